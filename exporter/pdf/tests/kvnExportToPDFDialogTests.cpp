/*
 * Drives the PDF export dialog through its named child widgets and checks three places where a
 * choice shows up: the widgets, the parameters handed to the exporter and the stored settings. The
 * dialog reads the settings when it is constructed, so a test writes its keys first and calls
 * open() afterwards. The fixture swaps the file chooser for a scripted one, so answers come from a
 * queue while folders and warnings are recorded. Its drawing starts on a paper layout, which some
 * controls depend on.
 */
#include "kvnExportToPDFDialog.h"
#include "kvnPdfConstants.h"

#include "kvnServices.h"

#include "OdDbServicesTestUtils.h"
#include "IkvnAppSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace {

QString key(const char* name) { return kPdfSettingsKeyPrefix + QLatin1String(name); }

class ExportToPdfDialogTest : public ::testing::Test
{
protected:
  // Each test starts from a paper layout and from settings without PDF keys, so values left by an
  // earlier test cannot reach the dialog it opens.
  void SetUp() override
  {
    ASSERT_TRUE(IkvnServices::instance());
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    m_pDb->setCurrentLayout(m_pDb->getPaperSpaceId());
    // allKeys() returns a list of its own, so removing entries does not disturb the loop.
    for (const QString& k : store().allKeys())
      if (k.startsWith(kPdfSettingsKeyPrefix))
        store().remove(k);
    kvnExportToPDFDialog::FileChooser chooser;
    // An empty queue answers with a null string, which the dialog takes as a cancelled choice. The
    // folder is recorded either way, so m_folders grows by one for each time the chooser is asked.
    chooser.saveFileName = [this](QWidget*, const QString&, const QString& folder, const QString&) {
      m_folders.push_back(folder);
      if (m_answers.empty())
        return QString();
      const QString answer = m_answers.front();
      m_answers.pop_front();
      return answer;
    };
    chooser.warning = [this](QWidget*, const QString& title, const QString& text) { m_warnings << title + text; };
    kvnExportToPDFDialog::setFileChooser(chooser);
  }
  // The scripted chooser holds a pointer to this fixture and is kept beyond a single dialog, so
  // the default has to be back before the fixture is destroyed.
  void TearDown() override { kvnExportToPDFDialog::setFileChooser(kvnExportToPDFDialog::defaultFileChooser()); }

  static QSettings& store() { return kvnFindService<IkvnAppSettings>()->settings(); }
  std::unique_ptr<kvnExportToPDFDialog> open() { return std::make_unique<kvnExportToPDFDialog>(m_pDb.get()); }
  template <class T>
  static T* child(QWidget* dialog, const char* name)
  {
    // The lookup needs both the widget type and the object name to match, so renaming a control in
    // the dialog breaks these tests even when its label stays the same.
    T* found = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
  }
  static QPushButton* ok(QWidget* dialog)
  {
    return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
  }

  // Declared before the database because members are destroyed in reverse order: the drawing is
  // released while the runtime still exists.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  // Answers are used up front to back, one for each time the chooser is asked, not one for each
  // click.
  std::deque<QString> m_answers;
  QStringList m_folders;
  QStringList m_warnings;
};

} // namespace

TEST_F(ExportToPdfDialogTest, ControlsStartFromTheSettings)
{
  store().setValue(key("title"), QStringLiteral("Garden"));
  // The sum is 4097. Bit 1 ticks "Embedded TTF" and bit 4096 ticks "Linearized", while the flate
  // box stays clear because its bit is not in the value.
  store().setValue(key("exportFlags"), 1 | 4096);
  store().setValue(key("m_paperFormat"), 9);
  store().setValue(key("geomDpi"), 150);
  store().setValue(key("m_hatchPrintMode"), 2);
  store().setValue(key("accessPermissionFlags"), 64);
  auto dialog = open();
  EXPECT_EQ(child<QLineEdit>(dialog.get(), "title")->text(), QStringLiteral("Garden"));
  EXPECT_TRUE(child<QCheckBox>(dialog.get(), "Embedded TTF")->isChecked());
  EXPECT_TRUE(child<QCheckBox>(dialog.get(), "Embedded optimized TTF")->isEnabled());
  EXPECT_TRUE(child<QCheckBox>(dialog.get(), "Linearized")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(dialog.get(), "Flate compression")->isChecked());
  // Enabled because SetUp made a paper layout current; the model layout locks this box.
  EXPECT_TRUE(child<QCheckBox>(dialog.get(), "Zoom to extents mode")->isEnabled());
  QComboBox* formats = child<QComboBox>(dialog.get(), "paperFormat");
  EXPECT_EQ(formats->currentIndex(), 9);
  EXPECT_EQ(formats->itemText(9), QStringLiteral("A4 ISO 210x297mm 8.3x11.7inc"));
  EXPECT_EQ(formats->count(), 82) << "Custom, 80 formats and the layout's size";
  EXPECT_EQ(child<QDoubleSpinBox>(dialog.get(), "paperWidth")->value(), 210.0) << "opening changes no size";
  EXPECT_EQ(child<QComboBox>(dialog.get(), "dpi")->currentText(), QStringLiteral("150"));
  EXPECT_EQ(child<QComboBox>(dialog.get(), "hatchPrintMode")->currentIndex(), 2);
  EXPECT_TRUE(child<QCheckBox>(dialog.get(), "Allow print low")->isChecked());
  EXPECT_FALSE(child<QCheckBox>(dialog.get(), "Allow extract")->isChecked());
  EXPECT_TRUE(child<QLineEdit>(dialog.get(), "userPassword")->text().isEmpty());
  EXPECT_EQ(child<QLineEdit>(dialog.get(), "ownerPassword")->echoMode(), QLineEdit::Password);
  // No output file has been chosen yet, and the other settings alone do not enable OK.
  EXPECT_FALSE(ok(dialog.get())->isEnabled());
}

TEST_F(ExportToPdfDialogTest, TheModelLayoutChecksAndLocksZoomToExtents)
{
  m_pDb->setCurrentLayout(m_pDb->getModelSpaceId());
  auto dialog = open();
  QCheckBox* zoom = child<QCheckBox>(dialog.get(), "Zoom to extents mode");
  EXPECT_TRUE(zoom->isChecked());
  EXPECT_FALSE(zoom->isEnabled());
  // One entry fewer than on a paper layout, since the entry for the layout's own size is absent.
  EXPECT_EQ(child<QComboBox>(dialog.get(), "paperFormat")->count(), 81);
}

TEST_F(ExportToPdfDialogTest, FlagBoxesRecomputeTheFlags)
{
  // 32768 belongs to no check box, so the dialog can only carry it along from the settings.
  store().setValue(key("exportFlags"), 1 | 2 | 32768);
  auto dialog = open();
  EXPECT_EQ(dialog->exportParameters().exportFlags, 1u | 2u | 32768u) << "unknown bits survive until a change";
  child<QCheckBox>(dialog.get(), "Embedded TTF")->setChecked(false);
  EXPECT_FALSE(child<QCheckBox>(dialog.get(), "Embedded optimized TTF")->isEnabled());
  // A toggle rebuilds the value from the boxes instead of editing the old one. 1 goes because its
  // box was cleared, 32768 goes because no box supplies it, and 2 stays because the greyed box is
  // still ticked.
  EXPECT_EQ(dialog->exportParameters().exportFlags, 2u) << "a disabled box counts with its state";
  child<QCheckBox>(dialog.get(), "Measuring")->setChecked(true);
  EXPECT_EQ(dialog->exportParameters().exportFlags, 2u | 16384u);
}

TEST_F(ExportToPdfDialogTest, PaperFormatsAndSizes)
{
  auto dialog = open();
  QComboBox* formats = child<QComboBox>(dialog.get(), "paperFormat");
  QDoubleSpinBox* width = child<QDoubleSpinBox>(dialog.get(), "paperWidth");
  // setCurrentIndex() signals only a real change, so passing through 7 makes the later move to 9
  // one that the dialog reacts to.
  formats->setCurrentIndex(7);  // A3 portrait
  EXPECT_EQ(dialog->settings().page().paperWidth(), 297.0);
  formats->setCurrentIndex(9);  // A4 portrait
  EXPECT_EQ(dialog->settings().page().paperWidth(), 210.0);
  EXPECT_EQ(dialog->settings().page().paperHeight(), 297.0);
  EXPECT_EQ(dialog->settings().m_paperFormat, 9);

  // setValue() does not emit editingFinished(), so the test emits it by hand to stand for the user
  // leaving the field.
  emit width->editingFinished();
  EXPECT_EQ(formats->currentIndex(), 9) << "an unchanged width keeps the format";
  width->setValue(211);
  emit width->editingFinished();
  // 211 no longer matches the 210 of A4, so the format falls back to entry 0, the custom one.
  EXPECT_EQ(formats->currentIndex(), 0);
  EXPECT_EQ(dialog->settings().m_paperFormat, 0);
  EXPECT_EQ(dialog->settings().page().paperWidth(), 211.0);

  // Margins that leave no room are not stored; the box shows what was typed.
  child<QDoubleSpinBox>(dialog.get(), "leftMargin")->setValue(60);
  // On the 211 wide page both margins fit, leaving 91. On A6 they would leave 105 - 120 = -15, so
  // the stored width stays 211 while the height of 148 is taken by itself. A left margin of 200 is
  // refused too, as 200 + 60 exceeds 211.
  child<QDoubleSpinBox>(dialog.get(), "rightMargin")->setValue(60);
  formats->setCurrentIndex(13);  // A6 portrait, 105 wide
  EXPECT_EQ(width->value(), 105.0);
  EXPECT_EQ(dialog->settings().page().paperWidth(), 211.0);
  EXPECT_EQ(dialog->settings().page().paperHeight(), 148.0);
  child<QDoubleSpinBox>(dialog.get(), "leftMargin")->setValue(200);
  EXPECT_EQ(dialog->settings().page().leftMargin(), 60.0);
}

TEST_F(ExportToPdfDialogTest, DpiListAndPermissions)
{
  auto dialog = open();
  QComboBox* dpi = child<QComboBox>(dialog.get(), "dpi");
  dpi->setCurrentIndex(dpi->findText(QStringLiteral("72")));
  const PdfExportParameters p = dialog->exportParameters();
  // A single list sets all four resolutions together.
  EXPECT_TRUE(p.geomDpi == 72 && p.hatchDpi == 72 && p.colorImagesDpi == 72 && p.bwImagesDpi == 72);
  dpi->setCurrentIndex(dpi->findText(QStringLiteral("200")));
  EXPECT_EQ(dialog->exportParameters().bwImagesDpi, 200);

  child<QCheckBox>(dialog.get(), "Allow print all")->setChecked(false);
  // The default is 41 = 1 + 8 + 32; clearing "Allow print all" takes away 32.
  EXPECT_EQ(dialog->exportParameters().accessPermissionFlags, 9u);
  child<QCheckBox>(dialog.get(), "Allow assemble")->setChecked(true);
  child<QCheckBox>(dialog.get(), "Allow print low")->setChecked(true);
  child<QPushButton>(dialog.get(), "resetPermissions")->click();
  // Reset returns to the default 41 whatever was ticked or cleared before, including the two boxes
  // ticked just above.
  EXPECT_EQ(dialog->exportParameters().accessPermissionFlags, 41u);

  child<QComboBox>(dialog.get(), "colorPolicy")->setCurrentIndex(2);
  child<QComboBox>(dialog.get(), "textPrintMode")->setCurrentIndex(1);
  EXPECT_EQ(dialog->exportParameters().colorPolicy, 2u);
  EXPECT_EQ(dialog->textPrintMode(), 1);
}

TEST_F(ExportToPdfDialogTest, ChoosingAFileEnablesOkAndNeverTouchesIt)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString existing = dir.filePath(QStringLiteral("plan.pdf"));
  {
    // The inner scope closes the file, so its bytes are on disk before the dialog looks at it.
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.7 the client's copy");
  }
  auto dialog = open();
  child<QPushButton>(dialog.get(), "saveAs")->click();
  EXPECT_FALSE(ok(dialog.get())->isEnabled()) << "a cancelled choice";

  // One click uses both answers: the first path lies in a folder that does not exist, so the
  // dialog warns and asks again.
  m_answers = {dir.filePath(QStringLiteral("no/such/folder/a.pdf")), existing};
  child<QPushButton>(dialog.get(), "saveAs")->click();
  ASSERT_EQ(m_warnings.size(), 1);
  // Title and text are recorded without a separator, hence the joined words.
  EXPECT_TRUE(m_warnings[0].startsWith(QStringLiteral("WarningThe chosen file is already open.\nPlease")));
  EXPECT_TRUE(ok(dialog.get())->isEnabled());
  EXPECT_EQ(dialog->outputFilePath(), existing);
  EXPECT_EQ(child<QLabel>(dialog.get(), "fileName")->text(), existing);
  EXPECT_TRUE(dialog->exportParameters().outputStream.isNull()) << "the command creates the file";
  dialog->reject();
  // Both the rejection and the destruction of the dialog have run before the bytes are compared.
  dialog.reset();
  QFile file(existing);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("%PDF-1.7 the client's copy"));
  EXPECT_EQ(store().value(key("m_lastSaveFolder")).toString(), dir.path());

  auto again = open();
  child<QPushButton>(again.get(), "saveAs")->click();
  EXPECT_EQ(m_folders.last(), dir.path()) << "the file dialog starts in the last folder";
  // Hidden files are listed as well, because QDir::Files alone would pass over a leftover whose
  // name begins with a dot.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no probe left";
}

// With no folder kept, a save dialog opens in a folder of the user's (the
// project's, the drawing's, the documents), never in whatever folder the
// program was started from.
TEST_F(ExportToPdfDialogTest, AFirstSaveDialogOpensInAFolderOfTheUsersNotTheProgramsOwn)
{
  QTemporaryDir started;
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(started.path()));
  auto dialog = open();
  child<QPushButton>(dialog.get(), "saveAs")->click();
  dialog->reject();
  kvnExportToPDFDialog::askPdfFile(nullptr, QStringLiteral("Save 3D PDF"), QStringLiteral("kvnPdfTest/lastFolder"));
  // Restored before the assertions, since a failing ASSERT returns at once and would leave the
  // process in a folder about to be deleted.
  QDir::setCurrent(before);
  // One folder comes from the dialog and one from askPdfFile(), which goes through the same
  // chooser.
  ASSERT_EQ(m_folders.size(), 2);
  for (const QString& folder : m_folders)
  {
    EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    EXPECT_NE(QFileInfo(folder).absoluteFilePath(), QFileInfo(started.path()).absoluteFilePath());
  }
}

TEST_F(ExportToPdfDialogTest, ACancelledDialogStoresItsSettingsButNoPassword)
{
  {
    auto dialog = open();
    child<QLineEdit>(dialog.get(), "author")->setText(QStringLiteral("Office"));
    child<QLineEdit>(dialog.get(), "userPassword")->setText(QStringLiteral("open-sesame"));
    // Shows that the password did reach the parameters, so its absence from the store below means
    // something.
    EXPECT_EQ(dialog->exportParameters().userPassword, OdString(L"open-sesame"));
    dialog->reject();
  }
  EXPECT_EQ(store().value(key("author")).toString(), QStringLiteral("Office"));
  // Searches the whole store and not just the PDF keys, so a password saved under another name is
  // found too.
  for (const QString& k : store().allKeys())
    EXPECT_NE(store().value(k).toString(), QStringLiteral("open-sesame")) << qPrintable(k);
  auto dialog = open();
  EXPECT_TRUE(dialog->exportParameters().userPassword.isEmpty());
}
