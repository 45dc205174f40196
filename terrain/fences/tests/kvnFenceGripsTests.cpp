// The fence's grips: the spline's, then three per gate in both grip forms.
#include "kvnFenceTestFixture.h"

#include "GripAppDataWrapper.h"
#include "OdDbSplineGripPointsPE.h"
#include "kvnGripPointUtils.h"
#include "../../builders/tests/kvnClassRegistration.h"

#include <cmath>

namespace {

// Sets up the grip data classes that the grip-data form of getGripPoints needs. Registration is
// global to the process, so each flag records whether this fixture did it, and TearDown takes back
// only what SetUp added.
class FenceGripsTest : public FenceFixture
{
protected:
  void SetUp() override
  {
    FenceFixture::SetUp();
    m_ownsWrapper = kvnRegisterUnlessRegistered<GripAppDataWrapper>();
    m_ownsRecord = kvnRegisterUnlessRegistered<GenericGripData>();
    m_ownsSplineData = kvnRegisterUnlessRegistered<OdDbPBSplineGripAppData>();
  }
  void TearDown() override
  {
    // Undone in the reverse order of SetUp and before the base fixture is torn down; a class that
    // was registered elsewhere stays registered.
    kvnUnregisterIfOwned<OdDbPBSplineGripAppData>(m_ownsSplineData);
    kvnUnregisterIfOwned<GenericGripData>(m_ownsRecord);
    kvnUnregisterIfOwned<GripAppDataWrapper>(m_ownsWrapper);
    FenceFixture::TearDown();
  }
  // False until SetUp has registered something, so a SetUp that stops early leaves nothing to
  // undo.
  bool m_ownsWrapper = false, m_ownsRecord = false, m_ownsSplineData = false;

  // A straight fence with gates at the given stations, built without rails or boards.
  kvnDbFencePtr fenceWithGates(std::initializer_list<double> stations)
  {
    kvnDbFencePtr fence = fenceAlong({ { 0, 0, 0 }, { 12, 0, 0 } });
    SFenceParameters p;
    p.setDefaults(m_pDb);
    p.RailNumbers = 0;
    p.BoardType = SFenceParameters::kNoBoards;
    p.ColumnSpacing = 4.0;
    OdArray<SFenceGate> gates;
    for (double s : stations)
    {
      SFenceGate gate = defaultGateAt(s, 1.0);
      // A gate has a rail count of its own; setting the fence's to 0 does not clear it.
      gate.RailNumbers = 0;
      gates.append(gate);
    }
    // The gates go in without a build, and setParams then builds once with everything known. Only
    // a build places the gates, which gives them the centre and hinges the tests read.
    fence->setGates(gates, false);
    fence->setParams(p, true);
    return fence;
  }

  // Returns a copy of the gate as it is at the call, so a record taken before a grip move can be
  // compared with one taken after it. The index must be below the number of gates.
  static SFenceGate gateOf(const kvnDbFence* fence, unsigned i)
  {
    OdArray<SFenceGate> gates;
    fence->getGates(gates);
    return gates[i];
  }

  // Tells each grip that has a status callback that the grip operation is over. The tests that
  // call it do so last, after their final use of the grips' app data.
  static void release(OdDbGripDataPtrArray& grips)
  {
    for (OdDbGripDataPtr& grip : grips)
      if (grip->gripOpStatFunc())
        grip->gripOpStatFunc()(grip.get(), nullptr, OdDbGripOperations::kGripEnd);
  }
};

} // namespace

TEST_F(FenceGripsTest, GatesAddThreeGripsEachAfterTheSplines)
{
  kvnDbFencePtr plain = fenceWithGates({});
  // A bare spline on the same path gives the number of grips that come before the first gate's,
  // and so the index at which the gates begin.
  kvnDbXSplinePtr spline = kvnDbXSpline::fromPassingPoints(pts({ { 0, 0, 0 }, { 12, 0, 0 } }),
                                                           kvnOdDbSplineStaticEx::Sharp);
  OdGePoint3dArray splinePoints, plainPoints, gatePoints;
  spline->getGripPoints(splinePoints);
  plain->getGripPoints(plainPoints);
  EXPECT_EQ(plainPoints.size(), splinePoints.size()) << "no gates: the spline's grips only";

  kvnDbFencePtr fence = fenceWithGates({ 3.0, 8.0 });
  fence->getGripPoints(gatePoints);
  // Two gates with three grips each add 6.
  ASSERT_EQ(gatePoints.size(), splinePoints.size() + 6);
  const SFenceGate first = gateOf(fence, 0);
  ASSERT_TRUE(first.placed);
  const OdGePoint3d centre = gatePoints[splinePoints.size()];
  EXPECT_NEAR(centre.x, first.centre.x, 1e-9);
  SFenceParameters p;
  fence->getParams(p);
  EXPECT_NEAR(centre.z, first.centre.z + p.BuildHeight, 1e-9) << "raised to the build height";

  OdDbGripDataPtrArray grips;
  ASSERT_EQ(fence->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  OdDbGripDataPtrArray splineGrips;
  spline->getGripPoints(splineGrips, 1.0, 5, OdGeVector3d::kZAxis, 0);
  ASSERT_EQ(grips.size(), splineGrips.size() + 6);
  for (unsigned i = 0; i < 6; ++i)
  {
    OdDbGripData* grip = grips[splineGrips.size() + i].get();
    GripAppDataWrapper* w = GripAppDataWrapper::of(grip);
    ASSERT_NE(w, nullptr);
    // The index runs on across the gates: 0 to 2 belong to the first and 3 to 5 to the second, so
    // index / 3 gives the gate and index % 3 the handle.
    EXPECT_EQ(w->gripIndex(), int(i));
    EXPECT_FALSE(w->sourceEntity().isNull());
    ASSERT_TRUE(grip->toolTipFunc());
    EXPECT_EQ(OdString(grip->toolTipFunc()(grip)), OdString(i < 3 ? OD_T("Gate nr.1") : OD_T("Gate nr.2")));
  }
  // The spline's grips are wrapped too; the null source entity is what tells them from a gate's.
  EXPECT_TRUE(GripAppDataWrapper::of(grips[0].get())->sourceEntity().isNull()) << "the spline's own";
  // With no opening the swing handle lies on the raised centre.
  const OdGePoint3d swing = grips[splineGrips.size()]->gripPoint();
  EXPECT_NEAR(swing.x, first.centre.x, 1e-9);
  EXPECT_NEAR(swing.z, first.centre.z + p.BuildHeight, 1e-9);
  release(grips);
  release(splineGrips);
}

TEST_F(FenceGripsTest, GateGripsSlideWidenAndSwing)
{
  kvnDbFencePtr fence = fenceWithGates({ 4.0 });
  OdGePoint3dArray points;
  fence->getGripPoints(points);
  // With one gate the last three points are its own. In the point form the centre comes first and
  // the angle handle second.
  const int first = int(points.size()) - 3;
  const SFenceGate before = gateOf(fence, 0);

  // Point form: the angle handle onto the start hinge opens to 180, off the segment resets to 0.
  OdIntArray angle;
  angle.append(first + 1);
  // The offset is the way from the handle to the start hinge, so the handle lands exactly on it.
  fence->moveGripPointsAt(angle, before.startHinge - before.angleHandle);
  EXPECT_NEAR(gateOf(fence, 0).OpeningAngle, 180.0, 1e-6);
  // The handle now sits on the start hinge, so another 0.5 away from the centre takes it past the
  // end of the segment.
  const OdGeVector3d outward = (before.startHinge - before.centre).normal() * 0.5;
  fence->moveGripPointsAt(angle, outward);
  EXPECT_DOUBLE_EQ(gateOf(fence, 0).OpeningAngle, 0.0) << "beyond the hinge";

  // Point form: the centre slides along the spine.
  OdIntArray centre;
  centre.append(first);
  // The gate stands at 4.0, and 2.0 along the path makes 6.0; the 0.3 sideways is lost when the
  // point is put back on the spine.
  fence->moveGripPointsAt(centre, OdGeVector3d(2.0, 0.3, 0));
  EXPECT_NEAR(gateOf(fence, 0).station, 6.0, 1e-6);
  EXPECT_NEAR(gateOf(fence, 0).centre.y, 0.0, 1e-6) << "back on the spine";

  // Grip-data form: the width handle twice as far from the end hinge doubles the width.
  OdDbGripDataPtrArray grips;
  fence->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0);
  // Read again because the slide has moved the hinges, and the offset below must come from their
  // present places.
  const SFenceGate now = gateOf(fence, 0);
  OdDbVoidPtrArray width;
  // The grip-data form has another order than the point form: swing, width, centre. The width
  // handle is therefore the last but one.
  width.append(grips[grips.size() - 2]->appData());
  // The handle starts at the start hinge, one width from the end hinge, and moves one more width
  // the same way: a width of 1 becomes 2. The centre stays, so both hinges move apart evenly.
  fence->moveGripPointsAt(width, now.startHinge - now.endHinge, 0);
  const SFenceGate wider = gateOf(fence, 0);
  EXPECT_NEAR(wider.Width, 2.0 * now.Width, 1e-9);
  EXPECT_NEAR(wider.centre.distanceTo(wider.startHinge), 2.0 * now.centre.distanceTo(now.startHinge), 1e-9);
  EXPECT_EQ(wider.centre, now.centre);
  fence->moveGripPointsAt(width, OdGeVector3d(1e-7, 0, 0), 0);
  EXPECT_DOUBLE_EQ(gateOf(fence, 0).Width, wider.Width) << "too small a drag";

  // The swing handle moved by less than 0.01 rad changes nothing.
  OdDbVoidPtrArray swing;
  swing.append(grips[grips.size() - 3]->appData());
  fence->moveGripPointsAt(swing, OdGeVector3d(0, 1e-4, 0), 0);
  EXPECT_DOUBLE_EQ(gateOf(fence, 0).OpeningAngle, wider.OpeningAngle);
  // Just below the X axis a direction measured from 0 to a full turn jumps from nearly 0 to nearly
  // the whole turn. The difference has to be taken the short way round, or this tiny drag would
  // count as a large one.
  fence->moveGripPointsAt(swing, OdGeVector3d(0, -1e-4, 0), 0);
  EXPECT_DOUBLE_EQ(gateOf(fence, 0).OpeningAngle, wider.OpeningAngle) << "no full turn across the X axis";
  fence->moveGripPointsAt(swing, OdGeVector3d(0, 0.3, 0), 0);
  const double swung = gateOf(fence, 0).OpeningAngle - wider.OpeningAngle;
  EXPECT_GT(std::fabs(swung), 0.01);
  EXPECT_LT(std::fabs(swung), M_PI / 2) << "a small drag is a small turn";
  release(grips);
}

TEST_F(FenceGripsTest, GateGripsMeasureFromTheirAlternateBasePoints)
{
  kvnDbFencePtr fence = fenceWithGates({ 4.0 });
  const SFenceGate gate = gateOf(fence, 0);
  OdDbGripDataPtrArray grips;
  fence->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0);
  // The indices below subtract up to 3 from an unsigned size, which would wrap round on a shorter
  // array.
  ASSERT_GE(grips.size(), 3u);
  const OdDbGripDataPtr& swing = grips[grips.size() - 3];
  const OdDbGripDataPtr& width = grips[grips.size() - 2];
  const OdDbGripDataPtr& centre = grips[grips.size() - 1];
  ASSERT_NE(swing->alternateBasePoint(), nullptr);
  EXPECT_TRUE(swing->alternateBasePoint()->isEqualTo(width->gripPoint())) << "the swing handle turns about the hinge";
  ASSERT_NE(width->alternateBasePoint(), nullptr);
  // The width counts from the hinge on the far side of the opening, so the distance from base to
  // handle is the whole width.
  EXPECT_TRUE(width->alternateBasePoint()->isEqualTo(gate.endHinge));
  // A null base point leaves the grip's own position as the base, which suits a handle that only
  // slides.
  EXPECT_EQ(centre->alternateBasePoint(), nullptr);
  for (unsigned i = 0; i + 3 < grips.size(); ++i)
    EXPECT_EQ(grips[i]->alternateBasePoint(), nullptr) << "spline grip " << i;
}
