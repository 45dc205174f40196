/*
 * Implements byte streams over memory, over a file being read and over a file being written, plus
 * the factory that picks between the two file kinds. The base class throws from its primitives and
 * builds copying and rewinding on them, so a subclass gains both by overriding the primitives. The
 * three concrete streams resolve a seek through one shared helper and so refuse the same targets.
 * A file stream has to go through its static open first; until then tell and length throw
 * eInvalidOpenState. Written bytes stay provisional until commit or the destructor puts them in
 * place of the target, and a failed write or seek rules that out.
 */
#include "OdStreamBuf.h"

#include "OdRxClass.h"
#include "OdRxClassTable.h"
#include "OdFileWriteFailure.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <exception>

ODRX_NO_CONS_DEFINE_MEMBERS(OdStreamBuf, OdRxObject)
ODRX_DEFINE_MEMBERS(OdMemoryStream, OdStreamBuf)
ODRX_DEFINE_MEMBERS(OdRdFileBuf, OdStreamBuf)
ODRX_DEFINE_MEMBERS(OdWrFileBuf, OdStreamBuf)

namespace
{
// Turns an origin and an offset into an absolute position. With length 100, an offset of -10 from
// the end gives 90, while -5 from the start throws. The length is no upper limit: +20 from the end
// gives 120, and the caller decides what that means.
OdUInt64 seekTarget(OdInt64 offset, OdDb::FilerSeekType seekType, OdUInt64 position, OdUInt64 length)
{
  OdInt64 base = 0;
  switch (seekType)
  {
  case OdDb::kSeekFromStart: base = 0; break;
  case OdDb::kSeekFromCurrent: base = static_cast<OdInt64>(position); break;
  case OdDb::kSeekFromEnd: base = static_cast<OdInt64>(length); break;
  default: throw OdError(eInvalidInput);
  }
  const OdInt64 target = base + offset;
  if (target < 0 || (offset > 0 && target < base))
    throw OdError(eInvalidInput);
  return static_cast<OdUInt64>(target);
}
}

// OdStreamBuf ---------------------------------------------------------------

OdString OdStreamBuf::fileName() { return OdString(); }
bool OdStreamBuf::isEof() { throw OdError(eNotImplementedYet); }
OdUInt64 OdStreamBuf::tell() { throw OdError(eNotImplementedYet); }
OdUInt64 OdStreamBuf::length() { throw OdError(eNotImplementedYet); }
OdUInt64 OdStreamBuf::seek(OdInt64, OdDb::FilerSeekType) { throw OdError(eNotImplementedYet); }
OdUInt8 OdStreamBuf::getByte() { throw OdError(eNotImplementedYet); }
void OdStreamBuf::getBytes(void*, OdUInt32) { throw OdError(eNotImplementedYet); }
// Goes through the virtual putBytes, so a writing stream that overrides only putBytes gets this
// call as well.
void OdStreamBuf::putByte(OdUInt8 value) { putBytes(&value, 1); }
void OdStreamBuf::putBytes(const void*, OdUInt32) { throw OdError(eNotImplementedYet); }
void OdStreamBuf::truncate() { throw OdError(eNotImplementedYet); }
void OdStreamBuf::rewind() { seek(0, OdDb::kSeekFromStart); }

// Reads and writes take turns, each moving its own stream's position, so source and destination
// must be separate objects. The source must support length, tell, seek and getBytes.
void OdStreamBuf::copyDataTo(OdStreamBuf* pDestination, OdUInt64 sourceStart, OdUInt64 sourceEnd)
{
  if (!pDestination)
    throw OdError(eNullPtr);
  const OdUInt64 len = length();
  // Zero stands for the end of the stream, so the range [0, 0) on a 10-byte stream copies all 10
  // bytes, not none.
  if (sourceEnd == 0)
    sourceEnd = len;
  if (sourceStart > sourceEnd || sourceEnd > len)
    throw OdError(eInvalidInput);
  const OdUInt64 keep = tell();
  seek(static_cast<OdInt64>(sourceStart), OdDb::kSeekFromStart);
  // The buffer holds at most 65536 bytes whatever the range: 150000 bytes go out as 65536, 65536
  // and 18928. An empty range gives an empty buffer and the loop is skipped.
  std::vector<OdUInt8> chunk(static_cast<size_t>(std::min<OdUInt64>(sourceEnd - sourceStart, 1 << 16)));
  OdUInt64 left = sourceEnd - sourceStart;
  try
  {
    while (left > 0)
    {
      const OdUInt32 n = static_cast<OdUInt32>(std::min<OdUInt64>(left, chunk.size()));
      getBytes(chunk.data(), n);
      pDestination->putBytes(chunk.data(), n);
      left -= n;
    }
  }
  catch (...)
  {
    // The source position is put back on failure too. Chunks already written stay in the
    // destination.
    seek(static_cast<OdInt64>(keep), OdDb::kSeekFromStart);
    throw;
  }
  seek(static_cast<OdInt64>(keep), OdDb::kSeekFromStart);
}

// OdMemoryStream ------------------------------------------------------------

OdSmartPtr<OdMemoryStream> OdMemoryStream::createNew(OdUInt32 initialSize)
{
  OdSmartPtr<OdMemoryStream> p = OdRxObjectImpl<OdMemoryStream>::createObject();
  // Reserving sets aside capacity only; the length stays 0 until something is written.
  p->reserve(initialSize);
  return p;
}

OdUInt64 OdMemoryStream::seek(OdInt64 offset, OdDb::FilerSeekType seekType)
{
  // The position may now lie beyond the data. Nothing is allocated here; reads from there throw
  // and the next write closes the gap.
  m_position = seekTarget(offset, seekType, m_position, m_data.size());
  return m_position;
}

OdUInt8 OdMemoryStream::getByte()
{
  if (m_position >= m_data.size())
    throw OdError(eEndOfFile);
  return m_data[static_cast<size_t>(m_position++)];
}

void OdMemoryStream::getBytes(void* buffer, OdUInt32 numBytes)
{
  if (!numBytes)
    return;
  // The position is compared first because the subtraction is unsigned: position 12 with size 10
  // would wrap to a huge number and let the read through. On a throw neither the buffer nor the
  // position has changed.
  if (m_position > m_data.size() || m_data.size() - m_position < numBytes)
    throw OdError(eEndOfFile);
  std::memcpy(buffer, m_data.data() + m_position, numBytes);
  m_position += numBytes;
}

void OdMemoryStream::putByte(OdUInt8 value) { putBytes(&value, 1); }

void OdMemoryStream::putBytes(const void* buffer, OdUInt32 numBytes)
{
  if (!numBytes)
    return;
  // With 4 bytes stored and the position at 6, writing 2 bytes gives end 8: resize adds zeros at 4
  // to 7, then the copy covers 6 and 7.
  const OdUInt64 end = m_position + numBytes;
  if (end > m_data.size())
  {
    // Growing to at least twice the capacity keeps a long run of small writes from reallocating at
    // every step.
    if (m_data.capacity() < end)
      m_data.reserve(static_cast<size_t>(std::max<OdUInt64>(end, m_data.capacity() * 2)));
    m_data.resize(static_cast<size_t>(end));
  }
  std::memcpy(m_data.data() + m_position, buffer, numBytes);
  m_position = end;
}

void OdMemoryStream::truncate()
{
  // Only shortens: with the position at or past the end the data is left alone.
  if (m_position < m_data.size())
    m_data.resize(static_cast<size_t>(m_position));
}

// OdRdFileBuf ---------------------------------------------------------------

OdRdFileBuf::OdRdFileBuf() = default;
// Defined here because the header only forward-declares QFile, and unique_ptr needs the complete
// type to delete it.
OdRdFileBuf::~OdRdFileBuf() = default;

OdSmartPtr<OdRdFileBuf> OdRdFileBuf::open(const OdString& fileName)
{
  OdSmartPtr<OdRdFileBuf> p = OdRxObjectImpl<OdRdFileBuf>::createObject();
  p->openFile(fileName);
  return p;
}

void OdRdFileBuf::openFile(const OdString& fileName)
{
  const QString path = fileName.toQString();
  const QFileInfo info(path);
  if (path.isEmpty() || !info.exists())
    throw OdError_FileNotFound(fileName);
  if (info.isDir())
    throw OdError_CantOpenFile(fileName);
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::ReadOnly))
    throw OdError_CantOpenFile(fileName);
  // The members are set only once the file is open, so a failed open leaves the stream closed.
  m_file = std::move(file);
  m_fileName = fileName;
}

OdUInt64 OdRdFileBuf::tell()
{
  if (!m_file)
    throw OdError(eInvalidOpenState);
  return static_cast<OdUInt64>(m_file->pos());
}

OdUInt64 OdRdFileBuf::length()
{
  if (!m_file)
    throw OdError(eInvalidOpenState);
  return static_cast<OdUInt64>(m_file->size());
}

bool OdRdFileBuf::isEof() { return tell() >= length(); }

OdUInt64 OdRdFileBuf::seek(OdInt64 offset, OdDb::FilerSeekType seekType)
{
  // tell() throws on a closed stream, which guards the use of m_file below.
  const OdUInt64 target = seekTarget(offset, seekType, tell(), length());
  if (!m_file->seek(static_cast<qint64>(target)))
    throw OdError_FileReadError(m_fileName);
  return target;
}

OdUInt8 OdRdFileBuf::getByte()
{
  OdUInt8 value = 0;
  getBytes(&value, 1);
  return value;
}

void OdRdFileBuf::getBytes(void* buffer, OdUInt32 numBytes)
{
  if (!numBytes)
    return;
  if (!m_file)
    throw OdError(eInvalidOpenState);
  // Checking the range first separates the two errors: too few bytes left is eEndOfFile, and a
  // short read after that is a real read error.
  const OdUInt64 pos = tell();
  if (pos > length() || length() - pos < numBytes)
    throw OdError(eEndOfFile);
  const qint64 n = m_file->read(static_cast<char*>(buffer), numBytes);
  if (n != static_cast<qint64>(numBytes))
    throw OdError_FileReadError(m_fileName);
}

// OdWrFileBuf ---------------------------------------------------------------

OdWrFileBuf::OdWrFileBuf() = default;

OdWrFileBuf::~OdWrFileBuf()
{
  if (!m_file)
    return;
  // The count is compared with the one saved at opening, not with zero. A stream opened during
  // unwinding (count 1) and released at the same count still commits; one opened at 0 and released
  // at 1 is cancelled.
  if (m_failed || std::uncaught_exceptions() > m_uncaughtAtOpen)
  {
    m_file->cancelWriting();
    return;
  }
  // The buffer goes out first: a write it fails (a full disk, a size
  // limit) would otherwise be committed short.
  if (!m_file->flush() || !m_file->commit())
    qWarning().noquote() << "Could not write" << m_fileName.toQString() << ":" << m_file->errorString();
}

OdSmartPtr<OdWrFileBuf> OdWrFileBuf::open(const OdString& fileName)
{
  OdSmartPtr<OdWrFileBuf> p = OdRxObjectImpl<OdWrFileBuf>::createObject();
  p->openFile(fileName);
  return p;
}

void OdWrFileBuf::openFile(const OdString& fileName)
{
  const QString path = fileName.toQString();
  if (path.isEmpty() || QFileInfo(path).isDir())
    throw OdError_CantOpenFile(fileName);
  auto file = std::make_unique<QSaveFile>(path);
  if (!file->open(QIODevice::WriteOnly))
    throw OdError_CantOpenFile(fileName);
  m_file = std::move(file);
  m_fileName = fileName;
  m_uncaughtAtOpen = std::uncaught_exceptions();
}

OdUInt64 OdWrFileBuf::tell()
{
  if (!m_file)
    throw OdError(eInvalidOpenState);
  return static_cast<OdUInt64>(m_file->pos());
}

OdUInt64 OdWrFileBuf::length()
{
  if (!m_file)
    throw OdError(eInvalidOpenState);
  return static_cast<OdUInt64>(m_file->size());
}

bool OdWrFileBuf::isEof() { return tell() >= length(); }

OdUInt64 OdWrFileBuf::seek(OdInt64 offset, OdDb::FilerSeekType seekType)
{
  const OdUInt64 target = seekTarget(offset, seekType, tell(), length());
  if (!m_file->seek(static_cast<qint64>(target)))
  {
    // Nothing clears this flag: from here on commit() throws and the destructor cancels, even if
    // later writes succeed.
    m_failed = true;
    throw OdFileWriteFailure(m_fileName, *m_file);
  }
  return target;
}

void OdWrFileBuf::putByte(OdUInt8 value) { putBytes(&value, 1); }

void OdWrFileBuf::putBytes(const void* buffer, OdUInt32 numBytes)
{
  if (!m_file)
    throw OdError(eInvalidOpenState);
  if (!numBytes)
    return;
  if (m_file->write(static_cast<const char*>(buffer), numBytes) != static_cast<qint64>(numBytes))
  {
    m_failed = true;
    throw OdFileWriteFailure(m_fileName, *m_file);
  }
}

void OdWrFileBuf::commit()
{
  if (!m_file)
    throw OdError(eInvalidOpenState);
  // Taking the file out of the member first closes the stream whatever happens next, so the
  // destructor cannot commit a second time.
  std::unique_ptr<QSaveFile> file = std::move(m_file);
  if (m_failed || !file->flush())
  {
    // Built before cancelWriting(), which changes the error state of the file.
    const OdFileWriteFailure failure(m_fileName, *file);
    file->cancelWriting();
    throw failure;
  }
  if (!file->commit())
    throw OdFileWriteFailure(m_fileName, *file);
}

void OdWrFileBuf::discard()
{
  if (m_file)
  {
    m_file->cancelWriting();
    m_file.reset();
  }
}

// Factory and registration --------------------------------------------------

OdStreamBufPtr odrxCreateFileStream(const OdString& fileName, Oda::FileAccessMode accessMode,
                                    Oda::FileCreationDisposition creationDisposition)
{
  // Only the write bit decides. A mode with both read and write gives a write stream, whose
  // getBytes is the base one and throws; for reading, the disposition is ignored.
  const unsigned mode = static_cast<unsigned>(accessMode);
  if (!(mode & Oda::kFileWrite))
    return OdStreamBufPtr(OdRdFileBuf::open(fileName));
  const bool exists = QFileInfo::exists(fileName.toQString());
  if (creationDisposition == Oda::kCreateNew && exists)
    throw OdError_CantOpenFile(fileName);
  // These dispositions only test that the file exists. The new stream starts empty in either case,
  // and the old contents are not loaded.
  if ((creationDisposition == Oda::kOpenExisting || creationDisposition == Oda::kTruncateExisting) && !exists)
    throw OdError_FileNotFound(fileName);
  return OdStreamBufPtr(OdWrFileBuf::open(fileName));
}

namespace
{
const OdRxClassEntry kStreamClasses[] = {ODRX_CLASS_ENTRY(OdStreamBuf), ODRX_CLASS_ENTRY(OdMemoryStream),
                                         ODRX_CLASS_ENTRY(OdRdFileBuf), ODRX_CLASS_ENTRY(OdWrFileBuf)};
}

// Both are safe to call twice: a class registered already is left alone.
void odrxInitStreamClasses() { odrxInitClasses(kStreamClasses); }
void odrxUninitStreamClasses() { odrxUninitClasses(kStreamClasses); }
