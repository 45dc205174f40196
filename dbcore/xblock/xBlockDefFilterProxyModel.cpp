/*
 * Narrows a file system model to folders, drawings and JPEG images and replaces their names, icons
 * and tool tips. data() first makes sure the file's asset-pack entry is in a cache shared by all
 * instances, then answers by role. An icon request tries pictures in turn and notes a refusal in
 * m_refused, which a later tool tip request reads. Whatever isn't replaced comes from the file
 * system model unchanged.
 */
#include "xBlockDefFilterProxyModel.h"

#include "IkvnDocuments.h"
#include "kvnBoundedImage.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPixmap>

namespace {

const int kThumbnailWidth = 128;

// Asset-pack entries by the absolute path of the file they describe; an
// empty object for a file no description names. Filled once per file.
QMap<QString, QJsonObject>& displayCache()
{
  static QMap<QString, QJsonObject> cache;
  return cache;
}

// The picture at the thumbnail's width, read within the bound; nothing, and
// the reason, when it is refused.
QVariant thumbnail(const QString& path, QString& reason)
{
  // The box is 128 wide and as high as the bound allows, so the width decides the scale: 400 x 200
  // becomes 128 x 64.
  const QImage image = kvnReadBoundedImageFitted(path, QSize(kThumbnailWidth, kvnMaxImageSide), &reason);
  if (image.isNull())
    return QVariant();
  // A picture that can be read now removes the reason an earlier attempt may have left.
  reason.clear();
  return QIcon(QPixmap::fromImage(image));
}

} // namespace

xBlockDefFilterProxyModel::xBlockDefFilterProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

bool xBlockDefFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
  // With no source model, or one of another kind, there is no file to judge and no row is
  // accepted.
  const QFileSystemModel* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (!files)
    return false;
  const QFileInfo info = files->fileInfo(files->index(sourceRow, 0, sourceParent));
  // Folders must pass whatever their name: the user walks through them, and a row is reachable
  // only if the folders above it are accepted.
  if (info.isDir())
    return true;
  const QString name = info.fileName();
  for (const char* suffix : {".jpg", ".dwg", ".dxf"})
    if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
      return true;
  return false;
}

QVariant xBlockDefFilterProxyModel::data(const QModelIndex& index, int role) const
{
  const QModelIndex source = mapToSource(index);
  const QFileSystemModel* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  if (!files)
    return QSortFilterProxyModel::data(index, role);
  const QFileInfo info = files->fileInfo(source);
  const QString path = info.absoluteFilePath();
  QMap<QString, QJsonObject>& cache = displayCache();
  // A path counts as known even when its entry is empty, so the description file is not opened
  // again at each repaint.
  if (!cache.contains(path))
  {
    QFile pakInfo(info.absolutePath() + QStringLiteral("/Resources/PakInfo.json"));
    if (pakInfo.exists() && pakInfo.open(QIODevice::ReadOnly))
      for (const QJsonValue& value : QJsonDocument::fromJson(pakInfo.readAll()).array())
      {
        const QJsonObject entry = value.toObject();
        // One read enters all files the description names, not just the one asked for. If two
        // entries name the same file, the later one replaces the earlier.
        cache.insert(info.absolutePath() + QLatin1Char('/') + entry.value(QStringLiteral("thumbnailName")).toString(),
                     entry);
      }
  }
  // The [] operator is used on purpose instead of value(): it inserts an empty object for a file
  // without entry, and that is what marks the path as known.
  const QJsonObject entry = cache[path];
  const QString name = info.fileName();

  switch (role)
  {
  case Qt::DisplayRole:
  {
    if (entry.contains(QStringLiteral("displayName")))
      return entry.value(QStringLiteral("displayName")).toString();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // "Tree.dwg" gives "Tree" and "sub.folder" gives "sub"; a name without a dot, such as
    // "Resources", stays whole.
    return dot >= 0 ? name.left(dot) : name;
  }
  case Qt::DecorationRole:
  {
    for (const char* suffix : {".jpg", ".png", ".bmp"})
      if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
      {
        // The reference into m_refused lets thumbnail() write the reason, or clear it, straight
        // under this file's path.
        const QVariant icon = thumbnail(path, m_refused[path]);
        if (icon.isValid())
          return icon;
        // Leaves only the loop over the suffixes; the code then goes on to the file system's icon.
        break;
      }
    if (name.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive))
    {
      QString beside = path;
      beside.replace(QLatin1String(".dwg"), QLatin1String(".jpg"));
      beside.replace(QLatin1String(".DWG"), QLatin1String(".jpg"));
      // The picture with the same base name comes before the one named after the whole file: for
      // Bush.dwg first Bush.jpg, then Bush.dwg.jpg. If the replacements found nothing to change,
      // beside is still the drawing itself, and the comparison with path skips it.
      for (const QString& picture : {beside, path + QStringLiteral(".jpg")})
        if (picture != path && QFileInfo::exists(picture))
        {
          // The reason is stored under the drawing's path, because the tool tip is asked for the
          // drawing and not for the picture.
          const QVariant icon = thumbnail(picture, m_refused[path]);
          if (icon.isValid())
            return icon;
        }
      // The preview inside the drawing is the last resort, tried only if the application offers
      // the document service.
      if (IkvnDocuments* app = kvnFindService<IkvnDocuments>())
      {
        const QImage preview = app->drawingPreviewImage(path);
        if (!preview.isNull())
          return QIcon(QPixmap::fromImage(preview.scaledToWidth(kThumbnailWidth, Qt::FastTransformation)));
      }
    }
    return files->data(source, role);
  }
  case Qt::ToolTipRole:
  {
    // A picture that is not shown says why.
    const QString reason = m_refused.value(path);
    return reason.isEmpty() ? files->data(source, role) : QVariant(tr("The picture is not shown: %1.").arg(reason));
  }
  case Qt::TextAlignmentRole:
    return int(Qt::AlignHCenter | Qt::AlignVCenter);
  default:
    return files->data(source, role);
  }
}
