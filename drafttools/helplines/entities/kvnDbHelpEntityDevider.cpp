/*
 * Keeps a row of division marks in step with the curve they divide. The linked composite stores
 * the id of a watched entity and registers itself there as a persistent reactor; a change of that
 * entity arrives in modified(), which calls onEntityModified(). The divider answers by dropping
 * its children and building new marks from the curve and its three settings. Attaching works only
 * once the composite is in the same database as the entity. The record is filed in three layers,
 * composite, link and divider, each with its own version.
 */
#include "kvnDbHelpEntityDevider.h"

#include "kvnDbHelpLinear.h"
#include "kvnHLCreators.h"
#include "kvnHLDivideMeasure.h"
#include "kvnHLScopes.h"
#include "kvnHelpLook.h"

#include "OdDbFiler.h"
#include "OdError.h"
#include "OdRxClass.h"

#include <algorithm>
#include <cmath>

// Linked composite -------------------------------------------------------------------------

kvnDbHelpLinkedComposite::kvnDbHelpEntityReactor() = default;

kvnDbHelpLinkedComposite::~kvnDbHelpEntityReactor() = default;

OdDbObjectId kvnDbHelpLinkedComposite::watchedId() const
{
  assertReadEnabled();
  return m_watched;
}

OdDbEntityPtr kvnDbHelpLinkedComposite::watchedEntity() const
{
  assertReadEnabled();
  // Callers get null for a missing, erased or foreign entity alike, and have to test for it.
  if (m_watched.isNull() || m_watched.isErased() || m_watched.database() != database())
    return OdDbEntityPtr();
  return OdDbEntity::cast(m_watched.openObject(OdDb::kForRead));
}

void kvnDbHelpLinkedComposite::attach(OdDbEntityPtr entity)
{
  assertWriteEnabled();
  const OdDbObjectId self = objectId();
  // When the link already stands, this returns before anything is opened for write.
  if (!entity.isNull() && entity->objectId() == m_watched && !self.isNull() && entity->hasPersistentReactor(self))
    return;
  if (!m_watched.isNull() && (entity.isNull() || entity->objectId() != m_watched))
  {
    // The second argument opens erased objects too, so the reactor also comes off an old entity
    // that has been erased meanwhile.
    OdDbObjectPtr old = m_watched.openObject(OdDb::kForWrite, true);
    if (!old.isNull())
      old->removePersistentReactor(self);
  }
  if (entity.isNull())
    return;
  // The reactor is registered by object id, which a composite outside a database does not have.
  // Add it to the database first; otherwise this call returns without linking.
  if (self.isNull() || !entity->database() || entity->database() != database())
    return;
  HL::UpgradeOpenScope open(entity);
  entity->addPersistentReactor(self);
  m_watched = entity->objectId();
}

// With clearHandle false only the reactor is removed and the id stays, which lets reattach() find
// the entity again after an unerase.
void kvnDbHelpLinkedComposite::detach(bool clearHandle)
{
  assertWriteEnabled();
  if (!m_watched.isNull() && m_watched.database() == database())
  {
    OdDbObjectPtr watched = m_watched.openObject(OdDb::kForWrite, true);
    if (!watched.isNull())
      watched->removePersistentReactor(objectId());
  }
  if (clearHandle)
    m_watched = OdDbObjectId();
}

void kvnDbHelpLinkedComposite::reattach()
{
  assertWriteEnabled();
  // A missing, foreign or erased entity is passed over silently; only an object that is no entity
  // throws.
  if (m_watched.isNull() || !database() || m_watched.database() != database() || m_watched.isErased())
    return;
  OdDbObjectPtr object = m_watched.openObject(OdDb::kForWrite);
  if (object.isNull())
    return;
  OdDbEntityPtr entity = OdDbEntity::cast(object);
  if (entity.isNull())
    throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
  attach(entity);
}

// Restores a missing reactor when the composite closes. This matters after dwgInFields, which sets
// the id alone and registers nothing. It holds back while either object is erased and during undo,
// loading or a change of ids, when other objects should not be modified.
OdResult kvnDbHelpLinkedComposite::subClose()
{
  const OdResult res = kvnDbHelpCompositeEntity::subClose();
  OdDbDatabase* db = database();
  if (res != eOk || !db || m_watched.isNull() || m_watched.database() != db || m_watched.isErased() || isErased() ||
      isUndoing() || isOdDbObjectIdsInFlux() || db->isDatabaseLoading())
    return res;
  try
  {
    OdDbEntityPtr watched = OdDbEntity::cast(m_watched.openObject(OdDb::kForRead));
    if (!watched.isNull() && !watched->hasPersistentReactor(objectId()))
    {
      HL::UpgradeOpenScope open(watched);
      watched->addPersistentReactor(objectId());
    }
  }
  catch (const OdError&)
  {
    // An entity that cannot be opened now stays as it is.
  }
  return res;
}

void kvnDbHelpLinkedComposite::modified(const OdDbObject* object)
{
  // m_answering stops a second round: if the answer itself makes the watched entity report a
  // change, that report is ignored.
  if (m_answering || !object || m_watched.isNull() || object->objectId() != m_watched)
    return;
  OdDbDatabase* db = database();
  if (!db || db->isDatabaseLoading() || isUndoing() || isOdDbObjectIdsInFlux())
    return;
  bool wasWritable = false;
  // A notified object is not yet open for write, which onEntityModified() asserts. wasWritable
  // carries the earlier state to downgradeToNotify(); since the catch below swallows every
  // exception, the flag and the open state are both put back.
  upgradeFromNotify(wasWritable);
  m_answering = true;
  try
  {
    onEntityModified(watchedEntity());
  }
  catch (...)
  {
    // A curve that gives no marks leaves none; the change of the curve stands.
  }
  m_answering = false;
  downgradeToNotify(wasWritable);
}

void kvnDbHelpLinkedComposite::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  kvnDbHelpCompositeEntity::dwgOutFields(pFiler);
  pFiler->wrInt64(REACTOR_VER1);
  // A soft pointer refers to the entity without owning it.
  pFiler->wrSoftPointerId(m_watched);
}

OdResult kvnDbHelpLinkedComposite::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = kvnDbHelpCompositeEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  const OdInt64 version = pFiler->rdInt64();
  // An older record has no id to read, so m_watched keeps its value. A newer one still yields its
  // id, but the error returned for it makes the divider stop before reading its own fields.
  if (version < REACTOR_VER1)
    return pFiler->filerStatus();
  // Only the id: the watched entity is opened when it is used.
  m_watched = pFiler->rdSoftPointerId();
  if (version > REACTOR_VER1)
    return eInvalidFileVersion;
  return pFiler->filerStatus();
}

// Divider ----------------------------------------------------------------------------------

ODRX_DEFINE_MEMBERS_EX(kvnDbHelpEntityDevider, kvnDbHelpCompositeEntity, DBOBJECT_CONSTR, 33, 55, 3071,
                       OD_T("kvnDbHelpCompositeEntity"), OD_T("kvnDbHelpCompositeEntity"))

kvnDbHelpEntityDevider::kvnDbHelpEntityDevider() = default;

kvnDbHelpEntityDevider::~kvnDbHelpEntityDevider() = default;

namespace {

// Takes 64 bits so that the limits apply before narrowing: -3 becomes 0, and anything above
// kMaxNumber becomes kMaxNumber.
OdInt32 heldNumber(OdInt64 number)
{
  return OdInt32(std::min<OdInt64>(std::max<OdInt64>(number, 0), kvnDbHelpEntityDevider::kMaxNumber));
}

} // namespace

OdResult kvnDbHelpEntityDevider::set(int number, double segmentLength, bool arcSegment)
{
  assertWriteEnabled();
  // An out-of-range number is refused and all three settings stay, whereas setNumber() clamps it.
  // The marks do not change until the next rebuild.
  if (number < 0 || number > kMaxNumber)
    return eInvalidInput;
  m_number = number;
  m_segmentLength = segmentLength;
  m_arcSegment = arcSegment;
  return eOk;
}

int kvnDbHelpEntityDevider::number() const
{
  assertReadEnabled();
  return m_number;
}

double kvnDbHelpEntityDevider::segmentLength() const
{
  assertReadEnabled();
  return m_segmentLength;
}

bool kvnDbHelpEntityDevider::arcSegment() const
{
  assertReadEnabled();
  return m_arcSegment;
}

void kvnDbHelpEntityDevider::setNumber(int number) { m_number = heldNumber(number); }

void kvnDbHelpEntityDevider::setSegmentLength(double length) { m_segmentLength = length; }

// Unlike the other two setters this one rebuilds the marks at once, so when several settings
// change, call it last. It needs the divider open for write.
void kvnDbHelpEntityDevider::setArcSegment(bool arcSegment)
{
  m_arcSegment = arcSegment;
  onEntityModified(watchedEntity());
}

// Rebuilds on request. Without a watched entity it returns early and the present marks stay.
// ownChange false makes the marks part of the caller's change; the former flag is restored on
// success and on a throw, so nested calls do not disturb each other.
void kvnDbHelpEntityDevider::rebuild(bool ownChange)
{
  assertWriteEnabled();
  OdDbEntityPtr watched = watchedEntity();
  if (watched.isNull())
    return;
  const bool before = m_inCallersChange;
  m_inCallersChange = !ownChange;
  try
  {
    onEntityModified(watched);
  }
  catch (...)
  {
    m_inCallersChange = before;
    throw;
  }
  m_inCallersChange = before;
}

// The argument is ignored and the watched entity fetched anew. Called from modified(), m_answering
// is set and the guard is idle; called from setArcSegment() outside any such change, it is armed.
void kvnDbHelpEntityDevider::onEntityModified(OdDbEntityPtr)
{
  assertWriteEnabled();
  // Answering a change of the curve, the marks belong to that change and undo
  // takes both back together; otherwise they are a change of their own.
  HL::DbStateGuard guard(database(),
                        m_answering || m_inCallersChange ? HL::DbStateGuard::Idle : HL::DbStateGuard::Armed);
  guard.begin();
  // The old marks go before the curve is checked, so a missing entity, one that is no curve, or a
  // failed division leaves the divider empty.
  eraseEntities();
  OdDbEntityPtr watched = watchedEntity();
  if (watched.isNull())
    return;
  OdDbCurvePtr curve = OdDbCurve::cast(watched);
  if (curve.isNull())
    throw OdError_NotThatKindOfClass(watched->isA(), OdDbCurve::desc());
  HL::HLSegmentList marks;
  HL::CurveDivision::build(HL::CurveDivision::byCount(curve, OdUInt32(heldNumber(m_number)), m_segmentLength,
                                                      m_arcSegment),
                           marks);
  // Both pointers hold the curve open, so both are released; from here on only the computed marks
  // are needed.
  watched.release();
  curve.release();
  // The marks are children only: they take the divider's look, not a place in a block.
  for (const HL::HLSegmentData& mark : marks)
  {
    kvnDbHelpSegmentPtr segment = kvnDbHelpSegment::createObject();
    segment->set(mark.first, mark.second);
    segment->setPropertiesFrom(this, false);
    OdDbEntityPtr child = segment;
    // Dropping this reference, with appendEntity() releasing child, leaves the list as the only
    // holder of the mark.
    segment.release();
    appendEntity(child);
  }
}

OdResult kvnDbHelpEntityDevider::subErase(bool erasing)
{
  const OdResult res = kvnDbHelpCompositeEntity::subErase(erasing);
  if (res != eOk)
    return res;
  if (erasing)
  {
    // The id is kept for the unerase branch. As the divider now counts as erased, subClose() does
    // not put the reactor back.
    detach(false);
    eraseEntities();
  }
  else
    reattach();
  return eOk;
}

OdResult kvnDbHelpEntityDevider::subTransformBy(const OdGeMatrix3d&)
{
  // Succeeds without moving anything, because the marks take their place from the curve and follow
  // it when it changes.
  assertWriteEnabled();
  return eOk;
}

OdResult kvnDbHelpEntityDevider::subGetOsnapPoints(OdDb::OsnapMode, OdGsMarker, const OdGePoint3d&,
                                                   const OdGePoint3d&, const OdGeMatrix3d&, OdGePoint3dArray&,
                                                   const OdGeMatrix3d&) const
{
  assertReadEnabled();
  return eNotImplementedYet;
}

OdResult kvnDbHelpEntityDevider::subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark,
                                                   const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                                   const OdGeMatrix3d& xWorldToEye,
                                                   OdGePoint3dArray& snapPoints) const
{
  assertReadEnabled();
  // Only end, midpoint and nearest snaps are passed on to the marks. Their points collect in one
  // array, and a mark's own result is ignored, so one that fails does not stop the rest.
  if (osnapMode != OdDb::kOsModeEnd && osnapMode != OdDb::kOsModeMid && osnapMode != OdDb::kOsModeNear)
    return eNotApplicable;
  const int count = numEntities();
  for (int i = 0; i < count; ++i)
    entityAt(unsigned(i))->getOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, xWorldToEye,
                                          snapPoints);
  return eOk;
}

bool kvnDbHelpEntityDevider::subIsContentSnappable() const { return true; }

void kvnDbHelpEntityDevider::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  assertReadEnabled();
  kvnDbHelpLinkedComposite::dwgOutFields(pFiler);
  pFiler->wrInt64(DEVIDER_VER1);
  pFiler->wrInt64(m_number);
  pFiler->wrDouble(m_segmentLength);
  pFiler->wrBool(m_arcSegment);
}

OdResult kvnDbHelpEntityDevider::dwgInFields(OdDbDwgFiler* pFiler)
{
  assertWriteEnabled();
  OdResult res = kvnDbHelpLinkedComposite::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  const OdInt64 version = pFiler->rdInt64();
  // The status is checked before the version is trusted, so a failed read is not mistaken for an
  // old record, which would end with eOk and the settings untouched.
  if (pFiler->filerStatus() != eOk)
    return pFiler->filerStatus();
  if (version < DEVIDER_VER1)
    return eOk;
  // The values wait in locals until the status and the length are checked, so a broken record
  // changes no setting. For the number, a stored 4294967295 has the low 32 bits of -1 and is held
  // at 0.
  const OdInt64 number = pFiler->rdInt64();
  const double length = pFiler->rdDouble();
  const bool arc = pFiler->rdBool();
  if (pFiler->filerStatus() != eOk)
    return pFiler->filerStatus();
  if (!std::isfinite(length))
    throw OdError(eInvalidDrawing, OD_T("a divider's segment length is no number"));
  // The low 32 bits, held in the range a division takes.
  m_number = heldNumber(OdInt32(OdUInt32(OdUInt64(number))));
  m_segmentLength = length;
  m_arcSegment = arc;
  // A newer record still has its three known fields stored before the version error is returned.
  return version > DEVIDER_VER1 ? eInvalidFileVersion : eOk;
}
