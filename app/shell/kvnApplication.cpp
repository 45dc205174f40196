/*
 * Builds the application object and the services behind it, and takes them down again. The
 * constructor opens the settings first, then makes the service objects, registers them and starts
 * the drawing platform, with the property services last. The registry holds plain pointers to
 * objects owned here, so the destructor stops the threads, unloads the modules and shuts the
 * platform down before it withdraws the services. In between, the object switches languages,
 * passes refresh events on and hands the main window to those that need it.
 */
#include "kvnApplication.h"
#include "kvnPathVariables.h"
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
// The constructor registers and the destructor withdraws the property object under this one name.
const char* const kAppPropsId = "kvn.IAppProps";
} // namespace

kvnApplication::kvnApplication(int& argc, char** argv) : kvnApplication(argc, argv, QString::fromLatin1(builtInName()))
{
}

kvnApplication::kvnApplication(int& argc, char** argv, const QString& name, kvnShellKinds kinds)
  : QApplication(argc, argv)
{
  // The shell's own resources (default customisation, missing-texture picture,
  // the hatch pattern pictures).
  Q_INIT_RESOURCE(kvnShell);
  Q_INIT_RESOURCE(kvnBimModule);
  Q_INIT_RESOURCE(kvnViewerMaterialThumbnails);
  Q_INIT_RESOURCE(kvnHatchPatternIcons);
  setAttribute(Qt::AA_DisableWindowContextHelpButton);
  // The names are set before writableLocation() is asked, because Qt builds the configuration
  // folder from them.
  setApplicationName(name);
  setOrganizationName(QString());
  setOrganizationDomain(QString());

  // Named before the command line is read: "/title:" never renames it.
  const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  const QString settingsFolder = QDir(configFolder).filePath(QStringLiteral("settings"));
  QDir().mkpath(settingsFolder);
  // A child of the application object, so it is deleted after the members, among them the settings
  // service that was given a reference to it.
  m_settings = new QSettings(QDir(settingsFolder).filePath(name + QStringLiteral(".ini")), QSettings::IniFormat, this);
  const QString contents = m_settings
    ->value(QStringLiteral("Tavisto/Contents"),
            QStringLiteral("%Public%/Documents/Dorvel Libraries/content_library"))
    .toString();
  // Path variables are expanded before the path is made absolute; the other way round, a leading
  // "%Public%" would be taken for a folder below the working directory.
  m_contentLibraryFolder = QFileInfo(kvnExpandPathVariables(contents)).absoluteFilePath();
  const QString thumbnails = QDir(configFolder).filePath(QStringLiteral("thumbnails"));

  m_events = std::make_unique<kvnEventLoop>();
  // The callback tests m_props because the property object is made further down and is deleted
  // before the services in the destructor.
  m_appSettings = std::make_unique<kvnAppSettings>(
    name, QString::fromLatin1(builtInTitle()), *m_settings, m_switches,
    [this] {
      if (m_props)
        m_props->savePropertiesFile();
    },
    kinds.converterProgram);
  // The main window's kind is a function called with two of this object's members; the other kinds
  // are finished objects whose ownership moves here. Whatever is not supplied gets the standard
  // class.
  m_windows = kinds.mainWindow ? kinds.mainWindow(m_moduleResults, m_startedWithProject)
                               : std::make_unique<kvnMainWindow>(m_moduleResults, m_startedWithProject);
  m_messages = kinds.messages ? std::move(kinds.messages) : std::make_unique<kvnMessages>();
  m_graphics = kinds.graphics ? std::move(kinds.graphics) : std::make_unique<kvnGraphics>();
  m_documents = std::make_unique<kvnDocuments>(m_contentLibraryFolder, thumbnails);
  m_identities = std::make_unique<kvnDrawingIdentity>();
  m_materials = std::make_unique<kvnDrawingMaterials>();
  m_units = std::make_unique<kvnDrawingUnits>();
  m_blocks = std::make_unique<kvnBlocks>();
  m_terrainPoints = std::make_unique<kvnTerrainPoints>();
  m_picking = kinds.picking ? std::move(kinds.picking) : std::make_unique<kvnPicking>();
  // Takes references to three services, so those must have been made above.
  m_plotStyles = std::make_unique<kvnPlotStyles>(*m_appSettings, *m_documents, *m_windows);
  m_sharedState = std::make_unique<kvnSharedState>();
  // Registers raw pointers from serviceObjects(), so each service in that list has to exist by
  // now.
  registerServices();

  OdqServices* services = OdqServices::instance();
  services->setApplicationSettings(m_settings);
  // The editor classes come before the property services attach to the
  // command context class.
  if (!odrxIsInitialized())
    odrxInitialize(services->systemServices());
  odedInitialize();
  services->initializePlatform();
  services->setCheckDrawingUnits([this](OdDbDatabase* pDb) { m_units->checkDrawingUnits(pDb); });
  services->setRelocateDrawingResources([this](OdDbDatabase* pDb, const QString& name) {
    m_documents->relocateDrawingResources(OdDbDatabasePtr(pDb), name);
  });

  QDir().mkpath(thumbnails);

  m_props = new kvnOdAppProps(this);
  m_registry.registerService(QString::fromLatin1(kAppPropsId), m_props);
  // The system's property palette, for the modules that show one.
  m_registry.registerService(QString::fromLatin1(IkvnPropPaletteFactory::serviceId()), new OdqPropPaletteFactory(this));
  // The widgets of the property services' dialogs.
  installPropDialogWork(&OdqPropDialogWork::instance());

  // Every new top-level window gets its title bar when it first gains focus.
  connect(this, &QGuiApplication::focusWindowChanged, this, [this] { applyTitleBarsToActiveWindows(); });

  // The list belongs to a shared filter object, so names it already holds are not added again.
  OdStringArray& excluded = kvnDynamicSelectionFilter::instance()->excludedClassNames();
  for (const OdChar* name : { OD_T("kvnDbBorder"), OD_T("kvnDbAnimation") })
    if (!excluded.contains(OdString(name)))
      excluded.push_back(OdString(name));
}

kvnApplication::~kvnApplication()
{
  // Withdrawn only if it is still the one installed; work installed by others stays.
  if (propDialogWork() == &OdqPropDialogWork::instance())
    installPropDialogWork(nullptr);
  // Closing is marked before the threads are joined, and both come before anything those threads
  // might use is deleted.
  m_events->markClosing();
  m_events->joinAdoptedThreads();
  // The properties are saved while their object is still whole. It is deleted here by hand, before
  // the platform goes, instead of waiting for the parent's clean-up.
  if (m_props) {
    m_props->savePropertiesFile();
    m_registry.unregisterService(QString::fromLatin1(kAppPropsId), m_props);
    delete m_props.data();
  }
  // The manager's shortcuts went with the main window.
  m_windows->releaseCustomization();
  // After an earlier shutdownPlatform() both steps are skipped. Otherwise the modules go first,
  // while the platform and the registered services are still there for them.
  if (!m_platformDown) {
    kvnUnloadModulesAtExit();
    shutdownPlatform();
  }
  unregisterServices();
  m_windows->releaseMenu();
}

// The one list behind both registering and unregistering, so a service added here is also
// withdrawn. The pointers stay owned by the members.
std::vector<std::pair<QString, QObject*>> kvnApplication::serviceObjects() const
{
  auto entry = [](const char* id, QObject* object) { return std::make_pair(QString::fromLatin1(id), object); };
  return { entry(IkvnAppSettings::serviceId(), m_appSettings.get()),
           entry(IkvnBlocks::serviceId(), m_blocks.get()),
           entry(IkvnDocuments::serviceId(), m_documents.get()),
           entry(IkvnDrawingIdentity::serviceId(), m_identities.get()),
           entry(IkvnDrawingMaterials::serviceId(), m_materials.get()),
           entry(IkvnDrawingUnits::serviceId(), m_units.get()),
           entry(IkvnEventLoop::serviceId(), m_events.get()),
           entry(IkvnGraphics::serviceId(), m_graphics.get()),
           entry(IkvnMainWindow::serviceId(), m_windows.get()),
           entry(IkvnMessages::serviceId(), m_messages.get()),
           entry(IkvnPicking::serviceId(), m_picking.get()),
           entry(IkvnPlotStyles::serviceId(), m_plotStyles.get()),
           entry(IkvnSharedState::serviceId(), m_sharedState.get()),
           entry(IkvnTerrainPoints::serviceId(), m_terrainPoints.get()) };
}

void kvnApplication::registerServices()
{
  m_registry.registerService(IkvnApplication::serviceRegistration(), this);
  for (const auto& service : serviceObjects())
    m_registry.registerService(service.first, service.second);
}

void kvnApplication::unregisterServices()
{
  for (const auto& service : serviceObjects())
    m_registry.unregisterService(service.first, service.second);
  m_registry.unregisterService(IkvnApplication::serviceRegistration(), this);
}

// Null when there is no application object or it is of another class, so callers have to test the
// result.
kvnApplication* kvnApplication::instance()
{
  return qobject_cast<kvnApplication*>(QCoreApplication::instance());
}

QStringList kvnApplication::availableLanguages() const
{
  QStringList codes;
  const QStringList files =
    QDir(m_appSettings->translationsFolder()).entryList({ QStringLiteral("kvnOdaQtApp_*.qm") }, QDir::Files, QDir::Name | QDir::IgnoreCase);
  // "kvnOdaQtApp_de.qm" becomes "de". The entry "default" is added after the loop, so the list is
  // never empty.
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
  // Besides naming an unknown code, this keeps the text from being empty, which the access to its
  // first character below needs.
  if (name.isEmpty())
    name = QStringLiteral("Unknown Culture ") + code;
  // Some languages write their own name in lower case: "français" is shown as "Français".
  if (name.at(0) == name.at(0).toLower())
    name[0] = name.at(0).toUpper();
  return name;
}

void kvnApplication::setLanguage(const QString& code)
{
  // Read before the setting is changed, so that the end of the method can tell whether the
  // language really differs.
  const QString before = m_appSettings->currentLanguage();
  IkvnPhysicsRenderModule* renderer = findServiceAs<IkvnPhysicsRenderModule>();
  if (code.isEmpty() || code.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0) {
    m_settings->setValue(QStringLiteral("currentLanguage"), QStringLiteral("default"));
    if (renderer)
      renderer->setRendererLanguage(QStringLiteral("en"));
    // The translators are only taken out of use; they stay in m_translators and can be installed
    // again without loading the file.
    for (QTranslator* translator : m_translators)
      removeTranslator(translator);
  } else {
    // "de-DE" is cut to "de" for the setting and the file names, so files ending in "_de.qm" are
    // found. The renderer further down still gets the full code.
    const QString language = code.section(QLatin1Char('-'), 0, 0);
    m_settings->setValue(QStringLiteral("currentLanguage"), language);
    const QDir folder(m_appSettings->translationsFolder());
    // The translators of a language chosen before stay installed below the new ones.
    for (const QString& name : folder.entryList({ QStringLiteral("*_") + language + QStringLiteral(".qm") }, QDir::Files,
                                                QDir::Name | QDir::IgnoreCase)) {
      QTranslator* translator = m_translators.value(name);
      if (translator) {
        // Qt asks the translator installed last first, so removing and installing again puts this
        // language back on top.
        removeTranslator(translator);
        installTranslator(translator);
        continue;
      }
      translator = new QTranslator(this);
      if (!translator->load(folder.absoluteFilePath(name))) {
        // A file that fails to load is not entered in the map, so the next choice of this language
        // tries it again.
        delete translator;
        continue;
      }
      installTranslator(translator);
      m_translators.insert(name, translator);
    }
    if (renderer)
      renderer->setRendererLanguage(code);
  }
  if (m_appSettings->currentLanguage() != before)
    m_messages->messageBox(tr("Need restart"), tr("Please restart your application to finish the language setup."),
               tr("An application restart is needed in order to apply the new language settings."), QString(),
               QMessageBox::Information, QMessageBox::Ok, 10000);
}

void kvnApplication::broadcastRefresh(const QString& topic, const QString& data)
{
  // The registered listeners hear of the event before picking follows it and the help addresses
  // are cleared.
  kvnRegistryApplicationOf<IkvnApplication>::broadcastRefresh(topic, data);
  m_picking->followDrawings(topic);
  if (topic == QLatin1String("<event-refresh:cui_changed>"))
    m_windows->clearHelpAddresses();
}

// Reads the same dynamic property that OdqMainWindow::onHideBackstage tests; a null window counts
// as not closing.
bool kvnApplication::isMainWindowClosing(const QObject* window)
{
  return window && window->property("IsClosing").toBool();
}

// Each of these keeps its own idea of the main window, so a change has to go through here to reach
// them all.
void kvnApplication::setMainWindow(QMainWindow* window)
{
  m_windows->setMainWindow(window);
  m_events->setWindow(window);
  OdqServices::instance()->setMainWindow(window);
  if (m_props)
    m_props->setDialogParent(window);
}

kvnOdAppProps* kvnApplication::appProps() const
{
  return m_props.data();
}

// Ends the background work ahead of the destructor, which takes the same two steps again.
void kvnApplication::prepareExit()
{
  m_events->markClosing();
  m_events->joinAdoptedThreads();
}

void kvnApplication::shutdownPlatform()
{
  // The flag makes a second call do nothing, and the destructor reads it too.
  if (m_platformDown)
    return;
  // The application module is released while the platform services still run.
  releaseAppModule();
  OdqServices::instance()->shutdown();
  m_platformDown = true;
  m_documents->setPlatformDown();
  // Writes pending settings to the file now instead of leaving it to the deletion of the settings
  // object.
  m_settings->sync();
}
