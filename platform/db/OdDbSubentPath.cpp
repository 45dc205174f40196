/*
 * Implements sub-entity paths, a list of object ids with a sub-entity id: copying the list out as
 * stubs, comparing two paths, and building a path of a single entity.
 */
#include "OdDbSubentPath.h"

const OdDbSubentId OdDbSubentId::kNull;

void OdDbBaseFullSubentPath::objectIds(OdDbStubPtrArray& objectIds) const
{
  objectIds.clear();
  objectIds.reserve(m_objectIds.size());
  for (const OdDbObjectId& id : m_objectIds)
    objectIds.append(id.stub());
}

bool OdDbBaseFullSubentPath::operator==(const OdDbBaseFullSubentPath& other) const
{
  // Equal sizes are settled first, so the loop can index both lists; the order of the ids matters.
  if (m_subentId != other.m_subentId || m_objectIds.size() != other.m_objectIds.size())
    return false;
  for (unsigned int i = 0; i < m_objectIds.size(); ++i)
    if (m_objectIds[i] != other.m_objectIds[i])
      return false;
  return true;
}

OdDbFullSubentPath::OdDbFullSubentPath(const OdDbObjectId& entId, OdDb::SubentType type, OdGsMarker index)
  : OdDbBaseFullSubentPath(type, index)
{
  m_objectIds.append(entId);
}

OdDbFullSubentPath::OdDbFullSubentPath(const OdDbObjectId& entId, const OdDbSubentId& subentId)
{
  m_objectIds.append(entId);
  m_subentId = subentId;
}

OdDbObjectId OdDbFullSubentPath::entityId() const
{
  // The entity is the last id: {A, B, C} gives C, and an empty path a null id.
  const unsigned int n = m_objectIds.size();
  return n ? m_objectIds[n - 1] : OdDbObjectId();
}
