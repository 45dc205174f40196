#ifndef KVN_PICTURE_RESOURCES_H
#define KVN_PICTURE_RESOURCES_H

// The frame of a build-time generator of pictures compiled into the program,
// "<name> <output folder>": each picture the drawer gives is written as
// "<file>.jpg" into the folder, and "<index>.qrc" lists them under the
// resource prefix. Exit code 2 for a wrong call, 1 when a file cannot be
// written, else 0.
//
//   int main(int argc, char** argv)
//   {
//     return kvnPictureResourcesMain(argc, argv, "kvnMyGenerator", "/my_pictures", "kvnMyPictures",
//                                    [](const kvnPictureSink& put) { return put("name", image); });
//   }
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <functional>

// Writes one picture; false when it cannot be written.
using kvnPictureSink = std::function<bool(const QString& file, const QImage& picture)>;

template <class Drawer>
int kvnPictureResourcesMain(int argc, char** argv, const char* name, const char* prefix, const char* index,
                            Drawer&& draw)
{
  QGuiApplication application(argc, argv);
  if (argc != 2)
  {
    std::fprintf(stderr, "usage: %s <output folder>\n", name);
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  QString resources;
  QTextStream qrc(&resources);
  qrc << "<RCC>\n  <qresource prefix=\"" << prefix << "\">\n";
  const kvnPictureSink put = [&](const QString& file, const QImage& picture) {
    const QString fileName = file + QStringLiteral(".jpg");
    if (!picture.save(QDir(out).filePath(fileName), "JPG", 90))
    {
      std::fprintf(stderr, "%s: cannot write %s\n", name, qPrintable(fileName));
      return false;
    }
    qrc << "    <file>" << fileName << "</file>\n";
    return true;
  };
  if (!draw(put))
    return 1;
  qrc << "  </qresource>\n</RCC>\n";
  qrc.flush();
  QSaveFile list(QDir(out).filePath(QString::fromLatin1(index) + QStringLiteral(".qrc")));
  if (!list.open(QIODevice::WriteOnly) || list.write(resources.toUtf8()) < 0 || !list.commit())
  {
    std::fprintf(stderr, "%s: cannot write the resource file\n", name);
    return 1;
  }
  return 0;
}

#endif
