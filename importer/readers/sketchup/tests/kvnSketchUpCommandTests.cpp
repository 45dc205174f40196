// The "import" command with the SketchUp reader behind it, as a user types
// it: a test model arrives as a project drawing in both assemblies, and a
// real ".skp" file is refused with a message and leaves nothing.
#include "ImportOptionsDialog.h"
#include "kvnImporterReaders.h"
#include "kvnImportCommandTestSupport.h"

#include "IkvnConsole.h"
#include "kvnConsoleService.h"
#include "kvnDbPolyMesh.h"
#include "kvnFakeMaterialService.h"
#include "kvnFakeProjectManager.h"
#include "kvnModuleTest.h"
#include "kvnSkpTestModel.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

namespace
{
// Adds a way to reopen a drawing from disk, so the tests check what the import saved and not what
// is in memory.
class SketchUpCommandTest : public kvnImportCommandTest
{
protected:
  const OdChar* programName() const override { return OD_T("kvnSketchUpCommandTests"); }
  OdDbDatabasePtr openDrawing(const QString& path)
  {
    return m_services.readFile(OdString::fromQString(path));
  }
};

// A model with one case of each kind: a textured square at the top level, a definition placed
// three times and a camera-facing definition placed once. The counts expected in the tests below
// follow from these numbers, so a change here must be carried over there.
kvnSkpTestModel study()
{
  kvnSkpTestModel m;
  const int brick = m.material("Brick", SUMaterialType_Textured);
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(QColor(150, 60, 40));
  m.texture(brick, "brick.png", image);
  m.entities.square(0, 0, 0, 100, brick);
  const int pergola = m.definition("{PERGOLA}", "Pergola");
  m.definitions[size_t(pergola)].entities.square(0, 0, 0, 20);
  // Placed at x = 0, 200 and 400.
  for (int i = 0; i < 3; ++i)
    m.entities.instances.push_back(kvnSkpTestModel::place(pergola, 200.0 * i, 0, 0));
  const int tree = m.definition("{TREE}", "Tree");
  // This flag sends the instance down the billboard path of placeInstances.
  m.definitions[size_t(tree)].facesCamera = true;
  m.definitions[size_t(tree)].entities.square(0, 0, 0, 5);
  m.entities.instances.push_back(kvnSkpTestModel::place(tree, 50, 50, 0));
  return m;
}

TEST_F(SketchUpCommandTest, ATestModelArrivesInPlaceAndInOneBlock)
{
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  const QString model = m_dir.filePath(QStringLiteral("study.skp"));
  ASSERT_TRUE(study().save(model));
  // No dialog callback, so this import runs with the options as the dialog offers them.
  typeImport(model, nullptr);
  const QString drawing = m_root + QStringLiteral("/Objects/study.dwg");
  ASSERT_TRUE(QFileInfo::exists(drawing)) << printed().toStdString();
  OdDbDatabasePtr pDb = openDrawing(drawing);
  ASSERT_FALSE(pDb.isNull());
  // The single top-level square forms one connected set of faces, hence one mesh; the squares of
  // the definitions lie in their own blocks.
  EXPECT_EQ(count(pDb->getModelSpaceId(), kvnDbPolyMesh::desc()), 1);
  // Four instances are placed but three references are expected: the tree's sits inside a
  // billboard and is not an entity of model space itself.
  EXPECT_EQ(count(pDb->getModelSpaceId(), OdDbBlockReference::desc()), 3);
  EXPECT_TRUE(QFileInfo::exists(m_root + QStringLiteral("/Textures/brick.png")));

  // "Create block for the whole imported model".
  const QString again = m_dir.filePath(QStringLiteral("study2.skp"));
  // The copy's name gives the second import a drawing of its own, study2.dwg beside study.dwg.
  ASSERT_TRUE(QFile::copy(model, again));
  typeImport(again, [](ImportOptionsDialog* dialog) {
    // The box is found by its label. If the label changes, nothing is clicked, and the check of
    // importedFileInBlock after the loop is there to show it.
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
      if (box->text() == QLatin1String("Create block for the whole imported model"))
      {
        EXPECT_TRUE(box->isEnabled());
        box->click();
      }
    EXPECT_TRUE(dialog->options().importedFileInBlock);
  });
  const QString inBlock = m_root + QStringLiteral("/Objects/study2.dwg");
  ASSERT_TRUE(QFileInfo::exists(inBlock)) << printed().toStdString();
  OdDbDatabasePtr blockDb = openDrawing(inBlock);
  // With the whole model in one block, model space holds just the reference to it; the mesh seen
  // in the first import has moved inside.
  EXPECT_EQ(count(blockDb->getModelSpaceId(), OdDbBlockReference::desc()), 1);
  EXPECT_EQ(count(blockDb->getModelSpaceId(), kvnDbPolyMesh::desc()), 0);
  // The second import wrote its texture under a new name.
  EXPECT_TRUE(QFileInfo::exists(m_root + QStringLiteral("/Textures/brick_1.png")));
}

TEST_F(SketchUpCommandTest, ARealModelFileIsRefusedAndLeavesNothing)
{
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  const QString real = m_dir.filePath(QStringLiteral("house.skp"));
  QFile file(real);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The explicit length of 20 keeps the two zero bytes at the end, where a plain C string would
  // stop at the first.
  file.write(QByteArray("\xff\xfe\xff\x0eSketchUp Model\x00\x00", 20));
  // Closing flushes the bytes to disk before the import opens the file.
  file.close();
  typeImport(real, nullptr);
  EXPECT_TRUE(printed().contains(QStringLiteral("could not be imported"))) << printed().toStdString();
  EXPECT_FALSE(QFileInfo::exists(m_root + QStringLiteral("/Objects/house.dwg")));
  // A refused import must also end the command, not leave the console waiting for input.
  EXPECT_TRUE(m_console->isIdle());
}
} // namespace
