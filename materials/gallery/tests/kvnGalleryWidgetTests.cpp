// The gallery widget on a library and a drawing made here: the category
// tree builds the grid, the filter and zoom rebuild it, the grid's selection
// is the editing item, selectMaterial finds materials by path and by
// reference, and the buttons run the commands through the console; the
// editor panel with its working copy, and the material editor itself.
#include "kvnMaterialsEditorWidget.h"
#include "kvnMaterialsGalleryDialog.h"
#include "kvnMaterialsGalleryWidget.h"
#include "MaterialModuleThumbnailsServer.h"
#include "kvnGalleryTestDoubles.h"

#include "kvnFakeConsole.h"
#include "kvnMaterialProjectTest.h"
#include "kvnMaterialTestFiles.h"

#include "OdDbField.h"
#include "OdPropServicesImpl.h"
#include "OdqPropDialogs.h"

#include <QFileInfo>
#include <functional>
#include <thread>
#include <QLabel>
#include <QMessageBox>
#include <QSplitter>
#include <QTextEdit>

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QWidgetAction>

#include "QLabeledWidgets.h"
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

#include "MaterialEditorPropertiesProvider.h"

namespace
{
using Tavisto::MaterialsGalleryWidget;

// Notes the commands and runs none, so a test sees what a button sends without the drawing being
// changed by it.
class RecordingConsole : public kvnFakeConsole
{
public:
  QStringList ran;
  OdVariant runCommandNow(const QString& command, bool, OdRxObject*) override
  {
    ran << command;
    return OdVariant();
  }
};

// Sets up a library with three stones and a drawing with an identity. The menu, editing and editor
// fixtures build on it and share its one current widget.
class GalleryWidgetTest : public kvnMaterialProjectTest
{
protected:
  void SetUp() override
  {
    kvnMaterialProjectTest::SetUp();
    OdDbDictionaryPtr objects = m_db->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbFieldPtr identity = OdDbField::createObject();
    identity->setFieldCode(OD_T("guidD"));
    objects->setAt(OD_T("DbGuid"), identity);
    // The dictionary is open for writing and has to be let go before a widget lists the drawing's
    // materials.
    objects.release();
    m_materials.contents = m_library;
    app()->registerService(QStringLiteral("kvn.IPhysicsMaterials"), &m_materials);
    // Console and material service are registered here, before any widget is made, because a new
    // widget lists the project at once.
    m_console.current = m_db.get();
    app()->registerService(QStringLiteral("kvn.IConsole"), &m_console);
    // Texture previews are drawn without the material service, so the thumbnails of these three
    // add nothing to m_materials.previews, and the tests can count the editor's requests there.
    for (const char* name : {"Brick", "Basalt", "Slate"})
      kvnWriteMaterialFile(m_library + QStringLiteral("/Materials/Stones/") + QLatin1String(name) +
                             QStringLiteral(".jsinfo"),
                           QStringLiteral(R"({"DisplayName": "%1", "PreviewGeometry": "texture",
        "PreviewQualitySeconds": 3, "PreviewLightMultiplier": 1, "PreviewUVScale": 1,
        "surface": [{"diffuseColor": {"valueType": 1, "scalarValue": [0.5, 0.5, 0.5]}}]})")
                             .arg(QLatin1String(name))
                             .toUtf8());
  }
  void TearDown() override
  {
    // The widget goes while its services are still registered; what it left in the event queue
    // runs right after.
    m_widget.reset();
    QCoreApplication::processEvents();
    // The answer set by a test refers to that test's local variables, so it must not stay in place
    // after it.
    app()->setMessageBoxAnswer(nullptr);
    app()->messageBoxes.clear();
    // The widget stores its switches under its object name. Without the removal the next test
    // would start with the layout and panels of this one.
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("MaterialsGallery"));
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("MaterialsGalleryModal"));
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &m_console);
    app()->unregisterService(QStringLiteral("kvn.IPhysicsMaterials"), &m_materials);
    kvnMaterialProjectTest::TearDown();
  }
  // Makes the new widget before the previous one is destroyed, so a reference from an earlier call
  // is dead after this one. The name given is both the object name and the group of its settings.
  MaterialsGalleryWidget& widget(bool applyMode = true)
  {
    m_widget = std::make_unique<MaterialsGalleryWidget>(applyMode, nullptr, 0, 0, QStringLiteral("MaterialsGallery"));
    return *m_widget;
  }
  // Selects through the selection model, as a click in the tree would. The path is relative to
  // Materials, and "Project" is chosen the same way as a folder.
  void chooseCategory(const char* relative)
  {
    auto* tree = m_widget->categoriesTree();
    const QModelIndex index =
      m_widget->categories()->index(m_library + QStringLiteral("/Materials/") + QLatin1String(relative));
    tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
  }
  // Sorted, so the order of the rows is not compared. A widget without a list model gives an empty
  // list.
  QStringList names() const
  {
    QStringList found;
    for (int row = 0; m_widget->listModel() && row < m_widget->listModel()->rowCount(); ++row)
      found << m_widget->listModel()->itemAt(row)->displayName();
    found.sort();
    return found;
  }

  kvnRecordingMaterials m_materials;
  RecordingConsole m_console;
  // Declared after the services, so it would also be destroyed before them if TearDown() had not
  // already reset it.
  std::unique_ptr<MaterialsGalleryWidget> m_widget;
};

// The steps build on one another: the project listing at the start, then a category, a filter
// typed key by key, the filter emptied, and the zoom.
TEST_F(GalleryWidgetTest, StartsOnTheProjectAndListsTheChosenCategoryWithFilterAndZoom)
{
  MaterialsGalleryWidget& gallery = widget();
  EXPECT_EQ(gallery.objectName(), QStringLiteral("MaterialsGallery"));
  ASSERT_NE(gallery.listModel(), nullptr);
  EXPECT_EQ(gallery.listModel()->rootPath(), m_root + QStringLiteral("/Materials/guidD")) << "the project listing";
  EXPECT_TRUE(gallery.listModel()->itemForObjectId(m_material) != nullptr);

  chooseCategory("Stones");
  EXPECT_EQ(names(), QStringList({"Basalt", "Brick", "Slate"}));
  QTest::keyClicks(gallery.filterField(), QStringLiteral("b"));
  EXPECT_EQ(names(), QStringList({"Basalt", "Brick"}));
  // These keys follow the "b" already in the field, so the filter is now "bri" and Basalt drops
  // out.
  QTest::keyClicks(gallery.filterField(), QStringLiteral("ri"));
  EXPECT_EQ(names(), QStringList({"Brick"}));
  // Emptied by the keyboard, so the change comes from the field as it does for a user.
  gallery.filterField()->selectAll();
  QTest::keyClick(gallery.filterField(), Qt::Key_Backspace);
  EXPECT_EQ(names().size(), 3);
  gallery.zoomControl()->setValue(4);
  // At zoom 4 the picture is 48 * 4 = 192 on a side, and the grid cell adds 5 to the width and 22
  // to the height: 197 by 214.
  EXPECT_EQ(gallery.materialsGrid()->gridSize(), QSize(48 * 4 + 5, 48 * 4 + 22));
  EXPECT_EQ(gallery.listModel()->itemAt(0)->thumbnailSize(), QSize(192, 192));
}

// One selected row makes the editing item, two make none. The buttons depend on that item and each
// sends one command.
TEST_F(GalleryWidgetTest, TheGridsSingleSelectionIsTheEditingItemAndTheButtonsRunTheCommands)
{
  MaterialsGalleryWidget& gallery = widget();
  chooseCategory("Stones");
  // The signal carries a pointer type of its own, which has to be registered before QSignalSpy can
  // record it.
  qRegisterMetaType<const Tavisto::GalleryMaterialItem*>();
  QSignalSpy selected(&gallery, &MaterialsGalleryWidget::materialSelected);
  gallery.findChild<QPushButton*>(QStringLiteral("wholeMeshButton"))->click();
  EXPECT_TRUE(m_console.ran.isEmpty()) << "no material in the editor, no command";
  auto* grid = gallery.materialsGrid();
  grid->selectionModel()->select(gallery.listModel()->index(1, 0), QItemSelectionModel::ClearAndSelect);
  ASSERT_NE(gallery.editingItem(), nullptr);
  EXPECT_EQ(gallery.editingItem(), gallery.listModel()->itemAt(1));
  EXPECT_EQ(gallery.currentMaterialItem(), gallery.editingItem());
  EXPECT_EQ(selected.count(), 1);
  // The pairs of button name and command are the contract between the widget and the console.
  struct Case
  {
    const char* button;
    const char* command;
  } cases[] = {{"faceButton", "applymaterial"},
               {"replaceSameButton", "replacematerial"},
               {"wholeMeshButton", "applymaterialtowhole"},
               {"injectButton", "injectmaterial"},
               {"pickButton", "pickmaterial"}};
  for (const Case& c : cases)
  {
    m_console.ran.clear();
    gallery.findChild<QPushButton*>(QLatin1String(c.button))->click();
    EXPECT_EQ(m_console.ran, QStringList({QLatin1String(c.command)})) << c.button;
  }
  // Select without clearing adds row 0 to row 1.
  grid->selectionModel()->select(gallery.listModel()->index(0, 0), QItemSelectionModel::Select);
  EXPECT_EQ(gallery.editingItem(), nullptr) << "two selected";

  // The editing item survives a refresh of its list.
  grid->selectionModel()->select(gallery.listModel()->index(2, 0), QItemSelectionModel::ClearAndSelect);
  // The path is copied out, because the refresh may replace the list together with its items, and
  // the old pointer could not be compared afterwards.
  const QString path = gallery.editingItem()->filePath();
  gallery.setContentSubPath(QString(), true);
  ASSERT_NE(gallery.editingItem(), nullptr);
  EXPECT_EQ(gallery.editingItem()->filePath(), path);
}

TEST_F(GalleryWidgetTest, WithoutApplyModeTheButtonsAreHiddenAndDoNothing)
{
  MaterialsGalleryWidget& gallery = widget(false);
  chooseCategory("Stones");
  gallery.materialsGrid()->selectionModel()->select(gallery.listModel()->index(0, 0),
                                                    QItemSelectionModel::ClearAndSelect);
  auto* face = gallery.findChild<QPushButton*>(QStringLiteral("faceButton"));
  EXPECT_TRUE(face->isHidden());
  // click() works on a hidden button as long as it is enabled, so this checks that the button's
  // action itself stays idle without apply mode.
  face->click();
  EXPECT_TRUE(m_console.ran.isEmpty());
}

TEST_F(GalleryWidgetTest, SelectMaterialByPathAndByReference)
{
  MaterialsGalleryWidget& gallery = widget();
  chooseCategory("Stones");
  // The material lies in the category already shown, so only the grid's selection changes.
  gallery.selectMaterial(m_library + QStringLiteral("/Materials/Stones/Slate.jsinfo"));
  ASSERT_NE(gallery.editingItem(), nullptr);
  EXPECT_EQ(gallery.editingItem()->displayName(), QStringLiteral("Slate"));

  const QString reference = kvnFindService<IkvnDrawingIdentity>()->objectReference(m_material);
  // A reference is no path: the widget has to leave the stones, switch to the project listing and
  // select there.
  gallery.selectMaterial(reference);
  ASSERT_NE(gallery.editingItem(), nullptr);
  EXPECT_EQ(gallery.editingItem()->filePath(), reference);
  EXPECT_EQ(gallery.listModel()->rootPath(), m_root + QStringLiteral("/Materials/guidD"));
  EXPECT_TRUE(app()->messageBoxes.isEmpty());

  // A material owned by an object of the drawing, and an object that is no material, are refused.
  const QString layer = kvnFindService<IkvnDrawingIdentity>()->objectReference(m_db->getLayerZeroId());
  // The first text is the material's reference with an owner's handle at its end. The second
  // claims the class OdDbMaterial but carries the layer's handle, so the class in the text alone
  // must not be believed; the object has to be looked at.
  for (const QString& refused :
       {reference + QLatin1Char('_') + m_db->getLayerZeroId().getHandle().ascii().toQString(),
        QString(layer).replace(QStringLiteral("OdDbLayerTableRecord"), QStringLiteral("OdDbMaterial"))})
  {
    app()->messageBoxes.clear();
    gallery.selectMaterial(refused);
    EXPECT_EQ(app()->messageBoxes.size(), 1) << qPrintable(refused);
    EXPECT_EQ(gallery.editingItem()->filePath(), reference) << "the selection stays";
  }
  app()->messageBoxes.clear();
  // The same handle under another drawing's identity. Unlike the two above it is passed over
  // without a message box, and the selection stays.
  gallery.selectMaterial(QString(reference).replace(QStringLiteral("guidD"), QStringLiteral("other")));
  EXPECT_TRUE(app()->messageBoxes.isEmpty()) << "a drawing that is not open names nothing";
  EXPECT_EQ(gallery.editingItem()->filePath(), reference);
}

// The pipette selects a material of another category than the one shown:
// that category alone is then selected, and the list shows the material.
TEST_F(GalleryWidgetTest, SelectMaterialOfAnotherCategoryShowsThatCategoryAlone)
{
  kvnWriteMaterialFile(m_library + QStringLiteral("/Materials/Woods/Oak.jsinfo"),
                       R"({"DisplayName": "Oak", "PreviewGeometry": "texture", "surface": [{"shaderType": 0}]})");
  MaterialsGalleryWidget& gallery = widget();
  chooseCategory("Stones");
  gallery.selectMaterial(m_library + QStringLiteral("/Materials/Woods/Oak.jsinfo"));
  // The Stones category was selected before. A count of 2 would mean that Woods had been added to
  // the selection instead of replacing it.
  EXPECT_EQ(gallery.categoriesTree()->selectionModel()->selectedIndexes().size(), 1);
  ASSERT_NE(gallery.editingItem(), nullptr);
  EXPECT_EQ(gallery.editingItem()->displayName(), QStringLiteral("Oak"));
}

TEST_F(GalleryWidgetTest, ARendererPickPutsTheEditingMaterialIntoThePickedOne)
{
  // A local object, so the widget connected to its notifier and the registration both have to be
  // gone before the test ends; the last two lines see to that in this order.
  kvnTestPhysicsRender render;
  app()->registerService(QStringLiteral("kvn.IPhysicsRender"), &render);
  // A preset of two layers beside the materials.
  kvnWriteMaterialFile(m_library + QStringLiteral("/Materials/Stones/Wet.jsinfo"),
                       R"({"DisplayName": "Wet", "isLayersOnly": true, "PreviewGeometry": "texture",
    "PreviewQualitySeconds": 3, "PreviewLightMultiplier": 1, "PreviewUVScale": 1,
    "surface": [{"shaderType": 3}, {"shaderType": 4}]})");
  MaterialsGalleryWidget& gallery = widget();
  chooseCategory("Stones");
  // Looks the row up by name each time, as the list may have been rebuilt since the last call. The
  // ASSERT leaves only the lambda, not the test.
  const auto select = [&](const char* name) {
    for (int row = 0; row < gallery.listModel()->rowCount(); ++row)
      if (gallery.listModel()->itemAt(row)->displayName() == QLatin1String(name))
        gallery.materialsGrid()->selectionModel()->select(gallery.listModel()->index(row, 0),
                                                          QItemSelectionModel::ClearAndSelect);
    ASSERT_NE(gallery.editingItem(), nullptr);
  };
  const QString picked = kvnFindService<IkvnDrawingIdentity>()->objectReference(m_material);
  const QString layer = kvnFindService<IkvnDrawingIdentity>()->objectReference(m_db->getLayerZeroId());
  // Emits the renderer's signal by hand, with the request id that tells the gallery whether the
  // pick is its own.
  const auto pick = [&](const char* request, const QString& entity, const QString& material) {
    emit render.notifier.onEntityPicked(QLatin1String(request), entity, material);
  };
  // Nothing changes for another request, empty texts or an object that is no material.
  select("Brick");
  // The whole record is kept, so a change to any field by the four picks that must be ignored
  // would show.
  const QJsonObject before = drawingMaterial().json();
  pick("OtherRequest", QStringLiteral("e"), picked);
  pick("MaterialsGalleryApplyMaterial", QString(), picked);
  pick("MaterialsGalleryApplyMaterial", QStringLiteral("e"), QString());
  pick("MaterialsGalleryApplyMaterial", QStringLiteral("e"), layer);
  EXPECT_EQ(drawingMaterial().json(), before);

  // A material file: the picked material takes its content, itself stays.
  pick("MaterialsGalleryApplyMaterial", QStringLiteral("e"), picked);
  // Brick's content has arrived, display name included, in the same database object. No new
  // material takes its place.
  EXPECT_EQ(drawingMaterial().displayName(), QStringLiteral("Brick"));
  EXPECT_EQ(drawingMaterial().objectId(), m_material);
  ASSERT_NE(gallery.editingItem(), nullptr) << "the item is selected again";
  EXPECT_EQ(gallery.editingItem()->displayName(), QStringLiteral("Brick"));

  // A preset: its first layer replaces the first one, the others follow the material's own.
  {
    // The material now has Brick's one layer and this one of shaderType 1 after it.
    kvnOdAdvancedMaterialWrapper two = drawingMaterial();
    QJsonObject second;
    second.insert(QStringLiteral("shaderType"), 1);
    two.appendLayer(second);
    two.writeDbMaterial(QString());
  }
  select("Wet");
  pick("MaterialsGalleryApplyMaterial", QStringLiteral("e"), picked);
  const kvnOdAdvancedMaterialWrapper layered = drawingMaterial();
  QList<int> shaders;
  for (int i = 0; i < layered.layerCount(); ++i)
    shaders << layered.surfaceLayer(i).value(QLatin1String("shaderType")).toInt();
  // The preset brings the layers 3 and 4. Layer 3 replaces the first of the material, the
  // material's own 1 keeps its place and 4 is put at the end.
  EXPECT_EQ(shaders, QList<int>({3, 1, 4}));
  EXPECT_EQ(layered.displayName(), QStringLiteral("Brick")) << "a preset brings layers only";
  // The widget is destroyed before the renderer leaves the registry, so it can still undo its
  // connection to the notifier.
  m_widget.reset();
  app()->unregisterService(QStringLiteral("kvn.IPhysicsRender"), &render);
}

TEST_F(GalleryWidgetTest, TheChooserOffersOkOnlyWithASelectionAndKeepsItsGalleryBetweenShowings)
{
  Tavisto::MaterialsGalleryDialog dialog;
  MaterialsGalleryWidget* gallery = dialog.gallery();
  ASSERT_NE(gallery, nullptr);
  // An object name of its own gives the chooser its own group of settings, apart from the dock's
  // gallery.
  EXPECT_EQ(gallery->objectName(), QStringLiteral("MaterialsGalleryModal"));
  EXPECT_TRUE(gallery->findChild<QPushButton*>(QStringLiteral("faceButton"))->isHidden()) << "no apply mode";
  auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("okButton"));
  auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("cancelButton"));
  EXPECT_FALSE(ok->isEnabled());
  EXPECT_EQ(dialog.sizeHint(), QSize(900, 1200));
  EXPECT_EQ(dialog.minimumSizeHint(), QSize(600, 600));

  const QModelIndex stones = gallery->categories()->index(m_library + QStringLiteral("/Materials/Stones"));
  gallery->categoriesTree()->selectionModel()->select(stones, QItemSelectionModel::ClearAndSelect);
  auto* grid = gallery->materialsGrid();
  grid->selectionModel()->select(gallery->listModel()->index(1, 0), QItemSelectionModel::ClearAndSelect);
  EXPECT_TRUE(ok->isEnabled());
  EXPECT_EQ(dialog.selected(), gallery->editingItem());
  // Adds a second row. OK follows the editing item, so it has to be disabled again and not merely
  // stay enabled after the first selection.
  grid->selectionModel()->select(gallery->listModel()->index(0, 0), QItemSelectionModel::Select);
  EXPECT_FALSE(ok->isEnabled()) << "two selected: no item";
  grid->selectionModel()->select(gallery->listModel()->index(1, 0), QItemSelectionModel::ClearAndSelect);
  // Kept as text and compared after each showing of the dialog.
  const QString chosen = gallery->editingItem()->filePath();

  // OK, Cancel and Escape as the user gives them while the dialog runs.
  struct Case
  {
    const char* how;
    int result;
  } cases[] = {{"ok", QDialog::Accepted}, {"cancel", QDialog::Rejected}, {"escape", QDialog::Rejected}};
  for (const Case& c : cases)
  {
    // Queued before exec() is entered and run by the dialog's own event loop, since exec() does
    // not return until the dialog is closed. The references captured stay good for that time.
    QTimer::singleShot(0, &dialog, [&]() {
      if (QLatin1String(c.how) == QLatin1String("ok"))
        ok->click();
      else if (QLatin1String(c.how) == QLatin1String("cancel"))
        cancel->click();
      else
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    // The same dialog is run three times. That works only because closing it, by whichever way,
    // leaves the gallery and its selection alone.
    EXPECT_EQ(dialog.exec(), c.result) << c.how;
    ASSERT_NE(gallery->editingItem(), nullptr) << c.how << ": the gallery as it was left";
    EXPECT_EQ(gallery->editingItem()->filePath(), chosen);
  }
}

// The menus' entries as the user triggers them, on the category and item
// the menus were opened on.
class GalleryMenusTest : public GalleryWidgetTest
{
protected:
  QString stones() const { return m_library + QStringLiteral("/Materials/Stones"); }
  // Looks through the top level of the menu only and compares the text exactly. A missing entry is
  // recorded as a failure and gives null, so the test goes on to its next check.
  static QAction* entry(QMenu* menu, const char* text)
  {
    for (QAction* action : menu->actions())
      if (action->text() == QLatin1String(text))
        return action;
    ADD_FAILURE() << "no entry " << text;
    return nullptr;
  }
  void trigger(QMenu* menu, const char* text)
  {
    // The failure for a missing entry is already recorded by entry(), so null is simply passed
    // over.
    if (QAction* action = entry(menu, text))
      action->trigger();
  }
  // A right click on the grid's row (-1: on empty space).
  void openMaterialMenu(int row)
  {
    QListView* grid = m_widget->materialsGrid();
    // The view has to be shown at a real size first; until it is laid out, the rectangles of the
    // rows mean nothing.
    m_widget->resize(800, 600);
    m_widget->show();
    QCoreApplication::processEvents();
    // The bottom right corner of the view, which is empty with the few materials used here.
    QPoint at(grid->viewport()->width() - 2, grid->viewport()->height() - 2);
    if (row >= 0)
    {
      // A row out of sight has its rectangle outside the visible part, so it is scrolled into view
      // before its centre is taken.
      grid->scrollTo(m_widget->listModel()->index(row, 0));
      at = grid->visualRect(m_widget->listModel()->index(row, 0)).center();
    }
    // The signal makes the widget note the index and update the entries. The menu is closed at
    // once, and its entries are triggered afterwards for that index.
    emit grid->customContextMenuRequested(at);
    m_widget->materialsMenu()->close();
  }
  // Works like openMaterialMenu(); an empty folder means the empty space below the tree's items.
  void openCategoryMenu(const QString& folder)
  {
    QTreeView* tree = m_widget->categoriesTree();
    m_widget->resize(800, 600);
    m_widget->show();
    QCoreApplication::processEvents();
    QPoint at(tree->viewport()->width() - 2, tree->viewport()->height() - 2);
    if (!folder.isEmpty())
      at = tree->visualRect(m_widget->categories()->index(folder)).center();
    emit tree->customContextMenuRequested(at);
    m_widget->categoriesMenu()->close();
  }
  // Finds a material by the name shown or by its key, the latter for drawing materials, which are
  // known by their reference. It gives -1 when there is none. The row is good only until the list
  // is rebuilt, so the tests ask again after each change.
  int rowOf(const char* name) const
  {
    for (int row = 0; row < m_widget->listModel()->rowCount(); ++row)
      if (m_widget->listModel()->itemAt(row)->displayName() == QLatin1String(name) ||
          m_widget->listModel()->itemAt(row)->materialKey() == QLatin1String(name))
        return row;
    return -1;
  }
  // Plain files only, by name; folders in it are left out.
  static QStringList filesIn(const QString& folder)
  {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
  }
};

TEST_F(GalleryMenusTest, NewMaterialsPresetsAndCategoriesTakeTheFirstFreeName)
{
  // The name without a number and the number 2 are taken, the number 1 is free. The next material
  // therefore has to be "New Material 1" and not 3, and the next preset "New Layers 1".
  for (const char* name : {"New Material.jsinfo", "New Material 2.jsinfo", "New Layers.jsinfo"})
    kvnWriteMaterialFile(stones() + QLatin1Char('/') + QLatin1String(name), R"({"surface": []})");
  // The folder's name is taken, so the next category gets a number too, here without a space: "New
  // Category1".
  QDir().mkpath(m_library + QStringLiteral("/Materials/New Category"));
  widget();
  chooseCategory("Stones");
  // No menu was opened before, so the entry works on the category chosen in the tree.
  trigger(m_widget->materialsMenu(), "Create New Material");
  trigger(m_widget->materialsMenu(), "Create New Layers Preset");
  EXPECT_TRUE(QFileInfo::exists(stones() + QStringLiteral("/New Material 1.jsinfo")));
  EXPECT_TRUE(QFileInfo::exists(stones() + QStringLiteral("/New Layers 1.jsinfo")));
  ASSERT_GE(rowOf("New Layers 1"), 0);
  EXPECT_TRUE(m_widget->listModel()->itemAt(rowOf("New Layers 1"))->material().isLayersOnly());
  EXPECT_GE(rowOf("New Material 1"), 0) << "the grid lists it";

  // The category menu on empty tree space makes a category beside the others.
  openCategoryMenu(QString());
  trigger(m_widget->categoriesMenu(), "Create Category");
  EXPECT_TRUE(QFileInfo(m_library + QStringLiteral("/Materials/New Category1")).isDir());

  // Presets are no drawing materials: none from the grid's menu in the project; a file from the tree's.
  const QString project = m_library + QStringLiteral("/Materials/Project");
  chooseCategory("Project");
  // The number of materials the drawing lists before a new one is made; compared at the end.
  const int drawingMaterials = m_widget->listModel()->rowCount();
  // In the project this entry of the grid's menu must do nothing: no file is written.
  trigger(m_widget->materialsMenu(), "Create New Layers Preset");
  EXPECT_EQ(filesIn(project), QStringList());
  // The tree's menu for the same category does write a preset file, into the library's Project
  // folder.
  openCategoryMenu(project);
  trigger(m_widget->categoriesMenu(), "Create New Layers Preset");
  EXPECT_EQ(filesIn(project), QStringList({"New Layers.jsinfo"}));
  // A new material of the project is a drawing material.
  trigger(m_widget->materialsMenu(), "Create New Material");
  EXPECT_EQ(m_materials.created, QStringList({"New Material"})) << "made through the material service";
  // The new material shows without choosing the category again, so the list is rebuilt after it is
  // made.
  EXPECT_EQ(m_widget->listModel()->rowCount(), drawingMaterials + 1);
}

// Covers duplicating first and then moving through Cut, Copy and Paste. In each part a file that
// is already there must survive.
TEST_F(GalleryMenusTest, DuplicateCopyCutAndPasteMoveCompanionFilesWithoutOverwriting)
{
  // Gives Brick a companion picture, which has to be duplicated along with the material file.
  QImage(4, 4, QImage::Format_RGB32).save(stones() + QStringLiteral("/Brick.jpg"));
  QDir().mkpath(m_library + QStringLiteral("/Materials/Wood"));
  widget();
  chooseCategory("Stones");
  const int brick = rowOf("Brick");
  m_widget->materialsGrid()->selectionModel()->select(m_widget->listModel()->index(brick, 0),
                                                      QItemSelectionModel::ClearAndSelect);
  trigger(m_widget->materialsMenu(), "Duplicate Selected Material");
  EXPECT_TRUE(QFileInfo::exists(stones() + QStringLiteral("/Brick copy.jsinfo")));
  EXPECT_TRUE(QFileInfo::exists(stones() + QStringLiteral("/Brick copy.jpg")));
  {
    // The first copy is cut down to the two bytes "{}". If the second duplicate were written to
    // the same name, the size checked below would no longer be 2.
    QFile copy(stones() + QStringLiteral("/Brick copy.jsinfo"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write("{}");
  }
  // The grid was rebuilt by the first duplicate, so the row is looked up again and selected anew.
  m_widget->materialsGrid()->selectionModel()->select(m_widget->listModel()->index(rowOf("Brick"), 0),
                                                      QItemSelectionModel::ClearAndSelect);
  trigger(m_widget->materialsMenu(), "Duplicate Selected Material");
  EXPECT_EQ(QFileInfo(stones() + QStringLiteral("/Brick copy.jsinfo")).size(), 2) << "never overwritten";

  // Cut out of a category that may not lose materials is a copy; paste where they came from does nothing.
  struct Case
  {
    const char* entry;
    bool mayLose;
    bool sourceStays;
  } cases[] = {{"Cut", false, true}, {"Copy", true, true}, {"Cut", true, false}};
  // The case that really moves Slate out of Stones comes last, because the cases before it need
  // the file in its place.
  for (const Case& c : cases)
  {
    chooseCategory("Stones");
    // The flag is changed for the moment of the cut only and set back before the paste, so what is
    // tested is the decision made when cutting.
    m_widget->categories()->categoryInfo(m_widget->categories()->index(stones()))->canAddRemoveMaterials = c.mayLose;
    openMaterialMenu(rowOf("Slate"));
    trigger(m_widget->materialsMenu(), c.entry);
    m_widget->categories()->categoryInfo(m_widget->categories()->index(stones()))->canAddRemoveMaterials = true;
    // Pasting into the source category must leave the file alone, and it must not use up what was
    // cut or copied: the paste into Wood follows from the same list.
    trigger(m_widget->materialsMenu(), "Paste");
    EXPECT_TRUE(QFileInfo::exists(stones() + QStringLiteral("/Slate.jsinfo"))) << c.entry << ": pasted onto itself";
    chooseCategory("Wood");
    trigger(m_widget->materialsMenu(), "Paste");
    EXPECT_TRUE(QFileInfo::exists(m_library + QStringLiteral("/Materials/Wood/Slate.jsinfo"))) << c.entry;
    EXPECT_EQ(QFileInfo::exists(stones() + QStringLiteral("/Slate.jsinfo")), c.sourceStays) << c.entry;
    // Takes the result away, so that the next case starts with an empty target.
    QFile::remove(m_library + QStringLiteral("/Materials/Wood/Slate.jsinfo"));
  }
}

// The entries are enabled anew each time a menu opens, from the index under the mouse, the
// selection and what was copied. That is why the menu is reopened after Copy.
TEST_F(GalleryMenusTest, TheMenusOfferWhatTheirIndexAllows)
{
  widget();
  chooseCategory("Stones");
  openMaterialMenu(-1);
  EXPECT_FALSE(m_widget->materialsGrid()->selectionModel()->hasSelection()) << "a click on empty space";
  // Gathers the enabled entries in menu order, so one that is enabled without reason would show as
  // well.
  QStringList enabled;
  for (QAction* action : m_widget->materialsMenu()->actions())
    if (action->isEnabled() && !action->isSeparator())
      enabled << action->text();
  EXPECT_EQ(enabled, QStringList({"Create New Material", "Create New Layers Preset"}));
  openMaterialMenu(0);
  EXPECT_TRUE(entry(m_widget->materialsMenu(), "Apply to Entity")->isEnabled());
  // Nothing has been cut or copied yet in this widget.
  EXPECT_FALSE(entry(m_widget->materialsMenu(), "Paste")->isEnabled());
  trigger(m_widget->materialsMenu(), "Copy");
  openMaterialMenu(0);
  EXPECT_TRUE(entry(m_widget->materialsMenu(), "Paste")->isEnabled());

  openCategoryMenu(QString());
  QMenu* categories = m_widget->categoriesMenu();
  EXPECT_TRUE(entry(categories, "Create Category")->isEnabled());
  // On empty space there is no category to edit, to remove or to put a material into.
  for (const char* text : {"Edit Category", "Remove Category", "Create New Material", "Create New Layers Preset"})
    EXPECT_FALSE(entry(categories, text)->isEnabled()) << text;
  openCategoryMenu(stones());
  for (const char* text : {"Create Category", "Edit Category", "Remove Category", "Create New Material"})
    EXPECT_TRUE(entry(categories, text)->isEnabled()) << text;
}

// The first half removes library files, the second drawing materials. No must change nothing; Yes
// must leave no file behind; a material the drawing needs has to stay.
TEST_F(GalleryMenusTest, RemovalAsksTakesEveryCompanionAndKeepsDrawingMaterialsThatMayNotGo)
{
  const QString base = stones() + QStringLiteral("/Basalt");
  // With Basalt.jsinfo these make five files: the thumbnail, the working copy and the older XML
  // form with its own converted file.
  for (const char* suffix : {".jpg", ".editing", ".xml", ".xml.jsinfo"})
    kvnWriteMaterialFile(base + QLatin1String(suffix), "{}");
  widget();
  chooseCategory("Stones");
  QStringList answers;
  int answer = QMessageBox::No;
  // The variable is captured by reference, so setting it to Yes later changes the reply without a
  // new function.
  app()->setMessageBoxAnswer([&](const QString& title, const QString&) {
    answers << title;
    return answer;
  });
  openMaterialMenu(rowOf("Basalt"));
  trigger(m_widget->materialsMenu(), "Remove Material/s");
  EXPECT_EQ(answers, QStringList({"Remove Material/s"}));
  EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral(".jsinfo"))) << "No keeps it";
  answer = QMessageBox::Yes;
  // The menu is not opened again: a declined removal leaves its index and the selection in place.
  trigger(m_widget->materialsMenu(), "Remove Material/s");
  EXPECT_TRUE(filesIn(stones()).filter(QStringLiteral("Basalt")).isEmpty()) << filesIn(stones()).join(' ').toStdString();

  // The drawing's standard materials stay, with the error box; its own material goes.
  chooseCategory("Project");
  // From here on exactly two boxes are expected, the question and the error that follows it.
  app()->messageBoxes.clear();
  openMaterialMenu(rowOf("Global"));
  ASSERT_GE(rowOf("Global"), 0);
  trigger(m_widget->materialsMenu(), "Remove Material/s");
  ASSERT_EQ(app()->messageBoxes.size(), 2);
  EXPECT_EQ(app()->messageBoxes.last(), QStringLiteral("Remove material error: Unable to remove material Global"));
  // The error box closes by itself; the question before it is the one that waits for an answer.
  EXPECT_EQ(app()->messageBoxTimeouts.last(), 1000);
  EXPECT_FALSE(m_db->globalMaterialId().isErased());
  // The converted text exists only until the end of the statement, which is long enough because
  // rowOf() has then finished with it.
  openMaterialMenu(rowOf(qPrintable(kvnFindService<IkvnDrawingIdentity>()->objectReference(m_material))));
  trigger(m_widget->materialsMenu(), "Remove Material/s");
  EXPECT_TRUE(m_material.isErased());
  // The commands were never cleared, so this covers the whole test: neither the removed library
  // files nor the refused material caused a regen, only the material that really went.
  EXPECT_EQ(m_console.ran, QStringList({"regen"}));
  EXPECT_EQ(rowOf(qPrintable(kvnFindService<IkvnDrawingIdentity>()->objectReference(m_material))), -1);
  app()->setMessageBoxAnswer(nullptr);
}

TEST_F(GalleryMenusTest, TheThumbnailOptionsShowTheItemsSettingsAndStoreOnlyChanges)
{
  // The values differ from the defaults 3, 1 and 1, so the controls cannot be right by chance. The
  // light multiplier is one the control shows rounded, which must not be taken for a change by the
  // user.
  kvnWriteMaterialFile(stones() + QStringLiteral("/Fine.jsinfo"),
                       R"({"DisplayName": "Fine", "PreviewGeometry": "texture", "PreviewQualitySeconds": 6,
    "PreviewLightMultiplier": 1.25, "PreviewUVScale": 2.5, "surface": [{"shaderType": 0}]})");
  widget();
  chooseCategory("Stones");
  // The bytes are read before the menu opens, because filling the controls could otherwise write
  // to the file unnoticed.
  const QByteArray before = [&]() {
    QFile file(stones() + QStringLiteral("/Fine.jsinfo"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }();
  openMaterialMenu(rowOf("Fine"));
  // The options are a submenu, so they are found by the title of the action's menu and not by
  // entry().
  QMenu* options = nullptr;
  for (QAction* action : m_widget->materialsMenu()->actions())
    if (action->menu() && action->menu()->title() == QLatin1String("Thumbnail Options"))
      options = action->menu();
  ASSERT_NE(options, nullptr);
  ASSERT_TRUE(options->menuAction()->isEnabled());
  // Each option is a labelled control inside a widget action. It is found by the control's name; a
  // missing one is recorded as a failure and gives null.
  const auto control = [&](const char* name) -> z3uUi::QLabeledWidgetBase* {
    for (QAction* action : options->actions())
      if (auto* widgetAction = qobject_cast<QWidgetAction*>(action))
        if (auto* c = qobject_cast<z3uUi::QLabeledWidgetBase*>(widgetAction->defaultWidget()))
          if (c->name() == QLatin1String(name))
            return c;
    ADD_FAILURE() << name;
    return nullptr;
  };
  EXPECT_EQ(control("RenderQuality")->getValue().toInt(), 2) << "6 seconds: Good";
  EXPECT_DOUBLE_EQ(control("TextureScale")->getValue().toDouble(), 2.5);
  QFile file(stones() + QStringLiteral("/Fine.jsinfo"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before) << "showing the values writes nothing, the rounded light multiplier neither";
  file.close();

  // The control holds the position in a list and not the seconds: position 2 stood for 6 seconds,
  // and position 4 stands for 10.
  control("RenderQuality")->setValue(4);
  control("TextureScale")->setValue(3.0);
  // Looked up after the changes, as storing them may have rebuilt the list and replaced its items.
  const Tavisto::GalleryMaterialItem* fine = m_widget->listModel()->itemAt(rowOf("Fine"));
  EXPECT_EQ(fine->previewQualitySeconds(), 10) << "Extreme";
  EXPECT_FLOAT_EQ(fine->previewUVScale(), 3.0f);
  // A record read anew from the file, so the value cannot come from the item's memory.
  EXPECT_EQ(kvnOdAdvancedMaterialWrapper(stones() + QStringLiteral("/Fine.jsinfo")).previewQualitySeconds(), 10)
    << "stored in the file";
}
} // namespace

namespace
{
// The editor panel shown, on the stones.
class GalleryEditingTest : public GalleryMenusTest
{
protected:
  // The widget is shown and the panel opened before a category is chosen, because selecting a
  // material makes its working copy only while the editor is visible.
  MaterialsGalleryWidget& editing()
  {
    MaterialsGalleryWidget& gallery = widget();
    gallery.resize(1000, 700);
    gallery.show();
    gallery.setEditorVisible(true);
    chooseCategory("Stones");
    return gallery;
  }
  // Replaces the selection unless other flags are given; Select adds the row to it.
  void selectRow(int row, QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect)
  {
    m_widget->materialsGrid()->selectionModel()->select(m_widget->listModel()->index(row, 0), how);
  }
  QString stone(const char* name) const { return stones() + QLatin1Char('/') + QLatin1String(name); }
  // Sets a property by its path in the editor's source, with the value as text, the way the
  // property dialog does. The result tells whether the source took it.
  bool change(const char* path, const QString& value)
  {
    OdPropSource::Action_t action = OdPropSource::Action_t(0);
    return m_widget->editor()->source()->setPropertyValue(OdString(path), OdString::fromQString(value), action);
  }
  // Reads the file anew each time, so it shows what is on disk and not what the editor holds.
  static double uvScaleOf(const QString& file)
  {
    return kvnOdAdvancedMaterialWrapper(file).previewUVScale();
  }
};
} // namespace

// Follows one material from selection to save. Up to the save every change is in the .editing file
// alone; the save first renames the library file and its item and then puts the working copy in
// its place.
TEST_F(GalleryEditingTest, TheEditorWorksOnACopyThatASaveWritesBackUnderTheNewName)
{
  // Each widget() call replaces the last widget, so these two lines look at two fresh ones, and
  // the real test starts with editing().
  EXPECT_TRUE(widget().editor()->isHidden()) << "the panel starts hidden";
  EXPECT_EQ(widget().editor()->objectName(), QStringLiteral("MaterialsGallery_Editor"));
  MaterialsGalleryWidget& gallery = editing();
  const int brick = rowOf("Brick");
  selectRow(brick);
  const QString copy = stone("Brick.jsinfo.editing");
  EXPECT_EQ(gallery.nameField()->text(), QStringLiteral("Brick"));
  EXPECT_TRUE(QFileInfo::exists(copy));
  EXPECT_EQ(gallery.editor()->path(), copy);
  // Making the working copy and filling the fields is not a change by the user.
  EXPECT_FALSE(gallery.isEditingDirty());

  EXPECT_TRUE(change("NME_Preview/NME_previewUVScale", QStringLiteral("3")));
  EXPECT_TRUE(gallery.isEditingDirty());
  // 1 is the scale the fixture wrote, while the working copy already holds 3.
  EXPECT_EQ(uvScaleOf(stone("Brick.jsinfo")), 1.0) << "the library file waits for the save";
  EXPECT_TRUE(change("NME_Surface_0/NME_diffuseColor/NME_diffuseColorNME_Selected", QStringLiteral("true")));

  // The typed name takes effect with the save and not before.
  gallery.nameField()->setText(QStringLiteral("Granite"));
  gallery.saveControl()->click();
  EXPECT_FALSE(gallery.isEditingDirty());
  EXPECT_FALSE(QFileInfo::exists(stone("Brick.jsinfo"))) << "renamed first";
  ASSERT_TRUE(QFileInfo::exists(stone("Granite.jsinfo")));
  EXPECT_EQ(uvScaleOf(stone("Granite.jsinfo")), 3.0) << "then replaced by the working copy";
  // Saving by the button asks nothing and reports nothing.
  EXPECT_TRUE(app()->messageBoxes.isEmpty());
}

TEST_F(GalleryEditingTest, LeavingAChangedMaterialAsksOnceAndEachAnswerHolds)
{
  MaterialsGalleryWidget& gallery = editing();
  QStringList asked;
  int answer = QMessageBox::No;
  app()->setMessageBoxAnswer([&](const QString& title, const QString&) {
    asked << title;
    return answer;
  });
  // The rows are taken once. No material is renamed, added or removed here, so they stay the same.
  const int basalt = rowOf("Basalt"), slate = rowOf("Slate"), brick = rowOf("Brick");
  selectRow(basalt);
  change("NME_Preview/NME_previewUVScale", QStringLiteral("5"));
  // Selecting another row while Basalt is changed brings the question before Slate is loaded.
  selectRow(slate);
  EXPECT_EQ(asked, QStringList{QStringLiteral("Save Changes")});
  EXPECT_EQ(uvScaleOf(stone("Basalt.jsinfo")), 1.0) << "No drops the change";
  EXPECT_FALSE(QFileInfo::exists(stone("Basalt.jsinfo.editing"))) << "with the working copy";
  EXPECT_TRUE(QFileInfo::exists(stone("Slate.jsinfo.editing")));

  // Slate is now the material in the editor, so this change and the Yes concern Slate.
  answer = QMessageBox::Yes;
  change("NME_Preview/NME_previewUVScale", QStringLiteral("7"));
  selectRow(brick);
  EXPECT_EQ(asked.size(), 2);
  EXPECT_EQ(uvScaleOf(stone("Slate.jsinfo")), 7.0) << "Yes saves it";
  // Brick was only looked at. The count stays at 2, the two questions already asked.
  selectRow(slate);
  EXPECT_EQ(asked.size(), 2) << "nothing changed: nothing asked";

  // Two selected: the panel empties and the editor edits nothing.
  selectRow(brick, QItemSelectionModel::Select);
  EXPECT_TRUE(gallery.nameField()->text().isEmpty());
  EXPECT_TRUE(gallery.editor()->path().isEmpty());
  EXPECT_EQ(gallery.editingItem(), nullptr);
}

TEST_F(GalleryEditingTest, AHiddenEditorMakesNoCopyAndTheHalvesKeepOneShown)
{
  MaterialsGalleryWidget& gallery = editing();
  gallery.setEditorVisible(false);
  qRegisterMetaType<const Tavisto::GalleryMaterialItem*>();
  QSignalSpy selected(&gallery, &MaterialsGalleryWidget::materialSelected);
  selectRow(rowOf("Brick"));
  // The selection is still reported to others with the editor hidden; only the working copy is
  // left out.
  EXPECT_EQ(selected.count(), 1);
  EXPECT_FALSE(QFileInfo::exists(stone("Brick.jsinfo.editing")));

  // Reads the application's settings directly, under the widget's object name, to see what a later
  // widget would find.
  const auto stored = [](const char* key) {
    return kvnFindService<IkvnAppSettings>()->settings().value(QStringLiteral("MaterialsGallery/") + QLatin1String(key));
  };
  // At least one half is kept visible: hiding one while the other is hidden brings the other back,
  // and the settings follow both.
  gallery.setGalleryVisible(false);
  EXPECT_TRUE(gallery.editorVisible()) << "the browser gone, the editor comes";
  EXPECT_FALSE(gallery.galleryVisible());
  EXPECT_EQ(stored("GalleryVisible"), QVariant(false));
  gallery.setEditorVisible(false);
  EXPECT_TRUE(gallery.galleryVisible()) << "the editor gone, the browser comes back";
  EXPECT_EQ(stored("GalleryVisible"), QVariant(true));
  EXPECT_EQ(stored("EditorVisible"), QVariant(false));

  gallery.setVerticalLayout(true);
  EXPECT_EQ(gallery.browser()->orientation(), Qt::Vertical);
  EXPECT_EQ(stored("VerticalLayout"), QVariant(true));
  // The old widget is gone before the new one is made, so the layout can only come from the
  // settings.
  m_widget.reset();
  MaterialsGalleryWidget& again = widget();
  EXPECT_EQ(again.browser()->orientation(), Qt::Vertical) << "read back at construction";
  EXPECT_FALSE(again.editorVisible());

  // The picture is 48 times the zoom. The description is 30 lower than the picture, 144 - 30 = 114
  // and 288 - 30 = 258, except at zoom 1, where that would leave 18 and the height is 60.
  struct Zoom
  {
    int zoom, picture, description;
  } zooms[] = {{1, 48, 60}, {3, 144, 114}, {6, 288, 258}};
  for (const Zoom& z : zooms)
  {
    again.setCurrentEditorThumbnailZoom(z.zoom);
    EXPECT_EQ(again.previewLabel()->maximumSize(), QSize(z.picture, z.picture)) << z.zoom;
    EXPECT_EQ(again.descriptionField()->maximumHeight(), z.description) << z.zoom;
  }
}

// Each change starts no request of its own. The request waits until the changes pause, works on
// the .editing file and writes to a temporary picture, so the library's thumbnail stays as it is
// until the save.
TEST_F(GalleryEditingTest, ABurstOfChangesAsksForOnePreviewOfTheWorkingCopy)
{
  editing();
  selectRow(rowOf("Slate"));
  // Counted after the selection, so requests made by loading the material are left out.
  const size_t before = m_materials.previews.size();
  change("NME_Preview/NME_previewUVScale", QStringLiteral("2"));
  change("NME_Preview/NME_previewBrightness", QStringLiteral("2"));
  // Waits with the event loop running, because the request is made by a timer.
  QTRY_COMPARE_WITH_TIMEOUT(m_materials.previews.size(), before + 1, 10000);
  // A second request caused by the other change would come a little later, so the count is checked
  // again after a further wait.
  QTest::qWait(1200);
  ASSERT_EQ(m_materials.previews.size(), before + 1) << "one request for the burst";
  const auto& preview = m_materials.previews.back();
  EXPECT_EQ(preview.file, stone("Slate.jsinfo.editing"));
  EXPECT_EQ(preview.name, QStringLiteral("EditingMaterial"));
  // Thumbnail name with .temp.jpg appended, beside the real one.
  EXPECT_EQ(preview.output, stone("Slate.jpg.temp.jpg"));

  // The picture comes back while Slate is the dock's selection: it is shown.
  m_materials.selected = m_widget->editingItem();
  m_materials.answer(m_materials.previews.size() - 1, true);
  QTRY_COMPARE(m_widget->temporaryThumbnail(), stone("Slate.jpg.temp.jpg"));
  // The save moves the temporary picture to Slate.jpg, so no new preview is needed and nothing
  // temporary stays.
  m_widget->saveControl()->click();
  EXPECT_TRUE(QFileInfo::exists(stone("Slate.jpg"))) << "the preview moved over the thumbnail";
  EXPECT_FALSE(QFileInfo::exists(stone("Slate.jpg.temp.jpg")));
}

TEST_F(GalleryEditingTest, RenameMaterialShowsTheEditorWithTheNameSelected)
{
  widget();
  chooseCategory("Stones");
  EXPECT_FALSE(m_widget->editorVisible());
  openMaterialMenu(rowOf("Basalt"));
  // The entry has to open the hidden panel and load the material, working copy included, before it
  // can put the cursor into the name.
  trigger(m_widget->materialsMenu(), "Rename Material");
  EXPECT_TRUE(m_widget->editorVisible());
  EXPECT_EQ(m_widget->nameField()->text(), QStringLiteral("Basalt"));
  // With the whole name selected, the first key typed replaces it.
  EXPECT_EQ(m_widget->nameField()->selectedText(), QStringLiteral("Basalt"));
  EXPECT_TRUE(QFileInfo::exists(stone("Basalt.jsinfo.editing")));
}

namespace
{
// Adds the property services and the work of the property dialogs to the gallery fixture, as these
// tests look at the dialog page itself. TearDown() takes them away in the opposite order, before
// the base goes.
class EditorWidgetTest : public GalleryWidgetTest
{
protected:
  void SetUp() override
  {
    GalleryWidgetTest::SetUp();
    registerPropServices();
    installPropDialogWork(&OdqPropDialogWork::instance());
  }
  void TearDown() override
  {
    installPropDialogWork(nullptr);
    unregisterPropServices();
    GalleryWidgetTest::TearDown();
  }
};
} // namespace

// Uses the editor without a gallery around it. It is given a file, then a drawing material, then a
// file that does not exist; each switch drops the one before and is told once.
TEST_F(EditorWidgetTest, TheEditorEditsAFileOrADrawingMaterialAndTellsEachChange)
{
  auto editor = std::make_unique<MaterialsEditorWidget>(nullptr);
  OdPropServices* services = getPropServices();
  ASSERT_NE(services, nullptr);
  // The text names the dialog within the property services; an empty one would mean that no dialog
  // was made.
  const OdString dialog = editor->dialog();
  ASSERT_FALSE(dialog.isEmpty());
  QWidget* page = services->dialogWidget(dialog);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(editor->isAncestorOf(page)) << "the property dialog lives in the editor's layout";

  QSignalSpy switched(editor.get(), &MaterialsEditorWidget::materialChanged);
  QSignalSpy changed(editor.get(), &MaterialsEditorWidget::paramChanged);
  const QString brick = m_library + QStringLiteral("/Materials/Stones/Brick.jsinfo");
  editor->setMaterialPath(brick);
  EXPECT_EQ(switched.count(), 1);
  EXPECT_EQ(editor->currentMaterial().filePath(), brick);
  OdPropSource::Action_t action = OdPropSource::Action_t(0);
  // The value is set to 4 twice. Both calls succeed, but only the first is a change, so one signal
  // is expected, with the property's path as its first argument.
  EXPECT_TRUE(editor->source()->setPropertyValue(OD_T("NME_Preview/NME_previewUVScale"), OD_T("4"), action));
  EXPECT_TRUE(editor->source()->setPropertyValue(OD_T("NME_Preview/NME_previewUVScale"), OD_T("4"), action));
  ASSERT_EQ(changed.count(), 1) << "the same value again tells nothing";
  EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("NME_Preview/NME_previewUVScale"));
  // The editor writes straight to the file it was given. The working copy is the gallery's doing
  // and plays no part here.
  EXPECT_EQ(kvnOdAdvancedMaterialWrapper(brick).previewUVScale(), 4.0);

  // File and drawing material exclude each other: setting the id empties the path, and setting a
  // path clears the id.
  editor->setMaterialId(m_material);
  EXPECT_TRUE(editor->path().isEmpty());
  EXPECT_EQ(editor->id(), m_material);
  EXPECT_TRUE(editor->currentMaterial().filePath().isEmpty()) << "the drawing material, read afresh";
  EXPECT_EQ(editor->currentMaterial().objectId(), m_material);
  editor->setMaterialPath(m_dir.filePath(QStringLiteral("gone.jsinfo")));
  EXPECT_TRUE(editor->id().isNull());
  EXPECT_FALSE(editor->currentMaterial().isValid()) << "a file that is not there: an empty record";
  // The file that is not there counts as a switch too, which makes three.
  EXPECT_EQ(switched.count(), 3);

  // The services outlive the editor here, so they can be asked whether its dialog is gone.
  editor.reset();
  EXPECT_EQ(services->dialogWidget(dialog), nullptr) << "the dialog goes with the editor";
}

// The two show switches, on the widget and through the chooser.
TEST_F(GalleryEditingTest, TheShowSwitchesRebuildTheListOnTheWidgetAndThroughTheChooser)
{
  // A preset beside the three stones, so that each switch has something of its own to hide.
  kvnWriteMaterialFile(stone("Edging.jsinfo"), R"({"DisplayName": "Edging", "isLayersOnly": true, "surface": [{}]})");
  editing();
  selectRow(rowOf("Brick"));
  const QStringList all({"Basalt", "Brick", "Edging", "Slate"});
  EXPECT_EQ(names(), all);
  struct Case
  {
    bool materials, layers;
    QStringList listed;
  } const cases[] = {{true, false, {"Basalt", "Brick", "Slate"}}, {false, false, {}}, {false, true, {"Edging"}},
                     {true, true, all}};
  for (const Case& c : cases)
  {
    m_widget->setShowMaterials(c.materials);
    // The switches are set one after the other, so the list may be rebuilt twice in a case; only
    // the state after both is compared.
    m_widget->setShowLayers(c.layers);
    EXPECT_EQ(m_widget->showsMaterials(), c.materials);
    EXPECT_EQ(m_widget->showsLayers(), c.layers);
    EXPECT_EQ(names(), c.listed) << c.materials << c.layers;
  }
  // The same value again keeps the list model.
  const Tavisto::MaterialsGalleryModel* model = m_widget->listModel();
  // The last case left the layers shown, so this call changes nothing. Keeping the model matters
  // because a new one would bring new items.
  m_widget->setShowLayers(true);
  EXPECT_EQ(m_widget->listModel(), model);

  // A second gallery, at work beside the one of the fixture.
  Tavisto::MaterialsGalleryDialog dialog;
  MaterialsGalleryWidget* chooser = dialog.galleryWidget();
  ASSERT_EQ(chooser, dialog.gallery());
  chooser->categoriesTree()->selectionModel()->select(chooser->categories()->index(stones()),
                                                      QItemSelectionModel::ClearAndSelect);
  dialog.setShowLayers(false);
  EXPECT_FALSE(chooser->showsLayers());
  QStringList listed;
  for (int row = 0; row < chooser->listModel()->rowCount(); ++row)
    listed << chooser->listModel()->itemAt(row)->displayName();
  listed.sort();
  EXPECT_EQ(listed, QStringList({"Basalt", "Brick", "Slate"}));
  // The layers are already off, so without the materials nothing is left to list.
  dialog.setShowMaterials(false);
  EXPECT_EQ(chooser->listModel()->rowCount(), 0);
  EXPECT_TRUE(m_widget->showsLayers()) << "the dock's gallery keeps its own";
}

// The grid's selected item has its frame; the tree's items are painted plainly.
TEST_F(GalleryEditingTest, TheSelectedItemIsPaintedWithItsFrame)
{
  // The delegate is called directly and paints into an image, so the result does not depend on the
  // window, the focus or the real selection.
  editing();
  QListView* grid = m_widget->materialsGrid();
  auto* delegate = qobject_cast<Tavisto::QMaterialItemDelegate*>(grid->itemDelegate());
  ASSERT_NE(delegate, nullptr);
  EXPECT_NE(qobject_cast<Tavisto::QFolderItemDelegate*>(m_widget->categoriesTree()->itemDelegate()), nullptr);
  const QModelIndex index = m_widget->listModel()->index(rowOf("Brick"), 0);
  // Paints the same item with or without the selected state, on white. The area is 100 wide and
  // 120 high: a square for the picture and 20 below it for the name.
  const auto paint = [&](bool selected) {
    QImage image(100, 120, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.rect = QRect(0, 0, 100, 120);
    option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    delegate->paint(&painter, option, index);
    painter.end();
    return image;
  };
  const QImage plain = paint(false), framed = paint(true);
  // The frame: x 1 to 98, y 1 to 98 (the picture square), in opaque red.
  for (const QPoint& edge : {QPoint(1, 50), QPoint(98, 50), QPoint(50, 1), QPoint(50, 98)})
  {
    EXPECT_EQ(framed.pixelColor(edge), QColor(255, 0, 0)) << edge.x() << "," << edge.y();
    EXPECT_NE(plain.pixelColor(edge), QColor(255, 0, 0)) << edge.x() << "," << edge.y();
  }
  // Clear in the middle, the orange rim near the frame.
  const QColor rim = framed.pixelColor(8, 50), middle = framed.pixelColor(50, 50);
  // Both points are on the middle line, one 8 pixels from the left and one at the centre. The tint
  // has to be clearly stronger near the frame, hence the margin of 30.
  EXPECT_GT(rim.red(), middle.red() + 30) << "orange near the rim";
  EXPECT_LT(rim.blue(), middle.blue());
  EXPECT_EQ(middle, paint(true).pixelColor(50, 50));
  // y 110 lies below the square of 100, where selection must change nothing.
  EXPECT_EQ(framed.pixelColor(50, 110), plain.pixelColor(50, 110)) << "below the square: no frame";
}

// A save that cannot write keeps the library file and the changed mark.
TEST_F(GalleryEditingTest, ASaveThatCannotWriteKeepsTheMaterialAndItsChangedMark)
{
  MaterialsGalleryWidget& gallery = editing();
  // The bytes before anything is selected, so a save that empties or cuts off the file would show.
  const QByteArray before = kvnReadMaterialFile(stone("Brick.jsinfo"));
  selectRow(rowOf("Brick"));
  ASSERT_TRUE(change("NME_Preview/NME_previewUVScale", QStringLiteral("3")));
  // The working copy's place taken by a folder: nothing can be read or written there.
  const QString copy = stone("Brick.jsinfo.editing");
  ASSERT_TRUE(QFile::remove(copy));
  // The inner folder keeps the outer one from being empty, so it cannot simply be removed and
  // replaced by a file.
  ASSERT_TRUE(QDir().mkpath(copy + QStringLiteral("/inside")));
  // The save has to notice that the working copy cannot be read before it touches the library
  // file, and it must not drop the changed mark.
  gallery.saveControl()->click();
  EXPECT_EQ(kvnReadMaterialFile(stone("Brick.jsinfo")), before) << "the material as it was";
  EXPECT_TRUE(gallery.isEditingDirty()) << "still marked changed";
  QDir(copy).removeRecursively();
}

// The name and description typed in the panel are in the saved file.
TEST_F(GalleryEditingTest, ARenameAndADescriptionAreInTheSavedFile)
{
  MaterialsGalleryWidget& gallery = editing();
  selectRow(rowOf("Basalt"));
  ASSERT_TRUE(change("NME_Preview/NME_previewUVScale", QStringLiteral("2")));
  gallery.nameField()->setText(QStringLiteral("Dark Basalt"));
  // The ampersand would come back escaped if the text were taken from the field as HTML.
  gallery.descriptionField()->setPlainText(QStringLiteral("Laid in sand & grit"));
  gallery.saveControl()->click();
  ASSERT_TRUE(QFileInfo::exists(stone("Dark Basalt.jsinfo")));
  // Read anew from the renamed file. Name, description and scale reach it by different ways, two
  // from the panel's fields and one from the property source, and none may overwrite another.
  const kvnOdAdvancedMaterialWrapper saved(stone("Dark Basalt.jsinfo"));
  EXPECT_EQ(saved.displayName(), QStringLiteral("Dark Basalt"));
  EXPECT_EQ(saved.description(), QStringLiteral("Laid in sand & grit"));
  EXPECT_EQ(saved.previewUVScale(), 2.0);
  EXPECT_FALSE(gallery.isEditingDirty());
}

// Previews go to the widget that asked for them, and to none once it is gone.
TEST_F(GalleryEditingTest, EachGalleryWidgetSeesItsOwnPreviews)
{
  // Both galleries run on the same service with different materials in their editors, Brick in the
  // dock and Slate in the chooser.
  MaterialsGalleryWidget& dock = editing();
  selectRow(rowOf("Brick"));
  auto chooser = std::make_unique<MaterialsGalleryWidget>(false, nullptr, 0, 0, QStringLiteral("MaterialsGalleryModal"));
  chooser->resize(1000, 700);
  chooser->show();
  chooser->setEditorVisible(true);
  chooser->categoriesTree()->selectionModel()->select(chooser->categories()->index(stones()),
                                                      QItemSelectionModel::ClearAndSelect);
  // Finds the row in the chooser's own list, as rowOf() looks at the fixture's widget. It gives an
  // invalid index when the name is missing.
  const auto chooserRow = [&](const char* name) {
    for (int row = 0; row < chooser->listModel()->rowCount(); ++row)
      if (chooser->listModel()->itemAt(row)->displayName() == QLatin1String(name))
        return chooser->listModel()->index(row, 0);
    return QModelIndex();
  };
  chooser->materialsGrid()->selectionModel()->select(chooserRow("Slate"), QItemSelectionModel::ClearAndSelect);
  m_materials.selected = nullptr;  // neither is the module's selection
  // The dock's request will have this index and the chooser's the next one.
  const size_t first = m_materials.previews.size();
  dock.refreshEditingThumbnail();
  chooser->refreshEditingThumbnail();
  ASSERT_EQ(m_materials.previews.size(), first + 2);
  // Answered in the opposite order, so an answer cannot be matched by its turn, only by the
  // request it belongs to.
  m_materials.answer(first + 1, true);
  m_materials.answer(first, true);
  QTRY_COMPARE(chooser->temporaryThumbnail(), stone("Slate.jpg.temp.jpg"));
  QTRY_COMPARE(dock.temporaryThumbnail(), stone("Brick.jpg.temp.jpg"));

  // Asked, then gone before the answer: nobody shows it.
  chooser->materialsGrid()->selectionModel()->select(chooserRow("Basalt"), QItemSelectionModel::ClearAndSelect);
  chooser->refreshEditingThumbnail();
  // The chooser goes with its request for Basalt open. The answer must reach neither the deleted
  // widget nor the dock.
  chooser.reset();
  m_materials.answer(m_materials.previews.size() - 1, true);
  QCoreApplication::processEvents();
  EXPECT_EQ(dock.temporaryThumbnail(), stone("Brick.jpg.temp.jpg"));
  // An answer nobody asked for is ignored.
  m_materials.answer(first, true);
  // That request was already answered above. Its entry is still recorded, so the callback runs a
  // second time, and the dock has to keep what it shows.
  QCoreApplication::processEvents();
  EXPECT_EQ(dock.temporaryThumbnail(), stone("Brick.jpg.temp.jpg"));
}

// Copy and Cut each start a new list; Paste moves only what was cut.
TEST_F(GalleryMenusTest, EveryCopyOrCutStartsANewList)
{
  const QString wood = m_library + QStringLiteral("/Materials/Wood");
  QDir().mkpath(wood);
  widget();
  struct Step
  {
    const char* entry;
    const char* material;
  };
  // Each case is two steps and one paste into Wood. After copying Brick and then cutting Slate
  // only Slate arrives, and it leaves Stones; after cutting Slate and then copying Brick, Slate
  // stays where it was.
  struct Case
  {
    std::vector<Step> steps;
    QStringList inWood, inStones;
  } const cases[] = {
    {{{"Copy", "Brick"}, {"Cut", "Slate"}}, {"Slate.jsinfo"}, {"Basalt.jsinfo", "Brick.jsinfo"}},
    {{{"Cut", "Slate"}, {"Copy", "Brick"}}, {"Brick.jsinfo"}, {"Basalt.jsinfo", "Brick.jsinfo", "Slate.jsinfo"}},
    {{{"Cut", "Brick"}, {"Cut", "Slate"}}, {"Slate.jsinfo"}, {"Basalt.jsinfo", "Brick.jsinfo"}},
    {{{"Copy", "Basalt"}, {"Copy", "Brick"}}, {"Brick.jsinfo"}, {"Basalt.jsinfo", "Brick.jsinfo", "Slate.jsinfo"}},
  };
  // Each case needs all three stones in Stones and an empty Wood, so the end of the loop moves
  // back what was cut and deletes what was copied.
  for (const Case& c : cases)
  {
    QString label;
    for (const Step& step : c.steps)
    {
      // The paste of the last case and the steps before may have left another category or list, so
      // category and row are found again for every step.
      chooseCategory("Stones");
      openMaterialMenu(rowOf(step.material));
      trigger(m_widget->materialsMenu(), step.entry);
      label += QLatin1String(step.entry) + QLatin1Char(' ') + QLatin1String(step.material) + QLatin1Char(' ');
    }
    chooseCategory("Wood");
    trigger(m_widget->materialsMenu(), "Paste");
    // Only material files are compared; thumbnails that came along do not count.
    EXPECT_EQ(QDir(wood).entryList({"*.jsinfo"}, QDir::Files, QDir::Name), c.inWood) << label.toStdString();
    EXPECT_EQ(QDir(stones()).entryList({"*.jsinfo"}, QDir::Files, QDir::Name), c.inStones) << label.toStdString();
    // Back as they were for the next case.
    for (const QString& file : filesIn(wood))
      if (!QFileInfo::exists(stones() + QLatin1Char('/') + file))
        QFile::rename(wood + QLatin1Char('/') + file, stones() + QLatin1Char('/') + file);
      else
        QFile::remove(wood + QLatin1Char('/') + file);
  }
}

// A material whose working copy cannot be made is not loaded, and Save does nothing.
TEST_F(GalleryEditingTest, AMaterialWithoutAWorkingCopyIsNotLoaded)
{
  MaterialsGalleryWidget& gallery = editing();
  const QByteArray before = kvnReadMaterialFile(stone("Slate.jsinfo"));
  // A folder that is not empty takes the working copy's name, so the copy cannot be made.
  ASSERT_TRUE(QDir().mkpath(stone("Slate.jsinfo.editing/inside")));
  selectRow(rowOf("Slate"));
  // An empty path and a disabled editor keep the user from changing the library file directly,
  // which would skip the save.
  EXPECT_TRUE(gallery.editor()->path().isEmpty());
  EXPECT_FALSE(gallery.editor()->isEnabled());
  EXPECT_TRUE(gallery.editorMessageLabel()->isVisible());
  EXPECT_TRUE(gallery.editorMessageLabel()->text().contains(QStringLiteral("cannot be edited")));
  // The name field could still rename the file on its own, so a save with a new name in it is
  // tried as well.
  gallery.nameField()->setText(QStringLiteral("Roof Slate"));
  gallery.saveControl()->click();
  EXPECT_EQ(kvnReadMaterialFile(stone("Slate.jsinfo")), before) << "Save does nothing";
  EXPECT_FALSE(QFileInfo::exists(stone("Roof Slate.jsinfo")));
  // Counted right before the call, so only a request made by it would show.
  const size_t asked = m_materials.previews.size();
  gallery.refreshEditingThumbnail();
  EXPECT_EQ(m_materials.previews.size(), asked) << "no preview of a copy that is not there";

  // Another material loads as usual, and the message goes.
  selectRow(rowOf("Brick"));
  // The state of the failed load must not stick to the next material: path, editor and message are
  // all set anew.
  EXPECT_EQ(gallery.editor()->path(), stone("Brick.jsinfo.editing"));
  EXPECT_TRUE(gallery.editor()->isEnabled());
  EXPECT_FALSE(gallery.editorMessageLabel()->isVisible());
  QDir(stone("Slate.jsinfo.editing")).removeRecursively();
}

// The passes of the editing preview, sent by the server for the preview
// label's window and read by the module's link, are shown while that preview is awaited; once another
// material is edited they are not.
TEST_F(GalleryEditingTest, ThePassesOfTheEditingPreviewShowInItsLabel)
{
  MaterialsGalleryWidget& gallery = editing();
  selectRow(rowOf("Slate"));
  gallery.refreshEditingThumbnail();
  // The number by which the server names its target. internalWinId() does not make a window, so 0
  // would mean that the label has none yet.
  const quint64 window = quint64(gallery.previewLabel()->internalWinId());
  ASSERT_NE(window, 0u);
  // A plain green that none of the grey stones has, so one pixel is enough to recognise it.
  QImage pass(64, 64, QImage::Format_ARGB32);
  pass.fill(QColor(0, 200, 0));
  // The module's link to the server, as the frames reach it.
  MaterialModuleThumbnailsServer link(QString(), m_dir.path(), 0);
  struct Case
  {
    const char* what;
    quint64 window;
    bool shown;
  } const cases[] = {{"another window", window + 1, false}, {"its window", window, true}};
  // The case with the wrong window comes first, while the label is still empty, so a pass shown by
  // mistake could not be confused with the right one.
  for (const Case& c : cases)
  {
    // Empties the label, so each case starts without a picture.
    gallery.setTemporaryThumbnail(QString());
    // Frames come in on a thread of their own. The label may be touched only on the main thread,
    // so the pass has to travel through the event loop; the image outlives the thread, which is
    // joined at once.
    std::thread listener([&] { link.onPreviewFrame(c.window, pass.width(), pass.height(), pass.bytesPerLine(),
                                                   reinterpret_cast<const char*>(pass.constBits())); });
    listener.join();
    // Only here, back on the main thread, is the pass put into the label.
    QCoreApplication::processEvents();
    const QImage shown = gallery.previewLabel()->pixmap(Qt::ReturnByValue).toImage();
    EXPECT_EQ(!shown.isNull() && shown.pixelColor(shown.width() / 2, shown.height() / 2) == QColor(0, 200, 0),
              c.shown)
      << c.what;
    // The pass of 64 by 64 is scaled to the panel's zoom of 3, which is 144 on a side. Where
    // nothing is shown, the size is that of an empty image.
    EXPECT_EQ(shown.size(), c.shown ? QSize(48 * 3, 48 * 3) : QImage().size()) << c.what;
  }

  // The label and its window number are the same for Brick. Only the preview being awaited can
  // tell that the pass still belongs to Slate.
  selectRow(rowOf("Brick"));
  const QString brick = gallery.temporaryThumbnail();
  link.onPreviewFrame(window, pass.width(), pass.height(), pass.bytesPerLine(),
                      reinterpret_cast<const char*>(pass.constBits()));
  QCoreApplication::processEvents();
  const QImage shown = gallery.previewLabel()->pixmap(Qt::ReturnByValue).toImage();
  EXPECT_FALSE(!shown.isNull() && shown.pixelColor(shown.width() / 2, shown.height() / 2) == QColor(0, 200, 0))
    << "a pass of Slate's preview is not Brick's picture";
  EXPECT_EQ(gallery.temporaryThumbnail(), brick);
}

// Naming the edited material again (the pipette, a pick in the renderer)
// loads it anew: the editor then works on the material as it is now, not on
// the copy made before it was changed elsewhere (the chooser's editor).
TEST_F(GalleryEditingTest, SelectingTheEditedMaterialAgainLoadsItAsItIsNow)
{
  MaterialsGalleryWidget& gallery = editing();
  const QString reference = kvnFindService<IkvnDrawingIdentity>()->objectReference(m_material);
  // The same steps for a library file and for a drawing material. Each case brings its own way to
  // change the material behind the editor's back.
  struct Case
  {
    const char* category;
    QString named;
    std::function<void(double)> changeElsewhere;
  } const cases[] = {
    {"Stones", stone("Brick.jsinfo"),
     [this](double scale) {
       // Writes the library file directly, past the working copy that the editor has open.
       kvnOdAdvancedMaterialWrapper saved(stone("Brick.jsinfo"));
       saved.setPreviewUVScale(scale);
       ASSERT_TRUE(saved.saveToFile(stone("Brick.jsinfo")));
     }},
    {"Project", reference,
     [this](double scale) {
       // Writes the record in the drawing, which the editor's working file does not notice by
       // itself.
       kvnOdAdvancedMaterialWrapper saved = drawingMaterial();
       saved.setPreviewUVScale(scale);
       ASSERT_TRUE(saved.writeDbMaterial(QString()));
     }},
  };
  QStringList asked;
  // Each question is answered with No, so the editor's own change is dropped and the outside one
  // has to show.
  app()->setMessageBoxAnswer([&](const QString& title, const QString&) {
    asked << title;
    return int(QMessageBox::No);
  });
  for (const Case& c : cases)
  {
    chooseCategory(c.category);
    gallery.selectMaterial(c.named);
    ASSERT_NE(gallery.editingItem(), nullptr) << c.category;
    c.changeElsewhere(5.0);
    // The item is already the editing item, so the selection does not change; the load has to
    // follow from the call itself.
    gallery.selectMaterial(c.named);
    EXPECT_EQ(gallery.editor()->currentMaterial().previewUVScale(), 5.0) << c.category;

    // Changes of its own are offered for saving first.
    asked.clear();
    // The editor's copy now says 3 and the material 6. The question comes once, and after No the
    // editor holds 6 and counts as unchanged.
    EXPECT_TRUE(change("NME_Preview/NME_previewUVScale", QStringLiteral("3")));
    c.changeElsewhere(6.0);
    gallery.selectMaterial(c.named);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Save Changes")}) << c.category;
    EXPECT_EQ(gallery.editor()->currentMaterial().previewUVScale(), 6.0) << c.category;
    EXPECT_FALSE(gallery.isEditingDirty()) << c.category;
  }
}

// A thumbnail changed in the list model reaches the editor and rebuilds the list.
TEST_F(GalleryEditingTest, AChangedThumbnailOfTheEditedItemReachesTheEditor)
{
  MaterialsGalleryWidget& gallery = editing();
  selectRow(rowOf("Brick"));
  // Taken while the material is selected and compared as text later, when the item itself may have
  // been replaced.
  const QString thumbnail = gallery.editingItem()->thumbnailPath();
  for (int i = 0; i < 5; ++i)  // the thumbnails made for the grid arrive
    QCoreApplication::processEvents();
  // Only a change of the picture counts. The name's role does nothing, Slate's picture rebuilds
  // the list, and Brick's picture also goes to the editor because Brick is being edited.
  struct Case
  {
    const char* item;
    int role;
    bool shown, rebuilt;
  } const cases[] = {{"Brick", Qt::DisplayRole, false, false}, {"Slate", Qt::DecorationRole, false, true},
                     {"Brick", Qt::DecorationRole, true, true}};
  int n = 0;
  const Tavisto::MaterialsGalleryModel* before = gallery.listModel();
  // The signal is sent by hand for two rows before events are processed, so both changes fall into
  // one rebuild.
  for (int i = 0; i < 2; ++i)
    emit gallery.listModel()->dataChanged(gallery.listModel()->index(i, 0), gallery.listModel()->index(i, 0),
                                          {Qt::DecorationRole});
  QCoreApplication::processEvents();
  EXPECT_NE(gallery.listModel(), before) << "two thumbnails: one rebuild";
  // Another turn of the event loop must not rebuild again; otherwise a rebuild would cause the
  // next one.
  before = gallery.listModel();
  QCoreApplication::processEvents();
  EXPECT_EQ(gallery.listModel(), before);
  for (const Case& c : cases)
  {
    // A name that no thumbnail has, so it shows whether the editor was given a new picture.
    gallery.setTemporaryThumbnail(QStringLiteral("elsewhere.jpg"));
    // The pointer becomes null once the model is deleted. That keeps the comparison below right
    // even if the new model were placed at the old address.
    QPointer<Tavisto::MaterialsGalleryModel> model = gallery.listModel();
    const QModelIndex index = model->index(rowOf(c.item), 0);
    emit model->dataChanged(index, index, {c.role});
    // The editor is told at once, while the list is rebuilt only when events are processed, so the
    // two are checked on either side of that call.
    EXPECT_EQ(gallery.temporaryThumbnail(), c.shown ? thumbnail : QStringLiteral("elsewhere.jpg")) << n;
    QCoreApplication::processEvents();
    EXPECT_EQ(gallery.listModel() != model.data(), c.rebuilt) << n;
    ++n;
  }
}

// The other spellings answer as the operations they stand for.
TEST_F(EditorWidgetTest, TheLongerNamesOfTheDialogOperationsAnswerAsTheirOwn)
{
  OdPropServices* services = getPropServices();
  ASSERT_NE(services, nullptr);
  // The host owns the layout and the pages put into it, so it has to outlive the calls below.
  auto host = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(host.get());
  MaterialEditorPropertiesProviderPtr source = OdRxObjectImpl<MaterialEditorPropertiesProvider>::createObject();
  source->setMaterialFile(m_library + QStringLiteral("/Materials/Stones/Brick.jsinfo"));
  OdString a, b;
  // One dialog is made by each spelling, and from then on each is used only through the spelling
  // that made it.
  services->createDialog(a, OD_T("A"), layout, host.get());
  services->createPropertyDialog(b, OD_T("B"), layout, host.get());
  ASSERT_FALSE(a.isEmpty());
  ASSERT_FALSE(b.isEmpty());
  EXPECT_NE(services->dialogWidget(b), nullptr);
  // The calls stand in the braces of the table and run from top to bottom, which the language
  // guarantees for such lists. The order matters: a source is added, refreshed, then the dialog is
  // closed, and closed once more.
  struct Row
  {
    const char* operation;
    bool landed, wrapper;
  } const rows[] = {
    {"add", services->addSourceToDialog(a, source.get(), OdString(), OD_T("Material"), OD_T(""), L';'),
     services->addPropertySource(b, source.get(), OdString(), OD_T("Material"), OD_T(""), L';')},
    {"refresh", services->refreshSources(a, source.get(), true),
     services->refreshPropertyDialog(b, source.get(), true)},
    {"close", services->closeDialog(a), services->removePropertyDialog(b)},
    {"close again", services->closeDialog(a), services->removePropertyDialog(b)},
  };
  for (const Row& row : rows)
    EXPECT_EQ(row.wrapper, row.landed) << row.operation;
  // Equal answers would also come from two operations that always fail. These two lines fix the
  // first as a success and the second closing as a refusal.
  EXPECT_TRUE(rows[0].landed);
  EXPECT_FALSE(rows[3].landed) << "a closed dialog is gone";
  EXPECT_EQ(services->dialogWidget(b), nullptr);

  Tavisto::MaterialsGalleryDialog dialog;
  // The chooser has two names for its gallery and two for its selection. The selection is compared
  // before and after a material is chosen, so both the empty and the filled answer are covered.
  EXPECT_EQ(dialog.galleryWidget(), dialog.gallery());
  EXPECT_EQ(dialog.selectedMaterial(), dialog.selected());
  dialog.gallery()->categoriesTree()->selectionModel()->select(
    dialog.gallery()->categories()->index(m_library + QStringLiteral("/Materials/Stones")),
    QItemSelectionModel::ClearAndSelect);
  dialog.gallery()->materialsGrid()->selectionModel()->select(dialog.gallery()->listModel()->index(0, 0),
                                                              QItemSelectionModel::ClearAndSelect);
  ASSERT_NE(dialog.selected(), nullptr);
  EXPECT_EQ(dialog.selectedMaterial(), dialog.selected());
}
