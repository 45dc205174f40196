/*
 * Checks the blocks a road cross section is made of, each of which turns its parameters into a
 * closed outline. buildSection takes the attach and outer points of both sides by reference,
 * starts at the attach point of the side being built and moves that side's points on for the next
 * block. Only the side slope is given a terrain profile here, as its far end depends on where it
 * meets the ground. Further tests cover mirrored lines, lookups with bad indices, independent
 * copies and the record layouts of versions 0 to 2.
 */
#include "CRoadSectionBlock.h"
#include "CRoadSectionManager.h"
#include "OdDbTaggedFiler.h"
#include "TPolyline.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

typedef std::vector<std::pair<double, double>> Points;

Points pointsOf(const CRoadSectionLine& line)
{
  Points out;
  for (OdInt32 i = 0; i < line.pointCount(); ++i)
  {
    double x = 0.0, y = 0.0;
    EXPECT_TRUE(line.getPoint(i, x, y));
    out.emplace_back(x, y);
  }
  return out;
}

// The size check comes first because the loop indexes both lists by the same counter. A failed
// ASSERT leaves only this helper, so the calling test goes on.
void expectPoints(const Points& actual, const Points& expected, const std::string& what)
{
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < actual.size(); ++i)
  {
    EXPECT_NEAR(actual[i].first, expected[i].first, 1e-9) << what << " point " << i;
    EXPECT_NEAR(actual[i].second, expected[i].second, 1e-9) << what << " point " << i;
  }
}

void expectPoint(const OdGePoint2d& p, double x, double y, const std::string& what)
{
  EXPECT_NEAR(p.x, x, 1e-9) << what;
  EXPECT_NEAR(p.y, y, 1e-9) << what;
}

// The tweak runs after initParameters, so the values it sets stand over the defaults.
template <class T>
CRoadSectionBlockPtr makeBlock(const char* name, std::function<void(CRoadSectionBlock&)> tweak = {})
{
  CRoadSectionBlockPtr b = std::make_shared<T>(OdString(name));
  b->initParameters();
  if (tweak)
    tweak(*b);
  return b;
}

// A level terrain cross profile at elevation z, wide enough for any ray.
void flatTerrain(TPolyline& t, double z)
{
  t.appendPoint(OdGePoint3d(-100.0, z, 0.0));
  t.appendPoint(OdGePoint3d(100.0, z, 0.0));
}

} // namespace

// One block after a start point: its outline and where its side goes on.
TEST(CRoadSectionBlock, OutlinesOfTheSixKinds)
{
  TPolyline low, high, far, near;
  flatTerrain(low, 9.0);
  flatTerrain(high, 11.0);
  // Too deep for the slope to reach: the result is the same as for a hit that is too near.
  flatTerrain(far, -5000.0);
  // A slope of 1 from (3.7, 10) would meet this ground at (3.71, 9.99), only 0.01 away, so the run
  // is held at 0.05 and ends at (3.75, 9.95).
  flatTerrain(near, 9.99);
  // The exit is the expected value of both the attach and the outer point on the built side, since
  // for these blocks the two coincide.
  struct Case
  {
    const char* what;
    CRoadSectionBlockPtr block;
    OdGePoint2d start;
    bool right;
    const TPolyline* terrain;
    Points outline;
    OdGePoint2d exit;
  };
  // Outlines follow from the start point and the parameters. The gutter runs 0.06 + 0.4 + 0.6 +
  // 0.4 + 0.06 = 1.52, from 3 to 4.52, and its underside lies 0.4 + 0.06 below 9.9, at 9.44. The
  // side slope first runs level by its width of 0.2, then at slope 1 to the ground: from (3.7, 10)
  // down to elevation 9 it ends at 4.7. Its lower edge repeats the upper one 0.2 below.
  const Case cases[] = {
    {"right footpath", makeBlock<CFootPath_SectionBlock>("fp"), {3, 9.9}, true, nullptr,
      {{3, 9.9}, {5, 9.9}, {5, 10.2}, {3, 10.2}}, {5, 10.2}},
    {"left footpath", makeBlock<CFootPath_SectionBlock>("fp"), {-3, 9.9}, false, nullptr,
      {{-3, 9.9}, {-5, 9.9}, {-5, 10.2}, {-3, 10.2}}, {-5, 10.2}},
    {"right gutter", makeBlock<CGutter_SectionBlock>("g"), {3, 9.9}, true, nullptr,
      {{3, 9.9}, {3.06, 9.9}, {3.46, 9.5}, {4.06, 9.5}, {4.46, 9.9}, {4.52, 9.9}, {4.52, 9.44}, {3, 9.44}},
      {4.52, 9.9}},
    {"wall down to elevation 0", makeBlock<CWall_SectionBlock>("w"), {3, 9.9}, true, nullptr,
      {{3, 0}, {3.5, 0}, {3.5, 9.9}, {3, 9.9}}, {3.5, 0}},
    {"wall within 0.01 rises 0.01", makeBlock<CWall_SectionBlock>("w", [](CRoadSectionBlock& b) {
       // Only 0.005 below the start at 9.9, too little for a wall, so it is built upwards to 9.91
       // instead.
       b.setParameter(OD_T("Elevation"), 9.895);
     }),
      {3, 9.9}, true, nullptr, {{3, 9.9}, {3.5, 9.9}, {3.5, 9.91}, {3, 9.91}}, {3.5, 9.91}},
    {"left wall up", makeBlock<CWall_SectionBlock>("w", [](CRoadSectionBlock& b) {
       // Above the start, so the wall rises and the side goes on from its top; a wall going down
       // goes on from its foot.
       b.setParameter(OD_T("Elevation"), 12.0);
     }),
      {-3, 10}, false, nullptr, {{-3, 10}, {-3.5, 10}, {-3.5, 12}, {-3, 12}}, {-3.5, 12}},
    {"shoulder runs width plus thick", makeBlock<CShoulder_SectionBlock>("s"), {3, 9.9}, true, nullptr,
      {{3, 9.9}, {3.5, 9.9}, {3.5, 10}, {3, 10}}, {3.5, 10}},
    {"side slope down to the terrain", makeBlock<CSideSlope_SectionBlock>("ss"), {3.5, 10}, true, &low,
      {{3.5, 10}, {3.7, 10}, {4.7, 9}, {4.7, 8.8}, {3.7, 9.8}, {3.5, 9.8}}, {4.7, 9}},
    {"side slope up to the terrain", makeBlock<CSideSlope_SectionBlock>("ss"), {3.5, 10}, true, &high,
      {{3.5, 10}, {3.7, 10}, {4.7, 11}, {4.7, 10.8}, {3.7, 9.8}, {3.5, 9.8}}, {4.7, 11}},
    {"left side slope up", makeBlock<CSideSlope_SectionBlock>("ss"), {-3.5, 10}, false, &high,
      {{-3.5, 10}, {-3.7, 10}, {-4.7, 11}, {-4.7, 10.8}, {-3.7, 9.8}, {-3.5, 9.8}}, {-4.7, 11}},
    {"side slope without a hit", makeBlock<CSideSlope_SectionBlock>("ss"), {3.5, 10}, true, &far,
      {{3.5, 10}, {3.7, 10}, {3.75, 9.95}, {3.75, 9.75}, {3.7, 9.8}, {3.5, 9.8}}, {3.75, 9.95}},
    {"left side slope without a hit", makeBlock<CSideSlope_SectionBlock>("ss"), {-3.5, 10}, false, &far,
      {{-3.5, 10}, {-3.7, 10}, {-3.75, 9.95}, {-3.75, 9.75}, {-3.7, 9.8}, {-3.5, 9.8}}, {-3.75, 9.95}},
    {"side slope hit closer than 0.05", makeBlock<CSideSlope_SectionBlock>("ss"), {3.5, 10}, true,
      &near,
      {{3.5, 10}, {3.7, 10}, {3.75, 9.95}, {3.75, 9.75}, {3.7, 9.8}, {3.5, 9.8}}, {3.75, 9.95}},
    {"slope 0 goes straight down", makeBlock<CSideSlope_SectionBlock>("ss", [](CRoadSectionBlock& b) {
       // The x coordinate stays at 3.7 all the way to the ground at 9, so the upper and lower
       // edges share one vertical.
       b.setParameter(OD_T("Slope"), 0.0);
     }),
      {3.5, 10}, true, &low, {{3.5, 10}, {3.7, 10}, {3.7, 9}, {3.7, 8.8}, {3.7, 9.8}, {3.5, 9.8}}, {3.7, 9}},
  };
  for (const Case& c : cases)
  {
    // The built side gets the start point; the other three points get odd values, so that an
    // unwanted write to them shows up.
    OdGePoint2d la = c.right ? OdGePoint2d(-1, -1) : c.start, ra = c.right ? c.start : OdGePoint2d(1, 1);
    OdGePoint2d lo(-7, -7), ro(7, 7);
    // Copies are needed because buildSection changes its arguments in place.
    const OdGePoint2d la0 = la, ra0 = ra, lo0 = lo, ro0 = ro;
    c.block->buildSection(la, ra, lo, ro, c.terrain, c.right);
    ASSERT_EQ(c.block->lineCount(), 1) << c.what;
    expectPoints(pointsOf(*c.block->getLine(0)), c.outline, c.what);
    expectPoint(c.right ? ra : la, c.exit.x, c.exit.y, std::string(c.what) + " attach");
    expectPoint(c.right ? ro : lo, c.exit.x, c.exit.y, std::string(c.what) + " outer");
    // The other side is left alone.
    expectPoint(c.right ? la : ra, (c.right ? la0 : ra0).x, (c.right ? la0 : ra0).y, std::string(c.what) + " other");
    expectPoint(c.right ? lo : ro, (c.right ? lo0 : ro0).x, (c.right ? lo0 : ro0).y, std::string(c.what) + " other");
  }
}

// Without a profile there is nothing to meet, so the block adds no line and leaves the points
// where they were. The section then simply continues from the previous block.
TEST(CRoadSectionBlock, SideSlopeWithoutProfileBuildsNothing)
{
  CRoadSectionBlockPtr b = makeBlock<CSideSlope_SectionBlock>("ss");
  OdGePoint2d la(1, 2), ra(3, 4), lo(5, 6), ro(7, 8);
  b->buildSection(la, ra, lo, ro, nullptr, true);
  EXPECT_EQ(b->lineCount(), 0);
  expectPoint(ra, 3, 4, "right attach");
  expectPoint(ro, 7, 8, "right outer");
  EXPECT_TRUE(b->needsTerrain());
  // Counts the lines the block provides for, not the lines built, so it stays 1 while lineCount is
  // 0.
  EXPECT_EQ(b->sectionLineCount(), 1);
}

TEST(CRoadSectionBlock, CentredAndSideRoadWay)
{
  CRoadSectionBlockPtr b = makeBlock<CRoadWay_SectionBlock>("rw");
  OdGePoint2d la(0, 10), ra(0, 10), lo(0, 10), ro(0, 10);
  // With both attach points at (0, 10), the width of 6 is laid out to either side, -3 to 3, and
  // the thickness of 0.1 goes down to 9.9. The attach points move to the lower corners and the
  // outer points to the upper ones.
  b->buildSection(la, ra, lo, ro, nullptr, true);
  expectPoints(pointsOf(*b->getLine(0)), {{-3, 9.9}, {3, 9.9}, {3, 10}, {-3, 10}}, "centred");
  expectPoint(la, -3, 9.9, "left attach");
  expectPoint(ra, 3, 9.9, "right attach");
  expectPoint(lo, -3, 10, "left outer");
  expectPoint(ro, 3, 10, "right outer");
  // Attached after another block: attach and outer are different corners.
  b->clearLines();
  // The first build left the right attach point at (3, 9.9), so this road way runs from 3 to 9 and
  // its underside drops another 0.1, to 9.8.
  b->buildSection(la, ra, lo, ro, nullptr, true);
  expectPoints(pointsOf(*b->getLine(0)), {{3, 9.8}, {9, 9.8}, {9, 9.9}, {3, 9.9}}, "attached");
  expectPoint(ra, 9, 9.8, "right attach");
  expectPoint(ro, 9, 9.9, "right outer");
}

TEST(CRoadSectionLine, MirrorAndIndices)
{
  CRoadSectionLine line(4);
  EXPECT_EQ(line.pointCount(), 0);
  EXPECT_EQ(line.materialSlot(), 4);
  line.addPoint(1, 0);
  // The mirror axis passes through the line's first point, so a single point does not move. Later
  // the point at x = 3 goes to 1 - (3 - 1) = -1.
  line.mirrorX();
  expectPoints(pointsOf(line), {{1, 0}}, "single point");
  line.addPoint(3, 0);
  line.addPointRelative(0, 2);
  line.mirrorX();
  expectPoints(pointsOf(line), {{1, 0}, {-1, 0}, {-1, 2}}, "mirrored");
  double x = 42, y = 43;
  // A bad index is refused and both outputs keep their values.
  EXPECT_FALSE(line.getPoint(-1, x, y));
  EXPECT_FALSE(line.getPoint(3, x, y));
  EXPECT_EQ(x, 42);
  EXPECT_EQ(y, 43);
}

TEST(CRoadSectionBlock, ParametersAndSlots)
{
  CRoadSectionBlockPtr b = makeBlock<CRoadWay_SectionBlock>("rw");
  double v = -1;
  // Parameter names are matched without regard to case.
  EXPECT_TRUE(b->getParameter(OD_T("WIDTH"), v));
  EXPECT_EQ(v, 6.0);
  v = -1;
  EXPECT_FALSE(b->getParameter(OD_T("Depth"), v));
  EXPECT_EQ(v, -1);
  EXPECT_FALSE(b->setParameter(OD_T("Depth"), 1));
  OdString name(OD_T("x"));
  EXPECT_FALSE(b->getParameterName(2, name));
  EXPECT_TRUE(name.isEmpty());
  // The lookups differ on failure: by index the value becomes 0 and the name empty, while the
  // lookup by name and the kind leave the output untouched.
  EXPECT_FALSE(b->getParameterValue(-1, v));
  EXPECT_EQ(v, 0.0);
  OdInt32 kind = 9;
  EXPECT_FALSE(b->getParameterKind(2, kind));
  EXPECT_EQ(kind, 9);
  EXPECT_FALSE(b->setParameterValue(2, 1.0));
  EXPECT_EQ(b->getMaterialSlot(0), 0);
  // Setting slot 2 grows the list to three entries and fills the gap with 0. Reading past the end
  // also gives 0, so a 0 does not tell whether a slot was set.
  b->setMaterialSlot(2, 7);
  EXPECT_EQ(b->materialSlotCount(), 3);
  EXPECT_EQ(b->getMaterialSlot(0), 0);
  EXPECT_EQ(b->getMaterialSlot(2), 7);
  EXPECT_EQ(b->getMaterialSlot(3), 0);
  EXPECT_FALSE(b->getLine(0));
}

TEST(CRoadSectionBlock, CopyAndAssignmentAreIndependent)
{
  CRoadSectionBlockPtr source = makeBlock<CGutter_SectionBlock>("Right Gutter");
  source->setMaterialSlot(0, 5);
  OdGePoint2d la(0, 0), ra(3, 9.9), lo(0, 0), ro(3, 9.9);
  source->buildSection(la, ra, lo, ro, nullptr, true);
  // A second line with a slot of its own shows that the whole list is copied, not just the built
  // outline.
  CRoadSectionLinePtr extra = source->createLine(2);
  extra->addPoint(1, 1);

  // Compares contents but requires different line objects. With shared pointers a shallow copy
  // would pass the value checks and still change along with its source.
  auto expectSame = [&](const CRoadSectionBlock& copy, const char* what) {
    EXPECT_EQ(copy.name(), source->name()) << what;
    ASSERT_EQ(copy.lineCount(), source->lineCount()) << what;
    for (OdInt32 i = 0; i < copy.lineCount(); ++i)
    {
      EXPECT_NE(copy.getLine(i), source->getLine(i)) << what << ": a line is shared";
      EXPECT_EQ(copy.getLine(i)->materialSlot(), source->getLine(i)->materialSlot()) << what;
      expectPoints(pointsOf(*copy.getLine(i)), pointsOf(*source->getLine(i)), what);
    }
    ASSERT_EQ(copy.parameterCount(), source->parameterCount()) << what;
    for (OdInt32 j = 0; j < copy.parameterCount(); ++j)
    {
      OdString a, b;
      double va = 0, vb = 0;
      copy.getParameterName(j, a);
      source->getParameterName(j, b);
      copy.getParameterValue(j, va);
      source->getParameterValue(j, vb);
      EXPECT_EQ(a, b) << what;
      EXPECT_EQ(va, vb) << what;
    }
    EXPECT_EQ(copy.materialSlotCount(), source->materialSlotCount()) << what;
    EXPECT_EQ(copy.getMaterialSlot(0), 5) << what;
  };

  // The cast picks the copy constructor of the concrete class, since source is held through a base
  // pointer.
  CGutter_SectionBlock copied(*static_cast<CGutter_SectionBlock*>(source.get()));
  expectSame(copied, "copy");

  // Assigned over blocks holding more and fewer lines; the kind stays.
  CFootPath_SectionBlock more(OD_T("more"));
  // Four lines against the source's two, so assignment has to drop the surplus. The footpath takes
  // over the gutter's data but still reports block type 2.
  for (int i = 0; i < 4; ++i)
    more.createLine(9)->addPoint(i, i);
  more = *source;
  expectSame(more, "assigned over more lines");
  EXPECT_EQ(more.blockType(), 2);
  CRoadWay_SectionBlock fewer(OD_T("fewer"));
  fewer = *source;
  expectSame(fewer, "assigned over fewer lines");

  // Each kind of content is changed in the copy, and the source must still hold its width of 0.6,
  // eight outline points, slot 5 and name.
  copied.getLine(0)->addPoint(100, 100);
  copied.setParameterValue(0, 99);
  copied.setMaterialSlot(0, 1);
  copied.setName(OD_T("changed"));
  double width = 0;
  source->getParameterValue(0, width);
  EXPECT_EQ(width, 0.6);
  EXPECT_EQ(source->getLine(0)->pointCount(), 8);
  EXPECT_EQ(source->getMaterialSlot(0), 5);
  EXPECT_EQ(source->name(), OdString(OD_T("Right Gutter")));
}

TEST(CRoadSectionBlock, RecordOfVersionsZeroToTwo)
{
  CRoadSectionBlockPtr source = makeBlock<CSideSlope_SectionBlock>("Left Slope");
  source->setMaterialSlot(0, 3);
  source->setMaterialSlot(1, 4);
  // The version is passed in by the caller and is not part of the block's own record. Version 3 is
  // one too many and must be refused.
  for (OdInt32 version = 0; version <= 3; ++version)
  {
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
    if (version == 2)
      source->dwgOutFields(filer);
    else
    {
      // The older layout has no kind per parameter.
      filer->wrString(OD_T("Left Slope"));
      filer->wrInt16(2);
      filer->wrString(OD_T("Width"));
      filer->wrDouble(0.2);
      filer->wrString(OD_T("Slope"));
      filer->wrDouble(1.0);
      filer->wrInt16(2);
      filer->wrInt16(3);
      filer->wrInt16(4);
    }
    filer->rewind();
    CSideSlope_SectionBlock read(OD_T("old name"));
    // Stale content: a surplus parameter and a slot at index 5 must both be gone after reading,
    // which the counts of 2 below confirm.
    read.addParameter(OD_T("stale"), 1, 1);
    read.setMaterialSlot(5, 1);
    if (version == 3)
    {
      EXPECT_FALSE(read.dwgInFields(filer, version));
      continue;
    }
    ASSERT_TRUE(read.dwgInFields(filer, version)) << version;
    EXPECT_EQ(filer->bytesLeft(), 0u) << version;
    EXPECT_EQ(read.name(), OdString(OD_T("Left Slope")));
    ASSERT_EQ(read.parameterCount(), 2) << version;
    OdInt32 kind = -1;
    read.getParameterKind(0, kind);
    // Kind 1 marks Width as a distance. Older records carry no kind, so it reads as 0, a plain
    // number.
    EXPECT_EQ(kind, version == 2 ? 1 : 0) << version;
    double slope = 0;
    EXPECT_TRUE(read.getParameter(OD_T("Slope"), slope));
    EXPECT_EQ(slope, 1.0);
    EXPECT_EQ(read.materialSlotCount(), 2) << version;
    EXPECT_EQ(read.getMaterialSlot(1), 4);
    EXPECT_EQ(read.lineCount(), 0);
  }
}
