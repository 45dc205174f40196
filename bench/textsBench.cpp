// Drawings full of texts opened in the program on a display (an X server of
// its own, the xcb platform and the OpenGL view, as users run it), zoomed to
// their extents, saved as DXF and the program ended, against the same run on
// a drawing of one line: the time from "open" to the drawing's last frame
// shown (the case's time; "vsEmpty" beside the one-line drawing's), and the
// program's peak resident size ("peakMB", and "aboveEmptyMB" over the
// one-line drawing's). Each case checks after its loop that the drawing
// showed in the OpenGL view and that the saved file holds every text.
// Drawings: 20,000 one-line labels ("Point 000123 elev", height 1), 2,000
// texts of 1,000 characters, one text of 100,000 characters.
//   build/bench/textsBench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdDbText.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include "kvnBenchCheck.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
struct Drawing
{
  QString path;
  int texts = 0;
};

// What one run of the program gave; seconds negative when the drawing never showed.
struct Run
{
  double seconds = -1;
  double peakBytes = 0;
  long long savedTexts = -1;
  std::string failure;
};

QTemporaryDir& folder()
{
  static QTemporaryDir s_dir;
  return s_dir;
}

// A drawing of texts, written as DXF once; no texts: one line.
Drawing makeDrawing(const QString& name, int count, const std::function<QString(int)>& text)
{
  static OdStaticRxObject<ExSystemServices> s_services;
  static bool s_started = false;
  if (!s_started)
  {
    odrxInitialize(&s_services);
    odDbRootInitialize();
    s_started = true;
  }
  Drawing d{folder().filePath(name + QStringLiteral(".dxf")), count};
  OdDbDatabasePtr pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
  OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  for (int i = 0; i < count; ++i)
  {
    OdDbTextPtr pText = OdDbText::createObject();
    pText->setTextString(OdString::fromQString(text(i)));
    // Many short texts in a grid, fewer long ones one a row.
    pText->setPosition(count > 2000 ? OdGePoint3d((i % 200) * 12.0, (i / 200) * 2.0, 0.0) : OdGePoint3d(0.0, i * 2.0, 0.0));
    pText->setHeight(1.0);
    pSpace->appendOdDbEntity(pText);
  }
  if (count == 0)
  {
    OdDbLinePtr pLine = OdDbLine::createObject();
    pLine->setEndPoint(OdGePoint3d(10, 10, 0));
    pSpace->appendOdDbEntity(pLine);
  }
  pDb->writeFile(OdString::fromQString(d.path), OdDb::kDxf);
  return d;
}

// Texts in the ENTITIES section of a DXF file.
long long dxfTexts(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return -1;
  long long n = 0;
  bool entities = false;
  QByteArray code;
  while (!file.atEnd())
  {
    const QByteArray value = file.readLine().trimmed();
    if (code == "2" && value == "ENTITIES")
      entities = true;
    else if (code == "0" && value == "ENDSEC")
      entities = false;
    else if (entities && code == "0" && value == "TEXT")
      ++n;
    code = code.isNull() ? value : QByteArray();
  }
  return n;
}

// Seconds from the console's "open" to the last frame of the drawing's view
// before "saveas", from the call journal; negative when none came.
double openToShown(const QString& journal, const QString& view)
{
  QFile file(journal);
  if (!file.open(QIODevice::ReadOnly))
    return -1;
  QDateTime opened, shown;
  for (const QByteArray& line : file.readAll().split('\n'))
  {
    const QJsonObject entry = QJsonDocument::fromJson(line).object();
    const QString call = entry.value(QStringLiteral("call")).toString();
    const QJsonObject args = entry.value(QStringLiteral("args")).toObject();
    const QDateTime at = QDateTime::fromString(entry.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    if (call == QLatin1String("consoleLine"))
    {
      const QString text = args.value(QStringLiteral("text")).toString();
      if (text == QLatin1String("Command: open"))
        opened = at;
      else if (text == QLatin1String("Command: saveas"))
        break;
    }
    else if (call == QLatin1String("IkvnView::glFrameShown") && opened.isValid() &&
             args.value(QStringLiteral("view")).toString() == view)
      shown = at;
  }
  return opened.isValid() && shown.isValid() ? opened.msecsTo(shown) * 1e-3 : -1;
}

// The program started on the default project under an X server of its own,
// driven by a console script; its peak resident size from wait4.
Run runProgram(const Drawing& d)
{
  Run run;
  QTemporaryDir home;
  for (const char* sub : {"config", "data", "cache", "tmp", "Documents"})
    QDir().mkpath(home.filePath(QLatin1String(sub)));
  const QString saved = home.filePath(QStringLiteral("Documents/saved.dxf"));
  const QString script = home.filePath(QStringLiteral("run.scr")), journal = home.filePath(QStringLiteral("calls.jsonl"));
  {
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
      return run;
    file.write(QStringLiteral("open \"%1\"\nzoom e\nsaveas \"%2\"\nquit\n").arg(d.path, saved).toUtf8());
  }
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
  {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    if (name != "KVN_HEADLESS" && name != "HOME" && name.rfind("XDG_", 0) != 0 && name != "TMPDIR" &&
        name != "QT_QPA_PLATFORM" && name != "DISPLAY")
      env.push_back(entry);
  }
  const std::string h = home.path().toStdString();
  for (const std::string& entry :
       {"HOME=" + h, "XDG_CONFIG_HOME=" + h + "/config", "XDG_DATA_HOME=" + h + "/data", "XDG_CACHE_HOME=" + h + "/cache",
        "TMPDIR=" + h + "/tmp", "KVN_CONSOLE_SCRIPT=" + script.toStdString(), "KVN_CALL_JOURNAL=" + journal.toStdString(),
        std::string("LIBGL_ALWAYS_SOFTWARE=1")})
    env.push_back(entry);
  std::vector<char*> envp, argv;
  for (std::string& entry : env)
    envp.push_back(&entry[0]);
  envp.push_back(nullptr);
  std::string sh = "sh", wrapper = KVN_RUN_UNDER_XVFB, program = KVN_PROGRAM_PATH, project = "/project:Default.kvnPrj";
  argv = {&sh[0], &wrapper[0], &program[0], &project[0], nullptr};
  const pid_t pid = fork();
  if (pid < 0)
    return run;
  if (pid == 0)
  {
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execve("/bin/sh", argv.data(), envp.data());
    _exit(127);
  }
  rusage usage{};
  int status = 0;
  for (int waited = 0;; waited += 10)
  {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid)
      break;
    if (waited > 300000)
    {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      run.failure = "the program did not end within 5 minutes";
      return run;
    }
    QThread::msleep(10);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
  {
    run.failure = "the program ended with status " + std::to_string(status);
    return run;
  }
  run.peakBytes = double(usage.ru_maxrss) * 1024.0;
  run.seconds = openToShown(journal, QFileInfo(d.path).fileName());
  if (run.seconds < 0)
    run.failure = "the drawing never showed in the OpenGL view";
  run.savedTexts = dxfTexts(saved);
  return run;
}

// The one-line drawing's last run, for the figures of the others.
Run s_empty;

void openShowSave(benchmark::State& state, const Drawing& d)
{
  Run last;
  double peak = 0;
  for (auto _ : state)
  {
    last = runProgram(d);
    if (last.seconds < 0)
    {
      state.SkipWithError(last.failure.c_str());
      return;
    }
    state.SetIterationTime(last.seconds);
    peak = std::max(peak, last.peakBytes);
  }
  if (!kvnBenchExpect(state, "saved texts", last.savedTexts, d.texts))
    return;
  state.counters["peakMB"] = peak / (1 << 20);
  if (d.texts == 0)
  {
    s_empty = last;
    s_empty.peakBytes = peak;
  }
  else if (s_empty.seconds > 0)
  {
    state.counters["aboveEmptyMB"] = (peak - s_empty.peakBytes) / (1 << 20);
    state.counters["vsEmpty"] = last.seconds / s_empty.seconds;
  }
}

void BM_OneLine(benchmark::State& state)
{
  static const Drawing d = makeDrawing(QStringLiteral("one line"), 0, nullptr);
  openShowSave(state, d);
}
BENCHMARK(BM_OneLine)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Labels20000(benchmark::State& state)
{
  static const Drawing d = makeDrawing(QStringLiteral("labels"), 20000, [](int i) {
    return QStringLiteral("Point %1 elev").arg(i, 6, 10, QLatin1Char('0'));
  });
  openShowSave(state, d);
}
BENCHMARK(BM_Labels20000)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Texts2000Of1000Characters(benchmark::State& state)
{
  static const Drawing d = makeDrawing(QStringLiteral("long texts"), 2000, [](int i) {
    QString s;
    static const char* const words[] = {"garden", "lawn", "hedge", "path", "stone", "pond", "0123", "wall", "gate"};
    for (int k = i; s.size() < 1000; k = k * 7 + 3)
      s += QLatin1String(words[unsigned(k) % 9]) + QLatin1Char(' ');
    return s.left(1000);
  });
  openShowSave(state, d);
}
BENCHMARK(BM_Texts2000Of1000Characters)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_OneTextOf100000Characters(benchmark::State& state)
{
  static const Drawing d = makeDrawing(QStringLiteral("one long text"), 1, [](int) {
    QString s;
    for (int k = 0; k < 100000; ++k)
      s += k % 9 == 8 ? QLatin1Char(' ') : QLatin1Char(char('a' + (k * 7) % 26));
    return s;
  });
  openShowSave(state, d);
}
BENCHMARK(BM_OneTextOf100000Characters)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
