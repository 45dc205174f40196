// Help and information pages of the main window: the help dock, the modal
// page, docked browsers and the system browser; help-page links.
#include "OdqMainWindow.h"

#include "IkvnConsole.h"
#include "OdqHtmlPages.h"
#include "OdqPropertyDialog.h"
#include "kvnApplication.h"
#include "kvnCustomGroup.h"
#include "kvnCustomization.h"
#include "kvnHelpCommands.h"
#include "kvnHelpView.h"
#include "kvnReadableFile.h"

#include "OdGsDevice.h"
#include "OdRxDictionary.h"
#include "OdRxDynamicLinker.h"
#include "OdRxVariantValue.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString hexColor(const QColor& color, const char* pattern)
{
  auto hex = [](int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')); };
  QString text = QString::fromLatin1(pattern);
  for (int channel : {color.red(), color.green(), color.blue()})
    text = text.arg(hex(channel));
  return text;
}

// Where a view's page came from: set with every page it is sent to, kept
// when the processed text of that page replaces it.
const char* const kPageSource = "kvnPageSource";

void sendView(kvnHelpView* view, const QUrl& url)
{
  view->widget()->setProperty(kPageSource, url.toString());
  view->showUrl(url);
}

// The program's own local help pages.
QString localHelpFolder() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help")); }

// Where a built-in page wants the list of commands.
const char* const kCommandsMarker = "<!--commands-->";

// The help strings of the enabled customisation groups' macros by the
// command each runs (the first group that describes a command wins).
QHash<QString, QString> macroHelpStrings()
{
  QHash<QString, QString> help;
  kvnApplication* app = kvnApplication::instance();
  kvnCustomization* customization = app ? kvnFindService<IkvnMainWindow>()->customization() : nullptr;
  if (!customization)
    return help;
  for (const QString& name : customization->enabledGroupNames())
    if (kvnCustomGroup* group = customization->group(name))
      for (const kvnMenuMacroPtr& macro : group->macros())
      {
        const QString command = kvnMacroCommandName(macro->command(false));
        const QString text = macro->helpElement().text().trimmed();
        if (!command.isEmpty() && !text.isEmpty() && !help.contains(command))
          help.insert(command, text);
      }
  return help;
}

// A built-in page with the commands registered now in place of its marker.
QString withCommandList(const QString& html)
{
  if (!html.contains(QLatin1String(kCommandsMarker)))
    return html;
  QFile tableFile(QStringLiteral(":/data/html/commands.txt"));
  const QString table = tableFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(tableFile.readAll()) : QString();
  const QList<kvnHelpCommand> commands = kvnRegisteredHelpCommands(macroHelpStrings(), kvnCommandDescriptions(table));
  QString filled = html;
  filled.replace(QLatin1String(kCommandsMarker), kvnHelpCommandsHtml(commands));
  return filled;
}

// The resource a target without scheme or with "qrc" names; empty otherwise.
QString resourcePath(const QUrl& url)
{
  const QString scheme = url.scheme();
  if (!scheme.isEmpty() && scheme != QLatin1String("qrc"))
    return QString();
  QString path = url.toString();
  path.replace(QStringLiteral("qrc://"), QStringLiteral(":/"));
  path.replace(QStringLiteral("qrc:"), QStringLiteral(":"));
  return path;
}

// Whether a resource page carries the command list.
bool listsCommands(const QUrl& url)
{
  QFile file(resourcePath(url));
  return !file.fileName().isEmpty() && file.open(QIODevice::ReadOnly) && file.readAll().contains(kCommandsMarker);
}

// The renderer's product data in place of its macros, from the properties of
// a device of its graphics module; the page stays as it is without the module.
void fillRendererMacros(QString& text)
{
  if (!text.contains(QLatin1String("$(CAUSTIC")))
    return;
  OdGsModulePtr module;
  for (const OdChar* name : {OD_T("kvnOdOpenRL.txv"), OD_T("WinOpenRL.txv")})
    if ((module = OdGsModule::cast(odrxDynamicLinker()->loadModule(name, true))).get())
      break;
  OdGsDevicePtr device = module.isNull() ? OdGsDevicePtr() : module->createDevice();
  OdRxDictionaryPtr properties = device.isNull() ? OdRxDictionaryPtr() : device->properties();
  if (properties.isNull())
    return;
  static const char* const kPairs[][2] = {
    {"$(CAUSTIC_VER_STR)", "OpenRLProductVersionVI"}, {"$(CAUSTIC_VER_STR)", "OpenRLVersion"},
    {"$(CAUSTIC_COMPANY_NAME)", "OpenRLCompanyVI"},   {"$(CAUSTIC_COMPANY_NAME)", "OpenRLVendor"},
    {"$(CAUSTIC_PRODUCT_NAME)", "OpenRLProductNameVI"}, {"$(CAUSTIC_PRODUCT_NAME)", "OpenRLRenderer"},
  };
  for (const auto& pair : kPairs)
  {
    const OdString key = OdString::fromQString(QString::fromLatin1(pair[1]));
    if (!properties->has(key))
      continue;
    const OdRxObjectPtr held = properties->getAt(key);
    const OdRxVariantValueImpl* value = dynamic_cast<const OdRxVariantValueImpl*>(held.get());
    const QString shown = value && value->isString() ? value->getString().toQString() : QString();
    if (!shown.isEmpty())
      text.replace(QLatin1String(pair[0]), shown, Qt::CaseInsensitive);
  }
}

} // namespace

QString OdqMainWindow::pageTitle(const QString& title) { return title.isEmpty() ? QString() : tr("Web Browser"); }

bool OdqMainWindow::showHtmlPage(QString target, QString title, int mode)
{
  const QUrl url = QUrl(target, QUrl::TolerantMode);
  if (target.isEmpty() || !url.isValid() || url.isEmpty())
    return false;
  // A local page is a regular file: a FIFO or a device would block its read.
  if (url.isLocalFile() && !kvnIsReadableFile(url.toLocalFile()))
    return false;
  if (url.scheme().isEmpty() || url.scheme() == QLatin1String("qrc"))
  {
    QString resource = target;
    resource.replace(QStringLiteral("qrc:"), QStringLiteral(":"));
    if (!QFile::exists(resource))
      return false;
  }
  const QString shown = pageTitle(title);
  kvnApplication* app = kvnApplication::instance();

  if (mode == 3)
  {
    QDesktopServices::openUrl(url);
    return true;
  }
  if (mode == 1)
  {
    // A dialog of one page is titled as its caller names it ("About ...").
    QDialog dialog(this);
    if (!title.isEmpty())
      dialog.setWindowTitle(title);
    restoreWidgetGeometry(this, &dialog, QStringLiteral("modal"), 600, 350);
    auto* layout = new QVBoxLayout(&dialog);
    kvnHelpView* browser = kvnMakeHelpView(&dialog);
    // A built-in page is shown with its names and numbers filled in.
    QFile page(resourcePath(url));
    if (!page.fileName().isEmpty() && page.open(QIODevice::ReadOnly))
    {
      browser->widget()->setProperty(kPageSource, url.toString());
      browser->showHtml(themedHelpHtml(QString::fromUtf8(page.readAll())));
    }
    else
      sendView(browser, url);
    // A web view asks for almost no room: the dialog fitted to it would hide the page.
    browser->widget()->setMinimumSize(480, 300);
    layout->addWidget(browser->widget());
    auto* ok = new QPushButton(tr("OK"), &dialog);
    ok->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ok->setMinimumWidth(100);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    restoreWidgetGeometry(this, browser->widget(), QStringLiteral("browser"), 700, 400);
    execDialog(&dialog);
    saveWidgetGeometry(&dialog, QStringLiteral("modal"));
    dialog.close();
    return true;
  }
  if (mode == 2)
  {
    for (QDockWidget* dock : findChildren<QDockWidget*>())
      if (dock->property("BrowserTitle").toString() == shown && dock->property("BrowserURL").isValid())
      {
        dock->setVisible(true);
        dock->show();
        dock->raise();
        return false;
      }
    kvnHelpView* browser = kvnMakeHelpView(nullptr);
    sendView(browser, url);
    auto* dock = new QDockWidget(shown, this);
    dock->setObjectName(shown);
    dock->setAttribute(Qt::WA_DeleteOnClose, false);
    dock->setAllowedAreas(Qt::AllDockWidgetAreas);
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                      QDockWidget::DockWidgetFloatable);
    dock->setWidget(browser->widget());
    dock->setProperty("BrowserURL", target);
    dock->setProperty("BrowserTitle", shown);
    if (app)
      kvnFindService<IkvnMainWindow>()->addDockWidget(dock->objectName(), dock, Qt::RightDockWidgetArea, QSize(500, 250));
    else
      addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->setVisible(true);
    dock->show();
    dock->raise();
    if (app)
      kvnFindService<IkvnMainWindow>()->watchDockWidget(dock->objectName(), dock);
    return true;
  }
  // The help dock.
  if (!m_helpBrowserWidget)
  {
    kvnHelpView* view = kvnMakeHelpView(this, true);
    m_helpBrowserWidget = view->widget();
    m_helpBrowserWidget->setWindowIcon(windowIcon());
    if (m_helpDock)
      m_helpDock->setWidget(m_helpBrowserWidget);
    QPointer<QWidget> browser(m_helpBrowserWidget.data());
    view->onLoadFinished(this, [this, browser, view]() {
      if (browser)
        processHelpPage(view);
    });
    view->onLinkClicked(this, [this, browser, view](const QUrl& link) {
      if (browser)
        navigateBrowser(view, link);
    });
  }
  kvnHelpView* view = helpBrowser();
  m_helpBrowserWidget->setWindowModality(Qt::NonModal);
  // The command list is made when the page is shown.
  if (listsCommands(url))
    navigateBrowser(view, url);
  else
    sendView(view, url);
  if (m_helpDock)
  {
    m_helpDock->setWindowTitle(shown);
    if (m_helpDock->isHidden())
    {
      m_helpDock->setFeatures(m_helpDock->features() | QDockWidget::DockWidgetVerticalTitleBar);
      if (app)
        kvnFindService<IkvnMainWindow>()->addDockWidget(QStringLiteral("helpwidget"), m_helpDock, Qt::LeftDockWidgetArea, QSize(500, 250));
      m_helpDock->setVisible(true);
    }
    m_helpDock->show();
    m_helpDock->raise();
  }
  return true;
}

void OdqMainWindow::processHelpPage(kvnHelpView* view)
{
  // A page is processed once per load from its address: setting the
  // processed text loads again, and that load is left alone.
  if (!view || view->widget()->property("kvnProcessedHtml").toBool())
  {
    if (view)
      view->widget()->setProperty("kvnProcessedHtml", false);
    return;
  }
  QPointer<QWidget> guarded(view->widget());
  view->fetchHtml([this, guarded, view](const QString& html) {
    if (guarded)
      themeHelpPage(view, html);
  });
}

kvnHelpView* OdqMainWindow::helpBrowser() const
{
  return m_helpBrowserWidget ? kvnHelpViewOf(m_helpBrowserWidget.data()) : nullptr;
}

void OdqMainWindow::changedBrowserSource(QUrl url)
{
  (void)url;
  processHelpPage(kvnHelpViewOf(sender()));
}

QString OdqMainWindow::themedHelpHtml(const QString& html)
{
  QString text = html;
  if (kvnApplication* app = kvnApplication::instance())
    app->expandAboutMacros(text);
  fillRendererMacros(text);
  const QPalette palette = QApplication::palette();
  const QColor base = palette.color(QPalette::Base);
  const QColor bright = palette.color(QPalette::BrightText);
  const QString bgAttribute = hexColor(base, "bgcolor=\"#%1%2%3\"").toUpper();
  const QString textAttributes = hexColor(bright, "color=\"#%1%2%3\" text=\"#%1%2%3\"").toUpper();
  const QString bgStyle = hexColor(base, "bgcolor:#%1%2%3;");
  const QString textStyle = hexColor(bright, "color:#%1%2%3;text:#%1%2%3;");
  text.replace(QStringLiteral("bgcolor=\"#ffffff\""), bgAttribute, Qt::CaseInsensitive);
  text.replace(QStringLiteral("color=\"#000000\""), textAttributes, Qt::CaseInsensitive);
  text.replace(QStringLiteral("color:#ffffff;"), bgStyle, Qt::CaseInsensitive);
  text.replace(QStringLiteral("color:#000000;"), textStyle, Qt::CaseInsensitive);
  return text;
}

void OdqMainWindow::themeHelpPage(kvnHelpView* view, const QString& html)
{
  const QString themed = themedHelpHtml(html);
  if (view && themed != html)
  {
    view->widget()->setProperty("kvnProcessedHtml", true);
    view->showHtml(themed);
  }
}

void OdqMainWindow::clickedBrowserAnchor(QUrl url)
{
  if (kvnHelpView* view = kvnHelpViewOf(sender()))
    navigateBrowser(view, url);
}

bool OdqMainWindow::navigateBrowser(kvnHelpView* view, const QUrl& url)
{
  const QString scheme = url.scheme();
  if (scheme.isEmpty() || scheme == QLatin1String("qrc"))
  {
    QString path = resourcePath(url);
    if (!QFile::exists(path))
      path = QStringLiteral(":/data/html/") + path.mid(2);
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
      return false;
    if (view)
    {
      view->widget()->setProperty(kPageSource, QStringLiteral("qrc") + path);
      view->showHtml(withCommandList(QString::fromUtf8(file.readAll())));
    }
    return true;
  }
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
  {
    if (view && view->url() != url)
      sendView(view, url);
    return true;
  }
  if (scheme == QLatin1String("cmd"))
  {
    if (IkvnConsole* console = getConsole())
    {
      // Qt takes "cmd://a b" for a host with blanks and refuses it, so pages
      // write "cmd:" and the encoded command; a leading "//" is dropped.
      QString encoded = url.toString(QUrl::FullyEncoded).mid(scheme.size() + 1);
      if (encoded.startsWith(QLatin1String("//")))
        encoded = encoded.mid(2);
      QString command = QString::fromUtf8(QByteArray::fromPercentEncoding(encoded.toLatin1()));
      command.replace(QChar(0x00A0), QLatin1Char(' '));
      // Commands run only from the program's own pages, and never those that
      // start programs or open files.
      const QString source = view ? view->widget()->property(kPageSource).toString() : QString();
      const bool allowed = odqIsOwnHelpPage(source, localHelpFolder()) && !odqIsRefusedFromHelpPage(command);
      if (allowed && command != m_lastBrowserCommand)
      {
        m_lastBrowserCommand = command;
        console->runMacro(command, true, nullptr);
        QTimer::singleShot(100, this, &OdqMainWindow::unlockCommandViaBrowser);
      }
    }
    // The page stays.
    if (view)
      view->showUrl(view->url());
    return true;
  }
  return false;
}

void OdqMainWindow::unlockCommandViaBrowser() { m_lastBrowserCommand.clear(); }

void OdqMainWindow::showHelp()
{
  IkvnConsole* console = getConsole();
  if (!console)
    return;
  const QString topic = console->helpTopic(nullptr);
  console->executeCommand(topic.isEmpty() ? QStringLiteral("help") : QStringLiteral("help %1").arg(topic), false,
                          nullptr);
}

void OdqMainWindow::restoreDockedBrowsers()
{
  if (kvnHelpView* view = helpBrowser())
    navigateBrowser(view, QUrl(QStringLiteral("qrc:/data/html/help.html")));
  kvnApplication* app = kvnApplication::instance();
  if (!app)
    return;
  QSettings& settings = kvnFindService<IkvnAppSettings>()->settings();
  const int count = settings.value(QStringLiteral("num_docked_browsers"), 0).toInt();
  for (int i = 0; i < count; ++i)
  {
    const QString target = settings.value(QStringLiteral("browser_%1_url").arg(i)).toString();
    const QString title = settings.value(QStringLiteral("browser_%1_title").arg(i)).toString();
    if (!target.isEmpty())
      showHtmlPage(target, title, 2);
  }
}

void OdqMainWindow::saveDockedBrowsers()
{
  kvnApplication* app = kvnApplication::instance();
  if (!app)
    return;
  QSettings& settings = kvnFindService<IkvnAppSettings>()->settings();
  int i = 0;
  for (QDockWidget* dock : findChildren<QDockWidget*>())
  {
    // Visible as far as the window goes: a minimised window keeps its browsers.
    if (dock->property("BrowserURL").toString().isEmpty() || !dock->isVisibleTo(this))
      continue;
    kvnFindService<IkvnMainWindow>()->saveDockWidgetState(dock->objectName(), dock);
    settings.setValue(QStringLiteral("browser_%1_url").arg(i), dock->property("BrowserURL"));
    settings.setValue(QStringLiteral("browser_%1_title").arg(i), dock->property("BrowserTitle"));
    ++i;
  }
  settings.setValue(QStringLiteral("num_docked_browsers"), i);
}
