#ifndef ODQ_PROP_TEST_FILES_H
#define ODQ_PROP_TEST_FILES_H

// Files the property tests lay out: plain pictures and other bytes.
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>

// A picture of one colour saved at the path (its format by the suffix); whether it was saved.
inline bool savePlainPicture(const QString& path, const QSize& size, const QColor& colour)
{
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return image.save(path);
}

// The bytes written as the whole file at the path; whether they were.
inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

#endif
