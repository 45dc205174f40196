#ifndef KVN_PROP_PALETTE_H
#define KVN_PROP_PALETTE_H

// The property palette dock: one line per shown object (its kind and handle)
// with its layer, colour and linetype below it.
#include "kvnPropSystem.h"

#include <QDockWidget>

class QTreeWidget;

class kvnPropPalette : public QDockWidget
{
  Q_OBJECT

public:
  explicit kvnPropPalette(QWidget* parent = nullptr);

  void setRows(const QList<kvnPropSystem::Row>& rows);
  QTreeWidget* tree() const { return m_tree; }

private:
  QTreeWidget* m_tree;
};

#endif
