/*
 * Runs the boolean shape commands against scripted answers and checks what they leave in the
 * drawing. A test adds entities to model space, queues selections that answer the prompts, calls
 * the command and then looks at erased ids, remaining shapes and ownership. Results can end up in
 * two places: as a new shape in model space, or inside a picked entity that holds an outline. A
 * scan over the handles finds shapes that no owner holds, which a walk through model space would
 * miss.
 */
#include "kvnScriptedCommandFixture.h"
#include "kvnShapesTestFixture.h"

#include "kvnShapeCommandSet.h"
#include "kvnDbCurveContainer.h"
#include "kvnShapeBooleanCommand.h"

#include "OdDbHandle.h"
#include "OdError.h"
#include "../../cadutils/tests/kvnIdArray.h"

#include <functional>

namespace {

// An entity that holds an outline, like a pool; its setter can be told to fail.
class OutlineHolder : public OdDbEntity, public kvnDbCurveContainer
{
public:
  ODDB_DECLARE_MEMBERS(OutlineHolder);
  OdSmartPtr<OdDbCurve> getCurve() const override { return m_curve; }
  // The refusal comes before the assignment, so a holder that fails keeps its old outline.
  void setCurve(OdSmartPtr<OdDbCurve> curve) override
  {
    assertWriteEnabled();
    if (failSet)
      throw OdError(eInvalidInput, OD_T("outline refused"));
    m_curve = curve;
  }
  OdSmartPtr<OdDbCurve> m_curve;
  bool failSet = false;

protected:
  bool subWorldDraw(OdGiWorldDraw*) const override { return true; }
};
ODRX_DEFINE_MEMBERS_EX(OutlineHolder, OdDbEntity, DBOBJECT_CONSTR, 33, 55, 3071, OD_T("OutlineHolder"),
                       OD_T("OutlineHolder"))

class ShapeCommandTest : public ScriptedCurvesTest
{
protected:
  // The base class is registered before the class derived from it, and all classes before the
  // tests create objects of them. TearDown goes through them in reverse.
  void SetUp() override
  {
    ScriptedCurvesTest::SetUp();
    kvnDbPolyShapeBase::rxInit();
    kvnDbPolyShape::rxInit();
    OutlineHolder::rxInit();
    stampDrawing();
  }
  void TearDown() override
  {
    OutlineHolder::rxUninit();
    kvnDbPolyShape::rxUninit();
    kvnDbPolyShapeBase::rxUninit();
    ScriptedCurvesTest::TearDown();
  }

  OdDbObjectId add(OdDbEntity* entity) { return addToModelSpace(entity); }

  // Each selection answers one prompt.
  ExDbCommandContext* picks(std::initializer_list<OdDbObjectIdArray> selections, bool thenEnd = true)
  {
    // The context is made first and the answers are queued in its source afterwards, in the order
    // of the prompts.
    ExDbCommandContext* ctx = context({});
    for (const OdDbObjectIdArray& ids : selections)
      m_pSource->appendSelect(ids);
    // The empty text is the answer that ends the picking. Tests pass false when the command should
    // finish by itself after the last selection, or when a cancel is to follow.
    if (thenEnd)
      m_pSource->appendText(OD_T(""));
    return ctx;
  }

  std::vector<kvnDbPolyShapePtr> shapesInModelSpace()
  {
    std::vector<kvnDbPolyShapePtr> shapes;
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
      if (!it->objectId().isErased())
      {
        // The cast gives null for entities of other classes, which are then passed over.
        kvnDbPolyShapePtr shape = kvnDbPolyShape::cast(it->objectId().openObject());
        if (!shape.isNull())
          shapes.push_back(shape);
      }
    return shapes;
  }

  // Boolean shapes in the drawing, not erased, that nothing owns.
  int ownerlessBooleanShapes()
  {
    int n = 0;
    // The seed is the next handle to be given out, so the handles from 1 up to it cover the
    // objects in the database. Gaps and erased objects are skipped.
    const OdUInt64 seed = OdUInt64(m_pDb->handseed());
    for (OdUInt64 h = 1; h < seed; ++h)
    {
      OdDbObjectId id = m_pDb->getOdDbObjectId(OdDbHandle(h));
      if (id.isValid() && !id.isErased())
      {
        OdDbObjectPtr object = id.openObject();
        if (!object.isNull() && object->isKindOf(kvnDbPolyShape::desc()) && object->ownerId().isNull())
          ++n;
      }
    }
    return n;
  }
};

} // namespace

TEST_F(ShapeCommandTest, UnionOfTwoPickedOutlinesReplacesThem)
{
  const OdDbObjectId s1 = add(ShapesTest::square(0, 0, 10));
  const OdDbObjectId s2 = add(ShapesTest::square(5, 5, 10));
  ExDbCommandContext* ctx = picks({kvnIdArray({s1}), kvnIdArray({s2})}, false);
  _xunion_func(ctx);
  EXPECT_TRUE(s1.isErased());
  EXPECT_TRUE(s2.isErased());
  std::vector<kvnDbPolyShapePtr> shapes = shapesInModelSpace();
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0]->operation(), kvnDbPolyShape::kFuse);
  ASSERT_EQ(ShapesTest::curvesOf(shapes[0]).size(), 1u);
  EXPECT_NEAR(ShapesTest::sampledArea(ShapesTest::curvesOf(shapes[0])[0]), 175, 1);
  // Both sources are gone from model space and the new shape is the one entity left.
  EXPECT_EQ(entitiesInModelSpace(), 1);
  ASSERT_GE(m_pSource->prompts().size(), 2u);
  EXPECT_EQ(m_pSource->prompts()[1].prompt, OdString(OD_T("Select Entity nr.2:")));
}

// One selection of three shapes chains them in selection order: (S1 - S2) - S3.
TEST_F(ShapeCommandTest, OneSelectionOfThreeShapesChainsThem)
{
  const OdDbObjectId s1 = add(ShapesTest::square(0, 0, 10));
  const OdDbObjectId s2 = add(ShapesTest::square(5, 5, 10));
  // This square spans -5 to 3, so it overlaps the first in the corner from 0 to 3 and does not
  // touch the second. The two cuts are separate and their areas simply add up.
  const OdDbObjectId s3 = add(ShapesTest::square(-5, -5, 8));
  _xsubtract_func(picks({kvnIdArray({s1, s2, s3})}, false));
  std::vector<kvnDbPolyShapePtr> shapes = shapesInModelSpace();
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(entitiesInModelSpace(), 1);
  EXPECT_EQ(ownerlessBooleanShapes(), 0) << "the intermediate shape lives on as the last one's source";
  ASSERT_EQ(ShapesTest::curvesOf(shapes[0]).size(), 1u);
  // 100 - 25 - 9 (the third square overlaps the first in 3 x 3).
  EXPECT_NEAR(ShapesTest::sampledArea(ShapesTest::curvesOf(shapes[0])[0]), 66, 1);
}

TEST_F(ShapeCommandTest, CancelOrFewerThanTwoShapesChangeNothing)
{
  const OdDbObjectId s1 = add(ShapesTest::square(0, 0, 10));
  const OdDbObjectId line = add(ShapesTest::line(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0)));
  OdDbHatchPtr notAShape = OdDbHatch::createObject();
  const OdDbObjectId other = add(notAShape);
  // The pointer is let go so that the hatch is closed before the commands select it.
  notAShape.release();
  struct Case
  {
    const char* name;
    // Each script is a function because building it fills the fixture's shared source; if they
    // were all built up front, the answers of one case would disturb the others.
    std::function<ExDbCommandContext*()> script;
  };
  const Case cases[] = {
    {"cancel at the first prompt", [&] { return context({OD_T("^C")}); }},
    {"cancel at the second prompt", [&] { ExDbCommandContext* c = picks({kvnIdArray({s1})}, false); m_pSource->appendCancel(); return c; }},
    {"one shape then an empty answer", [&] { return picks({kvnIdArray({s1})}); }},
    {"the same shape twice", [&] { return picks({kvnIdArray({s1}), kvnIdArray({s1})}); }},
    {"an unsupported entity is ignored", [&] { return picks({kvnIdArray({s1}), kvnIdArray({other})}); }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_NO_THROW(_xunion_func(c.script()));
    EXPECT_FALSE(s1.isErased());
    EXPECT_FALSE(line.isErased());
    // The square, the line and the hatch are all still there, and no shape was added.
    EXPECT_EQ(entitiesInModelSpace(), 3);
    EXPECT_EQ(ownerlessBooleanShapes(), 0);
  }
}

TEST_F(ShapeCommandTest, SurfaceSourceHandsOverItsHatchAndTurnsContour)
{
  kvnDbPolyShapePtr surface = kvnDbPolyShape::createObject();
  const OdDbObjectId first = add(surface);
  surface->setResultType(kvnDbPolyShape::kSurface);
  surface->setPattern(OdDbHatch::kPreDefined, OD_T("ANSI31"), 0.0, 1.0, 2.0);
  // The shape copies its first source, so it is a filled 10 x 10 square when the command picks it.
  surface->setArguments(ShapesTest::square(0, 0, 10), ShapesTest::square(0, 0, 10), kvnDbPolyShape::kSourceACopy);
  surface.release();
  const OdDbObjectId second = add(ShapesTest::square(5, 5, 10));
  _xunion_func(picks({kvnIdArray({first}), kvnIdArray({second})}, false));
  std::vector<kvnDbPolyShapePtr> shapes = shapesInModelSpace();
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0]->getResultType(), kvnDbPolyShape::kSurface);
  // The result takes over surface type and pattern from the first picked shape, which lives on as
  // source A but as a bare contour, so the hatch belongs to the result alone.
  EXPECT_EQ(shapes[0]->patternName(), OdString(OD_T("ANSI31")));
  kvnDbPolyShapePtr source = kvnDbPolyShape::cast(shapes[0]->sourceEntityA());
  ASSERT_FALSE(source.isNull());
  EXPECT_EQ(source->getResultType(), kvnDbPolyShape::kContour);
}

TEST_F(ShapeCommandTest, HolderPickedFirstReceivesTheResult)
{
  OdSmartPtr<OutlineHolder> holder = OutlineHolder::createObject();
  holder->m_curve = ShapesTest::square(0, 0, 10);
  const OdDbObjectId h = add(holder);
  // The command must be able to open the holder for writing, so the test's own pointer is released
  // first.
  holder.release();
  const OdDbObjectId s2 = add(ShapesTest::square(5, 5, 10));
  _xunion_func(picks({kvnIdArray({h}), kvnIdArray({s2})}, false));
  EXPECT_TRUE(s2.isErased());
  EXPECT_FALSE(h.isErased());
  // The holder keeps its place in the drawing and its outline becomes the boolean shape, so model
  // space gets no shape of its own.
  EXPECT_TRUE(shapesInModelSpace().empty());
  OdSmartPtr<OutlineHolder> back = h.safeOpenObject();
  kvnDbPolyShapePtr outline = kvnDbPolyShape::cast(back->m_curve);
  ASSERT_FALSE(outline.isNull());
  EXPECT_NEAR(ShapesTest::sampledArea(ShapesTest::curvesOf(outline)[0]), 175, 1);
}

// A step that fails after its shape was added erases that shape: nothing
// ownerless stays in the drawing; the error is printed.
TEST_F(ShapeCommandTest, FailingStepLeavesNoOwnerlessShape)
{
  OdSmartPtr<OutlineHolder> holder = OutlineHolder::createObject();
  holder->m_curve = ShapesTest::square(0, 0, 10);
  holder->failSet = true;
  const OdDbObjectId h = add(holder);
  holder.release();
  const OdDbObjectId s2 = add(ShapesTest::square(5, 5, 10));
  // The error must not leave the command; it has to end up as printed text, which the loops below
  // look for.
  EXPECT_NO_THROW(_xunion_func(picks({kvnIdArray({h}), kvnIdArray({s2})}, false)));
  EXPECT_EQ(ownerlessBooleanShapes(), 0);
  bool printed = false;
  // find returns -1 when the text is absent, so 0 counts as a match. Normal output and error
  // output are both searched, and either may carry the message.
  for (const OdString& line : m_pSource->output())
    printed = printed || line.find(OD_T("outline refused")) >= 0;
  for (const OdString& line : m_pSource->errors())
    printed = printed || line.find(OD_T("outline refused")) >= 0;
  EXPECT_TRUE(printed);
}
