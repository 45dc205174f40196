#ifndef KVN_ANIMATION_FILING_H
#define KVN_ANIMATION_FILING_H

// Reading helpers the animation and track records share.
#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdError.h"

namespace kvnAnimationFiling
{
// Id fields: plain handles before version 114, soft pointers (which deep and
// wblock clones translate) since.
inline OdDbObjectId readId(OdDbDwgFiler* filer, OdInt32 version)
{
  if (version >= 114)
    return filer->rdSoftPointerId();
  const OdDbHandle handle = filer->rdDbHandle();
  OdDbDatabase* db = filer->database();
  return db ? db->getOdDbObjectId(handle, false) : OdDbObjectId();
}

// A count of entries of at least minBytes each that the rest of the record can hold.
inline OdInt32 readCount(OdDbDwgFiler* filer, OdUInt64 minBytes, const wchar_t* what)
{
  const OdInt32 count = filer->rdInt32();
  if (count < 0 || OdUInt64(count) * minBytes > filer->bytesLeft())
    throw OdError(eInvalidDrawing,
                  OdString().format(L"the animation record holds %d %ls, more than it can", int(count), what));
  return count;
}
} // namespace kvnAnimationFiling

#endif
