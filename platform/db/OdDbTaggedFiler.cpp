/*
 * Keeps fields as a byte stream, one tag byte before each value, and compares the tag when the
 * field is read back. The wrXxx calls append through put() to the filer's own buffer; the rdXxx
 * calls take bytes through get() from m_pData, which may also be outside data. One position,
 * m_pos, serves both directions, so what was written must be rewound before it is read. putSlow()
 * and getSlow() take what the inline paths cannot: a full or borrowed buffer, an overwrite, a
 * faulty field. A packed record nests a filer's whole data, compressed, as three fields of another
 * filer.
 */
#include "OdDbTaggedFiler.h"

#include "OdDbDatabase.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbObject.h"
#include "OdRxObjectImpl.h"

#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// Indexed by Kind, so the order must follow the enum: kBool is 1 and takes the second entry. A new
// kind needs its name at the same place. Entry 0 answers for a zero tag byte, which is no kind.
const char* const kKindNames[] = {"nothing",     "Bool",         "Int8",           "UInt8",
                                  "Int16",       "UInt16",       "Int32",          "UInt32",
                                  "Int64",       "UInt64",       "Double",         "String",
                                  "Bytes",       "Address",      "Point2d",        "Point3d",
                                  "Vector2d",    "Vector3d",     "Scale3d",        "Thickness",
                                  "Extrusion",   "DbHandle",     "SoftOwnershipId", "HardOwnershipId",
                                  "SoftPointerId", "HardPointerId"};
}

const char* OdDbTaggedFiler::kindName(int kind)
{
  // Error texts pass tag bytes straight from the data, so values up to 255 arrive here, while the
  // table ends at 25.
  if (kind < 0 || kind >= kKindCount)
    return "unknown";
  return kKindNames[kind];
}

OdDbTaggedFiler::OdDbTaggedFiler(OdDb::FilerType type, OdDbDatabase* pDb)
  : m_type(type), m_pDb(pDb), m_idsAsHandles(type == OdDb::kFileFiler)
{
}

// Outside data given to openForRead() stays with its owner; only the own buffer is freed.
OdDbTaggedFiler::~OdDbTaggedFiler() { delete[] m_pOwn; }

OdSmartPtr<OdDbTaggedFiler> OdDbTaggedFiler::create(OdDb::FilerType type, OdDbDatabase* pDb)
{
  // The counted wrapper starts with one reference, which the smart pointer takes over instead of
  // adding a second.
  OdSmartPtr<OdDbTaggedFiler> pFiler(new OdDbRefCountedFiler<OdDbTaggedFiler>(type, pDb), kOdRxObjAttach);
  // Set here and not in the constructor, which also runs for derived classes: their ids have to
  // pass through rdId(), where translateId() can map them.
  pFiler->m_plainFileIds = pFiler->m_idsAsHandles;
  pFiler->m_pPlainTagged = pFiler.get();
  return pFiler;
}

// Makes room by doubling, from 256 when there is no buffer yet: a need of 700 goes 256, 512, 1024.
// The bytes are copied before the old buffer is deleted, since m_pData points into it. Pointers
// taken from data() earlier are invalid afterwards.
void OdDbTaggedFiler::grow(OdUInt64 needed)
{
  OdUInt64 capacity = m_capacity ? m_capacity : 256;
  while (capacity < needed)
    capacity *= 2;
  OdUInt8* p = new OdUInt8[capacity];
  if (m_length)
    std::memcpy(p, m_pData, static_cast<size_t>(m_length));
  delete[] m_pOwn;
  m_pOwn = p;
  m_capacity = capacity;
  m_pData = m_pOwn;
}

// Makes m_pData the own buffer before anything is written. m_pos and m_base are offsets, so they
// hold for the copy as well. Two null pointers also count as equal: a fresh filer passes with a
// capacity of 0, and its first write allocates in grow().
void OdDbTaggedFiler::makeOwn()
{
  if (m_pData == m_pOwn)
    return;
  // Writing after reading outside data: continue on a copy.
  const OdUInt8* pOld = m_pData;
  OdUInt8* p = new OdUInt8[m_length > 256 ? m_length : 256];
  if (m_length)
    std::memcpy(p, pOld, static_cast<size_t>(m_length));
  delete[] m_pOwn;
  m_pOwn = p;
  m_capacity = m_length > 256 ? m_length : 256;
  m_pData = m_pOwn;
}

void OdDbTaggedFiler::reserve(OdUInt64 bytes)
{
  makeOwn();
  if (bytes > m_capacity)
    grow(bytes);
}

void OdDbTaggedFiler::clear()
{
  // The own buffer keeps its capacity, so the next object needs no new allocation until it
  // outgrows it.
  makeOwn();
  m_length = 0;
  m_pos = 0;
  m_base = 0;
  resetFilerStatus();
}

std::vector<OdUInt8> OdDbTaggedFiler::takeData()
{
  // Returns only the current record, from m_base on, but the clear() below drops earlier records
  // in the buffer too.
  std::vector<OdUInt8> data(m_pData + m_base, m_pData + m_length);
  clear();
  return data;
}

void OdDbTaggedFiler::openForRead(const OdUInt8* pData, OdUInt64 length)
{
  // An own buffer, if there is one, stays allocated while outside data is read; makeOwn() replaces
  // it at the first write.
  m_pData = pData;
  m_length = length;
  m_pos = 0;
  m_base = 0;
  resetFilerStatus();
}

void OdDbTaggedFiler::setData(const OdUInt8* pData, OdUInt64 length)
{
  // With the length at 0, a growth in reserve() has no old bytes to copy, and reading starts at
  // the first byte of the new data.
  clear();
  reserve(length);
  if (length)
    std::memcpy(m_pOwn, pData, static_cast<size_t>(length));
  m_length = length;
}

// The offset counts from the start of the buffer, not from the current record as in seek().
// Position and length stay as they are, so appending goes on undisturbed. To replace a field's
// value, the offset must be one past its tag.
void OdDbTaggedFiler::patchRaw(OdUInt64 at, const void* pData, unsigned int size)
{
  makeOwn();
  if (at + size > m_length)
    fail(eInvalidInput, L"patch outside the data");
  std::memcpy(m_pOwn + at, pData, size);
}

namespace
{
// The most bytes one packed byte unpacks to: deflate's, and Zstandard's (a
// block of 128 KiB of one byte in four).
OdUInt64 mostUnpackedPerByte(OdDbTaggedFiler::Packing packing)
{
  return packing == OdDbTaggedFiler::Packing::kZstd ? 32768u : 1032u;
}
} // namespace

// Packs the buffer from its very first byte, whatever m_base and m_pos are.
void OdDbTaggedFiler::writePackedTo(OdDbDwgFiler* outer, int level, Packing packing) const
{
  // The length is filed as an Int32, which sets this bound.
  if (m_length > OdUInt64(std::numeric_limits<OdInt32>::max()))
    throw OdError(eInvalidInput, L"a packed record of 2 GiB or more");
  const bool zstd = packing == Packing::kZstd;
  // The compressor's worst case, so data that does not shrink still fits.
  std::size_t size = zstd ? ZSTD_compressBound(std::size_t(m_length)) : compressBound(uLong(m_length));
  // Not cleared first: the packer writes what is filed.
  const std::unique_ptr<Bytef[]> packed(new Bytef[size]);
  if (zstd)
  {
    size = ZSTD_compress(packed.get(), size, m_pData, std::size_t(m_length), level ? level : ZSTD_CLEVEL_DEFAULT);
    if (ZSTD_isError(size))
      throw OdError(eInvalidInput, L"a record that does not pack");
  }
  else
  {
    // Goes in as the room available and comes back as the packed size.
    uLongf deflated = uLongf(size);
    if (compress2(packed.get(), &deflated, m_pData, uLong(m_length), level ? level : Z_DEFAULT_COMPRESSION) != Z_OK)
      throw OdError(eInvalidInput, L"a record that does not deflate");
    size = std::size_t(deflated);
  }
  // readPackedFrom() relies on this order: it checks both lengths before it allocates, and
  // rdBytes() has to be asked for the exact size.
  outer->wrInt32(OdInt32(m_length));
  outer->wrInt32(OdInt32(size));
  outer->wrBytes(packed.get(), OdUInt32(size));
}

// Zstandard's frame into `inner`, whose buffer grows with what it unpacks (a
// length a frame only claims takes no memory); true when the whole frame made
// exactly `length` bytes.
bool OdDbTaggedFiler::unpackZstd(OdDbTaggedFiler& inner, const void* packed, std::size_t packedLength, OdUInt64 length)
{
  const std::unique_ptr<ZSTD_DCtx, std::size_t (*)(ZSTD_DCtx*)> context(ZSTD_createDCtx(), ZSTD_freeDCtx);
  if (!context)
    return false;
  ZSTD_inBuffer in{packed, packedLength, 0};
  std::size_t read = 0;
  // Starts with eight times the packed size, at least 65536, and never more than the length. For
  // 1000 packed bytes that claim 1000000, the first room is 65536.
  OdUInt64 room = std::min<OdUInt64>(length, std::max<OdUInt64>(OdUInt64(packedLength) * 8u, 1u << 16));
  for (;;)
  {
    // The extra byte gives a real buffer even for a length of 0. The output pointer below is taken
    // anew on each turn because growing replaces m_pOwn.
    inner.reserve(room + 1);
    ZSTD_outBuffer out{inner.m_pOwn, std::size_t(room), std::size_t(inner.m_length)};
    const std::size_t left = ZSTD_decompressStream(context.get(), &out, &in);
    if (ZSTD_isError(left))
      return false;
    // Must be current before the next reserve(): grow() copies only m_length bytes, so the part
    // already unpacked would otherwise be lost.
    inner.m_length = OdUInt64(out.pos);
    // Zero means the frame is complete. Packed bytes left behind it, or another length than
    // promised, make the result false.
    if (left == 0)
      return in.pos == in.size && inner.m_length == length;
    if (out.pos < out.size && in.pos == in.size)
      return false; // cut short
    if (out.pos == out.size)
    {
      // At the length, only the frame's end may be left to read.
      if (room == length && in.pos == read)
        return false;
      // 65536 becomes 131072, then 262144, and so on, with the last step stopping at the length.
      room = std::min<OdUInt64>(length, room * 2);
    }
    // Lets the next turn tell whether any input was taken. With the buffer full at its final size
    // and no input moving, the loop would otherwise never end.
    read = in.pos;
  }
}

OdSmartPtr<OdDbTaggedFiler> OdDbTaggedFiler::readPackedFrom(OdDbDwgFiler* outer, OdUInt64 maxBytes, Packing packing)
{
  const OdInt32 length = outer->rdInt32();
  const OdInt32 packedLength = outer->rdInt32();
  // All of this comes before memory is taken on the word of the data. Negative lengths are tested
  // first because the casts would turn them into huge values. With deflate, 10 packed bytes may
  // claim at most 10 * 1032 + 64 = 10384 bytes.
  if (length < 0 || packedLength < 0 || OdUInt64(length) > maxBytes || OdUInt64(packedLength) > outer->bytesLeft() ||
      OdUInt64(length) > OdUInt64(packedLength) * mostUnpackedPerByte(packing) + 64u)
    throw OdError(eInvalidDrawing, OdString().format(L"a packed record of %d bytes in %d", length, packedLength));
  const std::unique_ptr<Bytef[]> packed(new Bytef[std::size_t(packedLength) + 1]);
  outer->rdBytes(packed.get(), OdUInt32(packedLength));
  // A pack holds what a file filer wrote: handles, not ids.
  OdSmartPtr<OdDbTaggedFiler> inner = create(OdDb::kFileFiler, outer->database());
  bool whole = false;
  if (packing == Packing::kZstd)
    whole = unpackZstd(*inner, packed.get(), std::size_t(packedLength), OdUInt64(length));
  else
  {
    inner->reserve(OdUInt64(length) + 1);
    uLongf size = uLongf(length);
    // A stream that makes more than the length fails for lack of room, and one that makes less
    // leaves a smaller size; both are refused.
    whole = uncompress(inner->m_pOwn, &size, packed.get(), uLong(packedLength)) == Z_OK && size == uLongf(length);
  }
  if (!whole)
    throw OdError(eInvalidDrawing, OdString().format(L"a packed record that does not unpack to its %d bytes", length));
  inner->m_length = OdUInt64(length);
  // Errors raised inside the nested record then name the same context as those of the outer filer.
  if (const OdDbTaggedFiler* tagged = dynamic_cast<const OdDbTaggedFiler*>(outer))
    inner->setContext(tagged->context());
  return inner;
}

void OdDbTaggedFiler::seek(OdInt64 offset, OdDb::FilerSeekType seekType)
{
  // Offsets count from the record's start unless another origin is given. With a base of 100 and a
  // length of 150, an offset of 10 leads to 110, and -10 from the end to 140.
  OdInt64 from = static_cast<OdInt64>(m_base);
  if (seekType == OdDb::kSeekFromCurrent)
    from = static_cast<OdInt64>(m_pos);
  else if (seekType == OdDb::kSeekFromEnd)
    from = static_cast<OdInt64>(m_length);
  OdInt64 pos = from + offset;
  // The end itself is a valid position, being where appending continues; anything before the
  // current record is refused.
  if (pos < static_cast<OdInt64>(m_base) || pos > static_cast<OdInt64>(m_length))
    fail(eInvalidInput, OdString().format(L"seek to %lld outside the data (0..%llu)",
                                          (long long)(pos - static_cast<OdInt64>(m_base)),
                                          (unsigned long long)(m_length - m_base)));
  m_pos = static_cast<OdUInt64>(pos);
}

// Sets the filer status and then throws, so code after a call can rely on the checked condition.
void OdDbTaggedFiler::fail(OdResult code, const OdString& text)
{
  OdString full = m_context.isEmpty() ? text : m_context + L": " + text;
  setError(code, full);
  throw OdError(code, full);
}

void OdDbTaggedFiler::putSlow(Kind kind, const void* pValue, unsigned int size)
{
  if (m_pData != m_pOwn)
    makeOwn();
  if (m_pos != m_length)
  {
    // Overwriting after a seek back: allowed for a field of the same kind.
    if (m_pos + 1 + size > m_length || m_pOwn[m_pos] != kind)
      fail(eInvalidInput, OdString().format(L"overwriting the field at offset %llu with a %hs",
                                            (unsigned long long)(m_pos - m_base), kindName(kind)));
    // Only the value changes; the length stays. An Int32 overwritten at 20 leaves the position at
    // 25, on the next field.
    std::memcpy(m_pOwn + m_pos + 1, pValue, size);
    m_pos += 1 + size;
    return;
  }
  if (m_length + 1 + size > m_capacity)
    grow(m_length + 1 + size);
  OdUInt8* p = m_pOwn + m_length;
  *p = kind;
  std::memcpy(p + 1, pValue, size);
  m_length += 1 + size;
  m_pos = m_length;
}

namespace
{
// The index of the first number that is not finite or, with a limit, beyond it; -1 when all are fine.
int badNumber(const double* v, int n, double limit)
{
  for (int i = 0; i < n; ++i)
    if (!OdDbTaggedFiler::usableNumber(v[i], limit))
      return i;
  return -1;
}
} // namespace

// Numbers from a file are checked; in-memory filers give back what was there.
void OdDbTaggedFiler::getNumbers(Kind kind, double* v, int n, double limit)
{
  get(kind, v, static_cast<unsigned int>(n * sizeof(double)));
  if (m_type != OdDb::kFileFiler)
    return;
  // Plain doubles come with the largest double as limit, so only infinities and NaNs fail;
  // coordinates are held to kOdDbMaxCoordinate.
  const int bad = badNumber(v, n, limit);
  if (bad >= 0)
    fail(eInvalidDrawing, OdString().format(L"the %hs at offset %llu holds %g, which is no usable number",
                                            kindName(kind), (unsigned long long)(m_pos - m_base), v[bad]));
}

// Does not move the position, so after a throw it still stands at the refused field.
void OdDbTaggedFiler::expect(Kind kind)
{
  if (m_pos >= m_length)
    fail(eEndOfObject, OdString().format(L"reading a %hs past the end of the data (%llu bytes)", kindName(kind),
                                         (unsigned long long)m_length));
  OdUInt8 found = m_pData[m_pos];
  if (found != kind)
    fail(eInvalidDrawing, OdString().format(L"the field at offset %llu was written as %hs and read as %hs",
                                            (unsigned long long)m_pos, kindName(found), kindName(kind)));
}

// get() hands over only fields that failed its combined test, and here the cause is sorted out: no
// data left, another kind, or a value that is cut off.
void OdDbTaggedFiler::getSlow(Kind kind, void* pValue, unsigned int size)
{
  expect(kind);
  if (m_pos + 1 + size > m_length)
    fail(eEndOfObject, OdString().format(L"the %hs at offset %llu is cut off", kindName(kind),
                                         (unsigned long long)m_pos));
  std::memcpy(pValue, m_pData + m_pos + 1, size);
  m_pos += 1 + size;
}

// The name is pasted into the method names and the tag, so rdInt16 and wrInt16 both use kInt16.
// The type sets the size: an Int16 field takes 3 bytes, tag included.
#define ODDB_TAGGED_SIMPLE(Name, Type)                                                             \
  Type OdDbTaggedFiler::rd##Name()                                                                 \
  {                                                                                                \
    Type v;                                                                                        \
    get(k##Name, &v, sizeof(v));                                                                   \
    return v;                                                                                      \
  }                                                                                                \
  void OdDbTaggedFiler::wr##Name(Type value) { put(k##Name, &value, sizeof(value)); }

ODDB_TAGGED_SIMPLE(Int8, OdInt8)
ODDB_TAGGED_SIMPLE(UInt8, OdUInt8)
ODDB_TAGGED_SIMPLE(Int16, OdInt16)
ODDB_TAGGED_SIMPLE(UInt16, OdUInt16)
ODDB_TAGGED_SIMPLE(Int32, OdInt32)
ODDB_TAGGED_SIMPLE(UInt32, OdUInt32)
ODDB_TAGGED_SIMPLE(Int64, OdInt64)
ODDB_TAGGED_SIMPLE(UInt64, OdUInt64)
#undef ODDB_TAGGED_SIMPLE

#define ODDB_TAGGED_NUMBER(Name)                                                                   \
  double OdDbTaggedFiler::rd##Name()                                                               \
  {                                                                                                \
    double v;                                                                                      \
    getNumbers(k##Name, &v, 1, std::numeric_limits<double>::max());                                \
    return v;                                                                                      \
  }                                                                                                \
  void OdDbTaggedFiler::wr##Name(double value) { put(k##Name, &value, sizeof(value)); }
ODDB_TAGGED_NUMBER(Double)
ODDB_TAGGED_NUMBER(Thickness)
#undef ODDB_TAGGED_NUMBER

bool OdDbTaggedFiler::rdBool()
{
  OdUInt8 v;
  get(kBool, &v, 1);
  // Tested for in-memory filers too, unlike the range of numbers. get() has already passed the tag
  // and the value, so the field began two bytes back.
  if (v > 1)
    fail(eInvalidDrawing, OdString().format(L"a Bool at offset %llu holds %u", (unsigned long long)(m_pos - 2), v));
  return v != 0;
}

void OdDbTaggedFiler::wrBool(bool value)
{
  OdUInt8 v = value ? 1 : 0;
  put(kBool, &v, 1);
}

OdString OdDbTaggedFiler::rdString()
{
  // The tagged part of a string is only its byte count; the UTF-8 bytes follow without a tag. The
  // count is tested against the data before any of them is touched.
  OdUInt32 len;
  get(kString, &len, sizeof(len));
  if (m_pos + len > m_length)
    fail(eEndOfObject, OdString().format(L"a String of %u bytes at offset %llu is cut off", len,
                                         (unsigned long long)m_pos));
  OdString s;
  if (len)
    s = OdString(reinterpret_cast<const char*>(m_pData + m_pos), static_cast<int>(len), CP_UTF_8);
  m_pos += len;
  return s;
}

void OdDbTaggedFiler::wrString(const OdString& value) { wrUtf8String(value.toUtf8()); }

void OdDbTaggedFiler::wrUtf8String(const std::string& utf8)
{
  // Counts UTF-8 bytes, not characters. The text "abc" makes a field of 1 + 4 + 3 = 8 bytes, and
  // an empty one is the tag and a zero count.
  OdUInt32 len = static_cast<OdUInt32>(utf8.size());
  put(kString, &len, sizeof(len));
  if (len)
    wrRawData(utf8.data(), len);
}

void OdDbTaggedFiler::rdBytes(void* buffer, OdUInt32 numBytes)
{
  OdUInt64 start = m_pos;
  OdUInt32 len;
  get(kBytes, &len, sizeof(len));
  // The caller must know the exact size, as the buffer is filled without further checks. On a
  // mismatch the position goes back to the tag, so the field can still be read with another size.
  if (len != numBytes)
  {
    m_pos = start;
    fail(eInvalidDrawing, OdString().format(L"Bytes at offset %llu hold %u bytes, %u were asked for",
                                            (unsigned long long)start, len, numBytes));
  }
  if (m_pos + len > m_length)
    fail(eEndOfObject, OdString().format(L"Bytes of %u at offset %llu are cut off", len, (unsigned long long)start));
  if (len)
    std::memcpy(buffer, m_pData + m_pos, len);
  m_pos += len;
}

void OdDbTaggedFiler::wrBytes(const void* buffer, OdUInt32 numBytes)
{
  put(kBytes, &numBytes, sizeof(numBytes));
  if (numBytes)
    wrRawData(buffer, numBytes);
}

void OdDbTaggedFiler::wrRawData(const void* pData, OdUInt64 length)
{
  if (!length)
    return;
  // Raw bytes have no tag that an overwrite could be matched against, so only the end is allowed.
  if (m_pos != m_length)
    fail(eInvalidInput, L"raw data can only be appended");
  // Has to precede the capacity test, since m_capacity describes the own buffer and not outside
  // data.
  if (m_pData != m_pOwn)
    makeOwn();
  if (m_length + length > m_capacity)
    grow(m_length + length);
  std::memcpy(m_pOwn + m_length, pData, static_cast<size_t>(length));
  m_length += length;
  m_pos = m_length;
}

OdBinaryData OdDbTaggedFiler::rdRawRest()
{
  OdBinaryData data;
  if (m_pos < m_length)
  {
    data.resize(static_cast<unsigned int>(m_length - m_pos));
    std::memcpy(data.begin(), m_pData + m_pos, static_cast<size_t>(m_length - m_pos));
  }
  // At the end already, the result is empty and the position stays there.
  m_pos = m_length;
  return data;
}

void* OdDbTaggedFiler::rdAddress()
{
  OdUInt64 v;
  get(kAddress, &v, sizeof(v));
  return reinterpret_cast<void*>(static_cast<OdUIntPtr>(v));
}

void OdDbTaggedFiler::wrAddress(const void* value)
{
  // Filed as 64 bits whatever the pointer size. The value means something only within the running
  // process.
  OdUInt64 v = static_cast<OdUInt64>(reinterpret_cast<OdUIntPtr>(value));
  put(kAddress, &v, sizeof(v));
}

// Points, vectors and scales: coordinates of a file must be usable and within
// the drawing's limit.
#define ODDB_TAGGED_XY(Name, Type)                                                                 \
  Type OdDbTaggedFiler::rd##Name()                                                                 \
  {                                                                                                \
    double v[2];                                                                                   \
    getNumbers(k##Name, v, 2, kOdDbMaxCoordinate);                                                 \
    return Type(v[0], v[1]);                                                                       \
  }                                                                                                \
  void OdDbTaggedFiler::wr##Name(const Type& value)                                                \
  {                                                                                                \
    double v[2] = {value.x, value.y};                                                              \
    put(k##Name, v, sizeof(v));                                                                    \
  }
// The member names are parameters because a scale calls them sx, sy and sz. Such a field takes 1 +
// 3 * 8 = 25 bytes.
#define ODDB_TAGGED_XYZ(Name, Type, X, Y, Z)                                                       \
  Type OdDbTaggedFiler::rd##Name()                                                                 \
  {                                                                                                \
    double v[3];                                                                                   \
    getNumbers(k##Name, v, 3, kOdDbMaxCoordinate);                                                 \
    return Type(v[0], v[1], v[2]);                                                                 \
  }                                                                                                \
  void OdDbTaggedFiler::wr##Name(const Type& value)                                                \
  {                                                                                                \
    double v[3] = {value.X, value.Y, value.Z};                                                     \
    put(k##Name, v, sizeof(v));                                                                    \
  }
// Vector3d and Extrusion share a C++ type but not a tag, so one cannot be read as the other.
ODDB_TAGGED_XY(Point2d, OdGePoint2d)
ODDB_TAGGED_XY(Vector2d, OdGeVector2d)
ODDB_TAGGED_XYZ(Point3d, OdGePoint3d, x, y, z)
ODDB_TAGGED_XYZ(Vector3d, OdGeVector3d, x, y, z)
ODDB_TAGGED_XYZ(Scale3d, OdGeScale3d, sx, sy, sz)
ODDB_TAGGED_XYZ(Extrusion, OdGeVector3d, x, y, z)
#undef ODDB_TAGGED_XY
#undef ODDB_TAGGED_XYZ

OdDbHandle OdDbTaggedFiler::rdDbHandle()
{
  // The handle comes back as a number, with no lookup in the database.
  OdUInt64 v;
  get(kDbHandle, &v, sizeof(v));
  return OdDbHandle(v);
}

void OdDbTaggedFiler::wrDbHandle(const OdDbHandle& value)
{
  OdUInt64 v = value.value();
  put(kDbHandle, &v, sizeof(v));
}

void OdDbTaggedFiler::wrId(Kind kind, const OdDbObjectId& id)
{
  // Called for null ids as well, before the field is written; an override sees each reference in
  // writing order.
  noteReference(id, kind);
  OdUInt64 v;
  if (m_idsAsHandles)
    v = id.getHandle().value();
  else
    v = static_cast<OdUInt64>(reinterpret_cast<OdUIntPtr>(id.stub()));
  put(kind, &v, sizeof(v));
}

OdDbObjectId OdDbTaggedFiler::rdId(Kind kind)
{
  OdUInt64 v;
  get(kind, &v, sizeof(v));
  OdDbObjectId id;
  if (m_idsAsHandles)
    id = idOfHandle(v);
  else
    id = OdDbObjectId(reinterpret_cast<OdDbStub*>(static_cast<OdUIntPtr>(v)));
  // The hook for derived filers runs after the value has become an id, so it never deals with
  // handles.
  return translateId(id, kind);
}

OdDbObjectId OdDbTaggedFiler::lookUpHandle(OdUInt64 handle)
{
  // Without a database a handle resolves to the null id, and nothing is cached.
  if (!m_pDb)
    return OdDbObjectId();
  // The same slot formula as in idOfHandle(), and the two must stay alike. Handles 1 and 64 both
  // fall into slot 1, where the later one replaces the earlier. A null stub is stored too but does
  // not count as a hit, so that handle is looked up again next time.
  CacheSlot& slot = m_cache[(handle ^ (handle >> 6)) & 63];
  OdDbStub* pStub = OdDbDatabaseImpl::of(m_pDb)->findStub(handle);
  slot.handle = handle;
  slot.pStub = pStub;
  return OdDbObjectId(pStub);
}

OdDbObjectId OdDbTaggedFiler::translateId(const OdDbObjectId& id, Kind) { return id; }
void OdDbTaggedFiler::noteReference(const OdDbObjectId&, Kind) {}


OdDbObjectId OdDbTaggedFiler::rdSoftOwnershipId()
{
  // The plain path skips the virtual translateId(). The other three id readers choose in the same
  // way.
  return m_plainFileIds ? rdFileId(kSoftOwnershipId) : rdId(kSoftOwnershipId);
}
OdDbObjectId OdDbTaggedFiler::rdHardOwnershipId()
{
  return m_plainFileIds ? rdFileId(kHardOwnershipId) : rdId(kHardOwnershipId);
}
OdDbObjectId OdDbTaggedFiler::rdSoftPointerId()
{
  return m_plainFileIds ? rdFileId(kSoftPointerId) : rdId(kSoftPointerId);
}
OdDbObjectId OdDbTaggedFiler::rdHardPointerId()
{
  return m_plainFileIds ? rdFileId(kHardPointerId) : rdId(kHardPointerId);
}
OdUInt32 OdDbTaggedFiler::readIds(Kind kind, OdUInt32 n, OdDbObjectIdArray& ids)
{
  constexpr unsigned int kField = 1 + sizeof(OdUInt64);
  // Counts complete 9-byte fields only: with 40 bytes left and n = 10, four are considered. An
  // exaggerated n therefore cannot make the array grow past what the data could hold.
  const OdUInt64 whole = m_pos < m_length ? (m_length - m_pos) / kField : 0;
  const OdUInt32 there = static_cast<OdUInt32>(std::min<OdUInt64>(n, whole));
  const unsigned int first = ids.size();
  ids.reserve(first + there);
  if (!ids.lengthenUnwritten(first + there))
    ids.resize(first + there);
  // Taken after the array has its new size, since lengthening may move its elements.
  OdDbObjectId* pOut = ids.asArrayPtr() + first;
  const OdUInt8* p = m_pData + m_pos;
  OdUInt32 read = 0, kept = 0;
  // The handles of a list are mostly each other's: looked up past the cache.
  const OdDbDatabaseImpl* pImpl = m_idsAsHandles && m_pDb ? OdDbDatabaseImpl::of(m_pDb) : nullptr;
  // A field of another kind ends the run without an error; the caller learns of it from a result
  // below n.
  for (; read < there && *p == kind; ++read, p += kField)
  {
    OdDbObjectId id;
    if (m_idsAsHandles)
    {
      OdUInt64 handle;
      std::memcpy(&handle, p + 1, sizeof(handle));
      id = pImpl ? OdDbObjectId(pImpl->findStub(handle)) : OdDbObjectId();
    }
    else
      id = plainId(p + 1);
    // A null id leaves no gap in the array but still counts as read: five fields with two nulls
    // give read = 5 and kept = 3.
    if (!id.isNull())
      pOut[kept++] = id;
  }
  // Moves past the fields that were read and no further, so the next read starts at the one that
  // stopped the run.
  m_pos += OdUInt64(read) * kField;
  ids.resize(first + kept);
  return read;
}

void OdDbTaggedFiler::wrSoftOwnershipId(const OdDbObjectId& id) { wrId(kSoftOwnershipId, id); }
void OdDbTaggedFiler::wrHardOwnershipId(const OdDbObjectId& id) { wrId(kHardOwnershipId, id); }
void OdDbTaggedFiler::wrSoftPointerId(const OdDbObjectId& id) { wrId(kSoftPointerId, id); }
void OdDbTaggedFiler::wrHardPointerId(const OdDbObjectId& id) { wrId(kHardPointerId, id); }

void OdDbTaggedFiler::wrPointerIds(const OdDbObjectIdArray& ids, bool hard)
{
  const Kind kind = hard ? kHardPointerId : kSoftPointerId;
  constexpr unsigned int kField = 1 + sizeof(OdUInt64);
  const OdUInt64 bytes = OdUInt64(ids.size()) * kField;
  // The single pass only appends to the own buffer. Outside data or an overwrite goes field by
  // field through wrId(), with the checks of putSlow().
  if (m_pData != m_pOwn || m_pos != m_length || !bytes)
  {
    for (const OdDbObjectId& id : ids)
      wrId(kind, id);
    return;
  }
  // One growth for the whole list, so the loop below can write without testing the capacity.
  if (m_length + bytes > m_capacity)
    grow(m_length + bytes);
  for (const OdDbObjectId& id : ids)
  {
    // Must be called here as in wrId(), or a filer that collects references would miss those of
    // the list.
    noteReference(id, kind);
    const OdUInt64 v = m_idsAsHandles ? id.getHandle().value()
                                      : static_cast<OdUInt64>(reinterpret_cast<OdUIntPtr>(id.stub()));
    OdUInt8* p = m_pOwn + m_length;
    *p = kind;
    std::memcpy(p + 1, &v, sizeof(v));
    m_length += kField;
  }
  // Back at the end of the data, as put() requires for its inline path.
  m_pos = m_length;
}
