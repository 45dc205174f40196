#ifndef KVN_PDF_RENDER_H
#define KVN_PDF_RENDER_H

// A page of a PDF file the test wrote, rendered by poppler's pdftoppm in
// grey at 72 per inch.
#include "kvnTestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace kvn {
namespace testing {

struct PdfPageImage
{
  int width = 0, height = 0;
  QByteArray pixels;
  // A pixel within radius of (x, y) is not near white: drawn on.
  bool dark(int x, int y, int radius = 3) const
  {
    for (int dy = -radius; dy <= radius; ++dy)
      for (int dx = -radius; dx <= radius; ++dx)
      {
        const int u = x + dx, v = y + dy;
        if (u >= 0 && v >= 0 && u < width && v < height && quint8(pixels[v * width + u]) < 230)
          return true;
      }
    return false;
  }
};

// The page (from 1), rendered through a file in the folder; empty when
// pdftoppm gives no picture.
inline PdfPageImage renderPdfPage(const QString& file, int page, const QString& folder)
{
  const QString base = folder + QStringLiteral("/render%1").arg(page);
  runTool(toolPath("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("72"),
                                 QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                 QString::number(page), QStringLiteral("-singlefile"), file, base});
  PdfPageImage image;
  QFile in(base + QStringLiteral(".pgm"));
  if (!in.open(QIODevice::ReadOnly))
    return image;
  const QByteArray bytes = in.readAll();
  in.remove();
  // P5, width, height, 255, one white-space byte, the pixels.
  const QList<QByteArray> header = bytes.left(64).simplified().split(' ');
  if (header.size() < 4 || header[0] != "P5")
    return image;
  image.width = header[1].toInt();
  image.height = header[2].toInt();
  image.pixels = bytes.right(image.width * image.height);
  return image;
}

} // namespace testing
} // namespace kvn

#endif
