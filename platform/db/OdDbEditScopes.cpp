/*
 * Keeps counters in the database, and one per thread for rebuilds, that scope objects raise when
 * made and lower when destroyed. The refusal check reads them to decide whether a locked layer
 * blocks a write. Transforms share a map from an entity's stub to its number of running moves,
 * where an entry left at zero means already moved.
 */
#include "OdDbEditScopes.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabaseImpl.h"
#include "OdDbEntity.h"
#include "OdDbLayerTableRecord.h"

namespace
{
thread_local int t_rebuilds = 0;

// Null when no transform scope lives on the entity's database; Move then neither refuses nor
// records anything.
OdDbDatabaseImpl* transformOnceOf(const OdDbObject* pEntity)
{
  OdDbDatabase* pDb = pEntity && !pEntity->objectId().isNull() ? pEntity->database() : nullptr;
  if (!pDb || pDb->impl()->m_transformOnce == 0 || !pEntity->isKindOf(OdDbEntity::desc()))
    return nullptr;
  return pDb->impl();
}
}

OdDbUserEditScope::OdDbUserEditScope(OdDbDatabase* pDb) : m_pDb(pDb)
{
  if (m_pDb.isNull())
    return;
  OdDbDatabaseImpl* pImpl = m_pDb->impl();
  // Only the outermost edit takes the seed, so entities made before a nested edit still count as
  // made during the whole one.
  if (pImpl->m_userEdits++ == 0)
    pImpl->m_userEditSeed = pImpl->m_handseed;
}

OdDbUserEditScope::~OdDbUserEditScope()
{
  if (!m_pDb.isNull())
    --m_pDb->impl()->m_userEdits;
}

OdDbRebuildScope::OdDbRebuildScope() { ++t_rebuilds; }
OdDbRebuildScope::~OdDbRebuildScope() { --t_rebuilds; }
bool OdDbRebuildScope::isActive() { return t_rebuilds > 0; }

OdResult odDbUserEditRefusal(const OdDbObject* pObject)
{
  OdDbDatabase* pDb = pObject ? pObject->database() : nullptr;
  if (!pDb || t_rebuilds > 0)
    return eOk;
  const OdDbDatabaseImpl* pImpl = pDb->impl();
  if (pImpl->m_userEdits == 0 || pImpl->m_upkeep > 0 || pImpl->m_undoing || pImpl->m_applying)
    return eOk;
  // Made during the edit: the edit's own.
  if (!pObject->isKindOf(OdDbEntity::desc()) || pObject->objectId().getHandle().value() >= pImpl->m_userEditSeed)
    return eOk;
  OdDbEntityPtr pEntity = OdDbEntity::cast(pObject->objectId().openObject());
  if (pEntity.isNull())
    return eOk;
  OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::cast(pEntity->layerId().openObject());
  if (pLayer.isNull() || !pLayer->isLocked())
    return eOk;
  // Of a layout: what a block definition holds is edited as the block.
  OdDbBlockTableRecordPtr pOwner = OdDbBlockTableRecord::cast(pEntity->ownerId().openObject());
  return !pOwner.isNull() && pOwner->isLayout() ? eOnLockedLayer : eOk;
}

OdDbTransformOnceScope::OdDbTransformOnceScope(OdDbDatabase* pDb) : m_pDb(pDb)
{
  if (!m_pDb.isNull())
    m_outermost = m_pDb->impl()->m_transformOnce++ == 0;
}

OdDbTransformOnceScope::~OdDbTransformOnceScope()
{
  if (m_pDb.isNull())
    return;
  OdDbDatabaseImpl* pImpl = m_pDb->impl();
  --pImpl->m_transformOnce;
  // The map outlives inner scopes, so what they moved stays refused until the outermost ends.
  if (m_outermost)
    pImpl->m_movedOnce.clear();
}

OdDbTransformOnceScope::Move::Move(const OdDbObject* pEntity)
{
  OdDbDatabaseImpl* pImpl = transformOnceOf(pEntity);
  if (!pImpl)
    return;
  const auto entry = pImpl->m_movedOnce.emplace(pEntity->objectId().stub(), 0);
  // An entry at zero was moved and is finished; one above zero is moving now, so a nested move
  // goes on and raises it from 1 to 2.
  if (!entry.second && entry.first->second == 0)
  {
    m_refused = true;
    return;
  }
  ++entry.first->second;
  m_pImpl = pImpl;
  m_pStub = entry.first->first;
}

OdDbTransformOnceScope::Move::~Move()
{
  if (!m_pImpl)
    return;
  const auto found = m_pImpl->m_movedOnce.find(m_pStub);
  // The entry stays at zero instead of being erased, which is what refuses the next move.
  if (found != m_pImpl->m_movedOnce.end() && found->second > 0)
    --found->second;
}

void OdDbTransformOnceScope::markMoved(const OdDbObject* pEntity)
{
  // emplace leaves an existing entry alone, so marking an entity in the middle of its move keeps
  // its count.
  if (OdDbDatabaseImpl* pImpl = transformOnceOf(pEntity))
    pImpl->m_movedOnce.emplace(pEntity->objectId().stub(), 0);
}
