/*
 * Takes a project's name, description and preview out of its archive and, independently, turns a
 * picture or the lack of one into a thumbnail.
 */
#include "kvnPackageInfo.h"

#include "kvnSafeArchive.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

bool readProjectArchiveInfo(const QString& archivePath, QString& name, QString& description, QImage& image)
{
  if (!QFileInfo(archivePath).isFile())
    return false;
  QByteArray info;
  QByteArray preview;
  // One pass over the archive; a file that is no readable archive changes nothing.
  QString error;
  const bool read = kvnReadArchive(
    archivePath,
    [&](const kvnArchiveMember& member) {
      if (member.name == QLatin1String("ProjectInfo.json"))
        info = member.data;
      else if (member.name == QLatin1String("preview.jpg"))
        preview = member.data;
      return true;
    },
    nullptr, &error);
  if (!read)
    return false;
  if (!info.isEmpty())
  {
    // Broken JSON gives an empty object, so both texts come out empty and the result is false.
    const QJsonObject object = QJsonDocument::fromJson(info).object();
    name = object.value(QStringLiteral("Name")).toString();
    description = object.value(QStringLiteral("Description")).toString();
  }
  if (!preview.isEmpty())
  {
    // A local image keeps the caller's picture when the preview bytes cannot be decoded.
    QImage loaded;
    if (loaded.loadFromData(preview))
      image = loaded;
  }
  return !name.isEmpty();
}

QImage composeThumbnail(const QImage& source, bool frame, int width)
{
  // Width 0 leaves a real picture at its own size and gives the placeholder 128 x 128.
  const int working = width == 0 ? 128 : width;
  QImage image = source.isNull() ? QImage(working, working, QImage::Format_ARGB32) : source;
  // QPainter cannot paint on an indexed image.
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
      // A new QImage has uninitialised pixels, so the fill must come before the text.
      painter.fillRect(image.rect(), Qt::white);
      painter.setPen(Qt::black);
      QFont font(QStringLiteral("Arial"), 18);
      font.setBold(true);
      painter.setFont(font);
      painter.drawText(image.rect(), Qt::AlignCenter, QCoreApplication::translate("kvnBackstageView", "No Image"));
    }
    if (frame)
    {
      // The pen is centred on the edge, so about 2 of its 4 pixels fall inside the picture.
      painter.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
      painter.drawRect(0, 0, image.width(), image.height());
    }
  }
  return image;
}
