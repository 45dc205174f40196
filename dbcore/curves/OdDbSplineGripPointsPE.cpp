/*
 * Gives plain OdDbSpline entities their grips, stretch points and object snaps. Grips are built in
 * a fixed order, and a grip's position in that list is the index by which a move finds it again,
 * so building and moving have to agree. The order depends on whether the spline has at least two
 * fit points and whether it is closed. Each grip carries reference-counted data with its kind, its
 * index and the spline's control points; the draw callback reads it and the status callback
 * releases it.
 */
#include "OdDbSplineGripPointsPE.h"

#include "kvnOCSplineNurbs.h"

#include "OdDbSpline.h"
#include "OdError.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint2d.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "OdStaticRxObject.h"

#include <cmath>

ODRX_DEFINE_MEMBERS(OdDbPBSplineGripAppData, OdRxObject)

namespace {

typedef OdDbPBSplineGripAppData App;

// Only the exact class: derived splines have grips of their own.
const OdDbSpline* exactSpline(const OdDbEntity* entity)
{
  // The cast also gives null for a null entity, so that case and a foreign class both throw. A
  // derived spline gives null without an exception, which callers turn into eNotHandled.
  const OdDbSpline* spline = dynamic_cast<const OdDbSpline*>(entity);
  if (!spline)
    throw OdError_NotThatKindOfClass(entity ? entity->isA() : nullptr, OdDbSpline::desc());
  return spline->isA() == OdDbSpline::desc() ? spline : nullptr;
}

struct FitData
{
  OdGePoint3dArray points;
  int degree = 3;
  double tolerance = 0;
  bool tangentsExist = false;
  OdGeVector3d start, end;
};

FitData fitData(const OdDbSpline* spline)
{
  FitData d;
  spline->getFitData(d.points, d.degree, d.tolerance, d.tangentsExist, d.start, d.end);
  // A tangent without length has no direction to normalise, and the handles below need one, so the
  // X axis takes its place.
  if (d.start.length() < 1e-12)
    d.start = OdGeVector3d::kXAxis;
  if (d.end.length() < 1e-12)
    d.end = -OdGeVector3d::kXAxis;
  return d;
}

// Lies a quarter of the first span along the start tangent: for points (0,0) and (4,0) with
// tangent X it is at (1,0). Needs at least two fit points, which callers check first.
OdGePoint3d startHandle(const FitData& d)
{
  return d.points[0] + d.start.normal() * (0.25 * d.points[0].distanceTo(d.points[1]));
}

OdGePoint3d endHandle(const FitData& d)
{
  // Set back against the end tangent: for points (0,0) and (4,0) with end tangent X the handle is
  // at (3,0).
  const unsigned n = d.points.size();
  return d.points[n - 1] - d.end.normal() * (0.25 * d.points[n - 1].distanceTo(d.points[n - 2]));
}

OdGePoint3d centreOf(const OdDbSpline* spline)
{
  OdGeExtents3d ext;
  // Without extents the origin is used, so the centre grip still exists and the indices keep their
  // meaning.
  if (spline->getGeomExtents(ext) != eOk)
    return OdGePoint3d::kOrigin;
  return ext.minPoint() + (ext.maxPoint() - ext.minPoint()) * 0.5;
}

// The grips in list order, each with its kind.
void gripList(const OdDbSpline* spline, OdGePoint3dArray& points, OdArray<int>& kinds)
{
  // An open spline with 4 fit points gives indices 0 to 3 for the points, 4 and 5 for the start
  // and end handles and 6 for the centre. moveGripPointsAt decodes the same numbers, so a change
  // of order here has to be made there too.
  if (spline->hasFitData() && spline->numFitPoints() >= 2)
  {
    const FitData d = fitData(spline);
    for (const OdGePoint3d& p : d.points)
    {
      points.append(p);
      kinds.append(App::kFitPoint);
    }
    // A closed spline gets no tangent handles, so its centre follows directly after the fit
    // points.
    if (!spline->isClosed())
    {
      points.append(startHandle(d));
      kinds.append(App::kStartTangent);
      points.append(endHandle(d));
      kinds.append(App::kEndTangent);
    }
  }
  else
  {
    const int m = spline->numControlPoints();
    for (int k = 0; k < m; ++k)
    {
      OdGePoint3d p;
      spline->getControlPointAt(k, p);
      points.append(p);
      kinds.append(App::kControlPoint);
    }
  }
  // Has to stay last: getStretchPoints drops the final entry to get rid of the centre.
  points.append(centreOf(spline));
  kinds.append(App::kCentre);
}

void drawEyePolygon(OdGiViewportDraw* draw, const OdGeMatrix3d& toEye, std::initializer_list<OdGePoint3d> world)
{
  OdGePoint3dArray eye;
  for (const OdGePoint3d& p : world)
    eye.append(toEye * p);
  draw->geometry().polygonEye(eye.size(), eye.getPtr());
}

// Draws by kind: an octagon for a tangent handle, crossed arrows for the centre, a square for the
// rest. A grip without data is drawn as a fit point, and one with data of another class is left
// alone.
void drawGrip(OdDbGripData* grip, OdGiViewportDraw* draw, OdDbStub*, OdDbGripOperations::DrawType type,
              OdGePoint3d* image, int gripSize)
{
  App* data = static_cast<App*>(grip->appData());
  if (data && grip->appDataOdRxClass() != App::desc())
    return;
  const OdGePoint3d at = image ? *image : grip->gripPoint();
  OdGePoint2d density;
  // Converts the grip size from pixels to drawing units, so grips keep their size on screen when
  // zooming. At 10 pixels per unit a gripSize of 5 gives s = 0.5. A density of zero would divide
  // by zero, so the size is then used as it is.
  draw->viewport().getNumPixelsInUnitSquare(at, density);
  const double s = density.x != 0.0 ? gripSize / std::fabs(density.x) : double(gripSize);
  const OdGeMatrix3d toEye = draw->viewport().getWorldToEyeTransform();
  static const OdUInt16 colours[] = {5, 1, 6, 5};
  // The mask keeps the index within the four entries whatever the type.
  draw->subEntityTraits().setColor(colours[type & 3]);
  draw->subEntityTraits().setFillType(kOdGiFillAlways);
  const int kind = data ? data->pointInfo().kind : App::kFitPoint;
  const OdGeVector3d x = OdGeVector3d::kXAxis * s, y = OdGeVector3d::kYAxis * s;
  if (kind == App::kStartTangent || kind == App::kEndTangent)
  {
    if (type == OdDbGripOperations::kWarmGrip)
      draw->subEntityTraits().setColor(30);
    OdGePoint3dArray eye;
    for (int i = 0; i < 8; ++i)
      eye.append(toEye * (at + x * std::cos(i * M_PI / 4) + y * std::sin(i * M_PI / 4)));
    draw->geometry().polygonEye(eye.size(), eye.getPtr());
    // Joins the handle to the control point at its own end of the curve; a polygon of two points
    // is a line.
    if (data && !data->controlpoints().isEmpty())
    {
      draw->subEntityTraits().setColor(40);
      const OdGePoint3d to = kind == App::kStartTangent ? data->controlpoints().first() : data->controlpoints().last();
      drawEyePolygon(draw, toEye, {at, to});
    }
    return;
  }
  if (kind == App::kCentre)
  {
    for (const OdGeVector3d& dir : {OdGeVector3d::kXAxis, OdGeVector3d::kYAxis})
    {
      drawEyePolygon(draw, toEye, {at - dir * 2 * s, at + dir * 2 * s});
      for (double sign : {1.0, -1.0})
      {
        const OdGePoint3d tip = at + dir * (2 * s * sign);
        OdGeVector3d h = dir * (s * sign);
        // The arrowhead's sides point back from the tip at 135 and 225 degrees. For direction X
        // and s = 1 the tip is (2,0) and the sides run along (-0.71,0.71) and (-0.71,-0.71).
        h.rotateBy(3 * M_PI / 4, OdGeVector3d::kZAxis);
        OdGeVector3d h2 = h;
        h2.rotateBy(M_PI / 2, OdGeVector3d::kZAxis);
        drawEyePolygon(draw, toEye, {tip, tip + h, tip + h2});
      }
    }
    return;
  }
  drawEyePolygon(draw, toEye, {at - x - y, at + x - y, at + x + y, at - x + y});
  if (kind == App::kControlPoint && data)
  {
    const int k = data->pointInfo().index;
    // Draws the leg to the next control point, so neighbouring grips together show the control
    // polygon. The last one has no successor and draws none.
    if (k >= 0 && k + 1 < static_cast<int>(data->controlpoints().size()))
    {
      draw->subEntityTraits().setColor(40);
      drawEyePolygon(draw, toEye, {at, data->controlpoints()[k + 1]});
    }
  }
}

} // namespace

void kvnSplineGripStatus(OdDbGripData* grip, OdDbStub*, OdDbGripOperations::GripStatus status)
{
  if (!grip || grip->appDataOdRxClass() != App::desc())
    return;
  // Gives back the reference that getGripPoints took for the grip. Clearing the pointer afterwards
  // keeps a second end or abort from releasing the data twice.
  if (status == OdDbGripOperations::kGripEnd || status == OdDbGripOperations::kGripAbort)
  {
    if (App* data = static_cast<App*>(grip->appData()))
      data->release();
    grip->setAppData(nullptr);
  }
}

OdResult kvnSplineHotGrip(OdDbGripData* grip, OdDbStub*, int)
{
  App* data = grip ? static_cast<App*>(grip->appData()) : nullptr;
  if (!data)
    return OdResult(317);
  data->setStatus(OdDbGripOperations::kHotGrip);
  return eOk;
}

OdDbSplineGripPointsPE* OdDbSplineGripPointsPE::instance()
{
  static OdStaticRxObject<OdDbSplineGripPointsPE> s_instance;
  return &s_instance;
}

void OdDbSplineGripPointsPE::attach() { OdDbSpline::desc()->addX(OdDbGripPointsPE::desc(), instance()); }

void OdDbSplineGripPointsPE::detach()
{
  // The class description may already be gone at this point, and then there is nothing to remove
  // from.
  if (OdDbSpline::desc())
    OdDbSpline::desc()->delX(OdDbGripPointsPE::desc());
}

OdResult OdDbSplineGripPointsPE::getGripPoints(const OdDbEntity* entity, OdDbGripDataPtrArray& grips, const double,
                                               const int, const OdGeVector3d&, const int) const
{
  const OdDbSpline* spline = exactSpline(entity);
  if (!spline)
    return eNotHandled;
  OdGePoint3dArray points;
  OdArray<int> kinds;
  gripList(spline, points, kinds);
  // Read for fit-point splines too, because the tangent handles draw a line to the first or last
  // control point.
  kvnOCSplineNurbs nurbs;
  nurbs.read(spline);
  for (unsigned i = 0; i < points.size(); ++i)
  {
    OdDbPBSplineGripAppDataPtr data = OdDbPBSplineGripAppData::createObject();
    data->setControlPoints(nurbs.points);
    data->setPointInfo(static_cast<OdInt32>(i), kinds[i]);
    OdDbGripDataPtr grip(new OdDbGripData());
    grip->setGripPoint(points[i]);
    // The grip holds a bare pointer, so it needs a reference of its own; the smart pointer drops
    // its one at the end of the pass. kvnSplineGripStatus releases this one.
    data->addRef();
    grip->setAppData(data.get());
    grip->setAppDataOdRxClass(OdDbPBSplineGripAppData::desc());
    grip->setViewportDraw(&drawGrip);
    grip->setGripOpStatFunc(&kvnSplineGripStatus);
    grip->setBitFlags(OdDbGripData::kSkipWhenShared | OdDbGripData::kDisableModeKeywords);
    grips.append(grip);
  }
  return eOk;
}

OdResult OdDbSplineGripPointsPE::getGripPoints(const OdDbEntity* entity, OdGePoint3dArray& gripPoints) const
{
  const OdDbSpline* spline = exactSpline(entity);
  if (!spline)
    return eNotHandled;
  OdArray<int> kinds;
  gripList(spline, gripPoints, kinds);
  return eOk;
}

OdResult OdDbSplineGripPointsPE::moveGripPointsAt(OdDbEntity* entity, const OdDbVoidPtrArray& gripAppData,
                                                  const OdGeVector3d& offset, int)
{
  if (!exactSpline(entity))
    return eNotHandled;
  // Null entries are skipped. If nothing remains, the overload below gets an empty list and
  // answers eOk without touching the spline.
  OdIntArray indices;
  for (void* p : gripAppData)
    if (App* data = static_cast<App*>(p))
      indices.append(data->pointInfo().index);
  return moveGripPointsAt(entity, indices, offset);
}

// Applies the offset for one index after another, reading them in the order of gripList. An index
// that matches no point or handle, as the centre's does, moves the whole spline.
OdResult OdDbSplineGripPointsPE::moveGripPointsAt(OdDbEntity* entity, const OdIntArray& indices,
                                                  const OdGeVector3d& offset)
{
  if (!exactSpline(entity))
    return eNotHandled;
  if (indices.isEmpty())
    return eOk;
  OdDbSpline* spline = static_cast<OdDbSpline*>(entity);
  for (int index : indices)
  {
    const bool fit = spline->hasFitData() && spline->numFitPoints() >= 2;
    const int n = fit ? spline->numFitPoints() : spline->numControlPoints();
    if (fit && index >= 0 && index < n)
    {
      OdGePoint3d p;
      spline->getFitPointAt(index, p);
      spline->setFitPointAt(index, p + offset);
      if (spline->isClosed() && (index == 0 || index == n - 1))
      {
        // Read again after the move, so the legs are measured with the new point.
        FitData d = fitData(spline);
        const OdGeVector3d a = d.points[1] - d.points[0];
        const OdGeVector3d b = d.points[n - 1] - d.points[n - 2];
        // Where the first and last legs are not parallel, the seam tangent becomes their bisector.
        // With a along X and b along -Y, t is 90 degrees and the axis is +Z; turning X by 135
        // degrees and negating gives (0.71,-0.71). It is set at both ends, so the curve passes the
        // seam in one direction.
        const double t = a.angleTo(b);
        OdGeVector3d axis = b.crossProduct(a);
        OdGeVector3d tangent = a.normal();
        if (axis.length() > 1e-12)
          tangent.rotateBy(M_PI - t / 2, axis);
        tangent = -tangent.normal();
        spline->setFitData(d.points, d.degree, d.tolerance, tangent, tangent);
      }
    }
    else if (fit && !spline->isClosed() && (index == n || index == n + 1))
    {
      FitData d = fitData(spline);
      OdGeVector3d start = d.start.normal(), end = d.end.normal();
      // Just the direction is kept. With points (0,0) and (4,0) and tangent X, dragging the start
      // handle from (1,0) by (0,1) gives a tangent of 45 degrees; dragging it outward along the
      // tangent changes nothing.
      if (index == n)
        start = (startHandle(d) + offset - d.points[0]).normal();
      else
        end = (d.points[n - 1] - (endHandle(d) + offset)).normal();
      spline->setFitTangents(start, end);
    }
    else if (!fit && index >= 0 && index < n)
    {
      OdGePoint3d p;
      spline->getControlPointAt(index, p);
      spline->setControlPointAt(index, p + offset);
    }
    else
      spline->transformBy(OdGeMatrix3d::translation(offset));
  }
  spline->recordGraphicsModified(true);
  return eOk;
}

OdResult OdDbSplineGripPointsPE::getStretchPoints(const OdDbEntity* entity, OdGePoint3dArray& stretchPoints) const
{
  const OdResult res = getGripPoints(entity, stretchPoints);
  // The centre would move the whole spline when caught in a stretch. As it is the last entry, the
  // remaining indices still fit moveGripPointsAt.
  if (res == eOk && !stretchPoints.isEmpty())
    stretchPoints.removeLast();
  return res;
}

OdResult OdDbSplineGripPointsPE::moveStretchPointsAt(OdDbEntity* entity, const OdIntArray& indices,
                                                     const OdGeVector3d& offset)
{
  return moveGripPointsAt(entity, indices, offset);
}

OdResult OdDbSplineGripPointsPE::getOsnapPoints(const OdDbEntity* entity, OdDb::OsnapMode mode, OdGsMarker,
                                                const OdGePoint3d&, const OdGePoint3d&, const OdGeMatrix3d&,
                                                OdGePoint3dArray& snapPoints) const
{
  // Derived classes snap by their own rules.
  const OdDbSpline* spline = exactSpline(entity);
  if (!spline)
    return eNotHandled;
  OdGePoint3d p;
  double t0 = 0, t1 = 0;
  switch (mode)
  {
  case OdDb::kOsModeEnd:
    if (spline->getStartPoint(p) == eOk)
      snapPoints.append(p);
    if (spline->getEndPoint(p) == eOk)
      snapPoints.append(p);
    break;
  case OdDb::kOsModeMid:
    // The middle of the parameter range, which need not be the middle of the curve's length.
    if (spline->getStartParam(t0) == eOk && spline->getEndParam(t1) == eOk
        && spline->getPointAtParam((t0 + t1) / 2, p) == eOk)
      snapPoints.append(p);
    break;
  case OdDb::kOsModeCen:
    // The centre of the extents box, the same point as the centre grip.
    snapPoints.append(centreOf(spline));
    break;
  default:
    break;
  }
  return eOk;
}
