#include "kvnGeometryServices.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbObjectIterator.h"
#include "OdDbSymbolTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

OdGeExtents3d emptyExtents()
{
  return OdGeExtents3d(OdGePoint3d(1e20, 1e20, 1e20), OdGePoint3d(-1e20, -1e20, -1e20));
}

bool isValid(const OdGeExtents3d& e)
{
  return e.maxPoint().x >= e.minPoint().x && e.minPoint().y <= e.maxPoint().y && e.minPoint().z <= e.maxPoint().z;
}

} // namespace

class kvnExtentsCache::Reactor : public OdDbDatabaseReactor
{
public:
  explicit Reactor(kvnExtentsCache* cache) : m_cache(cache) {}
  void objectModified(const OdDbDatabase* pDb, const OdDbObject* pObject) override { forget(pDb, pObject); }
  void objectErased(const OdDbDatabase* pDb, const OdDbObject* pObject, bool) override { forget(pDb, pObject); }
  void goodbye(const OdDbDatabase* pDb) override { m_cache->m_maps.remove(pDb); }
  void addRef() override {}
  void release() override {}

private:
  void forget(const OdDbDatabase* pDb, const OdDbObject* pObject)
  {
    auto map = m_cache->m_maps.find(pDb);
    if (map != m_cache->m_maps.end() && pObject)
      map->remove(pObject->objectId().operator OdDbStub*());
  }
  kvnExtentsCache* m_cache;
};

kvnExtentsCache::kvnExtentsCache() : m_reactor(std::make_unique<Reactor>(this)) {}

kvnExtentsCache::~kvnExtentsCache()
{
  for (auto it = m_maps.begin(); it != m_maps.end(); ++it)
    it.key()->removeReactor(m_reactor.get());
}

bool kvnExtentsCache::extents(const OdDbObject* pObject, const OdGeMatrix3d& xform, OdGeBoundBlock3d& box)
{
  // Most queries are in the drawing's own coordinates: no transform to apply.
  const bool identity = std::memcmp(&xform, &OdGeMatrix3d::kIdentity, sizeof(OdGeMatrix3d)) == 0;
  if (!pObject || (!identity && xform.scale() < 1e-10) || !pObject->database())
    return false;
  const OdDbDatabase* pDb = pObject->database();
  auto map = m_maps.find(pDb);
  if (map == m_maps.end())
  {
    pDb->addReactor(m_reactor.get());
    map = m_maps.insert(pDb, {});
  }
  const void* key = pObject->objectId().operator OdDbStub*();
  auto found = map->constFind(key);
  OdGeExtents3d e;
  if (found != map->constEnd())
    e = found.value();
  else
  {
    e = emptyExtents();
    const OdDbEntity* pEntity = OdDbEntity::cast(pObject).get();
    OdGeExtents3d measured;
    if (pEntity && pEntity->getGeomExtents(measured) == eOk)
      e = measured;
    map->insert(key, e);
  }
  if (!isValid(e))
    return false;
  box.set(e.minPoint(), e.maxPoint());  // an axis-aligned box
  if (!identity)
    box.transformBy(xform);
  return true;
}

void kvnExtentsCache::remove(const OdDbObject* pObject)
{
  if (!pObject)
    return;
  auto map = m_maps.find(pObject->database());
  if (map != m_maps.end())
    map->remove(pObject->objectId().operator OdDbStub*());
}

void kvnExtentsCache::fill(OdDbDatabase* pDb)
{
  if (!pDb)
    return;
  kvnVisitAllBlocks(pDb, [this](OdDbEntity* pEntity, bool&) {
    OdGeBoundBlock3d box;
    extents(pEntity, OdGeMatrix3d::kIdentity, box);
  });
}

void kvnExtentsCache::drop(const OdDbDatabase* pDb)
{
  if (m_maps.remove(pDb))
    pDb->removeReactor(m_reactor.get());
}

void kvnExtentsCache::keepOnly(const QList<OdDbDatabase*>& open)
{
  for (const OdDbDatabase* pDb : m_maps.keys())
    if (!open.contains(const_cast<OdDbDatabase*>(pDb)))
      drop(pDb);
}

void kvnWalkBlockEntities(const OdDbObjectId& blockId, const OdGeMatrix3d& xform, const kvnEntityVisitor& visitor,
                          bool nested, bool& stop)
{
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(blockId.openObject().get());
  if (pBlock.isNull())
    return;
  for (OdDbObjectIteratorPtr it = pBlock->newIterator(); !it->done() && !stop; it->step())
  {
    OdDbEntityPtr pEntity = it->entity();
    if (pEntity.isNull())
      continue;
    visitor(pEntity.get(), xform, stop);
    if (!nested || stop)
      continue;
    if (OdDbBlockReferencePtr pReference = OdDbBlockReference::cast(pEntity.get()))
      kvnWalkBlockEntities(pReference->blockTableRecord(), xform * pReference->blockTransform(), visitor, nested,
                           stop);
  }
}

void kvnVisitAllBlocks(OdDbDatabase* pDb, const std::function<void(OdDbEntity*, bool& stop)>& visitor)
{
  if (!pDb)
    return;
  const kvnEntityVisitor wrapped = [&visitor](OdDbEntity* pEntity, const OdGeMatrix3d&, bool& stop) {
    visitor(pEntity, stop);
  };
  const OdDbObjectId model = pDb->getModelSpaceId();
  bool stop = false;
  kvnWalkBlockEntities(model, OdGeMatrix3d::kIdentity, wrapped, false, stop);
  OdDbSymbolTablePtr pBlocks = pDb->getBlockTableId().openObject();
  if (pBlocks.isNull())
    return;
  for (OdDbSymbolTableIteratorPtr it = pBlocks->newIterator(); !it->done(); it->step())
  {
    if (it->getRecordId() == model)
      continue;
    bool stopThis = false;
    kvnWalkBlockEntities(it->getRecordId(), OdGeMatrix3d::kIdentity, wrapped, false, stopThis);
  }
}

int kvnCurveSampleCount(double worldLength, double devicePixels)
{
  const double byLength = std::max(2.0, std::floor(worldLength / 0.1));
  const double byDevice = std::max(2.0, std::ceil(2.0 * devicePixels) + 2.0);
  return static_cast<int>(std::min({byLength, byDevice, 1e6}));
}
