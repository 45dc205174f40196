/*
 * Files objects into a byte array in memory and reads them back, and compares two objects by the
 * bytes they file. Writes go through put() and reads through take(), which share one position, so
 * the buffer must be rewound between writing and reading. Values carry no tags, so they have to be
 * read in the order and with the widths they were written. equalsByFiling() builds on this by
 * filing both objects with blank ids and comparing the buffers.
 */
#include "kvnDwgFilerOnBuffer.h"

#include "OdDbDatabase.h"
#include "OdDbObject.h"
#include "OdRxObjectImpl.h"

#include <QString>

#include <cstring>
#include <vector>

// The filer's constructor is protected, so instances are made through OdRxObjectImpl. ignoreIds
// must be set before anything is filed, as writeId() consults it on each id.
kvnDwgFilerOnBufferPtr kvnNewBufferFiler(bool ignoreIds)
{
  kvnDwgFilerOnBufferPtr filer = OdRxObjectImpl<kvnDwgFilerOnBuffer>::createObject();
  filer->ignoreIds = ignoreIds;
  return filer;
}

void kvnDwgFilerOnBuffer::seek(OdInt64 offset, OdDb::FilerSeekType seekType)
{
  // An offset from the end counts backwards: with 100 bytes filed, 10 gives position 90. Positions
  // are not clamped; outside the buffer bytesLeft() gives 0 and a read yields zeros with the error
  // set.
  switch (seekType)
  {
  case OdDb::kSeekFromStart:
    m_position = offset;
    break;
  case OdDb::kSeekFromCurrent:
    m_position += offset;
    break;
  case OdDb::kSeekFromEnd:
    m_position = static_cast<OdInt64>(m_buffer.size()) - offset;
    break;
  }
}

OdUInt64 kvnDwgFilerOnBuffer::bytesLeft() const
{
  const OdInt64 left = static_cast<OdInt64>(m_buffer.size()) - m_position;
  return left > 0 && m_position >= 0 ? static_cast<OdUInt64>(left) : 0;
}

void kvnDwgFilerOnBuffer::put(const void* data, OdUInt32 size)
{
  if (size == 0)
    return;
  m_buffer.append(static_cast<const char*>(data), static_cast<int>(size));
  // During an unbroken run of writes the position equals the buffer size, which is why
  // equalsByFiling() can take the size from tell().
  m_position += size;
}

void kvnDwgFilerOnBuffer::take(void* data, OdUInt32 size)
{
  // Zeroing first gives the caller defined bytes on a short read. An 8-byte read with 3 bytes left
  // copies 3, leaves 5 zero, sets the error and still moves the position by 8.
  std::memset(data, 0, size);
  const OdUInt64 available = bytesLeft();
  const OdUInt64 n = available < size ? available : size;
  if (n > 0)
    std::memcpy(data, m_buffer.constData() + m_position, static_cast<size_t>(n));
  if (n < size)
    setError(eEndOfFile, OD_T("read past the filed bytes"));
  m_position += size;
}

bool kvnDwgFilerOnBuffer::rdBool()
{
  return takeValue<OdUInt8>() != 0;
}
OdInt8 kvnDwgFilerOnBuffer::rdInt8() { return takeValue<OdInt8>(); }
OdUInt8 kvnDwgFilerOnBuffer::rdUInt8() { return takeValue<OdUInt8>(); }
OdInt16 kvnDwgFilerOnBuffer::rdInt16() { return takeValue<OdInt16>(); }
OdUInt16 kvnDwgFilerOnBuffer::rdUInt16() { return takeValue<OdUInt16>(); }
OdInt32 kvnDwgFilerOnBuffer::rdInt32() { return takeValue<OdInt32>(); }
OdUInt32 kvnDwgFilerOnBuffer::rdUInt32() { return takeValue<OdUInt32>(); }
OdInt64 kvnDwgFilerOnBuffer::rdInt64() { return takeValue<OdInt64>(); }
OdUInt64 kvnDwgFilerOnBuffer::rdUInt64() { return takeValue<OdUInt64>(); }
double kvnDwgFilerOnBuffer::rdDouble() { return takeValue<double>(); }

void kvnDwgFilerOnBuffer::wrBool(bool value)
{
  const OdUInt8 byte = value ? 1 : 0;
  put(&byte, 1);
}

void kvnDwgFilerOnBuffer::wrString(const OdString& value)
{
  // The count is in UTF-16 units, not bytes: "ABC" files 4 + 3 * 2 = 10 bytes, and an empty string
  // just the 4-byte count.
  const OdInt32 count = value.getLength();
  put(&count, 4);
  std::vector<OdUInt16> units(static_cast<size_t>(count));
  for (OdInt32 i = 0; i < count; ++i)
    units[static_cast<size_t>(i)] = static_cast<OdUInt16>(value.getAt(i));
  if (count > 0)
    put(units.data(), static_cast<OdUInt32>(count) * 2);
}

OdString kvnDwgFilerOnBuffer::rdString()
{
  const OdInt32 count = rdInt32();
  if (count <= 0)
    return OdString();
  // A count beyond the written bytes reads what there is.
  const OdUInt64 left = bytesLeft() / 2;
  // Limiting the count to what is left also keeps a bad count from sizing a huge allocation. With
  // count 10 and 6 bytes left, n is 3.
  const OdUInt32 n = static_cast<OdUInt64>(count) > left ? static_cast<OdUInt32>(left) : static_cast<OdUInt32>(count);
  // The extra unit keeps the array non-empty when n is 0.
  std::vector<OdUInt16> units(n + 1, 0);
  take(units.data(), n * 2);
  if (n < static_cast<OdUInt32>(count))
  {
    // The shortened take() above succeeds, so the error is set here. The position also skips the
    // absent units: 6 bytes read plus 7 * 2 makes the full 20.
    setError(eEndOfFile, OD_T("read past the filed bytes"));
    m_position += (static_cast<OdInt64>(count) - n) * 2;
  }
  QString text;
  // Text ends at the first zero unit, although the position has already passed all of them.
  for (OdUInt32 i = 0; i < n && units[i] != 0; ++i)
    text.append(QChar(units[i]));
  return OdString::fromQString(text);
}

void kvnDwgFilerOnBuffer::rdBytes(void* buffer, OdUInt32 numBytes)
{
  take(buffer, numBytes);
}

void* kvnDwgFilerOnBuffer::rdAddress()
{
  // The raw pointer value is read back, so it has meaning only within the process that wrote it.
  return takeValue<void*>();
}

void kvnDwgFilerOnBuffer::wrPoint2d(const OdGePoint2d& value)
{
  wrDouble(value.x);
  wrDouble(value.y);
}
void kvnDwgFilerOnBuffer::wrPoint3d(const OdGePoint3d& value)
{
  wrDouble(value.x);
  wrDouble(value.y);
  wrDouble(value.z);
}
void kvnDwgFilerOnBuffer::wrVector2d(const OdGeVector2d& value)
{
  wrDouble(value.x);
  wrDouble(value.y);
}
void kvnDwgFilerOnBuffer::wrVector3d(const OdGeVector3d& value)
{
  wrDouble(value.x);
  wrDouble(value.y);
  wrDouble(value.z);
}
void kvnDwgFilerOnBuffer::wrScale3d(const OdGeScale3d& value)
{
  wrDouble(value.sx);
  wrDouble(value.sy);
  wrDouble(value.sz);
}

OdGePoint2d kvnDwgFilerOnBuffer::rdPoint2d()
{
  // Separate statements fix the reading order. As constructor arguments the calls could run in
  // either order and swap the coordinates.
  const double x = rdDouble();
  const double y = rdDouble();
  return OdGePoint2d(x, y);
}
OdGePoint3d kvnDwgFilerOnBuffer::rdPoint3d()
{
  const double x = rdDouble();
  const double y = rdDouble();
  const double z = rdDouble();
  return OdGePoint3d(x, y, z);
}
OdGeVector2d kvnDwgFilerOnBuffer::rdVector2d()
{
  const double x = rdDouble();
  const double y = rdDouble();
  return OdGeVector2d(x, y);
}
OdGeVector3d kvnDwgFilerOnBuffer::rdVector3d()
{
  const double x = rdDouble();
  const double y = rdDouble();
  const double z = rdDouble();
  return OdGeVector3d(x, y, z);
}
OdGeScale3d kvnDwgFilerOnBuffer::rdScale3d()
{
  const double x = rdDouble();
  const double y = rdDouble();
  const double z = rdDouble();
  return OdGeScale3d(x, y, z);
}

double kvnDwgFilerOnBuffer::rdThickness() { return rdDouble(); }
OdGeVector3d kvnDwgFilerOnBuffer::rdExtrusion() { return rdVector3d(); }

OdDbHandle kvnDwgFilerOnBuffer::rdDbHandle()
{
  return OdDbHandle(rdString());
}

void kvnDwgFilerOnBuffer::writeId(const OdDbObjectId& id)
{
  // A blanked id still files its 4-byte zero count, so the layout stays the same whatever the id
  // was.
  wrString(ignoreIds ? OdString() : id.getHandle().ascii());
}

OdDbObjectId kvnDwgFilerOnBuffer::rdSoftOwnershipId() { return readId(); }
OdDbObjectId kvnDwgFilerOnBuffer::rdHardOwnershipId() { return readId(); }
OdDbObjectId kvnDwgFilerOnBuffer::rdSoftPointerId() { return readId(); }
OdDbObjectId kvnDwgFilerOnBuffer::rdHardPointerId() { return readId(); }

OdDbObjectId kvnDwgFilerOnBuffer::readId()
{
  // The text is read before the database test, so the position moves past the id even when it
  // can't be resolved. Here database() returns null, so the result is a null id unless a derived
  // class overrides it.
  const OdString text = rdString();
  OdDbDatabase* pDb = database();
  if (text.isEmpty() || !pDb)
    return OdDbObjectId();
  return pDb->getOdDbObjectId(OdDbHandle(text), false);
}

bool equalsByFiling(const OdDbObjectId& first, const OdDbObjectId& second)
{
  OdDbObjectPtr pFirst = first.safeOpenObject();
  OdDbObjectPtr pSecond = second.safeOpenObject();
  kvnDwgFilerOnBufferPtr a = kvnNewBufferFiler(true);
  kvnDwgFilerOnBufferPtr b = kvnNewBufferFiler(true);
  pFirst->dwgOut(a);
  pSecond->dwgOut(b);
  const OdUInt64 size = a->tell();
  // Equal sizes are also what lets the loop below test only the first filer's position.
  if (size != b->tell())
    return false;
  // Writing left both positions at the end. Without the rewind the loop would not run at all and
  // any two objects of equal size would compare as equal.
  a->seek(0, OdDb::kSeekFromStart);
  b->seek(0, OdDb::kSeekFromStart);
  while (a->tell() < size)
    if (a->rdUInt8() != b->rdUInt8())
      return false;
  return true;
}
