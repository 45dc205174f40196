/*
 * Exercises the property pages of a road the way a property panel would: a page is bound to the
 * road by object id, its published text is captured in a buffer, and edits go in as a path plus a
 * text value. The fixture builds one three-point road and holds the current page, and a test may
 * swap in another page class and keep using the same helpers. The road's build counter is the
 * shared yardstick, because it separates edits that rebuild the road from those that are refused
 * or change nothing.
 */
#include "OdDbXmlPropRoad.h"
#include "kvnDbRoad.h"
#include "kvnRoadsTestFixture.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdPropContext.h"
#include "kvnIndexedPropKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Keeps the road by id, not by an open pointer, so that the page and the checks can open it in
// turn.
class RoadPageTest : public kvnRoadsModuleTest
{
protected:
  void SetUp() override
  {
    ASSERT_NO_FATAL_FAILURE(startRoadDrawing(OD_T("ROAD_PAGE_TESTS")));
    // Three points give the page the entries Pt.1 to Pt.3, which makes Pt.0 and Pt.4 the nearest
    // names out of range.
    kvnDbRoadPtr road = kvnAppendRoad(m_pDb, {OdGePoint3d(0, 0, 0), OdGePoint3d(40, 0, 0), OdGePoint3d(80, 0, 0)}, &m_id);
    road->setParams(ROAD_SECTION_ROAD, false);
    road->BuildRoad(true);
    // The write-open road is let go before the page is bound, so later opens by id do not meet an
    // object still held here.
    road = nullptr;
    m_page = OdDbXmlPropRoad::createObject();
    m_page->setObjectStub(m_id);
  }
  void TearDown() override
  {
    // The page goes first, so that it does not outlive what the base fixture tears down.
    m_page = nullptr;
    kvnRoadsModuleTest::TearDown();
  }

  std::string xml() const
  {
    // The context sits in an inner block so that it is destroyed, and has written whatever it
    // still had to write, before the buffer is read.
    OdPropContext::Buffer buffer(new OdString());
    {
      OdPropContext root(buffer, m_page.get(), OD_T("Entity"), OdString(), 0, OD_T("Property"));
      EXPECT_TRUE(m_page->getPropertyValues(root));
    }
    return buffer->toUtf8();
  }

  bool edit(const char* name, const char* value)
  {
    OdPropSource::Action_t action = OdPropSource::Action_t();
    return m_page->setPropertyValue(OdString(name), OdString(value), action);
  }

  kvnDbRoadPtr road() const { return kvnDbRoad::cast(m_id.safeOpenObject()); }

  OdDbObjectId m_id;
  OdPropBasePtr m_page;
};

} // namespace

TEST_F(RoadPageTest, RoadPageShowsTypePointsAndBlocks)
{
  const std::string text = xml();
  for (const char* part : {"Name=\"Road Params\"", "Name=\"SectionType\" Value=\"Road\" Type=\"combo\"",
         "VisibleName=\"Section Type\"", "Name=\"Points Elevation\"", "Name=\"Pt.1\"", "Name=\"Pt.3\"",
         "Name=\"##SROAD_SEZRightBlocks\"", "Name=\"##RROAD_SEZRoad Way.0\"", "Name=\"##SROAD_SEZLeftBlocks\""})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  EXPECT_EQ(text.find("Name=\"Pt.4\""), std::string::npos);
  OdStringArray values, icons;
  ASSERT_TRUE(m_page->getPropertyPossibleValues(OD_T("Road Params/SectionType"), values, icons));
  // The first and last entries pin both ends of the list; the two between are covered by the count
  // alone.
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0], OdString(OD_T("Road")));
  EXPECT_EQ(values[3], OdString(OD_T("Road 2")));
  EXPECT_FALSE(m_page->getPropertyPossibleValues(OD_T("Points Elevation/Pt.1"), values, icons));
  // Another object is no road.
  OdPropBasePtr other = OdDbXmlPropRoad::createObject();
  // Model space is a valid object of a different class, so the refusal comes from the type and not
  // from a null id.
  other->setObjectStub(m_pDb->getModelSpaceId());
  OdPropContext::Buffer buffer(new OdString());
  OdPropContext root(buffer, other.get(), OD_T("Entity"), OdString(), 0, OD_T("Property"));
  EXPECT_FALSE(other->getPropertyValues(root));
}

TEST_F(RoadPageTest, EditsRebuildAndRefusalsLeaveTheRoad)
{
  // Later counts are relative to this one: the new type makes it +1, the elevation +2 and the
  // block width +3, with the refused edits in between adding nothing.
  const OdUInt32 built = road()->buildVersion();
  EXPECT_TRUE(edit("Road Params/SectionType", "Rural"));
  // Starts at a value other than the expected one, so the check passes only if getParams writes
  // it.
  ROAD_SECTION_TYPE type = ROAD_SECTION_NONE;
  road()->getParams(type);
  EXPECT_EQ(type, ROAD_SECTION_RURAL);
  EXPECT_EQ(road()->buildVersion(), built + 1);
  EXPECT_TRUE(edit("Road Params/SectionType", "Rural"));
  EXPECT_EQ(road()->buildVersion(), built + 1) << "the same type builds nothing";

  EXPECT_TRUE(edit("Points Elevation/Pt.1", "12.5"));
  OdArray<double> elevations;
  road()->getPointsElevation(elevations);
  EXPECT_EQ(elevations[0], 12.5);
  EXPECT_EQ(road()->buildVersion(), built + 2);
  // Names count from 1 while the array counts from 0: Pt.1 wrote elevations[0]. Pt.0 and Pt.4
  // therefore lie just outside three points, and Height carries no index at all.
  for (const char* refused : {"Points Elevation/Pt.0", "Points Elevation/Pt.4", "Points Elevation/Height"})
    EXPECT_FALSE(edit(refused, "3")) << refused;
  EXPECT_FALSE(edit("Points Elevation/Pt.2", "high")) << "text the units formatter cannot read";
  road()->getPointsElevation(elevations);
  EXPECT_EQ(elevations[1], 0.0);
  EXPECT_EQ(road()->buildVersion(), built + 2);

  // A block parameter: a width rebuilds; a refused path changes nothing.
  setPropKeyPrefix(OD_T("ROAD_SEZ"));
  // The path has three levels: category, block and parameter. The block level is a key made from
  // the first right block's own name, so the test does not depend on how that block is called.
  const OdString width = OdString(OD_T("##SROAD_SEZRightBlocks/")) +
                         makeIndexedPropKey(static_cast<const kvnDbRoad*>(road().get())->getSectionManager()->rightBlocks()[0]->name(), OD_T('R'), 0) +
                         OD_T("/##0ROAD_SEZWidth.0");
  OdPropSource::Action_t action = OdPropSource::Action_t();
  EXPECT_TRUE(m_page->setPropertyValue(width, OD_T("7"), action));
  double w = 0;
  static_cast<const kvnDbRoad*>(road().get())->getSectionManager()->rightBlocks()[0]->getParameter(OD_T("Width"), w);
  EXPECT_EQ(w, 7.0);
  EXPECT_EQ(road()->buildVersion(), built + 3);
  EXPECT_FALSE(edit("Nothing/At all", "1"));
}

TEST_F(RoadPageTest, TheMaterialsAndBillOfMaterialsPages)
{
  {
    // The write-open pointer lives in this block alone, so it is closed before the page reads the
    // road. The material manager is set before the build so that the build can use it.
    kvnDbRoadPtr r = kvnDbRoad::cast(m_id.safeOpenObject(OdDb::kForWrite));
    r->setMaterialManager(kvnDbRoad::createMaterialManager(m_pDb));
    r->BuildRoad(true);
  }
  // The bill of materials: the id disabled, then the show flag, then the rows.
  m_page = OdDbXmlPropRoadBillOfMaterial::createObject();
  m_page->setObjectStub(m_id);
  const std::string bill = xml();
  const size_t category = bill.find("Name=\"BillOfMaterials\"");
  const size_t id = bill.find("Name=\"##0ROADBOM_ID\"");
  const size_t show = bill.find("Name=\"##0ROADBOM_SHOW\" Value=\"true\" Type=\"bool\"");
  const size_t row = bill.find("Asfalt area");
  ASSERT_NE(category, std::string::npos) << bill;
  ASSERT_NE(id, std::string::npos) << bill;
  ASSERT_NE(show, std::string::npos) << bill;
  ASSERT_NE(row, std::string::npos) << bill;
  // Positions in the text stand for the order on the page.
  EXPECT_LT(id, show);
  EXPECT_LT(show, row);
  // The search starts at the id, so a disabled property published earlier cannot satisfy it.
  EXPECT_NE(bill.find("Enabled=\"false\"", id), std::string::npos);
  EXPECT_NE(bill.find("VisibleName=\"Add to bill of materials\""), std::string::npos);

  const unsigned builds = road()->buildVersion();
  EXPECT_TRUE(edit("BillOfMaterials/##0ROADBOM_SHOW", "FALSE"));
  EXPECT_FALSE(road()->getBOMForRead().isShown());
  EXPECT_EQ(road()->buildVersion(), builds) << "the flag rebuilds nothing";
  EXPECT_FALSE(edit("BillOfMaterials/##0ROADBOM_ID", "7")) << "the id is read only";
  EXPECT_FALSE(edit("BillOfMaterials/ROAD_Asfalt area", "3")) << "a row is read only";

  // The Materials page: the road's slots.
  m_page = OdDbXmlPropRoadMaterial::createObject();
  m_page->setObjectStub(m_id);
  const std::string materials = xml();
  EXPECT_NE(materials.find("MUIC"), std::string::npos) << materials;
  EXPECT_FALSE(edit("Nothing/Here", "1"));
}
