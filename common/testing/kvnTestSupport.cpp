/*
 * Gives each test a private environment, plus helpers that create awkward conditions and measure
 * the process. A run passes through prepareTestProgram, then the application object, then
 * runAllTestsWithTempHomes, whose listener builds a TempHome before a test and destroys it
 * afterwards. g_current links that home to writeFile and readFile, which resolve relative paths
 * against it. withFileSizeLimit, withFolderKeptOut and warningsOf change state of the whole
 * process around the callable they run, so other threads feel the change too.
 */
#include "kvnTestSupport.h"
#include "kvnTestFifo.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QFileInfo>
#include <QFont>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace kvn {
namespace testing {

namespace {
// Not owned. The constructor sets it as its last step, and the destructor clears it only if it
// still points to the home being destroyed.
TempHome* g_current = nullptr;

// The order must match the values array in the TempHome constructor, which pairs the two by index.
const char* const kVars[] = { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                              "XDG_RUNTIME_DIR", "TMPDIR" };
constexpr int kVarCount = int(sizeof(kVars) / sizeof(kVars[0]));
}

// The folder is made while TMPDIR still has its old value, so a home created inside another one
// lies in the outer home's tmp folder.
TempHome::TempHome()
  : m_dir(QDir::tempPath() + "/kvntest-XXXXXX")
{
  // Thrown before any variable is changed: the destructor does not run for a constructor that
  // throws, so nothing would be restored.
  if (!m_dir.isValid())
    throw std::runtime_error("cannot create a temporary HOME");
  const QString home = m_dir.path();
  const QString values[kVarCount] = { home, home + "/.config", home + "/.local/share", home + "/.cache",
                                      home + "/.runtime", home + "/tmp" };
  for (int i = 0; i < kVarCount; ++i) {
    const char* name = kVars[i];
    const char* old = std::getenv(name);
    // The old value is copied before qputenv, which may invalidate the pointer getenv returned.
    // wasSet tells an unset variable from an empty one, so the destructor can remove the former.
    m_saved.push_back({ name, old ? QByteArray(old) : QByteArray(), old != nullptr });
    QDir().mkpath(values[i]);
    qputenv(name, values[i].toLocal8Bit());
  }
  // The XDG rules want a runtime folder that only its owner can access, while mkpath leaves the
  // mode to the umask.
  QFile::setPermissions(home + "/.runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
  // In test mode QStandardPaths uses fixed folders of its own and would ignore the XDG variables
  // set above.
  QStandardPaths::setTestModeEnabled(false);
  followConfigHome();
  g_current = this;
}

// The order matters: pending settings first, then the environment, then the settings path. The
// folder itself goes last, when m_dir is destroyed after this body.
TempHome::~TempHome()
{
  // Settings changed in this home are written now, while it is there: later
  // they would bring the removed folder back.
  if (QCoreApplication::instance())
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  for (const Saved& s : m_saved) {
    if (s.wasSet)
      qputenv(s.name.constData(), s.value);
    else
      qunsetenv(s.name.constData());
  }
  // Reads the restored variables, so it has to follow the loop.
  followConfigHome();
  if (g_current == this)
    g_current = nullptr;
}

// Qt reads the user's settings folder once per process; settings made with
// the organisation and application names go where XDG_CONFIG_HOME now points.
void TempHome::followConfigHome()
{
  // The fallback serves a restored environment in which XDG_CONFIG_HOME was not set.
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + "/.config");
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
}

QString TempHome::path() const { return m_dir.path(); }
QString TempHome::configPath() const { return m_dir.path() + "/.config"; }
QString TempHome::dataPath() const { return m_dir.path() + "/.local/share"; }
QString TempHome::cachePath() const { return m_dir.path() + "/.cache"; }
QString TempHome::tempPath() const { return m_dir.path() + "/tmp"; }

TempHome* currentHome() { return g_current; }

namespace {
// GoogleTest calls OnTestStart before it constructs the fixture and OnTestEnd after it destroys
// it, so fixture constructors and TearDown see the home. SetUpTestSuite runs outside that span.
class HomePerTest : public ::testing::EmptyTestEventListener
{
public:
  void OnTestStart(const ::testing::TestInfo&) override { m_home.reset(new TempHome); }
  void OnTestEnd(const ::testing::TestInfo&) override { m_home.reset(); }

private:
  std::unique_ptr<TempHome> m_home;
};
}

// Has to run before the application object exists, since Qt picks its platform while constructing
// it. InitGoogleTest takes its own flags out of argv, so Qt does not see them.
void prepareTestProgram(int& argc, char** argv, bool gui)
{
  ::testing::InitGoogleTest(&argc, argv);
  // Qt makes its runtime folder as the application starts, before any test's
  // home: one of the run's own, not a shared one in the temporary folder.
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    // Static, so that the folder lasts until the program exits rather than until this function
    // returns.
    static QTemporaryDir runtime(QDir::tempPath() + "/kvntest-runtime-XXXXXX");
    if (runtime.isValid())
      qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  }
  if (gui && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Needs the application object. The cast gives null for a plain QCoreApplication, which has no
// font to set. GoogleTest's listener list takes ownership of the HomePerTest.
int runAllTestsWithTempHomes()
{
  // Widgets draw in a face scripts/install-deps installs, whatever the machine's default.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QGuiApplication::setFont(QFont(QString::fromLatin1(kTestFontFamily), 9));
  ::testing::UnitTest::GetInstance()->listeners().Append(new HomePerTest);
  return RUN_ALL_TESTS();
}

QString binDir()
{
  const QByteArray env = qgetenv("KVN_BIN_DIR");
  return env.isEmpty() ? QString::fromUtf8(KVN_BIN_DIR_DEFAULT) : QString::fromLocal8Bit(env);
}

QString writeFile(const QString& path, const QByteArray& content)
{
  QString full = path;
  if (QFileInfo(path).isRelative() && g_current)
    full = g_current->path() + "/" + path;
  QDir().mkpath(QFileInfo(full).absolutePath());
  QFile f(full);
  // A short write counts as a failure too, so a test does not go on with a truncated fixture.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
    throw std::runtime_error(("cannot write " + full).toStdString());
  return full;
}

QString toolPath(const char* name)
{
  return QStandardPaths::findExecutable(QLatin1String(name));
}

QByteArray runTool(const QString& program, const QStringList& arguments, int* pCode)
{
  // Standard error is not part of the result. A program still running when the wait ends is killed
  // as process is destroyed.
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  if (pCode)
    *pCode = process.exitCode();
  return process.readAllStandardOutput();
}

QJsonObject qpdfChecked(const QString& file)
{
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  // After a failure the function goes on, and output that is not JSON gives an empty object.
  EXPECT_FALSE(toolPath("qpdf").isEmpty() || toolPath("pdfinfo").isEmpty() || toolPath("pdftotext").isEmpty() ||
               toolPath("pdftoppm").isEmpty())
    << "qpdf or poppler-utils missing (scripts/install-deps installs them)";
  int code = -1;
  runTool(toolPath("qpdf"), {QStringLiteral("--check"), file}, &code);
  EXPECT_EQ(code, 0) << "qpdf --check " << file.toStdString();
  return QJsonDocument::fromJson(runTool(toolPath("qpdf"), {QStringLiteral("--json"), file})).object();
}

QByteArray readFile(const QString& path)
{
  QString full = path;
  if (QFileInfo(path).isRelative() && g_current)
    full = g_current->path() + "/" + path;
  QFile f(full);
  if (!f.open(QIODevice::ReadOnly))
    throw std::runtime_error(("cannot read " + full).toStdString());
  return f.readAll();
}

QStringList entriesBelow(const QString& folder, QDir::Filters filters)
{
  QStringList found;
  QDirIterator it(folder, filters, QDirIterator::Subdirectories);
  while (it.hasNext())
    found << QDir(folder).relativeFilePath(it.next());
  // QDirIterator promises no order; sorting lets tests compare whole lists.
  found.sort();
  return found;
}

void withFifo(const QString& path, const QByteArray& content, const std::function<void()>& body)
{
  const QByteArray name = QFile::encodeName(path);
  ASSERT_EQ(mkfifo(name.constData(), 0600), 0) << path.toStdString();
  std::atomic<bool> done{false};
  std::thread writer([&]() {
    // Without a reader the open fails at once (ENXIO): tried again until the
    // body is over, serving each reader that comes (a reader may open the
    // file more than once); the pause lets a reader see the end.
    while (!done)
    {
      // O_NONBLOCK also applies to the writes: on a full pipe write returns -1 at once, and the
      // inner loop tries again from the same offset while watching done.
      const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0)
      {
        for (qint64 at = 0; at < content.size() && !done;)
        {
          const ssize_t n = ::write(fd, content.constData() + at, size_t(content.size() - at));
          if (n > 0)
            at += n;
        }
        ::close(fd);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(fd >= 0 ? 100 : 5));
    }
  });
  body();
  // Set before the join, which would otherwise wait for a loop that does not end.
  done = true;
  writer.join();
  QFile::remove(path);
}

void withFileSizeLimit(long maxBytes, const std::function<void()>& body)
{
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG, which is what
  // the body is to meet.
  auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = saved;
  // Only the soft limit is lowered. An unprivileged process could not raise a lowered hard limit
  // again.
  tiny.rlim_cur = rlim_t(maxBytes);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  body();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);
}

void withFolderKeptOut(const QString& folder, const std::function<void()>& body)
{
  const QByteArray path = QFile::encodeName(folder);
  struct stat info{};
  ASSERT_EQ(::stat(path.constData(), &info), 0);
  // The mode changes before the user does, and the user comes back before the mode is restored,
  // because the other user may not chmod the folder.
  ASSERT_EQ(::chmod(path.constData(), 0), 0);
  const bool root = ::geteuid() == 0;
  // Nobody's user id: root passes every permission.
  if (root)
  {
    // Only the effective id changes; the real id stays root's, which permits the way back.
    ASSERT_EQ(::seteuid(65534), 0);
  }
  body();
  if (root)
  {
    ASSERT_EQ(::seteuid(0), 0);
  }
  // The mask drops the file type bits: 040755 becomes 0755.
  ASSERT_EQ(::chmod(path.constData(), info.st_mode & 07777), 0);
}

namespace
{
// A "Vm...:" field of /proc/self/status in bytes, -1 without it.
qint64 statusField(const char* name)
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  // For "VmRSS:   1234 kB" the key is cut off, "1234" is taken and 1234 * 1024 = 1263616 is
  // returned.
  const QByteArray key(name);
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key))
      return line.mid(key.size()).trimmed().split(' ').first().toLongLong() * 1024;
  return -1;
}
} // namespace

QByteArray mappingFlags(const void* p)
{
  QFile smaps(QStringLiteral("/proc/self/smaps"));
  if (!smaps.open(QIODevice::ReadOnly))
    return QByteArray();
  const quintptr at = reinterpret_cast<quintptr>(p);
  bool inside = false;
  for (const QByteArray& line : smaps.readAll().split('\n'))
  {
    // A mapping's head: "from-to perms offset ...", in hexadecimal.
    const int dash = line.indexOf('-'), space = line.indexOf(' ');
    bool fromOk = false, toOk = false;
    // With "1000-3000 rw-p ..." from is 0x1000 and to is 0x3000. The end is exclusive: 0x2fff is
    // inside, 0x3000 is not. Detail lines fail the parse and leave inside as the last head set it.
    const quintptr from = dash > 0 && space > dash ? line.left(dash).toULongLong(&fromOk, 16) : 0;
    const quintptr to = fromOk ? line.mid(dash + 1, space - dash - 1).toULongLong(&toOk, 16) : 0;
    if (fromOk && toOk)
      inside = from <= at && at < to;
    else if (inside && line.startsWith("VmFlags:"))
      return line;
  }
  return QByteArray();
}

QStringList warningsOf(const std::function<void()>& call)
{
  // Static because a message handler is a plain function pointer and its lambda can capture
  // nothing. Nested calls save the outer list, so an inner call's warnings reach only the inner
  // list.
  static QStringList* sink = nullptr;
  QStringList warnings;
  QStringList* outer = sink;
  sink = &warnings;
  const QtMessageHandler previous =
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type == QtWarningMsg && sink)
        *sink << text;
    });
  call();
  qInstallMessageHandler(previous);
  sink = outer;
  return warnings;
}

qint64 peakResidentGrowth(const std::function<void()>& call)
{
  QFile reset(QStringLiteral("/proc/self/clear_refs"));
  const qint64 before = statusField("VmRSS:");
  if (before < 0 || !reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
    return -1;
  // QFile buffers the byte, so closing is what hands it to the kernel. It must happen before call,
  // or the peak would be reset too late.
  reset.close();
  call();
  const qint64 peak = statusField("VmHWM:");
  // Memory that call freed again still counts: 10 MiB before and a peak of 14 MiB give 4 MiB.
  return peak < 0 ? -1 : peak - before;
}

} // namespace testing
} // namespace kvn
