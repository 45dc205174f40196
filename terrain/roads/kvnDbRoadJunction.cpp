/*
 * Keeps a road junction's parameters, placement and built results, and serves them to neighbouring
 * roads, the terrain and the drawing. The setters store values and rebuild only on request, so
 * join points, perimeter and meshes show the last build until then. Roads find a join point here
 * and later refresh it by owner and index, with the index mapped to a stored order of its own. A
 * move or turn is applied straight to the built results, whereas a scale queues a rebuild. Copies
 * into another drawing have their material references remapped.
 */
#include "kvnDbRoadJunction.h"
#include "kvnSiteConsolePost.h"
#include "kvnRoadBuildCounter.h"

#include "CObjectTerrainConstrain.h"
#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"
#include "kvnCloneIntoOtherDrawing.h"
#include "kvnSiteCopies.h"
#include "kvnDbPolyMesh.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnTerrainPages.h"

#include "OdDbDatabase.h"
#include "OdDbIdMapping.h"
#include "OdDbPoint.h"
#include "OdDbSubentPath.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

#include <QObject>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbRoadJunction, OdDbEntity, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("OdDbEntity"), OD_T("OdDbEntity"))

namespace {

// Callers count join points from 1. Checking here keeps recordOf, which does no check itself,
// inside the array.
void checkIndex(int index)
{
  if (index < 1 || index > kvnDbRoadJunction::kJoinPointCount)
    throw OdError(eInvalidIndex);
}

// The stored order is index 1, 2, 4, 3.
int recordOf(int index) { return index == 3 ? 3 : index == 4 ? 2 : index - 1; }

} // namespace

kvnDbRoadJunctionIfcData::kvnDbRoadJunctionIfcData()
  : kvnSiteEntityIfcData(OD_T("Road Junction"), OD_T("CustomRoadJunction"), OD_T("KVNCUSTOMROADJUNCTION"))
{
}

kvnDbRoadJunction::kvnDbRoadJunction()
  : kvnSiteEntityIfcOf(OD_T("roadjunction"), OD_T("RoadJunction")), m_ifcData(std::make_shared<kvnDbRoadJunctionIfcData>())
{
  // There is no database yet at construction, so the defaults are taken with a null one.
  m_params.setDefaults(OdDbDatabasePtr());
  for (kvnRoadJoinPointData& r : m_joinPoints)
    r.clear();
}

kvnDbRoadJunction::~kvnDbRoadJunction() = default;

QString kvnDbRoadJunction::getIniSectionName() { return desc()->name().toQString(); }

// ---- parameters and placement

void kvnDbRoadJunction::setParams(const SRoadJunctionParams& params, bool rebuild)
{
  assertWriteEnabled();
  m_params = params;
  // Validated after the copy and against the junction's own database, so getParams may give back
  // other values than were passed in.
  m_params.validate(database());
  if (rebuild)
    BuildRoadJunction(true);
}

void kvnDbRoadJunction::getParams(SRoadJunctionParams& params) const
{
  assertReadEnabled();
  params = m_params;
}

// The new centre replaces the whole placement: moves and turns gathered in m_transform by
// subTransformBy are dropped, so they do not add to it.
void kvnDbRoadJunction::setCenter(const OdGePoint3d& center, bool rebuild)
{
  assertWriteEnabled();
  m_params.centerX = center.x;
  m_params.centerY = center.y;
  m_params.centerZ = center.z;
  m_transform.setToIdentity();
  if (rebuild)
    BuildRoadJunction(true);
}

// Gives the centre as last set. Later moves are kept in m_transform and do not show here.
void kvnDbRoadJunction::getCenter(OdGePoint3d& center) const
{
  assertReadEnabled();
  center.set(m_params.centerX, m_params.centerY, m_params.centerZ);
}

void kvnDbRoadJunction::setElevation(double elevation, bool rebuild)
{
  assertWriteEnabled();
  m_params.Elevation = elevation;
  if (rebuild)
    BuildRoadJunction(true);
}

void kvnDbRoadJunction::getElevation(double& elevation) const
{
  assertReadEnabled();
  elevation = m_params.Elevation;
}

// With an elevation of 10 and a foot path thickness of 0.15 this gives 9.85 in road mode, but 10
// for a Rural junction or when FootPathOut is set. GetRoadJoinPointNearest searches at this
// height.
double kvnDbRoadJunction::getAttachElevation() const
{
  assertReadEnabled();
  if (m_params.FootPathOut)
    return m_params.Elevation;
  // The height the build puts the join points at: a Rural junction builds without foot path thickness.
  return m_params.Elevation - (m_params.isRoadMode() ? m_params.footPathThick : 0.0);
}

double kvnDbRoadJunction::getRoadElevation() const
{
  assertReadEnabled();
  return m_params.Elevation - m_params.RoadWayThick;
}

double kvnDbRoadJunction::getSideWalkElevation() const
{
  assertReadEnabled();
  return m_params.Elevation;
}

const CEntityMeshManager& kvnDbRoadJunction::getMeshManager() const
{
  assertReadEnabled();
  return m_meshManager;
}

const kvnRoadJoinPointData& kvnDbRoadJunction::joinPoint(int index) const
{
  checkIndex(index);
  assertReadEnabled();
  // A reference into the junction itself: it is valid as long as the object is, and its content
  // changes with a build or transform.
  return m_joinPoints[recordOf(index)];
}

void kvnDbRoadJunction::updateModifiedEntity()
{
  assertWriteEnabled();
  m_meshManager.setOdCadProperty(this);
}

// ---- materials

std::shared_ptr<kvnOCMaterialManager> kvnDbRoadJunction::createMaterialManager(OdDbDatabase* pDb)
{
  // One row a slot, in the order of the slot numbers.
  const std::vector<kvnMaterialSlotDefault> defaults = {
    {QStringLiteral("Asphalt"), QObject::tr("Asphalt"), QStringLiteral("Asphalt"), QStringLiteral("Road")},
    {QStringLiteral("Asphalt bottom"), QObject::tr("Asphalt bottom"),
     QStringLiteral("Concrete10"), QStringLiteral("SwimmingPool/Fundation")},
    {QStringLiteral("Asphalt border"), QObject::tr("Asphalt border"),
     QStringLiteral("Asphalt"), QStringLiteral("Road")},
    {QStringLiteral("Footpath"), QObject::tr("Footpath"), QStringLiteral("Paving1"), QStringLiteral("Road")},
    {QStringLiteral("Zebra Crossing"), QObject::tr("Zebra Crossing"),
     QStringLiteral("Crossing1"), QStringLiteral("Road")},
    {QStringLiteral("Rural"), QObject::tr("Rural"), QStringLiteral("Ground Cover9"), QStringLiteral("Generic/Site")},
    {QStringLiteral("Shoulder"), QObject::tr("Shoulder"),
     QStringLiteral("Grass4"), QStringLiteral("Generic/Vegetation")},
  };
  return kvnOCMaterialManager::createMaterialManager(pDb, getIniSectionName(), defaults);
}

// ---- join points and terrain

void kvnDbRoadJunction::getTerrainProfiles(std::shared_ptr<CObjectTerrainConstrain>& constraint) const
{
  assertReadEnabled();
  // The caller gets a null constraint when the perimeter has fewer than three points, as it then
  // encloses no area.
  constraint.reset();
  if (m_perimeter.vertexCount() < 3)
    return;
  constraint = std::make_shared<CObjectTerrainConstrain>();
  constraint->setOutline(m_perimeter);
}

bool kvnDbRoadJunction::GetRoadJoinPointNearest(double x, double y, kvnRoadJoinPointData& data)
{
  assertReadEnabled();
  // The distance below is measured in space, so the query is lifted to the height of the join
  // points; otherwise the elevation alone would put them out of reach.
  const OdGePoint3d query(x, y, getAttachElevation());
  // The reach is 0.1 drawing units. Only a strictly smaller distance replaces the best one, so of
  // two equally near points the lower index wins.
  double best = 0.1;
  bool found = false;
  // Stored order is 1, 2, 4, 3: visit by index.
  for (int index : {1, 2, 3, 4})
  {
    kvnRoadJoinPointData& r = m_joinPoints[recordOf(index)];
    if (!r.valid)
      continue;
    // The index, not the place in the array, is stored as the end, because UpdateRoadJoinPointData
    // maps it through recordOf again.
    r.end = index;
    r.ownerId = objectId();
    const double d = query.distanceTo(r.point);
    if (d < best)
    {
      best = d;
      data = r;
      found = true;
    }
  }
  return found;
}

// Replaces the caller's record with the present state of the same join point, including a valid
// flag that has become false. A foreign owner or an end outside 1 to kJoinPointCount leaves data
// unchanged, and the range test also guards recordOf.
void kvnDbRoadJunction::UpdateRoadJoinPointData(kvnRoadJoinPointData& data) const
{
  assertReadEnabled();
  if (!data.valid || !data.ownerId.isValid() || data.ownerId != objectId() || data.end < 1 ||
      data.end > kJoinPointCount)
    return;
  kvnRoadJoinPointData current = m_joinPoints[recordOf(data.end)];
  current.end = data.end;
  current.ownerId = objectId();
  data = current;
}

OdResult kvnDbRoadJunction::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d&,
                                              const OdGePoint3d&, const OdGeMatrix3d&,
                                              OdGePoint3dArray& snapPoints) const
{
  assertReadEnabled();
  // End and centre snaps both offer the join points; other modes add nothing and still succeed.
  if (mode != OdDb::kOsModeEnd && mode != OdDb::kOsModeCen)
    return eOk;
  // Stored order: 1, 2, 4, 3.
  for (const kvnRoadJoinPointData& r : m_joinPoints)
    if (r.valid)
      snapPoints.append(r.point);
  return eOk;
}

// ---- transform and drawing

void kvnDbRoadJunction::TransformAll(const OdGeMatrix3d& matrix)
{
  assertWriteEnabled();
  // Meshes, join points and perimeter have to move together, as joined roads and the terrain read
  // the last two without waiting for a rebuild.
  m_meshManager.subTransformBy(matrix);
  for (kvnRoadJoinPointData& r : m_joinPoints)
    r.transformBy(matrix);
  for (TVertex* v = m_perimeter.firstVertex(); v; v = m_perimeter.nextVertex(v))
    v->setPoint(OdGePoint3d(v->getPoint()).transformBy(matrix));
}

OdResult kvnDbRoadJunction::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // Moves and turns have scale 1 and are applied in place. The new transform is multiplied in from
  // the left, so it acts after the ones gathered before.
  if (std::fabs(xform.scale() - 1.0) <= 1e-10)
  {
    m_transform = xform * m_transform;
    TransformAll(xform);
    m_buildCounter = nextBuildVersion(m_buildCounter);
    return eOk;
  }
  // A scale never scales the junction: a change of drawing units converts it, and it is built again.
  if (m_unitTransform.ODAUnitChanged(database()))
  {
    m_params.convertUnits(m_unitTransform);
    for (kvnRoadJoinPointData& r : m_joinPoints)
      r.convertUnits(m_unitTransform);
    // The placement keeps its turn; its move is a length too.
    m_transform = xform * m_transform * xform.inverse();
  }
  // Reached for every scale. If the drawing's unit has not changed, the parameters stay as they
  // were and the junction is rebuilt at its old size.
  kvnQueueRebuildOf(objectId(), database());
  return eOk;
}

bool kvnDbRoadJunction::subWorldDraw(OdGiWorldDraw* draw) const
{
  assertReadEnabled();
  // A junction not yet in a database has no id and draws nothing; true tells the caller that no
  // drawing per viewport is needed.
  if (objectId().isNull())
    return true;
  return m_meshManager.subDraw(draw, false);
}

// ---- lifecycle, IFC and clone

OdResult kvnDbRoadJunction::subClose()
{
  const OdResult res = OdDbEntity::subClose();
  if (ifcClosedUpdating())
    updateModifiedEntity();
  return res;
}

void kvnDbRoadJunction::setOwnerId(OdDbObjectId ownerId)
{
  ifcSetOwner<OdDbEntity>(*this, ownerId);
}

OdResult kvnDbRoadJunction::subErase(bool erasing)
{
  assertWriteEnabled();
  // The base erase decides; the project's removal is logged, never returned.
  return ifcAfterErase(OdDbEntity::subErase(erasing), erasing);
}

kvnSiteEntityIfcMembers::Texts kvnDbRoadJunction::ifcTexts() const
{
  return ifcTextsOf(*m_ifcData);
}

OdDbObjectPtr kvnDbRoadJunction::subDeepClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const
{
  return kvnDeepCloneAsNewIfcObject(OdDbEntity::subDeepClone(idMap, owner, primary), &kvnDbRoadJunction::m_ifcData);
}

// Two cases: for a copy into another drawing the lambda adjusts the new object, otherwise the base
// clone is used and given a new GUID.
OdDbObjectPtr kvnDbRoadJunction::subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const
{
  assertReadEnabled();
  OdDbObjectPtr copy;
  if (!kvnCloneIntoOtherDrawing(this, idMap, owner, primary, copy, [&](kvnDbRoadJunction& c) {
        // The copied mesh manager is pointed at the copy's database before its meshes are visited.
        c.m_meshManager.SetDataBase(c.database());
        for (int i = 0; i < c.m_meshManager.getMeshCount(); ++i)
        {
          kvnDbPolyMeshPtr mesh;
          // Material ids in the meshes and in the material manager still refer to the source
          // drawing; the id mapping turns them into those of the target.
          if (c.m_meshManager.getMeshAt(i, mesh) && !mesh.isNull())
            kvnDbPolyMesh::wblockCloneMaterialsHelper(idMap, primary, mesh.get());
        }
        if (c.m_materialManager)
          c.m_materialManager->remapMaterialIds(idMap, primary);
      }))
  {
    // Within one drawing: the base clone, with a GUID of its own.
    OdDbObjectPtr clone = OdDbEntity::subWblockClone(idMap, owner, primary);
    kvnDbRoadJunction* junction = clone.isNull() ? nullptr : kvnDbRoadJunction::cast(clone.get());
    // The GUID comes from a freshly made data object used for nothing else. The test against this
    // keeps the source's own GUID from being replaced.
    if (junction && junction != this)
      junction->m_ifcData->guid = kvnDbRoadJunctionIfcData().guid;
    return clone;
  }
  return copy;
}
