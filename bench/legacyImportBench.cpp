// A generated legacy site plan of 1,000,000 entities (lines, arcs, polygons
// of 4 to 40 vertices, points) on 50 layers (KVN_LEGACY_BENCH_ENTITIES to
// change the count), in one run: the text read into UTF-16 alone; RapidJSON's
// SAX pass with a handler that does nothing; the reader into its record
// lists; the whole import into a new drawing; and the plain append of as
// many lines to a model space opened once. Targets: the reader at most 2x
// the bare pass, the import at most 1.5x the reader plus the plain append.
#include "kvnBenchDbRuntime.h"
#include "CDB.h"
#include "CQlnImporterFromJson.h"
#include "QlnImporter.h"
#include "kvnDbCompositeCurve.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <benchmark/benchmark.h>
#include <rapidjson/reader.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <string>
#include <map>
#include "OdRxClass.h"

#include "kvnBenchCheck.h"

namespace
{
// Read once and kept, so the generator, the append loop and the expected totals agree on one
// count. A variable that is set but isn't a number gives 0, a plan without entities.
int entityCount()
{
  static const int s_count = qEnvironmentVariableIsSet("KVN_LEGACY_BENCH_ENTITIES")
                               ? qEnvironmentVariableIntValue("KVN_LEGACY_BENCH_ENTITIES")
                               : 1000000;
  return s_count;
}

void runtime() { kvnBenchDbRuntime<kvnDbCompositeCurve>(); }

QString point(const char* name, double x, double y)
{
  return QStringLiteral("\"%1\": {\"x\": %2, \"y\": %3, \"z\": 0}").arg(QLatin1String(name)).arg(x).arg(y);
}

// Writes the plan on the first call and hands back the same path afterwards. The static directory
// keeps the file until the process ends, then removes it.
const QString& planFile()
{
  static QTemporaryDir s_dir;
  static QString s_path;
  if (!s_path.isEmpty())
    return s_path;
  s_path = s_dir.filePath(QStringLiteral("plan.qln"));
  QFile file(s_path);
  if (!file.open(QIODevice::WriteOnly))
    std::abort();
  QByteArray text = "{\"Layers\": [";
  for (int k = 0; k < 50; ++k)
    text += QStringLiteral("%1{\"id\": %2, \"name\": \"Layer %2\"}").arg(k ? "," : "").arg(k).toUtf8();
  text += "], \"Entities\": [\n";
  quint32 random = 7;
  // A fixed start value makes the plan the same on each run. Unsigned overflow wraps by
  // definition, and the shift drops the low 8 bits, the least random ones of such a generator,
  // leaving values below 2^24.
  const auto next = [&random] { return (random = random * 1664525u + 1013904223u) >> 8; };
  for (int e = 0; e < entityCount(); ++e)
  {
    const double x = double(next() % 100000) / 10.0, y = double(next() % 100000) / 10.0;
    const QString style = QStringLiteral("\"layer\": %1, \"lcolor\": %2, \"ltype\": 0, \"lwidth\": 1, ")
                            .arg(next() % 50)
                            .arg(next() % 256);
    QString entity;
    // The kinds take turns, and entitiesOfKind() relies on this order: 10 entities give 3 lines, 3
    // arcs, 2 polygons and 2 points. A case added or moved here changes the expected counts below.
    switch (e % 4)
    {
    case 0: entity = "{\"line\": {" + style + point("p1", x, y) + ", " + point("p2", x + 3, y + 1) + "}}"; break;
    case 1:
      entity = "{\"arc\": {" + style + "\"arc\": {" + point("p", x, y) +
               ", \"r\": 2.5, \"angle\": 120, \"i\": {\"x\": 1, \"y\": 0, \"z\": 0}, \"j\": {\"x\": 0, \"y\": 1, "
               "\"z\": 0}}}}";
      break;
    case 2:
    {
      // The remainder is 0 to 36, hence 4 to 40 vertices.
      const int n = 4 + int(next() % 37);
      entity = "{\"spol\": {" + style + "\"data\": {\"loop\": [";
      for (int v = 0; v < n; ++v)
      {
        // Vertices lie on a circle of radius 5 about (x, y). With n = 4 they are at 0, 90, 180 and
        // 270 degrees; the first is not repeated at the end.
        const double a = 6.283185307179586 * v / n;
        entity += QStringLiteral("%1{%2}").arg(v ? "," : "").arg(point("point", x + 5 * std::cos(a), y + 5 * std::sin(a)));
      }
      entity += "]}}}";
      break;
    }
    default: entity = "{\"point\": {" + style + point("point", x, y) + "}}"; break;
    }
    // The comma goes before an entity and depends on e, not on the buffer being empty, so a flush
    // below cannot lose one and none trails the last entity.
    text += (e ? ",\n" : "") + entity.toUtf8();
    // Written out in pieces of a little over 64 MiB, so a large plan is not held in memory whole.
    if (text.size() > (64 << 20))
      file.write(text), text.clear();
  }
  text += "]}\n";
  file.write(text);
  return s_path;
}

QString planText()
{
  QString text, error;
  if (!readLegacyText(planFile(), text, error))
    std::abort();
  return text;
}

// The base class passes the parse events it receives to Default(). Returning true keeps the parse
// going; false would end it with an error.
struct NullHandler : rapidjson::BaseReaderHandler<rapidjson::UTF16<char16_t>, NullHandler>
{
  bool Default() { return true; }
};

// The entities of the plan whose index modulo 4 is `kind` (0 lines, 1 arcs,
// 2 polygons, 3 points).
long long entitiesOfKind(int kind) { return (entityCount() - kind + 3) / 4; }

// The entities in a drawing's model space by class name.
std::map<std::string, long long> modelSpaceEntities(OdDbDatabase* pDb)
{
  std::map<std::string, long long> kinds;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    ++kinds[OdString(it->entity()->isA()->name()).toUtf8()];
  return kinds;
}

void BM_ReadText(benchmark::State& state)
{
  // Makes the file before the clock starts, or the first round would also pay for generating it.
  planFile();
  long long size = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(size = planText().size());
  // The file is ASCII: a character a byte.
  kvnBenchExpect(state, "characters", size, QFileInfo(planFile()).size());
}

void BM_BareSaxPass(benchmark::State& state)
{
  const QString text = planText();
  long long consumed = 0;
  for (auto _ : state)
  {
    typedef rapidjson::UTF16<char16_t> Utf16;
    // The stream reads the string's own buffer up to its terminating zero, so text must outlive
    // it.
    rapidjson::GenericStringStream<Utf16> stream(reinterpret_cast<const char16_t*>(text.utf16()));
    // The null allocator makes the reader create its own; 256 is the starting size of its stack in
    // bytes, which can grow.
    rapidjson::GenericReader<Utf16, Utf16, rapidjson::CrtAllocator> json(nullptr, 256);
    NullHandler handler;
    if (json.Parse<rapidjson::kParseIterativeFlag>(stream, handler).IsError())
      std::abort();
    // Tell() counts UTF-16 units, not bytes, so it compares directly with text.size().
    consumed = (long long)stream.Tell();
  }
  // The pass read the whole text.
  kvnBenchExpect(state, "characters read", consumed, text.size());
}

void BM_ReaderIntoLists(benchmark::State& state)
{
  const QString text = planText();
  // No list can have size -1, so counts that were never filled in fail the checks.
  std::vector<long long> counts(5, -1);
  for (auto _ : state)
  {
    CQlnImporterFromJson reader;
    readLegacyDocument(reinterpret_cast<const char16_t*>(text.utf16()), reader);
    benchmark::DoNotOptimize(reader.lines.data());
    state.PauseTiming();
    // The order matters: the first four follow the e % 4 kinds of the plan and are compared by
    // index, with the layers last.
    counts = {(long long)reader.lines.size(), (long long)reader.arcs.size(), (long long)reader.polygons.size(),
              (long long)reader.points.size(), (long long)reader.layers.size()};
    {
      // The polygons move into a temporary that dies at the closing brace, so their destruction
      // falls while the timer is stopped. The other lists go with reader at the end of the round,
      // after it resumes.
      CQlnImporterFromJson gone;
      std::swap(gone.polygons, reader.polygons);
    }
    state.ResumeTiming();
  }
  // Every entity in its list.
  const char* kinds[] = {"lines", "arcs", "polygons", "points"};
  for (int k = 0; k < 4; ++k)
    kvnBenchExpect(state, kinds[k], counts[size_t(k)], entitiesOfKind(k));
  kvnBenchExpect(state, "layers", counts[4], 50);
}

void BM_WholeImport(benchmark::State& state)
{
  runtime();
  const QString text = planText();
  std::map<std::string, long long> entities;
  for (auto _ : state)
  {
    OdDbDatabasePtr pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    {
      // The inner scope destroys the builder while the timer still runs, so its cleanup counts as
      // import time, and before the drawing is examined and released.
      CDB builder(pDb, QString(), nullptr);
      if (!parseLegacyDocument(reinterpret_cast<const char16_t*>(text.utf16()), builder))
        std::abort();
    }
    state.PauseTiming();
    entities = modelSpaceEntities(pDb);
    // Released here, or the drawing would be torn down at the end of the round with the timer
    // running.
    pDb.release();
    state.ResumeTiming();
  }
  // Each entity of the plan as its kind, and the import's one reference of
  // its "LINES" block.
  const char* classes[] = {"OdDbLine", "OdDbArc", "OdDbPolyline", "OdDbPoint"};
  for (int k = 0; k < 4; ++k)
    kvnBenchExpect(state, classes[k], entities[classes[k]], entitiesOfKind(k));
  kvnBenchExpect(state, "block references", entities["OdDbBlockReference"], 1);
  // The lookups above insert a zero for a class that is absent, so a missing kind shows in its own
  // count; this check finds kinds beyond those five.
  kvnBenchExpect(state, "kinds of entity", (long long)entities.size(), 5);
}

void BM_PlainAppend(benchmark::State& state)
{
  runtime();
  std::map<std::string, long long> entities;
  for (auto _ : state)
  {
    OdDbDatabasePtr pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < entityCount(); ++i)
    {
      OdDbLinePtr line = OdDbLine::createObject();
      // Lines have the same (3, 1) extent as the plan's, so both benchmarks create similar ones.
      line->setStartPoint(OdGePoint3d(i, 0.5 * i, 0.0));
      line->setEndPoint(OdGePoint3d(i + 3, 0.5 * i + 1, 0.0));
      space->appendOdDbEntity(line);
    }
    state.PauseTiming();
    // Closes the model space, open for writing until now, before modelSpaceEntities() opens it for
    // reading.
    space.release();
    entities = modelSpaceEntities(pDb);
    pDb.release();
    state.ResumeTiming();
  }
  kvnBenchExpect(state, "lines appended", entities["OdDbLine"], entityCount());
  kvnBenchExpect(state, "kinds of entity", (long long)entities.size(), 1);
}
} // namespace

BENCHMARK(BM_ReadText)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BareSaxPass)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReaderIntoLists)->Unit(benchmark::kMillisecond)->Iterations(2);
// One round, as it builds a full drawing; the fixed number replaces the library's own choice of
// how often to repeat.
BENCHMARK(BM_WholeImport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainAppend)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
