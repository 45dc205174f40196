// The grid zone's grid grips: their glyph and height text, the end of their
// drag, the drag through the view's screen offset, stretch points, snaps and
// sub-entities.
#include "kvnDbGridTerrainZone.h"
#include "kvnZoneTestFixture.h"

#include "IkvnViewSystem.h"
#include "OdDbGripData.h"
#include "OdDbSubentPath.h"
#include "OdGiRecorder.h"
#include "OdUnitsFormatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Each test starts from a square zone whose grid has been built, then reaches the grid's grips by
// position. The zone's own grips come first in the list and the grid points follow, so the helper
// that counts the own grips gives the offset to the first grid grip.
class GridZoneGripTest : public ZoneTestBase
{
protected:
  kvnDbGridTerrainZonePtr addSquareZone(double half)
  {
    kvnDbGridTerrainZonePtr zone = newZoneOn<kvnDbGridTerrainZone>(square(half));
    zone->refreshInternalGrid(false);
    return zone;
  }
  // The count is a difference: the length of the whole grip list less the number of points
  // collected at depth 2. With 30 grips and 21 inner points it returns 9, so the grid grip of
  // inner point k sits at index 9 + k.
  static int ownGripCount(const kvnDbGridTerrainZone* zone)
  {
    OdGePoint3dArray all;
    zone->getGripPoints(all);
    return int(all.size()) - int(zone->collectInternalPoints(2).size());
  }
};

} // namespace

TEST_F(GridZoneGripTest, GridGripsDrawArrowsAndADiscAndTheHeightOnlyWhenHotOrHovered)
{
  kvnDbGridTerrainZonePtr zone = addSquareZone(10.0);
  const std::vector<InternalGridPoint> inner = zone->collectInternalPoints(2);
  ASSERT_FALSE(inner.empty());
  // The first inner point is raised before the grips are asked for, so the height text checked
  // further down cannot be mistaken for that of a flat grid.
  ASSERT_TRUE(zone->offsetPoint(inner[0].row, inner[0].column, 1.25, false));
  OdDbGripDataPtrArray grips;
  ASSERT_EQ(zone->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  const unsigned own = unsigned(ownGripCount(zone));
  ASSERT_EQ(grips.size(), own + inner.size());
  const OdDbGripDataPtr& grip = grips[own];
  // The index is stored in the pointer itself and is not an address. The second grid grip is used
  // because index 0 would read as a null pointer, which looks the same as cleared data.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(grips[own + 1]->appData()), 1u) << "the data is the running index";
  EXPECT_TRUE(grip->skipWhenShared());
  EXPECT_TRUE(grip->areModeKeywordsDisabled());
  EXPECT_FALSE(grip->isRubberBandLineDisabled());
  EXPECT_FALSE(grip->mapGripHotToRtClk());
  ASSERT_TRUE(grip->viewportDraw());
  struct Case
  {
    OdDbGripOperations::DrawType type;
    OdUInt16 colour;
    bool text;
  };
  for (const Case& c : {Case{OdDbGripOperations::kWarmGrip, 5, false}, Case{OdDbGripOperations::kHoverGrip, 6, true},
                        Case{OdDbGripOperations::kHotGrip, 1, true}, Case{OdDbGripOperations::kDragImageGrip, 5, false}})
  {
    SCOPED_TRACE(int(c.type));
    OdGiRecorder recorder;
    // The recorder stands in for a real viewport, so what the callback draws can be counted as
    // records. It is made anew for each case, which keeps the polygon and text counts of one state
    // out of the next.
    grip->viewportDraw()(grip.get(), &recorder.viewportDraw(), zone->objectId(), c.type, nullptr, 5);
    int polygons = 0, texts = 0;
    OdString text;
    for (const OdGiRecord& r : recorder.recording().records())
    {
      if (r.kind == OdGiRecord::kPolygon)
      {
        ++polygons;
        EXPECT_TRUE(r.filled);
        // Colour is not kept in the polygon record. The record holds an index into the recording's
        // list of traits, which has to be followed to learn what was current when the polygon was
        // drawn.
        EXPECT_EQ(recorder.recording().traits()[r.traitsIndex].colorIndex(), c.colour);
      }
      if (r.kind == OdGiRecord::kText && r.text)
      {
        ++texts;
        text = r.text->text;
      }
    }
    EXPECT_EQ(polygons, 3) << "an arrow head up, the disc, an arrow head down";
    EXPECT_EQ(texts, c.text ? 1 : 0);
    if (c.text)
    {
      EXPECT_EQ(text, OdUnitsFormatter::formatL(1.25, 2, 2, 0, 0));
    }
  }
  // The end or abort of a drag clears the grip's data; other states keep it.
  ASSERT_TRUE(grip->gripOpStatFunc());
  OdDbGripDataPtr second = grips[own + 1];
  // The start state is sent first, to the same grip, so the null seen after the abort must come
  // from the abort.
  second->gripOpStatFunc()(second.get(), zone->objectId(), OdDbGripOperations::kGripStart);
  EXPECT_NE(second->appData(), nullptr);
  second->gripOpStatFunc()(second.get(), zone->objectId(), OdDbGripOperations::kGripAbort);
  EXPECT_EQ(second->appData(), nullptr);
}

TEST_F(GridZoneGripTest, StretchPointsLeaveOutTheCentreGripAndThereAreNoSnaps)
{
  kvnDbGridTerrainZonePtr zone = addSquareZone(10.0);
  OdGePoint3dArray grips, stretch, snaps;
  ASSERT_EQ(zone->getGripPoints(grips), eOk);
  ASSERT_EQ(zone->getStretchPoints(stretch), eOk);
  // One grip fewer is expected, and the loop compares the lists position by position. Together
  // these require the grip left out to be the last in the list.
  ASSERT_EQ(stretch.size() + 1, grips.size());
  for (unsigned i = 0; i < stretch.size(); ++i)
    EXPECT_TRUE(stretch[i].isEqualTo(grips[i])) << i;
  EXPECT_EQ(zone->getOsnapPoints(OdDb::kOsModeEnd, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), snaps),
            kvnDbGridTerrainZone::kNoSnapPoints);
  EXPECT_TRUE(snaps.isEmpty());
  OdDbFullSubentPathArray paths;
  ASSERT_EQ(zone->getSubentPathsAtGsMarker(OdDb::kFaceSubentType, 7, OdGePoint3d(), OdGeMatrix3d(), paths), eOk);
  ASSERT_EQ(paths.size(), 1u);
  // A face is asked for, yet the path comes back with the class type. The marker 7 is carried
  // through unchanged as the index.
  EXPECT_EQ(paths[0].subentId().type(), OdDb::kClassSubentType);
  EXPECT_EQ(paths[0].subentId().index(), 7);
  EXPECT_TRUE(zone->subentPtr(paths[0]).isNull()) << "no surface mesh, no sub-entity";
}

TEST_F(GridZoneGripTest, DraggingAGridGripRaisesThePointByItsScreenOffset)
{
  kvnDbGridTerrainZonePtr zone = addSquareZone(10.0);
  const std::vector<InternalGridPoint> inner = zone->collectInternalPoints(2);
  ASSERT_FALSE(inner.empty());
  const InternalGridPoint middle = inner[inner.size() / 2];
  const int own = ownGripCount(zone);
  OdIntArray index;
  index.append(own + int(inner.size() / 2));
  // Without a view of the drawing the point stays.
  zone->moveGripPointsAt(index, OdGeVector3d(0, 3, 0));
  // This check has to stay ahead of the view lookup below, since the drag takes its height from a
  // projection and is expected to do nothing while the drawing has no view.
  EXPECT_DOUBLE_EQ(zone->getInternalPoint(middle.row, middle.column).z, 0.0);

  ASSERT_FALSE(loadModule(OD_T("kvnViewSystem")).isNull());
  IkvnView* view = getViewSystem()->viewOfDatabase(m_pDb.get(), 0, 0, true);
  ASSERT_NE(view, nullptr);
  // Projects both ends of the world offset and subtracts, which gives the offset in screen units
  // at that point. The expected heights are computed from it, so they do not depend on the view's
  // zoom.
  const auto screenOffset = [&](const OdGePoint3d& p, const OdGeVector3d& v) {
    OdGePoint2d a, b;
    EXPECT_TRUE(view->worldToScreen(p, a));
    EXPECT_TRUE(view->worldToScreen(p + v, b));
    return b - a;
  };
  // World offsets of a pixel or two, so that the surface stays gentle.
  const OdGeVector2d perUnit = screenOffset(zone->getInternalPoint(middle.row, middle.column), OdGeVector3d(0, 1, 0));
  // This is the world length that covers one screen unit. If one world unit spans 40 pixels, unit
  // is 0.025 and an offset of 2 * unit moves two pixels. The lower bound avoids a division by
  // zero.
  const double unit = 1.0 / std::max(1e-9, perUnit.length());
  struct Case
  {
    const char* name;
    OdGeVector3d offset;
  };
  for (const Case& c : {Case{"up the screen", OdGeVector3d(0, 2 * unit, 0)},
                        Case{"sideways", OdGeVector3d(3 * unit, 0.5 * unit, 0)}, Case{"none", OdGeVector3d(0, 0, 0)}})
  {
    SCOPED_TRACE(c.name);
    // The height is read again on each pass because the drags add up: the second case starts from
    // where the first one left the point.
    const OdGePoint3d before = zone->getInternalPoint(middle.row, middle.column);
    const OdGeVector2d d = screenOffset(before, c.offset);
    // The larger screen component decides. An offset of (0, 2) raises the point by 2, while (3,
    // 0.5) gives -3, so a drag to the right lowers it. Equal components fall to the vertical one.
    const double expected = std::fabs(d.y) < std::fabs(d.x) ? -d.x : d.y;
    ASSERT_EQ(zone->moveGripPointsAt(index, c.offset), eOk);
    EXPECT_NEAR(zone->getInternalPoint(middle.row, middle.column).z, before.z + expected, 1e-9);
  }
  // The data form moves the neighbours by a fifth.
  zone->resetGridElevations();
  OdDbGripDataPtrArray grips;
  ASSERT_EQ(zone->getGripPoints(grips, 1.0, 5, OdGeVector3d::kZAxis, 0), eOk);
  OdDbVoidPtrArray data;
  // The entry is the grip's index packed in a pointer, as handed out by the grip list, so this
  // form is driven with what the zone itself supplied.
  data.append(grips[unsigned(own) + unsigned(inner.size() / 2)]->appData());
  const OdGePoint3d before = zone->getInternalPoint(middle.row, middle.column);
  const OdGeVector2d d = screenOffset(before, OdGeVector3d(0, 2 * unit, 0));
  ASSERT_EQ(zone->moveGripPointsAt(data, OdGeVector3d(0, 2 * unit, 0), 0), eOk);
  // The elevations were reset just before, so the expected height is the offset alone, with no
  // earlier height added.
  EXPECT_NEAR(zone->getInternalPoint(middle.row, middle.column).z, d.y, 1e-9);
  bool internal = false;
  const OdGePoint3d& right = zone->getInternalPoint(middle.row, middle.column + 1, internal, 2);
  // The neighbour's height is compared only when the lookup reports an inner point. For a screen
  // offset of 2 it should stand at 0.4.
  if (internal)
  {
    EXPECT_NEAR(right.z, d.y / 5.0, 1e-9);
  }
  // An outline grip through the data form moves the outline.
  OdGePoint3dArray outlineBefore;
  zone->getGripPoints(outlineBefore);
  OdDbVoidPtrArray outlineGrip;
  outlineGrip.append(grips[0]->appData());
  ASSERT_EQ(zone->moveGripPointsAt(outlineGrip, OdGeVector3d(-2, 0, 0), 0), eOk);
  OdGePoint3dArray outlineAfter;
  zone->getGripPoints(outlineAfter);
  EXPECT_FALSE(outlineAfter[0].isEqualTo(outlineBefore[0]));
}
