// The application object's thumbnails, dock placement and title bars, help
// addresses, document editor, title and about page.
#include "kvnApplication.h"

#include "OdqHtmlPages.h"
#include "OdqMainWindow.h"
#include "QtnWindowTitleBar.h"

#include <QBuffer>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMessageBox>
#include <QMetaObject>

namespace {

const char kWindowStateKey[] = "24.1/objectProps/WindowState";

bool isSideArea(Qt::DockWidgetArea area)
{
  return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
}

void setVerticalTitleBar(QDockWidget* dock, bool vertical)
{
  QDockWidget::DockWidgetFeatures features = dock->features();
  features.setFlag(QDockWidget::DockWidgetVerticalTitleBar, vertical);
  dock->setFeatures(features);
}

bool dockVisible(const QDockWidget* dock)
{
  QWidget* parent = dock->parentWidget();
  return parent ? dock->isVisibleTo(parent) || dock->isVisible() : dock->isVisible();
}

QString siblingNames(QMainWindow* window, QDockWidget* dock)
{
  QStringList names;
  for (QDockWidget* other : window->tabifiedDockWidgets(dock))
    if (!other->objectName().isEmpty())
      names.append(other->objectName());
  return names.join(QLatin1Char(','));
}

} // namespace

// ---- Thumbnails

kvnThumbnailCache& kvnApplication::thumbnailCache()
{
  if (!m_thumbnails) {
    m_thumbnails = std::make_unique<kvnThumbnailCache>(m_contentLibraryFolder,
                                                       QDir(appConfigFolder()).filePath(QStringLiteral("thumbnails")));
    m_thumbnails->setWriteAllowed([this] { return hasStartupProject(); });
  }
  return *m_thumbnails;
}

QImage kvnApplication::fileThumbnail(const QString& path, int width, int height)
{
  return thumbnailCache().fileThumbnail(path, width, height);
}

QImage kvnApplication::drawingFilePreview(const QString& path)
{
  return kvnDrawingFilePreview(path);
}

// ---- Help addresses, documents, other CAD programs

QStringList kvnApplication::otherCadProfileKeys() const
{
  return QStringList();
}

QString kvnApplication::helpUrlFor(const QString& command)
{
  return m_helpAddresses.addressOf(command, settings());
}

bool kvnApplication::openInDocumentEditor(const QString& path, bool modal)
{
  return !path.isEmpty() && odqOpenInDocumentEditor(path, modal);
}

// ---- Text styles of on-screen labels

const OdGiTextStyle* kvnApplication::textStyleFor(const OdString& typeface, double textSize, bool bold, bool italic,
                                                  int family, int charset, int pitch)
{
  return m_textStyles.styleFor(hostAppServices(), typeface, textSize, bold, italic, family, charset, pitch);
}

// ---- Docks

bool kvnApplication::dockSavingAllowed() const
{
  OdqMainWindow* window = qobject_cast<OdqMainWindow*>(m_mainWindow.data());
  return !m_dockPlacementInProgress && OdqMainWindow::workSessionStarted() && !isClosing() && window &&
         !isMainWindowClosing(window) && !window->isBackstageVisible() && !window->backstageRecentlyToggled() &&
         hasStartupProject();
}

void kvnApplication::saveDockWidgetState(const QString& key, QDockWidget* dock)
{
  if (!dock || !dockSavingAllowed())
    return;
  QMainWindow* window = m_mainWindow.data();
  const Qt::DockWidgetArea area = window->dockWidgetArea(dock);
  setVerticalTitleBar(dock, isSideArea(area));
  QSettings& s = settings();
  s.setValue(key + QStringLiteral("/area"), int(area));
  s.setValue(key + QStringLiteral("/floating"), dock->isFloating());
  s.setValue(key + QStringLiteral("/siblings"), siblingNames(window, dock));
  s.setValue(key + QStringLiteral("/pos"), dock->pos());
  s.setValue(key + QStringLiteral("/size"), dock->size());
  s.setValue(key + QStringLiteral("/visible"), dockVisible(dock));
  s.setValue(QLatin1String(kWindowStateKey), window->saveState(0));
  m_dockKeys.insert(dock, key);
}

void kvnApplication::addDockWidget(const QString& key, QDockWidget* dock, Qt::DockWidgetArea area,
                                   const QSize& defaultSize)
{
  if (!dock)
    return;
  QMainWindow* window = m_mainWindow.data();
  QWidget* parent = dock->parentWidget();
  if (parent && parent != window && !qobject_cast<QMdiArea*>(parent))
    return;
  OdqMainWindow* main = qobject_cast<OdqMainWindow*>(window);
  if (isClosing() || !main || isMainWindowClosing(main))
    return;
  m_dockPlacementInProgress = true;
  setVerticalTitleBar(dock, true);

  QSettings& s = settings();
  auto value = [&](const char* suffix, const QVariant& fallback) {
    return key.isEmpty() ? fallback : s.value(key + QLatin1String(suffix), fallback);
  };
  Qt::DockWidgetArea savedArea = Qt::DockWidgetArea(value("/area", int(area)).toInt());
  bool floating = value("/floating", false).toBool();
  const QStringList siblings = value("/siblings", QString()).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
  const QPoint pos = value("/pos", QPoint(0, 0)).toPoint();
  const QSize size = value("/size", defaultSize).toSize();
  const bool visible = value("/visible", true).toBool();

  const QByteArray state = s.value(QLatin1String(kWindowStateKey)).toByteArray();
  if (!state.isEmpty())
    window->restoreState(state, 0);
  window->restoreDockWidget(dock);

  Qt::DockWidgetArea addArea = area;
  if (area == Qt::NoDockWidgetArea) {
    floating = true;
    addArea = Qt::LeftDockWidgetArea;
  }
  if (floating)
    dock->setGeometry(pos.x(), pos.y(), size.width(), size.height());
  else if (savedArea == Qt::NoDockWidgetArea)
    savedArea = area;

  const Qt::DockWidgetArea currentArea = window->dockWidgetArea(dock);
  const bool currentFloating = dock->isFloating();
  const QList<QDockWidget*> tabified = window->tabifiedDockWidgets(dock);
  const bool currentVisible = dockVisible(dock);

  bool siblingFound = false;
  for (const QString& name : siblings) {
    QDockWidget* found = window->findChild<QDockWidget*>(name);
    if (!found || found == dock)
      continue;
    siblingFound = true;
    if (!tabified.contains(found))
      window->tabifyDockWidget(found, dock);
    break;
  }
  const bool inWindow = dock->parentWidget() == window && currentArea != Qt::NoDockWidgetArea;
  if (!siblingFound && ((savedArea != Qt::NoDockWidgetArea && savedArea != currentArea) || !inWindow)) {
    bool joined = false;
    if (savedArea != Qt::NoDockWidgetArea && inWindow) {
      for (QDockWidget* other : window->findChildren<QDockWidget*>()) {
        if (other != dock && window->dockWidgetArea(other) == savedArea) {
          window->tabifyDockWidget(other, dock);
          joined = true;
        }
      }
    }
    if (!joined)
      window->addDockWidget(addArea, dock);
  }
  if (floating != currentFloating)
    dock->setFloating(floating);
  if (visible != currentVisible)
    dock->setHidden(!visible);
  setVerticalTitleBar(dock, isSideArea(savedArea));
  if (!m_dockKeys.contains(dock))
    m_dockKeys.insert(dock, key);
  main->holdDockForBackstage(dock, visible);
  m_dockPlacementInProgress = false;
}

void kvnApplication::saveAllDockWidgetStates()
{
  if (!m_mainWindow)
    return;
  for (QDockWidget* dock : m_mainWindow->findChildren<QDockWidget*>()) {
    const QString key = m_dockKeys.value(dock);
    if (!key.isEmpty())
      static_cast<IkvnApplication*>(this)->saveDockWidgetState(key, dock);
  }
}

void kvnApplication::restoreAllDockWidgets()
{
  if (!m_mainWindow)
    return;
  for (QDockWidget* dock : m_mainWindow->findChildren<QDockWidget*>()) {
    const QString key = m_dockKeys.value(dock);
    if (!key.isEmpty())
      addDockWidget(key, dock, Qt::LeftDockWidgetArea, QSize(500, 250));
  }
}

void kvnApplication::watchDockWidget(const QString& key, QDockWidget* dock)
{
  if (!dock)
    return;
  m_dockKeys.insert(dock, key);
  disconnect(dock, &QDockWidget::dockLocationChanged, this, &kvnApplication::onWatchedWidgetDockChange);
  disconnect(dock, &QDockWidget::visibilityChanged, this, &kvnApplication::onWatchedWidgetVisibility);
  connect(dock, &QDockWidget::dockLocationChanged, this, &kvnApplication::onWatchedWidgetDockChange);
  connect(dock, &QDockWidget::visibilityChanged, this, &kvnApplication::onWatchedWidgetVisibility);
}

void kvnApplication::trackDockWidget(const QString& key, QDockWidget* dock)
{
  watchDockWidget(key, dock);
  if (!dock)
    return;
  disconnect(dock, &QDockWidget::visibilityChanged, this, &kvnApplication::onTrackedWidgetVisibility);
  connect(dock, &QDockWidget::visibilityChanged, this, &kvnApplication::onTrackedWidgetVisibility);
}

void kvnApplication::saveWatchedDock(QDockWidget* dock)
{
  if (!dock || !startedWithProject() || !dockSavingAllowed())
    return;
  // A main window being hidden or closed hides its docks too: not the user's doing.
  if (dock->parentWidget() && !dock->parentWidget()->isVisible())
    return;
  saveDockWidgetState(m_dockKeys.value(dock), dock);
}

void kvnApplication::onWatchedWidgetDockChange(Qt::DockWidgetArea)
{
  saveWatchedDock(qobject_cast<QDockWidget*>(sender()));
}

void kvnApplication::onTrackedWidgetVisibility(bool)
{
  saveWatchedDock(qobject_cast<QDockWidget*>(sender()));
}

void kvnApplication::onWatchedWidgetVisibility(bool)
{
  // Showing or hiding is written by the dock's next save, not here.
}

// ---- Title bars

void kvnApplication::applyWindowTitleBar(QWidget* widget)
{
  if (!widget || qobject_cast<QMainWindow*>(widget) || qobject_cast<QMessageBox*>(widget) || mainWindowClosing() ||
      isClosingMarked())
    return;
  if (!widget->isWindow() || widget->property("TitleBarChecked").toBool())
    return;
  widget->setProperty("TitleBarChecked", true);
  if (QDockWidget* dock = qobject_cast<QDockWidget*>(widget)) {
    QMetaObject::invokeMethod(
      dock, [this, dock] { applyWindowTitleBar(dock->parentWidget()); }, Qt::QueuedConnection);
    return;
  }
  if (QString::fromLatin1(widget->metaObject()->className()) == QLatin1String("QDockWidgetGroupWindow"))
    return;
  widget->setWindowIcon(windowIcon());
  if (Qtitan::WindowTitleBar* bar = Qtitan::WindowTitleBar::get(widget)) {
    bar->update();
    bar->setVisible(widget->isVisible());
  }
}

void kvnApplication::applyTitleBarsToActiveWindows()
{
  applyWindowTitleBar(QApplication::activeWindow());
  applyWindowTitleBar(QApplication::activeModalWidget());
  applyWindowTitleBar(QApplication::activePopupWidget());
}

// ---- Title and about page

QString kvnApplication::appTitle() const
{
  return property("FixedAppName").isValid() ? appName() : QString::fromLatin1(builtInTitle());
}

void kvnApplication::expandAboutMacros(QString& html)
{
  const QString notice = settings().value(QStringLiteral("about/notice"),
                                          QStringLiteral("Copyright (C) the QuillonOrbis developers.")).toString();
  const QString maker = settings().value(QStringLiteral("about/maker"), QStringLiteral("The QuillonOrbis developers"))
                          .toString();
  QString companyNotice = notice;
  companyNotice.replace(QStringLiteral("Copyright "), QStringLiteral("Copyright"));
  const QList<QPair<QString, QString>> macros = {
    {QStringLiteral("$(TD_COMPANY_NAME)"), companyNotice},
    {QStringLiteral("$(TD_COPYRIGHT)"), notice},
    {QStringLiteral("$(TD_PRODUCT_NAME)"), QStringLiteral("KVN SDK")},
    {QStringLiteral("$(TD_PRODUCT_NAME_START)"), QStringLiteral("KVN")},
    {QStringLiteral("$(TD_APP_NAME)"), appName()},
    {QStringLiteral("$(TD_EXE_NAME)"), QFileInfo(QCoreApplication::applicationFilePath()).baseName()},
    {QStringLiteral("$(TD_VER_STR)"), QStringLiteral("%1.%2.%3").arg(23).arg(11).arg(0)},
    {QStringLiteral("$(TD_SHORT_VER_STR)"), QStringLiteral("24.1")},
    {QStringLiteral("$(QT_VER_STR)"), QStringLiteral("5.15.2")},
    {QStringLiteral("#ApplicationName#"), QStringLiteral("MIRREL ORBIS")},
    {QStringLiteral("#Copyright#"), notice},
    {QStringLiteral("#Editor#"), maker},
  };
  for (const auto& macro : macros)
    html.replace(macro.first, macro.second, Qt::CaseInsensitive);

  // Resource pictures become data addresses, so the page shows them in any viewer.
  const QString marker = QStringLiteral("src=\":");
  int from = 0;
  for (;;) {
    const int found = html.indexOf(marker, from);
    if (found < 0)
      break;
    const int start = found + 5;
    const int end = html.indexOf(QLatin1Char('"'), start);
    if (end < 0)
      break;  // no closing quote: nothing further can be a picture
    const QString path = html.mid(start, end - start);
    int next = end + 1;
    const QImage image(path);
    if (QFileInfo::exists(path) && !image.isNull()) {
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      image.save(&buffer, "PNG");
      const QString data = QStringLiteral("data:image/png;base64, ") + QString::fromLatin1(png.toBase64());
      html.replace(start, path.size(), data);
      next += data.size() - path.size();
    }
    if (next == from)
      break;
    from = next;
  }
}
