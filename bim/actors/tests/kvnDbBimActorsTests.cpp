/*
 * Checks the actor classes in four ways: round trips through an in-memory filer, refusal of
 * damaged records, the objects a default setup creates, and property pages with their edits. The
 * fixture registers the classes and supplies the filer, the round trip and the page text that the
 * tests share. Expected values here fix the record layout, the property paths and the number of
 * dictionary entries, so a deliberate change to one of these has to be made here as well.
 */
#include "kvnDbBimActors.h"

#include "OdDbServicesTestUtils.h"
#include "kvnBimDictionaryTest.h"
#include "kvnRecordingFiler.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbTaggedFiler.h"
#include "OdPropContext.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kvn::bim;

namespace
{
// The base class supplies the drawing m_pDb and its dictionary through dict(). The two overrides
// tell it which classes this suite needs registered.
class BimActorsTest : public BimDictionaryTest
{
protected:
  void registerClasses() override { kvnDbBimActorsRxInit(); }
  void unregisterClasses() override { kvnDbBimActorsRxUninit(); }
  // Bound to the drawing, because references are filed as handles and need a database to become
  // object ids again.
  OdSmartPtr<OdDbTaggedFiler> filer() { return OdDbTaggedFiler::create(OdDb::kFileFiler, m_pDb); }

  // Writes the object and reads the record into a new one, which it returns for comparison. The
  // check for the end of the data shows that the reader takes exactly what the writer filed. It is
  // skipped when a failure is expected, since such a read may stop midway.
  template <class T>
  OdSmartPtr<T> roundTrip(const OdSmartPtr<T>& p, OdResult expected = eOk)
  {
    OdSmartPtr<OdDbTaggedFiler> f = filer();
    p->dwgOutFields(f);
    f->rewind();
    OdSmartPtr<T> back = T::createObject();
    EXPECT_EQ(back->dwgInFields(f), expected);
    if (expected == eOk)
    {
      EXPECT_TRUE(f->atEnd());
    }
    return back;
  }

  // Gives the property page as XML text and checks the helper's result. Pass false for expected
  // when the object should decline to describe itself.
  QString describe(kvnIDbBimPropsHelper& helper, const OdString& visibleName, bool expected = true)
  {
    OdPropContext::Buffer buffer(new OdString());
    {
      // The inner braces end the root context before the buffer is read, so that anything it
      // writes on closing is in the text.
      OdPropContext root(buffer, nullptr, OdString(), OdString(), 0, OD_T("Property"));
      EXPECT_EQ(helper.getPropertyValuesHelper(root, visibleName), expected);
    }
    return buffer->toQString();
  }

  // The temporary history serves to start the default setup. Tests open the returned id to reach
  // the object that is in the dictionary, and with boost::none no existing owner history is handed
  // in.
  OdDbObjectId ownerHistory()
  {
    return kvnDbBimOwnerHistory::createObject()->getDefaultSetup(dict(), boost::none);
  }

};
} // namespace

TEST_F(BimActorsTest, EachClassRoundTripsItsFields)
{
  kvnDbBimActorRolePtr role = kvnDbBimActorRole::createObject();
  role->setRole(type::ARCHITECT);
  role->setUserDefinedRole(OD_T("garden planner"));
  role->setDescription(OD_T("lead"));
  role->setPath(OD_T("_role0"));
  kvnDbBimActorRolePtr role2 = roundTrip(role);
  EXPECT_EQ(role2->getRole(), type::ARCHITECT);
  EXPECT_EQ(role2->getUserDefinedRole(), OdString(OD_T("garden planner")));
  EXPECT_EQ(role2->getDescription(), OdString(OD_T("lead")));
  EXPECT_EQ(role2->getPath(), OdString(OD_T("_role0")));
  // A new object generates an id of its own, so equal ids show that reading replaced it with the
  // filed one.
  EXPECT_EQ(role2->getId(), role->getId());

  // Model space and paper space serve as two existing objects with distinct handles. Filing does
  // not ask what class a reference has, so no actors need to be built here.
  const OdDbObjectId ms = m_pDb->getModelSpaceId(), ps = m_pDb->getPaperSpaceId();
  kvnDbBimOrganizationPtr org = kvnDbBimOrganization::createObject();
  org->setIidentification(getAsIdentifier(OdString(OD_T("CH-123"))));
  org->setName(OD_T("Smith & Sons"));
  org->appendRole(ms);
  // The repeat is deliberate: a set drops it, so three calls leave two roles.
  org->appendRole(ms);
  org->appendRole(ps);
  org->appendAddress(ps);
  EXPECT_EQ(org->getRoles().size(), 2u);
  kvnDbBimOrganizationPtr org2 = roundTrip(org);
  EXPECT_EQ(getIdentifierAsOdString(org2->getIdentification()), OdString(OD_T("CH-123")));
  EXPECT_EQ(org2->getName(), OdString(OD_T("Smith & Sons")));
  EXPECT_EQ(org2->getRoles().items, org->getRoles().items);
  EXPECT_EQ(org2->getAddresses().items, org->getAddresses().items);

  kvnDbBimPersonPtr person = kvnDbBimPerson::createObject();
  person->setFamilyName(OD_T("M\u00fcller"));
  person->appendMiddleName(OD_T("Anna"));
  // The same repeat in a list stays, both for this name and for the role further down.
  person->appendMiddleName(OD_T("Anna"));
  person->appendSuffixTitle(OD_T("MSc"));
  person->appendRole(ms);
  person->appendRole(ms);
  kvnDbBimPersonPtr person2 = roundTrip(person);
  EXPECT_EQ(person2->getFamilyName(), OdString(OD_T("M\u00fcller")));
  EXPECT_EQ(person2->getMiddleNames().size(), 2u);
  EXPECT_TRUE(person2->getPrefixTitles().empty());
  EXPECT_EQ(person2->getSuffixTitles()[0], OdString(OD_T("MSc")));
  EXPECT_EQ(person2->getRoles().size(), 2u);

  kvnDbBimApplicationPtr app = kvnDbBimApplication::createObject();
  app->setApplicationDeveloper(ms);
  app->setVersion(OD_T("1.0"));
  app->setApplicationIdentifier(getAsIdentifier(OdString(OD_T("QuillonOrbis"))));
  kvnDbBimApplicationPtr app2 = roundTrip(app);
  EXPECT_EQ(app2->getApplicationDeveloper(), ms);
  EXPECT_EQ(getIdentifierAsOdString(app2->getApplicationIdentifier()), OdString(OD_T("QuillonOrbis")));

  kvnDbBimPersonAndOrganizationPtr po = kvnDbBimPersonAndOrganization::createObject();
  po->setThePerson(ms);
  po->setTheOrganization(ps);
  kvnDbBimPersonAndOrganizationPtr po2 = roundTrip(po);
  EXPECT_EQ(po2->getThePerson(), ms);
  EXPECT_EQ(po2->getTheOrganization(), ps);
  // This list may be empty, and it has to come back both empty and valid.
  EXPECT_TRUE(po2->getRoles().empty());
  EXPECT_TRUE(po2->getRoles().validate());
}

TEST_F(BimActorsTest, PostalAddressBeginsWithACompleteAddressRecord)
{
  kvnDbBimPostalAddressPtr postal = kvnDbBimPostalAddress::createObject();
  EXPECT_EQ(postal->getAddressPath(), OdString(OD_T("kvnDbBimAddress")));
  postal->setPurpose(type::SITE);
  postal->setTown(OD_T("Winterthur"));
  postal->appendAddressLine(OD_T("Gartenweg 4"));
  postal->setPath(OD_T("PostalAddress"));
  OdSmartPtr<OdDbTaggedFiler> f = filer();
  postal->dwgOutFields(f);
  const auto fields = kvnFiledFields(*f);
  // Counts the class stamp of the actors, which must occur once for the address part and once for
  // the postal part. The identifiable base files a different stamp and so does not add to the sum.
  int stamps = 0;
  for (const auto& field : fields)
    stamps += field.kind == OdDbTaggedFiler::kInt64 && field.value == QStringLiteral("202106080950");
  EXPECT_EQ(stamps, 2);

  f->rewind();
  // A plain address reads the front of the postal record and stops there. The rest stays unread,
  // which is why this does not use roundTrip with its check for the end of the data.
  kvnDbBimAddressPtr plain = kvnDbBimAddress::createObject();
  EXPECT_EQ(plain->dwgInFields(f), eOk);
  EXPECT_EQ(plain->getPurpose(), type::SITE);
  // The address part files its own path, so the "PostalAddress" set above does not show up here.
  EXPECT_EQ(plain->getPath(), OdString(OD_T("kvnDbBimAddress")));

  kvnDbBimPostalAddressPtr back = roundTrip(postal);
  EXPECT_EQ(back->getTown(), OdString(OD_T("Winterthur")));
  EXPECT_EQ(back->getAddressLines()[0], OdString(OD_T("Gartenweg 4")));
  EXPECT_EQ(back->getPath(), OdString(OD_T("PostalAddress")));
  EXPECT_EQ(back->getAddressPath(), OdString(OD_T("kvnDbBimAddress")));
}

TEST_F(BimActorsTest, OwnerHistoryKeepsItsDatesButNotItsPath)
{
  kvnDbBimOwnerHistoryPtr history = kvnDbBimOwnerHistory::createObject();
  // A negative value shows whether the sign survives the widening to 64 bits. Without sign
  // extension the record would hold 4294880896 instead of -86400.
  history->setLastModifiedDate(-86400);
  // Close to the upper end of a signed 32-bit value, which is 2147483647.
  history->setCreationDate(2000000000);
  history->setState(type::LOCKED);
  history->setPath(OD_T("_ownerHistory"));
  OdSmartPtr<OdDbTaggedFiler> f = filer();
  history->dwgOutFields(f);
  bool signExtended = false;
  for (const auto& field : kvnFiledFields(*f))
    signExtended |= field.kind == OdDbTaggedFiler::kInt64 && field.value == QStringLiteral("-86400");
  EXPECT_TRUE(signExtended);
  kvnDbBimOwnerHistoryPtr back = roundTrip(history);
  EXPECT_EQ(back->getLastModifiedDate(), -86400);
  EXPECT_EQ(back->getCreationDate(), 2000000000);
  EXPECT_EQ(back->getState(), type::LOCKED);
  // The path was "_ownerHistory" when the record was written, and it is missing afterwards because
  // the history does not file it.
  EXPECT_TRUE(back->getPath().isEmpty());
}

TEST_F(BimActorsTest, BrokenRecordsAreRefusedAndReadingReplacesLists)
{
  kvnDbBimPersonPtr person = kvnDbBimPerson::createObject();
  person->appendMiddleName(OD_T("B"));
  OdSmartPtr<OdDbTaggedFiler> f = filer();
  person->dwgOutFields(f);
  f->rewind();
  kvnDbBimPersonPtr filled = kvnDbBimPerson::createObject();
  // Filled beforehand with two middle names and a title, while the record holds one middle name
  // and no title. Reading must therefore both shorten a list and empty one.
  filled->appendMiddleName(OD_T("x"));
  filled->appendMiddleName(OD_T("y"));
  filled->appendPrefixTitle(OD_T("Dr"));
  ASSERT_EQ(filled->dwgInFields(f), eOk);
  EXPECT_EQ(filled->getMiddleNames().size(), 1u);
  EXPECT_TRUE(filled->getPrefixTitles().empty());
  EXPECT_EQ(filled->dwgInFields(nullptr), eNullObjectPointer);

  // The record after the object part: identifiable stamp and id, then the class stamp.
  OdSmartPtr<OdDbTaggedFiler> objectPart = filer();
  kvnDbBimActorRole::createObject()->OdDbObject::dwgOutFields(objectPart);
  // Length of the part that OdDbObject files itself. The loop compares it with an organization's,
  // so that the fields written by hand start at the place expected for both classes.
  const OdUInt64 head = objectPart->length();
  struct Case { const char* what; OdInt64 classStamp; OdInt32 count; OdResult expected; };
  // The first case has a stamp one higher than the classes use, which is an unknown version and
  // not damage. The other two have the right stamp and a bad role count: -3, and 1073741824, which
  // is far more than the bytes that remain.
  const Case cases[] = {
    {"class stamp", 202106080951LL, 0, eNotApplicable},
    {"negative count", 202106080950LL, -3, eInvalidDrawing},
    {"count past the record", 202106080950LL, 1 << 30, eInvalidDrawing},
  };
  for (const Case& c : cases)
  {
    OdSmartPtr<OdDbTaggedFiler> g = filer();
    kvnDbBimOrganization::createObject()->OdDbObject::dwgOutFields(g);
    ASSERT_EQ(g->length(), head);
    // The identifiable part is written correctly, so the refusal comes from the class stamp or the
    // count behind it.
    g->wrInt64(202109011552LL);
    const char id[22] = {};
    g->wrBytes(id, 22);
    g->wrInt64(c.classStamp);
    const char ident[255] = {};
    g->wrBytes(ident, 255);
    g->wrString(OD_T("n"));
    g->wrString(OD_T("d"));
    g->wrInt32(c.count);
    g->rewind();
    kvnDbBimOrganizationPtr org = kvnDbBimOrganization::createObject();
    EXPECT_EQ(org->dwgInFields(g), c.expected) << c.what;
    // In the count cases the name "n" was read before the bad count was met. It must still be
    // empty, which shows that a refused record leaves no partial changes behind.
    EXPECT_TRUE(org->getName().isEmpty()) << c.what;
  }
}

TEST_F(BimActorsTest, OwnerHistoryDefaultSetupBringsItsWholeTree)
{
  const OdUInt32 before = dict(OdDb::kForRead)->numEntries();
  const OdDbObjectId id = ownerHistory();
  // The total covers the history and the actors created below it. A default setup that creates one
  // object more or less changes this number.
  EXPECT_EQ(dict(OdDb::kForRead)->numEntries(), before + 19);
  kvnDbBimOwnerHistoryPtr history = kvnDbBimOwnerHistory::cast(id.safeOpenObject());
  ASSERT_FALSE(history.isNull());
  // Objects are entered under their own 22-character id, so the key can be derived from the
  // object.
  EXPECT_EQ(dict(OdDb::kForRead)->getAt(history->getIdAsOdString()), id);
  EXPECT_EQ(history->getIdAsOdString().getLength(), 22);
  EXPECT_EQ(history->getState(), type::READONLY);
  EXPECT_EQ(history->getChangeAction(), type::NOCHANGE);
  EXPECT_EQ(history->getLastModifiedDate(), history->getCreationDate());
  // The two users are separate objects, so editing one of them leaves the other alone. The loop
  // below then expects the same content in both.
  EXPECT_NE(history->getOwningUser(), history->getLastModifyingUser());

  for (const OdDbObjectId& user : {history->getOwningUser(), history->getLastModifyingUser()})
  {
    kvnDbBimPersonAndOrganizationPtr po = kvnDbBimPersonAndOrganization::cast(user.safeOpenObject());
    ASSERT_FALSE(po.isNull());
    // Follows the references the way a caller has to: open the id, cast, and test for null before
    // use.
    kvnDbBimPersonPtr person = kvnDbBimPerson::cast(po->getThePerson().safeOpenObject());
    ASSERT_FALSE(person.isNull());
    EXPECT_EQ(person->getFamilyName(), trNotAvailable());
    EXPECT_EQ(person->getMiddleNames().size(), 1u);
    kvnDbBimOrganizationPtr org = kvnDbBimOrganization::cast(po->getTheOrganization().safeOpenObject());
    ASSERT_FALSE(org.isNull());
    EXPECT_EQ(org->getRoles().size(), 1u);
    EXPECT_EQ(org->getAddresses().size(), 1u);
    kvnDbBimActorRolePtr role = kvnDbBimActorRole::cast(org->getRoles()[0].safeOpenObject());
    ASSERT_FALSE(role.isNull());
    EXPECT_EQ(role->getRole(), type::ROLE_USERDEFINED);
    kvnDbBimAddressPtr address = kvnDbBimAddress::cast(org->getAddresses()[0].safeOpenObject());
    ASSERT_FALSE(address.isNull());
    EXPECT_EQ(address->getPurpose(), type::ADDRESS_USERDEFINED);
  }
  kvnDbBimApplicationPtr app = kvnDbBimApplication::cast(history->getOwningApplication().safeOpenObject());
  ASSERT_FALSE(app.isNull());
  EXPECT_EQ(getIdentifierAsOdString(app->getApplicationIdentifier()), trNotAvailable());
  // The developer is an organization, reached through the application and not directly from the
  // history.
  EXPECT_FALSE(kvnDbBimOrganization::cast(app->getApplicationDeveloper().safeOpenObject()).isNull());
}

TEST_F(BimActorsTest, OwnerHistoryPageNestsItsActors)
{
  kvnDbBimOwnerHistoryPtr history = kvnDbBimOwnerHistory::cast(ownerHistory().safeOpenObject());
  history->setPath(OD_T("_ownerHistory"));
  const QString xml = describe(*history, OD_T("Owner history"));
  EXPECT_TRUE(xml.contains(QLatin1String("Name=\"_state\" Value=\"READONLY\" Type=\"combo\""))) << qPrintable(xml);
  EXPECT_TRUE(xml.contains(QLatin1String("Name=\"_creationDate\""))) << qPrintable(xml);
  EXPECT_EQ(xml.count(QLatin1String("Enabled=\"false\"")), 2);
  // Paths grow by one field name per level below the tab control: history path, "TabCtx",
  // "_owningUser", "_thePerson". Edits use the same field names, without the leading
  // "_ownerHistory/TabCtx".
  EXPECT_TRUE(xml.contains(QLatin1String("Path=\"_ownerHistory/TabCtx\" Name=\"_owningUser\""))) << qPrintable(xml);
  EXPECT_TRUE(xml.contains(QLatin1String("Path=\"_ownerHistory/TabCtx/_owningUser/_thePerson\" Name=\"_familyName\""))) << qPrintable(xml);
  EXPECT_TRUE(xml.contains(QLatin1String("Path=\"_ownerHistory/TabCtx/_owningApplication\" Name=\"_applicationDeveloper\" Type=\"category\" VisibleName=\"Organization\""))) << qPrintable(xml);
  // One person for the owning user and one for the last modifying user.
  EXPECT_EQ(xml.count(QLatin1String("Name=\"_thePerson\" Type=\"category\"")), 2);

  // Has a path but no references, so the refusal comes from the missing actors. The page must not
  // hold a part of the rows either.
  kvnDbBimOwnerHistoryPtr bare = kvnDbBimOwnerHistory::createObject();
  bare->setPath(OD_T("_ownerHistory"));
  const QString none = describe(*bare, OD_T("Owner history"), false);
  EXPECT_FALSE(none.contains(QLatin1String("_state")));
}

// Edits reach the nested actor they name, through objects opened for write so
// that each change is recorded.
TEST_F(BimActorsTest, EditsRouteDownTheirPaths)
{
  const OdDbObjectId id = ownerHistory();
  // Open for write, since the setters behind the edits throw on an object that is open for read.
  kvnDbBimOwnerHistoryPtr history = kvnDbBimOwnerHistory::cast(id.safeOpenObject(OdDb::kForWrite));
  // The action starts at -1 in the loop, so an expected -1 means that the helper left it
  // untouched. That goes for the refused edits and also for the developer's name, which is handled
  // without setting an action.
  struct Case { const OdChar* path; const OdChar* value; bool handled; int action; };
  const Case cases[] = {
    {OD_T("_owningUser/_thePerson/_familyName"), OD_T("Keller"), true, 12},
    {OD_T("_owningApplication/_applicationDeveloper/_name"), OD_T("Verdant AG"), true, -1},
    {OD_T("_lastModifyingApplication/_version"), OD_T("2.1"), true, 12},
    {OD_T("_state"), OD_T("LOCKED"), true, 12},
    {OD_T("_state"), OD_T("locked"), false, -1},
    {OD_T("_creationDate"), OD_T("86400.7"), true, 12},
    {OD_T("_creationDate"), OD_T("yesterday"), false, -1},
    {OD_T("_owningUser/_thePerson/_nickname"), OD_T("x"), false, -1},
    {OD_T("_unknown"), OD_T("x"), false, -1},
  };
  for (const Case& c : cases)
  {
    OdPropSource::Action_t action = -1;
    EXPECT_EQ(history->setPropertyValueHelper(c.path, c.value, action), c.handled) << OdString(c.path).toQString().toStdString();
    EXPECT_EQ(action, c.action) << OdString(c.path).toQString().toStdString();
  }
  EXPECT_EQ(history->getState(), type::LOCKED);
  EXPECT_EQ(history->getCreationDate(), 86400);
  kvnDbBimPersonAndOrganizationPtr po = kvnDbBimPersonAndOrganization::cast(history->getOwningUser().safeOpenObject());
  EXPECT_EQ(kvnDbBimPerson::cast(po->getThePerson().safeOpenObject())->getFamilyName(), OdString(OD_T("Keller")));
  kvnDbBimApplicationPtr app = kvnDbBimApplication::cast(history->getOwningApplication().safeOpenObject());
  EXPECT_EQ(kvnDbBimOrganization::cast(app->getApplicationDeveloper().safeOpenObject())->getName(),
            OdString(OD_T("Verdant AG")));

  OdArray<OdString> values, second;
  EXPECT_TRUE(history->getPropertyPossibleValuesHelper(OD_T("_changeAction"), values, second));
  EXPECT_EQ(values.size(), 5u);

  kvnDbBimPostalAddressPtr postal = kvnDbBimPostalAddress::createObject();
  OdPropSource::Action_t action = 0;
  EXPECT_TRUE(postal->setPropertyValueHelper(OD_T("_purpose"), OD_T("SITE"), action));
  EXPECT_EQ(postal->getPurpose(), type::SITE);
  EXPECT_TRUE(postal->setPropertyValueHelper(OD_T("_country"), OD_T("CH"), action));
  EXPECT_EQ(postal->getCountry(), OdString(OD_T("CH")));
  // Emptied first so that the size below counts the purposes alone.
  values.clear();
  // The object's own path is accepted in front of the field name here, while the edits above name
  // the field alone.
  EXPECT_TRUE(postal->getPropertyPossibleValuesHelper(OD_T("PostalAddress/_purpose"), values, second));
  ASSERT_EQ(values.size(), 5u);
  EXPECT_EQ(values[4], OdString(OD_T("USERDEFINED")));
  const QString xml = describe(*postal, OdString());
  EXPECT_TRUE(xml.contains(QLatin1String("Path=\"PostalAddress\" Name=\"_purpose\" Value=\"SITE\""))) << qPrintable(xml);
  // The row for the free text is left out because the purpose is SITE and not the user-defined
  // one.
  EXPECT_FALSE(xml.contains(QLatin1String("_userDefinedPurpose")));
  EXPECT_TRUE(xml.indexOf(QLatin1String("_purpose")) < xml.indexOf(QLatin1String("_internalLocation")));

  kvnDbBimActorRolePtr role = kvnDbBimActorRole::createObject();
  // No path has been set yet, so the role refuses the edit. The same call succeeds after setPath.
  EXPECT_FALSE(role->setPropertyValueHelper(OD_T("_role"), OD_T("OWNER"), action));
  role->setPath(OD_T("_role"));
  EXPECT_TRUE(role->setPropertyValueHelper(OD_T("_role"), OD_T("OWNER"), action));
  // Reported as handled although the text is dropped, because the role is OWNER at this point.
  // Callers cannot tell from the result whether the text was stored.
  EXPECT_TRUE(role->setPropertyValueHelper(OD_T("_userDefinedRole"), OD_T("ignored"), action));
  EXPECT_TRUE(role->getUserDefinedRole().isEmpty());
  EXPECT_FALSE(describe(*role, OdString()).contains(QLatin1String("_userDefinedRole")));
}

TEST_F(BimActorsTest, SettersRefuseObjectsOpenForRead)
{
  const OdDbObjectId id = ownerHistory();
  kvnDbBimOwnerHistoryPtr history = kvnDbBimOwnerHistory::cast(id.safeOpenObject(OdDb::kForRead));
  // The default setup left READONLY, so the check below can tell a refused change from one made
  // before the throw.
  EXPECT_THROW(history->setState(type::LOCKED), OdError);
  EXPECT_EQ(history->getState(), type::READONLY);
}
