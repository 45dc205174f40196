// Painting a plot's rendered raster onto a PDF page: once through the
// painter's transform, against the full-size pixmap that is scaled, turned
// and tiled. A1 at 300 dpi (a 9933 x 7015 target, rendered at 2483 x 1753
// under the frame-buffer limit) and A0 at 600 dpi, each at 0 and 90 degrees.
// Counters: the PDF's size and whether the image was painted at all.
#include "OdqPlotRaster.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <string>

#include "kvnBenchCheck.h"

namespace {

struct Sheet
{
  double widthMm, heightMm;  // landscape
  int dpi;
};

const Sheet kA1{841.0, 594.0, 300};
const Sheet kA0{1189.0, 841.0, 600};

// A site plan's worth of lines on white.
QImage renderedImage(const QSize& size)
{
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(Qt::black);
  for (int i = 0; i < 400; ++i)
  {
    const int x = (i * 7919) % size.width(), y = (i * 104729) % size.height();
    painter.drawLine(x, y, (x * 3 + 17) % size.width(), (y * 5 + 29) % size.height());
  }
  painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
  return image;
}

OdqPlotGeometry geometryFor(const Sheet& sheet, bool quarterTurn)
{
  OdqPlotGeometry g;
  const double k = sheet.dpi / 25.4;
  g.k = k;
  g.quarterTurn = quarterTurn;
  g.targetSize = QSize(int(sheet.widthMm * k), int(sheet.heightMm * k));
  int f = 1, s = std::max(g.targetSize.width(), g.targetSize.height());
  while (s > 3385)
  {
    f *= 2;
    s /= 2;
  }
  g.renderSize = QSize(g.targetSize.width() / f, g.targetSize.height() / f);
  g.plotRect = QRectF(QPointF(0, 0), QSizeF(g.targetSize));
  g.clip = g.plotRect;
  return g;
}

void plotToPdf(benchmark::State& state, const Sheet& sheet, bool transformPath)
{
  const bool quarterTurn = state.range(0) == 90;
  const OdqPlotGeometry g = geometryFor(sheet, quarterTurn);
  const QImage image = renderedImage(g.renderSize);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("plot.pdf"));
  // The paper is portrait for a quarter turn: the image is turned onto it.
  const QSizeF paper = quarterTurn ? QSizeF(sheet.heightMm, sheet.widthMm) : QSizeF(sheet.widthMm, sheet.heightMm);
  bool painted = false;
  for (auto _ : state)
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(paper, QPageSize::Millimeter));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setResolution(sheet.dpi);
    QPainter painter(&printer);
    const int rotation = quarterTurn ? 1 : 0;
    // The pixmap path paints nothing when the full-size pixmap cannot be made.
    painted = transformPath ? odqPaintPlotImage(painter, image, g, rotation, QPointF(), false)
                            : odqPaintPlotPixmap(painter, image, g, rotation, QPointF(), false);
    painter.end();
  }
  // A PDF whatever was painted; the image in it where it was, as it must be
  // on the transform's path.
  QFile written(file);
  const bool isPdf = written.open(QIODevice::ReadOnly) && written.read(5) == "%PDF-";
  const qint64 bytes = QFileInfo(file).size();
  kvnBenchCheck(state, isPdf, "no PDF was written");
  if (transformPath)
    kvnBenchCheck(state, painted, "the transform's path painted nothing");
  if (painted)
    kvnBenchCheck(state, bytes > 100000, "the painted PDF holds " + std::to_string(bytes) + " bytes");
  state.counters["pdfBytes"] = double(QFileInfo(file).size());
  state.counters["painted"] = painted ? 1.0 : 0.0;
}

void BM_A1_300dpi_Transform(benchmark::State& state) { plotToPdf(state, kA1, true); }
void BM_A1_300dpi_Pixmap(benchmark::State& state) { plotToPdf(state, kA1, false); }
void BM_A0_600dpi_Transform(benchmark::State& state) { plotToPdf(state, kA0, true); }
void BM_A0_600dpi_Pixmap(benchmark::State& state) { plotToPdf(state, kA0, false); }

BENCHMARK(BM_A1_300dpi_Transform)->Arg(0)->Arg(90)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_A1_300dpi_Pixmap)->Arg(0)->Arg(90)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_A0_600dpi_Transform)->Arg(0)->Arg(90)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_A0_600dpi_Pixmap)->Arg(0)->Arg(90)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
