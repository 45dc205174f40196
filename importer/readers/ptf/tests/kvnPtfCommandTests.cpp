// The "import" command with the PTF reader behind it, as a user types it: a
// scene with a PNG material and a library object arrives as a project
// drawing, two files of one folder as external references, and a broken
// file is refused with the reader's text and leaves nothing.
#include "ImportOptionsDialog.h"
#include "kvnImportCommandTestSupport.h"
#include "kvnPtfTestFiles.h"

#include "IkvnConsole.h"
#include "kvnConsoleService.h"
#include "kvnDbPolyMesh.h"
#include "kvnFakeMaterialService.h"
#include "kvnFakeProjectManager.h"
#include "kvnModuleTest.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbLayerTable.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

namespace
{
// Each test types a command line into m_console and judges the result from outside: by the files
// under m_root/Objects, by the text in printed() and by drawings read back from disk. The order is
// the same in the three tests: "qnew" starts a drawing, scene() writes the input below m_scenes,
// typeImport() runs the command, and then the checks follow. Where a drawing is expected, its
// existence is asserted before it is read, with the console text as the failure message. The fake
// material service keeps a list of what was created, which stands in for looking into a material
// library.
class PtfCommandTest : public kvnImportCommandTest
{
protected:
  const OdChar* programName() const override { return OD_T("kvnPtfCommandTests"); }
  void SetUp() override
  {
    // A fatal failure inside the base only returns from the base's own function. The macro makes
    // this SetUp return too, so the folder is not built on a base that did not start.
    ASSERT_NO_FATAL_FAILURE(kvnImportCommandTest::SetUp());
    m_scenes = m_dir.filePath(QStringLiteral("scenes"));
    QDir().mkpath(m_scenes);
  }
  // A failed write is recorded with EXPECT, since ASSERT needs a function returning void; the path
  // is returned either way and the test runs on.
  QString scene(const QString& name, const QByteArray& body)
  {
    const QString path = m_scenes + QLatin1Char('/') + name;
    EXPECT_TRUE(writePtf(path, body));
    return path;
  }

  QString m_scenes;
};

TEST_F(PtfCommandTest, ASceneArrivesAsOneBlockOfMeshesOnItsLayers)
{
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  QDir().mkpath(m_scenes + QStringLiteral("/PNGMaterials"));
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  ASSERT_TRUE(image.save(m_scenes + QStringLiteral("/PNGMaterials/Grass.png")));
  // The library file is "Bench.PTF" while the instance below asks for "bench", so the lookup is
  // also tried with a name in another letter case and without its extension.
  ASSERT_TRUE(writePtf(m_scenes + QStringLiteral("/library/Bench.PTF"), ptfSquare("seat")));
  // A "Layer #" record holds for the elements after it: lawn goes to layer 1 and path to layer 2.
  // The object at the end is an instance given by two points, (1, 1, 0) and (2, 1, 0).
  const QString file = scene(QStringLiteral("terrace.ptf"),
                             "AddPNGMaterial\nGrass\n1\n0\n0\n0\n0\nLayer #\n1\n" + ptfSquare("lawn", 10, 0, "Grass") +
                               "Layer #\n2\n" + ptfSquare("path", 2, 0) +
                               "Object\n3DLibrary\nName\nbench\n# Points\n2\nPt# X Y Z\n1\n1\n1\n0\n"
                               "Pt# X Y Z\n2\n2\n1\n0\nEnd PTF\n");
  typeImport({file});
  const QString drawing = m_root + QStringLiteral("/Objects/terrace.dwg");
  ASSERT_TRUE(QFileInfo::exists(drawing)) << printed().toStdString();
  OdDbDatabasePtr pDb = m_services.readFile(OdString::fromQString(drawing));
  ASSERT_FALSE(pDb.isNull());
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  OdDbObjectIteratorPtr it = space->newIterator();
  ASSERT_FALSE(it->done());
  OdDbBlockReferencePtr reference = OdDbBlockReference::cast(it->objectId().safeOpenObject());
  ASSERT_FALSE(reference.isNull());
  OdDbBlockTableRecordPtr block = reference->blockTableRecord().safeOpenObject();
  EXPECT_TRUE(block->getName().toQString().startsWith(QStringLiteral("Imported PTF [")));
  // Lawn and path are the two; the bench's square is not among the meshes counted in this block.
  EXPECT_EQ(count(block->objectId(), kvnDbPolyMesh::desc()), 2);
  OdDbLayerTablePtr layers = pDb->getLayerTableId().safeOpenObject();
  EXPECT_TRUE(layers->has(OD_T("1")));
  EXPECT_TRUE(layers->has(OD_T("2")));
  bool grass = false;
  // The search goes over all created materials because others may be made besides Grass. Comparing
  // the end of the map's path keeps the test independent of the temporary folder.
  for (const auto& c : m_materials.created)
    grass = grass || (c.name == QStringLiteral("Grass") && c.diffuseMap.endsWith(QStringLiteral("Grass.png")));
  EXPECT_TRUE(grass);
}

TEST_F(PtfCommandTest, TwoFilesOfOneFolderArriveAsExternalReferences)
{
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  const QString a = scene(QStringLiteral("north.ptf"), ptfSquare("a"));
  const QString b = scene(QStringLiteral("south.ptf"), ptfSquare("b"));
  typeImport({a, b});
  // One drawing per file, and the drawing of the import that attaches them.
  EXPECT_TRUE(QFileInfo::exists(m_root + QStringLiteral("/Objects/north.dwg"))) << printed().toStdString();
  EXPECT_TRUE(QFileInfo::exists(m_root + QStringLiteral("/Objects/south.dwg"))) << printed().toStdString();
  // The attaching drawing is expected under the first file's name with "_ALL" added, so the order
  // of the files given to typeImport matters here.
  const QString drawing = m_root + QStringLiteral("/Objects/north_ALL.dwg");
  ASSERT_TRUE(QFileInfo::exists(drawing)) << printed().toStdString();
  OdDbDatabasePtr pDb = m_services.readFile(OdString::fromQString(drawing));
  int references = 0;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  // Entities that are not block references give a null cast and are passed over; references to
  // ordinary blocks are seen but add 0.
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (OdDbBlockReferencePtr r = OdDbBlockReference::cast(it->objectId().safeOpenObject()))
    {
      OdDbBlockTableRecordPtr block = r->blockTableRecord().safeOpenObject();
      references += block->isFromExternalReference() ? 1 : 0;
    }
  EXPECT_EQ(references, 2) << printed().toStdString();
}

TEST_F(PtfCommandTest, ABrokenFileIsRefusedWithTheReadersTextAndLeavesNothing)
{
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  // The valid square comes first, so the refusal falls after an element has been read and the test
  // shows that nothing of it is kept.
  const QString file = scene(QStringLiteral("broken.ptf"), ptfSquare("ok") + "Mode\nSideways\n");
  typeImport({file});
  EXPECT_TRUE(printed().contains(QStringLiteral("broken.ptf"))) << printed().toStdString();
  EXPECT_TRUE(printed().contains(QStringLiteral("line"))) << printed().toStdString();
  EXPECT_FALSE(QFileInfo::exists(m_root + QStringLiteral("/Objects/broken.dwg")));
  // The refused command must also have ended, not be left waiting for more input.
  EXPECT_TRUE(m_console->isIdle());
}
} // namespace
