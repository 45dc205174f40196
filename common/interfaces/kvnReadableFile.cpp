#include "kvnReadableFile.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

bool kvnIsReadableFile(const QString& path, QString* error)
{
  const auto refuse = [error](const QString& why) {
    if (error)
      *error = why;
    return false;
  };
  if (path.isEmpty())
    return refuse(QCoreApplication::translate("kvnReadableFile", "no file is named"));
  struct stat info;
  if (::stat(QFile::encodeName(path).constData(), &info) != 0)
    return refuse(QString::fromLocal8Bit(std::strerror(errno)));
  if (S_ISDIR(info.st_mode))
    return refuse(QCoreApplication::translate("kvnReadableFile", "it is a folder"));
  if (!S_ISREG(info.st_mode))
    return refuse(QCoreApplication::translate("kvnReadableFile", "it is not a regular file"));
  return true;
}
