// The console as its callers drive it: loaded by name, commands run now and
// queued, prompts answered from the words, documents opened and saved,
// cancels, scripts, working selections and the call journal.
#include "kvnConsoleTestSupport.h"

#include "IkvnAppProps.h"
#include "IkvnDrawingUnits.h"
#include "IkvnProjectManager.h"
#include "kvnTestSupport.h"
#include "IkvnConsole.h"
#include "IkvnPasswordAsker.h"
#include "kvnCommandText.h"
#include "kvnCommandStrings.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdDbHostAppServices.h"
#include "OdError.h"
#include "OdDbLayerTable.h"
#include "OdDbLayout.h"
#include "OdDbViewport.h"
#include "OdResBuf.h"
#include "OdDbLinetypeTable.h"
#include "OdDbTextStyleTable.h"
#include "OdStaticRxObject.h"
#include "kvnCallJournal.h"
#include "kvnTestFifo.h"

#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <vector>

namespace {

// A module of the test's own: its initApp registers a service and a command,
// then fails when told to.
bool g_failingInitFails = true;
QObject* g_failingService = nullptr;

class kvnTestFailingInitModule : public OdRxModule
{
public:
  void initApp() override
  {
    IkvnServices::instance()->registerService(QStringLiteral("kvn.ITestFailing"), g_failingService);
    odedRegCmds()->addCommand(
      kvnTestCommand::create(OD_T("kvnTestFailing"), QStringLiteral("failingcmd"), [](OdEdCommandContext*) {}).get());
    if (g_failingInitFails)
      throw OdError(eNotApplicable);
  }
  void uninitApp() override
  {
    IkvnServices::instance()->unregisterService(QStringLiteral("kvn.ITestFailing"), g_failingService);
    odedRegCmds()->removeGroup(OD_T("kvnTestFailing"));
  }
};

OdRxModule* createFailingInitModule(const OdString& name)
{
  return OdRxStaticModule<kvnTestFailingInitModule>::createModule(name);
}

// A module whose initApp fails leaves nothing registered: its service and
// its command would be called after the module is gone. What was registered
// before it stays.
TEST_F(ConsoleTest, AModuleWhoseInitAppFailsLeavesNothingRegistered)
{
  QObject service;
  g_failingService = &service;
  odrxRegisterBuiltInModule(OD_T("kvnTestFailingInit"), &createFailingInitModule);
  g_failingInitFails = true;
  EXPECT_THROW(odrxDynamicLinker()->loadModule(OD_T("kvnTestFailingInit"), false), OdError);
  EXPECT_EQ(app()->findService(QStringLiteral("kvn.ITestFailing")), nullptr);
  EXPECT_TRUE(odedRegCmds()->lookupCmd(OD_T("failingcmd")).isNull());
  EXPECT_EQ(getConsole(), m_console) << "what others registered stays";

  // The same module loading well keeps both until it is unloaded.
  g_failingInitFails = false;
  ASSERT_FALSE(odrxDynamicLinker()->loadModule(OD_T("kvnTestFailingInit"), false).isNull());
  EXPECT_EQ(app()->findService(QStringLiteral("kvn.ITestFailing")), &service);
  EXPECT_FALSE(odedRegCmds()->lookupCmd(OD_T("failingcmd")).isNull());
  EXPECT_TRUE(odrxDynamicLinker()->unloadModule(OD_T("kvnTestFailingInit")));
  odrxUnregisterBuiltInModule(OD_T("kvnTestFailingInit"));
  g_failingService = nullptr;
}

TEST_F(ConsoleTest, LoadsByNameRegistersServiceAndCommands)
{
  EXPECT_EQ(getConsole(), m_console);
  EXPECT_FALSE(odedRegCmds()->lookupCmd(OD_T("qsave")).isNull());
  EXPECT_TRUE(m_console->commandTable().contains(QStringLiteral("open")));
  EXPECT_TRUE(m_console->commandTable().value(QStringLiteral("open")).startsWith(QStringLiteral("kvnConsole|")));

  kvnRefreshProbe probe;
  kvnTestApplication::instance()->registerService(
    QStringLiteral("<event-refresh:command_added>|<event-refresh:command_removed>"), &probe);
  addCommand(QStringLiteral("latecomer"), [](OdEdCommandContext*) {});
  odedRegCmds()->removeCmd(OD_T("kvnConsoleTests"), OD_T("latecomer"));
  EXPECT_EQ(probe.topics, (QStringList{QStringLiteral("<event-refresh:command_added>"),
                                       QStringLiteral("<event-refresh:command_removed>")}));
  // The group and the name, as the registered-commands menu reads them.
  EXPECT_EQ(probe.data, (QStringList{QStringLiteral("kvnConsoleTests|latecomer"),
                                     QStringLiteral("kvnConsoleTests|latecomer")}));
  kvnTestApplication::instance()->unregisterService(
    QStringLiteral("<event-refresh:command_added>|<event-refresh:command_removed>"), &probe);

  unloadConsole();
  EXPECT_EQ(kvnTestApplication::instance()->findService(QStringLiteral("kvn.IConsole")), nullptr);
  EXPECT_TRUE(odedRegCmds()->lookupCmd(OD_T("qsave")).isNull());
  loadConsole();
}

// "commands" lists every registered command under its group, groups from
// the oldest, and the total.
TEST_F(ConsoleTest, CommandsListsEveryRegisteredCommandByGroup)
{
  addCommand(QStringLiteral("latecomer"), [](OdEdCommandContext*) {});
  addCommand(QStringLiteral("another"), [](OdEdCommandContext*) {});
  m_console->executeCommand(QStringLiteral("commands"));
  const QStringList history = m_service->history();
  const int console = history.indexOf(QRegularExpression(QStringLiteral("^Group kvnConsole \\(\\d+\\):$")));
  const int tests = history.indexOf(QStringLiteral("Group kvnConsoleTests (2):"));
  ASSERT_GE(console, 0) << history.join('\n').toStdString();
  ASSERT_GT(tests, console) << history.join('\n').toStdString();
  EXPECT_EQ(history.mid(tests + 1, 2), (QStringList{QStringLiteral("  another"), QStringLiteral("  latecomer")}));
  EXPECT_TRUE(history.mid(console).contains(QStringLiteral("  qsave")));
  int count = 0;
  for (OdEdCommandIteratorPtr it = odedRegCmds()->newIterator(); !it->done(); it->next())
    ++count;
  EXPECT_TRUE(historyHas(QStringLiteral("%1 command(s).").arg(count))) << history.join('\n').toStdString();
}

TEST_F(ConsoleTest, RunNowAnswersPointKeywordAndSelectionFromTheWords)
{
  EXPECT_TRUE(m_console->executeCommand(QStringLiteral("qnew")).isVoid());
  ASSERT_NE(current(), nullptr);
  const OdDbObjectId first = addLine(current(), OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  const OdDbObjectId second = addLine(current(), OdGePoint3d(0, 1, 0), OdGePoint3d(1, 1, 0));

  OdGePoint3d point;
  int keyword = -1;
  OdDbObjectIdArray picked;
  bool typedDuring = false, moreDuring = false, moreAtEnd = true;
  QString activeDuring;
  addCommand(QStringLiteral("PickThings"), [&](OdEdCommandContext* ctx) {
    OdDbUserIO* io = OdDbCommandContext::cast(ctx)->dbUserIO();
    typedDuring = m_console->hasTextInput(ctx);
    moreDuring = m_console->hasMoreTextInput();
    activeDuring = m_console->activeCommandName();
    point = io->getPoint(OD_T("Point:"));
    keyword = io->getKeyword(OD_T("Speed"), OD_T("Fast Slow"));
    OdDbSelectionSetPtr selection = io->select(OD_T("Objects:"));
    picked = selection->objectIdArray();
    moreAtEnd = m_console->hasMoreTextInput();
    IkvnCommandContext::from(ctx)->setCommandResult(OdVariant(static_cast<OdInt32>(picked.size())));
  });

  // A bare handle and an object reference name the two lines.
  const QString text = QStringLiteral("pickthings 1,2,3 slow %1 drawing_AcDbLine_%2")
                         .arg(handleOf(first), handleOf(second));
  const OdVariant result = m_console->executeCommand(text, true, nullptr, false);

  EXPECT_EQ(point, OdGePoint3d(1, 2, 3));
  EXPECT_EQ(keyword, 1);
  ASSERT_EQ(picked.size(), 2u);
  EXPECT_EQ(picked[0], first);
  EXPECT_EQ(picked[1], second);
  EXPECT_TRUE(typedDuring);
  EXPECT_TRUE(moreDuring);
  EXPECT_FALSE(moreAtEnd);
  EXPECT_EQ(activeDuring, QStringLiteral("PickThings"));
  EXPECT_EQ(result.getInt32(), 2);
  EXPECT_TRUE(m_console->activeCommandName().isEmpty());
  EXPECT_TRUE(historyHas(QStringLiteral("Speed [Fast/Slow]: slow")));
}

// The selection modes typed at the console reach the selection prompt: "C"
// is the crossing box, not the table record of handle C.
TEST_F(ConsoleTest, TypedSelectionModesSelectTheDrawingsEntities)
{
  EXPECT_TRUE(m_console->executeCommand(QStringLiteral("qnew")).isVoid());
  ASSERT_NE(current(), nullptr);
  const OdDbObjectId near = addLine(current(), OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  const OdDbObjectId far = addLine(current(), OdGePoint3d(50, 50, 0), OdGePoint3d(51, 50, 0));
  OdDbObjectIdArray picked;
  addCommand(QStringLiteral("PickMany"), [&](OdEdCommandContext* ctx) {
    picked = OdDbCommandContext::cast(ctx)->dbUserIO()->select(OD_T("Objects:"))->objectIdArray();
  });
  const struct
  {
    const char* text;
    std::vector<OdDbObjectId> picked;
  } cases[] = {{"pickmany C -1,-1 2,2 \"\"", {near}}, {"pickmany ALL \"\"", {near, far}}};
  for (const auto& c : cases)
  {
    picked.clear();
    m_console->executeCommand(QString::fromLatin1(c.text), true, nullptr, false);
    EXPECT_EQ(std::vector<OdDbObjectId>(picked.begin(), picked.end()), c.picked) << c.text;
  }
}

// A point prompt is shown as the command wrote it, its keywords accepted but
// not added to the text; a keyword question shows its keywords.
TEST_F(ConsoleTest, PointPromptsStandAsWrittenAndKeywordQuestionsShowTheirKeywords)
{
  EXPECT_TRUE(m_console->executeCommand(QStringLiteral("qnew")).isVoid());
  int keyword = -1;
  bool exited = false;
  addCommand(QStringLiteral("askpoints"), [&](OdEdCommandContext* ctx) {
    OdDbUserIO* io = OdDbCommandContext::cast(ctx)->dbUserIO();
    const OdGePoint3d origin;
    io->getPoint(OD_T("Specify first point: (Enter to select):"), 0, &origin, OD_T("Select Exit"));
    io->getPoint(OD_T("Specify next point"), 0, nullptr, OD_T("PointType Exit"));
    keyword = io->getKeyword(OD_T("Speed"), OD_T("Fast Slow"));
    try
    {
      io->getPoint(OD_T("Specify next point"), 0, nullptr, OD_T("PointType Exit"));
    }
    catch (const OdEdKeyword& k)
    {
      exited = k.keyword() == OD_T("Exit");
    }
  });
  m_console->executeCommand(QStringLiteral("askpoints 1,2 3,4 slow exit"), true, nullptr, false);
  EXPECT_EQ(keyword, 1);
  EXPECT_TRUE(exited) << "a keyword not shown is still accepted";
  for (const char* line : {"Specify first point: (Enter to select): 1,2", "Specify next point 3,4", "Speed [Fast/Slow]: slow"})
    EXPECT_TRUE(historyHas(QString::fromLatin1(line))) << line << "\n"
                                                        << m_service->history().join('\n').toStdString();
}

TEST_F(ConsoleTest, UnknownCommandSaysSoAndTheNextTextRunsAlone)
{
  QString answer = QStringLiteral("none");
  addCommand(QStringLiteral("askone"), [&](OdEdCommandContext* ctx) {
    answer = ctx->userIO()->getString(OD_T("Text:")).toQString();
  });

  const OdVariant result = m_console->executeCommand(QStringLiteral("nosuchthing 1,2 yes"));
  EXPECT_TRUE(historyHas(QStringLiteral("Unknown command \"NOSUCHTHING\".")));
  EXPECT_TRUE(result.isVoid());

  // The words of the unknown text do not answer the next command's prompt:
  // without words of its own (and headless) the prompt is cancelled.
  m_console->executeCommand(QStringLiteral("askone"));
  EXPECT_EQ(answer, QStringLiteral("none"));
  EXPECT_TRUE(historyHas(QStringLiteral("Text: *Cancel* (no more input)")));
  m_console->executeCommand(QStringLiteral("ASKONE own"));
  EXPECT_EQ(answer, QStringLiteral("own"));
  EXPECT_TRUE(m_service->isIdle());
}

TEST_F(ConsoleTest, QueuedCommandsRunAfterTheRunningOneInOrderWithTheirTimeStep)
{
  std::vector<QString> order;
  QElapsedTimer sinceQueued;
  qint64 slowAt = -1;
  addCommand(QStringLiteral("outer"), [&](OdEdCommandContext*) {
    order.push_back(QStringLiteral("outer begins"));
    m_console->postponeCommand(QStringLiteral("first"), false, nullptr, 0, false);
    m_console->executeCommand(QStringLiteral("slow"), false, nullptr, 150, false);
    sinceQueued.start();
    QCoreApplication::processEvents();
    order.push_back(QStringLiteral("outer ends"));
  });
  addCommand(QStringLiteral("first"), [&](OdEdCommandContext*) {
    order.push_back(QStringLiteral("first"));
    // Queued from a queued command: behind what was queued before.
    m_console->executeCommandString(QStringLiteral("last"));
  });
  addCommand(QStringLiteral("slow"), [&](OdEdCommandContext*) {
    order.push_back(QStringLiteral("slow"));
    slowAt = sinceQueued.elapsed();
  });
  addCommand(QStringLiteral("last"), [&](OdEdCommandContext*) { order.push_back(QStringLiteral("last")); });

  m_console->executeCommand(QStringLiteral("outer"));
  ASSERT_EQ(order.size(), 2u) << "queued texts ran inside the sender";
  ASSERT_TRUE(waitUntil([&]() { return order.size() == 5; }));
  EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("outer begins"), QStringLiteral("outer ends"),
                                         QStringLiteral("first"), QStringLiteral("slow"), QStringLiteral("last")}));
  EXPECT_GE(slowAt, 150);
}

// A command's time step counts from when it was queued: one that waited
// longer than its step behind a command that held the event loop runs as
// soon as that one ends, not a whole step later.
TEST_F(ConsoleTest, ATimeStepSpentWaitingBehindAnotherCommandIsNotWaitedAgain)
{
  bool busyDone = false, lateDone = false;
  addCommand(QStringLiteral("busy"), [&](OdEdCommandContext*) {
    QThread::msleep(150);
    busyDone = true;
  });
  addCommand(QStringLiteral("late"), [&](OdEdCommandContext*) { lateDone = true; });
  m_console->postponeCommand(QStringLiteral("busy"), false, nullptr, 0, false);
  m_console->postponeCommand(QStringLiteral("late"), false, nullptr, 100, false);
  ASSERT_TRUE(waitUntil([&]() { return busyDone; }));
  for (int i = 0; i < 10 && !lateDone; ++i)
    QCoreApplication::processEvents();
  EXPECT_TRUE(lateDone);
}

// "qnew" with a new ".dwg" path makes the drawing there (its folder too), and
// qsave writes there without asking; an existing file is a template and stays
// as it was; without a word the drawing has no file.
TEST_F(ConsoleTest, QNewTakesTheNewDrawingsPathOrATemplate)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("new \"site\"/Models/Drawing1.dwg"));
  m_console->executeCommand(QStringLiteral("qnew ") + kvnQuoteCommandWord(path));
  OdDbDatabasePtr made = current();
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(m_console->databaseFilePath(made).toQString(), path);
  EXPECT_TRUE(QFileInfo(path).isFile());
  addLine(made, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  QFile::remove(path);
  ASSERT_TRUE(m_service->runScript({QStringLiteral("qsave")}));
  EXPECT_TRUE(QFileInfo(path).isFile()) << "written there without a question";
  EXPECT_FALSE(m_console->isDatabaseModified(made));

  // The drawing just written, named again: a template, read and left alone.
  const QByteArray before = [&] {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  m_console->executeCommand(QStringLiteral("qnew ") + kvnQuoteCommandWord(path));
  OdDbDatabasePtr fromTemplate = current();
  ASSERT_NE(fromTemplate.get(), made.get());
  EXPECT_TRUE(m_console->databaseFilePath(fromTemplate).isEmpty());
  EXPECT_EQ(entityCount(fromTemplate), 1);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);

  m_console->executeCommand(QStringLiteral("qnew"));
  EXPECT_TRUE(m_console->databaseFilePath(current()).isEmpty());
  EXPECT_EQ(m_console->openDatabases().size(), 3);
}

TEST_F(ConsoleTest, NewSaveAndOpenRoundTripWithThePathAsked)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("my garden.dwg"));

  m_console->executeCommand(QStringLiteral("qnew"));
  OdDbDatabasePtr created = current();
  ASSERT_FALSE(created.isNull());
  const OdDbObjectId line = addLine(created, OdGePoint3d(0, 0, 0), OdGePoint3d(3, 4, 0));
  EXPECT_TRUE(m_console->isDatabaseModified(created));
  EXPECT_EQ(m_console->newestEntity(created), line);

  // A new drawing has no file: qsave asks for one, the script answers.
  ASSERT_TRUE(m_service->runScript({QStringLiteral("qsave"), path}));
  EXPECT_TRUE(QFileInfo(path).isFile());
  EXPECT_EQ(m_console->databaseFilePath(created).toQString(), path);
  EXPECT_FALSE(m_console->isDatabaseModified(created));

  m_console->executeCommand(QStringLiteral("close"));
  EXPECT_EQ(m_console->openDatabases().size(), 0);
  EXPECT_EQ(m_console->currentDatabase(), nullptr);

  m_console->executeCommand(QStringLiteral("open ") + kvnQuoteCommandWord(path));
  ASSERT_EQ(m_console->openDatabases().size(), 1);
  OdDbDatabase* opened = current();
  ASSERT_NE(opened, nullptr);
  EXPECT_NE(opened, created.get());
  EXPECT_EQ(m_console->databaseFilePath(opened).toQString(), path);
  EXPECT_EQ(entityCount(opened), 1);
  const OdDbObjectId reread = opened->getOdDbObjectId(line.getHandle());
  OdDbLinePtr readLine = OdDbLine::cast(reread.openObject());
  ASSERT_FALSE(readLine.isNull());
  EXPECT_EQ(readLine->endPoint(), OdGePoint3d(3, 4, 0));
  EXPECT_EQ(m_console->newestEntity(opened), reread);
  EXPECT_FALSE(m_console->isDatabaseModified(opened));
}

// The rules senders rely on: the name in any letter case, a path in quotes,
// the drop database with "open", the cancel mark, an Enter between words.
TEST_F(ConsoleTest, CommandTextsOfTheSendersRunAsTheySay)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a \"quoted\" plan.dwg"));
  m_console->executeCommand(QStringLiteral("QNew"));
  ASSERT_EQ(m_console->openDatabases().size(), 1);
  ASSERT_TRUE(m_service->runScript({QStringLiteral("QSAVE"), path}));
  ASSERT_TRUE(QFileInfo(path).isFile());
  m_console->executeCommand(QStringLiteral("close"));
  ASSERT_EQ(m_console->openDatabases().size(), 0);

  // The main window's file drop: queued, echo on, the database with all bits set.
  m_console->postponeCommand(kvnCommandWithPath(kvnCmdOpen, path), true,
                             static_cast<OdRxObject*>(kvnDropDatabase()), 0, false);
  ASSERT_TRUE(waitUntil([&]() { return m_console->openDatabases().size() == 1; }));
  EXPECT_EQ(m_console->databaseFilePath(current()).toQString(), path);

  int runs = 0;
  addCommand(QStringLiteral("Swimpool"), [&](OdEdCommandContext*) { ++runs; });
  m_console->executeCommand(QStringLiteral("^C^C swimpool"));
  m_console->executeCommand(QStringLiteral("SwimPool"));
  EXPECT_EQ(runs, 2);
}

TEST_F(ConsoleTest, BrokenFilesAreRefusedAndNothingChanges)
{
  QTemporaryDir dir;
  m_console->executeCommand(QStringLiteral("qnew"));
  OdDbDatabase* before = current();
  const QString good = dir.filePath(QStringLiteral("good.dwg"));
  before->writeFile(OdString::fromQString(good));
  QFile source(good);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray bytes = source.readAll();

  struct Broken
  {
    const char* name;
    QByteArray content;
  };
  const Broken cases[] = {{"garbage.dwg", QByteArray("this is not a drawing at all")},
                          {"empty.dwg", QByteArray()},
                          {"truncated.dwg", bytes.left(bytes.size() / 2)},
                          {"flipped.dwg", QByteArray(bytes).replace(bytes.size() / 2, 8, "XXXXXXXX")}};
  for (const Broken& broken : cases)
  {
    const QString path = dir.filePath(QString::fromLatin1(broken.name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(broken.content);
    file.close();
    m_service->clearHistory();

    m_console->executeCommand(QStringLiteral("open ") + kvnQuoteCommandWord(path));
    EXPECT_EQ(m_console->openDatabases().size(), 1) << broken.name;
    EXPECT_EQ(current(), before) << broken.name;
    EXPECT_TRUE(historyHas(QStringLiteral("Cannot open"))) << broken.name;
  }
  m_service->clearHistory();
  m_console->executeCommand(QStringLiteral("open ") + kvnQuoteCommandWord(dir.filePath(QStringLiteral("missing.dwg"))));
  EXPECT_EQ(m_console->openDatabases().size(), 1);
  EXPECT_TRUE(historyHas(QStringLiteral("does not exist")));
}

// A drawing in another user's private folder is said to be out of reach
// (permission denied), not missing; a missing one is missing.
TEST_F(ConsoleTest, ADrawingAnotherUsersFolderKeepsOutIsDeniedNotMissing)
{
  QTemporaryDir dir;
  const QString folder = QDir::cleanPath(dir.filePath(QStringLiteral("theirs")));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = kvn::testing::writeFile(folder + QStringLiteral("/plan.dwg"), "any bytes");
  m_service->clearHistory();
  kvn::testing::withFolderKeptOut(folder, [&] { m_console->executeCommand(QStringLiteral("open ") + kvnQuoteCommandWord(path)); });
  EXPECT_EQ(m_console->openDatabases().size(), 0);
  EXPECT_TRUE(historyHas(QStringLiteral("Cannot open \"%1\": it cannot be read (permission denied).").arg(path)))
    << m_service->history().join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(historyHas(QStringLiteral("does not exist")));
  m_service->clearHistory();
  m_console->executeCommand(QStringLiteral("open ") + kvnQuoteCommandWord(folder + QStringLiteral("/none.dwg")));
  EXPECT_TRUE(historyHas(QStringLiteral("Cannot open \"%1/none.dwg\": the file does not exist.").arg(folder)));
}

// A folder named where a drawing is opened or saved is called a folder; a
// write the file system cuts short says the system's reason, and the drawing
// saved before stays as it was.
TEST_F(ConsoleTest, FoldersAndAFullFileSystemAreNamedForWhatTheyAre)
{
  QTemporaryDir dir;
  const QString folder = QDir::cleanPath(dir.filePath(QStringLiteral("plans")));
  ASSERT_TRUE(QDir().mkpath(folder));
  m_service->clearHistory();
  m_console->executeCommand(QStringLiteral("open ") + kvnQuoteCommandWord(folder));
  EXPECT_EQ(m_console->openDatabases().size(), 0);
  EXPECT_TRUE(historyHas(QStringLiteral("Cannot open \"%1\": it is a folder.").arg(folder)));

  m_console->executeCommand(QStringLiteral("qnew"));
  OdDbDatabasePtr db = current();
  ASSERT_FALSE(db.isNull());
  m_service->clearHistory();
  EXPECT_FALSE(m_service->runScript({QStringLiteral("saveas"), folder + QLatin1Char('/')})) << "refused";
  EXPECT_TRUE(historyHas(QStringLiteral("Requires a file name: \"%1/\" is a folder.").arg(folder)))
    << m_service->history().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_TRUE(m_console->databaseFilePath(db).isEmpty());

  const QString path = dir.filePath(QStringLiteral("site.dwg"));
  ASSERT_TRUE(m_service->runScript({QStringLiteral("saveas"), path}));
  const QByteArray saved = kvn::testing::readFile(path);
  ASSERT_FALSE(saved.isEmpty());
  for (int i = 0; i < 200; ++i)
    addLine(db, OdGePoint3d(i, 0, 0), OdGePoint3d(i, 1, 0));
  m_service->clearHistory();
  kvn::testing::withFileSizeLimit(long(saved.size()), [&] { m_console->executeCommand(QStringLiteral("qsave")); });
  EXPECT_TRUE(historyHas(QStringLiteral("(File too large)"))) << m_service->history().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(kvn::testing::readFile(path), saved);
  EXPECT_TRUE(m_console->isDatabaseModified(db));
}

// Host services that read as the program's do: through the one drawing read,
// with a window's dialog of their own that would answer a wrong password.
class ProgramLikeServices : public ExHostAppServices
{
public:
  struct Dialog : IkvnPasswordAsker
  {
    int asked = 0;
    Readiness passwordReadiness() const override { return Readiness::kDialog; }
    bool askPassword(const QString&, bool, QString& answer) override
    {
      ++asked;
      answer = QStringLiteral("not this one");
      return true;
    }
  } dialog;
  int reads = 0;
  OdDbDatabasePtr readFile(const OdString& fileName, bool allowCPConversion, bool partialLoad,
                           Oda::FileShareMode shareMode, const OdPassword& password) override
  {
    return kvnReadAskingPassword(
      [&](const OdPassword& candidate) {
        ++reads;
        return ExHostAppServices::readFile(fileName, allowCPConversion, partialLoad, shareMode, candidate);
      },
      fileName.toQString(), password, &dialog);
  }
};

// An "open" typed at the console is asked its password at the prompt, once,
// also on the program's host services: their dialog is not asked.
TEST_F(ConsoleTest, OpenOnTheProgramsHostServicesAsksThePasswordAtThePrompt)
{
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("locked.dwg"));
  ASSERT_NO_FATAL_FAILURE(writeLockedDrawing(path));

  OdStaticRxObject<ProgramLikeServices> services;
  OdDbHostAppServices* before = m_service->hostAppServices();
  m_service->setHostAppServices(&services);
  m_service->clearHistory();
  m_console->executeCommand(QStringLiteral("open %1 \"Sesame 42\"").arg(kvnQuoteCommandWord(path)));
  const int opened = m_console->openDatabases().size();
  m_console->executeCommand(QStringLiteral("close"));
  m_service->setHostAppServices(before);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(services.reads, 2) << "refused without a password, then read with the prompt's answer";
  EXPECT_EQ(services.dialog.asked, 0);

  // Without an "open" waiting at the prompt the dialog is asked.
  EXPECT_THROW(services.readFile(OdString::fromQString(path), false, false, Oda::kShareDenyNo, OdPassword()),
               OdError);
  EXPECT_EQ(services.dialog.asked, 3);
}

TEST_F(ConsoleTest, PasswordIsAskedAndNeverEchoedOrJournalled)
{
  QTemporaryDir dir;
  const QString journal = dir.filePath(QStringLiteral("calls.jsonl"));
  const QString path = dir.filePath(QStringLiteral("locked.dwg"));
  ASSERT_NO_FATAL_FAILURE(writeLockedDrawing(path));

  {
    const kvnCallJournal::ScopedFile journalOn(journal);
    // A wrong password first, then the right one.
    m_console->executeCommand(QStringLiteral("open %1 wrong \"Sesame 42\"").arg(kvnQuoteCommandWord(path)));
  }

  ASSERT_EQ(m_console->openDatabases().size(), 1);
  EXPECT_EQ(m_console->databaseFilePath(current()).toQString(), path);
  EXPECT_TRUE(historyHas(QStringLiteral("The password is not right.")));
  for (const QString& line : m_service->history())
  {
    EXPECT_FALSE(line.contains(QStringLiteral("Sesame"))) << line;
    EXPECT_FALSE(line.contains(QStringLiteral("wrong"))) << line;
  }
  const QByteArray written = kvn::testing::readFile(journal);
  EXPECT_TRUE(written.contains("runCommandNow"));
  EXPECT_FALSE(written.contains("Sesame"));
  EXPECT_FALSE(written.contains("wrong"));
}

TEST_F(ConsoleTest, ClosingAModifiedDrawingAsksFirst)
{
  m_console->executeCommand(QStringLiteral("qnew"));
  addLine(current(), OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
  ASSERT_TRUE(m_console->isDatabaseModified(nullptr));

  // No answer (headless) and "Cancel" keep the drawing; "No" discards it.
  m_console->executeCommand(QStringLiteral("close"));
  EXPECT_EQ(m_console->openDatabases().size(), 1);
  m_console->executeCommand(QStringLiteral("close Cancel"));
  EXPECT_EQ(m_console->openDatabases().size(), 1);
  m_console->executeCommand(QStringLiteral("quit c"));
  EXPECT_EQ(m_console->openDatabases().size(), 1);
  EXPECT_EQ(m_quits, 0);

  m_console->setDatabaseModified(nullptr, false);
  m_console->executeCommand(QStringLiteral("qnew"));
  addLine(current(), OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
  m_console->executeCommand(QStringLiteral("^C^C quit No"));
  EXPECT_EQ(m_console->openDatabases().size(), 0);
  EXPECT_EQ(m_quits, 1);
}

TEST_F(ConsoleTest, CancelEndsThePendingPromptWithOdEdCancel)
{
  bool cancelled = false;
  addCommand(QStringLiteral("waitpoint"), [&](OdEdCommandContext* ctx) {
    try
    {
      ctx->userIO()->getPoint(OD_T("Where:"));
    }
    catch (const OdEdCancel&)
    {
      cancelled = true;
      throw;
    }
  });
  // Posted before the prompt waits; the waiting prompt runs it.
  QMetaObject::invokeMethod(
    m_service, [this]() { m_console->cancelCommand(nullptr); }, Qt::QueuedConnection);
  m_console->executeCommand(QStringLiteral("waitpoint"));
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(historyHas(QStringLiteral("Where: *Cancel*")));
  EXPECT_FALSE(historyHas(QStringLiteral("no more input")));
  EXPECT_TRUE(m_service->isIdle());
}

TEST_F(ConsoleTest, CancelMarksEndTheWaitingCommandBeforeTheTextRuns)
{
  std::vector<QString> order;
  addCommand(QStringLiteral("waiting"), [&](OdEdCommandContext* ctx) {
    try
    {
      ctx->userIO()->getPoint(OD_T("Where:"));
      order.push_back(QStringLiteral("answered"));
    }
    catch (const OdEdCancel&)
    {
      order.push_back(QStringLiteral("cancelled"));
    }
  });
  addCommand(QStringLiteral("after"), [&](OdEdCommandContext* ctx) {
    order.push_back(ctx->userIO()->getString(OD_T("Word:")).toQString());
  });
  // A menu macro arriving while the command waits at its prompt.
  QMetaObject::invokeMethod(
    m_service, [this]() { m_console->runMacro(QStringLiteral("^C^C after word")); }, Qt::QueuedConnection);
  m_console->executeCommand(QStringLiteral("waiting"));
  ASSERT_TRUE(waitUntil([&]() { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("cancelled"), QStringLiteral("word")}));
}

TEST_F(ConsoleTest, AnExceptionOfAPostedCallLeavesTheWaitingPrompt)
{
  QString seen;
  int prompts = 0;
  addRestartingPointCommand(QStringLiteral("restarting"), OD_T("Where:"), prompts, seen, [this]() {
    m_console->resetInputState(nullptr);
    // The restarted prompt takes a view's pick.
    m_service->pushPick(OdGePoint3d(5, 6, 0));
  });
  QMetaObject::invokeMethod(
    qApp, []() { throw OdError(eInvalidInput, OD_T("restart the dimension")); }, Qt::QueuedConnection);
  m_console->executeCommand(QStringLiteral("restarting"));
  EXPECT_EQ(seen, QStringLiteral("restart the dimension"));
  EXPECT_EQ(prompts, 2);
}

// A widget's event handler (not a queued call) that ends the waiting prompt.
class PromptEnder : public QObject
{
public:
  std::function<void()> onEvent;
  bool event(QEvent* e) override
  {
    if (e->type() != QEvent::User)
      return QObject::event(e);
    onEvent();
    return true;
  }
};

TEST_F(ConsoleTest, AWidgetEndsTheWaitingPromptWithAnExceptionThatTheCommandReceives)
{
  EXPECT_FALSE(m_service->endWaitingPrompt(nullptr, std::make_exception_ptr(OdError(eInvalidInput))))
    << "no prompt waits: dropped";
  QString seen;
  int prompts = 0;
  bool ended = false, otherDrawing = true;
  m_console->executeCommand(QStringLiteral("qnew"));
  ASSERT_NE(current(), nullptr);
  PromptEnder widget;
  // Only compared, never used: a drawing that runs no command.
  OdRxObject* other = reinterpret_cast<OdRxObject*>(&widget);
  widget.onEvent = [&]() {
    otherDrawing = m_service->endWaitingPrompt(other, std::make_exception_ptr(OdError(eInvalidInput)));
    ended = m_service->endWaitingPrompt(nullptr, std::make_exception_ptr(OdError(eInvalidInput, OD_T("scale changed"))));
  };
  addRestartingPointCommand(QStringLiteral("placing"), OD_T("Insertion Point"), prompts, seen,
                            [this]() { m_service->pushPick(OdGePoint3d(1, 2, 0)); });
  QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
  m_console->executeCommand(QStringLiteral("placing"));
  EXPECT_TRUE(ended);
  EXPECT_FALSE(otherDrawing) << "a prompt of another drawing is left alone";
  EXPECT_EQ(seen, QStringLiteral("scale changed"));
  EXPECT_EQ(prompts, 2) << "the command went round again";
  EXPECT_TRUE(m_service->isIdle());
}

// Every prompt kind ends with the exception a panel hands the console, by a
// queued call that raises or through endWaitingPrompt; the command catches
// it, resets its input and asks again, and the new prompt takes its answer.
TEST_F(ConsoleTest, EveryPromptKindRestartsThroughAnException)
{
  m_console->executeCommand(QStringLiteral("qnew"));
  ASSERT_NE(current(), nullptr);
  const OdDbObjectId line = addLine(current(), OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  struct Kind
  {
    const char* name;
    std::function<QString(OdDbUserIO*)> ask;
    QStringList answers;
    QString expected;
  };
  const std::vector<Kind> kinds = {
    {"selection", [](OdDbUserIO* io) { return QString::number(io->select(OD_T("Objects:"))->numEntities()); },
     {handleOf(line), QString()}, QStringLiteral("1")},
    {"string", [](OdDbUserIO* io) { return io->getString(OD_T("Text:")).toQString(); }, {QStringLiteral("hello")},
     QStringLiteral("hello")},
    {"keyword", [](OdDbUserIO* io) { return QString::number(io->getKeyword(OD_T("Speed"), OD_T("Fast Slow"))); },
     {QStringLiteral("slow")}, QStringLiteral("1")},
    {"real", [](OdDbUserIO* io) { return QString::number(io->getReal(OD_T("Factor:"))); }, {QStringLiteral("2.5")},
     QStringLiteral("2.5")},
  };
  for (const bool throughConsole : {false, true})
    for (const Kind& kind : kinds)
    {
      QString seen, answered;
      int prompts = 0;
      addCommand(QStringLiteral("restartkind"), [&](OdEdCommandContext* ctx) {
        OdDbUserIO* io = OdDbCommandContext::cast(ctx)->dbUserIO();
        for (;;)
        {
          try
          {
            ++prompts;
            answered = kind.ask(io);
            return;
          }
          catch (const OdError& e)
          {
            if (dynamic_cast<const OdEdCancel*>(&e) || prompts > 1)
              throw;
            seen = e.description().toQString();
            m_console->resetInputState(nullptr);
            for (const QString& answer : kind.answers)
              m_console->handOverText(answer);
          }
        }
      });
      if (throughConsole)
        QMetaObject::invokeMethod(
          qApp, [this]() {
            EXPECT_TRUE(m_console->endWaitingPrompt(nullptr, std::make_exception_ptr(OdError(eInvalidInput, OD_T("again")))));
          },
          Qt::QueuedConnection);
      else
        QMetaObject::invokeMethod(qApp, []() { throw OdError(eInvalidInput, OD_T("again")); }, Qt::QueuedConnection);
      m_console->executeCommand(QStringLiteral("restartkind"));
      odedRegCmds()->removeCmd(OD_T("kvnConsoleTests"), OD_T("restartkind"));
      EXPECT_EQ(seen, QStringLiteral("again")) << kind.name;
      EXPECT_EQ(prompts, 2) << kind.name;
      EXPECT_EQ(answered, kind.expected) << kind.name;
      EXPECT_TRUE(m_service->isIdle()) << kind.name;
    }
}

// A queued raise after the command ended is dropped by the application, and
// the event loop goes on.
TEST_F(ConsoleTest, AQueuedRaiseAfterTheCommandEndedIsDropped)
{
  addCommand(QStringLiteral("quick"), [](OdEdCommandContext*) {});
  m_console->executeCommand(QStringLiteral("quick"));
  bool after = false;
  QMetaObject::invokeMethod(qApp, []() { throw OdEdCancel(); }, Qt::QueuedConnection);
  QMetaObject::invokeMethod(qApp, [&]() { after = true; }, Qt::QueuedConnection);
  EXPECT_TRUE(waitUntil([&]() { return after; }));
  EXPECT_TRUE(m_service->isIdle());
}

TEST_F(ConsoleTest, ScriptFileRunsOnceTheEventLoopRuns)
{
  QTemporaryDir dir;
  QString said;
  int number = 0;
  OdGePoint3d where;
  addCommand(QStringLiteral("askall"), [&](OdEdCommandContext* ctx) {
    number = ctx->userIO()->getInt(OD_T("Number:"));
    said = ctx->userIO()->getString(OD_T("Say:"), OdEd::kGstAllowSpaces).toQString();
    where = ctx->userIO()->getPoint(OD_T("Where:"));
  });
  const QString script = kvn::testing::writeFile(dir.filePath(QStringLiteral("run.scr")),
                                                 "# a user's script\n"
                                                 "qnew\n"
                                                 "askall 7\n"
                                                 "hello world\n"
                                                 "# comments between answers are skipped\n"
                                                 "2,3\n"
                                                 "qnew\n");
  unloadConsole();
  qputenv("KVN_CONSOLE_SCRIPT", QFile::encodeName(script));
  loadConsole();
  qunsetenv("KVN_CONSOLE_SCRIPT");

  EXPECT_TRUE(m_service->isScriptRunning());
  EXPECT_EQ(m_console->openDatabases().size(), 0) << "the script ran before the event loop";
  int openAtEnd = -1;
  QObject::connect(m_service, &kvnConsoleService::scriptFinished, m_service,
                   [&]() { openAtEnd = m_console->openDatabases().size(); });
  ASSERT_TRUE(waitUntil([&]() { return !m_service->isScriptRunning(); }));
  // The words of the command line come first, then the script's answer lines.
  EXPECT_EQ(number, 7);
  EXPECT_EQ(said, QStringLiteral("hello world"));
  EXPECT_EQ(where, OdGePoint3d(2, 3, 0));
  EXPECT_EQ(openAtEnd, 2);
  // Without a window nobody goes on after the program's script: it ends.
  EXPECT_EQ(m_quits, 1);
}

// A script that is no regular file (a FIFO would block the program for good),
// is too large, or has a line too long is refused whole with a message,
// named by KVN_CONSOLE_SCRIPT or typed to "script"; nothing of it runs.
TEST_F(ConsoleTest, AScriptThatIsNoFileOrTooLargeIsRefusedWholeAndNothingRuns)
{
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("pipe.scr"));
  kvn::testing::withFifo(fifo, "qnew\n", [&]() {
    unloadConsole();
    qputenv("KVN_CONSOLE_SCRIPT", QFile::encodeName(fifo));
    loadConsole();
    qunsetenv("KVN_CONSOLE_SCRIPT");
    ASSERT_TRUE(m_service);
    EXPECT_FALSE(m_service->isScriptRunning());
    EXPECT_TRUE(historyHas(QStringLiteral("Cannot read the script \"%1\": it is not a regular file").arg(fifo)))
      << m_service->history().join('\n').toStdString();
    // Without a window nobody goes on: the run ends with an error.
    EXPECT_EQ(m_quits, 0);
    ASSERT_TRUE(waitUntil([&]() { return m_quits == 1; }));
    EXPECT_TRUE(historyHas(QStringLiteral("The script has ended: the program ends with an error.")));
    m_service->clearHistory();
    m_console->executeCommand(QStringLiteral("script \"%1\"").arg(fifo));
    EXPECT_TRUE(historyHas(QStringLiteral("it is not a regular file"))) << m_service->history().join('\n').toStdString();
  });
  QFile sparse(dir.filePath(QStringLiteral("large.scr")));
  ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
  sparse.write("qnew\n");
  ASSERT_TRUE(sparse.resize(kvnConsoleService::kMaxScriptBytes + 1));
  sparse.close();
  const QString longLine = kvn::testing::writeFile(
    dir.filePath(QStringLiteral("long.scr")), "qnew\n" + QByteArray(kvnConsoleService::kMaxScriptLineBytes + 1, 'x') + "\n");
  const struct
  {
    QString path;
    const char* why;
  } cases[] = {{sparse.fileName(), "it is larger than 64 MB"}, {longLine, "line 2 is longer than 1024 KB"}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.why);
    m_service->clearHistory();
    m_console->executeCommand(QStringLiteral("script \"%1\"").arg(c.path));
    EXPECT_TRUE(historyHas(QString::fromUtf8(c.why))) << m_service->history().join('\n').left(2000).toStdString();
    EXPECT_FALSE(m_service->isScriptRunning());
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(m_console->openDatabases().size(), 0) << "nothing of a refused script ran";
}

TEST_F(ConsoleTest, EachDrawingKeepsItsOwnWorkingSelection)
{
  kvnRefreshProbe probe;
  kvnTestApplication::instance()->registerService(QStringLiteral("<event-refresh:selection_changed>"), &probe);

  m_console->executeCommand(QStringLiteral("qnew"));
  OdDbDatabase* a = current();
  const OdDbObjectId lineA = addLine(a, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  m_console->executeCommand(QStringLiteral("qnew"));
  OdDbDatabase* b = current();
  const OdDbObjectId lineB = addLine(b, OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0));
  ASSERT_NE(a, b);

  m_console->workingSelectionSet(a)->append(lineA);
  EXPECT_EQ(m_console->workingSelectionSet(a)->numEntities(), 1u);
  EXPECT_EQ(m_console->selectionSet()->numEntities(), 0u) << "the current drawing is b";

  OdDbSelectionSetPtr taken = OdDbSelectionSet::createObject(b);
  taken->append(lineB);
  m_console->setWorkingSelection(taken, b, b);
  m_console->selectionChanged(b);
  EXPECT_TRUE(m_console->workingSelectionSet(b)->isMember(lineB));
  EXPECT_FALSE(m_console->workingSelectionSet(a)->isMember(lineB));
  EXPECT_EQ(probe.topics, QStringList{QStringLiteral("<event-refresh:selection_changed>")});

  m_console->clearSelection(a);
  EXPECT_EQ(m_console->workingSelectionSet(a)->numEntities(), 0u);
  EXPECT_EQ(m_console->workingSelectionSet(b)->numEntities(), 1u);
  m_console->workingSelectionSet(a)->append(lineA);
  m_console->clearSelection(nullptr);
  EXPECT_EQ(m_console->workingSelectionSet(a)->numEntities(), 0u);
  EXPECT_EQ(m_console->workingSelectionSet(b)->numEntities(), 0u);

  m_console->makeCurrent(a);
  EXPECT_EQ(current(), a);
  kvnTestApplication::instance()->unregisterService(QStringLiteral("<event-refresh:selection_changed>"), &probe);
}

TEST_F(ConsoleTest, UndoAndRedoGoThroughTheDrawing)
{
  kvnRefreshProbe probe;
  kvnTestApplication::instance()->registerService(
    QStringLiteral("<event-refresh:undo_state_changed>|<event-refresh:redo_state_changed>"), &probe);
  m_console->executeCommand(QStringLiteral("qnew"));
  addCommand(QStringLiteral("drawline"), [&](OdEdCommandContext* ctx) {
    addLine(OdDbCommandContext::cast(ctx)->database(), OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
  });
  m_console->executeCommand(QStringLiteral("drawline"));
  m_console->executeCommand(QStringLiteral("drawline"));
  EXPECT_EQ(entityCount(current()), 2);
  m_console->executeCommand(QStringLiteral("undo"));
  EXPECT_EQ(entityCount(current()), 1);
  m_console->executeCommand(QStringLiteral("redo"));
  EXPECT_EQ(entityCount(current()), 2);
  m_console->executeCommand(QStringLiteral("undo 2"));
  EXPECT_EQ(entityCount(current()), 0);
  EXPECT_TRUE(probe.topics.contains(QStringLiteral("<event-refresh:redo_state_changed>")));
  EXPECT_TRUE(probe.topics.contains(QStringLiteral("<event-refresh:undo_state_changed>")));
  kvnTestApplication::instance()->unregisterService(
    QStringLiteral("<event-refresh:undo_state_changed>|<event-refresh:redo_state_changed>"), &probe);
}

// An object erased while it is selected (a command rebuilding it as a new
// one, an undo taking its drawing back) leaves the working selection: views,
// grips and palettes are told, and erase typed next asks for its objects in
// place of erasing nothing.
TEST_F(ConsoleTest, AnObjectErasedWhileSelectedLeavesTheWorkingSelection)
{
  kvnRefreshProbe probe;
  kvnTestApplication::instance()->registerService(QStringLiteral("<event-refresh:selection_changed>"), &probe);
  OdDbObjectId selected;
  addCommand(QStringLiteral("drawline"), [&](OdEdCommandContext* ctx) {
    selected = addLine(OdDbCommandContext::cast(ctx)->database(), OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
  });
  addCommand(QStringLiteral("rebuild"), [&](OdEdCommandContext* ctx) {
    selected.openObject(OdDb::kForWrite)->erase();
    addLine(OdDbCommandContext::cast(ctx)->database(), OdGePoint3d(0, 0, 0), OdGePoint3d(2, 2, 0));
  });
  for (const char* taking : {"rebuild", "u"})
  {
    m_console->executeCommand(QStringLiteral("qnew"));
    const OdDbObjectId other = addLine(current(), OdGePoint3d(5, 5, 0), OdGePoint3d(6, 5, 0));
    m_console->executeCommand(QStringLiteral("drawline"));
    m_console->workingSelectionSet(current())->append(selected);
    probe.topics.clear();

    m_console->executeCommand(QString::fromLatin1(taking));
    ASSERT_TRUE(selected.isErased()) << taking;
    EXPECT_EQ(m_console->workingSelectionSet(current())->numEntities(), 0u) << taking;
    EXPECT_EQ(probe.topics, QStringList{QStringLiteral("<event-refresh:selection_changed>")}) << taking;

    m_console->executeCommand(QStringLiteral("erase %1 \"\"").arg(other.getHandle().ascii().toQString()), true,
                              nullptr, false);
    EXPECT_TRUE(other.isErased()) << taking << ": erase asked for its objects";
    const QStringList said = m_service->history().filter(QStringLiteral("object(s) erased."));
    ASSERT_FALSE(said.isEmpty()) << taking;
    EXPECT_EQ(said.last(), QStringLiteral("1 object(s) erased.")) << taking;
    m_console->executeCommand(QStringLiteral("close No"));
  }
  kvnTestApplication::instance()->unregisterService(QStringLiteral("<event-refresh:selection_changed>"), &probe);
}

TEST_F(ConsoleTest, JournalHasALinePerCall)
{
  QTemporaryDir dir;
  const QString journal = dir.filePath(QStringLiteral("calls.jsonl"));
  unloadConsole();
  {
    const kvnCallJournal::ScopedFile journalOn(journal);
    loadConsole();
    m_console->executeCommand(QStringLiteral("qnew"), false, nullptr, false);
    m_console->postponeCommand(QStringLiteral("cuiload \"/tmp/a b.cuix\""), true, nullptr, 100, false);
    m_console->putMessage(QStringLiteral("hello"));
    unloadConsole();
  }
  loadConsole();

  QStringList calls;
  QJsonObject queued;
  for (const QByteArray& line : kvn::testing::readFile(journal).trimmed().split('\n'))
  {
    const QJsonObject entry = QJsonDocument::fromJson(line).object();
    EXPECT_EQ(entry.value(QStringLiteral("module")).toString(), QStringLiteral("kvnConsole"));
    calls.append(entry.value(QStringLiteral("call")).toString());
    if (calls.last() == QStringLiteral("queueCommand"))
      queued = entry.value(QStringLiteral("args")).toObject();
  }
  EXPECT_EQ(calls.first(), QStringLiteral("initApp"));
  EXPECT_EQ(calls.last(), QStringLiteral("uninitApp"));
  EXPECT_TRUE(calls.contains(QStringLiteral("runCommandNow")));
  EXPECT_TRUE(calls.contains(QStringLiteral("printLine")));
  EXPECT_EQ(queued.value(QStringLiteral("command")).toString(), QStringLiteral("cuiload \"/tmp/a b.cuix\""));
  EXPECT_EQ(queued.value(QStringLiteral("timeStep")).toInt(), 100);
}

} // namespace

namespace {

// The options qnew reads: the template's name and folder.
class kvnTemplateProps : public QObject, public IkvnAppProps
{
  Q_OBJECT
  Q_INTERFACES(IkvnAppProps)
public:
  QString name, folder;
  OdStringArray propertyNames(const OdString&, bool) override { return OdStringArray(); }
  int propertyType(const OdString&) override { return 0; }
  bool isHidden(const OdString&) override { return false; }
  bool setValue(const OdString&, const OdVariant&, const OdString&) override { return false; }
  OdString stringValue(const OdString& key, const OdString& d) override
  {
    if (key == OdString(OD_T("Options/Files/TemplateSettings/FileNameForQNew")))
      return OdString::fromQString(name);
    if (key == OdString(OD_T("Options/Files/TemplateSettings/FileLocation")))
      return OdString::fromQString(folder);
    return d;
  }
  bool boolValue(const OdString&, bool d) override { return d; }
  OdInt32 intValue(const OdString&, OdInt32 d) override { return d; }
  double doubleValue(const OdString&, double d) override { return d; }
  OdUInt32 unsignedValue(const OdString&, OdUInt32 d) override { return d; }
};

} // namespace

// qnew without a template takes the one the options name, so a new drawing
// has the template's unit; a named template that is missing leaves the default.
TEST_F(ConsoleTest, QnewTakesTheUnitOfTheTemplateTheOptionsName)
{
  QTemporaryDir dir;
  OdDb::UnitsValue plain, other;
  ASSERT_NO_FATAL_FAILURE(saveTemplateOfOtherUnit(dir.path(), plain, other));

  kvnTemplateProps props;
  ASSERT_TRUE(app()->registerService(QStringLiteral("kvn.IAppProps"), &props));
  const struct
  {
    const char* name;
    bool inFolder;
    OdDb::UnitsValue units;
  } cases[] = {{"site.dwt", true, other}, {"missing.dwt", true, plain}, {"site.dwt", false, plain}, {"", true, plain}};
  for (const auto& c : cases)
  {
    props.name = QString::fromLatin1(c.name);
    props.folder = c.inFolder ? dir.path() : QDir::tempPath() + QStringLiteral("/no-such-folder");
    m_console->executeCommand(QStringLiteral("qnew"));
    ASSERT_NE(current(), nullptr) << c.name;
    EXPECT_EQ(current()->getINSUNITS(), c.units) << c.name << " " << c.inFolder;
    m_console->executeCommand(QStringLiteral("close"));
  }
  app()->unregisterService(QStringLiteral("kvn.IAppProps"), &props);
}

// Without a template qnew makes the drawing in the unit of the current one
// (a metre project's drawing gives a metre drawing); with none open, the default.
TEST_F(ConsoleTest, QnewWithoutATemplateTakesTheUnitOfTheCurrentDrawing)
{
  m_console->executeCommand(QStringLiteral("qnew"));
  ASSERT_NE(current(), nullptr);
  const OdDb::UnitsValue plain = current()->getINSUNITS();
  const OdDb::UnitsValue other = plain == OdDb::kUnitsMeters ? OdDb::kUnitsMillimeters : OdDb::kUnitsMeters;
  kvnChangeDrawingUnit(current(), other, false);
  m_console->executeCommand(QStringLiteral("qnew"));
  EXPECT_EQ(current()->getINSUNITS(), other);
  EXPECT_TRUE(m_service->runScript({QStringLiteral("close"), QStringLiteral("No")}));
  EXPECT_TRUE(m_service->runScript({QStringLiteral("close"), QStringLiteral("No")}));
  EXPECT_EQ(current(), nullptr);
  m_console->executeCommand(QStringLiteral("qnew"));
  EXPECT_EQ(current()->getINSUNITS(), plain);
}

namespace {

// A project open in a folder: its drawings lie in "Models".
class kvnFolderProject : public QObject, public IkvnProjectManager
{
  Q_OBJECT
  Q_INTERFACES(IkvnProjectManager)
public:
  QString root;
  QString projectPathForKind(int kind, const QString&, bool) override
  {
    return kind == 1 ? root + QStringLiteral("/Models") : QString();
  }
};

} // namespace

// "saveas" of a project file saves the project as that file, with its
// drawings: no drawing is written beside it under the project's name.
TEST_F(ConsoleTest, SaveAsAProjectFileSavesTheProjectAndWritesNoDrawing)
{
  QTemporaryDir dir;
  kvnFolderProject project;
  project.root = dir.filePath(QStringLiteral("work"));
  ASSERT_TRUE(app()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &project));
  QStringList saved;
  addCommand(QStringLiteral("saveprojectas"), [&](OdEdCommandContext* ctx) {
    saved << ctx->userIO()->getString(OD_T("Project File")).toQString();
  });
  m_console->executeCommand(QStringLiteral("qnew"));
  const QString target = dir.filePath(QStringLiteral("Projects/Other.kvnPrj"));
  EXPECT_TRUE(m_service->runScript({QStringLiteral("saveas"), target}));
  EXPECT_EQ(saved, QStringList{target});
  EXPECT_TRUE(kvn::testing::entriesBelow(dir.path()).isEmpty()) << "no loose drawing";
  app()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &project);

  // With no project open nothing is written, and the console says so as an error.
  EXPECT_FALSE(m_service->runScript({QStringLiteral("saveas"), target}));
  EXPECT_EQ(saved.size(), 1);
  EXPECT_TRUE(m_service->history().join(QLatin1Char('\n')).contains(QStringLiteral("No project is open")));
  EXPECT_TRUE(kvn::testing::entriesBelow(dir.path()).isEmpty());
}

// qnew with a drawing's path makes it from the options' template and saves it there.
TEST_F(ConsoleTest, QnewWithADrawingPathMakesAndSavesThatDrawing)
{
  QTemporaryDir dir;
  OdDb::UnitsValue plain, other;
  ASSERT_NO_FATAL_FAILURE(saveTemplateOfOtherUnit(dir.path(), plain, other));
  kvnTemplateProps props;
  props.name = dir.filePath(QStringLiteral("site.dwt"));
  ASSERT_TRUE(app()->registerService(QStringLiteral("kvn.IAppProps"), &props));
  const QString drawing = dir.filePath(QStringLiteral("Back yard.DWG"));
  m_console->executeCommand(QStringLiteral("qnew \"%1\"").arg(drawing));
  ASSERT_NE(current(), nullptr);
  EXPECT_TRUE(QFileInfo(drawing).isFile());
  EXPECT_EQ(m_console->databaseFilePath(current()).toQString(), drawing);
  EXPECT_EQ(current()->getINSUNITS(), other);
  m_console->executeCommand(QStringLiteral("close"));
  app()->unregisterService(QStringLiteral("kvn.IAppProps"), &props);
}

#include "kvnConsoleTests.moc"

// "purge all * Y", in one text or typed at the prompts, removes what nothing
// uses, pass after pass, and never the drawing's defaults or current symbols.
TEST_F(ConsoleTest, PurgeAllRemovesTheUnusedSymbolsAndSaysHowMany)
{
  m_console->executeCommand(QStringLiteral("qnew"));
  OdDbDatabase* db = current();
  ASSERT_NE(db, nullptr);
  auto addRecord = [&](const OdDbObjectId& table, OdDbSymbolTableRecord* record, const OdChar* name) {
    record->setName(name);
    return OdDbSymbolTable::cast(table.safeOpenObject(OdDb::kForWrite))->add(record);
  };
  const OdDbObjectId used = addRecord(db->getLayerTableId(), OdDbLayerTableRecord::createObject(), OD_T("Used"));
  const OdDbObjectId idle = addRecord(db->getLayerTableId(), OdDbLayerTableRecord::createObject(), OD_T("Idle"));
  const OdDbObjectId dashed = addRecord(db->getLinetypeTableId(), OdDbLinetypeTableRecord::createObject(), OD_T("DASHED"));
  OdDbLayerTableRecord::cast(idle.safeOpenObject(OdDb::kForWrite))->setLinetypeObjectId(dashed);
  const OdDbObjectId style = addRecord(db->getTextStyleTableId(), OdDbTextStyleTableRecord::createObject(), OD_T("Idle"));
  const OdDbObjectId line = addLine(db, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  OdDbEntity::cast(line.safeOpenObject(OdDb::kForWrite))->setLayer(used);

  m_console->executeCommand(QStringLiteral("purge all * Y"));
  EXPECT_TRUE(idle.isErased());
  EXPECT_TRUE(dashed.isErased()) << "freed by the layer in the next pass";
  EXPECT_TRUE(style.isErased());
  EXPECT_FALSE(used.isErased());
  EXPECT_FALSE(db->getLayerZeroId().isErased());
  EXPECT_FALSE(db->getTextStyleStandardId().isErased());
  EXPECT_FALSE(db->getLinetypeContinuousId().isErased());
  EXPECT_FALSE(db->globalMaterialId().isErased());
  EXPECT_TRUE(historyHas(QStringLiteral("Purge: 3 unused objects were removed.")))
    << m_service->history().join('\n').toStdString();

  // The same words at the prompts; nothing is left to remove.
  const OdDbObjectId again = addRecord(db->getLayerTableId(), OdDbLayerTableRecord::createObject(), OD_T("Again"));
  m_console->executeCommand(QStringLiteral("purge"));
  EXPECT_FALSE(again.isErased()) << "headless without words: nothing is asked or removed";
  m_console->executeCommand(QStringLiteral("purge layers * Y"));
  EXPECT_FALSE(again.isErased());
  EXPECT_TRUE(historyHas(QStringLiteral("Purge: only \"All\" is available in this version; nothing was removed.")));
  m_console->executeCommand(QStringLiteral("purge A * Yes"));
  EXPECT_TRUE(again.isErased());
}

// The input helper turns keyboard modifiers into the flag word (Ctrl: nested
// picking), and each open drawing has its own command context.
TEST_F(ConsoleTest, InputFlagsAndCommandContextsOfDrawings)
{
  IkvnInputHelper* helper = m_console->inputHelper();
  ASSERT_NE(helper, nullptr);
  struct Case { Qt::KeyboardModifiers modifiers; int mask; int flags; } cases[] = {
    {Qt::NoModifier, 0x7FFFFFF, 0},
    {Qt::ControlModifier, 0x7FFFFFF, IkvnInputHelper::kNestedPick},
    {Qt::ShiftModifier | Qt::ControlModifier, 0x7FFFFFF, 0x1 | IkvnInputHelper::kNestedPick},
    {Qt::ControlModifier, 0x1, 0},
  };
  for (const Case& c : cases)
  {
    int flags = -1;
    EXPECT_EQ(helper->modifierFlags(flags, c.modifiers, 0, c.mask), c.flags);
    EXPECT_EQ(flags, c.flags);
  }

  m_console->executeCommand(QStringLiteral("qnew"));
  OdRxObject* first = m_console->currentDatabase();
  m_console->executeCommand(QStringLiteral("qnew"));
  OdRxObject* second = m_console->currentDatabase();
  ASSERT_NE(first, second);
  OdDbCommandContext* a = OdDbCommandContext::cast(m_console->commandContextOf(first)).get();
  OdDbCommandContext* b = OdDbCommandContext::cast(m_console->commandContextOf(second)).get();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->database(), first);
  EXPECT_EQ(b->database(), second);
  EXPECT_EQ(m_console->commandContextOf(nullptr), m_console->commandContext());
}

// "tilemode" and "ctab" typed as commands switch between the model and the
// new drawing's paper layout; a wrong value is refused and changes nothing.
// "mview" with two corners places a floating viewport on the paper (the
// layout's paper viewport coming first) that shows the model's extents.
TEST_F(ConsoleTest, TypedVariablesMakeAPaperLayoutCurrentAndMviewPlacesAViewportOnIt)
{
  m_console->executeCommand(QStringLiteral("qnew"));
  OdDbDatabase* db = current();
  ASSERT_NE(db, nullptr);
  addLine(db, OdGePoint3d(0, 0, 0), OdGePoint3d(40, 10, 0));
  auto ctab = [db] { return db->getSysVar(OD_T("CTAB"))->getString().toQString(); };
  EXPECT_EQ(ctab(), QStringLiteral("Model"));

  struct Step
  {
    const char* typed;
    bool tilemode;
    const char* layout;
    const char* said;
  };
  const Step steps[] = {{"tilemode 0", false, "Layout1", "Enter new value for TILEMODE <1>:"},
                        {"ctab Model", true, "Model", "Enter new value for CTAB <Layout1>:"},
                        {"CTAB Layout1", false, "Layout1", nullptr},
                        {"ctab Nowhere", false, "Layout1", "No layout named \"Nowhere\""},
                        {"tilemode 2", false, "Layout1", "TILEMODE takes 0 or 1, not \"2\"."},
                        {"tilemode", false, "Layout1", nullptr}};
  for (const Step& s : steps)
  {
    m_service->runScript({QString::fromLatin1(s.typed)});
    EXPECT_EQ(db->getTILEMODE(), s.tilemode) << s.typed;
    EXPECT_EQ(ctab(), QString::fromLatin1(s.layout)) << s.typed;
    if (s.said)
    {
      EXPECT_TRUE(historyHas(QString::fromLatin1(s.said))) << s.typed;
    }
  }

  m_service->runScript({QStringLiteral("mview"), QStringLiteral("110,80"), QStringLiteral("10,30")});
  OdDbLayoutPtr layout = db->currentLayoutId().safeOpenObject();
  const OdDbObjectIdArray viewports = layout->getViewportArray();
  ASSERT_EQ(viewports.size(), 2u);
  OdDbViewportPtr overall = viewports[0].safeOpenObject(), floating = viewports[1].safeOpenObject();
  EXPECT_EQ(overall->number(), 1);
  EXPECT_EQ(floating->ownerId(), db->getPaperSpaceId());
  EXPECT_EQ(floating->number(), 2);
  EXPECT_EQ(floating->centerPoint(), OdGePoint3d(60, 55, 0));
  EXPECT_DOUBLE_EQ(floating->width(), 100);
  EXPECT_DOUBLE_EQ(floating->height(), 50);
  EXPECT_EQ(floating->viewCenter(), OdGePoint2d(20, 5));
  EXPECT_DOUBLE_EQ(floating->viewHeight(), 20) << "the line's 40 units across fill the viewport's width";

  // A second one goes after it; corners on one line or in the model are refused.
  m_service->runScript({QStringLiteral("mview 120,10 150,40")});
  m_service->runScript({QStringLiteral("mview 1,1 5,1")});
  EXPECT_TRUE(historyHas(QStringLiteral("The corners of a viewport must differ in x and in y.")));
  OdDbViewportPtr second = OdDbLayoutPtr(db->currentLayoutId().safeOpenObject())->getViewportArray().last().safeOpenObject();
  EXPECT_EQ(second->number(), 3);
  second.release();
  layout.release();
  overall.release();
  floating.release();

  // Saved and opened again: the layout is still current, with its sheet and viewports.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("sheet.dwg"));
  ASSERT_TRUE(m_service->runScript({QStringLiteral("saveas"), path}));
  const QString copy = dir.filePath(QStringLiteral("sheet copy.dwg"));
  ASSERT_TRUE(QFile::copy(path, copy));
  ASSERT_TRUE(m_service->runScript({QStringLiteral("open"), copy}));
  OdDbDatabase* opened = current();
  ASSERT_NE(opened, db);
  EXPECT_FALSE(opened->getTILEMODE());
  EXPECT_EQ(opened->getSysVar(OD_T("CTAB"))->getString(), OdString(OD_T("Layout1")));
  OdDbLayoutPtr reread = opened->currentLayoutId().safeOpenObject();
  double paperWidth = 0, paperHeight = 0;
  reread->getPlotPaperSize(paperWidth, paperHeight);
  EXPECT_EQ(QSizeF(paperWidth, paperHeight), QSizeF(297, 210));
  const OdDbObjectIdArray rereadViewports = reread->getViewportArray();
  ASSERT_EQ(rereadViewports.size(), 3u);
  EXPECT_EQ(OdDbViewportPtr(rereadViewports[1].safeOpenObject())->viewHeight(), 20);
  reread.release();
  m_console->executeCommand(QStringLiteral("close No"));
  ASSERT_EQ(current(), db);

  m_service->runScript({QStringLiteral("tilemode 1")});
  m_service->runScript({QStringLiteral("mview 1,1 5,5")});
  EXPECT_TRUE(historyHas(QStringLiteral("Viewports are placed in a paper layout")));
  EXPECT_EQ(OdDbLayoutPtr(db->findLayoutNamed(OD_T("Layout1")).safeOpenObject())->getViewportArray().size(), 3u);
}
