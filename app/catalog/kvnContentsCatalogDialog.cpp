#include "kvnContentsCatalogDialog.h"

#include "kvnCatalogFiles.h"

#include "IkvnApplication.h"

#include <QMainWindow>

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

using namespace kvnCatalog;

namespace {

const QString kUserPrefix = QStringLiteral("UserContents/");

QString withoutUserPrefix(const QString& id)
{
  return id.startsWith(kUserPrefix) ? id.mid(kUserPrefix.size()) : id;
}

bool isCategoryNode(kvnIContentItem* node) { return node && node->type() == kCategory; }

} // namespace

// ---- Categories filter

void kvnContentsCatalogCategoriesFilterModel::setSourceModels(kvnContentsCatalogModel* user,
                                                              kvnContentsCatalogModel* system)
{
  m_userModel = user;
  m_systemModel = system;
  mirrorCategories(QModelIndex(), QModelIndex(), false);
  setSourceModel(user);
}

int kvnContentsCatalogCategoriesFilterModel::record(const QString& id, const QModelIndex& system,
                                                    const QModelIndex& user)
{
  const bool fresh = !m_systemIndexById.contains(id) && !m_userIndexById.contains(id);
  m_systemIndexById.insert(id, QPersistentModelIndex(system));
  m_userIndexById.insert(id, QPersistentModelIndex(user));
  return fresh ? 1 : 0;
}

void kvnContentsCatalogCategoriesFilterModel::mirrorCategories(const QModelIndex& systemParent,
                                                               const QModelIndex& userParent, bool recursive)
{
  if (!m_systemModel || !m_userModel)
    return;
  kvnIContentItem* systemNode = systemParent.isValid() ? itemFromIndex(systemParent) : m_systemModel->root().get();
  kvnIContentItem* userNode = userParent.isValid() ? itemFromIndex(userParent) : m_userModel->root().get();
  if (!isCategoryNode(systemNode) || !isCategoryNode(userNode))
    return;
  record(userNode->itemId(), systemParent, userParent);
  for (int i = 0; i < systemNode->childCount(); ++i) {
    const kvnContentItemPtr systemChild = systemNode->child(i);
    if (systemChild->type() != kCategory)
      continue;
    int row = userNode->indexOfChildById(systemChild->itemId());
    if (row < 0)
      row = userNode->indexOfChildByName(systemChild->displayName());
    if (row < 0) {
      row = userNode->childCount();
      m_userModel->insertRows(row, 1, userParent);
      kvnContentItem* copy = contentItem(userNode->child(row).get());
      kvnContentItem* source = contentItem(systemChild.get());
      copy->assignFields(source->type(), source->itemId(), source->itemPath(), source->itemUrl(),
                         source->displayName(), source->description(), source->imagePath());
      copy->assignImage(source->cachedImage());
      copy->assignFlags(source->canRename(), source->canRemove());
      copy->setThumbnailSize(source->thumbnailSize());
    }
    const QModelIndex systemIndex = m_systemModel->index(i, 0, systemParent);
    const QModelIndex userIndex = m_userModel->index(row, 0, userParent);
    record(systemChild->itemId(), systemIndex, userIndex);
    if (recursive)
      mirrorCategories(systemIndex, userIndex, true);
  }
}

QModelIndex kvnContentsCatalogCategoriesFilterModel::toSystemIndex(const QModelIndex& userIndex)
{
  kvnIContentItem* node = itemFromIndex(userIndex);
  if (!node)
    return QModelIndex();
  const QString key = withoutUserPrefix(node->itemId());
  if (m_systemIndexById.contains(key))
    return m_systemIndexById.value(key);
  if (m_userIndexById.contains(key))
    return QModelIndex();
  resyncCategory(userIndex);
  return m_systemIndexById.value(key);
}

void kvnContentsCatalogCategoriesFilterModel::resyncCategory(const QModelIndex& index)
{
  kvnIContentItem* node = itemFromIndex(index);
  if (!node || node->isFileSystemItem() || !m_userModel)
    return;
  const QModelIndex start = index.model() == this ? mapToSource(index) : index;
  const QString startKey = withoutUserPrefix(node->itemId());
  for (;;) {
    QString key = startKey;
    QModelIndex at = start;
    while (!m_systemIndexById.contains(key) && !m_userIndexById.contains(key)) {
      at = at.parent();
      if (!at.isValid()) {
        key = m_userModel->root() ? withoutUserPrefix(m_userModel->root()->itemId()) : QString();
        break;
      }
      key = itemFromIndex(at)->itemId();
    }
    const int before = m_systemIndexById.size();
    if (m_systemIndexById.contains(key) && m_userIndexById.contains(key))
      mirrorCategories(m_systemIndexById.value(key), m_userIndexById.value(key), false);
    else
      mirrorCategories(QModelIndex(), QModelIndex(), false);
    // A pass that maps nothing new ends it: the category has no system twin.
    if (key == startKey || m_systemIndexById.size() == before)
      return;
  }
}

bool kvnContentsCatalogCategoriesFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
  if (!QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent))
    return false;
  kvnIContentItem* node = itemFromIndex(sourceModel()->index(sourceRow, 0, sourceParent));
  return !node || node->type() == kCategory;
}

// ---- Delegates

void kvnContentsCatalogCategoriesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                                 const QModelIndex& index) const
{
  kvnIContentItem* node = itemFromIndex(index);
  if (!isCategoryNode(node)) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const QImage thumbnail = node->image();
  QStyleOptionButton button;
  button.rect = option.rect;
  button.palette = option.palette;
  button.state = QStyle::State_Enabled;
  if (option.state & QStyle::State_Selected)
    button.state |= QStyle::State_MouseOver;
  button.text = thumbnail.isNull() ? node->displayName() : QString();
  QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
  if (!thumbnail.isNull() && thumbnail.height() > 0) {
    const double factor = double(option.rect.height() - 4) / thumbnail.height();
    const QSize size(qRound(thumbnail.width() * factor), qRound(thumbnail.height() * factor));
    QRect target(QPoint(), size);
    target.moveCenter(option.rect.center());
    painter->drawImage(target, thumbnail);
  }
}

QSize kvnContentsCatalogCategoriesDelegate::sizeHint(const QStyleOptionViewItem& option,
                                                     const QModelIndex& index) const
{
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  kvnIContentItem* node = itemFromIndex(index);
  if (isCategoryNode(node)) {
    const QImage thumbnail = node->image();
    if (!thumbnail.isNull())
      size.setHeight(qMin(thumbnail.height() + 4, 92));
  }
  size.setHeight(qMax(size.height(), 30));
  return size;
}

void kvnContentsCatalogItemsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
  QStyleOptionViewItem plain(option);
  plain.state = QStyle::State_Enabled | QStyle::State_Item;
  QStyledItemDelegate::paint(painter, plain, index);
  if (option.state & QStyle::State_Selected) {
    painter->save();
    QPen pen(option.palette.color(QPalette::Highlight), 2, Qt::SolidLine, Qt::SquareCap);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
    painter->restore();
  }
}

QSize kvnContentsCatalogItemsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  if (!index.isValid())
    return QStyledItemDelegate::sizeHint(option, index);
  kvnIContentItem* node = itemFromIndex(index);
  if (!node)
    return QStyledItemDelegate::sizeHint(option, index);
  if (node->type() == kCategory)
    return QSize();
  return node->sizeHint();
}

// ---- Dialog

kvnContentsCatalogDialog::kvnContentsCatalogDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
  setWindowIcon(QApplication::windowIcon());
  m_title = new QLabel(this);
  m_title->setTextFormat(Qt::RichText);
  m_title->setAlignment(Qt::AlignCenter);
  m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  m_title->setMaximumHeight(30);
  m_ok = new QPushButton(tr("OK"), this);
  m_cancel = new QPushButton(tr("Cancel"), this);
  m_tree = new QTreeView(this);
  m_systemList = new QListView(this);
  m_userList = new QListView(this);
  m_tabs = new QTabWidget(this);
  m_tabs->addTab(m_systemList, tr("System Contents"));
  m_tabs->addTab(m_userList, tr("User Contents"));
  m_info = new QTextEdit(this);
  m_info->setReadOnly(true);
  m_info->setAcceptRichText(true);
  m_categoriesFilter = new kvnContentsCatalogCategoriesFilterModel(this);
  m_systemItemsFilter = new kvnContentsCatalogItemsFilterModel(this);
  m_userItemsFilter = new kvnContentsCatalogItemsFilterModel(this);
  m_categoryMenu = new QMenu(this);
  m_itemsMenu = new QMenu(this);
  m_addCategory = new QAction(tr("Add New Category"), this);
  m_addDirCategory = new QAction(tr("Add New Directory Category"), this);
  m_editCategory = new QAction(tr("Edit Category Info"), this);
  m_removeCategory = new QAction(tr("Remove Category"), this);
  m_addItems = new QAction(tr("Add New Items"), this);
  m_editItem = new QAction(tr("Edit Item Info"), this);
  m_removeItems = new QAction(tr("Remove Items"), this);
  m_refreshThumbnail = new QAction(tr("Refresh Thumbnail"), this);
  m_up = new QPushButton(this);
  m_up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));

  auto* main = new QVBoxLayout(this);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  auto* left = new QSplitter(Qt::Vertical, splitter);
  left->addWidget(m_title);
  auto* searchRow = new QWidget(left);
  searchRow->setMaximumHeight(27);
  searchRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* searchLayout = new QHBoxLayout(searchRow);
  searchLayout->setContentsMargins(0, 0, 0, 0);
  auto* searchLabel = new QLabel(tr("Search"), searchRow);
  searchLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  m_search = new QLineEdit(searchRow);
  m_search->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  searchLabel->setBuddy(m_search);
  searchLayout->addWidget(searchLabel);
  searchLayout->addWidget(m_search);
  searchLayout->addWidget(m_up);
  left->addWidget(searchRow);
  left->addWidget(m_tree);
  auto* right = new QSplitter(Qt::Vertical, splitter);
  m_slider = new QSlider(Qt::Horizontal, right);
  m_slider->setRange(1, 16);
  m_slider->setValue(4);
  right->addWidget(m_slider);
  right->addWidget(m_tabs);
  right->addWidget(m_info);
  splitter->addWidget(left);
  splitter->addWidget(right);
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 2);
  main->addWidget(splitter);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  main->addLayout(buttons);

  m_categoriesFilter->setSourceModels(userCatalog(), systemCatalog());
  m_systemItemsFilter->setSourceModel(systemCatalog());
  m_userItemsFilter->setSourceModel(userCatalog());
  m_tree->setModel(m_categoriesFilter);
  m_tree->setItemDelegate(new kvnContentsCatalogCategoriesDelegate(m_tree));
  m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
  m_tree->setHeaderHidden(true);
  m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
  for (QListView* list : {m_systemList, m_userList}) {
    list->setModel(list == m_systemList ? m_systemItemsFilter : m_userItemsFilter);
    list->setItemDelegate(new kvnContentsCatalogItemsDelegate(list));
    list->setViewMode(QListView::IconMode);
    list->setDragDropMode(QAbstractItemView::NoDragDrop);
    list->setMovement(QListView::Static);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setTextElideMode(Qt::ElideRight);
    list->setWordWrap(true);
  }
  for (QSortFilterProxyModel* filter :
       std::initializer_list<QSortFilterProxyModel*>{m_categoriesFilter, m_systemItemsFilter, m_userItemsFilter}) {
    filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    filter->setFilterRole(kvnContentsCatalogModel::FilterTextRole);
    filter->setFilterKeyColumn(0);
    filter->setDynamicSortFilter(true);
    filter->setRecursiveFilteringEnabled(true);
  }
  m_categoryMenu->addAction(m_addCategory);
  m_categoryMenu->addAction(m_editCategory);
  m_categoryMenu->addAction(m_removeCategory);
  m_categoryMenu->addAction(m_addDirCategory);
  m_itemsMenu->addAction(m_addItems);
  m_itemsMenu->addAction(m_editItem);
  m_itemsMenu->addAction(m_removeItems);
  m_itemsMenu->addAction(m_refreshThumbnail);
  connect(m_addCategory, &QAction::triggered, this, &kvnContentsCatalogDialog::onAddCategory);
  connect(m_addDirCategory, &QAction::triggered, this, &kvnContentsCatalogDialog::onAddDirCategory);
  connect(m_editCategory, &QAction::triggered, this, &kvnContentsCatalogDialog::onEditCategory);
  connect(m_removeCategory, &QAction::triggered, this, &kvnContentsCatalogDialog::onRemoveCategory);
  connect(m_addItems, &QAction::triggered, this, &kvnContentsCatalogDialog::onAddItem);
  connect(m_editItem, &QAction::triggered, this, &kvnContentsCatalogDialog::onEditItem);
  connect(m_removeItems, &QAction::triggered, this, &kvnContentsCatalogDialog::onRemoveItem);
  connect(m_refreshThumbnail, &QAction::triggered, this, &kvnContentsCatalogDialog::onItemRefreshThumbnail);

  connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
    m_systemItemsFilter->setFilterWildcard(text);
    m_userItemsFilter->setFilterWildcard(text);
    m_categoriesFilter->setFilterWildcard(text);
  });
  connect(m_up, &QPushButton::clicked, this, [this]() {
    kvnIContentItem* top = itemFromIndex(m_tree->rootIndex());
    if (top && top->parent())
      selectCategoryById(top->parent()->itemId());
  });
  connect(m_slider, &QSlider::valueChanged, this, &kvnContentsCatalogDialog::thumbnailSizeChanged);
  connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            categoryChanged(current);
            checkDbMaterialsUI();
          });
  for (QListView* list : {m_systemList, m_userList}) {
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { m_info->setHtml(current.data(Qt::WhatsThisRole).toString()); });
    connect(list, &QListView::doubleClicked, this, &QDialog::accept);
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint& position) { contextMenu(list, position); });
  }
  connect(m_tree, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& position) { contextMenu(m_tree, position); });
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

  selectCategoryById(QString());
}

QList<QAction*> kvnContentsCatalogDialog::actions8() const
{
  return {m_addCategory,  m_addDirCategory, m_editCategory, m_removeCategory,
          m_addItems,     m_editItem,       m_removeItems,  m_refreshThumbnail};
}

void kvnContentsCatalogDialog::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  catalogReady() = true;
}

QListView* kvnContentsCatalogDialog::currentListView() const
{
  return m_tabs->currentIndex() == 1 ? m_userList : m_systemList;
}

kvnContentsCatalogModel* kvnContentsCatalogDialog::currentCatalogModel() const
{
  return m_tabs->currentIndex() == 1 ? userCatalog() : systemCatalog();
}

QString kvnContentsCatalogDialog::chosenItemPath() const
{
  kvnIContentItem* node = itemFromIndex(currentListView()->currentIndex());
  // A category is never handed to the caller as an entry.
  if (!node || node->type() == kCategory)
    return QString();
  return node->itemPath();
}

QModelIndex kvnContentsCatalogDialog::findCategory(const QString& text) const
{
  const QMap<QString, QPersistentModelIndex>& byId = m_categoriesFilter->userIndexById();
  auto it = byId.constFind(text);
  if (it != byId.constEnd())
    return it.value();
  for (auto key = byId.constBegin(); key != byId.constEnd(); ++key)
    if (key.key().endsWith(text, Qt::CaseInsensitive))
      return key.value();
  return QModelIndex();
}

void kvnContentsCatalogDialog::showLists(const QModelIndex& user, const QModelIndex& system)
{
  const struct
  {
    QListView* list;
    kvnContentsCatalogItemsFilterModel* filter;
    QModelIndex source;
  } lists[] = {{m_userList, m_userItemsFilter, user}, {m_systemList, m_systemItemsFilter, system}};
  for (const auto& l : lists) {
    const QModelIndex root = l.filter->mapFromSource(l.source);
    l.list->setRootIndex(root);
    // The first entry that is no sub-category starts current.
    QModelIndex first;
    for (int row = 0; row < l.filter->rowCount(root); ++row) {
      const QModelIndex candidate = l.filter->index(row, 0, root);
      kvnIContentItem* node = itemFromIndex(candidate);
      if (node && node->type() != kCategory) {
        first = candidate;
        break;
      }
    }
    l.list->setCurrentIndex(first);
    if (!first.isValid())
      l.list->selectionModel()->clearCurrentIndex();
  }
}

void kvnContentsCatalogDialog::selectCategoryById(const QString& text)
{
  QModelIndex user = findCategory(text);
  QModelIndex tree = m_categoriesFilter->mapFromSource(user);
  QString entryName;
  if (!tree.isValid() && text.contains(QLatin1Char('/')) && !text.startsWith(QLatin1Char('/'))) {
    QStringList parts = text.split(QLatin1Char('/'));
    entryName = parts.takeLast();
    user = findCategory(parts.join(QLatin1Char('/')));
    tree = m_categoriesFilter->mapFromSource(user);
    if (!tree.isValid())
      entryName.clear();
  }
  const bool keepEntry = tree.isValid() && !entryName.isEmpty();
  const QModelIndex system = m_categoriesFilter->toSystemIndex(user);
  {
    const QSignalBlocker block(m_tree->selectionModel());
    m_tree->setRootIndex(tree.parent());
    m_tree->setCurrentIndex(tree);
    if (!tree.isValid())
      m_tree->selectionModel()->clearCurrentIndex();
  }
  kvnIContentItem* node = itemFromIndex(user);
  kvnIContentItem* above = node ? node->parent() : nullptr;
  m_title->setText(QStringLiteral("<h2>") + (above ? above->displayName() : tr("Contents Catalog")) +
                   QStringLiteral("</h2>"));
  showLists(user, system);
  m_up->setEnabled(above && above->parent());
  if (keepEntry) {
    const QModelIndex root = m_systemList->rootIndex();
    for (int row = 0; row < m_systemItemsFilter->rowCount(root); ++row) {
      const QModelIndex candidate = m_systemItemsFilter->index(row, 0, root);
      kvnIContentItem* entry = itemFromIndex(candidate);
      if (entry && entry->itemId() == text)
        m_systemList->setCurrentIndex(candidate);
    }
  }
  checkDbMaterialsUI();
}

void kvnContentsCatalogDialog::categoryChanged(const QModelIndex& treeIndex)
{
  const QModelIndex user = m_categoriesFilter->mapToSource(treeIndex);
  showLists(user, m_categoriesFilter->toSystemIndex(user));
}

void kvnContentsCatalogDialog::checkDbMaterialsUI()
{
  kvnIContentItem* current = itemFromIndex(m_tree->currentIndex());
  const int saved = m_tabs->property("SavedIndex").toInt();
  if (current && current->itemId().endsWith(QLatin1String("DbMaterials"))) {
    if (saved < 1) {
      m_tabs->setProperty("SavedIndex", m_tabs->currentIndex() + 1);
      m_tabs->setCurrentIndex(1);
      m_tabs->tabBar()->hide();
    }
  } else if (saved >= 1) {
    m_tabs->setCurrentIndex(saved - 1);
    m_tabs->tabBar()->show();
    m_tabs->setProperty("SavedIndex", -1);
  }
}

void kvnContentsCatalogDialog::thumbnailSizeChanged(int value)
{
  const QSize size(value * 32, value * 32);
  for (kvnContentsCatalogModel* model : {systemCatalog(), userCatalog()}) {
    model->setThumbnailSize(size);
    model->refreshThumbnails();
  }
  const QModelIndexList selected = m_tree->selectionModel()->selectedIndexes();
  if (!selected.isEmpty()) {
    {
      const QSignalBlocker block(m_tree->selectionModel());
      m_tree->setCurrentIndex(selected.first());
    }
    categoryChanged(selected.first());
  }
  checkDbMaterialsUI();
  for (QListView* list : {m_systemList, m_userList})
    list->doItemsLayout();
}

void kvnContentsCatalogDialog::contextMenu(QAbstractItemView* view, const QPoint& position)
{
  const QModelIndex index = view->indexAt(position);
  QItemSelectionModel* selection = view->selectionModel();
  if (selection->selectedIndexes().isEmpty() || !selection->isSelected(index)) {
    selection->clearSelection();
    if (index.isValid())
      selection->select(index, QItemSelectionModel::Select);
  }
  const auto* filter = qobject_cast<const QSortFilterProxyModel*>(view->model());
  const QModelIndex source = filter && index.isValid() ? filter->mapToSource(index) : QModelIndex();
  const QPoint global = view->viewport()->mapToGlobal(position);
  if (view == m_tree) {
    updateCategoryActions(source);
    m_categoryMenu->popup(global);
  } else {
    updateItemActions(source);
    m_itemsMenu->popup(global);
  }
}

void kvnContentsCatalogDialog::updateCategoryActions(const QModelIndex& index)
{
  kvnIContentItem* node = itemFromIndex(index);
  kvnIContentItem* parent = node ? node->parent() : nullptr;
  m_addCategory->setEnabled(node && parent);
  const bool directory = node && parent && !parent->isFileSystemItem();
  m_addDirCategory->setEnabled(directory);
  m_addDirCategory->setVisible(directory);
  m_editCategory->setEnabled(node);
  m_removeCategory->setEnabled(node && parent);
}

void kvnContentsCatalogDialog::updateItemActions(const QModelIndex& index)
{
  kvnIContentItem* item = itemFromIndex(index);
  kvnIContentItem* category = itemFromIndex(m_tree->currentIndex());
  const bool editable = category && !category->itemId().contains(QLatin1String("DbMaterials"));
  const bool folder = category && category->isFileSystemItem();
  m_addItems->setEnabled(editable);
  m_addItems->setText(folder ? tr("Import Items") : tr("Add New Items"));
  m_editItem->setEnabled(item && editable);
  m_editItem->setText(folder ? tr("Rename Item") : tr("Edit Item Info"));
  m_removeItems->setEnabled(item && editable);
  const int type = item ? item->type() : -1;
  m_refreshThumbnail->setEnabled(type == kAsset || type == kHDRImage || type == kMaterial || type == kObject);
  m_refreshThumbnail->setVisible(false);
}

void kvnContentsCatalogDialog::editingNotAvailable()
{
  if (IkvnApplication* app = getApplication())
    app->showStatusMessage(tr("Catalog editing is not available yet."), 5000);
}

void kvnContentsCatalogDialog::onAddCategory(bool) { editingNotAvailable(); }
void kvnContentsCatalogDialog::onAddDirCategory(bool) { editingNotAvailable(); }
void kvnContentsCatalogDialog::onEditCategory(bool) { editingNotAvailable(); }
void kvnContentsCatalogDialog::onRemoveCategory(bool) { editingNotAvailable(); }
void kvnContentsCatalogDialog::onAddItem(bool) { editingNotAvailable(); }
void kvnContentsCatalogDialog::onEditItem(bool) { editingNotAvailable(); }
void kvnContentsCatalogDialog::onRemoveItem(bool) { editingNotAvailable(); }
void kvnContentsCatalogDialog::onItemRefreshThumbnail(bool) { editingNotAvailable(); }

namespace kvnCatalog {

namespace {

QPointer<kvnContentsCatalogDialog>& dialogPointer()
{
  static QPointer<kvnContentsCatalogDialog> s_dialog;
  return s_dialog;
}

} // namespace

kvnContentsCatalogDialog* contentsCatalogDialog() { return dialogPointer(); }

QString openContentsCatalog(const QString& categoryId)
{
  // One catalog at a time: a second "setob" arriving while it is open gets nothing.
  static bool s_open = false;
  if (s_open)
    return QString();
  s_open = true;
  QPointer<kvnContentsCatalogDialog>& dialog = dialogPointer();
  if (!dialog) {
    IkvnApplication* app = getApplication();
    dialog = new kvnContentsCatalogDialog(app ? app->mainWindow() : nullptr, Qt::Dialog);
  }
  reloadCatalogs([&dialog]() {
    // The reload left every recorded index invalid: record them anew.
    dialog->categoriesFilter()->clearRecords();
    dialog->categoriesFilter()->mirrorCategories(QModelIndex(), QModelIndex(), true);
  });
  catalogReady() = true;
  dialog->selectCategoryById(categoryId);
  dialog->setModal(true);
  const int result = dialog->exec();
  const QString chosen = result == QDialog::Accepted && dialog ? dialog->chosenItemPath() : QString();
  s_open = false;
  return chosen;
}

} // namespace kvnCatalog
