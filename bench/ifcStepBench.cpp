// Reading and writing STEP files of IFC 4.3, on files generated here: face-based
// wall models and a terrain written triangle by triangle, at 10^5, 10^6 and
// 3*10^6 instances. Peers in the same run: a plain scan that counts the ';'
// outside strings (the index pass's floor), a plain loop that formats the same
// numbers into one buffer (the writer's floor), and web-ifc's OpenModel and
// SaveModel on the same files when tools/ifccheck is installed (its own
// timings, as counters of the WebIfc rows).
//
// Targets: full read <= 0.5 x web-ifc's open; index pass <= 8 x plain scan;
// write <= 3 x formatting loop; GUID hash and inverse index each <= 1 x full read.
#include "OdIfcFile.h"
#include "OdDAIModelData.h"
#include "OdStepSyntax.h"

#include "kvnBenchIfcCheck.h"
#include "kvnBenchCheck.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <string>

namespace
{
enum Kind { kWalls = 0, kTerrain = 1 };

OdStaticRxObject<OdExIfcHostAppServices>& services()
{
  static OdStaticRxObject<OdExIfcHostAppServices> s;
  return s;
}

std::string header()
{
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
         "FILE_NAME('bench.ifc','2026-01-01T00:00:00',(''),(''),'','','');\nFILE_SCHEMA(('IFC4X3_ADD2'));\nENDSEC;\nDATA;\n";
}

void real(std::string& out, double v) { OdDAI::detail::formatReal(v, out); }

// What each generated file holds, for the checks after the timed loops: its
// instances and the aggregations of the project (one per wall).
struct Generated
{
  long instances = 0;
  long aggregates = 0;
};

std::map<std::pair<int, long>, Generated>& generated()
{
  static std::map<std::pair<int, long>, Generated> counts;
  return counts;
}

// The statements of the generated text outside its instances: the header's
// seven and the data section's end and the file's.
constexpr long kFrameStatements = 9;

// The ';' outside strings: the statements of a STEP text.
long statements(const char* text, std::size_t size)
{
  long count = 0;
  bool inString = false;
  for (std::size_t i = 0; i < size; ++i)
  {
    if (text[i] == '\'')
      inString = !inString;
    else if (text[i] == ';' && !inString)
      ++count;
  }
  return count;
}

// The generated text: a project, a context, then walls of face-based surface models
// (28 instances each) or a terrain of shared points and one face per triangle.
std::string generate(Kind kind, long instances)
{
  std::string s = header();
  long n = 0;
  auto id = [&]() { return ++n; };
  s += "#1=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'Bench',$,$,$,$,$,$);\n";
  s += "#2=IFCCARTESIANPOINT((0.,0.,0.));\n#3=IFCAXIS2PLACEMENT3D(#2,$,$);\n";
  s += "#4=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#3,$);\n";
  n = 4;
  auto guid = [](long k) {
    unsigned char b[16] = {};
    for (int i = 0; i < 8; ++i)
      b[i] = (unsigned char)(k >> (8 * i));
    b[15] = 7;
    return std::string(OdDAI::CompressedGUID::fromBytes(b).c_str());
  };
  char buf[32];
  auto ref = [&](long k) {
    s += '#';
    s.append(buf, std::to_chars(buf, buf + sizeof buf, k).ptr);
  };
  auto start = [&](long k, const char* name) {
    ref(k);
    s += '=';
    s += name;
    s += '(';
  };
  long aggregates = 0;
  if (kind == kWalls)
  {
    long w = 0;
    while (n + 28 <= instances)
    {
      const double x = double(w % 1000) * 5.0, y = double(w / 1000) * 5.0;
      long pts[8];
      for (int i = 0; i < 8; ++i)
      {
        pts[i] = id();
        start(pts[i], "IFCCARTESIANPOINT");
        s += '(';
        real(s, x + (i & 1) * 4.0);
        s += ',';
        real(s, y + ((i >> 1) & 1) * 0.25);
        s += ',';
        real(s, (i >> 2) * 1.2);
        s += "));\n";
      }
      const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
      long faceIds[6];
      for (int f = 0; f < 6; ++f)
      {
        const long loop = id();
        start(loop, "IFCPOLYLOOP");
        s += '(';
        for (int k = 0; k < 4; ++k)
        {
          if (k)
            s += ',';
          ref(pts[faces[f][k]]);
        }
        s += "));\n";
        const long bound = id();
        start(bound, "IFCFACEOUTERBOUND");
        ref(loop);
        s += ",.T.);\n";
        faceIds[f] = id();
        start(faceIds[f], "IFCFACE");
        s += '(';
        ref(bound);
        s += "));\n";
      }
      const long set = id();
      start(set, "IFCCONNECTEDFACESET");
      s += '(';
      for (int f = 0; f < 6; ++f)
      {
        if (f)
          s += ',';
        ref(faceIds[f]);
      }
      s += "));\n";
      const long fbsm = id();
      start(fbsm, "IFCFACEBASEDSURFACEMODEL");
      s += '(';
      ref(set);
      s += "));\n";
      const long wall = id();
      start(wall, "IFCWALL");
      s += '\'' + guid(wall) + "',$,'Wall " + std::to_string(w) + "',$,$,$,$,$,.SOLIDWALL.);\n";
      const long rel = id();
      start(rel, "IFCRELAGGREGATES");
      s += '\'' + guid(rel) + "',$,$,$,#1,(";
      ref(wall);
      s += "));\n";
      ++aggregates;
      ++w;
    }
  }
  else
  {
    // A grid of points, two triangles per cell, each a loop, a bound and a face.
    const long cells = (instances - n) / 7;
    const long side = std::max(2L, long(std::sqrt(double(cells))) + 1);
    const long first = n + 1;
    for (long j = 0; j <= side; ++j)
      for (long i = 0; i <= side; ++i)
      {
        start(id(), "IFCCARTESIANPOINT");
        s += '(';
        real(s, i * 1.5);
        s += ',';
        real(s, j * 1.5);
        s += ',';
        real(s, std::sin(i * 0.1) * std::cos(j * 0.07) * 3.0);
        s += "));\n";
      }
    auto corner = [&](long i, long j) { return first + j * (side + 1) + i; };
    for (long c = 0; c < cells && n + 3 <= instances; ++c)
      for (int t = 0; t < 2 && n + 3 <= instances; ++t)
      {
        const long i = c % side, j = c / side % side;
        const long a = corner(i, j), b = corner(i + 1, j), d = corner(i + 1, j + 1), e = corner(i, j + 1);
        const long loop = id();
        start(loop, "IFCPOLYLOOP");
        s += '(';
        ref(a);
        s += ',';
        ref(t ? d : b);
        s += ',';
        ref(t ? e : d);
        s += "));\n";
        const long bound = id();
        start(bound, "IFCFACEOUTERBOUND");
        ref(loop);
        s += ",.T.);\n";
        start(id(), "IFCFACE");
        s += '(';
        ref(bound);
        s += "));\n";
      }
  }
  s += "ENDSEC;\nEND-ISO-10303-21;\n";
  generated()[{kind, instances}] = {n, aggregates};
  return s;
}

// The file of a kind and size, written once per run into the temporary folder.
const QString& fileOf(Kind kind, long instances)
{
  static std::map<std::pair<int, long>, QString> files;
  QString& path = files[{kind, instances}];
  if (path.isEmpty())
  {
    path = QDir::temp().filePath(QStringLiteral("ifcStepBench-%1-%2.ifc").arg(kind ? "terrain" : "walls").arg(instances));
    const std::string text = generate(kind, instances);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
      f.write(text.data(), qint64(text.size()));
  }
  return path;
}

QByteArray bytesOf(Kind kind, long instances)
{
  QFile f(fileOf(kind, instances));
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

OdIfcFilePtr readIndexed(Kind kind, long instances)
{
  OdIfcFilePtr file = services().createDatabase(0);
  if (file->readFile(OdString::fromQString(fileOf(kind, instances))) != eOk)
    std::abort();
  return file;
}

// Opens every instance and tests its first attribute; the instances whose
// first attribute is set.
long parseAll(const OdIfcFilePtr& file)
{
  OdDAI::ModelPtr m = file->getModel();
  long set = 0;
  for (const OdDAIObjectId& id : m->getInstances())
  {
    OdDAI::ApplicationInstancePtr inst = id.openObject();
    if (inst->testAttr(inst->getInstanceType()->explicitAttributes().front()->lowerName().c_str()))
      ++set;
  }
  return set;
}

void sizes(benchmark::internal::Benchmark* b)
{
  for (int kind : {kWalls, kTerrain})
    for (long n : {100000L, 1000000L, 3000000L})
      b->Args({kind, n});
  b->Unit(benchmark::kMillisecond)->Iterations(1);
}

const Generated& expected(const benchmark::State& state)
{
  fileOf(Kind(state.range(0)), state.range(1));
  return generated()[{int(state.range(0)), long(state.range(1))}];
}

long expectedInstances(const benchmark::State& state) { return expected(state).instances; }

void BM_PlainScan(benchmark::State& state)
{
  const QByteArray bytes = bytesOf(Kind(state.range(0)), state.range(1));
  long count = 0;
  for (auto _ : state)
  {
    count = statements(bytes.constData(), std::size_t(bytes.size()));
    benchmark::DoNotOptimize(count);
  }
  kvnBenchExpect(state, "statements", count, expectedInstances(state) + kFrameStatements);
}
BENCHMARK(BM_PlainScan)->Apply(sizes);

void BM_IndexPass(benchmark::State& state)
{
  fileOf(Kind(state.range(0)), state.range(1));
  long count = 0;
  for (auto _ : state)
  {
    OdIfcFilePtr file = readIndexed(Kind(state.range(0)), state.range(1));
    benchmark::DoNotOptimize(file);
    state.PauseTiming();
    count = long(file->getModel()->getInstances().size());
    file = nullptr;
    state.ResumeTiming();
  }
  kvnBenchExpect(state, "instances", count, expectedInstances(state));
}
BENCHMARK(BM_IndexPass)->Apply(sizes);

void BM_FullRead(benchmark::State& state)
{
  fileOf(Kind(state.range(0)), state.range(1));
  long set = 0;
  for (auto _ : state)
  {
    OdIfcFilePtr file = readIndexed(Kind(state.range(0)), state.range(1));
    set = parseAll(file);
    state.PauseTiming();
    file = nullptr;
    state.ResumeTiming();
  }
  // Every generated instance has its first attribute set but the context's ($).
  kvnBenchExpect(state, "instances read with their first attribute", set, expectedInstances(state) - 1);
}
BENCHMARK(BM_FullRead)->Apply(sizes);

void BM_GuidHash(benchmark::State& state)
{
  bool found = false;
  for (auto _ : state)
  {
    state.PauseTiming();
    OdIfcFilePtr file = readIndexed(Kind(state.range(0)), state.range(1));
    OdDAI::CompressedGUID g;
    g = "0YvctVUKr0kugbFTf53O9L";
    state.ResumeTiming();
    const OdDAIObjectId project = file->getEntityId(g);
    benchmark::DoNotOptimize(project);
    state.PauseTiming();
    found = project == file->getModel()->getInstance(1);
    file = nullptr;
    state.ResumeTiming();
  }
  if (!found)
    state.SkipWithError("the project's GUID did not give the project");
}
BENCHMARK(BM_GuidHash)->Apply(sizes);

void BM_InverseIndex(benchmark::State& state)
{
  long listed = -1;
  for (auto _ : state)
  {
    state.PauseTiming();
    OdIfcFilePtr file = readIndexed(Kind(state.range(0)), state.range(1));
    const OdDAIObjectId project = file->getModel()->getInstance(1);
    state.ResumeTiming();
    const OdRxValue decomposedBy = project.openObject()->getInverseAttr("isdecomposedby");
    benchmark::DoNotOptimize(decomposedBy);
    state.PauseTiming();
    OdDAIObjectIds ids;
    listed = !decomposedBy.isEmpty() && (decomposedBy >> ids) ? long(ids.size()) : -1;
    file = nullptr;
    state.ResumeTiming();
  }
  kvnBenchExpect(state, "aggregations of the project", listed, expected(state).aggregates);
}
BENCHMARK(BM_InverseIndex)->Apply(sizes);

void BM_Write(benchmark::State& state)
{
  OdIfcFilePtr file = readIndexed(Kind(state.range(0)), state.range(1));
  parseAll(file);
  std::string text;
  for (auto _ : state)
  {
    text = file->writeText(false);
    benchmark::DoNotOptimize(text.size());
  }
  // The written text holds every instance read, in statements of its own.
  kvnBenchExpect(state, "statements written", statements(text.data(), text.size()),
          expectedInstances(state) + kFrameStatements);
}
BENCHMARK(BM_Write)->Apply(sizes);

// The same numbers formatted into one buffer: every real, integer and reference the
// write formats, with a separator each.
void collect(const OdDAI::detail::Value& v, std::vector<double>& reals, std::vector<std::uint64_t>& ints)
{
  using OdDAI::detail::Value;
  switch (v.kind())
  {
  case Value::kReal: reals.push_back(v.asReal()); break;
  case Value::kInteger: ints.push_back(std::uint64_t(v.asInteger())); break;
  case Value::kRef: ints.push_back(v.asRef() ? v.asRef()->number : 0); break;
  case Value::kList:
  case Value::kTyped:
    for (const Value& item : v.items())
      collect(item, reals, ints);
    break;
  default: break;
  }
}

void BM_FormatLoop(benchmark::State& state)
{
  OdIfcFilePtr file = readIndexed(Kind(state.range(0)), state.range(1));
  OdDAI::detail::ModelData* md = file->getModel()->data();
  std::vector<double> reals;
  std::vector<std::uint64_t> ints;
  for (OdDAI::detail::Record& r : md->records)
  {
    ints.push_back(r.number);
    for (const OdDAI::detail::Value& v : md->values(&r))
      collect(v, reals, ints);
  }
  std::size_t separators = 0;
  for (auto _ : state)
  {
    std::string out;
    out.reserve(std::size_t(1) << 23);
    char buf[24];
    for (double d : reals)
    {
      OdDAI::detail::formatReal(d, out);
      out += ',';
    }
    for (std::uint64_t r : ints)
    {
      out.append(buf, std::to_chars(buf, buf + sizeof buf, r).ptr);
      out += ',';
    }
    benchmark::DoNotOptimize(out.size());
    state.PauseTiming();
    separators = std::size_t(std::count(out.begin(), out.end(), ','));
    state.ResumeTiming();
  }
  // One separator per number formatted.
  kvnBenchExpect(state, "numbers formatted", long(separators), long(reals.size() + ints.size()));
}
BENCHMARK(BM_FormatLoop)->Apply(sizes);

// web-ifc's own open and save times of the same file (milliseconds, as counters).
void BM_WebIfc(benchmark::State& state)
{
  const kvnBenchIfcCheck check;
  if (!check.ready(state))
    return;
  const QString path = fileOf(Kind(state.range(0)), state.range(1));
  QJsonObject o;
  for (auto _ : state)
  {
    o = check.run({path, "--no-meshes", "--save", "--no-lines"});
    state.counters["openMs"] = o["openMs"].toDouble();
    state.counters["saveMs"] = o["saveMs"].toDouble();
  }
  if (o.contains("error") || o["schema"].toString().isEmpty() || !(o["openMs"].toDouble() > 0.0))
    state.SkipWithError("web-ifc did not open the file");
}
BENCHMARK(BM_WebIfc)->Apply(sizes);
} // namespace

BENCHMARK_MAIN();
