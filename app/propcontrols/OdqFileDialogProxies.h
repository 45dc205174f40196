#ifndef ODQ_FILE_DIALOG_PROXIES_H
#define ODQ_FILE_DIALOG_PROXIES_H

// Filters between Qt's non-native file dialog and its models: the side bar
// names project and library places and may hide places below the listed
// folders; the thumbnail proxy lets wanted file types through, folders
// first, with a picture preview read through Qt's image reader.
#include "kvnFileDialogView.h"

#include <QFileDialog>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QStringList>

class QLabel;

class SideBarUrlsFilterProxyModel : public QSortFilterProxyModel
{
  Q_OBJECT

public:
  SideBarUrlsFilterProxyModel(const QStringList& folders, int restrictToFolders, QObject* parent = nullptr);

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
  // With the restriction on, places below a listed folder (by whole path components) are hidden.
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
  QStringList m_folders;
  int m_restrict;
};

class ThumbnailFilesFilterProxyModel : public QSortFilterProxyModel
{
  Q_OBJECT

public:
  explicit ThumbnailFilesFilterProxyModel(QObject* parent = nullptr);

  // The endings files must have (any case); empty lets every file through.
  void setFileEndings(const QStringList& endings);
  QStringList fileEndings() const { return m_endings; }
  // The endings of a name filter such as "Pictures (*.png *.jpg)".
  void setFilter(const QString& nameFilter);

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // Over a source that lists folders in the background (one with the signal
  // directoryLoaded(QString), as QFileSystemModel has), sorting waits while
  // a folder is read: the source's batches are then neither merged nor
  // re-sorted one by one, and the folder is sorted once when it is read.
  void setSourceModel(QAbstractItemModel* source) override;
  // Remembered and applied when no listing is under way.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private slots:
  void listingEnded();

private:
  void listingGoesOn();

  QStringList m_endings;
  QPointer<QAbstractItemModel> m_lister;
  int m_sortColumn = 0;
  Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
  bool m_deferred = false;
  QTimer* m_resume = nullptr;
};

// A non-native file dialog that shows the application's preview of the
// current file beside its list, or nothing when there is none.
class PreviewFileDialog : public QFileDialog
{
  Q_OBJECT

public:
  explicit PreviewFileDialog(QWidget* parent = nullptr, const QString& caption = QString(),
                             const QString& directory = QString(), const QString& filter = QString());

  QLabel* previewLabel() const { return m_preview; }

public slots:
  void OnCurrentChanged(QString path);

private:
  QLabel* m_preview;
};

#endif
