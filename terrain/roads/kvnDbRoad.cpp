/*
 * Holds the state of a road and carries it through filing, unit changes, transforms and rebuilds.
 * A read fills a separate Record first, and takeRecord then moves it into the road, so a refused
 * record leaves the road's own fields alone. Edits and reads raise m_rebuildCheck, a changed
 * section type or a scaling raises m_sectionTypeChanged, and updateModifiedEntity, called on
 * close, looks at both and at the axis snapshot to decide whether BuildRoad runs. Sections are
 * kept for the four types at once, so switching type does not lose the settings of another.
 */
#include "kvnDbRoad.h"
#include "OdDbXmlPropRoad.h"
#include "kvnRoadBuildCounter.h"
#include "kvnSiteParameterTable.h"
#include "kvnSiteCopies.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbSubentPath.h"
#include "OdGeMatrix3d.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "kvnDbVersion.h"
#include "kvnOCMaterialManager.h"
#include "kvnSiteRecordFields.h"
#include "kvnSiteRecordIn.h"
#include "kvnTerrainPages.h"

#include <QObject>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbRoad, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbXSpline"), OD_T("kvnDbXSpline"))

namespace {

template <class T>
CRoadSectionBlockPtr presetBlock(const QString& name, OdInt32 slot)
{
  CRoadSectionBlockPtr block = std::make_shared<T>(kvnTerrainTr(name));
  block->initParameters();
  block->setMaterialSlot(0, slot);
  return block;
}

// A block of kind T on each side of the road way, named for its side.
template <class T>
void addBothSides(CRoadSectionManager& section, const QString& right, const QString& left, OdInt32 slot)
{
  section.addRightBlock(presetBlock<T>(right, slot));
  section.addLeftBlock(presetBlock<T>(left, slot));
}

// The choices run from type 0 to type 3. None (-1) is a valid stored value but is not offered.
OdStringArray sectionTypeChoices()
{
  OdStringArray values;
  for (int type = ROAD_SECTION_ROAD; type <= ROAD_SECTION_ROAD2; ++type)
    values.append(OdDbXmlPropRoad::SectionType2String(type));
  return values;
}

} // namespace

const std::array<kvnSiteParameter<kvnRoadParams>, 1>& kvnRoadParameterRows()
{
  using Row = kvnSiteParameter<kvnRoadParams>;
  static const std::array<Row, 1> table = {
    Row::choice32("SectionType", &kvnRoadParams::sectionType)
      .page(0, QT_TRANSLATE_NOOP("QObject", "Section Type"))
      .texts(&OdDbXmlPropRoad::SectionType2String, &OdDbXmlPropRoad::String2SectionType, &sectionTypeChoices),
  };
  return table;
}

// Each type gets its preset section here, so a later change of type finds one ready. The lengths
// stay in metres until resetUnits is called.
kvnDbRoad::kvnDbRoad() : kvnSiteEntityIfcOf(OD_T("road"), OD_T("Road")), m_ifcData(std::make_shared<kvnDbRoadIfcData>())
{
  setAllowGripsMoveZ(true);
  for (int i = 0; i < kSectionTypeCount; ++i)
    createSection(ROAD_SECTION_TYPE(i), m_sections[i]);
  // Filed untranslated, so the ids' letter does not follow the language.
  m_bom.setPrefix(OD_T("Road"));
}

std::shared_ptr<kvnOCMaterialManager> kvnDbRoad::createMaterialManager(OdDbDatabase* pDb)
{
  // A row's position is the slot number that createSection gives its blocks: 0 asphalt, 1
  // footpath, 3 wall, 4 slope, 5 rural, 6 shoulder. Inserting or reordering rows would put the
  // wrong material on the blocks, also in roads already filed with these numbers.
  const std::vector<kvnMaterialSlotDefault> defaults = {
    {QStringLiteral("Asphalt"), QObject::tr("Asphalt"), QStringLiteral("Asphalt"), QStringLiteral("Road")},
    {QStringLiteral("Footpath"), QObject::tr("Footpath"), QStringLiteral("Paving1"), QStringLiteral("Road")},
    {QStringLiteral("Gutter"), QObject::tr("Gutter"), QStringLiteral("Ground Cover9"), QStringLiteral("Generic/Site")},
    {QStringLiteral("Wall"), QObject::tr("Wall"),
     QStringLiteral("Concrete10"), QStringLiteral("SwimmingPool/Fundation")},
    {QStringLiteral("Slope"), QObject::tr("Slope"), QStringLiteral("Ground Cover5"), QStringLiteral("Generic/Site")},
    {QStringLiteral("Rural"), QObject::tr("Rural"), QStringLiteral("Ground Cover9"), QStringLiteral("Generic/Site")},
    {QStringLiteral("Shoulder"), QObject::tr("Shoulder"),
     QStringLiteral("Grass4"), QStringLiteral("Generic/Vegetation")},
  };
  return kvnOCMaterialManager::createMaterialManager(pDb, getIniSectionName(), defaults);
}

void kvnDbRoad::updatePolyMesh(int slot)
{
  assertWriteEnabled();
  if (m_materialManager && slot >= 0)
    m_meshManager.updatePolyMesh(slot, m_materialManager);
}

// ---- the record

struct kvnDbRoad::Record
{
  kvnRoadParams params;
  CRoadSectionManager sections[kSectionTypeCount];
  CRoadElevationProfile profile;
  CEntityMeshManager meshes;
  std::shared_ptr<kvnOCMaterialManager> materials;
  OdArray<double> pointElevations;
  // This flag and the other has... flags tell which parts the stored version carried. takeRecord
  // leaves the road's present value wherever a flag is false.
  bool hasOutline = false;
  TPolyline outline;
  bool hasUnits = false;
  kvnFieldEntityUnitTransform units;
  bool hasBom = false;
  CBillOfMaterials bom;
  bool hasIfc = false;
  kvnDbRoadIfcData ifc;
  bool hasJoins = false;
  kvnRoadJoinPointData startJoin, endJoin;
};

void kvnDbRoad::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnTerrainXSplineParent::dwgOutFields(filer);
  // The order of the writes from here on is the file layout, and readRecord follows it step by
  // step. A new field needs a higher kRecordVersion and a version test at the same place in the
  // reader.
  filer->wrInt32(kRecordVersion);
  kvnWriteParameters(filer, m_params, kvnRoadParameterRows());
  for (const CRoadSectionManager& section : m_sections)
    section.dwgOutFields(filer);
  m_profile.dwgOutFields(filer);
  m_meshManager.dwgOutFields(filer);
  kvnDwgOutMaterialManager(filer, m_materialManager);
  filer->wrInt16(OdInt16(m_pointElevations.size()));
  for (double e : m_pointElevations)
    filer->wrDouble(e);
  m_outline.dwgOutFields(filer);
  m_unitTransform.dwgOutFields(filer);
  m_bom.dwgOutFields(filer);
  m_ifcData->dwgOutFields(filer);
  m_startJoin.dwgOutFields(filer);
  m_endJoin.dwgOutFields(filer);
}

// Fills r and changes nothing in the road, so it can give up at any point. The legacy flag selects
// the frozen layout, whose version numbers do not mean the same as the current ones from 6 on.
OdResult kvnDbRoad::readRecord(OdDbDwgFiler* filer, OdInt32 version, bool legacy, Record& r) const
{
  kvnReadParameters(filer, version, r.params, kvnRoadParameterRows());
  // Of the section types, none (-1) reads as the first.
  OdInt32& type = r.params.sectionType;
  if (type < -1 || type > 3)
    return eInvalidInput;
  if (type == -1)
    type = 0;
  // Older records hold a single section, that of the stored type. Starting from the road's own
  // sections keeps the rest filled: a version 5 record of type 2 replaces sections[2] and leaves
  // 0, 1 and 3 as they were.
  for (int i = 0; i < kSectionTypeCount; ++i)
    r.sections[i] = m_sections[i];
  if (!legacy && version >= 6)
  {
    for (CRoadSectionManager& section : r.sections)
      if (!section.dwgInFields(filer))
        return eInvalidInput;
  }
  else if (!r.sections[type].dwgInFields(filer))
    return eInvalidInput;
  if (!r.profile.dwgInFields(filer))
    return eInvalidInput;
  if (!kvnDwgInMeshesAndMaterials(filer, r.meshes, r.materials))
    return eInvalidInput;
  const OdInt16 count = filer->rdInt16();
  // Tested before the resize, so a damaged count cannot ask for more values than the filer can
  // still deliver. Each value is reckoned at 9 bytes: a count of 10 needs at least 90 bytes left.
  if (count < 0 || OdUInt64(count) * 9 > filer->bytesLeft())
    return eInvalidInput;
  r.pointElevations.resize(OdUInt32(count));
  for (OdInt16 i = 0; i < count; ++i)
    r.pointElevations[i] = filer->rdDouble();
  if (version > 1)
  {
    r.hasOutline = true;
    if (!r.outline.dwgInFields(filer))
      return eInvalidInput;
  }
  if (version > 2)
  {
    r.hasUnits = true;
    if (!r.units.dwgInFields(filer))
      return eInvalidInput;
  }
  if (version > 3)
  {
    r.hasBom = true;
    if (r.bom.dwgInFields(filer) != eOk)
      return eInvalidInput;
  }
  // Version 5 (and 6, in the current layout) carried a second outline and a
  // number that later versions dropped.
  if (version == 5 || (!legacy && version == 6))
  {
    TPolyline dropped;
    if (!dropped.dwgInFields(filer))
      return eInvalidInput;
    // Read only to move the filer past it.
    filer->rdDouble();
  }
  if (!legacy && version >= 8)
  {
    r.hasIfc = true;
    r.ifc.dwgInFields(filer);
  }
  if (!legacy && version >= 9)
  {
    r.hasJoins = true;
    r.startJoin.dwgInFields(filer);
    r.endJoin.dwgInFields(filer);
    // Both join reads are judged here, by the filer's state after the second one.
    if (filer->filerStatus() != eOk)
      return eInvalidInput;
  }
  return eOk;
}

// Runs after the whole record has been read. Parts the record did not carry keep the road's
// values, and withIfc is false for the frozen layout, which has no IFC identity.
void kvnDbRoad::takeRecord(Record& r, bool withIfc)
{
  m_params = r.params;
  for (int i = 0; i < kSectionTypeCount; ++i)
    m_sections[i] = r.sections[i];
  m_profile = r.profile;
  m_meshManager = r.meshes;
  kvnTakeFiledMaterials(*this, r.materials);
  m_pointElevations = r.pointElevations;
  if (r.hasOutline)
    m_outline.copyFrom(r.outline);
  if (r.hasUnits)
    m_unitTransform = r.units;
  if (r.hasBom)
    m_bom = r.bom;
  // Assigned into the existing object, not by replacing the pointer, so anyone sharing m_ifcData
  // sees the new values.
  if (withIfc && r.hasIfc)
    *m_ifcData = r.ifc;
  if (r.hasJoins)
  {
    m_startJoin = r.startJoin;
    m_endJoin = r.endJoin;
  }
  // The meshes read were built on a ground not known here.
  m_sectionsDigest = 0;
  // Lets the next updateModifiedEntity get past its first test and compare the axis.
  m_rebuildCheck = true;
}

OdResult kvnDbRoad::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  // Decided before anything is read, because the two layouts start differently: the frozen one has
  // its version word ahead of the spline, the current one behind it.
  if (kvnUseFrozenReader(filer))
    return dwgInFields_20211018_1111(filer);
  Record record;
  return kvnDwgInBaseThenRecord(
    [&] { return kvnTerrainXSplineParent::dwgInFields(filer); },
    [&] {
      const OdInt32 version = filer->rdInt32();
      // Refused before any field is read, since the layout of an unknown version cannot be
      // followed.
      if (version < 1 || version > kRecordVersion)
        return eInvalidFileVersion;
      return readRecord(filer, version, false, record);
    },
    [&] { takeRecord(record, true); });
}

OdResult kvnDbRoad::dwgInFields_20211018_1111(OdDbDwgFiler* filer)
{
  Record record;
  // The frozen layout ends with version 5; later ones were never written in it.
  return kvnDwgInFrozenRecord(
    filer, 5, [&] { return kvnTerrainXSplineParent::dwgInFields(filer); },
    [&](OdInt32 version) {
      // Before the road's own fields: a spline that is no curve throws here.
      refreshSplinePrevParams();
      return readRecord(filer, version, true, record);
    },
    [&] { takeRecord(record, false); });
}

// Replaces whatever the section held with the type's preset, in metres. A type outside 0 to 3
// leaves it empty. The road way is filed with the right blocks, so a ramp ends up with three
// blocks on the right (road way, footpath, wall) and two on the left.
void kvnDbRoad::createSection(const ROAD_SECTION_TYPE& type, CRoadSectionManager& section)
{
  section.clear();
  if (type < ROAD_SECTION_ROAD || type > ROAD_SECTION_ROAD2)
    return;
  const OdInt32 roadWaySlot = type == ROAD_SECTION_RURAL ? 5 : 0;
  section.addRightBlock(presetBlock<CRoadWay_SectionBlock>(QObject::tr("Road Way"), roadWaySlot));
  switch (type)
  {
  case ROAD_SECTION_ROAD:
    addBothSides<CSideSlope_SectionBlock>(section, QObject::tr("Right SideSlope"), QObject::tr("Left SideSlope"), 4);
    break;
  case ROAD_SECTION_RAMP:
    addBothSides<CFootPath_SectionBlock>(section, QObject::tr("Right FootPath"), QObject::tr("Left FootPath"), 1);
    addBothSides<CWall_SectionBlock>(section, QObject::tr("Right Wall"), QObject::tr("Left Wall"), 3);
    break;
  case ROAD_SECTION_RURAL:
    addBothSides<CShoulder_SectionBlock>(section, QObject::tr("Right Shoulder"), QObject::tr("Left Shoulder"), 6);
    addBothSides<CSideSlope_SectionBlock>(section, QObject::tr("Right SideSlope"), QObject::tr("Left SideSlope"), 4);
    break;
  // Only ROAD_SECTION_ROAD2 gets here, as the range test above has turned away all other values.
  default:
    addBothSides<CFootPath_SectionBlock>(section, QObject::tr("Right FootPath"), QObject::tr("Left FootPath"), 1);
    addBothSides<CSideSlope_SectionBlock>(section, QObject::tr("Right SideSlope"), QObject::tr("Left SideSlope"), 4);
    break;
  }
}

QString kvnDbRoad::getIniSectionName()
{
  return desc()->name().toQString();
}

// The conversion always starts from metres, whatever unit the sections are in, so a second call
// would scale them again: in a millimetre drawing a width of 4 becomes 4000, then 4000000.
// Recording the drawing's unit at the end gives convertUnitsIfChanged its starting point.
void kvnDbRoad::resetUnits(OdDbDatabase* pDb)
{
  assertWriteEnabled();
  kvnFieldEntityUnitTransform fromMetres;
  fromMetres.initConvertFrom(pDb, OdDb::kUnitsMeters);
  for (CRoadSectionManager& section : m_sections)
    section.convertUnits(fromMetres);
  m_unitTransform.Reset(pDb);
}

double kvnDbRoad::unitsPerMetre() const
{
  return kvnFieldEntityUnitTransform::getDefaultDistance(database(), 1.0);
}

void kvnDbRoad::setParams(ROAD_SECTION_TYPE type, const CRoadSectionManager& section, bool rebuild)
{
  assertWriteEnabled();
  // Compared before the assignment below, which would otherwise make the two types equal every
  // time.
  m_sectionTypeChanged = type != m_params.sectionType;
  m_params.sectionType = type;
  // With none (-1) the type is stored but the section passed in is not, as there is no entry for
  // it.
  if (type >= ROAD_SECTION_ROAD && type <= ROAD_SECTION_ROAD2)
    m_sections[type] = section;
  if (rebuild)
    BuildRoad(true);
  // Raised whether or not a build ran, so the next updateModifiedEntity makes its comparison.
  m_rebuildCheck = true;
}

// Changes the type alone; the section already kept for that type comes into use with its earlier
// edits.
void kvnDbRoad::setParams(ROAD_SECTION_TYPE type, bool rebuild)
{
  assertWriteEnabled();
  m_sectionTypeChanged = type != m_params.sectionType;
  m_params.sectionType = type;
  if (rebuild)
    BuildRoad(true);
  m_rebuildCheck = true;
}

void kvnDbRoad::getParams(ROAD_SECTION_TYPE& type) const
{
  assertReadEnabled();
  type = ROAD_SECTION_TYPE(m_params.sectionType);
}

CRoadSectionManager* kvnDbRoad::getSectionManager()
{
  assertWriteEnabled();
  const OdInt32 type = m_params.sectionType;
  // A type of -1 would index before the array, so it falls back to section 0.
  return &m_sections[type >= 0 && type < kSectionTypeCount ? type : 0];
}

const CRoadSectionManager* kvnDbRoad::getSectionManager() const
{
  assertReadEnabled();
  const OdInt32 type = m_params.sectionType;
  return &m_sections[type >= 0 && type < kSectionTypeCount ? type : 0];
}

void kvnDbRoad::setSectionEdit(const CRoadSectionManager& edited, bool geometryChanged)
{
  assertWriteEnabled();
  *getSectionManager() = edited;
  // Only raised, never cleared here, so an edit that leaves the geometry alone does not cancel a
  // change still waiting for a build. Nothing is built in this method.
  if (geometryChanged)
    m_sectionTypeChanged = true;
}

void kvnDbRoad::setPointsElevation(const OdArray<double>& elevations, bool rebuild)
{
  assertWriteEnabled();
  m_pointElevations = elevations;
  if (rebuild)
    BuildRoad(true);
  m_rebuildCheck = true;
}

void kvnDbRoad::getPointsElevation(OdArray<double>& elevations) const
{
  assertReadEnabled();
  elevations = m_pointElevations;
  // The resize both pads and cuts the caller's copy, and the stored array stays as it is. A closed
  // axis with 5 editable points gives 4 values: 3 stored ones get a 0 appended, 6 stored ones lose
  // the last two.
  int count = getNumBasicEditablePoints();
  if (isClosed() && count > 0)
    --count;
  elevations.resize(unsigned(std::max(count, 0)), 0.0);
}

// Makes the present axis the reference for differs, so only changes made after this call count as
// an edit of the axis.
void kvnDbRoad::refreshSplinePrevParams()
{
  m_prevSpline.take(this);
}

// Does nothing unless m_rebuildCheck is set. Past that test the road's properties go to the meshes
// even when no rebuild follows, and the build itself needs a changed section or an axis that
// differs from the snapshot.
void kvnDbRoad::updateModifiedEntity()
{
  assertWriteEnabled();
  if (!m_rebuildCheck)
    return;
  m_meshManager.setOdCadProperty(this);
  if (m_sectionTypeChanged ||
      m_prevSpline.differs(this))
    BuildRoad(true);
}

// The close in the default IFC project; a modified road updates itself even while its drawing loads.
OdResult kvnDbRoad::subClose()
{
  // The parent's close comes first and its result is what the caller gets, whether or not the road
  // is rebuilt afterwards.
  const OdResult res = kvnTerrainXSplineParent::subClose();
  if (ifcClosedUpdating(true))
    updateModifiedEntity();
  return res;
}

void kvnDbRoad::convertUnitsIfChanged()
{
  // Without a change of unit nothing is scaled, which is why subTransformBy can call this on every
  // transform.
  if (!m_unitTransform.ODAUnitChanged(database()))
    return;
  m_bom.convertUnits(m_unitTransform);
  for (CRoadSectionManager& section : m_sections)
    section.convertUnits(m_unitTransform);
  for (double& e : m_pointElevations)
    e = m_unitTransform.convertDistance(e);
}

// Moves what the road keeps beside the spline along with it. The spline goes first, through
// OdDbSpline directly, because the extent and the snapshot below are taken from the moved axis.
OdResult kvnDbRoad::subTransformBy(const OdGeMatrix3d& xform)
{
  const OdResult res = OdDbSpline::subTransformBy(xform);
  computeCurveExtent(true);
  for (TVertex* v = m_outline.firstVertex(); v; v = m_outline.nextVertex(v))
    v->setPoint(xform * v->getPoint());
  convertUnitsIfChanged();
  // Without a fresh snapshot the next close would take the moved axis for an edited one and
  // rebuild the road.
  refreshSplinePrevParams();
  // A move or turn keeps the scale at 1, so the built meshes can simply be moved along, and the
  // build version advances to show they changed. A scaling by 2 would stretch a road way of width
  // 4 to 8 in the meshes while its section still says 4, so then the section is marked as changed
  // for a rebuild instead.
  if (std::fabs(xform.scale() - 1.0) <= 1e-10)
  {
    m_meshManager.subTransformBy(xform);
    m_buildVersion = nextBuildVersion(m_buildVersion);
  }
  else
    m_sectionTypeChanged = true;
  return res;
}

OdResult kvnDbRoad::getPlane(OdGePlane&, OdDb::Planarity& planarity) const
{
  return kvnSiteNonPlanar(*this, planarity);
}

bool kvnDbRoad::subWorldDraw(OdGiWorldDraw* draw) const
{
  // A road not yet in a drawing has a null id and shows only what the parent draws.
  if (!objectId().isNull())
    m_meshManager.subDraw(draw, false);
  return kvnTerrainXSplineParent::subWorldDraw(draw);
}

const QMap<QString, QVariant>& kvnDbRoad::getParametersDictionary() const
{
  assertReadEnabled();
  // The dictionary is a mutable member refilled on every call, and the caller gets a reference to
  // it. A caller that wants to keep the contents past the next call should copy them.
  m_parametersDictionary.clear();
  m_parametersDictionary.insert(QStringLiteral("EntityType"), QStringLiteral("Road"));
  return m_parametersDictionary;
}

bool kvnDbRoad::copyParametersFrom(OdDbEntity* entity)
{
  return entity && entity->isKindOf(kvnDbRoad::desc());
}

// ---- clones

OdDbObjectPtr kvnDbRoad::subDeepClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const
{
  return kvnDeepCloneAsNewIfcObject(kvnTerrainXSplineParent::subDeepClone(idMap, owner, primary),
                                    &kvnDbRoad::m_ifcData);
}

OdDbObjectPtr kvnDbRoad::subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const
{
  // The parent's clone is passed as a callable, so the helper can act before it runs as well as
  // after, while subDeepClone hands over a clone already made.
  return kvnWblockCloneWithMeshes(this, idMap, owner, primary,
                                  [&] { return kvnTerrainXSplineParent::subWblockClone(idMap, owner, primary); });
}
