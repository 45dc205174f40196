// "setob" through the console, as the code that asks for a library entry
// types it, with a content library laid out in a temporary folder.
#include "kvnCommandsTestSupport.h"

#include "kvnCatalogFiles.h"
#include "kvnContentsCatalogDialog.h"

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
    app()->settings().setValue(QStringLiteral("Tavisto/Contents"), root);
  }
  void TearDown() override
  {
    app()->settings().remove(QStringLiteral("Tavisto/Contents"));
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

} // namespace
