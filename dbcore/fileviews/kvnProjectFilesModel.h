#ifndef KVN_PROJECT_FILES_MODEL_H
#define KVN_PROJECT_FILES_MODEL_H

// The model every backstage file browser shows its files through, over the
// browser's file-system model: pictures in place of file icons for images,
// drawings, drawing templates, project archives and block packages, the
// absolute path as tool tip, and renames that keep the file's extension.
// Listed folders are sorted once when read (see kvnFileListProxyModel).
#include "kvnFileDialogView.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QModelIndex>

class QFileInfo;
class QFileSystemModel;

class ProjectFilesFilterProxyModel : public kvnFileListProxyModel
{
  Q_OBJECT

public:
  explicit ProjectFilesFilterProxyModel(QObject* parent = nullptr);

  // Pictures larger than this many pixels are not decoded (the bounded
  // picture reader takes it as its bound).
  static constexpr qint64 largestPicturePixels = 100 * 1000 * 1000;
  static constexpr int thumbnailWidth = 128;

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  void setSourceModel(QAbstractItemModel* source) override;

  // The picture of a file as the list shows it; null when the file has none
  // of its own (the system icon stands then). Cached by path and
  // modification time.
  QImage thumbnail(const QFileInfo& file) const;
  // Files read to make pictures since the model was made.
  int decodeCount() const { return m_decodes; }

  // A picture file at the width, decoded at that size, framed when asked;
  // the "No Image" picture when it does not decode or is too large, the
  // reason in *reason. The tool tip of a file whose picture is not shown
  // gives the reason after the path.
  static QImage pictureThumbnail(const QString& path, int width, bool frame, QString* reason = nullptr);

private:
  struct Entry
  {
    QDateTime modified;
    QImage image;
    QString reason;  // why a picture file's picture is not shown
  };
  QImage makeThumbnail(const QFileInfo& file, QString& reason) const;
  QVariant rowIcon(const QFileSystemModel& files, const QModelIndex& source) const;

  mutable QHash<QString, Entry> m_cache;
  // By the source row, first column.
  mutable QHash<QModelIndex, QVariant> m_rows;
  mutable int m_decodes = 0;
};

#endif
