/*
 * Stores dimension variable overrides in an object's extended data, as code/value pairs between
 * braces after a "DSTYLE" string in the "ACAD" data. Every change reads the pairs into an array,
 * edits it and has writeList() rebuild the list, leaving the other "ACAD" items around it in
 * place. Values pass through valueItem() before they are written, so each is stored in the item
 * type its variable takes. DIMTALN goes its own way, under a separate application name with its
 * own get, set and remove functions.
 */
#include "OdDbDimStyleOverrides.h"

#include "OdDbDatabase.h"
#include "OdDbDimVars.h"
#include "OdDbObject.h"
#include "OdError.h"

#include <cmath>
#include <limits>

namespace
{
const OdChar* const kAcad = OD_T("ACAD");
const OdChar* const kTalnApp = OD_T("ACAD_DSTYLE_DIMTALN");
const int kTalnCode = 392;

// Accepts null, which lets callers pass nextPtr() unchecked. The data kind is tested before the
// string is read, and the comparison ignores case.
bool isText(const OdResBuf* p, int code, const OdChar* text)
{
  return p && p->restype() == code && p->dataKind() == OdResBuf::kStringValue &&
         p->getString().iCompare(text) == 0;
}

// Being noreturn, it can end valueItem() without a return value there, and its callers need no
// break after it.
[[noreturn]] void badOverride(int groupCode, const OdChar* why)
{
  OdString text;
  text.format(OD_T("Dimension override %d: %ls"), groupCode, why);
  throw OdError(eInvalidInput, text);
}

// The value item of a variable: the item kind its variable takes.
OdResBufPtr valueItem(OdDbObject* pObj, int groupCode, const OdResBuf* pValue)
{
  if (groupCode == kTalnCode)
    badOverride(groupCode, OD_T("DIMTALN is kept apart (oddbSetDimTalnOverride)"));
  const int index = OdDbDimVars::indexOfGroupCode(groupCode);
  if (index < 0)
    badOverride(groupCode, OD_T("no dimension variable"));
  if (!pValue)
    badOverride(groupCode, OD_T("no value"));
  const OdResBuf::DataKind kind = pValue->dataKind();
  // Relies on the integer kinds standing next to each other in the DataKind enumeration, from 8 to
  // 64 bits.
  const bool isInt = kind >= OdResBuf::kInt8Value && kind <= OdResBuf::kInt64Value;
  switch (OdDbDimVars::info(index).kind)
  {
  case OdDbDimVars::kDbl:
    // Integers are accepted for a real variable and stored as reals, so a 2 given as 1070 is
    // written as 1040 with 2.0.
    if (kind == OdResBuf::kDoubleValue || isInt)
      return OdResBuf::newRb(1040, pValue->getDouble());
    break;
  case OdDbDimVars::kStr:
    if (kind == OdResBuf::kStringValue)
      return OdResBuf::newRb(1000, pValue->getString());
    break;
  case OdDbDimVars::kId:
  {
    OdDbHandle h;
    if (kind == OdResBuf::kObjectIdValue)
      h = pValue->getHandle();
    else if (kind == OdResBuf::kStringValue)
    {
      h = OdDbHandle(pValue->getString());
      // An empty string or "0" is a deliberate null handle. Any other text that yields a null
      // handle isn't a handle at all and ends in the wrong kind error.
      if (h.isNull() && !pValue->getString().isEmpty() && pValue->getString() != OD_T("0"))
        break;
    }
    else
      break;
    OdResBufPtr p = OdResBuf::newRb(1005);
    p->setString(h.ascii());
    (void)pObj;
    return p;
  }
  case OdDbDimVars::kClr:
  case OdDbDimVars::kI16:
  case OdDbDimVars::kBool:
  case OdDbDimVars::kLw:
    if (isInt || kind == OdResBuf::kBoolValue)
    {
      const OdInt64 v = pValue->getInt64();
      // The range spans signed and unsigned 16 bits, -32768 to 65535. The upper half wraps when
      // stored: 40000 is kept as -25536.
      if (v < std::numeric_limits<OdInt16>::min() || v > std::numeric_limits<OdUInt16>::max())
        badOverride(groupCode, OD_T("value out of range"));
      return OdResBuf::newRb(1070, static_cast<OdInt16>(v));
    }
    break;
  }
  badOverride(groupCode, OD_T("value of the wrong kind"));
}

// The raw pointers point into pChain and are valid only while it holds those items. As the chain
// is a copy, cutting it changes nothing in the object until setXData() is called.
struct DstyleList
{
  OdResBufPtr pChain;            // the whole "ACAD" chain (copy), null when none
  OdResBuf* pBeforeDstyle = nullptr;  // item before 1000 "DSTYLE" (null when none)
  OdResBuf* pOpen = nullptr;     // 1002 "{"
  OdResBuf* pClose = nullptr;    // 1002 "}"
};

// Finds the first DSTYLE list of the "ACAD" data; pOpen is null without one.
DstyleList findList(const OdDbObject* pObj)
{
  DstyleList list;
  OdResBufPtr pData = pObj->xData(kAcad);
  if (pData.isNull())
    return list;
  list.pChain = OdResBuf::copyChain(pData);
  OdResBuf* pPrev = nullptr;
  for (OdResBuf* p = list.pChain.get(); p; pPrev = p, p = p->nextPtr())
  {
    if (p->restype() != 1000 || !isText(p, 1000, OD_T("DSTYLE")))
      continue;
    OdResBuf* pOpen = p->nextPtr();
    // A "DSTYLE" without an opening brace, or without a closing one further on, returns with pOpen
    // null, which callers treat as no list.
    if (!isText(pOpen, 1002, OD_T("{")))
      return list;
    for (OdResBuf* q = pOpen->nextPtr(); q; q = q->nextPtr())
    {
      if (isText(q, 1002, OD_T("}")))
      {
        list.pBeforeDstyle = pPrev;
        list.pOpen = pOpen;
        list.pClose = q;
        return list;
      }
      // The list is walked two items at a time, so the closing brace is looked for only where a
      // code could stand.
      q = q->nextPtr();  // the value item
      if (!q)
        break;
    }
    return list;
  }
  return list;
}

void registerApp(OdDbObject* pObj, const OdChar* appName)
{
  if (OdDbDatabase* pDb = pObj->database())
    pDb->newRegApp(appName);
}

// Writes the "ACAD" data with the list replaced by the given pairs.
void writeList(OdDbObject* pObj, const OdDbDimStyleOverrideArray& pairs)
{
  pObj->assertWriteEnabled();
  DstyleList list = findList(pObj);
  OdResBufPtr pHead = list.pChain.isNull() ? OdResBuf::newRb(1001, kAcad) : list.pChain;
  // Cut the old list out: keep what lies before "DSTYLE" and after "}".
  OdResBufPtr pAfter;
  // Without an old list the new one goes after the last item, which is the 1001 head itself if the
  // object had no "ACAD" data.
  OdResBuf* pInsertAfter = pHead->last();
  if (list.pOpen)
  {
    // The rest must be held before the chain is cut below, since cutting lets go of everything
    // that follows.
    pAfter = list.pClose->next();
    pInsertAfter = list.pBeforeDstyle ? list.pBeforeDstyle : pHead.get();
    pInsertAfter->setNext(nullptr);
  }
  if (!pairs.isEmpty())
  {
    OdResBuf* pTail = pInsertAfter->setNext(OdResBuf::newRb(1000, OD_T("DSTYLE")));
    pTail = pTail->setNext(OdResBuf::newRb(1002, OD_T("{")));
    for (const OdDbDimStyleOverride& o : pairs)
    {
      pTail = pTail->setNext(OdResBuf::newRb(1070, o.groupCode));
      // A copy is linked in, because setNext() on the array's own item would tie the caller's
      // value into this chain.
      pTail = pTail->setNext(o.value->copyRb());
    }
    pTail = pTail->setNext(OdResBuf::newRb(1002, OD_T("}")));
    pTail->setNext(pAfter);
  }
  else
    pInsertAfter->setNext(pAfter);
  // The application name is registered only if items follow the head. A head alone carries no data
  // and is how the "ACAD" data is cleared once the last override is gone.
  if (pHead->nextPtr())
    registerApp(pObj, kAcad);
  pObj->setXData(pHead);
}
} // namespace

// Gives an empty array for a null object or when there is no complete list. The values are copies,
// so changing them doesn't touch the object. Pairs whose code item isn't numeric are left out, and
// so don't survive the next write.
OdDbDimStyleOverrideArray oddbGetDimStyleOverrides(const OdDbObject* pObj)
{
  OdDbDimStyleOverrideArray result;
  if (!pObj)
    return result;
  DstyleList list = findList(pObj);
  if (!list.pOpen)
    return result;
  for (OdResBuf* p = list.pOpen->nextPtr(); p && p != list.pClose; p = p->nextPtr())
  {
    OdResBuf* pValue = p->nextPtr();
    if (!pValue)
      break;
    if (p->restype() == 1070 && p->dataKind() != OdResBuf::kNoValue && p->dataKind() != OdResBuf::kStringValue)
    {
      OdDbDimStyleOverride o;
      o.groupCode = p->getInt16();
      o.value = pValue->copyRb();
      result.append(o);
    }
    // Together with the loop's own step this moves on by a whole pair.
    p = pValue;
  }
  return result;
}

// If a code occurs twice the first pair wins, the same one that oddbSetDimStyleOverride()
// replaces.
OdResBufPtr oddbGetDimStyleOverride(const OdDbObject* pObj, int groupCode)
{
  for (const OdDbDimStyleOverride& o : oddbGetDimStyleOverrides(pObj))
    if (o.groupCode == groupCode)
      return o.value;
  return OdResBufPtr();
}

void oddbSetDimStyleOverride(OdDbObject* pObj, int groupCode, const OdResBuf* pValue)
{
  if (!pObj)
    throw OdError(eNullObjectPointer);
  OdDbDimStyleOverride entry;
  entry.groupCode = static_cast<OdInt16>(groupCode);
  // Checked before anything is read or written, so a bad code or value throws with the object
  // unchanged. A replaced override keeps its place in the list, and a new one goes to the end.
  entry.value = valueItem(pObj, groupCode, pValue);
  OdDbDimStyleOverrideArray pairs = oddbGetDimStyleOverrides(pObj);
  bool replaced = false;
  for (OdDbDimStyleOverride& o : pairs)
  {
    if (o.groupCode == groupCode)
    {
      o.value = entry.value;
      replaced = true;
      break;
    }
  }
  if (!replaced)
    pairs.append(entry);
  writeList(pObj, pairs);
}

// The item type given here needn't be the one stored: valueItem() converts, so an integer set on a
// real variable becomes a 1040 item.
void oddbSetDimStyleOverrideInt16(OdDbObject* pObj, int groupCode, OdInt16 value)
{
  oddbSetDimStyleOverride(pObj, groupCode, OdResBuf::newRb(1070, value));
}

void oddbSetDimStyleOverrideDouble(OdDbObject* pObj, int groupCode, double value)
{
  oddbSetDimStyleOverride(pObj, groupCode, OdResBuf::newRb(1040, value));
}

void oddbSetDimStyleOverrideString(OdDbObject* pObj, int groupCode, const OdString& value)
{
  oddbSetDimStyleOverride(pObj, groupCode, OdResBuf::newRb(1000, value));
}

void oddbSetDimStyleOverrideObjectId(OdDbObject* pObj, int groupCode, const OdDbObjectId& value)
{
  oddbSetDimStyleOverride(pObj, groupCode, OdResBuf::newRb(1005, value));
}

// Write access is asserted only inside writeList(), so asking for a code that isn't there returns
// false even on an object open for read.
bool oddbRemoveDimStyleOverride(OdDbObject* pObj, int groupCode)
{
  if (!pObj)
    return false;
  OdDbDimStyleOverrideArray pairs = oddbGetDimStyleOverrides(pObj);
  for (OdUInt32 i = 0; i < pairs.size(); ++i)
  {
    if (pairs[i].groupCode == groupCode)
    {
      pairs.removeAt(i);
      writeList(pObj, pairs);
      return true;
    }
  }
  return false;
}

// Replaces the whole list instead of merging into it, and an empty array removes it. All values
// are converted before the single write, so one bad entry leaves the old list standing.
void oddbSetDimStyleOverrides(OdDbObject* pObj, const OdDbDimStyleOverrideArray& overrides)
{
  if (!pObj)
    throw OdError(eNullObjectPointer);
  OdDbDimStyleOverrideArray pairs;
  for (const OdDbDimStyleOverride& o : overrides)
  {
    OdDbDimStyleOverride entry;
    entry.groupCode = o.groupCode;
    entry.value = valueItem(pObj, o.groupCode, o.value);
    pairs.append(entry);
  }
  writeList(pObj, pairs);
}

// The result tells whether the override exists and value what it is. If it returns false, value is
// untouched; data without a usable pair for the code returns true with value false.
bool oddbGetDimTalnOverride(const OdDbObject* pObj, bool& value)
{
  if (!pObj)
    return false;
  OdResBufPtr pData = pObj->xData(kTalnApp);
  if (pData.isNull())
    return false;
  value = false;
  for (OdResBuf* p = pData->nextPtr(); p; p = p->nextPtr())
  {
    if (p->restype() == 1070 && p->dataKind() != OdResBuf::kStringValue && p->getInt16() == kTalnCode)
    {
      OdResBuf* pValue = p->nextPtr();
      if (pValue && pValue->dataKind() != OdResBuf::kStringValue && pValue->dataKind() != OdResBuf::kNoValue)
        value = pValue->getInt16() != 0;
      break;
    }
  }
  return true;
}

void oddbSetDimTalnOverride(OdDbObject* pObj, bool value)
{
  if (!pObj)
    throw OdError(eNullObjectPointer);
  pObj->assertWriteEnabled();
  registerApp(pObj, kTalnApp);
  OdResBufPtr pHead = OdResBuf::newRb(1001, kTalnApp);
  pHead->setNext(OdResBuf::newRb(1070, static_cast<OdInt16>(kTalnCode)))
      ->setNext(OdResBuf::newRb(1070, static_cast<OdInt16>(value ? 1 : 0)));
  pObj->setXData(pHead);
}

bool oddbRemoveDimTalnOverride(OdDbObject* pObj)
{
  // Checked before write access is asserted, so nothing is demanded of an object that has no such
  // override.
  if (!pObj || pObj->xData(kTalnApp).isNull())
    return false;
  pObj->assertWriteEnabled();
  // Setting just the application name, with no items after it, is the usual way to delete that
  // application's extended data.
  pObj->setXData(OdResBuf::newRb(1001, kTalnApp));
  return true;
}
