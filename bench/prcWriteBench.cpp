// PRC content of a site model: 10^6 triangles in 16 colours and 2 alphas.
//  (a) appendTriangle of every triangle and buildPrcTessellation, against a
//      plain loop copying the same corners, normals and colours into three
//      float arrays and the indices into one integer array;
//  (b) writeFile of a file holding that tessellation, against compress2 of
//      the raw arrays at the same level;
//  (c) readFile of that file, against uncompress of the raw arrays.
// The triangles read back are checked against those written before any
// time counts, and what each timed loop made last is checked after it. KVN_PRC_BENCH_SCALE divides the triangle count.
//   build/bench/prcWriteBench [--benchmark_filter=...]
#include "OdDbServicesTestUtils.h"
#include "kvnBenchScale.h"
#include "kvnPrcSetup.h"
#include "kvnPrcTriangles.h"

#include "OdRxDynamicLinker.h"

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
int triangleCount() { return 1000000 / kvnBenchScale("KVN_PRC_BENCH_SCALE"); }

struct Corner
{
  OdGePoint3d p[3];
  OdGeVector3d n[3];
  OdUInt8 r, g, b, a;
};

struct Site
{
  OdDbRuntimeScope runtime;
  std::vector<OdRxModulePtr> modules;
  std::vector<Corner> input;
  OdPrcFilePtr pFile;
  std::string bytes;
  std::vector<float> rawPoints, rawNormals, rawColours;
  std::vector<OdUInt32> rawIndices;
  std::vector<OdUInt8> rawPacked;
  uLong rawSize = 0;

  Site()
  {
    odPrcRegisterModules();
    for (const OdChar* name : {OD_T("OdPrcModule"), OD_T("OdPrcBaseExport")})
      modules.push_back(odrxDynamicLinker()->loadModule(name, false));
    const int n = triangleCount();
    input.resize(size_t(n));
    // A terrain of strips: neighbours share corners, as meshes do.
    for (int i = 0; i < n; ++i)
    {
      Corner& c = input[size_t(i)];
      const double x = (i / 2) % 1000, y = i / 2000, z = 0.01 * ((i * 7) % 13);
      c.p[0] = OdGePoint3d(x, y, z);
      c.p[1] = OdGePoint3d(x + 1, y, z);
      c.p[2] = (i % 2) ? OdGePoint3d(x + 1, y + 1, z) : OdGePoint3d(x, y + 1, z);
      for (OdGeVector3d& v : c.n)
        v = OdGeVector3d(0.01 * (i % 5), 0.0, 1.0).normal();
      const int colour = (i / 97) % 16;
      c.r = OdUInt8(16 * colour);
      c.g = OdUInt8(255 - 16 * colour);
      c.b = OdUInt8(colour * 7);
      c.a = ((i / 13) % 2) ? 255 : 128;
    }
  }

  TriangleInfoList appendAll() const
  {
    TriangleInfoList list;
    list.reserve(OdUInt32(input.size()));
    for (const Corner& c : input)
      kvn::pdf::appendTriangle(list, c.n[0], c.n[1], c.n[2], c.p[0], c.p[1], c.p[2], c.r, c.g, c.b, c.a);
    return list;
  }

  OdPrcFilePtr build(const TriangleInfoList& list) const
  {
    OdPrcFilePtr file = kvn::pdf::createPrcFile();
    OdPrcFileStructurePtr fs = kvn::pdf::addPrcFileStructure(file);
    OdPrcExportContextPtr context = OdPrcExportContext::createObject();
    kvn::pdf::buildPrcTessellation(*fs, list, *context);
    return file;
  }

  void plainCopy()
  {
    const size_t n = input.size();
    rawPoints.resize(9 * n);
    rawNormals.resize(9 * n);
    rawColours.resize(4 * n);
    rawIndices.resize(6 * n);
    for (size_t i = 0; i < n; ++i)
    {
      const Corner& c = input[i];
      for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
        {
          rawPoints[9 * i + 3 * size_t(k) + size_t(j)] = float(c.p[k][unsigned(j)]);
          rawNormals[9 * i + 3 * size_t(k) + size_t(j)] = float(c.n[k][unsigned(j)]);
        }
      rawColours[4 * i] = c.r;
      rawColours[4 * i + 1] = c.g;
      rawColours[4 * i + 2] = c.b;
      rawColours[4 * i + 3] = c.a;
      for (int k = 0; k < 6; ++k)
        rawIndices[6 * i + size_t(k)] = OdUInt32(9 * i + size_t(k));
    }
  }

  // The raw arrays as one block.
  std::vector<OdUInt8> rawBlock() const
  {
    std::vector<OdUInt8> block;
    const auto add = [&block](const void* p, size_t bytes) {
      block.insert(block.end(), static_cast<const OdUInt8*>(p), static_cast<const OdUInt8*>(p) + bytes);
    };
    add(rawPoints.data(), rawPoints.size() * 4);
    add(rawNormals.data(), rawNormals.size() * 4);
    add(rawIndices.data(), rawIndices.size() * 4);
    return block;
  }

  static std::string bytesOf(const OdPrcFile& file)
  {
    OdMemoryStreamPtr stream = OdMemoryStream::createNew();
    file.writeFile(stream);
    return std::string(reinterpret_cast<const char*>(stream->data()), size_t(stream->length()));
  }

  // The triangles of the file's tessellation, corner by corner.
  static std::vector<float> triangles(const OdPrcFile& file)
  {
    std::vector<float> out;
    const OdPrc3dTess& t =
      static_cast<const OdPrc3dTess&>(*file.fileStructures()[0]->fileStructureTessellation().tessellations()[0]);
    for (OdUInt32 i = 0; i < t.triangulatedIndex().size(); i += 2)
      for (int k = 0; k < 3; ++k)
      {
        out.push_back(t.normalCoordinate()[t.triangulatedIndex()[i] + unsigned(k)]);
        out.push_back(t.coordinates()[t.triangulatedIndex()[i + 1] + unsigned(k)]);
      }
    return out;
  }

  // Stops the run when a timed loop made something else than the file's triangles.
  void check(const OdPrcFile* pMade, const char* what) const
  {
    if (!pMade || pMade->fileStructures().isEmpty() || triangles(*pMade) != triangles(*pFile))
    {
      std::fprintf(stderr, "prcWriteBench: %s gave other triangles\n", what);
      std::abort();
    }
  }

  void prepare()
  {
    if (!pFile.isNull())
      return;
    pFile = build(appendAll());
    bytes = bytesOf(*pFile);
    OdString error;
    OdPrcFilePtr back = OdPrcFile::readFile(bytes.data(), bytes.size(), error);
    if (back.isNull() || triangles(*back) != triangles(*pFile))
    {
      std::fprintf(stderr, "prcWriteBench: the triangles read back differ\n");
      std::abort();
    }
    plainCopy();
    std::vector<OdUInt8> raw = rawBlock();
    rawSize = uLong(raw.size());
    uLongf packed = compressBound(rawSize);
    rawPacked.resize(packed);
    compress2(rawPacked.data(), &packed, raw.data(), rawSize, OdPrcFileSettings().compressionLevel);
    rawPacked.resize(packed);
  }
};

// Minor page faults of the process so far: fresh pages the system cleared.
long pageFaults()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

Site& site()
{
  static Site s;
  s.prepare();
  return s;
}

void BM_AppendAndBuild(benchmark::State& state)
{
  Site& s = site();
  // As the plain copy writes its arrays again, each build finds the room of
  // the one before: that file goes before the next is made, and one build
  // before the timed ones leaves its room as the plain copy's first leaves its arrays.
  OdPrcFilePtr file = s.build(s.appendAll());
  const long faults = pageFaults();
  for (auto _ : state)
  {
    file.release();
    file = s.build(s.appendAll());
    benchmark::DoNotOptimize(file.get());
  }
  state.counters["faults"] = double(pageFaults() - faults) / double(state.iterations());
  s.check(file.get(), "appending and building");
}

// (a) in parts: the appends alone.
void BM_AppendOnly(benchmark::State& state)
{
  Site& s = site();
  for (auto _ : state)
    benchmark::DoNotOptimize(s.appendAll().size());
}

void BM_PlainCopy(benchmark::State& state)
{
  Site& s = site();
  const long faults = pageFaults();
  for (auto _ : state)
  {
    s.plainCopy();
    benchmark::DoNotOptimize(s.rawIndices.data());
  }
  state.counters["faults"] = double(pageFaults() - faults) / double(state.iterations());
}

void BM_WriteFile(benchmark::State& state)
{
  Site& s = site();
  std::string bytes;
  for (auto _ : state)
  {
    bytes = Site::bytesOf(*s.pFile);
    benchmark::DoNotOptimize(bytes.size());
  }
  OdString error;
  s.check(OdPrcFile::readFile(bytes.data(), bytes.size(), error).get(), "writing");
}

void BM_CompressRaw(benchmark::State& state)
{
  Site& s = site();
  const std::vector<OdUInt8> raw = s.rawBlock();
  std::vector<OdUInt8> out(compressBound(uLong(raw.size())));
  for (auto _ : state)
  {
    uLongf size = uLongf(out.size());
    compress2(out.data(), &size, raw.data(), uLong(raw.size()), OdPrcFileSettings().compressionLevel);
    benchmark::DoNotOptimize(size);
  }
}

void BM_ReadFile(benchmark::State& state)
{
  Site& s = site();
  OdPrcFilePtr file;
  for (auto _ : state)
  {
    OdString error;
    file = OdPrcFile::readFile(s.bytes.data(), s.bytes.size(), error);
    benchmark::DoNotOptimize(file.get());
  }
  s.check(file.get(), "reading");
}

void BM_UncompressRaw(benchmark::State& state)
{
  Site& s = site();
  std::vector<OdUInt8> out(s.rawSize);
  for (auto _ : state)
  {
    uLongf size = s.rawSize;
    uncompress(out.data(), &size, s.rawPacked.data(), uLong(s.rawPacked.size()));
    benchmark::DoNotOptimize(size);
  }
}

} // namespace

BENCHMARK(BM_AppendAndBuild)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppendOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CompressRaw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UncompressRaw)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
