// The layers dock through the refresh broadcasts: one page per drawing,
// closed drawings pruned at once, and table changes refreshed once.
#include "kvnLayersDockWidget.h"
#include "kvnLayersDockTestSupport.h"
#include "kvnLayersTableReactor.h"
#include "kvnTableManagersTestSupport.h"
#include "odqLayerPropertyManager.h"

#include "OdqPropertyModel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QScrollArea>
#include <QTest>

#include <memory>

namespace {

// The tests send these two by hand, after changing what the console lists as open or current.
const QString kChanged = QStringLiteral("<event-refresh:database_changed>");
const QString kClosed = QStringLiteral("<event-refresh:database_closed>");

class LayersDockTest : public kvnTableManagersTest
{
protected:
  odqLayerPropertyManager* managerOf(OdDbDatabase* pDb)
  {
    return kvnLayersDockWidget::managerOf(m_dock->areaOf(pDb));
  }
  void TearDown() override
  {
    // The dock goes while the drawing, the console and the platform still live. Left to the
    // member's destructor it would outlast them all, since the base TearDown runs before that.
    m_dock.reset();
    kvnTableManagersTest::TearDown();
  }
  std::unique_ptr<kvnLayersDockWidget> m_dock;
};

// A hidden dock builds no page, also as drawings open; shown, it builds the
// current drawing's.
TEST_F(LayersDockTest, AHiddenDockBuildsItsPageWhenShown)
{
  m_dock.reset(new kvnLayersDockWidget);
  EXPECT_EQ(m_dock->areaCount(), 0);
  app()->broadcastRefresh(kChanged, QString());
  EXPECT_EQ(m_dock->areaCount(), 0);
  m_dock->show();
  ASSERT_EQ(m_dock->areaCount(), 1);
  EXPECT_EQ(m_dock->widget(), m_dock->areaOf(m_pDb.get()));
  ASSERT_TRUE(managerOf(m_pDb.get()));
  EXPECT_TRUE(managerOf(m_pDb.get())->lastPageText().contains(QStringLiteral("Name=\"0\" Type=\"row\"")));
}

TEST_F(LayersDockTest, EachDrawingHasItsOwnPageAndAClosedOneGoesAtOnce)
{
  m_dock.reset(new kvnLayersDockWidget);
  m_dock->show();
  ASSERT_EQ(m_dock->areaCount(), 1);
  QScrollArea* first = m_dock->areaOf(m_pDb.get());
  ASSERT_TRUE(first);
  EXPECT_EQ(m_dock->widget(), first);
  odqLayerPropertyManager* firstManager = managerOf(m_pDb.get());
  ASSERT_TRUE(firstManager);
  EXPECT_TRUE(first->findChild<QWidget*>(QStringLiteral("LayersOperations")));
  // Marks the first drawing's manager, so the checks below can tell a page that was kept from one
  // built anew, and the second drawing's state from the first's.
  firstManager->invertFilter = true;

  OdDbDatabasePtr pSecond = m_services.createDatabase(true, OdDb::kMetric);
  // The console must list the drawing and name it current before the broadcast goes out, as the
  // broadcast itself names no drawing.
  m_console.open << pSecond.get();
  m_console.current = pSecond.get();
  app()->broadcastRefresh(kChanged, QString());
  ASSERT_EQ(m_dock->areaCount(), 2);
  EXPECT_EQ(m_dock->widget(), m_dock->areaOf(pSecond.get()));
  EXPECT_FALSE(managerOf(pSecond.get())->invertFilter) << "its own state";

  m_console.current = m_pDb.get();
  app()->broadcastRefresh(kChanged, QString());
  EXPECT_EQ(m_dock->widget(), first);
  EXPECT_TRUE(firstManager->invertFilter) << "kept";

  // Closing the second: the console no longer lists it, the drawing still lives.
  QPointer<QScrollArea> second = m_dock->areaOf(pSecond.get());
  m_console.open.removeAll(pSecond.get());
  app()->broadcastRefresh(kClosed, QString());
  // The guarded pointer turns null only when the area is really deleted. No events have been
  // processed since the broadcast, so a deletion put off to the event loop would fail here.
  EXPECT_FALSE(second);
  EXPECT_EQ(m_dock->areaCount(), 1);
  pSecond = nullptr;

  // The last drawing closes: no drawing is current, its page goes all the same.
  QPointer<QScrollArea> last = first;
  m_console.open.clear();
  m_console.current = nullptr;
  app()->broadcastRefresh(kClosed, QString());
  EXPECT_FALSE(last);
  EXPECT_EQ(m_dock->areaCount(), 0);
  m_pDb = nullptr;
  // Runs whatever is still queued now that both pages and both drawings are released.
  QCoreApplication::processEvents();
}

TEST_F(LayersDockTest, TableChangesRefreshThePageOnceAfterTheyHappen)
{
  m_dock.reset(new kvnLayersDockWidget);
  m_dock->show();
  odqLayerPropertyManager* manager = managerOf(m_pDb.get());
  ASSERT_TRUE(manager);
  // Drains what showing the dock has queued, so the count below starts with no refresh
  // outstanding.
  QCoreApplication::processEvents();
  int refreshes = 0;
  QObject::connect(manager, &odqLayerPropertyManager::onWidgetsUpdated, [&] { ++refreshes; });
  // Lowered by hand, so that finding it raised after the loop proves the table changes did it.
  manager->rebuildLayerWidgets = false;
  for (int i = 0; i < 50; ++i)
    addLayer(QStringLiteral("Bed %1").arg(i).toStdWString().c_str());
  EXPECT_EQ(refreshes, 0) << "never inside the notification";
  EXPECT_TRUE(manager->rebuildLayerWidgets);
  EXPECT_TRUE(manager->isRefreshPending());
  // One pass of the event loop: fifty additions, "Bed 0" to "Bed 49", give one refresh, and that
  // one already shows the last of them.
  QCoreApplication::processEvents();
  EXPECT_EQ(refreshes, 1) << "coalesced";
  EXPECT_TRUE(manager->lastPageText().contains(QStringLiteral("Name=\"Bed 49\" Type=\"row\"")));
  // The page text alone is not enough: the grid's model must have taken the new row too.
  EXPECT_TRUE(manager->layersModel->indexForPath(QStringLiteral("Layers/Bed 49/Name")).isValid());

  // Undo of a rename made in the dock: the grid follows after the command.
  m_pDb->startUndoRecord();
  ASSERT_TRUE(setPageValue(manager, QStringLiteral("Layers/Bed 3/Name"), QStringLiteral("Roses")));
  QCoreApplication::processEvents();
  // The rename's own refresh has run by now, so the count of one after the undo belongs to the
  // undo alone.
  refreshes = 0;
  m_pDb->undo();
  QCoreApplication::processEvents();
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(manager->lastPageText().contains(QStringLiteral("Name=\"Bed 3\" Type=\"row\"")));
  EXPECT_FALSE(manager->lastPageText().contains(QStringLiteral("Name=\"Roses\"")));
}

// Destroys a manager while a refresh is still queued for it, then changes the table again. Neither
// the queued refresh nor the later change may reach the counter.
TEST_F(LayersDockTest, AChangeWhileTheManagerGoesCausesNoRefresh)
{
  std::unique_ptr<odqLayerPropertyManager> manager(createLayerPropertyManager(m_pDb.get(), nullptr));
  ASSERT_TRUE(manager);
  // This reference keeps the reactor alive past its manager, so its cleared parent can be checked
  // and it can still be notified.
  kvnLayersTableReactorPtr reactor = manager->tableReactor;
  int refreshes = 0;
  QObject::connect(manager.get(), &odqLayerPropertyManager::onWidgetsUpdated, [&] { ++refreshes; });
  addLayer(L"Pond");
  EXPECT_TRUE(manager->isRefreshPending());
  manager.reset();
  EXPECT_EQ(reactor->parent(), nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(refreshes, 0);
  addLayer(L"Stream");
  // Called directly as well, since a detached reactor no longer hears from the table and the path
  // without a parent would otherwise go untested.
  reactor->modified(nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(refreshes, 0) << "detached from the table";
}

TEST_F(LayersDockTest, ADrawingFreedUnderItsManagerIsNotReadAgain)
{
  OdDbDatabasePtr pGone = m_services.createDatabase(true, OdDb::kMetric);
  std::unique_ptr<odqLayerPropertyManager> manager(createLayerPropertyManager(pGone.get(), nullptr));
  ASSERT_TRUE(manager);
  // Leaves a refresh queued for a drawing that is gone before the event loop runs again.
  addLayer(L"Hedge", pGone.get());
  pGone = nullptr;
  EXPECT_EQ(manager->database, nullptr);
  QCoreApplication::processEvents();
  // With the database pointer cleared the refresh has nothing to read and reports false, and the
  // manager can still be destroyed after it.
  EXPECT_FALSE(refreshPage(manager.get()));
  manager.reset();
}

TEST_F(LayersDockTest, TheNameFilterNarrowsTheGridAsItIsTyped)
{
  addLayer(L"Walls");
  addLayer(L"Trees");
  m_dock.reset(new kvnLayersDockWidget);
  m_dock->resize(600, 700);
  m_dock->show();
  m_dock->activateWindow();
  // A widget has keyboard focus only in the active window, which the focus check further down
  // relies on.
  QApplication::setActiveWindow(m_dock.get());
  QCoreApplication::processEvents();
  ASSERT_TRUE(kvnNameFilterField(m_dock.get()));
  EXPECT_EQ(kvnShownLayers(m_dock.get()), (QStringList{"0", "Walls", "Trees"}));

  // Typed key by key, no Return: the grid follows, the field keeps its focus.
  QTest::mouseClick(kvnNameFilterField(m_dock.get()), Qt::LeftButton);
  for (const QChar c : QStringLiteral("wall*"))
  {
    // The field is looked up again for each key, because a refresh between keys may have put
    // another widget in its place. The filter grows as "w", "wa", "wal", "wall", "wall*", with the
    // events processed after each step.
    ASSERT_TRUE(kvnNameFilterField(m_dock.get()));
    QTest::keyClicks(kvnNameFilterField(m_dock.get()), QString(c));
    QCoreApplication::processEvents();
  }
  QLineEdit* field = kvnNameFilterField(m_dock.get());
  ASSERT_TRUE(field);
  EXPECT_EQ(field->text(), QStringLiteral("wall*")) << "no key lost";
  EXPECT_TRUE(field->hasFocus());
  // "wall*" finds "Walls", so case does not count, and "Trees" drops out. Layer "0" does not match
  // and is listed only because it is current.
  EXPECT_EQ(kvnShownLayers(m_dock.get()), (QStringList{"0", "Walls"})) << "the current layer stays";

  // Emptied: every layer again.
  field->selectAll();
  // With everything selected, one key empties the field in a single edit.
  QTest::keyClick(field, Qt::Key_Backspace);
  QCoreApplication::processEvents();
  EXPECT_EQ(kvnShownLayers(m_dock.get()), (QStringList{"0", "Walls", "Trees"}));
  EXPECT_TRUE(managerOf(m_pDb.get())->lastPageText().contains(QStringLiteral("Name=\"FILTER_NAME\"")));
}

TEST_F(LayersDockTest, NoConsoleNoPage)
{
  // Withdrawn before the dock is made, so neither showing it nor either broadcast finds a console
  // to ask for drawings.
  app()->unregisterService(QStringLiteral("kvn.IConsole"), &m_console);
  m_dock.reset(new kvnLayersDockWidget);
  m_dock->show();
  EXPECT_EQ(m_dock->areaCount(), 0);
  app()->broadcastRefresh(kChanged, QString());
  app()->broadcastRefresh(kClosed, QString());
  EXPECT_EQ(m_dock->areaCount(), 0);
  // Put back because TearDown unregisters it again.
  app()->registerService(QStringLiteral("kvn.IConsole"), &m_console);
}

} // namespace
