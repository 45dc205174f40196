#ifndef KVN_TEST_SUPPORT_H
#define KVN_TEST_SUPPORT_H

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class QJsonObject;
#include <memory>

namespace kvn {
namespace testing {

// The face GUI tests draw their widgets in (fonts-dejavu-core, installed by
// scripts/install-deps), so no test depends on the machine's default font.
constexpr const char* kTestFontFamily = "DejaVu Sans";

// A private HOME with its XDG folders and its temporary folder for one test;
// the previous environment comes back when it goes out of scope. The test
// main installs one per test.
class TempHome
{
public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  QString path() const;             // the HOME folder
  QString configPath() const;       // $XDG_CONFIG_HOME
  QString dataPath() const;         // $XDG_DATA_HOME
  QString cachePath() const;        // $XDG_CACHE_HOME
  QString tempPath() const;         // $TMPDIR, QDir::tempPath()

private:
  static void followConfigHome();

  struct Saved { QByteArray name; QByteArray value; bool wasSet; };
  QTemporaryDir m_dir;
  std::vector<Saved> m_saved;
};

// The TempHome of the running test (null outside a test).
TempHome* currentHome();

// The program folder that holds the built libraries and modules.
QString binDir();

// The body of every test main: GoogleTest takes its arguments (GUI programs
// without a display get the offscreen platform), an Application object lives
// for the whole run in the test font (GUI programs), and every test gets a
// fresh TempHome.
// Runs body with the folder's contents out of reach, as another user's
// private folder keeps them (permission denied): the folder's mode 0 and,
// for root, another effective user; both restored after.
void withFolderKeptOut(const QString& folder, const std::function<void()>& body);

template <class Application>
int runTestProgram(int argc, char** argv, bool gui);

// The two halves of runTestProgram, before and after the application object.
void prepareTestProgram(int& argc, char** argv, bool gui);
int runAllTestsWithTempHomes();

// Small file helpers; paths are relative to dir unless absolute.
QString writeFile(const QString& path, const QByteArray& content);
QByteArray readFile(const QString& path);
// The entries below a folder that pass the filters (by default every file
// and folder, hidden ones too), relative to it, sorted.
QStringList entriesBelow(const QString& folder,
                         QDir::Filters filters = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

// An outside program on the search path (empty when not installed), and
// its standard output after it ran (at most a minute); its exit code
// through pCode.
QString toolPath(const char* name);
QByteArray runTool(const QString& program, const QStringList& arguments, int* pCode = nullptr);

// A PDF file the test wrote, after "qpdf --check" passed on it (a failure
// of the test when not, or when qpdf or poppler-utils are missing): qpdf's
// JSON of it.
QJsonObject qpdfChecked(const QString& file);

// How far the process's resident memory rose above where it stood, at its
// peak while call ran (the peak reset through /proc/self/clear_refs); -1
// where the peak cannot be reset, for the caller to skip.
qint64 peakResidentGrowth(const std::function<void()>& call);

// The advice flags of the mapping that holds p (the "VmFlags:" line of
// /proc/self/smaps: " hg" huge pages advised, " nh" not); empty where none.
QByteArray mappingFlags(const void* p);

// The warnings the program gave while call ran (qWarning and its kin), in order.
QStringList warningsOf(const std::function<void()>& call);

// Runs body with every write past maxBytes failing (RLIMIT_FSIZE, SIGXFSZ
// ignored), also for root; the limit is restored after.
void withFileSizeLimit(long maxBytes, const std::function<void()>& body);

template <class Application>
int runTestProgram(int argc, char** argv, bool gui)
{
  prepareTestProgram(argc, argv, gui);
  Application app(argc, argv);  // Qt keeps a reference to argc, which outlives app
  return runAllTestsWithTempHomes();
}

} // namespace testing
} // namespace kvn

#endif
