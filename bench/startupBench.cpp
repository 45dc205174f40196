// Start-up of the program to its first drawn frame on the default project,
// against an empty Qt window (this program started again with
// --empty-window), both under the same platform in one run. The program's
// first frame is read from the call journal it appends to; the empty window
// prints a line when it is first painted. A first, unmeasured run of the
// program sets up its home (the first-run copy of the shipped tree).
//   build/bench/startupBench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
const char* const kPlatform = "offscreen";

// The empty window: painted once, then the program ends.
class EmptyWindow : public QWidget
{
protected:
  void paintEvent(QPaintEvent*) override
  {
    if (m_painted)
      return;
    m_painted = true;
    std::printf("painted\n");
    std::fflush(stdout);
    QCoreApplication::exit(0);
  }

private:
  bool m_painted = false;
};

int runEmptyWindow(int argc, char** argv)
{
  QApplication app(argc, argv);
  EmptyWindow window;
  window.resize(1280, 800);
  window.show();
  return app.exec();
}

QString selfPath;

// The program's home, kept over the runs.
struct ProgramHome
{
  QTemporaryDir dir;
  QString script() const { return dir.filePath(QStringLiteral("quit.scr")); }
  QString journal() const { return dir.filePath(QStringLiteral("calls.jsonl")); }
  QProcessEnvironment environment() const
  {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = dir.path();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(kPlatform));
    env.insert(QStringLiteral("KVN_CONSOLE_SCRIPT"), script());
    env.insert(QStringLiteral("KVN_CALL_JOURNAL"), journal());
    env.remove(QStringLiteral("KVN_HEADLESS"));
    return env;
  }
};

ProgramHome& programHome()
{
  static std::unique_ptr<ProgramHome> home;
  if (!home) {
    home.reset(new ProgramHome);
    QDir().mkpath(home->dir.filePath(QStringLiteral("tmp")));
    QDir().mkpath(home->dir.filePath(QStringLiteral("config")));
    QFile script(home->script());
    if (!script.open(QIODevice::WriteOnly))
      std::abort();
    script.write("quit\n");
  }
  return *home;
}

// Seconds from the start to the first drawn frame in the journal; negative
// when none came.
double programToFirstFrame(bool measure)
{
  ProgramHome& home = programHome();
  QFile::remove(home.journal());
  QProcess process;
  process.setProcessEnvironment(home.environment());
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer clock;
  clock.start();
  process.start(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")});
  if (!process.waitForStarted(10000))
    return -1;
  double seconds = -1;
  while (measure && clock.elapsed() < 120000) {
    QFile journal(home.journal());
    if (journal.open(QIODevice::ReadOnly) && journal.readAll().contains("IkvnView::frameDrawn")) {
      seconds = clock.nsecsElapsed() * 1e-9;
      break;
    }
    if (process.state() == QProcess::NotRunning)
      break;
    QThread::usleep(1000);
  }
  process.waitForFinished(120000);
  return seconds;
}

double emptyWindowToPaint()
{
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(kPlatform));
  process.setProcessEnvironment(env);
  QElapsedTimer clock;
  clock.start();
  process.start(selfPath, {QStringLiteral("--empty-window")});
  if (!process.waitForStarted(10000))
    return -1;
  double seconds = -1;
  while (clock.elapsed() < 60000) {
    if (process.waitForReadyRead(1) || process.bytesAvailable() > 0)
      if (process.readAll().contains("painted")) {
        seconds = clock.nsecsElapsed() * 1e-9;
        break;
      }
    if (process.state() == QProcess::NotRunning)
      break;
  }
  process.waitForFinished(60000);
  return seconds;
}

double emptyWindowMean = 0;

// Times each iteration by what measure answers (seconds, negative when it
// failed); the mean of the iterations, 0 when one failed.
template <class Measure>
double timedIterations(benchmark::State& state, Measure measure, const char* failure)
{
  double total = 0;
  int runs = 0;
  for (auto _ : state) {
    const double seconds = measure();
    if (seconds < 0) {
      state.SkipWithError(failure);
      return 0;
    }
    state.SetIterationTime(seconds);
    total += seconds;
    ++runs;
  }
  return runs ? total / runs : 0;
}

void BM_EmptyQtWindowToFirstPaint(benchmark::State& state)
{
  emptyWindowMean = timedIterations(state, [] { return emptyWindowToPaint(); }, "the empty window was never painted");
}
BENCHMARK(BM_EmptyQtWindowToFirstPaint)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ProgramToFirstFrameOnTheDefaultProject(benchmark::State& state)
{
  programToFirstFrame(false);
  const double mean = timedIterations(state, [] { return programToFirstFrame(true); }, "the program drew no frame");
  if (mean > 0 && emptyWindowMean > 0)
    state.counters["vsEmptyWindow"] = mean / emptyWindowMean;
}
BENCHMARK(BM_ProgramToFirstFrameOnTheDefaultProject)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--empty-window") == 0)
      return runEmptyWindow(argc, argv);
  QCoreApplication app(argc, argv);
  selfPath = QCoreApplication::applicationFilePath();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
