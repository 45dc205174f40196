// "ifc_merge": two IFC files chosen one after the other, the first combined
// into the second, and the second written next to itself as
// "<name>_MERGED.ifc". The drawing is not changed.
#include "kvnCmdIfcMerge.h"
#include "kvnIfcCommandSupport.h"
#include "kvnIfcCommands.h"
#include "kvnIfcServices.h"

#include "kvnIBimModule.h"

#include "OdEdUserIO.h"
#include "OdIfcFile.h"
#include "OdIfcModelOps.h"

#include <QCoreApplication>
#include <QFileDialog>

#include <algorithm>

namespace
{
QString tr(const char* text) { return QCoreApplication::translate("QObject", text); }

// Without a user IO the text is dropped and the merge goes on.
void say(OdDbCommandContext* context, const QString& text)
{
  if (OdEdUserIO* io = context->userIO())
    io->putString(OdString::fromQString(text));
}
} // namespace

void openIfcModel(const OdString& path, OdIfcFilePtr& database, kvn::ifc::ServicesManager& services,
                  OdDAI::ModelPtr& model, int mode)
{
  database = services.createDatabase(0);
  if (database.isNull())
    throw OdError(eFileReadError);
  if (database->readFile(path) != eOk)
  {
    // The general description and the reader's own message are joined by ": ", so that the failure
    // line can show both after the file name.
    OdString reason = OdError(eFileReadError).description();
    if (!database->errorMessage().isEmpty())
      reason += OD_T(": ") + database->errorMessage();
    throw OdError(eFileReadError, reason);
  }
  // Appended before composeEntities runs, so that the type is already in the list the composing
  // works with.
  database->getContext().getGeometryComposeTypes().append(OdIfc::OdIfcEntityType(877));
  const OdResult composed = database->composeEntities();
  // Just these two results end the opening; after another result that is not eOk the model is
  // still fetched and used.
  if (composed == eCopyFailed || composed == eNullPtr)
    throw OdError(composed);
  model = database->getModel(mode);
  if (model.isNull())
    throw OdError(eNullPtr);
}

QString kvnMergedIfcFileName(const QString& secondPath)
{
  // The clamp matters for paths under four characters: "a.b" gives left(0) and so "_MERGED.ifc",
  // while a length of -1 would make left() keep the whole string.
  return secondPath.left(std::max(0, secondPath.size() - 4)) + QStringLiteral("_MERGED.ifc");
}

void kvnCmdIfcMerge::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr context = kvnIfcDrawingContext(pCmdCtx);
  OdDbDatabasePtr pDb = context->database();
  // The merge makes no call to the module; it only requires it to be there. The error is thrown
  // outside the try, so it goes to the caller.
  if (!kvnFindService<IkvnBimModule>())
    throw OdError(eNullPtr);

  // opening names the file being opened, for the failure line; while it is empty that line says
  // "(none chosen)".
  QString firstPath, secondPath, opening;
  std::unique_ptr<kvnIfcWaitingDialog> waiting;
  // Declared before the databases and models, so that an exit which skips release() also destroys
  // those first.
  std::unique_ptr<kvn::ifc::ServicesManager> services;
  OdIfcFilePtr firstDb, secondDb;
  OdDAI::ModelPtr firstModel, secondModel;
  // Models and databases go before the services that made them.
  auto release = [&]() {
    firstModel.release();
    secondModel.release();
    firstDb.release();
    secondDb.release();
    services.reset();
  };
  try
  {
    std::unique_ptr<QFileDialog> dialog = kvnMakeIfcFileDialog();
    firstPath = kvnChooseIfcFile(*dialog);
    // The second choice opens where the first left the dialog, also after a cancel.
    secondPath = kvnChooseIfcFile(*dialog);
    dialog.reset();
    // A cancelled choice ends the merge quietly.
    if (firstPath.isEmpty() || secondPath.isEmpty())
      return;
    services.reset(new kvn::ifc::ServicesManager);
    waiting.reset(new kvnIfcWaitingDialog(tr("Loading IFC models...")));
    opening = firstPath;
    openIfcModel(OdString::fromQString(firstPath), firstDb, *services, firstModel, 2);
    opening = secondPath;
    openIfcModel(OdString::fromQString(secondPath), secondDb, *services, secondModel, 2);
    const OdDAIObjectId combined = OdIfc::ModelOps::ifcCombineModels(firstModel.get(), secondModel.get(),
                                                                     OdIfc::ModelOps::MergeLevel(2));
    const QString merged = kvnMergedIfcFileName(secondPath);
    // A refused combine and a failed write are reported without a throw, so the command ends
    // normally and commandAborted is not called.
    if (!combined.isValid() || combined.isErased())
      say(context, tr("\"%1\" cannot be combined into \"%2\": nothing was written.").arg(firstPath, secondPath));
    else if (secondDb->writeFile(OdString::fromQString(merged), false) != eOk)
      say(context, tr("The merged IFC file \"%1\" could not be written.").arg(merged));
    release();
  }
  catch (const OdError& error)
  {
    // The databases are gone before the failure is printed; the waiting dialog's flag is set
    // later, when the function returns.
    release();
    kvnIfcCommandFailed(context, opening, error);
  }
}
