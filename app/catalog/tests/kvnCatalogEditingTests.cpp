// The catalog dialog's editing actions through the program's property
// services, the dialogs answered by their headless hook, message boxes and
// the file dialog by the test application's: what each action writes into
// both catalogs and their files, and what it does on disk.
#include "kvnCatalogPageTestSupport.h"
#include "kvnCatalogTestSupport.h"

#include "kvnCatalogFiles.h"
#include "kvnCatalogPages.h"
#include "kvnContentsCatalogDialog.h"
#include "kvnCatalogDialogTestSupport.h"

#include "OdDbServicesTestUtils.h"
#include "OdPropServicesImpl.h"
#include "OdqPropDialogs.h"
#include "OdqPropertyDialog.h"
#include "kvnTestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QTabWidget>
#include <QTreeView>

using namespace kvnCatalog;

namespace {

// Replaces the host's file dialog: the path in answer is what the user "chose", and the caption
// and default name of each call are recorded for the test to compare. A test sets answer before it
// triggers the import.
class ScriptedFileHost : public ExHostAppServices
{
public:
  QString answer;
  QStringList captions, defaultNames;
  OdString fileDialog(int, const OdString& caption, const OdString&, const OdString& defaultName,
                      const OdString&) override
  {
    captions << caption.toQString();
    defaultNames << defaultName.toQString();
    return OdString::fromQString(answer);
  }
};

kvnTestApplication* app() { return kvnTestApplication::instance(); }

// The first object of the catalog file's tree with the display name.
QJsonObject findByName(const QJsonObject& object, const QString& name, int depth = 0)
{
  if (object.value(QStringLiteral("displayName")).toString() == name)
    return object;
  // The root is depth 0, so objects down to depth 17 are still compared by name but those at 17
  // are not descended into. An object is compared before its children, so the outermost match on a
  // branch wins. An empty object means not found.
  if (depth > 16)
    return QJsonObject();
  for (const QJsonValue& child : object.value(QStringLiteral("Items")).toArray()) {
    const QJsonObject found = findByName(child.toObject(), name, depth + 1);
    if (!found.isEmpty())
      return found;
  }
  return QJsonObject();
}

// Fixture for the editing slots: a small library on disk, the property services and a dialog on
// both catalogs. A test picks a category with select() or selectByPath(), scripts the answers with
// onDialogs() and answerBoxes(), calls a slot, and then compares the nodes, the saved catalog
// files and the folders. The selection matters because the slots act on the current category and
// on the catalog whose tab is in front.
class EditingTest : public CatalogTest
{
protected:
  // The library files are made before the dialog, because rebuiltCatalogDialog() builds the
  // catalogs from what is on disk at that moment. The application object is shared between tests,
  // so its recorded messages are cleared first.
  void SetUp() override
  {
    CatalogTest::SetUp();
    registerPropServices();
    installPropDialogWork(&OdqPropDialogWork::instance());
    app()->hostServices = &m_host;
    app()->messageBoxes.clear();
    app()->statusMessages.clear();
    touch(QStringLiteral("Objects/bench.dwg"));
    touch(QStringLiteral("Objects/Trees/oak.ies"));
    picture(QStringLiteral("Backplates/sky.png"));
    QDir().mkpath(at(QStringLiteral("UserContents/Objects")));
    QDir().mkpath(at(QStringLiteral("UserContents/Models")));
    dialog = rebuiltCatalogDialog();
  }
  // Takes things down from the outside in: the handler captures this fixture and the application
  // points at m_host, so both are detached before their targets go, and the dialog is destroyed
  // while the property services are still registered.
  void TearDown() override
  {
    OdqPropertyDialog::setHeadlessHandler(nullptr);
    app()->setMessageBoxAnswer({});
    app()->hostServices = nullptr;
    // The thumbnail test sets both shared models to 64 by 64, so the usual size is put back for
    // the tests that follow.
    for (kvnContentsCatalogModel* model : {systemCatalog(), userCatalog()})
      model->setThumbnailSize(QSize(128, 128));
    dialog.reset();
    installPropDialogWork(nullptr);
    unregisterPropServices();
    CatalogTest::TearDown();
  }

  // Each property dialog: its title is recorded, then answer gets its page
  // and says OK (true) or Cancel.
  void onDialogs(std::function<bool(OdPropSource*)> answer)
  {
    // The handler stays installed until the next onDialogs() call or TearDown(), so later actions
    // in a test get the same answer again. Anything a test captures by reference must live that
    // long. The titles add up over the whole test, which lets a test show that no dialog opened.
    OdqPropertyDialog::setHeadlessHandler([this, answer](OdqPropertyDialog* shown) {
      titles << shown->windowTitle();
      return answer(dialog->activePropertyPage()) ? 1 : 0;
    });
  }
  // Gives the same answer to every box, whatever its title or text. The number is a QMessageBox
  // button value; 0 is no button and plays a box that was closed.
  void answerBoxes(int answer)
  {
    app()->setMessageBoxAnswer([answer](const QString&, const QString&) { return answer; });
  }
  // Enters a value the way the dialog's page would receive it. The page is expected to report true
  // even for a name it refuses, so a refusal has to be read from the page's XML instead.
  static void set(OdPropSource* page, const char* name, const QString& value)
  {
    OdPropSource::Action_t action = 0;
    EXPECT_TRUE(page->setPropertyValue(OdString(name), OdString::fromQString(value), action)) << name;
  }
  static QString xmlOf(OdPropSource* page)
  {
    OdString xml;
    page->getPropertyValuesXml(xml);
    return xml.toQString();
  }
  // Selects the category of the id in the tree, the tab of the catalog in front.
  kvnIContentItem* select(const QString& id, bool systemInFront)
  {
    // Tab 0 is "System Contents" and tab 1 is "User Contents".
    dialog->tabs()->setCurrentIndex(systemInFront ? 0 : 1);
    dialog->selectCategoryById(id);
    // The tree shows the user catalog, so the node returned belongs to that catalog even when the
    // system tab is in front.
    return itemFromIndex(dialog->categoryTree()->currentIndex());
  }
  // Makes the user category of the path current in the tree.
  kvnIContentItem* selectByPath(const QString& path, kvnIContentItem* under = nullptr, int depth = 0)
  {
    // Searches depth first and compares whole item paths, which helps with categories whose id is
    // awkward to spell out. The depth limit of 8 covers categories down to eight levels below the
    // starting node.
    kvnIContentItem* node = under ? under : userCatalog()->root().get();
    for (int i = 0; i < node->childCount() && depth < 8; ++i) {
      kvnIContentItem* child = node->child(i).get();
      if (child->type() != kCategory)
        continue;
      if (child->itemPath() == path) {
        // The tree works on the filter proxy, so the catalog's index has to be mapped first. A row
        // the filter hides maps to an invalid index, and the check that follows then gives null.
        dialog->categoryTree()->setCurrentIndex(
          dialog->categoriesFilter()->mapFromSource(userCatalog()->indexOfNode(child)));
        return itemFromIndex(dialog->categoryTree()->currentIndex()) == child ? child : nullptr;
      }
      if (kvnIContentItem* found = selectByPath(path, child, depth + 1))
        return found;
    }
    return nullptr;
  }
  // Reads the saved file and not the model, so a test that finds a change here has also shown that
  // the action saved it.
  static QJsonObject catalogFile(bool user)
  {
    EXPECT_TRUE(pythonReadsJson(catalogLanguageFile(user)));
    return QJsonDocument::fromJson(kvn::testing::readFile(catalogLanguageFile(user))).object();
  }
  // Gives the child's row, or -1 when no child has the name.
  static int childNamed(kvnIContentItem* category, const QString& name) { return category->indexOfChildByName(name); }

  // Declared first, so it is constructed before the host and the dialog and destroyed after them.
  OdDbRuntimeScope m_runtime;
  OdStaticRxObject<ScriptedFileHost> m_host;
  std::unique_ptr<kvnContentsCatalogDialog> dialog;
  QStringList titles;
};

// Runs the one slot in four settings: a plain category, a folder category, a name the page
// refuses, and a category of both catalogs.
TEST_F(EditingTest, AddCategoryTestsTheNameBeforeAndAfterTheDialog)
{
  // "User Contents" in front: the user catalog alone gets it.
  kvnIContentItem* assets = select(QStringLiteral("Viewer Assets"), false);
  ASSERT_NE(assets, nullptr);
  onDialogs([](OdPropSource*) { return true; });
  dialog->onAddCategory(false);
  EXPECT_EQ(titles, QStringList{QStringLiteral("Add Category")});
  EXPECT_GE(childNamed(assets, QStringLiteral("New Category")), 0);
  EXPECT_FALSE(findByName(catalogFile(true), QStringLiteral("New Category")).isEmpty());
  EXPECT_TRUE(findByName(catalogFile(false), QStringLiteral("New Category")).isEmpty());

  // The default name taken: stopped before any dialog.
  dialog->onAddCategory(false);
  // Still the one title from the first call: the second call ended at the duplicate check, with a
  // message box and no dialog.
  EXPECT_EQ(titles.size(), 1);
  EXPECT_EQ(app()->messageBoxes.value(0),
            QStringLiteral("Duplicate Category: A category with the same name already exists!"));

  // Under a folder category the name makes a folder; a typed duplicate is refused after OK.
  kvnIContentItem* models = select(QStringLiteral("UserContents/Models"), false);
  ASSERT_NE(models, nullptr);
  onDialogs([](OdPropSource* page) { return set(page, "CategoryName", QStringLiteral("Shrubs")), true; });
  dialog->onAddCategory(false);
  const QString shrubs = at(QStringLiteral("UserContents/Models/Shrubs"));
  EXPECT_TRUE(QFileInfo(shrubs).isDir());
  const int row = childNamed(models, QStringLiteral("Shrubs"));
  ASSERT_GE(row, 0);
  EXPECT_EQ(models->child(row)->itemPath(), shrubs);
  // The id is the prefix "UserContents/" followed by the folder's whole path, unlike the parent id
  // plus uuid that insertRows() gives a fresh row.
  EXPECT_EQ(models->child(row)->itemId(), QStringLiteral("UserContents/") + shrubs);
  // The next opening finds it again (a top-level library folder's file keeps
  // no children: they come from its folder).
  reloadCatalogs([this] {
    // Loading replaces the nodes, so the recorded indexes are dropped before the categories are
    // mirrored anew.
    dialog->categoriesFilter()->clearRecords();
    dialog->categoriesFilter()->mirrorCategories(QModelIndex(), QModelIndex(), true);
  });
  // The earlier pointer led into the tree that was replaced, so the category is looked up again.
  models = select(QStringLiteral("UserContents/Models"), false);
  ASSERT_NE(models, nullptr);
  EXPECT_GE(childNamed(models, QStringLiteral("Shrubs")), 0);
  const int children = models->childCount();
  app()->messageBoxes.clear();
  // The handler still types "Shrubs". The default "New Category" is free here, so the check before
  // the dialog passes and only the one after OK can refuse; the child count must come out
  // unchanged.
  dialog->onAddCategory(false);
  EXPECT_EQ(models->childCount(), children);
  EXPECT_EQ(app()->messageBoxes.size(), 1);

  // A name that would leave the folder is refused on the page, with its reason.
  QString refusedXml;
  onDialogs([&](OdPropSource* page) {
    set(page, "CategoryName", QStringLiteral("../Escape"));
    refusedXml = xmlOf(page);
    return true;
  });
  dialog->onAddCategory(false);
  EXPECT_FALSE(pageValue(refusedXml, "NameRefused").isEmpty());
  // After the refusal the page still holds the default name, and the reason stands beside it in
  // "NameRefused".
  EXPECT_EQ(pageValue(refusedXml, "CategoryName"), QStringLiteral("New Category"));
  // Seen from UserContents/Models, "../Escape" would be UserContents/Escape, so that is where a
  // stray folder would turn up.
  EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("UserContents/Escape"))));

  // "System Contents" in front: both catalogs, under one id.
  select(QStringLiteral("MaterialsLibrary"), true);
  onDialogs([](OdPropSource* page) { return set(page, "CategoryName", QStringLiteral("Lamps")), true; });
  dialog->onAddCategory(false);
  const QJsonObject user = findByName(catalogFile(true), QStringLiteral("Lamps"));
  const QJsonObject system = findByName(catalogFile(false), QStringLiteral("Lamps"));
  ASSERT_FALSE(user.isEmpty());
  ASSERT_FALSE(system.isEmpty());
  // The shared id is what ties the two categories together: the category filter records the user
  // and the system index under it.
  EXPECT_EQ(user.value(QStringLiteral("itemId")), system.value(QStringLiteral("itemId")));
  EXPECT_EQ(system.value(QStringLiteral("description")).toString(), QStringLiteral("Lamps"));
}

// Covers a folder bound under a plain category, a folder that does not exist, and a folder chosen
// under a parent that is itself a folder.
TEST_F(EditingTest, AddDirectoryCategoryBindsAFolderAndReloads)
{
  const QString pictures = dir.path() + QStringLiteral("/pictures");
  picture(pictures + QStringLiteral("/paving.png"));
  picture(pictures + QStringLiteral("/gravel.jpg"));
  select(QStringLiteral("Viewer Assets"), false);
  QString pageAfterFolder;
  onDialogs([&](OdPropSource* page) {
    set(page, "DirectoryPath", pictures);
    // Taken before OK, to show that choosing the folder alone fills in the name from its last
    // part.
    pageAfterFolder = xmlOf(page);
    return true;
  });
  dialog->onAddDirCategory(false);
  EXPECT_EQ(pageValue(pageAfterFolder, "CategoryName"), QStringLiteral("pictures"));
  const QJsonObject stored = findByName(catalogFile(true), QStringLiteral("pictures"));
  EXPECT_EQ(stored.value(QStringLiteral("itemPath")).toString(), pictures);
  // Filled from disk by the reload, and still the category in front.
  kvnIContentItem* assets = itemFromIndex(dialog->categoryTree()->currentIndex());
  // The node comes from the current index because the reload has replaced the tree; a pointer from
  // before the action would be stale.
  ASSERT_NE(assets, nullptr);
  EXPECT_EQ(assets->displayName(), QStringLiteral("Viewer Assets"));
  const int row = childNamed(assets, QStringLiteral("pictures"));
  ASSERT_GE(row, 0);
  // The two children are paving.png and gravel.jpg, which nobody added by hand: they were read
  // from the bound folder.
  EXPECT_EQ(assets->child(row)->childCount(), 2);

  // A folder that does not exist adds nothing; the catalog is loaded again all the same.
  ASSERT_TRUE(userCatalog()->insertRows(0, 1));  // never saved
  const int rows = userCatalog()->rowCount();
  onDialogs([&](OdPropSource* page) { return set(page, "DirectoryPath", dir.path() + QStringLiteral("/none")), true; });
  dialog->onAddDirCategory(false);
  // The unsaved row serves as a marker. It is counted in rows and vanishes when the catalog is
  // loaded from its file, so one row fewer shows both that the reload happened and that nothing
  // was added.
  EXPECT_EQ(userCatalog()->rowCount(), rows - 1);
  EXPECT_TRUE(findByName(catalogFile(true), QStringLiteral("none")).isEmpty());

  // Under a file-backed parent the name makes a sub-folder there, which the
  // category keeps; the chosen folder stays where it is.
  kvnIContentItem* models = select(QStringLiteral("UserContents/Models"), false);
  ASSERT_NE(models, nullptr);
  onDialogs([&](OdPropSource* page) { return set(page, "DirectoryPath", pictures), true; });
  dialog->onAddDirCategory(false);
  models = itemFromIndex(dialog->categoryTree()->currentIndex());
  ASSERT_NE(models, nullptr);
  const int sub = childNamed(models, QStringLiteral("pictures"));
  ASSERT_GE(sub, 0);
  // The category points at the new sub-folder and not at the chosen one, whose picture must still
  // be in place below.
  EXPECT_EQ(models->child(sub)->itemPath(), at(QStringLiteral("UserContents/Models/pictures")));
  EXPECT_TRUE(QFileInfo(at(QStringLiteral("UserContents/Models/pictures"))).isDir());
  EXPECT_TRUE(QFileInfo::exists(pictures + QStringLiteral("/paving.png")));
}

// The page applies each value at once, while the dialog is still open. OK therefore has little
// left to do but save, and Cancel has to undo changes in two catalogs, their files and possibly a
// folder.
TEST_F(EditingTest, EditCategorySavesOnOkAndPutsEverythingBackOnCancel)
{
  // A category with a system twin: every value goes over to it and is saved.
  select(QStringLiteral("Viewer Assets"), false);
  onDialogs([](OdPropSource* page) {
    set(page, "ItemName", QStringLiteral("Assets"));
    set(page, "ItemDesc", QStringLiteral("Viewer things"));
    return true;
  });
  dialog->onEditCategory(false);
  EXPECT_EQ(titles, QStringList{QStringLiteral("Modify Category")});
  EXPECT_FALSE(findByName(catalogFile(true), QStringLiteral("Assets")).isEmpty());
  EXPECT_EQ(findByName(catalogFile(false), QStringLiteral("Assets")).value(QStringLiteral("description")).toString(),
            QStringLiteral("Viewer things"));

  // Cancel after a rename: both catalogs hold the old name again.
  onDialogs([](OdPropSource* page) { return set(page, "ItemName", QStringLiteral("Renamed")), false; });
  // "Assets" from the first part is the name that must come back, in the user's file, the system's
  // file and the tree.
  dialog->onEditCategory(false);
  EXPECT_TRUE(findByName(catalogFile(true), QStringLiteral("Renamed")).isEmpty());
  EXPECT_TRUE(findByName(catalogFile(false), QStringLiteral("Renamed")).isEmpty());
  EXPECT_FALSE(findByName(catalogFile(false), QStringLiteral("Assets")).isEmpty());
  EXPECT_EQ(itemFromIndex(dialog->categoryTree()->currentIndex())->displayName(), QStringLiteral("Assets"));

  // A folder category: its folder moves with the name and back on Cancel.
  select(QStringLiteral("UserContents/Models"), false);
  onDialogs([](OdPropSource* page) { return set(page, "CategoryName", QStringLiteral("Shrubs")), true; });
  dialog->onAddCategory(false);
  kvnIContentItem* models = itemFromIndex(dialog->categoryTree()->currentIndex());
  // Adding a category leaves the parent current, so the new child is found by its row in the user
  // catalog and mapped through the filter before the tree can select it.
  const QModelIndex shrubs =
    dialog->categoriesFilter()->mapFromSource(userCatalog()->index(childNamed(models, QStringLiteral("Shrubs")), 0,
                                                                   userCatalog()->indexOfNode(models)));
  dialog->categoryTree()->setCurrentIndex(shrubs);
  const QString oldFolder = at(QStringLiteral("UserContents/Models/Shrubs"));
  const QString newFolder = at(QStringLiteral("UserContents/Models/Hedges"));
  touch(oldFolder + QStringLiteral("/box.dwg"));
  bool movedMeanwhile = false;
  onDialogs([&](OdPropSource* page) {
    set(page, "ItemName", QStringLiteral("Hedges"));
    // This is the one moment at which the folder has its new name: after the value is set and
    // before Cancel moves it back.
    movedMeanwhile = QFileInfo::exists(newFolder + QStringLiteral("/box.dwg"));
    return false;
  });
  dialog->onEditCategory(false);
  EXPECT_TRUE(movedMeanwhile);
  EXPECT_TRUE(QFileInfo::exists(oldFolder + QStringLiteral("/box.dwg")));
  EXPECT_FALSE(QFileInfo::exists(newFolder));
  // The pointer is used again after the next edit, which relies on that edit changing the node in
  // place and not loading the catalog again.
  kvnIContentItem* node = itemFromIndex(dialog->categoryTree()->currentIndex());
  EXPECT_EQ(node->displayName(), QStringLiteral("Shrubs"));
  EXPECT_EQ(node->itemPath(), oldFolder);

  // When the old folder name was taken meanwhile, the new values stay and the user is told.
  onDialogs([&](OdPropSource* page) {
    set(page, "ItemName", QStringLiteral("Hedges"));
    // The rename has just moved the folder away, so its old name is free. Creating a folder there
    // makes the move back on Cancel impossible.
    QDir().mkpath(oldFolder);
    return false;
  });
  dialog->onEditCategory(false);
  // Name and path must both keep the new values here, since the files are still in the new folder;
  // putting back only the catalog values would leave the category pointing at the empty folder.
  EXPECT_EQ(node->displayName(), QStringLiteral("Hedges"));
  EXPECT_EQ(node->itemPath(), newFolder);
  EXPECT_TRUE(QFileInfo::exists(newFolder + QStringLiteral("/box.dwg")));
  ASSERT_FALSE(app()->statusMessages.isEmpty());
  EXPECT_TRUE(app()->statusMessages.last().contains(QStringLiteral("could not be moved back")));
}

// Builds the page directly, without a dialog. The callback handed to it does the carrying over to
// the system catalog, so a page with a callback and one without can be compared.
TEST_F(EditingTest, TheCategoryPageAndItsCarryOver)
{
  kvnIContentItem* assets = select(QStringLiteral("Viewer Assets"), false);
  ASSERT_NE(assets, nullptr);
  assets->setImagePath(QStringLiteral("missing.png"));
  const QModelIndex user = userCatalog()->indexOfNode(assets);
  kvnCatalogCategoryPage page(userCatalog(), user, [this](const QModelIndex& index) {
    dialog->copyCategoryToSystem(index);
  });
  // Inside the lambda, root is the context being filled; in the checks below it is the fixture's
  // library folder.
  const QString xml = pageXml([&](OdPropContext& root) { return page.fillCategoryPage(root); });
  EXPECT_EQ(pageNames(xml), (QStringList{"ItemPath", "ItemId", "ItemName", "ItemDesc", "ItemImage", "ItemImagePreview",
                                         "ItemRename", "ItemRemove", "CategoryRemoveItems"}));
  EXPECT_EQ(pageValue(xml, "ItemImage", "Enabled"), QStringLiteral("false"));
  EXPECT_EQ(pageValue(xml, "ItemImage", "basedir"), root);
  EXPECT_EQ(pageValue(xml, "ItemPath", "Enabled"), QStringLiteral("false"));
  EXPECT_EQ(pageValue(xml, "ItemRename", "VisibleName"), QStringLiteral("Allow Modify"));
  // The image path stays the same and only the file appears, so the change from "false" to "true"
  // shows that the page looks for the file each time it is filled.
  picture(QStringLiteral("missing.png"));
  EXPECT_EQ(pageValue(pageXml([&](OdPropContext& root) { return page.fillCategoryPage(root); }), "ItemImage", "Enabled"),
            QStringLiteral("true"));

  // A plain index, read again after each value below. That works only while carrying over changes
  // the system node without resetting its model.
  const QModelIndex twin = dialog->categoriesFilter()->toSystemIndex(user);
  ASSERT_TRUE(twin.isValid());
  // Each row holds a page value, the text entered, the role it lands in and what both catalogs
  // must then hold. The image is entered with its full path and stored relative to the library
  // folder, as "missing.png"; the other texts are stored as typed.
  const struct
  {
    const char* name;
    QString value;
    int role;
    QVariant want;
  } cases[] = {
    {"ItemName", QStringLiteral("Assets"), Qt::DisplayRole, QStringLiteral("Assets")},
    {"ItemDesc", QStringLiteral("Things"), kvnContentsCatalogModel::DescriptionRole, QStringLiteral("Things")},
    {"ItemImage", at(QStringLiteral("missing.png")), kvnContentsCatalogModel::ImagePathRole,
     QStringLiteral("missing.png")},
    {"ItemPath", QStringLiteral("Elsewhere"), kvnContentsCatalogModel::ItemPathRole, QStringLiteral("Elsewhere")},
  };
  for (const auto& c : cases) {
    OdPropSource::Action_t action = 0;
    EXPECT_TRUE(page.applyCategoryPageValue(OdString(c.name), OdString::fromQString(c.value), action));
    EXPECT_EQ(user.data(c.role), c.want) << c.name;
    EXPECT_EQ(twin.data(c.role), c.want) << c.name;
  }
  // The first row of the table renamed the category, so the system file is searched for "Assets".
  // Finding the later values there shows that carrying over also saves.
  const QJsonObject stored = findByName(catalogFile(false), QStringLiteral("Assets"));
  EXPECT_EQ(stored.value(QStringLiteral("imagePath")).toString(), QStringLiteral("missing.png"));
  EXPECT_EQ(stored.value(QStringLiteral("itemPath")).toString(), QStringLiteral("Elsewhere"));
  OdPropSource::Action_t action = 0;
  page.applyCategoryPageValue(OD_T("CategoryRemoveItems"), OD_T("false"), action);
  EXPECT_FALSE(contentCategory(assets)->canAddRemoveItems());

  // Under a folder category a name that would leave its folder is not taken.
  select(QStringLiteral("UserContents/Models"), false);
  onDialogs([](OdPropSource* p) { return set(p, "CategoryName", QStringLiteral("Shrubs")), true; });
  dialog->onAddCategory(false);
  kvnIContentItem* shrubs = selectByPath(at(QStringLiteral("UserContents/Models/Shrubs")));
  ASSERT_NE(shrubs, nullptr);
  kvnCatalogCategoryPage folderPage(userCatalog(), userCatalog()->indexOfNode(shrubs), {});
  // One name climbs out of the folder, one contains a separator and one is empty. The page is
  // filled again after each, so the reason for the refusal is checked separately for all three.
  for (const char* bad : {"../Shrubs", "a/b", ""}) {
    OdPropSource::Action_t refused = 0;
    folderPage.applyCategoryPageValue(OD_T("ItemName"), OdString(bad), refused);
    EXPECT_EQ(shrubs->displayName(), QStringLiteral("Shrubs")) << bad;
    EXPECT_EQ(refused, 12) << bad;
    EXPECT_FALSE(pageValue(pageXml([&](OdPropContext& r) { return folderPage.fillCategoryPage(r); }), "NameRefused")
                   .isEmpty())
      << bad;
  }
  EXPECT_TRUE(QFileInfo(at(QStringLiteral("UserContents/Models/Shrubs"))).isDir());

  // A category only the user has: the system catalog and its file stay as they are.
  ASSERT_TRUE(userCatalog()->insertRows(0, 1));
  // The inserted row has a fresh uuid in its id, so no system category can share it. Comparing the
  // file's bytes shows that the callback, finding no counterpart, writes nothing.
  const QByteArray before = kvn::testing::readFile(catalogLanguageFile(false));
  kvnCatalogCategoryPage mine(userCatalog(), userCatalog()->index(0, 0), [this](const QModelIndex& index) {
    dialog->copyCategoryToSystem(index);
  });
  mine.applyCategoryPageValue(OD_T("ItemName"), OD_T("Mine"), action);
  EXPECT_EQ(kvn::testing::readFile(catalogLanguageFile(false)), before);
}

// Goes through the outcomes of a removal: refused, gone from both catalogs, declined by unticking
// the boxes, and folders inside and outside the library.
TEST_F(EditingTest, RemoveCategoryAsksAndKeepsWhatLiesOutsideTheLibrary)
{
  // Not the user's own: a category with entries while "System Contents" is in front.
  kvnIContentItem* objects = select(QStringLiteral("Objects"), true);
  // SetUp() put files under Objects, and those entries are what makes the category refusable; the
  // empty "Viewer Assets" below is removed with the same tab in front.
  ASSERT_GT(objects->childCount(), 0);
  QString removePage;
  onDialogs([&](OdPropSource* page) {
    removePage = xmlOf(page);
    set(page, "MainContent", QStringLiteral("false"));
    return true;
  });
  dialog->onRemoveCategory(false);
  EXPECT_EQ(pageNames(removePage), QStringList{QStringLiteral("MainContent")}) << "an absolute path: one box";
  EXPECT_EQ(app()->messageBoxes, QStringList{QStringLiteral("Not Allowed: The category is not a user custom category!")});
  EXPECT_FALSE(findByName(catalogFile(false), QStringLiteral("Objects")).isEmpty());

  // An empty one goes from both catalogs.
  select(QStringLiteral("Viewer Assets"), true);
  // The handler is still the one that unticks "MainContent". "UserContents" left ticked is enough
  // for the category to go from both catalogs.
  dialog->onRemoveCategory(false);
  EXPECT_EQ(pageNames(removePage), (QStringList{"MainContent", "UserContents"}));
  EXPECT_TRUE(findByName(catalogFile(true), QStringLiteral("Viewer Assets")).isEmpty());
  EXPECT_TRUE(findByName(catalogFile(false), QStringLiteral("Viewer Assets")).isEmpty());

  // Both boxes unticked: nothing.
  select(QStringLiteral("UserContents/Models"), false);
  onDialogs([](OdPropSource* page) {
    set(page, "MainContent", QStringLiteral("false"));
    set(page, "UserContents", QStringLiteral("false"));
    return true;
  });
  dialog->onRemoveCategory(false);
  EXPECT_FALSE(findByName(catalogFile(true), QStringLiteral("Models")).isEmpty());

  // A folder category inside the library goes with its files; one bound
  // outside it leaves its folder.
  onDialogs([](OdPropSource* page) { return set(page, "CategoryName", QStringLiteral("Shrubs")), true; });
  // The removal above did nothing, so "UserContents/Models" is still current and receives the new
  // folder.
  dialog->onAddCategory(false);
  touch(QStringLiteral("UserContents/Models/Shrubs/box.dwg"));
  const QString outside = dir.path() + QStringLiteral("/pictures");
  picture(outside + QStringLiteral("/paving.png"));
  onDialogs([&](OdPropSource* page) { return set(page, "DirectoryPath", outside), true; });
  select(QStringLiteral("MaterialsLibrary"), false);
  dialog->onAddDirCategory(false);
  // Leaves the page as it opens, with both boxes ticked.
  onDialogs([](OdPropSource*) { return true; });
  // The order matters for the last check of the test: the folder outside the library is removed
  // second, so the latest status message is the one about it.
  for (const QString& path : {at(QStringLiteral("UserContents/Models/Shrubs")), outside}) {
    kvnIContentItem* node = selectByPath(path);
    ASSERT_NE(node, nullptr) << path.toStdString();
    dialog->onRemoveCategory(false);
  }
  EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("UserContents/Models/Shrubs"))));
  EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/paving.png")));
  EXPECT_TRUE(findByName(catalogFile(true), QStringLiteral("Shrubs")).isEmpty());
  EXPECT_TRUE(findByName(catalogFile(true), QStringLiteral("pictures")).isEmpty());
  ASSERT_FALSE(app()->statusMessages.isEmpty());
  EXPECT_TRUE(app()->statusMessages.last().contains(QStringLiteral("outside the content library")));
}

// The new row is already in the catalog while its dialog is open, so OK keeps it and Cancel has to
// take it out again, from the model and from the file.
TEST_F(EditingTest, AddItemTypesNamesAndCancel)
{
  kvnIContentItem* assets = select(QStringLiteral("Viewer Assets"), false);
  int typeInDialog = -1;
  onDialogs([&](OdPropSource* page) {
    // The page shows the type as text. The starting type is noted before the next line changes it
    // to "Material".
    typeInDialog = pageValue(xmlOf(page), "ItemType") == QLatin1String("IES") ? kIES : -1;
    set(page, "ItemType", QStringLiteral("Material"));
    return true;
  });
  dialog->onAddItem(false);
  EXPECT_EQ(titles, QStringList{QStringLiteral("Add Item")});
  EXPECT_EQ(typeInDialog, kIES) << "an empty category starts with IES";
  ASSERT_EQ(assets->childCount(), 1);
  EXPECT_EQ(assets->child(0)->type(), kMaterial);
  EXPECT_TRUE(assets->child(0)->itemId().startsWith(assets->itemId() + QLatin1Char('/')));
  EXPECT_EQ(findByName(catalogFile(true), QStringLiteral("New Item")).value(QStringLiteral("itemType")).toString(),
            QStringLiteral("Material"));

  // The next starts with the first child's type and a free name; Cancel
  // takes it out of the file too.
  QString nameInDialog;
  onDialogs([&](OdPropSource* page) {
    nameInDialog = pageValue(xmlOf(page), "ItemName");
    // The last child is the row being added. It takes its type from the first child, the material
    // made above.
    typeInDialog = assets->child(assets->childCount() - 1)->type();
    return false;
  });
  dialog->onAddItem(false);
  // "New Item" is taken, so the first free number is appended.
  EXPECT_EQ(nameInDialog, QStringLiteral("New Item 1"));
  EXPECT_EQ(typeInDialog, kMaterial);
  // Two children existed while the dialog was open; Cancel brings the count back to one.
  EXPECT_EQ(assets->childCount(), 1);
  EXPECT_TRUE(findByName(catalogFile(true), QStringLiteral("New Item 1")).isEmpty());
  onDialogs([](OdPropSource*) { return true; });
  dialog->onAddItem(false);
  dialog->onAddItem(false);
  // Cancel released "New Item 1", so the two additions take "New Item 1" and then "New Item 2".
  EXPECT_GE(childNamed(assets, QStringLiteral("New Item 2")), 0);

  // A first child that is a category: the new row stays one and no dialog opens.
  kvnIContentItem* materials = select(QStringLiteral("UserContents/MaterialsLibrary"), false);
  ASSERT_NE(materials, nullptr);
  const int dialogs = titles.size();
  dialog->onAddItem(false);
  EXPECT_EQ(titles.size(), dialogs);
  // insertRows() creates categories, and the type of the first child decides what the row becomes.
  // Here that is a category too, so there is no item to edit.
  EXPECT_EQ(materials->child(materials->childCount() - 1)->type(), kCategory);
}

// In a folder category, adding an item means importing a file. The tests look at the folder's
// contents as much as at the entries, because a wrong step here would lose a user's file.
TEST_F(EditingTest, ImportCopiesIntoTheFolderWithoutLosingAFile)
{
  kvnIContentItem* objects = select(QStringLiteral("UserContents/Objects"), false);
  ASSERT_TRUE(objects->isFileSystemItem());
  const QString folder = objects->itemPath();
  const QString outside = dir.path() + QStringLiteral("/brochure");

  // A file already in the folder: no copy, no question.
  m_host.answer = touch(folder + QStringLiteral("/seat.kvnObj"));
  dialog->onAddItem(false);
  EXPECT_EQ(m_host.captions, QStringList{QStringLiteral("Import File Into library")});
  EXPECT_EQ(m_host.defaultNames, QStringList{QStringLiteral("*.*")});
  EXPECT_TRUE(app()->messageBoxes.isEmpty());
  EXPECT_TRUE(titles.isEmpty()) << "no item dialog in a folder category";
  int row = childNamed(objects, QStringLiteral("seat"));
  ASSERT_GE(row, 0);
  // The type follows from the file's ending, ".kvnObj", and the name from the part before it.
  EXPECT_EQ(objects->child(row)->type(), kObject);
  EXPECT_EQ(objects->child(row)->itemId(), QStringLiteral("UserContents/") + m_host.answer);

  // The rows build on one another and must keep their order. The first replaces "Oak.jpg" with the
  // new content, so the second finds "new" there, not "old", and is given "Oak_1.jpg". In "Site_A"
  // the part after the underscore is no number to count up, so "_1" is appended to the whole name.
  const struct
  {
    const char* what;
    const char* file;
    int answer;
    const char* target;  // the file the entry names, empty: no entry
    const char* name;
    QByteArray held;     // what the folder's file of the source's name holds after
  } cases[] = {
    {"replaced", "Oak.jpg", int(QMessageBox::Yes), "Oak.jpg", "Oak", "new"},
    {"a free number", "Oak.jpg", int(QMessageBox::No), "Oak_1.jpg", "Oak_1", "new"},
    {"a free name after a part that is no number", "Site_A.dwg", int(QMessageBox::No), "Site_A_1.dwg", "Site_A_1",
     "old"},
    {"the box closed", "Bed.ies", 0, "", "", "old"},
  };
  for (const auto& c : cases) {
    app()->messageBoxes.clear();
    const QString name = QLatin1String(c.file);
    // Creates the clashing file only when an earlier row has not left one, so the result of that
    // row survives.
    if (!QFileInfo::exists(folder + QLatin1Char('/') + name))
      touch(folder + QLatin1Char('/') + name, "old");
    m_host.answer = touch(outside + QLatin1Char('/') + name, "new");
    answerBoxes(c.answer);
    const int before = objects->childCount();
    dialog->onAddItem(false);
    EXPECT_EQ(app()->messageBoxes.value(0), QStringLiteral("Overwrite?: Do You want to replace the current File?"))
      << c.what;
    EXPECT_EQ(kvn::testing::readFile(folder + QLatin1Char('/') + name), c.held) << c.what;
    if (QLatin1String(c.target).isEmpty()) {
      EXPECT_EQ(objects->childCount(), before) << c.what;
      continue;
    }
    ASSERT_EQ(objects->childCount(), before + 1) << c.what;
    // Imported entries are appended, so the old child count is the new entry's row.
    kvnIContentItem* entry = objects->child(before).get();
    EXPECT_EQ(entry->itemPath(), folder + QLatin1Char('/') + QLatin1String(c.target)) << c.what;
    EXPECT_EQ(kvn::testing::readFile(entry->itemPath()), QByteArray("new")) << c.what;
    EXPECT_EQ(entry->displayName(), QLatin1String(c.name)) << c.what;
  }
  row = childNamed(objects, QStringLiteral("Oak_1"));
  ASSERT_GE(row, 0);
  EXPECT_EQ(objects->child(row)->type(), kImage);

  // A copy that fails replaces nothing, adds nothing and says so. (Reading
  // the process's own memory file from its start fails.)
  for (int answer : {int(QMessageBox::Yes), int(QMessageBox::No)}) {
    // Both answers are tried because they lead to different targets: Yes aims at the existing
    // "mem", No at a new name beside it. In either case the old content must survive and no entry
    // may appear.
    app()->messageBoxes.clear();
    touch(folder + QStringLiteral("/mem"), "keep");
    m_host.answer = QStringLiteral("/proc/self/mem");
    answerBoxes(answer);
    const int before = objects->childCount();
    dialog->onAddItem(false);
    EXPECT_EQ(objects->childCount(), before);
    EXPECT_EQ(kvn::testing::readFile(folder + QStringLiteral("/mem")), QByteArray("keep"));
    // The first box is the overwrite question and the second reports the failed copy.
    ASSERT_EQ(app()->messageBoxes.size(), 2);
    EXPECT_TRUE(app()->messageBoxes.at(1).contains(QStringLiteral("could not be copied")));
  }
  // Hidden files are listed as well, so a temporary copy left behind by any of the imports would
  // show. The sort is case-sensitive, which puts the capitalised names before "mem".
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            (QStringList{"Bed.ies", "Oak.jpg", "Oak_1.jpg", "Site_A.dwg", "Site_A_1.dwg", "mem", "seat.kvnObj"}))
    << "no copy left half-made";
  EXPECT_EQ(findByName(catalogFile(true), QStringLiteral("mem")), QJsonObject());

  // A chosen file that does not exist: nothing at all.
  m_host.answer = outside + QStringLiteral("/none.jpg");
  const int before = objects->childCount();
  dialog->onAddItem(false);
  EXPECT_EQ(objects->childCount(), before);
}

// Follows entries in both lists: adding and editing a system entry, reloading thumbnails, and
// removing entries with and without a file of their own.
TEST_F(EditingTest, EditAndRemoveItemsAndRefreshThumbnails)
{
  // A system entry: "Add Item" while it has no path, then "Modify Item", saved on OK.
  select(QStringLiteral("Viewer Assets"), true);
  const QString lamp = touch(QStringLiteral("IES/lamp.ies"));
  onDialogs([&](OdPropSource* page) { return set(page, "ItemPath", lamp), true; });
  dialog->onAddItem(false);
  QListView* systemList = dialog->systemList();
  // The list shows the children of its root index, which is the chosen category, so row 0 is the
  // entry just added.
  systemList->setCurrentIndex(systemList->model()->index(0, 0, systemList->rootIndex()));
  onDialogs([](OdPropSource* page) { return set(page, "ItemName", QStringLiteral("Street lamp")), true; });
  dialog->onEditItem(false);
  EXPECT_EQ(titles, (QStringList{"Add Item", "Modify Item"}));
  const QJsonObject stored = findByName(catalogFile(false), QStringLiteral("Street lamp"));
  // The page was given the full path; the file stores it relative to the library folder.
  EXPECT_EQ(stored.value(QStringLiteral("itemPath")).toString(), QStringLiteral("IES/lamp.ies"));

  // Refresh reloads the thumbnails of both catalogs at their size.
  select(QStringLiteral("Backplates"), true);
  ASSERT_EQ(itemFromIndex(dialog->systemList()->currentIndex())->displayName(), QStringLiteral("sky"));
  // Reading the picture through the model loads the thumbnail. This has to come before the
  // refresh, which reloads only thumbnails that are already loaded.
  QImage shown = dialog->systemList()->currentIndex().data(Qt::DecorationRole).value<QImage>();
  EXPECT_EQ(shown.width(), 128);
  systemCatalog()->setThumbnailSize(QSize(64, 64));
  userCatalog()->setThumbnailSize(QSize(64, 64));
  dialog->onItemRefreshThumbnail(false);
  // Looks at the cached picture, so the new size must come from the refresh and not from another
  // request for the image.
  EXPECT_EQ(contentItem(itemFromIndex(dialog->systemList()->currentIndex()))->cachedImage().width(), 64);

  // Only the current entry goes, also with several selected; No keeps it.
  kvnIContentItem* assets = select(QStringLiteral("Viewer Assets"), false);
  onDialogs([](OdPropSource*) { return true; });
  for (int i = 0; i < 3; ++i)
    dialog->onAddItem(false);
  // Three and not four: the lamp was added with "System Contents" in front, so the user's category
  // does not hold it.
  ASSERT_EQ(assets->childCount(), 3);
  QListView* list = dialog->userList();
  list->selectAll();
  // Setting the current index also changes the selection, so everything is selected again
  // afterwards. Row 1, "New Item 1", is then current among three selected rows.
  list->setCurrentIndex(list->model()->index(1, 0, list->rootIndex()));
  list->selectAll();
  answerBoxes(int(QMessageBox::No));
  dialog->onRemoveItem(false);
  EXPECT_EQ(assets->childCount(), 3);
  answerBoxes(int(QMessageBox::Yes));
  dialog->onRemoveItem(false);
  EXPECT_EQ(app()->messageBoxes.last(),
            QStringLiteral("Confirmation: Do you really want to remove the selected item?\nPlease note that this "
                           "operation is irreversible."));
  // Of the three selected entries only the current one is gone; the name checks below confirm
  // which.
  EXPECT_EQ(assets->childCount(), 2);
  EXPECT_EQ(childNamed(assets, QStringLiteral("New Item 1")), -1);
  EXPECT_TRUE(findByName(catalogFile(true), QStringLiteral("New Item 1")).isEmpty());
  EXPECT_FALSE(findByName(catalogFile(true), QStringLiteral("New Item 2")).isEmpty());

  // A file-backed entry's file goes inside the library only.
  kvnIContentItem* objects = select(QStringLiteral("UserContents/Objects"), false);
  const QString inside = touch(objects->itemPath() + QStringLiteral("/seat.dwg"));
  const QString outside = touch(dir.path() + QStringLiteral("/elsewhere/bench.dwg"));
  for (const QString& file : {inside, outside}) {
    const int row = objects->childCount();
    // The row arrives as a category and becomes a file entry through the two setData() calls. This
    // gets a path outside the library into a folder category, which an import would have copied
    // inside.
    ASSERT_TRUE(userCatalog()->insertRows(row, 1, userCatalog()->indexOfNode(objects)));
    const QModelIndex added = userCatalog()->index(row, 0, userCatalog()->indexOfNode(objects));
    userCatalog()->setData(added, kDwg, kvnContentsCatalogModel::TypeRole);
    userCatalog()->setData(added, file, kvnContentsCatalogModel::ItemPathRole);
    dialog->selectCategoryById(QStringLiteral("UserContents/Objects"));
    // The user list works on its own filter, so the index goes through that one and not through
    // the category filter. The box is still answered with Yes from above.
    list->setCurrentIndex(dialog->userItemsFilter()->mapFromSource(added));
    dialog->onRemoveItem(false);
  }
  EXPECT_FALSE(QFileInfo::exists(inside));
  EXPECT_TRUE(QFileInfo::exists(outside));
}

} // namespace
