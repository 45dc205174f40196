#ifndef KVN_TREE_BLOCK_SCENE_H
#define KVN_TREE_BLOCK_SCENE_H

// What the drop and drag tests place: a tree block, and the program's ray
// pick on the test application (which has none of its own).
#include "kvnEntityRayHit.h"
#include "kvnTestApplication.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbDatabase.h"

namespace kvn {
namespace testing {

// The block "Tree": a circle of radius 1 about its origin.
inline OdDbObjectId addTreeBlock(OdDbDatabase* db)
{
  OdDbBlockTablePtr pBlocks = db->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr pTree = OdDbBlockTableRecord::createObject();
  pTree->setName(OD_T("Tree"));
  const OdDbObjectId tree = pBlocks->add(pTree);
  OdDbCirclePtr pCrown = OdDbCircle::createObject();
  pCrown->setRadius(1.0);
  pTree->appendOdDbEntity(pCrown);
  return tree;
}

inline void useProgramRayHit()
{
  kvnTestApplication::instance()->setEntityRayHit([](OdDbEntity* pEntity, const OdGeMatrix3d& toWorld,
                                                     const OdGeLinearEnt3d& line, OdGePoint3d& hit,
                                                     OdGeVector3d& normal, OdInt32& marker) {
    return kvnEntityRayHit(pEntity, toWorld, line, hit, normal, marker);
  });
}

} // namespace testing
} // namespace kvn

#endif
