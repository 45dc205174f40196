#include "kvnConverterApplication.h"
#include "IkvnEventLoop.h"

#include "kvnQueuedCallGuard.h"

#include "kvnRenderSessions.h"
#include "OdDbEntity.h"
#include "OdDbHostAppServices.h"
#include "OdDbSelectionSet.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"
#include "OdqHostBoxes.h"
#include "kvnConverterCommandLine.h"
#include "kvnConverterSignals.h"
#include "kvnProgressWindows.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRecursiveMutex>
#include <QSettings>
#include <QTimer>

QStringList kvnConverterApplication::moduleNames()
{
  return {QStringLiteral("kvnConsole.dll"),       QStringLiteral("kvnDbCore.dll"),
          QStringLiteral("kvnProjects.dll"),      QStringLiteral("kvnMaterialStudio.dll"),
          QStringLiteral("kvnImporter.dll"),      QStringLiteral("kvnExporter.dll"),
          QStringLiteral("kvnViewSystem.dll"),
          // The classes of the site objects and the terrain: without them a
          // drawing's site is read as proxies, which draw nothing.
          QStringLiteral("kvnBimKit.dll"),        QStringLiteral("kvnTerrainModeller.dll"),
          // The water fountain's class: its records file their own fields
          // before the entity's, which no proxy reads.
          QStringLiteral("kvnEngineRender.dll")};
}

namespace {
kvnShellKinds converterKinds()
{
  kvnShellKinds kinds;
  kinds.picking = std::make_unique<kvnConverterPicking>();
  kinds.mainWindow = [](const QList<kvnModuleLoadResult>& results, const bool& startedWithProject) {
    return std::unique_ptr<kvnMainWindow>(new kvnConverterMainWindow(results, startedWithProject));
  };
  kinds.messages = std::make_unique<kvnConverterMessages>();
  kinds.graphics = std::make_unique<kvnConverterGraphics>();
  kinds.converterProgram = true;
  return kinds;
}
} // namespace

kvnConverterApplication::kvnConverterApplication(int& argc, char** argv)
  : kvnApplication(argc, argv, QString::fromLatin1(converterName()), converterKinds())
{
  // Each process its own folder: a second run at the same time neither
  // reuses nor removes this one.
  QString base = QDir::tempPath() + QLatin1Char('/');
  if (OdDbHostAppServices* host = documents().hostAppServices())
    base = host->getTempPath().toQString();
  QDir().mkpath(base);
  m_temporary.reset(new QTemporaryDir(base + appSettings().applicationName() + QStringLiteral("-XXXXXX")));
  if (!m_temporary->isValid())
    m_temporary.reset();
  else
    kvnConverterRemoveOnEndSignal(m_temporary->path());

  // A set selected through a viewport is picked as a view's selection is.
  odDbSetViewSelection([this](OdGsView* pView, const OdGsDCPoint* points, int count, OdGsSelectionReactor* pReactor,
                              OdGsView::SelectionMode mode) {
    picking().traverseSelectWithCallback(pView, points, count, pReactor, mode, {});
  });
  updateAppPaths();
  // Standard output carries the converter's own lines only.
  setProperty("ConsoleLinesToStandardOutput", false);
  loadModules();
}

kvnConverterApplication::~kvnConverterApplication()
{
  odDbSetViewSelection({});
  // Only the folder this process made goes.
  m_temporary.reset();
}

QString kvnConverterApplication::temporaryFolder() const
{
  return m_temporary ? m_temporary->path() : QString();
}

QString kvnConverterApplication::appPathsKey(const QString& programFile)
{
  const QFileInfo info(programFile);
  return QStringLiteral("HKEY_CURRENT_USER/Software/ODA/Windows/CurrentVersion/App Paths/") + info.completeBaseName() +
         QLatin1Char('.') + info.suffix() + QStringLiteral("/Path");
}

void kvnConverterApplication::updateAppPaths()
{
  const QString program = QFileInfo(applicationFilePath()).absoluteFilePath();
  const QString key = appPathsKey(program);
  QSettings& settings = appSettings().settings();
  if (settings.value(key).toString() != program)
    settings.setValue(key, program);
}

void kvnConverterApplication::loadModules()
{
  OdRxDynamicLinker* linker = odrxDynamicLinker();
  for (const QString& name : moduleNames()) {
    QString failure;
    try {
      OdRxModulePtr module = linker ? linker->loadModule(OdString::fromQString(name), false) : OdRxModulePtr();
      if (module.isNull())
        failure = QStringLiteral("the module was not found");
      module.release();
    } catch (const OdError& e) {
      failure = e.description().toQString();
    }
    if (failure.isEmpty())
      continue;
    m_moduleFailures.append(name + QStringLiteral(": ") + failure);
    // The loader's box is noted, not shown, in a run without a display.
    if (odqHostIsHeadless())
      kvnConverterWriteError(QStringLiteral("Module Load Error: ") + name + QStringLiteral(": ") + failure);
  }
}

void kvnConverterMessages::showStatusMessage(const QString& text, int)
{
  qDebug().noquote() << text;
}

void kvnConverterApplication::broadcastRefresh(const QString& topic, const QString& data)
{
  dispatchRefresh(topic, data);
}

// As the program does: every renderer's sessions, the real-time engine's included.
void kvnConverterGraphics::suspendRenderSessions()
{
  kvnSuspendRenderSessions();
}

void kvnConverterGraphics::resumeRenderSessions()
{
  kvnResumeRenderSessions();
}

int kvnConverterMessages::messageBox(const QString& title, const QString& text, const QString& informative,
                                        const QString& detailed, QMessageBox::Icon icon,
                                        QMessageBox::StandardButtons buttons, int closeAfter)
{
  if (odqHostIsHeadless()) {
    // Nobody could click nor see a box close itself: the text goes where a
    // script sees it, at once.
    // A warning's text already begins with its title.
    const QString body = (informative.isEmpty() ? text : text + QLatin1Char(' ') + informative).trimmed();
    const QString head = title + QStringLiteral(": ");
    kvnConverterWriteError(body.startsWith(head) ? body : head + body);
    odqShowHostBox(icon, title, text, nullptr);
    return firstButton(buttons);
  }
  QMessageBox box(QApplication::activeModalWidget());
  fillMessageBox(box, title, text, informative, detailed, icon, buttons);
  QTimer timer;
  if (closeAfter > 0) {
    box.move(50, 50);
    timer.setSingleShot(true);
    timer.setInterval(closeAfter);
    connect(&timer, &QTimer::timeout, &box, [&box]() { box.reject(); });
    timer.start();
  }
  return box.exec();
}

void kvnConverterMessages::showBusyProgress(const QString& label, bool* done, std::function<void()> cancel,
                                               QWidget* parent)
{
  auto* dialog = new kvnBusyProgressDialog(parent, done, std::move(cancel));
  dialog->setLabelText(label);
  dialog->setMinimumWidth(375);
  dialog->show();
  dialog->raise();
  if (IkvnEventLoop* events = kvnFindService<IkvnEventLoop>())
    events->processPendingEvents();
}

void kvnConverterApplication::queuedCallFailed(const std::exception_ptr& error)
{
  if (m_queuedCallFailure.isEmpty())
    m_queuedCallFailure = kvnExceptionText(error);
}
