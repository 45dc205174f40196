#include "kvnConsoleService.h"

#include "kvnCommandText.h"
#include "kvnConsoleCommands.h"
#include "kvnConsoleDock.h"
#include "kvnConsoleDocument.h"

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
#include "IkvnApplication.h"
#include "IkvnProjectManager.h"
#include "kvnFileNames.h"
#include "OdDbHostAppServices.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>

namespace {

const int kHistoryLines = 5000;

// The database value of a file drop: every bit set.
OdRxObject* dropDatabase()
{
  return reinterpret_cast<OdRxObject*>(~quintptr(0));
}

bool isDrop(const OdRxObject* db)
{
  return db == dropDatabase();
}

bool journalOn()
{
  return kvnCallJournal::isEnabled();
}

void note(const char* call, const QJsonObject& args = QJsonObject(), const QJsonValue& result = QJsonValue())
{
  kvnCallJournal::record(QStringLiteral("kvnConsole"), QString::fromLatin1(call), args, result);
}

// Tells the command stack's additions and removals to the console.
class StackReactor : public OdEdCommandStackReactor
{
public:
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

private:
  kvnConsoleService* m_console = nullptr;
};

QString withoutCancelMarks(const QString& text)
{
  static const QRegularExpression marks(QStringLiteral("^\\s*(\\^[cC])+\\s*"));
  QString rest = text;
  rest.remove(marks);
  return rest;
}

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
  m_pServices = &m_ownServices;
  m_queueTimer.setSingleShot(true);
  // A coarse timer may fire up to 5% early; the time step is a minimum.
  m_queueTimer.setTimerType(Qt::PreciseTimer);
  connect(&m_queueTimer, &QTimer::timeout, this, &kvnConsoleService::runQueueStep);
}

kvnConsoleService::~kvnConsoleService()
{
  unregisterCommands();
  // The drawings go without questions; their reactors leave first.
  m_current = nullptr;
  m_docs.clear();
  m_sessionContext = nullptr;
  closeToolPanelDialog();
  delete m_dock.data();
}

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
  m_commandsRegistered = false;
  try
  {
    OdEdCommandStackPtr stack = odedRegCmds();
    if (m_stackReactor)
    {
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

OdVariant kvnConsoleService::runCommandNow(const QString& command, bool echo, OdRxObject* db, bool flag)
{
  const OdVariant value = runText(command, echo, db, flag);
  if (journalOn())
    note("runCommandNow",
         QJsonObject{{QStringLiteral("command"), journalText(command, m_lastSecret)},
                     {QStringLiteral("echo"), echo},
                     {QStringLiteral("db"), databaseText(db)},
                     {QStringLiteral("flag"), flag}});
  return value;
}

void kvnConsoleService::queueCommand(const QString& command, bool echo, OdRxObject* db, int timeStep, bool flag)
{
  if (journalOn())
    note("queueCommand",
         QJsonObject{{QStringLiteral("command"), journalText(command, {})},
                     {QStringLiteral("echo"), echo},
                     {QStringLiteral("db"), databaseText(db)},
                     {QStringLiteral("timeStep"), timeStep},
                     {QStringLiteral("flag"), flag}});
  Queued item;
  item.id = ++m_queueSerial;
  item.text = command;
  item.echo = echo;
  item.fromDrop = isDrop(db);
  if (!item.fromDrop)
    item.db = db;
  item.timeStep = qMax(0, timeStep);
  item.flag = flag;
  m_queue.push_back(std::move(item));
  scheduleQueue();
}

OdVariant kvnConsoleService::runText(const QString& text, bool echo, OdRxObject* db, bool flag)
{
  Q_UNUSED(flag);
  m_lastSecret.clear();
  const kvnCommandText parsed = kvnCommandText::parse(text);
  if (parsed.cancelFirst && m_depth > 0)
  {
    // The running command is waiting somewhere below this call: it cannot end
    // here, so it is cancelled and the text runs as soon as it has unwound.
    m_input->requestCancel();
    Queued item;
    item.id = ++m_queueSerial;
    item.text = withoutCancelMarks(text);
    item.echo = echo;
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
  OdDbDatabasePtr pDb = OdDbDatabase::cast(context->baseDatabase());

  const QString name = parsed.commandName();
  const QStringList answers = parsed.words.mid(1);
  OdEdCommandPtr command = stack->lookupCmd(OdString::fromQString(name));
  if (echo)
    output(QStringLiteral("Command: ") + name);

  const OdEdPromptInfo outerPrompt = m_input->currentPrompt();
  const bool outerHasPrompt = m_input->hasPrompt();
  const OdVariant outerResult = m_runResult;
  m_runResult = OdVariant();
  m_input->pushFrame(answers, echo);
  ++m_depth;
  m_active.push_back({command ? command->globalName().toQString() : name, doc, !answers.isEmpty()});
  const bool topLevel = m_depth == 1;
  const bool hadUndo = pDb && pDb->hasUndo();
  const bool hadRedo = pDb && pDb->hasRedo();
  if (topLevel && pDb && command && !(command->flags() & OdEdCommand::kNoUndoMarker))
    pDb->startUndoRecord();

  bool failed = false;
  bool unknown = false;
  const int errorLinesBefore = m_errorLines;
  try
  {
    if (command)
      stack->executeCommand(command.get(), context.get());
    else
    {
      // A reactor of the stack may still answer the name.
      m_commandStarted = false;
      try
      {
        stack->executeCommand(OdString::fromQString(name), context.get());
      }
      catch (const OdError& e)
      {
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
    const IkvnApplication* app = IkvnApplication::instance();
    const QString elsewhere = app ? app->commandOfModuleNotLoaded(name) : QString();
    output(elsewhere.isEmpty() ? QStringLiteral("Unknown command \"%1\".").arg(name.toUpper()) : elsewhere, true);
    failed = true;
  }
  // A command that reported an error and returned did not do what was asked.
  if (m_errorLines != errorLinesBefore)
    failed = true;

  m_lastSecret = m_input->secretWordIndexes();
  m_input->popFrame();
  m_active.pop_back();
  --m_depth;
  const OdVariant result = m_runResult;
  m_runResult = outerResult;
  if (m_depth == 0)
    m_input->clearCancel();
  m_input->restorePrompt(outerPrompt, outerHasPrompt);
  promptShown(outerHasPrompt ? &outerPrompt : nullptr);
  if (failed && m_scriptActive)
    ++m_scriptFailures;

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

void kvnConsoleService::scheduleQueue()
{
  if (m_depth > 0 || m_queueTimer.isActive())
    return;
  if (!m_queue.empty())
  {
    m_timedId = m_queue.front().id;
    m_queueTimer.start(m_queue.front().timeStep);
    return;
  }
  if (!m_scriptActive)
    return;
  if (hasScriptCommand())
  {
    m_timedId = 0;
    m_queueTimer.start(0);
    return;
  }
  if (m_scriptFailures > 0)
    output(QStringLiteral("The script ended with %1 failed command(s).").arg(m_scriptFailures), true);
  m_scriptActive = false;
  emit scriptFinished();
}

void kvnConsoleService::runQueueStep()
{
  // A command waits at a prompt below us; its end schedules the queue again.
  if (m_depth > 0)
    return;
  if (!m_queue.empty())
  {
    if (m_queue.front().id != m_timedId)
    {
      // Queued while the timer ran for something else: its own step first.
      scheduleQueue();
      return;
    }
    Queued item = std::move(m_queue.front());
    m_queue.pop_front();
    m_timedId = 0;
    runText(item.text, item.echo, item.fromDrop ? dropDatabase() : item.db.get(), item.flag);
  }
  else if (m_scriptActive)
  {
    QString line;
    if (takeScriptCommand(line))
      runText(line, true, nullptr, false);
  }
  scheduleQueue();
}

void kvnConsoleService::runQueueNow()
{
  while (!m_queue.empty() && m_depth == 0)
  {
    Queued item = std::move(m_queue.front());
    m_queue.pop_front();
    m_queueTimer.stop();
    m_timedId = 0;
    runText(item.text, item.echo, item.fromDrop ? dropDatabase() : item.db.get(), item.flag);
  }
}

QString kvnConsoleService::evaluateExpressions(const QString& text, bool flag)
{
  // "$(getvar,NAME)" reads a variable of the current drawing; other
  // expressions are not known here and give nothing.
  static const QRegularExpression expression(QStringLiteral("\\$\\(([^()]*)\\)"));
  QString result;
  int last = 0;
  QRegularExpressionMatchIterator it = expression.globalMatch(text);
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
    note("evaluateExpressions", QJsonObject{{QStringLiteral("text"), text}, {QStringLiteral("flag"), flag}}, result);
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
  if (m_depth > 0)
    m_input->requestCancel();
}

bool kvnConsoleService::endWaitingPrompt(OdRxObject* db, std::exception_ptr error)
{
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
  if (!m_active.empty() && db && !isDrop(db) && m_active.back().doc != resolve(db))
    typed = !isInteractive();
  if (journalOn())
    note("hasTextInputForDatabase", QJsonObject{{QStringLiteral("db"), databaseText(db)}}, typed);
  return typed;
}

bool kvnConsoleService::hasMoreTextInput() const
{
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
  // No tool mode takes view input here yet.
  if (journalOn())
    note("inputReceiver", QJsonObject{{QStringLiteral("eventType"), eventType}, {QStringLiteral("db"), databaseText(db)}});
  return nullptr;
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
  flags &= mask;
  return flags;
}

kvnIInputHelper* kvnConsoleService::inputHelper()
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

void kvnConsoleService::handOverText(const QString& text, int flag)
{
  if (journalOn())
    note("handOverText", QJsonObject{{QStringLiteral("text"), text}, {QStringLiteral("flag"), flag}});
  if (m_depth > 0)
    m_input->deliverInput(text);
}

// ---------------------------------------------------------------------------
// Documents

OdRxObject* kvnConsoleService::currentDatabase() const
{
  OdRxObject* db = m_current ? m_current->database() : nullptr;
  if (journalOn())
    note("currentDatabase", QJsonObject(), databaseText(db));
  return db;
}

void kvnConsoleService::openDatabases(QList<OdDbDatabase*>& databases) const
{
  databases.clear();
  for (const auto& doc : m_docs)
    databases.append(doc->database());
  if (journalOn())
    note("openDatabases", QJsonObject(), databases.size());
}

void kvnConsoleService::makeCurrent(OdRxObject* db)
{
  if (journalOn())
    note("makeCurrent", QJsonObject{{QStringLiteral("db"), databaseText(db)}});
  kvnConsoleDocument* doc = document(db);
  if (!doc || doc == m_current)
    return;
  m_current = doc;
  updateToolPanelView();
  broadcast("database_changed", doc->path);
}

OdString kvnConsoleService::databaseFilePath(OdRxObject* db) const
{
  kvnConsoleDocument* doc = resolve(db);
  const QString path = doc ? doc->path : QString();
  if (journalOn())
    note("databaseFilePath", QJsonObject{{QStringLiteral("db"), databaseText(db)}}, path);
  return OdString::fromQString(path);
}

bool kvnConsoleService::isDatabaseModified(OdRxObject* db) const
{
  kvnConsoleDocument* doc = resolve(db);
  const bool modified = doc && doc->isModified();
  if (journalOn())
    note("isDatabaseModified", QJsonObject{{QStringLiteral("db"), databaseText(db)}}, modified);
  return modified;
}

void kvnConsoleService::setDatabaseModified(OdRxObject* db, bool modified)
{
  if (journalOn())
    note("setDatabaseModified", QJsonObject{{QStringLiteral("db"), databaseText(db)}, {QStringLiteral("modified"), modified}});
  if (kvnConsoleDocument* doc = resolve(db))
    doc->setModified(modified);
}

OdDbObjectId kvnConsoleService::newestEntity(OdRxObject* db) const
{
  kvnConsoleDocument* doc = resolve(db);
  const OdDbObjectId id = doc ? doc->newestEntity() : OdDbObjectId();
  if (journalOn())
    note("newestEntity", QJsonObject{{QStringLiteral("db"), databaseText(db)}},
         id.isNull() ? QString() : id.getHandle().ascii().toQString());
  return id;
}

OdEdUserIO* kvnConsoleService::messageSink()
{
  if (journalOn())
    note("messageSink");
  OdSmartPtr<OdEdCommandContext> hold;
  return contextFor(m_current, nullptr, hold)->userIO();
}

kvnConsoleDocument* kvnConsoleService::document(OdRxObject* db) const
{
  if (!db)
    return nullptr;
  for (const auto& doc : m_docs)
    if (static_cast<OdRxObject*>(doc->database()) == db)
      return doc.get();
  return nullptr;
}

kvnConsoleDocument* kvnConsoleService::resolve(OdRxObject* db) const
{
  if (!db || isDrop(db))
    return m_current;
  return document(db);
}

OdEdCommandContext* kvnConsoleService::contextFor(kvnConsoleDocument* doc, OdRxObject* db,
                                                  OdSmartPtr<OdEdCommandContext>& hold)
{
  if (doc)
    hold = doc->context;
  else if (db && !isDrop(db))
    hold = kvnConsoleCommandContext::createObject(this, db);
  else
  {
    if (!m_sessionContext)
      m_sessionContext = kvnConsoleCommandContext::createObject(this, nullptr);
    hold = m_sessionContext;
  }
  return hold.get();
}

QString kvnConsoleService::documentName(const kvnConsoleDocument* doc) const
{
  if (!doc)
    return QString();
  if (!doc->path.isEmpty())
    return QFileInfo(doc->path).fileName();
  return QStringLiteral("Drawing%1").arg(doc->untitledNumber);
}

QString kvnConsoleService::databaseText(const OdRxObject* db) const
{
  if (!db)
    return QString();
  if (isDrop(db))
    return QStringLiteral("-1");
  for (const auto& doc : m_docs)
    if (static_cast<const OdRxObject*>(doc->database()) == db)
      return doc->path.isEmpty() ? documentName(doc.get()) : doc->path;
  return QStringLiteral("(other drawing)");
}

void kvnConsoleService::addDocument(OdDbDatabase* db, const QString& filePath)
{
  if (!db || document(db))
    return;
  std::unique_ptr<kvnConsoleDocument> doc(new kvnConsoleDocument(this, db, filePath));
  if (filePath.isEmpty())
    doc->untitledNumber = ++m_untitled;
  m_current = doc.get();
  m_docs.push_back(std::move(doc));
  updateToolPanelView();
  broadcast("database_changed", filePath);
  if (IkvnViewSystem* views = getViewSystem())
    views->viewOfDatabase(db, 0, 0, true);
}

bool kvnConsoleService::closeDocument(OdDbDatabase* db, bool ask)
{
  kvnConsoleDocument* doc = document(db);
  if (!doc)
    return false;
  if (ask && doc->isModified())
  {
    switch (askSaveChanges(doc))
    {
    case 0:
      if (!saveDrawing(doc, doc->path.isEmpty() ? askSavePath(doc, nullptr) : doc->path))
        return false;
      break;
    case 1:
      break;
    default:
      output(QStringLiteral("%1 stays open.").arg(documentName(doc)));
      return false;
    }
  }
  for (ActiveCommand& active : m_active)
    if (active.doc == doc)
      active.doc = nullptr;
  const bool wasCurrent = m_current == doc;
  OdDbDatabasePtr keep = doc->database();
  const QString path = doc->path;
  std::unique_ptr<kvnConsoleDocument> closing;
  for (auto it = m_docs.begin(); it != m_docs.end(); ++it)
    if (it->get() == doc)
    {
      closing = std::move(*it);
      m_docs.erase(it);
      break;
    }
  if (wasCurrent)
    m_current = m_docs.empty() ? nullptr : m_docs.back().get();
  closing.reset();
  updateToolPanelView();
  broadcast("database_closed", path);
  if (wasCurrent)
    broadcast("database_changed", m_current ? m_current->path : QString());
  return true;
}

int kvnConsoleService::askSaveChanges(kvnConsoleDocument* doc)
{
  const QString question = QStringLiteral("Save changes to %1?").arg(documentName(doc));
  const bool typed = m_input->hasPendingWords() || (m_scriptActive && hasScriptCommand());
  if (isInteractive() && !typed && !displayCanAnswer())
  {
    // Without a display neither a box nor the dock can be answered: a script
    // answers on its next line, else the close is cancelled and nothing lost.
    output(question + QStringLiteral(" Cancelled: nobody can answer without a display."));
    return 2;
  }
  if (isInteractive() && !typed)
  {
    const QMessageBox::StandardButton answer =
      QMessageBox::question(m_dock ? m_dock->window() : nullptr, tr("Close Drawing"), question,
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    return answer == QMessageBox::Yes ? 0 : answer == QMessageBox::No ? 1 : 2;
  }
  OdSmartPtr<OdEdCommandContext> hold;
  OdEdUserIO* io = contextFor(doc, nullptr, hold)->userIO();
  try
  {
    return io->getKeyword(OdString::fromQString(question), OD_T("Yes No Cancel"), 0);
  }
  catch (const OdEdCancel&)
  {
  }
  catch (const OdEdException&)
  {
  }
  return 2;
}

QString kvnConsoleService::askSavePath(kvnConsoleDocument* doc, OdEdUserIO* io)
{
  // A bare name is a drawing of the project's drawing folder, with its suffix.
  IkvnProjectManager* projects = getProjectManager();
  const QString folder = projects ? projects->projectPathForKind(1, QString(), true) : QString();
  auto placed = [&folder](const QString& answer) {
    return folder.isEmpty() || answer.isEmpty() ? answer : kvnPlacedFileName(answer, folder, QStringLiteral(".dwg"));
  };
  if (isInteractive() && !typedInput()) {
    IkvnApplication* app = IkvnApplication::instance();
    if (app && app->hostAppServices())
      return placed(app->hostAppServices()
                      ->fileDialog(1, OD_T("Save Drawing"), OD_T("dwg"),
                                   OdString::fromQString(documentName(doc) + QStringLiteral(".dwg")),
                                   OD_T("Drawing (*.dwg)|*.dwg||"))
                      .toQString());
  }
  if (isInteractive() && !typedInput())
    return placed(QFileDialog::getSaveFileName(m_dock ? m_dock->window() : nullptr, tr("Save Drawing"),
                                               documentName(doc) + QStringLiteral(".dwg"), tr("Drawings (*.dwg)")));
  OdSmartPtr<OdEdCommandContext> hold;
  if (!io)
    io = contextFor(doc, nullptr, hold)->userIO();
  try
  {
    return placed(io->getFilePath(OD_T("Save drawing as:"), OdEd::kGfpForSave, OD_T("Save Drawing"), OD_T("dwg"))
                    .toQString());
  }
  catch (const OdEdException&)
  {
  }
  return QString();
}

bool kvnConsoleService::newDrawing(const QString& templatePath)
{
  OdDbDatabasePtr db;
  try
  {
    if (templatePath.isEmpty())
      db = m_pServices->createDatabase(true, OdDb::kMetric);
    else
    {
      if (!QFileInfo(templatePath).isFile())
      {
        output(QStringLiteral("Cannot make a new drawing: the template \"%1\" does not exist.").arg(templatePath),
               true);
        return false;
      }
      db = m_pServices->readFile(OdString::fromQString(templatePath));
    }
  }
  catch (const OdError& e)
  {
    output(QStringLiteral("Cannot make a new drawing: %1").arg(e.description().toQString()), true);
    return false;
  }
  addDocument(db.get(), QString());
  output(QStringLiteral("New drawing %1.").arg(documentName(m_current)));
  return true;
}

bool kvnConsoleService::openDrawing(const QString& path, OdEdUserIO* io)
{
  if (path.trimmed().isEmpty())
  {
    output(QStringLiteral("open: no file named."), true);
    return false;
  }
  const QFileInfo info(path);
  const QString absolute = QDir::cleanPath(info.absoluteFilePath());
  for (const auto& doc : m_docs)
    if (doc->path == absolute)
    {
      output(QStringLiteral("\"%1\" is open already.").arg(absolute));
      makeCurrent(doc->database());
      return true;
    }
  if (!info.isFile())
  {
    output(QStringLiteral("Cannot open \"%1\": the file does not exist.").arg(absolute), true);
    return false;
  }
  OdDbDatabasePtr db;
  OdString password;
  // The program's host services ask for a password themselves: asking again
  // here would ask twice for one drawing.
  const bool hostAsksPassword = m_pServices != &m_ownServices;
  for (int attempt = 0;; ++attempt)
  {
    try
    {
      db = m_pServices->readFile(OdString::fromQString(absolute), false, false, Oda::kShareDenyNo, password);
      break;
    }
    catch (const OdError& e)
    {
      if (e.code() == ePasswordIncorrect && io && attempt < 3 && !hostAsksPassword)
      {
        if (attempt > 0)
          output(QStringLiteral("The password is not right."), true);
        // The answer is masked in the echo, the history and the journal.
        m_input->setSecret(true);
        try
        {
          password = io->getString(OdString::fromQString(QStringLiteral("Password for %1:").arg(info.fileName())),
                                   OdEd::kGstAllowSpaces);
        }
        catch (const OdEdException&)
        {
          m_input->setSecret(false);
          output(QStringLiteral("\"%1\" was not opened.").arg(absolute));
          return false;
        }
        m_input->setSecret(false);
        continue;
      }
      output(QStringLiteral("Cannot open \"%1\": %2").arg(absolute, e.description().toQString()), true);
      return false;
    }
  }
  addDocument(db.get(), absolute);
  // What the reader set on the way in (version entry, display variables) is
  // no change of the user's: a drawing just opened closes without asking.
  if (kvnConsoleDocument* doc = document(db.get()))
    doc->setModified(false);
  output(QStringLiteral("Opened \"%1\".").arg(absolute));
  broadcast("drawing_history_changed", absolute);
  return true;
}

bool kvnConsoleService::saveDrawing(kvnConsoleDocument* doc, const QString& path)
{
  if (!doc)
  {
    output(QStringLiteral("There is no drawing to save."), true);
    return false;
  }
  if (path.trimmed().isEmpty())
  {
    output(QStringLiteral("%1 was not saved: no file named.").arg(documentName(doc)), true);
    return false;
  }
  const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  for (const auto& other : m_docs)
    if (other.get() != doc && other->path == absolute)
    {
      output(QStringLiteral("%1 was not saved: \"%2\" is the file of another open drawing.")
               .arg(documentName(doc), absolute),
             true);
      return false;
    }
  try
  {
    // Written to a new file that replaces the old one only when complete.
    doc->database()->writeFile(OdString::fromQString(absolute), OdDb::kDwg);
  }
  catch (const OdError& e)
  {
    output(QStringLiteral("%1 was not saved: %2").arg(documentName(doc), e.description().toQString()), true);
    return false;
  }
  doc->path = absolute;
  doc->markSaved();
  output(QStringLiteral("Saved \"%1\".").arg(absolute));
  broadcast("drawing_history_changed", absolute);
  return true;
}

void kvnConsoleService::quitApplication()
{
  if (m_quitHandler)
  {
    m_quitHandler();
    return;
  }
  // A quit from a script whose commands failed ends the program with an error code.
  const int code = m_scriptActive && m_scriptFailures > 0 ? 1 : 0;
  if (code != 0)
    output(QStringLiteral("The program ends after %1 failed script command(s).").arg(m_scriptFailures), true);
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [code]() { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

void kvnConsoleService::setHostAppServices(OdDbHostAppServices* services)
{
  m_pServices = services ? services : &m_ownServices;
}

OdDbHostAppServices* kvnConsoleService::hostAppServices() const
{
  return m_pServices;
}

// ---------------------------------------------------------------------------
// Working selection

OdDbSelectionSetPtr kvnConsoleService::workingSelectionSet(OdRxObject* db)
{
  kvnConsoleDocument* doc = resolve(db);
  if (doc && doc->selection.isNull())
    doc->selection = OdDbSelectionSet::createObject(doc->database());
  OdDbSelectionSetPtr selection = doc ? doc->selection : OdDbSelectionSetPtr();
  if (journalOn())
    note("workingSelectionSet", QJsonObject{{QStringLiteral("db"), databaseText(db)}},
         selection.isNull() ? QJsonValue() : QJsonValue(static_cast<int>(selection->numEntities())));
  return selection;
}

void kvnConsoleService::clearSelection(OdRxObject* db)
{
  if (journalOn())
    note("clearSelection", QJsonObject{{QStringLiteral("db"), databaseText(db)}});
  if (!db)
  {
    for (const auto& doc : m_docs)
      if (doc->selection)
        doc->selection->clear();
    return;
  }
  if (kvnConsoleDocument* doc = resolve(db))
    if (doc->selection)
      doc->selection->clear();
}

void kvnConsoleService::setWorkingSelectionSet(OdRxObject* db, OdDbSelectionSet* selection)
{
  if (journalOn())
    note("setWorkingSelectionSet", QJsonObject{{QStringLiteral("db"), databaseText(db)},
                                               {QStringLiteral("count"), selection ? static_cast<int>(selection->numEntities()) : 0}});
  kvnConsoleDocument* doc = db ? resolve(db) : nullptr;
  if (!doc && selection && selection->database())
    doc = document(selection->database());
  if (!doc)
    doc = m_current;
  if (!doc)
    return;
  if (selection)
    doc->selection = selection;
  else
    doc->selection = OdDbSelectionSet::createObject(doc->database());
}

void kvnConsoleService::refreshSelection(OdRxObject* db)
{
  if (journalOn())
    note("refreshSelection", QJsonObject{{QStringLiteral("db"), databaseText(db)}});
  kvnConsoleDocument* doc = resolve(db);
  if (!doc)
    return;
  if (IkvnViewSystem* views = getViewSystem())
    views->updateViews(doc->database(), false);
  broadcast("selection_changed", doc->path);
}

bool kvnConsoleService::commandTransformsObject(const OdDbObjectId& id) const
{
  if (journalOn())
    note("commandTransformsObject", QJsonObject{{QStringLiteral("id"), id.getHandle().ascii().toQString()}}, false);
  return false;
}

// ---------------------------------------------------------------------------
// Tool panels

void kvnConsoleService::showToolPanel(OdRxObject* db, OdPropSource* source, bool flag)
{
  if (journalOn())
    note("showToolPanel", QJsonObject{{QStringLiteral("db"), databaseText(db)}, {QStringLiteral("flag"), flag}});
  kvnConsoleDocument* doc = resolve(db);
  if (!doc || !source || doc->panels.contains(source))
    return;
  doc->panels.append(source);
  updateToolPanelView();
}

void kvnConsoleService::removeToolPanel(OdRxObject* db, OdPropSource* source)
{
  if (journalOn())
    note("removeToolPanel", QJsonObject{{QStringLiteral("db"), databaseText(db)}});
  if (kvnConsoleDocument* doc = resolve(db))
    doc->panels.removeAll(source);
  // A source may go with its command whichever drawing it was shown in.
  if (!db)
    for (const auto& doc : m_docs)
      doc->panels.removeAll(source);
  updateToolPanelView();
}

void kvnConsoleService::refreshToolPanels()
{
  if (journalOn())
    note("refreshToolPanels");
  OdPropServices* services = getPropServices();
  if (services && !m_panelDialog.isEmpty() && m_current && m_current->panels == m_panelSources)
    services->refreshSources(m_panelDialog, nullptr, false);
  else
    updateToolPanelView();
}

QList<OdPropSource*> kvnConsoleService::toolPanels(OdRxObject* db) const
{
  kvnConsoleDocument* doc = resolve(db);
  return doc ? doc->panels : QList<OdPropSource*>();
}

void kvnConsoleService::setToolPanelDescriber(std::function<QString(OdPropSource*)> describer)
{
  m_describePanel = std::move(describer);
  updateToolPanelView();
}

void kvnConsoleService::updateToolPanelView()
{
  if (!m_dock)
    return;
  QStringList shown;
  QList<OdPropSource*> sources;
  if (m_current)
  {
    sources = m_current->panels;
    for (int i = 0; i < sources.size(); ++i)
      shown.append(m_describePanel ? m_describePanel(sources.at(i)) : QStringLiteral("Tool panel %1").arg(i + 1));
  }
  // Laid out as pages where the property services are; else the text lines.
  if (layOutToolPanels(sources))
    m_dock->setToolPanels(QStringList());
  else
    m_dock->setToolPanels(shown);
}

void kvnConsoleService::closeToolPanelDialog()
{
  OdPropServices* services = getPropServices();
  if (!m_panelDialog.isEmpty() && services)
  {
    // An embedded dialog stays in its layout when closed: it goes here.
    QPointer<QWidget> widget = services->dialogWidget(m_panelDialog);
    services->closeDialog(m_panelDialog);
    if (widget)
      widget->deleteLater();
  }
  m_panelDialog.empty();
  m_panelSources.clear();
  m_panelViews.clear();
}

namespace
{
// A panel source as the console's dialog shows it: the dialog lays out what
// lies below the source's root ("Entity" for most, "Options" for some) and
// hands edits back with the root in front, which the source does not expect.
class PanelView : public OdPropSource
{
public:
  explicit PanelView(OdPropSource* source) : m_source(source) {}
  OdString rootPath()
  {
    OdString xml;
    if (!m_source->getPropertyValuesXml(xml))
      return OdString();
    const QString text = xml.toQString();
    const QLatin1String key("Path=\"");
    const int start = text.indexOf(key);
    if (start < 0)
      return OdString();
    const int from = start + key.size();
    const int end = text.indexOf(QLatin1Char('"'), from);
    if (end < 0)
      return OdString();
    m_root = text.mid(from, end - from).section(QLatin1Char('/'), 0, 0);
    return OdString::fromQString(m_root);
  }
  bool getPropertyValuesXml(OdString& xml) override { return m_source->getPropertyValuesXml(xml); }
  bool setPropertyValue(const OdString& path, const OdString& value, Action_t& action) override
  {
    return m_source->setPropertyValue(below(path), value, action);
  }
  bool getPropertyPossibleValues(const OdString& path, OdStringArray& values, OdStringArray& icons) const override
  {
    return m_source->getPropertyPossibleValues(below(path), values, icons);
  }

private:
  OdString below(const OdString& path) const
  {
    const QString text = path.toQString();
    const QString prefix = m_root + QLatin1Char('/');
    return !m_root.isEmpty() && text.startsWith(prefix) ? OdString::fromQString(text.mid(prefix.size())) : path;
  }
  OdPropSource* m_source;
  QString m_root;
};
} // namespace

bool kvnConsoleService::layOutToolPanels(const QList<OdPropSource*>& sources)
{
  OdPropServices* services = getPropServices();
  if (!services || !m_dock)
  {
    m_panelDialog.empty();
    m_panelSources.clear();
    return false;
  }
  if (!m_panelDialog.isEmpty() && sources == m_panelSources && services->dialogWidget(m_panelDialog))
    return true;
  closeToolPanelDialog();
  m_dock->setToolPanelAreaVisible(!sources.isEmpty());
  if (sources.isEmpty())
    return true;
  services->createDialog(m_panelDialog, OD_T("Tool panel"), m_dock->toolPanelLayout(), nullptr);
  if (m_panelDialog.isEmpty())
  {
    m_dock->setToolPanelAreaVisible(false);
    return false;
  }
  for (OdPropSource* source : sources)
  {
    auto view = std::make_unique<PanelView>(source);
    const OdString root = view->rootPath();
    services->addSourceToDialog(m_panelDialog, view.get(), root, OdString(), nullptr, L'|');
    m_panelViews.push_back(std::move(view));
  }
  m_panelSources = sources;
  return true;
}

// ---------------------------------------------------------------------------
// Output and notifications

void kvnConsoleService::printLine(const OdString& text, int destination)
{
  if (journalOn())
    note("printLine", QJsonObject{{QStringLiteral("text"), text.toQString()}, {QStringLiteral("destination"), destination}});
  output(text.toQString());
}

bool kvnConsoleService::linesToStandardOutput()
{
  // A program whose standard output is its own (the converter) turns this off.
  const QVariant value =
    QCoreApplication::instance() ? QCoreApplication::instance()->property("ConsoleLinesToStandardOutput") : QVariant();
  return !value.isValid() || value.toBool();
}

void kvnConsoleService::output(const QString& literal, bool error)
{
  // The line leaves the module, kept by listeners and in the history: it owns its
  // characters, so that it outlives the module's literals once the module is unloaded.
  const QString text(literal.constData(), literal.size());
  if (error)
    ++m_errorLines;
  m_history.append(text);
  if (m_history.size() > kHistoryLines)
    m_history.erase(m_history.begin(), m_history.begin() + (m_history.size() - kHistoryLines));
  if (m_dock)
  {
    m_dock->appendLine(text, error);
    // Nobody may watch the dock while a script runs: its errors go to stderr too.
    if (error && m_scriptActive)
    {
      const QByteArray line = text.toUtf8() + '\n';
      std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
      std::fflush(stderr);
    }
  }
  else if (linesToStandardOutput())
  {
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
  }
  emit lineAdded(text, error);
}

void kvnConsoleService::refreshDisplay(OdRxObject* db)
{
  if (journalOn())
    note("refreshDisplay", QJsonObject{{QStringLiteral("db"), databaseText(db)}});
  kvnConsoleDocument* doc = resolve(db);
  if (IkvnViewSystem* views = getViewSystem())
    if (doc)
      views->updateViews(doc->database(), false);
}

void kvnConsoleService::entitiesChanged(OdRxObject* db)
{
  if (journalOn())
    note("entitiesChanged", QJsonObject{{QStringLiteral("db"), databaseText(db)}});
}

void kvnConsoleService::refreshGrips(OdRxObject* db)
{
  if (journalOn())
    note("refreshGrips", QJsonObject{{QStringLiteral("db"), databaseText(db)}});
}

bool kvnConsoleService::saveWithoutResults() const
{
  if (journalOn())
    note("saveWithoutResults", QJsonObject(), false);
  return false;
}

bool kvnConsoleService::segmentLengthsEnabled(OdRxObject* db) const
{
  if (journalOn())
    note("segmentLengthsEnabled", QJsonObject{{QStringLiteral("db"), databaseText(db)}}, false);
  return false;
}

void kvnConsoleService::broadcast(const char* topic, const QString& data)
{
  if (IkvnApplication* app = IkvnApplication::instance())
    app->broadcastRefresh(QStringLiteral("<event-refresh:%1>").arg(QLatin1String(topic)), data);
}

void kvnConsoleService::commandStackChanged(OdEdCommand* command, bool added)
{
  // The command's group and name joined by "|", as the command menus read them.
  broadcast(added ? "command_added" : "command_removed",
            command ? command->groupName().toQString() + QLatin1Char('|') + command->globalName().toQString()
                    : QString());
}

void kvnConsoleService::commandStarted()
{
  m_commandStarted = true;
}

// ---------------------------------------------------------------------------
// The dock, the prompt and typed lines

kvnConsoleDock* kvnConsoleService::dock() const
{
  return m_dock.data();
}

bool kvnConsoleService::isHeadless() const
{
  return !isInteractive();
}

bool kvnConsoleService::displayCanAnswer()
{
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

bool kvnConsoleService::isInteractive() const
{
  return m_dock && !qEnvironmentVariableIsSet("KVN_HEADLESS");
}

bool kvnConsoleService::attachToMainWindow(QMainWindow* window)
{
  if (m_dock || qEnvironmentVariableIsSet("KVN_HEADLESS") || !qobject_cast<QApplication*>(QCoreApplication::instance()))
    return m_dock != nullptr;
  if (!window)
    window = qobject_cast<QMainWindow*>(QApplication::activeWindow());
  if (!window)
    for (QWidget* widget : QApplication::topLevelWidgets())
      if ((window = qobject_cast<QMainWindow*>(widget)))
        break;
  if (!window)
    return false;
  m_dock = new kvnConsoleDock(this, window);
  window->addDockWidget(Qt::BottomDockWidgetArea, m_dock);
  updateToolPanelView();
  return true;
}

void kvnConsoleService::promptShown(const OdEdPromptInfo* prompt)
{
  if (!m_dock)
    return;
  m_dock->setPrompt(prompt ? kvnConsoleInput::promptText(*prompt) : QString());
  m_dock->setSecretInput(prompt && m_input->isSecret());
}

void kvnConsoleService::typedLine(const QString& text)
{
  if (m_depth > 0)
  {
    m_input->deliverInput(text);
    return;
  }
  if (text.trimmed().isEmpty())
    return;
  queueCommand(text, true, nullptr, 0, false);
}

OdDbDatabase* kvnConsoleService::selectionDatabase() const
{
  if (!m_active.empty() && m_active.back().doc)
    return m_active.back().doc->database();
  return m_current ? m_current->database() : nullptr;
}

IkvnPendingPrompt kvnConsoleService::pendingPrompt(OdRxObject* db) const
{
  IkvnPendingPrompt pending;
  const kvnConsoleDocument* running = m_active.empty() ? nullptr : m_active.back().doc;
  // A command without a drawing takes answers from any view.
  const bool ours = !db || isDrop(db) || !running || running == resolve(db);
  // A command object run outside the console (the grip stretch) waits at depth 0.
  if (ours && m_input->isWaiting() && m_input->hasPrompt())
  {
    const OdEdPromptInfo& prompt = m_input->currentPrompt();
    switch (prompt.kind)
    {
    case OdEdInputKind::kPoint:
    case OdEdInputKind::kDistance:
    case OdEdInputKind::kAngle:
      pending.kind = IkvnPendingPrompt::kPoint;
      break;
    case OdEdInputKind::kSelection:
      pending.kind = IkvnPendingPrompt::kSelection;
      break;
    default:
      pending.kind = IkvnPendingPrompt::kOther;
      break;
    }
    pending.inputKind = prompt.kind;
    pending.options = prompt.options;
    pending.prompt = prompt.prompt.toQString();
    pending.keywords = prompt.keywords.toQString();
    pending.hasBasePoint = prompt.hasBasePoint;
    pending.tracker = prompt.tracker;
    pending.basePoint = prompt.basePoint;
  }
  if (journalOn())
  {
    static const char* const kinds[] = {"none", "point", "selection", "other"};
    note("pendingPrompt", QJsonObject{{QStringLiteral("db"), databaseText(db)}},
         QString::fromLatin1(kinds[pending.kind]));
  }
  return pending;
}

void kvnConsoleService::pushPick(const OdGePoint3d& point)
{
  if (journalOn())
    note("pushPick", QJsonObject{{QStringLiteral("point"), QJsonArray{point.x, point.y, point.z}}});
  m_input->pushPick(point);
}

void kvnConsoleService::pushSelection(const OdDbObjectIdArray& ids, bool deselect)
{
  if (journalOn())
    note("pushSelection", QJsonObject{{QStringLiteral("count"), static_cast<int>(ids.size())},
                                      {QStringLiteral("deselect"), deselect}});
  m_input->pushSelection(ids, deselect);
}

void kvnConsoleService::pushHover(const OdGePoint3d& point)
{
  const bool taken = m_depth > 0 && m_input->isWaiting() && m_input->hasPrompt();
  if (journalOn())
    note("pushHover", QJsonObject{{QStringLiteral("point"), QJsonArray{point.x, point.y, point.z}}}, taken);
  // A cursor position is worth nothing to a later prompt.
  if (taken)
    m_input->pushHover(point);
}

// ---------------------------------------------------------------------------
// Script mode

void kvnConsoleService::loadScript(const QStringList& lines)
{
  if (!m_scriptActive)
    m_scriptFailures = 0;
  for (const QString& line : lines)
  {
    QString text = line;
    while (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n')))
      text.chop(1);
    m_script.append(text);
  }
  m_scriptActive = true;
  scheduleQueue();
}

bool kvnConsoleService::loadScriptFile(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
  {
    output(QStringLiteral("Cannot read the script \"%1\": %2").arg(path, file.errorString()), true);
    return false;
  }
  QTextStream stream(&file);
  stream.setCodec("UTF-8");
  QStringList lines;
  while (!stream.atEnd())
    lines.append(stream.readLine());
  loadScript(lines);
  return true;
}

bool kvnConsoleService::runScript(const QStringList& lines)
{
  loadScript(lines);
  if (m_scriptActive && m_depth == 0)
  {
    QEventLoop loop;
    connect(this, &kvnConsoleService::scriptFinished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return m_scriptFailures == 0;
}

namespace {
bool isCommentLine(const QString& line)
{
  return line.trimmed().startsWith(QLatin1Char('#'));
}
} // namespace

bool kvnConsoleService::hasScriptCommand() const
{
  for (const QString& line : m_script)
    if (!isCommentLine(line) && !line.trimmed().isEmpty())
      return true;
  return false;
}

bool kvnConsoleService::takeScriptCommand(QString& line)
{
  while (!m_script.isEmpty())
  {
    const QString next = m_script.takeFirst();
    if (isCommentLine(next) || next.trimmed().isEmpty())
      continue;
    line = next;
    return true;
  }
  return false;
}

bool kvnConsoleService::takeScriptAnswer(QString& line)
{
  if (!m_scriptActive)
    return false;
  while (!m_script.isEmpty())
  {
    const QString next = m_script.takeFirst();
    if (isCommentLine(next))
      continue;
    line = next;
    return true;
  }
  return false;
}

QString kvnConsoleService::journalText(const QString& text, const std::vector<int>& secret) const
{
  const kvnCommandText parsed = kvnCommandText::parse(text);
  std::vector<int> masked = secret;
  // A queued "open" may carry a password after its path.
  if (masked.empty() && parsed.commandName().compare(QLatin1String("open"), Qt::CaseInsensitive) == 0 &&
      parsed.words.size() > 2)
    for (int i = 1; i + 1 < parsed.words.size(); ++i)
      masked.push_back(i);
  if (masked.empty())
    return text;
  QStringList words = parsed.words;
  for (int index : masked)
    if (index + 1 < words.size())
      words[index + 1] = QStringLiteral("********");
  for (int i = 1; i < words.size(); ++i)
    if (words.at(i).isEmpty() || words.at(i).contains(QLatin1Char(' ')) || words.at(i).contains(QLatin1Char(';')) ||
        words.at(i).contains(QLatin1Char('"')))
      words[i] = kvnQuoteCommandWord(words.at(i));
  return (parsed.cancelFirst ? QStringLiteral("^C^C") : QString()) + words.join(QLatin1Char(' '));
}
