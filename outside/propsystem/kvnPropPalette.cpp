#include "kvnPropPalette.h"

#include <QHeaderView>
#include <QTreeWidget>

kvnPropPalette::kvnPropPalette(QWidget* parent)
  : QDockWidget(tr("Properties"), parent)
  , m_tree(new QTreeWidget(this))
{
  setObjectName(QStringLiteral("kvnPropPalette"));
  m_tree->setColumnCount(2);
  m_tree->setHeaderLabels({tr("Property"), tr("Value")});
  m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  setWidget(m_tree);
}

void kvnPropPalette::setRows(const QList<kvnPropSystem::Row>& rows)
{
  m_tree->clear();
  if (rows.isEmpty())
  {
    new QTreeWidgetItem(m_tree, {tr("No selection"), QString()});
    return;
  }
  for (const kvnPropSystem::Row& row : rows)
  {
    QTreeWidgetItem* object = new QTreeWidgetItem(m_tree, {row.kind, row.handle});
    const std::pair<QString, QString> properties[] = {
      {tr("Layer"), row.layer}, {tr("Color"), row.color}, {tr("Linetype"), row.linetype}};
    for (const auto& p : properties)
      if (!p.second.isEmpty())
        new QTreeWidgetItem(object, {p.first, p.second});
    object->setExpanded(true);
  }
}
