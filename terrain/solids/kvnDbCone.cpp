#include "kvnDbCone.h"
#include "kvnTerrainParents.h"

#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "kvnDbBorder.h"
#include "kvnDbVersion.h"
#include "kvnLogElapsed.h"
#include "kvnMaterialUICollector.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnTextureSpace.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbIdMapping.h"
#include "OdDbPoint.h"
#include "OdDbSubentPath.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "kvnCloneIntoOtherDrawing.h"

#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <gp_Ax2.hxx>

#include <QElapsedTimer>
#include <QObject>

#include <algorithm>
#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbCone, OdDbEntity, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("OdDbEntity"), OD_T("OdDbEntity"))

namespace {

const wchar_t* const kReactorCaller = L"kvnDbCone::Build";

void printConsoleLine(const QString& text)
{
  if (IkvnConsole* console = getConsole())
    console->printLine(OdString::fromQString(text), 0);
}

QString nameOf(const kvnDbCone* cone)
{
  const OdDbObjectId id = cone->objectId();
  return id.isNull() ? QStringLiteral("Cone") : QStringLiteral("Cone %1").arg(id.getHandle().ascii().toQString());
}

// Resumes what a build suspended, on every way out of it.
class BuildBracket
{
public:
  BuildBracket(OdDbDatabase* pDb, bool& guard) : m_pDb(pDb), m_guard(guard)
  {
    if (IkvnApplication* app = IkvnApplication::instance())
      app->suspendRenderSessions();
    m_suspended = kvnDbBorder::suspendReactor(pDb, OdString(kReactorCaller), m_code);
  }
  ~BuildBracket()
  {
    m_guard = false;
    if (IkvnApplication* app = IkvnApplication::instance())
      app->resumeRenderSessions();
    if (m_suspended)
      kvnDbBorder::resumeReactor(m_pDb, m_code, false);
  }

private:
  OdDbDatabase* m_pDb;
  bool& m_guard;
  bool m_suspended = false;
  OdString m_code;
};

} // namespace

kvnDbConeIfcData::kvnDbConeIfcData()
  : name(OD_T("Cone")),
    description(OdString::fromQString(QObject::tr("N/A"))),
    objectType(OD_T("CustomCone")),
    tag(OD_T("KVNCUSTOMCONE"))
{
}

kvnDbCone::kvnDbCone() : m_pIfcData(std::make_shared<kvnDbConeIfcData>())
{
  m_pIfcData->guid = OdDAI::CompressedGUID::generate();
}

void kvnDbCone::resetUnits(OdDbDatabase* pDb)
{
  assertWriteEnabled();
  m_units.Reset(pDb);
}

void kvnDbCone::getParams(double& height, double& topRadius, double& bottomRadius) const
{
  assertReadEnabled();
  height = m_height;
  topRadius = m_topRadius;
  bottomRadius = m_bottomRadius;
}

void kvnDbCone::setParams(const double& height, const double& topRadius, const double& bottomRadius, bool build)
{
  assertWriteEnabled();
  m_height = height;
  m_topRadius = topRadius;
  m_bottomRadius = bottomRadius;
  // Also a height that is no number.
  if (!(m_height >= kMinHeight))
    m_height = kMinHeight;
  if (build)
  {
    m_built = true;
    Build(true);
  }
}

double kvnDbCone::linearDeflection(OdDbDatabase* pDb)
{
  return kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 0.003);
}

bool kvnDbCone::buildGeometry()
{
  try
  {
    if (!isWriteEnabled())
      upgradeOpen();
    m_meshManager.SetDataBase(database());
    m_meshManager.clear();
    m_pTextureManager = std::make_shared<kvnOCTextureManager>();
    m_pTextureManager->Init(m_pMaterialCollector->materialManager());
    const gp_Ax2 axes(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
    // The modeller takes a zero or negative radius as it comes; no solid has one.
    const bool sized = std::isfinite(m_topRadius) && std::isfinite(m_bottomRadius) && m_topRadius >= 0.0 &&
                       m_bottomRadius >= 0.0 && std::max(m_topRadius, m_bottomRadius) > Precision::Confusion();
    if (!sized)
      return false;
    TopoDS_Shape solid;
    if (std::fabs(m_bottomRadius - m_topRadius) <= kCylinderTolerance)
      solid = BRepPrimAPI_MakeCylinder(axes, m_topRadius, m_height).Shape();
    else
      solid = BRepPrimAPI_MakeCone(axes, m_bottomRadius, m_topRadius, m_height).Shape();
    m_pTextureManager->setMainShape(solid);
    m_pTextureManager->MakePrismGenerated(solid, m_height, 0.0);
    const gp_Pnt base(0, 0, 0), top(0, 0, m_height);
    m_pTextureManager->setTexturedSpace(0, std::make_shared<kvnTextureSpacePlanar>(base, top));
    m_pTextureManager->setTexturedSpace(1, std::make_shared<kvnTextureSpacePlanar>(base, top));
    m_pTextureManager->setTexturedSpace(
      2, std::make_shared<kvnTextureSpaceFromCylinder>(base, top, std::max(m_bottomRadius, m_topRadius)));
    m_pTextureManager->setMaterialRefID(0);
    m_meshManager.addTextureManager(m_pTextureManager, linearDeflection(database()), kAngularDeflection, true,
                                    false, false, 0.0, 0.0, 0, kCreaseAngle);
    if (m_meshManager.getMeshCount() == 0)
      return false;
    TransformAll(m_placement);
    return true;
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
  return false;
}

void kvnDbCone::Build(bool force)
{
  assertWriteEnabled();
  if (force)
    m_buildGuard = false;
  if (m_buildGuard)
    return;
  m_buildGuard = true;
  QElapsedTimer timer;
  timer.start();
  if (!m_pMaterialCollector)
    m_pMaterialCollector = std::make_shared<kvnMaterialUICollector>();
  if (!m_pMaterialCollector->materialManager())
  {
    m_pMaterialCollector->setMaterialManager(createMaterialManager(database()), objectId());
    logElapsed(QStringLiteral("Cone Material"), int(timer.elapsed()));
  }
  {
    BuildBracket bracket(database(), m_buildGuard);
    if (!buildGeometry())
    {
      m_meshManager.clear();
      printConsoleLine(QObject::tr("%1: height %2, radii %3 and %4 give no solid; the cone has no meshes.")
                         .arg(nameOf(this))
                         .arg(m_height)
                         .arg(m_topRadius)
                         .arg(m_bottomRadius));
    }
    m_meshManager.setOdCadProperty(this);
    logElapsed(QStringLiteral("Cone"), int(timer.elapsed()));
  }
  m_built = true;
}

void kvnDbCone::updateModifiedEntity()
{
  assertWriteEnabled();
  m_meshManager.setOdCadProperty(this);
}

OdString kvnDbCone::getIniSectionName()
{
  return OD_T("kvnDbCone");
}

std::shared_ptr<kvnOCMaterialManager> kvnDbCone::createMaterialManager(OdDbDatabase* pDb)
{
  return kvnOCMaterialManager::createMaterialManager(
    pDb, getIniSectionName().toQString(),
    {{QStringLiteral("Cone"), QObject::tr("Cone"), QStringLiteral("Aluminium Circular Brushed"),
      QStringLiteral("Generic/Metals")}});
}

void kvnDbCone::solidGraphicsModified()
{
  assertWriteEnabled();
  if (IkvnConsole* console = getConsole())
    console->refreshDisplay(console->currentDatabase());
}

void kvnDbCone::solidTransformBy(const OdGeMatrix3d& xform)
{
  transformBy(xform);
}

void kvnDbCone::TransformAll(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  m_meshManager.subTransformBy(xform);
}

OdDbDatabase* kvnDbCone::getDatabase() const
{
  return database();
}

OdResult kvnDbCone::rayIntersect(const OdGeLinearEnt3d& line, const OdGeMatrix3d& matrix, int& index,
                                 OdGePoint3d& point, OdGeVector3d* normal) const
{
  return m_meshManager.rayIntersect(line, matrix, index, point, normal);
}

OdResult kvnDbCone::dcIntersect(const OdGsDCRect& rect, const OdGeMatrix3d& matrix1, const OdGeMatrix3d& matrix2,
                                const OdGeLinearEnt3d& line, QMap<qint64, OdGePoint3d>& hits) const
{
  return m_meshManager.dcIntersect(rect, matrix1, matrix2, line, hits);
}

bool kvnDbCone::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  m_meshManager.subDraw(pWd, false);
  return true;
}

void kvnDbCone::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  assertReadEnabled();
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt32(kCurrentVersion);
  pFiler->wrDouble(m_height);
  pFiler->wrDouble(m_topRadius);
  pFiler->wrDouble(m_bottomRadius);
  writePlacement(pFiler);
  m_meshManager.dwgOutFields(pFiler);
  const std::shared_ptr<kvnOCMaterialManager> manager =
    m_pMaterialCollector ? m_pMaterialCollector->materialManager() : std::shared_ptr<kvnOCMaterialManager>();
  pFiler->wrBool(bool(manager));
  if (manager)
    manager->dwgOutFields(pFiler);
  m_units.dwgOutFields(pFiler);
  pFiler->wrInt32(kIfcBlockVersion);
  pFiler->wrString(OdString(m_pIfcData->guid.c_str()));
  pFiler->wrString(m_pIfcData->name);
  pFiler->wrString(m_pIfcData->description);
  pFiler->wrString(m_pIfcData->objectType);
  pFiler->wrString(m_pIfcData->tag);
}

kvnDbCone::Snapshot kvnDbCone::snapshot() const
{
  return Snapshot{m_height,    m_topRadius,  m_bottomRadius, m_placement, m_followTerrain,
                  m_elevation, m_meshManager, m_units,       *m_pIfcData};
}

void kvnDbCone::restore(const Snapshot& before)
{
  m_height = before.height;
  m_topRadius = before.topRadius;
  m_bottomRadius = before.bottomRadius;
  m_placement = before.placement;
  m_followTerrain = before.followTerrain;
  m_elevation = before.elevation;
  m_meshManager = before.meshes;
  m_units = before.units;
  *m_pIfcData = before.ifc;
}

void kvnDbCone::readParameters(OdDbDwgFiler* pFiler, OdInt32 version)
{
  if (version < 2)
    pFiler->rdDouble();
  const double height = pFiler->rdDouble();
  const double topRadius = pFiler->rdDouble();
  const double bottomRadius = pFiler->rdDouble();
  if (version < 2)
    for (int i = 0; i < 3; ++i)
      pFiler->rdDouble();
  for (double value : {height, topRadius, bottomRadius})
    if (!std::isfinite(value) || std::fabs(value) > kOdDbMaxCoordinate)
      throw OdError(eInvalidDrawing, OD_T("the cone's size is no number"));
  m_height = height;
  m_topRadius = topRadius;
  m_bottomRadius = bottomRadius;
}

void kvnDbCone::readCommonTail(OdDbDwgFiler* pFiler, OdInt32 version,
                               std::shared_ptr<kvnOCMaterialManager>& filedSlots)
{
  CEntityMeshManager meshes(database() ? database() : pFiler->database());
  if (!meshes.dwgInFields(pFiler))
    throw OdError(eInvalidDrawing, OD_T("the cone's meshes are damaged"));
  if (pFiler->rdBool())
  {
    filedSlots = std::make_shared<kvnOCMaterialManager>();
    if (!filedSlots->dwgInFields(pFiler))
      throw OdError(eInvalidDrawing, OD_T("the cone's material filedSlots are damaged"));
  }
  m_meshManager = meshes;
  if (version > 2)
  {
    if (!m_units.dwgInFields(pFiler))
      throw OdError(eInvalidDrawing, OD_T("the cone's unit record is damaged"));
  }
  else
    m_units.Reset(database() ? database() : pFiler->database());
}

void kvnDbCone::takeSlots(const std::shared_ptr<kvnOCMaterialManager>& filedSlots)
{
  if (!m_pMaterialCollector)
    m_pMaterialCollector = std::make_shared<kvnMaterialUICollector>();
  const std::shared_ptr<kvnOCMaterialManager> own = m_pMaterialCollector->materialManager();
  if (filedSlots && own)
  {
    own->Clear();
    own->Assign(filedSlots.get());
    m_pMaterialCollector->setMaterialManager(own, objectId());
  }
  else if (filedSlots)
    m_pMaterialCollector->setMaterialManager(filedSlots, objectId());
  else if (own)
    m_pMaterialCollector->setMaterialManager(nullptr, m_pMaterialCollector->ownerId());
}

OdResult kvnDbCone::dwgInFields(OdDbDwgFiler* pFiler)
{
  assertWriteEnabled();
  if (kvnUseFrozenReader(pFiler))
    return readLegacyFields(pFiler);
  OdResult res = OdDbEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  const Snapshot before = snapshot();
  std::shared_ptr<kvnOCMaterialManager> filedSlots;
  try
  {
    const OdInt32 version = pFiler->rdInt32();
    if (version < 0 || version > kCurrentVersion)
    {
      pFiler->setError(eInvalidFileVersion, OdString().format(L"cone record version %d is newer than this program reads (%d)",
                                                       int(version), int(kCurrentVersion)));
      return eInvalidFileVersion;
    }
    readParameters(pFiler, version);
    if (version > 3)
      readPlacement(pFiler);
    else
      readPlacementLegacy(pFiler);
    readCommonTail(pFiler, version, filedSlots);
    if (version > 4)
    {
      pFiler->rdInt32();
      const OdString guid = pFiler->rdString();
      kvnDbConeIfcData ifc;
      ifc.name = pFiler->rdString();
      ifc.description = pFiler->rdString();
      ifc.objectType = pFiler->rdString();
      ifc.tag = pFiler->rdString();
      ifc.guid = guid.toUtf8().c_str();
      if (!ifc.guid.isValid())
      {
        ifc.guid = OdDAI::CompressedGUID::generate();
        printConsoleLine(QObject::tr("%1: the filed IFC identity \"%2\" is no IFC GUID; it gets %3.")
                           .arg(nameOf(this), guid.toQString(), QString::fromLatin1(ifc.guid.c_str())));
      }
      *m_pIfcData = ifc;
    }
  }
  catch (...)
  {
    restore(before);
    throw;
  }
  takeSlots(filedSlots);
  // A copy inside a drawing is another object of the IFC model.
  if (pFiler->filerType() == OdDb::kDeepCloneFiler)
    m_pIfcData->guid = OdDAI::CompressedGUID::generate();
  m_built = true;
  return pFiler->filerStatus();
}

// Drawings without the format stamp: the version before the entity's
// fields, the placement always without its block, no IFC block.
OdResult kvnDbCone::readLegacyFields(OdDbDwgFiler* pFiler)
{
  const OdInt32 version = pFiler->rdInt32();
  if (version < 0 || version > kCurrentVersion)
  {
    pFiler->setError(eInvalidFileVersion, OdString().format(L"cone record version %d is newer than this program reads (%d)",
                                                     int(version), int(kCurrentVersion)));
    return eInvalidFileVersion;
  }
  OdResult res = OdDbEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  const Snapshot before = snapshot();
  std::shared_ptr<kvnOCMaterialManager> filedSlots;
  try
  {
    readParameters(pFiler, version);
    readPlacementLegacy(pFiler);
    readCommonTail(pFiler, version, filedSlots);
  }
  catch (...)
  {
    restore(before);
    throw;
  }
  takeSlots(filedSlots);
  m_built = true;
  return pFiler->filerStatus();
}

OdResult kvnDbCone::setMaterial(OdDbObjectId materialId, bool doSubents)
{
  assertReadEnabled();
  return OdDbEntity::setMaterial(materialId, doSubents);
}

OdResult kvnDbCone::setMaterial(const OdString& materialName, bool doSubents)
{
  assertReadEnabled();
  return OdDbEntity::setMaterial(materialName, doSubents);
}

OdResult kvnDbCone::subClose()
{
  const OdResult res = OdDbEntity::subClose();
  if (database() && !database()->isDatabaseLoading())
    ifcClosed(isUndoing());
  if (isModified() && isWriteEnabled() && !isUndoing() && !isOdDbObjectIdsInFlux() && database())
    updateModifiedEntity();
  return res;
}

OdResult kvnDbCone::subErase(bool erasing)
{
  assertWriteEnabled();
  // Erased in every drawing, with or without an IFC project; an undone erase
  // goes back into the project when the cone closes.
  const OdResult res = OdDbEntity::subErase(erasing);
  if (res == eOk && erasing)
    ifcErased(true);
  return res;
}

void kvnDbCone::setOwnerId(OdDbObjectId ownerId)
{
  if (!ifcTakeOwner(ownerId))
    return;
  OdDbEntity::setOwnerId(ownerId);
  ifcOwnerChanged(ownerId);
}

kvnSiteEntityIfcMembers::Texts kvnDbCone::ifcTexts() const
{
  const kvnDbConeIfcData& d = *m_pIfcData;
  return Texts{ d.guid.text(), d.name, d.description, d.objectType, d.tag };
}

OdDbObjectPtr kvnDbCone::subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const
{
  OdDbObjectPtr copy;
  if (!kvnCloneIntoOtherDrawing(this, idMap, owner, primary, copy, [&](kvnDbCone& c) {
        c.m_meshManager.SetDataBase(c.database());
        if (c.m_pMaterialCollector && c.m_pMaterialCollector->materialManager())
          c.m_pMaterialCollector->materialManager()->remapMaterialIds(idMap, primary);
        }))
    return OdDbEntity::subWblockClone(idMap, owner, primary);
  return copy;
}

OdResult kvnDbCone::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  bool converted = false;
  const double scale = xform.scale();
  if (m_units.ODAUnitChanged(database()))
  {
    m_height = m_units.convertDistance(m_height);
    m_topRadius = m_units.convertDistance(m_topRadius);
    m_bottomRadius = m_units.convertDistance(m_bottomRadius);
    converted = true;
  }
  else
  {
    m_height *= scale;
    m_topRadius *= scale;
    m_bottomRadius *= scale;
  }
  m_placement = xform * m_placement;
  normalizePlacement();
  const bool unscaled = std::fabs(scale - 1.0) <= 1e-10;
  if (unscaled)
    TransformAll(xform);
  // Scaled or converted numbers: the meshes are built again from them.
  if ((!unscaled || converted) && objectId().isValid())
  {
    IkvnApplication* app = IkvnApplication::instance();
    if (IkvnConsole* console = getConsole())
      console->executeCommandString(QStringLiteral("InvalidateEntity ") + (app ? app->objectReference(objectId()) : QString()),
                                    false, database());
  }
  return eOk;
}

OdResult kvnDbCone::subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark,
                                      const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                      const OdGeMatrix3d& xWorldToEye, OdGePoint3dArray& snapPoints) const
{
  assertReadEnabled();
  return kvnIOcSolid::getOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, xWorldToEye, snapPoints);
}

OdResult kvnDbCone::subGetSubentPathsAtGsMarker(OdDb::SubentType, OdGsMarker gsMark, const OdGePoint3d&,
                                                const OdGeMatrix3d&, OdDbFullSubentPathArray& subentPaths,
                                                const OdDbObjectIdArray*) const
{
  assertReadEnabled();
  subentPaths.append(OdDbFullSubentPath(objectId(), OdDb::kClassSubentType, gsMark));
  return eOk;
}

OdResult kvnDbCone::subGetGsMarkersAtSubentPath(const OdDbFullSubentPath&, OdGsMarkerArray&) const
{
  assertReadEnabled();
  return eOk;
}

OdDbEntityPtr kvnDbCone::subSubentPtr(const OdDbFullSubentPath& path) const
{
  kvnDbPolyMeshPtr mesh;
  int refId = 0;
  if (!m_meshManager.findMeshByMarker(path.subentId().index(), mesh, refId) || mesh.isNull())
    return OdDbEntityPtr();
  OdDbEntityPtr sub = mesh->subentPtr(path);
  if (sub.isNull() || !sub->isKindOf(OdDbPoint::desc()))
    return OdDbEntityPtr();
  return sub;
}

OdResult kvnDbCone::subTransformSubentPathsBy(const OdDbFullSubentPathArray&, const OdGeMatrix3d&)
{
  assertReadEnabled();
  return eOk;
}

OdResult kvnDbCone::subGetSubentClassId(const OdDbFullSubentPath&, void*) const
{
  assertReadEnabled();
  return eOk;
}

OdResult kvnDbCone::subGetSubentPathGeomExtents(const OdDbFullSubentPath&, OdGeExtents3d&) const
{
  assertReadEnabled();
  return eOk;
}
