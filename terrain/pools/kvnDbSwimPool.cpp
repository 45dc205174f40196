#include "kvnDbSwimPool.h"

#include "kvnOCMaterialManager.h"

#include "OdDbPoint.h"
#include "OdDbSubentPath.h"
#include "OdRxClass.h"

#include <QObject>

ODRX_DEFINE_MEMBERS_EX(kvnDbSwimPool, kvnTerrainPolyShapeParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbSwimPool"), OD_T("kvnDbSwimPool"))

namespace {

struct Slot
{
  const char* key;
  const char* name;
  const char* group;
  const char* material;
  const char* category;
};

// Keys, names and categories keep their filed spellings.
const Slot kSlots[] = {
  { "Coping", QT_TRANSLATE_NOOP("QObject", "Coping"), QT_TRANSLATE_NOOP("QObject", "SwimPool"), "Walltiles White", "SwimmingPool/Coping" },
  { "InfinitiTop", QT_TRANSLATE_NOOP("QObject", "Infinity Top"), QT_TRANSLATE_NOOP("QObject", "Infinity"), "Grid1", "SwimmingPool/Grid" },
  { "ExtenalWall", QT_TRANSLATE_NOOP("QObject", "Extenal Wall"), QT_TRANSLATE_NOOP("QObject", "SwimPool"), "Stonewall2", "SwimmingPool/External Wall" },
  { "InternalWall", QT_TRANSLATE_NOOP("QObject", "Internal Wall"), QT_TRANSLATE_NOOP("QObject", "SwimPool"), "Mosaic Tile1", "SwimmingPool/Internal Coating" },
  { "FootingWall", QT_TRANSLATE_NOOP("QObject", "Footing Wall"), QT_TRANSLATE_NOOP("QObject", "SwimPool"), "Concrete10", "SwimmingPool/Fundation" },
  { "Water", QT_TRANSLATE_NOOP("QObject", "Water"), QT_TRANSLATE_NOOP("QObject", "SwimPool"), "Pool Water", "SwimmingPool/Water" },
  { "InfinitiEnder", QT_TRANSLATE_NOOP("QObject", "Infinity Ender"), QT_TRANSLATE_NOOP("QObject", "Infinity"), "Glossy Plastic Light Grey", "SwimmingPool/Grid" },
  { "ExternalBottom", QT_TRANSLATE_NOOP("QObject", "External Bottom"), QT_TRANSLATE_NOOP("QObject", "SwimPool"), "Concrete12", "SwimmingPool/Fundation" },
  { "InternalBottom", QT_TRANSLATE_NOOP("QObject", "Internal Bottom"), QT_TRANSLATE_NOOP("QObject", "SwimPool"), "Mosaic Tile1", "SwimmingPool/Internal Coating" },
  { "StepWall", QT_TRANSLATE_NOOP("QObject", "Safety Step"), QT_TRANSLATE_NOOP("QObject", "SwimPool"), "Mosaic Tile1", "SwimmingPool/Internal Coating" },
  { "Glass", QT_TRANSLATE_NOOP("QObject", "Glass"), QT_TRANSLATE_NOOP("QObject", "Infinity"), "Lead Crystal Glass", "SwimmingPool/Glass" },
  { "SlopeWedge", QT_TRANSLATE_NOOP("QObject", "Slope Wedge"), QT_TRANSLATE_NOOP("QObject", "Infinity"), "Mosaic Tile1", "SwimmingPool/Internal Coating" },
  { "RoundedWedge", QT_TRANSLATE_NOOP("QObject", "Rounded Wedge"), QT_TRANSLATE_NOOP("QObject", "Infinity"), "Mosaic Tile1", "SwimmingPool/Internal Coating" },
  { "ExternalPoolBottom", QT_TRANSLATE_NOOP("QObject", "External Pool Bottom"), QT_TRANSLATE_NOOP("QObject", "Pool"), "Concrete10", "SwimmingPool/Fundation" },
  { "InternalPoolBottom", QT_TRANSLATE_NOOP("QObject", "Internal Pool Bottom"), QT_TRANSLATE_NOOP("QObject", "Pool"), "Mosaic Tile1", "SwimmingPool/Internal Coating" },
  { "PoolWater", QT_TRANSLATE_NOOP("QObject", "Pool Water"), QT_TRANSLATE_NOOP("QObject", "Pool"), "Lagoon", "SwimmingPool/Water" },
  { "ExternalPoolWall", QT_TRANSLATE_NOOP("QObject", "External Pool Wall"), QT_TRANSLATE_NOOP("QObject", "Pool"), "Bricks2", "SwimmingPool/External Wall" },
  { "InternalPoolWall", QT_TRANSLATE_NOOP("QObject", "Internal Pool Wall"), QT_TRANSLATE_NOOP("QObject", "Pool"), "Mosaic Tile1", "SwimmingPool/Internal Coating" },
  { "PoolCoping", QT_TRANSLATE_NOOP("QObject", "Pool Coping"), QT_TRANSLATE_NOOP("QObject", "Pool"), "Walltiles White", "SwimmingPool/Coping" },
  { "WaterFall", QT_TRANSLATE_NOOP("QObject", "Water Fall"), QT_TRANSLATE_NOOP("QObject", "Pool"), "WaterFall", "SwimmingPool/Water" },
};

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

} // namespace

std::shared_ptr<kvnOCMaterialManager> kvnDbSwimPool::createMaterialManager(OdDbDatabase* pDb)
{
  std::shared_ptr<kvnOCMaterialManager> manager = std::make_shared<kvnOCMaterialManager>();
  manager->setIniSectionName(desc() ? desc()->name().toQString() : QStringLiteral("kvnDbSwimPool"));
  int id = 0;
  for (const Slot& slot : kSlots)
    manager->addMaterialNameGroup(pDb, id++, OdString::fromQString(QLatin1String(slot.key)), tr(slot.group),
                                  tr(slot.name), QLatin1String(slot.material), QLatin1String(slot.category),
                                  OdDbObjectId());
  return manager;
}

bool kvnDbSwimPool::supportGsMarkerMaterial(OdGsMarker marker) const
{
  kvnDbPolyMeshPtr mesh;
  int slot = 0;
  return m_meshes.findMeshByMarker(marker, mesh, slot);
}

OdDbObjectId kvnDbSwimPool::getGsMarkerMaterial(OdGsMarker marker) const
{
  assertReadEnabled();
  kvnDbPolyMeshPtr mesh;
  int slot = 0;
  if (m_meshes.findMeshByMarker(marker, mesh, slot) && !mesh.isNull())
    return mesh->getGsMarkerMaterial(marker);
  return OdDbObjectId();
}

OdResult kvnDbSwimPool::setGsMarkerMaterial(OdGsMarker marker, const OdDbObjectId& materialId)
{
  assertWriteEnabled();
  kvnDbPolyMeshPtr mesh;
  int slot = 0;
  if (!m_meshes.findMeshByMarker(marker, mesh, slot))
    return eOk;
  if (m_materialManager)
    m_materialManager->setMaterialName(slot, materialId);
  return m_meshes.setMaterialByRefID(slot, materialId);
}

OdResult kvnDbSwimPool::subGetSubentPathsAtGsMarker(OdDb::SubentType, OdGsMarker gsMark, const OdGePoint3d&,
                                                    const OdGeMatrix3d&, OdDbFullSubentPathArray& subentPaths,
                                                    const OdDbObjectIdArray*) const
{
  assertReadEnabled();
  subentPaths.append(OdDbFullSubentPath(objectId(), OdDb::SubentType(5), gsMark));
  return eOk;
}

OdResult kvnDbSwimPool::subGetGsMarkersAtSubentPath(const OdDbFullSubentPath&, OdGsMarkerArray&) const { return eOk; }

OdDbEntityPtr kvnDbSwimPool::subSubentPtr(const OdDbFullSubentPath& path) const
{
  assertReadEnabled();
  kvnDbPolyMeshPtr mesh;
  int slot = 0;
  if (!m_meshes.findMeshByMarker(path.subentId().index(), mesh, slot) || mesh.isNull())
    return OdDbEntityPtr();
  OdDbEntityPtr sub = mesh->subentPtr(path);
  return OdDbPoint::cast(sub.get()).isNull() ? OdDbEntityPtr() : sub;
}

OdResult kvnDbSwimPool::subTransformSubentPathsBy(const OdDbFullSubentPathArray&, const OdGeMatrix3d&) { return eOk; }
OdResult kvnDbSwimPool::subGetSubentClassId(const OdDbFullSubentPath&, void*) const { return eOk; }
OdResult kvnDbSwimPool::subGetSubentPathGeomExtents(const OdDbFullSubentPath&, OdGeExtents3d&) const { return eOk; }
