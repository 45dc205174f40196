// The gallery widget on a library and a drawing made here: the category
// tree builds the grid, the filter and zoom rebuild it, the grid's selection
// is the editing item, selectMaterial finds materials by path and by
// reference, and the buttons run the commands through the console.
#include "kvnMaterialsGalleryWidget.h"
#include "kvnGalleryTestDoubles.h"

#include "kvnFakeConsole.h"
#include "kvnMaterialProjectTest.h"

#include "OdDbField.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTreeView>

namespace
{
using Tavisto::MaterialsGalleryWidget;

class RecordingConsole : public kvnFakeConsole
{
public:
  QStringList ran;
  OdVariant runCommandNow(const QString& command, bool, OdRxObject*, bool) override
  {
    ran << command;
    return OdVariant();
  }
};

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
    objects.release();
    m_materials.contents = m_library;
    app()->registerService(QStringLiteral("kvn.IPhysicsMaterials"), &m_materials);
    m_console.current = m_db.get();
    app()->registerService(QStringLiteral("kvn.IConsole"), &m_console);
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
    m_widget.reset();
    QCoreApplication::processEvents();
    app()->unregisterService(QStringLiteral("kvn.IConsole"), &m_console);
    app()->unregisterService(QStringLiteral("kvn.IPhysicsMaterials"), &m_materials);
    kvnMaterialProjectTest::TearDown();
  }
  MaterialsGalleryWidget& widget(bool applyMode = true)
  {
    m_widget = std::make_unique<MaterialsGalleryWidget>(applyMode, nullptr, 0, 0, QStringLiteral("MaterialsGallery"));
    return *m_widget;
  }
  void chooseCategory(const char* relative)
  {
    auto* tree = m_widget->categoriesTree();
    const QModelIndex index =
      m_widget->categories()->index(m_library + QStringLiteral("/Materials/") + QLatin1String(relative));
    tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
  }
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
  std::unique_ptr<MaterialsGalleryWidget> m_widget;
};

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
  QTest::keyClicks(gallery.filterField(), QStringLiteral("ri"));
  EXPECT_EQ(names(), QStringList({"Brick"}));
  gallery.filterField()->selectAll();
  QTest::keyClick(gallery.filterField(), Qt::Key_Backspace);
  EXPECT_EQ(names().size(), 3);
  gallery.zoomControl()->setValue(4);
  EXPECT_EQ(gallery.materialsGrid()->gridSize(), QSize(48 * 4 + 5, 48 * 4 + 22));
  EXPECT_EQ(gallery.listModel()->itemAt(0)->thumbnailSize(), QSize(192, 192));
}

TEST_F(GalleryWidgetTest, TheGridsSingleSelectionIsTheEditingItemAndTheButtonsRunTheCommands)
{
  MaterialsGalleryWidget& gallery = widget();
  chooseCategory("Stones");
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
  grid->selectionModel()->select(gallery.listModel()->index(0, 0), QItemSelectionModel::Select);
  EXPECT_EQ(gallery.editingItem(), nullptr) << "two selected";

  // The editing item survives a refresh of its list.
  grid->selectionModel()->select(gallery.listModel()->index(2, 0), QItemSelectionModel::ClearAndSelect);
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
  face->click();
  EXPECT_TRUE(m_console.ran.isEmpty());
}

TEST_F(GalleryWidgetTest, SelectMaterialByPathAndByReference)
{
  MaterialsGalleryWidget& gallery = widget();
  chooseCategory("Stones");
  gallery.selectMaterial(m_library + QStringLiteral("/Materials/Stones/Slate.jsinfo"));
  ASSERT_NE(gallery.editingItem(), nullptr);
  EXPECT_EQ(gallery.editingItem()->displayName(), QStringLiteral("Slate"));

  const QString reference = app()->objectReference(m_material);
  gallery.selectMaterial(reference);
  ASSERT_NE(gallery.editingItem(), nullptr);
  EXPECT_EQ(gallery.editingItem()->filePath(), reference);
  EXPECT_EQ(gallery.listModel()->rootPath(), m_root + QStringLiteral("/Materials/guidD"));
  EXPECT_TRUE(app()->messageBoxes.isEmpty());

  // A material owned by an object of the drawing, and an object that is no material, are refused.
  const QString layer = app()->objectReference(m_db->getLayerZeroId());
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
  gallery.selectMaterial(QString(reference).replace(QStringLiteral("guidD"), QStringLiteral("other")));
  EXPECT_TRUE(app()->messageBoxes.isEmpty()) << "a drawing that is not open names nothing";
  EXPECT_EQ(gallery.editingItem()->filePath(), reference);
}
} // namespace
