#ifndef KVN_BASE_TRACKERS_H
#define KVN_BASE_TRACKERS_H

// Trackers that are the drawable they show: a point tracker and a
// selection-set tracker, each with a graphics model of its own (made by the
// first view's device and shared by every further view). The command owns
// the tracker (on its stack or as a member): references do not count. A
// derived tracker changes its state in setValue (or append/remove), calls
// update(), and draws the state in subWorldDraw.
#include "OdEdInputTracker.h"
#include "OdGiDrawable.h"
#include "OdGs.h"
#include "OdGsModel.h"
#include "OdSSetTracker.h"
#include "OdStaticRxObject.h"

class OdDbDatabase;

namespace kvn {
namespace utils {
namespace tracker {

// The model rules both bases share.
class TrackerModel
{
public:
  OdGsModel* model() const { return m_pModel.get(); }
  void setModel(OdGsModelPtr model);
  void resetModel() { m_pModel.release(); }
  bool hasModel() const { return !m_pModel.isNull(); }
  // A model from the view's device, direct and without view extents; made
  // again with force, else only when none is held.
  void makeModel(OdGsView* pView, bool force);
  void invalidateModel(OdGiDrawable* pDrawable);

private:
  OdGsModelPtr m_pModel;
};

// The nearest integer, halves away from zero; OdError 310 outside 32 bits.
OdInt32 roundToDeviceCoordinate(double value);

// The pick box of PICKBOX pixels around a world point, in device coordinates.
void pickBox(OdGsView* pView, OdDbDatabase* pDb, const OdGePoint3d& point, OdGsDCPoint box[2]);

// A tracker of kind TTracker that is also its own drawable.
template <class TTracker>
class DrawableTracker : public OdStaticRxObject<TTracker>, public OdGiDrawableImpl<OdStaticRxObject<OdGiDrawable>>
{
public:
  // OdError 418 for a null drawing.
  explicit DrawableTracker(OdDbDatabase* pDb);
  ~DrawableTracker() override { m_model.resetModel(); }

  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }
  OdRxObject* queryX(const OdRxClass* pClass) const override { return TTracker::queryX(pClass); }
  OdRxClass* isA() const override { return TTracker::isA(); }

  int addDrawables(OdGsView* pView) override;
  void removeDrawables(OdGsView* pView) override;

  virtual void update() { invalidateModel(); }
  virtual OdGsModel* model() const { return m_model.model(); }
  virtual void setModel(OdGsModelPtr model) { m_model.setModel(model); }
  virtual void resetModel() { m_model.resetModel(); }
  virtual bool hasModel() const { return m_model.hasModel(); }
  virtual void makeModel(OdGsView* pView, bool force) { m_model.makeModel(pView, force); }
  virtual void invalidateModel() { m_model.invalidateModel(drawable()); }

  // The other spellings of the model rules.
  OdGsModel* gsModel() const { return model(); }
  void setGsModel(OdGsModelPtr model) { setModel(model); }
  void releaseGsModel() { resetModel(); }
  bool hasGsModel() const { return hasModel(); }
  void createGsModel(OdGsView* pView, bool force) { makeModel(pView, force); }
  void invalidate() { invalidateModel(); }

  OdDbDatabase* database() const { return m_pDb; }
  OdGiDrawable* drawable() { return static_cast<OdGiDrawableImpl<OdStaticRxObject<OdGiDrawable>>*>(this); }

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return OdGiDrawable::kDrawableIsAnEntity; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override = 0;
  void subViewportDraw(OdGiViewportDraw*) const override {}

private:
  OdDbDatabase* m_pDb;
  TrackerModel m_model;
};

class BasePointTracker : public DrawableTracker<OdEdPointTracker>
{
public:
  using DrawableTracker::DrawableTracker;
};

// A drawable point tracker with a base point (the prompt's rubber band
// starts there).
class BasePointDefTracker : public DrawableTracker<OdEdPointDefTracker>
{
public:
  using DrawableTracker::DrawableTracker;
};

// The platform's selection operations are kept as they are.
class BaseDrawableSSetTracker : public DrawableTracker<OdSSetTracker>
{
public:
  using DrawableTracker::DrawableTracker;
};

} // namespace tracker
} // namespace utils
} // namespace kvn

#endif
