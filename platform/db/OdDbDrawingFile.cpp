// The drawing file: the database's own binary format under the drawing names.
//
//   magic "KDWG\r\n\x1a\n", u32 format version, u32 flags, u64 file length,
//   u32 dwg version asked for, u32 measurement, u64 handle seed,
//   [password: 16-byte salt, 32-byte key check]
//   sections (encrypted when a password is set):
//     header variables   u32 length, tagged stream (table handles, variables;
//                        from format version 2 on the paper limits after them,
//                        then what it keeps of DXF, if any: OdDbDrawingKept.cpp)
//     class table        u32 count, per class: name, DXF name, application, kind
//     preview image      u32 length, bytes
//     objects            u32 count, per object: u32 class, u64 handle,
//                        u64 owner handle, u32 length, tagged stream
//   u32 CRC-32C of everything before it, magic "KEND"
//
// Reading checks length, magic, version, checksum and password before it
// touches anything, reads every object into a new database and hands it
// over only when all of them were read. Writing leaves out erased objects
// and what they own, and refuses an owner the drawing does not hold.
#include "OdDbDrawingFormat.h"
#include "OdDbDrawingCheck.h"
#include "OdDbBlockThreads.h"
#include "OdDbDatabase.h"

#include "OdDbDatabaseImpl.h"
#include "OdDbDatabaseFileName.h"
#include "OdDbDrawingPreview.h"
#include "OdDbDxfFile.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbEntity.h"
#include "OdDbHostAppServices.h"
#include "OdFileWriteFailure.h"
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

namespace OdDbDrawingFormat
{
namespace
{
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

} // namespace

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

// Each part's state from zero (the first's from the initial state), joined in
// order: the state so far times x^(8 * the part's length), plus the part's.
OdUInt32 crc32Parallel(const OdUInt8* p, size_t n)
{
  const size_t kPart = 8 * 1024 * 1024;
  const unsigned threads = n < 4 * kPart ? 1u : workThreads();
  if (threads == 1)
    return crc32(p, n);
  const OdUInt32 parts = static_cast<OdUInt32>((n + kPart - 1) / kPart);
  std::vector<OdUInt32> states(parts);
  forBlocks(parts, 1, threads, [&](OdUInt32 begin, OdUInt32 end) {
    for (OdUInt32 i = begin; i < end; ++i)
      states[i] = crc32Update(i ? 0u : 0xFFFFFFFFu, p + i * kPart, std::min(kPart, n - i * kPart));
  });
  const OdUInt32 wholePart = crcShiftOperator(kPart);
  OdUInt32 state = states[0];
  for (OdUInt32 i = 1; i < parts; ++i)
  {
    const size_t length = std::min(kPart, n - i * kPart);
    state = crcMultiply(state, length == kPart ? wholePart : crcShiftOperator(length)) ^ states[i];
  }
  return state ^ 0xFFFFFFFFu;
}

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
} // namespace OdDbDrawingFormat

using namespace OdDbDrawingFormat;

// Which objects go into the file: the resident ones that are not erased and
// whose owner goes too; an erased owner takes what it owns along. An owner
// the drawing does not hold would make the file unreadable: refused.
OdDbDrawingFormat::OwnedObjects::OwnedObjects(OdDbDatabaseImpl* pImpl)
  : m_pImpl(pImpl), m_state(pImpl->numStubs(), kUnknown)
{
}

bool OdDbDrawingFormat::OwnedObjects::kept(OdDbStub* pStub)
{
  // The chain up to the first owner already known, bounded in depth (one
  // vector for all objects).
  std::vector<OdDbStub*>& chain = m_chain;
  chain.clear();
  OdDbStub* p = pStub;
  State state = kUnknown;
  while (p)
  {
    if (p->m_index >= m_state.size() || m_pImpl->stubAt(p->m_index) != p ||
        (!p->m_pObject && !p->isErased()))
      refuse(chain.empty() ? pStub : chain.back(), p);
    if (m_state[p->m_index] == kInChain)
    {
      // Owners that come round to themselves (a file read so): none is
      // erased above them, so they are kept, each naming its owner as read.
      state = kKept;
      break;
    }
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
    m_state[p->m_index] = kInChain;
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

void OdDbDrawingFormat::OwnedObjects::refuse(const OdDbStub* pChild, const OdDbStub* pOwner) const
{
  throw OdError(eInvalidDrawing,
                OdString().format(L"the object %ls of class %ls names the owner %ls, which the drawing does not "
                                  L"hold; the drawing was not saved",
                                  pChild->m_handle.ascii().c_str(), pChild->m_pObject->isA()->name().c_str(),
                                  pOwner->m_handle.ascii().c_str()));
}

namespace
{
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
      const OdString filedName = odDbProxyFiledClassName(d);
      auto it = byProxyName.find(filedName.toStdWString());
      if (it == byProxyName.end())
      {
        ClassEntry e;
        e.name = filedName;
        e.dxfName = d.originalDxfName;
        e.appName = d.applicationDescription;
        e.isEntity = pProxyEnt != nullptr;
        index = static_cast<OdUInt32>(classes.size());
        classes.push_back(e);
        byProxyName.emplace(filedName.toStdWString(), index);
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
  const size_t reserved = 4096 + objects.size() * 200;
  w.filer->reserve(reserved);
  if (reserved >= kParallelMapBytes)
    populatePages(w.mutableData(), reserved, MADV_POPULATE_WRITE);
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
  writeKeptDxf(pImpl, pFiler, objects);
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
  const OdUInt32 crc = crc32Parallel(w.data(), w.size());
  w.put<OdUInt32>(crc);
  w.bytes(kEndMagic, 4);
}
}

// ---------------------------------------------------------------------------
namespace {

// Opens the file for reading; a file that is no drawing is refused from its
// head and end before any more of it is read.
void openCheckedDrawing(QFile& file, const OdString& fileName)
{
  if (!file.exists())
    throw OdError_FileNotFound(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw OdError_CantOpenFile(fileName);
  const qint64 size = file.size();
  OdUInt8 head[kFixedHeader] = {};
  OdUInt8 end[4] = {};
  const qint64 headSize = std::min<qint64>(size, qint64(kFixedHeader));
  if (file.read(reinterpret_cast<char*>(head), headSize) != headSize ||
      (size >= 4 && (!file.seek(size - 4) || file.read(reinterpret_cast<char*>(end), 4) != 4)) || !file.seek(0))
    throw OdError_FileReadError(fileName);
  // DXF files are told by their head; they have no drawing frame.
  if (!OdDbDxfFile::looksLikeDxf(head, size_t(headSize)))
    checkDrawingFrame(head, size_t(headSize), size_t(size), end, fileName);
}

} // namespace

void odDbCheckDrawingFile(const OdString& fileName)
{
  QFile file(fileName.toQString());
  openCheckedDrawing(file, fileName);
}

void OdDbDatabase::readFile(const OdString& fileName, bool, Oda::FileShareMode, const OdString& password, bool)
{
  if (m_pImpl->m_numStubs)
    throw OdError(eAlreadyInDb, L"a drawing is read only into an empty database");
  QFile file(fileName.toQString());
  openCheckedDrawing(file, fileName);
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
      populatePages(pMapped, static_cast<size_t>(size), MADV_POPULATE_READ);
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
  // DXF files by their content, whatever their name.
  if (OdDbDxfFile::looksLikeDxf(pData, static_cast<size_t>(size)))
    OdDbDxfFile::readInto(this, pData, static_cast<size_t>(size), fileName);
  else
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

namespace
{
// The bytes of the drawing in the format asked for, given to put in pieces
// in order: the drawing format, or DXF.
void writeBytes(OdDbDatabase* pDb, OdDb::SaveType type, OdDb::DwgVersion version, bool withThumbnail,
                const std::function<void(const char*, size_t)>& put)
{
  if (type == OdDb::kDxf)
    OdDbDxfFile::write(pDb, put, version);
  else if (type == OdDb::kDwg)
  {
    Writer drawing(pDb);
    writeDrawing(pDb, drawing, version, withThumbnail);
    put(reinterpret_cast<const char*>(drawing.data()), drawing.size());
  }
  else
    throw OdError(eNotImplementedYet, L"drawings are written as drawing files or as ASCII DXF");
}
} // namespace

void OdDbDatabase::writeFile(const OdString& fileName, OdDb::SaveType type, OdDb::DwgVersion version,
                             bool saveThumbnailImage, int)
{
  SaveNotice notice(m_pImpl.get(), fileName);
  QSaveFile file(fileName.toQString());
  if (!file.open(QIODevice::WriteOnly))
    throw OdFileWriteFailure(fileName, file);
  writeBytes(this, type, version, saveThumbnailImage, [&](const char* p, size_t size) {
    qint64 left = static_cast<qint64>(size);
    while (left > 0)
    {
      qint64 n = file.write(p, left);
      if (n <= 0)
      {
        const OdFileWriteFailure failure(fileName, file);
        file.cancelWriting();
        throw failure;
      }
      p += n;
      left -= n;
    }
  });
  // A write the buffer fails at the end must not be committed short.
  if (!file.flush())
  {
    const OdFileWriteFailure failure(fileName, file);
    file.cancelWriting();
    throw failure;
  }
  if (!file.commit())
    throw OdFileWriteFailure(fileName, file);
  m_pImpl->m_fileName = fileName;
  m_pImpl->m_modified = false;
  notice.complete(fileName);
}

void OdDbDatabase::writeFile(OdStreamBuf* pStream, OdDb::SaveType type, OdDb::DwgVersion version,
                             bool saveThumbnailImage, int)
{
  if (!pStream)
    throw OdError(eInvalidInput);
  SaveNotice notice(m_pImpl.get(), OdString());
  writeBytes(this, type, version, saveThumbnailImage, [pStream](const char* p, size_t left) {
    while (left > 0)
    {
      const OdUInt32 n = OdUInt32(std::min<size_t>(left, 1u << 30));
      pStream->putBytes(p, n);
      p += n;
      left -= n;
    }
  });
  notice.complete(OdString());
}

OdDb::SaveType odDbSaveTypeFor(const OdString& fileName)
{
  return fileName.toQString().endsWith(QLatin1String(".dxf"), Qt::CaseInsensitive) ? OdDb::kDxf : OdDb::kDwg;
}

void OdDbDatabase::save()
{
  if (m_pImpl->m_fileName.isEmpty())
    throw OdError(eInvalidInput, L"the drawing has no file name yet");
  writeFile(m_pImpl->m_fileName, odDbSaveTypeFor(m_pImpl->m_fileName));
}

void OdDbDatabase::saveAs(const OdString& fileName, OdDb::DwgVersion version)
{
  writeFile(fileName, odDbSaveTypeFor(fileName), version);
}

OdString OdDbDatabase::getFilename() const { return m_pImpl->m_fileName; }

void odDbSetFilename(OdDbDatabase* pDb, const OdString& fileName)
{
  if (OdDbDatabaseImpl* impl = OdDbDatabaseImpl::of(pDb))
    impl->m_fileName = fileName;
}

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
