// The group commands: "group_create" makes a group of picked entities with
// its panel; "group_add", "group_remove" and "group_ungroup" change the
// groups of picked entities; "group_rename" gives one group a free name.
#include "kvnGroupCommandFrame.h"
#include "kvnGroupEditing.h"
#include "kvnGroupNames.h"
#include "kvnGroupPanels.h"

#include "kvnDraftToolsCommands.h"
#include "kvnEditOptionsGroup.h"

#include "kvnDrawingHelpers.h"
#include "kvnSelectOnPointTracker.h"

#include "OdDbGroup.h"
#include "OdStaticRxObject.h"
#include "IkvnMainWindow.h"

#include <QDialogButtonBox>
#include <QMainWindow>

#include <QSettings>

using namespace kvn::groups;
using kvn::utils::selection::tracker::GroupSelectionScope;

namespace {

// The valid ids of the set in its order; a null or erased one is the
// null-object-id error.
OdDbObjectIdArray memberIds(const OdDbSelectionSet* set)
{
  OdDbObjectIdArray ids = set->objectIdArray();
  for (const OdDbObjectId& id : ids)
    if (id.isNull() || id.isErased())
      throw OdError(eNullObjectId);
  return ids;
}

// One group of the run's options; false when the pass must start again.
bool createGroup(const GroupScope& scope, kvn::drafttools::create::Options& options, bool& multiInsert,
                 QSettings* settings, OdDbDictionary* groups)
{
  using namespace kvn::drafttools;
  options.name = makeUniqueGroupName(groups, options.name);
  if (options.name.isEmpty())
    throw OdError(eInvalidInput);
  create::CreatePanel panel(scope.db.get(), &options, &multiInsert, groups);
  loadEditOptionsSettings(scope.db, multiInsert, groupCreateKeyRoot());
  panel.show();
  kvn::utils::DatabaseTransactionScope pass(scope.db.get(), true);
  GroupSelectionScope groupSelection(true);
  OdDbSelectionSetPtr set;
  try
  {
    set = askEntities(scope, tr("Select entities:"), true);
  }
  catch (const create::RestartRequiredException&)
  {
    scope.console->resetInput(scope.db.get());
    return false;
  }
  const OdDbObjectIdArray ids = memberIds(set);
  if (options.doCreateBy != 0 && options.doCreateBy != 1)
    throw OdError(eInvalidInput);
  OdDbGroupPtr group = OdDbGroup::createObject();
  group->setSelectable(true);
  OdDbDictionaryPtr writable = scope.groups(OdDb::kForWrite);
  // Stored first: a group in the drawing is a reactor of what it holds.
  if (options.doCreateBy == 1)
  {
    writable->setAt(OD_T("*"), group);
    group->setAnonymous();
  }
  else
  {
    writable->setAt(options.name, group);
    group->setName(options.name);
    group->setDescription(options.description);
  }
  if (group->append(ids) != eOk)
    throw OdError(eInvalidInput);
  group.release();
  writable.release();
  scope.refresh();
  options.save(settings);
  pass.commit();
  return true;
}

// The groups of the entities picked at "Select any group:".
GroupIds askGroups(const GroupScope& scope, bool offerCurrent, int options = 0)
{
  GroupIds picked;
  OdStaticRxObject<GroupSelSetTracker> tracker(&picked);
  for (;;)
  {
    askEntities(scope, tr("Select any group:"), offerCurrent, &tracker, options);
    if (!picked.empty())
      return picked;
  }
}

// The ids of the entities picked at the prompt; the selection is emptied.
OdDbObjectIdArray askMembers(const GroupScope& scope, const OdString& prompt)
{
  OdDbSelectionSetPtr set = askEntities(scope, prompt, true);
  const OdDbObjectIdArray ids = set->objectIdArray();
  scope.console->clearSelection(scope.db.get());
  set->clear();
  return ids;
}

// The proposal of the rename dialog, stored when applied: the whole rename
// is one transaction, so a refused store keeps the old name and entry.
void renameGroup(const GroupScope& scope, const OdDbObjectId& groupId)
{
  using namespace kvn::drafttools;
  OdDbDictionaryPtr groups = scope.groups();
  OdDbGroupPtr group = groupId.safeOpenObject();
  const OdString oldName = group->name();
  const OdString proposal = group->isAnonymous() ? tr("Default") : oldName;
  group.release();
  ren::RenameDialog dialog(groups);
  dialog.name = makeUniqueGroupName(groups, proposal);
  if (dialog.name.isEmpty())
    throw OdError(eInvalidInput);
  auto apply = std::make_shared<ren::DialogApplyButtonAlgo>(&dialog);
  IkvnMainWindow* app = kvnFindService<IkvnMainWindow>();
  dialog.show(tr("Group rename"), QDialogButtonBox::Apply | QDialogButtonBox::Close, apply,
              app ? app->mainWindow() : nullptr);
  if (!apply->applied() || dialog.name.isEmpty() || !groups->has(oldName))
    return;
  if (groups->getAt(oldName) != groupId)
    throw OdError(OdResult(399));
  kvn::utils::DatabaseTransactionScope rename(scope.db.get(), true);
  OdDbDictionaryPtr writable = scope.groups(OdDb::kForWrite);
  writable->remove(oldName);
  OdDbGroupPtr renamed = groupId.safeOpenObject(OdDb::kForWrite);
  renamed->setName(dialog.name);
  renamed->setAnonymous(false);
  if (!writable->setAt(dialog.name, renamed).isValid())
    throw OdError(OdResult(399));
  renamed.release();
  writable.release();
  rename.commit();
}

} // namespace

void _group_add_func(OdEdCommandContext* pCmdCtx)
{
  runGroupCommand(
      pCmdCtx,
      [](const GroupScope& scope) {
        GroupSelectionScope groupSelection(true);
        for (;;)
        {
          const OdDbObjectIdArray entities = askMembers(scope, tr("Select any entity to add:"));
          for (const OdDbObjectId& groupId : askGroups(scope, false))
            addToGroup(groupId, entities);
          scope.refresh();
        }
      },
      [](const GroupScope& scope) { scope.refresh(); });
}

void _group_remove_func(OdEdCommandContext* pCmdCtx)
{
  runGroupCommand(
      pCmdCtx,
      [](const GroupScope& scope) {
        GroupSelectionScope noGroupSelection(false);
        const OdDbObjectIdArray entities = askMembers(scope, tr("Select any entity to remove:"));
        GroupIds picked;
        {
          GroupSelectionScope groupSelection(true);
          picked = askGroups(scope, false);
        }
        for (const OdDbObjectId& groupId : picked)
          removeFromGroup(groupId, entities);
      },
      [](const GroupScope& scope) { scope.refresh(); });
}

void _group_ungroup_func(OdEdCommandContext* pCmdCtx)
{
  runGroupCommand(
      pCmdCtx,
      [](const GroupScope& scope) {
        GroupSelectionScope groupSelection(true);
        for (;;)
        {
          for (const OdDbObjectId& groupId : askGroups(scope, true))
          {
            OdDbObjectPtr group = groupId.openObject(OdDb::kForWrite);
            if (!group.isNull())
              group->erase();
          }
          scope.refresh();
        }
      },
      [](const GroupScope&) {});
}

void _group_rename_func(OdEdCommandContext* pCmdCtx)
{
  runGroupCommand(
      pCmdCtx,
      [](const GroupScope& scope) {
        GroupSelectionScope groupSelection(true);
        for (;;)
        {
          scope.refresh();
          const GroupIds picked = askGroups(scope, false, OdEd::kSelSingleEntity | OdEd::kSelSinglePass);
          if (picked.size() == 1)
            renameGroup(scope, *picked.begin());
        }
      },
      [](const GroupScope& scope) { scope.refresh(); });
}

void _group_create_func(OdEdCommandContext* pCmdCtx)
{
  runGroupCommand(
      pCmdCtx,
      [](const GroupScope& scope) {
        QSettings* settings = kvn::drafttools::applicationSettings();
        if (!settings)
          throw OdError(eNullPtr);
        kvn::drafttools::create::Options options;
        options.load(settings);
        OdDbDictionaryPtr groups = scope.groups();
        bool multiInsert = false;
        for (;;)
        {
          if (createGroup(scope, options, multiInsert, settings, groups) && !multiInsert)
            return;
        }
      },
      [](const GroupScope& scope) { scope.refresh(); });
}
