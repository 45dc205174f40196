// The customisation manager: its histories, refresh topics, saving, group
// refusals, factories and destruction.
#include "kvnCuiTestSupport.h"

#include "kvnSpecialControls.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include "QtnRibbonQuickAccessBar.h"

namespace
{
class CuiManager : public kvnCuiManagerTest
{
protected:
  QString existing(const char* name)
  {
    const QString path = folder() + QLatin1Char('/') + QLatin1String(name);
    kvnCuiWriteFile(path, "x");
    return path;
  }
  void storeHistory(int max, int count, const QStringList& paths)
  {
    settings().setValue("24.1/history/max", max);
    settings().setValue("24.1/history/count", count);
    for (int i = 0; i < paths.size(); ++i)
      settings().setValue(QStringLiteral("24.1/history/path_%1").arg(i), paths.at(i));
  }
};

QByteArray groupFile(const char* name, const QString& macros = QString())
{
  return kvnCuiDocument(macros, QString()).replace("Name=\"TEST\"", QByteArray("Name=\"") + name + "\"");
}
} // namespace

TEST_F(CuiManager, HistoriesAreReadByTheirRules)
{
  const QString a = existing("a.dwg"), b = existing("b.dwg");
  QString backslashed = a;
  backslashed.replace('/', '\\');
  const struct
  {
    const char* name;
    int max, count;
    QStringList paths;
    QStringList expected;
  } cases[] = {
    {"count 0", 10, 0, {a}, {}},
    {"count -1", 10, -1, {a}, {}},
    {"count above the limit", 2, 3, {a, b, a}, {}},
    {"vanished, empty and duplicate paths dropped", 10, 4, {a, folder() + "/gone.dwg", "", backslashed}, {a}},
    {"in order", 10, 2, {b, a}, {b, a}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    settings().clear();
    storeHistory(c.max, c.count, c.paths);
    EXPECT_EQ(makeManager().drawingHistory(), c.expected);
  }
  settings().clear();
  settings().setValue("24.1/prj_history/count", 1);
  settings().setValue("24.1/prj_history/path_0", b);
  EXPECT_EQ(makeManager().projectHistory(), QStringList{b});
  EXPECT_EQ(manager->projectHistoryLimit(), 100);
  EXPECT_EQ(manager->drawingHistoryLimit(), 10);
}

TEST_F(CuiManager, IsTheRegisteredServiceAndAnswersItsInterface)
{
  makeManager();
  IkvnApplication* app = kvnTestApplication::instance();
  EXPECT_EQ(app->findService("kvn.CustomManager"), manager.get());
  EXPECT_EQ(qobject_cast<IkvnCustomization*>(manager.get()), static_cast<IkvnCustomization*>(manager.get()));
  EXPECT_NE(manager->qt_metacast("kvn.ICustomization"), nullptr);
  EXPECT_NE(manager->qt_metacast("IkvnCustomization"), nullptr);
  EXPECT_TRUE(kvnCustomGroups::controlFactories().contains(kvnDefaultSpecialControlsFactory::instance()));
  manager.reset();
  EXPECT_EQ(app->findService("kvn.CustomManager"), nullptr);
}

TEST_F(CuiManager, DrawingHistoryChangesMoveToTheFrontDropTheOldestAndBroadcast)
{
  makeManager();
  kvnRefreshProbe probe;
  kvnTestApplication::instance()->registerService("<event-refresh:drawing_history_update>", &probe);
  const QString topic = "<event-refresh:drawing_history_changed>";
  manager->refresh(topic, QString());
  EXPECT_TRUE(probe.topics.isEmpty()) << "empty data changes nothing and sends nothing";
  for (int i = 0; i < 10; ++i)
    manager->refresh(topic, QStringLiteral("C:\\site\\d%1.dwg").arg(i));
  EXPECT_EQ(probe.topics.size(), 10);
  EXPECT_EQ(manager->drawingHistory().first(), QStringLiteral("C:/site/d9.dwg"));
  manager->refresh(topic, "C:/site/d3.dwg");
  EXPECT_EQ(manager->drawingHistory().first(), QStringLiteral("C:/site/d3.dwg"));
  EXPECT_EQ(manager->drawingHistory().count("C:/site/d3.dwg"), 1);
  EXPECT_EQ(manager->drawingHistory().size(), 10);
  manager->refresh(topic, "C:/site/new.dwg");
  EXPECT_EQ(manager->drawingHistory().size(), 10);
  EXPECT_FALSE(manager->drawingHistory().contains("C:/site/d0.dwg")) << "the oldest goes";
  kvnTestApplication::instance()->unregisterService("<event-refresh:drawing_history_update>", &probe);
}

TEST_F(CuiManager, AProjectChangeSendsTheProjectUpdateThenEmptiesTheDrawingHistory)
{
  makeManager();
  kvnRefreshProbe probe;
  const QString topics = "<event-refresh:drawing_history_update>|<event-refresh:projects_history_update>";
  kvnTestApplication::instance()->registerService(topics, &probe);
  manager->refresh("<event-refresh:drawing_history_changed>", "C:/a.dwg");
  probe.topics.clear();
  manager->refresh("<event-refresh:projects_history_changed>", QString());
  EXPECT_TRUE(probe.topics.isEmpty());
  manager->refresh("<event-refresh:projects_history_changed>", "C:\\p\\Garden.kvnPrj");
  EXPECT_EQ(probe.topics, (QStringList{"<event-refresh:projects_history_update>", "<event-refresh:drawing_history_update>"}));
  EXPECT_EQ(manager->projectHistory(), QStringList{"C:/p/Garden.kvnPrj"});
  EXPECT_TRUE(manager->drawingHistory().isEmpty());
  kvnTestApplication::instance()->unregisterService(topics, &probe);
}

TEST_F(CuiManager, ToolbarSizeTopicGivesLargeIconsToToolbarsAndSmallToTheQuickAccessBar)
{
  makeManager();
  kvnCuiTestWindow& main = makeWindow();
  auto* toolbar = new QToolBar(&main);
  main.addToolBar(toolbar);
  Qtitan::RibbonQuickAccessBar* quick = main.ribbonBar()->quickAccessBar();
  ASSERT_NE(quick, nullptr);
  toolbar->setIconSize(QSize(3, 3));
  quick->setIconSize(QSize(3, 3));
  manager->refresh("<event-refresh:toolbarsize_changed>", QString());
  const int large = toolbar->style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, toolbar);
  const int small = quick->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, quick);
  EXPECT_EQ(toolbar->iconSize(), QSize(large, large));
  EXPECT_EQ(quick->iconSize(), QSize(small, small));
}

TEST_F(CuiManager, TrackedTitlesFollowTheirEvaluation)
{
  makeManager();
  QMenu menu("Old");
  QAction action("Old", nullptr);
  QAction hidden("Shown", nullptr);
  manager->track(&menu, "$(menu)");
  manager->track(&action, "$(action)");
  manager->track(&hidden, "$(gone)");
  console.values = {{"$(menu)", "~Layers"}, {"$(action)", "Walls"}, {"$(gone)", ""}};
  manager->refresh("<event-refresh:appvar_changed>", "clayer");
  EXPECT_EQ(menu.title(), QStringLiteral("Layers"));
  EXPECT_FALSE(menu.menuAction()->isEnabled());
  EXPECT_FALSE(menu.isEnabled());
  EXPECT_TRUE(menu.menuAction()->isVisible());
  EXPECT_EQ(action.text(), QStringLiteral("Walls"));
  EXPECT_TRUE(action.isEnabled());
  EXPECT_FALSE(hidden.isVisible());
  EXPECT_FALSE(hidden.isEnabled());
  {
    QAction gone("x", nullptr);
    manager->track(&gone, "$(action)");
  }
  manager->refresh("<event-refresh:database_changed>", QString());  // a destroyed entry is passed over
}

TEST_F(CuiManager, DynamicMacrosAreRefreshedAfterTheEvent)
{
  makeManager();
  ASSERT_EQ(loadText("dyn.cui", groupFile("DYN", kvnCuiMacro("ID_Dyn", "$(label)", "^C^C_line"))), "DYN");
  QAction* action = manager->group("DYN")->macro("ID_Dyn")->action();
  ASSERT_NE(action, nullptr);
  console.values = {{"$(label)", ""}};
  manager->refresh("<event-refresh:dwg_layout_changed>", QString());
  EXPECT_TRUE(action->isVisible()) << "queued, not at once";
  QCoreApplication::processEvents();
  EXPECT_FALSE(action->isVisible());
}

TEST_F(CuiManager, SaveStateWritesOnlyInARunWithAProject)
{
  const QString a = existing("a.dwg");
  makeManager();
  ASSERT_EQ(loadText("one.cui", groupFile("ONE")), "ONE");
  ASSERT_EQ(loadText("two.cui", groupFile("TWO")), "TWO");
  manager->refresh("<event-refresh:drawing_history_changed>", a);
  const QString one = folder() + "/one.cui";
  ASSERT_TRUE(manager->unloadGroup("ONE"));

  manager->saveState(false);
  EXPECT_FALSE(settings().contains("24.1/history/count")) << "no project, nothing written";
  EXPECT_FALSE(kvnCuiReadFile(one).contains("Disabled"));

  kvnCuiTestApplication::project() = folder() + "/Garden.kvnPrj";
  manager->saveState(true);
  EXPECT_FALSE(settings().contains("24.1/history/count")) << "histories skipped";
  EXPECT_TRUE(kvnCuiReadFile(one).contains("Disabled=\"true\"")) << "every group written, disabled ones too";
  EXPECT_TRUE(kvnCuiReadFile(one).startsWith("<?xml version='1.0' encoding='utf-8'?>")) << "in its encoding";
  manager->saveState(false);
  EXPECT_EQ(settings().value("24.1/history/count").toInt(), 1);
  EXPECT_EQ(settings().value("24.1/history/path_0").toString(), a);
  EXPECT_EQ(settings().value("24.1/history/max").toInt(), 10);

  // An empty history keeps the stored keys.
  manager->refresh("<event-refresh:projects_history_changed>", folder() + "/Garden.kvnPrj");
  ASSERT_TRUE(manager->drawingHistory().isEmpty());
  manager->saveState(false);
  EXPECT_EQ(settings().value("24.1/history/path_0").toString(), a);
  EXPECT_EQ(settings().value("24.1/prj_history/count").toInt(), 1);
}

TEST_F(CuiManager, AGroupWhoseLoadFailedIsNeverWrittenAndAnUnwritableFileIsSkippedWithAWarning)
{
  makeManager();
  ASSERT_EQ(loadText("good.cui", groupFile("GOOD")), "GOOD");
  ASSERT_EQ(loadText("bad.cui", groupFile("BAD")), "BAD");
  ASSERT_EQ(loadText("locked.cui", groupFile("LOCKED")), "LOCKED");
  // The file breaks under the loaded group, which then reloads and fails.
  const QByteArray broken = "<CustSection><MenuGroup Name=\"BAD\">";
  kvnCuiWriteFile(folder() + "/bad.cui", broken);
  manager->group("BAD")->load();
  ASSERT_TRUE(manager->group("BAD")->lastLoadFailed());
  // A folder in place of the file cannot be written.
  QFile::remove(folder() + "/locked.cui");
  QDir(folder()).mkdir("locked.cui");
  ASSERT_TRUE(manager->unloadGroup("GOOD"));
  m_warnings.texts().clear();

  kvnCuiTestApplication::project() = folder() + "/Garden.kvnPrj";
  manager->saveState(false);
  EXPECT_EQ(kvnCuiReadFile(folder() + "/bad.cui"), broken);
  EXPECT_TRUE(kvnCuiReadFile(folder() + "/good.cui").contains("Disabled=\"true\""));
  ASSERT_EQ(m_warnings.texts().size(), 1);
  EXPECT_TRUE(m_warnings.texts().first().contains("locked.cui")) << m_warnings.texts().first().toStdString();
}

TEST_F(CuiManager, RemoveAndUnloadRefuseWhatTheyCannotDo)
{
  makeManager();
  ASSERT_EQ(loadText("one.cui", groupFile("ONE")), "ONE");
  EXPECT_FALSE(manager->removeGroup("NONE", true));
  EXPECT_FALSE(manager->unloadGroup("NONE"));
  EXPECT_FALSE(manager->removeGroup("ONE", true)) << "an enabled group stays";
  EXPECT_TRUE(QFile::exists(folder() + "/one.cui"));
  EXPECT_TRUE(manager->unloadGroup("ONE"));
  EXPECT_FALSE(manager->unloadGroup("ONE")) << "disabled already";
  EXPECT_TRUE(manager->enabledGroupNames().isEmpty());
  EXPECT_EQ(manager->groupNames(), QStringList{"ONE"});
  EXPECT_TRUE(manager->removeGroup("ONE", true));
  EXPECT_FALSE(QFile::exists(folder() + "/one.cui"));
  EXPECT_EQ(manager->groupNameOfFile(folder() + "/one.cui"), QString());
}

TEST_F(CuiManager, WithoutADialogShowConfigDialogSaysSoAndIsRejected)
{
  makeManager();
  const kvnCustomization::DialogFactory factory = kvnCustomization::dialogFactory();
  kvnCustomization::setDialogFactory(nullptr);
  int accepted = 0, canceled = 0;
  QObject::connect(manager.get(), &kvnCustomization::configDialogAccepted, [&] { ++accepted; });
  QObject::connect(manager.get(), &kvnCustomization::configDialogCanceled, [&] { ++canceled; });
  EXPECT_EQ(manager->showConfigDialog(nullptr), int(QDialog::Rejected));
  kvnCustomization::setDialogFactory(factory);
  ASSERT_EQ(m_warnings.texts().size(), 1);
  EXPECT_TRUE(m_warnings.texts().first().contains("not available")) << m_warnings.texts().first().toStdString();
  EXPECT_EQ(accepted + canceled, 0);
}

TEST_F(CuiManager, ShortcutsAreLeftToTheMainWindowWhenTheManagerGoes)
{
  makeManager();
  kvnCuiTestWindow& main = makeWindow();
  ASSERT_EQ(loadText("keys.cui", groupFile("KEYS", kvnCuiMacro("ID_Line", "Line", "^C^C_line",
                                                               "<Shortcut Name=\"Ctrl+Shift+L\"/>"))),
            "KEYS");
  manager->buildUi(true);
  ASSERT_EQ(manager->shortcuts().size(), 1);
  QPointer<QShortcut> shortcut = manager->shortcuts().first().get();
  manager.reset();
  kvnCuiTestApplication::manager() = nullptr;
  ASSERT_FALSE(shortcut.isNull()) << "the main window deletes it";
  EXPECT_EQ(shortcut->parent(), &main);
  window.reset();
  EXPECT_TRUE(shortcut.isNull());
}
