// What the DXF writer gives other programs, read by ezdxf: an entity of a
// class they do not know as what it draws, the draw order with its sort
// handles, paper layouts in their own blocks, and drawings read from DXF
// that are saved again (owners that come round, hatch patterns).
#include "OdDbCoreTestUtils.h"

#include "OdDbDictionary.h"
#include "OdDbDxfFile.h"
#include "OdDbLayerTable.h"
#include "OdDbSymbolTable.h"
#include "OdGiWorldDraw.h"
#include "entities/OdDbDimension.h"
#include "entities/OdDbHatch.h"
#include "entities/OdDbLayout.h"
#include "entities/OdDbLine.h"
#include "entities/OdDbMText.h"
#include "entities/OdDbSortentsTable.h"
#include "entities/OdDbViewport.h"
#include "entities/OdDbVisualStyle.h"

#include "kvnDxfCheck.h"
#include "kvnTestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace kvn::testing;

namespace
{
// A site object of a class other programs do not know: a concave face and a
// triangle in green, an outline at height 2, a rising edge, a circle and
// its name.
class kvnDrawnEntity : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDrawnEntity);

protected:
  kvnDrawnEntity() = default;
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    const OdGePoint3d corners[] = {OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 2, 0),
                                   OdGePoint3d(2, 2, 0), OdGePoint3d(2, 4, 0), OdGePoint3d(0, 4, 0)};
    const OdInt32 faces[] = {6, 0, 1, 2, 3, 4, 5};
    pWd->geometry().shell(6, corners, 7, faces);
    pWd->subEntityTraits().setColor(3);
    const OdGePoint3d triangle[] = {OdGePoint3d(5, 0, 0), OdGePoint3d(6, 0, 0), OdGePoint3d(5, 1, 0)};
    const OdInt32 face[] = {3, 0, 1, 2};
    pWd->geometry().shell(3, triangle, 4, face);
    pWd->subEntityTraits().setColor(OdCmEntityColor::kACIbyBlock);
    const OdGePoint3d outline[] = {OdGePoint3d(0, 0, 2), OdGePoint3d(4, 0, 2), OdGePoint3d(4, 4, 2),
                                   OdGePoint3d(0, 0, 2)};
    pWd->geometry().polyline(4, outline);
    const OdGePoint3d edge[] = {OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 3), OdGePoint3d(1, 0, 3)};
    pWd->geometry().polyline(3, edge);
    pWd->geometry().circle(OdGePoint3d(10, 10, 0), 1.0, OdGeVector3d::kZAxis);
    pWd->geometry().text(OdGePoint3d(1, 2, 0), OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, 0.5, 1.0, 0.0,
                         OD_T("Pool"));
    return true;
  }
};
ODRX_DEFINE_MEMBERS_EX(kvnDrawnEntity, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("KVNDRAWNENTITY"), OD_T("kvnTest"))

class DxfWriteTest : public DbTest
{
protected:
  void SetUp() override
  {
    DbTest::SetUp();
    odDbInitClass<kvnDrawnEntity>();
  }
  void TearDown() override
  {
    m_dir.setAutoRemove(!HasFailure());
    m_pDb.release();
    odDbUninitClass<kvnDrawnEntity>();
    DbTest::TearDown();
  }
  OdDbObjectId addLayer(const OdChar* name, OdInt16 color)
  {
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
    pLayer->setName(name);
    pLayer->setColorIndex(color);
    return OdDbSymbolTablePtr(m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite))->add(pLayer);
  }
  OdDbObjectId add(OdDbEntity* pEnt, OdDbObjectId block = OdDbObjectId())
  {
    pEnt->setDatabaseDefaults(m_pDb);
    OdDbBlockTableRecordPtr pBlock =
      (block.isNull() ? m_pDb->getModelSpaceId() : block).safeOpenObject(OdDb::kForWrite);
    return pBlock->appendOdDbEntity(pEnt);
  }
  QString written(const char* name, bool drawn)
  {
    OdDbDxfFile::WriteOptions options;
    options.drawnForOtherPrograms = drawn;
    std::string text;
    OdDbDxfFile::write(m_pDb, text, OdDb::kDHL_CURRENT, options);
    return writeFile(m_dir.filePath(QString::fromLatin1(name)), QByteArray::fromStdString(text));
  }
  QString line(double x0, double y0, double x1, double y1, OdDbObjectId block = OdDbObjectId())
  {
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setStartPoint(OdGePoint3d(x0, y0, 0));
    pLine->setEndPoint(OdGePoint3d(x1, y1, 0));
    return add(pLine, block).getHandle().ascii().toQString();
  }

  // One of ezdxf's sample files, read; null (the test failed) without ezdxf.
  OdDbDatabasePtr sample(const char* name)
  {
    const QString folder = m_dir.filePath("samples");
    const DxfCheck made = kvnMakeDxfSamples(folder);
    EXPECT_TRUE(made.available) << made.skipMessage.toStdString();
    EXPECT_TRUE(made.ok) << made.error.toStdString();
    if (!made.ok)
      return OdDbDatabasePtr();
    return odDbReadDrawing(OdString::fromQString(QDir(folder).filePath(QString::fromLatin1(name))),
                           &m_runtime->services());
  }

  QTemporaryDir m_dir;
};

std::map<std::string, int> countsOf(const QJsonArray& entities)
{
  std::map<std::string, int> counts;
  for (const QJsonValue& v : entities)
    ++counts[v.toObject().value("type").toString().toStdString()];
  return counts;
}
} // namespace

// Exported, the entity is a block reference under its own handle, on its
// layer and in its colour, to a block of its own holding what it draws:
// faces as polyface meshes whose edges are all hidden, the edges that show
// (the concave face's outline, not the cuts across it) as lines, each edge
// drawn once, curves as polylines (2D
// where flat, 3D where not), the text as text; what is drawn in the entity's
// colour goes by block, the rest in its own colour. Saved, it stays itself.
TEST_F(DxfWriteTest, AnEntityOtherProgramsDoNotKnowIsExportedAsWhatItDraws)
{
  addLayer(OD_T("SITE"), 5);
  OdSmartPtr<kvnDrawnEntity> pEnt = kvnDrawnEntity::createObject();
  const OdDbObjectId id = add(pEnt);
  pEnt->setLayer(OD_T("SITE"));
  pEnt->setColorIndex(1);
  pEnt->createExtensionDictionary();
  pEnt.release();
  const QString handle = id.getHandle().ascii().toQString();

  const DxfCheck exported = kvnDxfCheck(written("exported.dxf", true));
  KVN_DXF_CHECK_REQUIRED(exported);
  ASSERT_TRUE(exported.ok) << exported.error.toStdString();
  EXPECT_EQ(kvnDxfFaults(exported).join("\n").toStdString(), "");
  EXPECT_FALSE(exported.json.value("classes").toObject().contains("KVNDRAWNENTITY"));
  const QJsonArray model = exported.json.value("entities").toArray();
  ASSERT_EQ(model.size(), 1);
  const QJsonObject insert = model.at(0).toObject();
  EXPECT_EQ(insert.value("type").toString(), QLatin1String("INSERT"));
  EXPECT_EQ(insert.value("handle").toString(), handle);
  EXPECT_EQ(insert.value("layer").toString(), QLatin1String("SITE"));
  EXPECT_EQ(insert.value("color").toInt(), 1);
  EXPECT_EQ(insert.value("points").toArray().at(0).toArray(), (QJsonArray{0.0, 0.0, 0.0}));
  EXPECT_EQ(insert.value("name").toString(), "kvnDrawnEntity_" + handle);
  // The header's extents are those of what it draws: the rising edge's top, the circle's far side.
  const QJsonArray extents = exported.json.value("extents").toArray();
  ASSERT_EQ(extents.size(), 2);
  const double corners[2][3] = {{0, 0, 0}, {11, 11, 3}};
  for (int c = 0; c < 2; ++c)
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(extents.at(c).toArray().at(k).toDouble(), corners[c][k], 1e-3) << c << " " << k;
  const QJsonArray parts = exported.json.value("blocks").toObject().value("kvnDrawnEntity_" + handle).toArray();
  // The two shells as polyface meshes, the 6 + 3 edges of their outlines as lines.
  const std::map<std::string, int> expected = {{"LINE", 9}, {"LWPOLYLINE", 2}, {"POLYLINE", 3}, {"TEXT", 1}};
  EXPECT_EQ(countsOf(parts), expected);
  int green = 0, shownCorners = 0, hiddenCorners = 0;
  for (const QJsonValue& v : parts)
  {
    const QJsonObject part = v.toObject();
    const QString type = part.value("type").toString();
    SCOPED_TRACE(type.toStdString());
    EXPECT_EQ(part.value("layer").toString(), QLatin1String("0"));
    const QJsonArray faces = part.value("faces").toArray();
    if (part.value("color").toInt() == 3)
    {
      ++green;
      if (type == QLatin1String("POLYLINE"))
      {
        EXPECT_EQ(part.value("points").toArray().at(1).toArray(), (QJsonArray{6.0, 0.0, 0.0}));
      }
    }
    else
    {
      EXPECT_EQ(part.value("color").toInt(), 0);
    }
    if (faces.size() == 4)
      // The concave face's triangles: its outline shows, the cuts across it do not.
      for (const QJsonValue& face : faces)
        for (const QJsonValue& corner : face.toArray())
        {
          shownCorners += corner.toInt() > 0 ? 1 : 0;
          hiddenCorners += corner.toInt() < 0 ? 1 : 0;
        }
    if (type == QLatin1String("TEXT"))
    {
      EXPECT_EQ(part.value("text").toString(), QLatin1String("Pool"));
      EXPECT_EQ(part.value("points").toArray().at(0).toArray(), (QJsonArray{1.0, 2.0, 0.0}));
    }
    if (type == QLatin1String("POLYLINE") && faces.isEmpty())
    {
      EXPECT_EQ(part.value("points").toArray().at(1).toArray(), (QJsonArray{0.0, 0.0, 3.0}));
    }
    if (type == QLatin1String("LWPOLYLINE") && part.value("points").toArray().size() == 3)
    {
      EXPECT_TRUE(part.value("closed").toBool());
    }
  }
  EXPECT_EQ(green, 4);
  EXPECT_EQ(shownCorners, 0);
  EXPECT_EQ(hiddenCorners, 12);

  // Saved, the entity goes under its class with what it draws as proxy graphics.
  const DxfCheck saved = kvnDxfCheck(written("saved.dxf", false));
  ASSERT_TRUE(saved.ok) << saved.error.toStdString();
  EXPECT_EQ(kvnDxfFaults(saved).join("\n").toStdString(), "");
  const QJsonArray savedModel = saved.json.value("entities").toArray();
  ASSERT_EQ(savedModel.size(), 1);
  EXPECT_EQ(savedModel.at(0).toObject().value("type").toString(), QLatin1String("KVNDRAWNENTITY"));
  EXPECT_FALSE(savedModel.at(0).toObject().value("proxyGraphics").toArray().isEmpty());
}

// Visual styles go under the numbers the DXF reference gives their types
// (ezdxf reads them so), and a drawing of the first record version, whose
// "Shaded" was numbered 24 ("Sketchy" in DXF), reads it as "Shaded".
TEST_F(DxfWriteTest, VisualStylesKeepTheirTypesNumberedAsDxfNumbersThem)
{
  const DxfCheck check = kvnDxfCheck(written("styles.dxf", true));
  KVN_DXF_CHECK_REQUIRED(check);
  ASSERT_TRUE(check.ok) << check.error.toStdString();
  const QJsonObject styles = check.json.value("visualStyles").toObject();
  EXPECT_EQ(styles.value("Shaded").toInt(), 27);
  EXPECT_EQ(styles.value("2dWireframe").toInt(), 4);
  EXPECT_EQ(styles.value("Realistic").toInt(), 8);
  EXPECT_EQ(OdDbVisualStyle::kShadesOfGray, 23);
  EXPECT_EQ(OdDbVisualStyle::kEmptyStyle, 31);

  OdDbDatabasePtr pOld = odDbReadDrawing(OdString::fromQString(QStringLiteral(KVN_DB_FIXTURES "/drawing_format1.dwg")),
                                         &m_runtime->services());
  OdDbDictionaryPtr pStyles = pOld->getVisualStyleDictionaryId().safeOpenObject();
  OdDbVisualStylePtr pShaded = pStyles->getAt(OD_T("Shaded")).safeOpenObject();
  EXPECT_EQ(pShaded->type(), OdDbVisualStyle::kShaded);
}

// An R12 file's dimensions show the linear units' precision (DIMDEC came
// with R13): read, the drawing and its styles take $LUPREC, so a copy for
// other programs shows 1.4142 where the file did, not 1.41 (LibreCAD's
// print of it is that of the copy at DIMDEC 4, not 2).
TEST_F(DxfWriteTest, AnR12DrawingsDimensionsKeepTheLinearPrecision)
{
  for (const char* name : {"dimension-R12.dxf", "dimension-R2000.dxf"})
  {
    SCOPED_TRACE(name);
    m_pDb = sample(name);
    ASSERT_FALSE(m_pDb.isNull());
    const bool older = QByteArray(name).contains("R12");
    ASSERT_EQ(m_pDb->getLUPREC(), 4);
    EXPECT_EQ(m_pDb->getDIMDEC(), older ? 4 : 2);
    // One more, of the diagonal of a unit square: 1.4142.
    OdDbAlignedDimensionPtr pDim = OdDbAlignedDimension::createObject();
    add(pDim);
    pDim->setXLine1Point(OdGePoint3d(20, 0, 0));
    pDim->setXLine2Point(OdGePoint3d(21, 1, 0));
    pDim->setDimLinePoint(OdGePoint3d(20, 1, 0));
    pDim.release();
    const QString copy = written("dimensions.dxf", true);
    const DxfCheck check = kvnDxfCheck(copy);
    KVN_DXF_CHECK_REQUIRED(check);
    ASSERT_TRUE(check.ok) << check.error.toStdString();
    EXPECT_EQ(check.json.value("dimensionStyles").toObject().value("Standard").toInt(), older ? 4 : 2);
    if (!older)
      continue;
    // LibreCAD draws the text by DIMDEC: the copy prints as it does with 4 and not as with 2.
    const QByteArray text = kvn::testing::readFile(copy);
    ASSERT_TRUE(text.contains("\n271\n4\n"));
    const auto withPrecision = [&](const char* digits) {
      QByteArray changed = text;
      changed.replace("\n271\n4\n", QByteArray("\n271\n") + digits + "\n");
      changed.replace("$DIMDEC\n 70\n4\n", QByteArray("$DIMDEC\n 70\n") + digits + "\n");
      const QString path = m_dir.filePath(QStringLiteral("dimdec%1.dxf").arg(QLatin1String(digits)));
      return kvnLibreCadPrint(writeFile(path, changed), m_dir.path());
    };
    const DxfPrint printed = kvnLibreCadPrint(copy, m_dir.path()), four = withPrecision("4"), two = withPrecision("2");
    KVN_DXF_CHECK_REQUIRED(printed);
    ASSERT_FALSE(printed.page.isNull() || four.page.isNull() || two.page.isNull()) << printed.error.toStdString();
    const DxfPrintDifference same = kvnPrintDifference(four.page, printed.page),
                             other = kvnPrintDifference(two.page, printed.page);
    EXPECT_LT(same.missing + same.extra, 0.01);
    EXPECT_GT(other.missing + other.extra, 0.1);
  }
}

// A draw order is written with a sort handle for every entity, and ezdxf
// draws in that order.
TEST_F(DxfWriteTest, TheDrawOrderIsWrittenWithItsSortHandles)
{
  const QString a = line(0, 0, 1, 0), b = line(0, 1, 1, 1), c = line(0, 2, 1, 2);
  OdDbBlockTableRecordPtr pModel = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  OdDbSortentsTablePtr pTable = OdDbSortentsTable::cast(pModel->getSortentsTable(true));
  OdDbObjectIdArray top;
  top.append(m_pDb->getOdDbObjectId(OdDbHandle(a.toStdWString().c_str())));
  ASSERT_EQ(pTable->moveToTop(top), eOk);
  pTable.release();
  pModel.release();
  const DxfCheck check = kvnDxfCheck(written("ordered.dxf", false));
  KVN_DXF_CHECK_REQUIRED(check);
  ASSERT_TRUE(check.ok) << check.error.toStdString();
  EXPECT_EQ(kvnDxfFaults(check).join("\n").toStdString(), "");
  EXPECT_EQ(check.json.value("drawOrder").toArray(), (QJsonArray{b, c, a}));
}

// A hatch of a metric drawing comes back from DXF with its pattern's lines
// as the file gives them, at their spacing (not the inch pattern of its name).
TEST_F(DxfWriteTest, AHatchPatternComesBackAtItsSpacing)
{
  OdDbHatchPtr pHatch = OdDbHatch::createObject();
  add(pHatch);
  pHatch->setPattern(OdDbHatch::kPreDefined, OD_T("ANSI31"));
  pHatch->setPatternScale(0.5);
  pHatch->setPatternAngle(0.3);
  OdGePoint2dArray corners;
  for (const OdGePoint2d& p : {OdGePoint2d(0, 0), OdGePoint2d(20, 0), OdGePoint2d(20, 10), OdGePoint2d(0, 10)})
    corners.append(p);
  pHatch->appendLoop(OdDbHatch::kExternal | OdDbHatch::kPolyline, corners, OdGeDoubleArray(4, 0.0));
  double angle, bx, by, ox, oy;
  OdGeDoubleArray dashes;
  pHatch->getPatternDefinitionAt(0, angle, bx, by, ox, oy, dashes);
  ASSERT_NEAR(std::hypot(ox, oy), 3.175 * 0.5, 1e-9);
  pHatch.release();

  const QString path = written("hatch.dxf", false);
  OdDbDatabasePtr pBack = odDbReadDrawing(OdString::fromQString(path), &m_runtime->services());
  OdDbBlockTableRecordPtr pModel = pBack->getModelSpaceId().safeOpenObject();
  OdDbHatchPtr pRead = OdDbHatch::cast(pModel->newIterator()->entity());
  ASSERT_FALSE(pRead.isNull());
  ASSERT_EQ(pRead->numPatternDefinitions(), 1);
  double angle2, bx2, by2, ox2, oy2;
  OdGeDoubleArray dashes2;
  pRead->getPatternDefinitionAt(0, angle2, bx2, by2, ox2, oy2, dashes2);
  EXPECT_NEAR(angle2, angle, 1e-12);
  EXPECT_NEAR(ox2, ox, 1e-9);
  EXPECT_NEAR(oy2, oy, 1e-9);
  EXPECT_EQ(pRead->patternScale(), 0.5);
}

// Objects that name each other as owners (a file can say so) are kept: the
// drawing read from such a DXF file saves as DXF and as a drawing, and both
// read again.
TEST_F(DxfWriteTest, OwnersThatComeRoundToThemselvesAreSaved)
{
  line(0, 0, 10, 5);
  QByteArray text = readFile(written("plain.dxf", false));
  const QByteArray cycle = "  0\nDICTIONARY\n  5\nAAA1\n330\nAAA2\n100\nAcDbDictionary\n  3\nB\n350\nAAA2\n"
                           "  0\nDICTIONARY\n  5\nAAA2\n330\nAAA1\n100\nAcDbDictionary\n  3\nA\n350\nAAA1\n";
  text.insert(text.lastIndexOf("  0\nENDSEC\n"), cycle);
  const QString path = writeFile(m_dir.filePath("cycle.dxf"), text);
  OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(path), &m_runtime->services());
  for (const OdDb::SaveType type : {OdDb::kDxf, OdDb::kDwg})
  {
    SCOPED_TRACE(int(type));
    const OdString again = OdString::fromQString(m_dir.filePath(type == OdDb::kDxf ? "again.dxf" : "again.dwg"));
    EXPECT_NO_THROW(pDb->writeFile(again, type));
    OdDbDatabasePtr pBack;
    EXPECT_NO_THROW(pBack = odDbReadDrawing(again, &m_runtime->services()));
    EXPECT_FALSE(pBack.isNull());
  }
}

// A file that is neither a DXF file nor a drawing is refused for what it is.
TEST_F(DxfWriteTest, AFileThatIsNoDrawingIsRefusedForWhatItIs)
{
  const struct
  {
    const char* name;
    QByteArray bytes;
    const wchar_t* reason;
  } cases[] = {
    {"notes.dxf", "some notes, not a drawing\n", L"nor a DXF file"},
    {"other.dwg", QByteArray("AC1032") + QByteArray(200, '\0'), L"a DWG file of another program (AC1032)"},
    {"empty.dxf", QByteArray(), L"the file is empty"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const QString path = writeFile(m_dir.filePath(c.name), c.bytes);
    try
    {
      odDbReadDrawing(OdString::fromQString(path), &m_runtime->services());
      ADD_FAILURE() << "read";
    }
    catch (const OdError& e)
    {
      EXPECT_NE(e.description().find(c.reason), -1) << e.description().toUtf8();
      EXPECT_NE(e.description().find(OdString::fromQString(path)), -1) << e.description().toUtf8();
    }
  }
}

// Each paper layout's entities are found under that layout, whichever
// layout is current: those of "*Paper_Space" in ENTITIES, the others' in
// their blocks.
TEST_F(DxfWriteTest, EachPaperLayoutKeepsItsEntities)
{
  m_pDb = sample("layouts-R2000.dxf");
  ASSERT_FALSE(m_pDb.isNull());
  OdDbSymbolTablePtr pBlocks = m_pDb->getBlockTableId().safeOpenObject();
  const OdDbObjectId first = pBlocks->getAt(OD_T("*Paper_Space"));
  ASSERT_FALSE(first.isNull());
  line(1, 1, 20, 10, first);
  m_pDb->setCurrentLayout(OD_T("Site plan"));
  ASSERT_NE(m_pDb->getPaperSpaceId(), first);
  line(5, 5, 8, 8, m_pDb->getPaperSpaceId());
  const DxfCheck check = kvnDxfCheck(written("layouts.dxf", false));
  ASSERT_TRUE(check.ok) << check.error.toStdString();
  EXPECT_EQ(kvnDxfFaults(check).join("\n").toStdString(), "");
  const QJsonObject layouts = check.json.value("layouts").toObject();
  EXPECT_EQ(layouts.value("Layout1").toArray(), (QJsonArray{"LINE"}));
  std::map<std::string, int> found;
  for (const QJsonValue& v : layouts.value("Site plan").toArray())
    ++found[v.toString().toStdString()];
  EXPECT_EQ(found["LINE"], 1) << QJsonDocument(layouts).toJson().toStdString();
  EXPECT_GE(found["VIEWPORT"], 2);
}

// What a file gives that the drawing keeps is written so that it reads
// again: a dictionary's id without a key of its own is passed over (written
// back it would be an entry without a name, which no reader takes), a block
// reference that names no block is left out of the file.
TEST_F(DxfWriteTest, ADrawingReadFromDxfIsWrittenSoThatItReadsAgain)
{
  line(0, 0, 10, 5);
  const QByteArray plain = readFile(written("plain.dxf", false));
  const struct
  {
    const char* name;
    QByteArray record;
  } cases[] = {
    {"an id without its key", "  0\nDICTIONARY\n  5\nAAB1\n330\nC\n100\nAcDbDictionary\n360\nAAB2\n  3\nKEPT\n350\nAAB2\n"
                              "  0\nXRECORD\n  5\nAAB2\n330\nAAB1\n100\nAcDbXrecord\n  1\nkept\n"},
  };
  const QByteArray reference = "  0\nINSERT\n  5\nAAC1\n  8\n0\n  3\n_CLOSEDFILLED\n 10\n3.0\n 20\n2.0\n 30\n0.0\n";
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    QByteArray text = plain;
    text.insert(text.lastIndexOf("  0\nENDSEC\n"), c.record);
    // A block reference that names no block, among the entities.
    const int entities = text.indexOf("ENTITIES\n");
    text.insert(text.indexOf("  0\nENDSEC\n", entities), reference);
    OdDbDatabasePtr pDb =
      odDbReadDrawing(OdString::fromQString(writeFile(m_dir.filePath("input.dxf"), text)), &m_runtime->services());
    const OdString again = OdString::fromQString(m_dir.filePath("again.dxf"));
    pDb->writeFile(again, OdDb::kDxf);
    OdDbDatabasePtr pBack;
    try
    {
      pBack = odDbReadDrawing(again, &m_runtime->services());
    }
    catch (const OdError& e)
    {
      ADD_FAILURE() << e.description().toUtf8();
    }
    ASSERT_FALSE(pBack.isNull());
    EXPECT_TRUE(pBack->getOdDbObjectId(OdDbHandle(OD_T("AAC1"))).isNull());
    OdDbDictionaryPtr pDict = OdDbDictionary::cast(pBack->getOdDbObjectId(OdDbHandle(OD_T("AAB1"))).openObject());
    ASSERT_FALSE(pDict.isNull());
    EXPECT_EQ(pDict->numEntries(), 1u);
    EXPECT_TRUE(pDict->has(OD_T("KEPT")));
  }
}

// A drawing read from an ezdxf file and written as DXF needs nothing
// repaired by ezdxf's audit (its multileader style names a text style, not
// number 0).
TEST_F(DxfWriteTest, ADrawingWrittenAsDxfNeedsNoRepair)
{
  m_pDb = sample("layouts-R2018.dxf");
  ASSERT_FALSE(m_pDb.isNull());
  const DxfCheck check = kvnDxfCheck(written("again.dxf", false));
  KVN_DXF_CHECK_REQUIRED(check);
  ASSERT_TRUE(check.ok) << check.error.toStdString();
  EXPECT_EQ(kvnDxfFaults(check).join("\n").toStdString(), "");
  EXPECT_EQ(QJsonDocument(check.json.value("auditFixes").toArray()).toJson().toStdString(), "[\n]\n");
}

// A layout read from DXF, which does not list its viewports, has those of
// its block, the sheet's own first, and keeps them when saved as a drawing:
// its views are shown and published again.
TEST_F(DxfWriteTest, ALayoutReadFromDxfHasTheViewportsOfItsBlock)
{
  OdDbDatabasePtr pDb = sample("layouts-R2000.dxf");
  ASSERT_FALSE(pDb.isNull());
  const OdString saved = OdString::fromQString(m_dir.filePath("layouts.dwg"));
  pDb->writeFile(saved, OdDb::kDwg);
  for (OdDbDatabasePtr p : {pDb, odDbReadDrawing(saved, &m_runtime->services())})
  {
    OdDbDictionaryPtr pLayouts = p->getLayoutDictionaryId(false).safeOpenObject();
    OdDbLayoutPtr pLayout = OdDbLayout::cast(pLayouts->getAt(OD_T("Site plan")).openObject());
    ASSERT_FALSE(pLayout.isNull());
    const OdDbObjectIdArray viewports = pLayout->getViewportArray();
    ASSERT_EQ(viewports.size(), 3u);
    EXPECT_EQ(OdDbViewportPtr(viewports[0].safeOpenObject())->number(), 1);
    EXPECT_EQ(pLayout->overallVportId(), viewports[0]);
    EXPECT_EQ(OdDbViewportPtr(viewports[1].safeOpenObject())->viewHeight(), 40.0);
    EXPECT_EQ(OdDbViewportPtr(viewports[2].safeOpenObject())->viewHeight(), 12.0);
  }
}

// A paragraph text facing down (normal -z, as mirrored texts of other
// programs are) is written with its direction alone: a reader that takes the
// rotation angle without the normal (LibreCAD) prints it as it prints the
// other program's file, which gives the direction alone; one facing up keeps
// its angle beside the direction.
TEST_F(DxfWriteTest, AParagraphTextFacingDownIsGivenByItsDirectionAlone)
{
  const struct
  {
    OdGeVector3d normal;
    OdGeVector3d direction;
    OdGePoint3d at;
  } texts[] = {{OdGeVector3d::kZAxis, OdGeVector3d(1, 1, 0), OdGePoint3d(0, 0, 0)},
               {-OdGeVector3d::kZAxis, OdGeVector3d(1, 1, 0), OdGePoint3d(0, 40, 0)}};
  for (const auto& t : texts)
  {
    OdDbMTextPtr pText = OdDbMText::createObject();
    add(pText);
    pText->setNormal(t.normal);
    pText->setLocation(t.at);
    pText->setTextHeight(2.5);
    pText->setDirection(t.direction.normal());
    pText->setContents(OD_T("Hedge of hornbeam along the path"));
  }
  const QString copy = written("texts.dxf", false);
  QByteArray text = kvn::testing::readFile(copy);
  const int up = text.indexOf("AcDbMText\n"), down = text.indexOf("AcDbMText\n", up + 1);
  ASSERT_GT(down, up);
  ASSERT_GT(up, 0);
  EXPECT_NE(text.mid(up, down - up).indexOf("\n 50\n45.0\n"), -1);
  // The other program's file: the facing-down text without an angle.
  QByteArray other = text;
  const int angle = other.indexOf("\n 50\n", down);
  if (angle > 0 && angle < other.indexOf("\n  0\n", down))
    other.remove(angle, other.indexOf('\n', angle + 5) - angle);
  const DxfPrint printed = kvnLibreCadPrint(copy, m_dir.path()),
                 original = kvnLibreCadPrint(writeFile(m_dir.filePath("other.dxf"), other), m_dir.path());
  KVN_DXF_CHECK_REQUIRED(printed);
  ASSERT_FALSE(printed.page.isNull() || original.page.isNull()) << printed.error.toStdString();
  const DxfPrintDifference difference = kvnPrintDifference(original.page, printed.page);
  EXPECT_LT(difference.missing + difference.extra, 0.01);
}
