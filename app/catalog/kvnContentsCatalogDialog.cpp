/*
 * Shows two catalogs, system and user, in one dialog: a tree of categories on the left and an
 * entry list for each catalog in tabs on the right. The tree runs on the user model, into which
 * the categories filter mirrors the system categories; its two id maps lead from a user category
 * to its system twin. Selecting a category passes through toSystemIndex to showLists, which roots
 * both lists. The editing actions hold typed values in m_held or in a page object, run a modal
 * property dialog, change the models and then save them. After a catalog is loaded anew, the maps
 * must be cleared and mirrored again before a category is selected.
 */
#include "kvnContentsCatalogDialog.h"

#include "kvnCatalogFiles.h"
#include "kvnCatalogPages.h"

#include "ConfigurablePropBase.h"
#include "OdDbHostAppServices.h"
#include "OdPropServices.h"
#include "kvnConversions.h"
#include "kvnFileNames.h"

#include "IkvnDocuments.h"
#include "IkvnMainWindow.h"
#include "IkvnMessages.h"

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
#include <QSaveFile>
#include <QUuid>

using namespace kvnCatalog;

namespace {

const QString kUserPrefix = QStringLiteral("UserContents/");

// Turns UserContents/Wood into Wood, the form in which the id maps are searched; an id without the
// prefix comes back as it is.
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
  // The mirroring runs before the user model becomes the source, so the rows it inserts are
  // already there when the filter first reads the model. It takes the top level here; deeper
  // levels follow through resyncCategory or a recursive call.
  m_userModel = user;
  m_systemModel = system;
  mirrorCategories(QModelIndex(), QModelIndex(), false);
  setSourceModel(user);
}

// Stores both sides of a pair under one id, replacing an earlier pair. The indexes are persistent,
// so they keep pointing at their nodes when rows are inserted or removed before them. The result
// is 1 for an id that neither map held, else 0.
int kvnContentsCatalogCategoriesFilterModel::record(const QString& id, const QModelIndex& system,
                                                    const QModelIndex& user)
{
  const bool fresh = !m_systemIndexById.contains(id) && !m_userIndexById.contains(id);
  m_systemIndexById.insert(id, QPersistentModelIndex(system));
  m_userIndexById.insert(id, QPersistentModelIndex(user));
  return fresh ? 1 : 0;
}

// Walks the categories below one system node, finds or creates the user twin of each and records
// the pair. Entries are skipped, so the user model gains categories but not the system's contents.
// Without recursion it covers one level, which resyncCategory uses to work its way down step by
// step.
void kvnContentsCatalogCategoriesFilterModel::mirrorCategories(const QModelIndex& systemParent,
                                                               const QModelIndex& userParent, bool recursive)
{
  if (!m_systemModel || !m_userModel)
    return;
  // An invalid index stands for the root of its catalog.
  kvnIContentItem* systemNode = systemParent.isValid() ? itemFromIndex(systemParent) : m_systemModel->root().get();
  kvnIContentItem* userNode = userParent.isValid() ? itemFromIndex(userParent) : m_userModel->root().get();
  if (!isCategoryNode(systemNode) || !isCategoryNode(userNode))
    return;
  record(userNode->itemId(), systemParent, userParent);
  for (int i = 0; i < systemNode->childCount(); ++i) {
    const kvnContentItemPtr systemChild = systemNode->child(i);
    if (systemChild->type() != kCategory)
      continue;
    // The id decides first. The name comes second, so a user category of the same name is joined
    // to the system one instead of being doubled, although the ids differ.
    int row = userNode->indexOfChildById(systemChild->itemId());
    if (row < 0)
      row = userNode->indexOfChildByName(systemChild->displayName());
    if (row < 0) {
      row = userNode->childCount();
      // The row goes in through the model, so that attached views learn of it; the new node is
      // then fetched from the same row to be filled.
      m_userModel->insertRows(row, 1, userParent);
      kvnContentItem* copy = contentItem(userNode->child(row).get());
      kvnContentItem* source = contentItem(systemChild.get());
      // Plain stores are used on purpose: the setters would run syncWithDisk, and mirroring a
      // file-backed category could then rename or create folders.
      copy->assignFields(source->type(), source->itemId(), source->itemPath(), source->itemUrl(),
                         source->displayName(), source->description(), source->imagePath());
      copy->assignImage(source->cachedImage());
      copy->assignFlags(source->canRename(), source->canRemove());
      copy->setThumbnailSize(source->thumbnailSize());
    }
    const QModelIndex systemIndex = m_systemModel->index(i, 0, systemParent);
    const QModelIndex userIndex = m_userModel->index(row, 0, userParent);
    // The key is the system id, even where the twin was found by name and has another id.
    record(systemChild->itemId(), systemIndex, userIndex);
    if (recursive)
      mirrorCategories(systemIndex, userIndex, true);
  }
}

// Finds the system twin of a user category, or an invalid index when there is none. An id that
// neither map knows sets off resyncCategory, after which the map is asked once more; value() gives
// an invalid index for an id still missing.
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

// Records a category that the maps do not know yet, from the nearest recorded ancestor downwards.
// With A/B/C and A alone recorded, the first pass mirrors the level below A and records B, the
// second does so below B and records C, and the third finds C itself, mirrors its children and
// stops. File-backed categories are left out.
void kvnContentsCatalogCategoriesFilterModel::resyncCategory(const QModelIndex& index)
{
  kvnIContentItem* node = itemFromIndex(index);
  if (!node || node->isFileSystemItem() || !m_userModel)
    return;
  // The maps hold indexes of the user model, so an index of this filter is mapped there before its
  // parents are climbed.
  const QModelIndex start = index.model() == this ? mapToSource(index) : index;
  const QString startKey = withoutUserPrefix(node->itemId());
  for (;;) {
    QString key = startKey;
    QModelIndex at = start;
    while (!m_systemIndexById.contains(key) && !m_userIndexById.contains(key)) {
      at = at.parent();
      // At the top without a match, the search goes on from the id of the root; if that is not
      // recorded either, the roots themselves are mirrored.
      if (!at.isValid()) {
        key = m_userModel->root() ? withoutUserPrefix(m_userModel->root()->itemId()) : QString();
        break;
      }
      key = itemFromIndex(at)->itemId();
    }
    // The count tells whether this pass recorded a new id; without that test a category lacking a
    // system twin would keep the loop running.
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

// The text filter decides first, then the type. Recursive filtering asks this method about
// descendants too, so a matching sub-category keeps its parents visible, while a matching entry
// does not, as entries are refused here.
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
  // A category is drawn as a push button with either its picture or its name. A selected one is
  // given the look of a button under the mouse.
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
    // The picture is fitted to the row height less 4 pixels and centred: a picture 64 high in a
    // row of 34 is scaled by 30 / 64. The width follows the same factor and is not limited to the
    // row.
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
    // The 4 pixels are the margin paint() takes off again: a picture 64 high asks for 68. A tall
    // picture stops at 92, and the line below lifts low rows to 30.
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
  // Without the selected state the style does not tint the thumbnail; the selection is shown by
  // the frame below instead.
  plain.state = QStyle::State_Enabled | QStyle::State_Item;
  QStyledItemDelegate::paint(painter, plain, index);
  if (option.state & QStyle::State_Selected) {
    painter->save();
    QPen pen(option.palette.color(QPalette::Highlight), 2, Qt::SolidLine, Qt::SquareCap);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on the line, so the rectangle is drawn one pixel further in to
    // stay inside the item.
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
  // Sub-categories in a list get an invalid size instead of an entry's. An entry asks for its
  // thumbnail plus 30 in height, so 128 x 128 becomes 128 x 158.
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
  // The order of the tabs matters: currentListView and currentCatalogModel take tab 1 for the user
  // catalog and anything else for the system one.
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
  // thumbnailSizeChanged multiplies the value by 32, so the slider covers 32 to 512 pixels and
  // starts at 128, the default size of a node.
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

  // The filter takes the user catalog first and the system catalog second. Swapped, the tree would
  // run on the system model, and the mirroring would insert rows into it.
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
  // The same settings for the three filters, so that one search text works alike on the tree and
  // both lists: without regard to case, on the catalog's filter text, and keeping the parents of a
  // match.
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

  // One text drives all three filters, so tree and lists narrow together.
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
  // setModel gives a view a new selection model, so this connection has to come after the models
  // were set above. selectCategoryById blocks this signal and fills the lists itself.
  connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            categoryChanged(current);
            checkDbMaterialsUI();
          });
  for (QListView* list : {m_systemList, m_userList}) {
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { m_info->setHtml(current.data(Qt::WhatsThisRole).toString()); });
    // A double click ends the dialog like OK; the caller then reads chosenItemPath, which gives
    // nothing for a category.
    connect(list, &QListView::doubleClicked, this, &QDialog::accept);
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint& position) { contextMenu(list, position); });
  }
  connect(m_tree, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& position) { contextMenu(m_tree, position); });
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Stands last because it uses the tree, the lists, the title and the Up button, and needs the
  // filters to have their models.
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

// The path as the entry stores it, relative or absolute, from the list on the visible tab. Without
// a current entry the result is empty.
QString kvnContentsCatalogDialog::chosenItemPath() const
{
  kvnIContentItem* node = itemFromIndex(currentListView()->currentIndex());
  // A category is never handed to the caller as an entry.
  if (!node || node->type() == kCategory)
    return QString();
  return node->itemPath();
}

// Looks for the exact id first, then for the first id in map order that ends in the text, without
// regard to case. Any ending counts, not just whole path parts: "wood" fits both Materials/Wood
// and Plywood. The result is an index of the user model and must be mapped before the tree can use
// it.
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

// Roots each list at its own model's index of the category and makes the first real entry current.
// An invalid source index maps to an invalid root, for which a view shows the top level of its
// model.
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
    // With no entry to offer, the current index is cleared, so that chosenItemPath does not answer
    // with an entry from the category shown before.
    if (!first.isValid())
      l.list->selectionModel()->clearCurrentIndex();
  }
}

// Accepts the id of a category or of an entry below one. If the whole text finds no category, the
// part after the last slash is taken off: Materials/Wood/oak looks for the category Materials/Wood
// and then for the entry whose full id is the text. onAddItem builds such ids for entries that
// have no file.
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
    // No category was found for the shortened text either, so no entry is looked for.
    if (!tree.isValid())
      entryName.clear();
  }
  const bool keepEntry = tree.isValid() && !entryName.isEmpty();
  const QModelIndex system = m_categoriesFilter->toSystemIndex(user);
  {
    // Blocked, because the change of the current index would run categoryChanged and fill the
    // lists a first time; showLists does it below, with the indexes already found.
    const QSignalBlocker block(m_tree->selectionModel());
    // Rooting the tree at the parent shows the category among its siblings.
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
  // Up has a target only where the shown parent has a parent of its own.
  m_up->setEnabled(above && above->parent());
  if (keepEntry) {
    const QModelIndex root = m_systemList->rootIndex();
    for (int row = 0; row < m_systemItemsFilter->rowCount(root); ++row) {
      const QModelIndex candidate = m_systemItemsFilter->index(row, 0, root);
      kvnIContentItem* entry = itemFromIndex(candidate);
      // Compared with the full text, as entry ids include the category part. This runs after
      // showLists, which would otherwise put the first entry back.
      if (entry && entry->itemId() == text)
        m_systemList->setCurrentIndex(candidate);
    }
  }
  checkDbMaterialsUI();
}

// Follows a selection made in the tree. The tree's root and the title stay as they are;
// selectCategoryById is the one that moves them.
void kvnContentsCatalogDialog::categoryChanged(const QModelIndex& treeIndex)
{
  const QModelIndex user = m_categoriesFilter->mapToSource(treeIndex);
  showLists(user, m_categoriesFilter->toSystemIndex(user));
}

// Forces the user tab and hides the tab bar while a category whose id ends in DbMaterials is
// current, and restores the former tab afterwards. SavedIndex holds the tab index plus one, so an
// unset property, read as 0, means that nothing is saved: tab 0 is stored as 1 and comes back as 1
// - 1. Repeated calls inside such a category change nothing, since the value is then already 1 or
// more.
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
  // A slider value of 4 gives 128 x 128, and 16 gives 512 x 512. The models must have the new size
  // before their thumbnails are made again.
  const QSize size(value * 32, value * 32);
  for (kvnContentsCatalogModel* model : {systemCatalog(), userCatalog()}) {
    model->setThumbnailSize(size);
    model->refreshThumbnails();
  }
  const QModelIndexList selected = m_tree->selectionModel()->selectedIndexes();
  if (!selected.isEmpty()) {
    {
      // The signal is blocked so that the lists are filled once, by the direct call to
      // categoryChanged below.
      const QSignalBlocker block(m_tree->selectionModel());
      m_tree->setCurrentIndex(selected.first());
    }
    categoryChanged(selected.first());
  }
  checkDbMaterialsUI();
  // The size hints have changed with the thumbnails, so both lists are laid out anew.
  for (QListView* list : {m_systemList, m_userList})
    list->doItemsLayout();
}

void kvnContentsCatalogDialog::contextMenu(QAbstractItemView* view, const QPoint& position)
{
  const QModelIndex index = view->indexAt(position);
  QItemSelectionModel* selection = view->selectionModel();
  // A click on a selected item keeps the whole selection; a click elsewhere replaces it by the
  // clicked item, or by nothing on empty ground.
  if (selection->selectedIndexes().isEmpty() || !selection->isSelected(index)) {
    selection->clearSelection();
    if (index.isValid())
      selection->select(index, QItemSelectionModel::Select);
  }
  // The update methods work with nodes of the catalog model, so the view's index is taken down
  // through its filter. On empty ground the index stays invalid.
  const auto* filter = qobject_cast<const QSortFilterProxyModel*>(view->model());
  const QModelIndex source = filter && index.isValid() ? filter->mapToSource(index) : QModelIndex();
  const QPoint global = view->viewport()->mapToGlobal(position);
  if (view == m_tree) {
    // The actions are set for the clicked index before the menu opens, because the same menu
    // object serves each click.
    updateCategoryActions(source);
    m_categoryMenu->popup(global);
  } else {
    updateItemActions(source);
    m_itemsMenu->popup(global);
  }
}

// The root, which has no parent, can be edited but neither removed nor given a category from here.
// A directory category is offered only where the parent of the clicked one is not itself backed by
// a folder.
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

// What is allowed depends on the tree's current category more than on the entry: entries under
// DbMaterials cannot be changed, and in a folder category adding means importing a file. Editing
// and removing also need an entry under the mouse.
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

// ---- Editing actions

namespace {

// Returns 0 when no message service exists. That equals neither Yes nor No, so callers that ask
// before removing or replacing then do nothing.
int ask(const QString& title, const QString& text, const QString& detailed, QMessageBox::Icon icon,
        QMessageBox::StandardButtons buttons)
{
  IkvnMessages* app = kvnFindService<IkvnMessages>();
  return app ? app->messageBox(title, text, QString(), detailed, icon, buttons, 0) : 0;
}

void statusLine(const QString& text)
{
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    app->showStatusMessage(text, 5000);
}

// The index in its catalog model, through the filters above it.
QModelIndex catalogIndex(const QModelIndex& index)
{
  QModelIndex current = index;
  // Filters may be stacked, so the loop goes down until the model is no filter; an index that ends
  // in some other model comes back invalid.
  while (auto* proxy = qobject_cast<const QSortFilterProxyModel*>(current.model()))
    current = proxy->mapToSource(current);
  return qobject_cast<const kvnContentsCatalogModel*>(current.model()) ? current : QModelIndex();
}

// Expects an index that catalogIndex has already mapped: an index of a filter matches neither
// model and would be counted as the user catalog's.
kvnContentsCatalogModel* catalogOf(const QModelIndex& index)
{
  return index.model() == systemCatalog() ? systemCatalog() : userCatalog();
}

int typeBySuffix(const QString& path, int otherwise)
{
  const QString suffix = QLatin1Char('.') + QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String(".kvnobj"))
    return kObject;
  if (suffix == QLatin1String(".jsinfo"))
    return kMaterial;
  if (suffix == QLatin1String(".hdr") || suffix == QLatin1String(".xdr"))
    return kHDRImage;
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  if (app ? app->isImageFile(path) : kvnIsImageFileName(path))
    return kImage;
  if (suffix == QLatin1String(".dwg") || suffix == QLatin1String(".dwt"))
    return kDwg;
  return otherwise;
}

// Copies source to target through a temporary file in the target's folder,
// renamed into place only when complete; an existing target is replaced
// only when replace is set.
bool copyInto(const QString& source, const QString& target, bool replace)
{
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly))
    return false;
  // QSaveFile writes to a temporary file; until commit() the target keeps its old content, and a
  // cancelled copy leaves it untouched.
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly))
    return false;
  if (!replace && QFileInfo::exists(target)) {
    out.cancelWriting();
    return false;
  }
  char buffer[1 << 16];
  for (;;) {
    const qint64 read = in.read(buffer, sizeof buffer);
    // A negative count is a read error and a short write counts as failure too; both drop the
    // temporary file. A count of 0 is the end of the source.
    if (read < 0 || (read > 0 && out.write(buffer, read) != read)) {
      out.cancelWriting();
      return false;
    }
    if (read == 0)
      break;
  }
  // Asked a second time because a file may have appeared at the target while the data was being
  // copied.
  if (!replace && QFileInfo::exists(target)) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

} // namespace

// Shows one property page as a modal dialog, with callbacks that fill it, take its values and list
// the choices. Accepted and Cancelled report how the user left it; Stopped means it was never
// shown, because the services were missing, no dialog was created or the check refused. Callers
// rely on that difference: after Stopped no value has been applied.
kvnContentsCatalogDialog::DialogEnd kvnContentsCatalogDialog::runPropertyDialog(
  const QString& title, const std::function<bool(OdPropContext&)>& values,
  const std::function<bool(const OdString&, const OdString&, OdPropSource::Action_t&)>& set,
  const std::function<bool(const OdString&, OdStringArray&)>& possible, const std::function<bool()>& check)
{
  OdPropServices* services = getPropServices();
  if (!services)
    return DialogEnd::Stopped;
  ConfigurablePropBasePtr page = ConfigurablePropBase::create(
    OD_T("Properties"), [values](OdPropContext& root) { return values(root); },
    [set](const OdString& path, const OdString& value, OdPropSource::Action_t& action) {
      return set(path, value, action);
    },
    [possible](const OdString& path, OdStringArray& texts, OdStringArray&) {
      // The list of choices is optional; callers without one pass an empty function.
      return possible ? possible(path, texts) : true;
    },
    OdString());
  OdString id;
  // createDialog fills in the id, and an id left empty means that there is no dialog to run or
  // close.
  services->createDialog(id, OdString::fromQString(title), nullptr, this);
  if (id.isEmpty())
    return DialogEnd::Stopped;
  services->addSourceToDialog(id, page.get(), OdString(), OD_T("Properties"), nullptr, L':');
  services->setDialogButtons(id, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  DialogEnd end = DialogEnd::Stopped;
  // The check runs after the dialog is created but before it is shown. If it refuses, the dialog
  // is still closed below.
  if (!check || check()) {
    // The page is known to the dialog only while it runs; the pointer is cleared before the page
    // goes out of scope.
    m_activePage = page.get();
    end = services->execDialog(id) ? DialogEnd::Accepted : DialogEnd::Cancelled;
    m_activePage = nullptr;
  }
  services->closeDialog(id);
  return end;
}

// The tree's filter has the user model as its source, so the result belongs to the user catalog
// whichever tab is shown.
QModelIndex kvnContentsCatalogDialog::currentUserCategory() const
{
  return catalogIndex(m_tree->currentIndex());
}

bool kvnContentsCatalogDialog::hasChildNamed(kvnIContentItem* category, const QString& name) const
{
  return category && category->indexOfChildByName(name) >= 0;
}

void kvnContentsCatalogDialog::duplicateCategory()
{
  ask(tr("Duplicate Category"), tr("A category with the same name already exists!"), QString(),
      QMessageBox::Critical, QMessageBox::Ok);
}

// The order matters: loading invalidates the recorded indexes, so the maps are emptied and then
// filled through all levels before selectCategoryById searches them. The category is passed as an
// id because nodes and indexes from before the load must not be used.
void kvnContentsCatalogDialog::reloadCatalog(kvnContentsCatalogModel* model, const QString& categoryId)
{
  model->loadCatalog(model->filePath());
  m_categoriesFilter->clearRecords();
  m_categoriesFilter->mirrorCategories(QModelIndex(), QModelIndex(), true);
  selectCategoryById(categoryId);
}

bool kvnContentsCatalogDialog::applyNewCategoryValue(const OdString& name, const OdString& value,
                                                     OdPropSource::Action_t& action)
{
  // A refused name leaves the last good one in m_held and rebuilds the page, which is filled with
  // the refusal text. The value still counts as handled.
  if (name == OD_T("CategoryName")) {
    m_held.refusal = nameRefusal(value.toQString(), m_held.fileBacked);
    if (m_held.refusal.isEmpty())
      m_held.name = value.toQString();
    else
      action = kRebuildPage;
  }
  return true;
}

// Choosing a folder also proposes its last part as the name: /data/Stones/ gives "Stones". A
// refused name leaves the former one standing, while the folder is kept. The page is rebuilt after
// each change, as one field can alter the other.
bool kvnContentsCatalogDialog::applyFolderCategoryValue(const OdString& name, const OdString& value,
                                                        OdPropSource::Action_t& action)
{
  QString typed;
  if (name == OD_T("DirectoryPath")) {
    m_held.folder = value.toQString();
    typed = QFileInfo(QDir::cleanPath(m_held.folder)).fileName();
  } else if (name == OD_T("CategoryName")) {
    typed = value.toQString();
  }
  if (name == OD_T("DirectoryPath") || name == OD_T("CategoryName")) {
    m_held.refusal = nameRefusal(typed, m_held.fileBacked);
    if (m_held.refusal.isEmpty())
      m_held.name = typed;
  }
  action = kRebuildPage;
  return true;
}

bool kvnContentsCatalogDialog::applyRemoveCategoryValue(const OdString& name, const OdString& value,
                                                        OdPropSource::Action_t&)
{
  if (name == OD_T("MainContent"))
    m_held.removeLibrary = value == OD_T("true");
  else if (name == OD_T("UserContents"))
    m_held.removeUser = value == OD_T("true");
  return true;
}

void kvnContentsCatalogDialog::copyCategoryToSystem(const QModelIndex& userIndex)
{
  // The qualified name reaches the free function; without it the call would find this method
  // again.
  kvnCatalog::copyCategoryToSystem(*m_categoriesFilter, catalogIndex(userIndex));
}

// Adds a category to the user catalog and, if the system tab is open, a twin to the system
// catalog. The name check passed to the dialog tests the preset "New Category" before anything is
// shown; the typed name is tested again afterwards.
void kvnContentsCatalogDialog::onAddCategory(bool)
{
  const QModelIndex user = currentUserCategory();
  kvnIContentItem* current = itemFromIndex(user);
  if (!current)
    return;
  m_held = HeldValues();
  m_held.name = QStringLiteral("New Category");
  m_held.fileBacked = current->isFileSystemItem();
  using namespace std::placeholders;
  const DialogEnd end = runPropertyDialog(
    tr("Add Category"), [this](OdPropContext& root) { return fillNewCategoryPage(root, m_held.name, m_held.refusal); },
    std::bind(&kvnContentsCatalogDialog::applyNewCategoryValue, this, _1, _2, _3), {}, [&] {
      if (!hasChildNamed(current, m_held.name))
        return true;
      duplicateCategory();
      return false;
    });
  if (end != DialogEnd::Accepted || m_held.name.isEmpty())
    return;
  // A name typed into the page is tested too: the next load would merge two of one name.
  if (hasChildNamed(current, m_held.name)) {
    duplicateCategory();
    return;
  }
  const QString name = m_held.name;
  kvnContentsCatalogModel* users = userCatalog();
  const int row = users->rowCount(user);
  if (!users->insertRows(row, 1, user))
    return;
  const QModelIndex added = users->index(row, 0, user);
  // The type goes in first, so that the setters that follow already treat the node as a category.
  users->setData(added, kCategory, kvnContentsCatalogModel::TypeRole);
  users->setData(added, name, Qt::DisplayRole);
  users->setData(added, name, kvnContentsCatalogModel::DescriptionRole);
  users->saveCatalog();
  if (currentCatalogModel() != systemCatalog())
    return;
  // The lookup uses the parent category, whose twin receives the new row; it may mirror missing
  // levels first.
  const QModelIndex system = m_categoriesFilter->toSystemIndex(user);
  kvnContentsCatalogModel* systems = systemCatalog();
  const int systemRow = systems->rowCount(system);
  if (!systems->insertRows(systemRow, 1, system))
    return;
  const QModelIndex twin = systems->index(systemRow, 0, system);
  systems->setData(twin, kCategory, kvnContentsCatalogModel::TypeRole);
  systems->setData(twin, name, Qt::DisplayRole);
  systems->setData(twin, name, kvnContentsCatalogModel::DescriptionRole);
  // The twin takes over the id of the user category, which is what mirrorCategories looks for
  // first when it pairs the two.
  systems->setData(twin, added.data(kvnContentsCatalogModel::ItemIdRole), kvnContentsCatalogModel::ItemIdRole);
  systems->saveCatalog();
}

// Adds a category that stands for a folder on disk, to the user catalog and, with the system tab
// open, to the system one. Cancelling changes no category but still reloads the shown catalog; a
// dialog that was never shown leaves at once.
void kvnContentsCatalogDialog::onAddDirCategory(bool)
{
  const QModelIndex user = currentUserCategory();
  kvnIContentItem* current = itemFromIndex(user);
  if (!current)
    return;
  m_held = HeldValues();
  m_held.fileBacked = current->isFileSystemItem();
  using namespace std::placeholders;
  const DialogEnd end = runPropertyDialog(
    tr("Add Category"),
    [this](OdPropContext& root) { return fillFolderCategoryPage(root, m_held.folder, m_held.name, m_held.refusal); },
    std::bind(&kvnContentsCatalogDialog::applyFolderCategoryValue, this, _1, _2, _3), {}, [&] {
      if (!hasChildNamed(current, m_held.name))
        return true;
      duplicateCategory();
      return false;
    });
  if (end == DialogEnd::Stopped)
    return;
  // Copied now, because the reload at the end replaces the nodes and current would then point at
  // nothing valid.
  const QString currentId = current->itemId();
  if (end == DialogEnd::Accepted && !m_held.folder.isEmpty() && QFileInfo(m_held.folder).isDir()) {
    if (hasChildNamed(current, m_held.name)) {
      duplicateCategory();
      return;
    }
    const HeldValues held = m_held;
    auto addTo = [&held](kvnContentsCatalogModel* model, const QModelIndex& parent) {
      const int row = model->rowCount(parent);
      if (!model->insertRows(row, 1, parent))
        return;
      const QModelIndex added = model->index(row, 0, parent);
      model->setData(added, kCategory, kvnContentsCatalogModel::TypeRole);
      model->setData(added, held.name, Qt::DisplayRole);
      model->setData(added, held.name, kvnContentsCatalogModel::DescriptionRole);
      // The path comes after type and name: it makes the node file-backed, and syncWithDisk then
      // finds both in place.
      model->setData(added, held.folder, kvnContentsCatalogModel::ItemPathRole);
      model->saveCatalog();
    };
    addTo(userCatalog(), user);
    if (currentCatalogModel() == systemCatalog())
      addTo(systemCatalog(), m_categoriesFilter->toSystemIndex(user));
  }
  // A new folder category is filled from disk by the load.
  reloadCatalog(currentCatalogModel(), currentId);
}

// The page applies values to the category while the dialog is still open, so accepting has only to
// save, and cancelling has to put the old values back. These are copied beforehand, together with
// persistent indexes of the category and its system twin.
void kvnContentsCatalogDialog::onEditCategory(bool)
{
  const QModelIndex user = currentUserCategory();
  kvnIContentItem* node = user.isValid() ? itemFromIndex(user) : nullptr;
  if (!node || node->type() != kCategory)
    return;
  kvnContentCategory* category = contentCategory(node);
  struct
  {
    int type;
    QString id, path, url, name, description, image;
    bool canRename, canRemove, canAddRemoveItems;
  } const old{node->type(),        node->itemId(),      node->itemPath(),  node->itemUrl(),
              node->displayName(), node->description(), node->imagePath(), node->canRename(),
              node->canRemove(),   category && category->canAddRemoveItems()};
  // The twin found now: a rename gives a folder category a new id.
  const QPersistentModelIndex twin(m_categoriesFilter->toSystemIndex(user));
  const QPersistentModelIndex userIndex(user);
  // Hands the twin found at the start along with each copy, as a lookup by id would miss it once
  // the id has changed.
  auto carryOver = [this, twin](const QModelIndex& index) {
    kvnCatalog::copyCategoryToSystem(*m_categoriesFilter, index, twin);
  };
  kvnCatalogCategoryPage page(userCatalog(), user, carryOver);
  using namespace std::placeholders;
  const DialogEnd end = runPropertyDialog(
    tr("Modify Category"), std::bind(&kvnCatalogCategoryPage::fillCategoryPage, &page, _1),
    std::bind(&kvnCatalogCategoryPage::applyCategoryPageValue, &page, _1, _2, _3), {});
  if (end == DialogEnd::Accepted) {
    userCatalog()->saveCatalog();
    return;
  }
  // A dialog that never ran changed nothing. If the row is gone, node no longer points at a live
  // object and must not be read.
  if (end != DialogEnd::Cancelled || !userIndex.isValid())
    return;
  // Cancel: the old values go back through the setters, so that a folder
  // renamed on the way moves back, and on to the system twin.
  const QString now = node->itemPath();
  // The folder cannot go back if something stands at its old place again, or if it now lies
  // outside the library, where syncWithDisk refuses to rename. Restoring the fields alone would
  // then part the catalog from the disk.
  const bool blocked = now != old.path && QFileInfo::exists(now) &&
                       (QFileInfo::exists(old.path) || !isInsideContentRoot(now));
  if (blocked) {
    statusLine(tr("%1 could not be moved back to %2: the category keeps its new values.").arg(now, old.path));
    userCatalog()->saveCatalog();
    return;
  }
  kvnContentsCatalogModel* users = userCatalog();
  const QModelIndex at(userIndex);
  // The name goes first: while the path still names the folder's present place, syncWithDisk can
  // move it back. The id follows the path because syncWithDisk builds it from there.
  users->setData(at, old.name, Qt::DisplayRole);
  users->setData(at, old.type, kvnContentsCatalogModel::TypeRole);
  users->setData(at, old.path, kvnContentsCatalogModel::ItemPathRole);
  users->setData(at, old.id, kvnContentsCatalogModel::ItemIdRole);
  users->setData(at, old.description, kvnContentsCatalogModel::DescriptionRole);
  users->setData(at, old.url, kvnContentsCatalogModel::ItemUrlRole);
  users->setData(at, old.image, kvnContentsCatalogModel::ImagePathRole);
  users->setData(at, old.canRename, kvnContentsCatalogModel::CanRenameRole);
  users->setData(at, old.canRemove, kvnContentsCatalogModel::CanRemoveRole);
  users->setData(at, old.canAddRemoveItems, kvnContentsCatalogModel::CanAddRemoveItemsRole);
  // Done after the last field is back, so that the twin receives the old values together.
  carryOver(at);
  users->saveCatalog();
}

void kvnContentsCatalogDialog::onRemoveCategory(bool)
{
  const QModelIndex user = currentUserCategory();
  kvnIContentItem* node = itemFromIndex(user);
  if (!node || node->type() != kCategory)
    return;
  m_held = HeldValues();
  using namespace std::placeholders;
  const DialogEnd end = runPropertyDialog(
    tr("Remove Category"),
    [this, node](OdPropContext& root) {
      return fillRemoveCategoryPage(root, m_held.removeLibrary, m_held.removeUser, node);
    },
    std::bind(&kvnContentsCatalogDialog::applyRemoveCategoryValue, this, _1, _2, _3), {});
  if (end != DialogEnd::Accepted || !(m_held.removeLibrary || m_held.removeUser))
    return;
  // With the system tab open, a category that has children is refused unless the main content was
  // ticked for removal.
  if (!m_held.removeLibrary && currentListView() != m_userList && node->childCount() > 0) {
    ask(tr("Not Allowed"), tr("The category is not a user custom category!"), QString(), QMessageBox::Critical,
        QMessageBox::Ok);
    return;
  }
  // The twin is looked up before the user row goes, since the lookup starts from the user node.
  // The persistent index stays usable while the other catalog is changed and saved.
  const QPersistentModelIndex system(m_categoriesFilter->toSystemIndex(user));
  userCatalog()->removeRows(user.row(), 1, user.parent());
  userCatalog()->saveCatalog();
  if (system.isValid()) {
    systemCatalog()->removeRows(system.row(), 1, system.parent());
    systemCatalog()->saveCatalog();
  }
}

// Lets the user choose a file and copies it into the category's folder. itemPath is written only
// on success, so after false the caller has nothing to undo.
bool kvnContentsCatalogDialog::importFile(kvnIContentItem* category, QString& itemPath)
{
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  OdDbHostAppServices* host = app ? app->hostAppServices() : nullptr;
  if (!host)
    return false;
  const QString chosen =
    host->fileDialog(0, OdString::fromQString(tr("Import File Into library")), OdString(), OD_T("*.*"), OdString())
      .toQString();
  if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
    return false;
  const QString folder = category->itemPath();
  QString target = QDir(folder).absoluteFilePath(QFileInfo(chosen).fileName());
  // A chosen file that already is the target needs no copy. Canonical paths also recognise it when
  // it was reached through a link.
  const bool same = QFileInfo::exists(target) &&
                    QFileInfo(target).canonicalFilePath() == QFileInfo(chosen).canonicalFilePath();
  if (!same) {
    bool replace = false;
    if (QFileInfo::exists(target)) {
      const int answer =
        ask(tr("Overwrite?"), tr("Do You want to replace the current File?"),
            tr("Another file with the same name in already present in the target category. Chosing Yes, the file "
               "will be replaced."),
            QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No);
      // Yes replaces the file, No copies under a free name beside it, and closing the question
      // gives the import up.
      if (answer == QMessageBox::Yes)
        replace = true;
      else if (answer == QMessageBox::No)
        target = folder + QLatin1Char('/') + freeFileName(toValidFileName(QFileInfo(chosen).fileName()), folder);
      else
        return false;
    }
    // With replace unset, the copy also fails if a file turns up at the target in the meantime.
    if (!copyInto(chosen, target, replace)) {
      ask(tr("Import Items"), tr("%1 could not be copied into %2: nothing was added.").arg(chosen, folder), QString(),
          QMessageBox::Critical, QMessageBox::Ok);
      return false;
    }
  }
  itemPath = target;
  return true;
}

// Adds an entry to the catalog of the open tab, below the current category or its system twin. In
// a folder category the entry comes from an imported file and is finished at once; otherwise it is
// saved first and then opened in showItemDialog, which takes it out again on Cancel.
void kvnContentsCatalogDialog::onAddItem(bool)
{
  const QModelIndex user = currentUserCategory();
  kvnIContentItem* category = itemFromIndex(user);
  if (!category)
    return;
  int type = kIES;
  // An entry without a file is named by its category and a new UUID, the form that
  // selectCategoryById splits at the last slash.
  QString id = category->itemId() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
  QString name = QStringLiteral("New Item");
  QString itemPath;
  const bool fileBacked = category->isFileSystemItem();
  if (fileBacked && !importFile(category, itemPath))
    return;
  if (!itemPath.isEmpty() && QFileInfo::exists(itemPath)) {
    type = typeBySuffix(itemPath, kIES);
    const QString prefix = kUserPrefix;
    // The same form that syncWithDisk gives a file-backed node: the path, with the prefix added
    // under a user category.
    id = !itemPath.startsWith(prefix) && category->itemId().startsWith(prefix) ? prefix + itemPath : itemPath;
    // baseName stops at the first dot, so oak.v2.hdr becomes "oak".
    name = QFileInfo(itemPath).baseName();
  } else {
    // A new entry takes the type of the category's first child, on the view that a category holds
    // one kind; an empty category gives IES.
    type = category->childCount() > 0 ? category->child(0)->type() : kIES;
  }
  // If "oak" is taken, the name becomes "New Item 1", then "New Item 2" and so on until one is
  // free.
  for (int n = 1; hasChildNamed(category, name); ++n)
    name = QStringLiteral("New Item %1").arg(n);
  kvnContentsCatalogModel* target = currentCatalogModel();
  const QModelIndex parent = target == userCatalog() ? user : m_categoriesFilter->toSystemIndex(user);
  const int row = target->rowCount(parent);
  if (!target->insertRows(row, 1, parent))
    return;
  const QModelIndex added = target->index(row, 0, parent);
  target->setData(added, type, kvnContentsCatalogModel::TypeRole);
  target->setData(added, id, kvnContentsCatalogModel::ItemIdRole);
  target->setData(added, name, Qt::DisplayRole);
  target->setData(added, QStringLiteral("New Item"), kvnContentsCatalogModel::DescriptionRole);
  target->setData(added, QString(), kvnContentsCatalogModel::ImagePathRole);
  target->setData(added, itemPath, kvnContentsCatalogModel::ItemPathRole);
  target->setData(added, QString(), kvnContentsCatalogModel::ItemUrlRole);
  target->setData(added, true, kvnContentsCatalogModel::CanRenameRole);
  target->setData(added, true, kvnContentsCatalogModel::CanRemoveRole);
  target->saveCatalog();
  if (!fileBacked)
    showItemDialog(added);
}

void kvnContentsCatalogDialog::onEditItem(bool)
{
  const QModelIndex current = currentListView()->currentIndex();
  if (current.isValid())
    showItemDialog(current);
}

// Opens the page for one entry below a category; categories and nodes without a parent are turned
// away. The index may come from a list's filter or from a catalog, since catalogIndex maps both.
void kvnContentsCatalogDialog::showItemDialog(const QModelIndex& index)
{
  const QModelIndex source = catalogIndex(index);
  kvnIContentItem* node = itemFromIndex(source);
  if (!node || node->type() == kCategory || !node->parent() || node->parent()->type() != kCategory)
    return;
  kvnContentsCatalogModel* catalog = catalogOf(source);
  // An entry without a path counts as one being added: it changes the title and decides what
  // Cancel does below.
  const bool adding = node->itemPath().isEmpty();
  // Persistent, as rows may move while the dialog is open, and Cancel needs the entry's present
  // place.
  const QPersistentModelIndex at(source);
  kvnCatalogItemPage page(catalog, source);
  using namespace std::placeholders;
  const DialogEnd end = runPropertyDialog(
    adding ? tr("Add Item") : tr("Modify Item"), std::bind(&kvnCatalogItemPage::fillItemPage, &page, _1),
    std::bind(&kvnCatalogItemPage::applyItemPageValue, &page, _1, _2, _3),
    std::bind(&kvnCatalogItemPage::itemTypeChoices, &page, _1, _2));
  if (end == DialogEnd::Accepted) {
    catalog->saveCatalog();
  } else if (end == DialogEnd::Cancelled && adding && at.isValid()) {
    // The new entry was saved before its dialog: it leaves the file too.
    catalog->removeRows(at.row(), 1, at.parent());
    catalog->saveCatalog();
  }
}

void kvnContentsCatalogDialog::onRemoveItem(bool)
{
  const QModelIndex current = currentListView()->currentIndex();
  kvnIContentItem* node = itemFromIndex(current);
  if (!node || !node->parent() || node->parent()->type() != kCategory)
    return;
  const int answer =
    ask(tr("Confirmation"),
        tr("Do you really want to remove the selected item?\nPlease note that this operation is irreversible."),
        QString(), QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No);
  // Only a clear Yes goes on; a closed question or a missing message service ends here.
  if (answer != QMessageBox::Yes)
    return;
  // The list's index belongs to its filter, while the removal is made in the catalog model, so the
  // row has to be mapped first.
  const QModelIndex source = catalogIndex(current);
  kvnContentsCatalogModel* catalog = catalogOf(source);
  catalog->removeRows(source.row(), 1, source.parent());
  catalog->saveCatalog();
}

void kvnContentsCatalogDialog::onItemRefreshThumbnail(bool)
{
  userCatalog()->refreshThumbnails();
  systemCatalog()->refreshThumbnails();
}

namespace kvnCatalog {

namespace {

QPointer<kvnContentsCatalogDialog>& dialogPointer()
{
  // The pointer turns null by itself when the dialog is destroyed, for instance along with the
  // main window that owns it, and openContentsCatalog then builds a new one.
  static QPointer<kvnContentsCatalogDialog> s_dialog;
  return s_dialog;
}

} // namespace

kvnContentsCatalogDialog* contentsCatalogDialog() { return dialogPointer(); }

// Opens the catalog at a category or entry and returns the path of the accepted entry, or an empty
// string on Cancel or if the catalog is already open. The dialog is kept between calls, but the
// catalogs are reloaded each time, and the id maps must be rebuilt before selectCategoryById can
// find the category.
QString openContentsCatalog(const QString& categoryId)
{
  // One catalog at a time: a second "setob" arriving while it is open gets nothing.
  static bool s_open = false;
  if (s_open)
    return QString();
  s_open = true;
  QPointer<kvnContentsCatalogDialog>& dialog = dialogPointer();
  if (!dialog) {
    IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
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
  const int result = kvnRunModalDialog(dialog);
  // The pointer is tested again because the dialog may have been destroyed while it ran.
  const QString chosen = result == QDialog::Accepted && dialog ? dialog->chosenItemPath() : QString();
  // Cleared after the path is read; until then a nested call still finds the catalog open.
  s_open = false;
  return chosen;
}

} // namespace kvnCatalog
