#include "kvnDbRoad.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdGeMatrix3d.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "kvnNurbsData.h"
#include "kvnTerrainPages.h"

#include <QObject>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbRoad, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbXSpline"), OD_T("kvnDbXSpline"))

namespace {

// The build counter wraps below 2^32.
OdUInt32 nextBuildVersion(OdUInt32 v)
{
  return OdUInt32((OdUInt64(v) + 1) % 4294967295ull);
}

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
  m_unitTransform.Reset(pDb);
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
  m_meshes.setOdCadProperty(this);
  const kvnNurbsData axis(this);
  if (m_sectionTypeChanged || !kvnOdDbSplineStaticEx::curvesEqual(axis.points, axis.knots, axis.weights,
                                m_prevControlPoints, m_prevKnots, m_prevWeights))
    BuildRoad(true);
}

OdResult kvnDbRoad::subClose()
{
  const OdResult res = kvnTerrainXSplineParent::subClose();
  if (isModified() && isWriteEnabled() && database() && !isUndoing() && !isOdDbObjectIdsInFlux())
    updateModifiedEntity();
  return res;
}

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
    m_meshes.subTransformBy(xform);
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
    m_meshes.subDraw(draw, false);
  return kvnTerrainXSplineParent::subWorldDraw(draw);
}

const QMap<QString, QVariant>& kvnDbRoad::getParametersDictionary()
{
  assertReadEnabled();
  m_parametersDictionary.clear();
  m_parametersDictionary.insert(QStringLiteral("EntityType"), QStringLiteral("Road"));
  return m_parametersDictionary;
}

bool kvnDbRoad::copyParametersFrom(const OdDbEntity* entity) const
{
  return entity && entity->isKindOf(kvnDbRoad::desc());
}
