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
// Unpacks into the folder, which must exist. A damaged or hostile archive
// (an unsafe name, a link, a device, a setuid entry) is refused whole with
// its reason; the caller removes the folder. Limits fit for projects: the
// free space of the folder's volume, and up to 500,000 entries.
bool unpackProjectFile(const QString& archivePath, const QString& folder, QString* error);

#endif
