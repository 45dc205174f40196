#include "kvnDbXZone.h"
#include "kvnSiteConsolePost.h"
#include "kvnSpawnerLink.h"
#include "kvnOCMaterialManager.h"
#include "OdDbIdMapping.h"
#include "kvnTerrainParents.h"
#include "XZoneInternalGripAppData.h"
#include "kvnGripPointUtils.h"
#include "kvnZoneHeightGrip.h"
#include "kvnSiteScaffold.h"

#include "CObjectTerrainConstrain.h"
#include "TMeshBuilder.h"
#include "TMeshConversions.h"
#include "TPolyline.h"
#include "kvnDbVersion.h"
#include "kvnOCTools.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"
#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdError.h"
#include "OdGeKnotVector.h"
#include "OdGeMatrix3d.h"
#include "OdUnitsFormatter.h"
#include "OdGiWorldDraw.h"
#include "OdDbSubentPath.h"
#include "OdRxClass.h"

#include <Standard_Failure.hxx>

#include <QObject>

#include <algorithm>
#include <cmath>

ODRX_DEFINE_MEMBERS_EX(kvnDbXZone, kvnDbOffsetTerrainZone, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("kvnDbXZone"), OD_T("kvnDbXZone"))

struct kvnDbXZone::Record
{
  OdInt32 centralShape = 0;
  OdInt32 internalGrips = 0, internalSkip = 0, baseGrips = 0;
  bool hasUnits = false;
  kvnFieldEntityUnitTransform units;
  bool hasBom = false;
  CBillOfMaterials bom;
  bool hasSpawner = false;
  OdDbHandle spawner;  // versions 4 to 6
  bool spawnerAsId = false;  // version 7 on: a soft pointer
  OdDbObjectId spawnerId;
  bool hasConstraint = false;
  bool constraint = true;
  bool hasIfc = false;
  kvnDbXZoneIfcData ifc;
  kvnDbRadialTerrainZonePtr radial;
  kvnDbGridTerrainZonePtr grid;
};

void kvnDbXZone::createSpawner()
{
  assertWriteEnabled();
  if (getSpawnerPtr().isNull())
    m_spawnerId = kvnSpawnerLink::createFor(this);
}

void kvnDbXZone::deleteSpawner()
{
  assertWriteEnabled();
  kvnSpawnerLink::erase(m_spawnerId, objectId());
  m_spawnerId = OdDbObjectId();
}

kvnDbAssetsSpawnerPtr kvnDbXZone::getSpawnerPtr() const
{
  assertReadEnabled();
  return kvnSpawnerLink::openForWrite(m_spawnerId, objectId());
}

kvnDbXZone::kvnDbXZone() : m_xzoneIfcData(std::make_shared<kvnDbXZoneIfcData>())
{
  m_bom.setPrefix(OdString::fromQString(QObject::tr("XZone")));
  m_xzoneIfcData->description = OdString::fromQString(QObject::tr("N/A"));
  setAllowGripsMoveZ(false);
  setHideCloseFlag(true);
  setIsParentOfAnotherIfcElement(true);
}

QString kvnDbXZone::centralShapeName(int value)
{
  switch (value)
  {
  case kGrid:
    return QObject::tr("Grid");
  case kRadial:
    return QObject::tr("Radial");
  default:
    return QObject::tr("Plane");
  }
}

int kvnDbXZone::centralShapeFromName(const OdString& text)
{
  const QString t = text.toQString();
  for (int value : {kPlane, kGrid, kRadial})
    if (t == centralShapeName(value))
      return value;
  return kPlane;
}

void kvnDbXZone::setHatZoneType(kvnZoneEntityType type, bool rebuild)
{
  assertWriteEnabled();
  if (type == m_centralShape)
    return;
  m_centralShape = type;
  setCentreFill(type != kRadial && type != kGrid, false);
  if (rebuild)
    invalidateGrid(true);
}

void kvnDbXZone::setIsConstraint(bool value, bool rebuild)
{
  assertWriteEnabled();
  m_constraint = value;
  if (rebuild)
    invalidateGrid(false);
}

void kvnDbXZone::resetUnits(OdDbDatabase* pDb)
{
  kvnDbOffsetTerrainZone::resetUnits(pDb);
  m_xzoneUnits.Reset(pDb);
}

void kvnDbXZone::refreshInternalGrid()
{
  assertWriteEnabled();
  if (!isClosed() || isErased() || numControlPoints() <= 6 || !database())
    return;
  kvnDbOffsetTerrainZone::refreshInternalGrid();
  refreshInternalEntity();
  // The bill: the zone's area in plan, about its first point (the same
  // wherever the zone lies).
  double start = 0.0, end = 0.0;
  double area = 0.0;
  OdGePoint3d first;
  if (getStartParam(start) == eOk && getEndParam(end) == eOk && end > start && getPointAtParam(start, first) == eOk)
  {
    const int samples = 64 * std::max(1, numControlPoints());
    OdGeVector3d prev;
    for (int i = 1; i <= samples; ++i)
    {
      OdGePoint3d p;
      if (getPointAtParam(start + (end - start) * i / samples, p) != eOk)
        continue;
      const OdGeVector3d v = p - first;
      area += prev.x * v.y - v.x * prev.y;
      prev = v;
    }
  }
  area = std::fabs(area) / 2.0;
  m_bom.assignId(database());
  // The same outline moved keeps its row as filed, not one rounded afresh.
  if (m_bom.rowCount() == 1 && m_bom.rowAt(0)->kind == kBomArea &&
      std::fabs(m_bom.rowAt(0)->value - area) <= 1e-9 * area)
    return;
  m_bom.clearRows();
  m_bom.addRow(OdString::fromQString(QObject::tr("Area")), kBomArea, area);
}

void kvnDbXZone::refreshInternalEntity()
{
  const bool centred = m_centralShape == kRadial || m_centralShape == kGrid;
  if (m_centralShape != kRadial)
    m_radial = nullptr;
  if (m_centralShape != kGrid)
    m_grid = nullptr;
  // The rings fill the centre exactly when no entity does.
  if (getCentreFill() == centred)
  {
    setCentreFill(!centred, false);
    invalidateGrid(true);
    return;
  }
  if (!centred)
    return;
  // The innermost ring, or the outline itself without one.
  OdGeNurbCurve3d boundary;
  if (!ringCurves().isEmpty())
    boundary = ringCurves().last();
  else
  {
    OdGeCurve3d* own = nullptr;
    if (getOdGeCurve(own) == eOk && own)
    {
      boundary = OdGeNurbCurve3d(*static_cast<OdGeNurbCurve3d*>(own));
      delete own;
    }
  }
  kvnTerrainXSplineParent* centre = nullptr;
  bool made = false;
  if (m_centralShape == kRadial)
  {
    made = m_radial.isNull();
    if (made)
      m_radial = kvnDbRadialTerrainZone::createObject();
    centre = m_radial.get();
  }
  else
  {
    made = m_grid.isNull();
    if (made)
      m_grid = kvnDbGridTerrainZone::createObject();
    centre = m_grid.get();
  }
  if (made)
  {
    centre->setDatabaseDefaults(database());
    centre->setColor(color());
  }
  if (boundary.numControlPoints() >= 4)
    centre->setFromOdGeCurve(boundary);
  if (!m_radial.isNull())
  {
    if (materialManager())
      m_radial->assignMaterialManager(materialManager().get());
    m_radial->refreshInternalGridIn(database());
  }
  if (!m_grid.isNull())
  {
    m_grid->setHostDatabase(database());
    if (materialManager())
      m_grid->assignMaterialManager(materialManager().get());
    if (made)
      m_grid->resetGridElevations();
    m_grid->invalidateGrid(true, true, false);
  }
}

void kvnDbXZone::AddTriangles(TMeshBuilder* builder) const
{
  assertReadEnabled();
  if (!builder || (ringMesh().isNull() && m_radial.isNull() && m_grid.isNull()))
    return;
  TMeshBuilder local;
  addPolyMeshToBuilder(&local, ringMesh());
  if (!m_radial.isNull())
    m_radial->AddTriangles(&local);
  if (!m_grid.isNull())
    m_grid->AddTriangles(&local);
  kvnRefreshPaletteWhenSelected(this);
  builder->append(&local, true);
}

void kvnDbXZone::getTerrainProfiles(std::shared_ptr<CObjectTerrainConstrain>& constraint) const
{
  assertReadEnabled();
  try
  {
    const opencascade::handle<Geom_BSplineCurve> curve = kvnOCTools::ocConvertCurve(this, true);
    // The outline's polygon as fine in every unit: its deflection is in metres.
    auto made = std::make_shared<CObjectTerrainConstrain>(
      curve, 0.0, CObjectTerrainConstrain::deflectionIn(database()));
    // The boundary the ring mesh was built on, so no sliver opens between
    // the terrain's hole and the zone's triangles.
    const OdGePoint3dArray boundary = outlineBoundary();
    if (boundary.size() >= 3)
    {
      TPolyline outline;
      for (const OdGePoint3d& p : boundary)
        outline.appendPoint(p);
      outline.setClosed(true);
      made->setOutline(outline);
    }
    made->buildProfiles(true);
    constraint = made;
  }
  catch (const Standard_Failure&)
  {
    constraint.reset();
  }
}

void kvnDbXZone::updateAllPolyMesh(int slot)
{
  assertWriteEnabled();
  updatePolyMesh(slot);
  if (!m_grid.isNull())
  {
    if (materialManager())
      m_grid->assignMaterialManager(materialManager().get());
    m_grid->updatePolyMesh(slot);
  }
  if (!m_radial.isNull())
  {
    if (materialManager())
      m_radial->assignMaterialManager(materialManager().get());
    m_radial->updatePolyMesh(slot);
  }
}

OdResult kvnDbXZone::setMaterial(OdDbObjectId materialId, bool doSubents)
{
  OdResult res = kvnDbOffsetTerrainZone::setMaterial(materialId, doSubents);
  if (res != eOk)
    return res;
  // The centre takes the band's material, the grid first.
  if (!m_grid.isNull())
    res = m_grid->setMaterial(materialId, doSubents);
  if (!m_radial.isNull())
    res = m_radial->setMaterial(materialId, doSubents);
  return res;
}

// ---- filing

void kvnDbXZone::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  kvnDbOffsetTerrainZone::dwgOutFields(filer);
  filer->wrInt32(kRecordVersion);
  // Without an entity the shape is filed as the plane.
  const bool radial = m_centralShape == kRadial && !m_radial.isNull();
  const bool grid = m_centralShape == kGrid && !m_grid.isNull();
  filer->wrInt32(radial ? kRadial : grid ? kGrid : kPlane);
  if (radial)
    m_radial->dwgOutFields(filer);
  if (grid)
    m_grid->dwgOutFields(filer);
  for (OdInt32 count : m_filedGripCounts)
    filer->wrInt32(count);
  m_xzoneUnits.dwgOutFields(filer);
  m_bom.dwgOutFields(filer);
  // A file keeps the link only while it names the zone's spawner.
  filer->wrSoftPointerId(filer->filerType() == OdDb::kFileFiler ? kvnSpawnerLink::filedId(m_spawnerId, objectId())
                                                                : m_spawnerId);
  filer->wrBool(m_constraint);
  m_xzoneIfcData->dwgOutFields(filer);
}

OdResult kvnDbXZone::readOwnFields(OdDbDwgFiler* filer, OdInt32 version, bool legacy, Record& r) const
{
  r.centralShape = filer->rdInt32();
  if (r.centralShape == kGrid)
  {
    r.grid = kvnDbGridTerrainZone::createObject();
    const OdResult res = r.grid->dwgInFields(filer);
    if (res != eOk)
      return res;
  }
  if (r.centralShape == kRadial)
  {
    r.radial = kvnDbRadialTerrainZone::createObject();
    const OdResult res = r.radial->dwgInFields(filer);
    if (res != eOk)
      return res;
  }
  r.internalGrips = filer->rdInt32();
  r.internalSkip = filer->rdInt32();
  r.baseGrips = filer->rdInt32();
  if (version >= 2)
  {
    r.hasUnits = true;
    if (!r.units.dwgInFields(filer))
      return eInvalidInput;
  }
  if (version >= 3)
  {
    r.hasBom = true;
    if (r.bom.dwgInFields(filer) != eOk)
      return eInvalidInput;
  }
  if (version >= 7)
  {
    r.spawnerAsId = true;
    r.spawnerId = filer->rdSoftPointerId();
  }
  else if (version >= 4)
  {
    r.hasSpawner = true;
    r.spawner = filer->rdDbHandle();
  }
  if (!legacy && version >= 3)
  {
    r.hasConstraint = true;
    r.constraint = filer->rdBool();
  }
  if (!legacy && version >= 6)
  {
    r.hasIfc = true;
    r.ifc.dwgInFields(filer);
  }
  return eOk;
}

OdResult kvnDbXZone::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  const bool legacy = kvnUseFrozenReader(filer);
  OdInt32 version = 0;
  if (legacy)
  {
    version = filer->rdInt32();
    if (version < 1 || version > kRecordVersion)
      return eInvalidFileVersion;
  }
  // Both parts are read before either is taken, so a refused record leaves
  // the zone as it was.
  std::unique_ptr<kvnDbOffsetTerrainZone::Record> offsetPart;
  OdResult res = readOffsetPart(filer, offsetPart);
  if (res != eOk)
    return res;
  Record record;
  try
  {
    if (!legacy)
    {
      version = filer->rdInt32();
      if (version < 1 || version > kRecordVersion)
        return eInvalidFileVersion;
    }
    res = readOwnFields(filer, version, legacy, record);
  }
  catch (const OdError& e)
  {
    res = e.code() == eOk ? eInvalidInput : e.code();
  }
  if (res != eOk)
    return res;
  m_centralShape = kvnZoneEntityType(record.centralShape);
  m_internalGripCount = record.internalGrips;
  m_internalSkipCount = record.internalSkip;
  m_baseGripCount = record.baseGrips;
  m_filedGripCounts[0] = record.internalGrips;
  m_filedGripCounts[1] = record.internalSkip;
  m_filedGripCounts[2] = record.baseGrips;
  if (record.hasUnits)
    m_xzoneUnits = record.units;
  if (record.hasBom)
    m_bom = record.bom;
  if (record.spawnerAsId)
    m_spawnerId = record.spawnerId;
  else if (record.hasSpawner && filer->database())
    m_spawnerId = filer->database()->getOdDbObjectId(record.spawner, false);
  if (record.hasConstraint)
    m_constraint = record.constraint;
  if (record.hasIfc)
    *m_xzoneIfcData = record.ifc;
  // A shape of 0, 1 or another value reads no entity.
  m_radial = record.radial;
  m_grid = record.grid;
  if (!m_grid.isNull())
    m_grid->setHostDatabase(filer->database());
  takeRecord(*offsetPart);
  return eOk;
}

OdResult kvnDbXZone::dwgInFields_20211018_1111(OdDbDwgFiler* filer)
{
  return dwgInFields(filer);
}

// ---- entity

OdResult kvnDbXZone::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  if (!m_radial.isNull())
    m_radial->transformBy(xform);
  if (!m_grid.isNull())
    m_grid->transformBy(xform);
  if (m_xzoneUnits.ODAUnitChanged(database()))
    m_bom.convertUnits(m_xzoneUnits);
  // A scaled zone is rebuilt through the console once the transform is over.
  if (std::fabs(xform.scale() - 1.0) > 1e-10)
    kvnQueueRebuildOf(objectId(), database());
  return kvnDbOffsetTerrainZone::subTransformBy(xform);
}

OdResult kvnDbXZone::subClose()
{
  const OdResult res = kvnDbOffsetTerrainZone::subClose();
  if (isModified() && isWriteEnabled() && database() && !isUndoing() && !isOdDbObjectIdsInFlux())
    updateModifiedEntity();
  return res;
}

bool kvnDbXZone::subWorldDraw(OdGiWorldDraw* draw) const
{
  assertReadEnabled();
  if (!m_radial.isNull() && !draw->isDragging() && !m_radial->getComputedMesh().isNull())
    draw->geometry().draw(m_radial->getComputedMesh());
  if (!m_grid.isNull() && !draw->isDragging() && !m_grid->getSurfaceMesh().isNull())
    draw->geometry().draw(m_grid->getSurfaceMesh());
  return kvnDbOffsetTerrainZone::subWorldDraw(draw);
}

OdResult kvnDbXZone::subExplode(OdRxObjectPtrArray& entitySet) const
{
  kvnDbOffsetTerrainZone::subExplode(entitySet);
  if (!m_radial.isNull())
    m_radial->explode(entitySet);
  if (!m_grid.isNull())
    m_grid->explode(entitySet);
  return eOk;
}

// ---- Grips

OdDbEntity* kvnDbXZone::centralEntity() const
{
  if (m_centralShape == kGrid && !m_grid.isNull())
    return m_grid.get();
  if (m_centralShape == kRadial && !m_radial.isNull())
    return m_radial.get();
  return nullptr;
}

void kvnDbXZone::internalGrips(OdGePoint3dArray& points) const
{
  m_internalGripCount = 0;
  m_internalSkipCount = 0;
  const OdDbEntity* centre = centralEntity();
  if (!centre)
    return;
  // The centre's outline grips come first in its list; the innermost ring
  // decides that outline, so they are left out. Counted from the outline's
  // own grip list, which holds handle grips beside the points.
  m_internalSkipCount = OdInt32(kvnDbXSpline::editableControlPointIndices(centre).size());
  OdGePoint3dArray all;
  centre->getGripPoints(all);
  if (int(all.size()) > m_internalSkipCount)
    for (unsigned i = unsigned(m_internalSkipCount); i < all.size(); ++i)
      points.append(all[i]);
  m_internalGripCount = OdInt32(points.size());
}

OdResult kvnDbXZone::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  OdGePoint3dArray base;
  const OdResult res = kvnDbOffsetTerrainZone::subGetGripPoints(base);
  m_baseGripCount = OdInt32(base.size());
  gripPoints.append(base);
  OdGePoint3dArray inner;
  internalGrips(inner);
  gripPoints.append(inner);
  return res == eOk ? eOk : res;
}

OdResult kvnDbXZone::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  assertWriteEnabled();
  OdIntArray own, inner;
  for (int index : indices)
  {
    if (index >= 0 && index < m_baseGripCount)
      own.append(index);
    else if (index >= m_baseGripCount && index < m_baseGripCount + m_internalGripCount)
      inner.append(index + m_internalSkipCount - m_baseGripCount);
  }
  if (!own.isEmpty())
    kvnDbOffsetTerrainZone::subMoveGripPointsAt(own, offset);
  if (OdDbEntity* centre = centralEntity())
    if (!inner.isEmpty())
      centre->moveGripPointsAt(inner, offset);
  return eOk;
}

namespace {

XZoneInternalGripAppData* zoneGripData(const OdDbGripData* grip)
{
  if (!grip || !grip->appData() || grip->appDataOdRxClass() != XZoneInternalGripAppData::desc())
    return nullptr;
  return static_cast<XZoneInternalGripAppData*>(grip->appData());
}

void internalGripViewportDraw(OdDbGripData* grip, OdGiViewportDraw* draw, OdDbStub* entityId,
  OdDbGripOperations::DrawType type, OdGePoint3d* image, int gripSize)
{
  XZoneInternalGripAppData* data = zoneGripData(grip);
  if (!data)
    return;
  if (data->source)
  {
    if (data->source->viewportDraw())
      data->source->viewportDraw()(data->source.get(), draw, entityId, type, image, gripSize);
    return;
  }
  // The centre's point: a triangle up, a disc, a triangle down, with its height when hot or hovered.
  static const OdUInt16 colours[] = {3, 1, 6, 5};
  kvnDrawZoneHeightGrip(draw, entityId, type, image ? *image : grip->gripPoint(), gripSize, colours);
}

void internalGripOpStatus(OdDbGripData* grip, OdDbStub* entityId, OdDbGripOperations::GripStatus status)
{
  XZoneInternalGripAppData* data = zoneGripData(grip);
  if (!data)
    return;
  if (data->source && data->source->gripOpStatFunc())
    data->source->gripOpStatFunc()(data->source.get(), entityId, status);
  if (status == OdDbGripOperations::kGripEnd || status == OdDbGripOperations::kGripAbort)
  {
    grip->setAppData(nullptr);
    data->release();
  }
}

OdResult internalGripRtClk(OdDbGripDataArray& hotGrips, OdDbStubPtrArray& entities, OdString& menuName,
  ODHMENU& menu, ContextMenuItemIndexPtr& callback)
{
  for (OdDbGripData& grip : hotGrips)
  {
    XZoneInternalGripAppData* data = zoneGripData(&grip);
    if (data && data->source && data->source->rtClk())
    {
      OdDbGripDataArray one;
      one.append(*data->source);
      data->source->rtClk()(one, entities, menuName, menu, callback);
    }
  }
  return eOk;
}

OdDbGripDataPtr zoneGrip(const OdGePoint3d& point, OdInt32 index, const OdDbGripDataPtr& source)
{
  XZoneInternalGripAppDataPtr data = XZoneInternalGripAppData::createObject();
  data->index = index;
  data->source = source;
  OdDbGripDataPtr grip(new OdDbGripData());
  grip->setGripPoint(point);
  data->addRef();
  grip->setAppData(data.get());
  grip->setAppDataOdRxClass(XZoneInternalGripAppData::desc());
  grip->setViewportDraw(&internalGripViewportDraw);
  grip->setGripOpStatFunc(&internalGripOpStatus);
  if (source)
    grip->setRtClk(&internalGripRtClk);
  grip->setBitFlags(OdDbGripData::kSkipWhenShared | OdDbGripData::kDisableModeKeywords);
  return grip;
}

} // namespace

OdResult kvnDbXZone::subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
  const OdGeVector3d& curViewDir, const int bitFlags) const
{
  assertReadEnabled();
  OdDbGripDataPtrArray own;
  kvnDbOffsetTerrainZone::subGetGripPoints(own, curViewUnitSize, gripSize, curViewDir, bitFlags);
  m_baseGripCount = OdInt32(own.size());
  OdGePoint3dArray inner;
  internalGrips(inner);
  for (const OdDbGripDataPtr& source : own)
    grips.append(zoneGrip(source->gripPoint(), -1, source));
  for (unsigned i = 0; i < inner.size(); ++i)
    grips.append(zoneGrip(inner[i], m_internalSkipCount + OdInt32(i), OdDbGripDataPtr()));
  return eOk;
}

OdResult kvnDbXZone::subMoveGripPointsAt(const OdDbVoidPtrArray& gripAppData, const OdGeVector3d& offset, int flags)
{
  assertWriteEnabled();
  OdDbVoidPtrArray own;
  OdIntArray inner;
  for (void* p : gripAppData)
  {
    const XZoneInternalGripAppData* data = static_cast<const XZoneInternalGripAppData*>(p);
    if (!data)
      continue;
    if (data->source)
      own.append(data->source->appData());
    else
      inner.append(data->index);
  }
  if (!own.isEmpty())
    kvnDbOffsetTerrainZone::subMoveGripPointsAt(own, offset, flags);
  if (OdDbEntity* centre = centralEntity())
    if (!inner.isEmpty())
      centre->moveGripPointsAt(inner, offset);
  return eOk;
}

// ---- Sub-entities

namespace {

// The offset zone's answer when it succeeded, else the centre's (the grid's, then the radial's).
template <class Entity, class Ask>
OdResult orTheCentres(OdResult own, Entity* grid, Entity* radial, Ask ask)
{
  if (own == eOk)
    return own;
  for (Entity* centre : {grid, radial})
    if (centre)
      own = ask(centre);
  return own;
}

} // namespace

OdResult kvnDbXZone::subGetSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker gsMark,
  const OdGePoint3d& pickPoint, const OdGeMatrix3d& viewXform, OdDbFullSubentPathArray& subentPaths,
  const OdDbObjectIdArray* pEntAndInsertStack) const
{
  return orTheCentres(kvnDbOffsetTerrainZone::subGetSubentPathsAtGsMarker(type, gsMark, pickPoint, viewXform,
                        subentPaths, pEntAndInsertStack),
    static_cast<const OdDbEntity*>(m_grid.get()), static_cast<const OdDbEntity*>(m_radial.get()),
    [&](const OdDbEntity* c) {
      return c->getSubentPathsAtGsMarker(type, gsMark, pickPoint, viewXform, subentPaths, pEntAndInsertStack);
    });
}

OdResult kvnDbXZone::subGetGsMarkersAtSubentPath(const OdDbFullSubentPath& subPath, OdGsMarkerArray& gsMarkers) const
{
  return orTheCentres(kvnDbOffsetTerrainZone::subGetGsMarkersAtSubentPath(subPath, gsMarkers),
    static_cast<const OdDbEntity*>(m_grid.get()), static_cast<const OdDbEntity*>(m_radial.get()),
    [&](const OdDbEntity* c) { return c->getGsMarkersAtSubentPath(subPath, gsMarkers); });
}

OdDbEntityPtr kvnDbXZone::subSubentPtr(const OdDbFullSubentPath& path) const
{
  for (const OdDbEntity* centre : {static_cast<const OdDbEntity*>(m_grid.get()), static_cast<const OdDbEntity*>(m_radial.get())})
    if (centre)
    {
      OdDbEntityPtr found = centre->subentPtr(path);
      if (!found.isNull())
        return found;
    }
  return kvnDbOffsetTerrainZone::subSubentPtr(path);
}

OdResult kvnDbXZone::subTransformSubentPathsBy(const OdDbFullSubentPathArray& paths, const OdGeMatrix3d& xform)
{
  return orTheCentres(kvnDbOffsetTerrainZone::subTransformSubentPathsBy(paths, xform),
    static_cast<OdDbEntity*>(m_grid.get()), static_cast<OdDbEntity*>(m_radial.get()),
    [&](OdDbEntity* c) { return c->transformSubentPathsBy(paths, xform); });
}

OdResult kvnDbXZone::subGetSubentClassId(const OdDbFullSubentPath& path, void* clsId) const
{
  return orTheCentres(kvnDbOffsetTerrainZone::subGetSubentClassId(path, clsId),
    static_cast<const OdDbEntity*>(m_grid.get()), static_cast<const OdDbEntity*>(m_radial.get()),
    [&](const OdDbEntity* c) { return c->getSubentClassId(path, clsId); });
}

OdResult kvnDbXZone::subGetSubentPathGeomExtents(const OdDbFullSubentPath& path, OdGeExtents3d& extents) const
{
  return orTheCentres(kvnDbOffsetTerrainZone::subGetSubentPathGeomExtents(path, extents),
    static_cast<const OdDbEntity*>(m_grid.get()), static_cast<const OdDbEntity*>(m_radial.get()),
    [&](const OdDbEntity* c) { return c->getSubentPathGeomExtents(path, extents); });
}

// ---- Copies

void kvnDbXZone::renewIfcIdentity()
{
  kvnDbOffsetTerrainZone::renewIfcIdentity();
  m_xzoneIfcData->guid = kvnDbXZoneIfcData().guid;
}

void kvnDbXZone::remapCopiedMaterials(OdDbIdMapping& idMap, bool primary)
{
  kvnDbOffsetTerrainZone::remapCopiedMaterials(idMap, primary);
  if (!m_grid.isNull())
  {
    m_grid->setHostDatabase(idMap.destDb());
    if (m_grid->materialManager())
      m_grid->materialManager()->remapMaterialIds(idMap, primary);
  }
  if (!m_radial.isNull() && m_radial->materialManager())
    m_radial->materialManager()->remapMaterialIds(idMap, primary);
}
