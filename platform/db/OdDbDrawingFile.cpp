// The drawing file: the database's own binary format under the drawing names.
//
//   magic "KDWG\r\n\x1a\n", u32 format version, u32 flags, u64 file length,
//   u32 dwg version asked for, u32 measurement, u64 handle seed,
//   [password: 16-byte salt, 32-byte key check]
//   sections (encrypted when a password is set):
//     header variables   u32 length, tagged stream (table handles, variables)
//     class table        u32 count, per class: name, DXF name, application, kind
//     preview image      u32 length, bytes
//     objects            u32 count, per object: u32 class, u64 handle,
//                        u64 owner handle, u32 length, tagged stream
//   u32 CRC-32 of everything before it, magic "KEND"
//
// Reading checks length, magic, version, checksum and password before it
// touches anything, reads every object into a new database and hands it
// over only when all of them were read. Writing leaves out erased objects
// and what they own, and refuses an owner the drawing does not hold.
#include "OdDbDatabase.h"

#include "OdDbDatabaseImpl.h"
#include "OdDbDrawingPreview.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbEntity.h"
#include "OdDbHostAppServices.h"
#include "OdDbLinetypeTable.h"
#include "OdDbObjectImpl.h"
#include "OdDbProxyObject.h"
#include "OdDbSymbolTable.h"
#include "OdDbTaggedFiler.h"
#include "OdRxClass.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegExp>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <array>
#include "OdStreamBuf.h"
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/mman.h>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace
{
const char kMagic[8] = {'K', 'D', 'W', 'G', '\r', '\n', '\x1a', '\n'};
const char kEndMagic[4] = {'K', 'E', 'N', 'D'};
const OdUInt32 kFormatVersion = 1;
const OdUInt32 kFlagPassword = 1;
const int kKdfIterations = 20000;
const size_t kFixedHeader = 8 + 4 + 4 + 8 + 4 + 4 + 8;
const size_t kTrailer = 8;
const size_t kRecordHead = 4 + 8 + 8 + 4;

// ---- CRC-32C: the processor's instruction where there is one, else slice by 8 ----
struct CrcTables
{
  OdUInt32 t[8][256];
  CrcTables()
  {
    for (OdUInt32 i = 0; i < 256; ++i)
    {
      OdUInt32 c = i;
      for (int k = 0; k < 8; ++k)
        c = (c & 1) ? (0x82F63B78u ^ (c >> 1)) : (c >> 1);
      t[0][i] = c;
    }
    for (OdUInt32 i = 0; i < 256; ++i)
      for (int s = 1; s < 8; ++s)
        t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
  }
};

OdUInt32 crc32cTable(OdUInt32 c, const OdUInt8* p, size_t n)
{
  static const CrcTables tables;
  const auto& t = tables.t;
  while (n >= 8)
  {
    OdUInt32 a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + 4, 4);
    a ^= c;
    c = t[7][a & 0xFF] ^ t[6][(a >> 8) & 0xFF] ^ t[5][(a >> 16) & 0xFF] ^ t[4][a >> 24] ^ t[3][b & 0xFF] ^
        t[2][(b >> 8) & 0xFF] ^ t[1][(b >> 16) & 0xFF] ^ t[0][b >> 24];
    p += 8;
    n -= 8;
  }
  while (n--)
    c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
  return c;
}

// a * b modulo the CRC-32C polynomial, in its reflected bit order (bit 31 is x^0).
OdUInt32 crcMultiply(OdUInt32 a, OdUInt32 b)
{
  OdUInt32 product = 0;
  for (int i = 0; i < 32; ++i, a <<= 1)
  {
    if (a & 0x80000000u)
      product ^= b;
    b = (b & 1) ? (b >> 1) ^ 0x82F63B78u : b >> 1;
  }
  return product;
}

// x^(8 * bytes): what a CRC state is multiplied by when that many zero bytes follow.
OdUInt32 crcShiftOperator(size_t bytes)
{
  OdUInt32 result = 0x80000000u;  // 1
  OdUInt32 power = 0x00800000u;   // x^8
  for (; bytes; bytes >>= 1, power = crcMultiply(power, power))
    if (bytes & 1)
      result = crcMultiply(result, power);
  return result;
}

#if defined(__x86_64__) && defined(__GNUC__)
// One stream: each step waits for the one before it.
__attribute__((target("sse4.2"))) OdUInt32 crc32cHardwareSerial(OdUInt32 c, const OdUInt8* p, size_t n)
{
  OdUInt64 c64 = c;
  while (n >= 8)
  {
    OdUInt64 v;
    std::memcpy(&v, p, 8);
    c64 = __builtin_ia32_crc32di(c64, v);
    p += 8;
    n -= 8;
  }
  c = static_cast<OdUInt32>(c64);
  while (n--)
    c = __builtin_ia32_crc32qi(c, *p++);
  return c;
}

// Large buffers: three thirds at once (the instruction's latency is three
// times its throughput), joined with the shift operator.
__attribute__((target("sse4.2"))) OdUInt32 crc32cHardware(OdUInt32 c, const OdUInt8* p, size_t n)
{
  const size_t third = (n / 3) & ~static_cast<size_t>(7);
  if (third < 4096)
    return crc32cHardwareSerial(c, p, n);
  const OdUInt8* pB = p + third;
  const OdUInt8* pC = pB + third;
  OdUInt64 a = c, b = 0, cc = 0;
  for (size_t i = 0; i < third; i += 8)
  {
    OdUInt64 va, vb, vc;
    std::memcpy(&va, p + i, 8);
    std::memcpy(&vb, pB + i, 8);
    std::memcpy(&vc, pC + i, 8);
    a = __builtin_ia32_crc32di(a, va);
    b = __builtin_ia32_crc32di(b, vb);
    cc = __builtin_ia32_crc32di(cc, vc);
  }
  const size_t restC = n - 2 * third;
  const OdUInt32 stateC = crc32cHardwareSerial(static_cast<OdUInt32>(cc), pC + third, restC - third);
  // The operators of the last size asked for.
  thread_local size_t lastSize = 0;
  thread_local OdUInt32 shiftA = 0, shiftB = 0;
  if (lastSize != n)
  {
    shiftA = crcShiftOperator(third + restC);
    shiftB = crcShiftOperator(restC);
    lastSize = n;
  }
  return crcMultiply(static_cast<OdUInt32>(a), shiftA) ^ crcMultiply(static_cast<OdUInt32>(b), shiftB) ^ stateC;
}
#endif

// The CRC state after n more bytes.
OdUInt32 crc32Update(OdUInt32 state, const OdUInt8* p, size_t n)
{
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool hardware = __builtin_cpu_supports("sse4.2");
  if (hardware)
    return crc32cHardware(state, p, n);
#endif
  return crc32cTable(state, p, n);
}

OdUInt32 crc32(const OdUInt8* p, size_t n) { return crc32Update(0xFFFFFFFFu, p, n) ^ 0xFFFFFFFFu; }

// The checksum of a buffer taken block by block as reading goes, so that
// the bytes are still in the cache when they are read (one walk over the
// memory instead of two).
class CrcCursor
{
public:
  CrcCursor(const OdUInt8* p, size_t n) : m_p(p), m_n(n) {}
  // Makes sure the bytes before end are summed.
  void cover(size_t end)
  {
    if (end > m_done)
      advance(end);
  }
  OdUInt32 finish()
  {
    advance(m_n);
    return m_state ^ 0xFFFFFFFFu;
  }

private:
  void advance(size_t end)
  {
    if (end < m_done + kBlock)
      end = m_done + kBlock;
    if (end > m_n)
      end = m_n;
    m_state = crc32Update(m_state, m_p + m_done, end - m_done);
    m_done = end;
  }
  static const size_t kBlock = 256 * 1024;
  const OdUInt8* m_p;
  size_t m_n;
  size_t m_done = 0;
  OdUInt32 m_state = 0xFFFFFFFFu;
};

// ---- password: PBKDF2-HMAC-SHA256 and a SHA-256 counter keystream -----------
// Drawing passwords do not depend on letter case: the key comes from the upper-cased text.
QByteArray passwordBytes(const OdString& password)
{
  OdString text(password);
  text.makeUpper();
  return QByteArray::fromStdString(text.toUtf8());
}

QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
  QByteArray out;
  for (OdUInt32 block = 1; out.size() < length; ++block)
  {
    QByteArray s = salt;
    s.append(static_cast<char>(block >> 24)).append(static_cast<char>(block >> 16));
    s.append(static_cast<char>(block >> 8)).append(static_cast<char>(block));
    QByteArray u = QMessageAuthenticationCode::hash(s, password, QCryptographicHash::Sha256);
    QByteArray t = u;
    for (int i = 1; i < iterations; ++i)
    {
      u = QMessageAuthenticationCode::hash(u, password, QCryptographicHash::Sha256);
      for (int k = 0; k < t.size(); ++k)
        t[k] = static_cast<char>(t[k] ^ u[k]);
    }
    out.append(t);
  }
  return out.left(length);
}

void applyKeystream(OdUInt8* p, size_t n, const QByteArray& key)
{
  OdUInt64 counter = 0;
  while (n)
  {
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(key);
    h.addData(reinterpret_cast<const char*>(&counter), sizeof(counter));
    QByteArray block = h.result();
    size_t take = n < static_cast<size_t>(block.size()) ? n : static_cast<size_t>(block.size());
    for (size_t i = 0; i < take; ++i)
      p[i] ^= static_cast<OdUInt8>(block[static_cast<int>(i)]);
    p += take;
    n -= take;
    ++counter;
  }
}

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

OdString displayName(const OdString& fileName) { return fileName.isEmpty() ? OdString(L"drawing") : fileName; }

// Which objects go into the file: the resident ones that are not erased and
// whose owner goes too; an erased owner takes what it owns along. An owner
// the drawing does not hold would make the file unreadable: refused.
class OwnedObjects
{
public:
  explicit OwnedObjects(OdDbDatabaseImpl* pImpl) : m_pImpl(pImpl), m_state(pImpl->numStubs(), kUnknown) {}

  bool kept(OdDbStub* pStub)
  {
    // The chain up to the first owner already known, bounded in depth.
    std::vector<OdDbStub*> chain;
    OdDbStub* p = pStub;
    State state = kUnknown;
    while (p)
    {
      if (p->m_index >= m_state.size() || m_pImpl->stubAt(p->m_index) != p ||
          (!p->m_pObject && !p->isErased()))
        refuse(chain.empty() ? pStub : chain.back(), p);
      if (m_state[p->m_index] != kUnknown)
      {
        state = static_cast<State>(m_state[p->m_index]);
        break;
      }
      if (chain.size() >= kMaxDepth)
        throw OdError(eInvalidDrawing,
                      OdString().format(L"the owners of the object %ls nest deeper than %u; the drawing was not saved",
                                        pStub->m_handle.ascii().c_str(), kMaxDepth));
      chain.push_back(p);
      if (p->isErased())
      {
        state = kDropped;
        break;
      }
      p = OdDbObjectOpener::ownerStub(p->m_pObject);
      if (!p)
        state = kKept;
    }
    // Below an erased or dropped owner everything is dropped.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
      if ((*it)->isErased())
        state = kDropped;
      m_state[(*it)->m_index] = static_cast<OdUInt8>(state);
    }
    return state == kKept;
  }

private:
  enum State : OdUInt8
  {
    kUnknown,
    kKept,
    kDropped
  };
  static constexpr unsigned kMaxDepth = 4096;

  [[noreturn]] void refuse(const OdDbStub* pChild, const OdDbStub* pOwner) const
  {
    throw OdError(eInvalidDrawing,
                  OdString().format(L"the object %ls of class %ls names the owner %ls, which the drawing does not "
                                    L"hold; the drawing was not saved",
                                    pChild->m_handle.ascii().c_str(), pChild->m_pObject->isA()->name().c_str(),
                                    pOwner->m_handle.ascii().c_str()));
  }

  OdDbDatabaseImpl* m_pImpl;
  std::vector<OdUInt8> m_state;
};

// Where each object that is kept goes in the file.
void collectClasses(OdDbDatabaseImpl* pImpl, std::vector<ClassEntry>& classes, std::vector<OdUInt32>& classOf,
                    std::vector<OdDbObject*>& objects)
{
  std::unordered_map<const OdRxClass*, OdUInt32> byClass;
  std::unordered_map<std::wstring, OdUInt32> byProxyName;
  OwnedObjects owned(pImpl);
  for (OdUInt32 i = 0; i < pImpl->numStubs(); ++i)
  {
    OdDbStub* pStub = pImpl->stubAt(i);
    OdDbObject* pObj = pStub->m_pObject;
    if (!pObj || pStub->isErased() || !owned.kept(pStub))
      continue;
    OdUInt32 index;
    const bool proxy = pObj->isAProxy();
    const OdDbProxyObject* pProxyObj = proxy ? dynamic_cast<const OdDbProxyObject*>(pObj) : nullptr;
    const OdDbProxyEntity* pProxyEnt = proxy && !pProxyObj ? dynamic_cast<const OdDbProxyEntity*>(pObj) : nullptr;
    if (pProxyObj || pProxyEnt)
    {
      const OdDbProxyData& d = pProxyObj ? pProxyObj->proxyData() : pProxyEnt->proxyData();
      auto it = byProxyName.find(d.originalClassName.toStdWString());
      if (it == byProxyName.end())
      {
        ClassEntry e;
        e.name = d.originalClassName;
        e.dxfName = d.originalDxfName;
        e.appName = d.applicationDescription;
        e.isEntity = pProxyEnt != nullptr;
        index = static_cast<OdUInt32>(classes.size());
        classes.push_back(e);
        byProxyName.emplace(d.originalClassName.toStdWString(), index);
      }
      else
        index = it->second;
    }
    else
    {
      const OdRxClass* pClass = pObj->isA();
      auto it = byClass.find(pClass);
      if (it == byClass.end())
      {
        ClassEntry e;
        e.name = pClass->name();
        e.dxfName = pClass->dxfName();
        e.appName = pClass->appName();
        e.isEntity = pObj->isKindOf(OdDbEntity::desc());
        index = static_cast<OdUInt32>(classes.size());
        classes.push_back(e);
        byClass.emplace(pClass, index);
      }
      else
        index = it->second;
    }
    objects.push_back(pObj);
    classOf.push_back(index);
  }
}

void writeDrawing(OdDbDatabase* pDb, Writer& w, OdDb::DwgVersion version, bool withThumbnail)
{
  OdDbDatabaseImpl* pImpl = pDb->impl();
  std::vector<ClassEntry> classes;
  std::vector<OdUInt32> classOf;
  std::vector<OdDbObject*> objects;
  collectClasses(pImpl, classes, classOf, objects);

  const bool encrypted = pImpl->m_hasPassword;
  QByteArray salt, key;
  w.filer->reserve(4096 + objects.size() * 200);
  w.bytes(kMagic, 8);
  w.put<OdUInt32>(kFormatVersion);
  w.put<OdUInt32>(encrypted ? kFlagPassword : 0);
  const size_t lengthAt = w.size();
  w.put<OdUInt64>(0);
  w.put<OdUInt32>(static_cast<OdUInt32>(version));
  w.put<OdUInt32>(static_cast<OdUInt32>(pImpl->m_measurement));
  w.put<OdUInt64>(pImpl->m_handseed);
  if (encrypted)
  {
    salt.resize(16);
    for (int i = 0; i < 16; ++i)
      salt[i] = static_cast<char>(QRandomGenerator::system()->generate() & 0xFF);
    QByteArray derived = pbkdf2(passwordBytes(pImpl->m_password), salt, kKdfIterations, 64);
    key = derived.left(32);
    w.bytes(salt.constData(), 16);
    w.bytes(derived.constData() + 32, 32);
  }
  const size_t bodyStart = w.size();
  OdDbTaggedFiler* pFiler = w.filer.get();

  // Header variables.
  const OdDbObjectId tables[] = {pImpl->m_blockTable,   pImpl->m_layerTable,  pImpl->m_textStyleTable,
                                 pImpl->m_linetypeTable, pImpl->m_viewTable,   pImpl->m_ucsTable,
                                 pImpl->m_viewportTable, pImpl->m_regAppTable, pImpl->m_dimStyleTable,
                                 pImpl->m_nod,           pImpl->m_paperSpace};
  size_t lenAt = w.size();
  w.put<OdUInt32>(0);
  pFiler->beginRecord();
  for (const OdDbObjectId& id : tables)
    pFiler->wrHardPointerId(id);
  pImpl->writeHeader(pFiler);
  w.patch<OdUInt32>(lenAt, static_cast<OdUInt32>(pFiler->recordLength()));

  // Classes.
  w.put<OdUInt32>(static_cast<OdUInt32>(classes.size()));
  for (const ClassEntry& c : classes)
  {
    w.text(c.name);
    w.text(c.dxfName);
    w.text(c.appName);
    w.put<OdUInt8>(c.isEntity ? 1 : 0);
  }

  // Preview image.
  const OdBinaryData& thumb = pImpl->m_thumbnail;
  const OdUInt32 thumbSize = withThumbnail ? thumb.size() : 0;
  w.put<OdUInt32>(thumbSize);
  if (thumbSize)
    w.bytes(thumb.getPtr(), thumbSize);

  // Objects.
  w.put<OdUInt32>(static_cast<OdUInt32>(objects.size()));
  for (size_t i = 0; i < objects.size(); ++i)
  {
    OdDbObject* pObj = objects[i];
    w.put<OdUInt32>(classOf[i]);
    w.put<OdUInt64>(pObj->objectId().getHandle().value());
    w.put<OdUInt64>(pObj->ownerId().getHandle().value());
    lenAt = w.size();
    w.put<OdUInt32>(0);
    pFiler->beginRecord();
    OdDbObjectOpener::ReadScope scope(pObj);
    pObj->dwgOut(pFiler);
    w.patch<OdUInt32>(lenAt, static_cast<OdUInt32>(pFiler->recordLength()));
  }

  if (encrypted)
    applyKeystream(w.mutableData() + bodyStart, w.size() - bodyStart, key);
  w.patch<OdUInt64>(lengthAt, static_cast<OdUInt64>(w.size() + kTrailer));
  const OdUInt32 crc = crc32(w.data(), w.size());
  w.put<OdUInt32>(crc);
  w.bytes(kEndMagic, 4);
}

// One object record: u32 class, u64 handle, u64 owner, u32 length, data.
struct ObjectRecord
{
  OdUInt32 classIndex;
  OdUInt64 owner;
  const OdUInt8* pData;
  OdUInt32 length;
};

inline ObjectRecord recordAt(const OdUInt8* p)
{
  ObjectRecord rec;
  std::memcpy(&rec.classIndex, p, 4);
  std::memcpy(&rec.owner, p + 12, 8);
  std::memcpy(&rec.length, p + 20, 4);
  rec.pData = p + kRecordHead;
  return rec;
}

struct ObjectFailure
{
  OdResult code = eOk;
  OdString text;
};

// Makes the object of a record (a proxy when its class is not loaded),
// attaches it to its stub and reads it; false with the reason when it cannot.
bool readObject(OdDbDatabaseImpl* pImpl, OdDbStub* pStub, const ObjectRecord& rec, const ClassEntry& c,
                OdDbTaggedFiler* pFiler, ObjectFailure& failure, OdDbStub*& pOwnerRead)
{
  try
  {
    OdDbObjectPtr pObj;
    if (c.pClass)
    {
      // The class is an OdDbObject class (checked with the class table).
      OdRxObjectPtr pNew = c.pClass->create();
      pObj.attach(static_cast<OdDbObject*>(pNew.detach()));
    }
    if (pObj.isNull())
    {
      OdDbProxyData* pProxy = nullptr;
      if (c.isEntity)
      {
        OdDbProxyEntityPtr p = OdDbProxyEntity::createObject();
        pProxy = &p->proxyData();
        pObj = p;
      }
      else
      {
        OdDbProxyObjectPtr p = OdDbProxyObject::createObject();
        pProxy = &p->proxyData();
        pObj = p;
      }
      pProxy->originalClassName = c.name;
      pProxy->originalDxfName = c.dxfName;
      pProxy->applicationDescription = c.appName;
    }
    // The stub takes over the reference of the new object.
    OdDbStub* pOwner = pFiler->idOfHandle(rec.owner).stub();
    if (rec.owner && !pOwner)
    {
      failure.code = eInvalidDrawing;
      failure.text = OdString().format(L"the object %ls of class %ls names the owner %llX, which the drawing does not hold",
                                       pStub->m_handle.ascii().c_str(), c.name.c_str(), (unsigned long long)rec.owner);
      return false;
    }
    OdDbObject* pRaw = pObj.detach();
    pImpl->attach(pStub, pRaw, pOwner, true);
    pFiler->openForRead(rec.pData, rec.length);
    OdResult res;
    try
    {
      res = pRaw->dwgIn(pFiler);
    }
    catch (const OdError& e)
    {
      failure.code = e.code() == eEndOfObject ? eInvalidDrawing : e.code();
      failure.text = OdString().format(L"the object %ls of class %ls cannot be read: ",
                                       pStub->m_handle.ascii().c_str(), c.name.c_str()) +
                     e.description();
      return false;
    }
    if (res != eOk)
    {
      failure.code = eInvalidDrawing;
      failure.text = OdString().format(L"the object %ls of class %ls cannot be read: %ls",
                                       pStub->m_handle.ascii().c_str(), c.name.c_str(), odResultText(res));
      return false;
    }
    if (!pFiler->atEnd())
    {
      failure.code = eInvalidDrawing;
      failure.text = OdString().format(L"the object %ls of class %ls has %llu bytes its class does not read",
                                       pStub->m_handle.ascii().c_str(), c.name.c_str(),
                                       (unsigned long long)(pFiler->length() - pFiler->tell()));
      return false;
    }
    // Resident and closed; the stub holds the only reference.
    OdDbObjectOpener::setOpenFlags(pRaw, 0, 0x0001 | 0x0002 | 0x0004 | 0x0008 | 0x0010 | 0x0020 | 0x0080);
    pOwnerRead = OdDbObjectOpener::ownerStub(pRaw);
    return true;
  }
  catch (const OdError& e)
  {
    failure.code = e.code();
    failure.text = e.description();
  }
  catch (const std::exception& e)
  {
    failure.code = eOutOfMemory;
    failure.text = OdString().format(L"the object %ls cannot be made: %hs", pStub->m_handle.ascii().c_str(), e.what());
  }
  return false;
}

// Drawings with fewer objects are read on one thread.
const OdUInt32 kParallelObjects = 32768;
const OdUInt32 kObjectsPerTask = 2048;

unsigned readerThreads(OdUInt32 numObjects)
{
  return numObjects < kParallelObjects ? 1u : std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
}

// Runs f(begin, end) over blocks of [0, count) on up to that many threads, the
// caller's among them; f must not throw.
template <class F>
void forBlocks(OdUInt32 count, OdUInt32 block, unsigned threads, F f)
{
  std::atomic<OdUInt32> next{0};
  auto work = [&] {
    for (OdUInt32 begin; (begin = next.fetch_add(block)) < count;)
      f(begin, std::min(count, begin + block));
  };
  std::vector<std::thread> workers;
  try
  {
    for (unsigned t = 1; t < threads; ++t)
      workers.emplace_back(work);
  }
  catch (const std::system_error&)
  {
    // Fewer threads than asked: the others share the work.
  }
  work();
  for (std::thread& worker : workers)
    worker.join();
}

// Where the records of a drawing are, and which of them a module's class reads.
struct ObjectRecords
{
  std::vector<const OdUInt8*> records;
  std::vector<bool> onAnyThread;  // by class: a platform class or a proxy
  std::vector<bool> listsOwned;   // by class: a block or a symbol table
  std::vector<OdUInt32> ofModules; // records of module classes, in file order
  std::vector<OdUInt32> containers; // records of blocks and symbol tables
  std::unique_ptr<OdDbStub*[]> owners;  // each object's owner once read (all are read or the read fails)
};

// Reads the objects of a drawing whose stubs exist (from firstStub on, in file
// order). Those of the platform's own classes and the proxies are read first,
// with many objects on several threads (each with its filer and its share of
// the database's object arena); the objects of classes that a module
// registered follow on this thread in file order, once all others are read.
// A failure is reported for the first failing object in file order.
void readObjects(OdDbDatabaseImpl* pImpl, ObjectRecords& objects, OdUInt32 firstStub,
                 const std::vector<ClassEntry>& classes, OdDbTaggedFiler* pFiler, const Reader& r)
{
  const OdUInt32 numObjects = static_cast<OdUInt32>(objects.records.size());
  objects.owners.reset(new OdDbStub*[numObjects]);
  const unsigned threads = readerThreads(numObjects);
  std::atomic<OdUInt32> nextTask{0};
  std::atomic<OdUInt32> firstFailure{numObjects};
  std::mutex failureMutex;
  ObjectFailure failure;
  auto fail = [&](OdUInt32 i, const ObjectFailure& f) {
    std::lock_guard<std::mutex> lock(failureMutex);
    if (i < firstFailure.load())
    {
      firstFailure.store(i);
      failure = f;
    }
  };
  auto readAt = [&](OdUInt32 i, OdDbTaggedFiler* pThreadFiler, ObjectFailure& f) {
    const ObjectRecord rec = recordAt(objects.records[i]);
    return readObject(pImpl, pImpl->stubAt(firstStub + i), rec, classes[rec.classIndex], pThreadFiler, f,
                      objects.owners[i]);
  };
  // The named-objects dictionary and the objects it holds come first, so that
  // every reader asking it (the format stamp) gets one answer for the file:
  // the dictionary, its entries of platform classes, then its other entries.
  std::vector<char> early(numObjects, 0);
  if (!pImpl->m_nod.isNull())
  {
    // They are found in parts on several threads and taken in file order.
    const OdUInt64 nod = pImpl->m_nod.getHandle().value();
    const OdUInt32 kBlock = 16384;
    std::vector<std::array<std::vector<OdUInt32>, 3>> found((numObjects + kBlock - 1) / kBlock);
    std::atomic<bool> outOfMemory{false};
    forBlocks(numObjects, kBlock, threads, [&](OdUInt32 begin, OdUInt32 end) {
      std::array<std::vector<OdUInt32>, 3>& mine = found[begin / kBlock];
      try
      {
        for (OdUInt32 i = begin; i < end; ++i)
        {
          const ObjectRecord rec = recordAt(objects.records[i]);
          OdUInt64 handle;
          std::memcpy(&handle, objects.records[i] + 4, 8);
          if (handle == nod)
            mine[0].push_back(i);
          else if (rec.owner == nod)
            mine[objects.onAnyThread[rec.classIndex] ? 1 : 2].push_back(i);
        }
      }
      catch (const std::bad_alloc&)
      {
        outOfMemory = true;
      }
    });
    if (outOfMemory)
      throw std::bad_alloc();
    std::vector<OdUInt32> order[3];
    for (const std::array<std::vector<OdUInt32>, 3>& part : found)
      for (int g = 0; g < 3; ++g)
        order[g].insert(order[g].end(), part[g].begin(), part[g].end());
    OdDbObjectArena::Scope arenaScope(&pImpl->m_arena);
    ObjectFailure f;
    // Out of file order here: an entry before the first failure so far is still read.
    for (const std::vector<OdUInt32>& group : order)
      for (OdUInt32 i : group)
      {
        early[i] = 1;
        if (i < firstFailure.load() && !readAt(i, pFiler, f))
          fail(i, f);
      }
  }
  // Every object before the first failure is read, so the failure reported is
  // the first in file order whatever the threads did.
  auto work = [&](OdDbTaggedFiler* pThreadFiler) {
    OdDbObjectArena::Scope arenaScope(&pImpl->m_arena);
    ObjectFailure f;
    for (;;)
    {
      const OdUInt32 begin = nextTask.fetch_add(kObjectsPerTask);
      if (begin >= numObjects || begin >= firstFailure.load())
        break;
      const OdUInt32 end = std::min(numObjects, begin + kObjectsPerTask);
      for (OdUInt32 i = begin; i < end && i < firstFailure.load(); ++i)
      {
        OdUInt32 classIndex;
        std::memcpy(&classIndex, objects.records[i], 4);
        if (early[i] || !objects.onAnyThread[classIndex] || readAt(i, pThreadFiler, f))
          continue;
        fail(i, f);
        break;
      }
    }
  };
  if (threads == 1)
    work(pFiler);
  else
  {
    std::vector<OdDbTaggedFilerPtr> filers;
    for (unsigned t = 1; t < threads; ++t)
    {
      filers.push_back(OdDbTaggedFiler::create(OdDb::kFileFiler, pImpl->m_pDb));
      filers.back()->setContext(pFiler->context());
    }
    std::vector<std::thread> workers;
    try
    {
      for (unsigned t = 1; t < threads; ++t)
        workers.emplace_back(work, filers[t - 1].get());
    }
    catch (const std::system_error&)
    {
      // Fewer threads than asked: the others share the work.
    }
    work(pFiler);
    for (std::thread& worker : workers)
      worker.join();
  }
  // Module objects come last, also on one thread: their readers then see the
  // named-objects dictionary and its entries (the format stamp among them).
  {
    OdDbObjectArena::Scope arenaScope(&pImpl->m_arena);
    ObjectFailure f;
    for (OdUInt32 i : objects.ofModules)
    {
      if (i >= firstFailure.load())
        break;
      if (early[i])
        continue;
      if (!readAt(i, pFiler, f))
      {
        fail(i, f);
        break;
      }
    }
  }
  if (firstFailure.load() < numObjects)
    r.fail(failure.code, failure.text);
}

// Every object a block or a symbol table lists names that container as its
// owner, and every object that names one as its owner is listed by it: a
// damaged owner handle must not hand an object to the wrong container. The
// owners come from the read (no walk over the objects themselves). Both
// checks run in parts on several threads; when one fails they run again in
// order on this thread, so that the first failure is the one reported.
void checkOwners(OdDbDatabaseImpl* pImpl, OdUInt32 first, const ObjectRecords& objects, const Reader& r)
{
  const OdUInt32 count = static_cast<OdUInt32>(objects.records.size());
  const unsigned threads = readerThreads(count);
  auto isContainer = [](const OdDbObject* p) {
    return p && (p->isKindOf(OdDbBlockTableRecord::desc()) || p->isKindOf(OdDbSymbolTable::desc()));
  };
  auto describe = [](const OdDbStub* p) {
    return OdString().format(L"the object %ls of class %ls", p->m_handle.ascii().c_str(),
                             p->m_pObject->isA()->name().c_str());
  };
  auto indexOf = [&](const OdDbStub* p) {
    return p->m_index >= first && p->m_index - first < count ? p->m_index - first : count;
  };
  // The lists in file order, cut into parts: a block's own list, a copy of a table's.
  struct Part
  {
    const OdDbStub* pContainer;
    const OdDbObjectId* pIds;
    OdUInt32 n;
  };
  const OdUInt32 kPart = 16384;
  std::vector<Part> parts;
  std::vector<OdDbObjectIdArray> tableLists;
  tableLists.reserve(objects.containers.size());
  std::vector<char> container(count, 0);
  for (OdUInt32 k : objects.containers)
  {
    container[k] = 1;
    const OdDbStub* pStub = pImpl->stubAt(first + k);
    const OdDbObject* pObj = pStub->m_pObject;
    const OdDbObjectIdArray* pList;
    if (const OdDbBlockTableRecord* pBlock = dynamic_cast<const OdDbBlockTableRecord*>(pObj))
      pList = &pBlock->entityIds();
    else
    {
      OdDbObjectOpener::ReadScope scope(pObj);
      tableLists.emplace_back();
      // Raw pointers: a smart pointer's release would close the object.
      for (OdDbSymbolTableIteratorPtr it = static_cast<const OdDbSymbolTable*>(pObj)->newIterator(true, false);
           !it->done(); it->step(true, false))
        tableLists.back().append(it->getRecordId());
      pList = &tableLists.back();
    }
    for (OdUInt32 at = 0; at < pList->size(); at += kPart)
      parts.push_back(Part{pStub, pList->getPtr() + at, std::min(kPart, pList->size() - at)});
  }
  std::vector<OdUInt8> listed(count, 0);
  std::atomic<bool> failed{false};
  // False at the first child of the part that names another owner (thrown when reporting).
  auto checkPart = [&](const Part& part, bool report) {
    for (OdUInt32 j = 0; j < part.n; ++j)
    {
      OdDbStub* pChild = part.pIds[j].stub();
      if (!pChild || !pChild->m_pObject)
        continue;
      const OdUInt32 i = indexOf(pChild);
      const OdDbStub* pOwner = i < count ? objects.owners[i] : OdDbObjectOpener::ownerStub(pChild->m_pObject);
      if (pOwner != part.pContainer)
      {
        if (report)
          r.fail(eInvalidDrawing,
                 describe(pChild) + L" is listed by " + describe(part.pContainer) + L" but names another owner");
        return false;
      }
      // A child listed twice may be noted by two threads at once.
      if (i < count)
        __atomic_store_n(&listed[i], 1, __ATOMIC_RELAXED);
    }
    return true;
  };
  // False at the first object in [begin, end) that names a container that does not list it.
  auto checkObjects = [&](OdUInt32 begin, OdUInt32 end, bool report) {
    // Most objects share an owner: its kind is looked up once.
    const OdDbStub* pLastOwner = nullptr;
    bool lastIsContainer = false;
    for (OdUInt32 i = begin; i < end; ++i)
    {
      const OdDbStub* pOwner = objects.owners[i];
      if (listed[i] || !pOwner)
        continue;
      if (pOwner != pLastOwner)
      {
        const OdUInt32 k = indexOf(pOwner);
        lastIsContainer = k < count ? container[k] != 0 : isContainer(pOwner->m_pObject);
        pLastOwner = pOwner;
      }
      // A table's or block's own extension dictionary is not one of its records.
      if (lastIsContainer && pOwner->m_pObject &&
          pOwner->m_pObject->extensionDictionary().stub() == pImpl->stubAt(first + i))
        continue;
      if (lastIsContainer)
      {
        if (report)
          r.fail(eInvalidDrawing, describe(pImpl->stubAt(first + i)) + L" names " + describe(pOwner) +
                                    L" as its owner, which does not list it");
        return false;
      }
    }
    return true;
  };
  forBlocks(static_cast<OdUInt32>(parts.size()), 1, threads, [&](OdUInt32 begin, OdUInt32 end) {
    for (OdUInt32 p = begin; p < end && !failed.load(std::memory_order_relaxed); ++p)
      if (!checkPart(parts[p], false))
        failed = true;
  });
  if (failed)
    for (const Part& part : parts)
      checkPart(part, true);
  forBlocks(count, 65536, threads, [&](OdUInt32 begin, OdUInt32 end) {
    if (!failed.load(std::memory_order_relaxed) && !checkObjects(begin, end, false))
      failed = true;
  });
  if (failed)
    checkObjects(0, count, true);
}

// Reads a whole drawing into pDb (empty, not yet shared with anyone).
void readDrawing(OdDbDatabase* pDb, const OdUInt8* pData, size_t size, const OdString& fileName,
                 const OdString& password)
{
  const OdString shown = displayName(fileName);
  Reader head(pData, size, shown);
  if (size < 8 || std::memcmp(pData, kMagic, 8) != 0)
    head.fail(eInvalidDrawing, L"not a drawing of this program (wrong magic)");
  if (size < kFixedHeader + kTrailer)
    head.fail(eInvalidDrawing, OdString().format(L"the drawing is cut off (%llu bytes)", (unsigned long long)size));
  head.take(8, "magic");
  const OdUInt32 format = head.get<OdUInt32>("header");
  if (format > kFormatVersion)
    head.fail(eInvalidFileVersion,
              OdString().format(L"the drawing has format version %u, this program reads up to %u", format,
                                kFormatVersion));
  if (format == 0)
    head.fail(eInvalidFileVersion, L"the drawing has format version 0");
  const OdUInt32 flags = head.get<OdUInt32>("header");
  const OdUInt64 length = head.get<OdUInt64>("header");
  if (length > size)
    head.fail(eInvalidDrawing, OdString().format(L"the drawing is cut off: %llu of %llu bytes",
                                                 (unsigned long long)size, (unsigned long long)length));
  if (length < size)
    head.fail(eInvalidDrawing, OdString().format(L"the drawing has %llu bytes more than it should",
                                                 (unsigned long long)(size - length)));
  if (std::memcmp(pData + size - 4, kEndMagic, 4) != 0)
    head.fail(eInvalidDrawing, L"the drawing's end marker is missing");
  OdUInt32 storedCrc;
  std::memcpy(&storedCrc, pData + size - kTrailer, 4);
  // An encrypted body is checked whole before it is decrypted; a plain one
  // while the first pass walks it, and nothing is taken from it before the
  // checksum matched (a failure before that is a checksum failure when the
  // checksum does not match).
  CrcCursor crc(pData, size - kTrailer);
  auto checkSum = [&] {
    if (crc.finish() != storedCrc)
      head.fail(eInvalidDrawing, L"checksum mismatch: the drawing is damaged");
  };
  if (flags & kFlagPassword)
    checkSum();
  const OdUInt32 version = head.get<OdUInt32>("header");
  const OdUInt32 measurement = head.get<OdUInt32>("header");
  const OdUInt64 handseed = head.get<OdUInt64>("header");

  std::vector<OdUInt8> decrypted;
  const OdUInt8* pBody;
  size_t bodySize;
  if (flags & kFlagPassword)
  {
    const OdUInt8* salt = head.take(16, "password data");
    const OdUInt8* check = head.take(32, "password data");
    if (password.isEmpty())
      head.fail(ePasswordIncorrect, L"the drawing is protected by a password");
    QByteArray derived = pbkdf2(passwordBytes(password),
                                QByteArray(reinterpret_cast<const char*>(salt), 16), kKdfIterations, 64);
    if (std::memcmp(derived.constData() + 32, check, 32) != 0)
      head.fail(ePasswordIncorrect, L"wrong password");
    // Saved again with the same password.
    OdDbDatabaseImpl::of(pDb)->m_password = password;
    OdDbDatabaseImpl::of(pDb)->m_hasPassword = true;
    const size_t start = head.pos();
    decrypted.assign(pData + start, pData + size - kTrailer);
    applyKeystream(decrypted.data(), decrypted.size(), derived.left(32));
    pBody = decrypted.data();
    bodySize = decrypted.size();
  }
  else
  {
    pBody = pData + head.pos();
    bodySize = size - kTrailer - head.pos();
  }
  // Where the body starts among the summed bytes (an encrypted one is summed already).
  const size_t bodyAt = static_cast<size_t>(pBody - pData);

  Reader r(pBody, bodySize, shown);
  OdDbDatabaseImpl* pImpl = pDb->impl();
  pImpl->m_loading = true;
  if (version > OdDb::kDHL_CURRENT && version != OdDb::kDHL_Unknown && version != OdDb::kDHL_Max)
    r.fail(eInvalidDrawing, OdString().format(L"the drawing names the version %u, which no drawing has", version));
  pImpl->m_originalVersion = static_cast<OdDb::DwgVersion>(version);
  pImpl->m_measurement = measurement == OdDb::kMetric ? OdDb::kMetric : OdDb::kEnglish;

  OdUInt32 headerLen = 0, numClasses = 0, numObjects = 0;
  const OdUInt8* pHeader = nullptr;
  std::vector<ClassEntry> classes;
  ObjectRecords objects;
  try
  {
    headerLen = r.get<OdUInt32>("header variables");
    pHeader = r.take(headerLen, "header variables");

    numClasses = r.get<OdUInt32>("class table");
    if (numClasses > r.left())
      r.fail(eInvalidDrawing, L"the class table is damaged");
    classes.resize(numClasses);
    for (ClassEntry& c : classes)
    {
      c.name = r.text("class table");
      c.dxfName = r.text("class table");
      c.appName = r.text("class table");
      c.isEntity = r.get<OdUInt8>("class table") != 0;
      OdRxClass* pClass = odrxGetClass(c.name);
      if (pClass && pClass->isDerivedFrom(OdDbObject::desc()) && pClass->constructor())
        c.pClass = pClass;
    }

    const OdUInt32 thumbSize = r.get<OdUInt32>("preview image");
    const OdUInt8* pThumb = r.take(thumbSize, "preview image");
    pImpl->m_thumbnail.resize(thumbSize);
    if (thumbSize)
      std::memcpy(pImpl->m_thumbnail.asArrayPtr(), pThumb, thumbSize);

    numObjects = r.get<OdUInt32>("object list");
    if (numObjects > r.left() / kRecordHead)
      r.fail(eInvalidDrawing, L"the object list is damaged");
    objects.onAnyThread.resize(numClasses);
    objects.listsOwned.resize(numClasses);
    for (OdUInt32 k = 0; k < numClasses; ++k)
    {
      const OdRxClass* pClass = classes[k].pClass;
      objects.onAnyThread[k] = !pClass || !pClass->module();
      objects.listsOwned[k] = pClass && (pClass->isDerivedFrom(OdDbBlockTableRecord::desc()) ||
                                         pClass->isDerivedFrom(OdDbSymbolTable::desc()));
    }
    // First pass: an id for every object, so that references read in any order.
    pImpl->reserveStubs(numObjects, handseed);
    objects.records.reserve(numObjects);
    for (OdUInt32 i = 0; i < numObjects; ++i)
    {
      // u32 class, u64 handle, u64 owner, u32 length
      crc.cover(bodyAt + r.pos() + kRecordHead);
      const OdUInt8* pRec = r.take(kRecordHead, "object list");
      objects.records.push_back(pRec);
      OdUInt32 classIndex, length;
      OdUInt64 handle;
      std::memcpy(&classIndex, pRec, 4);
      std::memcpy(&handle, pRec + 4, 8);
      std::memcpy(&length, pRec + 20, 4);
      r.take(length, "object list");
      if (classIndex >= numClasses)
        r.fail(eInvalidDrawing, OdString().format(L"object %llX has an unknown class", (unsigned long long)handle));
      if (!objects.onAnyThread[classIndex])
        objects.ofModules.push_back(i);
      if (objects.listsOwned[classIndex])
        objects.containers.push_back(i);
      if (!handle || !pImpl->newUniqueStub(handle))
        r.fail(eInvalidDrawing,
               OdString().format(L"object handle %llX is null or used twice", (unsigned long long)handle));
    }
    if (r.left() != 0)
      r.fail(eInvalidDrawing, L"the drawing has data after its last object");
  }
  catch (const OdError&)
  {
    checkSum();
    throw;
  }
  checkSum();
  if (handseed > pImpl->m_handseed)
    pImpl->m_handseed = handseed;

  // Header (it names records, so it comes after the ids).
  OdDbTaggedFilerPtr pFiler = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  pFiler->openForRead(pHeader, headerLen);
  pFiler->setContext(shown + L", header");
  OdDbObjectId* tables[] = {&pImpl->m_blockTable,   &pImpl->m_layerTable,  &pImpl->m_textStyleTable,
                            &pImpl->m_linetypeTable, &pImpl->m_viewTable,   &pImpl->m_ucsTable,
                            &pImpl->m_viewportTable, &pImpl->m_regAppTable, &pImpl->m_dimStyleTable,
                            &pImpl->m_nod,           &pImpl->m_paperSpace};
  for (OdDbObjectId* pId : tables)
    *pId = pFiler->rdHardPointerId();
  pImpl->readHeader(pFiler);
  if (!pFiler->atEnd())
    r.fail(eInvalidDrawing, L"the header variables do not match this program's");
  OdDbObjectId paperSpace = pImpl->m_paperSpace;

  // Objects: the stubs were made in file order.
  const OdUInt32 firstStub = pImpl->numStubs() - numObjects;
  readObjects(pImpl, objects, firstStub, classes, pFiler, r);
  checkOwners(pImpl, firstStub, objects, r);
  pImpl->resolveStandardIds();
  if (!paperSpace.isNull())
    pImpl->m_paperSpace = paperSpace;
  if (pImpl->m_blockTable.isNull() || pImpl->m_modelSpace.isNull() || pImpl->m_layerTable.isNull() ||
      pImpl->m_nod.isNull())
    r.fail(eInvalidDrawing, L"the drawing lacks its standard tables");
  pImpl->m_loading = false;
  pImpl->m_modified = false;
}

// Moves what pFrom holds into the empty pTo.
void takeOver(OdDbDatabase* pTo, OdDbDatabase* pFrom)
{
  OdDbDatabaseImpl::takeOver(pTo, pFrom);
  pTo->impl()->resolveStandardIds();
  pTo->impl()->m_modified = false;
}

// A large file's pages are mapped in parts on several threads at once; where
// the system cannot, they come in as the reader walks them.
const size_t kParallelMapBytes = 16 * 1024 * 1024;

void populateMapping(void* p, size_t n)
{
  const size_t kPart = 4 * 1024 * 1024;
  const OdUInt32 parts = static_cast<OdUInt32>((n + kPart - 1) / kPart);
  const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  forBlocks(parts, 1, threads, [&](OdUInt32 begin, OdUInt32 end) {
    for (OdUInt32 i = begin; i < end; ++i)
      madvise(static_cast<char*>(p) + i * kPart, std::min(kPart, n - i * kPart), MADV_POPULATE_READ);
  });
}

void readInto(OdDbDatabase* pDb, const OdUInt8* pData, size_t size, const OdString& fileName,
              const OdString& password)
{
  odDbRootInitialize();
  OdDbDatabasePtr pTemp = OdDbDatabase::createObject();
  pTemp->setAppServices(pDb->appServices());
  readDrawing(pTemp, pData, size, fileName, password);
  OdDbObjectId paperHandle = pTemp->getPaperSpaceId();
  OdDbHandle paper = paperHandle.getHandle();
  takeOver(pDb, pTemp);
  if (!paper.isNull())
  {
    OdDbObjectId id = pDb->getOdDbObjectId(paper, false);
    if (!id.isNull())
      pDb->impl()->m_paperSpace = id;
  }
}
}

// ---------------------------------------------------------------------------
void OdDbDatabase::readFile(const OdString& fileName, bool, Oda::FileShareMode, const OdString& password, bool)
{
  if (m_pImpl->m_numStubs)
    throw OdError(eAlreadyInDb, L"a drawing is read only into an empty database");
  QFile file(fileName.toQString());
  if (!file.exists())
    throw OdError_FileNotFound(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw OdError_CantOpenFile(fileName);
  const qint64 size = file.size();
  // The whole file is mapped at once (and read ahead) rather than page by page.
  void* pMapped = nullptr;
  if (size > 0)
  {
    const bool large = static_cast<size_t>(size) >= kParallelMapBytes;
    pMapped = mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE | (large ? 0 : MAP_POPULATE),
                   file.handle(), 0);
    if (pMapped == MAP_FAILED)
      pMapped = nullptr;
    else if (large)
      populateMapping(pMapped, static_cast<size_t>(size));
  }
  struct Unmap
  {
    void* p;
    size_t n;
    ~Unmap()
    {
      if (p)
        munmap(p, n);
    }
  } unmap{pMapped, static_cast<size_t>(size)};
  QByteArray copy;
  const OdUInt8* pData = static_cast<const OdUInt8*>(pMapped);
  if (!pMapped)
  {
    copy = file.readAll();
    if (copy.size() != size)
      throw OdError_FileReadError(fileName);
    pData = reinterpret_cast<const OdUInt8*>(copy.constData());
  }
  readInto(this, pData, static_cast<size_t>(size), fileName, password);
  m_pImpl->m_fileName = fileName;
}

namespace
{
// Tells the database's reactors about a save: begun now, then complete or aborted.
class SaveNotice
{
public:
  SaveNotice(OdDbDatabaseImpl* pImpl, const OdString& name) : m_pImpl(pImpl) { m_pImpl->fireBeginSave(name); }
  ~SaveNotice()
  {
    if (m_done)
      return;
    try
    {
      m_pImpl->fireAbortSave();
    }
    catch (...)
    {
    }
  }
  void complete(const OdString& name)
  {
    m_done = true;
    m_pImpl->fireSaveComplete(name);
  }

private:
  OdDbDatabaseImpl* m_pImpl;
  bool m_done = false;
};
} // namespace

void OdDbDatabase::writeFile(const OdString& fileName, OdDb::SaveType type, OdDb::DwgVersion version,
                             bool saveThumbnailImage, int)
{
  if (type != OdDb::kDwg)
    throw OdError(eNotImplementedYet, L"drawings are written in the drawing format only");
  SaveNotice notice(m_pImpl.get(), fileName);
  Writer w(this);
  writeDrawing(this, w, version, saveThumbnailImage);
  QSaveFile file(fileName.toQString());
  if (!file.open(QIODevice::WriteOnly))
    throw OdError_FileWriteError(fileName);
  const char* p = reinterpret_cast<const char*>(w.data());
  qint64 left = static_cast<qint64>(w.size());
  while (left > 0)
  {
    qint64 n = file.write(p, left);
    if (n <= 0)
    {
      file.cancelWriting();
      throw OdError_FileWriteError(fileName);
    }
    p += n;
    left -= n;
  }
  // A write the buffer fails at the end must not be committed short.
  if (!file.flush())
  {
    file.cancelWriting();
    throw OdError_FileWriteError(fileName);
  }
  if (!file.commit())
    throw OdError_FileWriteError(fileName);
  m_pImpl->m_fileName = fileName;
  m_pImpl->m_modified = false;
  notice.complete(fileName);
}

void OdDbDatabase::writeFile(OdStreamBuf* pStream, OdDb::SaveType type, OdDb::DwgVersion version,
                             bool saveThumbnailImage, int)
{
  if (!pStream)
    throw OdError(eInvalidInput);
  if (type != OdDb::kDwg)
    throw OdError(eNotImplementedYet, L"drawings are written in the drawing format only");
  SaveNotice notice(m_pImpl.get(), OdString());
  Writer w(this);
  writeDrawing(this, w, version, saveThumbnailImage);
  const OdUInt8* p = reinterpret_cast<const OdUInt8*>(w.data());
  size_t left = w.size();
  while (left > 0)
  {
    const OdUInt32 n = OdUInt32(std::min<size_t>(left, 1u << 30));
    pStream->putBytes(p, n);
    p += n;
    left -= n;
  }
  notice.complete(OdString());
}

void OdDbDatabase::save()
{
  if (m_pImpl->m_fileName.isEmpty())
    throw OdError(eInvalidInput, L"the drawing has no file name yet");
  writeFile(m_pImpl->m_fileName);
}

void OdDbDatabase::saveAs(const OdString& fileName, OdDb::DwgVersion version)
{
  writeFile(fileName, OdDb::kDwg, version);
}

OdString OdDbDatabase::getFilename() const { return m_pImpl->m_fileName; }

OdDb::DwgVersion OdDbDatabase::originalFileVersion(OdDb::MaintReleaseVer* pMaintReleaseVer) const
{
  if (pMaintReleaseVer)
    *pMaintReleaseVer = OdDb::kMReleaseCurrent;
  return m_pImpl->m_originalVersion;
}

void OdDbDatabase::setPassword(const OdString& password)
{
  m_pImpl->m_password = password;
  m_pImpl->m_hasPassword = !password.isEmpty();
}

bool OdDbDatabase::hasPassword() const { return m_pImpl->m_hasPassword; }

void OdDbDatabase::setThumbnailBitmap(const void* pData, OdUInt32 dataLength)
{
  m_pImpl->m_thumbnail.resize(dataLength);
  if (dataLength)
    std::memcpy(m_pImpl->m_thumbnail.asArrayPtr(), pData, dataLength);
  m_pImpl->setModified();
}

const void* OdDbDatabase::thumbnailBitmap(OdUInt32& dataLength) const
{
  dataLength = m_pImpl->m_thumbnail.size();
  return dataLength ? m_pImpl->m_thumbnail.getPtr() : nullptr;
}

OdBinaryData OdDbDatabase::thumbnailBitmap() const { return m_pImpl->m_thumbnail; }

OdDbDatabasePtr OdDbDatabase::wblock()
{
  const bool hadPassword = m_pImpl->m_hasPassword;
  m_pImpl->m_hasPassword = false;
  Writer w(this);
  try
  {
    writeDrawing(this, w, OdDb::kDHL_CURRENT, true);
  }
  catch (...)
  {
    m_pImpl->m_hasPassword = hadPassword;
    throw;
  }
  m_pImpl->m_hasPassword = hadPassword;
  OdDbDatabasePtr pCopy = OdDbDatabase::createObject();
  pCopy->setAppServices(appServices());
  readInto(pCopy, w.data(), w.size(), OdString(), OdString());
  return pCopy;
}

OdDbDatabasePtr odDbReadDrawing(const OdString& fileName, OdDbHostAppServices* pServices, const OdString& password)
{
  OdDbDatabasePtr pDb = OdDbDatabase::createObject();
  pDb->setAppServices(pServices);
  pDb->readFile(fileName, false, Oda::kShareDenyWrite, password);
  return pDb;
}

void OdDbDatabase::loadLineTypeFile(const OdString& ltName, const OdString& fileName,
                                    OdDb::DuplicateLinetypeLoading dlt, OdDb::TextFileEncoding)
{
  OdString path = fileName;
  if (appServices())
  {
    OdString found = appServices()->findFile(fileName, this);
    if (!found.isEmpty())
      path = found;
  }
  QFile file(path.toQString());
  if (!file.exists())
    throw OdError_FileNotFound(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw OdError_CantOpenFile(fileName);
  const QString content = QString::fromUtf8(file.readAll());
  QStringList lines = content.split(QLatin1Char('\n'));
  const QString pattern = ltName.toQString();
  auto matches = [&](const QString& name) {
    QRegExp rx(pattern, Qt::CaseInsensitive, QRegExp::Wildcard);
    return rx.exactMatch(name);
  };
  OdDbSymbolTablePtr pTable = getLinetypeTableId().safeOpenObject(OdDb::kForWrite);
  for (int i = 0; i < lines.size(); ++i)
  {
    QString line = lines[i].trimmed();
    if (!line.startsWith(QLatin1Char('*')))
      continue;
    const int comma = line.indexOf(QLatin1Char(','));
    const QString name = (comma < 0 ? line.mid(1) : line.mid(1, comma - 1)).trimmed();
    const QString description = comma < 0 ? QString() : line.mid(comma + 1).trimmed();
    if (name.isEmpty() || !matches(name))
      continue;
    QString definition;
    for (int j = i + 1; j < lines.size(); ++j)
    {
      QString next = lines[j].trimmed();
      if (next.isEmpty() || next.startsWith(QLatin1Char(';')))
        continue;
      if (next.startsWith(QLatin1Char('A'), Qt::CaseInsensitive))
        definition = next;
      break;
    }
    OdString odName = OdString::fromQString(name);
    OdDbObjectId existing = pTable->findRecord(odName, false);
    if (!existing.isNull() && dlt != OdDb::kDltReplace)
      continue;
    OdDbLinetypeTableRecordPtr pLt;
    if (!existing.isNull())
      pLt = existing.safeOpenObject(OdDb::kForWrite);
    else
    {
      pLt = OdDbLinetypeTableRecord::createObject();
      pLt->setName(odName);
    }
    pLt->setComments(OdString::fromQString(description));
    QStringList parts = definition.split(QLatin1Char(','));
    QList<double> dashes;
    for (int k = 1; k < parts.size(); ++k)
    {
      QString part = parts[k].trimmed();
      if (part.startsWith(QLatin1Char('[')))
        break;  // complex items are not kept
      bool ok = false;
      double v = part.toDouble(&ok);
      if (ok)
        dashes.append(v);
    }
    pLt->setNumDashes(dashes.size() > 12 ? 12 : dashes.size());
    double length = 0.0;
    for (int k = 0; k < pLt->numDashes(); ++k)
    {
      pLt->setDashLengthAt(k, dashes[k]);
      length += dashes[k] < 0 ? -dashes[k] : dashes[k];
    }
    pLt->setPatternLength(length);
    if (existing.isNull())
      pTable->add(pLt);
  }
}

// ---- The preview image alone -------------------------------------------------

bool odDbReadDrawingPreview(QIODevice& device, QByteArray& preview)
{
  preview.clear();
  if (!device.isOpen() || device.isSequential())
    return false;
  const qint64 size = device.size();
  if (size < static_cast<qint64>(kFixedHeader + kTrailer) || !device.seek(0))
    return false;
  // Everything lies before the trailer; reads never pass it.
  const qint64 end = size - static_cast<qint64>(kTrailer);
  auto read = [&](void* out, qint64 n) {
    return n >= 0 && device.pos() + n <= end && device.read(static_cast<char*>(out), n) == n;
  };
  auto skip = [&](qint64 n) { return n >= 0 && device.pos() + n <= end && device.seek(device.pos() + n); };
  char magic[8];
  OdUInt32 format = 0, flags = 0, version = 0, measurement = 0;
  OdUInt64 length = 0, handseed = 0;
  if (!read(magic, 8) || std::memcmp(magic, kMagic, 8) != 0 || !read(&format, 4) || !read(&flags, 4) ||
      !read(&length, 8) || !read(&version, 4) || !read(&measurement, 4) || !read(&handseed, 8))
    return false;
  if (format == 0 || format > kFormatVersion || length != static_cast<OdUInt64>(size))
    return false;
  if (flags & kFlagPassword)
    return false;  // the preview is encrypted with the rest
  char endMagic[4];
  const qint64 bodyAt = device.pos();
  if (!device.seek(size - 4) || device.read(endMagic, 4) != 4 || std::memcmp(endMagic, kEndMagic, 4) != 0 ||
      !device.seek(bodyAt))
    return false;

  OdUInt32 headerLength = 0, classCount = 0;
  if (!read(&headerLength, 4) || !skip(headerLength) || !read(&classCount, 4))
    return false;
  // Each class entry takes at least three lengths and a flag.
  if (static_cast<qint64>(classCount) > (end - device.pos()) / 13)
    return false;
  for (OdUInt32 i = 0; i < classCount; ++i) {
    for (int text = 0; text < 3; ++text) {
      OdUInt32 textLength = 0;
      if (!read(&textLength, 4) || !skip(textLength))
        return false;
    }
    if (!skip(1))
      return false;
  }
  OdUInt32 previewLength = 0;
  if (!read(&previewLength, 4) || previewLength == 0 || previewLength > kOdDbMaxPreviewBytes ||
      device.pos() + previewLength > end)
    return false;
  preview.resize(static_cast<int>(previewLength));
  if (!read(preview.data(), previewLength)) {
    preview.clear();
    return false;
  }
  return true;
}

bool odDbReadDrawingPreview(const OdString& fileName, QByteArray& preview)
{
  preview.clear();
  QFile file(fileName.toQString());
  return file.open(QIODevice::ReadOnly) && odDbReadDrawingPreview(file, preview);
}
