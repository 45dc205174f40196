/*
 * Asks the user for a target path and passes it to the BIM module found at run time. The context
 * and the module are checked before the try block, so those errors reach the caller, while an
 * OdError raised inside it ends in the console's commandAborted with no text printed here.
 */
#include "kvnCmdIfcCurrentProjectSaveAs.h"
#include "kvnIfcCommandSupport.h"

#include "IkvnConsole.h"
#include "kvnIBimModule.h"

#include "OdEdUserIO.h"

#include <QCoreApplication>

namespace
{
OdString tr(const char* text) { return OdString::fromQString(QCoreApplication::translate("QObject", text)); }
} // namespace

kvnCmdIfcCurrentProjectSaveAs::kvnCmdIfcCurrentProjectSaveAs() = default;
OdString kvnCmdIfcCurrentProjectSaveAs::groupName() const { return KVN_IFC_COMMAND_GROUP; }
OdString kvnCmdIfcCurrentProjectSaveAs::globalName() const { return OD_T("ifc_curr_proj_save_as"); }
bool kvnCmdIfcCurrentProjectSaveAs::implementPropertiesSource() { return false; }

void kvnCmdIfcCurrentProjectSaveAs::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr context = kvnIfcDrawingContext(pCmdCtx);
  OdDbDatabasePtr pDb = context->database();
  OdEdUserIO* io = context->userIO();
  IkvnBimModule* bim = kvnFindService<IkvnBimModule>();
  if (!bim)
    throw OdError(eNullPtr);
  const OdString filter = tr("ifc files (*.ifc)|*.ifc|");
  try
  {
    // Checked inside the try, so a context without user IO ends like a cancel instead of throwing
    // to the caller.
    if (!io)
      throw OdError(eNullPtr);
    OdString path;
    // The loop is left by a non-empty path or by an exception from getFilePath.
    while (path.isEmpty())
      path = io->getFilePath(tr("Select file to save"), 0x1000001, tr("Select file to save"), OD_T("ifc"), OdString(),
                             filter, OdString(), nullptr);
    const OdResult saved = bim->saveCurrentIfcProjectAs(path);
    if (saved != eOk)
      throw OdError(saved);
  }
  catch (const OdError&)
  {
    if (IkvnConsole* console = getConsole())
      console->commandAborted(pDb.get());
  }
}
