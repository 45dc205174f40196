#ifndef KVN_BATCH_LISTER_H
#define KVN_BATCH_LISTER_H

// A source that lists a folder in batches, as the file system model does:
// rows appended, then its own re-sort (a layout change), batch by batch,
// and the signal once the folder is read.
#include <QStandardItemModel>

class kvnBatchLister : public QStandardItemModel
{
  Q_OBJECT

public:
  void addBatch(int first, int count)
  {
    for (int i = first; i < first + count; ++i)
      appendRow(new QStandardItem(QStringLiteral("entry%1").arg(i, 6, 10, QLatin1Char('0'))));
    emit layoutAboutToBeChanged();
    emit layoutChanged();
  }

signals:
  void directoryLoaded(const QString& path);
};

#endif
