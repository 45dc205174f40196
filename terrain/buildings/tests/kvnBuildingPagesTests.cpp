// The building's pages in the palette and the command's tool panel: what each
// page writes, what the setter takes (and when it rebuilds), the choices and
// the texts of the enumerations.
#include "OdDbXmlPropBuilding.h"
#include "../../builders/tests/kvnSitePageCases.h"
#include "kvnBuildingParamsPage.h"
#include "kvnDbBuilding.h"
#include "kvnDbPitchedRoof.h"
#include "kvnBuildingsTestFixture.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdPropContext.h"
#include "../../builders/tests/kvnPageXml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Checks the building's property pages from both ends: a building is put in a metre drawing
// unbuilt, a page is bound to its id, and a test either reads the page's XML or sends text through
// the setter and reopens the building to see what was stored. The helper leaves the building
// without meshes, so a mesh count above 0 is the sign of a rebuild. Edits also go straight to a
// parameter record with no entity, as the tool panel makes them. Plain fields have keys that start
// with ##0Building, pillar flags a key that ends in an index.
OdString plainKey(const char* name) { return OdString("##0Building") + OdString(name); }
OdString pillarKey(int index) { return OdString().format(OD_T("##PBuildingPTPL.%d"), index); }

class BuildingPagesTest : public BuildingsModuleTest
{
protected:
  void SetUp() override
  {
    BuildingsModuleTest::SetUp();
    // Replaces the plain drawing that the base has just made: the pages need the units formatter
    // that comes with the host services.
    m_pDb = drawingWithServices(OdDb::kUnitsMeters);
  }
  // A closed 10 x 8 building, not built, with the given walls and roof.
  OdDbObjectId addBuilding(BUILDING_WALL_TYPE walls, Roof_Types roof)
  {
    kvnDbBuildingPtr building = kvnDbBuilding::createObject();
    setClosedOutline(*building, m_pDb,
                     pointsOf({OdGePoint3d(0, 0, 0), OdGePoint3d(0, 8, 0), OdGePoint3d(10, 8, 0), OdGePoint3d(10, 0, 0)}));
    SBuildingParameters p;
    p.setDefaults(m_pDb);
    p.WallType = walls;
    p.RoofType = roof;
    // Five flags for four corners, because the closed outline meets its first point again. Flag 1
    // starts false and flag 2 true, so the setter test changes both when it sends True to the one
    // and no to the other.
    p.PillarFlags = {true, false, true, false, true};
    // With false the parameters are stored without a build. The setter test relies on this: it
    // starts from a mesh count of 0.
    building->setParams(p, false);
    return appendToModelSpace(m_pDb, building);
  }
  // A default argument is evaluated at each call, so every call without a page gets a new one and
  // no state passes from one edit to the next.
  static OdPropBasePtr source(const OdDbObjectId& id, OdPropBasePtr page = OdDbXmlPropBuilding::createObject())
  {
    page->setObjectStub(id);
    return page;
  }
  static QString xmlOf(const OdPropBasePtr& page) { return kvnPageXml(page.get()); }
  // True means that the key was taken, even when the text was no length or the value was already
  // there. False means that the page has no such key. Whether anything was stored has to be read
  // from the building.
  static bool edit(const OdDbObjectId& id, const OdString& key, const char* value)
  {
    OdPropSource::Action_t action = 5;
    return source(id)->setPropertyValue(key, OdString(value), action);
  }
  // Returns a copy, so the record stays usable after the building, opened here for reading, closes
  // on return.
  static SBuildingParameters params(const OdDbObjectId& id)
  {
    kvnDbBuildingPtr building = id.safeOpenObject();
    return static_cast<const kvnDbBuilding&>(*building).getParams();
  }
  static int meshCount(const OdDbObjectId& id)
  {
    kvnDbBuildingPtr building = id.safeOpenObject();
    return building->meshes().getMeshCount();
  }
  // The keys of xml in the order given, each after the one before.
  static void expectInOrder(const QString& xml, std::initializer_list<const char*> keys)
  {
    int at = -1;
    for (const char* key : keys)
    {
      const int next = xml.indexOf(QString::fromLatin1(key), at + 1);
      // A missing key gives -1, which is never greater than the last position, not even than the
      // starting -1. The maximum on the next line then keeps the last good position, so the keys
      // after a missing one are still checked.
      EXPECT_GT(next, at) << key << "\n" << xml.toStdString();
      at = std::max(at, next);
    }
  }

};

} // namespace

TEST_F(BuildingPagesTest, EachPageHasItsIdIndexAndTitleAndTheEnumerationTextsFallBack)
{
  kvnExpectSitePages<OdDbXmlPropBuilding>({
    {OdDbXmlPropBuilding::createObject(), 0, 0, "Building"},
    {OdDbXmlPropBuildingRoof::createObject(), 6, 20, "Roof"},
    {OdDbXmlPropBuildingMaterial::createObject(), 1, 50, "Materials"},
    {OdDbXmlPropBuildingBillOfMaterial::createObject(), 2, 60, "BoM"},
  });
  // A value with no text of its own gets a fallback, here 5 gives Pitches. Reading a text is
  // case-sensitive: "plane" is not "Plane" and falls back as well.
  EXPECT_EQ(OdDbXmlPropBuilding::RoofType2String(Roof_Types(5)), OdString(OD_T("Pitches")));
  EXPECT_EQ(OdDbXmlPropBuilding::String2RoofType(OD_T("Plane")), Plane);
  EXPECT_EQ(OdDbXmlPropBuilding::String2RoofType(OD_T("plane")), Pitches);
  EXPECT_EQ(OdDbXmlPropBuilding::WallType2String(WALL_TYPE_PILLAR), OdString(OD_T("Pillar")));
  EXPECT_EQ(OdDbXmlPropBuilding::String2WallType(OD_T("Tower")), WALL_TYPE_WALL);
  // The two directions do not mirror each other for an unknown edge type: 4 is written as nodef,
  // and nodef is read as terrain.
  EXPECT_EQ(OdDbXmlPropBuilding::EdgeType2String(BUILDING_EDGE_TYPE(4)), OdString(OD_T("nodef")));
  EXPECT_EQ(OdDbXmlPropBuilding::String2EdgeType(OD_T("nodef")), EDGE_TYPE_TERRAIN);
}

TEST_F(BuildingPagesTest, TheParameterPageFollowsTheWallAndRoofTypes)
{
  const OdDbObjectId walls = addBuilding(WALL_TYPE_WALL, Pitches);
  const QString wallXml = xmlOf(source(walls));
  // Other rows may stand between these without failing the test. The keys are spelt Tickness, as
  // the setter takes them, while "Wall thickness" is a text on the page that tells the wall
  // variant from "Pillar side".
  expectInOrder(wallXml, {"Building Params", "##0BuildingElevation", "##0BuildingAboveGround",
                          "##0BuildingHorizontalOffset", "##0BuildingWallType", "Wall thickness",
                          "##0BuildingIsConstraint", "##0BuildingCreateFloor", "##0BuildingRoofHeight",
                          "##0BuildingRoofTickness", "##0BuildingRoofType", "##0BuildingRoofOverhang",
                          "##0BuildingRoofSlopes"});
  EXPECT_FALSE(wallXml.contains(QStringLiteral("PlaneHeightBorder")));
  EXPECT_FALSE(wallXml.contains(QStringLiteral("List of Pillars")));

  // Pillars on a plane roof: the side instead of the thickness, the border rows, one row per point.
  const OdDbObjectId pillars = addBuilding(WALL_TYPE_PILLAR, Plane);
  const QString pillarXml = xmlOf(source(pillars));
  expectInOrder(pillarXml, {"Pillar side", "##0BuildingRoofType", "##0BuildingPlaneHeightBorder",
                            "##0BuildingPlaneBordertickness", "List of Pillars", "##RBuildingPillarFlagsRow.1",
                            "PlNum", "##PBuildingPTPL.0", "##RBuildingPillarFlagsRow.4", "##PBuildingPTPL.3"});
  EXPECT_FALSE(pillarXml.contains(QStringLiteral("RoofOverhang")));
  EXPECT_FALSE(pillarXml.contains(QStringLiteral("PillarFlagsRow.5"))) << "the closing point has no row";
  EXPECT_TRUE(pillarXml.contains(QStringLiteral("SubEntPath")));

  const OdDbObjectId none = addBuilding(WALL_TYPE_NONE, Pitches);
  EXPECT_FALSE(xmlOf(source(none)).contains(QStringLiteral("WallTickness")));

  // The tool panel writes the same page without a building: no pillar list.
  SBuildingParameters panel = params(pillars);
  OdPropBasePtr page = source(pillars);
  OdPropContext::Buffer buffer(new OdString());
  {
    OdPropContext root(buffer, page.get(), OD_T("Entity"), OdString(), 0, OD_T("Property"));
    // The record still holds the pillar type and all five flags, so a missing pillar list can come
    // only from the null building and not from the parameters.
    EXPECT_TRUE(writeBuildingParamsPage(panel, m_pDb, root, nullptr));
  }
  const QString panelXml = buffer->toQString();
  EXPECT_TRUE(panelXml.contains(QStringLiteral("Pillar side"))) << panelXml.toStdString();
  EXPECT_FALSE(panelXml.contains(QStringLiteral("List of Pillars")));

  // Not a building: nothing is written.
  OdString text;
  // The call may fail or may write something else. What is ruled out is success with the parameter
  // group in the text.
  EXPECT_FALSE(source(m_pDb->getModelSpaceId())->getPropertyValuesXml(text) &&
               text.toQString().contains(QStringLiteral("Building Params")));
}

TEST_F(BuildingPagesTest, TheSetterStoresWhatTheUserTypesAndRebuildsOnlyOnAChange)
{
  const OdDbObjectId id = addBuilding(WALL_TYPE_PILLAR, Pitches);
  const SBuildingParameters before = params(id);
  // The edits below must leave this at 0. Had the building been built already, an unwanted rebuild
  // would not show.
  ASSERT_EQ(meshCount(id), 0);
  // The value it already has: handled, nothing rebuilt.
  EXPECT_TRUE(edit(id, plainKey("Elevation"), OdString().format(OD_T("%g"), before.Elevation).toUtf8().c_str()));
  EXPECT_TRUE(edit(id, plainKey("IsConstraint"), before.IsConstraint ? "true" : "false"));
  // This edit does change the building, but in its bill and not in its parameters, so it is
  // checked on the bill below and must make no meshes.
  EXPECT_TRUE(edit(id, plainKey("BOM_SHOW"), "false"));
  // A row of the list has no value of its own: the key is taken, with its path in front, and
  // nothing is set.
  EXPECT_TRUE(edit(id, OD_T("List of Pillars/Pillars/##RBuildingPillarFlagsRow.2"), ""));
  EXPECT_TRUE(edit(id, plainKey("Elevation"), "high")) << "not a length: handled, kept";
  EXPECT_EQ(params(id).Elevation, before.Elevation);
  EXPECT_EQ(meshCount(id), 0);
  {
    kvnDbBuildingPtr building = id.safeOpenObject();
    EXPECT_FALSE(static_cast<const kvnDbBuilding&>(*building).getBOMForRead().isShown());
  }

  struct Case
  {
    OdString key;
    const char* value;
    std::function<bool(const SBuildingParameters&)> check;
  };
  // The rows run one after another on the same building, so their order counts. IsConstraint gets
  // TRUE, yes and true and must read true, false and true: case does not matter and any other word
  // is false. Tower takes the walls from Pillar to the fallback Wall before the next row sets
  // Pillar again. The AboveGround key is stored in UnderGround.
  const Case cases[] = {
    // The page stores 0.01 for no height; the building then keeps its least roof height.
    {plainKey("RoofHeight"), "0", [](const SBuildingParameters& p) { return std::fabs(p.RoofHeight - 0.4) < 1e-9; }},
    {plainKey("RoofHeight"), "3.5", [](const SBuildingParameters& p) { return p.RoofHeight == 3.5; }},
    {plainKey("IsConstraint"), "TRUE", [](const SBuildingParameters& p) { return p.IsConstraint; }},
    {plainKey("IsConstraint"), "yes", [](const SBuildingParameters& p) { return !p.IsConstraint; }},
    {plainKey("IsConstraint"), "true", [](const SBuildingParameters& p) { return p.IsConstraint; }},
    {plainKey("WallType"), "Tower", [](const SBuildingParameters& p) { return p.WallType == WALL_TYPE_WALL; }},
    {plainKey("WallType"), "Pillar", [](const SBuildingParameters& p) { return p.WallType == WALL_TYPE_PILLAR; }},
    {plainKey("RoofType"), "Plane", [](const SBuildingParameters& p) { return p.RoofType == Plane; }},
    {plainKey("RoofType"), "Dome", [](const SBuildingParameters& p) { return p.RoofType == Pitches; }},
    {plainKey("AboveGround"), "0.75", [](const SBuildingParameters& p) { return p.UnderGround == 0.75; }},
    {plainKey("WallTickness"), "0.3", [](const SBuildingParameters& p) { return p.WallTickness == 0.3; }},
    {OdString(OD_T("Building Params/")) + plainKey("PlaneBordertickness"), "0.2",
     [](const SBuildingParameters& p) { return p.PlaneBordertickness == 0.2; }},
    {pillarKey(1), "True", [](const SBuildingParameters& p) { return p.PillarFlags[1]; }},
    {pillarKey(2), "no", [](const SBuildingParameters& p) { return !p.PillarFlags[2]; }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.key.toUtf8() + " = " + c.value);
    EXPECT_TRUE(edit(id, c.key, c.value));
    // The record is read anew after each edit, so the check also sees what the rebuild corrected,
    // such as the least roof height.
    EXPECT_TRUE(c.check(params(id)));
  }
  EXPECT_GT(meshCount(id), 0) << "a changed value rebuilds";

  // The flags have the indexes 0 to 4, so 5 is the first one outside.
  EXPECT_FALSE(edit(id, pillarKey(5), "true")) << "beyond the flags";
  EXPECT_FALSE(edit(id, OD_T("##PBuildingPTPL"), "true")) << "without an index";
  EXPECT_FALSE(edit(id, plainKey("Colour"), "red"));
}

TEST_F(BuildingPagesTest, ChoicesAndTheToolPanelEditTheRecordOnly)
{
  const OdDbObjectId id = addBuilding(WALL_TYPE_WALL, Pitches);
  OdStringArray values, second;
  EXPECT_TRUE(source(id)->getPropertyPossibleValues(plainKey("WallType"), values, second));
  EXPECT_EQ(values, (OdStringArray{OD_T("None"), OD_T("Wall"), OD_T("Pillar")}));
  EXPECT_TRUE(second.isEmpty());
  // Emptied so that the texts of the call before cannot pass for the answer of the next one.
  values.clear();
  EXPECT_TRUE(getBuildingParamsPossibleValues(plainKey("RoofType"), values, nullptr));
  EXPECT_EQ(values, (OdStringArray{OD_T("Pitches"), OD_T("Plane")}));
  values.clear();
  EXPECT_FALSE(source(id)->getPropertyPossibleValues(plainKey("Elevation"), values, second));

  // Without an entity a RoofHeight edit touches the record alone; no height is 0.01.
  SBuildingParameters p = params(id);
  bool changed = true;
  for (const char* none : {"0", "-2"})
  {
    // On the second pass the record already holds 0.01 from the first, and changed is still
    // expected to be true.
    EXPECT_TRUE(setBuildingParamsProperty(p, m_pDb, plainKey("RoofHeight"), OdString(none), changed, nullptr));
    EXPECT_TRUE(changed);
    EXPECT_EQ(p.RoofHeight, 0.01) << none;
  }
  EXPECT_TRUE(setBuildingParamsProperty(p, m_pDb, plainKey("RoofHeight"), OD_T("4"), changed, nullptr));
  EXPECT_TRUE(changed);
  EXPECT_EQ(p.RoofHeight, 4.0);
  EXPECT_TRUE(setBuildingParamsProperty(p, m_pDb, plainKey("RoofHeight"), OD_T("4"), changed, nullptr));
  EXPECT_FALSE(changed);
  // The edits went to a copy of the record, so the building in the drawing must not have taken the
  // height of 4.
  EXPECT_NE(params(id).RoofHeight, 4.0);
}

// The roof is shown in place, as the building holds it: it gets no id, the drawing no new handle.
TEST_F(BuildingPagesTest, TheRoofPageShowsThePitchedRoofInPlace)
{
  const OdDbObjectId id = addBuilding(WALL_TYPE_WALL, Pitches);
  {
    kvnDbBuildingPtr building = id.safeOpenObject();
    ASSERT_NE(static_cast<const kvnDbBuilding&>(*building).getHatZone(), nullptr);
  }
  // The seed is the next free handle. Adding an object to the drawing would move it on, so an
  // equal seed afterwards shows that the page did not append the roof to have something to
  // display.
  const OdDbHandle seed = id.database()->handseed();
  const QString roof = xmlOf(source(id, OdDbXmlPropBuildingRoof::createObject()));
  EXPECT_FALSE(roof.isEmpty());
  EXPECT_TRUE(roof.contains(QStringLiteral("Max Pitch Deviation"))) << roof.toStdString();
  EXPECT_FALSE(roof.contains(QStringLiteral("Building Params")));
  kvnDbBuildingPtr building = id.safeOpenObject();
  EXPECT_FALSE(static_cast<const kvnDbBuilding&>(*building).getHatZone()->objectId().isValid());
  EXPECT_EQ(id.database()->handseed(), seed);
  // Closes the building before the drawing gets its next one.
  building = nullptr;

  // A plane roof has none: the page stays empty.
  const OdDbObjectId plane = addBuilding(WALL_TYPE_WALL, Plane);
  const QString empty = xmlOf(source(plane, OdDbXmlPropBuildingRoof::createObject()));
  EXPECT_FALSE(empty.contains(QStringLiteral("Building Params")));
}
