// The material readers: the dispatch order, each kind's display rows and
// typed rows on the reader building, an element's own material of every
// kind before its type's, the material node of the attribute tree, and
// attributes of the wrong shape.
#include "kvnIfcAttribTrees.h"
#include "kvnIfcMaterialReaders.h"

#include "kvnIfcReaderRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using kvn::ifc::AttribDataNode;
using kvn::ifc::DisplayRows;
typedef std::shared_ptr<AttribDataNode> NodePtr;

using kvntest::texts;

// "name=value:type#dataType", indented by depth, below the node.
void dump(const NodePtr& node, int depth, std::vector<std::string>& out)
{
  // Only the children are listed, so the node passed in never appears in the output. A test that
  // cares about that node's own name or type has to check them separately, as the attribute tree
  // test does for the material node.
  for (const NodePtr& child : *node->getChildren())
  {
    // The number after # is the raw integer value of the node's data type, so renumbering those
    // values changes the expected rows throughout this file even when the readers behave the same.
    // At depth 2 a row starts with four spaces.
    out.push_back(std::string(std::size_t(depth) * 2, ' ') +
                  (child->getName() + "=" + child->getValue() + ":" + child->getType()).toStdString() + "#" +
                  std::to_string(child->getDataType()));
    // The walk is pre-order: a child's whole subtree is written before its next sibling. The
    // expected lists therefore read as an indented tree, and they fix the order in which the
    // readers add siblings.
    dump(child, depth + 1, out);
  }
}

// Runs the typed reader on one material entity, given by its STEP number, and returns the tree it
// builds as flat text. The rows hang below a fresh root that is not printed, so the first level
// has no indent.
std::vector<std::string> typedRows(const kvntest::StepModel& m, int material)
{
  const NodePtr node = AttribDataNode::create(kvn::ifc::kVersionUnknown);
  // The collector receives nothing but the node, so the id has to be set on it first; it is the
  // only link between the root and the entity to read.
  node->setDaiId(m.id(material));
  kvn::ifc::collectMaterialDefinition(node);
  std::vector<std::string> out;
  dump(node, 0, out);
  return out;
}

using Building = kvntest::ReaderBuildingModel;

// Each case pairs the STEP number of a material entity in the reader building with the complete
// list of rows expected for it. Nested entities are flattened into a path: a layer's material name
// in a set usage becomes ForLayerSet/MaterialLayers[0]/Material/Name, with list positions counted
// from 0.
TEST(IfcMaterialReaders, DisplayRowsOfEachKind)
{
  Building m;
  struct Case
  {
    int material;
    // Compared as a whole and in order, so an extra row, a missing row, a moved row or a change in
    // the case of a key fails the test. Attributes without a value give no row: the brick has a
    // name and a category but no description row. The total thickness of the layer set is the sum
    // of its layers, 0.2 + 0.115 = 0.315.
    std::vector<std::string> rows;
  } cases[] = {
      {42, {"Name=Concrete", "Description=Cast in place", "Category=Concrete", "HasProperties[0]/name=Pset_MaterialCommon",
            "HasProperties[0]/Properties[0]/Density=2400"}},
      {46,
       {"ForLayerSet/MaterialLayers[0]/Material/Name=Concrete", "ForLayerSet/MaterialLayers[0]/Material/Description=Cast in place",
        "ForLayerSet/MaterialLayers[0]/Material/Category=Concrete",
        "ForLayerSet/MaterialLayers[0]/Material/HasProperties[0]/name=Pset_MaterialCommon",
        "ForLayerSet/MaterialLayers[0]/Material/HasProperties[0]/Properties[0]/Density=2400",
        "ForLayerSet/MaterialLayers[0]/LayerThickness=0.2", "ForLayerSet/MaterialLayers[0]/IsVentilated=False",
        "ForLayerSet/MaterialLayers[0]/name=Core", "ForLayerSet/MaterialLayers[0]/category=LoadBearing",
        "ForLayerSet/MaterialLayers[0]/priority=1", "ForLayerSet/MaterialLayers[1]/Material/Name=Brick",
        "ForLayerSet/MaterialLayers[1]/Material/Category=Masonry", "ForLayerSet/MaterialLayers[1]/LayerThickness=0.115",
        "ForLayerSet/MaterialLayers[1]/IsVentilated=False", "ForLayerSet/LayerSetName=Cavity",
        "ForLayerSet/TotalThickness=0.315", "LayerSetDirection=AXIS2", "DirectionSense=POSITIVE",
        "OffsetFromReferenceLine=-0.1"}},
      {44, {"Material/Name=Brick", "Material/Category=Masonry", "LayerThickness=0.115", "IsVentilated=False",
            "OffsetDirection=AXIS3", "OffsetValues[0]=0.1", "OffsetValues[1]=0.25"}},
      {59,
       {"ForProfileSet/Name=Column set", "ForProfileSet/MaterialProfiles[0]/name=Steel profile",
        "ForProfileSet/MaterialProfiles[0]/Material/Name=Steel", "ForProfileSet/MaterialProfiles[0]/priority=2",
        "ForProfileSet/MaterialProfiles[0]/category=Frame", "ForProfileSet/CompositeProfile/ProfileType=AREA",
        "ForProfileSet/CompositeProfile/ProfileName=Combined",
        "ForProfileSet/CompositeProfile/MaterialProfiles[0]/ProfileType=AREA",
        "ForProfileSet/CompositeProfile/MaterialProfiles[0]/ProfileName=R200",
        "ForProfileSet/CompositeProfile/MaterialProfiles[1]/ProfileType=AREA",
        "ForProfileSet/CompositeProfile/MaterialProfiles[1]/ProfileName=R100", "ForProfileSet/CompositeProfile/Label=C1",
        "CardinalPoint=Mid-depth centre", "ForProfileEndSet/Name=End set",
        "ForProfileEndSet/MaterialProfiles[0]/name=Offset profile",
        "ForProfileEndSet/MaterialProfiles[0]/Material/Name=Steel", "CardinalEndPoint=21"}},
      {57, {"name=Offset profile", "Material/Name=Steel", "OffsetValues[0]=0.1", "OffsetValues[1]=0.25"}},
      {64, {"name=Plastered", "MaterialConstituents[0]/Name=Render",
            "MaterialConstituents[0]/Material/Name=Concrete", "MaterialConstituents[0]/Material/Description=Cast in place",
            "MaterialConstituents[0]/Material/Category=Concrete",
            "MaterialConstituents[0]/Material/HasProperties[0]/name=Pset_MaterialCommon",
            "MaterialConstituents[0]/Material/HasProperties[0]/Properties[0]/Density=2400",
            "MaterialConstituents[0]/fraction=0.333333", "MaterialConstituents[0]/category=Finish",
            "MaterialConstituents[1]/Material/Name=Brick", "MaterialConstituents[1]/Material/Category=Masonry"}},
      {67, {"Materials[0]/Name=Concrete", "Materials[0]/Description=Cast in place", "Materials[0]/Category=Concrete",
            "Materials[0]/HasProperties[0]/name=Pset_MaterialCommon",
            "Materials[0]/HasProperties[0]/Properties[0]/Density=2400", "Materials[1]/Name=Steel"}},
  };
  for (const Case& c : cases)
  {
    // A new list for each case keeps the rows of one material out of the comparison for the next.
    DisplayRows rows;
    EXPECT_TRUE(kvn::ifc::getMaterialAttrs(m.id(c.material), rows)) << "#" << c.material;
    EXPECT_EQ(texts(rows), c.rows) << "#" << c.material;
  }
  DisplayRows rows;
  // Entity #1 is an element, not a material, so this reader refuses it, although the lookup that
  // starts from an element does find a material for it through its type. A null id is refused as
  // well, and neither refusal may leave a row behind.
  EXPECT_FALSE(kvn::ifc::getMaterialAttrs(m.id(1), rows));
  EXPECT_FALSE(kvn::ifc::getMaterialAttrs(OdDAIObjectId(), rows));
  EXPECT_TRUE(rows.empty());
}

TEST(IfcMaterialReaders, TypedRowsOfLayersProfilesAndConstituents)
{
  Building m;
  // A list member's node is labelled with its Name when it has one, as Core is, and otherwise with
  // its entity type without the ifc prefix, as materiallayerwithoffsets is. That second layer
  // shows no offset rows inside the set; they appear when such a layer is read directly. Its
  // ventilation also stays unknown here, whereas the display rows print False for it.
  EXPECT_EQ(typedRows(m, 46),
            (std::vector<std::string>{
                "materiallayers=:list#21",
                "  Core=:ifcmateriallayer#12",
                "    name=Core:ifclabel#22",
                "    category=LoadBearing:ifclabel#22",
                "    material=ifcmaterial:attr#12",
                "      name=Concrete:ifclabel#22",
                "      description=Cast in place:ifctext#22",
                "      category=Concrete:ifclabel#22",
                "      hasproperties=:set#21",
                "        Pset_MaterialCommon=:ifcmaterialproperties#17",
                "          name=Pset_MaterialCommon:ifclabel#22",
                "          properties=:set#21",
                "            Density=:ifcpropertysinglevalue#17",
                "              Density=2400:ifcvalue#17",
                "    layerthickness=0.2:ifcnonnegativelengthmeasure#22",
                "    isventilated=false:ifclogical#22",
                "    priority=1:ifcinteger#22",
                "  materiallayerwithoffsets=:ifcmateriallayerwithoffsets#12",
                "    material=ifcmaterial:attr#12",
                "      name=Brick:ifclabel#22",
                "      category=Masonry:ifclabel#22",
                "    layerthickness=0.115:ifcnonnegativelengthmeasure#22",
                "    isventilated=unknown:ifclogical#22",
                "layersetname=Cavity:ifclabel#22",
                "totalthickness=0.315:ifclengthmeasure#22",
                "layersetdirection=AXIS2:ifclayersetdirectionenum#22",
                "directionsense=POSITIVE:ifcdirectionsenseenum#22",
                "offsetfromreferenceline=-0.1:ifclengthmeasure#22"}));
  // The layer with offsets read on its own, numbered from 0; a profile's from 1.
  const std::vector<std::string> layer = typedRows(m, 44);
  ASSERT_GE(layer.size(), 3u);
  // Only the tail is compared, because the offsets follow the rows a layer shares with plain
  // layers. The array gets a node without a value, and each entry below it carries its index in
  // its name.
  EXPECT_EQ(std::vector<std::string>(layer.end() - 4, layer.end()),
            (std::vector<std::string>{"offsetdirection=AXIS3:ifclayersetdirectionenum#22", "offsetvalues=:array#21",
                                      "  offsetvalues[0]=0.1:ifclengthmeasure#21",
                                      "  offsetvalues[1]=0.25:ifclengthmeasure#21"}));
  const std::vector<std::string> profile = typedRows(m, 57);
  // The index base differs between the two outputs: the typed rows of this profile count 1 and 2,
  // while its display rows count 0 and 1 for the same values 0.1 and 0.25.
  EXPECT_EQ(std::vector<std::string>(profile.end() - 3, profile.end()),
            (std::vector<std::string>{"offsetvalues=:array#21", "  offsetvalues[1]=0.1:ifclengthmeasure#21",
                                      "  offsetvalues[2]=0.25:ifclengthmeasure#21"}));
  // The typed tree holds more than the display rows do: each material profile carries its profile
  // definition here, such as the rectangle R200, which the display rows leave out. The cardinal
  // point also stays the plain number 5, where the display rows give its text, Mid-depth centre.
  // The members of the composite profile have nodes with an empty name, so their rows begin with
  // the equals sign.
  EXPECT_EQ(typedRows(m, 59),
            (std::vector<std::string>{
                "forprofileset=ifcmaterialprofileset:attr#17",
                "  name=Column set:ifclabel#22",
                "  materialprofiles=:list#21",
                "    Steel profile=:ifcmaterialprofile#12",
                "      name=Steel profile:ifclabel#22",
                "      material=ifcmaterial:attr#12",
                "        name=Steel:ifclabel#22",
                "      profile=ifcrectangleprofiledef:attr#17",
                "        profiletype=AREA:ifcprofiletypeenum#22",
                "        profilename=R200:ifclabel#22",
                "      priority=2:ifcinteger#22",
                "      category=Frame:ifclabel#22",
                "  compositeprofile=ifccompositeprofiledef:attr#17",
                "    profiletype=AREA:ifcprofiletypeenum#22",
                "    profilename=Combined:ifclabel#22",
                "    profiles=:set#21",
                "      =:ifcprofiledef#17",
                "        profiletype=AREA:ifcprofiletypeenum#22",
                "        profilename=R200:ifclabel#22",
                "      =:ifcprofiledef#17",
                "        profiletype=AREA:ifcprofiletypeenum#22",
                "        profilename=R100:ifclabel#22",
                "    label=C1:ifclabel#22",
                "cardinalpoint=5:ifccardinalpointreference#22",
                "forprofileendset=ifcmaterialprofileset:attr#17",
                "  name=End set:ifclabel#22",
                "  materialprofiles=:list#21",
                "    Offset profile=:ifcmaterialprofile#12",
                "      name=Offset profile:ifclabel#22",
                "      material=ifcmaterial:attr#12",
                "        name=Steel:ifclabel#22",
                "      profile=ifcrectangleprofiledef:attr#17",
                "        profiletype=AREA:ifcprofiletypeenum#22",
                "        profilename=R100:ifclabel#22",
                "cardinalendpoint=21:ifccardinalpointreference#22"}));
  // Only the start of this list is pinned by position. The set's own name comes first, then the
  // collection node, then the first constituent, labelled with its name Render.
  const std::vector<std::string> constituents = typedRows(m, 64);
  ASSERT_GE(constituents.size(), 4u);
  EXPECT_EQ(constituents[0], "name=Plastered:ifclabel#22");
  EXPECT_EQ(constituents[1], "materialconstituents=:set#21");
  EXPECT_EQ(constituents[2], "  Render=:ifcmaterialconstituent#12");
  // Searching leaves the position open, since the rows of the constituent's material and its
  // property sets stand in between. The value is printed with six significant digits. The leading
  // spaces are part of the match, so the row must also sit at the right depth.
  EXPECT_NE(std::find(constituents.begin(), constituents.end(), "    fraction=0.333333:ifcnormalisedratiomeasure#22"),
            constituents.end());
  // The second constituent has no name, so its node falls back to the entity type without the ifc
  // prefix, by the same rule as for layers.
  EXPECT_NE(std::find(constituents.begin(), constituents.end(), "  materialconstituent=:ifcmaterialconstituent#12"),
            constituents.end());
  // A plain material list gets a collection node too, with each material labelled by its name. The
  // checked at() throws on a short list, which gtest reports as a failure instead of reading past
  // the end.
  EXPECT_EQ(typedRows(m, 67).at(0), "materials=:set#21");
  EXPECT_EQ(typedRows(m, 67).at(1), "  Concrete=:ifcmaterial#12");
}

TEST(IfcMaterialReaders, ALayerSetOfOneLayerHasNoListNodeAndCardinalPointsOutsideTheTableAreNumbers)
{
  // The thickness 1234567 has seven digits, one more than the number format keeps, so it comes out
  // rounded as 1.23457e+06. The layer has no material and the set has no name, and both must
  // simply be absent from the rows.
  kvntest::StepModel m("IFC4X3", "#1=IFCMATERIALLAYER($,1234567.,.T.,$,$,$,$);\n"
                                 "#2=IFCMATERIALLAYERSET((#1),$,$);\n");
  // With a single layer its node hangs directly below the root, where two layers would sit below a
  // materiallayers node. The total equals the one thickness.
  EXPECT_EQ(typedRows(m, 2), (std::vector<std::string>{"materiallayer=:ifcmateriallayer#12",
                                                       "  layerthickness=1.23457e+06:ifcnonnegativelengthmeasure#22",
                                                       "  isventilated=true:ifclogical#22",
                                                       "totalthickness=1.23457e+06:ifclengthmeasure#22"}));
  DisplayRows rows;
  ASSERT_TRUE(kvn::ifc::getMaterialAttrs(m.id(2), rows));
  // The display rows make no such exception: the path keeps its index, MaterialLayers[0], even
  // when the set has one layer.
  EXPECT_EQ(texts(rows), (std::vector<std::string>{"MaterialLayers[0]/LayerThickness=1.23457e+06",
                                                   "MaterialLayers[0]/IsVentilated=True",
                                                   "TotalThickness=1.23457e+06"}));
  // The text table covers 1 to 20. The numbers just outside it on both sides, 0 and 21, come back
  // as digits, so an unknown cardinal point is still shown; that is why the tapering usage above
  // has CardinalEndPoint=21.
  EXPECT_EQ(kvn::ifc::cardinalPointText(0), "0");
  EXPECT_EQ(kvn::ifc::cardinalPointText(1), "Bottom left");
  EXPECT_EQ(kvn::ifc::cardinalPointText(20), "Lowest point inside of pipe or channel profile (centre of flat bottom)");
  EXPECT_EQ(kvn::ifc::cardinalPointText(21), "21");
}

// Starts from elements instead of materials and checks the first row only, which is enough to tell
// which material was chosen; the complete rows of each kind are pinned by the first test.
TEST(IfcMaterialReaders, AnElementsOwnMaterialOfEveryKindComesBeforeItsTypes)
{
  Building m;
  struct Case
  {
    int element;
    bool found;
    const char* first;
  } cases[] = {{1, true, "Name=Brick"},  // no own material: its type's
               {40, true, "ForLayerSet/MaterialLayers[0]/Material/Name=Concrete"},
               {50, true, "ForProfileSet/Name=Column set"},
               {61, true, "name=Plastered"},
               {66, true, "Materials[0]/Name=Concrete"},
               {20, false, ""}};
  for (const Case& c : cases)
  {
    DisplayRows rows;
    EXPECT_EQ(kvn::ifc::getMaterialAttrsIfAny(m.id(c.element), rows), c.found) << "#" << c.element;
    // When nothing is found there is no first row to look at. Element #20 has a material neither
    // of its own nor from a type, so false is the whole expectation.
    if (c.found)
    {
      ASSERT_FALSE(rows.empty()) << "#" << c.element;
      EXPECT_EQ((rows[0].first + "=" + rows[0].second).toStdString(), c.first) << "#" << c.element;
    }
  }
  DisplayRows rows;
  EXPECT_FALSE(kvn::ifc::getMaterialAttrsIfAny(OdDAIObjectId(), rows));
}

TEST(IfcMaterialReaders, TheTypeStageInIfc4AndOwnMaterialInIfc2x3)
{
  // The material is tied to the wall type, not to the wall: #5 links #4 to #2, and #3 links the
  // type #2 to the wall #1. The lookup can reach Oak only by going through the type.
  const std::string ifc4 = "#1=IFCWALL('0000000000000000000001',$,'W',$,$,$,$,$,$);\n"
                           "#2=IFCWALLTYPE('0000000000000000000002',$,'T',$,$,$,$,$,$,.SOLIDWALL.);\n"
                           "#3=IFCRELDEFINESBYTYPE('0000000000000000000003',$,$,$,(#1),#2);\n"
                           "#4=IFCMATERIAL('Oak',$,$);\n"
                           "#5=IFCRELASSOCIATESMATERIAL('0000000000000000000005',$,$,$,(#2),#4);\n";
  kvntest::StepModel m4("IFC4", ifc4);
  DisplayRows rows;
  ASSERT_TRUE(kvn::ifc::getMaterialAttrsIfAny(m4.id(1), rows));
  EXPECT_EQ(texts(rows), std::vector<std::string>{"Name=Oak"});
  // The entities take fewer arguments in this schema: a wall has eight, without the predefined
  // type at the end, and a material has just its name. The relation points straight at a layer
  // set, without a usage in between, so the paths below have no ForLayerSet prefix.
  const std::string ifc2x3 = "#1=IFCWALL('0000000000000000000001',$,'W',$,$,$,$,$);\n"
                             "#2=IFCMATERIAL('Oak');\n"
                             "#3=IFCMATERIALLAYER(#2,0.05,$);\n"
                             "#4=IFCMATERIALLAYERSET((#3),'Panel');\n"
                             "#5=IFCRELASSOCIATESMATERIAL('0000000000000000000005',$,$,$,(#1),#4);\n";
  kvntest::StepModel m2("IFC2X3", ifc2x3);
  // The list still holds the Oak row of the first model; without clearing it, the comparison could
  // not speak for the second model alone.
  rows.clear();
  ASSERT_TRUE(kvn::ifc::getMaterialAttrsIfAny(m2.id(1), rows));
  EXPECT_EQ(texts(rows), (std::vector<std::string>{"MaterialLayers[0]/Material/Name=Oak",
                                                   "MaterialLayers[0]/LayerThickness=0.05", "LayerSetName=Panel",
                                                   "TotalThickness=0.05"}));
}

TEST(IfcMaterialReaders, OffsetValuesOfTheWrongShapeLeaveOutTheirRowsOnly)
{
  // The last argument should hold two length measures but holds the strings 'a' and 'b'. The other
  // attributes are well formed, so the damage has to stay with this one.
  kvntest::StepModel m("IFC4X3", "#1=IFCMATERIAL('Brick',$,$);\n"
                                 "#2=IFCMATERIALLAYERWITHOFFSETS(#1,0.1,$,'L',$,$,$,.AXIS3.,('a','b'));\n");
  DisplayRows rows;
  ASSERT_TRUE(kvn::ifc::getMaterialAttrs(m.id(2), rows));
  EXPECT_EQ(texts(rows), (std::vector<std::string>{"Material/Name=Brick", "LayerThickness=0.1", "name=L",
                                                   "OffsetDirection=AXIS3"}));
  const std::vector<std::string> typed = typedRows(m, 2);
  ASSERT_FALSE(typed.empty());
  // The offset values would follow the direction, so finding the direction last shows that not
  // even an empty array node was added for them.
  EXPECT_EQ(typed.back(), "offsetdirection=AXIS3:ifclayersetdirectionenum#22");
}

TEST(IfcMaterialReaders, TheAttributeTreeShowsTheFilledMaterialNodeOfAnElementAndOfItsType)
{
  Building m;
  // Walks two levels down: the children of the given node that hold properties, then their groups,
  // and returns the first group that refers to an entity. It gives null when there is none, so
  // callers must assert before they dump the result.
  auto materialOf = [](const NodePtr& node) -> NodePtr {
    for (const NodePtr& child : *node->getChildren())
      if (child->getDataType() == AttribDataNode::Properties)
        for (const NodePtr& group : *child->getChildren())
          if (group->getDataType() == AttribDataNode::EntityReference)
            return group;
    return nullptr;
  };
  const NodePtr wallB = AttribDataNode::getDataTree(m.id(40));
  const NodePtr usage = materialOf(wallB);
  ASSERT_NE(usage, nullptr);
  EXPECT_EQ(usage->getName(), "material");
  EXPECT_EQ(usage->getType(), "ifcmateriallayersetusage");
  std::vector<std::string> rows;
  dump(usage, 0, rows);
  // The material node inside the element's tree must have the same content as the layer set usage
  // #46 read on its own.
  EXPECT_EQ(rows, typedRows(m, 46));

  // Wall A has no material of its own: its type object shows the brick.
  const NodePtr wallA = AttribDataNode::getDataTree(m.id(1));
  NodePtr typedBy;
  for (const NodePtr& child : *wallA->getChildren())
    if (child->getDataType() == AttribDataNode::Properties)
      for (const NodePtr& group : *child->getChildren())
        if (group->getDataType() == AttribDataNode::TypedBy)
          typedBy = group;
  ASSERT_NE(typedBy, nullptr);
  // The group's first child is the type object itself. It has its own properties node, so the same
  // search that served the wall works one level further down.
  const NodePtr typeMaterial = materialOf(typedBy->getChildren()->at(0));
  ASSERT_NE(typeMaterial, nullptr);
  // This node is labelled with the material's name, unlike wall B's layer set usage, whose node is
  // called material.
  EXPECT_EQ(typeMaterial->getName(), "Brick");
  // dump appends to the list it is given, so the rows of wall B must go first.
  rows.clear();
  dump(typeMaterial, 0, rows);
  EXPECT_EQ(rows, (std::vector<std::string>{"name=Brick:ifclabel#22", "category=Masonry:ifclabel#22"}));
}
} // namespace
