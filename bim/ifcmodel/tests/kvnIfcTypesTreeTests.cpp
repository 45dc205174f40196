// The trees read from a model: elements by domain, class and type object,
// type objects by class with their property sets, and the group nodes of
// one node's sets, material, relations and type object.
#include "kvnIfcStepText.h"
#include "kvnIfcTypesTree.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

using namespace kvntest;
using kvn::ifc::RepresentationNodePtr;
using Node = kvnIBimRepresentationNode;

namespace
{
// "type name" per node, children indented by two spaces, depth first.
void outline(const Node::Ptr& node, std::string& out, int depth = 0)
{
  // The space between type and name is written even when the name is empty, so an expected text
  // for a nameless node ends in a space, as "relvoidselement " does further down. A node at depth
  // 2 starts with four spaces.
  out += std::string(2 * depth, ' ') + node->getType().toQString().toStdString() + " " +
         node->getName().toQString().toStdString() + "\n";
  for (const Node::Ptr& child : node->getChildren())
  {
    // Each outline also checks the links upward, so a child that was added without its parent
    // being set fails here even if the text is right.
    EXPECT_EQ(child->getParent(), node);
    outline(child, out, depth + 1);
  }
}

// Leaves out the parent itself, which in these tests is a bare node, and starts its children at
// depth 0. Their own link to the parent is not checked on this path.
std::string outlineBelow(const RepresentationNodePtr& parent)
{
  std::string out;
  for (const Node::Ptr& child : parent->getChildren())
    outline(child, out);
  return out;
}

// A node that carries nothing but an object id, which is all the collectors of one node need to
// start from. The model has to stay alive while the node is used, as the id leads into it.
RepresentationNodePtr nodeOf(const StepModel& m, int number)
{
  RepresentationNodePtr node = kvn::ifc::model::RepresentationNode::create();
  node->setDAIObjId(m.id(number));
  return node;
}

// Walls #11 and #14 are typed by #20, which brings property set #40 and material #50; wall #10 has
// no type and is cut by opening #13. The opening is written after slab, walls and pump but its
// domain sorts first, so the tree cannot pass by keeping the file's order. Space #15 must not turn
// up among the elements.
std::string elementsModel()
{
  const std::string s = "IFC4";
  return "#9=IFCSLAB(" + g(9) + ",$,'Slab',$,$,$,$,$,$);\n" + wall(10, s) + wall(11, s) + "#12=IFCPUMP(" + g(12) +
         ",$,'Pump',$,$,$,$,$,$);\n" + "#13=IFCOPENINGELEMENT(" + g(13) + ",$,'Hole',$,$,$,$,$,$);\n" + wall(14, s) +
         "#15=IFCSPACE(" + g(15) + ",$,'Room',$,$,$,$,$,$,$,$);\n" + wallType(20, "(#40)") + pset(40) +
         material(50, s) + rel(30, "IFCRELDEFINESBYTYPE", "(#11,#14),#20") +
         rel(51, "IFCRELASSOCIATESMATERIAL", "(#20),#50") + rel(52, "IFCRELVOIDSELEMENT", "#10,#13");
}
} // namespace

TEST(IfcTypesTree, ElementsGoByDomainInByteOrderThenByClassWithTypedOnesUnderTheirType)
{
  const StepModel m("IFC4", elementsModel());
  RepresentationNodePtr root = kvn::ifc::model::RepresentationNode::create();
  // Only the addresses matter: two distinct pointers that are not null, used in place of drawing
  // entities.
  static char entities[2];
  // Maps an instance to the entity drawn for it. Wall #14 is left out on purpose of the later
  // check that an element without an entry gets a null id.
  const std::unordered_map<OdDbStub*, OdDbStub*> drawn = {
    {m.id(11).getNested(), reinterpret_cast<OdDbStub*>(&entities[0])},
    {m.id(10).getNested(), reinterpret_cast<OdDbStub*>(&entities[1])}};
  const OdString name(OD_T("Garden"));
  ASSERT_TRUE(kvn::ifc::collectModelElements(m.model, root, true, &name, &drawn));
  // Untyped elements come before the typed group of their class. Below a type object the
  // properties and materials come first and its elements after them, and the checks by index
  // further down rely on that order.
  EXPECT_EQ(outlineBelow(root), "domains Garden\n"
                                "  architecture architecture\n"
                                "    openingelements openingelements\n"
                                "      openingelement Hole\n"
                                "  hvac hvac\n"
                                "    pumps pumps\n"
                                "      pump Pump\n"
                                "  sharedbldgelements sharedbldgelements\n"
                                "    slabs slabs\n"
                                "      slab Slab\n"
                                "    walls walls\n"
                                "      wall Wall 10\n"
                                "      typed typed\n"
                                "        walltype Type 20\n"
                                "          properties properties\n"
                                "            psets psets\n"
                                "              propertyset Set 40\n"
                                "          materials materials\n"
                                "            material Material 50\n"
                                "          wall Wall 11\n"
                                "          wall Wall 14\n");
  const Node::Ptr domains = root->getChild(0);
  EXPECT_EQ(domains->getDataType(), Node::Domains);
  EXPECT_EQ(domains->getChild(0)->getDataType(), Node::Domain);
  // Domain 2 is sharedbldgelements and its group 1 is walls, after slabs. In that group child 0 is
  // the untyped wall #10 and child 1 the typed group.
  const Node::Ptr walls = domains->getChild(2)->getChild(1);
  EXPECT_EQ(walls->getDataType(), Node::ClassGroup);
  EXPECT_EQ(walls->getChild(0)->getDataType(), Node::Product);
  EXPECT_EQ(walls->getChild(0)->getReprInstId(), OdDbObjectId(reinterpret_cast<OdDbStub*>(&entities[1])));
  const Node::Ptr type = walls->getChild(1)->getChild(0);
  EXPECT_EQ(walls->getChild(1)->getDataType(), Node::Typed);
  // In this tree the type object has the same data type as the group around it; collectTypedBy
  // marks its type object as TypeObject instead.
  EXPECT_EQ(type->getDataType(), Node::Typed);
  EXPECT_EQ(type->getDAIObjId(), m.id(20));
  // The type object takes the entity of the element that reached it first.
  EXPECT_EQ(type->getReprInstId(), OdDbObjectId(reinterpret_cast<OdDbStub*>(&entities[0])));
  // Children 0 and 1 are properties and materials, so child 2 is wall #11, which has an entity,
  // and child 3 is wall #14, which has none.
  EXPECT_EQ(type->getChild(2)->getReprInstId(), OdDbObjectId(reinterpret_cast<OdDbStub*>(&entities[0])));
  EXPECT_TRUE(type->getChild(3)->getReprInstId().isNull());
  // No map, no name: the default word and no entities.
  RepresentationNodePtr plain = kvn::ifc::model::RepresentationNode::create();
  ASSERT_TRUE(kvn::ifc::collectModelElements(m.model, plain, false, nullptr, nullptr));
  EXPECT_EQ(plain->getChild(0)->getName(), OdString(OD_T("domains")));
  plain->traverse([](Node* node) { EXPECT_TRUE(node->getReprInstId().isNull()); });
}

// The two collectors differ on a model with nothing to show: the one for elements returns false
// and leaves no domains node behind, while the one for types returns true and adds its node
// without children. A null model or a null parent gives false. The root is shared by the calls, so
// the last outline also shows that the refused ones added nothing.
TEST(IfcTypesTree, AModelWithoutElementsOrTypesAddsNothingButTheTypesNode)
{
  const StepModel m("IFC4", "#15=IFCSPACE(" + g(15) + ",$,'Room',$,$,$,$,$,$,$,$);\n");
  RepresentationNodePtr root = kvn::ifc::model::RepresentationNode::create();
  EXPECT_FALSE(kvn::ifc::collectModelElements(m.model, root, true, nullptr, nullptr));
  EXPECT_EQ(root->getChildrenCount(), 0);
  EXPECT_FALSE(kvn::ifc::collectModelElements(OdDAI::ModelPtr(), root, true, nullptr, nullptr));
  EXPECT_FALSE(kvn::ifc::collectModelElements(m.model, nullptr, true, nullptr, nullptr));
  EXPECT_FALSE(kvn::ifc::collectModelTypes(OdDAI::ModelPtr(), root));
  ASSERT_TRUE(kvn::ifc::collectModelTypes(m.model, root));
  EXPECT_EQ(outlineBelow(root), "types types\n");
}

// The number of sets decides the shape: type #20 has one set, which hangs directly below it, while
// type #21 has two and gets a psets group. Set #40 belongs to both types and appears under each.
// The pump type is written after the wall types but its class comes first.
TEST(IfcTypesTree, TypeObjectsGoByClassWithOneSetBelowThemselvesAndTwoUnderPsets)
{
  const StepModel m("IFC4", wallType(20, "(#40)") + wallType(21, "(#40,#42)") + "#22=IFCPUMPTYPE(" + g(22) +
                              ",$,'Pump type',$,$,$,$,$,$,.NOTDEFINED.);\n" + pset(40) + pset(42));
  RepresentationNodePtr root = kvn::ifc::model::RepresentationNode::create();
  ASSERT_TRUE(kvn::ifc::collectModelTypes(m.model, root));
  EXPECT_EQ(outlineBelow(root), "types types\n"
                                "  pumptypes pumptypes\n"
                                "    pumptype Pump type\n"
                                "  walltypes walltypes\n"
                                "    walltype Type 20\n"
                                "      propertyset Set 40\n"
                                "    walltype Type 21\n"
                                "      psets psets\n"
                                "        propertyset Set 40\n"
                                "        propertyset Set 42\n");
  EXPECT_EQ(root->getChild(0)->getChild(0)->getDataType(), Node::TypeGroup);
  EXPECT_EQ(root->getChild(0)->getChild(1)->getChild(1)->getChild(0)->getDataType(), Node::PropertySets);
}

TEST(IfcTypesTree, TheCollectorsOfOneNodeMakeTheirGroupsOnce)
{
  const std::string s = "IFC4";
  // The quantity set #45 is related between the two property sets, so the outline shows that sets
  // are sorted into psets and qsets by kind, with the order of the relations kept inside a group.
  // Each pset call also takes the next number for its property, so #41 and #43 are in use.
  const StepModel m(s, wall(10, s) + pset(40) + pset(42) + "#44=IFCQUANTITYLENGTH('Length',$,$,2.,$);\n#45="
                         "IFCELEMENTQUANTITY(" + g(45) + ",$,'Quantities',$,$,(#44));\n" +
                         rel(31, "IFCRELDEFINESBYPROPERTIES", "(#10),#40") +
                         rel(32, "IFCRELDEFINESBYPROPERTIES", "(#10),#45") +
                         rel(33, "IFCRELDEFINESBYPROPERTIES", "(#10),#42") + material(50, s) +
                         rel(51, "IFCRELASSOCIATESMATERIAL", "(#10),#50") +
                         "#13=IFCOPENINGELEMENT(" + g(13) + ",$,'Hole',$,$,$,$,$,$);\n" +
                         rel(52, "IFCRELVOIDSELEMENT", "#10,#13") + wall(11, s) +
                         "#15=IFCSPACE(" + g(15) + ",$,'Room',$,$,$,$,$,$,$,$);\n");
  RepresentationNodePtr node = nodeOf(m, 10);
  EXPECT_TRUE(kvn::ifc::collectPSetsAndQSets(node, true));
  EXPECT_TRUE(kvn::ifc::collectMaterial(node, true));
  EXPECT_TRUE(kvn::ifc::collectInverses(node, true));
  // A second call finds the properties node and puts its result there, which is why no second
  // properties node follows relations. The psets and qsets groups below it are appended anew on
  // each call, so they stand twice in the outline.
  EXPECT_TRUE(kvn::ifc::collectPSetsAndQSets(node, true));
  EXPECT_EQ(outlineBelow(node), "properties properties\n"
                                "  psets psets\n"
                                "    propertyset Set 40\n"
                                "    propertyset Set 42\n"
                                "  qsets qsets\n"
                                "    elementquantity Quantities\n"
                                "  psets psets\n"
                                "    propertyset Set 40\n"
                                "    propertyset Set 42\n"
                                "  qsets qsets\n"
                                "    elementquantity Quantities\n"
                                "materials materials\n"
                                "  material Material 50\n"
                                "relations relations\n"
                                "  relvoidselement \n");
  const Node::Ptr props = node->getChild(0);
  EXPECT_EQ(props->getDataType(), Node::Properties);
  EXPECT_EQ(props->getChild(0)->getChild(0)->getDataType(), Node::PropertySet);
  EXPECT_EQ(props->getChild(1)->getDataType(), Node::QuantitySets);
  EXPECT_EQ(props->getChild(1)->getChild(0)->getDataType(), Node::QuantitySet);
  EXPECT_EQ(node->getChild(1)->getChild(0)->getDataType(), Node::Material);
  EXPECT_EQ(node->getChild(2)->getChild(0)->getDataType(), Node::Relationship);
  // The node stands for the relation #52 itself and not for the opening #13 at its other end.
  EXPECT_EQ(node->getChild(2)->getChild(0)->getDAIObjId(), m.id(52));

  // A wall related to nothing gets no group; a space has no relations to read.
  RepresentationNodePtr bare = nodeOf(m, 11);
  // The result tells whether the node could be read, not whether something was found: here it is
  // true each time and the node stays without children.
  EXPECT_TRUE(kvn::ifc::collectPSetsAndQSets(bare, true));
  EXPECT_TRUE(kvn::ifc::collectMaterial(bare, true));
  EXPECT_TRUE(kvn::ifc::collectInverses(bare, true));
  EXPECT_TRUE(kvn::ifc::collectTypedBy(bare, true));
  EXPECT_EQ(bare->getChildrenCount(), 0);
  RepresentationNodePtr space = nodeOf(m, 15);
  EXPECT_FALSE(kvn::ifc::collectInverses(space, true));
  EXPECT_TRUE(kvn::ifc::collectMaterial(space, true));
  EXPECT_EQ(space->getChildrenCount(), 0);
  // Two kinds of unusable node: a null pointer, and a node that was never given an object id.
  // Every collector of one node has to refuse both.
  for (const RepresentationNodePtr& none : {RepresentationNodePtr(), kvn::ifc::model::RepresentationNode::create()})
  {
    EXPECT_FALSE(kvn::ifc::collectPSetsAndQSets(none, true));
    EXPECT_FALSE(kvn::ifc::collectMaterial(none, true));
    EXPECT_FALSE(kvn::ifc::collectInverses(none, true));
    EXPECT_FALSE(kvn::ifc::collectTypedBy(none, true));
  }
  EXPECT_FALSE(kvn::ifc::makePropsNodeIfAny(nullptr, true));
}

// Goes from an element to its type object and on to the type's own sets and material.
TEST(IfcTypesTree, TheTypedByGroupHoldsTheTypeObjectWithItsSetsAndMaterial)
{
  struct Case
  {
    const char* schema;
    std::string typing;
    bool typed;
  };
  // In IFC2X3 an object's type and property relations share one inverse attribute, so the first
  // case adds property relation #62 to the same wall: it has to be passed over, and set #60 must
  // not appear. From IFC4 on the typing relation has an inverse of its own. The last case has no
  // typing relation at all.
  const std::vector<Case> cases = {
    {"IFC2X3", pset(60) + rel(62, "IFCRELDEFINESBYPROPERTIES", "(#10),#60") + rel(30, "IFCRELDEFINESBYTYPE", "(#10),#20"),
     true},
    {"IFC4", rel(30, "IFCRELDEFINESBYTYPE", "(#10),#20"), true},
    {"IFC4", std::string(), false}};
  for (const Case& c : cases)
  {
    const StepModel m(c.schema, wall(10, c.schema) + wallType(20, "(#40)") + pset(40) + material(50, c.schema) +
                                  rel(51, "IFCRELASSOCIATESMATERIAL", "(#20),#50") + c.typing);
    RepresentationNodePtr node = nodeOf(m, 10);
    // True for the untyped wall as well, where only the empty outline shows that there was no
    // type.
    EXPECT_TRUE(kvn::ifc::collectTypedBy(node, true)) << c.schema;
    // The type has a single set, yet here it stands under properties and psets, unlike in the
    // types tree, where one set hangs directly below its type.
    EXPECT_EQ(outlineBelow(node), c.typed ? "typedby typedby\n"
                                            "  walltype Type 20\n"
                                            "    properties properties\n"
                                            "      psets psets\n"
                                            "        propertyset Set 40\n"
                                            "    materials materials\n"
                                            "      material Material 50\n"
                                          : "")
      << c.schema;
    // Without a type there is no group, and so no child to ask for.
    if (c.typed)
    {
      EXPECT_EQ(node->getChild(0)->getChild(0)->getDataType(), Node::TypeObject);
    }
  }
}
