/*
 * Keeps a block reference placed on a surface, alone or linked to an owner. m_filed holds
 * parameters, insertion point, normal, block and owner, and CreateXBlock computes the reference's
 * matrix from it. Setters change m_filed and then rebuild; a matrix from outside is first taken
 * apart by updateParamsFromTransform and then rebuilt the same way. The owner is known by id and
 * opened for each exchange, in which it lists the object and may supply its elevation. Picks and
 * drags supply a new point and normal through the same fields.
 */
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
#include <cstring>

Q_LOGGING_CATEGORY(lcPlaceObjects, "kvn.terrain.placeobjects", QtWarningMsg)

ODRX_DEFINE_MEMBERS_EX(kvnDbPlaceObjectOnSurface, OdDbBlockReference, DBOBJECT_CONSTR, kvnTerrainDwgVersion, kvnTerrainMaintVersion,
                       kvnTerrainProxyFlags, OD_T("OdDbEntity"), OD_T("OdDbEntity"))

namespace {

// Each call makes a record with a guid of its own; readFields relies on that when it gives a
// copied object a new identity.
std::shared_ptr<kvnSiteEntityIfcData> newIfcData()
{
  return std::make_shared<kvnSiteEntityIfcData>(OD_T("PlaceObjectOnSurface"), OD_T("CustomPlaceObjectOnSurface"),
                                                OD_T("KVNCUSTOMPLACEOBJECTONSURFACE"));
}

// In radians. Extra angles up to this size count as zero, and so does a turn that subTransformBy
// measures.
constexpr double kAngleEpsilon = 1e-10;

bool hasExtraAngles(const kvnDbPlaceObjectOnSurface::Params& p)
{
  return std::fabs(p.extraAngleX) > kAngleEpsilon || std::fabs(p.extraAngleY) > kAngleEpsilon ||
         std::fabs(p.extraAngleZ) > kAngleEpsilon;
}

// Protects the division: a vector no longer than the point tolerance has no usable direction, so
// the caller's fallback is returned instead.
OdGeVector3d normalisedOr(const OdGeVector3d& v, const OdGeVector3d& fallback)
{
  const double length = v.length();
  return length > OdGeContext::gTol.equalPoint() ? v / length : fallback;
}

// Rotations by the angles about the frame's X, then the turned Y, then the turned Z axis through o.
OdGeMatrix3d extraRotation(const OdGePoint3d& o, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis,
                           const OdGeVector3d& zAxis, const kvnDbPlaceObjectOnSurface::Params& p)
{
  // The axes come from the placement frame and carry its scale, so each is brought to unit length
  // first. With X and Y at 0 the first two rotations are identities, and the result is the plain
  // turn about the frame's Z axis through o.
  OdGeMatrix3d r;
  r.setToRotation(p.extraAngleX, normalisedOr(xAxis, OdGeVector3d::kXAxis), o);
  OdGeMatrix3d ry;
  ry.setToRotation(p.extraAngleY, normalisedOr(r * yAxis, OdGeVector3d::kYAxis), o);
  r = r * ry;
  OdGeMatrix3d rz;
  rz.setToRotation(p.extraAngleZ, normalisedOr(r * zAxis, OdGeVector3d::kZAxis), o);
  return r * rz;
}

}

kvnDbPlaceObjectOnSurface::kvnDbPlaceObjectOnSurface() : m_ifc(newIfcData()) {}

// One table serves the drawing record, the property page, the dictionary and the unit conversion,
// so a row changed here changes all of them. The rows marked elsewhere hold no parameter:
// readFiledByRecord and writeFiledByRecord handle them, testing for "InsertPoint" and "Normal" by
// name and taking any other name as the owner and block group. ExtraDeepness is filed but has no
// place on the page. The table is built at the first call and then shared.
const std::array<kvnDbPlaceObjectOnSurface::Parameter, 16>& kvnDbPlaceObjectOnSurface::parameters()
{
  using P = Params;
  using Row = Parameter;
  // Page labels are marked for QObject::tr. An older record files one scale
  // for the three axes (readFields gives it to Y and Z).
  static const std::array<Row, 16> table = {
    Row::length("Elevation", &P::elevation).keptByDefaults().page(0, QT_TRANSLATE_NOOP("QObject", "Elevation"))
      .publish(),
    Row::length("Deepness", &P::deepness).keptByDefaults().page(1, QT_TRANSLATE_NOOP("QObject", "Deepness"))
      .publish(),
    Row::number("ScaleX", &P::scaleX).keptByDefaults().page(2, QT_TRANSLATE_NOOP("QObject", "Scale X")).publish(),
    Row::number("ScaleY", &P::scaleY).keptByDefaults().sinceVersionKept(7)
      .page(3, QT_TRANSLATE_NOOP("QObject", "Scale Y")).publish(),
    Row::number("ScaleZ", &P::scaleZ).keptByDefaults().sinceVersionKept(7)
      .page(4, QT_TRANSLATE_NOOP("QObject", "Scale Z")).publish(),
    Row::elsewhere("InsertPoint"),
    Row::boolean("Oriented", &P::oriented).keptByDefaults().page(5, QT_TRANSLATE_NOOP("QObject", "Oriented"))
      .publish(),
    Row::boolean("Linked", &P::linked).keptByDefaults().page(6, QT_TRANSLATE_NOOP("QObject", "Linked")).publish(),
    Row::boolean("Constrained", &P::constrained).keptByDefaults().sinceVersion(2, 1.0)
      .page(7, QT_TRANSLATE_NOOP("QObject", "Constrained")).publish(),
    Row::spare("Reserved").sinceVersion(2, 0.0),
    Row::elsewhere("Normal"),
    Row::angle("ExtraAngX", &P::extraAngleX).keptByDefaults().page(8, QT_TRANSLATE_NOOP("QObject", "Extra Ang X"))
      .publish(),
    Row::angle("ExtraAngY", &P::extraAngleY).keptByDefaults().page(9, QT_TRANSLATE_NOOP("QObject", "Extra Ang Y"))
      .publish(),
    Row::angle("ExtraAngZ", &P::extraAngleZ).keptByDefaults()
      .page(10, QT_TRANSLATE_NOOP("QObject", "Extra Ang Z")).publish(),
    Row::elsewhere("OwnerAndBlock"),
    Row::length("ExtraDeepness", &P::extraDeepness).keptByDefaults().sinceVersion(4, 0.0).publish(),
  };
  return table;
}

kvnDbPlaceObjectOnSurface::~kvnDbPlaceObjectOnSurface() = default;

// ---- parameters

void kvnDbPlaceObjectOnSurface::getParams(OdGeScale3d& scale, OdString& blockName, bool& oriented, bool& linked,
                                          bool& constrained, double& extraAngX, double& extraAngY,
                                          double& extraAngZ) const
{
  // These are the stored switches. IsOriented, IsLinked and IsConstrained give the effective ones,
  // which are off for a block with sub-borders. Elevation and deepness have their own getter,
  // since the elevation may be the owner's.
  assertReadEnabled();
  scale = m_filed.params.scale();
  blockName = m_filed.blockName;
  oriented = m_filed.params.oriented;
  linked = m_filed.params.linked;
  constrained = m_filed.params.constrained;
  extraAngX = m_filed.params.extraAngleX;
  extraAngY = m_filed.params.extraAngleY;
  extraAngZ = m_filed.params.extraAngleZ;
}

void kvnDbPlaceObjectOnSurface::setParams(const OdGeScale3d& scale, const OdString& blockName, const bool& oriented,
                                          const bool& linked, const bool& constrained, const double& extraAngX,
                                          const double& extraAngY, const double& extraAngZ, bool rebuild)
{
  assertWriteEnabled();
  // The comparison ignores case: going from "Tree" to "tree" stores the new spelling but does not
  // count as another block, so nothing is looked up again.
  const bool nameChanged = m_filed.blockName.iCompare(blockName) != 0;
  m_filed.params.setScale(scale);
  m_filed.blockName = blockName;
  m_filed.params.oriented = oriented;
  m_filed.params.linked = linked;
  m_filed.params.constrained = constrained;
  m_filed.params.extraAngleX = extraAngX;
  m_filed.params.extraAngleY = extraAngY;
  m_filed.params.extraAngleZ = extraAngZ;
  if (rebuild)
    CreateXBlock(nameChanged);
  // An object with an owner is not listed in the legend (see addInLegend), so a new block name
  // matters to the legend for a free object only.
  if (nameChanged && !haveOwner())
    kvnObjectsLegend::updateMainLegendId(database());
  updateOwner();
}

void kvnDbPlaceObjectOnSurface::getElevation(double& elevation, double& deepness) const
{
  assertReadEnabled();
  // The object's own value goes in first and the owner may replace it. If there is no owner, or it
  // cannot be opened, the own value stands. Deepness is the object's own in either case.
  elevation = m_filed.params.elevation;
  deepness = m_filed.params.deepness;
  // The owner is asked for read only: it may be open for read by the caller.
  OdDbObjectPtr holder;
  if (kvnPlaceObjectManager* owner = openOwner(OdDb::kForRead, holder))
    owner->pom_GetElevationFromParent(this, elevation);
}

void kvnDbPlaceObjectOnSurface::setElevation(double elevation, double deepness, bool rebuild)
{
  assertWriteEnabled();
  {
    // The inner scope closes the owner again before the rebuild and before updateOwner runs a
    // command on it. The owner hears of the value even with rebuild false, and the object keeps a
    // copy for getElevation to fall back on.
    OdDbObjectPtr holder;
    if (kvnPlaceObjectManager* owner = openOwner(OdDb::kForWrite, holder))
      owner->pom_SetElevationFromParent(this, elevation);
  }
  m_filed.params.elevation = elevation;
  m_filed.params.deepness = deepness;
  if (rebuild)
  {
    CreateXBlock(false);
    updateOwner();
  }
}

double kvnDbPlaceObjectOnSurface::getTotalDeepness() const
{
  assertReadEnabled();
  // With deepness 0.5 and extra deepness 0.2 the object moves 0.7 along its placement axis.
  // CreateXBlock adds this shift and updateParamsFromTransform takes it off again, so both must
  // use the same sum.
  return m_filed.params.deepness + m_filed.params.extraDeepness;
}

void kvnDbPlaceObjectOnSurface::setExtraDeepness(double value, bool force)
{
  assertWriteEnabled();
  // force rebuilds for an unchanged value as well. The owner is not told in either case.
  const bool changed = std::fabs(value - m_filed.params.extraDeepness) > 1e-10;
  m_filed.params.extraDeepness = value;
  if (force || changed)
    CreateXBlock(false);
}

void kvnDbPlaceObjectOnSurface::getExtraDeepness(double& value) const
{
  assertReadEnabled();
  value = m_filed.params.extraDeepness;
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
  // The owner is left alone while the object has no id, since the entry is kept by id, and during
  // a drag. dragFinished clears m_dragging before it places the object, so the final position does
  // reach the owner through here.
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

// A block with sub-borders turns these three switches off, whatever is stored: linked may be filed
// as true and still be answered as false here. Code that decides about placement should ask these
// and not the raw parameters.
bool kvnDbPlaceObjectOnSurface::IsLinked() const { return m_filed.params.linked && !blockHasSubBorders(); }
bool kvnDbPlaceObjectOnSurface::IsConstrained() const { return m_filed.params.constrained && !blockHasSubBorders(); }
bool kvnDbPlaceObjectOnSurface::IsOriented() const { return m_filed.params.oriented && !blockHasSubBorders(); }

OdInt32 kvnDbPlaceObjectOnSurface::userInt(int n) const
{
  assertReadEnabled();
  // n counts from 1, so 1 reads index 0. Outside 1 to 3 the getter answers 0 and the setter does
  // nothing.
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
  // Numbered from 1 like the integers. Values 2 and 3 are lengths and follow a change of the
  // drawing's unit in convertLengthsIfUnitChanged; value 1 stays as it is.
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
  // Stores the link on this side only. The owner's own list is changed by addPlacedObject and
  // removePlacedObject, so both sides have to be kept in step by the caller.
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
  // Tells that an owner id is set, not that the owner can be used: openOwner also tests for an
  // erased owner and for a failing open. A true answer here can therefore go with a null manager
  // there.
  return m_filed.ownerId.isValid();
}

void kvnDbPlaceObjectOnSurface::StartOwnerTransformBy()
{
  assertWriteEnabled();
  // While this is set, subTransformBy applies the matrix as it comes and does not place the object
  // again. It must be cleared by EndOwnerTransformBy, which moveWithOwner does by itself.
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
  // The destructor clears the flag even if the transform throws. Otherwise later moves by the user
  // would be treated as moves of the owner.
  struct EndOwnerTransform
  {
    kvnDbPlaceObjectOnSurface* object;
    ~EndOwnerTransform() { object->EndOwnerTransformBy(); }
  } end{this};
  transformAsOwnerMoves(transform);
}

void kvnDbPlaceObjectOnSurface::updateOwner()
{
  // Without a living owner there is nothing to refresh, so callers need not test for one.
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
  // The returned manager belongs to the object in holder and is valid as long as holder keeps it
  // open, so holder must outlive its use. A missing or erased owner, a failed open and an entity
  // that cannot own placed objects all give null, which callers treat as having no owner.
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
  // Three outcomes: an object not yet listed is added if the caller allows it, a listed and
  // constrained one gets its entry brought up to its new position, and a listed but unconstrained
  // one is left alone.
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
  // Checked before anything is stored, so a refused record leaves the object unchanged. The caller
  // has to expect the exception.
  if (xBlock.isNull())
    throw OdError(eInvalidInput, OD_T("Invalid Block. Block entity is not an kvnDbXBlock."));
  // Kept as given: an object not yet in a drawing cannot look its block up by name.
  m_filed.blockRecordId = blockTableRecord;
  // The number of sub-borders belongs to the block, so the count is dropped with it and taken
  // again when next needed.
  m_subBorderCount = -1;
  // Takes the name from the new block and rebuilds. If the name differs, the rebuild looks the
  // record up by name in the drawing; outside a drawing that lookup returns early and the given
  // record stays.
  setParams(m_filed.params.scale(), xBlock->getName(), m_filed.params.oriented, m_filed.params.linked, m_filed.params.constrained,
            m_filed.params.extraAngleX, m_filed.params.extraAngleY, m_filed.params.extraAngleZ, true);
}

void kvnDbPlaceObjectOnSurface::reloadXBlock()
{
  OdDbDatabase* db = database();
  if (!db)
    return;
  const QMap<QString, OdDbObjectId> blocks = kvnOdDbXBlocksManager::getXBlocksInDb(db, ' ');
  const auto it = blocks.constFind(m_filed.blockName.toQString());
  // A name the drawing does not know leaves the present record and count in place. Unlike the test
  // in setParams, this lookup is sensitive to case.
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
  // The path is put together without a look at the disk, so true means that the block has an
  // archive path, not that the picture exists.
  path = xBlock->localArchivePath() + OD_T("/thumbnail.jpg");
  return true;
}

// ---- placement

OdGeMatrix3d kvnDbPlaceObjectOnSurface::computePlacedObjectMatrix(const OdGePoint3d& point, const OdGeVector3d& normal,
                                                                  const OdGeScale3d& scale, bool /*constrained*/)
{
  // World axes serve for a normal of no length and for one pointing up. One pointing down flips Y
  // and Z and keeps X, which leaves the frame right-handed. The parallel cases stand apart because
  // the cross product with Z is zero there. Otherwise X lies level: a normal of (1, 0, 0) gives X
  // = (0, 1, 0) and Y = (0, 0, 1).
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
  // The scale is carried by the lengths of the axes, which is where updateParamsFromTransform
  // reads it back.
  frame.setCoordSystem(point, x * scale.sx, y * scale.sy, z * scale.sz);
  return frame;
}

void kvnDbPlaceObjectOnSurface::matrixToEulerAngles(const OdGeMatrix3d& m, double& angleX, double& angleY,
                                                    double& angleZ)
{
  // s is the cosine of the Y angle, up to sign. Near zero the X and Z turns share one axis and
  // cannot be told apart, so Z is set to 0 and X takes the whole turn. A quarter turn about Z has
  // m(0,0) = 0 and m(1,0) = 1, so s is 1 and angleZ becomes atan2(1, 0), half of pi. Angles are in
  // radians.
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
  // An object that is not oriented stands upright, and its deepness is then measured along world Z
  // even on a slope.
  return IsOriented() ? normalisedOr(m_filed.normal, OdGeVector3d::kZAxis) : OdGeVector3d::kZAxis;
}

void kvnDbPlaceObjectOnSurface::CreateXBlock(bool reload)
{
  assertWriteEnabled();
  if (reload)
    reloadXBlock();
  // The base setter is called by name. The override of this class returns at once for the record
  // already in m_filed, and the reference would keep its old block.
  if (blockTableRecord() != m_filed.blockRecordId)
    OdDbBlockReference::setBlockTableRecord(m_filed.blockRecordId);
  const bool subBorders = blockHasSubBorders();
  OdGePoint3d p = toGePoint(m_filed.insertPoint);
  // Three ways to the height. Take an insertion z of 100 and an elevation of 2: a block with
  // sub-borders stands at 2, a free object at 102, and one with an owner at 100, because its
  // insertion point is used as it is. updateParamsFromTransform must undo the same choice.
  if (subBorders)
    p.z = m_filed.params.elevation;
  else if (!haveOwner())
    p.z += m_filed.params.elevation;
  const OdGeVector3d n = placementAxis();
  const OdGeMatrix3d f = computePlacedObjectMatrix(p, n, m_filed.params.scale(), IsConstrained());
  OdGeMatrix3d r;
  if (hasExtraAngles(m_filed.params))
  {
    OdGePoint3d o;
    OdGeVector3d fx, fy, fz;
    f.getCoordSystem(o, fx, fy, fz);
    r = extraRotation(o, fx, fy, fz, m_filed.params);
  }
  // Read the product from the right: f puts the scaled block at its point, r turns it about that
  // point, and t shifts it along the placement axis. With t last, the shift is changed neither by
  // the scale nor by the extra angles.
  const OdGeMatrix3d t = OdGeMatrix3d::translation(n * getTotalDeepness());
  m_placementMatrix = t * r * f;
  // An unchanged placement ends here, so the reference is not modified again and no terrain build
  // is asked for.
  if (blockTransform().isEqualTo(m_placementMatrix, OdGeContext::gTol))
    return;
  qCDebug(lcPlaceObjects) << "Received CreateXBlock:"
                          << "InsertPoint:" << m_filed.insertPoint.x << m_filed.insertPoint.y << m_filed.insertPoint.z
                          << "ExtraAng:" << m_filed.params.extraAngleX << m_filed.params.extraAngleY << m_filed.params.extraAngleZ
                          << "Scale:" << m_filed.params.scaleX << m_filed.params.scaleY << m_filed.params.scaleZ
                          << "ObjectNormal:" << n.x << n.y << n.z
                          << "Elevation:" << (haveOwner() ? 0.0 : m_filed.params.elevation)
                          << "Deepness:" << getTotalDeepness();
  // This must be the base method: the override calls CreateXBlock and would lead straight back
  // here.
  OdDbBlockReference::setBlockTransform(m_placementMatrix);
  // Sub-borders take part in the terrain, so moving them calls for a new build. That waits until
  // the object is in the drawing and no longer being dragged.
  if (objectId().isValid() && !m_dragging && subBorders)
    kvnDbBorder::requestTerrainBuild(database());
}

void kvnDbPlaceObjectOnSurface::updateParamsFromTransform(const OdGeMatrix3d& transform, bool /*flag*/)
{
  // The reverse of CreateXBlock, with the steps undone from the outside in: first the deepness
  // shift, then the scale, then the elevation. With elevation 2 and total deepness 0.5, a free
  // upright object found at z 102.5 gets an insertion z of 100. The axis is the one from before
  // the change, because the stored normal is still the old one.
  const OdGeVector3d n = placementAxis();
  OdGeMatrix3d m = OdGeMatrix3d::translation(-(n * getTotalDeepness())) * transform;
  OdGePoint3d p;
  OdGeVector3d ax, ay, az;
  m.getCoordSystem(p, ax, ay, az);
  // The lengths of the axes are the scale factors, so they come out positive.
  m_filed.params.setScale(OdGeScale3d(ax.length(), ay.length(), az.length()));
  if (blockHasSubBorders())
    p.z = m_filed.params.elevation;
  else if (!haveOwner())
    p.z -= m_filed.params.elevation;
  // The normal is derived from the matrix only if none is stored. The extra angles are turned back
  // with opposite sign in the order Z, Y, X, and the Z axis that remains is taken as the normal. A
  // stored normal is kept as it is.
  if (IsOriented() && m_filed.normal.isZeroLength())
  {
    OdGeMatrix3d r;
    r.setToRotation(-m_filed.params.extraAngleZ, normalisedOr(az, OdGeVector3d::kZAxis), OdGePoint3d::kOrigin);
    OdGeMatrix3d ry;
    ry.setToRotation(-m_filed.params.extraAngleY, normalisedOr(r * ay, OdGeVector3d::kYAxis), OdGePoint3d::kOrigin);
    r = r * ry;
    OdGeMatrix3d rx;
    rx.setToRotation(-m_filed.params.extraAngleX, normalisedOr(r * ax, OdGeVector3d::kXAxis), OdGePoint3d::kOrigin);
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
                          << "InsertPoint:" << p.x << p.y << p.z << "Scale:" << m_filed.params.scaleX << m_filed.params.scaleY
                          << m_filed.params.scaleZ;
}

bool kvnDbPlaceObjectOnSurface::blockHasSubBorders() const
{
  // A negative count means not counted yet. The answer false given without a main border is not
  // kept, so the question is asked again later. Once counted, the number stays until the block is
  // set, reloaded, read or copied, each of which resets it to -1.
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
  // Uses the matrix of the last rebuild, so a change made without a rebuild does not show in the
  // shapes yet.
  return kvnCollectCuttingShapes(blockTableRecord(), m_placementMatrix, *ids, matrices);
}

void kvnDbPlaceObjectOnSurface::ElevationChanged()
{
  assertWriteEnabled();
  OdDbDatabase* db = database();
  if (!db)
    return;
  // A unit change leaves the references of multi-representation blocks
  // unscaled (their blocks draw in the drawing's unit): the place converts here.
  const bool converted = convertLengthsIfUnitChanged();
  // The point must be in the new unit before the border is asked for the height at its x and y.
  // The other lengths were converted in convertLengthsIfUnitChanged, which leaves the insertion
  // point out.
  if (converted)
    for (double* c : {&m_filed.insertPoint.x, &m_filed.insertPoint.y, &m_filed.insertPoint.z})
      *c = m_unitTransform.convertDistance(*c);
  const OdDbObjectId borderId = kvnDbBorder::getMainBorderId(db);
  if (borderId.isNull())
  {
    if (converted)
      CreateXBlock(true);
    return;
  }
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.openObject(OdDb::kForRead).get());
  double z = 0.0;
  // No height at this place leaves the stored z alone. A rebuild is then needed just for the
  // converted lengths.
  if (border.isNull() || !border->getElevation(m_filed.insertPoint.x, m_filed.insertPoint.y, z, false))
  {
    if (converted)
      CreateXBlock(true);
    return;
  }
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
  // The object lies under the pointer while it is being placed, so it and its block are taken out
  // of the selection. Otherwise the pick could hit the object itself and not the surface below.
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
    // Takes out one entry for the one added above. If the same id was in the list before, one copy
    // of it remains.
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
  if (!gsNode())
    qCDebug(lcPlaceObjects) << "GS_NULL - kvnDbPlaceObjectOnSurface";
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
    // The second try starts from the reference's present position, at mid-height of its extents
    // when these are known. It helps where the given point itself meets nothing.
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
  // With a failed pick, an object that already has an owner keeps its normal and marker. A hit on
  // a possible owner was turned into a failed pick above and comes through here as well; the final
  // point is then the given one and not the picked one.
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
    else
    {
      // Dropped on something other than its owner, the object leaves it: the entry goes from the
      // owner's list and the link is cleared, even if the owner could not be opened. During a drag
      // the link is left alone, since the position is not final.
      if (haveOwner() && entity->objectId().isValid() && entity->objectId() != m_filed.ownerId && !dragging)
      {
        OdDbObjectPtr holder;
        if (kvnPlaceObjectManager* owner = openOwner(OdDb::kForWrite, holder))
        {
          owner->removePlacedObject(objectId());
          qCDebug(lcPlaceObjects) << "Removing Object From Parent.";
        }
        m_filed.ownerId = OdDbObjectId();
      }
      qCDebug(lcPlaceObjects).noquote() << "Picked entity is not a placed objects manager. " +
                                               entity->isA()->name().toQString();
    }
  }
  else
    qCDebug(lcPlaceObjects) << "Pick not acquired, No Valid Entities found";
  // The final placement goes through setInsertPoint, so that the owner's entry follows. The drag
  // branch writes the fields directly and just rebuilds, without opening the owner.
  if (!dragging)
    setInsertPoint(toTPoint(finalPoint), ok ? n : m_filed.normal, g, true);
  else
  {
    m_filed.insertPoint = toTPoint(finalPoint);
    m_filed.normal = n;
    m_filed.ownerGsMarker = g;
    CreateXBlock(false);
  }
  // Shapes in the block that cut the owner mean that the owner's own geometry depends on this
  // position, so it has to be refreshed after the move.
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
                          << "IdValid:" << objectId().isValid() << "OwnerSet:" << haveOwner() << "InvalidateCalled:" << invalidated;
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
  // Without a working plane the level plane through the origin is used.
  if (!docView->workingPlane(plane))
    plane = OdGePlane(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis);
  const OdGeVector3d planeNormal = normalisedOr(plane.normal(), OdGeVector3d::kZAxis);
  const OdGePoint3d savedPosition = docView->position();
  const OdGePoint3d savedTarget = docView->target();
  const OdGePoint3d projection = plane.closestPointTo(point);
  // The camera is put straight above the point's projection, looking against the plane's normal.
  // On the level default plane the point (3, 4, 7) has the projection (3, 4, 0) and the eye goes
  // to (3, 4, 10000).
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
    // The point comes from the pick, but the normal is the plane's, so the object stands upright
    // on the working plane whatever the slope it hit.
    setInsertPoint(toTPoint(picked), planeNormal, true);
  }
}

// ---- entity overrides

OdResult kvnDbPlaceObjectOnSurface::setBlockTransform(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // The matrix is split into parameters and the placement computed from those, so that the filed
  // values and the reference agree. The reference thus gets the matrix of CreateXBlock and not
  // xform itself.
  updateParamsFromTransform(xform, false);
  CreateXBlock(false);
  if (haveOwner() && objectId().isValid() && !m_dragging)
  {
    tellOwnerOfPosition(true);
    updateOwner();
  }
  return eOk;
}

bool kvnDbPlaceObjectOnSurface::convertLengthsIfUnitChanged()
{
  // The second and third user values belong to the owner's side and are not in the parameter
  // table, hence their own lines. The insertion point is left out: ElevationChanged converts it
  // itself, and subTransformBy replaces it from the transform.
  if (!m_unitTransform.ODAUnitChanged(database()))
    return false;
  // The owner's offset and height are lengths too.
  m_filed.userDouble[1] = m_unitTransform.convertDistance(m_filed.userDouble[1]);
  m_filed.userDouble[2] = m_unitTransform.convertDistance(m_filed.userDouble[2]);
  kvnConvertParameterLengths(m_unitTransform, m_filed.params, parameters());
  return true;
}

OdResult kvnDbPlaceObjectOnSurface::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  convertLengthsIfUnitChanged();
  OdResult result = eOk;
  if (m_ownerTransform)
  {
    // The owner moves its linked object as it is: the matrix once, nothing re-placed.
    result = OdDbBlockReference::subTransformBy(xform);
    // The filed point and normal, and the kept matrix, have to follow by hand because CreateXBlock
    // does not run here. A later rebuild would otherwise put the object back at its old place.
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
    // A turn is measured only if the Z axis keeps its direction; a tilt adds nothing to extra
    // angle Z.
    if (zAfter.isCodirectionalTo(zBefore) && !xBefore.isZeroLength() && !xAfter.isZeroLength())
    {
      // Both X axes are reduced to their parts across the Z axis, so the angle between them is the
      // pure turn about it.
      const OdGeVector3d a = xBefore - zBefore * xBefore.dotProduct(zBefore);
      const OdGeVector3d b = xAfter - zBefore * xAfter.dotProduct(zBefore);
      if (!a.isZeroLength() && !b.isZeroLength())
      {
        const double turn = a.angleTo(b, zBefore);
        // The angle runs from 0 to a full circle, so a tiny turn backwards shows up close to 2 pi
        // and has to count as none as well. The sum is brought into the range from -pi to pi: 3.0
        // plus a turn of 1.0 is stored as about -2.283.
        if (std::fabs(turn) > kAngleEpsilon && std::fabs(turn - 2.0 * M_PI) > kAngleEpsilon)
          m_filed.params.extraAngleZ = std::remainder(m_filed.params.extraAngleZ + turn, 2.0 * M_PI);
      }
    }
    // Comes after the angle was updated, because a missing normal is derived by turning the extra
    // angles back out.
    updateParamsFromTransform(xform * before, false);
    // A constrained object must stay on a surface, so it is picked again from its new point. One
    // that is not simply takes the place it was moved to.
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
                          << m_filed.insertPoint.z << "ExtraAng:" << m_filed.params.extraAngleX << m_filed.params.extraAngleY
                          << m_filed.params.extraAngleZ << "Scale:" << m_filed.params.scaleX << m_filed.params.scaleY
                          << m_filed.params.scaleZ;
  return result == eOk || m_ownerTransform ? result : eOk;
}

OdResult kvnDbPlaceObjectOnSurface::subErase(bool erasing)
{
  // The base goes first: if it refuses, the owner's list, the update list and the legend remain
  // untouched. Undoing an erase does not put the object back into the owner's list here.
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
      // Without a living owner the object counted as a free one in the legend, so the legend has
      // to be refreshed.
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
  // Two layouts exist. The frozen reader finds the version ahead of the base fields and no IFC
  // data; otherwise the base fields come first, as dwgOutFields writes them. Either way a version
  // outside 1 to kVersion is refused before any field of this class is read.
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
  // The scratch object starts with the present IFC data and units, because some records carry
  // neither and these are copied back at the end.
  scratch.m_ifc = m_ifc;
  scratch.m_unitTransform = m_unitTransform;
  try
  {
    kvnReadParameters(filer, version, scratch.m_filed.params, parameters(),
                      [&](const Parameter& r) { scratch.readFiledByRecord(filer, version, withIfc, r.name); });
    // Older records hold one factor: a ScaleX of 2 becomes (2, 2, 2).
    if (version < 7)
      scratch.m_filed.params.scaleY = scratch.m_filed.params.scaleZ = scratch.m_filed.params.scaleX;
    // Units are not in such a record, so they are taken from the object's drawing or, while it is
    // in none, from the filer's.
    if (version < 3)
      scratch.m_unitTransform.Reset(database() ? database() : filer->database());
    if (withIfc && version >= 8)
    {
      // Read into a copy, since the scratch object shares the data with this one and a failed read
      // must not alter it.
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
  // A filer may report trouble through its status without raising an error, so the status is
  // tested before anything is taken over.
  if (filer->filerStatus() != eOk)
    return filer->filerStatus();
  m_filed = scratch.m_filed;
  m_subBorderCount = -1;
  m_unitTransform = scratch.m_unitTransform;
  m_ifc = scratch.m_ifc;
  // The base fields were read before, so its transform already is the stored placement.
  m_placementMatrix = blockTransform();
  return eOk;
}

void kvnDbPlaceObjectOnSurface::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  // The order must match the second layout in dwgInFields: base, version, parameters, then IFC
  // data.
  OdDbBlockReference::dwgOutFields(filer);
  filer->wrInt32(kVersion);
  kvnWriteParameters(filer, m_filed.params, parameters(),
                     [&](const Parameter& r) { writeFiledByRecord(filer, r.name); });
  m_ifc->dwgOutFields(filer);
}

void kvnDbPlaceObjectOnSurface::writeFiledByRecord(OdDbDwgFiler* filer, const char* row) const
{
  if (std::strcmp(row, "InsertPoint") == 0)
  {
    filer->wrDouble(m_filed.insertPoint.x);
    filer->wrDouble(m_filed.insertPoint.y);
    filer->wrDouble(m_filed.insertPoint.z);
  }
  else if (std::strcmp(row, "Normal") == 0)
    filer->wrVector3d(m_filed.normal);
  else
  {
    // The order of this group is repeated step by step in readFiledByRecord; a value added or
    // moved in one must be changed in the other, under a new version.
    for (OdInt32 v : m_filed.userInt)
      filer->wrInt32(v);
    for (double v : m_filed.userDouble)
      filer->wrDouble(v);
    filer->wrString(m_filed.blockName);
    filer->wrSoftPointerId(m_filed.blockRecordId);
    filer->wrSoftPointerId(m_filed.ownerId);
    filer->wrInt64(m_filed.ownerGsMarker);
    m_unitTransform.dwgOutFields(filer);
  }
}

void kvnDbPlaceObjectOnSurface::readFiledByRecord(OdDbDwgFiler* filer, OdInt32 version, bool withIfc, const char* row)
{
  if (std::strcmp(row, "InsertPoint") == 0)
  {
    m_filed.insertPoint.x = filer->rdDouble();
    m_filed.insertPoint.y = filer->rdDouble();
    m_filed.insertPoint.z = filer->rdDouble();
  }
  else if (std::strcmp(row, "Normal") == 0)
    m_filed.normal = filer->rdVector3d();
  else
  {
    for (OdInt32& v : m_filed.userInt)
      v = filer->rdInt32();
    for (double& v : m_filed.userDouble)
      v = filer->rdDouble();
    m_filed.blockName = filer->rdString();
    // Version 5 has one more string after the block name. It is read and dropped, since all later
    // values would be shifted otherwise.
    if (withIfc && version == 5)
      filer->rdString();
    m_filed.blockRecordId = filer->rdSoftPointerId();
    m_filed.ownerId = filer->rdSoftPointerId();
    m_filed.ownerGsMarker = filer->rdInt64();
    // Older records have no units: readFields resets them.
    if (version >= 3 && !m_unitTransform.dwgInFields(filer))
      throw OdError(eInvalidInput);
  }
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
      // Without a usable pick the terrain height under the pointer is tried. The main border then
      // stands in as the entity, so that the new point is accepted below; with neither, the last
      // insertion point stays.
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
        // viewing runs from the eye to the target, so a positive product means that the normal
        // points away from the eye. Looking along (0, 0, -1) at a normal of (0, 0, -1) gives 1,
        // and the normal is turned to (0, 0, 1).
        const OdGeVector3d viewing = view->target() - view->position();
        // The object faces the viewer.
        if (!normal.isZeroLength() && !viewing.isZeroLength() && viewing.dotProduct(normal) > 0.0)
          normal = -normal;
      }
    m_filed.insertPoint = toTPoint(insert);
    m_filed.normal = normal;
    m_filed.ownerGsMarker = marker;
  }
  const tagT_POINT3D& at = m_filed.insertPoint;
  const auto& p = m_filed.params;
  qCDebug(lcPlaceObjects) << "Received UpdateDrag: InsertPoint:" << at.x << at.y << at.z << "ExtraAng:" << p.extraAngleX
                          << p.extraAngleY << p.extraAngleZ << "Scale:" << p.scaleX << p.scaleY << p.scaleZ;
  CreateXBlock(false);
  return m_placementMatrix;
}

void kvnDbPlaceObjectOnSurface::dragFinished(const OdGePoint3d& point)
{
  assertWriteEnabled();
  // Cleared first, because setInsertPoint does not inform the owner while the flag is set.
  m_dragging = false;
  const OdGePoint3d raised = point + OdGeVector3d(0.0, 0.0, 0.02);
  qCDebug(lcPlaceObjects) << "Received dragFinished: clickedPoint:" << raised.x << raised.y << raised.z
                          << "IdValid:" << objectId().isValid();
  if (objectId().isValid())
  {
    PointOnEntity(raised, nullptr, false);
    return;
  }
  // An object without an id is not picked onto a surface; it just takes the point, unless it is
  // already there.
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
  // There is a single grip, at the insertion point, so the indices need no closer look. The move
  // ends in a full placement with a new pick, and the object may leave its owner by it.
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
  // The map is a member that is refilled by each call and returned by reference, so a caller who
  // wants to keep the values must copy them.
  QMap<QString, QVariant>& d = m_parametersDictionary;
  kvnFillDictionary(d, "PlaceObjectOnSurface",
                    {
                      {"InsertPoint_X", m_filed.insertPoint.x},
                      {"InsertPoint_Y", m_filed.insertPoint.y},
                      {"InsertPoint_Z", m_filed.insertPoint.z},
                      {"xBlockNormal_X", m_filed.normal.x},
                      {"xBlockNormal_Y", m_filed.normal.y},
                      {"xBlockNormal_Z", m_filed.normal.z},
                    });
  kvnPutParameters(d, m_filed.params, parameters());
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


void kvnDbPlaceObjectOnSurface::setParametersByDictionary(const QMap<QString, QVariant>& values)
{
  assertWriteEnabled();
  double scale = 0.0;
  // The common scale is taken before the single factors, which can then override it: "Scale" 2
  // with "ScaleZ" 3 gives (2, 2, 3).
  if (kvnTakeDictionaryDistance(values, "Scale", scale))
    m_filed.params.setScale(OdGeScale3d(scale, scale, scale));
  kvnTakeParameters(values, m_filed.params, parameters());
  kvnTakeDictionaryDistance(values, "InsertPoint_X", m_filed.insertPoint.x);
  kvnTakeDictionaryDistance(values, "InsertPoint_Y", m_filed.insertPoint.y);
  kvnTakeDictionaryDistance(values, "InsertPoint_Z", m_filed.insertPoint.z);
  kvnTakeDictionaryDistance(values, "xBlockNormal_X", m_filed.normal.x);
  kvnTakeDictionaryDistance(values, "xBlockNormal_Y", m_filed.normal.y);
  kvnTakeDictionaryDistance(values, "xBlockNormal_Z", m_filed.normal.z);
  for (int i = 0; i < 3; ++i)
  {
    const QByteArray intKey = QStringLiteral("UserInt_%1").arg(i + 1).toLatin1();
    const QByteArray doubleKey = QStringLiteral("UserDouble_%1").arg(i + 1).toLatin1();
    double v = 0.0;
    // The limit keeps the conversion to a 32-bit integer defined; a larger value is ignored.
    // Fractions are cut, so 2.7 becomes 2.
    if (kvnTakeDictionaryDistance(values, intKey.constData(), v) && std::fabs(v) < 2147483647.0)
      m_filed.userInt[i] = OdInt32(v);
    kvnTakeDictionaryDistance(values, doubleKey.constData(), m_filed.userDouble[i]);
  }
  if (values.contains(QStringLiteral("xBlockName")))
    m_filed.blockName = OdString::fromQString(values.value(QStringLiteral("xBlockName")).toString());
  const QString libraryPath = values.value(QStringLiteral("xBlockLibPath")).toString();
  OdDbDatabase* db = database();
  if (db && objectId().isValid())
    kvnDbBorder::StaticAddToUpdateList(db, objectId());
  // The setters run without a rebuild because the block may still be missing. The single
  // CreateXBlock at the end places the object once all values are in.
  setInsertPoint(m_filed.insertPoint, m_filed.normal, m_filed.ownerGsMarker, false);
  setElevation(m_filed.params.elevation, m_filed.params.deepness, false);
  reloadXBlock();
  // The library is used only if the lookup by name has left no valid record. A refused path is
  // reported on the console, and the other values still apply.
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
      // Everything from the first dot is cut: "tree.v2.kvnObj" gives "tree".
      const QString name = QFileInfo(full).fileName().section(QLatin1Char('.'), 0, 0);
      OdDbObjectId ref = kvnDbXBlock::importFromProject(db, OdString::fromQString(name), OdGeMatrix3d::kIdentity);
      if (ref.isNull())
        ref = kvnDbXBlock::importFromFile(db, OdString::fromQString(full), OdGeMatrix3d::kIdentity,
                                          OdSmartPtr<OdDbBlockReference>(), true);
      if (ref.isValid())
      {
        // The xBlock is fetched through the temporary reference, so this has to happen before the
        // reference is erased.
        kvnDbXBlockPtr x = kvnOdDbXBlocksManager::getxBlockFromReference(ref);
        if (OdDbObjectPtr temporary = ref.openObject(OdDb::kForWrite))
          temporary->erase(true);
        if (!x.isNull())
        {
          setSourceObjectPath(x->objectId(), libraryPath);
          setParams(m_filed.params.scale(), x->getName(), m_filed.params.oriented, m_filed.params.linked, m_filed.params.constrained,
                    m_filed.params.extraAngleX, m_filed.params.extraAngleY, m_filed.params.extraAngleZ, false);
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
  // Takes over everything filed, including insertion point, block and owner link. The reference is
  // not rebuilt here, and the owner is not told.
  m_filed = other->m_filed;
  m_placementMatrix = other->m_placementMatrix;
  m_subBorderCount = -1;
  kvnFieldEntityUnitTransform units;
  if (kvnCopiedLengthUnits(database(), other->m_unitTransform, m_unitTransform, units))
    m_filed.params.elevation = units.convertDistance(m_filed.params.elevation);
  return true;
}

OdDbObjectPtr kvnDbPlaceObjectOnSurface::subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const
{
  assertReadEnabled();
  OdDbDatabase* dest = idMap.destDb();
  if (!dest)
    return OdDbObjectPtr();
  OdDbIdPair pair(objectId());
  // An object that has its copy already gives null, so that one run does not make a second one.
  if (idMap.compute(pair) && (pair.isCloned() || !pair.value().isNull()))
    return OdDbObjectPtr();
  kvnDbPlaceObjectOnSurfacePtr clone = kvnDbPlaceObjectOnSurface::createObject();
  dest->addOdDbObject(clone);
  OdDbWblockCloneFilerPtr filer = OdDbWblockCloneFiler::createObject(&idMap);
  dwgOut(filer);
  // The filer was just written to and must be rewound before the clone reads from it.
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
    // The block is cloned once per mapping; further objects with the same block find it there.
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
      // The record is kept in two places, in m_filed and in the base reference, and both must name
      // the block of the new drawing. The base setter is called by name because the override does
      // nothing when the record equals the one in m_filed.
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
  // Objects with an owner are left out, which is why setParams and subErase refresh the legend
  // just for objects without one.
  if (!legend || haveOwner() || !m_filed.blockRecordId.isValid())
    return;
  legend->addBlock(QStringLiteral("PlaceObject"), m_filed.blockRecordId, representation);
}
