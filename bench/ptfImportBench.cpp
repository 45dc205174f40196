// PTF scenes, in one run: (a) a generated file of about 100 MB with 10,000
// elements read by readPtfDocument against a plain loop that only splits the
// same bytes into tokens; (b) checkPolygon on loops of 10,000 corners (convex,
// a star, one crossing near the end) against the all-pairs test, verdicts
// equal; (c) the whole import of (a) into a drawing against
// buildWithoutCreasingAnglesV3 of the same arrays alone; (d) 200 library
// names found deep in a tree of 50,000 files against one
// `find <folder> -iname <name>` per name.
// Targets: (a) at most 2x the split; (b) at most 1/20 of the all-pairs test;
// (c) at most 1.5x the builder; (d) at most 1.5x find.
#include "kvnBenchCheck.h"
#include "kvnBenchMeshFaces.h"
#include "kvnBenchDbRuntime.h"
#include "PtfImporter.h"
#include "kvnDbPolyMesh.h"
#include "kvnPtfReader.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// Both drawing benchmarks call this before they create their first database.
void runtime() { kvnBenchDbRuntime<kvnDbPolyMesh>(); }

const int kElements = 10000, kRows = 11, kColumns = 15;  // 165 points, 140 quads each
// Each element has 10 x 14 = 140 quads, so the scene holds 1,400,000. The reader, the builder and
// the whole import are all checked against this number.
const long long kQuads = (long long)kElements * (kRows - 1) * (kColumns - 1);

// One temporary folder for the generated scene, the library tree and the output of find; it is
// removed when the program ends.
QTemporaryDir& folder()
{
  static QTemporaryDir s_dir;
  return s_dir;
}

const QString& sceneFile()
{
  // The lambda runs at the first call only. The benchmarks ask for the path before their loops, so
  // writing the file is not timed.
  static const QString s_path = [] {
    const QString path = folder().filePath(QStringLiteral("site.ptf"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("Begin PTF\nDistance Units\nMeters\nAngular Units\nDecDegrees\nCoordinates\nCartesian\n");
    QByteArray block;
    char line[128];
    for (int e = 0; e < kElements; ++e)
    {
      block.clear();
      block += "Layer #\n" + QByteArray::number(e % 7) + "\nPen Color (R G B)\n50\n60\n70\n";
      block += "Object\n3DElement\nName\nterrain" + QByteArray::number(e) + "\n# Points\n" +
               QByteArray::number(kRows * kColumns) + "\n";
      // Elements stand on a 100 x 100 grid, 20 apart; e / 100 is an integer division. Element 250
      // starts at x = 1000, y = 40. An element spans 15.4 by 13, so neighbours do not overlap.
      const double x0 = (e % 100) * 20.0, y0 = (e / 100) * 20.0;
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
        {
          // Point numbers start at 1 and run row by row: the last is 10 x 15 + 14 + 1 = 165, the
          // count written after "# Points".
          std::snprintf(line, sizeof line, "Pt# X Y Z\n%d\n%.6f\n%.6f\n%.6f\n", r * kColumns + c + 1, x0 + c * 1.1,
                        y0 + r * 1.3, std::sin(0.3 * (c + r)) * 0.4);
          block += line;
        }
      for (int r = 0; r + 1 < kRows; ++r)
        for (int c = 0; c + 1 < kColumns; ++c)
        {
          // The corners go round the quad, not row by row, or its edges would cross. For r = 1 and
          // c = 2, a is 18 and the face lists 18, 19, 34, 33.
          const int a = r * kColumns + c + 1;
          std::snprintf(line, sizeof line, "#Face #Pts List\n1\n4\n%d\n%d\n%d\n%d\n", a, a + 1, a + kColumns + 1,
                        a + kColumns);
          block += line;
        }
      // Written element by element, so that memory holds one block and not the whole scene.
      file.write(block);
    }
    file.write("End PTF\n");
    return path;
  }();
  return s_path;
}

void BM_a_PlainSplit(benchmark::State& state)
{
  const QString path = sceneFile();
  size_t lastTokens = 0;
  for (auto _ : state)
  {
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
    std::vector<char> chunk(1 << 16);
    // Declared outside the read loop, so a token cut by the end of a chunk goes on in the next
    // one.
    std::string token;
    size_t tokens = 0;
    size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), f)) > 0)
      for (size_t i = 0; i < n; ++i)
      {
        const char ch = chunk[i];
        // A space does not end a token: "Pt# X Y Z" counts as one. Separators in a row give no
        // empty tokens.
        if (ch == 0 || ch == 9 || ch == 10 || ch == 13 || ch == '/')
        {
          if (!token.empty())
            ++tokens;
          token.clear();
        }
        else
          token += ch;
      }
    std::fclose(f);
    benchmark::DoNotOptimize(tokens);
    lastTokens = tokens;
  }
  // At least the numbers of every point and face corner were split out.
  kvnBenchCheck(state, lastTokens > size_t(kElements) * (kRows * kColumns * 4 + (kRows - 1) * (kColumns - 1) * 6),
                "the split found " + std::to_string(lastTokens) + " tokens");
  state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
}

void BM_a_ReadPtfDocument(benchmark::State& state)
{
  const QString path = sceneFile();
  long long elements = 0, faces = 0;
  for (auto _ : state)
  {
    PtfDocument document;
    readPtfDocument(document, path.toStdWString());
    benchmark::DoNotOptimize(document.elements.size());
    state.PauseTiming();
    elements = (long long)document.elements.size();
    faces = 0;
    for (const std::unique_ptr<Ptf3dElement>& e : document.elements)
      faces += (long long)e->faces.size();
    // The timing is on again before the document goes out of scope, so freeing it counts as part
    // of the read.
    state.ResumeTiming();
  }
  kvnBenchExpect(state, "elements read", elements, kElements);
  kvnBenchExpect(state, "faces read", faces, kQuads);
}

// Loops of 10,000 corners: convex, a star, a star with one crossing near the end.
struct Loops
{
  // The points are kept apart from the loops, which hold indices into them: "all" visits the
  // corners in order and serves both the circle and the star.
  std::vector<PtfPoint> convex, star;
  PtfLoop all, crossing;
  Loops()
  {
    const int n = 10000;
    for (int i = 0; i < n; ++i)
    {
      const double a = 6.283185307179586 * i / n;
      convex.push_back({{std::cos(a), std::sin(a), 0.0}});
      // Even corners lie at radius 1.5, odd ones at 1.0. With n even the alternation also holds
      // where the last corner meets the first.
      const double r = (i % 2) ? 1.0 : 1.5;
      star.push_back({{r * std::cos(a), r * std::sin(a), 0.0}});
      all.push_back(unsigned(i));
    }
    crossing = all;
    // Positions 9990 and 9995 change places, so the loop runs 9989, 9995, 9991 to 9994, 9990, 9996
    // and its edges cross. A test that walks the edges in order meets this only near the end.
    std::swap(crossing[n - 10], crossing[n - 5]);
  }
};
const Loops& loops()
{
  static Loops s_loops;
  return s_loops;
}

template <bool Sweep>
void checkLoops(benchmark::State& state)
{
  const Loops& l = loops();
  std::string reason;
  for (auto _ : state)
  {
    bool a, b, c;
    // Both branches pass the same loops, points and last argument, so only the algorithm differs
    // between the two benchmarks.
    if (Sweep)
    {
      a = checkPolygon(l.all, l.convex, reason, 1e-15);
      b = checkPolygon(l.all, l.star, reason, 1e-15);
      c = checkPolygon(l.crossing, l.star, reason, 1e-15);
    }
    else
    {
      a = checkPolygonAllPairs(l.all, l.convex, reason, 1e-15);
      b = checkPolygonAllPairs(l.all, l.star, reason, 1e-15);
      c = checkPolygonAllPairs(l.crossing, l.star, reason, 1e-15);
    }
    // The circle and the star must pass and the crossed star must fail, in each round; a quick but
    // wrong test ends as an error, not as a good time.
    if (!a || !b || c)
      state.SkipWithError("wrong verdict");
  }
}
void BM_b_CheckPolygonSweep(benchmark::State& state) { checkLoops<true>(state); }
void BM_b_CheckPolygonAllPairs(benchmark::State& state) { checkLoops<false>(state); }

void BM_c_BuilderAlone(benchmark::State& state)
{
  runtime();
  PtfDocument document;
  // Read once before the loop: the time covers the database, the filling of the arrays, the build
  // and the append, but no parsing.
  readPtfDocument(document, sceneFile().toStdWString());
  long long built = 0;
  for (auto _ : state)
  {
    // A new database in each pass keeps the meshes of earlier passes out of the face count.
    OdDbDatabasePtr pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (const std::unique_ptr<Ptf3dElement>& e : document.elements)
    {
      OdGePoint3dArray points;
      OdArray<OdGeVector3d> normals;
      OdArray<OdGePoint3d> uvs;
      OdArray<OdInt32> faces;
      for (const PtfFace& f : e->faces)
      {
        // The face list is flat: a corner count, then that many point indices. Two quads give 4,
        // 0, 1, 2, 3, 4, 4, 5, 6, 7.
        faces.append(OdInt32(f.outer.size()));
        for (unsigned v : f.outer)
        {
          // The index is taken before the append, while size() is still the place of the new
          // point. Corners are not shared: 140 quads give 560 points, with one normal and one uv
          // for each.
          faces.append(OdInt32(points.size()));
          points.append(OdGePoint3d(e->points[v][0], e->points[v][1], e->points[v][2]));
          normals.append(OdGeVector3d::kZAxis);
          uvs.append(OdGePoint3d(e->points[v][0], -e->points[v][1], 0.0));
        }
      }
      kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
      mesh->setDatabaseDefaults(pDb);
      mesh->buildWithoutCreasingAnglesV3(points, normals, uvs, faces, pDb->byBlockMaterialId(), false, 1e-10);
      space->appendOdDbEntity(mesh);
    }
    state.PauseTiming();
    built = kvnBenchMeshFacesIn(pDb->getModelSpaceId(), 0);
    state.ResumeTiming();
  }
  kvnBenchExpect(state, "faces built", built, kQuads);
}

void BM_c_WholeImport(benchmark::State& state)
{
  runtime();
  LoadingOptions options;
  options.sourceFilename = sceneFile();
  long long imported = 0;
  for (auto _ : state)
  {
    OdDbDatabasePtr pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    kvn::PtfImporter importer;
    OdDbObjectId id;
    // Unlike the builder alone, this time includes reading the file, since import gets only its
    // name in the options.
    if (!importer.import(options, pDb.get(), 1e-10, id))
    {
      state.SkipWithError("the import failed");
      return;
    }
    state.PauseTiming();
    imported = 0;
    OdDbBlockTablePtr blocks = pDb->getBlockTableId().safeOpenObject();
    // Walks all the block records, not model space alone, so faces count in whichever block the
    // import put them.
    for (OdDbSymbolTableIteratorPtr it = blocks->newIterator(); !it->done(); it->step())
      imported += kvnBenchMeshFacesIn(it->getRecordId(), 0);
    state.ResumeTiming();
  }
  // Every quad of the scene is in a mesh of the drawing.
  kvnBenchExpect(state, "faces imported", imported, kQuads);
}

// A tree of 50,000 files, 200 library files deep in it, and a scene that
// names each of them once (in another letter case).
const QString& libraryScene()
{
  static const QString s_path = [] {
    const QString root = folder().filePath(QStringLiteral("libs"));
    int n = 0;
    // 50 x 20 folders of 50 files make the 50,000. The file number n runs on across folders, so no
    // name occurs twice.
    for (int a = 0; a < 50 && n < 50000; ++a)
      for (int b = 0; b < 20 && n < 50000; ++b)
      {
        const QString dir = root + QStringLiteral("/d%1/e%2/f").arg(a).arg(b);
        QDir().mkpath(dir);
        for (int c = 0; c < 50; ++c, ++n)
        {
          QFile f(dir + QStringLiteral("/other%1.txt").arg(n));
          f.open(QIODevice::WriteOnly);
        }
      }
    QByteArray scene = "Begin PTF\nDistance Units\nMeters\nAngular Units\nDecDegrees\nCoordinates\nCartesian\n";
    for (int i = 0; i < 200; ++i)
    {
      // Counts back from the folders made last: library 0 is in d49/e19, library 57 in d42/e2. The
      // pattern repeats after 100, so libraries 0 and 100 share a folder. All these folders exist
      // from the loop above.
      const QString dir = root + QStringLiteral("/d%1/e%2/f").arg(49 - i % 50).arg(19 - i % 20);
      QFile f(dir + QStringLiteral("/Lib%1.PTF").arg(i));
      f.open(QIODevice::WriteOnly);
      // A library file holds the header and no elements, so the time goes to finding the files and
      // hardly to reading them.
      f.write("Begin PTF\nDistance Units\nMeters\nAngular Units\nDecDegrees\nCoordinates\nCartesian\n");
      // The scene says "lib0" where the disk has "Lib0.PTF", so on a case-sensitive file system a
      // plain open by name would not find it.
      scene += "Object\n3DLibrary\nName\nlib" + QByteArray::number(i) +
               "\n# Points\n2\nPt# X Y Z\n1\n0\n0\n0\nPt# X Y Z\n2\n1\n0\n0\n";
    }
    const QString path = root + QStringLiteral("/scene.ptf");
    QFile s(path);
    s.open(QIODevice::WriteOnly);
    s.write(scene);
    return path;
  }();
  return s_path;
}

void BM_d_LibraryLookups(benchmark::State& state)
{
  const QString path = libraryScene();
  for (auto _ : state)
  {
    PtfDocument document;
    readPtfDocument(document, path.toStdWString());
    size_t found = 0;
    for (const auto& g : document.groups)
      found += g->elements.empty() ? 0 : 1;
    benchmark::DoNotOptimize(found);
    if (document.groups.size() != 200)
      state.SkipWithError("not every library was looked up");
  }
}

void BM_d_FindPerName(benchmark::State& state)
{
  const QString path = libraryScene();
  const QString root = QFileInfo(path).absolutePath();
  if (std::system("command -v find >/dev/null 2>&1") != 0)
  {
    state.SkipWithError("no find");
    return;
  }
  // What find prints goes to a file, read after the loop.
  const QString found = folder().filePath(QStringLiteral("found.txt"));
  for (auto _ : state)
  {
    state.PauseTiming();
    // The commands append with >>, so lines left from an earlier pass would be counted again.
    QFile::remove(found);
    state.ResumeTiming();
    for (int i = 0; i < 200; ++i)
    {
      // Each command walks the whole tree, 200 walks in a pass. The pattern has no wildcard and
      // must match the full name, so lib1 does not also find lib10.
      const QString command =
        QStringLiteral("find '%1' -iname 'lib%2.ptf' >>'%3'").arg(root).arg(i).arg(found);
      if (std::system(command.toLocal8Bit().constData()) != 0)
        state.SkipWithError("find failed");
    }
  }
  QFile list(found);
  list.open(QIODevice::ReadOnly);
  // Find also exits with 0 when nothing matches, so success is judged by its output: one line per
  // path, 200 in all.
  kvnBenchExpect(state, "libraries found by find", list.readAll().count('\n'), 200);
}
} // namespace

BENCHMARK(BM_a_PlainSplit)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_a_ReadPtfDocument)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_b_CheckPolygonSweep)->Unit(benchmark::kMillisecond)->Iterations(3);
// One iteration is enough here: a loop of 10,000 edges has about 50 million pairs.
BENCHMARK(BM_b_CheckPolygonAllPairs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_c_BuilderAlone)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_c_WholeImport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_d_LibraryLookups)->Unit(benchmark::kMillisecond)->Iterations(1);
// Find runs in child processes, so compare the wall time; the CPU column does not include their
// work.
BENCHMARK(BM_d_FindPerName)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
