// The material preview server: a thumbnail job (import of a textured
// material, six passes at 288 x 288, saving) against the stand-in's bare six
// passes of the same scene and material; the image lookup against a plain
// walk of the same tree per name; the share of jobs that reach six passes
// within the gallery's one-second budget.
#include "kvnBenchCoreApplication.h"
#include "kvnImageFileLookup.h"
#include "kvnMaterialPreviewScene.h"
#include "kvnMaterialTranslation.h"
#include "kvnMaterialsPreviewManager.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "kvnBenchCheck.h"

namespace
{
// Shared by the thumbnail jobs and the bare passes, so both render the same number of pixels.
constexpr int kSide = 288;

// State shared by the three rendering benchmarks. The brick texture, the material file and the
// saved thumbnail live in the temporary folder, which is removed when the fixture goes at exit.
struct PreviewFixture
{
  QTemporaryDir dir;
  QByteArray material;
  std::unique_ptr<MaterialsPreviewManager> manager;
  // Fake time in milliseconds; it carries on from job to job and is not set back.
  int64_t now = 0;

  PreviewFixture()
  {
    kvnPreviewServerState& state = previewServerState();
    state.sessionPath = QStringLiteral(KVN_BIN_DIR);
    state.contentsPath = state.sessionPath + QStringLiteral("/Resources");
    state.resourcesFolder = (state.sessionPath + QStringLiteral("/resources")).toStdString();
    std::fprintf(stderr, "(renderer reports of the start-up follow, if any)\n");
    createRenderContext();
    // Every name but matball_wnd gets the matball session. The session is looked up at each call,
    // and at() throws if it does not exist.
    manager = std::make_unique<MaterialsPreviewManager>([](const QByteArray& name, uint64_t) {
      return previewServerState().sessions.at(name == "matball_wnd" ? "matball_wnd" : "matball");
    });
    manager->closingDown = [] { return false; };
    QImage bricks(512, 512, QImage::Format_RGB32);
    // Courses 64 pixels high and bricks 128 wide, with 4 pixels of mortar, each course shifted by
    // 32. At y = 10 the upright joints start at x = 0, 128 and so on; at y = 70 they start at x =
    // 96, 224. The shift comes round after four courses, so the 512 pixel image tiles without a
    // seam.
    for (int y = 0; y < 512; ++y)
      for (int x = 0; x < 512; ++x)
        bricks.setPixel(x, y, (y % 64 < 4 || (x + (y / 64) * 32) % 128 < 4) ? qRgb(200, 200, 190) : qRgb(150, 60, 40));
    bricks.save(dir.filePath("bricks.png"));
    material = dir.filePath("brick.jsinfo").toUtf8();
    QFile file(QString::fromUtf8(material));
    file.open(QIODevice::WriteOnly);
    // The material refers to the texture by its full path, put in for %1. The file is closed when
    // the constructor ends, so the text is complete on disk before a job reads it.
    file.write(QStringLiteral(R"({"surface":[{"shaderType":0,"diffuseColor":{"valueType":2,"scalarValue":[1,1,1,1],)"
                              R"("mapScale":[2,2],"stringValue":"%1"},"roughness":{"valueType":1,)"
                              R"("scalarValue":[0.6,0.6,0.6,1]}}]})")
                 .arg(dir.filePath("bricks.png"))
                 .toUtf8());
  }
  // Six passes: a fake budget clock that ends the loop at the sixth.
  void sixPassClock()
  {
    // Each reading moves time on by 167: five steps make 835 and six make 1002, the first sum
    // above 1000. This replaces whatever clock the manager had, so a benchmark must choose its
    // clock before its jobs.
    manager->clock = [this] { return now += 167; };
  }
};

PreviewFixture& fixture()
{
  // Built on the first call, so a run filtered down to the lookups creates no render context.
  static PreviewFixture f;
  return f;
}

void BM_ThumbnailJob(benchmark::State& state)
{
  PreviewFixture& f = fixture();
  f.sixPassClock();
  const bool context = true;
  const QByteArray output = f.dir.filePath("thumbnail.jpg").toUtf8();
  // Saving happens in the callback, inside generateThumbnail, and so counts in the time of the
  // job.
  const auto job = [&] {
    return generateThumbnail(
      f.manager.get(), 0, kSide, kSide, f.material, "brick",
      [&](const QByteArray&, kvnMaterialPreviewScene& scene) { scene.saveFrameBuffer(output); }, 1, "matball", 0, 2,
      1.0f, &context);
  };
  // The first job of a size sets the session up: not what a gallery's jobs pay.
  job();
  // Stays -1 if no round runs, which makes the check after the loop fail instead of passing on
  // nothing.
  int result = -1;
  long long round = 0;
  for (auto _ : state)
  {
    // Before the last of the 8 rounds the thumbnail of the earlier jobs is deleted, so the image
    // checked below can only come from the last job. The timer is paused because the deletion is
    // no part of a job.
    if (++round == (long long)state.max_iterations)
    {
      state.PauseTiming();
      QFile::remove(QString::fromUtf8(output));
      state.ResumeTiming();
    }
    result = job();
    if (result != 0)
      state.SkipWithError("the job failed");
  }
  // The last job saved the brick ball: a thumbnail of the size, not of one colour.
  const QImage thumbnail(QString::fromUtf8(output));
  kvnBenchExpect(state, "the last job's result", result, 0);
  kvnBenchCheck(state, thumbnail.size() == QSize(kSide, kSide), "the last job saved no thumbnail of its size");
  // The limits start the wrong way round, so the first pixel sets both. An image that did not load
  // has no pixels and leaves 0 - 255 = -255, which fails the check too.
  int darkest = 255, brightest = 0;
  for (int y = 0; y < thumbnail.height(); ++y)
    for (int x = 0; x < thumbnail.width(); ++x)
    {
      const int g = qGray(thumbnail.pixel(x, y));
      darkest = std::min(darkest, g);
      brightest = std::max(brightest, g);
    }
  kvnBenchCheck(state, brightest - darkest > 25, "the thumbnail is of one colour");
}
BENCHMARK(BM_ThumbnailJob)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BarePasses(benchmark::State& state)
{
  // Must come before the session lookup below: the fixture's constructor sets up the renderer.
  PreviewFixture& f = fixture();
  kvnMaterialPreviewScene& scene = *previewServerState().sessions.at("matball");
  // Run alone through a filter, this benchmark has no earlier job to give the scene its size, so
  // it is set up here; otherwise the existing canvas is used again.
  if (scene.canvasWidth != kSide)
  {
    kvnMatBall ignored;
    scene.setupScene(ignored, scene.context, kSide, kSide, true);
  }
  // Collects what buildPreviewMaterial creates; these objects are needed until the last render and
  // are deleted at the end.
  kvnCreatedObjects created;
  pvr_material_node material;
  {
    QFile file(QString::fromUtf8(f.material));
    file.open(QIODevice::ReadOnly);
    material = buildPreviewMaterial("brick", QJsonDocument::fromJson(file.readAll()), scene.materialSystem, created,
                                    scene.context);
  }
  for (pvr_shape shape : {scene.matballs[0].base, scene.matballs[0].inner, scene.matballs[0].outer})
    pvrShapeSetMaterial(shape, material);
  pvrContextSetScene(scene.context, scene.scene);
  // Four floats a pixel: 288 x 288 x 4 = 331,776 floats, allocated once outside the timed loop.
  std::vector<float> pixels(size_t(kSide) * kSide * 4);
  for (auto _ : state)
  {
    // Starts the accumulation anew. Without it the passes would add up over the 8 rounds to 48,
    // and the check for 6 would fail.
    pvrFrameBufferClear(scene.frameBuffer);
    for (int i = 0; i < 6; ++i)
    {
      pvrContextRender(scene.context);
      // Every pass is resolved and read back, not just the sixth, so the measured time includes
      // six copies to host memory.
      pvrContextResolveFrameBuffer(scene.context, scene.frameBuffer, scene.resolvedFrameBuffer, false);
      pvrFrameBufferGetInfo(scene.resolvedFrameBuffer, PVR_FRAMEBUFFER_DATA, pixels.size() * 4, pixels.data(),
                            nullptr);
    }
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["passes/s"] = benchmark::Counter(6.0 * double(state.iterations()), benchmark::Counter::kIsRate);
  // The last round rendered six passes of the ball: finite colours, not one.
  {
    // The first call passes no buffer and only asks for the size; the second fetches the data. In
    // the unresolved frame the fourth float of a pixel holds the passes accumulated since the
    // clear, here 6. A frame too small to have one gives -1.
    size_t size = 0;
    pvrFrameBufferGetInfo(scene.frameBuffer, PVR_FRAMEBUFFER_DATA, 0, nullptr, &size);
    std::vector<float> raw(size / 4);
    pvrFrameBufferGetInfo(scene.frameBuffer, PVR_FRAMEBUFFER_DATA, size, raw.data(), nullptr);
    kvnBenchExpect(state, "passes", raw.size() > 3 ? (long long)std::lround(raw[3]) : -1, 6);
  }
  float lowest = 1e30f, highest = -1e30f;
  bool finite = true;
  for (size_t i = 0; i < pixels.size(); i += 4)
  {
    // Tested separately because std::min and std::max, called in this order, keep the old limit
    // when the pixel is NaN, so the range alone would not show it.
    finite = finite && std::isfinite(pixels[i]);
    lowest = std::min(lowest, pixels[i]);
    highest = std::max(highest, pixels[i]);
  }
  kvnBenchCheck(state, finite && highest - lowest > 0.1f,
                "the resolved frame's red lies from " + std::to_string(lowest) + " to " + std::to_string(highest));
  for (pvr_object o : created)
    pvrObjectDelete(o);
}
BENCHMARK(BM_BarePasses)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Jobs on the real clock with the gallery's one-second budget.
void BM_JobsWithinOneSecond(benchmark::State& state)
{
  PreviewFixture& f = fixture();
  f.manager->clock = [] {
    // Started at the first reading and static, so later readings share one time base.
    static QElapsedTimer timer = [] {
      QElapsedTimer t;
      t.start();
      return t;
    }();
    return timer.elapsed();
  };
  const bool context = true;
  int jobs = 0, reached = 0, lastResult = -1, lastPasses = 0;
  for (auto _ : state)
  {
    int passes = 0;
    const int result = generateThumbnail(
      f.manager.get(), 0, kSide, kSide, f.material, "brick",
      [&](const QByteArray&, kvnMaterialPreviewScene& scene) {
        // In place of saving, the callback reads the pass count from the fourth float of the first
        // pixel, as BM_BarePasses does. If the callback is not called, passes stays 0 and the job
        // does not count as reaching six.
        size_t size = 0;
        pvrFrameBufferGetInfo(scene.frameBuffer, PVR_FRAMEBUFFER_DATA, 0, nullptr, &size);
        std::vector<float> raw(size / 4);
        pvrFrameBufferGetInfo(scene.frameBuffer, PVR_FRAMEBUFFER_DATA, size, raw.data(), nullptr);
        passes = int(raw[3]);
      },
      1, "matball", 0, 2, 1.0f, &context);
    ++jobs;
    reached += result == 0 && passes >= 6 ? 1 : 0;
    // Overwritten each round, so the report shows the last job's count; the share below covers all
    // jobs, for example 4 of 5 gives 0.8.
    state.counters["passes in the budget"] = passes;
    lastResult = result;
    lastPasses = passes;
  }
  state.counters["share reaching 6 passes"] = double(reached) / std::max(1, jobs);
  // How many passes fit depends on the machine; that the job ended with one does not.
  kvnBenchExpect(state, "the last job's result", lastResult, 0);
  kvnBenchCheck(state, lastPasses >= 1, "the last job rendered no pass");
}
BENCHMARK(BM_JobsWithinOneSecond)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// 50,000 files in 50 x 10 folders of 100; 100 names exist once each, three levels down.
struct LookupTree
{
  QTemporaryDir dir;
  QString root;
  QStringList names;

  LookupTree()
  {
    root = dir.filePath("library");
    // A fixed seed gives the same names in each run, which keeps timings comparable.
    std::mt19937 random(11);
    for (int a = 0; a < 50; ++a)
      for (int b = 0; b < 10; ++b)
      {
        // A file's name repeats its place: a = 7, b = 3, c = 42 gives
        // group7/set3/maps/tile_7_3_42.png. expectFound relies on this to work out the path from
        // the name alone.
        const QString folder = QStringLiteral("%1/group%2/set%3/maps").arg(root).arg(a).arg(b);
        QDir().mkpath(folder);
        for (int c = 0; c < 100; ++c)
        {
          QFile file(QStringLiteral("%1/tile_%2_%3_%4.png").arg(folder).arg(a).arg(b).arg(c));
          file.open(QIODevice::WriteOnly);
        }
      }
    // Names are drawn independently, so one may come up twice; results are compared by position,
    // which allows for that.
    for (int i = 0; i < 100; ++i)
    {
      const QString name = QStringLiteral("tile_%1_%2_%3.png").arg(random() % 50).arg(random() % 10).arg(random() % 100);
      names << name;
    }
  }
};

LookupTree& tree()
{
  // The 50,000 files are made on the first call, which each lookup benchmark makes before its
  // timed loop.
  static LookupTree t;
  return t;
}

// Each name found at its place: tile_a_b_c.png in group a, set b.
void expectFound(benchmark::State& state, const QStringList& found)
{
  const LookupTree& t = tree();
  int right = 0;
  // Stops at the shorter list, but the count is held against all names, so a missing result fails
  // the check.
  for (int i = 0; i < t.names.size() && i < found.size(); ++i)
  {
    // tile_7_3_42.png splits into tile, 7, 3 and 42.png; parts 1 and 2 are the group and the set.
    const QStringList parts = t.names[i].split(QLatin1Char('_'));
    const QString expected = QStringLiteral("%1/group%2/set%3/maps/%4").arg(t.root, parts[1], parts[2], t.names[i]);
    right += QDir::cleanPath(found[i]) == expected ? 1 : 0;
  }
  kvnBenchExpect(state, "names found at their place", right, t.names.size());
}

void BM_FindImageFile(benchmark::State& state)
{
  LookupTree& t = tree();
  kvnPreviewServerState& s = previewServerState();
  // The server state is shared with the rendering benchmarks, so its paths are kept here and put
  // back after the loop; otherwise later jobs would run with the paths of this tree.
  const QString session = s.sessionPath, contents = s.contentsPath, material = s.currentMaterialFile;
  s.sessionPath = t.root;
  s.contentsPath = t.root + QStringLiteral("/Resources");
  s.currentMaterialFile.clear();
  qunsetenv("MDL_SYSTEM_PATH");
  qunsetenv("MDL_USER_PATH");
  QStringList all;
  for (auto _ : state)
  {
    all.clear();
    for (const QString& name : t.names)
    {
      QString found;
      // The folder C:/old is not in the tree, so the file has to be found by its name.
      if (!findImageFile(QStringLiteral("C:/old/") + name, found))
        state.SkipWithError("a name was not found");
      // Added even when empty, so that results stay in line with the names.
      all << found;
    }
  }
  s.sessionPath = session;
  s.contentsPath = contents;
  s.currentMaterialFile = material;
  expectFound(state, all);
}
BENCHMARK(BM_FindImageFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainWalk(benchmark::State& state)
{
  LookupTree& t = tree();
  QStringList all;
  for (auto _ : state)
  {
    all.clear();
    for (const QString& name : t.names)
    {
      // Each name starts a fresh walk from the root and ends it at the first match; nothing is
      // remembered from one name to the next.
      QDirIterator it(t.root, QDir::Files, QDirIterator::Subdirectories);
      QString found;
      while (it.hasNext())
        if (it.next().section(QLatin1Char('/'), -1).compare(name, Qt::CaseInsensitive) == 0)
        {
          found = it.filePath();
          break;
        }
      all << found;
    }
  }
  expectFound(state, all);
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FindProgram(benchmark::State& state)
{
  // Resolved once outside the loop, so the search for the program itself is not timed.
  const QString find = QStandardPaths::findExecutable(QStringLiteral("find"));
  if (find.isEmpty())
  {
    state.SkipWithError("no find here");
    return;
  }
  LookupTree& t = tree();
  QStringList all;
  for (auto _ : state)
  {
    all.clear();
    for (const QString& name : t.names)
    {
      QProcess process;
      // One process per name. The arguments go over as a list without a shell, so paths need no
      // quoting, and -quit ends the walk at the first match as the break does in BM_PlainWalk.
      process.start(find, {t.root, QStringLiteral("-iname"), name, QStringLiteral("-print"), QStringLiteral("-quit")});
      process.waitForFinished(-1);
      // trimmed() takes off the line end that -print writes, which would otherwise spoil the
      // comparison of paths.
      all << QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    }
  }
  expectFound(state, all);
}
BENCHMARK(BM_FindProgram)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
  return kvnRunCoreApplicationBenchmarks(argc, argv);
}
