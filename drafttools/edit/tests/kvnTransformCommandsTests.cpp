// "rotate", "scale", "mirror", "xScale" and "moveto" typed at the console
// with scripted answers; points typed and picked in a view.
#include "kvnEditOptions.h"
#include "kvnFenceInput.h"
#include "kvnXScale.h"

#include "kvnConsoleInput.h"
#include "../../module/tests/kvnDraftPropsTest.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbEllipse.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdPropSource.h"
#include "OdEdUserIO.h"
#include "OdRxClass.h"

#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include <cmath>
#include <functional>

using namespace kvn::drafttools;

namespace {

// An entity of the base class that counts its whole transforms.
template <class Base>
class Counting : public Base
{
public:
  // A static of a class template exists once for each Base, so counted lines and counted circles
  // do not add to one another's number.
  static int transforms;

protected:
  OdResult subTransformBy(const OdGeMatrix3d& matrix) override
  {
    // Counts and then hands on to the base class, so the entity really is transformed and a test
    // can check its position as well.
    ++transforms;
    return Base::subTransformBy(matrix);
  }
};
template <class Base>
int Counting<Base>::transforms = 0;

// A plain class on top of the template, because the member macros need a simple class name. It
// adds nothing but its runtime description.
class CountingLine : public Counting<OdDbLine>
{
public:
  ODDB_DECLARE_MEMBERS(CountingLine);
  CountingLine() = default;
};

class CountingCircle : public Counting<OdDbCircle>
{
public:
  ODDB_DECLARE_MEMBERS(CountingCircle);
  CountingCircle() = default;
};

} // namespace

// The parent named here is OdDbCircle and not the Counting template, which has no runtime
// description of its own. Code that asks for a circle by cast thus accepts the counting one.
ODRX_DEFINE_MEMBERS_EX(CountingCircle, OdDbCircle, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("COUNTINGCIRCLE"), OD_T("TransformCommandsTests"));
ODRX_DEFINE_MEMBERS_EX(CountingLine, OdDbLine, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("COUNTINGLINE"), OD_T("TransformCommandsTests"));

namespace {

// Runs the commands through the console as a user would: a test stores options, adds and
// preselects entities, runs a script of typed answers and then looks at the lines in model space
// and at the options saved by the command.
class TransformCommandsTest : public kvnDraftPropsTest
{
protected:
  void SetUp() override
  {
    // Takes the key roots of the three commands whose stored options these tests write; the tests
    // of first runs count on finding nothing stored there.
    startClearingOptions(OD_T("kvnTransformCommandsTests"), {rotateKeyRoot(), scaleKeyRoot(), mirrorKeyRoot()});
  }
  void TearDown() override { stopClearingOptions(); }
  static void setOption(const OdString& root, const char* name, const QVariant& value)
  {
    // An option is stored under its command's key root, a slash and its name. It must be written
    // before the command starts for the script to meet the wanted method.
    settings().setValue(root.toQString() + QLatin1Char('/') + QLatin1String(name), value);
  }
  static QVariant option(const OdString& root, const char* name)
  {
    // Gives an invalid QVariant for a key that was not written, which is how a test sees that a
    // command saved nothing.
    return settings().value(root.toQString() + QLatin1Char('/') + QLatin1String(name));
  }
  // Adds the line to the current drawing without selecting it; the caller passes the id to
  // preselect or types its handle.
  OdDbObjectId addLine(const OdGePoint3d& a, const OdGePoint3d& b)
  {
    OdDbBlockTableRecordPtr block = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(db());
    line->setStartPoint(a);
    line->setEndPoint(b);
    return block->appendOdDbEntity(line);
  }
  OdDbObjectId lastEntity() const
  {
    OdDbBlockTableRecordPtr block = db()->getModelSpaceId().safeOpenObject();
    const OdDbObjectIdArray ids = block->entityIds();
    // The entity appended last, or a null id in an empty model space. Tests use it to reach the
    // result of a command that puts a new object in place of the original.
    return ids.isEmpty() ? OdDbObjectId() : ids.last();
  }
  // Every line of model space as its two end points, rounded.
  std::vector<std::pair<OdGePoint3d, OdGePoint3d>> lines() const
  {
    auto round = [](OdGePoint3d p) {
      // Rounds to six decimals and turns a negative zero into a plain one: -1e-9 rounds to -0, and
      // adding 0.0 makes it 0, so that coordinates print alike in failure messages.
      for (int k = 0; k < 3; ++k)
        p[k] = std::round(p[k] * 1e6) / 1e6 + 0.0;
      return p;
    };
    std::vector<std::pair<OdGePoint3d, OdGePoint3d>> out;
    OdDbBlockTableRecordPtr block = db()->getModelSpaceId().safeOpenObject();
    for (const OdDbObjectId& id : block->entityIds())
    {
      // Gives null for an entity that is not a line, which is then left out of the list.
      OdDbLinePtr line = OdDbLine::cast(id.openObject());
      if (!line.isNull())
        out.emplace_back(round(line->startPoint()), round(line->endPoint()));
    }
    return out;
  }
  static bool same(const OdGePoint3d& a, const OdGePoint3d& b) { return a.distanceTo(b) < 1e-6; }
  // The direction counts: the start must lie at a and the end at b, so a line with its ends
  // swapped is not found.
  bool hasLine(const OdGePoint3d& a, const OdGePoint3d& b) const
  {
    for (const auto& line : lines())
      if (same(line.first, a) && same(line.second, b))
        return true;
    return false;
  }
  // How many undo steps take the drawing back to no lines but the first n.
  int undoStepsTo(size_t n)
  {
    int steps = 0;
    while (lines().size() != n && steps < 10)
    {
      m_console->runScript({QStringLiteral("undo")});
      ++steps;
    }
    return steps;
  }
};

const OdGePoint3d P(double x, double y, double z = 0) { return OdGePoint3d(x, y, z); }

// The line from 2 to 3 on the X axis turns about the origin by the quarter turn from (1, 0) to (0,
// 1). The results are compared by number and by position, so neither a missing nor an extra copy
// goes unseen.
TEST_F(TransformCommandsTest, RotateMovesFitsAndRepeats)
{
  struct Case
  {
    int mode;
    bool flip;
    std::vector<std::pair<OdGePoint3d, OdGePoint3d>> expected;
  };
  // The coordinate of a point at distance 2 on the 45 degree line, about 1.414. A distance of 3 on
  // the same line is 1.5 times that.
  const double h = std::sqrt(0.5) * 2;
  // Method 2 turns the line itself. Method 0 spreads three lines over the angle, the original
  // included: 0, 45 and 90 degrees. Method 1 repeats the whole angle three times beside the
  // original: 90, 180 and 270 degrees.
  const Case cases[] = {
    {2, false, {{P(0, 2), P(0, 3)}}},
    {0, false, {{P(2, 0), P(3, 0)}, {P(h, h), P(1.5 * h, 1.5 * h)}, {P(0, 2), P(0, 3)}}},
    {1, false, {{P(2, 0), P(3, 0)}, {P(0, 2), P(0, 3)}, {P(-2, 0), P(-3, 0)}, {P(0, -2), P(0, -3)}}},
    // The long way round: -135 and -270 degrees.
    {0, true, {{P(2, 0), P(3, 0)}, {P(-h, -h), P(-1.5 * h, -1.5 * h)}, {P(0, 2), P(0, 3)}}},
  };
  for (const Case& c : cases)
  {
    // Starts a new drawing so that the lines of the case before are not counted. Stored options do
    // not go with the drawing, which is why the case sets all three of them again.
    m_console->runScript({QStringLiteral("qnew")});
    const OdDbObjectId line = addLine(P(2, 0), P(3, 0));
    preselect({line});
    setOption(rotateKeyRoot(), "doRotateBy", c.mode);
    setOption(rotateKeyRoot(), "copiesCount", 3);
    setOption(rotateKeyRoot(), "doFlip", c.flip);
    m_console->runScript({QStringLiteral("rotate"), QStringLiteral("0,0"), QStringLiteral("1,0"), QStringLiteral("0,1")});
    const auto got = lines();
    ASSERT_EQ(got.size(), c.expected.size()) << "mode " << c.mode << " flip " << c.flip;
    for (const auto& e : c.expected)
      EXPECT_TRUE(hasLine(e.first, e.second)) << "mode " << c.mode << " flip " << c.flip << " at " << e.first.x
                                              << "," << e.first.y;
    EXPECT_TRUE(m_console->isIdle());
    EXPECT_EQ(option(rotateKeyRoot(), "doRotateBy").toInt(), c.mode) << "saved after the pass";
  }
}

TEST_F(TransformCommandsTest, RotateRefusesTheBasePointAndShowsNoPreviewThere)
{
  const OdDbObjectId line = addLine(P(2, 0), P(3, 0));
  preselect({line});
  setOption(rotateKeyRoot(), "doRotateBy", 2);
  // The cursor passes over the base point, then the pick is on it: asked again.
  pickWhenAsked(QStringLiteral("Specify second point:"), {P(0, 0), P(0, 0)}, 400);
  // Queued through the event loop and so set up after the watcher above. That one waits for the
  // same prompt text and has to take the first asking with its pick on the base point; this one
  // answers when the prompt comes back.
  QTimer::singleShot(0, m_console, [this]() { pickWhenAsked(QStringLiteral("Specify second point:"), {P(0, 1)}, 400); });
  const int before = m_console->history().size();
  // The script stops after the reference point. The answer to the last prompt comes from the picks
  // set up above.
  m_console->runScript({QStringLiteral("rotate"), QStringLiteral("0,0"), QStringLiteral("1,0")});
  EXPECT_TRUE(hasLine(P(0, 2), P(0, 3)));
  EXPECT_EQ(lines().size(), 1u);
  EXPECT_TRUE(m_console->history().mid(before).join(QLatin1Char('|')).contains(QStringLiteral("on the base point")));
}

// A reference point on the base point gives no direction to measure from, so the command ends
// before it turns anything. The options are written after a pass, which is why the key is still
// missing here.
TEST_F(TransformCommandsTest, RotateEndsOnASecondPointOnTheBase)
{
  const OdDbObjectId line = addLine(P(2, 0), P(3, 0));
  preselect({line});
  m_console->runScript({QStringLiteral("rotate"), QStringLiteral("1,1"), QStringLiteral("1,1")});
  EXPECT_TRUE(m_console->isIdle());
  EXPECT_EQ(lines().size(), 1u);
  EXPECT_FALSE(option(rotateKeyRoot(), "doRotateBy").isValid()) << "no pass, nothing saved";
}

// With no stored choices, as in a fresh installation: the selection itself
// turns and scales; a stored choice of copying is kept after that.
TEST_F(TransformCommandsTest, AFirstRotateOrScaleActsOnTheSelectionItself)
{
  const OdDbObjectId line = addLine(P(2, 0), P(3, 0));
  const int before = m_console->history().size();
  // The empty answer after the handle ends the selection; the three points after it are the base,
  // the reference and the cursor.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("rotate"), handle(line), QString(), QStringLiteral("0,0"),
                                    QStringLiteral("1,0"), QStringLiteral("0,1")}));
  EXPECT_EQ(lines().size(), 1u);
  EXPECT_TRUE(hasLine(P(0, 2), P(0, 3)));
  const QString said = m_console->history().mid(before).join(QLatin1Char('|'));
  EXPECT_TRUE(said.contains(QStringLiteral("Select entities to rotate:"))) << said.toStdString();

  preselect({line});
  // The empty answer at the factor takes the panel's default of 2, so the line from (0, 2) to (0,
  // 3) becomes (0, 4) to (0, 6).
  ASSERT_TRUE(m_console->runScript({QStringLiteral("scale"), QStringLiteral("0,0"), QString()}));
  EXPECT_EQ(lines().size(), 1u);
  EXPECT_TRUE(hasLine(P(0, 4), P(0, 6)));
  EXPECT_EQ(option(scaleKeyRoot(), "doCopy").toBool(), false) << "saved after the pass";

  // Stored choices of copying are kept (the scaled line is a new object).
  setOption(scaleKeyRoot(), "doCopy", true);
  // Method 1 with a count of 1 adds one turned copy. With the copy from the scaling there are then
  // 1 + 1 + 1 = 3 lines.
  setOption(rotateKeyRoot(), "doRotateBy", 1);
  setOption(rotateKeyRoot(), "copiesCount", 1);
  preselect({lastEntity()});
  ASSERT_TRUE(m_console->runScript({QStringLiteral("scale"), QStringLiteral("0,0"), QString()}));
  EXPECT_EQ(lines().size(), 2u);
  preselect({lastEntity()});
  ASSERT_TRUE(m_console->runScript({QStringLiteral("rotate"), QStringLiteral("0,0"), QStringLiteral("0,1"),
                                    QStringLiteral("-1,0")}));
  EXPECT_EQ(lines().size(), 3u);
}

// The factors are left at their defaults, 2 along X and Y. About (1, 1) the start (2, 1) goes to
// (1 + 2 * 1, 1) = (3, 1) and the end (2, 2) to (3, 3). doCopy decides whether the original is
// still found beside the result.
TEST_F(TransformCommandsTest, ScaleByThreeFactorsCopiesOrReplaces)
{
  for (const bool copy : {true, false})
  {
    m_console->runScript({QStringLiteral("qnew")});
    const OdDbObjectId line = addLine(P(2, 1), P(2, 2));
    preselect({line});
    setOption(scaleKeyRoot(), "doCopy", copy);
    m_console->runScript({QStringLiteral("scale"), QStringLiteral("1,1"), QString()});
    EXPECT_TRUE(hasLine(P(3, 1), P(3, 3))) << copy;
    EXPECT_EQ(hasLine(P(2, 1), P(2, 2)), copy);
    EXPECT_EQ(lines().size(), copy ? 2u : 1u);
    // Both forms of "nothing selected" are accepted, no set at all or an empty one.
    OdDbSelectionSetPtr working = m_console->workingSelectionSet(db());
    EXPECT_TRUE(working.isNull() || working->numEntities() == 0) << "the edit lets go of its selection";
  }
}

// The factor is asked after the origin: a typed one scales alike along the
// axes and becomes the panel's, one below the panel's bound is asked again,
// Enter keeps the panel's factors.
TEST_F(TransformCommandsTest, ScaleAsksForItsFactorAfterTheOrigin)
{
  const OdDbObjectId line = addLine(P(2, 0), P(4, 0));
  preselect({line});
  const int before = m_console->history().size();
  // The 0 is below the bound of 0.01 and the prompt comes again, so 0.5 is read as a factor. Were
  // the command to end at the 0, the 0.5 would reach the console as a command name, which the
  // check for "Unknown command" would catch.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("scale"), QStringLiteral("0,0"), QStringLiteral("0"),
                                    QStringLiteral("0.5")}));
  const QString said = m_console->history().mid(before).join(QLatin1Char('|'));
  EXPECT_TRUE(hasLine(P(1, 0), P(2, 0)));
  EXPECT_EQ(lines().size(), 1u);
  EXPECT_TRUE(said.contains(QStringLiteral("Specify scale factor <2>: 0.5"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("at least 0.01"))) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("Unknown command"))) << said.toStdString();
  EXPECT_EQ(option(scaleKeyRoot(), "scale.sy").toDouble(), 0.5) << "the panel's factor from then on";

  // The factors now differ between the axes: 0.5 in X and 3 in Y. Since the line lies along X, its
  // halving shows that Enter applies the factors of the axes and does not spread the 3 over all of
  // them.
  setOption(scaleKeyRoot(), "scale.sy", 3.0);
  preselect({lastEntity()});
  ASSERT_TRUE(m_console->runScript({QStringLiteral("scale"), QStringLiteral("0,0"), QString()}));
  EXPECT_TRUE(hasLine(P(0.5, 0), P(1, 0))) << "Enter keeps the panel's factors";
}

// The segment from (0, 0) to (1, 0) is laid on the one from (5, 5) to (5, 7): a quarter turn and a
// factor of 2. The line's end (1, 1) turns to (-1, 1), grows to (-2, 2) and lands at (3, 7).
TEST_F(TransformCommandsTest, ScaleByTwoPointsFitsTheSegmentAndRefusesAZeroOne)
{
  const OdDbObjectId line = addLine(P(1, 0), P(1, 1));
  preselect({line});
  setOption(scaleKeyRoot(), "doScaleBy", 2);
  // "To point" on the base point is refused and asked again.
  m_console->runScript({QStringLiteral("scale"), QStringLiteral("0,0"), QStringLiteral("0,0"), QStringLiteral("1,0"),
                        QStringLiteral("5,5"), QStringLiteral("5,7")});
  EXPECT_TRUE(hasLine(P(5, 7), P(3, 7)));
  EXPECT_EQ(option(scaleKeyRoot(), "scale.sx").toDouble(), 2.0);
  EXPECT_EQ(option(scaleKeyRoot(), "scale.sz").toDouble(), 2.0);

  m_console->runScript({QStringLiteral("qnew")});
  const OdDbObjectId second = addLine(P(1, 0), P(1, 1));
  preselect({second});
  // With Y and Z switched off the factor works along X alone, and after the turn. The end (1, 1)
  // turns to (-1, 1), becomes (-2, 1) and lands at (3, 6). Scaling before the turn would stretch
  // along world Y instead.
  setOption(scaleKeyRoot(), "doScaleY", false);
  setOption(scaleKeyRoot(), "doScaleZ", false);
  setOption(scaleKeyRoot(), "doCopy", false);
  m_console->runScript({QStringLiteral("scale"), QStringLiteral("0,0"), QStringLiteral("1,0"), QStringLiteral("5,5"),
                        QStringLiteral("5,7")});
  // Turned onto (5,5)-(5,7), then 2 along world X only about (5,5).
  EXPECT_TRUE(hasLine(P(5, 6), P(3, 6)));
  EXPECT_EQ(lines().size(), 1u);
  // An axis that is switched off is saved with the factor 1, not with the ratio of the two
  // segments.
  EXPECT_EQ(option(scaleKeyRoot(), "scale.sy").toDouble(), 1.0);
}

// A fence is given by its first edge and a point that sets its height. The first is 2 by 1 and the
// second 4 by 3, which gives the factors 4 / 2 = 2 and 3 / 1 = 3 and leaves Z at 1. The corner (2,
// 1) goes to (10 + 4, 3).
TEST_F(TransformCommandsTest, ScaleByTwoFencesTakesTheirSideRatios)
{
  const OdDbObjectId line = addLine(P(0, 0), P(2, 1));
  preselect({line});
  setOption(scaleKeyRoot(), "doScaleBy", 1);
  m_console->runScript({QStringLiteral("scale"), QStringLiteral("0,0"), QStringLiteral("2,0"), QStringLiteral("1,1"),
                        QStringLiteral("10,0"), QStringLiteral("14,0"), QStringLiteral("11,3")});
  EXPECT_EQ(option(scaleKeyRoot(), "scale.sx").toDouble(), 2.0);
  EXPECT_EQ(option(scaleKeyRoot(), "scale.sy").toDouble(), 3.0);
  EXPECT_EQ(option(scaleKeyRoot(), "scale.sz").toDouble(), 1.0);
  EXPECT_TRUE(hasLine(P(10, 0), P(14, 3))) << "the first fence's corner lands on the second's";
}

TEST_F(TransformCommandsTest, ScaleWithAStoredMethodOutOfRangeScalesByFactors)
{
  const OdDbObjectId line = addLine(P(2, 1), P(2, 2));
  preselect({line});
  // Matches none of the scale methods. The command then asks as it does for scaling by factors and
  // saves 0, so the stored value is in range from the next run on.
  setOption(scaleKeyRoot(), "doScaleBy", 7);
  m_console->runScript({QStringLiteral("scale"), QStringLiteral("1,1"), QString()});
  EXPECT_TRUE(hasLine(P(3, 1), P(3, 3)));
  EXPECT_EQ(option(scaleKeyRoot(), "doScaleBy").toInt(), 0);
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(TransformCommandsTest, MirrorAcrossAnAxisPlaneOrALine)
{
  struct Case
  {
    int mode;
    QStringList answers;
    OdGePoint3d from, to;
  };
  // Method 1 mirrors across the plane x = 5, where 7 goes to 3. Method 3 mirrors across z = 2,
  // where 3 goes to 1. Method 0 mirrors across the line from the origin to (1, 1), which swaps x
  // and y.
  const Case cases[] = {
    {1, {QStringLiteral("5,0")}, P(7, 1), P(3, 1)},
    {3, {QStringLiteral("0,0,2")}, P(0, 0, 3), P(0, 0, 1)},
    // A direction point on the base point is asked again.
    {0, {QStringLiteral("0,0"), QStringLiteral("0,0"), QStringLiteral("1,1")}, P(1, 0), P(0, 1)},
  };
  for (const Case& c : cases)
  {
    m_console->runScript({QStringLiteral("qnew")});
    const OdDbObjectId line = addLine(c.from, P(9, 9));
    preselect({line});
    setOption(mirrorKeyRoot(), "doMirrorBy", c.mode);
    m_console->runScript(QStringList{QStringLiteral("mirror")} + c.answers);
    // The original stays beside its mirror image because doDeleteOriginal is not set. The start
    // point of the image is what tells the cases apart, so the loop below looks for that alone.
    ASSERT_EQ(lines().size(), 2u) << c.mode;
    bool found = false;
    for (const auto& l : lines())
      found = found || same(l.first, c.to);
    EXPECT_TRUE(found) << c.mode;
    EXPECT_TRUE(m_console->isIdle());
    EXPECT_EQ(option(mirrorKeyRoot(), "doMirrorBy").toInt(), c.mode);
  }
}

// Deleting the original and adding its image have to share one undo step. A single undo must leave
// exactly the original: two lines would mean that the image was kept, none that the erased line
// did not come back.
TEST_F(TransformCommandsTest, MirrorDeletingTheOriginalsIsOneUndoStep)
{
  const OdDbObjectId line = addLine(P(7, 1), P(8, 1));
  preselect({line});
  setOption(mirrorKeyRoot(), "doDeleteOriginal", true);
  m_console->runScript({QStringLiteral("mirror"), QStringLiteral("5,0")});
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_TRUE(hasLine(P(3, 1), P(2, 1)));
  OdDbSelectionSetPtr working = m_console->workingSelectionSet(db());
  EXPECT_TRUE(working.isNull() || working->numEntities() == 0);
  m_console->runScript({QStringLiteral("undo")});
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_TRUE(hasLine(P(7, 1), P(8, 1)));
}

// Needs no drawing and no console, as the functions take points and give matrices. The command's
// rules are checked here at their limits, and the console tests below then need one plain case for
// each method.
TEST(XScaleMatrices, EachMethodOnSmallCases)
{
  // Copies the point first, since transformBy changes the object it is called on.
  auto at = [](const OdGeMatrix3d& m, const OdGePoint3d& p) { return OdGePoint3d(p).transformBy(m); };
  EXPECT_FALSE(xscale::factorAccepted(0));
  EXPECT_FALSE(xscale::factorAccepted(-2));
  // The bound itself is refused and the next larger value taken. The signed form looks at the size
  // alone, so -1 passes and -0.000001 does not.
  EXPECT_FALSE(xscale::factorAccepted(0.000001));
  EXPECT_TRUE(xscale::factorAccepted(0.0000011));
  EXPECT_TRUE(xscale::signedFactorAccepted(-1));
  EXPECT_FALSE(xscale::signedFactorAccepted(-0.000001));

  // The first point is moved onto the second, and the result is then scaled about the third. (1,
  // 0) moves to (11, 0), which is 1 away from (10, 0), and ends at 12. In the next case nothing
  // moves, and -1 about x = 5 sends 7 to 3.
  const OdGeMatrix3d two = xscale::byFactors(P(0, 0), P(10, 0), P(10, 0), 2, 2, 1);
  EXPECT_TRUE(at(two, P(0, 0)).isEqualTo(P(10, 0)));
  EXPECT_TRUE(at(two, P(1, 0)).isEqualTo(P(12, 0)));
  const OdGeMatrix3d mirrored = xscale::byFactors(P(0, 0), P(0, 0), P(5, 0), -1, 1, 1);
  EXPECT_TRUE(at(mirrored, P(7, 3)).isEqualTo(P(3, 3)));

  // The factors are the ratios of the window sides, 20 / 10 = 2 in X and 25 / 20 = 1.25 in Y. The
  // first corner is carried to the first corner of the new window.
  const OdGeMatrix3d window = xscale::byWindow(P(0, 0), P(10, 20), P(5, 5), P(25, 30));
  EXPECT_TRUE(at(window, P(0, 0)).isEqualTo(P(5, 5)));
  EXPECT_TRUE(at(window, P(10, 20)).isEqualTo(P(25, 30)));
  EXPECT_TRUE(at(window, P(0, 0, 1)).isEqualTo(P(5, 5, 1))) << "no side in Z: factor 1";
  // A ratio of 1e6 is still used, while the 2e6 of the next check is replaced by 1, so that (1, 0)
  // stays in place. A window drawn the other way gives a negative ratio, which mirrors.
  EXPECT_TRUE(at(xscale::byWindow(P(0, 0), P(1, 1), P(0, 0), P(1e6, 1)), P(1, 0)).isEqualTo(P(1e6, 0)));
  EXPECT_TRUE(at(xscale::byWindow(P(0, 0), P(1, 1), P(0, 0), P(2e6, 1)), P(1, 0)).isEqualTo(P(1, 0)));
  EXPECT_TRUE(at(xscale::byWindow(P(0, 0), P(1, 1), P(0, 0), P(-2, 1)), P(1, 0)).isEqualTo(P(-2, 0)));

  OdGeMatrix3d fit;
  ASSERT_TRUE(xscale::byTwoPoints(P(0, 0), P(1, 0), P(5, 5), P(5, 7), fit));
  EXPECT_TRUE(at(fit, P(0, 0)).isEqualTo(P(5, 5)));
  EXPECT_TRUE(at(fit, P(1, 0)).isEqualTo(P(5, 7)));
  EXPECT_TRUE(at(fit, P(0, 1)).isEqualTo(P(3, 5))) << "turned 90 degrees about Z, scaled by 2";
  // Parallel horizontal lines: the Z axis is the normal.
  ASSERT_TRUE(xscale::byTwoPoints(P(0, 0), P(1, 0), P(0, 5), P(3, 5), fit));
  // The lines have lengths 1 and 3 and do not differ in direction, so there is no turn: (0, 1) is
  // scaled to (0, 3) and moved up by 5.
  EXPECT_TRUE(at(fit, P(0, 1)).isEqualTo(P(0, 8)));
  // Lines along Z: the Y axis is the normal.
  ASSERT_TRUE(xscale::byTwoPoints(P(0, 0, 0), P(0, 0, 1), P(0, 0, 0), P(0, 0, -2), fit));
  EXPECT_TRUE(at(fit, P(0, 0, 1)).isEqualTo(P(0, 0, -2)));
  // Settles which axis the half turn goes around. About Y it sends X to -X, scaled by 2; a half
  // turn about X would serve the line just as well but leave this point at +2.
  EXPECT_TRUE(at(fit, P(1, 0, 0)).isEqualTo(P(-2, 0, 0)));
  // A segment without length has no direction and no ratio. The function reports this by its
  // result, so a caller has to look at it before using the matrix.
  EXPECT_FALSE(xscale::byTwoPoints(P(1, 1), P(1, 1), P(0, 0), P(1, 0), fit)) << "no original length";
  EXPECT_FALSE(xscale::byTwoPoints(P(0, 0), P(1, 0), P(2, 2), P(2, 2), fit)) << "no destination length";
}

TEST_F(TransformCommandsTest, XScaleAppliesEachMethodAsOneUndoStep)
{
  struct Case
  {
    QStringList answers;
    OdGePoint3d start, end;
  };
  // The line runs from 1 to 2 on the X axis. By2Factors first moves it by 10 and then doubles it
  // about (10, 0), giving 12 and 14. The window grows from 1 by 1 to 3 by 1, so x becomes 5 + 3 *
  // 1 = 8 and 5 + 3 * 2 = 11. 2Points turns the line upward from (5, 5) with a factor of 2.
  const Case cases[] = {
    {{QStringLiteral("By1Factor"), QStringLiteral("0,0"), QStringLiteral("2")}, P(2, 0), P(4, 0)},
    {{QStringLiteral("By2Factors"), QStringLiteral("0,0"), QStringLiteral("10,0"), QStringLiteral("10,0"),
      QStringLiteral("2"), QStringLiteral("2")},
     P(12, 0), P(14, 0)},
    {{QStringLiteral("By3Factors"), QStringLiteral("0,0"), QStringLiteral("0,0"), QStringLiteral("0,0"),
      QStringLiteral("-1"), QStringLiteral("1"), QStringLiteral("1")},
     P(-1, 0), P(-2, 0)},
    {{QStringLiteral("Window"), QStringLiteral("0,0"), QStringLiteral("1,1"), QStringLiteral("5,5"),
      QStringLiteral("8,6")},
     P(8, 5), P(11, 5)},
    {{QStringLiteral("2Points"), QStringLiteral("0,0"), QStringLiteral("1,0"), QStringLiteral("5,5"),
      QStringLiteral("5,7")},
     P(5, 7), P(5, 9)},
  };
  for (const Case& c : cases)
  {
    m_console->runScript({QStringLiteral("qnew")});
    const OdDbObjectId line = addLine(P(1, 0), P(2, 0));
    // A layer in the selection is passed over.
    m_console->runScript(QStringList{QStringLiteral("xScale"), handle(line), handle(db()->getLayerZeroId()),
                                     QStringLiteral("Stop_select")} +
                         c.answers);
    // The line is changed in place, so there must still be one; this also makes lines()[0] in the
    // message below valid.
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_TRUE(hasLine(c.start, c.end)) << c.answers.first().toStdString() << " " << lines()[0].first.x << ","
                                         << lines()[0].first.y << " " << lines()[0].second.x << ","
                                         << lines()[0].second.y;
    EXPECT_TRUE(m_console->isIdle());
    m_console->runScript({QStringLiteral("undo")});
    EXPECT_TRUE(hasLine(P(1, 0), P(2, 0))) << "one undo step";
  }
}

TEST_F(TransformCommandsTest, XScaleWithoutATransformChangesNothing)
{
  // Different ways to end without a transform: a factor that is refused, a segment without length,
  // leaving with Exit, and a script that runs out of answers while a point is asked.
  const QStringList refusals[] = {
    {QStringLiteral("By1Factor"), QStringLiteral("0,0"), QStringLiteral("-2")},
    {QStringLiteral("By2Factors"), QStringLiteral("0,0"), QStringLiteral("0,0"), QStringLiteral("0,0"),
     QStringLiteral("-1"), QStringLiteral("1")},
    {QStringLiteral("2Points"), QStringLiteral("1,1"), QStringLiteral("1,1"), QStringLiteral("5,5"),
     QStringLiteral("5,7")},
    {QStringLiteral("By1Factor"), QStringLiteral("Exit")},
    {QStringLiteral("Window"), QStringLiteral("0,0")},
    {QStringLiteral("Exit")},
  };
  CountingLine::rxInit();
  for (const QStringList& answers : refusals)
  {
    m_console->runScript({QStringLiteral("qnew")});
    OdDbObjectId line;
    {
      OdDbBlockTableRecordPtr block = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      // Counted, because an unchanged position does not prove that nothing was applied: a
      // transform by the identity would leave the line just where it is.
      OdSmartPtr<CountingLine> counted = CountingLine::createObject();
      counted->setStartPoint(P(1, 0));
      counted->setEndPoint(P(2, 0));
      line = block->appendOdDbEntity(counted);
    }
    // Set to zero after the line is in the drawing, so that the count covers the command alone.
    CountingLine::transforms = 0;
    app()->messageBoxes.clear();
    m_console->runScript(QStringList{QStringLiteral("xScale"), handle(line), QStringLiteral("Stop_select")} + answers);
    // Picks out the two rows with a refused factor. The row that leaves By1Factor with Exit has
    // two answers, and the other methods do not begin with "By", so no message is expected of them
    // here.
    if (answers.size() >= 3 && answers[0].startsWith(QStringLiteral("By")))
    {
      EXPECT_EQ(app()->messageBoxes, QStringList{QStringLiteral(": Scale is negative or too less.")});
    }
    EXPECT_TRUE(hasLine(P(1, 0), P(2, 0))) << answers.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(CountingLine::transforms, 0) << "no apply step: " << answers.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m_console->isIdle());
  }
  // The counter works: an accepted factor transforms once.
  m_console->runScript(QStringList{QStringLiteral("xScale"), handle(lines().size() == 1 ? lastEntity() : OdDbObjectId()),
                                   QStringLiteral("Stop_select"), QStringLiteral("By1Factor"), QStringLiteral("0,0"),
                                   QStringLiteral("2")});
  // Without this check the zeros above would also hold if the counting class were not reached by
  // the command at all.
  EXPECT_EQ(CountingLine::transforms, 1);
  m_console->runScript({QStringLiteral("qnew")});
  CountingLine::rxUninit();
}

// Adds circles to the command fixture. A circle has a center and a normal, so it shows both
// whether an entity was moved and whether it was turned flat.
class MoveToTest : public TransformCommandsTest
{
protected:
  // The circle class is a parameter so that a test can put in a CountingCircle and still have it
  // built in the same way.
  template <class Circle = OdDbCircle>
  OdDbObjectId addCircle(const OdGePoint3d& center, const OdGeVector3d& normal)
  {
    OdDbBlockTableRecordPtr block = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    OdSmartPtr<Circle> circle = Circle::createObject();
    circle->setDatabaseDefaults(db());
    circle->setCenter(center);
    circle->setRadius(1);
    circle->setNormal(normal);
    return block->appendOdDbEntity(circle);
  }
  OdGePoint3d centerOf(const OdDbObjectId& id) const
  {
    OdDbCirclePtr circle = id.safeOpenObject();
    return circle->center();
  }
  OdGeVector3d normalOf(const OdDbObjectId& id) const
  {
    OdDbCirclePtr circle = id.safeOpenObject();
    return circle->normal();
  }
  // A unit normal leaning 0.2 radians from Z towards Y. It is neither parallel nor perpendicular
  // to the UCS normal, which is the case the command asks about.
  static OdGeVector3d tilted() { return OdGeVector3d(0, std::sin(0.2), std::cos(0.2)); }
  void answerTilted(int button)
  {
    app()->messageBoxes.clear();
    // Takes the button by value, because the answer is called later, after this method has
    // returned. Clearing the list first makes its size the number of questions in the next run.
    app()->setMessageBoxAnswer([button](const QString&, const QString&) { return button; });
  }
};

// Three kinds of entity in one run: a flat circle is moved to the elevation, a circle standing
// upright is left alone, and a line gets the elevation at both ends. The vertical line from z = 1
// to 7 therefore shrinks to a point at z = 2.
TEST_F(MoveToTest, ParallelEntitiesMoveAndLinesFlatten)
{
  const OdDbObjectId circle = addCircle(P(1, 1, 5), OdGeVector3d::kZAxis);
  const OdDbObjectId upright = addCircle(P(9, 9, 5), OdGeVector3d::kXAxis);
  const OdDbObjectId line = addLine(P(0, 0, 1), P(0, 0, 7));
  preselect({circle, upright, line});
  m_console->runScript({QStringLiteral("moveto"), QStringLiteral("2")});
  EXPECT_TRUE(same(centerOf(circle), P(1, 1, 2)));
  EXPECT_TRUE(same(centerOf(upright), P(9, 9, 5))) << "perpendicular to the UCS: unchanged";
  EXPECT_TRUE(hasLine(P(0, 0, 2), P(0, 0, 2))) << "a line always gets the elevation at both ends";
  m_console->runScript({QStringLiteral("undo")});
  EXPECT_TRUE(same(centerOf(circle), P(1, 1, 5))) << "one undo step";
  // The command let go of its selection: the circle is picked again.
  m_console->runScript({QStringLiteral("moveto"), handle(circle), QString(), QString()});
  EXPECT_TRUE(same(centerOf(circle), P(1, 1, 0))) << "Enter gives 0";
}

TEST_F(MoveToTest, WithoutASelectionTheCommandAsksForOne)
{
  const OdDbObjectId circle = addCircle(P(1, 1, 5), OdGeVector3d::kZAxis);
  m_console->runScript({QStringLiteral("moveto"), handle(circle), QString(), QStringLiteral("-1")});
  EXPECT_TRUE(same(centerOf(circle), P(1, 1, -1)));
  OdDbSelectionSetPtr working = m_console->workingSelectionSet(db());
  EXPECT_TRUE(working.isNull() || working->numEntities() == 0) << "the edit lets go of what it picked";
}

// Moving from 2 to 2 would not show in the position, so the transforms are counted. The second
// run, to 3, gives exactly one and shows that the counter is reached.
TEST_F(MoveToTest, AnEntityAlreadyThereIsNotTouched)
{
  CountingCircle::rxInit();
  const OdDbObjectId circle = addCircle<CountingCircle>(P(1, 1, 2), OdGeVector3d::kZAxis);
  preselect({circle});
  CountingCircle::transforms = 0;
  m_console->runScript({QStringLiteral("moveto"), QStringLiteral("2")});
  EXPECT_EQ(CountingCircle::transforms, 0);
  preselect({circle});
  m_console->runScript({QStringLiteral("moveto"), QStringLiteral("3")});
  EXPECT_EQ(CountingCircle::transforms, 1);
  m_console->runScript({QStringLiteral("qnew")});
  CountingCircle::rxUninit();
}

TEST_F(MoveToTest, TiltedEntitiesAreAskedOnce)
{
  // Runs the same drawing with both answers. No leaves the tilted circles as they are; Yes moves
  // them to z = 2 and turns their normals to Z. The flat circle moves and the ellipse stays in
  // both runs.
  for (const int button : {int(QMessageBox::No), int(QMessageBox::Yes)})
  {
    m_console->runScript({QStringLiteral("qnew")});
    const OdDbObjectId a = addCircle(P(1, 1, 5), tilted());
    const OdDbObjectId b = addCircle(P(4, 4, 5), tilted());
    const OdDbObjectId flat = addCircle(P(7, 7, 5), OdGeVector3d::kZAxis);
    OdDbObjectId ellipse;
    {
      OdDbBlockTableRecordPtr block = db()->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      OdDbEllipsePtr e = OdDbEllipse::createObject();
      // The major axis lies along X, perpendicular to the tilted normal, as an ellipse requires;
      // otherwise set would not return eOk.
      ASSERT_EQ(e->set(P(0, 0, 5), tilted(), OdGeVector3d(2, 0, 0), 0.5), eOk);
      ellipse = block->appendOdDbEntity(e);
    }
    preselect({a, b, flat, ellipse});
    answerTilted(button);
    m_console->runScript({QStringLiteral("moveto"), QStringLiteral("2")});
    ASSERT_EQ(app()->messageBoxes.size(), 1) << "one question for every tilted entity";
    EXPECT_TRUE(app()->messageBoxes[0].startsWith(QStringLiteral("MOVETO: ")));
    EXPECT_TRUE(same(centerOf(flat), P(7, 7, 2))) << "parallel entities move whatever the answer";
    const bool yes = button == int(QMessageBox::Yes);
    EXPECT_TRUE(same(centerOf(a), yes ? P(1, 1, 2) : P(1, 1, 5)));
    EXPECT_TRUE(normalOf(b).isEqualTo(yes ? OdGeVector3d::kZAxis : tilted()));
    OdDbEllipsePtr e = ellipse.safeOpenObject();
    EXPECT_TRUE(same(e->center(), P(0, 0, 5))) << "an unlisted kind stays";
  }
  // Takes the scripted answer away again so that it does not reply to message boxes after this
  // test.
  app()->setMessageBoxAnswer(nullptr);
}

TEST_F(MoveToTest, ANonEntityAbortsTheWholeRun)
{
  const OdDbObjectId circle = addCircle(P(1, 1, 5), OdGeVector3d::kZAxis);
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(db());
  set->append(circle);
  // A layer is no entity. xScale passes over one, but moveto gives up the whole run. The circle
  // stands before the layer in the set, so its unchanged position shows that the run leaves no
  // partial result.
  set->append(db()->getLayerZeroId());
  // Sets the selection directly, as a set that holds something other than entities.
  m_console->setWorkingSelectionSet(db(), set);
  m_console->runScript({QStringLiteral("moveto"), QStringLiteral("2")});
  EXPECT_TRUE(m_console->isIdle());
  EXPECT_TRUE(same(centerOf(circle), P(1, 1, 5))) << "the run was rolled back";
}

TEST_F(TransformCommandsTest, FenceRectanglesOnBothSidesOfTheFirstEdge)
{
  struct Result
  {
    bool ok = false;
    double width = 0, height = 0;
    OdGePoint3d first;
    OdGeVector3d edge, perpendicular;
    double area = 0;
    OdGePoint2d corners[4];
  };
  // Shared by the three runs of the probe, which fills it through a reference; the checks after a
  // script see the values of that script.
  Result got;
  bool secondRefused = false;
  // pickFenceRectangle needs the user input of a running command, so the test registers a small
  // command of its own and runs it from a script.
  addCommand(QStringLiteral("fenceprobe"), [&](OdEdCommandContext* ctx) {
    OdSmartPtr<kvnDb2DRect> rect;
    OdDbUserIO* io = OdDbCommandContext::cast(ctx)->dbUserIO();
    got.ok = pickFenceRectangle(rect, db(), io, got.width, got.height, got.first, got.edge, got.perpendicular);
    if (!rect.isNull())
    {
      rect->getArea(got.area);
      for (int i = 0; i < 4; ++i)
        got.corners[i] = rect->getVertex2d(i);
    }
    double w, h;
    OdGePoint3d f;
    OdGeVector3d e, p;
    // Called again with the rectangle from the first call. The function expects an empty pointer
    // and refuses otherwise, and as the script has no answers left for it, it has to do so without
    // asking.
    secondRefused = !pickFenceRectangle(rect, db(), io, w, h, f, e, p);
  });
  // Compares against bounds with a small tolerance and does not depend on the order in which the
  // rectangle lists its corners.
  auto within = [](const Result& r, double x0, double y0, double x1, double y1) {
    for (const OdGePoint2d& c : r.corners)
      if (c.x < x0 - 1e-9 || c.x > x1 + 1e-9 || c.y < y0 - 1e-9 || c.y > y1 + 1e-9)
        return false;
    return true;
  };
  m_console->runScript({QStringLiteral("fenceprobe"), QStringLiteral("0,0"), QStringLiteral("4,0"),
                        QStringLiteral("1,3")});
  EXPECT_TRUE(got.ok);
  EXPECT_DOUBLE_EQ(got.width, 4);
  EXPECT_DOUBLE_EQ(got.height, 3);
  EXPECT_TRUE(got.edge.isEqualTo(OdGeVector3d::kXAxis));
  EXPECT_TRUE(got.perpendicular.isEqualTo(OdGeVector3d::kYAxis));
  EXPECT_NEAR(got.area, 12, 1e-9);
  EXPECT_TRUE(within(got, 0, 0, 4, 3));
  EXPECT_TRUE(secondRefused) << "a rectangle already held: refused without a prompt";

  // The height point now lies below the edge. The height is still a positive 3 and the
  // perpendicular still +Y, so these two do not tell the side; the corners do, running from y = -3
  // to 0.
  m_console->runScript({QStringLiteral("fenceprobe"), QStringLiteral("0,0"), QStringLiteral("4,0"),
                        QStringLiteral("1,-3")});
  EXPECT_TRUE(got.ok);
  EXPECT_DOUBLE_EQ(got.height, 3);
  EXPECT_TRUE(got.perpendicular.isEqualTo(OdGeVector3d::kYAxis)) << "never flipped";
  EXPECT_TRUE(within(got, 0, -3, 4, 0));

  m_console->runScript({QStringLiteral("fenceprobe"), QStringLiteral("0,0"), QStringLiteral("4,0"),
                        QStringLiteral("7,0")});
  EXPECT_FALSE(got.ok) << "a third point on the edge's line gives no area";
}

// Drives the tracker without a command. The height is the cursor's distance from the line of the
// first edge, so moving along that line must not change it, not even past the end of the edge at x
// = 4.
TEST_F(TransformCommandsTest, AFenceCursorMovedAlongTheEdgeKeepsTheHeight)
{
  OdSmartPtr<kvnDb2DRect> rect = kvnDb2DRect::createObject();
  const OdGePlane plane(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis);
  FenceTracker tracker(rect.get(), OdGePoint3d::kOrigin, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 4, 1e-16,
                       plane);
  tracker.setValue(OdGePoint3d(1, 2, 0));
  EXPECT_DOUBLE_EQ(tracker.height(), 2);
  tracker.setValue(OdGePoint3d(9, 2, 0));
  EXPECT_DOUBLE_EQ(tracker.height(), 2);
  EXPECT_TRUE(tracker.basePoint().isEqualTo(OdGePoint3d(9, 0, 0))) << "the cursor's foot on the edge's line";
  // The height has no sign; the side vector holds the direction. At y = -5 the height is 5 and the
  // side points to negative y.
  tracker.setValue(OdGePoint3d(3, -5, 0));
  EXPECT_DOUBLE_EQ(tracker.height(), 5);
  EXPECT_LT(tracker.side().y, 0) << "the side follows the cursor";
}

// The "twofences" row is pressed while the two-point method waits at "Base point:". The command
// must begin again with the questions of the fence method, and the selection made before must go
// over to that new start.
TEST_F(TransformCommandsTest, AMethodChangeRestartsScaleWithTheSameSelection)
{
  const OdDbObjectId line = addLine(P(2, 1), P(2, 2));
  preselect({line});
  setOption(scaleKeyRoot(), "doScaleBy", 2);
  bool pressed = false;
  const QString said = runPressingOnPanel(m_console, db(), QStringLiteral("scale"), QStringLiteral("Base point:"),
                                          scaleKeyRoot() + OD_T("twofences"), pressed);
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(said.contains(QStringLiteral("First point:"))) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("Select any entity"))) << "the selection is kept";
  EXPECT_TRUE(m_console->isIdle()) << "Esc at the first fence ends it";
  EXPECT_EQ(lines().size(), 1u);
}

// The drawing is switched in the middle of the command. What it clears at its end has to be the
// selection of the drawing it was started in, not of the one that is current by then.
TEST_F(TransformCommandsTest, ReplacingTheOriginalsClearsTheCommandsOwnDrawing)
{
  OdDbDatabase* first = db();
  const OdDbObjectId line = addLine(P(2, 1), P(2, 2));
  preselect({line});
  setOption(scaleKeyRoot(), "doCopy", false);
  // Opens the second drawing while the first stays open with its own preselection; the test goes
  // back to it before it starts the command.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  OdDbDatabase* second = db();
  ASSERT_NE(first, second);
  const OdDbObjectId other = addLine(P(0, 0), P(1, 1));
  preselect({other});
  m_console->makeCurrent(first);
  bool switched = false;
  // Looks once in a turn of the event loop whether the origin prompt is waiting, and queues itself
  // again until it is, at most 400 times. It is a std::function because the lambda has to call
  // itself by name.
  std::function<void(int)> switchAtThePrompt = [&](int tries) {
    QTimer::singleShot(0, m_console, [&, tries]() {
      if (m_console->pendingPrompt(first).prompt == QStringLiteral("Specify scale origin point:"))
      {
        m_console->makeCurrent(second);
        switched = m_console->currentDatabase() == second;
        // Answers both open questions from the other drawing: the pick is the scale origin, and
        // the empty text is Enter at the factor.
        m_console->pushPick(P(1, 1));
        m_console->handOverText(QString());
        return;
      }
      if (tries > 0)
        switchAtThePrompt(tries - 1);
    });
  };
  switchAtThePrompt(400);
  m_console->runScript({QStringLiteral("scale")});
  EXPECT_TRUE(switched);
  OdDbSelectionSetPtr kept = m_console->workingSelectionSet(second);
  // Without a set the next check would use a null pointer, so the test stops here.
  ASSERT_FALSE(kept.isNull());
  EXPECT_EQ(kept->numEntities(), 1u) << "the other drawing's selection stays";
  OdDbSelectionSetPtr cleared = m_console->workingSelectionSet(first);
  EXPECT_TRUE(cleared.isNull() || cleared->numEntities() == 0);
}

TEST_F(TransformCommandsTest, MirrorPanelChangesWhileThePointIsAsked)
{
  // Each step: once the prompt waits (with or without a tracker), act.
  struct Step
  {
    QString prompt;
    bool tracked;
    std::function<void()> act;
  };
  // The list and the index are shared with the polling function by reference: a part of the test
  // fills the list, starts the polling and then runs the command, which meets the steps in their
  // order.
  std::vector<Step> steps;
  size_t next = 0;
  std::function<void(int)> run = [&](int tries) {
    QTimer::singleShot(0, m_console, [&, tries]() {
      if (next >= steps.size())
        return;
      const IkvnPendingPrompt waiting = m_console->pendingPrompt(db());
      // The prompt text is not enough to know the state: both methods ask "Specify base point:",
      // and the presence of a tracker tells them apart.
      if (waiting.prompt == steps[next].prompt && (waiting.tracker != nullptr) == steps[next].tracked)
        steps[next++].act();
      if (tries > 0)
        run(tries - 1);
    });
  };
  // Changes a row of the command's panel while its prompt is waiting, as a click in the palette
  // would.
  auto press = [this](const char* item) {
    OdPropSource::Action_t action = 0;
    EXPECT_TRUE(m_console->toolPanels(db()).first()->setPropertyValue(mirrorKeyRoot() + OdString(item), OD_T("true"),
                                                                       action))
      << item;
  };
  const QString base = QStringLiteral("Specify base point:");

  // To "Two Points": the point prompt starts again without a tracker.
  const OdDbObjectId line = addLine(P(1, 0), P(9, 9));
  preselect({line});
  setOption(mirrorKeyRoot(), "doMirrorBy", 1);
  // Pressing "twopoints" makes the command ask again without a tracker, since one point gives no
  // plane in this method. The two picks then form the line y = x, which sends (1, 0) to (0, 1) and
  // leaves the end at (9, 9) in place.
  steps = {{base, true, [&]() { press("twopoints"); }},
           {base, false, [&]() { m_console->pushPick(P(0, 0)); }},
           {QStringLiteral("Specify dir point:"), true, [&]() { m_console->pushPick(P(1, 1)); }}};
  run(2000);
  m_console->runScript({QStringLiteral("mirror")});
  // Shows that the steps were all taken; a prompt that did not appear would leave the index
  // behind.
  EXPECT_EQ(next, steps.size());
  EXPECT_TRUE(hasLine(P(0, 1), P(9, 9)));
  EXPECT_EQ(option(mirrorKeyRoot(), "doMirrorBy").toInt(), 0);

  // Among the one-point methods: the waiting tracker turns its plane at once.
  m_console->runScript({QStringLiteral("qnew")});
  const OdDbObjectId second = addLine(P(1, 0), P(9, 9));
  preselect({second});
  setOption(mirrorKeyRoot(), "doMirrorBy", 1);
  next = 0;
  // Press and pick share one step, as no new prompt is expected between them: the waiting one goes
  // on with the changed method. Across y = 5 the start (1, 0) goes to (1, 10) and the end (9, 9)
  // to (9, 1); the old method would have mirrored across x = 0.
  steps = {{base, true, [&]() {
              press("onepointony");
              m_console->pushPick(P(0, 5));
            }}};
  run(2000);
  m_console->runScript({QStringLiteral("mirror")});
  EXPECT_EQ(next, steps.size());
  EXPECT_TRUE(hasLine(P(1, 10), P(9, 1)));
  EXPECT_EQ(option(mirrorKeyRoot(), "doMirrorBy").toInt(), 2);
}

} // namespace
