/*
 * Draws an attached entity turned about the up axis toward the active viewport, and saves that
 * entity inside the billboard's own record. The frame of position, unit normal and perpendicular
 * unit up is checked wherever it enters: in set, in a transform and on reading. Drawing takes the
 * view direction from the active viewport and turnFor makes the rotation from it; the stored
 * entity is not changed by that. When a billboard joins its owner it is filed in a dictionary
 * through a mapper, which holds only an object id and is saved as a handle.
 */
#include "kvnDbBillboard.h"

#include "OdDbAbstractViewportData.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbFiler.h"
#include "OdDbIdMapping.h"
#include "OdDbViewportTable.h"
#include "OdError.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"
#include "OdGePlane.h"
#include "OdGiWorldDraw.h"
#include "OdGsView.h"
#include "OdRxClass.h"

#include <QUuid>

ODRX_DEFINE_MEMBERS_EX(kvnDbBillboard, OdDbEntity, DBOBJECT_CONSTR, 23, 0, 3069, OD_T("KVNDBBILLBOARD"),
                       OD_T("kvnDbBillboard|Description: KVN Custom Object"))
ODRX_DEFINE_MEMBERS_EX(kvnDbBillboardMapper, OdDbObject, DBOBJECT_CONSTR, 23, 0, 0, OD_T("KVNDBBILLBOARDMAPPER"),
                       OD_T("kvnDbBillboardMapper|Description: KVN Custom Object"))

const OdChar* const kvnDbBillboard::K_BILLBOARD_DICT_NAME = OD_T("KVN_BILLBOARD_DICT");

namespace {

// How deep the billboard being read sits inside other billboards' records.
thread_local int g_readDepth = 0;

// Raises the depth for the length of a scope. The destructor also runs when the nested read
// returns early or throws, so the count comes back to its former value.
struct DepthScope
{
  DepthScope() { ++g_readDepth; }
  ~DepthScope() { --g_readDepth; }
};

// turnFor uses up as the rotation axis and normal as the zero direction of its plane, which works
// only for perpendicular unit vectors.
bool usableFrame(const OdGeVector3d& normal, const OdGeVector3d& up)
{
  return normal.isUnitLength() && up.isUnitLength() && normal.isPerpendicularTo(up);
}

// The direction from the eye into the scene of the active viewport's view, if any.
bool activeViewDirection(const OdDbDatabase* pDb, OdGeVector3d& dir)
{
  if (!pDb)
    return false;
  const OdDbObjectId vpId = pDb->activeViewportId();
  if (vpId.isNull())
    return false;
  OdDbViewportTableRecordPtr vp = OdDbViewportTableRecord::cast(vpId.openObject());
  if (vp.isNull())
    return false;
  OdDbAbstractViewportDataPtr data = OdDbAbstractViewportData::cast(vp);
  OdGsView* view = data.isNull() ? nullptr : data->gsView(vp);
  if (!view)
    return false;
  // From the eye to the target, so it points away from the viewer. With the eye at (0,-10,0) and
  // the target at the origin it is (0,10,0), normalized to (0,1,0).
  dir = view->target() - view->position();
  if (dir.isZeroLength())
    return false;
  dir.normalize();
  return true;
}

} // namespace

kvnDbBillboard::kvnDbBillboard() = default;

OdResult kvnDbBillboard::set(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& up)
{
  assertWriteEnabled();
  if (!usableFrame(normal, up))
    return eInvalidInput;
  m_position = position;
  m_normal = normal;
  m_up = up;
  return eOk;
}

// The smart pointer held before is simply replaced; the former entity is not erased.
OdResult kvnDbBillboard::attachEntity(OdSmartPtr<OdDbEntity> entity)
{
  assertWriteEnabled();
  if (entity.isNull())
    return eNullEntityPointer;
  m_attachedEntity = entity;
  return eOk;
}

OdSmartPtr<OdDbEntity> kvnDbBillboard::attachedEntity() const
{
  assertReadEnabled();
  return m_attachedEntity;
}

OdSmartPtr<OdDbEntity> kvnDbBillboard::detachEntity()
{
  assertWriteEnabled();
  // The local pointer keeps the entity alive while the member lets go of it; the caller then holds
  // it.
  OdSmartPtr<OdDbEntity> entity = m_attachedEntity;
  m_attachedEntity.release();
  return entity;
}

OdGePoint3d kvnDbBillboard::position() const
{
  assertReadEnabled();
  return m_position;
}

OdGeVector3d kvnDbBillboard::normal() const
{
  assertReadEnabled();
  return m_normal;
}

OdGeVector3d kvnDbBillboard::up() const
{
  assertReadEnabled();
  return m_up;
}

// Rotates about up through the position until the normal lines up with viewDir projected onto the
// plane across up. With normal Y and up Z, looking along +X turns the normal from Y to X, a
// quarter turn clockwise seen from +Z.
OdGeMatrix3d kvnDbBillboard::turnFor(const OdGeVector3d& viewDir) const
{
  OdGeMatrix3d turn;
  if (viewDir.isZeroLength() || viewDir.isParallelTo(m_normal))
    return turn;
  // The second axis is up cross normal, so the angle counts counterclockwise about up, the same
  // sense setToRotation uses. Swapping the factors would turn the entity the wrong way.
  const OdGePlane plane(m_position, m_normal, m_up.crossProduct(m_normal));
  turn.setToRotation(viewDir.angleOnPlane(plane), m_up, m_position);
  return turn;
}

// Adds the nesting flag because subWorldDraw draws another drawable inside this one.
OdUInt32 kvnDbBillboard::subSetAttributes(OdGiDrawableTraits* pTraits) const
{
  return OdDbEntity::subSetAttributes(pTraits) | kDrawableUsesNesting;
}

bool kvnDbBillboard::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  if (m_attachedEntity.isNull())
    return true;
  // A paper-space layout has no active viewport record: the entity is drawn unturned.
  OdGeVector3d dir;
  const OdGeMatrix3d turn = activeViewDirection(database(), dir) ? turnFor(dir) : OdGeMatrix3d();
  if (turn == OdGeMatrix3d::kIdentity)
  {
    pWd->geometry().draw(m_attachedEntity.get());
    return true;
  }
  // The push needs its matching pop, or what is drawn afterwards would be turned too.
  pWd->geometry().pushModelTransform(turn);
  pWd->geometry().draw(m_attachedEntity.get());
  pWd->geometry().popModelTransform();
  return true;
}

// Checks the new frame first, transforms the entity next and stores its own values last, so a
// refusal at either step leaves position, normal and up unchanged.
OdResult kvnDbBillboard::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  OdGeVector3d normal = xform * m_normal;
  OdGeVector3d up = xform * m_up;
  if (normal.isZeroLength() || up.isZeroLength())
    return eCannotScaleNonUniformly;
  // Uniform scaling only changes the lengths, which this undoes. Scaling x alone by 2 turns a
  // frame along (1,1,0) and (-1,1,0) into (2,1,0) and (-2,1,0), whose dot product is -3: no longer
  // perpendicular, so it is refused.
  normal.normalize();
  up.normalize();
  if (!normal.isPerpendicularTo(up))
    return eCannotScaleNonUniformly;
  if (!m_attachedEntity.isNull())
  {
    const OdResult res = m_attachedEntity->transformBy(xform);
    if (res != eOk)
      return res;
  }
  m_position = xform * m_position;
  m_normal = normal;
  m_up = up;
  return eOk;
}

OdResult kvnDbBillboard::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  // An empty billboard has no extents of its own; otherwise they are those of the entity as
  // stored, without the turn used for drawing.
  if (m_attachedEntity.isNull())
    return eInvalidExtents;
  return m_attachedEntity->getGeomExtents(extents);
}

// The order must match dwgInFields: base fields, version, frame, class name, entity fields. The
// class name comes before the entity because the reader has to create the object before it can
// read into it.
void kvnDbBillboard::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  OdDbEntity::dwgOutFields(filer);
  filer->wrInt64(K_LAST_KNOWN_VERSION);
  filer->wrPoint3d(m_position);
  filer->wrVector3d(m_normal);
  filer->wrVector3d(m_up);
  if (m_attachedEntity.isNull())
  {
    filer->wrString(OdString());
    return;
  }
  filer->wrString(m_attachedEntity->isA()->name());
  m_attachedEntity->dwgOutFields(filer);
}

// Read into fresh values and taken over only when the whole record was read;
// an empty class name is a billboard without an entity.
OdResult kvnDbBillboard::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  const OdResult base = OdDbEntity::dwgInFields(filer);
  if (base != eOk)
    return base;
  const OdInt64 stamp = filer->rdInt64();
  // Older stamps are accepted and read with the same layout; only a newer one is refused.
  if (stamp > K_LAST_KNOWN_VERSION)
    return eInvalidFileVersion;
  const OdGePoint3d position = filer->rdPoint3d();
  const OdGeVector3d normal = filer->rdVector3d();
  const OdGeVector3d up = filer->rdVector3d();
  if (!normal.isUnitLength() || !up.isUnitLength())
    return eInvalidNormal;
  if (!normal.isPerpendicularTo(up))
    return eInvalidAxis;
  const OdString className = filer->rdString();
  OdSmartPtr<OdDbEntity> entity;
  if (!className.isEmpty())
  {
    // The outermost billboard reads at depth 0 and its entity at depth 1. At depth 8 a billboard
    // that names an entity is refused, which bounds the recursion a record can cause.
    if (g_readDepth >= kMaxNesting)
      throw OdError(eInvalidInput, OD_T("billboards are nested too deep"));
    OdRxClass* cls = odrxGetClass(className);
    OdRxObjectPtr created;
    // Only classes derived from OdDbEntity are created; an unknown or different class leaves the
    // pointer null and throws below.
    if (cls && cls->isDerivedFrom(OdDbEntity::desc()))
      created = cls->create();
    entity = OdDbEntity::cast(created);
    if (entity.isNull())
      throw OdError(eNullPtr, OD_T("the billboard's entity of class \"") + className + OD_T("\" cannot be made"));
    DepthScope depth;
    const OdResult res = entity->dwgInFields(filer);
    if (res != eOk)
      return res;
  }
  m_position = position;
  m_normal = normal;
  m_up = up;
  m_attachedEntity = entity;
  return eOk;
}

void kvnDbBillboard::appendToOwner(OdDbIdPair& idPair, OdDbObject* pOwner, OdDbIdMapping& idMap)
{
  OdDbEntity::appendToOwner(idPair, pOwner, idMap);
  // The mapper stores the object id, so the billboard must already be in a database when it is
  // filed.
  if (database() && !objectId().isNull())
    kvnAddToBillboardDict(database(), this);
}

// Mapper ------------------------------------------------------------------

void kvnDbBillboardMapper::setBillboard(OdSmartPtr<kvnDbBillboard> billboard)
{
  assertWriteEnabled();
  m_billboardId = billboard.isNull() ? OdDbObjectId() : billboard->objectId();
}

OdDbObjectId kvnDbBillboardMapper::billboardId() const
{
  assertReadEnabled();
  return m_billboardId;
}

OdSmartPtr<kvnDbBillboard> kvnDbBillboardMapper::getBillboard() const
{
  assertReadEnabled();
  // An erased billboard counts as absent, while an id that opens as another class is an error and
  // throws.
  if (m_billboardId.isNull() || m_billboardId.isErased())
    return OdSmartPtr<kvnDbBillboard>();
  OdDbObjectPtr object = m_billboardId.safeOpenObject();
  kvnDbBillboardPtr billboard = kvnDbBillboard::cast(object);
  if (billboard.isNull())
    throw OdError(eNotThatKindOfClass);
  return billboard;
}

void kvnDbBillboardMapper::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  OdDbObject::dwgOutFields(filer);
  filer->wrInt64(K_LAST_KNOWN_VERSION);
  filer->wrDbHandle(m_billboardId.isNull() ? OdDbHandle() : m_billboardId.getHandle());
}

OdResult kvnDbBillboardMapper::dwgInFields(OdDbDwgFiler* filer)
{
  assertWriteEnabled();
  const OdResult base = OdDbObject::dwgInFields(filer);
  if (base != eOk)
    return base;
  if (filer->rdInt64() > K_LAST_KNOWN_VERSION)
    return eLoadFailed;
  const OdDbHandle handle = filer->rdDbHandle();
  // The handle is looked up in the filer's database, or in the mapper's own when the filer has
  // none. A handle that yields no valid id leaves the mapper empty and the read still succeeds.
  OdDbDatabase* pDb = filer->database() ? filer->database() : database();
  const OdDbObjectId id = pDb && !handle.isNull() ? pDb->getOdDbObjectId(handle, false) : OdDbObjectId();
  m_billboardId = id.isValid() ? id : OdDbObjectId();
  return eOk;
}

// Dictionary --------------------------------------------------------------

OdDbObjectId kvnGetBillboardDict(OdSmartPtr<OdDbDatabase> db)
{
  // Opened for writing from the start, because a missing dictionary is added to it below.
  OdDbDictionaryPtr nod = db->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId found = nod->getAt(kvnDbBillboard::getBillboardDictName());
  if (!found.isNull())
    return found;
  return nod->setAt(kvnDbBillboard::getBillboardDictName(), OdDbDictionary::createObject());
}

OdResult kvnAddToBillboardDict(OdSmartPtr<OdDbDatabase> db, OdSmartPtr<kvnDbBillboard> billboard)
{
  OdDbDictionaryPtr dict = kvnGetBillboardDict(db).safeOpenObject(OdDb::kForWrite);
  // A new UUID for every call keeps entries from replacing one another. Calling this twice for one
  // billboard therefore gives it two entries.
  const OdString key = OdString::fromQString(QUuid::createUuid().toString());
  kvnDbBillboardMapperPtr mapper = kvnDbBillboardMapper::createObject();
  mapper->setBillboard(billboard);
  dict->setAt(key, mapper);
  return eOk;
}
