// The queries of a project instance over its tree and model: selected
// items, the widening of a part to its building element in every schema,
// element paths, groups.
#include "kvnIfcProjectTestFixture.h"

#include "kvnFakeIfcProject.h"

#include "OdDbDictionary.h"
#include "OdIfcGeometryFixtures.h"

#include <QFile>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using ifcfix::Writer;

// A storey with two walls and a stair of two flights; three groups.
struct StairHouse
{
  Writer w;
  int site = 0, building = 0, storey = 0, wall = 0, drawnWall = 0, stair = 0, flight1 = 0, flight2 = 0;
  // Groups are told apart by name and members: the one in broken has a relation that lists no
  // members.
  int pavers = 0, unnamed = 0, drawn = 0, broken = 0;
  explicit StairHouse(const char* schema) : w(schema)
  {
    // IFC2X3 has fewer trailing attributes on these products. A wall ends after its tag there,
    // while IFC4 and IFC 4.3 add a predefined type, hence one $ against two.
    const bool v2x3 = std::string(schema) == "IFC2X3";
    const int project = w.project();
    const int place = w.local(0, w.axis3());
    site = w.spatial("IFCSITE", place, "$,.ELEMENT.,$,$,$,$,$");
    building = w.spatial("IFCBUILDING", place, "$,.ELEMENT.,$,$,$");
    storey = w.spatial("IFCBUILDINGSTOREY", place, "$,.ELEMENT.,0.");
    const char* wallTail = v2x3 ? "$" : "$,$";
    // Both walls get a box as representation, while the stair and its flights get none. The test
    // of drawn groups depends on that difference.
    wall = w.product("IFCWALL", place, {w.box(0, 0, 0, 1, 1, 1)}, wallTail);
    drawnWall = w.product("IFCWALL", place, {w.box(2, 0, 0, 1, 1, 1)}, wallTail);
    // The shape type of a stair is mandatory in IFC2X3, so it can't be left as $ there.
    stair = w.product("IFCSTAIR", place, {}, v2x3 ? "$,.STRAIGHT_RUN_STAIR." : "$,$");
    const char* flightTail = v2x3 ? "$,$,$,$,$" : "$,$,$,$,$,$";
    flight1 = w.product("IFCSTAIRFLIGHT", place, {}, flightTail);
    flight2 = w.product("IFCSTAIRFLIGHT", place, {}, flightTail);
    w.aggregate(project, {site});
    w.aggregate(site, {building});
    w.aggregate(building, {storey});
    w.contain(storey, {wall, drawnWall, stair});
    w.aggregate(stair, {flight1, flight2});
    // Pavers mixes a wall that has a shape with a flight that has none.
    pavers = group("'Pavers'", {wall, flight1});
    unnamed = group("''", {drawnWall});
    drawn = group("'Drawn'", {drawnWall});
    broken = w.add("IFCGROUP(" + w.guid() + ",$,'Broken',$,$)");
    // The fifth value, the list of related objects, is $ here, which leaves the group reachable
    // through a relation without members.
    w.add("IFCRELASSIGNSTOGROUP(" + w.guid() + ",$,$,$,$,$," + ifcfix::ref(broken) + ")");
  }
  // Writes the group before its relation, because the relation refers to the group's number. The
  // name goes into the text as it is, so the caller supplies the quotes.
  int group(const std::string& name, const std::vector<int>& members)
  {
    const int g = w.add("IFCGROUP(" + w.guid() + ",$," + name + ",$,$)");
    w.add("IFCRELASSIGNSTOGROUP(" + w.guid() + ",$,$,$," + ifcfix::refs(members) + ",$," + ifcfix::ref(g) + ")");
    return g;
  }
};

class IfcRelationQueriesTest : public IfcProjectTest
{
protected:
  // The house linked and its tree built, without drawing.
  kvnDbIfcProjectInstancePtr linked(const StairHouse& house)
  {
    // Each call stores its instance under a new key, so the three schemas of one test can be
    // linked into the same drawing.
    kvnDbIfcProjectInstancePtr instance =
        linkIfcText(house.w.text(), QStringLiteral("/IFC/stair.ifc"),
                    OdString(OD_T("KVN_IFC_PROJECT_INSTANCE_")) + OdString(std::to_string(++m_linked).c_str()), false);
    EXPECT_FALSE(instance.isNull());
    return instance;
  }
  static OdDAIObjectId id(const kvnDbIfcProjectInstance* p, int number)
  {
    return p->getIfcModel()->getInstance(std::uint64_t(number));
  }
  // Keeps the given order, for results whose order is part of the check, such as paths. Other
  // results go through sorted().
  static std::vector<std::uint64_t> numbers(const OdArray<OdDAIObjectId>& ids)
  {
    std::vector<std::uint64_t> out;
    for (const OdDAIObjectId& i : ids)
      out.push_back(i.getHandle());
    return out;
  }
  static std::vector<std::uint64_t> sorted(std::vector<std::uint64_t> v)
  {
    std::sort(v.begin(), v.end());
    return v;
  }
  // Widens the writer's int numbers to the handle type, so that expected and actual lists compare
  // directly.
  static std::vector<std::uint64_t> sorted(const std::vector<int>& v)
  {
    return sorted(std::vector<std::uint64_t>(v.begin(), v.end()));
  }
  int m_linked = 0;
};

TEST_F(IfcRelationQueriesTest, SelectedItemsLeaveOutExcludedTypesAndIds)
{
  StairHouse house("IFC4");
  kvnDbIfcProjectInstancePtr p = linked(house);
  p->getNode(id(p, house.wall))->setSelected(Qt::Checked);
  // A partly checked node counts as selected as well: flight1 appears in the results below.
  p->getNode(id(p, house.flight1))->setSelected(Qt::PartiallyChecked);
  p->getNode(id(p, house.storey))->setSelected(Qt::Checked);
  p->getNode(id(p, house.building))->setSelected(Qt::Checked);
  const OdArray<OdAnsiString> types{"ifcproject", "ifcsite", "ifcbuilding"};
  const OdArray<OdDAIObjectId> building{id(p, house.building)};
  EXPECT_EQ(sorted(numbers(p->getSelectedItemsExcluding(types, building))),
            sorted(std::vector<int>{house.wall, house.flight1, house.storey}));
  // The storey is checked but has children in the tree, so the leaf query drops it.
  EXPECT_EQ(sorted(numbers(p->getSelectedLeafItemsExcluding(types, building))),
            sorted(std::vector<int>{house.wall, house.flight1}));
  // With no type excluded, the building and the storey still drop out because they aren't leaves,
  // and the wall is excluded by its id. Only flight1 remains.
  EXPECT_EQ(numbers(p->getSelectedLeafItemsExcluding({}, {id(p, house.wall)})),
            std::vector<std::uint64_t>{std::uint64_t(house.flight1)});
  // The building is back in the result, since neither its type nor its id is excluded this time.
  EXPECT_EQ(sorted(numbers(p->getSelectedItemsExcluding({"ifcwall"}, {}))),
            sorted(std::vector<int>{house.flight1, house.storey, house.building}));
  // Counts instances in the model, whatever is selected: one wall is checked, yet the answer is
  // two. An unknown type name gives zero.
  EXPECT_EQ(p->countOf("ifcwall"), 2u);
  EXPECT_EQ(p->countOf("ifcstairflight"), 2u);
  EXPECT_EQ(p->countOf("ifcnothing"), 0u);
}

// A flight selected alone selects its whole stair, in every schema: IFC 4.3
// calls the building elements IfcBuiltElement.
TEST_F(IfcRelationQueriesTest, OneFlightWidensToItsStairInEverySchema)
{
  for (const char* schema : {"IFC2X3", "IFC4", "IFC4X3"})
  {
    SCOPED_TRACE(schema);
    StairHouse house(schema);
    kvnDbIfcProjectInstancePtr p = linked(house);
    ASSERT_TRUE(p->getIfcModel());
    p->getNode(id(p, house.flight1))->setSelected(Qt::Checked);
    OdArray<OdDAIObjectId> ids{id(p, house.flight1)};
    // The return value holds only what was added, here the stair and the second flight, while ids
    // grows in place to all three.
    const OdArray<OdDAIObjectId> added = p->addBuildingElementParentsAndSiblings(ids);
    EXPECT_EQ(sorted(numbers(added)), sorted(std::vector<int>{house.stair, house.flight2}));
    EXPECT_EQ(sorted(numbers(ids)), sorted(std::vector<int>{house.stair, house.flight1, house.flight2}));
    // Widening also checks the tree nodes of the added elements, so selection and id list agree.
    for (int n : {house.stair, house.flight1, house.flight2})
      EXPECT_EQ(p->getNode(id(p, n))->isSelected(), Qt::Checked) << n;
    // The climb ends at the stair; the storey that contains it isn't selected.
    EXPECT_EQ(p->getNode(id(p, house.storey))->isSelected(), Qt::Unchecked);

    // An element right under a storey adds nothing.
    OdArray<OdDAIObjectId> wall{id(p, house.wall)};
    EXPECT_TRUE(p->addBuildingElementParentsAndSiblings(wall).isEmpty());
    EXPECT_EQ(wall.size(), 1u);
    EXPECT_EQ(p->getNode(id(p, house.wall))->isSelected(), Qt::Unchecked);
  }
  EXPECT_STREQ(kvnDbIfcProjectInstance::buildingElementKind(kvn::ifc::kIfc4x3), "IfcBuiltElement");
  EXPECT_STREQ(kvnDbIfcProjectInstance::buildingElementKind(kvn::ifc::kIfc2x3), "IfcBuildingElement");
}

TEST_F(IfcRelationQueriesTest, PathsStopAtTheStopTypesAndOneBadIdEmptiesThem)
{
  StairHouse house("IFC4");
  kvnDbIfcProjectInstancePtr p = linked(house);
  const OdArray<OdAnsiString> stops{"ifcproject", "ifcsite", "ifcbuilding"};
  // The wall sits right under the storey and gives two ids. The flight is reached through its
  // stair and gives three, from the outermost container down to the element.
  const OdArray<OdArray<OdDAIObjectId>> paths = p->getPathIds({id(p, house.wall), id(p, house.flight2)}, stops);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(numbers(paths[0]), (std::vector<std::uint64_t>{std::uint64_t(house.storey), std::uint64_t(house.wall)}));
  EXPECT_EQ(numbers(paths[1]), (std::vector<std::uint64_t>{std::uint64_t(house.storey), std::uint64_t(house.stair),
                                                          std::uint64_t(house.flight2)}));
  // Without stop names the climb goes up to the project.
  const OdArray<OdArray<OdDAIObjectId>> full = p->getPathIds({id(p, house.wall)}, {});
  ASSERT_EQ(full.size(), 1u);
  // Project, site, building, storey and wall, with the project first.
  EXPECT_EQ(full[0].size(), 5u);
  EXPECT_EQ(full[0][0], p->getIfcModel()->getEntityExtent("ifcproject")[0]);

  // One null id empties the whole answer, even though the wall alone would have a path.
  EXPECT_TRUE(p->getPathIds({id(p, house.wall), OdDAIObjectId()}, stops).isEmpty());
  // The model is made writable before the deletion below.
  ASSERT_TRUE(p->getIfcModel()->promoteModelToReadWrite());
  // The id is fetched while the instance still exists, so that a stale id can be passed in
  // afterwards.
  const OdDAIObjectId gone = id(p, house.flight1);
  ASSERT_TRUE(p->getIfcModel()->deleteInstance(gone));
  // The deleted id stands between two good ones, and neither of their paths is returned.
  EXPECT_TRUE(p->getPathIds({id(p, house.wall), gone, id(p, house.flight2)}, stops).isEmpty());
}

TEST_F(IfcRelationQueriesTest, GroupsNamedMembersAllOrNothingAndDrawnMembers)
{
  StairHouse house("IFC4");
  kvnDbIfcProjectInstancePtr p = linked(house);
  // Joins name and handle, as in Drawn# followed by the number, so one comparison checks both
  // parts of each pair and their order.
  auto names = [&](const std::vector<std::pair<OdString, OdDbStub*>>& groups) {
    std::vector<std::string> out;
    for (const auto& g : groups)
      out.push_back(g.first.toQString().toStdString() + "#" + std::to_string(OdDAIObjectId(g.second).getHandle()));
    return out;
  };
  const std::string paversName = "Pavers#" + std::to_string(house.pavers);
  const std::string drawnName = "Drawn#" + std::to_string(house.drawn);
  const std::string brokenName = "Broken#" + std::to_string(house.broken);
  // The group kept in unnamed is left out, while Broken is listed although it has no members.
  EXPECT_EQ(names(p->getGroups()), (std::vector<std::string>{paversName, drawnName, brokenName}));
  EXPECT_EQ(numbers(p->getGroupObjIds(id(p, house.pavers))),
            (std::vector<std::uint64_t>{std::uint64_t(house.wall), std::uint64_t(house.flight1)}));
  // The wall is a valid id of another type, which gives an empty list just as a null id does.
  EXPECT_TRUE(p->getGroupObjIds(id(p, house.wall)).isEmpty()) << "no group";
  EXPECT_TRUE(p->getGroupObjIds(OdDAIObjectId()).isEmpty());
  EXPECT_TRUE(p->getGroupObjIds(id(p, house.broken)).isEmpty()) << "a relation without members";

  // Only a member with a representation and a drawing entity counts.
  EXPECT_TRUE(p->getGroupsWithEntitiesWithRepresentation().empty());
  const OdDbObjectId entity = addToModelSpace(box());
  // The house was linked without drawing, so the test itself ties a wall to an entity.
  p->addMapItem(id(p, house.drawnWall), entity);
  EXPECT_EQ(names(p->getGroupsWithEntitiesWithRepresentation()), std::vector<std::string>{drawnName});
  // Pavers now has a drawn flight without a representation and a wall with a representation but no
  // entity. Both conditions must hold for the same member, so the group still doesn't count.
  p->addMapItem(id(p, house.flight1), addToModelSpace(box(3)));
  EXPECT_EQ(names(p->getGroupsWithEntitiesWithRepresentation()), std::vector<std::string>{drawnName})
    << "a drawn member without a representation";
  // The map also answers in the other direction, from drawing entity to model id.
  EXPECT_EQ(p->getDaiIdFrom(entity), id(p, house.drawnWall));
}

TEST_F(IfcRelationQueriesTest, WithoutAModelEveryQueryIsEmpty)
{
  // Created but never given a file or loaded, so the queries must cope without a model or a tree.
  kvnDbIfcProjectInstancePtr p = kvnDbIfcProjectInstance::createObject();
  OdArray<OdDAIObjectId> ids;
  EXPECT_TRUE(p->getSelectedItemsExcluding({}, {}).isEmpty());
  EXPECT_TRUE(p->addBuildingElementParentsAndSiblings(ids).isEmpty());
  EXPECT_TRUE(p->getPathIds({}, {}).isEmpty());
  EXPECT_TRUE(p->getGroups().empty());
  EXPECT_TRUE(p->getGroupsWithEntitiesWithRepresentation().empty());
}
} // namespace
