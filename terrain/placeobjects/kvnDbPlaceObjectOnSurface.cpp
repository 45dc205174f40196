#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnSiteDictionary.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnPicking.h"
#include "IkvnConsole.h"
#include "IkvnTerrainModellerModule.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdRxClass.h"
#include "kvnDbBorder.h"
#include "kvnDbVersion.h"
#include "kvnDbXBlock.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnPlacedBlockWalk.h"
#include "IkvnViewSystem.h"
#include "OdGePlane.h"
#include "PickHelper.h"
#include "kvnDynamicSelectionFilter.h"
#include "kvnTerrainParents.h"
#include "OdDbIdMapping.h"
#include "OdDbTaggedFiler.h"
#include "kvnContentLibraryPath.h"
#include "kvnObjectsLegend.h"
#include "CObjectsLegendManager.h"
#include "kvnSourceObjectPath.h"

#include <QFileInfo>

#include <QString>

#include <cmath>

Q_LOGGING_CATEGORY(lcPlaceObjects, "kvn.terrain.placeobjects", QtWarningMsg)

ODRX_DEFINE_MEMBERS_EX(kvnDbPlaceObjectOnSurface, OdDbBlockReference, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("OdDbEntity"), OD_T("OdDbEntity"))

namespace {

std::shared_ptr<kvnSiteEntityIfcData> newIfcData()
{
  return std::make_shared<kvnSiteEntityIfcData>(OD_T("PlaceObjectOnSurface"), OD_T("CustomPlaceObjectOnSurface"),
                                                OD_T("KVNCUSTOMPLACEOBJECTONSURFACE"));
}

constexpr double kAngleEpsilon = 1e-10;

bool hasExtraAngles(const double angles[3])
{
  return std::fabs(angles[0]) > kAngleEpsilon || std::fabs(angles[1]) > kAngleEpsilon ||
         std::fabs(angles[2]) > kAngleEpsilon;
}

OdGeVector3d normalisedOr(const OdGeVector3d& v, const OdGeVector3d& fallback)
{
  const double length = v.length();
  return length > OdGeContext::gTol.equalPoint() ? v / length : fallback;
}

// Rotations by the angles about the frame's X, then the turned Y, then the turned Z axis through o.
OdGeMatrix3d extraRotation(const OdGePoint3d& o, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis,
                           const OdGeVector3d& zAxis, const double angles[3])
{
  OdGeMatrix3d r;
  r.setToRotation(angles[0], normalisedOr(xAxis, OdGeVector3d::kXAxis), o);
  OdGeMatrix3d ry;
  ry.setToRotation(angles[1], normalisedOr(r * yAxis, OdGeVector3d::kYAxis), o);
  r = r * ry;
  OdGeMatrix3d rz;
  rz.setToRotation(angles[2], normalisedOr(r * zAxis, OdGeVector3d::kZAxis), o);
  return r * rz;
}

}

kvnDbPlaceObjectOnSurface::kvnDbPlaceObjectOnSurface() : m_ifc(newIfcData()) {}

kvnDbPlaceObjectOnSurface::~kvnDbPlaceObjectOnSurface() = default;

// ---- parameters

void kvnDbPlaceObjectOnSurface::getParams(OdGeScale3d& scale, OdString& blockName, bool& oriented, bool& linked,
                                          bool& constrained, double& extraAngX, double& extraAngY,
                                          double& extraAngZ) const
{
  assertReadEnabled();
  scale = m_filed.scale;
  blockName = m_filed.blockName;
  oriented = m_filed.oriented;
  linked = m_filed.linked;
  constrained = m_filed.constrained;
  extraAngX = m_filed.extraAngle[0];
  extraAngY = m_filed.extraAngle[1];
  extraAngZ = m_filed.extraAngle[2];
}

void kvnDbPlaceObjectOnSurface::setParams(const OdGeScale3d& scale, const OdString& blockName, const bool& oriented,
                                          const bool& linked, const bool& constrained, const double& extraAngX,
                                          const double& extraAngY, const double& extraAngZ, bool rebuild)
{
  assertWriteEnabled();
  const bool nameChanged = m_filed.blockName.iCompare(blockName) != 0;
  m_filed.scale = scale;
  m_filed.blockName = blockName;
  m_filed.oriented = oriented;
  m_filed.linked = linked;
  m_filed.constrained = constrained;
  m_filed.extraAngle[0] = extraAngX;
  m_filed.extraAngle[1] = extraAngY;
  m_filed.extraAngle[2] = extraAngZ;
  if (rebuild)
    CreateXBlock(nameChanged);
  if (nameChanged && !haveOwner())
    kvnObjectsLegend::updateMainLegendId(database());
  updateOwner();
}

void kvnDbPlaceObjectOnSurface::getElevation(double& elevation, double& deepness) const
{
  assertReadEnabled();
  elevation = m_filed.elevation;
  deepness = m_filed.deepness;
  // The owner is asked for read only: it may be open for read by the caller.
  OdDbObjectPtr holder;
  if (kvnPlaceObjectManager* owner = openOwner(OdDb::kForRead, holder))
    owner->pom_GetElevationFromParent(this, elevation);
}

void kvnDbPlaceObjectOnSurface::setElevation(double elevation, double deepness, bool rebuild)
{
  assertWriteEnabled();
  {
    OdDbObjectPtr holder;
    if (kvnPlaceObjectManager* owner = openOwner(OdDb::kForWrite, holder))
      owner->pom_SetElevationFromParent(this, elevation);
  }
  m_filed.elevation = elevation;
  m_filed.deepness = deepness;
  if (rebuild)
  {
    CreateXBlock(false);
    updateOwner();
  }
}

double kvnDbPlaceObjectOnSurface::getTotalDeepness() const
{
  assertReadEnabled();
  return m_filed.deepness + m_filed.extraDeepness;
}

void kvnDbPlaceObjectOnSurface::setExtraDeepness(double value, bool force)
{
  assertWriteEnabled();
  const bool changed = std::fabs(value - m_filed.extraDeepness) > 1e-10;
  m_filed.extraDeepness = value;
  if (force || changed)
    CreateXBlock(false);
}

void kvnDbPlaceObjectOnSurface::getExtraDeepness(double& value) const
{
  assertReadEnabled();
  value = m_filed.extraDeepness;
}

void kvnDbPlaceObjectOnSurface::getInsertPoint(tagT_POINT3D& point, OdGeVector3d& normal) const
{
  assertReadEnabled();
  point = m_filed.insertPoint;
  normal = m_filed.normal;
}

void kvnDbPlaceObjectOnSurface::getInsertPoint(tagT_POINT3D& point, OdGeVector3d& normal, OdInt64& gsMarker) const
{
  getInsertPoint(point, normal);
  gsMarker = m_filed.ownerGsMarker;
}

void kvnDbPlaceObjectOnSurface::setInsertPoint(const tagT_POINT3D& point, const OdGeVector3d& normal,
                                               const OdInt64& gsMarker, bool rebuild)
{
  assertWriteEnabled();
  m_filed.insertPoint = point;
  m_filed.normal = normal;
  m_filed.ownerGsMarker = gsMarker;
  if (objectId().isValid() && haveOwner() && !m_dragging)
  {
    OdDbObjectPtr holder;
    if (kvnPlaceObjectManager* owner = openOwner(OdDb::kForWrite, holder))
    {
      // The listed entry follows the object (so a rebuild does not put it back at the old place).
      owner->pom_EventAddObject(this);
      owner->refreshPlacedObjectEntry(objectId());
    }
  }
  if (rebuild)
    CreateXBlock(false);
}

void kvnDbPlaceObjectOnSurface::setInsertPoint(const tagT_POINT3D& point, const OdGeVector3d& normal, bool rebuild)
{
  setInsertPoint(point, normal, m_filed.ownerGsMarker, rebuild);
}

void kvnDbPlaceObjectOnSurface::setInsertPoint(const OdGePoint3d& point, const OdGeVector3d& normal, bool rebuild)
{
  setInsertPoint(toTPoint(point), normal, m_filed.ownerGsMarker, rebuild);
}

void kvnDbPlaceObjectOnSurface::GetGsMarker(OdInt64& gsMarker) const
{
  assertReadEnabled();
  gsMarker = m_filed.ownerGsMarker;
}

bool kvnDbPlaceObjectOnSurface::IsLinked() const { return m_filed.linked && !blockHasSubBorders(); }
bool kvnDbPlaceObjectOnSurface::IsConstrained() const { return m_filed.constrained && !blockHasSubBorders(); }
bool kvnDbPlaceObjectOnSurface::IsOriented() const { return m_filed.oriented && !blockHasSubBorders(); }

OdInt32 kvnDbPlaceObjectOnSurface::userInt(int n) const
{
  assertReadEnabled();
  return n >= 1 && n <= 3 ? m_filed.userInt[n - 1] : 0;
}

void kvnDbPlaceObjectOnSurface::setUserInt(int n, OdInt32 value)
{
  assertWriteEnabled();
  if (n >= 1 && n <= 3)
    m_filed.userInt[n - 1] = value;
}

double kvnDbPlaceObjectOnSurface::userDouble(int n) const
{
  assertReadEnabled();
  return n >= 1 && n <= 3 ? m_filed.userDouble[n - 1] : 0.0;
}

void kvnDbPlaceObjectOnSurface::setUserDouble(int n, double value)
{
  assertWriteEnabled();
  if (n >= 1 && n <= 3)
    m_filed.userDouble[n - 1] = value;
}

// ---- owner link

void kvnDbPlaceObjectOnSurface::SetEntityOwner(const OdDbObjectId& ownerId)
{
  assertWriteEnabled();
  m_filed.ownerId = ownerId;
  qCDebug(lcPlaceObjects) << "kvnDbPlaceObjectOnSurface SetEntityOwner called" << quint64(ownerId.getHandle());
}

void kvnDbPlaceObjectOnSurface::ResetEntityOwner()
{
  m_filed.ownerId = OdDbObjectId();
}

void kvnDbPlaceObjectOnSurface::GetEntityOwner(OdDbObjectId& ownerId) const
{
  ownerId = m_filed.ownerId;
}

bool kvnDbPlaceObjectOnSurface::haveOwner() const
{
  return m_filed.ownerId.isValid();
}

void kvnDbPlaceObjectOnSurface::StartOwnerTransformBy()
{
  assertWriteEnabled();
  m_ownerTransform = true;
}

void kvnDbPlaceObjectOnSurface::EndOwnerTransformBy()
{
  assertWriteEnabled();
  m_ownerTransform = false;
}

void kvnDbPlaceObjectOnSurface::placedInsertPoint(OdGePoint3d& point, OdGeVector3d& normal) const
{
  tagT_POINT3D p;
  getInsertPoint(p, normal);
  point = toGePoint(p);
}

void kvnDbPlaceObjectOnSurface::moveWithOwner(const OdGeMatrix3d& transform)
{
  StartOwnerTransformBy();
  struct EndOwnerTransform
  {
    kvnDbPlaceObjectOnSurface* object;
    ~EndOwnerTransform() { object->EndOwnerTransformBy(); }
  } end{this};
  transformAsOwnerMoves(transform);
}

void kvnDbPlaceObjectOnSurface::updateOwner()
{
  if (!m_filed.ownerId.isValid() || m_filed.ownerId.isErased())
    return;
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  IkvnConsole* console = getConsole();
  if (!app || !console)
    return;
  console->runCommandNow(QStringLiteral("InvalidateEntity ") + app->objectReference(m_filed.ownerId), false, database());
}

kvnPlaceObjectManager* kvnDbPlaceObjectOnSurface::openOwner(OdDb::OpenMode mode, OdDbObjectPtr& holder) const
{
  if (!m_filed.ownerId.isValid() || m_filed.ownerId.isErased())
    return nullptr;
  try
  {
    holder = m_filed.ownerId.openObject(mode);
  }
  catch (const OdError&)
  {
    return nullptr;
  }
  OdDbEntity* entity = OdDbEntity::cast(holder.get()).get();
  if (!isPlacedObjectOwner(entity))
    return nullptr;
  return placeObjectManagerOf(holder.get());
}

void kvnDbPlaceObjectOnSurface::tellOwnerOfPosition(bool addWhenMissing)
{
  if (!haveOwner() || !objectId().isValid() || m_dragging)
    return;
  OdDbObjectPtr holder;
  kvnPlaceObjectManager* owner = nullptr;
  try
  {
    holder = m_filed.ownerId.openObject(OdDb::kForWrite);
    owner = placeObjectManagerOf(holder.get());
  }
  catch (const OdError&)
  {
    return;
  }
  if (!owner)
    return;
  if (!owner->containsPlacedObject(objectId()))
  {
    if (addWhenMissing)
      owner->addPlacedObject(objectId());
  }
  else if (IsConstrained())
  {
    owner->pom_EventAddObject(this);
    owner->refreshPlacedObjectEntry(objectId());
  }
}

// ---- referenced block

void kvnDbPlaceObjectOnSurface::setBlockTableRecord(OdDbObjectId blockTableRecord)
{
  assertWriteEnabled();
  if (blockTableRecord == m_filed.blockRecordId)
    return;
  kvnDbXBlockPtr xBlock = kvnOdDbXBlocksManager::getxBlockFromTableRecord(blockTableRecord);
  if (xBlock.isNull())
    throw OdError(eInvalidInput, OD_T("Invalid Block. Block entity is not an kvnDbXBlock."));
  // Kept as given: an object not yet in a drawing cannot look its block up by name.
  m_filed.blockRecordId = blockTableRecord;
  m_subBorderCount = -1;
  setParams(m_filed.scale, xBlock->getName(), m_filed.oriented, m_filed.linked, m_filed.constrained,
            m_filed.extraAngle[0], m_filed.extraAngle[1], m_filed.extraAngle[2], true);
}

void kvnDbPlaceObjectOnSurface::reloadXBlock()
{
  OdDbDatabase* db = database();
  if (!db)
    return;
  const QMap<QString, OdDbObjectId> blocks = kvnOdDbXBlocksManager::getXBlocksInDb(db, ' ');
  const auto it = blocks.constFind(m_filed.blockName.toQString());
  if (it == blocks.constEnd())
    return;
  m_filed.blockRecordId = it.value();
  m_subBorderCount = -1;
}

bool kvnDbPlaceObjectOnSurface::GetThumbnail(OdString& path) const
{
  path.empty();
  if (!m_filed.blockRecordId.isValid() || m_filed.blockRecordId.isErased())
    return false;
  kvnDbXBlockPtr xBlock = kvnOdDbXBlocksManager::getxBlockFromTableRecord(m_filed.blockRecordId);
  if (xBlock.isNull())
    return false;
  path = xBlock->localArchivePath() + OD_T("/thumbnail.jpg");
  return true;
}

// ---- placement

OdGeMatrix3d kvnDbPlaceObjectOnSurface::computePlacedObjectMatrix(const OdGePoint3d& point, const OdGeVector3d& normal,
                                                                  const OdGeScale3d& scale, bool /*constrained*/)
{
  OdGeVector3d x = OdGeVector3d::kXAxis, y = OdGeVector3d::kYAxis, z = OdGeVector3d::kZAxis;
  const double length = normal.length();
  if (length >= OdGeContext::gTol.equalPoint())
  {
    const OdGeVector3d n = normal / length;
    if (n.isParallelTo(OdGeVector3d::kZAxis))
    {
      if (!n.isCodirectionalTo(OdGeVector3d::kZAxis))
      {
        y = -OdGeVector3d::kYAxis;
        z = -OdGeVector3d::kZAxis;
      }
    }
    else
    {
      x = OdGeVector3d::kZAxis.crossProduct(n).normal();
      y = n.crossProduct(x).normal();
      z = n;
    }
  }
  OdGeMatrix3d frame;
  frame.setCoordSystem(point, x * scale.sx, y * scale.sy, z * scale.sz);
  return frame;
}

void kvnDbPlaceObjectOnSurface::matrixToEulerAngles(const OdGeMatrix3d& m, double& angleX, double& angleY,
                                                    double& angleZ)
{
  const float s = float(std::sqrt(m(0, 0) * m(0, 0) + m(1, 0) * m(1, 0)));
  if (s < 1e-6f)
  {
    angleX = std::atan2(-m(1, 2), m(1, 1));
    angleY = std::atan2(-m(2, 0), double(s));
    angleZ = 0.0;
  }
  else
  {
    angleX = std::atan2(m(2, 1), m(2, 2));
    angleY = std::atan2(-m(2, 0), double(s));
    angleZ = std::atan2(m(1, 0), m(0, 0));
  }
}

OdGeVector3d kvnDbPlaceObjectOnSurface::placementAxis() const
{
  return IsOriented() ? normalisedOr(m_filed.normal, OdGeVector3d::kZAxis) : OdGeVector3d::kZAxis;
}

void kvnDbPlaceObjectOnSurface::CreateXBlock(bool reload)
{
  assertWriteEnabled();
  if (reload)
    reloadXBlock();
  if (blockTableRecord() != m_filed.blockRecordId)
    OdDbBlockReference::setBlockTableRecord(m_filed.blockRecordId);
  const bool subBorders = blockHasSubBorders();
  OdGePoint3d p = toGePoint(m_filed.insertPoint);
  if (subBorders)
    p.z = m_filed.elevation;
  else if (!haveOwner())
    p.z += m_filed.elevation;
  const OdGeVector3d n = placementAxis();
  const OdGeMatrix3d f = computePlacedObjectMatrix(p, n, m_filed.scale, IsConstrained());
  OdGeMatrix3d r;
  if (hasExtraAngles(m_filed.extraAngle))
  {
    OdGePoint3d o;
    OdGeVector3d fx, fy, fz;
    f.getCoordSystem(o, fx, fy, fz);
    r = extraRotation(o, fx, fy, fz, m_filed.extraAngle);
  }
  const OdGeMatrix3d t = OdGeMatrix3d::translation(n * getTotalDeepness());
  m_placementMatrix = t * r * f;
  if (blockTransform().isEqualTo(m_placementMatrix, OdGeContext::gTol))
    return;
  qCDebug(lcPlaceObjects) << "Received CreateXBlock:"
                          << "InsertPoint:" << m_filed.insertPoint.x << m_filed.insertPoint.y << m_filed.insertPoint.z
                          << "ExtraAng:" << m_filed.extraAngle[0] << m_filed.extraAngle[1] << m_filed.extraAngle[2]
                          << "Scale:" << m_filed.scale.sx << m_filed.scale.sy << m_filed.scale.sz
                          << "ObjectNormal:" << n.x << n.y << n.z
                          << "Elevation:" << (haveOwner() ? 0.0 : m_filed.elevation)
                          << "Deepness:" << getTotalDeepness();
  OdDbBlockReference::setBlockTransform(m_placementMatrix);
  if (objectId().isValid() && !m_dragging && subBorders)
    kvnDbBorder::requestTerrainBuild(database());
}

void kvnDbPlaceObjectOnSurface::updateParamsFromTransform(const OdGeMatrix3d& transform, bool /*flag*/)
{
  const OdGeVector3d n = placementAxis();
  OdGeMatrix3d m = OdGeMatrix3d::translation(-(n * getTotalDeepness())) * transform;
  OdGePoint3d p;
  OdGeVector3d ax, ay, az;
  m.getCoordSystem(p, ax, ay, az);
  m_filed.scale = OdGeScale3d(ax.length(), ay.length(), az.length());
  if (blockHasSubBorders())
    p.z = m_filed.elevation;
  else if (!haveOwner())
    p.z -= m_filed.elevation;
  if (IsOriented() && m_filed.normal.isZeroLength())
  {
    OdGeMatrix3d r;
    r.setToRotation(-m_filed.extraAngle[2], normalisedOr(az, OdGeVector3d::kZAxis), OdGePoint3d::kOrigin);
    OdGeMatrix3d ry;
    ry.setToRotation(-m_filed.extraAngle[1], normalisedOr(r * ay, OdGeVector3d::kYAxis), OdGePoint3d::kOrigin);
    r = r * ry;
    OdGeMatrix3d rx;
    rx.setToRotation(-m_filed.extraAngle[0], normalisedOr(r * ax, OdGeVector3d::kXAxis), OdGePoint3d::kOrigin);
    r = r * rx;
    OdGePoint3d o;
    OdGeVector3d rxAxis, ryAxis, rzAxis;
    (r * m).getCoordSystem(o, rxAxis, ryAxis, rzAxis);
    m_filed.normal = normalisedOr(rzAxis, OdGeVector3d::kZAxis);
    qCDebug(lcPlaceObjects) << "XBlock normal calculated from transform" << m_filed.normal.x << m_filed.normal.y
                            << m_filed.normal.z;
  }
  m_filed.insertPoint = toTPoint(p);
  qCDebug(lcPlaceObjects) << "Updated Params from Transform:"
                          << "InsertPoint:" << p.x << p.y << p.z << "Scale:" << m_filed.scale.sx << m_filed.scale.sy
                          << m_filed.scale.sz;
}

bool kvnDbPlaceObjectOnSurface::blockHasSubBorders() const
{
  if (m_subBorderCount < 0)
  {
    // Counted once the drawing has a terrain: until then asked again.
    OdDbDatabase* db = database();
    if (!db || !m_filed.blockRecordId.isValid() || kvnDbBorder::getMainBorderId(db).isNull())
      return false;
    m_subBorderCount = kvnCountBlockEntities(m_filed.blockRecordId, kvnDbBorder::desc());
  }
  return m_subBorderCount > 0;
}

int kvnDbPlaceObjectOnSurface::GetCutFillSplineArray(OdArray<OdDbObjectId>* ids, OdArray<OdGeMatrix3d>& matrices) const
{
  assertReadEnabled();
  if (!ids)
    return 0;
  return kvnCollectCuttingShapes(blockTableRecord(), m_placementMatrix, *ids, matrices);
}

void kvnDbPlaceObjectOnSurface::ElevationChanged()
{
  assertWriteEnabled();
  OdDbDatabase* db = database();
  if (!db)
    return;
  const OdDbObjectId borderId = kvnDbBorder::getMainBorderId(db);
  if (borderId.isNull())
    return;
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.openObject(OdDb::kForRead).get());
  double z = 0.0;
  if (border.isNull() || !border->getElevation(m_filed.insertPoint.x, m_filed.insertPoint.y, z, false))
    return;
  m_filed.insertPoint.z = z;
  CreateXBlock(true);
}

bool kvnDbPlaceObjectOnSurface::pick(OdDbDatabasePtr db, const OdGePoint3d& point, OdGsView* view,
                                     OdGePoint3d& pointOnEntity, OdDbEntityPtr& entity, OdGeVector3d& normal,
                                     OdInt64& gsMarker)
{
  IkvnPicking* app = kvnFindService<IkvnPicking>();
  kvnDynamicSelectionFilter* filter =
      app ? dynamic_cast<kvnDynamicSelectionFilter*>(app->selectionFilter(0)) : nullptr;
  const bool withBlock = m_filed.blockRecordId.isValid() && !m_filed.blockRecordId.isErased();
  if (filter)
  {
    filter->excludedIds().push_back(objectId());
    if (withBlock)
      filter->excludedIds().push_back(m_filed.blockRecordId);
  }
  // The filter is restored on every path out.
  struct Restore
  {
    kvnDynamicSelectionFilter* filter;
    OdDbObjectId self, block;
    bool withBlock;
    static void dropFirst(OdDbObjectIdArray& ids, const OdDbObjectId& id)
    {
      for (unsigned i = 0; i < ids.size(); ++i)
        if (ids[i] == id)
        {
          ids.removeAt(i);
          return;
        }
    }
    ~Restore()
    {
      if (!filter)
        return;
      dropFirst(filter->excludedIds(), self);
      if (withBlock)
        dropFirst(filter->excludedIds(), block);
    }
  } restore{filter, objectId(), m_filed.blockRecordId, withBlock};
  OdGsMarker marker = 0;
  OdDbObjectId materialOwner;
  const bool hit = PickHelper::getPointOnEntity(db, point, view, pointOnEntity, entity, normal, marker, materialOwner,
                                                5000);
  gsMarker = OdInt64(marker);
  return hit;
}

namespace {
IkvnView* documentViewOf(OdDbDatabase* db)
{
  IkvnViewSystem* views = getViewSystem();
  return views && db ? views->viewOfDatabase(db) : nullptr;
}
}

void kvnDbPlaceObjectOnSurface::PointOnEntity(OdGePoint3d point, double* /*elevation*/, bool dragging)
{
  assertWriteEnabled();
  OdDbDatabase* db = database();
  IkvnView* docView = documentViewOf(db);
  OdGsView* view = docView ? docView->graphicsView() : nullptr;
  OdGePoint3d finalPoint = point;
  OdGeVector3d n = OdGeVector3d::kZAxis;
  OdInt64 g = 0;
  bool ok = false;
  bool invalidated = false;
  OdDbEntityPtr entity;
  if (!view)
    qCDebug(lcPlaceObjects) << "Pick not acquired, Invalid GsView";
  else
  {
    OdGePoint3d picked = point;
    ok = pick(OdDbDatabasePtr(db), point, view, picked, entity, n, g);
    if (!ok)
    {
      OdGeExtents3d extents;
      OdGePoint3d from = position();
      if (getGeomExtents(extents) == eOk)
        from.z = extents.center().z;
      picked = from;
      ok = pick(OdDbDatabasePtr(db), from, view, picked, entity, n, g);
    }
    // Picking never hands the object to a new owner here.
    if (ok && isPlacedObjectOwner(entity))
      ok = false;
    if (ok)
      finalPoint = picked;
  }
  if (!ok && haveOwner() && m_filed.blockRecordId.isValid() && !m_filed.normal.isZeroLength())
  {
    qCDebug(lcPlaceObjects) << "Pick not acquired, the current owner will not change if already set";
    n = m_filed.normal;
    g = m_filed.ownerGsMarker;
  }
  if (m_filed.normal.isZeroLength())
    m_filed.normal = OdGeVector3d::kZAxis;
  if (ok)
  {
    if (entity.isNull())
      qCDebug(lcPlaceObjects) << "Pick not acquired, Clicked entity is null";
    else if (haveOwner() && entity->objectId().isValid() && entity->objectId() != m_filed.ownerId && !dragging)
    {
      OdDbObjectPtr holder;
      if (kvnPlaceObjectManager* owner = openOwner(OdDb::kForWrite, holder))
      {
        owner->removePlacedObject(objectId());
        qCDebug(lcPlaceObjects) << "Removing Object From Parent.";
      }
      m_filed.ownerId = OdDbObjectId();
    }
  }
  else
    qCDebug(lcPlaceObjects) << "Pick not acquired, No Valid Entities found";
  if (!dragging)
    setInsertPoint(toTPoint(finalPoint), ok ? n : m_filed.normal, g, true);
  else
  {
    m_filed.insertPoint = toTPoint(finalPoint);
    m_filed.normal = n;
    m_filed.ownerGsMarker = g;
    CreateXBlock(false);
  }
  if (!m_dragging && objectId().isValid() && !isErased() && haveOwner())
  {
    OdArray<OdDbObjectId> ids;
    OdArray<OdGeMatrix3d> matrices;
    if (GetCutFillSplineArray(&ids, matrices) > 0)
    {
      updateOwner();
      invalidated = true;
    }
  }
  qCDebug(lcPlaceObjects) << "PointOnEntity:" << "DoInsertObject:" << !dragging << "InsertPoint:" << finalPoint.x
                          << finalPoint.y << finalPoint.z << "IsDragging:" << m_dragging
                          << "OwnerSet:" << haveOwner() << "InvalidateCalled:" << invalidated;
}

void kvnDbPlaceObjectOnSurface::PointOnEntityZUp(const OdGePoint3d& point)
{
  assertWriteEnabled();
  OdDbDatabase* db = database();
  IkvnView* docView = documentViewOf(db);
  OdGsView* view = docView ? docView->graphicsView() : nullptr;
  if (!docView || !view)
    return;
  OdGePlane plane;
  if (!docView->workingPlane(plane))
    plane = OdGePlane(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis);
  const OdGeVector3d planeNormal = normalisedOr(plane.normal(), OdGeVector3d::kZAxis);
  const OdGePoint3d savedPosition = docView->position();
  const OdGePoint3d savedTarget = docView->target();
  const OdGePoint3d projection = plane.closestPointTo(point);
  const OdGePoint3d eye = projection + planeNormal * 10000.0;
  const OdGeVector3d up = docView->upVector();
  const double width = docView->fieldWidth(), height = docView->fieldHeight();
  const bool perspective = docView->isPerspective();
  // The camera comes back on every path out.
  struct RestoreCamera
  {
    IkvnView* view;
    OdGePoint3d position, target;
    ~RestoreCamera()
    {
      view->setView(position, target, view->upVector(), view->fieldWidth(), view->fieldHeight(), 50.0,
                    view->isPerspective());
    }
  } restore{docView, savedPosition, savedTarget};
  docView->setView(eye, projection, up, width, height, 50.0, perspective);
  OdGePoint3d picked = point;
  OdDbEntityPtr entity;
  OdGeVector3d n;
  OdInt64 g = 0;
  if (pick(OdDbDatabasePtr(db), point, view, picked, entity, n, g))
  {
    if (!isWriteEnabled())
      upgradeOpen();
    setInsertPoint(toTPoint(picked), planeNormal, true);
  }
}

// ---- entity overrides

OdResult kvnDbPlaceObjectOnSurface::setBlockTransform(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  updateParamsFromTransform(xform, false);
  CreateXBlock(false);
  if (haveOwner() && objectId().isValid() && !m_dragging)
  {
    tellOwnerOfPosition(true);
    updateOwner();
  }
  return eOk;
}

OdResult kvnDbPlaceObjectOnSurface::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  if (m_unitTransform.ODAUnitChanged(database()))
  {
    m_filed.userDouble[1] = m_unitTransform.convertDistance(m_filed.userDouble[1]);
    m_filed.userDouble[2] = m_unitTransform.convertDistance(m_filed.userDouble[2]);
    m_filed.elevation = m_unitTransform.convertDistance(m_filed.elevation);
    m_filed.deepness = m_unitTransform.convertDistance(m_filed.deepness);
    m_filed.extraDeepness = m_unitTransform.convertDistance(m_filed.extraDeepness);
  }
  OdResult result = eOk;
  if (m_ownerTransform)
  {
    // The owner moves its linked object as it is: the matrix once, nothing re-placed.
    result = OdDbBlockReference::subTransformBy(xform);
    m_filed.insertPoint = toTPoint(xform * toGePoint(m_filed.insertPoint));
    m_filed.normal = normalisedOr(xform * m_filed.normal, m_filed.normal);
    m_placementMatrix = blockTransform();
  }
  else if (objectId().isValid())
  {
    // The turn about the placed Z axis is kept as extra angle Z.
    const OdGeMatrix3d before = blockTransform();
    const OdGeVector3d zBefore = normalisedOr(before * OdGeVector3d::kZAxis, OdGeVector3d::kZAxis);
    const OdGeVector3d xBefore = before * OdGeVector3d::kXAxis;
    const OdGeVector3d xAfter = xform * xBefore;
    const OdGeVector3d zAfter = normalisedOr(xform * zBefore, zBefore);
    if (zAfter.isCodirectionalTo(zBefore) && !xBefore.isZeroLength() && !xAfter.isZeroLength())
    {
      const OdGeVector3d a = xBefore - zBefore * xBefore.dotProduct(zBefore);
      const OdGeVector3d b = xAfter - zBefore * xAfter.dotProduct(zBefore);
      if (!a.isZeroLength() && !b.isZeroLength())
      {
        const double turn = a.angleTo(b, zBefore);
        if (std::fabs(turn) > kAngleEpsilon && std::fabs(turn - 2.0 * M_PI) > kAngleEpsilon)
          m_filed.extraAngle[2] = std::remainder(m_filed.extraAngle[2] + turn, 2.0 * M_PI);
      }
    }
    updateParamsFromTransform(xform * before, false);
    if (haveOwner() && IsConstrained())
    {
      double elevation = 0.0, deepness = 0.0;
      getElevation(elevation, deepness);
      PointOnEntity(toGePoint(m_filed.insertPoint), &elevation, m_dragging);
    }
    else
      CreateXBlock(false);
    tellOwnerOfPosition(true);
  }
  else
    result = OdDbBlockReference::subTransformBy(xform);
  qCDebug(lcPlaceObjects) << "Received TransformBy: InsertPoint:" << m_filed.insertPoint.x << m_filed.insertPoint.y
                          << m_filed.insertPoint.z << "ExtraAng:" << m_filed.extraAngle[0] << m_filed.extraAngle[1]
                          << m_filed.extraAngle[2] << "Scale:" << m_filed.scale.sx << m_filed.scale.sy
                          << m_filed.scale.sz;
  return result == eOk || m_ownerTransform ? result : eOk;
}

OdResult kvnDbPlaceObjectOnSurface::subErase(bool erasing)
{
  const OdResult base = OdDbBlockReference::subErase(erasing);
  if (base != eOk)
    return base;
  // The owner, border and legend bookkeeping runs with or without the BIM module; the base decides.
  if (erasing)
  {
    OdDbDatabase* db = database();
    if (m_filed.ownerId.isValid() && !m_filed.ownerId.isErased())
    {
      OdDbObjectPtr holder;
      try
      {
        holder = m_filed.ownerId.openObject(OdDb::kForWrite);
      }
      catch (const OdError&)
      {
      }
      if (kvnPlaceObjectManager* owner = isPlacedObjectOwner(OdDbEntity::cast(holder.get()).get())
                                             ? placeObjectManagerOf(holder.get())
                                             : nullptr)
        owner->removePlacedObject(objectId());
    }
    if (db)
    {
      kvnDbBorder::StaticRemoveFromUpdateList(db, objectId());
      if (!m_filed.ownerId.isValid() || m_filed.ownerId.isErased())
        kvnObjectsLegend::updateMainLegendId(db);
    }
  }
  ifcErased(erasing);
  return base;
}

OdResult kvnDbPlaceObjectOnSurface::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  if (kvnUseFrozenReader(filer))
  {
    const OdInt32 version = filer->rdInt32();
    if (version > kVersion || version < 1)
      return eInvalidFileVersion;
    const OdResult base = OdDbBlockReference::dwgInFields(filer);
    if (base != eOk)
      return base;
    return readFields(filer, version, false);
  }
  const OdResult base = OdDbBlockReference::dwgInFields(filer);
  if (base != eOk)
    return base;
  const OdInt32 version = filer->rdInt32();
  if (version > kVersion || version < 1)
    return eInvalidFileVersion;
  return readFields(filer, version, true);
}

OdResult kvnDbPlaceObjectOnSurface::readFields(OdDbDwgFiler* filer, OdInt32 version, bool withIfc)
{
  // Read into a scratch copy: a refused record leaves the object as it was.
  kvnDbPlaceObjectOnSurfacePtr scratchObject = kvnDbPlaceObjectOnSurface::createObject();
  kvnDbPlaceObjectOnSurface& scratch = *scratchObject;
  scratch.m_ifc = m_ifc;
  scratch.m_unitTransform = m_unitTransform;
  try
  {
    scratch.m_filed.elevation = filer->rdDouble();
    scratch.m_filed.deepness = filer->rdDouble();
    if (version >= 7)
    {
      const double sx = filer->rdDouble();
      const double sy = filer->rdDouble();
      const double sz = filer->rdDouble();
      scratch.m_filed.scale = OdGeScale3d(sx, sy, sz);
    }
    else
    {
      const double s = filer->rdDouble();
      scratch.m_filed.scale = OdGeScale3d(s, s, s);
    }
    scratch.m_filed.insertPoint.x = filer->rdDouble();
    scratch.m_filed.insertPoint.y = filer->rdDouble();
    scratch.m_filed.insertPoint.z = filer->rdDouble();
    scratch.m_filed.oriented = filer->rdBool();
    scratch.m_filed.linked = filer->rdBool();
    if (version >= 2)
    {
      scratch.m_filed.constrained = filer->rdBool();
      filer->rdDouble();
    }
    scratch.m_filed.normal = filer->rdVector3d();
    for (double& a : scratch.m_filed.extraAngle)
      a = filer->rdDouble();
    for (OdInt32& v : scratch.m_filed.userInt)
      v = filer->rdInt32();
    for (double& v : scratch.m_filed.userDouble)
      v = filer->rdDouble();
    scratch.m_filed.blockName = filer->rdString();
    if (withIfc && version == 5)
      filer->rdString();
    scratch.m_filed.blockRecordId = filer->rdSoftPointerId();
    scratch.m_filed.ownerId = filer->rdSoftPointerId();
    scratch.m_filed.ownerGsMarker = filer->rdInt64();
    if (version >= 3)
    {
      if (!scratch.m_unitTransform.dwgInFields(filer))
        return eInvalidInput;
    }
    else
      scratch.m_unitTransform.Reset(database() ? database() : filer->database());
    scratch.m_filed.extraDeepness = version >= 4 ? filer->rdDouble() : 0.0;
    if (withIfc && version >= 8)
    {
      auto ifc = std::make_shared<kvnSiteEntityIfcData>(*m_ifc);
      ifc->dwgInFields(filer);
      // A copy inside its drawing is a new element.
      if (filer->filerType() == OdDb::kDeepCloneFiler)
        ifc->guid = newIfcData()->guid;
      scratch.m_ifc = ifc;
    }
  }
  catch (const OdError& e)
  {
    return e.code() == eOk ? eInvalidInput : e.code();
  }
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  m_filed = scratch.m_filed;
  m_subBorderCount = -1;
  m_unitTransform = scratch.m_unitTransform;
  m_ifc = scratch.m_ifc;
  m_placementMatrix = blockTransform();
  return eOk;
}

void kvnDbPlaceObjectOnSurface::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  OdDbBlockReference::dwgOutFields(filer);
  filer->wrInt32(kVersion);
  filer->wrDouble(m_filed.elevation);
  filer->wrDouble(m_filed.deepness);
  filer->wrDouble(m_filed.scale.sx);
  filer->wrDouble(m_filed.scale.sy);
  filer->wrDouble(m_filed.scale.sz);
  filer->wrDouble(m_filed.insertPoint.x);
  filer->wrDouble(m_filed.insertPoint.y);
  filer->wrDouble(m_filed.insertPoint.z);
  filer->wrBool(m_filed.oriented);
  filer->wrBool(m_filed.linked);
  filer->wrBool(m_filed.constrained);
  filer->wrDouble(0.0);
  filer->wrVector3d(m_filed.normal);
  for (double a : m_filed.extraAngle)
    filer->wrDouble(a);
  for (OdInt32 v : m_filed.userInt)
    filer->wrInt32(v);
  for (double v : m_filed.userDouble)
    filer->wrDouble(v);
  filer->wrString(m_filed.blockName);
  filer->wrSoftPointerId(m_filed.blockRecordId);
  filer->wrSoftPointerId(m_filed.ownerId);
  filer->wrInt64(m_filed.ownerGsMarker);
  m_unitTransform.dwgOutFields(filer);
  filer->wrDouble(m_filed.extraDeepness);
  m_ifc->dwgOutFields(filer);
}

// ---- dragging, grips, dictionary, clone

OdGeMatrix3d kvnDbPlaceObjectOnSurface::updateDraggingObjectPosition(OdGePoint3d point)
{
  assertWriteEnabled();
  qCDebug(lcPlaceObjects) << "Received UpdateDrag: ClickedAt:" << point.x << point.y << point.z;
  OdDbDatabase* db = database();
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views && db ? views->viewOfDatabase(db) : nullptr;
  OdGsView* gsView = view ? view->graphicsView() : nullptr;
  if (!gsView)
    return OdGeMatrix3d::kIdentity;
  OdGeVector3d normal = OdGeVector3d::kZAxis;
  OdInt64 marker = 0;
  OdDbEntityPtr entity;
  if (!blockHasSubBorders())
  {
    OdGePoint3d hit = point;
    if (pick(OdDbDatabasePtr(db), point, gsView, hit, entity, normal, marker) && !entity.isNull())
      point = hit;
    else
    {
      entity.release();
      IkvnTerrainModellerModule* terrain = getTerrainModeller();
      OdGePoint3d onTerrain;
      if (terrain && terrain->getClickedPointElevation(OdDbDatabasePtr(db), point, onTerrain))
      {
        point = onTerrain;
        normal = OdGeVector3d::kZAxis;
        const OdDbObjectId borderId = kvnDbBorder::getMainBorderId(db);
        if (borderId.isValid())
          entity = OdDbEntity::cast(borderId.openObject(OdDb::kForRead).get());
      }
    }
  }
  if (!entity.isNull())
  {
    OdGePoint3d insert = point;
    if (IsConstrained() && isPlacedObjectOwner(entity))
      if (kvnPlaceObjectManager* owner = placeObjectManagerOf(entity.get()))
      {
        double elevation = 0.0, deepness = 0.0;
        getElevation(elevation, deepness);
        owner->pom_ConstrainCoordinates(elevation, point, insert);
        const OdGeVector3d viewing = view->target() - view->position();
        // The object faces the viewer.
        if (!normal.isZeroLength() && !viewing.isZeroLength() && viewing.dotProduct(normal) > 0.0)
          normal = -normal;
      }
    m_filed.insertPoint = toTPoint(insert);
    m_filed.normal = normal;
    m_filed.ownerGsMarker = marker;
  }
  CreateXBlock(false);
  return m_placementMatrix;
}

void kvnDbPlaceObjectOnSurface::dragFinished(const OdGePoint3d& point)
{
  assertWriteEnabled();
  m_dragging = false;
  const OdGePoint3d raised = point + OdGeVector3d(0.0, 0.0, 0.02);
  qCDebug(lcPlaceObjects) << "Received dragFinished: clickedPoint:" << raised.x << raised.y << raised.z
                          << "IdValid:" << objectId().isValid();
  if (objectId().isValid())
  {
    PointOnEntity(raised, nullptr, false);
    return;
  }
  if (std::fabs(raised.x - m_filed.insertPoint.x) <= 1e-10 && std::fabs(raised.y - m_filed.insertPoint.y) <= 1e-10 &&
      std::fabs(raised.z - m_filed.insertPoint.z) <= 1e-10)
    return;
  m_filed.insertPoint = toTPoint(raised);
  CreateXBlock(false);
}

OdResult kvnDbPlaceObjectOnSurface::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  gripPoints.append(toGePoint(m_filed.insertPoint));
  return eOk;
}

OdResult kvnDbPlaceObjectOnSurface::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  assertWriteEnabled();
  if (indices.isEmpty())
    return eOk;
  PointOnEntity(toGePoint(m_filed.insertPoint) + offset, nullptr, false);
  return eOk;
}

OdResult kvnDbPlaceObjectOnSurface::subGetGripPoints(OdDbGripDataPtrArray&, const double, const int,
                                                     const OdGeVector3d&, const int) const
{
  return eNotImplementedYet;
}

OdResult kvnDbPlaceObjectOnSurface::subMoveGripPointsAt(const OdDbVoidPtrArray&, const OdGeVector3d&, int)
{
  return eNotImplementedYet;
}

const QMap<QString, QVariant>& kvnDbPlaceObjectOnSurface::getParametersDictionary() const
{
  assertReadEnabled();
  QMap<QString, QVariant>& d = m_parametersDictionary;
  kvnFillDictionary(d, "PlaceObjectOnSurface",
                    {
                      {"Elevation", m_filed.elevation},
                      {"Deepness", m_filed.deepness},
                      {"ExtraDeepness", m_filed.extraDeepness},
                      {"ScaleX", m_filed.scale.sx},
                      {"ScaleY", m_filed.scale.sy},
                      {"ScaleZ", m_filed.scale.sz},
                      {"InsertPoint_X", m_filed.insertPoint.x},
                      {"InsertPoint_Y", m_filed.insertPoint.y},
                      {"InsertPoint_Z", m_filed.insertPoint.z},
                      {"Oriented", m_filed.oriented},
                      {"Linked", m_filed.linked},
                      {"Constrained", m_filed.constrained},
                      {"xBlockNormal_X", m_filed.normal.x},
                      {"xBlockNormal_Y", m_filed.normal.y},
                      {"xBlockNormal_Z", m_filed.normal.z},
                      {"ExtraAngX", m_filed.extraAngle[0]},
                      {"ExtraAngY", m_filed.extraAngle[1]},
                      {"ExtraAngZ", m_filed.extraAngle[2]},
                    });
  for (int i = 0; i < 3; ++i)
  {
    d.insert(QStringLiteral("UserInt_%1").arg(i + 1), int(m_filed.userInt[i]));
    d.insert(QStringLiteral("UserDouble_%1").arg(i + 1), m_filed.userDouble[i]);
  }
  d.insert(QStringLiteral("xBlockName"), m_filed.blockName.toQString());
  QString path;
  if (m_filed.blockRecordId.isValid())
    if (kvnDbXBlockPtr x = kvnOdDbXBlocksManager::getxBlockFromTableRecord(m_filed.blockRecordId))
      getSourceObjectPath(x->objectId(), path);
  d.insert(QStringLiteral("xBlockLibPath"), path);
  return d;
}

namespace {
// A value of the dictionary that converts; a field whose value does not keeps its value.
bool numberOf(const QMap<QString, QVariant>& values, const char* key, double& out)
{
  const auto it = values.constFind(QLatin1String(key));
  if (it == values.constEnd())
    return false;
  bool ok = false;
  const double v = it.value().toDouble(&ok);
  if (!ok || !std::isfinite(v))
    return false;
  out = v;
  return true;
}

void flagOf(const QMap<QString, QVariant>& values, const char* key, bool& out)
{
  const auto it = values.constFind(QLatin1String(key));
  if (it != values.constEnd() && it.value().canConvert<bool>())
    out = it.value().toBool();
}
}

void kvnDbPlaceObjectOnSurface::setParametersByDictionary(const QMap<QString, QVariant>& values)
{
  assertWriteEnabled();
  double scale = 0.0;
  if (numberOf(values, "Scale", scale))
    m_filed.scale = OdGeScale3d(scale, scale, scale);
  numberOf(values, "ScaleX", m_filed.scale.sx);
  numberOf(values, "ScaleY", m_filed.scale.sy);
  numberOf(values, "ScaleZ", m_filed.scale.sz);
  numberOf(values, "Elevation", m_filed.elevation);
  numberOf(values, "Deepness", m_filed.deepness);
  numberOf(values, "ExtraDeepness", m_filed.extraDeepness);
  numberOf(values, "InsertPoint_X", m_filed.insertPoint.x);
  numberOf(values, "InsertPoint_Y", m_filed.insertPoint.y);
  numberOf(values, "InsertPoint_Z", m_filed.insertPoint.z);
  flagOf(values, "Oriented", m_filed.oriented);
  flagOf(values, "Linked", m_filed.linked);
  flagOf(values, "Constrained", m_filed.constrained);
  numberOf(values, "xBlockNormal_X", m_filed.normal.x);
  numberOf(values, "xBlockNormal_Y", m_filed.normal.y);
  numberOf(values, "xBlockNormal_Z", m_filed.normal.z);
  numberOf(values, "ExtraAngX", m_filed.extraAngle[0]);
  numberOf(values, "ExtraAngY", m_filed.extraAngle[1]);
  numberOf(values, "ExtraAngZ", m_filed.extraAngle[2]);
  for (int i = 0; i < 3; ++i)
  {
    const QByteArray intKey = QStringLiteral("UserInt_%1").arg(i + 1).toLatin1();
    const QByteArray doubleKey = QStringLiteral("UserDouble_%1").arg(i + 1).toLatin1();
    double v = 0.0;
    if (numberOf(values, intKey.constData(), v) && std::fabs(v) < 2147483647.0)
      m_filed.userInt[i] = OdInt32(v);
    numberOf(values, doubleKey.constData(), m_filed.userDouble[i]);
  }
  if (values.contains(QStringLiteral("xBlockName")))
    m_filed.blockName = OdString::fromQString(values.value(QStringLiteral("xBlockName")).toString());
  const QString libraryPath = values.value(QStringLiteral("xBlockLibPath")).toString();
  OdDbDatabase* db = database();
  if (db && objectId().isValid())
    kvnDbBorder::StaticAddToUpdateList(db, objectId());
  setInsertPoint(m_filed.insertPoint, m_filed.normal, m_filed.ownerGsMarker, false);
  setElevation(m_filed.elevation, m_filed.deepness, false);
  reloadXBlock();
  if (db && !m_filed.blockRecordId.isValid() && !libraryPath.isEmpty())
  {
    QString full, error;
    if (!kvnContentLibraryPath(libraryPath, full, error))
    {
      if (IkvnConsole* console = getConsole())
        console->printLine(OdString::fromQString(error), 0);
    }
    else
    {
      const QString name = QFileInfo(full).fileName().section(QLatin1Char('.'), 0, 0);
      OdDbObjectId ref = kvnDbXBlock::importFromProject(db, OdString::fromQString(name), OdGeMatrix3d::kIdentity);
      if (ref.isNull())
        ref = kvnDbXBlock::importFromFile(db, OdString::fromQString(full), OdGeMatrix3d::kIdentity,
                                          OdSmartPtr<OdDbBlockReference>(), true);
      if (ref.isValid())
      {
        kvnDbXBlockPtr x = kvnOdDbXBlocksManager::getxBlockFromReference(ref);
        if (OdDbObjectPtr temporary = ref.openObject(OdDb::kForWrite))
          temporary->erase(true);
        if (!x.isNull())
        {
          setSourceObjectPath(x->objectId(), libraryPath);
          setParams(m_filed.scale, x->getName(), m_filed.oriented, m_filed.linked, m_filed.constrained,
                    m_filed.extraAngle[0], m_filed.extraAngle[1], m_filed.extraAngle[2], false);
          updateOwner();
        }
      }
      reloadXBlock();
    }
  }
  CreateXBlock(false);
}

bool kvnDbPlaceObjectOnSurface::copyParametersFrom(OdDbEntity* source)
{
  const kvnDbPlaceObjectOnSurface* other = kvnDbPlaceObjectOnSurface::cast(source).get();
  if (!other)
    return false;
  assertWriteEnabled();
  m_filed = other->m_filed;
  m_placementMatrix = other->m_placementMatrix;
  m_subBorderCount = -1;
  kvnFieldEntityUnitTransform units;
  if (kvnCopiedLengthUnits(database(), other->m_unitTransform, m_unitTransform, units))
    m_filed.elevation = units.convertDistance(m_filed.elevation);
  return true;
}

OdDbObjectPtr kvnDbPlaceObjectOnSurface::subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const
{
  assertReadEnabled();
  OdDbDatabase* dest = idMap.destDb();
  if (!dest)
    return OdDbObjectPtr();
  OdDbIdPair pair(objectId());
  if (idMap.compute(pair) && (pair.isCloned() || !pair.value().isNull()))
    return OdDbObjectPtr();
  kvnDbPlaceObjectOnSurfacePtr clone = kvnDbPlaceObjectOnSurface::createObject();
  dest->addOdDbObject(clone);
  OdDbWblockCloneFilerPtr filer = OdDbWblockCloneFiler::createObject(&idMap);
  dwgOut(filer);
  filer->seek(0, OdDb::kSeekFromStart);
  const OdResult res = clone->dwgIn(filer);
  if (res != eOk)
    throw OdError(res);
  // Owned by the block it goes into, so it is drawn there.
  if (owner)
    clone->setOwnerId(owner->objectId());
  idMap.assign(OdDbIdPair(objectId(), clone->objectId(), true, primary, primary));
  // The block goes along into another drawing.
  if (m_filed.blockRecordId.isValid() && dest != database())
  {
    OdDbIdPair blockPair(m_filed.blockRecordId);
    if (!idMap.compute(blockPair) || blockPair.value().isNull())
    {
      OdDbObjectPtr block = m_filed.blockRecordId.openObject(OdDb::kForRead);
      OdDbObjectPtr table = dest->getBlockTableId().openObject(OdDb::kForWrite);
      if (!block.isNull() && !table.isNull())
        block->wblockClone(idMap, table.get(), false);
    }
    blockPair = OdDbIdPair(m_filed.blockRecordId);
    if (idMap.compute(blockPair) && !blockPair.value().isNull())
    {
      clone->m_filed.blockRecordId = blockPair.value();
      clone->OdDbBlockReference::setBlockTableRecord(blockPair.value());
    }
  }
  clone->setOdDbObjectIdsInFlux();
  filer->defaultProcessReferences();
  return clone;
}

void kvnDbPlaceObjectOnSurface::addInLegend(CObjectsLegendManager* legend, int representation) const
{
  if (!legend || haveOwner() || !m_filed.blockRecordId.isValid())
    return;
  legend->addBlock(QStringLiteral("PlaceObject"), m_filed.blockRecordId, representation);
}
