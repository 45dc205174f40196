// DXF files: what the drawing writes, read by outside readers (ezdxf,
// LibreCAD), and DXF files from elsewhere read into a drawing.
#include "OdDbCoreTestUtils.h"

#include "OdDbDictionary.h"
#include "OdDbDxfFile.h"
#include "OdDbLayerTable.h"
#include "OdDbProxyObject.h"
#include "OdDbSymbolTable.h"
#include "OdDbXrecord.h"
#include "OdRxDynamicLinker.h"
#include "entities/OdDb3dSolid.h"
#include "entities/OdDbBlockReference.h"
#include "entities/OdDbAttribute.h"
#include "entities/OdDbCircle.h"
#include "entities/OdDbDimension.h"
#include "entities/OdDbEllipse.h"
#include "entities/OdDbHatch.h"
#include "entities/OdDbLayout.h"
#include "entities/OdDbLight.h"
#include "entities/OdDbLine.h"
#include "entities/OdDbMText.h"
#include "entities/OdDbPolyFaceMesh.h"
#include "entities/OdDbSortentsTable.h"
#include "entities/OdDbSubDMesh.h"
#include "entities/OdDbViewport.h"
#include "entities/OdDbWipeout.h"
#include "entities/OdDbText.h"

#include "OdDbDrawingPreview.h"
#include "kvnBoundedImage.h"
#include "kvnDxfCheck.h"
#include "kvnModelSpaceOf.h"
#include "kvnTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>

using namespace kvn::testing;

namespace
{
const double kPi = 3.14159265358979323846;

class DxfFileTest : public DbTest
{
protected:
  OdDbObjectId addLayer(const OdChar* name, OdInt16 color)
  {
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
    pLayer->setName(name);
    pLayer->setColorIndex(color);
    return OdDbSymbolTablePtr(m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite))->add(pLayer);
  }
  OdDbObjectId add(OdDbEntity* pEnt, const OdChar* layer, OdDbObjectId block = OdDbObjectId())
  {
    pEnt->setDatabaseDefaults(m_pDb);
    if (layer)
    {
      EXPECT_EQ(pEnt->setLayer(OdDbSymbolTablePtr(m_pDb->getLayerTableId().safeOpenObject())->getAt(layer)), eOk);
    }
    OdDbBlockTableRecordPtr pBlock =
      (block.isNull() ? m_pDb->getModelSpaceId() : block).safeOpenObject(OdDb::kForWrite);
    return pBlock->appendOdDbEntity(pEnt);
  }
  // A small garden: a wall line, a tree circle, a path arc, a note and two
  // trees placed from a block.
  void buildGarden()
  {
    addLayer(OD_T("WALLS"), 1);
    addLayer(OD_T("TREES"), 3);
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setStartPoint(OdGePoint3d(1, 2, 0));
    pLine->setEndPoint(OdGePoint3d(40, 6, 0));
    add(pLine, OD_T("WALLS"));
    OdDbCirclePtr pCircle = OdDbCircle::createObject();
    pCircle->setCenter(OdGePoint3d(10, 10, 0));
    pCircle->setRadius(2.5);
    add(pCircle, OD_T("TREES"));
    OdDbArcPtr pArc = OdDbArc::createObject();
    pArc->setCenter(OdGePoint3d(20, 20, 0));
    pArc->setRadius(3.0);
    pArc->setStartAngle(kPi / 6);
    pArc->setEndAngle(kPi * 2 / 3);
    add(pArc, nullptr);
    OdDbTextPtr pText = OdDbText::createObject();
    pText->setPosition(OdGePoint3d(3, 4, 0));
    pText->setHeight(1.0);
    pText->setTextString(OD_T("Oak und Linde"));
    add(pText, nullptr);
    const OdDbObjectId tree = newTestBlock(m_pDb, OD_T("TREE"));
    OdDbCirclePtr pCrown = OdDbCircle::createObject();
    pCrown->setCenter(OdGePoint3d(0, 0, 0));
    pCrown->setRadius(1.5);
    add(pCrown, nullptr, tree);
    for (int i = 0; i < 2; ++i)
    {
      OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
      pRef->setBlockTableRecord(tree);
      pRef->setPosition(OdGePoint3d(15 + 10 * i, 15, 0));
      pRef->setScaleFactors(OdGeScale3d(2, 2, 2));
      add(pRef, OD_T("TREES"));
    }
  }
  // A block "TREE" of one crown.
  OdDbObjectId treeBlock()
  {
    const OdDbObjectId tree = newTestBlock(m_pDb, OD_T("TREE"));
    OdDbCirclePtr pCrown = OdDbCircle::createObject();
    pCrown->setRadius(1.5);
    add(pCrown, nullptr, tree);
    return tree;
  }
  // The files of a failing test stay for a look.
  void TearDown() override
  {
    m_dir.setAutoRemove(!HasFailure());
    DbTest::TearDown();
  }
  QString dxfPath(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

  QTemporaryDir m_dir;
};

QJsonObject entityOfType(const QJsonArray& entities, const char* type)
{
  for (const QJsonValue& v : entities)
    if (v.toObject().value("type").toString() == QLatin1String(type))
      return v.toObject();
  return QJsonObject();
}

QJsonArray pointAt(const QJsonObject& entity, int i)
{
  return entity.value("points").toArray().at(i).toArray();
}
} // namespace

// Both versions the writer offers are read by ezdxf without an audit error,
// with the entities at their places, on their layers, and the block
// references naming their block.
TEST_F(DxfFileTest, DrawingWrittenAsDxfIsReadByEzdxf)
{
  buildGarden();
  const struct
  {
    OdDb::DwgVersion version;
    const char* acadver;
  } versions[] = {{OdDb::kDHL_CURRENT, "AC1027"}, {OdDb::kDHL_1015, "AC1015"}};
  for (const auto& v : versions)
  {
    SCOPED_TRACE(v.acadver);
    const QString path = dxfPath(v.acadver) + ".dxf";
    m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf, v.version);
    const DxfCheck check = kvnDxfCheck(path);
    KVN_DXF_CHECK_REQUIRED(check);
    EXPECT_EQ(kvnDxfFaults(check).join("\n").toStdString(), "") << path.toStdString();
    EXPECT_EQ(check.json.value("version").toString(), QLatin1String(v.acadver));
    const QJsonObject counts = check.json.value("counts").toObject();
    EXPECT_EQ(counts.value("LINE").toInt(), 1);
    EXPECT_EQ(counts.value("CIRCLE").toInt(), 1);
    EXPECT_EQ(counts.value("ARC").toInt(), 1);
    EXPECT_EQ(counts.value("TEXT").toInt(), 1);
    EXPECT_EQ(counts.value("INSERT").toInt(), 2);
    const QJsonArray entities = check.json.value("entities").toArray();
    const QJsonObject line = entityOfType(entities, "LINE");
    EXPECT_EQ(line.value("layer").toString(), QLatin1String("WALLS"));
    EXPECT_EQ(pointAt(line, 1), (QJsonArray{40.0, 6.0, 0.0}));
    const QJsonObject arc = entityOfType(entities, "ARC");
    EXPECT_NEAR(arc.value("angles").toArray().at(0).toDouble(), 30.0, 1e-9);
    EXPECT_NEAR(arc.value("angles").toArray().at(1).toDouble(), 120.0, 1e-9);
    EXPECT_EQ(entityOfType(entities, "TEXT").value("text").toString(), QLatin1String("Oak und Linde"));
    const QJsonObject insert = entityOfType(entities, "INSERT");
    EXPECT_EQ(insert.value("name").toString(), QLatin1String("TREE"));
    EXPECT_EQ(insert.value("layer").toString(), QLatin1String("TREES"));
    EXPECT_EQ(insert.value("scale").toArray().at(0).toDouble(), 2.0);
    EXPECT_EQ(check.json.value("layers").toObject().value("TREES").toObject().value("color").toInt(), 3);
    EXPECT_EQ(check.json.value("blocks").toObject().value("TREE").toArray().size(), 1);
  }
}

// LibreCAD prints the file: the page shows the drawing (ink on it).
TEST_F(DxfFileTest, DrawingWrittenAsDxfIsPrintedByLibreCad)
{
  buildGarden();
  const QString path = dxfPath("garden.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  const DxfPrint print = kvnLibreCadPrint(path, m_dir.path());
  KVN_DXF_CHECK_REQUIRED(print);
  ASSERT_FALSE(print.page.isNull()) << print.error.toStdString();
  EXPECT_GT(kvnInkShare(print.page), 0.002);
}

namespace
{
// An entity as ezdxf described it, without what a new drawing numbers anew.
QJsonObject withoutHandles(QJsonObject entity)
{
  entity.remove("handle");
  return entity;
}

QJsonArray describedEntities(const DxfCheck& check, const char* key = "entities")
{
  QJsonArray out;
  for (const QJsonValue& v : check.json.value(key).toArray())
    out.append(withoutHandles(v.toObject()));
  return out;
}
} // namespace

// The garden written as DXF opens again with its entities at their places,
// on their layers, the references naming their block.
TEST_F(DxfFileTest, DrawingWrittenAsDxfOpensAgain)
{
  buildGarden();
  // Texts with carets and control characters, in their DXF spelling.
  OdDbTextPtr pNote = OdDbText::createObject();
  pNote->setTextString(OD_T("^ ^J\tEiche"));
  add(pNote, nullptr);
  const QString path = dxfPath("garden.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  OdDbDatabasePtr pBack = odDbReadDrawing(OdString::fromQString(path), &m_runtime->services());
  std::map<std::string, int> counts;
  OdDbBlockTableRecordPtr pModel = pBack->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr pEnt = it->entity();
    ++counts[pEnt->isA()->name().toUtf8()];
    if (OdDbLine* pLine = dynamic_cast<OdDbLine*>(pEnt.get()))
    {
      EXPECT_EQ(pLine->endPoint(), OdGePoint3d(40, 6, 0));
      EXPECT_EQ(pLine->layer(), OdString(OD_T("WALLS")));
    }
    if (OdDbArc* pArc = dynamic_cast<OdDbArc*>(pEnt.get()))
    {
      EXPECT_NEAR(pArc->endAngle(), kPi * 2 / 3, 1e-12);
    }
    if (OdDbText* pText = dynamic_cast<OdDbText*>(pEnt.get()))
    {
      const OdString text = pText->textString();
      EXPECT_TRUE(text == OdString(OD_T("Oak und Linde")) || text == OdString(OD_T("^ ^J\tEiche"))) << text.toUtf8();
    }
    if (OdDbBlockReference* pRef = dynamic_cast<OdDbBlockReference*>(pEnt.get()))
    {
      OdDbBlockTableRecordPtr pBlock = pRef->blockTableRecord().safeOpenObject();
      EXPECT_EQ(pBlock->getName(), OdString(OD_T("TREE")));
      EXPECT_EQ(pRef->scaleFactors().sx, 2.0);
    }
  }
  const std::map<std::string, int> expected = {{"OdDbLine", 1},           {"OdDbCircle", 1}, {"OdDbArc", 1},
                                               {"OdDbText", 2},           {"OdDbBlockReference", 2}};
  EXPECT_EQ(counts, expected);
}

// Lines come back with what they hold, the common ones (a layer and their
// points) and those with more (a colour, a linetype scale, extended data).
TEST_F(DxfFileTest, LinesOpenAgainWithTheirProperties)
{
  addLayer(OD_T("WALLS"), 1);
  struct Case
  {
    double thickness;
    OdGeVector3d normal;
    OdInt16 color;  // 256: by layer
    double ltScale;
  };
  const Case cases[] = {
    {0.0, OdGeVector3d::kZAxis, 256, 1.0},
    {2.5, OdGeVector3d(0, 0, -1), 256, 1.0},
    {0.0, OdGeVector3d(0, 1, 1), 256, 1.0},
    {1.0, OdGeVector3d::kZAxis, 3, 2.0},
  };
  for (int i = 0; i < 4; ++i)
  {
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setStartPoint(OdGePoint3d(i, 0.25, -1));
    pLine->setEndPoint(OdGePoint3d(i + 1e-9, 1e6, 3.5));
    add(pLine, i == 0 ? nullptr : OD_T("WALLS"));
    pLine->setThickness(cases[i].thickness);
    pLine->setNormal(cases[i].normal);
    pLine->setColorIndex(cases[i].color);
    pLine->setLinetypeScale(cases[i].ltScale);
  }
  const QString path = dxfPath("lines.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  OdDbDatabasePtr pBack = odDbReadDrawing(OdString::fromQString(path), &m_runtime->services());
  OdDbBlockTableRecordPtr pModel = pBack->getModelSpaceId().safeOpenObject();
  int i = 0;
  for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step(), ++i)
  {
    SCOPED_TRACE(i);
    ASSERT_LT(i, 4);
    OdDbLinePtr pLine = OdDbLine::cast(it->entity());
    ASSERT_FALSE(pLine.isNull());
    EXPECT_EQ(pLine->startPoint(), OdGePoint3d(i, 0.25, -1));
    EXPECT_EQ(pLine->endPoint(), OdGePoint3d(i + 1e-9, 1e6, 3.5));
    EXPECT_EQ(pLine->layer(), OdString(i == 0 ? OD_T("0") : OD_T("WALLS")));
    EXPECT_EQ(pLine->thickness(), cases[i].thickness);
    EXPECT_TRUE(pLine->normal().isEqualTo(cases[i].normal.normal())) << pLine->normal().x << " " << pLine->normal().y
                                                                      << " " << pLine->normal().z;
    EXPECT_EQ(pLine->colorIndex(), cases[i].color);
    EXPECT_EQ(pLine->linetypeScale(), cases[i].ltScale);
  }
  EXPECT_EQ(i, 4);
}

// ezdxf's small files, one per entity kind and version and one with every
// kind (ASCII and binary), open with each entity as ezdxf reads it; saved
// again as DXF, ezdxf reads the same entities back.
TEST_F(DxfFileTest, EzdxfFilesOpenWithTheirContentAndSaveAgain)
{
  const QString folder = m_dir.filePath("samples");
  const DxfCheck made = kvnMakeDxfSamples(folder);
  KVN_DXF_CHECK_REQUIRED(made);
  ASSERT_TRUE(made.ok) << made.error.toStdString();
  const QJsonArray files = made.json.value("made").toArray();
  ASSERT_GT(files.size(), 20);
  QStringList sources, copies;
  for (const QJsonValue& v : files)
    sources << QDir(folder).filePath(v.toObject().value("file").toString());
  for (const QString& source : sources)
  {
    SCOPED_TRACE(source.toStdString());
    const QString again = QDir(folder).filePath(QStringLiteral("again-") + QFileInfo(source).fileName());
    try
    {
      OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(source), &m_runtime->services());
      pDb->writeFile(OdString::fromQString(again), OdDb::kDxf);
      copies << again;
    }
    catch (const OdError& e)
    {
      ADD_FAILURE() << "not opened: " << e.description().toUtf8();
      copies << QString();
    }
  }
  const QMap<QString, DxfCheck> originals = kvnDxfCheckAll(sources);
  QStringList written = copies;
  written.removeAll(QString());
  const QMap<QString, DxfCheck> readBack = kvnDxfCheckAll(written);
  for (int i = 0; i < sources.size(); ++i)
  {
    if (copies[i].isEmpty())
      continue;
    SCOPED_TRACE(sources[i].toStdString());
    const DxfCheck original = originals.value(sources[i]);
    ASSERT_TRUE(original.ok) << original.error.toStdString();
    const DxfCheck back = readBack.value(copies[i]);
    EXPECT_EQ(kvnDxfFaults(back).join("\n").toStdString(), "");
    EXPECT_EQ(QJsonDocument(describedEntities(back)).toJson().toStdString(),
              QJsonDocument(describedEntities(original)).toJson().toStdString());
    const QJsonObject blocks = original.json.value("blocks").toObject();
    for (auto it = blocks.begin(); it != blocks.end(); ++it)
      EXPECT_EQ(back.json.value("blocks").toObject().value(it.key()).toArray().size(), it.value().toArray().size())
        << it.key().toStdString();
    // No object is lost (a new drawing may add its own); those the
    // platform's classes hold less of than ezdxf writes (multileader styles)
    // are written back as they were.
    const QJsonObject objects = original.json.value("objects").toObject();
    for (auto it = objects.begin(); it != objects.end(); ++it)
      EXPECT_GE(back.json.value("objects").toObject().value(it.key()).toInt(), it.value().toInt()) << it.key().toStdString();
    // (An R12 file has no objects: ezdxf makes its own.)
    for (const char* kind : {"MLEADERSTYLE", "DICTIONARYVAR"})
    {
      if (original.json.value("version").toString() == QLatin1String("AC1009"))
        break;
      const QJsonArray backTags = back.json.value("objectTags").toObject().value(kind).toArray();
      for (const QJsonValue& tags : original.json.value("objectTags").toObject().value(kind).toArray())
        EXPECT_TRUE(backTags.contains(tags)) << kind << ": " << QJsonDocument(tags.toArray()).toJson().toStdString();
    }
  }
}

namespace
{
// The dimensions of a drawing's model space: class name and measurement, in order.
std::vector<std::pair<std::string, double>> dimensionsOf(OdDbDatabase* pDb)
{
  std::vector<std::pair<std::string, double>> found;
  OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
    if (OdDbDimensionPtr pDim = OdDbDimension::cast(it->entity()))
      found.emplace_back(pDim->isA()->name().toUtf8(), pDim->measurement());
  return found;
}

// What ezdxf's sample dimensions are (check.py): linear 3, aligned 5 (a
// rotated one to ezdxf), radius 2, diameter 4, two right angles, ordinates 3 and 4.
const std::vector<std::pair<std::string, double>> kEzdxfDimensions = {
  {"OdDbRotatedDimension", 3.0},       {"OdDbRotatedDimension", 5.0},      {"OdDbRadialDimension", 2.0},
  {"OdDbDiametricDimension", 4.0},     {"OdDb3PointAngularDimension", kPi / 2}, {"OdDb2LineAngularDimension", kPi / 2},
  {"OdDbOrdinateDimension", 3.0},      {"OdDbOrdinateDimension", 4.0}};

void expectDimensions(const std::vector<std::pair<std::string, double>>& found,
                      const std::vector<std::pair<std::string, double>>& expected)
{
  ASSERT_EQ(found.size(), expected.size());
  for (size_t i = 0; i < found.size(); ++i)
  {
    EXPECT_EQ(found[i].first, expected[i].first) << i;
    EXPECT_NEAR(found[i].second, expected[i].second, 1e-9) << i;
  }
}
} // namespace

// ezdxf's dimensions of every kind open as their kind with their points, in
// files with subclass sections and without (R12), ASCII and binary.
TEST_F(DxfFileTest, EzdxfDimensionsOpenAsTheirKindWithTheirMeasurement)
{
  const QString folder = m_dir.filePath("samples");
  const DxfCheck made = kvnMakeDxfSamples(folder);
  KVN_DXF_CHECK_REQUIRED(made);
  ASSERT_TRUE(made.ok) << made.error.toStdString();
  for (const char* name : {"dimension-R12.dxf", "dimension-R2000.dxf", "dimension-R2018.dxf", "all-R2010-binary.dxf"})
  {
    SCOPED_TRACE(name);
    OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(QDir(folder).filePath(name)), &m_runtime->services());
    expectDimensions(dimensionsOf(pDb), kEzdxfDimensions);
    OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
      if (OdDbRotatedDimensionPtr pDim = OdDbRotatedDimension::cast(it->entity()))
      {
        EXPECT_EQ(pDim->layer(), OdString(OD_T("NOTES")));
        EXPECT_EQ(pDim->xLine2Point(), OdGePoint3d(3, 0, 0));
        EXPECT_EQ(pDim->dimLinePoint(), OdGePoint3d(0, 2, 0));
        EXPECT_EQ(OdDbSymbolTable::recordName(pDim->dimBlockId()), OdString(OD_T("*D1")));
        break;
      }
  }
}

// Dimensions of every kind this program writes pass ezdxf's audit, which
// reads their kind and measurement, and open again as they were.
TEST_F(DxfFileTest, DimensionsWrittenAsDxfPassEzdxfAndOpenAgain)
{
  const OdDbObjectId style = m_pDb->getDimStyleStandardId();
  auto placed = [&](OdDbDimension* pDim) {
    pDim->setDimensionStyle(style);
    pDim->setTextPosition(OdGePoint3d(1, 1, 0));
    add(pDim, nullptr);
  };
  OdDbRotatedDimensionPtr pLinear = OdDbRotatedDimension::createObject();
  pLinear->setXLine1Point(OdGePoint3d(0, 0, 0));
  pLinear->setXLine2Point(OdGePoint3d(3, 4, 0));
  pLinear->setDimLinePoint(OdGePoint3d(0, 6, 0));
  pLinear->setRotation(kPi / 2);
  placed(pLinear);
  OdDbAlignedDimensionPtr pAligned = OdDbAlignedDimension::createObject();
  pAligned->setXLine1Point(OdGePoint3d(0, 0, 0));
  pAligned->setXLine2Point(OdGePoint3d(3, 4, 0));
  pAligned->setDimLinePoint(OdGePoint3d(-1, 1, 0));
  placed(pAligned);
  OdDbRadialDimensionPtr pRadius = OdDbRadialDimension::createObject();
  pRadius->setCenter(OdGePoint3d(10, 0, 0));
  pRadius->setChordPoint(OdGePoint3d(10, 2.5, 0));
  placed(pRadius);
  OdDbDiametricDimensionPtr pDiameter = OdDbDiametricDimension::createObject();
  pDiameter->setChordPoint(OdGePoint3d(21, 0, 0));
  pDiameter->setFarChordPoint(OdGePoint3d(19, 0, 0));
  placed(pDiameter);
  OdDb3PointAngularDimensionPtr pAngle = OdDb3PointAngularDimension::createObject();
  pAngle->setCenterPoint(OdGePoint3d(0, 0, 0));
  pAngle->setXLine1Point(OdGePoint3d(4, 0, 0));
  pAngle->setXLine2Point(OdGePoint3d(0, 4, 0));
  pAngle->setArcPoint(OdGePoint3d(3, 3, 0));
  placed(pAngle);
  OdDb2LineAngularDimensionPtr pLines = OdDb2LineAngularDimension::createObject();
  pLines->setXLine1Start(OdGePoint3d(0, 0, 0));
  pLines->setXLine1End(OdGePoint3d(4, 0, 0));
  pLines->setXLine2Start(OdGePoint3d(0, 0, 0));
  pLines->setXLine2End(OdGePoint3d(2, 2, 0));
  pLines->setArcPoint(OdGePoint3d(3, 1, 0));
  placed(pLines);
  for (bool xAxis : {true, false})
  {
    OdDbOrdinateDimensionPtr pOrdinate = OdDbOrdinateDimension::createObject();
    pOrdinate->setOrigin(OdGePoint3d(1, 1, 0));
    pOrdinate->setDefiningPoint(OdGePoint3d(4, 6, 0));
    pOrdinate->setLeaderEndPoint(OdGePoint3d(5, 8, 0));
    pOrdinate->setUsingXAxis(xAxis);
    placed(pOrdinate);
  }
  const std::vector<std::pair<std::string, double>> expected = {
    {"OdDbRotatedDimension", 4.0},       {"OdDbAlignedDimension", 5.0},      {"OdDbRadialDimension", 2.5},
    {"OdDbDiametricDimension", 2.0},     {"OdDb3PointAngularDimension", kPi / 2}, {"OdDb2LineAngularDimension", kPi / 4},
    {"OdDbOrdinateDimension", 3.0},      {"OdDbOrdinateDimension", 5.0}};
  expectDimensions(dimensionsOf(m_pDb), expected);
  // ezdxf's measurement: lengths, angles in degrees, an ordinate's offset
  // from the origin (an aligned one along the angle written with it).
  const double ezdxfMeasurement[] = {4.0, 5.0, 2.5, 2.0, 90.0, 45.0};
  for (OdDb::DwgVersion version : {OdDb::kDHL_CURRENT, OdDb::kDHL_1015})
  {
    SCOPED_TRACE(version);
    const QString path = dxfPath(version == OdDb::kDHL_1015 ? "dimensions-AC1015.dxf" : "dimensions.dxf");
    m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf, version);
    const DxfCheck check = kvnDxfCheck(path);
    KVN_DXF_CHECK_REQUIRED(check);
    EXPECT_EQ(kvnDxfFaults(check).join("\n").toStdString(), "");
    const QJsonArray entities = check.json.value("entities").toArray();
    ASSERT_EQ(entities.size(), 8) << QJsonDocument(check.json).toJson().toStdString();
    const int types[] = {0, 1, 4, 3, 5, 2, 6 + 64, 6};
    for (int i = 0; i < 8; ++i)
    {
      const QJsonObject e = entities.at(i).toObject();
      EXPECT_EQ(e.value("dimtype").toInt() & ~128, types[i]) << i;  // 128: the text where it was put
      if (i < 6)
        EXPECT_NEAR(e.value("measurement").toDouble(), ezdxfMeasurement[i], 1e-9) << i;
      else
        EXPECT_EQ(e.value("measurement").toArray(), (QJsonArray{3.0, 5.0, 0.0})) << i;
    }
    OdDbDatabasePtr pBack = odDbReadDrawing(OdString::fromQString(path), &m_runtime->services());
    expectDimensions(dimensionsOf(pBack), expected);
  }
}

// An aligned dimension measures in its plane, where its lines are drawn: a
// definition point off the plane (as another program's file has one, of
// survey coordinates) counts at its foot, and the measurement written (42)
// is that distance; points in the plane, of the default normal or a tilted
// one, keep their distance to the last bit.
TEST_F(DxfFileTest, AlignedDimensionsMeasureInTheirPlane)
{
  struct Case
  {
    const char* name;
    OdGePoint3d p1, p2;
    OdGeVector3d normal;
    bool inPlane;
    double expected;
  };
  const OdGeVector3d tilted(0, 0.6, 0.8);
  const OdGeVector3d across(3, 4, -3);  // at right angles to the tilted normal
  const OdGePoint3d survey(512345.678, 6712345.25, 87.5);
  const OdGePoint3d fileP1(-473.7587524534901, 10344.68927305872, 1.0);
  const OdGePoint3d fileP2(-54.05474532926735, 11789.64909083308, 0.0);
  const Case cases[] = {
    {"another program's file, one point lifted", fileP1, fileP2, OdGeVector3d::kZAxis, false, 1504.679477024474},
    {"in the plane", OdGePoint3d(0, 0, 0), OdGePoint3d(3, 4, 0), OdGeVector3d::kZAxis, true, 5.0},
    {"in a raised plane", OdGePoint3d(1, 2, 7.5), OdGePoint3d(4, 6, 7.5), OdGeVector3d::kZAxis, true, 5.0},
    {"lifted, millimetres", OdGePoint3d(0, 0, 0), OdGePoint3d(3000, 4000, 2500), OdGeVector3d::kZAxis, false, 5000.0},
    {"survey, lifted", survey, survey + OdGeVector3d(30, 40, -12.25), OdGeVector3d::kZAxis, false, 50.0},
    {"tilted plane", OdGePoint3d(0, 0, 0), OdGePoint3d::kOrigin + across, tilted, true, std::sqrt(34.0)},
    {"tilted plane, lifted", OdGePoint3d(0, 0, 0), OdGePoint3d::kOrigin + across + tilted * 2.0, tilted, false,
     std::sqrt(34.0)},
    {"tilted plane, survey", survey, survey + across, tilted, true, std::sqrt(34.0)},
    {"tilted plane, survey, lifted", survey - tilted * 0.5, survey + across + tilted * 3.0, tilted, false,
     std::sqrt(34.0)},
  };
  const QString blank = dxfPath("blank.dxf");
  m_pDb->writeFile(OdString::fromQString(blank), OdDb::kDxf);
  QByteArray bytes = kvn::testing::readFile(blank);
  auto num = [](double v) { return QByteArray::number(v, 'g', 17); };
  auto point = [&](int code, const OdGePoint3d& p) {
    return QByteArray::number(code).rightJustified(3) + "\n" + num(p.x) + "\n" +
           QByteArray::number(code + 10).rightJustified(3) + "\n" + num(p.y) + "\n" +
           QByteArray::number(code + 20).rightJustified(3) + "\n" + num(p.z) + "\n";
  };
  QByteArray records;
  int handle = 0xF000;
  for (const Case& c : cases)
  {
    const OdGeVector3d n = c.normal.normal();
    records += "  0\nDIMENSION\n  5\n" + QByteArray::number(handle++, 16).toUpper() +
               "\n100\nAcDbEntity\n  8\n0\n100\nAcDbDimension\n" + point(10, c.p2) +
               point(11, c.p1) + " 70\n33\n 42\n" + num(c.expected) + "\n" +
               point(210, OdGePoint3d::kOrigin + n) + "100\nAcDbAlignedDimension\n" + point(13, c.p1) +
               point(14, c.p2);
  }
  const QByteArray entities("  2\nENTITIES\n");
  bytes.insert(bytes.indexOf(entities) + entities.size(), records);
  const QString fixturePath = dxfPath("aligned-off-plane.dxf");
  {
    QFile f(fixturePath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  OdDbDatabasePtr pRead = odDbReadDrawing(OdString::fromQString(fixturePath), &m_runtime->services());
  ASSERT_FALSE(pRead.isNull());
  const QString savedPath = dxfPath("aligned-off-plane-saved.dxf");
  pRead->writeFile(OdString::fromQString(savedPath), OdDb::kDxf);
  const QByteArray saved = kvn::testing::readFile(savedPath);
  std::vector<double> written;
  for (int at = saved.indexOf("  0\nDIMENSION\n"); at >= 0; at = saved.indexOf("  0\nDIMENSION\n", at + 1))
  {
    const int code = saved.indexOf("\n 42\n", at);
    ASSERT_GE(code, 0);
    const int start = code + 5;
    written.push_back(saved.mid(start, saved.indexOf('\n', start) - start).trimmed().toDouble());
  }
  std::vector<OdDbAlignedDimensionPtr> read;
  OdDbBlockTableRecordPtr pModel = pRead->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
    if (OdDbAlignedDimensionPtr pDim = OdDbAlignedDimension::cast(it->entity()))
      read.push_back(pDim);
  ASSERT_EQ(read.size(), std::size(cases));
  ASSERT_EQ(written.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
  {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const double measured = read[i]->measurement();
    EXPECT_NEAR(measured, c.expected, 1e-9 * std::max(1.0, c.expected));
    EXPECT_NEAR(written[i], c.expected, 1e-9 * std::max(1.0, c.expected));
    if (c.inPlane)
    {
      EXPECT_EQ(measured, read[i]->xLine1Point().distanceTo(read[i]->xLine2Point()));
    }
  }
  // ezdxf reads in the saved file what the fixture gives, the measurement too.
  const DxfCheck compared = kvnDxfCompare(fixturePath, savedPath);
  KVN_DXF_CHECK_REQUIRED(compared);
  ASSERT_TRUE(compared.ok) << compared.error.toStdString();
  EXPECT_EQ(compared.json.value("compared").toInt(), int(std::size(cases)));
  EXPECT_EQ(compared.json.value("equal").toInt(), int(std::size(cases)))
    << QJsonDocument(compared.json.value("differing").toArray()).toJson().toStdString();
}

// ezdxf's polyface, polygon and subdivision meshes open with their vertices
// and faces (hidden edges and creases kept), with subclass sections and
// without (R12, which has no subdivision meshes).
TEST_F(DxfFileTest, EzdxfMeshesOpenWithTheirVerticesAndFaces)
{
  const QString folder = m_dir.filePath("samples");
  const DxfCheck made = kvnMakeDxfSamples(folder);
  KVN_DXF_CHECK_REQUIRED(made);
  ASSERT_TRUE(made.ok) << made.error.toStdString();
  for (const char* version : {"R12", "R2000", "R2018"})
  {
    SCOPED_TRACE(version);
    std::vector<OdDbDatabasePtr> drawings;  // kept open while their entities are looked at
    auto firstEntity = [&](const char* kind) {
      const QString file = QDir(folder).filePath(QString("%1-%2.dxf").arg(kind, version));
      drawings.push_back(odDbReadDrawing(OdString::fromQString(file), &m_runtime->services()));
      OdDbBlockTableRecordPtr pModel = drawings.back()->getModelSpaceId().safeOpenObject();
      OdDbObjectIteratorPtr it = pModel->newIterator();
      return it->done() ? OdDbEntityPtr() : it->entity();
    };
    OdDbPolyFaceMeshPtr pFaces = OdDbPolyFaceMesh::cast(firstEntity("polyface"));
    ASSERT_FALSE(pFaces.isNull());
    EXPECT_EQ(pFaces->layer(), OdString(OD_T("TERRAIN")));
    ASSERT_EQ(pFaces->numVertices(), 5);
    ASSERT_EQ(pFaces->numFaces(), 2);
    OdGePoint3d last;
    pFaces->getVertexAt(4, last);
    EXPECT_EQ(last, OdGePoint3d(7, 0, 2));
    OdInt16 quad[4], triangle[4];
    pFaces->getFaceAt(0, quad);
    pFaces->getFaceAt(1, triangle);
    EXPECT_EQ(std::vector<int>(quad, quad + 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<int>(triangle, triangle + 4), (std::vector<int>{2, 5, -3, 0}));

    OdDbPolygonMeshPtr pGrid = OdDbPolygonMesh::cast(firstEntity("polymesh"));
    ASSERT_FALSE(pGrid.isNull());
    ASSERT_EQ(pGrid->mSize(), 3);
    ASSERT_EQ(pGrid->nSize(), 4);
    EXPECT_FALSE(pGrid->isMClosed());
    EXPECT_TRUE(pGrid->isNClosed());
    OdGePoint3d corner;
    pGrid->getVertexAt(2, 3, corner);
    EXPECT_EQ(corner, OdGePoint3d(4, 4.5, 1));

    if (std::string(version) == "R12")
      continue;
    OdDbSubDMeshPtr pMesh = OdDbSubDMesh::cast(firstEntity("mesh"));
    ASSERT_FALSE(pMesh.isNull());
    OdGePoint3dArray vertices;
    OdInt32Array faces, edges;
    OdGeDoubleArray creases;
    pMesh->getVertices(vertices);
    pMesh->getFaceArray(faces);
    pMesh->getEdgeArray(edges);
    pMesh->getCrease(creases);
    ASSERT_EQ(vertices.size(), 5u);
    EXPECT_EQ(vertices[4], OdGePoint3d(2, 2, 3));
    EXPECT_EQ(std::vector<OdInt32>(faces.begin(), faces.end()),
              (std::vector<OdInt32>{3, 0, 1, 4, 3, 1, 2, 4, 3, 2, 3, 4, 3, 3, 0, 4}));
    EXPECT_EQ(pMesh->subdLevel(), 1);
    // The creased edges, whichever way round they are held.
    std::map<std::pair<int, int>, double> creased;
    ASSERT_EQ(creases.size(), edges.size() / 2);
    for (OdUInt32 i = 0; i < creases.size(); ++i)
      if (creases[i] != 0.0)
        creased[std::minmax(edges[2 * i], edges[2 * i + 1])] = creases[i];
    EXPECT_EQ(creased, (std::map<std::pair<int, int>, double>{{{0, 1}, 1.0}, {{2, 4}, 2.5}}));
  }
}

// ezdxf's paper layout opens with its paper and its viewports: their size
// and centre on the sheet and the view of model space each shows.
TEST_F(DxfFileTest, EzdxfLayoutsOpenWithTheirViewports)
{
  const QString folder = m_dir.filePath("samples");
  const DxfCheck made = kvnMakeDxfSamples(folder);
  KVN_DXF_CHECK_REQUIRED(made);
  ASSERT_TRUE(made.ok) << made.error.toStdString();
  struct View
  {
    OdGePoint3d center;
    double width, height;
    OdGePoint2d viewCenter;
    double viewHeight;
  };
  const View expected[] = {{OdGePoint3d(110, 80, 0), 180, 120, OdGePoint2d(10, 10), 40},
                           {OdGePoint3d(330, 220, 0), 60, 40, OdGePoint2d(25, 5), 12}};
  for (const char* name : {"layouts-R2000.dxf", "layouts-R2018.dxf"})
  {
    SCOPED_TRACE(name);
    OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(QDir(folder).filePath(name)), &m_runtime->services());
    OdDbDictionaryPtr pLayouts = pDb->getLayoutDictionaryId(false).safeOpenObject();
    OdDbLayoutPtr pLayout = OdDbLayout::cast(pLayouts->getAt(OD_T("Site plan")).openObject());
    ASSERT_FALSE(pLayout.isNull());
    EXPECT_TRUE(pLayouts->has(OD_T("Model")));
    double paperWidth = 0, paperHeight = 0;
    pLayout->getPlotPaperSize(paperWidth, paperHeight);
    EXPECT_NEAR(paperWidth, 420, 1e-9);
    EXPECT_NEAR(paperHeight, 297, 1e-9);
    OdDbBlockTableRecordPtr pSheet = pLayout->getBlockTableRecordId().safeOpenObject();
    EXPECT_EQ(pSheet->getLayoutId(), pLayout->objectId());
    int found = 0;
    for (OdDbObjectIteratorPtr it = pSheet->newIterator(); !it->done(); it->step())
    {
      OdDbViewportPtr pView = OdDbViewport::cast(it->entity());
      if (pView.isNull())
        continue;
      for (const View& v : expected)
        if (pView->centerPoint() == v.center)
        {
          ++found;
          EXPECT_EQ(pView->width(), v.width);
          EXPECT_EQ(pView->height(), v.height);
          EXPECT_EQ(pView->viewCenter(), v.viewCenter);
          EXPECT_EQ(pView->viewHeight(), v.viewHeight);
          EXPECT_EQ(pView->viewDirection(), OdGeVector3d::kZAxis);
          EXPECT_TRUE(pView->isOn());
        }
    }
    EXPECT_EQ(found, 2);
  }
}

// An entity and an object of classes this program does not know (made by
// ezdxf) are kept as proxies, from ASCII and binary files; saved again as
// DXF, they are under their class with the same items, their handles naming
// what they named.
TEST_F(DxfFileTest, UnknownObjectsAreWrittenBackUnchanged)
{
  const QString folder = m_dir.filePath("samples");
  const DxfCheck made = kvnMakeDxfSamples(folder);
  KVN_DXF_CHECK_REQUIRED(made);
  ASSERT_TRUE(made.ok) << made.error.toStdString();
  for (const char* name : {"unknown-R2013.dxf", "unknown-R2013-binary.dxf"})
  {
    SCOPED_TRACE(name);
    const QString source = QDir(folder).filePath(name);
    const QString again = QDir(folder).filePath(QStringLiteral("again-") + name);
    OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(source), &m_runtime->services());
    int proxies = 0;
    OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
      proxies += it->entity()->isAProxy() ? 1 : 0;
    EXPECT_EQ(proxies, 1);
    pDb->writeFile(OdString::fromQString(again), OdDb::kDxf);

    const QMap<QString, DxfCheck> checks = kvnDxfCheckAll({source, again});
    const DxfCheck original = checks.value(source), back = checks.value(again);
    ASSERT_TRUE(original.ok) << original.error.toStdString();
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    EXPECT_EQ(kvnDxfFaults(back).join("\n").toStdString(), "");
    const QJsonArray kept = original.json.value("unknown").toArray();
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(QJsonDocument(back.json.value("unknown").toArray()).toJson().toStdString(),
              QJsonDocument(kept).toJson().toStdString());
    for (const char* name : {"KVNTEST_ENTITY", "KVNTEST_OBJECT"})
      EXPECT_EQ(QJsonDocument(back.json.value("classes").toObject().value(name).toObject()).toJson().toStdString(),
                QJsonDocument(original.json.value("classes").toObject().value(name).toObject()).toJson().toStdString())
        << name;
  }
}

// Damaged files are refused with the line (ASCII) or offset (binary) where
// the damage is, and the drawing reads nothing of them.
TEST_F(DxfFileTest, DamagedFilesAreRefusedWithTheirLineAndReadNothing)
{
  buildGarden();
  const QString path = dxfPath("garden.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  const QByteArray sound = kvn::testing::readFile(path);
  QList<QByteArray> lines = sound.split('\n');
  // The line (1-based) of the first group code of a LINE's end point.
  int lineEnd = 0;
  for (int i = 0; i + 1 < lines.size() && !lineEnd; ++i)
    if (lines[i] == "  0" && lines[i + 1] == "LINE")
      for (int k = i; k + 1 < lines.size(); k += 2)
        if (lines[k] == " 11")
        {
          lineEnd = k + 1;
          break;
        }
  ASSERT_GT(lineEnd, 0);
  auto with = [&](int line, const QByteArray& text) {
    QList<QByteArray> copy = lines;
    copy[line - 1] = text;
    return copy.join('\n');
  };
  const struct
  {
    const char* what;
    QByteArray bytes;
    const char* where;  // in the message
  } cases[] = {
    // Cut after a whole group inside a section (the line's end point's x).
    {"cut off", lines.mid(0, lineEnd + 1).join('\n') + '\n', "does not end"},
    {"no group code", with(lineEnd, "1x"), nullptr},
    {"a line missing", [&] {
       QList<QByteArray> copy = lines;
       copy.removeAt(lineEnd);
       return copy.join('\n');
     }(), "line"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const OdString damaged = OdString::fromQString(dxfPath("damaged.dxf"));
    kvn::testing::writeFile(damaged.toQString(), c.bytes);
    OdDbDatabasePtr pDb = OdDbDatabase::createObject();
    pDb->setAppServices(&m_runtime->services());
    OdString message;
    try
    {
      pDb->readFile(damaged);
      ADD_FAILURE() << "read";
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(e.code(), eInvalidDrawing);
      message = e.description();
      const std::string text = message.toUtf8();
      if (c.where)
        EXPECT_NE(text.find(c.where), std::string::npos) << text;
      else
        EXPECT_NE(text.find("line " + std::to_string(lineEnd)), std::string::npos) << text;
    }
    EXPECT_EQ(pDb->numObjects(), 0u);
    // Read in small parts on several threads, the file is refused the same way.
    for (size_t textPart : {size_t(16), size_t(300)})
    {
      OdDbDatabasePtr pParts = OdDbDatabase::createObject();
      pParts->setAppServices(&m_runtime->services());
      try
      {
        OdDbDxfFile::readInto(pParts, reinterpret_cast<const OdUInt8*>(c.bytes.constData()), size_t(c.bytes.size()),
                              damaged, OdDbDxfFile::ReadParts{textPart, 1});
        ADD_FAILURE() << "read in parts of " << textPart;
      }
      catch (const OdError& e)
      {
        EXPECT_EQ(e.description(), message) << textPart;
      }
      EXPECT_EQ(pParts->numObjects(), 0u);
    }
  }
  // A binary file cut short names the offset.
  const QString binary = QDir(m_dir.path()).filePath("binary.dxf");
  QByteArray bin("AutoCAD Binary DXF\r\n\x1a", 22);
  bin.append(QByteArray("\0\0SECTION\0\x02\0HEADER\0\x09\0$ACADVER\0\x01\0AC10", 36));
  kvn::testing::writeFile(binary, bin);
  OdDbDatabasePtr pDb = OdDbDatabase::createObject();
  pDb->setAppServices(&m_runtime->services());
  try
  {
    pDb->readFile(OdString::fromQString(binary));
    ADD_FAILURE() << "read";
  }
  catch (const OdError& e)
  {
    EXPECT_NE(e.description().toUtf8().find("offset"), std::string::npos) << e.description().toUtf8();
  }
  EXPECT_EQ(pDb->numObjects(), 0u);
}

// A record whose kind cannot be told (a dimension's type flags that are no
// number) is skipped alike, whether the file is read whole or in parts.
TEST_F(DxfFileTest, ARecordOfNoKindIsSkippedAlikeWholeAndInParts)
{
  buildGarden();
  const QString path = dxfPath("garden.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  QByteArray bytes = kvn::testing::readFile(path);
  const int entities = bytes.indexOf("  2\nENTITIES\n");
  ASSERT_GT(entities, 0);
  bytes.insert(bytes.indexOf("  0\nLINE\n", entities), "  0\nDIMENSION\n  8\n0\n 70\n3&\n");
  kvn::testing::writeFile(path, bytes);
  OdDbDatabasePtr pWhole = odDbReadDrawing(OdString::fromQString(path), &m_runtime->services());
  OdDbDatabasePtr pParts = OdDbDatabase::createObject();
  pParts->setAppServices(&m_runtime->services());
  OdDbDxfFile::readInto(pParts, reinterpret_cast<const OdUInt8*>(bytes.constData()), size_t(bytes.size()),
                        OdString::fromQString(path), OdDbDxfFile::ReadParts{16, 1});
  std::string whole, parts;
  OdDbDxfFile::write(pWhole, whole, OdDb::kDHL_CURRENT);
  OdDbDxfFile::write(pParts, parts, OdDb::kDHL_CURRENT);
  EXPECT_EQ(whole, parts);
  const std::vector<std::string>& told = m_runtime->services().warnings;
  ASSERT_EQ(told.size(), 2u);
  EXPECT_NE(told[0].find("1 DIMENSION records skipped"), std::string::npos) << told[0];
  EXPECT_EQ(told[1], told[0]);
}

// A file read in many small parts, its entities made in short runs on
// several threads, gives the drawing one thread reads: written again, the
// same DXF text, also when its lines end in CR LF and its group codes are
// spelled with tabs, spaces or leading zeros. Plain lines (on layers, with thicknesses and normals) lie
// among lines with more, in model space, in paper space and in a block.
TEST_F(DxfFileTest, FileReadInPartsGivesTheSameDrawing)
{
  buildGarden();
  const OdDbObjectId tree = OdDbSymbolTablePtr(m_pDb->getBlockTableId().safeOpenObject())->getAt(OD_T("TREE"));
  const OdChar* layers[] = {nullptr, OD_T("WALLS"), OD_T("TREES")};
  for (int i = 0; i < 300; ++i)
  {
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setStartPoint(OdGePoint3d(i * 0.1, -i, 1e-7 * i));
    pLine->setEndPoint(OdGePoint3d(i + 0.5, 3.25, -2));
    add(pLine, layers[i % 3], i % 50 == 49 ? tree : i % 50 == 24 ? m_pDb->getPaperSpaceId() : OdDbObjectId());
    if (i % 4 == 1)
      pLine->setThickness(0.5 * i);
    if (i % 5 == 2)
      pLine->setNormal(OdGeVector3d(0, 1, 1).normal());
    if (i % 7 == 3)
      pLine->setColorIndex(static_cast<OdInt16>(1 + i % 200));
  }
  const QString path = dxfPath("parts.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  const QByteArray bytes = kvn::testing::readFile(path);
  OdDbDatabasePtr pWhole = odDbReadDrawing(OdString::fromQString(path), &m_runtime->services());
  std::string whole, parts;
  OdDbDxfFile::write(pWhole, whole, OdDb::kDHL_CURRENT);
  // The same text with a byte order mark and lines ending in CR LF, as other writers give it.
  QByteArray crlf = "\xEF\xBB\xBF" + bytes;
  crlf.replace("\n", "\r\n");
  // Group codes spelled other ways: tabs and spaces about them, leading zeros.
  QList<QByteArray> lines = bytes.split('\n');
  for (int i = 0; i + 1 < lines.size(); i += 2)
    lines[i] = i % 4 ? "\t" + lines[i].trimmed() + " " : "0000000000" + lines[i].trimmed();
  const QByteArray spelled = lines.join('\n');
  for (const QByteArray& text : {bytes, crlf, spelled})
    for (size_t textPart : {size_t(16), size_t(100), size_t(1000)})
    {
      SCOPED_TRACE(textPart);
      OdDbDatabasePtr pParts = OdDbDatabase::createObject();
      pParts->setAppServices(&m_runtime->services());
      OdDbDxfFile::readInto(pParts, reinterpret_cast<const OdUInt8*>(text.constData()), size_t(text.size()),
                            OdString::fromQString(path), OdDbDxfFile::ReadParts{textPart, 1});
      OdDbDxfFile::write(pParts, parts, OdDb::kDHL_CURRENT);
      EXPECT_EQ(pParts->numObjects(), pWhole->numObjects());
      EXPECT_TRUE(parts == whole);
    }
}

// An entity's owner: the space its owner names, else paper space where its
// paper space flag says so, else model space; alike one by one and many.
TEST_F(DxfFileTest, EntitiesGoWhereTheirOwnerOrPaperFlagSays)
{
  buildGarden();
  auto handleOf = [](const OdDbObjectId& id) { return id.getHandle().ascii().toQString().toLatin1(); };
  const QByteArray tree = handleOf(OdDbSymbolTablePtr(m_pDb->getBlockTableId().safeOpenObject())->getAt(OD_T("TREE")));
  const QByteArray layer = handleOf(m_pDb->getLayerZeroId());
  const QString path = dxfPath("owners.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  QByteArray bytes = kvn::testing::readFile(path);
  // The line at x is owned by (330) and flagged (67) as said; where it should go.
  const struct
  {
    int x;
    QByteArray owner, paper;
    const char* expected;
  } cases[] = {{1001, "", "1", "paper"}, {1002, "", "", "model"},   {1003, layer, "1", "paper"},
               {1004, tree, "1", "paper"}, {1005, "", "0", "model"}, {1006, tree, "", "model"}};
  QByteArray lines;
  for (const auto& c : cases)
    lines += "  0\nLINE\n" + (c.owner.isEmpty() ? QByteArray() : "330\n" + c.owner + "\n") + "100\nAcDbEntity\n" +
             (c.paper.isEmpty() ? QByteArray() : " 67\n" + c.paper + "\n") + "  8\n0\n100\nAcDbLine\n 10\n" +
             QByteArray::number(c.x) + "\n 20\n0\n 30\n0\n 11\n0\n 21\n1\n 31\n0\n";
  const QByteArray entities("  2\nENTITIES\n");
  bytes.insert(bytes.indexOf(entities) + entities.size(), lines);
  for (size_t run : {size_t(1), size_t(1) << 30})
  {
    SCOPED_TRACE(run);
    OdDbDatabasePtr pRead = OdDbDatabase::createObject();
    pRead->setAppServices(&m_runtime->services());
    OdDbDxfFile::readInto(pRead, reinterpret_cast<const OdUInt8*>(bytes.constData()), size_t(bytes.size()),
                          OdString::fromQString(path), OdDbDxfFile::ReadParts{size_t(1) << 20, run});
    std::map<int, std::string> ownerOf;
    const std::pair<OdDbObjectId, const char*> spaces[] = {
        {pRead->getModelSpaceId(), "model"},
        {pRead->getPaperSpaceId(), "paper"},
        {OdDbSymbolTablePtr(pRead->getBlockTableId().safeOpenObject())->getAt(OD_T("TREE")), "TREE"}};
    for (const auto& space : spaces)
    {
      OdDbBlockTableRecordPtr pBlock = space.first.safeOpenObject();
      for (OdDbObjectIteratorPtr it = pBlock->newIterator(); !it->done(); it->step())
        if (OdDbLinePtr pLine = OdDbLine::cast(it->entity()))
          if (pLine->startPoint().x > 1000)
            ownerOf[int(pLine->startPoint().x)] = space.second;
    }
    for (const auto& c : cases)
      EXPECT_EQ(ownerOf[c.x], c.expected) << c.x;
  }
}

// A file's records sorted into sections in parts of a few records on
// several threads give the drawing and the repairs of one part: items and
// records between the sections, a SECTION without its name, a comment, a
// section of another program, items outside a record, a section without its
// end, with and without EOF.
TEST_F(DxfFileTest, SectionsSortedInSmallPartsReadAsInOne)
{
  buildGarden();
  for (int i = 0; i < 40; ++i)
  {
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setStartPoint(OdGePoint3d(i, 0, 0));
    pLine->setEndPoint(OdGePoint3d(i, 1, 0));
    add(pLine, i % 2 ? OD_T("WALLS") : nullptr);
  }
  const QString path = dxfPath("sections.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  QByteArray bytes = kvn::testing::readFile(path);
  const int entities = bytes.indexOf("  0\nSECTION\n  2\nENTITIES\n");
  const int objects = bytes.indexOf("  0\nSECTION\n  2\nOBJECTS\n");
  ASSERT_GT(entities, 0);
  ASSERT_GT(objects, entities);
  const QByteArray endsec("  0\nENDSEC\n");
  ASSERT_EQ(bytes.mid(objects - endsec.size(), endsec.size()), endsec);
  bytes.remove(objects - endsec.size(), endsec.size());
  bytes.insert(entities + int(strlen("  0\nSECTION\n  2\nENTITIES\n")), " 62\n1\n");
  bytes.insert(entities, "999\na comment\n 62\n1\n 70\n2\n  0\nCIRCLE\n  8\n0\n 40\n1\n  0\nENDSEC\n  0\nLINE\n  8\n0\n"
                         "  0\nSECTION\n 70\n1\n  0\nTEXT\n  1\nx\n"
                         "  0\nSECTION\n  2\nACDSDATA\n 70\n2\n  0\nACDSSCHEMA\n 90\n0\n  0\nACDSRECORD\n 90\n1\n"
                         "  0\nACDSRECORD\n 90\n2\n  0\nENDSEC\n 62\n3\n");
  const QByteArray files[] = {bytes, bytes.left(bytes.lastIndexOf("  0\nEOF"))};
  for (const QByteArray& file : files)
  {
    SCOPED_TRACE(&file - files);
    std::string whole;
    std::string told;
    for (size_t recordPart : {size_t(65536), size_t(1), size_t(2), size_t(3), size_t(7)})
    {
      SCOPED_TRACE(recordPart);
      m_runtime->services().warnings.clear();
      OdDbDatabasePtr pRead = OdDbDatabase::createObject();
      pRead->setAppServices(&m_runtime->services());
      OdDbDxfFile::readInto(pRead, reinterpret_cast<const OdUInt8*>(file.constData()), size_t(file.size()),
                            OdString::fromQString(path), OdDbDxfFile::ReadParts{size_t(1) << 20, 4096, recordPart});
      std::string text;
      OdDbDxfFile::write(pRead, text, OdDb::kDHL_CURRENT);
      const std::vector<std::string>& warnings = m_runtime->services().warnings;
      ASSERT_EQ(warnings.size(), 1u);
      if (whole.empty())
      {
        whole = text;
        told = warnings[0];
        EXPECT_GE(kvnModelSpaceIdsOf(pRead, OdDbLine::desc()).size(), 40u);
        for (const char* repair : {"2 items outside a section skipped", "2 records outside a section skipped",
                                   "1 items outside a record skipped", "1 sections without their end read"})
          EXPECT_NE(told.find(repair), std::string::npos) << repair << " in " << told;
        EXPECT_EQ(told.find("without their EOF") != std::string::npos, &file != files) << told;
        continue;
      }
      EXPECT_TRUE(text == whole);
      EXPECT_EQ(warnings[0], told);
    }
  }
}

// A common block reference is read directly, the others the general way:
// each form read with the direct way on gives what the general way alone
// gives (its block, point, scales, rotation, normal, layer, attributes,
// handle and owner, the layers it makes, what is told), to the last bit.
TEST_F(DxfFileTest, CommonReferencesReadAsTheGeneralWayReadsThem)
{
  treeBlock();
  const QString path = dxfPath("references.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  const QByteArray sound = kvn::testing::readFile(path);
  const QByteArray model = QByteArray(m_pDb->getModelSpaceId().getHandle().ascii().toUtf8().c_str());
  const QByteArray material = QByteArray(m_pDb->byBlockMaterialId().getHandle().ascii().toUtf8().c_str());
  const QByteArray attributes =
    "  0\nATTRIB\n100\nAcDbEntity\n  8\nCROWNS\n100\nAcDbText\n 10\n1\n 20\n2\n 30\n0\n 40\n0.5\n  1\nQuercus\n"
    "100\nAcDbAttribute\n  2\nSPECIES\n 70\n0\n  0\nSEQEND\n100\nAcDbEntity\n  8\n0\n";
  auto insert = [&](const QByteArray& entity, const QByteArray& reference, const QByteArray& after = QByteArray()) {
    return "  0\nINSERT\n  5\nA000\n330\n" + model + "\n100\nAcDbEntity\n" + entity + "100\nAcDbBlockReference\n" +
           reference + after;
  };
  const QByteArray at = "  2\nTREE\n 10\n1.5\n 20\n-2\n 30\n0.25\n";
  const struct
  {
    const char* name;
    QByteArray record;
  } cases[] = {
    {"plain", insert("  8\n0\n", at)},
    {"scaled and turned", insert("  8\n0\n", at + " 41\n2\n 42\n-3\n 43\n0.5\n 50\n30\n")},
    {"leaning", insert("  8\n0\n", at + " 50\n-45\n210\n0.6\n220\n0\n230\n0.8\n")},
    {"leaning, normal not unit", insert("  8\n0\n", at + "210\n0\n220\n3\n230\n-4\n")},
    {"attributes", insert("  8\n0\n", " 66\n1\n" + at, attributes)},
    {"unknown block", insert("  8\n0\n", "  2\nNOSUCH\n 10\n0\n 20\n0\n 30\n0\n")},
    {"missing layer", insert("  8\nGHOST\n", at)},
    {"paper space", "  0\nINSERT\n  5\nA000\n100\nAcDbEntity\n 67\n1\n  8\n0\n100\nAcDbBlockReference\n" + at},
    {"no number", insert("  8\n0\n", "  2\nTREE\n 10\n1\n 20\nabc\n 30\n0\n")},
    {"no number in a scale", insert("  8\n0\n", at + " 41\n2x\n")},
    {"scale 0", insert("  8\n0\n", at + " 42\n0\n")},
    {"zero normal", insert("  8\n0\n", at + "210\n0\n220\n0\n230\n0\n")},
    {"beyond the coordinates", insert("  8\n0\n", "  2\nTREE\n 10\n1e200\n 20\n0\n 30\n0\n")},
    {"material", insert("  8\n0\n347\n" + material + "\n", at)},
    {"material not in the file", insert("  8\n0\n347\nFFFFF\n", at)},
    {"material no handle", insert("  8\n0\n347\nxyz\n", at)},
    {"colour", insert("  8\n0\n 62\n5\n", at)},
    {"unknown group", insert("  8\n0\n", at + " 44\n0\n")},
    {"integer flag spelled as a real", insert("  8\n0\n", " 66\n1.0\n" + at, attributes)},
    {"several leaning each their way",
     insert("  8\n0\n", at + "210\n0.6\n220\n0\n230\n0.8\n") +
         QByteArray(insert("  8\n0\n", at + "210\n0\n220\n-0.8\n230\n0.6\n")).replace("A000", "A001") +
         QByteArray(insert("  8\n0\n", at)).replace("A000", "A002") +
         QByteArray(insert("  8\n0\n", at + "210\n0.6\n220\n0\n230\n0.8\n")).replace("A000", "A003")},
  };
  // What a file read gives: the references of both spaces, the layers, what was told.
  auto read = [&](const QByteArray& bytes, bool plainInserts) {
    m_runtime->services().warnings.clear();
    OdDbDatabasePtr pRead = OdDbDatabase::createObject();
    pRead->setAppServices(&m_runtime->services());
    OdDbDxfFile::readInto(pRead, reinterpret_cast<const OdUInt8*>(bytes.constData()), size_t(bytes.size()),
                          OdString::fromQString(path), OdDbDxfFile::ReadParts{size_t(1) << 20, 4096, 65536, plainInserts});
    std::string text;
    auto number = [&](double v) {
      char bits[40];
      std::snprintf(bits, sizeof bits, " %a", v);
      text += bits;
    };
    for (const OdDbObjectId& space : {pRead->getModelSpaceId(), pRead->getPaperSpaceId()})
    {
      OdDbBlockTableRecordPtr pSpace = space.safeOpenObject();
      for (OdDbObjectIteratorPtr it = pSpace->newIterator(); !it->done(); it->step())
      {
        OdDbBlockReferencePtr pRef = OdDbBlockReference::cast(it->entity());
        if (pRef.isNull())
          continue;
        const OdGePoint3d p = pRef->position();
        const OdGeScale3d s = pRef->scaleFactors();
        const OdGeVector3d n = pRef->normal();
        text += "\n" + pRef->objectId().getHandle().ascii().toUtf8() + " in " + pSpace->getName().toUtf8() + " of " +
                pRef->ownerId().getHandle().ascii().toUtf8() + ": " +
                OdDbSymbolTableRecordPtr(pRef->blockTableRecord().safeOpenObject())->getName().toUtf8() + " on " +
                pRef->layer().toUtf8() + " of " + pRef->materialId().getHandle().ascii().toUtf8();
        for (double v : {p.x, p.y, p.z, s.sx, s.sy, s.sz, pRef->rotation(), n.x, n.y, n.z})
          number(v);
        for (OdDbObjectIteratorPtr a = pRef->attributeIterator(); !a->done(); a->step())
        {
          OdDbAttributePtr pAttr = OdDbAttribute::cast(a->entity());
          text += " [" + pAttr->tag().toUtf8() + " " + pAttr->textString().toUtf8() + " on " + pAttr->layer().toUtf8() + "]";
        }
      }
    }
    OdDbSymbolTablePtr pLayers = pRead->getLayerTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = pLayers->newIterator(); !it->done(); it->step())
      text += "\nlayer " + it->getRecord()->getName().toUtf8();
    for (const std::string& told : m_runtime->services().warnings)
      text += "\n" + told;
    return text;
  };
  const QByteArray entities("  2\nENTITIES\n");
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    QByteArray bytes = sound;
    bytes.insert(bytes.indexOf(entities) + entities.size(), c.record);
    const std::string general = read(bytes, false), direct = read(bytes, true);
    EXPECT_EQ(direct, general);
    // The common forms give their reference.
    if (std::string(c.name) == "plain" || std::string(c.name) == "attributes")
    {
      EXPECT_NE(direct.find(": TREE on 0"), std::string::npos) << direct;
    }
  }
}

// A long run of references, most of the common form, made on all threads
// gives the drawing reading them one by one gives: the same entities in the
// same order with the same handles, each block's references recorded in the
// same order, the same repairs told. Those of other forms among them (a
// layer or a block the file has not, a colour, attributes, a leaning
// normal, paper space) are read the general way in their place.
TEST_F(DxfFileTest, ReferencesMadeOnAllThreadsGiveTheDrawingReadOneByOne)
{
  treeBlock();
  const OdDbObjectId shrub = newTestBlock(m_pDb, OD_T("SHRUB"));
  OdDbLinePtr pTwig = OdDbLine::createObject();
  pTwig->setEndPoint(OdGePoint3d(1, 1, 0));
  add(pTwig, nullptr, shrub);
  pTwig.release();
  const QString path = dxfPath("run.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  QByteArray bytes = kvn::testing::readFile(path);
  const QByteArray model = QByteArray(m_pDb->getModelSpaceId().getHandle().ascii().toUtf8().c_str());
  const QByteArray attributes =
    "  0\nATTRIB\n100\nAcDbEntity\n  8\n0\n100\nAcDbText\n 10\n1\n 20\n2\n 30\n0\n 40\n0.5\n  1\nQuercus\n"
    "100\nAcDbAttribute\n  2\nSPECIES\n 70\n0\n  0\nSEQEND\n100\nAcDbEntity\n  8\n0\n";
  QByteArray run;
  // Runs long enough for several in a row on each of up to 16 threads.
  for (int i = 0; i < 640; ++i)
  {
    const QByteArray n = QByteArray::number(i);
    const bool paper = i % 31 == 9;
    run += "  0\nINSERT\n  5\n" + QByteArray::number(0xA000 + i, 16) + "\n" +
           (paper ? QByteArray() : "330\n" + model + "\n") + "100\nAcDbEntity\n" + (paper ? " 67\n1\n" : "") +
           "  8\n" + (i % 17 == 5 ? "GHOST" + QByteArray::number(i % 2) : QByteArray("0")) + "\n" +
           (i % 19 == 3 ? " 62\n5\n" : "") + "100\nAcDbBlockReference\n" + (i % 293 == 11 ? " 66\n1\n" : "") +
           "  2\n" + (i % 23 == 7 ? "NOSUCH" : (i / 3) % 2 ? "SHRUB" : "TREE") + "\n 10\n" + n + "\n 20\n-2\n 30\n0.5\n" +
           (i % 13 == 4 ? "210\n0.6\n220\n0\n230\n0.8\n" : "") + (i % 293 == 11 ? attributes : QByteArray());
  }
  const QByteArray entities("  2\nENTITIES\n");
  bytes.insert(bytes.indexOf(entities) + entities.size(), run);
  // The drawing read, as a DXF text, with each block's references and what was told.
  auto read = [&](size_t entityRun, bool plainInserts) {
    m_runtime->services().warnings.clear();
    OdDbDatabasePtr pRead = OdDbDatabase::createObject();
    pRead->setAppServices(&m_runtime->services());
    OdDbDxfFile::readInto(pRead, reinterpret_cast<const OdUInt8*>(bytes.constData()), size_t(bytes.size()),
                          OdString::fromQString(path), OdDbDxfFile::ReadParts{size_t(1) << 20, entityRun, 65536, plainInserts});
    std::string text;
    OdDbDxfFile::write(pRead, text, OdDb::kDHL_CURRENT);
    OdDbSymbolTablePtr pBlocks = pRead->getBlockTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = pBlocks->newIterator(); !it->done(); it->step())
    {
      OdDbBlockTableRecordPtr pBlock = it->getRecord();
      OdDbObjectIdArray refs;
      EXPECT_EQ(pBlock->getBlockReferenceIds(refs), eOk);
      text += "\n" + pBlock->getName().toUtf8() + " inserted by";
      for (const OdDbObjectId& id : refs)
        text += " " + id.getHandle().ascii().toUtf8();
    }
    for (const std::string& told : m_runtime->services().warnings)
      text += "\n" + told;
    return text;
  };
  const std::string oneByOne = read(size_t(1) << 30, false), atOnce = read(16, true);
  EXPECT_EQ(atOnce, oneByOne);
  EXPECT_NE(atOnce.find("SHRUB inserted by A003 A004 A005 A009 "), std::string::npos) << atOnce.substr(atOnce.find("inserted by") - 40);
  EXPECT_NE(atOnce.find("GHOST1"), std::string::npos);
}

// Group codes spelled every way the general reading takes (blanks about
// them, leading zeros, longer lines, a CR before the LF) and values kept as
// written (blanks, an empty one, a CR taken off) read alike in parts of any
// size, the spellings mixed in every part; the last group needs no LF. A
// code that is none, or a file that ends after a code, is refused naming its
// line, and a record skipped is told with its line, in every part as in one.
TEST_F(DxfFileTest, GroupsSpelledAnyWayReadAlikeInPartsOfAnySize)
{
  const char* spellings[] = {"%1", "  %1", "\t%1", "%1 ", " %1\t", "00%1", "0000000%1", "%1\r", "  %1 \r", "\t\t%1\t\r"};
  const struct
  {
    const char* written;
    const char* read;
  } strings[] = {{" Oak und Linde ", " Oak und Linde "}, {"\tBirke", "\tBirke"}, {"Ahorn\r", "Ahorn"},
                 {"Eibe  \r", "Eibe  "}, {"a\r\rb", "a\r\rb"}, {"", ""}, {"\r", ""}, {"0", "0"}};
  const int texts = 60, late = 45;
  // The file, its texts' lines and where the late one's first code begins.
  struct Spelled
  {
    QByteArray bytes;
    std::vector<int> textLines;
    int lateAt = 0;
  };
  auto spelled = [&](const char* lateX) {
    Spelled s;
    int groups = 0, lines = 0;
    auto group = [&](int code, const QByteArray& value, bool lf = true) {
      s.bytes += QString::fromLatin1(spellings[groups++ % std::size(spellings)]).arg(code).toLatin1() + "\n" + value;
      if (lf)
        s.bytes += "\n";
      lines += 2;
    };
    group(0, "SECTION");
    group(2, "ENTITIES");
    for (int i = 0; i < texts; ++i)
    {
      s.textLines.push_back(lines + 1);
      if (i == late)
        s.lateAt = s.bytes.size();
      group(0, "TEXT");
      group(8, "0");
      group(10, i == late && lateX ? QByteArray(lateX) : QByteArray::number(i));
      group(20, QByteArray::number(-i) + (i % 3 ? "" : "\r"));
      group(30, "0");
      group(40, "2.5");
      group(1, strings[i % std::size(strings)].written);
      if (i % 7 == 3)
        group(999, " a comment ");
    }
    group(0, "ENDSEC");
    group(0, "EOF", false);
    return s;
  };
  const OdString path = OdString::fromQString(dxfPath("spelled.dxf"));
  auto read = [&](const QByteArray& text, size_t textPart) {
    OdDbDatabasePtr pDb = OdDbDatabase::createObject();
    pDb->setAppServices(&m_runtime->services());
    OdDbDxfFile::readInto(pDb, reinterpret_cast<const OdUInt8*>(text.constData()), size_t(text.size()), path,
                          OdDbDxfFile::ReadParts{textPart, 1});
    return pDb;
  };
  const size_t textParts[] = {1, 16, 100, size_t(1) << 20};
  const Spelled file = spelled(nullptr);
  for (size_t textPart : textParts)
  {
    SCOPED_TRACE(textPart);
    const std::vector<OdDbTextPtr> got = kvnModelSpaceOf<OdDbText>(read(file.bytes, textPart));
    ASSERT_EQ(got.size(), size_t(texts));
    for (int i = 0; i < texts; ++i)
    {
      EXPECT_EQ(got[i]->textString().toUtf8(), strings[i % std::size(strings)].read) << i;
      EXPECT_EQ(got[i]->position(), OdGePoint3d(i, -i, 0)) << i;
      EXPECT_EQ(got[i]->height(), 2.5) << i;
    }
  }
  const std::string lateLine = "line " + std::to_string(file.textLines[late]) + ": ";
  const int codeEnd = file.bytes.indexOf('\n', file.lateAt);
  const struct
  {
    QByteArray text;
    std::string message;
  } refused[] = {
    {file.bytes.left(file.lateAt) + "+0" + file.bytes.mid(codeEnd), lateLine + "a group code is expected here"},
    {file.bytes.left(file.lateAt) + "0 0" + file.bytes.mid(codeEnd), lateLine + "a group code is expected here"},
    {file.bytes.left(codeEnd + 1), lateLine + "the file ends after a group code"},
  };
  for (const auto& r : refused)
    for (size_t textPart : textParts)
    {
      SCOPED_TRACE(r.message + " in parts of " + std::to_string(textPart));
      try
      {
        read(r.text, textPart);
        ADD_FAILURE() << "read";
      }
      catch (const OdError& e)
      {
        EXPECT_NE(e.description().toUtf8().find(r.message), std::string::npos) << e.description().toUtf8();
      }
    }
  const QByteArray damaged = spelled("1x").bytes;
  std::vector<std::string>& told = m_runtime->services().warnings;
  for (size_t textPart : textParts)
  {
    SCOPED_TRACE(textPart);
    told.clear();
    EXPECT_EQ(kvnModelSpaceOf<OdDbText>(read(damaged, textPart)).size(), size_t(texts - 1));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("First at " + lateLine), std::string::npos) << told[0];
  }
}

// Many entities get the handles they get one by one: the file's where the
// new drawing has none of it, else the next new one (handles the new
// drawing has, used twice, null, far beyond the others).
TEST_F(DxfFileTest, EntityHandlesAsOneByOneWhenMany)
{
  buildGarden();
  const QString path = dxfPath("handles.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  const QByteArray sound = kvn::testing::readFile(path);
  auto withLines = [&](std::initializer_list<const char*> handles) {
    QByteArray lines;
    for (const char* h : handles)
      lines += QByteArray("  0\nLINE\n  5\n") + h +
               "\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n1\n 31\n0\n";
    QByteArray bytes = sound;
    const QByteArray entities("  2\nENTITIES\n");
    bytes.insert(bytes.indexOf(entities) + entities.size(), lines);
    return bytes;
  };
  // Spaces about a handle are read; one that is no hexadecimal number or is past 64 bits is none.
  const QByteArray files[] = {withLines({"1", "2", "3000", "3001", "3001", "0", "1F", "3002", "10", "2FFF", "3003",
                                         " ABCD00 ", "xyz", "1ABCF000000000000", "0xABCE00", "3006"}),
                              withLines({"3000", "FFFFFFFFFFF0", "1", "3001"})};
  for (const QByteArray& bytes : files)
  {
    std::vector<std::string> handles[2];
    OdDbHandle seeds[2];
    for (int k = 0; k < 2; ++k)
    {
      OdDbDatabasePtr pRead = OdDbDatabase::createObject();
      pRead->setAppServices(&m_runtime->services());
      OdDbDxfFile::readInto(pRead, reinterpret_cast<const OdUInt8*>(bytes.constData()), size_t(bytes.size()),
                            OdString::fromQString(path), OdDbDxfFile::ReadParts{size_t(1) << 20, k ? size_t(1) << 30 : 1});
      for (const OdDbObjectId& id : kvnModelSpaceIdsOf(pRead, OdDbEntity::desc()))
        handles[k].push_back(id.getHandle().ascii().toUtf8());
      seeds[k] = pRead->handseed();
    }
    EXPECT_EQ(handles[0], handles[1]);
    EXPECT_EQ(seeds[0], seeds[1]);
    if (&bytes == files)
    {
      EXPECT_NE(std::find(handles[0].begin(), handles[0].end(), "ABCD00"), handles[0].end());
      for (const char* none : {"ABCE00", "ABCF000000000000"})
        EXPECT_EQ(std::find(handles[0].begin(), handles[0].end(), none), handles[0].end()) << none;
    }
    EXPECT_GE(handles[0].size(), 10u);
  }
}

// Many entities are told of and named as one by one: a handle used twice
// (in the run, or by a table record) names the first of its objects, the
// others renumbered; repairs of both kinds and of sequences without their
// end are told in file order, over many blocks of entities.
TEST_F(DxfFileTest, HandlesUsedTwiceToldAndNamedAsOneByOneWhenMany)
{
  buildGarden();
  const QString path = dxfPath("twice.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  QByteArray bytes = kvn::testing::readFile(path);
  const QByteArray layer = m_pDb->getLayerZeroId().getHandle().ascii().toQString().toLatin1();
  auto line = [](const QByteArray& handle, int x, const QByteArray& reactor = QByteArray()) {
    return "  0\nLINE\n  5\n" + handle + "\n" +
           (reactor.isEmpty() ? QByteArray() : "102\n{ACAD_REACTORS\n330\n" + reactor + "\n102\n}\n") +
           "100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n 10\n" + QByteArray::number(x) +
           "\n 20\n0\n 30\n0\n 11\n1\n 21\n1\n 31\n0\n";
  };
  const QByteArray unended = "  0\nPOLYLINE\n100\nAcDbEntity\n  8\n0\n100\nAcDb2dPolyline\n 66\n1\n 10\n0\n 20\n0\n 30\n0\n"
                             "  0\nVERTEX\n100\nAcDbEntity\n  8\n0\n100\nAcDbVertex\n100\nAcDb2dVertex\n 10\n1\n 20\n2\n 30\n0\n";
  QByteArray lines = unended;
  // The ids of many are mapped in blocks.
  for (int i = 0; i < 40000; ++i)
  {
    if (i == 30000)
      lines += unended;
    const int handle = 0x2000 + i;
    lines += line(QByteArray::number(i == 39000 ? 0x2000 + 20000 : i == 35000 ? 0x2000 + 10 : handle, 16), i,
                  i == 100 ? QByteArray::number(0x2000 + 20000, 16) : QByteArray());
    if (i == 20000 || i == 25000)
      lines += line(i == 20000 ? QByteArray::number(0x2000 + 10, 16) : layer, -i);
  }
  const QByteArray entities("  2\nENTITIES\n");
  bytes.insert(bytes.indexOf(entities) + entities.size(), lines);
  std::string text[2], told[2];
  for (int k = 0; k < 2; ++k)
  {
    std::vector<std::string>& warnings = m_runtime->services().warnings;
    warnings.clear();
    OdDbDatabasePtr pRead = OdDbDatabase::createObject();
    pRead->setAppServices(&m_runtime->services());
    OdDbDxfFile::readInto(pRead, reinterpret_cast<const OdUInt8*>(bytes.constData()), size_t(bytes.size()),
                          OdString::fromQString(path), OdDbDxfFile::ReadParts{size_t(1) << 20, k ? size_t(1) << 30 : 1});
    ASSERT_EQ(warnings.size(), 1u);
    told[k] = warnings[0];
    OdDbDxfFile::write(pRead, text[k], OdDb::kDHL_CURRENT);
  }
  EXPECT_EQ(told[0], told[1]);
  EXPECT_NE(told[0].find("4 handles used twice renumbered"), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("2 sequences without their end read"), std::string::npos) << told[0];
  EXPECT_TRUE(text[0] == text[1]);
}

// Coordinates spelled every way a number may be read as from_chars reads
// them, to the last bit (plain decimals are read by a shorter way): lines
// read one by one and lines made on several threads alike.
TEST_F(DxfFileTest, CoordinatesReadAsTheirDigitsSay)
{
  const char* spellings[] = {"0.1", "-0.0", "0", "2.675", "-12.375", "123456789012345", "12345678.9012345",
                             "1234567890123456", "0.30000000000000004", "99999999999999999999", "007.25", "5.",
                             ".5", "-.5", "1e3", "1E-7", "4503599627370497.5", " 3.5\t", "-0", "12.50",
                             "-0.0500", "7.000", "100.000000000000"};
  const QString path = dxfPath("numbers.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  QByteArray bytes = kvn::testing::readFile(path);
  QByteArray lines;
  for (const char* s : spellings)
    lines += QByteArray("  0\nLINE\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n 10\n") + s +
             "\n 20\n1\n 30\n0\n 11\n2\n 21\n" + s + "\n 31\n0\n";
  const QByteArray entities("  2\nENTITIES\n");
  bytes.insert(bytes.indexOf(entities) + entities.size(), lines);
  for (size_t run : {size_t(4096), size_t(1)})
  {
    SCOPED_TRACE(run);
    OdDbDatabasePtr pRead = OdDbDatabase::createObject();
    pRead->setAppServices(&m_runtime->services());
    OdDbDxfFile::readInto(pRead, reinterpret_cast<const OdUInt8*>(bytes.constData()), size_t(bytes.size()),
                          OdString::fromQString(path), OdDbDxfFile::ReadParts{16, run});
    OdDbBlockTableRecordPtr pModel = pRead->getModelSpaceId().safeOpenObject();
    size_t i = 0;
    for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done() && i < std::size(spellings); it->step(), ++i)
    {
      const QByteArray s = QByteArray(spellings[i]).trimmed();
      double expected = 0.0;
      std::from_chars(s.constData(), s.constData() + s.size(), expected);
      OdDbLinePtr pLine = OdDbLine::cast(it->entity());
      ASSERT_FALSE(pLine.isNull()) << spellings[i];
      const double x = pLine->startPoint().x, y = pLine->endPoint().y;
      EXPECT_EQ(std::memcmp(&x, &expected, sizeof x), 0) << spellings[i] << " read as " << x;
      EXPECT_EQ(std::memcmp(&y, &expected, sizeof y), 0) << spellings[i] << " read as " << y;
    }
    EXPECT_EQ(i, std::size(spellings));
  }
}

// A common line read the short way (one by one, or made on several threads)
// is the line the general way reads from the same values given in another
// order: the drawing's current colour, linetype scale, lineweight and
// transparency, its thickness and normal, its coordinates to the last bit.
TEST_F(DxfFileTest, CommonLinesAsTheGeneralReadGivesThem)
{
  OdCmColor green;
  green.setColorIndex(3);
  m_pDb->setCECOLOR(green);
  m_pDb->setCELTSCALE(2.5);
  m_pDb->setCELWEIGHT(OdDb::kLnWt050);
  m_pDb->setCETRANSPARENCY(OdCmTransparency(static_cast<OdUInt8>(128)));
  addLayer(OD_T("WALLS"), 5);
  const QString path = dxfPath("general.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  QByteArray bytes = kvn::testing::readFile(path);
  struct Case
  {
    const char* layer;
    const char* thickness;  // none when null
    const char* normal;     // the three values, none when null
    bool material;          // the ByBlock material
  } cases[] = {{"0", nullptr, nullptr, false},     {"WALLS", "0.0", "0.0\n220\n0.0\n230\n1.0", true},
               {"WALLS", "-2.5", nullptr, true},    {"0", "1e-3", "0.6\n220\n0.0\n230\n0.8", false},
               {"0", "0.0", "-0.0\n220\n0.0\n230\n1", true}};
  const QByteArray byBlock = QByteArray::fromStdString(m_pDb->byBlockMaterialId().getHandle().ascii().toUtf8());
  // Many, so that lines on one layer follow each other in the blocks the threads take.
  const size_t repeats = 64;
  QByteArray lines;
  for (size_t i = 0; i < repeats * std::size(cases); ++i)
  {
    const Case& c = cases[i % std::size(cases)];
    const QByteArray points = "\n 10\n0.1\n 20\n-1234.5678\n 30\n1e-7\n 11\n12345678.9012345\n 21\n0.3\n 31\n-0";
    const QByteArray normal = c.normal ? QByteArray("\n210\n") + c.normal : QByteArray();
    const QByteArray head = QByteArray("  0\nLINE\n100\nAcDbEntity\n  8\n") + c.layer +
                            (c.material ? "\n347\n" + byBlock : QByteArray()) + "\n100\nAcDbLine";
    const QByteArray thickness = QByteArray("\n 39\n") + (c.thickness ? c.thickness : "0.0");
    // The common order, then the thickness after the points, which only the general way reads.
    lines += head + (c.thickness ? thickness : QByteArray()) + points + normal + "\n";
    lines += head + points + normal + thickness + "\n";
  }
  const QByteArray entities("  2\nENTITIES\n");
  bytes.insert(bytes.indexOf(entities) + entities.size(), lines);
  for (size_t run : {size_t(1), size_t(4096)})
  {
    SCOPED_TRACE(run);
    OdDbDatabasePtr pRead = OdDbDatabase::createObject();
    pRead->setAppServices(&m_runtime->services());
    OdDbDxfFile::readInto(pRead, reinterpret_cast<const OdUInt8*>(bytes.constData()), size_t(bytes.size()),
                          OdString::fromQString(path), OdDbDxfFile::ReadParts{16, run});
    std::vector<OdDbObjectId> ids = kvnModelSpaceIdsOf(pRead, OdDbLine::desc());
    ASSERT_EQ(ids.size(), 2 * repeats * std::size(cases));
    OdDbLinePtr pFirst = OdDbLine::cast(ids[0].safeOpenObject());
    EXPECT_EQ(pFirst->colorIndex(), 3);
    EXPECT_EQ(pFirst->linetypeScale(), 2.5);
    EXPECT_EQ(pFirst->lineWeight(), OdDb::kLnWt050);
    EXPECT_EQ(OdDbLine::cast(ids[2].safeOpenObject())->materialId(), pRead->byBlockMaterialId());
    // Each pair as the drawing writes it again, but for its handle.
    std::string text;
    OdDbDxfFile::write(pRead, text, OdDb::kDHL_CURRENT);
    std::vector<std::string> written;
    for (size_t at = text.find("  0\nLINE\n"); at != std::string::npos;)
    {
      const size_t next = text.find("\n  0\n", at + 1);
      std::string record = text.substr(at, next - at);
      const size_t handle = record.find("\n  5\n");
      record.erase(handle, record.find('\n', handle + 5) - handle);
      written.push_back(record);
      at = text.find("  0\nLINE\n", next);
    }
    ASSERT_EQ(written.size(), ids.size());
    for (size_t i = 0; i < written.size(); i += 2)
      EXPECT_EQ(written[i], written[i + 1]) << i;
  }
}

// A DXF save that fails part way leaves the file it was to replace as it was.
TEST_F(DxfFileTest, FailedDxfSaveKeepsTheOldFile)
{
  buildGarden();
  const QString path = dxfPath("kept.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  const QByteArray before = kvn::testing::readFile(path);
  addTestEntity(OdGePoint3d(1, 2, 3));
  kvnTestEntity::s_failOnSave = true;
  EXPECT_THROW(m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf), OdError);
  kvnTestEntity::s_failOnSave = false;
  EXPECT_EQ(kvn::testing::readFile(path), before);
}

namespace
{
QString fixture(const char* name) { return QDir(QStringLiteral(KVN_DB_FIXTURES)).filePath(QString::fromLatin1(name)); }

// An entity as ezdxf described it, without its handle, its linetype's name in capitals (older files spell it so).
QJsonArray comparableEntities(const DxfCheck& check)
{
  QJsonArray out;
  for (const QJsonValue& v : check.json.value("entities").toArray())
  {
    QJsonObject entity = withoutHandles(v.toObject());
    entity.insert("linetype", entity.value("linetype").toString().toUpper());
    out.append(entity);
  }
  return out;
}
} // namespace

// Files of other writers open with every entity ezdxf finds in them, where
// ezdxf finds it; saved again as DXF, ezdxf reads the same entities back.
TEST_F(DxfFileTest, OtherWritersFilesOpenWithTheirEntities)
{
  const char* const files[] = {
    "AC1003_LINE_Example.dxf",  // coordinates in the order 10, 11, 20, 21
    "Leica_Disto_S910.dxf",     // table records without markers, a handle among the AcDbEntity items
    "cc_dxflib.dxf",            // block records without handles, a layout naming no block
    "empty_handles.dxf",        // records with empty handles
    "caret_encoding.dxf",       // carets before spaces and code letters
    "mtext_columns_R2018.dxf",  // the columns of texts in an embedded object
    "libdxfrw_hatches.dxf",     // libdxfrw: a hatch of a pattern not known here, given without lines
  };
  QStringList sources, copies;
  for (const char* name : files)
  {
    SCOPED_TRACE(name);
    const QString source = fixture(name);
    const QString again = dxfPath(name);
    try
    {
      OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(source), &m_runtime->services());
      pDb->writeFile(OdString::fromQString(again), OdDb::kDxf);
      sources << source;
      copies << again;
    }
    catch (const OdError& e)
    {
      ADD_FAILURE() << "not opened: " << e.description().toUtf8();
    }
  }
  // The originals as ezdxf's recovering reader reads them; the copies as it reads any file.
  const QMap<QString, DxfCheck> originals = kvnDxfCheckRecovered(sources);
  const QMap<QString, DxfCheck> copied = kvnDxfCheckAll(copies);
  KVN_DXF_CHECK_REQUIRED(originals.value(sources.value(0)));
  for (int i = 0; i < sources.size(); ++i)
  {
    SCOPED_TRACE(sources[i].toStdString());
    const DxfCheck original = originals.value(sources[i]), back = copied.value(copies[i]);
    ASSERT_TRUE(original.ok) << original.error.toStdString();
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    EXPECT_EQ(QJsonDocument(comparableEntities(back)).toJson().toStdString(),
              QJsonDocument(comparableEntities(original)).toJson().toStdString());
  }
}

namespace
{
// The module of the wipeout class, loaded while it lives.
struct WipeoutModule
{
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(OD_T("WipeOut"), false);
  ~WipeoutModule()
  {
    pModule.release();
    odrxDynamicLinker()->unloadModule(OD_T("WipeOut"));
  }
};

// Each entity of the copy that differs from the original's as ezdxf reads them, one line each.
std::string differing(const DxfCheck& compared)
{
  std::string out;
  for (const QJsonValue& v : compared.json.value("differing").toArray())
    out += QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact).left(1500).toStdString() + "\n";
  return out;
}
} // namespace

// A multi-line attribute's embedded text moves with its reference: moved
// by (100, 5) and scaled twice, the copy's embedded object stands where the
// attribute does, twice as high.
TEST_F(DxfFileTest, AMultiLineAttributesTextMovesWithItsReference)
{
  OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(fixture("kept/attrib-mtext.dxf")), &m_runtime->services());
  OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
  OdDbObjectIteratorPtr it = pModel->newIterator();
  ASSERT_FALSE(it->done());
  OdDbBlockReferencePtr pRef = OdDbBlockReference::cast(it->objectId().safeOpenObject(OdDb::kForWrite));
  ASSERT_FALSE(pRef.isNull());
  OdDbObjectIteratorPtr a = pRef->attributeIterator();
  ASSERT_FALSE(a->done());
  EXPECT_TRUE(OdDbAttribute::cast(a->entity())->hasEmbeddedMText());
  ASSERT_EQ(pRef->transformBy(OdGeMatrix3d::translation(OdGeVector3d(100, 5, 0)) * OdGeMatrix3d::scaling(2.0)), eOk);
  pRef = nullptr;
  const QString copy = dxfPath("moved-attribute.dxf");
  pDb->writeFile(OdString::fromQString(copy), OdDb::kDxf);
  const QByteArray text = kvn::testing::readFile(copy);
  EXPECT_TRUE(text.contains("101\nEmbedded Object\n 10\n140.0\n 20\n29.0\n 30\n0.0\n 40\n4.0\n")) << text.toStdString();
}

// Other programs' multileaders (of text and of a block), helices and tables,
// kept as their items, draw what their items hold: their extents are ezdxf's
// box of what it draws of them (a text's width estimated otherwise, a
// circle's drawn as a polygon), and a copy's header extents are ezdxf's box
// of the copy.
TEST_F(DxfFileTest, MultileadersHelicesAndTablesOfOtherProgramsDrawWhatTheyHold)
{
  const struct
  {
    const char* file;
    const char* kind;
    double textSlack;  // how far the box's right side may lie from ezdxf's (a text's width)
  } cases[] = {{"kept/mleader-text.dxf", "MULTILEADER", 12.0},
               {"kept/mleader-block.dxf", "MULTILEADER", 0.0},
               {"kept/helix.dxf", "HELIX", 0.0},
               {"kept/table.dxf", "ACAD_TABLE", 0.0}};
  const auto expectBox = [](const QJsonArray& box, const OdGePoint3d& low, const OdGePoint3d& high, double slack) {
    ASSERT_EQ(box.size(), 2);
    for (int axis = 0; axis < 3; ++axis)
    {
      EXPECT_NEAR(box[0].toArray()[axis].toDouble(), low[unsigned(axis)], 1e-3) << "min " << "xyz"[axis];
      EXPECT_NEAR(box[1].toArray()[axis].toDouble(), high[unsigned(axis)], axis == 0 ? slack + 1e-3 : 1e-3)
        << "max " << "xyz"[axis];
    }
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.file);
    const QString source = fixture(c.file);
    const DxfCheck original = kvnDxfExtents({source}).value(source);
    KVN_DXF_CHECK_REQUIRED(original);
    ASSERT_TRUE(original.ok) << original.error.toStdString();
    const QJsonArray drawn = original.json.value("drawn").toArray();
    OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(source), &m_runtime->services());
    OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
    int kept = 0;
    for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
    {
      OdDbProxyEntityPtr pProxy = OdDbProxyEntity::cast(it->entity());
      if (pProxy.isNull() || pProxy->originalDxfName() != OdString(c.kind))
        continue;
      ++kept;
      OdGeExtents3d own;
      ASSERT_EQ(pProxy->getGeomExtents(own), eOk) << "drawn as nothing";
    }
    EXPECT_EQ(kept, 1) << c.kind;
    OdGeExtents3d model;
    ASSERT_EQ(pModel->getGeomExtents(model), eOk);
    expectBox(drawn, model.minPoint(), model.maxPoint(), c.textSlack);
    const QString copy = dxfPath("drawn-copy.dxf");
    pDb->writeFile(OdString::fromQString(copy), OdDb::kDxf);
    const DxfCheck copied = kvnDxfExtents({copy}).value(copy);
    ASSERT_TRUE(copied.ok) << copied.error.toStdString();
    const QJsonArray header = copied.json.value("header").toArray();
    ASSERT_EQ(header.size(), 2);
    const auto corner = [&header](int k) {
      const QJsonArray p = header[k].toArray();
      return OdGePoint3d(p[0].toDouble(), p[1].toDouble(), p[2].toDouble());
    };
    expectBox(copied.json.value("drawn").toArray(), corner(0), corner(1), c.textSlack);
  }
}

// What a file keeps as it is comes back with every group it had: wipeouts
// with their boundary, a multileader with its context data, leader lines and
// proxy graphics, multi-line attributes and definitions with their embedded
// text, TRACE and SHAPE of a file without subclass markers,
// modeller-geometry surfaces with their matrices and settings, and the text
// of a file in a code page (a euro sign in ANSI_1252); saved as either
// version, and after a save as a drawing file opened again, ezdxf reads every
// entity of the copy as it read the original's.
TEST_F(DxfFileTest, KeptEntitiesComeBackWithEveryGroup)
{
  const WipeoutModule wipeouts;
  struct Kept
  {
    const char* file;
    std::vector<const char*> kinds;  // what ezdxf finds in its model space, compared
  };
  const Kept files[] = {{"kept/wipeouts.dxf", {"LINE", "WIPEOUT", "WIPEOUT"}},
                        {"kept/multileader.dxf", {"MULTILEADER", "LINE"}},
                        {"kept/multileader-references.dxf", {"MULTILEADER"}},
                        {"kept/code-page-R2000.dxf", {"MULTILEADER"}},
                        {"kept/mleader-block.dxf", {"MULTILEADER"}},
                        {"kept/helix.dxf", {"HELIX", "LINE"}},
                        {"kept/table.dxf", {"ACAD_TABLE"}},
                        {"kept/attrib-mtext.dxf", {"INSERT"}},
                        {"kept/attdef-mtext.dxf", {"INSERT", "ATTDEF"}},
                        {"kept/r12-trace-shape.dxf", {"TRACE", "SHAPE", "LINE"}},
                        {"kept/surfaces.dxf",
                         {"EXTRUDEDSURFACE", "LOFTEDSURFACE", "REVOLVEDSURFACE", "SWEPTSURFACE", "SURFACE", "3DSOLID",
                          "REGION", "BODY"}}};
  for (const Kept& kept : files)
    for (const int way : {0, 1, 2})
    {
      static const char* const ways[] = {" as AC1027", " as AC1015", " through a drawing file"};
      SCOPED_TRACE(std::string(kept.file) + ways[way]);
      const QString source = fixture(kept.file);
      const QString copy = dxfPath(way == 1 ? "copy-AC1015.dxf" : "copy.dxf");
      OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(source), &m_runtime->services());
      if (way == 2)
      {
        const QString drawing = dxfPath("copy.dwg");
        pDb->writeFile(OdString::fromQString(drawing), OdDb::kDwg);
        pDb = odDbReadDrawing(OdString::fromQString(drawing), &m_runtime->services());
      }
      pDb->writeFile(OdString::fromQString(copy), OdDb::kDxf, way == 1 ? OdDb::kDHL_1015 : OdDb::kDHL_CURRENT);
      const DxfCheck compared = kvnDxfCompare(source, copy);
      KVN_DXF_CHECK_REQUIRED(compared);
      ASSERT_TRUE(compared.ok) << compared.error.toStdString();
      EXPECT_EQ(differing(compared), "");
      EXPECT_EQ(compared.json.value("compared").toInt(), compared.json.value("equal").toInt());
      const QJsonObject kinds = compared.json.value("kinds").toObject();
      for (const char* kind : kept.kinds)
        EXPECT_GE(kinds.value(kind).toArray().at(0).toInt(), 1) << kind;
      EXPECT_EQ(kvnDxfFaults(kvnDxfCheck(copy)).join("\n").toStdString(), "");
    }
}

// The proxy graphics another program gave entities this program reads itself
// (an image, a wipeout, a mesh, a dimension) are written back as they were,
// in either version, while the entity is unchanged; an entity edited loses
// them (they would no longer show it) and the others keep theirs.
TEST_F(DxfFileTest, ProxyGraphicsOfEntitiesReadHereAreKeptWhileUnchanged)
{
  const WipeoutModule wipeouts;
  const QString source = fixture("kept/proxy-graphics.dxf");
  const char* const kinds[] = {"IMAGE", "WIPEOUT", "MESH", "DIMENSION"};
  // The kinds of the entities ezdxf finds proxy graphics of, in a file.
  auto withGraphics = [](const QString& file) {
    std::vector<std::string> found;
    const DxfCheck check = kvnDxfCheck(file);
    for (const QJsonValue& v : check.json.value("entities").toArray())
      if (!v.toObject().value("proxyGraphics").toArray().isEmpty())
        found.push_back(v.toObject().value("type").toString().toStdString());
    return found;
  };
  OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(source), &m_runtime->services());
  for (const OdDb::DwgVersion version : {OdDb::kDHL_CURRENT, OdDb::kDHL_1015})
  {
    SCOPED_TRACE(version);
    const QString copy = dxfPath("copy.dxf");
    pDb->writeFile(OdString::fromQString(copy), OdDb::kDxf, version);
    const DxfCheck compared = kvnDxfCompare(source, copy);
    KVN_DXF_CHECK_REQUIRED(compared);
    ASSERT_TRUE(compared.ok) << compared.error.toStdString();
    EXPECT_EQ(differing(compared), "");
    EXPECT_EQ(compared.json.value("compared").toInt(), compared.json.value("equal").toInt());
    EXPECT_EQ(withGraphics(copy), std::vector<std::string>(std::begin(kinds), std::end(kinds)));
  }
  // The wipeout moved: the rest keep theirs.
  const std::vector<OdDbObjectId> wiped = kvnModelSpaceIdsOf(pDb, OdDbWipeout::desc());
  ASSERT_EQ(wiped.size(), 1u);
  OdDbWipeoutPtr pWipeout = wiped[0].safeOpenObject(OdDb::kForWrite);
  ASSERT_EQ(pWipeout->transformBy(OdGeMatrix3d::translation(OdGeVector3d(5, 0, 0))), eOk);
  pWipeout.release();
  const QString moved = dxfPath("moved.dxf");
  pDb->writeFile(OdString::fromQString(moved), OdDb::kDxf);
  EXPECT_EQ(withGraphics(moved), (std::vector<std::string>{"IMAGE", "MESH", "DIMENSION"}));
}

// Surfaces made here are written whole: ezdxf reads a swept surface's own
// section (it refuses a file whose swept surface lacks a matrix), and each
// opens again as the surface it was, not as a record kept as the file has it.
TEST_F(DxfFileTest, SurfacesMadeHereAreReadByEzdxfAndOpenAgainAsThemselves)
{
  const OdGeExtents3d box(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 3));
  const char sat[] = "400 0 1 0\n16 ASM-BODY 1.0 0 -1 #\nEnd-of-ACIS-data\n";
  OdBinaryData bytes;
  for (const char* p = sat; *p; ++p)
    bytes.append(static_cast<OdUInt8>(*p));
  const OdRxClass* const kinds[] = {OdDbSurface::desc(), OdDbSweptSurface::desc(), OdDbNurbSurface::desc()};
  for (const OdRxClass* kind : kinds)
  {
    OdDbSurfacePtr pSurface = kind->create();
    pSurface->setModelerData(bytes, box);
    add(pSurface, nullptr);
  }
  for (const OdDb::DwgVersion version : {OdDb::kDHL_CURRENT, OdDb::kDHL_1015})
  {
    SCOPED_TRACE(version);
    const QString path = dxfPath("surfaces.dxf");
    m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf, version);
    const DxfCheck check = kvnDxfCheck(path);
    KVN_DXF_CHECK_REQUIRED(check);
    ASSERT_TRUE(check.ok) << check.error.toStdString();
    EXPECT_EQ(kvnDxfFaults(check).join("\n").toStdString(), "");
    QStringList types;
    for (const QJsonValue& v : check.json.value("entities").toArray())
      types << v.toObject().value("type").toString();
    EXPECT_EQ(types.join(' ').toStdString(), "SURFACE SWEPTSURFACE NURBSURFACE");
    OdDbDatabasePtr pAgain = odDbReadDrawing(OdString::fromQString(path), &m_runtime->services());
    std::vector<std::string> again;
    for (const OdDbEntityPtr& pEnt : kvnModelSpaceOf(pAgain))
      again.push_back(OdString(pEnt->isA()->name()).toUtf8());
    EXPECT_EQ(again, (std::vector<std::string>{"OdDbSurface", "OdDbSweptSurface", "OdDbNurbSurface"}));
  }
}

// The modeller data a file of the 2013 generation gives its solids in the
// ACDSDATA section (by their handles) is written back into a copy of that
// generation: ezdxf reads the solid's and the region's data there as in the
// original. An older version's copy has no such section; a solid erased
// takes its record along.
TEST_F(DxfFileTest, SolidDataSectionIsWrittenBackWithItsSolids)
{
  const QString source = fixture("kept/solid-data.dxf");
  OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(source), &m_runtime->services());
  for (const OdDb::DwgVersion version : {OdDb::kDHL_CURRENT, OdDb::kDHL_1015})
  {
    SCOPED_TRACE(version);
    const QString copy = dxfPath("copy.dxf");
    pDb->writeFile(OdString::fromQString(copy), OdDb::kDxf, version);
    const DxfCheck compared = kvnDxfCompare(source, copy);
    KVN_DXF_CHECK_REQUIRED(compared);
    ASSERT_TRUE(compared.ok) << compared.error.toStdString();
    EXPECT_EQ(differing(compared), "");
    EXPECT_EQ(compared.json.value("compared").toInt(), 3);
    EXPECT_EQ(compared.json.value("equal").toInt(), 3);
    EXPECT_EQ(compared.json.value("acisNotComparable").toInt(), version == OdDb::kDHL_1015 ? 2 : 0);
    EXPECT_EQ(kvnDxfFaults(kvnDxfCheck(copy)).join("\n").toStdString(), "");
    EXPECT_EQ(kvn::testing::readFile(copy).contains("ACDSDATA"), version != OdDb::kDHL_1015);
  }
  // The region (kept as the file has it).
  OdDbObjectId region;
  for (const OdDbEntityPtr& pEnt : kvnModelSpaceOf(pDb))
    if (const OdDbProxyEntity* pProxy = dynamic_cast<const OdDbProxyEntity*>(pEnt.get()))
      if (pProxy->originalDxfName() == L"REGION")
        region = pEnt->objectId();
  ASSERT_FALSE(region.isNull());
  OdDbObjectPtr pRegion = region.safeOpenObject(OdDb::kForWrite);
  ASSERT_EQ(pRegion->erase(), eOk);
  pRegion.release();
  std::string text;
  OdDbDxfFile::write(pDb, text, OdDb::kDHL_CURRENT);
  size_t records = 0;
  for (size_t at = text.find("\n320\n"); at != std::string::npos; at = text.find("\n320\n", at + 1))
    ++records;
  EXPECT_EQ(records, 1u);
}

// A wipeout of another program opens as a wipeout whose boundary is where the
// file's clip boundary puts it, and one made here is written so that it opens
// there again and other readers find it at its place.
TEST_F(DxfFileTest, WipeoutsOpenWithTheirBoundaryAndAreWrittenSo)
{
  const WipeoutModule wipeouts;
  auto boundaries = [](OdDbDatabase* pDb) {
    std::vector<OdGePoint3dArray> found;
    OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
      if (OdDbWipeoutPtr pWipeout = OdDbWipeout::cast(it->entity()))
      {
        found.emplace_back();
        pWipeout->boundary(found.back());
      }
    return found;
  };
  auto expectRing = [](const OdGePoint3dArray& ring, const std::vector<OdGePoint3d>& corners) {
    ASSERT_EQ(ring.size(), corners.size() + 1);
    for (size_t i = 0; i <= corners.size(); ++i)
      EXPECT_TRUE(ring[OdUInt32(i)].isEqualTo(corners[i % corners.size()], OdGeTol(1e-9)))
        << i << ": " << ring[OdUInt32(i)].x << ", " << ring[OdUInt32(i)].y;
  };
  OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(fixture("kept/wipeouts.dxf")), &m_runtime->services());
  std::vector<OdGePoint3dArray> read = boundaries(pDb);
  ASSERT_EQ(read.size(), 2u);
  expectRing(read[0], {{20, 20, 0}, {80, 20, 0}, {80, 80, 0}, {20, 80, 0}});
  expectRing(read[1], {{110, 10, 0}, {150, 10, 0}, {130, 45, 0}});

  OdDbWipeoutPtr pWipeout = OdDbWipeout::createObject();
  OdGePoint3dArray points;
  for (const OdGePoint3d& p : {OdGePoint3d(1, 2, 0), OdGePoint3d(7, 2, 0), OdGePoint3d(4, 6, 0)})
    points.append(p);
  ASSERT_EQ(pWipeout->setBoundary(points), eOk);
  add(pWipeout, nullptr);
  const QString made = dxfPath("made.dxf");
  m_pDb->writeFile(OdString::fromQString(made), OdDb::kDxf);
  OdDbDatabasePtr pAgain = odDbReadDrawing(OdString::fromQString(made), &m_runtime->services());
  read = boundaries(pAgain);
  ASSERT_EQ(read.size(), 1u);
  expectRing(read[0], {{1, 2, 0}, {7, 2, 0}, {4, 6, 0}});
  // ezdxf's boundary in the drawing: the clip boundary through the image's place.
  const DxfCheck check = kvnDxfCheck(made);
  KVN_DXF_CHECK_REQUIRED(check);
  const QJsonObject wipeout = entityOfType(check.json.value("entities").toArray(), "WIPEOUT");
  EXPECT_EQ(wipeout.value("type").toString(), QLatin1String("WIPEOUT"));
  EXPECT_EQ(kvnDxfFaults(check).join("\n").toStdString(), "");
}

// The proxy graphics another program gives in an entity's common part, by a
// count of 92 or (files of the 2010 generation) 160, leave the items after
// them read: a circle's lineweight and colour, a polyline's constant width,
// which is written back once, its vertices' widths unsaid.
TEST_F(DxfFileTest, CommonItemsAfterProxyGraphicsAndAConstantWidthAreKept)
{
  for (const char* count : {" 92", "160"})
  {
    SCOPED_TRACE(count);
    const QByteArray entity = QByteArray("  0\nSECTION\n  2\nENTITIES\n  0\nCIRCLE\n  5\n30\n100\nAcDbEntity\n  8\n0\n") +
                              count + "\n8\n310\n0102030405060708\n370\n0\n 62\n3\n100\nAcDbCircle\n 10\n1\n 20\n2\n 30\n0\n"
                              " 40\n5\n  0\nLWPOLYLINE\n  5\n31\n100\nAcDbEntity\n  8\n0\n100\nAcDbPolyline\n 90\n2\n 70\n0\n"
                              " 43\n0.15\n 10\n0\n 20\n0\n 10\n4\n 20\n0\n  0\nENDSEC\n  0\nEOF\n";
    const QString path = kvn::testing::writeFile(dxfPath("proxy-graphics.dxf"), entity);
    OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(path), &m_runtime->services());
    OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
    OdDbObjectIteratorPtr it = pModel->newIterator();
    ASSERT_FALSE(it->done());
    OdDbCirclePtr pCircle = OdDbCircle::cast(it->entity());
    ASSERT_FALSE(pCircle.isNull());
    EXPECT_EQ(pCircle->lineWeight(), OdDb::kLnWt000);
    EXPECT_EQ(pCircle->colorIndex(), 3);
    EXPECT_EQ(pCircle->radius(), 5.0);
    std::string text;
    OdDbDxfFile::write(pDb, text, OdDb::kDHL_CURRENT);
    const size_t polyline = text.find("AcDbPolyline");
    ASSERT_NE(polyline, std::string::npos);
    const std::string record = text.substr(polyline, text.find("  0\n", polyline) - polyline);
    EXPECT_NE(record.find(" 43\n0.15"), std::string::npos) << record;
    EXPECT_EQ(record.find(" 40\n"), std::string::npos) << record;
    EXPECT_EQ(record.find(" 41\n"), std::string::npos) << record;
  }
}

// A text's defined height (group 46) opens and is written back, also after
// a save as a drawing file.
TEST_F(DxfFileTest, ATextsDefinedHeightIsKept)
{
  const QByteArray file("  0\nSECTION\n  2\nENTITIES\n  0\nMTEXT\n  5\n30\n100\nAcDbEntity\n  8\n0\n100\nAcDbMText\n"
                        " 10\n1\n 20\n2\n 30\n0\n 40\n0.5\n 41\n10\n 46\n7.25\n 71\n1\n  1\nNorth lawn\n  0\nENDSEC\n  0\nEOF\n");
  const QString path = kvn::testing::writeFile(dxfPath("defined.dxf"), file);
  OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(path), &m_runtime->services());
  const QString drawing = dxfPath("defined.dwg");
  pDb->writeFile(OdString::fromQString(drawing), OdDb::kDwg);
  pDb = odDbReadDrawing(OdString::fromQString(drawing), &m_runtime->services());
  OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
  OdDbObjectIteratorPtr it = pModel->newIterator();
  ASSERT_FALSE(it->done());
  OdDbMTextPtr pText = OdDbMText::cast(it->entity());
  ASSERT_FALSE(pText.isNull());
  EXPECT_EQ(pText->definedHeight(), 7.25);
  std::string text;
  OdDbDxfFile::write(pDb, text, OdDb::kDHL_CURRENT);
  EXPECT_NE(text.find(" 41\n10.0\n 46\n7.25\n"), std::string::npos);
}

// A file with records that cannot be read as they are opens with the rest:
// what was repaired or skipped is told once (how many of each kind, the
// first with their line), the file itself stays as it was; sections and
// items the drawing has no use for are passed over without a word.
TEST_F(DxfFileTest, DamagedRecordsAreRepairedOrSkippedAndToldOnce)
{
  buildGarden();
  const QString path = dxfPath("garden.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  const QByteArray sound = kvn::testing::readFile(path);
  // The value of the first group of that code after a text of the ENTITIES section, with its place.
  const int entities = sound.indexOf("  2\nENTITIES\n");
  ASSERT_GT(entities, 0);
  auto valueAfter = [&](const QByteArray& bytes, const char* after, const char* code) {
    const int at = bytes.indexOf(after, entities);
    const int value = bytes.indexOf(code, at) + int(strlen(code));
    return std::make_pair(value, bytes.indexOf('\n', value) - value);
  };
  auto replaced = [&](const char* after, const char* code, const char* value) {
    QByteArray copy = sound;
    const auto place = valueAfter(copy, after, code);
    copy.replace(place.first, place.second, value);
    return copy;
  };
  auto inserted = [&](const char* before, const char* text) {
    QByteArray copy = sound;
    copy.insert(copy.indexOf(before, entities), text);
    return copy;
  };
  // The handle of the circle made that of the line before it.
  const auto lineHandle = valueAfter(sound, "  0\nLINE\n", "  5\n");
  const QByteArray handle = sound.mid(lineHandle.first, lineHandle.second);
  const struct
  {
    const char* what;
    QByteArray bytes;
    const char* told;  // in the summary; nullptr: nothing told
    std::map<std::string, int> entities;  // of model space, by class
  } cases[] = {
    {"no number", replaced("  0\nLINE\n", " 11\n", "forty"), "1 LINE records skipped",
     {{"OdDbCircle", 1}, {"OdDbArc", 1}, {"OdDbText", 1}, {"OdDbBlockReference", 2}}},
    {"radius 0", replaced("  0\nCIRCLE\n", " 40\n", "0.0"), "1 CIRCLE records skipped",
     {{"OdDbLine", 1}, {"OdDbArc", 1}, {"OdDbText", 1}, {"OdDbBlockReference", 2}}},
    {"unknown linetype", inserted("  8\nWALLS\n", "  6\nNOWHERE\n"), "1 references to nothing dropped",
     {{"OdDbLine", 1}, {"OdDbCircle", 1}, {"OdDbArc", 1}, {"OdDbText", 1}, {"OdDbBlockReference", 2}}},
    {"handle twice", replaced("  0\nCIRCLE\n", "  5\n", handle.constData()), "1 handles used twice renumbered",
     {{"OdDbLine", 1}, {"OdDbCircle", 1}, {"OdDbArc", 1}, {"OdDbText", 1}, {"OdDbBlockReference", 2}}},
    {"no EOF", sound.left(sound.lastIndexOf("  0\nEOF")), "1 files without their EOF read",
     {{"OdDbLine", 1}, {"OdDbCircle", 1}, {"OdDbArc", 1}, {"OdDbText", 1}, {"OdDbBlockReference", 2}}},
    {"items outside a record", inserted("  0\n", " 62\n1\n"), "1 items outside a record skipped",
     {{"OdDbLine", 1}, {"OdDbCircle", 1}, {"OdDbArc", 1}, {"OdDbText", 1}, {"OdDbBlockReference", 2}}},
    {"sections of other programs", [&](const char* text) {
       QByteArray copy = sound;
       copy.insert(sound.lastIndexOf("  0\nSECTION\n", entities), text);
       return copy;
     }(
       "  0\nSECTION\n  2\nTHUMBNAILIMAGE\n 90\n44\n310\n280000000100000001000000010018000000000004000000"
       "00000000000000000000000000000000FF000000\n  0\nENDSEC\n"
       "  0\nSECTION\n  2\nACDSDATA\n 70\n2\n 71\n6\n  0\nACDSSCHEMA\n"
       " 90\n0\n  1\nAcDb3DSolid_ASM_Data\n  0\nENDSEC\n"),
     nullptr, {{"OdDbLine", 1}, {"OdDbCircle", 1}, {"OdDbArc", 1}, {"OdDbText", 1}, {"OdDbBlockReference", 2}}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const QString damaged = dxfPath("damaged.dxf");
    kvn::testing::writeFile(damaged, c.bytes);
    m_runtime->services().warnings.clear();
    OdDbDatabasePtr pDb;
    try
    {
      pDb = odDbReadDrawing(OdString::fromQString(damaged), &m_runtime->services());
    }
    catch (const OdError& e)
    {
      ADD_FAILURE() << "refused: " << e.description().toUtf8();
      continue;
    }
    std::map<std::string, int> counts;
    OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
      ++counts[it->entity()->isA()->name().toUtf8()];
    EXPECT_EQ(counts, c.entities);
    const std::vector<std::string>& told = m_runtime->services().warnings;
    if (!c.told)
    {
      EXPECT_TRUE(told.empty()) << told.front();
      continue;
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(c.told), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("line "), std::string::npos) << told[0];
    EXPECT_EQ(kvn::testing::readFile(damaged), c.bytes);
  }
}

// Values that other writers put outside what the DXF reference allows, and
// for which it gives a default, are read as that default (as ezdxf's
// recovering reader takes them) and told once; the record keeps the rest.
TEST_F(DxfFileTest, ValuesOutOfRangeOfOtherWritersTakeTheirDefaults)
{
  buildGarden();
  OdDbMTextPtr pNote = OdDbMText::createObject();
  pNote->setLocation(OdGePoint3d(5, 30, 0));
  pNote->setTextHeight(1.0);
  pNote->setContents(OD_T("Hedge of hornbeam"));
  pNote->setLineSpacingStyle(OdDb::kExactly);
  add(pNote, nullptr);
  OdDbAlignedDimensionPtr pDim = OdDbAlignedDimension::createObject();
  pDim->setXLine1Point(OdGePoint3d(0, 0, 0));
  pDim->setXLine2Point(OdGePoint3d(3, 4, 0));
  pDim->setDimLinePoint(OdGePoint3d(-1, 1, 0));
  pDim->setDimensionStyle(m_pDb->getDimStyleStandardId());
  pDim->setTextLineSpacingStyle(OdDb::kExactly);
  add(pDim, nullptr);
  pNote.release();
  pDim.release();
  const QString path = dxfPath("garden.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  const QByteArray sound = kvn::testing::readFile(path);
  const int entities = sound.indexOf("  2\nENTITIES\n");
  ASSERT_GT(entities, 0);
  // The value of the first group of that code after a record's start, made value.
  auto replaced = [&](const char* record, const char* code, const char* value) {
    QByteArray copy = sound;
    const int at = copy.indexOf(code, copy.indexOf(record, entities)) + int(strlen(code));
    copy.replace(at, copy.indexOf('\n', at) - at, value);
    return copy;
  };
  const struct
  {
    const char* what;
    QByteArray bytes;
    const char* told;
    std::function<bool(const OdDbEntity*)> read;  // the entity that took the default
  } cases[] = {
    {"a reference's z scale 0 (libdxfrw writes it)", replaced("  0\nINSERT\n", " 43\n", "0.0"),
     "the INSERT's scale factor 0 made 1",
     [](const OdDbEntity* e) {
       const OdDbBlockReference* r = dynamic_cast<const OdDbBlockReference*>(e);
       return r && r->scaleFactors().sx == 2.0 && r->scaleFactors().sz == 1.0;
     }},
    {"a text's line spacing style 0", replaced("  0\nMTEXT\n", " 73\n", "0"),
     "the MTEXT's line spacing style 0 made 1",
     [](const OdDbEntity* e) {
       const OdDbMText* t = dynamic_cast<const OdDbMText*>(e);
       return t && t->lineSpacingStyle() == OdDb::kAtLeast && t->contents() == OD_T("Hedge of hornbeam");
     }},
    {"a text's drawing direction 0 (dxflib writes it)", replaced("  0\nMTEXT\n", " 72\n", "0"),
     "the MTEXT's drawing direction 0 made 1",
     [](const OdDbEntity* e) {
       const OdDbMText* t = dynamic_cast<const OdDbMText*>(e);
       return t && t->flowDirection() == OdDb::kLtoR && t->contents() == OD_T("Hedge of hornbeam");
     }},
    {"a text's attachment 0", replaced("  0\nMTEXT\n", " 71\n", "0"), "the MTEXT's attachment 0 made 1",
     [](const OdDbEntity* e) {
       const OdDbMText* t = dynamic_cast<const OdDbMText*>(e);
       return t && t->attachment() == OdDbMText::kTopLeft && t->contents() == OD_T("Hedge of hornbeam");
     }},
    {"a dimension's line spacing style 0", replaced("  0\nDIMENSION\n", " 72\n", "0"),
     "the DIMENSION's line spacing style 0 made 1",
     [](const OdDbEntity* e) {
       const OdDbDimension* d = dynamic_cast<const OdDbDimension*>(e);
       return d && d->textLineSpacingStyle() == OdDb::kAtLeast;
     }},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const QString other = dxfPath("other.dxf");
    kvn::testing::writeFile(other, c.bytes);
    m_runtime->services().warnings.clear();
    OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(other), &m_runtime->services());
    int entityCount = 0, defaulted = 0;
    OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
    {
      ++entityCount;
      defaulted += c.read(it->entity().get());
    }
    EXPECT_EQ(entityCount, 8);
    EXPECT_EQ(defaulted, 1);
    const std::vector<std::string>& told = m_runtime->services().warnings;
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("1 values out of range given their defaults"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(c.told), std::string::npos) << told[0];
  }
  // A file of libdxfrw, which writes every reference so.
  m_runtime->services().warnings.clear();
  OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(fixture("libdxfrw_blocks.dxf")), &m_runtime->services());
  std::vector<OdGeScale3d> scales;
  OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr pEnt = it->entity();
    if (const OdDbBlockReference* r = dynamic_cast<const OdDbBlockReference*>(pEnt.get()))
      scales.push_back(r->scaleFactors());
  }
  ASSERT_EQ(scales.size(), 2u);
  EXPECT_EQ(scales[1].sx, 2.0);
  EXPECT_EQ(scales[0].sz, 1.0);
  EXPECT_EQ(scales[1].sz, 1.0);
  ASSERT_EQ(m_runtime->services().warnings.size(), 1u);
  EXPECT_NE(m_runtime->services().warnings[0].find("2 values out of range given their defaults"), std::string::npos)
    << m_runtime->services().warnings[0];
}

// A reference in rows and columns that another writer gives in the
// reference's own section (libdxfrw does, without the AcDbMInsertBlock
// marker) keeps its rows and columns.
TEST_F(DxfFileTest, GridReferencesWithoutTheirMarkerKeepTheirRowsAndColumns)
{
  const OdDbObjectId tree = treeBlock();
  // A file of one grid, written without its marker.
  auto written = [&](const char* name, int columns, int rows) {
    OdDbMInsertBlockPtr pRow = OdDbMInsertBlock::createObject();
    pRow->setBlockTableRecord(tree);
    pRow->setColumns(columns);
    pRow->setRows(rows);
    pRow->setColumnSpacing(5.0);
    pRow->setRowSpacing(-6.0);
    const OdDbObjectId id = add(pRow, nullptr);
    pRow.release();
    const QString path = dxfPath(name);
    m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
    id.safeOpenObject(OdDb::kForWrite)->erase();
    QByteArray bytes = kvn::testing::readFile(path);
    EXPECT_GT(bytes.count("100\nAcDbMInsertBlock\n"), 0);
    bytes.replace("100\nAcDbMInsertBlock\n", "");
    kvn::testing::writeFile(path, bytes);
    return path;
  };
  const QString path = written("row.dxf", 4, 2);
  const QString column = written("column.dxf", 1, 3);
  struct Case
  {
    QString file;
    const wchar_t* block;  // holding the grid; nullptr: model space
    int columns, rows;
    double columnSpacing, rowSpacing;
  };
  const Case cases[] = {{path, nullptr, 4, 2, 5.0, -6.0},
                        {column, nullptr, 1, 3, 5.0, -6.0},
                        {fixture("libdxfrw_array.dxf"), L"BLOCK_3", 2, 3, 0.5, -1.0}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.file.toStdString());
    OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(c.file), &m_runtime->services());
    const OdDbObjectId owner =
      c.block ? OdDbSymbolTablePtr(pDb->getBlockTableId().safeOpenObject())->getAt(c.block) : pDb->getModelSpaceId();
    ASSERT_FALSE(owner.isNull());
    OdDbMInsertBlockPtr pGrid;
    OdDbBlockTableRecordPtr pOwner = owner.safeOpenObject();
    for (OdDbObjectIteratorPtr it = pOwner->newIterator(); !it->done() && pGrid.isNull(); it->step())
      pGrid = OdDbMInsertBlock::cast(it->entity());
    ASSERT_FALSE(pGrid.isNull());
    EXPECT_EQ(pGrid->columns(), c.columns);
    EXPECT_EQ(pGrid->rows(), c.rows);
    EXPECT_EQ(pGrid->columnSpacing(), c.columnSpacing);
    EXPECT_EQ(pGrid->rowSpacing(), c.rowSpacing);
  }
}

// An attribute that names a record the file does not have (a text style of
// a file without tables) is read without it, as an entity is: its
// reference stays, with the attribute.
TEST_F(DxfFileTest, AttributesNamingWhatTheFileHasNotKeepTheirReference)
{
  const OdDbObjectId tree = treeBlock();
  OdDbBlockReferencePtr pRef = OdDbBlockReference::createObject();
  pRef->setBlockTableRecord(tree);
  add(pRef, nullptr);
  OdDbAttributePtr pAttr = OdDbAttribute::createObject();
  pAttr->setDatabaseDefaults(m_pDb);
  pAttr->setTag(OD_T("SPECIES"));
  pAttr->setTextString(OD_T("Quercus robur"));
  pAttr->setHeight(0.5);
  pRef->appendAttribute(pAttr);
  pAttr.release();
  pRef.release();
  const QString path = dxfPath("tree.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  QByteArray bytes = kvn::testing::readFile(path);
  const int attrib = bytes.indexOf("  0\nATTRIB\n");
  ASSERT_GT(attrib, 0);
  const int style = bytes.indexOf("\n  7\n", attrib) + 6;
  ASSERT_GT(style, attrib);
  bytes.replace(style, bytes.indexOf('\n', style) - style, "NOWHERE");
  kvn::testing::writeFile(path, bytes);
  OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(path), &m_runtime->services());
  OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
  OdDbObjectIteratorPtr it = pModel->newIterator();
  ASSERT_FALSE(it->done());
  OdDbBlockReferencePtr pBack = OdDbBlockReference::cast(it->entity());
  ASSERT_FALSE(pBack.isNull());
  OdDbObjectIteratorPtr attributes = pBack->attributeIterator();
  ASSERT_FALSE(attributes->done());
  OdDbAttributePtr pRead = OdDbAttribute::cast(attributes->entity());
  ASSERT_FALSE(pRead.isNull());
  EXPECT_EQ(pRead->textString(), OD_T("Quercus robur"));
  const std::vector<std::string>& told = m_runtime->services().warnings;
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("1 references to nothing dropped"), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("the ATTRIB names what the file has not"), std::string::npos) << told[0];
}

// A smoothed polygon mesh lists the vertices of its fitted surface (flag 8)
// besides those of its frame (flag 16): it opens as its frame, and says so.
TEST_F(DxfFileTest, SmoothedPolygonMeshesOpenAsTheirFrame)
{
  QByteArray file = "  0\nSECTION\n  2\nENTITIES\n  0\nPOLYLINE\n  8\n0\n 66\n1\n 10\n0\n 20\n0\n 30\n0\n"
                    " 70\n20\n 71\n2\n 72\n3\n 73\n3\n 74\n4\n 75\n5\n";
  auto vertex = [&](double x, double y, int flags) {
    file += QByteArray("  0\nVERTEX\n  8\n0\n 10\n") + QByteArray::number(x) + "\n 20\n" + QByteArray::number(y) +
            "\n 30\n0\n 70\n" + QByteArray::number(flags) + "\n";
  };
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j)
      vertex(i * 0.5, j * 0.66, 64 | 8);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j)
      vertex(i, j, 64 | 16);
  file += "  0\nSEQEND\n  8\n0\n  0\nENDSEC\n  0\nEOF\n";
  const QString path = dxfPath("smoothed.dxf");
  kvn::testing::writeFile(path, file);
  OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(path), &m_runtime->services());
  OdDbBlockTableRecordPtr pModel = pDb->getModelSpaceId().safeOpenObject();
  OdDbObjectIteratorPtr it = pModel->newIterator();
  ASSERT_FALSE(it->done());
  OdDbPolygonMeshPtr pMesh = OdDbPolygonMesh::cast(it->entity());
  ASSERT_FALSE(pMesh.isNull());
  EXPECT_EQ(pMesh->mSize(), 2);
  EXPECT_EQ(pMesh->nSize(), 3);
  EXPECT_EQ(pMesh->polyMeshType(), OdDbPolygonMesh::kQuadSurfaceMesh);
  OdGePoint3d corner;
  ASSERT_EQ(pMesh->getVertexAt(1, 2, corner), eOk);
  EXPECT_EQ(corner, OdGePoint3d(1, 2, 0));
  const std::vector<std::string>& told = m_runtime->services().warnings;
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("1 smoothed polygon meshes read as their frame"), std::string::npos) << told[0];
}

// An anonymous dictionary entry ("*A1", as an anonymous group is filed)
// opens again with its dictionary, as other programs' files have them.
TEST_F(DxfFileTest, AnonymousDictionaryEntriesOpenAgain)
{
  {
    OdDbDictionaryPtr pNod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbDictionaryPtr pOwn = OdDbDictionary::createObject();
    pNod->setAt(OD_T("KVN_TEST_ENTRIES"), pOwn);
    pOwn->setAt(OD_T("*"), OdDbXrecord::createObject());
    pOwn->setAt(OD_T("NAMED"), OdDbXrecord::createObject());
  }
  const QString path = dxfPath("anonymous.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  OdDbDatabasePtr pBack = odDbReadDrawing(OdString::fromQString(path), &m_runtime->services());
  EXPECT_TRUE(m_runtime->services().warnings.empty()) << m_runtime->services().warnings.front();
  OdDbDictionaryPtr pNod = pBack->getNamedObjectsDictionaryId().safeOpenObject();
  OdDbDictionaryPtr pOwn = OdDbDictionary::cast(pNod->getAt(OD_T("KVN_TEST_ENTRIES"), OdDb::kForRead));
  ASSERT_FALSE(pOwn.isNull());
  EXPECT_TRUE(pOwn->has(OD_T("*A1")));
  EXPECT_TRUE(pOwn->has(OD_T("NAMED")));
  EXPECT_TRUE(OdDbDictionary::isValidKey(OD_T("*A1")));
  for (const wchar_t* bad : {L"*", L"**", L"a*b", L"*a?"})
    EXPECT_FALSE(OdDbDictionary::isValidKey(bad)) << OdString(bad).toUtf8();
}

// The drawing's header and dimension variables written to DXF open again
// with their values (the point style, the limits, the units' precision, the
// dimension scale), not the new drawing's.
TEST_F(DxfFileTest, HeaderVariablesOpenAgainWithTheirValues)
{
  m_pDb->setPDMODE(35);
  m_pDb->setPDSIZE(0.25);
  m_pDb->setLIMMAX(OdGePoint2d(12.0, 9.0));
  m_pDb->setLUPREC(2);
  m_pDb->setORTHOMODE(true);
  m_pDb->setUCSORG(OdGePoint3d(5, 6, 0));
  m_pDb->setDIMSCALE(2.5);
  m_pDb->setDIMASZ(4.0);
  const QString path = dxfPath("header.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  OdDbDatabasePtr pBack = odDbReadDrawing(OdString::fromQString(path), &m_runtime->services());
  EXPECT_EQ(pBack->getPDMODE(), 35);
  EXPECT_EQ(pBack->getPDSIZE(), 0.25);
  EXPECT_EQ(pBack->getLIMMAX(), OdGePoint2d(12.0, 9.0));
  EXPECT_EQ(pBack->getLUPREC(), 2);
  EXPECT_TRUE(pBack->getORTHOMODE());
  EXPECT_EQ(pBack->getUCSORG(), OdGePoint3d(5, 6, 0));
  EXPECT_EQ(pBack->getDIMSCALE(), 2.5);
  EXPECT_EQ(pBack->getDIMASZ(), 4.0);
  EXPECT_TRUE(m_runtime->services().warnings.empty()) << m_runtime->services().warnings.front();
}

// The paper limits a file gives (other programs take the page size from
// them) come back in the drawing file and the DXF it is saved as again, as
// ezdxf reads them; a drawing never given them writes none.
TEST_F(DxfFileTest, PaperLimitsOfAFileAreKeptInTheFilesItIsSavedAs)
{
  const QString source = writeFile(
    dxfPath("limits.dxf"),
    "  0\nSECTION\n  2\nHEADER\n  9\n$PLIMMIN\n 10\n-5.0\n 20\n2.5\n  9\n$PLIMMAX\n 10\n297.0\n 20\n210.0\n"
    "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n5\n 21\n5\n  0\nENDSEC\n"
    "  0\nEOF\n");
  auto limits = [](const OdDbDatabase* pDb) {
    return std::make_pair(pDb->getSysVar(OD_T("PLIMMIN"))->getPoint2d(), pDb->getSysVar(OD_T("PLIMMAX"))->getPoint2d());
  };
  OdDbDatabasePtr pRead = odDbReadDrawing(OdString::fromQString(source), &m_runtime->services());
  EXPECT_EQ(limits(pRead), std::make_pair(OdGePoint2d(-5.0, 2.5), OdGePoint2d(297.0, 210.0)));
  const QString drawing = dxfPath("limits.dwg");
  pRead->writeFile(OdString::fromQString(drawing), OdDb::kDwg);
  OdDbDatabasePtr pBack = odDbReadDrawing(OdString::fromQString(drawing), &m_runtime->services());
  EXPECT_EQ(limits(pBack), limits(pRead));
  const QString copy = dxfPath("limits-copy.dxf"), fresh = dxfPath("fresh.dxf");
  pBack->writeFile(OdString::fromQString(copy), OdDb::kDxf);
  m_pDb->writeFile(OdString::fromQString(fresh), OdDb::kDxf);
  const QMap<QString, DxfCheck> checks = kvnDxfCheckAll({copy, fresh});
  KVN_DXF_CHECK_REQUIRED(checks.value(copy));
  EXPECT_EQ(kvnDxfFaults(checks.value(copy)).join("\n").toStdString(), "");
  EXPECT_EQ(checks.value(copy).json.value("paperLimits").toArray(),
            (QJsonArray{QJsonArray{-5.0, 2.5}, QJsonArray{297.0, 210.0}}));
  EXPECT_EQ(checks.value(fresh).json.value("paperLimits").toArray(), QJsonArray());
  EXPECT_TRUE(m_runtime->services().warnings.empty()) << m_runtime->services().warnings.front();
}

// The preview picture of a file (THUMBNAILIMAGE: a BMP without its file
// head) becomes the drawing's preview, which the drawing file it is saved
// as carries and the bounded picture reader reads as the file's picture; a
// preview that does not hold together is left out and told, the drawing
// opens all the same.
TEST_F(DxfFileTest, APreviewOfAFileBecomesTheDrawingsPreview)
{
  // 2 x 2 pixels of 24 bits, bottom row first: red, green; blue, white.
  const QByteArray dib = QByteArray::fromHex("28000000020000000200000001001800000000001000000000000000000000000000000000000000"
                                             "0000ff00ff000000ff0000ffffff0000");
  auto file = [](const QByteArray& count, const QByteArray& hex) {
    return "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n5\n 21\n5\n  0\nENDSEC\n"
           "  0\nSECTION\n  2\nTHUMBNAILIMAGE\n 90\n" + count + "\n310\n" + hex.left(60) + "\n310\n" + hex.mid(60) +
           "\n  0\nENDSEC\n  0\nEOF\n";
  };
  m_runtime->services().warnings.clear();
  const QString source = writeFile(dxfPath("preview.dxf"), file(QByteArray::number(dib.size()), dib.toHex().toUpper()));
  OdDbDatabasePtr pRead = odDbReadDrawing(OdString::fromQString(source), &m_runtime->services());
  EXPECT_TRUE(m_runtime->services().warnings.empty()) << m_runtime->services().warnings.front();
  const QString drawing = dxfPath("preview.dwg");
  pRead->writeFile(OdString::fromQString(drawing), OdDb::kDwg);
  QByteArray preview;
  ASSERT_TRUE(odDbReadDrawingPreview(OdString::fromQString(drawing), preview));
  QString error;
  const QImage picture = kvnReadBoundedImageData(preview, 64, &error);
  ASSERT_EQ(picture.size(), QSize(2, 2)) << error.toStdString();
  EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(picture.pixel(1, 0), qRgb(255, 255, 255));
  EXPECT_EQ(picture.pixel(0, 1), qRgb(255, 0, 0));
  EXPECT_EQ(picture.pixel(1, 1), qRgb(0, 255, 0));

  const struct
  {
    const char* name;
    QByteArray text;
  } damaged[] = {
    {"a count that is not its size", file("57", dib.toHex())},
    {"no BMP", file(QByteArray::number(dib.size()), QByteArray(dib.size() * 2, '7'))},
  };
  for (const auto& d : damaged)
  {
    SCOPED_TRACE(d.name);
    m_runtime->services().warnings.clear();
    OdDbDatabasePtr pDamaged =
      odDbReadDrawing(OdString::fromQString(writeFile(dxfPath("damaged.dxf"), d.text)), &m_runtime->services());
    OdUInt32 length = 0;
    pDamaged->thumbnailBitmap(length);
    EXPECT_EQ(length, 0u);
    ASSERT_EQ(m_runtime->services().warnings.size(), 1u);
    EXPECT_NE(m_runtime->services().warnings[0].find("1 preview pictures skipped"), std::string::npos)
      << m_runtime->services().warnings[0];
    EXPECT_EQ(OdDbBlockTableRecordPtr(pDamaged->getModelSpaceId().safeOpenObject())->newIterator()->done(), false);
  }
}

// Files of other writers, opened and saved again, print in LibreCAD as the
// originals do: the same ink in the same places (a page of another size and
// lines of another width allowed).
TEST_F(DxfFileTest, OtherWritersFilesSavedAgainPrintAsTheOriginals)
{
  const char* const files[] = {"AC1003_LINE_Example.dxf", "cc_dxflib.dxf", "libdxfrw_array.dxf",
                               "libdxfrw_blocks.dxf", "libdxfrw_hatches.dxf"};
  for (const char* name : files)
  {
    SCOPED_TRACE(name);
    OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(fixture(name)), &m_runtime->services());
    const QString copies = m_dir.filePath(QStringLiteral("copies")), originals = m_dir.filePath(QStringLiteral("originals"));
    QDir().mkpath(copies);
    QDir().mkpath(originals);
    const QString copy = QDir(copies).filePath(QString::fromLatin1(name));
    pDb->writeFile(OdString::fromQString(copy), OdDb::kDxf);
    const DxfPrint before = kvnLibreCadPrint(fixture(name), originals);
    KVN_DXF_CHECK_REQUIRED(before);
    const DxfPrint after = kvnLibreCadPrint(copy, copies);
    ASSERT_FALSE(before.page.isNull()) << before.error.toStdString();
    ASSERT_FALSE(after.page.isNull()) << after.error.toStdString();
    EXPECT_GT(kvnInkShare(before.page), 0.0);
    const DxfPrintDifference d = kvnPrintDifference(before.page, after.page);
    EXPECT_LT(d.missing, 0.05);
    EXPECT_LT(d.extra, 0.05);
  }
}

// Files that ezdxf's own recovering reader refuses open here with what
// could be read, and say once what was repaired.
TEST_F(DxfFileTest, DamagedFilesOfOtherWritersOpenWithTheirSummary)
{
  const struct
  {
    const char* file;
    const char* told;
    int blocks;  // blocks that are no layout's, each with a name
  } cases[] = {
    {"r12_blocks_with_no_names.dxf", "2 records without a name named", 2},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.file);
    m_runtime->services().warnings.clear();
    OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(fixture(c.file)), &m_runtime->services());
    const std::vector<std::string>& told = m_runtime->services().warnings;
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(c.told), std::string::npos) << told[0];
    int blocks = 0;
    OdDbSymbolTablePtr pBlocks = pDb->getBlockTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = pBlocks->newIterator(); !it->done(); it->step())
    {
      OdDbBlockTableRecordPtr pBlock = it->getRecord();
      if (pBlock->isLayout())
        continue;
      ++blocks;
      EXPECT_FALSE(pBlock->getName().isEmpty());
    }
    EXPECT_EQ(blocks, c.blocks);
  }
}

// A hatch of a pattern the pattern manager does not know keeps the lines
// the file gives it, taken back to its own angle and scale: written again,
// they are the lines it had.
TEST_F(DxfFileTest, HatchesOfPatternsNotKnownHereKeepTheirLines)
{
  OdHatchPattern pattern;
  pattern.resize(2);
  pattern[0].m_dLineAngle = kPi / 4;
  pattern[0].m_patternOffset.set(0.0, 0.125);
  pattern[0].m_dashes.append(0.5);
  pattern[0].m_dashes.append(-0.25);
  pattern[1].m_dLineAngle = kPi * 3 / 4;
  pattern[1].m_basePoint.set(0.1, 0.2);
  pattern[1].m_patternOffset.set(0.05, 0.3);
  for (OdDbHatch::HatchPatternType type : {OdDbHatch::kPreDefined, OdDbHatch::kCustomDefined})
  {
    SCOPED_TRACE(int(type));
    m_pDb = newDatabase();
    OdDbHatchPtr pHatch = OdDbHatch::createObject();
    OdGePoint2dArray square;
    for (const OdGePoint2d& q : {OdGePoint2d(0, 0), OdGePoint2d(10, 0), OdGePoint2d(10, 10), OdGePoint2d(0, 10)})
      square.append(q);
    pHatch->appendLoop(OdDbHatch::kExternal | OdDbHatch::kPolyline, square, OdGeDoubleArray());
    pHatch->setPattern(type, OD_T("KVN_GARDEN_TILES"), pattern);
    pHatch->setPatternAngle(kPi / 6);
    pHatch->setPatternScale(2.0);
    add(pHatch, nullptr);
    const QString path = dxfPath("tiles.dxf");
    m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
    OdDbDatabasePtr pBack = odDbReadDrawing(OdString::fromQString(path), &m_runtime->services());
    OdDbHatchPtr pRead;
    OdDbBlockTableRecordPtr pModel = pBack->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr pEnt = it->entity();
      if (OdDbHatch* p = dynamic_cast<OdDbHatch*>(pEnt.get()))
        pRead = p;
    }
    ASSERT_FALSE(pRead.isNull());
    ASSERT_EQ(pRead->numPatternDefinitions(), 2);
    for (int i = 0; i < 2; ++i)
    {
      double a[5], b[5];
      OdGeDoubleArray da, db;
      pHatch->getPatternDefinitionAt(i, a[0], a[1], a[2], a[3], a[4], da);
      pRead->getPatternDefinitionAt(i, b[0], b[1], b[2], b[3], b[4], db);
      for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(b[k], a[k], 1e-9) << i << " " << k;
      ASSERT_EQ(db.size(), da.size());
      for (OdUInt32 k = 0; k < da.size(); ++k)
        EXPECT_NEAR(db[k], da[k], 1e-9);
    }
  }
}

// Ellipses written with a ratio above 1 or below 0 (other writers do)
// open as the same curves, from the same start to the same end.
TEST_F(DxfFileTest, EllipsesOfAnyRatioOpenAsTheSameCurves)
{
  buildGarden();
  const QString path = dxfPath("garden.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  QByteArray bytes = kvn::testing::readFile(path);
  // The curve c + (4 cos t, 2 sin t) from t = 0.3 to 2.0, as two writers may put it.
  const double s = 0.3, e = 2.0;
  auto ellipse = [](const char* handle, const char* major, double ratio, double start, double end) {
    return QByteArray("  0\nELLIPSE\n  5\n") + handle + "\n100\nAcDbEntity\n  8\n0\n100\nAcDbEllipse\n 10\n30.0\n 20\n30.0\n"
           " 30\n0.0\n" + major + " 40\n" + QByteArray::number(ratio, 'g', 17) + "\n 41\n" +
           QByteArray::number(start, 'g', 17) + "\n 42\n" + QByteArray::number(end, 'g', 17) + "\n";
  };
  const QByteArray added = ellipse("FFF1", " 11\n0.0\n 21\n-2.0\n 31\n0.0\n", 2.0, s + kPi / 2, e + kPi / 2) +
                           ellipse("FFF2", " 11\n4.0\n 21\n0.0\n 31\n0.0\n", -0.5, -e, -s);
  const int entities = bytes.indexOf("  2\nENTITIES\n");
  bytes.insert(bytes.indexOf("  0\nENDSEC\n", entities), added);
  kvn::testing::writeFile(path, bytes);
  m_runtime->services().warnings.clear();
  OdDbDatabasePtr pBack = odDbReadDrawing(OdString::fromQString(path), &m_runtime->services());
  EXPECT_TRUE(m_runtime->services().warnings.empty());
  int ellipses = 0;
  OdDbBlockTableRecordPtr pModel = pBack->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr pEnt = it->entity();
    if (OdDbEllipse* pEllipse = dynamic_cast<OdDbEllipse*>(pEnt.get()))
    {
      ++ellipses;
      OdGePoint3d start, end;
      pEllipse->getStartPoint(start);
      pEllipse->getEndPoint(end);
      EXPECT_TRUE(start.isEqualTo(OdGePoint3d(30 + 4 * std::cos(s), 30 + 2 * std::sin(s), 0), OdGeTol(1e-9)));
      EXPECT_TRUE(end.isEqualTo(OdGePoint3d(30 + 4 * std::cos(e), 30 + 2 * std::sin(e), 0), OdGeTol(1e-9)));
      EXPECT_NEAR(pEllipse->radiusRatio(), 0.5, 1e-12);
    }
  }
  EXPECT_EQ(ellipses, 2);
}

// Texts in the code page the header names, and characters written as
// \U+XXXX in any version, open as the texts they are.
TEST_F(DxfFileTest, TextsOfCodePagesAndEscapesOpenAsTheyAre)
{
  buildGarden();
  const QString path = dxfPath("garden.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  const QByteArray sound = kvn::testing::readFile(path);
  auto withText = [&](const QByteArray& text, const QByteArray& version, const QByteArray& codePage) {
    QByteArray copy = sound;
    copy.replace("Oak und Linde", text);
    const int at = copy.indexOf("$ACADVER\n  1\n") + int(strlen("$ACADVER\n  1\n"));
    copy.replace(at, 6, version);
    copy.replace("$DWGCODEPAGE\n  3\nANSI_1252", "$DWGCODEPAGE\n  3\n" + codePage);
    return copy;
  };
  const struct
  {
    const char* what;
    QByteArray bytes;
    const wchar_t* text;
  } cases[] = {
    {"escapes in UTF-8", withText("Gr\\U+00FC\\U+00DFe", "AC1027", "ANSI_1252"), L"Gr\u00FC\u00DFe"},
    {"escapes in Latin-1", withText("Gr\\U+00FC\\U+00DFe", "AC1015", "ANSI_1252"), L"Gr\u00FC\u00DFe"},
    {"Latin-1", withText("Gr\xFC\xDF" "e", "AC1015", "ANSI_1252"), L"Gr\u00FC\u00DFe"},
    {"Cyrillic code page", withText("\xC4\xF3\xE1", "AC1015", "ANSI_1251"), L"\u0414\u0443\u0431"},
    // As other programs write a caret and a space, and a caret before a code letter.
    {"caret and space", withText("abc^ def", "AC1027", "ANSI_1252"), L"abc^ def"},
    {"escaped caret", withText("abc^ Jdef^ ", "AC1027", "ANSI_1252"), L"abc^Jdef^ "},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const QString file = dxfPath("texts.dxf");
    kvn::testing::writeFile(file, c.bytes);
    OdDbDatabasePtr pBack = odDbReadDrawing(OdString::fromQString(file), &m_runtime->services());
    std::vector<std::string> texts;
    OdDbBlockTableRecordPtr pModel = pBack->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr pEnt = it->entity();
      if (OdDbText* pText = dynamic_cast<OdDbText*>(pEnt.get()))
        texts.push_back(pText->textString().toUtf8());
    }
    EXPECT_EQ(texts, std::vector<std::string>{OdString(c.text).toUtf8()});
  }
  // Texts with carets come back as they were.
  for (const OdChar* text : {OD_T("abc^ def"), OD_T("^ "), OD_T("a^ ^J"), OD_T("^  J"), OD_T("^^"), OD_T("^ @ ^"),
                             OD_T("^\n^ \t")})
  {
    SCOPED_TRACE(OdString(text).toUtf8());
    m_pDb = newDatabase();
    OdDbTextPtr pText = OdDbText::createObject();
    pText->setTextString(text);
    add(pText, nullptr);
    const QString file = dxfPath("carets.dxf");
    m_pDb->writeFile(OdString::fromQString(file), OdDb::kDxf);
    OdDbDatabasePtr pBack = odDbReadDrawing(OdString::fromQString(file), &m_runtime->services());
    std::vector<std::string> texts;
    OdDbBlockTableRecordPtr pModel = pBack->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = pModel->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr pEnt = it->entity();
      if (OdDbText* pRead = dynamic_cast<OdDbText*>(pEnt.get()))
        texts.push_back(pRead->textString().toUtf8());
    }
    EXPECT_EQ(texts, std::vector<std::string>{OdString(text).toUtf8()});
  }
}

// Values past 65535 bytes and group codes past 16 bits, which few files
// have, are read as they are, in one and in parts: a long text whole, a
// code beyond 16 bits as no code it would shorten to (65546 is no x).
TEST_F(DxfFileTest, LongValuesAndLargeCodesReadAsTheyAre)
{
  buildGarden();
  const QString path = dxfPath("garden.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  QByteArray bytes = kvn::testing::readFile(path);
  const QByteArray longText(100000, 'x');
  bytes.replace("Oak und Linde", longText + "\n65546\n99.0");
  for (size_t textPart : {size_t(16), size_t(1) << 20})
  {
    SCOPED_TRACE(textPart);
    OdDbDatabasePtr pRead = OdDbDatabase::createObject();
    pRead->setAppServices(&m_runtime->services());
    OdDbDxfFile::readInto(pRead, reinterpret_cast<const OdUInt8*>(bytes.constData()), size_t(bytes.size()),
                          OdString::fromQString(path), OdDbDxfFile::ReadParts{textPart, 1});
    const std::vector<OdDbTextPtr> texts = kvnModelSpaceOf<OdDbText>(pRead);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0]->textString().toUtf8() == longText.toStdString());
    EXPECT_EQ(texts[0]->position(), OdGePoint3d(3, 4, 0));
  }
}

// A value longer than any record holds makes its record unreadable (read
// in bounded memory and skipped); a file that needs more repairs than a
// damaged file of its kind could is refused with that reason.
TEST_F(DxfFileTest, ValuesAndRepairsHaveABound)
{
  buildGarden();
  const QString path = dxfPath("garden.dxf");
  m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
  const QByteArray sound = kvn::testing::readFile(path);
  const int entities = sound.indexOf("  2\nENTITIES\n") + int(strlen("  2\nENTITIES\n"));
  {
    QByteArray huge = sound;
    huge.replace("Oak und Linde", QByteArray((1 << 24) + 1, 'x'));
    const QString file = dxfPath("huge.dxf");
    kvn::testing::writeFile(file, huge);
    m_runtime->services().warnings.clear();
    OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(file), &m_runtime->services());
    ASSERT_EQ(m_runtime->services().warnings.size(), 1u);
    EXPECT_NE(m_runtime->services().warnings[0].find("1 TEXT records skipped"), std::string::npos)
      << m_runtime->services().warnings[0];
  }
  {
    QByteArray broken = sound;
    QByteArray lines;
    for (int i = 0; i < 100001; ++i)
      lines += "  0\nLINE\n  8\n0\n 10\nx\n 20\n0\n 11\n1\n 21\n1\n";
    broken.insert(entities, lines);
    const QString file = dxfPath("broken.dxf");
    kvn::testing::writeFile(file, broken);
    const std::string refusal = refusedRead(OdString::fromQString(file)).description().toUtf8();
    EXPECT_NE(refusal.find("more than 100000 records need repair"), std::string::npos) << refusal;
  }
}

namespace
{
// The colours of model space's entities in the order they are drawn.
std::vector<int> drawnColours(OdDbDatabase* pDb)
{
  std::vector<int> colours;
  OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject();
  OdDbSortentsTablePtr pOrder = OdDbSortentsTable::cast(pSpace->getSortentsTable());
  OdDbObjectIdArray ids;
  if (pOrder.isNull() || pOrder->getFullDrawOrder(ids) != eOk)
    return colours;
  for (const OdDbObjectId& id : ids)
    colours.push_back(OdDbEntityPtr(id.safeOpenObject())->colorIndex());
  return colours;
}
} // namespace

// The extension dictionaries of tables, table records and objects a new
// drawing has already are theirs after reading (a draw order of model space,
// a table's dictionary in a binary file of another writer); an object that
// names a table or a block as its owner, which does not list it, is
// repaired and told. The drawing saved in the drawing format opens again.
TEST_F(DxfFileTest, ExtensionDictionariesOfEveryOwnerAreKeptAndSaveAsADrawing)
{
  const QString folder = m_dir.filePath("samples");
  const DxfCheck made = kvnMakeDxfSamples(folder);
  KVN_DXF_CHECK_REQUIRED(made);
  ASSERT_TRUE(made.ok) << made.error.toStdString();
  const QString drawOrder = QDir(folder).filePath("draworder-R2018.dxf");
  const QByteArray sound = kvn::testing::readFile(drawOrder);
  // Without the block record's 102 group naming its dictionary (handle 32).
  QByteArray unnamed = sound;
  const int from = unnamed.indexOf("102\n{ACAD_XDICTIONARY\n");
  ASSERT_GE(from, 0);
  unnamed.remove(from, unnamed.indexOf("102\n}\n", from) + 6 - from);
  // The draw order (handle 33) owned by the block table (handle 9) instead of that dictionary.
  const char* const ownedByDictionary = "SORTENTSTABLE\n  5\n33\n330\n32\n";
  ASSERT_TRUE(sound.contains(ownedByDictionary));
  QByteArray strayOwner = sound;
  strayOwner.replace(ownedByDictionary, "SORTENTSTABLE\n  5\n33\n330\n9\n");
  const QString unnamedPath = dxfPath("unnamed.dxf"), strayPath = dxfPath("stray.dxf");
  kvn::testing::writeFile(unnamedPath, unnamed);
  kvn::testing::writeFile(strayPath, strayOwner);
  const struct
  {
    QString file;
    bool drawOrder;
    const char* told;  // nullptr: nothing to tell
  } cases[] = {
    {drawOrder, true, nullptr},
    {unnamedPath, true, "1 extension dictionaries given to their owners"},
    {strayPath, true, "1 owners that do not list their objects let go"},
    {fixture("bin_dxf_r14.dxf"), false, nullptr},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.file.toStdString());
    m_runtime->services().warnings.clear();
    OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(c.file), &m_runtime->services());
    const std::vector<std::string>& told = m_runtime->services().warnings;
    if (c.told)
    {
      ASSERT_EQ(told.size(), 1u);
      EXPECT_NE(told[0].find(c.told), std::string::npos) << told[0];
    }
    if (c.drawOrder)
    {
      // The line of colour 3 first, then those of colours 1 and 2.
      EXPECT_EQ(drawnColours(pDb), (std::vector<int>{3, 1, 2}));
      if (!c.told)
      {
        EXPECT_TRUE(told.empty());
      }
    }
    else
    {
      // The viewport table's dictionary (handle 166 of the file) with its entry.
      OdDbObjectPtr pTable = pDb->getViewportTableId().safeOpenObject();
      OdDbDictionaryPtr pDict = OdDbDictionary::cast(pTable->extensionDictionary().openObject());
      ASSERT_FALSE(pDict.isNull());
      EXPECT_TRUE(pDict->has(OD_T("ACAD_XREC_ROUNDTRIP")));
      EXPECT_EQ(pDict->ownerId(), pTable->objectId());
    }
    const QString saved = dxfPath("saved.dwg");
    pDb->writeFile(OdString::fromQString(saved), OdDb::kDwg);
    try
    {
      OdDbDatabasePtr pAgain = odDbReadDrawing(OdString::fromQString(saved), &m_runtime->services());
      if (c.drawOrder)
      {
        EXPECT_EQ(drawnColours(pAgain), (std::vector<int>{3, 1, 2}));
      }
    }
    catch (const OdError& e)
    {
      ADD_FAILURE() << "the saved drawing does not open: " << e.description().toUtf8();
    }
  }
}

// A file whose active layout is its second (ezdxf then writes the second's
// entities in *Paper_Space and Layout1's in *Paper_Space0): each layout opens
// with its own block and its own entities, each block naming its layout.
TEST_F(DxfFileTest, LayoutsOfAFileWhoseActiveLayoutIsNotTheFirstKeepTheirEntities)
{
  const QString folder = m_dir.filePath("samples");
  const DxfCheck made = kvnMakeDxfSamples(folder);
  KVN_DXF_CHECK_REQUIRED(made);
  ASSERT_TRUE(made.ok) << made.error.toStdString();
  OdDbDatabasePtr pDb =
    odDbReadDrawing(OdString::fromQString(QDir(folder).filePath("activelayout-R2018.dxf")), &m_runtime->services());
  OdDbDictionaryPtr pLayouts = pDb->getLayoutDictionaryId(false).safeOpenObject();
  const struct
  {
    const OdChar* layout;
    std::vector<double> radii;  // of its circles
    int lines;
  } cases[] = {{OD_T("Layout1"), {1.0}, 0}, {OD_T("Second"), {2.0}, 1}};
  OdDbObjectId blocks[2];
  for (int i = 0; i < 2; ++i)
  {
    const auto& c = cases[i];
    SCOPED_TRACE(OdString(c.layout).toUtf8());
    OdDbLayoutPtr pLayout = OdDbLayout::cast(pLayouts->getAt(c.layout).openObject());
    ASSERT_FALSE(pLayout.isNull());
    blocks[i] = pLayout->getBlockTableRecordId();
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(blocks[i].openObject());
    ASSERT_FALSE(pBlock.isNull());
    EXPECT_EQ(pBlock->getLayoutId(), pLayout->objectId());
    std::vector<double> radii;
    int lines = 0;
    for (OdDbObjectIteratorPtr it = pBlock->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr pEnt = it->entity();
      if (OdDbCircle* pCircle = dynamic_cast<OdDbCircle*>(pEnt.get()))
        radii.push_back(pCircle->radius());
      lines += pEnt->isKindOf(OdDbLine::desc());
    }
    EXPECT_EQ(radii, c.radii);
    EXPECT_EQ(lines, c.lines);
  }
  EXPECT_NE(blocks[0], blocks[1]);
  // The active layout's block is the paper space.
  EXPECT_EQ(blocks[1], pDb->getPaperSpaceId());
}

// What other programs give of an entity that its class keeps otherwise or has
// no field for comes back as ezdxf read it: a viewport's snap, grid, UCS,
// lighting and status; a dimension's flipped arrow, and its style when the
// block it names is missing; a gradient's colours, a hatch's seed points and
// pixel size of 0, a solid fill of another pattern name, a spline edge's fit points and tangents; an attribute definition's version, lock and vertical mode
// with the inserted attributes; a text's background fills; a spline's
// flags and normal; a mesh's edge list in its order; an ellipse of a ratio over 1; a
// layout whose block is known only by the block's naming it. Saved as DXF,
// and after a save as a drawing file opened again.
TEST_F(DxfFileTest, SettingsOfOtherProgramsComeBackAsEzdxfReadsThem)
{
  struct Case
  {
    const char* file;
    std::vector<const char*> kinds;  // what ezdxf finds, compared
  };
  const Case cases[] = {{"attrs/viewports.dxf", {"VIEWPORT"}},   {"attrs/dimensions.dxf", {"DIMENSION"}},
                        {"attrs/hatches.dxf", {"HATCH"}},        {"attrs/attributes.dxf", {"ATTDEF", "INSERT"}},
                        {"attrs/mtexts.dxf", {"MTEXT"}},         {"attrs/splines.dxf", {"SPLINE"}},
                        {"attrs/meshes.dxf", {"MESH"}},          {"attrs/ellipses.dxf", {"ELLIPSE"}},
                        {"attrs/layouts.dxf", {"CIRCLE"}},       {"attrs/dimension_of_no_block.dxf", {"DIMENSION"}},
                        {"attrs/solid_of_another_name.dxf", {"HATCH"}},
                        {"attrs/hatch_of_fit_splines.dxf", {"HATCH"}},   {"attrs/polyfaces.dxf", {"POLYLINE"}}};
  for (const Case& c : cases)
    for (const bool throughDrawing : {false, true})
    {
      SCOPED_TRACE(std::string(c.file) + (throughDrawing ? " through a drawing file" : ""));
      const QString source = fixture(c.file);
      const QString copy = dxfPath("copy.dxf");
      OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(source), &m_runtime->services());
      if (throughDrawing)
      {
        const QString drawing = dxfPath("copy.dwg");
        pDb->writeFile(OdString::fromQString(drawing), OdDb::kDwg);
        pDb = odDbReadDrawing(OdString::fromQString(drawing), &m_runtime->services());
      }
      pDb->writeFile(OdString::fromQString(copy), OdDb::kDxf);
      const DxfCheck compared = kvnDxfCompare(source, copy);
      KVN_DXF_CHECK_REQUIRED(compared);
      ASSERT_TRUE(compared.ok) << compared.error.toStdString();
      EXPECT_EQ(differing(compared), "");
      const QJsonObject kinds = compared.json.value("kinds").toObject();
      for (const char* kind : c.kinds)
        EXPECT_GE(kinds.value(kind).toArray().at(0).toInt(), 1) << kind;
      EXPECT_EQ(kvnDxfFaults(kvnDxfCheck(copy)).join("\n").toStdString(), "");
    }
}

// A true colour with an index beside it that is not its nearest one (the
// index its writer chose for programs that show indexes only) comes back with
// that index, on an entity and on a layer: saved as either version, and after
// a save as a drawing file opened again. A colour set here has the nearest index.
TEST_F(DxfFileTest, IndexBesideATrueColorComesBack)
{
  const QString source = fixture("attrs/colors.dxf");
  for (const OdDb::DwgVersion version : {OdDb::kDHL_CURRENT, OdDb::kDHL_1015})
    for (const bool throughDrawing : {false, true})
    {
      SCOPED_TRACE(std::string(version == OdDb::kDHL_1015 ? "AC1015" : "AC1027") +
                   (throughDrawing ? " through a drawing file" : ""));
      OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(source), &m_runtime->services());
      if (throughDrawing)
      {
        const QString drawing = dxfPath("colors.dwg");
        pDb->writeFile(OdString::fromQString(drawing), OdDb::kDwg);
        pDb = odDbReadDrawing(OdString::fromQString(drawing), &m_runtime->services());
      }
      const QString copy = dxfPath("colors-copy.dxf");
      pDb->writeFile(OdString::fromQString(copy), OdDb::kDxf, version);
      const DxfCheck compared = kvnDxfCompare(source, copy);
      KVN_DXF_CHECK_REQUIRED(compared);
      ASSERT_TRUE(compared.ok) << compared.error.toStdString();
      EXPECT_EQ(differing(compared), "");
      EXPECT_EQ(compared.json.value("kinds").toObject().value("LWPOLYLINE").toArray().at(1).toInt(), 1);
      const DxfCheck check = kvnDxfCheck(copy);
      const QJsonObject layer = check.json.value("layers").toObject().value("KEPT").toObject();
      EXPECT_EQ(layer.value("color").toInt(), 30);
      EXPECT_EQ(layer.value("trueColor").toInt(), 0x007FFF);
      EXPECT_EQ(check.json.value("entities").toArray().at(0).toObject().value("trueColor").toInt(), 0x00C800);
    }

  // Set here, the same colours have their nearest index.
  OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(source), &m_runtime->services());
  OdDbEntityPtr pPolyline = kvnModelSpaceOf<OdDbEntity>(pDb).at(0);
  pPolyline->upgradeOpen();
  const OdCmColor read = pPolyline->color();
  ASSERT_EQ(read.colorIndex(), 215);
  ASSERT_EQ(read.keptIndex(), 215);
  OdCmColor set;
  set.setRGB(read.red(), read.green(), read.blue());
  pPolyline->setColor(set);
  EXPECT_EQ(pPolyline->colorIndex(), set.entityColor().colorIndex());
  OdDbLayerTableRecordPtr pLayer =
    OdDbSymbolTablePtr(pDb->getLayerTableId().safeOpenObject())->getAt(OD_T("KEPT")).safeOpenObject(OdDb::kForWrite);
  OdCmColor layerColor;
  layerColor.setRGB(0, 127, 255);
  pLayer->setColor(layerColor);
  pPolyline = nullptr;
  pLayer = nullptr;
  const QString copy = dxfPath("colors-set.dxf");
  pDb->writeFile(OdString::fromQString(copy), OdDb::kDxf);
  const DxfCheck check = kvnDxfCheck(copy);
  KVN_DXF_CHECK_REQUIRED(check);
  EXPECT_EQ(check.json.value("layers").toObject().value("KEPT").toObject().value("color").toInt(),
            OdCmEntityColor::lookUpACI(0, 127, 255));
  const DxfCheck compared = kvnDxfCompare(source, copy);
  const QJsonArray changed = compared.json.value("differing").toArray();
  ASSERT_EQ(changed.size(), 1) << differing(compared);
  const QJsonObject polyline = changed.at(0).toObject();
  EXPECT_EQ(polyline.value("keys").toArray(), QJsonArray{"color"});
  EXPECT_EQ(polyline.value("copy").toObject().value("color").toInt(), set.entityColor().colorIndex());
}

// An entity's common items that dxflib gives after the marker of its class,
// its AcDbEntity section left empty, are the entity's: a point's and a
// circle's layer, colour (an index beside a true colour), linetype and
// lineweight come back as ezdxf reads them.
TEST_F(DxfFileTest, CommonItemsAfterTheClassMarkerAreTheEntitys)
{
  const QString source = fixture("dxflib_common_items.dxf");
  OdDbDatabasePtr pDb = odDbReadDrawing(OdString::fromQString(source), &m_runtime->services());
  const std::vector<OdDbEntityPtr> entities = kvnModelSpaceOf<OdDbEntity>(pDb);
  ASSERT_EQ(entities.size(), 2u);
  EXPECT_EQ(entities[0]->layer(), OD_T("MARKS"));
  EXPECT_EQ(entities[0]->color().colorIndex(), 254);
  EXPECT_EQ(entities[0]->color().color() & 0xFFFFFF, 0xFFBEB8u);
  EXPECT_EQ(entities[0]->lineWeight(), OdDb::kLnWt035);
  EXPECT_EQ(entities[1]->colorIndex(), 3);
  const QString copy = dxfPath("copy.dxf");
  pDb->writeFile(OdString::fromQString(copy), OdDb::kDxf);
  const DxfCheck compared = kvnDxfCompare(source, copy);
  KVN_DXF_CHECK_REQUIRED(compared);
  ASSERT_TRUE(compared.ok) << compared.error.toStdString();
  EXPECT_EQ(compared.json.value("compared").toInt(), 2);
  EXPECT_EQ(differing(compared), "");
}

// A light's type in DXF is numbered as other programs number it (distant 1,
// point 2, spot 3; the web and ambient lights, which DXF has no number for,
// after them): another program's spotlight reads as a spotlight, and each
// type written comes back as it was.
TEST_F(DxfFileTest, LightTypesAreNumberedAsInDxf)
{
  OdDbDatabasePtr pRead = odDbReadDrawing(OdString::fromQString(fixture("habits/light-r2004.dxf")), &m_runtime->services());
  const std::vector<OdDbLightPtr> read = kvnModelSpaceOf<OdDbLight>(pRead);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0]->lightType(), OdDbLight::kSpotLight);

  const std::pair<OdDbLight::LightType, const char*> types[] = {{OdDbLight::kDistantLight, "1"},
                                                                 {OdDbLight::kPointLight, "2"},
                                                                 {OdDbLight::kSpotLight, "3"},
                                                                 {OdDbLight::kWebLight, "4"},
                                                                 {OdDbLight::kAmbientLight, "5"}};
  for (const auto& type : types)
  {
    SCOPED_TRACE(type.second);
    OdDbLightPtr pLight = OdDbLight::createObject();
    pLight->setLightType(type.first);
    const OdDbObjectId id = add(pLight, nullptr);
    pLight = nullptr;
    const QString path = dxfPath("light.dxf");
    m_pDb->writeFile(OdString::fromQString(path), OdDb::kDxf);
    const QByteArray text = kvn::testing::readFile(path);
    const int at = text.indexOf("\nAcDbLight\n");
    ASSERT_GE(at, 0);
    const int type70 = text.indexOf("\n 70\n", at);
    ASSERT_GT(type70, at);
    EXPECT_EQ(text.mid(type70 + 5, text.indexOf('\n', type70 + 5) - type70 - 5), QByteArray(type.second));
    OdDbDatabasePtr pBack = odDbReadDrawing(OdString::fromQString(path), &m_runtime->services());
    const std::vector<OdDbLightPtr> back = kvnModelSpaceOf<OdDbLight>(pBack);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->lightType(), type.first);
    OdDbEntityPtr(id.safeOpenObject(OdDb::kForWrite))->erase();
  }
}
