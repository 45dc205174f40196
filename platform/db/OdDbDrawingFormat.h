#ifndef OD_DB_DRAWING_FORMAT_H
#define OD_DB_DRAWING_FORMAT_H

// The parts of the drawing file that its writing and its reading share: the
// framing constants, the checksum, the password keystream and the byte filers.

#include "OdDbDatabase.h"
#include "OdDbTaggedFiler.h"
#include "OdStreamBuf.h"

#include <QByteArray>

#include <cstring>
#include <vector>

class OdDbDatabaseImpl;
class OdDbStub;

namespace OdDbDrawingFormat
{
const char kMagic[8] = {'K', 'D', 'W', 'G', '\r', '\n', '\x1a', '\n'};
const char kEndMagic[4] = {'K', 'E', 'N', 'D'};
// 2: the header variables end with the paper limits.
const OdUInt32 kFormatVersion = 2;
const OdUInt32 kFlagPassword = 1;
const int kKdfIterations = 20000;
const size_t kFixedHeader = 8 + 4 + 4 + 8 + 4 + 4 + 8;
const size_t kTrailer = 8;
const size_t kRecordHead = 4 + 8 + 8 + 4;

// The CRC state after n more bytes.
OdUInt32 crc32Update(OdUInt32 state, const OdUInt8* p, size_t n);
OdUInt32 crc32(const OdUInt8* p, size_t n);

// crc32 of a large buffer, summed in parts on several threads.
OdUInt32 crc32Parallel(const OdUInt8* p, size_t n);

// Drawing passwords do not depend on letter case: the key comes from the upper-cased text.
QByteArray passwordBytes(const OdString& password);
QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations, int length);
void applyKeystream(OdUInt8* p, size_t n, const QByteArray& key);

// ---- byte writing and reading -------------------------------------------------
// The whole file is written through one file filer: raw bytes for the
// framing, tagged fields for the records.
class Writer
{
public:
  explicit Writer(OdDbDatabase* pDb) : filer(OdDbTaggedFiler::create(OdDb::kFileFiler, pDb)) {}
  OdDbTaggedFilerPtr filer;
  void bytes(const void* p, size_t n) { filer->wrRawData(p, n); }
  template <class T>
  void put(T v)
  {
    bytes(&v, sizeof(v));
  }
  void text(const OdString& s)
  {
    std::string u = s.toUtf8();
    put(static_cast<OdUInt32>(u.size()));
    bytes(u.data(), u.size());
  }
  template <class T>
  void patch(size_t at, T v)
  {
    filer->patchRaw(at, &v, sizeof(v));
  }
  size_t size() const { return static_cast<size_t>(filer->length()); }
  const OdUInt8* data() const { return filer->data(); }
  OdUInt8* mutableData() { return const_cast<OdUInt8*>(filer->data()); }
};

class Reader
{
public:
  Reader(const OdUInt8* p, size_t n, const OdString& fileName) : m_p(p), m_n(n), m_file(fileName) {}
  template <class T>
  T get(const char* what)
  {
    need(sizeof(T), what);
    T v;
    std::memcpy(&v, m_p + m_pos, sizeof(T));
    m_pos += sizeof(T);
    return v;
  }
  const OdUInt8* take(size_t n, const char* what)
  {
    need(n, what);
    const OdUInt8* p = m_p + m_pos;
    m_pos += n;
    return p;
  }
  OdString text(const char* what)
  {
    OdUInt32 len = get<OdUInt32>(what);
    const OdUInt8* p = take(len, what);
    return len ? OdString(reinterpret_cast<const char*>(p), static_cast<int>(len), CP_UTF_8) : OdString();
  }
  size_t pos() const { return m_pos; }
  size_t left() const { return m_n - m_pos; }
  [[noreturn]] void fail(OdResult code, const OdString& text) const
  {
    throw OdError(code, m_file + L": " + text);
  }

private:
  void need(size_t n, const char* what) const
  {
    if (__builtin_expect(n > m_n - m_pos, 0))
      cutOff(what);
  }
  [[noreturn]] __attribute__((noinline, cold)) void cutOff(const char* what) const
  {
    fail(eInvalidDrawing, OdString().format(L"the drawing is cut off in the %hs (offset %llu)", what,
                                            (unsigned long long)m_pos));
  }
  const OdUInt8* m_p;
  size_t m_n;
  size_t m_pos = 0;
  OdString m_file;
};

struct ClassEntry
{
  OdString name;
  OdString dxfName;
  OdString appName;
  bool isEntity = false;
  OdRxClass* pClass = nullptr;  // reading: the registered class, or null (proxy)
};

// Which objects go into a file: the resident ones that are not erased and
// whose owner goes too. kept() throws OdError(eInvalidDrawing) for an owner
// the drawing does not hold and for owners nested deeper than it allows.
class OwnedObjects
{
public:
  explicit OwnedObjects(OdDbDatabaseImpl* pImpl);
  bool kept(OdDbStub* pStub);

private:
  enum State : OdUInt8
  {
    kUnknown,
    kKept,
    kDropped,
    kInChain  // on the chain being walked
  };
  static constexpr unsigned kMaxDepth = 4096;
  [[noreturn]] void refuse(const OdDbStub* pChild, const OdDbStub* pOwner) const;

  OdDbDatabaseImpl* m_pImpl;
  std::vector<OdUInt8> m_state;
  std::vector<OdDbStub*> m_chain;
};

// The pages of a large file's mapping (MADV_POPULATE_READ), or of a large
// buffer about to be written (MADV_POPULATE_WRITE), brought in in parts on
// several threads at once; where the system cannot, they come in as they are
// first touched.
const size_t kParallelMapBytes = 16 * 1024 * 1024;
void populatePages(void* p, size_t n, int advice);

// The checks of a drawing's frame on its first bytes alone (kFixedHeader of
// them, or all of a shorter file) and its last four (pEnd, used only when
// the file is long enough for a frame), so that a file that is no drawing is
// refused before it is mapped; raises as the reading would.
void checkDrawingFrame(const OdUInt8* pHead, size_t headSize, size_t size, const OdUInt8* pEnd,
                       const OdString& fileName);

// What the drawing keeps of a DXF file for the DXF files written from it
// (ACDSDATA records, proxy graphics of entities read here), of the objects
// written, after the header variables: nothing when it keeps none. A header
// that goes on after its variables must go on with its mark; what follows
// it (n bytes at p, none without it) is read once the objects are.
void writeKeptDxf(OdDbDatabaseImpl* pImpl, OdDbTaggedFiler* pFiler, const std::vector<OdDbObject*>& written);
// Whether the kept data holds the current multiline style (its second form).
bool checkKeptDxfMark(OdDbTaggedFiler* pFiler, Reader& r);
void readKeptDxf(OdDbDatabase* pDb, const OdUInt8* p, size_t n, Reader& r);

// Reads a whole drawing into pDb, which takes it over only once all of it is read.
void readInto(OdDbDatabase* pDb, const OdUInt8* pData, size_t size, const OdString& fileName,
              const OdString& password);
} // namespace OdDbDrawingFormat

#endif
