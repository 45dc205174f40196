// The PDF export over large drawings.
//  (a) the export of a layout showing 10^5 solid hatches, texts and
//      polylines in equal shares, through the PDF module into memory,
//      against a plain loop painting the same primitives with a QPainter
//      onto a QPdfWriter at the same page, resolution and scale; after the
//      timed loops both read back through poppler with one page, the
//      export's inked about as much as the painting's.
//  (b) over a million entities (hatches, texts and lines in equal shares, in
//      true colours): applyHatchPrintMode and applyTextPrintMode in Grayscale, each inside a
//      transaction aborted afterwards, against a plain loop that opens every
//      entity of model space for read.
// KVN_PDF_BENCH_SCALE divides the entity counts, for a quicker run.
//   build/bench/pdfExportBench [--benchmark_filter=...]
#include "OdDbServicesTestUtils.h"
#include "kvnBenchScale.h"
#include "kvnPrintModes.h"

#include "OdCmEntityColor.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbHatch.h"
#include "OdDbLine.h"
#include "OdDbPolyline.h"
#include "OdDbText.h"
#include "OdGs.h"
#include "OdPdfExport.h"
#include "OdRxDynamicLinker.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <poppler-qt5.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
int scale() { return kvnBenchScale("KVN_PDF_BENCH_SCALE"); }

struct Drawing
{
  OdDbRuntimeScope runtime;
  OdDbDatabasePtr db;
  // A hatch and a text in a colour that is not grey, for the checks.
  OdDbObjectId hatch, text;

  Drawing()
  {
    db = runtime.services().createDatabase(true, OdDb::kMetric);
    db->setCurrentLayout(db->getModelSpaceId());
    OdDbBlockTableRecordPtr model = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const int count = 1000000 / scale();
    for (int i = 0; i < count; ++i)
    {
      OdDbEntityPtr entity;
      switch (i % 3)
      {
      case 0: entity = OdDbHatch::createObject(); break;
      case 1:
      {
        OdDbTextPtr text = OdDbText::createObject();
        text->setTextString(L"Plan");
        entity = text;
        break;
      }
      default: entity = OdDbLine::createObject(); break;
      }
      const OdDbObjectId id = model->appendOdDbEntity(entity);
      OdCmColor color;
      color.setRGB(OdUInt8(i), OdUInt8(i >> 8), OdUInt8(i >> 16));
      entity->setColor(color);
      if (i == 3)
        hatch = id;
      else if (i == 4)
        text = id;
    }
  }
};

Drawing& drawing()
{
  static std::unique_ptr<Drawing> d(new Drawing);
  return *d;
}

bool grey(const OdDbObjectId& id)
{
  const OdCmColor c = OdDbEntityPtr(id.safeOpenObject())->color();
  return c.red() == c.green() && c.green() == c.blue();
}

// Inside the mode's transaction: the mode answered eOk and turned the
// entity grey (or, for a mode that changes nothing, left it as it was).
void modeChecked(benchmark::State& state, OdResult result, const OdDbObjectId& id, bool greyed)
{
  if (result != eOk || grey(id) != greyed)
    state.SkipWithError("the print mode did not give the entity its colour");
}

void BM_PlainReadLoop(benchmark::State& state)
{
  OdDbDatabase* db = drawing().db.get();
  size_t n = 0;
  for (auto _ : state)
  {
    OdDbBlockTableRecordPtr model = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    n = 0;
    for (OdDbObjectIteratorPtr it = model->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr entity = it->entity(OdDb::kForRead);
      n += entity->isKindOf(OdDbHatch::desc()) ? 1 : 0;
    }
    benchmark::DoNotOptimize(n);
  }
  // Every third entity is a hatch.
  if (n != size_t((1000000 / scale() + 2) / 3))
    state.SkipWithError("the loop did not find every hatch");
}
BENCHMARK(BM_PlainReadLoop)->Unit(benchmark::kMillisecond);

// Each round applies the mode inside a transaction that is aborted after the
// greyed entity is checked.
template <class Apply>
void grayscaleTimed(benchmark::State& state, Apply apply, const OdDbObjectId& greyed)
{
  OdDbDatabase* db = drawing().db.get();
  for (auto _ : state)
  {
    db->startTransaction();
    const OdResult result = apply(db);
    benchmark::DoNotOptimize(result);
    state.PauseTiming();
    modeChecked(state, result, greyed, true);
    db->abortTransaction();
    state.ResumeTiming();
  }
}

void BM_HatchGrayscale(benchmark::State& state)
{
  grayscaleTimed(state, [](OdDbDatabase* db) {
    return kvn::utilities::applyHatchPrintMode(kvn::utilities::HatchPrintMode::Grayscale, db);
  }, drawing().hatch);
}
BENCHMARK(BM_HatchGrayscale)->Unit(benchmark::kMillisecond);

void BM_TextGrayscale(benchmark::State& state)
{
  grayscaleTimed(state, [](OdDbDatabase* db) {
    return kvn::utilities::applyTextPrintMode(kvn::utilities::TextPrintMode::Grayscale, db);
  }, drawing().text);
}
BENCHMARK(BM_TextGrayscale)->Unit(benchmark::kMillisecond);

// The walk alone: a mode that changes nothing.
void BM_TextWalkOnly(benchmark::State& state)
{
  OdDbDatabase* db = drawing().db.get();
  OdResult result = eOk;
  for (auto _ : state)
    benchmark::DoNotOptimize(result = kvn::utilities::applyTextPrintMode(static_cast<kvn::utilities::TextPrintMode>(3), db));
  modeChecked(state, result, drawing().text, false);
}
BENCHMARK(BM_TextWalkOnly)->Unit(benchmark::kMillisecond);
// (a): 10^5 entities on a 1000 x 1000 grid of cells 10 units wide.
struct PlanDrawing
{
  OdDbRuntimeScope runtime;
  OdDbDatabasePtr db;

  PlanDrawing()
  {
    odgsInitialize();
    db = runtime.services().createDatabase(true, OdDb::kMetric);
    db->setCurrentLayout(db->getModelSpaceId());
    OdDbBlockTableRecordPtr model = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const int count = 100000 / scale();
    for (int i = 0; i < count; ++i)
    {
      const double x = 10.0 * (i % 316), y = 10.0 * (i / 316);
      OdDbEntityPtr entity;
      switch (i % 3)
      {
      case 0:
      {
        OdDbHatchPtr hatch = OdDbHatch::createObject();
        hatch->setPattern(OdDbHatch::kPreDefined, OD_T("SOLID"));
        OdGePoint2dArray loop;
        for (const OdGePoint2d& q : {OdGePoint2d(x, y), OdGePoint2d(x + 8, y), OdGePoint2d(x + 8, y + 8),
                                     OdGePoint2d(x, y + 8)})
          loop.append(q);
        hatch->appendLoop(OdDbHatch::kExternal | OdDbHatch::kPolyline, loop, OdGeDoubleArray());
        entity = hatch;
        break;
      }
      case 1:
      {
        OdDbTextPtr text = OdDbText::createObject();
        text->setTextString(L"Plan");
        text->setPosition(OdGePoint3d(x, y, 0));
        text->setHeight(3.0);
        entity = text;
        break;
      }
      default:
      {
        OdDbPolylinePtr line = OdDbPolyline::createObject();
        line->addVertexAt(0, OdGePoint2d(x, y));
        line->addVertexAt(1, OdGePoint2d(x + 8, y + 4));
        line->addVertexAt(2, OdGePoint2d(x + 4, y + 8));
        entity = line;
        break;
      }
      }
      entity->setColorIndex(OdUInt16(1 + i % 7));
      model->appendOdDbEntity(entity);
    }
  }
};

PlanDrawing& plan()
{
  static std::unique_ptr<PlanDrawing> d(new PlanDrawing);
  return *d;
}

PdfExportParameters planParameters()
{
  PdfExportParameters params;
  params.database = plan().db;
  params.layouts.push_back(OD_T("Model"));
  PdfPageParameters page;
  page.set(841.0, 594.0, 10.0, 10.0, 10.0, 10.0);
  params.pageParameters.push_back(page);
  params.exportFlags = PdfExportParameters::kFlateCompression | PdfExportParameters::kZoomToExtentsMode;
  return params;
}

// What another reader (poppler) sees of a PDF: its pages, the first page's
// size in points and the share of it that is not white at 20 dots per inch.
struct PdfFigures
{
  int pages = 0;
  QSizeF size;
  double ink = 0.0;
};

PdfFigures figuresOf(const QByteArray& pdf)
{
  PdfFigures f;
  std::unique_ptr<Poppler::Document> document(Poppler::Document::loadFromData(pdf));
  if (!document || document->isLocked())
    return f;
  f.pages = document->numPages();
  std::unique_ptr<Poppler::Page> page(f.pages > 0 ? document->page(0) : nullptr);
  if (!page)
    return f;
  f.size = page->pageSizeF();
  const QImage image = page->renderToImage(20.0, 20.0);
  long inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      inked += qGray(image.pixel(x, y)) < 250 ? 1 : 0;
  f.ink = image.isNull() ? 0.0 : double(inked) / (double(image.width()) * image.height());
  return f;
}

// The plain painting's PDF of the plan, made once, for the export's check.
const PdfFigures& peerFigures();

// After the timed loop: the export's PDF has one page of the peer's size
// and inks about as much of it as the peer's painting of the same primitives.
void pdfChecked(benchmark::State& state, const QByteArray& pdf)
{
  const PdfFigures got = figuresOf(pdf), want = peerFigures();
  const bool same = got.pages == 1 && want.pages == 1 &&
                    std::fabs(got.size.width() - want.size.width()) <= 1.0 &&
                    std::fabs(got.size.height() - want.size.height()) <= 1.0 && want.ink > 0.0 &&
                    got.ink >= 0.5 * want.ink && got.ink <= 2.0 * want.ink;
  if (!same)
    state.SkipWithError(("the PDF has " + std::to_string(got.pages) + " pages, " + std::to_string(got.ink) +
                         " of its first inked, for " + std::to_string(want.pages) + ", " +
                         std::to_string(want.ink)).c_str());
}

void BM_ExportLayout(benchmark::State& state)
{
  plan();
  odPdfRegisterExportModule();
  OdPdfExportModulePtr module = OdPdfExportModule::cast(odrxDynamicLinker()->loadApp(OD_T("TD_PdfExport"), false));
  OdPdfExportPtr exporter = module->create();
  size_t bytes = 0;
  OdMemoryStreamPtr stream;
  for (auto _ : state)
  {
    PdfExportParameters params = planParameters();
    stream = OdMemoryStream::createNew();
    params.outputStream = stream;
    if (exporter->exportPdf(params) != 0)
    {
      state.SkipWithError("the export failed");
      return;
    }
    bytes = size_t(stream->length());
  }
  state.counters["bytes"] = double(bytes);
  QByteArray pdf(int(stream->length()), Qt::Uninitialized);
  stream->seek(0, OdDb::kSeekFromStart);
  stream->getBytes(pdf.data(), OdUInt32(pdf.size()));
  pdfChecked(state, pdf);
}
BENCHMARK(BM_ExportLayout)->Unit(benchmark::kMillisecond);

// The same primitives painted straight from the entities' own geometry.
QByteArray paintPlan()
{
  OdDbDatabase* db = plan().db.get();
  const PdfExportParameters params = planParameters();
  const PdfPageParameters& page = params.pageParameters[0];
  {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(params.geomDpi);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(page.paperWidth(), page.paperHeight()), QPageSize::Millimeter),
                                     QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The grid's extents fitted to the page, y up.
    const double k = std::min(writer.width() / 3160.0, writer.height() / 3170.0);
    painter.setTransform(QTransform(k, 0, 0, -k, 0, writer.height()));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(100);
    const ODCOLORREF* palette = odcmAcadPalette(ODRGB(255, 255, 255));
    OdDbBlockTableRecordPtr model = db->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = model->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr entity = it->entity(OdDb::kForRead);
      const ODCOLORREF rgb = palette[entity->colorIndex() & 0xFF];
      const QColor color = QColor::fromRgb(ODGETRED(rgb), ODGETGREEN(rgb), ODGETBLUE(rgb));
      if (OdDbHatch* hatch = dynamic_cast<OdDbHatch*>(entity.get()))
      {
        OdGePoint2dArray vertices;
        OdGeDoubleArray bulges;
        OdInt32 loopType = 0;
        hatch->getLoopAt(0, loopType, vertices, bulges);
        QPainterPath path;
        QPolygonF polygon;
        for (const OdGePoint2d& p : vertices)
          polygon.append(QPointF(p.x, p.y));
        path.addPolygon(polygon);
        path.closeSubpath();
        painter.fillPath(path, color);
      }
      else if (OdDbText* text = dynamic_cast<OdDbText*>(entity.get()))
      {
        painter.save();
        const OdGePoint3d at = text->position();
        painter.translate(at.x, at.y);
        painter.scale(text->height() / 73.0, -text->height() / 73.0);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(QPointF(0, 0), text->textString().toQString());
        painter.restore();
      }
      else if (OdDbPolyline* line = dynamic_cast<OdDbPolyline*>(entity.get()))
      {
        QPolygonF polygon;
        for (unsigned i = 0; i < line->numVerts(); ++i)
        {
          OdGePoint2d p;
          line->getPointAt(i, p);
          polygon.append(QPointF(p.x, p.y));
        }
        painter.setPen(QPen(color, 0));
        painter.drawPolyline(polygon);
      }
    }
    painter.end();
    return data;
  }
}

const PdfFigures& peerFigures()
{
  static const PdfFigures figures = figuresOf(paintPlan());
  return figures;
}

void BM_PlainPainting(benchmark::State& state)
{
  QByteArray data;
  for (auto _ : state)
    data = paintPlan();
  state.counters["bytes"] = double(data.size());
  // The painting reads back as one page with the plan on it.
  const PdfFigures f = figuresOf(data);
  if (f.pages != 1 || !(f.ink > 0.0))
    state.SkipWithError("the painted PDF does not read back with the plan");
}
BENCHMARK(BM_PlainPainting)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
  // Texts are painted with the fonts of a GUI application.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
