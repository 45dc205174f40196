// A project archive as the backstage lists it: the name, description and
// preview read without opening the project, then its thumbnail.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnPackageInfo.h"

int kvnFuzzProjectArchiveInfo(const uint8_t* data, size_t size)
{
  const QString path = kvnFuzzWrite(QStringLiteral("project.zip"),
                                    QByteArray(reinterpret_cast<const char*>(data), int(size)));
  QString name = QStringLiteral("kept");
  QString description = QStringLiteral("kept");
  QImage image;
  const bool read = readProjectArchiveInfo(path, name, description, image);
  if (read && name.isEmpty())
    kvnFuzzFail("an archive read without a name");
  for (bool frame : {false, true})
  {
    const QImage thumbnail = composeThumbnail(image, frame, 64);
    if (thumbnail.isNull() || thumbnail.width() != 64)
      kvnFuzzFail("a thumbnail is not as wide as asked");
  }
  return 0;
}
