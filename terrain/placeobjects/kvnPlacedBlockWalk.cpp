#include "kvnPlacedBlockWalk.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbObjectIterator.h"
#include "kvnDbCuttingShape.h"

namespace {

void walk(const OdDbObjectId& blockId, const OdGeMatrix3d& matrix,
          const std::function<void(OdDbEntity*, const OdGeMatrix3d&)>& visit, int depth)
{
  if (depth > kvnMaxBlockNesting || !blockId.isValid() || blockId.isErased())
    return;
  OdDbBlockTableRecordPtr block;
  try
  {
    block = OdDbBlockTableRecord::cast(blockId.openObject(OdDb::kForRead).get());
  }
  catch (const OdError&)
  {
    return;
  }
  if (block.isNull())
    return;
  for (OdDbObjectIteratorPtr it = block->newIterator(true, true); !it->done(); it->step(true, true))
  {
    OdDbEntityPtr entity = it->entity(OdDb::kForRead);
    if (entity.isNull())
      continue;
    visit(entity.get(), matrix);
    if (OdDbBlockReference* reference = OdDbBlockReference::cast(entity.get()).get())
      walk(reference->blockTableRecord(), matrix * reference->blockTransform(), visit, depth + 1);
  }
}

}

void kvnWalkBlock(const OdDbObjectId& blockId, const OdGeMatrix3d& matrix,
                  const std::function<void(OdDbEntity*, const OdGeMatrix3d&)>& visit)
{
  walk(blockId, matrix, visit, 0);
}

int kvnCountBlockEntities(const OdDbObjectId& blockId, const OdRxClass* cls)
{
  int count = 0;
  kvnWalkBlock(blockId, OdGeMatrix3d::kIdentity, [&](OdDbEntity* entity, const OdGeMatrix3d&) {
    if (entity->isKindOf(cls))
      ++count;
  });
  return count;
}

int kvnCollectCuttingShapes(const OdDbObjectId& blockId, const OdGeMatrix3d& matrix, OdArray<OdDbObjectId>& ids,
                            OdArray<OdGeMatrix3d>& matrices)
{
  int count = 0;
  kvnWalkBlock(blockId, matrix, [&](OdDbEntity* entity, const OdGeMatrix3d& m) {
    if (!entity->isKindOf(kvnDbCuttingShape::desc()))
      return;
    ids.push_back(entity->objectId());
    matrices.push_back(m);
    ++count;
  });
  return count;
}
