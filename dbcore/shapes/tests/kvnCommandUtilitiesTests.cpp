/*
 * Runs the command helpers against scripted input and checks what they leave in the caller's
 * spline and in the database. The strings given to context answer the prompts in order, while
 * entities queued with appendSelect answer the selection prompts. DerivedSpline stands for a
 * subclass of the editable spline, to tell apart picks that are consumed from picks that stay.
 * Picked entities are released before a helper runs, so that it can open them itself.
 */
#include "kvnScriptedCommandFixture.h"

#include "kvnCommandUtilities.h"
#include "kvnOCSplineNurbs.h"

#include "OdDbLine.h"
#include "OdDbText.h"
#include "OdEdException.h"
#include "../../cadutils/tests/kvnIdArray.h"

namespace {

typedef kvnOdDbSplineStaticEx Ex;

// A spline class derived from the editable spline, as site entities are.
class DerivedSpline : public kvnDbXSpline
{
public:
  ODDB_DECLARE_MEMBERS(DerivedSpline);
};
ODRX_DEFINE_MEMBERS_EX(DerivedSpline, kvnDbXSpline, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("DerivedSpline"),
                       OD_T("DerivedSpline"))

class CommandUtilitiesTest : public ScriptedCurvesTest
{
protected:
  void SetUp() override
  {
    ScriptedCurvesTest::SetUp();
    // The class is registered after the base fixture is up and unregistered before it goes down.
    DerivedSpline::rxInit();
  }
  void TearDown() override
  {
    DerivedSpline::rxUninit();
    ScriptedCurvesTest::TearDown();
  }
};

} // namespace

TEST_F(CommandUtilitiesTest, AddToDataBaseAppendsOnce)
{
  OdDbLinePtr line = OdDbLine::createObject();
  kvnCommandUtilities::addToDataBase(m_pDb, line);
  ASSERT_TRUE(line->objectId().isValid());
  EXPECT_EQ(line->ownerId(), m_pDb->getModelSpaceId());
  // Neither a line that is already resident nor a null pointer may add anything, so the count
  // stays at one.
  kvnCommandUtilities::addToDataBase(m_pDb, line);
  kvnCommandUtilities::addToDataBase(m_pDb, OdDbEntityPtr());
  EXPECT_EQ(entitiesInModelSpace(), 1);
}

TEST_F(CommandUtilitiesTest, DrawnAxisFillsTheCallersSpline)
{
  // Three points are drawn, and the empty string ends the input.
  OdEdCommandContext* ctx = context({OD_T("0,0"), OD_T("10,0"), OD_T("10,10"), OD_T("")});
  kvnDbXSplinePtr mine = DerivedSpline::createObject();
  Ex::ToolBarInsertMode mode = Ex::InsertNone;
  // Starts as true, so the false expected below proves that the call writes it.
  bool alternative = true;
  ASSERT_TRUE(kvnCommandUtilities::getSpline(ctx, mine, mode, false, false, Ex::Spline, &alternative));
  EXPECT_FALSE(alternative);
  EXPECT_EQ(mine->getPassingPoints().size(), 3u);
  EXPECT_TRUE(mine->objectId().isValid());
}

TEST_F(CommandUtilitiesTest, PickedPlainSplineIsConsumedAndDerivedOnesStay)
{
  kvnDbXSplinePtr plain = kvnDbXSpline::fromPassingPoints(pts({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}), Ex::Bezier);
  const OdDbObjectId plainId = addToModelSpace(plain);
  kvnDbXSplinePtr derived =
    kvnDbXSpline::fromPassingPoints(pts({{0, 5, 0}, {5, 5, 0}}), Ex::Sharp, DerivedSpline::createObject());
  const OdDbObjectId derivedId = addToModelSpace(derived);
  plain.release();
  derived.release();

  // Both picks run through the same steps; only the last expectation differs, since the plain
  // spline is erased after its data is taken and the derived one is kept.
  for (const OdDbObjectId& picked : {plainId, derivedId})
  {
    SCOPED_TRACE(picked == plainId ? "plain" : "derived");
    OdEdCommandContext* ctx = context({OD_T("Select")});
    m_pSource->appendSelect(kvnIdArray({picked}));
    kvnDbXSplinePtr mine = DerivedSpline::createObject();
    Ex::ToolBarInsertMode mode = Ex::InsertNone;
    // Starts at a value that is not a valid outcome, so the 0 checked below must come from the
    // call.
    int kind = -1;
    OdDbObjectId pickedId;
    ASSERT_TRUE(kvnCommandUtilities::getSplineEx(ctx, mine, mode, false, false, Ex::Spline, false, true, kind,
                                                 pickedId));
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(pickedId, picked);
    // The last argument allows erased objects to be opened, which the plain spline is by now;
    // without it there would be nothing to compare with.
    kvnDbXSplinePtr source = kvnDbXSpline::cast(picked.openObject(OdDb::kForRead, true));
    EXPECT_TRUE(Ex::splineEqual(mine, source));
    EXPECT_EQ(mine->pointModes(), source->pointModes());
    EXPECT_EQ(picked.isErased(), picked == plainId);
  }
}

TEST_F(CommandUtilitiesTest, PickedEntityOfAnotherClass)
{
  OdDbTextPtr text = OdDbText::createObject();
  const OdDbObjectId textId = addToModelSpace(text);
  OdDbLinePtr line = OdDbLine::createObject();
  line->setEndPoint(OdGePoint3d(10, 0, 0));
  const OdDbObjectId lineId = addToModelSpace(line);
  text.release();
  line.release();

  // Without conversion a curve is a wrong pick too: kind 2 names it.
  OdEdCommandContext* ctx = context({OD_T("Select")});
  m_pSource->appendSelect(kvnIdArray({lineId}));
  kvnDbXSplinePtr mine = kvnDbXSpline::createObject();
  Ex::ToolBarInsertMode mode = Ex::InsertNone;
  int kind = -1;
  OdDbObjectId pickedId;
  // The call returns true for the wrong class as well, so a caller has to look at kind before it
  // uses the spline.
  ASSERT_TRUE(kvnCommandUtilities::getSplineEx(ctx, mine, mode, false, false, Ex::Spline, false, false, kind, pickedId));
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(pickedId, lineId);

  // getSpline asks again at the selection prompt after a text, then takes the line over (the line stays).
  ctx = context({OD_T("Select")});
  // The queue is consumed in order: the text answers the first selection prompt and the line the
  // repeated one.
  m_pSource->appendSelect(kvnIdArray({textId}));
  m_pSource->appendSelect(kvnIdArray({lineId}));
  kvnDbXSplinePtr axis = kvnDbXSpline::createObject();
  ASSERT_TRUE(kvnCommandUtilities::getSpline(ctx, axis, mode, false, false, Ex::Spline));
  // The converted line yields two passing points.
  EXPECT_EQ(axis->getPassingPoints().size(), 2u);
  EXPECT_FALSE(lineId.isErased());
}

TEST_F(CommandUtilitiesTest, DrawAndExitAtTheSelectionPrompt)
{
  // Draw, given at the selection prompt, switches to point input, so the two points and the
  // closing empty string complete the spline without any pick.
  OdEdCommandContext* ctx = context({OD_T("Select"), OD_T("Draw"), OD_T("0,0"), OD_T("5,0"), OD_T("")});
  kvnDbXSplinePtr mine = kvnDbXSpline::createObject();
  Ex::ToolBarInsertMode mode = Ex::InsertNone;
  int kind = -1;
  OdDbObjectId pickedId;
  ASSERT_TRUE(kvnCommandUtilities::getSplineEx(ctx, mine, mode, false, false, Ex::Spline, false, true, kind, pickedId));
  EXPECT_EQ(mine->getPassingPoints().size(), 2u);

  // Exit at the same prompt gives up, which the caller sees as false.
  ctx = context({OD_T("Select"), OD_T("Exit")});
  kvnDbXSplinePtr other = kvnDbXSpline::createObject();
  EXPECT_FALSE(kvnCommandUtilities::getSplineEx(ctx, other, mode, false, false, Ex::Spline, false, true, kind, pickedId));
}

TEST_F(CommandUtilitiesTest, WithoutConsoleOrViewNothingIsSelectedOrPicked)
{
  OdSmartPtr<OdDbCurve> curve;
  EXPECT_EQ(kvnCommandUtilities::getFirstSelectedCurve(m_pDb, curve), 0);
  EXPECT_TRUE(curve.isNull());
  OdEdCommandContext* ctx = context({});
  OdSmartPtr<OdDbEntity> entity;
  EXPECT_FALSE(kvnCommandUtilities::findEntity(ctx, entity, OdArray<OdRxClass*>(), true));
  // There is no result to check here; the call only has to return when no console exists.
  kvnCommandUtilities::unselectAllEntity();
}
