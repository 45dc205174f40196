#include "kvnIfcCommandSupport.h"

#include "IkvnAppSettings.h"
#include "IkvnMainWindow.h"
#include "IkvnMessages.h"
#include "IkvnConsole.h"
#include "kvnTypedFilePath.h"

#include "OdEdUserIO.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QTimer>

namespace
{
QSettings* settings()
{
  IkvnAppSettings* app = kvnFindService<IkvnAppSettings>();
  return app ? app->applicationSettings() : nullptr;
}
} // namespace

OdDbCommandContextPtr kvnIfcDrawingContext(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr context = OdDbCommandContext::cast(pCmdCtx);
  if (context.isNull())
    throw OdError_NotThatKindOfClass(pCmdCtx ? pCmdCtx->isA() : nullptr, OdDbCommandContext::desc());
  return context;
}

QString kvnLastIfcFolder()
{
  QSettings* stored = settings();
  const QString folder = stored ? stored->value(QStringLiteral(KVN_IFC_LAST_FOLDER_KEY)).toString() : QString();
  return folder.isEmpty() ? QDir::homePath() : folder;
}

std::unique_ptr<QFileDialog> kvnMakeIfcFileDialog()
{
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  std::unique_ptr<QFileDialog> dialog(new QFileDialog(app ? app->mainWindow() : nullptr, QString(), QString(), QString()));
  dialog->setModal(true);
  dialog->setDirectory(kvnLastIfcFolder());
  dialog->setFileMode(QFileDialog::ExistingFile);
  // Qt's own filter form: the "|*.ifc" tail of other toolkits would hide every file.
  dialog->setNameFilter(QCoreApplication::translate("QObject", "Ifc files") + QStringLiteral(" (*.ifc)"));
  return dialog;
}

QString kvnChooseIfcFile(QFileDialog& dialog)
{
  // A script names the file at the console prompt, on a display too.
  QString chosen;
  if (!kvnScriptAnswersChooser() || !kvnAskTypedFilePath(QStringLiteral("IFC file"), chosen))
  {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return QString();
    chosen = dialog.selectedFiles().first();
  }
  if (chosen.isEmpty())
    return QString();
  // The chosen file's folder, also when its whole path was typed: the dialog
  // itself may still stand where it opened.
  const QString folder = QFileInfo(chosen).absolutePath();
  dialog.setDirectory(folder);
  if (QSettings* stored = settings())
    stored->setValue(QStringLiteral(KVN_IFC_LAST_FOLDER_KEY), folder);
  return chosen;
}

kvnIfcWaitingDialog::kvnIfcWaitingDialog(const QString& text) : m_done(std::make_shared<bool>(false))
{
  if (IkvnMessages* app = kvnFindService<IkvnMessages>())
    app->showWaitingDialog(text, *m_done, std::function<void()>(), nullptr);
}

kvnIfcWaitingDialog::~kvnIfcWaitingDialog()
{
  *m_done = true;
  // The dialog reads the flag every 200 ms: keep it well past the next poll.
  if (QCoreApplication* app = QCoreApplication::instance())
    QTimer::singleShot(1000, app, [done = m_done]() { (void)done; });
}

void kvnIfcCommandFailed(OdDbCommandContext* context, const QString& file, const OdError& error)
{
  if (OdEdUserIO* io = context->userIO())
    io->putString(OdString::fromQString(
      QCoreApplication::translate("QObject", "IFC file \"%1\": %2")
        .arg(file.isEmpty() ? QCoreApplication::translate("QObject", "(none chosen)") : file,
             error.description().toQString())));
  if (IkvnConsole* console = getConsole())
    console->commandAborted(context->database());
}
