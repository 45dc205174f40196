// The material slots: resolving a slot against a library folder and a fake
// material service, private copies, the settings, filing and remapping.
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"

#include "kvnFakeMaterialService.h"
#include "OdDbDictionary.h"
#include "OdDbIdMapping.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbTaggedFiler.h"
#include "entities/OdDbMaterial.h"
#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
typedef kvnFakeMaterialService FakeMaterials;

// Fixture for the slot tests. It holds two empty drawings, a temporary library folder, and fakes
// for the material service and the console, both registered by address. A fatal failure in SetUp
// makes gtest skip the test body, while TearDown still runs.
class MaterialSlotsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_db = odDbCreateDatabase(&m_runtime.services(), OdDb::kMetric);
    m_other = odDbCreateDatabase(&m_runtime.services(), OdDb::kMetric);
    ASSERT_TRUE(m_library.isValid());
    // The library root is read from this setting. The material files lie one level lower, in the
    // Materials folder that libraryFile() fills.
    settings().setValue(QStringLiteral("Tavisto/Contents"), m_library.path());
    kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()),
      &m_materials);
    // The console's current drawing is deliberately not the one the slots use, so code that takes
    // the current drawing instead of the slot's own shows up as a wrong database.
    m_console.current = m_other.get();
    kvnTestApplication::instance()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  }
  // The services were registered as pointers to fixture members, so they must be taken out before
  // those members are destroyed. The test that runs without a material service has already
  // unregistered it, and the second call comes on top of that. Clearing the settings keeps a
  // remembered material or section from reaching the next test.
  void TearDown() override
  {
    kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    kvnTestApplication::instance()->unregisterService(
      QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
    settings().clear();
  }

  // The service is dereferenced at once, so a settings service has to be registered before SetUp
  // runs.
  static QSettings& settings() { return kvnFindService<IkvnAppSettings>()->settings(); }

  // Creates a small file below the Materials folder together with its parent folders and returns
  // its full path. For example, "Other/RedBrick.jsinfo" becomes
  // <library>/Materials/Other/RedBrick.jsinfo. The check is an EXPECT because gtest's ASSERT
  // macros need a function that returns void. The file is closed when the function returns, so the
  // caller finds it complete on disk.
  QString libraryFile(const QString& relative)
  {
    const QString path = m_library.path() + QStringLiteral("/Materials/") + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{}");
    return path;
  }

  // The owner is added to the database but not to the material dictionary, so it does not change
  // the entry counts taken from dictionaryNames().
  OdDbObjectId addOwner(OdDbDatabase* db)
  {
    OdDbMaterialPtr owner = OdDbMaterial::createObject();  // any object with a handle
    return db->addOdDbObject(owner);
  }

  // Lists the names in the drawing's material dictionary. The argument true has the dictionary
  // created when the drawing has none yet, so the open that follows finds an object.
  static std::vector<QString> dictionaryNames(OdDbDatabase* db)
  {
    std::vector<QString> names;
    OdDbDictionaryPtr dictionary = db->getMaterialDictionaryId(true).safeOpenObject();
    for (OdDbDictionaryIteratorPtr it = dictionary->newIterator(OdRx::kDictSorted); !it->done(); it->next())
      names.push_back(it->name().toQString());
    return names;
  }

  // Declared first and therefore destroyed last: both drawings are built on this object's services
  // and have to be released before it goes.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_db;
  OdDbDatabasePtr m_other;
  QTemporaryDir m_library;
  FakeMaterials m_materials;
  kvnFakeConsole m_console;
};

TEST_F(MaterialSlotsTest, ASlotResolvesInTheOrderDrawingFileXmlSearchAndGlobal)
{
  // One row of the lookup table. With global false, an empty expectedImport means that the
  // material must come from the drawing itself without a call to the service. With global true, no
  // import may happen either.
  struct Case
  {
    const char* name;
    std::function<void()> prepare;
    QString materialName;
    QString expectedImport;  // relative to the materials folder; empty: none
    bool global;
  };
  const QString materials = m_library.path() + QStringLiteral("/Materials/");
  // Several rows plant two candidates so that the order is tested and not just the hit. The first
  // has the material in the drawing and in the library, the second has both file forms in the same
  // folder. In the row with two spellings, the packed name lies in folder A and the exact one in
  // B, so a search that took the first match by folder order would fail.
  const Case cases[] = {
    {"in the drawing", [&] { FakeMaterials::addMaterial(m_db, QStringLiteral("Concrete15")); libraryFile(QStringLiteral("Wall/Coping/Concrete15.jsinfo")); },
      QStringLiteral("Concrete15"), QString(), false},
    {"library file", [&] { libraryFile(QStringLiteral("Wall/Coping/Concrete15.jsinfo")); libraryFile(QStringLiteral("Wall/Coping/Concrete15.xml")); },
      QStringLiteral("Concrete15"), QStringLiteral("Wall/Coping/Concrete15.jsinfo"), false},
    {"xml form", [&] { libraryFile(QStringLiteral("Wall/Coping/Concrete15.xml")); },
      QStringLiteral("Concrete15"), QStringLiteral("Wall/Coping/Concrete15.xml"), false},
    {"found below the folder", [&] { libraryFile(QStringLiteral("Other/Deep/Concrete15.jsinfo")); },
      QStringLiteral("Concrete15"), QStringLiteral("Other/Deep/Concrete15.jsinfo"), false},
    {"blanks removed", [&] { libraryFile(QStringLiteral("Other/RedBrick.jsinfo")); },
      QStringLiteral("Red Brick"), QStringLiteral("Other/RedBrick.jsinfo"), false},
    {"own name before the packed one", [&] { libraryFile(QStringLiteral("A/RedBrick.jsinfo")); libraryFile(QStringLiteral("B/Red Brick.jsinfo")); },
      QStringLiteral("Red Brick"), QStringLiteral("B/Red Brick.jsinfo"), false},
    {"nowhere", [] {}, QStringLiteral("Concrete15"), QString(), true},
    {"a category leading out of the folder", [&] { libraryFile(QStringLiteral("../Outside/Concrete15.jsinfo")); },
      QStringLiteral("../../Outside/Concrete15"), QString(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Files left by the row before would satisfy this row's search, so the folder is emptied
    // first.
    QDir(materials).removeRecursively();
    // The lambdas reach m_db through the fixture, not through a copy, so prepare() fills this new
    // drawing. The replacement must therefore come before prepare().
    m_db = odDbCreateDatabase(&m_runtime.services(), OdDb::kMetric);
    // The fake gathers imports for the whole test. Without this, the check for exactly one import
    // would also count those of earlier rows.
    m_materials.imports.clear();
    c.prepare();
    kvnOCMaterialManager manager;
    // The slot is resolved during this call, so the drawing and the library must be complete by
    // now.
    manager.addMaterialNameEx(m_db, 0, "Curb", "Curb", c.materialName, QStringLiteral("Wall/Coping"), OdDbObjectId());
    kvnMaterialData slot;
    manager.getMaterialData(0, slot);
    EXPECT_EQ(slot.visibleName, QStringLiteral("Curb"));
    EXPECT_EQ(slot.iniName, QStringLiteral("Curb"));
    // The slot keeps the name that was asked for, even when the file was found under the packed
    // spelling or the id fell back to the global material.
    EXPECT_EQ(slot.materialName, c.materialName);
    EXPECT_EQ(slot.category, QStringLiteral("Wall/Coping"));
    if (c.global) {
      EXPECT_EQ(slot.materialId, m_db->globalMaterialId());
      EXPECT_TRUE(m_materials.imports.empty());
      continue;
    }
    OdDbMaterialPtr material = OdDbMaterial::cast(slot.materialId.openObject());
    ASSERT_FALSE(material.isNull());
    EXPECT_EQ(slot.materialId.database(), m_db.get());
    if (c.expectedImport.isEmpty()) {
      EXPECT_TRUE(m_materials.imports.empty());
    } else {
      // Fatal, because the next lines index the first import.
      ASSERT_EQ(m_materials.imports.size(), 1u);
      EXPECT_EQ(m_materials.imports[0].path, materials + c.expectedImport);
      // Into the slot's own drawing, not the console's current one.
      EXPECT_EQ(m_materials.imports[0].db, m_db.get());
    }
  }
}

TEST_F(MaterialSlotsTest, WithoutAMaterialServiceASlotTakesTheGlobalMaterial)
{
  kvnTestApplication::instance()->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()),
    &m_materials);
  // The material is present in the drawing, and still the slot must not find it: without the
  // service even the lookup in the drawing is left out.
  FakeMaterials::addMaterial(m_db, QStringLiteral("Concrete15"));
  kvnOCMaterialManager manager;
  // Adding at index 1 to an empty list also creates slot 0. Both the filler slot and the named one
  // are expected to hold the global material.
  manager.addMaterialName(m_db, 1, "Curb", QStringLiteral("Concrete15"), QStringLiteral("Wall"), OdDbObjectId());
  ASSERT_EQ(manager.getCount(), 2);
  kvnMaterialData slot;
  for (int i = 0; i < 2; ++i) {
    manager.getMaterialData(i, slot);
    EXPECT_EQ(slot.materialId, m_db->globalMaterialId());
  }
}

TEST_F(MaterialSlotsTest, TheRememberedChoiceWinsAndIsWrittenBackOnlyWithASection)
{
  FakeMaterials::addMaterial(m_db, QStringLiteral("Granite"));
  // The keys are built as section/material/slot key/name and the same with category at the end.
  // Here the section is "Curbs" and the slot key is "Curb".
  settings().setValue(QStringLiteral("Curbs/material/Curb/name"), QStringLiteral("Granite"));
  settings().setValue(QStringLiteral("Curbs/material/Curb/category"), QStringLiteral("Stone"));

  // Without a section name the manager has no place in the settings. It neither picks up Granite
  // when the slot is added nor overwrites it on saving.
  kvnOCMaterialManager unnamed;
  unnamed.addMaterialNameEx(m_db, 0, "Curb", "Curb", QStringLiteral("Concrete15"), QStringLiteral("Wall"), OdDbObjectId());
  QString text;
  unnamed.getMaterialNameEx(0, text);
  EXPECT_EQ(text, QStringLiteral("Concrete15"));
  unnamed.setMaterialNameEx(0, QStringLiteral("Other"));
  unnamed.saveMaterialsToIni();
  EXPECT_EQ(settings().value(QStringLiteral("Curbs/material/Curb/name")).toString(), QStringLiteral("Granite"));

  kvnOCMaterialManager manager;
  // The section has to be set before slots are added, because the remembered name and category
  // replace the passed ones while a slot is being added.
  manager.setIniSectionName(QStringLiteral("Curbs"));
  manager.addMaterialNameEx(m_db, 0, "Curb", "Curb", QStringLiteral("Concrete15"), QStringLiteral("Wall"), OdDbObjectId());
  // The empty third argument is the slot key. This slot serves the check at the end that no entry
  // with an empty key is written.
  manager.addMaterialNameEx(m_db, 1, "", "Top", QStringLiteral("Sand"), QStringLiteral("Ground"), OdDbObjectId());
  kvnMaterialData slot;
  manager.getMaterialData(0, slot);
  EXPECT_EQ(slot.materialName, QStringLiteral("Granite"));
  EXPECT_EQ(slot.category, QStringLiteral("Stone"));
  EXPECT_EQ(OdDbMaterial::cast(slot.materialId.openObject())->name(), OD_T("Granite"));

  // Changing the name or category alters only the slot. The settings follow when
  // saveMaterialsToIni() is called.
  manager.setMaterialNameEx(0, QStringLiteral("Basalt"));
  manager.setMaterialCategory(0, QStringLiteral("Stone/Dark"));
  manager.saveMaterialsToIni();
  EXPECT_EQ(settings().value(QStringLiteral("Curbs/material/Curb/name")).toString(), QStringLiteral("Basalt"));
  EXPECT_EQ(settings().value(QStringLiteral("Curbs/material/Curb/category")).toString(), QStringLiteral("Stone/Dark"));
  // A slot without a key is not remembered.
  EXPECT_FALSE(settings().contains(QStringLiteral("Curbs/material//name")));
}

TEST_F(MaterialSlotsTest, AnEntitysListStartsFromItsSectionAndSlotDefaults)
{
  FakeMaterials::addMaterial(m_db, QStringLiteral("Grass6"));
  // Only the name is remembered for Edge, and no material or library file called Gravel exists.
  // The slot therefore reports Gravel as its name while its id is the global material: the name is
  // a wish, the id is what was found.
  settings().setValue(QStringLiteral("kvnDbPond/material/Edge/name"), QStringLiteral("Gravel"));
  auto manager = kvnOCMaterialManager::createMaterialManager(m_db, QStringLiteral("kvnDbPond"),
    {{QStringLiteral("Water"), QStringLiteral("Water"), QStringLiteral("Grass6"), QStringLiteral("Generic/Vegetation")},
     {QStringLiteral("Edge"), QStringLiteral("Edge"), QStringLiteral("Stone"), QStringLiteral("Wall")}});
  EXPECT_EQ(manager->iniSectionName(), QStringLiteral("kvnDbPond"));
  ASSERT_EQ(manager->getCount(), 2);
  kvnMaterialData water, edge;
  manager->getMaterialData(0, water);
  manager->getMaterialData(1, edge);
  EXPECT_EQ(OdDbMaterial::cast(water.materialId.openObject())->name(), OD_T("Grass6"));
  EXPECT_EQ(water.iniName, QStringLiteral("Water"));
  EXPECT_EQ(edge.materialName, QStringLiteral("Gravel"));
  EXPECT_EQ(edge.materialId, m_db->globalMaterialId());
}

// Passing an owner when a slot is added gives the slot a private copy of the shared material,
// filed in the drawing's dictionary under a name made from the shared material and the owner's
// handle. The test follows two owners of one shared material through creation, reuse and removal.
TEST_F(MaterialSlotsTest, EachOwnerGetsItsOwnPrivateCopyAndSwitchingOffRemovesOnlyThatCopy)
{
  const OdDbObjectId shared = FakeMaterials::addMaterial(m_db, QStringLiteral("Concrete15"), QStringLiteral("grey"));
  const OdDbObjectId ownerA = addOwner(m_db);
  const OdDbObjectId ownerB = addOwner(m_db);
  kvnOCMaterialManager a, b;
  a.addMaterialNameEx(m_db, 0, "Curb", "Curb", QStringLiteral("Concrete15"), QStringLiteral("Wall"), ownerA);
  b.addMaterialNameEx(m_db, 0, "Curb", "Curb", QStringLiteral("Concrete15"), QStringLiteral("Wall"), ownerB);
  kvnMaterialData slotA, slotB;
  a.getMaterialData(0, slotA);
  b.getMaterialData(0, slotB);
  ASSERT_NE(slotA.materialId, shared);
  ASSERT_NE(slotA.materialId, slotB.materialId);
  const QString nameA = kvnOCMaterialManager::privateMaterialName(shared, ownerA);
  const QString nameB = kvnOCMaterialManager::privateMaterialName(shared, ownerB);
  // The suffix is the owner's handle in decimal: an owner with handle 0x2A gets a name ending in
  // "_42". The part before the last underscore comes from the shared material, so it is the same
  // for both owners.
  EXPECT_TRUE(nameA.endsWith(QStringLiteral("_%1").arg(qulonglong(ownerA.getHandle().value()))));
  EXPECT_EQ(nameA.left(nameA.lastIndexOf(QLatin1Char('_'))), nameB.left(nameB.lastIndexOf(QLatin1Char('_'))));
  OdDbDictionaryPtr dictionary = m_db->getMaterialDictionaryId().safeOpenObject();
  EXPECT_EQ(dictionary->getAt(OdString::fromQString(nameA)), slotA.materialId);
  EXPECT_EQ(dictionary->getAt(OdString::fromQString(nameB)), slotB.materialId);
  QString description;
  // The text is read through the slot, which now points to the private copy, so it shows that the
  // copy carries the shared material's description.
  a.getDescription(0, description);
  EXPECT_EQ(description, QStringLiteral("grey"));

  // The same slot again for the same owner reuses the entry.
  const size_t entries = dictionaryNames(m_db).size();
  a.addMaterialNameEx(m_db, 0, "Curb", "Curb", QStringLiteral("Concrete15"), QStringLiteral("Wall"), ownerA);
  kvnMaterialData again;
  a.getMaterialData(0, again);
  EXPECT_EQ(again.materialId, slotA.materialId);
  EXPECT_EQ(dictionaryNames(m_db).size(), entries);

  // The slot already holds this owner's copy, so switching the flag on must keep the id and not
  // make a copy of the copy.
  a.setLocalMaterialFlag(m_db, ownerA, 0, true);
  bool local = false;
  a.getLocalMaterialFlag(0, local);
  EXPECT_TRUE(local);
  a.getMaterialData(0, again);
  EXPECT_EQ(again.materialId, slotA.materialId);

  // Switching off takes the owner's entry out of the dictionary and puts the slot back on the
  // shared material. B's entry differs only in the suffix and must survive.
  a.setLocalMaterialFlag(m_db, ownerA, 0, false);
  a.getMaterialData(0, again);
  EXPECT_FALSE(again.localMaterial);
  EXPECT_EQ(again.materialId, shared);
  EXPECT_FALSE(dictionary->has(OdString::fromQString(nameA)));
  EXPECT_TRUE(dictionary->has(OdString::fromQString(nameB)));

  // Off again: the slot holds the shared material now, which stays.
  a.setLocalMaterialFlag(m_db, ownerA, 0, false);
  EXPECT_TRUE(dictionary->has(OD_T("Concrete15")));
  EXPECT_FALSE(shared.isErased());
  // Nor does B's owner remove A's shared material, or a copy of another owner.
  b.setMaterialName(0, slotB.materialId);
  // The slot holds a copy that belongs to owner B while the call names owner A. Removal depends on
  // the name built for the passed owner, so a copy with another suffix stays.
  b.setLocalMaterialFlag(m_db, ownerA, 0, false);
  EXPECT_TRUE(dictionary->has(OdString::fromQString(nameB)));
}

TEST_F(MaterialSlotsTest, SlotAccessorsOutOfRangeAndGrowth)
{
  const OdDbObjectId material = FakeMaterials::addMaterial(m_db, QStringLiteral("Gravel"));
  kvnOCMaterialManager manager;
  // Writing past the end grows the list: index 5 gives six slots. The manager is handed no
  // database here, only an id from m_db, yet the filler slots must hold that drawing's global
  // material and a scale of 1, not 0.
  manager.setMaterialName(5, material);
  ASSERT_EQ(manager.getCount(), 6);
  for (int i = 0; i < 5; ++i) {
    kvnMaterialData slot;
    manager.getMaterialData(i, slot);
    EXPECT_EQ(slot.materialId, m_db->globalMaterialId());
    EXPECT_EQ(slot.scaleX, 1.0);
    EXPECT_EQ(slot.scaleY, 1.0);
    EXPECT_FALSE(slot.mirrorX || slot.mirrorY || slot.localMaterial);
  }
  QString name;
  manager.getMaterialName(5, name);
  EXPECT_NE(name, QStringLiteral("Global"));
  // The text from getMaterialName() has to lead back to its slot through findMaterialId(). The
  // test does not fix its form, only that it is not "Global".
  EXPECT_EQ(manager.findMaterialId(name), 5);
  manager.getMaterialName(6, name);
  EXPECT_EQ(name, QStringLiteral("Global"));
  EXPECT_EQ(manager.findMaterialId(QStringLiteral("no such material")), -1);
  // A negative index is ignored, whereas one beyond the end makes the list grow.
  manager.setMaterialName(-1, material);
  EXPECT_EQ(manager.getCount(), 6);

  // The order is rotation, scale X and Y, shift X and Y, mirror X and Y. The values are all
  // different within each group so that a swapped pair is noticed.
  manager.setData(2, 30.0, 2.0, 3.0, 0.5, 0.25, true, false);
  double r, sx, sy, dx, dy;
  bool mx, my;
  manager.getData(2, r, sx, sy, dx, dy, mx, my);
  EXPECT_EQ(r, 30.0);
  EXPECT_EQ(sx, 2.0);
  EXPECT_EQ(sy, 3.0);
  EXPECT_EQ(dx, 0.5);
  EXPECT_EQ(dy, 0.25);
  EXPECT_TRUE(mx);
  EXPECT_FALSE(my);
  // The variables still hold the values of slot 2. Out of range, getData() overwrites them with
  // neutral values, unlike the text getters below, which leave their argument as it was.
  manager.getData(9, r, sx, sy, dx, dy, mx, my);
  EXPECT_EQ(r, 0.0);
  EXPECT_EQ(sx, 1.0);
  EXPECT_EQ(sy, 1.0);
  EXPECT_EQ(dx, 0.0);
  EXPECT_FALSE(mx || my);

  QString text = QStringLiteral("untouched");
  // Unlike setMaterialName(), this setter does not grow the list: the count copied further down is
  // still 6.
  manager.setVisibleName(9, QStringLiteral("x"));
  manager.getVisibleName(9, text);
  EXPECT_EQ(text, QStringLiteral("untouched"));
  manager.getDescription(9, text);
  EXPECT_EQ(text, QStringLiteral("untouched"));

  kvnOCMaterialManager copy;
  copy.setIniSectionName(QStringLiteral("Old"));
  // A null source is a no-op. A real one brings both the slots and the section name.
  copy.Assign(nullptr);
  EXPECT_EQ(copy.iniSectionName(), QStringLiteral("Old"));
  manager.setIniSectionName(QStringLiteral("Walls"));
  copy.Assign(&manager);
  EXPECT_EQ(copy.getCount(), 6);
  EXPECT_EQ(copy.iniSectionName(), QStringLiteral("Walls"));
  // Clear() drops the slots but keeps the section name, so slots added afterwards still use the
  // same settings.
  copy.Clear();
  EXPECT_EQ(copy.getCount(), 0);
  EXPECT_EQ(copy.iniSectionName(), QStringLiteral("Walls"));
}

// Writes one slot in the layout of an older version.
void writeOldSlot(OdDbTaggedFiler* filer, int version, const OdDbObjectId& material, const QString& reference)
{
  // The layout grew by version, and the order of the writes is the format. Version 2 added the
  // second mirror flag, 3 replaced the text reference by a handle, 4 put key, name and category in
  // front, 5 added the group before the visible name, and 6 the local flag at the end.
  if (version >= 4) {
    filer->wrString(OD_T("Ini"));
    filer->wrString(OD_T("Concrete15"));
    filer->wrString(OD_T("Wall"));
  }
  if (version >= 5)
    filer->wrString(OD_T("Group"));
  filer->wrString(OD_T("Visible"));
  // Versions 1 and 2 name the material by the text that getMaterialName() returns, so the caller
  // has to obtain it from a manager.
  if (version <= 2)
    filer->wrString(OdString::fromQString(reference));
  else
    filer->wrDbHandle(material.getHandle());
  // In order: rotation 10, scale 2 and 3, shift 4 and 5. The test reads back the first and the
  // last, which would be wrong if a value were skipped or added.
  for (double value : {10.0, 2.0, 3.0, 4.0, 5.0})
    filer->wrDouble(value);
  filer->wrBool(true);
  if (version >= 2)
    filer->wrBool(true);
  if (version >= 6)
    filer->wrBool(true);
}

TEST_F(MaterialSlotsTest, EveryFiledVersionReadsItsFields)
{
  const OdDbObjectId material = FakeMaterials::addMaterial(m_db, QStringLiteral("Gravel"));
  kvnOCMaterialManager source;
  source.setMaterialName(0, material);
  QString reference;
  source.getMaterialName(0, reference);
  // The loop runs up to the current version. When kFiledVersion is raised for a new field,
  // writeOldSlot() and the expectations below need that field too, or the newest round fails.
  for (int version = 1; version <= kvnOCMaterialManager::kFiledVersion; ++version) {
    SCOPED_TRACE(version);
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, m_db);
    // The header is the version followed by the number of slots.
    filer->wrInt32(version);
    filer->wrInt32(1);
    writeOldSlot(filer, version, material, reference);
    filer->rewind();
    kvnOCMaterialManager manager;
    ASSERT_TRUE(manager.dwgInFields(filer));
    ASSERT_EQ(manager.getCount(), 1);
    kvnMaterialData slot;
    manager.getMaterialData(0, slot);
    EXPECT_EQ(slot.iniName, version >= 4 ? QStringLiteral("Ini") : QString());
    EXPECT_EQ(slot.materialName, version >= 4 ? QStringLiteral("Concrete15") : QString());
    EXPECT_EQ(slot.category, version >= 4 ? QStringLiteral("Wall") : QString());
    EXPECT_EQ(slot.groupName, version >= 5 ? QStringLiteral("Group") : QString());
    EXPECT_EQ(slot.visibleName, QStringLiteral("Visible"));
    EXPECT_EQ(slot.materialId, material);
    EXPECT_EQ(slot.rotation, 10.0);
    EXPECT_EQ(slot.shiftY, 5.0);
    EXPECT_TRUE(slot.mirrorX);
    // Fields that a version did not have must read as empty or false: version 1 gives no Y mirror,
    // and versions below 6 give no local flag.
    EXPECT_EQ(slot.mirrorY, version >= 2);
    EXPECT_EQ(slot.localMaterial, version >= 6);
  }
}

// Slots 1 to 3 all point to a material that is erased before reading. They differ in what is left
// to find a replacement: first the material name, then the slot key, and with neither the global
// material.
TEST_F(MaterialSlotsTest, FilingRoundTripsAndRepairsSlotsWhoseMaterialVanished)
{
  const OdDbObjectId gravel = FakeMaterials::addMaterial(m_db, QStringLiteral("Gravel"));
  const OdDbObjectId sand = FakeMaterials::addMaterial(m_db, QStringLiteral("Sand"));
  const OdDbObjectId lost = FakeMaterials::addMaterial(m_db, QStringLiteral("Lost"));
  const OdDbObjectId byIni = FakeMaterials::addMaterial(m_db, QStringLiteral("KeyOfSlot"));
  kvnOCMaterialManager manager;
  manager.setMaterialName(0, gravel);
  manager.setData(0, 45.0, 2.0, 0.5, 1.0, -1.0, true, true);
  manager.setMaterialName(1, lost);  // repaired by its material name
  manager.setMaterialNameEx(1, QStringLiteral("Sand"));
  manager.setMaterialName(2, lost);  // by its key
  manager.setIniName(2, QStringLiteral("KeyOfSlot"));
  manager.setMaterialName(3, lost);  // nothing fits: the global material
  manager.setVisibleName(3, QStringLiteral("Top"));
  manager.setGroupName(3, QStringLiteral("Group"));

  // In the first round the material is erased between writing and reading; in the second it is
  // already gone when the list is written. Both have to repair the slots in the same way.
  for (OdDb::FilerType type : {OdDb::kCopyFiler, OdDb::kFileFiler}) {
    SCOPED_TRACE(int(type));
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(type, m_db);
    ASSERT_TRUE(manager.dwgOutFields(filer));
    // Opening yields null in the second round because the object is erased by then, hence the
    // check before erase().
    OdDbObjectPtr erased = lost.openObject(OdDb::kForWrite);
    if (!erased.isNull())
      erased->erase();
    filer->rewind();
    kvnOCMaterialManager read;
    // This makes eight slots before reading. The count of 4 afterwards proves that reading
    // replaces the list and does not merge into it.
    read.setMaterialName(7, gravel);
    ASSERT_TRUE(read.dwgInFields(filer));
    // The reader must consume exactly what the writer produced, or data filed after the list would
    // be read from the wrong position.
    EXPECT_TRUE(filer->atEnd());
    ASSERT_EQ(read.getCount(), 4);
    kvnMaterialData slot;
    read.getMaterialData(0, slot);
    EXPECT_EQ(slot.materialId, gravel);
    EXPECT_EQ(slot.rotation, 45.0);
    EXPECT_EQ(slot.scaleX, 2.0);
    EXPECT_EQ(slot.scaleY, 0.5);
    EXPECT_EQ(slot.shiftX, 1.0);
    EXPECT_EQ(slot.shiftY, -1.0);
    EXPECT_TRUE(slot.mirrorX && slot.mirrorY);
    read.getMaterialData(1, slot);
    EXPECT_EQ(slot.materialId, sand);
    read.getMaterialData(2, slot);
    EXPECT_EQ(slot.materialId, byIni);
    read.getMaterialData(3, slot);
    EXPECT_EQ(slot.materialId, m_db->globalMaterialId());
    EXPECT_EQ(slot.visibleName, QStringLiteral("Top"));
    EXPECT_EQ(slot.groupName, QStringLiteral("Group"));
  }
}

TEST_F(MaterialSlotsTest, DamagedListsAreRefusedAndLeaveTheSlots)
{
  struct Case
  {
    const char* name;
    std::function<void(OdDbTaggedFiler*)> write;
  };
  // Each input breaks another assumption of the reader. The largest count announces 2147483647
  // slots with no data behind it. The truncated slot has all five strings and the handle but only
  // three of the five numbers, so it fails in the middle of a slot. The row with version 7 holds
  // only while kFiledVersion is below 7.
  const Case cases[] = {
    {"newer version", [](OdDbTaggedFiler* f) { f->wrInt32(7); f->wrInt32(0); }},
    {"version 0", [](OdDbTaggedFiler* f) { f->wrInt32(0); f->wrInt32(0); }},
    {"negative count", [](OdDbTaggedFiler* f) { f->wrInt32(6); f->wrInt32(-1); }},
    {"count beyond the data", [](OdDbTaggedFiler* f) { f->wrInt32(6); f->wrInt32(0x7fffffff); }},
    {"truncated slot", [](OdDbTaggedFiler* f) {
       f->wrInt32(6); f->wrInt32(1);
       for (int i = 0; i < 5; ++i) f->wrString(OD_T("a"));
       f->wrDbHandle(OdDbHandle(OdUInt64(1)));
       for (int i = 0; i < 3; ++i) f->wrDouble(0.0);
     }},
    {"wrong field kind", [](OdDbTaggedFiler* f) { f->wrInt32(6); f->wrInt32(1); for (int i = 0; i < 8; ++i) f->wrDouble(0.0); }},
    {"empty", [](OdDbTaggedFiler*) {}},
  };
  const OdDbObjectId gravel = FakeMaterials::addMaterial(m_db, QStringLiteral("Gravel"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kFileFiler, m_db);
    c.write(filer);
    filer->rewind();
    kvnOCMaterialManager manager;
    // Gives the manager two slots, so that a failed read which cleared or partly replaced the list
    // would be noticed.
    manager.setMaterialName(1, gravel);
    EXPECT_FALSE(manager.dwgInFields(filer));
    ASSERT_EQ(manager.getCount(), 2);
    kvnMaterialData slot;
    manager.getMaterialData(1, slot);
    EXPECT_EQ(slot.materialId, gravel);
  }
}

// Covers the three outcomes for a slot: Gravel is missing in the target drawing and is copied,
// Sand exists there by name and is reused, and the erased material leads to the global one.
TEST_F(MaterialSlotsTest, RemappingIntoAnotherDrawingCopiesOrReusesMaterialsByName)
{
  const OdDbObjectId gravel = FakeMaterials::addMaterial(m_db, QStringLiteral("Gravel"), QStringLiteral("stones"));
  const OdDbObjectId sand = FakeMaterials::addMaterial(m_db, QStringLiteral("Sand"));
  const OdDbObjectId erased = FakeMaterials::addMaterial(m_db, QStringLiteral("Gone"));
  const OdDbObjectId destSand = FakeMaterials::addMaterial(m_other, QStringLiteral("Sand"));
  kvnOCMaterialManager manager;
  manager.setMaterialName(0, gravel);
  manager.setMaterialName(1, sand);
  manager.setMaterialName(2, erased);
  // Erased only after the slot has taken its id, so the slot goes into the remapping with an id
  // that can no longer be opened.
  erased.safeOpenObject(OdDb::kForWrite)->erase();

  OdDbIdMappingPtr mapping = OdDbIdMapping::createObject();
  mapping->setOrigDb(m_db);
  mapping->setDestDb(m_other);
  manager.remapMaterialIds(*mapping, false);

  kvnMaterialData slot;
  manager.getMaterialData(0, slot);
  ASSERT_EQ(slot.materialId.database(), m_other.get());
  OdDbMaterialPtr copied = OdDbMaterial::cast(slot.materialId.openObject());
  ASSERT_FALSE(copied.isNull());
  EXPECT_EQ(copied->name(), OD_T("Gravel"));
  EXPECT_EQ(copied->description(), OD_T("stones"));
  OdDbDictionaryPtr destDictionary = m_other->getMaterialDictionaryId().safeOpenObject();
  EXPECT_EQ(destDictionary->getAt(OD_T("Gravel")), slot.materialId);
  // The copy must also be entered in the mapping, so that other references to Gravel in the same
  // cloning run translate to the same new object.
  OdDbIdPair pair(gravel);
  ASSERT_TRUE(mapping->compute(pair));
  EXPECT_EQ(pair.value(), slot.materialId);
  EXPECT_TRUE(pair.isCloned() && pair.isPrimary());
  EXPECT_FALSE(pair.isOwnerXlated());

  manager.getMaterialData(1, slot);
  EXPECT_EQ(slot.materialId, destSand);
  // A reused material is recorded as well, although nothing was cloned for it.
  OdDbIdPair sandPair(sand);
  ASSERT_TRUE(mapping->compute(sandPair));
  EXPECT_EQ(sandPair.value(), destSand);

  // An erased material does not stop the copy.
  manager.getMaterialData(2, slot);
  EXPECT_EQ(slot.materialId, m_other->globalMaterialId());
}

TEST_F(MaterialSlotsTest, ACopyReadThroughACloneFilerNamesTheSourcesMaterialsUntilRemapped)
{
  const OdDbObjectId gravel = FakeMaterials::addMaterial(m_db, QStringLiteral("Gravel"));
  // The other drawing holds an object under the same handle as the source's material.
  while (m_other->handseed() <= gravel.getHandle())
    m_other->addOdDbObject(OdDbMaterial::createObject());
  // Handles are unique only within one drawing. Gravel's handle now also exists in the target, so
  // a reader that looked it up there would silently get an unrelated object instead of failing.
  kvnOCMaterialManager source;
  source.setMaterialName(0, gravel);
  OdDbIdMappingPtr mapping = OdDbIdMapping::createObject();
  mapping->setOrigDb(m_db);
  mapping->setDestDb(m_other);
  OdDbWblockCloneFilerPtr filer = OdDbWblockCloneFiler::createObject(mapping.get());
  ASSERT_TRUE(source.dwgOutFields(filer));
  filer->seek(0, OdDb::kSeekFromStart);
  kvnOCMaterialManager copy;
  ASSERT_TRUE(copy.dwgInFields(filer));
  kvnMaterialData slot;
  copy.getMaterialData(0, slot);
  // Straight after reading, the id still belongs to the source drawing. Only remapMaterialIds()
  // moves it to the target, so the two calls belong together and in this order.
  EXPECT_EQ(slot.materialId, gravel);
  copy.remapMaterialIds(*mapping, true);
  copy.getMaterialData(0, slot);
  ASSERT_EQ(slot.materialId.database(), m_other.get());
  EXPECT_EQ(OdDbMaterial::cast(slot.materialId.openObject())->name(), OD_T("Gravel"));
}

// Runs without the fixture, so there is no drawing and no fake service. What is checked is that
// calls reach the shared material manager, and that they do nothing before Init() has supplied
// one.
TEST(MaterialSlotsForwarding, TheTextureManagerForwardsToItsMaterialManager)
{
  kvnOCTextureManager textures;
  kvnMaterialData slot;
  slot.visibleName = QStringLiteral("untouched");
  QString name = QStringLiteral("untouched");
  textures.getMaterialName(0, name);
  textures.getMaterialData(0, slot);
  textures.setMaterialName(0, OdDbObjectId());
  EXPECT_EQ(name, QStringLiteral("untouched"));
  EXPECT_EQ(slot.visibleName, QStringLiteral("untouched"));

  auto materials = std::make_shared<kvnOCMaterialManager>();
  textures.Init(materials);
  EXPECT_EQ(textures.getMaterialManager(), materials);
  // A null database is accepted: the slot is added with its names, and index 1 again brings slot 0
  // with it. With no material behind it, the slot reports the name "Global" below.
  textures.addMaterialName(nullptr, 1, "Curb", "Curb", QStringLiteral("Concrete15"), QStringLiteral("Wall"));
  ASSERT_EQ(materials->getCount(), 2);
  // Set directly on the material manager and read back through the texture manager, which shows
  // that both work on one list and not on a copy.
  materials->setData(1, 15.0, 2.0, 2.0, 0.0, 0.0, false, true);
  textures.getMaterialData(1, slot);
  EXPECT_EQ(slot.visibleName, QStringLiteral("Curb"));
  EXPECT_EQ(slot.iniName, QStringLiteral("Curb"));
  EXPECT_EQ(slot.rotation, 15.0);
  EXPECT_TRUE(slot.mirrorY);
  textures.getMaterialData(2, slot);  // out of range: untouched
  EXPECT_EQ(slot.visibleName, QStringLiteral("Curb"));
  textures.getMaterialName(1, name);
  EXPECT_EQ(name, QStringLiteral("Global"));
  // Even a null id makes the list grow: index 3 gives four slots.
  textures.setMaterialName(3, OdDbObjectId());
  EXPECT_EQ(materials->getCount(), 4);
  // A copied texture manager shares the list; Clear keeps it.
  kvnOCTextureManager copy = textures;
  copy.Clear();
  EXPECT_EQ(copy.getMaterialManager(), materials);
}
} // namespace
