/*
 * Asks for a scan file and attaches it to the model space of the command's database.
 * executeCommand settles the name first and creates the entity afterwards, so leaving early adds
 * nothing to the drawing. A typed name is tried as given and then through the project manager; an
 * empty answer leads on to the file dialog. Names that are not found and failed attachments are
 * reported through warn().
 */
#include "kvnPointCloudCommand.h"
#include "kvnCommandStrings.h"

#include "IkvnDocuments.h"
#include "IkvnConsole.h"
#include "IkvnProjectManager.h"
#include "kvnReadableFile.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbPointCloud.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdRxDynamicLinker.h"

#include <QFileInfo>
#include <QObject>

namespace
{
// A folder or a missing file does not count.
bool isScanFile(const QString& name) { return kvnIsReadableFile(name); }

// Through the host services' warning; the command line without them.
void warn(OdDbHostAppServices* pServices, OdEdUserIO* io, const QString& text)
{
  if (pServices)
    pServices->warning(nullptr, OdString::fromQString(text));
  else if (io)
    io->putString(OdString::fromQString(text));
}

QString notFound(const QString& name) { return QObject::tr("File \"%1\" was not found").arg(name); }
} // namespace

void kvnPointCloudCommand::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbDatabasePtr pDb = getDatabase();
  OdEdUserIO* io = pCmdCtx ? pCmdCtx->userIO() : nullptr;
  if (pDb.isNull() || !io)
    return;
  IkvnDocuments* app = kvnFindService<IkvnDocuments>();
  OdDbHostAppServices* pServices = app ? app->hostAppServices() : nullptr;
  const OdString prompt = OdString::fromQString(QObject::tr("Enter name of Point Cloud to open"));

  QString name;
  bool typed = true;
  if (pServices && pServices->getFILEDIA())
  {
    IkvnConsole* console = getConsole();
    // Without a console the input counts as typed; with FILEDIA off the console is not even asked.
    typed = !console || console->isCommandLineInput(pDb.get());
  }
  if (typed)
  {
    name = kvnUnquotedWord(io->getString(prompt).toQString().trimmed());
    if (!name.isEmpty() && !isScanFile(name))
      if (IkvnProjectManager* projects = getProjectManager())
        for (int kind : {1, 0})
        {
          // Kind 1 is tried first and wins when both lookups would find a file. If neither does,
          // the name stays as typed and appears so in the warning.
          const QString candidate = projects->projectFilePath(name, kind, pDb.get());
          if (isScanFile(candidate))
          {
            name = candidate;
            break;
          }
        }
    if (!name.isEmpty() && !isScanFile(name))
    {
      warn(pServices, io, notFound(name));
      return;
    }
  }
  if (name.isEmpty())
  {
    // Covers the dialog alone: an OdEdCancel thrown by getString() above would leave the command.
    try
    {
      name = io->getFilePath(prompt, OdEd::kGfpForOpen, OdString::fromQString(QObject::tr("Select File")),
                             OD_T("*.rcs"), OdString(), OD_T("*.rcs"))
               .toQString();
    }
    catch (const OdEdCancel&)
    {
      return;  // no file chosen: nothing to do
    }
    if (!name.isEmpty() && !isScanFile(name))
    {
      warn(pServices, io, notFound(name));
      return;
    }
  }
  if (name.isEmpty())
    return;

  // The entity class has to be registered before createObject() is called; the check of desc()
  // below tells whether loading achieved that.
  odrxDynamicLinker()->loadModule(OD_T("AcDbPointCloudObj"), true);
  if (!OdDbPointCloudEx::desc())
    throw OdError(OdResult(255));
  OdDbPointCloudExPtr pCloud = OdDbPointCloudEx::createObject();
  pCloud->setDatabaseDefaults(pDb);
  OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  // The absolute path: the drawing keeps its scan wherever it is opened from.
  const OdResult res =
    oddbCreatePointCloudExEntity(pSpace, pCloud, OdString::fromQString(QFileInfo(name).absoluteFilePath()),
                                 OdGePoint3d::kOrigin, 1.0, 0.0, OdGeVector3d::kZAxis);
  // A failed attachment ends in a warning and not in an exception.
  if (res != eOk)
    warn(pServices, io,
         QObject::tr("The point cloud \"%1\" was not attached: %2").arg(name, OdError(res).description().toQString()));
}
