/*
 * Checks a path by its kind first and by the user's rights second, without opening it. Paths
 * starting with ":" are Qt resources and are judged by Qt, the others by the system. Every refusal
 * goes through one helper that fills in the reason.
 */
#include "kvnReadableFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool kvnIsReadableFile(const QString& path, QString* error, bool* missing)
{
  if (missing)
    *missing = false;
  // Answers false each time, so that a caller can report and return in one statement.
  const auto refuse = [error](const QString& why) {
    if (error)
      *error = why;
    return false;
  };
  if (path.isEmpty())
    return refuse(QCoreApplication::translate("kvnReadableFile", "no file is named"));
  // The system's reason: a file another user's folder keeps out is denied, not missing.
  const auto cannot = [&](int code) {
    // ENOTDIR counts as missing too: "a.txt/b" cannot exist while "a.txt" is a file.
    if (missing)
      *missing = code == ENOENT || code == ENOTDIR;
    if (code == EACCES || code == EPERM)
      return refuse(QCoreApplication::translate("kvnReadableFile", "it cannot be read (permission denied)"));
    return refuse(QString::fromLocal8Bit(std::strerror(code)));
  };
  // The program's own resources are no files of the system.
  if (path.startsWith(QLatin1Char(':')))
  {
    const QFileInfo resource(path);
    if (resource.isFile())
      return true;
    if (missing)
      *missing = !resource.exists();
    return refuse(resource.isDir() ? QCoreApplication::translate("kvnReadableFile", "it is a folder")
                                   : QString::fromLocal8Bit(std::strerror(ENOENT)));
  }
  const QByteArray name = QFile::encodeName(path);
  struct stat info;
  // stat follows links, so a link is judged by its target and a dangling one is reported as
  // missing.
  if (::stat(name.constData(), &info) != 0)
    return cannot(errno);
  if (S_ISDIR(info.st_mode))
    return refuse(QCoreApplication::translate("kvnReadableFile", "it is a folder"));
  if (!S_ISREG(info.st_mode))
    return refuse(QCoreApplication::translate("kvnReadableFile", "it is not a regular file"));
  // Asked after the kind, since a folder or a FIFO can pass this test as well.
  if (::access(name.constData(), R_OK) != 0)
    return cannot(errno);
  return true;
}
