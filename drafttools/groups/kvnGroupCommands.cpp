// The group commands: "group_create" makes a group of picked entities with
// its panel; "group_add", "group_remove" and "group_ungroup" change the
// groups of picked entities; "group_rename" gives one group a free name.
#include "kvnGroupCommandFrame.h"
#include "kvnGroupNames.h"
#include "kvnGroupPanels.h"

#include "kvnDraftToolsCommands.h"
#include "kvnEditOptionsGroup.h"

#include "kvnDrawingHelpers.h"
#include "kvnSelectOnPointTracker.h"

#include "OdDbGroup.h"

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

} // namespace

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
