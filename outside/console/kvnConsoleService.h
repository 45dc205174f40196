#ifndef KVN_CONSOLE_SERVICE_H
#define KVN_CONSOLE_SERVICE_H

// The console service ("kvn.IConsole"): the documents, the command runner
// with its queue and script, the working selections, tool panels and output.
// The widgets (kvnConsoleDock) only show what this object holds; without a
// main window (or with KVN_HEADLESS set) it runs headless and prints to stdout.
#include "IkvnConsole.h"
#include "IkvnDrawingFiles.h"
#include "IkvnPasswordAsker.h"
#include "kvnConsoleInput.h"

#include "OdDbHostAppServices.h"
#include "OdEdCommand.h"
#include "OdEdCommandStack.h"
#include "OdStaticRxObject.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QMainWindow;
class IkvnView;
class kvnConsoleDock;
class kvnConsoleDocument;
class kvnConsoleCommandContext;

class kvnConsoleService : public QObject, public IkvnConsole, public IkvnPasswordAsker, public IkvnDrawingFiles
{
  Q_OBJECT
  Q_INTERFACES(IkvnConsole IkvnPasswordAsker IkvnDrawingFiles)

public:
  // The group of the console's own commands on the command stack.
  static constexpr const char* commandGroup() { return "kvnConsole"; }

  explicit kvnConsoleService(QObject* parent = nullptr);
  ~kvnConsoleService() override;

  // Registers the document commands and watches the command stack; false
  // (with a message) when the platform's run time is not there.
  bool registerCommands();
  void unregisterCommands();

  // ---- Running commands
  OdVariant runCommandNow(const QString& command, bool echo, OdRxObject* db) override;
  void queueCommand(const QString& command, bool echo, OdRxObject* db, int timeStep) override;
  QString evaluateExpressions(const QString& text) override;
  QMap<QString, QString> commandTable() const override;
  void setCommandResult(const OdString& text) override;
  OdString storedCommandResult() const override;
  using IkvnConsole::setCommandResult;

  // ---- The running command and its input
  QString activeCommandName(OdRxObject* db) const override;
  void cancelRunningCommand(OdRxObject* db) override;
  bool endWaitingPrompt(OdRxObject* db, std::exception_ptr error) override;
  QString helpTopic(OdRxObject* db) const override;
  QString commandState(const QString& key, OdRxObject* db) const override;
  OdUInt32 commandBusyState(OdRxObject* db) const override;
  bool databaseFlag(OdRxObject* db) const override;
  bool hasTextInput(OdEdCommandContext* context) const override;
  bool hasTextInputForDatabase(OdRxObject* db) const override;
  bool hasMoreTextInput() const override;
  bool hasMoreWordsInLine() const override;
  bool peekTextInput(QString& text) const override;
  bool commandTypedAtLine() const override;
  bool keywordPromptMode() const override;
  bool promptsEnabled() const override;
  void resetInput(OdRxObject* db) override;
  void commandAborted(OdRxObject* db) override;
  void promptChanged() override;
  void beforePick(OdRxObject* db) override;
  void setHighlightEnabled(bool enabled) override;
  OdEdCommandContext* commandContext() override;
  QObject* databaseObject(OdRxObject* db, bool create) override;
  QObject* inputReceiver(int eventType, OdRxObject* db) override;
  OdEdCommandContext* commandContextOf(OdRxObject* db) override;
  IkvnInputHelper* inputHelper() override;
  QWidget* consoleWidget(OdRxObject* db) override;
  // Unless the application object's property "ConsoleLinesToStandardOutput" is false.
  bool linesToStandardOutput() const override;
  void handOverText(const QString& text) override;

  // ---- Answers from views
  IkvnPendingPrompt pendingPrompt(OdRxObject* db) const override;
  void pushPick(const OdGePoint3d& point) override;
  void pushSelection(const OdDbObjectIdArray& ids, bool deselect) override;
  void pushHover(const OdGePoint3d& point) override;

  // ---- Documents
  OdRxObject* currentDatabase() const override;
  void openDatabases(QList<OdDbDatabase*>& databases) const override;
  using IkvnConsole::openDatabases;
  void makeCurrent(OdRxObject* db) override;
  OdString databaseFilePath(OdRxObject* db) const override;
  bool fileOfDatabaseMoved(OdRxObject* db, const QString& path) override;
  bool isDatabaseModified(OdRxObject* db) const override;
  void setDatabaseModified(OdRxObject* db, bool modified) override;
  OdDbObjectId newestEntity(OdRxObject* db) const override;
  OdEdUserIO* messageSink() override;

  // ---- Working selection
  OdDbSelectionSetPtr workingSelectionSet(OdRxObject* db) override;
  void clearSelection(OdRxObject* db) override;
  void setWorkingSelectionSet(OdRxObject* db, OdDbSelectionSet* selection) override;
  void refreshSelection(OdRxObject* db) override;
  bool commandTransformsObject(const OdDbObjectId& id) const override;

  // ---- Tool panels
  void showToolPanel(OdRxObject* db, OdPropSource* source, bool asToolbar) override;
  void removeToolPanel(OdRxObject* db, OdPropSource* source) override;
  void refreshToolPanels() override;

  // ---- Output and notifications
  void printLine(const OdString& text, int destination) override;
  void refreshDisplay(OdRxObject* db) override;
  void entitiesChanged(OdRxObject* db) override;
  void refreshGrips(OdRxObject* db) override;
  bool saveWithoutResults() const override;
  bool segmentLengthsEnabled(OdRxObject* db) const override;

  // ---- The console's own face (the module, its commands, views and tests)

  // Headless: KVN_HEADLESS is set, or there is no main window to dock in.
  bool isHeadless() const;
  // Docks the command line at the bottom of the window (found on its own
  // when none is given: the active window or the top-level main window).
  bool attachToMainWindow(QMainWindow* window = nullptr);
  kvnConsoleDock* dock() const;

  // The services drawings are created and read with; the console's own
  // when none is set (the program sets its own).
  void setHostAppServices(OdDbHostAppServices* services);
  OdDbHostAppServices* hostAppServices() const;

  // Documents. addDocument holds a reference on the drawing and makes it current.
  void addDocument(OdDbDatabase* db, const QString& filePath);
  // False (nothing changes) when the drawing is not open, or when the user
  // keeps a modified drawing.
  bool closeDocument(OdDbDatabase* db, bool ask);
  int documentCount() const { return static_cast<int>(m_docs.size()); }

  // Script mode: command lines and answers, one per line ("#" starts a
  // comment line). An answer line after a command line answers its next
  // prompt as if typed; an empty line is an Enter. loadScript runs the lines
  // once the event loop runs; runScript runs them before it returns and
  // answers whether every command of the script ended normally.
  // A script file is read only when it is a regular file of at most
  // kMaxScriptBytes with no line longer than kMaxScriptLineBytes; otherwise
  // it is refused whole with a message and nothing of it runs.
  // Lines end with LF, CR LF or CR alone.
  // A script file may run another ("script" as one of its lines): those
  // lines run in its place, before the caller's next ones, and answer only
  // the prompts of their own commands (a prompt left without an answer at
  // their end is cancelled where nobody can answer it). Scripts run inside
  // one another at most kMaxScriptNesting deep, and one that runs already
  // is refused, so a script that runs itself ends.
  static constexpr qint64 kMaxScriptBytes = 64 << 20;
  static constexpr int kMaxScriptLineBytes = 1 << 20;
  static constexpr int kMaxScriptNesting = 16;
  void loadScript(const QStringList& lines);
  bool loadScriptFile(const QString& path);
  // The program's start-up script: loaded as loadScriptFile does; one that
  // cannot be read is said once (on standard error too when a window shows
  // the console), and a run without a window then ends with an error.
  bool loadStartupScript(const QString& path);
  bool runScript(const QStringList& lines);
  bool isScriptRunning() const { return m_scriptActive; }
  // The program's own script (the start-up script): a question it has no
  // line left for, where no person can answer (no window, or a display
  // nobody sees), ends the program with an error status once the command has
  // gone: the question is said, the changed drawings are written into the
  // project's working folder, which is kept for the next start instead of
  // being packed into the project file, and nothing else of the queue runs.
  // Without a window the end of that script ends the program too, the
  // changed drawings kept the same way.
  void setEndsProgramWhenAnswersRunOut(bool ends) { m_endsWhenAnswersRunOut = ends; }
  bool endScriptedRun(const QString& reason) override;
  // Whether a prompt now finds no answer for that reason (said once).
  bool scriptHasNoAnswerFor(const QString& prompt);

  // Runs whatever is queued now (the time steps are not waited for).
  void runQueueNow();
  bool isIdle() const { return m_depth == 0; }
  int queuedCount() const { return static_cast<int>(m_queue.size()); }

  // What tool panels show of a property source; the property system sets it.
  void setToolPanelDescriber(std::function<QString(OdPropSource*)> describer);
  QList<OdPropSource*> toolPanels(OdRxObject* db) const;
  // An answer "Name=value" naming an option of a tool panel shown for the
  // running command's drawing (by its key or its shown name) sets the option
  // as the panel would: what to say of it, empty when it names none.
  QString typeToolPanelOption(const QString& answer);

  // Every line the console printed, oldest first (the last few thousand).
  QStringList history() const { return m_history; }
  void clearHistory() { m_history.clear(); }

  // ---- Used by the console's parts
  kvnConsoleInput* input() const { return m_input.get(); }
  void output(const QString& text, bool error = false);
  bool isInteractive() const;
  // False on the offscreen and minimal platforms, where no window is seen.
  static bool displayCanAnswer();
  bool takeScriptAnswer(QString& line);
  // The script run by a line of another has no line left.
  bool atEndOfInnerScript() const;
  // The line is the script's next one again.
  void putBackScriptLine(const QString& line) { m_script.prepend(line); }
  void promptShown(const OdEdPromptInfo* prompt);
  void typedLine(const QString& text);
  OdDbDatabase* selectionDatabase() const;
  void broadcast(const char* topic, const QString& data = QString());
  kvnConsoleDocument* document(OdRxObject* db) const;
  kvnConsoleDocument* currentDocument() const { return m_current; }
  // The document path, or a name for a drawing never saved.
  QString documentName(const kvnConsoleDocument* doc) const;
  // Document commands' work; each answers false with the message printed.
  bool newDrawing(const QString& templatePath);
  bool openDrawing(const QString& path, OdEdUserIO* io);
  // The password of a drawing "open" reads, asked at the prompt (masked in
  // the echo, the history and the journal).
  Readiness passwordReadiness() const override;
  bool askPassword(const QString& drawingName, bool afterWrongOne, QString& answer) override;
  void tellPasswordDeclined(const QString& drawingName) override;
  bool saveDrawing(kvnConsoleDocument* doc, const QString& path);
  void commandStackChanged(OdEdCommand* command, bool added);
  void commandStarted();
  // A command of the stack ended; one run outside the console's texts (the
  // grip stretch, at depth 0) leaves no prompt behind.
  void commandFinished();
  // Objects erased while selected leave the working selections (views, grips
  // and palettes told), so no command takes them as selected.
  void dropErasedSelections();
  // Closing every drawing went through: the application quits (by a queued
  // call, after the command has ended), or the handler runs instead.
  void quitApplication();
  void setQuitHandler(std::function<void()> handler) { m_quitHandler = std::move(handler); }
  QString askSavePathFor(kvnConsoleDocument* doc, OdEdUserIO* io) { return askSavePath(doc, io); }
  int commandDepth() const { return m_depth; }

signals:
  void scriptFinished();
  void lineAdded(const QString& text, bool error);

public slots:
  // A key pressed in a drawing's view (inputReceiver's answer for key
  // presses): what types or edits a line goes to the command line, which
  // takes the focus; other keys stay the view's.
  void keyPress(IkvnView* view, QEvent* event, bool& handled);

private slots:
  void runQueueStep();

private:
  struct Queued
  {
    quint64 id = 0;
    QString text;
    bool echo = false;
    OdRxObjectPtr db;
    bool fromDrop = false;
    // It runs at least timeStep ms after it was queued.
    int timeStep = 0;
    QElapsedTimer queued;
    // Entered at the command line.
    bool typed = false;
  };
  struct ActiveCommand
  {
    QString name;
    kvnConsoleDocument* doc = nullptr;
    bool withParameters = false;
    bool typed = false;
  };

  OdVariant runText(const QString& text, bool echo, OdRxObject* db);
  // Runs the command, the variable or the name a reactor of the stack may
  // answer, and tells its end on the console; true when it failed.
  bool executeNamed(OdEdCommandStack* stack, OdEdCommand* command, OdEdCommandContext* context, OdDbDatabase* pDb,
                    const QString& name, bool variable);
  bool typedInput() const;
  QString databaseText(const OdRxObject* db) const;
  // 0 save, 1 discard, 2 keep the drawing open.
  int askSaveChanges(kvnConsoleDocument* doc);
  QString askSavePath(kvnConsoleDocument* doc, OdEdUserIO* io);
  bool hasScriptCommand() const;
  // The end scriptHasNoAnswerFor announced, at depth 0.
  void endForLackOfAnswers();
  void closeAndExitWithError();
  // Writes each changed drawing into the project's working folder, which is
  // then kept for the next start; false when one could not be kept.
  bool keepChangedDrawings(const QString& reason);
  // The program's own script ran out without a window: the program ends (0,
  // or 1 after a failed command or a drawing that could not be kept).
  bool endsWithItsScript() const;
  void endWithTheScript();
  bool takeScriptCommand(QString& line);
  void clearScript();
  void scheduleQueue();
  kvnConsoleDocument* resolve(OdRxObject* db) const;
  OdEdCommandContext* contextFor(kvnConsoleDocument* doc, OdRxObject* db, OdSmartPtr<OdEdCommandContext>& hold);
  void updateToolPanelView();
  // Lays the current drawing's panels out through the property services; false without them.
  bool layOutToolPanels(const QList<OdPropSource*>& sources);
  void closeToolPanelDialog();
  QString journalText(const QString& text, const std::vector<int>& secret) const;

  kvnConsoleInputPtr m_input;
  std::vector<std::unique_ptr<kvnConsoleDocument>> m_docs;
  kvnConsoleDocument* m_current = nullptr;
  int m_untitled = 0;
  OdSmartPtr<kvnConsoleCommandContext> m_sessionContext;
  // Shift 1, Ctrl 4 (nested picking), Alt 8.
  class InputHelper : public IkvnInputHelper
  {
  public:
    int modifierFlags(int& flags, Qt::KeyboardModifiers modifiers, int reserved, int mask) const override;
  } m_inputHelper;
  // The console's own host services (without the program's): a drawing's
  // password is asked as the program's services ask it.
  class OwnServices : public ExHostAppServices
  {
  public:
    void setConsole(kvnConsoleService* console) { m_console = console; }
    OdDbDatabasePtr readFile(const OdString& fileName, bool allowCPConversion, bool partialLoad,
                             Oda::FileShareMode shareMode, const OdPassword& password) override;

  private:
    kvnConsoleService* m_console = nullptr;
  };
  OdStaticRxObject<OwnServices> m_ownServices;
  OdDbHostAppServices* m_pServices = nullptr;
  // The input of the "open" that reads a drawing, asked for its password.
  OdEdUserIO* m_passwordIo = nullptr;
  bool m_passwordDeclined = false;
  OdEdCommandStackReactorPtr m_stackReactor;
  std::vector<OdEdCommandPtr> m_commands;
  bool m_commandsRegistered = false;

  std::deque<Queued> m_queue;
  quint64 m_queueSerial = 0;
  quint64 m_timedId = 0;
  QTimer m_queueTimer;
  QStringList m_script;
  // The script files whose lines are queued, outermost first.
  QStringList m_scriptChain;
  bool m_scriptActive = false;
  // The next command run was entered at the command line.
  bool m_nextRunTyped = false;
  int m_scriptFailures = 0;
  bool m_endsWhenAnswersRunOut = false;
  // A question found the program's script without an answer: the program ends.
  bool m_answersRanOut = false;
  bool m_endingForLackOfAnswers = false;
  // Error lines written so far (a command that writes one failed).
  int m_errorLines = 0;

  int m_depth = 0;
  std::vector<ActiveCommand> m_active;
  OdVariant m_runResult;
  std::vector<int> m_lastSecret;
  std::function<void()> m_quitHandler;
  bool m_commandStarted = false;
  OdString m_result;
  bool m_highlight = true;

  QPointer<kvnConsoleDock> m_dock;
  std::function<QString(OdPropSource*)> m_describePanel;
  // The property services' embedded dialog that shows the current drawing's
  // tool panels, and the sources laid out in it.
  OdString m_panelDialog;
  QList<OdPropSource*> m_panelSources;
  // What the dialog shows of each panel source: its rows below its root, and
  // edits handed back with paths below that root, as the palette hands them.
  std::vector<std::unique_ptr<OdPropSource>> m_panelViews;
  QStringList m_history;

  friend class kvnConsoleCommandContext;
};

#endif
