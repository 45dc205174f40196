/*
 * Implements the pool entity around one record, m_filed, which holds its parameters, depths,
 * hopper, links, edge objects, materials and meshes. Setters check for write access and change the
 * record; those that alter the shape mostly just set m_needsRebuild, and some build at once when
 * asked. Filing writes the base class, a version and the record; reading fills a fresh record and
 * swaps it in only on success. Values derived from the record, such as the top level and the
 * cutting shape, are then renewed, so references into the old record must not be kept across a
 * read.
 */
#include "kvnDbSwimPool.h"

#include "kvnFieldEntityUnitTransform.h"
#include "kvnDbSwimPoolFiled.h"
#include "kvnSiteFiledBomUnits.h"
#include "kvnSwimPoolEdgeObjects.h"

#include "kvnDbPatio.h"
#include "kvnDbVersion.h"
#include "kvnSiteMaterialSlots.h"

#include "IkvnConsole.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbPoint.h"
#include "OdDbSubentPath.h"
#include "OdError.h"
#include "OdRxClass.h"


#include <QObject>

#include <cmath>

// Registers the class with the runtime so that drawings can create it by name. The name strings
// are stored with the drawings; changing them would leave existing pools unrecognised.
ODRX_DEFINE_MEMBERS_EX(kvnDbSwimPool, kvnDbPolyShape, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbSwimPool"), OD_T("kvnDbSwimPool"))

namespace {

// Keys, names and categories keep their filed spellings.
const kvnSiteMaterialSlot kSlots[] = {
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

} // namespace

// Starts with a fresh record that needs building.
kvnDbSwimPool::kvnDbSwimPool() : kvnSiteEntityIfcOf(OD_T("swimpool"), OD_T("SwimPool")), m_filed(new Filed)
{
  // readOwnFields copies the object behind this pointer, so it must exist before the first read.
  m_filed->ifcData = std::make_shared<kvnDbSwimPoolIfcData>();
  // false stores the mode without starting a build on an object still being constructed.
  setBuildMode(SWIMPOOL_BUILD_FINAL, false);
  m_needsRebuild = true;
}

kvnDbSwimPool::~kvnDbSwimPool() = default;

std::shared_ptr<kvnOCMaterialManager> kvnDbSwimPool::createMaterialManager(OdDbDatabase* pDb)
{
  return kvnSiteMaterialManager(pDb, getIniSectionName(), kSlots);
}

QString kvnDbSwimPool::getIniSectionName()
{
  // desc() is null until the class is registered; the literal gives the same section name in that
  // case.
  return desc() ? desc()->name().toQString() : QStringLiteral("kvnDbSwimPool");
}

std::shared_ptr<kvnOCMaterialManager> kvnDbSwimPool::materialManager() const { return m_filed->materialManager; }

void kvnDbSwimPool::setMaterialManagerObject(std::shared_ptr<kvnOCMaterialManager> manager)
{
  // The record and the material tab's collector must hold the same manager, so both are set
  // together. readOwnFields repeats the pairing for a record it has read.
  m_filed->materialManager = manager;
  m_filed->materialUICollector.setMaterialManager(manager, objectId());
}

// The reference leads into the current record and does not outlive a successful read, which
// replaces that record.
CEntityMeshManager& kvnDbSwimPool::meshes() { return m_filed->meshes; }
const CEntityMeshManager& kvnDbSwimPool::meshes() const { return m_filed->meshes; }

// Parameters, depths, hopper --------------------------------------------------

SSwimPoolParameters kvnDbSwimPool::getParameters() const
{
  assertReadEnabled();
  return m_filed->params;
}

// Replaces the whole set, BuildMode included, and only marks the pool; the solids change when a
// build is run. Equal parameters return early and leave the mark as it was, which spares a
// needless build.
void kvnDbSwimPool::setParameters(const SSwimPoolParameters& params)
{
  assertWriteEnabled();
  if (params == m_filed->params)
    return;
  m_filed->params = params;
  m_needsRebuild = true;
}

void kvnDbSwimPool::setBuildMode(int mode, bool rebuild)
{
  assertWriteEnabled();
  m_filed->params.BuildMode = mode;
  m_needsRebuild = true;
  if (rebuild)
    build(true);
}

void kvnDbSwimPool::getDepths(OdGeDoubleArray& depths) const
{
  assertReadEnabled();
  depths = m_filed->depths;
}

// A filled array replaces the depths and their count. An empty one keeps the count and resets each
// depth to the general one: 1.2, 1.5, 2.0 with Depth 1.4 become 1.4, 1.4, 1.4.
void kvnDbSwimPool::setDepths(const OdGeDoubleArray& depths, bool rebuild)
{
  assertWriteEnabled();
  if (!depths.isEmpty())
    m_filed->depths = depths;
  else
    for (double& d : m_filed->depths)
      d = m_filed->params.Depth;
  m_needsRebuild = true;
  if (rebuild)
    build(true);
}

// Overwrites the existing entries only: the count stays, an empty list stays empty, and
// params.Depth is not changed.
void kvnDbSwimPool::setAllDepths(double depth, bool rebuild)
{
  assertWriteEnabled();
  for (double& d : m_filed->depths)
    d = depth;
  m_needsRebuild = true;
  if (rebuild)
    build(true);
}

void kvnDbSwimPool::getHopperDepths(OdGeDoubleArray& depths) const
{
  assertReadEnabled();
  depths = m_filed->hopper.depths;
}

// Stores the array as given, so unlike setDepths an empty one really empties the list. Hopper
// changes build with false where the pool's own depths use true.
void kvnDbSwimPool::setHopperDepths(const OdGeDoubleArray& depths, bool rebuild)
{
  assertWriteEnabled();
  m_filed->hopper.depths = depths;
  m_needsRebuild = true;
  if (rebuild)
    build(false);
}

bool kvnDbSwimPool::setHopper(OdSmartPtr<OdDbCurve> curve, double depth)
{
  assertWriteEnabled();
  // A null curve or one of another class gives null here, and the call returns false before
  // anything has changed.
  kvnDbXSpline* spline = dynamic_cast<kvnDbXSpline*>(curve.get());
  if (!spline)
    return false;
  m_filed->hopper.set(*spline, depth);
  m_needsRebuild = true;
  build(false);
  return true;
}

void kvnDbSwimPool::removeHopper(bool rebuild)
{
  assertWriteEnabled();
  m_filed->hopper.removeOutline();
  if (rebuild)
    build(true);
}

// Whether there is a hopper is judged by its outline alone; the flag and the depth are separate
// fields and prove nothing about it.
bool kvnDbSwimPool::hasHopper() const { return !m_filed->hopper.outline.isNull(); }
bool kvnDbSwimPool::hopperFlag() const { return m_filed->hopper.flag; }

// Marks the pool but does not build, so a caller changing several values can follow them with a
// single rebuild.
void kvnDbSwimPool::setHopperDepth(double depth)
{
  assertWriteEnabled();
  m_filed->hopper.depth = depth;
  m_needsRebuild = true;
}
double kvnDbSwimPool::hopperDepth() const { return m_filed->hopper.depth; }
OdSmartPtr<kvnDbXSpline> kvnDbSwimPool::hopperOutline() const { return m_filed->hopper.outline; }

// Builds whether or not the pool is marked, and applies the top level first so that the build
// starts from it.
void kvnDbSwimPool::rebuild()
{
  assertWriteEnabled();
  applyTopLevel();
  build(true);
}

double kvnDbSwimPool::topLevel() const { return m_topLevel; }
bool kvnDbSwimPool::needsRebuild() const { return m_needsRebuild; }
OdUInt32 kvnDbSwimPool::buildVersion() const { return m_buildVersion; }
void kvnDbSwimPool::setBuildVersion(OdUInt32 version) { m_buildVersion = version; }
double kvnDbSwimPool::angularDeflection() const { return m_angularDeflection; }
bool kvnDbSwimPool::coarseBuild() const { return m_coarseBuild; }
// Explicit instantiation: the member definitions of the template for this class are generated in
// this source file.
template class kvnSiteFiledBomUnitsOf<kvnDbSwimPool>;
// Handed out by reference, so a caller can replace the manager in place. That does not reach the
// material tab's collector, which setMaterialManagerObject updates as well.
std::shared_ptr<kvnOCMaterialManager>& kvnDbSwimPool::siteMaterials() { return m_filed->materialManager; }
kvnMaterialUICollector& kvnDbSwimPool::siteMaterialTab() { return m_filed->materialUICollector; }
const kvnMaterialUICollector& kvnDbSwimPool::siteMaterialTab() const { return m_filed->materialUICollector; }

// Converts with the pool's own database, so the result follows the units of the drawing that holds
// the pool.
double kvnDbSwimPool::drawingLength(double metres) const
{
  return kvnFieldEntityUnitTransform::getDefaultDistance(database(), metres);
}

std::shared_ptr<kvnDbSwimPoolIfcData> kvnDbSwimPool::ifcData() const { return m_filed->ifcData; }
const OdString& kvnDbSwimPool::dragSuspendCode() const { return m_dragPause.code(); }
OdDbSplinePtr kvnDbSwimPool::outlineCache() const { return m_filed->outlineCache; }

void kvnDbSwimPool::setBuildVersionAdvanced()
{
  // Widened to 64 bits so that adding 1 to the largest 32-bit value cannot wrap before the modulus
  // is taken. The result stays between 0 and kBuildVersionModulus - 1, and the last version is
  // followed by 0.
  m_buildVersion = OdUInt32((OdUInt64(m_buildVersion) + 1) % kBuildVersionModulus);
}

// Decks and cut entities --------------------------------------------------------

bool kvnDbSwimPool::addDeck(OdSmartPtr<kvnDbPatio> patio)
{
  assertWriteEnabled();
  // The null test comes first, so objectId is not called through an empty pointer. The link is
  // kept as an object id, not as a pointer that would hold the patio open.
  return !patio.isNull() && m_filed->links.addDeck(patio->objectId());
}

bool kvnDbSwimPool::removeDeck(OdSmartPtr<kvnDbPatio> patio)
{
  assertWriteEnabled();
  return !patio.isNull() && m_filed->links.removeDeck(patio->objectId());
}

// Refers to the list inside the current record; copy it before anything that may read the pool
// again or change its decks.
const OdDbObjectIdArray& kvnDbSwimPool::decks() const { return m_filed->links.decks(); }

bool kvnDbSwimPool::hasDecksOrCutEntities() const
{
  assertReadEnabled();
  return !m_filed->links.isEmpty();
}

void kvnDbSwimPool::clearDecksAndCutEntities()
{
  assertWriteEnabled();
  m_filed->links.clear();
}

void kvnDbSwimPool::addCutEntity(const OdDbObjectId& id)
{
  assertWriteEnabled();
  m_filed->links.addCutEntity(id);
}

void kvnDbSwimPool::removeCutEntity(const OdDbObjectId& id)
{
  assertWriteEnabled();
  m_filed->links.removeCutEntity(id);
}

const OdDbObjectIdArray& kvnDbSwimPool::cutEntities() const { return m_filed->links.cutEntities(); }

// Makes no demand for write access; it passes on whether the pool is open for write and leaves the
// choice to the links.
void kvnDbSwimPool::invalidateCutEntities()
{
  m_filed->links.invalidateCutEntities(objectId(), database(), isWriteEnabled());
}

// Objects along edges ------------------------------------------------------------

void kvnDbSwimPool::resolveEdgeObjects()
{
  assertWriteEnabled();
  kvnSwimPoolEdgeObjects::resolve(m_filed->edges, database());
}

void kvnDbSwimPool::eraseEdgeObjects()
{
  assertWriteEnabled();
  kvnSwimPoolEdgeObjects::erase(m_filed->edges);
}

// Uses the edge curve and its record; the length of 0.5 is converted to drawing units before it is
// handed on.
void kvnDbSwimPool::placeEdgeObjects(opencascade::handle<Geom_BSplineCurve>,
                                     opencascade::handle<Geom_BSplineCurve> edge, double, SSwimPoolEdge& record)
{
  assertWriteEnabled();
  // The objects belong beside the pool, in the block that holds it, not in
  // whichever space happens to be current.
  kvnSwimPoolEdgeObjects::place(database(), ownerId(), drawingLength(0.5), edge, record);
}

// Solids -------------------------------------------------------------------------

void kvnDbSwimPool::getCuttingShape(TopoDS_Shape& shape) const
{
  assertReadEnabled();
  // The cutting shape is made on first request when it is missing, even through a const pool, but
  // only from an outline that has control points. This also serves pools read through the older
  // layout, for which readOwnFields leaves the shape empty.
  if (m_cuttingShape.isNull() && !m_filed->outlineCache.isNull() && m_filed->outlineCache->numControlPoints() > 0)
    regenCuttingShape();
  shape = m_cuttingShape.shape();
}

void kvnDbSwimPool::getInnerSolid(TopoDS_Shape& shape) const
{
  assertReadEnabled();
  // Copying a TopoDS_Shape shares the underlying geometry, so a caller that wants to alter the
  // solid itself needs a deep copy.
  shape = m_filed->innerSolid;
}

// Filing ----------------------------------------------------------------------
void kvnDbSwimPool::dwgOutFields(OdDbDwgFiler* filer) const
{
  // The order here is the one the second half of dwgInFields reads: base fields, version, record.
  // A change to either side has to be made in both.
  assertReadEnabled();
  kvnDbPolyShape::dwgOutFields(filer);
  filer->wrInt32(kVersion);
  m_filed->write(filer);
}

OdResult kvnDbSwimPool::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  // Two layouts are read. In the frozen one the version stands before the base class fields, in
  // the current one after them, so the branch must be chosen before the first value is taken from
  // the filer.
  if (kvnUseFrozenReader(filer))
  {
    const int version = filer->rdInt32();
    // Tested before the base class reads, so an unknown version is refused before the base fields
    // change.
    if (version > kVersion || version < 0)
      return eInvalidFileVersion;
    const OdResult base = kvnDbPolyShape::dwgInFields(filer);
    if (base != eOk)
      return base;
    return readOwnFields(filer, version, false);
  }
  const OdResult base = kvnDbPolyShape::dwgInFields(filer);
  if (base != eOk)
    return base;
  return readOwnFields(filer, filer->rdInt32(), true);
}

// Reads into a separate record and moves it into place only when all of it was read; on an error
// m_filed keeps its former content. The version test matters for the current layout, since the
// frozen branch has already made it.
OdResult kvnDbSwimPool::readOwnFields(OdDbDwgFiler* filer, int version, bool current)
{
  if (version > kVersion || version < 0)
    return eInvalidFileVersion;
  std::unique_ptr<Filed> f(new Filed);
  // A record before the IFC data keeps the GUID this pool was made with.
  f->ifcData = std::make_shared<kvnDbSwimPoolIfcData>(*m_filed->ifcData);
  // The prefix is carried over because the new record starts without the one this pool was using.
  f->bom.setPrefix(m_filed->bom.getPrefix());
  bool solidUnread = false;
  // A pool that is not yet in a database has none of its own, so the filer's is used instead.
  const OdResult read = f->read(filer, version, current, database() ? database() : filer->database(), solidUnread);
  if (read != eOk)
    return read;
  m_filed = std::move(f);
  // Derived from the parameters just read, so it has to follow the swap.
  m_topLevel = m_filed->params.topLevel();
  // The collector is part of the record that was just swapped in, so it has to be joined to its
  // manager and this pool's id again.
  m_filed->materialUICollector.setMaterialManager(m_filed->materialManager, objectId());
  // An unreadable inner solid does not fail the read: the other fields are kept, a message is
  // printed if there is a console, and the result is still eOk.
  if (solidUnread)
    if (IkvnConsole* console = getConsole())
      console->printLine(OdString::fromQString(QObject::tr("kvnDbSwimPool: the inner solid could not be read; the "
                                                           "next build makes it again")),
                         0);
  // The old shape belongs to the former outline. The current layout makes the new one at once;
  // otherwise getCuttingShape makes it when first asked.
  m_cuttingShape.clear();
  if (current)
    regenCuttingShape();
  return eOk;
}

// The plane argument is left unwritten; only the planarity is passed on to be set.
OdResult kvnDbSwimPool::getPlane(OdGePlane&, OdDb::Planarity& planarity) const
{
  return kvnSiteNonPlanar(*this, planarity);
}

// Materials and sub-entities -------------------------------------------------------

