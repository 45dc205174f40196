/*
 * Exercises the BIM project, site, building and storey objects together with the property pages
 * that edit them. A fixture registers the spatial classes and builds the default structure in a
 * dictionary; from the project id the tests walk down through site, building and storey. Objects
 * are checked in two ways, through their getters after an edit and by filing them to a tagged
 * filer and reading the record back. Pages are bound to an object id and driven with path and
 * value strings, and their XML is searched for expected fragments. Objects opened for write are
 * kept in short scopes or temporaries, so that they are closed before the next helper or page
 * opens them again.
 */
#include "kvnDbBimSpatial.h"
#include "kvnDbBimSpatialProps.h"

#include "kvnDbBimActors.h"

#include "OdDbServicesTestUtils.h"
#include "kvnBimDictionaryTest.h"
#include "kvnFakeProjectManager.h"
#include "kvnRecordingFiler.h"
#include "kvnTestApplication.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbTaggedFiler.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kvn::bim;

namespace
{
// A project manager that reports a changed name back, as the real one does
// through the BIM module; it counts what it is told.
class EchoingProjects : public kvnFakeProjectManager
{
public:
  int writes = 0;
  // Plain pointer that owns nothing. It has to be cleared before the project it points to is let
  // go, as the test does at the end of its write block; a later name change would otherwise call
  // into a closed object.
  kvnDbBimProject* echoTo = nullptr;

  // Stores the value first and echoes afterwards, so the stored name is already current when the
  // project hears of it. Two things stop an endless exchange: no echo is sent while the project
  // reports isUpdating(), and the echo passes false, which asks for no write back. Only the key
  // "Name" is echoed; any other key is just stored and counted.
  void setProjectInfoValue(const QString& key, const QVariant& value) override
  {
    ++writes;
    kvnFakeProjectManager::setProjectInfoValue(key, value);
    if (echoTo && !echoTo->isUpdating() && key == QLatin1String("Name"))
      echoTo->setLongName(OdString::fromQString(value.toString()), false);
  }
};

// Gives the tests ids rather than open objects. Each test opens what it needs through open() and
// lets the smart pointer close it.
class BimSpatialTest : public BimDictionaryTest
{
protected:
  void registerClasses() override { kvnDbBimSpatialRxInit(); }
  void unregisterClasses() override { kvnDbBimSpatialRxUninit(); }
  // An owner history can be set up with boost::none, unlike the four spatial classes, whose
  // default setup throws without one. It brings its own actors along: one call adds 19 dictionary
  // entries.
  OdDbObjectId ownerHistory() { return kvnDbBimOwnerHistory::createObject()->getDefaultSetup(dict(), boost::none); }
  // Builds a new owner history and a new project structure on every call, so a test calls it once
  // and keeps the id.
  OdDbObjectId project()
  {
    const OdDbObjectId history = ownerHistory();
    return kvnDbBimProject::createObject()->getDefaultSetup(dict(), history);
  }

  // The object stays open as long as the returned pointer lives; used as a temporary, it closes at
  // the end of the statement. A wrong class is reported by the EXPECT but still returned as null,
  // because a function with a return value cannot use ASSERT.
  template <class T>
  OdSmartPtr<T> open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead)
  {
    OdSmartPtr<T> p = T::cast(id.safeOpenObject(mode));
    EXPECT_FALSE(p.isNull());
    return p;
  }

  // Written through a file filer and read into a fresh object of the class.
  template <class T>
  OdSmartPtr<T> roundTrip(const OdDbObjectId& id)
  {
    // The same filer is written, rewound and read, so the reader starts at the first field. The
    // atEnd() check then catches a reader that takes fewer fields than the writer put out, which a
    // comparison of single values could miss.
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    open<T>(id)->dwgOutFields(f);
    f->rewind();
    // The new object is not added to the database, so what its getters answer comes from the
    // record or from its constructor, not from the object that was written.
    OdSmartPtr<T> back = T::createObject();
    EXPECT_EQ(back->dwgInFields(f), eOk);
    EXPECT_TRUE(f->atEnd());
    return back;
  }

  // OdRxObjectImpl adds the reference counting that makes the page class creatable. The page knows
  // its object only by id, so it can outlive a single opening of the object and read fresh values
  // later. For the project page, setObjectStub also registers the page with the project.
  template <class Source>
  OdPropBasePtr page(const OdDbObjectId& id)
  {
    OdPropBasePtr source = OdRxObjectImpl<Source, OdPropBase>::createObject();
    source->setObjectStub(id);
    return source;
  }

  // The result is meant for contains() checks on fragments. Paths in the XML begin with "Entity/",
  // while the paths given to setPropertyValue begin below it, at "TabCtx".
  static QString xmlOf(OdPropBase* source)
  {
    OdString xml;
    EXPECT_TRUE(source->getPropertyValuesXml(xml));
    return xml.toQString();
  }

};
} // namespace

// The entry counts are exact: 19 for the owner history, then 6 for the spatial objects, 25 in all.
// A default setup that creates one object more or less has to change these numbers too.
TEST_F(BimSpatialTest, ProjectDefaultSetupBuildsTheWholeStructure)
{
  const OdUInt32 before = dict(OdDb::kForRead)->numEntries();
  const OdDbObjectId history = ownerHistory();
  EXPECT_EQ(dict(OdDb::kForRead)->numEntries(), before + 19);
  const OdDbObjectId projectId = kvnDbBimProject::createObject()->getDefaultSetup(dict(), history);
  // Project, site with address, building with address, storey.
  EXPECT_EQ(dict(OdDb::kForRead)->numEntries(), before + 19 + 6);

  kvnDbBimProjectPtr pProject = open<kvnDbBimProject>(projectId);
  // Entries are keyed by the object's global id in string form, so an object can be found from its
  // GUID alone.
  EXPECT_EQ(dict(OdDb::kForRead)->getAt(getGloballyUniqueIdAsOdString(pProject->getGlobalId())), projectId);
  EXPECT_EQ(pProject->getOwnerHistory(), history);
  // No project manager is registered in this test, so there is no name to take over and the
  // project's names stay empty. The site, in contrast, fills its name with the trNotAvailable()
  // text.
  EXPECT_TRUE(pProject->getName().isEmpty());
  EXPECT_TRUE(pProject->getLongName().isEmpty());
  kvnDbBimSitePtr pSite = open<kvnDbBimSite>(pProject->getSite());
  EXPECT_EQ(pSite->getProject(), projectId);
  EXPECT_EQ(pSite->getName(), trNotAvailable());
  EXPECT_EQ(pSite->getLandTitleNumber(), trNotAvailable());
  EXPECT_TRUE(pSite->areWGS84Enabled() && pSite->isNorthLatitude() && pSite->isEastLongitude());
  // ASSERT rather than EXPECT, because the first element is read right after; an empty list would
  // be indexed out of range.
  ASSERT_EQ(pSite->getBuildings().size(), 1u);
  EXPECT_EQ(pProject->getBuildings(), pSite->getBuildings());
  kvnDbBimBuildingPtr pBuilding = open<kvnDbBimBuilding>(pSite->getBuildings()[0]);
  EXPECT_EQ(pBuilding->getSite(), pProject->getSite());
  EXPECT_FALSE(kvnDbBimPostalAddress::cast(pBuilding->getBuildingAddress().safeOpenObject()).isNull());
  ASSERT_EQ(pBuilding->getBuildingStoreys().size(), 1u);
  EXPECT_EQ(pProject->getBuildingStoreys(), pBuilding->getBuildingStoreys());
  kvnDbBimBuildingStoreyPtr pStorey = open<kvnDbBimBuildingStorey>(pBuilding->getBuildingStoreys()[0]);
  EXPECT_EQ(pStorey->getBuilding(), pSite->getBuildings()[0]);
  EXPECT_EQ(pStorey->getElevation(), 0.0);
  EXPECT_EQ(pStorey->getPositioning().type, type::Positioning::kRelative);
}

// Without an owner history a default setup refuses before anything enters the dictionary.
TEST_F(BimSpatialTest, DefaultSetupsWithoutOwnerHistoryAddNothing)
{
  const OdUInt32 before = dict(OdDb::kForRead)->numEntries();
  // The missing owner history shows up as boost::bad_optional_access. The count is compared once
  // after all four calls, so an entry left behind by any of them would show.
  EXPECT_THROW(kvnDbBimProject::createObject()->getDefaultSetup(dict(), boost::none), boost::bad_optional_access);
  EXPECT_THROW(kvnDbBimSite::createObject()->getDefaultSetup(dict(), boost::none), boost::bad_optional_access);
  EXPECT_THROW(kvnDbBimBuilding::createObject()->getDefaultSetup(dict(), boost::none), boost::bad_optional_access);
  EXPECT_THROW(kvnDbBimBuildingStorey::createObject()->getDefaultSetup(dict(), boost::none),
               boost::bad_optional_access);
  EXPECT_EQ(dict(OdDb::kForRead)->numEntries(), before);
}

// Goes down the hierarchy level by level: fill the object in a write scope, leave the scope to
// close it, then round-trip it and compare. Each level takes the id of the next one from the
// object just read back, so the filed links are tested along the way.
TEST_F(BimSpatialTest, EachLevelRoundTripsItsRecord)
{
  const OdDbObjectId projectId = project();
  // The two block ids serve merely as valid references of this database. The lists filed here hold
  // ids, and the append calls below accept them although they name no building parts.
  const OdDbObjectId ms = m_pDb->getModelSpaceId(), ps = m_pDb->getPaperSpaceId();
  {
    kvnDbBimProjectPtr p = open<kvnDbBimProject>(projectId, OdDb::kForWrite);
    p->appendPlan2d(ms);
    p->appendPlan2d(ps);
    p->appendDocPaths(OD_T("docs/plan.pdf"));
    p->setPhase(OD_T("design"));
  }
  kvnDbBimProjectPtr project2 = roundTrip<kvnDbBimProject>(projectId);
  EXPECT_EQ(project2->getPlan2d(), (std::vector<OdDbObjectId>{ms, ps}));
  EXPECT_TRUE(project2->getModel3d().empty());
  EXPECT_EQ(project2->getDocPaths()[0], OdString(OD_T("docs/plan.pdf")));
  EXPECT_EQ(project2->getPhase(), OdString(OD_T("design")));
  EXPECT_EQ(project2->getSite(), open<kvnDbBimProject>(projectId)->getSite());

  const OdDbObjectId siteId = open<kvnDbBimProject>(projectId)->getSite();
  {
    kvnDbBimSitePtr s = open<kvnDbBimSite>(siteId, OdDb::kForWrite);
    // The doubles in this test, such as 2600000.25, 12.5 and -1.5, have exact binary forms, so
    // they can be compared with EXPECT_EQ after the trip without a tolerance.
    s->setWcs(OdGePoint3d(2600000.25, 1200000.5, 410));
    s->setTrueNordCCWAngleFromYAxis(12.5);
    type::CompoundPlaneAngleMeasure lat;
    lat.degrees = 47;
    lat.minutes = 30;
    s->setRefLatitude(lat);
    s->setNorthLatitude(false);
  }
  // The site is appended to while open for read, as products do.
  open<kvnDbBimSite>(siteId)->appendProduct(ms);
  kvnDbBimSitePtr site2 = roundTrip<kvnDbBimSite>(siteId);
  EXPECT_EQ(site2->getWcs(), OdGePoint3d(2600000.25, 1200000.5, 410));
  EXPECT_EQ(site2->getTrueNordCCWAngleFromYAxis(), 12.5);
  EXPECT_EQ(site2->getRefLatitude().degrees, 47);
  EXPECT_FALSE(site2->isNorthLatitude());
  EXPECT_EQ(site2->getProducts(), std::vector<OdDbObjectId>{ms});
  EXPECT_EQ(site2->getProject(), projectId);

  const OdDbObjectId buildingId = site2->getBuildings()[0];
  {
    kvnDbBimBuildingPtr b = open<kvnDbBimBuilding>(buildingId, OdDb::kForWrite);
    // Appends the storey the building already has. The building keeps duplicates, so the list goes
    // from one entry to two equal ones, and both must survive filing.
    b->appendBuildingStorey(b->getBuildingStoreys()[0]);
    b->setElevationOfTerrain(-1.5);
  }
  kvnDbBimBuildingPtr building2 = roundTrip<kvnDbBimBuilding>(buildingId);
  ASSERT_EQ(building2->getBuildingStoreys().size(), 2u);
  EXPECT_EQ(building2->getBuildingStoreys()[0], building2->getBuildingStoreys()[1]);
  EXPECT_EQ(building2->getElevationOfTerrain(), -1.5);
  EXPECT_EQ(building2->getSite(), siteId);

  const OdDbObjectId storeyId = building2->getBuildingStoreys()[0];
  {
    kvnDbBimBuildingStoreyPtr st = open<kvnDbBimBuildingStorey>(storeyId, OdDb::kForWrite);
    // Unlike a building's storey list, a storey's element list drops duplicates: appending model
    // space twice and paper space once leaves 2 entries, not 3.
    st->appendBuildingElement(ms);
    st->appendBuildingElement(ms);
    st->appendBuildingElement(ps);
    st->setElevation(3.0);
  }
  kvnDbBimBuildingStoreyPtr storey2 = roundTrip<kvnDbBimBuildingStorey>(storeyId);
  EXPECT_EQ(storey2->getBuildingElements().size(), 2u);
  EXPECT_EQ(storey2->getElevation(), 3.0);
  EXPECT_EQ(storey2->getBuilding(), buildingId);

  // Another stamp: 4, and the fields stay as they were.
  OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  open<kvnDbBimProject>(projectId)->dwgOutFields(f);
  const auto fields = kvnFiledFields(*f);
  // Offset in the record at which the project's own part starts. It is measured instead of written
  // as a number, so it follows when the base classes file more or less.
  OdUInt64 stampAt = 0;
  {
    // The project's own stamp is the last Int64 before its long name.
    OdSmartPtr<OdDbTaggedFiler> head = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
    kvnDbBimProjectPtr p = open<kvnDbBimProject>(projectId);
    // Repeats just the base class part of the project's output, in the same order, into a second
    // filer. Its length is therefore the position of the project's stamp in the full record.
    p->OdDbObject::dwgOutFields(head);
    p->kvnADbBimRoot::dwgOutFieldsHelper(head);
    stampAt = head->length();
  }
  std::vector<OdUInt8> bytes(f->data(), f->data() + f->length());
  const OdInt64 other = 202106041033LL;
  // The added 1 steps over the single byte that precedes the value in the tagged record. memcpy is
  // used because the position need not be aligned for a 64-bit write.
  std::memcpy(bytes.data() + stampAt + 1, &other, sizeof(other));
  OdSmartPtr<OdDbTaggedFiler> g = OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb);
  g->setData(bytes.data(), bytes.size());
  kvnDbBimProjectPtr refused = kvnDbBimProject::createObject();
  EXPECT_EQ(refused->dwgInFields(g), eNotApplicable);
  // The record carries the phase "design" from the edit above, so an empty phase shows that
  // nothing of it was taken into the refused object.
  EXPECT_TRUE(refused->getPhase().isEmpty());
  EXPECT_FALSE(fields.empty());
}

TEST_F(BimSpatialTest, ProjectNameAndDescriptionFollowTheProjectManagerWithoutAnEcho)
{
  EchoingProjects projects;
  projects.info.insert(QStringLiteral("Name"), QStringLiteral("Garden Keller"));
  projects.info.insert(QStringLiteral("Description"), QStringLiteral("Front and back"));
  // The application is handed the address of a local object, so it must be unregistered before the
  // test returns. The checks in this test are EXPECTs, which let the test run on to the unregister
  // call at its end even when one fails.
  kvnTestApplication::instance()->registerService(QStringLiteral("kvn.IProjMan"), &projects);
  // The service has to be registered before this call: the default setup reads the long name and
  // the description from it.
  const OdDbObjectId projectId = project();
  {
    kvnDbBimProjectPtr p = open<kvnDbBimProject>(projectId, OdDb::kForWrite);
    EXPECT_EQ(p->getLongName(), OdString(OD_T("Garden Keller")));
    EXPECT_EQ(p->kvnADbBimRoot::getDescription(), OdString(OD_T("Front and back")));
    EXPECT_TRUE(p->getName().isEmpty());
    projects.echoTo = p.get();

    // Setting the name it already has tells the project manager nothing, so the counter stays at
    // 0.
    p->setLongName(OD_T("Garden Keller"), true);
    EXPECT_EQ(projects.writes, 0);
    // One change gives one write although the manager echoes names: the guard drops an echo during
    // the update. The short name, empty until now, follows the long one. The updating flag must be
    // down again afterwards, or later renames from the manager would no longer be echoed.
    p->setLongName(OD_T("Garden Keller-Frei"), true);
    EXPECT_EQ(projects.writes, 1);
    EXPECT_EQ(projects.info.value(QStringLiteral("Name")).toString(), QStringLiteral("Garden Keller-Frei"));
    EXPECT_EQ(p->getName(), OdString(OD_T("Garden Keller-Frei")));
    EXPECT_FALSE(p->isUpdating());

    // A rename reported by the project manager is taken without a write back.
    p->setLongName(OD_T("Keller"), false);
    EXPECT_EQ(projects.writes, 1);
    EXPECT_EQ(p->getLongName(), OdString(OD_T("Keller")));
    p->setDescription(OD_T("Back only"), true);
    EXPECT_EQ(projects.writes, 2);
    projects.echoTo = nullptr;
  }
  // Edits from the project page notify the project manager once.
  OdPropBasePtr source = page<kvnDbBimProjectXmlProp>(projectId);
  // A value the page has no reason to set. It is still 7 after the edit, which shows that this
  // page leaves the action alone; the site page, in contrast, reports 12 for its edits.
  OdPropSource::Action_t action = 7;
  EXPECT_TRUE(source->setPropertyValue(OD_T("TabCtx/Base/General/LongName"), OD_T("Keller 2"), action));
  EXPECT_EQ(projects.writes, 3);
  EXPECT_EQ(action, 7);
  // Text is stored as typed, blanks included. Number fields are more lenient: the site page reads
  // " 22 " as 22.
  EXPECT_TRUE(source->setPropertyValue(OD_T("TabCtx/Base/General/Phase"), OD_T(" tender "), action));
  EXPECT_EQ(open<kvnDbBimProject>(projectId)->getPhase(), OdString(OD_T(" tender ")));
  EXPECT_FALSE(source->setPropertyValue(OD_T("TabCtx/Base/General/Other"), OD_T("x"), action));
  kvnTestApplication::instance()->unregisterService(QStringLiteral("kvn.IProjMan"), &projects);
}

TEST_F(BimSpatialTest, ProjectPageShowsAndEditsItsOwnerHistory)
{
  const OdDbObjectId projectId = project();
  OdPropBasePtr source = page<kvnDbBimProjectXmlProp>(projectId);
  EXPECT_EQ(open<kvnDbBimProject>(projectId)->getCurrentXmlProp(), source.get());
  const QString xml = xmlOf(source);
  EXPECT_TRUE(xml.contains(QLatin1String("Path=\"Entity/TabCtx/Base/General\" Name=\"LongName\""))) << qPrintable(xml);
  EXPECT_TRUE(xml.contains(QLatin1String("Path=\"Entity/TabCtx\" Name=\"kvnDbBimOwnerHistory\" Type=\"category\" VisibleName=\"Owner history\""))) << qPrintable(xml);
  EXPECT_TRUE(xml.contains(QLatin1String("Path=\"Entity/TabCtx/kvnDbBimOwnerHistory/TabCtx/_owningUser/_thePerson\" Name=\"_familyName\""))) << qPrintable(xml);

  struct Case { const OdChar* path; const OdChar* value; bool handled; };
  const Case cases[] = {
    {OD_T("TabCtx/kvnDbBimOwnerHistory/TabCtx/_owningUser/_thePerson/_givenName"), OD_T("Ida"), true},
    {OD_T("TabCtx/kvnDbBimOwnerHistory/_state"), OD_T("LOCKED"), true},
    {OD_T("TabCtx/kvnDbBimOwnerHistory/_changeAction"), OD_T("MODIFIED"), true},
    {OD_T("TabCtx/kvnDbBimOwnerHistory/_state"), OD_T("BROKEN"), false},
    {OD_T("TabCtx/kvnDbBimOwnerHistory/_nothing"), OD_T("x"), false},
  };
  // The entries run in order on the same history. "BROKEN" comes after "LOCKED" for the same path,
  // so the check for LOCKED below also proves that a refused choice leaves the earlier one
  // standing.
  for (const Case& c : cases)
  {
    OdPropSource::Action_t action = 0;
    EXPECT_EQ(source->setPropertyValue(c.path, c.value, action), c.handled) << OdString(c.path).toQString().toStdString();
  }
  kvnDbBimOwnerHistoryPtr history = open<kvnDbBimOwnerHistory>(open<kvnDbBimProject>(projectId)->getOwnerHistory());
  EXPECT_EQ(history->getState(), type::LOCKED);
  EXPECT_EQ(history->getChangeAction(), type::MODIFIED);
  kvnDbBimPersonAndOrganizationPtr user = open<kvnDbBimPersonAndOrganization>(history->getOwningUser());
  EXPECT_EQ(open<kvnDbBimPerson>(user->getThePerson())->getGivenName(), OdString(OD_T("Ida")));

  OdStringArray values, icons;
  EXPECT_TRUE(source->getPropertyPossibleValues(OD_T("TabCtx/kvnDbBimOwnerHistory/_state"), values, icons));
  EXPECT_EQ(values.size(), 5u);
  EXPECT_TRUE(icons.isEmpty());
  // Drops the last reference and so destroys the page. The project must then stop naming it as its
  // current page, since it would otherwise keep a pointer to a destroyed object.
  source.release();
  EXPECT_EQ(open<kvnDbBimProject>(projectId)->getCurrentXmlProp(), nullptr);
}

// Latitude and longitude are edited as plain numbers within their ranges; a
// refused value changes nothing.
TEST_F(BimSpatialTest, SitePageEditsItsGeographicReference)
{
  const OdDbObjectId siteId = open<kvnDbBimProject>(project())->getSite();
  OdPropBasePtr source = page<kvnDbBimSiteXmlProp>(siteId);
  struct Case { const char* path; const char* value; bool handled; };
  // Entries run in order on one site, and refused values mostly follow an accepted one for the
  // same field, so the final checks show both. Degrees drop their fraction, 47.9 becoming 47, and
  // take no minus sign, because the hemisphere is a field of its own. Latitude refuses 91, while
  // longitude takes 180 and refuses 181; minutes stop below 60 and the last field at 999999.
  const Case cases[] = {
    {"TabCtx/Location/WGS84/RefLatitude/RefLatitudeDegrees", "47.9", true},
    {"TabCtx/Location/WGS84/RefLatitude/RefLatitudeDegrees", "91", false},
    {"TabCtx/Location/WGS84/RefLatitude/RefLatitudeDegrees", "-3", false},
    {"TabCtx/Location/WGS84/RefLatitude/_isNorthLatitude", "South", true},
    {"TabCtx/Location/WGS84/RefLatitude/RefLatitudeMinutes", " 22 ", true},
    {"TabCtx/Location/WGS84/RefLatitude/RefLatitudeMinutes", "60", false},
    {"TabCtx/Location/WGS84/RefLatitude/RefLatitudeMicroSeconds", "999999", true},
    {"TabCtx/Location/WGS84/RefLatitude/RefLatitudeMicroSeconds", "1000000", false},
    {"TabCtx/Location/WGS84/RefLongitude/RefLongitudeDegrees", "180", true},
    {"TabCtx/Location/WGS84/RefLongitude/RefLongitudeDegrees", "181", false},
    {"TabCtx/Location/WGS84/RefLongitude/RefLongitudeSeconds", "abc", false},
    {"TabCtx/Location/CadWcs/TrueNordCCWAngleFromYAxis", "12", true},
    {"TabCtx/Location/CadWcs/CadWcsOrigin/WcsX", "2600000.5", true},
    {"TabCtx/Location/CadWcs/CadWcsOrigin/WcsW", "1", false},
    {"TabCtx/Location/WGS84/Elevation", "412.5", true},
    {"TabCtx/Location/WGS84/Elevation", "high", false},
    {"TabCtx/Base/General/GeneralLandTitleNumber", "ZH-4411", true},
    {"TabCtx/Base/PostalAddress/_town", "Winterthur", true},
    {"TabCtx/Location/WGS84/_areWGS84Enabled", "True", true},
    {"TabCtx/Location/Unknown", "1", false},
  };
  for (const Case& c : cases)
  {
    OdPropSource::Action_t action = 0;
    EXPECT_EQ(source->setPropertyValue(OdString(c.path), OdString(c.value), action), c.handled) << c.path << " " << c.value;
    // The page reports an action of 12 for each handled edit in the table and leaves the caller's
    // 0 in place when it refuses one.
    EXPECT_EQ(action, c.handled ? 12 : 0) << c.path;
  }
  kvnDbBimSitePtr pSite = open<kvnDbBimSite>(siteId);
  EXPECT_EQ(pSite->getRefLatitude().degrees, 47);
  EXPECT_EQ(pSite->getRefLatitude().minutes, 22);
  EXPECT_EQ(pSite->getRefLatitude().millionths, 999999u);
  EXPECT_FALSE(pSite->getRefLatitude().flag);
  EXPECT_EQ(pSite->getRefLongitude().degrees, 180);
  EXPECT_EQ(pSite->getTrueNordCCWAngleFromYAxis(), 12.0);
  EXPECT_EQ(pSite->getWcs().x, 2600000.5);
  EXPECT_EQ(pSite->getRefElevation(), 412.5);
  EXPECT_EQ(pSite->getLandTitleNumber(), OdString(OD_T("ZH-4411")));
  // The switch was on by default and the table sent "True". That text is accepted but does not
  // count as on; the lower-case "true" sent further down does.
  EXPECT_FALSE(pSite->areWGS84Enabled());
  EXPECT_EQ(open<kvnDbBimPostalAddress>(pSite->getSiteAddress())->getTown(), OdString(OD_T("Winterthur")));

  // WGS84 off: zeros shown and disabled, the values kept.
  const QString off = xmlOf(source);
  EXPECT_TRUE(off.contains(QLatin1String("Name=\"RefLatitudeDegrees\" Value=\"0\" Type=\"int\""))) << qPrintable(off);
  EXPECT_TRUE(off.contains(QLatin1String("Path=\"Entity/TabCtx/Base\" Name=\"PostalAddress\""))) << qPrintable(off);
  OdPropSource::Action_t action = 0;
  // Switching the reference on again brings back 47 without entering it anew, so the zeros shown
  // before were for display only.
  source->setPropertyValue(OD_T("TabCtx/Location/WGS84/_areWGS84Enabled"), OD_T("true"), action);
  EXPECT_TRUE(xmlOf(source).contains(QLatin1String("Name=\"RefLatitudeDegrees\" Value=\"47\" Type=\"int\"")));

  OdStringArray values, icons;
  EXPECT_TRUE(source->getPropertyPossibleValues(OD_T("TabCtx/Location/WGS84/RefLongitude/_isEastLongitude"), values, icons));
  EXPECT_EQ(values.size(), 2u);
  // The list is emptied between the calls because choices are appended to what it already holds.
  // Without this, the next count would be 2 + 5 = 7 instead of 5.
  values.clear();
  EXPECT_TRUE(source->getPropertyPossibleValues(OD_T("TabCtx/Base/PostalAddress/_purpose"), values, icons));
  EXPECT_EQ(values.size(), 5u);
}

// The placement is edited through "TabCtx/Base/Position/..." on both pages, and
// a building whose address is gone still shows its page.
TEST_F(BimSpatialTest, BuildingAndStoreyPagesRouteTheirPlacementAndAddress)
{
  const OdDbObjectId siteId = open<kvnDbBimProject>(project())->getSite();
  const OdDbObjectId buildingId = open<kvnDbBimSite>(siteId)->getBuildings()[0];
  OdPropBasePtr source = page<kvnDbBimBuildingXmlProp>(buildingId);
  const QString xml = xmlOf(source);
  EXPECT_TRUE(xml.contains(QLatin1String("Path=\"Entity/TabCtx/Base/Position\" Name=\"type\""))) << qPrintable(xml);
  EXPECT_TRUE(xml.contains(QLatin1String("Path=\"Entity/TabCtx/Base/PostalAddress\" Name=\"_purpose\""))) << qPrintable(xml);

  struct Case { const char* path; const char* value; bool handled; };
  // Mixes the paths a building handles itself with those passed on to its placement and its
  // address. A scale of 0 is refused, so the scale stays at its initial 1.0, and text that is no
  // number is refused for a height.
  const Case cases[] = {
    {"TabCtx/Base/Position/type", "ABSOLUTE", true},
    {"TabCtx/Base/Position/translation/translationY", "-4.25", true},
    {"TabCtx/Base/Position/scale/scaleX", "0", false},
    {"TabCtx/Base/Elevations/ElevationOfTerrainValue", "2.5", true},
    {"TabCtx/Base/Elevations/ElevationOfRefHeightValue", "tall", false},
    {"TabCtx/Base/General/GeneralName", "House A", true},
    {"TabCtx/Base/PostalAddress/_country", "CH", true},
    {"TabCtx/Base/Elevations/Other", "1", false},
  };
  for (const Case& c : cases)
  {
    OdPropSource::Action_t action = 0;
    EXPECT_EQ(source->setPropertyValue(OdString(c.path), OdString(c.value), action), c.handled) << c.path;
  }
  kvnDbBimBuildingPtr pBuilding = open<kvnDbBimBuilding>(buildingId);
  EXPECT_EQ(pBuilding->getPositioning().type, type::Positioning::kAbsolute);
  EXPECT_EQ(pBuilding->getPositioning().translation.y, -4.25);
  EXPECT_EQ(pBuilding->getPositioning().scale.sx, 1.0);
  EXPECT_EQ(pBuilding->getElevationOfTerrain(), 2.5);
  EXPECT_EQ(pBuilding->getName(), OdString(OD_T("House A")));
  EXPECT_TRUE(xmlOf(source).contains(QLatin1String("Name=\"ElevationOfTerrainValue\" Value=\"2.5\"")));
  OdStringArray values, icons;
  EXPECT_TRUE(source->getPropertyPossibleValues(OD_T("TabCtx/Base/Position/type"), values, icons));
  EXPECT_TRUE(source->getPropertyPossibleValues(OD_T("TabCtx/Base/PostalAddress/_purpose"), values, icons));
  // The list is deliberately not emptied between the two calls: 2 placement types plus 5 address
  // purposes give 7.
  EXPECT_EQ(values.size(), 7u);

  const OdDbObjectId addressId = pBuilding->getBuildingAddress();
  pBuilding.release();
  // The opened address is a temporary, so it is erased and closed again when the statement ends.
  // The building is not edited and the same page is used on, so the page has to cope with an id
  // whose object is erased: it leaves the address out of the XML and refuses edits to it.
  addressId.safeOpenObject(OdDb::kForWrite)->erase();
  const QString without = xmlOf(source);
  EXPECT_FALSE(without.contains(QLatin1String("PostalAddress"))) << qPrintable(without);
  OdPropSource::Action_t action = 0;
  EXPECT_FALSE(source->setPropertyValue(OD_T("TabCtx/Base/PostalAddress/_town"), OD_T("x"), action));

  const OdDbObjectId storeyId = open<kvnDbBimBuilding>(buildingId)->getBuildingStoreys()[0];
  OdPropBasePtr storey = page<kvnDbBimBuildingStoreyXmlProp>(storeyId);
  EXPECT_TRUE(storey->setPropertyValue(OD_T("TabCtx/Base/Elevation/_elevation"), OD_T("3.2"), action));
  EXPECT_TRUE(storey->setPropertyValue(OD_T("TabCtx/Base/Position/rotation/rotationZ"), OD_T("0.5"), action));
  EXPECT_FALSE(storey->setPropertyValue(OD_T("TabCtx/Base/Elevation/other"), OD_T("3"), action));
  kvnDbBimBuildingStoreyPtr pStorey = open<kvnDbBimBuildingStorey>(storeyId);
  // The literal and the parsed text "3.2" round to the same double, so an exact comparison holds
  // although 3.2 has no exact binary form.
  EXPECT_EQ(pStorey->getElevation(), 3.2);
  EXPECT_EQ(pStorey->getPositioning().rotation.z, 0.5);
  EXPECT_TRUE(xmlOf(storey).contains(QLatin1String("Name=\"_elevation\" Value=\"3.2\"")));
}

// Choices for a combo are read with every object open for read only: inside a
// shared-read scope an open for write is refused, so a page that opened its
// object for write here would fail (and would mark the drawing modified).
TEST_F(BimSpatialTest, ComboChoicesOpenNothingForWrite)
{
  const OdDbObjectId projectId = project();
  const OdDbObjectId siteId = open<kvnDbBimProject>(projectId)->getSite();
  const OdDbObjectId buildingId = open<kvnDbBimSite>(siteId)->getBuildings()[0];
  const OdDbObjectId storeyId = open<kvnDbBimBuilding>(buildingId)->getBuildingStoreys()[0];
  OdPropBasePtr projectPage = page<kvnDbBimProjectXmlProp>(projectId);
  OdPropBasePtr sitePage = page<kvnDbBimSiteXmlProp>(siteId);
  OdPropBasePtr buildingPage = page<kvnDbBimBuildingXmlProp>(buildingId);
  OdPropBasePtr storeyPage = page<kvnDbBimBuildingStoreyXmlProp>(storeyId);
  // Holds plain pointers; the four smart pointers above keep the pages alive while the table is
  // used.
  struct Case { OdPropBase* source; const OdChar* path; };
  const Case cases[] = {
    {projectPage.get(), OD_T("TabCtx/kvnDbBimOwnerHistory/_state")},
    {projectPage.get(), OD_T("TabCtx/kvnDbBimOwnerHistory/_changeAction")},
    {sitePage.get(), OD_T("TabCtx/Base/PostalAddress/_purpose")},
    {buildingPage.get(), OD_T("TabCtx/Base/Position/type")},
    {buildingPage.get(), OD_T("TabCtx/Base/PostalAddress/_purpose")},
    {storeyPage.get(), OD_T("TabCtx/Base/Position/type")},
  };
  // Has to come after the setup and the pages, because building the project structure needs
  // objects open for write. From here to the end of the test the scope is in force.
  OdDbSharedReadScope readOnly;
  for (const Case& c : cases)
  {
    OdStringArray values, icons;
    EXPECT_TRUE(c.source->getPropertyPossibleValues(c.path, values, icons)) << OdString(c.path).toQString().toStdString();
    EXPECT_FALSE(values.isEmpty()) << OdString(c.path).toQString().toStdString();
  }
}

// An edit of a nested actor through the project page opens the actor for
// write, so it is recorded and undo takes it back.
TEST_F(BimSpatialTest, NestedActorEditsFromAPageAreRecordedForUndo)
{
  const OdDbObjectId projectId = project();
  kvnDbBimPersonAndOrganizationPtr user =
    open<kvnDbBimPersonAndOrganization>(open<kvnDbBimOwnerHistory>(open<kvnDbBimProject>(projectId)->getOwnerHistory())->getOwningUser());
  const OdDbObjectId personId = user->getThePerson();
  // Closes the person and organization before the page edits the actor below it and before undo
  // runs, so this test holds nothing open that could get in the way.
  user.release();
  const OdString before = open<kvnDbBimPerson>(personId)->getGivenName();
  OdPropBasePtr source = page<kvnDbBimProjectXmlProp>(projectId);
  // Started after the project is built, so the undo takes back only the edit that follows and the
  // person still exists to be read afterwards.
  m_pDb->startUndoRecord();
  OdPropSource::Action_t action = 0;
  ASSERT_TRUE(source->setPropertyValue(OD_T("TabCtx/kvnDbBimOwnerHistory/TabCtx/_owningUser/_thePerson/_givenName"),
                                       OD_T("Ida"), action));
  EXPECT_EQ(open<kvnDbBimPerson>(personId)->getGivenName(), OdString(OD_T("Ida")));
  m_pDb->undo();
  EXPECT_EQ(open<kvnDbBimPerson>(personId)->getGivenName(), before);
}

namespace
{
// Every cut of filled's record (all but its last byte and shorter) read into
// target is refused and leaves target's record as it was.
template <class T>
void expectCutRecordsKeepFields(OdDbDatabase* pDb, const OdSmartPtr<T>& filled, const OdSmartPtr<T>& target)
{
  // Files an object to plain bytes. Comparing two such records covers every filed field at once,
  // base parts included, without naming a getter for each.
  const auto recordOf = [pDb](const OdDbObject* p) {
    OdSmartPtr<OdDbTaggedFiler> f = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
    p->dwgOutFields(f);
    return f->takeData();
  };
  const std::vector<OdUInt8> record = recordOf(filled);
  const std::vector<OdUInt8> before = recordOf(target);
  // The two objects must differ from the start. If their records were equal, a read that wrongly
  // took over fields would leave the same bytes and go unnoticed.
  ASSERT_NE(record, before);
  // The cut runs from 0 bytes, an empty record, to one byte short of the whole. The same target is
  // used throughout, so its record is compared after each cut to name the first length that
  // changes it.
  for (size_t n = 0; n < record.size(); ++n)
  {
    OdSmartPtr<OdDbTaggedFiler> in = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
    in->openForRead(record.data(), n);
    EXPECT_NE(target->dwgInFields(in), eOk) << T::desc()->name().toQString().toStdString() << " cut at " << n;
    EXPECT_EQ(recordOf(target), before) << T::desc()->name().toQString().toStdString() << " cut at " << n;
  }
}
} // namespace

TEST_F(BimSpatialTest, ARefusedRecordKeepsEveryPartOfTheObject)
{
  // The base parts (identity, root, structure element, address) come first in
  // a record: a record refused after them must not leave them read.
  const OdDbObjectId ms = m_pDb->getModelSpaceId(), ps = m_pDb->getPaperSpaceId();
  kvnDbBimPostalAddressPtr address = kvnDbBimPostalAddress::createObject();
  address->setDescription(OD_T("Office"));
  address->appendAddressLine(OD_T("1 Garden Lane"));
  address->setTown(OD_T("Town"));
  expectCutRecordsKeepFields(m_pDb, address, kvnDbBimPostalAddress::createObject());
  kvnDbBimPersonPtr person = kvnDbBimPerson::createObject();
  person->setFamilyName(OD_T("Family"));
  person->appendRole(ms);
  expectCutRecordsKeepFields(m_pDb, person, kvnDbBimPerson::createObject());

  kvnDbBimSitePtr site = kvnDbBimSite::createObject();
  site->setName(OD_T("Site"));
  site->setLongName(OD_T("Front garden"));
  site->appendContainsElements(ms);
  site->setLandTitleNumber(OD_T("42/7"));
  site->appendBuilding(ps);
  // This target has values of its own instead of being blank. A refused read that reset fields to
  // their defaults would pass with a blank target, but here it would lose the name or the product
  // and be caught.
  kvnDbBimSitePtr otherSite = kvnDbBimSite::createObject();
  otherSite->setName(OD_T("Other"));
  otherSite->appendProduct(ms);
  expectCutRecordsKeepFields(m_pDb, site, otherSite);
  kvnDbBimBuildingPtr building = kvnDbBimBuilding::createObject();
  building->setDescription(OD_T("House"));
  building->appendBuildingStorey(ms);
  building->setSite(ps);
  expectCutRecordsKeepFields(m_pDb, building, kvnDbBimBuilding::createObject());
  kvnDbBimProjectPtr project = kvnDbBimProject::createObject();
  // Passing false keeps the project manager out of it; the name is needed only as content for the
  // record.
  project->setLongName(OD_T("Garden"), false);
  project->appendDocPaths(OD_T("plans/front.pdf"));
  expectCutRecordsKeepFields(m_pDb, project, kvnDbBimProject::createObject());
}
