/*
 * Checks the manager that joins section blocks into a whole road cross section. It keeps one list
 * for the right side and one for the left, passes the attach and outer points from block to block,
 * and numbers the resulting lines right side first. The same lists then serve for wires, records,
 * unit conversion, copying and property edits. Lines are derived data: they come from buildSection
 * and are not stored in the record, so a manager that has just been read must be built before it
 * has lines.
 */
#include "CRoadSectionManager.h"
#include "OdDbTaggedFiler.h"
#include "TPolyline.h"
#include "kvnFieldEntityUnitTransform.h"
#include "OdPropContext.h"
#include "kvnIndexedPropKeys.h"

#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Vertex.hxx>

#include <gtest/gtest.h>

namespace {

// The material slot doubles as a marker, so the tests can tell from a line's slot which block it
// came from.
template <class T>
CRoadSectionBlockPtr preset(const char* name, OdInt32 slot)
{
  CRoadSectionBlockPtr b = std::make_shared<T>(OdString(name));
  b->initParameters();
  b->setMaterialSlot(0, slot);
  return b;
}

// Road way, gutters and footpaths on both sides, a side slope on the right.
void fillStreet(CRoadSectionManager& m)
{
  // Clearing first lets a test refill a manager that already has blocks. The tests below address
  // blocks by index, for example right 3 for the slope, so the order of these calls matters.
  m.clear();
  m.addRightBlock(preset<CRoadWay_SectionBlock>("Road Way", 0));
  m.addRightBlock(preset<CGutter_SectionBlock>("Right Gutter", 1));
  m.addRightBlock(preset<CFootPath_SectionBlock>("Right Footpath", 2));
  m.addRightBlock(preset<CSideSlope_SectionBlock>("Right Slope", 3));
  m.addLeftBlock(preset<CGutter_SectionBlock>("Left Gutter", 1));
  m.addLeftBlock(preset<CFootPath_SectionBlock>("Left Footpath", 2));
}

// Joins three keys into the path of one parameter: the side's list, the block with its index and
// the parameter with its index. The second left block's width becomes
// ##SROAD_SEZLeftBlocks/##LROAD_SEZLeft Footpath.1/##0ROAD_SEZWidth.0.
OdString pathOf(const char* top, const char* block, OdChar letter, int i, const char* parameter, int j)
{
  // Set before the keys are made, because the prefix goes into each of them.
  setPropKeyPrefix(OD_T("ROAD_SEZ"));
  return makePropKey(OdString(top), OD_T('S')) + OD_T("/") + makeIndexedPropKey(OdString(block), letter, i) +
         OD_T("/") + makeIndexedPropKey(OdString(parameter), OD_T('0'), j);
}

} // namespace

TEST(CRoadSectionManager, BuildsBothSidesInListOrder)
{
  CRoadSectionManager m;
  // Without blocks the section is a single point on the axis at the given elevation.
  m.buildSection(10.0, nullptr);
  EXPECT_EQ(m.lineCount(), 0);
  EXPECT_EQ(m.leftOuterPoint(), OdGePoint2d(0, 10));
  EXPECT_EQ(m.rightAttachPoint(), OdGePoint2d(0, 10));
  EXPECT_FALSE(m.needsTerrain());
  EXPECT_EQ(m.sectionLineCount(), 0);

  m.addRightBlock(preset<CRoadWay_SectionBlock>("Road Way", 0));
  m.buildSection(10.0, nullptr);
  ASSERT_EQ(m.lineCount(), 1);
  // The road way is 6 wide and 0.1 thick, so the next block attaches at its lower corners while
  // the outer points sit on its surface.
  EXPECT_TRUE(m.leftAttachPoint().isEqualTo(OdGePoint2d(-3, 9.9)));
  EXPECT_TRUE(m.rightAttachPoint().isEqualTo(OdGePoint2d(3, 9.9)));
  EXPECT_TRUE(m.leftOuterPoint().isEqualTo(OdGePoint2d(-3, 10)));
  EXPECT_TRUE(m.rightOuterPoint().isEqualTo(OdGePoint2d(3, 10)));

  fillStreet(m);
  EXPECT_TRUE(m.needsTerrain());
  EXPECT_EQ(m.sectionLineCount(), 6);
  TPolyline ground;
  ground.appendPoint(OdGePoint3d(-100, 9, 0));
  ground.appendPoint(OdGePoint3d(100, 9, 0));
  m.buildSection(10.0, &ground);
  ASSERT_EQ(m.lineCount(), 6);
  // Four right blocks in list order, then the two on the left.
  const int slots[] = {0, 1, 2, 3, 1, 2};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(m.lineMaterialSlot(i), slots[i]) << i;
  // The right side ends where its slope meets the ground; the left at its footpath's top.
  EXPECT_NEAR(m.rightOuterPoint().y, 9.0, 1e-9);
  // The road way takes 3, the gutter 1.52 and the footpath 2. The gutter hands on the height 9.9,
  // and the footpath adds its 0.3.
  EXPECT_TRUE(m.leftOuterPoint().isEqualTo(OdGePoint2d(-3 - 1.52 - 2, 9.9 + 0.3)));
  // The lines are the blocks' own.
  EXPECT_EQ(m.getLine(0), m.rightBlocks()[0]->getLine(0));
  EXPECT_EQ(m.getLine(5), m.leftBlocks()[1]->getLine(0));

  // Without terrain the slope drops out and the left lines move down by one.
  m.buildSection(10.0, nullptr);
  EXPECT_EQ(m.lineCount(), 5);
  // Line numbers are therefore not tied to a block: index 3 was the slope and is now the left
  // gutter.
  EXPECT_EQ(m.lineMaterialSlot(3), 1);
  EXPECT_FALSE(m.getLine(5));
  // An index past the end reads as slot 0, the same as a real slot 0, while getLine gives null.
  EXPECT_EQ(m.lineMaterialSlot(5), 0);
}

TEST(CRoadSectionManager, LineWire)
{
  CRoadSectionManager m;
  m.addRightBlock(preset<CRoadWay_SectionBlock>("Road Way", 0));
  m.buildSection(10.0, nullptr);
  const TopoDS_Wire wire = m.lineWire(0);
  ASSERT_FALSE(wire.IsNull());
  EXPECT_TRUE(BRep_Tool::IsClosed(wire));
  int edges = 0;
  for (BRepTools_WireExplorer ex(wire); ex.More(); ex.Next())
  {
    ++edges;
    // The section's outline is placed in the plane X = 0.
    EXPECT_NEAR(BRep_Tool::Pnt(ex.CurrentVertex()).X(), 0.0, 1e-12);
  }
  EXPECT_EQ(edges, 4);
  EXPECT_TRUE(m.lineWire(1).IsNull());
  EXPECT_TRUE(m.lineWire(-1).IsNull());

  // Two points make no wire; a repeated point raises for the caller to catch.
  CRoadSectionManager two;
  CRoadSectionBlockPtr wall = preset<CWall_SectionBlock>("Wall", 0);
  // A wall of width 0 still yields four points, but they coincide in pairs, and an edge between
  // equal points cannot be made.
  wall->setParameter(OD_T("Width"), 0.0);
  two.addRightBlock(wall);
  two.buildSection(10.0, nullptr);
  ASSERT_EQ(two.lineCount(), 1);
  EXPECT_THROW(two.lineWire(0), Standard_Failure);
}

TEST(CRoadSectionManager, RecordRoundTripAndOlderVersions)
{
  CRoadSectionManager source;
  fillStreet(source);
  // Lines are built here so that the empty line list after reading shows they are not part of the
  // record.
  source.buildSection(10.0, nullptr);
  OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  ASSERT_TRUE(source.dwgOutFields(filer));
  filer->rewind();
  CRoadSectionManager read;
  ASSERT_TRUE(read.dwgInFields(filer));
  EXPECT_EQ(filer->bytesLeft(), 0u);
  EXPECT_EQ(read.lineCount(), 0);
  ASSERT_EQ(read.rightBlocks().size(), 4u);
  ASSERT_EQ(read.leftBlocks().size(), 2u);
  for (int side = 0; side < 2; ++side)
  {
    const auto& a = side ? source.leftBlocks() : source.rightBlocks();
    const auto& b = side ? read.leftBlocks() : read.rightBlocks();
    for (unsigned i = 0; i < a.size(); ++i)
    {
      EXPECT_EQ(a[i]->blockType(), b[i]->blockType());
      EXPECT_EQ(a[i]->name(), b[i]->name());
      EXPECT_EQ(a[i]->getMaterialSlot(0), b[i]->getMaterialSlot(0));
      ASSERT_EQ(a[i]->parameterCount(), b[i]->parameterCount());
      for (OdInt32 j = 0; j < a[i]->parameterCount(); ++j)
      {
        // The starting values differ on purpose: if both getters failed and left their outputs
        // alone, the comparison would still fail.
        OdInt32 ka = -1, kb = -2;
        double va = 0, vb = 1;
        a[i]->getParameterKind(j, ka);
        b[i]->getParameterKind(j, kb);
        a[i]->getParameterValue(j, va);
        b[i]->getParameterValue(j, vb);
        EXPECT_EQ(ka, kb);
        EXPECT_EQ(va, vb);
      }
    }
  }

  // A version-1 record: no kinds, so every parameter is a plain number that
  // unit conversion leaves alone.
  OdSmartPtr<OdDbTaggedFiler> v1 = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  // The first three words are the version, the number of right blocks and the block's code. After
  // the block's parameters come a slot count of 0 and a left block count of 0.
  v1->wrInt16(1);
  v1->wrInt16(1);
  v1->wrInt16(1);
  v1->wrString(OD_T("Road Way"));
  v1->wrInt16(2);
  v1->wrString(OD_T("Width"));
  v1->wrDouble(6.0);
  v1->wrString(OD_T("Thick"));
  v1->wrDouble(0.1);
  v1->wrInt16(0);
  v1->wrInt16(0);
  v1->rewind();
  // Reads into a manager that is already filled, so the four right and two left blocks from before
  // must be replaced.
  ASSERT_TRUE(read.dwgInFields(v1));
  ASSERT_EQ(read.rightBlocks().size(), 1u);
  EXPECT_TRUE(read.leftBlocks().empty());
  OdInt32 kind = -1;
  read.rightBlocks()[0]->getParameterKind(0, kind);
  EXPECT_EQ(kind, 0);

  // Newer versions and unknown block codes are refused.
  OdSmartPtr<OdDbTaggedFiler> v3 = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  v3->wrInt16(3);
  v3->wrInt16(0);
  v3->rewind();
  EXPECT_FALSE(read.dwgInFields(v3));
  EXPECT_TRUE(read.rightBlocks().empty());
  EXPECT_EQ(v3->tell(), 3u) << "only the version word is read";

  OdSmartPtr<OdDbTaggedFiler> bad = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  bad->wrInt16(2);
  bad->wrInt16(2);
  source.rightBlocks()[0]->dwgOutFields(bad); // no code before it: read as code
  bad->rewind();
  CRoadSectionManager refused;
  EXPECT_ANY_THROW(refused.dwgInFields(bad)); // the tagged filer refuses a string read as Int16
  // Here the first of two blocks is complete and the second has code 7, beyond the known kinds.
  // The read fails but keeps the block it had finished, so after a refusal the manager may be
  // partly filled.
  OdSmartPtr<OdDbTaggedFiler> unknown = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
  unknown->wrInt16(2);
  unknown->wrInt16(2);
  unknown->wrInt16(1);
  source.rightBlocks()[0]->dwgOutFields(unknown);
  unknown->wrInt16(7);
  unknown->rewind();
  EXPECT_FALSE(refused.dwgInFields(unknown));
  EXPECT_EQ(refused.rightBlocks().size(), 1u);
  // Code 0 is no kind and gives null; 6 is the side slope.
  EXPECT_FALSE(CRoadSectionManager::createBlock(0, OdString()));
  EXPECT_EQ(CRoadSectionManager::createBlock(6, OD_T("x"))->blockType(), 6);
}

TEST(CRoadSectionManager, UnitConversionTouchesDistancesOnly)
{
  CRoadSectionManager m;
  fillStreet(m);
  // An angle is neither a distance nor a plain number, and it has to pass through the conversion
  // unchanged as well.
  m.rightBlocks()[0]->addParameter(OD_T("Turn"), 0.5, RoadSectionParameter::kAngle);
  // Values given in millimetres, read into a metre drawing (no drawing: metres).
  kvnFieldEntityUnitTransform fromMillimetres;
  fromMillimetres.initConvertFrom(nullptr, OdDb::kUnitsMillimeters);
  m.convertUnits(fromMillimetres);
  double v = 0;
  m.rightBlocks()[0]->getParameter(OD_T("Width"), v);
  // 6 millimetres are 0.006 metres. The slope below is a ratio and keeps its 1.0.
  EXPECT_DOUBLE_EQ(v, 0.006);
  m.rightBlocks()[0]->getParameter(OD_T("Turn"), v);
  EXPECT_EQ(v, 0.5);
  m.rightBlocks()[3]->getParameter(OD_T("Slope"), v);
  EXPECT_EQ(v, 1.0);
  m.rightBlocks()[3]->getParameter(OD_T("Width"), v);
  EXPECT_DOUBLE_EQ(v, 0.0002);
  m.leftBlocks()[1]->getParameter(OD_T("Thick"), v);
  EXPECT_DOUBLE_EQ(v, 0.0003);
}

TEST(CRoadSectionManager, CopyKeepsKindsAndTakesValues)
{
  CRoadSectionManager source;
  fillStreet(source);
  source.rightBlocks()[2]->setParameter(OD_T("Width"), 3.5);
  source.buildSection(10.0, nullptr);
  CRoadSectionManager copy(source);
  ASSERT_EQ(copy.rightBlocks().size(), 4u);
  // A copy constructed manager owns new blocks but takes over the built lines and end points, so
  // it needs no rebuild.
  EXPECT_NE(copy.rightBlocks()[2], source.rightBlocks()[2]);
  EXPECT_EQ(copy.rightBlocks()[3]->blockType(), 6);
  double w = 0;
  copy.rightBlocks()[2]->getParameter(OD_T("Width"), w);
  EXPECT_EQ(w, 3.5);
  EXPECT_EQ(copy.lineCount(), source.lineCount());
  EXPECT_EQ(copy.rightOuterPoint(), source.rightOuterPoint());

  CRoadSectionManager target;
  fillStreet(target);
  // Holding the block shows that assigning between managers with the same layout writes values
  // into the existing blocks, so pointers to them taken earlier go on seeing current data.
  CRoadSectionBlockPtr kept = target.rightBlocks()[2];
  target = source;
  EXPECT_EQ(target.rightBlocks()[2], kept);
  kept->getParameter(OD_T("Width"), w);
  EXPECT_EQ(w, 3.5);
  // The values are copied, not shared: a later change to the source does not reach the target.
  source.rightBlocks()[2]->setParameter(OD_T("Width"), 1.0);
  kept->getParameter(OD_T("Width"), w);
  EXPECT_EQ(w, 3.5);
}

TEST(CRoadSectionManager, PropertyEdits)
{
  CRoadSectionManager m;
  fillStreet(m);
  struct Case
  {
    const char* what;
    OdString path;
    const char* text;
    bool accepted;
    bool geometry;
    bool changed;
    double stored;
  };
  // The cases run in order on one manager and build on each other: the second repeats the 0.001
  // left by the first, and the last finds the 0.25 stored by the third. Width edits report a
  // geometry change, while thickness and slope edits report only a change.
  const Case cases[] = {
    {"width 0 held at 0.001", pathOf("RightBlocks", "Road Way", 'R', 0, "Width", 0), "0", true, true, true, 0.001},
    {"the same value again", pathOf("RightBlocks", "Road Way", 'R', 0, "Width", 0), "0.001", true, false, false,
      0.001},
    {"thick changes only", pathOf("RightBlocks", "Road Way", 'R', 0, "Thick", 1), "0.25", true, false, true, 0.25},
    {"left width", pathOf("LeftBlocks", "Left Footpath", 'L', 1, "Width", 0), "1.5", true, true, true, 1.5},
    {"slope read as a number", pathOf("RightBlocks", "Right Slope", 'R', 3, "Slope", 1), "2", true, false, true, 2},
    {"slope held at 0.001", pathOf("RightBlocks", "Right Slope", 'R', 3, "Slope", 1), "-1", true, false, true,
      0.001},
    {"block beyond the list", pathOf("LeftBlocks", "x", 'L', 2, "Width", 0), "1", false, false, false, 0},
    {"parameter beyond the block", pathOf("RightBlocks", "Road Way", 'R', 0, "Width", 2), "1", false, false, false,
      0},
    {"unknown top key", pathOf("MiddleBlocks", "Road Way", 'R', 0, "Width", 0), "1", false, false, false, 0},
    {"unreadable text", pathOf("RightBlocks", "Road Way", 'R', 0, "Thick", 1), "wide", false, false, false, 0.25},
  };
  for (const Case& c : cases)
  {
    bool geometry = false, changed = false;
    EXPECT_EQ(m.setPropertyValue(nullptr, c.path, OdString(c.text), geometry, changed), c.accepted) << c.what;
    EXPECT_EQ(geometry, c.geometry) << c.what;
    EXPECT_EQ(changed, c.changed) << c.what;
    // A stored value of 0 marks paths that lead to no parameter, so there is nothing to look up.
    // Unreadable text does have one, to show that the old 0.25 survives a refused edit.
    if (c.stored > 0)
    {
      int block = -1, parameter = -1;
      // Takes the path apart again to find the side, block and parameter, so the value is read
      // from the blocks directly and not through the property code.
      const OdString top = parsePropKey(c.path, OD_T('S'));
      const bool left = top == OD_T("LeftBlocks");
      parseIndexedPropKey(c.path, left ? OD_T('L') : OD_T('R'), block);
      parseIndexedPropKey(c.path, OD_T('0'), parameter);
      double v = 0;
      (left ? m.leftBlocks() : m.rightBlocks())[block]->getParameterValue(parameter, v);
      EXPECT_DOUBLE_EQ(v, c.stored) << c.what;
    }
  }
  EXPECT_FALSE(m.getPropertyPossibleValues());
}

TEST(CRoadSectionManager, PropertyPublication)
{
  CRoadSectionManager m;
  m.addRightBlock(preset<CRoadWay_SectionBlock>("Road Way", 0));
  m.addRightBlock(preset<CSideSlope_SectionBlock>("Right Slope", 4));
  m.addLeftBlock(preset<CFootPath_SectionBlock>("Left Footpath", 1));
  OdPropContext::Buffer buffer(new OdString());
  {
    // The inner scope ends the context before the buffer is read.
    OdPropContext root(buffer, nullptr, OD_T("Entity"), OdString(), 0, OD_T("Property"));
    ASSERT_TRUE(m.getPropertyValues(nullptr, root));
  }
  const std::string xml = buffer->toUtf8();
  const char* expected[] = {
    "Name=\"##SROAD_SEZLeftBlocks\"", "VisibleName=\"Left Blocks\"", "Name=\"##LROAD_SEZLeft Footpath.0\"",
    "Name=\"##0ROAD_SEZWidth.0\"", "Name=\"##SROAD_SEZRightBlocks\"", "VisibleName=\"Right Blocks\"",
    "Name=\"##RROAD_SEZRoad Way.0\"", "Name=\"##RROAD_SEZRight Slope.1\"", "Type=\"distance\"", "Type=\"double\"",
  };
  size_t at = 0;
  for (const char* e : expected)
  {
    const size_t found = xml.find(e);
    EXPECT_NE(found, std::string::npos) << e << "\n" << xml;
    // Only the keys of the two side lists take part in the order check; the others just have to be
    // present.
    if (found != std::string::npos && (std::string(e).find("Blocks") != std::string::npos))
    {
      EXPECT_GE(found, at) << "left blocks come before right blocks: " << e;
      at = found;
    }
  }
  // Right distances carry a lower bound; left ones and plain numbers do not.
  size_t minCount = 0;
  for (size_t p = xml.find("Min=\"0.0001\""); p != std::string::npos; p = xml.find("Min=\"0.0001\"", p + 1))
    ++minCount;
  // The three are the road way's width and thickness and the right slope's width. The slope itself
  // is a plain number, and the left footpath's distances have no bound.
  EXPECT_EQ(minCount, 3u) << xml;
  // A manager without blocks writes nothing.
  CRoadSectionManager empty;
  OdPropContext::Buffer none(new OdString());
  {
    OdPropContext root(none, nullptr, OD_T("Entity"), OdString(), 0, OD_T("Property"));
    empty.getPropertyValues(nullptr, root);
  }
  EXPECT_TRUE(none->isEmpty());
}
