#ifndef KVN_SAFE_ARCHIVE_H
#define KVN_SAFE_ARCHIVE_H

// The one way the program takes files out of zip archives (customisation
// archives, object packages, projects). A member name is never used as a path
// as it stands: names that are absolute, hold a ".." segment, a backslash, a
// drive prefix or a control character are refused, and so are links and
// devices. Everything written lies inside the target folder, which the caller
// made fresh. Members are read with a size cap, whatever the archive claims,
// and an archive whose members share their data is refused.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

const qint64 kKvnArchiveMaxMemberBytes = 64 * 1024 * 1024;
const qint64 kKvnArchiveMaxTotalBytes = 512 * 1024 * 1024;
const int kKvnArchiveMaxMembers = 10000;

// True for a relative member name of plain segments ("a/b.cui", "x.png").
bool kvnIsSafeArchiveMemberName(const QString& name);

struct kvnArchiveMember
{
  QString name;     // as the archive spells it
  QByteArray data;  // the member's bytes
};

// Reads every regular member in archive order, in memory, and hands it to the
// visitor (false from the visitor stops). Unsafe members are skipped and
// listed in refused; folders are skipped. False with an error when the
// archive does not open, a member does not read, or a cap is passed.
bool kvnReadArchive(QIODevice* device, const std::function<bool(const kvnArchiveMember&)>& visitor,
                    QStringList* refused, QString* error);
bool kvnReadArchive(const QString& archivePath, const std::function<bool(const kvnArchiveMember&)>& visitor,
                    QStringList* refused, QString* error);

// One member's bytes, or false when it is missing, unsafe or too large.
bool kvnReadArchiveMember(const QString& archivePath, const QString& memberName, QByteArray& data,
                          qint64 maxBytes = kKvnArchiveMaxMemberBytes);

// The named members' bytes, each read only when present and safe (others
// are left out of data); false when the archive does not open or a named
// member does not read.
bool kvnReadArchiveMembers(const QString& archivePath, const QStringList& memberNames,
                           QMap<QString, QByteArray>& data, qint64 maxBytes = kKvnArchiveMaxMemberBytes);

// What an extraction may take: the largest member, the whole (summed from
// the sizes the archive states before anything is written, each checked
// while it is written) and the number of entries. tooLarge, when set, gives
// the error for a whole past maxTotalBytes from the whole the archive states.
struct kvnArchiveLimits
{
  qint64 maxMemberBytes = kKvnArchiveMaxMemberBytes;
  qint64 maxTotalBytes = kKvnArchiveMaxTotalBytes;
  int maxMembers = kKvnArchiveMaxMembers;
  std::function<QString(qint64)> tooLarge;
};

// Writes the safe regular members below targetFolder (which must exist) with
// mode 0644, streamed in blocks, and makes the folders of folder entries with
// mode 0755; the files written, in archive order. Unsafe members (and links,
// devices, setuid or setgid entries) are listed in refused and written
// nowhere. A member that inflates past its stated size or fails its CRC ends
// the extraction with an error. On an error the files written so far stay
// inside targetFolder, whose owner removes it.
// With damage given, a damaged archive is read as far as it can be, each
// problem listed there: bytes after its end are left, a directory that does
// not read gives way to the members' own headers, a member that does not read
// (encrypted, cut short, of a wrong size or checksum) is left out, and a name
// held twice keeps the copy written first, the later one written beside it
// as "name (2).ext". Members that share their data and the limits still
// refuse the archive.
bool kvnExtractArchive(const QString& archivePath, const QString& targetFolder, QStringList* written,
                       QStringList* refused, QString* error, const kvnArchiveLimits& limits = kvnArchiveLimits(),
                       const std::function<void(int, int, const QString&)>& progress = {},
                       QStringList* damage = nullptr);

#endif
