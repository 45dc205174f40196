/*
 * Shapes a closed outline into terrain with spokes that run from evenly spaced rim points to one
 * common centre, each with a curved profile that the mesh follows. refreshInternalGridIn derives
 * the spokes and the mesh from the spline and m_params; drawing, exploding, grips and filing then
 * work from those stored results. Each rebuild also takes a snapshot of the outline, and the close
 * of the entity compares against it to decide whether another rebuild is due. Stored spokes and
 * mesh are in drawing coordinates, although they are computed in metres near the origin.
 */
#include "kvnDbRadialTerrainZone.h"
#include "kvnSiteCopies.h"
#include "kvnFieldEntityUnitTransform.h"

#include "CMeshBuilderCollector.h"
#include "TMeshBuilder.h"
#include "TMeshConversions.h"
#include "kvnDbVersion.h"
#include "kvnNurbsData.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTools.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnTextureSpace.h"
#include "kvnZoneOutline.h"

#include "IkvnViewSystem.h"
#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbSpline.h"
#include "OdError.h"
#include "OdGeKnotVector.h"
#include "OdGeMatrix3d.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <gp.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <QObject>

#include <algorithm>
#include <cmath>
#include <exception>

ODRX_DEFINE_MEMBERS_EX(kvnDbRadialTerrainZone, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbRadialTerrainZone"), OD_T("kvnDbRadialTerrainZone"))

namespace {

// Five degrees in radians, handed as the angle when the outline and the profiles are approximated
// by wires.
const double kWireTolerance = 0.08726646259971647;
// Counts read from a record beyond these are no zone's.
const OdInt32 kMaxFiledSpokes = 100000;

} // namespace

// The rows drive both kvnWriteParameters and kvnReadParameters, so their order belongs to the
// record's layout. The CountsChecked row stands after the two counts because the check it triggers
// needs both of them.
const std::array<kvnDbRadialTerrainZone::Parameter, 6>& kvnDbRadialTerrainZone::parameters()
{
  using P = Params;
  using Row = Parameter;
  // The page's rows rebuild the zone and read the taper as a length: they are written by hand.
  static const std::array<Row, 6> table = {
    Row::choiceU8("LineSource", &P::lineSource).keptByDefaults(),
    Row::count("Segments", &P::spokeCount).keptByDefaults(),
    Row::count("PointsPerSpoke", &P::pointsPerSpoke).keptByDefaults(),
    // The read refuses spoke counts beyond those filed here, before it reads on.
    Row::elsewhere("CountsChecked"),
    Row::number("TaperFactor", &P::taper).keptByDefaults(),
    Row::length("GridZOffset", &P::heightOffset).keptByDefaults(),
  };
  return table;
}

// Holds what readRecord reads until takeRecord hands it to the zone. Since readRecord is const and
// fills only this, a record refused halfway has changed none of the zone's own parameters, spokes
// or mesh.
struct kvnDbRadialTerrainZone::Record : kvnZoneRecordTail<kvnDbRadialTerrainZoneIfcData>
{
  Params params;
  OdArray<OdGePoint3dArray> spokes;
  kvnDbPolyMeshPtr mesh;
};

kvnDbRadialTerrainZone::kvnDbRadialTerrainZone() : m_ifcData(std::make_shared<kvnDbRadialTerrainZoneIfcData>())
{
  m_ifcData->description = OdString::fromQString(QObject::tr("N/A"));
}

std::shared_ptr<kvnOCMaterialManager> kvnDbRadialTerrainZone::createMaterialManager(OdDbDatabase* pDb)
{
  return kvnOneSlotZoneMaterials(pDb, getIniSectionName(), QStringLiteral("RadialTerrain"), QObject::tr("Radial terrain"));
}

// Copies the settings into the zone's own manager instead of sharing the given one. Nothing
// happens when either is missing or when both are the same object.
void kvnDbRadialTerrainZone::assignMaterialManager(const kvnOCMaterialManager* manager)
{
  assertWriteEnabled();
  if (m_materialManager && manager && manager != m_materialManager.get())
    m_materialManager->Assign(manager);
}

// Changes the material on the mesh already built, without a rebuild.
void kvnDbRadialTerrainZone::updatePolyMesh(int slot)
{
  assertWriteEnabled();
  if (m_materialManager && !m_mesh.isNull())
    kvnApplyMaterialSlot(*m_materialManager, slot, m_mesh.get());
}

bool kvnDbRadialTerrainZone::validate(OdString& message) const
{
  assertReadEnabled();
  return kvnValidateZoneOutline(this, message);
}

// Zones are the gaps between the points of a spoke, one fewer than the points: 5 points are
// reported as 4 zones, and setParams adds the one back. The heights are read from the outline's
// control points, not from the spokes.
void kvnDbRadialTerrainZone::getParams(OdInt32& lineSource, OdArray<double>& heights, int& segments, int& zones,
  double& startEndAngle, double& zOffset) const
{
  assertReadEnabled();
  lineSource = m_params.lineSource;
  segments = m_params.spokeCount;
  zones = m_params.pointsPerSpoke - 1;
  startEndAngle = m_params.taper;
  zOffset = m_params.heightOffset;
  const kvnNurbsData d(this);
  const int n = std::max(0, getNumBasicEditablePoints());
  heights.resize(OdUInt32(n));
  for (int i = 0; i < n; ++i)
  {
    // Editable points are numbered apart from control points, so the index is translated first.
    // One beyond the control points gives the height 0.
    const int c = getPointCVIndex(i);
    heights[i] = c < int(d.points.size()) ? d.points[c].z : 0.0;
  }
}

void kvnDbRadialTerrainZone::setParams(OdInt32 lineSource, const OdArray<double>&, int segments, int zones,
  double startEndAngle, double zOffset, bool rebuild)
{
  assertWriteEnabled();
  m_params.lineSource = lineSource;
  // The count is brought into the range kMinSpokes to kMaxSpokes instead of being refused.
  m_params.spokeCount = std::min(kMaxSpokes, std::max(kMinSpokes, segments));
  // At least one zone, hence at least two points: a spoke needs its rim end and its centre end.
  m_params.pointsPerSpoke = std::max(1, zones) + 1;
  m_params.taper = startEndAngle;
  m_params.heightOffset = zOffset;
  // Without a rebuild the stored spokes keep their old number and length until the next refresh.
  // Code that loops by the counts in m_params must therefore check the real sizes, as dwgOutFields
  // and getGripSegmentAndZone do.
  if (rebuild)
    invalidateGrid(false);
}

void kvnDbRadialTerrainZone::invalidateGrid(bool)
{
  assertWriteEnabled();
  refreshInternalGrid();
}

// Rebuilds when the outline no longer matches the snapshot of the last build. A parameter changed
// without a rebuild does not trigger it.
void kvnDbRadialTerrainZone::updateModifiedEntity()
{
  assertWriteEnabled();
  if (m_cachedOutline.differs(this))
    refreshInternalGrid();
}

void kvnDbRadialTerrainZone::cacheOutline()
{
  m_cachedOutline.take(this);
}

// The profile depends on the two ends alone; points between them do not bend it. Fewer than two
// points give a null curve, which callers skip.
opencascade::handle<Geom_BSplineCurve> kvnDbRadialTerrainZone::spokeProfile(const OdGePoint3dArray& spoke) const
{
  if (spoke.size() < 2)
    return opencascade::handle<Geom_BSplineCurve>();
  OdGePoint3dArray ends;
  ends.append(spoke.first());
  ends.append(spoke.last());
  return getSplineFromPointsEx(ends);
}

// Makes one cubic span from a to b that leaves both ends level, because each inner pole has the
// height of the end next to it. The taper sets how far those poles reach. With a taper of 60 and a
// spoke 10 long, f is 40 and e is 4: the pole near the rim lies 0.8 from a, the one near the
// centre 4 from b.
opencascade::handle<Geom_BSplineCurve> kvnDbRadialTerrainZone::getSplineFromPointsEx(
  const OdGePoint3dArray& points) const
{
  if (points.size() != 2)
    return opencascade::handle<Geom_BSplineCurve>();
  const OdGePoint3d& a = points[0];
  const OdGePoint3d& b = points[1];
  const double d = a.distanceTo(b);
  // A spoke of no length has no direction.
  if (!(d > 1e-10))
    return opencascade::handle<Geom_BSplineCurve>();
  // The limits keep the poles from falling onto the ends or spanning the whole spoke: a taper of
  // 97 gives 3, raised to 6, and a taper of 0 gives 100, lowered to 98.
  double f = 100.0 - m_params.taper;
  if (std::fabs(f) <= 6.0)
    f = 6.0;
  if (std::fabs(f) > 98.0)
    f = 98.0;
  const double e = d * f / 100.0;
  const OdGeVector3d u = (b - a) / d;
  OdGePoint3d q1 = a + u * (e / 5.0);
  q1.z = a.z;
  OdGePoint3d q2 = b - u * e;
  q2.z = b.z;
  TColgp_Array1OfPnt poles(1, 4);
  poles(1) = gp_Pnt(a.x, a.y, a.z);
  poles(2) = gp_Pnt(q1.x, q1.y, q1.z);
  poles(3) = gp_Pnt(q2.x, q2.y, q2.z);
  poles(4) = gp_Pnt(b.x, b.y, b.z);
  // Multiplicity 4 at both ends of a cubic makes a single Bezier span, which takes exactly the
  // four poles above (4 + 4 - 3 - 1).
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = 0.0;
  knots(2) = 1.0;
  TColStd_Array1OfInteger mults(1, 2);
  mults(1) = 4;
  mults(2) = 4;
  // A curve OpenCascade refuses becomes a null handle, the same answer as for a spoke without
  // length.
  try
  {
    return new Geom_BSplineCurve(poles, knots, mults, 3);
  }
  catch (const Standard_Failure&)
  {
    return opencascade::handle<Geom_BSplineCurve>();
  }
}

void kvnDbRadialTerrainZone::refreshInternalGrid()
{
  refreshInternalGridIn(database());
}

void kvnDbRadialTerrainZone::refreshInternalGridIn(OdDbDatabase* pDb)
{
  assertWriteEnabled();
  // Seven control points are two cubic spans (2 x 3 + 1). With fewer, or for an open or erased
  // outline or no database, the previous spokes and mesh stay as they are.
  if (!isClosed() || isErased() || numControlPoints() < 7 || !pDb)
    return;
  const int n = std::max(1, int(m_params.spokeCount));
  const int p = std::max(1, int(m_params.pointsPerSpoke));
  OdArray<OdGePoint3dArray> spokes;
  spokes.resize(OdUInt32(n), OdGePoint3dArray());
  for (OdGePoint3dArray& spoke : spokes)
    spoke.resize(OdUInt32(p), OdGePoint3d::kOrigin);
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  mesh->setDatabaseDefaults(pDb);
  try
  {
    const opencascade::handle<Geom_BSplineCurve> drawn = kvnOCTools::ocConvertCurve(this, false);
    if (drawn.IsNull())
      return;
    // The mesh is built in metres near the origin, as a metre site at the
    // origin is, and placed back: the triangulation's tolerances are lengths
    // in metres, and it is sensitive to the rounding of large coordinates.
    const double perMetre = kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 1.0);
    // A kilometre in drawing units. In a millimetre drawing perMetre is 1000 and block 1,000,000,
    // so a start at X = 52,340,000 is shifted by 52,000,000 and then scaled to 340 metres.
    const double block = 1000.0 * perMetre;
    const gp_Pnt first = drawn->Pole(1);
    const OdGeVector3d offset(std::round(first.X() / block) * block, std::round(first.Y() / block) * block, 0.0);
    gp_Trsf toOrigin, toMetres;
    toOrigin.SetTranslation(gp_Vec(-offset.x, -offset.y, 0.0));
    toMetres.SetScale(gp::Origin(), 1.0 / perMetre);
    const opencascade::handle<Geom_BSplineCurve> boundary = opencascade::handle<Geom_BSplineCurve>::DownCast(drawn->Copy());
    // The right-hand factor acts first: the shift is in drawing units and has to happen before the
    // scaling to metres.
    boundary->Transform(toMetres * toOrigin);
    // On a grid of a micrometre: the rounding of large coordinates leaves no
    // trace, and the same outline gives the same mesh wherever it lies.
    for (int i = 1; i <= boundary->NbPoles(); ++i)
    {
      const gp_Pnt q = boundary->Pole(i);
      boundary->SetPole(i, gp_Pnt(std::round(q.X() * 1e6) / 1e6, std::round(q.Y() * 1e6) / 1e6,
                                  std::round(q.Z() * 1e6) / 1e6));
    }
    // The inverse of the transform above, so in the opposite order: scale up first, then shift
    // back.
    const OdGeMatrix3d toDrawing = OdGeMatrix3d::translation(offset) * OdGeMatrix3d::scaling(perMetre);
    GeomAdaptor_Curve adaptor(boundary);
    const double length = GCPnts_AbscissaPoint::Length(adaptor);
    // Spokes are spaced by arc length along the rim, so crowded control points do not crowd the
    // spokes.
    const double step = length / n;
    const gp_Pnt start = boundary->Value(boundary->FirstParameter());
    OdGeVector3d sum;
    for (int i = 0; i < n; ++i)
    {
      // Counting from i + 1 puts the last spoke at the full length, which on a closed outline is
      // its start: four spokes on a rim of 100 stand at 25, 50, 75 and 100. The minimum stops
      // rounding from asking for a point past the end.
      const double at = std::min(length, step * (i + 1));
      GCPnts_AbscissaPoint abscissa(adaptor, at, adaptor.FirstParameter());
      const gp_Pnt q = abscissa.IsDone() ? boundary->Value(abscissa.Parameter()) : start;
      spokes[i][0] = OdGePoint3d(q.X(), q.Y(), q.Z());
      sum += spokes[i][0].asVector();
    }
    // The mean of the rim points in plan. Its height is that of the outline's start plus the
    // offset, which is divided because the building is in metres: 500 in a millimetre drawing adds
    // 0.5.
    const OdGePoint3d centre(sum.x / n, sum.y / n, start.Z() + m_params.heightOffset / perMetre);
    for (OdGePoint3dArray& spoke : spokes)
    {
      // Point 0 is on the rim and the last point is the shared centre. With p = 5 the three
      // between lie at a quarter, a half and three quarters of the way.
      spoke[p - 1] = centre;
      // The points between lie on the straight spoke; the profile shapes them.
      for (int j = 1; j < p - 1; ++j)
        spoke[j] = spoke[0] + (centre - spoke[0]) * (double(j) / (p - 1));
    }
    TMeshBuilder builder;
    CMeshBuilderCollector collector(&builder);
    // One centimetre; the curves are in metres here, so no conversion to the drawing's unit is
    // needed.
    const double curvature = 0.01;
    collector.setOutlineFromWire(kvnOCTools::ocApproximateWireFromBSplineEx(boundary, kWireTolerance, curvature));
    for (const OdGePoint3dArray& spoke : spokes)
    {
      const opencascade::handle<Geom_BSplineCurve> profile = spokeProfile(spoke);
      if (!profile.IsNull())
        collector.addWire(kvnOCTools::ocApproximateWireFromBSplineEx(profile, kWireTolerance, curvature), false);
    }
    // Created on the first build that needs it; the material name read below requires a manager.
    if (!m_materialManager)
    {
      m_materialManager = createMaterialManager(pDb);
      m_materialCollector.setMaterialManager(m_materialManager, objectId());
    }
    collector.buildMesh(nullptr, false);
    // Has to precede toEntityMesh, so that the entity's mesh receives drawing coordinates.
    builder.transformVertices(toDrawing);
    QString name;
    m_materialManager->getMaterialName(0, name);
    collector.toEntityMesh(0, mesh, 50.0, OdString::fromQString(name), std::make_shared<kvnTextureSpacePlanar>());
    // The spokes follow the mesh into drawing coordinates, which drawing, grips and filing expect
    // of m_spokes.
    for (OdGePoint3dArray& spoke : spokes)
      for (OdGePoint3d& point : spoke)
        point.transformBy(toDrawing);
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
  m_spokes = spokes;
  m_mesh = mesh;
  // Taken with the new mesh, so that the next close finds the outline unchanged and does not build
  // again.
  cacheOutline();
}

// Adds the mesh as last built and triggers no refresh; a zone without one adds nothing.
void kvnDbRadialTerrainZone::AddTriangles(TMeshBuilder* builder) const
{
  assertReadEnabled();
  if (builder && !m_mesh.isNull())
    addPolyMeshToBuilder(builder, m_mesh);
}

// ---- filing

void kvnDbRadialTerrainZone::dwgOutFields(OdDbDwgFiler* filer) const
{
  // The order here is the order readRecord expects: version, parameters, points spoke by spoke,
  // mesh, the spline flag, then the common tail.
  assertReadEnabled();
  kvnTerrainXSplineParent::dwgOutFields(filer);
  filer->wrInt32(kRecordVersion);
  kvnWriteParameters(filer, m_params, parameters());
  // The layout holds N x P points: the ones the zone has, the origin for the rest.
  for (int i = 0; i < m_params.spokeCount; ++i)
    for (int j = 0; j < m_params.pointsPerSpoke; ++j)
    {
      const bool held = i < int(m_spokes.size()) && j < int(m_spokes[i].size());
      filer->wrPoint3d(held ? m_spokes[i][j] : OdGePoint3d::kOrigin);
    }
  kvnWriteZoneMesh(filer, m_mesh);
  // Says that no extra spline follows; readRecord still reads past one where this flag is set.
  filer->wrBool(false);
  kvnWriteZoneRecordTail(filer, m_materialManager, m_unitTransform, *m_ifcData);
}

OdResult kvnDbRadialTerrainZone::readRecord(OdDbDwgFiler* filer, OdInt32 version, bool legacy, Record& r) const
{
  Params& p = r.params;
  // Used twice: passed along so the parameter read can test the counts on the way, and asked again
  // below to refuse the record. It looks at both counts and ignores the row it is given.
  const auto held = [&](const Parameter&) {
    return p.spokeCount >= 0 && p.pointsPerSpoke >= 0 && p.spokeCount <= kMaxFiledSpokes &&
           p.pointsPerSpoke <= kMaxFiledSpokes;
  };
  kvnReadParameters(filer, version, p, parameters(), held);
  if (!held(parameters()[0]))
    return eInvalidInput;
  // A point is three doubles, 24 bytes. The check comes before the resize, so a damaged count
  // cannot ask for more memory than the record could fill. The product is taken in 64 bits because
  // 100000 x 100000 does not fit into 32.
  if (!filerHoldsCount(filer, OdInt64(p.spokeCount) * p.pointsPerSpoke, 24))
    return eInvalidInput;
  r.spokes.resize(OdUInt32(p.spokeCount), OdGePoint3dArray());
  for (OdGePoint3dArray& spoke : r.spokes)
  {
    spoke.resize(OdUInt32(p.pointsPerSpoke));
    for (OdGePoint3d& p : spoke)
      p = filer->rdPoint3d();
  }
  if (!kvnReadZoneMesh(filer, r.mesh))
    return eInvalidInput;
  if (filer->rdBool())
  {
    // The spline is not kept, but its fields must be read for the tail to begin at the right
    // place.
    OdDbSplinePtr discarded = OdDbSpline::createObject();
    if (discarded->dwgInFields(filer) != eOk)
      return eInvalidInput;
  }
  return kvnReadZoneRecordTail(filer, version, legacy, r);
}

void kvnDbRadialTerrainZone::takeRecord(Record& r)
{
  m_params = r.params;
  m_spokes = r.spokes;
  m_mesh = r.mesh;
  kvnTakeZoneRecordTail(r, m_materialManager, m_materialCollector, objectId(), m_unitTransform, *m_ifcData);
  // The snapshot matches the outline just read, so the mesh from the record is used as it is until
  // the outline changes.
  cacheOutline();
}

OdResult kvnDbRadialTerrainZone::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  return kvnZoneRecordAccess::readFields(*this, filer, kvnUseFrozenReader(filer));
}

// The same read with the last argument fixed at true instead of decided by kvnUseFrozenReader.
OdResult kvnDbRadialTerrainZone::dwgInFields_20211018_1111(OdDbDwgFiler* filer)
{
  return kvnZoneRecordAccess::readFields(*this, filer, true);
}

// ---- entity

bool kvnDbRadialTerrainZone::subWorldDraw(OdGiWorldDraw* draw) const
{
  assertReadEnabled();
  // While it is dragged, or before it is in a database, the zone shows just what its spline parent
  // draws.
  if (objectId().isValid() && !draw->isDragging())
  {
    if (!m_mesh.isNull())
      draw->geometry().draw(m_mesh);
    for (const OdGePoint3dArray& spoke : m_spokes)
    {
      // Profiles are not stored: they are made again from the spoke ends and the current taper at
      // each draw.
      const opencascade::handle<Geom_BSplineCurve> profile = spokeProfile(spoke);
      if (profile.IsNull())
        continue;
      OdGeNurbCurve3d curve;
      kvnOCTools::ocConvertCurve(profile.get(), curve);
      draw->geometry().nurbs(curve);
    }
  }
  return kvnTerrainXSplineParent::subWorldDraw(draw);
}

OdResult kvnDbRadialTerrainZone::getPlane(OdGePlane&, OdDb::Planarity& planarity) const
{
  return kvnSiteNonPlanar(*this, planarity);
}

// The close in the default IFC project; a modified radial zone updates itself even while its drawing loads.
OdResult kvnDbRadialTerrainZone::subClose()
{
  // The parent's close comes first, and its result is returned whether or not an update follows.
  const OdResult res = kvnTerrainXSplineParent::subClose();
  if (ifcClosedUpdating(true))
    updateModifiedEntity();
  return res;
}

OdResult kvnDbRadialTerrainZone::subTransformBy(const OdGeMatrix3d& xform)
{
  // Mesh, spokes and snapshot are moved along with the spline. If the snapshot stayed behind, the
  // outline would seem changed and the next close would rebuild the zone.
  assertWriteEnabled();
  if (!m_mesh.isNull())
    m_mesh->transformBy(xform);
  for (OdGePoint3dArray& spoke : m_spokes)
    for (OdGePoint3d& p : spoke)
      p.transformBy(xform);
  m_cachedOutline.transformBy(xform);
  // After a change of unit the rows declared as lengths are converted; the taper is a plain number
  // in the table.
  if (m_unitTransform.ODAUnitChanged(database()))
    kvnConvertParameterLengths(m_unitTransform, m_params, parameters());
  return kvnTerrainXSplineParent::subTransformBy(xform);
}

OdResult kvnDbRadialTerrainZone::subExplode(OdRxObjectPtrArray& entitySet) const
{
  // Yields the outline and one spline per spoke that has a profile. The mesh is not among the
  // pieces.
  assertReadEnabled();
  kvnExplodeZoneOutline(this, entitySet);
  for (const OdGePoint3dArray& spoke : m_spokes)
  {
    const opencascade::handle<Geom_BSplineCurve> profile = spokeProfile(spoke);
    if (!profile.IsNull())
    {
      OdDbSplinePtr s = kvnOCTools::ocBSpline2Spline(profile.get());
      if (!s.isNull())
        entitySet.append(s);
    }
  }
  return eOk;
}

bool kvnDbRadialTerrainZone::getGripSegmentAndZone(int index, int& spoke, int& point) const
{
  // Point 0 of a spoke lies on the outline and has no grip here, so each spoke counts one fewer.
  // With 5 points per spoke, index 9 is spoke 9 / 4 = 2, point 9 % 4 + 1 = 2.
  const int inner = m_params.pointsPerSpoke - 1;
  if (index < 0 || inner <= 0 || index >= inner * m_params.spokeCount)
    return false;
  spoke = index / inner;
  point = index % inner + 1;
  // The counts in m_params may be ahead of the stored spokes, so the pair is checked against the
  // real sizes before callers index with it.
  return spoke < int(m_spokes.size()) && point < int(m_spokes[spoke].size());
}

OdResult kvnDbRadialTerrainZone::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  // The parent's grips come first, then the inner points spoke by spoke. subMoveGripPointsAt and
  // getGripSegmentAndZone number them in this order, so the three must change together. The centre
  // gets one grip per spoke.
  const OdResult res = kvnTerrainXSplineParent::subGetGripPoints(gripPoints);
  for (const OdGePoint3dArray& spoke : m_spokes)
    for (unsigned j = 1; j < spoke.size(); ++j)
      gripPoints.append(spoke[j]);
  return res;
}

bool kvnDbRadialTerrainZone::raiseInnerPoint(int spoke, int point, const OdGeVector3d& offset)
{
  // The height follows the screen: a drag across lowers, a drag up raises.
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views ? views->viewOfDatabase(database(), 0, 0, false) : nullptr;
  // The larger screen movement decides, and its amount is added to the height as it is: (3, 10)
  // raises by 10, (10, 3) lowers by 10. Without a view, or when a point cannot be projected, the
  // height stays and false is returned.
  OdGePoint3d& p = m_spokes[spoke][point];
  OdGePoint2d before, after;
  if (!view || !view->worldToScreen(p, before) || !view->worldToScreen(p + offset, after))
    return false;
  const double dx = after.x - before.x, dy = after.y - before.y;
  if (std::fabs(dy) < std::fabs(dx))
    p.z -= dx;
  else if (dy != 0.0)
    p.z += dy;
  return true;
}

OdResult kvnDbRadialTerrainZone::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  assertWriteEnabled();
  OdGePoint3dArray own;
  // The number of the parent's grips is the border: lower indices belong to the spline, the rest,
  // less n, to the spokes.
  kvnTerrainXSplineParent::subGetGripPoints(own);
  const int n = int(own.size());
  for (int index : indices)
  {
    if (index < 0)
      continue;
    if (index < n)
    {
      // Outline grips go to the parent one at a time, and the grid is rebuilt after each that
      // succeeds.
      OdIntArray one;
      one.append(index);
      if (kvnTerrainXSplineParent::subMoveGripPointsAt(one, offset) == eOk)
        refreshInternalGrid();
      continue;
    }
    int spoke = 0, point = 0;
    if (!getGripSegmentAndZone(index - n, spoke, point))
      continue;
    // The last spoke starts at the outline's first point, from which the centre's height is
    // measured. Its rise from rim to centre is therefore the height offset itself: a rim at 2 and
    // a centre dragged to 5 store 3, and the rebuild brings all spokes to that centre.
    if (raiseInnerPoint(spoke, point, offset) && spoke == m_params.spokeCount - 1)
    {
      const OdGePoint3dArray& last = m_spokes[spoke];
      m_params.heightOffset = last.last().z - last.first().z;
      if (objectId().isValid())
        refreshInternalGrid();
    }
  }
  if (objectId().isValid())
    refreshInternalGrid();
  return eOk;
}


OdDbObjectPtr kvnDbRadialTerrainZone::subDeepClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const
{
  // The pointer to member tells the shared helper where the clone keeps its IFC record.
  return kvnDeepCloneAsNewIfcObject(kvnTerrainXSplineParent::subDeepClone(idMap, owner, primary), &kvnDbRadialTerrainZone::m_ifcData);
}
