/*
 * Implements the database records of a building model's spatial tree, in which project, site,
 * building and storey point to each other by object id in both directions. A default setup started
 * on the project creates one of each from the top down: a record enters the dictionary first, then
 * sets up its child, then writes its own id into that child. Each record saves a common head
 * followed by its fields, and reading must follow the same order. Lengths are rescaled by a
 * separate walk over the dictionary, and the classes must be registered before any record is
 * created or loaded.
 */
#include "kvnDbBimSpatial.h"

#include "kvnBimProjectTreeModel.h"

#include "kvnDbBimActors.h"
#include "kvnDbBimSpatialProps.h"

#include "kvnBimRecordFiling.h"

#include "IkvnProjectManager.h"
#include "kvnIBimModule.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbFiler.h"
#include "OdError.h"
#include "OdRxClass.h"

#include <QCoreApplication>

// Supplies the runtime class data and two getters for each record class; kVersion comes from the
// class itself. The registered runtime parent is OdDbObject, so isKindOf sees the four classes as
// siblings. getDatabase gives null as long as the record is not in a database.
#define KVN_BIM_SPATIAL_DEFINE(ClassName, DxfName)                                                    \
  ODRX_DEFINE_MEMBERS_EX(ClassName, OdDbObject, DBOBJECT_CONSTR, OdDb::kDHL_1015, OdDb::kMRelease0, 3069, \
                         OD_T(DxfName), OD_T(#ClassName " | Description : KVN Custom Object"))          \
  OdUInt64 ClassName::getClassVersion() const                                                          \
  {                                                                                                    \
    assertReadEnabled();                                                                               \
    return kVersion;                                                                                   \
  }                                                                                                    \
  OdDbDatabase* ClassName::getDatabase() const                                                         \
  {                                                                                                    \
    assertReadEnabled();                                                                               \
    return database();                                                                                 \
  }

// The DXF names identify the classes in saved drawings. After a rename, records in existing
// drawings would no longer find their class and would load as proxies.
KVN_BIM_SPATIAL_DEFINE(kvnDbBimBuildingStorey, "KVNDBBIMBUILDINGSTOREY")
KVN_BIM_SPATIAL_DEFINE(kvnDbBimBuilding, "KVNDBBIMBUILDING")
KVN_BIM_SPATIAL_DEFINE(kvnDbBimSite, "KVNDBBIMSITE")
KVN_BIM_SPATIAL_DEFINE(kvnDbBimProject, "KVNDBBIMPROJECT")

using namespace kvn::bim;

namespace
{
// Looks the text up in the "kvnBim" translation context; without a translation Qt returns the
// source text itself.
OdString tr(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("kvnBim", text));
}

// A default setup takes an owner history; without one nothing enters the dictionary.
const OdDbObjectId& requireOwnerHistory(const boost::optional<OdDbObjectId>& ownerHistory)
{
  // The setups call this as a guard, before setupRootDefaults and setAt, and ignore the result.
  // The returned reference lives only as long as the caller's optional.
  if (!ownerHistory)
    throw boost::bad_optional_access();
  return *ownerHistory;
}

kvn::bim::type::Positioning defaultPositioning()
{
  return kvn::bim::type::Positioning();
}
} // namespace

// Storey ----------------------------------------------------------------------

OdDbObjectId kvnDbBimBuildingStorey::getBuilding() const { assertReadEnabled(); return m_building; }
// The two flags ask for automatic undo recording and for marking the object as modified. The
// assert has to come before the assignment, because the undo record takes the state from before
// the change. That state is written by dwgOutFields, so a field missing there would not be
// restored by undo.
void kvnDbBimBuildingStorey::setBuilding(const OdDbObjectId& id) { assertWriteEnabled(true, true); m_building = id; }
const std::set<OdDbObjectId>& kvnDbBimBuildingStorey::getBuildingElements() const { assertReadEnabled(); return m_elements; }
// A set: adding an element twice changes nothing, and the elements come back in id order, not in
// the order they were added.
void kvnDbBimBuildingStorey::appendBuildingElement(const OdDbObjectId& id) { assertWriteEnabled(true, true); m_elements.insert(id); }
type::Positioning kvnDbBimBuildingStorey::getPositioning() const { assertReadEnabled(); return m_positioning; }
void kvnDbBimBuildingStorey::setPositioning(const type::Positioning& p) { assertWriteEnabled(true, true); m_positioning = p; }
double kvnDbBimBuildingStorey::getElevation() const { assertReadEnabled(); return m_elevation; }
void kvnDbBimBuildingStorey::setElevation(double elevation) { assertWriteEnabled(true, true); m_elevation = elevation; }
// Multiplies what is a length: the elevation and the translation of the placement. The rest of the
// placement stays as it is. With a factor of 1000 an elevation of 3 becomes 3000.
void kvnDbBimBuildingStorey::scaleLengths(double factor)
{
  assertWriteEnabled(true, true);
  m_elevation *= factor;
  m_positioning.translation *= factor;
}

OdResult kvnDbBimBuildingStorey::dwgInFields(OdDbDwgFiler* pFiler)
{
  // The fields are read into locals and assigned only after every read has passed. An early return
  // therefore leaves the storey's own fields as they were.
  return readRecord<kvnADbBimSpacialStructureElement>(*this, pFiler, [&]() -> OdResult {
    const OdDbObjectId building = readReference(pFiler, database());
    std::vector<OdDbObjectId> elements;
    // Any result other than eOk is nonzero, so the condition catches every error and hands it on
    // unchanged.
    if (OdResult res = readIds(pFiler, elements, database()))
      return res;
    type::Positioning positioning;
    positioning.dwgIn(pFiler);
    const double elevation = pFiler->rdDouble();
    m_building = building;
    // The file holds a plain list; building the set sorts it by id and drops repeated ids.
    m_elements = std::set<OdDbObjectId>(elements.begin(), elements.end());
    m_positioning = positioning;
    m_elevation = elevation;
    return eOk;
  });
}

void kvnDbBimBuildingStorey::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  if (!pFiler)
    return;
  // The order from here on is the file format: building, elements, placement, elevation. A change
  // needs the same change in dwgInFields.
  writeRecordHead<kvnADbBimSpacialStructureElement>(pFiler, *this);
  writeReference(pFiler, m_building);
  // writeIds is given a vector, so the set is copied into one; the ids go out in set order.
  writeIds(pFiler, std::vector<OdDbObjectId>(m_elements.begin(), m_elements.end()));
  m_positioning.dwgOut(pFiler);
  pFiler->wrDouble(m_elevation);
}

OdDbObjectId kvnDbBimBuildingStorey::getDefaultSetup(OdDbDictionary* dictionary,
                                                     boost::optional<OdDbObjectId> ownerHistory)
{
  assertWriteEnabled(true, true);
  // Must stay ahead of the dictionary entry: the throw then leaves the dictionary without a
  // half-made storey.
  requireOwnerHistory(ownerHistory);
  const OdString key = setupRootDefaults(ownerHistory);
  m_positioning = defaultPositioning();
  m_elevation = 0.0;
  // The dictionary must not be null and must be open for writing. The link to the building is not
  // set here; the building does that afterwards through setBuilding.
  return dictionary->setAt(key, this);
}

// Building --------------------------------------------------------------------

double kvnDbBimBuilding::getElevationOfRefHeight() const { assertReadEnabled(); return m_elevationOfRefHeight; }
void kvnDbBimBuilding::setElevationOfRefHeight(double v) { assertWriteEnabled(true, true); m_elevationOfRefHeight = v; }
double kvnDbBimBuilding::getElevationOfTerrain() const { assertReadEnabled(); return m_elevationOfTerrain; }
void kvnDbBimBuilding::setElevationOfTerrain(double v) { assertWriteEnabled(true, true); m_elevationOfTerrain = v; }
OdDbObjectId kvnDbBimBuilding::getBuildingAddress() const { assertReadEnabled(); return m_address; }
void kvnDbBimBuilding::setBuildingAddress(const OdDbObjectId& id) { assertWriteEnabled(true, true); m_address = id; }
// Returns the record's own list, not a copy. The reference holds only while the record is alive,
// and appending a storey may invalidate iterators into it.
const std::vector<OdDbObjectId>& kvnDbBimBuilding::getBuildingStoreys() const { assertReadEnabled(); return m_storeys; }
// Unlike the storey's set of elements, this list keeps the order of the calls and also keeps an id
// added twice.
void kvnDbBimBuilding::appendBuildingStorey(const OdDbObjectId& id) { assertWriteEnabled(true, true); m_storeys.push_back(id); }
type::Positioning kvnDbBimBuilding::getPositioning() const { assertReadEnabled(); return m_positioning; }
void kvnDbBimBuilding::setPositioning(const type::Positioning& p) { assertWriteEnabled(true, true); m_positioning = p; }
OdDbObjectId kvnDbBimBuilding::getSite() const { assertReadEnabled(); return m_site; }
void kvnDbBimBuilding::setSite(const OdDbObjectId& id) { assertWriteEnabled(true, true); m_site = id; }
// Covers only the building's own lengths. Its storeys are not followed; they are scaled as
// dictionary entries of their own.
void kvnDbBimBuilding::scaleLengths(double factor)
{
  assertWriteEnabled(true, true);
  m_elevationOfRefHeight *= factor;
  m_elevationOfTerrain *= factor;
  m_positioning.translation *= factor;
}

OdResult kvnDbBimBuilding::dwgInFields(OdDbDwgFiler* pFiler)
{
  // Handles resolve through the filer's database: a clone target or an undo
  // copy is not in one yet.
  return readRecord<kvnADbBimSpacialStructureElement>(*this, pFiler, [&]() -> OdResult {
    const double refHeight = pFiler->rdDouble();
    const double terrain = pFiler->rdDouble();
    const OdDbObjectId address = readReference(pFiler, database());
    std::vector<OdDbObjectId> storeys;
    if (OdResult res = readIds(pFiler, storeys, database()))
      return res;
    type::Positioning positioning;
    positioning.dwgIn(pFiler);
    const OdDbObjectId site = readReference(pFiler, database());
    m_elevationOfRefHeight = refHeight;
    m_elevationOfTerrain = terrain;
    m_address = address;
    // Takes the list over without copying; the previous one is destroyed with the local.
    m_storeys.swap(storeys);
    m_positioning = positioning;
    m_site = site;
    return eOk;
  });
}

void kvnDbBimBuilding::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  if (!pFiler)
    return;
  writeRecordHead<kvnADbBimSpacialStructureElement>(pFiler, *this);
  // Reference height and terrain are both plain doubles, so exchanging them on one side only would
  // raise no error and would silently swap the values on loading.
  pFiler->wrDouble(m_elevationOfRefHeight);
  pFiler->wrDouble(m_elevationOfTerrain);
  writeReference(pFiler, m_address);
  writeIds(pFiler, m_storeys);
  m_positioning.dwgOut(pFiler);
  writeReference(pFiler, m_site);
}

OdDbObjectId kvnDbBimBuilding::getDefaultSetup(OdDbDictionary* dictionary, boost::optional<OdDbObjectId> ownerHistory)
{
  assertWriteEnabled(true, true);
  requireOwnerHistory(ownerHistory);
  // The entry comes first because setAt yields the id that the storey needs as its link back.
  const OdDbObjectId id = dictionary->setAt(setupRootDefaults(ownerHistory), this);
  m_elevationOfRefHeight = 0.0;
  m_elevationOfTerrain = 0.0;
  // The address files itself in the same dictionary. Its pointer is released at the end of the
  // statement, and only the id is kept.
  m_address = kvnDbBimPostalAddress::createObject()->getDefaultSetup(dictionary, ownerHistory);
  kvnDbBimBuildingStoreyPtr pStorey = kvnDbBimBuildingStorey::createObject();
  const OdDbObjectId storeyId = pStorey->getDefaultSetup(dictionary, ownerHistory);
  // Appends rather than replaces, so storeys the building already had would stay in the list.
  m_storeys.push_back(storeyId);
  // The new storey is still open for writing while pStorey holds it, so the link can be set
  // without opening it again.
  pStorey->setBuilding(id);
  m_positioning = defaultPositioning();
  return id;
}

// Site ------------------------------------------------------------------------

OdString kvnDbBimSite::trNorth() { static const OdString t = tr("North"); return t; }
// Like the other three directions, translated on the first call and kept for the rest of the run.
// A language change after that does not reach these texts.
OdString kvnDbBimSite::trSouth() { static const OdString t = tr("South"); return t; }
OdString kvnDbBimSite::trEast() { static const OdString t = tr("East"); return t; }
OdString kvnDbBimSite::trWest() { static const OdString t = tr("West"); return t; }

bool kvnDbBimSite::areWGS84Enabled() const { assertReadEnabled(); return m_wgs84Enabled; }
void kvnDbBimSite::setAreWGS84Enabled(bool enabled) { assertWriteEnabled(); m_wgs84Enabled = enabled; }
bool kvnDbBimSite::isNorthLatitude() const { assertReadEnabled(); return m_northLatitude; }
void kvnDbBimSite::setNorthLatitude(bool north) { assertWriteEnabled(); m_northLatitude = north; }
bool kvnDbBimSite::isEastLongitude() const { assertReadEnabled(); return m_eastLongitude; }
void kvnDbBimSite::setEastLongitude(bool east) { assertWriteEnabled(); m_eastLongitude = east; }
type::CompoundPlaneAngleMeasure kvnDbBimSite::getRefLatitude() const { assertReadEnabled(); return m_refLatitude; }
void kvnDbBimSite::setRefLatitude(const type::CompoundPlaneAngleMeasure& m) { assertWriteEnabled(); m_refLatitude = m; }
type::CompoundPlaneAngleMeasure kvnDbBimSite::getRefLongitude() const { assertReadEnabled(); return m_refLongitude; }
void kvnDbBimSite::setRefLongitude(const type::CompoundPlaneAngleMeasure& m) { assertWriteEnabled(); m_refLongitude = m; }
// The hemisphere is a flag of its own beside the measure; the text is derived from it on each call
// and is not stored.
OdString kvnDbBimSite::latitudeDir() const { assertReadEnabled(); return m_northLatitude ? trNorth() : trSouth(); }
OdString kvnDbBimSite::longitudeDir() const { return m_eastLongitude ? trEast() : trWest(); }
double kvnDbBimSite::getRefElevation() const { assertReadEnabled(); return m_refElevation; }
void kvnDbBimSite::setRefElevation(double elevation) { assertWriteEnabled(); m_refElevation = elevation; }
double kvnDbBimSite::getTrueNordCCWAngleFromYAxis() const { assertReadEnabled(); return m_trueNorthAngle; }
void kvnDbBimSite::setTrueNordCCWAngleFromYAxis(double angle) { assertWriteEnabled(); m_trueNorthAngle = angle; }
OdGePoint3d kvnDbBimSite::getWcs() const { assertReadEnabled(); return m_wcs; }
void kvnDbBimSite::setWcs(const OdGePoint3d& origin) { assertWriteEnabled(); m_wcs = origin; }
OdString kvnDbBimSite::getLandTitleNumber() const { assertReadEnabled(); return m_landTitleNumber; }
void kvnDbBimSite::setLandTitleNumber(const OdString& text) { assertWriteEnabled(); m_landTitleNumber = text; }
OdDbObjectId kvnDbBimSite::getSiteAddress() const { assertReadEnabled(); return m_siteAddress; }
void kvnDbBimSite::setSiteAddress(const OdDbObjectId& id) { assertWriteEnabled(); m_siteAddress = id; }
OdDbObjectId kvnDbBimSite::getProject() const { assertReadEnabled(); return m_project; }
void kvnDbBimSite::setProject(const OdDbObjectId& id) { assertWriteEnabled(); m_project = id; }
const std::vector<OdDbObjectId>& kvnDbBimSite::getBuildings() const { assertReadEnabled(); return m_buildings; }
const std::vector<OdDbObjectId>& kvnDbBimSite::getProducts() const { assertReadEnabled(); return m_products; }
void kvnDbBimSite::appendBuilding(const OdDbObjectId& id) { appendWithWriteAccess(m_buildings, id); }
void kvnDbBimSite::appendProduct(const OdDbObjectId& id) { appendWithWriteAccess(m_products, id); }
// The origin is scaled coordinate by coordinate about (0, 0, 0): with a factor of 1000, (2, 3, 0)
// becomes (2000, 3000, 0). Latitude, longitude and the north angle are not lengths and stay
// untouched.
void kvnDbBimSite::scaleLengths(double factor)
{
  assertWriteEnabled();
  m_refElevation *= factor;
  m_wcs.set(m_wcs.x * factor, m_wcs.y * factor, m_wcs.z * factor);
}

// Lets a caller append to a site that is open only for reading. The access is raised for the one
// change and lowered again afterwards; a site already open for writing stays so. The list must be
// a member of this site, since the undo record covers this object alone.
void kvnDbBimSite::appendWithWriteAccess(std::vector<OdDbObjectId>& list, const OdDbObjectId& id)
{
  const bool wasRead = !isWriteEnabled();
  if (wasRead)
    upgradeOpen();
  // Throws if the site is still not writable after the upgrade, and records the undo state while
  // the list is still unchanged.
  assertWriteEnabled();
  list.push_back(id);
  if (wasRead)
    downgradeOpen();
}

OdResult kvnDbBimSite::dwgInFields(OdDbDwgFiler* pFiler)
{
  return readRecord<kvnADbBimSpacialStructureElement>(*this, pFiler, [&]() -> OdResult {
    const bool wgs84 = pFiler->rdBool();
    // The east flag and the longitude come before the north flag and the latitude. The two pairs
    // have the same types, so a mix-up with dwgOutFields would not fail but would exchange the
    // values.
    const bool east = pFiler->rdBool();
    type::CompoundPlaneAngleMeasure longitude, latitude;
    longitude.dwgIn(pFiler);
    const bool north = pFiler->rdBool();
    latitude.dwgIn(pFiler);
    const double elevation = pFiler->rdDouble();
    const OdString landTitle = pFiler->rdString();
    const OdDbObjectId address = readReference(pFiler, database());
    std::vector<OdDbObjectId> buildings, products;
    if (OdResult res = readIds(pFiler, buildings, database()))
      return res;
    // The second list can still fail after the first was read; since both are locals, the site
    // then keeps its old buildings too.
    if (OdResult res = readIds(pFiler, products, database()))
      return res;
    const OdDbObjectId project = readReference(pFiler, database());
    // The placement follows the record's other fields, so that edits survive saving.
    const OdGePoint3d wcs = pFiler->rdPoint3d();
    const double trueNorth = pFiler->rdDouble();
    m_wgs84Enabled = wgs84;
    m_eastLongitude = east;
    m_refLongitude = longitude;
    m_northLatitude = north;
    m_refLatitude = latitude;
    m_refElevation = elevation;
    m_landTitleNumber = landTitle;
    m_siteAddress = address;
    m_buildings.swap(buildings);
    m_products.swap(products);
    m_project = project;
    m_wcs = wcs;
    m_trueNorthAngle = trueNorth;
    return eOk;
  });
}

void kvnDbBimSite::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  if (!pFiler)
    return;
  writeRecordHead<kvnADbBimSpacialStructureElement>(pFiler, *this);
  pFiler->wrBool(m_wgs84Enabled);
  pFiler->wrBool(m_eastLongitude);
  m_refLongitude.dwgOut(pFiler);
  pFiler->wrBool(m_northLatitude);
  m_refLatitude.dwgOut(pFiler);
  pFiler->wrDouble(m_refElevation);
  pFiler->wrString(m_landTitleNumber);
  writeReference(pFiler, m_siteAddress);
  writeIds(pFiler, m_buildings);
  writeIds(pFiler, m_products);
  writeReference(pFiler, m_project);
  // The last two fields of the record, read last in dwgInFields as well.
  pFiler->wrPoint3d(m_wcs);
  pFiler->wrDouble(m_trueNorthAngle);
}

OdDbObjectId kvnDbBimSite::getDefaultSetup(OdDbDictionary* dictionary, boost::optional<OdDbObjectId> ownerHistory)
{
  assertWriteEnabled();
  requireOwnerHistory(ownerHistory);
  // Filed before its address and its building, so that the id exists when the building is linked
  // back to the site.
  const OdDbObjectId id = dictionary->setAt(setupRootDefaults(ownerHistory), this);
  m_refLatitude = type::CompoundPlaneAngleMeasure();
  m_refElevation = 0.0;
  m_landTitleNumber = trNotAvailable();
  m_siteAddress = kvnDbBimPostalAddress::createObject()->getDefaultSetup(dictionary, ownerHistory);
  kvnDbBimBuildingPtr pBuilding = kvnDbBimBuilding::createObject();
  // The building's setup creates its address and first storey as well, so this one call files the
  // whole branch below the site.
  m_buildings.push_back(pBuilding->getDefaultSetup(dictionary, ownerHistory));
  pBuilding->setSite(id);
  return id;
}

// Project ---------------------------------------------------------------------

void kvnDbBimProject::appendBuilding(const OdDbObjectId& id) { assertWriteEnabled(); m_buildings.push_back(id); }
void kvnDbBimProject::appendBuildingFloor(const OdDbObjectId& id) { assertWriteEnabled(); m_buildingFloor.push_back(id); }
// Fills only the project's own flat list. The building's list of storeys is separate, so code that
// adds a storey has to append it to both if they are to agree.
void kvnDbBimProject::appendBuildingStorey(const OdDbObjectId& id) { assertWriteEnabled(); m_buildingStoreys.push_back(id); }
void kvnDbBimProject::appendModel3d(const OdDbObjectId& id) { assertWriteEnabled(); m_model3d.push_back(id); }
void kvnDbBimProject::appendPlan2d(const OdDbObjectId& id) { assertWriteEnabled(); m_plan2d.push_back(id); }
void kvnDbBimProject::appendProduct(const OdDbObjectId& id) { assertWriteEnabled(); m_products.push_back(id); }
void kvnDbBimProject::appendDocPaths(const OdString& path) { assertWriteEnabled(); m_docPaths.push_back(path); }
const std::vector<OdDbObjectId>& kvnDbBimProject::getBuildings() const { assertReadEnabled(); return m_buildings; }
const std::vector<OdDbObjectId>& kvnDbBimProject::getBuildingFloor() const { assertReadEnabled(); return m_buildingFloor; }
const std::vector<OdDbObjectId>& kvnDbBimProject::getBuildingStoreys() const { assertReadEnabled(); return m_buildingStoreys; }
const std::vector<OdDbObjectId>& kvnDbBimProject::getModel3d() const { assertReadEnabled(); return m_model3d; }
const std::vector<OdDbObjectId>& kvnDbBimProject::getPlan2d() const { assertReadEnabled(); return m_plan2d; }
const std::vector<OdDbObjectId>& kvnDbBimProject::getProducts() const { assertReadEnabled(); return m_products; }
const std::vector<OdString>& kvnDbBimProject::getDocPaths() const { assertReadEnabled(); return m_docPaths; }
const OdString& kvnDbBimProject::getLongName() const { assertReadEnabled(); return m_longName; }
const OdString& kvnDbBimProject::getPhase() const { assertReadEnabled(); return m_phase; }
void kvnDbBimProject::setPhase(const OdString& phase) { assertWriteEnabled(); m_phase = phase; }
void kvnDbBimProject::setSite(const OdDbObjectId& id) { assertWriteEnabled(); m_site = id; }
kvnDbBimProjectXmlProp* kvnDbBimProject::getCurrentXmlProp() const { assertReadEnabled(); return m_currentXmlProp; }
// Works on a project open only for reading: the member is mutable and is not written by
// dwgOutFields. Switching the page therefore neither modifies the drawing nor adds to undo.
void kvnDbBimProject::setCurrentXmlProp(kvnDbBimProjectXmlProp* source) const
{
  assertReadEnabled();
  m_currentXmlProp = source;
}

void kvnDbBimProject::setLongName(const OdString& text, bool notify)
{
  assertWriteEnabled();
  // An unchanged text ends here, before any notification, so setting the same name repeatedly
  // costs neither an undo step nor a refresh.
  if (m_longName == text)
    return;
  m_longName = text;
  // Keeps the name held by the base record equal to the long name.
  setName(text);
  tellChange("Name", text, notify);
}

void kvnDbBimProject::setDescription(const OdString& text, bool notify)
{
  assertWriteEnabled();
  if (kvnADbBimRoot::getDescription() == text)
    return;
  // Qualified, to reach the base setter that stores the text; the overload with a notify flag is
  // this function itself.
  kvnADbBimRoot::setDescription(text);
  tellChange("Description", text, notify);
}

// The project manager (unless the change came from it), then the tree and an open page.
void kvnDbBimProject::tellChange(const char* key, const OdString& text, bool notify)
{
  // With notify false the manager is not even looked up, so a change that came from it is not sent
  // back.
  IkvnProjectManager* projects = notify ? kvnFindService<IkvnProjectManager>() : nullptr;
  if (projects)
  {
    // Set just while the manager takes the value, so code called back in the meantime can tell
    // that the change started in this record.
    m_isUpdating = true;
    projects->setProjectInfoValue(QLatin1String(key), QVariant(text.toQString()));
    m_isUpdating = false;
  }
  // Runs whatever notify says, since the tree and the page show the text in either case. Without
  // the module or without a tree the matching refresh is skipped.
  if (IkvnBimModule* bim = getBimModule())
  {
    if (kvnBimProjectTreeModel* tree = bim->getProjectTreeModel())
      tree->updateItem(objectId());
    bim->refreshPropSources(m_currentXmlProp, true);
  }
}

OdResult kvnDbBimProject::dwgInFields(OdDbDwgFiler* pFiler)
{
  // The project's head is that of kvnADbBimRoot, not of the spatial element used by the other
  // three records; dwgOutFields names the same base.
  return readRecord<kvnADbBimRoot>(*this, pFiler, [&]() -> OdResult {
    OdDbDatabase* pDb = database();
    const OdString longName = pFiler->rdString();
    const OdString phase = pFiler->rdString();
    std::vector<OdDbObjectId> model3d, plan2d, buildings, floors, storeys, products;
    std::vector<OdString> docPaths;
    // The trailing true is passed for every list of the project, here and in dwgOutFields. Both
    // sides must keep passing the same value.
    if (OdResult res = readIds(pFiler, model3d, pDb, true))
      return res;
    if (OdResult res = readIds(pFiler, plan2d, pDb, true))
      return res;
    if (OdResult res = readStrings(pFiler, docPaths, true))
      return res;
    const OdDbObjectId site = readReference(pFiler, pDb);
    // The four lists are read in the order in which dwgOutFields writes them. All have the same
    // type, so a different order would load without an error into the wrong members.
    for (std::vector<OdDbObjectId>* list : {&buildings, &floors, &storeys, &products})
      if (OdResult res = readIds(pFiler, *list, pDb, true))
        return res;
    m_longName = longName;
    m_phase = phase;
    m_model3d.swap(model3d);
    m_plan2d.swap(plan2d);
    m_docPaths.swap(docPaths);
    m_site = site;
    m_buildings.swap(buildings);
    m_buildingFloor.swap(floors);
    m_buildingStoreys.swap(storeys);
    m_products.swap(products);
    return eOk;
  });
}

void kvnDbBimProject::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  if (!pFiler)
    return;
  writeRecordHead<kvnADbBimRoot>(pFiler, *this);
  pFiler->wrString(m_longName);
  pFiler->wrString(m_phase);
  writeIds(pFiler, m_model3d, true);
  writeIds(pFiler, m_plan2d, true);
  writeStrings(pFiler, m_docPaths, true);
  writeReference(pFiler, m_site);
  for (const std::vector<OdDbObjectId>* list : {&m_buildings, &m_buildingFloor, &m_buildingStoreys, &m_products})
    writeIds(pFiler, *list, true);
}

OdDbObjectId kvnDbBimProject::getDefaultSetup(OdDbDictionary* dictionary, boost::optional<OdDbObjectId> ownerHistory)
{
  assertWriteEnabled();
  requireOwnerHistory(ownerHistory);
  const OdString key = setupRootDefaults(ownerHistory);
  const OdDbObjectId id = dictionary->setAt(key, this);
  // Name, long name and description start empty and stay so when no project manager is registered.
  setName(OdString());
  m_longName = OdString();
  kvnADbBimRoot::setDescription(OdString());
  if (IkvnProjectManager* projects = kvnFindService<IkvnProjectManager>())
  {
    // Assigned directly instead of through setLongName, so the value just taken from the manager
    // is not sent back to it. A value that is missing there becomes an empty text.
    m_longName = OdString::fromQString(projects->projectInfoValue(QStringLiteral("Name")).toString());
    kvnADbBimRoot::setDescription(
      OdString::fromQString(projects->projectInfoValue(QStringLiteral("Description")).toString()));
  }
  m_phase = OdString();
  kvnDbBimSitePtr pSite = kvnDbBimSite::createObject();
  m_site = pSite->getDefaultSetup(dictionary, ownerHistory);
  pSite->setProject(id);
  // Copies the site's list; buildings added to the site later do not appear here by themselves.
  m_buildings = pSite->getBuildings();
  for (const OdDbObjectId& buildingId : m_buildings)
  {
    // The pointers that created the building ended with the site's setup, so it can be opened for
    // reading again. safeOpenObject throws if that fails.
    OdDbObjectPtr pObj = buildingId.safeOpenObject();
    kvnDbBimBuildingPtr pBuilding = kvnDbBimBuilding::cast(pObj);
    if (pBuilding.isNull())
      throw OdError_NotThatKindOfClass(pObj->isA(), kvnDbBimBuilding::desc());
    // Collects the storeys of all buildings into one flat list. For a new project that is one
    // building and one storey. The building stays open during the loop, which keeps the reference
    // to its list valid.
    for (const OdDbObjectId& storeyId : pBuilding->getBuildingStoreys())
      m_buildingStoreys.push_back(storeyId);
  }
  return id;
}

// Applies a change of length unit to the records of one dictionary. It goes by entries and does
// not follow links, so a storey is not scaled a second time through its building. Each call
// multiplies again, so a conversion must run once.
void kvnScaleBimSpatialLengths(OdDbDictionary* dictionary, double factor)
{
  // A factor of exactly 1 would change no value, so no record is opened or marked as modified for
  // it.
  if (!dictionary || factor == 1.0)
    return;
  for (OdDbDictionaryIteratorPtr it = dictionary->newIterator(); !it->done(); it->next())
  {
    OdDbObjectPtr object = it->objectId().openObject(OdDb::kForRead);
    // Entries that cannot be opened and records of other classes, such as the project and
    // addresses, are passed over while still open only for reading.
    if (object.isNull() || !(object->isKindOf(kvnDbBimSite::desc()) || object->isKindOf(kvnDbBimBuilding::desc()) ||
                             object->isKindOf(kvnDbBimBuildingStorey::desc())))
      continue;
    // Write access is taken only for records that will change, which keeps the others out of undo
    // and unmodified.
    object->upgradeOpen();
    if (kvnDbBimSitePtr site = kvnDbBimSite::cast(object))
      site->scaleLengths(factor);
    else if (kvnDbBimBuildingPtr building = kvnDbBimBuilding::cast(object))
      building->scaleLengths(factor);
    else if (kvnDbBimBuildingStoreyPtr storey = kvnDbBimBuildingStorey::cast(object))
      storey->scaleLengths(factor);
  }
}

void kvnDbBimSpatialRxInit()
{
  // The actor classes come first, because the default setups of site and building create postal
  // addresses.
  kvnDbBimActorsRxInit();
  kvnDbBimSite::rxInit();
  kvnDbBimBuilding::rxInit();
  kvnDbBimBuildingStorey::rxInit();
  kvnDbBimProject::rxInit();
}

void kvnDbBimSpatialRxUninit()
{
  // The reverse order of the registration, so the actor classes go last.
  kvnDbBimProject::rxUninit();
  kvnDbBimBuildingStorey::rxUninit();
  kvnDbBimBuilding::rxUninit();
  kvnDbBimSite::rxUninit();
  kvnDbBimActorsRxUninit();
}
