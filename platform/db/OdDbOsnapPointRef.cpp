/*
 * Converts an object snap reference to and from the record a dimension association files, and
 * copies one reference onto another. The members are the only state, and each conversion carries
 * the main path, snap kind, index, parameter and point.
 */
#include "OdDbOsnapPointRef.h"

#include "OdDbDimAssoc.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbPointRef, OdRxObject)
ODRX_DEFINE_MEMBERS(OdDbOsnapPointRef, OdDbPointRef)

OdDbDimAssocPointRef OdDbOsnapPointRef::toDimAssocPointRef() const
{
  OdDbDimAssocPointRef ref;
  ref.path = m_main.objectIds();
  ref.osnapType = OdInt16(m_osnapType);
  ref.subentIndex = OdInt32(m_main.subentId().index());
  ref.param = m_param;
  ref.point = m_point;
  return ref;
}

void OdDbOsnapPointRef::set(const OdDbDimAssocPointRef& ref)
{
  m_main = OdDbFullSubentPath(ref.path, OdDbSubentId(ref.path.isEmpty() ? OdDb::kNullSubentType : OdDb::kEdgeSubentType,
                                                       OdGsMarker(ref.subentIndex)));
  // The record has no second entity, so one left from an earlier snap is cleared.
  m_intersect = OdDbFullSubentPath();
  m_osnapType = OdDb::OsnapMode(ref.osnapType);
  m_param = ref.param;
  m_point = ref.point;
}

void OdDbOsnapPointRef::copyFrom(const OdRxObject* pSource)
{
  const OdDbOsnapPointRef* pOther = dynamic_cast<const OdDbOsnapPointRef*>(pSource);
  // A null source fails the cast too, and throws before any member changes.
  if (!pOther)
    throw OdError(eNotApplicable);
  m_osnapType = pOther->m_osnapType;
  m_main = pOther->m_main;
  m_intersect = pOther->m_intersect;
  m_param = pOther->m_param;
  m_point = pOther->m_point;
}
