#include "kvnDbSwimPool.h"

#include "kvnFieldEntityUnitTransform.h"
#include "kvnDbSwimPoolFiled.h"
#include "kvnSiteFiledBomUnits.h"
#include "kvnSwimPoolEdgeObjects.h"

#include "TFilerBounds.h"
#include "kvnDbPatio.h"
#include "kvnDbVersion.h"
#include "kvnSiteMaterialSlots.h"
#include "kvnSiteRecordFields.h"

#include "IkvnConsole.h"

#include "OdDAI.h"
#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbPoint.h"
#include "OdDbSubentPath.h"
#include "OdError.h"
#include "OdRxClass.h"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <Standard_Failure.hxx>

#include <QObject>

#include <cmath>
#include <sstream>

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

// Least filed bytes of one edge record: its kind, two choices and 32 doubles.
constexpr OdUInt64 kFiledEdgeBytes = 3 * 2 + 32 * kFiledDoubleBytes;

bool readDoubles(OdDbDwgFiler* filer, OdGeDoubleArray& values)
{
  const OdInt16 count = filer->rdInt16();
  if (!filerHoldsCount(filer, count, kFiledDoubleBytes))
    return false;
  values.clear();
  values.reserve(unsigned(count));
  for (OdInt16 i = 0; i < count; ++i)
    values.append(filer->rdDouble());
  return true;
}

void writeDoubles(OdDbDwgFiler* filer, const OdGeDoubleArray& values)
{
  filer->wrInt16(OdInt16(values.size()));
  for (double v : values)
    filer->wrDouble(v);
}

} // namespace

kvnDbSwimPool::kvnDbSwimPool() : kvnSiteEntityIfcOf(OD_T("swimpool"), OD_T("SwimPool")), m_filed(new Filed)
{
  m_filed->ifcData = std::make_shared<kvnDbSwimPoolIfcData>();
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
  return desc() ? desc()->name().toQString() : QStringLiteral("kvnDbSwimPool");
}

std::shared_ptr<kvnOCMaterialManager> kvnDbSwimPool::materialManager() const { return m_filed->materialManager; }

void kvnDbSwimPool::setMaterialManagerObject(std::shared_ptr<kvnOCMaterialManager> manager)
{
  m_filed->materialManager = manager;
  m_filed->materialUICollector.setMaterialManager(manager, objectId());
}

CEntityMeshManager& kvnDbSwimPool::meshes() { return m_filed->meshes; }
const CEntityMeshManager& kvnDbSwimPool::meshes() const { return m_filed->meshes; }

// Parameters, depths, hopper --------------------------------------------------

SSwimPoolParameters kvnDbSwimPool::getParameters() const
{
  assertReadEnabled();
  return m_filed->params;
}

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
  depths = m_filed->hopperDepths;
}

void kvnDbSwimPool::setHopperDepths(const OdGeDoubleArray& depths, bool rebuild)
{
  assertWriteEnabled();
  m_filed->hopperDepths = depths;
  m_needsRebuild = true;
  if (rebuild)
    build(false);
}

bool kvnDbSwimPool::setHopper(OdSmartPtr<OdDbCurve> curve, double depth)
{
  assertWriteEnabled();
  kvnDbXSpline* spline = dynamic_cast<kvnDbXSpline*>(curve.get());
  if (!spline)
    return false;
  m_filed->hopperOutline = kvnDbXSpline::cast(spline->clone());
  m_filed->hopperDepth = depth;
  m_needsRebuild = true;
  const int segments = std::max(0, m_filed->hopperOutline->getNumBasicEditablePoints() - 1);
  m_filed->hopperDepths.resize(unsigned(segments));
  for (double& d : m_filed->hopperDepths)
    d = depth;
  m_filed->hasHopper = true;
  build(false);
  return true;
}

void kvnDbSwimPool::removeHopper(bool rebuild)
{
  assertWriteEnabled();
  m_filed->hopperOutline = nullptr;
  m_filed->hopperDepths.clear();
  if (rebuild)
    build(true);
}

bool kvnDbSwimPool::hasHopper() const { return !m_filed->hopperOutline.isNull(); }
bool kvnDbSwimPool::hopperFlag() const { return m_filed->hasHopper; }

void kvnDbSwimPool::setHopperDepth(double depth)
{
  assertWriteEnabled();
  m_filed->hopperDepth = depth;
}
double kvnDbSwimPool::hopperDepth() const { return m_filed->hopperDepth; }
OdSmartPtr<kvnDbXSpline> kvnDbSwimPool::hopperOutline() const { return m_filed->hopperOutline; }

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
template class kvnSiteFiledBomUnitsOf<kvnDbSwimPool>;
std::shared_ptr<kvnOCMaterialManager>& kvnDbSwimPool::siteMaterials() { return m_filed->materialManager; }
kvnMaterialUICollector& kvnDbSwimPool::siteMaterialTab() { return m_filed->materialUICollector; }
const kvnMaterialUICollector& kvnDbSwimPool::siteMaterialTab() const { return m_filed->materialUICollector; }

double kvnDbSwimPool::drawingLength(double metres) const
{
  return kvnFieldEntityUnitTransform::getDefaultDistance(database(), metres);
}

std::shared_ptr<kvnDbSwimPoolIfcData> kvnDbSwimPool::ifcData() const { return m_filed->ifcData; }
const OdString& kvnDbSwimPool::dragSuspendCode() const { return m_dragPause.code(); }
OdDbSplinePtr kvnDbSwimPool::outlineCache() const { return m_filed->outlineCache; }

void kvnDbSwimPool::setBuildVersionAdvanced()
{
  m_buildVersion = OdUInt32((OdUInt64(m_buildVersion) + 1) % kBuildVersionModulus);
}

// Decks and cut entities --------------------------------------------------------

bool kvnDbSwimPool::addDeck(OdSmartPtr<kvnDbPatio> patio)
{
  assertWriteEnabled();
  return !patio.isNull() && m_filed->links.addDeck(patio->objectId());
}

bool kvnDbSwimPool::removeDeck(OdSmartPtr<kvnDbPatio> patio)
{
  assertWriteEnabled();
  return !patio.isNull() && m_filed->links.removeDeck(patio->objectId());
}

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
  if (m_cuttingShape.isNull() && !m_filed->outlineCache.isNull() && m_filed->outlineCache->numControlPoints() > 0)
    regenCuttingShape();
  shape = m_cuttingShape.shape();
}

void kvnDbSwimPool::getInnerSolid(TopoDS_Shape& shape) const
{
  assertReadEnabled();
  shape = m_filed->innerSolid;
}

// Filing ----------------------------------------------------------------------

void kvnDbSwimPool::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnDbPolyShape::dwgOutFields(filer);
  const Filed& f = *m_filed;
  filer->wrInt32(kVersion);
  // A pool whose outline was never cached files an empty spline, which has
  // no curve to file beside it.
  if (f.outlineCache.isNull() || f.outlineCache->numControlPoints() == 0)
  {
    filer->wrString(OD_T("OdDbSpline"));
    (f.outlineCache.isNull() ? OdDbSpline::createObject() : f.outlineCache)->dwgOutFields(filer);
  }
  else
    kvnDbPolyShapeBase::serializeEntity(OdDbEntityPtr(f.outlineCache), filer);
  const SSwimPoolParameters& p = f.params;
  filer->wrDouble(p.Elevation);
  filer->wrDouble(p.AboveGround);
  filer->wrDouble(p.HorizontalOffset);
  filer->wrDouble(p.Depth);
  filer->wrDouble(p.WaterLevel);
  filer->wrDouble(p.WaterMeshTiled);
  filer->wrBool(f.hasHopper);
  filer->wrDouble(f.hopperDepth);
  filer->wrDouble(p.WallThickness);
  filer->wrDouble(p.WallFootingSize);
  filer->wrDouble(p.WallFootingThickness);
  filer->wrDouble(p.BottomThickness);
  filer->wrInt16(OdInt16(p.CopingType));
  filer->wrDouble(p.CopingWidth);
  filer->wrDouble(p.CopingThickness);
  filer->wrInt16(OdInt16(p.BuildMode));
  writeDoubles(filer, f.depths);
  writeDoubles(filer, f.hopperDepths);
  filer->wrInt16(OdInt16(f.edges.size()));
  for (const SSwimPoolEdge& e : f.edges)
  {
    filer->wrInt8(OdInt8(e.EdgeType));
    for (double SSwimPoolEdge::*field : SSwimPoolEdge::kFirstDoubles)
      filer->wrDouble(e.*field);
    filer->wrInt8(OdInt8(e.epClosureType));
    filer->wrInt8(OdInt8(e.epContent));
    for (double SSwimPoolEdge::*field : SSwimPoolEdge::kSecondDoubles)
      filer->wrDouble(e.*field);
    filer->wrString(e.opBlockName);
    for (double SSwimPoolEdge::*field : SSwimPoolEdge::kObjectDoubles)
      filer->wrDouble(e.*field);
    kvnSwimPoolWriteIds(filer, e.placedObjects);
  }
  f.meshes.dwgOutFields(filer);
  filer->wrBool(!f.hopperOutline.isNull());
  if (!f.hopperOutline.isNull())
    f.hopperOutline->dwgOutFields(filer);
  f.links.writeDecks(filer);
  filer->wrBool(bool(f.materialManager));
  if (f.materialManager)
    f.materialManager->dwgOutFields(filer);
  f.unitTransform.dwgOutFields(filer);
  f.bom.dwgOutFields(filer);
  std::ostringstream solid;
  if (!f.innerSolid.IsNull())
    BRepTools::Write(f.innerSolid, solid);
  const std::string text = solid.str();
  filer->wrInt64(OdInt64(text.size()));
  if (!text.empty())
    filer->wrBytes(text.data(), OdUInt32(text.size()));
  f.links.writeCutEntities(filer);
  f.ifcData->dwgOutFields(filer);
}

OdResult kvnDbSwimPool::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  if (kvnUseFrozenReader(filer))
  {
    const int version = filer->rdInt32();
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

OdResult kvnDbSwimPool::Filed::readParameters(OdDbDwgFiler* filer, int version)
{
  SSwimPoolParameters& p = params;
  p.Elevation = filer->rdDouble();
  p.AboveGround = filer->rdDouble();
  p.HorizontalOffset = filer->rdDouble();
  p.Depth = filer->rdDouble();
  p.WaterLevel = filer->rdDouble();
  p.WaterMeshTiled = version >= 7 ? filer->rdDouble() : 0.0;
  hasHopper = filer->rdBool();
  hopperDepth = filer->rdDouble();
  p.WallThickness = filer->rdDouble();
  p.WallFootingSize = filer->rdDouble();
  p.WallFootingThickness = filer->rdDouble();
  p.BottomThickness = filer->rdDouble();
  p.CopingType = filer->rdInt16();
  p.CopingWidth = filer->rdDouble();
  p.CopingThickness = filer->rdDouble();
  p.BuildMode = filer->rdInt16();
  if (!readDoubles(filer, depths) || !readDoubles(filer, hopperDepths))
    return eInvalidInput;
  return eOk;
}

OdResult kvnDbSwimPool::Filed::readEdges(OdDbDwgFiler* filer, int version)
{
  const OdInt16 count = filer->rdInt16();
  if (!filerHoldsCount(filer, count, kFiledEdgeBytes))
    return eInvalidInput;
  edges.resize(unsigned(count));
  for (SSwimPoolEdge& e : edges)
  {
    e.EdgeType = filer->rdInt8();
    for (double SSwimPoolEdge::*field : SSwimPoolEdge::kFirstDoubles)
      e.*field = filer->rdDouble();
    e.epClosureType = filer->rdInt8();
    e.epContent = filer->rdInt8();
    for (double SSwimPoolEdge::*field : SSwimPoolEdge::kSecondDoubles)
      e.*field = filer->rdDouble();
    if (version > 1)
    {
      e.opBlockName = filer->rdString();
      for (double SSwimPoolEdge::*field : SSwimPoolEdge::kObjectDoubles)
        e.*field = filer->rdDouble();
      if (!kvnSwimPoolReadIds(filer, e.placedObjects, version))
        return eInvalidInput;
    }
  }
  return eOk;
}

OdResult kvnDbSwimPool::Filed::readInnerSolid(OdDbDwgFiler* filer, bool& unread)
{
  const OdInt64 length = filer->rdInt64();
  if (!filerHoldsCount(filer, length, 1))
    return eInvalidInput;
  if (length <= 0)
    return eOk;
  if (length > OdInt64(0x7FFFFFFF))
    return eInvalidInput;
  std::string text(size_t(length), '\0');
  filer->rdBytes(&text[0], OdUInt32(length));
  std::istringstream in(text);
  BRep_Builder builder;
  try
  {
    BRepTools::Read(innerSolid, in, builder);
  }
  catch (const Standard_Failure&)
  {
    innerSolid.Nullify();
  }
  unread = innerSolid.IsNull();
  return eOk;
}

void kvnDbSwimPool::Filed::dropCopiedLinks(OdDb::FilerType type)
{
  // A copy inside its drawing is a new element and leaves the decks, stairs
  // and edge objects with the pool it was copied from. A copy into another
  // drawing keeps the links its translation maps to objects copied along.
  if (type == OdDb::kDeepCloneFiler)
    ifcData->guid = OdDAI::CompressedGUID::generate().text();
  links.dropCopied(type);
  for (SSwimPoolEdge& e : edges)
    kvnSwimPoolDropCopiedIds(e.placedObjects, type);
}

OdResult kvnDbSwimPool::readOwnFields(OdDbDwgFiler* filer, int version, bool current)
{
  if (version > kVersion || version < 0)
    return eInvalidFileVersion;
  std::unique_ptr<Filed> f(new Filed);
  // A record before the IFC data keeps the GUID this pool was made with.
  f->ifcData = std::make_shared<kvnDbSwimPoolIfcData>(*m_filed->ifcData);
  f->bom.setPrefix(m_filed->bom.prefix());
  bool solidUnread = false;
  try
  {
    f->outlineCache = OdDbSpline::cast(kvnDbPolyShapeBase::deSerializeEntity(filer));
    if (f->outlineCache.isNull())
      return eInvalidInput;
    kvnSwimPoolNurbsOf(f->outlineCache, f->cachePoints, f->cacheKnots, f->cacheWeights);
    OdResult read = f->readParameters(filer, version);
    if (read == eOk)
      read = f->readEdges(filer, version);
    if (read != eOk)
      return read;
    f->meshes.SetDataBase(database() ? database() : filer->database());
    if (!f->meshes.dwgInFields(filer))
      return eInvalidInput;
    if (filer->rdBool())
    {
      f->hopperOutline = kvnDbXSpline::createObject();
      const OdResult hopper = f->hopperOutline->dwgInFields(filer);
      if (hopper != eOk)
        return hopper;
    }
    // A record without a hopper outline has none: undoing setHopper takes it away.
    if (!f->links.readDecks(filer, version))
      return eInvalidInput;
    if (!kvnDwgInMaterialManager(filer, f->materialManager))
      return eInvalidInput;
    const OdResult tail =
      kvnDwgInUnitsAndBom(filer, version, database() ? database() : filer->database(), f->unitTransform, f->bom);
    if (tail != eOk)
      return tail;
    if (version > 4)
    {
      const OdResult solid = f->readInnerSolid(filer, solidUnread);
      if (solid != eOk)
        return solid;
    }
    if (version > 5 && !f->links.readCutEntities(filer, version))
      return eInvalidInput;
    if (current && version > 7)
    {
      f->ifcData = std::make_shared<kvnDbSwimPoolIfcData>();
      f->ifcData->dwgInFields(filer);
    }
  }
  catch (const OdError& e)
  {
    return e.code() == eOk ? eInvalidInput : e.code();
  }
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  f->dropCopiedLinks(filer->filerType());
  m_filed = std::move(f);
  m_topLevel = m_filed->params.topLevel();
  m_filed->materialUICollector.setMaterialManager(m_filed->materialManager, objectId());
  if (solidUnread)
    if (IkvnConsole* console = getConsole())
      console->printLine(OdString::fromQString(QObject::tr("kvnDbSwimPool: the inner solid could not be read; the "
                                                           "next build makes it again")),
                         0);
  m_cuttingShape.clear();
  if (current)
    regenCuttingShape();
  return eOk;
}

OdResult kvnDbSwimPool::getPlane(OdGePlane&, OdDb::Planarity& planarity) const
{
  return kvnSiteNonPlanar(*this, planarity);
}

// Materials and sub-entities -------------------------------------------------------

