// What a drawing read from DXF keeps for the DXF files written from it (the
// solids' ACDSDATA records, the proxy graphics of entities read here), saved
// in a drawing file and read back.
#include "OdDb2dPolyline.h"
#include "OdDbCoreTestUtils.h"
#include "OdDbDrawingFormat.h"
#include "OdDbDxfFile.h"
#include "OdDbIdMapping.h"
#include "OdDbTaggedFiler.h"
#include "OdDbProxyObject.h"

#include "kvnDxfCheck.h"
#include "kvnModelSpaceOf.h"
#include "kvnTestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace kvn::testing;

namespace
{
QString fixture(const char* name) { return QDir(QStringLiteral(KVN_DB_FIXTURES)).filePath(QString::fromLatin1(name)); }

std::string dxfOf(OdDbDatabase* pDb)
{
  std::string text;
  OdDbDxfFile::write(pDb, text, OdDb::kDHL_CURRENT);
  return text;
}

// The kinds of the entities ezdxf finds proxy graphics of, in a file.
std::vector<std::string> withGraphics(const QString& file)
{
  std::vector<std::string> found;
  for (const QJsonValue& v : kvnDxfCheck(file).json.value("entities").toArray())
    if (!v.toObject().value("proxyGraphics").toArray().isEmpty())
      found.push_back(v.toObject().value("type").toString().toStdString());
  return found;
}

// Erases the model space's entities of a DXF record name (a proxy's by the name it was read under).
void eraseAll(OdDbDatabase* pDb, const OdString& dxfName)
{
  for (const OdDbEntityPtr& pEnt : kvnModelSpaceOf(pDb))
  {
    const OdDbProxyEntity* pProxy = dynamic_cast<const OdDbProxyEntity*>(pEnt.get());
    if ((pProxy ? pProxy->originalDxfName() : pEnt->isA()->dxfName()) != dxfName)
      continue;
    OdDbObjectPtr pObj = pEnt->objectId().safeOpenObject(OdDb::kForWrite);
    ASSERT_EQ(pObj->erase(), eOk);
  }
}

class DrawingKeptDxfTest : public DbTest
{
protected:
  OdDbDatabasePtr read(const OdString& path) { return odDbReadDrawing(path, &m_runtime->services()); }
  OdDbDatabasePtr throughDrawingFile(OdDbDatabase* pDb, const char* name)
  {
    const OdString path = tempFile(name);
    pDb->writeFile(path, OdDb::kDwg);
    return read(path);
  }
};
} // namespace

// A file of the 2013 generation with a solid's modeller data and a mesh and a
// dimension with proxy graphics, saved as a drawing and opened again, gives
// the DXF file it gave before: ezdxf reads the solid's data and the proxy
// graphics as in the original. A solid erased before the save takes its
// records along; with every entity of kept data erased the drawing keeps none.
TEST_F(DrawingKeptDxfTest, SolidsDataAndProxyGraphicsComeBackThroughADrawingFile)
{
  const QString source = fixture("kept/solid-proxy-R2013.dxf");
  OdDbDatabasePtr pDb = read(OdString::fromQString(source));
  const std::string direct = dxfOf(pDb);
  ASSERT_NE(direct.find("ACDSDATA"), std::string::npos);

  OdDbDatabasePtr pBack = throughDrawingFile(pDb, "kept.dwg");
  EXPECT_EQ(dxfOf(pBack), direct);
  const QString copy = QString(tempFile("copy.dxf").toQString());
  pBack->writeFile(OdString::fromQString(copy), OdDb::kDxf);
  const DxfCheck compared = kvnDxfCompare(source, copy);
  KVN_DXF_CHECK_REQUIRED(compared);
  ASSERT_TRUE(compared.ok) << compared.error.toStdString();
  EXPECT_GE(compared.json.value("compared").toInt(), 4);
  EXPECT_EQ(compared.json.value("equal").toInt(), compared.json.value("compared").toInt())
    << QJsonDocument(compared.json.value("differing").toArray()).toJson().left(3000).toStdString();
  EXPECT_EQ(compared.json.value("acisNotComparable").toInt(), 0);
  EXPECT_EQ(withGraphics(copy), (std::vector<std::string>{"MESH", "DIMENSION"}));

  eraseAll(pBack, L"3DSOLID");
  OdDbDatabasePtr pNoSolid = throughDrawingFile(pBack, "no-solid.dwg");
  const std::string noSolid = dxfOf(pNoSolid);
  EXPECT_EQ(noSolid.find("ACDSDATA"), std::string::npos);
  const QString noSolidCopy = tempFile("no-solid.dxf").toQString();
  pNoSolid->writeFile(OdString::fromQString(noSolidCopy), OdDb::kDxf);
  EXPECT_EQ(withGraphics(noSolidCopy), (std::vector<std::string>{"MESH", "DIMENSION"}));

  eraseAll(pNoSolid, L"MESH");
  eraseAll(pNoSolid, L"DIMENSION");
  const OdString bare = tempFile("bare.dwg");
  pNoSolid->writeFile(bare, OdDb::kDwg);
  // Of what DXF keeps only the current multiline style the file named is left.
  EXPECT_FALSE(readFile(bare.toQString()).contains("DXFKEPT1"));
  EXPECT_TRUE(readFile(bare.toQString()).contains("DXFKEPT2"));
  EXPECT_NE(dxfOf(read(bare)).find("$CMLSTYLE\n  2\nStandard\n"), std::string::npos);
}

// Of a solid and a region with modeller data, the region erased before the
// drawing is saved: the drawing opened again writes the solid's record alone.
TEST_F(DrawingKeptDxfTest, AnErasedRegionLeavesTheSolidsRecordAlone)
{
  OdDbDatabasePtr pDb = read(OdString::fromQString(fixture("kept/solid-data.dxf")));
  auto records = [](const std::string& text) {
    size_t n = 0;
    for (size_t at = text.find("\n320\n"); at != std::string::npos; at = text.find("\n320\n", at + 1))
      ++n;
    return n;
  };
  ASSERT_EQ(records(dxfOf(pDb)), 2u);
  eraseAll(pDb, L"REGION");
  OdDbDatabasePtr pBack = throughDrawingFile(pDb, "solid.dwg");
  EXPECT_EQ(records(dxfOf(pBack)), 1u);
  EXPECT_EQ(dxfOf(pBack), dxfOf(pDb));
}

// The kept data is outside input like the rest of the drawing: a count or a
// length beyond what the header holds, an object the drawing does not have
// or another mark refuse the drawing with the reason, and nothing is read.
TEST_F(DrawingKeptDxfTest, DamagedKeptDataRefusesTheDrawing)
{
  OdDbDatabasePtr pDb = read(OdString::fromQString(fixture("kept/solid-proxy-R2013.dxf")));
  const OdString path = tempFile("kept.dwg");
  pDb->writeFile(path, OdDb::kDwg);
  const QByteArray bytes = readFile(path.toQString());
  const int mark = bytes.indexOf("DXFKEPT");
  ASSERT_GT(mark, 0);
  // The proxy graphics of the mesh (92 bytes): their length, twice.
  QByteArray length;
  for (const OdUInt8 kind : {OdDbTaggedFiler::kUInt32, OdDbTaggedFiler::kBytes})
  {
    length.append(char(kind));
    const OdUInt32 n = 92;
    length.append(reinterpret_cast<const char*>(&n), 4);
  }
  const int graphics = bytes.indexOf(length, mark);
  ASSERT_GT(graphics, mark);
  auto patched = [&](int at, const QByteArray& with) {
    QByteArray b = bytes;
    b.replace(at, with.size(), with);
    const OdUInt32 crc = OdDbDrawingFormat::crc32(reinterpret_cast<const OdUInt8*>(b.constData()), size_t(b.size() - 8));
    std::memcpy(b.data() + b.size() - 8, &crc, 4);
    return b;
  };
  const OdUInt32 huge = 0x7FFFFFF0u;
  const OdUInt64 noHandle = 0xFFFFFFF0u;
  const QByteArray hugeBytes(reinterpret_cast<const char*>(&huge), 4);
  const struct
  {
    const char* name;
    QByteArray bytes;
    const wchar_t* told;
  } cases[] = {
    {"records", patched(mark + 9, hugeBytes), L"the DXF data kept with the header variables is damaged"},
    {"graphics' length", patched(graphics + 1, hugeBytes), L"the DXF data kept with the header variables is damaged"},
    {"entity", patched(graphics - 8, QByteArray(reinterpret_cast<const char*>(&noHandle), 8)),
     L"names an object the drawing does not hold"},
    {"mark", patched(mark + 7, "9"), L"the header variables do not match this program's"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const OdString damaged = tempFile("damaged.dwg");
    writeFile(damaged.toQString(), c.bytes);
    const OdError refused = refusedRead(damaged);
    EXPECT_EQ(refused.code(), eInvalidDrawing);
    EXPECT_NE(refused.description().find(c.told), -1) << refused.description().toUtf8();
  }
  EXPECT_FALSE(read(path).isNull());
}

namespace
{
typedef std::vector<std::vector<std::string>> VertexLayers;

// The layers of each heavy polyline's vertices, in a file as ezdxf reads them
// (polylines whose vertices are all on the polyline's layer left out).
VertexLayers vertexLayersOf(const DxfCheck& check)
{
  VertexLayers found;
  for (const QJsonValue& v : check.json.value("entities").toArray())
    if (v.toObject().contains("vertexLayers"))
    {
      found.emplace_back();
      for (const QJsonValue& layer : v.toObject().value("vertexLayers").toArray())
        found.back().push_back(layer.toString().toStdString());
    }
  return found;
}

// The same of a drawing's model space.
VertexLayers vertexLayersOf(OdDbDatabase* pDb)
{
  VertexLayers found;
  for (const OdDbCurvePtr& pCurve : kvnModelSpaceOf<OdDbCurve>(pDb))
  {
    const OdDb2dPolyline* p2d = dynamic_cast<const OdDb2dPolyline*>(pCurve.get());
    const OdDb3dPolyline* p3d = dynamic_cast<const OdDb3dPolyline*>(pCurve.get());
    if (!p2d && !p3d)
      continue;
    std::vector<std::string> layers;
    bool own = false;
    for (OdDbObjectIteratorPtr it = p2d ? p2d->vertexIterator() : p3d->vertexIterator(); !it->done(); it->step())
    {
      layers.push_back(it->entity()->layer().toUtf8());
      own = own || it->entity()->layerId() != pCurve->layerId();
    }
    if (own)
      found.push_back(layers);
  }
  return found;
}
} // namespace

// Vertices of heavy polylines on layers of their own (a file ezdxf wrote, of
// the 2000 generation and of R12) keep them in the drawing, through a drawing
// file, in copies within the drawing and into another, and in each DXF file
// written from them; the polyline's layer set with its vertices takes them along.
TEST_F(DrawingKeptDxfTest, PolylineVerticesKeepTheirOwnLayers)
{
  const VertexLayers expected = {{"EDGE", "POSTS", "0", "GATES"}, {"POSTS", "GATES", "EDGE"}};
  for (const char* name : {"polyline_vertex_layers.dxf", "polyline_vertex_layers_R12.dxf"})
  {
    SCOPED_TRACE(name);
    const DxfCheck original = kvnDxfCheck(fixture(name));
    KVN_DXF_CHECK_REQUIRED(original);
    ASSERT_EQ(vertexLayersOf(original), expected);
    OdDbDatabasePtr pDb = read(OdString::fromQString(fixture(name)));
    EXPECT_EQ(vertexLayersOf(pDb), expected);
    OdDbDatabasePtr pBack = throughDrawingFile(pDb, "vertices.dwg");
    EXPECT_EQ(vertexLayersOf(pBack), expected);

    OdDbObjectIdArray ids;
    for (const OdDbObjectId& id : kvnModelSpaceIdsOf(pBack, OdDbCurve::desc()))
      ids.append(id);
    OdDbDatabasePtr pOther = newDatabase();
    OdDbIdMappingPtr pMap = OdDbIdMapping::createObject();
    pBack->wblockCloneObjects(ids, pOther->getModelSpaceId(), *pMap, OdDb::kDrcIgnore);
    EXPECT_EQ(vertexLayersOf(pOther), expected);
    pMap = OdDbIdMapping::createObject();
    pBack->deepCloneObjects(ids, pBack->getModelSpaceId(), *pMap);
    VertexLayers twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    EXPECT_EQ(vertexLayersOf(pBack), twice);

    const struct
    {
      OdDbDatabase* pDb;
      const VertexLayers& layers;
      const char* file;
    } written[] = {{pDb.get(), expected, "read.dxf"}, {pBack.get(), twice, "back.dxf"}, {pOther.get(), expected, "other.dxf"}};
    for (const auto& w : written)
    {
      const OdString path = tempFile(w.file);
      w.pDb->writeFile(path, OdDb::kDxf);
      const DxfCheck copy = kvnDxfCheck(path.toQString());
      EXPECT_EQ(kvnDxfFaults(copy).join("\n").toStdString(), "") << w.file;
      EXPECT_EQ(vertexLayersOf(copy), w.layers) << w.file;
    }

    OdDbCurvePtr pFirst = ids[0].safeOpenObject(OdDb::kForWrite);
    ASSERT_EQ(pFirst->setLayer(OD_T("POSTS")), eOk);
    pFirst->downgradeOpen();
    EXPECT_EQ(vertexLayersOf(pBack).size(), 3u);
  }
}

// Dimensions of a file ezdxf wrote (2000 generation and R12) whose type says
// their block is not theirs alone, beside one whose type says it is, keep
// that type in the DXF file written from them, also through a drawing file:
// ezdxf reads every dimension of the copies as the original's.
TEST_F(DrawingKeptDxfTest, ADimensionsTypeKeepsWhetherItsBlockIsItsOwn)
{
  for (const char* name : {"dimension_block_bits.dxf", "dimension_block_bits_R12.dxf"})
  {
    SCOPED_TRACE(name);
    OdDbDatabasePtr pDb = read(OdString::fromQString(fixture(name)));
    OdDbDatabasePtr pBack = throughDrawingFile(pDb, "dimensions.dwg");
    const struct
    {
      OdDbDatabase* pDb;
      const char* file;
    } written[] = {{pDb.get(), "read.dxf"}, {pBack.get(), "back.dxf"}};
    for (const auto& w : written)
    {
      const OdString path = tempFile(w.file);
      w.pDb->writeFile(path, OdDb::kDxf);
      const DxfCheck compared = kvnDxfCompare(fixture(name), path.toQString());
      KVN_DXF_CHECK_REQUIRED(compared);
      ASSERT_TRUE(compared.ok) << compared.error.toStdString();
      EXPECT_EQ(compared.json.value("kinds").toObject().value("DIMENSION").toArray(), (QJsonArray{3, 3})) << w.file;
      EXPECT_EQ(compared.json.value("equal").toInt(), compared.json.value("compared").toInt())
        << w.file << QJsonDocument(compared.json.value("differing").toArray()).toJson().left(3000).toStdString();
    }
  }
}
