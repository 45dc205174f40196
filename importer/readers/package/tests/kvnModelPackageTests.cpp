// The model package reader on byte buffers written here: the version gates,
// keys and placements, the corner and texture rules, the winding modes, the
// blocks, references, layers and materials it builds, the assignment file's
// two forms, and truncated or inconsistent files refused with their offset.
#include "kvnModelPackageReader.h"
#include "kvnModelPackageWriter.h"

#include "kvnDbPolyMesh.h"
#include "kvnDrawingCoreTest.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbDictionary.h"
#include "OdDbLayerTable.h"
#include "OdError.h"
#include "entities/OdDbMaterial.h"
#include "entities/OdDbSubDMesh.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace
{
// Writes one record with the package writer and reads it straight back. The bytes carry no leading
// record count, because readModelRecord starts at a record's header, unlike readModelRecords. When
// left is given it receives the bytes the reader did not consume, so 0 means the reader stopped
// where the writer did.
ModelRecord readOne(const kvnPackageRecord& r, OdInt32 winding = 0, qint64* left = nullptr)
{
  kvnPackageBytes out;
  r.write(out);
  // QBuffer works on the array it is given rather than on a copy, so out has to outlive it. The
  // record is returned by value and does not depend on either.
  QBuffer buffer(&out.bytes);
  buffer.open(QIODevice::ReadOnly);
  ModelRecord record = readModelRecord(buffer, winding);
  if (left)
    *left = buffer.size() - buffer.pos();
  return record;
}

// Returns the text of the OdError that read raises, or an empty string when it raises none, so a
// search for a reason in the result fails if the bytes were accepted. Other exception types pass
// through to the test framework.
std::string failureOf(const std::function<void()>& read)
{
  try
  {
    read();
  }
  catch (const OdError& error)
  {
    return error.description().toQString().toStdString();
  }
  return std::string();
}

// Drives a whole import into the model space of m_db, then looks at the result through the
// references found there and the blocks they point to.
class ModelPackageTest : public kvnDrawingCoreTest
{
protected:
  // Imports a complete geometry file, record count included, with winding mode 0, no smoothing and
  // no back faces. An OdError passes through to the caller, so tests of refused files wrap this
  // call in failureOf.
  void read(const QByteArray& bytes, bool polyMesh = true, QMap<QString, OdDbObjectId>* blockIds = nullptr,
            const QMap<QString, QString>& keys = {}, const QMap<QString, OdDbObjectId>& materials = {})
  {
    // QBuffer wants a pointer to a non-const array, which the const parameter cannot give.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    readModelRecords(buffer, m_db->getModelSpaceId().safeOpenObject(OdDb::kForWrite), polyMesh, false, 30.0, false,
                     0.0, false, blockIds, keys, materials, 0);
  }
  // Opens the entities of model space in iteration order. Tests index the result by that order:
  // records as they stand in the file, and within a record its placements. An entity of another
  // type would give a null entry and still count towards the size.
  std::vector<OdDbBlockReferencePtr> references()
  {
    std::vector<OdDbBlockReferencePtr> found;
    OdDbBlockTableRecordPtr ms = m_db->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
      found.push_back(OdDbBlockReference::cast(it->objectId().safeOpenObject()));
    return found;
  }
  // Opens the first entity of the referenced block. The block must hold at least one, as the
  // iterator is used without asking done(). Callers cast the result to the mesh type they expect.
  static OdDbEntityPtr meshOf(const OdDbBlockReferencePtr& reference)
  {
    OdDbBlockTableRecordPtr block = reference->blockTableRecord().safeOpenObject();
    return block->newIterator()->objectId().safeOpenObject();
  }
  // Adding the material to the dictionary is what gives it an object id, and that id is what the
  // tests later compare with the one on the mesh. The argument true creates the dictionary if the
  // database has none yet.
  OdDbObjectId addMaterial(const char* name)
  {
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(OdString(name));
    OdDbDictionaryPtr dictionary = m_db->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    return dictionary->setAt(OdString(name), material);
  }

};
} // namespace

TEST(ModelPackageFormat, EachVersionReadsExactlyItsFields)
{
  // Each version's record, read alone, ends where the writer stopped: the
  // fields present from which version are read, no others.
  for (quint32 version : {100u, 101u, 102u, 104u, 105u, 106u, 107u, 108u, 110u, 111u, 112u})
  {
    kvnPackageRecord r = kvnPackageTriangle(version);
    kvnPackageInstance moved;
    // The matrix is stored column by column, so index 12 is 3 * 4 + 0, the x part of the
    // translation.
    moved.matrix[12] = 5;  // column 3 holds the translation
    r.instances = {moved, moved};
    // Starts at a value no complete read can leave, so the check below cannot pass by default.
    qint64 left = -1;
    const ModelRecord record = readOne(r, 0, &left);
    EXPECT_EQ(left, 0) << version;
    EXPECT_EQ(record.name1, QStringLiteral("Bench")) << version;
    // Versions 100 and 101 have no instance list, so the two instances set above never reach the
    // reader, and it supplies a single placement itself.
    EXPECT_EQ(record.placements.size(), version >= 102 ? 2u : 1u) << version;
    const QString name2 = version >= 108 ? QStringLiteral("Oak") : QString();
    // Version 110 takes the first number from the second: |2| - 1.
    EXPECT_EQ(record.key, QStringLiteral("1:2:Bench:") + name2) << version;
  }
  // The record is complete, so its version number alone causes the refusal. The whole text is
  // compared, which also shows that this message carries no offset.
  EXPECT_EQ(failureOf([] { readOne(kvnPackageTriangle(113)); }),
            "Invalid File Version. The file version is newer than the version of your importer.");
}

namespace
{
// A device over bytes that is neither a buffer nor a file: read in blocks,
// or byte by byte when it says it is sequential.
class PlainDevice : public QIODevice
{
public:
  PlainDevice(const QByteArray& bytes, bool sequential) : m_bytes(bytes), m_sequential(sequential)
  {
    // The members are set before the constructor body runs, so the device has its bytes and its
    // kind by the time it opens.
    open(QIODevice::ReadOnly);
  }
  bool isSequential() const override { return m_sequential; }
  // A sequential device reports 0 here, so a length taken from size() says nothing about the bytes
  // it still holds.
  qint64 size() const override { return m_sequential ? 0 : m_bytes.size(); }
  qint64 bytesAvailable() const override { return m_bytes.size() - m_at + QIODevice::bytesAvailable(); }
  // The base class call comes first because it moves QIODevice's own position and deals with its
  // read buffer. m_at must then follow, or the next readData would deliver bytes from the old
  // place.
  bool seek(qint64 pos) override
  {
    if (m_sequential || !QIODevice::seek(pos))
      return false;
    m_at = pos;
    return true;
  }

protected:
  // QIODevice calls this to fill its own buffer and may ask for more than its caller did, so m_at
  // can run ahead of pos(). At the end of the bytes n is 0 and nothing is copied.
  qint64 readData(char* data, qint64 max) override
  {
    const qint64 n = std::min(max, m_bytes.size() - m_at);
    std::memcpy(data, m_bytes.constData() + m_at, size_t(n));
    m_at += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

private:
  QByteArray m_bytes;
  bool m_sequential;
  // Index in m_bytes of the next byte readData hands out.
  qint64 m_at = 0;
};
} // namespace

TEST(ModelPackageFormat, EveryKindOfDeviceReadsTheSameRecordsAndStopsAfterEach)
{
  // Two records, the first larger than one read block, then a trailing word:
  // a buffer, a file, a seekable and a sequential device give the same
  // records and stand after each record when it is read.
  kvnPackageRecord big;
  // 80 by 80 quads have 25,600 corners of 60 bytes each, about 1.5 million bytes, which exceeds
  // the 1 << 20 asserted below. A smaller grid could fit in one block and leave the refill
  // untested.
  const int n = 80;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      big.positions.push_back({{double(i), double(j), 0.5}});
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
    {
      kvnPackageLoop loop(4);
      // A row holds n + 1 = 81 positions. For i = 2, j = 1 this gives a = 83 and the corners 83,
      // 84, 165, 164, which run counter-clockwise seen from +z.
      const quint32 a = quint32(j * (n + 1) + i);
      const quint32 corners[4] = {a, a + 1, a + quint32(n) + 2, a + quint32(n) + 1};
      for (int k = 0; k < 4; ++k)
      {
        loop[size_t(k)].position = corners[k];
        // Quad and corner number are both in the texture coordinate, so a corner read from the
        // wrong place shows up as a wrong value.
        loop[size_t(k)].tex = {{double(i), double(j), double(k)}};
      }
      big.faces.push_back({loop});
    }
  kvnPackageBytes out;
  big.write(out);
  const int firstEnd = out.bytes.size();
  ASSERT_GT(firstEnd, 1 << 20);
  kvnPackageTriangle().write(out);
  const int secondEnd = out.bytes.size();
  // A marker behind the second record. Reading it back intact proves that the reader took neither
  // too few nor too many bytes.
  out.u32(0xC0FFEE);

  // Declared before the file, so that the file is destroyed, and thereby closed, before the
  // directory is removed.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile file(dir.filePath(QStringLiteral("Model.bin")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(out.bytes);
  file.close();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray copy = out.bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  PlainDevice seekable(out.bytes, false), sequential(out.bytes, true);
  struct Case { const char* name; QIODevice* device; };
  const Case cases[] = {{"buffer", &buffer}, {"file", &file}, {"seekable", &seekable}, {"sequential", &sequential}};
  for (const Case& c : cases)
  {
    const ModelRecord first = readModelRecord(*c.device, 0);
    // QIODevice keeps pos() at 0 for a sequential device, so there the marker word is what shows
    // where reading stopped.
    if (!c.device->isSequential())
    {
      EXPECT_EQ(c.device->pos(), firstEnd) << c.name;
    }
    const ModelRecord second = readModelRecord(*c.device, 0);
    if (!c.device->isSequential())
    {
      EXPECT_EQ(c.device->pos(), secondEnd) << c.name;
    }
    char tail[4];
    ASSERT_EQ(c.device->read(tail, 4), 4) << c.name;
    EXPECT_EQ(qFromLittleEndian<quint32>(tail), 0xC0FFEEu) << c.name;
    // Vertices are made per corner, not per position: 6,400 quads give 25,600 vertices although
    // the table has 6,561 positions. The face list takes five entries per quad, the count and four
    // indices.
    ASSERT_EQ(first.vertices.size(), unsigned(n * n * 4)) << c.name;
    ASSERT_EQ(first.faceList.size(), unsigned(n * n * 5)) << c.name;
    const unsigned last = first.vertices.size() - 1;
    // The last vertex is corner 3 of the quad i = j = 79, which lies at (i, j + 1) = (79, 80).
    EXPECT_EQ(first.vertices[last], OdGePoint3d(n - 1, n, 0.5)) << c.name;
    EXPECT_EQ(first.texCoords[last], OdGePoint3d(n - 1, n - 1, 3)) << c.name;
    EXPECT_EQ(first.faceList[first.faceList.size() - 5], 4) << c.name;
    EXPECT_EQ(second.key, QStringLiteral("1:2:Bench:Oak")) << c.name;
    EXPECT_EQ(second.vertices.size(), 3u) << c.name;
  }
}

TEST(ModelPackageFormat, KeysPlacementsAndTheVersion110Rule)
{
  kvnPackageRecord r = kvnPackageTriangle(110);
  r.key1 = 99;
  r.key2 = -8;
  // At version 110 the stored 99 is ignored and the first number is |-8| - 1 = 7. The second is
  // printed as unsigned, so -8 becomes 2^32 - 8 = 4294967288.
  EXPECT_EQ(readOne(r).key, QStringLiteral("7:4294967288:Bench:Oak"));

  // R * S * M; before version 105 the stored matrix alone.
  kvnPackageInstance turned;
  turned.matrix[12] = 1;  // translation (1, 0, 0)
  turned.scale = 2;
  turned.rotation = M_PI / 2;
  struct Case { quint32 version; OdGePoint3d origin, xImage; };
  // At version 105 the origin is moved to (1, 0, 0), scaled to (2, 0, 0) and turned by 90 degrees
  // to (0, 2, 0); the point (1, 0, 0) goes through (2, 0, 0) and (4, 0, 0) to (0, 4, 0). At 104
  // the file has no scale or rotation, so just the shift remains.
  for (const Case& c : {Case{105, OdGePoint3d(0, 2, 0), OdGePoint3d(0, 4, 0)},
                        Case{104, OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0)}})
  {
    kvnPackageRecord placed = kvnPackageTriangle(c.version);
    placed.instances = {turned};
    const OdGeMatrix3d m = readOne(placed).placements[0];
    EXPECT_TRUE((m * OdGePoint3d(0, 0, 0)).isEqualTo(c.origin)) << c.version;
    EXPECT_TRUE((m * OdGePoint3d(1, 0, 0)).isEqualTo(c.xImage)) << c.version;
  }
  kvnPackageInstance zero;
  zero.scale = 0;  // counts as 1
  kvnPackageRecord unscaled = kvnPackageTriangle(112);
  unscaled.instances = {zero};
  // Taken literally, a scale of 0 would collapse the mesh into one point.
  EXPECT_TRUE(readOne(unscaled).placements[0].isEqualTo(OdGeMatrix3d::kIdentity));
}

TEST(ModelPackageFormat, CornersHolesMissingPositionsAndTextureMarkers)
{
  kvnPackageRecord r = kvnPackageTriangle(112);
  kvnPackageLoop five(5);
  for (quint32 i = 0; i < 5; ++i)
    five[i].position = i % 4;  // the fifth repeats the first
  kvnPackageLoop hole(3);
  for (quint32 i = 0; i < 3; ++i)
    hole[i].position = 9 + i;  // past the table: at the origin
  // One face with two loops: the first is the outline, the later one a hole.
  r.faces = {{five, hole}};
  r.positions = {{{0, 0, 0}}, {{4, 0, 0}}, {{4, 4, 0}}, {{0, 4, 0}}};
  const ModelRecord record = readOne(r);
  // Vertex numbers run on from loop to loop, and the dropped fifth corner takes none, so the hole
  // starts at 4. Its count is negative to mark it as a hole. Its corners all lie at the origin and
  // are still expected to stay.
  EXPECT_EQ(record.faceList, (OdArray<OdInt32>{4, 0, 1, 2, 3, -3, 4, 5, 6}));
  ASSERT_EQ(record.vertices.size(), 7u);
  EXPECT_TRUE(record.vertices[2].isEqualTo(OdGePoint3d(4, 4, 0)));
  EXPECT_TRUE(record.vertices[5].isEqualTo(OdGePoint3d::kOrigin));

  // The marker by version, and the box projection of a marked corner at (2, 3, 5).
  const std::array<double, 3> oldMarker{{-1, -1, -1}}, newMarker{{-28412345, -39654321, -29321321}};
  struct Case
  {
    quint32 version;
    std::array<double, 3> tex, normal;
    OdGePoint3d expected;
  };
  // For the point (2, 3, 5) the dominant normal axis picks the two coordinates: -z gives (x, y),
  // +z gives (x, -y), -x gives (-y, -z) and -y gives (x, -z), with 0 as the third. The last two
  // rows use the marker of the other version range, which must come through as an ordinary
  // coordinate.
  const Case cases[] = {
    {112, newMarker, {{0, 0, -1}}, OdGePoint3d(2, 3, 0)},
    {112, newMarker, {{0, 0, 1}}, OdGePoint3d(2, -3, 0)},
    {112, newMarker, {{-1, 0, 0}}, OdGePoint3d(-3, -5, 0)},
    {112, newMarker, {{0, -1, 0}}, OdGePoint3d(2, -5, 0)},
    {102, oldMarker, {{0, 0, 1}}, OdGePoint3d(2, -3, 0)},
    {103, oldMarker, {{0, 0, 1}}, OdGePoint3d(-1, -1, -1)},  // no marker from 103 on
    {102, newMarker, {{0, 0, 1}}, OdGePoint3d(-28412345, -39654321, -29321321)},
  };
  for (const Case& c : cases)
  {
    kvnPackageRecord t = kvnPackageTriangle(c.version);
    // The projection is computed from the corner's position, so the position has to change along
    // with the texture coordinate and the normal.
    t.positions[0] = {{2, 3, 5}};
    t.faces[0][0][0].tex = c.tex;
    t.faces[0][0][0].normal = c.normal;
    EXPECT_TRUE(readOne(t).texCoords[0].isEqualTo(c.expected)) << c.version << " " << c.normal[0] << c.normal[1] << c.normal[2];
  }
}

TEST(ModelPackageFormat, WindingModes)
{
  // A square run counter-clockwise about +z, and an arrow whose second corner
  // is reflex, so that it turns clockwise about the normal of its first three.
  kvnPackageRecord r = kvnPackageTriangle(112);
  kvnPackageLoop square(4), dart(4);
  for (quint32 i = 0; i < 4; ++i)
  {
    square[i].position = i;
    dart[i].position = 4 + i;
  }
  // The first three dart corners (0,0), (2,1), (4,0) turn right, so their normal is -z, while the
  // whole outline has signed area +6 about +z. About its own normal it therefore runs clockwise.
  r.faces = {{square}, {dart}};
  r.positions = {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}, {{0, 1, 0}},
                 {{0, 0, 0}}, {{2, 1, 0}}, {{4, 0, 0}}, {{2, 4, 0}}};
  struct Case { OdInt32 mode; OdArray<OdInt32> faces; };
  // A reversed loop keeps its first corner in front: 0 1 2 3 becomes 0 3 2 1. The dart tells modes
  // 1 and 2 apart, since mode 1 leaves it alone and mode 2 turns it.
  const Case cases[] = {
    {0, {4, 0, 1, 2, 3, 4, 4, 5, 6, 7}},
    {1, {4, 0, 3, 2, 1, 4, 4, 5, 6, 7}},
    {2, {4, 0, 3, 2, 1, 4, 4, 7, 6, 5}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(readOne(r, c.mode).faceList, c.faces) << c.mode;
}

TEST_F(ModelPackageTest, TruncatedAndInconsistentFilesAreRefusedWithTheirOffset)
{
  kvnPackageBytes one;
  one.u32(1);
  kvnPackageTriangle().write(one);
  const QByteArray good = one.bytes;
  // Overwrites one uint32 in a copy. Offsets start with the 4-byte record count: the header's loop
  // count is at 4 + 64 and its position count at 4 + 68, the first face's loop count follows the
  // header at 4 + 73, and the first loop's corner count comes 4 bytes later. The instance count is
  // the last field but one.
  const auto withField = [&](int offset, quint32 value) {
    QByteArray b = good;
    qToLittleEndian(value, b.data() + offset);
    return b;
  };
  QByteArray longName = good;
  longName.chop(4 + 4 + 4);  // the instance count, the trailing field and name2
  // None of these bytes is zero, so the name never ends and the length limit has to stop it.
  longName.append(QByteArray(3000, 'x'));
  struct Case { const char* name; QByteArray bytes; const char* reason; };
  // Each reason names the first check that fails. After 40 bytes only 36 follow the record count,
  // too few for one 73-byte header. After 100 bytes 15 follow the corner count, where three
  // corners need 180. Cutting 10 bytes removes the last two fields and two bytes of name2, so its
  // closing zero is gone.
  const Case cases[] = {
    {"empty", QByteArray(), "the file ends early"},
    {"cut in the header", good.left(40), "the record count exceeds the file"},
    {"cut in the corners", good.left(100), "a loop's corner count exceeds the file"},
    {"cut in the positions", good.left(good.size() - 40), "the position count exceeds the file"},
    {"cut in a name", good.left(good.size() - 10), "the file ends early"},
    {"records past the file", withField(0, 0xFFFFFFFF), "the record count exceeds the file"},
    {"loops past the file", withField(4 + 64, 0x7FFFFFFF), "the loop count exceeds the file"},
    {"positions past the file", withField(4 + 68, 0x7FFFFFFF), "the position count exceeds the file"},
    {"corners past the file", withField(4 + 73 + 4, 0x7FFFFFFF), "a loop's corner count exceeds the file"},
    {"a face's loops past the file", withField(4 + 73, 0x7FFFFFFF), "a face's loop count exceeds the file"},
    {"instances past the file", withField(good.size() - 8, 0x7FFFFFFF), "the instance count exceeds the file"},
    {"a name past 2047 bytes", longName, "a string is longer than 2047 bytes"},
  };
  for (const Case& c : cases)
  {
    const std::string failure = failureOf([&] { read(c.bytes); });
    EXPECT_NE(failure.find(c.reason), std::string::npos) << c.name << ": " << failure;
    EXPECT_NE(failure.find("at offset"), std::string::npos) << c.name << ": " << failure;
    // The failing record is the only one, so the drawing must be left without a new block or
    // reference.
    EXPECT_EQ(blockCount(), 0) << c.name;
    EXPECT_TRUE(references().empty()) << c.name;
  }
  read(good);
  EXPECT_EQ(references().size(), 1u) << "the sound file the cases were made from";
}

TEST_F(ModelPackageTest, RecordsBecomeBlocksWithOneReferencePerPlacement)
{
  // A record count of 0 is a valid file that adds nothing.
  read(kvnPackageGeometry({}));
  EXPECT_EQ(blockCount(), 0);
  EXPECT_TRUE(references().empty());

  kvnPackageRecord three = kvnPackageTriangle(112);
  kvnPackageInstance a, b, sheared;
  // Indices 12 and 13 are the x and y parts of the translation.
  a.matrix[12] = 10;
  b.matrix[13] = 20;
  sheared.matrix[4] = 1;  // column 1 = (1, 1, 0): Y leans on X
  sheared.matrix[5] = 1;
  three.instances = {a, b, sheared};
  kvnPackageRecord alone = kvnPackageTriangle(112);
  alone.key1 = 5;
  read(kvnPackageGeometry({three, alone}));
  ASSERT_EQ(blockCount(), 2);
  const std::vector<OdDbBlockReferencePtr> refs = references();
  ASSERT_EQ(refs.size(), 4u);
  EXPECT_EQ(refs[0]->blockTableRecord(), refs[2]->blockTableRecord());
  EXPECT_NE(refs[0]->blockTableRecord(), refs[3]->blockTableRecord());
  // This record lists no instances and still gets one reference, placed at identity.
  EXPECT_TRUE(refs[3]->blockTransform().isEqualTo(OdGeMatrix3d::kIdentity));
  // The shear is taken out: Z kept, X' = Y x Z and Y' = Z x X' with the old lengths.
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  // Here X = (1, 0, 0) and Y = (1, 1, 0). Y x Z points along (1, -1, 0) and is given length 1,
  // about (0.707, -0.707, 0). Z x X' then points along (1, 1, 0) and is given length sqrt(2), so Y
  // is unchanged and X has turned.
  refs[2]->blockTransform().getCoordSystem(origin, x, y, z);
  EXPECT_TRUE(z.isEqualTo(OdGeVector3d::kZAxis));
  EXPECT_NEAR(x.dotProduct(y), 0.0, 1e-12);
  EXPECT_NEAR(x.length(), 1.0, 1e-12);
  EXPECT_NEAR(y.length(), std::sqrt(2.0), 1e-12);
  OdDbBlockTableRecordPtr block = refs[0]->blockTableRecord().safeOpenObject();
  EXPECT_EQ(block->getName().getLength(), 36) << "a uuid without braces";
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(meshOf(refs[0]));
  ASSERT_FALSE(mesh.isNull());
  EXPECT_EQ(mesh->getVertices().size(), 3u);
}

TEST_F(ModelPackageTest, LayersAreSharedAndMaterialsFoundThroughTheKeyFallbacks)
{
  const OdDbObjectId wood = addMaterial("Wood");
  kvnPackageRecord first = kvnPackageTriangle(112), second = kvnPackageTriangle(112), bare = kvnPackageTriangle(112);
  second.key1 = 3;  // the same name1 and layer number
  bare.name1 = "Lamp";
  bare.key1 = 8;
  QMap<QString, OdDbObjectId> blocks;
  // The record key "1:2:Bench:Oak" is not listed; its first three parts are.
  const QMap<QString, QString> keys{{QStringLiteral("1:2:Bench"), QStringLiteral("Wood")}};
  const QMap<QString, OdDbObjectId> materials{{QStringLiteral("Wood"), wood}};
  kvnPackageRecord again = kvnPackageTriangle(112);  // the first record's key once more
  read(kvnPackageGeometry({first, second, bare, again}), true, &blocks, keys, materials);
  const std::vector<OdDbBlockReferencePtr> refs = references();
  ASSERT_EQ(refs.size(), 4u);
  // Blocks are filed under the key the material lookup settled on, not the full record key. The
  // last record resolves to the same key as the first and replaces its entry, while the lamp
  // matches nothing and keeps its own key.
  EXPECT_TRUE(blocks.contains(QStringLiteral("1:2:Bench")));
  EXPECT_EQ(blocks.value(QStringLiteral("1:2:Bench")), refs[3]->blockTableRecord()) << "the later block";
  EXPECT_TRUE(blocks.contains(QStringLiteral("8:2:Lamp:Oak")));

  kvnDbPolyMeshPtr woodMesh = kvnDbPolyMesh::cast(meshOf(refs[0]));
  kvnDbPolyMeshPtr lampMesh = kvnDbPolyMesh::cast(meshOf(refs[2]));
  ASSERT_FALSE(woodMesh.isNull());
  ASSERT_FALSE(lampMesh.isNull());
  ASSERT_FALSE(woodMesh->getFaces().isEmpty());
  EXPECT_EQ(woodMesh->getFaces()[0].materialId(), wood.stub());
  // A record whose key leads to no listed material gets the database's global material on its
  // faces.
  EXPECT_EQ(lampMesh->getFaces()[0].materialId(), m_db->globalMaterialId().stub());

  EXPECT_EQ(meshOf(refs[0])->layerId(), meshOf(refs[1])->layerId()) << "one layer for one name";
  OdDbLayerTablePtr layers = m_db->getLayerTableId().safeOpenObject();
  EXPECT_TRUE(layers->has(OD_T("Bench_7")));
  EXPECT_TRUE(layers->has(OD_T("Lamp_7")));

  struct Key { const char* key; const char* listed; const char* found; };
  // Each map lists a single key, so a row shows that one fallback is tried, not which of two would
  // win. "a:b" stays as it is although "a" is listed, and "a::b:c" matches once its empty part is
  // left out.
  for (const Key& c : {Key{"a:b:c:d", "d", "d"}, Key{"a:b:c:d:e:f", "d:e:f", "d:e:f"}, Key{"a:b:c", "a:a:c", "a:a:c"},
                       Key{"a:b:c:d:e:f", "d:d:e", "d:d:e"}, Key{"a:b:c:d:e:f", "f", "f"}, Key{"a:b", "a", "a:b"},
                       Key{"a::b:c", "a:b:c", "a:b:c"}})
    EXPECT_EQ(materialKeyFor(QLatin1String(c.key), {{QLatin1String(c.listed), QStringLiteral("M")}}),
              QLatin1String(c.found)) << c.key;
}

TEST_F(ModelPackageTest, SubdivisionMeshesAndAVersionErrorAfterGoodRecords)
{
  const OdDbObjectId wood = addMaterial("Wood");
  const QMap<QString, QString> keys{{QStringLiteral("1:2:Bench:Oak"), QStringLiteral("Wood")}};
  const QMap<QString, OdDbObjectId> materials{{QStringLiteral("Wood"), wood}};
  // Records are added to the drawing one at a time, so the first is in place before the second is
  // refused for its version.
  const std::string failure =
    failureOf([&] { read(kvnPackageGeometry({kvnPackageTriangle(112), kvnPackageTriangle(113)}), false, nullptr, keys, materials); });
  EXPECT_EQ(failure, "Invalid File Version. The file version is newer than the version of your importer.");
  const std::vector<OdDbBlockReferencePtr> refs = references();
  ASSERT_EQ(refs.size(), 1u) << "the first record stays, the failing one adds nothing";
  EXPECT_EQ(blockCount(), 1);
  OdDbSubDMeshPtr mesh = OdDbSubDMesh::cast(meshOf(refs[0]));
  ASSERT_FALSE(mesh.isNull());
  // A subdivision mesh carries the material on the entity itself, whereas the poly mesh test finds
  // it on the faces.
  EXPECT_EQ(mesh->materialId(), wood);
}

TEST(ModelPackageFormat, AssignmentFilesInBothForms)
{
  const std::vector<kvnPackageAssignment> assignments = {{"k1", "Wood", ""}, {"k2", "", "Glass"}, {"k3", "Stone", "Moss"},
                                                         {"k1", "Oak", ""}};
  for (quint32 version : {100000u, 100001u})
  {
    // 100000 is not above the limit, so that file starts directly with the name count and its
    // assignments lack the extra number fields. 100001 is read as a version.
    QByteArray bytes = kvnPackageAssignments(version, {"Wood", "Glass", "Stone"}, assignments);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QMap<QString, QString> keys;
    readMaterialKeys(buffer, keys);
    EXPECT_TRUE(buffer.atEnd()) << version;
    // The later k1 entry replaces the earlier one. k2 has just a back material, which serves the
    // front as well, and an empty back material adds no " (BF)" key. Oak and Moss are accepted
    // although the name list lacks them.
    const QMap<QString, QString> expected{{"k1", "Oak"}, {"k2", "Glass"}, {"k2 (BF)", "Glass"}, {"k3", "Stone"},
                                          {"k3 (BF)", "Moss"}};
    EXPECT_EQ(keys, expected) << version;
  }
  // 30 bytes leave 13 after the assignment count, too few for the four assignments it announces.
  QByteArray cut = kvnPackageAssignments(100001, {"Wood"}, assignments).left(30);
  QBuffer buffer(&cut);
  buffer.open(QIODevice::ReadOnly);
  QMap<QString, QString> keys;
  EXPECT_NE(failureOf([&] { readMaterialAssignments(buffer, keys); }).find("at offset"), std::string::npos);
}
