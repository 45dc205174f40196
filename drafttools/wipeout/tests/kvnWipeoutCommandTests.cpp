// createWipeoutFromCurve, and "wipeout" typed at the console with each method.
#include "kvnWipeoutCommand.h"
#include "kvnErrorCode.h"
#include "kvnWipeoutTestFixture.h"
#include "../../module/tests/kvnDraftConsoleTest.h"

#include "OdDbBlockReference.h"
#include "OdDbLine.h"
#include "OdDbSpline.h"
#include "OdDbText.h"
#include "OdError.h"
#include "OdPropSource.h"
#include "kvnOCTools.h"

#include <QTimer>

#include <functional>

using namespace kvn::drafttools;

namespace {

using kvn::testing::errorCodeOf;

} // namespace

// The refused calls run first so that the empty check proves none of them left an entity behind.
// Only then does the valid square add the single wipeout whose id is compared with the returned
// one.
TEST_F(WipeoutTest, CreateWipeoutFromCurveRefusesWhatGivesNoBoundary)
{
  const WipeoutOptions options;
  EXPECT_EQ(errorCodeOf([&]() { createWipeoutFromCurve(nullptr, db(), options); }), eNullPtr);
  OdDbPolylinePtr sq = square();
  EXPECT_EQ(errorCodeOf([&]() { createWipeoutFromCurve(sq, nullptr, options); }), eNullPtr);
  // The two vertices of this open polyline lie 1e-12 apart, so it is a real, non-null curve that
  // still encloses nothing. It must be refused by its shape and not by the null check.
  OdDbPolylinePtr tiny = polyline({{0, 0}, {1e-12, 0}}, false);
  EXPECT_EQ(errorCodeOf([&]() { createWipeoutFromCurve(tiny, db(), options); }), OdResult(480));
  EXPECT_TRUE(wipeouts().empty());
  OdDbObjectId id;
  EXPECT_EQ(errorCodeOf([&]() { id = createWipeoutFromCurve(sq, db(), options); }), eOk);
  ASSERT_EQ(wipeouts().size(), 1u);
  EXPECT_EQ(wipeouts()[0]->objectId(), id);
  EXPECT_TRUE(wipeouts()[0]->hasInputShape());
}

TEST_F(WipeoutTest, BySelectionMasksThePickedCurveAndErasesItWhenAsked)
{
  // Each pass opens its own drawing, because the count of exactly one wipeout would otherwise
  // include the one made by the pass before. Everything that uses db() therefore has to come after
  // qnew.
  for (bool erase : {true, false})
  {
    SCOPED_TRACE(erase ? "erased" : "kept");
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    stampKvnDbVersion(db());
    setOption("doWipoutBy", 0);
    setOption("doEraseSelectedEntities", erase);
    const OdDbObjectId outline = append(square());
    m_console->runScript({QStringLiteral("wipeout"), handle(outline), QString()});
    ASSERT_EQ(wipeouts().size(), 1u);
    // Four corners give five points, since the boundary repeats its first point at the end.
    EXPECT_EQ(wipeouts()[0]->boundary().size(), 5u);
    EXPECT_EQ(outline.isErased(), erase);
  }
}

TEST_F(WipeoutTest, BySelectionAsksAgainForWhatIsNotOneCurveThatKeepsClear)
{
  setOption("doWipoutBy", 0);
  setOption("doEraseSelectedEntities", false);
  OdDbTextPtr text = OdDbText::createObject();
  text->setDatabaseDefaults(db());
  text->setTextString(OD_T("label"));
  const OdDbObjectId textId = append(text);
  // Releasing the pointer closes the new text, so that the command can open the same object by its
  // handle.
  text.release();
  OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
  ref->setDatabaseDefaults(db());
  // Model space serves as the referenced block, which spares the test a block definition of its
  // own.
  ref->setBlockTableRecord(db()->getModelSpaceId());
  const OdDbObjectId refId = append(ref);
  ref.release();
  // The edges (0,0)-(4,4) and (4,0)-(0,4) cross at (2,2), so this closed outline cuts itself and
  // cannot be a boundary.
  const OdDbObjectId bowTie = append(polyline({{0, 0}, {4, 4}, {4, 0}, {0, 4}}, true));
  // The good square starts at x = 10 while the bow tie starts at the origin, so the first boundary
  // point alone tells which curve was masked.
  const OdDbObjectId outline = append(square(10));
  m_console->runScript({QStringLiteral("wipeout"), handle(textId), QString(), handle(refId), QString(), handle(bowTie),
                        QString(), handle(outline), QString()});
  ASSERT_EQ(wipeouts().size(), 1u);
  EXPECT_TRUE(wipeouts()[0]->boundary()[0].isEqualTo(OdGePoint3d(10, 0, 0)));
}

TEST_F(WipeoutTest, ByRectanglesWithMultiInsertAndAFenceWithoutArea)
{
  setOption("doWipoutBy", 1);
  // All three points have y = 0, so the rectangle would have no height and nothing may be added.
  m_console->runScript({QStringLiteral("wipeout"), QStringLiteral("0,0"), QStringLiteral("4,0"), QStringLiteral("8,0")});
  EXPECT_TRUE(wipeouts().empty()) << "three points on a line";

  setOption("DUD_MultiInsert", true);
  // Seven points make two full passes of three, and the seventh is the first point of a third pass
  // that the script leaves unfinished. The first run above added nothing, so the count of two
  // belongs to this run.
  m_console->runScript({QStringLiteral("wipeout"), QStringLiteral("0,0"), QStringLiteral("4,0"), QStringLiteral("4,3"),
                        QStringLiteral("10,0"), QStringLiteral("14,0"), QStringLiteral("14,3"), QStringLiteral("20,0")});
  ASSERT_EQ(wipeouts().size(), 2u) << "each pass makes one; the cancelled third adds nothing";
  const OdGePoint3dArray ring = wipeouts()[1]->boundary();
  ASSERT_GE(ring.size(), 5u);
  EXPECT_TRUE(ring.first().isEqualTo(ring.last()));
}

// The points (0,0), (10,0), (10,10) turn left, which makes the drawn spline counter-clockwise. The
// contour kept by the wipeout must nevertheless run clockwise.
TEST_F(WipeoutTest, ByCurveReversesACounterClockwiseSplineAndErasesIt)
{
  setOption("doWipoutBy", 2);
  m_console->runScript({QStringLiteral("wipeout"), QStringLiteral("0,0"), QStringLiteral("10,0"),
                        QStringLiteral("10,10"), QString()});
  ASSERT_EQ(wipeouts().size(), 1u);
  EXPECT_TRUE(wipeouts()[0]->hasInputShape());
  OdDbBlockTableRecordPtr space = db()->getModelSpaceId().safeOpenObject();
  // The erased test comes first, so an erased id is not opened. A live entity passes only when it
  // is no spline.
  for (const OdDbObjectId& id : space->entityIds())
    EXPECT_TRUE(id.isErased() || OdDbSpline::cast(id.openObject()).isNull()) << "the drawn spline is gone";
  kvnDbWipeoutPtr made = wipeouts()[0];
  // The direction is read from the wipeout's own contour, because the spline that was drawn no
  // longer exists by now.
  OdDbCurvePtr contour = static_cast<const kvnDbWipeout*>(made.get())->resultCurves().first();
  ASSERT_FALSE(contour.isNull());
  OdDbSplinePtr reversed = OdDbSpline::cast(contour);
  ASSERT_FALSE(reversed.isNull());
  EXPECT_TRUE(kvnOCTools::isSplineClockWise(reversed));
}

// The command starts by selection, and the panel's byrect key is pressed while it asks for a
// curve. The "First point:" prompt shows that a rectangle pass took over at once. No points
// follow, so the drawing stays without wipeouts.
TEST_F(WipeoutTest, AMethodChangedOnThePanelStartsANewPass)
{
  setOption("doWipoutBy", 0);
  bool pressed = false;
  const QString said = runPressingOnPanel(m_console, db(), QStringLiteral("wipeout"), QStringLiteral("Select a curve:"),
                                          wipeoutKeyRoot() + OD_T("byrect"), pressed);
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(said.contains(QStringLiteral("First point:"))) << said.toStdString();
  EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(wipeoutKeyRoot().toQString() + QStringLiteral("/doWipoutBy")).toInt(), 1)
    << "the pass before the change was committed with the new method";
  EXPECT_TRUE(m_console->isIdle());
  EXPECT_TRUE(m_console->toolPanels(db()).isEmpty());
  EXPECT_TRUE(wipeouts().empty());
}

// An option of the tool panel typed at a prompt as Name=value, by its key or
// its shown name, is set as the panel sets it; the prompt asks again.
TEST_F(WipeoutTest, APanelOptionTypedAtAPromptIsSetAsThePanelSetsIt)
{
  // One typed option: method is stored before the command starts, said is a fragment its output
  // must hold, and methodAfter is the stored method once it has ended.
  struct Case
  {
    const char* name;
    int method;
    QStringList lines;
    const char* said;
    int methodAfter;
  };
  const QStringList rectangle = {QStringLiteral("0,0"), QStringLiteral("4,0"), QStringLiteral("4,3")};
  // The first two cases start with method 0 and must switch to 1 before the points arrive, or the
  // points would answer a curve prompt. The third already uses method 1 and checks that a refused
  // value does not stop the rectangle.
  const Case cases[] = {
    {"the method by its key", 0, QStringList{QStringLiteral("ByRect=true")} + rectangle, "By rects = true", 1},
    {"the method by its shown name", 0, QStringList{QStringLiteral("by rects = true")} + rectangle,
     "By rects = true", 1},
    {"a value the panel refuses", 1, QStringList{QStringLiteral("MaxAngularDeflection=steep")} + rectangle,
     "keeps", 1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
    stampKvnDbVersion(db());
    setOption("doWipoutBy", c.method);
    // The history length is taken after qnew, so that only what the wipeout command prints is
    // searched.
    const int before = m_console->history().size();
    m_console->runScript(QStringList{QStringLiteral("wipeout")} + c.lines);
    const QString said = m_console->history().mid(before).join(QLatin1Char('|'));
    EXPECT_TRUE(said.contains(QLatin1String(c.said))) << said.toStdString();
    // The option text must not be read as a coordinate on its way to the panel.
    EXPECT_FALSE(said.contains(QLatin1String("Invalid point"))) << said.toStdString();
    ASSERT_EQ(wipeouts().size(), 1u) << said.toStdString();
    EXPECT_TRUE(wipeouts()[0]->boundary()[0].isEqualTo(OdGePoint3d(0, 0, 0))) << "the typed rectangle";
    EXPECT_EQ(kvnFindService<IkvnAppSettings>()->settings().value(wipeoutKeyRoot().toQString() + QStringLiteral("/doWipoutBy")).toInt(),
              c.methodAfter);
  }
}
