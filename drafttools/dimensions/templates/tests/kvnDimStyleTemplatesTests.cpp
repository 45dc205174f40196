// Dimension style templates: the unit folders with their read-only defaults,
// existing folders and files left alone, the reset, the list of a unit, the
// preview scales, the template names (unique without regard to case, cleaned
// of what would leave the folder), and the two commands at the console with
// the name dialog answered.
#include "kvnDimStyleTemplates.h"
#include "kvnDimensionStyleEditor.h"

#include "kvnConsoleService.h"
#include "kvnDimTemplatesFolderTest.h"
#include "kvnDisplayUnitsRecord.h"
#include "kvnOptionKeys.h"

#include "OdPropServicesImpl.h"
#include "OdqPropDialogs.h"
#include "OdqPropertyDialog.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimStyleTableRecord.h"
#include "OdDbDimension.h"
#include "OdDbHostAppServices.h"
#include "OdDbObjectIterator.h"

#include <QPushButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kvn::drafttools::dimensions;

namespace {

// A file that cannot be opened reads as empty, so a missing file and an empty one compare equal.
QByteArray readAll(const QString& path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs each test against a templates folder of its own, with the editor and the drafting modules
// started, so that both the functions and the console commands can be exercised.
class DimTemplatesTest : public kvnDimTemplatesFolderTest
{
protected:
  void SetUp() override
  {
    // The wrapper ends the setup when a helper fails fatally; a plain call would carry on without
    // the folder.
    ASSERT_NO_FATAL_FAILURE(startInTemplatesFolder());
    startEditor(OD_T("kvnDimStyleTemplatesTests"));
    ASSERT_NO_FATAL_FAILURE(loadDraftModules(false));
  }
  void TearDown() override
  {
    // The tools are stopped before the folder they use is forgotten, the reverse of the setup.
    stopDraftTools();
    forgetTemplatesFolder();
  }
  QString root() const { return m_dir.path() + QStringLiteral("/DimensionStyleTemplates/"); }
  // The history keeps growing during a test, so its length is noted first and only the lines added
  // by this script are returned.
  QStringList printed(const QStringList& script)
  {
    const int before = m_console->history().size();
    EXPECT_TRUE(m_console->runScript(script));
    return m_console->history().mid(before);
  }
};

} // namespace

// Follows one templates folder through its life: creation beside a folder the user made, topping
// up, a changed and a deleted default, the reset, and last the list an editor gets from it.
TEST_F(DimTemplatesTest, FoldersGetTheirReadOnlyDefaultsOnceAndTheResetRestoresThem)
{
  // A unit folder the user made before keeps what it holds.
  ASSERT_TRUE(QDir().mkpath(root() + QStringLiteral("4")));
  ASSERT_TRUE(createTemplateFolders());
  // Folder 4 existed already, so creating the folders leaves it without a default.
  EXPECT_FALSE(QFile::exists(defaultOf(4)));
  // The five units whose folders are new. Millimetres are left out because their folder is the one
  // made by hand above.
  const struct
  {
    int code;
    OdDb::UnitsValue units;
  } units[] = {{5, OdDb::kUnitsCentimeters}, {6, OdDb::kUnitsMeters}, {1, OdDb::kUnitsInches},
               {2, OdDb::kUnitsFeet},        {10, OdDb::kUnitsYards}};
  for (const auto& unit : units)
  {
    SCOPED_TRACE(unit.code);
    ASSERT_TRUE(QFile::exists(defaultOf(unit.code)));
    const QFileDevice::Permissions writable =
      QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;  // the mode bits, whoever runs
    EXPECT_FALSE(QFile::permissions(defaultOf(unit.code)) & writable) << "a copy of a built-in file is read-only";
    // Opens the copied default as a drawing, which checks that the resource is readable and was
    // generated in the unit its folder stands for.
    OdDbDatabasePtr db = app()->hostServices->readFile(OdString::fromQString(defaultOf(unit.code)));
    EXPECT_EQ(db->getINSUNITS(), unit.units);
    EXPECT_EQ(kvnDisplayUnitsRecord(db), QString::number(unit.code)) << "the display units recorded with the unit";
    int dimensions = 0;
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      dimensions += it->entity()->isKindOf(OdDbDimension::desc()) ? 1 : 0;
    // The generator draws four: the garden's width and depth, the aligned one along the path, and
    // the pond's radius.
    EXPECT_EQ(dimensions, 4);
  }
  EXPECT_FALSE(QDir(root() + QStringLiteral("3")).exists()) << "miles have no default";

  // The next use fills the user's folder; a user template stays through a reset.
  ASSERT_TRUE(ensureDefaultTemplates());
  EXPECT_TRUE(QFile::exists(defaultOf(4)));
  // Taken before the file is changed, as the reference for the reset further down.
  const QByteArray builtIn = readAll(defaultOf(6));
  // The default is read-only, so the owner needs write permission before it can be overwritten.
  QFile::setPermissions(defaultOf(6), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  {
    // The enclosing block closes the file, so the new content is on disk before it is compared.
    QFile changed(defaultOf(6));
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.write("changed");
  }
  // One default is changed and another deleted, which tells the two operations apart: ensuring
  // restores only the deleted one, resetting the changed one as well.
  QFile::remove(defaultOf(2));
  const QString own = root() + QStringLiteral("6/Garden.dwt");
  ASSERT_TRUE(QFile::copy(defaultOf(5), own));
  ASSERT_TRUE(ensureDefaultTemplates());
  EXPECT_EQ(readAll(defaultOf(6)), QByteArray("changed")) << "existing defaults are never overwritten";
  EXPECT_TRUE(QFile::exists(defaultOf(2)));
  ASSERT_TRUE(resetDefaultTemplates());
  // Only an equal byte sequence shows that the reset copied the built-in file again and did not
  // just keep a file of that name.
  EXPECT_EQ(readAll(defaultOf(6)), builtIn);
  EXPECT_TRUE(QFile::exists(own));

  // The list of a unit and the preview scales.
  DimensionStyleEditor editor;
  editor.m_database = app()->hostServices->createDatabase(true, OdDb::kMetric);
  // The unit decides which folder is listed: metres are code 6, where "Garden.dwt" was placed.
  editor.m_database->setINSUNITS(OdDb::kUnitsMeters);
  ASSERT_TRUE(loadTemplateList(editor));
  QStringList names;
  for (const OdString& name : editor.m_templateNames)
    names << name.toQString();
  // The folder listing comes in no fixed order, so the names are sorted before they are compared.
  names.sort();
  EXPECT_EQ(names, (QStringList{QStringLiteral("Default"), QStringLiteral("Garden")}));
  // Compares the files the paths lead to, not the way the paths are spelled.
  EXPECT_TRUE(QFileInfo(editor.m_templatePaths[OD_T("Garden")].toQString()) == QFileInfo(own));
  fillPreviewScales(editor);
  ASSERT_EQ(editor.m_previewScaleTexts.size(), 10u);
  // The texts come in the order of the table's keys, so the smallest scale is first and the custom
  // entry last.
  EXPECT_EQ(editor.m_previewScaleTexts.first().toQString(), QStringLiteral("0.000001"));
  EXPECT_EQ(editor.m_previewScaleTexts[4].toQString(), QStringLiteral("0.010000"));
  EXPECT_EQ(editor.m_previewScaleTexts.last().toQString(), QStringLiteral("Custom..."));
}

// Covers the cleaning on its own, then the dialog's constructor, then edits to a dialog that
// already has a name.
TEST_F(DimTemplatesTest, TemplateNamesAreUniqueWithoutCaseAndStayInTheirFolder)
{
  // The cases cover a reserved character inside a name, path separators, a leading dot, control
  // characters, a name made only of dots and blanks, and one that must pass unchanged.
  const struct
  {
    const char* typed;
    const char* clean;
  } names[] = {{"Garden 1:50", "Garden 150"}, {"../../etc/passwd", "etcpasswd"}, {".hidden", "hidden"},
               {"a\\b/c", "abc"},             {"tab\tbed\n", "tabbed"},          {" .. ", ""},
               {"Terrasse", "Terrasse"}};
  for (const auto& n : names)
    EXPECT_EQ(cleanTemplateName(QString::fromUtf8(n.typed)), QString::fromUtf8(n.clean)) << n.typed;

  auto existing = std::make_shared<OdArray<OdString>>();
  existing->push_back(OD_T("Plan"));
  existing->push_back(OD_T("plan_1"));
  // "PLAN" equals "Plan" without case and "PLAN_1" equals "plan_1", so 2 is the first free number.
  // The constructor only stores the database, so a null one will do here.
  DimCreateTemplateDialog dialog(OD_T("PLAN"), existing, nullptr);
  EXPECT_EQ(dialog.m_templateName.toQString(), QStringLiteral("PLAN_2"));
  // An empty proposal gets the fixed fallback name, which is not in the list and so needs no
  // number.
  DimCreateTemplateDialog unnamed(OdString(), existing, nullptr);
  EXPECT_EQ(unnamed.m_templateName.toQString(), QStringLiteral("dim_style_template"));

  // Edits as the dialog host sends them: an empty or hostile-only name keeps the last one.
  OdPropSource::Action_t action = 0;
  // Composed the same way as in the dialog, since setPropertyValue parses the key against that
  // prefix.
  const OdString key = kvn::utils::prop::makeLowercaseKey(
    kvn::utils::prop::makeDialogIdPrefix(OD_T("DimCreateTemplateDialog_2022031245")), OD_T("template_name"));
  ASSERT_TRUE(dialog.setPropertyValue(key, OD_T("../Terrasse"), action));
  EXPECT_EQ(action, 12);
  EXPECT_EQ(dialog.m_templateName.toQString(), QStringLiteral("Terrasse"));
  ASSERT_TRUE(dialog.setPropertyValue(key, OdString(), action));
  // The slash is removed first and the dots are then trimmed, so nothing is left and "Terrasse"
  // stays.
  ASSERT_TRUE(dialog.setPropertyValue(key, OD_T("/.."), action));
  EXPECT_EQ(dialog.m_templateName.toQString(), QStringLiteral("Terrasse"));
  // An edited name goes through the uniqueness step too: "plan_1" is taken, so a number is added
  // to it.
  ASSERT_TRUE(dialog.setPropertyValue(key, OD_T("plan_1"), action));
  EXPECT_EQ(dialog.m_templateName.toQString(), QStringLiteral("plan_1_1"));
  OdArray<OdString> values, icons;
  // The name is free text, so the dialog offers no list of values for it.
  EXPECT_FALSE(dialog.getPropertyPossibleValues(key, values, icons));
}

// Runs both commands through the console, first with the dialog closed and then with Apply, and
// checks the written template as well as the drawing it came from.
TEST_F(DimTemplatesTest, TheCommandsWriteATemplateCopyAndRestoreTheDefaults)
{
  registerPropServices();
  installPropDialogWork(&OdqPropDialogWork::instance());
  // The name dialog is answered with Apply, or with Close.
  bool apply = true;
  // The handler captures apply by reference, so changing the variable later changes the next
  // answer. It also has to be removed before the variable goes out of scope, which happens at the
  // end of the test.
  OdqPropertyDialog::setHeadlessHandler([&apply](OdqPropertyDialog* dialog) {
    if (QDialogButtonBox* box = dialog->findChild<QDialogButtonBox*>())
      if (QPushButton* button = box->button(apply ? QDialogButtonBox::Apply : QDialogButtonBox::Close))
        button->click();
    return 0;
  });

  // The root does not exist yet, so the reset creates the folders and their defaults; the checks
  // below rely on them.
  const QStringList reset = printed({QStringLiteral("dimension_reset_templates")});
  EXPECT_TRUE(reset.join('\n').contains(QStringLiteral("Dimension templates reset done."))) << reset.join('\n').toStdString();
  ASSERT_TRUE(QFile::exists(defaultOf(6)));

  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  OdDbDatabase* db = dynamic_cast<OdDbDatabase*>(m_console->currentDatabase());
  ASSERT_NE(db, nullptr);
  // Metres send the template to folder 6, which so far holds only its default.
  db->setINSUNITS(OdDb::kUnitsMeters);
  // A dimension with an override and a style of its own.
  OdDbDimStyleTablePtr styles = db->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
  OdDbDimStyleTableRecordPtr own = OdDbDimStyleTableRecord::createObject();
  own->setName(OD_T("Garden"));
  const OdDbObjectId ownId = styles->add(own);
  OdDbRotatedDimensionPtr dim = OdDbRotatedDimension::createObject();
  dim->setDatabaseDefaults(db);
  dim->setXLine2Point(OdGePoint3d(5, 0, 0));
  dim->setDimLinePoint(OdGePoint3d(2, -1, 0));
  // The pointer to model space is a temporary, so the block opened for writing is let go at the
  // end of the statement.
  const OdDbObjectId dimId =
    OdDbBlockTableRecordPtr(db->getModelSpaceId().safeOpenObject(OdDb::kForWrite))->appendOdDbEntity(dim);
  // A style other than Standard and a text height of its own give the command both things it has
  // to remove from the template, and the drawing both things it has to keep.
  dim->setDimensionStyle(ownId);
  dim->setDimtxt(7.0);
  // Lets go of the dimension before the command runs on the drawing.
  dim = nullptr;
  const OdString drawingFile = db->getFilename();
  // Compared again after the command. If the new drawing has no file on disk this is empty, and
  // the later comparison then expects it to stay so.
  const QByteArray drawingBytes = readAll(drawingFile.toQString());

  apply = false;
  printed({QStringLiteral("dimension_create_template")});
  // Closing without Apply writes nothing, so the default is still the only file.
  EXPECT_EQ(QDir(root() + QStringLiteral("6")).entryList(QDir::Files), QStringList{QStringLiteral("Default.dwt")});

  apply = true;
  printed({QStringLiteral("dimension_create_template")});
  const QStringList files = QDir(root() + QStringLiteral("6")).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 2) << files.join(',').toStdString();
  // The template's name comes from the name qnew gave the drawing, so the test takes whichever
  // file is not the default.
  const QString made = files.at(0) == QLatin1String("Default.dwt") ? files.at(1) : files.at(0);
  EXPECT_TRUE(made.endsWith(QStringLiteral(".dwt")));
  // The drawing itself is neither saved nor renamed, and keeps its dimension as it was.
  EXPECT_EQ(db->getFilename().toQString(), drawingFile.toQString());
  EXPECT_EQ(readAll(drawingFile.toQString()), drawingBytes);
  // Opened from the drawing in memory, where the style and the override must have survived the
  // rewriting of the template.
  OdDbDimensionPtr kept = dimId.safeOpenObject();
  EXPECT_EQ(kept->dimensionStyle(), ownId);
  EXPECT_DOUBLE_EQ(kept->dimtxt(), 7.0);
  // The template's dimensions are in the Standard style without overrides.
  OdDbDatabasePtr copy = app()->hostServices->readFile(OdString::fromQString(root() + QStringLiteral("6/") + made));
  OdDbBlockTableRecordPtr space = copy->getModelSpaceId().safeOpenObject();
  int dimensions = 0;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (OdDbDimensionPtr d = OdDbDimension::cast(it->entity()))
    {
      ++dimensions;
      EXPECT_EQ(d->dimensionStyle(), copy->getDimStyleStandardId());
      OdDbDimStyleTableRecordPtr standard = copy->getDimStyleStandardId().safeOpenObject();
      // Equal to the Standard record's own height, so the override of 7.0 is gone and not merely
      // hidden by the style change.
      EXPECT_DOUBLE_EQ(d->dimtxt(), standard->dimtxt());
    }
  // Makes sure the loop met the dimension; with none found its checks would pass without testing
  // anything.
  EXPECT_EQ(dimensions, 1);

  // The handler and the property services are global, so they are taken down in reverse order for
  // the tests that follow.
  OdqPropertyDialog::setHeadlessHandler(nullptr);
  installPropDialogWork(nullptr);
  unregisterPropServices();
}
