/*
 * Gives Qt's own file dialog a compact list form and supplies the proxy that filters its
 * file-system model. The proxy remembers the order asked for and hands it to a source that signals
 * directoryLoaded; sorting pauses while a large folder comes in and is made up for when the folder
 * is read. Name filters travel from the dialog through matchNamesInProxy to the proxy's endings,
 * which filterAcceptsRow tests for each file.
 */
#include "kvnFileDialogView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QListView>
#include <QSplitter>

QList<int> widenedSplitterSizes(const QList<int>& sizes)
{
  // Closed panes do not count: the smallest open one decides.
  int smallest = 10000;
  for (int size : sizes)
    if (size > 0)
      smallest = qMin(smallest, size);
  // With no open pane smallest is still 10000, so the sizes return unchanged here and the division
  // below never meets a zero.
  if (smallest >= 150)
    return sizes;
  // Panes of 100 and 300 give 150 / 100 + 1 = 2.5, cut to 2, and become 200 and 600. The added 1
  // makes up for the cut, so the smallest open pane ends above 150; closed panes stay 0.
  const int factor = static_cast<int>(150.0 / smallest + 1.0);
  QList<int> widened;
  for (int size : sizes)
    widened << size * factor;
  return widened;
}

void setupFileDialogView(QFileDialog* dialog)
{
  if (!dialog)
    return;
  // Must come first: the child widgets looked up below exist only in Qt's own dialog. Each lookup
  // that finds nothing is skipped.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setLabelText(QFileDialog::LookIn, QCoreApplication::translate("OdqFileDialog", "View Mode:"));
  if (QWidget* name = dialog->findChild<QWidget*>(QStringLiteral("fileNameEdit")))
    name->setEnabled(false);
  for (const char* button : {"toParentButton", "forwardButton", "backButton"})
    if (QWidget* widget = dialog->findChild<QWidget*>(QLatin1String(button)))
      widget->hide();
  if (auto* list = dialog->findChild<QListView*>(QStringLiteral("listView")))
  {
    list->setWrapping(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setItemAlignment(Qt::AlignLeft);
    list->setFlow(QListView::TopToBottom);
  }
  if (auto* splitter = dialog->findChild<QSplitter*>())
  {
    const QList<int> sizes = splitter->sizes();
    const QList<int> widened = widenedSplitterSizes(sizes);
    if (widened != sizes)
      splitter->setSizes(widened);
  }
}

kvnFileListProxyModel::kvnFileListProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

void kvnFileListProxyModel::setSourceModel(QAbstractItemModel* source)
{
  // Also ends the lambda connection made below, because that one has this proxy as its context
  // object.
  if (m_lister)
    disconnect(m_lister, nullptr, this, nullptr);
  m_lister = nullptr;
  m_unsortedWhileListing = false;
  QSortFilterProxyModel::setSourceModel(source);
  // The signal is looked up by its text because QAbstractItemModel does not declare it. Without it
  // m_lister stays null and sort() works as in the base class.
  if (!source || source->metaObject()->indexOfSignal("directoryLoaded(QString)") < 0)
    return;
  m_lister = source;
  connect(source, SIGNAL(directoryLoaded(QString)), this, SLOT(listingEnded(QString)));
  connect(source, &QAbstractItemModel::rowsInserted, this, &kvnFileListProxyModel::rowsListed);
  if (auto* files = qobject_cast<QFileSystemModel*>(source))
    connect(files, &QAbstractItemModel::rowsInserted, this, [files](const QModelIndex& parent) {
      // As soon as it is known: changes meanwhile would be read again.
      if (parent == files->index(files->rootPath()) && files->rowCount(parent) > largestWatchedFolder)
        files->setOption(QFileSystemModel::DontWatchForChanges);
    });
  // Hands the order remembered from the previous source, or from before there was one, to the new
  // source.
  sort(m_sortColumn, m_sortOrder);
}

void kvnFileListProxyModel::sort(int column, Qt::SortOrder order)
{
  m_sortColumn = column;
  m_sortOrder = order;
  if (!m_lister)
  {
    QSortFilterProxyModel::sort(column, order);
    return;
  }
  // Column -1 switches the proxy's own sorting off, so its rows follow the source's order.
  if (QSortFilterProxyModel::sortColumn() >= 0)
    QSortFilterProxyModel::sort(-1, order);
  // During an unsorted listing the request is only remembered; listingEnded() applies it.
  if (column >= 0 && !m_unsortedWhileListing)
    m_lister->sort(column, order);
}

void kvnFileListProxyModel::rowsListed(const QModelIndex& parent)
{
  // Past this size every batch would sort the whole folder again.
  if (!m_lister || m_unsortedWhileListing || m_sortColumn < 0 ||
      m_lister->rowCount(parent) <= largestSortedWhileListing)
    return;
  m_unsortedWhileListing = true;
  m_lister->sort(-1, m_sortOrder);
}

void kvnFileListProxyModel::listingEnded(const QString& folder)
{
  // The file-system model has nothing left to do here.
  m_unsortedWhileListing = false;
  // Calls the source directly, with the last order asked for, even if that changed during the
  // listing.
  if (m_lister && m_sortColumn >= 0)
    m_lister->sort(m_sortColumn, m_sortOrder);
  auto* files = qobject_cast<QFileSystemModel*>(m_lister.data());
  // Sets the option both ways, so a folder of 10000 entries or fewer is watched again after a
  // larger one. Comparing as QDir ignores differences such as a trailing slash; other folders'
  // signals leave the option alone.
  if (files && !folder.isEmpty() && QDir(folder) == QDir(files->rootPath()))
    files->setOption(QFileSystemModel::DontWatchForChanges,
                     files->rowCount(files->index(folder)) > largestWatchedFolder);
}

void kvnFileListProxyModel::setFileEndings(const QStringList& endings)
{
  m_endings = endings;
  invalidateFilter();
}

void kvnFileListProxyModel::setFilter(const QString& nameFilter)
{
  QStringList endings;
  // "Pictures (*.png *.jpg)" gives ".png" and ".jpg". "*.*" gives nothing, since an ending may not
  // contain a star.
  static const QRegularExpression pattern(QStringLiteral("\\*(\\.[^\\s*;()]+)"));
  for (auto it = pattern.globalMatch(nameFilter); it.hasNext();)
    endings << it.next().captured(1);
  setFileEndings(endings);
}

bool kvnFileListProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
  // The listing's own file facts: no look at the disk.
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  // Over another kind of source the info is empty, isFile() is false and the row passes.
  const QFileInfo info = files ? files->fileInfo(files->index(sourceRow, 0, sourceParent)) : QFileInfo();
  if (!info.isFile())
    return true;
  if (!QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent))
    return false;
  if (m_endings.isEmpty())
    return true;
  const QString name = info.fileName();
  for (const QString& ending : m_endings)
    if (name.endsWith(ending, Qt::CaseInsensitive))
      return true;
  return false;
}

void matchNamesInProxy(QFileDialog* dialog, kvnFileListProxyModel* proxy)
{
  auto* files = dialog ? dialog->findChild<QFileSystemModel*>() : nullptr;
  if (!files || !proxy)
    return;
  // Only the last brackets count: "Plans (2D) (*.dwg)" yields "*.dwg".
  auto apply = [files, proxy](const QString& nameFilter) {
    // The patterns within the brackets, or the whole text.
    static const QRegularExpression bracketed(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    static const QRegularExpression ending(QStringLiteral("^\\*(\\.[^\\s*?\\[\\];()]+|\\.\\*)?$"));
    const QRegularExpressionMatch within = bracketed.match(nameFilter);
    const QString text = within.hasMatch() ? within.captured(1) : nameFilter;
    const QStringList patterns = text.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts);
    bool all = patterns.isEmpty();
    for (const QString& one : patterns)
    {
      if (!ending.match(one).hasMatch())
      {
        // One pattern such as "plan*.dwg" is enough to leave the whole filter to the model: the
        // proxy's endings are cleared and the return skips the clearing of the model's own name
        // filters.
        proxy->setFileEndings({});
        return;
      }
      all = all || one == QLatin1String("*") || one == QLatin1String("*.*");
    }
    if (all)
      proxy->setFileEndings({});
    else
      proxy->setFilter(nameFilter);
    files->setNameFilters({});
  };
  QObject::connect(dialog, &QFileDialog::filterSelected, proxy, apply);
  // The signal reports later choices only, so the filter already selected is applied by hand.
  apply(dialog->selectedNameFilter());
}
