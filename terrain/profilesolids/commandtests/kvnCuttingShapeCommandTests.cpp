// The CuttingShape command with scripted answers: its panel's values in
// metres and millimetres, outlines stored clockwise, multi insertion copying
// the traits, and the shape's page.
#include "kvnProfileCommandTestKit.h"

#include "OdDbXmlPropCuttingShape.h"
#include "kvnDbCuttingShape.h"
#include "kvnProfileSolidsCommands.h"

#include "OdEdException.h"
#include "OdStaticRxObject.h"

#include <QString>

#include <functional>
#include <vector>

namespace {

using PanelCommand = Running<kvnCuttingShapeCommand>;

// The panel is a static that outlives a command and a test, so SetUp puts a fresh one in place;
// values set by one test would otherwise reach the next.
class CuttingShapeCommandTest : public ProfileCommandTest<kvnDbCuttingShape>
{
protected:
  void SetUp() override
  {
    ProfileCommandTest::SetUp();
    kvnCuttingShapeCommand::panel() = kvnCuttingShapeCommand::Panel();
  }

  static bool set(kvnCuttingShapeCommand& command, const char* row, const char* value)
  {
    OdPropSource::Action_t action = 0;
    // A panel path is the category, a slash and the row name. The result tells whether the panel
    // took the value; the action is not looked at here.
    return command.setPropertyValue(OdString(kvnCuttingShapeCommand::category()) + OD_T("/") + OdString(row),
                                    OdString(value), action);
  }
};

TEST_F(CuttingShapeCommandTest, ARunStartsFromTheDefaultsInTheDrawingsUnit)
{
  OdStaticRxObject<PanelCommand> command;
  OdString xml;
  EXPECT_FALSE(command.getPropertyValuesXml(xml)) << "no drawing, no panel";
  EXPECT_FALSE(set(command, "Deepness", "3"));
  // The same defaults in both units: 0.1 m and 1 m become 100 mm and 1000 mm, and the depth keeps
  // its negative sign.
  const struct { OdDb::UnitsValue units; double deepness, cutSize; } cases[] = {
    {OdDb::kUnitsMeters, -0.1, 1.0}, {OdDb::kUnitsMillimeters, -100.0, 1000.0}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(int(c.units));
    m_pDb->setINSUNITS(c.units);
    // A depth neither case expects, so a run that kept the earlier panel value would fail the
    // check below.
    kvnCuttingShapeCommand::panel().deepness = 7.0;
    // The hook runs only when the command returns without throwing. The single empty answer ends
    // the run that way, while the command still holds the drawing.
    command.after = [&xml](PanelCommand& running) {
      EXPECT_TRUE(running.getPropertyValuesXml(xml));
    };
    run(command, {OD_T("")});
    EXPECT_NEAR(kvnCuttingShapeCommand::panel().deepness, c.deepness, 1e-9) << "earlier panel values are not kept";
    EXPECT_NEAR(kvnCuttingShapeCommand::panel().cutSize, c.cutSize, 1e-9);
    EXPECT_TRUE(xml.toQString().contains(QStringLiteral("CuttingShape_Params"))) << xml.toUtf8();
  }
  EXPECT_TRUE(made<kvnDbCuttingShape>().empty()) << "a cancelled run leaves no empty shape";

  command.after = [](PanelCommand& running) {
    // Active in any letter case; anything else is false.
    const struct { const char* text; bool active; } actives[] = {
      {"true", true}, {"TRUE", true}, {"True", true}, {"yes", false}, {"1", false}};
    // Each text is accepted, even one that means false, so the return value alone does not tell
    // what was stored. The last entry leaves Active false, which the check after the run relies
    // on.
    for (const auto& a : actives)
    {
      ASSERT_TRUE(set(running, "Active", a.text));
      EXPECT_EQ(kvnCuttingShapeCommand::panel().active, a.active) << a.text;
    }
    EXPECT_TRUE(set(running, "CutSize", "2500"));
    EXPECT_EQ(kvnCuttingShapeCommand::panel().cutSize, 2500.0);
    EXPECT_FALSE(set(running, "CutSize", "wide")) << "no length: refused";
    // A refused text must leave the last good value in the panel.
    EXPECT_EQ(kvnCuttingShapeCommand::panel().cutSize, 2500.0);
    // The row is called Deepness; an unknown row name is refused rather than ignored.
    EXPECT_FALSE(set(running, "Depth", "1"));
    OdStringArray values, icons;
    EXPECT_FALSE(running.getPropertyPossibleValues(OD_T("CuttingShape_Params/Active"), values, icons));
  };
  run(command, {OD_T("")});
  EXPECT_FALSE(kvnCuttingShapeCommand::panel().active) << "Active is kept after the run";
}

TEST_F(CuttingShapeCommandTest, OutlinesAreStoredClockwiseWithThePanelsValues)
{
  OdStaticRxObject<PanelCommand> command;
  // Counter-clockwise, then clockwise.
  run(command, {OD_T("0,0"), OD_T("10,0"), OD_T("10,10"), OD_T("0,10"), OD_T("")});
  // Both outlines end with an empty answer after the fourth corner and still come out closed,
  // though no corner is repeated in the script.
  run(command, {OD_T("20,0"), OD_T("20,10"), OD_T("30,10"), OD_T("30,0"), OD_T("")});
  const std::vector<kvnDbCuttingShapePtr> shapes = made<kvnDbCuttingShape>();
  ASSERT_EQ(shapes.size(), 2u);
  for (const kvnDbCuttingShapePtr& shape : shapes)
  {
    EXPECT_TRUE(shape->isClosed());
    EXPECT_TRUE(kvnOCTools::isSplineClockWise(shape.get()));
    double deepness = 0.0, cutSize = 0.0;
    bool active = false;
    shape->getParams(deepness, cutSize, active);
    // Exact comparison is enough here: the fixture's drawing is in metres, so the defaults arrive
    // unscaled.
    EXPECT_EQ(deepness, -0.1);
    EXPECT_EQ(cutSize, 1.0);
    EXPECT_TRUE(active);
  }
  OdGePoint3d first;
  shapes[0]->getControlPointAt(0, first);
  OdGePoint3d second;
  // Control point 3 is the outline's second corner. The first outline was drawn from 0,0 to 10,0,
  // so finding 0,10 there shows the reversal; the second was drawn from 20,0 to 20,10 and must
  // still have 20,10.
  shapes[0]->getControlPointAt(3, second);
  EXPECT_EQ(second, OdGePoint3d(0, 10, 0)) << "the first turned round";
  shapes[1]->getControlPointAt(3, second);
  EXPECT_EQ(second, OdGePoint3d(20, 10, 0)) << "the second kept as drawn";
}

TEST_F(CuttingShapeCommandTest, MultiInsertCopiesTheTraitsAndTakesTheCurrentPanel)
{
  OdStaticRxObject<PanelCommand> command;
  // Set before the run because its start renews the lengths only: the insertion mode and Active
  // are taken as they stand.
  kvnCuttingShapeCommand::panel().insertMode = kvnOdDbSplineStaticEx::InsertMulti;
  kvnCuttingShapeCommand::panel().active = false;
  // One script holds two outlines, each ended by its own empty answer. When the answers run out,
  // the insertion that has just begun is cancelled.
  run(command, {OD_T("0,0"), OD_T("0,10"), OD_T("10,10"), OD_T("10,0"), OD_T(""), OD_T("20,0"), OD_T("20,10"),
                OD_T("30,10"), OD_T("30,0"), OD_T("")});
  const std::vector<kvnDbCuttingShapePtr> shapes = made<kvnDbCuttingShape>();
  ASSERT_EQ(shapes.size(), 2u) << "the third, cancelled, never joined the drawing";
  EXPECT_EQ(shapes[1]->layerId(), shapes[0]->layerId());
  EXPECT_EQ(shapes[1]->color(), shapes[0]->color());
  double deepness = 0.0, cutSize = 0.0;
  // Starts as true, so that the check passes only if getParams really hands back the stored false.
  bool active = true;
  shapes[1]->getParams(deepness, cutSize, active);
  EXPECT_FALSE(active);
  // A panel change reaches only the shapes placed afterwards.
  kvnCuttingShapeCommand::panel().insertMode = kvnOdDbSplineStaticEx::InsertSingle;
  command.after = [](PanelCommand& running) { EXPECT_TRUE(set(running, "Deepness", "0.4")); };
  run(command, {OD_T("")});
  shapes[0]->getParams(deepness, cutSize, active);
  // The shape still has the metre default it was placed with, not the 0.4 now in the panel.
  EXPECT_EQ(deepness, -0.1);
}

TEST_F(CuttingShapeCommandTest, ThePageShowsAndSetsTheThreeValues)
{
  kvnDbCuttingShapePtr shape = kvnDbCuttingShape::createObject();
  kvnDbXSpline::fromPassingPoints(
    [] {
      OdGePoint3dArray p;
      // The last point repeats the first, so the triangle ends where it began.
      for (const OdGePoint3d& q : {OdGePoint3d(0, 0, 0), OdGePoint3d(0, 5, 0), OdGePoint3d(5, 5, 0), OdGePoint3d(0, 0, 0)})
        p.push_back(q);
      return p;
    }(),
    kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(shape.get()));
  shape->setDatabaseDefaults(m_pDb);
  const OdDbObjectId id = addToModelSpace(shape);
  // Letting go of the pointer closes the new object. While it stayed open for writing, the page
  // could not open it through its id.
  shape = nullptr;
  OdPropBasePtr page = OdDbXmlPropCuttingShape::createObject();
  page->setObjectStub(id);
  OdString xml;
  ASSERT_TRUE(page->getPropertyValuesXml(xml));
  const QString text = xml.toQString();
  // The positions in the text stand for the order in which the page lists its rows.
  const int deepness = text.indexOf(QStringLiteral("\"Deepness\"")), cutSize = text.indexOf(QStringLiteral("\"CutSize\"")),
            active = text.indexOf(QStringLiteral("\"Active\""));
  EXPECT_TRUE(text.contains(QStringLiteral("CuttingShape Params"))) << text.toStdString();
  EXPECT_LT(deepness, cutSize);
  EXPECT_LT(cutSize, active);
  EXPECT_TRUE(text.contains(QStringLiteral("Cut Size")));

  OdPropSource::Action_t action = 0;
  // The page spells its category with a space, where the command's panel has an underscore. A path
  // with a foreign category is refused, as the "Other" case below shows.
  EXPECT_TRUE(page->setPropertyValue(OD_T("CuttingShape Params/Deepness"), OD_T("0.25"), action));
  // Zero is a valid cut size and has to be stored, not turned down as an empty value.
  EXPECT_TRUE(page->setPropertyValue(OD_T("CuttingShape Params/CutSize"), OD_T("0"), action));
  EXPECT_TRUE(page->setPropertyValue(OD_T("CuttingShape Params/Active"), OD_T("FALSE"), action));
  EXPECT_FALSE(page->setPropertyValue(OD_T("CuttingShape Params/CutSize"), OD_T("deep"), action));
  EXPECT_FALSE(page->setPropertyValue(OD_T("CuttingShape Params/Colour"), OD_T("1"), action));
  EXPECT_FALSE(page->setPropertyValue(OD_T("Other/Deepness"), OD_T("1"), action));
  double d = 0.0, c = 0.0;
  bool a = true;
  // Reads the shape again through its id, so the values checked are those in the drawing. The
  // three refused calls above must have left no trace in them.
  kvnDbCuttingShapePtr(id.safeOpenObject())->getParams(d, c, a);
  EXPECT_EQ(d, 0.25);
  EXPECT_EQ(c, 0.0);
  EXPECT_FALSE(a);
  OdStringArray values, icons;
  EXPECT_FALSE(page->getPropertyPossibleValues(OD_T("CuttingShape Params/Active"), values, icons));
}

} // namespace
