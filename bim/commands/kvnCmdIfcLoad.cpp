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

namespace
{
// The products of a file read that have a representation, openings left out.
int productsWithAShape(const OdSmartPtr<OdIfcFile>& file)
{
  OdDAI::ModelPtr model = file.isNull() ? OdDAI::ModelPtr() : file->getModelInMode();
  if (model.isNull())
    return 0;
  int n = 0;
  for (const OdDAIObjectId& id : model->getEntityExtent("ifcproduct"))
  {
    OdDAI::ApplicationInstancePtr product = id.openObject();
    n += !product.isNull() && !product->isKindOf("IfcFeatureElementSubtraction") && product->testAttr("representation");
  }
  return n;
}
} // namespace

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
    if (linked->lastLoadCounts().drawn == 0 && linked->lastLoadCounts().skipped == 0)
      if (const int outside = productsWithAShape(read))
        context->userIO()->putString(OdString::fromQString(
          QCoreApplication::translate("QObject", "No product of the file is drawn, of %n with a shape: a link draws those its "
                                                 "project's spatial structure holds (importIfcAdv brings in every one).",
                                      nullptr, outside)));
    makeIfcLoadReportTables();
  }
  catch (const OdError& error)
  {
    kvnIfcCommandFailed(context, path, error);
  }
}
