/*
 * Shows a category tree, a material list and an editor panel side by side, and carries the edited
 * material into the drawing. A tree selection makes refreshCurrentList build a new
 * MaterialsGalleryModel; the filter, the zoom, the show flags and arriving thumbnails go through
 * the same rebuild. The shared state is galleryModel with editingIndex: the index counts only
 * while it belongs to the current model, so a rebuild resets it and finds the material again by
 * file path. Apply and inject call checkSaveMaterial first and then run a console command by name.
 */
#include "kvnMaterialsGalleryWidget.h"
#include "kvnMaterialsEditorWidget.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnEventLoop.h"
#include "IkvnMessages.h"
#include "kvnServices.h"
#include "IkvnConsole.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "IkvnPhysicsRenderModule.h"
#include "IkvnProjectManager.h"

#include "OdDbMaterial.h"
#include "IkvnAppSettings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QRadialGradient>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

namespace Tavisto
{
namespace
{
// Forward slashes matter: the root is compared as a prefix with paths from the tree model, and a
// backslash would make those comparisons fail.
QString libraryContentsRoot()
{
  IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule();
  const QString contents = materials ? materials->libraryContentsPath() : kvnMaterialLibraryContentsPath();
  return QString(contents + QStringLiteral("/Materials")).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// Null without the console service, so callers check it before use.
OdDbDatabase* currentDrawing()
{
  IkvnConsole* console = kvnFindService<IkvnConsole>();
  return console ? OdDbDatabase::cast(console->currentDatabase()).get() : nullptr;
}
} // namespace

MaterialsGalleryWidget::MaterialsGalleryWidget(bool applyMode_, QWidget* parent, int listZoom_, int editorZoom_,
                                               const QString& objectName)
    : QWidget(parent), applyMode(applyMode_), m_root(libraryContentsRoot())
{
  setObjectName(objectName);
  // Zero means keep the default zoom.
  if (listZoom_ != 0)
    listZoom = listZoom_;
  if (editorZoom_ != 0)
    editorZoom = editorZoom_;
  setWindowIcon(QApplication::windowIcon());

  categoriesModel = new MaterialCategoriesModel(m_root, this);

  materialsView = new QListView(this);
  materialsView->setObjectName(QStringLiteral("materialsView"));
  materialsView->setUniformItemSizes(true);
  materialsView->setWrapping(true);
  materialsView->setTextElideMode(Qt::ElideRight);
  materialsView->setViewMode(QListView::IconMode);
  materialsView->setResizeMode(QListView::Adjust);
  materialsView->setDragEnabled(true);
  materialsView->setDragDropMode(QAbstractItemView::DragDrop);
  materialsView->setContextMenuPolicy(Qt::CustomContextMenu);
  materialsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  materialsView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  materialsView->setItemDelegate(new QMaterialItemDelegate(materialsView));

  pickButton = makeButton(":/material_editor_dialog/picker.png", tr("Pick Entity Material"), "pickButton");
  faceButton =
    makeButton(":/material_editor_dialog/replace-surface-material.png", tr("Apply Material to face"), "faceButton");
  replaceSameButton = makeButton(":/material_editor_dialog/replace-same-materials.png", tr("Replace Same materials"),
                                 "replaceSameButton");
  wholeMeshButton = makeButton(":/material_editor_dialog/replace-mesh-material.png",
                               tr("Apply Material to whole mesh"), "wholeMeshButton");
  injectButton = makeButton(":/material_editor_dialog/inject.png", tr("Replace Material Content"), "injectButton");
  // The buttons exist in both modes, so their pointers can be used freely; outside apply mode they
  // stay unconnected and are hidden below.
  if (applyMode)
  {
    connect(pickButton, &QPushButton::clicked, this, &MaterialsGalleryWidget::pickEntityMaterial);
    connect(faceButton, &QPushButton::clicked, this, &MaterialsGalleryWidget::applyMaterialToEntity);
    // Three buttons share applyMaterialToEntity, which tells them apart by sender().
    connect(replaceSameButton, &QPushButton::clicked, this, &MaterialsGalleryWidget::applyMaterialToEntity);
    connect(wholeMeshButton, &QPushButton::clicked, this, &MaterialsGalleryWidget::applyMaterialToEntity);
    connect(injectButton, &QPushButton::clicked, this, &MaterialsGalleryWidget::injectMaterialToEntityMaterial);
    IkvnPhysicsRenderModule* render = getPhysicsRenderModule();
    // The notifier is known only as a QObject, so the connection is made by signature text. A
    // mismatch shows up at run time as a warning, not at compile time.
    if (QObject* notifier = render ? render->pickNotifier() : nullptr)
      connect(notifier, SIGNAL(onEntityPicked(const QString, const QString, const QString)), this,
              SLOT(onEntityPicked(QString, QString, QString)));
  }

  categoriesView = new QTreeView(this);
  categoriesView->setObjectName(QStringLiteral("categoriesView"));
  categoriesView->setModel(categoriesModel);
  categoriesView->setItemDelegate(new QFolderItemDelegate(categoriesView));
  categoriesView->setSortingEnabled(true);
  categoriesView->sortByColumn(0, Qt::AscendingOrder);
  categoriesView->setRootIndex(categoriesModel->index(m_root));
  for (int column = 1; column <= 3; ++column)
    categoriesView->setColumnHidden(column, true);
  categoriesView->setContextMenuPolicy(Qt::CustomContextMenu);
  categoriesView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  categoriesView->setAcceptDrops(true);
  categoriesView->setDropIndicatorShown(true);
  // The selection model comes into being with setModel, so this must follow it.
  connect(categoriesView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &MaterialsGalleryWidget::onCategorySelectionChanged);
  // The selection handler writes to categoryMenu, so the menus are built before anything is
  // selected.
  buildMenus();

  filterEdit = new QLineEdit(filterText, this);
  filterEdit->setObjectName(QStringLiteral("filterEdit"));
  filterEdit->setMinimumHeight(30);
  // textEdited fires for typing and not for setText. The text is stored even when no category is
  // selected, and the next rebuild uses it.
  connect(filterEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
    filterText = text;
    if (categoriesView->selectionModel()->hasSelection())
      refreshCurrentList(QString());
  });

  zoomSlider = new QSlider(Qt::Horizontal, this);
  zoomSlider->setObjectName(QStringLiteral("zoomSlider"));
  zoomSlider->setRange(1, 6);
  // Set before the connection, so the starting value does not run setCurrentZoom and rebuild the
  // list half way through construction.
  zoomSlider->setValue(listZoom);
  connect(zoomSlider, &QSlider::valueChanged, this, &MaterialsGalleryWidget::setCurrentZoom);

  // Layout: the tree beside the list panel.
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  setContentsMargins(0, 0, 0, 0);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setContentsMargins(0, 5, 5, 5);
  browserSplitter = new QSplitter(Qt::Horizontal, splitter);
  browserSplitter->setContentsMargins(5, 5, 0, 5);
  browserSplitter->addWidget(categoriesView);
  auto* listPanel = new QWidget(browserSplitter);
  auto* list = new QVBoxLayout(listPanel);
  list->setContentsMargins(0, 0, 0, 0);
  auto* filterRow = new QHBoxLayout;
  filterRow->addWidget(new QLabel(tr("Filter"), listPanel));
  filterRow->addWidget(filterEdit);
  auto* projectButton = new QPushButton(QIcon(QStringLiteral(":/data/images/backstage_view_dialog/home.png")),
                                        tr("Project Materials"), listPanel);
  projectButton->setObjectName(QStringLiteral("projectButton"));
  connect(projectButton, &QPushButton::clicked, this, &MaterialsGalleryWidget::selectProjectCategory);
  filterRow->addWidget(projectButton);
  list->addLayout(filterRow);
  auto* buttonRow = new QHBoxLayout;
  for (QPushButton* button : {pickButton, faceButton, replaceSameButton, wholeMeshButton, injectButton})
  {
    if (applyMode)
      buttonRow->addWidget(button);
    else
      button->hide();
  }
  buttonRow->addStretch();
  list->addLayout(buttonRow);
  list->addWidget(materialsView);
  list->addWidget(zoomSlider);
  browserSplitter->addWidget(listPanel);
  splitter->addWidget(browserSplitter);
  buildEditorPanel();
  splitter->addWidget(editorPanel);
  outer->addWidget(splitter);

  // Left until the views and the editor panel are built, because the selection handler builds the
  // first list at once.
  selectProjectCategory();
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  // Both settings fall back to false, also when the settings service is missing.
  setVerticalLayout(app && app->settings().value(settingsKey("/VerticalLayout"), false).toBool());
  setEditorVisible(app && app->settings().value(settingsKey("/EditorVisible"), false).toBool());
}

MaterialsGalleryWidget::~MaterialsGalleryWidget()
{
  delete materialMenu;
  delete categoryMenu;
  // With a parent the label is deleted along with it; only a label without one is deleted here.
  if (loadingLabel && !loadingLabel->parent())
    delete loadingLabel;
}

QPushButton* MaterialsGalleryWidget::makeButton(const char* icon, const QString& toolTip, const char* name)
{
  auto* button = new QPushButton(this);
  button->setObjectName(QLatin1String(name));
  button->setIcon(QIcon(QLatin1String(icon)));
  button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  button->setIconSize(QSize(24, 24));
  button->setToolTip(toolTip);
  return button;
}

void MaterialsGalleryWidget::selectProjectCategory()
{
  const QModelIndex project = categoriesModel->index(m_root + QStringLiteral("/Project"));
  // The first call makes Project current and may leave an older category selected beside it; the
  // second leaves Project alone. If it was the only selection already, nothing changes and no
  // rebuild follows.
  categoriesView->selectionModel()->setCurrentIndex(project, QItemSelectionModel::Select |
                                                               QItemSelectionModel::Current);
  categoriesView->selectionModel()->select(project, QItemSelectionModel::ClearAndSelect);
}

void MaterialsGalleryWidget::onCategorySelectionChanged(const QItemSelection& selected, const QItemSelection&)
{
  // The argument holds only what was newly selected. A change that merely deselects arrives empty:
  // the menu forgets its index and the list stays as it is.
  if (selected.isEmpty())
  {
    categoryMenu->setProperty("ActiveIndex", QVariant::fromValue(QModelIndex()));
    return;
  }
  categoryMenu->setProperty("ActiveIndex", QVariant::fromValue(selected.indexes().last()));
  // Another category ends the editing, its edits offered for saving first;
  // the same category shown again keeps it.
  if (editingIndex.isValid() && galleryModel && galleryModel->subPath() != categoryOfTree())
  {
    // Saving is offered while the editor still holds the material; unloading first would lose the
    // edits.
    checkSaveMaterial();
    unloadEditor();
  }
  refreshCurrentList(QString());
}

// The category as a path relative to the tree's root: with the root at Materials, the folder
// Materials/Wood/Oak gives Wood/Oak. The root itself and an invalid index give an empty string.
// The selection goes before the current index, which can differ from it.
QString MaterialsGalleryWidget::categoryOfTree() const
{
  QModelIndex index;
  const QModelIndexList selected = categoriesView->selectionModel()->selectedIndexes();
  if (!selected.isEmpty())
    index = selected.first();
  else
    index = categoriesView->currentIndex();
  if (!index.isValid())
    return QString();
  const QString rootFolder = categoriesModel->filePath(categoriesView->rootIndex());
  const QString path = categoriesModel->filePath(index);
  // The slash in the prefix keeps a sibling such as Materials2 from passing as part of Materials;
  // the extra 1 skips that slash.
  return path.startsWith(rootFolder + QLatin1Char('/')) ? path.mid(rootFolder.size() + 1) : QString();
}

// Rebuilds the list for a category taken from the argument, else from the tree's selection, else
// from the tree's root when setContentSubPath has moved it below the library root. With none of
// these the present list stays. Each call replaces galleryModel, so item pointers fetched before
// it must not be used afterwards.
void MaterialsGalleryWidget::refreshCurrentList(QString selection)
{
  if (selection.isEmpty())
  {
    const QModelIndexList selected = categoriesView->selectionModel()->selectedIndexes();
    if (!selected.isEmpty())
    {
      const QString rootFolder = categoriesModel->filePath(categoriesView->rootIndex());
      const QString path = categoriesModel->filePath(selected.first());
      if (path.startsWith(rootFolder + QLatin1Char('/')))
        selection = path.mid(rootFolder.size() + 1);
    }
  }
  if (selection.isEmpty())
  {
    // With the tree rooted at Materials/Wood this gives Wood.
    const QString rootFolder = categoriesModel->filePath(categoriesView->rootIndex());
    if (rootFolder.startsWith(m_root) && rootFolder.size() > m_root.size())
      selection = rootFolder.mid(m_root.size() + 1);
  }
  if (selection.isEmpty())
    return;
  // The editing item is found again in the new list by its path.
  const GalleryMaterialItem* editing = editingItem();
  const QString editingPath = editing ? editing->filePath() : QString();
  // Kept so that a constructor that throws leaves the old list in place, with the view and the
  // editing index untouched.
  MaterialsGalleryModel* previous = galleryModel;
  try
  {
    galleryModel =
      new MaterialsGalleryModel(m_root, selection, showMaterials, showLayers, filterText, listZoom, this);
  }
  catch (...)
  {
    qWarning("The material gallery could not list the category %s.", qPrintable(selection));
    galleryModel = previous;
    return;
  }
  materialsView->setModel(galleryModel);
  // Deleted from the event loop, not here, since a slot called by the old model may still be
  // running.
  if (previous)
    previous->deleteLater();
  // The editing index of the old list stays until the category change or a
  // selection drops it.
  editingIndex = QPersistentModelIndex();
  // setModel gives the view a new selection model, so the connection has to be made again for each
  // list.
  connect(materialsView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &MaterialsGalleryWidget::editSelectedMaterial, Qt::UniqueConnection);
  connect(galleryModel, &QAbstractItemModel::dataChanged, this, &MaterialsGalleryWidget::onGalleryModelDataChanged);
  if (!editingPath.isEmpty())
    for (int row = 0; row < galleryModel->rowCount(); ++row)
      if (galleryModel->itemAt(row)->filePath() == editingPath)
      {
        // Selecting the material again must not run editSelectedMaterial, which is meant for a
        // choice by the user; the editor already shows this one.
        const QSignalBlocker blocker(materialsView->selectionModel());
        materialsView->selectionModel()->select(galleryModel->index(row, 0), QItemSelectionModel::Select);
        editingIndex = galleryModel->index(row, 0);
        break;
      }
  const QModelIndex category = categoriesModel->index(m_root + QLatin1Char('/') + selection);
  if (category.isValid())
    categoriesView->scrollTo(category);
  materialsView->setWrapping(true);
  materialsView->setTextElideMode(Qt::ElideRight);
  materialsView->setViewMode(QListView::IconMode);
  materialsView->setResizeMode(QListView::Adjust);
}

// Moves the tree's root to a folder below the library root; an empty path restores the whole
// library. The root is also the last source of the category in refreshCurrentList, so a narrowed
// tree lists its folder even with nothing selected.
void MaterialsGalleryWidget::setContentSubPath(QString relativePath, bool refreshList)
{
  categoriesView->setRootIndex(
    categoriesModel->index(relativePath.isEmpty() ? m_root : m_root + QLatin1Char('/') + relativePath));
  if (refreshList)
    refreshCurrentList(QString());
}

void MaterialsGalleryWidget::setCurrentZoom(int value)
{
  listZoom = value;
  // The cell grows by 48 pixels per step, with 5 added to the width and 22 to the height: zoom 3
  // gives 149 by 166. The rebuild then hands the new zoom to the model.
  materialsView->setGridSize(QSize(48 * value + 5, 48 * value + 22));
  refreshCurrentList(QString());
}

const GalleryMaterialItem* MaterialsGalleryWidget::editingItem() const
{
  // An index of a replaced model gives null; its row could name a different material in the new
  // list.
  if (!editingIndex.isValid() || editingIndex.model() != galleryModel || !galleryModel)
    return nullptr;
  return galleryModel->itemAt(editingIndex.row());
}

// Acts only while the Project category is shown. If the editor holds a project material of a
// drawing other than the current one, it is emptied, and the list is then rebuilt for the current
// drawing.
void MaterialsGalleryWidget::checkRefreshProjectFolder()
{
  if (categoryOfTree() != QLatin1String("Project"))
    return;
  const kvnOdAdvancedMaterialWrapper shown = editorWidget->currentMaterial();
  if (shown.isProjectMaterial() && !shown.belongsToDrawing(currentDrawing()))
  {
    editorWidget->setMaterialPath(QString());
    editingIndex = QPersistentModelIndex();
    nameEdit->clear();
    descriptionEdit->clear();
    setTemporaryThumbnail(QString());
  }
  categoryMenu->setProperty("ActiveIndex", QVariant::fromValue(QModelIndex()));
  refreshCurrentList(QString());
}

void MaterialsGalleryWidget::runCommand(const QString& name)
{
  if (IkvnConsole* console = kvnFindService<IkvnConsole>())
    console->executeCommandWithResult(name, true, nullptr, false);
}

void MaterialsGalleryWidget::applyMaterialToEntity()
{
  if (!applyMode || !editingIndex.isValid())
    return;
  // The command gets a name and no material, so pending edits are dealt with before it runs.
  checkSaveMaterial();
  // sender() is set only while a signal is being delivered. A direct call therefore ends in the
  // plain applymaterial, as does the face button.
  const QObject* from = sender();
  if (from == wholeMeshButton)
    runCommand(QStringLiteral("applymaterialtowhole"));
  else if (from == replaceSameButton)
    runCommand(QStringLiteral("replacematerial"));
  else
    runCommand(QStringLiteral("applymaterial"));
}

void MaterialsGalleryWidget::injectMaterialToEntityMaterial()
{
  if (!applyMode || !editingIndex.isValid())
    return;
  checkSaveMaterial();
  runCommand(QStringLiteral("injectmaterial"));
}

void MaterialsGalleryWidget::pickEntityMaterial()
{
  runCommand(QStringLiteral("pickmaterial"));
}

// A pick of the renderer asked for by the gallery: the editing material goes
// into the picked drawing material.
void MaterialsGalleryWidget::onEntityPicked(QString requestId, QString entity, QString materialId)
{
  // Picks with another request id are ignored, as are those without an entity or a material.
  if (requestId != QLatin1String("MaterialsGalleryApplyMaterial") || entity.isEmpty() || materialId.isEmpty())
    return;
  const GalleryMaterialItem* item = editingItem();
  if (!item || item->filePath().isEmpty() || !QFileInfo::exists(item->filePath()))
    return;
  IkvnDrawingIdentity* identities = kvnFindService<IkvnDrawingIdentity>();
  IkvnEventLoop* events = kvnFindService<IkvnEventLoop>();
  IkvnServices* services = IkvnServices::instance();
  // All services are checked before anything is opened, so the material is not changed without the
  // refresh that should follow.
  if (!identities || !events || !services)
    return;
  const OdDbObjectPtr object = identities->referenceToObjectId(materialId, nullptr).openObject();
  // Another kind of object ends the slot quietly: an error thrown here would
  // cross the signal of the notifier.
  OdDbMaterialPtr material = OdDbMaterial::cast(object.get());
  if (material.isNull())
    return;
  kvnOdAdvancedMaterialWrapper target(material);
  // Drops this reference to the opened material before the target is written back below.
  material.release();
  const kvnOdAdvancedMaterialWrapper& source = item->material();
  // A material of layers only is copied layer by layer, with Shift held at the pick passed on as
  // an option. A project material is read from its drawing object, and the rest from the item's
  // file.
  if (source.isLayersOnly())
    target.copyLayersFrom(source, QApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier));
  else if (source.isProjectMaterial())
    target.readDbMaterial(source.dbMaterial());
  else
    target.loadFromFile(item->filePath());
  // A copy, because selectMaterial may rebuild the list and the item with it.
  const QString path = item->filePath();
  target.writeDbMaterial(QFileInfo(path).absolutePath());
  selectMaterial(path);
  if (!events->isClosing())
    services->broadcastRefresh(QStringLiteral("<event-refresh:sessionmaterial_changed>"), materialId);
}

// Finds a material by file path, or by a file name that is a reference into the drawing, then
// selects its category and its item. The category has to come first: its selection handler
// rebuilds the list in which the item is then looked up.
void MaterialsGalleryWidget::selectMaterial(QString materialPath)
{
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  const QFileInfo info(materialPath);
  const QString fileName = info.fileName();
  // Cut at the first dot for the reference lookup, while the name further down is cut at the last:
  // Oak.v2.jsinfo gives Oak here and Oak.v2 there.
  const QString baseName = fileName.left(fileName.indexOf(QLatin1Char('.')) < 0 ? fileName.size()
                                                                                : fileName.indexOf(QLatin1Char('.')));
  const OdDbObjectId id = app ? app->referenceToObjectId(baseName, nullptr) : OdDbObjectId();
  QString folder = info.path();
  IkvnProjectManager* projects = getProjectManager();
  // Drawing materials and files inside the project are listed under Project, wherever the path
  // points.
  if (id.isValid() || (projects && projects->isInProject(folder)))
    folder = m_root + QStringLiteral("/Project");
  // A category of the library alone: with another one still selected the
  // list would stay that one's, without the material.
  const bool category = QDir::cleanPath(folder).startsWith(QDir::cleanPath(m_root) + QLatin1Char('/'));
  categoriesView->selectionModel()->setCurrentIndex(
    categoriesModel->index(folder),
    (category ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) | QItemSelectionModel::Current);
  if (!galleryModel)
    return;
  QString name = fileName;
  if (name.lastIndexOf(QLatin1Char('.')) >= 0)
    name.truncate(name.lastIndexOf(QLatin1Char('.')));
  // A valid id also means that app is not null, so it is used below without a check.
  if (id.isValid())
  {
    OdDbDatabase* drawing = currentDrawing();
    const QString drawingName = app->databaseName(drawing);
    // The parts are read as drawing name, class name, handle and an optional owner, the last two
    // in hexadecimal: 1F is handle 31 and 2A is owner 42. Names with fewer than three parts, or
    // whose second part is no material class, skip the checks.
    const QStringList parts = name.split(QLatin1Char('_'));
    bool refused = false;
    if (parts.size() >= 3 && kvnGalleryInfo::isMaterialClassName(parts.at(1)))
    {
      bool ok = false;
      const bool foreign = parts.at(0) != drawingName;
      const qulonglong owner = parts.size() >= 4 ? parts.at(3).toULongLong(&ok, 16) : 0;
      // An owner counts only if it parses, is above zero and names an object of the current
      // drawing. Passing false looks the handle up without creating an id for it.
      const bool owned =
        ok && owner > 0 && drawing && !drawing->getOdDbObjectId(OdDbHandle(OdUInt64(owner)), false).isNull();
      refused = foreign || owned;
      if (!refused)
      {
        // A name that passed both tests must still lead to a material: a handle that does not
        // parse, is unknown or belongs to another kind of object is refused.
        const qulonglong handle = parts.at(2).toULongLong(&ok, 16);
        const OdDbObjectId material =
          ok && drawing ? drawing->getOdDbObjectId(OdDbHandle(OdUInt64(handle)), false) : OdDbObjectId();
        refused = material.isNull() || OdDbMaterial::cast(material.openObject().get()).isNull();
      }
    }
    if (refused)
    {
      if (IkvnMessages* messages = kvnFindService<IkvnMessages>())
        messages->messageBox(tr("Unable to edit imported material"),
                             tr("Unable to edit imported material. Materials owned by xref objects must by edited in "
                                "their original file."),
                             QString(), QString(), QMessageBox::Warning, QMessageBox::Ok, -1);
      return;
    }
  }
  GalleryMaterialItem* item = id.isValid() ? galleryModel->itemForObjectId(id) : galleryModel->itemByName(name);
  if (!item && id.isValid())
  {
    // A drawing material may be newer than the list, so the list is rebuilt once and searched
    // again. The rebuild replaces galleryModel, so the item must come from the new one.
    refreshCurrentList(QString());
    item = galleryModel->itemForObjectId(id);
  }
  if (!item)
    return;
  materialsView->selectionModel()->setCurrentIndex(item->modelIndex(), QItemSelectionModel::ClearAndSelect |
                                                                         QItemSelectionModel::Current);
  // Loaded again even when it was selected already: it may have changed since.
  if (editorVisible())
    editSelection(true);
}
} // namespace Tavisto

namespace Tavisto
{
void MaterialsGalleryWidget::setShowMaterials(bool show)
{
  // An unchanged flag returns early, which saves a rebuild of the list.
  if (show == showMaterials)
    return;
  showMaterials = show;
  refreshCurrentList(QString());
}

void MaterialsGalleryWidget::setShowLayers(bool show)
{
  if (show == showLayers)
    return;
  showLayers = show;
  refreshCurrentList(QString());
}

void MaterialsGalleryWidget::onGalleryModelDataChanged(const QModelIndex& topLeft, const QModelIndex&,
                                                       const QVector<int>& roles)
{
  // Only a changed picture matters here; other roles leave the list alone.
  if (!roles.contains(Qt::DecorationRole))
    return;
  // Many thumbnails arriving together rebuild the list once.
  if (!listRefreshQueued)
  {
    // Set before the call is queued and cleared before the rebuild starts: twenty thumbnails in
    // one pass cause one rebuild, and a change that comes during the rebuild can queue the next.
    // With this widget as context, the call is dropped if the widget is destroyed first.
    listRefreshQueued = true;
    QMetaObject::invokeMethod(
      this,
      [this]() {
        listRefreshQueued = false;
        refreshCurrentList(QString());
      },
      Qt::QueuedConnection);
  }
  // From here on only the material in the editor matters, and only when it is the first index of
  // the change.
  if (!editorVisible() || !editingIndex.isValid() || editingIndex != topLeft)
    return;
  const auto* model = qobject_cast<const MaterialsGalleryModel*>(editingIndex.model());
  // The editor's own preview of the working copy stays over the stored
  // thumbnail, which may arrive later from the grid's thumbnail loading.
  const GalleryMaterialItem* item = model ? model->itemAt(editingIndex.row()) : nullptr;
  if (item && temporaryThumbnailPath != item->editingPreviewPath())
    setTemporaryThumbnail(item->thumbnailPath());
}

void QMaterialItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
  // The cell is painted first, so the rim and the frame lie over the picture.
  QStyledItemDelegate::paint(painter, option, index);
  if (!(option.state & QStyle::State_Selected))
    return;
  // The picture square at the top of the cell: a translucent orange rim in a red frame.
  const QRect r = option.rect;
  // A square from the shorter side: a cell of 149 by 166 gives a frame of 146 by 146, which leaves
  // the caption below it free.
  const QRectF frame(r.x() + 1, r.y() + 1, r.width() - 3, qMin(r.width(), r.height()) - 3);
  // The radius is half the frame's width, 73 for a frame of 146. The centre stays clear up to half
  // of that, then the orange grows to half opacity; the corners beyond the radius keep the last
  // colour.
  QRadialGradient gradient(frame.center(), frame.width() * 0.5);
  gradient.setColorAt(0.0, QColor(16, 16, 0, 0));
  gradient.setColorAt(0.5, QColor(16, 16, 0, 0));
  gradient.setColorAt(1.0, QColor(192, 64, 0, 128));
  // The view goes on to paint other cells with this painter, so its pen and brush are put back.
  painter->save();
  painter->fillRect(frame, gradient);
  painter->setPen(QPen(QColor(255, 0, 0, 255), 2));
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(frame);
  painter->restore();
}

void QFolderItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
  // Folders look just as the base class paints them, selected or not.
  QStyledItemDelegate::paint(painter, option, index);
}
} // namespace Tavisto
