/*
 * Stores a NURBS surface as a plain definition (degrees, control net, weights, knots) and derives
 * from it an Open CASCADE surface, a display mesh and isolines. Edits change a copy of the
 * definition and pass it to set, which builds the surface first and replaces the stored definition
 * only when that succeeds. Queries go through surface(), which builds on first need. A changed
 * definition marks the mesh stale, and closing the entity rebuilds mesh and isolines. Definition,
 * mesh and isolines stay in the entity's own coordinates; m_transform carries them into the
 * drawing.
 */
#include "kvnDbXNurbs.h"
#include "OdParallelFor.h"

#include "IkvnViewSystem.h"
#include "kvnDbVersion.h"
#include "kvnFiledCounts.h"
#include "kvnOCSplineNurbs.h"
#include "kvnOCTools.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbGripData.h"
#include "OdError.h"
#include "OdGiGeometry.h"
#include "OdGiSubEntityTraits.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

#include <BRepBuilderAPI_MakeShell.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepLib_MakeShell.hxx>
#include <GeomLib_IsPlanarSurface.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopoDS_Shell.hxx>

#include <algorithm>
#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbXNurbs, OdDbNurbSurface, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("kvnDbXNurbs"),
                       OD_T("kvnDbXNurbs"))

namespace {

// Written ahead of the entity's own fields. Both readers refuse a filed number greater than this
// one, so a new field layout needs a higher number here and a reader that still accepts the lower
// ones.
const OdInt32 kNurbsVersion = 0;
// Largest difference in a coordinate, weight or knot that still counts as no change, so rounding
// noise does not discard a valid mesh.
const double kDefinitionTol = 1e-10;
// How far the surface may stray from a plane and still be reported as planar.
const double kPlanarTol = 1e-7;
// 15 degrees in radians, the angle limit handed to the mesher along with the deflection.
const double kMeshAngle = 0.2617993877991494;

// Reorders a net from the stored order, where u runs fastest (index u + v * countU), to the order
// the Open CASCADE helpers take, where v runs fastest (index u * countV + v). With countU 3 and
// countV 2, net point (0, 1) moves from index 3 to index 1, and point (1, 0) from index 1 to index
// 2.
template <class Array>
Array toBridge(const Array& values, int countU, int countV)
{
  Array out;
  out.resize(values.size());
  for (int v = 0; v < countV; ++v)
    for (int u = 0; u < countU; ++u)
      if (unsigned(u + v * countU) < values.size())
        out[unsigned(u * countV + v)] = values[unsigned(u + v * countU)];
  return out;
}

// The inverse of toBridge: values that arrive with v running fastest are put into the stored
// order. With countU 3 and countV 2, index 1 goes back to index 3.
template <class Array>
Array fromBridgeOrder(const Array& values, int countU, int countV)
{
  Array out;
  out.resize(values.size());
  for (int v = 0; v < countV; ++v)
    for (int u = 0; u < countU; ++u)
      if (unsigned(u * countV + v) < values.size())
        out[unsigned(u + v * countU)] = values[unsigned(u * countV + v)];
  return out;
}

OdGeDoubleArray knotArray(const OdGeKnotVector& knots)
{
  OdGeDoubleArray out;
  for (int i = 0; i < knots.length(); ++i)
    out.push_back(knots[i]);
  return out;
}

// The lengths are compared first, so the loop can index both vectors by the same counter.
bool knotsDiffer(const OdGeKnotVector& a, const OdGeKnotVector& b)
{
  if (a.length() != b.length())
    return true;
  for (int i = 0; i < a.length(); ++i)
    if (std::fabs(a[i] - b[i]) > kDefinitionTol)
      return true;
  return false;
}

// Turns a definition in stored order into an Open CASCADE surface. Degrees, counts or knots that
// do not fit together make the helper or the library throw; both kinds of exception end here as a
// null handle, so callers test the handle and need no try block of their own.
opencascade::handle<Geom_BSplineSurface> build(int degreeU, int degreeV, bool rationalU, bool rationalV, int countU,
                                               int countV, const OdGePoint3dArray& points,
                                               const OdGeDoubleArray& weights, const OdGeKnotVector& knotsU,
                                               const OdGeKnotVector& knotsV)
{
  try
  {
    return kvnOCTools::ocCreateSurface(degreeU, degreeV, rationalU, rationalV, countU, countV,
                                       toBridge(points, countU, countV), toBridge(weights, countU, countV),
                                       knotArray(knotsU), knotArray(knotsV));
  }
  catch (const OdError&)
  {
  }
  catch (const Standard_Failure&)
  {
  }
  return opencascade::handle<Geom_BSplineSurface>();
}

OdGeDoubleArray filled(unsigned n, double value)
{
  OdGeDoubleArray out;
  out.resize(n, value);
  return out;
}

} // namespace

kvnDbXNurbs::kvnDbXNurbs() {}

// Index of net point (u, v) in the stored arrays. The second test covers a points array shorter
// than the counts promise. Weights have a length of their own, so the weight methods test the
// result again before using it.
int kvnDbXNurbs::netIndex(int u, int v) const
{
  if (u < 0 || v < 0 || u >= m_def.countU || v >= m_def.countV)
    throw OdError_InvalidIndex();
  const int i = u + v * m_def.countU;
  if (i >= int(m_def.points.size()))
    throw OdError_InvalidIndex();
  return i;
}

kvnDbXNurbs::Definition kvnDbXNurbs::definition() const
{
  assertReadEnabled();
  return m_def;
}

OdGePoint3dArray kvnDbXNurbs::bridgeOrder(const OdGePoint3dArray& points, int countU, int countV)
{
  return toBridge(points, countU, countV);
}

OdGeDoubleArray kvnDbXNurbs::bridgeOrder(const OdGeDoubleArray& values, int countU, int countV)
{
  return toBridge(values, countU, countV);
}

// The path by which a new definition is stored. It returns eOk even when no surface can be built;
// the old definition and surface then stay, and a caller that must know compares m_surface before
// and after, as storeEdit does. With force the mesh counts as stale without any comparison.
OdResult kvnDbXNurbs::set(int degreeU, int degreeV, bool rationalU, bool rationalV, int numCtrlPtsU,
                          int numCtrlPtsV, const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& weights,
                          const OdGeKnotVector& knotsU, const OdGeKnotVector& knotsV, bool force)
{
  assertWriteEnabled();
  // The comparison must run before m_def is replaced below. A differing point count sets changed
  // at once, which keeps the following loop from indexing m_def.points out of range; the weight
  // sizes are compared ahead of their loop for the same reason.
  bool changed = force || degreeU != m_def.degreeU || degreeV != m_def.degreeV || rationalU != m_def.rationalU ||
                 rationalV != m_def.rationalV || numCtrlPtsU != m_def.countU || numCtrlPtsV != m_def.countV ||
                 controlPoints.size() != m_def.points.size();
  for (unsigned i = 0; !changed && i < controlPoints.size(); ++i)
  {
    const OdGeVector3d d = controlPoints[i] - m_def.points[i];
    changed = std::fabs(d.x) > kDefinitionTol || std::fabs(d.y) > kDefinitionTol || std::fabs(d.z) > kDefinitionTol;
  }
  if (!changed)
    changed = weights.size() != m_def.weights.size();
  for (unsigned i = 0; !changed && i < weights.size(); ++i)
    changed = std::fabs(weights[i] - m_def.weights[i]) > kDefinitionTol;
  if (!changed)
    changed = knotsDiffer(knotsU, m_def.knotsU) || knotsDiffer(knotsV, m_def.knotsV);

  // Weights that do not match the points one to one are dropped as a whole and replaced by ones,
  // which gives the net equal weights.
  OdGeDoubleArray chosen = weights;
  if (chosen.size() != controlPoints.size())
    chosen = filled(controlPoints.size(), 1.0);
  opencascade::handle<Geom_BSplineSurface> built =
      build(degreeU, degreeV, rationalU, rationalV, numCtrlPtsU, numCtrlPtsV, controlPoints, chosen, knotsU, knotsV);
  if (!built.IsNull())
  {
    // The definition is read back from the built surface instead of being copied from the
    // arguments, so m_def and m_surface describe the same thing even where the library has
    // adjusted the input. The helper delivers points and weights with v fastest, hence the
    // reordering.
    Definition d;
    OdGeDoubleArray ku, kv;
    OdGePoint3dArray points;
    OdGeDoubleArray w;
    kvnOCTools::ocGetSurfaceDefinition(built.get(), d.degreeU, d.degreeV, d.rationalU, d.rationalV, d.countU,
                                       d.countV, points, w, ku, kv);
    d.points = fromBridgeOrder(points, d.countU, d.countV);
    d.weights = fromBridgeOrder(w, d.countU, d.countV);
    d.knotsU = ku;
    d.knotsV = kv;
    m_def = d;
    m_surface = built;
    m_surfaceTried = true;
  }
  if (!m_displayMesh.isNull())
    passTraitsTo(m_displayMesh);
  // A valid mesh stays valid only if nothing changed. A mesh that was already stale remains so,
  // since this line can clear the flag but not set it; updateMesh and readFields are the places
  // that set it.
  m_meshValid = m_meshValid && !changed;
  return eOk;
}

OdResult kvnDbXNurbs::set(const Definition& d, bool force)
{
  return set(d.degreeU, d.degreeV, d.rationalU, d.rationalV, d.countU, d.countV, d.points, d.weights, d.knotsU,
             d.knotsV, force);
}

OdResult kvnDbXNurbs::get(int& degreeU, int& degreeV, bool& rationalU, bool& rationalV, int& numCtrlPtsU,
                          int& numCtrlPtsV, OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights,
                          OdGeKnotVector& knotsU, OdGeKnotVector& knotsV) const
{
  assertReadEnabled();
  degreeU = m_def.degreeU;
  degreeV = m_def.degreeV;
  rationalU = m_def.rationalU;
  rationalV = m_def.rationalV;
  numCtrlPtsU = m_def.countU;
  numCtrlPtsV = m_def.countV;
  controlPoints = m_def.points;
  weights = m_def.weights;
  knotsU = m_def.knotsU;
  knotsV = m_def.knotsV;
  return eOk;
}

// Gives a derived entity (mesh or isoline) this entity's look. Outside a drawing there are no
// database defaults and no material to hand on, so the colour alone is passed.
void kvnDbXNurbs::passTraitsTo(OdDbEntity* entity) const
{
  entity->setColor(color(), true);
  if (database())
  {
    entity->setDatabaseDefaults(database(), false);
    entity->setMaterial(materialId(), true);
  }
}

// Builds the surface on first need and caches it, although the method is const. m_surfaceTried
// remembers a failed attempt, so a definition that cannot be built is not tried again on each
// query. readFields clears the flag when it replaces the definition. A null handle is a normal
// result that callers must test.
const opencascade::handle<Geom_BSplineSurface>& kvnDbXNurbs::surface() const
{
  if (m_surface.IsNull() && !m_surfaceTried && m_def.countU > 0 && m_def.countV > 0)
  {
    m_surfaceTried = true;
    m_surface = build(m_def.degreeU, m_def.degreeV, m_def.rationalU, m_def.rationalV, m_def.countU, m_def.countV,
                      m_def.points, m_def.weights, m_def.knotsU, m_def.knotsV);
  }
  return m_surface;
}

// Control net ----------------------------------------------------------------------------

OdResult kvnDbXNurbs::setControlPoints(int numCtrlPtsU, int numCtrlPtsV, const OdGePoint3dArray& points)
{
  // The stored weights go along unchanged. If the new net has a different number of points, set
  // replaces them with ones.
  assertWriteEnabled();
  return set(m_def.degreeU, m_def.degreeV, m_def.rationalU, m_def.rationalV, numCtrlPtsU, numCtrlPtsV, points,
             m_def.weights, m_def.knotsU, m_def.knotsV, false);
}

OdResult kvnDbXNurbs::setControlPointAt(int u, int v, const OdGePoint3d& point)
{
  assertWriteEnabled();
  const int i = netIndex(u, v);
  // A move within tolerance returns before set is called, so it neither rebuilds the surface nor
  // makes the mesh stale.
  if (point.isEqualTo(m_def.points[i], OdGeContext::gTol))
    return eOk;
  Definition d = m_def;
  d.points[i] = point;
  return set(d, true);
}

OdResult kvnDbXNurbs::getControlPointAt(int u, int v, OdGePoint3d& point) const
{
  assertReadEnabled();
  point = m_def.points[netIndex(u, v)];
  return eOk;
}

// Reads the net from the built surface and not from m_def, so it reports eNotInitializedYet where
// getControlPointAt could still answer from the stored arrays. The result has u running fastest,
// like the stored net.
OdResult kvnDbXNurbs::getControlPoints(int& countU, int& countV, OdGePoint3dArray& points) const
{
  assertReadEnabled();
  const opencascade::handle<Geom_BSplineSurface>& s = surface();
  if (s.IsNull())
    return eNotInitializedYet;
  countU = s->NbUPoles();
  countV = s->NbVPoles();
  points.resize(unsigned(countU * countV));
  for (int v = 0; v < countV; ++v)
    for (int u = 0; u < countU; ++u)
    {
      // Open CASCADE numbers poles from 1, the net here from 0.
      const gp_Pnt p = s->Pole(u + 1, v + 1);
      points[unsigned(u + v * countU)] = OdGePoint3d(p.X(), p.Y(), p.Z());
    }
  return eOk;
}

// Throws for an index outside the net or without a weight. A change of at most 1e-10 is ignored; a
// larger one goes through set and rebuilds the surface.
OdResult kvnDbXNurbs::setWeight(int u, int v, double weight)
{
  assertWriteEnabled();
  const int i = netIndex(u, v);
  if (unsigned(i) >= m_def.weights.size())
    throw OdError_InvalidIndex();
  if (std::fabs(weight - m_def.weights[i]) <= kDefinitionTol)
    return eOk;
  Definition d = m_def;
  d.weights[i] = weight;
  return set(d, true);
}

OdResult kvnDbXNurbs::getWeight(int u, int v, double& weight) const
{
  assertReadEnabled();
  const int i = netIndex(u, v);
  if (unsigned(i) >= m_def.weights.size())
    throw OdError_InvalidIndex();
  weight = m_def.weights[i];
  return eOk;
}

// Queries --------------------------------------------------------------------------------

#define KVN_NURBS_QUERY(body)                                                                                          \
  assertReadEnabled();                                                                                                 \
  const opencascade::handle<Geom_BSplineSurface>& s = surface();                                                       \
  if (s.IsNull())                                                                                                      \
    return eNotInitializedYet;                                                                                         \
  body;                                                                                                                \
  return eOk;

// The macro supplies the whole body of these queries: it checks read access, fetches the surface
// and returns eNotInitializedYet when there is none, leaving the output argument untouched.
// Because it ends with its own return, nothing may follow it in a method.
OdResult kvnDbXNurbs::getDegreeInU(int& degree) const { KVN_NURBS_QUERY(degree = s->UDegree()) }
OdResult kvnDbXNurbs::getDegreeInV(int& degree) const { KVN_NURBS_QUERY(degree = s->VDegree()) }
OdResult kvnDbXNurbs::getNumberOfControlPointsInU(int& count) const { KVN_NURBS_QUERY(count = s->NbUPoles()) }
OdResult kvnDbXNurbs::getNumberOfControlPointsInV(int& count) const { KVN_NURBS_QUERY(count = s->NbVPoles()) }
// Counts distinct knot values, not the length of the knot vector. For a cubic direction with knots
// 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2 the count is 3, while getUKnots returns 11 values.
OdResult kvnDbXNurbs::getNumberOfKnotsInU(int& count) const { KVN_NURBS_QUERY(count = s->NbUKnots()) }
OdResult kvnDbXNurbs::getNumberOfKnotsInV(int& count) const { KVN_NURBS_QUERY(count = s->NbVKnots()) }
OdResult kvnDbXNurbs::getNumberOfSpansInU(int& count) const { KVN_NURBS_QUERY(count = s->NbUPoles() - 1) }
OdResult kvnDbXNurbs::getNumberOfSpansInV(int& count) const { KVN_NURBS_QUERY(count = s->NbVPoles() - 1) }
OdResult kvnDbXNurbs::isClosedInU(bool& closed) const { KVN_NURBS_QUERY(closed = s->IsUClosed()) }
OdResult kvnDbXNurbs::isClosedInV(bool& closed) const { KVN_NURBS_QUERY(closed = s->IsVClosed()) }
OdResult kvnDbXNurbs::isPeriodicInU(bool& periodic) const { KVN_NURBS_QUERY(periodic = s->IsUPeriodic()) }
OdResult kvnDbXNurbs::isPeriodicInV(bool& periodic) const { KVN_NURBS_QUERY(periodic = s->IsVPeriodic()) }
OdResult kvnDbXNurbs::isRational(bool& rational) const { KVN_NURBS_QUERY(rational = s->IsURational()) }

OdResult kvnDbXNurbs::getPeriodInU(double& period) const
{
  // The statement passed to the macro may return by itself. A direction that is not periodic has
  // no period, and asking Open CASCADE for one would throw, so the test comes first.
  KVN_NURBS_QUERY(if (!s->IsUPeriodic()) return eNotApplicable; period = s->UPeriod())
}

OdResult kvnDbXNurbs::getPeriodInV(double& period) const
{
  KVN_NURBS_QUERY(if (!s->IsVPeriodic()) return eNotApplicable; period = s->VPeriod())
}

namespace {

// Open CASCADE keeps each knot once with a multiplicity; the platform's knot vector repeats it.
// Values 0, 1, 2 with multiplicities 4, 3, 4 become four zeros, three ones and four twos, 11
// entries in all.
void repeatedKnots(const TColStd_Array1OfReal& values, const TColStd_Array1OfInteger& mults, OdGeKnotVector& out)
{
  OdGeDoubleArray knots;
  for (int i = values.Lower(); i <= values.Upper(); ++i)
    for (int k = 0; k < mults(i); ++k)
      knots.push_back(values(i));
  out = knots;
}

} // namespace

OdResult kvnDbXNurbs::getUKnots(OdGeKnotVector& knots) const
{
  KVN_NURBS_QUERY(repeatedKnots(s->UKnots(), s->UMultiplicities(), knots))
}

OdResult kvnDbXNurbs::getVKnots(OdGeKnotVector& knots) const
{
  KVN_NURBS_QUERY(repeatedKnots(s->VKnots(), s->VMultiplicities(), knots))
}

// The point is in the entity's own coordinates, as m_transform is not applied; the overloads with
// derivatives work the same way. If the library throws, the result is eExtendedError and the
// output keeps its former value.
OdResult kvnDbXNurbs::evaluate(double u, double v, OdGePoint3d& point) const
{
  assertReadEnabled();
  const opencascade::handle<Geom_BSplineSurface>& s = surface();
  if (s.IsNull())
    return eNotInitializedYet;
  try
  {
    const gp_Pnt p = s->Value(u, v);
    point.set(p.X(), p.Y(), p.Z());
  }
  catch (const Standard_Failure&)
  {
    return eExtendedError;
  }
  return eOk;
}

OdResult kvnDbXNurbs::evaluate(double u, double v, OdGePoint3d& point, OdGeVector3d& dU, OdGeVector3d& dV) const
{
  assertReadEnabled();
  const opencascade::handle<Geom_BSplineSurface>& s = surface();
  if (s.IsNull())
    return eNotInitializedYet;
  try
  {
    // Results are collected in locals and copied out after the call, so a throw leaves none of the
    // outputs half written.
    gp_Pnt p;
    gp_Vec du, dv;
    s->D1(u, v, p, du, dv);
    point.set(p.X(), p.Y(), p.Z());
    dU.set(du.X(), du.Y(), du.Z());
    dV.set(dv.X(), dv.Y(), dv.Z());
  }
  catch (const Standard_Failure&)
  {
    return eExtendedError;
  }
  return eOk;
}

OdResult kvnDbXNurbs::evaluate(double u, double v, OdGePoint3d& point, OdGeVector3d& dU, OdGeVector3d& dV,
                               OdGeVector3d& dUU, OdGeVector3d& dUV, OdGeVector3d& dVV) const
{
  assertReadEnabled();
  const opencascade::handle<Geom_BSplineSurface>& s = surface();
  if (s.IsNull())
    return eNotInitializedYet;
  try
  {
    gp_Pnt p;
    gp_Vec du, dv, duu, dvv, duv;
    // D2 delivers the two pure second derivatives first and the mixed one last, while this
    // method's own arguments have the mixed one in the middle. Swapping duv and dvv here would
    // compile without a warning.
    s->D2(u, v, p, du, dv, duu, dvv, duv);
    point.set(p.X(), p.Y(), p.Z());
    dU.set(du.X(), du.Y(), du.Z());
    dV.set(dv.X(), dv.Y(), dv.Z());
    dUU.set(duu.X(), duu.Y(), duu.Z());
    dUV.set(duv.X(), duv.Y(), duv.Z());
    dVV.set(dvv.X(), dvv.Y(), dvv.Z());
  }
  catch (const Standard_Failure&)
  {
    return eExtendedError;
  }
  return eOk;
}

OdResult kvnDbXNurbs::evaluate(double, double, int, OdGePoint3d&, OdGeVector3dArray&) const
{
  return eNotImplementedYet;
}

OdResult kvnDbXNurbs::getParameterOfPoint(const OdGePoint3d&, double&, double&) const
{
  return eNotImplementedYet;
}

// Answers for planar surfaces only, where one normal holds everywhere, so both parameters are
// ignored. A curved surface gives eNotApplicable.
OdResult kvnDbXNurbs::getNormal(double, double, OdGeVector3d& normal) const
{
  bool planar = false;
  OdGePoint3d point;
  OdGeVector3d axis;
  const OdResult res = isPlanar(planar, point, axis);
  if (res != eOk)
    return res;
  if (!planar)
    return eNotApplicable;
  normal = axis;
  return eOk;
}

// The point and the normal are written only when planar comes back true; they are the location and
// direction of the axis of the plane found. A curved surface is not an error: the result is eOk
// with planar false.
OdResult kvnDbXNurbs::isPlanar(bool& planar, OdGePoint3d& pointOnSurface, OdGeVector3d& normal) const
{
  assertReadEnabled();
  const opencascade::handle<Geom_BSplineSurface>& s = surface();
  if (s.IsNull())
    return eNotInitializedYet;
  planar = false;
  try
  {
    GeomLib_IsPlanarSurface test(s, kPlanarTol);
    if (test.IsPlanar())
    {
      planar = true;
      const gp_Ax1 axis = test.Plan().Axis();
      pointOnSurface.set(axis.Location().X(), axis.Location().Y(), axis.Location().Z());
      normal.set(axis.Direction().X(), axis.Direction().Y(), axis.Direction().Z());
    }
  }
  catch (const Standard_Failure&)
  {
    return eExtendedError;
  }
  return eOk;
}

// Measures the smallest distance between a shell made from the surface and a vertex at the point,
// which must be given in the entity's own coordinates. A missing surface is reported as
// eInvalidInput here, not as eNotInitializedYet.
OdResult kvnDbXNurbs::isPointOnSurface(const OdGePoint3d& point, bool& onSurface) const
{
  assertReadEnabled();
  onSurface = false;
  const opencascade::handle<Geom_BSplineSurface>& s = surface();
  if (s.IsNull())
    return eInvalidInput;
  try
  {
    BRepLib_MakeShell shell(s);
    if (!shell.IsDone() || shell.Shell().IsNull())
      return eInvalidInput;
    const TopoDS_Vertex vertex = BRepBuilderAPI_MakeVertex(gp_Pnt(point.x, point.y, point.z));
    BRepExtrema_DistShapeShape distance(shell.Shell(), vertex);
    // Up to twice the platform's point tolerance counts as on the surface. If the distance cannot
    // be computed, onSurface stays false and the result is still eOk.
    if (distance.IsDone())
      onSurface = distance.Value() <= 2 * OdGeContext::gTol.equalPoint();
  }
  catch (const Standard_Failure&)
  {
    onSurface = false;
    return eInvalidInput;
  }
  return eOk;
}

// Edits on a copy: the stored definition changes only when the surface builds.

namespace {

template <class Array>
void insertAt(Array& a, unsigned at, const typename Array::value_type& value)
{
  a.insertAt(at, value);
}

} // namespace

// Stores an edited copy and tells whether it was accepted. set does not report a failed build, so
// the surface pointer is compared instead: the old surface is still held while the new one is
// built, so the two addresses cannot coincide.
OdResult kvnDbXNurbs::storeEdit(Definition d)
{
  const opencascade::handle<Geom_BSplineSurface>& s = surface();
  if (!s.IsNull())
  {
    // The flags are taken from the surface as it stands, because the copy may come from a
    // conversion that judged them differently. Without a surface the copy keeps its own.
    d.rationalU = s->IsURational();
    d.rationalV = s->IsVRational();
  }
  // A surface built from the copy is a new one; otherwise nothing was stored.
  const Geom_BSplineSurface* before = m_surface.get();
  set(d, true);
  return m_surface.get() != before ? eOk : eInvalidInput;
}

// A knot inside the range, inserted as the surface's own refinement: one
// more row of control points, the same degree and the same shape.
OdResult kvnDbXNurbs::insertKnot(bool inU, double value)
{
  const opencascade::handle<Geom_BSplineSurface>& s = surface();
  if (s.IsNull())
    return eInvalidInput;
  // Refinement changes the surface in place, so it is done on a copy. The cached surface would
  // otherwise no longer match m_def if a later step refused the edit.
  opencascade::handle<Geom_BSplineSurface> refined = opencascade::handle<Geom_BSplineSurface>::DownCast(s->Copy());
  try
  {
    const double first = inU ? refined->UKnot(1) : refined->VKnot(1);
    const double last = inU ? refined->UKnot(refined->NbUKnots()) : refined->VKnot(refined->NbVKnots());
    // Both ends of the range are refused. Written as a negation, the test also refuses a NaN
    // value, for which each comparison is false.
    if (!(value > first && value < last))
      return eInvalidInput;
    if (inU)
      refined->InsertUKnot(value, 1, Precision::PConfusion(), true);
    else
      refined->InsertVKnot(value, 1, Precision::PConfusion(), true);
  }
  catch (const Standard_Failure&)
  {
    return eInvalidInput;
  }
  kvnDbXNurbsPtr converted = fromOCBSplineSurface(refined);
  const Definition d = converted->m_def;
  // A failed conversion yields an entity with an empty net, caught by the count. A change of
  // degree would mean that the conversion did more than insert a knot, so that is refused as well.
  if (d.countU == 0 || d.degreeU != m_def.degreeU || d.degreeV != m_def.degreeV)
    return eInvalidInput;
  return storeEdit(d);
}

OdResult kvnDbXNurbs::InsertKnotAtU(double value)
{
  assertWriteEnabled();
  return insertKnot(true, value);
}

OdResult kvnDbXNurbs::InsertKnotAtV(double value)
{
  assertWriteEnabled();
  return insertKnot(false, value);
}

// Entry k of row or column `index` in the net as it stands before an edit: a
// column steps by a row's length; a row's entries all go in or out at its start.
unsigned kvnDbXNurbs::netLineEntry(bool inU, int index, int k) const
{
  // With countU 3, column 1 has its entry k = 2 at 1 + 2 * 3 = 7, while row 1 gives 3 for each k.
  // The formula uses the stored m_def, not the copy being edited, so callers must work from the
  // highest k down for these offsets to stay right.
  return inU ? unsigned(index + k * m_def.countU) : unsigned(index * m_def.countU);
}

// Inserts one column (inU) or one row into a copy of the net. along is the number of points in the
// new line, across the number of lines present. An index equal to across appends; points or
// weights beyond along are ignored, and fewer throw.
OdResult kvnDbXNurbs::insertNetLine(bool inU, int index, const OdGePoint3dArray& points,
                                    const OdGeDoubleArray& weights)
{
  assertWriteEnabled();
  const int along = inU ? m_def.countV : m_def.countU;
  const int across = inU ? m_def.countU : m_def.countV;
  if (index < 0 || index > across || int(points.size()) < along || int(weights.size()) < along)
    throw OdError_InvalidIndex();
  Definition d = m_def;
  // Running backwards keeps the lower offsets valid. In a 2 by 2 net p0 p1 p2 p3, a column at 1
  // puts n1 at 3, then n0 at 1, giving p0 n0 p1 p2 n1 p3. A row goes in at one fixed place, where
  // last first leaves its points in forward order.
  for (int k = along - 1; k >= 0; --k)
  {
    const unsigned at = netLineEntry(inU, index, k);
    insertAt(d.points, at, points[unsigned(k)]);
    insertAt(d.weights, at, weights[unsigned(k)]);
  }
  (inU ? d.countU : d.countV) += 1;
  return storeEdit(d);
}

// Takes out one column or row. Unlike insertion, an index equal to the number of lines is refused,
// as no such line exists.
OdResult kvnDbXNurbs::removeNetLine(bool inU, int index)
{
  assertWriteEnabled();
  const int along = inU ? m_def.countV : m_def.countU;
  const int across = inU ? m_def.countU : m_def.countV;
  if (index < 0 || index >= across)
    throw OdError_InvalidIndex();
  Definition d = m_def;
  // For a column, the highest entry goes first so the offsets of the others still hold. For a row,
  // the offset stays the same and the next entry moves into it after each removal.
  for (int k = along - 1; k >= 0; --k)
  {
    const unsigned at = netLineEntry(inU, index, k);
    d.points.removeAt(at);
    d.weights.removeAt(at);
  }
  (inU ? d.countU : d.countV) -= 1;
  return storeEdit(d);
}

OdResult kvnDbXNurbs::InsertControlPointsAtU(double position, const OdGePoint3dArray& points,
                                             const OdGeDoubleArray& weights)
{
  return insertNetLine(true, int(position), points, weights);
}

OdResult kvnDbXNurbs::InsertControlPointsAtV(double position, const OdGePoint3dArray& points,
                                             const OdGeDoubleArray& weights)
{
  return insertNetLine(false, int(position), points, weights);
}

OdResult kvnDbXNurbs::RemoveControlPointsAtU(int column)
{
  return removeNetLine(true, column);
}

OdResult kvnDbXNurbs::RemoveControlPointsAtV(int row)
{
  return removeNetLine(false, row);
}

// Builders -------------------------------------------------------------------------------

kvnDbXNurbsPtr kvnDbXNurbs::fromRectAndSize(const OdGePoint3d& first, const OdGePoint3d& opposite, int rows,
                                            int columns)
{
  kvnDbXNurbsPtr entity = kvnDbXNurbs::createObject();
  // A single row or column (or fewer) cannot carry a cubic net.
  if (rows < 2 || columns < 2)
    return entity;
  // Each pair of neighbouring lines spans one cubic piece, and adjoining pieces share a point: 2
  // columns give 4 points, 3 columns give 7. The points are spread evenly over the rectangle, at
  // the height of the first corner.
  const int nU = 3 * columns - 2, nV = 3 * rows - 2;
  OdGePoint3dArray points;
  points.resize(unsigned(nU * nV));
  for (int v = 0; v < nV; ++v)
    for (int u = 0; u < nU; ++u)
      points[unsigned(u + v * nU)] = OdGePoint3d(first.x + (opposite.x - first.x) * u / (nU - 1),
                                                 first.y + (opposite.y - first.y) * v / (nV - 1), first.z);
  // Clamped cubic knots with each inner value three times, matching the 3 * count - 2 points. For
  // count 3 that is four zeros, three ones and four twos: 11 knots, which equals 7 points + degree
  // 3 + 1. For count 2 the middle loop does not run and 8 knots remain.
  auto knots = [](int count) {
    OdGeDoubleArray k = filled(4, 0.0);
    for (int i = 1; i <= count - 2; ++i)
      for (int r = 0; r < 3; ++r)
        k.push_back(i);
    for (int r = 0; r < 4; ++r)
      k.push_back(count - 1);
    return OdGeKnotVector(k);
  };
  try
  {
    entity->set(3, 3, false, false, nU, nV, points, filled(points.size(), 1.0), knots(columns), knots(rows),
                true);
  }
  catch (const Standard_Failure&)
  {
  }
  return entity;
}

// Builds a net of P by Q points from two curves, the first giving degree and knots in u, the
// second in v. Net point (j, i) adds both curves' offsets from their own starts, plus j steps of S
// and i steps of T, to the midpoint M between the two starts. A curve without points throws before
// P and Q are used as divisors.
kvnDbXNurbsPtr kvnDbXNurbs::fromBroderSplines(const OdGeNurbCurve3d& first, const OdGeNurbCurve3d& second)
{
  const kvnOCCurveNurbs curveA(first), curveB(second);
  const OdGePoint3dArray& a = curveA.points;
  const OdGePoint3dArray& b = curveB.points;
  const OdGeDoubleArray& wa = curveA.weights;
  const OdGeDoubleArray& wb = curveB.weights;
  if (a.isEmpty() || b.isEmpty())
    throw OdError_InvalidIndex();
  const int P = int(a.size()), Q = int(b.size());
  const OdGeVector3d S = (a[unsigned(P - 1)] - a[0]) / P;
  const OdGeVector3d T = (b[unsigned(Q - 1)] - b[0]) / Q;
  const OdGePoint3d M = a[0] + (b[0] - a[0]) * 0.5;
  OdGePoint3dArray points;
  points.resize(unsigned(P * Q));
  OdGeDoubleArray weights;
  weights.resize(unsigned(P * Q), 1.0);
  OdGePoint3d* out = points.asArrayPtr();
  double* w = weights.asArrayPtr();
  const OdGePoint3d* pa = a.getPtr();
  const OdGePoint3d* pb = b.getPtr();
  const double* pwa = wa.getPtr();
  const double* pwb = wb.getPtr();
  // Products are formed only if both curves have one weight per point; otherwise the net keeps the
  // ones it was filled with.
  const bool weighted = wa.size() == a.size() && wb.size() == b.size();
  // Pass i writes the entries from i * P to i * P + P - 1 and no others, so parallel passes never
  // touch the same element. The arrays have their full size beforehand, and the loop works through
  // raw pointers so that it does not resize or copy them.
  odParallelFor(0, Q, [&](int i) {
    for (int j = 0; j < P; ++j)
    {
      out[j + i * P] = M + (pa[j] - pa[0]) + (pb[i] - pb[0]) + S * j + T * i;
      // The weight of net point (j, i) is the product of the two curves' weights.
      if (weighted)
        w[j + i * P] = pwa[j] * pwb[i];
    }
  }, 0);
  kvnDbXNurbsPtr entity = kvnDbXNurbs::createObject();
  entity->set(curveA.degree, curveB.degree, curveA.rational, curveB.rational, P, Q, points, weights, curveA.knots,
              curveB.knots, true);
  return entity;
}

kvnDbXNurbsPtr kvnDbXNurbs::fromOdGeNurbSurface(const OdGeNurbSurface& surface)
{
  int degreeU = 0, degreeV = 0, propsU = 0, propsV = 0, countU = 0, countV = 0;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  OdGeKnotVector knotsU, knotsV;
  surface.getDefinition(degreeU, degreeV, propsU, propsV, countU, countV, points, weights, knotsU, knotsV);
  kvnDbXNurbsPtr entity = kvnDbXNurbs::createObject();
  // The platform's net runs V fastest.
  entity->set(degreeU, degreeV, (propsU & OdGeNurbSurface::kRational) != 0,
              (propsV & OdGeNurbSurface::kRational) != 0, countU, countV, fromBridgeOrder(points, countU, countV),
              fromBridgeOrder(weights, countU, countV), knotsU, knotsV, true);
  return entity;
}

// When the conversion fails, the caller gets a newly created entity that set was never called on,
// not a null pointer. insertKnot recognises this by countU being 0.
kvnDbXNurbsPtr kvnDbXNurbs::fromOCBSplineSurface(const opencascade::handle<Geom_BSplineSurface>& surface)
{
  std::shared_ptr<OdGeNurbSurface> converted = kvnOCTools::ocConvertSurface(surface.get());
  if (!converted)
    return kvnDbXNurbs::createObject();
  return fromOdGeNurbSurface(*converted);
}

// Display ------------------------------------------------------------------------------

const OdGeMatrix3d& kvnDbXNurbs::transform() const
{
  assertReadEnabled();
  return m_transform;
}

bool kvnDbXNurbs::meshValid() const
{
  assertReadEnabled();
  return m_meshValid;
}

OdSmartPtr<OdDbSubDMesh> kvnDbXNurbs::displayMesh() const
{
  assertReadEnabled();
  return m_displayMesh;
}

int kvnDbXNurbs::numIsolinesU() const { return int(m_isolinesU.size()); }
int kvnDbXNurbs::numIsolinesV() const { return int(m_isolinesV.size()); }

namespace {

// Adds a drawing curve for one isoline. Anything that is not a B-spline, or that cannot be
// converted, is left out without an error, so there may be fewer curves than parameters asked for.
void appendIso(const opencascade::handle<Geom_Curve>& iso, OdArray<OdSmartPtr<OdDbCurve>>& curves)
{
  opencascade::handle<Geom_BSplineCurve> spline = opencascade::handle<Geom_BSplineCurve>::DownCast(iso);
  if (spline.IsNull())
    return;
  std::shared_ptr<OdGeNurbCurve3d> curve = kvnOCTools::ocConvertCurve(spline.get());
  OdDbCurvePtr entity;
  if (curve && OdDbCurve::createFromOdGeCurve(*curve, entity, nullptr, OdGeContext::gTol) == eOk && !entity.isNull())
    curves.push_back(entity);
}

} // namespace

// Appends to the caller's array the curve at a fixed u (inU) or a fixed v. The result is eOk even
// when there is no surface or the library throws; the caller sees that from the unchanged array
// size.
OdResult kvnDbXNurbs::isoline(bool inU, double value, OdArray<OdSmartPtr<OdDbCurve>>& curves) const
{
  const opencascade::handle<Geom_BSplineSurface>& s = surface();
  if (s.IsNull())
    return eOk;
  const unsigned before = curves.size();
  try
  {
    appendIso(inU ? s->UIso(value) : s->VIso(value), curves);
  }
  catch (const Standard_Failure&)
  {
  }
  // Only the curves added by this call receive the entity's traits, since the array may already
  // hold others from the caller.
  for (unsigned i = before; i < curves.size(); ++i)
    passTraitsTo(curves[i]);
  return eOk;
}

OdResult kvnDbXNurbs::getIsolineAtU(double u, OdArray<OdSmartPtr<OdDbCurve>>& curves) const
{
  return isoline(true, u, curves);
}

OdResult kvnDbXNurbs::getIsolineAtV(double v, OdArray<OdSmartPtr<OdDbCurve>>& curves) const
{
  return isoline(false, v, curves);
}

// Rebuilds mesh and isolines from the current surface, in the entity's own coordinates. With an
// empty net or no surface it returns early and leaves the former mesh and isolines in place.
void kvnDbXNurbs::updateMesh()
{
  assertWriteEnabled();
  if (m_def.countU == 0 || m_def.countV == 0)
    return;
  const opencascade::handle<Geom_BSplineSurface>& s = surface();
  if (s.IsNull())
    return;
  try
  {
    OdSmartPtr<OdDbSubDMesh> mesh = OdDbSubDMesh::createObject();
    BRepBuilderAPI_MakeShell shell(s, Standard_False);
    // The allowed deviation is a thousandth of the distance between the first and the last control
    // point, but at least 0.01: a distance of 50 gives 0.05, while 5 gives 0.01. The floor also
    // covers a closed net whose two corners coincide, where the distance is 0.
    const double span = m_def.points.first().distanceTo(m_def.points.last());
    const double deflection = std::max(0.01, span / 1000);
    kvnOCTools::ocShapeAppend2OdMeshLinDef(shell.Shell(), mesh, kMeshAngle, deflection, 0, nullptr);
    passTraitsTo(mesh);
    // The new mesh replaces the old one only after it is complete. If meshing throws, the old mesh
    // stays for display and the flag stays as it was, so a stale mesh is tried again at the next
    // modified close.
    m_displayMesh = mesh;
    m_meshValid = true;
  }
  catch (const Standard_Failure&)
  {
  }
  // The isolines are renewed even if meshing failed. One curve is made at each distinct knot, ends
  // included: knots of 0, 1 and 2, however often repeated, give three curves.
  m_isolinesU.clear();
  m_isolinesV.clear();
  OdGeDoubleArray distinct;
  if (m_showUIsolines)
  {
    m_def.knotsU.getDistinctKnots(distinct);
    for (double u : distinct)
      getIsolineAtU(u, m_isolinesU);
  }
  if (m_showVIsolines)
  {
    m_def.knotsV.getDistinctKnots(distinct);
    for (double v : distinct)
      getIsolineAtV(v, m_isolinesV);
  }
}

// The traits are passed on even when the mesh is still valid, so a change of colour or material
// alone reaches the mesh without a new triangulation.
void kvnDbXNurbs::updateModifiedEntity()
{
  assertWriteEnabled();
  if (!m_meshValid)
    updateMesh();
  if (!m_displayMesh.isNull())
    passTraitsTo(m_displayMesh);
}

OdResult kvnDbXNurbs::subClose()
{
  const OdResult res = OdDbNurbSurface::subClose();
  // Rebuilding waits for the close, so several edits within one opening cost one mesh. It is
  // skipped while undo is running, when the mesh comes back through the filer, and while object
  // ids are still being translated.
  if (isModified() && isWriteEnabled() && !isUndoing() && !isOdDbObjectIdsInFlux())
    updateModifiedEntity();
  return res;
}

bool kvnDbXNurbs::subWorldDraw(OdGiWorldDraw* draw) const
{
  assertReadEnabled();
  // Mesh and isolines are kept in the entity's own coordinates, so the transform is pushed around
  // the drawing. Each push needs its pop, which is why there is no return between the two.
  draw->geometry().pushModelTransform(m_transform);
  if (!m_displayMesh.isNull())
    draw->geometry().draw(m_displayMesh.get());
  // Tests the cached member instead of calling surface(), so drawing never starts a surface build.
  if (!m_surface.IsNull())
  {
    if (m_showUIsolines)
      for (const OdSmartPtr<OdDbCurve>& c : m_isolinesU)
        draw->geometry().draw(c.get());
    if (m_showVIsolines)
      for (const OdSmartPtr<OdDbCurve>& c : m_isolinesV)
        draw->geometry().draw(c.get());
  }
  draw->geometry().popModelTransform();
  return true;
}

OdResult kvnDbXNurbs::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // Moves are collected in the matrix, the newest applied last, while control points, surface and
  // mesh stay as they are. A transform therefore costs no rebuild and leaves m_meshValid alone.
  m_transform = xform * m_transform;
  return eOk;
}

// Hands out a copy of the mesh, so the caller's object is independent of the one used for display.
// A stale or missing mesh gives eOk with nothing added.
OdResult kvnDbXNurbs::subExplode(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  if (m_meshValid && !m_displayMesh.isNull())
    entitySet.push_back(m_displayMesh->clone());
  return eOk;
}

OdResult kvnDbXNurbs::subGetOsnapPoints(OdDb::OsnapMode, OdGsMarker, const OdGePoint3d&, const OdGePoint3d&,
                                        const OdGeMatrix3d&, OdGePoint3dArray&) const
{
  return eNotHandled;
}

// Grips: one per control point, its application datum the index plus one
// (so that a reset grip holds null).

namespace {

void resetSurfaceGrip(OdDbGripData* grip, OdDbStub*, OdDbGripOperations::GripStatus status)
{
  if (status == OdDbGripOperations::kGripEnd || status == OdDbGripOperations::kGripAbort)
    grip->setAppData(nullptr);
}

// A filled octagon of the grip size in pixels around the grip, in eye
// coordinates, coloured by the grip's state.
void drawSurfaceGrip(OdDbGripData* grip, OdGiViewportDraw* vd, OdDbStub*, OdDbGripOperations::DrawType type,
                     OdGePoint3d* imageGripPoint, int gripSize)
{
  if (!grip || !vd)
    return;
  const OdGiViewport& viewport = vd->viewport();
  const OdGeMatrix3d toEye = viewport.getWorldToEyeTransform();
  // During a drag the image point is passed in and takes precedence over the grip's own position.
  const OdGePoint3d center = toEye * (imageGripPoint ? *imageGripPoint : grip->gripPoint());
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  switch (type)
  {
  case OdDbGripOperations::kWarmGrip: traits.setColor(5); break;
  case OdDbGripOperations::kHoverGrip: traits.setColor(1); break;
  case OdDbGripOperations::kHotGrip: traits.setColor(6); break;
  case OdDbGripOperations::kDragImageGrip: traits.setColor(5); break;
  default: break;
  }
  traits.setFillType(kOdGiFillAlways);
  OdGePoint2d pixels;
  // The pixel density is asked for at a world point, so the centre is taken back from eye
  // coordinates. A density that is zero, negative or NaN ends the drawing here, before it is used
  // as a divisor.
  viewport.getNumPixelsInUnitSquare(viewport.getEyeToWorldTransform() * center, pixels, true);
  if (!(pixels.x > 0.0))
    return;
  // gripSize / pixels.x converts pixels to drawing units: a size of 5 at 10 pixels per unit gives
  // 0.5. The length is measured after the eye transform because the corners are laid out in eye
  // coordinates.
  const double radius = (toEye * OdGeVector3d(gripSize / pixels.x, 0, 0)).length();
  OdGePoint3d corners[8];
  for (int i = 0; i < 8; ++i)
  {
    const double a = 2.0 * M_PI * i / 8.0;
    corners[i] = center + OdGeVector3d(std::cos(a), std::sin(a), 0.0) * radius;
  }
  vd->geometry().polygonEye(8, corners);
}

// Height change of a drawing point by the screen movement of offset; false
// when there is no view to project through.
bool screenHeightChange(OdDbDatabase* db, const OdGePoint3d& world, const OdGeVector3d& offset, double& dz,
                        bool checkBack)
{
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views ? views->viewOf(db) : nullptr;
  OdGePoint2d s1, s2;
  if (!view || !view->worldToScreen(world, s1) || !view->worldToScreen(world + offset, s2))
    return false;
  // The point read back is not used; the call only has to succeed, so that a target the view
  // cannot map to the drawing is refused.
  if (checkBack)
  {
    OdGePoint3d back;
    if (!view->screenToWorld(std::floor(s2.x), std::floor(s2.y), 0, back, 0))
      return false;
  }
  const double dx = s2.x - s1.x, dy = s2.y - s1.y;
  // The larger screen movement decides, and on a tie the vertical one. From (100, 100) to (130,
  // 110) the horizontal 30 wins and dz is -30; from (100, 100) to (105, 140) dz is 40. The number
  // of pixels is used directly as the height in drawing units.
  dz = std::fabs(dx) > std::fabs(dy) ? -dx : dy;
  return true;
}

} // namespace

OdResult kvnDbXNurbs::subGetGripPoints(OdDbGripDataPtrArray& grips, const double, const int, const OdGeVector3d&,
                                       const int) const
{
  assertReadEnabled();
  for (unsigned i = 0; i < m_def.points.size(); ++i)
  {
    OdDbGripDataPtr grip(new OdDbGripData());
    // Grips lie in drawing coordinates, so the transform is applied here and undone again when a
    // grip is moved.
    grip->setGripPoint(m_transform * m_def.points[i]);
    grip->setAppData(reinterpret_cast<void*>(static_cast<OdIntPtr>(i + 1)));
    grip->setViewportDraw(&drawSurfaceGrip);
    grip->setGripOpStatFunc(&resetSurfaceGrip);
    grip->setBitFlags(5);
    grips.push_back(grip);
  }
  return eOk;
}

// Moves control points in height only, by the screen movement of the drag. All grips work on one
// copy that is stored once at the end, so the surface is built a single time however many grips
// are selected.
OdResult kvnDbXNurbs::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int)
{
  assertWriteEnabled();
  Definition d = m_def;
  bool moved = false;
  const OdGeMatrix3d inverse = m_transform.inverse();
  for (void* data : grips)
  {
    // Takes off the one that subGetGripPoints added. A null datum becomes -1 and is skipped, as is
    // an index past the end of the net.
    const OdIntPtr index = reinterpret_cast<OdIntPtr>(data) - 1;
    if (index < 0 || index >= OdIntPtr(d.points.size()))
      continue;
    OdGePoint3d w = m_transform * d.points[unsigned(index)];
    double dz = 0;
    if (!screenHeightChange(database(), w, offset, dz, false))
      continue;
    w.z += dz;
    // The height is added in drawing coordinates, then the point is taken back to the entity's
    // own. Only z is stored, so x and y of the control point keep their values exactly.
    d.points[unsigned(index)].z = (inverse * w).z;
    moved = true;
  }
  if (moved)
    set(d, true);
  return eOk;
}

OdResult kvnDbXNurbs::subGetStretchPoints(OdGePoint3dArray& stretchPoints) const
{
  assertReadEnabled();
  for (const OdGePoint3d& p : m_def.points)
    stretchPoints.push_back(p);
  return eOk;
}

// Measures one height change at the first control point and adds it to the whole net, so the shape
// is kept. The indices play no part. Without a view, or with no movement, nothing is stored and
// the result is eOk.
OdResult kvnDbXNurbs::subMoveStretchPointsAt(const OdIntArray&, const OdGeVector3d& offset)
{
  assertWriteEnabled();
  if (m_def.points.isEmpty())
    return eOk;
  double dz = 0;
  if (!screenHeightChange(database(), m_def.points.first(), offset, dz, true) || dz == 0)
    return eOk;
  Definition d = m_def;
  for (OdGePoint3d& p : d.points)
    p.z += dz;
  set(d, true);
  return eOk;
}

// Filing ---------------------------------------------------------------------------------

void kvnDbXNurbs::dwgOutFields(OdDbDwgFiler* filer) const
{
  // Base fields come first, then the version, then the fields in exactly the order readFields
  // takes them. The transform is filed as an origin and three axes. Each array is preceded by its
  // length, which the reader checks before it allocates.
  assertReadEnabled();
  OdDbNurbSurface::dwgOutFields(filer);
  filer->wrInt32(kNurbsVersion);
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  m_transform.getCoordSystem(origin, x, y, z);
  filer->wrPoint3d(origin);
  filer->wrVector3d(x);
  filer->wrVector3d(y);
  filer->wrVector3d(z);
  filer->wrInt32(m_def.degreeU);
  filer->wrInt32(m_def.degreeV);
  filer->wrBool(m_def.rationalU);
  filer->wrBool(m_def.rationalV);
  filer->wrInt32(m_def.countU);
  filer->wrInt32(m_def.countV);
  filer->wrInt32(OdInt32(m_def.points.size()));
  for (const OdGePoint3d& p : m_def.points)
    filer->wrPoint3d(p);
  filer->wrInt32(OdInt32(m_def.weights.size()));
  for (double w : m_def.weights)
    filer->wrDouble(w);
  filer->wrInt32(m_def.knotsU.length());
  for (int i = 0; i < m_def.knotsU.length(); ++i)
    filer->wrDouble(m_def.knotsU[i]);
  filer->wrInt32(m_def.knotsV.length());
  for (int i = 0; i < m_def.knotsV.length(); ++i)
    filer->wrDouble(m_def.knotsV[i]);
  // The flag tells the reader whether mesh data follows, so it must use the same condition as the
  // write below it. With the mesh filed, a drawing can be shown after opening without building the
  // surface.
  filer->wrBool(m_meshValid && !m_displayMesh.isNull());
  if (m_meshValid && !m_displayMesh.isNull())
    m_displayMesh->dwgOutFields(filer);
}

// Fields 2 to 21 into a copy: counts that disagree with each other or exceed
// the filer are refused with nothing changed.
OdResult kvnDbXNurbs::readFields(OdDbDwgFiler* filer)
{
  const OdGePoint3d origin = filer->rdPoint3d();
  const OdGeVector3d x = filer->rdVector3d();
  const OdGeVector3d y = filer->rdVector3d();
  const OdGeVector3d z = filer->rdVector3d();
  Definition d;
  d.degreeU = filer->rdInt32();
  d.degreeV = filer->rdInt32();
  d.rationalU = filer->rdBool();
  d.rationalV = filer->rdBool();
  d.countU = filer->rdInt32();
  d.countV = filer->rdInt32();
  const OdInt32 n = filer->rdInt32();
  // 24 is the size in bytes of a point of three doubles. The product is taken in 64 bits because
  // two large counts would overflow 32: 70000 by 70000 is 4.9 billion. Counts are checked before
  // the array is resized, so a damaged length does not cause a huge allocation.
  if (!kvnFiledCountFits(filer, n, 24) || d.countU < 0 || d.countV < 0 || OdInt64(d.countU) * d.countV != n)
    return eInvalidInput;
  d.points.resize(unsigned(n));
  for (OdGePoint3d& p : d.points)
    p = filer->rdPoint3d();
  const OdInt32 m = filer->rdInt32();
  if (!kvnFiledCountFits(filer, m, 8) || m != n)
    return eInvalidInput;
  d.weights.resize(unsigned(m));
  for (double& w : d.weights)
    w = filer->rdDouble();
  for (int direction = 0; direction < 2; ++direction)
  {
    const OdInt32 k = filer->rdInt32();
    const int count = direction == 0 ? d.countU : d.countV;
    const int degree = direction == 0 ? d.degreeU : d.degreeV;
    // A knot vector must have count + degree + 1 entries: 7 points of degree 3 need 11. An empty
    // vector is accepted only with an empty net, as in an entity that was filed before it got a
    // definition.
    if (!kvnFiledCountFits(filer, k, 8) || !(k == 0 ? n == 0 : k == count + degree + 1))
      return eInvalidInput;
    OdGeDoubleArray knots;
    for (OdInt32 i = 0; i < k; ++i)
      knots.push_back(filer->rdDouble());
    (direction == 0 ? d.knotsU : d.knotsV) = knots;
  }
  const bool meshValid = filer->rdBool();
  // The mesh is read into a new object, so an error on the way leaves the displayed one intact.
  // When no mesh was filed, the present one is kept but marked stale.
  OdSmartPtr<OdDbSubDMesh> mesh = m_displayMesh;
  if (meshValid)
  {
    mesh = OdDbSubDMesh::createObject();
    const OdResult res = mesh->dwgInFields(filer);
    if (res != eOk)
      return res;
  }
  // Members are assigned from here on, after the last read that can fail. An early return above
  // therefore leaves the entity as it was.
  m_transform.setCoordSystem(origin, x, y, z);
  m_def = d;
  m_meshValid = meshValid;
  m_displayMesh = mesh;
  // A surface built before the read belongs to another definition.
  m_surface.Nullify();
  // Lets surface() build again from the new definition, even if the previous one had failed. The
  // isolines belong to the old surface too and are dropped with it.
  m_surfaceTried = false;
  m_isolinesU.clear();
  m_isolinesV.clear();
  return eOk;
}

// The helper chooses between the two layouts. For a stamped drawing and for filers other than
// files, it reads the base class fields and then runs this lambda, which takes the version and the
// entity's own fields.
OdResult kvnDbXNurbs::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  return kvnReadStampedFields<OdDbNurbSurface>(*this, filer, &kvnDbXNurbs::dwgInFields_20211018_1111, [&] {
    if (filer->rdInt32() > kNurbsVersion)
      return eInvalidInput;
    return readFields(filer);
  });
}

// Reads the layout of drawings without the stamp, where the version stands before the base class
// fields and not after them. That order must stay as it is, or such drawings would be read out of
// step. The version is judged only after the base fields have been read.
OdResult kvnDbXNurbs::dwgInFields_20211018_1111(OdDbDwgFiler* filer)
{
  const OdInt32 version = filer->rdInt32();
  const OdResult base = OdDbNurbSurface::dwgInFields(filer);
  if (base != eOk)
    return base;
  if (version > kNurbsVersion)
    return eInvalidInput;
  return readFields(filer);
}
