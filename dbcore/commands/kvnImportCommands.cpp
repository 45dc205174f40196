/*
 * Gives the import commands their common steps: choosing a file, checking the command context and
 * copying the file into the project. A command asks the shared chooser first and treats an empty
 * path as a cancel. It then passes the path to the copy function, which reports failure through
 * its return value and error text, whereas the context check throws.
 */
#include "kvnImportCommands.h"

#include "IkvnConsole.h"
#include "IkvnMainWindow.h"
#include "IkvnProjectManager.h"
#include "kvnResourceCopy.h"

#include "OdEdCommandContext.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QFileInfo>

kvnOpenFileChooser& kvnImportFileChooser()
{
  // Built once, on the first call, and returned by reference, so an assignment to it replaces the
  // dialog for later callers.
  static kvnOpenFileChooser chooser = [](const QString& caption, const QString& folder, const QString& filter) {
    QString typed;
    if (kvnAskTypedFilePath(caption, typed))
      return typed;
    IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
    return QFileDialog::getOpenFileName(app ? app->mainWindow() : nullptr, caption, folder, filter);
  };
  return chooser;
}

OdDbCommandContext* kvnDrawingCommandContext(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* pCtx = dynamic_cast<OdDbCommandContext*>(pCmdCtx);
  if (!pCtx || !pCtx->database())
    throw OdError(eNotThatKindOfClass);
  return pCtx;
}

bool kvnCopyIntoProject(const QString& source, int kind, OdDbDatabase* pDb, QString& copy, QString& error)
{
  copy.clear();
  const auto tr = [](const char* text) { return QCoreApplication::translate("kvnImportCommands", text); };
  IkvnProjectManager* projects = getProjectManager();
  const QString name = QFileInfo(source).fileName();
  const QString target = projects ? projects->projectFilePath(name, kind, pDb) : QString();
  if (target.isEmpty())
  {
    error = tr("There is no project folder to copy \"%1\" into.").arg(name);
    return false;
  }
  const QFileInfo targetInfo(target);
  // A source that already is the target is not copied onto itself; its own path is returned as the
  // copy.
  if (targetInfo.absoluteFilePath() == QFileInfo(source).absoluteFilePath())
  {
    copy = targetInfo.absoluteFilePath();
    return true;
  }
  // Passed by reference, since the copy may end up under another name; the path below is built
  // from the name that comes back.
  QString copyName = name;
  if (!kvnCopyResourceInto(source, targetInfo.absolutePath(), copyName))
  {
    error = tr("\"%1\" could not be copied into %2.").arg(name, targetInfo.absolutePath());
    return false;
  }
  copy = targetInfo.absolutePath() + QLatin1Char('/') + copyName;
  return true;
}
