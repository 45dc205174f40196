// The includes and small helpers the source files of kvnDbXSpline share.
#ifndef KVN_DB_XSPLINE_SHARED_H
#define KVN_DB_XSPLINE_SHARED_H

#include "kvnDbXSpline.h"

#include "IkvnModifySplineInterface.h"
#include "kvnOCSplineNurbs.h"
#include "OdDbSplineGripPointsPE.h"
#include "OdDbGripMenu.h"
#include "kvnGripPointUtils.h"
#include "kvnReadableText.h"
#include "kvnSafeObjectId.h"
#include "IkvnAppProps.h"
#include "IkvnConsole.h"
#include "OdDbSelectionSet.h"
#include "OdGePoint2d.h"
#include "OdGiTextStyle.h"
#include "OdUnitsFormatter.h"
#include "kvnOCTools.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdError.h"
#include "OdGeKnotVector.h"
#include "OdEdCommandContext.h"
#include "OdEdUserIO.h"
#include "OdGeLineSeg3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGiWorldDraw.h"
#include "OdGeMatrix3d.h"
#include "OdRxClass.h"

#include <BndLib_Add3dCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Precision.hxx>

#include <utility>
#include <Bnd_Box.hxx>
#include <TopoDS_Edge.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <GeomConvert_BSplineCurveToBezierCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <Geom_BSplineCurve.hxx>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

typedef kvnOdDbSplineStaticEx Ex;

// Read afresh on each call, so a change to the global tolerance takes effect at once.
inline double pointTol() { return OdGeContext::gTol.equalPoint(); }

// Gives write access to one control point behind a range check. Callers reach neighbours as 3 * j
// - 1 or 3 * j + 1, and an index that falls off either end throws instead of touching other
// memory: with 10 points, -1 and 10 both throw. The reference is good only until the array is
// resized or reallocated.
inline OdGePoint3d& cp(OdGePoint3dArray& points, int k)
{
  if (k < 0 || k >= static_cast<int>(points.size()))
    throw OdError_InvalidIndex();
  return points[k];
}

} // namespace

#endif
