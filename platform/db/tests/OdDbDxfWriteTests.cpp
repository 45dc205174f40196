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
#include "entities/OdDbHatch.h"
#include "entities/OdDbLayout.h"
#include "entities/OdDbLine.h"
#include "entities/OdDbSortentsTable.h"

#include "kvnDxfCheck.h"
#include "kvnTestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
// faces as 3D faces (the concave one as triangles), curves as polylines (2D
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
  const QJsonArray parts = exported.json.value("blocks").toObject().value("kvnDrawnEntity_" + handle).toArray();
  const std::map<std::string, int> expected = {{"3DFACE", 5}, {"LWPOLYLINE", 2}, {"POLYLINE", 1}, {"TEXT", 1}};
  EXPECT_EQ(countsOf(parts), expected);
  int green = 0;
  for (const QJsonValue& v : parts)
  {
    const QJsonObject part = v.toObject();
    const QString type = part.value("type").toString();
    SCOPED_TRACE(type.toStdString());
    EXPECT_EQ(part.value("layer").toString(), QLatin1String("0"));
    if (type == QLatin1String("3DFACE") && part.value("color").toInt() == 3)
    {
      ++green;
      EXPECT_EQ(part.value("points").toArray().at(1).toArray(), (QJsonArray{6.0, 0.0, 0.0}));
    }
    else
    {
      EXPECT_EQ(part.value("color").toInt(), 0);
    }
    if (type == QLatin1String("TEXT"))
    {
      EXPECT_EQ(part.value("text").toString(), QLatin1String("Pool"));
      EXPECT_EQ(part.value("points").toArray().at(0).toArray(), (QJsonArray{1.0, 2.0, 0.0}));
    }
    if (type == QLatin1String("POLYLINE"))
    {
      EXPECT_EQ(part.value("points").toArray().at(1).toArray(), (QJsonArray{0.0, 0.0, 3.0}));
    }
    if (type == QLatin1String("LWPOLYLINE") && part.value("points").toArray().size() == 3)
    {
      EXPECT_TRUE(part.value("closed").toBool());
    }
  }
  EXPECT_EQ(green, 1);

  // Saved, the entity goes under its class with what it draws as proxy graphics.
  const DxfCheck saved = kvnDxfCheck(written("saved.dxf", false));
  ASSERT_TRUE(saved.ok) << saved.error.toStdString();
  EXPECT_EQ(kvnDxfFaults(saved).join("\n").toStdString(), "");
  const QJsonArray savedModel = saved.json.value("entities").toArray();
  ASSERT_EQ(savedModel.size(), 1);
  EXPECT_EQ(savedModel.at(0).toObject().value("type").toString(), QLatin1String("KVNDRAWNENTITY"));
  EXPECT_FALSE(savedModel.at(0).toObject().value("proxyGraphics").toArray().isEmpty());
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
