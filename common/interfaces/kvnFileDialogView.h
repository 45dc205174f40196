#ifndef KVN_FILE_DIALOG_VIEW_H
#define KVN_FILE_DIALOG_VIEW_H

// The compact list form of Qt's non-native file dialog, shared by every
// file dialog of the program, and the base of the filters between such a
// dialog and its file-system model.
#include <QList>
#include <QPointer>
#include <QSortFilterProxyModel>

class QFileDialog;

// Makes a non-native file dialog a compact list browser: "View Mode:" as
// the look-in label, no file name field, no history or parent buttons, a
// wrapping list, and splitter panes widened so the smallest is 150 or more.
void setupFileDialogView(QFileDialog* dialog);
inline void tuneFileDialog(QFileDialog* dialog) { setupFileDialogView(dialog); }
// The splitter rule alone: every pane multiplied by the whole part of
// 150 / smallest + 1 when the smallest open pane is below 150; panes of 0
// do not count, and all closed (or none) leave the sizes as they are.
QList<int> widenedSplitterSizes(const QList<int>& sizes);

// A filter over a source that lists folders in the background (one with the
// signal directoryLoaded(QString), as QFileSystemModel has). The order asked
// of the filter is the source's: the file-system model sorts its folders as
// they come in, batch by batch, so the filter keeps the source's order and a
// batch costs it its own rows and no comparison, however many came before;
// a source that does not sort as it lists is sorted once a folder is read.
// A file-system model showing a folder of more than largestWatchedFolder
// entries stops watching for changes: each change in it would have the
// whole folder read and sorted again. Once a folder being listed holds more
// than largestSortedWhileListing entries, the source lists the rest in the
// order it reads them (sort column -1) and is sorted once the folder is read.
// Over other sources the filter sorts as its base does.
class kvnFileListProxyModel : public QSortFilterProxyModel
{
  Q_OBJECT

public:
  explicit kvnFileListProxyModel(QObject* parent = nullptr);

  static constexpr int largestWatchedFolder = 10000;
  static constexpr int largestSortedWhileListing = 10000;

  void setSourceModel(QAbstractItemModel* source) override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // The endings files must have (any case); empty lets every file through.
  void setFileEndings(const QStringList& endings);
  QStringList fileEndings() const { return m_endings; }
  // The endings of a name filter such as "Pictures (*.png *.jpg)".
  void setFilter(const QString& nameFilter);

protected:
  // What is no file passes; files pass the base filter and the endings.
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private slots:
  void listingEnded(const QString& folder);
  void rowsListed(const QModelIndex& parent);

private:
  QStringList m_endings;
  QPointer<QAbstractItemModel> m_lister;
  int m_sortColumn = -1;
  Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
  bool m_unsortedWhileListing = false;
};

// The dialog's name filters matched by the proxy's endings, the one chosen
// now and each one the user chooses: the file-system model would match a
// pattern against every entry of the folder each time it re-sorts, which it
// does for every batch it lists. A filter with another pattern than
// "*.ending" stays with the model.
void matchNamesInProxy(QFileDialog* dialog, kvnFileListProxyModel* proxy);

#endif
