// Engine assets into the viewer: package assets queued per package and sent
// once the viewer mounts it, engine-path assets, placeholders with their
// command, and spawners with their groups of spawned instances.
#include "kvnEngineReferences.h"
#include "kvnEngineTestSupport.h"
#include "kvnEntityExport.h"
#include "kvnFakeProjectManager.h"

#include "kvnDbAssetsSpawner.h"
#include "kvnDbXBlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The string form of an id under which the session's tables and the fake link's call log know an
// object, so expectations can be put together from ids alone.
QString ref(const OdDbObjectId& id) { return engineReference(id); }

// The services are registered by address, so they are members: they stay in place from SetUp until
// TearDown has unregistered them. Tests add their entities first and call live() afterwards.
class AssetExportTest : public EngineSessionTest
{
protected:
  void SetUp() override
  {
    EngineSessionTest::SetUp();
    // desc() is null until a class is registered. The guard keeps rxInit from running on a
    // registered class, and without registration no object of it can be created.
    if (!kvnDbXBlock::desc())
      kvnDbXBlock::rxInit();
    if (!kvnDbAssetsSpawner::desc())
      kvnDbAssetsSpawner::rxInit();
    // filePath only composes a path, so neither folder exists unless a test makes it, and
    // everything written lands in the temporary directory.
    projects.m_root = dir.filePath(QStringLiteral("project"));
    materials.library = dir.filePath(QStringLiteral("library"));
    app()->registerService(QStringLiteral("kvn.IProjMan"), &projects);
    app()->registerService(QStringLiteral("kvn.IPhysicsMaterials"), &materials);
    app()->registerService(QStringLiteral("kvn.IUnrealRender"), &module);
    // The drawing holds this solid besides the test's own entities, so the expectations pick calls
    // by command, id or name and do not count the whole log.
    append(box(1, 1, 1));
  }
  void TearDown() override
  {
    // The session closes while its services are still registered; after it, everything SetUp did
    // is undone in reverse order. One test has released the session by itself before this point.
    session.release();
    app()->unregisterService(QStringLiteral("kvn.IUnrealRender"), &module);
    app()->unregisterService(QStringLiteral("kvn.IPhysicsMaterials"), &materials);
    app()->unregisterService(QStringLiteral("kvn.IProjMan"), &projects);
    kvnDbAssetsSpawner::rxUninit();
    kvnDbXBlock::rxUninit();
    EngineSessionTest::TearDown();
  }
  // An xBlock in model space whose navigation representation is the path.
  OdDbObjectId xblock(const QString& navigation, const OdGePoint3d& at = OdGePoint3d::kOrigin)
  {
    // A new object stays open for write after it is appended, so the edits below need no
    // reopening. It closes when the pointer leaves the function.
    kvnDbXBlockPtr block = kvnDbXBlock::createObject();
    const OdDbObjectId id = append(block);
    block->setName(OD_T("Oak"));
    block->setStoredSubObjectPath(kvnDbXBlock::kNavigation3D, OdString::fromQString(navigation), OdString());
    block->transformBy(OdGeMatrix3d::translation(at.asVector()));
    return id;
  }
  // Entities appended before this call go out with the session's first drawing, which is why the
  // tests build their blocks first.
  void live()
  {
    shownSession();
    session->m_widget = &widget;
  }
  void drawAgain(const OdDbObjectId& id)
  {
    // Dropping the recorded parents makes the session treat the entity as not sent yet; otherwise
    // it would still count as held by the viewer.
    session->m_entityParents.remove(ref(id));
    OdDbObjectPtr object = id.openObject();
    session->drawNow(object.get());
  }
  QTemporaryDir dir;
  kvnFakeProjectManager projects;
  FakeMaterials materials;
  // Reference counting does not delete an OdStaticRxObject, so references taken by the service
  // registry cannot destroy this member.
  OdStaticRxObject<kvnTestEngineModule> module;
  QWidget widget;
};

} // namespace

// The path splits at its colons: Trees.pak is looked up in the assets library, and the asset is
// placed as Trees_Oak, the package's base name and the asset's name joined by an underscore.
TEST_F(AssetExportTest, APackageAssetGoesOutOnceThePackageIsMountedOncePerEntity)
{
  const OdDbObjectId oak = xblock(QStringLiteral("Pak:Trees.pak:Oak"));
  live();
  const QString package = module.assetsLibraryPath() + QStringLiteral("/Trees.pak");
  ASSERT_EQ(link()->callsStarting(QStringLiteral("mountExternalPak")),
            QStringList{QStringLiteral("mountExternalPak ") + package});
  // The second drawing queues a second request for the same package and entity, so two are pending
  // while nothing has been placed.
  drawAgain(oak);
  EXPECT_EQ(pendingPakRequests(package), 2);
  const QString space = ref(m_pDb->getModelSpaceId());
  EXPECT_TRUE(link()->callsStarting(QStringLiteral("addInstance ") + ref(oak)).isEmpty()) << "not before the mount";
  ASSERT_FALSE(link()->mounts.isEmpty());
  // Plays the viewer's part: the stored callback is run with the package path and success.
  link()->mounts.first()(package.toStdWString().c_str(), true);
  EXPECT_EQ(pendingPakRequests(package), 0);
  // Runs whatever the report left in the event loop before the log is read. Two requests were
  // queued, yet exactly one addInstance is expected.
  QCoreApplication::processEvents();
  EXPECT_EQ(link()->callsStarting(QStringLiteral("addInstance ") + ref(oak)),
            QStringList{QStringLiteral("addInstance %1|%2||Trees_Oak|").arg(ref(oak), space)});
}

TEST_F(AssetExportTest, RequestsOfAClosedViewAreWithdrawnAndMalformedPathsSendNothing)
{
  xblock(QStringLiteral("Pak:Trees.pak:Oak"));
  // Only two of the three parts are there: the asset name is missing.
  const OdDbObjectId bad = xblock(QStringLiteral("Pak:Trees.pak"), OdGePoint3d(3, 0, 0));
  live();
  const QString package = module.assetsLibraryPath() + QStringLiteral("/Trees.pak");
  EXPECT_EQ(pendingPakRequests(package), 1) << "the malformed path queues nothing";
  EXPECT_TRUE(link()->callsStarting(QStringLiteral("addInstance ") + ref(bad)).isEmpty());
  EXPECT_EQ(session->m_transactionDepth, 0) << "its bracket closed";
  // The link does not outlive the session, so later calls are noted in this shared list, which the
  // test keeps alive.
  std::shared_ptr<QStringList> journal = std::make_shared<QStringList>();
  link()->afterDeath = journal;
  // Copied before the release, because the link's list of mounts cannot be read afterwards.
  RenderLinkSender::MountAssetCallback report = link()->mounts.first();
  session.release();
  EXPECT_EQ(pendingPakRequests(package), 0);
  // A mount reported after the view has closed must find no request left and place nothing.
  report(package.toStdWString().c_str(), true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(journal->filter(QStringLiteral("Trees_Oak")).isEmpty());
}

TEST_F(AssetExportTest, AnEngineAssetOutsideTheContentFolderIsAnInstanceAndADrawingIsGeometry)
{
  // Files elsewhere, none in the block's own content folder.
  QDir().mkpath(dir.filePath(QStringLiteral("assets")));
  const QString asset = dir.filePath(QStringLiteral("assets/Bench.uasset"));
  // The upper-case extension must still be recognised as a drawing.
  const QString drawing = dir.filePath(QStringLiteral("assets/Bench.DWG"));
  for (const QString& path : {asset, drawing})
  {
    // Opening for writing creates the file; both files stay empty.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const OdDbObjectId bench = xblock(asset);
  xblock(drawing, OdGePoint3d(4, 0, 0));
  live();
  // Split at the bars, field 0 is the command with the id, 1 the parent, 2 is empty and 3 the
  // asset. value(0) gives an empty string when no call was logged, so the test fails without an
  // index out of range.
  EXPECT_EQ(link()->callsStarting(QStringLiteral("addInstance ") + ref(bench)).value(0).section('|', 3, 3), asset);
  EXPECT_TRUE(link()->calls.filter(QStringLiteral("Bench.DWG")).isEmpty()) << "vectorised, not placed";
}

TEST_F(AssetExportTest, APlaceholderIsPlacedWithItsCommandUnlessInvisible)
{
  kvnEngineTestPlaceholderPtr shown = kvnEngineTestPlaceholder::createObject();
  const OdDbObjectId shownId = append(shown);
  kvnEngineTestPlaceholderPtr hidden = kvnEngineTestPlaceholder::createObject();
  const OdDbObjectId hiddenId = append(hidden);
  hidden->setVisibility(OdDb::kInvisible);
  // Closes both objects; while they are open for write the session could not open them to draw.
  shown.release();
  hidden.release();
  live();
  const QString space = ref(m_pDb->getModelSpaceId());
  EXPECT_EQ(link()->callsStarting(QStringLiteral("addInstance ") + ref(shownId)),
            QStringList{QStringLiteral("addInstance %1|%2||ConfigurableWaterFountain|").arg(ref(shownId), space)});
  EXPECT_TRUE(link()->calls.contains(QStringLiteral("command CallOnActor %1 Play").arg(ref(shownId))));
  EXPECT_TRUE(link()->callsStarting(QStringLiteral("addInstance ") + ref(hiddenId)).isEmpty());
  EXPECT_TRUE(session->isKnown(ref(shownId), space));
}

// The entries hold 3 and 2 placements of one xBlock. Both resulting calls carry the same group and
// all 5 placements.
TEST_F(AssetExportTest, SpawnersSendOneGroupPerEntryAndEntriesOfOneComponentRepeatIt)
{
  const OdDbObjectId oak = xblock(QStringLiteral("Pak:Trees.pak:Oak"));
  kvnDbAssetsSpawnerPtr spawner = kvnDbAssetsSpawner::createObject();
  const OdDbObjectId spawnerId = append(spawner);
  AssetSpawnInfo three, two;
  three.spawnedXBlockId = oak;
  two.spawnedXBlockId = oak;
  for (int i = 0; i < 3; ++i)
    three.instances.append(OdGeMatrix3d::translation(OdGeVector3d(i, 0, 0)));
  for (int i = 0; i < 2; ++i)
    two.instances.append(OdGeMatrix3d::translation(OdGeVector3d(0, i, 0)));
  spawner->spawnObjectsInfoForWrite() = {three, two};
  spawner.release();
  live();
  QString component = ref(m_pDb->getModelSpaceId());
  // Underscores in the component id become asterisks inside the group name.
  component.replace(QLatin1Char('_'), QLatin1Char('*'));
  const QString group = ref(spawnerId) + QStringLiteral("[SE:") + component + QLatin1Char(']');
  EXPECT_EQ(spawnGroupName(ref(spawnerId), ref(m_pDb->getModelSpaceId())), group);
  const QStringList spawns = link()->callsStarting(QStringLiteral("spawnInstances"));
  ASSERT_EQ(spawns.size(), 2);
  EXPECT_EQ(spawns[0], spawns[1]);
  EXPECT_TRUE(spawns[0].startsWith(QStringLiteral("spawnInstances ") + group + QLatin1Char('|') + ref(spawnerId)));
  EXPECT_TRUE(spawns[0].endsWith(QStringLiteral("|5")));
  // 5 placements of 16 floats each. The entries are joined in order, so the matrix at offset 16 is
  // the second of the first entry: x = 1 becomes -100 at its element 3.
  ASSERT_EQ(link()->spawnTransforms[0].size(), 80u);
  EXPECT_FLOAT_EQ(link()->spawnTransforms[0][16 + 3], -100.0f) << "the second placement, in the engine frame";
  // The group is listed once per entry although the names are equal, so the removal below is sent
  // twice as well.
  EXPECT_EQ(session->m_subEntities.value(ref(spawnerId)), (QStringList{group, group}));
  // Removing the spawner removes its groups.
  link()->calls.clear();
  session->removeFromViewer(ref(spawnerId), ref(m_pDb->getModelSpaceId()), false);
  EXPECT_EQ(link()->callsStarting(QStringLiteral("removeEntity ") + group).size(), 2);
}

// Each separator in the component is replaced one for one: the underscore by an asterisk, either
// bracket by a bar. The only square brackets left are those around the SE part.
TEST(SpawnGroupName, ComponentsLoseTheirSeparatorsAndEmptyIdsGiveTheSpawner)
{
  EXPECT_EQ(spawnGroupName("S", "a_b[c]"), QStringLiteral("S[SE:a*b|c|]"));
  EXPECT_EQ(spawnGroupName("S", ""), QStringLiteral("S"));
  EXPECT_EQ(spawnGroupName("", "C"), QString());
}

TEST_F(AssetExportTest, AnXBlockGoesAgainOnlyWhenItsNavigationDefinitionChangesExceptInRemoteMode)
{
  // Writes a new drawing without entities of its own to the temporary directory and returns its
  // path.
  auto drawingAt = [this](const QString& name) {
    OdDbDatabasePtr drawing = m_runtime->services().createDatabase(true, OdDb::kMetric);
    const QString path = dir.filePath(name);
    drawing->writeFile(OdString::fromQString(path));
    return path;
  };
  const QString first = drawingAt(QStringLiteral("oak.dwg")), second = drawingAt(QStringLiteral("elm.dwg"));
  const OdDbObjectId oak = xblock(first);
  live();
  session->attachReactor();
  // The temporary pointer closes the entity at the end of the statement, and closing is what sends
  // the change to the reactor.
  auto move = [](const OdDbObjectId& id) {
    OdDbEntityPtr(id.safeOpenObject(OdDb::kForWrite))->transformBy(OdGeMatrix3d::translation(OdGeVector3d(1, 0, 0)));
  };
  // Held by the viewer (its drawings are empty, so it drew nothing of its own).
  const QString space = ref(m_pDb->getModelSpaceId());
  // Counts the removals logged since the last clear. It registers the entity first, because a
  // removal makes the session forget it and the next change would then have nothing to remove.
  auto removals = [this, oak, space] {
    session->registerEntity(ref(oak), space);
    return link()->callsStarting(QStringLiteral("removeEntity ") + ref(oak) + "|").size();
  };
  removals();
  link()->calls.clear();
  move(oak);
  EXPECT_EQ(removals(), 0) << "the first change only records the definition";
  move(oak);
  EXPECT_EQ(removals(), 0) << "the same definition";
  {
    // The scope closes the block before it is moved again. Asking for the instance makes the block
    // take up the definition from the second drawing.
    kvnDbXBlockPtr block = oak.safeOpenObject(OdDb::kForWrite);
    block->setStoredSubObjectPath(kvnDbXBlock::kNavigation3D, OdString::fromQString(second), OdString());
    block->getInstanceForRepresentation(kvnDbXBlock::kNavigation3D, false, false);
  }
  move(oak);
  EXPECT_EQ(removals(), 1) << "a new navigation definition";
  // The definition is the same as at the last move, yet the count rises from 1 to 2.
  app()->remoteMode = true;
  move(oak);
  EXPECT_EQ(removals(), 2) << "remote mode has no xBlock rule";
  app()->remoteMode = false;
  session->detachReactor();
}

TEST_F(AssetExportTest, ARepresentationInstanceTheViewerHoldsUnderItsXBlockSendsNothing)
{
  const OdDbObjectId oak = xblock(QStringLiteral("Pak:Trees.pak:Oak"));
  live();
  session->attachReactor();
  OdDbObjectId instance;
  {
    kvnDbXBlockPtr block = oak.safeOpenObject();
    // Only the id is kept, so the instance is closed again before it is opened for write below.
    instance = block->getInstanceForRepresentation(kvnDbXBlock::kNavigation3D, false, false)->objectId();
  }
  // The parent here is the xBlock and not the model space; this is the relation the test depends
  // on.
  ASSERT_TRUE(session->isKnown(ref(instance), ref(oak)));
  link()->calls.clear();
  OdDbEntityPtr(instance.safeOpenObject(OdDb::kForWrite))->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 1, 0)));
  EXPECT_TRUE(link()->calls.filter(QStringLiteral("removeEntity")).isEmpty());
  session->detachReactor();
}
