// The built program run as a user runs it: started, driven through the
// console's script, ended; its exit code and the files it leaves are checked.
#include "kvnApplication.h"
#include "kvnShellTestSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbHostAppServices.h"
#include "OdDbLine.h"
#include "OdRxClass.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

struct RunResult
{
  bool finished = false;
  int exitCode = -1;
  QString output;
};

class ProgramRun
{
public:
  ProgramRun()
  {
    QDir().mkpath(config());
    QFile script(scriptPath());
    if (script.open(QIODevice::WriteOnly))
      script.write("quit\n");
  }

  // Replaces the console script (lines end with a newline each).
  void setScript(const QStringList& lines)
  {
    QFile script(scriptPath());
    if (script.open(QIODevice::WriteOnly | QIODevice::Truncate))
      script.write((lines.join('\n') + '\n').toUtf8());
  }

  QString home() const { return m_dir.path(); }
  QString config() const { return m_dir.path() + "/config"; }
  QString scriptPath() const { return m_dir.path() + "/quit.scr"; }
  QString journalPath() const { return m_dir.path() + "/calls.jsonl"; }

  // The journal's calls of one name, each with its arguments, in order.
  QList<QJsonObject> journalCalls(const QString& call) const
  {
    QList<QJsonObject> calls;
    QFile file(journalPath());
    if (!file.open(QIODevice::ReadOnly))
      return calls;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QJsonObject entry = QJsonDocument::fromJson(line).object();
      if (entry.value("call").toString() == call)
        calls.append(entry.value("args").toObject());
    }
    return calls;
  }
  QString settingsFile() const { return config() + "/MirrelOrbis/settings/MirrelOrbis.ini"; }

  // Runs program (or program through the wrapper script) and waits for it to end.
  RunResult run(const QString& program, const QStringList& arguments, const QString& platform,
                const QString& wrapper = QString())
  {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home());
    env.insert("XDG_CONFIG_HOME", config());
    env.insert("XDG_DATA_HOME", home() + "/data");
    env.insert("XDG_CACHE_HOME", home() + "/cache");
    env.insert("XDG_DOCUMENTS_DIR", home() + "/Documents");
    QDir().mkpath(home() + "/tmp");
    env.insert("TMPDIR", home() + "/tmp");
    env.insert("QT_QPA_PLATFORM", platform);
    env.insert("KVN_CONSOLE_SCRIPT", scriptPath());
    env.insert("KVN_CALL_JOURNAL", journalPath());
    env.remove("KVN_HEADLESS");
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (wrapper.isEmpty())
      process.start(program, arguments);
    else
      process.start(QStringLiteral("sh"), QStringList({ wrapper, program }) + arguments);
    RunResult result;
    if (!process.waitForStarted(10000))
      return result;
    result.finished = process.waitForFinished(60000);
    if (!result.finished) {
      process.kill();
      process.waitForFinished(5000);
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
  }

  // The program folder without some files: the program copied (it finds its
  // modules beside itself), the other files linked, not copied.
  QString programFolderWithout(const QStringList& left) const
  {
    const QString folder = m_dir.path() + "/bin";
    QDir().mkpath(folder);
    const QFileInfo program(QStringLiteral(KVN_PROGRAM_PATH));
    const QDir bin = program.dir();
    for (const QFileInfo& entry : bin.entryInfoList(QDir::Files)) {
      if (left.contains(entry.fileName()))
        continue;
      const QString to = folder + "/" + entry.fileName();
      const bool made = entry.fileName() == program.fileName() ? QFile::copy(entry.absoluteFilePath(), to)
                                                               : QFile::link(entry.absoluteFilePath(), to);
      EXPECT_TRUE(made) << "cannot place " << to.toStdString();
    }
    return folder + "/" + program.fileName();
  }

private:
  QTemporaryDir m_dir;
};

TEST(QuillonOrbisProgram, startsUnderXvfbAndQuitsThroughTheConsole)
{
  if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xauth").isEmpty())
    GTEST_SKIP() << "Xvfb and xauth are not installed";
  // An X server of its own, on a display it picks itself, so parallel runs never share one.
  ProgramRun run;
  const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {}, "xcb", QStringLiteral(KVN_RUN_UNDER_XVFB));
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
  EXPECT_FALSE(result.output.contains("Module Load Error")) << result.output.toStdString();
  ASSERT_TRUE(QFileInfo::exists(run.settingsFile())) << result.output.toStdString();
  QSettings settings(run.settingsFile(), QSettings::IniFormat);
  EXPECT_GT(settings.value("24.1/w").toInt(), 0) << "the window's close handling saved its geometry";
  EXPECT_TRUE(QFileInfo::exists(run.config() + "/MirrelOrbis/settings/appProps.xml"));
}

TEST(QuillonOrbisProgram, withoutConsoleEndsWithAnErrorCode)
{
  ProgramRun run;
  const QString program = run.programFolderWithout({ "kvnConsole.tx" });
  const RunResult result = run.run(program, {}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 1) << result.output.toStdString();
  EXPECT_TRUE(result.output.contains("File \"kvnConsole.dll\" was not found.")) << result.output.toStdString();
}

TEST(QuillonOrbisProgram, aMissingModuleIsSkippedAndStartUpGoesOn)
{
  ProgramRun run;
  const QString program = run.programFolderWithout({ "kvnExporter.tx" });
  const RunResult result = run.run(program, {}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
  EXPECT_TRUE(result.output.contains("Module Load Error")) << result.output.toStdString();
  EXPECT_TRUE(result.output.contains("kvnExporter")) << result.output.toStdString();
}

// The platform's variables outlive the run, and one edited in the settings
// file between two runs is what the second run uses (and saves again).
TEST(QuillonOrbisProgram, systemVariablesPersistBetweenTwoRuns)
{
  ProgramRun run;
  RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
  {
    QSettings settings(run.settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(settings.value("24.1/vars/td/PICKBOX").toString(), QString("3"));
    EXPECT_EQ(settings.value("24.1/vars/td/FONTALT").toString(), QString("simplex.shx"));
    settings.setValue("24.1/vars/td/PICKBOX", "9");
    settings.setValue("24.1/vars/td/GRIPSIZE", "not a number");
  }
  result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
  QSettings settings(run.settingsFile(), QSettings::IniFormat);
  EXPECT_EQ(settings.value("24.1/vars/td/PICKBOX").toString(), QString("9"));
  EXPECT_EQ(settings.value("24.1/vars/td/GRIPSIZE").toString(), QString("5"));
}

// A drawing made with "qnew" and saved with "qsave" carries the version entry
// in its named-objects dictionary, and "open" reads it back.
TEST(QuillonOrbisProgram, savedDrawingCarriesTheVersionEntryAndOpensAgain)
{
  ProgramRun run;
  const QString drawing = run.home() + "/Documents/site plan.dwg";
  QDir().mkpath(run.home() + "/Documents");
  run.setScript({"qnew", "qsave \"" + drawing + "\"", "quit"});
  RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
  QFile file(drawing);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << result.output.toStdString();
  EXPECT_TRUE(file.readAll().contains("kvnDbVersion"));
  file.close();

  run.setScript({"open \"" + drawing + "\"", "quit"});
  result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
  EXPECT_FALSE(result.output.contains("rror")) << result.output.toStdString();
}

// What a user types: two lines and a circle drawn, the view zoomed to them
// and regenerated, one line picked by a point on it and erased, the drawing
// saved and the program ended. Each step leaves its trace: a frame with the
// drawing in it, and a saved drawing holding what was drawn and not what the
// pick erased.
TEST(QuillonOrbisProgram, drawsRendersPicksAndSavesThroughTheConsoleAndExitsWithZero)
{
  ProgramRun run;
  QDir().mkpath(run.home() + "/Documents");
  const QString drawing = run.home() + "/Documents/picked.dwg";
  run.setScript({"qnew", "line 0,0 10,0", "", "line 0,5 10,5", "", "circle 20,20 3", "zoom e", "regen",
                 "erase", "5,5", "", "saveas \"" + drawing + "\"", "quit"});
  const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {}, "offscreen");
  ASSERT_TRUE(result.finished) << result.output.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();

  bool drawnFrame = false;
  for (const QJsonObject& frame : run.journalCalls("IkvnView::frameDrawn"))
    drawnFrame = drawnFrame || frame.value("drawnPixels").toDouble() > 0;
  EXPECT_TRUE(drawnFrame) << "no frame showed the drawing";
  EXPECT_FALSE(run.journalCalls("IkvnViewSystem::zoomExtents").isEmpty());

  ASSERT_TRUE(QFileInfo::exists(drawing)) << result.output.toStdString();
  OdDbDatabasePtr pDb = kvnApplication::instance()->hostAppServices()->readFile(OdString::fromQString(drawing));
  ASSERT_FALSE(pDb.isNull());
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(pDb->getModelSpaceId().openObject());
  ASSERT_FALSE(space.isNull());
  QStringList shown;
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
    OdDbEntityPtr entity = it->entity();
    if (OdDbLinePtr line = OdDbLine::cast(entity))
      shown << QString("line %1,%2 %3,%4")
                 .arg(line->startPoint().x)
                 .arg(line->startPoint().y)
                 .arg(line->endPoint().x)
                 .arg(line->endPoint().y);
    else if (OdDbCirclePtr circle = OdDbCircle::cast(entity))
      shown << QString("circle %1,%2 %3").arg(circle->center().x).arg(circle->center().y).arg(circle->radius());
    else
      shown << entity->isA()->name().toQString();
  }
  EXPECT_EQ(shown, QStringList({"line 0,0 10,0", "circle 20,20 3"})) << result.output.toStdString();
}

// A script whose commands fail says so where the caller sees it and ends the
// program with an error code; the commands after a failure still run.
TEST(QuillonOrbisProgram, aScriptWithFailedCommandsEndsWithAnErrorCode)
{
  const struct
  {
    const char* failing;
    const char* reported;
  } cases[] = {
    {"nosuchcommand", "Unknown command \"NOSUCHCOMMAND\""},
    {"qsave", "There is no drawing to save."},
    {"line 0,0 1,0", "There is no drawing to draw in."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    ProgramRun run;
    QDir().mkpath(run.home() + "/Documents");
    const QString drawing = run.home() + "/Documents/after.dwg";
    run.setScript({c.failing, "qnew", "qsave \"" + drawing + "\"", "quit"});
    const RunResult result = run.run(QStringLiteral(KVN_PROGRAM_PATH), {}, "offscreen");
    ASSERT_TRUE(result.finished) << result.output.toStdString();
    EXPECT_EQ(result.exitCode, 1) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains(c.reported)) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains("failed script command")) << result.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(drawing)) << result.output.toStdString();
  }
}

} // namespace
