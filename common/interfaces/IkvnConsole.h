#ifndef IKVN_CONSOLE_H
#define IKVN_CONSOLE_H

// The console service ("kvn.IConsole"): the command line of the drawings. It
// runs command texts now or queued, keeps each drawing's working selection set
// and its tool panels, prints, and answers the platform's prompts.
//
// Each behaviour is one pure virtual. The other names callers use are inline
// wrappers, told apart by their arguments where the names collide:
//   run now (returns or takes an OdVariant, or has no time step):
//     executeCommand(text, echo, db, unused) -> OdVariant
//     executeCommand(result&, text, echo, db, unused)
//     runMacro(text, echo, db[, unused]), runMacro(result&, text, echo, db, unused)
//     executeCommandFor, executeCommandWithResult (text, echo, db, unused)
//     runCommand(text, db, unused), runCommand(result&, text, echo, db, unused)
//   queue (the five-argument form with an integer time step):
//     postponeCommand, executeCommand, executeCommandString, runCommand
//       (text, echo, db, timeStep, unused)
//     postCommand(text, db, echo, timeStep, unused)
// The wrappers' last bool is read by nothing: it only keeps the run-now and
// queue forms apart, so that a call keeps the meaning it was written with.
// A database argument is the drawing (an OdDbDatabase as OdRxObject*); null
// means the current drawing. The types it hands over: IkvnConsoleTypes.h.
#include "IkvnConsoleTypes.h"
#include "kvnServices.h"

#include <exception>

#include "OdDbDatabase.h"
#include "OdDbObjectId.h"
#include "OdDbSelectionSet.h"
#include "OdGePoint3d.h"
#include "OdString.h"
#include "OdVariant.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QtPlugin>

class OdEdUserIO;
class OdPropSource;
class QObject;
class QWidget;

#define KVN_ICONSOLE_IID "kvn.IConsole"

class IkvnConsole
{
public:
  virtual ~IkvnConsole() = default;

  static constexpr const char* serviceId() { return KVN_ICONSOLE_IID; }

  // ---- Running commands

  // The command runs to its end inside the call, in the current command
  // context; its result, if any, is returned.
  virtual OdVariant runCommandNow(const QString& command, bool echo, OdRxObject* db) = 0;
  // The command runs later on the GUI thread, after the caller has returned
  // and after the command in progress has ended; timeStep (ms, 100 for
  // "cuiload", else 0) is the delay before the queue takes it. A db of -1 (all
  // bits set) comes with "open" from a file drop.
  virtual void queueCommand(const QString& command, bool echo, OdRxObject* db, int timeStep) = 0;
  // Customisation macros: "$(...)" expressions become plain text. Empty hides
  // and disables the item; a leading "~" disables it.
  virtual QString evaluateExpressions(const QString& text) = 0;
  // The registered commands: lower-case command name -> text whose first
  // "|"-separated part, trimmed, is the group name.
  virtual QMap<QString, QString> commandTable() const = 0;
  // The stored result text ("setob" stores the chosen item, empty when none).
  virtual void setCommandResult(const OdString& text) = 0;
  virtual OdString storedCommandResult() const = 0;
  // A run started with the program's own script that cannot go on (its
  // start-up project was refused): the reason is said, nothing of the script
  // runs and the program ends with an error status. False, doing nothing,
  // when the run has no such script.
  virtual bool endScriptedRun(const QString& reason)
  {
    (void)reason;
    return false;
  }

  // ---- The running command and its input

  // Empty when no command runs.
  virtual QString activeCommandName(OdRxObject* db) const = 0;
  // The pending prompt of that drawing's command ends with OdEdCancel.
  virtual void cancelRunningCommand(OdRxObject* db) = 0;
  // Ends the prompt that waits in the drawing's command with the exception,
  // rethrown to the command when the prompt returns: how a tool-panel widget
  // ends a prompt without an exception crossing Qt's event code. False, and
  // nothing done, when no prompt of that drawing waits.
  virtual bool endWaitingPrompt(OdRxObject* db, std::exception_ptr error)
  {
    (void)db; (void)error;
    return false;
  }
  virtual QString helpTopic(OdRxObject* db) const = 0;
  // State of the running command under a key; "_stretch" answers empty when a
  // point insertion may start its mouse stretch.
  virtual QString commandState(const QString& key, OdRxObject* db) const = 0;
  // 0 when the drawing is idle, non-zero while a command runs.
  virtual OdUInt32 commandBusyState(OdRxObject* db) const = 0;
  // Asked before "^C^C quit" is sent when the main window closes: true holds
  // the quit back.
  virtual bool databaseFlag(OdRxObject* db) const = 0;
  // True when the command's input comes as typed text (command line,
  // command string, macro, script): it then reads its arguments with string
  // prompts instead of opening dialogs.
  virtual bool hasTextInput(OdEdCommandContext* context) const = 0;
  virtual bool hasTextInputForDatabase(OdRxObject* db) const = 0;
  // True while more typed words wait for the running command.
  virtual bool hasMoreTextInput() const = 0;
  // True while more words of the running command's own line wait; the next
  // lines of a script do not count.
  virtual bool hasMoreWordsInLine() const { return hasMoreTextInput(); }
  // The text the next prompt takes from the command's words or the script,
  // left where it waits; false when none waits there.
  virtual bool peekTextInput(QString& text) const
  {
    text.clear();
    return false;
  }
  // True while the running command was typed at the command line, not run
  // from a menu, a button, a macro or a script.
  virtual bool commandTypedAtLine() const { return false; }
  // Commands take their input from the command line and keywords are shown
  // there, instead of dialogs.
  virtual bool keywordPromptMode() const = 0;
  // While false commands must not prompt and end at once.
  virtual bool promptsEnabled() const = 0;
  // After a command step ended by an exception, a restart or empty input.
  virtual void resetInput(OdRxObject* db) = 0;
  // A command caught a platform error and ends.
  virtual void commandAborted(OdRxObject* db) = 0;
  // The running command's prompt and keywords changed; show them again.
  virtual void promptChanged() = 0;
  // Called with no database before a pick starts.
  virtual void beforePick(OdRxObject* db) = 0;
  // False while highlighted entities are managed by the caller.
  virtual void setHighlightEnabled(bool enabled) = 0;
  // The current command context (an OdDbCommandContext), or null.
  virtual OdEdCommandContext* commandContext() = 0;
  // The command context of an open drawing (null: the current one); null for
  // a drawing the console does not hold.
  virtual OdEdCommandContext* commandContextOf(OdRxObject* db) { return db ? nullptr : commandContext(); }
  // The per-drawing object: answers the slot "inputAngleAndDistance" and takes
  // queued calls for that drawing on the GUI thread.
  virtual QObject* databaseObject(OdRxObject* db, bool create) = 0;
  // The object whose slots mouseMove(IkvnView*, QEvent*, bool&) and the like
  // receive input of a QEvent::Type for the drawing.
  virtual QObject* inputReceiver(int eventType, OdRxObject* db) = 0;
  virtual IkvnInputHelper* inputHelper() = 0;
  // The command line widget of a drawing; its first QLineEdit takes typed text.
  virtual QWidget* consoleWidget(OdRxObject* db) = 0;
  // Whether the lines of a console without a widget go to standard output
  // (not in a program whose standard output is its own, the converter).
  virtual bool linesToStandardOutput() const { return true; }
  // A text handed to the pending prompt as if typed (coordinates "x,y,z").
  virtual void handOverText(const QString& text) = 0;

  // ---- Answers from views

  // What the drawing's waiting prompt asks for; kNone when no prompt of that
  // drawing waits (no command runs, or it is busy between prompts).
  virtual IkvnPendingPrompt pendingPrompt(OdRxObject* db) const = 0;
  // A point picked in a view answers the waiting prompt (or the next one).
  virtual void pushPick(const OdGePoint3d& point) = 0;
  // Objects picked or framed in a view: added to the waiting selection, or
  // taken out of it with deselect.
  virtual void pushSelection(const OdDbObjectIdArray& ids, bool deselect) = 0;
  // The cursor moved over a view to the world point: the waiting prompt's
  // tracker follows it. Dropped when no prompt waits; never an answer.
  virtual void pushHover(const OdGePoint3d& point) = 0;

  // ---- Documents

  // The drawing of the active document, or null.
  virtual OdRxObject* currentDatabase() const = 0;
  // Every open drawing, in the console's order.
  virtual void openDatabases(QList<OdDbDatabase*>& databases) const = 0;
  virtual void makeCurrent(OdRxObject* db) = 0;
  virtual OdString databaseFilePath(OdRxObject* db) const = 0;
  virtual bool isDatabaseModified(OdRxObject* db) const = 0;
  // False: closing asks nothing.
  virtual void setDatabaseModified(OdRxObject* db, bool modified) = 0;
  // The entity added last to the drawing.
  virtual OdDbObjectId newestEntity(OdRxObject* db) const = 0;
  // The console's input/output object; import problems are printed through it.
  virtual OdEdUserIO* messageSink() = 0;

  // ---- Working selection: one set per drawing

  // Null when the drawing has none.
  virtual OdDbSelectionSetPtr workingSelectionSet(OdRxObject* db) = 0;
  // Empties the set and its highlighting. A null db clears every
  // drawing: some callers mean the current one, and clearing all covers both.
  virtual void clearSelection(OdRxObject* db) = 0;
  // The set becomes the drawing's working selection.
  virtual void setWorkingSelectionSet(OdRxObject* db, OdDbSelectionSet* selection) = 0;
  // Highlighting, grips and the palette follow the drawing's new selection.
  virtual void refreshSelection(OdRxObject* db) = 0;
  // Whether the running command transforms that object itself.
  virtual bool commandTransformsObject(const OdDbObjectId& id) const = 0;

  // ---- Tool panels: a property source shown above the command line

  // Shows the source's panel; edits come back through its setPropertyValue.
  // asToolbar: a tool bar of options (an insert tool bar, a command's options)
  // rather than the command's own panel.
  virtual void showToolPanel(OdRxObject* db, OdPropSource* source, bool asToolbar) = 0;
  virtual void removeToolPanel(OdRxObject* db, OdPropSource* source) = 0;
  // The shown panels read their values again.
  virtual void refreshToolPanels() = 0;

  // ---- Output and notifications

  virtual void printLine(const OdString& text, int destination) = 0;
  // The drawing's views and palette brought up to date.
  virtual void refreshDisplay(OdRxObject* db) = 0;
  // Entities of the drawing changed; nothing is read back.
  virtual void entitiesChanged(OdRxObject* db) = 0;
  virtual void refreshGrips(OdRxObject* db) = 0;
  // While true, entity writers leave out rebuildable results.
  virtual bool saveWithoutResults() const = 0;
  // Splines draw their segment lengths only while true.
  virtual bool segmentLengthsEnabled(OdRxObject* db) const = 0;

  // ---- Other names of the operations above

  // Run now.
  OdVariant executeCommand(const QString& command, bool echo = true, OdRxObject* db = nullptr,
                           bool /*unused*/ = false)
  {
    return runCommandNow(command, echo, db);
  }
  void executeCommand(OdVariant& result, const QString& command, bool echo, OdRxObject* db,
                      bool /*unused*/)
  {
    result = runCommandNow(command, echo, db);
  }
  OdVariant runMacro(const QString& command, bool echo = true, OdRxObject* db = nullptr,
                     bool /*unused*/ = false)
  {
    return runCommandNow(command, echo, db);
  }
  OdVariant runMacro(OdVariant& result, const QString& command, bool echo, OdRxObject* db,
                     bool /*unused*/)
  {
    result = runCommandNow(command, echo, db);
    return result;
  }
  OdVariant executeCommandFor(const QString& command, bool echo = true, OdRxObject* db = nullptr,
                              bool /*unused*/ = false)
  {
    return runCommandNow(command, echo, db);
  }
  OdVariant executeCommandWithResult(const QString& command, bool echo = true,
                                     OdRxObject* db = nullptr, bool /*unused*/ = false)
  {
    return runCommandNow(command, echo, db);
  }
  // (text, db, unused): runs now without echo.
  OdVariant runCommand(const QString& command, OdRxObject* db, bool /*unused*/)
  {
    return runCommandNow(command, false, db);
  }
  OdVariant runCommand(OdVariant& result, const QString& command, bool echo, OdRxObject* db,
                       bool /*unused*/)
  {
    result = runCommandNow(command, echo, db);
    return result;
  }

  // Queue.
  void postponeCommand(const QString& command, bool echo = false, OdRxObject* db = nullptr,
                       int timeStep = 0, bool /*unused*/ = false)
  {
    queueCommand(command, echo, db, timeStep);
  }
  void executeCommand(const QString& command, bool echo, OdRxObject* db, int timeStep, bool /*unused*/)
  {
    queueCommand(command, echo, db, timeStep);
  }
  void executeCommandString(const QString& command, bool echo = false, OdRxObject* db = nullptr,
                            int timeStep = 0, bool /*unused*/ = false)
  {
    queueCommand(command, echo, db, timeStep);
  }
  void runCommand(const QString& command, bool echo, OdRxObject* db, int timeStep, bool /*unused*/)
  {
    queueCommand(command, echo, db, timeStep);
  }
  // Callers pass the database second here: postCommand(text, null, 0, 0, false).
  void postCommand(const QString& command, OdRxObject* db = nullptr, bool echo = false,
                   int timeStep = 0, bool /*unused*/ = false)
  {
    queueCommand(command, echo, db, timeStep);
  }

  // Result channel.
  void clearCommandResult() { setCommandResult(OdString()); }
  void resetCommandResult() { setCommandResult(OdString()); }
  void setCommandResult(const QString& text) { setCommandResult(OdString::fromQString(text)); }
  void setCommandResult(const char* text) { setCommandResult(QString::fromUtf8(text)); }
  OdString& commandResult(OdString& text) const { return text = storedCommandResult(); }
  QString commandResult() const { return storedCommandResult().toQString(); }
  QString lastCommandResult() const { return storedCommandResult().toQString(); }
  QMap<QString, QString> commandList() const { return commandTable(); }

  // The running command.
  QString activeCommandName() const { return activeCommandName(nullptr); }
  QString& currentCommandName(QString& name, OdRxObject* db = nullptr) const
  {
    return name = activeCommandName(db);
  }
  OdString& currentCommandName(OdString& name, OdRxObject* db = nullptr) const
  {
    return name = OdString::fromQString(activeCommandName(db));
  }
  void cancelActiveCommand(OdRxObject* db = nullptr) { cancelRunningCommand(db); }
  void cancelCommand(OdRxObject* db = nullptr) { cancelRunningCommand(db); }
  void cancelPrompt(OdRxObject* db = nullptr) { cancelRunningCommand(db); }
  QString helpTopic() const { return helpTopic(nullptr); }
  OdUInt32 commandStateOf(OdUInt32& state, OdRxObject* db = nullptr) const
  {
    return state = commandBusyState(db);
  }

  // Typed input.
  bool isCommandLineInput(OdEdCommandContext* context) const { return hasTextInput(context); }
  bool isCommandLineInput(OdRxObject* db) const { return hasTextInputForDatabase(db); }
  bool inputFromScript(OdEdCommandContext* context) const { return hasTextInput(context); }
  // The command was typed with words after its name on the same line, a
  // macro's parameters; the script's next line is never one of them.
  bool hasParametersInItsText(OdEdCommandContext* context) const
  {
    return hasTextInput(context) && hasMoreWordsInLine();
  }
  bool hasPendingInput(OdRxObject* db) const { return hasTextInputForDatabase(db); }
  bool showsCommandKeywords() const { return keywordPromptMode(); }
  void resetInputState(OdRxObject* db) { resetInput(db); }
  void endInterruptedInput(OdRxObject* db) { resetInput(db); }
  void commandInterrupted(OdRxObject* db) { resetInput(db); }
  QObject* documentObject(OdRxObject* db, bool create = false) { return databaseObject(db, create); }

  // Documents.
  OdRxObject* currentDatabaseOf() const { return currentDatabase(); }
  QList<OdDbDatabase*> openDatabases() const
  {
    QList<OdDbDatabase*> databases;
    openDatabases(databases);
    return databases;
  }
  OdString databaseFileName(OdRxObject* db) const { return databaseFilePath(db); }

  // Working selection.
  OdDbSelectionSetPtr selectionSet(OdRxObject* db = nullptr) { return workingSelectionSet(db); }
  OdDbSelectionSetPtr selectionSetOf(OdRxObject* db = nullptr) { return workingSelectionSet(db); }
  OdDbSelectionSetPtr currentSelection(OdRxObject* db = nullptr) { return workingSelectionSet(db); }
  OdDbSelectionSetPtr workingSelection(OdRxObject* db = nullptr) { return workingSelectionSet(db); }
  void setWorkingSelection(OdDbSelectionSet* selection, OdRxObject* db, OdRxObject* /*sameDb*/ = nullptr)
  {
    setWorkingSelectionSet(db, selection);
  }
  // The set's own drawing takes it.
  void showSelection(OdDbSelectionSet* selection)
  {
    OdRxObject* db = selection ? selection->database() : nullptr;
    setWorkingSelectionSet(db, selection);
  }
  void selectionChanged(OdRxObject* db = nullptr) { refreshSelection(db); }
  void workingSelectionChanged(OdRxObject* db = nullptr) { refreshSelection(db); }

  // Tool panels.
  void showCommandPanel(OdRxObject* db, OdPropSource* source, bool asToolbar = false)
  {
    showToolPanel(db, source, asToolbar);
  }
  void refreshToolPanel() { refreshToolPanels(); }

  // Output.
  void putMessage(const QString& text, int destination = 0)
  {
    printLine(OdString::fromQString(text), destination);
  }
  void printMessage(const QString& text, int destination = 0)
  {
    printLine(OdString::fromQString(text), destination);
  }
  void printMessage(const QString& text, OdRxObject* /*db*/) { printLine(OdString::fromQString(text), 0); }
  void refresh(OdRxObject* db = nullptr) { refreshDisplay(db); }
  void entityEdited(OdRxObject* db = nullptr) { entitiesChanged(db); }
  void notifyEntitiesChanged(OdRxObject* db = nullptr) { entitiesChanged(db); }
  bool skipResultsOnSave() const { return saveWithoutResults(); }
};

Q_DECLARE_INTERFACE(IkvnConsole, KVN_ICONSOLE_IID)

// The console service of the running application, or null.
inline IkvnConsole* getConsole() { return kvnFindService<IkvnConsole>(); }

// What a scope does to a drawing and takes back (a plot's or an export's
// own settings) is no edit of the user's: a drawing unchanged before it is
// unchanged after it.
class kvnUnchangedDrawingScope
{
public:
  explicit kvnUnchangedDrawingScope(OdRxObject* db)
    : m_db(db), m_console(getConsole()), m_modified(!m_console || !db || m_console->isDatabaseModified(db))
  {
  }
  ~kvnUnchangedDrawingScope()
  {
    if (!m_modified && getConsole() == m_console)
      m_console->setDatabaseModified(m_db, false);
  }
  kvnUnchangedDrawingScope(const kvnUnchangedDrawingScope&) = delete;
  kvnUnchangedDrawingScope& operator=(const kvnUnchangedDrawingScope&) = delete;

private:
  OdRxObject* m_db;
  IkvnConsole* m_console;
  bool m_modified;
};

#endif
