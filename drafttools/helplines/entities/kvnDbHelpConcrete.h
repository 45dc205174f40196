#ifndef KVN_DB_HELP_CONCRETE_H
#define KVN_DB_HELP_CONCRETE_H

// The part every concrete help curve adds to its base: the help flag on the
// drawn attributes, and the class's version word closing its record (a
// newer word than Version is refused).
#include "kvnDbHelpCurve.h"

#include "OdDbFiler.h"
#include "OdRxClass.h"

// A new curve of the wrapped class; the class not loaded throws.
inline OdSmartPtr<OdDbEntity> kvnNewHelpInner(OdRxClass* cls, const OdChar* name)
{
  if (!cls)
    odDbThrowNotLoaded(name);
  return OdDbEntity::cast(cls->create());
}

template <class Base, OdInt64 Version>
class kvnDbHelpConcrete : public Base
{
public:
  static constexpr OdInt64 VER1 = Version;
  static constexpr OdInt64 _Version = VER1;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override
  {
    const OdResult res = Base::dwgInFields(pFiler);
    if (res != eOk)
      return res;
    return pFiler->rdInt64() > Version ? eInvalidFileVersion : eOk;
  }
  void dwgOutFields(OdDbDwgFiler* pFiler) const override
  {
    Base::dwgOutFields(pFiler);
    pFiler->wrInt64(Version);
  }

protected:
  OdUInt32 subSetAttributes(OdGiDrawableTraits* pTraits) const override
  {
    return Base::subSetAttributes(pTraits) | 0x100;
  }
};

#endif
