#include "kvnDbCurb.h"
#include "kvnBorderReactorPause.h"

#include "kvnBimTypes.h"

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
#include "TMeshConversions.h"
#include "ThruSectionsAlgo.h"
#include "kvnDbBorder.h"
#include "kvnDbPolyMesh.h"
#include "kvnLogElapsed.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTools.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnSiteObjectPath.h"
#include "kvnCloneIntoOtherDrawing.h"

#include <QElapsedTimer>
#include <QObject>

#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbCurb, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbXSpline"), OD_T("kvnDbXSpline"))

namespace {

constexpr double kEps = 1e-10;

// The BIM wall part as read, taken over only when the whole record read.
struct kvnCurbBimRecord : kvnADbBimWall
{
  explicit kvnCurbBimRecord(const kvnDbCurb& curb) : kvnADbBimWall(curb), m_curb(curb) {}
  OdDbDatabase* getDatabase() const override { return m_curb.getDatabase(); }
  OdDbObjectId getDbObjectId() const override { return m_curb.objectId(); }
  OdSmartPtr<OdIfc4x3_rc4::IfcFacetedBrep> getIfcFacetedBrepIfc4x3(OdDAI::Model*) override { return {}; }
  bool hasIfcFacetedBrep() const override { return false; }
  OdSmartPtr<OdIfc4x3_rc4::IfcFaceBasedSurfaceModel> getIfcFaceBasedSurfaceModel(OdDAI::Model*) override { return {}; }
  bool hasIfcFaceBasedSurfaceModel() const override { return false; }
  BimType getBimType() const override { return kWall; }
  const kvnDbCurb& m_curb;
};

std::shared_ptr<kvnSiteEntityIfcData> newIfcData()
{
  return std::make_shared<kvnSiteEntityIfcData>(OD_T("Curb"), OD_T("CustomTCurb"), OD_T("KVNCUSTOMCURB"));
}

double clampPercent(double v)
{
  if (!(v > -kEps))
    return 0.0;
  return v > 100.0 + kEps ? 100.0 : v;
}

}

using kvn::siteobjects::printLine;

// ---- parameters

void SCurbParameters::setDefaults(OdDbDatabase* db)
{
  *this = SCurbParameters();
  width = kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.3);
  height = kvnFieldEntityUnitTransform::getDefaultDistance(db, 2.0);
  cornerMaxWidth = 0.0;
  curbSide = kCenter;
}

void SCurbParameters::convertUnits(const kvnFieldEntityUnitTransform& units)
{
  width = units.convertDistance(width);
  height = units.convertDistance(height);
  cornerMaxWidth = units.convertDistance(cornerMaxWidth);
}

void SCurbParameters::validate(OdDbDatabase* db)
{
  kvnFieldEntityUnitTransform::ValidateDistance(db, width, 0.05, 10.0);
  kvnFieldEntityUnitTransform::ValidateDistance(db, height, 0.05, 100.0);
  kvnFieldEntityUnitTransform::ValidateDistance(db, cornerMaxWidth, 0.0, 100.0);
  paramPercentVDX = std::min(100.0, std::max(0.0, std::isfinite(paramPercentVDX) ? paramPercentVDX : 0.0));
  paramPercentVSX = std::min(100.0, std::max(0.0, std::isfinite(paramPercentVSX) ? paramPercentVSX : 0.0));
  if (curbSide < kCenter || curbSide > kRight)
    curbSide = kCenter;
  if (cornerTypeVDX < kSharp || cornerTypeVDX > kChamfer)
    cornerTypeVDX = kSharp;
  if (cornerTypeVSX < kSharp || cornerTypeVSX > kChamfer)
    cornerTypeVSX = kSharp;
}

bool SCurbParameters::operator==(const SCurbParameters& o) const
{
  return width == o.width && height == o.height && cornerMaxWidth == o.cornerMaxWidth && curbSide == o.curbSide &&
         paramPercentVDX == o.paramPercentVDX && paramPercentVSX == o.paramPercentVSX &&
         cornerTypeVDX == o.cornerTypeVDX && cornerTypeVSX == o.cornerTypeVSX;
}

// ---- the curb

kvnDbCurb::kvnDbCurb() : m_ifc(newIfcData())
{
  setGlobalId(kvn::bim::generateGloballyUniqueId());
  m_bom.setPrefix(OdString::fromQString(QObject::tr("Curb")));
  setAllowGripsMoveZ(false);
  setModifyInterface(&m_modifyInterface);
}

kvnDbCurb::~kvnDbCurb() { setModifyInterface(nullptr); }

OdSmartPtr<OdIfc4x3_rc4::IfcFacetedBrep> kvnDbCurb::getIfcFacetedBrepIfc4x3(OdDAI::Model* model)
{
  return kvnIfcFacetedBrepOf(model, m_meshManager);
}

OdSmartPtr<OdIfc4x3_rc4::IfcFaceBasedSurfaceModel> kvnDbCurb::getIfcFaceBasedSurfaceModel(OdDAI::Model* model)
{
  return kvnIfcSurfaceModelOf(model, m_meshManager);
}

SCurbParameters kvnDbCurb::getParams() const
{
  assertReadEnabled();
  return m_params;
}

void kvnDbCurb::setParams(const SCurbParameters& params, bool rebuild)
{
  assertWriteEnabled();
  m_params = params;
  m_params.paramPercentVDX = clampPercent(m_params.paramPercentVDX);
  m_params.paramPercentVSX = clampPercent(m_params.paramPercentVSX);
  if (rebuild)
    UpdateCurb();
}

void kvnDbCurb::UpdateCurb() { BuildCurb(); }
void kvnDbCurb::invalidateCurb() { BuildCurb(); }

double kvnDbCurb::getTotalCurbHeight() const
{
  assertReadEnabled();
  return m_params.height;
}

QString kvnDbCurb::getIniSectionName() { return QStringLiteral("kvnDbCurb"); }

std::shared_ptr<kvnOCMaterialManager> kvnDbCurb::createMaterialManager(OdDbDatabase* db)
{
  const std::vector<kvnMaterialSlotDefault> defaults = {
    {QStringLiteral("Curb"), QObject::tr("Curb"), QStringLiteral("Concrete15"), QStringLiteral("Wall/Coping")},
  };
  return kvnOCMaterialManager::createMaterialManager(db, getIniSectionName(), defaults);
}

bool kvnDbCurb::CheckIsCurbByGsMarker(OdInt64 marker) const
{
  kvnDbPolyMeshPtr mesh;
  int slot = -1;
  return m_meshManager.findMeshByMarker(marker, mesh, slot) && slot == 0;
}

void kvnDbCurb::refreshSplinePrevParams() { kvnOdDbSplineStaticEx::nurbsOf(this, m_prevControlPoints, m_prevKnots, m_prevWeights); }

void kvnDbCurb::updateModifiedEntity()
{
  assertWriteEnabled();
  m_meshManager.setOdCadProperty(this);
  if (kvnOdDbSplineStaticEx::splineDiffers(this, m_prevControlPoints, m_prevKnots, m_prevWeights))
  {
    refreshSplinePrevParams();
    invalidateCurb();
  }
}

// ---- path

bool kvnDbCurb::splinePath(const Handle(Geom_BSplineCurve)& curve, TPolyline& path) const
{
  return kvn::siteobjects::splinePath(curve, path);
}

bool kvnDbCurb::get3dSpline(const Handle(Geom_BSplineCurve)& curve, TPolyline& path) const
{
  return kvn::siteobjects::terrainPath(database(), curve, path);
}

bool kvnDbCurb::didCurbZChanged(TPolyline& path) const
{
  Handle(Geom_BSplineCurve) curve;
  try
  {
    curve = kvnOCTools::ocConvertCurve(this, false);
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
  catch (const OdError&)
  {
    return false;
  }
  if (curve.IsNull())
    return false;
  get3dSpline(curve, path);
  path.assignStations(0.0);
  if (path.vertexCount() != m_terrainPath.vertexCount())
    return true;
  for (TVertex *a = path.firstVertex(), *b = m_terrainPath.firstVertex(); a && b;
       a = path.nextVertex(a), b = m_terrainPath.nextVertex(b))
    if (std::fabs(a->z() - b->z()) > kEps)
      return true;
  return false;
}

// ---- build

void kvnDbCurb::setUpLoft(ThruSectionsAlgo& loft) const
{
  loft.setWidth(m_params.width);
  loft.setHeight(m_params.height);
  loft.setAlignment(m_params.curbSide);
  loft.setPiecewise(true);
  loft.setSolid(false);
  loft.setCornerJoints(true, std::max(0.0, m_params.cornerMaxWidth - m_params.width));
  loft.setCornerType(0, 0);
  loft.setCornerParam(0, 0.0);
  loft.setCornerType(1, 0);
  loft.setCornerParam(1, 0.0);
  loft.setCornerType(2, m_params.cornerTypeVDX);
  loft.setCornerParam(2, m_params.paramPercentVDX);
  loft.setCornerType(3, m_params.cornerTypeVSX);
  loft.setCornerParam(3, m_params.paramPercentVSX);
}

void kvnDbCurb::BuildCurb()
{
  assertWriteEnabled();
  // A build inside a build leaves the outer build's row and id alone.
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
    logElapsed(QStringLiteral("Curb Material"), int(timer.elapsed()));
  }
  kvnSiteBuildPause pause(db, OD_T("kvnDbCurb::BuildCurb"));
  // The suspensions end on every way out.
  struct Release
  {
    kvnDbCurb* curb;
    ~Release() { curb->m_rebuildDisabled = false; }
  } release{this};
  QElapsedTimer timer;
  timer.start();

  // Built into scratch copies, taken over only on success.
  CEntityMeshManager meshes(db);
  TPolyline path;
  CBillOfMaterials bom;
  bom.setPrefix(m_bom.prefix());
  try
  {
    refreshSplinePrevParams();
    Handle(Geom_BSplineCurve) curve = kvnOCTools::ocConvertCurve(this, false);
    if (curve.IsNull())
      throw OdError(eInvalidInput, OD_T("the spline cannot be converted"));
    if (!get3dSpline(curve, path) && !splinePath(curve, path))
      throw OdError(eInvalidInput, OD_T("the spline gives no path"));
    path.assignStations(0.0);
    ThruSectionsAlgo loft(path);
    setUpLoft(loft);
    if (!loft.build() || loft.resultCount() <= 0)
      throw OdError(eInvalidInput, OD_T("the loft failed"));
    if (!meshes.addThruSectionsMesh(loft, m_materialManager, 0, kvnFieldEntityUnitTransform::getDefaultDistance(db, 0.03), 0.52, false, false, 0.0, 0.0, 50, 80.0))
      throw OdError(eInvalidInput, OD_T("the loft could not be meshed"));
    bom.addRow(OdString::fromQString(QObject::tr("Length on terrain")), 3, path.length());
  }
  catch (const OdError& e)
  {
    printLine(QObject::tr("kvnDbCurb: the build failed (%1); the curb keeps its previous body")
                .arg(e.description().toQString()));
    return;
  }
  catch (const Standard_Failure& e)
  {
    printLine(QObject::tr("kvnDbCurb: the build failed (%1); the curb keeps its previous body")
                .arg(QString::fromLocal8Bit(e.GetMessageString())));
    return;
  }
  catch (const std::exception& e)
  {
    printLine(QObject::tr("kvnDbCurb: the build failed (%1); the curb keeps its previous body")
                .arg(QString::fromLocal8Bit(e.what())));
    return;
  }
  kvnTakeBuiltBody(*this, meshes, bom, db);
  m_terrainPath.copyFrom(path);
  m_meshManager.setOdCadProperty(this);
  kvnRefreshPaletteWhenSelected(this, true);
  logElapsed(QStringLiteral("Curb"), int(timer.elapsed()));
}

// ---- dictionary and copies

const QMap<QString, QVariant>& kvnDbCurb::getParametersDictionary() const
{
  assertReadEnabled();
  m_parametersDictionary.clear();
  m_parametersDictionary.insert(QStringLiteral("EntityType"), QStringLiteral("Curb"));
  m_parametersDictionary.insert(QStringLiteral("CurbWidth"), m_params.width);
  m_parametersDictionary.insert(QStringLiteral("CurbHeight"), m_params.height);
  m_parametersDictionary.insert(QStringLiteral("CornerMaxWidth"), m_params.cornerMaxWidth);
  m_parametersDictionary.insert(QStringLiteral("CurbSide"), int(m_params.curbSide));
  return m_parametersDictionary;
}

void kvnDbCurb::setParametersByDictionary(const QMap<QString, QVariant>& values)
{
  assertWriteEnabled();
  SCurbParameters p = m_params;
  struct Length
  {
    const char* key;
    double SCurbParameters::*field;
  };
  for (const Length& l : {Length{"CurbWidth", &SCurbParameters::width}, Length{"CurbHeight", &SCurbParameters::height},
                          Length{"CornerMaxWidth", &SCurbParameters::cornerMaxWidth}})
  {
    const auto it = values.constFind(QLatin1String(l.key));
    if (it == values.constEnd())
      continue;
    bool ok = false;
    const double v = it.value().toDouble(&ok);
    if (ok && std::isfinite(v))
      p.*l.field = v;
  }
  const auto side = values.constFind(QStringLiteral("CurbSide"));
  if (side != values.constEnd())
  {
    bool ok = false;
    const int v = side.value().toInt(&ok);
    if (ok)
      p.curbSide = v;
  }
  p.validate(database());
  m_params = p;
}

bool kvnDbCurb::copyParametersFrom(OdDbEntity* other)
{
  const kvnDbCurb* source = kvnDbCurb::cast(other).get();
  if (!source)
    return false;
  assertWriteEnabled();
  SCurbParameters p = source->m_params;
  kvnFieldEntityUnitTransform units;
  if (kvnCopiedLengthUnits(database(), source->m_unitTransform, m_unitTransform, units))
    p.convertUnits(units);
  p.validate(database());
  m_params = p;
  if (!m_materialManager)
  {
    m_materialManager = createMaterialManager(database());
    m_materialUICollector.setMaterialManager(m_materialManager, objectId());
  }
  kvn::siteobjects::copyMissingMaterials(source->m_materialManager.get(), m_materialManager.get(), database());
  return true;
}

// ---- materials and sub-entities

OdResult kvnDbCurb::subGetSubentPathsAtGsMarker(OdDb::SubentType, OdGsMarker gsMark, const OdGePoint3d&,
                                                const OdGeMatrix3d&, OdDbFullSubentPathArray& subentPaths,
                                                const OdDbObjectIdArray*) const
{
  subentPaths.append(OdDbFullSubentPath(objectId(), OdDb::kClassSubentType, gsMark));
  return eOk;
}

OdResult kvnDbCurb::subGetGsMarkersAtSubentPath(const OdDbFullSubentPath&, OdGsMarkerArray&) const { return eOk; }

OdDbEntityPtr kvnDbCurb::subSubentPtr(const OdDbFullSubentPath& path) const
{
  kvnDbPolyMeshPtr mesh;
  int slot = 0;
  if (!m_meshManager.findMeshByMarker(path.subentId().index(), mesh, slot) || mesh.isNull())
    return OdDbEntityPtr();
  return mesh->subentPtr(path);
}

OdResult kvnDbCurb::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const
{
  plane = OdGePlane();
  planarity = OdDb::kNonPlanar;
  return eOk;
}

bool kvnDbCurb::subWorldDraw(OdGiWorldDraw* draw) const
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

OdResult kvnDbCurb::subClose()
{
  const OdResult res = kvnTerrainXSplineParent::subClose();
  OdDbDatabase* db = database();
  if (db && !db->isDatabaseLoading())
    ifcClosed(isUndoing());
  if (isModified() && isWriteEnabled() && db && !db->isDatabaseLoading() && !isUndoing() &&
      !isOdDbObjectIdsInFlux())
    updateModifiedEntity();
  return res;
}

OdResult kvnDbCurb::subErase(bool erasing)
{
  const OdResult res = kvnTerrainXSplineParent::subErase(erasing);
  if (res != eOk)
    return res;
  // The base erase decides; the update list lets go of an erased curb.
  setModifyInterface(erasing ? nullptr : &m_modifyInterface);
  ifcErased(erasing);
  if (OdDbDatabase* db = database())
  {
    if (erasing)
      kvnDbBorder::StaticRemoveFromUpdateList(db, objectId());
    else
      kvnDbBorder::StaticAddToUpdateList(db, objectId());
  }
  return eOk;
}

OdResult kvnDbCurb::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  if (!xform.isScaledOrtho(OdGeContext::gTol))
    return kNotScaledOrthogonal;
  OdGePoint3d origin;
  OdGeVector3d ax, ay, az;
  xform.getCoordSystem(origin, ax, ay, az);
  const double sx = ax.length(), sy = ay.length(), sz = az.length();
  OdGeMatrix3d applied;
  bool rebuild = false;
  if (std::fabs(sx - 1.0) > kEps || std::fabs(sy - 1.0) > kEps || std::fabs(sz - 1.0) > kEps)
  {
    // Scaling scales the path about its first vertex; the section keeps its size.
    if (m_terrainPath.length() * sx > 0.001 + kEps && m_terrainPath.firstVertex())
    {
      const OdGePoint3d base = m_terrainPath.firstVertex()->getPoint();
      applied = OdGeMatrix3d::translation(base.asVector()) * OdGeMatrix3d::scaling(OdGeScale3d(sx, sy, sz)) *
                OdGeMatrix3d::translation(-base.asVector());
      rebuild = true;
    }
  }
  else
  {
    OdGeMatrix3d rotation;
    rotation.setCoordSystem(OdGePoint3d::kOrigin, ax / sx, ay / sy, az / sz);
    if (rotation.isEqualTo(OdGeMatrix3d::kIdentity, OdGeContext::gTol))
      applied = OdGeMatrix3d::translation(origin.asVector());
    else
      applied = OdGeMatrix3d::translation(origin.asVector()) * rotation;
  }
  const OdResult res = kvnTerrainXSplineParent::subTransformBy(applied);
  if (res != eOk)
    return res;
  if (objectId().isValid() && !isErased())
  {
    TPolyline path;
    const bool changed = didCurbZChanged(path);
    if (rebuild || changed)
      BuildCurb();
    else
    {
      m_terrainPath.copyFrom(path);
      m_terrainPath.assignStations(0.0);
      m_meshManager.subTransformBy(applied);
    }
  }
  return eOk;
}

OdDbObjectPtr kvnDbCurb::subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const
{
  OdDbObjectPtr copy;
  if (!kvnCloneIntoOtherDrawing(this, idMap, owner, primary, copy, [&](kvnDbCurb& c) {
        c.m_meshManager.SetDataBase(c.database());
        if (c.m_materialManager)
          c.m_materialManager->remapMaterialIds(idMap, primary);
        }))
    return OdDbEntity::subWblockClone(idMap, owner, primary);
  return copy;
}

// ---- filing

void kvnDbCurb::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnTerrainXSplineParent::dwgOutFields(filer);
  filer->wrInt32(kVersion);
  filer->wrDouble(m_params.width);
  filer->wrDouble(m_params.height);
  filer->wrDouble(m_params.cornerMaxWidth);
  filer->wrInt16(OdInt16(m_params.curbSide));
  filer->wrDouble(m_params.paramPercentVDX);
  filer->wrInt16(OdInt16(m_params.cornerTypeVDX));
  filer->wrDouble(m_params.paramPercentVSX);
  filer->wrInt16(OdInt16(m_params.cornerTypeVSX));
  kvnDwgOutMaterialManager(filer, m_materialManager);
  m_meshManager.dwgOutFields(filer);
  m_unitTransform.dwgOutFields(filer);
  m_bom.dwgOutFields(filer);
  kvnADbBimWall::dwgOutFieldsHelper(filer);
  m_terrainPath.dwgOutFields(filer);
  m_ifc->dwgOutFields(filer);
}

OdResult kvnDbCurb::dwgInFields(OdDbDwgFiler* filer)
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
  if (version > kVersion || version < 1)
    return eInvalidFileVersion;
  const OdResult res = readFields(filer, version);
  setModifyInterface(&m_modifyInterface);
  return res;
}

OdResult kvnDbCurb::readFields(OdDbDwgFiler* filer, OdInt32 version)
{
  // A spline that makes no curve refuses the record before anything of it is taken.
  const OdResult curve = kvnOdDbSplineStaticEx::readNurbsOf(this, m_prevControlPoints, m_prevKnots, m_prevWeights);
  if (curve != eOk)
    return curve;
  SCurbParameters p;
  std::shared_ptr<kvnOCMaterialManager> materials;
  CEntityMeshManager meshes(database() ? database() : filer->database());
  kvnFieldEntityUnitTransform units = m_unitTransform;
  CBillOfMaterials bom;
  bom.setPrefix(m_bom.prefix());
  TPolyline path;
  std::shared_ptr<kvnSiteEntityIfcData> ifc = m_ifc;
  kvnCurbBimRecord bim(*this);
  try
  {
    p.width = filer->rdDouble();
    p.height = filer->rdDouble();
    if (version >= 5)
    {
      p.cornerMaxWidth = filer->rdDouble();
      p.curbSide = filer->rdInt16();
    }
    else if (version >= 2)
    {
      p.curbSide = version == 2 ? (filer->rdBool() ? 1 : 0) : filer->rdInt16();
      p.cornerMaxWidth = filer->rdDouble();
    }
    else
    {
      p.curbSide = filer->rdBool() ? 1 : 0;
      filer->rdDouble();
      filer->rdDouble();
      p.cornerMaxWidth = 1.15 * p.width;
    }
    if (version >= 2)
    {
      p.paramPercentVDX = filer->rdDouble();
      p.cornerTypeVDX = filer->rdInt16();
      p.paramPercentVSX = filer->rdDouble();
      p.cornerTypeVSX = filer->rdInt16();
    }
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
    if (version >= 6)
    {
      const OdResult bimResult = bim.dwgInFieldsHelper(filer);
      if (bimResult != eOk)
        return bimResult;
    }
    if (version >= 4)
    {
      if (!path.dwgInFields(filer))
        return static_cast<OdResult>(202);
    }
    if (version >= 5)
    {
      ifc = std::make_shared<kvnSiteEntityIfcData>(*m_ifc);
      ifc->dwgInFields(filer);
      // A copy inside its drawing is a new element.
      if (filer->filerType() == OdDb::kDeepCloneFiler || filer->filerType() == OdDb::kCopyFiler)
        ifc->guid = newIfcData()->guid;
    }
    if (version >= 6 && (filer->filerType() == OdDb::kDeepCloneFiler || filer->filerType() == OdDb::kCopyFiler))
      bim.setGlobalId(kvn::bim::generateGloballyUniqueId());
  }
  catch (const OdError& e)
  {
    return e.code() == eOk ? eInvalidInput : e.code();
  }
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  if (!std::isfinite(p.width) || !std::isfinite(p.height) || !std::isfinite(p.cornerMaxWidth) ||
      !std::isfinite(p.paramPercentVDX) || !std::isfinite(p.paramPercentVSX))
    return eInvalidInput;
  m_params = p;
  m_materialManager = materials;
  if (m_materialManager)
    m_materialUICollector.setMaterialManager(m_materialManager, objectId());
  m_meshManager = meshes;
  m_unitTransform = units;
  m_bom = bom;
  m_ifc = ifc;
  static_cast<kvnADbBimWall&>(*this) = bim;
  if (version >= 4)
    m_terrainPath.copyFrom(path);
  else
  {
    // Older curbs stored no path: the build's path, also without a terrain.
    Handle(Geom_BSplineCurve) curve;
    try
    {
      curve = kvnOCTools::ocConvertCurve(this, false);
    }
    catch (const Standard_Failure&)
    {
    }
    m_terrainPath.clear();
    if (curve.IsNull() || (!get3dSpline(curve, m_terrainPath) && !splinePath(curve, m_terrainPath)))
      return static_cast<OdResult>(202);
    m_terrainPath.assignStations(0.0);
  }
  return eOk;
}
