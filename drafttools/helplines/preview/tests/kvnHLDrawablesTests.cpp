// The preview drawables recorded into a world draw: each line mode, arcs,
// tiny records skipped, lists grown and shrunk, the rectangle corners; and
// the help-line classes' registration order.
#include "kvnDbHelpArc.h"
#include "kvnDbHelpEntityDevider.h"
#include "kvnDbHelpLinear.h"
#include "kvnDbHelpPoint.h"
#include "kvnDraftToolsRegistrations.h"
#include "kvnHLDrawables.h"
#include "kvnHLViewModel.h"
#include "kvnHelpLineRegistration.h"
#include "../../../module/tests/kvnEditorRuntimeTest.h"

#include "OdDbServicesTestUtils.h"

#include "OdEdInitialize.h"
#include "OdError.h"
#include "OdGiRecorder.h"
#include "OdRxClass.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace HL;

const double kPi = 3.14159265358979323846;

class HLDrawablesTest : public kvnEditorRuntimeTest
{
};

TEST_F(HLDrawablesTest, LinesInEachModeArcsAndTinyRecords)
{
  kvnHLLinearSetDrawableBasePtr d = kvnHLLinearSetDrawableBase::create();
  d->setLinetypeScale(0.03);
  d->setLineCount(3);
  d->setLine(0, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  d->setLine(1, OdGePoint3d(2, 2, 0), OdGePoint3d(2, 2, 0));  // too short: nothing
  d->setLine(2, OdGePoint3d(0, 1, 0), OdGePoint3d(0, 3, 0));
  d->setLine(7, OdGePoint3d(9, 9, 9), OdGePoint3d(8, 8, 8));  // out of range: ignored
  d->setLineColor(2, 3);
  d->setArcCount(2);
  // A quarter arc of radius 2 about (5, 5): at pi/2 it starts at (5, 5 + 2) = (5, 7), and at pi it
  // ends at (5 - 2, 5) = (3, 5).
  d->setArc(0, OdGePoint3d(5, 5, 0), 2.0, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, kPi / 2, kPi, 252);
  // This one sweeps a whole turn, so its tiny radius alone keeps it out of the record.
  d->setArc(1, OdGePoint3d(5, 5, 0), 0.00005, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 0, 2 * kPi, 252);
  d->setArc(5, OdGePoint3d(), 1.0, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 0, 1, 1);
  EXPECT_EQ(d->line(2).colorIndex, 3);
  EXPECT_EQ(d->line(0).colorIndex, 252) << "new lines come in colour 252";

  // Indexed by line mode: 0 draws an unbounded line, 1 a ray and 2 a segment as a polyline, all
  // from the same two stored points.
  const OdGiRecord::Kind kinds[3] = {OdGiRecord::kXline, OdGiRecord::kRay, OdGiRecord::kPolyline};
  for (int mode = 0; mode < 3; ++mode)
  {
    d->setLineMode(mode);
    const OdGiRecordedGeometry rec = odgiRecordDrawable(d.get(), nullptr);
    ASSERT_EQ(rec.records().size(), 3u) << "two lines and one arc, mode " << mode;
    EXPECT_EQ(rec.records()[0].kind, kinds[mode]);
    EXPECT_EQ(rec.records()[1].kind, kinds[mode]);
    EXPECT_EQ(rec.traitsOf(rec.records()[1]).trueColor.colorIndex(), 3);
    EXPECT_DOUBLE_EQ(rec.traitsOf(rec.records()[0]).lineTypeScale, 0.03);
    const OdGiRecord arc = rec.records()[2];
    EXPECT_EQ(arc.kind, OdGiRecord::kCircularArc);
    ASSERT_FALSE(arc.points.empty());
    EXPECT_LT(arc.points.first().distanceTo(OdGePoint3d(5, 7, 0)), 1e-6) << "starts at the start angle";
    EXPECT_LT(arc.points.last().distanceTo(OdGePoint3d(3, 5, 0)), 1e-6);
  }

  d->setLineCount(1);
  d->setArcCount(0);
  EXPECT_EQ(odgiRecordDrawable(d.get(), nullptr).records().size(), 1u) << "shrunk";
  OdGeExtents3d ext;
  ASSERT_EQ(d->getGeomExtents(ext), eOk);
  EXPECT_EQ(ext.maxPoint(), OdGePoint3d(1, 0, 0));
  d->setLineCount(0);
  d->setArcCount(1);
  d->setArc(0, OdGePoint3d(), 1.0, OdGeVector3d::kXAxis, OdGeVector3d::kYAxis, 0, 2 * kPi, 252);
  // The radius 1 circle is set and gets recorded below, yet the extents come from the lines, so a
  // caller must be ready for the error status.
  EXPECT_EQ(d->getGeomExtents(ext), eInvalidExtents) << "arcs alone give no extents";
  const OdGiRecordedGeometry full = odgiRecordDrawable(d.get(), nullptr);
  ASSERT_EQ(full.records().size(), 1u);
  EXPECT_LT(full.records()[0].points.first().distanceTo(full.records()[0].points.last()), 1e-9) << "a full circle";
  EXPECT_EQ(d->setAttributes(nullptr), 0x102u);
}

TEST_F(HLDrawablesTest, RectangleCornersAndItsPreview)
{
  const RectCalculator calc;
  OdGePoint3d d, e;
  // The third point only sets the height: (1, 3) lies 3 off A-B, so B (4, 0) moves up to D (4, 3)
  // and A to E (0, 3), and its x of 1 drops out.
  ASSERT_TRUE(calc.calculate(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(1, 3, 0), d, e));
  EXPECT_EQ(d, OdGePoint3d(4, 3, 0));
  EXPECT_EQ(e, OdGePoint3d(0, 3, 0));
  // (7, 0) lies on the line through A and B, which leaves a rectangle without height.
  EXPECT_FALSE(calc.calculate(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(7, 0, 0), d, e));
  // With A equal to B there is no direction to measure the height from, so even a point well off
  // fails.
  EXPECT_FALSE(calc.calculate(OdGePoint3d(1, 1, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(7, 3, 0), d, e));

  kvnRectDrawableBasePtr rect =
      kvnRectDrawableBase::create(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), std::make_unique<RectCalculator>());
  RectDrawableSource source(rect);
  ASSERT_EQ(source.drawables().size(), 1u);
  source.setPoint(OdGePoint3d(1, 3, 0));
  EXPECT_EQ(odgiRecordDrawable(rect.get(), nullptr).records().size(), 4u);
  OdGeExtents3d ext;
  rect->getGeomExtents(ext);
  EXPECT_EQ(ext.maxPoint(), OdGePoint3d(4, 3, 0));
  // A failed calculation after a good one must not leave old corners behind: the record falls from
  // four sides to one, and the extents from (4, 3) back to (4, 0).
  source.setPoint(OdGePoint3d(7, 0, 0));
  EXPECT_EQ(odgiRecordDrawable(rect.get(), nullptr).records().size(), 1u) << "only A-B";
  rect->getGeomExtents(ext);
  EXPECT_EQ(ext.maxPoint(), OdGePoint3d(4, 0, 0));

  kvnRectDrawableBasePtr none =
      kvnRectDrawableBase::create(OdGePoint3d(1, 1, 0), OdGePoint3d(1, 1, 0), std::make_unique<RectCalculator>());
  none->setThirdPoint(OdGePoint3d(5, 5, 0));
  EXPECT_TRUE(odgiRecordDrawable(none.get(), nullptr).isEmpty());
}

TEST_F(HLDrawablesTest, ClassesRegisterInTheirOrderAndStopAtTheFirstError)
{
  const char* const names[] = {"kvnHLLinearPointTrackerBase", "kvnHLDrawableBase", "kvnHLLinearDrawableBase",
                               "kvnHLLinearSetDrawableBase", "kvnRectDrawableBase"};
  rxInitHelpLines();
  for (const char* name : names)
    EXPECT_NE(odrxGetClass(OdString(name)), nullptr) << name;
  EXPECT_EQ(kvnHLLinearDrawableBase::desc()->myParent(), kvnHLDrawableBase::desc());
  EXPECT_EQ(kvnHLDrawableBase::desc()->myParent(), OdGiDrawable::desc());
  // The pass case is the throw: ADD_FAILURE is reached only when the repeated call returns. The
  // failed call must leave the first registration whole, because the single removal below has to
  // succeed.
  try
  {
    rxInitHelpLines();
    ADD_FAILURE() << "a second registration";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eExtendedError);
  }
  rxUninitHelpLines();
  for (const char* name : names)
    EXPECT_EQ(odrxGetClass(OdString(name)), nullptr) << name;
  try
  {
    rxUninitHelpLines();
    ADD_FAILURE() << "a second removal";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
}

// The classes of the registration, in its order (the property sources have
// no class of their own).
struct Registered
{
  const char* name;
  void (*init)();
  void (*uninit)();
  OdRxClass* (*desc)();
};
#define KVN_REGISTERED(Name, Class) {Name, &Class::rxInit, &Class::rxUninit, &Class::desc}
// The order is part of the tests: they use the index as the place in the registration, so a class
// added there needs its entry at the same position, after its parent.
const Registered kRegistered[] = {
    KVN_REGISTERED("kvnDbHelpCurve", kvnDbHelpCurve),
    KVN_REGISTERED("kvnDbHelpLine", kvnDbHelpLine),
    KVN_REGISTERED("kvnDbHelpRay", kvnDbHelpRay),
    KVN_REGISTERED("kvnDbHelpSegment", kvnDbHelpSegment),
    KVN_REGISTERED("kvnDbHelpCircle", kvnDbHelpCircle),
    KVN_REGISTERED("kvnDbHelpEntity", kvnDbHelpEntity),
    KVN_REGISTERED("kvnDbHelpPoint", kvnDbHelpPoint),
    KVN_REGISTERED("kvnDbHelpArc", kvnDbHelpArc),
    KVN_REGISTERED("kvnDbHelpCompositeEntity", kvnDbHelpCompositeEntity),
    KVN_REGISTERED("kvnDbHelpEntityDevider", kvnDbHelpEntityDevider),
    KVN_REGISTERED("kvnHLLinearPointTrackerBase", kvnHLLinearPointTrackerBase),
    KVN_REGISTERED("kvnHLDrawableBase", kvnHLDrawableBase),
    KVN_REGISTERED("kvnHLLinearDrawableBase", kvnHLLinearDrawableBase),
    KVN_REGISTERED("kvnHLLinearSetDrawableBase", kvnHLLinearSetDrawableBase),
    KVN_REGISTERED("kvnRectDrawableBase", kvnRectDrawableBase),
};
#undef KVN_REGISTERED

TEST_F(HLDrawablesTest, EveryHelpLineClassRegistersInItsPlaceAndIsTakenBackInReverse)
{
  rxInitHelpLines();
  for (const Registered& r : kRegistered)
    EXPECT_NE(odrxGetClass(OdString(r.name)), nullptr) << r.name;
  OdRxClass* devider = kvnDbHelpEntityDevider::desc();
  EXPECT_EQ(devider->myParent(), kvnDbHelpCompositeEntity::desc());
  // The divider carries its parent's DXF name, not its own class name, unlike kvnDbHelpLine below.
  EXPECT_EQ(devider->dxfName(), OdString(OD_T("kvnDbHelpCompositeEntity")));
  EXPECT_EQ(devider->appName(), OdString(OD_T("kvnDbHelpCompositeEntity")));
  EXPECT_EQ(kvnDbHelpCompositeEntity::desc()->dxfName(), OdString(OD_T("kvnDbHelpCompositeEntity")));
  EXPECT_EQ(kvnDbHelpLine::desc()->dxfName(), OdString(OD_T("kvnDbHelpLine")));
  rxUninitHelpLines();

  // The removal runs backwards: with one class gone beforehand it stops there,
  // the classes after it in the table removed and those before it still there.
  const int count = int(std::size(kRegistered));
  // With gone = 3 the segment class is missing: the removal takes classes 14 down to 4, throws at
  // 3 and leaves 0 to 2. The last loop removes those, child before parent, so that the next round
  // starts with nothing registered.
  for (int gone = 0; gone < count; ++gone)
  {
    SCOPED_TRACE(kRegistered[gone].name);
    rxInitHelpLines();
    kRegistered[gone].uninit();
    EXPECT_THROW(rxUninitHelpLines(), OdError);
    for (int i = 0; i < count; ++i)
      EXPECT_EQ(kRegistered[i].desc() != nullptr, i < gone) << kRegistered[i].name;
    for (int i = gone - 1; i >= 0; --i)
      kRegistered[i].uninit();
  }
}

TEST_F(HLDrawablesTest, ARegistrationThatFailsTakesBackWhatItRegistered)
{
  const int count = int(std::size(kRegistered));
  // The classes whose parents are no help-line classes, so that they can be
  // registered alone; the tracker base comes after the divider and its source.
  for (int taken : {0, 5, 10, 11, 14})
  {
    SCOPED_TRACE(kRegistered[taken].name);
    // A class registered already: the registration fails at it.
    kRegistered[taken].init();
    // For taken = 10, classes 0 to 9 get registered and taken back, 10 stays because the failing
    // call did not register it, and 11 to 14 must be absent.
    EXPECT_THROW(registerHelpLineClasses(), OdError);
    for (int i = 0; i < count; ++i)
      EXPECT_EQ(kRegistered[i].desc() != nullptr, i == taken) << kRegistered[i].name;
    kRegistered[taken].uninit();
  }
  // Works only if the failed rounds left nothing registered, since a class already there makes it
  // throw.
  registerHelpLineClasses();
  EXPECT_NE(kvnDbHelpEntityDevider::desc(), nullptr) << "the next load registers";
  unregisterHelpLineClasses();
  EXPECT_EQ(kvnDbHelpCurve::desc(), nullptr);
}

TEST_F(HLDrawablesTest, CheckCountersKeepToTheirTable)
{
  startCheck(3);
  startCheck(3);
  endCheck(3);
  // An end without a start goes below zero instead of stopping there: counter 15, the last one,
  // reads -1. Indexes 16, 1000 and ~0u fall outside the table; calls on them do nothing, and
  // reading 16 gives 0.
  endCheck(15);
  startCheck(16);
  startCheck(1000);
  endCheck(~0u);
  EXPECT_EQ(checkCount(3), 1);
  EXPECT_EQ(checkCount(15), -1);
  EXPECT_EQ(checkCount(16), 0);
  // Brings both counters back to zero, from 1 and from -1, since they outlive the calls and no
  // object here holds them.
  endCheck(3);
  startCheck(15);
  EXPECT_EQ(checkCount(3), 0);
  EXPECT_EQ(checkCount(15), 0);
}

} // namespace
