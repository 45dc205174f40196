/*
 * Finds a folder where the run can make its temporary files and later clears what killed runs left
 * there. kvnSettleTempFolder tries the current temporary path with a real probe and, when that
 * fails, private folders in a fixed order; the one taken is written to TMPDIR.
 * kvnRunTemporaryTemplate and kvnRemoveStaleRunFolders both start from QDir::tempPath(), which
 * reads TMPDIR, so the folder has to be settled before either is called. The two also share one
 * name form: a change to the template needs the same change in the pattern that recognises stale
 * folders.
 */
#include "kvnTempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <climits>
#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder this user owns that nobody else enters: made 0700 when missing
// (its parents as usual), a looser one of this user's made 0700; a link, a
// plain file or another user's folder is refused.
QString privateFolder(const QString& path)
{
  if (path.isEmpty() || !QDir::isAbsolutePath(path))
    return QString();
  QDir().mkpath(QFileInfo(path).absolutePath());
  const QByteArray native = QFile::encodeName(path);
  // A path that exists already is no failure here; the checks below decide whether it may serve.
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
    return QString();
  struct stat info;
  // lstat looks at the link itself, so a link to a folder fails S_ISDIR.
  if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
    return QString();
  if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0)
    return QString();
  return kvnTempFolderRefusal(path).isEmpty() ? path : QString();
}

// The runtime folder when it is this user's own and private.
QString runtimeFolder()
{
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  struct stat info;
  if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime) ||
      ::lstat(QFile::encodeName(runtime).constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
      info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
    return QString();
  return runtime;
}

} // namespace

QString kvnTempFolderRefusal(const QString& folder)
{
  if (folder.isEmpty())
    return QStringLiteral("no folder is named");
  const QFileInfo info(folder);
  if (!info.exists())
    return QStringLiteral("it does not exist");
  if (!info.isDir())
    return QStringLiteral("it is not a folder");
  // Making a folder for real also finds what permission bits do not show, such as a read-only file
  // system. The probe is removed when it goes out of scope.
  QTemporaryDir probe(QDir(folder).filePath(QStringLiteral("kvnProbe-XXXXXX")));
  if (!probe.isValid())
    return QStringLiteral("no folder can be made in it (%1)").arg(probe.errorString());
  return QString();
}

kvnTempFolderChoice kvnSettleTempFolder(const QString& name)
{
  kvnTempFolderChoice choice;
  // A TMPDIR that names nothing gives an empty temporary path: every folder
  // made "in" it would land in the current folder.
  const QString temp = QDir::tempPath();
  // The message shows TMPDIR as the user set it, since temp may be empty.
  const QString named = qEnvironmentVariableIsEmpty("TMPDIR") ? temp : qEnvironmentVariable("TMPDIR");
  const QString refusal = temp.isEmpty() ? QStringLiteral("it does not exist") : kvnTempFolderRefusal(temp);
  if (refusal.isEmpty()) {
    choice.folder = temp;
    return choice;
  }
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  QStringList candidates;
  if (!runtimeFolder().isEmpty())
    candidates << QDir(runtimeFolder()).filePath(name);
  if (!cache.isEmpty() && QDir::isAbsolutePath(cache))
    candidates << QDir(QDir(cache).filePath(name)).filePath(QStringLiteral("tmp"));
  for (const QString& candidate : candidates) {
    const QString folder = privateFolder(candidate);
    if (folder.isEmpty())
      continue;
    // Set before returning, so that QDir::tempPath() and child processes follow from here on.
    qputenv("TMPDIR", QFile::encodeName(folder));
    choice.folder = folder;
    choice.message = QStringLiteral("The temporary folder %1 cannot be used: %2. Temporary files go to %3 instead.")
                       .arg(named, refusal, folder);
    return choice;
  }
  choice.message = QStringLiteral("The temporary folder %1 cannot be used: %2, and no private folder of this user's "
                                  "can take its place; work that needs temporary files stops with this reason.")
                     .arg(named, refusal);
  return choice;
}

QString kvnRunTemporaryTemplate()
{
  // For application Program and process 4211 this gives Program-4211-XXXXXX, the X's being filled
  // in by QTemporaryDir. The arg call binds to the literal alone, so a %1 in the application name
  // stays as it is.
  return QDir(QDir::tempPath())
    .filePath(QCoreApplication::applicationName() + QStringLiteral("-%1-XXXXXX").arg(qint64(::getpid())));
}

int kvnRemoveStaleRunFolders()
{
  const QString name = QCoreApplication::applicationName();
  if (name.isEmpty() || name.contains(QLatin1Char('/')))
    return 0;
  // The name is escaped because it may hold pattern characters. Program-4211-a1B2c3 matches and
  // gives 4211; Program-a1B2c3 has no process id and is passed over.
  const QRegularExpression form(QStringLiteral("^%1-([0-9]{1,10})-[A-Za-z0-9]{6}$")
                                  .arg(QRegularExpression::escape(name)));
  const QDir temp(QDir::tempPath());
  int removed = 0;
  for (const QString& entry : temp.entryList({name + QStringLiteral("-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
  {
    const QRegularExpressionMatch match = form.match(entry);
    if (!match.hasMatch())
      continue;
    // Ten digits fit a qint64 but may exceed pid_t, so the range is tested before the cast. Zero
    // is refused because kill would take it as the caller's process group.
    const qint64 pid = match.captured(1).toLongLong();
    // A process that runs (or that this user may not signal) still has it.
    if (pid <= 0 || pid > INT_MAX || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
      continue;
    const QByteArray native = QFile::encodeName(temp.filePath(entry));
    struct stat info;
    // rmdir removes an empty folder only.
    if (::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
        ::rmdir(native.constData()) == 0)
      ++removed;
  }
  return removed;
}
