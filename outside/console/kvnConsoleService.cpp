/*
 * Runs command texts through the platform's command stack and answers questions about the running
 * command. Direct calls, queued items and script lines all pass through runText, which picks the
 * drawing, gives the command an input frame, lets executeNamed run it and then puts the outer
 * command's state back. m_depth counts the runs nested in one another, and m_active and the frames
 * of m_input grow and shrink with it. The queue and the script move on only at depth 0:
 * scheduleQueue starts a single timer, and runQueueStep takes one item and schedules again. Queued
 * items go before script lines.
 */
#include "kvnConsoleService.h"

#include "kvnCommandText.h"
#include "kvnConsoleCommands.h"
#include "kvnConsoleDock.h"
#include "kvnConsoleDocument.h"
#include "kvnConsoleServiceJournal.h"

#include "IkvnViewSystem.h"
#include "OdPropServices.h"
#include "OdDbHandle.h"
#include "OdEdException.h"
#include "OdError.h"
#include "OdResBuf.h"
#include "OdRxObjectImpl.h"
#include "kvnCallJournal.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include "IkvnMainWindow.h"
#include "IkvnProjectManager.h"
#include "kvnFileNames.h"
#include "OdDbHostAppServices.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QJsonArray>
#include <QJsonObject>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <utility>

namespace {

// Tells the command stack's additions and removals to the console.
class StackReactor : public OdEdCommandStackReactor
{
public:
  // The pointer is not owned. Passing null cuts the link, so a reactor that something still holds
  // calls nothing once the console has let go of it.
  void attach(kvnConsoleService* console) { m_console = console; }

  void commandAdded(OdEdCommand* pCmd) override
  {
    if (m_console)
      m_console->commandStackChanged(pCmd, true);
  }
  void commandWillBeRemoved(OdEdCommand* pCmd) override
  {
    if (m_console)
      m_console->commandStackChanged(pCmd, false);
  }
  void commandWillStart(OdEdCommand*, OdEdCommandContext*) override
  {
    if (m_console)
      m_console->commandStarted();
  }
  void commandEnded(OdEdCommand*, OdEdCommandContext*) override { finished(); }
  void commandCancelled(OdEdCommand*, OdEdCommandContext*) override { finished(); }
  void commandFailed(OdEdCommand*, OdEdCommandContext*) override { finished(); }

private:
  // The three ways a command can end are one event to the console, which needs to know only that
  // the command is gone, not how it went.
  void finished()
  {
    if (m_console)
      m_console->commandFinished();
  }
  kvnConsoleService* m_console = nullptr;
};

// The pattern is anchored at the start, so only leading marks go: " ^C^c  circle" becomes
// "circle", while a mark further on in the text stays. A text of nothing but marks becomes empty,
// and runText then returns without running anything.
QString withoutCancelMarks(const QString& text)
{
  static const QRegularExpression marks(QStringLiteral("^\\s*(\\^[cC])+\\s*"));
  QString rest = text;
  rest.remove(marks);
  return rest;
}

// Gives the value as a string if it reads as one, otherwise as a number with up to 12 significant
// digits (2.50 gives "2.5"). Each read that does not fit the value's type throws, which here only
// means trying the next; a null buffer or a value neither read accepts gives an empty string.
QString resbufText(const OdResBuf* rb)
{
  if (!rb)
    return QString();
  try
  {
    return rb->getString().toQString();
  }
  catch (const OdError&)
  {
  }
  try
  {
    return QString::number(rb->getDouble(), 'g', 12);
  }
  catch (const OdError&)
  {
  }
  return QString();
}

} // namespace

// ---------------------------------------------------------------------------

kvnConsoleService::kvnConsoleService(QObject* parent) : QObject(parent)
{
  setObjectName(QStringLiteral("kvnConsole"));
  m_input = kvnConsoleInput::createObject(this);
  m_ownServices.setConsole(this);
  m_pServices = &m_ownServices;
  // Single shot, because each step is timed anew: scheduleQueue works out the wait for whatever is
  // in front at that moment.
  m_queueTimer.setSingleShot(true);
  // A coarse timer may fire up to 5% early; the time step is a minimum.
  m_queueTimer.setTimerType(Qt::PreciseTimer);
  connect(&m_queueTimer, &QTimer::timeout, this, &kvnConsoleService::runQueueStep);
}

kvnConsoleService::~kvnConsoleService()
{
  // The command stack outlives this object, so the commands and the reactor that point back here
  // must leave it before any member goes.
  unregisterCommands();
  // The drawings go without questions; their reactors leave first.
  m_current = nullptr;
  m_docs.clear();
  m_sessionContext = nullptr;
  closeToolPanelDialog();
  // The main window may have destroyed the dock already; the QPointer is null then, and deleting
  // null does nothing.
  delete m_dock.data();
}

// Calling it again after success changes nothing. The reactor joins the stack only after the
// console's own commands are on it, so adding those is not reported back through
// commandStackChanged.
bool kvnConsoleService::registerCommands()
{
  if (m_commandsRegistered)
    return true;
  try
  {
    OdEdCommandStackPtr stack = odedRegCmds();
    OdSmartPtr<StackReactor> reactor = OdRxObjectImpl<StackReactor>::createObject();
    m_commands = kvnCreateConsoleCommands(this);
    for (const OdEdCommandPtr& command : m_commands)
      stack->addCommand(command.get());
    reactor->attach(this);
    m_stackReactor = reactor;
    stack->addReactor(m_stackReactor.get());
    m_commandsRegistered = true;
    return true;
  }
  catch (const OdError& e)
  {
    std::fprintf(stderr, "kvnConsole: the command stack is not available (%s); commands cannot run.\n",
                 e.description().toUtf8().c_str());
    m_commands.clear();
    return false;
  }
}

void kvnConsoleService::unregisterCommands()
{
  if (!m_commandsRegistered)
    return;
  // Cleared before the stack is touched, so a second call, such as the destructor's after an
  // explicit one, returns at once even if the stack has thrown.
  m_commandsRegistered = false;
  try
  {
    OdEdCommandStackPtr stack = odedRegCmds();
    if (m_stackReactor)
    {
      // The cast holds because registerCommands stores a StackReactor here. Detaching comes before
      // removeGroup, so the console hears nothing of its own commands leaving.
      static_cast<StackReactor*>(m_stackReactor.get())->attach(nullptr);
      stack->removeReactor(m_stackReactor.get());
    }
    stack->removeGroup(OdString(commandGroup()));
  }
  catch (const OdError&)
  {
    // The run time went first; its stack went with it.
  }
  m_stackReactor = nullptr;
  m_commands.clear();
}

// ---------------------------------------------------------------------------
// Running commands

OdVariant kvnConsoleService::runCommandNow(const QString& command, bool echo, OdRxObject* db)
{
  // The run comes before the journal entry because runText finds out only at its end which words
  // were secret answers; m_lastSecret then tells journalText what to mask.
  const OdVariant value = runText(command, echo, db);
  if (journalOn())
    note("runCommandNow",
         QJsonObject{{QStringLiteral("command"), journalText(command, m_lastSecret)},
                     {QStringLiteral("echo"), echo},
                     {QStringLiteral("db"), databaseText(db)}});
  return value;
}

void kvnConsoleService::queueCommand(const QString& command, bool echo, OdRxObject* db, int timeStep)
{
  if (journalOn())
    note("queueCommand",
         QJsonObject{{QStringLiteral("command"), journalText(command, {})},
                     {QStringLiteral("echo"), echo},
                     {QStringLiteral("db"), databaseText(db)},
                     {QStringLiteral("timeStep"), timeStep}});
  Queued item;
  item.id = ++m_queueSerial;
  item.text = command;
  item.echo = echo;
  // A drop target is kept as a flag and not as a database: which drawing it means is asked from
  // dropDatabase() when the item runs. Any other database is held by a smart pointer, so it lives
  // at least until its command has run.
  item.fromDrop = isDrop(db);
  if (!item.fromDrop)
    item.db = db;
  // A negative step counts as 0. The clock starts at queueing, so time spent waiting behind other
  // items is taken off the step.
  item.timeStep = qMax(0, timeStep);
  item.queued.start();
  m_queue.push_back(std::move(item));
  scheduleQueue();
}

OdVariant kvnConsoleService::runText(const QString& text, bool echo, OdRxObject* db)
{
  // Taken and reset at once, before any return, so the mark holds for this text only and a command
  // nested in it does not count as typed.
  const bool typed = std::exchange(m_nextRunTyped, false);
  m_lastSecret.clear();
  const kvnCommandText parsed = kvnCommandText::parse(text);
  if (parsed.cancelFirst && m_depth > 0)
  {
    // The running command is waiting somewhere below this call: it cannot end
    // here, so it is cancelled and the text runs as soon as it has unwound.
    m_input->requestCancel();
    // Put in front so that it runs before whatever was queued earlier. It has no time step, and
    // nothing is scheduled here: the outermost runText does that when its depth is back at 0.
    Queued item;
    item.id = ++m_queueSerial;
    item.text = withoutCancelMarks(text);
    item.echo = echo;
    item.typed = typed;
    item.fromDrop = isDrop(db);
    if (!item.fromDrop)
      item.db = db;
    m_queue.push_front(std::move(item));
    return OdVariant();
  }
  if (parsed.isEmpty() || parsed.commandName().isEmpty())
    return OdVariant();

  OdEdCommandStackPtr stack;
  try
  {
    stack = odedRegCmds();
  }
  catch (const OdError& e)
  {
    output(QStringLiteral("Commands cannot run: %1").arg(e.description().toQString()), true);
    return OdVariant();
  }

  kvnConsoleDocument* doc = resolve(db);
  OdSmartPtr<OdEdCommandContext> context;
  contextFor(doc, db, context);
  // Taken from the context and not from the argument, which may be null or a drop target. It can
  // be null, so each use of the database below checks it first.
  OdDbDatabasePtr pDb = OdDbDatabase::cast(context->baseDatabase());

  const QString name = parsed.commandName();
  const QStringList answers = parsed.words.mid(1);
  OdEdCommandPtr command = stack->lookupCmd(OdString::fromQString(name));
  if (echo)
    output(QStringLiteral("Command: ") + name);

  // The state of the command around this one is copied before the new frame changes it: its
  // prompt, whether it had one, and its result. All of it is put back below, so a command run from
  // inside another leaves the outer one's prompt and result as they were.
  const OdEdPromptInfo outerPrompt = m_input->currentPrompt();
  const bool outerHasPrompt = m_input->hasPrompt();
  const OdVariant outerResult = m_runResult;
  m_runResult = OdVariant();
  if (m_depth == 0)
    dropErasedSelections();
  m_input->pushFrame(answers, echo);
  ++m_depth;
  // A command found on the stack is entered under its global name, so activeCommandName gives the
  // same name whichever one was used to call it. A variable, or a name only a reactor answers, is
  // entered as typed.
  m_active.push_back(
    {command ? command->globalName().toQString() : name, doc, !answers.isEmpty(), typed});
  const bool topLevel = m_depth == 1;
  // Noted before the run, because only a change is broadcast afterwards: a drawing that could
  // already undo and still can sends nothing.
  const bool hadUndo = pDb && pDb->hasUndo();
  const bool hadRedo = pDb && pDb->hasRedo();
  const bool variable = !command && kvnIsVariableName(pDb.get(), name);
  // Only the outermost command opens an undo record, so everything it runs inside itself is undone
  // together with it. Commands flagged kNoUndoMarker open none, nor does a name left to the
  // stack's reactors.
  if (topLevel && pDb && ((command && !(command->flags() & OdEdCommand::kNoUndoMarker)) || variable))
    pDb->startUndoRecord();

  // The count is compared and not reset, since an outer run is comparing it too. An error line
  // written by a nested command therefore marks the outer command as failed as well.
  const int errorLinesBefore = m_errorLines;
  bool failed = executeNamed(stack.get(), command.get(), context.get(), pDb.get(), name, variable);
  // A command that reported an error and returned did not do what was asked.
  if (m_errorLines != errorLinesBefore)
    failed = true;

  // Must be read before popFrame, while the frame that knows which words were secret is still
  // there.
  m_lastSecret = m_input->secretWordIndexes();
  m_input->popFrame();
  m_active.pop_back();
  --m_depth;
  const OdVariant result = m_runResult;
  m_runResult = outerResult;
  if (m_depth == 0)
  {
    // The cancel request is cleared only when the outermost command has gone, not as each nested
    // one returns, so it stays in force while the commands around it unwind.
    m_input->clearCancel();
    dropErasedSelections();
  }
  m_input->restorePrompt(outerPrompt, outerHasPrompt);
  promptShown(outerHasPrompt ? &outerPrompt : nullptr);
  if (failed && m_scriptActive)
    ++m_scriptFailures;

  // By now the command has returned, so listeners that ask the drawing about undo and redo see its
  // final state.
  if (topLevel && pDb)
  {
    if (pDb->hasUndo() != hadUndo)
      broadcast("undo_state_changed");
    if (pDb->hasRedo() != hadRedo)
      broadcast("redo_state_changed");
  }
  if (m_depth == 0)
    scheduleQueue();
  return result;
}

// Each way a command can end is turned into a message and a flag here, so no exception leaves by
// way of the command itself and runText always gets to restore its state. Cancel, empty input and
// a keyword are ordinary ends and leave the flag false; the other exceptions print an error line
// and set it.
bool kvnConsoleService::executeNamed(OdEdCommandStack* stack, OdEdCommand* command, OdEdCommandContext* context,
                                     OdDbDatabase* pDb, const QString& name, bool variable)
{
  bool failed = false;
  bool unknown = false;
  try
  {
    if (command)
      stack->executeCommand(command, context);
    else if (variable)
      kvnRunVariableCommand(this, context, pDb, name);
    else
    {
      // A reactor of the stack may still answer the name.
      m_commandStarted = false;
      try
      {
        stack->executeCommand(OdString::fromQString(name), context);
      }
      catch (const OdError& e)
      {
        // eKeyNotFound means an unknown name only when no command has started. The same code
        // thrown by a command that did start is its own error, and rethrowing it hands it to the
        // handlers below.
        if (e.code() != eKeyNotFound || m_commandStarted)
          throw;
        unknown = true;
      }
    }
  }
  catch (const OdEdCancel&)
  {
    output(QStringLiteral("*Cancel*"));
  }
  catch (const OdEdEmptyInput&)
  {
  }
  catch (const OdEdKeyword&)
  {
  }
  catch (const OdEdOtherInput& e)
  {
    output(QStringLiteral("Invalid input: %1").arg(e.text().toQString()), true);
    failed = true;
  }
  catch (const OdError& e)
  {
    output(QStringLiteral("%1: %2").arg(name, e.description().toQString()), true);
    failed = true;
  }
  catch (const std::exception& e)
  {
    output(QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(e.what())), true);
    failed = true;
  }
  catch (...)
  {
    output(QStringLiteral("%1: the command ended by an unknown error.").arg(name), true);
    failed = true;
  }
  if (unknown)
  {
    // A command of a module the program did not load says which and how.
    const IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
    const QString elsewhere = app ? app->commandOfModuleNotLoaded(name) : QString();
    output(elsewhere.isEmpty() ? QStringLiteral("Unknown command \"%1\".").arg(name.toUpper()) : elsewhere, true);
    failed = true;
  }
  return failed;
}

// Decides what runs next and sets the timer for it; it runs nothing itself. It may be called at
// any time: it returns while a command is running or the timer is already set, and the end of that
// command or step calls it again.
void kvnConsoleService::scheduleQueue()
{
  if (m_depth > 0)
    return;
  // Checked before the queue and the script, so once a question has found no answer, nothing
  // further is started from either.
  if (m_answersRanOut)
  {
    endForLackOfAnswers();
    return;
  }
  if (m_queueTimer.isActive())
    return;
  if (!m_queue.empty())
  {
    // What is left of its step, in whole milliseconds rounded up: the time it
    // waited behind others counts.
    const Queued& front = m_queue.front();
    // Counted in nanoseconds, so that rounding cannot start an item early. With a step of 5 ms and
    // 1.2 ms gone, 3,800,000 ns are left, and (3,800,000 + 999,999) / 1,000,000 gives 4 ms. A step
    // already used up gives 0, and so does an item whose clock was never started.
    const qint64 left = qint64(front.timeStep) * 1000000 - (front.queued.isValid() ? front.queued.nsecsElapsed() : 0);
    m_timedId = front.id;
    m_queueTimer.start(left > 0 ? int((left + 999999) / 1000000) : 0);
    return;
  }
  if (!m_scriptActive)
    return;
  if (hasScriptCommand())
  {
    // Item ids start at 1, so 0 matches none. If something is queued before this timer fires,
    // runQueueStep sees the mismatch and times that item first.
    m_timedId = 0;
    m_queueTimer.start(0);
    return;
  }
  if (m_scriptFailures > 0)
    output(QStringLiteral("The script ended with %1 failed command(s).").arg(m_scriptFailures), true);
  // The flag drops before the signal goes out, so a slot called directly already sees
  // isScriptRunning() as false.
  m_scriptActive = false;
  clearScript();
  emit scriptFinished();
  if (endsWithItsScript())
    endWithTheScript();
}

void kvnConsoleService::runQueueStep()
{
  // A command waits at a prompt below us; its end schedules the queue again.
  if (m_depth > 0)
    return;
  if (m_answersRanOut)
  {
    scheduleQueue();
    return;
  }
  if (!m_queue.empty())
  {
    if (m_queue.front().id != m_timedId)
    {
      // Queued while the timer ran for something else: its own step first.
      scheduleQueue();
      return;
    }
    // The item leaves the queue before it runs, because the run may put other items in front or
    // add them at the back. The local copy keeps its database alive meanwhile.
    Queued item = std::move(m_queue.front());
    m_queue.pop_front();
    m_timedId = 0;
    m_nextRunTyped = item.typed;
    runText(item.text, item.echo, item.fromDrop ? dropDatabase() : item.db.get());
  }
  else if (m_scriptActive)
  {
    QString line;
    if (takeScriptCommand(line))
      runText(line, true, nullptr);
  }
  // Needed even though runText schedules at its end: a text with no command in it returns early,
  // and without this call the queue would stop there.
  scheduleQueue();
}

void kvnConsoleService::runQueueNow()
{
  while (!m_queue.empty() && m_depth == 0 && !m_answersRanOut)
  {
    Queued item = std::move(m_queue.front());
    m_queue.pop_front();
    // Each runText ends by timing the next item. That timer is stopped here because the loop takes
    // the item itself, without waiting for its step. Script lines are not run by this loop.
    m_queueTimer.stop();
    m_timedId = 0;
    m_nextRunTyped = item.typed;
    runText(item.text, item.echo, item.fromDrop ? dropDatabase() : item.db.get());
  }
}

QString kvnConsoleService::evaluateExpressions(const QString& text)
{
  // "$(getvar,NAME)" reads a variable of the current drawing; other
  // expressions are not known here and give nothing.
  static const QRegularExpression expression(QStringLiteral("\\$\\(([^()]*)\\)"));
  QString result;
  int last = 0;
  QRegularExpressionMatchIterator it = expression.globalMatch(text);
  // Copies the text before each match, then the value, and after the loop the rest. In
  // "a$(getvar,X)b" the match covers positions 1 to 11, so "a", the value of X and "b" are joined.
  // Parentheses inside an expression do not match the pattern, and a variable that cannot be read
  // adds nothing.
  while (it.hasNext())
  {
    const QRegularExpressionMatch match = it.next();
    result += text.mid(last, match.capturedStart() - last);
    last = match.capturedEnd();
    const QStringList parts = match.captured(1).split(QLatin1Char(','));
    if (parts.size() == 2 && parts.at(0).trimmed().compare(QLatin1String("getvar"), Qt::CaseInsensitive) == 0)
    {
      OdDbDatabase* pDb = OdDbDatabase::cast(currentDatabase()).get();
      if (pDb)
      {
        try
        {
          OdResBufPtr value = pDb->getSysVar(OdString::fromQString(parts.at(1).trimmed()));
          result += resbufText(value.get());
        }
        catch (const OdError&)
        {
        }
      }
    }
  }
  result += text.mid(last);
  if (journalOn())
    note("evaluateExpressions", QJsonObject{{QStringLiteral("text"), text}}, result);
  return result;
}

QMap<QString, QString> kvnConsoleService::commandTable() const
{
  QMap<QString, QString> table;
  try
  {
    for (OdEdCommandIteratorPtr it = odedRegCmds()->newIterator(); !it->done(); it->next())
    {
      OdEdCommandPtr command = it->command();
      const QString global = command->globalName().toQString();
      // A command with group G, global name LINE and local name LIGNE is stored under "line" as
      // "G|LINE|LIGNE". If two groups share a global name, the later one in the iteration replaces
      // the earlier.
      table.insert(global.toLower(), QStringLiteral("%1|%2|%3")
                                       .arg(command->groupName().toQString(), global,
                                            command->localName().toQString()));
    }
  }
  catch (const OdError&)
  {
  }
  if (journalOn())
    note("commandTable", QJsonObject(), table.size());
  return table;
}

void kvnConsoleService::setCommandResult(const OdString& text)
{
  if (journalOn())
    note("setCommandResult", QJsonObject{{QStringLiteral("text"), text.toQString()}});
  m_result = text;
}

OdString kvnConsoleService::storedCommandResult() const
{
  if (journalOn())
    note("commandResult", QJsonObject(), m_result.toQString());
  return m_result;
}

// ---------------------------------------------------------------------------
// The running command and its input

QString kvnConsoleService::activeCommandName(OdRxObject* db) const
{
  QString name;
  // Only the innermost command counts. With no database or a drop target its name is given as it
  // is; for a particular drawing it is given only if the command runs in that one, otherwise the
  // answer is empty.
  if (!m_active.empty() && (!db || isDrop(db) || m_active.back().doc == resolve(db)))
    name = m_active.back().name;
  if (journalOn())
    note("activeCommandName", QJsonObject{{QStringLiteral("db"), databaseText(db)}}, name);
  return name;
}

void kvnConsoleService::cancelRunningCommand(OdRxObject* db)
{
  if (journalOn())
    note("cancelRunningCommand", QJsonObject{{QStringLiteral("db"), databaseText(db)}});
  // A command object run outside the console (the grip stretch) waits at depth 0.
  if (m_depth > 0 || (m_input->isWaiting() && m_input->hasPrompt()))
    m_input->requestCancel();
}

bool kvnConsoleService::endWaitingPrompt(OdRxObject* db, std::exception_ptr error)
{
  // Works only while the innermost command really waits at a prompt; otherwise nobody would
  // receive the error, and false tells the caller so. A database that differs from the command's
  // drawing is refused too, while a null one means whichever command is waiting.
  if (!error || m_depth == 0 || m_active.empty() || !m_input->isWaiting() || !m_input->hasPrompt())
    return false;
  const kvnConsoleDocument* doc = m_active.back().doc;
  if (db && doc && doc->database() != db)
    return false;
  return m_input->postError(error);
}

QString kvnConsoleService::helpTopic(OdRxObject* db) const
{
  const QString topic = activeCommandName(db).toLower();
  if (journalOn())
    note("helpTopic", QJsonObject{{QStringLiteral("db"), databaseText(db)}}, topic);
  return topic;
}

QString kvnConsoleService::commandState(const QString& key, OdRxObject* db) const
{
  // No command keeps a state under a key here; an empty "_stretch" lets the
  // point insertion start its mouse stretch.
  if (journalOn())
    note("commandState", QJsonObject{{QStringLiteral("key"), key}, {QStringLiteral("db"), databaseText(db)}},
         QString());
  return QString();
}

OdUInt32 kvnConsoleService::commandBusyState(OdRxObject* db) const
{
  const OdUInt32 state = m_depth > 0 ? 1u : 0u;
  if (journalOn())
    note("commandBusyState", QJsonObject{{QStringLiteral("db"), databaseText(db)}}, static_cast<int>(state));
  return state;
}

bool kvnConsoleService::databaseFlag(OdRxObject* db) const
{
  // "quit" asks for every modified drawing itself, so nothing holds it back.
  if (journalOn())
    note("databaseFlag", QJsonObject{{QStringLiteral("db"), databaseText(db)}}, false);
  return false;
}

bool kvnConsoleService::typedInput() const
{
  if (!isInteractive() || m_scriptActive)
    return true;
  return !m_active.empty() && m_active.back().withParameters;
}

bool kvnConsoleService::hasTextInput(OdEdCommandContext* context) const
{
  const bool typed = typedInput();
  if (journalOn())
    note("hasTextInput", QJsonObject{{QStringLiteral("console"), IkvnCommandContext::from(context) != nullptr}},
         typed);
  return typed;
}

bool kvnConsoleService::hasTextInputForDatabase(OdRxObject* db) const
{
  bool typed = typedInput();
  // The running command's answers say nothing about another drawing, so for that one only the lack
  // of a user counts as text input.
  if (!m_active.empty() && db && !isDrop(db) && m_active.back().doc != resolve(db))
    typed = !isInteractive();
  if (journalOn())
    note("hasTextInputForDatabase", QJsonObject{{QStringLiteral("db"), databaseText(db)}}, typed);
  return typed;
}

bool kvnConsoleService::hasMoreTextInput() const
{
  // Also counts script lines still to come, unlike hasMoreWordsInLine, which looks only at the
  // words given with the command.
  const bool more = m_input->hasPendingWords() || (m_scriptActive && hasScriptCommand());
  if (journalOn())
    note("hasMoreTextInput", QJsonObject(), more);
  return more;
}

bool kvnConsoleService::hasMoreWordsInLine() const
{
  const bool more = m_input->hasPendingWords();
  if (journalOn())
    note("hasMoreWordsInLine", QJsonObject(), more);
  return more;
}

bool kvnConsoleService::commandTypedAtLine() const
{
  const bool typed = !m_active.empty() && m_active.back().typed;
  if (journalOn())
    note("commandTypedAtLine", QJsonObject(), typed);
  return typed;
}

bool kvnConsoleService::keywordPromptMode() const
{
  if (journalOn())
    note("keywordPromptMode", QJsonObject(), true);
  return true;
}

bool kvnConsoleService::promptsEnabled() const
{
  if (journalOn())
    note("promptsEnabled", QJsonObject(), true);
  return true;
}

void kvnConsoleService::resetInput(OdRxObject* db)
{
  if (journalOn())
    note("resetInput", QJsonObject{{QStringLiteral("db"), databaseText(db)}});
  // Drops only the words still waiting to be used as answers; the lines of a running script are
  // not touched here.
  m_input->clearPendingWords();
}

void kvnConsoleService::commandAborted(OdRxObject* db)
{
  if (journalOn())
    note("commandAborted", QJsonObject{{QStringLiteral("db"), databaseText(db)}});
  m_input->clearPendingWords();
}

void kvnConsoleService::promptChanged()
{
  if (journalOn())
    note("promptChanged");
  promptShown(m_input->hasPrompt() ? &m_input->currentPrompt() : nullptr);
}

void kvnConsoleService::beforePick(OdRxObject* db)
{
  if (journalOn())
    note("beforePick", QJsonObject{{QStringLiteral("db"), databaseText(db)}});
}

void kvnConsoleService::setHighlightEnabled(bool enabled)
{
  if (journalOn())
    note("setHighlightEnabled", QJsonObject{{QStringLiteral("enabled"), enabled}});
  m_highlight = enabled;
}

OdEdCommandContext* kvnConsoleService::commandContext()
{
  if (journalOn())
    note("commandContext");
  OdSmartPtr<OdEdCommandContext> hold;
  return contextFor(m_current, nullptr, hold);
}

QObject* kvnConsoleService::databaseObject(OdRxObject* db, bool create)
{
  kvnConsoleDocument* doc = resolve(db);
  QObject* object = nullptr;
  if (doc)
  {
    // Made on first use whatever the flag: callers asking without it post to it.
    if (!doc->object)
      doc->object = new kvnConsoleDocumentObject(this, doc->database());
    object = doc->object.data();
  }
  if (journalOn())
    note("databaseObject", QJsonObject{{QStringLiteral("db"), databaseText(db)}, {QStringLiteral("create"), create}},
         object != nullptr);
  return object;
}

QObject* kvnConsoleService::inputReceiver(int eventType, OdRxObject* db)
{
  // Keys typed in a view belong to the command line; no tool mode takes the
  // view's other input here yet.
  if (journalOn())
    note("inputReceiver", QJsonObject{{QStringLiteral("eventType"), eventType}, {QStringLiteral("db"), databaseText(db)}});
  return eventType == int(QEvent::KeyPress) && m_dock ? this : nullptr;
}

void kvnConsoleService::keyPress(IkvnView*, QEvent* event, bool& handled)
{
  QLineEdit* line = m_dock ? m_dock->lineEdit() : nullptr;
  // The type is checked before the cast to QKeyEvent below. Each early return leaves handled as it
  // was, so the view goes on to treat the key as its own.
  if (!line || !line->isEnabled() || !line->isVisibleTo(m_dock->window()) || event->type() != QEvent::KeyPress)
    return;
  const QKeyEvent* key = static_cast<const QKeyEvent*>(event);
  // Shift and the keypad are part of ordinary typing; a key with Ctrl, Alt or another modifier
  // stays with the view as a shortcut.
  if (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
    return;
  const QString text = key->text();
  static const int lineKeys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Backspace, Qt::Key_Up, Qt::Key_Down};
  const bool typed = !text.isEmpty() && text.at(0).isPrint();
  // Enter and Backspace carry control characters and the arrows carry no text, so the test for
  // printable text would miss them; that is why they are listed by key.
  if (!typed && std::find(std::begin(lineKeys), std::end(lineKeys), key->key()) == std::end(lineKeys))
    return;
  line->setFocus(Qt::OtherFocusReason);
  // The command line gets its own copy of the event. sendEvent returns only after the line has
  // dealt with it, so a copy on the stack is enough.
  QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), text, key->isAutoRepeat(), key->count());
  QCoreApplication::sendEvent(line, &copy);
  handled = true;
}

OdEdCommandContext* kvnConsoleService::commandContextOf(OdRxObject* db)
{
  if (journalOn())
    note("commandContextOf", QJsonObject{{QStringLiteral("db"), databaseText(db)}});
  if (!db)
    return commandContext();
  kvnConsoleDocument* doc = resolve(db);
  return doc ? doc->context.get() : nullptr;
}

int kvnConsoleService::InputHelper::modifierFlags(int& flags, Qt::KeyboardModifiers modifiers, int, int mask) const
{
  flags = 0;
  if (modifiers & Qt::ShiftModifier)
    flags |= 0x1;
  if (modifiers & Qt::ControlModifier)
    flags |= kNestedPick;
  if (modifiers & Qt::AltModifier)
    flags |= 0x8;
  // The mask is applied last and limits the answer to the bits the caller asks for: Shift with Alt
  // gives 0x9, and a mask of 0x1 leaves 0x1. The same value is both stored in flags and returned.
  flags &= mask;
  return flags;
}

IkvnInputHelper* kvnConsoleService::inputHelper()
{
  if (journalOn())
    note("inputHelper");
  return &m_inputHelper;
}

QWidget* kvnConsoleService::consoleWidget(OdRxObject* db)
{
  if (journalOn())
    note("consoleWidget", QJsonObject{{QStringLiteral("db"), databaseText(db)}});
  return m_dock ? m_dock->widget() : nullptr;
}

void kvnConsoleService::handOverText(const QString& text)
{
  if (journalOn())
    note("handOverText", QJsonObject{{QStringLiteral("text"), text}});
  // Text is taken only as input for a running command. At depth 0 it is dropped, not run as a
  // command.
  if (m_depth > 0)
    m_input->deliverInput(text);
}
