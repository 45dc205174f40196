#ifndef KVN_BIM_RECORD_FILING_H
#define KVN_BIM_RECORD_FILING_H

// The frame every concrete BIM record shares: the drawing-object part, one base
// record, the class stamp, then the class's own fields read inside one guard.
#include "kvnBimBases.h"

#include "OdDbFiler.h"
#include "OdDbObject.h"
#include "OdError.h"

namespace kvn
{
namespace bim
{
// Runs the reading of a part's own fields: any exception is a damaged record.
template <class Read>
OdResult readGuarded(Read read)
{
  try
  {
    return read();
  }
  catch (...)
  {
    return eInvalidDrawing;
  }
}

// A base part's own record after its base's: null filer refused, the part's
// stamp, then its fields read inside the guard.
template <class Read>
OdResult readStampedPart(OdDbDwgFiler* pFiler, OdUInt64 stamp, Read read)
{
  if (!pFiler)
    return eNullObjectPointer;
  if (OdResult res = readStamp(pFiler, stamp))
    return res;
  return readGuarded(read);
}

// A global id as its bytes.
inline GlobalId readGlobalId(OdDbDwgFiler* pFiler)
{
  GlobalId id;
  pFiler->rdBytes(id.data(), OdUInt32(id.size()));
  return id;
}

inline void writeGlobalId(OdDbDwgFiler* pFiler, const GlobalId& id)
{
  pFiler->wrBytes(id.data(), OdUInt32(id.size()));
}

// Null filer, the drawing-object part, the base record, the class stamp.
template <class Base, class C>
OdResult readRecordHead(OdDbDwgFiler* pFiler, C& obj)
{
  if (!pFiler)
    return eNullObjectPointer;
  if (OdResult res = obj.OdDbObject::dwgInFields(pFiler))
    return res;
  if (OdResult res = obj.Base::dwgInFieldsHelper(pFiler))
    return res;
  return readStamp(pFiler, C::kVersion);
}

template <class Base, class C>
void writeRecordHead(OdDbDwgFiler* pFiler, const C& obj)
{
  obj.OdDbObject::dwgOutFields(pFiler);
  obj.Base::dwgOutFieldsHelper(pFiler);
  pFiler->wrInt64(OdInt64(C::kVersion));
}

// A whole record: the head, then the own fields read by readOwn inside the
// guard; a refused record leaves the object's fields as they were.
template <class Base, class C, class Read>
OdResult readRecord(C& obj, OdDbDwgFiler* pFiler, Read readOwn)
{
  return readKeepingFields(obj, pFiler, [&]() -> OdResult {
    if (OdResult res = readRecordHead<Base>(pFiler, obj))
      return res;
    return readGuarded(readOwn);
  });
}

} // namespace bim
} // namespace kvn

#endif
