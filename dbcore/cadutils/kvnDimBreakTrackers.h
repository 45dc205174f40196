#ifndef KVN_DIM_BREAK_TRACKERS_H
#define KVN_DIM_BREAK_TRACKERS_H

// The line along which a linear dimension would be broken at the cursor: a
// ray from the cursor through the dimension line, square to it (for a
// rotated dimension, to its rotated direction), shown only while it meets
// the segment between the two extension-line points.
//
//   OdSmartPtr<DimBreakTrackerBase> tracker = DimBreakTrackerBase::create(pDb, p1, p2, mid, kind, options);
#include "OdDbDatabase.h"
#include "OdEdInputTracker.h"
#include "OdGiDrawable.h"
#include "OdSSetTracker.h"
#include "OdVariant.h"

#include <map>
#include <set>

namespace kvn {
namespace utils {
namespace tracker {

class DimBreakTrackerDrawableBase : public OdGiDrawableImpl<OdGiDrawable>
{
public:
  ODRX_DECLARE_MEMBERS(DimBreakTrackerDrawableBase);

  virtual void setFirstPoint(const OdGePoint3d& point) { m_first = point; }
  virtual void setSecondPoint(const OdGePoint3d& point) { m_second = point; }
  virtual void setTrackedPoint(const OdGePoint3d& point) { m_tracked = point; }

protected:
  DimBreakTrackerDrawableBase() = default;
  void init(OdDbDatabase* pDb, const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& tracked);
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return 258; }
  bool subWorldDraw(OdGiWorldDraw*) const override { return true; }
  // The ray from the tracked point along dir through the segment, when it
  // meets the segment.
  void drawBreakLine(OdGiWorldDraw* pWd, const OdGeVector3d& dir) const;

  OdDbDatabasePtr m_pDb;
  OdGePoint3d m_first, m_second, m_tracked;
};

class AlignedDimBreakTrackerDrawableBase : public DimBreakTrackerDrawableBase
{
public:
  ODRX_DECLARE_MEMBERS(AlignedDimBreakTrackerDrawableBase);
  static OdSmartPtr<AlignedDimBreakTrackerDrawableBase> create(OdDbDatabase* pDb, const OdGePoint3d& first,
                                                               const OdGePoint3d& second, const OdGePoint3d& tracked);

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
};

class RotatedDimBreakTrackerDrawableBase : public DimBreakTrackerDrawableBase
{
public:
  ODRX_DECLARE_MEMBERS(RotatedDimBreakTrackerDrawableBase);
  static OdSmartPtr<RotatedDimBreakTrackerDrawableBase> create(OdDbDatabase* pDb, const OdGePoint3d& first,
                                                               const OdGePoint3d& second, const OdGePoint3d& tracked,
                                                               double rotation);

protected:
  // Along the current UCS Y axis turned by the rotation (in a layout the
  // world Y axis).
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;

private:
  double m_rotation = 0.0;
};

class DimBreakTrackerBase : public OdEdPointTracker
{
public:
  ODRX_DECLARE_MEMBERS(DimBreakTrackerBase);

  // Kind 0 aligned, 1 rotated (its rotation under option 0, radians); other
  // kinds draw nothing.
  static OdSmartPtr<DimBreakTrackerBase> create(OdDbDatabase* pDb, const OdGePoint3d& first, const OdGePoint3d& second,
                                                const OdGePoint3d& tracked, int kind,
                                                const std::map<int, OdVariant>& options);

  int addDrawables(OdGsView* pView) override;
  void removeDrawables(OdGsView* pView) override;
  void setValue(const OdGePoint3d& point) override;
  DimBreakTrackerDrawableBase* drawable() const { return m_drawable.get(); }

protected:
  DimBreakTrackerBase() = default;

private:
  OdSmartPtr<DimBreakTrackerDrawableBase> m_drawable;
  OdDbDatabasePtr m_pDb;
  int m_kind = 0;
};

// The id is valid, not erased, and names a dimension of any kind.
bool isDimension(const OdDbObjectId& id);

// A selection prompt's tracker that lets only dimensions in and out.
class DimBreakSSetTrackerBase : public OdSSetTracker
{
public:
  ODRX_DECLARE_MEMBERS(DimBreakSSetTrackerBase);

  static OdSmartPtr<DimBreakSSetTrackerBase> create();

  using OdSSetTracker::append;
  using OdSSetTracker::remove;
  bool append(const OdDbObjectId& id, const OdDbSelectionMethod*) override { return isDimension(id); }
  bool remove(const OdDbObjectId& id, const OdDbSelectionMethod*) override { return isDimension(id); }
  int addDrawables(OdGsView*) override { return 0; }
  void removeDrawables(OdGsView*) override {}

protected:
  DimBreakSSetTrackerBase() = default;
};

// A selection prompt's tracker that lets in only valid, not erased objects
// of its classes or classes derived from them; an object leaves the
// selection only when it is also in the console's working selection.
class kvnFilteredSelectionSetTrackerBase : public OdSSetTracker
{
public:
  ODRX_DECLARE_MEMBERS(kvnFilteredSelectionSetTrackerBase);

  static OdSmartPtr<kvnFilteredSelectionSetTrackerBase> create(const std::set<OdRxClass*>& classes);

  bool append(const OdDbObjectId& id, const OdDbSelectionMethod* pMethod) override;
  bool remove(const OdDbObjectId& id, const OdDbSelectionMethod* pMethod) override;
  bool append(const OdDbFullSubentPath& path, const OdDbSelectionMethod* pMethod) override;
  bool remove(const OdDbFullSubentPath& path, const OdDbSelectionMethod* pMethod) override;
  int addDrawables(OdGsView*) override { return 0; }
  void removeDrawables(OdGsView*) override {}

  // The id is valid, not erased, opens, and its class is one of the set's.
  bool admits(const OdDbObjectId& id) const;

protected:
  kvnFilteredSelectionSetTrackerBase() = default;

private:
  std::set<OdRxClass*> m_classes;
};

// The six tracker classes in their order; stops with 314 at the first one
// registered already (those before it stay registered).
void registerTrackerClasses();
// In reverse order; stops with 255 at the first one not registered.
void unregisterTrackerClasses();

} // namespace tracker
} // namespace utils
} // namespace kvn

#endif
