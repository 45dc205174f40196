// The commands "reducemodel", "reducemodeldialog" and "reduceselection".
#include "kvnMeshReduceCommands.h"

#include "kvnMeshReduceCommandSet.h"
#include "kvnMeshReducer.h"
#include "kvnSelectionHandOver.h"

#include "ConfigurablePropBase.h"
#include "ConfigurablePropSimpleDialog.h"
#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdRxObjectImpl.h"

#include <QCoreApplication>

namespace {

// Throws eNotThatKindOfClass for a null context, one of another type or one with no database, so
// the commands use the result and its database unchecked.
OdDbCommandContext* drawingContext(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* pCtx = dynamic_cast<OdDbCommandContext*>(pCmdCtx);
  if (!pCtx || !pCtx->database())
    throw OdError(eNotThatKindOfClass);
  return pCtx;
}

// The panel in a dialog of the property services; true when accepted.
bool runPropertyDialog(kvnMeshReductionPanel& panel)
{
  ConfigurablePropBasePtr pSource = OdRxObjectImpl<ConfigurablePropBase>::createObject();
  using namespace std::placeholders;
  // The callbacks hold the panel by reference: reads go to values(), edits to set(), and the third
  // always answers false. The panel must outlive their use.
  pSource->setCallbacks([&panel](OdPropContext& root) { return panel.values(root); },
                        [&panel](const OdString& path, const OdString& value, OdPropSource::Action_t& action) {
                          return panel.set(path, value, action);
                        },
                        [](const OdString&, OdStringArray&, OdStringArray&) { return false; });
  kvn::utils::db::SourceDialogForm form;
  form.rootName = OdString();
  form.minimumWidth = 400;
  return kvn::utils::db::runSourceDialog(
      pSource.get(),
      OdString::fromQString(QCoreApplication::translate("kvnMeshReduceCommands", "Reduce Geometry Triangles")), form);
}

// Built empty at the first call and returned by reference, so the setter and reduceselection share
// one hook; while it is empty the property dialog runs.
ReduceSelectionDialog& dialogHook()
{
  static ReduceSelectionDialog hook;
  return hook;
}

} // namespace

void setReduceSelectionDialog(ReduceSelectionDialog dialog) { dialogHook() = std::move(dialog); }

void _reducemodel_func(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* pCtx = drawingContext(pCmdCtx);
  MeshReductionParams params;
  const int answer = pCtx->userIO()->getInt(OD_T("Percentage of Reduction (0 for auto):"), 0, 50);
  // The cast to unsigned tests both ends at once: -1 becomes 4294967295 and is refused like 101,
  // while 0 and 100 pass. A refused number ends the command without a message.
  if (unsigned(answer) > 100u)
    return;
  params.simplificationQualityPercentage = answer;
  QString report;
  // The two false flags ask for no copy and no worker thread: the open drawing itself is reduced
  // before this returns.
  kvnMeshReducer::makeDbReducedCopy(OdDbDatabasePtr(pCtx->database()), params, report, false, false, nullptr);
  pCtx->userIO()->putString(OdString::fromQString(report));
}

void _reducemodeldialog_func(OdEdCommandContext* pCmdCtx)
{
  kvnMeshReducer::reduceDbWithDialog(OdDbDatabasePtr(drawingContext(pCmdCtx)->database()));
}

void _reduceselection_func(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContext* pCtx = drawingContext(pCmdCtx);
  OdDbSelectionSetPtr pSet;
  try
  {
    pSet = pCtx->dbUserIO()->select(OD_T("Select Entities to Reduce"), 0);
  }
  catch (const OdEdEmptyInput&)
  {
  }
  // Runs before the count, so a selection left with no members here raises the error below.
  pSet = kvn::utils::db::editableMembers(pCtx->dbUserIO(), pSet);
  if (pSet->numEntities() == 0)
    throw OdError(eInvalidInput, OD_T("No Entities Selected"));
  ReductionState state;
  state.database = pCtx->database();
  for (const OdDbObjectId& id : pSet->objectIdArray())
    state.ids.append(id);
  kvnMeshReductionPanel panel(state);
  // Must come before the dialog, where a preview can already change the entities; the restore
  // after a cancel goes back to this state.
  panel.takeBackups();
  const bool accepted = dialogHook() ? dialogHook()(panel) : runPropertyDialog(panel);
  if (accepted)
  {
    // With nothing pending, an accepted dialog runs no further reduction and prints nothing.
    if (state.reductionPending)
    {
      // Drops the text of an earlier run, so that only this run's report is printed.
      state.report.clear();
      panel.reduce();
      pCtx->userIO()->putString(OdString::fromQString(state.report));
    }
  }
  else if (state.previewApplied)
    panel.restoreOriginals();
}

// The command's names of the panel's operations.
bool reductionOptionValues(kvnMeshReductionPanel& panel, OdPropContext& root) { return panel.values(root); }
bool setReductionOption(kvnMeshReductionPanel& panel, const OdString& path, const OdString& value,
                        OdPropSource::Action_t& action)
{
  return panel.set(path, value, action);
}
void backupReductionSelection(kvnMeshReductionPanel& panel) { panel.takeBackups(); }
void restoreReductionSelection(kvnMeshReductionPanel& panel) { panel.restoreOriginals(); }
