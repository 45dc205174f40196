#include "kvnDbWall.h"

#include "IkvnDrawingMaterials.h"
#include "kvnDbBimSpatial.h"
#include "kvnDbPolyMesh.h"
#include "kvnIBimModule.h"
#include "kvnOCMaterialManager.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnSiteBimProduct.h"
#include "kvnDbBorder.h"
#include "kvnSiteConsolePost.h"
#include "kvnSiteUpdateList.h"
#include "kvnTerrainPages.h"
#include "kvnWallParamsPage.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbIdMapping.h"
#include "OdDbPoint.h"
#include "OdDbSubentPath.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "kvnSiteCopies.h"
#include "kvnSiteDictionary.h"

#include <QObject>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbWall, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbXSpline"), OD_T("kvnDbXSpline"))

kvnDbWall::kvnDbWall()
  : kvnSiteEntityIfcOf(OD_T("default wall"), OD_T("Wall"), OD_T("wall")),
    m_wallIfcData(std::make_shared<kvnDbWallIfcData>()), m_copingIfcData(std::make_shared<kvnDbWallIfcData>())
{
  initWallIfcData(*m_wallIfcData, { L"ifcwall", L"ifcelement", L"ifcproduct" }, "RETAININGWALL");
  initWallIfcData(*m_copingIfcData, { L"ifccovering", L"ifcelement", L"ifcproduct" }, "COPING");
  m_bom.setPrefix(kvnTerrainTr(QObject::tr("Wall")));
  setModifyInterface(&m_modifyInterface);
  setAllowGripsMoveZ(false);
}

kvnDbWall::~kvnDbWall() { setModifyInterface(nullptr); }

// ---- Parameters

void kvnDbWall::setParams(const SWallParameters& params, bool update)
{
  assertWriteEnabled();
  // Without heights the wall keeps its own, a point it did not have yet at the new height.
  OdArray<double> heights = m_params.pointHeights;
  m_params = params;
  if (params.pointHeights.isEmpty())
  {
    const int n = getNumBasicEditablePoints();
    const int had = int(heights.size());
    heights.resize(size_t(std::max(n, 0)));
    for (int i = had; i < n; ++i)
      heights[size_t(i)] = params.wallHeight;
    m_params.pointHeights = heights;
  }
  if (update)
    UpdateWall();
}

void kvnDbWall::setParams(const OdArray<double>& heights, double elevation, double wallWidth, double wallHeight,
                          double wallTopHeight, double wallTopOverhang, int steppedMode, bool wallSide,
                          WALL_BUILD_MODE buildMode, bool update)
{
  assertWriteEnabled();
  m_params.pointHeights.clear();
  if (!heights.isEmpty())
    m_params.pointHeights = heights;
  else
    m_params.pointHeights.resize(size_t(std::max(getNumBasicEditablePoints(), 0)), wallHeight);
  m_params.elevation = elevation;
  m_params.wallWidth = wallWidth;
  m_params.wallHeight = wallHeight;
  m_params.wallTopHeight = wallTopHeight;
  m_params.wallTopOverhang = wallTopOverhang;
  m_params.steppedMode = steppedMode;
  m_params.wallSide = wallSide;
  m_params.buildMode = buildMode;
  if (update)
    UpdateWall();
}

void kvnDbWall::setParams(double elevation, double wallWidth, double wallHeight, double wallTopHeight,
                          int steppedMode, bool wallSide, bool update)
{
  // The overhang and the build mode stay; every point takes the wall's height.
  setParams(OdArray<double>(), elevation, wallWidth, wallHeight, wallTopHeight, m_params.wallTopOverhang, steppedMode,
            wallSide, m_params.buildMode, update);
}

SWallParameters kvnDbWall::getParams() const
{
  assertReadEnabled();
  return m_params;
}

void kvnDbWall::getParams(OdArray<double>& heights, double& elevation, double& wallWidth, double& wallHeight,
                          double& wallTopHeight, double& wallTopOverhang, int& steppedMode, bool& wallSide,
                          WALL_BUILD_MODE& buildMode) const
{
  assertReadEnabled();
  heights.clear();
  heights = m_params.pointHeights;
  elevation = m_params.elevation;
  wallWidth = m_params.wallWidth;
  wallHeight = m_params.wallHeight;
  wallTopHeight = m_params.wallTopHeight;
  wallTopOverhang = m_params.wallTopOverhang;
  steppedMode = m_params.steppedMode;
  wallSide = m_params.wallSide;
  buildMode = m_params.buildMode;
}

double kvnDbWall::getTotalWallHeight() const
{
  assertReadEnabled();
  return m_params.wallHeight + m_params.wallTopHeight;
}

// ---- Rebuild control

void kvnDbWall::CanCreateWall(bool create)
{
  assertWriteEnabled();
  m_canCreateWall = create;
  if (!create)
    m_meshManager.clear();
}

void kvnDbWall::CanApplyElevation(bool apply)
{
  assertWriteEnabled();
  m_applyElevation = apply;
}

void kvnDbWall::invalidateWall()
{
  assertWriteEnabled();
  BuildWall();
}

void kvnDbWall::UpdateWall()
{
  assertWriteEnabled();
  BuildWall();
}

void kvnDbWall::updateModifiedEntity()
{
  assertWriteEnabled();
  m_meshManager.setOdCadProperty(this);
  if (!m_prevSpline.differs(this))
    return;
  refreshSplinePrevParams();
  invalidateWall();
}

OdResult kvnDbWall::subClose()
{
  const OdResult res = kvnTerrainXSplineParent::subClose();
  OdDbDatabase* db = database();
  if (db && !db->isDatabaseLoading())
    ifcClosed(isUndoing());
  if (isModified() && isWriteEnabled() && db && !db->isDatabaseLoading() && !isUndoing() && !isOdDbObjectIdsInFlux())
  {
    // A copy keeps its body and takes a bill id of its own.
    m_bom.takeIdIfCopied(db);
    updateModifiedEntity();
  }
  return res;
}

// ---- Bill of materials, materials, units

std::shared_ptr<kvnOCMaterialManager> kvnDbWall::createMaterialManager(OdDbDatabase* pDb)
{
  const std::vector<kvnMaterialSlotDefault> defaults = {
    { QStringLiteral("wall"), QObject::tr("Wall"), QStringLiteral("Stonewall1"), QStringLiteral("Wall/Side") },
    { QStringLiteral("coping"), QObject::tr("Coping"), QStringLiteral("Concrete15"), QStringLiteral("Wall/Coping") },
  };
  return kvnOCMaterialManager::createMaterialManager(pDb, getIniSectionName(), defaults);
}

void kvnDbWall::bindCollector() { m_materialUICollector.setMaterialManager(m_materialManager, objectId()); }

// ---- Parameters dictionary

const QMap<QString, QVariant>& kvnDbWall::getParametersDictionary() const
{
  assertReadEnabled();
  m_parametersCache.clear();
  m_parametersCache.insert(QStringLiteral("EntityType"), QStringLiteral("Wall"));
  kvnPutParameters(m_parametersCache, m_params, kvnWallParameters());
  return m_parametersCache;
}

void kvnDbWall::setParametersByDictionary(const QMap<QString, QVariant>& map)
{
  assertWriteEnabled();
  // A length that is no finite number leaves its field as it is; the side
  // takes any value as a truth value.
  kvnTakeParameters(map, m_params, kvnWallParameters());
  const auto side = map.constFind(QStringLiteral("WallSide"));
  if (side != map.constEnd())
    m_params.wallSide = side->toBool();
}

bool kvnDbWall::copyParametersFrom(OdDbEntity* entity)
{
  const kvnDbWall* other = entity && entity->isKindOf(kvnDbWall::desc()) ? static_cast<const kvnDbWall*>(entity) : nullptr;
  if (!other)
    return false;
  assertWriteEnabled();
  m_params = kvnCopiedRecord(database(), other->m_params, other->m_unitTransform, m_unitTransform,
                             &convertWallParamsUnits);
  if (!m_materialManager)
  {
    m_materialManager = createMaterialManager(database());
    bindCollector();
  }
  if (other->m_materialManager && database())
  {
    IkvnDrawingMaterials* app = kvnFindService<IkvnDrawingMaterials>();
    for (int slot = 0; slot < other->m_materialManager->getCount(); ++slot)
    {
      kvnMaterialData data;
      other->m_materialManager->getMaterialData(slot, data);
      QString name;
      other->m_materialManager->getMaterialName(slot, name);
      if (!data.materialId.isValid() || m_materialManager->findMaterialId(name) >= 0)
        continue;
      OdDbObjectPtr material = data.materialId.openObject();
      if (!material.isNull() && app)
        app->copyMaterialToDrawing(material.get(), database());
    }
  }
  return true;
}

// ---- Geometry queries, drawing, sub-entities

OdResult kvnDbWall::getPlane(OdGePlane&, OdDb::Planarity& planarity) const
{
  return kvnSiteNonPlanar(*this, planarity);
}

bool kvnDbWall::subWorldDraw(OdGiWorldDraw* draw) const
{
  m_meshManager.subDraw(draw, false);
  return kvnTerrainXSplineParent::subWorldDraw(draw);
}

void kvnDbWall::subHighlight(bool highlight, const OdDbFullSubentPath* subId, bool highlightAll) const
{
  m_highlighted = highlight;
  OdDbEntity::subHighlight(highlight, subId, highlightAll);
}

bool kvnDbWall::CheckIsWallByGsMarker(OdGsMarker marker) const
{
  kvnDbPolyMeshPtr mesh;
  int slot = -1;
  return m_meshManager.findMeshByMarker(marker, mesh, slot) && slot == 0;
}

// ---- Materials by marker

OdResult kvnDbWall::setMaterial(OdDbObjectId materialId, bool doSubents)
{
  assertWriteEnabled();
  return OdDbEntity::setMaterial(materialId, doSubents);
}

OdResult kvnDbWall::setMaterial(const OdString& material, bool doSubents)
{
  assertWriteEnabled();
  return OdDbEntity::setMaterial(material, doSubents);
}

// ---- Transformation

void kvnDbWall::postToConsole(const QString& command) const { kvnPostObjectCommand(*this, command); }

OdResult kvnDbWall::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  const OdResult res = kvnTerrainXSplineParent::subTransformBy(xform);
  if (OdDbDatabase* db = database())
    if (m_unitTransform.ODAUnitChanged(db))
    {
      convertWallParamsUnits(m_params, m_unitTransform);
      m_bom.convertUnits(m_unitTransform);
    }
  if (std::fabs(xform.scale() - 1.0) <= 1e-10)
    m_meshManager.subTransformBy(xform);
  else if (objectId().isValid())
  {
    refreshSplinePrevParams();
    postToConsole(QStringLiteral("InvalidateEntity "));
  }
  transformPlacedObjects(xform);
  refreshSplinePrevParams();
  return res;
}

// ---- Owner, erasing, cloning

void kvnDbWall::setOwnerId(OdDbObjectId ownerId)
{
  if (ownerId == m_lastOwnerId)
    return;
  m_lastOwnerId = ownerId;
  kvnTerrainXSplineParent::setOwnerId(ownerId);
  // Appending, inserting and cloning all come here.
  if (!kvnRegisterSiteBimProduct(*this, *this, ownerId, kvnTerrainTr(QObject::tr("Wall"))))
    return;
  if (ifcTakeOwner(ownerId))
    ifcOwnerChanged(ownerId);
}

OdResult kvnDbWall::subErase(bool erasing)
{
  assertWriteEnabled();
  const OdResult res = kvnTerrainXSplineParent::subErase(erasing);
  if (res != eOk)
    return res;
  setModifyInterface(erasing ? nullptr : &m_modifyInterface);
  // Its length on the terrain follows the ground: the update list lets go of an erased wall.
  kvnSiteUpdateListFollowsErase<kvnDbBorder>(*this, erasing);
  ifcErased(erasing);
  return res;
}

OdDbObjectPtr kvnDbWall::subDeepClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const
{
  OdDbObjectPtr clone = kvnTerrainXSplineParent::subDeepClone(idMap, owner, primary);
  kvnDbWall* copy = clone.isNull() ? nullptr : kvnDbWall::cast(clone.get()).get();
  if (copy && copy->database() == database())
  {
    copy->setGlobalId(kvn::bim::generateGloballyUniqueId());
    for (const std::shared_ptr<kvnDbWallIfcData>& record : {copy->m_wallIfcData, copy->m_copingIfcData})
      if (record)
        record->globalId = OdAnsiString(OdDAI::CompressedGUID::generate().text());
  }
  return clone;
}

OdDbObjectPtr kvnDbWall::subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const
{
  return kvnWblockCloneWithMeshes(this, idMap, owner, primary,
                                  [&] { return kvnTerrainXSplineParent::subWblockClone(idMap, owner, primary); });
}
