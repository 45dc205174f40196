/*
 * Turns typed DXF values into result-buffer items and back. Each write call builds one item and
 * hands it to wrItem; reading pulls items one at a time from readItem, makes one of them current,
 * and the typed read calls take their value from that one after checking it. A single pushed-back
 * item gives the look-ahead that the tests for markers, extended data and the end of an object
 * rest on. The result-buffer filer at the end supplies both ends of this path with a chain in
 * memory.
 */
#include "OdDbDxfFiler.h"

#include "OdDbFiler.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

#include <cmath>

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbDxfFiler, OdDbFiler);
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbResBufDxfFiler, OdDbDxfFiler);

OdDbDxfFiler::OdDbDxfFiler() = default;
OdDbDxfFiler::~OdDbDxfFiler() = default;

// Writing ---------------------------------------------------------------------

void OdDbDxfFiler::wrName(int groupCode, const OdString& value) { wrItem(OdResBuf::newRb(groupCode, value)); }
void OdDbDxfFiler::wrString(int groupCode, const OdString& value) { wrItem(OdResBuf::newRb(groupCode, value)); }
void OdDbDxfFiler::wrBool(int groupCode, bool value) { wrItem(OdResBuf::newRb(groupCode, value)); }
void OdDbDxfFiler::wrInt8(int groupCode, OdInt8 value) { wrItem(OdResBuf::newRb(groupCode, value)); }
// Result buffers hold signed integers, so unsigned values go in as the signed value of the same
// width and bits: 200 is stored as -56, and a reader gets 200 back by casting to OdUInt8.
void OdDbDxfFiler::wrUInt8(int groupCode, OdUInt8 value)
{
  wrItem(OdResBuf::newRb(groupCode, static_cast<OdInt8>(value)));
}
void OdDbDxfFiler::wrInt16(int groupCode, OdInt16 value) { wrItem(OdResBuf::newRb(groupCode, value)); }
void OdDbDxfFiler::wrUInt16(int groupCode, OdUInt16 value)
{
  wrItem(OdResBuf::newRb(groupCode, static_cast<OdInt16>(value)));
}
void OdDbDxfFiler::wrInt32(int groupCode, OdInt32 value) { wrItem(OdResBuf::newRb(groupCode, value)); }
void OdDbDxfFiler::wrUInt32(int groupCode, OdUInt32 value)
{
  wrItem(OdResBuf::newRb(groupCode, static_cast<OdInt32>(value)));
}
void OdDbDxfFiler::wrInt64(int groupCode, OdInt64 value) { wrItem(OdResBuf::newRb(groupCode, value)); }
void OdDbDxfFiler::wrUInt64(int groupCode, OdUInt64 value)
{
  wrItem(OdResBuf::newRb(groupCode, static_cast<OdInt64>(value)));
}

void OdDbDxfFiler::wrHandle(int groupCode, OdDbHandle value)
{
  OdResBufPtr pRb = OdResBuf::newRb(groupCode);
  pRb->setHandle(value);
  wrItem(pRb);
}

void OdDbDxfFiler::wrObjectId(int groupCode, OdDbObjectId value) { wrItem(OdResBuf::newRb(groupCode, value)); }

// The angle goes in as given, with no change of unit here, and the precision is not used because
// the item holds the full double.
void OdDbDxfFiler::wrAngle(int groupCode, double value, int)
{
  wrItem(OdResBuf::newRb(groupCode, value));
}

void OdDbDxfFiler::wrDouble(int groupCode, double value, int)
{
  wrItem(OdResBuf::newRb(groupCode, value));
}

void OdDbDxfFiler::wrPoint2d(int groupCode, const OdGePoint2d& value, int)
{
  wrItem(OdResBuf::newRb(groupCode, value));
}

void OdDbDxfFiler::wrPoint3d(int groupCode, const OdGePoint3d& value, int)
{
  wrItem(OdResBuf::newRb(groupCode, value));
}

void OdDbDxfFiler::wrVector2d(int groupCode, const OdGeVector2d& value, int)
{
  OdResBufPtr pRb = OdResBuf::newRb(groupCode);
  pRb->setVector2d(value);
  wrItem(pRb);
}

void OdDbDxfFiler::wrVector3d(int groupCode, const OdGeVector3d& value, int)
{
  wrItem(OdResBuf::newRb(groupCode, value));
}

void OdDbDxfFiler::wrScale3d(int groupCode, const OdGeScale3d& value, int)
{
  // A scale has no value kind of its own in a result buffer, so it travels as a point; rdScale3d
  // turns it back.
  wrItem(OdResBuf::newRb(groupCode, OdGePoint3d(value.sx, value.sy, value.sz)));
}

void OdDbDxfFiler::wrBinaryChunk(int groupCode, const OdBinaryData& value)
{
  wrItem(OdResBuf::newRb(groupCode, value));
}

void OdDbDxfFiler::wrBinaryChunk(int groupCode, const OdUInt8* pBuffer, OdUInt32 numBytes)
{
  OdBinaryData data;
  data.resize(numBytes);
  // The bytes are copied, so the caller may free pBuffer afterwards; with numBytes 0 it is not
  // read at all.
  for (OdUInt32 i = 0; i < numBytes; ++i)
    data[i] = pBuffer[i];
  wrBinaryChunk(groupCode, data);
}

// Group 100 with the class name is what atSubclassData looks for on reading.
void OdDbDxfFiler::wrSubclassMarker(const OdString& subClassName) { wrString(100, subClassName); }
void OdDbDxfFiler::wrEmbeddedObjectStart() { wrString(101, OD_T("Embedded Object")); }
void OdDbDxfFiler::wrComment(const OdString& comment) { wrString(999, comment); }

// The Opt calls leave out a value equal to its default unless the filer includes defaults. Nothing
// is then written in its place, so the reading side must start from the same default.
void OdDbDxfFiler::wrStringOpt(int groupCode, const OdString& value)
{
  if (includesDefaultValues() || !value.isEmpty())
    wrString(groupCode, value);
}

void OdDbDxfFiler::wrBoolOpt(int groupCode, bool value, bool defaultValue)
{
  if (includesDefaultValues() || value != defaultValue)
    wrBool(groupCode, value);
}

void OdDbDxfFiler::wrInt8Opt(int groupCode, OdInt8 value, OdInt8 defaultValue)
{
  if (includesDefaultValues() || value != defaultValue)
    wrInt8(groupCode, value);
}

void OdDbDxfFiler::wrInt16Opt(int groupCode, OdInt16 value, OdInt16 defaultValue)
{
  if (includesDefaultValues() || value != defaultValue)
    wrInt16(groupCode, value);
}

void OdDbDxfFiler::wrInt32Opt(int groupCode, OdInt32 value, OdInt32 defaultValue)
{
  if (includesDefaultValues() || value != defaultValue)
    wrInt32(groupCode, value);
}

void OdDbDxfFiler::wrDoubleOpt(int groupCode, double value, double defaultValue, int precision)
{
  // The comparison is exact: with a default of 1.0, a value of 1.0000001 is still written.
  if (includesDefaultValues() || value != defaultValue)
    wrDouble(groupCode, value, precision);
}

void OdDbDxfFiler::wrAngleOpt(int groupCode, double value, double defaultValue, int precision)
{
  if (includesDefaultValues() || value != defaultValue)
    wrAngle(groupCode, value, precision);
}

void OdDbDxfFiler::wrVector3dOpt(int groupCode, const OdGeVector3d& value, const OdGeVector3d& defaultValue,
                                 int precision)
{
  if (includesDefaultValues() || value != defaultValue)
    wrVector3d(groupCode, value, precision);
}

void OdDbDxfFiler::wrObjectIdOpt(int groupCode, OdDbObjectId value)
{
  if (includesDefaultValues() || !value.isNull())
    wrObjectId(groupCode, value);
}

// Reading ---------------------------------------------------------------------

OdResBufPtr OdDbDxfFiler::readItem() { return OdResBufPtr(); }

// A pushed-back item is delivered before a new one is read, and the move has to leave
// m_pPushedBack null or the same item would come again. The base readItem returns nothing, so a
// filer that does not override it is at its end at once.
int OdDbDxfFiler::nextItem()
{
  if (!m_pPushedBack.isNull())
    m_pCurrent = std::move(m_pPushedBack);
  else
    m_pCurrent = readItem();
  return m_pCurrent.isNull() ? kEndOfData : m_pCurrent->restype();
}

// Also copies the item into the caller's buffer, if one is given. At the end of data the buffer is
// left untouched, so test the returned code before using it.
int OdDbDxfFiler::nextItem(OdResBuf* pRb)
{
  const int code = nextItem();
  if (pRb && !m_pCurrent.isNull())
  {
    OdResBufPtr pCopy = m_pCurrent->copyRb();
    OdResBufPtr pKeepNext = pRb->next();
    // Copy value and type into the caller's buffer, keeping its link.
    pRb->setRestype(pCopy->restype());
    switch (pCopy->dataKind())
    {
    case OdResBuf::kNoValue: break;
    case OdResBuf::kStringValue: pRb->setString(pCopy->getString()); break;
    case OdResBuf::kBoolValue: pRb->setBool(pCopy->getBool()); break;
    case OdResBuf::kInt8Value: pRb->setInt8(pCopy->getInt8()); break;
    case OdResBuf::kInt16Value: pRb->setInt16(pCopy->getInt16()); break;
    case OdResBuf::kInt32Value: pRb->setInt32(pCopy->getInt32()); break;
    case OdResBuf::kInt64Value: pRb->setInt64(pCopy->getInt64()); break;
    case OdResBuf::kDoubleValue: pRb->setDouble(pCopy->getDouble()); break;
    case OdResBuf::kPointValue: pRb->setPoint3d(pCopy->getPoint3d()); break;
    case OdResBuf::kBinaryValue: pRb->setBinaryChunk(pCopy->getBinaryChunk()); break;
    case OdResBuf::kObjectIdValue:
    {
      // A reference may be held as a handle not yet resolved to an id. The handle is then copied
      // instead, so that the reference is not lost.
      const OdDbObjectId id = pCopy->getObjectId();
      if (!id.isNull())
        pRb->setObjectId(id);
      else
        pRb->setHandle(pCopy->getHandle());
      break;
    }
    }
    pRb->setNext(pKeepNext);
  }
  return code;
}

// Returns a copy the caller may keep or relink, while the item itself stays current for the rd
// calls.
OdResBufPtr OdDbDxfFiler::nextRb()
{
  nextItem();
  return m_pCurrent.isNull() ? OdResBufPtr() : m_pCurrent->copyRb();
}

// Makes the current item the next one to be delivered. There is one slot, so this belongs directly
// after nextItem, which leaves the slot empty. Afterwards no item is current, and the rd calls
// throw until nextItem is called again.
void OdDbDxfFiler::pushBackItem()
{
  if (!m_pCurrent.isNull())
    m_pPushedBack = std::move(m_pCurrent);
}

// The end shows only by trying to read, so the item found is kept in the push-back slot for
// nextItem. m_pCurrent is not touched, and its value can still be read after this call.
bool OdDbDxfFiler::atEOF()
{
  if (!m_pPushedBack.isNull())
    return false;
  OdResBufPtr pNext = readItem();
  if (pNext.isNull())
    return true;
  m_pPushedBack = std::move(pNext);
  return false;
}

// Looks at the next item and puts it back, so nothing is consumed. Unless the data has ended, no
// item is current afterwards: read the value of the present item before asking. The same holds for
// atEndOfObject.
bool OdDbDxfFiler::atExtendedData()
{
  if (atEOF())
    return false;
  nextItem();
  const int code = currentGroupCode();
  pushBackItem();
  return code == -3 || code == 1001;
}

bool OdDbDxfFiler::atEndOfObject() { return atEOF() || atExtendedData(); }

// Both forms share atMarker. Passing the OdString along lets it be compared and remembered
// directly, without building another from the characters.
bool OdDbDxfFiler::atSubclassData(const OdString& subClassName) { return atMarker(subClassName.c_str(), &subClassName); }

bool OdDbDxfFiler::atSubclassData(const OdChar* subClassName) { return atMarker(subClassName, nullptr); }

// Consumes the next item if it is the marker asked for, otherwise leaves it to be read and
// remembers the name that was missed and the item found in its place. A caller can thus try
// several markers in turn.
bool OdDbDxfFiler::atMarker(const OdChar* name, const OdString* asString)
{
  m_pMissedAt = nullptr;
  const auto missed = [&] {
    m_missedMarker = asString ? *asString : OdString(name);
    return false;
  };
  if (atEOF())
    return missed();
  nextItem();
  // The kind is tested before getString, so only an item that holds a string is asked for one.
  if (m_pCurrent->restype() == 100 && m_pCurrent->dataKind() == OdResBuf::kStringValue &&
      (asString ? m_pCurrent->getString() == *asString : m_pCurrent->getString() == name))
  {
    m_missedMarker = OdString();
    return true;
  }
  // The pointer is taken before pushBackItem moves the item out of m_pCurrent.
  m_pMissedAt = m_pCurrent.get();
  pushBackItem();
  return missed();
}

// Tells about the latest marker test only, and returns false if that one matched. pInstead is null
// if the data had ended; it holds no reference, so use it before reading on.
bool OdDbDxfFiler::lastMissedMarker(OdString& subClassName, const OdResBuf*& pInstead) const
{
  subClassName = m_missedMarker;
  pInstead = m_pMissedAt;
  return !m_missedMarker.isEmpty();
}

// Only the group code decides; the text is not compared. The item is consumed when it matches and
// put back when it does not.
bool OdDbDxfFiler::atEmbeddedObjectStart()
{
  if (atEOF())
    return false;
  nextItem();
  if (m_pCurrent->restype() == 101)
    return true;
  pushBackItem();
  return false;
}

// Without this, an item pushed back from one source would be delivered first from the next.
void OdDbDxfFiler::resetReading()
{
  m_pCurrent = nullptr;
  m_pPushedBack = nullptr;
  m_missedMarker = OdString();
  m_pMissedAt = nullptr;
}

// kEndOfData is also the answer before the first nextItem and after pushBackItem, not only at the
// end.
int OdDbDxfFiler::currentGroupCode() const
{
  return m_pCurrent.isNull() ? kEndOfData : m_pCurrent->restype();
}

const OdResBuf& OdDbDxfFiler::current() const
{
  if (m_pCurrent.isNull())
    throw OdError(eInvalidResBuf, OD_T("No current DXF item to read"));
  return *m_pCurrent;
}

// The value of the current item; a value of another kind than the one its
// group code expects is refused, so that a bad chain never half-reads.
static void checkKind(const OdResBuf& rb)
{
  if (!rb.isValueOfCodeKind())
  {
    OdString text;
    text.format(OD_T("Group %d holds a value of the wrong kind"), rb.restype());
    throw OdError(eInvalidResBuf, text);
  }
}

// Numbers handed in: finite, coordinates within the drawing's range.
static void checkNumbers(const OdResBuf& rb, const double* v, int n, double limit)
{
  // isfinite has to be tested by itself: a NaN compares false with any limit and would pass the
  // second test. A value exactly at the limit is accepted.
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i]) || std::fabs(v[i]) > limit)
    {
      OdString text;
      text.format(OD_T("Group %d holds %g, which is no usable number"), rb.restype(), v[i]);
      throw OdError(eInvalidInput, text);
    }
}

OdString OdDbDxfFiler::rdString()
{
  const OdResBuf& rb = current();
  checkKind(rb);
  return rb.getString();
}

bool OdDbDxfFiler::rdBool()
{
  const OdResBuf& rb = current();
  checkKind(rb);
  return rb.getBool();
}

OdInt8 OdDbDxfFiler::rdInt8()
{
  const OdResBuf& rb = current();
  checkKind(rb);
  return rb.getInt8();
}

OdInt16 OdDbDxfFiler::rdInt16()
{
  const OdResBuf& rb = current();
  checkKind(rb);
  return rb.getInt16();
}

OdInt32 OdDbDxfFiler::rdInt32()
{
  const OdResBuf& rb = current();
  checkKind(rb);
  return rb.getInt32();
}

OdInt64 OdDbDxfFiler::rdInt64()
{
  const OdResBuf& rb = current();
  checkKind(rb);
  return rb.getInt64();
}

double OdDbDxfFiler::rdDouble()
{
  const OdResBuf& rb = current();
  checkKind(rb);
  const double v = rb.getDouble();
  // An infinite limit leaves only the test for finite numbers: 1e300 passes here, though a
  // coordinate is held to kOdDbMaxCoordinate.
  checkNumbers(rb, &v, 1, HUGE_VAL);
  return v;
}

double OdDbDxfFiler::rdAngle()
{
  const double v = rdDouble();
  // With m_anglesInDegrees set, 90 in the item is returned as about 1.5708 radians.
  return m_anglesInDegrees ? v * (3.14159265358979323846 / 180.0) : v;
}

OdDbHandle OdDbDxfFiler::rdHandle()
{
  const OdResBuf& rb = current();
  checkKind(rb);
  return rb.getHandle();
}

OdDbObjectId OdDbDxfFiler::rdObjectId()
{
  const OdResBuf& rb = current();
  checkKind(rb);
  // The database is passed so that an item holding a handle can be resolved to an id in it.
  return rb.getObjectId(database());
}

void OdDbDxfFiler::rdPoint2d(OdGePoint2d& value)
{
  const OdResBuf& rb = current();
  checkKind(rb);
  value = rb.getPoint2d();
  const double v[] = {value.x, value.y};
  // value is already assigned when this throws, so a caller that catches the error must not use
  // it. The other point and vector reads work the same way.
  checkNumbers(rb, v, 2, kOdDbMaxCoordinate);
}

void OdDbDxfFiler::rdPoint3d(OdGePoint3d& value)
{
  const OdResBuf& rb = current();
  checkKind(rb);
  value = rb.getPoint3d();
  const double v[] = {value.x, value.y, value.z};
  checkNumbers(rb, v, 3, kOdDbMaxCoordinate);
}

void OdDbDxfFiler::rdVector2d(OdGeVector2d& value)
{
  const OdResBuf& rb = current();
  checkKind(rb);
  value = rb.getVector2d();
  const double v[] = {value.x, value.y};
  checkNumbers(rb, v, 2, kOdDbMaxCoordinate);
}

void OdDbDxfFiler::rdVector3d(OdGeVector3d& value)
{
  const OdResBuf& rb = current();
  checkKind(rb);
  value = rb.getVector3d();
  const double v[] = {value.x, value.y, value.z};
  checkNumbers(rb, v, 3, kOdDbMaxCoordinate);
}

void OdDbDxfFiler::rdScale3d(OdGeScale3d& value)
{
  const OdResBuf& rb = current();
  checkKind(rb);
  const OdGePoint3d& p = rb.getPoint3d();
  const double v[] = {p.x, p.y, p.z};
  checkNumbers(rb, v, 3, kOdDbMaxCoordinate);
  value = OdGeScale3d(p.x, p.y, p.z);
}

void OdDbDxfFiler::rdBinaryChunk(OdBinaryData& value)
{
  const OdResBuf& rb = current();
  checkKind(rb);
  value = rb.getBinaryChunk();
}

// The result-buffer filer -------------------------------------------------------

OdDbResBufDxfFiler::OdDbResBufDxfFiler() = default;
OdDbResBufDxfFiler::~OdDbResBufDxfFiler() = default;

OdSmartPtr<OdDbResBufDxfFiler> OdDbResBufDxfFiler::createObject(OdDbDatabase* pDb, OdDb::FilerType filerType)
{
  OdSmartPtr<OdDbResBufDxfFiler> pFiler = OdRxObjectImpl<OdDbResBufDxfFiler>::createObject();
  pFiler->m_pDb = pDb;
  pFiler->m_filerType = filerType;
  return pFiler;
}

// The item is copied before it is linked, so the caller's own item and its chain stay as they
// were. A null item adds nothing.
void OdDbResBufDxfFiler::wrItem(const OdResBuf* pItem)
{
  if (pItem)
    OdResBuf::appendToChain(m_pHead, m_pTail, pItem->copyRb());
}

// Hands the written chain to the caller and clears the tail with the head, so that the next write
// starts a new chain. The result is null if nothing was written.
OdResBufPtr OdDbResBufDxfFiler::detachChain()
{
  OdResBufPtr pHead = std::move(m_pHead);
  m_pTail = nullptr;
  return pHead;
}

// Reading state left from an earlier chain is dropped first. The chain is read in place, not
// copied.
void OdDbResBufDxfFiler::setReadChain(const OdResBuf* pFirst, bool readExtendedData)
{
  resetReading();
  m_pRead = pFirst;
  m_readExtendedData = readExtendedData;
}

OdResBufPtr OdDbResBufDxfFiler::readItem()
{
  if (m_pRead.isNull())
    return OdResBufPtr();
  // Extended data counts as the end when it is not wanted. m_pRead stays where it is, so further
  // calls give the same answer: a chain of 40, 1001, 1000 yields the 40 and then the end each
  // time. atExtendedData is then false, but atEndOfObject is still true through atEOF.
  if (!m_readExtendedData && (m_pRead->restype() == -3 || m_pRead->restype() == 1001))
    return OdResBufPtr();
  // The chain's own item is handed out, still linked to its successor; nextRb and nextItem(pRb)
  // copy it for that reason before a caller gets it.
  OdResBufPtr pItem = m_pRead;
  m_pRead = pItem->next();
  return pItem;
}

bool OdDbResBufDxfFiler::atEOF() { return OdDbDxfFiler::atEOF(); }
