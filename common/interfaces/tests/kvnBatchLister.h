#ifndef KVN_BATCH_LISTER_H
#define KVN_BATCH_LISTER_H

// A source that lists a folder in batches, as the file system model does:
// rows appended, then its own re-sort (a layout change), batch by batch,
// and the signal once the folder is read. With sortsAsItLists it sorts by
// the column last asked (none for -1) after each batch, and counts the rows
// it sorts by a column.
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <cmath>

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

// Lists a folder of batches * batch entries into the proxy's source, batch
// by batch in reverse order, then reads it: every batch shows at once, the
// folder ends sorted, the batches were not sorted in one by one and the
// whole took about one sort. The proxy counts its comparisons in compares.
template <class Proxy>
void kvnExpectSortedOnceWhenRead(kvnBatchLister& source, Proxy& proxy, int batches, int batch)
{
  const int count = batches * batch;
  for (int b = batches - 1; b >= 0; --b)
  {
    source.addBatch(b * batch, batch);
    ASSERT_EQ(proxy.rowCount(), (batches - b) * batch);
  }
  const long long whileListing = proxy.compares;
  emit source.directoryLoaded(QStringLiteral("/huge"));
  ASSERT_EQ(proxy.rowCount(), count);
  EXPECT_EQ(proxy.index(0, 0).data().toString(), QStringLiteral("entry000000"));
  EXPECT_EQ(proxy.index(count - 1, 0).data().toString(), QString::asprintf("entry%06d", count - 1));
  const double oneSort = count * std::log2(double(count));
  EXPECT_LE(whileListing, 2LL * batch * 10) << batches << " batches sorted in one by one";
  EXPECT_LE(proxy.compares, 1.5 * oneSort) << proxy.compares / oneSort << " sorts of the whole folder";
}

#endif
