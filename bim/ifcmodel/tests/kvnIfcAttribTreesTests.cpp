// The attribute data trees of IFC instances: attributes alone, property and
// quantity sets with their rows, a type object's own sets (under its element
// and seen alone), a project's units, relations, and the rows of a building
// element proxy.
#include "kvnIfcAttribTrees.h"
#include "kvnIfcBuildingProxy.h"
#include "kvnIfcUnits.h"

#include "kvnIfcStepText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using kvn::ifc::AttribDataNode;
typedef std::shared_ptr<AttribDataNode> NodePtr;

// "name=value:type" per child, in order.
std::vector<std::string> rows(const NodePtr& node)
{
  // Only direct children are listed, and a nested group would count as a row too. Comparing the
  // whole vector therefore also proves that no further child or group hangs under the node. The
  // node must not be null, since it is dereferenced unchecked.
  std::vector<std::string> out;
  for (const NodePtr& child : *node->getChildren())
    out.push_back((child->getName() + "=" + child->getValue() + ":" + child->getType()).toStdString());
  return out;
}

// Looks one level down only and returns the first match, or null when there is none, so tests use
// it both to fetch a group and to prove one is absent. The node itself must not be null. The
// parameter is a plain int, which lets callers pass AttribDataNode values as well as
// kvn::ifc::kPropertiesNode.
NodePtr childOfType(const NodePtr& node, int dataType)
{
  for (const NodePtr& child : *node->getChildren())
    if (child->getDataType() == dataType)
      return child;
  return nullptr;
}

TEST(IfcAttribTrees, AnElementWithNothingButAttributesHasNoPropertiesGroup)
{
  kvntest::StepModel m("IFC4", "#1=IFCWALL('0000000000000000000001',$,'Wall',$,'Brick',$,$,'W1',$);\n");
  const NodePtr tree = AttribDataNode::getDataTree(m.id(1));
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->getDataType(), AttribDataNode::Element);
  // Unset attributes ($), such as the description and the placement, give no row, so four of the
  // nine arguments remain, in schema order. A properties group would show up here as a fifth
  // entry.
  EXPECT_EQ(rows(tree), (std::vector<std::string>{"globalid=0000000000000000000001:ifcgloballyuniqueid",
                                                  "name=Wall:ifclabel", "objecttype=Brick:ifclabel",
                                                  "tag=W1:ifcidentifier"}));
  // A null id gives a null tree instead of an empty node, in both overloads.
  EXPECT_EQ(AttribDataNode::getDataTree(OdDAIObjectId()), nullptr);
  EXPECT_EQ(AttribDataNode::getDataTree(OdDbObjectId(), 0, kvn::ifc::kIfc4x3), nullptr);
}

TEST(IfcAttribTrees, SetsTypeAndRelationsGoUnderOneProperties)
{
  // Three relations tie sets to the wall (#11 to #13), one ties it to its type (#16) and one to an
  // opening (#18). Property #2 is shared by three sets, so it has to appear under each parent and
  // not just the first.
  const std::string data =
      "#1=IFCWALL('0000000000000000000001',$,'Wall',$,$,$,$,$,$);\n"
      "#2=IFCPROPERTYSINGLEVALUE('Status',$,IFCLABEL('new'),$);\n"
      "#3=IFCPROPERTYSINGLEVALUE('IsExternal',$,IFCBOOLEAN(.T.),$);\n"
      "#4=IFCPROPERTYSINGLEVALUE('Width',$,IFCLENGTHMEASURE(0.1234567),$);\n"
      "#5=IFCPROPERTYENUMERATEDVALUE('Kind',$,(IFCLABEL('x')),$);\n"
      "#6=IFCPROPERTYSET('0000000000000000000006',$,'Pset_WallCommon',$,(#2,#3,#4,#5));\n"
      "#7=IFCPROPERTYSET('0000000000000000000007',$,'Pset_Other',$,(#2));\n"
      "#8=IFCQUANTITYLENGTH('Length',$,$,12.5,$);\n"
      "#9=IFCQUANTITYCOUNT('Count',$,$,3,$);\n"
      "#10=IFCELEMENTQUANTITY('0000000000000000000010',$,'Qto_WallBaseQuantities',$,$,(#8,#9));\n"
      "#11=IFCRELDEFINESBYPROPERTIES('0000000000000000000011',$,$,$,(#1),#6);\n"
      "#12=IFCRELDEFINESBYPROPERTIES('0000000000000000000012',$,$,$,(#1),#7);\n"
      "#13=IFCRELDEFINESBYPROPERTIES('0000000000000000000013',$,$,$,(#1),#10);\n"
      "#14=IFCPROPERTYSET('0000000000000000000014',$,'Pset_TypeOwn',$,(#2));\n"
      "#15=IFCWALLTYPE('0000000000000000000015',$,'Type A',$,$,(#14),$,$,$,.NOTDEFINED.);\n"
      "#16=IFCRELDEFINESBYTYPE('0000000000000000000016',$,$,$,(#1),#15);\n"
      "#17=IFCOPENINGELEMENT('0000000000000000000017',$,'Hole',$,$,$,$,'H1',$);\n"
      "#18=IFCRELVOIDSELEMENT('0000000000000000000018',$,$,$,#1,#17);\n";
  kvntest::StepModel m("IFC4", data);
  const NodePtr tree = AttribDataNode::getDataTree(m.id(1));
  const NodePtr properties = childOfType(tree, kvn::ifc::kPropertiesNode);
  ASSERT_NE(properties, nullptr);
  // childOfType stops at the first match and would hide a second group, so the groups are counted:
  // sets, type and relations must share a single one.
  ASSERT_EQ(std::count_if(tree->getChildren()->begin(), tree->getChildren()->end(),
                          [](const NodePtr& n) { return n->getDataType() == kvn::ifc::kPropertiesNode; }),
            1);
  const NodePtr psets = childOfType(properties, AttribDataNode::PropertySets);
  ASSERT_NE(psets, nullptr);
  // The wall has three sets attached by the same kind of relation, but #10 is an element quantity
  // and belongs in the quantity group, which leaves #6 and #7 here.
  ASSERT_EQ(psets->getChildren()->size(), 2u);
  const NodePtr common = psets->getChildren()->at(0);
  EXPECT_EQ(common->getName(), "Pset_WallCommon");
  EXPECT_EQ(common->getType(), "propertyset");
  // The node carries the id of the set instance #6, not that of the relation #11 that attaches it.
  EXPECT_EQ(common->getDaiId(), m.id(6));
  // Set #6 lists four properties but only the single values get rows; the enumerated one, #5, is
  // left out. Values are formatted as text: .T. becomes True and 0.1234567 is rounded to 0.123457.
  // The type column reads ifcvalue whatever measure wraps the value.
  EXPECT_EQ(rows(common), (std::vector<std::string>{"globalid=0000000000000000000006:ifcgloballyuniqueid",
                                                    "Status=new:ifcvalue", "IsExternal=True:ifcvalue",
                                                    "Width=0.123457:ifcvalue"}));
  const NodePtr qsets = childOfType(properties, AttribDataNode::QuantitySets);
  ASSERT_NE(qsets, nullptr);
  ASSERT_EQ(qsets->getChildren()->size(), 1u);
  // Unlike properties, quantities show the measure type that belongs to their kind, so a length
  // and a count differ in the last column.
  EXPECT_EQ(rows(qsets->getChildren()->at(0)),
            (std::vector<std::string>{"globalid=0000000000000000000010:ifcgloballyuniqueid",
                                      "Length=12.5:ifclengthmeasure", "Count=3:ifccountmeasure"}));

  // The type object with its own sets.
  const NodePtr typedBy = childOfType(properties, AttribDataNode::TypedBy);
  ASSERT_NE(typedBy, nullptr);
  ASSERT_EQ(typedBy->getChildren()->size(), 1u);
  const NodePtr type = typedBy->getChildren()->at(0);
  EXPECT_EQ(type->getName(), "Type A");
  // For an instance node the type column is the entity name in lower case without its ifc prefix:
  // IFCWALLTYPE gives walltype, as IFCPROPERTYSET gives propertyset above.
  EXPECT_EQ(type->getType(), "walltype");
  // The type node repeats the layout of the wall, with a properties group of its own. Its set #14
  // stays there and is not merged into the two sets of the wall.
  const NodePtr typeSets = childOfType(childOfType(type, kvn::ifc::kPropertiesNode), AttribDataNode::PropertySets);
  ASSERT_NE(typeSets, nullptr);
  EXPECT_EQ(typeSets->getChildren()->at(0)->getName(), "Pset_TypeOwn");

  // The opening the wall has.
  const NodePtr relations = childOfType(properties, AttribDataNode::Relations);
  ASSERT_NE(relations, nullptr);
  // The set and type relations already have their own groups, so only the opening is left to list
  // here.
  ASSERT_EQ(relations->getChildren()->size(), 1u);
  const NodePtr openings = relations->getChildren()->at(0);
  EXPECT_EQ(openings->getName(), "hasopenings");
  // The row describes the opening #17 at the far end of relation #18: its name, then its tag as
  // the value, then its entity, here with the ifc prefix.
  EXPECT_EQ(rows(openings), std::vector<std::string>{"Hole=H1:ifcopeningelement"});
}

TEST(IfcAttribTrees, ATypeObjectSeenAloneShowsItsOwnSetsAndNoTypeOfItsOwn)
{
  // Type #5 lists its sets directly, without any IFCRELDEFINESBYPROPERTIES, while #7 has $ in that
  // place.
  const std::string data =
      "#1=IFCWALL('0000000000000000000001',$,'Wall',$,$,$,$,$,$);\n"
      "#2=IFCPROPERTYSINGLEVALUE('Status',$,IFCLABEL('new'),$);\n"
      "#3=IFCPROPERTYSET('0000000000000000000003',$,'Pset_TypeOwn',$,(#2));\n"
      "#4=IFCPROPERTYSET('0000000000000000000004',$,'Pset_TypeMore',$,(#2));\n"
      "#5=IFCWALLTYPE('0000000000000000000005',$,'Type A',$,$,(#3,#4),$,'T1',$,.NOTDEFINED.);\n"
      "#6=IFCRELDEFINESBYTYPE('0000000000000000000006',$,$,$,(#1),#5);\n"
      "#7=IFCWALLTYPE('0000000000000000000007',$,'Bare',$,$,$,$,$,$,.NOTDEFINED.);\n";
  kvntest::StepModel m("IFC4", data);
  const NodePtr tree = AttribDataNode::getDataTree(m.id(5));
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->getDataType(), AttribDataNode::Element);
  EXPECT_EQ(tree->getDaiId(), m.id(5));
  // A lower bound: global id, name and the properties group are required, and further attribute
  // rows are allowed.
  ASSERT_GE(tree->getChildren()->size(), 3u);
  EXPECT_EQ(rows(tree).at(0), "globalid=0000000000000000000005:ifcgloballyuniqueid");
  EXPECT_EQ(rows(tree).at(1), "name=Type A:ifclabel");
  const NodePtr properties = childOfType(tree, kvn::ifc::kPropertiesNode);
  ASSERT_NE(properties, nullptr);
  // Relation #6 does involve this type, but as the one that defines the wall, so it must not
  // produce a typed-by group here.
  EXPECT_EQ(childOfType(properties, AttribDataNode::TypedBy), nullptr) << "a type has no type of its own";
  EXPECT_EQ(childOfType(properties, AttribDataNode::QuantitySets), nullptr);
  const NodePtr psets = childOfType(properties, AttribDataNode::PropertySets);
  ASSERT_NE(psets, nullptr);
  // The nodes follow the order of the list (#3,#4).
  ASSERT_EQ(psets->getChildren()->size(), 2u);
  EXPECT_EQ(psets->getChildren()->at(0)->getName(), "Pset_TypeOwn");
  EXPECT_EQ(psets->getChildren()->at(0)->getDaiId(), m.id(3));
  EXPECT_EQ(psets->getChildren()->at(1)->getName(), "Pset_TypeMore");
  EXPECT_EQ(rows(psets->getChildren()->at(1)),
            (std::vector<std::string>{"globalid=0000000000000000000004:ifcgloballyuniqueid", "Status=new:ifcvalue"}));

  // A type without sets has its attributes and no properties group.
  const NodePtr bare = AttribDataNode::getDataTree(m.id(7));
  ASSERT_NE(bare, nullptr);
  // With no sets to show, the group is left out altogether, not added empty.
  EXPECT_EQ(childOfType(bare, kvn::ifc::kPropertiesNode), nullptr);
  EXPECT_EQ(rows(bare).at(1), "name=Bare:ifclabel");
}

TEST(IfcAttribTrees, AProjectShowsItsUnitsByTheirLabels)
{
  const std::string data = "#1=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n"
                           "#2=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n"
                           "#3=IFCMONETARYUNIT('EUR');\n"
                           "#4=IFCUNITASSIGNMENT((#1,#2,#3));\n"
                           "#5=IFCPROJECT('0000000000000000000005',$,'House',$,$,$,$,$,#4);\n"
                           "#6=IFCUNITASSIGNMENT(());\n"
                           "#7=IFCPROJECT('0000000000000000000007',$,'Empty',$,$,$,$,$,#6);\n";
  kvntest::StepModel m("IFC4", data);
  const NodePtr tree = AttribDataNode::getDataTree(m.id(5));
  const NodePtr units = childOfType(tree, AttribDataNode::Units);
  ASSERT_NE(units, nullptr);
  // The unit label stands in the name column and the kind of unit in the value column. A prefixed
  // unit is labelled by its prefix, so #1 shows Milli (10^-3), while #2 has no prefix and shows
  // Radian. The monetary unit has the word Currency as its name and the code in its value.
  EXPECT_EQ(rows(units), (std::vector<std::string>{"Milli (10^-3)=Length unit:ifcunitenum",
                                                   "Radian=Plane angle unit:ifcunitenum",
                                                   "Currency=EUR Euroland):ifccurrencyenum"}));
  // The same texts as the unit pairs, in the other columns.
  const auto pairs = kvn::ifc::UnitAssignment::getUnitsVisData(kvn::ifc::UnitAssignment::getUnits(m.id(4)));
  ASSERT_EQ(pairs->size(), 3u);
  for (size_t i = 0; i < 3; ++i)
  {
    // The pair runs the other way round from the row: first matches the node's value, second its
    // name.
    EXPECT_EQ((*pairs)[i].first, (*units->getChildren())[i]->getValue());
    EXPECT_EQ((*pairs)[i].second, (*units->getChildren())[i]->getName());
  }
  // Project #7 has a unit assignment, but its list is empty, so no units group is made.
  EXPECT_EQ(childOfType(AttribDataNode::getDataTree(m.id(7)), AttribDataNode::Units), nullptr);
}

TEST(IfcAttribTrees, ABuildingElementProxyGetsItsRowsWithAndWithoutObjectType)
{
  // The node is created with an unknown version and filled without a model. It is the version
  // passed to the collecting call that decides whether rows are produced.
  auto node = AttribDataNode::create(kvn::ifc::kVersionUnknown);
  EXPECT_FALSE(kvn::ifc::collectRepresentationNodeElementAttrsForIfcBuildingProxy(
      node, 0, kvn::ifc::kVersionUnknown, "g", OD_T("n"), OD_T("d"), OD_T("o"), OD_T("t")));
  // The refused call must leave the node untouched, because the same node is filled next and its
  // rows are compared in full.
  EXPECT_TRUE(node->getChildren()->empty());
  ASSERT_TRUE(kvn::ifc::collectRepresentationNodeElementAttrsForIfcBuildingProxy(
      node, 0, kvn::ifc::kIfc4x3, "0000000000000000000001", OD_T("Hedge"), OD_T("A hedge"), OD_T(""), OD_T("H")));
  // The empty object type gives no row, and the predefined type then reads NOTDEFINED.
  EXPECT_EQ(rows(node), (std::vector<std::string>{"globalid=0000000000000000000001:ifcgloballyuniqueid",
                                                  "name=Hedge:ifclabel", "description=A hedge:ifctext",
                                                  "tag=H:ifcidentifier",
                                                  "predefinedtype=NOTDEFINED:ifcbuildingelementproxytypeenum"}));
  // A new node keeps the count below clear of the five rows collected above.
  auto typed = AttribDataNode::create(kvn::ifc::kVersionUnknown);
  ASSERT_TRUE(kvn::ifc::collectRepresentationNodeElementAttrsForIfcBuildingProxy(
      typed, 0, kvn::ifc::kIfc4, "g", OD_T("Hedge"), OD_T(""), OD_T("Beech"), OD_T("")));
  // Description and tag are empty here and still count, unlike an empty object type: global id,
  // name, description, object type, tag and predefined type make six, with Beech at index 3.
  EXPECT_EQ(typed->getChildren()->size(), 6u);
  EXPECT_EQ(typed->getChildren()->at(3)->getValue(), "Beech");
  // A given object type switches the predefined type to USERDEFINED, the value IFC pairs with a
  // free-text type.
  EXPECT_EQ(typed->getChildren()->back()->getValue(), "USERDEFINED");
}
} // namespace
