/*
 * Finds a picture for a file, keeps it at the sizes asked for and stores it in a cache file named
 * by a hash of the path. A request reaches a ThumbnailEntry that is in memory, loaded from its
 * cache file or new; its image() drops pictures the file has outgrown, makes one if none is left,
 * and scales it. The sources run from the file itself through the desktop's thumbnail to the
 * file-type icon. An entry's path must be set before image() runs, since the file is looked up
 * there.
 */
#include "kvnThumbnails.h"
#include "kvnFileNames.h"

#include "OdDbDrawingPreview.h"
#include "kvnBoundedImage.h"
#include "kvnConversions.h"
#include "kvnSafeArchive.h"
#include "kvnSafeRemoval.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include "IkvnAppSettings.h"
#include "IkvnApplication.h"
#include "IkvnPhysicsMaterialsModule.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QTimeZone>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const int kLongestEdge = 512;

// Pictures of such paths stay in memory: the cache writes no file for them, and prune() does not
// ask whether they exist on disk.
bool isResourcePath(const QString& path)
{
  return path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1String("res:"), Qt::CaseInsensitive);
}

// A picture from outside, read within the bound and no larger than a
// thumbnail; a refusal is told with its reason.
QImage readPicture(const QString& path, int maxSide = kLongestEdge)
{
  QString error;
  const QImage image = kvnReadBoundedImage(path, maxSide, &error);
  if (image.isNull() && QFileInfo(path).isFile())
    qWarning("kvnThumbnails: the picture \"%s\" is not shown: %s", qUtf8Printable(path), qUtf8Printable(error));
  return image;
}

QImage readPictureData(const QByteArray& bytes, const char* format, const QString& source, int maxSide)
{
  QString error;
  const QImage image = kvnReadBoundedImageData(bytes, maxSide, &error, format);
  if (image.isNull())
    qWarning("kvnThumbnails: the picture of \"%s\" is not shown: %s", qUtf8Printable(source), qUtf8Printable(error));
  return image;
}


bool converterProgram()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app && app->isConverterProgram();
}

// The large thumbnail the desktop made of the file, read only.
QImage desktopThumbnail(const QString& path)
{
  // The desktop names its thumbnail by the MD5 of the encoded file URI, so the hash is taken over
  // those exact bytes: a space has to be there as %20, or the name differs and nothing is found.
  const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
  const QString hash = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex());
  const QString cache = qEnvironmentVariableIsEmpty("XDG_CACHE_HOME")
                          ? QDir::home().filePath(QStringLiteral(".cache"))
                          : qEnvironmentVariable("XDG_CACHE_HOME");
  return readPicture(QDir(cache).filePath(QStringLiteral("thumbnails/large/") + hash + QStringLiteral(".png")));
}

} // namespace

QImage kvnArchivePicture(const QString& path, const char* member)
{
  QByteArray bytes;
  if (!kvnReadArchiveMember(path, QString::fromLatin1(member), bytes) || bytes.isEmpty())
    return QImage();
  // A JPEG by its name; told from its content, so that another format is read too.
  return readPictureData(bytes, nullptr, path, kLongestEdge);
}

QImage kvnDrawingFilePreview(const QString& path)
{
  QByteArray bytes;
  if (!odDbReadDrawingPreview(OdString::fromQString(path), bytes))
    return QImage();
  // A PNG or a BMP, told from its content.
  return readPictureData(bytes, nullptr, path, kvnMaxImageSide);
}

// Path, time and size are taken from the file even when the images are then dropped, so the caller
// sets the path again afterwards, as thumbnailEntryFor does.
void ThumbnailEntry::load(const QString& cacheFile)
{
  QFile file(cacheFile);
  if (!file.open(QIODevice::ReadOnly))
    return;
  images.clear();
  QDataStream in(&file);
  qint32 count = 0;
  in >> path >> modified >> size >> count;
  // The count comes from the file, so the stream status ends the loop too: a huge count over a
  // short file stops at the first failed read.
  for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
    // The image as a data stream holds it (a marker, then a PNG), read
    // within its size: a picture kept is never larger than its key.
    qint32 width = 0, height = 0, present = 0;
    in >> width >> height >> present;
    if (in.status() != QDataStream::Ok)
      break;
    QImage picture;
    if (present) {
      if (width > 0 && height > 0 && std::max(width, height) <= kvnMaxImageSide)
        picture = kvnReadBoundedImage(&file, std::max(width, height), nullptr, "PNG");
      // A key of 100 x 100 may hold a picture of 100 x 50, as scaling keeps the proportions. A
      // picture of 100 x 80 under the key 100 x 60 marks the record as damaged, and the check
      // below drops all its images.
      if (picture.isNull() || picture.width() > width || picture.height() > height) {
        in.setStatus(QDataStream::ReadCorruptData);
        break;
      }
    }
    images[QSize(width, height)] = picture;
  }
  // A time in a zone that does not exist cannot be compared or written back.
  const bool unknownZone = modified.timeSpec() == Qt::TimeZone && !modified.timeZone().isValid();
  if (in.status() != QDataStream::Ok || count < 0 || unknownZone)
    images.clear();
}

bool ThumbnailEntry::write(const QString& cacheFile) const
{
  QSaveFile file(cacheFile);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  // Readable by the user alone before anything is in it.
  ::fchmod(file.handle(), 0600);
  QDataStream out(&file);
  out << path << modified << size << qint32(images.size());
  for (auto it = images.rbegin(); it != images.rend(); ++it)
    out << qint32(it->first.width()) << qint32(it->first.height()) << it->second;
  return out.status() == QDataStream::Ok && file.commit();
}

const QImage& ThumbnailEntry::image(const QSize& requested, const QColor& background, bool* produced)
{
  if (produced)
    *produced = false;
  const QFileInfo info(path);
  // A folder is compared by 0, the size stored for it below; its block size would differ from that
  // and drop the record at each call.
  if (!images.empty() && (!info.exists() || info.lastModified() != modified || (info.isFile() ? info.size() : 0) != size))
    images.clear();

  if (images.empty() && info.isFile()) {
    QImage picture;
    if (kvnIsImageFileName(path))
      picture = readPicture(path);
    if (picture.isNull() && (path.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive) ||
                             path.endsWith(QLatin1String(".dwt"), Qt::CaseInsensitive)))
      picture = kvnDrawingFilePreview(path);
    else if (picture.isNull() && path.endsWith(QLatin1String(".kvnObj"), Qt::CaseInsensitive))
      picture = kvnArchivePicture(path, "thumbnail.jpg");
    else if (picture.isNull() && path.endsWith(QLatin1String(".kvnPrj"), Qt::CaseInsensitive))
      picture = kvnArchivePicture(path, "preview.jpg");
    else if (picture.isNull() && (path.endsWith(QLatin1String(".hdr"), Qt::CaseInsensitive) ||
                                  path.endsWith(QLatin1String(".xdr"), Qt::CaseInsensitive))) {
      // An environment picture is the material editor's to read.
      if (IkvnPhysicsMaterialsModule* materials = getPhysicsMaterialsModule())
        picture = materials->loadImage(path);
    }
    // The converter has no desktop: it goes straight on to the file-type icon.
    if (picture.isNull() && !converterProgram())
      picture = desktopThumbnail(path);
    if (!picture.isNull()) {
      modified = info.lastModified();
      size = info.size();
      // 2048 x 1024 gives the factor 4 and is stored as 512 x 256. 300 x 200 gives a factor below
      // 1 and keeps its size, so nothing is enlarged at this step.
      const double factor = double(qMax(picture.width(), picture.height())) / kLongestEdge;
      const QSize fitted = factor > 1 ? QSize(int(picture.width() / factor), int(picture.height() / factor))
                                      : picture.size();
      QImage stored(fitted, QImage::Format_ARGB32_Premultiplied);
      // A new QImage holds undefined pixels, which would show through the transparent parts of the
      // picture drawn over them.
      stored.fill(background);
      QPainter painter(&stored);
      painter.drawImage(QRect(QPoint(0, 0), fitted), picture);
      painter.end();
      images[fitted] = stored;
      if (produced)
        *produced = true;
    }
  }
  if (images.empty()) {
    modified = info.lastModified();
    // A folder's size on Linux is its block size: it counts as empty.
    size = info.isFile() ? info.size() : 0;
    // Files with content get their icon, and in the converter empty files do too. Whatever else
    // comes here, such as a folder or a missing file, gets a null picture under 0 x 0, so that the
    // map is not empty for the lookups below.
    if (size != 0 || (info.isFile() && converterProgram())) {
      const QIcon icon = QFileIconProvider().icon(info);
      const QSize actual = icon.actualSize(QSize(kLongestEdge, kLongestEdge), QIcon::Normal, QIcon::Off);
      images[actual] = icon.pixmap(actual).toImage();
    } else {
      images[QSize(0, 0)] = QImage();
    }
    if (produced)
      *produced = true;
  }

  QSize wanted = requested;
  if (wanted.width() <= 0 || wanted.height() <= 0)
    wanted = images.rbegin()->first;
  auto found = images.find(wanted);
  if (found != images.end())
    return found->second;
  // The map runs from small to large, so the last match wins: the largest kept picture that covers
  // the request on both sides, or the largest of all when none does. With 512 x 256 and 128 x 64
  // kept, a request for 100 x 100 is scaled from 512 x 256 and gives 100 x 50.
  QSize best = images.rbegin()->first;
  for (const auto& kept : images)
    if (!kept.second.isNull() && kept.first.width() >= wanted.width() && kept.first.height() >= wanted.height())
      best = kept.first;
  const QImage source = images[best];
  // The result is kept under the requested size, so the same request is answered by find() next
  // time. It does not count as produced, so a new size alone does not cause the cache file to be
  // written again.
  QImage& answer = images[wanted];
  if (!source.isNull())
    answer = source.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return answer;
}

kvnThumbnailCache::kvnThumbnailCache(const QString& contentFolder, const QString& cacheFolder)
  : m_contentFolder(contentFolder), m_cacheFolder(cacheFolder)
{
  // The pictures show the user's files: the folder is the user's alone.
  const QByteArray native = QFile::encodeName(m_cacheFolder);
  // lstat does not follow a link, so the mode is changed only on a real folder owned by the user
  // the program runs as.
  struct stat info;
  if (QDir().mkpath(m_cacheFolder) && ::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
      info.st_uid == ::geteuid() && (info.st_mode & 077) != 0)
    ::chmod(native.constData(), 0700);
  prune();
}

void kvnThumbnailCache::prune()
{
  // Only the cache's own files: names of the key's form, plain files.
  static const QRegularExpression keyName(QStringLiteral("^[A-Za-z0-9+_]{24}$"));
  QFileInfoList files;
  for (const QFileInfo& file : QDir(m_cacheFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                                                                   QDir::Time))
    if (keyName.match(file.fileName()).hasMatch())
      files.append(file);
  int kept = 0;
  for (const QFileInfo& file : files) {
    // The newest first: an entry past the bound, or of a file that is gone
    // (a working folder of an ended run), goes.
    ThumbnailEntry entry;
    QFile in(file.filePath());
    if (in.open(QIODevice::ReadOnly)) {
      // The path is the first field of the record, so no picture is decoded to learn whether the
      // file still exists.
      QDataStream stream(&in);
      stream >> entry.path;
    }
    const bool gone = entry.path.isEmpty() || (!isResourcePath(entry.path) && !QFileInfo::exists(entry.path));
    if (gone || kept >= kMaxCacheEntries)
      kvnRemoveFile(file.filePath());
    else
      ++kept;
  }
}

QString kvnThumbnailCache::thumbnailKey(const QString& path) const
{
  const QString relative = QDir(m_contentFolder).relativeFilePath(path);
  // The 16 bytes of the hash become 24 Base64 characters ending in "=="; those two and each '/'
  // turn into '_', while '+' stays. prune() recognises its files by this form, so the two have to
  // change together.
  QString key = QString::fromLatin1(
    QCryptographicHash::hash(relative.toUtf8(), QCryptographicHash::Md5).toBase64());
  for (const QChar c : QStringLiteral("<>\\/\":;?,*|=`"))
    key.replace(c, QLatin1Char('_'));
  return key;
}

QImage kvnThumbnailCache::fileThumbnail(const QString& path, int width, int height)
{
  const QFileInfo info(path);
  // For "oak.v2.jsinfo" the picture is "oak.v2.jpg" beside it. The call repeats once at most,
  // because the sibling's suffix is jpg.
  if (info.suffix().toLower() == QLatin1String("jsinfo")) {
    const QString sibling = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".jpg");
    if (QFileInfo::exists(sibling))
      return fileThumbnail(sibling, width, height);
  }
  const QString absolute = isResourcePath(path) ? path : info.absoluteFilePath();
  const QString key = thumbnailKey(absolute);
  const QSize size(width, height);
  if (m_entries.contains(key) || QFileInfo::exists(QDir(m_cacheFolder).filePath(key)))
    return thumbnailEntryFor(absolute, size, Qt::transparent);
  ThumbnailEntry entry;
  entry.path = absolute;
  const QImage picture = entry.image(size, Qt::transparent);
  if (!isResourcePath(absolute))
    writeThumbnailEntry(entry, QDir(m_cacheFolder).filePath(key));
  m_entries.insert(key, entry);
  return picture;
}

QImage kvnThumbnailCache::thumbnailEntryFor(const QString& path, const QSize& size, const QColor& background)
{
  const QString key = thumbnailKey(path);
  auto it = m_entries.find(key);
  if (it == m_entries.end()) {
    it = m_entries.insert(key, ThumbnailEntry());
    it->load(QDir(m_cacheFolder).filePath(key));
    // load() took the path from the cache file, or left it empty when there was none; image() has
    // to look at the file asked for.
    it->path = path;
  }
  bool produced = false;
  const QImage picture = it->image(size, background, &produced);
  if (produced && !isResourcePath(path))
    writeThumbnailEntry(*it, QDir(m_cacheFolder).filePath(key));
  return picture;
}

void kvnThumbnailCache::writeThumbnailEntry(const ThumbnailEntry& entry, const QString& cacheFile) const
{
  if (m_writeAllowed && m_writeAllowed())
    entry.write(cacheFile);
}
