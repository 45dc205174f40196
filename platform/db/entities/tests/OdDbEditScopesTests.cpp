// The rules every edit keeps: a user's edit leaves entities on a locked layer
// (the program's own rebuilds still write them), and one transform of a
// selection moves each entity once, whoever else it follows.
#include "OdDbEntityTestFixture.h"

#include "OdDbBlockReference.h"
#include "OdDbCircle.h"
#include "OdDbLine.h"
#include "OdDbEditScopes.h"
#include "OdDbAttribute.h"
#include "OdDbHatch.h"
#include "OdDbLayerTable.h"
#include "OdError.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix3d.h"

#include <cmath>

namespace
{

class EditScopesTest : public EntityDbTest
{
protected:
  OdDbObjectId addLayer(const OdChar* name, bool locked)
  {
    OdDbLayerTablePtr table = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(name);
    layer->setIsLocked(locked);
    return table->add(layer);
  }
  OdDbObjectId addLine(const OdDbObjectId& layer, OdDbObjectId block = OdDbObjectId())
  {
    OdDbLinePtr line = OdDbLine::createObject();
    line->setStartPoint(OdGePoint3d(0, 0, 0));
    line->setEndPoint(OdGePoint3d(10, 0, 0));
    line->setLayer(layer);
    return append(line, block);
  }
  OdDbObjectId addCircle(const OdGePoint3d& centre, double radius, const OdDbObjectId& layer = OdDbObjectId())
  {
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->setCenter(centre);
    circle->setRadius(radius);
    if (!layer.isNull())
      circle->setLayer(layer);
    return append(circle);
  }
  // A solid hatch associated with the circle.
  OdDbObjectId addHatchOf(const OdDbObjectId& circle, const OdDbObjectId& layer = OdDbObjectId())
  {
    OdDbHatchPtr hatch = OdDbHatch::createObject();
    hatch->setPattern(OdDbHatch::kPreDefined, OD_T("SOLID"));
    if (!layer.isNull())
      hatch->setLayer(layer);
    const OdDbObjectId id = append(hatch);
    hatch->setAssociative(true);
    hatch->appendLoop(OdDbHatch::kExternal | OdDbHatch::kOutermost, OdDbObjectIdArray{circle});
    return id;
  }
  // The centre of the hatch's extents (its loop's).
  static OdGePoint2d loopCentre(const OdDbObjectId& hatch)
  {
    OdGeExtents3d box;
    EXPECT_EQ(OdDbEntityPtr(hatch.safeOpenObject())->getGeomExtents(box), eOk);
    const OdGePoint3d c = box.minPoint() + (box.maxPoint() - box.minPoint()) / 2.0;
    return OdGePoint2d(std::round(c.x * 1e9) / 1e9, std::round(c.y * 1e9) / 1e9);
  }
  static OdResult writeOpen(const OdDbObjectId& id)
  {
    OdDbObjectPtr p;
    return id.openObject(p, OdDb::kForWrite);
  }
};

// In a user's edit an entity of model space on a locked layer opens for
// write with "on a locked layer", as an upgrade; entities of free layers,
// entities the edit made and entities inside a block definition open; the
// layer's state decides at each open; outside an edit everything opens.
TEST_F(EditScopesTest, AUserEditLeavesEntitiesOnALockedLayer)
{
  const OdDbObjectId locked = addLayer(OD_T("Locked"), true);
  const OdDbObjectId free = addLayer(OD_T("Free"), false);
  const OdDbObjectId onLocked = addLine(locked);
  const OdDbObjectId onFree = addLine(free);
  OdDbObjectId inBlock;
  {
    OdDbBlockTableRecordPtr block = addBlock(OD_T("B"));
    inBlock = addLine(locked, block->objectId());
  }
  EXPECT_EQ(writeOpen(onLocked), eOk);
  {
    OdDbUserEditScope edit(m_pDb);
    EXPECT_EQ(writeOpen(onLocked), eOnLockedLayer);
    EXPECT_TRUE(onLocked.openObject(OdDb::kForWrite).isNull());
    EXPECT_EQ(OdError(eOnLockedLayer).description(), OdString(OD_T("On a locked layer")));
    OdDbObjectPtr read = onLocked.safeOpenObject();
    try
    {
      read->upgradeOpen();
      ADD_FAILURE() << "upgraded";
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(e.code(), eOnLockedLayer);
    }
    read.release();
    EXPECT_EQ(writeOpen(onFree), eOk);
    EXPECT_EQ(writeOpen(inBlock), eOk);
    // Drawn on the locked layer during the edit: the edit's own.
    const OdDbObjectId made = addLine(locked);
    EXPECT_EQ(writeOpen(made), eOk);
    {
      OdDbRebuildScope rebuild;
      EXPECT_EQ(writeOpen(onLocked), eOk);
    }
    OdDbLayerTableRecordPtr(locked.safeOpenObject(OdDb::kForWrite))->setIsLocked(false);
    EXPECT_EQ(writeOpen(onLocked), eOk);
    OdDbLayerTableRecordPtr(locked.safeOpenObject(OdDb::kForWrite))->setIsLocked(true);
    EXPECT_EQ(writeOpen(onLocked), eOnLockedLayer);
  }
  EXPECT_EQ(writeOpen(onLocked), eOk);
}

// A follower on a locked layer is the program's to rebuild: a hatch on a
// locked layer follows its boundary moved by a user's edit; undo of the
// edit writes it back.
TEST_F(EditScopesTest, TheProgramsOwnRebuildsStillWrite)
{
  const OdDbObjectId locked = addLayer(OD_T("Locked"), true);
  const OdDbObjectId circle = addCircle(OdGePoint3d(0, 0, 0), 3);
  const OdDbObjectId hatch = addHatchOf(circle, locked);
  m_pDb->startUndoRecord();
  {
    OdDbUserEditScope edit(m_pDb);
    OdDbEntityPtr(circle.safeOpenObject(OdDb::kForWrite))->transformBy(OdGeMatrix3d::translation(OdGeVector3d(5, 0, 0)));
    EXPECT_EQ(loopCentre(hatch), OdGePoint2d(5, 0));
  }
  {
    OdDbUserEditScope edit(m_pDb);
    m_pDb->undo();
  }
  EXPECT_EQ(loopCentre(hatch), OdGePoint2d(0, 0));
}

// One transform of a selection holding a follower and what it follows
// moves each once, in either order: the hatch with its boundary, the
// attribute with its block reference; a follower alone moves; two
// transforms each move once; a preview copy moves none of them.
TEST_F(EditScopesTest, OneTransformMovesEachEntityOnce)
{
  const OdGeMatrix3d by5 = OdGeMatrix3d::translation(OdGeVector3d(5, 0, 0));
  const auto move = [&](std::initializer_list<OdDbObjectId> ids) {
    OdDbTransformOnceScope once(m_pDb);
    for (const OdDbObjectId& id : ids)
      EXPECT_EQ(OdDbEntityPtr(id.safeOpenObject(OdDb::kForWrite))->transformBy(by5), eOk);
  };
  const OdDbObjectId circle = addCircle(OdGePoint3d(0, 0, 0), 3);
  const OdDbObjectId hatch = addHatchOf(circle);
  move({circle, hatch});
  EXPECT_EQ(loopCentre(hatch), OdGePoint2d(5, 0));
  move({hatch, circle});
  EXPECT_EQ(loopCentre(hatch), OdGePoint2d(10, 0));
  move({hatch});
  EXPECT_EQ(loopCentre(hatch), OdGePoint2d(15, 0));

  OdDbObjectId attribute, reference;
  {
    OdDbBlockTableRecordPtr block = addBlock(OD_T("TAG"));
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setBlockTableRecord(block->objectId());
    ref->setPosition(OdGePoint3d(10, 10, 0));
    reference = append(ref);
    OdDbAttributePtr attr = OdDbAttribute::createObject();
    attr->setTag(OD_T("ID"));
    attr->setPosition(OdGePoint3d(10, 11, 0));
    attribute = ref->appendAttribute(attr);
  }
  const auto at = [](const OdDbObjectId& id) { return OdDbAttributePtr(id.safeOpenObject())->position(); };
  move({reference, attribute});
  EXPECT_EQ(at(attribute), OdGePoint3d(15, 11, 0));
  move({attribute, reference});
  EXPECT_EQ(at(attribute), OdGePoint3d(20, 11, 0));
  EXPECT_EQ(OdDbBlockReferencePtr(reference.safeOpenObject())->position(), OdGePoint3d(20, 10, 0));
  move({attribute});
  EXPECT_EQ(at(attribute), OdGePoint3d(25, 11, 0));
  // A copy outside the drawing (a drag's preview) shares the attribute's id, not the attribute.
  OdDbEntityPtr preview = OdDbEntity::cast(OdDbEntityPtr(reference.safeOpenObject())->clone());
  ASSERT_FALSE(preview.isNull());
  EXPECT_EQ(preview->transformBy(by5), eOk);
  EXPECT_EQ(at(attribute), OdGePoint3d(25, 11, 0));
}

} // namespace
