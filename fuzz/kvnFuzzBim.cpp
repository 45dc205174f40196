// The filed records of the BIM objects: the actors and addresses, and the
// spatial structure (project, site, building, storey) with the root and
// structure element parts they share. The first byte picks the class, the
// rest is its record. A refused record must leave the object's fields as they
// were; one that reads must write and read back the same.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "kvnDbBimActors.h"
#include "kvnDbBimSpatial.h"

#include "OdRxClass.h"

namespace {
// Both entry points call this, and in one process it may run many times. A class whose desc() is
// already there is skipped, so each registration happens once.
void registerClasses() {
  // The actor role stands for the whole group: one call registers the actor classes together, so
  // only this one is asked.
  if (!kvnDbBimActorRole::desc())
    kvnDbBimActorsRxInit();
  if (!kvnDbBimSite::desc())
    kvnDbBimSite::rxInit();
  if (!kvnDbBimBuilding::desc())
    kvnDbBimBuilding::rxInit();
  if (!kvnDbBimBuildingStorey::desc())
    kvnDbBimBuildingStorey::rxInit();
  if (!kvnDbBimProject::desc())
    kvnDbBimProject::rxInit();
}

// An object of each class, filled the way a drawing holds one: refs names
// objects of the drawing the record may refer to.
struct BimClass {
  // Names the seed's file and, after "BIM ", the object in a failure message.
  const char *name;
  // A function, not the class pointer itself: the table is initialised before registerClasses()
  // runs, so a pointer fetched then would miss classes not yet registered. newOf() calls it later,
  // when they are.
  OdRxClass *(*desc)();
  // The table's lambdas capture nothing, which is what lets them convert to this plain function
  // pointer. What they need from the drawing has to come through a and b.
  OdDbObjectPtr (*filled)(const OdDbObjectId &a, const OdDbObjectId &b);
};

// Sets what storey, building and site have in common; it is a template so that the setters are
// called on the concrete class. Both lists of elements get an entry, a in the contained ones and b
// in the referenced ones.
template <class T>
void fillStructure(T &element, const OdDbObjectId &a, const OdDbObjectId &b) {
  // A new id is asked for on each call, so the bytes of these seeds can differ from one run to the
  // next.
  element.setGlobalId(kvn::bim::generateGloballyUniqueId());
  element.setOwnerHistory(a);
  element.setName(OD_T("Name"));
  element.setDescription(OD_T("Description"));
  element.setLongName(OD_T("Long name"));
  element.appendContainsElements(a);
  element.appendReferencesElements(b);
  element.setCompositionType(OdIfc4x3_rc4::IfcElementCompositionEnum_ELEMENT);
}

// A class's position is the byte that picks it in an input, from 0 for the actor role to 11 for
// the project. Inserting or reordering rows makes inputs already stored mean other classes. Adding
// one at the end keeps the bytes 0 to 11, though larger ones wrap differently.
const BimClass kClasses[] = {
    {"actorrole", &kvnDbBimActorRole::desc,
     [](const OdDbObjectId &, const OdDbObjectId &) -> OdDbObjectPtr {
       kvnDbBimActorRolePtr p = kvnDbBimActorRole::createObject();
       p->setUserDefinedRole(OD_T("Gardener"));
       p->setDescription(OD_T("Plants"));
       return p;
     }},
    {"address", &kvnDbBimAddress::desc,
     [](const OdDbObjectId &, const OdDbObjectId &) -> OdDbObjectPtr {
       kvnDbBimAddressPtr p = kvnDbBimAddress::createObject();
       p->setDescription(OD_T("Office"));
       p->setUserDefinedPurpose(OD_T("Yard"));
       return p;
     }},
    {"postaladdress", &kvnDbBimPostalAddress::desc,
     [](const OdDbObjectId &, const OdDbObjectId &) -> OdDbObjectPtr {
       kvnDbBimPostalAddressPtr p = kvnDbBimPostalAddress::createObject();
       // Two lines, so the record holds a list with more than one entry.
       p->appendAddressLine(OD_T("1 Garden Lane"));
       p->appendAddressLine(OD_T("Back door"));
       p->setTown(OD_T("Town"));
       p->setPostalCode(OD_T("12345"));
       p->setCountry(OD_T("Country"));
       return p;
     }},
    {"application", &kvnDbBimApplication::desc,
     [](const OdDbObjectId &a, const OdDbObjectId &) -> OdDbObjectPtr {
       kvnDbBimApplicationPtr p = kvnDbBimApplication::createObject();
       p->setApplicationDeveloper(a);
       p->setVersion(OD_T("1.0"));
       p->setApplicationFullName(OD_T("Designer"));
       return p;
     }},
    {"organization", &kvnDbBimOrganization::desc,
     [](const OdDbObjectId &a, const OdDbObjectId &b) -> OdDbObjectPtr {
       kvnDbBimOrganizationPtr p = kvnDbBimOrganization::createObject();
       p->setName(OD_T("Gardens Ltd"));
       p->appendRole(a);
       p->appendAddress(b);
       return p;
     }},
    {"person", &kvnDbBimPerson::desc,
     [](const OdDbObjectId &a, const OdDbObjectId &b) -> OdDbObjectPtr {
       kvnDbBimPersonPtr p = kvnDbBimPerson::createObject();
       p->setFamilyName(OD_T("Family"));
       p->setGivenName(OD_T("Given"));
       p->appendMiddleName(OD_T("Middle"));
       p->appendPrefixTitle(OD_T("Dr"));
       p->appendSuffixTitle(OD_T("Jr"));
       p->appendRole(a);
       p->appendAddress(b);
       return p;
     }},
    {"personandorganization", &kvnDbBimPersonAndOrganization::desc,
     [](const OdDbObjectId &a, const OdDbObjectId &b) -> OdDbObjectPtr {
       kvnDbBimPersonAndOrganizationPtr p =
           kvnDbBimPersonAndOrganization::createObject();
       // The id a goes in twice, as the person and as a role, so one record refers to the same
       // object from two fields.
       p->setThePerson(a);
       p->setTheOrganization(b);
       p->appendRole(a);
       return p;
     }},
    {"ownerhistory", &kvnDbBimOwnerHistory::desc,
     [](const OdDbObjectId &a, const OdDbObjectId &b) -> OdDbObjectPtr {
       kvnDbBimOwnerHistoryPtr p = kvnDbBimOwnerHistory::createObject();
       p->setOwningUser(a);
       p->setOwningApplication(b);
       p->setLastModifiedDate(1600000000);
       p->setCreationDate(1500000000);
       return p;
     }},
    {"storey", &kvnDbBimBuildingStorey::desc,
     [](const OdDbObjectId &a, const OdDbObjectId &b) -> OdDbObjectPtr {
       kvnDbBimBuildingStoreyPtr p = kvnDbBimBuildingStorey::createObject();
       fillStructure(*p, a, b);
       // The ids are filed as plain references: here a is the model space, not a building.
       p->setBuilding(a);
       p->appendBuildingElement(b);
       p->setElevation(3.0);
       return p;
     }},
    {"building", &kvnDbBimBuilding::desc,
     [](const OdDbObjectId &a, const OdDbObjectId &b) -> OdDbObjectPtr {
       kvnDbBimBuildingPtr p = kvnDbBimBuilding::createObject();
       fillStructure(*p, a, b);
       p->setElevationOfRefHeight(1.5);
       p->setElevationOfTerrain(-0.5);
       p->setBuildingAddress(b);
       p->appendBuildingStorey(a);
       p->setSite(b);
       return p;
     }},
    {"site", &kvnDbBimSite::desc,
     [](const OdDbObjectId &a, const OdDbObjectId &b) -> OdDbObjectPtr {
       kvnDbBimSitePtr p = kvnDbBimSite::createObject();
       fillStructure(*p, a, b);
       p->setNorthLatitude(false);
       p->setRefElevation(12.0);
       p->setLandTitleNumber(OD_T("42/7"));
       p->setSiteAddress(a);
       p->appendBuilding(b);
       p->appendProduct(a);
       p->setProject(b);
       p->setWcs(OdGePoint3d(1, 2, 3));
       p->setTrueNordCCWAngleFromYAxis(0.25);
       return p;
     }},
    {"project", &kvnDbBimProject::desc,
     [](const OdDbObjectId &a, const OdDbObjectId &b) -> OdDbObjectPtr {
       // The project does not go through fillStructure(); it sets its id, owner and texts itself
       // and gets no composition type.
       kvnDbBimProjectPtr p = kvnDbBimProject::createObject();
       p->setGlobalId(kvn::bim::generateGloballyUniqueId());
       p->setOwnerHistory(a);
       p->setLongName(OD_T("Front garden"), false);
       p->setDescription(OD_T("Beds and paths"), false);
       p->setPhase(OD_T("Design"));
       p->appendModel3d(a);
       p->appendPlan2d(b);
       p->appendDocPaths(OD_T("plans/front.pdf"));
       p->setSite(a);
       p->appendBuilding(b);
       p->appendBuildingFloor(a);
       p->appendBuildingStorey(b);
       p->appendProduct(a);
       return p;
     }},
};
// Follows the table, so a new row is seeded and can be picked without further changes.
const size_t kClassCount = sizeof(kClasses) / sizeof(kClasses[0]);

// A new object of the class (no fields set).
OdDbObjectPtr newOf(size_t index) { return kClasses[index].desc()->create(); }
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzBimSeeds() {
  kvnFuzzPlatform();
  registerClasses();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  std::vector<std::pair<QString, QByteArray>> out;
  for (size_t i = 0; i < kClassCount; ++i) {
    // Model space and layer zero exist in each new drawing, so the references in the record lead
    // to real objects, though of other classes than the fields are named for.
    const OdDbObjectPtr object =
        kClasses[i].filled(pDb->getModelSpaceId(), pDb->getLayerZeroId());
    const std::vector<OdUInt8> record = kvnFuzzRecordOf(object, pDb);
    // The class byte goes in front of the record, where kvnFuzzBim() looks for it. As i is below
    // kClassCount, the remainder taken there gives i back.
    QByteArray bytes(1, char(i));
    bytes.append(reinterpret_cast<const char *>(record.data()),
                 int(record.size()));
    out.emplace_back(
        QString::fromLatin1(kClasses[i].name) + QStringLiteral(".bin"), bytes);
  }
  return out;
}

int kvnFuzzBim(const uint8_t *data, size_t size) {
  kvnFuzzPlatform();
  registerClasses();
  // Has to come before data[0] is read. An input of one byte goes on, with an empty record for the
  // class it picks.
  if (size < 1)
    return 0;
  // The remainder makes every byte pick a class: with 12 of them, 11 is the project, 12 the actor
  // role again and 200 the storey.
  const size_t index = data[0] % kClassCount;
  OdDbDatabasePtr pDb = kvnFuzzNewDrawingStamped(true);
  const OdDbObjectPtr object = newOf(index);
  // The untouched object's own record serves as the snapshot, so one comparison covers every class
  // in the table without naming its fields. What a class does not file is not compared.
  const std::vector<OdUInt8> before = kvnFuzzRecordOf(object, pDb);
  const std::string what = std::string("BIM ") + kClasses[index].name;
  if (kvnFuzzReadRecord(object, pDb, data + 1, size - 1) != eOk) {
    if (kvnFuzzRecordOf(object, pDb) != before)
      kvnFuzzFail(
          ("a refused " + what + " record left a half-read object").c_str());
    return 0;
  }
  // The copy needs a second new object of the same class, since the first already holds what was
  // read.
  kvnFuzzCheckRecordRoundTrip(object, newOf(index), pDb, what.c_str());
  return 0;
}
