#ifndef ODQ_SERVICES_H
#define ODQ_SERVICES_H

// The program's system and host application services: the one object through
// which the drawing platform calls back into the program (module loading,
// finding files, reading drawings with their version entry, passwords, the
// plot settings validator, undo, warnings).
//
// The program has exactly one, a static object (OdqServices::instance()):
//
//   OdqServices* services = OdqServices::instance();
//   services->setApplicationSettings(&settings);
//   services->initializePlatform();          // run time, database, property services
//   ...  odrxDynamicLinker()->loadModule("kvnDbCore", false) comes through loadModule
//   services->shutdown();                    // once; later calls do nothing
//
// Modules reach it as OdDbHostAppServices (the application's hostAppServices).
#include "IkvnPasswordAsker.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QSettings;

class OdqServices : public ExSystemServices, public ExHostAppServices
{
public:
  OdqServices();
  ~OdqServices() override;

  // The program's instance (a static object; never deleted by references).
  static OdqServices* instance();

  // The services as the two platform faces.
  OdRxSystemServices* systemServices() { return static_cast<ExSystemServices*>(this); }
  OdDbHostAppServices* hostServices() { return static_cast<ExHostAppServices*>(this); }

  // ---- context handed in by the program --------------------------------
  // The application settings (templates folder); null: none.
  void setApplicationSettings(QSettings* settings);
  QSettings* applicationSettings() const { return m_settings; }
  // The parent of the password prompt and boxes (the main window).
  void setMainWindow(QWidget* mainWindow);
  QWidget* mainWindow() const;
  // Called by readDrawing with the database read (units check) and with the
  // database and the name shown to the user (resource repair).
  void setCheckDrawingUnits(std::function<void(OdDbDatabase*)> handler);
  void setRelocateDrawingResources(std::function<void(OdDbDatabase*, const QString&)> handler);

  // ---- start and end -------------------------------------------------------
  // Once, in this order: the diagnostics callbacks (assertions, assertion
  // groups, geometry errors, traces), the run time with these services, code
  // page 29 when none is set, the database classes ("TD_Db"), the graphics
  // system, the editor, the application services bridge, the system
  // variables from the settings, the property services. isInitialized is
  // true afterwards. Errors of the run time reach the caller.
  void initializePlatform();
  bool isInitialized() const { return m_initialised; }
  // Ends the platform once: unregisters the property services, saves the
  // system variables, unregisters the bridge, uninitialises the run time and
  // puts the platform's own diagnostics callbacks back. Platform errors are dropped.
  void shutdown();

  // ---- system variables kept in the settings ----------------------------
  // The registry variables of the host services from "24.1/vars/td/<NAME>";
  // a missing setting or one that does not convert gives the default.
  void readSystemVariables();
  // Writes every registry variable under "24.1/vars/td/<NAME>" (only while
  // the bridge is registered).
  void saveSystemVariables();
  // Puts every variable that differs from its default back; their names, in order.
  OdStringArray restoreSystemVariableDefaults();

  // ---- diagnostics -----------------------------------------------------------
  // The geometry library's error function: a console line and a status
  // message while a drawing is current.
  static void geErrorHandler(OdResult code);
  // Trace lines go to "<config>/trace/trace.txt" when that folder exists at
  // the first line; otherwise tracing stays off for the process.
  static void traceHandler(const OdChar* text);
  // Assertions are ignored; only assertions without a group are considered.
  static void assertHandler(const char* expression, const char* fileName, int lineNumber);
  static bool assertGroupFilter(const char* group);

  // ---- OdRxSystemServices ---------------------------------------------------
  // Bare names resolve against the program folder; modules of other folders
  // are loaded by full path (and those folders are tried for later modules).
  OdRxModulePtr loadModule(const OdString& moduleFileName, bool silent = true) override;
  // The module file of a name by findFile (hint 7), also with the module
  // suffix "_24.1_16"; empty when none.
  OdString findModuleFile(const OdString& moduleFileName) override;
  OdStringArray moduleFolders() override;
  // Warnings without group: a console line, the status bar for 400 ms and a
  // box that closes itself after 5 s. From a worker thread they are posted
  // to the GUI thread, never waited for.
  void warning(const char* warnVisGroup, const OdString& message) override;
  using ExHostAppServices::warning;

  // ---- OdDbHostAppServices ---------------------------------------------------
  OdString findFile(const OdString& fileName, OdDbBaseDatabase* pDb = nullptr,
                    FindFileHint hint = kDefault) override;
  bool ttfFileNameByDescriptor(const OdTtfDescriptor& descriptor, OdString& fileName) override;
  OdDbUndoControllerPtr newUndoController() override;
  // The audit table: "  <name>", and for an error its value, validation and
  // default value after tabs; the header line before the first error.
  void auditPrintReport(OdDbAuditInfo* pAuditInfo, const OdString& line, int printDest) const override;
  OdDbDatabasePtr readFile(const OdString& fileName, bool allowCPConversion = false, bool partialLoad = false,
                           Oda::FileShareMode shareMode = Oda::kShareDenyNo,
                           const OdPassword& password = OdPassword()) override;
  // A new drawing is in the current layout: it carries the version entry.
  OdDbDatabasePtr createDatabase(bool createDefaultDrawing = true,
                                 OdDb::MeasurementValue measurement = OdDb::kEnglish) override;
  OdDbPlotSettingsValidator* plotSettingsValidator() override;
  // Asks for the password with the "Password" prompt; answers it upper-cased.
  bool getPassword(const OdString& drawingName, bool isXref, OdPassword& password) override;
  // The program's own non-native file dialog: remembered folders per kind and
  // file type, the project's folders at the side, navigation kept to them
  // (OdqFileDialog.h). Empty when cancelled; headless runs answer from the
  // dialog handler of the tests, or cancel.
  OdString fileDialog(int flags, const OdString& dialogCaption = OdString::kEmpty,
                      const OdString& defExt = OdString::kEmpty, const OdString& defFilename = OdString::kEmpty,
                      const OdString& filter = OdString::kEmpty) override;

  // ---- own operations ------------------------------------------------------
  // A new object of a registered class; an unregistered class is loaded from
  // the named module first. OdError "<class> class was not found" otherwise.
  OdRxObjectPtr createObjectByClassName(const OdString& className, const OdString& moduleName);
  // Reads a drawing, stamps its version entry, resets XDWGFADECTL,
  // XCLIPFRAME and IMAGEFRAME, sees to its raster image settings and hands it
  // to the application. displayName (empty: fileName) is the name the user
  // knows. Platform errors reach the caller.
  OdDbDatabasePtr readDrawing(const OdString& fileName, bool allowCPConversion, bool partialLoad,
                              Oda::FileShareMode shareMode, const OdPassword& password,
                              const OdString& displayName);
  // Runs target while openingFile names fileName (restored afterwards, also
  // when target throws). False for an empty target.
  bool callWithCurrentFile(const std::function<bool(OdRxObject*, const OdString&, int)>& target,
                           OdRxObject* source, const OdString& fileName, int flag);
  // The module file search of the application services bridge: fileName
  // becomes the full path when found (also with "_24.1_16" inserted before
  // its suffix); true when found.
  bool findModuleFile(OdString& fileName, OdString* errorText);
  // Short names (true) or full paths (false) of the drawing-object modules.
  OdStringArray databaseModules(bool names);

  // The folder of the file being read or opened, or of the database's file;
  // empty when none is known.
  QString databaseFolder(OdDbBaseDatabase* pDb) const;

  // ---- the drawing version entry -------------------------------------------
  static const OdChar* versionEntryKey();   // "kvnDbVersion"
  static const OdChar* currentVersionCode(); // "0"
  // Whether the drawing carries the entry with the current code.
  static bool hasCurrentVersionEntry(OdDbDatabase* pDb);
  // Creates or rewrites the entry. Refused (false, nothing changed) while the
  // drawing holds proxies of the system's own classes: their data keeps the
  // older layout until the module that reads it is loaded.
  static bool stampVersionEntry(OdDbDatabase* pDb);
  // Proxies of the system's own classes ("kvn..." class names) in the drawing.
  static int ownClassProxyCount(OdDbDatabase* pDb);

  // ---- module folders ---------------------------------------------------------
  // The program folder and the "/s" / "-s" folders of the command line; set
  // from the running program by the first loadModule unless set before.
  static void setModuleSearchContext(const QString& applicationFolder, const QStringList& arguments);
  static void resetModuleSearchContext();
  static QString applicationFolder();
  static QStringList extraModuleFolders();
  static QStringList foreignModuleFolders();
  // The folders of every "/s" or "-s" argument (";"-separated, quotes removed).
  static QStringList parseModuleFolderArguments(const QStringList& arguments);
  // True when the path names a drawing-object module ("TD_*Db_24.1_16.tx").
  static bool parseDatabaseModulePath(const QString& path, QString& shortName, QString& fullPath);
  // The plot settings validator may report its absence again (tests).
  static void resetValidatorReport();

private:
  void installDiagnostics();
  void removeDiagnostics();
  void rememberDatabaseModule(OdRxModule* pModule);
  OdRxModulePtr loadFromForeignFolders(const QString& moduleName, const QString& moduleFolder, bool silent);
  QStringList findFileFolders(int hint, const QStringList& suffixes, OdDbBaseDatabase* pDb) const;
  QString appVariable(const QString& key, const QString& defaultValue) const;
  // The user's own plot style folder: "PlotStyles" in the documents folder.
  QString userPlotStyleFolder() const;
  // The plot style folders the validator lists tables from: those of the
  // variable "Vars/ddplotstylepaths" (default DDPLOTSTYLEPATHS), else the
  // user's own folder, made when missing.
  OdStringArray validatorPlotStyleFolders() const;
  QString templatesFolder(const QString& kind) const;
  QString askPassword(const OdString& drawingName, bool& accepted);
  void showEncryptedBox(const OdString& drawingName);
  // The window's password dialog, asked by the drawing read unless the
  // console's prompt waits for the answer.
  class DialogPasswordAsker : public IkvnPasswordAsker
  {
  public:
    explicit DialogPasswordAsker(OdqServices* services) : m_services(services) {}
    Readiness passwordReadiness() const override { return Readiness::kDialog; }
    bool askPassword(const QString& drawingName, bool afterWrongOne, QString& answer) override;
    void tellPasswordDeclined(const QString& drawingName) override;

  private:
    OdqServices* m_services;
  };
  DialogPasswordAsker m_passwordDialog{this};
  void afterRead(OdDbDatabase* pDb, const OdString& fileName, const OdString& displayName);

  bool m_initialised = false;
  OdStringArray m_dbModuleNames;
  OdStringArray m_dbModulePaths;
  QSettings* m_settings = nullptr;
  QPointer<QWidget> m_mainWindow;
  std::function<void(OdDbDatabase*)> m_checkDrawingUnits;
  std::function<void(OdDbDatabase*, const QString&)> m_relocateDrawingResources;
};

#endif
