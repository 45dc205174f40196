#include "kvnDbFence.h"
#include "kvnSiteBuildHold.h"
#include "kvnSiteEntityIfcData.h"
#include "kvnDbFenceFiled.h"
#include "kvnSiteFiledBomUnits.h"

#include "TFilerBounds.h"
#include "kvnDbBorder.h"
#include "kvnSiteUpdateList.h"
#include "kvnDbVersion.h"
#include "kvnSiteRecordFields.h"
#include "kvnSiteSplineRecord.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbIdMapping.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "kvnCloneIntoOtherDrawing.h"

#include <QObject>

ODRX_DEFINE_MEMBERS_EX(kvnDbFence, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbXSpline"), OD_T("kvnDbXSpline"))

namespace {

// A filed list of records: the count, then each record.
template <class Record>
void writeRecords(OdDbDwgFiler* filer, const OdArray<Record>& records, int version)
{
  filer->wrInt32(OdInt32(records.size()));
  for (const Record& r : records)
    r.dwgOutFields(filer, version);
}

// Such a list read back; false for a count the filer cannot hold at leastBytes a record.
template <class Record>
bool readRecords(OdDbDwgFiler* filer, OdArray<Record>& records, OdUInt64 leastBytes, int version)
{
  const OdInt32 count = filer->rdInt32();
  if (!filerHoldsCount(filer, count, leastBytes))
    return false;
  records.resize(size_t(count));
  for (Record& r : records)
    r.dwgInFields(filer, version);
  return true;
}

} // namespace

kvnDbFence::kvnDbFence() : kvnSiteEntityIfcOf(OD_T("fence"), OD_T("Fence")), m_filed(new Filed)
{
  m_filed->params.setDefaults(nullptr);
  m_filed->ifc = std::make_shared<kvnDbFenceIfcData>();
  setModifyInterface(&m_modifyInterface);
}

kvnDbFence::~kvnDbFence() { setModifyInterface(nullptr); }

void kvnDbFence::getParams(SFenceParameters& params) const
{
  assertReadEnabled();
  params = m_filed->params;
}

void kvnDbFence::setParams(const SFenceParameters& params, bool rebuild)
{
  // A fence that was never built is built even from an equal record.
  if (params.isEqual(m_filed->params) && (m_isReady || !rebuild))
    return;
  assertWriteEnabled();
  m_filed->params = params;
  m_filed->params.validate(database());
  if (rebuild)
  {
    m_isReady = true;
    BuildFence(true);
  }
}

void kvnDbFence::getGates(OdArray<SFenceGate>& gates) const
{
  assertReadEnabled();
  gates = m_filed->gates;
}

void kvnDbFence::setGates(const OdArray<SFenceGate>& gates, bool rebuild)
{
  assertWriteEnabled();
  m_filed->gates = gates;
  if (rebuild)
  {
    m_isReady = true;
    BuildFence(true);
  }
}

const OdArray<SFenceColumn>& kvnDbFence::columns() const { return m_filed->columns; }
const OdGePoint3dArray& kvnDbFence::spineSamples() const { return m_filed->spineSamples; }
const CModifySplineInterface::PathData& kvnDbFence::terrainPath() const { return m_filed->terrainPath; }
template class kvnSiteFiledBomUnitsOf<kvnDbFence>;

static_assert(kvnDbFence::kBoards == kvnFencePartGroups::kBoardRow && kvnDbFence::kBoards + 1 == kvnFencePartGroups::kRows,
              "the column rows are filed before the boards");

int kvnDbFence::partMeshGroup(PartRow row, int variant) const
{
  return m_filed->partGroups.at(row, variant);
}

const CEntityMeshManager& kvnDbFence::partMeshes() const { return m_filed->partMeshes; }
const CEntityMeshManager& kvnDbFence::railMeshes() const { return m_filed->railMeshes; }
const CEntityMeshManager& kvnDbFence::gateMeshes() const { return m_filed->gateMeshes; }
std::shared_ptr<kvnDbFenceIfcData> kvnDbFence::ifcData() const { return m_filed->ifc; }

std::shared_ptr<kvnOCMaterialManager> kvnDbFence::createMaterialManager(OdDbDatabase* pDb)
{
  const std::vector<kvnMaterialSlotDefault> defaults = {
    { QStringLiteral("Boards"), QObject::tr("Boards"), QStringLiteral("Pine1"), QStringLiteral("Generic/Wood") },
    { QStringLiteral("Columns"), QObject::tr("Columns"), QStringLiteral("Pine1"), QStringLiteral("Generic/Wood") },
    { QStringLiteral("Rails"), QObject::tr("Rails"), QStringLiteral("Pine1"), QStringLiteral("Generic/Wood") },
    { QStringLiteral("Prism"), QObject::tr("Prism"), QStringLiteral("Pine1"), QStringLiteral("Generic/Wood") },
    { QStringLiteral("Pyramid"), QObject::tr("Pyramid"), QStringLiteral("Pine1"), QStringLiteral("Generic/Wood") },
    { QStringLiteral("Sphere"), QObject::tr("Sphere"), QStringLiteral("Pine1"), QStringLiteral("Generic/Wood") },
  };
  return kvnOCMaterialManager::createMaterialManager(pDb, getIniSectionName(), defaults);
}

void kvnDbFence::setMaterialManager(std::shared_ptr<kvnOCMaterialManager> manager)
{
  assertWriteEnabled();
  if (!m_filed->materialManager)
    m_filed->materialManager = std::make_shared<kvnOCMaterialManager>();
  m_filed->materialManager->Assign(manager.get());
}

std::shared_ptr<kvnOCMaterialManager> kvnDbFence::materialManager() const { return m_filed->materialManager; }
bool kvnDbFence::isReady() const { return m_isReady; }
bool kvnDbFence::isBuilding() const { return m_isBuilding; }
int kvnDbFence::buildCount() const { return m_buildCount; }

bool kvnDbFence::maxRailsCount(const kvnDbFence* fence, unsigned int& count)
{
  if (!fence)
    return false;
  const SFenceParameters& p = fence->m_filed->params;
  const double room = p.ColumnHeight - p.RailLowerOffset - p.RailUpperOffset;
  if (std::fabs(p.ColumnHeight) <= 1e-10 || std::fabs(p.RailHeight) <= 1e-10)
    return false;
  count = room > 0.0 ? static_cast<unsigned int>(std::floor(room / p.RailHeight)) : 0u;
  return true;
}

bool kvnDbFence::fixRailsCount(OdSmartPtr<kvnDbFence> fence, bool rebuild)
{
  unsigned int most = 0;
  if (fence.isNull() || !maxRailsCount(fence.get(), most))
    return false;
  SFenceParameters p = fence->m_filed->params;
  if (most >= static_cast<unsigned int>(std::max(p.RailNumbers, 0)))
    return true;
  if (!fence->isWriteEnabled())
    fence->upgradeOpen();
  p.RailNumbers = int(most);
  fence->setParams(p, rebuild);
  return true;
}

void kvnDbFence::invalidateFence()
{
  assertWriteEnabled();
  BuildFence(true);
}

void kvnDbFence::BuildFence(bool)
{
  // A request while a build runs is kept for the end of that build: the
  // running build's caches are never cleared under it.
  if (m_isBuilding)
  {
    m_buildRequested = true;
    return;
  }
  if (!kvnSiteBuildHold::mayBuild(this))
    return;
  m_isBuilding = true;
  do
  {
    m_buildRequested = false;
    ++m_buildCount;
    runBuild();
  } while (m_buildRequested);
  m_isBuilding = false;
}

void kvnDbFence::updateModifiedEntity()
{
  if (!m_isReady)
    return;
  assertWriteEnabled();
  m_filed->partMeshes.setOdCadProperty(this);
  m_filed->railMeshes.setOdCadProperty(this);
  m_filed->gateMeshes.setOdCadProperty(this);
  if (m_isBuilding)
    return;
  if (m_prevSpline.differs(this))
    invalidateFence();
}

OdResult kvnDbFence::getPlane(OdGePlane&, OdDb::Planarity& planarity) const
{
  return kvnSiteNonPlanar(*this, planarity);
}

bool kvnDbFence::isPointModeAllowed(PointTangentsMode mode) const { return int(mode) == 0; }

OdResult kvnDbFence::subErase(bool erasing)
{
  const OdResult res = kvnTerrainXSplineParent::subErase(erasing);
  if (res != eOk)
    return res;
  // The hook and the terrain's update list let go of the fence, with or
  // without the BIM module.
  setModifyInterface(erasing ? nullptr : &m_modifyInterface);
  kvnSiteUpdateListFollowsErase<kvnDbBorder>(*this, erasing);
  // The base erase decides; the project's bookkeeping is only logged.
  ifcErased(erasing);
  return eOk;
}

// The close in the default IFC project; a modified fence updates itself even while its drawing loads.
OdResult kvnDbFence::subClose()
{
  const OdResult res = kvnTerrainXSplineParent::subClose();
  // A copy keeps its body and takes a bill id of its own.
  OdDbDatabase* db = database();
  if (isWriteEnabled() && db && !db->isDatabaseLoading() && !isUndoing() && !isOdDbObjectIdsInFlux())
    m_filed->bom.takeIdIfCopied(db);
  if (ifcClosedUpdating(true))
    updateModifiedEntity();
  return res;
}

void kvnDbFence::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnTerrainXSplineParent::dwgOutFields(filer);
  const Filed& f = *m_filed;
  filer->wrInt32(kVersion);
  filer->wrInt16(OdInt16(f.splineGripCount));
  f.params.dwgOutFields(filer, kVersion);
  filer->wrBool(bool(f.materialManager));
  if (f.materialManager)
    f.materialManager->dwgOutFields(filer);
  f.partMeshes.dwgOutFields(filer);
  f.railMeshes.dwgOutFields(filer);
  f.gateMeshes.dwgOutFields(filer);
  f.partGroups.dwgOutFields(filer);
  writeRecords(filer, f.gates, kVersion);
  writeRecords(filer, f.columns, kVersion);
  f.terrainPath.dwgOut(filer);
  f.unitTransform.dwgOutFields(filer);
  f.bom.dwgOutFields(filer);
  filer->wrInt32(OdInt32(f.spineSamples.size()));
  for (const OdGePoint3d& p : f.spineSamples)
    filer->wrPoint3d(p);
  f.ifc->dwgOutFields(filer);
}

OdResult kvnDbFence::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  const bool frozen = kvnUseFrozenReader(filer);
  return kvnDwgInSplineEntityRecord<kvnTerrainXSplineParent>(*this, filer, frozen, kVersion, &kvnDbFence::readOwnFields);
}

OdResult kvnDbFence::readOwnFields(OdDbDwgFiler* filer, int version, bool withSamplesAndIfc)
{
  std::unique_ptr<Filed> f(new Filed);
  // A record before the IFC data keeps the GUID this fence was made with.
  f->ifc = std::make_shared<kvnDbFenceIfcData>(*m_filed->ifc);
  f->bom.setPrefix(m_filed->bom.getPrefix());
  try
  {
    f->splineGripCount = filer->rdInt16();
    f->params.dwgInFields(filer, version);
    if (!kvnDwgInMaterialManager(filer, f->materialManager))
      return eInvalidInput;
    f->partMeshes.SetDataBase(database());
    f->railMeshes.SetDataBase(database());
    f->gateMeshes.SetDataBase(database());
    if (!f->partMeshes.dwgInFields(filer) || !f->railMeshes.dwgInFields(filer) || !f->gateMeshes.dwgInFields(filer))
      return eInvalidInput;
    if (!f->partGroups.dwgInFields(filer) || !readRecords(filer, f->gates, fenceGateFiledBytes(), version) ||
        !readRecords(filer, f->columns, fenceColumnFiledBytes(), version))
      return eInvalidInput;
    if (version > 1 && !f->terrainPath.dwgIn(filer))
      return eInvalidInput;
    const OdResult tail =
      kvnDwgInUnitsAndBom(filer, version, database() ? database() : filer->database(), f->unitTransform, f->bom);
    if (tail != eOk)
      return tail;
    if (withSamplesAndIfc && version >= 5)
    {
      const OdInt32 samples = filer->rdInt32();
      if (!filerHoldsCount(filer, samples, kFiledPointBytes))
        return eInvalidInput;
      f->spineSamples.reserve(size_t(samples));
      for (OdInt32 i = 0; i < samples; ++i)
        f->spineSamples.push_back(filer->rdPoint3d());
    }
    if (withSamplesAndIfc && version > 5)
    {
      f->ifc = std::make_shared<kvnDbFenceIfcData>();
      f->ifc->dwgInFields(filer);
      // A copy inside its drawing is a new element.
      if (filer->filerType() == OdDb::kDeepCloneFiler)
        f->ifc->guid = OdDAI::CompressedGUID::generate().text();
    }
  }
  catch (const OdError& e)
  {
    return e.code() == eOk ? eInvalidInput : e.code();
  }
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  // A record whose spine cannot be laid out is refused with the fence as it was.
  std::unique_ptr<Filed> previous = std::move(m_filed);
  const bool wasReady = m_isReady;
  m_filed = std::move(f);
  try
  {
    afterRead();
  }
  catch (const OdError& e)
  {
    m_filed = std::move(previous);
    m_isReady = wasReady;
    m_spine.clear();
    return e.code() == eOk ? eInvalidInput : e.code();
  }
  return eOk;
}

void kvnDbFence::afterRead()
{
  refreshSplinePrevParams();
  regenFenceSpine();
  setModifyInterface(&m_modifyInterface);
  m_isReady = true;
}

OdDbObjectPtr kvnDbFence::subWblockClone(OdDbIdMapping& mapping, OdDbObject* owner, bool primary) const
{
  OdDbObjectPtr copy;
  if (!kvnCloneIntoOtherDrawing(this, mapping, owner, primary, copy, [&](kvnDbFence& c) {
        c.setDatabaseDefaults(c.database(), false);
        Filed& f = *c.m_filed;
        f.partMeshes.SetDataBase(c.database());
        f.railMeshes.SetDataBase(c.database());
        f.gateMeshes.SetDataBase(c.database());
        if (f.materialManager)
          f.materialManager->remapMaterialIds(mapping, primary);
        kvnDbBorder::StaticAddToUpdateList(c.database(), c.objectId());
        }))
    return kvnTerrainXSplineParent::subWblockClone(mapping, owner, primary);
  return copy;
}
