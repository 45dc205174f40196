/*
 * Removes files, folders and folder trees on request, and makes private folders. Each of the three
 * removal calls gets past kvnRemovalRefusal before it touches the disk; that check answers with a
 * reason, or an empty string when the path may go. Failures come back as false or an empty string,
 * with the text in the caller's error pointer when one is given. No state is kept between calls.
 */
#include "kvnSafeRemoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder itself or one above it.
bool holds(const QString& folder, const QString& inside)
{
  if (inside.isEmpty())
    return false;
  const QString f = QDir::cleanPath(folder);
  const QString i = QDir::cleanPath(inside);
  // The added slash keeps "/home/al" from holding "/home/alice". The root already ends in one, and
  // a second would match no cleaned path.
  return i == f || i.startsWith(f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'));
}

// Each spelling of the path: as given (cleaned) and, when it is there, with
// its links resolved.
QStringList spellings(const QString& path)
{
  QStringList all{QDir::cleanPath(path)};
  const QString canonical = QFileInfo(path).canonicalFilePath();
  if (!canonical.isEmpty() && canonical != all.first())
    all << canonical;
  return all;
}

// True means refused, so callers turn it into false. It asks with tree false, so the current
// folder is not checked here.
bool refuse(const QString& path, QString* error)
{
  const QString reason = kvnRemovalRefusal(path, false);
  if (reason.isEmpty())
    return false;
  std::fprintf(stderr, "Not removed: %s\n", qUtf8Printable(reason));
  if (error)
    *error = reason;
  return true;
}

// Always false, so a bool caller can return it directly; callers that return a path use it just to
// set the text.
bool fail(QString* error, const QString& text)
{
  if (error)
    *error = text;
  return false;
}

} // namespace

QString kvnRemovalRefusal(const QString& path, bool tree)
{
  if (path.isEmpty())
    return QStringLiteral("the path is empty");
  // Qt counts paths with a leading colon as absolute, since they name resources, so they are
  // turned away separately.
  if (!QDir::isAbsolutePath(path) || path.startsWith(QLatin1Char(':')))
    return QStringLiteral("\"%1\" is not an absolute path").arg(path);
  const QStringList names = spellings(path);
  for (const QString& name : names) {
    if (name == QLatin1String("/"))
      return QStringLiteral("\"%1\" is the root folder").arg(path);
    // With the home at "/home/u", "/home" is refused and "/home/u/x" passes. A link that resolves
    // to "/home" is refused too, through its second spelling.
    for (const QString& home : spellings(QDir::homePath()))
      if (holds(name, home))
        return QStringLiteral("\"%1\" is the home folder or holds it").arg(path);
  }
  // A link is exempt because removing it leaves the folder behind it in place.
  if (tree && !QFileInfo(path).isSymLink())
    for (const QString& name : names)
      for (const QString& current : spellings(QDir::currentPath()))
        if (holds(name, current))
          return QStringLiteral("\"%1\" is the current folder or holds it").arg(path);
  return QString();
}

bool kvnRemoveFile(const QString& path, QString* error)
{
  if (refuse(path, error))
    return false;
  const QFileInfo info(path);
  // exists() follows links and is false for a broken one; without isSymLink() such a link would
  // count as already gone.
  if (!info.exists() && !info.isSymLink())
    return true;
  if (info.isDir() && !info.isSymLink())
    return fail(error, QStringLiteral("\"%1\" is a folder").arg(path));
  QFile file(path);
  if (!file.remove())
    return fail(error, QStringLiteral("\"%1\" cannot be removed: %2").arg(path, file.errorString()));
  return true;
}

bool kvnRemoveFolderTree(const QString& path, QString* error)
{
  const QFileInfo info(path);
  // Links must leave here: removeRecursively() on one would empty the folder it points to.
  // kvnRemoveFile makes its own refusal check.
  if (info.isSymLink() || (info.exists() && !info.isDir()))
    return kvnRemoveFile(path, error);
  const QString reason = kvnRemovalRefusal(path, true);
  if (!reason.isEmpty()) {
    std::fprintf(stderr, "Not removed: %s\n", qUtf8Printable(reason));
    return fail(error, reason);
  }
  if (!info.exists())
    return true;
  // This goes on past entries it cannot remove, so after false part of the tree may be gone.
  if (!QDir(path).removeRecursively())
    return fail(error, QStringLiteral("\"%1\" could not be removed whole").arg(path));
  return true;
}

bool kvnRemoveEmptyFolder(const QString& path, QString* error)
{
  if (refuse(path, error))
    return false;
  const QFileInfo info(path);
  if (!info.exists())
    return true;
  if (info.isSymLink() || !info.isDir())
    return fail(error, QStringLiteral("\"%1\" is not a folder").arg(path));
  // rmdir fails on a folder that still has entries, so no contents are lost.
  if (::rmdir(QFile::encodeName(path).constData()) != 0)
    return fail(error, QStringLiteral("\"%1\" cannot be removed: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
  return true;
}

QString kvnMakePrivateFolder(const QString& parent, const QString& prefix, QString* error)
{
  if (parent.isEmpty() || !QDir::isAbsolutePath(parent)) {
    fail(error, QStringLiteral("there is no folder to make it in"));
    return QString();
  }
  const QString path = QDir(parent).filePath(prefix + QUuid::createUuid().toString(QUuid::Id128));
  const QByteArray native = QFile::encodeName(path);
  // mkdir fails when the name is taken, even by a broken link, so success means this call made the
  // folder.
  if (::mkdir(native.constData(), 0700) != 0) {
    fail(error, QStringLiteral("the folder %1 cannot be made: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    return QString();
  }
  // The mode asked for, whatever the umask; nobody else reads inside.
  struct stat made;
  // lstat looks at the name itself, not through a link. A umask of 0277 would leave mode 0500,
  // which chmod raises to 0700.
  if (::lstat(native.constData(), &made) != 0 || !S_ISDIR(made.st_mode) || made.st_uid != ::geteuid() ||
      ((made.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)) {
    ::rmdir(native.constData());
    fail(error, QStringLiteral("the folder %1 cannot be made as this user's own (mode 0700)").arg(path));
    return QString();
  }
  return path;
}

QString kvnOwnFolderBehindLink(const QString& path)
{
  const QByteArray native = QFile::encodeName(path);
  struct stat link, target;
  // lstat checks the owner of the link, stat the owner of its target. If any test fails, the path
  // comes back unchanged.
  if (!path.isEmpty() && ::lstat(native.constData(), &link) == 0 && S_ISLNK(link.st_mode) &&
      link.st_uid == ::geteuid() && ::stat(native.constData(), &target) == 0 && S_ISDIR(target.st_mode) &&
      target.st_uid == ::geteuid())
    return QFileInfo(path).canonicalFilePath();
  return path;
}
