/*
 * Builds a terrain zone from a closed spline outline and a list of rings, each shifted by the
 * offsets and levels summed up to it, plus one mesh spanning outline and rings. An edit that
 * rebuilds goes through invalidateGrid, which marks the curves and, on request, the mesh as
 * outdated and then calls refreshInternalGrid; one pass of computeRings feeds both. When the
 * refresh cannot run the marks stay set, so filing leaves the outdated parts out and explode
 * computes the rings itself. Reading collects the ring data in a separate record first, and
 * takeRecord moves it into the zone only after the whole read succeeded.
 */
#include "kvnDbOffsetTerrainZone.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnCloneIntoOtherDrawing.h"

#include "CMeshBuilderCollector.h"
#include "TMeshBuilder.h"
#include "kvnClipperTools.h"
#include "kvnDbVersion.h"
#include "kvnNurbsData.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTools.h"
#include "kvnOCXSplineOps.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnTextureSpace.h"
#include "kvnZoneOutline.h"
#include "OdDbSplineGripPointsPE.h"

#include "kvnServices.h"
#include "OdDbCurve.h"
#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbSpline.h"
#include "OdError.h"
#include "OdGeKnotVector.h"
#include "OdGeMatrix3d.h"
#include "OdGePlane.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <QObject>

#include <cmath>
#include <exception>

ODRX_DEFINE_MEMBERS_EX(kvnDbOffsetTerrainZone, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbOffsetTerrainZone"), OD_T("kvnDbOffsetTerrainZone"))

namespace {

const double kWireTolerance = 0.08726646259971647;  // 5 degrees; also the sampling deflection in metres
const double kCurvatureDeflection = 0.01;           // metres
// A quarter of pi, which is 45 degrees in radians; handed to the spline fit in wireToCuve.
const double kTurnAngleLimit = 0.7853981633974483;
const double kTangentFactor = 0.25;
// The smallest height difference setParams counts as an edit of the outline, in drawing units.
const double kLevelTolerance = 1e-10;

// The drawing units in one metre.
double unitsPerMetre(const OdDbDatabase* pDb)
{
  // Constants given in metres are multiplied by this before they meet coordinates: with 1000 units
  // to the metre, a deflection of 0.01 becomes 10. The cast is needed because the helper takes a
  // non-const database.
  return kvnFieldEntityUnitTransform::getDefaultDistance(const_cast<OdDbDatabase*>(pDb), 1.0);
}

// The points of a closed wire in connection order, each edge sampled, repeats dropped.
OdGePoint3dArray sampleWire(const TopoDS_Wire& wire, double deflection)
{
  OdGePoint3dArray points;
  // The wire explorer follows the edges as they connect, whereas a plain topology explorer gives
  // no such order and the points would not form a ring.
  for (BRepTools_WireExplorer it(wire); it.More(); it.Next())
  {
    BRepAdaptor_Curve curve(it.Current());
    GCPnts_QuasiUniformDeflection sampler(curve, deflection, GeomAbs_C0);
    // An edge that cannot be sampled adds no points, so its neighbours are joined by a straight
    // segment.
    if (!sampler.IsDone())
      continue;
    // Open CASCADE numbers the samples from 1 to NbPoints inclusive.
    for (int i = 1; i <= sampler.NbPoints(); ++i)
    {
      const gp_Pnt p = sampler.Value(i);
      const OdGePoint3d q(p.X(), p.Y(), p.Z());
      // Adjacent edges share a vertex, which would otherwise appear twice. Only the point just
      // before is compared, so a last point equal to the first one stays in the list.
      if (points.isEmpty() || !q.isEqualTo(points.last()))
        points.append(q);
    }
  }
  return points;
}

} // namespace


// The IFC data exists from construction on, because filing and renewIfcIdentity dereference it
// without a check.
kvnDbOffsetTerrainZone::kvnDbOffsetTerrainZone() : m_ifcData(std::make_shared<kvnDbOffsetTerrainZoneIfcData>()) {}

std::shared_ptr<kvnOCMaterialManager> kvnDbOffsetTerrainZone::createMaterialManager(OdDbDatabase* pDb)
{
  return kvnOneSlotZoneMaterials(pDb, getIniSectionName(), QStringLiteral("OffsetTerrain"), QObject::tr("Offset terrain"));
}

// The zone keeps a manager of its own and copies the slots into it, so later edits to the caller's
// manager don't reach the zone. A null manager drops the zone's own, and the next mesh build makes
// a default one.
void kvnDbOffsetTerrainZone::setMaterialManager(const std::shared_ptr<kvnOCMaterialManager>& manager)
{
  assertWriteEnabled();
  if (!manager)
  {
    m_materialManager.reset();
    return;
  }
  if (!m_materialManager)
    m_materialManager = std::make_shared<kvnOCMaterialManager>();
  // Clearing comes before copying, so passing in the zone's own manager would wipe the slots about
  // to be copied.
  if (m_materialManager != manager)
  {
    m_materialManager->Clear();
    m_materialManager->Assign(manager.get());
  }
  m_materialCollector.setMaterialManager(m_materialManager, objectId());
}

// ---- parameters

void kvnDbOffsetTerrainZone::getParams(OdInt32& lineSource, OdArray<double>& pointLevels, Offsets& rings) const
{
  assertReadEnabled();
  lineSource = m_params.lineSource;
  rings = m_rings;
  const kvnNurbsData d(this);
  const int n = getNumBasicEditablePoints();
  // The caller's array is fitted to the outline: one level per editable point, whatever size it
  // came with.
  if (int(pointLevels.size()) != n)
    pointLevels.resize(OdUInt32(std::max(0, n)));
  for (int i = 0; i < n; ++i)
  {
    const int c = getPointCVIndex(i);
    // The level of a point is the height of its control point; an index past the control points
    // reads as 0.
    pointLevels[i] = c < int(d.points.size()) ? d.points[c].z : 0.0;
  }
}

// Levels belong to the outline's editable points in order. Surplus levels are ignored, and points
// without a level keep their height. The outline is written back before the rebuild, since the
// refresh reads the spline again.
void kvnDbOffsetTerrainZone::setParams(OdInt32 lineSource, const OdArray<double>& pointLevels, const Offsets& rings,
  bool rebuild)
{
  assertWriteEnabled();
  m_params.lineSource = lineSource;
  // A caller may pass the zone's own ring list, which needs no copying.
  if (&rings != &m_rings)
    m_rings = rings;
  kvnNurbsData d(this);
  const int n = getNumBasicEditablePoints();
  const int cvs = int(d.points.size());
  bool changed = false;
  for (int i = 0; i < n && i < int(pointLevels.size()); ++i)
  {
    // The point's two tangent control points take the same height as the point, so the curve runs
    // level through it. A point lacking a tangent gives an index out of range, which is skipped.
    for (int c : {getPointCVIndex(i), getTangent1CVIndex(i), getTangent2CVIndex(i)})
    {
      if (c < 0 || c >= cvs)
        continue;
      // Handing back the levels from getParams unchanged therefore doesn't rewrite the spline.
      if (std::fabs(d.points[c].z - pointLevels[i]) > kLevelTolerance)
      {
        d.points[c].z = pointLevels[i];
        changed = true;
      }
    }
  }
  // Each ring holds one displacement per editable outline point, which is what
  // applyOffsetByGripPoint indexes. New entries start at zero, and surplus ones are cut off.
  for (TerrainZoneOffset& ring : m_rings)
    if (int(ring.displacements.size()) != n)
      ring.displacements.resize(OdUInt32(std::max(0, n)), OdGePoint2d(0.0, 0.0));
  if (changed)
    d.writeTo(this);
  if (rebuild)
    invalidateGrid(true);
}

// The angle only matters when the mesh is made; without a rebuild the present mesh keeps the old
// one.
void kvnDbOffsetTerrainZone::setCreaseAngle(double degrees, bool rebuild)
{
  assertWriteEnabled();
  m_params.creaseAngle = degrees;
  if (rebuild)
    invalidateGrid(true);
}

// Without the fill, the innermost section becomes a hole in the mesh; see rebuildRingMesh.
void kvnDbOffsetTerrainZone::setCentreFill(bool fill, bool rebuild)
{
  assertWriteEnabled();
  m_params.centreFill = fill;
  if (rebuild)
    invalidateGrid(true);
}

bool kvnDbOffsetTerrainZone::validate(OdString& message) const
{
  assertReadEnabled();
  return kvnValidateZoneOutline(this, message);
}

// The curves are always marked, the mesh only on request. Passing false doesn't take back an
// earlier mark, so a mesh rebuild still owed is done by this refresh if it can run.
void kvnDbOffsetTerrainZone::invalidateGrid(bool rebuildMesh)
{
  assertWriteEnabled();
  m_ringCurvesOutdated = true;
  if (rebuildMesh)
    m_ringMeshOutdated = true;
  refreshInternalGrid();
}

// Brings the held mesh in line with the zone's colour and material, then rebuilds only if the
// outline differs from the snapshot taken at the last build. If that rebuild cannot run, the
// snapshot stays old and the next call tries again.
void kvnDbOffsetTerrainZone::updateModifiedEntity()
{
  assertWriteEnabled();
  if (!m_ringMesh.isNull())
  {
    if (m_ringMesh->color() != color())
      m_ringMesh->setColor(color(), true);
    // A material is an object of the drawing, so it is passed on only once the zone belongs to a
    // database.
    if (database() && m_ringMesh->material() != material())
      m_ringMesh->setMaterial(material(), true);
  }
  if (m_cachedOutline.differs(this))
    invalidateGrid(true);
}

void kvnDbOffsetTerrainZone::cacheOutline()
{
  m_cachedOutline.take(this);
}

// ---- rings

namespace {

// The sum of the field over the rings up to ring (those the zone has).
double sumUpTo(const kvnDbOffsetTerrainZone::Offsets& rings, int ring,
               double kvnDbOffsetTerrainZone::TerrainZoneOffset::*field)
{
  double sum = 0.0;
  // With values 2, 3 and 1, ring 1 gives 5, ring 7 stops at the last ring and gives 6, and ring -1
  // gives 0.
  for (int i = 0; i <= ring && i < int(rings.size()); ++i)
    sum += rings[i].*field;
  return sum;
}

} // namespace

double kvnDbOffsetTerrainZone::getCumulativeOffset(int ring) const
{
  assertReadEnabled();
  return sumUpTo(m_rings, ring, &TerrainZoneOffset::offsetDistance);
}

double kvnDbOffsetTerrainZone::getCumulativeZLevel(int ring) const
{
  assertReadEnabled();
  return sumUpTo(m_rings, ring, &TerrainZoneOffset::offsetLevel);
}

// The pointer leads into the zone's own array and holds until the next refresh or read replaces
// the curves. There can be fewer curves than rings, because computeRings stops at the first ring
// it cannot build; such a ring gives false and leaves the pointer alone.
bool kvnDbOffsetTerrainZone::getSplineAtOffset(int ring, const OdGeNurbCurve3d*& curve) const
{
  assertReadEnabled();
  if (ring < 0 || ring >= int(m_ringCurves.size()) || m_ringCurves[ring].numControlPoints() == 0)
    return false;
  curve = &m_ringCurves[ring];
  return true;
}

// Ring vertices are numbered ring after ring. With 5 editable points, vertex 13 is point 3 of ring
// 2; in a zone of two rings the answer is then false, though ring and point have been set.
bool kvnDbOffsetTerrainZone::getZoneOffsetByGripPoint(int ringVertex, int& ring, int& point) const
{
  const int n = getNumBasicEditablePoints();
  if (n <= 0 || ringVertex < 0)
    return false;
  ring = ringVertex / n;
  point = ringVertex % n;
  return ring < int(m_rings.size());
}

OdGeVector3d kvnDbOffsetTerrainZone::upwardNormal() const
{
  // Rings rise along +Z whatever the outline's direction.
  OdGePlane plane;
  // Stands in when the outline yields no plane.
  OdGeVector3d normal = OdGeVector3d::kZAxis;
  if (computePlane(plane) == eOk)
    normal = plane.normal();
  if (normal.isZeroLength())
    normal = OdGeVector3d::kZAxis;
  normal.normalize();
  // A normal of (0, 0, -1) turns into (0, 0, 1). One with z exactly 0 keeps its direction.
  if (normal.z < 0.0)
    normal.negate();
  return normal;
}

// Gives the outline's control points as this ring sees them, with its displacements applied and
// the tangents recalculated. The zone's spline isn't touched, and a ring number outside the list
// gives the plain outline.
OdGePoint3dArray kvnDbOffsetTerrainZone::workingOutline(int ring) const
{
  const kvnNurbsData d(this);
  OdGePoint3dArray points = d.points;
  if (ring < 0 || ring >= int(m_rings.size()))
    return points;
  const int cvs = int(points.size());
  const OdArray<OdGePoint2d>& shifts = m_rings[ring].displacements;
  // Only as many displacements as the outline has points.
  const int n = std::min(int(shifts.size()), getNumBasicEditablePoints());
  for (int j = 0; j < n; ++j)
  {
    const OdGeVector3d by(shifts[j].x, shifts[j].y, 0.0);
    const int c = getPointCVIndex(j);
    // The control points on either side move with the point, so its handles keep their position
    // relative to it. The sum starts from the unmoved d.points, so a control point reached twice
    // isn't shifted twice.
    for (int k : {c, c - 1, c + 1})
      if (k >= 0 && k < cvs)
        points[k] = d.points[k] + by;
  }
  kvnPointModeArray modes = pointModes();
  kvnDbXSpline::recalcTangents(points, modes, d.closed, false, nullptr, kTangentFactor);
  return points;
}

// Two points or fewer give a null handle, which makeOffsetWire turns into false.
opencascade::handle<Geom_BSplineCurve> kvnDbOffsetTerrainZone::workingCurve(int ring) const
{
  const kvnNurbsData d(this);
  const OdGePoint3dArray points = workingOutline(ring);
  if (points.size() <= 2)
    return opencascade::handle<Geom_BSplineCurve>();
  return kvnOCTools::ocConvertCurve(d.degree, d.rational, points, d.weights, d.knots, false);
}

// Flattens the curve into a plane, offsets it there as a polygon and sets the result back in
// space, moved by translation. The wire is therefore flat even where the outline rises and falls.
// A null normal means upwardNormal; the wire is set only once a shape has been made.
bool kvnDbOffsetTerrainZone::makeOffsetWire(const opencascade::handle<Geom_BSplineCurve>& curve, double offset,
  TopoDS_Wire& wire, const OdGeVector3d* normal, const OdGeVector3d& translation) const
{
  assertReadEnabled();
  if (curve.IsNull())
    return false;
  try
  {
    OdGeVector3d n = normal ? *normal : upwardNormal();
    if (n.isZeroLength())
      return false;
    n.normalize();
    // The plane passes through the top corner of the zone's own extents, not those of the curve
    // given. All rings thus start in one plane, and the translation alone sets them apart in
    // height.
    const OdGePoint3d top = curveExtent().maxPoint();
    const gp_Pnt origin(top.x, top.y, top.z);
    OdGePoint2dArray sampled;
    kvnOCTools::ocCurveToPolyline2D(opencascade::handle<Geom_Curve>(curve), sampled,
                                    kWireTolerance * unitsPerMetre(database()), origin, n);
    if (sampled.size() < 3)
      return false;
    OdArray<OdGePoint2d> polyline;
    for (const OdGePoint2d& p : sampled)
      polyline.append(p);
    OdArray<OdArray<OdGePoint2d>> polygons;
    // Clipper can return several polygons when an offset pinches the shape apart; only the first
    // is carried on. No polygon at all means the offset used up the shape.
    if (!kvnClipperTools::clMakePolygonOffset(polyline, offset, polygons, ClipperLib::jtMiter,
          ClipperLib::etClosedPolygon) || polygons.isEmpty())
      return false;
    const OdArray<OdGePoint2d>& first = polygons.first();
    // At least four points are required, so a triangle is refused just like an empty result.
    if (first.size() <= 3)
      return false;
    // The 2D points are set back along the axes of a plane made from the same origin and normal
    // that the flattening received. Axes turned differently would rotate the ring about the
    // normal.
    const gp_Pln plane(origin, gp_Dir(n.x, n.y, n.z));
    const gp_Ax3& frame = plane.Position();
    BRepBuilderAPI_MakePolygon polygon;
    for (const OdGePoint2d& p : first)
    {
      const gp_XYZ at = frame.Location().XYZ() + frame.XDirection().XYZ() * p.x + frame.YDirection().XYZ() * p.y;
      polygon.Add(gp_Pnt(at));
    }
    polygon.Close();
    polygon.Build();
    if (!polygon.IsDone())
      return false;
    gp_Trsf move;
    move.SetTranslation(gp_Vec(translation.x, translation.y, translation.z));
    const TopoDS_Shape moved = BRepBuilderAPI_Transform(polygon.Wire(), move, true).Shape();
    if (moved.IsNull())
      return false;
    wire = TopoDS::Wire(moved);
    return !wire.IsNull();
  }
  catch (const Standard_Failure&)
  {
    // Open CASCADE reports trouble by throwing; callers see the same false as for an offset that
    // left nothing.
    return false;
  }
}

// Fits a spline to the polygon wire, then copies its degree, knots, points and weights into a
// Teigha curve. Weights are passed only for a rational fit. False means that no fit was found or
// the curve refused the data.
bool kvnDbOffsetTerrainZone::wireToCuve(const TopoDS_Wire& wire, OdGeNurbCurve3d& curve)
{
  OdSmartPtr<kvnDbXSpline> fit = kvnOCXSplineOps::ocApproxXSplineFromWire(wire, kTurnAngleLimit);
  if (fit.isNull())
    return false;
  const kvnNurbsData d(fit.get());
  OdGeKnotVector knots(d.knots.size(), d.knots.asArrayPtr());
  return curve.set(d.degree, knots, d.points, d.rational ? d.weights : OdGeDoubleArray(), d.periodic);
}

// Offsets the outline itself by the ring's summed distance, without the ring's displacements or
// its lift, unlike the curves kept by computeRings. A failed step gives a null handle.
opencascade::handle<Geom_BSplineCurve> kvnDbOffsetTerrainZone::makeOffsetCurveAtZone(int ring) const
{
  assertReadEnabled();
  const opencascade::handle<Geom_BSplineCurve> outline = kvnOCTools::ocConvertCurve(this, false);
  TopoDS_Wire wire;
  OdGeNurbCurve3d curve;
  if (outline.IsNull() || !makeOffsetWire(outline, -getCumulativeOffset(ring), wire, nullptr, OdGeVector3d::kIdentity) ||
      !wireToCuve(wire, curve))
    return opencascade::handle<Geom_BSplineCurve>();
  return kvnOCTools::ocConvertCurve(&curve, false);
}

// The exact search looks along the whole curve. The other one compares only the points at the
// knots and the end, so it is quicker but may miss a nearer point inside a span. A ring without a
// curve gives eInvalidIndex and leaves the result untouched.
OdResult kvnDbOffsetTerrainZone::findPointOnOffsetCurve(const OdGePoint3d& point, int ring, OdGePoint3d& result,
                                                        bool exact) const
{
  assertReadEnabled();
  if (ring < 0 || ring >= int(m_ringCurves.size()) || m_ringCurves[ring].numControlPoints() == 0)
    return eInvalidIndex;
  const OdGeNurbCurve3d& curve = m_ringCurves[ring];
  if (exact)
  {
    gp_Pnt closest;
    const OdResult res = kvnOCTools::getClosestPointToCurve(kvnOCTools::ocConvertCurve(&curve, false),
                                                            kvnOCTools::ocPtConv(point), closest);
    if (res == eOk)
      result = kvnOCTools::ocPtConv(closest);
    return res;
  }
  // The first nearest knot point wins; the end only when strictly nearer.
  double best = 999999999.0;
  const OdGeKnotVector& knots = curve.knots();
  for (int i = 0; i < knots.length(); ++i)
  {
    // Repeated knots evaluate to the same point, so each distinct knot is tried once.
    if (i > 0 && knots[i] == knots[i - 1])
      continue;
    const OdGePoint3d at = curve.evalPoint(knots[i]);
    if (at.distanceTo(point) < best)
    {
      best = at.distanceTo(point);
      result = at;
    }
  }
  OdGePoint3d end;
  if (curve.hasEndPoint(end) && end.distanceTo(point) < best)
    result = end;
  return eOk;
}

TopoDS_Wire kvnDbOffsetTerrainZone::outlineWire() const
{
  const opencascade::handle<Geom_BSplineCurve> outline = kvnOCTools::ocConvertCurve(this, false);
  if (outline.IsNull())
    return TopoDS_Wire();
  return kvnOCTools::ocApproximateWireFromBSpline(outline, false, kWireTolerance,
                                                 kCurvatureDeflection * unitsPerMetre(database()));
}

// An outline that cannot be converted or sampled gives an empty array; Open CASCADE exceptions
// don't reach the caller.
OdGePoint3dArray kvnDbOffsetTerrainZone::outlineBoundary() const
{
  assertReadEnabled();
  try
  {
    const TopoDS_Wire wire = outlineWire();
    return wire.IsNull() ? OdGePoint3dArray() : sampleWire(wire, kWireTolerance * unitsPerMetre(database()));
  }
  catch (const Standard_Failure&)
  {
    return OdGePoint3dArray();
  }
}

// Fills sections with the outline followed by one wire per ring, and curves with the rings alone.
// Work stops at the first ring that fails, so rings further in are never built without the one
// before; what was gathered until then stays, also after an exception.
void kvnDbOffsetTerrainZone::computeRings(std::vector<TopoDS_Wire>& sections, OdArray<OdGeNurbCurve3d>& curves) const
{
  try
  {
    const TopoDS_Wire outline = outlineWire();
    if (!outline.IsNull())
      sections.push_back(outline);
    const OdGeVector3d normal = upwardNormal();
    for (int i = 0; i < int(m_rings.size()); ++i)
    {
      // Ring i at the outline's height plus the levels up to it.
      const OdGeVector3d lift = normal * getCumulativeZLevel(i);
      TopoDS_Wire wire;
      const opencascade::handle<Geom_BSplineCurve> working = workingCurve(i);
      if (working.IsNull() || !makeOffsetWire(working, -getCumulativeOffset(i), wire, &normal, lift))
        break;
      // The wire is kept before the fit is tried. If the fit fails, the mesh still gets this ring,
      // and sections holds one ring more than curves.
      sections.push_back(wire);
      OdGeNurbCurve3d curve;
      if (!wireToCuve(wire, curve))
        break;
      curves.append(curve);
    }
  }
  catch (const Standard_Failure&)
  {
  }
  catch (const OdError&)
  {
  }
}

// Needs the services, a database and a closed, unerased outline of more than six control points.
// Otherwise it returns with the outdated marks still set and the old curves and mesh in place.
void kvnDbOffsetTerrainZone::refreshInternalGrid()
{
  assertWriteEnabled();
  if (!IkvnServices::instance() || !isClosed() || isErased() || numControlPoints() <= 6 || !database())
    return;
  // Cleared before the work, so a ring that cannot be built isn't tried again until the next
  // invalidation.
  m_ringCurvesOutdated = false;
  std::vector<TopoDS_Wire> sections;
  OdArray<OdGeNurbCurve3d> curves;
  computeRings(sections, curves);
  m_ringCurves = curves;
  // One set of sections serves curves and mesh. A mesh not marked outdated is kept as it is, apart
  // from the database defaults.
  if (m_ringMeshOutdated)
    rebuildRingMesh(sections);
  else if (!m_ringMesh.isNull())
    m_ringMesh->setDatabaseDefaults(database());
}

void kvnDbOffsetTerrainZone::rebuildRingMesh(const std::vector<TopoDS_Wire>& sections)
{
  // Cleared even though the build may fail: the zone then holds an unfinished or empty mesh and
  // waits for the next invalidation.
  m_ringMeshOutdated = false;
  OdDbDatabase* pDb = database();
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  if (pDb)
    mesh->setDatabaseDefaults(pDb);
  // The mesh is given its material by name, from slot 0, so a manager must exist before the build.
  if (!m_materialManager)
  {
    m_materialManager = createMaterialManager(pDb);
    m_materialCollector.setMaterialManager(m_materialManager, objectId());
  }
  try
  {
    TMeshBuilder builder;
    CMeshBuilderCollector collector(&builder);
    const int count = int(sections.size());
    for (int k = 0; k < count; ++k)
    {
      const OdGePoint3dArray points = sampleWire(sections[k], kWireTolerance * unitsPerMetre(pDb));
      if (points.size() < 3)
        continue;
      const bool outline = k == 0;
      // With three rings the sections run from 0 to 3: 0 is the outline, 1 and 2 are inner lines,
      // and 3 is the hole unless the centre is filled.
      const bool hole = !outline && k == count - 1 && !m_params.centreFill;
      collector.addPoints(points, outline, hole);
    }
    // An outline alone with no centre fill encloses nothing to mesh, so the mesh stays empty.
    if (count > 1 || m_params.centreFill)
    {
      collector.buildMesh(nullptr, false);
      QString name;
      m_materialManager->getMaterialName(0, name);
      collector.toEntityMesh(1, mesh, m_params.creaseAngle, OdString::fromQString(name),
        std::make_shared<kvnTextureSpacePlanar>());
    }
  }
  catch (const Standard_Failure&)
  {
  }
  catch (const OdError&)
  {
  }
  catch (const std::exception&)
  {
  }
  // The old mesh stays in place until the new one is finished. The snapshot taken next records the
  // outline it belongs to, so updateModifiedEntity doesn't rebuild it again.
  m_ringMesh = mesh;
  cacheOutline();
}

// Shifts one point of one ring by the x and y of delta; its z is ignored. With checkNeighbours the
// move is undone and false returned if the ring can no longer be built or would cross the ring
// before or after it.
bool kvnDbOffsetTerrainZone::applyOffsetByGripPoint(int ringVertex, const OdGePoint3d& delta, bool checkNeighbours)
{
  assertWriteEnabled();
  int r = 0, p = 0;
  if (!getZoneOffsetByGripPoint(ringVertex, r, p))
    return false;
  OdArray<OdGePoint2d>& shifts = m_rings[r].displacements;
  if (p >= int(shifts.size()))
    return false;
  const OdArray<OdGePoint2d> kept = shifts;
  const int last = int(shifts.size()) - 1;
  auto add = [&](int k) {
    shifts[k].x += delta.x;
    shifts[k].y += delta.y;
  };
  add(p);
  // On a closed outline the first and last displacements move as one. With five of them, dragging
  // point 4 shifts point 0 as well, and the other way round.
  if (isClosed() && last > 0)
  {
    if (p == last)
      add(0);
    else if (p == 0)
      add(last);
  }
  if (checkNeighbours)
  {
    const OdGeVector3d normal = upwardNormal();
    auto ringCurve = [&](int ring) {
      TopoDS_Wire wire;
      OdGeNurbCurve3d curve;
      // Built without the lift, so the rings being compared lie in one plane. At their real
      // heights, two rings could cross in plan and still not intersect.
      if (!makeOffsetWire(workingCurve(ring), -getCumulativeOffset(ring), wire, &normal, OdGeVector3d::kIdentity)
          || !wireToCuve(wire, curve))
        return opencascade::handle<Geom_BSplineCurve>();
      return kvnOCTools::ocConvertCurve(&curve, false);
    };
    const opencascade::handle<Geom_BSplineCurve> own = ringCurve(r);
    bool refused = own.IsNull();
    // A previous ring with a summed offset of 0 or less isn't tested.
    if (!refused && r > 0 && getCumulativeOffset(r - 1) > 0.0)
    {
      const opencascade::handle<Geom_BSplineCurve> before = ringCurve(r - 1);
      // A neighbour that cannot be built doesn't block the move; only the moved ring itself must
      // succeed.
      refused = !before.IsNull() && kvnOCTools::ocIsCurveIntersectingCurve(own, before, 1e-6);
    }
    // The next ring is tested only when it is offset further than this one. At equal sums, say 3
    // and 3, the two may coincide and every move would be refused.
    if (!refused && r + 1 < int(m_rings.size()) && getCumulativeOffset(r + 1) > getCumulativeOffset(r))
    {
      const opencascade::handle<Geom_BSplineCurve> after = ringCurve(r + 1);
      refused = !after.IsNull() && kvnOCTools::ocIsCurveIntersectingCurve(own, after, 1e-6);
    }
    if (refused)
    {
      shifts = kept;
      return false;
    }
  }
  invalidateGrid(true);
  return true;
}

void kvnDbOffsetTerrainZone::updatePolyMesh(int slot)
{
  assertWriteEnabled();
  if (!m_materialManager || m_ringMesh.isNull())
    return;
  kvnApplyMaterialSlot(*m_materialManager, slot, m_ringMesh.get());
}

// ---- filing

// The rows of the rings with their curves and mesh, and of the materials with the units.
constexpr std::size_t kRingsRow = 1;
// Both row numbers are positions in the table of parameters(), so a row inserted above them has to
// shift them too.
constexpr std::size_t kMaterialsRow = 3;

// The order of the rows is the order of filing. The table is a single static object because filing
// recognises the hand-written rows by their address.
const std::array<kvnDbOffsetTerrainZone::Parameter, 5>& kvnDbOffsetTerrainZone::parameters()
{
  using P = Params;
  using Row = Parameter;
  // The page's rows and the combined zone's act on every ring or rebuild: they are written by hand.
  static const std::array<Row, 5> table = {
    Row::choiceU8("LineSource", &P::lineSource).keptByDefaults(),
    Row::elsewhere("Rings"),
    Row::boolean("CentreFill", &P::centreFill).keptByDefaults(),
    Row::elsewhere("Materials"),
    // Not in the older layout either.
    Row::number("SmoothingAngle", &P::creaseAngle).keptByDefaults().sinceVersionKept(3),
  };
  return table;
}

void kvnDbOffsetTerrainZone::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnTerrainXSplineParent::dwgOutFields(filer);
  filer->wrInt32(kRecordVersion);
  // The hand-written rows arrive in this callback, and whatever isn't the materials row is filed
  // as the rings. Another such row would need a branch of its own here and in readRecord.
  kvnWriteParameters(filer, m_params, parameters(), [&](const Parameter& row) {
    if (&row == &parameters()[kMaterialsRow])
    {
      kvnDwgOutMaterialManager(filer, m_materialManager);
      m_unitTransform.dwgOutFields(filer);
      return;
    }
    filer->wrInt32(OdInt32(m_rings.size()));
    for (const TerrainZoneOffset& ring : m_rings)
    {
      filer->wrDouble(ring.offsetDistance);
      filer->wrDouble(ring.offsetLevel);
      filer->wrInt32(OdInt32(ring.displacements.size()));
      for (const OdGePoint2d& d : ring.displacements)
        filer->wrPoint2d(d);
    }
    // Outdated curves are filed as a count of 0, which takeRecord reads as a call to compute them
    // again.
    const OdInt32 curves = m_ringCurvesOutdated ? 0 : OdInt32(m_ringCurves.size());
    filer->wrInt32(curves);
    for (OdInt32 i = 0; i < curves; ++i)
      kvnOdDbSplineStaticEx::serializeNurbs(filer, m_ringCurves[i]);
    // The flag comes before the mesh because the reader must know whether a nested mesh record
    // follows.
    const bool noMesh = m_ringMeshOutdated || m_ringMesh.isNull();
    filer->wrBool(noMesh);
    if (!noMesh)
      m_ringMesh->dwgOutFields(filer);
  });
  m_ifcData->dwgOutFields(filer);
}

// Reads into the record alone, in exactly the order dwgOutFields writes. A count, curve, mesh or
// material that fails ends the read with eInvalidInput.
OdResult kvnDbOffsetTerrainZone::readRecord(OdDbDwgFiler* filer, OdInt32 version, bool legacy, Record& r) const
{
  // Starts from the zone's present values, so a parameter the reader doesn't set keeps its value.
  r.params = m_params;
  const auto readRings = [&] {
    // A ring takes two doubles and a count at least.
    const bool ringsRead = kvnReadZoneItems(filer, 20, r.rings, [&](TerrainZoneOffset& ring) {
      ring.offsetDistance = filer->rdDouble();
      ring.offsetLevel = filer->rdDouble();
      // A 2D point takes two doubles, 16 bytes.
      return kvnReadZoneItems(filer, 16, ring.displacements, [&](OdGePoint2d& d) {
        d = filer->rdPoint2d();
        return true;
      });
    });
    if (!ringsRead)
      return false;
    const auto readCurve = [&](OdGeNurbCurve3d& curve) {
      return kvnOdDbSplineStaticEx::deserializeNurbs(filer, curve) == eOk;
    };
    if (!kvnReadZoneItems(filer, 4, r.curves, readCurve))
      return false;
    r.noMesh = filer->rdBool();
    if (r.noMesh)
      return true;
    r.mesh = kvnDbPolyMesh::createObject();
    return r.mesh->dwgInFields(filer) == eOk;
  };
  bool read = true;
  // The older layout files the rows of version 2 only.
  kvnReadParameters(filer, legacy ? std::min(version, 2) : version, r.params, parameters(),
    [&](const Parameter& row) {
      read = &row == &parameters()[kRingsRow] ? readRings()
                                               : kvnReadZoneMaterialsAndUnits(filer, version, r) == eOk;
      return read;
    });
  if (!read)
    return eInvalidInput;
  // The IFC data closes the record from version 4 on, and the older layout doesn't have it.
  if (!legacy && version > 3)
  {
    r.hasIfc = true;
    r.ifc.dwgInFields(filer);
  }
  return eOk;
}

// Runs only after a complete read. Missing curves or a missing mesh are built at once if the zone
// is ready for it; otherwise the marks stay set for a later refresh.
void kvnDbOffsetTerrainZone::takeRecord(Record& r)
{
  m_params = r.params;
  m_rings = r.rings;
  m_ringCurves = r.curves;
  // No curves in the record means either that they were outdated when filed or that the zone has
  // no rings; both are treated as outdated.
  m_ringCurvesOutdated = r.curves.isEmpty();
  m_ringMeshOutdated = r.noMesh;
  m_ringMesh = r.noMesh ? kvnDbPolyMeshPtr() : r.mesh;
  kvnTakeZoneRecordTail(r, m_materialManager, m_materialCollector, objectId(), m_unitTransform, *m_ifcData);
  if (m_ringCurvesOutdated || m_ringMeshOutdated)
    refreshInternalGrid();
  cacheOutline();
}

// The outline is read by the parent straight into the zone, while the ring part goes into the
// record. After a failure the ring fields are therefore as they were before.
OdResult kvnDbOffsetTerrainZone::readOffsetPart(OdDbDwgFiler* filer, std::unique_ptr<Record>& record)
{
  const bool legacy = kvnUseFrozenReader(filer);
  record.reset(new Record);
  return kvnReadZoneRecord(filer, legacy, kRecordVersion,
    [&] { return kvnTerrainXSplineParent::dwgInFields(filer); },
    [&](OdInt32 version) { return readRecord(filer, version, legacy, *record); }, nullptr);
}

OdResult kvnDbOffsetTerrainZone::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  std::unique_ptr<Record> record;
  const OdResult res = readOffsetPart(filer, record);
  if (res != eOk)
    return res;
  takeRecord(*record);
  return eOk;
}

OdResult kvnDbOffsetTerrainZone::dwgInFields_20211018_1111(OdDbDwgFiler* filer)
{
  // The layout follows the filer in either reader.
  return kvnDbOffsetTerrainZone::dwgInFields(filer);
}

// ---- entity

bool kvnDbOffsetTerrainZone::subWorldDraw(OdGiWorldDraw* draw) const
{
  assertReadEnabled();
  // While dragging, only the parent's drawing is shown, because mesh and ring curves still belong
  // to the position before the drag.
  if (!draw->isDragging())
  {
    if (!m_ringMesh.isNull())
      draw->geometry().draw(m_ringMesh);
    for (const OdGeNurbCurve3d& curve : m_ringCurves)
      draw->geometry().nurbs(curve);
  }
  return kvnTerrainXSplineParent::subWorldDraw(draw);
}

OdResult kvnDbOffsetTerrainZone::getPlane(OdGePlane&, OdDb::Planarity& planarity) const
{
  return kvnSiteNonPlanar(*this, planarity);
}

// Mesh, ring curves and outline are transformed together, so a move needs no rebuild.
OdResult kvnDbOffsetTerrainZone::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  if (!m_ringMesh.isNull())
    m_ringMesh->transformBy(xform);
  for (OdGeNurbCurve3d& curve : m_ringCurves)
    curve.transformBy(xform);
  // The snapshot has to follow the outline. Left behind, it would make updateModifiedEntity see a
  // changed outline after a plain move and rebuild everything.
  m_cachedOutline.transformBy(xform);
  // A unit change converts the rings once, whether or not its transform
  // scales the outline too; any other scale scales them.
  const bool unitChanged = m_unitTransform.ODAUnitChanged(database());
  const double s = xform.scale();
  // Scales within 0.001 of 1, as in moves and rotations, leave the distances alone, so rounding
  // doesn't creep into them. A scale of 2 turns an offset of 1.5 into 3.
  if (!unitChanged && std::fabs(std::fabs(s) - 1.0) > 0.001)
    for (TerrainZoneOffset& ring : m_rings)
    {
      ring.offsetDistance *= s;
      ring.offsetLevel *= s;
    }
  if (unitChanged)
    for (TerrainZoneOffset& ring : m_rings)
    {
      ring.offsetDistance = m_unitTransform.convertDistance(ring.offsetDistance);
      ring.offsetLevel = m_unitTransform.convertDistance(ring.offsetLevel);
      for (OdGePoint2d& d : ring.displacements)
        d.set(m_unitTransform.convertDistance(d.x), m_unitTransform.convertDistance(d.y));
    }
  return kvnTerrainXSplineParent::subTransformBy(xform);
}

// Gives the outline and the ring curves; the mesh isn't among the results. Outdated rings are
// computed into local arrays, since a const method cannot refresh the zone.
OdResult kvnDbOffsetTerrainZone::subExplode(OdRxObjectPtrArray& entitySet) const
{
  assertReadEnabled();
  kvnExplodeZoneOutline(this, entitySet);
  OdArray<OdGeNurbCurve3d> curves = m_ringCurves;
  if (m_ringCurvesOutdated)
  {
    // The rings as a rebuild would give them.
    std::vector<TopoDS_Wire> sections;
    curves.clear();
    computeRings(sections, curves);
  }
  for (const OdGeNurbCurve3d& curve : curves)
    kvnExplodeZoneCurve(curve, entitySet);
  return eOk;
}

OdResult kvnDbOffsetTerrainZone::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  assertWriteEnabled();
  OdGePoint3dArray own;
  kvnTerrainXSplineParent::subGetGripPoints(own);
  const int n = int(own.size());
  for (int index : indices)
  {
    if (index < 0 || index >= n)
      continue;
    // The last grip moves the whole zone: rings and mesh go with the outline.
    if (index == n - 1)
    {
      subTransformBy(OdGeMatrix3d::translation(offset));
      continue;
    }
    // Each grip is moved by itself and followed by a full rebuild, so several indices cost several
    // rebuilds.
    OdIntArray one;
    one.append(index);
    kvnTerrainXSplineParent::subMoveGripPointsAt(one, offset);
    invalidateGrid(true);
  }
  return eOk;
}

OdResult kvnDbOffsetTerrainZone::subMoveGripPointsAt(const OdDbVoidPtrArray& gripAppData, const OdGeVector3d& offset,
  int flags)
{
  assertWriteEnabled();
  // A single grip of kind 4 moves the zone as a whole, carrying rings and mesh along without a
  // rebuild. The size and null tests must come before the cast.
  const bool onlyMoveGrip = gripAppData.size() == 1 && gripAppData[0] &&
    static_cast<OdDbPBSplineGripAppData*>(gripAppData[0])->pointInfo().kind == 4;
  if (onlyMoveGrip)
    return subTransformBy(OdGeMatrix3d::translation(offset));
  kvnTerrainXSplineParent::subMoveGripPointsAt(gripAppData, offset, flags);
  invalidateGrid(true);
  return eOk;
}

OdResult kvnDbOffsetTerrainZone::subErase(bool erasing)
{
  // The platform's answer decides; the IFC bookkeeping has no say in it.
  const OdResult res = kvnTerrainXSplineParent::subErase(erasing);
  // Undoing an erase also comes through here, with erasing false, so the bookkeeping hears of both
  // directions.
  if (res == eOk)
    ifcErased(erasing);
  return res;
}


// Takes only the GUID of a newly constructed data object; the zone's other IFC data stays as
// copied.
void kvnDbOffsetTerrainZone::renewIfcIdentity()
{
  m_ifcData->guid = kvnDbOffsetTerrainZoneIfcData().guid;
}

void kvnDbOffsetTerrainZone::remapCopiedMaterials(OdDbIdMapping& idMap, bool primary)
{
  if (m_materialManager)
    m_materialManager->remapMaterialIds(idMap, primary);
}

OdDbObjectPtr kvnDbOffsetTerrainZone::subDeepClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const
{
  OdDbObjectPtr clone = kvnTerrainXSplineParent::subDeepClone(idMap, owner, primary);
  // The raw pointer outlives the temporary smart pointer returned by cast because clone still
  // holds the object. A null clone or one of another class is passed back unchanged.
  if (kvnDbOffsetTerrainZone* copy = clone.isNull() ? nullptr : kvnDbOffsetTerrainZone::cast(clone.get()).get())
    copy->renewIfcIdentity();
  return clone;
}

// Material ids in the copy must point into the target drawing, so they are remapped through the id
// map. When the helper declines, the parent's cloning takes over.
OdDbObjectPtr kvnDbOffsetTerrainZone::subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const
{
  OdDbObjectPtr copy;
  if (!kvnCloneIntoOtherDrawing(this, idMap, owner, primary, copy,
        [&](kvnDbOffsetTerrainZone& c) { c.remapCopiedMaterials(idMap, primary); }))
    return kvnTerrainXSplineParent::subWblockClone(idMap, owner, primary);
  return copy;
}
