#ifndef KVN_PROP_PALETTE_H
#define KVN_PROP_PALETTE_H

// The property palette dock: the rows of one object's description (pages,
// groups and properties; a property's value is edited in place and Enter
// hands it on with valueEdited), or, for several objects, one line per
// object (its kind and handle) with its layer, colour and linetype below it.
#include "kvnPropSystem.h"

#include <QDockWidget>

class QTreeWidget;
class QTreeWidgetItem;

class kvnPropPalette : public QDockWidget
{
  Q_OBJECT

public:
  explicit kvnPropPalette(QWidget* parent = nullptr);

  void setRows(const QList<kvnPropSystem::Row>& rows);
  void setProperties(const QList<kvnPropSystem::PropertyRow>& rows);
  QTreeWidget* tree() const { return m_tree; }
  // The item of a description row's key, or null.
  QTreeWidgetItem* itemOf(const QString& key) const;

signals:
  void valueEdited(const QString& key, const QString& text);

private:
  void onItemChanged(QTreeWidgetItem* item, int column);

  QTreeWidget* m_tree;
  bool m_filling = false;
};

#endif
