// The commands on the whole selection: select all, unselect all, inverse,
// delete, and select and unselect by the class of a picked sample.
#include "kvnPolygonSelection.h"
#include "kvnSelectByDialogs.h"
#include "kvnSelectionCommandFrame.h"

#include "kvnDraftToolsCommands.h"

#include "kvnSelectionAlgos.h"
#include "kvnSelectionHandOver.h"
#include "kvnTraversals.h"

#include "OdDbEntity.h"

namespace kvn {
namespace selection {
namespace {

using namespace kvn::utils::db;

// The working selection of the drawing; the warning and the end of the
// command when it is empty.
OdDbSelectionSetPtr requiredSelection(const CommandScope& scope, const char* title)
{
  OdDbSelectionSetPtr set = scope.workingSet();
  requireSelection(tr(title), set.get(), scope.db.get());
  return set;
}

} // namespace
} // namespace selection
} // namespace kvn

using namespace kvn::selection;
using namespace kvn::utils::db;

void _select_all_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) {
    if (!selectAllEntities(scope.console, scope.db.get()))
      throw OdEdCancel();
  });
}

void _unselect_all_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) {
    if (!clearWorkingSelection(scope.console, scope.db.get()))
      throw OdEdCancel();
  });
}

void _select_inverse_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) {
    requiredSelection(scope, "Select inverse");
    if (!invertSelection(scope.console, scope.db.get()))
      throw OdEdCancel();
  });
}

void _select_delete_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) {
    requiredSelection(scope, "Select delete");
    if (!eraseSelectedEntities(scope.console, scope.db.get(), scope.io()))
      throw OdEdCancel();
  });
}

void _select_by_sample_type_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) {
    OdRxClass* sampleClass = askSampleClass(scope.io(), scope.db.get(), OD_T("Select a sample:"));
    if (!sampleClass)
      return;
    OdDbSelectionSetPtr set = scope.workingSet();
    SelectBySampleTypeAlgo select(set.get(), sampleClass);
    if (traverseModelSpace(scope.db.get(), &select, OdDb::kForRead))
      commitSelection(set.get(), scope.console, true, scope.db.get());
  });
}

void _unselect_by_sample_type_func(OdEdCommandContext* pCmdCtx)
{
  runQuietly(pCmdCtx, [](const CommandScope& scope) {
    OdDbSelectionSetPtr set = requiredSelection(scope, "Unselect by sample type");
    OdRxClass* sampleClass = askSampleClass(scope.io(), scope.db.get(), OD_T("Select a sample:"));
    if (!sampleClass)
      return;
    // Members that are invalid, erased or not entities are dropped.
    OdDbSelectionSetPtr kept = membersNotOfClass(set.get(), scope.db.get(), sampleClass);
    showSelectionChange(false);
    commitSelection(kept.get(), scope.console, true, scope.db.get());
  });
}
