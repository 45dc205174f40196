// The garden wall in IFC: the IfcWall and its IfcCovering under the model's
// site with their shapes and enabled property sets, the refusals that leave
// the model as it was, the wall's two nodes in the project tree, and the
// property-set switches filed with the wall.
#include "kvnWallTestFixture.h"
#include "../../builders/tests/kvnIfcWrittenAndChecked.h"

#include "kvnFakeIfcProject.h"
#include "kvnIfcBuildingProxyWriters.h"
#include "kvnIfcCheck.h"
#include "kvnIfcDataTree.h"
#include "kvnIfcUnits.h"
#include "kvnWallPSetsDialog.h"

#include "OdDAIModel.h"
#include "OdDbDictionary.h"
#include "OdDbIdMapping.h"
#include "OdDbXrecord.h"
#include "OdIfcGeometryFixtures.h"
#include "OdResBuf.h"
#include "../../builders/tests/kvnCloneCopies.h"
#include "../../builders/tests/kvnWrittenAndRead.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

namespace {

using kvn::ifc::referencedId;
using kvn::ifc::referencedIds;

// A writable IFC 4.3 model with its context and the sites asked for.
struct Model : ifcfix::WritableModel
{
  // One site by default, since the export takes a model with exactly one; the refusal test asks
  // for none and for two.
  explicit Model(int siteCount = 1) : ifcfix::WritableModel("$", siteCount) {}
};

// Enumerations come back as their names, which lets predefinedtype be compared with
// "RETAININGWALL".
OdString textOf(const OdDAI::ApplicationInstancePtr& instance, const char* attribute)
{
  OdString text;
  instance->getAttr(attribute).toString(text);
  return text;
}

// Each enabled set of the record's three groups.
template <class Visit>
void forEachEnabledSet(const kvnDbWallIfcData& record, Visit visit)
{
  // Class, element, product, in that order; a null entry is passed over before its flag is read.
  for (const auto* sets : { &record.classPropertySets, &record.elementPropertySets, &record.productPropertySets })
    for (const auto& set : *sets)
      if (set.second && set.second->getDoEnable())
        visit(*set.second);
}

std::size_t enabledSets(const kvnDbWallIfcData& record)
{
  std::size_t n = 0;
  forEachEnabledSet(record, [&](const auto&) { ++n; });
  return n;
}

// The enabled sets with a single-value property: the ones written.
std::size_t writtenSets(const kvnDbWallIfcData& record)
{
  std::size_t n = 0;
  forEachEnabledSet(record, [&](const auto& set) {
    const auto& props = set.getProps();
    // A set counts once however many single values it has. The body has 25 enabled sets, two of
    // them without any, which gives 23.
    n += std::any_of(props.begin(), props.end(),
                     [](const auto& prop) { return prop.second.typeProperty == kvn::ifc::v4_3_TC1::SingleValue; })
           ? 1
           : 0;
  });
  return n;
}

// Counts properties where writtenSets counts sets; it is the number of IfcPropertySingleValue
// instances the export should append.
std::size_t singleValues(const kvnDbWallIfcData& record)
{
  std::size_t n = 0;
  forEachEnabledSet(record, [&](const auto& set) {
    for (const auto& prop : set.getProps())
      n += prop.second.typeProperty == kvn::ifc::v4_3_TC1::SingleValue ? 1 : 0;
  });
  return n;
}

// The set names related to the product by the model's IfcRelDefinesByProperties.
std::set<std::wstring> setsOf(const Model& m, const OdDAIObjectId& product)
{
  std::set<std::wstring> names;
  for (const OdDAIObjectId& id : m.model->getEntityExtent("ifcreldefinesbyproperties"))
  {
    OdDAI::ApplicationInstancePtr rel = id.openObject();
    // The whole list is compared, so a relationship shared with a second product would not count.
    // The names form a set: two property sets of one name show as one.
    if (referencedIds(rel->getAttr("relatedobjects")) == OdDAIObjectIds{ product })
      names.insert(textOf(referencedId(rel->getAttr("relatingpropertydefinition")).openObject(), "name").c_str());
  }
  return names;
}

} // namespace

class WallIfcExportTest : public WallFixture
{
protected:
  // A built wall (body and coping) in the drawing.
  kvnDbWallPtr builtWall()
  {
    // An L with legs of 4 and 3. setParams with true is what gives the wall its meshes; a wall
    // from wallAlong alone has none, which the refusal test uses.
    kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(4, 3, 0) });
    wall->setParams(SWallParameters(), true);
    return wall;
  }
  // Writes the model and lets the outside reader open it.
  void expectTheOutsideReaderReads(const Model& m, const std::function<void(const QJsonObject&)>& check)
  {
    QTemporaryDir dir;
    kvn::testing::IfcCheck result;
    // A fatal failure leaves this helper here, so check does not see a result that was not filled.
    ASSERT_NO_FATAL_FAILURE(kvnWriteAndCheckIfc(m.file, dir.filePath(QStringLiteral("wall.ifc")), result));
    EXPECT_EQ(kvn::testing::kvnIfcSchemaFaults(result).join(QLatin1Char('\n')).toStdString(), "");
    check(result.json);
    // HasFailure speaks for the test so far, so an earlier failed expectation prints the JSON too,
    // cut at 3000 bytes.
    if (::testing::Test::HasFailure())
      ADD_FAILURE() << QJsonDocument(result.json).toJson().left(3000).toStdString();
  }
};

// Follows one export from the products to their relations, then to the sets and single properties,
// and last through the outside reader. Identities, set counts and value types are taken from the
// wall's own records, so the records and the model are held against each other.
TEST_F(WallIfcExportTest, TheWallAndItsCopingGoUnderTheSiteWithTheirShapesAndSets)
{
  kvnDbWallPtr wall = builtWall();
  wall->setName(OD_T("unused: the records carry the texts"));
  Model m;
  ASSERT_EQ(wall->createIfcEntities(m.get(), kvn::ifc::kIfc4x3, 0, m.context), eOk);
  const kvnDbWallIfcData& body = *wall->getWallIfcData();
  const kvnDbWallIfcData& coping = *wall->getCoveringIfcData();

  ASSERT_EQ(m.count("ifcwall"), 1u);
  ASSERT_EQ(m.count("ifccovering"), 1u);
  const OdDAIObjectId wallId = m.model->getEntityExtent("ifcwall")[0];
  const OdDAIObjectId coveringId = m.model->getEntityExtent("ifccovering")[0];
  const struct
  {
    OdDAIObjectId id;
    const kvnDbWallIfcData* record;
    const char* type;
  } products[] = { { wallId, &body, "RETAININGWALL" }, { coveringId, &coping, "COPING" } };
  for (const auto& p : products)
  {
    SCOPED_TRACE(p.type);
    OdDAI::ApplicationInstancePtr instance = p.id.openObject();
    EXPECT_EQ(textOf(instance, "globalid"), OdString(p.record->globalId.c_str()));
    EXPECT_EQ(textOf(instance, "predefinedtype"), OdString(p.type));
    EXPECT_TRUE(instance->testAttr("representation"));
    EXPECT_TRUE(instance->testAttr("objectplacement")) << "a product with a shape has a placement";
    EXPECT_EQ(setsOf(m, p.id).size(), writtenSets(*p.record));
  }
  EXPECT_EQ(enabledSets(body), 25u) << "5 as wall, 17 as element, 3 as product";
  // 2 as covering, 17 as element, 3 as product; less two sets without a single value, this leaves
  // 20 to write.
  EXPECT_EQ(enabledSets(coping), 22u);
  EXPECT_EQ(writtenSets(body), 23u) << "no set without a single value: the two maintenance sets are left out";
  EXPECT_EQ(writtenSets(coping), 20u);

  // IfcSite <- aggregation -> IfcWall <- aggregation -> IfcCovering.
  const OdDAIObjectIds aggregations = m.model->getEntityExtent("ifcrelaggregates");
  ASSERT_EQ(aggregations.size(), 2u);
  std::set<OdAnsiString> guids;
  for (const OdDAIObjectId& id : aggregations)
  {
    OdDAI::ApplicationInstancePtr rel = id.openObject();
    const OdDAIObjectId relating = referencedId(rel->getAttr("relatingobject"));
    const OdDAIObjectIds related = referencedIds(rel->getAttr("relatedobjects"));
    // The extent's order is not relied on: the relating object tells which of the two relations is
    // at hand.
    if (relating == m.sites[0])
      EXPECT_EQ(related, OdDAIObjectIds{ wallId });
    else
    {
      EXPECT_EQ(relating, wallId);
      EXPECT_EQ(related, OdDAIObjectIds{ coveringId });
    }
    guids.insert(OdAnsiString(textOf(rel, "globalid")));
  }
  // Two relations with one GlobalId would collapse into one entry here.
  EXPECT_EQ(guids.size(), 2u);

  // Single values only, with a typed nominal value, one IfcPropertySet and relationship per written set.
  EXPECT_EQ(m.count("ifcpropertyset"), 43u);
  EXPECT_EQ(m.count("ifcreldefinesbyproperties"), 43u);
  EXPECT_EQ(m.count("ifcpropertysinglevalue"), singleValues(body) + singleValues(coping));
  EXPECT_GT(m.count("ifcpropertysinglevalue"), 0u);
  const auto& common = body.classPropertySets.at(L"Pset_WallCommon")->getProps();
  OdDAI::ApplicationInstancePtr set;
  for (const OdDAIObjectId& id : m.model->getEntityExtent("ifcpropertyset"))
    if (textOf(id.openObject(), "name") == OdString(OD_T("Pset_WallCommon")))
      set = id.openObject();
  ASSERT_FALSE(set.isNull());
  EXPECT_TRUE(set->testAttr("globalid"));
  const OdDAIObjectIds properties = referencedIds(set->getAttr("hasproperties"));
  ASSERT_FALSE(properties.isEmpty());
  // Counts the properties that had a typed value, so the type checks cannot pass by not running at
  // all.
  std::size_t typed = 0;
  for (const OdDAIObjectId& id : properties)
  {
    OdDAI::ApplicationInstancePtr property = id.openObject();
    const auto prop = common.find(textOf(property, "name").c_str());
    ASSERT_NE(prop, common.end());
    EXPECT_EQ(prop->second.typeProperty, kvn::ifc::v4_3_TC1::SingleValue);
    // IFC 4.3 names the description of a property Specification, where IFC4 had Description.
    EXPECT_EQ(textOf(property, "specification").toQString(), prop->second.description);
    // IfcProperty does not derive from IfcRoot and so has no GlobalId.
    EXPECT_FALSE(property->testAttr("globalid"));
    // The value is a select that names its own type; an unset one gives a null pointer and is
    // passed over. Case is dropped for the comparison, since the select gives its names in upper
    // case and the catalogue's are mixed.
    const OdRxValue nominal = property->getAttr("nominalvalue");
    if (const OdDAI::Select* value = nominal.get<OdDAI::Select>())
    {
      EXPECT_EQ(QString::fromLatin1(value->underlyingTypeName()).toLower(), prop->second.ifcType.toQString().toLower());
      ++typed;
    }
  }
  EXPECT_GT(typed, 0u);

  expectTheOutsideReaderReads(m, [&](const QJsonObject& json) {
    const QJsonObject counts = json.value("counts").toObject();
    EXPECT_EQ(counts.value("IfcWall").toInt(), 1);
    EXPECT_EQ(counts.value("IfcCovering").toInt(), 1);
    EXPECT_EQ(counts.value("IfcPropertySet").toInt(), 43);
    EXPECT_EQ(counts.value("IfcRelDefinesByProperties").toInt(), 43);
    const QJsonObject meshes = json.value("meshes").toObject();
    // The reader keys its meshes by instance number; a missing key reads as 0 triangles and fails.
    for (const OdDAIObjectId& id : { wallId, coveringId })
      EXPECT_GT(meshes.value(QString::number(id.getHandle())).toObject().value("triangles").toInt(), 0);
  });
}

// The site's relation is extended instead of a second one being added: the wall joins the building
// in it, after the building, and the wall's own relation to its coping makes the second.
TEST_F(WallIfcExportTest, AnExistingSiteAggregationIsReusedAndASwitchedOffSetLeftOut)
{
  kvnDbWallPtr wall = builtWall();
  ASSERT_TRUE(wall->setPropertySetEnabled(0, 0, L"Pset_WallCommon", false));
  Model m;
  // The site already aggregates a building.
  OdDAI::ApplicationInstancePtr building = m.model->createEntityInstance("ifcbuilding");
  const OdDAIObjectId buildingId = m.model->appendEntityInstance(building.get());
  OdIfc::Utils::assignGlobalId(building.get());
  OdDAI::ApplicationInstancePtr rel = m.model->createEntityInstance("ifcrelaggregates");
  const OdDAIObjectId relId = m.model->appendEntityInstance(rel.get());
  OdIfc::Utils::assignGlobalId(rel.get());
  rel->putAttr("relatingobject", OdRxValue(m.sites[0]));
  rel->putAttr("relatedobjects", OdRxValue(OdDAIObjectIds{ buildingId }));

  ASSERT_EQ(wall->createIfcEntities(m.get(), kvn::ifc::kIfc4x3, 0, m.context), eOk);
  const OdDAIObjectId wallId = m.model->getEntityExtent("ifcwall")[0];
  EXPECT_EQ(m.count("ifcrelaggregates"), 2u) << "the site's own and the wall's";
  EXPECT_EQ(referencedIds(relId.openObject()->getAttr("relatedobjects")), (OdDAIObjectIds{ buildingId, wallId }));
  const std::set<std::wstring> sets = setsOf(m, wallId);
  // 23 written sets less the one switched off.
  EXPECT_EQ(sets.size(), 22u);
  EXPECT_EQ(sets.count(L"Pset_WallCommon"), 0u);
  EXPECT_EQ(sets.count(L"Pset_ConcreteElementGeneral"), 1u);
  expectTheOutsideReaderReads(m, [&](const QJsonObject& json) {
    // 22 for the wall and the coping's 20, which the switch on part 0 does not touch.
    EXPECT_EQ(json.value("counts").toObject().value("IfcPropertySet").toInt(), 42);
  });
}

// Values in the wall's property sets reach the file as those values, each of
// its type; a text its type does not take leaves the nominal value unset.
TEST_F(WallIfcExportTest, ValuesInTheSetsReachTheFileTyped)
{
  // The map is filled by hand and later related to the site, so no wall or shape has to be
  // exported for this.
  kvnDbWallIfcData::PropertySets sets;
  sets[L"Pset_WallCommon"] = kvn::ifc::v4_3_TC1::createPSet(L"Pset_WallCommon");
  auto& common = sets.at(L"Pset_WallCommon")->getProps();
  // A null ifcType marks a text the type does not take: "1" is no boolean here, while "FALSE" in
  // capitals is one. The literal of FireRating is split after its second two-byte character
  // because the c that follows is a hexadecimal digit and would be read as part of the escape.
  const struct
  {
    const wchar_t* key;
    const char* text;
    const char* ifcType;
    QJsonValue read;
  } cases[] = {
    {L"IsExternal", "true", "IFCBOOLEAN", QJsonValue(true)},
    {L"LoadBearing", "FALSE", "IFCBOOLEAN", QJsonValue(false)},
    {L"FireRating", "Gr\xc3\xbcnfl\xc3\xa4" "che \xe2\x82\xac 90", "IFCLABEL",
     QJsonValue(QString::fromUtf8("Gr\xc3\xbcnfl\xc3\xa4" "che \xe2\x82\xac 90"))},
    {L"ThermalTransmittance", "0.35", "IFCTHERMALTRANSMITTANCEMEASURE", QJsonValue(0.35)},
    {L"Reference", "W-7", "IFCIDENTIFIER", QJsonValue(QStringLiteral("W-7"))},
    {L"Combustible", "1", nullptr, QJsonValue()},
  };
  // at() throws for a property the set lacks, so a wrong key ends the test instead of adding a
  // property.
  for (const auto& c : cases)
    common.at(c.key).value = OdString::fromQString(QString::fromUtf8(c.text));
  Model m;
  ASSERT_EQ(writeIfcPropertySets(sets, m.get(), m.sites[0]), eOk);
  std::map<std::wstring, OdDAIObjectId> written;
  for (const OdDAIObjectId& id : m.model->getEntityExtent("ifcpropertysinglevalue"))
    written[textOf(id.openObject(), "name").c_str()] = id;
  // Filled in the order of cases; the last loop finds a case's instance by the same index.
  QStringList ids;
  for (const auto& c : cases)
  {
    const OdDAIObjectId id = written.at(c.key);
    ids << QString::number(id.getHandle());
    const OdRxValue nominal = id.openObject()->getAttr("nominalvalue");
    const OdDAI::Select* select = nominal.get<OdDAI::Select>();
    EXPECT_EQ(select != nullptr, c.ifcType != nullptr);
    if (select && c.ifcType)
    {
      EXPECT_STREQ(select->underlyingTypeName(), c.ifcType);
    }
  }
  QTemporaryDir dir;
  kvn::testing::IfcCheck check;
  // The extra arguments name the instances to list and ask for typed values, which the attributes
  // below are read from.
  ASSERT_NO_FATAL_FAILURE(kvnWriteAndCheckIfc(
      m.file, dir.filePath(QStringLiteral("wall.ifc")), check,
      {QStringLiteral("--ids"), ids.join(QLatin1Char(',')), QStringLiteral("--no-meshes"), QStringLiteral("--typed")}));
  const QJsonObject instances = check.json.value("instances").toObject();
  for (int i = 0; i < int(std::size(cases)); ++i)
  {
    SCOPED_TRACE(std::string(cases[i].text));
    const QJsonValue nominal = instances.value(ids[i]).toObject().value("attributes").toObject().value("NominalValue");
    if (!cases[i].ifcType)
    {
      // isNull holds for a JSON null and not for a missing key, so the reader must have listed the
      // attribute as unset.
      EXPECT_TRUE(nominal.isNull());
      continue;
    }
    EXPECT_EQ(nominal.toObject().value("ifcType").toString(), QString::fromLatin1(cases[i].ifcType));
    // JSON values of different types are unequal: the text "true" would not pass for the boolean.
    EXPECT_EQ(nominal.toObject().value("value"), cases[i].read);
  }
}

// A garden wall without coping is normal: the body is written alone.
TEST_F(WallIfcExportTest, AWallWithoutCopingIsWrittenAlone)
{
  kvnDbWallPtr wall = wallAlong({ OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0) });
  SWallParameters flat;
  // A coping height of 0 leaves part 1 without meshes; the two assertions make sure of it before
  // the export is judged.
  flat.wallTopHeight = 0.0;
  wall->setParams(flat, true);
  ASSERT_GT(wall->getVisDataCount(0), 0u);
  ASSERT_EQ(wall->getVisDataCount(1), 0u);
  Model m;
  ASSERT_EQ(wall->createIfcEntities(m.get(), kvn::ifc::kIfc4x3, 0, m.context), eOk);
  EXPECT_EQ(m.count("ifcwall"), 1u);
  EXPECT_EQ(m.count("ifccovering"), 0u);
  // Site to wall; without a coping there is no relation from the wall.
  EXPECT_EQ(m.count("ifcrelaggregates"), 1u);
  EXPECT_EQ(m.count("ifcpropertyset"), 23u);
  expectTheOutsideReaderReads(m, [](const QJsonObject& json) {
    EXPECT_EQ(json.value("counts").toObject().value("IfcWall").toInt(), 1);
  });
}

TEST_F(WallIfcExportTest, ARefusedExportLeavesTheModelAsItWas)
{
  kvnDbWallPtr built = builtWall();
  // Not given its parameters, and so without meshes.
  kvnDbWallPtr unbuilt = wallAlong({ OdGePoint3d(0, 0, 10), OdGePoint3d(4, 0, 10) });
  Model one, none(0), two(2);
  OdDAIObjectId noContext;
  // The coping part is no refusal: it answers eOk and appends nothing, because the call for part 0
  // writes the coping with the body. The last case lacks the context alone and answers with a code
  // of its own.
  const struct
  {
    const char* name;
    kvnDbWall* wall;
    Model* model;
    kvn::ifc::Version version;
    unsigned long part;
    OdDAIObjectId* context;
    OdResult expected;
  } cases[] = {
    { "the coping part", built.get(), &one, kvn::ifc::kIfc4x3, 1, &one.context, eOk },
    { "a null model", built.get(), nullptr, kvn::ifc::kIfc4x3, 0, &one.context, eNullPtr },
    { "IFC4", built.get(), &one, kvn::ifc::kIfc4, 0, &one.context, eInvalidInput },
    { "no site", built.get(), &none, kvn::ifc::kIfc4x3, 0, &none.context, eInvalidInput },
    { "two sites", built.get(), &two, kvn::ifc::kIfc4x3, 0, &two.context, eInvalidInput },
    { "no body meshes", unbuilt.get(), &one, kvn::ifc::kIfc4x3, 0, &one.context, eInvalidInput },
    { "no context", built.get(), &one, kvn::ifc::kIfc4x3, 0, &noContext, eCreateFailed },
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Counted anew for each case, since several share one model. The null model has nothing to
    // count.
    const std::uint64_t before = c.model ? c.model->model->instanceCount() : 0;
    EXPECT_EQ(c.wall->createIfcEntities(c.model ? c.model->get() : nullptr, c.version, c.part, *c.context),
              c.expected);
    if (c.model)
    {
      EXPECT_EQ(c.model->model->instanceCount(), before);
    }
  }

  // The sets of one map alone.
  const kvnDbWallIfcData& body = *built->getWallIfcData();
  EXPECT_EQ(writeIfcPropertySets(body.classPropertySets, nullptr, one.sites[0]), eNullPtr);
  ASSERT_EQ(writeIfcPropertySets(body.productPropertySets, one.get(), one.sites[0]), eOk);
  // Three and no more, because the refused exports before it left no sets in this model.
  EXPECT_EQ(one.count("ifcpropertyset"), 3u);
  EXPECT_EQ(setsOf(one, one.sites[0]), (std::set<std::wstring>{ L"Pset_Risk", L"Pset_Tolerance", L"Pset_Uncertainty" }));

  // The scope a write runs in takes out, when the write fails part way, what it
  // appended from the first noted instance on, also what its writers appended,
  // and leaves the model's own instances and relations.
  Model m;
  OdDAI::ApplicationInstancePtr relation = m.model->createEntityInstance("ifcrelaggregates");
  const OdDAIObjectId existing = m.model->appendEntityInstance(relation.get());
  relation->putAttr("relatingobject", OdRxValue(m.sites[0]));
  OdDAI::ApplicationInstancePtr building = m.model->createEntityInstance("ifcbuilding");
  const OdDAIObjectId buildingId = m.model->appendEntityInstance(building.get());
  ASSERT_TRUE(relation->putAttr("relatedobjects", OdRxValue(OdDAIObjectIds{ buildingId })));
  const std::uint64_t before = m.model->instanceCount();
  {
    // The scope is not told that the write succeeded, so its destructor at the closing brace takes
    // the instances out.
    kvn::ifc::ModelWriteScope scope(m.get());
    OdDAI::ApplicationInstancePtr point = m.model->createEntityInstance("ifccartesianpoint");
    scope.noteAppended(m.model->appendEntityInstance(point.get()));
    OdDAI::ApplicationInstancePtr other = m.model->createEntityInstance("ifccartesianpoint");
    // Not noted, as when a writer appends by itself; it is still removed, because it follows the
    // noted one.
    m.model->appendEntityInstance(other.get());
    EXPECT_EQ(m.model->instanceCount(), before + 2);
  }
  EXPECT_EQ(m.model->instanceCount(), before) << "the scope takes out everything after its first append";
  EXPECT_EQ(referencedIds(existing.openObject()->getAttr("relatedobjects")), OdDAIObjectIds{ buildingId });
}

TEST_F(WallIfcExportTest, TheTreeHoldsTheWallWithItsCopingOnce)
{
  // The project must exist before the wall, as the wall enters the tree when it is appended to the
  // drawing.
  kvnIfcProjectScope scope(m_pDb);
  scope.module().takesTreeChanges = true;
  kvnDbWallPtr wall = builtWall();
  const OdDbObjectId id = wall->objectId();
  {
    // The project pointer goes at the end of this block, before the calls below change the
    // project.
    kvnFakeIfcProjectPtr project = scope.project();
    ASSERT_EQ(project->nodes.size(), 1u) << "entered when it was appended";
    const kvnFakeIfcProject::Node& node = project->nodes[0];
    EXPECT_EQ(node.entity, id);
    EXPECT_EQ(node.name, OdString(OD_T("default wall")));
    EXPECT_EQ(node.secondName, OdString(OD_T("wall")));
    // The coping is no node of its own: it hangs under the wall with its part number, 1, as the
    // subentity id.
    ASSERT_EQ(node.parts.size(), 1u);
    EXPECT_EQ(node.parts[0].subentId, 1u);
    EXPECT_EQ(node.parts[0].name, OdString(OD_T("wall coping")));
    EXPECT_EQ(node.parts[0].type, OdString(OD_T("covering")));
  }
  // Again, as a refill or an undo asks: nothing added.
  EXPECT_EQ(wall->appendToProject(scope.projectId()), eOk);
  EXPECT_EQ(wall->appendToProject(scope.projectId()), eOk);
  EXPECT_EQ(scope.project()->nodes.size(), 1u);
  EXPECT_EQ(wall->appendToProject(nullptr), eNullPtr);
  // A wall outside a database has no object id to enter.
  EXPECT_EQ(kvnDbWall::createObject()->appendToProject(scope.projectId()), eNullObjectId);

  EXPECT_EQ(wall->removeFromProject(nullptr), eNullPtr);
  EXPECT_EQ(kvnDbWall::createObject()->removeFromProject(scope.projectId()), eNullObjectId);
  EXPECT_EQ(wall->removeFromProject(scope.projectId()), eOk);
  EXPECT_TRUE(scope.project()->nodes.empty());
  // Removing twice is reported, unlike appending twice, which answers eOk.
  EXPECT_EQ(wall->removeFromProject(scope.projectId()), eDictEntryNotAdded);
  EXPECT_EQ(wall->appendToProject(scope.projectId()), eOk);
  // The wall is let go before the helper works on it by its id.
  wall = nullptr;
  kvnExpectProjectMembership(scope, id, OD_T("default wall"), OD_T("wall"), true);
}

TEST_F(WallIfcExportTest, TransformationAndVisualisationDataByPart)
{
  // A wall that was just created has no meshes and answers with the identity.
  EXPECT_TRUE(kvnDbWall::createObject()->getTransformation().isEqualTo(OdGeMatrix3d::kIdentity));
  kvnDbWallPtr wall = builtWall();
  const OdGeMatrix3d first = wall->getTransformation();
  kvnDbPolyMeshPtr mesh;
  ASSERT_TRUE(wall->meshManager().getMeshAt(0, mesh));
  EXPECT_TRUE(first.isEqualTo(mesh->getTransformationMatrix()));
  // The matrix is the caller's copy: a change of the wall leaves it valid.
  const OdGeMatrix3d& held = wall->getTransformation();
  // held would follow this move if the function gave out a reference to the wall's matrix; as a
  // copy it keeps the first placement.
  wall->setTransformation(OdGeMatrix3d::translation(OdGeVector3d(2, 0, 0)));
  EXPECT_TRUE(held.isEqualTo(first));
  ASSERT_TRUE(wall->meshManager().getMeshAt(0, mesh));
  EXPECT_TRUE(wall->getTransformation().isEqualTo(mesh->getTransformationMatrix()));
  EXPECT_FALSE(wall->getTransformation().isEqualTo(first));

  // The bounds from both sides: with n meshes in part 0, index n-1 gives data and n gives none.
  // Part 2 does not exist, and an index far beyond the end answers null as well.
  const struct
  {
    unsigned long index, part;
    bool data;
  } cases[] = { { 0, 0, true },
                { wall->getVisDataCount(0) - 1, 0, true },
                { wall->getVisDataCount(0), 0, false },
                { 0, 1, true },
                { wall->getVisDataCount(1), 1, false },
                { 1000000, 1, false },
                { 0, 2, false } };
  for (const auto& c : cases)
    EXPECT_EQ(wall->getVisDataAt(c.index, c.part) != nullptr, c.data) << c.index << " of part " << c.part;
}

// ---- The property-set switches

namespace {

// Looks through the three maps in turn. A name found in none of them fails the test, since a plain
// false would read as a set switched off.
bool enabled(const kvnDbWall* wall, int part, const wchar_t* name)
{
  const kvnDbWallIfcData& record = part == 0 ? *wall->getWallIfcData() : *wall->getCoveringIfcData();
  for (const auto* sets : { &record.classPropertySets, &record.elementPropertySets, &record.productPropertySets })
  {
    const auto found = sets->find(name);
    if (found != sets->end())
      return found->second->getDoEnable();
  }
  ADD_FAILURE() << "no set " << QString::fromWCharArray(name).toStdString();
  return false;
}

// The names of the set nodes of the part's property-set tree (as the panel shows them).
std::set<QString> shownSets(kvnDbWall* wall, int part)
{
  auto root = kvn::ifc::AttribDataNode::create(kvn::ifc::kVersionUnknown);
  EXPECT_TRUE(wall->collectPSetsAndQSets(root, unsigned(part), kvn::ifc::kIfc4x3));
  std::set<QString> names;
  // A std::function, because a lambda cannot call itself by its own name. Other nodes are walked
  // through, and only the nodes of sets give a name.
  std::function<void(const std::shared_ptr<kvn::ifc::AttribDataNode>&)> walk =
    [&](const std::shared_ptr<kvn::ifc::AttribDataNode>& node) {
      if (node->getDataType() == kvn::ifc::kPropertySetNode)
        names.insert(node->getName());
      for (const auto& child : *node->getChildren())
        walk(child);
    };
  walk(root);
  return names;
}

} // namespace

TEST_F(WallIfcExportTest, SwitchesAreUndoneMarkTheWallAndTravelWithFileUndoAndCopies)
{
  stampDrawing();
  // The pointer goes at the end of the statement and the id stays, so the wall can be opened for
  // writing below.
  const OdDbObjectId id = builtWall()->objectId();
  {
    kvnDbWallPtr wall = id.safeOpenObject(OdDb::kForWrite);
    // An unknown name, a part beyond 1 and a map beyond 2 are refused.
    EXPECT_FALSE(wall->setPropertySetEnabled(0, 0, L"Pset_NoSuchSet", false));
    EXPECT_FALSE(wall->setPropertySetEnabled(2, 0, L"Pset_WallCommon", false));
    EXPECT_FALSE(wall->setPropertySetEnabled(0, 3, L"Pset_WallCommon", false));
  }
  // Through the dialog's table, as a user clicks the check box.
  m_pDb->startUndoRecord();
  {
    kvnDbWallPtr wall = id.safeOpenObject(OdDb::kForWrite);
    // The dialog takes a writable record; with the switch function given, its handler leaves the
    // writing to the wall.
    kvnDbWallIfcData& record = const_cast<kvnDbWallIfcData&>(*wall->getWallIfcData());
    kvnWallPSetsDialog dialog(record, nullptr, {}, [&](int map, const std::wstring& name, bool enable) {
      return wall->setPropertySetEnabled(0, map, name, enable);
    });
    QTableWidget* table = dialog.table(0);
    QTableWidgetItem* common = nullptr;
    for (int row = 0; row < table->rowCount(); ++row)
      if (table->item(row, 0)->text() == QStringLiteral("Pset_WallCommon"))
        common = table->item(row, 0);
    ASSERT_NE(common, nullptr);
    // Setting the state emits cellChanged, which runs the dialog's handler and through it
    // setPropertySetEnabled on the open wall.
    common->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(enabled(wall, 0, L"Pset_WallCommon"));
    EXPECT_TRUE(wall->isModified());
    EXPECT_EQ(shownSets(wall, 0).count(QStringLiteral("Pset_WallCommon")), 0u);
  }
  m_pDb->undo();
  kvnCloseAsUndone(id);
  EXPECT_TRUE(enabled(kvnDbWallPtr(id.safeOpenObject()), 0, L"Pset_WallCommon")) << "undo switches it back on";

  {
    kvnDbWallPtr wall = id.safeOpenObject(OdDb::kForWrite);
    ASSERT_TRUE(wall->setPropertySetEnabled(0, 0, L"Pset_WallCommon", false));
    ASSERT_TRUE(wall->setPropertySetEnabled(1, 1, L"Pset_Warranty", false));
  }
  // Undo and copy filers carry the switches with the wall's fields.
  for (OdDb::FilerType type : { OdDb::kUndoFiler, OdDb::kCopyFiler })
  {
    SCOPED_TRACE(int(type));
    OdSmartPtr<OdDbTaggedFiler> f = filer(type);
    kvnDbWallPtr(id.safeOpenObject())->dwgOutFields(f);
    f->rewind();
    // A wall outside the drawing, so the switches it shows can have come from the filer alone.
    kvnDbWallPtr read = kvnDbWall::createObject();
    ASSERT_EQ(read->dwgInFields(f), eOk);
    EXPECT_FALSE(enabled(read, 0, L"Pset_WallCommon"));
    EXPECT_FALSE(enabled(read, 1, L"Pset_Warranty"));
    // Both parts have a Pset_Warranty; switching the coping's leaves the body's on.
    EXPECT_TRUE(enabled(read, 0, L"Pset_Warranty"));
  }
  // A copy inside the drawing.
  OdDbObjectId copy;
  ASSERT_TRUE(kvnDeepCopyOf(m_pDb, id, copy));
  EXPECT_FALSE(enabled(kvnDbWallPtr(copy.safeOpenObject()), 0, L"Pset_WallCommon"));

  // Saved and opened again, with the wall's own record as it was.
  const OdDbHandle handle = id.getHandle();
  QTemporaryDir dir;
  // Cleared so that lines found after the reading come from it or from the uses that follow.
  m_console.lines.clear();
  OdDbDatabasePtr read = kvnWrittenAndRead(m_pDb, dir, "walls.dwg");
  ASSERT_FALSE(read.isNull());
  // Handles survive saving, while an object id belongs to one database.
  kvnDbWallPtr back = read->getOdDbObjectId(handle).safeOpenObject();
  EXPECT_FALSE(enabled(back, 0, L"Pset_WallCommon"));
  EXPECT_FALSE(enabled(back, 1, L"Pset_Warranty"));
  EXPECT_TRUE(enabled(back, 1, L"Pset_CoveringCommon"));
  EXPECT_EQ(shownSets(back, 0).count(QStringLiteral("Pset_WallCommon")), 0u);
  EXPECT_TRUE(m_console.lines.isEmpty());
  Model m;
  ASSERT_EQ(back->createIfcEntities(m.get(), kvn::ifc::kIfc4x3, 0, m.context), eOk);
  // The body's 23 and the coping's 20, each less its one switched-off set.
  EXPECT_EQ(m.count("ifcpropertyset"), 22u + 19u);
}

TEST_F(WallIfcExportTest, ADamagedSwitchesRecordIsRefusedWithOneLineAndTheDrawingOpens)
{
  stampDrawing();
  const OdDbObjectId id = builtWall()->objectId();
  // A chain holds a 70 with the version, then per map a 90 with the count of names and a 1 for
  // each name, the body's three maps before the coping's. The chains come from functions, so that
  // each of the two uses in a case gets a fresh one.
  const struct
  {
    const char* name;
    std::function<OdResBufPtr()> chain;
  } cases[] = {
    { "a newer version",
      [] {
        OdResBufPtr rb = OdResBuf::newRb(70, OdInt16(2));
        rb->setNext(OdResBuf::newRb(90, OdInt32(0)));
        return rb;
      } },
    { "a count beyond the record",
      [] {
        OdResBufPtr rb = OdResBuf::newRb(70, OdInt16(1));
        rb->setNext(OdResBuf::newRb(90, OdInt32(5)))->setNext(OdResBuf::newRb(1, OD_T("Pset_WallCommon")));
        return rb;
      } },
    { "a set the wall does not have",
      [] {
        OdResBufPtr rb = OdResBuf::newRb(70, OdInt16(1));
        OdResBuf* last = rb->setNext(OdResBuf::newRb(90, OdInt32(1)))->setNext(OdResBuf::newRb(1, OD_T("Pset_WallCommon")));
        // The coping's class sets have no Pset_WallCommon.
        for (int i = 0; i < 2; ++i)
          last = last->setNext(OdResBuf::newRb(90, OdInt32(0)));
        // The fourth map in the filed order, the coping's class sets. The first entry, the body's,
        // is valid by itself.
        last = last->setNext(OdResBuf::newRb(90, OdInt32(1)))->setNext(OdResBuf::newRb(1, OD_T("Pset_WallCommon")));
        return rb;
      } },
    { "no version", [] { return OdResBuf::newRb(90, OdInt32(0)); } },
    { "counts missing", [] { return OdResBuf::newRb(70, OdInt16(1)); } },
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    {
      kvnDbWallPtr wall = id.safeOpenObject(OdDb::kForWrite);
      // Switching a set off first makes sure the extension dictionary has the record that is
      // overwritten next.
      ASSERT_TRUE(wall->setPropertySetEnabled(0, 0, L"Pset_WallCommon", false));
      OdDbDictionaryPtr dict = wall->extensionDictionary().safeOpenObject();
      OdDbXrecordPtr record = dict->getAt(OD_T("kvnWallPSetSwitches")).safeOpenObject(OdDb::kForWrite);
      ASSERT_EQ(record->setFromRbChain(c.chain().get()), eOk);
      // Leaves the wall with the set on, so that a set found off after reading could come from the
      // damaged record alone.
      ASSERT_TRUE(wall->setPropertySetEnabled(0, 0, L"Pset_WallCommon", true));
      // Switched on again in memory only: the damaged record stays.
      ASSERT_EQ(record->setFromRbChain(c.chain().get()), eOk);
    }
    QTemporaryDir dir;
    m_console.lines.clear();
    OdDbDatabasePtr read = kvnWrittenAndRead(m_pDb, dir, "damaged.dwg");
    ASSERT_FALSE(read.isNull());
    kvnDbWallPtr back = read->getOdDbObjectId(id.getHandle()).safeOpenObject();
    // 5, 17 and 3: the tree also shows the two sets the export leaves out for want of single
    // values.
    EXPECT_EQ(shownSets(back, 0).size(), 25u) << "every set stays on";
    // In the case of the unknown set the chain begins with a valid entry that switches this one
    // off. It is on all the same: a damaged record is refused as a whole.
    EXPECT_TRUE(enabled(back, 0, L"Pset_WallCommon"));
    Model m;
    EXPECT_EQ(back->createIfcEntities(m.get(), kvn::ifc::kIfc4x3, 0, m.context), eOk);
    EXPECT_EQ(m.count("ifcpropertyset"), 43u);
    // The switches have been used three times by now, by the tree, the flag and the export.
    ASSERT_EQ(m_console.lines.size(), 1) << "one line, at the first use";
    EXPECT_TRUE(m_console.lines[0].contains(QStringLiteral("property-set switches"))) << m_console.lines[0].toStdString();
  }
}
