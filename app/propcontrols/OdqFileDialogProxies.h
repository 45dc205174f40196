#ifndef ODQ_FILE_DIALOG_PROXIES_H
#define ODQ_FILE_DIALOG_PROXIES_H

// Filters between Qt's non-native file dialog and its models: the side bar
// names project and library places and may hide places below the listed
// folders; the thumbnail proxy lets wanted file types through, folders
// first, with a picture preview read through Qt's image reader.
#include "kvnFileDialogView.h"

#include <QFileDialog>
#include <QSortFilterProxyModel>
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

// The endings and the sorting of listed folders are kvnFileListProxyModel's.
class ThumbnailFilesFilterProxyModel : public kvnFileListProxyModel
{
  Q_OBJECT

public:
  explicit ThumbnailFilesFilterProxyModel(QObject* parent = nullptr);

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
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
