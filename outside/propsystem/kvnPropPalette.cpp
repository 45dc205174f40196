/*
 * Shows properties in a dock that holds a stack of two kinds of page: a palette widget made by a
 * factory service, and a plain two-column tree. The caller tries showSystemPalette first and fills
 * the tree through setProperties or setRows when that returns false. Tree items carry their row
 * key, and an edit travels from itemChanged through onItemChanged to the valueEdited signal.
 * m_filling must be true while the tree is filled, so that filling isn't taken for editing.
 */
#include "kvnPropPalette.h"

#include "IkvnPropPaletteFactory.h"

#include <QHeaderView>
#include <QHash>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

kvnPropPalette::kvnPropPalette(QWidget* parent)
  : QDockWidget(tr("Properties"), parent)
  , m_pages(new QStackedWidget(this))
  , m_tree(new QTreeWidget(m_pages))
{
  // QMainWindow saves and restores dock positions by object name, so changing this name loses the
  // stored place of the dock.
  setObjectName(QStringLiteral("kvnPropPalette"));
  m_tree->setColumnCount(2);
  m_tree->setHeaderLabels({tr("Property"), tr("Value")});
  m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  // These triggers open an editor only on items flagged Qt::ItemIsEditable, which setProperties
  // sets row by row.
  m_tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked);
  m_pages->addWidget(m_tree);
  setWidget(m_pages);
  connect(m_tree, &QTreeWidget::itemChanged, this, &kvnPropPalette::onItemChanged);
}

namespace {
// Role under which column 0 holds the row key; the visible label may be translated or repeated and
// can't identify a row.
const int kKeyRole = Qt::UserRole;
}

// The host page is built at the first successful call and reused afterwards; later calls only
// switch the page, the count and the source.
bool kvnPropPalette::showSystemPalette(OdPropSource* source, int objectCount)
{
  IkvnPropPaletteFactory* factory = kvnFindService<IkvnPropPaletteFactory>();
  if (!factory)
    return false;
  if (!m_systemPalette)
  {
    m_paletteHost = new QWidget(m_pages);
    QVBoxLayout* layout = new QVBoxLayout(m_paletteHost);
    layout->setContentsMargins(0, 0, 0, 0);
    m_count = new QLabel(m_paletteHost);
    m_count->setObjectName(QStringLiteral("kvnPropPaletteCount"));
    layout->addWidget(m_count);
    m_systemPalette = factory->createPropertyPalette(nullptr, QStringLiteral("Properties"), m_paletteHost);
    if (!m_systemPalette)
      return false;
    m_pages->addWidget(m_paletteHost);
  }
  m_pages->setCurrentWidget(m_paletteHost);
  // For 0 objects the label reads "No selection", for 3 it gives the number, and for 1 it is
  // hidden on the next line.
  m_count->setText(objectCount == 0 ? tr("No selection") : tr("%n objects selected", nullptr, objectCount));
  m_count->setVisible(objectCount != 1);
  // Several objects show their merged rows.
  if (objectCount > 1)
    factory->setMergedPaletteSource(m_systemPalette, source, QStringLiteral("Merged"), QStringLiteral("Entity"));
  else
    factory->setPaletteSource(m_systemPalette, objectCount == 1 ? source : nullptr);
  return true;
}

// Rebuilds the tree from a flat list. A row hangs under the item whose key equals its path, so a
// parent must come before its children; a row whose path matches no earlier key goes to the top
// level.
void kvnPropPalette::setProperties(const QList<kvnPropSystem::PropertyRow>& rows)
{
  m_filling = true;
  m_pages->setCurrentWidget(m_tree);
  m_tree->clear();
  QHash<QString, QTreeWidgetItem*> items;
  for (const kvnPropSystem::PropertyRow& row : rows)
  {
    QTreeWidgetItem* parent = items.value(row.path);
    QTreeWidgetItem* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setText(0, row.label);
    item->setText(1, row.value);
    item->setData(0, kKeyRole, row.key);
    if (row.editable)
      item->setFlags(item->flags() | Qt::ItemIsEditable);
    items.insert(row.key, item);
  }
  m_tree->expandAll();
  m_filling = false;
}

// Walks the tree in display order and returns the first match. Items made by setRows carry no key,
// so they can't be found by one.
QTreeWidgetItem* kvnPropPalette::itemOf(const QString& key) const
{
  for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
    if ((*it)->data(0, kKeyRole).toString() == key)
      return *it;
  return nullptr;
}

// Only a user's change of the value column passes; labels and filling are ignored, as are items
// without a key.
void kvnPropPalette::onItemChanged(QTreeWidgetItem* item, int column)
{
  if (m_filling || column != 1)
    return;
  const QString key = item->data(0, kKeyRole).toString();
  if (!key.isEmpty())
    // Queued: the handler rebuilds the rows, and the item is in use until this returns.
    QMetaObject::invokeMethod(this, [this, key, text = item->text(1)]() { emit valueEdited(key, text); },
                              Qt::QueuedConnection);
}

void kvnPropPalette::setRows(const QList<kvnPropSystem::Row>& rows)
{
  m_filling = true;
  m_pages->setCurrentWidget(m_tree);
  m_tree->clear();
  if (rows.isEmpty())
  {
    new QTreeWidgetItem(m_tree, {tr("No selection"), QString()});
    m_filling = false;
    return;
  }
  for (const kvnPropSystem::Row& row : rows)
  {
    QTreeWidgetItem* object = new QTreeWidgetItem(m_tree, {row.kind, row.handle});
    const std::pair<QString, QString> properties[] = {
      {tr("Layer"), row.layer}, {tr("Color"), row.color}, {tr("Linetype"), row.linetype}};
    // Empty values get no line, so an object without layer, colour and linetype shows just its
    // kind and handle.
    for (const auto& p : properties)
      if (!p.second.isEmpty())
        new QTreeWidgetItem(object, {p.first, p.second});
    object->setExpanded(true);
  }
  m_filling = false;
}
