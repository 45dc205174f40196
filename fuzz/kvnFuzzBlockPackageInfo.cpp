// A block package as the backstage lists it: the name, ids and thumbnail
// read without importing the block, then its thumbnail.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnPackageInfo.h"

int kvnFuzzBlockPackageInfo(const uint8_t* data, size_t size)
{
  const QString path = kvnFuzzWrite(QStringLiteral("package.kvnObj"),
                                    QByteArray(reinterpret_cast<const char*>(data), int(size)));
  QString name = QStringLiteral("kept");
  QString info = QStringLiteral("kept");
  QImage image;
  if (readBlockPackageInfo(path, name, info, image))
  {
    if (name.isEmpty() || !info.startsWith(QLatin1String("<h4>")))
      kvnFuzzFail("a package read without its name and info text");
  }
  else if (name != QLatin1String("kept") || info != QLatin1String("kept"))
    kvnFuzzFail("a package read without a name changed the name or info text");
  const QImage thumbnail = composeThumbnail(image, true, 64);
  if (thumbnail.isNull() || thumbnail.width() != 64)
    kvnFuzzFail("a thumbnail is not as wide as asked");
  return 0;
}
