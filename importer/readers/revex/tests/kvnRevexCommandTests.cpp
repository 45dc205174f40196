// The "import" command with the exchange package reader behind it, as a user
// types it: a package arrives as a project drawing with its block, materials,
// lights and copied textures and profiles; a damaged package is refused with
// the reader's text and leaves no drawing.
#include "ImportOptionsDialog.h"
#include "kvnImportCommandTestSupport.h"

#include "IkvnConsole.h"
#include "kvnArchiveWriter.h"
#include "kvnConsoleService.h"
#include "kvnFakeMaterialService.h"
#include "kvnFakeProjectManager.h"
#include "kvnModelPackageWriter.h"
#include "kvnModuleTest.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "entities/OdDbLight.h"

#include "kvnImageChecks.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

namespace
{
class RevexCommandTest : public kvnImportCommandTest
{
protected:
  const OdChar* programName() const override { return OD_T("kvnRevexCommandTests"); }
};

QString writePackage(const QString& path, const std::map<QString, QByteArray>& files)
{
  const QString staging = path + QStringLiteral(".d");
  QStringList list;
  for (const auto& f : files)
  {
    QDir().mkpath(QFileInfo(staging + QLatin1Char('/') + f.first).absolutePath());
    QFile file(staging + QLatin1Char('/') + f.first);
    file.open(QIODevice::WriteOnly);
    file.write(f.second);
    list << f.first;
  }
  QString error;
  kvnWriteArchive(path, staging, list, &error);
  return path;
}

TEST_F(RevexCommandTest, APackageArrivesWithItsBlockTexturesAndProfiles)
{
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  const QByteArray png = kvn::testing::encodedPicture(Qt::gray, QSize(4, 4), "PNG");
  kvnPackageRecord record = kvnPackageTriangle();
  record.instances = {kvnPackageInstance()};
  const QString package = writePackage(
    m_dir.filePath(QStringLiteral("house.revex")),
    {{QStringLiteral("house.bin"), kvnPackageGeometry({record})},
     {QStringLiteral("house.materials"),
      "<Materials><MaterialExport><Name>Brick</Name><TexturePath>C:\\tex\\brick.png</TexturePath>"
      "</MaterialExport></Materials>"},
     {QStringLiteral("house.lights"),
      "<Lights><LightExport><Name>Porch</Name><LightType>Photometric</LightType><IES_File>porch.ies</IES_File>"
      "<Source><Z>3</Z></Source></LightExport></Lights>"},
     {QStringLiteral("textures/brick.png"), png},
     {QStringLiteral("IES/porch.ies"), "IESNA:LM-63-2002\nTILT=NONE\n1 800 1 1 1 1 2 0 0 0\n"}});
  typeImport(package);
  const QString drawing = m_root + QStringLiteral("/Objects/house.dwg");
  ASSERT_TRUE(QFileInfo::exists(drawing)) << printed().toStdString();
  EXPECT_TRUE(QFileInfo(m_root + QStringLiteral("/Textures/brick.png")).isFile());
  EXPECT_TRUE(QFileInfo(m_root + QStringLiteral("/IES/porch.ies")).isFile());
  OdDbDatabasePtr pDb = m_services.readFile(OdString::fromQString(drawing));
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  int lights = 0, references = 0;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (OdDbBlockReferencePtr r = OdDbBlockReference::cast(it->objectId().safeOpenObject()))
    {
      ++references;
      OdDbBlockTableRecordPtr block = r->blockTableRecord().safeOpenObject();
      for (OdDbObjectIteratorPtr in = block->newIterator(); !in->done(); in->step())
        lights += in->objectId().safeOpenObject()->isKindOf(OdDbLight::desc()) ? 1 : 0;
    }
  EXPECT_EQ(references, 1);
  EXPECT_EQ(lights, 1);
}

TEST_F(RevexCommandTest, ADamagedPackageIsRefusedWithTheReadersText)
{
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  const QString package = writePackage(m_dir.filePath(QStringLiteral("shed.revex")),
                                       {{QStringLiteral("shed.bin"), QByteArray("x")}});
  typeImport(package);
  EXPECT_TRUE(printed().contains(QStringLiteral("shed.revex holds no materials file"))) << printed().toStdString();
  EXPECT_FALSE(QFileInfo::exists(m_root + QStringLiteral("/Objects/shed.dwg")));
  EXPECT_TRUE(m_console->isIdle());
}

// Materials and lights files nested far past any real package (a short body
// of a hundred thousand levels) are refused with the nesting named before a
// document is built of them; the geometry still arrives.
TEST_F(RevexCommandTest, DeeplyNestedMaterialsAndLightsAreRefusedAndTheGeometryArrives)
{
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  const int levels = 100000;
  const QByteArray deep = QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels);
  kvnPackageRecord record = kvnPackageTriangle();
  record.instances = {kvnPackageInstance()};
  const QString package = writePackage(m_dir.filePath(QStringLiteral("deep.revex")),
                                       {{QStringLiteral("deep.bin"), kvnPackageGeometry({record})},
                                        {QStringLiteral("deep.materials"), deep},
                                        {QStringLiteral("deep.lights"), deep}});
  m_services.warnings.clear();
  typeImport(package);
  QStringList warned;
  for (const std::string& text : m_services.warnings)
    warned << QString::fromStdString(text);
  ASSERT_EQ(warned.filter(QStringLiteral("nested deeper than")).size(), 2) << warned.join('|').toStdString();
  EXPECT_TRUE(warned[0].startsWith(QStringLiteral("Unable to load materials file"))) << warned[0].toStdString();
  EXPECT_TRUE(warned[1].startsWith(QStringLiteral("Unable to load lights file"))) << warned[1].toStdString();
  EXPECT_TRUE(QFileInfo::exists(m_root + QStringLiteral("/Objects/deep.dwg"))) << printed().toStdString();
  EXPECT_TRUE(m_console->isIdle());
}
} // namespace
