#ifndef OD_WRITE_FAILURE_H
#define OD_WRITE_FAILURE_H

// Why a file being written takes no more bytes, in the system's words ("No
// space left on device"), for the message of a failed save. A write the file
// system cuts short returns fewer bytes and no error of its own, so one byte
// more is written at the end: only a file that is given up is asked.
#include <QFileDevice>
#include <QString>

#include <unistd.h>

#include <cerrno>
#include <cstring>

inline QString odWriteFailureReason(QFileDevice& file)
{
  const int fd = file.handle();
  const char probe = 0;
  if (fd >= 0 && ::write(fd, &probe, 1) < 0)
    return QString::fromLocal8Bit(std::strerror(errno));
  return file.error() == QFileDevice::NoError ? QString() : file.errorString();
}

#endif
