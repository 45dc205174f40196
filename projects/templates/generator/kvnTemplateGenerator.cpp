// Writes the template files the project module ships:
//   kvnTemplateGenerator <output folder>
// default.dwt, import.dwt and empty.dwt (the same bytes as import.dwt):
// metric drawings in metres with the standard content of a new drawing;
// default.dwt adds the layers a landscape project starts with.
// uvChecker.png: a checker of numbered squares in two colours.
// Nothing depends on the time or the machine: every build writes the same bytes.
#include "OdDbDatabase.h"
#include "kvnSafeRemoval.h"
#include "OdDbLayerTable.h"
#include "kvnGeneratorMain.h"
#include "IkvnDrawingUnits.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

namespace
{
// Digits of 3 x 5 cells, one row of bits per line (bit 2 is the left cell).
const unsigned char kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                      {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
                                      {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

void drawNumber(QImage& image, int number, int left, int top, int cell, QRgb color)
{
  const QString text = QString::number(number);
  for (int d = 0; d < text.size(); ++d)
  {
    const int digit = text.at(d).digitValue();
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        if (kDigits[digit][row] & (4 >> col))
          for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
              image.setPixel(left + (d * 4 + col) * cell + x, top + row * cell + y, color);
  }
}

bool writeChecker(const QString& path)
{
  const int squares = 8, size = 64;
  QImage image(squares * size, squares * size, QImage::Format_RGB32);
  const QRgb light = qRgb(232, 232, 232), dark = qRgb(64, 112, 160);
  for (int row = 0; row < squares; ++row)
    for (int col = 0; col < squares; ++col)
    {
      const bool isDark = (row + col) % 2 == 1;
      const QRgb fill = isDark ? dark : light;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
          image.setPixel(col * size + x, row * size + y, fill);
      // Squares are numbered from 1, row by row from the top left.
      drawNumber(image, row * squares + col + 1, col * size + 6, row * size + 6, 4, isDark ? light : dark);
    }
  return image.save(path, "PNG");
}

OdDbDatabasePtr newTemplate(OdDbHostAppServices* services, bool landscapeLayers)
{
  OdDbDatabasePtr pDb = services->createDatabase(true, OdDb::kMetric);
  kvnChangeDrawingUnit(pDb, OdDb::kUnitsMeters, false);
  if (!landscapeLayers)
    return pDb;
  OdDbLayerTablePtr pLayers = OdDbLayerTable::cast(pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite));
  static const struct
  {
    const wchar_t* name;
    OdInt16 color;
  } kLayers[] = {{L"Site", 7}, {L"Terrain", 32}, {L"Planting", 3}, {L"Paving", 8}, {L"Water", 5}};
  for (const auto& layer : kLayers)
  {
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
    pLayer->setName(layer.name);
    pLayer->setColorIndex(layer.color);
    pLayers->add(pLayer);
  }
  return pDb;
}
} // namespace

int main(int argc, char** argv)
{
  return kvnGeneratorMain(argc, argv, "kvnTemplateGenerator", [](OdDbHostAppServices* services, const QString& out) {
    int rc = 0;
    const QString importFile = out + QStringLiteral("/import.dwt");
    newTemplate(services, true)->writeFile(OdString::fromQString(out + QStringLiteral("/default.dwt")), OdDb::kDwg,
                                           OdDb::kDHL_CURRENT, false);
    newTemplate(services, false)->writeFile(OdString::fromQString(importFile), OdDb::kDwg, OdDb::kDHL_CURRENT,
                                            false);
    const QString emptyFile = out + QStringLiteral("/empty.dwt");
    kvnRemoveFile(emptyFile);
    if (!QFile::copy(importFile, emptyFile))
      rc = 1;
    if (!writeChecker(out + QStringLiteral("/uvChecker.png")))
      rc = 1;
    return rc;
  });
}
