// Grips drawn through their callbacks into the primitive recorder, with the
// colours and shapes per state, the base-point frame and the pixel size at
// two zooms; the hot and end callbacks on own and foreign grip data; objects
// created by class name.
#include "kvnGripPointUtils.h"

#include "../../occbridge/tests/kvnRuntimeTest.h"

#include "OdError.h"
#include "OdGiRecorder.h"
#include "OdRxClass.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A top view whose pixel density is set by the test (a zoom).
class ZoomViewport : public OdGiViewport
{
public:
  // Pixels per drawing unit, the same in x and y and at every point. Public, so that a test can
  // change the zoom between two draws of one grip.
  double density = 10.0;
  void getNumPixelsInUnitSquare(const OdGePoint3d&, OdGePoint2d& pixelDensity, bool) const override
  {
    pixelDensity.set(density, density);
  }
};

// Calls the callbacks stored in the grip data, as an editor would, and compares the recorded
// primitives. draw empties the recorder, runs the grip's viewportDraw and returns the result
// through drawn; tests of helpers that need no grip call drawn directly.
class GripUtilsTest : public kvnRuntimeTest
{
protected:
  void SetUp() override
  {
    kvnRuntimeTest::SetUp();
    m_recorder.setViewport(&m_viewport);
  }
  void registerClasses() override
  {
    kvnRegisterOnce<GenericGripData>();
  }
  void unregisterClasses() override
  {
    kvnUnregisterOnce<GenericGripData>();
  }

  // A flat copy of one record, with its colour looked up in the traits and its points copied, so
  // it stays usable once the recording is gone.
  struct Drawn
  {
    OdGiRecord::Kind kind;
    unsigned points;
    bool filled;
    int color;
    OdGePoint3dArray pts;
  };

  // A null image draws the grip at its own point. pixels is the half size on screen, from the
  // centre to a side.
  std::vector<Drawn> draw(OdDbGripData* pGrip, OdDbGripOperations::DrawType type, OdGePoint3d* image = nullptr,
                          int pixels = 5)
  {
    // Discards whatever earlier calls recorded, so that the result holds this draw alone.
    m_recorder.takeRecording();
    pGrip->viewportDraw()(pGrip, &m_recorder.viewportDraw(), nullptr, type, image, pixels);
    return drawn();
  }

  // Taking the recording also empties the recorder, so a second call returns only what was drawn
  // in between.
  std::vector<Drawn> drawn()
  {
    OdGiRecordedGeometry rec = m_recorder.takeRecording();
    std::vector<Drawn> out;
    for (const OdGiRecord& r : rec.records())
      out.push_back({r.kind, r.points.size(), r.filled, int(rec.traitsOf(r).colorIndex()), r.points.toArray()});
    return out;
  }

  // Declared before the recorder and therefore destroyed after it, because the recorder was given
  // this object's address.
  OdStaticRxObject<ZoomViewport> m_viewport;
  OdGiRecorder m_recorder;
};

struct DrawCase
{
  int shape;
  OdDbGripOperations::DrawType type;
  int color;
  unsigned corners;  // of the filled shape
};

TEST_F(GripUtilsTest, ColourAndShapeFollowTheDrawTypeAndShape)
{
  using namespace OdDbGripOperations;
  // Marks the circle rows rather than giving an exact count: for them the test below accepts any
  // polygon of at least 7 points.
  const unsigned circle = 8;
  // Warm and drag-image grips take their colour from the shape: 5 for the square, 3 for the
  // circle, 2 for the triangle. Hover and hot grips use 1 and 6 whatever the shape. Shape numbers
  // other than 1 and 2, here 0, 3 and -7, give the square.
  const DrawCase cases[] = {
    {0, kWarmGrip, 5, 4},      {3, kWarmGrip, 5, 4},      {-7, kWarmGrip, 5, 4},
    {1, kWarmGrip, 3, circle}, {2, kWarmGrip, 2, 3},      {0, kDragImageGrip, 5, 4},
    {1, kDragImageGrip, 3, circle}, {2, kDragImageGrip, 2, 3},
    {0, kHoverGrip, 1, 4},     {1, kHoverGrip, 1, circle}, {2, kHoverGrip, 1, 3},
    {0, kHotGrip, 6, 4},       {1, kHotGrip, 6, circle},   {2, kHotGrip, 6, 3},
  };
  for (const DrawCase& c : cases)
  {
    SCOPED_TRACE("shape " + std::to_string(c.shape) + " type " + std::to_string(int(c.type)));
    OdDbGripDataPtr pGrip = kvnGripPointUtils::createGripData(OdGePoint3d(1, 2, 0), c.shape, OdVariant(OdInt32(4)),
                                                              OD_T("corner"));
    // Both bits of the mask must be set; other flags are not looked at.
    EXPECT_EQ(pGrip->bitFlags() & 0x180u, 0x180u);
    EXPECT_EQ(pGrip->appDataOdRxClass(), GenericGripData::desc());
    EXPECT_EQ(pGrip->worldDraw(), nullptr);
    EXPECT_EQ(pGrip->hoverFunc(), nullptr);
    const std::vector<Drawn> d = draw(pGrip.get(), c.type);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].kind, OdGiRecord::kPolygon);
    EXPECT_TRUE(d[0].filled);
    EXPECT_EQ(d[0].color, c.color);
    if (c.corners != circle)
      EXPECT_EQ(d[0].points, c.corners);
    else
      EXPECT_GE(d[0].points, 7u);
    // Ending the grip releases the record that createGripData attached to it, so each grip made in
    // these tests is finished with kGripEnd or kGripAbort.
    kvnGripPointUtils::gripPointOpStatus(pGrip.get(), nullptr, kGripEnd);
  }
}

TEST_F(GripUtilsTest, ImagePointAndOwnPointAndAnUnknownDrawTypeKeepsTheColour)
{
  OdDbGripDataPtr pGrip = kvnGripPointUtils::createGripData(OdGePoint3d(1, 2, 0), 0, OdVariant(OdInt32(0)), OdString());
  m_viewport.density = 10.0;  // 5 pixels: 0.5 units
  std::vector<Drawn> d = draw(pGrip.get(), OdDbGripOperations::kWarmGrip);
  ASSERT_EQ(d.size(), 1u);
  // Centre (1, 2) and half size 0.5 put opposite corners 0 and 2 at (0.5, 1.5) and (1.5, 2.5).
  EXPECT_NEAR(d[0].pts[0].x, 0.5, 1e-9);
  EXPECT_NEAR(d[0].pts[0].y, 1.5, 1e-9);
  EXPECT_NEAR(d[0].pts[2].x, 1.5, 1e-9);
  EXPECT_NEAR(d[0].pts[2].y, 2.5, 1e-9);

  OdGePoint3d image(10, 20, 0);
  d = draw(pGrip.get(), OdDbGripOperations::kWarmGrip, &image);
  ASSERT_EQ(d.size(), 1u);
  // The square is now centred on the image point (10, 20), and the grip's own point plays no part.
  EXPECT_NEAR(d[0].pts[0].x, 9.5, 1e-9);
  EXPECT_NEAR(d[0].pts[0].y, 19.5, 1e-9);

  // A draw type without a colour of its own must leave the current trait alone, so 42 reaches the
  // record. This relies on takeRecording keeping the traits, since draw calls it after this line.
  m_recorder.viewportDraw().subEntityTraits().setColor(42);
  d = draw(pGrip.get(), OdDbGripOperations::DrawType(9));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].color, 42);
  kvnGripPointUtils::gripPointOpStatus(pGrip.get(), nullptr, OdDbGripOperations::kGripAbort);
}

TEST_F(GripUtilsTest, BaseFrameIsDrawnUnfilledForAllButWarmGrips)
{
  OdGePoint3d base(0, 0, 0);
  for (int shape : {0, 1, 2})
  {
    SCOPED_TRACE(shape);
    OdDbGripDataPtr pGrip = kvnGripPointUtils::createGripData(OdGePoint3d(3, 4, 2), shape, kvnGripValues(), OdString());
    pGrip->setAlternateBasePoint(&base);
    EXPECT_EQ(draw(pGrip.get(), OdDbGripOperations::kWarmGrip).size(), 1u) << "a warm grip draws no frame";

    const std::vector<Drawn> d = draw(pGrip.get(), OdDbGripOperations::kHotGrip);
    // The circular grip yields a line, an unfilled circle and the grip itself, in that order; the
    // other shapes yield one rectangle and the grip.
    if (shape == 1)
    {
      ASSERT_EQ(d.size(), 3u);
      EXPECT_EQ(d[0].kind, OdGiRecord::kPolyline);
      EXPECT_EQ(d[0].points, 2u);
      // The circle lies flat, but its radius is the full distance in space: sqrt(3*3 + 4*4 + 2*2)
      // = sqrt(29), not the 5 measured in the xy plane.
      EXPECT_EQ(d[1].kind, OdGiRecord::kPolygon);
      EXPECT_FALSE(d[1].filled);
      EXPECT_GE(d[1].points, 31u);
      // Radius: the world distance of base and grip point, round the base in the xy plane.
      for (const OdGePoint3d& p : d[1].pts)
        EXPECT_NEAR(OdGeVector3d(p.x, p.y, 0).length(), std::sqrt(29.0), 1e-6);
    }
    else
    {
      ASSERT_EQ(d.size(), 2u);
      EXPECT_EQ(d[0].kind, OdGiRecord::kPolygon);
      EXPECT_FALSE(d[0].filled);
      // The frame is an upright rectangle with base and grip at opposite corners: up from the base
      // to the grip's height 2, across to (3, 4, 2), and down to the base's height.
      ASSERT_EQ(d[0].points, 4u);
      EXPECT_TRUE(d[0].pts[0].isEqualTo(OdGePoint3d(0, 0, 0)));
      EXPECT_TRUE(d[0].pts[1].isEqualTo(OdGePoint3d(0, 0, 2)));
      EXPECT_TRUE(d[0].pts[2].isEqualTo(OdGePoint3d(3, 4, 2)));
      EXPECT_TRUE(d[0].pts[3].isEqualTo(OdGePoint3d(3, 4, 0)));
    }
    // The grip comes last, after its frame, and keeps the hot colour.
    EXPECT_TRUE(d.back().filled);
    EXPECT_EQ(d.back().color, 6);
    kvnGripPointUtils::gripPointOpStatus(pGrip.get(), nullptr, OdDbGripOperations::kGripEnd);
  }
}

TEST_F(GripUtilsTest, SameSizeOnScreenAtEveryZoom)
{
  OdDbGripDataPtr pGrip = kvnGripPointUtils::createGripData(OdGePoint3d(0, 0, 0), 0, kvnGripValues(), OdString());
  for (double density : {4.0, 10.0, 250.0})
  {
    m_viewport.density = density;
    const std::vector<Drawn> d = draw(pGrip.get(), OdDbGripOperations::kWarmGrip, nullptr, 6);
    ASSERT_EQ(d.size(), 1u);
    // At density 4, 6 pixels are 1.5 units to each side, so the square is 3 units wide, and 3 * 4
    // = 12 pixels.
    const double widthInPixels = (d[0].pts[2].x - d[0].pts[0].x) * density;
    EXPECT_NEAR(widthInPixels, 12.0, 1e-9) << "a grip of 6 pixels spans 12 at density " << density;
  }
  kvnGripPointUtils::gripPointOpStatus(pGrip.get(), nullptr, OdDbGripOperations::kGripEnd);
}

TEST_F(GripUtilsTest, HelperShapesArePixelSized)
{
  m_viewport.density = 2.0;  // 4 pixels: s = 2
  OdGiViewportDraw* pVd = &m_recorder.viewportDraw();
  // The helpers are called without draw, so the recorder has to be emptied here.
  m_recorder.takeRecording();
  kvnGripPointUtils::drawCross(pVd, OdGePoint3d(0, 0, 0), 4);
  std::vector<Drawn> d = drawn();
  ASSERT_EQ(d.size(), 6u) << "two bars and four arrowheads";
  // The bars reach 2s = 4 from the centre, the arrowhead tips 3s = 6.
  EXPECT_NEAR(d[0].pts[0].x, -4.0, 1e-9);
  EXPECT_NEAR(d[1].pts[1].y, 4.0, 1e-9);
  // The right arrowhead points outward: its tip lies beyond the bar end.
  EXPECT_NEAR(d[3].pts[0].x, 6.0, 1e-9);

  // The direction has length 5, yet the tip lies at s = 2: only where the vector points counts,
  // not how long it is.
  kvnGripPointUtils::drawFlipArrow(pVd, OdGePoint3d(0, 0, 0), 4, OdGeVector3d(0, 5, 0));
  d = drawn();
  ASSERT_EQ(d.size(), 1u);
  ASSERT_EQ(d[0].points, 7u);
  EXPECT_NEAR(d[0].pts[2].y, 2.0, 1e-9) << "the tip: s along the direction";
  EXPECT_NEAR(d[0].pts[5].y, -2.0, 1e-9);

  kvnGripPointUtils::drawMenuTriangle(pVd, OdGePoint3d(0, 0, 0), 4);
  d = drawn();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].points, 4u);
  EXPECT_EQ(d[1].points, 3u);
  // The triangle's last corner hangs 2s = 4 below the point.
  EXPECT_NEAR(d[1].pts[2].y, -4.0, 1e-9);
  // Pixels divided by density: 4 / 2 = 2, the s of the shapes above.
  EXPECT_NEAR(kvnGripPointUtils::getGripSize(pVd, OdGePoint3d(1, 1, 1), 4), 2.0, 1e-12);
}

TEST_F(GripUtilsTest, HotAndEndCallbacksOnOwnAndForeignGripData)
{
  OdDbGripDataPtr pGrip = kvnGripPointUtils::createGripData(OdGePoint3d(), 1, OdVariant(OdInt32(3)), OD_T("apex"));
  // Built from a plain pointer, this smart pointer adds a reference of its own, which keeps the
  // record alive for the checks made after the grip has let go of it.
  GenericGripDataPtr pRecord(kvnGripPointUtils::gripRecord(pGrip.get()));
  ASSERT_FALSE(pRecord.isNull());
  EXPECT_EQ(pRecord->gripStatus, 0);
  EXPECT_EQ(pRecord->gripName, OD_T("apex"));
  ASSERT_EQ(pRecord->gripValues.size(), 1u);
  EXPECT_EQ(pRecord->gripValues[0].getInt32(), 3);
  EXPECT_EQ(pRecord->numRefs(), 2) << "the grip data's one and this test's";

  EXPECT_EQ(pGrip->hotGripFunc()(pGrip.get(), nullptr, 0), eOk);
  // Making the grip hot moves the status from 0 to 2.
  EXPECT_EQ(pRecord->gripStatus, 2);

  using namespace OdDbGripOperations;
  // None of these statuses finishes the grip, so the record must stay attached with its count
  // unchanged.
  for (GripStatus kept : {kGripStart, kStretch, kMove, kRotate, kScale, kMirror, kDimFocusChanged, kPopUpMenu})
    pGrip->gripOpStatFunc()(pGrip.get(), nullptr, kept);
  EXPECT_EQ(pRecord->numRefs(), 2);
  EXPECT_EQ(pGrip->appData(), pRecord.get());
  pGrip->gripOpStatFunc()(pGrip.get(), nullptr, kGripEnd);
  EXPECT_EQ(pRecord->numRefs(), 1);
  // The pointer is cleared together with the release, so the abort that follows finds no record
  // and cannot release it twice.
  EXPECT_EQ(pGrip->appData(), nullptr);
  pGrip->gripOpStatFunc()(pGrip.get(), nullptr, kGripAbort);  // nothing left to release
  EXPECT_EQ(pRecord->numRefs(), 1);

  // Grip data of another kind: 317 and no change.
  int foreign = 7;
  OdDbGripData other;
  // The application data is the address of an int, so a callback that took it for a grip record
  // would read and write through the wrong type.
  other.setAppData(&foreign);
  other.setAppDataOdRxClass(OdRxObject::desc());
  EXPECT_EQ(kvnGripPointUtils::gripPointSetHotGrip(&other, nullptr, 0), eGripHotToWarm);
  kvnGripPointUtils::gripPointOpStatus(&other, nullptr, kGripEnd);
  EXPECT_EQ(other.appData(), &foreign);
  EXPECT_EQ(foreign, 7);
}

TEST_F(GripUtilsTest, CreateObjectByClassName)
{
  // A registered class: the module name is not looked at.
  OdRxObjectPtr pObject = kvnGripPointUtils::createObjectByClassName(OD_T("GenericGripData"), OD_T("kvnNoSuchModule"));
  ASSERT_FALSE(pObject.isNull());
  EXPECT_EQ(pObject->isA(), GenericGripData::desc());

  // A catch block is used instead of EXPECT_THROW because the error's content is checked, not just
  // its type.
  try
  {
    kvnGripPointUtils::createObjectByClassName(OD_T("kvnNoSuchClass"), OdString());
    ADD_FAILURE() << "an unknown class was created";
  }
  catch (const OdError& error)
  {
    EXPECT_EQ(error.description(), OD_T("kvnNoSuchClass class was not found"));
  }
  // A module that is not there: the loader's own error (the load is not silent).
  try
  {
    kvnGripPointUtils::createObjectByClassName(OD_T("kvnNoSuchClass"), OD_T("kvnNoSuchModule"));
    ADD_FAILURE() << "an unknown class was created";
  }
  catch (const OdError& error)
  {
    EXPECT_EQ(error.code(), eFileNotFound);
  }
}

TEST_F(GripUtilsTest, RegistrationTwiceAndUnregistrationWithoutItAreErrors)
{
  // The fixture has registered the class already, so this is the second registration.
  EXPECT_THROW(GenericGripData::rxInit(), OdError);
  GenericGripData::rxUninit();
  EXPECT_THROW(GenericGripData::rxUninit(), OdError);
  EXPECT_EQ(odrxGetClass(OD_T("GenericGripData")), nullptr);
  // Registered again, so that the fixture's unregisterClasses finds the class in place.
  GenericGripData::rxInit();
  EXPECT_EQ(odrxGetClass(OD_T("GenericGripData")), GenericGripData::desc());
}

} // namespace
