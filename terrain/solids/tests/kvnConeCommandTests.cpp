// "Cone" through the console as a user types it: the first run, a cancel,
// multiple insert, the kept values converted between drawing units, the
// placed height; and its tool panel during a run, where an edit rebuilds the
// dragged cone.
#include "kvnConeCommand.h"
#include "kvnSolidCommandTestKit.h"
#include "kvnDbCone.h"

#include "IkvnConsole.h"
#include "OdPropServicesImpl.h"
#include "kvnConsoleService.h"
#include "kvnFakeConsole.h"
#include "kvnModuleTest.h"

#include "ExDbCommandContext.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdEdException.h"
#include "OdEdInputSource.h"
#include "OdRxObjectImpl.h"

#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// The values as they stand before any run.
void resetCommandValues()
{
  // The fields are height, top radius, bottom radius, elevation and unit, in that order. Both
  // settings are static and outlive a run, so without this reset one test's edits would become the
  // next test's starting values.
  kvnConeCommand::values() = kvnConeCommand::Values{3.0, 0.5, 2.0, 0.0, OdDb::kUnitsMeters};
  kvnConeCommand::insertMode() = kvnOdDbSplineStaticEx::InsertSingle;
}

std::vector<kvnDbConePtr> conesIn(OdDbDatabase* pDb)
{
  return kvnModelSpaceOf<kvnDbCone>(pDb);
}

class ConeCommandTest : public kvnSolidConsoleTest
{
protected:
  ConeCommandTest() : kvnSolidConsoleTest(OD_T("kvnConeCommandTests"), true) {}
  void resetValues() override { resetCommandValues(); }
};

TEST_F(ConeCommandTest, AFirstRunPlacesTheDefaultConeAndKeepsItsValues)
{
  // The point is typed on the command's own line, so it answers the point prompt and the run
  // finishes by itself.
  m_console->executeCommand(QStringLiteral("Cone 4,5,0"));
  const std::vector<kvnDbConePtr> cones = conesIn(current());
  ASSERT_EQ(cones.size(), 1u);
  double h, t, b;
  cones[0]->getParams(h, t, b);
  EXPECT_EQ(h, 3.0);
  EXPECT_EQ(t, 0.5);
  EXPECT_EQ(b, 2.0);
  EXPECT_EQ(cones[0]->getElevation(), 0.0);
  EXPECT_EQ(cones[0]->placement().getCsOrigin(), OdGePoint3d(4, 5, 0));
  EXPECT_GT(cones[0]->meshManager().getMeshCount(), 0);
  OdGeExtents3d e;
  cones[0]->meshManager().getGeomExtents(e);
  // The bottom radius of 2 around x = 4 puts the smallest x at 4 - 2 = 2; meshes left at the
  // origin would give -2.
  EXPECT_NEAR(e.minPoint().x, 2.0, 1e-9) << "the meshes moved with the base";
  QSettings& s = m_settings.settings();
  EXPECT_EQ(s.value(QStringLiteral("kvnCone/Height")).toDouble(), 3.0);
  // The settings keys of the radii are RayTop and RayBottom, while the panel rows are RadiusTop
  // and RadiusBottom. Renaming a key would leave the users' stored values unread.
  EXPECT_EQ(s.value(QStringLiteral("kvnCone/RayTop")).toDouble(), 0.5);
  EXPECT_EQ(s.value(QStringLiteral("kvnCone/RayBottom")).toDouble(), 2.0);
  EXPECT_EQ(s.value(QStringLiteral("kvnCone/Elevation")).toDouble(), 0.0);
  EXPECT_EQ(s.value(QStringLiteral("kvnCone/DisplaysUnit")).toInt(), int(OdDb::kUnitsMeters));
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(ConeCommandTest, ACancelLeavesNoConeOfThatPassAndStillWritesTheValues)
{
  // No point follows the name, so the input ends at the point prompt and the run is cancelled
  // there.
  m_console->executeCommand(QStringLiteral("Cone"));
  EXPECT_TRUE(conesIn(current()).empty());
  EXPECT_EQ(m_settings.settings().value(QStringLiteral("kvnCone/Height")).toDouble(), 3.0);
  EXPECT_TRUE(m_console->isIdle());
}

TEST_F(ConeCommandTest, MultipleInsertLeavesOneConePerPointSharingTheSlots)
{
  kvnConeCommand::insertMode() = kvnOdDbSplineStaticEx::InsertMulti;
  // Three points feed three passes, and the input then runs out in a fourth. The cone of that
  // fourth pass has to be gone again, hence three cones and not four.
  m_console->executeCommand(QStringLiteral("Cone 1,0,0 2,0,0 3,0,0"));
  const std::vector<kvnDbConePtr> cones = conesIn(current());
  ASSERT_EQ(cones.size(), 3u) << "the pass cancelled after the last point leaves none";
  for (size_t i = 0; i < cones.size(); ++i)
  {
    // The cones come back in the order they were placed, so the one at index i has its base at x =
    // i + 1.
    EXPECT_EQ(cones[i]->placement().getCsOrigin(), OdGePoint3d(double(i + 1), 0, 0));
    EXPECT_EQ(cones[i]->getMaterialManager(), cones[0]->getMaterialManager()) << "one collector per drawing";
  }
  EXPECT_EQ(cones[0]->getMaterialManager()->ownerId(), cones[0]->objectId()) << "the first cone owns the slots";
}

TEST_F(ConeCommandTest, KeptValuesAreConvertedIntoTheDrawingsUnit)
{
  const QString notANumber = QStringLiteral("tall");
  // stored height, stored unit (-1: none), drawing unit, height placed
  const struct { QVariant height; int unit; OdDb::UnitsValue drawing; double placed; } cases[] = {
    {3.0, int(OdDb::kUnitsMeters), OdDb::kUnitsMillimeters, 3000.0},
    {3000.0, int(OdDb::kUnitsMillimeters), OdDb::kUnitsMeters, 3.0},
    {5.0, 999, OdDb::kUnitsMeters, 5.0},           // no known unit: the drawing's
    {notANumber, int(OdDb::kUnitsMeters), OdDb::kUnitsMeters, 3.0},  // keeps the current value
    {QVariant(), -1, OdDb::kUnitsMillimeters, 3000.0},  // a fresh installation: metre defaults
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.placed);
    resetCommandValues();
    QSettings& s = m_settings.settings();
    // Each run writes its values and unit back, so the whole group is dropped; otherwise a case
    // without a stored height or unit would read what the case before it left.
    s.remove(QStringLiteral("kvnCone"));
    if (c.height.isValid())
      s.setValue(QStringLiteral("kvnCone/Height"), c.height);
    if (c.unit >= 0)
      s.setValue(QStringLiteral("kvnCone/DisplaysUnit"), c.unit);
    // A new drawing for each case means conesIn finds this case's cone alone. current() is asked
    // again afterwards, because it now gives the new drawing.
    m_console->executeCommand(QStringLiteral("qnew"));
    // The unit must be in place before the command starts, since the run converts into it: 3.0
    // stored in metres becomes 3.0 * 1000 = 3000 in a millimetre drawing.
    current()->setINSUNITS(c.drawing);
    m_console->executeCommand(QStringLiteral("Cone 0,0,0"));
    const std::vector<kvnDbConePtr> cones = conesIn(current());
    ASSERT_EQ(cones.size(), 1u);
    double h, t, b;
    cones[0]->getParams(h, t, b);
    EXPECT_NEAR(h, c.placed, 1e-9);
    // The drawing's unit is stored with the converted values, so the next run converts from the
    // right one. The unknown unit 999 is replaced in the same way.
    EXPECT_EQ(s.value(QStringLiteral("kvnCone/DisplaysUnit")).toInt(), int(c.drawing));
  }
}

TEST_F(ConeCommandTest, ThePlacedBaseIsWhereTheDragShowedIt)
{
  // The run reads 1.5 from the settings and the point brings z = 2, so the base lands at 2 + 1.5 =
  // 3.5. getElevation still answers 1.5: it is the offset, not the height of the base.
  m_settings.settings().setValue(QStringLiteral("kvnCone/Elevation"), 1.5);
  m_console->executeCommand(QStringLiteral("Cone 4,5,2"));
  const std::vector<kvnDbConePtr> cones = conesIn(current());
  ASSERT_EQ(cones.size(), 1u);
  EXPECT_EQ(cones[0]->placement().getCsOrigin(), OdGePoint3d(4, 5, 3.5)) << "the point's height plus the elevation";
  EXPECT_EQ(cones[0]->getElevation(), 1.5) << "the Elevation row keeps the panel's value";
}

TEST_F(ConeCommandTest, AScaledConeIsRebuiltByTheCommandItQueues)
{
  m_console->executeCommand(QStringLiteral("Cone 0,0,0"));
  std::vector<kvnDbConePtr> cones = conesIn(current());
  ASSERT_EQ(cones.size(), 1u);
  const OdDbObjectId id = cones[0]->objectId();
  // Lets go of the pointers in the vector, so they no longer hold the cone when it is opened for
  // write below.
  cones.clear();
  {
    // This pointer lives in a block of its own, so the cone is closed again before its height is
    // measured and the queued command needs it.
    kvnDbConePtr cone = id.safeOpenObject(OdDb::kForWrite);
    cone->transformBy(OdGeMatrix3d::scaling(2.0));
  }
  const auto height = [id]() {
    OdGeExtents3d e;
    kvnDbConePtr(id.safeOpenObject())->meshManager().getGeomExtents(e);
    return e.maxPoint().z;
  };
  EXPECT_NEAR(height(), 3.0, 1e-9) << "the meshes wait for the queued command";
  // The rebuild comes later, so the height is polled until it reaches 3 * 2 = 6. If it does not,
  // the console history goes into the failure message.
  EXPECT_TRUE(waitUntil([&]() { return std::fabs(height() - 6.0) < 1e-9; }))
    << m_console->history().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ConeCommandTest, TheRunsConesShareOneSetOfSlotsAndACancelRemembersThem)
{
  kvnConeCommand::insertMode() = kvnOdDbSplineStaticEx::InsertMulti;
  m_console->executeCommand(QStringLiteral("Cone 1,0,0 2,0,0"));
  const std::vector<kvnDbConePtr> cones = conesIn(current());
  ASSERT_EQ(cones.size(), 2u);
  // Without this check two null managers would compare equal on the next line, and the test would
  // prove nothing.
  ASSERT_TRUE(cones[0]->getMaterialManager()->materialManager());
  EXPECT_EQ(cones[1]->getMaterialManager()->materialManager(), cones[0]->getMaterialManager()->materialManager());
  QSettings& s = m_settings.settings();
  bool remembered = false;
  // The slots are remembered under the class's group, kvnDbCone, apart from the command's own
  // kvnCone group. One key of that group is proof enough.
  for (const QString& key : s.allKeys())
    remembered = remembered || key.startsWith(QStringLiteral("kvnDbCone/"));
  EXPECT_TRUE(remembered) << s.allKeys().join(QLatin1Char(' ')).toStdString();
}

// ---- the tool panel during a run

class ConePanelTest : public kvnSolidPanelTest
{
protected:
  ConePanelTest()
    : kvnSolidPanelTest(OD_T("kvnConePanelTests"), {{&kvnDbCone::rxInit, &kvnDbCone::rxUninit}}, false)
  {
  }
  void resetValues() override { resetCommandValues(); }

  void run(kvnStepSource& source) { runCommandWith(m_command, source, m_pDb); }

  OdStaticRxObject<kvnConeCommand> m_command;
};

TEST_F(ConePanelTest, APanelEditDuringTheDragRebuildsTheDraggedCone)
{
  OdStaticRxObject<kvnStepSource> source;
  QString xml;
  double dragged = 0.0;
  source.steps.push_back([&]() {
    // The step runs while the command waits for input, so the edits land in the middle of the
    // drag. The flag says whether an edit should be taken: 5 is, "tall" is no number, and Width is
    // no row of this panel.
    xml = editPanel(m_command, {{OD_T("Cone_Parameters/Height"), OD_T("5"), true},
                                {OD_T("Cone_Parameters/Height"), OD_T("tall"), false},
                                {OD_T("Cone_Parameters/Width"), OD_T("5"), false}});
    const std::vector<kvnDbConePtr> cones = conesIn(m_pDb);
    EXPECT_EQ(cones.size(), 1u);
    // An if instead of ASSERT_EQ, because that macro returns without a value and this lambda has
    // to return an event.
    if (!cones.empty())
    {
      OdGeExtents3d e;
      cones[0]->meshManager().getGeomExtents(e);
      dragged = e.maxPoint().z;
    }
    return OdEdInputEvent::makeHoverPoint(OdGePoint3d(7, 1, 0));
  });
  source.steps.push_back([]() { return OdEdInputEvent::makePick(OdGePoint3d(7, 1, 0)); });
  run(source);

  EXPECT_TRUE(xml.contains(QStringLiteral("Cone_Parameters"))) << xml.toStdString();
  EXPECT_TRUE(xml.contains(QStringLiteral("expandable=\"true\""))) << xml.toStdString();
  expectInOrder(xml, quoted({"Height", "RadiusTop", "RadiusBottom", "Elevation"}));
  EXPECT_NEAR(dragged, 5.0, 1e-9) << "the dragged cone was rebuilt at once";
  const std::vector<kvnDbConePtr> cones = conesIn(m_pDb);
  ASSERT_EQ(cones.size(), 1u);
  double h, t, b;
  cones[0]->getParams(h, t, b);
  EXPECT_EQ(h, 5.0);
  EXPECT_EQ(cones[0]->placement().getCsOrigin(), OdGePoint3d(7, 1, 0)) << "placed at the tracked point";
  EXPECT_EQ(m_settings.settings().value(QStringLiteral("kvnCone/Height")).toDouble(), 5.0);
  OdString text;
  EXPECT_FALSE(m_command.getPropertyValuesXml(text)) << "no panel outside a run";
}

} // namespace
