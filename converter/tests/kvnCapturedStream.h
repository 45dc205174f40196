#ifndef KVN_CAPTURED_STREAM_H
#define KVN_CAPTURED_STREAM_H

// What body writes to a standard stream (stdout or stderr), read back from
// a temporary file the stream points to meanwhile.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <unistd.h>

inline QByteArray kvnCapturedStream(FILE* stream, const std::function<void()>& body)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("stream.txt"));
  std::fflush(stream);
  const int saved = dup(fileno(stream));
  FILE* file = std::fopen(path.toUtf8().constData(), "w");
  if (saved < 0 || !file)
    return QByteArray("(the stream could not be captured)");
  dup2(fileno(file), fileno(stream));
  body();
  std::fflush(stream);
  dup2(saved, fileno(stream));
  close(saved);
  std::fclose(file);
  QFile in(path);
  return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

#endif
