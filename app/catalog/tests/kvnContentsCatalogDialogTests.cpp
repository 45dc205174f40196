// The catalog dialog over a small library: mirrored categories, finding a
// category by id, the tab rule of the drawing's materials, the slider, the
// search, the delegates, the context menus and what OK hands back.
#include "kvnCatalogTestSupport.h"

#include "kvnCatalogFiles.h"
#include "kvnContentsCatalogDialog.h"
#include "kvnCatalogDialogTestSupport.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>

using namespace kvnCatalog;

namespace {

// Puts bench, Trees/oak and sky on disk before the dialog is built, because the tests expect them
// in the catalogs from the start. A test that adds files later has to reload or rebuild the
// catalogs itself.
class DialogTest : public CatalogTest
{
protected:
  void SetUp() override
  {
    CatalogTest::SetUp();
    touch(QStringLiteral("Objects/bench.dwg"));
    touch(QStringLiteral("Objects/Trees/oak.ies"));
    picture(QStringLiteral("Backplates/sky.png"), QSize(300, 100));
    dialog = rebuiltCatalogDialog();
  }
  void TearDown() override
  {
    // The dialog is destroyed while the content root setting still stands; the base class removes
    // that setting afterwards.
    dialog.reset();
    CatalogTest::TearDown();
  }
  // The tests compare this with nullptr to check that no category is current.
  kvnIContentItem* currentCategory() const { return itemFromIndex(dialog->categoryTree()->currentIndex()); }
  kvnIContentItem* current(QListView* list) const { return itemFromIndex(list->currentIndex()); }
  std::unique_ptr<kvnContentsCatalogDialog> dialog;
};

TEST_F(DialogTest, SystemCategoriesAreMirroredIntoTheUserCatalogOnce)
{
  kvnContentsCatalogCategoriesFilterModel* filter = dialog->categoriesFilter();
  kvnIContentItem* user = userCatalog()->root().get();
  const int before = user->childCount();
  // The user catalog's own skeleton already holds the seven by name; the
  // system's folder sub-categories are mirrored under them.
  EXPECT_EQ(before, 7);
  // The map leads from the id of a system category to its twin's row in the user catalog: the key
  // is "Objects", while the row found has the id UserContents/Objects.
  const QModelIndex objects = filter->userIndexById().value(QStringLiteral("Objects"));
  ASSERT_TRUE(objects.isValid());
  EXPECT_EQ(itemFromIndex(objects)->displayName(), QStringLiteral("Objects"));
  // A category made from a folder has the absolute path as its id, so trees serves both as the key
  // and as the expected itemPath.
  const QString trees = root + QStringLiteral("/Objects/Trees");
  ASSERT_TRUE(filter->userIndexById().contains(trees));
  kvnIContentItem* mirrored = itemFromIndex(filter->userIndexById().value(trees));
  EXPECT_EQ(mirrored->itemPath(), trees);
  // toSystemIndex() is the way back, from the twin to the system category it mirrors.
  EXPECT_EQ(itemFromIndex(filter->toSystemIndex(filter->userIndexById().value(trees)))->itemPath(), trees);
  // A second pass has to recognise the twins of the first one, so the count at the top stays 7
  // instead of growing.
  filter->mirrorCategories(QModelIndex(), QModelIndex(), true);
  EXPECT_EQ(user->childCount(), before);

  // A category only the user has: no system twin, found after one pass.
  ASSERT_TRUE(userCatalog()->insertRows(0, 1));
  const QModelIndex mine = userCatalog()->index(0, 0);
  EXPECT_FALSE(filter->toSystemIndex(mine).isValid());
  EXPECT_FALSE(filter->userIndexById().contains(itemFromIndex(mine)->itemId()));
}

// The steps share one dialog, so the later ones also check that an earlier selection is replaced.
// They go from a plain key through a suffix, a trailing slash and a key with an entry to an
// unknown id and an empty one.
TEST_F(DialogTest, CategoriesAreFoundByKeySuffixAndWithAnEntry)
{
  // The user twin of the system category stands in the tree.
  dialog->selectCategoryById(QStringLiteral("Objects"));
  EXPECT_EQ(currentCategory()->itemId(), QStringLiteral("UserContents/Objects"));
  // The title names the level above the current category: Root for Objects, and Objects for Trees
  // further down. At the top there is no level to go up to, so the button is disabled.
  EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("<h2>Root</h2>"));
  EXPECT_EQ(current(dialog->systemList())->displayName(), QStringLiteral("bench"));
  EXPECT_FALSE(dialog->upButton()->isEnabled());

  // The key that matches here is the absolute path, root + "/Objects/Trees".
  dialog->selectCategoryById(QStringLiteral("objects/trees"));  // a suffix, any case
  EXPECT_EQ(currentCategory()->displayName(), QStringLiteral("Trees"));
  EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("<h2>Objects</h2>"));
  EXPECT_EQ(current(dialog->systemList())->displayName(), QStringLiteral("oak"));
  EXPECT_TRUE(dialog->upButton()->isEnabled());
  // Up shows the level above the one the tree shows: here the top.
  dialog->upButton()->click();
  EXPECT_EQ(currentCategory(), nullptr);
  EXPECT_FALSE(dialog->categoryTree()->rootIndex().isValid());

  // Nothing follows the slash, so no entry is named and the list starts at bench, as it does for
  // plain "Objects".
  dialog->selectCategoryById(QStringLiteral("Objects/"));
  EXPECT_EQ(currentCategory()->itemId(), QStringLiteral("UserContents/Objects"));
  EXPECT_EQ(current(dialog->systemList())->displayName(), QStringLiteral("bench"));

  // A key, "/" and the id of an entry of that category: that entry is current.
  touch(QStringLiteral("plans/house.dwg"));
  touch(QStringLiteral("plans/barn.dwg"));
  // Replaces the system's language file by one with a single category of two entries. house is the
  // second, so finding it current shows that the id was followed; barn would be the default.
  json(catalogLanguageFile(false), QJsonDocument(QJsonObject{
    {"displayName", "Root"}, {"itemId", "Root"}, {"itemType", "Category"},
    {"Items", QJsonArray{QJsonObject{
                {"displayName", "Plans"}, {"itemId", "Plans"}, {"itemType", "Category"},
                {"Items", QJsonArray{QJsonObject{{"itemType", "Dwg"}, {"itemId", "Plans/barn"},
                                                 {"itemPath", "plans/barn.dwg"}, {"displayName", "barn"}},
                                     QJsonObject{{"itemType", "Dwg"}, {"itemId", "Plans/house"},
                                                 {"itemPath", "plans/house.dwg"}, {"displayName", "house"}}}}}}}}));
  // The records describe the categories from before the reload, so they are cleared first and the
  // mirroring then fills them anew.
  reloadCatalogs([this] {
    dialog->categoriesFilter()->clearRecords();
    dialog->categoriesFilter()->mirrorCategories(QModelIndex(), QModelIndex(), true);
  });
  dialog->selectCategoryById(QStringLiteral("Plans/house"));
  // This twin carries the system id unchanged, without the UserContents/ prefix that Objects has
  // from the user catalog's skeleton.
  EXPECT_EQ(currentCategory()->itemId(), QStringLiteral("Plans"));
  EXPECT_EQ(current(dialog->systemList())->itemId(), QStringLiteral("Plans/house"));
  // An entry of the language file hands back its path as written there, here a relative one; an
  // entry found on disk, such as bench, gives an absolute path.
  EXPECT_EQ(dialog->chosenItemPath(), QStringLiteral("plans/house.dwg"));

  dialog->selectCategoryById(QStringLiteral("nothing such"));
  EXPECT_EQ(currentCategory(), nullptr);
  EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("<h2>Contents Catalog</h2>"));
  // Only categories at the top: OK gives nothing rather than a folder.
  EXPECT_EQ(dialog->chosenItemPath(), QString());
  // An empty id shows the first key of the map.
  dialog->selectCategoryById(QString());
  EXPECT_EQ(currentCategory(), itemFromIndex(dialog->categoriesFilter()->userIndexById().first()));
}

// Tab 0 is the system's and tab 1 the user's. Choosing the drawing's materials moves to tab 1 and
// hides the tab bar; choosing Backplates brings back both the bar and the tab shown before.
TEST_F(DialogTest, TheDrawingsMaterialsShowOnlyTheUserTabUntilAnotherCategory)
{
  dialog->selectCategoryById(QStringLiteral("Objects"));
  QTabWidget* tabs = dialog->tabs();
  ASSERT_EQ(tabs->currentIndex(), 0);
  dialog->selectCategoryById(QStringLiteral("UserContents/DbMaterials"));
  EXPECT_EQ(tabs->currentIndex(), 1);
  // isHidden() is asked rather than isVisible(), because the dialog was not shown and isVisible()
  // would be false for the bar in either state.
  EXPECT_TRUE(tabs->tabBar()->isHidden());
  EXPECT_EQ(dialog->currentCatalogModel(), userCatalog());
  dialog->selectCategoryById(QStringLiteral("Backplates"));
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_FALSE(tabs->tabBar()->isHidden());
  // The property is back at -1 once the earlier tab has been restored.
  EXPECT_EQ(tabs->property("SavedIndex").toInt(), -1);
}

TEST_F(DialogTest, TheSliderTheSearchAndTheDelegates)
{
  dialog->selectCategoryById(QStringLiteral("Backplates"));
  QListView* list = dialog->systemList();
  const QModelIndex sky = list->currentIndex();
  ASSERT_EQ(current(list)->displayName(), QStringLiteral("sky"));
  // sky.png is 300 pixels wide and comes out at the thumbnail width of 128.
  EXPECT_EQ(sky.data(Qt::DecorationRole).value<QImage>().width(), 128);
  QStyleOptionViewItem option;
  // The row is 30 pixels higher than the thumbnail box: 128 + 30 = 158 here, and 512 + 30 = 542
  // after the slider has moved.
  EXPECT_EQ(list->itemDelegate()->sizeHint(option, sky), QSize(128, 158));
  // One slider step stands for 32 pixels: 16 gives 512, and the 4 set further down gives 128
  // again.
  dialog->slider()->setValue(16);
  // cachedImage() does not load a picture, so a width of 512 shows that moving the slider has
  // already refreshed the thumbnail.
  EXPECT_EQ(contentItem(current(list))->cachedImage().width(), 512);
  EXPECT_EQ(list->itemDelegate()->sizeHint(option, sky), QSize(512, 542));
  dialog->slider()->setValue(4);
  // A category row takes no room in a list; in the tree it is at least 30 high.
  dialog->selectCategoryById(QStringLiteral("Objects"));
  // bench stands in row 0, so the folder Trees is row 1.
  const QModelIndex trees = list->model()->index(1, 0, list->rootIndex());
  ASSERT_EQ(itemFromIndex(trees)->displayName(), QStringLiteral("Trees"));
  EXPECT_FALSE(list->itemDelegate()->sizeHint(option, trees).isValid());
  EXPECT_GE(dialog->categoryTree()->itemDelegate()->sizeHint(option, dialog->categoryTree()->currentIndex()).height(), 30);

  // A word only a sub-category's name holds keeps its parent in the tree.
  dialog->searchEdit()->setText(QStringLiteral("tree"));
  QTreeView* tree = dialog->categoryTree();
  QStringList shown;
  // The rows are read from the tree's own model, where the filter has already taken out what does
  // not match. Trees lies under Objects, so Objects is the one top category left.
  for (int row = 0; row < tree->model()->rowCount(); ++row)
    shown << tree->model()->index(row, 0).data().toString();
  EXPECT_EQ(shown, QStringList{QStringLiteral("Objects")});
  dialog->searchEdit()->clear();
}

TEST_F(DialogTest, ContextMenusFollowTheirEnablingRules)
{
  const QModelIndex objects = dialog->categoriesFilter()->userIndexById().value(QStringLiteral("Objects"));
  dialog->updateCategoryActions(objects);
  // The list holds pointers to the dialog's own actions, so it is taken once and shows the state
  // after later update calls too. Indexes 0 to 3 are checked after updateCategoryActions(), 4 to 7
  // after updateItemActions().
  QList<QAction*> actions = dialog->actions8();
  EXPECT_TRUE(actions[0]->isEnabled());
  EXPECT_TRUE(actions[1]->isEnabled() && actions[1]->isVisible());
  const QModelIndex trees =
    dialog->categoriesFilter()->userIndexById().value(root + QStringLiteral("/Objects/Trees"));
  dialog->updateCategoryActions(trees);
  EXPECT_FALSE(actions[1]->isVisible());  // under a folder category
  // With an invalid index there is no category to act on.
  dialog->updateCategoryActions(QModelIndex());
  EXPECT_FALSE(actions[0]->isEnabled() || actions[2]->isEnabled() || actions[3]->isEnabled());
  EXPECT_FALSE(actions[1]->isVisible());
  QStringList categoryTexts;
  for (QAction* action : dialog->categoryMenu()->actions())
    categoryTexts << action->text();
  EXPECT_EQ(categoryTexts, (QStringList{"Add New Category", "Edit Category Info", "Remove Category",
                                        "Add New Directory Category"}));

  dialog->selectCategoryById(QStringLiteral("Objects"));
  const QModelIndex bench = systemCatalog()->indexForPath(QStringLiteral("Objects/bench"));
  dialog->updateItemActions(bench);
  EXPECT_EQ(actions[4]->text(), QStringLiteral("Import Items"));
  EXPECT_EQ(actions[5]->text(), QStringLiteral("Rename Item"));
  EXPECT_TRUE(actions[6]->isEnabled());
  EXPECT_FALSE(actions[7]->isEnabled());
  EXPECT_FALSE(actions[7]->isVisible());
  dialog->selectCategoryById(QStringLiteral("UserContents/DbMaterials"));
  // No entry is given and the current category is the drawing's materials, so importing and
  // renaming are both off.
  dialog->updateItemActions(QModelIndex());
  EXPECT_FALSE(actions[4]->isEnabled() || actions[5]->isEnabled() || actions[6]->isEnabled());

  // The file is closed when the lambda returns, so it is not held open while the actions run.
  const QByteArray before = [&] {
    QFile file(catalogLanguageFile(true));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }();
  // Without the property services no page opens: the actions that need one
  // change nothing (adding an entry needs none before its page).
  const int rows = userCatalog()->rowCount();
  for (QAction* action : actions)
    if (action != actions[4])
      action->trigger();
  // The row count covers the model in memory and the bytes cover what is saved; neither may
  // change.
  EXPECT_EQ(userCatalog()->rowCount(), rows);
  QFile file(catalogLanguageFile(true));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
}

TEST_F(DialogTest, AListStartsAtItsFirstEntryThatIsNoFolder)
{
  // Aspens comes before bench, which puts a folder in row 0. The list has to pass over it to make
  // bench current.
  touch(QStringLiteral("Objects/Aspens/birch.ies"));
  rebuildSystemCatalog(false);
  rebuildUserCatalog(false);
  // The file was added after the fixture had built its catalogs, so a new dialog is made over the
  // rebuilt ones. reset() deletes the old dialog after the new one exists.
  dialog.reset(new kvnContentsCatalogDialog(nullptr, Qt::Dialog));
  dialog->categoriesFilter()->clearRecords();
  dialog->categoriesFilter()->mirrorCategories(QModelIndex(), QModelIndex(), true);
  dialog->selectCategoryById(QStringLiteral("Objects"));
  QListView* list = dialog->systemList();
  ASSERT_EQ(itemFromIndex(list->model()->index(0, 0, list->rootIndex()))->type(), kCategory) << "a folder comes first";
  ASSERT_TRUE(current(list));
  EXPECT_EQ(current(list)->displayName(), QStringLiteral("bench"));
  EXPECT_EQ(dialog->chosenItemPath(), root + QStringLiteral("/Objects/bench.dwg"));
}

TEST_F(DialogTest, OkDoubleClickAndCancelThroughTheDialog)
{
  dialog->selectCategoryById(QStringLiteral("Objects"));
  dialog->show();
  // Sends the signal a real double click would send, without needing mouse events or a laid out
  // list.
  emit dialog->systemList()->doubleClicked(dialog->systemList()->currentIndex());
  EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
  EXPECT_EQ(dialog->chosenItemPath(), root + QStringLiteral("/Objects/bench.dwg"));
  EXPECT_TRUE(catalogReady());
  // The folder "Trees" made current in the list: OK hands back no folder.
  QListView* list = dialog->systemList();
  QModelIndex trees;
  // Looks for the folder by its type, so the test does not depend on the order of the rows.
  for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
    const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
    if (itemFromIndex(index)->type() == kCategory)
      trees = index;
  }
  ASSERT_TRUE(trees.isValid());
  ASSERT_EQ(itemFromIndex(trees)->itemPath(), root + QStringLiteral("/Objects/Trees"));
  list->setCurrentIndex(trees);
  dialog->show();
  dialog->accept();
  // The path of bench from the double click must not remain once a folder is current.
  EXPECT_EQ(dialog->chosenItemPath(), QString());
  dialog->show();
  dialog->findChild<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->text() == QLatin1String("Cancel"))
      button->click();
  // accept() left the result at Accepted, so Rejected comes from the click on Cancel.
  EXPECT_EQ(dialog->result(), int(QDialog::Rejected));
}

} // namespace
