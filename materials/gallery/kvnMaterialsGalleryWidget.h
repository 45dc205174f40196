#ifndef KVN_MATERIALS_GALLERY_WIDGET_H
#define KVN_MATERIALS_GALLERY_WIDGET_H

// The material library browser: the category tree, the grid of the chosen
// category's materials with a filter and a zoom, in apply mode the row of
// buttons that run the material commands, and the editor panel (name,
// description, preview and the material editor). The item selected in the
// grid is the editing item, the one the material commands take; the editor
// works on a copy of it (its file + ".editing") that a save writes back.
#include "kvnGalleryCategories.h"
#include "kvnGalleryItems.h"

#include <QDateTime>
#include <QModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

class MaterialsEditorWidget;
class QItemSelection;
class QLabel;
class QLineEdit;
class QTextEdit;
class QMenu;
class QListView;
class QPushButton;
class QSlider;
class QSplitter;
class QTreeView;
namespace z3uUi
{
class QLabeledCombobox;
class QLabeledSpinbox;
}

namespace Tavisto
{
// The grid's items: the selected one gets a frame round its picture.
class QMaterialItemDelegate : public QStyledItemDelegate
{
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The category tree's items, as the styled delegate paints them.
class QFolderItemDelegate : public QStyledItemDelegate
{
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class MaterialsGalleryWidget : public QWidget
{
  Q_OBJECT

public:
  MaterialsGalleryWidget(bool applyMode, QWidget* parent, int listZoom, int editorZoom, const QString& objectName);
  ~MaterialsGalleryWidget() override;

  // The item at the editing index; null when none.
  const GalleryMaterialItem* editingItem() const;
  Q_INVOKABLE const Tavisto::GalleryMaterialItem* currentMaterialItem() const { return editingItem(); }

  MaterialCategoriesModel* categories() const { return categoriesModel; }
  MaterialsGalleryModel* listModel() const { return galleryModel; }
  QListView* materialsGrid() const { return materialsView; }
  QTreeView* categoriesTree() const { return categoriesView; }
  QLineEdit* filterField() const { return filterEdit; }
  QSlider* zoomControl() const { return zoomSlider; }
  // The context menus of the grid and of the tree.
  QMenu* materialsMenu() const { return materialMenu; }
  QMenu* categoriesMenu() const { return categoryMenu; }
  // What Copy and Cut collected for Paste.
  const QStringList& clipboard() const { return clipboardPaths; }
  // The library root the widget shows: the content library's "/Materials".
  QString libraryRoot() const { return m_root; }
  // The editor panel.
  MaterialsEditorWidget* editor() const { return editorWidget; }
  QLineEdit* nameField() const { return nameEdit; }
  QTextEdit* descriptionField() const { return descriptionEdit; }
  QLabel* previewLabel() const { return editingThumbnail; }
  QPushButton* saveControl() const { return saveButton; }
  QLabel* editorMessageLabel() const { return editorMessage; }
  QPushButton* editControl() const { return editButton; }
  QSplitter* browser() const { return browserSplitter; }
  bool isEditingDirty() const { return editingDirty; }
  // Edits given up (a cancelled dialog): nothing is offered for saving later.
  void discardEdits() { editingDirty = false; }
  const QString& temporaryThumbnail() const { return temporaryThumbnailPath; }

  // Loads the single selected material into the editor, asking first to
  // save the one it leaves when askToSave.
  void editSelection(bool askToSave);
  // The completion of an editing preview: shown by the widget that asked for
  // that file, if it is still there; may be called on any thread.
  static void onEditingThumbnailReady(const char* materialId, bool succeeded, const wchar_t* output);
  // A pass of an editing preview rendered for the window of a widget's
  // preview label: shown there while that widget waits for that preview;
  // may be called on any thread.
  static void onEditingPreviewFrame(quint64 window, const QImage& frame);
  // "Rename Material": the editor shown, the material of the menu loaded and
  // its name field focused with its text selected.
  void renameMaterial();

signals:
  void materialSelected(const Tavisto::GalleryMaterialItem* item);
  // Declared for listeners; not emitted.
  void loadedMaterial(QString materialID, QString path);
  void savedMaterial(QString materialID, QString path);

public slots:
  void setContentSubPath(QString relativePath, bool refreshList = true);
  void setCurrentZoom(int value);
  void selectMaterial(QString materialPath);
  void editSelectedMaterial();
  void checkSaveMaterial();
  void checkRefreshProjectFolder();
  void setCurrentEditorThumbnailZoom(int value);
  bool editorVisible() const;
  bool galleryVisible() const;
  void setEditorVisible(bool visible);
  void setGalleryVisible(bool visible);
  void setVerticalLayout(bool vertical);
  void saveEditingMaterial();
  void refreshEditingThumbnail(bool async = true);
  void setTemporaryThumbnail(QString path);
  // Which items the grid lists; a change rebuilds the list.
  void setShowMaterials(bool show);
  void setShowLayers(bool show);
  bool showsMaterials() const { return showMaterials; }
  bool showsLayers() const { return showLayers; }

private slots:
  void refreshCurrentList(QString selection = QString());
  void applyMaterialToEntity();
  void injectMaterialToEntityMaterial();
  void pickEntityMaterial();
  void onEntityPicked(QString requestId, QString entity, QString materialId);
  void checkActiveMenuActions(QModelIndex selectedMaterial = QModelIndex());

  // The library operations of the menus.
  void createMaterialInSelectedCategory();
  void createLayersPresetInSelectedCategory();
  void createMaterialInCategory();
  void createLayersPresetInCategory();
  void createCategory();
  void duplicateSelectedMaterial();
  void copySelectedMaterials();
  void cutSelectedMaterials();
  void pasteMaterials();
  void removeSelectedMaterials();
  void removeActiveCategory();

private:
  void onCategorySelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  void onEditorParamChanged(const QString& paramPath);
  // A changed thumbnail in the list: the list is rebuilt, and the editor
  // shows it when it is the editing item's.
  void onGalleryModelDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                 const QVector<int>& roles);
  void buildEditorPanel();
  // Empties the editor panel; the editing index goes.
  void unloadEditor();
  // The working copy of an item: beside the library file, or in the
  // project's materials folder for a drawing material.
  QString workingCopyPath(const GalleryMaterialItem& item, bool drawingMaterial) const;
  QString settingsKey(const char* name) const;
  QPushButton* makeButton(const char* icon, const QString& toolTip, const char* name);
  QString categoryOfTree() const;
  void runCommand(const QString& name);
  void selectProjectCategory();
  void buildMenus();
  void onMaterialsContextMenu(const QPoint& pos);
  void onCategoriesContextMenu(const QPoint& pos);
  // The first selected category, its folder and whether it takes materials.
  QModelIndex selectedCategory() const;
  bool allowsMaterials(const QModelIndex& category);
  bool createMaterialFile(const QString& folder, bool layersOnly);
  // Every existing companion file of the selected items.
  void collectSelectedFiles();
  void refreshGrid();
  void buildThumbnailOptions();
  // The item the material menu was opened on; null when none.
  GalleryMaterialItem* menuItem() const;

  bool applyMode = false;
  MaterialsGalleryModel* galleryModel = nullptr;
  MaterialCategoriesModel* categoriesModel = nullptr;
  QListView* materialsView = nullptr;
  QTreeView* categoriesView = nullptr;
  QLineEdit* filterEdit = nullptr;
  QPushButton* faceButton = nullptr;
  QPushButton* replaceSameButton = nullptr;
  QPushButton* wholeMeshButton = nullptr;
  QPushButton* injectButton = nullptr;
  QPushButton* pickButton = nullptr;
  QSlider* zoomSlider = nullptr;
  QString filterText;
  int listZoom = 2;
  int editorZoom = 3;
  QPersistentModelIndex editingIndex;
  bool showMaterials = true;
  bool showLayers = true;
  QSplitter* browserSplitter = nullptr;
  QString m_root;
  QMenu* materialMenu = nullptr;
  QMenu* categoryMenu = nullptr;
  z3uUi::QLabeledCombobox* geometryOption = nullptr;
  z3uUi::QLabeledSpinbox* lightOption = nullptr;
  z3uUi::QLabeledCombobox* qualityOption = nullptr;
  z3uUi::QLabeledSpinbox* scaleOption = nullptr;
  QStringList clipboardPaths;
  bool clipboardMove = false;

  // The editor panel.
  MaterialsEditorWidget* editorWidget = nullptr;
  QWidget* editorPanel = nullptr;
  QLabel* nameLabel = nullptr;
  QLineEdit* nameEdit = nullptr;
  QTextEdit* descriptionEdit = nullptr;
  QLabel* editingThumbnail = nullptr;
  QPushButton* saveButton = nullptr;
  QPushButton* horizontalLayoutButton = nullptr;
  QPushButton* verticalLayoutButton = nullptr;
  QPushButton* editButton = nullptr;
  QLabel* loadingLabel = nullptr;
  QSlider* editorZoomSlider = nullptr;
  // What the panel says when a material cannot be edited.
  QLabel* editorMessage = nullptr;
  bool editingDirty = false;
  // A working copy of the editing item was made and is in the editor.
  bool editorLoaded = false;
  bool listRefreshQueued = false;
  bool verticalLayout = false;
  QString temporaryThumbnailPath;
  // Counts editor changes: a preview is asked once the last of a burst is a second old.
  quint64 changeCount = 0;
};
} // namespace Tavisto

#endif
