// Moving elements under another building, in IFC4 and IFC 4.3 models: one
// wall, two walls of one storey, a stair widened to its flights, a checked
// storey moved whole, and a path with an id without node refused with the
// model unchanged.
#include "kvnIfcProjectTestFixture.h"

#include "kvnIfcMoveElements.h"
#include "kvnIfcUnits.h"

#include "OdIfcGeometryFixtures.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using ifcfix::Writer;
using kvn::ifc::referencedId;
using kvn::ifc::referencedIds;

// Building A with storey S (two walls, a stair of two flights) and an empty building B.
struct TwoBuildings
{
  // The writer collects the IFC text, and the add calls hand back the numbers that the fields
  // below keep.
  Writer w;
  // Numbers of the instances in the written text. id() looks them up as handles in the loaded
  // model, so one set of numbers names the same elements before and after a move.
  int site = 0, a = 0, b = 0, storey = 0, wall1 = 0, wall2 = 0, stair = 0, flight1 = 0, flight2 = 0;
  explicit TwoBuildings(const char* schema) : w(schema)
  {
    const int project = w.project();
    const int place = w.local(0, w.axis3());
    site = w.spatial("IFCSITE", place, "$,.ELEMENT.,$,$,$,$,$");
    a = w.spatial("IFCBUILDING", place, "$,.ELEMENT.,$,$,$");
    b = w.spatial("IFCBUILDING", place, "$,.ELEMENT.,$,$,$");
    // The elevation of 3 is read back from the copied storey in the first test, which shows that
    // attributes come along with the copy.
    storey = w.spatial("IFCBUILDINGSTOREY", place, "$,.ELEMENT.,3.");
    wall1 = w.product("IFCWALL", place, {}, "$,$");
    wall2 = w.product("IFCWALL", place, {}, "$,$");
    stair = w.product("IFCSTAIR", place, {}, "$,$");
    flight1 = w.product("IFCSTAIRFLIGHT", place, {}, "$,$,$,$,$,$");
    flight2 = w.product("IFCSTAIRFLIGHT", place, {}, "$,$,$,$,$,$");
    w.aggregate(project, {site});
    // Building B gets no storey here, so a storey found under it later can only have arrived
    // through the move.
    w.aggregate(site, {a, b});
    w.aggregate(a, {storey});
    w.contain(storey, {wall1, wall2, stair});
    // The flights hang on the stair by aggregation and have no containment relation of their own.
    // Moving the stair therefore needs only its own containment changed, and wholeOf(), not
    // containerOf(), is the query for a flight.
    w.aggregate(stair, {flight1, flight2});
  }
};

class IfcMoveElementsTest : public IfcProjectTest
{
protected:
  kvnDbIfcProjectInstancePtr linked(const TwoBuildings& house)
  {
    // The counter gives each link its own dictionary key, ending in 1, 2 and so on, because one
    // test links eight models into the same drawing. The file itself is overwritten each time.
    kvnDbIfcProjectInstancePtr instance =
        linkIfcText(house.w.text(), QStringLiteral("/IFC/two.ifc"),
                    OdString(OD_T("KVN_IFC_PROJECT_INSTANCE_")) + OdString(std::to_string(++m_linked).c_str()), false);
    EXPECT_FALSE(instance.isNull());
    return instance;
  }
  static OdDAIObjectId id(const kvnDbIfcProjectInstance* p, int number)
  {
    return p->getIfcModel()->getInstance(std::uint64_t(number));
  }
  // Handles in ascending order, so that a comparison doesn't depend on the order in which a
  // relation lists its elements.
  static std::vector<std::uint64_t> sorted(const OdDAIObjectIds& ids)
  {
    std::vector<std::uint64_t> out;
    for (const OdDAIObjectId& i : ids)
      out.push_back(i.getHandle());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Follows the inverse attribute to the first containment relation and returns its spatial
  // element, or a null id when the element isn't directly contained.
  static OdDAIObjectId containerOf(const OdDAIObjectId& element)
  {
    const OdDAIObjectIds rels = referencedIds(element.openObject()->getInverseAttr("containedinstructure"));
    return rels.isEmpty() ? OdDAIObjectId() : referencedId(rels[0].openObject()->getAttr("relatingstructure"));
  }
  // The same climb for aggregation: from a flight to its stair, or from a storey to its building.
  static OdDAIObjectId wholeOf(const OdDAIObjectId& part)
  {
    const OdDAIObjectIds rels = referencedIds(part.openObject()->getInverseAttr("decomposes"));
    return rels.isEmpty() ? OdDAIObjectId() : referencedId(rels[0].openObject()->getAttr("relatingobject"));
  }
  int m_linked = 0;
};

// Two schemas times four cases give eight runs. Each builds and links a fresh house, since a move
// changes the model.
TEST_F(IfcMoveElementsTest, SelectedElementsMoveUnderTheBuildingWithCopiesOfTheirUnselectedContainers)
{
  enum Case { OneWall, TwoWalls, Stair, WholeStorey };
  for (const char* schema : {"IFC4", "IFC4X3"})
    for (Case c : {OneWall, TwoWalls, Stair, WholeStorey})
    {
      SCOPED_TRACE(std::string(schema) + " case " + std::to_string(int(c)));
      TwoBuildings house(schema);
      kvnDbIfcProjectInstancePtr p = linked(house);
      ASSERT_TRUE(p->getIfcModel());
      // These types are left out of the selection and also end the climb in getPathIds, so each
      // path starts at the storey.
      const OdArray<OdAnsiString> types{"ifcproject", "ifcsite", "ifcbuilding"};
      std::vector<int> picked;
      if (c == OneWall)
        picked = {house.wall1};
      else if (c == TwoWalls)
        picked = {house.wall1, house.wall2};
      else if (c == Stair)
        picked = {house.flight1};
      else
        picked = {house.wall1, house.wall2, house.flight1, house.flight2};
      for (int n : picked)
        p->getNode(id(p, n))->setSelected(Qt::Checked);
      // A checked storey moves itself, while an unchecked one stays and is copied. This check is
      // all that separates the two outcomes.
      if (c == WholeStorey)
        p->getNode(id(p, house.storey))->setSelected(Qt::Checked);
      OdArray<OdDAIObjectId> ids = p->getSelectedLeafItemsExcluding(types, {id(p, house.b)});
      // Widens ids in place, so it has to run before the paths are built. In the Stair case
      // flight1 alone grows to the stair and both flights.
      p->addBuildingElementParentsAndSiblings(ids);
      OdArray<OdArray<OdDAIObjectId>> paths = p->getPathIds(ids, types);
      ASSERT_FALSE(paths.isEmpty());
      ASSERT_TRUE(p->moveElementsToBuiling(paths, id(p, house.b)));

      // Read after the move: one storey means the original was moved, two mean that a copy was
      // made.
      const OdDAIObjectIds storeys = p->getIfcModel()->getEntityExtent("ifcbuildingstorey");
      const OdDAIObjectId wall1 = id(p, house.wall1);
      if (c == WholeStorey)
      {
        // The storey itself goes, with everything in it.
        EXPECT_EQ(storeys.size(), 1u);
        EXPECT_EQ(wholeOf(id(p, house.storey)), id(p, house.b));
        EXPECT_EQ(containerOf(wall1), id(p, house.storey));
        EXPECT_EQ(containerOf(id(p, house.stair)), id(p, house.storey));
        continue;
      }
      ASSERT_EQ(storeys.size(), 2u);
      // Relies on the extent listing the original storey before the new one.
      const OdDAIObjectId copy = storeys[1];
      EXPECT_EQ(wholeOf(copy), id(p, house.b));
      EXPECT_EQ(wholeOf(id(p, house.storey)), id(p, house.a));
      OdDAI::ApplicationInstancePtr copied = copy.openObject();
      // The pointer is null when the attribute holds no double, and -1 then fails the comparison
      // instead of crashing the test.
      EXPECT_EQ(copied->getAttr("elevation").get<double>() ? *copied->getAttr("elevation").get<double>() : -1, 3.0);
      EXPECT_FALSE(copied->testAttr("representation"));
      // The move also rewrites the caller's paths: their first id now names the copy, not the
      // original storey.
      for (const OdArray<OdDAIObjectId>& path : paths)
        EXPECT_EQ(path[0], copy);
      if (c == Stair)
      {
        // Only the stair's containment changes. The flights stay aggregated under it, and the
        // unselected wall keeps its old storey.
        EXPECT_EQ(containerOf(id(p, house.stair)), copy);
        EXPECT_EQ(wholeOf(id(p, house.flight1)), id(p, house.stair));
        EXPECT_EQ(wholeOf(id(p, house.flight2)), id(p, house.stair));
        EXPECT_EQ(containerOf(wall1), id(p, house.storey));
        continue;
      }
      EXPECT_EQ(containerOf(wall1), copy);
      if (c == TwoWalls)
      {
        EXPECT_EQ(containerOf(id(p, house.wall2)), copy);
        const OdDAIObjectIds rels = referencedIds(copy.openObject()->getInverseAttr("containselements"));
        // Both walls share one containment relation on the copy, rather than getting one each.
        ASSERT_EQ(rels.size(), 1u);
        EXPECT_EQ(sorted(referencedIds(rels[0].openObject()->getAttr("relatedelements"))),
                  (std::vector<std::uint64_t>{std::uint64_t(house.wall1), std::uint64_t(house.wall2)}));
      }
      else
        EXPECT_EQ(containerOf(id(p, house.wall2)), id(p, house.storey));
    }
}

TEST_F(IfcMoveElementsTest, APathThatNamesAnIdWithoutNodeChangesNothing)
{
  TwoBuildings house("IFC4X3");
  kvnDbIfcProjectInstancePtr p = linked(house);
  p->getNode(id(p, house.wall1))->setSelected(Qt::Checked);
  const std::uint64_t before = p->getIfcModel()->instanceCount();
  // The storey is unselected and would be copied first; a relation has no node.
  OdArray<OdArray<OdDAIObjectId>> paths;
  // The first path is valid on its own, so the refusal must come from the second and must take
  // effect before anything is copied.
  paths.append(OdArray<OdDAIObjectId>{id(p, house.storey), id(p, house.wall1)});
  OdDAIObjectIds relations = p->getIfcModel()->getEntityExtent("ifcrelaggregates");
  paths.append(OdArray<OdDAIObjectId>{relations[0]});
  EXPECT_FALSE(p->moveElementsToBuiling(paths, id(p, house.b)));
  // A storey copied before the bad id was noticed would raise this count.
  EXPECT_EQ(p->getIfcModel()->instanceCount(), before);
  EXPECT_EQ(containerOf(id(p, house.wall1)), id(p, house.storey));
  EXPECT_EQ(paths[0][0], id(p, house.storey));
  // An empty list of paths is refused too.
  OdArray<OdArray<OdDAIObjectId>> none;
  EXPECT_FALSE(p->moveElementsToBuiling(none, id(p, house.b)));
}
} // namespace
