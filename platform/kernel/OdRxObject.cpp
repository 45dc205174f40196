/*
 * Supplies the root behaviour of run-time objects: type queries, casts, cloning and comparison. An
 * odQueryXImpl search climbs parent by parent and ends in the queryX here; x turns a null answer
 * into an exception. clone depends on copyFrom and isEqualTo on comparedTo, so overriding the
 * second of each pair changes the first.
 */
#include "OdRxObject.h"

#include "OdRxClass.h"

OdRxClass* OdRxObject::g_pDesc = nullptr;

OdRxObject::~OdRxObject() {}

OdRxClass* OdRxObject::desc() { return g_pDesc; }

OdRxClass* OdRxObject::isA() const { return g_pDesc; }

OdRxObject* OdRxObject::queryX(const OdRxClass* pProtocolClass) const
{
  if (!pProtocolClass)
    return nullptr;
  if (pProtocolClass == g_pDesc)
  {
    // Counted like an extension's reference, which is why x can attach either result without
    // adding another.
    const_cast<OdRxObject*>(this)->addRef();
    return const_cast<OdRxObject*>(this);
  }
  return ::odrxQueryClassX(g_pDesc, pProtocolClass);
}

OdRxObjectPtr OdRxObject::x(const OdRxClass* pProtocolClass) const
{
  OdRxObject* pX = queryX(pProtocolClass);
  if (!pX)
    throw OdError_NotThatKindOfClass(isA(), pProtocolClass);
  return OdRxObjectPtr(pX, kOdRxObjAttach);
}

OdRxObjectPtr OdRxObject::cast(const OdRxObject* pObject) { return OdRxObjectPtr(pObject); }

bool OdRxObject::isKindOf(const OdRxClass* pClass) const
{
  const OdRxClass* pMyClass = isA();
  // An object whose class is not registered has no description and is of no kind, so the answer is
  // false.
  return pMyClass && pMyClass->isDerivedFrom(pClass);
}

long OdRxObject::numRefs() const { return 1; }

OdRxObjectPtr OdRxObject::clone() const
{
  const OdRxClass* pClass = isA();
  if (!pClass)
    throw OdError(eNotInitializedYet);
  OdRxObjectPtr pCopy = pClass->create();
  if (pCopy.isNull())
    throw OdError(eNotApplicable);
  // The root copyFrom throws, so a class needs both a constructor and its own copyFrom before
  // clone succeeds.
  pCopy->copyFrom(this);
  return pCopy;
}

void OdRxObject::copyFrom(const OdRxObject*) { throw OdError(eNotApplicable); }

OdRx::Ordering OdRxObject::comparedTo(const OdRxObject* pOther) const
{
  return pOther == this ? OdRx::kEqual : OdRx::kNotOrderable;
}

bool OdRxObject::isEqualTo(const OdRxObject* pOther) const
{
  return comparedTo(pOther) == OdRx::kEqual;
}

namespace {
OdString classNameForMessage(const OdRxClass* pClass)
{
  if (!pClass)
    return OdString(OD_T("<unregistered class>"));
  return pClass->name();
}
}

// The name strings are temporaries that live until the whole expression ends, so the c_str
// pointers stay valid during format.
OdError_NotThatKindOfClass::OdError_NotThatKindOfClass(const OdRxClass* pObjectClass,
                                                       const OdRxClass* pOfClass)
  : OdError(eNotThatKindOfClass,
            OdString().format(OD_T("Object of class %ls can't be cast to %ls."),
                              classNameForMessage(pObjectClass).c_str(),
                              classNameForMessage(pOfClass).c_str())),
    m_pObjectClass(pObjectClass), m_pOfClass(pOfClass)
{
}

void odrxThrowError(OdResult res) { throw OdError(res); }
