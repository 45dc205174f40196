// Combining one IFC model into another: one project, one unit assignment and
// the second's contexts afterwards, lengths in the second's unit, GlobalIds
// unique, and refusals that leave the second as it was.
#include "OdIfcFile.h"
#include "OdIfcModelOps.h"
#include "kvnIfcCheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <set>
#include <string>

namespace
{
using OdIfc::ModelOps::CombineReport;
using OdIfc::ModelOps::ifcCombineModels;

// Each instance in data must bring its own line end, since ENDSEC follows directly.
std::string fileText(const char* schema, const std::string& data)
{
  return std::string("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
                     "FILE_NAME('t.ifc','2026-01-01T00:00:00',('a'),('o'),'p','s','');\nFILE_SCHEMA(('") +
         schema + "'));\nENDSEC;\nDATA;\n" + data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

OdIfcFilePtr readText(const std::string& text)
{
  // Static, so the services outlive every file returned from here.
  static OdStaticRxObject<OdExIfcHostAppServices> services;
  OdIfcFilePtr file = services.createDatabase(0);
  // EXPECT and not ASSERT, because an ASSERT cannot leave a function that returns a value. A
  // failed read is reported and the file is still handed back.
  EXPECT_EQ(file->readBuffer(text.data(), text.size()), eOk) << file->errorMessage().toUtf8();
  return file;
}

// A project in the length unit given, with a site at (1000, 2000, 0) holding
// a wall 500 along x, a "Model" context with its "Body" subcontext, an extra
// context when asked, and a free property of 200 length units.
std::string siteModel(const char* tag, const char* lengthPrefix, const char* wallGuid, bool planContext)
{
  // The tag picks the GlobalIds of the project, the site and the relationships, so models "A" and
  // "B" clash in none of them. The wall's id comes from the caller, who can make it clash.
  const std::string t(tag);
  std::string s;
  s += "#1=IFCPROJECT('" + std::string(t == "A" ? "0YvctVUKr0kugbFTf53O9L" : "1YvctVUKr0kugbFTf53O9L") +
       "',$,'Project" + t + "',$,$,$,$,(#20" + (planContext ? ",#25" : "") + "),#10);\n";
  s += "#10=IFCUNITASSIGNMENT((#11,#12));\n";
  // The prefix goes in as file text: ".MILLI." for millimetres, "$" for plain metres.
  s += "#11=IFCSIUNIT(*,.LENGTHUNIT.," + std::string(lengthPrefix) + ",.METRE.);\n";
  s += "#12=IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.);\n";
  s += "#20=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#21,$);\n";
  s += "#21=IFCAXIS2PLACEMENT3D(#22,$,$);\n#22=IFCCARTESIANPOINT((0.,0.,0.));\n";
  // The subcontext hangs on #20 and is not in the project's own list of contexts.
  s += "#23=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',*,*,*,*,#20,$,.MODEL_VIEW.,$);\n";
  if (planContext)
    s += "#25=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Plan',2,1.E-05,#26,$);\n#26=IFCAXIS2PLACEMENT3D(#27,$,$);\n"
         "#27=IFCCARTESIANPOINT((7.,0.,0.));\n";
  s += "#30=IFCSITE('" + std::string(t == "A" ? "2Pp1qUe3z0cRh5JXHXg8dA" : "3Pp1qUe3z0cRh5JXHXg8dA") + "',$,'Site" + t +
       "',$,$,#31,$,$,$,$,$,$,$,$);\n";
  s += "#31=IFCLOCALPLACEMENT($,#32);\n#32=IFCAXIS2PLACEMENT3D(#33,$,$);\n#33=IFCCARTESIANPOINT((1000.,2000.,0.));\n";
  s += "#40=IFCRELAGGREGATES('" + std::string(t == "A" ? "1x3Qf9Tnz6eQAP0cvVXk4W" : "2x3Qf9Tnz6eQAP0cvVXk4W") +
       "',$,$,$,#1,(#30));\n";
  s += "#50=IFCWALL('" + std::string(wallGuid) + "',$,'Wall" + t + "',$,$,#51,$,$,$);\n";
  // The wall is placed relative to the site's #31, so its own coordinates read 500 and not 1500.
  s += "#51=IFCLOCALPLACEMENT(#31,#52);\n#52=IFCAXIS2PLACEMENT3D(#53,$,$);\n#53=IFCCARTESIANPOINT((500.,0.,0.));\n";
  s += "#60=IFCRELCONTAINEDINSPATIALSTRUCTURE('" +
       std::string(t == "A" ? "0bJgOJ9Dj6o8HgMP0Ie1Xm" : "1bJgOJ9Dj6o8HgMP0Ie1Xm") + "',$,$,$,(#50),#30);\n";
  // Nothing refers to this property. Its length sits in a typed value and not in a plain length
  // attribute, so it tests that conversion separately.
  s += "#70=IFCPROPERTYSINGLEVALUE('Width',$,IFCLENGTHMEASURE(200.),$);\n";
  return fileText("IFC4X3_ADD2", s);
}

const char* kWallA = "3vB2YO$MX4xv5uCqZZG05x";
const char* kWallB = "0vB2YO$MX4xv5uCqZZG05y";

// Gives the first instance with that name, or a null pointer when there is none.
OdDAI::ApplicationInstancePtr named(OdDAI::Model* model, const char* entity, const char* name)
{
  for (const OdDAIObjectId& id : model->getEntityExtent(entity))
  {
    OdString text;
    if (id.openObject()->getAttr("name") >> text && text == OdString(name))
      return id.openObject();
  }
  return OdDAI::ApplicationInstancePtr();
}

// Reads the product's own location, relative to its parent placement. The array is empty for a
// null product or an unreadable path, so a test should check the size before it indexes.
OdDoubleArray placementOf(const OdDAI::ApplicationInstancePtr& product)
{
  OdDAI::AttributeDataBlock block;
  block.putPath("objectplacement/relativeplacement/location/coordinates");
  OdDoubleArray xyz;
  if (product && block.readFrom(product.get()))
    block.value() >> xyz;
  return xyz;
}

// A set drops repeats, so its size matches the number of IfcRoot instances exactly when no
// GlobalId occurs twice.
std::set<std::string> globalIds(OdDAI::Model* model)
{
  std::set<std::string> ids;
  for (const OdDAIObjectId& id : model->getEntityExtent("IfcRoot"))
  {
    OdString text;
    id.openObject()->getAttr("globalid") >> text;
    ids.insert(text.toUtf8());
  }
  return ids;
}

TEST(IfcCombineModels, AMillimetreSiteJoinsAMetreProjectAsOneProject)
{
  // The first is in millimetres and has the extra "Plan" context; the second is in metres without
  // it.
  OdIfcFilePtr a = readText(siteModel("A", ".MILLI.", kWallA, true));
  OdIfcFilePtr b = readText(siteModel("B", "$", kWallB, false));
  OdDAI::ModelPtr first = a->getModel(OdDAI::Model::kReadWrite), second = b->getModel(OdDAI::Model::kReadWrite);
  const std::uint64_t firstCount = first->instanceCount();
  CombineReport report;
  const OdDAIObjectId project = ifcCombineModels(first, second, OdIfc::ModelOps::MergeLevel(2), &report);
  ASSERT_TRUE(project.isValid());
  // The id returned is the project the second already had, not a copy of the first's.
  EXPECT_EQ(project, second->getEntityExtent("IfcProject")[0]);
  EXPECT_EQ(first->instanceCount(), firstCount) << "the first stays as it was";
  // One millimetre is 0.001 of the second's metre.
  EXPECT_DOUBLE_EQ(report.lengthScale, 0.001);
  EXPECT_EQ(report.newGlobalIds, 0u);

  EXPECT_EQ(second->getEntityExtent("IfcProject").size(), 1u);
  EXPECT_EQ(second->getEntityExtent("IfcUnitAssignment").size(), 1u);
  // Each model brings a length and an area unit; two remain of the four.
  EXPECT_EQ(second->getEntityExtent("IfcSIUnit").size(), 2u) << "the units stand for each other by type";
  // "Model" and "Body" matched; "Plan" is new and joins the second's project.
  EXPECT_EQ(second->getEntityExtent("IfcGeometricRepresentationContext").size(), 3u);
  OdDAIObjectIds contexts;
  ASSERT_TRUE(project.openObject()->getAttr("representationcontexts") >> contexts);
  // Two and not three, because "Body" belongs to its parent context. The second's own "Model"
  // keeps its place, so the new "Plan" is at index 1.
  ASSERT_EQ(contexts.size(), 2u);
  OdString type;
  contexts[1].openObject()->getAttr("contexttype") >> type;
  EXPECT_EQ(type, OdString(OD_T("Plan")));
  // The replaced context's placement is left behind, the new one's is converted.
  EXPECT_EQ(second->getEntityExtent("IfcAxis2Placement3D").size(), 3u + 3u);

  // The first's aggregation now leads from the second's project.
  int fromProject = 0;
  for (const OdDAIObjectId& id : second->getEntityExtent("IfcRelAggregates"))
  {
    OdDAIObjectId relating;
    id.openObject()->getAttr("relatingobject") >> relating;
    fromProject += relating == project;
  }
  // The second's own aggregation and the one copied from the first, whose relating object was the
  // first's project.
  EXPECT_EQ(fromProject, 2);

  OdDoubleArray site = placementOf(named(second, "IfcSite", "SiteA"));
  ASSERT_EQ(site.size(), 3u);
  // 1000 mm times 0.001 gives 1 m, and 2000 mm gives 2 m.
  EXPECT_DOUBLE_EQ(site[0], 1.0);
  EXPECT_DOUBLE_EQ(site[1], 2.0);
  OdDoubleArray wall = placementOf(named(second, "IfcWall", "WallA"));
  ASSERT_EQ(wall.size(), 3u);
  // The wall's offset from its site is scaled once: 500 mm becomes 0.5 m.
  EXPECT_DOUBLE_EQ(wall[0], 0.5);
  EXPECT_EQ(placementOf(named(second, "IfcSite", "SiteB"))[0], 1000.0) << "the second's own lengths stay";
  const std::string written = b->writeText(false);
  // 200 mm becomes 0.2 m. The search text stops after "0.2", so further digits from rounding do no
  // harm, and the second's own 200. cannot match it.
  EXPECT_NE(written.find("IFCLENGTHMEASURE(0.2"), std::string::npos) << "a typed length converted too";

  // Read back by the toolkit and by the outside reader: every product of both.
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("merged.ifc"));
  ASSERT_EQ(b->writeFile(OdString::fromQString(path), false), eOk);
  static OdStaticRxObject<OdExIfcHostAppServices> services;
  OdIfcFilePtr again = services.createDatabase(0);
  ASSERT_EQ(again->readFile(OdString::fromQString(path)), eOk);
  // Two sites and two walls; the project is not a product.
  EXPECT_EQ(again->getModel()->getEntityExtent("IfcProduct").size(), 4u);
  EXPECT_EQ(again->getModel()->getEntityExtent("IfcProject").size(), 1u);
  // The checks that need the outside reader stand last, after those the toolkit makes alone.
  const kvn::testing::IfcCheck check = kvn::testing::kvnIfcCheck(path);
  KVN_IFC_CHECK_OR_SKIP(check);
  ASSERT_TRUE(check.ok) << check.error.toStdString();
  const QJsonObject counts = check.json.value(QStringLiteral("counts")).toObject();
  EXPECT_EQ(counts.value(QStringLiteral("IfcProject")).toInt(), 1);
  EXPECT_EQ(counts.value(QStringLiteral("IfcSite")).toInt(), 2);
  EXPECT_EQ(counts.value(QStringLiteral("IfcWall")).toInt(), 2);
  EXPECT_EQ(counts.value(QStringLiteral("IfcUnitAssignment")).toInt(), 1);
}

TEST(IfcCombineModels, AnObjectWhoseGlobalIdTheSecondHoldsIsThatObjectAndARelationshipsIdIsRenewed)
{
  // The same wall in both; the second's aggregation has the GlobalId of the first's.
  OdIfcFilePtr a = readText(siteModel("A", "$", kWallA, false));
  std::string textB = siteModel("B", "$", kWallA, false);
  // Both ids are 22 characters long, so the replacement changes the id and nothing around it.
  textB.replace(textB.find("2x3Qf9Tnz6eQAP0cvVXk4W"), 22, "1x3Qf9Tnz6eQAP0cvVXk4W");
  OdIfcFilePtr b = readText(textB);
  OdDAI::ModelPtr second = b->getModel(OdDAI::Model::kReadWrite);
  CombineReport report;
  ASSERT_TRUE(ifcCombineModels(a->getModel(), second, OdIfc::ModelOps::kMergeProducts, &report).isValid());
  // The wall is the one product with an id in both models; it is matched and not copied.
  EXPECT_EQ(report.sameObjects, 1u);
  EXPECT_EQ(report.newGlobalIds, 1u) << "the first's aggregation, copied under a new id";
  EXPECT_DOUBLE_EQ(report.lengthScale, 1.0);
  ASSERT_EQ(second->getEntityExtent("IfcWall").size(), 1u) << "the wall once";
  // The sites have different ids, so both remain although the wall is shared.
  EXPECT_EQ(second->getEntityExtent("IfcSite").size(), 2u);
  EXPECT_EQ(globalIds(second).size(), second->getEntityExtent("IfcRoot").size()) << "every GlobalId once";
  OdString kept;
  // Found under the name WallB: the instance that stays is the second's, with its own attributes,
  // not the first's WallA.
  named(second, "IfcWall", "WallB")->getAttr("globalid") >> kept;
  EXPECT_EQ(kept, OdString(kWallA)) << "the second's own instance keeps its id";
  // The first's containment related only the wall the second holds: it adds nothing.
  EXPECT_EQ(second->getEntityExtent("IfcRelContainedInSpatialStructure").size(), 1u);
}

TEST(IfcCombineModels, EveryProjectOfTheFirstBecomesTheSecondsOne)
{
  std::string text = siteModel("A", ".MILLI.", kWallA, false);
  // Gives the first two more projects, each with only time units. #94 lists two separate but equal
  // second units, and #92 is shared by both assignments, so the same unit is offered several
  // times.
  text.insert(text.find("#70="), "#90=IFCPROJECT('2YvctVUKr0kugbFTf53O9L',$,'Other',$,$,$,$,$,#91);\n"
                                 "#91=IFCUNITASSIGNMENT((#92));\n#92=IFCSIUNIT(*,.TIMEUNIT.,$,.SECOND.);\n"
                                 "#93=IFCSIUNIT(*,.TIMEUNIT.,$,.SECOND.);\n#94=IFCUNITASSIGNMENT((#93,#92));\n"
                                 "#95=IFCPROJECT('3YvctVUKr0kugbFTf53O9L',$,'Third',$,$,$,$,$,#94);\n");
  OdIfcFilePtr a = readText(text);
  OdIfcFilePtr b = readText(siteModel("B", "$", kWallB, false));
  OdDAI::ModelPtr second = b->getModel(OdDAI::Model::kReadWrite);
  ASSERT_TRUE(ifcCombineModels(a->getModel(), second, OdIfc::ModelOps::kMergeProducts).isValid());
  EXPECT_EQ(second->getEntityExtent("IfcProject").size(), 1u);
  // The assignments of all three projects end in the second's single one.
  EXPECT_EQ(second->getEntityExtent("IfcUnitAssignment").size(), 1u);
  // The time unit the second lacks joins its assignment once, however often the first lists it.
  EXPECT_EQ(second->getEntityExtent("IfcSIUnit").size(), 3u);
  const std::string written = b->writeText(false);
  // #10 is the second's own assignment, which keeps its number through the combination.
  const std::size_t at = written.find("#10=IFCUNITASSIGNMENT(");
  ASSERT_NE(at, std::string::npos);
  const std::string line = written.substr(at, written.find(';', at) - at);
  // Counting '#' counts references: one for the line's own number and three for its units. A unit
  // listed twice would raise the count even if no new instance had been made.
  EXPECT_EQ(std::count(line.begin(), line.end(), '#'), 1 + 3) << line;
  // 500 mm becomes 0.5 m. The added projects name no length unit, so the scale has to come from
  // #1.
  EXPECT_EQ(placementOf(named(second, "IfcWall", "WallA"))[0], 0.5) << "lengths from the first project's unit";
}

TEST(IfcCombineModels, RefusalsLeaveTheSecondAsItWas)
{
  // A different schema from the one siteModel writes, with a project so that the text is a model
  // in its own right.
  const std::string old = fileText("IFC2X3", "#1=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'Old',$,$,$,$,$,$);\n");
  struct Case
  {
    const char* what;
    std::string firstText;
    int level;
    int secondMode;
  };
  // Each case departs from an accepted combination in a single point, so a refusal can be put down
  // to that point.
  const Case cases[] = {
    {"another schema", old, 2, OdDAI::Model::kReadWrite},
    {"another level", siteModel("A", "$", kWallA, false), 1, OdDAI::Model::kReadWrite},
    {"a read-only second", siteModel("A", "$", kWallA, false), 2, OdDAI::Model::kReadOnly},
  };
  for (const Case& c : cases)
  {
    // Names the case in the output when one of the checks below fails.
    SCOPED_TRACE(c.what);
    OdIfcFilePtr a = readText(c.firstText);
    OdIfcFilePtr b = readText(siteModel("B", "$", kWallB, false));
    OdDAI::ModelPtr second = b->getModel(c.secondMode);
    // The whole text is compared, so an added instance, a changed value or a new number would
    // show.
    const std::string before = b->writeText(false);
    EXPECT_TRUE(ifcCombineModels(a->getModel(), second, OdIfc::ModelOps::MergeLevel(c.level)).isNull());
    EXPECT_EQ(b->writeText(false), before);
  }
  // A null second and a model combined with itself have no separate second to compare, so just the
  // null result is tested.
  OdIfcFilePtr a = readText(siteModel("A", "$", kWallA, false));
  EXPECT_TRUE(ifcCombineModels(a->getModel(), nullptr, OdIfc::ModelOps::kMergeProducts).isNull());
  EXPECT_TRUE(ifcCombineModels(a->getModel(), a->getModel(OdDAI::Model::kReadWrite), OdIfc::ModelOps::kMergeProducts)
                .isNull())
    << "a model into itself";
}
} // namespace
