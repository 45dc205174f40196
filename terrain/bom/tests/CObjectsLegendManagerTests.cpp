// The legend's categories and items, the main legend's refresh through the
// console, and the import source kept on a block.
#include "CObjectsLegendManager.h"
#include "kvnBorderTestFixture.h"
#include "kvnObjectsLegend.h"
#include "kvnSourceObjectPath.h"

#include "OdDbDictionary.h"
#include "OdDbField.h"
#include "OdDbLine.h"
#include "OdResBuf.h"

TEST(ObjectsLegendManager, CategoriesAndItemsCountByName)
{
  CObjectsLegendManager manager;
  const int plant = manager.indexOfOrAdd(QStringLiteral("Plant"));
  const int stone = manager.indexOfOrAdd(QStringLiteral("Stone"));
  EXPECT_EQ(plant, 0);
  EXPECT_EQ(stone, 1);
  EXPECT_EQ(manager.indexOfOrAdd(QStringLiteral("Plant")), plant);
  EXPECT_EQ(manager.categoryCount(), 2);

  struct Case { int category; const char* name; int count; int index; };
  const Case cases[] = {
    {plant, "Oak", 3, 0},
    {plant, "Birch", 1, 1},
    {plant, "Oak", 4, 0},
    {stone, "Oak", 2, 0},
    {-1, "Oak", 1, -1},
    {2, "Oak", 1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(manager.addItem(c.category, OdDbObjectId(), QString::fromLatin1(c.name), c.count), c.index) << c.name;
  const QVector<LegendItem> plants = manager.items(plant);
  ASSERT_EQ(plants.size(), 2);
  EXPECT_EQ(plants[0].name, QStringLiteral("Oak"));
  EXPECT_EQ(plants[0].count, 7);
  EXPECT_EQ(plants[1].count, 1);
  EXPECT_EQ(manager.items(stone).size(), 1);
  EXPECT_TRUE(manager.items(5).isEmpty());
  EXPECT_EQ(manager.category(5), nullptr);
}

typedef BorderTest ObjectsLegendTest;

TEST_F(ObjectsLegendTest, TheMainLegendIsRebuiltThroughTheConsoleOnlyWhenItIsThere)
{
  OdDbDatabasePtr pDb = newDrawing();
  OdDbObjectId legend;
  {
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    legend = space->appendOdDbEntity(kvnObjectsLegend::createObject());
  }
  takeQueued();
  kvnObjectsLegend::updateMainLegendId(pDb);
  EXPECT_TRUE(takeQueued().isEmpty()) << "no main legend entry";

  const QString reference = kvnFindService<IkvnDrawingIdentity>()->objectReference(legend);
  {
    OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbFieldPtr field = OdDbField::createObject();
    field->setFieldCode(OdString::fromQString(reference), OdDbField::kTextField);
    nod->setAt(OD_T("DbMainLegendId"), field);
  }
  kvnObjectsLegend::updateMainLegendId(pDb);
  EXPECT_EQ(takeQueued(), QStringList{QStringLiteral("InvalidateEntity ") + reference});

  legend.safeOpenObject(OdDb::kForWrite)->erase();
  kvnObjectsLegend::updateMainLegendId(pDb);
  EXPECT_TRUE(takeQueued().isEmpty()) << "an erased legend";
  kvnObjectsLegend::updateMainLegendId(nullptr);
}

TEST_F(ObjectsLegendTest, TheSourcePathIsKeptInTheApplicationsOwnData)
{
  OdDbDatabasePtr pDb = newDrawing();
  OdDbObjectId line;
  {
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr entity = OdDbLine::createObject();
    line = space->appendOdDbEntity(entity);
    pDb->newRegApp(OD_T("OTHER"));
    OdResBufPtr other = OdResBuf::newRb(1001, OD_T("OTHER"));
    other->setNext(OdResBuf::newRb(1000, OD_T("SOB_PATH")))->setNext(OdResBuf::newRb(1000, OD_T("elsewhere")));
    entity->setXData(other);
  }
  QString path;
  EXPECT_FALSE(getSourceObjectPath(line, path));
  EXPECT_TRUE(setSourceObjectPath(line, QStringLiteral("Trees/Oak")));
  ASSERT_TRUE(getSourceObjectPath(line, path));
  EXPECT_EQ(path, QStringLiteral("Trees/Oak"));
  OdResBufPtr other = line.safeOpenObject()->xData(OD_T("OTHER"));
  ASSERT_FALSE(other.isNull());
  EXPECT_EQ(other->next()->next()->getString(), OdString(OD_T("elsewhere")));
  EXPECT_FALSE(getSourceObjectPath(OdDbObjectId(), path));

  // An erased object takes no path and nothing throws.
  OdDbObjectId erased;
  {
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr entity = OdDbLine::createObject();
    erased = space->appendOdDbEntity(entity);
    entity->erase();
  }
  EXPECT_FALSE(setSourceObjectPath(erased, QStringLiteral("Trees/Oak")));
  EXPECT_FALSE(getSourceObjectPath(erased, path));
}
