#include "kvnDbHedge.h"
#include "kvnBorderReactorPause.h"
#include "kvnSpawnerLink.h"

#include "kvnCloneIntoOtherDrawing.h"

#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "IkvnPropSystem.h"
#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbIdMapping.h"
#include "OdDbSelectionSet.h"
#include "OdDbSubentPath.h"
#include "OdDbTaggedFiler.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "ThruSectionsAlgo.h"
#include "TPolyline.h"
#include "kvnDbBorder.h"
#include "kvnSiteBimProduct.h"
#include "kvnSiteEntityIfcMembers.h"
#include "kvnDbPolyMesh.h"
#include "kvnLogElapsed.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTools.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnSiteObjectPath.h"
#include "kvnTerrainPages.h"

#include <QElapsedTimer>
#include <QObject>

#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbHedge, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbXSpline"), OD_T("kvnDbXSpline"))

using kvn::siteobjects::printLine;

namespace {

double clampPercent(double v)
{
  if (!(v > 0.0))
    return 0.0;
  return v > 100.0 ? 100.0 : v;
}

// The BIM record read apart, taken over only when the whole hedge was read.
class BimHedgeFields : public kvnADbBimWall
{
public:
  explicit BimHedgeFields(OdDbDatabase* db) : m_db(db) {}
  OdDbObjectId getDbObjectId() const override { return OdDbObjectId(); }
  OdDbDatabase* getDatabase() const override { return m_db; }
  OdSmartPtr<OdIfc4x3_rc4::IfcFacetedBrep> getIfcFacetedBrepIfc4x3(OdDAI::Model*) override
  {
    return OdSmartPtr<OdIfc4x3_rc4::IfcFacetedBrep>();
  }
  bool hasIfcFacetedBrep() const override { return false; }
  OdSmartPtr<OdIfc4x3_rc4::IfcFaceBasedSurfaceModel> getIfcFaceBasedSurfaceModel(OdDAI::Model*) override
  {
    return OdSmartPtr<OdIfc4x3_rc4::IfcFaceBasedSurfaceModel>();
  }
  bool hasIfcFaceBasedSurfaceModel() const override { return false; }
  BimType getBimType() const override { return kWall; }

private:
  OdDbDatabase* m_db;
};

} // namespace

// ---- parameters

void SHedgeParameters::convertUnits(const kvnFieldEntityUnitTransform& units)
{
  width = units.convertDistance(width);
  height = units.convertDistance(height);
  cornerMaxWidth = units.convertDistance(cornerMaxWidth);
}

void SHedgeParameters::validate(OdDbDatabase* db)
{
  kvnFieldEntityUnitTransform::ValidateDistance(db, width, 0.05, 10.0);
  kvnFieldEntityUnitTransform::ValidateDistance(db, height, 0.05, 100.0);
  kvnFieldEntityUnitTransform::ValidateDistance(db, cornerMaxWidth, 0.0, 100.0);
  cornerParam = clampPercent(std::isfinite(cornerParam) ? cornerParam : 0.0);
  if (side < kCenter || side > kRight)
    side = kRight;
  if (cornerType < kSharp || cornerType > kChamfer)
    cornerType = kSharp;
}

bool SHedgeParameters::operator==(const SHedgeParameters& o) const
{
  return width == o.width && height == o.height && cornerParam == o.cornerParam &&
         cornerMaxWidth == o.cornerMaxWidth && closureRevol == o.closureRevol && cornerType == o.cornerType &&
         side == o.side;
}

// ---- the hedge

kvnDbHedge::kvnDbHedge()
{
  m_bom.setPrefix(OdString::fromQString(QObject::tr("Hedge")));
  setModifyInterface(&m_modifyInterface);
}

kvnDbHedge::~kvnDbHedge() { setModifyInterface(nullptr); }

SHedgeParameters kvnDbHedge::getParams() const
{
  assertReadEnabled();
  return m_params;
}

void kvnDbHedge::setParams(const SHedgeParameters& params, bool rebuild)
{
  assertWriteEnabled();
  m_params = params;
  m_params.cornerParam = clampPercent(m_params.cornerParam);
  if (rebuild)
    UpdateHedge();
}

double kvnDbHedge::getTotalHedgeHeight() const
{
  assertReadEnabled();
  return m_params.height;
}

void kvnDbHedge::UpdateHedge() { BuildHedge(); }
void kvnDbHedge::invalidateHedge() { BuildHedge(); }

QString kvnDbHedge::getIniSectionName() { return QStringLiteral("kvnDbHedge"); }

std::shared_ptr<kvnOCMaterialManager> kvnDbHedge::createMaterialManager(OdDbDatabase* db)
{
  const std::vector<kvnMaterialSlotDefault> defaults = {
    {QStringLiteral("Hedge"), QObject::tr("Hedge"), QStringLiteral("Leafs_01"), QStringLiteral("Hedge/body")},
  };
  return kvnOCMaterialManager::createMaterialManager(db, getIniSectionName(), defaults);
}

bool kvnDbHedge::CheckIsHedgeByGsMarker(OdGsMarker marker) const
{
  kvnDbPolyMeshPtr mesh;
  int slot = -1;
  return m_meshManager.findMeshByMarker(marker, mesh, slot) && slot == 0;
}

void kvnDbHedge::setSpawnerId(const OdDbObjectId& id)
{
  assertWriteEnabled();
  m_spawnerId = id;
}

void kvnDbHedge::createSpawner()
{
  assertWriteEnabled();
  if (getSpawnerPtr().isNull())
    m_spawnerId = kvnSpawnerLink::createFor(this);
}

void kvnDbHedge::deleteSpawner()
{
  assertWriteEnabled();
  if (kvnSpawnerLink::erase(m_spawnerId, objectId()))
    m_spawnerId = OdDbObjectId();
}

kvnDbAssetsSpawnerPtr kvnDbHedge::getSpawnerPtr() const
{
  assertReadEnabled();
  return kvnSpawnerLink::openForWrite(m_spawnerId, objectId());
}

void kvnDbHedge::refreshSplinePrevParams() { kvnOdDbSplineStaticEx::nurbsOf(this, m_prevControlPoints, m_prevKnots, m_prevWeights); }

void kvnDbHedge::updateModifiedEntity()
{
  assertWriteEnabled();
  m_meshManager.setOdCadProperty(this);
  if (kvnOdDbSplineStaticEx::splineDiffers(this, m_prevControlPoints, m_prevKnots, m_prevWeights))
  {
    refreshSplinePrevParams();
    invalidateHedge();
  }
}

bool kvnDbHedge::get3dSpline(const Handle(Geom_BSplineCurve)& curve, TPolyline& path) const
{
  assertReadEnabled();
  return kvn::siteobjects::terrainPath(database(), curve, path);
}

// ---- build

void kvnDbHedge::setUpLoft(ThruSectionsAlgo& loft) const
{
  const SHedgeParameters& p = m_params;
  loft.setWidth(p.width);
  loft.setHeight(p.height);
  loft.setSide(p.side);
  loft.setPiecewise(true);
  loft.setSolid(false);
  loft.setCornerType(0, SHedgeParameters::kSharp);
  loft.setCornerParam(0, 0.0);
  loft.setCornerType(1, SHedgeParameters::kSharp);
  loft.setCornerParam(1, 0.0);
  loft.setCornerType(2, p.cornerType);
  loft.setCornerParam(2, p.cornerParam);
  loft.setCornerType(3, p.cornerType);
  loft.setCornerParam(3, p.cornerParam);
  loft.setEndCapMode(p.closureRevol ? 3 : std::min(2, std::max(0, int(p.cornerType))));
  loft.setEndCapSize(0.48 * std::min(p.width, p.height) * (p.cornerParam + 11.0) / 100.0);
  loft.setCornerLimit(true, std::max(0.0, p.cornerMaxWidth - p.width));
}

void kvnDbHedge::BuildHedge()
{
  assertWriteEnabled();
  // A build inside a build (or while the creator shapes the spline) leaves the row alone.
  if (m_rebuildDisabled)
    return;
  m_rebuildDisabled = true;
  OdDbDatabase* db = database();
  if (!m_materialManager)
  {
    QElapsedTimer timer;
    timer.start();
    m_materialManager = createMaterialManager(db);
    m_materialUICollector.setMaterialManager(m_materialManager, objectId());
    logElapsed(QStringLiteral("Hedge Material"), int(timer.elapsed()));
  }
  kvnSiteBuildPause pause(db, OD_T("kvnDbHedge::BuildHedge"));
  // The suspensions end on every way out.
  struct Release
  {
    kvnDbHedge* hedge;
    ~Release() { hedge->m_rebuildDisabled = false; }
  } release{this};
  QElapsedTimer timer;
  timer.start();

  // Built into scratch copies, taken over only on success.
  CEntityMeshManager meshes(db);
  CBillOfMaterials bom;
  bom.setPrefix(m_bom.prefix());
  try
  {
    refreshSplinePrevParams();
    Handle(Geom_BSplineCurve) curve = kvnOCTools::ocConvertCurve(this, false);
    if (curve.IsNull())
      throw OdError(eInvalidInput, OD_T("the spline cannot be converted"));
    TPolyline path;
    if (!get3dSpline(curve, path) && !kvn::siteobjects::splinePath(curve, path))
      throw OdError(eInvalidInput, OD_T("the spline gives no path"));
    path.assignStations(0.0);
    ThruSectionsAlgo loft(path);
    setUpLoft(loft);
    if (!loft.build() || loft.pieceCount() <= 0)
      throw OdError(eInvalidInput, OD_T("the loft failed"));
    if (!meshes.addThruSectionsMesh(loft, m_materialManager, 0, kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.03), 0.52, false, false, 0.0, 0.0, 50, 80.0))
      throw OdError(eInvalidInput, OD_T("the loft could not be meshed"));
    bom.addRow(OdString::fromQString(QObject::tr("Length on terrain")), 3, path.length());
  }
  catch (const OdError& e)
  {
    printLine(QObject::tr("kvnDbHedge: the build failed (%1); the hedge keeps its previous body")
                .arg(e.description().toQString()));
    return;
  }
  catch (const Standard_Failure& e)
  {
    printLine(QObject::tr("kvnDbHedge: the build failed (%1); the hedge keeps its previous body")
                .arg(QString::fromLocal8Bit(e.GetMessageString())));
    return;
  }
  catch (const std::exception& e)
  {
    printLine(QObject::tr("kvnDbHedge: the build failed (%1); the hedge keeps its previous body")
                .arg(QString::fromLocal8Bit(e.what())));
    return;
  }
  kvnTakeBuiltBody(*this, meshes, bom, db);
  m_meshManager.setOdCadProperty(this);
  kvnRefreshPaletteWhenSelected(this, true);
  logElapsed(QStringLiteral("Hedge"), int(timer.elapsed()));
}

// ---- dictionary and copies

const QMap<QString, QVariant>& kvnDbHedge::getParametersDictionary() const
{
  assertReadEnabled();
  m_parametersDictionary.clear();
  m_parametersDictionary.insert(QStringLiteral("EntityType"), QStringLiteral("Hedge"));
  m_parametersDictionary.insert(QStringLiteral("HedgeWidth"), m_params.width);
  m_parametersDictionary.insert(QStringLiteral("HedgeHeight"), m_params.height);
  m_parametersDictionary.insert(QStringLiteral("HedgeSide"), int(m_params.side));
  return m_parametersDictionary;
}

void kvnDbHedge::setParametersByDictionary(const QMap<QString, QVariant>& values)
{
  assertWriteEnabled();
  SHedgeParameters p = m_params;
  for (const auto& l : {std::make_pair("HedgeWidth", &SHedgeParameters::width),
                        std::make_pair("HedgeHeight", &SHedgeParameters::height)})
  {
    const auto it = values.constFind(QLatin1String(l.first));
    if (it == values.constEnd())
      continue;
    bool ok = false;
    const double v = it.value().toDouble(&ok);
    if (ok && std::isfinite(v))
      p.*l.second = v;
  }
  const auto side = values.constFind(QStringLiteral("HedgeSide"));
  if (side != values.constEnd())
  {
    bool ok = false;
    const int v = side.value().toInt(&ok);
    if (ok)
      p.side = v;
  }
  // A zero width would make the hedge vanish without a word: the record keeps its limits.
  p.validate(database());
  m_params = p;
}

bool kvnDbHedge::copyParametersFrom(OdDbEntity* other)
{
  const kvnDbHedge* source = kvnDbHedge::cast(other).get();
  if (!source)
    return false;
  assertWriteEnabled();
  SHedgeParameters p = source->m_params;
  kvnFieldEntityUnitTransform units;
  if (kvnCopiedLengthUnits(database(), source->m_unitTransform, m_unitTransform, units))
    p.convertUnits(units);
  m_params = p;
  if (!m_materialManager)
  {
    m_materialManager = createMaterialManager(database());
    m_materialUICollector.setMaterialManager(m_materialManager, objectId());
  }
  kvn::siteobjects::copyMissingMaterials(source->m_materialManager.get(), m_materialManager.get(), database());
  return true;
}

// ---- picking, materials and sub-entities

OdResult kvnDbHedge::dcIntersect(const OdGsDCRect& rect, const OdGeMatrix3d& matrix1, const OdGeMatrix3d& matrix2,
                                 const OdGeLinearEnt3d& line, QMap<qint64, OdGePoint3d>& hits) const
{
  return m_meshManager.dcIntersect(rect, matrix1, matrix2, line, hits);
}

OdResult kvnDbHedge::subGetSubentPathsAtGsMarker(OdDb::SubentType, OdGsMarker gsMark, const OdGePoint3d&,
                                                 const OdGeMatrix3d&, OdDbFullSubentPathArray& subentPaths,
                                                 const OdDbObjectIdArray*) const
{
  subentPaths.append(OdDbFullSubentPath(objectId(), OdDb::kClassSubentType, gsMark));
  return eOk;
}

OdResult kvnDbHedge::subGetGsMarkersAtSubentPath(const OdDbFullSubentPath&, OdGsMarkerArray&) const
{
  assertReadEnabled();
  return eOk;
}

OdDbEntityPtr kvnDbHedge::subSubentPtr(const OdDbFullSubentPath& path) const
{
  kvnDbPolyMeshPtr mesh;
  int slot = 0;
  if (!m_meshManager.findMeshByMarker(path.subentId().index(), mesh, slot) || mesh.isNull())
    return OdDbEntityPtr();
  return mesh->subentPtr(path);
}

OdSmartPtr<OdIfc4x3_rc4::IfcFacetedBrep> kvnDbHedge::getIfcFacetedBrepIfc4x3(OdDAI::Model* model)
{
  return kvnIfcFacetedBrepOf(model, m_meshManager);
}

OdSmartPtr<OdIfc4x3_rc4::IfcFaceBasedSurfaceModel> kvnDbHedge::getIfcFaceBasedSurfaceModel(OdDAI::Model* model)
{
  return kvnIfcSurfaceModelOf(model, m_meshManager);
}

OdResult kvnDbHedge::getPlane(OdGePlane&, OdDb::Planarity& planarity) const
{
  planarity = OdDb::kNonPlanar;
  return eOk;
}

bool kvnDbHedge::subWorldDraw(OdGiWorldDraw* draw) const
{
  assertReadEnabled();
  for (int i = 0; i < m_meshManager.getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    if (m_meshManager.getMeshAt(i, mesh) && !mesh.isNull())
      draw->geometry().draw(mesh.get());
  }
  return kvnTerrainXSplineParent::subWorldDraw(draw);
}

OdResult kvnDbHedge::subClose()
{
  const OdResult res = kvnTerrainXSplineParent::subClose();
  OdDbDatabase* db = database();
  if (isModified() && isWriteEnabled() && db && !db->isDatabaseLoading() && !isUndoing() &&
      !isOdDbObjectIdsInFlux())
    updateModifiedEntity();
  return res;
}

OdResult kvnDbHedge::subErase(bool erasing)
{
  const OdResult res = kvnTerrainXSplineParent::subErase(erasing);
  if (res != eOk)
    return res;
  // The base erase decides; the update list lets go of an erased hedge.
  setModifyInterface(erasing ? nullptr : &m_modifyInterface);
  if (OdDbDatabase* db = database())
  {
    if (erasing)
      kvnDbBorder::StaticRemoveFromUpdateList(db, objectId());
    else
      kvnDbBorder::StaticAddToUpdateList(db, objectId());
  }
  return eOk;
}

OdResult kvnDbHedge::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  const OdResult res = kvnTerrainXSplineParent::subTransformBy(xform);
  if (res != eOk)
    return res;
  if (OdDbDatabase* db = database())
    if (m_unitTransform.ODAUnitChanged(db))
    {
      m_params.convertUnits(m_unitTransform);
      m_bom.convertUnits(m_unitTransform);
    }
  // The body follows at once; the rebuild drapes it again at the new place.
  m_meshManager.subTransformBy(xform);
  if (objectId().isValid())
  {
    refreshSplinePrevParams();
    IkvnApplication* app = getApplication();
    IkvnConsole* console = getConsole();
    if (app && console)
      console->postCommand(QStringLiteral("InvalidateEntity ") + app->objectReference(objectId()), database());
  }
  refreshSplinePrevParams();
  return res;
}

void kvnDbHedge::setOwnerId(OdDbObjectId ownerId)
{
  if (ownerId == m_lastOwnerId)
    return;
  m_lastOwnerId = ownerId;
  kvnTerrainXSplineParent::setOwnerId(ownerId);
  kvnRegisterSiteBimProduct(*this, *this, ownerId, kvnTerrainTr(QObject::tr("Hedge")));
}

OdDbObjectPtr kvnDbHedge::subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const
{
  OdDbObjectPtr copy;
  if (!kvnCloneIntoOtherDrawing(this, idMap, owner, primary, copy, [&](kvnDbHedge& c) {
        c.m_meshManager.SetDataBase(c.database());
        if (c.m_materialManager)
          c.m_materialManager->remapMaterialIds(idMap, primary);
        }))
    return OdDbEntity::subWblockClone(idMap, owner, primary);
  return copy;
}

// ---- filing

void kvnDbHedge::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnTerrainXSplineParent::dwgOutFields(filer);
  filer->wrInt32(kVersion);
  filer->wrDouble(m_params.width);
  filer->wrDouble(m_params.height);
  kvnDwgOutMaterialManager(filer, m_materialManager);
  m_meshManager.dwgOutFields(filer);
  m_unitTransform.dwgOutFields(filer);
  m_bom.dwgOutFields(filer);
  kvnADbBimWall::dwgOutFieldsHelper(filer);
  // A file keeps the link only while it names the hedge's spawner.
  filer->wrSoftPointerId(filer->filerType() == OdDb::kFileFiler ? kvnSpawnerLink::filedId(m_spawnerId, objectId())
                                                                : m_spawnerId);
  filer->wrDouble(m_params.cornerParam);
  filer->wrDouble(m_params.cornerMaxWidth);
  filer->wrBool(m_params.closureRevol);
  filer->wrInt16(OdInt16(m_params.cornerType));
  filer->wrInt16(OdInt16(m_params.side));
}

OdResult kvnDbHedge::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  const OdResult base = kvnTerrainXSplineParent::dwgInFields(filer);
  if (base != eOk)
    return base;
  OdInt32 version = 0;
  try
  {
    version = filer->rdInt32();
  }
  catch (const OdError& e)
  {
    return e.code();
  }
  // A record newer than this reader is refused whole rather than misread.
  if (version > kVersion || version < 1)
    return eInvalidFileVersion;
  const OdResult res = readFields(filer, version);
  setModifyInterface(&m_modifyInterface);
  return res;
}

OdResult kvnDbHedge::readFields(OdDbDwgFiler* filer, OdInt32 version)
{
  // A spline that makes no curve refuses the record before anything of it is taken.
  const OdResult curve = kvnOdDbSplineStaticEx::readNurbsOf(this, m_prevControlPoints, m_prevKnots, m_prevWeights);
  if (curve != eOk)
    return curve;
  SHedgeParameters p;
  std::shared_ptr<kvnOCMaterialManager> materials;
  OdDbDatabase* db = database() ? database() : filer->database();
  CEntityMeshManager meshes(db);
  kvnFieldEntityUnitTransform units = m_unitTransform;
  CBillOfMaterials bom;
  bom.setPrefix(m_bom.prefix());
  BimHedgeFields bim(db);
  static_cast<kvnADbBimWall&>(bim) = *this;
  OdDbObjectId spawner;
  try
  {
    p.width = filer->rdDouble();
    p.height = filer->rdDouble();
    if (filer->rdBool())
    {
      materials = std::make_shared<kvnOCMaterialManager>();
      if (!materials->dwgInFields(filer))
        return eInvalidInput;
    }
    if (!meshes.dwgInFields(filer))
      return eInvalidInput;
    if (!units.dwgInFields(filer))
      return eInvalidInput;
    const OdResult bomResult = bom.dwgInFields(filer);
    if (bomResult != eOk)
      return bomResult;
    const OdResult bimResult = bim.dwgInFieldsHelper(filer);
    if (bimResult != eOk)
      return bimResult;
    if (version >= 5)
      spawner = filer->rdSoftPointerId();
    else if (version >= 2)
    {
      const OdDbHandle handle = filer->rdDbHandle();
      if (!handle.isNull() && db)
        spawner = db->getOdDbObjectId(handle, false);
    }
    if (version >= 3)
    {
      p.cornerParam = filer->rdDouble();
      p.cornerMaxWidth = filer->rdDouble();
      p.closureRevol = filer->rdBool();
      p.cornerType = filer->rdInt16();
    }
    p.side = filer->rdInt16();
  }
  catch (const OdError& e)
  {
    return e.code() == eOk ? eInvalidInput : e.code();
  }
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  if (!std::isfinite(p.width) || !std::isfinite(p.height) || !std::isfinite(p.cornerMaxWidth) ||
      !std::isfinite(p.cornerParam))
    return eInvalidInput;
  // A copy inside its drawing is a new element; file, undo and other drawings keep the identity.
  if (filer->filerType() == OdDb::kDeepCloneFiler || filer->filerType() == OdDb::kCopyFiler)
    bim.setGlobalId(kvn::bim::generateGloballyUniqueId());
  m_params = p;
  m_materialManager = materials;
  if (m_materialManager)
    m_materialUICollector.setMaterialManager(m_materialManager, objectId());
  m_meshManager = meshes;
  m_unitTransform = units;
  m_bom = bom;
  static_cast<kvnADbBimWall&>(*this) = bim;
  if (version >= 2)
    m_spawnerId = spawner;
  return eOk;
}
