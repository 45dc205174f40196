#ifndef IES_FILES_FILTER_PROXY_MODEL_H
#define IES_FILES_FILTER_PROXY_MODEL_H

// The file list of the dialog that picks a light's IES profile, over the
// dialog's QFileSystemModel: folders and ".ies" files only, each profile
// shown by its name without the extension and with the picture beside it
// (128 x 128) as its icon, read within the bound; the tool tip of a profile
// whose picture is refused says why.
#include <QHash>
#include <QImage>
#include <QSortFilterProxyModel>

class IESFilesFilterProxyModel : public QSortFilterProxyModel
{
  Q_OBJECT

public:
  Q_INVOKABLE explicit IESFilesFilterProxyModel(QObject* parent = nullptr);

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  void setSourceModel(QAbstractItemModel* model) override;

  // The preview of the file at the path: the first of path.jpg, .png, .bmp and
  // then base.jpg, .png, .bmp that exists, drawn onto 128 x 128 black; null
  // when none exists or the one found cannot be read (the reason in *reason).
  static QImage previewPicture(const QString& path, QString* reason = nullptr);

protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
  // Why the picture of a profile is not shown, by the profile's path.
  mutable QHash<QString, QString> m_refused;
};

#endif
