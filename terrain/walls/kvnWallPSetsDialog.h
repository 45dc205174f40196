#ifndef KVN_WALL_PSETS_DIALOG_H
#define KVN_WALL_PSETS_DIALOG_H

// "Configure PSets" of one part of a garden wall: a table per set map of the
// part's IFC record ("Wall", "Element", "Product"), one checkable row per set
// in map order. Each switch takes effect at once in the record (the next IFC
// export and the part's panel follow it); `changed` runs after each. The
// dialog has no buttons: closing it undoes nothing.
#include "kvnDbWallIfcData.h"

#include <QDialog>

#include <functional>

class OdPropContext;
class QLayout;
class QTableWidget;

class kvnWallPSetsDialog : public QDialog
{
public:
  kvnWallPSetsDialog(kvnDbWallIfcData& record, QWidget* parent, std::function<void()> changed = {});

  // 0 the class's sets ("Wall"), 1 IfcElement's, 2 IfcProduct's.
  QTableWidget* table(int index) const;

private:
  QTableWidget* addTable(kvnDbWallIfcData::PropertySets& sets, const QString& header);

  std::function<void()> m_changed;
  QTableWidget* m_tables[3] = {nullptr, nullptr, nullptr};
};

// A category element under ctx that carries the layout's address
// ("qlayoutaddr", decimal) for the palette's controls to show inside it.
OdPropContext addLayoutProperty(OdPropContext& ctx, const OdString& key, const QLayout* layout);

#endif
