// "extrude_vertical", "Revolve" and "Sweep" with scripted answers: their
// first runs in millimetres, options saved in one unit and read in another,
// multiple insertion, the panel, and a cancelled sweep section.
#include "kvnProfileCommandTestKit.h"

#include "kvnDbExtrude.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbRevolve.h"
#include "kvnDbSweep.h"
#include "kvnProfileSolidsCommands.h"

#include "OdEdException.h"
#include "OdStaticRxObject.h"

#include <QSettings>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Two stores outlive a test: the saved settings and the static option values of each command.
// SetUp clears both, so that a run starts from known numbers whatever ran before it.
class ProfileSolidCommandsTest : public ProfileCommandTest<kvnDbExtrude>
{
protected:
  void SetUp() override
  {
    ProfileCommandTest::SetUp();
    // The base fixture registers only its own entity, the extrusion; the other two classes must be
    // registered before their commands can create objects.
    kvnDbRevolve::rxInit();
    kvnDbSweep::rxInit();
    // The sweep's section is kvnSweep, without the Db of the other two. Options left in a section
    // would be read by the next run and replace the values set below.
    for (const char* section : {"kvnDbExtrude", "kvnDbRevolve", "kvnSweep"})
      QSettings().remove(QLatin1String(section));
    // The numbers stand in the order of each solid's parameters: elevation, height and taper, then
    // elevation, distance and angle, then the sweep's elevation alone.
    kvnExtrudeCommand::extrudeValues() = {{0.0, 2.0, 0.0}};
    kvnRevolveCommand::revolveValues() = {{0.0, 0.0, 2.0 * M_PI}};
    kvnSweepCommand::sweepValues() = {{0.0}};
  }
  void TearDown() override
  {
    // The classes go in the reverse order of their registration, and before the base fixture's own
    // teardown.
    kvnDbSweep::rxUninit();
    kvnDbRevolve::rxUninit();
    ProfileCommandTest::TearDown();
  }

  bool printed(const char* text) const
  {
    // The text may stand anywhere in a line, so what the command prints around it does not matter.
    for (const OdString& line : m_pSource->output())
      if (line.toQString().contains(QLatin1String(text)))
        return true;
    return false;
  }
};

TEST_F(ProfileSolidCommandsTest, AFirstExtrusionInMillimetresIsTwoMetresHigh)
{
  // Nothing is saved yet, so the height of 2.0 from SetUp counts as metres and becomes 2000 in
  // this drawing.
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  OdStaticRxObject<kvnExtrudeCommand> command;
  run(command, {OD_T("0,0"), OD_T("4000,0"), OD_T("4000,2000"), OD_T("")});
  const auto extrudes = made<kvnDbExtrude>();
  ASSERT_EQ(extrudes.size(), 1u);
  double elevation, height, taper;
  extrudes[0]->getParams(elevation, height, taper);
  EXPECT_EQ(elevation, 0.0);
  EXPECT_EQ(height, 2000.0);
  EXPECT_EQ(taper, 0.0);
  EXPECT_GT(extrudes[0]->meshManager().getMeshCount(), 0) << "built on the drawn profile";
  ASSERT_NE(extrudes[0]->getMaterialManager(), nullptr);
  EXPECT_EQ(command.materialCollector().get(), extrudes[0]->getMaterialManager()) << "the command's slots";
  // The run files its numbers as converted, together with the unit they are in. The pair lets a
  // later run in another unit convert them again.
  QSettings settings;
  EXPECT_EQ(settings.value(QStringLiteral("kvnDbExtrude/Height")).toDouble(), 2000.0);
  EXPECT_EQ(settings.value(QStringLiteral("kvnDbExtrude/DisplaysUnit")).toInt(), int(OdDb::kUnitsMillimeters));
}

TEST_F(ProfileSolidCommandsTest, OptionsSavedInMetresReadInMillimetres)
{
  QSettings settings;
  settings.setValue(QStringLiteral("kvnDbExtrude/Height"), 3.0);
  settings.setValue(QStringLiteral("kvnDbExtrude/TaperThickness"), QStringLiteral("thin"));
  settings.setValue(QStringLiteral("kvnDbExtrude/DisplaysUnit"), int(OdDb::kUnitsMeters));
  settings.setValue(QStringLiteral("kvnDbRevolve/Distance"), 0.5);
  settings.setValue(QStringLiteral("kvnDbRevolve/Angle"), 1.5);
  settings.setValue(QStringLiteral("kvnDbRevolve/DisplaysUnit"), int(OdDb::kUnitsMeters));
  settings.setValue(QStringLiteral("kvnSweep/Elevation"), 0.25);
  settings.setValue(QStringLiteral("kvnSweep/DisplaysUnit"), int(OdDb::kUnitsMeters));
  // The saved metres are multiplied by 1000 on reading: the height of 3.0 becomes 3000, the
  // distance of 0.5 becomes 500 and the elevation of 0.25 becomes 250.
  m_pDb->setINSUNITS(OdDb::kUnitsMillimeters);
  OdStaticRxObject<kvnExtrudeCommand> extrude;
  OdStaticRxObject<kvnRevolveCommand> revolve;
  OdStaticRxObject<kvnSweepCommand> sweep;
  // Without answers each run is cancelled at its first question. The options are read before that,
  // so the static values are already converted.
  run(extrude, {});
  run(revolve, {});
  run(sweep, {});
  const std::vector<double>& e = kvnExtrudeCommand::extrudeValues().numbers;
  EXPECT_EQ(e[1], 3000.0);
  EXPECT_EQ(e[2], 0.0) << "text that is no number reads as 0";
  const std::vector<double>& r = kvnRevolveCommand::revolveValues().numbers;
  EXPECT_EQ(r[1], 500.0);
  EXPECT_EQ(r[2], 1.5) << "the angle has no unit";
  EXPECT_EQ(kvnSweepCommand::sweepValues().numbers[0], 250.0) << "the sweep's elevation is converted too";
  EXPECT_TRUE(printed("Spline Creation Aborted.")) << "the cancelled section";
  EXPECT_TRUE(made<kvnDbSweep>().empty());
  // Even a cancelled run files the unit it converted to; numbers in millimetres beside the old
  // metre mark would be scaled a second time.
  EXPECT_EQ(QSettings().value(QStringLiteral("kvnSweep/DisplaysUnit")).toInt(), int(OdDb::kUnitsMillimeters));
}

TEST_F(ProfileSolidCommandsTest, MultipleInsertionGoesOnWithTheNextProfile)
{
  // The revolve, unlike the sweep, takes its insertion mode from the settings, where it is filed
  // as a number.
  QSettings().setValue(QStringLiteral("kvnDbRevolve/InsertMode"), 2);
  OdStaticRxObject<kvnRevolveCommand> command;
  // Each profile ends where it closes.
  run(command, {OD_T("0,0"), OD_T("2,0"), OD_T("2,1"), OD_T("0,0"), OD_T("5,0"), OD_T("7,0"), OD_T("7,1"), OD_T("5,0")});
  const auto revolves = made<kvnDbRevolve>();
  ASSERT_EQ(revolves.size(), 2u) << "the third, cancelled, never joined the drawing";
  EXPECT_EQ(revolves[1]->layerId(), revolves[0]->layerId());
  EXPECT_EQ(revolves[1]->color(), revolves[0]->color());
  for (const auto& r : revolves)
    EXPECT_GT(r->meshManager().getMeshCount(), 0);
}

// A build that gives no solid (numbers that are none) is refused: no empty
// object stays in the drawing.
TEST_F(ProfileSolidCommandsTest, AProfileThatGivesNoSolidLeavesNoObject)
{
  // Only the elevation is not a number. The profile drawn below is an ordinary closed triangle, so
  // the refusal comes from the build and not from the drawing of the profile.
  kvnRevolveCommand::revolveValues() = {{std::nan(""), 0.0, 2.0 * M_PI}};
  OdStaticRxObject<kvnRevolveCommand> revolve;
  run(revolve, {OD_T("10,0"), OD_T("14,0"), OD_T("14,2"), OD_T("10,0")});
  EXPECT_TRUE(made<kvnDbRevolve>().empty());
  EXPECT_TRUE(printed("The profile gives no solid: nothing is added to the drawing."));
}

TEST_F(ProfileSolidCommandsTest, TheDrawnSplineBecomesTheSectionOfASweep)
{
  OdStaticRxObject<kvnSweepCommand> command;
  kvnSweepCommand::sweepValues().numbers[0] = 1.0;
  // The section is a square of side 2 about 10,20. Its middle gives the 20 expected for the path's
  // y, and its right edge at x = 11 lies short of the 13 the path must start beyond.
  run(command, {OD_T("9,19"), OD_T("11,19"), OD_T("11,21"), OD_T("9,21"), OD_T("")});
  const auto sweeps = made<kvnDbSweep>();
  ASSERT_EQ(sweeps.size(), 1u);
  ASSERT_FALSE(sweeps[0]->getSectionSpline().isNull());
  EXPECT_FALSE(sweeps[0]->getSectionSpline()->objectId().isValid()) << "the drawn spline is no object of the drawing";
  OdGePoint3d start;
  sweeps[0]->getControlPointAt(0, start);
  EXPECT_NEAR(start.y, 20.0, 1e-6) << "the default path level with the section's middle, at the elevation";
  EXPECT_NEAR(start.z, 1.0, 1e-9);
  EXPECT_GT(start.x, 13.0) << "beyond the section";
  EXPECT_GT(sweeps[0]->meshManager().getMeshCount(), 0);
  EXPECT_EQ(made<kvnDbXSpline>().size(), 1u) << "only the sweep, a spline itself";
}

// The sweep keeps its insertion mode only while the module is loaded.
TEST_F(ProfileSolidCommandsTest, TheSweepsInsertionModeIsNotInTheSettings)
{
  const QString key = QStringLiteral("kvnSweep/InsertMode");
  QSettings().setValue(key, int(kvnOdDbSplineStaticEx::InsertMulti));
  OdStaticRxObject<kvnSweepCommand> command;
  run(command, {OD_T("9,19"), OD_T("11,19"), OD_T("11,21"), OD_T("9,21"), OD_T("")});
  EXPECT_EQ(made<kvnDbSweep>().size(), 1u);
  // This is the check that tells the modes apart: with answers for one section only, a multiple
  // insertion would also leave a single sweep.
  EXPECT_EQ(kvnSweepCommand::sweepValues().insertMode, kvnOdDbSplineStaticEx::InsertSingle) << "not read";

  // With the key gone, finding it after the next run could only mean that the command wrote it.
  QSettings().remove(key);
  kvnSweepCommand::sweepValues().insertMode = kvnOdDbSplineStaticEx::InsertMulti;
  run(command, {});
  EXPECT_FALSE(QSettings().contains(key)) << "not written";
  EXPECT_EQ(kvnSweepCommand::sweepValues().insertMode, kvnOdDbSplineStaticEx::InsertMulti) << "kept";
}

TEST_F(ProfileSolidCommandsTest, ThePanelDropsThePathsFirstSegment)
{
  OdStaticRxObject<Running<kvnExtrudeCommand>> command;
  OdString xml;
  EXPECT_FALSE(command.getPropertyValuesXml(xml)) << "no drawing, no panel";
  // The panel is changed after the command's own step because the start of a run reads the options
  // and could replace a value set earlier.
  command.after = [&xml](Running<kvnExtrudeCommand>& running) {
    EXPECT_TRUE(running.getPropertyValuesXml(xml));
    OdPropSource::Action_t action = 0;
    // Whatever stands before the first slash is dropped, so "anything" reaches the height as well
    // as the real category does. A path without a slash has no row left and is refused.
    EXPECT_TRUE(running.setPropertyValue(OD_T("anything/EXP_Height"), OD_T("5"), action));
    EXPECT_FALSE(running.setPropertyValue(OD_T("EXP_Height"), OD_T("6"), action)) << "no first segment";
    EXPECT_FALSE(running.setPropertyValue(OD_T("Extrude_Parameters/EXP_Height"), OD_T("tall"), action));
    EXPECT_FALSE(running.setPropertyValue(OD_T("Extrude_Parameters/RVA_Angle"), OD_T("1"), action));
    OdStringArray values, icons;
    EXPECT_FALSE(running.getPropertyPossibleValues(OD_T("Extrude_Parameters/EXP_Height"), values, icons));
  };
  run(command, {});
  // The 5 is still there, so neither the refused 6 nor the text "tall" touched it.
  EXPECT_EQ(kvnExtrudeCommand::extrudeValues().numbers[1], 5.0);
  const QString text = xml.toQString();
  EXPECT_TRUE(text.contains(QStringLiteral("Extrude_Parameters"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("EXP_TaperThickness")));
  EXPECT_TRUE(text.contains(QStringLiteral("MUIC"))) << "the Materials tab under the options";
}

} // namespace
