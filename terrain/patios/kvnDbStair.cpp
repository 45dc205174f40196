/*
 * Keeps a stair's parameters, pool link and record consistent while it is edited, transformed,
 * erased and filed; the geometry comes from Build. All filed state sits in m_filed, and the one
 * table kvnStairParameters() drives the dictionary, the filing and the unit conversion. Build runs
 * only once m_isBuilt is set, by a setter asked to rebuild or by a successful read; after that a
 * changed spline rebuilds the stair. Linking, unlinking and erasing also update the pool's own
 * list of stairs.
 */
#include "kvnDbStair.h"
#include "kvnSiteScaffold.h"

#include "TFilerBounds.h"
#include "kvnDbVersion.h"
#include "kvnOCMaterialManager.h"
#include "kvnPatiosEntitySupport.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnPatiosOwners.h"
#include "kvnSiteDictionary.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbSubentPath.h"
#include "OdError.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

#include <QObject>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbStair, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbXSpline"), OD_T("kvnDbXSpline"))

kvnDbStair::kvnDbStair()
{
  m_filed.bom.setPrefix(OdString::fromQString(QObject::tr("Stair")));
  // The IFC record must exist from construction on, as dwgOutFields dereferences it without a
  // test.
  m_filed.ifc = kvnPatiosIfcRecord(OD_T("Stair"));
}

kvnDbStair::~kvnDbStair() = default;

void kvnDbStair::setParams(const double& Elevation, const double& Height, const double& MaxRise,
                           const double& FirstTreadRun, const double& TreadRun, const bool& ReverseSide,
                           const double& ThicknessCovering, const double& OverhangCovering, bool rebuild)
{
  // Accepts a stair that is open for read, unlike the other setters, which assert write access.
  if (!isWriteEnabled())
    upgradeOpen();
  SStairParameters& p = m_filed.params;
  p.Elevation = Elevation;
  p.Height = Height;
  p.MaxRise = MaxRise;
  p.FirstTreadRun = FirstTreadRun;
  p.TreadRun = TreadRun;
  p.ReverseSide = ReverseSide;
  p.ThicknessCovering = ThicknessCovering;
  p.OverhangCovering = OverhangCovering;
  if (rebuild)
  {
    // Set before the build and kept if the build fails, so the next change of the spline tries
    // again.
    m_isBuilt = true;
    Build(true);
  }
}

void kvnDbStair::getParams(double& Elevation, double& Height, double& MaxRise, double& FirstTreadRun,
                           double& TreadRun, bool& ReverseSide, double& ThicknessCovering,
                           double& OverhangCovering) const
{
  assertReadEnabled();
  const SStairParameters& p = m_filed.params;
  Elevation = p.Elevation;
  Height = p.Height;
  MaxRise = p.MaxRise;
  FirstTreadRun = p.FirstTreadRun;
  TreadRun = p.TreadRun;
  ReverseSide = p.ReverseSide;
  ThicknessCovering = p.ThicknessCovering;
  OverhangCovering = p.OverhangCovering;
}

void kvnDbStair::SetCutEntityObjectId(OdDbObjectId id, bool rebuild)
{
  assertWriteEnabled();
  const OdDbObjectId old = m_filed.cutEntityId;
  // Setting the same pool again skips the removal but still calls addStair; the null id only
  // removes.
  m_filed.cutEntityId = id;
  // The pool linked before lets go of the stair, so it no longer moves or rebuilds it.
  if (old.isValid() && old != id)
    kvnPatioOwners::removeStair(old, this);
  if (id.isValid())
    kvnPatioOwners::addStair(id, this);
  if (rebuild)
  {
    m_isBuilt = true;
    Build(true);
  }
}

bool kvnDbStair::GetCutEntityElevation(double& elevation)
{
  // Gives the caller a defined value even when no pool answers.
  elevation = 0.0;
  return kvnPatioOwners::poolReferenceHeight(m_filed.cutEntityId, elevation);
}

std::shared_ptr<kvnOCMaterialManager> kvnDbStair::createMaterialManager(OdDbDatabase* pDb)
{
  // The order must match the Slot enum: massive stair 0, tread covering 1, rise covering 2.
  const std::vector<kvnMaterialSlotDefault> defaults = {
    {QStringLiteral("MassiveStair"), QObject::tr("Massive Stair"), QStringLiteral("Concrete5"),
     QStringLiteral("Generic/Concrete")},
    {QStringLiteral("TredRunCovering"), QObject::tr("Tred Run Covering"), QStringLiteral("Concrete11"),
     QStringLiteral("Generic/Concrete")},
    {QStringLiteral("RiseCovering"), QObject::tr("Rise Covering"), QStringLiteral("Concrete10"),
     QStringLiteral("Generic/Concrete")},
  };
  return kvnOCMaterialManager::createMaterialManager(pDb, getIniSectionName(), defaults);
}

const QMap<QString, QVariant>& kvnDbStair::getParametersDictionary() const
{
  assertReadEnabled();
  const SStairParameters& p = m_filed.params;
  // The map is a mutable member refilled by each call, so a caller that needs the values later
  // must copy them.
  kvnFillDictionary(m_parameters, "Stair", {});
  kvnPutParameters(m_parameters, p, kvnStairParameters());
  return m_parameters;
}

void kvnDbStair::setParametersByDictionary(const QMap<QString, QVariant>& values)
{
  assertWriteEnabled();
  SStairParameters& p = m_filed.params;
  kvnTakeParameters(values, p, kvnStairParameters());
}

bool kvnDbStair::copyParametersFrom(OdDbEntity* source)
{
  assertWriteEnabled();
  // A null source or an entity of another class returns false before anything is changed.
  const kvnDbStair* other = source ? kvnDbStair::cast(source).get() : nullptr;
  if (!other)
    return false;
  SStairParameters& p = m_filed.params;
  p = other->m_filed.params;
  kvnFieldEntityUnitTransform convert;
  // Only lengths are converted, and only when the units differ: a MaxRise of 0.17 copied from
  // metres into millimetres becomes 170. The pool link, materials and meshes stay as they were,
  // and no build is started.
  if (kvnCopiedLengthUnits(database(), other->m_filed.units, m_filed.units, convert))
    kvnConvertParameterLengths(convert, p, kvnStairParameters());
  return true;
}

void kvnDbStair::updateModifiedEntity()
{
  assertWriteEnabled();
  // A stair that was never built or read is left alone, so editing its spline does not build it
  // early.
  if (!m_isBuilt)
    return;
  m_filed.meshes.setOdCadProperty(this);
  if (splineChanged())
    Build(true);
}

OdResult kvnDbStair::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  const OdResult res = kvnTerrainXSplineParent::subTransformBy(xform);
  if (objectId().isValid())
  {
    // Takes the moved spline as the new reference, so that updateModifiedEntity does not mistake
    // the transform for an edit.
    refreshSplinePrevParams();
    // A move or rotation carries the meshes along. A scale leaves them untouched and posts an
    // invalidation instead, because the steps depend on the parameters. A linked stair is
    // invalidated on every transform, since its position relative to the pool decides the
    // clipping.
    const bool unscaled = std::fabs(xform.scale() - 1.0) <= 1e-10;
    if (unscaled)
      m_filed.meshes.subTransformBy(xform);
    if (m_filed.cutEntityId.isValid() || !unscaled)
      kvnPatiosEntity::postInvalidate(this);
  }
  if (m_filed.units.ODAUnitChanged(database()))
  {
    m_filed.bom.convertUnits(m_filed.units);
    kvnConvertParameterLengths(m_filed.units, m_filed.params, kvnStairParameters());
  }
  return res;
}

OdResult kvnDbStair::subErase(bool erasing)
{
  const OdResult res = kvnTerrainXSplineParent::subErase(erasing);
  // If the parent refuses, neither the IFC record nor the pool's list is touched.
  if (res != eOk)
    return res;
  ifcErased(erasing);
  // The pool's list follows the stair both ways; the erase itself decides.
  if (m_filed.cutEntityId.isValid())
  {
    // The stair keeps cutEntityId while erased, which is what lets an unerase put it back on the
    // same pool's list.
    if (erasing)
      kvnPatioOwners::removeStair(m_filed.cutEntityId, this);
    else
      kvnPatioOwners::addStair(m_filed.cutEntityId, this);
  }
  return eOk;
}

// ---- Filing

void kvnDbStair::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnTerrainXSplineParent::dwgOutFields(filer);
  const Filed& f = m_filed;
  // The order from here on must match readOwnFields field by field; a new field needs a higher
  // kVersion and a version test there.
  filer->wrInt32(kVersion);
  kvnWriteParameters(filer, f.params, kvnStairParameters());
  kvnDwgOutMaterialManager(filer, f.materialManager);
  f.meshes.dwgOutFields(filer);
  f.units.dwgOutFields(filer);
  f.bom.dwgOutFields(filer);
  filer->wrSoftPointerId(f.cutEntityId);
  f.ifc->dwgOutFields(filer);
}

OdResult kvnDbStair::dwgInFields(OdDbDwgFiler* filer)
{
  return dwgInVersionedFields(filer, kVersion, L"stair");
}

OdResult kvnDbStair::readOwnFields(OdDbDwgFiler* filer, OdInt32 version, bool withIfc)
{
  // Values are read into f, not m_filed, and each early return reports the record as failed.
  const OdResult res = readRecord(filer, [&](Filed& f) {
    kvnReadParameters(filer, version, f.params, kvnStairParameters());
    if (!kvnDwgInMaterialManager(filer, f.materialManager))
      return eInvalidInput;
    if (!dwgInMeshes(filer, f.meshes))
      return eInvalidInput;
    const OdResult shared = dwgInUnitsAndBom(filer, version, f.units, f.bom);
    if (shared != eOk)
      return shared;
    // Older records end sooner: a version 3 record stops after the bill, so the stair has no pool
    // link and keeps a default IFC record.
    if (version >= 4)
      f.cutEntityId = filer->rdSoftPointerId();
    if (withIfc && version >= 5)
      kvnPatiosReadIfcRecord(*f.ifc, filer);
    return eOk;
  });
  // Reading does not build, as the meshes come from the record; the flag lets later spline edits
  // rebuild.
  if (res == eOk)
    m_isBuilt = true;
  return res;
}
