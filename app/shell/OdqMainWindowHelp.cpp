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
#include "kvnWebBrowser.h"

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

// The view behind a sender: a view itself, or the view of a page.
QWebEngineView* viewOf(QObject* sender)
{
  if (auto* view = qobject_cast<QWebEngineView*>(sender))
    return view;
  if (auto* page = qobject_cast<QWebEnginePage*>(sender))
    return qobject_cast<QWebEngineView*>(page->view());
  return nullptr;
}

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

void sendView(QWebEngineView* view, const QUrl& url)
{
  view->setProperty(kPageSource, url.toString());
  view->setUrl(url);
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
  kvnCustomization* customization = app ? app->customization() : nullptr;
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

} // namespace

QString OdqMainWindow::pageTitle(const QString& title) { return title.isEmpty() ? QString() : tr("Web Browser"); }

bool OdqMainWindow::showHtmlPage(QString target, QString title, int mode)
{
  const QUrl url = QUrl(target, QUrl::TolerantMode);
  if (target.isEmpty() || !url.isValid() || url.isEmpty())
    return false;
  if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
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
    QDialog dialog(this);
    if (!shown.isEmpty())
      dialog.setWindowTitle(shown);
    restoreWidgetGeometry(this, &dialog, QStringLiteral("modal"), 600, 350);
    auto* layout = new QVBoxLayout(&dialog);
    auto* browser = new kvnWebBrowser(&dialog);
    sendView(browser, url);
    layout->addWidget(browser);
    auto* ok = new QPushButton(tr("OK"), &dialog);
    ok->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ok->setMinimumWidth(100);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    restoreWidgetGeometry(this, browser, QStringLiteral("browser"), 700, 400);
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
    auto* browser = new kvnWebBrowser;
    sendView(browser, url);
    auto* dock = new QDockWidget(shown, this);
    dock->setObjectName(shown);
    dock->setAttribute(Qt::WA_DeleteOnClose, false);
    dock->setAllowedAreas(Qt::AllDockWidgetAreas);
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                      QDockWidget::DockWidgetFloatable);
    dock->setWidget(browser);
    dock->setProperty("BrowserURL", target);
    dock->setProperty("BrowserTitle", shown);
    if (app)
      app->addDockWidget(dock->objectName(), dock, Qt::RightDockWidgetArea, QSize(500, 250));
    else
      addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->setVisible(true);
    dock->show();
    dock->raise();
    if (app)
      app->watchDockWidget(dock->objectName(), dock);
    return true;
  }
  // The help dock.
  if (!m_helpBrowser)
  {
    m_helpBrowser = new kvnWebBrowser(this);
    m_helpBrowser->setWindowIcon(windowIcon());
    auto* page = new kvnWebPage(m_helpBrowser);
    m_helpBrowser->setPage(page);
    if (m_helpDock)
      m_helpDock->setWidget(m_helpBrowser);
    QPointer<kvnWebBrowser> browser(m_helpBrowser.data());
    connect(m_helpBrowser, &QWebEngineView::loadFinished, this,
            [this, browser]() {
              if (browser)
                processHelpPage(browser);
            },
            Qt::QueuedConnection);
    connect(page, &kvnWebPage::linkClicked, this, &OdqMainWindow::clickedBrowserAnchor, Qt::QueuedConnection);
  }
  m_helpBrowser->setWindowModality(Qt::NonModal);
  // The command list is made when the page is shown.
  if (listsCommands(url))
    navigateBrowser(m_helpBrowser, url);
  else
    sendView(m_helpBrowser, url);
  if (m_helpDock)
  {
    m_helpDock->setWindowTitle(shown);
    if (m_helpDock->isHidden())
    {
      m_helpDock->setFeatures(m_helpDock->features() | QDockWidget::DockWidgetVerticalTitleBar);
      if (app)
        app->addDockWidget(QStringLiteral("helpwidget"), m_helpDock, Qt::LeftDockWidgetArea, QSize(500, 250));
      m_helpDock->setVisible(true);
    }
    m_helpDock->show();
    m_helpDock->raise();
  }
  return true;
}

void OdqMainWindow::processHelpPage(QWebEngineView* view)
{
  // A page is processed once per load from its address: setting the
  // processed text loads again, and that load is left alone.
  if (!view || view->property("kvnProcessedHtml").toBool())
  {
    if (view)
      view->setProperty("kvnProcessedHtml", false);
    return;
  }
  QPointer<QWebEngineView> guarded(view);
  view->page()->toHtml([this, guarded](const QString& html) {
    if (guarded)
      themeHelpPage(guarded, html);
  });
}

void OdqMainWindow::changedBrowserSource(QUrl url)
{
  (void)url;
  processHelpPage(viewOf(sender()));
}

QString OdqMainWindow::themedHelpHtml(const QString& html)
{
  QString text = html;
  if (kvnApplication* app = kvnApplication::instance())
    app->expandAboutMacros(text);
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

void OdqMainWindow::themeHelpPage(QWebEngineView* view, const QString& html)
{
  const QString themed = themedHelpHtml(html);
  if (view && themed != html)
  {
    view->setProperty("kvnProcessedHtml", true);
    view->setHtml(themed, QUrl());
  }
}

void OdqMainWindow::clickedBrowserAnchor(QUrl url)
{
  if (QWebEngineView* view = viewOf(sender()))
    navigateBrowser(view, url);
}

bool OdqMainWindow::navigateBrowser(QWebEngineView* view, const QUrl& url)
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
      view->setProperty(kPageSource, QStringLiteral("qrc") + path);
      view->setHtml(withCommandList(QString::fromUtf8(file.readAll())), QUrl());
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
      const QString source = view ? view->property(kPageSource).toString() : QString();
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
      view->setUrl(view->url());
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
  if (m_helpBrowser)
    navigateBrowser(m_helpBrowser, QUrl(QStringLiteral("qrc:/data/html/help.html")));
  kvnApplication* app = kvnApplication::instance();
  if (!app)
    return;
  QSettings& settings = app->settings();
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
  QSettings& settings = app->settings();
  int i = 0;
  for (QDockWidget* dock : findChildren<QDockWidget*>())
  {
    // Visible as far as the window goes: a minimised window keeps its browsers.
    if (dock->property("BrowserURL").toString().isEmpty() || !dock->isVisibleTo(this))
      continue;
    app->saveDockWidgetState(dock->objectName(), dock);
    settings.setValue(QStringLiteral("browser_%1_url").arg(i), dock->property("BrowserURL"));
    settings.setValue(QStringLiteral("browser_%1_title").arg(i), dock->property("BrowserTitle"));
    ++i;
  }
  settings.setValue(QStringLiteral("num_docked_browsers"), i);
}
