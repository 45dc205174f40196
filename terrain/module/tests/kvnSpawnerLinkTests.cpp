// The assets spawner joined to the site objects that carry one: the terrain
// border, the combined zone, the hedge and the area fill. Each switches its
// spawner on and off on its Spawner page, shows and edits the spawner's own
// rows there, and keeps its link through the file, undo and copies.
#include "OdDbXmlPropAreaFill.h"
#include "OdDbXmlPropBorder.h"
#include "OdDbXmlPropHedge.h"
#include "OdDbXmlPropXZone.h"
#include "kvnDbAreaFill.h"
#include "kvnDbAssetsSpawner.h"
#include "kvnDbBorder.h"
#include "kvnDbHedge.h"
#include "kvnDbXZone.h"
#include "kvnDbXSpline.h"

#include "OdPropServicesImpl.h"
#include "kvnConsoleService.h"
#include "kvnDbVersion.h"
#include "kvnModuleTest.h"
#include "kvnTerrainConsoleTest.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbIdMapping.h"
#include "../../builders/tests/kvnCloneCopies.h"
#include "../../builders/tests/kvnWrittenAndRead.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

namespace {

OdGePoint3dArray square(double side)
{
  OdGePoint3dArray points;
  points.append(OdGePoint3d(0, 0, 0));
  points.append(OdGePoint3d(side, 0, 0));
  points.append(OdGePoint3d(side, side, 0));
  points.append(OdGePoint3d(0, side, 0));
  return points;
}

template <class T>
OdDbObjectId appendOwner(OdDbDatabase* pDb, const std::function<void(T*)>& prepare = {})
{
  OdSmartPtr<T> owner = T::createObject();
  kvnDbXSpline::fromPassingPoints(square(10.0), kvnOdDbSplineStaticEx::Sharp, OdSmartPtr<kvnDbXSpline>(owner.get()));
  owner->setDatabaseDefaults(pDb);
  if (prepare)
    prepare(owner.get());
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  return space->appendOdDbEntity(owner);
}

// One owner: how it is made, its Spawner page, the page's switch and the link it files.
struct OwnerRow
{
  const char* name;
  OdDbObjectId (*append)(OdDbDatabase*);
  OdPropBasePtr (*page)();
  const char* switchPath;
  OdDbObjectId (*linkOf)(const OdDbObjectId&);
};

template <class T>
OdSmartPtr<T> openAs(const OdDbObjectId& id)
{
  return T::cast(id.safeOpenObject().get());
}

const OwnerRow kOwners[] = {
  {"border",
   [](OdDbDatabase* pDb) { return appendOwner<kvnDbBorder>(pDb, [](kvnDbBorder* b) { b->SetAutoBuild(false); }); },
   &OdDbXmlPropBorderSpawner::createObject, "Border_Spawner",
   [](const OdDbObjectId& id) { return openAs<kvnDbBorder>(id)->assetsSpawnerId(); }},
  {"combined zone", [](OdDbDatabase* pDb) { return appendOwner<kvnDbXZone>(pDb); },
   &OdDbXmlPropXZoneSpawner::createObject, "TZP_XZone_Spawner",
   [](const OdDbObjectId& id) { return openAs<kvnDbXZone>(id)->spawnerId(); }},
  {"hedge", [](OdDbDatabase* pDb) { return appendOwner<kvnDbHedge>(pDb); }, &OdDbXmlPropHedgeSpawner::createObject,
   "Spawner", [](const OdDbObjectId& id) { return openAs<kvnDbHedge>(id)->spawnerId(); }},
  {"area fill", [](OdDbDatabase* pDb) { return appendOwner<kvnDbAreaFill>(pDb); },
   &OdDbXmlPropAreaFillSpawner::createObject, "AFO_Spawner",
   [](const OdDbObjectId& id) { return openAs<kvnDbAreaFill>(id)->assetsSpawnerId(); }},
};

class SpawnerLinkTest : public kvnTerrainConsoleTest
{
protected:
  SpawnerLinkTest() : kvnTerrainConsoleTest(OD_T("kvnSpawnerLinkTests")) {}

  void SetUp() override
  {
    kvnTerrainConsoleTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    m_pDb = newDrawing();
    ASSERT_FALSE(m_pDb.isNull());
  }

  void TearDown() override
  {
    m_pDb.release();
    kvnTerrainConsoleTest::TearDown();
  }

  // The spawners of the model space that are not erased.
  int spawnerCount() const
  {
    int count = 0;
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (!it->objectId().isErased() && !kvnDbAssetsSpawner::cast(it->objectId().openObject().get()).isNull())
        ++count;
    return count;
  }

  static QString pageXml(const OwnerRow& row, const OdDbObjectId& owner)
  {
    OdPropBasePtr page = row.page();
    page->setObjectStub(owner);
    OdString xml;
    page->getPropertyValuesXml(xml);
    return xml.toQString();
  }

  // The path of the first row of the type whose name holds the text, as the services hand it back.
  static QString rowPath(const QString& xml, const QString& part, const QString& type)
  {
    const QRegularExpression element(
      QStringLiteral("Path=\"([^\"]*)\" Name=\"([^\"]*%1[^\"]*)\" Value=\"[^\"]*\" Type=\"%2\"").arg(part, type));
    const QRegularExpressionMatch m = element.match(xml);
    if (!m.hasMatch())
      return QString();
    QString path = m.captured(1);
    path.remove(QRegularExpression(QStringLiteral("^Entity/?")));
    return path.isEmpty() ? m.captured(2) : path + QLatin1Char('/') + m.captured(2);
  }

  static bool set(const OwnerRow& row, const OdDbObjectId& owner, const QString& path, const char* value,
                  OdPropSource::Action_t& action)
  {
    OdPropBasePtr page = row.page();
    page->setObjectStub(owner);
    return page->setPropertyValue(OdString::fromQString(path), OdString::fromQString(QLatin1String(value)), action);
  }

  // An owner of the row in model space with its spawner switched on on its page.
  void appendWithSpawner(const OwnerRow& row, OdDbObjectId& owner, OdDbObjectId& spawner)
  {
    owner = row.append(m_pDb);
    OdPropSource::Action_t action = 0;
    ASSERT_TRUE(set(row, owner, QLatin1String(row.switchPath), "true", action));
    spawner = row.linkOf(owner);
  }

  OdDbDatabasePtr m_pDb;
};

// Per owner: the switch makes one spawner that scatters over the owner, the
// page then shows and edits the spawner's rows and offers its choices, and
// switching off erases it.
TEST_F(SpawnerLinkTest, TheSpawnerSwitchMakesShowsEditsAndErasesTheOwnersSpawner)
{
  for (const OwnerRow& row : kOwners)
  {
    SCOPED_TRACE(row.name);
    const OdDbObjectId owner = row.append(m_pDb);
    const int before = spawnerCount();
    QString xml = pageXml(row, owner);
    EXPECT_TRUE(xml.contains(QStringLiteral("Name=\"%1\" Value=\"false\"").arg(row.switchPath))) << xml.toStdString();
    EXPECT_FALSE(xml.contains(QLatin1String("SpawnedObjects")));

    OdPropSource::Action_t action = 0;
    ASSERT_TRUE(set(row, owner, QLatin1String(row.switchPath), "TRUE", action));
    EXPECT_EQ(action, 12);
    action = 0;
    ASSERT_TRUE(set(row, owner, QLatin1String(row.switchPath), "true", action));
    EXPECT_EQ(spawnerCount(), before + 1) << "switching on twice makes one spawner";
    const OdDbObjectId spawnerId = row.linkOf(owner);
    {
      kvnDbAssetsSpawnerPtr spawner = openAs<kvnDbAssetsSpawner>(spawnerId);
      ASSERT_FALSE(spawner.isNull());
      EXPECT_EQ(spawner->associatedEntities(), QVector<OdDbObjectId>{owner});
    }

    xml = pageXml(row, owner);
    EXPECT_TRUE(xml.contains(QStringLiteral("Name=\"%1\" Value=\"true\"").arg(row.switchPath)));
    const QString add = rowPath(xml, QStringLiteral("AddObject"), QStringLiteral("button"));
    ASSERT_TRUE(add.startsWith(QLatin1String("SpawnedObjects/"))) << add.toStdString();
    ASSERT_TRUE(set(row, owner, add, "true", action)) << "a spawner row edit reaches the spawner";
    EXPECT_EQ(openAs<kvnDbAssetsSpawner>(spawnerId)->spawnObjectsInfoForRead().size(), 1);

    const QString mode = rowPath(pageXml(row, owner), QStringLiteral("PlaceMode"), QStringLiteral("combo"));
    ASSERT_FALSE(mode.isEmpty());
    OdPropBasePtr page = row.page();
    page->setObjectStub(owner);
    OdStringArray values, icons;
    EXPECT_TRUE(page->getPropertyPossibleValues(OdString::fromQString(mode), values, icons));
    EXPECT_EQ(values.size(), 2u) << "the spawner's own choices";

    ASSERT_TRUE(set(row, owner, QLatin1String(row.switchPath), "yes", action));
    EXPECT_EQ(action, 12);
    EXPECT_EQ(spawnerCount(), before);
    EXPECT_TRUE(spawnerId.isErased());
    EXPECT_FALSE(pageXml(row, owner).contains(QLatin1String("SpawnedObjects")));
  }
}

// Switched on and edited on each owner's page, saved and read back: every owner
// names its spawner, the spawner lists it and keeps its edited entry.
TEST_F(SpawnerLinkTest, LinksSurviveTheFile)
{
  std::vector<OdDbObjectId> owners;
  for (const OwnerRow& row : kOwners)
  {
    owners.push_back(row.append(m_pDb));
    OdPropSource::Action_t action = 0;
    ASSERT_TRUE(set(row, owners.back(), QLatin1String(row.switchPath), "true", action));
    // One entry, its density edited on the owner's page.
    ASSERT_TRUE(set(row, owners.back(), rowPath(pageXml(row, owners.back()), QStringLiteral("AddObject"),
                                                QStringLiteral("button")), "true", action));
    ASSERT_TRUE(set(row, owners.back(), rowPath(pageXml(row, owners.back()), QStringLiteral("Density"),
                                                QStringLiteral("double")), "2.5", action));
  }
  QTemporaryDir dir;
  stampKvnDbVersion(m_pDb);
  OdDbDatabasePtr pRead = kvnWrittenAndRead(m_pDb, dir, "site.dwg");
  ASSERT_FALSE(pRead.isNull());
  for (size_t i = 0; i < owners.size(); ++i)
  {
    SCOPED_TRACE(kOwners[i].name);
    const OdDbObjectId owner = pRead->getOdDbObjectId(owners[i].getHandle());
    const OdDbObjectId link = kOwners[i].linkOf(owner);
    EXPECT_EQ(link.getHandle(), kOwners[i].linkOf(owners[i]).getHandle());
    kvnDbAssetsSpawnerPtr spawner = openAs<kvnDbAssetsSpawner>(link);
    ASSERT_FALSE(spawner.isNull());
    EXPECT_EQ(spawner->associatedEntities(), QVector<OdDbObjectId>{owner});
    ASSERT_EQ(spawner->spawnObjectsInfoForRead().size(), 1);
    EXPECT_DOUBLE_EQ(spawner->spawnObjectsInfoForRead()[0].density, 2.5);
  }
}

// A hedge or zone copied without its spawner has no spawner: switching it off on
// the copy leaves the original's. Copied along, the copy names the copied
// spawner and that spawner scatters over the copy.
TEST_F(SpawnerLinkTest, ACopyHasTheSpawnerCopiedWithItOrNone)
{
  for (const OwnerRow& row : {kOwners[1], kOwners[2]})
  {
    SCOPED_TRACE(row.name);
    OdDbObjectId owner, spawnerId;
    ASSERT_NO_FATAL_FAILURE(appendWithSpawner(row, owner, spawnerId));

    OdDbIdMappingPtr alone = kvnDeepClonedInModelSpace(m_pDb, {owner});
    OdDbIdPair pair(owner);
    ASSERT_TRUE(alone->compute(pair));
    const OdDbObjectId copy = pair.value();
    EXPECT_FALSE(pageXml(row, copy).contains(QLatin1String("SpawnedObjects")));
    OdPropSource::Action_t action = 0;
    ASSERT_TRUE(set(row, copy, QLatin1String(row.switchPath), "false", action));
    EXPECT_FALSE(spawnerId.isErased()) << "the original keeps its spawner";
    EXPECT_TRUE(pageXml(row, owner).contains(QLatin1String("SpawnedObjects")));

    OdDbIdMappingPtr both = kvnDeepClonedInModelSpace(m_pDb, {owner, spawnerId});
    OdDbIdPair ownerPair(owner), spawnerPair(spawnerId);
    ASSERT_TRUE(both->compute(ownerPair));
    ASSERT_TRUE(both->compute(spawnerPair));
    EXPECT_EQ(row.linkOf(ownerPair.value()), spawnerPair.value());
    EXPECT_EQ(openAs<kvnDbAssetsSpawner>(spawnerPair.value())->associatedEntities(),
              QVector<OdDbObjectId>{ownerPair.value()});
    EXPECT_TRUE(pageXml(row, ownerPair.value()).contains(QLatin1String("SpawnedObjects")));
  }
}

// The border erases its spawner with it, and undo brings both back; the
// auto-recompute switch recomputes on the way on only.
TEST_F(SpawnerLinkTest, TheBorderErasesItsSpawnerAndUndoBringsBothBack)
{
  const OwnerRow& row = kOwners[0];
  OdDbObjectId owner, spawnerId;
  ASSERT_NO_FATAL_FAILURE(appendWithSpawner(row, owner, spawnerId));
  {
    kvnDbBorderPtr border = kvnDbBorder::cast(owner.safeOpenObject(OdDb::kForWrite).get());
    border->setDoAssetsSpawnerAutoRecompute(true);
    EXPECT_TRUE(border->getDoAssetsSpawnerAutoRecompute());
  }
  m_pDb->startUndoRecord();
  owner.safeOpenObject(OdDb::kForWrite)->erase(true);
  EXPECT_TRUE(spawnerId.isErased());
  m_pDb->undo();
  EXPECT_FALSE(owner.isErased());
  EXPECT_FALSE(spawnerId.isErased());
  EXPECT_EQ(row.linkOf(owner), spawnerId);
  EXPECT_FALSE(openAs<kvnDbBorder>(owner)->getSpawnerPtrNoChecks().isNull());
}

// The area fill: a copy gets its own spawner, cloned, scattering over the copy
// alone; a spawner set on a fill is associated and an older one erased.
TEST_F(SpawnerLinkTest, AnAreaFillCopyGetsItsOwnSpawner)
{
  const OwnerRow& row = kOwners[3];
  OdDbObjectId fillId, first;
  ASSERT_NO_FATAL_FAILURE(appendWithSpawner(row, fillId, first));

  OdDbIdMappingPtr map = kvnDeepClonedInModelSpace(m_pDb, {fillId});
  OdDbIdPair pair(fillId);
  ASSERT_TRUE(map->compute(pair));
  {
    kvnDbAreaFillPtr copy = kvnDbAreaFill::cast(pair.value().safeOpenObject(OdDb::kForWrite).get());
    ASSERT_TRUE(copy->duplicateOwnedObjects());
  }
  const OdDbObjectId copied = row.linkOf(pair.value());
  ASSERT_FALSE(copied.isNull());
  EXPECT_NE(copied, first);
  EXPECT_EQ(openAs<kvnDbAssetsSpawner>(copied)->associatedEntities(), QVector<OdDbObjectId>{pair.value()});
  EXPECT_EQ(openAs<kvnDbAssetsSpawner>(first)->associatedEntities(), QVector<OdDbObjectId>{fillId});

  // Another spawner set on the first fill replaces and erases its old one.
  kvnDbAssetsSpawnerPtr other = kvnDbAssetsSpawner::createObject();
  other->setDatabaseDefaults(m_pDb);
  const OdDbObjectId otherId =
    OdDbBlockTableRecord::cast(m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite).get())->appendOdDbEntity(other);
  other.release();
  kvnDbAreaFill::cast(fillId.safeOpenObject(OdDb::kForWrite).get())->setAssetsSpawnerId(otherId);
  EXPECT_TRUE(first.isErased());
  EXPECT_EQ(row.linkOf(fillId), otherId);
  EXPECT_EQ(openAs<kvnDbAssetsSpawner>(otherId)->associatedEntities(), QVector<OdDbObjectId>{fillId});
}

} // namespace
