// The PDF export's print-mode walk over a large model space: a million
// entities (hatches, texts and lines in equal shares, in true colours).
//  (b) applyHatchPrintMode and applyTextPrintMode in Grayscale, each inside a
//      transaction aborted afterwards, against a plain loop that opens every
//      entity of model space for read.
// KVN_PDF_BENCH_SCALE divides the entity count, for a quicker run. The
// export of a layout against plain painting, (a), waits for the PDF writer.
//   build/bench/pdfExportBench [--benchmark_filter=...]
#include "OdDbServicesTestUtils.h"
#include "kvnPrintModes.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbHatch.h"
#include "OdDbLine.h"
#include "OdDbText.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
int scale()
{
  const char* s = std::getenv("KVN_PDF_BENCH_SCALE");
  const int v = s ? std::atoi(s) : 1;
  return v > 0 ? v : 1;
}

struct Drawing
{
  OdDbRuntimeScope runtime;
  OdDbDatabasePtr db;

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
      model->appendOdDbEntity(entity);
      OdCmColor color;
      color.setRGB(OdUInt8(i), OdUInt8(i >> 8), OdUInt8(i >> 16));
      entity->setColor(color);
    }
  }
};

Drawing& drawing()
{
  static std::unique_ptr<Drawing> d(new Drawing);
  return *d;
}

void BM_PlainReadLoop(benchmark::State& state)
{
  OdDbDatabase* db = drawing().db.get();
  for (auto _ : state)
  {
    OdDbBlockTableRecordPtr model = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    size_t n = 0;
    for (OdDbObjectIteratorPtr it = model->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr entity = it->entity(OdDb::kForRead);
      n += entity->isKindOf(OdDbHatch::desc()) ? 1 : 0;
    }
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_PlainReadLoop)->Unit(benchmark::kMillisecond);

void BM_HatchGrayscale(benchmark::State& state)
{
  OdDbDatabase* db = drawing().db.get();
  for (auto _ : state)
  {
    db->startTransaction();
    benchmark::DoNotOptimize(kvn::utilities::applyHatchPrintMode(kvn::utilities::HatchPrintMode::Grayscale, db));
    state.PauseTiming();
    db->abortTransaction();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HatchGrayscale)->Unit(benchmark::kMillisecond);

void BM_TextGrayscale(benchmark::State& state)
{
  OdDbDatabase* db = drawing().db.get();
  for (auto _ : state)
  {
    db->startTransaction();
    benchmark::DoNotOptimize(kvn::utilities::applyTextPrintMode(kvn::utilities::TextPrintMode::Grayscale, db));
    state.PauseTiming();
    db->abortTransaction();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TextGrayscale)->Unit(benchmark::kMillisecond);

// The walk alone: a mode that changes nothing.
void BM_TextWalkOnly(benchmark::State& state)
{
  OdDbDatabase* db = drawing().db.get();
  for (auto _ : state)
    benchmark::DoNotOptimize(kvn::utilities::applyTextPrintMode(static_cast<kvn::utilities::TextPrintMode>(3), db));
}
BENCHMARK(BM_TextWalkOnly)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
