#include "kvnApplication.h"
#include "IkvnApplication.h"
#include "kvnCustomization.h"
#include "odqTextStyleManager.h"

#include "IkvnConsole.h"
#include "IkvnTerrainModellerModule.h"
#include "IkvnViewSystem.h"
#include "OdEdInitialize.h"
#include "OdError.h"

#include <QMetaEnum>
#include "OdEdUserIO.h"
#include "OdEdException.h"
#include "OdEdCommandContext.h"
#include "OdRxSystemServices.h"
#include "OdqAppModule.h"
#include "OdqHostBoxes.h"
#include "OdqServices.h"
#include "kvnDynamicSelectionFilter.h"
#include "kvnModuleTable.h"
#include "kvnOdAppProps.h"
#include "OdqMainWindow.h"
#include "OdqPropDialogs.h"
#include "OdqPropertyDialog.h"
#include "OdqPropPaletteFactory.h"
#include "kvnRenderLocker.h"
#include "kvnProgressWindows.h"

#include "IkvnPhysicsRenderModule.h"
#include "IkvnEngineRender.h"
#include "IkvnRadeonRenderModule.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QThread>
#include <QTemporaryDir>
#include <QWindow>
#include <QTimer>

#include <algorithm>
#include <QTranslator>

namespace {
const char* const kAppPropsId = "kvn.IAppProps";

// The application's registration without the ids its own service objects take.
QString registrationWithout(std::initializer_list<const char*> ids)
{
  QStringList parts = IkvnApplication::serviceRegistration().split(QLatin1Char('|'));
  for (const char* id : ids)
    parts.removeAll(QString::fromLatin1(id));
  return parts.join(QLatin1Char('|'));
}

const QString& ownRegistration()
{
  static const QString registration = registrationWithout(
    { IkvnPicking::serviceId(), IkvnPlotStyles::serviceId(), IkvnSharedState::serviceId() });
  return registration;
}
} // namespace

kvnApplication::kvnApplication(int& argc, char** argv) : kvnApplication(argc, argv, QString::fromLatin1(builtInName()))
{
}

kvnApplication::kvnApplication(int& argc, char** argv, const QString& name, std::unique_ptr<kvnPicking> picking)
  : QApplication(argc, argv), m_builtInName(name),
    m_picking(picking ? std::move(picking) : std::make_unique<kvnPicking>()),
    m_plotStyles(std::make_unique<kvnPlotStyles>(*this, *this, *this)),
    m_sharedState(std::make_unique<kvnSharedState>())
{
  // The shell's own resources (default customisation, missing-texture picture).
  Q_INIT_RESOURCE(kvnShell);
  Q_INIT_RESOURCE(kvnBimModule);
  Q_INIT_RESOURCE(kvnViewerMaterialThumbnails);
  setAttribute(Qt::AA_DisableWindowContextHelpButton);
  m_closing = false;
  setApplicationName(m_builtInName);
  setOrganizationName(QString());
  setOrganizationDomain(QString());

  // Named before the command line is read: "/title:" never renames it.
  const QString settingsFolder = QDir(appConfigFolder()).filePath(QStringLiteral("settings"));
  QDir().mkpath(settingsFolder);
  m_settings = new QSettings(QDir(settingsFolder).filePath(applicationName() + QStringLiteral(".ini")),
                             QSettings::IniFormat, this);
  m_registry.registerService(ownRegistration(), this);
  m_registry.registerService(QString::fromLatin1(IkvnPicking::serviceId()), m_picking.get());
  m_registry.registerService(QString::fromLatin1(IkvnPlotStyles::serviceId()), m_plotStyles.get());
  m_registry.registerService(QString::fromLatin1(IkvnSharedState::serviceId()), m_sharedState.get());

  OdqServices* services = OdqServices::instance();
  services->setApplicationSettings(m_settings);
  // The editor classes come before the property services attach to the
  // command context class.
  if (!odrxIsInitialized())
    odrxInitialize(services->systemServices());
  odedInitialize();
  services->initializePlatform();
  services->setCheckDrawingUnits([this](OdDbDatabase* pDb) { checkDrawingUnits(pDb); });
  services->setRelocateDrawingResources(
    [this](OdDbDatabase* pDb, const QString& name) { relocateDrawingResources(OdDbDatabasePtr(pDb), name); });

  m_guiThread = QThread::currentThreadId();

  const QString contents = m_settings
    ->value(QStringLiteral("Tavisto/Contents"),
            QStringLiteral("%Public%/Documents/Dorvel Libraries/content_library"))
    .toString();
  m_contentLibraryFolder = QFileInfo(expandPathVariables(contents)).absoluteFilePath();
  QDir().mkpath(QDir(appConfigFolder()).filePath(QStringLiteral("thumbnails")));

  m_props = new kvnOdAppProps(this);
  m_registry.registerService(QString::fromLatin1(kAppPropsId), m_props);
  // The system's property palette, for the modules that show one.
  m_registry.registerService(QString::fromLatin1(IkvnPropPaletteFactory::serviceId()), new OdqPropPaletteFactory(this));
  // The widgets of the property services' dialogs.
  installPropDialogWork(&OdqPropDialogWork::instance());

  m_menu.reset(new QMenu);
  // Every new top-level window gets its title bar when it first gains focus.
  connect(this, &QGuiApplication::focusWindowChanged, this, [this] { applyTitleBarsToActiveWindows(); });

  OdStringArray& excluded = kvnDynamicSelectionFilter::instance()->excludedClassNames();
  for (const OdChar* name : { OD_T("kvnDbBorder"), OD_T("kvnDbAnimation") })
    if (!excluded.contains(OdString(name)))
      excluded.push_back(OdString(name));
}

kvnApplication::~kvnApplication()
{
  if (propDialogWork() == &OdqPropDialogWork::instance())
    installPropDialogWork(nullptr);
  m_closing = true;
  joinAdoptedThreads();
  if (m_props) {
    m_props->savePropertiesFile();
    m_registry.unregisterService(QString::fromLatin1(kAppPropsId), m_props);
    delete m_props.data();
  }
  // The manager's shortcuts went with the main window.
  m_customization.reset();
  m_registry.unregisterService(QString::fromLatin1(IkvnSharedState::serviceId()), m_sharedState.get());
  m_registry.unregisterService(QString::fromLatin1(IkvnPlotStyles::serviceId()), m_plotStyles.get());
  m_registry.unregisterService(QString::fromLatin1(IkvnPicking::serviceId()), m_picking.get());
  m_registry.unregisterService(ownRegistration(), this);
  if (!m_platformDown) {
    kvnUnloadModulesAtExit();
    shutdownPlatform();
  }
  m_menu.reset();
}

kvnApplication* kvnApplication::instance()
{
  return qobject_cast<kvnApplication*>(QCoreApplication::instance());
}

bool kvnApplication::isGuiThread() const
{
  return QThread::currentThreadId() == m_guiThread;
}

QString kvnApplication::applicationName() const
{
  const QString fixed = property("FixedAppName").toString();
  return fixed.isEmpty() ? m_builtInName : fixed;
}

QString kvnApplication::appConfigFolder() const
{
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

OdDbHostAppServices* kvnApplication::hostAppServices() const
{
  // Answers until the platform is down: the shutdown itself still saves
  // through the host services after the closing mark is set.
  OdqServices* services = OdqServices::instance();
  if (m_platformDown || !services->isInitialized())
    return nullptr;
  return services->hostServices();
}

QString kvnApplication::translationsFolder() const
{
  return m_translationsFolder.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/translations")
                                        : m_translationsFolder;
}

QString kvnApplication::currentLanguage() const
{
  QString code = m_settings->value(QStringLiteral("currentLanguage"), QStringLiteral("default")).toString();
  if (code == QLatin1String("default"))
    return code;
  if (code.isEmpty()) {
    const QStringList languages = QLocale::system().uiLanguages();
    code = languages.isEmpty() ? QString() : languages.first().section(QLatin1Char('-'), 0, 0);
  }
  // "/" as the separator on this system: the file test must be able to match.
  const QString file = translationsFolder() + QStringLiteral("/kvnOdaQtApp_") + code + QStringLiteral(".qm");
  return QFileInfo::exists(file) ? code : QStringLiteral("default");
}

QStringList kvnApplication::availableLanguages() const
{
  QStringList codes;
  const QStringList files =
    QDir(translationsFolder()).entryList({ QStringLiteral("kvnOdaQtApp_*.qm") }, QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (QString name : files)
    codes.append(name.remove(QStringLiteral(".qm")).remove(QStringLiteral("kvnOdaQtApp_")));
  codes.append(QStringLiteral("default"));
  return codes;
}

QString kvnApplication::languageDisplayName(const QString& code) const
{
  if (code.isEmpty() || code.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0)
    return QObject::tr("Default");
  QString name = QLocale(code).nativeLanguageName();
  if (name.isEmpty())
    name = QStringLiteral("Unknown Culture ") + code;
  if (name.at(0) == name.at(0).toLower())
    name[0] = name.at(0).toUpper();
  return name;
}

void kvnApplication::setLanguage(const QString& code)
{
  const QString before = currentLanguage();
  IkvnPhysicsRenderModule* renderer = findServiceAs<IkvnPhysicsRenderModule>();
  if (code.isEmpty() || code.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0) {
    m_settings->setValue(QStringLiteral("currentLanguage"), QStringLiteral("default"));
    if (renderer)
      renderer->setRendererLanguage(QStringLiteral("en"));
    for (QTranslator* translator : m_translators)
      removeTranslator(translator);
  } else {
    const QString language = code.section(QLatin1Char('-'), 0, 0);
    m_settings->setValue(QStringLiteral("currentLanguage"), language);
    const QDir folder(translationsFolder());
    // The translators of a language chosen before stay installed below the new ones.
    for (const QString& name : folder.entryList({ QStringLiteral("*_") + language + QStringLiteral(".qm") }, QDir::Files,
                                                QDir::Name | QDir::IgnoreCase)) {
      QTranslator* translator = m_translators.value(name);
      if (translator) {
        removeTranslator(translator);
        installTranslator(translator);
        continue;
      }
      translator = new QTranslator(this);
      if (!translator->load(folder.absoluteFilePath(name))) {
        delete translator;
        continue;
      }
      installTranslator(translator);
      m_translators.insert(name, translator);
    }
    if (renderer)
      renderer->setRendererLanguage(code);
  }
  if (currentLanguage() != before)
    messageBox(tr("Need restart"), tr("Please restart your application to finish the language setup."),
               tr("An application restart is needed in order to apply the new language settings."), QString(),
               QMessageBox::Information, QMessageBox::Ok, 10000);
}

void kvnApplication::broadcastRefresh(const QString& topic, const QString& data, int flag)
{
  kvnRegistryApplication::broadcastRefresh(topic, data, flag);
  m_picking->followDrawings(topic);
  if (topic == QLatin1String("<event-refresh:cui_changed>"))
    m_helpAddresses.clear();
}

void kvnApplication::showStatusMessage(const QString& text, int timeout)
{
  if (m_mainWindow)
    m_mainWindow->statusBar()->showMessage(text, timeout);
}

// The geometry pair of the application interface: the main window's, with
// the main window as reference; nothing without a main window.
void kvnApplication::saveWidgetGeometry(QWidget* widget, const QString& key)
{
  if (widget && m_mainWindow)
    OdqMainWindow::saveWidgetGeometry(widget, key);
}

void kvnApplication::restoreWidgetGeometry(QWidget* widget, const QString& key, int defaultWidth,
                                           int defaultHeight)
{
  if (widget && m_mainWindow)
    OdqMainWindow::restoreWidgetGeometry(m_mainWindow, widget, key, defaultWidth, defaultHeight);
}

void kvnApplication::adoptWorkerThread(OdSharedPtr<std::thread> thread)
{
  if (!thread.get())
    return;
  QMutexLocker lock(&m_threadsMutex);
  m_adoptedThreads.push_back(thread);
}

void kvnApplication::joinAdoptedThreads()
{
  // A joined thread may have adopted another: repeat until all are joined.
  for (size_t i = 0;; ++i) {
    OdSharedPtr<std::thread> thread;
    {
      QMutexLocker lock(&m_threadsMutex);
      if (i >= m_adoptedThreads.size())
        break;
      thread = m_adoptedThreads[i];
    }
    if (thread.get() && thread->joinable() && thread->get_id() != std::this_thread::get_id())
      thread->join();
  }
  QMutexLocker lock(&m_threadsMutex);
  m_adoptedThreads.clear();
}

void kvnApplication::setSettingText(const QString& key, const QString& value)
{
  m_settings->setValue(key, value);
}

void kvnApplication::holdEventProcessing(bool hold)
{
  m_eventHold += hold ? 1 : -1;
  if (!hold && m_eventHold == 0 && m_eventsWaiting)
    processPendingEvents();
}

void kvnApplication::processPendingEvents()
{
  if (m_eventHold >= 1) {
    m_eventsWaiting = true;
    return;
  }
  m_eventHold = 0;
  m_eventsWaiting = false;
  QCoreApplication::processEvents();
}

bool kvnApplication::isClosing() const
{
  return isMainWindowClosing(m_mainWindow.data()) || m_closing.load() || QCoreApplication::closingDown();
}

bool kvnApplication::isMainWindowClosing(const QObject* window)
{
  return window && window->property("IsClosing").toBool();
}

void kvnApplication::setMainWindow(QMainWindow* window)
{
  m_mainWindow = window;
  OdqServices::instance()->setMainWindow(window);
  if (m_props)
    m_props->setDialogParent(window);
}

kvnOdAppProps* kvnApplication::appProps() const
{
  return m_props.data();
}

void kvnApplication::showTextStyleDialog()
{
  IkvnConsole* console = getConsole();
  OdDbDatabase* pDb = console ? OdDbDatabase::cast(console->currentDatabase()).get() : nullptr;
  if (!pDb)
    return;
  // Nobody could choose: nothing blocks and nothing changes.
  if (odqHostIsHeadless()) {
    console->printMessage(tr("The text style dialog needs a display."));
    return;
  }
  ::showTextStyleDialog();
}

int kvnApplication::runModalDialog(QDialog* dialog) { return execDialog(dialog); }

int kvnApplication::messageBox(const QString& title, const QString& text, const QString& informative,
                               const QString& detailed, QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                               int closeAfter)
{
  if (odqHostIsHeadless()) {
    // Nobody could answer: noted and logged, answered with the first button;
    // what it says is the command's result, so the console says it too.
    const QString body = informative.isEmpty() ? text : text + QLatin1Char('\n') + informative;
    odqShowHostBox(icon, title, body, nullptr);
    IkvnConsole* console = getConsole();
    // A question of the start-up script is answered by its next line.
    if (console && qEnvironmentVariableIsSet("KVN_CONSOLE_SCRIPT") && (buttons & (buttons - 1)))
      return typedButton(console, title.isEmpty() ? body : title + QStringLiteral(": ") + body, buttons);
    if (console)
      console->printMessage(title.isEmpty() ? body : title + QStringLiteral(": ") + body);
    return firstButton(buttons);
  }
  // Over the window the user works in: centred on it when shown.
  QMessageBox box(activeModalWidget() ? activeModalWidget() : m_mainWindow.data());
  fillMessageBox(box, title, text, informative, detailed, icon, buttons);
  box.setWindowIcon(windowIcon());
  QTimer timer;
  if (closeAfter > 0) {
    if (m_mainWindow) {
      const QRect frame = m_mainWindow->geometry();
      box.adjustSize();
      box.move(frame.right() - box.width(), frame.bottom() - box.height());
    }
    // Only the size is restored: the corner placement above stays.
    const int w = m_settings->value(QStringLiteral("24.1/messageBox/w"), 350).toInt();
    const int h = m_settings->value(QStringLiteral("24.1/messageBox/h"), 200).toInt();
    box.resize(w, h);
    timer.setInterval(closeAfter);
    connect(&timer, &QTimer::timeout, &box, [&box, &timer]() {
      if (box.windowOpacity() <= 0.0) {
        timer.stop();
        box.reject();
        box.close();
        return;
      }
      if (box.isVisible()) {
        if (timer.interval() != 20)
          timer.setInterval(20);
        box.setWindowOpacity(std::max(0.0, box.windowOpacity() - 0.1));
      }
    });
    timer.start();
  }
  return box.exec();
}

int kvnApplication::typedButton(IkvnConsole* console, const QString& question, QMessageBox::StandardButtons buttons)
{
  const QMetaObject& box = QMessageBox::staticMetaObject;
  const QMetaEnum names = box.enumerator(box.indexOfEnumerator("StandardButtons"));
  QStringList keywords;
  QList<int> codes;
  for (int button = QMessageBox::FirstButton; button <= QMessageBox::LastButton; button <<= 1)
    if (buttons & button) {
      keywords.append(QString::fromLatin1(names.valueToKey(button)));
      codes.append(button);
    }
  OdEdCommandContext* context = console->commandContextOf(console->currentDatabase());
  try {
    if (context && context->userIO()) {
      const int index = context->userIO()->getKeyword(OdString::fromQString(question.simplified()),
                                                      OdString::fromQString(keywords.join(QLatin1Char(' '))));
      if (index >= 0 && index < codes.size())
        return codes.at(index);
    }
  } catch (const OdEdCancel&) {
  }
  // As Escape on the box: its Cancel, else its No, else its last button.
  for (int escape : {int(QMessageBox::Cancel), int(QMessageBox::No), int(QMessageBox::Abort), int(QMessageBox::Close)})
    if (buttons & escape)
      return escape;
  return codes.isEmpty() ? int(QMessageBox::NoButton) : codes.last();
}

int kvnApplication::firstButton(QMessageBox::StandardButtons buttons)
{
  for (int button = QMessageBox::FirstButton; button <= QMessageBox::LastButton; button <<= 1)
    if (buttons & button)
      return button;
  return QMessageBox::NoButton;
}

void kvnApplication::fillMessageBox(QMessageBox& box, const QString& title, const QString& text,
                                    const QString& informative, const QString& detailed, QMessageBox::Icon icon,
                                    QMessageBox::StandardButtons buttons)
{
  box.setIcon(icon);
  box.setText(text);
  box.setInformativeText(informative);
  box.setDetailedText(detailed);
  box.setStandardButtons(buttons);
  box.setWindowTitle(title);
  box.setWindowOpacity(1.0);
}

OdDbDatabasePtr kvnApplication::readDrawingFile(const OdString& fileName, bool allowCPConversion, bool partialLoad,
                                                Oda::FileShareMode shareMode, const OdPassword& password)
{
  if (!hostAppServices())
    return OdDbDatabasePtr();
  return OdqServices::instance()->readDrawing(fileName, allowCPConversion, partialLoad, shareMode, password,
                                              OdString());
}

void kvnApplication::checkDrawingUnits(OdDbDatabase* pDb)
{
  if (!pDb)
    return;
  switch (kvnDrawingUnit(pDb)) {
  case OdDb::kUnitsInches:
    return;
  case OdDb::kUnitsFeet:
  case OdDb::kUnitsMillimeters:
  case OdDb::kUnitsCentimeters:
  case OdDb::kUnitsMeters:
  case OdDb::kUnitsKilometers:
  case OdDb::kUnitsYards:
    if (pDb->getLUNITS() != 2)
      pDb->setLUNITS(2);
    return;
  default:
    messageBox(tr("Warning"), tr("Units out of target, please use \"ScaleUnits\" command to fix scale and Units!"),
               QString(), QString(), QMessageBox::Warning, QMessageBox::Ok, 0);
  }
}

IRenderLocker* kvnApplication::createRenderLocker(const char* name, void (*wait)(), void (*release)(int))
{
  return new QRenderLocker(name, wait, release);
}

void kvnApplication::suspendRenderSessions()
{
  if (IkvnPhysicsRenderModule* physics = findServiceAs<IkvnPhysicsRenderModule>())
    physics->suspendSessionDbReactors();
  if (IkvnRadeonRenderModule* radeon = findServiceAs<IkvnRadeonRenderModule>())
    radeon->suspendSessionDbReactors();
  if (IkvnEngineRender* engine = findServiceAs<IkvnEngineRender>())
    engine->suspendSessionDbReactors();
}

void kvnApplication::resumeRenderSessions()
{
  if (IkvnPhysicsRenderModule* physics = findServiceAs<IkvnPhysicsRenderModule>())
    physics->resumeSessionDbReactors();
  if (IkvnRadeonRenderModule* radeon = findServiceAs<IkvnRadeonRenderModule>())
    radeon->resumeSessionDbReactors();
  if (IkvnEngineRender* engine = findServiceAs<IkvnEngineRender>())
    engine->resumeSessionDbReactors();
}

// The height of the drawing's main terrain under the point, from the terrain modeller.
bool kvnApplication::terrainElevationAt(OdDbDatabase* pDb, const OdGePoint2d& point, double& elevation)
{
  IkvnTerrainModellerModule* terrain = pDb ? getTerrainModeller() : nullptr;
  if (!terrain)
    return false;
  const OdDbObjectId borderId = terrain->getMainBorderId(pDb);
  OdRxObjectPtr border = borderId.isNull() ? OdRxObjectPtr() : OdRxObjectPtr(borderId.openObject());
  double z = 0.0;
  if (border.isNull() || !terrain->getElevation(border, point.x, point.y, z, false))
    return false;
  elevation = z;
  return true;
}

bool kvnApplication::clickedPointElevation(OdDbDatabase* pDb, const OdGePoint3d& point, double& elevation)
{
  OdGePoint3d terrain;
  if (!clickedTerrainPoint(pDb, point, terrain))
    return false;
  elevation = terrain.z;
  return true;
}

bool kvnApplication::clickedTerrainPoint(OdDbDatabase* pDb, const OdGePoint3d& point, OdGePoint3d& result)
{
  IkvnViewSystem* views = getViewSystem();
  if (!pDb || !views || !views->viewOf(pDb))
    return false;
  IkvnTerrainModellerModule* terrain = getTerrainModeller();
  OdGePoint3d found;
  if (!terrain || !terrain->getClickedPointElevation(OdDbDatabasePtr(pDb), point, found))
    return false;
  result = found;
  return true;
}

QStringList kvnApplication::drawingHistory() const
{
  return m_customization ? m_customization->drawingHistory() : QStringList();
}

QStringList kvnApplication::projectHistory() const
{
  return m_customization ? m_customization->projectHistory() : QStringList();
}

void kvnApplication::showBusyProgress(const QString& label, bool* done, std::function<void()> cancel, QWidget* parent)
{
  auto* dialog = new kvnBusyProgressDialog(parent ? parent : m_mainWindow.data(), done, std::move(cancel));
  dialog->setLabelText(label);
  dialog->setMinimumWidth(375);
  dialog->setWindowIcon(windowIcon());
  dialog->show();
  dialog->raise();
  processPendingEvents();
}

bool kvnApplication::isRenderLockPending() const
{
  return QRenderLocker::isPending();
}

bool kvnApplication::callWithCurrentFileOfHost(
  const std::function<bool(OdRxObject*, const OdString&, int)>& target, OdRxObject* source,
  const OdString& fileName, int flag)
{
  return OdqServices::instance()->callWithCurrentFile(target, source, fileName, flag);
}

void kvnApplication::prepareExit()
{
  m_closing = true;
  joinAdoptedThreads();
}

void kvnApplication::shutdownPlatform()
{
  if (m_platformDown)
    return;
  releaseAppModule();
  OdqServices::instance()->shutdown();
  m_platformDown = true;
  m_settings->sync();
}
