// The IFC materials of a drawing, asked through the BIM service of the
// loaded module from a material service that records each request.
#include "kvnBimKit.h"
#include "kvnFakeMaterialService.h"

#include "kvnModuleTest.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbHostAppServices.h"

#include <map>
#include <set>

namespace
{
// Opacity stands apart from the colour, whose alpha stays at 255 in every row. Transparent classes
// such as "ifcwindow" (0.5) therefore show it only in the opacity of their request.
struct Expected
{
  QColor colour;
  double opacity;
};
// The class table as the drawing should get it ("ifcslab" once).
const std::map<QString, Expected>& expectedClasses()
{
  // Built on the first call and shared by reference afterwards. The keys are the exact lower-case
  // names under which the ids are looked up. Twenty rows plus the default material give the 21
  // requests the tests count.
  static const std::map<QString, Expected> table = {
    {"ifcroof", {QColor(87, 101, 114), 1.0}},       {"ifcwall", {QColor(246, 246, 238), 1.0}},
    {"ifcslab", {QColor(127, 127, 127), 1.0}},      {"ifcrailing", {QColor(119, 184, 173), 1.0}},
    {"ifcstair", {QColor(111, 164, 99), 1.0}},      {"ifcstairflight", {QColor(131, 184, 119), 1.0}},
    {"ifcwindow", {QColor(77, 164, 205), 0.5}},     {"ifcspace", {QColor(222, 192, 197), 0.25}},
    {"ifccovering", {QColor(160, 160, 160), 1.0}},  {"ifcdoor", {QColor(140, 110, 79), 1.0}},
    {"ifccolumn", {QColor(191, 191, 191), 1.0}},    {"ifcflowterminal", {QColor(255, 255, 128), 1.0}},
    {"ifcplate", {QColor(206, 230, 243), 0.8}},     {"ifcmember", {QColor(243, 243, 243), 1.0}},
    {"ifcflowfitting", {QColor(254, 165, 84), 1.0}}, {"ifcbeam", {QColor(100, 100, 100), 1.0}},
    {"ifcflowsegment", {QColor(229, 229, 0), 1.0}}, {"ifcflowcontroller", {QColor(157, 21, 0), 1.0}},
    {"ifcwallstandardcase", {QColor(246, 246, 238), 1.0}},
    {"ifcbuildingelementproxy", {QColor(191, 191, 136), 1.0}},
  };
  return table;
}

class BimIfcMaterialsTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    // The console comes first, as in the program.
    ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnBimKit.dll")).isNull());
    // The service comes back as its interface. The concrete class is needed as well, because only
    // ifcMaterials() tells how many drawings have entries.
    m_kit = dynamic_cast<kvnBimKit*>(service<IkvnBimModule>());
    ASSERT_NE(m_kit, nullptr);
    m_bim = m_kit;
    // Registered after the kit has loaded, so the kit has to find the service at the time of a
    // request. The fake is a member of the fixture and has to be unregistered before that dies.
    app()->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
    // This drawing is not made current; every call below names its drawing explicitly.
    m_pDb = m_services.createDatabase(true, OdDb::kMetric);
  }
  void TearDown() override
  {
    // The drawing is released here because the members are destroyed only after TearDown, when the
    // platform has already stopped. The service goes first, so that nothing can reach the fake
    // from then on.
    app()->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
    m_pDb.release();
    m_bim = nullptr;
    m_kit = nullptr;
    stopPlatform();
  }

  // The drawing's materials by name, each name with how often it is there.
  std::map<QString, int> drawingMaterials(OdDbDatabase* pDb) const
  {
    std::map<QString, int> names;
    // The argument true makes the dictionary if the drawing has none, so safeOpenObject, which
    // throws on a null id, has something to open.
    OdDbDictionaryPtr dict = pDb->getMaterialDictionaryId(true).safeOpenObject();
    for (OdDbDictionaryIteratorPtr it = dict->newIterator(); !it->done(); it->next())
    {
      OdDbMaterialPtr material = OdDbMaterial::cast(it->getObject());
      // Counted by the material's own name and not by its dictionary key. Keys are unique, so a
      // count of keys could not show two records with the same name.
      if (!material.isNull() && !it->objectId().isErased())
        ++names[material->name().toQString()];
    }
    return names;
  }
  QString nameOf(const OdDbObjectId& id) const
  {
    // A null id opens to a null pointer and gives the empty string, so the tests can write "" for
    // "no material".
    OdDbMaterialPtr material = OdDbMaterial::cast(id.openObject());
    return material.isNull() ? QString() : material->name().toQString();
  }
  std::vector<QString> requestedNames(std::size_t from = 0) const
  {
    std::vector<QString> names;
    // Passing the number of requests made so far yields just the later ones; a start at or beyond
    // the end yields an empty list.
    for (std::size_t i = from; i < m_materials.created.size(); ++i)
      names.push_back(m_materials.created[i].name);
    return names;
  }
  // Every name of the set once, the default one and the twenty classes.
  void expectWholeSet(OdDbDatabase* pDb)
  {
    const std::map<QString, int> names = drawingMaterials(pDb);
    EXPECT_EQ(names.count(QStringLiteral("IfcDefaultMaterial")), 1u);
    // Asks count first because at() throws for a missing name. Materials of other names in the
    // drawing are not looked at.
    for (const auto& entry : expectedClasses())
      EXPECT_EQ(names.count(entry.first) ? names.at(entry.first) : 0, 1) << entry.first.toStdString();
  }

  OdStaticRxObject<ExHostAppServices> m_services;
  kvnFakeMaterialService m_materials;
  OdSmartPtr<OdDbDatabase> m_pDb;
  kvnBimKit* m_kit = nullptr;
  IkvnBimModule* m_bim = nullptr;
};
} // namespace

TEST_F(BimIfcMaterialsTest, AFreshDrawingGetsTheDefaultThenEachClassMaterialOnce)
{
  ASSERT_TRUE(m_bim->makeIfcMaterialIds(m_pDb));
  // Stops the test on a wrong count, since front() on an empty list is undefined.
  ASSERT_EQ(m_materials.created.size(), 21u);
  const kvnFakeMaterialService::Created& first = m_materials.created.front();
  EXPECT_EQ(first.name, QStringLiteral("IfcDefaultMaterial"));
  EXPECT_EQ(first.diffuse, QColor(250, 250, 250, 255));
  EXPECT_EQ(first.opacity, 1.0f);
  // Together with the lookup in the table this proves completeness: twenty different names, each
  // found among twenty rows, leave no row out.
  std::set<QString> classes;
  for (std::size_t i = 1; i < m_materials.created.size(); ++i)
  {
    const kvnFakeMaterialService::Created& c = m_materials.created[i];
    SCOPED_TRACE(c.name.toStdString());
    // An assertion, because at() below would throw for an unknown name.
    ASSERT_EQ(expectedClasses().count(c.name), 1u);
    EXPECT_TRUE(classes.insert(c.name).second) << "requested once";
    EXPECT_EQ(c.diffuse, expectedClasses().at(c.name).colour);
    // The table value is narrowed to float before comparing. 0.8 as a double differs from 0.8f, so
    // the "ifcplate" row would fail otherwise.
    EXPECT_EQ(c.opacity, float(expectedClasses().at(c.name).opacity));
  }
  EXPECT_EQ(classes.size(), 20u);
  for (const kvnFakeMaterialService::Created& c : m_materials.created)
  {
    SCOPED_TRACE(c.name.toStdString());
    EXPECT_EQ(c.db, m_pDb.get());
    EXPECT_TRUE(c.diffuseMap.isNull());
    EXPECT_TRUE(c.opacityMap.isNull());
    EXPECT_TRUE(c.specularMap.isEmpty());
    EXPECT_TRUE(c.normalMap.isEmpty());
    EXPECT_FALSE(c.fromLibrary);
    EXPECT_FALSE(c.partialMatch);
    EXPECT_TRUE(c.reuse) << "a drawing material of the name is reused";
    EXPECT_FALSE(c.overwrite);
    EXPECT_EQ(c.emissive, QColor(0, 0, 0, 255));
    EXPECT_EQ(c.specular, QColor(0, 0, 0, 255));
    EXPECT_DOUBLE_EQ(c.roughness, 0.1);
    EXPECT_EQ(c.clearcoat, 0.0);
    EXPECT_EQ(c.clearcoatRoughness, 0.0);
    EXPECT_EQ(c.metalness, 0.0);
    EXPECT_EQ(c.scale, QVector2D(1, 1));
    EXPECT_EQ(c.offset, QVector2D(0, 0));
  }
  expectWholeSet(m_pDb);

  // Asked again: no request.
  EXPECT_TRUE(m_bim->makeIfcMaterialIds(m_pDb));
  EXPECT_EQ(m_materials.created.size(), 21u);

  const OdDbObjectId defaultId = m_bim->getIfcDefaultMaterialId(m_pDb);
  EXPECT_EQ(nameOf(defaultId), QStringLiteral("IfcDefaultMaterial"));
  // Names are matched exactly, case included: "IfcWall" misses "ifcwall" and gives the default
  // material if asked for, else a null id, written here as "".
  const struct
  {
    const char* className;
    bool useDefault;
    const char* expected;
  } lookups[] = {{"ifcwall", false, "ifcwall"},
                 {"ifcwall", true, "ifcwall"},
                 {"ifcslab", false, "ifcslab"},
                 {"IfcWall", true, "IfcDefaultMaterial"},
                 {"IfcWall", false, ""},
                 {"ifcfence", true, "IfcDefaultMaterial"}};
  for (const auto& l : lookups)
    EXPECT_EQ(nameOf(m_bim->getIfcMaterialId(m_pDb, OdString(l.className), l.useDefault)),
              QString::fromLatin1(l.expected))
      << l.className << " " << l.useDefault;
}

TEST_F(BimIfcMaterialsTest, NoDrawingOrNoServiceGivesFalseAndRecordsNothing)
{
  EXPECT_FALSE(m_bim->makeIfcMaterialIds(nullptr));
  EXPECT_TRUE(m_bim->getIfcMaterialId(nullptr, OD_T("ifcwall"), true).isNull());
  EXPECT_TRUE(m_bim->getIfcDefaultMaterialId(nullptr).isNull());
  // Never made: null even with the default asked for.
  EXPECT_TRUE(m_bim->getIfcMaterialId(m_pDb, OD_T("ifcwall"), true).isNull());
  EXPECT_TRUE(m_bim->getIfcDefaultMaterialId(m_pDb).isNull());

  app()->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
  EXPECT_FALSE(m_bim->makeIfcMaterialIds(m_pDb));
  EXPECT_TRUE(m_bim->getIfcDefaultMaterialId(m_pDb).isNull());
  // The count shows that the refused request did not leave even an empty entry for the drawing
  // behind.
  EXPECT_EQ(m_kit->ifcMaterials().drawingCount(), 0u);
  app()->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);

  // A default request that answers null records nothing either.
  m_materials.failAt = 1;
  // The default material is the first request of a run, so failing request 1 stops the run before
  // any class is asked for.
  EXPECT_FALSE(m_bim->makeIfcMaterialIds(m_pDb));
  EXPECT_TRUE(m_bim->getIfcDefaultMaterialId(m_pDb).isNull());
  EXPECT_EQ(m_kit->ifcMaterials().drawingCount(), 0u);
}

// A failed run keeps what it made; the next request asks only for the rest,
// and the drawing ends with each material once.
TEST_F(BimIfcMaterialsTest, AFailedRunIsCompletedByTheNextRequestWithoutDuplicates)
{
  // The failing request counts from 1 and request 1 is the default. Failing at 6 therefore keeps
  // the default and 4 classes (requests 2 to 5); failing at 2 keeps the default alone.
  const struct
  {
    int failAt;
    bool erased;
    std::size_t classesKept;
  } cases[] = {{2, false, 0}, {6, false, 4}, {6, true, 4}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.failAt);
    SCOPED_TRACE(c.erased);
    // Each case takes a new drawing, because entries kept from the case before would shorten its
    // run.
    OdSmartPtr<OdDbDatabase> pDb = m_services.createDatabase(true, OdDb::kMetric);
    m_materials.created.clear();
    m_materials.failAt = c.failAt;
    m_materials.failErased = c.erased;
    EXPECT_FALSE(m_bim->makeIfcMaterialIds(pDb));
    // The failed request is recorded too, and the run ends with it: failing at 6 leaves exactly 6
    // records.
    ASSERT_EQ(m_materials.created.size(), std::size_t(c.failAt));
    const OdDbObjectId defaultId = m_bim->getIfcDefaultMaterialId(pDb);
    EXPECT_EQ(nameOf(defaultId), QStringLiteral("IfcDefaultMaterial"));
    // Index 0 is the default material, so the classes kept begin at 1.
    for (std::size_t i = 1; i <= c.classesKept; ++i)
    {
      const QString name = m_materials.created[i].name;
      EXPECT_EQ(nameOf(m_bim->getIfcMaterialId(pDb, OdString::fromQString(name), false)), name);
    }
    // A copy, not a reference: the next run appends to the vector and may move its elements.
    const QString failed = m_materials.created.back().name;
    EXPECT_TRUE(m_bim->getIfcMaterialId(pDb, OdString::fromQString(failed), false).isNull());
    // The default material exists in this case, yet asking with the default allowed still gives
    // null. The fallback takes effect only once the drawing has some class entry.
    if (c.classesKept == 0)
    {
      EXPECT_TRUE(m_bim->getIfcMaterialId(pDb, OD_T("ifcwall"), true).isNull()) << "no class entry at all";
    }

    m_materials.failAt = 0;
    EXPECT_TRUE(m_bim->makeIfcMaterialIds(pDb));
    // Failing at 6 with 4 classes kept gives 6 + 20 - 4 = 22 records, 16 of them from the second
    // run. Failing at 2 gives 2 + 20 - 0 = 22 as well.
    ASSERT_EQ(m_materials.created.size(), std::size_t(c.failAt) + 20 - c.classesKept);
    const std::vector<QString> retried = requestedNames(std::size_t(c.failAt));
    EXPECT_EQ(retried.front(), failed) << "the failed one is asked for again first";
    EXPECT_EQ(std::count(retried.begin(), retried.end(), QStringLiteral("IfcDefaultMaterial")), 0);
    EXPECT_EQ(m_bim->getIfcDefaultMaterialId(pDb), defaultId);
    expectWholeSet(pDb);
    EXPECT_TRUE(m_bim->makeIfcMaterialIds(pDb));
    EXPECT_EQ(m_materials.created.size(), std::size_t(c.failAt) + 20 - c.classesKept);
  }
}

// Another session with the same drawing: its materials are taken, none is added.
TEST_F(BimIfcMaterialsTest, ADrawingThatHoldsTheMaterialsGainsNone)
{
  kvnFakeMaterialService::addMaterial(m_pDb, QStringLiteral("IfcDefaultMaterial"));
  for (const auto& entry : expectedClasses())
    kvnFakeMaterialService::addMaterial(m_pDb, entry.first);
  const std::map<QString, int> before = drawingMaterials(m_pDb);
  EXPECT_TRUE(m_bim->makeIfcMaterialIds(m_pDb));
  // Compares names with their counts, so a second material under an existing name would show as 2
  // against 1.
  EXPECT_EQ(drawingMaterials(m_pDb), before);
  expectWholeSet(m_pDb);
}

// A drawing that goes takes its entries along: one made after it starts empty.
TEST_F(BimIfcMaterialsTest, AClosedDrawingsEntriesGoWithIt)
{
  OdSmartPtr<OdDbDatabase> pDb = m_services.createDatabase(true, OdDb::kMetric);
  ASSERT_TRUE(m_bim->makeIfcMaterialIds(pDb));
  ASSERT_TRUE(m_bim->makeIfcMaterialIds(m_pDb));
  EXPECT_EQ(m_kit->ifcMaterials().drawingCount(), 2u);
  // The test held the only reference of its own here, and no call tells the kit; the count has to
  // fall by itself.
  pDb.release();
  EXPECT_EQ(m_kit->ifcMaterials().drawingCount(), 1u);
  // A new drawing may be allocated at the address of the one just freed, so an entry left behind
  // under that address could be taken for its own.
  OdSmartPtr<OdDbDatabase> next = m_services.createDatabase(true, OdDb::kMetric);
  EXPECT_TRUE(m_bim->getIfcDefaultMaterialId(next).isNull());
  EXPECT_TRUE(m_bim->getIfcMaterialId(next, OD_T("ifcwall"), true).isNull());
  m_materials.created.clear();
  EXPECT_TRUE(m_bim->makeIfcMaterialIds(next));
  EXPECT_EQ(m_materials.created.size(), 21u);
  EXPECT_FALSE(m_bim->getIfcDefaultMaterialId(m_pDb).isNull()) << "the other drawing keeps its own";
}
