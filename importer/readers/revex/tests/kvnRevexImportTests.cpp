// The exchange package importer on packages the tests write: materials with
// their textures, geometry and lights in one block, and packages that are
// refused with one warning, the extraction folder gone after every outcome.
#include "revexImporter.h"

#include "kvnArchiveWriter.h"
#include "kvnDbPolyMesh.h"
#include "kvnFakeMaterialService.h"
#include "kvnFakeProjectManager.h"
#include "kvnModelPackageWriter.h"
#include "kvnModuleTest.h"
#include "kvnTestSupport.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "entities/OdDbLight.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace
{
// A temporary folder of its own, so that what an import leaves there shows.
class TempServices : public OdDbTestHostServices
{
public:
  QString temp;
  OdString getTempPath() const override { return OdString::fromQString(temp); }
};

QByteArray png(bool alpha = false)
{
  QImage image(4, 4, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  image.fill(QColor(120, 80, 40, alpha ? 100 : 255));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

const QByteArray kProfile = "IESNA:LM-63-2002\n[TEST] test\nTILT=NONE\n1 1000 1 1 1 1 2 0 0 0\n";

QByteArray materialsXml(const QByteArray& body, const QByteArray& after = QByteArray())
{
  return "<?xml version='1.0'?><Materials>" + body + "</Materials>" + after;
}

QByteArray material(const char* name, const char* texture, const char* metal = "Plaster", int transparency = 0,
                    int shininess = 255)
{
  return QByteArray("<MaterialExport><Name>") + name + "</Name><Color><Red>200</Red><Green>100</Green><Blue>50</Blue>"
         "</Color><Shininess>" + QByteArray::number(shininess) + "</Shininess><Transparency>" +
         QByteArray::number(transparency) + "</Transparency><TextureScaleU>2</TextureScaleU><TextureScaleV>x</TextureScaleV>"
         "<TexturePath>" + texture + "</TexturePath><MentalRayDefinition><Kind>" + metal +
         "</Kind></MentalRayDefinition><MappedGeometries><Key>1</Key></MappedGeometries></MaterialExport>";
}

QByteArray light(const char* type, const char* source, const char* target, const char* ies = "",
                 const char* shadows = "false")
{
  return QByteArray("<LightExport><Name>") + type + "</Name><Active>true</Active><ShadowsOn>" + shadows +
         "</ShadowsOn><LightType>" + type +
         "</LightType><Color>#ff8000</Color><IntensityUnits>10</IntensityUnits><IntensityValue>3</IntensityValue>"
         "<Distribution>4</Distribution><Width>2</Width><Height>3</Height><IES_File>" + ies + "</IES_File>"
         "<Source>" + source + "</Source><Target>" + target + "</Target></LightExport>";
}

class RevexImportTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    ASSERT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnImporter")).isNull());
    m_services.temp = m_dir.filePath(QStringLiteral("tmp"));
    QDir().mkpath(m_services.temp);
    app()->hostServices = &m_services;
    m_db = odDbCreateDatabase(&m_services, OdDb::kMetric);
    app()->registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
    m_root = m_dir.filePath(QStringLiteral("project"));
    m_projects.reset(new kvnFakeProjectManager(m_root));
    app()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
  }
  void TearDown() override
  {
    app()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
    app()->unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
    m_db.release();
    app()->hostServices = nullptr;
    stopPlatform();
  }
  // A package of the files (relative path to bytes).
  QString package(const std::map<QString, QByteArray>& files, const QString& name = QStringLiteral("site.revex"))
  {
    const QString staging = m_dir.filePath(QStringLiteral("staging-") + name);
    QDir(staging).removeRecursively();
    QStringList list;
    for (const auto& f : files)
    {
      const QString path = staging + QLatin1Char('/') + f.first;
      QDir().mkpath(QFileInfo(path).absolutePath());
      QFile file(path);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(f.second);
      list << f.first;
    }
    const QString archive = m_dir.filePath(name);
    QString error;
    EXPECT_TRUE(kvnWriteArchive(archive, staging, list, &error)) << error.toStdString();
    return archive;
  }
  static QByteArray geometry()
  {
    kvnPackageRecord record = kvnPackageTriangle();
    record.instances = {kvnPackageInstance()};
    return kvnPackageGeometry({record});
  }
  bool import(const QString& path, OdDbObjectId& id)
  {
    m_options.sourceFilename = path;
    m_services.warnings.clear();
    return m_importer.import(m_options, m_db.get(), id);
  }
  QStringList leftInTemp() const { return QDir(m_services.temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
  std::vector<OdDbObjectId> inside(const OdDbObjectId& block)
  {
    std::vector<OdDbObjectId> ids;
    OdDbBlockTableRecordPtr record = block.safeOpenObject();
    for (OdDbObjectIteratorPtr it = record->newIterator(); !it->done(); it->step())
      ids.push_back(it->objectId());
    return ids;
  }

  QTemporaryDir m_dir;
  QString m_root;
  OdStaticRxObject<TempServices> m_services;
  OdDbDatabasePtr m_db;
  LoadingOptions m_options;
  kvnFakeMaterialService m_materials;
  std::unique_ptr<kvnFakeProjectManager> m_projects;
  kvn::revexImporter m_importer;
};

TEST_F(RevexImportTest, APackageGivesOneBlockWithItsMeshesMaterialsAndLights)
{
  const QString path = package({
    {QStringLiteral("model.bin"), geometry()},
    {QStringLiteral("model.materials"),
     materialsXml(material("Oak", "C:\\Users\\someone\\textures\\oak.png", "Chrome steel", 255, 0) +
                  material("Render", "missing.png") + material("Key", "notes.png"),
                  "<!-- written by the exporter -->")},
    {QStringLiteral("model.lights"),
     "<Lights>" +
       light("Point", "<X>1</X><Y>2</Y><Z>3</Z>", "<X>1</X><Y>2</Y><Z>3</Z>", "", "true") +
       light("SPOT", "<X>1</X><Y>2</Y><Z>3</Z>", "<X>1</X><Y>2</Y><Z>3</Z>") +
       light("AreaRectangle", "<X>0</X><Y>0</Y><Z>5</Z>", "<X>0</X><Y>0</Y><Z>0</Z>") +
       light("Photometric", "<X>0</X><Y>0</Y><Z>5</Z>", "<X>0</X><Y>0</Y><Z>0</Z>", "C:\\lamps\\downlight.ies") +
       "</Lights>"},
    {QStringLiteral("textures/oak.png"), png()},
    {QStringLiteral("notes.png"), "this is not an image"},
    {QStringLiteral("IES/downlight.ies"), kProfile},
  });
  OdDbObjectId id;
  ASSERT_TRUE(import(path, id)) << m_importer.lastFailure().toStdString();
  ASSERT_FALSE(id.isNull());
  OdDbBlockReferencePtr reference = OdDbBlockReference::cast(id.safeOpenObject());
  ASSERT_FALSE(reference.isNull());
  const std::vector<OdDbObjectId> content = inside(reference->blockTableRecord());
  int references = 0;
  std::map<QString, OdDbLightPtr> lights;
  for (const OdDbObjectId& e : content)
  {
    OdDbObjectPtr object = e.safeOpenObject();
    references += object->isKindOf(OdDbBlockReference::desc()) ? 1 : 0;
    if (OdDbLightPtr l = OdDbLight::cast(object))
      lights[l->name().toQString()] = l;
  }
  EXPECT_EQ(references, 1);
  ASSERT_EQ(lights.size(), 4u);

  // Materials: the texture found in the package and copied into the project,
  // the metal word in its definition, a missing and a false image dropped.
  ASSERT_EQ(m_materials.created.size(), 3u);
  const auto& oak = m_materials.created[0];
  EXPECT_EQ(oak.name, QStringLiteral("Oak"));
  EXPECT_EQ(oak.diffuseMap, m_root + QStringLiteral("/Textures/oak.png"));
  EXPECT_TRUE(QFileInfo(oak.diffuseMap).isFile());
  EXPECT_EQ(oak.metalness, 1.0);
  EXPECT_EQ(oak.opacity, 0.0f);
  EXPECT_EQ(oak.roughness, 1.0);
  EXPECT_EQ(oak.diffuse, QColor(200, 100, 50));
  EXPECT_EQ(oak.scale, QVector2D(2.0f, 0.0f));
  EXPECT_TRUE(m_materials.created[1].diffuseMap.isEmpty());
  EXPECT_EQ(m_materials.created[1].metalness, 0.0);
  EXPECT_TRUE(m_materials.created[2].diffuseMap.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(m_root + QStringLiteral("/Textures/notes.png")));

  // Lights by their kinds.
  EXPECT_EQ(lights["Point"]->lightType(), OdDbLight::kPointLight);
  EXPECT_FALSE(lights["Point"]->hasTarget());
  EXPECT_TRUE(lights["Point"]->castShadows()) << "its shadows on";
  EXPECT_FALSE(lights["SPOT"]->castShadows()) << "its shadows off";
  EXPECT_EQ(lights["SPOT"]->lightType(), OdDbLight::kSpotLight);
  EXPECT_TRUE(lights["SPOT"]->hasTarget());
  EXPECT_EQ(lights["SPOT"]->targetLocation(), OdGePoint3d(1, 2, -1));
  EXPECT_NEAR(lights["SPOT"]->intensity(), 3.0, 1e-12);
  EXPECT_EQ(lights["AreaRectangle"]->lightType(), OdDbLight::kSpotLight);
  EXPECT_EQ(lights["AreaRectangle"]->shadowParameters().extendedLightShape, OdGiShadowParameters::kRectangle);
  EXPECT_EQ(lights["AreaRectangle"]->shadowParameters().extendedLightLength, 3.0);
  EXPECT_EQ(lights["Photometric"]->lightType(), OdDbLight::kWebLight);
  EXPECT_EQ(lights["Photometric"]->webFile().toQString(), m_root + QStringLiteral("/IES/downlight.ies"));
  EXPECT_TRUE(QFileInfo(m_root + QStringLiteral("/IES/downlight.ies")).isFile());

  EXPECT_TRUE(leftInTemp().isEmpty()) << leftInTemp().join(' ').toStdString();

  // A second import of the package: a block of another name.
  OdDbObjectId again;
  ASSERT_TRUE(import(path, again));
  EXPECT_NE(OdDbBlockReference::cast(again.safeOpenObject())->blockTableRecord(), reference->blockTableRecord());
  // The texture already in the project with the same content is reused.
  EXPECT_EQ(m_materials.created[3].diffuseMap, m_root + QStringLiteral("/Textures/oak.png"));
}

TEST_F(RevexImportTest, ATextureOfOtherContentInTheProjectIsNotTakenAndABadProfileIsNoProfile)
{
  QDir().mkpath(m_root + QStringLiteral("/Textures"));
  QFile other(m_root + QStringLiteral("/Textures/oak.png"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write(png(true));
  other.close();
  const QString path = package({
    {QStringLiteral("model.bin"), geometry()},
    {QStringLiteral("model.materials"), materialsXml(material("Oak", "oak.png"))},
    {QStringLiteral("model.lights"), "<Lights>" + light("Photometric", "<X>0</X>", "<Z>1</Z>", "key.ies") + "</Lights>"},
    {QStringLiteral("textures/oak.png"), png()},
    {QStringLiteral("IES/key.ies"), "-----BEGIN PRIVATE KEY-----\n"},
  });
  OdDbObjectId id;
  ASSERT_TRUE(import(path, id));
  ASSERT_EQ(m_materials.created.size(), 1u);
  EXPECT_NE(m_materials.created[0].diffuseMap, m_root + QStringLiteral("/Textures/oak.png"));
  EXPECT_TRUE(m_materials.created[0].diffuseMap.startsWith(m_root + QStringLiteral("/Textures/oak")));
  EXPECT_FALSE(QFileInfo::exists(m_root + QStringLiteral("/IES/key.ies")));
}

TEST_F(RevexImportTest, APackageThatCannotBeReadIsRefusedWithOneWarning)
{
  QFile junk(m_dir.filePath(QStringLiteral("junk.revex")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("PK\x03\x04 not really");
  junk.close();
  struct Row
  {
    const char* what;
    QString path;
  };
  const Row rows[] = {
    {"no archive", junk.fileName()},
    {"no materials", package({{QStringLiteral("model.bin"), geometry()}}, QStringLiteral("a.revex"))},
    {"no geometry",
     package({{QStringLiteral("model.materials"), materialsXml(material("Oak", ""))}}, QStringLiteral("b.revex"))},
    {"no file", m_dir.filePath(QStringLiteral("missing.revex"))},
  };
  for (const Row& r : rows)
  {
    OdDbObjectId id;
    EXPECT_FALSE(import(r.path, id)) << r.what;
    EXPECT_TRUE(id.isNull()) << r.what;
    EXPECT_EQ(m_services.warnings.size(), 1u) << r.what;
    EXPECT_FALSE(m_importer.lastFailure().isEmpty()) << r.what;
    EXPECT_TRUE(leftInTemp().isEmpty()) << r.what;
  }
  EXPECT_TRUE(m_materials.created.empty());
  // Geometry the reader refuses: no block is left behind.
  {
    OdDbBlockTablePtr blocks = m_db->getBlockTableId().safeOpenObject();
    int before = 0;
    for (OdDbSymbolTableIteratorPtr it = blocks->newIterator(); !it->done(); it->step())
      ++before;
    OdDbObjectId refused;
    EXPECT_FALSE(import(package({{QStringLiteral("model.bin"), kvnPackageGeometry({kvnPackageTriangle(999)})},
                                 {QStringLiteral("model.materials"), materialsXml(QByteArray())}},
                                QStringLiteral("d.revex")),
                        refused));
    int after = 0;
    for (OdDbSymbolTableIteratorPtr it = blocks->newIterator(); !it->done(); it->step())
      ++after;
    EXPECT_EQ(after, before);
    EXPECT_TRUE(refused.isNull());
    EXPECT_TRUE(leftInTemp().isEmpty());
  }
  // A materials file that is not well formed: warned, no materials, the geometry still read.
  OdDbObjectId id;
  EXPECT_TRUE(import(package({{QStringLiteral("model.bin"), geometry()},
                              {QStringLiteral("model.materials"), "<Materials><MaterialExport>"}},
                             QStringLiteral("c.revex")),
                     id));
  EXPECT_FALSE(id.isNull());
  ASSERT_EQ(m_services.warnings.size(), 1u);
  EXPECT_EQ(QString::fromStdString(m_services.warnings[0]).left(30), QStringLiteral("Unable to load materials file:"));
}

TEST_F(RevexImportTest, TexturePathsAreFoundAsGivenByFolderAndByTheWalk)
{
  const QString base = m_dir.filePath(QStringLiteral("search"));
  QDir().mkpath(base + QStringLiteral("/one"));
  QDir().mkpath(base + QStringLiteral("/two/a/b/c"));
  auto put = [](const QString& file, const QByteArray& bytes) {
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
  };
  put(base + QStringLiteral("/two/direct.png"), png());
  put(base + QStringLiteral("/two/a/b/c/Deep.PNG"), png());
  put(base + QStringLiteral("/given.png"), png());
  put(base + QStringLiteral("/two/fake.png"), "text");
  const QStringList folders = {base + QStringLiteral("/one/"), base + QStringLiteral("/two/")};
  struct Row
  {
    QString in, out;
  };
  const Row rows[] = {
    {base + QStringLiteral("/given.png"), base + QStringLiteral("/given.png")},
    {QStringLiteral("D:/elsewhere/direct.png"), base + QStringLiteral("/two/direct.png")},
    {QStringLiteral("D:\\elsewhere\\%%direct.png"), base + QStringLiteral("/two/direct.png")},
    {QStringLiteral("deep.png"), base + QStringLiteral("/two/a/b/c/Deep.PNG")},
    {QStringLiteral("de*.png"), base + QStringLiteral("/two/a/b/c/Deep.PNG")},
    {QStringLiteral("fake.png"), QStringLiteral("fake.png")},
    {QStringLiteral("nowhere.png"), QStringLiteral("nowhere.png")},
  };
  for (const Row& r : rows)
    EXPECT_EQ(m_importer.resolveTexturePath(folders, r.in), r.out) << r.in.toStdString();

  // Found ones are copied into the project; not found ones become empty.
  QString a = QStringLiteral("direct.png"), b, c = QStringLiteral("nowhere.png"), d = QStringLiteral("fake.png");
  m_importer.fixTexturesPath(folders, a, b, c, d);
  EXPECT_EQ(a, m_root + QStringLiteral("/Textures/direct.png"));
  EXPECT_TRUE(b.isEmpty());
  EXPECT_TRUE(c.isEmpty());
  EXPECT_TRUE(d.isEmpty());
}
} // namespace

namespace
{
TEST_F(RevexImportTest, WithoutAProjectNothingIsCopiedAndPackageOnlyFilesAreLeftOut)
{
  app()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
  const QString beside = m_dir.filePath(QStringLiteral("beside.png"));
  {
    QFile f(beside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(png());
  }
  const QString path = package({
    {QStringLiteral("model.bin"), geometry()},
    {QStringLiteral("model.materials"), materialsXml(material("Inside", "inner.png") + material("Outside", "beside.png"))},
    {QStringLiteral("model.lights"), "<Lights>" + light("Photometric", "<X>0</X>", "<Z>1</Z>", "lamp.ies") + "</Lights>"},
    {QStringLiteral("textures/inner.png"), png()},
    {QStringLiteral("IES/lamp.ies"), kProfile},
  });
  // Without a destination: package-only files are left out with a warning each.
  OdDbObjectId id;
  ASSERT_TRUE(import(path, id));
  ASSERT_EQ(m_materials.created.size(), 2u);
  EXPECT_TRUE(m_materials.created[0].diffuseMap.isEmpty());
  EXPECT_EQ(m_materials.created[1].diffuseMap, beside);
  EXPECT_EQ(m_services.warnings.size(), 2u);
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/lamp.ies")));
  EXPECT_FALSE(QFileInfo::exists(m_root));
  EXPECT_TRUE(leftInTemp().isEmpty());
  // With one: they go into the resources folder beside it.
  QDir().mkpath(m_dir.filePath(QStringLiteral("out")));
  m_options.destinationFilename = m_dir.filePath(QStringLiteral("out/house.dwg"));
  const QString resources = m_dir.filePath(QStringLiteral("out/house.dwg_Resources"));
  OdDbObjectId again;
  ASSERT_TRUE(import(path, again));
  ASSERT_EQ(m_materials.created.size(), 4u);
  EXPECT_EQ(m_materials.created[2].diffuseMap, resources + QStringLiteral("/inner.png"));
  EXPECT_EQ(m_materials.created[3].diffuseMap, beside);
  EXPECT_TRUE(QFileInfo(resources + QStringLiteral("/lamp.ies")).isFile());
  EXPECT_TRUE(m_services.warnings.empty());
  app()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
}

TEST_F(RevexImportTest, TheTextureSearchProbesEachFileOnceAndStopsAtItsBound)
{
  const QString base = m_dir.filePath(QStringLiteral("walk"));
  QDir().mkpath(base + QStringLiteral("/a"));
  kvn::testing::writeFile(base + QStringLiteral("/a/only.png"), png());
  const QStringList folders = {base + QStringLiteral("/")};
  EXPECT_EQ(m_importer.resolveTexturePath(folders, QStringLiteral("*")), base + QStringLiteral("/a/only.png"));
  // The answer holds for the import: the folder is not searched again.
  ASSERT_TRUE(QFile::remove(base + QStringLiteral("/a/only.png")));
  EXPECT_EQ(m_importer.resolveTexturePath(folders, QStringLiteral("*")), base + QStringLiteral("/a/only.png"));

  // A folder of files none of which is an image: the search ends at its
  // bound with one warning, and later names probe nothing more.
  const QString many = m_dir.filePath(QStringLiteral("many"));
  QDir().mkpath(many);
  for (int k = 0; k <= kRevexMaxTextureProbes; ++k)
    kvn::testing::writeFile(many + QStringLiteral("/f%1.dat").arg(k), "not an image");
  kvn::testing::writeFile(many + QStringLiteral("/late.png"), png());
  EXPECT_EQ(m_importer.resolveTexturePath({many + QStringLiteral("/")}, QStringLiteral("f*")), QStringLiteral("f*"));
  EXPECT_TRUE(m_importer.lastFailure().startsWith(
    QStringLiteral("The texture search stopped after %1 files in ").arg(kRevexMaxTextureProbes)))
    << m_importer.lastFailure().toStdString();
  EXPECT_EQ(m_importer.resolveTexturePath({many + QStringLiteral("/")}, QStringLiteral("*.png")),
            QStringLiteral("*.png"));
}
} // namespace
