#ifndef KVN_WALL_PSETS_DIALOG_H
#define KVN_WALL_PSETS_DIALOG_H

// "Configure PSets" of one part of a garden wall: a table per set map of the
// part's IFC record ("Wall", "Element", "Product"), one checkable row per set
// in map order. Each switch takes effect at once in the record (the next IFC
// export and the part's panel follow it); `changed` runs after each. With
// `switchSet` the switch goes through it (the wall files it) instead of
// straight into the record. The dialog has no buttons: closing it undoes nothing.
#include "kvnDbWallIfcData.h"

#include <QDialog>

#include <functional>

class OdPropContext;
class QLayout;
class QTableWidget;

class kvnWallPSetsDialog : public QDialog
{
public:
  // map 0, 1 or 2 as the tables; false when the switch was not taken.
  typedef std::function<bool(int map, const std::wstring& name, bool enable)> SwitchSet;

  kvnWallPSetsDialog(kvnDbWallIfcData& record, QWidget* parent, std::function<void()> changed = {},
                     SwitchSet switchSet = {});

  // 0 the class's sets ("Wall"), 1 IfcElement's, 2 IfcProduct's.
  QTableWidget* table(int index) const;

private:
  QTableWidget* addTable(kvnDbWallIfcData::PropertySets& sets, int map, const QString& header);

  std::function<void()> m_changed;
  SwitchSet m_switchSet;
  QTableWidget* m_tables[3] = {nullptr, nullptr, nullptr};
};

// A category element under ctx that carries the layout's address
// ("qlayoutaddr", decimal) for the palette's controls to show inside it.
OdPropContext addLayoutProperty(OdPropContext& ctx, const OdString& key, const QLayout* layout);

#endif
