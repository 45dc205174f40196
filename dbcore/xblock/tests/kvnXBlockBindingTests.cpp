// Binding a drawing's external references, folder copies that keep what is
// there, and materials copied into a drawing that lacks them.
#include "kvnXBlockTestFixture.h"

#include "OdDbBlockTable.h"
#include "OdDbDictionary.h"
#include "OdDbLine.h"
#include "OdDbMaterial.h"
#include "OdDbXRefMan.h"

namespace {

class BindingTest : public XBlockTest
{
protected:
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
  static OdDbObjectId addMaterial(OdDbDatabase* pDb, const OdString& name, const OdString& texture)
  {
    OdDbDictionaryPtr materials = pDb->getMaterialDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    material->setName(name);
    OdDbMaterialColor color;
    OdDbMaterialMap map;
    map.setSourceFileName(texture);
    material->setDiffuse(color, map);
    return materials->setAt(name, material);
  }
};

} // namespace

TEST_F(BindingTest, EveryReferenceBecomesAnOrdinaryBlockAndADrawingWithoutOnesReportsNothing)
{
  EXPECT_FALSE(kvnOdDbXBlocksManager::bindDbXRefs(m_pDb, false)) << "no reference, no reset";
  m_pDb->writeFile(OdString::fromQString(m_dir.filePath(QStringLiteral("host.dwg"))));
  const OdDbObjectId plain = OdDbXRefMan::attach(m_pDb, OdString::fromQString(treeAt("a.dwg")), OD_T("A"), false);
  const OdDbObjectId insert = OdDbXRefMan::attach(m_pDb, OdString::fromQString(treeAt("b.dwg")), OD_T("B"), false);
  ASSERT_TRUE(OdDbXRefMan::isResolved(OdDbBlockTableRecordPtr(plain.safeOpenObject())));
  EXPECT_TRUE(kvnOdDbXBlocksManager::bindDbXRefs(m_pDb, false));
  for (const OdDbObjectId& id : {plain, insert}) {
    OdDbBlockTableRecordPtr record = id.safeOpenObject();
    EXPECT_FALSE(record->isFromExternalReference());
    EXPECT_EQ(record->numEntities(), 1u);
  }
  EXPECT_FALSE(kvnOdDbXBlocksManager::bindAndInsertDbXRefs(m_pDb, false)) << "nothing left to bind";
}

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
  kvnOdDbXBlocksManager::copyFolderRecursively(m_dir.filePath(QStringLiteral("missing")), to);
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("missing"))));
}

TEST_F(BindingTest, MaterialsTheDestinationLacksAreCreatedWithTheirMaps)
{
  OdDbDatabasePtr source = m_runtime->services().createDatabase(true, OdDb::kMetric);
  addMaterial(source, OD_T("Bark"), OD_T("bark.jpg"));
  addMaterial(source, OD_T("Leaf"), OD_T("leaf.jpg"));
  addMaterial(m_pDb, OD_T("Leaf"), OD_T("mine.jpg"));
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
