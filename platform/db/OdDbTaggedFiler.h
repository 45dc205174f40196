#ifndef OD_DB_TAGGED_FILER_H
#define OD_DB_TAGGED_FILER_H

// The database's DWG filers. Every field is written as a one-byte kind tag
// and its value, so reading checks each field: a read of another kind, or
// past the end of the data, throws OdError (eInvalidDrawing / eEndOfObject)
// whose text names the kinds and the position; the filer status keeps the
// error too.
//
// Ids: the file filer writes handles and resolves them through its database
// (getOdDbObjectId(handle, false): unknown handles read as the null id).
// In-memory filers (undo, copy, clone, id translation) keep the id itself,
// so a reference survives even to an object that has no handle in the
// filer's database; the clone filers translate ids through their mapping
// when they are read in the translation pass.
//
//   OdSmartPtr<OdDbTaggedFiler> pFiler = OdDbTaggedFiler::create(OdDb::kCopyFiler, pDb);
//   pObj->dwgOut(pFiler);
//   pFiler->rewind();
//   pOther->dwgIn(pFiler);
#include "OdDbFiler.h"
#include "OdDbIdMapping.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Reference counting for filers made with constructor arguments.
template <class T>
class OdDbRefCountedFiler : public T
{
public:
  template <class... A>
  explicit OdDbRefCountedFiler(A&&... args) : T(std::forward<A>(args)...), m_nRefs(1)
  {
  }
  void addRef() override { ++m_nRefs; }
  void release() override
  {
    if (--m_nRefs == 0)
      delete this;
  }
  long numRefs() const override { return m_nRefs; }

private:
  std::atomic<long> m_nRefs;
};

class OdDbTaggedFiler : public OdDbDwgFiler
{
public:
  enum Kind : OdUInt8
  {
    kBool = 1,
    kInt8,
    kUInt8,
    kInt16,
    kUInt16,
    kInt32,
    kUInt32,
    kInt64,
    kUInt64,
    kDouble,
    kString,
    kBytes,
    kAddress,
    kPoint2d,
    kPoint3d,
    kVector2d,
    kVector3d,
    kScale3d,
    kThickness,
    kExtrusion,
    kDbHandle,
    kSoftOwnershipId,
    kHardOwnershipId,
    kSoftPointerId,
    kHardPointerId,
    kKindCount
  };
  static const char* kindName(int kind);

  // A filer of the given kind over its own, empty buffer.
  static OdSmartPtr<OdDbTaggedFiler> create(OdDb::FilerType type, OdDbDatabase* pDb);

  OdDb::FilerType filerType() const override { return m_type; }
  OdDbDatabase* database() const override { return m_pDb; }
  void setDatabase(OdDbDatabase* pDb)
  {
    m_pDb = pDb;
    std::memset(m_cache, 0, sizeof(m_cache));
  }

  // Positions are relative to the start of the current record (beginRecord).
  void seek(OdInt64 offset, OdDb::FilerSeekType seekType) override;
  OdUInt64 tell() const override { return m_pos - m_base; }
  OdUInt64 bytesLeft() const override { return m_pos < m_length ? m_length - m_pos : 0; }
  void rewind() { m_pos = m_base; resetFilerStatus(); }
  // Starts a new record at the end of the data written so far (writers that
  // put many records into one buffer, like the drawing file).
  void beginRecord()
  {
    m_base = m_length;
    m_pos = m_length;
  }
  OdUInt64 recordLength() const { return m_length - m_base; }
  void reserve(OdUInt64 bytes);
  // Overwrites bytes written before (untagged), e.g. a length written ahead.
  void patchRaw(OdUInt64 at, const void* pData, unsigned int size);
  // Empties the buffer for the next object.
  void clear();
  // The written data.
  const OdUInt8* data() const { return m_pData; }
  OdUInt64 length() const { return m_length; }
  std::vector<OdUInt8> takeData();
  // Reads from outside data (not copied: it must outlive the reading).
  void openForRead(const OdUInt8* pData, OdUInt64 length);
  // Reads from a copy of the data.
  void setData(const OdUInt8* pData, OdUInt64 length);
  bool atEnd() const { return m_pos >= m_length; }
  // The kind of the next field (0 at the end).
  int nextKind() const { return m_pos < m_length ? m_pData[m_pos] : 0; }
  // The id of a handle read by a file filer (a small cache saves lookups of
  // the layers and linetypes every entity names).
  OdDbObjectId idOfHandle(OdUInt64 handle)
  {
    if (!handle)
      return OdDbObjectId();
    const CacheSlot& slot = m_cache[(handle ^ (handle >> 6)) & 63];
    if (slot.handle == handle && slot.pStub)
      return OdDbObjectId(slot.pStub);
    return lookUpHandle(handle);
  }
  // Text used in errors: "record of <class> <handle>".
  void setContext(const OdString& context) { m_context = context; }
  const OdString& context() const { return m_context; }

  ODDB_DWG_FILER_READ_OVERRIDES;

  void wrBool(bool value) override;
  void wrInt8(OdInt8 value) override;
  void wrUInt8(OdUInt8 value) override;
  void wrInt16(OdInt16 value) override;
  void wrUInt16(OdUInt16 value) override;
  void wrInt32(OdInt32 value) override;
  void wrUInt32(OdUInt32 value) override;
  void wrInt64(OdInt64 value) override;
  void wrUInt64(OdUInt64 value) override;
  void wrDouble(double value) override;
  void wrString(const OdString& value) override;
  void wrBytes(const void* buffer, OdUInt32 numBytes) override;
  void wrAddress(const void* value) override;
  void wrPoint2d(const OdGePoint2d& value) override;
  void wrPoint3d(const OdGePoint3d& value) override;
  void wrVector2d(const OdGeVector2d& value) override;
  void wrVector3d(const OdGeVector3d& value) override;
  void wrScale3d(const OdGeScale3d& value) override;
  void wrThickness(double value) override;
  void wrExtrusion(const OdGeVector3d& value) override;
  void wrDbHandle(const OdDbHandle& value) override;
  void wrSoftOwnershipId(const OdDbObjectId& id) override;
  void wrHardOwnershipId(const OdDbObjectId& id) override;
  void wrSoftPointerId(const OdDbObjectId& id) final;
  void wrHardPointerId(const OdDbObjectId& id) final;
  // The same fields as wrHardPointerId (or wrSoftPointerId) of each id in
  // turn, written in one pass.
  void wrPointerIds(const OdDbObjectIdArray& ids, bool hard);

  // The same as wrString of the text whose UTF-8 form this is.
  void wrUtf8String(const std::string& utf8);
  // Untagged bytes, for proxies that keep another class's fields as they were.
  void wrRawData(const void* pData, OdUInt64 length);
  // The bytes from the current position to the end (consumed).
  OdBinaryData rdRawRest();

  // How a pack is compressed: deflate (zlib), or Zstandard, which makes about
  // a fifth fewer bytes of mesh records in less time.
  enum class Packing { kDeflate, kZstd };
  // A nested record packed into a field of `outer`: this filer's data
  // compressed, written as its length (Int32), the packed length (Int32) and
  // the packed bytes; level 0 is the packing's default.
  void writePackedTo(OdDbDwgFiler* outer, int level = 1, Packing packing = Packing::kDeflate) const;
  // The packed record at `outer`'s position, unpacked into a new file filer
  // over `outer`'s database (a pack holds what a file filer wrote), to be
  // read from its start. Throws OdError
  // (eInvalidDrawing) for a length that passes maxBytes, the bytes left or
  // what the packing can make of them, and for bytes that do not unpack to it.
  static OdSmartPtr<OdDbTaggedFiler> readPackedFrom(OdDbDwgFiler* outer, OdUInt64 maxBytes,
                                                    Packing packing = Packing::kDeflate);

  // Whether ids are kept as handles (file filer) or as ids (in memory).
  bool idsAsHandles() const { return m_idsAsHandles; }

  // A fixed-size field of a run read by readFixed: its kind and where its value goes.
  template <class T>
  struct Fixed
  {
    Kind kind;
    T& value;
  };
  // Fixed-size fields read in one bounded step by a filer whose reads no
  // class overrides (OdDbDwgFiler::plainTaggedFiler()): one check that the
  // run lies within the data, then each field's kind and value checked as
  // its own read checks them. False at the first field that does not pass,
  // with the read position where it was (the values of the fields before it
  // may be set): the caller then reads the fields one by one, which reports
  // the fault as it always did.
  template <class... T>
  bool readFixed(const Fixed<T>&... fields)
  {
    constexpr OdUInt64 bytes = (OdUInt64(0) + ... + (1 + payloadSize<T>()));
    if (m_pos + bytes > m_length)
      return false;
    const OdUInt8* p = m_pData + m_pos;
    if (!(take(p, fields) && ...))
      return false;
    m_pos += bytes;
    return true;
  }
  // The ids of a list of n fields of one kind appended to ids, the null ones
  // left out, as far as the fields are there and of that kind (a plain
  // filer, as readFixed): the number of fields read.
  OdUInt32 readIds(Kind kind, OdUInt32 n, OdDbObjectIdArray& ids);

  // Whether a number read from a file is kept: finite and within the limit
  // (a finite positive number). Compared as bit patterns without the sign:
  // the patterns of numbers up to the limit are no larger than the limit's,
  // those of infinities and NaNs are.
  static bool usableNumber(double v, double limit)
  {
    OdUInt64 bits, limitBits;
    std::memcpy(&bits, &v, sizeof(bits));
    std::memcpy(&limitBits, &limit, sizeof(limitBits));
    return (bits & ~(OdUInt64(1) << 63)) <= limitBits;
  }


protected:
  OdDbTaggedFiler(OdDb::FilerType type, OdDbDatabase* pDb);
  ~OdDbTaggedFiler() override;

  // The common cases inline: appending to the own buffer, reading the kind expected.
  void put(Kind kind, const void* pValue, unsigned int size)
  {
    if (m_pData == m_pOwn && m_pos == m_length && m_length + 1 + size <= m_capacity)
    {
      OdUInt8* p = m_pOwn + m_length;
      *p = kind;
      std::memcpy(p + 1, pValue, size);
      m_length += 1 + size;
      m_pos = m_length;
      return;
    }
    putSlow(kind, pValue, size);
  }
  void get(Kind kind, void* pValue, unsigned int size)
  {
    if (m_pos + 1 + size <= m_length && m_pData[m_pos] == kind)
    {
      std::memcpy(pValue, m_pData + m_pos + 1, size);
      m_pos += 1 + size;
      return;
    }
    getSlow(kind, pValue, size);
  }
  void putSlow(Kind kind, const void* pValue, unsigned int size);
  void getSlow(Kind kind, void* pValue, unsigned int size);
  // n numbers of a kind; those of a file must be usable and within the limit.
  void getNumbers(Kind kind, double* v, int n, double limit);
  // The id of a reference read by a plain file filer: cached handles without a call.
  OdDbObjectId rdFileId(Kind kind)
  {
    OdUInt64 v;
    get(kind, &v, sizeof(v));
    return idOfHandle(v);
  }
  OdDbObjectId lookUpHandle(OdUInt64 handle);
  void expect(Kind kind);
  [[noreturn]] void fail(OdResult code, const OdString& text);
  void wrId(Kind kind, const OdDbObjectId& id);
  OdDbObjectId rdId(Kind kind);
  // Clone filers map the ids they read.
  virtual OdDbObjectId translateId(const OdDbObjectId& id, Kind kind);
  virtual void noteReference(const OdDbObjectId& id, Kind kind);

  void makeOwn();
  void grow(OdUInt64 needed);

  // The bytes of a field's value (readFixed), by the type it is read as.
  template <class T>
  static constexpr unsigned int payloadSize()
  {
    if constexpr (std::is_same_v<T, bool>)
      return 1;
    else if constexpr (std::is_integral_v<T> || std::is_same_v<T, double>)
      return sizeof(T);
    else if constexpr (std::is_same_v<T, OdDbObjectId> || std::is_same_v<T, OdDbHandle>)
      return sizeof(OdUInt64);
    else
      return coordinateCount<T>() * sizeof(double);
  }
  template <class T>
  static constexpr int coordinateCount()
  {
    static_assert(std::is_same_v<T, OdGePoint2d> || std::is_same_v<T, OdGeVector2d> ||
                      std::is_same_v<T, OdGePoint3d> || std::is_same_v<T, OdGeVector3d> ||
                      std::is_same_v<T, OdGeScale3d>,
                  "a field of a fixed size");
    return std::is_same_v<T, OdGePoint2d> || std::is_same_v<T, OdGeVector2d> ? 2 : 3;
  }
  // One field of readFixed at p, checked as rdXxx checks it; p moves past it.
  template <class T>
  bool take(const OdUInt8*& p, const Fixed<T>& field)
  {
    constexpr unsigned int size = payloadSize<T>();
    if (*p != field.kind)
      return false;
    const OdUInt8* pValue = p + 1;
    p += 1 + size;
    if constexpr (std::is_same_v<T, bool>)
    {
      if (*pValue > 1)
        return false;
      field.value = *pValue != 0;
    }
    else if constexpr (std::is_integral_v<T>)
      std::memcpy(&field.value, pValue, size);
    else if constexpr (std::is_same_v<T, double>)
    {
      double v;
      std::memcpy(&v, pValue, size);
      if (m_type == OdDb::kFileFiler && !usableNumber(v, std::numeric_limits<double>::max()))
        return false;
      field.value = v;
    }
    else if constexpr (std::is_same_v<T, OdDbHandle>)
    {
      OdUInt64 v;
      std::memcpy(&v, pValue, size);
      field.value = OdDbHandle(v);
    }
    else if constexpr (std::is_same_v<T, OdDbObjectId>)
      field.value = plainId(pValue);
    else
    {
      double v[coordinateCount<T>()];
      std::memcpy(v, pValue, size);
      if (m_type == OdDb::kFileFiler)
        for (double c : v)
          if (!usableNumber(c, kOdDbMaxCoordinate))
            return false;
      if constexpr (coordinateCount<T>() == 2)
        field.value = T(v[0], v[1]);
      else
        field.value = T(v[0], v[1], v[2]);
    }
    return true;
  }
  // The id of the value of an id field at pValue, read by a plain filer.
  OdDbObjectId plainId(const OdUInt8* pValue)
  {
    OdUInt64 v;
    std::memcpy(&v, pValue, sizeof(v));
    if (m_idsAsHandles)
      return idOfHandle(v);
    return OdDbObjectId(reinterpret_cast<OdDbStub*>(static_cast<OdUIntPtr>(v)));
  }
  static bool unpackZstd(OdDbTaggedFiler& inner, const void* packed, std::size_t packedLength, OdUInt64 length);

  OdDb::FilerType m_type;
  OdDbDatabase* m_pDb;
  bool m_idsAsHandles;
  // A file filer of this very class: handles map to ids as they are (no translation).
  bool m_plainFileIds = false;
  OdUInt8* m_pOwn = nullptr;        // own buffer
  OdUInt64 m_capacity = 0;
  const OdUInt8* m_pData = nullptr; // the data read or written (own or outside)
  OdUInt64 m_length = 0;
  OdUInt64 m_pos = 0;
  OdUInt64 m_base = 0;
  OdString m_context;
  struct CacheSlot
  {
    OdUInt64 handle;
    OdDbStub* pStub;
  };
  CacheSlot m_cache[64] = {};
};
typedef OdSmartPtr<OdDbTaggedFiler> OdDbTaggedFilerPtr;

// The filer of a deep clone: written from the source object, read into the
// clone (ids read back as the source ids); it collects the references the
// source wrote, and defaultProcessReferences() clones what the source owns
// (hard and soft ownership) into the clone, and, for wblock clones into
// another database, what it points to with hard pointers (symbol table
// records are matched by name in the destination first).
// setOdDbObjectIdsInFlux() on the clone queues it for the translation of
// its ids through the mapping when the clone operation ends.
class OdDbDeepCloneFiler : public OdDbTaggedFiler
{
public:
  static OdSmartPtr<OdDbDeepCloneFiler> createObject(OdDbIdMapping* pIdMap);
  OdDbIdMapping* idMapping() const override { return m_pIdMap; }
  void addReference(OdDbObjectId id, OdDb::ReferenceType refType) override;
  virtual void defaultProcessReferences();
  void objectWritten(const OdDbObject* pObject) override;
  void objectRead(OdDbObject* pObject) override;

protected:
  OdDbDeepCloneFiler(OdDb::FilerType type, OdDbIdMapping* pIdMap);
  void noteReference(const OdDbObjectId& id, Kind kind) override;

  OdDbIdMapping* m_pIdMap;
  OdDbObjectId m_sourceId;
  OdDbObjectId m_cloneId;
  struct Reference
  {
    OdDbObjectId id;
    OdDb::ReferenceType type;
  };
  OdArray<Reference, OdMemoryAllocator<Reference>> m_references;
};
typedef OdSmartPtr<OdDbDeepCloneFiler> OdDbDeepCloneFilerPtr;

class OdDbWblockCloneFiler : public OdDbDeepCloneFiler
{
public:
  static OdSmartPtr<OdDbWblockCloneFiler> createObject(OdDbIdMapping* pIdMap);

protected:
  explicit OdDbWblockCloneFiler(OdDbIdMapping* pIdMap);
};
typedef OdSmartPtr<OdDbWblockCloneFiler> OdDbWblockCloneFilerPtr;

#endif
