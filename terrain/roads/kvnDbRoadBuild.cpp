// The road build: axis at z 0, vertical profile from the point elevations,
// sections at evenly spaced stations, one ruled loft per section line, the
// lofts' faces into the texture manager and the mesh cache, and the plan
// outline through the outermost section points.
#include "kvnDbRoad.h"

#include "TDigest.h"
#include "kvnSiteBuildHold.h"
#include "kvnBorderReactorPause.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnRoadBuildCounter.h"
#include "kvnRoadLofts.h"
#include "kvnSiteBuildFlag.h"
#include "kvnSiteMaterialsStart.h"
#include "kvnSiteScaffold.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"
#include "OdDbDatabase.h"
#include "OdDbSplineGripPointsPE.h"
#include "TCircle2d.h"
#include "TLine2d.h"
#include "kvnDbBorder.h"
#include "kvnDbRoadJunction.h"
#include "kvnLogElapsed.h"
#include "kvnOCMaterialManager.h"
#include "kvnPlaneGeometryHelpers.h"
#include "kvnTerrainPages.h"
#include "kvnNurbsData.h"
#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnSweepHelpers.h"
#include "OdParallelFor.h"

#include <BRepOffsetAPI_ThruSections.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt2d.hxx>

#include "kvnSiteParameterTable.h"

#include <QElapsedTimer>
#include <QObject>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>
#ifdef _OPENMP
#include <omp.h>
#endif

namespace {

// The bill's rows, names marked for QObject::tr.
const kvnSiteBomRow kBomRows[] = {
  {QT_TRANSLATE_NOOP("QObject", "Summary"), kBomLength},
  {QT_TRANSLATE_NOOP("QObject", "Asfalt area"), kBomArea},
  {QT_TRANSLATE_NOOP("QObject", "Left border area"), kBomArea},
  {QT_TRANSLATE_NOOP("QObject", "Right border area"), kBomArea},
};

} // namespace

namespace {

// Only sets how wide the loft build may run; in a build without OpenMP it answers 1.
int maxThreads()
{
#ifdef _OPENMP
  return omp_get_max_threads();
#else
  return 1;
#endif
}

// A plan test: z is ignored. The corners a and b may come in any order, and g widens the box on
// all four sides.
bool inGrownBox(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b, double g)
{
  return p.x >= std::min(a.x, b.x) - g && p.x <= std::max(a.x, b.x) + g && p.y >= std::min(a.y, b.y) - g &&
         p.y <= std::max(a.y, b.y) + g;
}

} // namespace

// Intersects the two infinite lines first, then asks whether the meeting point lies in both
// segments' boxes, each grown by 1 cm. In metres, (0,0)-(10,0) and (10.005,-5)-(10.005,5) meet at
// (10.005,0), which the margin still counts as a crossing. When a line cannot be set or no
// intersection is reported, the answer is false.
bool kvnDbRoad::segmentsCross(const OdGePoint3d& a1, const OdGePoint3d& a2, const OdGePoint3d& b1,
  const OdGePoint3d& b2, double unitsPerMetre)
{
  TLine2d a, b;
  if (!a.setThroughPoints(a1, a2) || !b.setThroughPoints(b1, b2))
    return false;
  OdGePoint3d x;
  if (a.intersect(b, x) != 0)
    return false;
  const double g = 0.01 * unitsPerMetre;
  return inGrownBox(x, a1, a2, g) && inGrownBox(x, b1, b2, g);
}

// Hands over the outline that the last build left in m_outline; nothing is computed here, so the
// terrain follows the built sections and not the current axis.
void kvnDbRoad::getTerrainProfiles(std::shared_ptr<CObjectTerrainConstrain>& constraint) const
{
  assertReadEnabled();
  constraint = std::make_shared<CObjectTerrainConstrain>();
  constraint->addProfile(m_outline);
}

// Fills the point elevations from the terrain only when their number no longer fits the axis.
// While the count matches, the stored values stay as they are, so a rebuild does not overwrite
// elevations that were set for the points.
void kvnDbRoad::initializeElevationFromBorder(const opencascade::handle<Geom_BSplineCurve>& axis)
{
  int n = getNumBasicEditablePoints();
  // A closed axis has one elevation fewer; createElevationProfile wraps round to the first
  // elevation for its last knot.
  if (isClosed() && n > 0)
    --n;
  n = std::max(n, 0);
  if (int(m_pointElevations.size()) == n)
    return;
  m_pointElevations.resize(unsigned(n), 0.0);
  OdDbDatabase* pDb = database();
  if (!pDb || axis.IsNull())
    return;
  kvnDbBorderPtr border = kvnDbBorder::cast(kvnDbBorder::getMainBorderId(pDb).openObject(OdDb::kForRead));
  if (border.isNull())
    return;
  // Without a terrain below a point it keeps 0.
  int i = 0;
  // Only each third pole is read, where the axis passes through its points; the two poles between
  // are handles. With 10 poles and n = 4 the loop reads poles 1, 4, 7 and 10; closed, with n = 3,
  // it stops before pole 10.
  for (int j = 1; j <= axis->NbPoles() && i < n; j += 3, ++i)
  {
    const gp_Pnt pole = axis->Pole(j);
    double z = 0.0;
    if (border->getElevation(pole.X(), pole.Y(), z, true))
      m_pointElevations[i] = z;
  }
}

// Puts one profile point at each knot of the axis, its station being the arc length summed from
// the first knot. It has to run after initializeElevationFromBorder, which fits the number of
// elevations to the axis.
void kvnDbRoad::createElevationProfile(const opencascade::handle<Geom_BSplineCurve>& axis)
{
  m_profile.clear();
  const int n = int(m_pointElevations.size());
  if (axis.IsNull() || axis->NbKnots() < 2)
    return;
  GeomAdaptor_Curve plan(axis);
  // The profile is kept in metres, so its roundings and end levelling do not
  // depend on the drawing's unit.
  const double u = unitsPerMetre();
  m_profile.addPoint(0.0, n > 0 ? m_pointElevations[0] / u : 0.0);
  int i = 1;
  double station = 0.0;
  for (int j = 2; j <= axis->NbKnots(); ++j)
  {
    station += GCPnts_AbscissaPoint::Length(plan, axis->Knot(j - 1), axis->Knot(j));
    m_profile.addPoint(station / u, i < n ? m_pointElevations[i] / u : 0.0);
    // Going back to 0 closes the profile of a closed axis: with 3 elevations and 4 knots the
    // points take elevations 0, 1, 2 and 0 again. With 4 elevations and 4 knots the wrap happens
    // only after the last point.
    if (++i >= n)
      i = 0;
  }
  // The ends are levelled first, so that the roundings are computed from the profile as it finally
  // stands.
  m_profile.flattenEnds(0.2, 0.2);
  m_profile.computeRoundings();
}

namespace {

// Each station's accepted section, by its axis parameter, plan points of its
// outer edge and outer points (offset, elevation); a station whose outer edge
// crosses the last accepted one is left out. Answers the digest of the
// accepted sections: the same axis, profile and ground give the same one.
std::uint64_t walkRoadStations(const opencascade::handle<Geom_BSplineCurve>& axis, CRoadSectionManager& manager,
  CRoadElevationProfile& profile, const kvnRoadTerrainSection& terrainAt, double u,
  const std::function<void(double at, const OdGePoint3d& left, const OdGePoint3d& right, const OdGePoint2d& lo,
    const OdGePoint2d& ro)>& accepted)
{
  TDigest digest;
  auto mix = [&digest](double value) { digest.number(value); };
  GeomAdaptor_Curve plan(axis);
  const double first = axis->FirstParameter(), last = axis->LastParameter();
  const double length = GCPnts_AbscissaPoint::Length(plan, first, last);
  // One step for every 4 m of axis, but never fewer than about 100. An axis of 1000 m gets 250
  // steps, while one of 200 m would get 50 and is raised to 100. The step is even in the curve's
  // parameter, so the distance between stations can vary along the axis.
  double steps = length / (4.0 * u);
  if (steps < 100.0 - 1e-10)
    steps = 100.0;
  const double dt = std::fabs(last - first) / steps;
  const bool needsTerrain = terrainAt && manager.needsTerrain();
  bool firstStation = true;
  OdGePoint3d previousLeft, previousRight;
  double station = 0.0, previousT = first;
  // The half step of slack keeps the last station when the repeated sums of dt land just beyond
  // the end; the clamp below then brings it back onto the axis.
  for (double t = first; t <= last + dt / 2.0; t += dt)
  {
    const double at = std::min(t, last);
    // The arc length is advanced before any station can be skipped, so station stays the true
    // distance along the axis even after stations that were left out.
    station += GCPnts_AbscissaPoint::Length(plan, previousT, at);
    previousT = at;
    double z = 0.0;
    // The profile works in metres, so the station is divided by u on the way in and the elevation
    // multiplied by u on the way out.
    if (!profile.elevationAt(station / u, z))
      continue;
    z *= u;
    TPolyline terrain;
    bool withTerrain = false;
    if (needsTerrain)
    {
      // The ground is cut along a line square to the axis, reaching 20 m to each side; negative
      // offsets are on the left. Without ground the section is built with a null terrain.
      gp_Pnt2d l, r;
      gp_Pnt c;
      kvnSweep::offsetPointOnCurve(axis, at, -20.0 * u, l);
      kvnSweep::offsetPointOnCurve(axis, at, 20.0 * u, r);
      axis->D0(at, c);
      withTerrain = terrainAt(OdGePoint3d(l.X(), l.Y(), 0.0), OdGePoint3d(c.X(), c.Y(), 0.0),
        OdGePoint3d(r.X(), r.Y(), 0.0), terrain);
    }
    manager.buildSection(z, withTerrain ? &terrain : nullptr, u);
    const OdGePoint2d lo = manager.leftOuterPoint(), ro = manager.rightOuterPoint();
    gp_Pnt2d pl, pr;
    kvnSweep::offsetPointOnCurve(axis, at, lo.x, pl);
    kvnSweep::offsetPointOnCurve(axis, at, ro.x, pr);
    const OdGePoint3d left(pl.X(), pl.Y(), 0.0), right(pr.X(), pr.Y(), 0.0);
    // On the inside of a tight bend neighbouring sections would cross and fold the loft. The
    // previous edge moves on only for an accepted station, so after a rejection the next one is
    // still compared with the last section kept.
    if (!firstStation && kvnDbRoad::segmentsCross(previousLeft, previousRight, left, right, u))
      continue;
    previousLeft = left;
    previousRight = right;
    firstStation = false;
    // Mixed in only once the station is accepted, so rejected ones leave no trace in the digest.
    // The parameter, each line's slot and all its points go in by order, with -1 standing for a
    // line that is null.
    mix(at);
    for (OdInt32 i = 0; i < manager.lineCount(); ++i)
    {
      const CRoadSectionLinePtr line = manager.getLine(i);
      mix(line ? double(line->materialSlot()) : -1.0);
      if (line)
        for (const OdGePoint2d& p : line->points())
        {
          mix(p.x);
          mix(p.y);
        }
    }
    // Called while the manager still holds this station's section; the callback reads its lines
    // from there, and the next round builds over them.
    accepted(at, left, right, lo, ro);
  }
  return digest.value();
}

} // namespace

// Walks the same stations as a build but makes no lofts, so its result can be compared with the
// digest kept from one. Manager and profile come by value because the walk builds a section in the
// manager at every station. A null axis gives 0.
std::uint64_t kvnRoadSectionsDigest(const opencascade::handle<Geom_BSplineCurve>& axis, CRoadSectionManager manager,
  CRoadElevationProfile profile, const kvnRoadTerrainSection& terrainAt, double unitsPerMetre)
{
  // A unit factor that is zero, negative or not finite falls back to 1, since the walk divides by
  // it.
  const double u = unitsPerMetre > 0.0 && std::isfinite(unitsPerMetre) ? unitsPerMetre : 1.0;
  if (axis.IsNull())
    return 0;
  return walkRoadStations(axis, manager, profile, terrainAt, u,
    [](double, const OdGePoint3d&, const OdGePoint3d&, const OdGePoint2d&, const OdGePoint2d&) {});
}

// Works in three steps: one empty loft per section line, then a walk that adds each accepted
// station's wires and outline points, then the building of the lofts side by side. Returns the
// number of accepted stations, which says nothing about how many lofts succeeded.
int kvnBuildRoadLofts(const opencascade::handle<Geom_BSplineCurve>& axis, CRoadSectionManager& manager,
  CRoadElevationProfile& profile, TPolyline& outline, kvnOCTextureManager& textureManager,
  const kvnRoadTerrainSection& terrainAt, double unitsPerMetre, std::uint64_t* digest)
{
  outline.clear();
  const double u = unitsPerMetre > 0.0 && std::isfinite(unitsPerMetre) ? unitsPerMetre : 1.0;
  if (digest)
    *digest = 0;
  if (axis.IsNull())
    return 0;
  const int lineTotal = manager.sectionLineCount();
  // Lofts, materials and wire counts share the line index, and all three are sized before the
  // walk, so the parallel part never resizes them.
  std::vector<std::unique_ptr<BRepOffsetAPI_ThruSections>> lofts(size_t(std::max(lineTotal, 0)));
  std::vector<int> materials(lofts.size(), 0);
  std::vector<int> wires(lofts.size(), 0);
  // One thread per section line at most: the lofts' build is as wide as the section.
  const int width = std::max(1, std::min(lineTotal, maxThreads()));
  for (int i = 0; i < lineTotal; ++i)
  {
    try
    {
      lofts[i].reset(new BRepOffsetAPI_ThruSections(Standard_True, Standard_True, 1e-6));
      // With the compatibility step off, OpenCASCADE uses the wires as given and neither realigns
      // them nor evens out their edges. The wires of one line must therefore match from station to
      // station in edge count, start and direction.
      lofts[i]->CheckCompatibility(Standard_False);
    }
    catch (...)
    {
      // An empty pointer marks the line as unusable; the walk and the build below pass over it
      // while the other lines go on.
      lofts[i].reset();
    }
  }

  int accepted = 0;
  const std::uint64_t walked = walkRoadStations(axis, manager, profile, terrainAt, u,
    [&](double at, const OdGePoint3d& left, const OdGePoint3d& right, const OdGePoint2d& lo, const OdGePoint2d& ro) {
    ++accepted;
    // Right points go to the back and left points to the front, so three stations give L3 L2 L1 R1
    // R2 R3. Closing the polyline afterwards makes one ring round the road. The z is the elevation
    // of the section's outer point.
    outline.appendPoint(OdGePoint3d(right.x, right.y, ro.y));
    outline.prependPoint(OdGePoint3d(left.x, left.y, lo.y));
    // On this thread: a station's few wires are placed in less time than a team takes to start and settle.
    const int lines = std::min(manager.lineCount(), lineTotal);
    for (int i = 0; i < lines; ++i)
    {
      try
      {
        if (!lofts[i])
          continue;
        TopoDS_Shape wire = manager.lineWire(i);
        if (wire.IsNull())
          continue;
        kvnSweep::placeProfileOnCurve(axis, wire, at, 0.0, true);
        lofts[i]->AddWire(TopoDS::Wire(wire));
        // Counted after AddWire, so a wire that threw is not included. The material is overwritten
        // at each station, so the last one added decides it for the whole loft.
        ++wires[i];
        materials[i] = manager.lineMaterialSlot(i);
      }
      catch (...)
      {
        // This line is left out at this station only.
      }
    }
  });
  if (digest)
    *digest = walked;
  outline.setClosed(true);

  // Each loft belongs to one task and can be built without a lock, but the texture manager is
  // shared, so only the adding of faces is serialized. With several threads the lofts are added in
  // whatever order they finish.
  std::mutex adding;
  odParallelFor(0, lineTotal, [&](int i) {
    try
    {
      // A loft needs at least two sections, so a line with a wire at a single station gives no
      // faces.
      if (!lofts[i] || wires[i] < 2)
        return;
      lofts[i]->Build();
      if (!lofts[i]->IsDone())
        return;
      const TopoDS_Shape shape = lofts[i]->Shape();
      const std::lock_guard<std::mutex> lock(adding);
      textureManager.AddAllFacesEx(7, materials[i], shape);
    }
    catch (...)
    {
      // A loft that fails gives no faces.
    }
  }, 0, width, 1);
  return accepted;
}

// The returned function holds this, so it must not outlive the road. The walk cuts 20 m to each
// side; the half width of 200 m passed here makes sectionFromProfile carry the outermost ground
// level on to that distance.
kvnRoadTerrainSection kvnDbRoad::groundSection() const
{
  return [this](const OdGePoint3d& left, const OdGePoint3d& centre, const OdGePoint3d& right, TPolyline& section) {
    return getSectionTerrain(200.0 * unitsPerMetre(), left, centre, right, section);
  };
}

void kvnDbRoad::privateBuildRoad(const opencascade::handle<Geom_BSplineCurve>& axis,
  std::shared_ptr<kvnOCTextureManager>& textureManager)
{
  // Cleared first, so a road without section type or axis keeps 0, which groundShapesItOtherwise
  // reads as never having been built.
  m_sectionsDigest = 0;
  if (m_params.sectionType == ROAD_SECTION_NONE || axis.IsNull())
    return;
  kvnBuildRoadLofts(axis, m_sections[m_params.sectionType], m_profile, m_outline, *textureManager, groundSection(),
    unitsPerMetre(), &m_sectionsDigest);
}

// Tells whether the ground now gives other sections than the last build did, by walking the
// stations again and comparing digests. The stored profile is used as it is, so only changes
// across the sections count, not new ground heights under the axis points.
bool kvnDbRoad::groundShapesItOtherwise() const
{
  assertReadEnabled();
  if (m_params.sectionType == ROAD_SECTION_NONE)
    return false;
  if (m_sectionsDigest == 0)
    return true;
  const opencascade::handle<Geom_BSplineCurve> axis = kvnOCTools::ocConvertCurve(this, false);
  return kvnRoadSectionsDigest(axis, m_sections[m_params.sectionType], m_profile, groundSection(), unitsPerMetre()) !=
         m_sectionsDigest;
}

// Runs a whole build in a fixed order: joins, axis, point elevations, profile, lofts, join
// records, meshes, then the bill. Each step reads what the one before has left in the members.
void kvnDbRoad::BuildRoad(bool force)
{
  assertWriteEnabled();
  if (!kvnSiteBuildHold::mayBuild(this) || !kvnSiteBeginBuild(m_building, force))
    return;
  OdDbDatabase* pDb = database();
  m_bom.clearRows();
  m_bom.assignId(pDb);
  kvnStartSiteMaterials(*this, QStringLiteral("Road"));
  QElapsedTimer timer;
  kvnSiteBuildPause pause(pDb, OD_T("kvnDbRoad::BuildRoad"));
  timer.start();
  double length = 0.0;
  try
  {
    m_meshManager.SetDataBase(pDb);
    refreshSplinePrevParams();
    // A ramp whose section type has not changed keeps its version once it has one; every other
    // build takes the next version.
    if (m_sectionTypeChanged || m_buildVersion == 0 || m_params.sectionType != ROAD_SECTION_RAMP)
      m_buildVersion = nextBuildVersion(m_buildVersion);
    m_sectionTypeChanged = false;
    m_meshManager.clear();
    m_textureManager = std::make_shared<kvnOCTextureManager>();
    m_textureManager->Init(m_materialManager);
    // Reset before the joins are read, so that a joined object changing later can queue a rebuild
    // again.
    m_joinRebuildQueued = false;
    // Must come before the axis is converted, as it may move the end points and their handles and
    // flatten the axis.
    applyJoins();
    refreshSplinePrevParams();

    const opencascade::handle<Geom_BSplineCurve> axis = kvnOCTools::ocConvertCurve(this, false);
    initializeElevationFromBorder(axis);
    createElevationProfile(axis);
    privateBuildRoad(axis, m_textureManager);
    if (!axis.IsNull())
      length = GCPnts_AbscissaPoint::Length(GeomAdaptor_Curve(axis));
    // Read again after applyJoins, so the records describe the snapped ends. With fewer than four
    // control points there is no cubic span to take an end direction from, and both records are
    // cleared.
    const kvnNurbsData data(this);
    const int n = int(data.points.size());
    if (n < 4)
    {
      m_startRecord.clear();
      m_endRecord.clear();
    }
    else
    {
      double first = 0.0, last = 0.0;
      const double u = unitsPerMetre();
      m_profile.elevationAt(0.0, first);
      m_profile.elevationAt(length / u, last);
      first *= u;
      last *= u;
      m_startRecord.valid = true;
      m_startRecord.point = OdGePoint3d(data.points[0].x, data.points[0].y, first);
      // Directions point out of the road. With control points (0,0) and (10,0) the start record
      // holds (-1,0), and a road joined there leaves towards negative x, because applyJoins lays
      // its handle along this vector.
      m_startRecord.direction = (data.points[0] - data.points[1]).normal();
      m_endRecord.valid = true;
      m_endRecord.point = OdGePoint3d(data.points[n - 1].x, data.points[n - 1].y, last);
      m_endRecord.direction = (data.points[n - 1] - data.points[n - 2]).normal();
    }
    for (int i = 0; i < 5; ++i)
      m_textureManager->setTexturedSpace(i, std::shared_ptr<kvnTextureSpace>());
    for (int i = 0; i < 7 && i < m_textureManager->nbTexturedFaces(); ++i)
      m_textureManager->setMaterialRefID(i, i);
    m_meshManager.addTextureManagerFullyParallelExecution(m_textureManager, 0.03 * unitsPerMetre(), 0.52, true, false,
      false, 0.0, 0.0, 0, 80.0);
  }
  catch (const Standard_Failure&)
  {
  }
  catch (const std::exception&)  // OdError too
  {
  }
  // From here on the code also runs after a caught exception, so m_building is cleared and the
  // pause released even when the build was cut short. The length is then whatever had been
  // reached, 0 at the earliest.
  m_meshManager.setOdCadProperty(this);
  logElapsed(QStringLiteral("Road"), int(timer.elapsed()));
  // The areas: the road way and each side beyond it, over the axis length.
  const CRoadSectionManager& section = m_sections[m_params.sectionType >= 0 ? m_params.sectionType : 0];
  // The first block on the right gives the full width of the road way, half of which lies on each
  // side of the axis. With a width of 7 and a left outer point at -5 the left border is 5 - 3.5 =
  // 1.5 wide, or 150 in area over a length of 100.
  double roadWay = 0.0;
  if (!section.rightBlocks().isEmpty())
    section.rightBlocks()[0]->getParameter(kRoadWidthParameter, roadWay);
  const double half = roadWay / 2.0;
  const double leftWidth = std::max(0.0, std::fabs(section.leftOuterPoint().x) - half);
  const double rightWidth = std::max(0.0, std::fabs(section.rightOuterPoint().x) - half);
  kvnAddBomRows(m_bom, kBomRows, {length, roadWay * length, leftWidth * length, rightWidth * length});
  kvnRefreshPaletteWhenSelected(this);
  m_building = false;
  pause.release();
  m_rebuildCheck = true;
}

// ---- join points

bool kvnDbRoad::GetRoadJoinPointNearest(double x, double y, kvnRoadJoinPointData& data)
{
  assertReadEnabled();
  // The search reaches 1 cm in plan and heights play no part. The start sets a new limit when it
  // matches, so the end wins only if it is strictly nearer. Without a match data stays untouched.
  double best = 0.01 * unitsPerMetre();
  bool found = false;
  const OdGePoint3d at(x, y, 0.0);
  if (m_startRecord.valid)
  {
    // End number and owner are stamped into the stored record on each query, so the copy handed
    // out can later be traced back through UpdateRoadJoinPointData.
    m_startRecord.end = 1;
    m_startRecord.ownerId = objectId();
    const double d = distance2dSquared(at, m_startRecord.point);
    if (std::sqrt(d) < best)
    {
      data = m_startRecord;
      found = true;
      best = std::sqrt(d);
    }
  }
  if (m_endRecord.valid)
  {
    m_endRecord.end = 2;
    m_endRecord.ownerId = objectId();
    if (best > std::sqrt(distance2dSquared(at, m_endRecord.point)))
    {
      data = m_endRecord;
      found = true;
    }
  }
  return found;
}

// Refreshes a join point that was handed out earlier; one owned by another object is left alone.
// The whole record is replaced, so the caller sees valid turn false if this end no longer exists.
// End and owner are set again because the stored record may not carry them yet.
void kvnDbRoad::UpdateRoadJoinPointData(kvnRoadJoinPointData& data) const
{
  assertReadEnabled();
  if (!data.valid || !data.ownerId.isValid() || data.ownerId != objectId())
    return;
  if (data.end == 1)
  {
    data = m_startRecord;
    data.end = 1;
    data.ownerId = objectId();
  }
  else if (data.end == 2)
  {
    data = m_endRecord;
    data.end = 2;
    data.ownerId = objectId();
  }
}

void kvnDbRoad::AutoDetectRoadJunction()
{
  assertWriteEnabled();
  const kvnNurbsData axis(this);
  if (axis.points.size() < 4 || !database())
    return;
  kvnDbBorder::GetRoadJoinPointNearest(database(), objectId(), axis.points.first().x, axis.points.first().y,
    m_startJoin);
  kvnDbBorder::GetRoadJoinPointNearest(database(), objectId(), axis.points.last().x, axis.points.last().y,
    m_endJoin);
  // Called last, so that the owners just found will report their changes to this road.
  watchJoinOwners();
}

// Makes each joined object notify this road through modified. Reactors are not removed here when a
// join ends; modified ignores an object that neither join names.
void kvnDbRoad::watchJoinOwners()
{
  const OdDbObjectId self = objectId();
  if (self.isNull())
    return;
  for (const kvnRoadJoinPointData* join : {&m_startJoin, &m_endJoin})
  {
    if (!join->isValid() || join->ownerId == self || join->ownerId.isErased())
      continue;
    // Opened for read first and upgraded only if the reactor is missing, so an owner already
    // watched is not opened for write.
    OdDbObjectPtr owner = join->ownerId.openObject(OdDb::kForRead);
    if (owner.isNull() || owner->hasPersistentReactor(self))
      continue;
    owner->upgradeOpen();
    owner->addPersistentReactor(self);
  }
}

// Compares what the changed owner now says of each join with what this road last stored. The road
// is open only for notification here and cannot rebuild itself, so a real move queues a command
// instead.
void kvnDbRoad::modified(const OdDbObject* pObject)
{
  assertNotifyEnabled();
  if (!pObject || m_building || m_joinRebuildQueued || objectId().isNull() || isErased())
    return;
  const OdDbObjectId changed = pObject->objectId();
  bool moved = false;
  for (const kvnRoadJoinPointData* join : {&m_startJoin, &m_endJoin})
  {
    if (!join->isValid() || join->ownerId != changed)
      continue;
    // What the owner says of that join point now.
    kvnRoadJoinPointData now = *join;
    if (const kvnDbRoadJunction* junction = kvnDbRoadJunction::cast(pObject).get())
      junction->UpdateRoadJoinPointData(now);
    else if (const kvnDbRoad* road = kvnDbRoad::cast(pObject).get())
      road->UpdateRoadJoinPointData(now);
    else
      continue;
    // The point's tolerance is a length and follows the drawing's unit; the direction has no
    // length and keeps a fixed one.
    const OdGeTol tol(1e-9 * unitsPerMetre());
    moved = moved || !now.valid || !now.point.isEqualTo(join->point, tol) ||
            !now.direction.isEqualTo(join->direction, OdGeTol(1e-9));
  }
  if (!moved)
    return;
  IkvnConsole* console = getConsole();
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  if (!console || !app)
    return;
  // Set only once the command can be sent. Until the next BuildRoad clears it, further changes of
  // the owners add no second command.
  m_joinRebuildQueued = true;
  console->queueCommand(QStringLiteral("InvalidateEntity ") + app->objectReference(objectId()), false, database(), 0);
}

OdResult kvnDbRoad::subMoveGripPointsAt(const OdDbVoidPtrArray& gripAppData, const OdGeVector3d& offset, int flags)
{
  assertWriteEnabled();
  // The base class moves the points first; the axis read after it already holds the new positions.
  const OdResult res = kvnTerrainXSplineParent::subMoveGripPointsAt(gripAppData, offset, flags);
  const kvnNurbsData axis(this);
  const int last = int(axis.points.size()) - 1;
  for (void* item : gripAppData)
  {
    OdDbPBSplineGripAppData* grip = static_cast<OdDbPBSplineGripAppData*>(item);
    if (!grip || last < 1)
      continue;
    const int index = grip->pointInfo().index;
    if (index != 0 && index != last)
      continue;
    // Only the two ends can join. An end dragged to a place with no join point near it loses its
    // join, so the next build does not pull it back.
    kvnRoadJoinPointData& join = index == 0 ? m_startJoin : m_endJoin;
    const OdGePoint3d p = axis.points[index];
    if (!database() ||
        !kvnDbBorder::GetRoadJoinPointNearest(database(), objectId(), p.x, p.y, join))
      join.clear();
  }
  watchJoinOwners();
  return res;
}

// The first and last control points snap onto what the ends are joined to,
// and the ends become Bezier corners heading along the join.
void kvnDbRoad::applyJoins()
{
  m_startJoin.refresh();
  m_endJoin.refresh();
  kvnNurbsData data(this);
  kvnPointModeArray modes = pointModes();
  const int n = int(data.points.size());
  bool joined = false;
  // The handle along the join: 10 m in the drawing's unit.
  const double handle = kvnFieldEntityUnitTransform::getDefaultDistance(database(), 10.0);
  // Four control points at least, so that the handles at the two ends are different points. A
  // start join at (100,50) with direction (1,0) and a handle of 10 puts the first point there and
  // the second at (110,50).
  if (n >= 4 && m_startJoin.isValid() && !modes.isEmpty())
  {
    modes[0] = kvnOdDbSplineStaticEx::BezierCorner;
    data.points[0] = OdGePoint3d(m_startJoin.point.x, m_startJoin.point.y, 0.0);
    data.points[1] = data.points[0] + m_startJoin.direction * handle;
    joined = true;
  }
  if (n >= 4 && m_endJoin.isValid() && !modes.isEmpty())
  {
    modes[modes.size() - 1] = kvnOdDbSplineStaticEx::BezierCorner;
    data.points[n - 1] = OdGePoint3d(m_endJoin.point.x, m_endJoin.point.y, 0.0);
    data.points[n - 2] = data.points[n - 1] + m_endJoin.direction * handle;
    joined = true;
  }
  // The axis stays at z 0, since heights live in the profile. An axis that is already flat and has
  // no join is not written back.
  bool flat = true;
  for (OdGePoint3d& p : data.points)
  {
    flat = flat && p.z == 0.0;
    p.z = 0.0;
  }
  if ((!flat || joined) && n > 0)
  {
    data.writeTo(this);
    if (joined)
      setPointModes(modes, true);
    computeCurveExtent(true);
  }
}

bool kvnDbRoad::getSectionTerrain(double halfWidth, const OdGePoint3d& left, const OdGePoint3d& centre,
  const OdGePoint3d& right, TPolyline& out) const
{
  OdDbDatabase* pDb = database();
  if (!pDb)
    return false;
  const OdDbObjectId borderId = kvnDbBorder::getMainBorderId(pDb);
  if (!borderId.isValid())
    return false;
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.openObject(OdDb::kForRead));
  if (border.isNull())
    return false;
  TPolyline path, profile;
  // The ground is read along the straight line from left to right; the centre is used only
  // afterwards, to measure offsets.
  path.appendPoint(OdGePoint3d(left.x, left.y, 0.0));
  path.appendPoint(OdGePoint3d(right.x, right.y, 0.0));
  if (!border->getElevationProfile(path, profile, true))
    return false;
  return sectionFromProfile(profile, halfWidth, left, centre, right, out);
}

// Turns ground points into pairs of signed offset from the centre and elevation. A point nearer to
// the left end gets a negative offset: with left 0, centre 20 and right 40 on the x axis, a point
// at 5 with height 12 becomes (-15, 12).
bool kvnDbRoad::sectionFromProfile(const TPolyline& profile, double halfWidth, const OdGePoint3d& left,
  const OdGePoint3d& centre, const OdGePoint3d& right, TPolyline& out)
{
  if (profile.vertexCount() == 0)
    return false;
  halfWidth = std::fabs(halfWidth);
  out.clear();
  for (const TVertex* v = profile.firstVertex(); v; v = profile.nextVertex(v))
  {
    const OdGePoint3d p = v->getPoint();
    double d = distance2d(p, centre);
    if (distance2dSquared(p, right) > distance2dSquared(p, left))
      d = -d;
    out.appendPoint(OdGePoint3d(d, p.z, 0.0));
  }
  // There is at least one vertex here, since an empty profile was turned away above. When
  // halfWidth reaches further than the ground, the end is carried on level: (-15, 12) with 200
  // gets (-200, 12) before it.
  const TVertex* first = out.firstVertex();
  if (halfWidth > std::fabs(first->x()))
    out.prependPoint(OdGePoint3d(first->x() < 0 ? -halfWidth : halfWidth, first->y(), 0.0));
  const TVertex* lastVertex = out.lastVertex();
  if (halfWidth > std::fabs(lastVertex->x()))
    out.appendPoint(OdGePoint3d(lastVertex->x() < 0 ? -halfWidth : halfWidth, lastVertex->y(), 0.0));
  return true;
}
