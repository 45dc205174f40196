// New sites and buildings next to existing ones: the site's composition
// cases, the building's placement copies and parent aggregation, and a
// failure that leaves the model as it was.
#include "kvnIfcSpatialAdders.h"

#include "kvnIfcStepText.h"
#include "kvnIfcUnits.h"

#include "OdError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using kvn::ifc::referencedId;
using kvn::ifc::referencedIds;

// Makes one data line. The zeros before the number are fixed, so n has to be a single digit to
// keep the global id at 22 characters. The composition is given without its dots.
std::string site(int n, const char* composition)
{
  return "#" + std::to_string(n) + "=IFCSITE('000000000000000000000" + std::to_string(n) +
         "',$,'Old site',$,'Lot',$,$,'Long',." + composition + ".,(48,10,0),(11,30,0),520.,'T-7',$);\n";
}

// Reads an attribute as text whichever way the value holds it: get gives a null pointer for
// another type, so the kinds are tried in turn. An unset attribute, a number or a reference comes
// out as an empty text, so a check for unset needs testAttr.
QString text(const OdDAI::ApplicationInstancePtr& i, const char* name)
{
  const OdRxValue v = i->getAttr(name);
  if (const OdString* s = v.get<OdString>())
    return s->toQString();
  if (const OdDAI::Enum* e = v.get<OdDAI::Enum>())
    return QString::fromLatin1(e->getTextValue());
  if (const OdRxValue::Enum* e = v.get<OdRxValue::Enum>())
    return e->text.toQString();
  return QString();
}

// Keeps the order of the list, so a comparison checks the order of a relation's members as well as
// who they are.
std::vector<std::uint64_t> numbers(const OdDAIObjectIds& ids)
{
  std::vector<std::uint64_t> out;
  for (const OdDAIObjectId& id : ids)
    out.push_back(id.getHandle());
  return out;
}

// The old site's composition decides the outcome: an element site is put inside the new one, a
// complex site without parts gets a partial one outside any aggregation, and a partial site gets a
// sibling under the same parent.
TEST(IfcSpatialAdders, ASiteJoinsTheAggregationItsCompositionCalls)
{
  for (const char* schema : {"IFC4", "IFC4X3"})
  {
    SCOPED_TRACE(schema);
    // #1 an element site under the project, #3 a complex site without parts, #4 a partial part of #5.
    const std::string data = "#9=IFCPROJECT('0000000000000000000009',$,'P',$,$,$,$,$,$);\n" + site(1, "ELEMENT") +
                             "#2=IFCRELAGGREGATES('0000000000000000000002',$,$,$,#9,(#1));\n" + site(3, "COMPLEX") +
                             site(4, "PARTIAL") + site(5, "COMPLEX") +
                             "#6=IFCRELAGGREGATES('0000000000000000000006',$,$,$,#5,(#4));\n";
    kvntest::StepModel m(schema, data);
    const OdDAIObjectId made = kvn::ifc::makeSiteNextTo(OD_T("Site 1"), OD_T("This is a new site"), m.id(1));
    ASSERT_FALSE(made.isNull());
    OdDAI::ApplicationInstancePtr s = made.openObject();
    EXPECT_EQ(text(s, "name"), "Site 1");
    EXPECT_EQ(text(s, "description"), "This is a new site");
    EXPECT_EQ(text(s, "objecttype"), "Lot");
    EXPECT_EQ(text(s, "landtitlenumber"), "T-7");
    EXPECT_EQ(text(s, "compositiontype"), "COMPLEX");
    // The old site changes as well: #1 was written as an element site and is now a part of the new
    // complex one.
    EXPECT_EQ(text(m.open(1), "compositiontype"), "PARTIAL");
    EXPECT_NE(text(s, "globalid"), text(m.open(1), "globalid"));
    // The new site takes the old one's place under the project and holds it.
    EXPECT_EQ(numbers(referencedIds(m.open(2)->getAttr("relatedobjects"))), std::vector<std::uint64_t>{made.getHandle()});
    // The test knows no number for the new aggregation, so it is reached from the old site's
    // inverse attribute.
    const OdDAIObjectIds parts = referencedIds(m.open(1)->getInverseAttr("decomposes"));
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(referencedId(parts[0].openObject()->getAttr("relatingobject")), made);

    // A complex site without parts: the new one is partial and in no aggregation.
    const OdDAIObjectId lone = kvn::ifc::addIfcSite(OD_T(""), OD_T(""), m.id(3));
    ASSERT_FALSE(lone.isNull());
    EXPECT_EQ(text(lone.openObject(), "compositiontype"), "PARTIAL");
    // An empty name is left unset and not stored as an empty text; the text helper could not tell
    // the two apart.
    EXPECT_FALSE(lone.openObject()->testAttr("name"));
    EXPECT_TRUE(referencedIds(lone.openObject()->getInverseAttr("decomposes")).isEmpty());

    // A partial site: a sibling in its parent's list.
    const OdDAIObjectId sibling = kvn::ifc::addIfcSite(OD_T("S"), OD_T(""), m.id(4));
    EXPECT_EQ(numbers(referencedIds(m.open(6)->getAttr("relatedobjects"))),
              (std::vector<std::uint64_t>{4, sibling.getHandle()}));

    // An instance that is no site, here relation #2, and a null id both give a null id back
    // instead of an exception.
    EXPECT_TRUE(kvn::ifc::makeSiteNextTo(OD_T("x"), OD_T(""), m.id(2)).isNull());
    EXPECT_TRUE(kvn::ifc::makeSiteNextTo(OD_T("x"), OD_T(""), OdDAIObjectId()).isNull());
  }
}

TEST(IfcSpatialAdders, ABuildingGetsItsOwnPlacementAndJoinsItsOneParent)
{
  for (const char* schema : {"IFC4", "IFC4X3"})
  {
    SCOPED_TRACE(schema);
    // Building #5 stands on local placement #4, relative to #3, and building #9 on a grid
    // placement. Building #10 is listed by two aggregations, #11 and #12, so it has no single
    // parent.
    const std::string data =
        "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n#3=IFCLOCALPLACEMENT($,#2);\n"
        "#4=IFCLOCALPLACEMENT(#3,#2);\n"
        "#5=IFCBUILDING('0000000000000000000005',$,'B',$,'Hall',#4,$,'Long B',.ELEMENT.,12.5,3,$);\n"
        "#6=IFCSITE('0000000000000000000006',$,'S',$,$,$,$,$,.ELEMENT.,$,$,$,$,$);\n"
        "#7=IFCRELAGGREGATES('0000000000000000000007',$,$,$,#6,(#5));\n"
        "#8=IFCGRIDPLACEMENT(#20,$);\n"
        "#9=IFCBUILDING('0000000000000000000009',$,'G',$,$,#8,$,$,.ELEMENT.,$,$,$);\n"
        "#10=IFCBUILDING('0000000000000000000010',$,'Two',$,$,$,$,$,.ELEMENT.,$,$,$);\n"
        "#11=IFCRELAGGREGATES('0000000000000000000011',$,$,$,#6,(#10));\n"
        "#12=IFCRELAGGREGATES('0000000000000000000012',$,$,$,#9,(#10));\n"
        "#20=IFCVIRTUALGRIDINTERSECTION((#21,#22),(0.,0.,0.));\n";
    kvntest::StepModel m(schema, data);
    const OdDAIObjectId made = kvn::ifc::makeBuildingNextTo(OD_T("Building 1"), OD_T("This is a new building"), m.id(5));
    ASSERT_FALSE(made.isNull());
    OdDAI::ApplicationInstancePtr b = made.openObject();
    EXPECT_EQ(text(b, "objecttype"), "Hall");
    EXPECT_EQ(text(b, "longname"), "Long B");
    const OdRxValue height = b->getAttr("elevationofrefheight");
    ASSERT_NE(height.get<double>(), nullptr);
    EXPECT_EQ(*height.get<double>(), 12.5);
    const OdDAIObjectId placement = referencedId(b->getAttr("objectplacement"));
    ASSERT_FALSE(placement.isNull());
    // The copy is shallow: the new building gets a placement instance of its own, but that
    // instance refers to the same parent #3 and the same axis #2 as the old one.
    EXPECT_NE(placement, m.id(4));
    EXPECT_EQ(referencedId(placement.openObject()->getAttr("placementrelto")), m.id(3));
    EXPECT_EQ(referencedId(placement.openObject()->getAttr("relativeplacement")), m.id(2));
    EXPECT_EQ(numbers(referencedIds(m.open(7)->getAttr("relatedobjects"))),
              (std::vector<std::uint64_t>{5, made.getHandle()}));

    const OdDAIObjectId grid = kvn::ifc::addIfcBuilding(OD_T("G2"), OD_T(""), m.id(9));
    ASSERT_FALSE(grid.isNull());
    const OdDAIObjectId gridPlacement = referencedId(grid.openObject()->getAttr("objectplacement"));
    // The copy keeps the class of its source and does not turn into a local placement.
    EXPECT_EQ(gridPlacement.openObject()->typeName(), "ifcgridplacement");
    EXPECT_NE(gridPlacement, m.id(8));

    // Two parent aggregations: part of neither.
    const OdDAIObjectId orphan = kvn::ifc::addIfcBuilding(OD_T("T2"), OD_T(""), m.id(10));
    ASSERT_FALSE(orphan.isNull());
    // With two lists to choose from the building joins neither, yet it is still made; both lists
    // keep just #10.
    EXPECT_EQ(numbers(referencedIds(m.open(11)->getAttr("relatedobjects"))), std::vector<std::uint64_t>{10});
    EXPECT_EQ(numbers(referencedIds(m.open(12)->getAttr("relatedobjects"))), std::vector<std::uint64_t>{10});
    EXPECT_TRUE(kvn::ifc::makeBuildingNextTo(OD_T("x"), OD_T(""), m.id(6)).isNull());
  }
}

// A placement that cannot be copied is reported by an exception and not by a null id, and a caller
// may then count on an unchanged model.
TEST(IfcSpatialAdders, ABuildingWhosePlacementCannotBeCopiedLeavesTheModelAsItWas)
{
  const std::string data = "#1=IFCLINEARPLACEMENT($,$,$);\n"
                           "#2=IFCBUILDING('0000000000000000000002',$,'B',$,'Hall',#1,$,$,.ELEMENT.,$,$,$);\n"
                           "#3=IFCSITE('0000000000000000000003',$,'S',$,$,$,$,$,.ELEMENT.,$,$,$,$,$);\n"
                           "#4=IFCRELAGGREGATES('0000000000000000000004',$,$,$,#3,(#2));\n";
  kvntest::StepModel m("IFC4X3", data);
  const std::uint64_t before = m.model->instanceCount();
  try
  {
    kvn::ifc::addIfcBuilding(OD_T("Building 1"), OD_T(""), m.id(2));
    ADD_FAILURE() << "no error";
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
  // The total alone would miss a changed member list, so the members of #4 are read as well, and
  // the extent shows that #2 is still the one building.
  EXPECT_EQ(m.model->instanceCount(), before);
  EXPECT_EQ(m.model->getEntityExtent("ifcbuilding").size(), 1u);
  EXPECT_EQ(numbers(referencedIds(m.open(4)->getAttr("relatedobjects"))), std::vector<std::uint64_t>{2});
}
} // namespace
