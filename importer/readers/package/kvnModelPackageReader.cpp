/*
 * Reads a binary model package from a QIODevice and turns its records into blocks and block
 * references in a drawing database. Control starts in readModelRecords, which reads the record
 * count, then has readModelRecord parse one record at a time into plain arrays before building a
 * mesh, a block and one reference per placement. The material maps it takes are keyed by strings;
 * readMaterialAssignments fills such a key-to-name map from its own stream, so it has to run first
 * for its names to be found. Parsing goes through PackageInput, and the device's position is what
 * successive readers share: each must call finish() before the next one starts.
 */
#include "kvnModelPackageReader.h"

#include "kvnConversions.h"
#include "kvnDbPolyMesh.h"
#include "kvnFileNames.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbLayerTable.h"
#include "OdError.h"
#include "entities/OdDbSubDMesh.h"

#include <QBuffer>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QUuid>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
const char* const kVersionError =
  "Invalid File Version. The file version is newer than the version of your importer.";

// Sizes of the packed layouts. The header's last field used ends at byte 72. A corner is a normal
// (0 to 23), a texture coordinate (24 to 47) and a position index at 52. A position is three
// doubles, with four more bytes that are stepped over.
const int kHeaderSize = 73;
const int kCornerSize = 60;
const int kPositionSize = 28;
const int kMaxString = 2047;

// Little-endian reads that never pass the end of the data: a short read is
// an OdError naming the file and the offset.
class PackageInput
{
public:
  // A buffer or a file is read where its bytes lie (the buffer's own data,
  // the file mapped); another device that can seek in large blocks.
  // finish() puts the device where the reading stopped.
  explicit PackageInput(QIODevice& device)
    : m_device(device), m_blocks(!device.isSequential()), m_end(m_blocks ? device.size() : 0),
      m_offset(device.pos())
  {
    if (m_blocks)
      viewWhole();
  }
  ~PackageInput() { unmap(); }
  PackageInput(const PackageInput&) = delete;
  PackageInput& operator=(const PackageInput&) = delete;

  qint64 remaining() const { return m_blocks ? m_end - m_offset : m_device.bytesAvailable(); }
  qint64 offset() const { return m_offset; }
  // Reading ahead leaves the device beyond the last byte used, and a mapped file or shared buffer
  // never moves it at all, so the logical offset is put back here. The destructor only unmaps;
  // without this call the next PackageInput on the device would start at the wrong place.
  void finish()
  {
    if (m_blocks && (m_whole || held() > 0))
      m_device.seek(m_offset);
    m_buffer.clear();
    m_at = 0;
    m_whole = false;
    unmap();
  }

  // size bytes where they lie in the block when they do, else copied into scratch.
  const char* view(qint64 size, std::vector<char>& scratch)
  {
    // The returned pointer stays good until the next read that refills the buffer, or until
    // finish(). When the bytes are copied instead, it lasts as long as scratch is left alone.
    // Callers check size against remaining() first, because scratch is resized before bytes()
    // checks it.
    if (m_blocks && size <= held())
    {
      const char* p = m_buffer.constData() + m_at;
      m_at += int(size);
      m_offset += size;
      return p;
    }
    scratch.resize(size_t(size));
    bytes(scratch.data(), size);
    return scratch.data();
  }

  [[noreturn]] void fail(const char* what) const
  {
    const QFileDevice* file = qobject_cast<const QFileDevice*>(&m_device);
    const QString name = file && !file->fileName().isEmpty() ? QFileInfo(file->fileName()).fileName()
                                                              : QStringLiteral("The model package");
    throw OdError(eInvalidInput, OdString::fromQString(
                                   QStringLiteral("%1: %2 at offset %3").arg(name, QLatin1String(what)).arg(offset())));
  }

  void bytes(char* into, qint64 size)
  {
    if (size > remaining())
      fail("the file ends early");
    // Moved ahead before copying, so the later steps must allow for it, and a device read that
    // falls short reports the offset after the wanted bytes.
    m_offset += size;
    const qint64 fromBuffer = std::min<qint64>(size, held());
    if (fromBuffer > 0)
    {
      std::memcpy(into, m_buffer.constData() + m_at, size_t(fromBuffer));
      m_at += int(fromBuffer);
      into += fromBuffer;
      size -= fromBuffer;
    }
    if (size == 0)
      return;
    // Large reads skip the buffer. A sequential device is never read ahead, since it could not
    // seek back to return the surplus.
    if (!m_blocks || size >= kBlock)
    {
      if (m_device.read(into, size) != size)
        fail("the file ends early");
      return;
    }
    // m_offset already includes the outstanding bytes, so size is added back to get what is left
    // in the device. With 100 bytes, standing at 10 with nothing held, a 4-byte read moves
    // m_offset to 14 and asks for 100 - 14 + 4 = 90.
    m_buffer = m_device.read(std::min(kBlock, m_end - m_offset + size));
    m_at = 0;
    if (m_buffer.size() < size)
      fail("the file ends early");
    std::memcpy(into, m_buffer.constData(), size_t(size));
    m_at = int(size);
  }
  OdUInt32 u32()
  {
    // Shortcut for a value wholly inside the buffer; one that straddles its end goes through
    // bytes(), which joins the two pieces. Both ways advance m_at and m_offset together.
    if (held() >= 4)
    {
      const OdUInt32 n = u32At(m_buffer.constData() + m_at);
      m_at += 4;
      m_offset += 4;
      return n;
    }
    char b[4];
    bytes(b, 4);
    return u32At(b);
  }
  OdInt32 i32() { return OdInt32(u32()); }
  double f64()
  {
    char b[8];
    bytes(b, 8);
    return f64At(b);
  }
  static OdUInt32 u32At(const char* p) { return qFromLittleEndian<quint32>(p); }
  // Copied through an integer because a packed double may lie at an unaligned address and its byte
  // order may need swapping before the bits are a double.
  static double f64At(const char* p)
  {
    quint64 bits;
    std::memcpy(&bits, p, sizeof(bits));
    bits = qFromLittleEndian(bits);
    double d;
    std::memcpy(&d, &bits, sizeof(d));
    return d;
  }
  // A count of items of at least itemSize bytes each, checked against what remains.
  OdUInt32 count(qint64 itemSize, const char* what)
  {
    const OdUInt32 n = u32();
    if (itemSize > 0 && qint64(n) > remaining() / itemSize)
      fail(what);
    return n;
  }
  // Reads up to a zero byte, which is consumed but not returned. Exactly 2047 characters are
  // accepted; one more non-zero byte fails. Each byte becomes one Latin-1 character.
  QString string()
  {
    char buffer[kMaxString + 1];
    int length = 0;
    for (;;)
    {
      char c;
      bytes(&c, 1);
      if (c == 0)
        break;
      if (length == kMaxString)
        fail("a string is longer than 2047 bytes");
      buffer[length++] = c;
    }
    return QString::fromLatin1(buffer, length);
  }

private:
  static constexpr qint64 kBlock = 1 << 20;
  qint64 held() const { return qint64(m_buffer.size()) - m_at; }

  void viewWhole()
  {
    const qint64 left = m_end - m_offset;
    // Buffer positions are ints, so a longer remainder is read in blocks instead.
    if (left <= 0 || left > std::numeric_limits<int>::max())
      return;
    if (const QBuffer* buffer = qobject_cast<const QBuffer*>(&m_device))
    {
      if (buffer->data().size() != m_end)
        return;
      m_buffer = buffer->data();  // shared, not copied
      // The shared array starts at the device's beginning, so reading starts at m_offset within
      // it; the file mapping below starts at m_offset itself, hence m_at = 0 there.
      m_at = int(m_offset);
      m_whole = true;
    }
    else if (QFileDevice* file = qobject_cast<QFileDevice*>(&m_device))
    {
      m_map = file->map(m_offset, left);
      // Not an error: with no mapping, m_whole stays false and bytes() reads in blocks.
      if (!m_map)
        return;
      m_buffer = QByteArray::fromRawData(reinterpret_cast<const char*>(m_map), int(left));
      m_at = 0;
      m_whole = true;
    }
  }
  void unmap()
  {
    if (!m_map)
      return;
    // fromRawData does not own its bytes, so the array is dropped before the mapping beneath it
    // goes. The cast that follows holds because m_map is set only for a QFileDevice.
    m_buffer.clear();
    static_cast<QFileDevice&>(m_device).unmap(m_map);
    m_map = nullptr;
  }

  QIODevice& m_device;
  bool m_blocks;
  qint64 m_end;
  qint64 m_offset;  // where the reading stands in the device
  QByteArray m_buffer;
  int m_at = 0;
  bool m_whole = false;  // m_buffer holds every byte to the end
  uchar* m_map = nullptr;
};

// Recognises the texture coordinate that means "compute one". The match is exact, and the marker
// triple depends on the record's version.
bool isMarker(const OdGePoint3d& t, OdUInt32 version)
{
  if (version <= 102)
    return t.x == -1.0 && t.y == -1.0 && t.z == -1.0;
  return t.x == -28412345.0 && t.y == -39654321.0 && t.z == -29321321.0;
}

// Projects along the normal's dominant axis, flipping one coordinate by the normal's sign so
// opposite sides are not mirrored. For p = (2, 3, 5), normal +Z gives (2, -3) and -Z gives (2, 3).
// Y wins a tie with X, and Z wins a tie with either; comparing as floats makes nearly equal
// components tie.
OdGePoint3d boxProjection(const OdGePoint3d& p, const OdGeVector3d& n)
{
  const float ax = std::fabs(float(n.x)), ay = std::fabs(float(n.y)), az = std::fabs(float(n.z));
  if (ax > ay && ax > az)
    return OdGePoint3d(n.x < 0 ? -p.y : p.y, -p.z, 0.0);
  if (ay >= ax && ay > az)
    return OdGePoint3d(n.y < 0 ? p.x : -p.x, -p.z, 0.0);
  return OdGePoint3d(p.x, n.z < 0 ? p.y : -p.y, 0.0);
}

// Whether the loop turns counter-clockwise about the normal of its first three corners.
bool turnsCounterClockwise(const OdGePoint3dArray& vertices, OdInt32 first, OdInt32 count)
{
  if (count < 3)
    return false;
  const OdGePoint3d& p0 = vertices[first];
  OdGeVector3d normal = (vertices[first + 1] - p0).crossProduct(vertices[first + 2] - p0);
  if (normal.length() <= 1e-10)
    return false;
  normal.normalize();
  const OdGeVector3d xAxis = normal.perpVector().normal();
  const OdGeVector3d yAxis = normal.crossProduct(xAxis);
  // Sums to twice the signed area in the plane of the first three corners. A unit square gives 2.
  // If the second corner is reflex, the normal points the other way, the sum turns negative and
  // the answer is false.
  double sum = 0.0;
  for (OdInt32 i = 0; i < count; ++i)
  {
    const OdGeVector3d a = vertices[first + i] - p0;
    const OdGeVector3d b = vertices[first + (i + 1) % count] - p0;
    sum += a.dotProduct(xAxis) * b.dotProduct(yAxis) - b.dotProduct(xAxis) * a.dotProduct(yAxis);
  }
  return sum > 1e-10;
}

// Mode 1 reverses the loops that turnsCounterClockwise accepts, mode 2 each loop of two or more
// corners, and other modes leave the list alone. Vertices must be filled in and loop indices still
// consecutive, since the turning test walks the vertices from loop[0] on.
void applyWinding(ModelRecord& record, OdInt32 windingMode)
{
  if (windingMode != 1 && windingMode != 2)
    return;
  OdInt32* list = record.faceList.asArrayPtr();
  const unsigned int size = record.faceList.size();
  for (unsigned int at = 0; at < size;)
  {
    // Inner loops carry a negative count, so the sign is dropped for walking but kept in the list.
    const OdInt32 count = std::abs(list[at]);
    OdInt32* loop = list + at + 1;
    if (count >= 2 && (windingMode == 2 || turnsCounterClockwise(record.vertices, loop[0], count)))
      std::reverse(loop + 1, loop + count);
    at += unsigned(count) + 1;
  }
}

// The sixteen doubles are stored column by column: row 0 of column 3 is at byte 8 * 12 = 96. A
// scale of zero counts as 1, as it would otherwise flatten the model to a point. The matrix
// applies first, then the scaling, then the turn about Z, so the translation is scaled and turned
// too.
OdGeMatrix3d placementOf(const char* m, double scale, double rotation)
{
  OdGeMatrix3d matrix;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      matrix.entry[r][c] = PackageInput::f64At(m + 8 * (4 * c + r));
  const OdGeMatrix3d s = OdGeMatrix3d::scaling(scale == 0.0 ? 1.0 : scale);
  const OdGeMatrix3d rz = OdGeMatrix3d::rotation(rotation, OdGeVector3d::kZAxis);
  return rz * s * matrix;
}

// A shear is taken out: the origin and Z kept, X and Y made perpendicular with their lengths.
OdGeMatrix3d orthogonalised(const OdGeMatrix3d& m)
{
  if (m.isScaledOrtho())
    return m;
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  m.getCoordSystem(origin, x, y, z);
  // A block reference holds scales and a rotation but no shear. For x = (1, 0, 0), y = (1, 1, 0),
  // z = (0, 0, 1), the product is (1, -1, 0), scaled back to length 1; y2 then comes out as (1, 1,
  // 0). A zero product is left as it is to avoid dividing by zero.
  OdGeVector3d x2 = y.crossProduct(z);
  if (x2.length() > 0)
    x2 *= x.length() / x2.length();
  OdGeVector3d y2 = z.crossProduct(x2);
  if (y2.length() > 0)
    y2 *= y.length() / y2.length();
  OdGeMatrix3d result;
  result.setCoordSystem(origin, x2, y2, z);
  return result;
}

QString validLayerName(const QString& text)
{
  QString name = sanitizeFileName(text);
  for (QChar& c : name)
    if (c.unicode() < 0x20)
      c = QLatin1Char('_');
  name = name.trimmed();
  name.truncate(255);
  return name;
}

// Two lookups, key to material name and name to id. A miss in either gives a null id, and the
// caller chooses the fallback.
OdDbObjectId materialFor(const QString& key, const QMap<QString, QString>& keyToMaterial,
                         const QMap<QString, OdDbObjectId>& materialIds)
{
  const auto name = keyToMaterial.constFind(key);
  if (name == keyToMaterial.constEnd())
    return OdDbObjectId();
  const auto id = materialIds.constFind(name.value());
  return id == materialIds.constEnd() ? OdDbObjectId() : id.value();
}
} // namespace

QString readByteString(QIODevice& device)
{
  PackageInput in(device);
  const QString text = in.string();
  // Leaves the device just after the terminating zero, whatever was read ahead.
  in.finish();
  return text;
}

// Reads one record in stream order: header, faces, position table, names, placements. Corners
// refer to positions that come later in the stream, so indices are gathered first and resolved
// afterwards. On return the device stands at the next record; on an error it is not put back.
ModelRecord readModelRecord(QIODevice& device, OdInt32 windingMode)
{
  PackageInput in(device);
  ModelRecord record;
  char header[kHeaderSize];
  in.bytes(header, kHeaderSize);
  record.version = PackageInput::u32At(header);
  if (record.version > kvnModelPackageVersion)
    throw OdError(OdString(kVersionError));
  const OdInt32 keyNumber2 = OdInt32(PackageInput::u32At(header + 16));
  OdUInt32 keyNumber1 = PackageInput::u32At(header + 4);
  // Version 110 derives the first number from the second: -8 gives 8 - 1 = 7. Working in 64 bits
  // keeps the absolute value of the smallest 32-bit number from overflowing.
  if (record.version == 110)
    keyNumber1 = OdUInt32(std::llabs(qint64(keyNumber2)) - 1);
  record.layerNumber = OdInt32(PackageInput::u32At(header + 20));
  const OdUInt32 cornerHint = PackageInput::u32At(header + 60);
  const OdUInt32 loopCount = PackageInput::u32At(header + 64);
  const OdUInt32 positionCount = PackageInput::u32At(header + 68);
  // Every loop takes its count at least.
  if (qint64(loopCount) > in.remaining() / 4)
    in.fail("the loop count exceeds the file");
  // The header's corner count serves only to reserve room, so it is capped rather than rejected:
  // with 6000 bytes left at most 100 corners are reserved.
  const OdUInt32 reserve = OdUInt32(std::min<qint64>(cornerHint, in.remaining() / kCornerSize));
  record.vertices.reserve(reserve);
  record.normals.reserve(reserve);
  record.texCoords.reserve(reserve);
  record.faceList.reserve(reserve + loopCount);

  // Per vertex its position index; the vertices whose coordinate is the marker.
  std::vector<OdUInt32> positionOf;
  positionOf.reserve(reserve);
  std::vector<OdInt32> marked;
  std::vector<char> corners;
  OdInt32 vertex = 0;
  OdUInt32 loopsRead = 0;
  while (loopsRead < loopCount)
  {
    const OdUInt32 faceLoops = in.count(4, "a face's loop count exceeds the file");
    for (OdUInt32 l = 0; l < faceLoops; ++l)
    {
      const OdUInt32 cornerCount = in.count(kCornerSize, "a loop's corner count exceeds the file");
      const char* cornerBytes = in.view(qint64(cornerCount) * kCornerSize, corners);
      // Appended into the room reserved above: nothing is written twice.
      const unsigned int countAt = record.faceList.size();
      // A placeholder for the loop's count, known once the corners are read and filled in through
      // countAt. An index is kept because appending may move the array.
      record.faceList.append(0);
      OdInt32 kept = 0;
      OdUInt32 firstPosition = 0;
      for (OdUInt32 k = 0; k < cornerCount; ++k)
      {
        const char* c = cornerBytes + size_t(k) * kCornerSize;
        const OdUInt32 position = PackageInput::u32At(c + 52);
        if (k == 0)
          firstPosition = position;
        else if (k == cornerCount - 1 && position == firstPosition)
          break;
        record.faceList.append(vertex);
        const OdGePoint3d t(PackageInput::f64At(c + 24), PackageInput::f64At(c + 32), PackageInput::f64At(c + 40));
        record.texCoords.append(t);
        record.normals.append(OdGeVector3d(PackageInput::f64At(c), PackageInput::f64At(c + 8), PackageInput::f64At(c + 16)));
        positionOf.push_back(position);
        // The projection needs the vertex's position, which has not been read yet, so the vertex
        // is noted for later.
        if (isMarker(t, record.version))
          marked.push_back(vertex);
        ++vertex;
        ++kept;
      }
      // A positive count starts a face and a negative one adds an inner loop to it. A square with
      // a triangular hole gives 4 0 1 2 3 -3 4 5 6.
      record.faceList[countAt] = l == 0 ? kept : -kept;
    }
    loopsRead += faceLoops;
    // An empty face does not advance loopsRead, but it uses four bytes, so a run of them ends when
    // the data does.
    if (faceLoops == 0 && in.remaining() == 0)
      in.fail("the faces end before their loops");
  }

  if (qint64(positionCount) > in.remaining() / kPositionSize)
    in.fail("the position count exceeds the file");
  std::vector<char> tableScratch;
  const char* table = in.view(qint64(positionCount) * kPositionSize, tableScratch);
  record.vertices.reserve(unsigned(vertex));
  for (OdInt32 v = 0; v < vertex; ++v)
  {
    const OdUInt32 p = positionOf[size_t(v)];
    if (p >= positionCount)
    {
      // Something must be appended, because vertices, normals and texture coordinates run in
      // parallel and the face list indexes into them.
      record.vertices.append(OdGePoint3d::kOrigin);  // a position past the table
      continue;
    }
    const char* e = table + size_t(p) * kPositionSize;
    record.vertices.append(
      OdGePoint3d(PackageInput::f64At(e), PackageInput::f64At(e + 8), PackageInput::f64At(e + 16)));
  }
  for (OdInt32 v : marked)
    record.texCoords[unsigned(v)] = boxProjection(record.vertices[unsigned(v)], record.normals[unsigned(v)]);
  applyWinding(record, windingMode);

  record.name1 = in.string();
  const QString name2 = record.version >= 108 ? in.string() : QString();
  if (record.version >= 102)
  {
    // Sixteen doubles, then fields added by later versions: 128 bytes at 102, 144 at 105, 148 at
    // 106 and 152 from 112. The last eight are read but not used; leaving them out would misalign
    // the next instance.
    const int instanceSize = 128 + (record.version >= 105 ? 16 : 0) + (record.version >= 106 ? 4 : 0) +
                             (record.version >= 112 ? 4 : 0);
    const OdUInt32 instanceCount = in.count(instanceSize, "the instance count exceeds the file");
    std::vector<char> instance(static_cast<size_t>(instanceSize));
    record.placements.reserve(instanceCount);
    for (OdUInt32 i = 0; i < instanceCount; ++i)
    {
      in.bytes(instance.data(), instanceSize);
      const double scale = record.version >= 105 ? PackageInput::f64At(instance.data() + 128) : 1.0;
      const double rotation = record.version >= 105 ? PackageInput::f64At(instance.data() + 136) : 0.0;
      record.placements.push_back(placementOf(instance.data(), scale, rotation));
    }
  }
  // Read for its length alone, so that the device ends up at the next record.
  if (record.version >= 107)
    in.i32();
  // A record without placements still appears once, untransformed.
  if (record.placements.isEmpty())
    record.placements.push_back(OdGeMatrix3d::kIdentity);
  // The second number is printed unsigned, so -1 appears as 4294967295. The last colon stays even
  // when name2 is empty, and a colon inside a name adds parts that materialKeyFor will split.
  record.key = QString::number(keyNumber1) + QLatin1Char(':') + QString::number(OdUInt32(keyNumber2)) +
               QLatin1Char(':') + record.name1 + QLatin1Char(':') + name2;
  in.finish();
  return record;
}

// Tries the full key, then shorter forms in a fixed order, returning the first one present in the
// map. For 12:7:Wall:Oak these are 12:7:Wall, Oak and 12:12:Wall. Empty parts are skipped, which
// shifts the later ones down. If nothing matches, the key comes back unchanged.
QString materialKeyFor(const QString& key, const QMap<QString, QString>& keyToMaterial)
{
  if (keyToMaterial.contains(key))
    return key;
  const QStringList p = key.split(QLatin1Char(':'), Qt::SkipEmptyParts);
  const auto join = [](std::initializer_list<QString> parts) { return QStringList(parts).join(QLatin1Char(':')); };
  QStringList candidates;
  const int n = p.size();
  if (n >= 3)
    candidates << join({p[0], p[1], p[2]});
  if (n >= 4)
    candidates << p[3];
  if (n >= 6)
    candidates << join({p[3], p[4], p[5]});
  if (n >= 3)
    candidates << join({p[0], p[0], p[2]});
  if (n >= 6)
    candidates << join({p[3], p[3], p[4]}) << p[5];
  for (const QString& candidate : candidates)
    if (keyToMaterial.contains(candidate))
      return candidate;
  return key;
}

// An existing layer is reused as it stands. A new one takes its properties from the current layer,
// or from layer zero if there is none. A null id means the name was refused, and callers then
// leave the mesh on its default layer.
OdDbObjectId layerForRecord(OdDbDatabase* pDb, OdInt32 layerNumber, const QString& name1)
{
  const QString name = validLayerName(name1 + QLatin1Char('_') + QString::number(layerNumber));
  const OdString odName = OdString::fromQString(name);
  OdDbLayerTablePtr table = pDb->getLayerTableId().safeOpenObject();
  const OdDbObjectId found = table->getAt(odName);
  if (!found.isNull())
    return found;
  OdDbObjectId current = pDb->getCLAYER();
  if (current.isNull())
    current = pDb->getLayerZeroId();
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
  OdDbLayerTableRecordPtr source = current.safeOpenObject();
  // Copied before naming, as the copy would otherwise overwrite the name.
  layer->copyFrom(source);
  if (layer->setName(odName) != eOk)
    return OdDbObjectId();
  table->upgradeOpen();
  return table->add(layer);
}

void readModelRecords(QIODevice& device, OdDbBlockTableRecordPtr target, bool usePolyMesh, bool, double smoothingAngle,
                      bool, double, bool createBackFaces, QMap<QString, OdDbObjectId>* blockIds,
                      const QMap<QString, QString>& keyToMaterial, const QMap<QString, OdDbObjectId>& materialIds,
                      OdInt32 windingMode)
{
  PackageInput in(device);
  OdDbDatabase* pDb = target->database();
  // A record takes its header, a name and its face counts at least.
  const OdUInt32 recordCount = in.count(kHeaderSize + 1, "the record count exceeds the file");
  // readModelRecord opens its own PackageInput at the device's position, which must therefore be
  // right after the count.
  in.finish();
  OdDbBlockTablePtr table = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  for (OdUInt32 r = 0; r < recordCount; ++r)
  {
    // Read whole before anything is made: a failing record adds nothing.
    ModelRecord record = readModelRecord(device, windingMode);
    OdDbEntityPtr mesh;
    QString key = record.key;
    const OdDbObjectId layer = layerForRecord(pDb, record.layerNumber, record.name1);
    if (usePolyMesh)
    {
      // The shortened key replaces the record's own, for the material and for blockIds below. The
      // other branch keeps the full key, so what blockIds is keyed by depends on usePolyMesh.
      key = materialKeyFor(record.key, keyToMaterial);
      OdDbObjectId material = materialFor(key, keyToMaterial, materialIds);
      if (material.isNull())
        material = pDb->globalMaterialId();
      kvnDbPolyMeshPtr polyMesh = kvnDbPolyMesh::createObject();
      polyMesh->setDatabaseDefaults(pDb);
      if (!layer.isNull())
        polyMesh->setLayer(layer, true, false);
      polyMesh->buildV2(record.vertices, record.texCoords, record.faceList, boost::none, material, boost::none,
                        boost::none, false, smoothingAngle, 1e-10);
      polyMesh->setupVisualization(createBackFaces, true);
      mesh = polyMesh;
    }
    else
    {
      OdDbSubDMeshPtr subD = OdDbSubDMesh::createObject();
      subD->setDatabaseDefaults(pDb);
      OdInt32Array faces;
      faces.reserve(record.faceList.size());
      for (OdInt32 f : record.faceList)
        faces.push_back(f);
      subD->setSubDMesh(record.vertices, faces, 0);
      OdGePoint3dArray textures;
      textures.reserve(record.texCoords.size());
      for (const OdGePoint3d& t : record.texCoords)
        textures.push_back(t);
      subD->setVertexTextureArray(textures);
      subD->setVertexNormalArray(record.normals);
      if (!layer.isNull())
        subD->setLayer(layer, true, false);
      const OdDbObjectId material = materialFor(key, keyToMaterial, materialIds);
      if (!material.isNull())
        subD->setMaterial(material, true);
      mesh = subD;
    }
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    // A fresh UUID as the block name keeps records with equal names from colliding in the block
    // table.
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    block->setName(kvnToOdString(uuid));
    const OdDbObjectId blockId = table->add(block);
    block->appendOdDbEntity(mesh);
    if (blockIds)
      blockIds->insert(key, blockId);
    // The mesh is stored once in its block, and each placement adds just a reference to it.
    for (const OdGeMatrix3d& placement : record.placements)
    {
      OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
      reference->setDatabaseDefaults(pDb);
      reference->setBlockTableRecord(blockId);
      reference->setBlockTransform(orthogonalised(placement));
      target->appendOdDbEntity(reference);
    }
  }
}

void readMaterialAssignments(QIODevice& device, QMap<QString, QString>& keyToMaterial)
{
  PackageInput in(device);
  OdUInt32 version = 100000;
  OdUInt32 first = in.u32();
  // The stream may open with a version or directly with the name count; a first value above 100000
  // is taken as a version. An opening 250 thus means 250 names and no version.
  if (first > 100000)
  {
    version = first;
    first = in.u32();
  }
  if (qint64(first) > in.remaining())
    in.fail("the name count exceeds the file");
  // The names are not kept; reading them is how the assignments behind them are reached.
  for (OdUInt32 i = 0; i < first; ++i)
    in.string();
  const int reserved = version > 100000 ? 28 : 0;
  // An assignment takes at least three bytes, the terminators of three empty strings, plus the
  // reserved block in versioned streams: 3 + 28 = 31.
  const OdUInt32 count = in.count(3 + reserved, "the assignment count exceeds the file");
  char skip[28];
  for (OdUInt32 i = 0; i < count; ++i)
  {
    const QString key = in.string();
    QString material = in.string();
    const QString back = in.string();
    if (reserved)
      in.bytes(skip, reserved);
    // With no front material the back one serves both sides. If both are empty, the key is still
    // entered, with an empty name.
    if (material.isEmpty())
      material = back;
    keyToMaterial.insert(key, material);
    // The back face gets an entry of its own: key K with front Oak and back Pine gives K to Oak
    // and "K (BF)" to Pine. A key that occurs again replaces its earlier entry.
    if (!back.isEmpty())
      keyToMaterial.insert(key + QStringLiteral(" (BF)"), back);
  }
  in.finish();
}
