/*
 * Fetches a package's descriptor and picture from its archive in one read, then uses each
 * independently, so a bad descriptor does not cost the thumbnail and a bad picture does not cost
 * the text.
 */
#include "kvnObjectPackageSummary.h"

#include "kvnBoundedImage.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnSafeArchive.h"

#include <QBuffer>
#include <QDataStream>
#include <QFileInfo>

namespace kvnCatalog {

bool readObjectPackageSummary(const QString& packagePath, QString& name, QString& description, QImage& thumbnail)
{
  const QString descriptorName = QStringLiteral("xBlockInfo.dat");
  const QString pictureName = QStringLiteral("thumbnail.jpg");
  QMap<QString, QByteArray> members;
  if (!kvnReadArchiveMembers(packagePath, {descriptorName, pictureName}, members))
    return false;
  const QByteArray record = members.value(descriptorName);
  const QByteArray picture = members.value(pictureName);

  // The name is filled in only when there is a descriptor with content, even though it comes first
  // from the file name.
  if (!record.isEmpty()) {
    QDataStream stream(record);
    kvnXBlockInfo info = kvnOdDbXBlocksManager::sizedXBlockInfo();
    bool read = false;
    // An exception from the descriptor reader counts as a refused record, so the name can still
    // come from the file.
    try {
      read = kvnOdDbXBlocksManager::loadXBlockInfo(stream, info);
    } catch (...) {
      read = false;
    }
    if (name.isEmpty()) {
      // Cuts at the first dot: "oak.v2.kvnObj" gives "oak". A file called ".kvnObj" gives nothing,
      // and then the descriptor's block name is used if it was read.
      name = QFileInfo(packagePath).fileName().section(QLatin1Char('.'), 0, 0);
      if (name.isEmpty() && read)
        name = info.name.toQString();
    }
    // A record the descriptor reader refuses gives no description.
    if (read)
      description = QStringLiteral("<h4>%1</h4></br><p>Creator ID: %2</p></br><p>Collection ID: %3</p>")
                      .arg(info.name.toQString(), info.creatorID.toString().toQString(),
                           info.collectionID.toString().toQString());
  }
  if (!picture.isEmpty()) {
    // A picture from outside, read within the bound; a refusal keeps the thumbnail given.
    QString error;
    const QImage image = kvnReadBoundedImageData(picture, kvnMaxImageSide, &error);
    if (image.isNull())
      qWarning("kvnCatalog: the thumbnail of \"%s\" is not shown: %s", qUtf8Printable(packagePath),
               qUtf8Printable(error));
    else
      thumbnail = image;
  }
  return !name.isEmpty();
}

} // namespace kvnCatalog
