// The gallery's context menus and the library operations behind them:
// new materials, presets and categories with the first free name, duplicate,
// copy, cut, paste and removal of material files, and the removal of the
// drawing's own materials.
#include "kvnMaterialsGalleryWidget.h"
#include "kvnSafeRemoval.h"

#include "IkvnDrawingMaterials.h"
#include "IkvnMessages.h"
#include "IkvnConsole.h"
#include "IkvnPhysicsMaterialsModule.h"

#include "OdDbDictionary.h"
#include "OdDbMaterial.h"

#include "QLabeledWidgets.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QTreeView>
#include <QWidgetAction>

#include <cmath>

namespace Tavisto
{
namespace
{
QModelIndex activeIndex(const QMenu* menu)
{
  const QVariant value = menu ? menu->property("ActiveIndex") : QVariant();
  // A stored QModelIndex is taken directly; the conversion below admits other types that can be
  // turned into one. A missing menu or property gives an invalid index, which callers read as
  // "nothing under the mouse".
  if (value.userType() == qMetaTypeId<QModelIndex>())
    return value.value<QModelIndex>();
  if (value.canConvert<QModelIndex>())
    return value.value<QModelIndex>();
  return QModelIndex();
}

void setActiveIndex(QMenu* menu, const QModelIndex& index)
{
  // A plain QModelIndex is good only until its model changes, so the context menu handlers store a
  // fresh one each time before a menu opens.
  menu->setProperty("ActiveIndex", QVariant::fromValue(index));
}

// The item's file path before its last ".".
QString basePath(const QString& path)
{
  const int dot = path.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? path : path.left(dot);
}

QStringList companions(const QString& base, bool withEditing)
{
  // These are candidate names, and some may not exist on disk. For "D:/lib/Oak" they are Oak.xml,
  // Oak.jpg, Oak.xml.jsinfo and Oak.jsinfo. Removal also asks for Oak.editing, while duplicating
  // and copying leave it behind.
  QStringList files = {base + QStringLiteral(".xml"), base + QStringLiteral(".jpg"),
                       base + QStringLiteral(".xml.jsinfo"), base + QStringLiteral(".jsinfo")};
  if (withEditing)
    files << base + QStringLiteral(".editing");
  return files;
}

// The first candidate that is free: the stem, then the stem with 1, 2, ...
template <typename Taken>
QString firstFree(const QString& stem, const QString& numbered, Taken taken)
{
  // The bare stem is tried on its own because the numbered pattern cannot produce it. With "New
  // Material" and "New Material 1" taken, the result is "New Material 2".
  if (!taken(stem))
    return stem;
  // The loop has no upper bound. The pattern must contain "%1", otherwise each round would test
  // the same name and never end.
  for (int n = 1;; ++n)
  {
    const QString candidate = numbered.arg(n);
    if (!taken(candidate))
      return candidate;
  }
}

OdDbDatabase* currentDrawing()
{
  // The pointer is borrowed from the console's current database and is null without one, so
  // callers have to test it.
  IkvnConsole* console = kvnFindService<IkvnConsole>();
  return console ? OdDbDatabase::cast(console->currentDatabase()).get() : nullptr;
}
} // namespace

void MaterialsGalleryWidget::buildMenus()
{
  materialMenu = new QMenu;
  setActiveIndex(materialMenu, QModelIndex());
  // This entry and its separator appear only in apply mode and shift all later positions. That is
  // why the material menu's actions are recognised by object name and not by position.
  if (applyMode)
  {
    connect(materialMenu->addAction(tr("Apply to Entity")), &QAction::triggered, this,
            &MaterialsGalleryWidget::applyMaterialToEntity);
    materialMenu->addSeparator();
  }
  connect(materialMenu->addAction(tr("Cut")), &QAction::triggered, this,
          &MaterialsGalleryWidget::cutSelectedMaterials);
  connect(materialMenu->addAction(tr("Copy")), &QAction::triggered, this,
          &MaterialsGalleryWidget::copySelectedMaterials);
  QAction* paste = materialMenu->addAction(tr("Paste"));
  paste->setObjectName(QStringLiteral("paste"));
  connect(paste, &QAction::triggered, this, &MaterialsGalleryWidget::pasteMaterials);
  materialMenu->addSeparator();
  connect(materialMenu->addAction(tr("Duplicate Selected Material")), &QAction::triggered, this,
          &MaterialsGalleryWidget::duplicateSelectedMaterial);
  QAction* create = materialMenu->addAction(tr("Create New Material"));
  // Both creation actions carry this same object name, which exempts them from the enabling rule
  // in checkActiveMenuActions: they stay usable with no material under the mouse.
  create->setObjectName(QStringLiteral("create"));
  connect(create, &QAction::triggered, this, &MaterialsGalleryWidget::createMaterialInSelectedCategory);
  QAction* preset = materialMenu->addAction(tr("Create New Layers Preset"));
  preset->setObjectName(QStringLiteral("create"));
  connect(preset, &QAction::triggered, this, &MaterialsGalleryWidget::createLayersPresetInSelectedCategory);
  connect(materialMenu->addAction(tr("Rename Material")), &QAction::triggered, this,
          &MaterialsGalleryWidget::renameMaterial);
  connect(materialMenu->addAction(tr("Remove Material/s")), &QAction::triggered, this,
          &MaterialsGalleryWidget::removeSelectedMaterials);
  materialMenu->addSeparator();
  // The options form a submenu of the material menu, so that menu must exist by now.
  buildThumbnailOptions();

  categoryMenu = new QMenu;
  setActiveIndex(categoryMenu, QModelIndex());
  // The order of these entries is fixed: checkActiveMenuActions addresses them by position, 0 to 2
  // before the separator, which takes position 3, and 4 and 5 after it. An entry added or moved
  // here needs the same change there.
  connect(categoryMenu->addAction(tr("Create Category")), &QAction::triggered, this,
          &MaterialsGalleryWidget::createCategory);
  connect(categoryMenu->addAction(tr("Edit Category")), &QAction::triggered, this,
          [this]() { categoriesView->edit(activeIndex(categoryMenu)); });
  connect(categoryMenu->addAction(tr("Remove Category")), &QAction::triggered, this,
          &MaterialsGalleryWidget::removeActiveCategory);
  categoryMenu->addSeparator();
  connect(categoryMenu->addAction(tr("Create New Material")), &QAction::triggered, this,
          &MaterialsGalleryWidget::createMaterialInCategory);
  connect(categoryMenu->addAction(tr("Create New Layers Preset")), &QAction::triggered, this,
          &MaterialsGalleryWidget::createLayersPresetInCategory);

  // A view sends this signal only while its context menu policy is Qt::CustomContextMenu.
  connect(materialsView, &QWidget::customContextMenuRequested, this, &MaterialsGalleryWidget::onMaterialsContextMenu);
  connect(categoriesView, &QWidget::customContextMenuRequested, this,
          &MaterialsGalleryWidget::onCategoriesContextMenu);
}

GalleryMaterialItem* MaterialsGalleryWidget::menuItem() const
{
  // The item is looked up by row on each use instead of being kept, because a reload of the list
  // deletes the items.
  const QModelIndex index = activeIndex(materialMenu);
  return index.isValid() && galleryModel ? galleryModel->itemAt(index.row()) : nullptr;
}

// The preview settings of the item under the menu; each control writes only a
// value that differs from the item's.
void MaterialsGalleryWidget::buildThumbnailOptions()
{
  QMenu* options = materialMenu->addMenu(QStringLiteral("Thumbnail Options"));
  // Each control is wrapped in a widget action, which takes ownership of it, and the action
  // belongs to the submenu. The fixed minimum widths line up labels and editors across the rows.
  const auto add = [options](z3uUi::QLabeledWidgetBase* control) {
    control->labelWidget()->setMinimumWidth(140);
    control->editorWidget()->setMinimumWidth(75);
    auto* action = new QWidgetAction(options);
    action->setDefaultWidget(control);
    options->addAction(action);
  };
  IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
  // Without the materials module the box has no geometries to offer.
  geometryOption = new z3uUi::QLabeledCombobox(QStringLiteral("Model"), tr("Geometry"),
                                               materials ? materials->getMaterialsPreviewSessionNames() : QStringList(), 0);
  // An empty text is ignored, so clearing the box does not erase the item's geometry.
  connect(geometryOption, &z3uUi::QLabeledCombobox::currentTextChanged, this, [this](const QString& text) {
    GalleryMaterialItem* item = menuItem();
    if (item && !text.isEmpty() && text != item->previewGeometry())
      item->setPreviewGeometry(text);
  });
  add(geometryOption);
  lightOption = new z3uUi::QLabeledSpinbox(QStringLiteral("LightMultiplier"), tr("Light Multiplier"), 0.1, 10.0, 1,
                                           1.0, 0.0);
  connect(lightOption, &z3uUi::QLabeledSpinbox::valueChanged, this, [this]() {
    GalleryMaterialItem* item = menuItem();
    const double value = lightOption->getValue().toDouble();
    // The item holds a float and the control gives a double: 0.1 comes back as about 0.1000000015.
    // The tolerance keeps such a difference from counting as an edit, which would store the record
    // and refresh the thumbnail.
    if (item && std::fabs(value - item->previewLightMultiplier()) > 0.001)
      item->setPreviewLightMultiplier(float(value));
  });
  add(lightOption);
  qualityOption = new z3uUi::QLabeledCombobox(
    QStringLiteral("RenderQuality"), tr("Render Quality"),
    {tr("Basic"), tr("Medium"), tr("Good"), tr("High"), tr("Extreme")}, 0);
  connect(qualityOption, &z3uUi::QLabeledCombobox::valueChanged, this, [this]() {
    GalleryMaterialItem* item = menuItem();
    // The box value n becomes 2n + 2 seconds: 0 (Basic) gives 2, 2 (Good) gives 6 and 4 (Extreme)
    // gives 10. checkActiveMenuActions holds the inverse, so both formulas have to change
    // together.
    const int seconds = 2 * qualityOption->getValue().toInt() + 2;
    if (item && seconds != item->previewQualitySeconds())
      item->setPreviewQualitySeconds(seconds);
  });
  add(qualityOption);
  scaleOption = new z3uUi::QLabeledSpinbox(QStringLiteral("TextureScale"), tr("Texture Scale"), 0.01, 1000.0, 2, 1.0,
                                           0.0);
  connect(scaleOption, &z3uUi::QLabeledSpinbox::valueChanged, this, [this]() {
    GalleryMaterialItem* item = menuItem();
    const double value = scaleOption->getValue().toDouble();
    // The tolerance serves the same purpose as for the light multiplier.
    if (item && std::fabs(value - item->previewUVScale()) > 0.001)
      item->setPreviewUVScale(float(value));
  });
  add(scaleOption);
}

void MaterialsGalleryWidget::checkActiveMenuActions(QModelIndex selectedMaterial)
{
  const QModelIndex active = activeIndex(categoryMenu);
  const CategoryInfo* info = categoriesModel->categoryInfo(active);
  const QList<QAction*> categoryActions = categoryMenu->actions();
  const bool valid = active.isValid();
  // With no category under the mouse, creating stays enabled, since createCategory then works at
  // the root. In each of these lines the validity test stands first, so info is read only for a
  // valid index.
  categoryActions.at(0)->setEnabled(!valid || info->canAddRemoveSubCategories);
  categoryActions.at(1)->setEnabled(valid && info->canRename);
  categoryActions.at(2)->setEnabled(valid && info->canRemove);
  categoryActions.at(4)->setEnabled(valid && info->canAddRemoveMaterials);
  categoryActions.at(5)->setEnabled(valid && info->canAddRemoveMaterials);
  // The loop also covers the entry of the thumbnail submenu, so the preview options cannot be
  // opened without a material. Paste depends only on whether something was copied or cut.
  for (QAction* action : materialMenu->actions())
  {
    if (action->objectName() == QLatin1String("create"))
      continue;
    if (action->objectName() == QLatin1String("paste"))
      action->setEnabled(!clipboardPaths.isEmpty());
    else
      action->setEnabled(selectedMaterial.isValid());
  }
  const GalleryMaterialItem* item =
    selectedMaterial.isValid() && galleryModel ? galleryModel->itemAt(selectedMaterial.row()) : nullptr;
  // Without an item the controls keep their last values.
  if (!item)
    return;
  // The controls show the item's values and write nothing back, also where
  // they round them.
  const QSignalBlocker geometry(geometryOption), light(lightOption), quality(qualityOption), scale(scaleOption);
  geometryOption->setCurrentText(item->previewGeometry());
  lightOption->setValue(double(item->previewLightMultiplier()));
  // This is the inverse of 2n + 2, cut to a whole number: 6 seconds show as 2 (Good), and 3
  // seconds give 0.5 and show as 0 (Basic). Were the signals not blocked, merely opening the menu
  // would change those 3 seconds to 2. qMax catches 0 seconds, which would give -1.
  qualityOption->setValue(qMax(0, int(item->previewQualitySeconds() * 0.5 - 1)));
  scaleOption->setValue(double(item->previewUVScale()));
}

void MaterialsGalleryWidget::onMaterialsContextMenu(const QPoint& pos)
{
  const QModelIndex index = materialsView->indexAt(pos);
  QItemSelectionModel* selection = materialsView->selectionModel();
  // A right click inside a multiple selection keeps it, so Cut, Copy and Remove act on all of it.
  // A click elsewhere selects just that material, and a click on empty space clears the selection.
  if (selection && !selection->selectedIndexes().contains(index))
    selection->select(index, QItemSelectionModel::ClearAndSelect);
  // The index is stored before the menu is shown because popup returns at once; the actions run
  // later and read it from the menu.
  setActiveIndex(materialMenu, index);
  checkActiveMenuActions(index);
  materialMenu->popup(materialsView->viewport()->mapToGlobal(pos));
}

void MaterialsGalleryWidget::onCategoriesContextMenu(const QPoint& pos)
{
  // The handler itself does not change the selection. The actions of this menu go by the category
  // under the mouse, which can differ from the selected one.
  setActiveIndex(categoryMenu, categoriesView->indexAt(pos));
  checkActiveMenuActions();
  categoryMenu->popup(categoriesView->viewport()->mapToGlobal(pos));
}

QModelIndex MaterialsGalleryWidget::selectedCategory() const
{
  // The view must already have its model, as the selection model is used unchecked. If several
  // indexes are selected, the first one counts.
  const QModelIndexList selected = categoriesView->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? QModelIndex() : selected.first();
}

bool MaterialsGalleryWidget::allowsMaterials(const QModelIndex& category)
{
  // The validity test has to come first, because the category info is dereferenced without a null
  // check.
  return category.isValid() && categoriesModel->categoryInfo(category)->canAddRemoveMaterials;
}

void MaterialsGalleryWidget::refreshGrid()
{
  // The refresh drops the current items, so a caller must not use an item pointer taken before
  // this call. The model is tested afterwards, when the refresh has settled which one is in use.
  refreshCurrentList(QString());
  if (galleryModel)
    emit galleryModel->layoutChanged();
}

bool MaterialsGalleryWidget::createMaterialFile(const QString& folder, bool layersOnly)
{
  // The first free file name is "New Material.jsinfo", then "New Material 1.jsinfo" and so on. The
  // new record starts as an opaque mid grey, and the result tells whether the file could be saved.
  const QString stem = layersOnly ? QStringLiteral("/New Layers") : QStringLiteral("/New Material");
  const QString path = firstFree(folder + stem + QStringLiteral(".jsinfo"), folder + stem + QStringLiteral(" %1.jsinfo"),
                                 [](const QString& candidate) { return QFileInfo::exists(candidate); });
  kvnOdAdvancedMaterialWrapper material(QColor(128, 128, 128, 255));
  if (layersOnly)
    material.setLayersOnly(true);
  return material.saveToFile(path);
}

void MaterialsGalleryWidget::createMaterialInSelectedCategory()
{
  const QModelIndex category = selectedCategory();
  if (!allowsMaterials(category))
    return;
  const QString folder = categoriesModel->filePath(category);
  bool made = false;
  // A folder whose path ends in "/Project" stands for the current drawing. The material is then
  // created in the drawing, and its free name is sought among the drawing's materials; everywhere
  // else a file is made.
  if (folder.endsWith(QLatin1String("/Project")))
  {
    OdDbDatabase* drawing = currentDrawing();
    IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
    if (!drawing || !materials)
      return;
    // A name counts as taken as long as the lookup returns at least one material for it.
    const QString name =
      firstFree(QStringLiteral("New Material"), QStringLiteral("New Material %1"), [&](const QString& candidate) {
        return !materials->findSessionMaterialsByName(drawing, candidate, true).isEmpty();
      });
    const OdSharedPtr<IkvnAdvancedMaterialWrapper> created =
      materials->createExtendedMaterial(OdDbDatabasePtr(drawing), name);
    // A wrapper alone is not enough: the grid is refreshed only if a material of the drawing
    // stands behind it.
    made = !created.isNull() && !created->dbMaterial().isNull();
  }
  else
    made = createMaterialFile(folder, false);
  if (made)
    refreshGrid();
}

void MaterialsGalleryWidget::createLayersPresetInSelectedCategory()
{
  const QModelIndex category = selectedCategory();
  if (!allowsMaterials(category))
    return;
  const QString folder = categoriesModel->filePath(category);
  // Presets are made only as files, so for the drawing's category nothing happens. The folder test
  // stands first and keeps the file from being created there.
  if (!folder.endsWith(QLatin1String("/Project")) && createMaterialFile(folder, true))
    refreshGrid();
}

void MaterialsGalleryWidget::createMaterialInCategory()
{
  const QModelIndex category = activeIndex(categoryMenu);
  // Only the validity of the index is tested here. Whether the category accepts materials is
  // settled beforehand by checkActiveMenuActions, which disables the action otherwise.
  if (category.isValid() && createMaterialFile(categoriesModel->filePath(category), false))
    refreshGrid();
}

void MaterialsGalleryWidget::createLayersPresetInCategory()
{
  const QModelIndex category = activeIndex(categoryMenu);
  // As with a new material, the category's permission is enforced through the enabled state of the
  // menu action.
  if (category.isValid() && createMaterialFile(categoriesModel->filePath(category), true))
    refreshGrid();
}

void MaterialsGalleryWidget::createCategory()
{
  // A click beside the categories leaves no active index, and the new folder then goes directly
  // under the view's root.
  QModelIndex parent = activeIndex(categoryMenu);
  if (!parent.isValid())
    parent = categoriesView->rootIndex();
  const QString folder = categoriesModel->filePath(parent);
  const QString stem = tr("New Category");
  // The number follows without a space: "New Category", then "New Category1", "New Category2".
  const QString name = firstFree(stem, stem + QStringLiteral("%1"), [&](const QString& candidate) {
    return QFileInfo::exists(folder + QLatin1Char('/') + candidate);
  });
  categoriesModel->mkdir(parent, name);
  emit categoriesModel->layoutChanged();
}

void MaterialsGalleryWidget::removeActiveCategory()
{
  const QModelIndex category = activeIndex(categoryMenu);
  IkvnMessages* app = kvnFindService<IkvnMessages>();
  // Without the message service the question cannot be asked, so nothing is removed.
  if (!category.isValid() || !app)
    return;
  if (app->messageBox(tr("Remove Category"),
                      tr("Are you sure to remove this category and all his contents? The operation is not reversible."),
                      QString(), QString(), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                      -1) == QMessageBox::Yes)
    categoriesModel->removeCategory(category);
}

void MaterialsGalleryWidget::duplicateSelectedMaterial()
{
  const QModelIndex category = selectedCategory();
  if (!category.isValid() || !materialsView->selectionModel() || !materialsView->selectionModel()->hasSelection())
    return;
  // The selection only has to exist; what gets duplicated is the item being edited.
  const GalleryMaterialItem* item = editingItem();
  if (allowsMaterials(category) && item)
  {
    // The copy keeps each file's ending: for "D:/lib/Oak.jsinfo" the base is "D:/lib/Oak", and
    // cutting the base off each companion leaves ".jpg" or ".jsinfo" to append to "D:/lib/Oak
    // copy". QFile::copy does not overwrite, so an existing "Oak copy" stays as it is.
    const QString base = basePath(item->filePath());
    const QFileInfo baseInfo(base);
    const QString target = baseInfo.path() + QLatin1Char('/') + baseInfo.fileName() + QStringLiteral(" copy");
    for (const QString& file : companions(base, false))
      if (QFileInfo::exists(file))
        QFile::copy(file, target + file.mid(base.size()));
  }
  refreshGrid();
}

void MaterialsGalleryWidget::collectSelectedFiles()
{
  // Every Copy and Cut starts a new list: a Paste moves only what was cut last.
  clipboardPaths.clear();
  for (const QModelIndex& index : materialsView->selectionModel()->selectedIndexes())
  {
    const GalleryMaterialItem* item = galleryModel ? galleryModel->itemAt(index.row()) : nullptr;
    if (!item)
      continue;
    // Only files that exist are recorded, as absolute paths, so a later paste does not depend on
    // the working directory. One material can add up to four entries.
    for (const QString& file : companions(basePath(item->filePath()), false))
      if (QFileInfo::exists(file))
        clipboardPaths << QFileInfo(file).absoluteFilePath();
  }
}

void MaterialsGalleryWidget::copySelectedMaterials()
{
  // With nothing selected the previous list and its copy or move mode both stay, so an earlier
  // Copy or Cut can still be pasted.
  if (!materialsView->selectionModel() || !materialsView->selectionModel()->hasSelection())
    return;
  clipboardMove = false;
  collectSelectedFiles();
}

void MaterialsGalleryWidget::cutSelectedMaterials()
{
  if (!materialsView->selectionModel() || !materialsView->selectionModel()->hasSelection())
    return;
  // Out of a category that may not lose materials a cut is a copy.
  clipboardMove = allowsMaterials(selectedCategory());
  collectSelectedFiles();
}

void MaterialsGalleryWidget::pasteMaterials()
{
  const QModelIndex category = selectedCategory();
  if (!allowsMaterials(category) || clipboardPaths.isEmpty())
    return;
  const QString folder = categoriesModel->filePath(category);
  for (const QString& source : clipboardPaths)
  {
    const QString target = folder + QLatin1Char('/') + QFileInfo(source).fileName();
    // The order of the tests protects the source: it is removed only after its copy has succeeded.
    // QFile::copy refuses an existing target, so pasting a cut into its own folder leaves the
    // files alone. After a completed move the sources are gone, and a second paste skips them.
    if (QFileInfo::exists(source) && QFile::copy(source, target) && clipboardMove)
      kvnRemoveFile(source);
  }
  refreshGrid();
}

void MaterialsGalleryWidget::removeSelectedMaterials()
{
  const QModelIndex category = selectedCategory();
  QItemSelectionModel* selection = materialsView->selectionModel();
  IkvnMessages* app = kvnFindService<IkvnMessages>();
  IkvnDrawingMaterials* materials = kvnFindService<IkvnDrawingMaterials>();
  if (!activeIndex(materialMenu).isValid() || !category.isValid() || !selection || !selection->hasSelection() ||
      !allowsMaterials(category) || !app || !materials)
    return;
  if (app->messageBox(tr("Remove Material/s"),
                      tr("Are you sure to remove the selected material/s? The operation is not reversible."),
                      QString(), QString(), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                      -1) != QMessageBox::Yes)
    return;
  // The items go with the list refresh: what is needed is taken first.
  struct Doomed
  {
    QString path, name;
    bool project;
    OdDbObjectId id;
  };
  std::vector<Doomed> doomed;
  // Rows without an item are left out. The object id is taken along with the path, since drawing
  // materials are removed by id and files by path.
  for (const QModelIndex& index : selection->selectedIndexes())
    if (const GalleryMaterialItem* item = galleryModel ? galleryModel->itemAt(index.row()) : nullptr)
      doomed.push_back({item->filePath(), item->displayName(), item->material().isProjectMaterial(),
                        item->material().objectId()});
  for (const Doomed& each : doomed)
  {
    if (each.project)
    {
      OdDbDatabase* pDb = each.id.database();
      // The three built-in materials of a drawing must stay, as must those still in use or
      // belonging to a drawing that is not current. The database pointer is tested first because
      // the comparisons after it use it.
      const bool removable = pDb && each.id != pDb->globalMaterialId() && each.id != pDb->byLayerMaterialId() &&
                             each.id != pDb->byBlockMaterialId() && pDb == currentDrawing() &&
                             !materials->isMaterialInUse(each.id);
      if (!removable)
      {
        app->messageBox(tr("Remove material error"), tr("Unable to remove material ") + each.name, QString(),
                        QString(), QMessageBox::Critical, QMessageBox::Ok, 1000);
        // A refused material is reported and skipped, and the remaining ones are still processed.
        continue;
      }
      OdDbObjectPtr material = each.id.openObject();
      if (!material.isNull())
      {
        // The dictionary entry is removed before the object is erased, so the dictionary does not
        // keep a name for an erased material. The material was opened for reading and has to be
        // upgraded before it can be erased.
        OdDbDictionaryPtr dictionary =
          OdDbDictionary::cast(pDb->getMaterialDictionaryId(true).openObject(OdDb::kForWrite).get());
        if (!dictionary.isNull())
          dictionary->remove(each.id);
        material->upgradeOpen();
        material->erase();
        // The material is released before the command runs, so that regen does not meet it still
        // open for writing.
        material.release();
        if (IkvnConsole* console = kvnFindService<IkvnConsole>())
          console->runCommandNow(QStringLiteral("regen"), false, nullptr);
      }
    }
    // A drawing material's path is its reference, which names no file.
    const QString base = basePath(each.path);
    // A relative base would be resolved against the working directory, where a reference could
    // happen to match an unrelated file. Only absolute paths therefore lead to file removal.
    if (QFileInfo(base).isAbsolute())
      for (const QString& file : companions(base, true))
        kvnRemoveFile(file);
  }
  // The grid is rebuilt once after the whole batch, also when some materials were refused.
  refreshGrid();
}
} // namespace Tavisto
