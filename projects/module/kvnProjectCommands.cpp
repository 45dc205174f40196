#include "kvnProjectCommands.h"

#include "IkvnApplication.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"

#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace
{
QString tr(const char* text)
{
  return QCoreApplication::translate("kvnProjectCommands", text);
}

OdString od(const QString& text)
{
  return OdString::fromQString(text);
}

// The working folder's relative form of an answer; empty, with a message,
// for an answer outside the working folder.
QString insideWorkingFolder(OdEdCommandContext* pCmdCtx, const QString& root, const QString& answer)
{
  const QString relative = QDir(root).relativeFilePath(QDir::cleanPath(QDir(root).absoluteFilePath(answer)));
  if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative) ||
      relative == QLatin1String("."))
  {
    pCmdCtx->userIO()->putError(od(tr("%1 lies outside the project's working folder").arg(answer)));
    return QString();
  }
  return relative;
}

// The file question; a cancel, an empty answer or a keyword ends the command.
bool askFilePath(OdEdCommandContext* pCmdCtx, QString& answer, const char* prompt, int options, const char* caption,
                 const OdString& defExt = OdString::kEmpty, const OdString& fileName = OdString::kEmpty)
{
  try
  {
    answer = pCmdCtx->userIO()->getFilePath(od(tr(prompt)), options, od(tr(caption)), defExt, fileName).toQString();
    return !answer.isEmpty();
  }
  catch (const OdEdKeyword&)
  {
  }
  catch (const OdEdEmptyInput&)
  {
  }
  catch (const OdEdCancel&)
  {
  }
  return false;
}
} // namespace

void _savetoproject_cmd::execute(OdEdCommandContext* pCmdCtx)
{
  IkvnProjectManager* projects = getProjectManager();
  const QString root = projects ? projects->drawingPathForKind(0, nullptr, true) : QString();
  if (root.isEmpty())
    return;
  QString source, destination;
  if (!askFilePath(pCmdCtx, source, "Import File", 0, "Import file to project"))
    return;
  const QString proposed = root + QLatin1Char('/') + QFileInfo(source).fileName();
  if (!askFilePath(pCmdCtx, destination, "Select Destination Folder", 1, "Select Destination Folder", OD_T("."),
                   od(proposed)))
    return;
  const QString relative = insideWorkingFolder(pCmdCtx, root, destination);
  if (!relative.isEmpty())
    projects->addFileToProject(od(source), od(relative));
}

void _removefromproject_cmd::execute(OdEdCommandContext* pCmdCtx)
{
  IkvnProjectManager* projects = getProjectManager();
  const QString root = projects ? projects->drawingPathForKind(0, nullptr, true) : QString();
  if (root.isEmpty())
    return;
  QString answer;
  if (!askFilePath(pCmdCtx, answer, "Select File to Remove", 0, "Remove Project File", OdString::kEmpty,
                   od(root + QLatin1Char('/'))))
    return;
  const QString relative = insideWorkingFolder(pCmdCtx, root, answer);
  if (!relative.isEmpty())
    projects->removeFileFromProject(od(relative));
}

void _reset_db_guid_cmd::execute(OdEdCommandContext*)
{
  IkvnConsole* console = getConsole();
  OdDbDatabasePtr pDb = OdDbDatabase::cast(console ? console->currentDatabase() : nullptr);
  if (pDb.isNull())
    throw OdError(eNotThatKindOfClass);
  if (IkvnApplication* app = getApplication())
    app->getDbGuid(pDb, true);
}

void _purgeproject_cmd::execute(OdEdCommandContext*)
{
  IkvnProjectManager* projects = getProjectManager();
  if (!projects)
    return;
  for (const QString& folder : projects->orphanResourceFolders())
    QDir(folder).removeRecursively();
}
