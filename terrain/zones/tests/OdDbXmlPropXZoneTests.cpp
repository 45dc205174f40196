// The combined zone's pages: what they show and what an edit does to the zone.
#include "OdDbXmlPropXZone.h"
#include "kvnDbXZone.h"
#include "kvnZonePageXml.h"
#include "kvnZoneTestFixture.h"

#include "OdDbBlockTableRecord.h"
#include "OdPropContext.h"

#include <string>

namespace {

// Puts one closed combined zone at elevation 1 into a metre drawing and keeps only its id. Every
// edit and every check opens the zone again through that id, so the tests see what a page really
// stored, not the state of a pointer they hold.
class XZonePageTest : public ZoneTestBase
{
protected:
  void SetUp() override
  {
    ZoneTestBase::SetUp();
    // A site in metres: a 20 m square.
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
    kvnDbXZonePtr zone = kvnDbXZone::createObject();
    zone->setDatabaseDefaults(m_pDb);
    OdGePoint3dArray points;
    for (const OdGePoint2d& p : {OdGePoint2d(0, 0), OdGePoint2d(0, 20), OdGePoint2d(20, 20), OdGePoint2d(20, 0)})
      points.append(OdGePoint3d(p.x, p.y, 1.0));
    zone->setPassingPoints(points, kvnDbXSpline::PointTangentsMode::Sharp);
    // The four corners alone make an open outline; the toggle adds the closing side.
    zone->toggleOpenClosed();
    addToModelSpace(zone);
    m_id = zone->objectId();
    zone = nullptr;
  }
  void TearDown() override
  {
    // A member outlives TearDown, so the page is let go here, before the base class takes down
    // what the page may still refer to.
    m_page = nullptr;
    ZoneTestBase::TearDown();
  }

  std::string xml(OdPropBasePtr page) const { return kvnZonePageXml(page, m_id); }

  // Makes a new page for each edit, so no state of an earlier page can carry over. The stub has to
  // be set before the value, as it tells the page which zone to change. The result is the page's
  // own answer, false for a refused edit.
  bool edit(const char* name, const char* value, int* action = nullptr)
  {
    m_page = OdDbXmlPropXZone::createObject();
    m_page->setObjectStub(m_id);
    OdPropSource::Action_t a = OdPropSource::Action_t();
    const bool done = m_page->setPropertyValue(OdString(name), OdString(value), a);
    if (action)
      *action = int(a);
    return done;
  }

  kvnDbXZonePtr zone() const { return kvnDbXZone::cast(m_id.safeOpenObject()); }
  // getParams returns the source, the levels and the rings in one call; this helper and levels()
  // each keep one part and drop the rest.
  kvnDbOffsetTerrainZone::Offsets rings() const
  {
    OdInt32 source = 0;
    OdArray<double> levels;
    kvnDbOffsetTerrainZone::Offsets out;
    zone()->getParams(source, levels, out);
    return out;
  }
  OdArray<double> levels() const
  {
    OdInt32 source = 0;
    OdArray<double> out;
    kvnDbOffsetTerrainZone::Offsets r;
    zone()->getParams(source, out, r);
    return out;
  }

  OdDbObjectId m_id;
  OdPropBasePtr m_page;
};

} // namespace

TEST_F(XZonePageTest, TheZonePageShowsItsParametersAndRings)
{
  ASSERT_TRUE(edit("xZone/TZP_AddOffset", "true"));
  ASSERT_EQ(rings().size(), 1u);
  EXPECT_EQ(rings()[0].offsetDistance, 1.0) << "the first ring added";
  EXPECT_EQ(rings()[0].offsetLevel, 0.2);
  // A ring's group is named by its index from zero but labelled from one: the single ring here is
  // "0" and reads "Offset 1". Edits use the name, as in xZone/0/TZP_OffsetLevel.
  const std::string text = xml(OdDbXmlPropXZone::createObject());
  for (const char* part : {"Name=\"xZone\"", "Name=\"TZP_Constraint\" Value=\"true\" Type=\"bool\"",
         "Name=\"TZP_Elevation\"", "Name=\"TZP_CentralShape\" Value=\"Plane\" Type=\"combo\"",
         "VisibleName=\"Central Zone Type\"", "Name=\"TZP_AddOffset\"", "Name=\"TZP_SmoothingAngle\"",
         "Name=\"0\"", "VisibleName=\"Offset 1\"", "Name=\"TZP_RemoveOffset\"", "Name=\"TZP_OffsetDistance\"",
         "Name=\"TZP_OffsetLevel\""})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
  OdStringArray values, icons;
  OdPropBasePtr page = OdDbXmlPropXZone::createObject();
  page->setObjectStub(m_id);
  ASSERT_TRUE(page->getPropertyPossibleValues(OD_T("xZone/TZP_CentralShape"), values, icons));
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[2], OdString(OD_T("Radial")));

  const std::string bom = xml(OdDbXmlPropXZoneBillOfMaterial::createObject());
  EXPECT_NE(bom.find("Name=\"##0XZONEBOM_SHOW\""), std::string::npos) << bom;
  EXPECT_NE(bom.find("Name=\"##0XZONEBOM_ID\""), std::string::npos) << bom;
  EXPECT_NE(xml(OdDbXmlPropXZoneSpawner::createObject()).find("Name=\"TZP_XZone_Spawner\" Value=\"false\""),
    std::string::npos);
  EXPECT_EQ(OdDbXmlPropXZoneMaterial::createObject().get() != nullptr, true);

  // Another object is no zone.
  OdPropBasePtr other = OdDbXmlPropXZone::createObject();
  // The model space record is a valid, existing object of another class, so the page has to check
  // the type and not just whether the id opens.
  other->setObjectStub(m_pDb->getModelSpaceId());
  OdPropContext::Buffer buffer(new OdString());
  OdPropContext root(buffer, other.get(), OD_T("Entity"), OdString(), 0, OD_T("Property"));
  EXPECT_FALSE(other->getPropertyValues(root));
}

// The first ring added to a zone without rings is 1 m wide and 0.2 m high
// whatever unit the drawing is in.
TEST_F(XZonePageTest, TheFirstRingAddedIsAMetreInEveryUnit)
{
  const struct
  {
    OdDb::UnitsValue units;
    double perMetre;
  } cases[] = {{OdDb::kUnitsMeters, 1.0}, {OdDb::kUnitsMillimeters, 1000.0}, {OdDb::kUnitsCentimeters, 100.0}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.perMetre);
    m_pDb->setINSUNITS(c.units);
    // Adding to a zone that has rings copies the last one, so the ring of the previous unit must
    // go first. Index 0 is right on every pass because the remaining rings move down.
    while (!rings().isEmpty())
      ASSERT_TRUE(edit("xZone/0/TZP_RemoveOffset", "true"));
    ASSERT_TRUE(edit("xZone/TZP_AddOffset", "true"));
    ASSERT_EQ(rings().size(), 1u);
    // In millimetres the ring must be 1000 wide and 200 high, in centimetres 100 and 20.
    EXPECT_DOUBLE_EQ(rings()[0].offsetDistance, 1.0 * c.perMetre);
    EXPECT_DOUBLE_EQ(rings()[0].offsetLevel, 0.2 * c.perMetre);
  }
}

TEST_F(XZonePageTest, EditsChangeTheZoneAndRefusalsLeaveIt)
{
  ASSERT_TRUE(edit("xZone/TZP_AddOffset", "true"));
  ASSERT_TRUE(edit("xZone/TZP_AddOffset", "true"));
  ASSERT_EQ(rings().size(), 2u) << "the last ring copied";
  // The second ring began as a copy of the first; changing it must leave the first at 1.0, so the
  // two share no values.
  EXPECT_TRUE(edit("xZone/1/TZP_OffsetDistance", "2.5"));
  EXPECT_EQ(rings()[1].offsetDistance, 2.5);
  EXPECT_EQ(rings()[0].offsetDistance, 1.0);
  EXPECT_TRUE(edit("xZone/0/TZP_OffsetLevel", "0.75"));
  EXPECT_EQ(rings()[0].offsetLevel, 0.75);
  EXPECT_FALSE(edit("xZone/5/TZP_OffsetLevel", "1")) << "no such ring";
  EXPECT_FALSE(edit("xZone/0/TZP_OffsetDistance", "two metres")) << "unreadable";
  EXPECT_EQ(rings()[0].offsetDistance, 1.0);
  // Removing ring 0 moves ring 1 into its place, which is why 2.5 is then found at index 0.
  EXPECT_TRUE(edit("xZone/0/TZP_RemoveOffset", "true"));
  ASSERT_EQ(rings().size(), 1u);
  EXPECT_EQ(rings()[0].offsetDistance, 2.5);

  EXPECT_TRUE(edit("xZone/TZP_Constraint", "false"));
  EXPECT_FALSE(zone()->isConstraint());
  EXPECT_TRUE(edit("xZone/TZP_SmoothingAngle", "30"));
  EXPECT_EQ(zone()->getCreaseAngle(), 30.0);

  // The common elevation: every point set to the new one.
  ASSERT_FALSE(levels().isEmpty());
  EXPECT_TRUE(edit("xZone/TZP_Elevation", "4"));
  // The loop would pass on an empty array, hence the check above that there are levels at all.
  for (double z : levels())
    EXPECT_EQ(z, 4.0);

  int action = 0;
  EXPECT_TRUE(edit("xZone/TZP_CentralShape", "Radial", &action));
  EXPECT_EQ(zone()->hatZoneType(), kvnDbXZone::kRadial);
  EXPECT_EQ(action, 12) << "the page shows other properties now";
  EXPECT_EQ(m_pDb->numActiveTransactions(), 0);
  // An unknown shape name is not refused: the edit reports success and the zone falls back to
  // Plane. Coming from Radial, this is a visible change.
  EXPECT_TRUE(edit("xZone/TZP_CentralShape", "Nothing known"));
  EXPECT_EQ(zone()->hatZoneType(), kvnDbXZone::kPlane);
  // Inside a caller's transaction the switch and its rebuild are taken back together.
  m_pDb->startTransaction();
  EXPECT_TRUE(edit("xZone/TZP_CentralShape", "Grid"));
  EXPECT_EQ(zone()->hatZoneType(), kvnDbXZone::kGrid);
  // The zone was Plane before the caller's transaction began, so the abort must bring Plane back.
  // The edit may close only what it opened itself, or there would be nothing left to abort here.
  m_pDb->abortTransaction();
  EXPECT_EQ(zone()->hatZoneType(), kvnDbXZone::kPlane);
  EXPECT_EQ(m_pDb->numActiveTransactions(), 0);

  // Reads the flag first and writes its opposite, so the check holds whichever state a new zone
  // starts with.
  const bool shown = zone()->getBOMForRead().isShown();
  EXPECT_TRUE(edit("BillOfMaterials/##0XZONEBOM_SHOW", shown ? "FALSE" : "TRUE"));
  EXPECT_NE(zone()->getBOMForRead().isShown(), shown);
  // Both an unknown name in a known group and an unknown group are refused.
  EXPECT_FALSE(edit("xZone/TZP_Unknown", "1"));
  EXPECT_FALSE(edit("Elsewhere/Thing", "1"));
}
