// The help-line creators and the commands "hlhide", "hlshow" and "hldele"
// typed at the console: help entities in model space, a layout and a block,
// a working selection of help and other entities, one undo per change, and
// a help entity on a locked layer passed over and counted.
#include "kvnDbHelpArc.h"
#include "kvnDbHelpLinear.h"
#include "kvnDbHelpPoint.h"
#include "kvnHLCreators.h"
#include "kvnHLViewModel.h"

#include "IkvnAppProps.h"
#include "kvnConsoleService.h"
#include "../../../module/tests/kvnDraftPropsTest.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbLayerTable.h"
#include "OdDbLine.h"
#include "OdDbSelectionSet.h"

namespace {

// Every test gets a started application and a new drawing made by "qnew". SetUp and TearDown
// bracket it, while fill() is left to the tests that need entities, so the geometry test runs
// without them.
class HLShowHideTest : public kvnDraftPropsTest
{
protected:
  void SetUp() override
  {
    // A fatal assertion inside a helper returns only from that helper, so this wrapper is what
    // stops SetUp when the start fails.
    ASSERT_NO_FATAL_FAILURE(startDraftTools(OD_T("kvnHLShowHideTests")));
    // The template folder is set before "qnew" runs, and TearDown removes the key again so that it
    // does not stay behind for later tests.
    kvnFindService<IkvnAppSettings>()->settings().setValue(QStringLiteral("project_manager/vars/templatesFolder"),
                               QStringLiteral(KVN_SHIPPED_TEMPLATES));
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  }
  void TearDown() override
  {
    // The stored ids refer to objects of the drawing, so they are dropped before stopWithProps()
    // shuts things down.
    m_ids.clear();
    kvnFindService<IkvnAppSettings>()->settings().remove(QStringLiteral("project_manager/vars/templatesFolder"));
    stopWithProps();
  }
  void type(const QString& command) { m_console->executeCommand(command); }

  // Help entities in model space (a segment, a circle, a point), paper space
  // (a line) and a block (a segment), and a plain line in model space.
  void fill()
  {
    // One guard spans all the creator calls, including the two layout switches between them.
    HL::DbStateGuard guard(db());
    // The 2 is the line type. Going by the cases further down, 0 is a line, 1 a ray and 2 a
    // segment.
    m_ids.append(HL::createLinearHelpEntity(db(), OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 0), 2, guard)->objectId());
    ASSERT_TRUE(HL::createHelpCircle(db(), OdGePoint3d(3, 3, 0), 1.0, OdGeVector3d::kZAxis, guard));
    ASSERT_TRUE(HL::createHelpPoint(db(), OdGePoint3d(1, 1, 0), guard));
    // The creators take no target space, so the current layout is switched to paper space for this
    // one line and back to model space afterwards. CVPORT 1 is the paper space viewport itself,
    // not a floating viewport that looks into the model.
    db()->setCurrentLayout(db()->getPaperSpaceId());
    db()->setCVPORT(1);
    m_ids.append(HL::createLinearHelpEntity(db(), OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), 0, guard)->objectId());
    db()->setCurrentLayout(db()->getModelSpaceId());
    // Released here so that the block and the plain line below are edits outside the guarded
    // change.
    guard.release();

    OdDbBlockTablePtr blocks = db()->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(OD_T("Marks"));
    blocks->add(block);
    kvnDbHelpSegmentPtr inBlock = kvnDbHelpSegment::createObject();
    inBlock->set(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0));
    m_ids.append(block->appendOdDbEntity(inBlock));
    inBlock->setDatabaseDefaults(db(), true);

    OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr plain = OdDbLine::createObject();
    plain->setEndPoint(OdGePoint3d(1, 2, 0));
    m_plain = space->appendOdDbEntity(plain);
  }
  // Visible help entities of the drawing, counted over every block.
  int helpEntities(bool visible) const
  {
    // Model space and the layouts are block table records too, so one walk over the table reaches
    // them all. The iterators pass over erased entities by default, so a deleted help entity
    // counts neither as visible nor as hidden.
    int n = 0;
    OdDbBlockTablePtr blocks = db()->getBlockTableId().safeOpenObject();
    for (OdDbSymbolTableIteratorPtr b = blocks->newIterator(); !b->done(); b->step())
    {
      OdDbBlockTableRecordPtr block = b->getRecordId().safeOpenObject();
      for (OdDbObjectIteratorPtr e = block->newIterator(); !e->done(); e->step())
      {
        OdDbEntityPtr entity = e->entity();
        if (isHelpEntity(entity.get()) && (entity->visibility() == OdDb::kVisible) == visible)
          ++n;
      }
    }
    return n;
  }
  void select(const OdDbObjectIdArray& ids)
  {
    OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(db());
    for (const OdDbObjectId& id : ids)
      set->append(id);
    m_console->setWorkingSelectionSet(db(), set);
  }
  OdDbSelectionSetPtr selection() const { return m_console->workingSelectionSet(db()); }

  // Filled by fill() in a fixed order: [0] the model space segment, [1] the paper space line, [2]
  // the segment in the block. The circle and the point are not recorded.
  OdDbObjectIdArray m_ids;
  OdDbObjectId m_plain;
};

TEST_F(HLShowHideTest, OnePlacementIsOneUndo)
{
  fill();
  // Three in model space, one in paper space and one in the block.
  EXPECT_EQ(helpEntities(true), 5);
  OdDbObjectPtr segment = m_ids[0].safeOpenObject();
  EXPECT_EQ(OdDbEntity::cast(segment)->layer(), OdString(OD_T("Help lines")));
  EXPECT_EQ(OdDbEntity::cast(segment)->colorIndex(), 252);
  // Closed before the undo below, so that no open pointer is held on the segment while the
  // database rolls back.
  segment.release();
  {
    // The inner scope ends the guard, and with it the grouped change, before anything is counted
    // or undone.
    HL::DbStateGuard guard(db());
    for (double y : {10.0, 11.0, 12.0})
      ASSERT_FALSE(HL::createLinearHelpEntity(db(), OdGePoint3d(0, y, 0), OdGePoint3d(1, y, 0), 1, guard).isNull());
    EXPECT_TRUE(HL::createLinearHelpEntity(nullptr, OdGePoint3d(), OdGePoint3d(1, 0, 0), 1, guard).isNull())
        << "a creator that fails";
  }
  // 5 + 3: the failed call adds nothing and does not take back the three made before it under the
  // same guard.
  EXPECT_EQ(helpEntities(true), 8);
  type(QStringLiteral("undo"));
  EXPECT_EQ(helpEntities(true), 5) << "the three of one grouped change went with one undo";
  EXPECT_FALSE(m_plain.safeOpenObject().isNull()) << "the edits before the change stay";
}

TEST_F(HLShowHideTest, HideShowAndDeleteEveryHelpEntity)
{
  fill();
  // Only one of the five help entities is selected, yet all five must be hidden, so the command
  // does not limit itself to the selection.
  select({m_ids[0], m_plain});
  type(QStringLiteral("hlhide"));
  EXPECT_EQ(helpEntities(true), 0);
  EXPECT_EQ(helpEntities(false), 5) << "model space, the layout and the block";
  EXPECT_EQ(OdDbEntity::cast(m_plain.safeOpenObject())->visibility(), OdDb::kVisible);
  ASSERT_FALSE(selection().isNull());
  EXPECT_FALSE(selection()->isMember(m_ids[0])) << "a hidden help entity leaves the selection";
  EXPECT_TRUE(selection()->isMember(m_plain)) << "other entities stay selected";

  type(QStringLiteral("undo"));
  EXPECT_EQ(helpEntities(true), 5) << "one undo shows them again";
  type(QStringLiteral("hlhide"));
  type(QStringLiteral("hlshow"));
  EXPECT_EQ(helpEntities(true), 5);

  // Selected anew because the first "hlhide" took the segment out of the working selection.
  select({m_ids[0], m_plain});
  type(QStringLiteral("hldele"));
  // Both counts are added so that entities merely hidden would not pass for deleted ones.
  EXPECT_EQ(helpEntities(true) + helpEntities(false), 0);
  EXPECT_FALSE(m_plain.safeOpenObject().isNull());
  EXPECT_TRUE(selection().isNull() || selection()->numEntities() == 0) << "hldele empties the selection";
  type(QStringLiteral("undo"));
  EXPECT_EQ(helpEntities(true), 5);
}

TEST_F(HLShowHideTest, LockedHelpEntitiesArePassedOverAndCounted)
{
  fill();
  OdDbSymbolTablePtr layers = db()->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  OdDbLayerTableRecordPtr locked = OdDbLayerTableRecord::createObject();
  locked->setName(OD_T("Locked"));
  const OdDbObjectId lockedId = layers->add(locked);
  // The segment is moved while its layer is still unlocked and is closed before the lock is set,
  // since an entity on a locked layer refuses to be opened for write in the normal way.
  OdDbEntityPtr onLocked = m_ids[0].safeOpenObject(OdDb::kForWrite);
  ASSERT_EQ(onLocked->setLayer(lockedId), eOk);
  onLocked.release();
  locked->setIsLocked(true);
  locked.release();
  layers.release();

  // Cleared so that the message looked for below can only come from this "hldele".
  m_console->clearHistory();
  type(QStringLiteral("hldele"));
  // Four of five are gone. The locked one was the first created in model space, so stopping at it
  // would leave more than one.
  EXPECT_EQ(helpEntities(true), 1) << "the walk went on past the locked one";
  EXPECT_FALSE(m_ids[0].safeOpenObject().isNull());
  EXPECT_TRUE(m_console->history().join(QLatin1Char('\n')).contains(QStringLiteral("1 help entities on locked layers")))
      << m_console->history().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(m_console->isIdle());
}

// One placement of straight help lines answered at the console.
TEST_F(HLShowHideTest, PlacementsAskTheirPointsAndMakeOneChange)
{
  struct Case
  {
    const char* name;
    OdInt32 mode, type;
    QStringList answers;
    int made;
    const char* secondPrompt;  // null: only one point is asked
  };
  const Case cases[] = {
      {"z segment seen end-on", HL::AxisZ, 2, {QStringLiteral("1,2,0")}, 1, nullptr},
      {"x segment", HL::AxisX, 2, {QStringLiteral("1,2,0"), QStringLiteral("5,9,0")}, 1, "End point"},
      {"all axes lines", HL::AllAxes, 0, {QStringLiteral("1,2,0")}, 3, nullptr},
      {"two-point ray", HL::TwoPoints, 1, {QStringLiteral("1,2,0"), QStringLiteral("3,3,0")}, 1, "Through point"},
  };
  // The command is registered once and captures these locals by reference. It reads the case
  // through this pointer when it runs, so the loop must set it before each script, and the command
  // must not run after the test body ends.
  const Case* current = nullptr;
  HL::LastPoint last;
  bool placed = false;
  addCommand(QStringLiteral("hlplace"), [&](OdEdCommandContext* context) {
    HL::kvnHLViewModel vm(db(), HL::OptLineType, OD_T("hlplace"));
    vm.setAxisMode(current->mode);
    vm.setLineType(current->type);
    placed = HL::placeLinearHelpLines(context->userIO(), db(), vm, last);
  });
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    current = &c;
    // Reset so that a point remembered from the previous case cannot satisfy the checks on this
    // one.
    last = HL::LastPoint();
    placed = false;
    // Counted per case, because the expected number is the difference: 3 for all axes from a
    // single point, 1 for the others.
    const int before = helpEntities(true);
    m_console->clearHistory();
    QStringList script{QStringLiteral("hlplace")};
    script += c.answers;
    EXPECT_TRUE(m_console->runScript(script));
    EXPECT_TRUE(placed);
    EXPECT_EQ(helpEntities(true) - before, c.made);
    const QString history = m_console->history().join(QLatin1Char('\n'));
    EXPECT_TRUE(history.contains(c.type == 0 ? QStringLiteral("Through point [Exit] <Exit>")
                                             : QStringLiteral("Start point [Exit] <Exit>")))
        << history.toStdString();
    if (c.secondPrompt)
    {
      EXPECT_TRUE(history.contains(QString::fromLatin1(c.secondPrompt) + QStringLiteral(" [Exit] <Exit>")));
    }
    EXPECT_TRUE(last.hasValue);
    // The remembered point is the last answer as typed. The x segment gives (5, 9, 0), although 9
    // lies off the axis through (1, 2, 0); with a single prompt it is the first point.
    EXPECT_EQ(last.point, c.secondPrompt ? OdGePoint3d(c.mode == HL::AxisX ? 5 : 3, c.mode == HL::AxisX ? 9 : 3, 0)
                                         : OdGePoint3d(1, 2, 0));
    type(QStringLiteral("undo"));
    EXPECT_EQ(helpEntities(true), before) << "one undo per placement";
  }
}

TEST_F(HLShowHideTest, LinearRecordsPerAxisModeAndLineType)
{
  using HL::linearHelpLineGeometry;
  // The points differ in every coordinate, so a mixed-up axis shows in the result.
  const OdGePoint3d p(1, 2, 3), q(4, 6, 8);
  struct Case
  {
    const char* name;
    OdInt32 mode, type;
    bool withQ, flip;
    OdInt32 alignment;
    std::vector<OdGePoint3d> ends;
    OdGePoint3d firstStart;
  };
  // Without q an end lies one unit from p along the axis, and flip reverses it: the y ray ends at
  // 2 - 1 = 1. An axis segment takes only its own coordinate from q, hence (4, 2, 3). Two-point
  // mode without q falls back to the x direction. Alignment 1 makes p the midpoint, so the start
  // is 2p - q = (2 - 4, 4 - 6, 6 - 8) = (-2, -2, -2).
  const Case cases[] = {
      {"x line", HL::AxisX, 0, false, false, 0, {OdGePoint3d(2, 2, 3)}, p},
      {"flipped y ray", HL::AxisY, 1, false, true, 0, {OdGePoint3d(1, 1, 3)}, p},
      {"x segment to q", HL::AxisX, 2, true, false, 0, {OdGePoint3d(4, 2, 3)}, p},
      {"all axes", HL::AllAxes, 0, false, false, 0, {OdGePoint3d(2, 2, 3), OdGePoint3d(1, 3, 3), OdGePoint3d(1, 2, 4)}, p},
      {"two points", HL::TwoPoints, 0, true, false, 0, {q}, p},
      {"flipped ray, no second point", HL::TwoPoints, 1, false, true, 0, {OdGePoint3d(0, 2, 3)}, p},
      {"centred segment", HL::TwoPoints, 2, true, false, 1, {q}, OdGePoint3d(-2, -2, -2)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const auto records = linearHelpLineGeometry(p, c.withQ ? &q : nullptr, c.mode, c.type, c.flip, c.alignment);
    // Fatal on purpose: the loop indexes c.ends by the record count, and records[0] is read after
    // it.
    ASSERT_EQ(records.size(), c.ends.size());
    for (size_t i = 0; i < records.size(); ++i)
    {
      EXPECT_EQ(records[i].end, c.ends[i]);
      EXPECT_EQ(records[i].lineType, c.type);
    }
    EXPECT_EQ(records[0].start, c.firstStart);
  }
}

} // namespace
