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
  OdDbObjectPtr object = entityId.openObject();
  if (object.isNull())
    return false;
  if (!object->isKindOf(OdDbEntity::desc()))
    throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
  for (const OdDbObjectId& id : object->getPersistentReactors())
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
  m_groups->erase(group);
  return true;
}

namespace {

OdDbGroupPtr openGroup(const OdDbObjectId& groupId)
{
  OdDbObjectPtr object = groupId.openObject(OdDb::kForWrite);
  if (object.isNull())
    return OdDbGroupPtr();
  if (!object->isKindOf(OdDbGroup::desc()))
    throw OdError_NotThatKindOfClass(object->isA(), OdDbGroup::desc());
  return OdDbGroupPtr(object);
}

bool opensAsEntity(const OdDbObjectId& id)
{
  OdDbObjectPtr object = id.openObject();
  if (object.isNull())
    return false;
  if (!object->isKindOf(OdDbEntity::desc()))
    throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
  return true;
}

GroupIds membersOf(const OdDbGroup* group)
{
  OdDbObjectIdArray ids;
  group->allEntityIds(ids);
  return GroupIds(ids.begin(), ids.end());
}

} // namespace

unsigned addToGroup(const OdDbObjectId& groupId, const OdDbObjectIdArray& entities)
{
  OdDbGroupPtr group = openGroup(groupId);
  if (group.isNull())
    return 0;
  GroupIds members = membersOf(group);
  OdDbObjectIdArray missing;
  for (const OdDbObjectId& id : entities)
    if (opensAsEntity(id) && members.insert(id).second)
      missing.append(id);
  return !missing.isEmpty() && group->append(missing) == eOk ? missing.size() : 0u;
}

unsigned removeFromGroup(const OdDbObjectId& groupId, const OdDbObjectIdArray& entities)
{
  OdDbGroupPtr group = openGroup(groupId);
  if (group.isNull())
    return 0;
  GroupIds members = membersOf(group);
  OdDbObjectIdArray held;
  for (const OdDbObjectId& id : entities)
    if (opensAsEntity(id) && members.erase(id) > 0)
      held.append(id);
  return !held.isEmpty() && group->remove(held) == eOk ? held.size() : 0u;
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
  const utils::prop::ParsedKey key = utils::prop::parsePropertyKey(keyPrefix(), path);
  if (key.key.isEmpty() || key.key.iCompare(OD_T("kName")))
    return false;
  const OdString unique = groups::makeUniqueGroupName(m_groups.get(), value);
  if (!unique.isEmpty())
    name = unique;
  return true;
}

} // namespace ren
} // namespace drafttools
} // namespace kvn
