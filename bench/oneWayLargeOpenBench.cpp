// DXF files large in one way, opened by the program as a user opens them (a
// headless console script: open, quit; "shown": zoomed to the extents and
// regenerated before the quit) and
// converted by the converter (to OBJ), each run a process of its own timed
// from its start to its end, its peak resident size the counter "peakMB":
//   Layers/20000        20,000 layers: the program against the converter's read of the same file
//   UnlistedOwners/N    N lines whose owner does not list them, against N plain lines (the same size)
//   FanOut/40           blocks that each insert the next twice over 40 levels (under 2 s and 500 MB),
//                       opened, shown, and converted (whole); side by side (2^40 places, drawn in part), shown
//   LongText/10000000   one MTEXT of 10^7 characters opened and shown (within 2 GB)
//   Hatch/1000000       one HATCH of 10^6 square loops opened by the program; HatchConverter: converted
// The program's start alone (a script of "quit") is timed beside them.
//   build/bench/oneWayLargeOpenBench [--benchmark_filter=...]
#include "kvnBenchCheck.h"
#include "kvnBenchDxfText.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

QTemporaryDir* g_dir = nullptr;

using kvnBenchDxf::g;
using kvnBenchDxf::hatch;

const QByteArray kHead = kvnBenchDxf::head();
const QByteArray kTail = kvnBenchDxf::tail();

QByteArray face()
{
  return g(0, "3DFACE") + g(8, "0") + g(10, "0") + g(20, "0") + g(30, "0") + g(11, "1") + g(21, "0") + g(31, "0") +
         g(12, "1") + g(22, "1") + g(32, "0") + g(13, "0") + g(23, "1") + g(33, "0");
}

QByteArray layers(int n)
{
  QByteArray s = kHead + g(0, "SECTION") + g(2, "TABLES") + g(0, "TABLE") + g(2, "LAYER") + g(70, QByteArray::number(n));
  for (int i = 0; i < n; ++i)
    s += g(0, "LAYER") + g(2, "L" + QByteArray::number(i)) + g(70, "0") + g(62, "7") + g(6, "CONTINUOUS");
  s += g(0, "ENDTAB") + g(0, "ENDSEC") + g(0, "SECTION") + g(2, "ENTITIES") + face();
  for (int i = 0; i < n; ++i)
    s += g(0, "LINE") + g(8, "L" + QByteArray::number(i)) + g(10, "0") + g(20, "0") + g(11, "1") + g(21, "1");
  return s + kTail;
}

// Lines with handles; owner: the handle each names as its owner (none but
// one no object has), or a comment of the same length in its place.
QByteArray lines(int n, bool unlistedOwner)
{
  QByteArray s = kHead + g(0, "SECTION") + g(2, "ENTITIES");
  s.reserve(s.size() + qsizetype(n) * 110);
  for (int i = 0; i < n; ++i)
  {
    const QByteArray x = QByteArray::number(i % 1000), y = QByteArray::number(i / 1000 % 1000);
    s += g(0, "LINE") + g(5, QByteArray::number(0x100000 + i, 16).toUpper()) +
         (unlistedOwner ? g(330, "DEAD0") : g(999, "DEAD0")) + g(8, "0") + g(10, x) + g(20, y) + g(11, x + "1") +
         g(21, "1");
  }
  return s + kTail;
}

// Side by side: the second copy one width of the next further (2^levels
// places), else one unit (levels + 1 places).
QByteArray fanOut(int levels, bool sideBySide = false)
{
  const auto insert = [](int i, const QByteArray& x) {
    return g(0, "INSERT") + g(8, "0") + g(2, "B" + QByteArray::number(i)) + g(10, x) + g(20, "0") + g(30, "0");
  };
  const auto block = [](int i, const QByteArray& body) {
    const QByteArray name = "B" + QByteArray::number(i);
    return g(0, "BLOCK") + g(8, "0") + g(2, name) + g(70, "0") + g(10, "0") + g(20, "0") + g(30, "0") + g(3, name) +
           body + g(0, "ENDBLK") + g(8, "0");
  };
  QByteArray s = kHead + g(0, "SECTION") + g(2, "BLOCKS");
  for (int i = 0; i < levels; ++i)
    s += block(i, insert(i + 1, "0") + insert(i + 1, sideBySide ? QByteArray::number(std::ldexp(1.0, levels - i - 1), 'f', 0) : "1"));
  s += block(levels, face()) + g(0, "ENDSEC") + g(0, "SECTION") + g(2, "ENTITIES") + insert(0, "0");
  return s + kTail;
}

QByteArray longText(int characters)
{
  QByteArray s = kHead + g(0, "SECTION") + g(2, "ENTITIES") + g(0, "MTEXT") + g(8, "0") + g(10, "0") + g(20, "0") +
                 g(30, "0") + g(40, "1") + g(41, "100");
  const QByteArray chunk = QByteArray("abcdefghij").repeated(25);
  for (int i = 0; i < characters / 250 - 1; ++i)
    s += g(3, chunk);
  return s + g(1, chunk) + kTail;
}

// The file of a case, written once.
QString fileOf(const QString& name, const std::function<QByteArray()>& make)
{
  static std::map<QString, QString> made;
  auto it = made.find(name);
  if (it != made.end())
    return it->second;
  const QString path = g_dir->filePath(name + QStringLiteral(".dxf"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(make()) < 0)
    std::abort();
  return made[name] = path;
}

struct ChildRun
{
  double seconds = -1;
  double peakMB = 0;
  int exitCode = -1;
  QByteArray output;
};

// Runs program with arguments and environment additions, its output into a file.
ChildRun runChild(const QString& program, const QStringList& arguments, const std::map<std::string, std::string>& env)
{
  const QString outputPath = g_dir->filePath(QStringLiteral("child.out"));
  std::vector<std::string> args{program.toStdString()};
  for (const QString& a : arguments)
    args.push_back(a.toStdString());
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(&a[0]);
  argv.push_back(nullptr);
  ChildRun run;
  QElapsedTimer clock;
  clock.start();
  const pid_t pid = fork();
  if (pid == 0)
  {
    for (const auto& e : env)
      setenv(e.first.c_str(), e.second.c_str(), 1);
    const int out = open(outputPath.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(out, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
    return run;
  run.seconds = clock.nsecsElapsed() * 1e-9;
  run.peakMB = usage.ru_maxrss / 1024.0;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  QFile output(outputPath);
  if (output.open(QIODevice::ReadOnly))
    run.output = output.readAll();
  return run;
}

std::map<std::string, std::string> homeEnvironment()
{
  const std::string home = g_dir->filePath(QStringLiteral("home")).toStdString();
  QDir().mkpath(QString::fromStdString(home + "/tmp"));
  return {{"HOME", home},
          {"XDG_CONFIG_HOME", home + "/config"},
          {"XDG_DATA_HOME", home + "/data"},
          {"XDG_CACHE_HOME", home + "/cache"},
          {"TMPDIR", home + "/tmp"},
          {"QT_QPA_PLATFORM", "offscreen"},
          {"KVN_HEADLESS", "1"}};
}

// The program run on a console script: the file opened, with shown zoomed to
// and regenerated (no file: only started).
ChildRun program(const QString& file, bool shown = false)
{
  const QString script = g_dir->filePath(QStringLiteral("open.scr"));
  QFile out(script);
  if (!out.open(QIODevice::WriteOnly))
    std::abort();
  if (!file.isEmpty())
    out.write(("open \"" + file + "\"\n" + (shown ? "zoom e\nregen\n" : "")).toUtf8());
  out.write("quit\n");
  out.close();
  std::map<std::string, std::string> env = homeEnvironment();
  env["KVN_CONSOLE_SCRIPT"] = script.toStdString();
  return runChild(QStringLiteral(KVN_PROGRAM_PATH), {QStringLiteral("/project:Default.kvnPrj")}, env);
}

ChildRun converter(const QString& file)
{
  const QString target = g_dir->filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".obj"));
  QFile::remove(target);
  ChildRun run = runChild(QStringLiteral(KVN_CONVERTER_PATH), {file, target}, homeEnvironment());
  if (run.exitCode == 0 && !QFileInfo(target).isFile())
    run.exitCode = -2;
  return run;
}

// Times each iteration by the run it makes; checks the last run after the
// loop (it ended with 0, said what must be said and not what must not); the mean time.
double timedRuns(benchmark::State& state, const std::function<ChildRun()>& make, const QByteArray& said = QByteArray(),
                 const QByteArray& unsaid = QByteArray())
{
  ChildRun last;
  double total = 0, peak = 0;
  int runs = 0;
  for (auto _ : state)
  {
    last = make();
    if (last.seconds < 0)
    {
      state.SkipWithError("the process did not run");
      return 0;
    }
    state.SetIterationTime(last.seconds);
    total += last.seconds;
    peak = std::max(peak, last.peakMB);
    ++runs;
  }
  state.counters["peakMB"] = peak;
  if (!kvnBenchCheck(state, last.exitCode == 0, "exit code " + std::to_string(last.exitCode) + ": " +
                                                   last.output.right(400).toStdString()))
    return 0;
  if (!said.isEmpty())
    kvnBenchCheck(state, last.output.contains(said), "the output lacks \"" + said.toStdString() + "\"");
  if (!unsaid.isEmpty())
    kvnBenchCheck(state, !last.output.contains(unsaid), "the output says \"" + unsaid.toStdString() + "\"");
  return runs ? total / runs : 0;
}

QByteArray opened(const QString& file) { return ("Opened \"" + file + "\".").toUtf8(); }

std::map<std::string, double> g_means;

void Start(benchmark::State& state)
{
  g_means["start"] = timedRuns(state, [] { return program(QString()); });
}

void LayersConverter(benchmark::State& state)
{
  const QString file = fileOf(QStringLiteral("layers"), [&] { return layers(int(state.range(0))); });
  g_means["layersConverter"] = timedRuns(state, [&] { return converter(file); });
}

void Layers(benchmark::State& state)
{
  const QString file = fileOf(QStringLiteral("layers"), [&] { return layers(int(state.range(0))); });
  const double mean = timedRuns(state, [&] { return program(file); }, opened(file));
  if (mean > 0 && g_means["layersConverter"] > 0)
    state.counters["vsConverter"] = mean / g_means["layersConverter"];
}

void PlainLines(benchmark::State& state)
{
  const QString file = fileOf(QStringLiteral("plain lines"), [&] { return lines(int(state.range(0)), false); });
  g_means["plainLines"] = timedRuns(state, [&] { return program(file); }, opened(file));
}

void UnlistedOwners(benchmark::State& state)
{
  const QString file = fileOf(QStringLiteral("unlisted owners"), [&] { return lines(int(state.range(0)), true); });
  const double mean = timedRuns(state, [&] { return program(file); }, opened(file));
  if (mean > 0 && g_means["plainLines"] > 0)
    state.counters["vsPlain"] = mean / g_means["plainLines"];
}

// The view draws each of the 41 places once: whole.
void FanOut(benchmark::State& state)
{
  const QString file = fileOf(QStringLiteral("fan-out"), [&] { return fanOut(int(state.range(0))); });
  timedRuns(state, [&] { return program(file); }, opened(file));
}

void FanOutShown(benchmark::State& state)
{
  const QString file = fileOf(QStringLiteral("fan-out"), [&] { return fanOut(int(state.range(0))); });
  timedRuns(state, [&] { return program(file, true); }, opened(file));
}

// Drawn to the view's budget, twice: the regeneration takes the room of the first drawing.
void SideBySideShown(benchmark::State& state)
{
  const QString file = fileOf(QStringLiteral("side by side"), [&] { return fanOut(int(state.range(0)), true); });
  timedRuns(state, [&] { return program(file, true); }, "is drawn in part");
}

// Converted whole: each of the 41 places once.
void FanOutConverter(benchmark::State& state)
{
  const QString file = fileOf(QStringLiteral("fan-out"), [&] { return fanOut(int(state.range(0))); });
  timedRuns(state, [&] { return converter(file); }, QByteArray(), "is drawn in part");
}

void LongText(benchmark::State& state)
{
  const QString file = fileOf(QStringLiteral("long text"), [&] { return longText(int(state.range(0))); });
  timedRuns(state, [&] { return program(file, true); }, opened(file));
}

QString hatchFile(benchmark::State& state)
{
  return fileOf(QStringLiteral("hatch"), [&] { return hatch(int(state.range(0))); });
}

void Hatch(benchmark::State& state)
{
  const QString file = hatchFile(state);
  timedRuns(state, [&] { return program(file); }, opened(file));
}

void HatchConverter(benchmark::State& state)
{
  const QString file = hatchFile(state);
  timedRuns(state, [&] { return converter(file); });
}

} // namespace

BENCHMARK(Start)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(LayersConverter)->Arg(20000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Layers)->Arg(20000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLines)->Arg(1000000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(UnlistedOwners)->Arg(1000000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(FanOut)->Arg(40)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(FanOutShown)->Arg(40)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(SideBySideShown)->Arg(40)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(FanOutConverter)->Arg(40)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(LongText)->Arg(10000000)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(Hatch)->Arg(1000000)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(HatchConverter)->Arg(1000000)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  g_dir = &dir;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  g_dir = nullptr;
  return 0;
}
