// The export's writers on drawings the tests build: the header, the schema
// the model must have, the failures before anything is written, the spatial
// structure with its relations, the object writers' attributes, the walls
// with their containment, identities and true size, and the written file read
// back by the outside reader.
#include "kvnIfcExport.h"
#include "kvnErrorCode.h"
#include "kvnIfcExportTestWall.h"

#include "kvnDbBimActors.h"
#include "kvnDbBimSpatial.h"
#include "kvnIfcCheck.h"
#include "kvnNullBimModule.h"
#include "kvnTestApplication.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbServicesTestUtils.h"
#include "OdIfc4x3_rc4.h"
#include "OdIfcFile.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace kvn::ifc::exporting;

namespace
{
// Stands in for the application's BIM module. The fixture registers it as a service, and the tests
// decide through it which drawing counts as current.
class BimModule : public QObject, public kvnNullBimModule
{
  Q_OBJECT
  Q_INTERFACES(IkvnBimModule)

public:
  // The same key under which newDrawing stores the project, so a lookup by it finds that project.
  OdString getBimProjectKey() override { return OdString(KVN_BIM_PROJECT_KEY); }
  OdSmartPtr<OdDbDatabase> getCurrentDwgDb() override { return current; }

  // Null unless a test sets it. It holds a reference to the database, so a test that sets it must
  // release it before TearDown ends the runtime.
  OdDbDatabasePtr current; // the drawing the module takes for current
};

using kvn::testing::errorCodeOf;

// An attribute's value as text ("#n" for an instance), empty when unset.
std::string attr(const OdDAIObjectId& id, const char* name)
{
  // testAttr is asked first because an unset attribute has no value to extract. A null instance
  // gives the same empty text as an unset attribute.
  OdAnsiString out;
  OdDAI::ApplicationInstancePtr instance = id.openObject();
  if (instance.isNull() || !instance->testAttr(name))
    return std::string();
  instance->getAttr(name) >> out;
  return out.c_str();
}
// An instance an attribute or a member refers to, directly or through a select.
OdDAIObjectId idOf(const OdRxValue& value)
{
  // Stays null when the value is neither an id nor a select, so an unset attribute comes out as a
  // null id.
  OdDAIObjectId out;
  if (const OdDAIObjectId* p = value.get<OdDAIObjectId>())
    out = *p;
  else if (const OdDAI::Select* s = value.get<OdDAI::Select>())
    s->getHandle(out);
  return out;
}
// The instance one attribute refers to; null when the instance itself cannot be opened. Calls can
// therefore be nested to walk a chain without a check at each step.
OdDAIObjectId ref(const OdDAIObjectId& id, const char* name)
{
  OdDAI::ApplicationInstancePtr instance = id.openObject();
  return instance.isNull() ? OdDAIObjectId() : idOf(instance->getAttr(name));
}
// The members of an aggregate attribute in their stored order, which lets a test compare whole
// lists. An unset attribute or a null instance gives an empty list.
OdDAIObjectIds refs(const OdDAIObjectId& id, const char* name)
{
  OdDAIObjectIds out;
  OdDAI::ApplicationInstancePtr instance = id.openObject();
  const OdRxValue value = instance.isNull() ? OdRxValue() : instance->getAttr(name);
  if (const OdDAI::Aggregate* a = value.get<OdDAI::Aggregate>())
    for (int i = 0; i < a->getMemberCount(); ++i)
      out.append(idOf(a->getValue(i)));
  return out;
}
// The text counterpart of refs. The result is UTF-8, so an expected literal with an accented
// letter has to be UTF-8 too.
std::vector<std::string> strings(const OdDAIObjectId& id, const char* name)
{
  std::vector<std::string> out;
  OdDAI::ApplicationInstancePtr instance = id.openObject();
  const OdRxValue value = instance.isNull() ? OdRxValue() : instance->getAttr(name);
  if (const OdDAI::Aggregate* a = value.get<OdDAI::Aggregate>())
    for (const OdString& s : a->getStrings())
      out.push_back(s.toQString().toStdString());
  return out;
}

// Builds the surroundings of an export for each test: the runtime, the registered classes, the
// module service, a drawing with its BIM structure and an empty IFC file. A test changes the
// drawing, calls exportAll or a single writer, and then follows the instances from m_state or from
// the model's extents. newDrawing may be called again within a test; it replaces the drawing, the
// file and all the object ids, so ids taken earlier belong to the former drawing.
class IfcExportWritersTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The runtime comes first because the class registrations below need it, and the classes must
    // be registered before newDrawing creates objects of them.
    m_runtime.reset(new OdDbRuntimeScope);
    kvnDbBimSpatialRxInit();
    kvnIfcExportTestWall::rxInit();
    odIfcInitialize(false, true, 0);
    // An assertion, not an expectation: without the service writeBimProject ends with eNullPtr,
    // and each later check would fail for that reason alone.
    ASSERT_TRUE(kvnTestApplication::instance()->registerService(QStringLiteral(KVN_IBIMMODULE_IID), &m_module));
    newDrawing(OdDb::kUnitsMeters);
  }
  void TearDown() override
  {
    kvnTestApplication::instance()->unregisterService(QStringLiteral(KVN_IBIMMODULE_IID), &m_module);
    // The file and the drawing go before the libraries and classes that implement their objects.
    // The steps after this undo SetUp in reverse order, with the runtime last.
    m_file.release();
    m_pDb.release();
    odIfcUninitialize();
    kvnIfcExportTestWall::rxUninit();
    kvnDbBimSpatialRxUninit();
    m_runtime.reset();
  }

  // A drawing with the BIM structure the module gives: owner history, project,
  // site, one building with one storey.
  void newDrawing(OdDb::UnitsValue units)
  {
    // Assigning drops the fixture's hold on the former drawing; it lives on if something else,
    // such as the module's current, still refers to it.
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    // The export scales lengths by this unit, so it decides what one drawing unit means in the
    // file.
    m_pDb->setINSUNITS(units);
    OdDbDictionaryPtr nod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    m_dictId = nod->setAt(OD_T("KVN_BIM_DICT"), OdDbDictionary::createObject());
    OdDbDictionaryPtr dict = m_dictId.safeOpenObject(OdDb::kForWrite);
    // Made before the project because the project's setup takes the id of the owner history.
    m_historyId = kvnDbBimOwnerHistory::createObject()->getDefaultSetup(dict, boost::none);
    kvnDbBimProjectPtr project = kvnDbBimProject::createObject();
    m_projectId = project->getDefaultSetup(dict, m_historyId);
    dict->setAt(KVN_BIM_PROJECT_KEY, project);
    m_siteId = project->getSite();
    // The front calls rely on the default setup having made one building with one storey; on an
    // empty list they would be undefined.
    m_buildingId = open<kvnDbBimSite>(m_siteId)->getBuildings().front();
    m_storeyId = open<kvnDbBimBuilding>(m_buildingId)->getBuildingStoreys().front();
    // A fresh file goes with each drawing, so the instances of an earlier export cannot be counted
    // in the extents of the next one.
    m_file = m_services.createDatabase(OdIfcHostAppServices::kIfc4x3);
  }
  // Opens an object as T. safeOpenObject throws when the id cannot be opened, while the cast gives
  // a null pointer when the object is of another class. The object stays open as long as the
  // returned pointer lives.
  template <class T> OdSmartPtr<T> open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead)
  {
    return T::cast(id.safeOpenObject(mode));
  }
  // Makes the object resident in the drawing and returns its id, which the BIM structure needs for
  // its links. The keys are running numbers, "1", "2" and so on.
  OdDbObjectId addToDictionary(OdDbObject* object)
  {
    OdDbDictionaryPtr dict = m_dictId.safeOpenObject(OdDb::kForWrite);
    return dict->setAt(OdString::fromQString(QString::number(++m_keys)), object);
  }
  // Appends a wall to model space and returns its id. The wall is closed when this returns, so a
  // test has to open it again to read what the export stored on it.
  OdDbObjectId addWall(const OdGePoint3d& low, const OdGePoint3d& high,
                       const std::function<void(kvnIfcExportTestWall&)>& setup = nullptr)
  {
    kvnIfcExportTestWallPtr wall = kvnIfcExportTestWall::createObject();
    wall->setBox(low, high);
    // Runs before the wall joins the drawing, so the export meets it with these settings in place.
    if (setup)
      setup(*wall);
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(wall);
  }
  OdDAI::Model* model() { return m_file->getModelInMode().get(); }
  // The full export into the current file. The state starts empty, so the instances and walls
  // found in it afterwards come from this run, even when a test exports twice.
  void exportAll()
  {
    m_state = ExportState();
    writeIfcHeader(m_file);
    writeBimProject(m_file, m_pDb, m_state);
  }
  OdDAIObjectIds extent(const char* name) { return model()->getEntityExtent(name); }
  // The export records its instances by the handle of the drawing object, so the lookup goes by
  // the handle's 64-bit value.
  OdDAIObjectId instanceOf(const OdDbObjectId& id) { return m_state.instances[OdUInt64(id.getHandle())]; }
  // Null when the export did not write the entity, which is how the tests tell a wall that was
  // left out.
  OdDAIObjectId wallOf(const OdDbObjectId& id)
  {
    const auto it = m_state.walls.find(OdUInt64(id.getHandle()));
    return it == m_state.walls.end() ? OdDAIObjectId() : it->second;
  }
  // The containment relations whose elements hold the instance.
  int containersOf(const OdDAIObjectId& element, OdDAIObjectId* structure = nullptr)
  {
    // Scans all containment relations rather than stopping at the first, so a wall contained twice
    // gives 2 and fails a test that expects 1. With several matches the structure returned is that
    // of the last; with none it is left as it was.
    int n = 0;
    for (const OdDAIObjectId& rel : extent("ifcrelcontainedinspatialstructure"))
    {
      const OdDAIObjectIds elements = refs(rel, "relatedelements");
      if (std::find(elements.begin(), elements.end(), element) != elements.end())
      {
        ++n;
        if (structure)
          *structure = ref(rel, "relatingstructure");
      }
    }
    return n;
  }

  // A pointer, so that SetUp and TearDown decide when the runtime starts and ends, instead of the
  // fixture's constructor and destructor.
  std::unique_ptr<OdDbRuntimeScope> m_runtime;
  BimModule m_module;
  // Creates the IFC files, and lives in the fixture so that it outlasts the files released in
  // TearDown.
  OdStaticRxObject<kvnIfcServices> m_services;
  OdDbDatabasePtr m_pDb;
  OdIfcFilePtr m_file;
  ExportState m_state;
  OdDbObjectId m_dictId, m_historyId, m_projectId, m_siteId, m_buildingId, m_storeyId;
  // Not set back by newDrawing; a number that keeps growing cannot collide with a key used before
  // in the same test.
  int m_keys = 0;
};
} // namespace

// Checks the header both as objects and as written text, then the errors for a null file and for
// header entities that are missing or of the wrong class.
TEST_F(IfcExportWritersTest, TheHeaderHoldsOneItemEachAndTheRestAsTheToolkitFillsIt)
{
  writeIfcHeader(m_file);
  const OdDAI::OdHeaderSectionPtr header = m_file->getHeaderSection();
  ASSERT_EQ(header->fileDescription()->description.size(), 1u);
  EXPECT_EQ(header->fileDescription()->description[0], OdAnsiString("ViewDefinition [CoordinationView]"));
  ASSERT_EQ(header->fileName()->author.size(), 1u);
  EXPECT_EQ(header->fileName()->author[0], OdAnsiString("KVN Bim Plugin"));
  ASSERT_EQ(header->fileName()->organization.size(), 1u);
  EXPECT_EQ(header->fileName()->organization[0], OdAnsiString("Brovane International"));
  writeIfcHeader(m_file);
  EXPECT_EQ(header->fileName()->author.size(), 1u) << "a second run replaces, never appends";

  // The text shows what the objects do not: the fields the writer leaves to the toolkit, and the
  // quoting of the STEP format.
  const std::string text = m_file->writeText(true);
  EXPECT_NE(text.find("FILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');"), std::string::npos) << text;
  EXPECT_NE(text.find("('KVN Bim Plugin'),('Brovane International'),'ODA IFC SDK','',"), std::string::npos) << text;
  EXPECT_NE(text.find("FILE_SCHEMA(('IFC4X3_ADD2'));"), std::string::npos);

  // A null file gives eNullPtr here, while writeBimProject answers the same input with
  // eNullEntityPointer. The two codes must not be merged.
  EXPECT_EQ(errorCodeOf([] { writeIfcHeader(nullptr); }), eNullPtr);
  // One way to spoil the header: the entity slot to replace, what to put there, and the code
  // expected. A null substitute leaves the slot empty.
  struct Case
  {
    const char* name;
    int type;
    OdDAI::OdHeaderEntityPtr substitute;
    OdResult code;
  };
  const Case cases[] = {
    {"no description", OdDAI::OdHeaderEntity::kFileDescription, OdDAI::OdHeaderEntityPtr(), eNullEntityPointer},
    {"no file name", OdDAI::OdHeaderEntity::kFileName, OdDAI::OdHeaderEntityPtr(), eNullEntityPointer},
    {"a schema as description", OdDAI::OdHeaderEntity::kFileDescription, header->fileSchema().get(), eIllegalEntityType},
    {"a description as file name", OdDAI::OdHeaderEntity::kFileName, header->fileDescription().get(), eIllegalEntityType},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Each case gets a file of its own, because the substitution spoils the header for good. The
    // substitutes come from m_file's header, which stays alive through the loop.
    OdIfcFilePtr file = m_services.createDatabase(OdIfcHostAppServices::kIfc4x3);
    file->getHeaderSection()->substituteEntity(c.type, c.substitute);
    EXPECT_EQ(errorCodeOf([&] { writeIfcHeader(file); }), c.code);
  }
}

// The toolkit's IFC 4.3 model is taken whatever its schema's revision name;
// another schema, or no model, is 24.
TEST_F(IfcExportWritersTest, AnyIfc43ModelIsTakenAndNothingElse)
{
  // Pins down what the toolkit calls the schema it creates for kIfc4x3, so that a changed name
  // shows here before it shows as a failed export.
  ASSERT_EQ(m_file->getModel()->underlyingSchemaName(), OdAnsiString("IFC4X3_ADD2"));
  // errorCodeOf turns the error a call throws into its code, and gives eOk when the call
  // completes.
  EXPECT_EQ(errorCodeOf([&] { exportAll(); }), eOk);
  EXPECT_EQ(extent("ifcproject").size(), 1u);
  for (int schema : {OdIfcHostAppServices::kIfc4, OdIfcHostAppServices::kIfc2x3, OdIfcHostAppServices::kNoSchema})
  {
    SCOPED_TRACE(schema);
    OdIfcFilePtr file = m_services.createDatabase(schema);
    // The state is local, so a refused export leaves nothing in m_state.
    ExportState state;
    EXPECT_EQ(errorCodeOf([&] { writeBimProject(file, m_pDb, state); }), eNullEntityPointer);
  }
  ExportState state;
  EXPECT_EQ(errorCodeOf([&] { writeBimProject(nullptr, m_pDb, state); }), eNullEntityPointer);
}

// Breaks the BIM structure at one level per case and checks the code the export ends with. Most
// cases end with eNullObjectId; a missing module and an object of the wrong class have codes of
// their own.
TEST_F(IfcExportWritersTest, AMissingObjectOrModuleEndsTheExportWithItsCode)
{
  struct Case
  {
    const char* name;
    // Run after newDrawing. It reaches the ids through the fixture, so it sees those of the new
    // drawing and not the ones valid when the table was built.
    std::function<void()> spoil;
    OdResult code;
  };
  const Case cases[] = {
    {"no BIM module",
     [&] { kvnTestApplication::instance()->unregisterService(QStringLiteral(KVN_IBIMMODULE_IID), &m_module); },
     eNullPtr},
    {"no BIM dictionary",
     [&] {
       OdDbDictionaryPtr nod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
       // Removes just the entry that leads to the dictionary; the export finds the BIM data by
       // this name.
       nod->remove(OD_T("KVN_BIM_DICT"));
     },
     eNullObjectId},
    {"no project", [&] { OdDbDictionaryPtr(m_dictId.safeOpenObject(OdDb::kForWrite))->remove(KVN_BIM_PROJECT_KEY); },
     eNullObjectId},
    {"a project key of another class",
     [&] {
       OdDbDictionaryPtr dict = m_dictId.safeOpenObject(OdDb::kForWrite);
       dict->remove(KVN_BIM_PROJECT_KEY);
       // The key exists and opens, but leads to a site. This separates a wrong class from a
       // missing entry, which gives eNullObjectId.
       dict->setAt(KVN_BIM_PROJECT_KEY, kvnDbBimSite::createObject());
     },
     eNotThatKindOfClass},
    {"no owner history", [&] { m_historyId.safeOpenObject(OdDb::kForWrite)->erase(); }, eNullObjectId},
    {"no site", [&] { m_siteId.safeOpenObject(OdDb::kForWrite)->erase(); }, eNullObjectId},
    {"no building", [&] { m_buildingId.safeOpenObject(OdDb::kForWrite)->erase(); }, eNullObjectId},
    {"no storey", [&] { m_storeyId.safeOpenObject(OdDb::kForWrite)->erase(); }, eNullObjectId},
    {"a storey element that is gone",
     [&] {
       const OdDbObjectId wall = addWall(OdGePoint3d(), OdGePoint3d(1, 1, 1));
       open<kvnDbBimBuildingStorey>(m_storeyId, OdDb::kForWrite)->appendBuildingElement(wall);
       // Erased after it was listed, so the storey still holds the id of an object that can no
       // longer be opened.
       wall.safeOpenObject(OdDb::kForWrite)->erase();
     },
     eNullObjectId},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The damage of one case must not reach the next, so each starts from a whole drawing and an
    // empty file.
    newDrawing(OdDb::kUnitsMeters);
    c.spoil();
    ExportState state;
    EXPECT_EQ(errorCodeOf([&] { writeBimProject(m_file, m_pDb, state); }), c.code);
    // Brings the service back to one registration whatever the case did: the first case has
    // already taken it out, the others have not. Registering without this step would add the
    // module a second time.
    kvnTestApplication::instance()->unregisterService(QStringLiteral(KVN_IBIMMODULE_IID), &m_module);
    ASSERT_TRUE(kvnTestApplication::instance()->registerService(QStringLiteral(KVN_IBIMMODULE_IID), &m_module));
  }
}

// Project to site, site to buildings, building to storeys, every storey's
// containment also when empty: each relation with a GlobalId of its own and
// the project's owner history, no name or description.
TEST_F(IfcExportWritersTest, TheSpatialStructureIsRelatedLevelByLevel)
{
  // A second building without storeys.
  kvnDbBimBuildingPtr second = kvnDbBimBuilding::createObject();
  // Added to the dictionary first, since the site can refer to the building by id alone.
  const OdDbObjectId secondId = addToDictionary(second);
  second->setName(OD_T("Shed"));
  // Closes the building, which is open for writing, before the export has to open it.
  second.release();
  open<kvnDbBimSite>(m_siteId, OdDb::kForWrite)->appendBuilding(secondId);
  exportAll();

  const OdDAIObjectId project = instanceOf(m_projectId), site = instanceOf(m_siteId),
                      building = instanceOf(m_buildingId), shed = instanceOf(secondId),
                      storey = instanceOf(m_storeyId), history = instanceOf(m_historyId);
  for (const OdDAIObjectId& id : {project, site, building, shed, storey, history})
    ASSERT_TRUE(id.isValid());
  // Keyed by the parent. Three entries here together with three relations below mean that no
  // parent has two relations, so the site lists both its buildings in one.
  std::map<OdDAIObjectId, OdDAIObjectIds> aggregated;
  std::set<std::string> guids;
  for (const OdDAIObjectId& rel : extent("ifcrelaggregates"))
    aggregated[ref(rel, "relatingobject")] = refs(rel, "relatedobjects");
  EXPECT_EQ(aggregated.size(), 3u);
  EXPECT_EQ(aggregated[project], OdDAIObjectIds{site});
  // The order counts: the buildings come in the order the site lists them, the default one before
  // the one appended.
  EXPECT_EQ(aggregated[site], (OdDAIObjectIds{building, shed}));
  EXPECT_EQ(aggregated[building], OdDAIObjectIds{storey});
  EXPECT_FALSE(aggregated.count(shed)) << "a building without storeys aggregates nothing";
  // A storey without elements is contained in nothing: a relation holds one at least.
  EXPECT_TRUE(extent("ifcrelcontainedinspatialstructure").isEmpty());
  const OdDAIObjectIds relations = extent("ifcrelaggregates");
  EXPECT_EQ(relations.size(), 3u);
  for (const OdDAIObjectId& rel : relations)
  {
    // Assigning the text to a compressed GUID tests its form; text that is no GUID would leave it
    // invalid.
    OdDAI::CompressedGUID guid;
    guid = attr(rel, "globalid").c_str();
    EXPECT_TRUE(guid.isValid()) << attr(rel, "globalid");
    guids.insert(attr(rel, "globalid"));
    EXPECT_EQ(ref(rel, "ownerhistory"), history);
    EXPECT_FALSE(OdDAI::ApplicationInstancePtr(rel.openObject())->testAttr("name"));
    EXPECT_FALSE(OdDAI::ApplicationInstancePtr(rel.openObject())->testAttr("description"));
  }
  // A set drops duplicates, so equal sizes mean that no two relations share a GlobalId.
  EXPECT_EQ(guids.size(), relations.size());

  // A site without buildings aggregates nothing.
  newDrawing(OdDb::kUnitsMeters);
  kvnDbBimSitePtr bare = kvnDbBimSite::createObject();
  const OdDbObjectId bareId = addToDictionary(bare);
  bare.release();
  // The default site and its building stay in the drawing but the project no longer leads to them.
  // That no building is written shows that the export follows the links and does not collect what
  // the dictionary holds.
  open<kvnDbBimProject>(m_projectId, OdDb::kForWrite)->setSite(bareId);
  exportAll();
  ASSERT_EQ(extent("ifcrelaggregates").size(), 1u);
  EXPECT_EQ(ref(extent("ifcrelaggregates")[0], "relatingobject"), instanceOf(m_projectId));
  EXPECT_TRUE(extent("ifcbuilding").isEmpty());
}

// Fills the BIM objects with values that differ from each other, calls the writers one by one
// without the full export, and compares the attributes. The objects are made from the bottom up,
// role and address first and owner history last, since each refers to the earlier ones by id.
TEST_F(IfcExportWritersTest, EachWriterFillsItsAttributes)
{
  // Kept open for writing while the objects are added; it is released below before the writers
  // run.
  OdDbDictionaryPtr dict = m_dictId.safeOpenObject(OdDb::kForWrite);
  kvnDbBimActorRolePtr role = kvnDbBimActorRole::createObject();
  const OdDbObjectId roleId = dict->setAt(OD_T("role"), role);
  role->setRole(kvn::bim::type::ROLE_USERDEFINED);
  role->setUserDefinedRole(OD_T("Gardener"));
  kvnDbBimPostalAddressPtr address = kvnDbBimPostalAddress::createObject();
  const OdDbObjectId addressId = dict->setAt(OD_T("address"), address);
  address->setPurpose(kvn::bim::type::SITE);
  address->setDescription(OD_T("Gate"));
  address->setUserDefinedPurpose(OD_T("Delivery"));
  address->setInternalLocation(OD_T("Shed 2"));
  address->appendAddressLine(OD_T("Rue de l'\u00c9glise 4"));
  address->appendAddressLine(OD_T("Building B"));
  address->setPostalBox(OD_T("PB 7"));
  address->setTown(OD_T("Z\u00fcrich"));
  address->setRegion(OD_T("ZH"));
  address->setPostalCode(OD_T("8001"));
  address->setCountry(OD_T("CH"));
  kvnDbBimOrganizationPtr organization = kvnDbBimOrganization::createObject();
  const OdDbObjectId organizationId = dict->setAt(OD_T("organization"), organization);
  // The trailing spaces are deliberate: an identifier comes padded, and the file must get "ORG-1"
  // without them.
  organization->setIdentification(kvn::bim::getAsIdentifier(QStringLiteral("ORG-1   ")));
  organization->setName(OD_T("Keller Gardens"));
  organization->setDescription(OD_T("Landscape"));
  organization->appendRole(roleId);
  organization->appendAddress(addressId);
  kvnDbBimPersonPtr person = kvnDbBimPerson::createObject();
  const OdDbObjectId personId = dict->setAt(OD_T("person"), person);
  // Padding and a letter outside ASCII together, to show that both are handled in one value.
  person->setIdentification(kvn::bim::getAsIdentifier(QString::fromUtf8("J\u00f6rg  ")));
  person->setFamilyName(OD_T("Keller"));
  person->setGivenName(OD_T("Anna"));
  person->appendMiddleName(OD_T("Maria"));
  person->appendMiddleName(OD_T("Luise"));
  person->appendPrefixTitle(OD_T("Dr."));
  person->appendRole(roleId);
  kvnDbBimPersonAndOrganizationPtr both = kvnDbBimPersonAndOrganization::createObject();
  const OdDbObjectId bothId = dict->setAt(OD_T("both"), both);
  both->setThePerson(personId);
  both->setTheOrganization(organizationId);
  kvnDbBimApplicationPtr application = kvnDbBimApplication::createObject();
  const OdDbObjectId applicationId = dict->setAt(OD_T("application"), application);
  application->setApplicationDeveloper(organizationId);
  application->setVersion(OD_T("2.1"));
  application->setApplicationFullName(OD_T("Garden planner"));
  application->setApplicationIdentifier(kvn::bim::getAsIdentifier(QStringLiteral("GP")));
  kvnDbBimOwnerHistoryPtr history = kvnDbBimOwnerHistory::createObject();
  const OdDbObjectId historyId = dict->setAt(OD_T("history"), history);
  history->setOwningUser(bothId);
  history->setOwningApplication(applicationId);
  history->setState(kvn::bim::type::LOCKED);
  history->setChangeAction(kvn::bim::type::MODIFIED);
  history->setLastModifiedDate(1700000100);
  history->setCreationDate(1700000000);
  // Closes the dictionary so that the writers can open what they need from the drawing.
  dict.release();
  {
    // The block closes all four objects at its end. Open for writing, they would stand in the way
    // of the writers that read them.
    kvnDbBimProjectPtr project = open<kvnDbBimProject>(m_projectId, OdDb::kForWrite);
    project->setLongName(OD_T("Garden 'Keller'"), false);
    project->setPhase(OD_T("Design"));
    // Set on the project alone; the site keeps the default owner history, which the later
    // comparison of the two depends on.
    project->setOwnerHistory(historyId);
    kvnDbBimSitePtr site = open<kvnDbBimSite>(m_siteId, OdDb::kForWrite);
    site->setLandTitleNumber(OD_T("LT-42"));
    site->setSiteAddress(addressId);
    site->setLongName(OD_T("Plot"));
    site->setCompositionType(OdIfc4x3_rc4::IfcElementCompositionEnum_COMPLEX);
    kvnDbBimBuildingPtr building = open<kvnDbBimBuilding>(m_buildingId, OdDb::kForWrite);
    // The drawing is in metres, so the heights are expected unchanged: 1.5 in, "1.5" out.
    building->setElevationOfRefHeight(1.5);
    building->setElevationOfTerrain(-0.25);
    building->setBuildingAddress(addressId);
    kvnDbBimBuildingStoreyPtr storey = open<kvnDbBimBuildingStorey>(m_storeyId, OdDb::kForWrite);
    storey->setElevation(3.0);
    storey->setName(OD_T("First floor"));
  }
  OdDAIObjectId body;
  OdDAI::Model* m = model();
  // Besides the project it hands back the body subcontext, the one the shapes of the walls refer
  // to.
  const OdDAIObjectId project = writeProject(m, m_projectId, &body);
  const OdDAIObjectId site = writeSite(m, m_siteId), building = writeBuilding(m, m_buildingId),
                      storey = writeBuildingStorey(m, m_storeyId);
  // The instances below the project are reached through its attributes, so a missing link shows as
  // empty texts in the table that follows.
  const OdDAIObjectId ownerHistory = ref(project, "ownerhistory");
  const OdDAIObjectId owningUser = ref(ownerHistory, "owninguser"), app = ref(ownerHistory, "owningapplication");
  const OdDAIObjectId thePerson = ref(owningUser, "theperson"), theOrganization = ref(owningUser, "theorganization");
  // The front call needs the person to have a role; without one it would fail here and not in a
  // check.
  const OdDAIObjectId postal = ref(site, "siteaddress"), actorRole = refs(thePerson, "roles").front();
  const OdDAIObjectId context = refs(project, "representationcontexts").front();

  // One attribute and the text expected for it. An empty text means that the attribute must be
  // unset, as for a suffix title that was not given.
  struct Case
  {
    const char* what;
    OdDAIObjectId id;
    const char* attribute;
    std::string expected;
  };
  // Read back from the drawing, because the project's identity is generated and not known
  // beforehand.
  const std::string projectGuid =
    kvn::bim::getGloballyUniqueIdAsQString(open<kvnDbBimProject>(m_projectId)->getGlobalId()).toStdString();
  const Case cases[] = {
    {"project", project, "globalid", projectGuid},
    {"project", project, "longname", "Garden 'Keller'"},
    {"project", project, "phase", "Design"},
    {"owner history", ownerHistory, "state", "LOCKED"},
    {"owner history", ownerHistory, "changeaction", "MODIFIED"},
    {"owner history", ownerHistory, "lastmodifieddate", "1700000100"},
    {"owner history", ownerHistory, "creationdate", "1700000000"},
    {"owner history", ownerHistory, "lastmodifyinguser", ""},
    {"application", app, "version", "2.1"},
    {"application", app, "applicationfullname", "Garden planner"},
    {"application", app, "applicationidentifier", "GP"},
    {"organization", theOrganization, "identification", "ORG-1"},
    {"organization", theOrganization, "name", "Keller Gardens"},
    {"organization", theOrganization, "description", "Landscape"},
    {"person", thePerson, "identification", "J\u00f6rg"},
    {"person", thePerson, "familyname", "Keller"},
    {"person", thePerson, "givenname", "Anna"},
    {"person", thePerson, "suffixtitles", ""},
    {"actor role", actorRole, "role", "USERDEFINED"},
    {"actor role", actorRole, "userdefinedrole", "Gardener"},
    {"actor role", actorRole, "description", ""},
    {"postal address", postal, "purpose", "SITE"},
    {"postal address", postal, "description", "Gate"},
    {"postal address", postal, "userdefinedpurpose", "Delivery"},
    {"postal address", postal, "internallocation", "Shed 2"},
    {"postal address", postal, "postalbox", "PB 7"},
    {"postal address", postal, "town", "Z\u00fcrich"},
    {"postal address", postal, "region", "ZH"},
    {"postal address", postal, "postalcode", "8001"},
    {"postal address", postal, "country", "CH"},
    {"site", site, "landtitlenumber", "LT-42"},
    {"site", site, "longname", "Plot"},
    {"site", site, "compositiontype", "COMPLEX"},
    {"building", building, "elevationofrefheight", "1.5"},
    {"building", building, "elevationofterrain", "-0.25"},
    {"building", building, "longname", ""},
    {"building", building, "compositiontype", ""},
    {"storey", storey, "elevation", "3"},
    {"storey", storey, "name", "First floor"},
    {"context", context, "contexttype", "Model"},
    {"context", context, "coordinatespacedimension", "3"},
    {"context", context, "precision", "1e-05"},
    {"body", body, "contextidentifier", "Body"},
    {"body", body, "targetview", "MODEL_VIEW"},
  };
  // Expectations in a loop, so one run reports every attribute that differs.
  for (const Case& c : cases)
    EXPECT_EQ(attr(c.id, c.attribute), c.expected) << c.what << "." << c.attribute;

  EXPECT_EQ(strings(thePerson, "middlenames"), (std::vector<std::string>{"Maria", "Luise"}));
  // A single title still has to be written as a list with one member.
  EXPECT_EQ(strings(thePerson, "prefixtitles"), std::vector<std::string>{"Dr."});
  EXPECT_EQ(strings(postal, "addresslines"), (std::vector<std::string>{"Rue de l'\u00c9glise 4", "Building B"}));
  EXPECT_EQ(refs(theOrganization, "addresses").size(), 1u);
  EXPECT_EQ(refs(theOrganization, "roles").size(), 1u);
  EXPECT_TRUE(refs(thePerson, "addresses").isEmpty()) << "only what the person lists";
  EXPECT_TRUE(refs(owningUser, "roles").isEmpty());
  EXPECT_FALSE(ref(app, "applicationdeveloper").isNull());
  EXPECT_EQ(ref(building, "buildingaddress").isNull(), false);
  EXPECT_EQ(ref(body, "parentcontext"), context);
  EXPECT_FALSE(ref(context, "worldcoordinatesystem").isNull());
  // Every rooted instance its own owner history.
  EXPECT_NE(ref(site, "ownerhistory"), ownerHistory);
  EXPECT_FALSE(ref(site, "ownerhistory").isNull());

  // Lengths in metres, areas, volumes and angles.
  std::vector<std::string> units;
  // Joined as type, name and prefix. An unset prefix leaves the blank at the end, hence
  // "LENGTHUNIT METRE " in the expected list; a millimetre unit would end in a prefix instead.
  for (const OdDAIObjectId& unit : refs(ref(project, "unitsincontext"), "units"))
    units.push_back(attr(unit, "unittype") + " " + attr(unit, "name") + " " + attr(unit, "prefix"));
  EXPECT_EQ(units, (std::vector<std::string>{"LENGTHUNIT METRE ", "AREAUNIT SQUARE_METRE ", "VOLUMEUNIT CUBIC_METRE ",
                                              "PLANEANGLEUNIT RADIAN "}));

  // The texts reach the file in its encoding.
  const std::string text = m_file->writeText(true);
  // STEP text doubles a quote inside a string, so the closing quote of the name and that of the
  // string make three in a row.
  EXPECT_NE(text.find("'Garden ''Keller'''"), std::string::npos);
  // Letters outside ASCII are written as UTF-16 code units in hexadecimal between X2 and X0:
  // U+00FC becomes 00FC.
  EXPECT_NE(text.find("'Z\\X2\\00FC\\X0\\rich'"), std::string::npos);
  EXPECT_NE(text.find("'J\\X2\\00F6\\X0\\rg'"), std::string::npos) << "the padding trimmed, then encoded";

  // A null model or id writes nothing; a text the encoding refuses is 465.
  const OdUInt64 before = m->instanceCount();
  EXPECT_TRUE(writeSite(nullptr, m_siteId).isNull());
  EXPECT_TRUE(writeSite(m, OdDbObjectId()).isNull());
  EXPECT_TRUE(writeOwnerHistory(m, OdDbObjectId()).isNull());
  EXPECT_EQ(m->instanceCount(), before);
  // A high surrogate with no low one after it is not valid UTF-16, so there is no character to
  // encode.
  const OdChar lone[] = {0xD800, 0};
  open<kvnDbBimBuildingStorey>(m_storeyId, OdDb::kForWrite)->setName(OdString(lone));
  EXPECT_EQ(errorCodeOf([&] { writeBuildingStorey(m, m_storeyId); }), eTextEncodingFailed);
  // The site's id is valid and opens, but is no person; the class is checked as well as the id.
  EXPECT_EQ(errorCodeOf([&] { writePerson(m, m_siteId); }), eNotThatKindOfClass);
}

// The wall-kind entities: which are written, what they get, where they are
// contained, and their size in metres whatever the drawing's unit.
TEST_F(IfcExportWritersTest, WallsAreWrittenWithTheirBodyAndContainedOnce)
{
  // One wall and its surroundings, with what the export should make of it. Either the setup or the
  // storey count decides the container, so a case uses one of the two.
  struct Case
  {
    const char* name;
    std::function<void(kvnIfcExportTestWall&)> setup;
    // 0 leaves the wall out of all element sets, 1 puts it in the default storey, 2 also in an
    // upper storey added for the case.
    int storeySets; // how many storeys list it in their element sets
    bool written;
    // Separates the two reasons for not writing: an entity of another BIM kind is passed over and
    // not counted, while a wall without a surface counts as left out.
    int leftOut;
    const char* container; // "site", "storey" or ""
  };
  // The setups with a reference capture read m_storeyId and m_dictId when addWall calls them, so
  // they get the ids of the drawing made for that case.
  const Case cases[] = {
    {"bare: completed and contained in the site", nullptr, 0, true, 0, "site"},
    {"of another BIM kind", [](kvnIfcExportTestWall& w) { w.setBimTypeForTest(1); }, 0, false, 0, ""},
    {"without surface model", [](kvnIfcExportTestWall& w) { w.setGivesSurface(false); }, 0, false, 1, ""},
    {"in the storey's set", nullptr, 1, true, 0, "storey"},
    {"in two storeys' sets: the first holds it", nullptr, 2, true, 0, "storey"},
    {"under the storey, not in its set",
     [&](kvnIfcExportTestWall& w) { w.setParentSpacialStructure(m_storeyId); }, 0, true, 0, "storey"},
    {"under a structure not written",
     [&](kvnIfcExportTestWall& w) { w.setParentSpacialStructure(m_dictId); }, 0, true, 0, ""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    newDrawing(OdDb::kUnitsMeters);
    // Three different sides, so an exchange of axes would change the result.
    const OdDbObjectId id = addWall(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0.25, 1.2), c.setup);
    if (c.storeySets > 0)
      open<kvnDbBimBuildingStorey>(m_storeyId, OdDb::kForWrite)->appendBuildingElement(id);
    if (c.storeySets > 1)
    {
      kvnDbBimBuildingStoreyPtr upper = kvnDbBimBuildingStorey::createObject();
      const OdDbObjectId upperId = addToDictionary(upper);
      // The same wall is listed in a second storey, whose place after the default one in the
      // building makes it the later of the two.
      upper->appendBuildingElement(id);
      upper.release();
      // Without this link the export would not reach the upper storey, and the case would test
      // nothing more than the one before it.
      open<kvnDbBimBuilding>(m_buildingId, OdDb::kForWrite)->appendBuildingStorey(upperId);
    }
    // Taken before the export, which may give the wall a new identity. The cast goes across from
    // the database object to the BIM base, which is a separate base of the wall. The opened object
    // is closed again at the end of the statement.
    const kvn::bim::GlobalId idBefore = dynamic_cast<kvnADbBimWall*>(id.safeOpenObject().get())->getGlobalId();
    exportAll();
    const OdDAIObjectId wall = wallOf(id);
    // Checked through the state, the extent and the count of those left out, so that the three
    // cannot disagree.
    EXPECT_EQ(wall.isValid(), c.written);
    EXPECT_EQ(extent("ifcwall").size(), c.written ? 1u : 0u);
    EXPECT_EQ(m_state.leftOut, c.leftOut);
    // Opened after the export, since the checks that follow compare the entity's stored data with
    // the written instance.
    kvnIfcExportTestWallPtr entity = open<kvnIfcExportTestWall>(id);
    if (!c.written)
    {
      // A wall that is left out must not leave parts of a shape behind in the model.
      EXPECT_TRUE(extent("ifcfacebasedsurfacemodel").isEmpty() && extent("ifcshaperepresentation").isEmpty());
      EXPECT_EQ(entity->getGlobalId(), idBefore) << "an entity left out keeps its data";
      continue;
    }
    // Its data completed on the entity and written.
    const OdString guid = kvn::bim::getGloballyUniqueIdAsOdString(entity->getGlobalId());
    EXPECT_TRUE(kvn::bim::getOdIfcGUID(entity->getGlobalId()).isValid());
    // The GlobalId in the file is the one stored on the entity; this is what lets a later export
    // give the same identity again.
    EXPECT_EQ(attr(wall, "globalid"), std::string(OdAnsiString(guid).c_str()));
    // The wall came without an owner history, and the export gave it the default one of the
    // drawing.
    EXPECT_EQ(entity->getOwnerHistory(), m_historyId);
    // Named after its class, not "N/A".
    EXPECT_EQ(entity->getName(), OdString(OD_T("kvnIfcExportTestWall")));
    EXPECT_EQ(attr(wall, "name"), "kvnIfcExportTestWall");
    EXPECT_EQ(attr(wall, "description"), kvn::bim::trNotAvailable().toQString().toStdString());
    // Placed in world coordinates, as a product with a shape must be.
    const OdDAIObjectId placement = ref(wall, "objectplacement");
    ASSERT_TRUE(placement.isValid());
    EXPECT_TRUE(OdDAI::ApplicationInstancePtr(placement.openObject())->isInstanceOf("ifclocalplacement"));
    EXPECT_TRUE(ref(placement, "placementrelto").isNull());
    // The placement is at the origin because the surface's points already hold world coordinates;
    // any other location would move the wall twice.
    EXPECT_EQ(attr(ref(ref(placement, "relativeplacement"), "location"), "coordinates"), "(0,0,0)");
    EXPECT_EQ(attr(wall, "objecttype"), "");
    EXPECT_EQ(attr(wall, "predefinedtype"), "");
    // Body: the project's body subcontext, no context of its own.
    const OdDAIObjectIds representations = refs(ref(wall, "representation"), "representations");
    ASSERT_EQ(representations.size(), 1u);
    // Shared with the project, so all shapes use one context; a wall that made its own would raise
    // the count checked below.
    EXPECT_EQ(ref(representations[0], "contextofitems"), m_state.bodyContext);
    EXPECT_EQ(attr(representations[0], "representationidentifier"), "Body");
    EXPECT_EQ(attr(representations[0], "representationtype"), "SurfaceModel");
    EXPECT_EQ(extent("ifcgeometricrepresentationcontext").size(), 2u) << "the project's context and its body view";
    // Contained once, where it belongs.
    OdDAIObjectId structure;
    // Counted over all relations, so the case with two storeys shows that the second did not
    // contain the wall again.
    const int containers = containersOf(wall, &structure);
    if (std::string(c.container).empty())
    {
      EXPECT_EQ(containers, 0);
    }
    else
    {
      EXPECT_EQ(containers, 1);
      // Reached with "site" or "storey" only, as the empty container took the other branch.
      EXPECT_EQ(structure, instanceOf(std::string(c.container) == "site" ? m_siteId : m_storeyId));
    }
    // True for the bare wall alone: no setup and no element set. There the export chose the parent
    // itself, and has to store that choice on the entity.
    if (!c.setup && c.storeySets == 0)
    {
      EXPECT_EQ(entity->getParentSpacialStructure(), m_siteId) << "keeps the site as its parent";
    }
    // With one wall in the drawing the relations in the model must be as many as those holding it:
    // 0 or 1. An extra one would be a relation without elements.
    EXPECT_EQ(extent("ifcrelcontainedinspatialstructure").size(), unsigned(containers)) << "no relation holds none";
  }
}

// The drawing handed to the export is the one read, whichever is current.
TEST_F(IfcExportWritersTest, TheDrawingGivenIsReadNotTheCurrentOne)
{
  // The two project names are the marks by which the file shows which drawing was read.
  open<kvnDbBimProject>(m_projectId, OdDb::kForWrite)->setName(OD_T("Current"));
  // Keeps the first drawing alive, since newDrawing is about to let go of the fixture's reference
  // to it.
  m_module.current = m_pDb;
  // From here on the fixture's ids and file belong to the second drawing, the one passed to the
  // export.
  newDrawing(OdDb::kUnitsMeters);
  open<kvnDbBimProject>(m_projectId, OdDb::kForWrite)->setName(OD_T("Given"));
  const OdDbObjectId wallId = addWall(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0.25, 1.2));
  exportAll();
  // TearDown does not touch this reference. Left in place, it would hold the first drawing beyond
  // the end of the runtime.
  m_module.current.release();
  ASSERT_EQ(extent("ifcproject").size(), 1u);
  EXPECT_EQ(attr(extent("ifcproject")[0], "name"), "Given");
  ASSERT_TRUE(wallOf(wallId).isValid());
  OdDAIObjectId structure;
  EXPECT_EQ(containersOf(wallOf(wallId), &structure), 1);
  // The wall's container is also looked up in the given drawing, so a site taken from the current
  // one would not match.
  EXPECT_EQ(structure, instanceOf(m_siteId));
}

// Exports one drawing into two files. The second file knows nothing of the first, so equal
// identities can come only from what the drawing stores.
TEST_F(IfcExportWritersTest, ASecondExportGivesTheSameIdentities)
{
  const OdDbObjectId wallId = addWall(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0.25, 1.2));
  // Reads the model of whichever file m_file holds when it is called. The fixed order of the types
  // makes the two lists comparable as a whole.
  auto identities = [&] {
    std::vector<std::string> out;
    for (const char* type : {"ifcproject", "ifcsite", "ifcbuilding", "ifcbuildingstorey", "ifcwall"})
      for (const OdDAIObjectId& id : extent(type))
        out.push_back(attr(id, "globalid"));
    return out;
  };
  exportAll();
  const std::vector<std::string> first = identities();
  // One instance of each of the five types; this also keeps two empty lists from passing as equal.
  ASSERT_EQ(first.size(), 5u);
  // Replaces the file but not the drawing, so the wall still carries the data completed by the
  // first export.
  m_file = m_services.createDatabase(OdIfcHostAppServices::kIfc4x3);
  exportAll();
  EXPECT_EQ(identities(), first);
  EXPECT_TRUE(wallOf(wallId).isValid());
}

// A wall of 4 by 0.25 by 1.2 metres, drawn in metres and in millimetres,
// reads the same in the file and in the outside reader.
TEST_F(IfcExportWritersTest, WallsStandAtTheirTrueSizeInAnyDrawingUnit)
{
  // Its destructor removes the folder with the written files, so the checks on them must end
  // within this test.
  QTemporaryDir dir;
  struct Case
  {
    const char* name;
    OdDb::UnitsValue units;
    // Drawing units in one metre: the far end at 14 metres is drawn as 14000 in the millimetre
    // case.
    double scale;
  };
  for (const Case& c : {Case{"metres", OdDb::kUnitsMeters, 1.0}, Case{"millimetres", OdDb::kUnitsMillimeters, 1000.0}})
  {
    SCOPED_TRACE(c.name);
    newDrawing(c.units);
    // Starts at 10 metres and not at the origin, so that a wrong factor shows in the position as
    // well as in the size.
    addWall(OdGePoint3d(10 * c.scale, 0, 0), OdGePoint3d(14 * c.scale, 0.25 * c.scale, 1.2 * c.scale));
    {
      // The block closes the building and the storey before the export opens them.
      kvnDbBimBuildingPtr building = open<kvnDbBimBuilding>(m_buildingId, OdDb::kForWrite);
      building->setElevationOfRefHeight(1.5 * c.scale);
      building->setElevationOfTerrain(-0.25 * c.scale);
      open<kvnDbBimBuildingStorey>(m_storeyId, OdDb::kForWrite)->setElevation(3 * c.scale);
    }
    exportAll();
    // The elevations are lengths of the drawing too.
    const OdDAIObjectId storey = extent("ifcbuildingstorey").front();
    const OdDAIObjectId building = extent("ifcbuilding").front();
    // In the millimetre case the storey was set to 3000, and the file must still say 3 because its
    // length unit is the metre.
    EXPECT_EQ(attr(storey, "elevation"), "3");
    EXPECT_EQ(attr(building, "elevationofrefheight"), "1.5");
    EXPECT_EQ(attr(building, "elevationofterrain"), "-0.25");
    // Starts from bounds beyond any coordinate expected here, so the first corner replaces them
    // all.
    double low[3] = {1e9, 1e9, 1e9}, high[3] = {-1e9, -1e9, -1e9};
    for (const OdDAIObjectId& id : extent("ifccartesianpoint"))
    {
      const OdDoubleArray xyz = OdIfc4x3_rc4::IfcCartesianPoint::cast(id.openObject().get())->coordinates();
      // Without this the context's origin would pull the low x from 10 down to 0. It skips no
      // corner of the wall, since these have x at 10 or above.
      if (xyz == OdDoubleArray{0, 0, 0})
        continue; // the context's origin
      for (int k = 0; k < 3; ++k)
      {
        low[k] = std::min(low[k], xyz[k]);
        high[k] = std::max(high[k], xyz[k]);
      }
    }
    // Compared with a tolerance, since 14000 scaled by a factor need not give exactly 14 in
    // floating point.
    EXPECT_NEAR(low[0], 10.0, 1e-9);
    EXPECT_NEAR(high[0], 14.0, 1e-9);
    EXPECT_NEAR(high[1], 0.25, 1e-9);
    EXPECT_NEAR(high[2], 1.2, 1e-9);

    const QString path = QDir(dir.path()).filePath(QStringLiteral("%1.ifc").arg(QLatin1String(c.name)));
    ASSERT_EQ(m_file->writeFile(OdString::fromQString(path), true), eOk);
    const OdDAIObjectId project = extent("ifcproject").front();
    const OdDAIObjectId wall = extent("ifcwall").front();
    const char* const rooted[] = {"ifcproject", "ifcsite", "ifcbuilding", "ifcbuildingstorey", "ifcwall",
                                  "ifcrelaggregates", "ifcrelcontainedinspatialstructure"};
    // The handles are the instance numbers in the written file, so the outside reader can be asked
    // for these instances and its answers matched with the model's.
    QStringList ids;
    for (const char* type : rooted)
      for (const OdDAIObjectId& id : extent(type))
        ids << QString::number(id.getHandle());
    // Runs on the written file and not on the model in memory, so it also covers what is lost or
    // changed in writing.
    const kvn::testing::IfcCheck check = kvn::testing::kvnIfcCheck(path, {"--ids", ids.join(QLatin1Char(','))});
    KVN_IFC_CHECK_REQUIRED(check);
    ASSERT_TRUE(check.ok) << check.error.toStdString();
    EXPECT_EQ(kvn::testing::kvnIfcSchemaFaults(check).join(QLatin1Char('\n')).toStdString(), "");
    const QString schema = check.json["schema"].toString();
    // Compared by its beginning, because the name goes on with a revision that the test leaves
    // open.
    EXPECT_TRUE(schema.startsWith(QLatin1String("IFC4X3"))) << schema.toStdString();
    const QJsonObject counts = check.json["counts"].toObject();
    EXPECT_EQ(counts["IfcWall"].toInt(), 1);
    // Length, area, volume and plane angle, each one unit, whatever the unit of the drawing.
    EXPECT_EQ(counts["IfcSIUnit"].toInt(), 4);
    // The site's relation with the wall; the storey is empty and must have none.
    EXPECT_EQ(counts["IfcRelContainedInSpatialStructure"].toInt(), 1);
    const QJsonObject instances = check.json["instances"].toObject();
    const QJsonObject projectAttributes =
      instances[QString::number(project.getHandle())].toObject()["attributes"].toObject();
    EXPECT_EQ(projectAttributes["GlobalId"].toString().toStdString(), attr(project, "globalid"));
    const QJsonObject wallAttributes = instances[QString::number(wall.getHandle())].toObject()["attributes"].toObject();
    // The model's own value is the reference here, so the comparison needs no fixed identity in
    // the test.
    EXPECT_EQ(wallAttributes["GlobalId"].toString().toStdString(), attr(wall, "globalid"));
    EXPECT_EQ(wallAttributes["Name"].toString(), QStringLiteral("kvnIfcExportTestWall"));
    // Every rooted instance reads back with the identity and name written.
    for (const char* type : rooted)
      for (const OdDAIObjectId& id : extent(type))
      {
        SCOPED_TRACE(type);
        const QJsonObject read = instances[QString::number(id.getHandle())].toObject()["attributes"].toObject();
        EXPECT_EQ(read["GlobalId"].toString().toStdString(), attr(id, "globalid"));
        // The relations have no name: the model gives an empty text, and so does a JSON value that
        // is null or absent.
        EXPECT_EQ(read["Name"].toString().toStdString(), attr(id, "name"));
        // The reader gives a reference as the number of its instance, which is compared with the
        // handle of the owner history.
        EXPECT_EQ(read["OwnerHistory"].toObject()["ref"].toInt(), int(ref(id, "ownerhistory").getHandle()));
      }
    const QJsonObject storeyRead = instances[QString::number(storey.getHandle())].toObject()["attributes"].toObject();
    EXPECT_NEAR(storeyRead["Elevation"].toDouble(), 3.0, 1e-9);
    const QJsonObject mesh = check.json["meshes"].toObject()[QString::number(wall.getHandle())].toObject();
    // Six faces of four corners, each split into two triangles: 6 * 2 = 12. A missing face would
    // leave 10.
    EXPECT_EQ(mesh["triangles"].toInt(), 12);
    std::vector<double> spans;
    for (int k = 0; k < 3; ++k)
      spans.push_back(std::fabs(mesh["max"].toArray()[k].toDouble() - mesh["min"].toArray()[k].toDouble()));
    // Sorted so that the check does not depend on the axes the reader uses; 4, 0.25 and 1.2 become
    // 0.25, 1.2 and 4.
    std::sort(spans.begin(), spans.end());
    // A wider tolerance than for the model's points, because these numbers have passed through the
    // file's text and the reader's mesh.
    EXPECT_NEAR(spans[0], 0.25, 1e-6);
    EXPECT_NEAR(spans[1], 1.2, 1e-6);
    EXPECT_NEAR(spans[2], 4.0, 1e-6);
  }
}

#include "kvnIfcExportWritersTests.moc"
