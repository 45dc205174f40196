#include "kvnDbRoad.h"
#include "kvnSiteTZIfcClose.h"
#include "kvnRoadBuildCounter.h"
#include "kvnCloneIntoOtherDrawing.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbSubentPath.h"
#include "OdGeMatrix3d.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "kvnDbVersion.h"
#include "kvnNurbsData.h"
#include "kvnOCMaterialManager.h"
#include "kvnSiteRecordFields.h"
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

} // namespace

kvnDbRoad::kvnDbRoad() : m_ifcData(std::make_shared<kvnDbRoadIfcData>())
{
  setAllowGripsMoveZ(true);
  for (int i = 0; i < kSectionTypeCount; ++i)
    createSection(ROAD_SECTION_TYPE(i), m_sections[i]);
  // Filed untranslated, so the ids' letter does not follow the language.
  m_bom.setPrefix(OD_T("Road"));
}

std::shared_ptr<kvnOCMaterialManager> kvnDbRoad::createMaterialManager(OdDbDatabase* pDb)
{
  struct Slot
  {
    const char* name;
    const char* category;
    const char* material;
  };
  static const Slot kSlots[] = {
    {"Asphalt", "Road", "Asphalt"},
    {"Footpath", "Road", "Paving1"},
    {"Gutter", "Generic/Site", "Ground Cover9"},
    {"Wall", "SwimmingPool/Fundation", "Concrete10"},
    {"Slope", "Generic/Site", "Ground Cover5"},
    {"Rural", "Generic/Site", "Ground Cover9"},
    {"Shoulder", "Generic/Vegetation", "Grass4"},
  };
  std::shared_ptr<kvnOCMaterialManager> manager = std::make_shared<kvnOCMaterialManager>();
  manager->setIniSectionName(getIniSectionName());
  for (int i = 0; i < int(sizeof(kSlots) / sizeof(kSlots[0])); ++i)
    manager->addMaterialNameEx(pDb, i, OdString(kSlots[i].name),
      kvnTerrainTr(QObject::tr(kSlots[i].name)), QString::fromLatin1(kSlots[i].material),
      QString::fromLatin1(kSlots[i].category), OdDbObjectId());
  return manager;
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
  OdInt32 sectionType = 0;
  CRoadSectionManager sections[kSectionTypeCount];
  CRoadElevationProfile profile;
  CEntityMeshManager meshes;
  std::shared_ptr<kvnOCMaterialManager> materials;
  OdArray<double> pointElevations;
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
  filer->wrInt32(kRecordVersion);
  filer->wrInt32(m_sectionType);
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

OdResult kvnDbRoad::readRecord(OdDbDwgFiler* filer, OdInt32 version, bool legacy, Record& r) const
{
  r.sectionType = filer->rdInt32();
  if (r.sectionType < -1 || r.sectionType > 3)
    return eInvalidInput;
  if (r.sectionType == -1)
    r.sectionType = 0;
  for (int i = 0; i < kSectionTypeCount; ++i)
    r.sections[i] = m_sections[i];
  if (!legacy && version >= 6)
  {
    for (CRoadSectionManager& section : r.sections)
      if (!section.dwgInFields(filer))
        return eInvalidInput;
  }
  else if (!r.sections[r.sectionType].dwgInFields(filer))
    return eInvalidInput;
  if (!r.profile.dwgInFields(filer))
    return eInvalidInput;
  r.meshes.SetDataBase(filer->database());
  if (!r.meshes.dwgInFields(filer))
    return eInvalidInput;
  if (!kvnDwgInMaterialManager(filer, r.materials))
    return eInvalidInput;
  const OdInt16 count = filer->rdInt16();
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
    if (filer->filerStatus() != eOk)
      return eInvalidInput;
  }
  return eOk;
}

void kvnDbRoad::takeRecord(Record& r, bool withIfc)
{
  m_sectionType = ROAD_SECTION_TYPE(r.sectionType);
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
  if (withIfc && r.hasIfc)
    *m_ifcData = r.ifc;
  if (r.hasJoins)
  {
    m_startJoin = r.startJoin;
    m_endJoin = r.endJoin;
  }
  m_rebuildCheck = true;
}

OdResult kvnDbRoad::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  if (kvnUseFrozenReader(filer))
    return dwgInFields_20211018_1111(filer);
  const OdResult base = kvnTerrainXSplineParent::dwgInFields(filer);
  if (base != eOk)
    return base;
  const OdInt32 version = filer->rdInt32();
  if (version < 1 || version > kRecordVersion)
    return eInvalidFileVersion;
  Record record;
  const OdResult res = readRecord(filer, version, false, record);
  if (res != eOk)
    return res;
  takeRecord(record, true);
  return eOk;
}

OdResult kvnDbRoad::dwgInFields_20211018_1111(OdDbDwgFiler* filer)
{
  const OdInt32 version = filer->rdInt32();
  // The frozen layout ends with version 5; later ones were never written in it.
  if (version < 1 || version > 5)
    return eInvalidFileVersion;
  const OdResult base = kvnTerrainXSplineParent::dwgInFields(filer);
  if (base != eOk)
    return base;
  // Before the road's own fields: a spline that is no curve throws here.
  refreshSplinePrevParams();
  Record record;
  const OdResult res = readRecord(filer, version, true, record);
  if (res != eOk)
    return res;
  takeRecord(record, false);
  return eOk;
}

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
    section.addRightBlock(presetBlock<CSideSlope_SectionBlock>(QObject::tr("Right SideSlope"), 4));
    section.addLeftBlock(presetBlock<CSideSlope_SectionBlock>(QObject::tr("Left SideSlope"), 4));
    break;
  case ROAD_SECTION_RAMP:
    section.addRightBlock(presetBlock<CFootPath_SectionBlock>(QObject::tr("Right FootPath"), 1));
    section.addRightBlock(presetBlock<CWall_SectionBlock>(QObject::tr("Right Wall"), 3));
    section.addLeftBlock(presetBlock<CFootPath_SectionBlock>(QObject::tr("Left FootPath"), 1));
    section.addLeftBlock(presetBlock<CWall_SectionBlock>(QObject::tr("Left Wall"), 3));
    break;
  case ROAD_SECTION_RURAL:
    section.addRightBlock(presetBlock<CShoulder_SectionBlock>(QObject::tr("Right Shoulder"), 6));
    section.addRightBlock(presetBlock<CSideSlope_SectionBlock>(QObject::tr("Right SideSlope"), 4));
    section.addLeftBlock(presetBlock<CShoulder_SectionBlock>(QObject::tr("Left Shoulder"), 6));
    section.addLeftBlock(presetBlock<CSideSlope_SectionBlock>(QObject::tr("Left SideSlope"), 4));
    break;
  default:
    section.addRightBlock(presetBlock<CFootPath_SectionBlock>(QObject::tr("Right FootPath"), 1));
    section.addRightBlock(presetBlock<CSideSlope_SectionBlock>(QObject::tr("Right SideSlope"), 4));
    section.addLeftBlock(presetBlock<CFootPath_SectionBlock>(QObject::tr("Left FootPath"), 1));
    section.addLeftBlock(presetBlock<CSideSlope_SectionBlock>(QObject::tr("Left SideSlope"), 4));
    break;
  }
}

QString kvnDbRoad::getIniSectionName()
{
  return desc()->name().toQString();
}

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
  m_sectionTypeChanged = type != m_sectionType;
  m_sectionType = type;
  if (type >= ROAD_SECTION_ROAD && type <= ROAD_SECTION_ROAD2)
    m_sections[type] = section;
  if (rebuild)
    BuildRoad(true);
  m_rebuildCheck = true;
}

void kvnDbRoad::setParams(ROAD_SECTION_TYPE type, bool rebuild)
{
  assertWriteEnabled();
  m_sectionTypeChanged = type != m_sectionType;
  m_sectionType = type;
  if (rebuild)
    BuildRoad(true);
  m_rebuildCheck = true;
}

void kvnDbRoad::getParams(ROAD_SECTION_TYPE& type) const
{
  assertReadEnabled();
  type = m_sectionType;
}

CRoadSectionManager* kvnDbRoad::getSectionManager()
{
  assertWriteEnabled();
  return &m_sections[m_sectionType >= 0 && m_sectionType < kSectionTypeCount ? m_sectionType : 0];
}

const CRoadSectionManager* kvnDbRoad::getSectionManager() const
{
  assertReadEnabled();
  return &m_sections[m_sectionType >= 0 && m_sectionType < kSectionTypeCount ? m_sectionType : 0];
}

void kvnDbRoad::setSectionEdit(const CRoadSectionManager& edited, bool geometryChanged)
{
  assertWriteEnabled();
  *getSectionManager() = edited;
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
  int count = getNumBasicEditablePoints();
  if (isClosed() && count > 0)
    --count;
  elevations.resize(unsigned(std::max(count, 0)), 0.0);
}

void kvnDbRoad::refreshSplinePrevParams()
{
  const kvnNurbsData axis(this);
  m_prevControlPoints = axis.points;
  m_prevKnots = axis.knots;
  m_prevWeights = axis.weights;
}

void kvnDbRoad::updateModifiedEntity()
{
  assertWriteEnabled();
  if (!m_rebuildCheck)
    return;
  m_meshManager.setOdCadProperty(this);
  const kvnNurbsData axis(this);
  if (m_sectionTypeChanged || !kvnOdDbSplineStaticEx::curvesEqual(axis.points, axis.knots, axis.weights,
                                m_prevControlPoints, m_prevKnots, m_prevWeights))
    BuildRoad(true);
}

KVN_SITE_IFC_CLOSE_UPDATING(kvnDbRoad, kvnTerrainXSplineParent)

void kvnDbRoad::convertUnitsIfChanged()
{
  if (!m_unitTransform.ODAUnitChanged(database()))
    return;
  for (CRoadSectionManager& section : m_sections)
    section.convertUnits(m_unitTransform);
  for (double& e : m_pointElevations)
    e = m_unitTransform.convertDistance(e);
}

OdResult kvnDbRoad::subTransformBy(const OdGeMatrix3d& xform)
{
  const OdResult res = OdDbSpline::subTransformBy(xform);
  computeCurveExtent(true);
  for (TVertex* v = m_outline.firstVertex(); v; v = m_outline.nextVertex(v))
    v->setPoint(xform * v->getPoint());
  convertUnitsIfChanged();
  refreshSplinePrevParams();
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
  assertReadEnabled();
  planarity = OdDb::kNonPlanar;
  return eOk;
}

bool kvnDbRoad::subWorldDraw(OdGiWorldDraw* draw) const
{
  if (!objectId().isNull())
    m_meshManager.subDraw(draw, false);
  return kvnTerrainXSplineParent::subWorldDraw(draw);
}

const QMap<QString, QVariant>& kvnDbRoad::getParametersDictionary() const
{
  assertReadEnabled();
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
  OdDbObjectPtr clone = kvnTerrainXSplineParent::subDeepClone(idMap, owner, primary);
  if (kvnDbRoad* copy = clone.isNull() ? nullptr : kvnDbRoad::cast(clone.get()).get())
    copy->m_ifcData->guid = kvnDbRoadIfcData().guid;
  return clone;
}

OdDbObjectPtr kvnDbRoad::subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const
{
  OdDbObjectPtr copy;
  if (!kvnCloneIntoOtherDrawing(this, idMap, owner, primary, copy, [&](kvnDbRoad& c) {
        c.m_meshManager.SetDataBase(c.database());
        if (c.m_materialManager)
          c.m_materialManager->remapMaterialIds(idMap, primary);
      }))
    return kvnTerrainXSplineParent::subWblockClone(idMap, owner, primary);
  return copy;
}
