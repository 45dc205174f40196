/*
 * Keeps the record behind an area fill: spacing, items, placed copies, material and spawner, held
 * in one Filed member. The spacing setters pass through editParameters, which refreshes the areas
 * first, because the element count is the covered area divided by the area per element. They
 * trigger a rebuild only when asked, so several edits can share one. A single parameter table
 * drives filing, the dictionary and unit conversion, and its order is the order in the drawing.
 * The fill owns its spawner: it erases it, clones it for copies, and corrects its list when
 * closing after a drawing has loaded.
 */
#include "kvnDbAreaFill.h"
#include "kvnSiteDictionary.h"
#include "kvnSiteParameterTable.h"

#include <array>

#include "CObjectsLegendManager.h"
#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"
#include "kvnDbBorder.h"
#include "kvnSpawnerLink.h"
#include "kvnDbXBlock.h"
#include "kvnOCMaterialManager.h"
#include "kvnObjectsLegend.h"
#include "kvnNurbsData.h"
#include "kvnOdDbXBlocksManager.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbSelectionSet.h"
#include "OdError.h"
#include "OdRxClass.h"

#include <QObject>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbAreaFill, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbXSpline"), OD_T("kvnDbXSpline"))

namespace {

// Indexed by position type, so the order must follow AREAFILL_POSITION_TYPE.
const char* const kPositionTypeTexts[] = {"Linear", "Triangle", "Random"};

// A count from a quotient that may be unbounded; 0 for what is not a number.
OdInt32 truncatedCount(double value)
{
  // A zero area per element makes the quotient infinite, or NaN when the covered area is zero too;
  // both give a count of 0.
  if (!std::isfinite(value))
    return 0;
  // Clamped before the cast, because converting a double outside the integer's range is undefined.
  // 3.6 gives 3 and 1e12 gives 2147483647.
  return OdInt32(std::max(-2147483647.0, std::min(2147483647.0, std::trunc(value))));
}

} // namespace

bool AreaFillParameters::operator==(const AreaFillParameters& o) const
{
  // Exact comparison, derived values included: two fills with the same distances but different
  // covered areas are unequal.
  return PositionType == o.PositionType && RowDistance == o.RowDistance && ElementsDistance == o.ElementsDistance &&
         RowAngle == o.RowAngle && VoidBorder == o.VoidBorder && OffsetX == o.OffsetX && OffsetY == o.OffsetY &&
         CoveredPartPercent == o.CoveredPartPercent && TotalArea == o.TotalArea && CoveredArea == o.CoveredArea &&
         RowDistanceAdapted == o.RowDistanceAdapted && ElementsDistanceAdapted == o.ElementsDistanceAdapted &&
         AreaXElement == o.AreaXElement && ElementsXArea == o.ElementsXArea && TotalElements == o.TotalElements;
}

QString AreaFillParameters::positionTypeText(int type)
{
  // A type outside the table reads as Linear instead of indexing past its end.
  return QString::fromLatin1(kPositionTypeTexts[type >= 0 && type <= kAreaFillRandom ? type : 0]);
}

kvnDbAreaFill::kvnDbAreaFill() { setHideCloseFlag(true); }

kvnDbAreaFill::~kvnDbAreaFill() = default;

// ---- Items and parameters

void kvnDbAreaFill::getItems(FillItemList& items) const
{
  assertReadEnabled();
  items = m_filed.items;
}

void kvnDbAreaFill::setItems(const FillItemList& items, bool rebuild)
{
  assertWriteEnabled();
  m_filed.items = items;
  // Without a rebuild the stored placements still reflect the previous items.
  if (rebuild)
    triggerRebuild();
}

void kvnDbAreaFill::getParameters(AreaFillParameters& params) const
{
  assertReadEnabled();
  params = m_filed.params;
}

// Takes the two distances as given and overwrites the rest from them; CoveredArea must already be
// current. With distances 5 and 4 and 900 covered, the area per element is 20, the count 45 and
// the elements per area 0.05.
void kvnDbAreaFill::deriveFromDistances()
{
  AreaFillParameters& p = m_filed.params;
  p.AreaXElement = p.RowDistance * p.ElementsDistance;
  p.TotalElements = truncatedCount(p.CoveredArea / p.AreaXElement);
  p.ElementsXArea = 1.0 / p.AreaXElement;
  p.ElementsDistanceAdapted = p.ElementsDistance;
  p.RowDistanceAdapted = p.RowDistance;
}

// The opposite direction: an area per element does not determine two distances, so the grid
// becomes square. An area of 25 gives 5 for both, and any earlier difference between them is lost.
void kvnDbAreaFill::deriveFromAreaPerElement(double value)
{
  AreaFillParameters& p = m_filed.params;
  const double side = std::sqrt(value);
  p.RowDistance = p.ElementsDistance = p.RowDistanceAdapted = p.ElementsDistanceAdapted = side;
}

void kvnDbAreaFill::setParameters(const AreaFillParameters& params, bool rebuild)
{
  assertWriteEnabled();
  m_filed.params = params;
  // The outline at hand was made from the previous parameters, VoidBorder among them, so it is
  // dropped before the call below computes the areas again.
  m_outline.Nullify();
  // Sets the distance to the value it already has, just to run the derivation. The caller's areas,
  // counts and adapted distances are therefore replaced. It passes false so that the rebuild
  // happens at most once, below.
  setElementsDistance(params.ElementsDistance, false);
  if (rebuild)
    triggerRebuild();
}

void kvnDbAreaFill::editParameters(const std::function<void(AreaFillParameters&)>& edit, bool rebuild)
{
  assertWriteEnabled();
  // Must come before the edit: the setters' edits divide CoveredArea to get the count, and a stale
  // area would give a stale count.
  computeAreas();
  edit(m_filed.params);
  if (rebuild)
    triggerRebuild();
}

void kvnDbAreaFill::setDistance(double AreaFillParameters::*distance, double value, bool rebuild)
{
  // The pointer to member picks which distance changes; the other keeps its value and both enter
  // the derivation.
  editParameters(
    [&](AreaFillParameters& p) {
      p.*distance = value;
      deriveFromDistances();
    },
    rebuild);
}

void kvnDbAreaFill::setRowDistance(double value, bool rebuild)
{
  setDistance(&AreaFillParameters::RowDistance, value, rebuild);
}

void kvnDbAreaFill::setElementsDistance(double value, bool rebuild)
{
  setDistance(&AreaFillParameters::ElementsDistance, value, rebuild);
}

void kvnDbAreaFill::takeElementShare(AreaFillParameters& p, double areaPerElement, double elementsPerArea,
                                     OdInt32 total)
{
  // The three values are stored as passed, not worked back from the distances: the square of a
  // rounded root may differ slightly from the area the user asked for.
  p.AreaXElement = areaPerElement;
  p.ElementsXArea = elementsPerArea;
  p.TotalElements = total;
  deriveFromAreaPerElement(areaPerElement);
}

void kvnDbAreaFill::setAreaPerElement(double value, bool rebuild)
{
  // With 900 covered, a value of 20 gives 45 elements, 0.05 per unit of area and distances of
  // about 4.47.
  editParameters(
    [&](AreaFillParameters& p) { takeElementShare(p, value, 1.0 / value, truncatedCount(p.CoveredArea / value)); },
    rebuild);
}

void kvnDbAreaFill::setElementsPerArea(double value, bool rebuild)
{
  editParameters(
    [&](AreaFillParameters& p) {
      // Inverted first, since the distances come from an area: 0.25 elements per unit means an
      // area of 4 each and distances of 2.
      const double area = 1.0 / value;
      takeElementShare(p, area, value, truncatedCount(p.CoveredArea / area));
    },
    rebuild);
}

void kvnDbAreaFill::setTotalElements(double value, bool rebuild)
{
  editParameters(
    [&](AreaFillParameters& p) {
      // Truncated before the division, so that the area matches the whole count that is stored.
      // With 900 covered, 40.7 becomes 40 elements of 22.5 each.
      const OdInt32 total = truncatedCount(value);
      const double area = p.CoveredArea / double(total);
      takeElementShare(p, area, 1.0 / area, total);
    },
    rebuild);
}

const FillPlacementList& kvnDbAreaFill::placements() const
{
  assertReadEnabled();
  return m_filed.placements;
}

void kvnDbAreaFill::setPlacementsDirect(const FillPlacementList& placements)
{
  assertWriteEnabled();
  m_filed.placements = placements;
}

FillPlacedCounts kvnDbAreaFill::placedCountByName() const
{
  assertReadEnabled();
  return m_filed.placedCounts;
}

const CModifySplineInterface::PathData& kvnDbAreaFill::pathData() const { return m_filed.pathData; }

// ---- Placements

void kvnDbAreaFill::dropPlacementsOnTerrain() { dropFillPlacementsOnTerrain(m_filed.placements, database()); }

void kvnDbAreaFill::erasePlacements()
{
  assertWriteEnabled();
  eraseFillPlacements(m_filed.placements);
}

// ---- Material

bool kvnDbAreaFill::applyMaterial() const
{
  assertReadEnabled();
  return m_filed.applyMaterial;
}

void kvnDbAreaFill::setApplyMaterial(bool apply)
{
  assertWriteEnabled();
  m_filed.applyMaterial = apply;
}

OdString kvnDbAreaFill::materialName() const
{
  assertReadEnabled();
  // A fill without a manager has an empty name. Slot 0 is the one slot that
  // createDefaultMaterialManager sets up.
  if (!m_filed.materialManager)
    return OdString();
  QString name;
  m_filed.materialManager->getMaterialName(0, name);
  return OdString::fromQString(name);
}

std::shared_ptr<kvnOCMaterialManager> kvnDbAreaFill::materialManager() const { return m_filed.materialManager; }

std::shared_ptr<kvnOCMaterialManager> kvnDbAreaFill::createDefaultMaterialManager(OdDbDatabase* pDb)
{
  const std::vector<kvnMaterialSlotDefault> defaults = {
    {QStringLiteral("AreaFill"), QObject::tr("Area"), QStringLiteral("Ground Cover8"), QStringLiteral("Generic/Site")},
  };
  return kvnOCMaterialManager::createMaterialManager(pDb, QStringLiteral("kvnDbAreaFill"), defaults);
}

kvnMaterialUICollector& kvnDbAreaFill::materialTab()
{
  assertWriteEnabled();
  return m_materialTab;
}

// ---- Assets spawner

OdDbObjectId kvnDbAreaFill::assetsSpawnerId() const
{
  assertReadEnabled();
  return m_filed.assetsSpawnerId;
}

void kvnDbAreaFill::setAssetsSpawnerId(const OdDbObjectId& id)
{
  assertWriteEnabled();
  // A different spawner is erased before the new one is taken, as the fill owns just one. Passing
  // the current id again leaves it in place.
  if (m_filed.assetsSpawnerId.isValid() && m_filed.assetsSpawnerId != id)
    eraseAssetsSpawner();
  // The spawner scatters over this fill: associated once, then every entry recomputed.
  kvnDbAssetsSpawnerPtr spawner = kvnSpawnerLink::openForWrite(id, OdDbObjectId());
  // An id that does not open leaves the fill without a spawner; a different previous one is
  // already gone by now.
  if (spawner.isNull())
  {
    m_filed.assetsSpawnerId = OdDbObjectId();
    return;
  }
  // A spawner that already lists this fill is not recomputed, so setting the same id again costs
  // little.
  if (!spawner->associatedEntities().contains(objectId()))
  {
    spawner->addAssociatedEntity(objectId());
    for (AssetSpawnInfo& info : spawner->spawnObjectsInfoForWrite())
    {
      // The try sits inside the loop, so one refused entry does not keep the following ones from
      // being recomputed.
      try
      {
        info.recomputeInstances(spawner);
      }
      catch (const OdError&)
      {
        // A refused computation keeps the entry's instances.
      }
    }
  }
  m_filed.assetsSpawnerId = spawner->objectId();
}

void kvnDbAreaFill::ensureAssetsSpawner()
{
  assertWriteEnabled();
  // Tests whether the spawner opens, not whether the id is set, so an id whose object no longer
  // opens is replaced too.
  if (openAssetsSpawnerForWrite().isNull())
    m_filed.assetsSpawnerId = kvnSpawnerLink::createFor(this);
}

void kvnDbAreaFill::eraseAssetsSpawner()
{
  assertWriteEnabled();
  kvnSpawnerLink::erase(m_filed.assetsSpawnerId, OdDbObjectId());
  m_filed.assetsSpawnerId = OdDbObjectId();
}

OdDbObjectPtr kvnDbAreaFill::openAssetsSpawnerForWrite() const
{
  return kvnSpawnerLink::openForWrite(m_filed.assetsSpawnerId, OdDbObjectId());
}

void kvnDbAreaFill::associateSpawnerWithThisFillOnly()
{
  try
  {
    kvnDbAssetsSpawnerPtr spawner =
      kvnDbAssetsSpawner::cast(m_filed.assetsSpawnerId.isValid() ? m_filed.assetsSpawnerId.openObject().get() : nullptr);
    if (spawner.isNull())
      return;
    const QVector<OdDbObjectId>& listed = spawner->associatedEntities();
    // Checked before upgradeOpen, so a spawner whose list is already right is not opened for
    // writing.
    if (listed.size() == 1 && listed.first() == objectId())
      return;
    spawner->upgradeOpen();
    spawner->clearAssociatedObjectsArray();
    spawner->addAssociatedEntity(objectId());
  }
  catch (const OdError&)
  {
    // A spawner that does not open is skipped.
  }
}

// ---- Legend and copies

void kvnDbAreaFill::addInLegend(CObjectsLegendManager& legend, int representation) const
{
  assertReadEnabled();
  addFillPlacementsToLegend(m_filed.placements, legend, representation);
}

bool kvnDbAreaFill::duplicateOwnedObjects()
{
  assertWriteEnabled();
  if (m_filed.assetsSpawnerId.isValid())
  {
    // The clone goes into the source spawner's block; it scatters over this fill only.
    FillPlacementList spawner(1);
    // The spawner is wrapped as a one-element placement list so that the cloning of block
    // references serves for it as well; the clone's id comes back in the same field.
    spawner[0].blockReferenceId = m_filed.assetsSpawnerId;
    const bool copied = duplicateFillPlacements(spawner);
    // Still the source fill's spawner. It must be cleared before setAssetsSpawnerId below, which
    // would otherwise see a different id and erase the spawner of the fill that was copied.
    m_filed.assetsSpawnerId = OdDbObjectId();
    if (!copied)
    {
      // The copied placements still name the source's references. They are cleared so that this
      // fill cannot later move or erase copies belonging to the other one.
      for (FillPlacement& placement : m_filed.placements)
        placement.blockReferenceId = OdDbObjectId();
      return false;
    }
    if (kvnDbAssetsSpawnerPtr clone = kvnSpawnerLink::openForWrite(spawner[0].blockReferenceId, OdDbObjectId()))
    {
      // The clone's list comes from the source. Once empty, it makes setAssetsSpawnerId find this
      // fill missing, add it and recompute the instances.
      clone->clearAssociatedObjectsArray();
      clone->downgradeOpen();
    }
    setAssetsSpawnerId(spawner[0].blockReferenceId);
  }
  return duplicateFillPlacements(m_filed.placements);
}

// ---- Parameters

namespace {

using Row = kvnSiteParameter<AreaFillParameters>;

// The parameters in their filed order, the version word (with the total of
// elements) among them; the areas, the counts per area and the adapted
// distances are derived by the fill. All but the total are published.
const std::array<Row, 15>& parameters()
{
  using P = AreaFillParameters;
  // The order of the rows is the file format: moving, adding or removing one shifts each value
  // after it when existing drawings are read.
  static const std::array<Row, 15> table = {
    Row::choice8("PositionType", &P::PositionType).publish(),
    Row::length("RowDistance", &P::RowDistance).publish(),
    Row::length("ElementsDistance", &P::ElementsDistance).publish(),
    Row::angle("RowAngle", &P::RowAngle).publish(),
    Row::length("VoidBorder", &P::VoidBorder).publish(),
    Row::length("OffsetX", &P::OffsetX).publish(),
    Row::length("OffsetY", &P::OffsetY).publish(),
    Row::number("CoveredPartPercent", &P::CoveredPartPercent).publish(),
    Row::number("TotalArea", &P::TotalArea).publish(),
    Row::number("CoveredArea", &P::CoveredArea).publish(),
    Row::number("AreaXElement", &P::AreaXElement).publish(),
    Row::number("ElementsXArea", &P::ElementsXArea).publish(),
    Row::elsewhere("VersionWord"),
    Row::length("RowDistanceAdapted", &P::RowDistanceAdapted).derivedByKind().publish(),
    Row::length("ElementsDistanceAdapted", &P::ElementsDistanceAdapted).derivedByKind().publish(),
  };
  return table;
}

} // namespace

// ---- Parameters dictionary

const QMap<QString, QVariant>& kvnDbAreaFill::getParametersDictionary() const
{
  assertReadEnabled();
  const AreaFillParameters& p = m_filed.params;
  // The total and the items are put in by hand: the total shares the unpublished version word's
  // row, and the items are not in the table.
  kvnFillDictionary(m_parametersCache, "AreaFill",
                    {
                      {"TotalElements", int(p.TotalElements)},
                      {"Elements", fillItemsToElements(m_filed.items, database())},
                    });
  // The result is a member returned by reference, so a later call changes what an earlier caller
  // still holds.
  kvnPutParameters(m_parametersCache, p, parameters());
  return m_parametersCache;
}

void kvnDbAreaFill::setParametersByDictionary(const QMap<QString, QVariant>& d)
{
  assertWriteEnabled();
  // Values are stored as given: nothing is derived from them here and no rebuild is triggered.
  AreaFillParameters& p = m_filed.params;
  // Each published value as the dictionary's number reads.
  for (const Row& r : parameters())
  {
    const auto it = d.constFind(QLatin1String(r.name));
    // A missing key keeps the current value. Skipping unpublished rows also keeps the version
    // word, which has no parameter of its own, away from the assignments below.
    if (!r.published || it == d.constEnd())
      continue;
    if (r.choice)
      p.*r.choice = it->toInt();
    else
      p.*r.real = it->toDouble();
  }
  // Read as a double and truncated, so a number too large for the integer ends at its limit.
  if (d.contains(QStringLiteral("TotalElements")))
    p.TotalElements = truncatedCount(d.value(QStringLiteral("TotalElements")).toDouble());
  if (d.contains(QStringLiteral("Elements")))
    m_filed.items = fillItemsFromElements(d.value(QStringLiteral("Elements")).toList(), database());
}

bool kvnDbAreaFill::copyParametersFrom(OdDbEntity* entity)
{
  kvnDbAreaFill* other = entity ? kvnDbAreaFill::cast(entity).get() : nullptr;
  if (!other)
    return false;
  assertWriteEnabled();
  // A local copy, so that the unit conversion below leaves the source fill untouched. Only the
  // items are taken over; distances, angle and border stay as they are.
  FillItemList items = other->m_filed.items;
  const OdDb::UnitsValue from = other->m_filed.unitTransform.getLastUnit();
  // Item lengths are in the units of the fill they come from, so they are converted only when the
  // two fills' last units differ.
  if (from != m_filed.unitTransform.getLastUnit())
  {
    kvnFieldEntityUnitTransform units;
    units.initConvertFrom(database(), from);
    for (FillItem& item : items)
      item.convertUnits(units);
  }
  m_filed.items = items;
  return true;
}

// ---- Filing

void kvnDbAreaFill::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnTerrainXSplineParent::dwgOutFields(filer);
  const Filed& f = m_filed;
  const AreaFillParameters& p = f.params;
  // Decided before anything is written, because the version word precedes the lists. One count too
  // large for 16 bits switches all of them to the wide form.
  const bool wide = !fillCountsFitNarrow(f.items.size(), f.placements.size(), f.placedCounts);
  kvnWriteParameters(filer, p, parameters(), [&](const Row&) {
    writeFillVersionWord(filer, wide ? kWideVersion : kVersion, kWideVersion, p.TotalElements);
  });
  writeFillItems(filer, f.items, wide);
  writeFillPlacements(filer, f.placements, wide);
  writeFillPlacedCounts(filer, f.placedCounts, wide);
  writeFillPathAndUnits(filer, f.pathData, f.unitTransform);
  // From here on the order must match the reads at the end of dwgInFields, which have no tags to
  // find their place by.
  filer->wrSoftPointerId(f.assetsSpawnerId);
  filer->wrBool(f.applyMaterial);
  filer->wrBool(bool(f.materialManager));
  if (f.materialManager)
    f.materialManager->dwgOutFields(filer);
}

OdResult kvnDbAreaFill::dwgInFields(OdDbDwgFiler* filer)
{
  // Read into a local record and moved into place only on success, so a failed read leaves the
  // fill's filed data as it was.
  Filed f;
  const OdResult read = readFillRecord(filer, [&]() -> OdResult {
    AreaFillParameters& p = f.params;
    // The record's version is its word among the parameters.
    int version = 0;
    OdResult res = eOk;
    // The callback can only say stop or go on, so the error code itself is carried out through
    // res.
    kvnReadParameters(filer, 0, p, parameters(), [&](const Row&) {
      res = readFillVersionWord(filer, kWideVersion, version, p.TotalElements);
      return res == eOk;
    });
    if (res != eOk)
      return res;
    const bool wide = version == kWideVersion;
    res = readFillItems(filer, f.items, wide);
    if (res == eOk)
      res = readFillPlacements(filer, f.placements, wide, version);
    if (res == eOk)
      res = readFillPlacedCounts(filer, f.placedCounts, wide);
    if (res == eOk)
      res = readFillPathAndUnits(filer, version, database(), f.pathData, f.unitTransform);
    if (res != eOk)
      return res;
    // Earlier versions end before these fields, and reading on would run past the record. Their
    // defaults stand: no spawner, material not applied, no manager.
    if (version >= 3)
      f.assetsSpawnerId = filer->rdSoftPointerId();
    if (version >= 4)
    {
      f.applyMaterial = filer->rdBool();
      if (filer->rdBool())
      {
        f.materialManager = std::make_shared<kvnOCMaterialManager>();
        if (!f.materialManager->dwgInFields(filer))
          return eInvalidInput;
      }
    }
    return eOk;
  });
  if (read != eOk)
    return read;
  m_filed = std::move(f);
  // A drawing read back: the spawner scatters over this fill alone, once the
  // drawing is loaded. Copies and undo leave the spawner's own record to it (a
  // copy's id is not translated yet).
  m_spawnerFixUpPending = filer->filerType() == OdDb::kFileFiler && !objectId().isNull();
  // The move above replaced the manager, so the tab must be pointed at the new one.
  m_materialTab.setMaterialManager(m_filed.materialManager, objectId());
  takeSplineSnapshot();
  setModifyInterface(&m_modifyInterface);
  m_outline.Nullify();
  return eOk;
}

// ---- Entity

OdResult kvnDbAreaFill::subTransformBy(const OdGeMatrix3d& xform)
{
  const OdResult res = kvnTerrainXSplineParent::subTransformBy(xform);
  // Dropped even when the parent's transform fails, so that no outline from before the call is
  // reused.
  m_outline.Nullify();
  if (res != eOk || !objectId().isValid())
    return res;
  OdDbDatabase* pDb = database();
  // Items and length parameters are converted first, then the areas are computed again, since the
  // table holds them as plain numbers, not lengths. The count and area per element come last, as
  // they need both.
  if (m_filed.unitTransform.ODAUnitChanged(pDb))
  {
    const kvnFieldEntityUnitTransform& u = m_filed.unitTransform;
    for (FillItem& item : m_filed.items)
      item.convertUnits(u);
    kvnConvertParameterLengths(u, m_filed.params, parameters());
    computeAreas();
    deriveFromDistances();
  }
  transformFillPlacements(m_filed.placements, xform);
  m_filed.pathData.transformBy(xform);
  takeSplineSnapshot();
  // A move or rotation keeps the outline's size, so the copies stay and only their heights are
  // taken again. Any other scale changes how many fit: at 2 the area is four times as large while
  // the distances stay. The fill is then handed to the InvalidateEntity command.
  if (std::fabs(xform.scale() - 1.0) <= 1e-10)
  {
    dropPlacementsOnTerrain();
    return res;
  }
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  IkvnConsole* console = getConsole();
  if (console && app)
    console->executeCommandString(QStringLiteral("InvalidateEntity ") + app->objectReference(objectId()), false,
                                  pDb);
  return res;
}

OdResult kvnDbAreaFill::subErase(bool erasing)
{
  // Only on erasing: the call also arrives with false when an erase is undone, and there is
  // nothing to erase then.
  if (erasing)
    eraseAssetsSpawner();
  return kvnDbFillSpline::subErase(erasing);
}

void kvnDbAreaFill::closing()
{
  // While the drawing is still loading the flag stays set, so a later close tries again. It is
  // cleared before the work, so the correction is attempted once even if the spawner does not
  // open.
  if (m_spawnerFixUpPending && database() && !database()->isDatabaseLoading())
  {
    m_spawnerFixUpPending = false;
    associateSpawnerWithThisFillOnly();
  }
}
