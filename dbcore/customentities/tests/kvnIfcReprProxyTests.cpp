// The IFC representation proxy: its texts and held entities through every
// filer, both record stamps, damaged records refused with the proxy kept as
// it was, its drawing, its palette rows and its debug dump.
#include "kvnCustomEntitiesFixture.h"
#include "kvnRefiling.h"
#include "kvnPolyMeshBox.h"

#include "OdDbXmlPropIfcReprProxy.h"
#include "kvnDbIfcReprProxy.h"
#include "kvnDbPolyMesh.h"

#include "OdDbDictionary.h"
#include "OdGiRecorder.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace
{
// The fixture registers the proxy and mesh classes around each test and supplies a filled proxy, a
// comparison of two proxies, a writer for the first part of a record and a count of drawn shells.
// The record tests write into a tagged filer, rewind it and read into a proxy that already holds
// other content, so both replacement and refusal can be seen. Refusals are judged against a second
// proxy from wall(), which works because wall() builds the same content at each call. The
// remaining tests take the proxy through saved files, geometry queries, the palette source and
// standard output.
class IfcReprProxyTest : public CustomEntitiesTest
{
protected:
  void SetUp() override
  {
    CustomEntitiesTest::SetUp();
    // The mesh class may already have a descriptor, so it is registered only when it has none. It
    // has to be there before a record is read, because held entities are filed under their class
    // name.
    if (!kvnDbPolyMesh::desc())
      kvnDbPolyMesh::rxInit();
    kvnDbIfcReprProxy::rxInit();
  }
  void TearDown() override
  {
    // The classes are withdrawn in the reverse of SetUp, before the base fixture goes.
    kvnDbIfcReprProxy::rxUninit();
    kvnDbPolyMesh::rxUninit();
    CustomEntitiesTest::TearDown();
  }

  // A cube with its lowest corner at (x, 0, 0) and edges of the given size: box(3, 2) runs from
  // (3, 0, 0) to (5, 2, 2).
  static kvnDbPolyMeshPtr box(double x, double size)
  {
    return kvn::testing::builtBoxMesh(x, size);
  }

  // Each text differs from the others, so two fields filed in the wrong order show up in a
  // comparison. The accented letter takes a character outside ASCII along the same paths. The
  // proxy isn't added to the database; tests that need it there do so themselves.
  kvnDbIfcReprProxyPtr wall()
  {
    kvnDbIfcReprProxyPtr proxy = kvnDbIfcReprProxy::createObject();
    proxy->setDatabaseDefaults(m_pDb);
    proxy->setIfcClassInstance(OD_T("IfcWall"));
    proxy->setIfcGlobalId(OD_T("2O2Fr$t4X7Zf8NOew3FLOH"));
    proxy->setIfcName(OD_T("Garden wall \u00e9"));
    proxy->setIfcDescription(OD_T("Brick"));
    proxy->setIfcProjectName(OD_T("Villa"));
    proxy->setIfcSiteName(OD_T("Plot 7"));
    proxy->setIfcBuildingName(OD_T("House"));
    proxy->setIfcBuildingStoreyName(OD_T("Ground floor"));
    proxy->appendDbEntity(box(0, 1));
    proxy->appendDbEntity(box(3, 2));
    return proxy;
  }

  // The palette test matches its rows to this order by index. A record has another order: the
  // class text comes after the storey name.
  static std::vector<OdString> texts(const kvnDbIfcReprProxy& p)
  {
    return {p.getIfcClassInstance(), p.getIfcGlobalId(),    p.getIfcName(),         p.getIfcDescription(),
            p.getIfcProjectName(),   p.getIfcSiteName(),    p.getIfcBuildingName(), p.getIfcBuildingStoreyName()};
  }

  // A fatal assertion leaves only this helper, so a caller carries on after a failure. Vertex
  // positions are compared one by one, faces and display vertices by count only. Held entities
  // that aren't meshes fail at the cast.
  static void expectSame(const kvnDbIfcReprProxy& read, const kvnDbIfcReprProxy& written)
  {
    EXPECT_EQ(texts(read), texts(written));
    const OdArray<OdSmartPtr<OdDbEntity>> a = read.getDbEntities(), b = written.getDbEntities();
    ASSERT_EQ(a.size(), b.size());
    for (unsigned i = 0; i < a.size(); ++i)
    {
      kvnDbPolyMeshPtr ma = kvnDbPolyMesh::cast(a[i]), mb = kvnDbPolyMesh::cast(b[i]);
      ASSERT_FALSE(ma.isNull()) << i;
      ASSERT_FALSE(mb.isNull()) << i;
      // The counts must agree before the loop below, which runs to the size of the first mesh and
      // indexes the second with the same number.
      ASSERT_EQ(ma->getVertices().size(), mb->getVertices().size());
      EXPECT_EQ(ma->getFaces().size(), mb->getFaces().size());
      for (unsigned v = 0; v < ma->getVertices().size(); ++v)
        EXPECT_EQ(ma->getVertices()[v].getPosition(), mb->getVertices()[v].getPosition());
      EXPECT_EQ(ma->getVisData().vertexList.size(), mb->getVisData().vertexList.size());
    }
  }

  // A record up to its count, in the layout of the stamp.
  void writeHead(OdDbDwgFiler* f, OdInt64 stamp)
  {
    // This proxy only lends its entity part. The qualified call passes over the proxy's own
    // override, so the stamp and all that follows can be written by hand, even with values the
    // class itself would not write.
    kvnDbIfcReprProxyPtr plain = kvnDbIfcReprProxy::createObject();
    plain->setDatabaseDefaults(m_pDb);
    plain->OdDbEntity::dwgOutFields(f);
    f->wrInt64(stamp);
    for (const OdChar* text : {OD_T("gid"), OD_T("name"), OD_T("desc"), OD_T("project"), OD_T("site"),
                               OD_T("building"), OD_T("storey")})
      f->wrString(text);
    // Any stamp but the first gets the class text, the unknown stamps of the damaged records
    // included.
    if (stamp != kvnDbIfcReprProxy::kVersionWithoutClass)
      f->wrString(OD_T("IfcSlab"));
    // The form byte belongs to the current stamp alone and tells how the entities follow; this
    // value means unpacked. It must stay the last byte written, because the pack test overwrites
    // the byte just before the filer's position.
    if (stamp == kvnDbIfcReprProxy::kVersion)
      f->wrInt8(kvnDbIfcReprProxy::kEntitiesInLine);
  }
  // One box draws one shell, so a proxy from wall() gives 2 and an empty one 0.
  static int shellsDrawn(const OdDbEntity* entity)
  {
    OdGiRecorder recorder;
    recorder.record(entity);
    int shells = 0;
    for (const OdGiRecord& record : recorder.recording().records())
      shells += record.kind == OdGiRecord::kShell;
    return shells;
  }
};
} // namespace

TEST_F(IfcReprProxyTest, EveryFilerReadsBackTheTextsTheClassAndTheMeshes)
{
  kvnDbIfcReprProxyPtr written = wall();
  addToModelSpace(written);
  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kUndoFiler, OdDb::kCopyFiler})
  {
    SCOPED_TRACE(int(type));
    kvnDbIfcReprProxyPtr read = kvnRefiled<kvnDbIfcReprProxy>(written, type, m_pDb);
    ASSERT_FALSE(read.isNull());
    expectSame(*read, *written);
    EXPECT_EQ(read->getIfcClassInstance(), OdString(OD_T("IfcWall"))) << "the class text is filed";
    EXPECT_EQ(shellsDrawn(read), 2);
  }
  // No entities and empty texts: count 0, nothing drawn; reading replaces what a live proxy held.
  kvnDbIfcReprProxyPtr empty = kvnDbIfcReprProxy::createObject();
  empty->setDatabaseDefaults(m_pDb);
  EXPECT_EQ(shellsDrawn(empty), 0);
  OdSmartPtr<OdDbTaggedFiler> f = filer();
  empty->dwgOutFields(f);
  f->rewind();
  kvnDbIfcReprProxyPtr read = wall();
  ASSERT_EQ(read->dwgInFields(f), eOk);
  EXPECT_TRUE(read->getDbEntities().isEmpty());
  EXPECT_EQ(texts(*read), std::vector<OdString>(8));
}

// The three known stamps are read in turn; only the first lacks the class text.
TEST_F(IfcReprProxyTest, ARecordOfTheFirstStampReadsWithoutItsClassText)
{
  for (OdInt64 stamp : {kvnDbIfcReprProxy::kVersionWithoutClass, kvnDbIfcReprProxy::kVersionInLine,
                        kvnDbIfcReprProxy::kVersion})
  {
    SCOPED_TRACE(stamp);
    OdSmartPtr<OdDbTaggedFiler> f = filer();
    writeHead(f, stamp);
    // From the count on, the record is alike for all three stamps: the number of entities, then a
    // class name and that entity's own fields for each.
    f->wrInt32(1);
    f->wrString(OD_T("kvnDbPolyMesh"));
    box(0, 1)->dwgOutFields(f);
    f->rewind();
    // The proxy starts with "IfcWall" as its class text, so an empty text after reading the first
    // stamp shows that the old value was cleared and not merely left alone.
    kvnDbIfcReprProxyPtr read = wall();
    ASSERT_EQ(read->dwgInFields(f), eOk);
    EXPECT_EQ(read->getIfcClassInstance(),
              stamp != kvnDbIfcReprProxy::kVersionWithoutClass ? OdString(OD_T("IfcSlab")) : OdString());
    EXPECT_EQ(read->getIfcBuildingStoreyName(), OdString(OD_T("storey")));
    EXPECT_EQ(read->getDbEntities().size(), 1u);
  }
}

TEST_F(IfcReprProxyTest, DamagedRecordsAreRefusedAndTheProxyKeepsWhatItHeld)
{
  // Makes a writer that puts a valid head and the count n before whatever rest adds. Both are
  // captured by value, since the writer is called long after withCount has returned.
  const auto withCount = [this](OdInt32 n, std::function<void(OdDbDwgFiler*)> rest) {
    return [this, n, rest](OdDbDwgFiler* f) {
      writeHead(f, kvnDbIfcReprProxy::kVersion);
      f->wrInt32(n);
      if (rest)
        rest(f);
    };
  };
  struct Case
  {
    const char* name;
    std::function<void(OdDbDwgFiler*)> write;
    // The value eOk stands for a failure of any kind: the loop then only checks that the result is
    // not eOk. It marks the case whose error comes from the held entity rather than from the
    // proxy.
    OdResult expected;
  };
  const std::vector<Case> cases = {
    {"a newer stamp", [&](OdDbDwgFiler* f) { writeHead(f, kvnDbIfcReprProxy::kVersion + 1); }, eInvalidDrawing},
    {"an older unknown stamp", [&](OdDbDwgFiler* f) { writeHead(f, 1); }, eInvalidDrawing},
    {"a negative count", withCount(-1, nullptr), eInvalidInput},
    {"a count beyond the record", withCount(1000000, [](OdDbDwgFiler* f) { f->wrString(OD_T("kvnDbPolyMesh")); }),
     eInvalidInput},
    {"an unknown class", withCount(1, [](OdDbDwgFiler* f) {
       // No class is registered under this name, so there is nothing to create the entity from.
       f->wrString(OD_T("kvnNoSuchEntity"));
       f->wrInt64(0);
     }),
     eNotThatKindOfClass},
    // Slots of empty names cost less than the bound allows for, so a record
    // of them read once would not read again once written without its tail.
    {"an empty class name", withCount(1, [](OdDbDwgFiler* f) {
       f->wrString(OdString());
       f->wrInt64(0);
     }),
     eNotThatKindOfClass},
    {"a class that is no entity", withCount(1, [](OdDbDwgFiler* f) {
       f->wrString(OD_T("OdDbDictionary"));
       f->wrInt64(0);
     }),
     eNotThatKindOfClass},
    {"a held entity that fails", withCount(2, [this](OdDbDwgFiler* f) {
       // The first mesh is whole and the second is not, so an entity has already been read when
       // the failure comes. It must not end up in the proxy.
       f->wrString(OD_T("kvnDbPolyMesh"));
       box(0, 1)->dwgOutFields(f);
       f->wrString(OD_T("kvnDbPolyMesh"));
       // Only the entity part of this mesh is genuine; the two numbers after it are made up, and
       // the mesh's own reading has to reject them.
       OdDbEntityPtr plain = kvnDbPolyMesh::createObject();
       plain->setDatabaseDefaults(m_pDb);
       plain->OdDbEntity::dwgOutFields(f);
       f->wrInt64(99999999999999LL);
       f->wrInt64(0);
     }),
     eOk},
  };
  // The dictionary class has to be registered, or its case would be refused for an unknown name
  // and would not test the check for entities.
  ASSERT_NE(odrxGetClass(OD_T("OdDbDictionary")), nullptr);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbTaggedFiler> f = filer();
    c.write(f);
    f->rewind();
    // A separate proxy serves as the measure, so a change to the meshes held by the proxy being
    // read can't go unnoticed through shared objects.
    kvnDbIfcReprProxyPtr before = wall();
    kvnDbIfcReprProxyPtr proxy = wall();
    const OdResult res = proxy->dwgInFields(f);
    if (c.expected != eOk)
      EXPECT_EQ(res, c.expected);
    else
      EXPECT_NE(res, eOk);
    // Most of these heads are readable, with texts such as "gid" and "name". Finding the texts of
    // wall() unchanged shows that nothing is taken over before the whole record has been accepted.
    expectSame(*proxy, *before);
  }
}

// A drawing file holds the entities packed into one field, far smaller than
// in line (as the other filers keep them), by Zstandard now, deflated by
// earlier files; a pack of either that is cut, claims more than its packing
// makes, does not unpack to its length or holds more than the entities is
// refused, the proxy keeping what it held.
TEST_F(IfcReprProxyTest, InADrawingFileTheEntitiesArePackedAndDamagedPacksAreRefused)
{
  kvnDbIfcReprProxyPtr written = wall();
  addToModelSpace(written);
  OdSmartPtr<OdDbTaggedFiler> inFile = filer(), inLine = filer(OdDb::kUndoFiler);
  written->dwgOutFields(inFile);
  written->dwgOutFields(inLine);
  // Multiplying avoids the rounding of an integer division: with 900 bytes in line, the file
  // record must stay below 300. Texts and entity part count on both sides.
  EXPECT_LT(inFile->length() * 3, inLine->length()) << "packed, the meshes take a third at most";

  // The entities' record as a drawing file has it, packed by the case's writer.
  const auto entities = [this](bool trailing) {
    // Count, class name and mesh fields, as they stand before packing. The trailing number adds
    // four bytes after the last entity, which a reader that stops at the count would miss.
    OdSmartPtr<OdDbTaggedFiler> f = filer();
    f->wrInt32(1);
    f->wrString(OD_T("kvnDbPolyMesh"));
    box(0, 1)->dwgOutFields(f);
    if (trailing)
      f->wrInt32(7);
    return f;
  };
  using Packing = OdDbTaggedFiler::Packing;
  for (const Packing packing : {Packing::kZstd, Packing::kDeflate})
  {
    SCOPED_TRACE(packing == Packing::kZstd ? "Zstandard" : "deflate");
    const auto packed = [&](std::function<void(OdDbDwgFiler*)> pack) {
      // The writer outlives the call that makes it, so pack is copied. The packing is captured by
      // reference, which holds because the cases are built anew and used up within one turn of the
      // loop.
      return [&, pack](OdDbDwgFiler* f) {
        writeHead(f, kvnDbIfcReprProxy::kVersion);
        // Turns the form byte that writeHead wrote last into the one for this packing: 2 for
        // Zstandard, 1 for deflate.
        static_cast<OdDbTaggedFiler*>(f)->patchRaw(f->tell() - 1, packing == Packing::kZstd ? "\x02" : "\x01", 1);
        pack(f);
      };
    };
    // The entities' pack with its length told as `more` bytes more than it is.
    const auto misstated = [&](OdInt32 more) {
      // Packs the entities into a scratch filer, takes the pack apart and writes it again with
      // only the unpacked length changed. If the entities take 500 bytes, misstated(10) claims 510
      // and misstated(-10) claims 490, while the packed bytes stay valid.
      return packed([&, more](OdDbDwgFiler* f) {
        OdSmartPtr<OdDbTaggedFiler> g = filer();
        entities(false)->writePackedTo(g, 0, packing);
        g->rewind();
        // Declarators are evaluated from left to right, so the unpacked length is read first and
        // the packed length second, as they are stored.
        const OdInt32 length = g->rdInt32(), packedLength = g->rdInt32();
        std::vector<OdUInt8> bytes(static_cast<std::size_t>(packedLength));
        g->rdBytes(bytes.data(), OdUInt32(packedLength));
        f->wrInt32(length + more);
        f->wrInt32(packedLength);
        f->wrBytes(bytes.data(), OdUInt32(bytes.size()));
      });
    };
    // Writes a pack from bare numbers, with no check that they agree. Everything is copied into
    // the writer, as the byte list passed in is gone by the time it runs.
    const auto raw = [](OdInt32 length, OdInt32 packedLength, const std::vector<OdUInt8>& bytes) {
      return [=](OdDbDwgFiler* f) {
        f->wrInt32(length);
        f->wrInt32(packedLength);
        f->wrBytes(bytes.data(), OdUInt32(bytes.size()));
      };
    };
    struct Case
    {
      const char* name;
      std::function<void(OdDbDwgFiler*)> write;
      bool reads;
    };
    // The whole pack is the control: it shows that the hand-made head and form byte are readable,
    // so the refusals are due to the damage. The raw cases each break one figure: 5000 packed
    // bytes announced with 3 present, 16777216 bytes claimed from 3, a length of -1, and 3 bytes
    // that are no valid pack.
    const std::vector<Case> cases = {
      {"a whole pack", packed([&](OdDbDwgFiler* f) { entities(false)->writePackedTo(f, 0, packing); }), true},
      {"a pack holding more than its entities",
       packed([&](OdDbDwgFiler* f) { entities(true)->writePackedTo(f, 0, packing); }), false},
      {"a pack longer than the record", packed(raw(100, 5000, {1, 2, 3})), false},
      {"a length beyond what packing makes", packed(raw(1 << 24, 3, {1, 2, 3})), false},
      {"a length beyond the bound", packed(raw(-1, 3, {1, 2, 3})), false},
      {"bytes that do not unpack", packed(raw(100, 3, {1, 2, 3})), false},
      {"a pack that unpacks short", misstated(10), false},
      {"a pack that unpacks long", misstated(-10), false},
      {"an unknown form", [&](OdDbDwgFiler* f) {
         writeHead(f, kvnDbIfcReprProxy::kVersion);
         static_cast<OdDbTaggedFiler*>(f)->patchRaw(f->tell() - 1, "\x03", 1);
         f->wrInt32(0);
       },
       false},
    };
    for (const Case& c : cases)
    {
      SCOPED_TRACE(c.name);
      OdSmartPtr<OdDbTaggedFiler> f = filer();
      c.write(f);
      f->rewind();
      kvnDbIfcReprProxyPtr before = wall();
      kvnDbIfcReprProxyPtr proxy = wall();
      // A refusal may come back as a result or as a thrown OdError; both end up in res. An
      // exception of another type still fails the test.
      OdResult res = eOk;
      try
      {
        res = proxy->dwgInFields(f);
      }
      catch (const OdError& e)
      {
        res = e.code();
      }
      EXPECT_EQ(res == eOk, c.reads);
      if (c.reads)
      {
        // This text comes from writeHead, while the proxy held "IfcWall" before, so the record was
        // really taken over.
        EXPECT_EQ(proxy->getIfcClassInstance(), OdString(OD_T("IfcSlab")));
        ASSERT_EQ(proxy->getDbEntities().size(), 1u);
        EXPECT_EQ(kvnDbPolyMesh::cast(proxy->getDbEntities()[0])->getFaces().size(), box(0, 1)->getFaces().size());
      }
      else
        expectSame(*proxy, *before);
    }
  }
}

// Saved as a drawing (its meshes packed) or as DXF (the packed field as its
// binary items), the proxy opens with its texts and meshes.
TEST_F(IfcReprProxyTest, ADrawingAndADxfFileHoldingAProxyOpenWithItsMeshes)
{
  kvnDbIfcReprProxyPtr written = wall();
  addToModelSpace(written);
  QTemporaryDir dir;
  for (const auto& form : {std::make_pair(OdDb::kDwg, "wall.dwg"), std::make_pair(OdDb::kDxf, "wall.dxf")})
  {
    SCOPED_TRACE(form.second);
    const OdString path = OdString::fromQString(dir.filePath(QString::fromLatin1(form.second)));
    m_pDb->writeFile(path, form.first);
    // The file is read into a database of its own, so the comparison rests on what was saved and
    // not on objects shared with the written proxy.
    OdDbDatabasePtr back = m_runtime->services().readFile(path);
    ASSERT_FALSE(back.isNull());
    const std::vector<kvnDbIfcReprProxyPtr> read = entitiesOf<kvnDbIfcReprProxy>(back->getModelSpaceId());
    ASSERT_EQ(read.size(), 1u);
    expectSame(*read[0], *written);
    EXPECT_EQ(shellsDrawn(read[0]), 2);
  }
}

TEST_F(IfcReprProxyTest, ProxiesInsideProxiesAreReadOnlyToABoundedDepth)
{
  // Wraps a filled proxy in depth further ones: a depth of 2 gives a proxy in a proxy in a proxy,
  // with the meshes innermost.
  const auto nested = [this](int depth) {
    kvnDbIfcReprProxyPtr inner = wall();
    for (int i = 0; i < depth; ++i)
    {
      kvnDbIfcReprProxyPtr outer = kvnDbIfcReprProxy::createObject();
      outer->setDatabaseDefaults(m_pDb);
      outer->appendDbEntity(inner);
      inner = outer;
    }
    return inner;
  };
  for (int depth : {kvnDbIfcReprProxy::kMaxNesting - 1, kvnDbIfcReprProxy::kMaxNesting + 4})
  {
    SCOPED_TRACE(depth);
    OdSmartPtr<OdDbTaggedFiler> f = filer();
    nested(depth)->dwgOutFields(f);
    f->rewind();
    kvnDbIfcReprProxyPtr read = kvnDbIfcReprProxy::createObject();
    // The limit is applied on reading. The deeper record is written in full, and only dwgInFields
    // turns it down.
    EXPECT_EQ(read->dwgInFields(f), depth < kvnDbIfcReprProxy::kMaxNesting ? eOk : eInvalidInput);
  }
}

// Plain geometry: it moves with its meshes and has their extents.
TEST_F(IfcReprProxyTest, ItMovesAndMeasuresLikeItsMeshes)
{
  kvnDbIfcReprProxyPtr proxy = wall();
  OdGeExtents3d box;
  // The extents join both boxes: x from 0 to 1 and from 3 to 5, y and z up to 2, hence (0, 0, 0)
  // to (5, 2, 2). The gap between them does not matter.
  ASSERT_EQ(proxy->getGeomExtents(box), eOk);
  EXPECT_EQ(box.minPoint(), OdGePoint3d(0, 0, 0));
  EXPECT_EQ(box.maxPoint(), OdGePoint3d(5, 2, 2));
  addToModelSpace(proxy);
  ASSERT_EQ(proxy->transformBy(OdGeMatrix3d::translation(OdGeVector3d(10, 20, 30))), eOk);
  ASSERT_EQ(proxy->getGeomExtents(box), eOk);
  EXPECT_EQ(box.minPoint(), OdGePoint3d(10, 20, 30));
  // Moved by (10, 20, 30), the corner (5, 2, 2) becomes (15, 22, 32), so both held meshes have
  // moved along.
  EXPECT_EQ(box.maxPoint(), OdGePoint3d(15, 22, 32));
  OdDbEntityPtr copy = OdDbEntity::cast(proxy->clone());
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(kvnDbIfcReprProxy::cast(copy)->getDbEntities().size(), 2u);
  OdGeExtents3d none;
  // Without meshes there is nothing to measure, and the call reports that instead of giving an
  // empty box.
  EXPECT_EQ(kvnDbIfcReprProxy::createObject()->getGeomExtents(none), eInvalidExtents);
  EXPECT_THROW(proxy->appendDbEntity(OdDbEntityPtr()), OdError);
}

TEST_F(IfcReprProxyTest, ThePaletteShowsEightReadOnlyRowsInOneCategory)
{
  // The second turn takes a proxy with no text set: the rows must still all be there, with empty
  // values.
  for (bool filled : {true, false})
  {
    SCOPED_TRACE(filled);
    kvnDbIfcReprProxyPtr proxy = filled ? wall() : kvnDbIfcReprProxy::createObject();
    OdPropBasePtr source = OdDbXmlPropIfcReprProxy::createObject();
    source->setHeldObject(proxy.get());
    OdString xml;
    ASSERT_TRUE(source->getPropertyValuesXml(xml));
    const QStringList lines = xml.toQString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One line for the category and one for each of the eight texts.
    ASSERT_EQ(lines.size(), 9) << xml.toQString().toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Name=\"IfcReprProxy Data\""))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Type=\"category\"")));
    const char* const items[] = {"IfcClassInstance", "IfcGlobalId",    "IfcName",         "IfcDescription",
                                 "IfcProjectName",   "IfcSiteName",    "IfcBuildingName", "IfcBuildingStoreyName"};
    const char* const visible[] = {"Instance Of",  "Global Id", "Name",          "Description",
                                   "Project Name", "Site Name", "Building Name", "Building Storey Name"};
    const std::vector<OdString> values = texts(*proxy);
    for (int i = 0; i < 8; ++i)
    {
      const QString& line = lines[i + 1];
      EXPECT_TRUE(line.contains(QStringLiteral("Name=\"##0IfcReprProxy%1\"").arg(QLatin1String(items[i]))))
        << line.toStdString();
      EXPECT_TRUE(line.contains(QStringLiteral("Type=\"string\""))) << line.toStdString();
      EXPECT_TRUE(line.contains(QStringLiteral("Enabled=\"false\""))) << line.toStdString();
      EXPECT_TRUE(line.contains(QStringLiteral("VisibleName=\"%1\"").arg(QLatin1String(visible[i]))))
        << line.toStdString();
      // The value is expected in its escaped form, since a text may hold characters that have a
      // meaning in XML.
      EXPECT_TRUE(line.contains(QStringLiteral("Value=\"%1\"").arg(OdPropContext::escapeXml(values[size_t(i)]).toQString())))
        << line.toStdString();
    }
  }
  OdDbDictionaryPtr other = OdDbDictionary::createObject();
  OdPropBasePtr source = OdDbXmlPropIfcReprProxy::createObject();
  // Holding an object of another class is accepted; the error comes only when its values are asked
  // for.
  source->setHeldObject(other.get());
  OdString xml;
  EXPECT_THROW(source->getPropertyValuesXml(xml), OdError);
}

TEST_F(IfcReprProxyTest, TheDebugDumpGoesToAFileAsPlainText)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("dump.txt"));
  // Text still buffered from earlier output would otherwise be written into the dump file after
  // the switch.
  fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int file = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Checked before the switch, so a failure here leaves standard output where it was.
  ASSERT_GE(file, 0);
  dup2(file, STDOUT_FILENO);
  close(file);
  wall()->dumpDebug();
  // Nothing flushes between the dump and this line, so dumpDebug must have passed its text on by
  // the time it returns.
  dup2(saved, STDOUT_FILENO);
  close(saved);
  QFile dump(path);
  ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
  // The dump has seven texts and the number of entities, without the class text. The accented
  // letter is expected as its two UTF-8 bytes.
  EXPECT_EQ(QString::fromUtf8(dump.readAll()),
            QString::fromUtf8(">>>>>\nm_ifcGlobalId: 2O2Fr$t4X7Zf8NOew3FLOH\nm_ifcName: Garden wall \xc3\xa9\n"
                              "m_ifcDescription: Brick\nm_ifcProjectName: Villa\nm_ifcSiteName: Plot 7\n"
                              "m_ifcBuildingName: House\nm_ifcBuildingStoreyName: Ground floor\n"
                              "m_dbEntities.size(): 2\n"));
}
