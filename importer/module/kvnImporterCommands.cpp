#include "kvnImporterCommands.h"

#include "kvnExportCommand.h"
#include "kvnImportModelFile.h"
#include "kvnReimport.h"

#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"

#include <QFileInfo>

#include <functional>

namespace
{
void print(OdEdCommandContext* pCmdCtx, const char* text)
{
  if (pCmdCtx && pCmdCtx->userIO())
    pCmdCtx->userIO()->putString(OdString(text));
}

// Keyword and cancel exceptions inside the body end the command quietly;
// a false answer prints the failure and ends it with the cancel exception.
void runQuietly(OdEdCommandContext* pCmdCtx, const std::function<bool()>& body, const char* failure)
{
  bool done = false;
  try
  {
    done = body();
  }
  catch (const OdEdKeyword&)
  {
    return;
  }
  catch (const OdEdCancel&)
  {
    return;
  }
  if (done)
    return;
  if (failure)
    print(pCmdCtx, failure);
  throw OdEdCancel();
}
} // namespace

void kvnMultiImportCommand::execute(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = OdDbDatabase::cast(pCmdCtx->baseDatabase());
  int result = 0;
  try
  {
    result = importModelFile(pDb, pCmdCtx->userIO(), OdString(), false, false, QString(), pCmdCtx);
  }
  catch (const OdEdKeyword&)
  {
    return;
  }
  catch (const OdEdCancel&)
  {
    return;
  }
  if (result != ImportDone)
    throw OdEdCancel();
}

void kvnMultiExportCommand::execute(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = OdDbDatabase::cast(pCmdCtx->baseDatabase());
  runQuietly(pCmdCtx, [&] { return exportCurrentDrawing(pDb, pCmdCtx->userIO()); }, nullptr);
}

void kvnMultiCheckUpdatedImportedFilesCommand::execute(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = OdDbDatabase::cast(pCmdCtx->baseDatabase());
  runQuietly(
    pCmdCtx,
    [&] { return reimportUpdatedFiles(projectReimportFolders(), pDb, pCmdCtx->userIO(), pCmdCtx); },
    "Incorrect excution!");
}

void kvnMultiReimportFileCommand::execute(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = OdDbDatabase::cast(pCmdCtx->baseDatabase());
  OdEdUserIO* io = pCmdCtx->userIO();
  // A refusal is said as an error, which fails the command (a script counts
  // it); only the user's own cancel ends it quietly.
  bool done = false;
  try
  {
    const QString path = io->getString(OD_T("Path to the file to reimport")).toQString();
    if (path.isEmpty() || !QFileInfo(path).isFile())
    {
      io->putError(OdString("File doesn't exist!"));
      return;
    }
    done = reimportImportedDrawing(path, pDb, io, pCmdCtx);
  }
  catch (const OdEdKeyword&)
  {
    return;
  }
  catch (const OdEdCancel&)
  {
    return;
  }
  if (!done)
    io->putError(OdString("Reimport failed!"));
}
