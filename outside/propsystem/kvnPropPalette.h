#ifndef KVN_PROP_PALETTE_H
#define KVN_PROP_PALETTE_H

// The property palette dock. When the program offers the system's palette
// ("kvn.IPropPaletteFactory") the dock shows it for the one selected object,
// and for several the number of objects above their merged rows. Without it the dock keeps a plain
// list: the rows of one object's description (a value is edited in place
// and Enter hands it on with valueEdited), or, for several objects, one line
// per object (its kind and handle) with its layer, colour and linetype.
#include "kvnPropSystem.h"

#include <QDockWidget>

class OdPropSource;
class QLabel;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

class kvnPropPalette : public QDockWidget
{
  Q_OBJECT

public:
  explicit kvnPropPalette(QWidget* parent = nullptr);

  void setRows(const QList<kvnPropSystem::Row>& rows);
  void setProperties(const QList<kvnPropSystem::PropertyRow>& rows);
  // Shows the source in the system's palette (null: nothing), with the number
  // of objects when it is not one; false when the program offers no palette.
  bool showSystemPalette(OdPropSource* source, int objectCount);
  // The system's palette, once shown.
  QWidget* systemPalette() const { return m_systemPalette; }
  QTreeWidget* tree() const { return m_tree; }
  // The item of a description row's key, or null.
  QTreeWidgetItem* itemOf(const QString& key) const;

signals:
  void valueEdited(const QString& key, const QString& text);

private:
  void onItemChanged(QTreeWidgetItem* item, int column);

  QStackedWidget* m_pages;
  QTreeWidget* m_tree;
  QWidget* m_paletteHost = nullptr;
  QLabel* m_count = nullptr;
  QWidget* m_systemPalette = nullptr;
  bool m_filling = false;
};

#endif
