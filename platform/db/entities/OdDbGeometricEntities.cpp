/*
 * Reads and writes counted lists, matrices and version words, converts between world and object
 * coordinates, turns bulges into arcs and NURBS curves, answers curve queries from a geometry
 * curve, and registers the entity classes. List functions go through wrList and rdList, version
 * checks end in knownVersion, and a count or version out of range sets the filer's error and
 * returns false. Conversions of points, angles and directions start from ocsToWorld or worldToOcs.
 * Curve queries that take a parameter test it with inRange first. Registration walks one class
 * table forwards, and removal walks it backwards.
 */
#include "OdDbGeometricEntities.h"

#include "OdDb2dPolyline.h"
#include "OdDbBlockReference.h"
#include "OdDbCircle.h"
#include "OdDbDatabase.h"
#include "OdDbDwgFields.h"
#include "OdDbEllipse.h"
#include "OdDbHatch.h"
#include "OdDbLight.h"
#include "OdDbLine.h"
#include "OdDbMText.h"
#include "OdDbPoint.h"
#include "OdDbPolyline.h"
#include "OdDbRasterImage.h"
#include "OdDbRasterVariables.h"
#include "OdDbSolid.h"
#include "OdDbSpline.h"
#include "OdDbText.h"
#include "OdDbViewport.h"
#include "OdDbSymbolTable.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdGeNurbCurve3d.h"
#include "OdGePlane.h"

#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// The largest count rdCount accepts is 67,108,864, so a damaged length is refused before a list is
// sized from it.
constexpr OdInt32 kMaxListCount = 1 << 26;
} // namespace

namespace OdDbEntityFiling
{
bool rdCount(OdDbDwgFiler* pFiler, OdInt32& count)
{
  count = pFiler->rdInt32();
  // The status comes before the range test, so a failed read keeps the filer's own error instead
  // of being reported as a bad length. A count of 0 passes and gives an empty list.
  if (pFiler->filerStatus() != eOk)
    return false;
  if (count < 0 || count > kMaxListCount)
  {
    pFiler->setError(eInvalidDrawing, OD_T("Invalid list length in an entity record"));
    return false;
  }
  return true;
}

namespace
{
// A counted list: its length, then each item through the filer's call for it.
template <class Array, class Item>
void wrList(OdDbDwgFiler* pFiler, const Array& items, void (OdDbDwgFiler::*wrItem)(Item))
{
  pFiler->wrInt32(OdInt32(items.size()));
  for (const auto& item : items)
    (pFiler->*wrItem)(item);
}
// The array is left alone when the count is refused, but is cleared once the count is accepted.
// The status is looked at once, after the loop, so on false the array can already hold entries and
// should not be used.
template <class Array, class Item> bool rdList(OdDbDwgFiler* pFiler, Array& items, Item (OdDbDwgFiler::*rdItem)())
{
  OdInt32 n = 0;
  if (!rdCount(pFiler, n))
    return false;
  items.clear();
  items.reserve(odDbReserveForCount(n));
  for (OdInt32 i = 0; i < n; ++i)
    items.append((pFiler->*rdItem)());
  return pFiler->filerStatus() == eOk;
}
} // namespace

void wrPoint3dArray(OdDbDwgFiler* pFiler, const OdGePoint3dArray& points)
{
  wrList(pFiler, points, &OdDbDwgFiler::wrPoint3d);
}
bool rdPoint3dArray(OdDbDwgFiler* pFiler, OdGePoint3dArray& points)
{
  return rdList(pFiler, points, &OdDbDwgFiler::rdPoint3d);
}
void wrPoint2dArray(OdDbDwgFiler* pFiler, const OdGePoint2dArray& points)
{
  wrList(pFiler, points, &OdDbDwgFiler::wrPoint2d);
}
bool rdPoint2dArray(OdDbDwgFiler* pFiler, OdGePoint2dArray& points)
{
  return rdList(pFiler, points, &OdDbDwgFiler::rdPoint2d);
}
void wrDoubleArray(OdDbDwgFiler* pFiler, const OdGeDoubleArray& values)
{
  wrList(pFiler, values, &OdDbDwgFiler::wrDouble);
}
bool rdDoubleArray(OdDbDwgFiler* pFiler, OdGeDoubleArray& values)
{
  return rdList(pFiler, values, &OdDbDwgFiler::rdDouble);
}

// Sixteen doubles, row by row. rdMatrix must keep the same order, or a matrix would come back
// transposed.
void wrMatrix(OdDbDwgFiler* pFiler, const OdGeMatrix3d& m)
{
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      pFiler->wrDouble(m(r, c));
}

// No status is returned here: a failed read shows only in the filer, so the caller has to look at
// filerStatus before using the matrix.
OdGeMatrix3d rdMatrix(OdDbDwgFiler* pFiler)
{
  OdGeMatrix3d m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      m(r, c) = pFiler->rdDouble();
  return m;
}

bool rdVersion(OdDbDwgFiler* pFiler, OdInt16 maxVersion, const OdChar* className)
{
  OdInt16 version = 0;
  return rdVersion(pFiler, maxVersion, className, version);
}
bool rdVersion(OdDbDwgFiler* pFiler, OdInt16 maxVersion, const OdChar* className, OdInt16& version)
{
  OdDbDwgFieldsIn{pFiler}(version);
  // A version that could not be read is not judged: the filer's error stands and knownVersion is
  // not asked.
  if (pFiler->filerStatus() != eOk)
    return false;
  return knownVersion(pFiler, version, maxVersion, className);
}
bool knownVersion(OdDbDwgFiler* pFiler, OdInt16 version, OdInt16 maxVersion, const OdChar* className)
{
  // Versions count from 1, so 0 and negative words are refused along with those above maxVersion.
  // With maxVersion 2, versions 1 and 2 pass, while 0 and 3 set eInvalidDrawing.
  if (version < 1 || version > maxVersion)
  {
    pFiler->setError(eInvalidDrawing, OdString().format(OD_T("Unsupported record version of %ls (%d)"), className,
                                                        static_cast<int>(version)));
    return false;
  }
  return true;
}
OdString recordName(const OdDbObjectId& id)
{
  if (id.isNull())
    return OdString();
  // The cast gives null both for an object that did not open and for one that is not a table
  // record; either way the name comes back empty.
  OdDbSymbolTableRecordPtr pRec = OdDbSymbolTableRecord::cast(id.openObject().get());
  return pRec.isNull() ? OdString() : pRec->getName();
}

OdResult recordByName(OdDbDxfFiler* pFiler, OdDbObjectId tableId, const OdString& name, OdDbObjectId& id)
{
  if (name.isEmpty())
  {
    id = OdDbObjectId::kNull;
    return eOk;
  }
  OdDbSymbolTablePtr pTable = OdDbSymbolTable::cast(tableId.openObject().get());
  // No table was opened, so id keeps its old value here. For a name missing from an existing
  // table, id is overwritten with null before eKeyNotFound is returned.
  if (pTable.isNull())
    return pFiler->database() ? eKeyNotFound : eNoDatabase;
  id = pTable->getAt(name);
  return id.isNull() ? eKeyNotFound : eOk;
}
OdResult textStyleByName(OdDbDxfFiler* pFiler, const OdDbObject* pObj, bool named, const OdString& name,
                         OdDbObjectId& style)
{
  // A section that names no style is different from one that names an empty one: the first keeps
  // style as it is, the second sets it to null through recordByName.
  if (!named)
    return eOk;
  OdDbDatabase* pDb = pFiler->database() ? pFiler->database() : pObj->database();
  if (!pDb)
    return eNoDatabase;
  return recordByName(pFiler, pDb->getTextStyleTableId(), name, style);
}
} // namespace OdDbEntityFiling

namespace OdDbEntityGeom
{
// Most entities lie in the world's XY plane: the matrices of exactly +Z
// (signs of zero included, no tolerance) are made once.
static bool isExactlyZ(const OdGeVector3d& normal)
{
  return normal.x == 0.0 && normal.y == 0.0 && normal.z == 1.0 && !std::signbit(normal.x) &&
         !std::signbit(normal.y);
}

OdGeMatrix3d ocsToWorld(const OdGeVector3d& normal)
{
  // Built on the first call and shared by all later ones. It comes from the same planeToWorld call
  // as the general case, so the shortcut changes the cost and not the result.
  static const OdGeMatrix3d kOfZ = OdGeMatrix3d::planeToWorld(OdGeVector3d::kZAxis);
  return isExactlyZ(normal) ? kOfZ : OdGeMatrix3d::planeToWorld(normal);
}

OdGeMatrix3d worldToOcs(const OdGeVector3d& normal)
{
  static const OdGeMatrix3d kOfZ = OdGeMatrix3d::worldToPlane(OdGeVector3d::kZAxis);
  return isExactlyZ(normal) ? kOfZ : OdGeMatrix3d::worldToPlane(normal);
}

OdGePoint3d toWcs(const OdGePoint3d& ocsPoint, const OdGeVector3d& normal)
{
  return ocsToWorld(normal) * ocsPoint;
}

OdGePoint3d toOcs(const OdGePoint3d& wcsPoint, const OdGeVector3d& normal)
{
  return worldToOcs(normal) * wcsPoint;
}

OdGePoint3d toWcs(const OdGePoint2d& ocsPoint, double elevation, const OdGeVector3d& normal)
{
  return toWcs(OdGePoint3d(ocsPoint.x, ocsPoint.y, elevation), normal);
}

// Only the part of the direction lying in the plane counts, as d.z is ignored. A direction along
// the normal has no defined angle; what comes out then depends on rounding in d.x and d.y.
double ocsAngle(const OdGeVector3d& direction, const OdGeVector3d& normal)
{
  const OdGeVector3d d = worldToOcs(normal) * direction;
  return normalizeAngle(std::atan2(d.y, d.x));
}

// The inverse of ocsAngle for directions in the plane: with normal +Z an angle of pi/2 gives world
// +Y, and ocsAngle of +Y gives pi/2 again.
OdGeVector3d ocsDirection(double angle, const OdGeVector3d& normal)
{
  return ocsToWorld(normal) * OdGeVector3d(std::cos(angle), std::sin(angle), 0.0);
}

OdGeVector3d readingDirection(const OdGeVector3d& direction, const OdGeVector3d& normal)
{
  const OdGeVector3d d = worldToOcs(normal) * direction;
  // The tolerance grows with the length of the direction, so rounding in a vertical one does not
  // make it count as leftward. With normal +Z, (-1, 0, 0) is reversed, (0, 1, 0) is kept and (0,
  // -1, 0) is turned to read upwards.
  const double tol = 1e-10 * std::max(1.0, d.length());
  const bool backwards = d.x < -tol || (std::fabs(d.x) <= tol && d.y < 0.0);
  return backwards ? -direction : direction;
}

double normalizeAngle(double angle)
{
  // fmod keeps the sign of its argument, so a negative remainder is moved up by one turn: -pi/2
  // becomes 3pi/2.
  double a = std::fmod(angle, kTwoPi);
  if (a < 0.0)
    a += kTwoPi;
  // Adding a turn to a tiny negative angle rounds to 2pi itself, which lies outside the range.
  // Such values, and those within 1e-14 below a full turn, become 0.
  if (a >= kTwoPi - 1e-14)
    a = 0.0;
  return a;
}

OdResult planeThrough(const OdGePoint3d& origin, const OdGeVector3d& normal, OdGePlane& plane,
                      OdDb::Planarity& planarity)
{
  plane.set(origin, normal);
  planarity = OdDb::kPlanar;
  return eOk;
}

bool isUniform(const OdGeMatrix3d& xform)
{
  return xform.isUniScaledOrtho();
}

// The normal is rebuilt from the images of two axes in the plane, because under uneven scaling the
// image of the normal is no longer perpendicular to it. Scaling x by 2 takes the plane of (1, 1,
// 0) to one with normal (1, 2, 0) before normalizing, where transforming the normal directly would
// give (2, 1, 0). If the plane collapses to a line or point, the old normal is returned.
OdGeVector3d transformNormal(const OdGeMatrix3d& xform, const OdGeVector3d& normal)
{
  OdGeVector3d x, y;
  OdGeMatrix3d::arbitraryAxes(normal, x, y);
  OdGeVector3d n = (xform * x).crossProduct(xform * y);
  if (n.isZeroLength())
    return normal;
  return n.normalize();
}

OdResult planeMapOf(const OdGeMatrix3d& xform, const OdGeVector3d& normal, bool hasArcs, PlaneMap& map)
{
  map.uniform = isUniform(xform);
  // This refusal comes before the other fields are set, so after an error only map.uniform is
  // meaningful.
  if (hasArcs && !map.uniform)
    return eCannotScaleNonUniformly;
  map.scale = xform.scale();
  map.mirrored = xform.det() < 0.0;
  map.normal = transformNormal(xform, normal);
  // Mirroring x takes the axes of +Z to images whose cross product is -Z; reversing that gives +Z
  // again, and mapBulgeVertex then turns a bulge of 1 into -1. Both steps belong together: doing
  // just one would put the arcs on the wrong side of their chords.
  if (map.mirrored)
    map.normal = -map.normal;
  map.toOcs = worldToOcs(map.normal);
  return eOk;
}

void addArcExtents(OdGeExtents3d& ext, const OdGePoint3d& center, const OdGeVector3d& u, const OdGeVector3d& v,
                   double startAng, double endAng)
{
  auto at = [&](double a) { return center + u * std::cos(a) + v * std::sin(a); };
  ext.addPoint(at(startAng));
  ext.addPoint(at(endAng));
  if (!std::isfinite(startAng) || !std::isfinite(endAng))
    return;
  // Extremes along each world axis: where d/da of (u_i cos a + v_i sin a) vanishes.
  for (int i = 0; i < 3; ++i)
  {
    // Component i is a cosine wave with its peak at atan2(v_i, u_i) and its trough half a turn
    // later, so two candidates per axis are enough.
    const double a0 = std::atan2(v[i], u[i]);
    for (double a : {a0, a0 + kPi})
    {
      // The first angle of the extreme at or after the start (a loop of
      // whole turns would never end for a start of 1e18).
      const double t = startAng + normalizeAngle(a - startAng);
      // For a unit circle in XY from 3pi/2 to 5pi/2, the x peak at angle 0 is moved to t = 2pi and
      // added, while the trough lands on 3pi, past the end, and is skipped.
      if (t <= endAng)
        ext.addPoint(at(t));
    }
  }
}

// The centre lies on the chord's perpendicular bisector, to the left of p1 to p2 for a bulge
// between 0 and 1. From (0,0) to (2,0) with bulge 1 the centre is (1,0), the radius 1, the start
// angle pi and the sweep pi, so the arc passes through (1,-1). The bulge must not be 0, since it
// is a divisor.
void bulgeArc(const OdGePoint2d& p1, const OdGePoint2d& p2, double bulge, OdGePoint2d& center, double& radius,
              double& startAng, double& sweep)
{
  const OdGeVector2d chord = p2 - p1;
  const OdGeVector2d perp(-chord.y, chord.x);
  const OdGePoint2d mid = p1 + chord * 0.5;
  center = mid + perp * ((1.0 - bulge * bulge) / (4.0 * bulge));
  radius = chord.length() * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
  startAng = std::atan2(p1.y - center.y, p1.x - center.x);
  sweep = 4.0 * std::atan(bulge);
}
// The formulas of bulgeArc, with the perpendicular taken as a cross product. It has the chord's
// length only if unitNormal has length 1 and is perpendicular to the chord; otherwise the centre
// is misplaced. Coincident points give radius 0, by which startDir is divided.
void bulgeArc3d(const OdGePoint3d& p1, const OdGePoint3d& p2, double bulge, const OdGeVector3d& unitNormal,
                OdGePoint3d& center, double& radius, OdGeVector3d& startDir)
{
  const OdGeVector3d chord = p2 - p1;
  const OdGeVector3d perp = unitNormal.crossProduct(chord);
  center = p1 + chord * 0.5 + perp * ((1.0 - bulge * bulge) / (4.0 * bulge));
  radius = chord.length() * (1.0 + bulge * bulge) / (4.0 * std::fabs(bulge));
  startDir = (p1 - center) / radius;
}

// Without arcs, vertex i sits at parameter i. With arcs the parameter counts Bezier pieces, so it
// no longer matches the vertex index once an arc has been split. Bulges missing at the end of the
// array count as 0.
OdGeNurbCurve3d* nurbsOfBulgePolyline(const OdGePoint3dArray& points, const OdGeDoubleArray& bulges, bool closed,
                                      const OdGeVector3d& unitNormal)
{
  const unsigned int n = points.size();
  if (n < 2)
    return nullptr;
  const unsigned int numSegs = closed ? n : n - 1;
  bool hasArcs = false;
  for (unsigned int i = 0; i < numSegs && i < bulges.size(); ++i)
    if (std::fabs(bulges[i]) > 1e-12)
      hasArcs = true;
  OdGePoint3dArray ctrl;
  OdGeDoubleArray weights, knots;
  if (!hasArcs)
  {
    // The index wraps, so for a closed polyline the last control point is the first vertex again.
    for (unsigned int i = 0; i <= numSegs; ++i)
      ctrl.append(points[i % n]);
    // The first and last knots are doubled, as degree 1 needs at its ends: three open vertices
    // give 0 0 1 2 2.
    knots.append(0.0);
    for (unsigned int i = 0; i <= numSegs; ++i)
      knots.append(double(i));
    knots.append(double(numSegs));
    return new OdGeNurbCurve3d(1, OdGeKnotVector(knots), ctrl, false);
  }
  // Rational quadratic Bezier pieces: a line is one piece with its midpoint
  // as middle point; an arc is split into pieces of at most a quarter turn.
  ctrl.append(points[0]);
  weights.append(1.0);
  int pieces = 0;
  for (unsigned int i = 0; i < numSegs; ++i)
  {
    const OdGePoint3d& p1 = points[i];
    const OdGePoint3d& p2 = points[(i + 1) % n];
    const double b = i < bulges.size() ? bulges[i] : 0.0;
    // Coincident ends must take the straight branch whatever their bulge, because bulgeArc3d would
    // divide by a zero radius.
    if (std::fabs(b) <= 1e-12 || p1.isEqualTo(p2))
    {
      ctrl.append(p1 + (p2 - p1) * 0.5);
      weights.append(1.0);
      ctrl.append(p2);
      weights.append(1.0);
      ++pieces;
      continue;
    }
    OdGePoint3d c;
    double r = 0.0;
    OdGeVector3d u;
    bulgeArc3d(p1, p2, b, unitNormal, c, r, u);
    // u and v span the arc's plane, with u pointing at p1, so angle 0 is the start and a negative
    // sweep runs clockwise about the normal.
    const OdGeVector3d v = unitNormal.crossProduct(u);
    const double sweep = 4.0 * std::atan(b);
    const int k = int(std::ceil(std::fabs(sweep) / (kPi / 2.0) - 1e-9));
    const double step = sweep / k;
    for (int j = 0; j < k; ++j)
    {
      const double am = step * (j + 0.5), a1 = step * (j + 1);
      const double w = std::cos(step / 2.0);
      // The middle point is where the tangents at the two ends of the piece meet, at r / w from
      // the centre. For a quarter turn w is about 0.7071 and the distance about 1.4142 r, the
      // corner of the enclosing square.
      ctrl.append(c + (u * std::cos(am) + v * std::sin(am)) * (r / w));
      weights.append(w);
      // The last piece ends on p2 itself and not on a computed point, so rounding leaves no gap
      // before the next segment.
      ctrl.append(j + 1 == k ? p2 : c + (u * std::cos(a1) + v * std::sin(a1)) * r);
      weights.append(1.0);
      ++pieces;
    }
  }
  // Triple knots at the ends and double ones between pieces make each piece its own quadratic
  // Bezier. A line followed by a half circle gives 1 + 2 pieces, 7 control points and the 10 knots
  // 0 0 0 1 1 2 2 3 3 3.
  knots.append(0.0);
  knots.append(0.0);
  knots.append(0.0);
  for (int j = 1; j < pieces; ++j)
  {
    knots.append(double(j));
    knots.append(double(j));
  }
  knots.append(double(pieces));
  knots.append(double(pieces));
  knots.append(double(pieces));
  return new OdGeNurbCurve3d(2, OdGeKnotVector(knots), ctrl, weights, false);
}
} // namespace OdDbEntityGeom

namespace OdDbGeCurveOps
{
namespace
{
bool inRange(const OdGeCurve3d& c, double param)
{
  const OdGeInterval range = c.interval();
  // The slack grows with the parameter, so a value that went through rounding at an end of the
  // curve is still accepted.
  const double tol = 1e-9 * (1.0 + std::fabs(param));
  if (range.isBoundedBelow() && param < range.lowerBound() - tol)
    return false;
  if (range.isBoundedAbove() && param > range.upperBound() + tol)
    return false;
  return true;
}
} // namespace

OdResult pointAtParam(const OdGeCurve3d& c, double param, OdGePoint3d& p)
{
  if (!inRange(c, param))
    return eInvalidInput;
  p = c.evalPoint(param);
  return eOk;
}

OdResult paramAtPoint(const OdGeCurve3d& c, const OdGePoint3d& p, double& param)
{
  const OdGeTol tol(1e-7);
  const double t = c.paramOf(p, tol);
  // The parameter found is checked by evaluating it and measuring back to the point. The allowance
  // grows with the distance from the origin: about 1e-6 near it and 1e-3 at 1000 units. On failure
  // param is not changed.
  if (c.evalPoint(t).distanceTo(p) > 1e-6 * (1.0 + p.asVector().length()))
    return eInvalidInput;
  param = t;
  return eOk;
}

OdResult distAtParam(const OdGeCurve3d& c, double param, double& dist)
{
  if (!inRange(c, param))
    return eInvalidInput;
  const double start = c.interval().lowerBound();
  // inRange lets a parameter through slightly below the start; it counts as distance 0 instead of
  // being measured backwards.
  dist = param <= start ? 0.0 : c.length(start, param);
  return eOk;
}

OdResult paramAtDist(const OdGeCurve3d& c, double dist, double& param)
{
  const OdGeInterval range = c.interval();
  // The upper limit applies only to a bounded curve, as an unbounded one has no total length to
  // compare with.
  if (dist < 0.0 || (range.isBounded() && dist > c.length(range.lowerBound(), range.upperBound()) + 1e-9))
    return eInvalidInput;
  param = c.paramAtLength(range.lowerBound(), dist);
  return eOk;
}

namespace
{
// The derivative of that order (1 or 2) at a parameter within the curve.
OdResult derivAt(const OdGeCurve3d& c, double param, int order, OdGeVector3d& d)
{
  if (!inRange(c, param))
    return eInvalidInput;
  OdGeVector3dArray derivs;
  c.evalPoint(param, order, derivs);
  if (int(derivs.size()) < order)
    return eNotApplicable;
  // The derivatives are stored from the first order up, so order 1 is at index 0; the size test
  // above keeps this index within the array.
  d = derivs[order - 1];
  return eOk;
}
} // namespace

OdResult firstDeriv(const OdGeCurve3d& c, double param, OdGeVector3d& d) { return derivAt(c, param, 1, d); }

OdResult secondDeriv(const OdGeCurve3d& c, double param, OdGeVector3d& d) { return derivAt(c, param, 2, d); }

OdResult closestPoint(const OdGeCurve3d& c, const OdGePoint3d& given, OdGePoint3d& p)
{
  p = c.closestPointTo(given);
  return eOk;
}
} // namespace OdDbGeCurveOps

namespace
{
// One table row: the calls that register and remove a class, and desc, whose null result is taken
// to mean that the class is not registered.
struct StandardClass
{
  void (*init)();
  void (*uninit)();
  OdRxClass* (*desc)();
};

// Parents before children.
const StandardClass kClasses[] = {
  {&OdDbLine::rxInit, &OdDbLine::rxUninit, &OdDbLine::desc},
  {&OdDbRay::rxInit, &OdDbRay::rxUninit, &OdDbRay::desc},
  {&OdDbXline::rxInit, &OdDbXline::rxUninit, &OdDbXline::desc},
  {&OdDbCircle::rxInit, &OdDbCircle::rxUninit, &OdDbCircle::desc},
  {&OdDbArc::rxInit, &OdDbArc::rxUninit, &OdDbArc::desc},
  {&OdDbEllipse::rxInit, &OdDbEllipse::rxUninit, &OdDbEllipse::desc},
  {&OdDbPoint::rxInit, &OdDbPoint::rxUninit, &OdDbPoint::desc},
  {&OdDbSolid::rxInit, &OdDbSolid::rxUninit, &OdDbSolid::desc},
  {&OdDbFace::rxInit, &OdDbFace::rxUninit, &OdDbFace::desc},
  {&OdDbPolyline::rxInit, &OdDbPolyline::rxUninit, &OdDbPolyline::desc},
  {&OdDbVertex::rxInit, &OdDbVertex::rxUninit, &OdDbVertex::desc},
  {&OdDb2dVertex::rxInit, &OdDb2dVertex::rxUninit, &OdDb2dVertex::desc},
  {&OdDb3dPolylineVertex::rxInit, &OdDb3dPolylineVertex::rxUninit, &OdDb3dPolylineVertex::desc},
  {&OdDb2dPolyline::rxInit, &OdDb2dPolyline::rxUninit, &OdDb2dPolyline::desc},
  {&OdDb3dPolyline::rxInit, &OdDb3dPolyline::rxUninit, &OdDb3dPolyline::desc},
  {&OdDbSpline::rxInit, &OdDbSpline::rxUninit, &OdDbSpline::desc},
  {&OdDbText::rxInit, &OdDbText::rxUninit, &OdDbText::desc},
  {&OdDbAttribute::rxInit, &OdDbAttribute::rxUninit, &OdDbAttribute::desc},
  {&OdDbAttributeDefinition::rxInit, &OdDbAttributeDefinition::rxUninit, &OdDbAttributeDefinition::desc},
  {&OdDbMText::rxInit, &OdDbMText::rxUninit, &OdDbMText::desc},
  {&OdDbArcAlignedText::rxInit, &OdDbArcAlignedText::rxUninit, &OdDbArcAlignedText::desc},
  {&OdDbHatch::rxInit, &OdDbHatch::rxUninit, &OdDbHatch::desc},
  {&OdDbBlockReference::rxInit, &OdDbBlockReference::rxUninit, &OdDbBlockReference::desc},
  {&OdDbMInsertBlock::rxInit, &OdDbMInsertBlock::rxUninit, &OdDbMInsertBlock::desc},
  {&OdDbLight::rxInit, &OdDbLight::rxUninit, &OdDbLight::desc},
  {&OdDbRasterImageDef::rxInit, &OdDbRasterImageDef::rxUninit, &OdDbRasterImageDef::desc},
  {&OdDbRasterImage::rxInit, &OdDbRasterImage::rxUninit, &OdDbRasterImage::desc},
  {&OdDbRasterVariables::rxInit, &OdDbRasterVariables::rxUninit, &OdDbRasterVariables::desc},
  {&OdDbViewport::rxInit, &OdDbViewport::rxUninit, &OdDbViewport::desc},
};
} // namespace

void odDbRegisterGeometricEntities()
{
  // The desc test makes a repeated call harmless. A new class needs a row in kClasses below its
  // parent's, since this loop initializes in table order.
  for (const StandardClass& c : kClasses)
    if (!c.desc())
      c.init();
}

void odDbUnregisterGeometricEntities()
{
  const int n = int(sizeof(kClasses) / sizeof(kClasses[0]));
  // The index is signed so that the loop can end at -1; an unsigned one would wrap past 0 and go
  // on.
  for (int i = n - 1; i >= 0; --i)
    if (kClasses[i].desc())
      kClasses[i].uninit();
}
