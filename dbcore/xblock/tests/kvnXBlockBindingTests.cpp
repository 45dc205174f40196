// Binding a drawing's external references, folder copies that keep what is
// there, and materials copied into a drawing that lacks them.
#include "kvnXBlockTestFixture.h"

#include "IkvnPhysicsMaterialsModule.h"
#include "kvnFakeConsole.h"

#include "OdDbBlockTable.h"
#include "OdDbDictionary.h"
#include "OdDbLine.h"
#include "OdDbMaterial.h"
#include "OdDbXRefMan.h"

namespace {

// A material module that hands out extended records writing into their material's description.
class ExtendedMaterials : public QObject, public IkvnPhysicsMaterialsModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnPhysicsMaterialsModule)

public:
  // Its write leaves a mark in the material's description, so that a material which went through
  // writeDbMaterial() can be told from one that was merely copied.
  class Record : public IkvnAdvancedMaterialWrapper
  {
  public:
    explicit Record(const OdDbObjectId& id) : m_id(id) {}
    bool isDbMaterialValid() const override { return !m_id.openObject().isNull(); }
    // Succeeds for an empty path and a material that can be opened for writing. A caller that
    // passes a path gets false and the description stays unmarked.
    bool writeDbMaterial(const QString& path) override
    {
      OdDbMaterialPtr material = OdDbMaterial::cast(m_id.openObject(OdDb::kForWrite).get());
      if (!path.isEmpty() || material.isNull())
        return false;
      material->setDescription(OD_T("extended"));
      return true;
    }

  private:
    OdDbObjectId m_id;
  };

  bool convertXMLMaterial2Json(const QString&, OdDbDatabase*, const OdDbObjectId&) override { return false; }
  // Notes each id in the order of the calls, before any check of the material, and hands the new
  // record over to the shared pointer that owns it.
  OdSharedPtr<IkvnAdvancedMaterialWrapper> getExtendedMaterial(const OdDbObjectId& materialId) override
  {
    asked.append(materialId);
    return OdSharedPtr<IkvnAdvancedMaterialWrapper>(new Record(materialId));
  }
  void invalidateSessionGallery() override { ++refreshes; }

  // The ids in call order; the first and last of them show where the walk over the materials began
  // and ended.
  QList<OdDbObjectId> asked;
  // Counts gallery refreshes over the whole life of the module; clearing asked does not reset it.
  int refreshes = 0;
};

// Supplies the two things the binding and copying need: a drawing file to refer to, and materials
// that can be told apart by their texture.
class BindingTest : public XBlockTest
{
protected:
  // Writes a drawing with a single line under the temporary folder and returns its path. That one
  // line is what the entity count of a bound block is checked against.
  QString treeAt(const QString& name)
  {
    OdDbDatabasePtr drawing = m_runtime->services().createDatabase(true, OdDb::kMetric);
    OdDbBlockTableRecordPtr space = drawing->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setEndPoint(OdGePoint3d(2, 3, 0));
    space->appendOdDbEntity(line);
    const QString path = m_dir.filePath(name);
    drawing->writeFile(OdString::fromQString(path));
    return path;
  }
  // Adds a material under the given name to the drawing's material dictionary and returns its id.
  // The texture sits in the diffuse map, where the tests look for it to tell a copied material
  // from one that was already there.
  static OdDbObjectId addMaterial(OdDbDatabase* pDb, const OdString& name, const OdString& texture)
  {
    OdDbDictionaryPtr materials = pDb->getMaterialDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(name);
    // Colour and map are set in one call, so a default colour goes along with the texture.
    OdDbMaterialColor color;
    OdDbMaterialMap map;
    map.setSourceFileName(texture);
    material->setDiffuse(color, map);
    return materials->setAt(name, material);
  }
};

} // namespace

// The return value tells whether something was bound: false for a drawing without references, true
// once two are attached, and false again after they have become ordinary blocks.
TEST_F(BindingTest, EveryReferenceBecomesAnOrdinaryBlockAndADrawingWithoutOnesReportsNothing)
{
  EXPECT_FALSE(kvnOdDbXBlocksManager::bindDbXRefs(m_pDb, false)) << "no reference, no reset";
  m_pDb->writeFile(OdString::fromQString(m_dir.filePath(QStringLiteral("host.dwg"))));
  const OdDbObjectId plain = OdDbXRefMan::attach(m_pDb, OdString::fromQString(treeAt("a.dwg")), OD_T("A"), false);
  const OdDbObjectId insert = OdDbXRefMan::attach(m_pDb, OdString::fromQString(treeAt("b.dwg")), OD_T("B"), false);
  // Makes sure that the reference was really loaded; otherwise the entity count after the binding
  // would say nothing about the binding.
  ASSERT_TRUE(OdDbXRefMan::isResolved(OdDbBlockTableRecordPtr(plain.safeOpenObject())));
  EXPECT_TRUE(kvnOdDbXBlocksManager::bindDbXRefs(m_pDb, false));
  // The ids from attach() still open the records after the binding, so the references were
  // converted in place and kept their content, one line each.
  for (const OdDbObjectId& id : {plain, insert}) {
    OdDbBlockTableRecordPtr record = id.safeOpenObject();
    EXPECT_FALSE(record->isFromExternalReference());
    EXPECT_EQ(record->numEntities(), 1u);
  }
  // The inserting form follows the same rule: with no reference left it does nothing and returns
  // false.
  EXPECT_FALSE(kvnOdDbXBlocksManager::bindAndInsertDbXRefs(m_pDb, false)) << "nothing left to bind";
}

// Both folders hold an a.png with different content, and sub/b.png exists in the source alone. The
// copy must leave the first as it is and still go down into the subfolder for the second.
TEST_F(BindingTest, AFolderCopyKeepsTheFilesAlreadyThere)
{
  const QString from = m_dir.filePath(QStringLiteral("from")), to = m_dir.filePath(QStringLiteral("to"));
  write(from + "/a.png", "new a");
  write(from + "/sub/b.png", "new b");
  write(to + "/a.png", "old a");
  kvnOdDbXBlocksManager::copyFolderRecursively(from, to);
  QFile a(to + "/a.png"), b(to + "/sub/b.png");
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), QByteArray("old a"));
  EXPECT_EQ(b.readAll(), QByteArray("new b"));
  // A source folder that does not exist is passed over, and the call must not create it.
  kvnOdDbXBlocksManager::copyFolderRecursively(m_dir.filePath(QStringLiteral("missing")), to);
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("missing"))));
}

// Materials are matched by name. Bark is absent and gets copied with its texture; Leaf is present
// in both drawings with different textures, so whichever texture it ends with shows whose material
// won.
TEST_F(BindingTest, MaterialsTheDestinationLacksAreCreatedWithTheirMaps)
{
  OdDbDatabasePtr source = m_runtime->services().createDatabase(true, OdDb::kMetric);
  addMaterial(source, OD_T("Bark"), OD_T("bark.jpg"));
  addMaterial(source, OD_T("Leaf"), OD_T("leaf.jpg"));
  addMaterial(m_pDb, OD_T("Leaf"), OD_T("mine.jpg"));
  // True means that at least one material was made. The same call at the end returns false, since
  // by then the destination has them all.
  EXPECT_TRUE(kvnOdDbXBlocksManager::copyDbMaterialsAndDependencies(source, m_pDb));
  OdDbDictionaryPtr materials = m_pDb->getMaterialDictionaryId().safeOpenObject();
  OdDbMaterialPtr bark = OdDbMaterial::cast(materials->getAt(OD_T("Bark")).openObject().get());
  ASSERT_FALSE(bark.isNull());
  OdDbMaterialColor color;
  OdDbMaterialMap map;
  bark->diffuse(color, map);
  EXPECT_EQ(map.sourceFileName(), OdString(OD_T("bark.jpg")));
  OdDbMaterialPtr leaf = OdDbMaterial::cast(materials->getAt(OD_T("Leaf")).openObject().get());
  leaf->diffuse(color, map);
  EXPECT_EQ(map.sourceFileName(), OdString(OD_T("mine.jpg"))) << "an existing material is kept";
  EXPECT_FALSE(kvnOdDbXBlocksManager::copyDbMaterialsAndDependencies(source, m_pDb));
}

// The fakes stand in for the material module and the console. The module shows which materials
// were asked for and in what order, the console decides which drawing counts as shown.
TEST_F(BindingTest, AMadeMaterialGetsItsExtendedRecordAndTheShownGalleryIsRefreshed)
{
  ExtendedMaterials module;
  kvnFakeConsole console;
  IkvnServices* app = IkvnServices::instance();
  // The registered services are objects on this function's stack, so they have to be unregistered
  // before it returns.
  app->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &module);
  app->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  OdDbDatabasePtr source = m_runtime->services().createDatabase(true, OdDb::kMetric);
  addMaterial(source, OD_T("Bark"), OD_T("bark.jpg"));
  addMaterial(source, OD_T("Leaf"), OD_T("leaf.jpg"));
  const OdDbObjectId leaf = addMaterial(m_pDb, OD_T("Leaf"), OD_T("mine.jpg"));

  // Bark is made first (the drawings' own default materials follow it), Leaf
  // was there: from the first made one on, every destination material is
  // written back; the source is not shown.
  const int walked = int(OdDbDictionaryPtr(source->getMaterialDictionaryId().safeOpenObject())->numEntries());
  console.current = m_pDb.get();
  ASSERT_TRUE(kvnOdDbXBlocksManager::copyDbMaterialsAndDependencies(source, m_pDb));
  OdDbDictionaryPtr materials = m_pDb->getMaterialDictionaryId().safeOpenObject();
  const OdDbObjectId bark = materials->getAt(OD_T("Bark"));
  ASSERT_EQ(module.asked.size(), walked);
  EXPECT_EQ(module.asked.first(), bark);
  EXPECT_EQ(module.asked.last(), leaf);
  // The mark shows that the record was not just fetched: writeDbMaterial() ran on the new material
  // with an empty path.
  EXPECT_EQ(OdDbMaterialPtr(bark.safeOpenObject())->description(), OdString(OD_T("extended")));
  EXPECT_EQ(module.refreshes, 0);

  // Shown, the source drawing's gallery is refreshed; nothing made, nothing asked.
  OdDbDatabasePtr other = m_runtime->services().createDatabase(true, OdDb::kMetric);
  console.current = source.get();
  module.asked.clear();
  ASSERT_TRUE(kvnOdDbXBlocksManager::copyDbMaterialsAndDependencies(source, other));
  EXPECT_EQ(module.asked.size(), walked);
  // The count was still 0 after the first copy, so this run refreshed the gallery once for each
  // material it walked.
  EXPECT_EQ(module.refreshes, walked);
  // The second copy into the same drawing finds every material there, so the list must stay empty.
  module.asked.clear();
  EXPECT_FALSE(kvnOdDbXBlocksManager::copyDbMaterialsAndDependencies(source, other));
  EXPECT_TRUE(module.asked.isEmpty());

  app->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &console);
  app->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &module);
}

#include "kvnXBlockBindingTests.moc"
