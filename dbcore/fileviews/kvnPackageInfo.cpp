#include "kvnPackageInfo.h"
#include "kvnBoundedImage.h"

#include "kvnOdDbXBlocksManager.h"
#include "kvnSafeArchive.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPainter>

namespace {

// The two members of the archive, and only those: the others, whatever their
// size, are not read. False when the file is no readable archive or its
// information does not read; a picture that does not read is left empty.
bool readTwoMembers(const QString& archivePath, const QString& infoName, const QString& pictureName,
                    QByteArray& info, QByteArray& picture)
{
  if (!QFileInfo(archivePath).isFile())
    return false;
  QMap<QString, QByteArray> read;
  if (!kvnReadArchiveMembers(archivePath, {infoName}, read))
    return false;
  info = read.value(infoName);
  if (kvnReadArchiveMembers(archivePath, {pictureName}, read))
    picture = read.value(pictureName);
  return true;
}

// A picture from outside, read within the bound; a refusal is told with
// its reason and keeps the image given.
void loadPicture(const QByteArray& bytes, const QString& source, QImage& image)
{
  if (bytes.isEmpty())
    return;
  QString error;
  const QImage loaded = kvnReadBoundedImageData(bytes, kvnMaxImageSide, &error);
  if (loaded.isNull())
    qWarning("kvnPackageInfo: the picture of \"%s\" is not shown: %s", qUtf8Printable(source), qUtf8Printable(error));
  else
    image = loaded;
}

} // namespace

bool readProjectArchiveInfo(const QString& archivePath, QString& name, QString& description, QImage& image)
{
  QByteArray info;
  QByteArray preview;
  // A file that is no readable archive changes nothing.
  if (!readTwoMembers(archivePath, QStringLiteral("ProjectInfo.json"), QStringLiteral("preview.jpg"), info, preview))
    return false;
  if (!info.isEmpty())
  {
    const QJsonObject object = QJsonDocument::fromJson(info).object();
    name = object.value(QStringLiteral("Name")).toString();
    description = object.value(QStringLiteral("Description")).toString();
  }
  loadPicture(preview, archivePath, image);
  return !name.isEmpty();
}

bool readBlockInfoStream(QDataStream& stream, OdArray<OdString>& subObjectPaths, OdArray<double>& scales,
                         OdString& name, OdArray<OdString>& subObjectAnimations, OdGeVector3d& footprint,
                         OdGUID& creatorID, OdGUID& collectionID, OdString& animationAssetsSelection)
{
  kvnXBlockInfo block = kvnOdDbXBlocksManager::sizedXBlockInfo();
  const bool read = kvnOdDbXBlocksManager::loadXBlockInfo(stream, block);
  subObjectPaths = block.subObjectPaths;
  scales = block.scales;
  subObjectAnimations = block.subObjectAnimations;
  name = block.name;
  footprint = block.footprint;
  creatorID = block.creatorID;
  collectionID = block.collectionID;
  animationAssetsSelection = block.animationAssetsSelection;
  return read;
}

bool readBlockPackageInfo(const QString& packagePath, QString& name, QString& info, QImage& image)
{
  QByteArray descriptor;
  QByteArray thumbnail;
  if (!readTwoMembers(packagePath, QStringLiteral("xBlockInfo.dat"), QStringLiteral("thumbnail.jpg"), descriptor,
                      thumbnail))
    return false;
  bool named = false;
  if (!descriptor.isEmpty())
  {
    // The block module's own reader; a descriptor it refuses gives no name.
    OdArray<OdString> paths, animations;
    OdArray<double> scales;
    OdString blockName, assets;
    OdGeVector3d footprint;
    OdGUID creator, collection;
    QDataStream stream(descriptor);
    if (readBlockInfoStream(stream, paths, scales, blockName, animations, footprint, creator, collection, assets) &&
        !blockName.isEmpty())
    {
      named = true;
      name = blockName.toQString();
      info = QStringLiteral("<h4>%1</h4></br><p>Creator ID: %2</p></br><p>Collection ID: %3</p>")
               .arg(name.toHtmlEscaped(), creator.toString().toQString(), collection.toString().toQString());
    }
  }
  loadPicture(thumbnail, packagePath, image);
  return named;
}

QImage composeThumbnail(const QImage& source, bool frame, int width)
{
  const int working = width == 0 ? 128 : width;
  QImage image = source.isNull() ? QImage(working, working, QImage::Format_ARGB32) : source;
  if (image.format() == QImage::Format_Indexed8)
    image = image.convertToFormat(QImage::Format_ARGB32);
  if (width != 0 && image.width() != width && image.width() > 0)
    image = image.scaledToWidth(width, Qt::FastTransformation);
  if (source.isNull() || frame)
  {
    QPainter painter(&image);
    painter.setBrush(Qt::NoBrush);
    if (source.isNull())
    {
      painter.fillRect(image.rect(), Qt::white);
      painter.setPen(Qt::black);
      QFont font(QStringLiteral("Arial"), 18);
      font.setBold(true);
      painter.setFont(font);
      const QString text = QCoreApplication::translate("kvnBackstageView", "No Image");
      // A wider stand-in for the font (or a longer translation) is made smaller to fit.
      while (font.pointSize() > 6 && painter.fontMetrics().horizontalAdvance(text) > image.width() - 8)
      {
        font.setPointSize(font.pointSize() - 1);
        painter.setFont(font);
      }
      painter.drawText(image.rect(), Qt::AlignCenter, text);
    }
    if (frame)
    {
      painter.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
      painter.drawRect(0, 0, image.width(), image.height());
    }
  }
  return image;
}
