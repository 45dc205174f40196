/*
 * Keeps a planar outline in the parameters of a plane and lifts it to world space only when it is
 * drawn, queried or exploded. The base shape holds a 2D composite curve and a set of curve
 * entities derived from it; the rectangle holds a corner and two edge vectors and derives its
 * composite curve from them. Changes to the rectangle run through setEdges, which builds four
 * segments and hands them to setGeCurve, which in turn rebuilds the entities. The plane must be in
 * place before setEdges runs, because setEdges passes the current plane on. A general shape files
 * its plane but not its outline, while a rectangle files enough to build its outline again on
 * reading.
 */
#include "kvnDb2DShape.h"

#include "kvnCurveQueryGuard.h"
#include "kvnDbVersion.h"
#include "kvnPlaneUtilities.h"

#include "OdDbFiler.h"
#include "OdError.h"
#include "OdGeLineSeg2d.h"
#include "OdGeMatrix3d.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

#include <cmath>
#include <memory>

ODRX_DEFINE_MEMBERS_EX(kvnDb2DShape, OdDbCurve, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("kvnDb2DShape"),
                       OD_T("kvnDb2DShape"))
ODRX_DEFINE_MEMBERS_EX(kvnDb2DRect, kvnDb2DShape, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("kvnDb2DRect"),
                       OD_T("kvnDb2DRect"))

namespace {

// The readers refuse a version above these or below 0, so at present only records stamped 0 are
// accepted.
const OdInt32 kShapeVersion = 0;
const OdInt32 kRectVersion = 0;

// Factors of the x and y edges for corners 0 to 3, in order around the outline: corner 2 is origin
// + 1 * x + 1 * y.
const double kAx[4] = {0, 1, 1, 0};
const double kAy[4] = {0, 0, 1, 1};
// Factors for the edge middles; entry i lies between corners i and i + 1. Entry 1 is (1, 0.5),
// halfway from corner 1 to corner 2.
const double kMx[4] = {0.5, 1, 0.5, 0};
const double kMy[4] = {0, 0.5, 1, 0.5};

// Zero means within the vector tolerance, not exactly 0, so a tiny edge counts as having no usable
// direction.
bool isZero(const OdGeVector2d& v) { return v.length() <= OdGeContext::gTol.equalVector(); }
bool isZero(const OdGeVector3d& v) { return v.length() <= OdGeContext::gTol.equalVector(); }

OdGePoint3d lift(const OdGePoint2d& p) { return OdGePoint3d(p.x, p.y, 0.0); }
OdGePoint2d flat(const OdGePoint3d& p) { return OdGePoint2d(p.x, p.y); }

} // namespace

// kvnDb2DShape ---------------------------------------------------------------------------

kvnDb2DShape::kvnDb2DShape() {}

const OdGePlane& kvnDb2DShape::plane() const
{
  assertReadEnabled();
  return m_plane;
}

// Shares the curve instead of copying it. Passing the curve already held still takes the plane and
// rebuilds the entities, which is how a change made inside that curve reaches them. A null curve
// leaves the shape without entities, and then it draws nothing.
void kvnDb2DShape::setGeCurve(const OdSharedPtr<OdGeCompositeCurve2d>& curve, const OdGePlane& plane)
{
  assertWriteEnabled();
  if (curve.get() != m_curve.get())
    m_curve = curve;
  m_plane = plane;
  rebuildSubCurves();
}

// Derives the entities from the outline. They stay in plane parameters at z = 0; drawing and
// exploding apply the plane matrix later, so moving the plane does not oblige them to change.
void kvnDb2DShape::rebuildSubCurves()
{
  m_subCurves.clear();
  if (m_curve.isNull())
    return;
  for (const OdSharedPtr<OdGeCurve2d>& piece : curvesInRange(*m_curve))
  {
    if (piece->type() == OdGe::kCompositeCrv2d)
    {
      kvnDb2DShapePtr nested = kvnDb2DShape::createObject();
      OdSharedPtr<OdGeCompositeCurve2d> copy(
          new OdGeCompositeCurve2d(static_cast<const OdGeCompositeCurve2d&>(*piece)));
      nested->setGeCurve(copy, m_plane);
      m_subCurves.push_back(OdSmartPtr<OdDbCurve>(nested.get()));
      continue;
    }
    // A piece that yields no 3D curve or no entity is left out, so an index into m_subCurves
    // counts entities and need not match the index of the piece.
    std::unique_ptr<OdGeCurve3d> curve3d(piece->convertTo3d());
    OdDbCurvePtr entity;
    if (curve3d && OdDbCurve::createFromOdGeCurve(*curve3d, entity, nullptr, OdGeContext::gTol) == eOk &&
        !entity.isNull())
      m_subCurves.push_back(entity);
  }
}

int kvnDb2DShape::numCurves() const
{
  assertReadEnabled();
  return int(m_subCurves.size());
}

// Hands out the shape's own entity, still in plane parameters. A change made to it lasts only
// until the next rebuild, which replaces the entities.
OdSmartPtr<OdDbCurve> kvnDb2DShape::Curve(int index) const
{
  assertReadEnabled();
  if (index < 0 || index >= int(m_subCurves.size()))
    throw OdError_InvalidIndex();
  return m_subCurves[index];
}

void kvnDb2DShape::setType(const OdAnsiString& type)
{
  assertWriteEnabled();
  m_type = type;
}

OdGeMatrix3d kvnDb2DShape::planeMatrix() const
{
  OdGeMatrix3d m;
  planeToWorldMatrix(m_plane, m);
  return m;
}

bool kvnDb2DShape::subWorldDraw(OdGiWorldDraw* draw) const
{
  assertReadEnabled();
  if (m_subCurves.isEmpty())
    return true;
  // The entities hold plane parameters, so the plane matrix has to be in force while they are
  // drawn. The push must be matched by the pop after the loop, or later geometry would be drawn in
  // this plane too.
  draw->geometry().pushModelTransform(planeMatrix());
  OdGiSubEntityTraits& traits = draw->subEntityTraits();
  for (unsigned i = 0; i < m_subCurves.size(); ++i)
  {
    OdDbCurve* curve = m_subCurves[i].get();
    if (!curve)
      continue;
    // The pieces are entities with properties of their own, so the shape's colour, layer and line
    // weight are copied onto them before drawing; otherwise a change of the shape's properties
    // would not show. A null layer id is not passed to the piece.
    curve->setColor(color(), true);
    if (!layerId().isNull())
      curve->setLayer(layerId(), true, false);
    curve->setLineWeight(lineWeight(), true);
    traits.setTrueColor(entityColor());
    traits.setLayer(layerId());
    traits.setLineWeight(lineWeight());
    // The marker is the index of the sub-curve, so a selected part can be traced back to it.
    traits.setSelectionMarker(OdGsMarker(i));
    draw->geometry().draw(curve);
  }
  draw->geometry().popModelTransform();
  return true;
}

// Moving the plane is enough here: outline and entities are relative to it and need no rebuild.
// The rectangle overrides this and changes its edges within an unchanged plane instead.
OdResult kvnDb2DShape::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  m_plane.transformBy(xform);
  return eOk;
}

// Curve queries: the outline lives in plane parameters; a shape read from a
// file has none and answers eNotApplicable.

OdResult kvnDb2DShape::getStartParam(double& param) const
{
  assertReadEnabled();
  return kvnGuardedCurveQuery(!m_curve.isNull(), [&] { param = m_curve->interval().lowerBound(); });
}

OdResult kvnDb2DShape::getEndParam(double& param) const
{
  assertReadEnabled();
  return kvnGuardedCurveQuery(!m_curve.isNull(), [&] { param = m_curve->interval().upperBound(); });
}

OdResult kvnDb2DShape::getStartPoint(OdGePoint3d& point) const
{
  assertReadEnabled();
  OdGePoint2d p;
  // A curve that reports no start point is answered like a missing outline, and the caller's point
  // is left untouched.
  if (m_curve.isNull() || !m_curve->hasStartPoint(p))
    return eNotApplicable;
  point = planePoint(m_plane, p);
  return eOk;
}

OdResult kvnDb2DShape::getEndPoint(OdGePoint3d& point) const
{
  assertReadEnabled();
  OdGePoint2d p;
  if (m_curve.isNull() || !m_curve->hasEndPoint(p))
    return eNotApplicable;
  point = planePoint(m_plane, p);
  return eOk;
}

OdResult kvnDb2DShape::getPointAtParam(double param, OdGePoint3d& point) const
{
  assertReadEnabled();
  return kvnGuardedCurveQuery(!m_curve.isNull(), [&] { point = planePoint(m_plane, m_curve->evalPoint(param)); });
}

OdResult kvnDb2DShape::getParamAtPoint(const OdGePoint3d& point, double& param) const
{
  assertReadEnabled();
  return kvnGuardedCurveQuery(!m_curve.isNull(), [&] {
    param = m_curve->paramOf(planeParamsOfPoint(m_plane, point), OdGeContext::gTol);
  });
}

// Measures from the lower bound of the interval, as getParamAtDist does, so the two are inverses
// of each other.
OdResult kvnDb2DShape::getDistAtParam(double param, double& dist) const
{
  assertReadEnabled();
  return kvnGuardedCurveQuery(!m_curve.isNull(), [&] {
    dist = m_curve->length(m_curve->interval().lowerBound(), param, OdGeContext::gTol.equalPoint());
  });
}

OdResult kvnDb2DShape::getParamAtDist(double dist, double& param) const
{
  assertReadEnabled();
  return kvnGuardedCurveQuery(!m_curve.isNull(), [&] {
    param = m_curve->paramAtLength(m_curve->interval().lowerBound(), dist, true, OdGeContext::gTol.equalPoint());
  });
}

// The plane vector of the derivative of the order at the parameter.
OdResult kvnDb2DShape::derivative(double param, int order, OdGeVector3d& deriv) const
{
  assertReadEnabled();
  return kvnGuardedCurveQuery(!m_curve.isNull(), [&] {
    OdGeVector2dArray d;
    // The array is filled with the derivatives up to the order, so the last entry is the one asked
    // for. It is mapped as a vector, because the plane's origin must not be added to a derivative.
    m_curve->evalPoint(param, order, d);
    deriv = planeVector(m_plane, d.last());
  });
}

OdResult kvnDb2DShape::getFirstDeriv(double param, OdGeVector3d& deriv) const
{
  return derivative(param, 1, deriv);
}

OdResult kvnDb2DShape::getSecondDeriv(double param, OdGeVector3d& deriv) const
{
  return derivative(param, 2, deriv);
}

OdResult kvnDb2DShape::getClosestPointTo(const OdGePoint3d& given, OdGePoint3d& result, bool) const
{
  assertReadEnabled();
  return kvnGuardedCurveQuery(!m_curve.isNull(), [&] {
    result = planePoint(m_plane, m_curve->closestPointTo(planeParamsOfPoint(m_plane, given), OdGeContext::gTol));
  });
}

OdResult kvnDb2DShape::getOdGeCurve(OdGeCurve3d*& curve, const OdGeTol&) const
{
  assertReadEnabled();
  if (m_curve.isNull())
    return eNotApplicable;
  // The converted curve is still in plane parameters and becomes a world curve only through the
  // transform below. When the conversion fails the caller's pointer is null; without an outline it
  // is not touched.
  curve = m_curve->convertTo3d();
  if (!curve)
    return eNotApplicable;
  curve->transformBy(planeMatrix());
  return eOk;
}

int kvnDb2DShape::findVertexIndex(const OdGePoint3d&, const OdGeTol&) const
{
  return 0;
}

// Filing: entity fields, a version word, the plane's origin and axes.
OdResult kvnDb2DShape::readShapeFields(OdDbDwgFiler* filer)
{
  // The fields are read in the order dwgOutFields writes them, and the member plane is set only
  // after the checks, so a refused record leaves it alone.
  const OdInt32 version = filer->rdInt32();
  const OdGePoint3d origin = filer->rdPoint3d();
  const OdGeVector3d u = filer->rdVector3d();
  const OdGeVector3d v = filer->rdVector3d();
  if (version > kShapeVersion || version < 0)
    return eInvalidInput;
  // Two axes span a plane only if neither is zero and they are not parallel: u = (1,0,0) with v =
  // (2,0,0) has a zero cross product and is refused.
  if (isZero(u) || isZero(v) || isZero(u.crossProduct(v)))
    return eInvalidInput;
  m_plane.set(origin, u, v);
  return eOk;
}

OdResult kvnDb2DShape::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  return kvnReadStampedFields<OdDbCurve>(*this, filer, &kvnDb2DShape::dwgInFields_20211018_1111, [&] { return readShapeFields(filer); });
}

// Reads the shape's own fields alone, without those of OdDbCurve. The rectangle calls it too,
// after its own version word.
OdResult kvnDb2DShape::dwgInFields_20211018_1111(OdDbDwgFiler* filer)
{
  return readShapeFields(filer);
}

// The order must stay that of readShapeFields. Neither the outline nor the type tag is written, so
// both are absent from what is read back.
void kvnDb2DShape::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  OdDbCurve::dwgOutFields(filer);
  filer->wrInt32(kShapeVersion);
  OdGePoint3d origin;
  OdGeVector3d u, v;
  m_plane.get(origin, u, v);
  filer->wrPoint3d(origin);
  filer->wrVector3d(u);
  filer->wrVector3d(v);
}

// kvnDb2DRect ----------------------------------------------------------------------------

kvnDb2DRect::kvnDb2DRect() {}

// Only the directions of xDir and yDir count; their lengths are replaced by width and height. They
// are not squared to each other here, so the caller passes perpendicular ones. A width or height
// of zero is accepted and gives a zero edge.
bool kvnDb2DRect::construct(const OdGePoint2d& origin, const OdGeVector2d& xDir, const OdGeVector2d& yDir,
                            double width, double height, const OdGePlane& plane)
{
  assertWriteEnabled();
  // A zero direction would lose the edge's direction for good.
  if (isZero(xDir) || isZero(yDir))
    return false;
  // The plane goes in first, because setEdges builds the outline with the member plane.
  m_plane = plane;
  setEdges(origin, xDir.normal(OdGeContext::gTol) * width, yDir.normal(OdGeContext::gTol) * height);
  return true;
}

void kvnDb2DRect::setEdges(const OdGePoint2d& origin, const OdGeVector2d& x, const OdGeVector2d& y)
{
  m_origin = origin;
  m_xEdge = x;
  m_yEdge = y;
  // getVertex2d reads the corner and edges just stored, so they have to be assigned before this
  // loop. The last segment runs from vertex 3 to vertex 4, which wraps to vertex 0 and closes the
  // outline.
  OdGeCurve2dPtrArray pieces;
  for (int i = 0; i < 4; ++i)
    pieces.push_back(OdSharedPtr<OdGeCurve2d>(new OdGeLineSeg2d(getVertex2d(i), getVertex2d(i + 1))));
  setGeCurve(OdSharedPtr<OdGeCompositeCurve2d>(new OdGeCompositeCurve2d(pieces)), m_plane);
}

// Squares the y edge to the x edge by projection, not by turning it, so its length may shrink but
// it stays on its side of x. With x = (2,0) and y = (1,3), u is (1,0), d is 1, across is (0,1) and
// y becomes (0,3).
void kvnDb2DRect::fixYAxis(const OdGeVector2d& xAxis, OdGeVector2d& yAxis)
{
  assertWriteEnabled();
  // A y edge within the tolerance has no direction to square (and its
  // products with x fall below the normal doubles, so a second squaring would
  // move it again).
  if (isZero(xAxis) || isZero(yAxis))
    return;
  const OdGeVector2d u = xAxis.normal(OdGeContext::gTol);
  const double d = u.dotProduct(yAxis);
  // The edge becomes its part along the perpendicular of x, so what is left
  // of d is rounding of that perpendicular alone: a second read keeps the
  // corrected edge as it is, and a record reads back unchanged.
  if (std::fabs(d) > 1e-12 * yAxis.length())
  {
    const OdGeVector2d across(-u.y, u.x);
    yAxis = across * across.dotProduct(yAxis);
  }
}

OdGeVector2d kvnDb2DRect::xEdge() const
{
  assertReadEnabled();
  return m_xEdge;
}

OdGeVector2d kvnDb2DRect::yEdge() const
{
  assertReadEnabled();
  return m_yEdge;
}

OdGePoint2d kvnDb2DRect::getOrigin() const
{
  assertReadEnabled();
  return m_origin;
}

// A new corner within the point tolerance of the present one is ignored and causes no rebuild.
void kvnDb2DRect::setOrigin(const OdGePoint2d& origin)
{
  assertWriteEnabled();
  if (!origin.isEqualTo(m_origin, OdGeContext::gTol))
    setEdges(origin, m_xEdge, m_yEdge);
}

double kvnDb2DRect::getWidth() const
{
  assertReadEnabled();
  return m_xEdge.length();
}

double kvnDb2DRect::getHeight() const
{
  assertReadEnabled();
  return m_yEdge.length();
}

namespace {

// The edge's direction; for a zero edge the one square to the other edge,
// so that a rectangle of zero width can be widened again.
OdGeVector2d xDirection(const OdGeVector2d& x, const OdGeVector2d& y)
{
  // With y = (0,3) and a zero x edge this gives (3,0), a quarter turn back from y. Only the
  // direction matters, since construct normalises it. When both edges are zero, the plane's x axis
  // serves.
  if (!isZero(x))
    return x;
  if (!isZero(y))
    return OdGeVector2d(y.y, -y.x);
  return OdGeVector2d::kXAxis;
}

OdGeVector2d yDirection(const OdGeVector2d& x, const OdGeVector2d& y)
{
  if (!isZero(y))
    return y;
  if (!isZero(x))
    return OdGeVector2d(-x.y, x.x);
  return OdGeVector2d::kYAxis;
}

} // namespace

// Keeps the corner, the direction of x and the height. With edges (4,0) and (0,3), a width of 10
// gives (10,0) and (0,3).
void kvnDb2DRect::setWidth(double width)
{
  assertWriteEnabled();
  if (width == 0.0 || width == getWidth())
    return;
  // Works on a copy, since fixYAxis changes its argument and the member should change only
  // together with the outline. The height passed on is that of the squared edge.
  OdGeVector2d y = m_yEdge;
  fixYAxis(m_xEdge, y);
  construct(m_origin, xDirection(m_xEdge, y), yDirection(m_xEdge, y), width, y.length(), m_plane);
}

void kvnDb2DRect::setHeight(double height)
{
  assertWriteEnabled();
  if (height == 0.0 || height == getHeight())
    return;
  // A zero x edge stays zero here: its direction comes from the y edge, but its length of 0 is
  // passed on as the width.
  OdGeVector2d y = m_yEdge;
  fixYAxis(m_xEdge, y);
  construct(m_origin, xDirection(m_xEdge, y), yDirection(m_xEdge, y), m_xEdge.length(), height, m_plane);
}

// The angle is in radians within the plane. Taken from the x edge it lies between -pi and pi;
// taken from the y edge it can go down towards -3/2 pi. A y edge of (0,3) gives pi/2 - pi/2 = 0.
double kvnDb2DRect::getRotation() const
{
  assertReadEnabled();
  if (m_xEdge.length() > 0)
    return std::atan2(m_xEdge.y, m_xEdge.x);
  // The y edge is a quarter turn ahead of the x edge.
  if (m_yEdge.length() > 0)
    return std::atan2(m_yEdge.y, m_yEdge.x) - M_PI / 2;
  return 0.0;
}

// Turns by the difference about the corner, which therefore stays in place: from 30 to 90 degrees
// the edges turn by 60. With both edges zero there is nothing to turn.
void kvnDb2DRect::setRotation(double angle)
{
  assertWriteEnabled();
  const double current = getRotation();
  if (angle != current)
    subTransformBy(OdGeMatrix2d::rotation(angle - current, m_origin));
}

double kvnDb2DRect::getElevation() const
{
  assertReadEnabled();
  OdGePoint3d origin;
  OdGeVector3d u, v;
  m_plane.getCoordSystem(origin, u, v);
  return origin.z;
}

// Sets the world z of the plane's origin and keeps the plane's axes, so corner and edges keep
// their values in plane parameters. In a tilted plane this is not the z of the corners.
void kvnDb2DRect::setElevation(double z)
{
  assertWriteEnabled();
  OdGePoint3d origin;
  OdGeVector3d u, v;
  m_plane.getCoordSystem(origin, u, v);
  origin.z = z;
  m_plane.set(origin, u, v);
  setEdges(m_origin, m_xEdge, m_yEdge);
}

double kvnDb2DRect::getPerimeter() const
{
  assertReadEnabled();
  return 2 * (getWidth() + getHeight());
}

OdResult kvnDb2DRect::getArea(double& area) const
{
  assertReadEnabled();
  // The cross product of the edges: (4,0) and (0,3) give 4 * 3 - 0 * 0 = 12.
  area = m_xEdge.x * m_yEdge.y - m_xEdge.y * m_yEdge.x;
  return eOk;
}

OdGePoint2d kvnDb2DRect::getVertex2d(int i) const
{
  // The remainder of a negative number is negative or zero in C++, hence the added 4: -1 gives -1,
  // then 3, and 4 gives 0.
  i = ((i % 4) + 4) % 4;
  return m_origin + m_xEdge * kAx[i] + m_yEdge * kAy[i];
}

OdGePoint3d kvnDb2DRect::worldCorner(int i) const
{
  return planePoint(m_plane, getVertex2d(i));
}

// The matrix acts on plane parameters. A shear would leave a parallelogram, so y is squared again:
// if x stays (4,0) and (0,3) becomes (1,3), the stored y edge is (0,3).
OdResult kvnDb2DRect::subTransformBy(const OdGeMatrix2d& xform)
{
  assertWriteEnabled();
  const OdGePoint2d origin = xform * m_origin;
  const OdGeVector2d x = xform * m_xEdge;
  OdGeVector2d y = xform * m_yEdge;
  fixYAxis(x, y);
  setEdges(origin, x, y);
  return eOk;
}

OdResult kvnDb2DRect::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  OdGeMatrix3d toPlane, toWorld;
  worldToPlaneMatrix(m_plane, toPlane);
  planeToWorldMatrix(m_plane, toWorld);
  // The rightmost matrix acts first: plane parameters go to world, are transformed there and come
  // back. The result changes the corner and edges while the plane stays as it is.
  const OdGeMatrix3d m = toPlane * xform * toWorld;
  // The corner and the two edge ends are mapped as points and subtracted afterwards, so a
  // translation cancels out of the edges.
  const OdGePoint3d p0 = m * lift(m_origin);
  const OdGePoint3d p1 = m * lift(m_origin + m_xEdge);
  const OdGePoint3d p2 = m * lift(m_origin + m_yEdge);
  const OdGeVector2d x = flat(p1) - flat(p0);
  OdGeVector2d y = flat(p2) - flat(p0);
  fixYAxis(x, y);
  setEdges(flat(p0), x, y);
  return eOk;
}

OdResult kvnDb2DRect::subExplode(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  // The pieces hold plane parameters: placed into the plane here.
  const OdGeMatrix3d toWorld = planeMatrix();
  for (int i = 0; i < numCurves(); ++i)
  {
    // Clones are placed and handed out, so the shape's own entities stay in plane parameters for
    // further drawing.
    OdDbCurvePtr clone = OdDbCurve::cast(Curve(i)->clone());
    if (clone.isNull())
      throw OdError_NotThatKindOfClass(Curve(i)->isA(), OdDbCurve::desc());
    clone->transformBy(toWorld);
    entitySet.push_back(OdRxObjectPtr(clone.get()));
  }
  return eOk;
}

// Adds no points; snapping is served by the overload without the insertion matrix.
OdResult kvnDb2DRect::subGetOsnapPoints(OdDb::OsnapMode, OdGsMarker, const OdGePoint3d&, const OdGePoint3d&,
                                        const OdGeMatrix3d&, OdGePoint3dArray&, const OdGeMatrix3d&) const
{
  return eNotHandled;
}

// Works on world corners and appends to snapPoints without clearing it. Perpendicular snap uses
// lastPoint, nearest snap uses pickPoint, and a mode not listed adds nothing but still returns
// eOk.
OdResult kvnDb2DRect::subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker, const OdGePoint3d& pickPoint,
                                        const OdGePoint3d& lastPoint, const OdGeMatrix3d&,
                                        OdGePoint3dArray& snapPoints) const
{
  assertReadEnabled();
  OdGePoint3d corners[4];
  for (int i = 0; i < 4; ++i)
    corners[i] = worldCorner(i);
  switch (osnapMode)
  {
  case OdDb::kOsModeEnd:
    for (const OdGePoint3d& c : corners)
      snapPoints.push_back(c);
    break;
  case OdDb::kOsModeMid:
    for (int i = 0; i < 4; ++i)
      snapPoints.push_back(planePoint(m_plane, m_origin + m_xEdge * kMx[i] + m_yEdge * kMy[i]));
    break;
  case OdDb::kOsModeCen:
    // The middle of the diagonal from corner 0 to corner 2.
    snapPoints.push_back(corners[0] + (corners[2] - corners[0]) * 0.5);
    break;
  case OdDb::kOsModePerp:
    for (int i = 0; i < 4; ++i)
    {
      const OdGeVector3d edge = corners[(i + 1) % 4] - corners[i];
      const double len = edge.length();
      if (len <= 0.0)
        continue;
      // t is the distance along the edge to the foot of the perpendicular, and only a foot on the
      // edge itself counts. For the edge (0,0) to (4,0) and lastPoint (1,5), t = 4 / 4 = 1, which
      // gives (1,0). Zero edges were skipped above to avoid dividing by zero.
      const double t = (lastPoint - corners[i]).dotProduct(edge) / len;
      if (t >= 0.0 && t <= len)
        snapPoints.push_back(corners[i] + edge * (t / len));
    }
    break;
  case OdDb::kOsModeNear:
  {
    OdGePoint3d best;
    // A negative distance means no candidate yet, so the first edge is taken whatever its
    // distance.
    double bestDist = -1;
    for (int i = 0; i < 4; ++i)
    {
      const OdGeVector3d edge = corners[(i + 1) % 4] - corners[i];
      const double len2 = edge.lengthSqrd();
      // Here t is a fraction of the edge, clamped to its ends. For the edge (0,0) to (4,0) and a
      // pick at (6,1), t = 24 / 16 = 1.5 becomes 1 and gives (4,0). A zero edge yields its corner.
      double t = len2 > 0 ? (pickPoint - corners[i]).dotProduct(edge) / len2 : 0.0;
      t = std::max(0.0, std::min(1.0, t));
      const OdGePoint3d p = corners[i] + edge * t;
      const double d = p.distanceTo(pickPoint);
      if (bestDist < 0 || d < bestDist)
      {
        best = p;
        bestDist = d;
      }
    }
    snapPoints.push_back(best);
    break;
  }
  default:
    break;
  }
  return eOk;
}

bool kvnDb2DRect::subIsContentSnappable() const
{
  return true;
}

OdResult kvnDb2DRect::subGetGripPoints(OdDbGripDataPtrArray&, const double, const int, const OdGeVector3d&,
                                       const int) const
{
  return eNotImplementedYet;
}

OdResult kvnDb2DRect::subMoveGripPointsAt(const OdDbVoidPtrArray&, const OdGeVector3d&, int)
{
  return eNotImplementedYet;
}

// The order is a contract with subMoveGripPointsAt: 0 to 3 are the corners, 4 to 7 the middles of
// the edges starting at corners 0 to 3.
OdResult kvnDb2DRect::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  gripPoints.clear();
  for (int i = 0; i < 4; ++i)
    gripPoints.push_back(worldCorner(i));
  for (int i = 0; i < 4; ++i)
    gripPoints.push_back(planePoint(m_plane, m_origin + m_xEdge * kMx[i] + m_yEdge * kMy[i]));
  return eOk;
}

OdResult kvnDb2DRect::subGetStretchPoints(OdGePoint3dArray& stretchPoints) const
{
  const OdResult res = subGetGripPoints(stretchPoints);
  // The corners come first among the grips, so cutting to four leaves just them. Stretch indices
  // thus equal grip indices, and subMoveStretchPointsAt can pass them on unchanged.
  stretchPoints.resize(4);
  return res;
}

OdResult kvnDb2DRect::subMoveStretchPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  assertWriteEnabled();
  return subMoveGripPointsAt(indices, offset);
}

// Describes the rectangle by opposite corners a (corner 0) and b (corner 2), moves their
// components along the edges according to the grips, and turns the outcome into one scaling and
// translation for subTransformBy. For a 4 by 3 rectangle at the origin, grip 5 with offset (2,1)
// moves only Bx: b becomes (6,3), sx = 6 / 4 = 1.5 and sy = 1.
OdResult kvnDb2DRect::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  assertWriteEnabled();
  const OdGePoint3d p0 = worldCorner(0), p1 = worldCorner(1), p2 = worldCorner(2), p3 = worldCorner(3);
  OdGePoint3d planeOrigin;
  OdGeVector3d planeX, planeY;
  planeFrame(m_plane, planeOrigin, planeX, planeY);
  const OdGeVector3d normal = planeX.crossProduct(planeY).normal();
  // A zero edge has no direction of its own: the one square to the other edge.
  OdGeVector3d ux = p1 - p0, uy = p3 - p0;
  // The replacement axes keep x, y and normal right-handed: normal cross x gives y, and y cross
  // normal gives x. Without them normalising a zero edge would give no axis to measure along.
  const bool zeroX = isZero(ux), zeroY = isZero(uy);
  if (zeroX && zeroY)
  {
    ux = planeX.normal();
    uy = normal.crossProduct(ux);
  }
  else if (zeroX)
    ux = uy.crossProduct(normal);
  else if (zeroY)
    uy = normal.crossProduct(ux);
  ux.normalize();
  uy.normalize();

  OdGePoint3d a = p0, b = p2;
  enum { Ax, Ay, Bx, By };
  // Holds the grip that moved a component; 10 is above the grip numbers and means not moved yet.
  // Given ascending indices, a component shared by two grips moves once: grips 0 and 1 move Ax and
  // Ay, then only Bx, so the whole edge between them shifts.
  int moved[4] = {10, 10, 10, 10};
  auto move = [&](int component, int grip) {
    if (moved[component] <= grip)
      return;
    moved[component] = grip;
    const OdGeVector3d& axis = (component == Ax || component == Bx) ? ux : uy;
    OdGePoint3d& p = (component == Ax || component == Ay) ? a : b;
    // Only the part of the offset along the edge is added, so dragging an edge's middle sideways
    // does not slide the edge along itself.
    p += axis * axis.dotProduct(offset);
  };
  for (int grip : indices)
  {
    switch (grip)
    {
    case 0:
      if (moved[Ax] > 0 && moved[Ay] > 0)
      {
        moved[Ax] = moved[Ay] = 0;
        a += offset;
      }
      else
      {
        move(Ax, 0);
        move(Ay, 0);
      }
      break;
    case 1: move(Bx, 1); move(Ay, 1); break;
    case 2:
      if (moved[Bx] > 2 && moved[By] > 2)
      {
        moved[Bx] = moved[By] = 2;
        b += offset;
      }
      else
      {
        move(Bx, 2);
        move(By, 2);
      }
      break;
    case 3: move(Ax, 3); move(By, 3); break;
    case 4: move(Ay, 4); break;
    case 5: move(Bx, 5); break;
    case 6: move(By, 6); break;
    case 7: move(Ax, 7); break;
    default: break;
    }
  }
  // A zero extent keeps the factor 1: the move only translates along it.
  const double wx = ux.dotProduct(p2 - p0), wy = uy.dotProduct(p2 - p0);
  // The tolerance check keeps the division away from zero extents. A rectangle of zero width is
  // therefore not widened by its grips; setWidth can do that.
  const double sx = std::fabs(wx) > OdGeContext::gTol.equalPoint() ? ux.dotProduct(b - a) / wx : 1.0;
  const double sy = std::fabs(wy) > OdGeContext::gTol.equalPoint() ? uy.dotProduct(b - a) / wy : 1.0;
  OdGeMatrix3d frame, scale, unframe;
  // The frame sits at the old corner 0 with its axes along the edges, so the scaling acts along
  // the edges even when the rectangle is turned. The normal as third axis makes the frame
  // invertible.
  frame.setCoordSystem(p0, ux, uy, ux.crossProduct(uy).normal());
  unframe = frame.inverse();
  scale.setToScaling(OdGeScale3d(sx, sy, 1.0));
  // Read from the right: into the frame, scale, back to world, then shift corner 0 to a. Grip 0
  // moved by (1,1) on a 4 by 3 rectangle gives factors 3/4 and 2/3; corner 2 goes from (4,3) to
  // (3,2) and back to (4,3), so it stays put.
  const OdGeMatrix3d xform = OdGeMatrix3d::translation(a - p0) * frame * scale * unframe;
  return subTransformBy(xform);
}

// Filing: the shape's layout, then a version word, the corner and the edges.
OdResult kvnDb2DRect::readRectFields(OdDbDwgFiler* filer)
{
  const OdInt32 version = filer->rdInt32();
  const OdGePoint2d origin = filer->rdPoint2d();
  const OdGeVector2d x = filer->rdVector2d();
  OdGeVector2d y = filer->rdVector2d();
  if (version > kRectVersion || version < 0)
    return eInvalidInput;
  // The squaring needs the x edge as read, and it comes before setEdges so that the outline is
  // built from the corrected edge.
  fixYAxis(x, y);
  setEdges(origin, x, y);
  return eOk;
}

OdResult kvnDb2DRect::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  // Read into a copy first: a damaged record leaves the rectangle as it was.
  kvnDb2DRectPtr copy = kvnDb2DRect::createObject();
  OdResult res = eOk;
  // The two layouts differ in order. This one has the rectangle's version first, then the shape's
  // fields, corner and edges, with no OdDbCurve fields; the other starts with the OdDbCurve fields
  // and has the rectangle's version after the plane.
  if (kvnUseFrozenReader(filer))
  {
    const OdInt32 version = filer->rdInt32();
    if (version > kRectVersion || version < 0)
      return eInvalidInput;
    res = copy->dwgInFields_20211018_1111(filer);
    if (res != eOk)
      return res;
    const OdGePoint2d origin = filer->rdPoint2d();
    const OdGeVector2d x = filer->rdVector2d();
    OdGeVector2d y = filer->rdVector2d();
    copy->fixYAxis(x, y);
    copy->setEdges(origin, x, y);
  }
  else
  {
    // The OdDbCurve fields go straight into this object, since they are not carried over from the
    // copy; plane, corner and edges are what the copy holds back until the record has been
    // accepted.
    res = OdDbCurve::dwgInFields(filer);
    if (res != eOk)
      return res;
    res = copy->readShapeFields(filer);
    if (res != eOk)
      return res;
    res = copy->readRectFields(filer);
    if (res != eOk)
      return res;
  }
  // The plane is taken over before setEdges, which builds this object's own outline and entities
  // in it.
  m_plane = copy->m_plane;
  setEdges(copy->m_origin, copy->m_xEdge, copy->m_yEdge);
  return eOk;
}

// The base call writes the OdDbCurve fields, the shape's version and the plane. The order from
// there on must match readRectFields.
void kvnDb2DRect::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnDb2DShape::dwgOutFields(filer);
  filer->wrInt32(kRectVersion);
  filer->wrPoint2d(m_origin);
  filer->wrVector2d(m_xEdge);
  filer->wrVector2d(m_yEdge);
}
