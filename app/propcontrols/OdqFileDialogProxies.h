#ifndef ODQ_FILE_DIALOG_PROXIES_H
#define ODQ_FILE_DIALOG_PROXIES_H

// Filters between Qt's non-native file dialog and its models: the side bar
// names project and library places and may hide places below the listed
// folders; the thumbnail proxy lets wanted file types through, folders
// first, with a picture preview read through Qt's image reader.
#include <QSortFilterProxyModel>
#include <QStringList>

class QFileDialog;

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

protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
  QStringList m_endings;
};

#endif
