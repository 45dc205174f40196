// The console's tool panels laid out as pages through the property services:
// a command's option panel shows labels and controls in the console dock.
#include "OdqPropDialogs.h"
#include "OdqPropertyDialog.h"

#include "ConfigurableMagicPanel.h"
#include "IkvnConsole.h"
#include "OdPropContext.h"
#include "OdPropBase.h"
#include "OdPropServicesImpl.h"
#include "kvnModuleTest.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QTimer>
#include <QSpinBox>
#include <QRadioButton>
#include <QPushButton>
#include <QLabel>
#include <QGroupBox>
#include <QComboBox>
#include <QCheckBox>
#include <QDockWidget>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>

#include <initializer_list>
#include <memory>

namespace {

// Runs tool panels and a widget dialog through a real console and compares what comes out with
// what went in. The two panel sources publish rows when they are read and note each write as
// "path=value" in a list, so a test edits a widget and then checks that list. The fixture starts
// the window, platform, property services and console module in that order and takes them down
// again after each test. Widgets are found below the main window by object name, which for a row's
// editor is the row's path.
struct WidthPanel : kvn::utils::db::ConfigurableMagicPanel
{
  explicit WidthPanel(OdDbDatabase* db) : ConfigurableMagicPanel(db) {}
  QString width = QStringLiteral("2.5");
  QStringList sent;
  // Reads the current width on each call, so changing that field and refreshing the panel is
  // enough to show a new value. The category and the property name join to "Path/Width", the name
  // its editor is found by.
  bool getPropertyValues(OdPropContext& root) const override
  {
    OdPropContext general = root.addCategory(OD_T("Path"));
    general.addProperty(OD_T("Width"), OdString::fromQString(width), OD_T("string"));
    return true;
  }
  // Keeps the value as well as noting it, so that the next read returns the edited text and not
  // the old one.
  bool setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t&) override
  {
    sent << path.toQString() + QLatin1Char('=') + value.toQString();
    width = value.toQString();
    return true;
  }
};

// A command's own source: its rows lie below the root "Entity".
struct EntityRootPanel : OdPropBase
{
  // Must be set before the panel is shown, since the rows are built when the source is read.
  int rows = 1;
  QStringList sent;
  bool getPropertyValues(OdPropContext& root) const override
  {
    OdPropContext c = root.addCategory(OD_T("Parameters"));
    // Names count from zero: 40 rows give Row0 to Row39.
    for (int i = 0; i < rows; ++i)
      c.addProperty(OdString::fromQString(QStringLiteral("Row%1").arg(i)), OD_T("0.05"), OD_T("string"));
    return true;
  }
  // The path arrives without the root: the editor named "Entity/Parameters/Row0" writes to
  // "Parameters/Row0".
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t&) override
  {
    sent << path.toQString() + QLatin1Char('=') + value.toQString();
    return true;
  }
  // Counting references does nothing because the object lives on the test's stack and must not be
  // deleted through a release.
  void addRef() override {}
  void release() override {}
};

class ConsoleToolPanelTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    m_window.reset(new QMainWindow);
    m_window->show();
    startPlatform();
    registerPropServices();
    installPropDialogWork(&OdqPropDialogWork::instance());
    // A fatal failure here skips the test body, but TearDown still runs, so it must cope with a
    // console that was never obtained.
    ASSERT_FALSE(loadModule(OD_T("kvnConsole")).isNull());
    m_console = getConsole();
    ASSERT_TRUE(m_console);
    // The panels are shown for a database, so one has to be current before the pointer is taken.
    m_console->executeCommand(QStringLiteral("qnew"));
    m_db = static_cast<OdDbDatabase*>(m_console->currentDatabase());
    ASSERT_TRUE(m_db);
  }
  void TearDown() override
  {
    // Dropped first, so that no pointer into the module outlives its unloading.
    m_console = nullptr;
    unloadModules();
    // Widgets given to deleteLater wait for an event loop, which is not running here. They are
    // flushed while the property services are still registered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    installPropDialogWork(nullptr);
    unregisterPropServices();
    stopPlatform();
    // The window goes last, after the module and services that put widgets into it.
    m_window.reset();
  }
  // Searches anew on each call, because a refresh may replace the editor. The result is null when
  // there is no dock or the row is not laid out.
  QLineEdit* widthEdit()
  {
    QDockWidget* dock = m_window->findChild<QDockWidget*>();
    return dock ? dock->findChild<QLineEdit*>(QStringLiteral("Path/Width")) : nullptr;
  }

  // The fixture owns the window; the console and database pointers below are borrowed.
  std::unique_ptr<QMainWindow> m_window;
  IkvnConsole* m_console = nullptr;
  OdDbDatabase* m_db = nullptr;
};

TEST_F(ConsoleToolPanelTest, APanelIsLaidOutInTheConsoleDockAndEditsReachItsSource)
{
  auto panel = std::make_unique<WidthPanel>(m_db);
  panel->show();
  QLineEdit* edit = widthEdit();
  ASSERT_TRUE(edit) << "the panel is laid out above the command line";
  EXPECT_EQ(edit->text(), QStringLiteral("2.5"));
  QListWidget* lines = m_window->findChild<QListWidget*>(QStringLiteral("kvnConsoleToolPanels"));
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->count(), 0) << "no text lines while the services lay panels out";

  edit->setText(QStringLiteral("3.75"));
  // QLineEdit::setText does not emit editingFinished, so the end of typing is signalled by hand.
  emit edit->editingFinished();
  EXPECT_EQ(panel->sent, QStringList{QStringLiteral("Path/Width=3.75")});

  // Changes the source behind the panel's back, without setPropertyValue, so the new text can only
  // appear through the refresh.
  panel->width = QStringLiteral("4");
  m_console->refreshToolPanels();
  EXPECT_EQ(widthEdit()->text(), QStringLiteral("4")) << "a refresh reads the source again";

  // A QPointer turns null when its widget is destroyed, so the check after the removal touches no
  // freed memory.
  QPointer<QLineEdit> shown = widthEdit();
  panel.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(shown) << "removing the panel clears it";
  EXPECT_EQ(propServices()->dialogCount(), 0);
}

// The panel of a source whose rows lie below its root shows them, and a panel
// taller than the dock scrolls so that the command line stays in sight.
TEST_F(ConsoleToolPanelTest, ASourcesRowsBelowItsRootAreShownAndTheCommandLineStaysInSight)
{
  EntityRootPanel panel;
  // Enough rows to be taller than the 400 pixel window set further down.
  panel.rows = 40;
  m_console->showToolPanel(m_db, &panel, true);
  QDockWidget* dock = m_window->findChild<QDockWidget*>();
  ASSERT_TRUE(dock);
  QLineEdit* row = dock->findChild<QLineEdit*>(QStringLiteral("Entity/Parameters/Row0"));
  ASSERT_TRUE(row) << "the rows below the root are laid out";
  EXPECT_EQ(row->text(), QStringLiteral("0.05"));
  row->setText(QStringLiteral("0.1"));
  emit row->editingFinished();
  EXPECT_EQ(panel.sent, QStringList{QStringLiteral("Parameters/Row0=0.1")}) << "edits name the row below the root";

  m_window->resize(800, 400);
  // Lets the resize and the layout that follows from it take effect before positions are measured.
  QCoreApplication::processEvents();
  QLineEdit* line = dock->findChild<QLineEdit*>(QStringLiteral("kvnConsoleLine"));
  ASSERT_TRUE(line);
  const QRect inWindow(line->mapTo(m_window.get(), QPoint(0, 0)), line->size());
  EXPECT_TRUE(QRect(0, 0, 800, 400).contains(inWindow)) << "the command line lies inside the window as sized";
  // The source is a local object, so the console has to let go of it before the test returns.
  m_console->removeToolPanel(m_db, &panel);
}

// A dialog of plain widgets run through execDialog where a script answers is
// answered at the console, as a property dialog is: each option by its name
// or label ("name=value"), a refused value kept and said, a button by its
// text; a button that only applies leaves it open, one that closes it ends it
// as a Cancel.
TEST_F(ConsoleToolPanelTest, AWidgetDialogIsAnsweredFromTheScriptsLines)
{
  startEditor(OD_T("kvnTypedDialogTest"));
  struct Seen
  {
    // Plain copies, since the dialog and its widgets are gone once the command returns.
    bool flag = false, second = false, group = false;
    QString units, name;
    // The result starts at -1, so a 0 shows that execDialog did return.
    int count = 0, applied = 0, result = -1;
  } seen;
  addCommand(QStringLiteral("widgets"), [&](OdEdCommandContext*) {
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Widgets"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* flag = new QCheckBox(QStringLiteral("&Flag"));
    auto* first = new QRadioButton(QStringLiteral("First"));
    auto* second = new QRadioButton(QStringLiteral("Second"));
    // Second=true therefore has to move the choice away from a button that is already checked.
    first->setChecked(true);
    auto* group = new QGroupBox(QStringLiteral("Group"));
    group->setCheckable(true);
    group->setChecked(false);
    auto* units = new QComboBox;
    // A combo box has no text of its own to be addressed by, so the object name serves. The script
    // writes "units=millimeters", which also checks that letter case does not matter.
    units->setObjectName(QStringLiteral("Units"));
    units->addItems({QStringLiteral("Meters"), QStringLiteral("Millimeters")});
    auto* row = new QHBoxLayout;
    // The spin box gets no object name; the label beside it in the row is what "Count=7" refers
    // to.
    row->addWidget(new QLabel(QStringLiteral("Count")));
    auto* count = new QSpinBox;
    count->setRange(0, 10);
    row->addWidget(count);
    auto* name = new QLineEdit;
    name->setObjectName(QStringLiteral("Name"));
    auto* hidden = new QCheckBox(QStringLiteral("Hidden"));
    // The script names this hidden box and the disabled button too. The answers after them must
    // still arrive for Apply to be counted.
    hidden->hide();
    auto* apply = new QPushButton(QStringLiteral("Apply"));
    auto* disabled = new QPushButton(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("Close"));
    for (QWidget* w : std::initializer_list<QWidget*>{flag, first, second, group, units, name, hidden, apply,
                                                      disabled, close})
      layout->addWidget(w);
    layout->addLayout(row);
    // Takes the values at the moment of the click and leaves the dialog open, so Close is still
    // needed to end it.
    QObject::connect(apply, &QPushButton::clicked, [&] {
      ++seen.applied;
      seen.flag = flag->isChecked();
      seen.second = second->isChecked();
      seen.group = group->isChecked();
      seen.units = units->currentText();
      seen.count = count->value();
      seen.name = name->text();
    });
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::close);
    seen.result = execDialog(&dialog);
  });
  bool after = false;
  addCommand(QStringLiteral("after"), [&](OdEdCommandContext*) { after = true; });
  QTemporaryDir dir;
  const QString script = dir.filePath(QStringLiteral("widgets.scr"));
  {
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first line starts the command and the last runs after it; those between answer the
    // dialog. Count=7 is taken, then Count=11 is refused by the range 0 to 10, so 7 stays.
    file.write("widgets\nFlag=true\nSecond=true\nGroup=yes\nunits=millimeters\nCount=7\nCount=11\n"
               "Name=Plan A\nHidden=true\nDisabled\nApply\nClose\nafter\n");
  }
  // A dialog left waiting is cancelled, so that the test ends.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [this] { m_console->cancelRunningCommand(nullptr); });
  guard.start(20000);
  m_console->executeCommand(QStringLiteral("script \"%1\"").arg(script));
  // The script goes on while events are processed; the loop ends when the last command has run or
  // after 3000 turns.
  for (int i = 0; i < 3000 && !after; ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(seen.applied, 1);
  EXPECT_TRUE(seen.flag);
  EXPECT_TRUE(seen.second);
  EXPECT_TRUE(seen.group);
  EXPECT_EQ(seen.units, QStringLiteral("Millimeters"));
  EXPECT_EQ(seen.count, 7) << "11 is past the box's range";
  EXPECT_EQ(seen.name, QStringLiteral("Plan A"));
  EXPECT_EQ(seen.result, 0) << "closed by its button: a Cancel";
  EXPECT_TRUE(after) << "the line after the dialog's answers runs as a command";
}

} // namespace
