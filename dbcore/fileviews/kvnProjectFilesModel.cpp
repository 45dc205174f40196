/*
 * Supplies the file lists with thumbnails, tool tips and extension-keeping renames on top of a
 * QFileSystemModel. A decoration request in the first column runs from data() through rowIcon and
 * thumbnail to makeThumbnail, and stops at the first stored answer. m_rows holds icons by source
 * index, while m_cache holds pictures by path with the modification time they were made for.
 * setSourceModel connects the signals that empty m_rows; a row dropped there is checked against
 * the file's time in m_cache before anything is decoded again. Both stores are mutable because
 * data() is const.
 */
#include "kvnProjectFilesModel.h"
#include "kvnBoundedImage.h"

#include "kvnPackageInfo.h"

#include "IkvnDocuments.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QRegularExpression>

namespace {

bool endsWithAny(const QString& name, std::initializer_list<const char*> suffixes)
{
  for (const char* suffix : suffixes)
    if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
      return true;
  return false;
}

} // namespace

ProjectFilesFilterProxyModel::ProjectFilesFilterProxyModel(QObject* parent) : kvnFileListProxyModel(parent) {}

QImage ProjectFilesFilterProxyModel::pictureThumbnail(const QString& path, int width, bool frame, QString* reason)
{
  // Decoded at thumbnail size where the format allows, never at full size.
  QString error;
  // Only the width is a real target; the height gets the general side limit, and composeThumbnail
  // brings the result to the exact width.
  const QImage image = kvnReadBoundedImageFitted(path, QSize(width, kvnMaxImageSide), &error, largestPicturePixels);
  if (image.isNull() && reason)
    *reason = error;
  // A null image becomes the "No Image" square here, so a refused picture still gives a non-null
  // result, which thumbnail() caches together with the reason.
  return composeThumbnail(image, frame, width);
}

QImage ProjectFilesFilterProxyModel::makeThumbnail(const QFileInfo& file, QString& reason) const
{
  const QString name = file.fileName();
  const QString path = file.absoluteFilePath();
  if (endsWithAny(name, {".jpg", ".png", ".bmp"}))
  {
    ++m_decodes;
    return pictureThumbnail(path, thumbnailWidth, false, &reason);
  }
  if (endsWithAny(name, {".dwg", ".dwt"}))
  {
    // A picture beside the drawing, then the preview the drawing carries.
    static const QRegularExpression drawingSuffix(QStringLiteral("\\.dw[gt]"),
                                                  QRegularExpression::CaseInsensitiveOption);
    // For /a/Plan.dwg the candidates are /a/Plan.jpg and then /a/Plan.dwg.jpg; the first that
    // exists is used, even if it does not decode.
    const QString beside = QString(path).replace(drawingSuffix, QStringLiteral(".jpg"));
    for (const QString& picture : {beside, path + QStringLiteral(".jpg")})
      if (picture != path && QFileInfo(picture).isFile())
      {
        ++m_decodes;
        return pictureThumbnail(picture, thumbnailWidth, true, &reason);
      }
    ++m_decodes;
    IkvnDocuments* app = kvnFindService<IkvnDocuments>();
    const QImage preview = app ? app->drawingFilePreview(path) : QImage();
    // Null instead of the "No Image" square lets rowIcon fall back to the system icon.
    return preview.isNull() ? QImage() : composeThumbnail(preview, true, thumbnailWidth);
  }
  if (endsWithAny(name, {".kvnPrj"}))
  {
    ++m_decodes;
    QString projectName, description;
    QImage preview;
    // The result is not needed: an archive without a name can still carry a preview, and without
    // one the null image becomes "No Image".
    readProjectArchiveInfo(path, projectName, description, preview);
    return composeThumbnail(preview, true, thumbnailWidth);
  }
  if (endsWithAny(name, {".kvnObj"}))
  {
    ++m_decodes;
    QString blockName, info;
    QImage picture;
    readBlockPackageInfo(path, blockName, info, picture);
    return composeThumbnail(picture, true, thumbnailWidth);
  }
  return QImage();
}

QImage ProjectFilesFilterProxyModel::thumbnail(const QFileInfo& file) const
{
  if (!file.isFile())
    return QImage();
  const QString path = file.absoluteFilePath();
  const QDateTime modified = file.lastModified();
  auto found = m_cache.constFind(path);
  // A changed modification time misses here, and the new entry then replaces the old one under the
  // same path.
  if (found != m_cache.constEnd() && found->modified == modified)
    return found->image;
  QString reason;
  const QImage image = makeThumbnail(file, reason);
  // Drawings without a picture are not cached (the icon stands in), others are.
  if (!image.isNull() || !endsWithAny(file.fileName(), {".dwg", ".dwt"}))
    m_cache.insert(path, Entry{modified, image, reason});
  return image;
}

QVariant ProjectFilesFilterProxyModel::rowIcon(const QFileSystemModel& files, const QModelIndex& source) const
{
  // A row asked again is answered from its own entry without a look at the
  // file: the file-system model tells of changed files by their rows, and
  // every entry goes when rows go or move.
  auto found = m_rows.constFind(source);
  if (found != m_rows.constEnd())
    return *found;
  const QFileInfo file = files.fileInfo(source);
  const QImage image = thumbnail(file);
  const QVariant icon = image.isNull() ? files.data(source, Qt::DecorationRole) : QVariant(image);
  // A drawing without a picture is looked at again at the next request, so a picture saved beside
  // it later shows up although the drawing itself did not change.
  if (!image.isNull() || !endsWithAny(file.fileName(), {".dwg", ".dwt"}))
    m_rows.insert(source, icon);
  return icon;
}

void ProjectFilesFilterProxyModel::setSourceModel(QAbstractItemModel* source)
{
  // Has to come before the base call, after which sourceModel() is already the new model.
  if (sourceModel())
    disconnect(sourceModel(), nullptr, this, nullptr);
  m_rows.clear();
  kvnFileListProxyModel::setSourceModel(source);
  if (!source)
    return;
  connect(source, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
    // Entries are keyed by the first column, whichever columns the signal names.
    for (int row = from.row(); row <= to.row(); ++row)
      m_rows.remove(from.sibling(row, 0));
  });
  // A plain QModelIndex is not updated when rows shift, so a kept key could name another file
  // afterwards.
  auto forget = [this] { m_rows.clear(); };
  connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, forget);
  connect(source, &QAbstractItemModel::modelAboutToBeReset, this, forget);
  connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, forget);
}

QVariant ProjectFilesFilterProxyModel::data(const QModelIndex& index, int role) const
{
  const QModelIndex source = mapToSource(index);
  auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
  if (!files || !source.isValid())
    return QSortFilterProxyModel::data(index, role);
  switch (role)
  {
  case Qt::DecorationRole:
    if (index.column() == 0)
      return rowIcon(*files, source);
    return files->data(source, role);
  case Qt::ToolTipRole:
  {
    // A picture that is not shown says why.
    const QString path = files->fileInfo(source).absoluteFilePath();
    const auto found = m_cache.constFind(path);
    // Only looks up what an earlier icon request stored; a tool tip decodes nothing.
    if (found == m_cache.constEnd() || found->reason.isEmpty())
      return path;
    return tr("%1\nThe picture is not shown: %2.").arg(path, found->reason);
  }
  default:
    return files->data(source, role);
  }
}

bool ProjectFilesFilterProxyModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
  if (role != Qt::EditRole)
    return QSortFilterProxyModel::setData(index, value, role);
  auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
  const QString current = files ? files->fileInfo(mapToSource(index)).fileName() : index.data().toString();
  QString typed = value.toString();
  // The last dot counts: "Plan.dwg" renamed to "House" becomes "House.dwg", while "House.dwt" is
  // taken as typed.
  const int dot = current.lastIndexOf(QLatin1Char('.'));
  // A typed name without an extension keeps the current one.
  if (dot >= 0 && !typed.contains(QLatin1Char('.')))
    typed += current.mid(dot);
  return QSortFilterProxyModel::setData(index, typed, Qt::EditRole);
}
