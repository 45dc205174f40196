// The render package import through the dispatcher's reader step (type 7) on
// small zip archives written here: the name map, the materials made once per
// name from their descriptions, the model in a new block placed in the
// current space, and packages that hold no model or whose model fails. The
// package is unpacked into a private folder (0700) that goes with the import,
// and members that may not be unpacked are named.
#include "kvnImportSteps.h"
#include "kvnModelPackageWriter.h"
#include "kvnPackageImport.h"
#include "kvnDrawingCoreTest.h"

#include "IkvnPhysicsMaterialsModule.h"
#include "kvnArchiveWriter.h"
#include "kvnModuleTest.h"
#include "kvnTestSupport.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbDictionary.h"
#include "OdError.h"
#include "entities/OdDbMaterial.h"

#include <QDir>
#include <QTemporaryDir>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <sys/stat.h>

namespace
{
// Makes one dictionary material per description, named by the file, and
// records what each call was given.
class XmlMaterials : public QObject, public IkvnPhysicsMaterialsModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnPhysicsMaterialsModule)

public:
  QStringList made;
  // The mode of the folder each description was read from.
  QList<int> folderModes;
  QMap<QString, QString> lastNames;
  bool convertXMLMaterial2Json(const QString&, OdDbDatabase*, const OdDbObjectId&) override { return false; }
  void createMaterialFromXML(OdDbDatabase* pDb, const QString& path, OdDbObjectId& id, bool,
                             QMap<QString, QString> names) override
  {
    made << QFileInfo(path).fileName();
    struct stat info;
    folderModes << (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &info) == 0
                      ? int(info.st_mode & 0777) : -1);
    lastNames = names;
    OdDbMaterialPtr material = OdDbMaterial::createObject();
    const OdString name = OdString::fromQString(QFileInfo(path).completeBaseName());
    material->setName(name);
    OdDbDictionaryPtr dictionary = pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    id = dictionary->setAt(name, material);
  }
};

// Host services whose temporary folder is the test's own.
class TempHostServices : public OdDbTestHostServices
{
public:
  QString temp;
  OdString getTempPath() const override { return OdString::fromQString(temp + QLatin1Char('/')); }
};

class PackageImportTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    ASSERT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
    m_services.temp = m_dir.filePath(QStringLiteral("temp"));
    ASSERT_TRUE(QDir().mkpath(m_services.temp));
    app()->hostServices = &m_services;
    m_db = odDbCreateDatabase(&m_services, OdDb::kMetric);
    app()->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
  }
  void TearDown() override
  {
    app()->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
    m_db.release();
    app()->hostServices = nullptr;
    stopPlatform();
  }
  // A package of the given members ("name" -> bytes).
  QString package(const QString& name, const QMap<QString, QByteArray>& members)
  {
    const QString root = m_dir.filePath(name + QStringLiteral(".content"));
    QStringList files;
    for (auto it = members.begin(); it != members.end(); ++it)
    {
      kvn::testing::writeFile(QDir(root).filePath(it.key()), it.value());
      files << it.key();
    }
    const QString path = m_dir.filePath(name);
    QString error;
    EXPECT_TRUE(kvnWriteArchive(path, root, files, &error)) << error.toStdString();
    return path;
  }
  static QByteArray model(quint32 secondVersion = 0)
  {
    kvnPackageRecord bench = kvnPackageTriangle(112), lamp = kvnPackageTriangle(112);
    lamp.key1 = 4;
    lamp.name1 = "Lamp";
    std::vector<kvnPackageRecord> records{bench, lamp};
    if (secondVersion)
      records[1].version = secondVersion;
    return kvnPackageGeometry(records);
  }
  static QByteArray assignments()
  {
    // Two keys name Wood; the lamp has a back material Glass without a description.
    return kvnPackageAssignments(100001, {"Wood", "Glass"},
                                 {{"1:2:Bench:Oak", "Wood", ""}, {"4:2:Lamp:Oak", "Wood", "Glass"}});
  }
  bool runPackage(const QString& path, OdDbObjectId& placed, QString& failure)
  {
    LoadingOptions options;
    options.importerHelperType = ImporterHelperType::Package;
    options.sourceFilename = path;
    OdDbObjectId blockId;
    return runImportReader(options, m_db.get(), kvnImporterServices(), placed, blockId, failure);
  }
  // The package folders in the temporary folder.
  int unpacked() const
  {
    return QDir(m_services.temp).entryList({QStringLiteral("kvnPackage-*")}, QDir::Dirs).size();
  }
  int blockCount() { return kvnNonLayoutBlockCount(m_db); }

  OdStaticRxObject<TempHostServices> m_services;
  OdDbDatabasePtr m_db;
  XmlMaterials m_materials;
  QTemporaryDir m_dir;
};
} // namespace

TEST(PackageNames, TheNameMapAndItsLines)
{
  const QMap<QString, QString> map =
    packageNameMap(QStringLiteral("ID"), "a;one.png\r\nb;two.png;extra\nshort\n;\nc;\na;again.png\n");
  const QMap<QString, QString> expected{{"SQLSessionImages", "ID_"}, {"Session_", "ID_"}, {"-", ""},
                                        {"a", "ID_again.png"},     {"b", "ID_two.png"}};
  EXPECT_EQ(map, expected);
  EXPECT_EQ(packageMaterialNames({{"k3", "Wood"}, {"k1", "Stone"}, {"k2", "Wood"}}),
            (QStringList{"Stone", "Wood"}));
}

TEST_F(PackageImportTest, APackageBecomesOneReferenceWithItsMaterialsMadeOnce)
{
  const QString path = package(QStringLiteral("garden.blo"),
                               {{"Model.bin", model()},
                                {"Model.bin.materials", assignments()},
                                {"imageNames.txt", "tex1;bark.jpg\r\n"},
                                {"Wood.xml", "<material/>"}});
  const int suspended = app()->renderSuspensions();
  OdDbObjectId placed;
  QString failure;
  ASSERT_TRUE(runPackage(path, placed, failure)) << failure.toStdString();
  EXPECT_EQ(app()->renderSuspensions(), suspended + 1);
  EXPECT_EQ(app()->renderResumptions(), app()->renderSuspensions());
  EXPECT_EQ(m_materials.made, QStringList{"Wood.xml"}) << "once, and none for Glass without its description";
  EXPECT_TRUE(m_materials.lastNames.value(QStringLiteral("tex1")).endsWith(QStringLiteral("_bark.jpg")));
  EXPECT_EQ(m_materials.folderModes, QList<int>{0700}) << "unpacked where nobody else reads";
  EXPECT_EQ(unpacked(), 0) << "the unpacked package goes with the import";

  OdDbBlockReferencePtr reference = placed.safeOpenObject();
  EXPECT_EQ(reference->ownerId(), m_db->getModelSpaceId());
  OdDbBlockTableRecordPtr block = reference->blockTableRecord().safeOpenObject();
  EXPECT_EQ(block->getName().getLength(), 36);
  int inside = 0;
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step())
    ++inside;
  EXPECT_EQ(inside, 2) << "one reference per record";
  EXPECT_EQ(blockCount(), 3) << "the package block and one block per record";

  // A second import of the same package: a block of its own, the first kept.
  OdDbObjectId again;
  ASSERT_TRUE(runPackage(path, again, failure)) << failure.toStdString();
  OdDbBlockReferencePtr second = again.safeOpenObject();
  EXPECT_NE(second->blockTableRecord(), reference->blockTableRecord());
  EXPECT_EQ(blockCount(), 6);
  EXPECT_EQ(m_materials.made.size(), 2);
}

TEST_F(PackageImportTest, TheCurrentSpaceWithPaperSpaceAndAFloatingViewport)
{
  struct Case { bool paper; OdInt16 viewport; bool inModel; };
  for (const Case& c : {Case{false, 2, true}, Case{true, 1, false}, Case{true, 2, true}})
  {
    m_db->setCurrentLayout(c.paper ? m_db->getPaperSpaceId() : m_db->getModelSpaceId());
    m_db->setCVPORT(c.viewport);
    EXPECT_EQ(packageTargetSpace(m_db.get()), c.inModel ? m_db->getModelSpaceId() : m_db->getPaperSpaceId())
      << c.paper << " " << c.viewport;
  }
}

TEST_F(PackageImportTest, PackagesWithoutMaterialsOrModelOrWithAFailingModel)
{
  OdDbObjectId placed;
  QString failure;
  const QString bare = package(QStringLiteral("bare.bpf"), {{"Model.bin", model()}});
  ASSERT_TRUE(runPackage(bare, placed, failure)) << failure.toStdString();
  EXPECT_TRUE(m_materials.made.isEmpty());
  const int blocks = blockCount();

  struct Case { QString path; const char* text; };
  const Case refused[] = {
    {package(QStringLiteral("empty.blo"), {{"imageNames.txt", "a;b\n"}}), "holds no model (Model.bin)"},
    {kvn::testing::writeFile(m_dir.filePath(QStringLiteral("junk.blo")), "not a zip"), "is not a readable render package"},
  };
  for (const Case& c : refused)
  {
    OdDbObjectId none;
    failure.clear();
    EXPECT_FALSE(runPackage(c.path, none, failure));
    EXPECT_TRUE(none.isNull());
    EXPECT_TRUE(failure.contains(QLatin1String(c.text))) << failure.toStdString();
    EXPECT_EQ(blockCount(), blocks) << "nothing added";
    EXPECT_EQ(unpacked(), 0) << "no unpacked package stays: " << c.text;
  }

  const QString failing = package(QStringLiteral("newer.blo"), {{"Model.bin", model(113)}});
  const int suspended = app()->renderSuspensions();
  OdDbObjectId none;
  failure.clear();
  EXPECT_FALSE(runPackage(failing, none, failure));
  EXPECT_EQ(failure, QStringLiteral("Invalid File Version. The file version is newer than the version of your importer."));
  EXPECT_EQ(app()->renderSuspensions(), suspended + 1);
  EXPECT_EQ(app()->renderResumptions(), app()->renderSuspensions()) << "resumed on the way out";
}

// Members that may not be unpacked (a path out of the folder, an absolute
// path, a name holding a terminal's escape) are left out and named, their
// control characters spelt out as the console shows them; the rest is
// imported, nothing is written outside the package's folder, and that folder goes.
TEST_F(PackageImportTest, MembersLeftOutAreNamedAndNothingLandsOutside)
{
  const QString path = m_dir.filePath(QStringLiteral("hostile.blo"));
  {
    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    const QList<QPair<QString, QByteArray>> members{{"Model.bin", model()},
                                                    {"../escaped.txt", "out"},
                                                    {"/tmp/absolute.txt", "out"},
                                                    {"\x1b]0;owned\x07title.txt", "out"}};
    for (const auto& m : members)
    {
      QuaZipFile file(&zip);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(m.first)));
      file.write(m.second);
      file.close();
    }
    zip.close();
  }
  OdDbObjectId placed;
  QString failure;
  m_services.warnings.clear();
  ASSERT_TRUE(runPackage(path, placed, failure)) << failure.toStdString();
  EXPECT_FALSE(placed.isNull());
  ASSERT_EQ(m_services.warnings.size(), 1u);
  const QString warning = QString::fromStdString(m_services.warnings.front());
  EXPECT_EQ(warning, QStringLiteral("hostile.blo: members left out: ../escaped.txt, /tmp/absolute.txt, "
                                    "\\x1b]0;owned\\x07title.txt"));
  EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("escaped.txt"))));
  EXPECT_FALSE(QFileInfo::exists(m_services.temp + QStringLiteral("/escaped.txt")));
  EXPECT_EQ(unpacked(), 0);
}

#include "kvnPackageImportTests.moc"
