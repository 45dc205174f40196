// The file and folder choosers inside dialogs answer a script as every other
// question does: a script types the command that opens the dialog's chooser
// and, on its next line, the path; the chooser asks at the console and the
// dialog takes the path typed, without showing a file dialog.
#include "OdqPropFileControls.h"
#include "OdqServices.h"
#include "odqLinetypeImport.h"

#include "IkvnConsole.h"
#include "OdStaticRxObject.h"
#include "kvnModuleTest.h"
#include "kvnTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

namespace {

class DialogFileChoosersTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    startPlatform();
    startEditor(OD_T("kvnDialogFileChoosersTests"));
    ASSERT_FALSE(loadModule(OD_T("kvnConsole")).isNull());
    m_console = getConsole();
    ASSERT_NE(m_console, nullptr);
  }
  void TearDown() override
  {
    m_console = nullptr;
    unloadModules();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    stopPlatform();
  }

  // Runs the lines as a script file typed to "script"; false when it had not
  // ended within the guard's time.
  bool runScript(const QStringList& lines, const std::function<bool()>& ended)
  {
    const QString script =
      kvn::testing::writeFile(m_dir.filePath(QStringLiteral("choose.scr")), (lines.join('\n') + '\n').toUtf8());
    m_console->executeCommand(QStringLiteral("script \"%1\"").arg(script));
    return waitUntil(ended, 30000);
  }

  QTemporaryDir m_dir;
  IkvnConsole* m_console = nullptr;
};

// What each dialog's chooser gives, as its dialog shows it.
struct ChooserCase
{
  const char* what;
  std::function<QString(const QString& folder)> choose;
  // The path typed, relative to the test's folder, and what the dialog shows of it.
  const char* typed;
  std::function<QString(const QString& folder)> shown;
};

QString fieldAfterClick(QWidget* control, QLineEdit* edit)
{
  for (QPushButton* button : control->findChildren<QPushButton*>())
    if (button->text() == QStringLiteral("..."))
      button->click();
  return edit->text();
}

TEST_F(DialogFileChoosersTest, eachDialogsChooserTakesThePathOnTheScriptsNextLine)
{
  const QString folder = m_dir.path();
  kvn::testing::writeFile(folder + "/survey.png", "png");
  kvn::testing::writeFile(folder + "/garden.lin", "*GARDEN,Garden ----\nA,1,-1\n");
  QDir().mkpath(folder + "/renders");
  QDir().mkpath(folder + "/system");
  const ChooserCase cases[] = {
    {"the \"...\" of a file row in a property dialog",
     [](const QString&) {
       OdqPropControlFile control{QString()};
       control.setObjectName(QStringLiteral("Thumbnail/Source Image"));
       control.connectNotifications();
       return fieldAfterClick(&control, control.lineEdit());
     },
     "survey.png", [](const QString& f) { return f + "/survey.png"; }},
    {"the \"...\" of a file row that saves",
     [](const QString&) {
       OdqPropControlFile control(QString(), QString(), QString(), QStringList(), nullptr, true);
       control.setObjectName(QStringLiteral("Output/Picture"));
       control.connectNotifications();
       return fieldAfterClick(&control, control.lineEdit());
     },
     "renders/site.png", [](const QString& f) { return f + "/renders/site.png"; }},
    {"the \"...\" of a folder row",
     [](const QString&) {
       OdqPropControlFolder control;
       control.setObjectName(QStringLiteral("Production/Folder"));
       control.connectNotifications();
       return fieldAfterClick(&control, control.findChild<QLineEdit*>());
     },
     "renders", [](const QString& f) { return f + "/renders"; }},
    {"the Import button of the line type import dialog",
     [](const QString& f) {
       return askAndImportOutsideFile({}, QStringLiteral("Select lin file to import"), QStringLiteral("*.lin"),
                                      f + "/system", QString(), QStringLiteral("Line Types Import"));
     },
     "garden.lin", [](const QString& f) { return f + "/system/garden.lin"; }},
    {"the program's file dialog, as the plot's, the catalogue's and the render settings' buttons open it",
     [](const QString&) {
       OdStaticRxObject<OdqServices> services;
       return services.fileDialog(0, OD_T("Import File Into library"), OdString(), OD_T("*.*"), OdString()).toQString();
     },
     "survey.png", [](const QString& f) { return f + "/survey.png"; }},
  };
  const ChooserCase* current = nullptr;
  QString chosen;
  bool ran = false;
  addCommand(QStringLiteral("choosefileinadialog"), [&](OdEdCommandContext*) {
    chosen = current->choose(folder);
    ran = true;
  });
  for (const ChooserCase& c : cases)
  {
    SCOPED_TRACE(c.what);
    current = &c;
    chosen.clear();
    ran = false;
    ASSERT_TRUE(runScript({QStringLiteral("choosefileinadialog"), folder + "/" + c.typed}, [&] { return ran; }));
    EXPECT_EQ(QDir::cleanPath(chosen), c.shown(folder));
  }
}

// A chooser whose question is cancelled at the prompt is the chooser's
// Cancel: the dialog keeps its field and goes on.
TEST_F(DialogFileChoosersTest, aCancelledChooserLeavesTheFieldAsItWas)
{
  QString field;
  bool ran = false;
  addCommand(QStringLiteral("choosefileinadialog"), [&](OdEdCommandContext*) {
    OdqPropControlFile control(QStringLiteral("kept.png"));
    control.setObjectName(QStringLiteral("Thumbnail/Source Image"));
    control.connectNotifications();
    field = fieldAfterClick(&control, control.lineEdit());
    ran = true;
  });
  ASSERT_TRUE(runScript({QStringLiteral("choosefileinadialog"), QStringLiteral("^C")}, [&] { return ran; }));
  EXPECT_EQ(field, QStringLiteral("kept.png"));
}

} // namespace
