#ifndef KVN_THUMBNAILS_H
#define KVN_THUMBNAILS_H

// Thumbnails of files: one record per file with its pictures by size, kept
// in memory and in a cache file per record under "<config>/thumbnails" (the
// folder 0700, each file 0600: the pictures show the user's files). Each
// cache's start drops the entries of files that are gone and keeps the
// newest kMaxCacheEntries.
//
// Cache file (a Qt data stream): path, modified (date-time), size (qint64),
// count (qint32), then count entries from the largest to the smallest:
// width, height (qint32 each) and the image.
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

// Sizes by area, then by width: two sizes of the same area stay apart.
struct kvnSizeAreaLess
{
  bool operator()(const QSize& a, const QSize& b) const
  {
    const qint64 areaA = qint64(a.width()) * a.height();
    const qint64 areaB = qint64(b.width()) * b.height();
    return areaA != areaB ? areaA < areaB : a.width() < b.width();
  }
};

class ThumbnailEntry
{
public:
  QString path;
  QDateTime modified;
  qint64 size = 0;
  std::map<QSize, QImage, kvnSizeAreaLess> images;

  // Replaces the record by the cache file's; nothing when it does not open,
  // no images when it is damaged.
  void load(const QString& cacheFile);
  // The picture at the requested size (an empty size: the largest kept);
  // produced is set when a new picture or icon was made from the file.
  const QImage& image(const QSize& wanted, const QColor& background, bool* produced = nullptr);
  // The record in the cache-file form, written whole or not at all.
  bool write(const QString& cacheFile) const;
};

// The picture stored as the member of an archive (a JPEG, or any format told
// from its content), no side longer than 512; null when it has none.
QImage kvnArchivePicture(const QString& path, const char* member);
// A drawing file's stored preview as an image; null when it has none.
QImage kvnDrawingFilePreview(const QString& path);

class kvnThumbnailCache
{
public:
  // contentFolder: keys are made of paths relative to it.
  kvnThumbnailCache(const QString& contentFolder, const QString& cacheFolder);
  static const int kMaxCacheEntries = 2000;

  QImage fileThumbnail(const QString& path, int width, int height);
  // MD5 of the relative path, Base64, made a safe file name.
  QString thumbnailKey(const QString& path) const;
  // Cache files are written only while this answers true (a start-up project).
  void setWriteAllowed(std::function<bool()> allowed) { m_writeAllowed = std::move(allowed); }
  QString cacheFolder() const { return m_cacheFolder; }

private:
  void prune();
  QImage thumbnailEntryFor(const QString& path, const QSize& size, const QColor& background);
  void writeThumbnailEntry(const ThumbnailEntry& entry, const QString& cacheFile) const;

  QString m_contentFolder;
  QString m_cacheFolder;
  QHash<QString, ThumbnailEntry> m_entries;
  std::function<bool()> m_writeAllowed;
};

#endif
