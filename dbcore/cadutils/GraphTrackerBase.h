#ifndef GRAPH_TRACKER_BASE_H
#define GRAPH_TRACKER_BASE_H

// Point trackers that draw a selection figure while the user drags: a tracker
// with a base point and a drawable at once, showing the figure in a graphics
// model of its own (made by the view's device on the first addDrawables,
// unless the creator hands one in). RectFrame draws the window selection's
// rectangle between the base point and the cursor, square to the screen in
// any view.
//
//   OdSmartPtr<RectFrame> frame = OdRxObjectImpl<RectFrame>::createObject();
//   frame->setBasePoint(firstCorner);
//   ... the prompt calls addDrawables, setValue and removeDrawables
#include "OdEdInputTracker.h"
#include "OdGiDrawable.h"
#include "OdGsModel.h"
#include "OdGsView.h"

class OdGiViewport;

class OdDbDatabase;
class OdDbObjectId;
class OdString;

namespace kvn {
namespace utils {
namespace db {
// The drawing's visual style of that name; a null id when it has none.
OdDbObjectId findVisualStyleByName(OdDbDatabase* pDb, const OdString& name);
} // namespace db
} // namespace utils
} // namespace kvn

// The "2dWireframe" visual style of the drawing; null when it has none.
OdDbStub* find2dWireframeVisualStyle(OdDbDatabase* pDb);

class GraphTrackerBase : public OdEdPointDefTracker, public OdGiDrawableImpl<OdGiDrawable>
{
public:
  ~GraphTrackerBase() override;

  int addDrawables(OdGsView* pView) override;
  void removeDrawables(OdGsView* pView) override;

  OdGsModel* model() const { return m_pModel.get(); }
  // A model given here is used as it is, without the tracker's settings.
  void setModel(OdGsModel* pModel) { m_pModel = pModel; }

  // One count for both parts (the concrete tracker is an OdRxObjectImpl).
  void addRef() override = 0;
  void release() override = 0;
  long numRefs() const override = 0;
  OdRxObject* queryX(const OdRxClass* pClass) const override { return OdEdPointDefTracker::queryX(pClass); }
  OdRxClass* isA() const override { return OdEdPointDefTracker::isA(); }

protected:
  GraphTrackerBase() = default;
  OdGiDrawable* drawable() { return static_cast<OdGiDrawableImpl<OdGiDrawable>*>(this); }

  OdGsModelPtr m_pModel;
};

class RectFrame : public GraphTrackerBase
{
public:
  RectFrame() = default;

  void setValue(const OdGePoint3d& point) override;
  OdGePoint3d basePoint() const override { return m_corners[0]; }
  void setBasePoint(const OdGePoint3d& point) { m_corners[0] = m_corners[2] = point; }
  // Corners 1 and 3 as the last drawing made them.
  const OdGePoint3d& corner(int i) const { return m_corners[i & 3]; }

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits* pTraits) const override;
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  void subViewportDraw(OdGiViewportDraw* pVd) const override;
  // Corners 1 and 3 made square to the viewport's screen, and the four
  // corners as drawn: between the clipping planes when the frame has a model
  // and the viewport clips both ways.
  void frameCorners(const OdGiViewport& vp, OdGePoint3d drawn[4]) const;
  // Whether the moving corner lies right of the fixed one on the screen.
  bool dragsRight(const OdGiViewport& vp) const;

private:
  mutable OdGePoint3d m_corners[4];
};

namespace kvn {
namespace utils {
namespace selection {
namespace tracker {

// The window selection's frame, filled and transparent, in one colour when
// dragged to the right and another when dragged to the left.
class CADFenceSelectionTracker : public RectFrame
{
public:
  // All four corners at the first; opacity from 0 to 1 (clamped when drawn).
  static OdSmartPtr<CADFenceSelectionTracker> create(const OdGePoint3d& firstCorner, OdGsModel* pModel,
                                                     OdUInt16 rightColor, OdUInt16 leftColor, double opacity);
  // The view the frame was made for (held), or null.
  OdGsView* view() const { return m_pView.get(); }
  void setView(OdGsView* pView) { m_pView = pView; }
  OdUInt16 rightColor() const { return m_rightColor; }
  OdUInt16 leftColor() const { return m_leftColor; }
  double opacity() const { return m_opacity; }

protected:
  CADFenceSelectionTracker() = default;
  OdUInt32 subSetAttributes(OdGiDrawableTraits* pTraits) const override;
  void subViewportDraw(OdGiViewportDraw* pVd) const override;

private:
  OdUInt16 m_rightColor = 0;
  OdUInt16 m_leftColor = 0;
  double m_opacity = 0.0;
  OdGsViewPtr m_pView;
};

// The window selection's frame of the box commands: all four corners at the
// first point, the view held, its own model made when it is added to the
// view; windowColor while dragged right, crossingColor while dragged left.
OdSmartPtr<CADFenceSelectionTracker> createFenceTracker(const OdGePoint3d& firstPoint, OdGsView* pView,
                                                        OdUInt16 windowColor, OdUInt16 crossingColor,
                                                        double opacity);

} // namespace tracker
} // namespace selection
} // namespace utils
} // namespace kvn

#endif
