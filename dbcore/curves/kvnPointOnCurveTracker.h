#ifndef KVN_POINT_ON_CURVE_TRACKER_H
#define KVN_POINT_ON_CURVE_TRACKER_H
// The "pointoncurve" command's live feedback: a marker follows the point of a
// curve nearest the cursor. The curve is handed in (and then fixed) or the
// one under the view's pick box. Splines and lightweight polylines are the
// curves it works on.
#include "OdDbCurve.h"
#include "OdEdInputTracker.h"
#include "OdGiDrawable.h"
#include "OdGePoint3d.h"

class OdGiViewportDraw;
class OdGsView;
namespace POC { class IPOCMarkerSupport; }

// Three circles of 8 pixels about the marked point, one in each world plane,
// in red, and the distances to the vertices before and after it along the
// curve (10 pixels high); nothing while the point is the origin.
class kvnPointOnCurveMarker : public OdGiDrawableImpl<OdGiDrawable>
{
public:
  OdGePoint3d point;
  double sizeInPixels = 8.0;
  bool readableText = true;
  // The adapter's support that placed the point (labels), null without one.
  POC::IPOCMarkerSupport* support = nullptr;

  // The world length of n pixels at the point in the viewport.
  static double pixelsToWorld(OdGiViewportDraw* draw, const OdGePoint3d& at, double pixels);
  // The labels of the stretch [before, after] holding the distance x.
  void drawDistanceLabels(OdGiViewportDraw* draw, const OdDbCurve* curve, double x, double before,
                          double after) const;

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits*) const override { return 0x101; }
  bool subWorldDraw(OdGiWorldDraw*) const override { return false; }
  void subViewportDraw(OdGiViewportDraw* draw) const override;
};
typedef OdSmartPtr<kvnPointOnCurveMarker> kvnPointOnCurveMarkerPtr;

class kvnPointOnCurveTracker : public OdEdPointTracker
{
public:
  // A handed-in curve fixes the tracker on it.
  explicit kvnPointOnCurveTracker(OdDbCurve* curve);
  ~kvnPointOnCurveTracker() override;

  int addDrawables(OdGsView* view) override;
  void removeDrawables(OdGsView* view) override;
  // Unless fixed, the curve under the pick box becomes current; the marker
  // moves to the point of the current curve nearest the cursor.
  void setValue(const OdGePoint3d& point) override;

  // Curves a point-on-curve adapter serves, and splines.
  static bool isSupported(const OdDbCurve* curve);
  OdDbCurve* curve() const { return m_curve.get(); }
  const OdGePoint3d& markedPoint() const { return m_marker->point; }
  kvnPointOnCurveMarker* marker() const { return m_marker.get(); }

private:
  // Open for read while the answer is held.
  OdDbCurvePtr curveUnderCursor(const OdGePoint3d& point) const;

  kvnPointOnCurveMarkerPtr m_marker;
  OdGsView* m_view = nullptr;
  OdDbCurvePtr m_curve;
  bool m_fixed = false;
};

#endif
