/*
 * Holds the process-wide state of the host services, starts and ends the drawing platform, and
 * puts password questions and the encrypted-drawing box on screen. initializePlatform brings the
 * layers up from diagnostics to property services; shutdown takes them down and saves the system
 * variables while the settings bridge is still registered. m_initialised ties the two together, so
 * repeating either call does nothing. The settings have to be handed in before initializePlatform,
 * because the variables are read there.
 */
#include "OdqServices.h"

#include "OdPropServicesImpl.h"
#include "OdqHostBoxes.h"
#include "OdqPropertyDialog.h"
#include "OdqServicesState.h"

#include "IkvnConsole.h"
#include "OdDbPointCloud.h"
#include "OdDbUndoController.h"
#include "OdEdInitialize.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdRxDictionary.h"
#include "OdRxDynamicLinker.h"
#include "ExAppServices.h"
#include "OdGs.h"
#include "kvnGripPointUtils.h"
#include "IkvnMainWindow.h"

#include <QApplication>
#include <QMainWindow>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace OdqServicesState {

namespace {
struct State
{
  OdString readingFile;
  OdString openingFile;
  QString applicationFolder;
  QStringList extraModuleFolders;
  QStringList foreignModuleFolders;
};

// The static is built on the first call, so the accessors below work whatever order the source
// files' own statics are initialised in.
State& state()
{
  static State s_state;
  return s_state;
}
} // namespace

OdString& readingFile() { return state().readingFile; }
OdString& openingFile() { return state().openingFile; }
QString& applicationFolder() { return state().applicationFolder; }
QStringList& extraModuleFolders() { return state().extraModuleFolders; }
QStringList& foreignModuleFolders() { return state().foreignModuleFolders; }

void printToConsole(const QString& text, int destination)
{
  if (IkvnConsole* console = kvnFindService<IkvnConsole>())
    console->printLine(OdString::fromQString(text), destination);
  else
    qWarning("%s", qPrintable(text));
}

} // namespace OdqServicesState

OdqServices::OdqServices() = default;

OdqServices::~OdqServices() { shutdown(); }

OdqServices* OdqServices::instance()
{
  static OdStaticRxObject<OdqServices> services;
  return &services;
}

void OdqServices::setApplicationSettings(QSettings* settings) { m_settings = settings; }

void OdqServices::setMainWindow(QWidget* mainWindow)
{
  m_mainWindow = mainWindow;
}

QWidget* OdqServices::mainWindow() const
{
  // The QPointer turns null when the window is destroyed, so a closed window leads to the lookup
  // below and not to a dangling pointer.
  if (m_mainWindow)
    return m_mainWindow.data();
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  return app ? app->mainWindow() : nullptr;
}

void OdqServices::setCheckDrawingUnits(std::function<void(OdDbDatabase*)> handler)
{
  m_checkDrawingUnits = std::move(handler);
}

void OdqServices::setRelocateDrawingResources(std::function<void(OdDbDatabase*, const QString&)> handler)
{
  m_relocateDrawingResources = std::move(handler);
}

void OdqServices::initializePlatform()
{
  if (m_initialised)
    return;
  installDiagnostics();
  // A run time that is already up is kept; shutdown ends it only if its system services are this
  // object.
  if (!odrxIsInitialized())
    odrxInitialize(systemServices());
  if (systemServices()->systemCodePage() == CP_UNDEFINED)
    systemServices()->setSystemCodePage(CP_ANSI_1252);
  odrxDynamicLinker()->loadModule(OD_T("TD_Db"), false);
  // The point-cloud stand-in's modules, before the module table loads them by name.
  odPointCloudRegisterModules();
  odgsInitialize();
  odedInitialize();
  registerAppServices(this);
  // Needs the bridge registered just above: without one, readSystemVariables gives every variable
  // its default.
  readSystemVariables();
  registerPropServices();
  m_initialised = true;
}

void OdqServices::shutdown()
{
  if (!m_initialised)
    return;
  // Cleared first, so a nested or later call, such as the one from the destructor, returns at
  // once.
  m_initialised = false;
  unregisterPropServices();
  try
  {
    // Goes before unregisterAppServices, since saveSystemVariables returns without writing when
    // there is no bridge.
    saveSystemVariables();
    unregisterAppServices();
    // The run time's end takes the graphics classes with it.
    if (odrxIsInitialized() && odrxSystemServices() == systemServices())
      odrxUninitialize();
  }
  catch (const OdError&)
  {
    // Shutdown never fails; the platform reports its own unload problems.
  }
  // Stands after the catch, so the diagnostics callbacks are removed also when a step above threw
  // an OdError.
  removeDiagnostics();
}

OdRxObjectPtr OdqServices::createObjectByClassName(const OdString& className, const OdString& moduleName)
{
  return kvnGripPointUtils::createObjectByClassName(className, moduleName);
}

OdDbUndoControllerPtr OdqServices::newUndoController()
{
  OdRxObjectPtr controller = OdRxObjectImpl<ExUndoController>::createObject();
  return OdDbUndoController::cast(controller.get());
}

// ---- password ----------------------------------------------------------------

QString OdqServices::askPassword(const OdString& drawingName, bool& accepted)
{
  OdqPropertyDialog dialog(mainWindow());
  dialog.setWindowTitle(QCoreApplication::translate("OdqServices", "Password"));
  dialog.addWidget(new QLabel(
    QCoreApplication::translate("OdqServices", "Enter password to open drawing:\n%1").arg(drawingName.toQString())));
  auto* edit = new QLineEdit;
  edit->setObjectName(QStringLiteral("password"));
  edit->setEchoMode(QLineEdit::Password);
  dialog.addWidget(edit);
  dialog.addButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  accepted = execDialog(&dialog) == 1;
  QString text = edit->text();
  edit->clear();
  return accepted ? text : QString();
}

void OdqServices::showEncryptedBox(const OdString& drawingName)
{
  odqShowHostBox(QMessageBox::Warning,
                 QCoreApplication::translate("OdqServices", "%1 Message").arg(QCoreApplication::applicationName()),
                 QCoreApplication::translate("OdqServices",
                                             "%1\nUnable to open this drawing.\nIt is encrypted and requires a password.")
                   .arg(drawingName.toQString()),
                 mainWindow());
}

// Passes the text on as typed, whereas getPassword upper-cases its answer. After a refusal the
// answer is a null string, and the false result tells it apart from an empty password that was
// accepted.
bool OdqServices::DialogPasswordAsker::askPassword(const QString& drawingName, bool, QString& answer)
{
  bool accepted = false;
  answer = m_services->askPassword(OdString::fromQString(drawingName), accepted);
  return accepted;
}

void OdqServices::DialogPasswordAsker::tellPasswordDeclined(const QString& drawingName)
{
  m_services->showEncryptedBox(OdString::fromQString(drawingName));
}

bool OdqServices::getPassword(const OdString& drawingName, bool, OdPassword& password)
{
  bool accepted = false;
  const QString text = askPassword(drawingName, accepted);
  // An accepted but empty entry is treated like Cancel: the box appears, the result is false and
  // password keeps its old value. Typing "abc" gives "ABC".
  if (accepted && !text.isEmpty())
  {
    password = OdString::fromQString(text.toUpper());
    return true;
  }
  showEncryptedBox(drawingName);
  return false;
}
