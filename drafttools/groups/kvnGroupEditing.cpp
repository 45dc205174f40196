/*
 * Finds the groups that hold given entities, changes their members and edits a new group name. The
 * way from an entity to its group is its list of persistent reactors, and the selection tracker
 * follows it to fill a set owned by the caller. Adding and removing share one template, which
 * compares the given entities with a copy of the member set and then changes the group in a single
 * call. The rename dialog only edits its own name field and reads the group dictionary to keep
 * that name free.
 */
#include "kvnGroupEditing.h"

#include "kvnGroupNames.h"
#include "kvnOptionKeys.h"

#include "OdDbEntity.h"
#include "OdDbGroup.h"
#include "OdError.h"

namespace kvn {
namespace groups {

bool findEntityGroup(const OdDbObjectId& entityId, OdDbObjectId& groupId)
{
  if (entityId.isNull() || entityId.isErased())
    return false;
  const OdDbEntityPtr entity = entityId.openObject();
  if (entity.isNull())
    return false;
  // An entity held by several groups yields the one listed first. When none is found, groupId
  // keeps the value it came in with.
  for (const OdDbObjectId& id : entity->getPersistentReactors())
  {
    if (id.isNull() || id.isErased())
      continue;
    if (OdDbGroup::cast(id.openObject()).isNull())
      continue;
    groupId = id;
    return true;
  }
  return false;
}

bool GroupSelSetTracker::append(const OdDbObjectId& entId, const OdDbSelectionMethod*)
{
  OdDbObjectId group;
  if (!findEntityGroup(entId, group))
    return false;
  m_groups->insert(group);
  return true;
}

bool GroupSelSetTracker::remove(const OdDbObjectId& entId, const OdDbSelectionMethod*)
{
  OdDbObjectId group;
  if (!findEntityGroup(entId, group))
    return false;
  // One deselected entity drops the whole group, even while other entities of that group stay
  // selected.
  m_groups->erase(group);
  return true;
}

namespace {

// Null when the id does not open; an object of another class throws (the
// pointer's conversion).
OdDbGroupPtr openGroup(const OdDbObjectId& groupId)
{
  return OdDbGroupPtr(groupId.openObject(OdDb::kForWrite));
}

bool opensAsEntity(const OdDbObjectId& id)
{
  return !OdDbEntityPtr(id.openObject()).isNull();
}

GroupIds membersOf(const OdDbGroup* group)
{
  OdDbObjectIdArray ids;
  group->allEntityIds(ids);
  return GroupIds(ids.begin(), ids.end());
}

// The given entities whose change of the member set takes, changed in the
// group in one call: their count; 0 for none or when the group refuses.
template <class Change, class Apply>
unsigned changeMembers(const OdDbObjectId& groupId, const OdDbObjectIdArray& entities, Change change, Apply apply)
{
  OdDbGroupPtr group = openGroup(groupId);
  if (group.isNull())
    return 0;
  GroupIds members = membersOf(group);
  OdDbObjectIdArray changed;
  // Each change also updates the copied set, so an entity given twice counts once: with members
  // {0, 1}, adding {4, 1, 4} appends only 4 and returns 1.
  for (const OdDbObjectId& id : entities)
    if (opensAsEntity(id) && change(members, id))
      changed.append(id);
  return !changed.isEmpty() && apply(*group, changed) == eOk ? changed.size() : 0u;
}

} // namespace

unsigned addToGroup(const OdDbObjectId& groupId, const OdDbObjectIdArray& entities)
{
  return changeMembers(
    groupId, entities, [](GroupIds& members, const OdDbObjectId& id) { return members.insert(id).second; },
    [](OdDbGroup& group, const OdDbObjectIdArray& missing) { return group.append(missing); });
}

unsigned removeFromGroup(const OdDbObjectId& groupId, const OdDbObjectIdArray& entities)
{
  return changeMembers(
    groupId, entities, [](GroupIds& members, const OdDbObjectId& id) { return members.erase(id) > 0; },
    [](OdDbGroup& group, const OdDbObjectIdArray& held) { return group.remove(held); });
}

} // namespace groups

namespace drafttools {
namespace ren {

RenameDialog::RenameDialog(OdDbDictionary* groups) : m_groups(groups)
{
  if (m_groups.isNull())
    throw OdError(eNullPtr);
}

OdString RenameDialog::keyPrefix() { return utils::prop::makeDialogKeyPrefix(OD_T("RenameDialog_20221215")); }

bool RenameDialog::getPropertyValues(OdPropContext& root) const
{
  root.addProperty(utils::prop::makeLowercaseKey(keyPrefix(), OD_T("kName")), name, OD_T("string"))
      .setVisibleName(OdString());
  return true;
}

bool RenameDialog::setPropertyValue(const OdString& path, const OdString& value, OdPropSource::Action_t&)
{
  // The key is published in lower case, hence the comparison that ignores case.
  const utils::prop::ParsedKey key = utils::prop::parsePropertyKey(keyPrefix(), path);
  if (key.key.isEmpty() || key.key.iCompare(OD_T("kName")))
    return false;
  // The group's current name is taken as well: typing "Trees" for the group "Trees" gives
  // "Trees_0".
  const OdString unique = groups::makeUniqueGroupName(m_groups.get(), value);
  if (!unique.isEmpty())
    name = unique;
  return true;
}

} // namespace ren
} // namespace drafttools
} // namespace kvn
