#ifndef KVN_PTF_TEST_FILES_H
#define KVN_PTF_TEST_FILES_H

// Small PTF files for the tests: one token a line, with the header first.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

inline QByteArray ptfHeader()
{
  return "Begin PTF\nDistance Units\nMeters\nAngular Units\nDecDegrees\nCoordinates\nCartesian\n";
}

inline bool writePtf(const QString& path, const QByteArray& body, bool header = true)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  if (header)
    file.write(ptfHeader());
  file.write(body);
  return file.error() == QFileDevice::NoError;
}

// An element record of one square face (corners 1..4 of a square of the side
// at the height), with its material when named.
inline QByteArray ptfSquare(const char* name, double side = 1.0, double z = 0.0, const char* material = nullptr)
{
  QByteArray s = QByteArray("Object\n3DElement\nName\n") + name + "\n";
  if (material)
    s += QByteArray("Material\n") + material + "\nCubic\n";
  s += "# Points\n4\n";
  const double xy[4][2] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
  for (int i = 0; i < 4; ++i)
    s += "Pt# X Y Z\n" + QByteArray::number(i + 1) + "\n" + QByteArray::number(xy[i][0]) + "\n" +
         QByteArray::number(xy[i][1]) + "\n" + QByteArray::number(z) + "\n";
  s += "#Face #Pts List\n1\n4\n1\n2\n3\n4\n";
  return s;
}

#endif
