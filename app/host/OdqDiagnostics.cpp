// What the program does with the platform's diagnostics: warnings, geometry
// errors, trace lines, assertions and audit reports.
#include "OdqServices.h"

#include "OdqHostBoxes.h"
#include "OdqServicesState.h"

#include "IkvnAppSettings.h"
#include "IkvnMessages.h"
#include "IkvnConsole.h"
#include "OdDbAuditInfo.h"
#include "OdDiagnostics.h"
#include "OdError.h"
#include "OdGeGbl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>

#include <memory>

namespace {

struct SavedCallbacks
{
  int depth = 0;
  OdAssertFuncPtr assertFunc = nullptr;
  OdCheckAssertGroupFuncPtr groupFunc = nullptr;
  OdTraceFuncPtr traceFunc = nullptr;
  OdGeContext::ErrorFunc geFunc = nullptr;
};

SavedCallbacks& savedCallbacks()
{
  static SavedCallbacks saved;
  return saved;
}

QString tr(const char* text) { return QCoreApplication::translate("OdqServices", text); }

// The outputs of a warning, on the GUI thread: the console says it, here
// and nowhere else; the status bar and a box that closes by itself show it.
// Headless, where the console's lines reach the terminal (a console without
// a window printing to standard output), the box is only noted: the messages
// service's box would say it there again. A console in a window nobody sees
// leaves the terminal the box's log line; the converter, whose standard
// output is its own, has the warning said on its error output by the box.
// The box, titled Warning, shows the message without the prefix.
void showWarning(const QString& message)
{
  const QString text = tr("Warning: %1\n").arg(message);
  OdqServicesState::printToConsole(text);
  IkvnMessages* app = kvnFindService<IkvnMessages>();
  if (!app)
    return;
  app->showStatusMessage(text, 400);
  IkvnConsole* console = getConsole();
  const bool windowless = console && !console->consoleWidget(nullptr);
  const bool linesOnTerminal = windowless && console->linesToStandardOutput();
  if (!odqHostIsHeadless() || (windowless && !linesOnTerminal))
  {
    app->messageBox(tr("Warning"), message, QString(), QString(), QMessageBox::Warning, QMessageBox::Ok, 5000);
    return;
  }
  odqNoteHeadlessBox(QMessageBox::Warning, tr("Warning"), message, !linesOnTerminal);
}

struct TraceFile
{
  bool opened = false;
  std::unique_ptr<QFile> file;
  std::unique_ptr<QTextStream> stream;
  QMutex mutex;
};

TraceFile& traceFile()
{
  static TraceFile trace;
  return trace;
}

} // namespace

void OdqServices::installDiagnostics()
{
  SavedCallbacks& saved = savedCallbacks();
  if (saved.depth++ > 0)
    return;
  saved.assertFunc = odSetAssertFunc(&OdqServices::assertHandler);
  saved.groupFunc = odSetCheckAssertGroupFunc(&OdqServices::assertGroupFilter);
  saved.traceFunc = odSetTraceFunc(&OdqServices::traceHandler);
  saved.geFunc = OdGeContext::gErrorFunc;
  OdGeContext::gErrorFunc = &OdqServices::geErrorHandler;
}

void OdqServices::removeDiagnostics()
{
  SavedCallbacks& saved = savedCallbacks();
  if (saved.depth == 0 || --saved.depth > 0)
    return;
  odSetAssertFunc(saved.assertFunc);
  odSetCheckAssertGroupFunc(saved.groupFunc);
  odSetTraceFunc(saved.traceFunc);
  OdGeContext::gErrorFunc = saved.geFunc ? saved.geFunc : &OdGeContext::defaultErrorFunc;
}

void OdqServices::warning(const char* warnVisGroup, const OdString& message)
{
  if (warnVisGroup && *warnVisGroup)
    return;
  const QString text = message.toQString();
  QCoreApplication* app = QCoreApplication::instance();
  if (app && QThread::currentThread() != app->thread())
  {
    // Posted with a copy of the text, never waited for: the GUI thread may
    // itself be waiting for this worker.
    QMetaObject::invokeMethod(app, [text]() { showWarning(text); }, Qt::QueuedConnection);
    return;
  }
  showWarning(text);
}

void OdqServices::geErrorHandler(OdResult code)
{
  IkvnConsole* console = getConsole();
  if (!console || OdDbDatabase::cast(console->currentDatabase()).isNull())
    return;
  const QString text = tr("ODA Ge error: %1\n").arg(OdError(code).description().toQString());
  QCoreApplication* app = QCoreApplication::instance();
  auto show = [text]() {
    OdqServicesState::printToConsole(text);
    if (IkvnMessages* face = kvnFindService<IkvnMessages>())
      face->showStatusMessage(text, 400);
  };
  if (app && QThread::currentThread() != app->thread())
    QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
  else
    show();
}

void OdqServices::traceHandler(const OdChar* text)
{
  TraceFile& trace = traceFile();
  QMutexLocker lock(&trace.mutex);
  if (!trace.opened)
  {
    // Decided once: creating the folder later does not turn tracing on.
    trace.opened = true;
    IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
    const QString config = app ? app->appConfigFolder()
                               : QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QString folder = QDir(config).filePath(QStringLiteral("trace"));
    if (QFileInfo(folder).isDir())
    {
      auto file = std::make_unique<QFile>(QDir(folder).filePath(QStringLiteral("trace.txt")));
      if (file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
      {
        trace.stream = std::make_unique<QTextStream>(file.get());
        trace.file = std::move(file);
      }
    }
  }
  if (!trace.stream || !text)
    return;
  *trace.stream << OdString(text).toQString() << '\n';
  trace.stream->flush();
}

void OdqServices::assertHandler(const char*, const char*, int) {}

bool OdqServices::assertGroupFilter(const char* group) { return !group || !*group; }

void OdqServices::auditPrintReport(OdDbAuditInfo* pAuditInfo, const OdString& line, int printDest) const
{
  if (!pAuditInfo)
  {
    OdqServicesState::printToConsole(line.toQString(), printDest);
    return;
  }
  const OdDbAuditInfo::MsgInfo& last = pAuditInfo->getLastInfo();
  const int destination = pAuditInfo->getPrintDest();
  QString text = QStringLiteral("  ") + last.strName.toQString();
  if (last.bIsError)
  {
    if (pAuditInfo->numErrors() == 0)
      OdqServicesState::printToConsole(QStringLiteral("  Name\t\t\tValue\t\tValidation\tDefault value"), destination);
    text += QLatin1Char('\t') + last.strValue.toQString() + QLatin1Char('\t') + last.strValidation.toQString() +
            QLatin1Char('\t') + last.strDefaultValue.toQString();
  }
  OdqServicesState::printToConsole(text, destination);
}
