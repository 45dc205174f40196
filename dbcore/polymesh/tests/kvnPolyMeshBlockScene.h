#ifndef KVN_POLY_MESH_BLOCK_SCENE_H
#define KVN_POLY_MESH_BLOCK_SCENE_H

// The metric drawing of the mesh tests with block helpers: an entity added
// to model space or to a block, a named block, a reference placed at a point.
#include "kvnPolyMeshTestFixture.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"

class PolyMeshBlockSceneTest : public PolyMeshDrawingTest
{
protected:
  OdDbObjectId append(OdDbEntity* entity, OdDbObjectId owner = OdDbObjectId())
  {
    OdDbBlockTableRecordPtr space = (owner.isNull() ? m_pDb->getModelSpaceId() : owner).safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(entity);
  }
  OdDbObjectId block(const char* name)
  {
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::createObject();
    record->setName(OdString(name));
    OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    return table->add(record);
  }
  OdDbObjectId reference(const OdDbObjectId& record, const OdGePoint3d& at, OdDbObjectId owner = OdDbObjectId())
  {
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setBlockTableRecord(record);
    ref->setPosition(at);
    return append(ref, owner);
  }
};

#endif
