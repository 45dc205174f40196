#ifndef KVN_MATERIALS_GALLERY_WIDGET_H
#define KVN_MATERIALS_GALLERY_WIDGET_H

// The material library browser: the category tree, the grid of the chosen
// category's materials with a filter and a zoom, and in apply mode the row of
// buttons that run the material commands. The item selected in the grid is
// the editing item, the one the material commands take.
#include "kvnGalleryCategories.h"
#include "kvnGalleryItems.h"

#include <QModelIndex>
#include <QPointer>
#include <QWidget>

class QItemSelection;
class QLineEdit;
class QListView;
class QPushButton;
class QSlider;
class QSplitter;
class QTreeView;

namespace Tavisto
{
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
  // The library root the widget shows: the content library's "/Materials".
  QString libraryRoot() const { return m_root; }

signals:
  void materialSelected(const Tavisto::GalleryMaterialItem* item);

public slots:
  void setContentSubPath(QString relativePath, bool refreshList = true);
  void setCurrentZoom(int value);
  void selectMaterial(QString materialPath);
  void editSelectedMaterial();
  void checkSaveMaterial();
  void checkRefreshProjectFolder();

private slots:
  void refreshCurrentList(QString selection = QString());
  void applyMaterialToEntity();
  void injectMaterialToEntityMaterial();
  void pickEntityMaterial();

private:
  void onCategorySelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  QPushButton* makeButton(const char* icon, const QString& toolTip, const char* name);
  QString categoryOfTree() const;
  void runCommand(const QString& name);
  void selectProjectCategory();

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
};
} // namespace Tavisto

#endif
