#ifndef KVN_PROJECT_ARCHIVE_H
#define KVN_PROJECT_ARCHIVE_H

// The project file ("*.kvnPrj"): a zip archive of the working folder. Entries
// depth first (in each folder its sub-folders, each followed by its contents,
// then its files), folders as stored entries without data, every file
// deflated, names in UTF-8; hidden files, links and the archive itself are
// left out. Large projects get Zip64 records. Both directions show the
// application's progress window.
#include <QString>
#include <QStringList>

struct kvnArchiveWriteOptions;

// Writes the archive (its folder made when missing); the old archive stays
// until the new one is complete.
bool packProjectFolder(const QString& archivePath, const QString& folder, QString* error);
bool packProjectFolder(const QString& archivePath, const QString& folder, QString* error,
                       const kvnArchiveWriteOptions& options);
// What a project archive may unpack to: at most this many times its own
// size (but always the floor), never more than the absolute cap, and never
// more than the free space where it is opened.
const qint64 kProjectUnpackRatio = 100;
const qint64 kProjectUnpackFloorBytes = qint64(64) << 20;
const qint64 kProjectUnpackMaxBytes = qint64(32) << 30;
// Unpacks into the folder, which must exist. A damaged archive is read as
// far as it can be and each problem listed in damage (bytes after its end,
// a directory that does not read, a member that does not, a name held
// twice: see kvnExtractArchive); one of which nothing can be read, and a
// hostile one (members that share their data), are refused whole with the
// reason; the caller removes the folder. An entry that cannot be written
// safely (an unsafe name, a link, a device, a setuid entry) is left out and
// listed in leftOut; the rest is unpacked (an archive of nothing else is
// refused). The limits above, checked before anything is written (the
// refusal says which one the archive passed), and up to 500,000 entries.
bool unpackProjectFile(const QString& archivePath, const QString& folder, QString* error,
                       QStringList* leftOut = nullptr, QStringList* damage = nullptr);

#endif
