/*
 * Implements the building entity: a drawn outline with a parameter record, an optional pitched
 * roof, terrain edges, material slots and a list of attached patio ids. setParams takes a new
 * record, fits the roof and the outline's height to it and, on request, builds the body through
 * updateParams. Closing an initialised building compares the outline with a remembered state and
 * rebuilds when the two differ. Flags raised by setParams stay up until decideTerrainRebuild uses
 * them to decide whether the terrain has to follow.
 */
#include "kvnDbBuilding.h"
#include "kvnSiteConsolePost.h"

#include "CObjectTerrainConstrain.h"
#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"
#include "kvnDbBorder.h"
#include "kvnDbPatio.h"
#include "kvnDbPitchedRoof.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnOCTools.h"
#include "kvnSiteParameterTable.h"
#include "kvnTerrainPages.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbSelectionSet.h"
#include "OdDbIdMapping.h"
#include "OdDbTaggedFiler.h"
#include "OdGeMatrix3d.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "kvnCloneIntoOtherDrawing.h"
#include "kvnSiteCurveLength.h"
#include "kvnSiteDictionary.h"
#include "kvnSiteMaterialSlots.h"
#include "kvnSiteTerrainEdge.h"
#include "kvnSiteCopies.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Standard_Failure.hxx>

#include <QObject>

#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbBuilding, kvnTerrainXSplineParent, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbXSpline"), OD_T("kvnDbXSpline"))

// ---- records and enumerations

bool buildingEdge::operator==(const buildingEdge& o) const
{
  return EdgeType == o.EdgeType && sameRuns(o);
}

kvnDbBuildingIfcData::kvnDbBuildingIfcData()
  : kvnSiteEntityIfcData(OD_T("Building"), OD_T("CustomBuilding"), OD_T("KVNCUSTOMBUILDING"))
{
  description = OdString();
}

QString roofTypeToString(Roof_Types type)
{
  return type == Plane ? QObject::tr("Plane") : QObject::tr("Pitches");
}

// Compares with the translated label, and text that does not match gives Pitches. The settings and
// the parameters dictionary use the number instead, which does not depend on the language.
Roof_Types roofTypeFromString(const QString& text)
{
  return text == QObject::tr("Plane") ? Plane : Pitches;
}

QString wallTypeToString(BUILDING_WALL_TYPE type)
{
  switch (type)
  {
  case WALL_TYPE_NONE:
    return QObject::tr("None");
  case WALL_TYPE_PILLAR:
    return QObject::tr("Pillar");
  default:
    return QObject::tr("Wall");
  }
}

// Unmatched text gives WALL_TYPE_WALL, the same fallback as the default branch of
// wallTypeToString.
BUILDING_WALL_TYPE wallTypeFromString(const QString& text)
{
  if (text == QObject::tr("None"))
    return WALL_TYPE_NONE;
  if (text == QObject::tr("Pillar"))
    return WALL_TYPE_PILLAR;
  return WALL_TYPE_WALL;
}

QString edgeTypeToString(BUILDING_EDGE_TYPE type)
{
  return type == EDGE_TYPE_TERRAIN ? QObject::tr("Terrain") : QStringLiteral("nodef");
}

BUILDING_EDGE_TYPE edgeTypeFromString(const QString&) { return EDGE_TYPE_TERRAIN; }

// ---- construction

kvnDbBuilding::kvnDbBuilding() : kvnSiteEntityIfcOf(OD_T("building"), OD_T("Building")), m_ifcData(std::make_shared<kvnDbBuildingIfcData>())
{
  // No drawing is known during construction, so the defaults are those for a null database.
  m_params.setDefaults(OdDbDatabasePtr());
  setHideCloseFlag(true);
  setAllowGripsMoveZ(false);
  setModifyInterface(&m_modifyInterface);
  // Filed untranslated, so the ids' letter does not follow the language.
  m_bom.setPrefix(OD_T("Building"));
}

// Members are destroyed before the base class, so the pointer to m_modifyInterface is withdrawn
// first; otherwise the base would be left with a dangling pointer.
kvnDbBuilding::~kvnDbBuilding() { setModifyInterface(nullptr); }

QString kvnDbBuilding::getIniSectionName() { return desc()->name().toQString(); }

// ---- parameters

void kvnDbBuilding::setParams(const SBuildingParameters& params, bool rebuild)
{
  assertWriteEnabled();
  // The old slope and height are kept, because the test after the assignment needs them.
  const double slope = m_params.RoofSlopes;
  const double height = m_params.RoofHeight;
  // Raised here and cleared in decideTerrainRebuild, so a later call with the same constraint does
  // not hide an earlier switch.
  if (m_params.IsConstraint != params.IsConstraint)
    m_constraintChanged = true;
  // Tests the old record: the offset matters only if the building was already a constraint. A
  // constraint switched on by this call is covered by the flag above.
  if (m_params.IsConstraint && std::fabs(m_params.HorizontalOffset - params.HorizontalOffset) > 1e-10)
    m_horizontalOffsetChanged = true;
  m_params = params;
  // The roof object exists only for Pitches. Another type releases it with its slopes and heights
  // for single edges, so a return to Pitches starts from the record's values.
  if (m_params.RoofType == Pitches)
    createPitchedRoof();
  else
    deletePitchedRoof();
  // NaN compares unequal, so it counts as a change.
  if (!(m_params.RoofSlopes == slope) || !(m_params.RoofHeight == height))
    resetBaseRoofSlope();
  // Brings the whole outline to one height. Points already within 1e-10 of it are not set again.
  for (int i = 0; i < numControlPoints(); ++i)
  {
    OdGePoint3d point;
    getControlPointAt(i, point);
    if (std::fabs(point.z - m_params.Elevation) > 1e-10)
    {
      point.z = m_params.Elevation;
      setControlPointAt(i, point);
    }
  }
  if (rebuild)
    updateParams();
}

const SBuildingParameters& kvnDbBuilding::getParams() const
{
  assertReadEnabled();
  return m_params;
}

// Changes made through this reference skip the work of setParams: no flag is raised, no roof is
// created or released, and the outline keeps its height.
SBuildingParameters& kvnDbBuilding::getParams()
{
  assertWriteEnabled();
  return m_params;
}

void kvnDbBuilding::updateParams()
{
  assertWriteEnabled();
  const int points = getNumBasicEditablePoints();
  // The list only grows, and a new point gets a pillar. With 4 flags and 6 points, two true flags
  // are added; when points are removed, the surplus flags stay.
  while (int(m_params.PillarFlags.size()) < points)
    m_params.PillarFlags.append(true);
  // Until this is set, updateModifiedEntity returns at once, so closing a building that was never
  // built does not start a build.
  m_initialised = true;
  BuildBuilding(true, true);
}

// Writes the record's height and slope to every edge, so values given to single edges are lost.
// setParams therefore calls it only when one of the two has changed.
void kvnDbBuilding::resetBaseRoofSlope()
{
  if (m_hatZone.isNull() || m_hatZone->numEdges() < 1)
    return;
  for (int i = 0; i < m_hatZone->numEdges(); ++i)
  {
    kvnDbPitchedRoof::RoofPitchEdge edge = m_hatZone->Edge(i);
    edge.gutterHeight = m_params.RoofHeight;
    edge.slope1 = m_params.RoofSlopes;
    edge.slope2 = m_params.RoofSlopes;
    m_hatZone->setEdge(i, edge, false);
  }
}

// Sets the height alone and keeps the slopes of each edge. The record is not touched, so the
// caller has to store the same height there, as the parameter page does.
void kvnDbBuilding::SetPitchedRoofGutterHeight(double height)
{
  assertWriteEnabled();
  if (m_hatZone.isNull())
    return;
  for (int i = 0; i < m_hatZone->numEdges(); ++i)
  {
    kvnDbPitchedRoof::RoofPitchEdge edge = m_hatZone->Edge(i);
    edge.gutterHeight = height;
    m_hatZone->setEdge(i, edge, false);
  }
}

OdDbEntity* kvnDbBuilding::getHatZone()
{
  assertWriteEnabled();
  return m_hatZone.get();
}

const OdDbEntity* kvnDbBuilding::getHatZone() const
{
  assertReadEnabled();
  return m_hatZone.get();
}

// An existing roof is kept, so repeated setParams calls do not lose its edges. The building may
// not be in a drawing yet, hence the test of database() before its defaults are applied.
void kvnDbBuilding::createPitchedRoof()
{
  if (!m_hatZone.isNull())
    return;
  m_hatZone = kvnDbPitchedRoof::createObject();
  if (database())
    m_hatZone->setDatabaseDefaults(database(), false);
  m_hatZone->resetUnits(database());
  m_hatZone->defaultSlope = m_params.RoofSlopes;
  m_hatZone->defaultGutterHeight = m_params.RoofHeight;
}

void kvnDbBuilding::deletePitchedRoof() { m_hatZone.release(); }

// ---- terrain edges

namespace {

// Measures from the start of the curve to parameter u. A geometry failure is turned into 0, so the
// exception does not reach the caller.
double lengthTo(const GeomAdaptor_Curve& curve, double u)
{
  try
  {
    return GCPnts_AbscissaPoint::Length(curve, curve.FirstParameter(), u);
  }
  catch (const Standard_Failure&)
  {
    return 0.0;
  }
}

} // namespace

// With convert, the values arrive as lengths along the outline and are stored as curve parameters;
// getEdge with convert goes the other way.
void kvnDbBuilding::setEdge(const OdArray<buildingEdge>& edges, bool convert, bool rebuild)
{
  if (!isWriteEnabled())
    upgradeOpen();
  m_edges = edges;
  if (convert)
  {
    const opencascade::handle<Geom_BSplineCurve> spline = kvnOCTools::ocConvertCurve(this, false);
    if (!spline.IsNull())
    {
      const GeomAdaptor_Curve curve(spline);
      const double u0 = curve.FirstParameter();
      for (buildingEdge& edge : m_edges)
        kvnForEdgeCurveValues(edge, [&](double& v, bool relative) {
          double u = 0.0;
          // A relative value is stored as the distance from the first parameter, an absolute one
          // as the parameter itself. With u0 = 2 and a solved u of 5, they become 3 and 5. getEdge
          // adds u0 to the relative one again before it measures.
          if (kvnParameterAtLength(curve, v, u))
            v = relative ? u - u0 : u;
        });
    }
  }
  if (rebuild)
    updateParams();
}

void kvnDbBuilding::getEdge(OdArray<buildingEdge>& edges, bool convert) const
{
  assertReadEnabled();
  edges = m_edges;
  if (!convert)
    return;
  const opencascade::handle<Geom_BSplineCurve> spline = kvnOCTools::ocConvertCurve(this, false);
  if (spline.IsNull())
    return;
  const GeomAdaptor_Curve curve(spline);
  const double u0 = curve.FirstParameter();
  // Only the caller's array is converted; m_edges keeps its curve parameters.
  for (buildingEdge& edge : edges)
    kvnForEdgeCurveValues(edge, [&](double& v, bool relative) { v = lengthTo(curve, relative ? u0 + v : v); });
}

// ---- the terrain decision

bool kvnDbBuilding::doesNeedRebuildHelper() const
{
  return m_prevSpline.differs(this);
}

void kvnDbBuilding::decideTerrainRebuild()
{
  // Tested before IsConstraint, because switching the constraint off also needs the terrain: the
  // building's shape has to be taken out of it.
  if (m_constraintChanged)
  {
    m_needsTerrainRebuild = true;
    m_constraintChanged = false;
  }
  else if (m_params.IsConstraint)
  {
    m_needsTerrainRebuild = m_horizontalOffsetChanged || doesNeedRebuildHelper();
    m_horizontalOffsetChanged = false;
  }
  else
    m_needsTerrainRebuild = false;
  // The sum is made in 64 bits so that it cannot overflow before the remainder is taken. A counter
  // at 4294967294 goes back to 0.
  if (m_needsTerrainRebuild)
    m_buildCounter = OdUInt32((OdUInt64(m_buildCounter) + 1) % 4294967295ull);
  // The state is remembered last, since doesNeedRebuildHelper compares with the old one; done
  // earlier, it would hide the change.
  refreshSplinePrevParams();
}

void kvnDbBuilding::invalidateBuilding(bool applyCuttingShapes, bool recalculatePlacedObjects)
{
  assertWriteEnabled();
  BuildBuilding(applyCuttingShapes, recalculatePlacedObjects);
}

void kvnDbBuilding::updateModifiedEntity()
{
  assertWriteEnabled();
  if (!m_initialised)
    return;
  m_meshManager.setOdCadProperty(this);
  // A close that left the outline as it was stops here, so a new colour or layer reaches the mesh
  // manager without a rebuild of the body.
  if (!m_prevSpline.differs(this))
    return;
  invalidateBuilding(true, true);
  // Patios are queued, not rebuilt on the spot. Erased ids can remain in the list and are passed
  // over.
  for (const OdDbObjectId& id : m_patioIds)
    if (!id.isErased())
      kvnQueueRebuildOf(id, database());
}

OdResult kvnDbBuilding::subClose()
{
  const OdResult res = kvnTerrainXSplineParent::subClose();
  if (ifcClosedUpdating())
    updateModifiedEntity();
  return res;
}

// ---- transform, drag, draw

OdResult kvnDbBuilding::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // A building outside a drawing has a null id. For it the meshes, patios and placed objects are
  // left out, and only the curve is transformed.
  const bool resident = !objectId().isNull();
  if (resident)
  {
    m_meshManager.subTransformBy(xform);
    refreshSplinePrevParams();
  }
  const OdResult res = kvnTerrainXSplineParent::subTransformBy(xform);
  if (res != eOk)
    return res;
  if (resident)
  {
    // The working selection of this building's own drawing: its members move with the same edit.
    OdDbSelectionSetPtr selection;
    if (IkvnConsole* console = getConsole())
      selection = console->workingSelectionSet(database());
    for (const OdDbObjectId& id : m_patioIds)
    {
      if (!id.isValid() || id.isErased())
        continue;
      // Moving a selected patio here as well would shift it twice: a move by 5 would end at 10.
      if (!selection.isNull() && selection->isMember(id))
        continue;
      kvnDbPatioPtr patio = kvnDbPatio::cast(id.openObject(OdDb::kForWrite));
      if (!patio.isNull())
        patio->transformBy(xform);
    }
    transformPlacedObjects(xform);
  }
  // The matrix acts on the curve, but the lengths in the record, the bill, the edges and the roof
  // are plain numbers, so each is converted separately when the unit changes. Slopes are angles
  // and stay as they are.
  if (m_unitTransform.ODAUnitChanged(database()))
  {
    m_bom.convertUnits(m_unitTransform);
    m_params.convertUnits(m_unitTransform);
    for (buildingEdge& edge : m_edges)
      edge.convertRunLengths(m_unitTransform);
    // The pitch records' heights too: the roof is solved again from them.
    if (!m_hatZone.isNull())
    {
      for (int i = 0; i < m_hatZone->numEdges(); ++i)
      {
        kvnDbPitchedRoof::RoofPitchEdge edge = m_hatZone->Edge(i);
        edge.gutterHeight = m_unitTransform.convertDistance(edge.gutterHeight);
        edge.slope2Height = m_unitTransform.convertDistance(edge.slope2Height);
        m_hatZone->setEdge(i, edge, false);
      }
      m_hatZone->defaultGutterHeight = m_unitTransform.convertDistance(m_hatZone->defaultGutterHeight);
      m_hatZone->resetUnits(database());
    }
  }
  // Done last, when both the curve and the converted lengths have their final values.
  buildCutShape();
  return res;
}

void kvnDbBuilding::subDragStatus(const OdDb::DragStat status)
{
  kvnTerrainXSplineParent::subDragStatus(status);
  m_dragPause.dragStatus(database(), status, OD_T("kvnDbBuilding::dragStatus"));
}

bool kvnDbBuilding::subWorldDraw(OdGiWorldDraw* draw) const
{
  // Without an id, as while the outline is being drawn, only the base curve is shown.
  if (!objectId().isNull())
    m_meshManager.subDraw(draw, false);
  return kvnTerrainXSplineParent::subWorldDraw(draw);
}

// ---- materials

std::shared_ptr<kvnOCMaterialManager> kvnDbBuilding::createMaterialManager(OdDbDatabase* pDb)
{
  // The size is fixed by kSlotCount, so a row missing here would compile and leave an empty slot
  // at the end. A change to the count and to the rows must go together.
  static const kvnSiteMaterialSlot kSlots[kSlotCount] = {
    {"WallTop", "Wall Top", "Wall", "Stucco3", "Building/Wall External/"},
    {"WallExternal", "Wall External", "Wall", "Bricks1", "Building/Wall External/"},
    {"WallInternal", "Wall Internal", "Wall", "Wallpaper1", "Building/Wall Internal/"},
    {"BorderWall", "Border Wall", "Wall", "Bricks2", "Building/Wall External/"},
    {"RoofPlane", "Roof plane", "Roof", "Rectangulartiles", "Building/Roof plane"},
    {"RoofPitches", "Roof pitches", "Roof", "Rooftiles1", "Building/Roof tiles"},
    {"RoofBottom", "Roof bottom", "Roof", "Wood Planks", "Building/Roof bottom"},
    {"RoofSide", "Roof side", "Roof", "Stucco1", "Building/Roof side"},
    {"FloorBottom", "Floor bottom", "Floor", "Stucco2", "Building/Roof bottom"},
    {"FloorTop", "Floor top", "Floor", "Floorboard1 Varnished", "Building/Floor top"},
    {"Pillar", "Pillar", "Wall", "Pine1", "Generic/Wood"},
  };
  return kvnSiteMaterialManager(pDb, getIniSectionName(), kSlots);
}

// ---- patios

void kvnDbBuilding::addPatio(const kvnDbPatioPtr& patio)
{
  assertWriteEnabled();
  // The list holds ids, so a patio must already have one. A patio that is listed already is
  // ignored, which keeps each id single.
  if (patio.isNull() || !patio->objectId().isValid() || m_patioIds.contains(patio->objectId()))
    return;
  m_patioIds.append(patio->objectId());
  patio->setEntityOwner(objectId());
}

void kvnDbBuilding::removePatio(const kvnDbPatioPtr& patio)
{
  assertWriteEnabled();
  if (patio.isNull() || !patio->objectId().isValid())
    return;
  unsigned index = 0;
  // A patio that is not in this list keeps its owner, because it may belong to another building.
  if (!m_patioIds.find(patio->objectId(), index))
    return;
  m_patioIds.removeAt(index);
  patio->resetEntityOwner();
}

bool kvnDbBuilding::doesHavePatioEntities() const
{
  assertReadEnabled();
  return !m_patioIds.isEmpty();
}

void kvnDbBuilding::clearPatioEntitiesList()
{
  assertWriteEnabled();
  m_patioIds.clear();
}

// ---- parameters dictionary

const QMap<QString, QVariant>& kvnDbBuilding::getParametersDictionary() const
{
  assertReadEnabled();
  // The map is a member that each call fills again, so the returned reference shows the latest
  // state. A caller that needs the old values must copy them.
  kvnFillDictionary(m_parametersCache, "Building", {{"RoofType", int(m_params.RoofType)}});
  kvnPutParameters(m_parametersCache, m_params, kvnBuildingParameters());
  return m_parametersCache;
}

void kvnDbBuilding::setParametersByDictionary(const QMap<QString, QVariant>& values)
{
  assertWriteEnabled();
  // A missing key leaves the type alone, and a number other than Plane's becomes Pitches.
  if (values.contains(QStringLiteral("RoofType")))
    m_params.RoofType = values.value(QStringLiteral("RoofType")).toInt() == Plane ? Plane : Pitches;
  kvnTakeParameters(values, m_params, kvnBuildingParameters());
  // The taken values are passed through setParams so that the roof object fits the type and the
  // outline takes the elevation. No build is started.
  const SBuildingParameters stored = m_params;
  setParams(stored, false);
}

bool kvnDbBuilding::copyParametersFrom(OdDbEntity* entity)
{
  assertWriteEnabled();
  // A null pointer or an entity of another class gives false and leaves the record untouched.
  const kvnDbBuilding* other = entity ? kvnDbBuilding::cast(entity) : nullptr;
  if (!other)
    return false;
  // Both unit transforms are passed along, because the two buildings may hold their lengths in
  // different units.
  m_params = kvnCopiedRecord(database(), other->m_params, other->m_unitTransform, m_unitTransform,
                             &SBuildingParameters::convertUnits);
  return true;
}

// ---- erase and clone

OdResult kvnDbBuilding::subErase(bool erasing)
{
  assertWriteEnabled();
  // The base erase decides; the placed objects follow it, with or without the BIM module.
  const OdResult res = kvnTerrainXSplineParent::subErase(erasing);
  // An unerase comes through here too, with erasing false, and then the placed objects are left
  // alone.
  if (res == eOk && erasing)
    erasePlacedObjects();
  return ifcAfterErase(res, erasing);
}

OdDbObjectPtr kvnDbBuilding::subDeepClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const
{
  // m_ifcData is a shared pointer, so a plain member copy would leave both buildings on one
  // record; the helper is therefore told which member it is.
  return kvnDeepCloneAsNewIfcObject(kvnTerrainXSplineParent::subDeepClone(idMap, owner, primary),
                                    &kvnDbBuilding::m_ifcData);
}

OdDbObjectPtr kvnDbBuilding::subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const
{
  OdDbObjectPtr copy;
  // The lambda adds what belongs to the copy beyond the entity itself: meshes, materials and
  // placed objects. When the helper returns false, OdDbEntity does the cloning directly, without
  // the parent class in between.
  if (!kvnCloneIntoOtherDrawing(this, idMap, owner, primary, copy, [&](kvnDbBuilding& c) {
        kvnCopyMeshesAndMaterials(c, idMap, primary);
        c.wblockClonePlacedObjects(idMap, primary);
        }))
    return OdDbEntity::subWblockClone(idMap, owner, primary);
  return copy;
}
