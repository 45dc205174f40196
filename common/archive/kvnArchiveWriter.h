#ifndef KVN_ARCHIVE_WRITER_H
#define KVN_ARCHIVE_WRITER_H

// Writes zip archives of files below a folder: entries named by their path
// relative to the folder ("/" separators, UTF-8), files that are already
// compressed (JPEG, PNG and the like) stored, the others deflated. The
// archive is written to a temporary file that replaces the target only when
// complete; on any failure the target stays as it was.
#include <QString>
#include <QStringList>

// files: paths relative to root, regular files only (links and others are
// refused); a path ending in "/" is a folder entry.
bool kvnWriteArchive(const QString& archivePath, const QString& root, const QStringList& files, QString* error);

// Every regular file below root (links not followed), relative, sorted;
// with folders, every folder too ("name/").
QStringList kvnArchiveFilesBelow(const QString& root, bool withFolders = false);

#endif
