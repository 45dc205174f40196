/*
 * Keeps an ordered list of entity ids under a name and mirrors membership on the entities: each
 * one added gets the group as a persistent reactor, and each one removed loses it. Editing methods
 * check their input first, then change m_ids, then call link to bring the reactors in line. Erased
 * entities can stay in m_ids, so queries and the property setters work on the filtered copy from
 * liveIds, while index arguments of the editing methods count all entries. DWG filing stores the
 * list as it is; DXF leaves out null and erased ids.
 */
#include "OdDbGroup.h"

#include "OdDbAccessors.h"
#include "OdDbAnnotationAndData.h"
#include "OdDbDictionary.h"
#include "OdDbDxfFiler.h"
#include "OdDbFiler.h"

#include <unordered_set>

ODRX_DEFINE_MEMBERS_EX(OdDbGroup, OdDbObject, ODDB_ANNO_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("GROUP"), ODDB_ANNO_APP)

namespace
{
const OdInt16 kVersion = 1;
}

OdDbGroup::OdDbGroup() = default;

OdString OdDbGroup::name() const
{
  assertReadEnabled();
  // The key in the owning dictionary takes precedence over m_name, which serves only when there is
  // no owner, the owner is no dictionary or it has no key for this group.
  if (!ownerId().isNull())
  {
    OdDbDictionaryPtr pDict = OdDbDictionary::cast(ownerId().openObject());
    if (!pDict.isNull())
    {
      const OdString key = pDict->nameAt(objectId());
      if (!key.isEmpty())
        return key;
    }
  }
  return m_name;
}

OdResult OdDbGroup::setName(const OdString& name)
{
  if (name.isEmpty() || !OdDbDictionary::isValidKey(name))
    return eInvalidInput;
  assertWriteEnabled();
  if (!ownerId().isNull())
  {
    OdDbDictionaryPtr pDict = OdDbDictionary::cast(ownerId().openObject(OdDb::kForWrite));
    if (!pDict.isNull())
    {
      const OdString key = pDict->nameAt(objectId());
      // The dictionary is renamed before m_name is touched, so a refused key leaves both names as
      // they were. A group the dictionary has no entry for just gets the new m_name.
      if (!key.isEmpty() && key != name && !pDict->setName(key, name))
        return eDuplicateKey;
    }
  }
  m_name = name;
  return eOk;
}

ODDB_GET_SET_REF(OdDbGroup, OdString, description, setDescription, m_description)
ODDB_GET(OdDbGroup, bool, isAnonymous, m_anonymous)
void OdDbGroup::setAnonymous()
{
  setAnonymous(true);
}
ODDB_SET(OdDbGroup, bool, setAnonymous, m_anonymous)
ODDB_GET_SET(OdDbGroup, bool, isSelectable, setSelectable, m_selectable)

void OdDbGroup::link(const OdDbObjectId& id, bool member) const
{
  const OdDbObjectId self = objectId();
  if (self.isNull() || id.isNull() || id.isErased())
    return;
  OdDbObjectPtr pObject = id.openObject(OdDb::kForWrite);
  if (pObject.isNull() || pObject->hasPersistentReactor(self) == member)
    return;
  if (member)
    pObject->addPersistentReactor(self);
  else
    pObject->removePersistentReactor(self);
}

OdResult OdDbGroup::subErase(bool erasing)
{
  const OdResult res = OdDbObject::subErase(erasing);
  if (res != eOk)
    return res;
  // m_ids is kept when the group is erased, so that unerasing can run the same loop and attach the
  // reactors again.
  for (OdUInt32 i = 0; i < m_ids.size(); ++i)
    link(m_ids[i], !erasing);
  return eOk;
}

OdResult OdDbGroup::checkNewId(const OdDbObjectId& id) const
{
  if (id.isNull())
    return eNullObjectId;
  // A group that is not in a database yet has nothing to compare with, so ids from any database
  // pass here.
  if (database() && id.database() != database())
    return eInvalidInput;
  if (m_ids.contains(id))
    return eDuplicateKey;
  return eOk;
}

OdResult OdDbGroup::append(const OdDbObjectId& id)
{
  return insertAt(m_ids.size(), id);
}
OdResult OdDbGroup::append(const OdDbObjectIdArray& ids)
{
  assertWriteEnabled();
  // One pass over the members and one over the new ids, however many.
  std::unordered_set<OdDbObjectId> seen(m_ids.begin(), m_ids.end());
  // All ids are checked before the first change, so a bad one leaves the group untouched. The set
  // also catches repeats within ids: adding B, B to a group of A fails at the second B and adds
  // neither.
  for (OdUInt32 i = 0; i < ids.size(); ++i)
  {
    if (ids[i].isNull())
      return eNullObjectId;
    if (database() && ids[i].database() != database())
      return eInvalidInput;
    if (!seen.insert(ids[i]).second)
      return eDuplicateKey;
  }
  m_ids.append(ids);
  for (OdUInt32 i = 0; i < ids.size(); ++i)
    link(ids[i], true);
  return eOk;
}
OdResult OdDbGroup::prepend(const OdDbObjectId& id)
{
  return insertAt(0, id);
}
OdResult OdDbGroup::insertAt(OdUInt32 index, const OdDbObjectId& id)
{
  assertReadEnabled();
  // An index equal to the size is allowed and adds at the end, which is how append uses it.
  if (index > m_ids.size())
    return eInvalidIndex;
  const OdResult res = checkNewId(id);
  if (res != eOk)
    return res;
  assertWriteEnabled();
  m_ids.insertAt(index, id);
  link(id, true);
  return eOk;
}
OdResult OdDbGroup::remove(const OdDbObjectId& id)
{
  assertReadEnabled();
  OdUInt32 index = 0;
  if (!m_ids.find(id, index))
    return eKeyNotFound;
  assertWriteEnabled();
  m_ids.removeAt(index);
  link(id, false);
  return eOk;
}
OdResult OdDbGroup::remove(const OdDbObjectIdArray& ids)
{
  assertReadEnabled();
  const std::unordered_set<OdDbObjectId> members(m_ids.begin(), m_ids.end());
  // One id that is no member refuses the whole call before anything is removed.
  for (OdUInt32 i = 0; i < ids.size(); ++i)
    if (!members.count(ids[i]))
      return eKeyNotFound;
  assertWriteEnabled();
  // As a set, ids given twice do no harm and are unlinked once: removing B, B from A, B, C leaves
  // A, C in their old order.
  const std::unordered_set<OdDbObjectId> gone(ids.begin(), ids.end());
  OdDbObjectIdArray kept;
  kept.reserve(m_ids.size());
  for (OdUInt32 i = 0; i < m_ids.size(); ++i)
    if (!gone.count(m_ids[i]))
      kept.append(m_ids[i]);
  m_ids = kept;
  for (const OdDbObjectId& id : gone)
    link(id, false);
  return eOk;
}
OdResult OdDbGroup::removeAt(OdUInt32 index)
{
  assertReadEnabled();
  if (index >= m_ids.size())
    return eInvalidIndex;
  assertWriteEnabled();
  // Copied first, because after removeAt the slot holds the next entry or none at all.
  const OdDbObjectId removed = m_ids[index];
  m_ids.removeAt(index);
  link(removed, false);
  return eOk;
}
OdResult OdDbGroup::replace(const OdDbObjectId& oldId, const OdDbObjectId& newId)
{
  assertReadEnabled();
  OdUInt32 index = 0;
  if (!m_ids.find(oldId, index))
    return eKeyNotFound;
  // Replacing an id by itself has to skip checkNewId, which would report it as a duplicate; the
  // call then succeeds with no change of reactors.
  if (newId != oldId)
  {
    const OdResult res = checkNewId(newId);
    if (res != eOk)
      return res;
  }
  assertWriteEnabled();
  m_ids[index] = newId;
  if (newId != oldId)
  {
    link(oldId, false);
    link(newId, true);
  }
  return eOk;
}
OdResult OdDbGroup::transfer(OdUInt32 fromIndex, OdUInt32 toIndex, OdUInt32 numItems)
{
  assertReadEnabled();
  const OdUInt32 n = m_ids.size();
  if (numItems == 0)
    return eOk;
  // Written as subtractions because fromIndex + numItems could wrap around; the two tests before
  // them keep n - fromIndex and n - toIndex from wrapping.
  if (fromIndex >= n || toIndex >= n || numItems > n - fromIndex || numItems > n - toIndex)
    return eInvalidIndex;
  assertWriteEnabled();
  OdDbObjectIdArray moved;
  for (OdUInt32 i = 0; i < numItems; ++i)
    moved.append(m_ids[fromIndex + i]);
  // The second argument is the last index removed. toIndex is the block's place in the finished
  // list: moving 2 items from 0 to 2 in A B C D E leaves C D E, then gives C D A B E.
  m_ids.removeSubArray(fromIndex, fromIndex + numItems - 1);
  for (OdUInt32 i = 0; i < numItems; ++i)
    m_ids.insertAt(toIndex + i, moved[i]);
  return eOk;
}
void OdDbGroup::clear()
{
  assertWriteEnabled();
  const OdDbObjectIdArray removed = m_ids;
  m_ids.clear();
  for (OdUInt32 i = 0; i < removed.size(); ++i)
    link(removed[i], false);
}
void OdDbGroup::reverse()
{
  assertWriteEnabled();
  const OdUInt32 n = m_ids.size();
  for (OdUInt32 i = 0; i < n / 2; ++i)
    std::swap(m_ids[i], m_ids[n - 1 - i]);
}
bool OdDbGroup::has(const OdDbEntity* pEntity) const
{
  return pEntity && has(pEntity->objectId());
}
// An erased entity counts as absent here even while its id is still in m_ids.
bool OdDbGroup::has(const OdDbObjectId& id) const
{
  assertReadEnabled();
  return !id.isNull() && !id.isErased() && m_ids.contains(id);
}

OdDbObjectIdArray OdDbGroup::liveIds() const
{
  assertReadEnabled();
  OdDbObjectIdArray ids;
  for (OdUInt32 i = 0; i < m_ids.size(); ++i)
    if (!m_ids[i].isNull() && !m_ids[i].isErased())
      ids.append(m_ids[i]);
  return ids;
}
OdUInt32 OdDbGroup::numEntities() const
{
  return liveIds().size();
}
OdUInt32 OdDbGroup::allEntityIds(OdDbObjectIdArray& ids) const
{
  ids = liveIds();
  return ids.size();
}
OdResult OdDbGroup::getIndex(const OdDbObjectId& id, OdUInt32& index) const
{
  // The index is a position among the live ids: in A, B, C with B erased, C has index 1.
  const OdDbObjectIdArray ids = liveIds();
  return ids.find(id, index) ? eOk : eKeyNotFound;
}

namespace
{
// Ids that do not open as an entity are passed over. The first error ends the loop, and entities
// changed before it keep their new value.
template <class F> OdResult forEachEntity(const OdDbObjectIdArray& ids, F f)
{
  for (OdUInt32 i = 0; i < ids.size(); ++i)
  {
    OdDbEntityPtr pEnt = OdDbEntity::cast(ids[i].openObject(OdDb::kForWrite));
    if (pEnt.isNull())
      continue;
    const OdResult res = f(pEnt.get());
    if (res != eOk)
      return res;
  }
  return eOk;
}
} // namespace

OdResult OdDbGroup::setColorIndex(OdUInt16 colorIndex)
{
  return forEachEntity(liveIds(), [&](OdDbEntity* p) { return p->setColorIndex(colorIndex); });
}
OdResult OdDbGroup::setLayer(const OdString& layerName)
{
  return forEachEntity(liveIds(), [&](OdDbEntity* p) { return p->setLayer(layerName); });
}
OdResult OdDbGroup::setVisibility(OdDb::Visibility visibility)
{
  return forEachEntity(liveIds(), [&](OdDbEntity* p) { return p->setVisibility(visibility); });
}

OdResult OdDbGroup::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbObject::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  if (!OdDbAnnoFiling::readVersion(pFiler, kVersion, OD_T("OdDbGroup")))
    return pFiler->filerStatus();
  m_name = pFiler->rdString();
  m_description = pFiler->rdString();
  m_anonymous = pFiler->rdBool();
  m_selectable = pFiler->rdBool();
  // Read into a local list, so a failed read leaves m_ids as it was, though the name, description
  // and flags have already been replaced. The order of reads must match dwgOutFields.
  OdDbObjectIdArray ids;
  if (!OdDbAnnoFiling::readIds(pFiler, ids, true))
    return pFiler->filerStatus();
  m_ids = ids;
  return pFiler->filerStatus();
}

void OdDbGroup::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kVersion);
  pFiler->wrString(m_name);
  pFiler->wrString(m_description);
  pFiler->wrBool(m_anonymous);
  pFiler->wrBool(m_selectable);
  OdDbAnnoFiling::writeIds(pFiler, m_ids, true);
}

void OdDbGroup::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbObject::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbGroup"));
  pFiler->wrString(300, m_description);
  pFiler->wrInt16(70, m_anonymous ? 1 : 0);
  pFiler->wrInt16(71, m_selectable ? 1 : 0);
  // dxfInFields refuses a null 340, so such an entry must not be written.
  for (OdUInt32 i = 0; i < m_ids.size(); ++i)
    if (!m_ids[i].isNull() && !m_ids[i].isErased())
      pFiler->wrObjectId(340, m_ids[i]);
}

OdResult OdDbGroup::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbObject::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  if (!pFiler->atSubclassData(OD_T("AcDbGroup")))
    return eBadSubclassMarker;
  OdDbObjectIdArray ids;
  while (!pFiler->atEOF())
  {
    switch (pFiler->nextItem())
    {
    case 300: m_description = pFiler->rdString(); break;
    case 70: m_anonymous = pFiler->rdInt16() != 0; break;
    case 71: m_selectable = pFiler->rdInt16() != 0; break;
    case 340:
    {
      const OdDbObjectId id = pFiler->rdObjectId();
      // A null or repeated id fails the whole read, and m_ids keeps its earlier content.
      if (id.isNull() || ids.contains(id))
        return eInvalidInput;
      ids.append(id);
      break;
    }
    // An unknown code ends the section and is handed back for the next reader. The goto is needed
    // because a break would leave only the switch.
    default: pFiler->pushBackItem(); goto done;
    }
  }
done:
  // Reached at the end of the data as well; a section without any 340 leaves the group empty.
  m_ids = ids;
  return eOk;
}
