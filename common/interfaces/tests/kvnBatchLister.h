#ifndef KVN_BATCH_LISTER_H
#define KVN_BATCH_LISTER_H

// A source that lists a folder in batches, as the file system model does:
// rows appended, then its own re-sort (a layout change), batch by batch,
// and the signal once the folder is read. With sortsAsItLists it sorts by
// the column last asked (none for -1) after each batch, and counts the rows
// it sorts by a column.
#include <QStandardItemModel>

class kvnBatchLister : public QStandardItemModel
{
  Q_OBJECT

public:
  void addBatch(int first, int count)
  {
    for (int i = first; i < first + count; ++i)
      appendRow(new QStandardItem(QStringLiteral("entry%1").arg(i, 6, 10, QLatin1Char('0'))));
    if (sortsAsItLists && m_column >= 0)
      sort(m_column, m_order);
    emit layoutAboutToBeChanged();
    emit layoutChanged();
  }

  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override
  {
    m_column = column;
    m_order = order;
    if (column < 0)
      return;
    rowsSorted += rowCount();
    QStandardItemModel::sort(column, order);
  }

  bool sortsAsItLists = false;
  long long rowsSorted = 0;

signals:
  void directoryLoaded(const QString& path);

private:
  int m_column = -1;
  Qt::SortOrder m_order = Qt::AscendingOrder;
};

#endif
