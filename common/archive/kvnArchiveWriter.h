#ifndef KVN_ARCHIVE_WRITER_H
#define KVN_ARCHIVE_WRITER_H

// Writes zip archives of files below a folder: entries named by their path
// relative to the folder ("/" separators, UTF-8), in the order given. Files
// are read and deflated in blocks; files that are already compressed (JPEG,
// PNG and the like) are stored unless every file is to be deflated. Zip64
// records are written once the archive passes 4 GiB or 65,535 entries. The
// archive is written to a temporary file that replaces the target only when
// complete; on any failure the target stays as it was.
#include <QString>
#include <QStringList>

#include <functional>

struct kvnArchiveWriteOptions
{
  // Deflate every file, whatever its kind.
  bool deflateAll = false;
  // Zip64 records for every entry and the end, even when not needed.
  bool forceZip64 = false;
  // Told before each entry: its number (from 0), the count and its name.
  std::function<void(int, int, const QString&)> progress;
};

// files: paths relative to root, regular files only (links and others are
// refused); a path ending in "/" is a folder entry, stored without data.
bool kvnWriteArchive(const QString& archivePath, const QString& root, const QStringList& files, QString* error,
                     const kvnArchiveWriteOptions& options = kvnArchiveWriteOptions());

// Every regular file below root (links not followed), relative, sorted;
// with folders, every folder too ("name/").
QStringList kvnArchiveFilesBelow(const QString& root, bool withFolders = false);

// The entries of a folder tree depth first: in each folder, each sub-folder
// ("name/") followed by its own contents, then the folder's files, in the
// order the file system lists them. Hidden files and folders, links and the
// file excluded (an archive written into the tree) are left out; no entry
// for root itself.
QStringList kvnArchiveEntriesDepthFirst(const QString& root, const QString& excluded = QString());

#endif
