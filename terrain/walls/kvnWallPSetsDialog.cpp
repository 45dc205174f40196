/*
 * Shows the three set maps of an IFC record as check tables and turns a click on a row into a
 * switch of that set. The constructor fills one table per map through addTable, whose cellChanged
 * handler finds the set by the row's text, switches it and then reports the change. The handlers
 * hold references into the record, so the record must outlive the dialog.
 */
#include "kvnWallPSetsDialog.h"

#include "OdPropContext.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

kvnWallPSetsDialog::kvnWallPSetsDialog(kvnDbWallIfcData& record, QWidget* parent, std::function<void()> changed,
                                       SwitchSet switchSet)
  : QDialog(parent), m_changed(std::move(changed)), m_switchSet(std::move(switchSet))
{
  setWindowTitle(tr("Configure PSets"));
  // addTable puts its table into layout(), so the layout has to exist before the three calls
  // below.
  setLayout(new QVBoxLayout(this));
  m_tables[0] = addTable(record.classPropertySets, 0, tr("Wall"));
  m_tables[1] = addTable(record.elementPropertySets, 1, tr("Element"));
  m_tables[2] = addTable(record.productPropertySets, 2, tr("Product"));
}

QTableWidget* kvnWallPSetsDialog::table(int index) const
{
  return index >= 0 && index < 3 ? m_tables[index] : nullptr;
}

QTableWidget* kvnWallPSetsDialog::addTable(kvnDbWallIfcData::PropertySets& sets, int map, const QString& header)
{
  QTableWidget* table = new QTableWidget(this);
  layout()->addWidget(table);
  table->setRowCount(int(sets.size()));
  table->setColumnCount(1);
  table->setAlternatingRowColors(true);
  table->setHorizontalHeaderLabels({header});
  int row = 0;
  for (const auto& set : sets)
  {
    QTableWidgetItem* item = new QTableWidgetItem(QString::fromStdWString(set.first), 0);
    // Without the editable flag the text stays as filled; the handler uses it as the key into the
    // map.
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setCheckState(set.second && set.second->getDoEnable() ? Qt::Checked : Qt::Unchecked);
    table->setItem(row++, 0, item);
  }
  table->resizeColumnsToContents();
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // Connected after filling, so that filling switches nothing.
  connect(table, &QTableWidget::cellChanged, this, [this, table, &sets, map](int r, int column) {
    if (column != 0)
      return;
    QTableWidgetItem* item = table->item(r, column);
    if (!item)
      return;
    const auto found = sets.find(item->text().toStdWString());
    if (found == sets.end() || !found->second)
      return;
    const bool enable = item->checkState() == Qt::Checked;
    // A signal that leaves the check state equal to the record's flag ends here, with no switch
    // and no callback.
    if (found->second->getDoEnable() == enable)
      return;
    if (m_switchSet)
    {
      if (!m_switchSet(map, found->first, enable))
        return;
    }
    else
      found->second->setDoEnable(enable);
    if (m_changed)
      m_changed();
  });
  return table;
}

OdPropContext addLayoutProperty(OdPropContext& ctx, const OdString& key, const QLayout* layout)
{
  OdPropContext prop = ctx.addProperty(key, OdString(), OD_T("category"));
  prop.setVisibleName(OdString());
  prop.attr(OD_T("expandable"), OD_T("false"));
  // The address is a bare number that keeps nothing alive: the layout must exist as long as the
  // property may be read.
  prop.attr(OD_T("qlayoutaddr"), OdString::fromQString(QString::number(quintptr(layout))));
  return prop;
}
