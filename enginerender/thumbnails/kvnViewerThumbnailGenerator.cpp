// Draws the thumbnails of the viewer's built-in materials in the build: one
// swatch per material, tinted by its family and labelled with its display
// name, and the resource file that compiles them in.
//   kvnViewerThumbnailGenerator <output folder>
#include "kvnPictureResources.h"
#include "kvnViewerMaterials.h"

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QString>

namespace {

const int kSize = 128;
const int kLabelHeight = 34;

// The swatch colour of a material's family, from the words of its name.
QColor familyColour(const QString& name)
{
  struct Family
  {
    const char* word;
    QColor colour;
  };
  static const Family families[] = {
      {"Waterfall", QColor(120, 170, 210)}, {"Water", QColor(60, 120, 190)},  {"Ocean", QColor(20, 70, 140)},
      {"Lake", QColor(40, 100, 150)},       {"River", QColor(50, 110, 130)},  {"Rapids", QColor(90, 150, 170)},
      {"Pond", QColor(80, 110, 60)},        {"Brick", QColor(160, 70, 50)},   {"Cobble", QColor(130, 125, 115)},
      {"Concrete", QColor(150, 150, 145)},  {"Ceramic", QColor(225, 225, 215)}, {"Glass", QColor(190, 220, 230)},
      {"Grass", QColor(80, 140, 50)},       {"Gravel", QColor(140, 130, 115)}, {"Moss", QColor(90, 120, 50)},
      {"Gold", QColor(210, 170, 60)},       {"Copper", QColor(185, 110, 70)},  {"Rust", QColor(150, 75, 40)},
      {"Metal", QColor(170, 175, 180)},     {"Rock", QColor(110, 105, 100)},  {"Sand", QColor(215, 190, 140)},
      {"Tech", QColor(60, 70, 90)},         {"Walnut", QColor(95, 60, 40)},   {"Oak", QColor(170, 125, 80)},
      {"Pine", QColor(200, 165, 110)},      {"Wall", QColor(200, 195, 185)},
  };
  for (const Family& family : families)
    if (name.contains(QLatin1String(family.word)))
      return family.colour;
  // A name with none of the words gets a neutral grey, so a new material still yields a picture.
  return QColor(128, 128, 128);
}

QImage swatch(const kvnViewerMaterialName& material)
{
  // The pixels start uninitialised. The two fills below cover them fully: 94 rows of gradient and
  // 34 rows of label strip make 128.
  QImage image(kSize, kSize, QImage::Format_RGB32);
  const QColor base = familyColour(QString::fromLatin1(material.name));
  QPainter painter(&image);
  // Runs from corner to corner of the area above the label, light at the top left and dark at the
  // bottom right.
  QLinearGradient shade(0, 0, kSize, kSize - kLabelHeight);
  shade.setColorAt(0.0, base.lighter(135));
  shade.setColorAt(1.0, base.darker(140));
  painter.fillRect(0, 0, kSize, kSize - kLabelHeight, shade);
  painter.fillRect(0, kSize - kLabelHeight, kSize, kLabelHeight, QColor(32, 32, 32));
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(11);
  painter.setFont(font);
  // A margin of 4 pixels on both sides leaves 120 for the text, and longer names wrap within the
  // strip.
  painter.drawText(QRect(4, kSize - kLabelHeight, kSize - 8, kLabelHeight), Qt::AlignCenter | Qt::TextWordWrap,
                   QString::fromLatin1(material.displayName));
  // Painting ends before the image is handed back.
  painter.end();
  return image;
}

} // namespace

int main(int argc, char** argv)
{
  return kvnPictureResourcesMain(argc, argv, "kvnViewerThumbnailGenerator", "/viewer_materials_thumbnails",
                                 "kvnViewerMaterialThumbnails", [](const kvnPictureSink& put) {
                                   // The picture is stored under the material's name, while its
                                   // label shows the display name. The first picture that cannot
                                   // be stored ends the loop, and false goes back to the shared
                                   // main function.
                                   for (const kvnViewerMaterialName& material : kViewerMaterials)
                                     if (!put(QString::fromLatin1(material.name), swatch(material)))
                                       return false;
                                   return true;
                                 });
}
