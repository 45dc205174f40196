#include "kvnModelConvert.h"

#include "OdError.h"
#include "kvnConversionDriver.h"
#include "kvnConverterApplication.h"
#include "kvnConverterCommandLine.h"
#include "kvnConverterSignals.h"
#include "kvnQueuedCallGuard.h"
#include "kvnTempFolder.h"

#include <QDebug>
#include <QMetaObject>

#include <clocale>
#include <memory>

namespace {

// The run step: the first event of the loop, which it ends.
void runStep(kvnConverterApplication* app)
{
  const kvnConverterCommandLine line = kvnParseConverterCommandLine(app->arguments());
  for (const QString& text : line.lines)
    qInfo().noquote() << text;
  kvnConversionOutcome outcome;
  if (line.convert) {
    try {
      outcome = kvnRunConversion(line.inputPath, line.outputPath, line.options, line.saveDwgCopy);
    } catch (...) {
      outcome.stage = kvnConversionStage::Startup;
      outcome.failure =
        QStringLiteral("*** MODEL CONVERT: CONVERSION FAILED: ") + kvnExceptionText(std::current_exception());
    }
    // A queued call of the conversion that failed on the way fails the run.
    if (outcome.stage == kvnConversionStage::Done && !app->queuedCallFailure().isEmpty()) {
      outcome.stage = kvnConversionStage::Startup;
      outcome.failure = QStringLiteral("*** MODEL CONVERT: CONVERSION FAILED: ") + app->queuedCallFailure();
    }
  }
  if (!outcome.failure.isEmpty())
    kvnConverterWriteError(outcome.failure);
  app->exit(outcome.exitCode());
}

} // namespace

int kvnRunModelConvert(int argc, char** argv)
{
  // Before any thread starts: a time-out's signal removes the run's folders.
  kvnConverterTakeEndSignals();
  qInstallMessageHandler(kvnConverterMessageHandler);
  // A script on a machine without a display still converts.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  std::setlocale(LC_NUMERIC, "C");
  // A TMPDIR nothing can be made in gives way to a private folder of the user's.
  const kvnTempFolderChoice temp = kvnSettleTempFolder(QStringLiteral("kvnModelConvert"));
  if (!temp.message.isEmpty())
    kvnConverterWriteError(temp.message);

  static int s_argc = argc;
  std::unique_ptr<kvnConverterApplication> app;
  try {
    app.reset(new kvnConverterApplication(s_argc, argv));
  } catch (const OdError& e) {
    kvnConverterWriteError(QStringLiteral("*** MODEL CONVERT: STARTUP FAILED: ") + e.description().toQString());
    return int(kvnConversionStage::Startup);
  }
  if (!app->moduleLoadFailures().isEmpty()) {
    kvnConverterWriteError(QStringLiteral("*** MODEL CONVERT: STARTUP FAILED: modules not loaded: ") +
               app->moduleLoadFailures().join(QStringLiteral("; ")));
    return int(kvnConversionStage::Startup);
  }
  kvnConverterApplication* running = app.get();
  QMetaObject::invokeMethod(running, [running]() { runStep(running); }, Qt::QueuedConnection);
  const int code = app->exec();
  app.reset();
  return code;
}
