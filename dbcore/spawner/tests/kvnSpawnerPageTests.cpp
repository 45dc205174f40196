// The spawner's page through the property services: its rows, and the edits
// with the values it refuses.
#include "kvnSpawnerFixture.h"

#include "OdDbXmlPropAssetsSpawner.h"
#include "kvnEncodedPropertyNames.h"
#include "kvnPageNumbers.h"

#include "OdDbBlockReference.h"
#include "OdDbObjectIterator.h"
#include "OdPropServicesImpl.h"

#include <QDomDocument>

namespace {

// Starts each test with the block "Oak", an open 10 x 10 bed and a spawner on that bed without
// entries. Edits go through the property services, and their effect is read back from the spawner
// itself.
class SpawnerPageTest : public SpawnerTest
{
protected:
  void SetUp() override
  {
    // The base goes first: the property source and the objects below need its run time, services
    // and drawing.
    SpawnerTest::SetUp();
    registerPropServices();
    kvnOdDbSpawnerEx::registerEntityPropertiesSource();
    m_block = makeBlock("Oak");
    m_bed = addRectangle(0, 0, 10, 10, false);
    kvnDbAssetsSpawnerPtr spawner = kvnDbAssetsSpawner::createObject();
    spawner->setDatabaseDefaults(m_pDb);
    // The spawner gets its object id here, before the bed is associated with it. The local pointer
    // closes it when SetUp ends, so that tests can open it for write.
    m_spawner = addToModelSpace(spawner);
    spawner->addAssociatedEntity(m_bed);
  }
  void TearDown() override
  {
    // The source is withdrawn while the property services still exist, and both go before the base
    // ends the run time.
    kvnOdDbSpawnerEx::unregisterEntityPropertiesSource();
    unregisterPropServices();
    SpawnerTest::TearDown();
  }
  // Asks for a new source on each call, so that nothing is carried over from an earlier edit. If
  // none is found the failure is recorded and a null pointer returned, which the callers here do
  // not test.
  OdPropBasePtr source()
  {
    std::vector<OdPropBasePtr> sources = propServices()->createSources(m_spawner, OD_T("kvnDbAssetsSpawner"));
    EXPECT_EQ(sources.size(), 1u);
    return sources.empty() ? OdPropBasePtr() : sources.front();
  }
  // Every element by its name: its attributes.
  QMap<QString, QDomElement> rows(QStringList* order = nullptr)
  {
    OdString xml;
    EXPECT_TRUE(source()->getPropertyValuesXml(xml));
    // The document is a member so that it outlives this call together with the elements handed
    // out. Each call replaces it, so take the rows again after an edit rather than keep old ones.
    m_doc = QDomDocument();
    // The parser accepts only a well-formed document, so the source's text is wrapped before it is
    // parsed.
    EXPECT_TRUE(m_doc.setContent(wrapDescription(xml).toQString()));
    QMap<QString, QDomElement> found;
    const QDomNodeList all = m_doc.elementsByTagName(QStringLiteral("Property"));
    for (int i = 0; i < all.size(); ++i)
    {
      const QDomElement e = all.at(i).toElement();
      // The map sorts by name and keeps the last of two equal names. The order list keeps document
      // order and repeats, which makes it the one to use for layout checks.
      found[e.attribute(QStringLiteral("Name"))] = e;
      if (order)
        *order << e.attribute(QStringLiteral("Name"));
    }
    return found;
  }
  static QString item(const char* name, int index = 0)
  {
    // The source name is set before each encoding, so the result does not depend on what another
    // source or test set before.
    setCurrentPropertySourceName(OD_T("SPAWNER"));
    return encodeIndexedPropertyName(OdString(name), 'S', std::uint32_t(index)).toQString();
  }
  // Passes on the service's result. That is not a plain "value was stored" for each row: the
  // auto-recompute switch answers false even when it changes.
  bool set(const QString& name, const QString& value)
  {
    OdPropSource::Action_t action = 0;
    return source()->setPropertyValue(OdString::fromQString(name), OdString::fromQString(value), action);
  }
  // Returns a copy taken from a fresh read, so a value fetched before an edit does not change with
  // it. index must exist.
  AssetSpawnInfo spec(int index = 0)
  {
    kvnDbAssetsSpawnerPtr s = m_spawner.safeOpenObject();
    return s->spawnObjectsInfoForRead()[index];
  }
  // Appends to the spawner directly, without the page, so that a test can start from entries the
  // page would not create itself.
  void addSpec(const AssetSpawnInfo& info)
  {
    kvnDbAssetsSpawnerPtr s = m_spawner.safeOpenObject(OdDb::kForWrite);
    s->spawnObjectsInfoForWrite().append(info);
  }
  // Counts the living block references in model space. Tests compare the count before and after an
  // import to see that no helper reference is left behind. Erased ids are skipped before they are
  // opened.
  int references()
  {
    int n = 0;
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
      if (!it->objectId().isErased() && !OdDbBlockReference::cast(it->objectId().openObject()).isNull())
        ++n;
    return n;
  }
  OdDbObjectId m_block, m_bed, m_spawner;
  QDomDocument m_doc;
};

} // namespace

TEST_F(SpawnerPageTest, WithoutEntriesTheCategoryHoldsItsButtonsAndTheSwitch)
{
  QStringList order;
  QMap<QString, QDomElement> r = rows(&order);
  // The order matters here: the category row first, then its two buttons, then the switch.
  EXPECT_EQ(order, QStringList({QStringLiteral("SpawnedObjects"), QStringLiteral("##0SPAWNERAddObject"),
                                QStringLiteral("##0SPAWNERRecomputeInstances"), QStringLiteral("##0SPAWNERDoAutoRecompute")}));
  // Value and Enabled have different sources: Value is the spawner's own flag, which starts as
  // true, while Enabled follows the application's switch.
  EXPECT_EQ(r[QStringLiteral("##0SPAWNERDoAutoRecompute")].attribute(QStringLiteral("Value")), QStringLiteral("true"));
  EXPECT_EQ(r[QStringLiteral("##0SPAWNERDoAutoRecompute")].attribute(QStringLiteral("Enabled")), QStringLiteral("false"))
    << "the application's switch is off";
  setAutoRecompute(true);
  // Rows are a snapshot, so they are fetched again after the switch changes.
  r = rows();
  EXPECT_EQ(r[QStringLiteral("##0SPAWNERDoAutoRecompute")].attribute(QStringLiteral("Enabled")), QStringLiteral("true"));
  EXPECT_EQ(r[QStringLiteral("##0SPAWNERAddObject")].attribute(QStringLiteral("ButtonText")), QStringLiteral("Add Object"));
}

TEST_F(SpawnerPageTest, AnEntryShowsItsBlockModeAndNumbers)
{
  // Entry 0 has no block and is placed around objects; entry 1 has a block and the default mode.
  // Together they show both sides of each row that depends on the mode.
  AssetSpawnInfo none;
  none.placeMode = PlaceAroundObjects;
  addSpec(none);
  AssetSpawnInfo oak;
  oak.spawnedXBlockId = m_block;
  oak.density = 0.25;
  // Sets the count without a fill, so the 3 expected in NRSpawned can only come from the size of
  // the list.
  oak.instances.resize(3);
  addSpec(oak);
  QMap<QString, QDomElement> r = rows();
  // Reads through r by reference. A name that is not on the page gives an empty string, just as an
  // empty Value does.
  const auto value = [&r](const QString& name) { return r[name].attribute(QStringLiteral("Value")); };
  EXPECT_EQ(r[QStringLiteral("##CSPAWNERBlockCat.0")].attribute(QStringLiteral("VisibleName")), QStringLiteral("..."));
  EXPECT_EQ(value(item("Block")), QString());
  EXPECT_EQ(value(item("PlaceMode")), QStringLiteral("Place Around Objects"));
  // When placing around objects the normal and the 2D drawing cannot be edited, but their rows
  // stay on the page; the collision row is hidden instead.
  for (const char* name : {"NormalX", "NormalY", "NormalZ", "DrawIn2D"})
    EXPECT_EQ(r[item(name)].attribute(QStringLiteral("Enabled")), QStringLiteral("false")) << name;
  EXPECT_EQ(r[item("SpawnOnCollision")].attribute(QStringLiteral("Hidden")), QStringLiteral("true"));
  // Entry 0 was left at its defaults, so these are the initial values: normal (0, 0, 1), density 1
  // and a rotation limit of 180 degrees.
  EXPECT_EQ(value(item("NormalX")), QStringLiteral("0.0"));
  EXPECT_EQ(value(item("NormalZ")), QStringLiteral("1.0"));
  EXPECT_EQ(value(item("Density")), QStringLiteral("1.0"));
  EXPECT_EQ(value(item("AxisRotationMaxAngle")), QStringLiteral("180.0"));
  EXPECT_EQ(r[QStringLiteral("##CSPAWNERBlockCat.1")].attribute(QStringLiteral("VisibleName")), QStringLiteral("Oak"));
  EXPECT_EQ(value(item("Block", 1)), QStringLiteral("Oak"));
  EXPECT_EQ(value(item("PlaceMode", 1)), QStringLiteral("Place On Terrain (inside objects bounds)"));
  EXPECT_EQ(value(item("Density", 1)), QStringLiteral("0.25"));
  EXPECT_EQ(value(item("NRSpawned", 1)), QStringLiteral("3"));
  EXPECT_EQ(r[item("NormalX", 1)].attribute(QStringLiteral("Enabled")), QStringLiteral("true"));

  struct Number
  {
    double value;
    const char* text;
  };
  // Covers the edges of the number format: 0.00005 of either sign shows as "0.0", without a minus;
  // 1.23456 is rounded to four decimals; a whole number keeps one decimal; 2500000 switches to an
  // exponent.
  for (const Number& n : {Number{0.00005, "0.0"}, Number{-0.00005, "0.0"}, Number{45.0, "45.0"},
                          Number{1.23456, "1.2346"}, Number{2500000.0, "2.5000E+06"}})
    EXPECT_EQ(kvnPageNumberText(n.value).toQString(), QString::fromLatin1(n.text)) << n.value;
}

TEST_F(SpawnerPageTest, EditsTakeValidValuesAndRefuseTheOthersKeepingTheOldOne)
{
  addSpec(AssetSpawnInfo());
  // holds is checked after the edit whether it was taken or not, so a refused row proves that the
  // old value is still there.
  struct Case
  {
    const char* name;
    const char* value;
    bool taken;
    std::function<bool(const AssetSpawnInfo&)> holds;
  };
  // The rows run in order on one entry and build on each other: the refusals of "0" and "-3"
  // expect the 2.5 set by the first row. NormalZ "0" is refused while the normal is (0, 0, 1), as
  // it would leave a vector of length zero; NormalX "1" then gives (1, 0, 1), which is stored
  // without scaling to unit length. For the entry's switches only lower-case "true" means on, so
  // "TRUE" is taken as off, and an unknown place mode falls back to the terrain.
  const Case cases[] = {
    {"Density", "2.5", true, [](const AssetSpawnInfo& s) { return s.density == 2.5; }},
    {"Density", "0", false, [](const AssetSpawnInfo& s) { return s.density == 2.5; }},
    {"Density", "-3", false, [](const AssetSpawnInfo& s) { return s.density == 2.5; }},
    {"NormalMaxAngle", "200", false, [](const AssetSpawnInfo& s) { return s.normalMaxAngle == 0.0; }},
    {"NormalMaxAngle", "12", true, [](const AssetSpawnInfo& s) { return s.normalMaxAngle == 12.0; }},
    {"AxisRotationMaxAngle", "-181", false, [](const AssetSpawnInfo& s) { return s.axisRotationMaxAngle == 180.0; }},
    {"ScaleMaxDiff", "-0.1", false, [](const AssetSpawnInfo& s) { return s.scaleMaxDiff == 0.2; }},
    {"ScaleMaxDiff", "0.5", true, [](const AssetSpawnInfo& s) { return s.scaleMaxDiff == 0.5; }},
    {"NormalZ", "0", false, [](const AssetSpawnInfo& s) { return s.normal == OdGeVector3d::kZAxis; }},
    {"NormalX", "1", true, [](const AssetSpawnInfo& s) { return s.normal == OdGeVector3d(1, 0, 1); }},
    {"RandomPos", "TRUE", true, [](const AssetSpawnInfo& s) { return !s.randomPos; }},
    {"RandomPos", "true", true, [](const AssetSpawnInfo& s) { return s.randomPos; }},
    {"PlaceMode", "Place Around Objects", true, [](const AssetSpawnInfo& s) { return s.placeMode == PlaceAroundObjects; }},
    {"PlaceMode", "anything", true, [](const AssetSpawnInfo& s) { return s.placeMode == PlaceOnTerrain; }},
    {"DrawIn2D", "true", true, [](const AssetSpawnInfo& s) { return s.drawnRepresentations == QVector<int>({0, 1}); }},
    {"DrawIn2D", "yes", true, [](const AssetSpawnInfo& s) { return s.drawnRepresentations.isEmpty(); }},
    {"Block", "Unknown tree", false, [](const AssetSpawnInfo& s) { return s.spawnedXBlockId.isNull(); }},
    {"ImportBlock", "", false, [](const AssetSpawnInfo& s) { return s.spawnedXBlockId.isNull(); }},
    {"Nonsense", "1", false, [](const AssetSpawnInfo&) { return true; }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.name) + " " + c.value);
    EXPECT_EQ(set(item(c.name), QString::fromLatin1(c.value)), c.taken);
    EXPECT_TRUE(c.holds(spec()));
  }
  // There is one entry, so index 0 is the only valid one. The edit must be refused without
  // touching entry 0.
  EXPECT_FALSE(set(item("Density", 1), QStringLiteral("3"))) << "past the last entry";
  EXPECT_EQ(spec().density, 2.5);

  // The result is false although the flag does change, so the flag is read from the spawner.
  // Unlike the entry's switches, this one understands upper case.
  EXPECT_FALSE(set(QStringLiteral("##0SPAWNERDoAutoRecompute"), QStringLiteral("FALSE")));
  EXPECT_FALSE(kvnDbAssetsSpawnerPtr(m_spawner.safeOpenObject())->didEnableAutoRecompute());
  EXPECT_FALSE(set(QStringLiteral("##0SPAWNERDoAutoRecompute"), QStringLiteral("TRUE")));
  EXPECT_TRUE(kvnDbAssetsSpawnerPtr(m_spawner.safeOpenObject())->didEnableAutoRecompute());
}

TEST_F(SpawnerPageTest, ABlockFillsTheBedAndNoneEmptiesIt)
{
  addSpec(AssetSpawnInfo());
  {
    // The inner scope closes the spawner before the page opens it for its own edit. Random placing
    // is turned off to make the counts below exact.
    kvnDbAssetsSpawnerPtr s = m_spawner.safeOpenObject(OdDb::kForWrite);
    s->spawnObjectsInfoForWrite()[0].randomPos = false;
  }
  // The application's auto-recompute switch is off in this test, so the fill comes from the page
  // edit itself.
  ASSERT_TRUE(set(item("Block"), QStringLiteral("Oak")));
  EXPECT_EQ(spec().spawnedXBlockId, m_block);
  EXPECT_EQ(spec().instances.size(), 100) << "filled at once";
  // Density acts as the inverse of the step: 1 / 0.25 = 4, which fits twice into each side of 10
  // and gives 2 x 2 = 4 instances. It is not a count per area, which would give 25.
  ASSERT_TRUE(set(item("Density"), QStringLiteral("0.25")));
  EXPECT_EQ(spec().instances.size(), 4) << "refilled with a step of 4";
  ASSERT_TRUE(set(item("Block"), QStringLiteral("None")));
  EXPECT_TRUE(spec().spawnedXBlockId.isNull());
  EXPECT_TRUE(spec().instances.isEmpty());

  // A block of the project that the drawing lacks is brought in; its reference goes again.
  OdDbDatabasePtr keep = m_pDb;
  // makeBlock writes to m_pDb, so the pointer is turned to a second drawing for a moment. The file
  // of "Maple" lands in the shared project folder, while the block definition stays out of the
  // drawing under test.
  m_pDb = m_runtime->services().createDatabase(true, OdDb::kMetric);
  stampKvnDbVersion(m_pDb);
  makeBlock("Maple");
  // Putting the first drawing back drops the last reference to the second one.
  m_pDb = keep;
  const int before = references();
  ASSERT_TRUE(set(item("Block"), QStringLiteral("Maple")));
  // The name is read through the entry's block id, so it also shows that the block now exists in
  // this drawing.
  EXPECT_EQ(spec().spawnedXBlockName(), QStringLiteral("Maple"));
  EXPECT_EQ(references(), before);

  OdStringArray values, second;
  ASSERT_TRUE(source()->getPropertyPossibleValues(OdString::fromQString(item("Block")), values, second));
  // "None" has to be on the list, because choosing it is how a block is taken off an entry.
  EXPECT_EQ(values.first(), OdString(OD_T("None")));
  EXPECT_TRUE(values.contains(OdString(OD_T("Maple"))));
  values.clear();
  ASSERT_TRUE(source()->getPropertyPossibleValues(OdString::fromQString(item("PlaceMode")), values, second));
  EXPECT_EQ(values.size(), 2u);

  ASSERT_TRUE(set(QStringLiteral("##0SPAWNERAddObject"), QStringLiteral("true")));
  EXPECT_EQ(kvnDbAssetsSpawnerPtr(m_spawner.safeOpenObject())->spawnObjectsInfoForRead().size(), 2);
  // Removing entry 0, which holds "Maple", moves the added entry down to index 0. That is why
  // spec() then finds no block.
  ASSERT_TRUE(set(item("RemoveObject", 0), QStringLiteral("true")));
  EXPECT_TRUE(spec().spawnedXBlockId.isNull()) << "the added default entry is left";
  // The category row accepts an edit with an empty value and reports it as taken.
  EXPECT_TRUE(set(QStringLiteral("##CSPAWNERBlockCat.0"), QStringLiteral("")));
}

// "setob Objects" hands back the chosen package as the catalog keeps it:
// relative to the content library folder, or absolute. Either is imported.
TEST_F(SpawnerPageTest, APackageChosenInTheContentLibraryIsImported)
{
  struct Library : kvnFakeContentLibrary
  {
    // The service is bound to the life of this local object, so it is withdrawn when the test body
    // ends, even early, and before TearDown runs.
    Library() { app()->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), this); }
    ~Library() { app()->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), this); }
  } library;
  library.folder = m_dir.filePath(QStringLiteral("library"));
  // Packages of blocks the project and the drawing lack.
  const auto makePackage = [&](const char* name) {
    const QString package = library.folder + QStringLiteral("/Objects/Trees/%1.kvnObj").arg(QLatin1String(name));
    OdDbDatabasePtr keep = m_pDb;
    // The block is made in a drawing of its own, which is dropped at the end, so the drawing under
    // test never sees its definition.
    m_pDb = m_runtime->services().createDatabase(true, OdDb::kMetric);
    stampKvnDbVersion(m_pDb);
    kvnDbXBlockPtr block = makeBlock(name).safeOpenObject();
    QDir().mkpath(QFileInfo(package).path());
    block->exportToFile(OdString::fromQString(package));
    // The block is released before m_pDb is set back, because that assignment frees the drawing
    // the block lives in.
    block.release();
    // makeBlock also left a folder in the project. It is removed so that the import can only
    // succeed from the package.
    QDir(m_projects.m_root + QStringLiteral("/Objects/xBlocks/") + QLatin1String(name)).removeRecursively();
    m_pDb = keep;
    EXPECT_TRUE(QFileInfo(package).isFile());
    return package;
  };
  // The first case is chosen by absolute path, the second by a path such as
  // "Objects/Trees/Birch.kvnObj", which has to be resolved against library.folder. Both packages
  // are written before the loop starts.
  const struct
  {
    QString chosen, block;
  } cases[] = {
    {makePackage("Maple"), QStringLiteral("Maple")},
    {QStringLiteral("Objects/Trees/") + QFileInfo(makePackage("Birch")).fileName(), QStringLiteral("Birch")},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.chosen.toStdString());
    addSpec(plainInfo(OdDbObjectId(), 1.0));
    // The entry just added is the last one: index 0 for "Maple" and 1 for "Birch".
    const int index = kvnDbAssetsSpawnerPtr(m_spawner.safeOpenObject())->spawnObjectsInfoForRead().size() - 1;
    m_console.chosenItem = c.chosen;
    // Cleared so that the check below sees only the command sent by this one edit.
    m_console.commands.clear();
    const int before = references();
    // The row works as a button: the value passed is empty and the package comes from the
    // console's answer.
    EXPECT_TRUE(set(item("ImportBlock", index), QString()));
    EXPECT_EQ(m_console.commands, QStringList(QStringLiteral("setob Objects")));
    EXPECT_EQ(spec(index).spawnedXBlockName(), c.block);
    EXPECT_EQ(spec(index).instances.size(), 100) << "filled at once";
    EXPECT_EQ(references(), before) << "the import's reference goes again";
  }
  // Nothing chosen, or a package that is not there: nothing changes.
  addSpec(plainInfo(OdDbObjectId(), 1.0));
  for (const QString& chosen : {QString(), library.folder + QStringLiteral("/Objects/Trees/Gone.kvnObj")})
  {
    m_console.chosenItem = chosen;
    // The two cases above left entries 0 and 1, so the entry added for the refusals is number 2.
    // It stays without a block through both rounds.
    EXPECT_FALSE(set(item("ImportBlock", 2), QString()));
    EXPECT_TRUE(spec(2).spawnedXBlockId.isNull());
  }
}
