// Scripts as a user writes them: a script run by a line of another, a script
// that runs itself, answers a prompt refuses, lines after "quit" and files of
// the kernel named as scripts.
#include "kvnConsoleTestSupport.h"

#include "kvnCommandText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class ConsoleScriptTest : public ConsoleTest
{
protected:
  void SetUp() override
  {
    ConsoleTest::SetUp();
    // Each answer is noted with the command that took it.
    addCommand(QStringLiteral("askword"), [this](OdEdCommandContext* ctx) {
      m_answers << ctx->userIO()->getString(OD_T("Word:")).toQString();
    });
    addCommand(QStringLiteral("askint"), [this](OdEdCommandContext* ctx) {
      m_answers << QString::number(ctx->userIO()->getInt(OD_T("Number:")));
    });
  }

  QString script(const QString& name, const QString& text)
  {
    return kvn::testing::writeFile(m_dir.filePath(name), text.toUtf8());
  }

  // Runs the script file as the "script" command typed at the console does.
  void runScriptFile(const QString& path)
  {
    m_service->clearHistory();
    m_console->executeCommand(QStringLiteral("script ") + kvnQuoteCommandWord(path));
    ASSERT_TRUE(waitUntil([&]() { return !m_service->isScriptRunning(); }, 20000))
      << m_service->history().join('\n').toStdString();
  }

  QString said() const { return m_service->history().join('\n'); }

  QTemporaryDir m_dir;
  QStringList m_answers;
};

} // namespace

// A script run by a line of another runs in its place: its commands take its
// own lines, the caller's next lines then follow; a command of the inner
// script left without an answer is cancelled and takes none of the caller's.
TEST_F(ConsoleScriptTest, AScriptRunByAnotherRunsInItsPlaceWithItsOwnLines)
{
  const QString inner = script(QStringLiteral("inner.scr"), QStringLiteral("askword\ninner\naskword\n"));
  const QString outer = script(QStringLiteral("outer.scr"),
                               QStringLiteral("askword\nfirst\nscript\n%1\naskword\nouter\naskint 7\n").arg(inner));
  runScriptFile(outer);
  EXPECT_EQ(m_answers, (QStringList{QStringLiteral("first"), QStringLiteral("inner"), QStringLiteral("outer"),
                                    QStringLiteral("7")}))
    << said().toStdString();
  EXPECT_TRUE(said().contains(QStringLiteral("Word: *Cancel* (the script has no answer left)"))) << said().toStdString();
}

// A script that runs itself, once or twice a line, or scripts that run each
// other in a ring are refused where they would run again; a chain of scripts
// each running the next stops at the stated depth. Each run ends.
TEST_F(ConsoleScriptTest, AScriptThatRunsItselfIsRefusedAndNestingIsBounded)
{
  const QString self = m_dir.filePath(QStringLiteral("self.scr"));
  script(QStringLiteral("self.scr"), QStringLiteral("askint 1\nscript\n%1\nscript\n%1\naskint 2\n").arg(self));
  runScriptFile(self);
  EXPECT_EQ(m_answers, (QStringList{QStringLiteral("1"), QStringLiteral("2")})) << said().toStdString();
  EXPECT_EQ(said().count(QStringLiteral("it is running already")), 2) << said().toStdString();

  m_answers.clear();
  const QString a = m_dir.filePath(QStringLiteral("a.scr")), b = m_dir.filePath(QStringLiteral("b.scr"));
  script(QStringLiteral("a.scr"), QStringLiteral("askint 1\nscript\n%1\n").arg(b));
  script(QStringLiteral("b.scr"), QStringLiteral("askint 2\nscript\n%1\naskint 3\n").arg(a));
  runScriptFile(a);
  EXPECT_EQ(m_answers, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}))
    << said().toStdString();

  // depth-0.scr runs depth-1.scr ... each notes its depth after the next ended.
  m_answers.clear();
  const int files = kvnConsoleService::kMaxScriptNesting + 3;
  for (int i = 0; i < files; ++i)
    script(QStringLiteral("depth-%1.scr").arg(i),
           QStringLiteral("script\n%1\naskint %2\n").arg(m_dir.filePath(QStringLiteral("depth-%1.scr").arg(i + 1))).arg(i));
  runScriptFile(m_dir.filePath(QStringLiteral("depth-0.scr")));
  EXPECT_EQ(m_answers.size(), kvnConsoleService::kMaxScriptNesting) << said().toStdString();
  EXPECT_TRUE(said().contains(QStringLiteral("scripts run inside one another at most %1 deep")
                                .arg(kvnConsoleService::kMaxScriptNesting)))
    << said().toStdString();
}

// An answer the prompt refuses cancels the command: the next lines are the
// script's next command, not more tries at the refused question.
TEST_F(ConsoleScriptTest, AnAnswerThePromptRefusesCancelsTheCommandAndTheNextLineRunsAsACommand)
{
  const QString folder = QDir::cleanPath(m_dir.filePath(QStringLiteral("plans")));
  ASSERT_TRUE(QDir().mkpath(folder));
  m_console->executeCommand(QStringLiteral("qnew"));
  runScriptFile(script(QStringLiteral("refused.scr"),
                       QStringLiteral("askint\nabc\naskint\n5\n"
                                      "askint 99999999999\naskword\nafter\n"
                                      "delay\n2147483648\ndelay\n0\n"
                                      "saveas\n%1/\naskword\nquit\n")
                         .arg(folder)));
  EXPECT_EQ(m_answers, (QStringList{QStringLiteral("5"), QStringLiteral("after"), QStringLiteral("quit")}))
    << said().toStdString();
  EXPECT_EQ(said().count(QStringLiteral("The script's answer is refused: the command is cancelled.")), 4)
    << said().toStdString();
  EXPECT_EQ(said().count(QStringLiteral("Command: delay")), 2) << said().toStdString();
  EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_EQ(m_quits, 0) << "the answer \"quit\" went to askword";
}

// "quit" ends the script: what follows it does not run, and the program is
// told the failures of the lines before it once, as the script counted them.
TEST_F(ConsoleScriptTest, QuitEndsTheScriptWithTheFailuresCountedOnce)
{
  runScriptFile(script(QStringLiteral("quit.scr"),
                       QStringLiteral("nosuchcommand\naskint\nabc\nquit\nnosuchcommand\naskword\nlater\n")));
  EXPECT_EQ(m_quits, 1);
  EXPECT_TRUE(m_answers.isEmpty()) << m_answers.join(',').toStdString();
  EXPECT_TRUE(said().contains(QStringLiteral("The lines of the script after \"quit\" are not run."))) << said().toStdString();
  EXPECT_TRUE(said().contains(QStringLiteral("The program ends after 2 failed script command(s)."))) << said().toStdString();
  EXPECT_FALSE(said().contains(QStringLiteral("The script ended with"))) << said().toStdString();
  EXPECT_EQ(said().count(QStringLiteral("Unknown command")), 1) << said().toStdString();
}

// A file of the kernel (procfs) tells no size and is read as nothing: named
// as a script, it is refused and none of its lines runs; a file holding zero
// bytes is no script either.
TEST_F(ConsoleScriptTest, KernelFilesAndBinaryFilesAreNoScripts)
{
  for (const QString& path : {QStringLiteral("/proc/self/maps"), QStringLiteral("/proc/self/status")})
  {
    if (!QFile::exists(path))
      continue;
    runScriptFile(path);
    EXPECT_TRUE(said().contains(QStringLiteral("Cannot read the script \"%1\": the file is empty").arg(path)))
      << said().toStdString();
    EXPECT_FALSE(said().contains(QStringLiteral("Unknown command"))) << said().toStdString();
  }
  QByteArray binary("askword\nseen\n");
  binary.append('\0');
  const QString zero = kvn::testing::writeFile(m_dir.filePath(QStringLiteral("zero.scr")), binary);
  runScriptFile(zero);
  EXPECT_TRUE(said().contains(QStringLiteral("it is no text"))) << said().toStdString();
  EXPECT_TRUE(m_answers.isEmpty());
}
