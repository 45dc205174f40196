// The display-row readers of IFC instances: the attribute walk with its
// routing, guard and value texts, the identity rows, the relation readers
// in both spellings and both inverse forms, the set readers with the
// nominal value rule, the door and window data, and the model element tree.
#include "kvnIfcAttribReaders.h"
#include "kvnIfcAttribTrees.h"
#include "kvnIfcTypesTree.h"
#include "kvnIfcUnits.h"

#include "kvnIfcCheck.h"
#include "kvnIfcReaderRows.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTranslator>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using kvn::ifc::AttribDataNode;
using kvn::ifc::DisplayRows;
using kvn::ifc::ElementInversesData;
typedef std::shared_ptr<AttribDataNode> NodePtr;

using kvntest::texts;

std::string valueOf(const DisplayRows& rows, const char* label)
{
  for (const auto& r : rows)
    if (r.first == QLatin1String(label))
      return r.second.toStdString();
  return "<none>";
}

using Building = kvntest::ReaderBuildingModel;

// A product with owner history, a placement chain and a representation.
const char* const kProduct =
    "#1=IFCPERSON($,'Doe','Jane',$,$,$,$,$);\n"
    "#2=IFCORGANIZATION($,'Studio',$,(),$);\n"
    "#3=IFCPERSONANDORGANIZATION(#1,#2,$);\n"
    "#4=IFCAPPLICATION(#2,'1.0','Quill','Q');\n"
    "#5=IFCOWNERHISTORY(#3,#4,$,.ADDED.,$,$,$,0);\n"
    "#6=IFCCARTESIANPOINT((1.5,2.25,0.));\n"
    "#7=IFCAXIS2PLACEMENT3D(#6,$,$);\n"
    "#8=IFCLOCALPLACEMENT($,#7);\n"
    "#9=IFCLOCALPLACEMENT(#8,#7);\n"
    "#10=IFCWALL('0000000000000000000010',#5,'Wall','',$,#9,#11,'T',.SOLIDWALL.);\n"
    "#11=IFCPRODUCTDEFINITIONSHAPE($,$,());\n"
    "#12=IFCPOSTALADDRESS($,$,$,$,('Gartenstra\\X\\DFe 1','K\\X\\F6ln'),$,$,$,$,$);\n"
    "#13=IFCRELINTERFERESELEMENTS('0000000000000000000013',$,$,$,#10,#14,$,$,.U.,$);\n"
    "#14=IFCWALL('0000000000000000000014',$,$,$,$,$,$,$,$);\n"
    "#15=IFCPROPERTYSINGLEVALUE('Status',$,IFCLABEL('new'),$);\n"
    "#16=IFCMATERIAL('Brick',$,$);\n"
    "#17=IFCRELASSOCIATESMATERIAL('0000000000000000000017',$,$,$,(#10),#16);\n";

TEST(IfcAttributeWalk, RowsAreRoutedByTheirTopAttributeAndValuesTakeTheirKindsText)
{
  kvntest::StepModel m("IFC4X3", kProduct);
  DisplayRows attributes, history, placement, units;
  // Fills four lists in one walk: the top attribute a row descends from decides which list it goes
  // to.
  ASSERT_TRUE(kvn::ifc::getAttributes(m.id(10), attributes, history, placement, units));
  // The empty description reads N/A, while the unset object type, written $, gives no row at all.
  EXPECT_EQ(texts(attributes), (std::vector<std::string>{"globalid=0000000000000000000010", "name=Wall",
                                                         "description=N/A", "tag=T", "predefinedtype=SOLIDWALL"}));
  // The path starts below the owner history: the routing attribute itself is left out of the
  // label, as the loop further down checks for every list.
  EXPECT_EQ(valueOf(history, "owninguser/theperson/familyname"), "Doe");
  EXPECT_EQ(valueOf(history, "owninguser/theorganization/name"), "Studio");
  EXPECT_EQ(valueOf(history, "owninguser/theorganization/roles"), "") << "an empty aggregate";
  EXPECT_EQ(valueOf(history, "changeaction"), "ADDED");
  // Placement 9 is relative to placement 8 and both use the same axis placement, so the same
  // coordinates turn up at two depths. The file's 0. is shown as 0.
  EXPECT_EQ(valueOf(placement, "placementrelto/relativeplacement/location/coordinates"), "1.5, 2.25, 0");
  EXPECT_EQ(valueOf(placement, "relativeplacement/location/coordinates"), "1.5, 2.25, 0");
  EXPECT_TRUE(units.empty());
  for (const DisplayRows* rows : {&attributes, &history, &placement})
    for (const auto& r : *rows)
      EXPECT_FALSE(r.first.startsWith("representation") || r.first.startsWith("ownerhistory") ||
                   r.first.startsWith("objectplacement"))
          << r.first.toStdString();

  // Texts outside ASCII as the model holds them, joined with " | ".
  DisplayRows address, none;
  ASSERT_TRUE(kvn::ifc::getAttributes(m.id(12), address, none, none, none));
  // The literal is broken after \x9f because a hex escape takes every hex digit that follows, and
  // the "e" of the street name would be read as part of it.
  EXPECT_EQ(valueOf(address, "addresslines"), "Gartenstra\xc3\x9f" "e 1 | K\xc3\xb6ln");
  // An unknown logical; a select holding a value shows it in the label; one holding an instance is walked.
  DisplayRows interference, property, association;
  // The one empty list stands in three places at once; none of these instances has a row to route
  // there.
  ASSERT_TRUE(kvn::ifc::getAttributes(m.id(13), interference, none, none, none));
  EXPECT_EQ(valueOf(interference, "impliedorder"), "Unknown") << ::testing::PrintToString(texts(interference));
  EXPECT_EQ(valueOf(interference, "relatingelement/globalid"), "0000000000000000000010");
  ASSERT_TRUE(kvn::ifc::getAttributes(m.id(15), property, none, none, none));
  EXPECT_EQ(valueOf(property, "nominalvalue/new"), "");
  ASSERT_TRUE(kvn::ifc::getAttributes(m.id(17), association, none, none, none));
  EXPECT_EQ(valueOf(association, "relatingmaterial/name"), "Brick");
  // Members of an aggregate are numbered from 0 in the label.
  EXPECT_EQ(valueOf(association, "relatedobjects[0]/name"), "Wall");
  EXPECT_EQ(valueOf(association, "relatedobjects"), "<none>") << "an aggregate of references has no row of its own";

  // A null id is refused with a false result.
  EXPECT_FALSE(kvn::ifc::getAttributes(OdDAIObjectId(), attributes, history, placement, units));
  auto product = kvn::ifc::getProductAttributes(m.id(10));
  // The product list spells its labels as the schema does and holds neither the empty description
  // nor the tag.
  EXPECT_EQ(texts(*product), (std::vector<std::string>{"GlobalId=0000000000000000000010", "Name=Wall"}));
}

TEST(IfcAttributeWalk, AnErasedTargetGivesAnEmptyRowAndAnErasedProductAnEmptyList)
{
  OdIfcFilePtr file = ifcfix::readText(kvntest::stepFile("IFC4X3", kProduct));
  ASSERT_FALSE(file.isNull());
  // Opened for writing, since the test deletes instances.
  OdDAI::ModelPtr model = file->getModel(OdDAI::Model::kReadWrite);
  // The person goes, but instance 3 still refers to it, so the walk meets a reference whose target
  // is erased.
  ASSERT_TRUE(model->deleteInstance(model->getInstance(1)));
  DisplayRows attributes, history, placement, units;
  ASSERT_TRUE(kvn::ifc::getAttributes(model->getInstance(10), attributes, history, placement, units));
  EXPECT_EQ(valueOf(history, "owninguser/theperson"), "");
  const OdDAIObjectId wall = model->getInstance(14);
  // The id is fetched beforehand and used after the deletion, as a caller that keeps ids would do.
  ASSERT_TRUE(model->deleteInstance(wall));
  auto rows = kvn::ifc::getProductAttributes(wall);
  // The list itself exists even for an erased product, so it can be looped over without a null
  // check.
  ASSERT_NE(rows, nullptr);
  EXPECT_TRUE(rows->empty());
}

TEST(IfcAttributeWalk, ReferenceCyclesAndDeepChainsEnd)
{
  // Placements 3 and 4 are each relative to the other, which makes a cycle of length two.
  std::string data = "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
                     "#3=IFCLOCALPLACEMENT(#4,#2);\n#4=IFCLOCALPLACEMENT(#3,#2);\n";
  const int deep = 200;
  // A chain of 200 placements from 100 to 299, each relative to the next; the last is relative to
  // nothing.
  for (int i = 0; i < deep; ++i)
    data += "#" + std::to_string(100 + i) + "=IFCLOCALPLACEMENT(" +
            (i + 1 < deep ? "#" + std::to_string(101 + i) : std::string("$")) + ",#2);\n";
  kvntest::StepModel m("IFC4X3", data);
  DisplayRows rows, none;
  ASSERT_TRUE(kvn::ifc::getAttributes(m.id(3), rows, none, none, none));
  EXPECT_FALSE(rows.empty());
  EXPECT_LT(rows.size(), 20u) << "the cycle is cut where it closes";
  rows.clear();
  ASSERT_TRUE(kvn::ifc::getAttributes(m.id(100), rows, none, none, none));
  EXPECT_FALSE(rows.empty());
  // Each step down the chain adds one "placementrelto" to the label, so counting the word measures
  // the depth the walk reached.
  for (const auto& r : rows)
    EXPECT_LE(r.first.count(QLatin1String("placementrelto")), kvn::ifc::kAttributeWalkDepth);
}

TEST(IfcProfileReaders, ProfileTypeAndNameInBothForms)
{
  Building m;
  DisplayRows rows;
  // The prefix is put in front of the label as it is, slash included.
  kvn::ifc::getIfcProfileDefAttrs(m.open(51), rows, "P/");
  EXPECT_EQ(texts(rows), (std::vector<std::string>{"P/ProfileType=AREA", "P/ProfileName=R200"}));
  const NodePtr node = AttribDataNode::create(kvn::ifc::kVersionUnknown);
  kvn::ifc::collectIfcProfileDefAttrs(m.open(51), node);
  ASSERT_EQ(node->getChildren()->size(), 2u);
  // The tree form uses lower-case names and also records the attribute's type, which the row form
  // has no place for.
  EXPECT_EQ(node->getChildren()->at(0)->getName(), "profiletype");
  EXPECT_EQ(node->getChildren()->at(0)->getType(), "ifcprofiletypeenum");
  EXPECT_EQ(node->getChildren()->at(1)->getValue(), "R200");
}

TEST(IfcRelationReaders, PathReadersUnderBothSpellings)
{
  Building m;
  // Pairs two functions that must give the same rows for one relation. The rows are written out
  // too, so both cannot drift together unnoticed.
  struct Case
  {
    int relation;
    void (*reader)(const OdDAI::ApplicationInstance*, DisplayRows&, const QString&);
    void (*other)(const OdDAI::ApplicationInstance*, DisplayRows&, const QString&);
    // An attribute that is not set gives no row: relation 7 yields just its GlobalId. An index is
    // the place in the aggregate, not a count of rows, as "RelatedSurfaceFeatures[1]" without a
    // "[0]" shows.
    std::vector<std::string> rows;
  } cases[] = {
      {3, kvn::ifc::appendVoidsAttribs, kvn::ifc::getIfcRelVoidsElementAttrs,
       {"X/GlobalId=0000000000000000000003", "X/Name=Voids 1", "X/PredefinedType=OPENING"}},
      {7, kvn::ifc::appendVoidsAttribs, kvn::ifc::getIfcRelVoidsElementAttrs, {"X/GlobalId=0000000000000000000007"}},
      {33, kvn::ifc::appendConnectionRealizationAttribs, kvn::ifc::getIfcRelConnectsWithRealizingElementsAttrs,
       {"X/GlobalId=0000000000000000000033", "X/Name=Bolted", "X/ConnectionType=bolted"}},
      {26, kvn::ifc::appendSpaceBoundaryAttribs, kvn::ifc::getIfcRelSpaceBoundaryAttrs,
       {"X/GlobalId=0000000000000000000026", "X/RelatingSpace/GlobalId=0000000000000000000025",
        "X/RelatingSpace/Name=Living", "X/PredefinedType=INTERNAL", "X/ElevationWithFlooring=3.5"}},
      {28, kvn::ifc::appendSpaceBoundaryAttribs, kvn::ifc::getIfcRelSpaceBoundaryAttrs,
       {"X/GlobalId=0000000000000000000028", "X/RelatingSpace/GlobalId=0000000000000000000027",
        "X/RelatingSpace/Name=Garden", "X/PredefinedType=EXTERNAL"}},
      {24, kvn::ifc::appendCoveringsAttribs, kvn::ifc::getIfcRelCoversBldgElementsAttrs,
       {"X/GlobalId=0000000000000000000024", "X/Name=Covers", "X/RelatedCoverings[0]/GlobalId=0000000000000000000021",
        "X/RelatedCoverings[0]/Name=Tiles", "X/RelatedCoverings[1]/GlobalId=0000000000000000000022",
        "X/RelatedCoverings[1]/Name=Screed", "X/RelatedCoverings[2]/GlobalId=0000000000000000000023"}},
      {31, kvn::ifc::appendSurfaceFeaturesAttribs, kvn::ifc::getIfcRelAdheresToElementAttrs,
       {"X/GlobalId=0000000000000000000031", "X/RelatedSurfaceFeatures[1]/PredefinedType=MARK"}},
      {25, kvn::ifc::appendSpatialElementAttribs, kvn::ifc::getIfcSpatialElementAttrs,
       {"X/GlobalId=0000000000000000000025", "X/Name=Living", "X/LongName=Living room"}},
  };
  for (const Case& c : cases)
  {
    DisplayRows a, b;
    c.reader(m.open(c.relation), a, "X/");
    c.other(m.open(c.relation), b, "X/");
    EXPECT_EQ(texts(a), c.rows) << "#" << c.relation;
    // Compares the rows of the two spellings directly, labels and order included.
    EXPECT_EQ(a, b) << "#" << c.relation;
  }
  DisplayRows pairs;
  // Attributes are found whatever the case of the name, and the label keeps the caller's spelling.
  // The call for Description adds no row on this wall.
  kvn::ifc::appendAttribPair(m.open(1), OD_T("globalid"), pairs);
  kvn::ifc::addAttributeRowIfSet(m.open(1), OD_T("GlobalId"), pairs);
  kvn::ifc::appendAttribPair(m.open(1), OD_T("Description"), pairs);
  EXPECT_EQ(texts(pairs), (std::vector<std::string>{"globalid=0000000000000000000001",
                                                    "GlobalId=0000000000000000000001"}));
}

TEST(IfcRelationReaders, TreeReadersUnderBothSpellings)
{
  Building m;
  struct Case
  {
    // Wrapped in functions because the two forms take different arguments: the first an instance
    // id, the second the opened instance.
    std::function<void(const NodePtr&)> reader, other;
    // "Tiles=FLOORING:ifccovering#17" is a node named Tiles with the value FLOORING, the type
    // ifccovering and the data type number 17. An instance without a name leaves the part before
    // "=" empty.
    std::vector<std::string> rows; // name=value:type#dataType
  } cases[] = {
      {[&](const NodePtr& g) { kvn::ifc::addConnectionRealizationNode(g, m.id(33)); },
       [&](const NodePtr& g) { kvn::ifc::addConnectionRealizationRow(g, m.open(33)); },
       {"Bolted=bolted:ifcrelconnectswithrealizingelements#6"}},
      {[&](const NodePtr& g) { kvn::ifc::addRelatedElementNode(g, m.id(3), OD_T("relatedopeningelement")); },
       [&](const NodePtr& g) { kvn::ifc::addRelatedElementRow(g, m.open(3), "relatedopeningelement"); },
       {"Door hole=:ifcopeningelement#6"}},
      {[&](const NodePtr& g) { kvn::ifc::addFillingOpeningNode(g, m.id(5)); },
       [&](const NodePtr& g) { kvn::ifc::addFilledOpeningRow(g, m.open(5)); }, {"Door hole=OPENING:ifcopeningelement#17"}},
      {[&](const NodePtr& g) { kvn::ifc::addFillingOpeningNode(g, m.id(9)); },
       [&](const NodePtr& g) { kvn::ifc::addFilledOpeningRow(g, m.open(9)); }, {"=:ifcopeningelement#17"}},
      {[&](const NodePtr& g) { kvn::ifc::addBoundingSpaceNode(g, m.id(26)); },
       [&](const NodePtr& g) { kvn::ifc::addBoundedSpaceRow(g, m.open(26)); }, {"Living=INTERNAL:ifcspace#17"}},
      {[&](const NodePtr& g) { kvn::ifc::addCoveringNodes(g, m.id(24)); },
       [&](const NodePtr& g) { kvn::ifc::addCoveringRows(g, m.open(24)); },
       {"Tiles=FLOORING:ifccovering#17", "Screed=:ifccovering#17", "=INSULATION:ifccovering#17"}},
  };
  for (const Case& c : cases)
  {
    std::vector<std::string> seen[2];
    int k = 0;
    // The first form fills seen[0] and the second seen[1]; k follows the order of this list.
    for (const auto& reader : {c.reader, c.other})
    {
      // A new group for each form, so the nodes of the two are not mixed.
      const NodePtr group = AttribDataNode::create(kvn::ifc::kVersionUnknown);
      reader(group);
      for (const NodePtr& n : *group->getChildren())
      {
        seen[k].push_back((n->getName() + "=" + n->getValue() + ":" + n->getType()).toStdString() + "#" +
                          std::to_string(n->getDataType()));
        // A node carries its instance id whichever form made it, so the instance can be reached
        // from the tree again.
        EXPECT_FALSE(n->getDaiId().isNull());
      }
      ++k;
    }
    EXPECT_EQ(seen[0], c.rows);
    EXPECT_EQ(seen[1], c.rows);
  }
  // A space without name or long name is shown as "n/a".
  kvntest::StepModel bare("IFC4X3", "#1=IFCSPACE('0000000000000000000001',$,$,$,$,$,$,$,$,$,$);\n"
                                    "#2=IFCWALL('0000000000000000000002',$,$,$,$,$,$,$,$);\n"
                                    "#3=IFCRELSPACEBOUNDARY('0000000000000000000003',$,$,$,#1,#2,$,.PHYSICAL.,.INTERNAL.);\n");
  const NodePtr group = AttribDataNode::create(kvn::ifc::kVersionUnknown);
  kvn::ifc::addBoundingSpaceNode(group, bare.id(3));
  ASSERT_EQ(group->getChildren()->size(), 1u);
  // The covering and the opening above keep an empty name in the same situation; the "n/a" belongs
  // to spaces.
  EXPECT_EQ(group->getChildren()->at(0)->getName(), "n/a");
}

TEST(IfcInverseReaders, FlatRecordsAndPathRowsOfAWall)
{
  Building m;
  std::vector<kvn::ifc::ElementInversesAttrData> records;
  // Lists one record for each element at the other end of a relation, grouped by the inverse
  // attribute it was found through.
  ASSERT_TRUE(kvn::ifc::getElementInversesAttrs(m.id(1), records));
  std::vector<std::string> flat;
  // Flattens a record to inverse:type:name:tag. The opening without a name and tag therefore ends
  // in two colons after its type.
  for (const auto& r : records)
    flat.push_back((r.inverseName + OD_T(":") + r.typeName + OD_T(":") + r.name + OD_T(":") + r.tag).toQString().toStdString());
  EXPECT_EQ(flat, (std::vector<std::string>{"ConnectedTo:ifcslab:Terrace slab:",
                                            "IsInterferedByElements:ifcslab:Terrace slab:",
                                            "HasOpenings:ifcopeningelement:Door hole:",
                                            "HasOpenings:ifcopeningelement::",
                                            "ProvidesBoundaries:ifcexternalspatialelement:Garden:"}));
  // The fastener realises the connection: the record is the relation itself.
  records.clear();
  // For this inverse the record describes the relation, so its name is "Bolted" and not the
  // fastener's.
  ASSERT_TRUE(kvn::ifc::getElementInversesAttrs(m.id(32), records));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].inverseName, OD_T("IsConnectionRealization"));
  EXPECT_EQ(records[0].name, OD_T("Bolted"));
  EXPECT_EQ(records[0].extraInfo, OD_T("N/A"));
  records.clear();
  ASSERT_TRUE(kvn::ifc::getElementInversesAttrs(m.id(20), records));
  int coverings = 0;
  for (const auto& r : records)
    coverings += r.inverseName == OD_T("HasCoverings");
  // One covering relation with three coverings gives three records.
  EXPECT_EQ(coverings, 3);
  EXPECT_FALSE(kvn::ifc::getElementInversesAttrs(m.id(25), records)) << "a space is no element";

  auto lists = std::make_shared<ElementInversesData::Lists>();
  // There is one list for each flag, and the slots hold null pointers until a list is put in here.
  for (auto& l : *lists)
    l = std::make_shared<DisplayRows>();
  // The second argument is the starting state of the flags; here nothing is asked for.
  ElementInversesData none(lists, false);
  EXPECT_FALSE(kvn::ifc::getElementInversesAttrs(m.id(1), none));
  // The list exists, but a flag that is off hides it behind a null pointer.
  EXPECT_EQ(none.getAttribs(ElementInversesData::HasOpenings), nullptr);
  // A position past the last flag throws on reading as well as on writing.
  EXPECT_THROW(none.get(ElementInversesData::Flag(12)), std::out_of_range);
  try
  {
    none.set(ElementInversesData::Flag(12), true);
  }
  catch (const std::out_of_range& e)
  {
    // The text of the exception is checked as well as its type.
    EXPECT_STREQ(e.what(), "invalid bitset position");
  }
  // The lists can be used again as they are, because the refused call above wrote nothing.
  ElementInversesData openings(lists, false);
  openings.set(ElementInversesData::HasOpenings, true);
  ASSERT_TRUE(kvn::ifc::getElementInversesAttrs(m.id(1), openings));
  EXPECT_EQ(texts(*(*lists)[ElementInversesData::HasOpenings]),
            (std::vector<std::string>{"HasOpenings[0]/GlobalId=0000000000000000000003", "HasOpenings[0]/Name=Voids 1",
                                      "HasOpenings[0]/PredefinedType=OPENING",
                                      "HasOpenings[1]/GlobalId=0000000000000000000007"}));
  // The wall has other relations too, but a list whose flag is off must stay empty.
  for (int f = 0; f < ElementInversesData::kConfItemCount; ++f)
  {
    if (f != ElementInversesData::HasOpenings)
    {
      EXPECT_TRUE((*lists)[std::size_t(f)]->empty()) << f;
    }
  }

  // Every flag on the slab: the interference's other end, the coverings, the features.
  for (auto& l : *lists)
    l->clear();
  // The lists are shared, so the rows of the wall's openings had to be cleared before the slab is
  // read.
  ElementInversesData all(lists, true);
  ASSERT_TRUE(kvn::ifc::getElementInversesAttrs(m.id(20), all));
  // The slab is the relating side of the interference. The row descends to the other end, whose
  // tag is Wall A's.
  EXPECT_EQ(valueOf(*(*lists)[ElementInversesData::InterferesElements], "InterferesElements[0]/RelatedElement/Tag"),
            "W-A");
  EXPECT_EQ(valueOf(*(*lists)[ElementInversesData::HasCoverings], "HasCoverings[0]/RelatedCoverings[2]/GlobalId"),
            "0000000000000000000023");
  EXPECT_EQ(valueOf(*(*lists)[ElementInversesData::HasSurfaceFeatures],
                    "HasSurfaceFeatures[0]/RelatedSurfaceFeatures[1]/PredefinedType"),
            "MARK");
  // For this inverse the slab is the related side, so the path goes through the relating element.
  EXPECT_EQ(valueOf(*(*lists)[ElementInversesData::ConnectedFrom], "ConnectedFrom[0]/RelatingElement/Name"), "Wall A");
  // The storey relation gives no rows even with its flag on; the next test checks that by itself.
  EXPECT_TRUE((*lists)[ElementInversesData::ContainedInStructure]->empty());
}

TEST(IfcInverseReaders, ContainmentAloneListsNothing)
{
  kvntest::StepModel m("IFC4X3", "#1=IFCBUILDINGSTOREY('0000000000000000000001',$,'Ground',$,$,$,$,$,.ELEMENT.,0.);\n"
                                 "#2=IFCWALL('0000000000000000000002',$,'W',$,$,$,$,$,$);\n"
                                 "#3=IFCRELCONTAINEDINSPATIALSTRUCTURE('0000000000000000000003',$,$,$,(#2),#1);\n");
  std::vector<kvn::ifc::ElementInversesAttrData> records;
  // True says that an element was read, not that something was found: the record list is empty all
  // the same.
  ASSERT_TRUE(kvn::ifc::getElementInversesAttrs(m.id(2), records));
  EXPECT_TRUE(records.empty());
  auto lists = std::make_shared<ElementInversesData::Lists>();
  for (auto& l : *lists)
    l = std::make_shared<DisplayRows>();
  // The result is the same for the path rows, even with each flag switched on.
  ElementInversesData all(lists, true);
  ASSERT_TRUE(kvn::ifc::getElementInversesAttrs(m.id(2), all));
  for (const auto& l : *lists)
    EXPECT_TRUE(l->empty());
}

TEST(IfcSetReaders, TheNominalValueRuleAsATable)
{
  std::string data;
  // Paired by position with the expected texts below. The wrapper "ifclabel(...)" is taken off
  // when it is in lower case and closed: 'ifclabel(Wall)' gives Wall, while the capitalised and
  // the unclosed forms stay whole. An empty label reads N/A.
  const char* const values[] = {"IFCLABEL('ifclabel(Wall)')", "IFCLABEL('IfcLabel(Wall)')", "IFCLABEL('ifclabel(Wall')",
                                "IFCLABEL('')", "IFCBOOLEAN(.T.)", "IFCINTEGER(3)", "IFCREAL(2.5)",
                                "IFCLENGTHMEASURE(0.1234567)"};
  // Reals are shown with six significant digits, so 0.1234567 becomes 0.123457.
  const char* const expected[] = {"Wall", "IfcLabel(Wall)", "ifclabel(Wall", "N/A", "True", "3", "2.5", "0.123457"};
  std::string members;
  int n = 1;
  for (const char* v : values)
  {
    data += "#" + std::to_string(n) + "=IFCPROPERTYSINGLEVALUE('P" + std::to_string(n) + "',$," + v + ",$);\n";
    // Collects the member list as it is written, "#1,#2,#3", with a comma before each number but
    // the first.
    members += (n > 1 ? ",#" : "#") + std::to_string(n);
    ++n;
  }
  data += "#20=IFCPROPERTYSET('0000000000000000000020',$,'Set',$,(" + members + "));\n";
  kvntest::StepModel m("IFC4X3", data);
  DisplayRows rows;
  ASSERT_TRUE(kvn::ifc::getPSetProperty(m.id(20), rows));
  // The set's own GlobalId and Name come first, then one row for each of the eight properties.
  ASSERT_EQ(rows.size(), 2u + 8u);
  for (int i = 0; i < 8; ++i)
  {
    EXPECT_EQ(rows[std::size_t(2 + i)].second.toStdString(), expected[i]) << values[i];
    // Asks for "p1" where the file has "P1": properties are found by name without regard to case.
    EXPECT_EQ(kvn::ifc::getPSetPropertyValue(m.open(20), OdString(("p" + std::to_string(i + 1)).c_str())).toStdString(),
              expected[i]);
  }
  // The tree's value rows keep all but "N/A".
  const NodePtr tree = AttribDataNode::create(kvn::ifc::kVersionUnknown);
  kvn::ifc::collectIfcPropertyAttrs(m.open(4), tree);
  kvn::ifc::collectIfcPropertyAttrs(m.open(1), tree);
  ASSERT_EQ(tree->getChildren()->size(), 2u);
  // The tree form takes the "ifclabel(...)" wrapper off as well.
  EXPECT_EQ(tree->getChildren()->at(1)->getValue(), "Wall");
  EXPECT_EQ(tree->getChildren()->at(1)->getDataType(), AttribDataNode::Instance);
}

TEST(IfcSelectValues, ASelectConvertsByTheKindItHolds)
{
  const std::string data = "#1=IFCPROPERTYSINGLEVALUE('a',$,IFCINTEGER(3),$);\n"
                           "#2=IFCPROPERTYSINGLEVALUE('b',$,IFCREAL(2.5),$);\n"
                           "#3=IFCPROPERTYSINGLEVALUE('c',$,IFCBOOLEAN(.F.),$);\n"
                           "#4=IFCPROPERTYSINGLEVALUE('d',$,IFCLOGICAL(.U.),$);\n"
                           "#5=IFCPROPERTYSINGLEVALUE('e',$,IFCLABEL('x'),$);\n"
                           "#6=IFCPROPERTYSINGLEVALUE('f',$,IFCCOUNTMEASURE(4.),$);\n"
                           "#7=IFCPROPERTYSINGLEVALUE('g',$,IFCCOMPLEXNUMBER((1.,2.)),$);\n"
                           "#8=IFCMATERIAL('Brick',$,$);\n"
                           "#9=IFCWALL('0000000000000000000009',$,$,$,$,$,$,$,$);\n"
                           "#10=IFCRELASSOCIATESMATERIAL('0000000000000000000010',$,$,$,(#9),#8);\n";
  kvntest::StepModel m("IFC4X3", data);
  struct Case
  {
    int number;
    const char* attribute;
    // The kind the select reports for the value it holds. A sequence and an instance reference
    // have no plain value to convert to, so they expect false and no text.
    int kind;
    bool converted;
    const char* text;
  } cases[] = {{1, "nominalvalue", tkInteger, true, "3"},    {2, "nominalvalue", tkReal, true, "2.5"},
               {3, "nominalvalue", tkBoolean, true, "False"}, {4, "nominalvalue", tkLogical, true, "Unknown"},
               {5, "nominalvalue", tkString, true, "x"},     {6, "nominalvalue", tkNumber, true, "4"},
               {7, "nominalvalue", tkSequence, false, ""},   {10, "relatingmaterial", tkObjectId, false, ""}};
  for (const Case& c : cases)
  {
    const OdRxValue value = m.open(c.number)->getAttr(c.attribute);
    const OdDAI::Select* select = value.get<OdDAI::Select>();
    ASSERT_NE(select, nullptr) << c.number;
    EXPECT_EQ(select->kind(), c.kind) << c.number;
    // Starts as the opposite of what is expected, so a call that does not set the flag fails the
    // check below.
    bool converted = !c.converted;
    const OdRxValue plain = kvn::ifc::getSelectValue(*select, converted);
    EXPECT_EQ(converted, c.converted) << c.number;
    bool handled = false;
    // A text is asked for only when there is a converted value; otherwise the empty string stands
    // in the comparison.
    EXPECT_EQ(converted ? kvn::ifc::getValueText(plain, select->kind(), handled).toStdString() : std::string(),
              c.text)
        << c.number;
    // A failed conversion hands back an empty value, not a leftover one.
    EXPECT_EQ(plain.isEmpty(), !c.converted) << c.number;
  }
}

TEST(IfcGroupMakers, TheMaterialsGroupIsFoundBeforeOneIsMade)
{
  const NodePtr element = AttribDataNode::create(kvn::ifc::kVersionUnknown);
  // The first call creates the properties group as well, with the materials group beneath it.
  const NodePtr materials = kvn::ifc::makeMaterialsDataNodeIfAny(element);
  ASSERT_NE(materials, nullptr);
  EXPECT_EQ(materials->getDataType(), AttribDataNode::Materials);
  EXPECT_EQ(materials->getName(), "materials");
  EXPECT_EQ(materials->getParent()->getDataType(), AttribDataNode::Properties);
  // The second call returns the very same node, so repeated calls do not multiply the group.
  EXPECT_EQ(kvn::ifc::makeMaterialsDataNodeIfAny(element), materials);
  // Inverses and materials share one properties group, and the element keeps a single child.
  EXPECT_EQ(kvn::ifc::makeInversesDataNodeIfAny(element)->getParent(), materials->getParent());
  EXPECT_EQ(element->getChildren()->size(), 1u);
  // Without an element there is no group and no failure.
  EXPECT_EQ(kvn::ifc::makeMaterialsDataNodeIfAny(nullptr), nullptr);
}

TEST(IfcSetReaders, MembersOfOtherKindsAndSetsWithoutValues)
{
  const std::string data =
      "#1=IFCPROPERTYSINGLEVALUE('Ref',$,IFCLABEL('x'),$);\n"
      "#2=IFCCOMPLEXPROPERTY('C',$,'u',(#1));\n"
      "#3=IFCPROPERTYSET('0000000000000000000003',$,'Complex',$,(#2,#1));\n"
      "#4=IFCWALL('0000000000000000000004',$,$,$,$,$,$,$,$);\n"
      "#5=IFCPROPERTYSET('0000000000000000000005',$,'Odd',$,(#1,#4,#1));\n"
      "#6=IFCELEMENTQUANTITY('0000000000000000000006',$,'Bare',$,$,$);\n"
      "#7=IFCDOORLININGPROPERTIES('0000000000000000000007',$,'Lining',$,0.05,$,$,$,$,$,$,$,$,$,$,$,$);\n"
      "#8=IFCPROPERTYSINGLEVALUE('sill HEIGHT',$,IFCLENGTHMEASURE(0.75),$);\n"
      "#9=IFCPROPERTYSET('0000000000000000000009',$,'Constraints',$,(#2,#8));\n";
  kvntest::StepModel m("IFC4X3", data);
  DisplayRows rows;
  // The complex property gives no row and does not stop the reading: the plain property after it
  // is still shown.
  ASSERT_TRUE(kvn::ifc::getPSetProperty(m.id(3), rows));
  EXPECT_EQ(texts(rows), (std::vector<std::string>{"GlobalId=0000000000000000000003", "Name=Complex", "Ref=x"}));
  rows.clear();
  EXPECT_FALSE(kvn::ifc::getPSetProperty(m.id(5), rows)) << "a member that is no property ends the set";
  // The rows read before the wall remain, and the property listed again after it is not reached,
  // so Ref stands once.
  EXPECT_EQ(texts(rows), (std::vector<std::string>{"GlobalId=0000000000000000000005", "Name=Odd", "Ref=x"}));
  rows.clear();
  // Even here the set's own rows are written before the missing quantities make the call fail: a
  // false result does not mean the list is empty.
  EXPECT_FALSE(kvn::ifc::getQSetProperty(m.id(6), rows));
  EXPECT_EQ(texts(rows), (std::vector<std::string>{"GlobalId=0000000000000000000006", "Name=Bare"}));
  rows.clear();
  ASSERT_TRUE(kvn::ifc::getPSetProperty(m.id(7), rows)) << "a predefined set is walked";
  // The lower-case label is that of the attribute walk; a property set's own members are labelled
  // with the names from the file.
  EXPECT_EQ(valueOf(rows, "liningdepth"), "0.05");
  // Passes over the complex property and matches 'sill HEIGHT' without regard to case.
  EXPECT_EQ(kvn::ifc::getPSetPropertyValue(m.open(9), OD_T("Sill Height")), "0.75");
  // A wall is no set at all, so the call fails.
  EXPECT_FALSE(kvn::ifc::getPSetProperty(m.id(4), rows));
}

TEST(IfcSetReaders, QuantitySetRows)
{
  Building m;
  DisplayRows rows;
  ASSERT_TRUE(kvn::ifc::getQSetProperty(m.id(73), rows));
  // The rows come in a fixed order: the set's identity, its method of measurement, then each
  // quantity under its own name.
  EXPECT_EQ(texts(rows), (std::vector<std::string>{"GlobalId=0000000000000000000073",
                                                   "Name=Qto_WallBaseQuantities", "MethodOfMeasurement=gross",
                                                   "Length=5", "Count=3"}));
}

// Translates the group words, as a translation installed in the program would.
class GroupWords : public QTranslator
{
public:
  // The context is ignored. For a word it does not know it returns a null string, on which Qt
  // falls back to the source text.
  QString translate(const char*, const char* source, const char*, int) const override
  {
    const std::map<std::string, const char*> words{{"properties", "Eigenschaften"}, {"psets", "Eigenschaftss\xc3\xa4tze"}};
    const auto found = words.find(source);
    return found == words.end() ? QString() : QString::fromUtf8(found->second);
  }
};

TEST(IfcDoorWindowData, SillHeightAndAreaFromTheSetNodesWithAndWithoutATranslation)
{
  Building m;
  // QCoreApplication keeps a reference to argc, so argc and argv are declared before the
  // application and outlive it.
  int argc = 1;
  char name[] = "t";
  char* argv[] = {name};
  // Made here only when the process has none yet, since Qt allows a single application object.
  std::unique_ptr<QCoreApplication> app;
  if (!QCoreApplication::instance())
    app.reset(new QCoreApplication(argc, argv));
  // Builds a node for an instance and hangs its property and quantity sets beneath it, the form
  // the door and window readers expect.
  auto nodeOf = [&](int number) {
    kvn::ifc::RepresentationNodePtr node = kvn::ifc::model::RepresentationNode::create();
    node->setDAIObjId(m.id(number));
    kvn::ifc::collectPSetsAndQSets(node, false);
    return node;
  };
  // In the second round the group nodes are made while the translation is installed. The readers
  // must still find the sets, and the row labels must not change.
  for (bool translated : {false, true})
  {
    GroupWords words;
    if (translated)
      QCoreApplication::installTranslator(&words);
    DisplayRows rows;
    ASSERT_TRUE(kvn::ifc::getMainViewAdditionalDataForDoor(nodeOf(4).get(), rows));
    EXPECT_EQ(texts(rows), (std::vector<std::string>{"Sill Height=0.9", "Area=1.89"})) << translated;
    // The readers append, so the door's rows have to go before the window is read.
    rows.clear();
    ASSERT_TRUE(kvn::ifc::getMainViewAdditionalDataForWindow(nodeOf(8).get(), rows));
    // The window reader is expected to give the sill height and no area.
    EXPECT_EQ(texts(rows), std::vector<std::string>{"Sill Height=0.9"}) << translated;
    if (translated)
      QCoreApplication::removeTranslator(&words);
  }
  DisplayRows rows;
  // A null node is refused, while the window reader accepts a node without sets below and simply
  // adds no rows.
  EXPECT_FALSE(kvn::ifc::getMainViewAdditionalDataForDoor(nullptr, rows));
  EXPECT_TRUE(kvn::ifc::getMainViewAdditionalDataForWindow(kvn::ifc::model::RepresentationNode::create().get(), rows));
  EXPECT_TRUE(rows.empty());
  // Set nodes straight under "properties"; a constraints set whose instance is gone.
  kvn::ifc::RepresentationNodePtr door = kvn::ifc::model::RepresentationNode::create();
  kvn::ifc::RepresentationNodePtr properties = kvn::ifc::makePropsNodeIfAny(door, false);
  // 13 is a set in the model; 0 means that the node gets no instance id.
  for (int number : {13, 0})
  {
    kvn::ifc::RepresentationNodePtr set = kvn::ifc::model::RepresentationNode::create();
    // The sets are told apart by the node's name, and the capitals show that its case does not
    // matter.
    set->setName(number ? OD_T("DIMENSIONS") : OD_T("constraints"));
    if (number)
      set->setDAIObjId(m.id(number));
    // Both directions are linked here: the set knows its parent and the parent lists the set.
    set->setParent(properties);
    properties->appendChild(set, false);
  }
  // The set without an instance makes the call fail, yet the area from the other set is still
  // delivered.
  EXPECT_FALSE(kvn::ifc::getMainViewAdditionalDataForDoor(door.get(), rows));
  EXPECT_EQ(texts(rows), std::vector<std::string>{"Area=1.89"});
}

// Writes a subtree as "name:type" lines, two spaces deeper for each level. Depth is the level of
// the children being printed, and levels from maxDepth on are cut off. Properties groups are left
// out together with what lies below them, so the result shows where elements stand and not what
// they carry.
std::vector<std::string> shape(const NodePtr& node, int depth, int maxDepth)
{
  std::vector<std::string> out;
  for (const NodePtr& child : *node->getChildren())
  {
    if (child->getDataType() == AttribDataNode::Properties)
      continue;
    out.push_back(std::string(std::size_t(depth) * 2, ' ') + child->getName().toStdString() + ":" +
                  child->getType().toStdString());
    if (depth + 1 < maxDepth)
      for (const std::string& s : shape(child, depth + 1, maxDepth))
        out.push_back(s);
  }
  return out;
}

TEST(IfcModelElementTree, ElementsByDomainClassAndType)
{
  Building m;
  const NodePtr root = AttribDataNode::create(kvn::ifc::kVersionUnknown);
  ASSERT_TRUE(kvn::ifc::collectModelElements(m.model, root));
  // Six levels reach from the domains down to an element under its type: "Wall A:wall" is printed
  // at depth 5, behind ten spaces.
  const std::vector<std::string> tree = shape(root, 0, 6);
  // Typed elements stand under their type inside a "typed" group, elements without a type straight
  // under their class, like Wall C. An instance without a name shows nothing before the colon.
  const std::vector<std::string> expected{
      "domains:domains",
      "  architecture:architecture",
      "    openingelements:openingelements",
      "      Door hole:openingelement",
      "      :openingelement",
      "  sharedbldgelements:sharedbldgelements",
      "    walls:walls",
      "      typed:typed",
      "        Brick wall:walltype",
      "          Wall A:wall",
      "          Wall B:wall",
      "      Wall C:wall",
      "    doors:doors",
      "      Garden door:door",
      "    windows:windows",
      "      Kitchen window:window",
      "    slabs:slabs",
      "      Terrace slab:slab",
      "    coverings:coverings",
      "      Tiles:covering",
      "      Screed:covering",
      "      :covering",
      "    columns:columns",
      "      Column:column",
      "    members:members",
      "      Rail:member",
      "  sharedcomponentelements:sharedcomponentelements",
      "    fasteners:fasteners",
      "      Bolt:fastener",
      "  structuralelements:structuralelements",
      "    surfacefeatures:surfacefeatures",
      "      Mark A:surfacefeature",
      "      Mark B:surfacefeature"};
  EXPECT_EQ(tree, expected);
  // Element nodes carry their sets, material and relations.
  const NodePtr wallC = root->getChildren()->at(0)->getChildren()->at(1)->getChildren()->at(0)->getChildren()->at(1);
  // Reached by position: domains, then sharedbldgelements, then walls, whose second child follows
  // the "typed" group. A change in the order above breaks this path first.
  ASSERT_EQ(wallC->getName(), "Wall C");
  EXPECT_EQ(wallC->getDaiId(), m.id(61));
  ASSERT_FALSE(wallC->getChildren()->empty());
  // This is the group that shape() skips, so it has to be checked here.
  EXPECT_EQ(wallC->getChildren()->at(0)->getDataType(), AttribDataNode::Properties);

  // A missing model or a missing root is refused.
  EXPECT_FALSE(kvn::ifc::collectModelElements(OdDAI::ModelPtr(), root));
  EXPECT_FALSE(kvn::ifc::collectModelElements(m.model, nullptr));
  kvntest::StepModel empty("IFC4X3", "#1=IFCMATERIAL('Brick',$,$);\n");
  const NodePtr untouched = AttribDataNode::create(kvn::ifc::kVersionUnknown);
  // A model with a material but no element gives false, and the root is left without even an empty
  // domains node.
  EXPECT_FALSE(kvn::ifc::collectModelElements(empty.model, untouched));
  EXPECT_TRUE(untouched->getChildren()->empty());
}

TEST(IfcModelElementTree, ATypeSharedByTwoClassesStaysUnderTheFirst)
{
  // A proxy type is given to a wall and a slab by one relation, so the same type belongs under two
  // classes.
  const std::string data = "#1=IFCBUILDINGELEMENTPROXYTYPE('0000000000000000000001',$,'Shared',$,$,$,$,$,$,.NOTDEFINED.);\n"
                           "#2=IFCWALL('0000000000000000000002',$,'W',$,$,$,$,$,$);\n"
                           "#3=IFCSLAB('0000000000000000000003',$,'S',$,$,$,$,$,$);\n"
                           "#4=IFCRELDEFINESBYTYPE('0000000000000000000004',$,$,$,(#2,#3),#1);\n";
  kvntest::StepModel m("IFC4X3", data);
  const NodePtr root = AttribDataNode::create(kvn::ifc::kVersionUnknown);
  ASSERT_TRUE(kvn::ifc::collectModelElements(m.model, root));
  // The type is placed once, under walls, and brings the slab with it. The slabs group is still
  // made but stays empty, because the slab is not listed a second time.
  EXPECT_EQ(shape(root, 0, 6), (std::vector<std::string>{"domains:domains", "  sharedbldgelements:sharedbldgelements",
                                                        "    walls:walls", "      typed:typed",
                                                        "        Shared:buildingelementproxytype", "          W:wall",
                                                        "          S:slab", "    slabs:slabs"}));
}
// The outside reader's value of an attribute as this system's text; empty
// when it is of a form the comparison does not cover (references, lists).
QString outsideText(const QJsonValue& v)
{
  if (v.isString())
    return v.toString();
  // Six significant digits, the precision the readers under test use, so both sides round alike.
  if (v.isDouble())
    return QString::number(v.toDouble(), 'g', 6);
  return QString();
}

TEST(IfcAttributeReadersOutside, PlainAttributesAndSetValuesMatchTheOutsideReader)
{
  // The directory and the file in it go away with this object, so it has to live until the outside
  // reader is done.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("building.ifc"));
  {
    // The inner block closes the file before the outside reader opens it; otherwise part of the
    // text could still be in the buffer.
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromStdString(kvntest::stepFile("IFC4X3_ADD2", kvntest::readerBuilding())));
  }
  // The same building, read by this system.
  Building m;
  const OdDAIObjectIds elements = m.model->getEntityExtent("IfcElement");
  const OdDAIObjectIds singles = m.model->getEntityExtent("IfcPropertySingleValue");
  const OdDAIObjectIds quantities = m.model->getEntityExtent("IfcPhysicalSimpleQuantity");
  QStringList ids;
  // Collects the handles of all elements, single values and quantities. The same numbers are the
  // keys under which the outside reader's answer is looked up later.
  for (const OdDAIObjectIds* list : {&elements, &singles, &quantities})
    for (const OdDAIObjectId& id : *list)
      ids << QString::number(id.getHandle());
  kvn::testing::IfcCheck check = kvn::testing::kvnIfcCheck(
      path, {QStringLiteral("--ids"), ids.join(QLatin1Char(',')), QStringLiteral("--no-meshes"), QStringLiteral("--no-schema")});
  KVN_IFC_CHECK_REQUIRED(check);
  ASSERT_TRUE(check.ok) << check.error.toStdString();
  const QJsonObject instances = check.json.value("instances").toObject();
  int compared = 0;
  for (const OdDAIObjectId& id : elements)
  {
    const QJsonObject attributes =
        instances.value(QString::number(id.getHandle())).toObject().value("attributes").toObject();
    // An instance missing from the answer would leave nothing to compare, so it counts as a
    // failure.
    ASSERT_FALSE(attributes.isEmpty()) << id.getHandle();
    DisplayRows rows, none;
    ASSERT_TRUE(kvn::ifc::getAttributes(id, rows, none, none, none));
    for (const auto& row : rows)
    {
      // A slash marks a row from a referenced instance; the comparison covers the element's own
      // attributes.
      if (row.first.contains(QLatin1Char('/')))
        continue;
      // Looked up by comparing names without case, because the labels here are in lower case and
      // the outside reader keeps the schema's spelling.
      for (auto a = attributes.begin(); a != attributes.end(); ++a)
        if (a.key().compare(row.first, Qt::CaseInsensitive) == 0)
        {
          const QString theirs = outsideText(a.value());
          // References, lists and unset attributes have no text on the other side and are passed
          // over.
          if (theirs.isEmpty())
            continue;
          EXPECT_EQ(row.second, theirs) << "#" << id.getHandle() << " " << row.first.toStdString();
          ++compared;
        }
    }
  }
  // Every single value and quantity the set readers show.
  for (const OdDAIObjectId& id : m.model->getEntityExtent("IfcPropertySet"))
  {
    DisplayRows rows;
    ASSERT_TRUE(kvn::ifc::getPSetProperty(id, rows));
    for (const OdDAIObjectId& member : kvn::ifc::referencedIds(id.openObject()->getAttr("hasproperties")))
    {
      const QJsonObject attributes =
          instances.value(QString::number(member.getHandle())).toObject().value("attributes").toObject();
      // A member that is no single value was not asked for, so its name is empty here and matches
      // no property row.
      const QString name = attributes.value("Name").toString();
      for (const auto& row : rows)
        if (row.first == name)
        {
          EXPECT_EQ(row.second, outsideText(attributes.value("NominalValue"))) << name.toStdString();
          ++compared;
        }
    }
  }
  for (const OdDAIObjectId& id : m.model->getEntityExtent("IfcElementQuantity"))
  {
    DisplayRows rows;
    ASSERT_TRUE(kvn::ifc::getQSetProperty(id, rows));
    for (const OdDAIObjectId& member : kvn::ifc::referencedIds(id.openObject()->getAttr("quantities")))
    {
      const QJsonObject attributes =
          instances.value(QString::number(member.getHandle())).toObject().value("attributes").toObject();
      const QString name = attributes.value("Name").toString();
      QString theirs;
      // Each kind of quantity keeps its number in an attribute of its own, so the one that is
      // present supplies the text.
      for (const char* key : {"LengthValue", "AreaValue", "VolumeValue", "CountValue", "WeightValue", "TimeValue"})
        if (attributes.contains(QLatin1String(key)))
          theirs = outsideText(attributes.value(QLatin1String(key)));
      for (const auto& row : rows)
        if (row.first == name)
        {
          EXPECT_EQ(row.second, theirs) << name.toStdString();
          ++compared;
        }
    }
  }
  // Guards against an empty success: values without a counterpart are skipped silently, so a
  // mismatch in names alone would otherwise let the test pass with nothing compared.
  EXPECT_GT(compared, 40);
}
} // namespace
