// The commands on the whole selection: select all, unselect all, inverse,
// delete, and select and unselect by the class of a picked sample.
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

// The class of the one entity picked at "Select a sample:"; null when none
// or more than one was picked.
OdRxClass* askSampleClass(const CommandScope& scope)
{
  OdDbSelectionSetPtr none = OdDbSelectionSet::createObject(scope.db.get());
  OdDbSelectionSetPtr picked = scope.io()->select(OD_T("Select a sample:"), OdEd::kSelSingleEntity, none.get());
  if (picked.isNull() || picked->numEntities() != 1)
    return nullptr;
  const OdDbObjectId id = picked->objectIdArray().first();
  if (!id.isValid() || id.isErased())
    return nullptr;
  OdDbEntityPtr sample = OdDbEntity::cast(id.openObject());
  return sample.isNull() ? nullptr : sample->isA();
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
    OdRxClass* sampleClass = askSampleClass(scope);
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
    OdRxClass* sampleClass = askSampleClass(scope);
    if (!sampleClass)
      return;
    // Members that are invalid, erased or not entities are dropped.
    OdDbSelectionSetPtr kept = OdDbSelectionSet::createObject(scope.db.get());
    for (const OdDbObjectId& id : entityIdsOf(set.get()))
    {
      OdDbEntityPtr entity = OdDbEntity::cast(id.openObject());
      if (!entity.isNull() && entity->isA() != sampleClass)
        kept->append(id);
    }
    showSelectionChange(false);
    commitSelection(kept.get(), scope.console, true, scope.db.get());
  });
}
