// "ifc_load": one IFC file chosen in the dialog, added to the drawing as an
// IFC project by the BIM module, then the report tables of the load.
#include "kvnIfcCommandSupport.h"
#include "kvnIfcCommands.h"
#include "kvnIfcReportTables.h"

#include "kvnDbIfcProjectInstance.h"
#include "kvnIBimModule.h"

#include "OdEdUserIO.h"

#include <QCoreApplication>
#include <QFileDialog>

void kvnCmdIfcLoad::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr context = kvnIfcDrawingContext(pCmdCtx);
  OdDbDatabasePtr pDb = context->database();
  IkvnBimModule* bim = getBimModule();
  if (!bim)
    throw OdError(eNullPtr);

  QString path;
  // Goes after the failure report: the flag is set last, however the run ends.
  std::unique_ptr<kvnIfcWaitingDialog> waiting;
  try
  {
    std::unique_ptr<QFileDialog> dialog = kvnMakeIfcFileDialog();
    path = kvnChooseIfcFile(*dialog);
    dialog.reset();
    if (path.isEmpty())
      return;
    waiting.reset(new kvnIfcWaitingDialog(QCoreApplication::translate("QObject", "Adding IFC Project...")));
    OdString key;
    const OdSmartPtr<kvnDbIfcProjectInstance> linked = bim->addIfcProjectInstance(pDb, OdString::fromQString(path), key);
    if (linked.isNull())
    {
      const QString why = bim->ifcProjectInstanceRefusal();
      throw why.isEmpty() ? OdError(eInvalidInput) : OdError(eInvalidInput, OdString::fromQString(why));
    }
    const OdSmartPtr<OdIfcFile> read = linked->getifcDb();
    if (!read.isNull() && !read->leftOutOnRead().isEmpty())
      context->userIO()->putString(OdString::fromQString(
        QCoreApplication::translate("QObject", "Left out of the file: %1.").arg(read->leftOutOnRead().toQString())));
    makeIfcLoadReportTables();
  }
  catch (const OdError& error)
  {
    kvnIfcCommandFailed(context, path, error);
  }
}
