#ifndef KVN_CONSTRAIN_CURVE_EDITING_H
#define KVN_CONSTRAIN_CURVE_EDITING_H

// Point editing of a constraint curve on its piecewise Bezier layout (passing
// point i at control point 3i, handles at 3i - 1 and 3i + 1): points inserted
// and removed keeping every height and point mode, chord-length knots, handles
// placed by point mode, and the curve's grip callbacks and grip menu.
// Helpers given an entity of another class raise OdError_NotThatKindOfClass.
#include "kvnOdDbSplineStaticEx.h"

#include "OdDbGripData.h"
#include "OdDbSpline.h"

class OdDbEntity;
class OdGiViewportDraw;

class kvnConstrainCurveEditing
{
public:
  // Knots by chord length between the passing points.
  static void recomputeSplineKnots(OdDbEntity* spline);
  static void recomputeSplineKnots(OdGePoint3dArray& controlPoints, OdGeDoubleArray& knots);
  // Handles placed by the point modes (force: every point as "Spline" would).
  static void recalcSplineTangents(OdDbEntity* curve, bool force);
  static void recalcSplineTangents(OdGePoint3dArray& controlPoints, kvnPointModeArray& modes, bool closed, bool force);
  // A new "Spline" point halfway to the neighbour before or after passing
  // point index, at its own height. Not offered before the first or after the
  // last point of an open curve (false, nothing changed); on a closed curve
  // those go between the last and the first point. With grab the new point is
  // put under the mouse of a live view for dragging.
  static bool insertSplinePoint(OdDbEntity* curve, int index, bool before, bool grab);
  // Nothing below three passing points (false).
  static bool removeSplinePoint(OdDbEntity* curve, int index);
  static void toggleSplineOpenClosed(OdSmartPtr<OdDbSpline> spline);

  // Grip callbacks of the curve.
  static void SplineGripViewportDraw(OdDbGripData* grip, OdGiViewportDraw* draw, OdDbStub* entity,
                                     OdDbGripOperations::DrawType type, OdGePoint3d* image, int gripSize);
  static OdResult SplineGripSetHot(OdDbGripData* grip, OdDbStub* entity, int flags);
  static void SplineGripOpStatus(OdDbGripData* grip, OdDbStub* entity, OdDbGripOperations::GripStatus status);
  static OdResult SplineGripRtClk(OdDbGripDataArray& hotGrips, OdDbStubPtrArray& entities, OdString& menuName,
                                  ODHMENU& menu, ContextMenuItemIndexPtr& callback);
  // Runs a menu item on the recorded grip; a curve erased meanwhile changes nothing. Never throws.
  static void SplineGripMenuCommand(unsigned int id);

  // The point's replacement: a polyline through the fit points in the curve's block, selected.
  static OdDbObjectId convertToPolyline(OdDbEntity* curve);

  // The grip menu's texts in the language the module loads in (it calls this then).
  static void prepareMenuTexts();

  // Each grip operation that starts cancels a grab still waiting.
  static void gripOperationStarted();
};

#endif
