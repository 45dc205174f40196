// The placement commands typed at the console of a main window as a person
// types them: the project service's dialog opens (answered by the test) and
// the drawing chosen is placed, or nothing is when it is cancelled.
#include "kvnConsoleDock.h"
#include "kvnConsoleInput.h"
#include "kvnConsoleService.h"
#include "kvnLineTyping.h"
#include "kvnModuleTest.h"
#include "kvnProjectFileDialog.h"
#include "kvnProjectManagerModule.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbLine.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

class PlacementDialogTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    startPlatform();
    startEditor(OD_T("kvnPlacementDialogTests"));
    m_window.reset(new QMainWindow);
    m_window->setCentralWidget(new QWidget);
    m_window->show();
    app()->window = m_window.get();
    ASSERT_FALSE(loadModule(OD_T("kvnConsole.dll")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
    ASSERT_FALSE(loadModule(OD_T("kvnProjects.dll")).isNull());
    m_console = dynamic_cast<kvnConsoleService*>(getConsole());
    m_manager = dynamic_cast<kvnProjectManagerModule*>(service<IkvnProjectManager>());
    ASSERT_NE(m_console, nullptr);
    ASSERT_NE(m_manager, nullptr);
    ASSERT_NE(m_console->dock(), nullptr) << "the console types at the main window's command line";
    // A new project in place and a new drawing.
    m_manager->openProject(OdString::fromQString(m_dir.filePath(QStringLiteral("garden.kvnPrj"))), OdString(),
                           OdString(), false, false, false);
    QCoreApplication::processEvents();
    m_models = m_manager->workingFolder() + QStringLiteral("/Models");
    ASSERT_TRUE(QDir().mkpath(m_models));
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    ASSERT_NE(drawing(), nullptr);
    // A hang guard only: a prompt nobody answers is cancelled.
    m_guard.setSingleShot(true);
    QObject::connect(&m_guard, &QTimer::timeout, [this]() {
      if (m_console)
        m_console->cancelCommand(nullptr);
    });
  }
  void TearDown() override
  {
    m_guard.stop();
    kvnProjectFileDialog::setDialogHandler(nullptr);
    m_console = nullptr;
    m_manager = nullptr;
    stopPlatform();
    app()->window = nullptr;
    m_window.reset();
  }

  OdDbDatabase* drawing() const { return OdDbDatabase::cast(m_console->currentDatabase()).get(); }

  // A drawing of one line from the origin.
  QString model(const QString& path) const
  {
    OdDbDatabasePtr db = m_console->hostAppServices()->createDatabase(true, OdDb::kMetric);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setEndPoint(OdGePoint3d(1, 0, 0));
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(line);
    db->writeFile(OdString::fromQString(path), OdDb::kDwg, OdDb::kDHL_CURRENT);
    return path;
  }

  // Enter on the idle command line with the text.
  void typeCommand(const QString& command)
  {
    QLineEdit* edit = m_console->dock()->lineEdit();
    edit->setText(command);
    emit edit->returnPressed();
  }
  // Enter with each line once a prompt waits for it, then Esc; nothing more
  // once the command has ended.
  void typeLater(QStringList lines)
  {
    QMetaObject::invokeMethod(
      m_console,
      [this, lines]() mutable {
        if (m_console->isIdle())
          return;
        if (!m_console->input()->isWaiting())
        {
          typeLater(lines);
          return;
        }
        QLineEdit* edit = m_console->dock()->lineEdit();
        if (kvnTypeNextLine(edit, lines))
          typeLater(lines);
      },
      Qt::QueuedConnection);
  }

  // The block references of the model space and the block definitions other
  // than the spaces.
  int references() const
  {
    int found = 0;
    OdDbBlockTableRecordPtr space = drawing()->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      found += OdDbBlockReference::cast(it->objectId().openObject()).isNull() ? 0 : 1;
    return found;
  }
  int definitions() const
  {
    int found = 0;
    OdDbBlockTablePtr table = drawing()->getBlockTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
      if (!it->getRecordId().isErased())
        found += OdDbBlockTableRecord::cast(it->getRecordId().openObject())->getName().toQString().startsWith(
                   QLatin1Char('*'))
                   ? 0
                   : 1;
    return found;
  }
  QString history() const { return m_console->history().join(QLatin1Char('\n')); }
  int cancelNotes() const { return history().count(QLatin1String("No drawing was chosen: nothing was placed.")); }

  QTemporaryDir m_dir;
  std::unique_ptr<QMainWindow> m_window;
  kvnConsoleService* m_console = nullptr;
  kvnProjectManagerModule* m_manager = nullptr;
  QString m_models;
  QTimer m_guard;
};

TEST_F(PlacementDialogTest, TheDrawingChosenInTheProjectsDialogIsPlacedAndACancelSaysSo)
{
  const QString house = model(m_models + QStringLiteral("/house.dwg"));
  const struct
  {
    const char* command;
    bool accept;
    bool places;  // the project's Models folder is the first place
    int placed;
    const char* point;  // a new one each time: a click on the last point ends the placements
  } cases[] = {
    {"placemodel", false, true, 0, nullptr},
    {"importtoblock", false, false, 0, nullptr},
    {"placemodel", true, true, 1, "5,5"},
    {"importtoblock", true, false, 2, "7,7"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.command) + (c.accept ? " chosen" : " cancelled"));
    int asked = 0;
    kvnProjectFileDialog::setDialogHandler([&](QFileDialog* dialog) {
      ++asked;
      EXPECT_EQ(dialog->parentWidget(), m_window.get());
      EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
      EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("*.dwg")});
      EXPECT_EQ(dialog->sidebarUrls().value(0) == QUrl::fromLocalFile(m_models), c.places);
      dialog->selectFile(house);
      if (!c.accept)
        return int(QDialog::Rejected);
      typeLater({QString::fromLatin1(c.point)});
      return int(QDialog::Accepted);
    });
    const int definitionsBefore = definitions();
    const QStringList before = QDir(m_manager->workingFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const int said = cancelNotes();
    m_guard.start(10000);
    typeCommand(QString::fromLatin1(c.command));
    ASSERT_TRUE(waitUntil([&]() { return asked == 1 && m_console->isIdle(); })) << history().toStdString();
    EXPECT_EQ(references(), c.placed) << history().toStdString();
    EXPECT_EQ(cancelNotes(), said + (c.accept ? 0 : 1)) << history().toStdString();
    if (!c.accept)
    {
      EXPECT_EQ(definitions(), definitionsBefore);
      EXPECT_EQ(QDir(m_manager->workingFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }
  }
}

} // namespace
