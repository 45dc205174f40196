// The short questions about one element: its schema domain, its type
// object, its material (its own, else its type's, in every schema) and
// whether it takes part in the relations the relation readers list.
#include "kvnIfcModelLookups.h"
#include "kvnIfcStepText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kvntest;

TEST(IfcModelLookups, ClassesFallIntoTheFirstDomainThatListsThem)
{
  const StepModel m("IFC4X3", "#1=IFCWALL(" + g(1) + ",$,$,$,$,$,$,$,$);\n#2=IFCPUMP(" + g(2) +
                                ",$,$,$,$,$,$,$,$);\n#3=IFCKERB(" + g(3) + ",$,$,$,$,$,$,$,$);\n#4=IFCSPACE(" + g(4) +
                                ",$,$,$,$,$,$,$,$,$,$);\n" + wallType(5) + "#6=IFCROAD(" + g(6) +
                                ",$,$,$,$,$,$,$,$,$);\n");
  // The wall and the wall type are both expected in the same domain, so type objects are
  // classified as well as occurrences.
  const std::vector<std::pair<int, const char*>> cases = {
    {1, "sharedbldgelements"}, {2, "hvac"}, {3, "road"}, {4, "architecture"}, {5, "sharedbldgelements"}, {6, "road"}};
  for (const auto& c : cases)
    EXPECT_STREQ(kvn::ifc::classifyDomain(m.open(c.first)), c.second) << "#" << c.first;
  // Without an instance the answer is a null pointer, not an empty string, so callers have to test
  // it before they compare text.
  EXPECT_EQ(kvn::ifc::classifyDomain(nullptr), nullptr);
  // The type text is the entity name in lower case without its ifc prefix. An unset Name, written
  // $ in the data, reads as an empty string.
  EXPECT_EQ(kvn::ifc::typeText(m.open(2)), OdString(OD_T("pump")));
  EXPECT_EQ(kvn::ifc::nameOf(m.open(1)), OdString());
}

TEST(IfcModelLookups, TheTypeObjectComesThroughIsTypedByElseThroughIsDefinedBy)
{
  struct Case
  {
    const char* what;
    const char* schema;
    std::string relations;
    // 0 stands for a null id in both columns. They differ when two relations type the same
    // element: getTypeObjectId then gives up, while getTypedByObjectId takes the first, #20.
    int type;   // expected of getTypeObjectId
    int typedBy; // expected of getTypedByObjectId
  };
  // In IFC2X3 property relations and typing relations share the isdefinedby inverse, so the second
  // case puts a property relation first: the lookup must pass over #31 and go on to #32. IFC 4 has
  // istypedby for typing, which the schema limits to one relation, so the third case exceeds that
  // limit.
  const std::vector<Case> cases = {
    {"istypedby", "IFC4", rel(30, "IFCRELDEFINESBYTYPE", "(#10),#20"), 20, 20},
    {"isdefinedby after a property relation", "IFC2X3",
     pset(40) + rel(31, "IFCRELDEFINESBYPROPERTIES", "(#10),#40") + rel(32, "IFCRELDEFINESBYTYPE", "(#10),#21"), 21, 21},
    {"two typing relations", "IFC4",
     rel(30, "IFCRELDEFINESBYTYPE", "(#10),#20") + rel(32, "IFCRELDEFINESBYTYPE", "(#10),#21"), 0, 20},
    {"untyped", "IFC4X3", std::string(), 0, 0}};
  for (const Case& c : cases)
  {
    // Both wall types are in the model in every case, so the untyped case also shows that a type
    // without a relation to the wall is not picked up.
    const StepModel m(c.schema, wall(10, c.schema) + wallType(20) + wallType(21) + c.relations);
    const OdDAI::ApplicationInstancePtr element = m.open(10);
    EXPECT_EQ(kvn::ifc::getTypeObjectId(element), c.type ? m.id(c.type) : OdDAIObjectId()) << c.what;
    EXPECT_EQ(kvn::ifc::getTypedByObjectId(element), c.typedBy ? m.id(c.typedBy) : OdDAIObjectId()) << c.what;
  }
  EXPECT_TRUE(kvn::ifc::getTypeObjectId(nullptr).isNull());
}

// The type stage reads "istypedby" where the schema has it and takes the
// schema's building element type, so types give their material in IFC 4
// and IFC 4.3 models as they do in IFC2X3 ones.
TEST(IfcModelLookups, AnElementWithoutItsOwnMaterialHasItsTypesInEverySchema)
{
  for (const std::string schema : {"IFC2X3", "IFC4", "IFC4X3"})
  {
    // The material is tied to the type #20 only, so the wall #10 can get it in no other way than
    // through its typing relation.
    const StepModel m(schema, wall(10, schema) + wallType(20) + material(50, schema) +
                                rel(30, "IFCRELDEFINESBYTYPE", "(#10),#20") +
                                rel(51, "IFCRELASSOCIATESMATERIAL", "(#20),#50"));
    EXPECT_EQ(kvn::ifc::getMaterialIdIfAny(m.id(10)), m.id(50)) << schema;
    EXPECT_TRUE(kvn::ifc::doesHaveMaterial(m.id(10))) << schema;
    EXPECT_TRUE(kvn::ifc::hasAssociatedMaterial(m.open(20))) << schema;
    // hasAssociatedMaterial asks about the instance's own associations and does not go on to the
    // type. That is why it is false for the wall while doesHaveMaterial is true.
    EXPECT_FALSE(kvn::ifc::hasAssociatedMaterial(m.open(10))) << schema;
  }
}

TEST(IfcModelLookups, TheFirstMaterialAssociationDecidesAndOnlyBuildingElementTypesAreAsked)
{
  struct Case
  {
    const char* what;
    std::string data;
    int material;
  };
  // The common base gives the wall a type with material #50. The first three cases add
  // associations on the wall itself, so a result of 50 means the type was asked and 52 means the
  // wall's own association won.
  const std::string typed = wall(10, "IFC4") + wallType(20) + material(50, "IFC4") + material(52, "IFC4") +
                            rel(30, "IFCRELDEFINESBYTYPE", "(#10),#20") + rel(51, "IFCRELASSOCIATESMATERIAL", "(#20),#50");
  // In the second case the first material association names no material, and that ends the search
  // on the wall: #52 is not tried and the type's #50 is the answer. A classification does not
  // count as a first association, so the third case still finds #52. A space type is not a
  // building element type, so its material is ignored and the fourth case finds nothing.
  const std::vector<Case> cases = {
    {"own material", typed + rel(53, "IFCRELASSOCIATESMATERIAL", "(#10),#52"), 52},
    {"first association without a material", typed + rel(53, "IFCRELASSOCIATESMATERIAL", "(#10),$") +
                                                  rel(54, "IFCRELASSOCIATESMATERIAL", "(#10),#52"),
     50},
    {"another kind of association first", typed + "#60=IFCCLASSIFICATIONREFERENCE($,$,$,$,$,$);\n" +
                                              rel(61, "IFCRELASSOCIATESCLASSIFICATION", "(#10),#60") +
                                              rel(53, "IFCRELASSOCIATESMATERIAL", "(#10),#52"),
     52},
    {"a type of another kind", wall(10, "IFC4") + "#20=IFCSPACETYPE(" + g(20) + ",$,$,$,$,$,$,$,$,.NOTDEFINED.,$);\n" +
                                  material(50, "IFC4") + rel(30, "IFCRELDEFINESBYTYPE", "(#10),#20") +
                                  rel(51, "IFCRELASSOCIATESMATERIAL", "(#20),#50"),
     0},
    {"untyped without material", wall(10, "IFC4"), 0}};
  for (const Case& c : cases)
  {
    const StepModel m("IFC4", c.data);
    EXPECT_EQ(kvn::ifc::getMaterialIdIfAny(m.id(10)), c.material ? m.id(c.material) : OdDAIObjectId()) << c.what;
    // The yes or no question must agree with the lookup in each case, including the two where no
    // material is found.
    EXPECT_EQ(kvn::ifc::doesHaveMaterial(m.id(10)), c.material != 0) << c.what;
  }
  EXPECT_TRUE(kvn::ifc::getMaterialIdIfAny(OdDAIObjectId()).isNull());
}

TEST(IfcModelLookups, ThePresenceTestSeesRelationsAndContainmentOnlyWhenAsked)
{
  // Wall #10 is voided by an opening, wall #11 is only contained in a storey, and wall #12 and the
  // space #40 take part in no relation.
  const StepModel m("IFC4", wall(10, "IFC4") + wall(11, "IFC4") + wall(12, "IFC4") +
                              "#20=IFCOPENINGELEMENT(" + g(20) + ",$,$,$,$,$,$,$,$);\n" +
                              rel(21, "IFCRELVOIDSELEMENT", "#10,#20") + "#30=IFCBUILDINGSTOREY(" + g(30) +
                              ",$,$,$,$,$,$,$,$,$);\n" + rel(31, "IFCRELCONTAINEDINSPATIALSTRUCTURE", "(#11),#30") +
                              "#40=IFCSPACE(" + g(40) + ",$,$,$,$,$,$,$,$,$,$);\n");
  struct Case
  {
    int element;
    bool without, with;
  };
  // Containment counts only when the second argument is true, so wall #11 alone changes its
  // answer: false without it, true with it. The opening in wall #10 counts either way.
  for (const Case& c : std::vector<Case>{{10, true, true}, {11, false, true}, {12, false, false}, {40, false, false}})
  {
    EXPECT_EQ(kvn::ifc::doesHaveElementInverses(m.id(c.element), false), c.without) << "#" << c.element;
    EXPECT_EQ(kvn::ifc::doesHaveElementInverses(m.id(c.element), true), c.with) << "#" << c.element;
  }
  EXPECT_FALSE(kvn::ifc::doesHaveElementInverses(OdDAIObjectId(), true));
}
