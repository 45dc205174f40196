/*
 * Narrows a QFileSystemModel to what the picker needs and answers the name, icon and tool tip of
 * column 0 itself, leaving other requests to the base class. The icon request looks for a preview
 * picture and records in m_refused why one could not be read. The tool tip request only reads that
 * record, so a reason can appear once the icon has been asked for.
 */
#include "IESFilesFilterProxyModel.h"
#include "kvnBoundedImage.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {

const int kPreviewSize = 128;

const QFileSystemModel* fileModel(const QAbstractItemModel* model)
{
  return qobject_cast<const QFileSystemModel*>(model);
}

} // namespace

IESFilesFilterProxyModel::IESFilesFilterProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

void IESFilesFilterProxyModel::setSourceModel(QAbstractItemModel* model)
{
  QSortFilterProxyModel::setSourceModel(model);
}

bool IESFilesFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
  const QFileSystemModel* files = fileModel(sourceModel());
  if (!files)
    return false;
  const QFileInfo info = files->fileInfo(files->index(sourceRow, 0, sourceParent));
  // Folders pass whatever they are called, because a rejected row would hide everything below it
  // as well.
  return info.isDir() || info.fileName().endsWith(QLatin1String(".ies"), Qt::CaseInsensitive);
}

QImage IESFilesFilterProxyModel::previewPicture(const QString& path, QString* reason)
{
  // For /a/lamp.ies the stems are /a/lamp.ies and /a/lamp, so lamp.ies.png is taken before
  // lamp.jpg.
  const int dot = path.lastIndexOf(QLatin1Char('.'));
  const QString base = dot < 0 ? path : path.left(dot);
  for (const QString& stem : {path, base})
    for (const char* suffix : {".jpg", ".png", ".bmp"})
    {
      const QString candidate = stem + QLatin1String(suffix);
      if (!QFileInfo(candidate).isFile())
        continue;
      // The first one found decides, even when it cannot be read.
      const QImage loaded = kvnReadBoundedImage(candidate, kPreviewSize, reason);
      if (loaded.isNull())
        return QImage();
      QImage picture(kPreviewSize, kPreviewSize, QImage::Format_RGB32);
      picture.fill(QColor(0, 0, 0, 255));
      QPainter painter(&picture);
      painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
      painter.drawImage(QRect(0, 0, kPreviewSize, kPreviewSize), loaded, loaded.rect());
      // Painting has to end before the return, or the painter would still be active on the
      // picture.
      painter.end();
      return picture;
    }
  return QImage();
}

QVariant IESFilesFilterProxyModel::data(const QModelIndex& index, int role) const
{
  const QFileSystemModel* files = fileModel(sourceModel());
  if (!files || index.column() != 0
      || (role != Qt::DisplayRole && role != Qt::DecorationRole && role != Qt::ToolTipRole))
    return QSortFilterProxyModel::data(index, role);
  const QFileInfo info = files->fileInfo(mapToSource(index));
  if (role == Qt::ToolTipRole)
  {
    // A picture that is not shown says why.
    const QString reason = m_refused.value(info.absoluteFilePath());
    return reason.isEmpty() ? QSortFilterProxyModel::data(index, role)
                            : QVariant(tr("The picture is not shown: %1.").arg(reason));
  }
  if (role == Qt::DisplayRole)
  {
    const QString name = info.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // Just the last extension goes: lamp.v2.ies shows as lamp.v2, while a folder keeps its dots.
    if (!info.isDir() && dot >= 0)
      return name.left(dot);
    return QSortFilterProxyModel::data(index, role);
  }
  // Clearing the entry first keeps an old refusal from outliving a picture that now loads. The
  // reference holds because nothing else is inserted into the hash while the picture is read.
  QString& reason = m_refused[info.absoluteFilePath()];
  reason.clear();
  const QImage picture = previewPicture(info.absoluteFilePath(), &reason);
  if (!picture.isNull())
    return QIcon(QPixmap::fromImage(picture));
  return QSortFilterProxyModel::data(index, role);
}
