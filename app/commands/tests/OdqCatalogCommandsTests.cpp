// "setob" through the console, as the code that asks for a library entry
// types it, with a content library laid out in a temporary folder.
#include "kvnCommandsTestSupport.h"

#include "kvnCatalogFiles.h"
#include "kvnContentsCatalogDialog.h"

#include "OdDbLayerTable.h"
#include "OdPropServicesImpl.h"
#include "OdqPropDialogs.h"
#include "OdqPropertyDialog.h"

#include <QAction>

#include <QListView>
#include <QTabWidget>
#include <QTreeView>
#include <QTimer>

#include <functional>

namespace {

class CatalogCommandsTest : public CommandsTest
{
protected:
  void SetUp() override
  {
    CommandsTest::SetUp();
    root = dir.path() + QStringLiteral("/library");
    for (const char* file : {"Objects/bench.dwg", "Objects/Trees/oak.ies"})
      touch(root + QLatin1Char('/') + QLatin1String(file));
    kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("Tavisto/Contents"), root);
  }
  void TearDown() override
  {
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("Tavisto/Contents"));
    CommandsTest::TearDown();
  }
  static void touch(const QString& path)
  {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  // Acts on the dialog once it is shown (the catalogs load before that).
  static void whenShown(std::function<void(kvnContentsCatalogDialog*)> act)
  {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act]() {
      kvnContentsCatalogDialog* dialog = kvnCatalog::contentsCatalogDialog();
      if (!dialog || !dialog->isVisible())
        return;
      timer->stop();
      timer->deleteLater();
      act(dialog);
    });
    timer->start();
  }
  QTemporaryDir dir;
  QString root;
};

TEST_F(CatalogCommandsTest, SetobHandsTheChosenEntryBackAndNothingOnCancel)
{
  QString title;
  whenShown([&](kvnContentsCatalogDialog* dialog) {
    title = dialog->tabs()->tabText(dialog->tabs()->currentIndex());
    dialog->accept();
  });
  run("setob Objects/");
  EXPECT_EQ(title, QStringLiteral("System Contents"));
  EXPECT_EQ(m_console->storedCommandResult().toQString(), root + QStringLiteral("/Objects/bench.dwg"));
  // A fresh root got both catalogs' files on first use.
  EXPECT_TRUE(QFileInfo::exists(kvnCatalog::catalogLanguageFile(false)));
  EXPECT_TRUE(QFileInfo::exists(kvnCatalog::catalogLanguageFile(true)));

  whenShown([](kvnContentsCatalogDialog* dialog) { dialog->reject(); });
  run("setob Objects/");
  EXPECT_TRUE(m_console->storedCommandResult().isEmpty());

  // A folder added to the library shows at the next opening.
  touch(root + QStringLiteral("/Objects/Benches/park.dwg"));
  QStringList names;
  whenShown([&](kvnContentsCatalogDialog* dialog) {
    QListView* list = dialog->systemList();
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
      names << list->model()->index(row, 0, list->rootIndex()).data().toString();
    dialog->accept();
  });
  run("setob Objects/Benches");
  EXPECT_EQ(names, QStringList{QStringLiteral("park")});
  EXPECT_EQ(m_console->storedCommandResult().toQString(), root + QStringLiteral("/Objects/Benches/park.dwg"));
}

TEST_F(CatalogCommandsTest, OkWithACategoryCurrentHandsBackNothing)
{
  whenShown([](kvnContentsCatalogDialog* dialog) {
    QListView* list = dialog->systemList();
    list->setCurrentIndex(list->model()->index(0, 0, list->rootIndex()));
    dialog->accept();
  });
  // The first entry starts current; with the Trees folder chosen in the
  // objects list nothing goes back.
  run("setob Objects/Trees");
  EXPECT_TRUE(m_console->storedCommandResult().toQString().endsWith(QStringLiteral("oak.ies")));
  whenShown([](kvnContentsCatalogDialog* dialog) {
    QListView* list = dialog->systemList();
    list->setRootIndex(list->rootIndex().parent());
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
      const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
      if (index.data(kvnContentsCatalogModel::TypeRole).toInt() == 0)
        list->setCurrentIndex(index);
    }
    dialog->accept();
  });
  run("setob Objects/Trees");
  EXPECT_TRUE(m_console->storedCommandResult().isEmpty());
}

// An Enter at "CategoryID" opens the catalog on the first category of its
// map in key order (every key ends with the empty text); Cancel hands back
// nothing, and an entry chosen there goes back.
TEST_F(CatalogCommandsTest, SetobWithoutACategoryOpensOnTheFirstCategory)
{
  QString current;
  whenShown([&](kvnContentsCatalogDialog* dialog) {
    current = dialog->categoryTree()->currentIndex().data().toString();
    dialog->reject();
  });
  run("setob;;");
  EXPECT_EQ(current, QStringLiteral("Trees")) << "the first key of this library's map";
  EXPECT_TRUE(m_console->storedCommandResult().isEmpty());

  QString chosen;
  whenShown([&](kvnContentsCatalogDialog* dialog) {
    QListView* list = dialog->systemList();
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
    {
      const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
      if (index.data(kvnContentsCatalogModel::TypeRole).toInt() != 0)
      {
        list->setCurrentIndex(index);
        chosen = index.data().toString();
        break;
      }
    }
    dialog->accept();
  });
  run("setob;;");
  EXPECT_EQ(chosen, QStringLiteral("oak"));
  EXPECT_EQ(m_console->storedCommandResult().toQString(), root + QStringLiteral("/Objects/Trees/oak.ies"));
}

// The context menus' actions in the dialog "setob" shows: a category and an
// entry added there are in the tree at the next opening; an entry whose
// "Add Item" was cancelled is not.
TEST_F(CatalogCommandsTest, EditsInTheDialogLastUntilTheNextOpening)
{
  registerPropServices();
  installPropDialogWork(&OdqPropDialogWork::instance());
  QStringList pages;
  OdqPropertyDialog::setHeadlessHandler([&](OdqPropertyDialog* shown) {
    pages << shown->windowTitle();
    OdPropSource* page = kvnCatalog::contentsCatalogDialog()->activePropertyPage();
    OdPropSource::Action_t action = 0;
    if (shown->windowTitle() == QLatin1String("Add Category"))
      page->setPropertyValue(OD_T("CategoryName"), OD_T("Paving"), action);
    if (pages.size() == 2) {
      // An entry is listed when its file is there.
      page->setPropertyValue(OD_T("ItemPath"), OdString::fromQString(root + QStringLiteral("/Objects/bench.dwg")),
                             action);
      page->setPropertyValue(OD_T("ItemName"), OD_T("Granite setts"), action);
    }
    return pages.size() <= 2 ? 1 : 0;
  });
  whenShown([](kvnContentsCatalogDialog* dialog) {
    dialog->tabs()->setCurrentIndex(1);
    dialog->actions8()[0]->trigger();  // Add New Category under the current one
    kvnIContentItem* top = kvnCatalog::itemFromIndex(dialog->categoryTree()->currentIndex());
    const QModelIndex paving = kvnCatalog::userCatalog()->index(top->indexOfChildByName(QStringLiteral("Paving")), 0,
                                                                kvnCatalog::userCatalog()->indexOfNode(top));
    dialog->categoryTree()->setCurrentIndex(dialog->categoriesFilter()->mapFromSource(paving));
    dialog->actions8()[4]->trigger();  // Add New Items: OK
    dialog->actions8()[4]->trigger();  // and one more, cancelled
    dialog->reject();
  });
  run("setob MaterialsLibrary");
  EXPECT_EQ(pages, (QStringList{"Add Category", "Add Item", "Add Item"}));

  QStringList entries;
  whenShown([&](kvnContentsCatalogDialog* dialog) {
    dialog->tabs()->setCurrentIndex(1);
    kvnIContentItem* top = kvnCatalog::itemFromIndex(dialog->categoryTree()->currentIndex());
    const int row = top ? top->indexOfChildByName(QStringLiteral("Paving")) : -1;
    if (row >= 0)
      for (const kvnContentItemPtr& entry : top->child(row)->children())
        entries << entry->displayName();
    dialog->reject();
  });
  run("setob MaterialsLibrary");
  EXPECT_EQ(entries, QStringList{QStringLiteral("Granite setts")});
  OdqPropertyDialog::setHeadlessHandler(nullptr);
  installPropDialogWork(nullptr);
  unregisterPropServices();
}

// A script answers "layer" and the catalog on its own lines, as headless as
// on a display: neither the layer dock nor the catalog opens, and the line
// after the answers runs as the next command.
TEST_F(CatalogCommandsTest, AScriptAnswersTheLayerAndCatalogQuestionsOnItsLines)
{
  run("qnew");
  OdDbDatabasePtr db = OdDbDatabase::cast(m_console->currentDatabase());
  ASSERT_FALSE(db.isNull());
  bool opened = false;
  whenShown([&](kvnContentsCatalogDialog* dialog) {
    opened = true;
    dialog->reject();
  });
  const QString script = kvn::testing::writeFile(dir.filePath(QStringLiteral("answers.scr")),
                                                 "layer\nMake\nPaths\nNew\nTrees\nExit\n"
                                                 "setob\nObjects/\nObjects/bench.dwg\n"
                                                 "endofscript\n");
  clearLines();
  run(QStringLiteral("script \"%1\"").arg(script));
  ASSERT_TRUE(waitUntil([&]() { return printed(QStringLiteral("ENDOFSCRIPT")); }, 20000)) << lines().join('\n').toStdString();
  EXPECT_FALSE(opened);
  EXPECT_FALSE(printed(QStringLiteral("The layer dock is not available."))) << lines().join('\n').toStdString();
  OdDbLayerTablePtr layers = OdDbLayerTable::cast(db->getLayerTableId().safeOpenObject());
  EXPECT_FALSE(layers->getAt(OD_T("Paths")).isNull());
  EXPECT_FALSE(layers->getAt(OD_T("Trees")).isNull());
  EXPECT_EQ(db->getCLAYER(), layers->getAt(OD_T("Paths")));
  EXPECT_EQ(m_console->storedCommandResult().toQString(), QStringLiteral("Objects/bench.dwg"));
}

} // namespace
