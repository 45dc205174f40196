// The road build: axis at z 0, vertical profile from the point elevations,
// sections at evenly spaced stations, one ruled loft per section line, the
// lofts' faces into the texture manager and the mesh cache, and the plan
// outline through the outermost section points.
#include "kvnDbRoad.h"
#include "kvnRoadLofts.h"

#include "TLine2d.h"
#include "kvnNurbsData.h"
#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnSweepHelpers.h"

#include <BRepOffsetAPI_ThruSections.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>
#ifdef _OPENMP
#include <omp.h>
#endif

namespace {

OdUInt32 nextBuildVersion(OdUInt32 v)
{
  return OdUInt32((OdUInt64(v) + 1) % 4294967295ull);
}

int maxThreads()
{
#ifdef _OPENMP
  return omp_get_max_threads();
#else
  return 1;
#endif
}

bool inGrownBox(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b)
{
  const double g = 0.01;
  return p.x >= std::min(a.x, b.x) - g && p.x <= std::max(a.x, b.x) + g && p.y >= std::min(a.y, b.y) - g &&
         p.y <= std::max(a.y, b.y) + g;
}

} // namespace

bool kvnDbRoad::segmentsCross(const OdGePoint3d& a1, const OdGePoint3d& a2, const OdGePoint3d& b1,
  const OdGePoint3d& b2)
{
  TLine2d a, b;
  if (!a.setThroughPoints(a1, a2) || !b.setThroughPoints(b1, b2))
    return false;
  OdGePoint3d x;
  if (a.intersect(b, x) != 0)
    return false;
  return inGrownBox(x, a1, a2) && inGrownBox(x, b1, b2);
}

void kvnDbRoad::getTerrainProfiles(std::shared_ptr<CObjectTerrainConstrain>& constraint) const
{
  assertReadEnabled();
  constraint = std::make_shared<CObjectTerrainConstrain>();
  constraint->addProfile(m_outline);
}

void kvnDbRoad::initializeElevationFromBorder(const opencascade::handle<Geom_BSplineCurve>&)
{
  int n = getNumBasicEditablePoints();
  if (isClosed() && n > 0)
    --n;
  n = std::max(n, 0);
  if (int(m_pointElevations.size()) == n)
    return;
  // Without a terrain below the new points they start at 0.
  m_pointElevations.resize(unsigned(n), 0.0);
}

void kvnDbRoad::createElevationProfile(const opencascade::handle<Geom_BSplineCurve>& axis)
{
  m_profile.clear();
  const int n = int(m_pointElevations.size());
  if (axis.IsNull() || axis->NbKnots() < 2)
    return;
  GeomAdaptor_Curve plan(axis);
  m_profile.addPoint(0.0, n > 0 ? m_pointElevations[0] : 0.0);
  int i = 1;
  double station = 0.0;
  for (int j = 2; j <= axis->NbKnots(); ++j)
  {
    station += GCPnts_AbscissaPoint::Length(plan, axis->Knot(j - 1), axis->Knot(j));
    m_profile.addPoint(station, i < n ? m_pointElevations[i] : 0.0);
    if (++i >= n)
      i = 0;
  }
  m_profile.flattenEnds(0.2, 0.2);
  m_profile.computeRoundings();
}

int kvnBuildRoadLofts(const opencascade::handle<Geom_BSplineCurve>& axis, CRoadSectionManager& manager,
  CRoadElevationProfile& profile, TPolyline& outline, kvnOCTextureManager& textureManager,
  const kvnRoadTerrainSection& terrainAt)
{
  outline.clear();
  if (axis.IsNull())
    return 0;
  // The axis lies at z 0, so its own length is its plan length.
  GeomAdaptor_Curve plan(axis);
  const double first = axis->FirstParameter(), last = axis->LastParameter();
  const double length = GCPnts_AbscissaPoint::Length(plan, first, last);
  double steps = length / 4.0;
  if (steps < 100.0 - 1e-10)
    steps = 100.0;
  const double dt = std::fabs(last - first) / steps;
  const int lineTotal = manager.sectionLineCount();
  const bool needsTerrain = terrainAt && manager.needsTerrain();
  std::vector<std::unique_ptr<BRepOffsetAPI_ThruSections>> lofts(size_t(std::max(lineTotal, 0)));
  std::vector<int> materials(lofts.size(), 0);
  std::vector<int> wires(lofts.size(), 0);
  // One thread per section line at most: the loops are as wide as the section.
  const int width = std::max(1, std::min(lineTotal, maxThreads()));
#pragma omp parallel for schedule(static) num_threads(width)
  for (int i = 0; i < lineTotal; ++i)
  {
    try
    {
      lofts[i].reset(new BRepOffsetAPI_ThruSections(Standard_True, Standard_True, 1e-6));
      lofts[i]->CheckCompatibility(Standard_False);
    }
    catch (...)
    {
      lofts[i].reset();
    }
  }

  int accepted = 0;
  bool firstStation = true;
  OdGePoint3d previousLeft, previousRight;
  double station = 0.0, previousT = first;
  for (double t = first; t <= last + dt / 2.0; t += dt)
  {
    const double at = std::min(t, last);
    station += GCPnts_AbscissaPoint::Length(plan, previousT, at);
    previousT = at;
    double z = 0.0;
    if (!profile.elevationAt(station, z))
      continue;
    TPolyline terrain;
    bool withTerrain = false;
    if (needsTerrain)
    {
      gp_Pnt2d l, r;
      gp_Pnt c;
      kvnSweep::offsetPointOnCurve(axis, at, -20.0, l);
      kvnSweep::offsetPointOnCurve(axis, at, 20.0, r);
      axis->D0(at, c);
      withTerrain = terrainAt(OdGePoint3d(l.X(), l.Y(), 0.0), OdGePoint3d(c.X(), c.Y(), 0.0),
        OdGePoint3d(r.X(), r.Y(), 0.0), terrain);
    }
    manager.buildSection(z, withTerrain ? &terrain : nullptr);
    const OdGePoint2d lo = manager.leftOuterPoint(), ro = manager.rightOuterPoint();
    gp_Pnt2d pl, pr;
    kvnSweep::offsetPointOnCurve(axis, at, lo.x, pl);
    kvnSweep::offsetPointOnCurve(axis, at, ro.x, pr);
    const OdGePoint3d left(pl.X(), pl.Y(), 0.0), right(pr.X(), pr.Y(), 0.0);
    if (!firstStation && kvnDbRoad::segmentsCross(previousLeft, previousRight, left, right))
      continue;
    previousLeft = left;
    previousRight = right;
    firstStation = false;
    ++accepted;
    outline.appendPoint(OdGePoint3d(right.x, right.y, ro.y));
    outline.prependPoint(OdGePoint3d(left.x, left.y, lo.y));
    const int lines = std::min(manager.lineCount(), lineTotal);
#pragma omp parallel for schedule(static) num_threads(width) if (lines > 1)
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
        ++wires[i];
        materials[i] = manager.lineMaterialSlot(i);
      }
      catch (...)
      {
        // This line is left out at this station only.
      }
    }
  }
  outline.setClosed(true);

#pragma omp parallel for schedule(dynamic, 1) num_threads(width)
  for (int i = 0; i < lineTotal; ++i)
  {
    try
    {
      if (!lofts[i] || wires[i] < 2)
        continue;
      lofts[i]->Build();
      if (!lofts[i]->IsDone())
        continue;
      const TopoDS_Shape shape = lofts[i]->Shape();
#pragma omp critical(kvnRoadLoftFaces)
      textureManager.AddAllFacesEx(7, materials[i], shape);
    }
    catch (...)
    {
      // A loft that fails gives no faces.
    }
  }
  return accepted;
}

void kvnDbRoad::privateBuildRoad(const opencascade::handle<Geom_BSplineCurve>& axis,
  std::shared_ptr<kvnOCTextureManager>& textureManager)
{
  if (m_sectionType == ROAD_SECTION_NONE || axis.IsNull())
    return;
  kvnBuildRoadLofts(axis, m_sections[m_sectionType], m_profile, m_outline, *textureManager);
}

void kvnDbRoad::BuildRoad(bool force)
{
  assertWriteEnabled();
  if (force)
    m_building = false;
  if (m_building)
    return;
  m_building = true;
  try
  {
    m_meshes.SetDataBase(database());
    refreshSplinePrevParams();
    if (m_sectionTypeChanged || m_buildVersion == 0 || m_sectionType != ROAD_SECTION_RAMP)
      m_buildVersion = nextBuildVersion(m_buildVersion);
    m_sectionTypeChanged = false;
    m_meshes.clear();
    m_textureManager = std::make_shared<kvnOCTextureManager>();

    // The axis lies in the plan; heights come from the profile and sections.
    kvnNurbsData data(this);
    bool flat = true;
    for (OdGePoint3d& p : data.points)
    {
      flat = flat && p.z == 0.0;
      p.z = 0.0;
    }
    if (!flat && !data.points.isEmpty())
    {
      data.writeTo(this);
      computeCurveExtent(true);
    }
    refreshSplinePrevParams();

    const opencascade::handle<Geom_BSplineCurve> axis = kvnOCTools::ocConvertCurve(this, false);
    initializeElevationFromBorder(axis);
    createElevationProfile(axis);
    privateBuildRoad(axis, m_textureManager);
    for (int i = 0; i < 5; ++i)
      m_textureManager->setTexturedSpace(i, std::shared_ptr<kvnTextureSpace>());
    for (int i = 0; i < 7 && i < m_textureManager->nbTexturedFaces(); ++i)
      m_textureManager->setMaterialRefID(i, i);
    m_meshes.addTextureManagerFullyParallelExecution(m_textureManager, 0.03, 0.52, true, false, false, 0.0, 0.0, 0,
      80.0);
  }
  catch (const Standard_Failure&)
  {
  }
  catch (const std::exception&)
  {
  }
  catch (const OdError&)
  {
  }
  m_meshes.setOdCadProperty(this);
  m_building = false;
  m_rebuildCheck = true;
}
