#ifndef OD_STREAM_BUF_H
#define OD_STREAM_BUF_H

// Byte streams: the base interface, a stream in memory, and files.
#include "OdaCommon.h"
#include "OdRxObject.h"
#include "OdRxObjectImpl.h"
#include "OdRxSystemServices.h"
#include "OdSmartPtr.h"

#include <memory>
#include <vector>

class QFile;
class QSaveFile;

// Also declared by OdDb.h; whichever comes first declares it.
#ifndef OD_DB_FILER_SEEK_TYPE
#define OD_DB_FILER_SEEK_TYPE
namespace OdDb {
enum FilerSeekType { kSeekFromStart = 0, kSeekFromCurrent = 1, kSeekFromEnd = 2 };
}
#endif

// Reads past the end throw OdError(eEndOfFile); a seek before the start throws
// OdError(eInvalidInput). The base implements copyDataTo and rewind on top of
// the other calls, which throw eNotImplementedYet until a stream overrides them.
class OdStreamBuf : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdStreamBuf);

  virtual OdString fileName();
  virtual bool isEof();
  virtual OdUInt64 tell();
  virtual OdUInt64 length();
  // Returns the new position. Seeking past the end is allowed; a later write
  // fills the gap with zeros.
  virtual OdUInt64 seek(OdInt64 offset, OdDb::FilerSeekType seekType);
  virtual OdUInt8 getByte();
  virtual void getBytes(void* buffer, OdUInt32 numBytes);
  virtual void putByte(OdUInt8 value);
  virtual void putBytes(const void* buffer, OdUInt32 numBytes);
  // Writes bytes [sourceStart, sourceEnd) of this stream at the destination's
  // position (sourceEnd 0: up to the end); this stream's position is kept.
  virtual void copyDataTo(OdStreamBuf* pDestination, OdUInt64 sourceStart = 0, OdUInt64 sourceEnd = 0);
  virtual void rewind();
  // Cuts the stream at the current position.
  virtual void truncate();
};
typedef OdSmartPtr<OdStreamBuf> OdStreamBufPtr;

// A stream in memory.
class OdMemoryStream : public OdStreamBuf
{
public:
  ODRX_DECLARE_MEMBERS(OdMemoryStream);

  // An empty stream with room for initialSize bytes.
  static OdSmartPtr<OdMemoryStream> createNew(OdUInt32 initialSize = 0);

  OdUInt64 tell() override { return m_position; }
  OdUInt64 length() override { return m_data.size(); }
  bool isEof() override { return m_position >= m_data.size(); }
  OdUInt64 seek(OdInt64 offset, OdDb::FilerSeekType seekType) override;
  OdUInt8 getByte() override;
  void getBytes(void* buffer, OdUInt32 numBytes) override;
  void putByte(OdUInt8 value) override;
  void putBytes(const void* buffer, OdUInt32 numBytes) override;
  void truncate() override;

  // The bytes written so far.
  const OdUInt8* data() const { return m_data.empty() ? nullptr : m_data.data(); }
  void reserve(OdUInt64 size) { m_data.reserve(size); }

private:
  std::vector<OdUInt8> m_data;
  OdUInt64 m_position = 0;
};
typedef OdSmartPtr<OdMemoryStream> OdMemoryStreamPtr;

// A file opened for reading.
class OdRdFileBuf : public OdStreamBuf
{
public:
  ODRX_DECLARE_MEMBERS(OdRdFileBuf);

  // Throws OdError_FileNotFound when the file is missing and
  // OdError_CantOpenFile when it cannot be opened.
  static OdSmartPtr<OdRdFileBuf> open(const OdString& fileName);

  OdRdFileBuf();
  ~OdRdFileBuf() override;

  OdString fileName() override { return m_fileName; }
  OdUInt64 tell() override;
  OdUInt64 length() override;
  bool isEof() override;
  OdUInt64 seek(OdInt64 offset, OdDb::FilerSeekType seekType) override;
  OdUInt8 getByte() override;
  void getBytes(void* buffer, OdUInt32 numBytes) override;

private:
  void openFile(const OdString& fileName);

  OdString m_fileName;
  std::unique_ptr<QFile> m_file;
};

// A file being written. The bytes go to a new file next to the target, which
// replaces the target only on commit(), so a failed write never leaves a
// half-written file behind. Releasing the stream commits, except when
// discard() was called, a write failed, or the stream is released while an
// exception thrown after its creation unwinds the stack.
class OdWrFileBuf : public OdStreamBuf
{
public:
  ODRX_DECLARE_MEMBERS(OdWrFileBuf);

  // Throws OdError_CantOpenFile when the file cannot be created.
  static OdSmartPtr<OdWrFileBuf> open(const OdString& fileName);

  OdWrFileBuf();
  ~OdWrFileBuf() override;

  OdString fileName() override { return m_fileName; }
  OdUInt64 tell() override;
  OdUInt64 length() override;
  bool isEof() override;
  OdUInt64 seek(OdInt64 offset, OdDb::FilerSeekType seekType) override;
  void putByte(OdUInt8 value) override;
  void putBytes(const void* buffer, OdUInt32 numBytes) override;

  // Replaces the target with what was written; throws OdError_FileWriteError
  // on failure. Later writes throw.
  void commit();
  // Drops what was written and keeps the target as it was.
  void discard();

private:
  void openFile(const OdString& fileName);

  OdString m_fileName;
  std::unique_ptr<QSaveFile> m_file;
  int m_uncaughtAtOpen = 0;
  bool m_failed = false;
};

// Opens a file stream the way the system services' createFile does: reading
// needs an existing file (OdError_FileNotFound otherwise); writing creates or
// replaces the file (OdError_CantOpenFile when it cannot; kCreateNew refuses
// an existing file, kOpenExisting and kTruncateExisting a missing one).
OdStreamBufPtr odrxCreateFileStream(const OdString& fileName, Oda::FileAccessMode accessMode,
                                    Oda::FileCreationDisposition creationDisposition = Oda::kOpenExisting);

// Registration of the stream classes with the run time (after odrxInitialize);
// classes registered already are left as they are.
void odrxInitStreamClasses();
void odrxUninitStreamClasses();

#endif
