/*
 * Runs the explode command on entities in model space through scripted input and checks what is
 * left in the drawing. The fixture builds blocks whose parts have ByBlock or fixed materials,
 * places references to them and passes the selected ids to the command; the tests then read model
 * space, the draw order table and the recorded output. A small custom entity with its own material
 * slots stands beside ordinary lines, so materials per marker are covered too. Its class has to be
 * registered before such a block is built.
 */
#include "kvnScriptedCommandFixture.h"

#include "kvnEditCommandSet.h"
#include "kvnIMultiMaterialEntity.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbCircle.h"
#include "OdDbFiler.h"
#include "OdDbLine.h"
#include "OdDbMaterial.h"
#include "OdDbPolyline.h"
#include "OdDbSortentsTable.h"

#include <algorithm>
#include <vector>

namespace {

// A part with numbered material slots: slot n answers marker n.
class SlotsPart : public OdDbEntity, public kvnIMultiMaterialEntity
{
public:
  ODDB_DECLARE_MEMBERS(SlotsPart);
  SlotsPart() = default;

  // The supported markers form a half-open range. With m_firstSlot 2 and three slots these are
  // markers 2, 3 and 4, while 1 and 5 are refused.
  bool supportGsMarkerMaterial(OdGsMarker marker) const override
  {
    return marker >= m_firstSlot && marker < m_firstSlot + OdGsMarker(m_slots.size());
  }
  OdDbObjectId getGsMarkerMaterial(OdGsMarker marker) const override
  {
    // The range check comes before the index is formed, so an unsupported marker yields a null id
    // and never reaches outside the array.
    return supportGsMarkerMaterial(marker) ? m_slots[unsigned(marker - m_firstSlot)] : OdDbObjectId();
  }
  OdResult setGsMarkerMaterial(OdGsMarker marker, const OdDbObjectId& materialId) override
  {
    assertWriteEnabled();
    if (!supportGsMarkerMaterial(marker))
      return eInvalidIndex;
    m_slots[unsigned(marker - m_firstSlot)] = materialId;
    return eOk;
  }

  // Reads must follow the order of dwgOutFields: base data, first slot, count, then that many ids.
  // Filing both members lets a copy made through a filer keep its slots.
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override
  {
    OdResult res = OdDbEntity::dwgInFields(pFiler);
    if (res != eOk)
      return res;
    m_firstSlot = pFiler->rdInt32();
    const OdInt32 n = pFiler->rdInt32();
    m_slots.clear();
    for (OdInt32 i = 0; i < n; ++i)
      m_slots.append(pFiler->rdSoftPointerId());
    return pFiler->filerStatus();
  }
  void dwgOutFields(OdDbDwgFiler* pFiler) const override
  {
    OdDbEntity::dwgOutFields(pFiler);
    pFiler->wrInt32(OdInt32(m_firstSlot));
    pFiler->wrInt32(OdInt32(m_slots.size()));
    for (const OdDbObjectId& id : m_slots)
      pFiler->wrSoftPointerId(id);
  }

  OdGsMarker m_firstSlot = 1;
  OdDbObjectIdArray m_slots;

protected:
  // The part holds no geometry, so a transform has nothing to move and simply succeeds.
  OdResult subTransformBy(const OdGeMatrix3d&) override { return eOk; }
};

} // namespace

ODRX_DEFINE_MEMBERS_EX(SlotsPart, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("SLOTSPART"), OD_T("ExplodeTests"));

namespace {

class ExplodeCommandTest : public ScriptedCurvesTest
{
protected:
  void SetUp() override
  {
    // The base class goes first because material() below works on the inherited m_pDb. SlotsPart
    // is registered before any test can create one, and TearDown undoes the two steps in reverse
    // order.
    ScriptedCurvesTest::SetUp();
    SlotsPart::rxInit();
    m_named = material(OD_T("Oak"));
    m_own = material(OD_T("Slate"));
    m_byBlock = m_pDb->byBlockMaterialId();
  }
  void TearDown() override
  {
    SlotsPart::rxUninit();
    ScriptedCurvesTest::TearDown();
  }
  OdDbObjectId material(const OdString& name)
  {
    OdDbDictionaryPtr materials = m_pDb->getMaterialDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbMaterialPtr m = OdDbMaterial::createObject();
    m->setName(name);
    return materials->setAt(name, m);
  }
  OdDbLinePtr line(const OdDbObjectId& materialId)
  {
    OdDbLinePtr l = OdDbLine::createObject();
    l->setDatabaseDefaults(m_pDb);
    l->setEndPoint(OdGePoint3d(1, 0, 0));
    l->setMaterial(materialId);
    return l;
  }
  // A block of a ByBlock line, a line of its own material and a part with
  // slots from firstSlot, all ByBlock.
  OdDbObjectId block(OdGsMarker firstSlot)
  {
    OdDbBlockTableRecordPtr b = OdDbBlockTableRecord::createObject();
    // The counter gives each block its own name, B1, then B2. This matters in the table test,
    // which empties model space between cases but leaves the earlier blocks in the drawing.
    b->setName(OdString().format(OD_T("B%d"), ++m_blocks));
    OdDbObjectId id;
    {
      // The inner scope closes the block table again before entities are appended to the new
      // block.
      OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
      id = table->add(b);
    }
    b->appendOdDbEntity(line(m_byBlock));
    b->appendOdDbEntity(line(m_own));
    OdSmartPtr<SlotsPart> part = SlotsPart::createObject();
    part->setDatabaseDefaults(m_pDb);
    // The slots hold ByBlock, own, ByBlock. A replacement must therefore change the first and
    // third and pass over the middle one.
    part->m_firstSlot = firstSlot;
    part->m_slots.append(m_byBlock);
    part->m_slots.append(m_own);
    part->m_slots.append(m_byBlock);
    b->appendOdDbEntity(part);
    return id;
  }
  OdDbObjectId reference(const OdDbObjectId& blockId, const OdDbObjectId& materialId)
  {
    OdDbBlockReferencePtr r = OdDbBlockReference::createObject();
    r->setDatabaseDefaults(m_pDb);
    r->setBlockTableRecord(blockId);
    r->setMaterial(materialId);
    return addToModelSpace(r);
  }
  // The queued input is the selection followed by one empty answer, and the command runs on the
  // context prepared just before.
  void explode(const OdDbObjectIdArray& ids)
  {
    context({});
    m_pSource->appendSelect(ids).appendScript({OD_T("")});
    OdStaticRxObject<kvnCmdExplode>().executeCommand(m_pContext.get());
  }
  void explode(const OdDbObjectId& id)
  {
    OdDbObjectIdArray ids;
    ids.append(id);
    explode(ids);
  }
  // The entities are gathered in a vector first, so a caller may erase them without disturbing an
  // iterator.
  std::vector<OdDbEntityPtr> modelSpace()
  {
    std::vector<OdDbEntityPtr> all;
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
      if (!it->objectId().isErased())
        all.push_back(it->entity());
    return all;
  }

  OdDbObjectId m_named, m_own, m_byBlock;
  int m_blocks = 0;
};

TEST_F(ExplodeCommandTest, PartsOfAReferenceTakeItsNamedMaterialWhereTheyWereByBlock)
{
  struct Case
  {
    const char* name;
    bool namedReference;
    OdGsMarker firstSlot;
  };
  for (const Case& c : {Case{"named material", true, 1}, Case{"ByBlock reference", false, 1},
                        Case{"a part whose marker 1 is not supported", true, 2}})
  {
    SCOPED_TRACE(c.name);
    // All cases share one drawing. Parts left from the previous case would spoil the count of
    // three below.
    for (const OdDbEntityPtr& e : modelSpace())
    {
      e->upgradeOpen();
      e->erase();
    }
    const OdDbObjectId ref = reference(block(c.firstSlot), c.namedReference ? m_named : m_byBlock);
    explode(ref);
    EXPECT_TRUE(ref.isErased());
    const std::vector<OdDbEntityPtr> parts = modelSpace();
    ASSERT_EQ(parts.size(), 3u);
    // A ByBlock reference has no named material to hand down, so its ByBlock parts stay ByBlock.
    const OdDbObjectId taken = c.namedReference ? m_named : m_byBlock;
    EXPECT_EQ(parts[0]->materialId(), taken);
    EXPECT_EQ(parts[1]->materialId(), m_own);
    OdSmartPtr<SlotsPart> part = parts[2];
    ASSERT_FALSE(part.isNull());
    // Marker 1 decides whether the slots are handled. In the third case the part answers to
    // markers 2 to 4 only, so its slots stay ByBlock although the line beside it still takes the
    // named material.
    const bool slotTakes = c.namedReference && c.firstSlot == 1;
    EXPECT_EQ(part->m_slots[0], slotTakes ? m_named : m_byBlock);
    EXPECT_EQ(part->m_slots[1], m_own);
    EXPECT_EQ(part->m_slots[2], slotTakes ? m_named : m_byBlock);
  }
}

TEST_F(ExplodeCommandTest, APolylineExplodesWithoutMaterialChangesAndPartsKeepTheDrawOrderPlace)
{
  const OdDbObjectId below = addToModelSpace(line(m_own));
  OdDbPolylinePtr pl = OdDbPolyline::createObject();
  pl->setDatabaseDefaults(m_pDb);
  pl->addVertexAt(0, OdGePoint2d(0, 0));
  pl->addVertexAt(1, OdGePoint2d(1, 0));
  pl->addVertexAt(2, OdGePoint2d(1, 1));
  pl->setMaterial(m_byBlock);
  const OdDbObjectId polyline = addToModelSpace(pl);
  const OdDbObjectId above = addToModelSpace(line(m_own));
  explode(polyline);
  EXPECT_TRUE(polyline.isErased());
  OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject();
  // The argument false asks for an existing table without creating one, so a non-null result shows
  // that the explode left a draw order behind.
  OdDbSortentsTablePtr order = OdDbSortentsTable::cast(ms->getSortentsTable(false));
  ASSERT_FALSE(order.isNull());
  OdDbObjectIdArray drawn;
  ASSERT_EQ(order->getFullDrawOrder(drawn), eOk);
  // Three vertices make two segments, so the polyline becomes two lines, and with the lines below
  // and above it that makes four entities.
  ASSERT_EQ(drawn.size(), 4u);
  // The parts come in where the polyline was drawn, under the line drawn after it.
  EXPECT_EQ(drawn[0], below);
  EXPECT_EQ(drawn[3], above);
  for (int i : {1, 2})
  {
    OdDbLinePtr part = OdDbLine::cast(drawn[i].openObject());
    ASSERT_FALSE(part.isNull());
    EXPECT_EQ(part->materialId(), m_byBlock);
  }
}

TEST_F(ExplodeCommandTest, AnEntityThatCannotExplodeStaysWithThePlatformsReasonAndTheOthersExplode)
{
  const OdDbObjectId kept = addToModelSpace(line(m_own));
  const OdDbObjectId ref = reference(block(1), m_named);
  OdDbObjectIdArray ids;
  ids.append(kept);
  ids.append(ref);
  explode(ids);
  EXPECT_FALSE(kept.isErased());
  EXPECT_TRUE(ref.isErased());
  // Four is the line that could not explode plus the three parts of the block. One refusal in a
  // selection must not stop the rest.
  EXPECT_EQ(modelSpace().size(), 4u);
  const std::vector<OdString>& out = m_pSource->output();
  // The expected text is fetched from the platform for eNotApplicable, so the test does not depend
  // on its wording.
  const OdString reason = m_pDb->appServices()->getErrorDescription(eNotApplicable);
  EXPECT_NE(std::find(out.begin(), out.end(), reason), out.end());
  // Nothing selected: nothing happens.
  context({OD_T("")});
  OdStaticRxObject<kvnCmdExplode>().executeCommand(m_pContext.get());
  EXPECT_EQ(modelSpace().size(), 4u);
}

} // namespace
