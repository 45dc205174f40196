/*
 * Supplies the labels, filtering, order and pictures that Qt's widget file dialog asks for. Qt
 * drives the two proxies: data receives proxy indexes, while filterAcceptsRow and lessThan receive
 * source rows and indexes, so mapping to the source is needed in data alone. The folder list and
 * the restriction flag are fixed at construction. PreviewFileDialog works apart from the proxies,
 * through the dialog's currentChanged signal. Where a picture cannot be read, the proxy falls back
 * to the base class's answer and the dialog empties its label.
 */
#include "OdqFileDialogProxies.h"

#include "OdqPropFileControls.h"
#include "kvnBoundedImage.h"

#include "IkvnDocuments.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QSplitter>
#include <QUuid>

SideBarUrlsFilterProxyModel::SideBarUrlsFilterProxyModel(const QStringList& folders, int restrictToFolders,
                                                         QObject* parent)
  : QSortFilterProxyModel(parent), m_restrict(restrictToFolders)
{
  // Made absolute here because filterAcceptsRow compares these entries with absolute paths as
  // plain strings.
  for (const QString& folder : folders)
    m_folders << QFileInfo(folder).absoluteFilePath();
}

QVariant SideBarUrlsFilterProxyModel::data(const QModelIndex& index, int role) const
{
  const QVariant value = QSortFilterProxyModel::data(index, role);
  // Only the shown text is replaced; other roles, the tooltip with its path among them, pass
  // unchanged.
  if (role != Qt::DisplayRole)
    return value;
  QString text = value.toString();
  if (text.size() == 32)
  {
    // Dashes go in from the back so that each insert leaves the earlier positions valid: 32
    // characters become groups of 8, 4, 4, 4 and 12, the form QUuid parses.
    QString dashed = text;
    for (int at : {20, 16, 12, 8})
      dashed.insert(at, QLatin1Char('-'));
    // QUuid is null for text it cannot parse, so an ordinary folder name of 32 characters keeps
    // its own name.
    if (!QUuid(dashed).isNull())
      return tr("Current Project");
  }
  if (text.size() == 36 && !QUuid(text).isNull())
    return tr("Current Project");
  if (text == QLatin1String("content_library"))
    return tr("Content Library");
  return value;
}

bool SideBarUrlsFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
  if (!QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent))
    return false;
  const QModelIndex source = sourceModel()->index(sourceRow, 0, sourceParent);
  if (!m_restrict || !source.isValid())
    return true;
  // The place's path is taken from its tooltip, not from its label, which may be a mere title.
  const QString path = QFileInfo(source.data(Qt::ToolTipRole).toString()).absoluteFilePath();
  // The exact match must come before the loop, which would reject the listed folder too. With /a/b
  // listed, /a/b stays, /a/b/c is hidden and /a/x stays.
  if (m_folders.contains(path))
    return true;
  for (const QString& folder : m_folders)
    if (isSameOrSubFolder(folder, path))
      return false;
  return true;
}

ThumbnailFilesFilterProxyModel::ThumbnailFilesFilterProxyModel(QObject* parent) : kvnFileListProxyModel(parent)
{
  // Without a sort column QSortFilterProxyModel keeps the source order and lessThan is not
  // consulted.
  sort(0, Qt::AscendingOrder);
}

// For a model that is no QFileSystemModel the result is an empty QFileInfo, neither file nor
// folder, which sends callers to their fallback.
static QFileInfo fileInfoOf(const QAbstractItemModel* model, const QModelIndex& sourceIndex)
{
  const auto* files = qobject_cast<const QFileSystemModel*>(model);
  return files ? files->fileInfo(sourceIndex) : QFileInfo();
}

QVariant ThumbnailFilesFilterProxyModel::data(const QModelIndex& index, int role) const
{
  if (role != Qt::DecorationRole && role != Qt::ToolTipRole)
    return QSortFilterProxyModel::data(index, role);
  const QFileInfo info = fileInfoOf(sourceModel(), mapToSource(index));
  if (!info.isFile())
    return QSortFilterProxyModel::data(index, role);
  // The picture is read within the bound; the path is only read, never run.
  if (role == Qt::DecorationRole && index.column() == 0)
  {
    const QImage image = kvnReadBoundedImageFitted(info.absoluteFilePath(), QSize(64, 64));
    return image.isNull() ? QSortFilterProxyModel::data(index, role) : QVariant(QIcon(QPixmap::fromImage(image)));
  }
  if (role == Qt::ToolTipRole)
  {
    const QImage image = kvnReadBoundedImage(info.absoluteFilePath(), kvnMaxImageSide);
    if (image.isNull())
      return QSortFilterProxyModel::data(index, role);
    // The picture travels inside the tooltip as base64 text, so the HTML refers to no outside
    // file. The five-argument arg() fills all places in one pass, so a "%1" in a file name is not
    // replaced again; the name is escaped because the tooltip is rich text.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return QStringLiteral("<html><h3>%2</h3><h4>%3<h4><h3>%4</h3><h4>%5<h4><p align='left'><img "
                          "src=\"data:image/jpg;base64,%1\" /></p></html>")
      .arg(QString::fromLatin1(bytes.toBase64()), tr("FileName: "), info.fileName().toHtmlEscaped(),
           tr("LastModified: "), info.lastModified().toString(Qt::TextDate));
  }
  return QSortFilterProxyModel::data(index, role);
}

bool ThumbnailFilesFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
  const QVariant a = left.data(Qt::DisplayRole);
  const QVariant b = right.data(Qt::DisplayRole);
  // The type of the left value alone selects the comparison.
  if (a.type() == QVariant::Int || a.type() == QVariant::LongLong)
    return a.toLongLong() < b.toLongLong();
  if (a.type() == QVariant::String)
  {
    const QFileInfo l = fileInfoOf(sourceModel(), left);
    const QFileInfo r = fileInfoOf(sourceModel(), right);
    if ((l.isFile() && r.isFile()) || (l.isDir() && r.isDir()))
      return a.toString() < b.toString();
    // One side is a folder here: folder against file gives true, file against folder gives false,
    // so folders lead in ascending order.
    if (l.isDir() != r.isDir())
      return !r.isDir();
    return a.toString() < b.toString();
  }
  if (a.type() == QVariant::DateTime)
    return a.toDateTime() < b.toDateTime();
  return false;
}

PreviewFileDialog::PreviewFileDialog(QWidget* parent, const QString& caption, const QString& directory,
                                     const QString& filter)
  : QFileDialog(parent, caption, directory, filter), m_preview(new QLabel(this))
{
  // Must precede the layout() call: only Qt's own widget dialog has the grid that takes the label.
  setOption(QFileDialog::DontUseNativeDialog);
  m_preview->setObjectName(QStringLiteral("previewLabel"));
  m_preview->setMinimumSize(128, 128);
  m_preview->setAlignment(Qt::AlignCenter);
  // columnCount() is one past the last column, so the label gets a new column at the right. In a
  // grid of 3 columns and 4 rows it lands in column 3 and spans rows 1 and 2.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(m_preview, 1, grid->columnCount(), grid->rowCount() > 2 ? 2 : 1, 1);
  connect(this, &QFileDialog::currentChanged, this, &PreviewFileDialog::OnCurrentChanged);
}

void PreviewFileDialog::OnCurrentChanged(QString path)
{
  QImage picture;
  const QFileInfo info(path);
  if (info.isFile())
  {
    // The application's thumbnail has precedence; without the service, or with a null picture from
    // it, the file itself is read.
    if (IkvnDocuments* app = kvnFindService<IkvnDocuments>())
      picture = app->fileThumbnail(info.absoluteFilePath(), 128, 128);
    if (picture.isNull())
    {
      // Only read as a picture within the bound, never run.
      picture = kvnReadBoundedImageFitted(info.absoluteFilePath(), QSize(128, 128));
    }
  }
  // Clearing matters for folders and unreadable files, which would otherwise keep showing the
  // previous file's picture.
  if (picture.isNull())
    m_preview->clear();
  else
    m_preview->setPixmap(QPixmap::fromImage(picture));
}
