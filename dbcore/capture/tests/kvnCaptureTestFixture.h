/*
 * Fills a drawing for capture tests with solids, named blocks and block references, on top of the
 * base fixture's run time and database. A solid from box belongs to no drawing until it goes
 * through append, which falls back to model space when no block is given; insert uses the same
 * path, so a reference can sit in another block or at the top level.
 */
#ifndef KVN_CAPTURE_TEST_FIXTURE_H
#define KVN_CAPTURE_TEST_FIXTURE_H

// A run time with the mesh class, one metric drawing and helpers to fill it.
#include "../../polymesh/tests/kvnPolyMeshTestFixture.h"

#include "OdDb3dSolid.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbServicesTestUtils.h"
#include "OdGs.h"

#include <gtest/gtest.h>

#include <memory>

class CaptureDrawingTest : public PolyMeshDrawingTest
{
protected:
  void registerClasses() override
  {
    PolyMeshDrawingTest::registerClasses();
    odgsInitialize();
  }
  void unregisterClasses() override
  {
    PolyMeshDrawingTest::unregisterClasses();
    odgsUninitialize();
  }

  OdDbObjectId append(OdDbEntity* entity, OdDbObjectId block = OdDbObjectId())
  {
    OdDbBlockTableRecordPtr owner =
        (block.isNull() ? m_pDb->getModelSpaceId() : block).safeOpenObject(OdDb::kForWrite);
    // Layer, color and the like take the drawing's current values here, so a choice made for them
    // before append is replaced.
    entity->setDatabaseDefaults(m_pDb);
    return owner->appendOdDbEntity(entity);
  }
  // A box of the given size with its lowest corner at the point.
  OdDb3dSolidPtr box(double x, double y, double z, const OdGePoint3d& corner = OdGePoint3d::kOrigin)
  {
    OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
    solid->createBox(x, y, z);
    // createBox centres the solid on the origin, so half the size is added to the corner: a 2 x 4
    // x 6 box at (10, 0, 0) moves by (11, 2, 3) and spans 10 to 12 in x.
    solid->transformBy(OdGeMatrix3d::translation(corner.asVector() + OdGeVector3d(x, y, z) / 2.0));
    return solid;
  }
  OdDbObjectId newBlock(const OdString& name)
  {
    OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::createObject();
    record->setName(name);
    return table->add(record);
  }
  OdDbObjectId insert(OdDbObjectId block, const OdGeMatrix3d& transform, OdDbObjectId owner = OdDbObjectId())
  {
    OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
    reference->setBlockTableRecord(block);
    reference->setBlockTransform(transform);
    return append(reference, owner);
  }
};

#endif
