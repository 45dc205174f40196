#ifndef KVN_DWG_FILER_ON_BUFFER_H
#define KVN_DWG_FILER_ON_BUFFER_H

// A filer that keeps what an object files in one byte array, as raw
// little-endian values without tags: strings, handles and ids as a text record
// (int32 count of UTF-16 units, then the units). Writes always append; reads
// take their bytes at the position. With ignoreIds every id files as an empty
// text, so objects that differ only in what they point to file the same bytes.
// It keeps no database: ids read back resolve only when database() names one.
//
//   OdSmartPtr<kvnDwgFilerOnBuffer> filer = OdRxObjectImpl<kvnDwgFilerOnBuffer>::createObject();
//   source->dwgOut(filer);  filer->seek(0, OdDb::kSeekFromStart);  target->dwgIn(filer);
//
// A read past the written bytes gives zeros and sets the filer's error status.
#include "OdDbFiler.h"

#include <QByteArray>

class kvnDwgFilerOnBuffer : public OdDbDwgFiler
{
public:
  bool ignoreIds = false;

  const QByteArray& buffer() const { return m_buffer; }

  OdDb::FilerType filerType() const override { return OdDb::kDeepCloneFiler; }
  OdDbDatabase* database() const override { return nullptr; }

  void seek(OdInt64 offset, OdDb::FilerSeekType seekType) override;
  OdUInt64 tell() const override { return static_cast<OdUInt64>(m_position); }
  OdUInt64 bytesLeft() const override;

  ODDB_DWG_FILER_READ_OVERRIDES;

  void wrBool(bool value) override;
  void wrInt8(OdInt8 value) override { put(&value, 1); }
  void wrUInt8(OdUInt8 value) override { put(&value, 1); }
  void wrInt16(OdInt16 value) override { put(&value, 2); }
  void wrUInt16(OdUInt16 value) override { put(&value, 2); }
  void wrInt32(OdInt32 value) override { put(&value, 4); }
  void wrUInt32(OdUInt32 value) override { put(&value, 4); }
  void wrInt64(OdInt64 value) override { put(&value, 8); }
  void wrUInt64(OdUInt64 value) override { put(&value, 8); }
  void wrDouble(double value) override { put(&value, 8); }
  void wrString(const OdString& value) override;
  void wrBytes(const void* buffer, OdUInt32 numBytes) override { put(buffer, numBytes); }
  void wrAddress(const void* value) override { put(&value, sizeof(value)); }
  void wrPoint2d(const OdGePoint2d& value) override;
  void wrPoint3d(const OdGePoint3d& value) override;
  void wrVector2d(const OdGeVector2d& value) override;
  void wrVector3d(const OdGeVector3d& value) override;
  void wrScale3d(const OdGeScale3d& value) override;
  void wrThickness(double value) override { wrDouble(value); }
  void wrExtrusion(const OdGeVector3d& value) override { wrVector3d(value); }
  void wrDbHandle(const OdDbHandle& value) override { wrString(value.ascii()); }
  void wrSoftOwnershipId(const OdDbObjectId& id) override { writeId(id); }
  void wrHardOwnershipId(const OdDbObjectId& id) override { writeId(id); }
  void wrSoftPointerId(const OdDbObjectId& id) override { writeId(id); }
  void wrHardPointerId(const OdDbObjectId& id) override { writeId(id); }

protected:
  kvnDwgFilerOnBuffer() = default;

private:
  void put(const void* data, OdUInt32 size);
  // Copies size bytes from the position (zeros past the end, with the error set).
  void take(void* data, OdUInt32 size);
  template <class T> T takeValue()
  {
    T value;
    take(&value, sizeof(T));
    return value;
  }
  void writeId(const OdDbObjectId& id);
  OdDbObjectId readId();

  QByteArray m_buffer;
  OdInt64 m_position = 0;
};
typedef OdSmartPtr<kvnDwgFilerOnBuffer> kvnDwgFilerOnBufferPtr;

// A new filer (empty, position 0, ids filed).
kvnDwgFilerOnBufferPtr kvnNewBufferFiler(bool ignoreIds = false);

// Whether the two objects file the same bytes with their ids blanked.
bool equalsByFiling(const OdDbObjectId& first, const OdDbObjectId& second);

#endif
