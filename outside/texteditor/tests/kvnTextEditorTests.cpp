// The text editor program, run as callers run it: scripted edits in place,
// the modal round trip, and the refusals that leave the file alone.
#include "kvnTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include <sys/resource.h>

namespace {

QString editorPath() { return kvn::testing::binDir() + QStringLiteral("/txControl/kvnTextEditor"); }

// Runs the editor with the script (null: no script at all) and answers its exit code.
class EditorRun : public QProcess
{
public:
  // Files the child writes are cut at this size (0: no limit).
  qint64 fileSizeLimit = 0;

  // Returns the editor's exit code, -1 when it did not start or end in time, or -2 when it
  // crashed. Both negative values lie outside the program's own codes, so they cannot match an
  // expected one.
  int run(const QStringList& args, const QByteArray& script, bool withScript = true)
  {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A value inherited from the tests' environment would turn a window case into a scripted one.
    env.remove(QStringLiteral("KVN_TEXTEDITOR_SCRIPT"));
    if (withScript)
      env.insert(QStringLiteral("KVN_TEXTEDITOR_SCRIPT"), QString::fromUtf8(script));
    // This needs no display, and on this platform the editor reports refusals only on stderr; a
    // message box would wait for a click until the timeout.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    setProcessEnvironment(env);
    start(editorPath(), args);
    if (!waitForFinished(30000))
    {
      kill();
      waitForFinished();
      ADD_FAILURE() << "the editor did not end";
      return -1;
    }
    errors = readAllStandardError();
    return exitStatus() == QProcess::NormalExit ? exitCode() : -2;
  }

  QByteArray errors;

protected:
  // Runs in the child between fork and exec, so the limit binds the editor and not the test
  // program. Both the limit and the ignored signal survive the exec.
  void setupChildProcess() override
  {
    if (fileSizeLimit > 0)
    {
      std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
      rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
  }
};

class TextEditorTest : public ::testing::Test
{
protected:
  // A failed assertion here skips the test body, so an editor that was not built shows up as its
  // missing path rather than as a string of wrong exit codes.
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    ASSERT_TRUE(QFile::exists(editorPath())) << qPrintable(editorPath());
  }

  // Only builds the path; nothing is created.
  QString file(const QString& name) const { return m_dir.filePath(name); }

  QTemporaryDir m_dir;
};

struct EditCase
{
  const char* name;
  QByteArray before;
  QByteArray script;
  QByteArray after;
};

} // namespace

TEST_F(TextEditorTest, ScriptedEditsChangeTheFileInPlaceKeepingEncodingAndLineEnds)
{
  // The mark is written as a separate literal because a hex escape takes every hex digit that
  // follows and would swallow "abc". In the CRLF case the script appends a bare "\n", which the
  // save turns into "\r\n". In the delimiter case "|" lets FIND hold a plain slash, and "c\|d\te"
  // becomes "c|d", a tab and "e".
  const EditCase cases[] = {
    {"append to plain text", "hello\n", "append:world\\n", "hello\nworld\n"},
    {"rtf with CRLF line ends",
     "{\\rtf1\\ansi Hello}\r\nsecond\r\n", "s/Hello/Bye/\nappend:third\\n",
     "{\\rtf1\\ansi Bye}\r\nsecond\r\nthird\r\n"},
    {"byte order mark kept", "\xEF\xBB\xBF" "abc", "prepend:1", "\xEF\xBB\xBF" "1abc"},
    {"8-bit text keeps its bytes", "caf\xE9 au lait\n", "s/lait/the/", "caf\xE9 au the\n"},
    {"utf-8 text", "gr\xC3\xBC\xC3\x9F dich\n", "s|dich|euch|\nappend:\xE2\x82\xAC", "gr\xC3\xBC\xC3\x9F euch\n\xE2\x82\xAC"},
    {"delimiter and escapes", "a/b\n", "s|a/b|c\\|d\\te|", "c|d\te\n"},
    {"set replaces everything", "old\n", "set:new", "new"},
  };
  for (const EditCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    const QString path = kvn::testing::writeFile(file(QStringLiteral("doc.rtf")), c.before);
    EditorRun editor;
    EXPECT_EQ(editor.run({path}, c.script), 0) << editor.errors.constData();
    EXPECT_EQ(kvn::testing::readFile(path), c.after);
  }
}

TEST_F(TextEditorTest, ModalRunMakesTheCallerWaitUntilTheFileIsSaved)
{
  const QString path = kvn::testing::writeFile(file(QStringLiteral("mtext.rtf")), "{\\rtf1 text}");
  const QString journal = file(QStringLiteral("calls.jsonl"));
  // The static execute call takes no environment, so the variables are set in the test process
  // itself and removed right after the run, before they can reach later tests.
  qputenv("KVN_TEXTEDITOR_SCRIPT", "s/text/edited text/");
  qputenv("KVN_CALL_JOURNAL", QFile::encodeName(journal));
  // execute blocks until the editor has ended, which is the wait a modal caller relies on. A
  // scripted run creates no GUI application, so no platform has to be chosen.
  const int code = QProcess::execute(editorPath(), {path, QStringLiteral("/modal")});
  qunsetenv("KVN_TEXTEDITOR_SCRIPT");
  qunsetenv("KVN_CALL_JOURNAL");

  EXPECT_EQ(code, 0);
  EXPECT_EQ(kvn::testing::readFile(path), QByteArray("{\\rtf1 edited text}"));

  // The whole journal is parsed as one JSON document, so a second line would make the parse fail
  // and the checks below see empty values.
  const QJsonObject line = QJsonDocument::fromJson(kvn::testing::readFile(journal).trimmed()).object();
  EXPECT_EQ(line.value(QStringLiteral("module")).toString(), QStringLiteral("kvnTextEditor"));
  const QJsonObject args = line.value(QStringLiteral("args")).toObject();
  EXPECT_EQ(args.value(QStringLiteral("path")).toString(), path);
  EXPECT_TRUE(args.value(QStringLiteral("modal")).toBool());
  // saved is true only because the script changed the text; an edit without effect ends with code
  // 0 and saved false.
  EXPECT_TRUE(line.value(QStringLiteral("result")).toObject().value(QStringLiteral("saved")).toBool());
}

TEST_F(TextEditorTest, RefusalsEndWithTheirCodeAndLeaveTheFileAlone)
{
  struct RefusalCase
  {
    const char* name;
    QByteArray content;  // null: no file
    QByteArray script;
    bool withScript;
    int code;
  };
  // In the third case "append:x" succeeds before the replacement fails, which shows that no part
  // of a broken script reaches the file. The PDF content holds no NUL byte, so its signature alone
  // must refuse it. The NUL case gives its length, as a plain C string would end after "ab".
  const RefusalCase cases[] = {
    {"missing file, scripted", QByteArray(), "append:x", true, 2},
    {"missing file, window", QByteArray(), QByteArray(), false, 2},
    {"text to replace not there", "abc\n", "append:x\ns/zzz/y/", true, 3},
    {"unknown command", "abc\n", "delete:abc", true, 3},
    {"unfinished replacement", "abc\n", "s/abc/x", true, 3},
    {"pdf file", "%PDF-1.4\nplain looking\n", "append:x", true, 5},
    {"file with NUL bytes", QByteArray("ab\0cd", 5), "append:x", true, 5},
  };
  for (const RefusalCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    const QString path = file(QStringLiteral("doc.txt"));
    // All cases share one name, so a file left by an earlier one must not stand in for a missing
    // one.
    QFile::remove(path);
    if (!c.content.isNull())
      kvn::testing::writeFile(path, c.content);
    EditorRun editor;
    EXPECT_EQ(editor.run({path, QStringLiteral("/modal")}, c.script, c.withScript), c.code);
    EXPECT_FALSE(editor.errors.isEmpty());  // it says why
    if (c.content.isNull())
      EXPECT_FALSE(QFile::exists(path));
    else
      EXPECT_EQ(kvn::testing::readFile(path), c.content);
  }
}

// "/modal" alone must not be taken for a path. The scripted and the window run word their message
// differently, hence the two spellings accepted.
TEST_F(TextEditorTest, NoFileGivenIsAnError)
{
  for (bool withScript : {true, false})
  {
    SCOPED_TRACE(withScript ? "scripted" : "window");
    EditorRun editor;
    EXPECT_EQ(editor.run({QStringLiteral("/modal")}, "append:x", withScript), 1);
    EXPECT_TRUE(editor.errors.contains("no file") || editor.errors.contains("No file")) << editor.errors.constData();
  }
}

TEST_F(TextEditorTest, AFailedSaveKeepsTheOldFile)
{
  const QByteArray before = "{\\rtf1 short}\n";
  const QString path = kvn::testing::writeFile(file(QStringLiteral("doc.rtf")), before);
  EditorRun editor;
  // The result would be 14 + 4096 = 4110 bytes, so the write stops at 1024 and the save has to
  // notice.
  editor.fileSizeLimit = 1024;  // the edited file cannot be written whole
  EXPECT_EQ(editor.run({path}, "append:" + QByteArray(4096, 'x')), 4) << editor.errors.constData();
  EXPECT_EQ(kvn::testing::readFile(path), before);
  // Hidden files are listed too, so a temporary file left beside the document by the failed save
  // would show.
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("doc.rtf")});
}
