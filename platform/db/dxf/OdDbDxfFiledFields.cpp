/*
 * Carries an object's drawing-format fields through DXF groups, so that a class with only
 * dwgOutFields and dwgInFields can still be stored in DXF. Writing hands the object a filer that
 * turns each field into a group whose code tells the field's type; reading hands it a filer that
 * gives the groups back one by one. Nothing names the fields, so the object must read them in the
 * order and with the types it wrote them. A group of another type, data that ends early and data
 * left over are all errors.
 */
#include "OdDbDxfFiledFields.h"

#include "OdDbFiler.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

#include <cstring>
#include <vector>

namespace
{
// The one agreement between the two filers: a field type is written under its code and accepted
// only under it. Changing a value makes data already written unreadable. The smaller unsigned
// types use a wider signed group so that their full range fits: 8 bits go into a 16-bit value, 16
// into 32 and 32 into 64.
enum Code
{
  kBool = 290,
  kInt8 = 280,
  kUInt8 = 72,
  kInt16 = 70,
  kUInt16 = 92,
  kInt32 = 90,
  kUInt32 = 163,
  kInt64 = 160,
  kUInt64 = 161,
  kDouble = 40,
  kAngle = 41,
  kThickness = 39,
  kString = 1,
  kBytes = 310,
  kAddress = 162,
  kPoint2d = 12,
  kPoint3d = 10,
  kVector2d = 13,
  kVector3d = 11,
  kScale3d = 14,
  kExtrusion = 210,
  kHandle = 320,
  kSoftOwner = 350,
  kHardOwner = 360,
  kSoftPointer = 330,
  kHardPointer = 340
};

// Writing: each field becomes one DXF item of the output filer.
class FieldsOut : public OdDbDwgFiler
{
public:
  // Must come before any other call, since the object is created without arguments and both
  // database() and the writes go through this pointer. The output filer is not owned and must
  // outlive this one.
  void setUp(OdDbDxfFiler* pOut) { m_pOut = pOut; }
  OdDb::FilerType filerType() const override { return OdDb::kFileFiler; }
  OdDbDatabase* database() const override { return m_pOut->database(); }
  // The fields of the current layout, whatever version the DXF file has.
  OdDb::DwgVersion dwgVersion(OdDb::MaintReleaseVer* pMaint = nullptr) const override
  {
    if (pMaint)
      *pMaint = OdDb::kMReleaseCurrent;
    // The same answer as the reading filer gives, so an object that chooses its fields by version
    // chooses the same ones both ways.
    return OdDb::kDHL_CURRENT;
  }
  // Groups go straight to the output, so there is no going back to an earlier one. The position
  // told is the number of fields written, not of bytes.
  void seek(OdInt64, OdDb::FilerSeekType) override {}
  OdUInt64 tell() const override { return m_count; }

  bool rdBool() override { return fail<bool>(); }
  OdInt8 rdInt8() override { return fail<OdInt8>(); }
  OdUInt8 rdUInt8() override { return fail<OdUInt8>(); }
  OdInt16 rdInt16() override { return fail<OdInt16>(); }
  OdUInt16 rdUInt16() override { return fail<OdUInt16>(); }
  OdInt32 rdInt32() override { return fail<OdInt32>(); }
  OdUInt32 rdUInt32() override { return fail<OdUInt32>(); }
  OdInt64 rdInt64() override { return fail<OdInt64>(); }
  OdUInt64 rdUInt64() override { return fail<OdUInt64>(); }
  double rdDouble() override { return fail<double>(); }
  OdString rdString() override { return fail<OdString>(); }
  void rdBytes(void*, OdUInt32) override { fail<int>(); }
  void* rdAddress() override { return fail<void*>(); }
  OdGePoint2d rdPoint2d() override { return fail<OdGePoint2d>(); }
  OdGePoint3d rdPoint3d() override { return fail<OdGePoint3d>(); }
  OdGeVector2d rdVector2d() override { return fail<OdGeVector2d>(); }
  OdGeVector3d rdVector3d() override { return fail<OdGeVector3d>(); }
  OdGeScale3d rdScale3d() override { return fail<OdGeScale3d>(); }
  double rdThickness() override { return fail<double>(); }
  OdGeVector3d rdExtrusion() override { return fail<OdGeVector3d>(); }
  OdDbHandle rdDbHandle() override { return fail<OdDbHandle>(); }
  OdDbObjectId rdSoftOwnershipId() override { return fail<OdDbObjectId>(); }
  OdDbObjectId rdHardOwnershipId() override { return fail<OdDbObjectId>(); }
  OdDbObjectId rdSoftPointerId() override { return fail<OdDbObjectId>(); }
  OdDbObjectId rdHardPointerId() override { return fail<OdDbObjectId>(); }

  void wrBool(bool v) override { ++m_count, m_pOut->wrBool(kBool, v); }
  void wrInt8(OdInt8 v) override { ++m_count, m_pOut->wrInt8(kInt8, v); }
  void wrUInt8(OdUInt8 v) override { ++m_count, m_pOut->wrInt16(kUInt8, v); }
  void wrInt16(OdInt16 v) override { ++m_count, m_pOut->wrInt16(kInt16, v); }
  void wrUInt16(OdUInt16 v) override { ++m_count, m_pOut->wrInt32(kUInt16, v); }
  void wrInt32(OdInt32 v) override { ++m_count, m_pOut->wrInt32(kInt32, v); }
  void wrUInt32(OdUInt32 v) override { ++m_count, m_pOut->wrInt64(kUInt32, v); }
  void wrInt64(OdInt64 v) override { ++m_count, m_pOut->wrInt64(kInt64, v); }
  // The bits are kept, not the number: the largest unsigned value is written as -1, and the cast
  // in rdUInt64 turns it back.
  void wrUInt64(OdUInt64 v) override { ++m_count, m_pOut->wrInt64(kUInt64, static_cast<OdInt64>(v)); }
  void wrDouble(double v) override { ++m_count, m_pOut->wrDouble(kDouble, v); }
  // An angle has a code of its own, so a field written with wrAngle must be read with rdAngle;
  // rdDouble would refuse it.
  void wrAngle(double v) override { ++m_count, m_pOut->wrDouble(kAngle, v); }
  void wrString(const OdString& v) override { ++m_count, m_pOut->wrString(kString, v); }
  void wrBytes(const void* p, OdUInt32 n) override
  {
    ++m_count;
    // The length goes first, under the code of a 32-bit integer, and the data follows. With n = 0
    // the length is the only group, and the reader then asks for no chunk. The whole counts as one
    // field in tell().
    m_pOut->wrInt32(kInt32, static_cast<OdInt32>(n));
    if (n)
      m_pOut->wrBinaryChunk(kBytes, static_cast<const OdUInt8*>(p), n);
  }
  // A memory address has no meaning in another run, so 0 stands in for it. The group is still
  // written to keep the sequence of fields in step.
  void wrAddress(const void*) override { ++m_count, m_pOut->wrInt64(kAddress, 0); }
  void wrPoint2d(const OdGePoint2d& v) override { ++m_count, m_pOut->wrPoint2d(kPoint2d, v); }
  void wrPoint3d(const OdGePoint3d& v) override { ++m_count, m_pOut->wrPoint3d(kPoint3d, v); }
  void wrVector2d(const OdGeVector2d& v) override { ++m_count, m_pOut->wrVector2d(kVector2d, v); }
  void wrVector3d(const OdGeVector3d& v) override { ++m_count, m_pOut->wrVector3d(kVector3d, v); }
  void wrScale3d(const OdGeScale3d& v) override { ++m_count, m_pOut->wrScale3d(kScale3d, v); }
  void wrThickness(double v) override { ++m_count, m_pOut->wrDouble(kThickness, v); }
  void wrExtrusion(const OdGeVector3d& v) override { ++m_count, m_pOut->wrVector3d(kExtrusion, v); }
  void wrDbHandle(const OdDbHandle& v) override { ++m_count, m_pOut->wrHandle(kHandle, v); }
  void wrSoftOwnershipId(const OdDbObjectId& id) override { ++m_count, m_pOut->wrObjectId(kSoftOwner, id); }
  void wrHardOwnershipId(const OdDbObjectId& id) override { ++m_count, m_pOut->wrObjectId(kHardOwner, id); }
  void wrSoftPointerId(const OdDbObjectId& id) override { ++m_count, m_pOut->wrObjectId(kSoftPointer, id); }
  void wrHardPointerId(const OdDbObjectId& id) override { ++m_count, m_pOut->wrObjectId(kHardPointer, id); }

private:
  // Returns nothing, as it always throws; the type parameter only lets each read override use it
  // in its return statement.
  template <class T>
  T fail()
  {
    throw OdError(eNotApplicable, L"a writing filer was read");
  }
  OdDbDxfFiler* m_pOut = nullptr;
  OdUInt64 m_count = 0;
};

// Reading: each field takes the next item, which must carry its code.
class FieldsIn : public OdDbDwgFiler
{
public:
  // Gathers the groups of the object's own fields, up to its extended data (-3 or the first 1001).
  // Only pointers into the chain are kept, so the chain must outlive the filer. A null pFirst
  // gives an empty list, where the first read fails with eEndOfObject.
  void setUp(const OdResBuf* pFirst, OdDbDatabase* pDb)
  {
    m_pDb = pDb;
    for (const OdResBuf* p = pFirst; p && p->restype() != -3 && p->restype() != 1001; p = p->nextPtr())
      m_items.push_back(p);
    // What the items hold from each on, a bound for the lengths read: at
    // least what each field takes in the drawing format (a tag and its value).
    m_left.assign(m_items.size() + 1, 0);
    // Summed from the back, so that m_left[i] covers item i and all after it. For a bool followed
    // by a string of 3 characters the result is 44, 28, 0. The extra last entry lets bytesLeft()
    // be asked at the end too.
    for (size_t i = m_items.size(); i-- > 0;)
    {
      const OdResBuf* p = m_items[i];
      OdUInt64 bytes = 16;
      if (p->dataKind() == OdResBuf::kBinaryValue)
        bytes = 16 + p->getBinaryChunk().size();
      else if (p->dataKind() == OdResBuf::kStringValue)
        bytes = 16 + 4 * static_cast<OdUInt64>(p->getString().getLength());
      else if (p->dataKind() == OdResBuf::kPointValue)
        bytes = 32;
      m_left[i] = m_left[i + 1] + bytes;
    }
  }
  bool atEnd() const { return m_next >= m_items.size(); }
  OdDb::FilerType filerType() const override { return OdDb::kFileFiler; }
  OdDbDatabase* database() const override { return m_pDb; }
  OdDb::DwgVersion dwgVersion(OdDb::MaintReleaseVer* pMaint = nullptr) const override
  {
    if (pMaint)
      *pMaint = OdDb::kMReleaseCurrent;
    return OdDb::kDHL_CURRENT;
  }
  // Positions count items, as tell() does, so a told position can be sought again. One past the
  // last item is allowed and means the end.
  void seek(OdInt64 offset, OdDb::FilerSeekType type) override
  {
    const OdInt64 base = type == OdDb::kSeekFromStart ? 0
                         : type == OdDb::kSeekFromCurrent ? static_cast<OdInt64>(m_next)
                                                          : static_cast<OdInt64>(m_items.size());
    const OdInt64 to = base + offset;
    if (to < 0 || to > static_cast<OdInt64>(m_items.size()))
      throw OdError(eInvalidDrawing, L"a field position outside the object's data");
    m_next = static_cast<size_t>(to);
  }
  OdUInt64 tell() const override { return m_next; }
  // An estimate to check lengths against, not an exact size. The index stays valid because seek()
  // and take() never move m_next past the number of items.
  OdUInt64 bytesLeft() const override { return m_left[m_next]; }

  bool rdBool() override { return take(kBool).getBool(); }
  // The 8-bit types are narrowed from the 16-bit value of the group, without a range check.
  OdInt8 rdInt8() override { return static_cast<OdInt8>(take(kInt8).getInt16()); }
  OdUInt8 rdUInt8() override { return static_cast<OdUInt8>(take(kUInt8).getInt16()); }
  OdInt16 rdInt16() override { return take(kInt16).getInt16(); }
  OdUInt16 rdUInt16() override { return static_cast<OdUInt16>(take(kUInt16).getInt32()); }
  OdInt32 rdInt32() override { return take(kInt32).getInt32(); }
  OdUInt32 rdUInt32() override { return static_cast<OdUInt32>(take(kUInt32).getInt64()); }
  OdInt64 rdInt64() override { return take(kInt64).getInt64(); }
  OdUInt64 rdUInt64() override { return static_cast<OdUInt64>(take(kUInt64).getInt64()); }
  double rdDouble() override { return take(kDouble).getDouble(); }
  double rdAngle() override { return take(kAngle).getDouble(); }
  OdString rdString() override { return take(kString).getString(); }
  // The stored length must equal n exactly. The data may come in several chunks: for n = 300,
  // chunks of 200 and 100 fill the buffer, while 200 and 150 throw before the second is copied.
  void rdBytes(void* buffer, OdUInt32 n) override
  {
    const OdInt32 length = take(kInt32).getInt32();
    // The sign is tested first, as -1 would otherwise turn into 4294967295 and could match an n of
    // that size.
    if (length < 0 || static_cast<OdUInt32>(length) != n)
      throw OdError(eInvalidDrawing, OdString().format(L"%d bytes where the object reads %u", length, n));
    OdUInt8* p = static_cast<OdUInt8*>(buffer);
    OdUInt32 done = 0;
    while (done < n)
    {
      const OdBinaryData& chunk = take(kBytes).getBinaryChunk();
      // The loop keeps done below n, so the subtraction cannot wrap, and testing before the copy
      // keeps it inside the buffer.
      if (chunk.size() > n - done)
        throw OdError(eInvalidDrawing, L"more bytes than the object reads");
      if (chunk.size())
        std::memcpy(p + done, chunk.getPtr(), chunk.size());
      done += chunk.size();
      if (chunk.isEmpty())
        throw OdError(eInvalidDrawing, L"an empty chunk of bytes");
    }
  }
  void* rdAddress() override
  {
    // The value is ignored, but the group must be consumed for the next field to line up.
    take(kAddress);
    return nullptr;
  }
  OdGePoint2d rdPoint2d() override { return take(kPoint2d).getPoint2d(); }
  OdGePoint3d rdPoint3d() override { return take(kPoint3d).getPoint3d(); }
  OdGeVector2d rdVector2d() override { return take(kVector2d).getVector2d(); }
  OdGeVector3d rdVector3d() override { return take(kVector3d).getVector3d(); }
  OdGeScale3d rdScale3d() override
  {
    // The three factors travel as the coordinates of a point group.
    const OdGePoint3d& p = take(kScale3d).getPoint3d();
    return OdGeScale3d(p.x, p.y, p.z);
  }
  double rdThickness() override { return take(kThickness).getDouble(); }
  OdGeVector3d rdExtrusion() override { return take(kExtrusion).getVector3d(); }
  OdDbHandle rdDbHandle() override { return take(kHandle).getHandle(); }
  // The database given to setUp is what the ids are resolved against, for all four kinds of
  // reference.
  OdDbObjectId rdSoftOwnershipId() override { return take(kSoftOwner).getObjectId(m_pDb); }
  OdDbObjectId rdHardOwnershipId() override { return take(kHardOwner).getObjectId(m_pDb); }
  OdDbObjectId rdSoftPointerId() override { return take(kSoftPointer).getObjectId(m_pDb); }
  OdDbObjectId rdHardPointerId() override { return take(kHardPointer).getObjectId(m_pDb); }

  void wrBool(bool) override { readOnly(); }
  void wrInt8(OdInt8) override { readOnly(); }
  void wrUInt8(OdUInt8) override { readOnly(); }
  void wrInt16(OdInt16) override { readOnly(); }
  void wrUInt16(OdUInt16) override { readOnly(); }
  void wrInt32(OdInt32) override { readOnly(); }
  void wrUInt32(OdUInt32) override { readOnly(); }
  void wrInt64(OdInt64) override { readOnly(); }
  void wrUInt64(OdUInt64) override { readOnly(); }
  void wrDouble(double) override { readOnly(); }
  void wrString(const OdString&) override { readOnly(); }
  void wrBytes(const void*, OdUInt32) override { readOnly(); }
  void wrAddress(const void*) override { readOnly(); }
  void wrPoint2d(const OdGePoint2d&) override { readOnly(); }
  void wrPoint3d(const OdGePoint3d&) override { readOnly(); }
  void wrVector2d(const OdGeVector2d&) override { readOnly(); }
  void wrVector3d(const OdGeVector3d&) override { readOnly(); }
  void wrScale3d(const OdGeScale3d&) override { readOnly(); }
  void wrThickness(double) override { readOnly(); }
  void wrExtrusion(const OdGeVector3d&) override { readOnly(); }
  void wrDbHandle(const OdDbHandle&) override { readOnly(); }
  void wrSoftOwnershipId(const OdDbObjectId&) override { readOnly(); }
  void wrHardOwnershipId(const OdDbObjectId&) override { readOnly(); }
  void wrSoftPointerId(const OdDbObjectId&) override { readOnly(); }
  void wrHardPointerId(const OdDbObjectId&) override { readOnly(); }

private:
  // Every field read passes here. The position moves on only after the checks, so a failed read
  // leaves it at the offending item. Both the code and the kind of value are tested before a
  // getter sees the item.
  const OdResBuf& take(int code)
  {
    if (m_next >= m_items.size())
      throw OdError(eEndOfObject, OdString().format(L"the object's data ends where it reads group %d", code));
    const OdResBuf* p = m_items[m_next];
    if (p->restype() != code || !p->isValueOfCodeKind())
      throw OdError(eInvalidDrawing,
                    OdString().format(L"group %d where the object reads group %d", p->restype(), code));
    ++m_next;
    return *p;
  }
  [[noreturn]] void readOnly() { throw OdError(eNotApplicable, L"a reading filer was written"); }

  OdDbDatabase* m_pDb = nullptr;
  // Borrowed from the caller's chain, in file order; m_next is the index of the next one to hand
  // out.
  std::vector<const OdResBuf*> m_items;
  std::vector<OdUInt64> m_left;
  size_t m_next = 0;
};
} // namespace

namespace OdDbDxfFiledFields
{
// The marker with the class name comes before the fields. It is not a field itself: the reading
// filer has no code for it, so read() must be given the item after it.
void write(const OdDbObject* pObj, OdDbDxfFiler* pOut)
{
  pOut->wrSubclassMarker(pObj->isA()->name());
  OdSmartPtr<FieldsOut> pFiler = OdRxObjectImpl<FieldsOut>::createObject();
  pFiler->setUp(pOut);
  pObj->dwgOutFields(pFiler);
}

// Reports failure by result and text; an OdError thrown by the filer or the object is turned into
// both. Fields read before the failure stay in the object, as nothing is rolled back.
OdResult read(OdDbObject* pObj, const OdResBuf* pFirst, OdDbDatabase* pDb, OdString& error)
{
  OdSmartPtr<FieldsIn> pFiler = OdRxObjectImpl<FieldsIn>::createObject();
  pFiler->setUp(pFirst, pDb);
  try
  {
    OdResult res = pObj->dwgInFields(pFiler);
    // The object may return eOk although an error was recorded in the filer, so the filer's own
    // status is asked as well.
    if (res == eOk)
      res = pFiler->filerStatus();
    // Leftover items mean the object read fewer fields than were stored. This is tested only after
    // success, so that it does not hide an earlier error.
    if (res == eOk && !pFiler->atEnd())
    {
      error = L"the object's data holds more than the object reads";
      return eInvalidDrawing;
    }
    if (res != eOk)
      error = pFiler->errorText();
    return res;
  }
  catch (const OdError& e)
  {
    error = e.description();
    // A caught error must not come out as success, so a code of eOk is replaced.
    return e.code() == eOk ? eInvalidDrawing : e.code();
  }
}
} // namespace OdDbDxfFiledFields
