/*
 * Declares eight database object classes that file their fields through a filer, build a default
 * setup in a dictionary, and show and edit themselves by property path. KVN_BIM_ACTOR_MEMBERS
 * gives the classes one set of overrides and one class stamp, and binds the property helper to the
 * path member of the class that uses it. The owner history is the top of the tree: it refers to
 * persons with organizations and to applications, which refer to further actors. These links are
 * object ids, so a caller opens the target before reading or changing it. The classes have to be
 * registered through kvnDbBimActorsRxInit before objects of them are created.
 */
#ifndef KVN_DB_BIM_ACTORS_H
#define KVN_DB_BIM_ACTORS_H

// Who made and changed a BIM project, with which application, in which role and
// at which address: the actor objects of IFC, attribute for attribute. They refer
// to one another by id and live in the drawing's BIM dictionary under their
// 22-character identifiers. Each shows the objects it refers to as nested
// categories named after the referring field.
#include "OdDbObject.h"
#include "kvnBimAggregates.h"
#include "kvnBimBases.h"

// The common frame of the actor classes. The version interface comes with the
// identifiable base; getClassVersion answers for both.
#define KVN_BIM_ACTOR_MEMBERS(ClassName)                                                              \
  ODDB_DECLARE_MEMBERS(ClassName);                                                                   \
  OdUInt64 getClassVersion() const override { return kVersion; }                                     \
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;                                               \
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;                                            \
  OdDbObjectId getDefaultSetup(OdDbDictionary* dictionary, boost::optional<OdDbObjectId> ownerHistory) override; \
  KVN_BIM_PROPS_HELPER_OVERRIDES(m_path);                                                           \
  static const OdUInt64 kVersion = 202106080950ULL

// The user-defined text goes with the user-defined role value. While the role is OWNER, for
// example, an edit of "_userDefinedRole" is accepted but leaves the text empty, and the property
// page leaves that row out.
class kvnDbBimActorRole : public OdDbObject, public kvnIDefaultSetup,
                          public kvnIDbBimPropsHelper, public kvnABimIdentifiable
{
public:
  KVN_BIM_ACTOR_MEMBERS(kvnDbBimActorRole);

  kvn::bim::type::RoleEnum getRole() const { return m_role; }
  void setRole(kvn::bim::type::RoleEnum role);
  OdString getUserDefinedRole() const { return m_userDefinedRole; }
  void setUserDefinedRole(const OdString& text);
  OdString getDescription() const { return m_description; }
  void setDescription(const OdString& text);

private:
  kvn::bim::type::RoleEnum m_role = kvn::bim::type::SUPPLIER;
  OdString m_userDefinedRole;
  OdString m_description;
  // Filed with the record, so a role with the path "_role0" still has it after a round trip. A
  // fresh role refuses an edit of "_role" until a path has been set.
  OdString m_path;
};

// Serves both as an object of its own and as the base of the postal address. The protected helpers
// exist for that second use, so a change to them alters the postal record as well as its default
// setup.
class kvnDbBimAddress : public OdDbObject, public kvnIDefaultSetup,
                        public kvnIDbBimPropsHelper, public kvnABimIdentifiable
{
public:
  KVN_BIM_ACTOR_MEMBERS(kvnDbBimAddress);

  kvn::bim::type::AddressTypeEnum getPurpose() const { return m_purpose; }
  void setPurpose(kvn::bim::type::AddressTypeEnum purpose);
  OdString getDescription() const { return m_description; }
  void setDescription(const OdString& text);
  OdString getUserDefinedPurpose() const { return m_userDefinedPurpose; }
  void setUserDefinedPurpose(const OdString& text);

protected:
  // The address part of a derived record, and its own steps of a default setup.
  OdResult readAddressFields(OdDbDwgFiler* pFiler);
  void writeAddressFields(OdDbDwgFiler* pFiler) const;
  void setupAddressDefaults();

private:
  kvn::bim::type::AddressTypeEnum m_purpose = kvn::bim::type::OFFICE;
  OdString m_description;
  OdString m_userDefinedPurpose;
  // Separate from the path of a derived class. The macro used in this class works on this member,
  // and the macro in the postal address works on the other one.
  OdString m_path;
};

// Its record holds the class stamp twice, once for the address part and once for its own. On the
// property page the rows of the address part come before those declared here.
class kvnDbBimPostalAddress : public kvnDbBimAddress
{
public:
  KVN_BIM_ACTOR_MEMBERS(kvnDbBimPostalAddress);

  kvnDbBimPostalAddress();

  OdString getInternalLocation() const { return m_internalLocation; }
  void setInternalLocation(const OdString& text);
  const kvn::bim::aggr::List<OdString, 1, -2>& getAddressLines() const { return m_addressLines; }
  // Lines keep the order in which they are appended.
  void appendAddressLine(const OdString& line);
  OdString getPostalBox() const { return m_postalBox; }
  void setPostalBox(const OdString& text);
  OdString getTown() const { return m_town; }
  void setTown(const OdString& text);
  OdString getRegion() const { return m_region; }
  void setRegion(const OdString& text);
  OdString getPostalCode() const { return m_postalCode; }
  void setPostalCode(const OdString& text);
  OdString getCountry() const { return m_country; }
  void setCountry(const OdString& text);
  // The address part's own path ("kvnDbBimAddress").
  OdString getAddressPath() const { return kvnDbBimAddress::getPath(); }

private:
  OdString m_internalLocation;
  kvn::bim::aggr::List<OdString, 1, -2> m_addressLines;
  OdString m_postalBox;
  OdString m_town;
  OdString m_region;
  OdString m_postalCode;
  OdString m_country;
  // What getPath and setPath work on for a postal address. Setting it to "PostalAddress" leaves
  // getAddressPath at "kvnDbBimAddress", because the base keeps its own private member.
  OdString m_path;
};

class kvnDbBimApplication : public OdDbObject, public kvnIDefaultSetup,
                            public kvnIDbBimPropsHelper, public kvnABimIdentifiable
{
public:
  KVN_BIM_ACTOR_MEMBERS(kvnDbBimApplication);

  kvnDbBimApplication();

  OdDbObjectId getApplicationDeveloper() const { return m_developer; }
  void setApplicationDeveloper(const OdDbObjectId& id);
  OdString getVersion() const { return m_version; }
  void setVersion(const OdString& text);
  OdString getApplicationFullName() const { return m_fullName; }
  void setApplicationFullName(const OdString& text);
  kvn::bim::Identifier getApplicationIdentifier() const { return m_identifier; }
  void setApplicationIdentifier(const kvn::bim::Identifier& identifier);

private:
  // Refers to an organization in a default setup. Filing does not look at the class of the target:
  // an id of another kind of object is written and read back unchanged, so code that opens it has
  // to cast and test the result.
  OdDbObjectId m_developer;
  OdString m_version;
  OdString m_fullName;
  kvn::bim::Identifier m_identifier;
  OdString m_path;
};

class kvnDbBimOrganization : public OdDbObject, public kvnIDefaultSetup,
                             public kvnIDbBimPropsHelper, public kvnABimIdentifiable
{
public:
  KVN_BIM_ACTOR_MEMBERS(kvnDbBimOrganization);

  kvnDbBimOrganization();

  kvn::bim::Identifier getIdentification() const { return m_identification; }
  void setIidentification(const kvn::bim::Identifier& identifier);
  // Forwards to setIidentification, so both names store through one function and a check added
  // there holds for both.
  void setIdentification(const kvn::bim::Identifier& identifier) { setIidentification(identifier); }
  OdString getName() const { return m_name; }
  void setName(const OdString& text);
  OdString getDescription() const { return m_description; }
  void setDescription(const OdString& text);
  const kvn::bim::aggr::Set<OdDbObjectId, 1, -2>& getRoles() const { return m_roles; }
  // Appending an id that is already in the set changes nothing: model space, model space, paper
  // space gives two roles. The person's appendRole differs, since it adds to a list.
  void appendRole(const OdDbObjectId& id);
  const kvn::bim::aggr::Set<OdDbObjectId, 1, -2>& getAddresses() const { return m_addresses; }
  void appendAddress(const OdDbObjectId& id);

private:
  kvn::bim::Identifier m_identification;
  OdString m_name;
  OdString m_description;
  // A set, so the ids are distinct; filing keeps their order, and a round trip gives back equal
  // items.
  kvn::bim::aggr::Set<OdDbObjectId, 1, -2> m_roles;
  kvn::bim::aggr::Set<OdDbObjectId, 1, -2> m_addresses;
  OdString m_path;
};

// The names, titles, roles and addresses are lists, which keep order and repeats. Reading a record
// replaces them instead of adding to them: a person with the middle names "x" and "y" that reads a
// record with just "B" ends with one.
class kvnDbBimPerson : public OdDbObject, public kvnIDefaultSetup,
                       public kvnIDbBimPropsHelper, public kvnABimIdentifiable
{
public:
  KVN_BIM_ACTOR_MEMBERS(kvnDbBimPerson);

  kvnDbBimPerson();

  kvn::bim::Identifier getIdentification() const { return m_identification; }
  void setIdentification(const kvn::bim::Identifier& identifier);
  OdString getFamilyName() const { return m_familyName; }
  void setFamilyName(const OdString& text);
  OdString getGivenName() const { return m_givenName; }
  void setGivenName(const OdString& text);
  const kvn::bim::aggr::List<OdString, 1, -2>& getMiddleNames() const { return m_middleNames; }
  void appendMiddleName(const OdString& text);
  const kvn::bim::aggr::List<OdString, 1, -2>& getPrefixTitles() const { return m_prefixTitles; }
  void appendPrefixTitle(const OdString& text);
  const kvn::bim::aggr::List<OdString, 1, -2>& getSuffixTitles() const { return m_suffixTitles; }
  void appendSuffixTitle(const OdString& text);
  const kvn::bim::aggr::List<OdDbObjectId, 1, -2>& getRoles() const { return m_roles; }
  void appendRole(const OdDbObjectId& id);
  const kvn::bim::aggr::List<OdDbObjectId, 1, -2>& getAddresses() const { return m_addresses; }
  void appendAddress(const OdDbObjectId& id);

private:
  kvn::bim::Identifier m_identification;
  OdString m_familyName;
  OdString m_givenName;
  kvn::bim::aggr::List<OdString, 1, -2> m_middleNames;
  kvn::bim::aggr::List<OdString, 1, -2> m_prefixTitles;
  kvn::bim::aggr::List<OdString, 1, -2> m_suffixTitles;
  // A list where the organization has a set: the same role id appended twice counts as two entries
  // and is filed twice.
  kvn::bim::aggr::List<OdDbObjectId, 1, -2> m_roles;
  kvn::bim::aggr::List<OdDbObjectId, 1, -2> m_addresses;
  OdString m_path;
};

// Joins one person with one organization, which is the form in which an owner history names its
// users. Its own roles may stay empty.
class kvnDbBimPersonAndOrganization : public OdDbObject, public kvnIDefaultSetup,
                                      public kvnIDbBimPropsHelper, public kvnABimIdentifiable
{
public:
  KVN_BIM_ACTOR_MEMBERS(kvnDbBimPersonAndOrganization);

  OdDbObjectId getThePerson() const { return m_person; }
  void setThePerson(const OdDbObjectId& id);
  OdDbObjectId getTheOrganization() const { return m_organization; }
  void setTheOrganization(const OdDbObjectId& id);
  const kvn::bim::aggr::List<OdDbObjectId, 0, -2>& getRoles() const { return m_roles; }
  void appendRole(const OdDbObjectId& id);

private:
  OdDbObjectId m_person;
  OdDbObjectId m_organization;
  // The first argument is 0 here and 1 for the lists of the other classes, and a list without
  // roles passes validate().
  kvn::bim::aggr::List<OdDbObjectId, 0, -2> m_roles;
  OdString m_path;
};

// A default setup creates the actors it refers to along with it. A history whose references are
// null describes nothing: its property helper returns false even when a path is set.
class kvnDbBimOwnerHistory : public OdDbObject, public kvnIDefaultSetup, public kvnIDbBimPropsHelper,
                             public kvnABimIdentifiable
{
public:
  KVN_BIM_ACTOR_MEMBERS(kvnDbBimOwnerHistory);

  OdDbObjectId getOwningUser() const { return m_owningUser; }
  void setOwningUser(const OdDbObjectId& id);
  OdDbObjectId getOwningApplication() const { return m_owningApplication; }
  void setOwningApplication(const OdDbObjectId& id);
  kvn::bim::type::StateEnum getState() const { return m_state; }
  // Throws OdError when the object is open for read and leaves the state as it was, so open the
  // history for write before changing it.
  void setState(kvn::bim::type::StateEnum state);
  kvn::bim::type::ChangeActionEnum getChangeAction() const { return m_changeAction; }
  void setChangeAction(kvn::bim::type::ChangeActionEnum action);
  OdInt32 getLastModifiedDate() const { return m_lastModifiedDate; }
  void setLastModifiedDate(OdInt32 seconds);
  OdDbObjectId getLastModifyingUser() const { return m_lastModifyingUser; }
  void setLastModifyingUser(const OdDbObjectId& id);
  OdDbObjectId getLastModifyingApplication() const { return m_lastModifyingApplication; }
  void setLastModifyingApplication(const OdDbObjectId& id);
  OdInt32 getCreationDate() const { return m_creationDate; }
  void setCreationDate(OdInt32 seconds);

private:
  OdDbObjectId m_owningUser;
  OdDbObjectId m_owningApplication;
  // The value of a newly created object. A default setup gives READONLY instead.
  kvn::bim::type::StateEnum m_state = kvn::bim::type::READWRITE;
  kvn::bim::type::ChangeActionEnum m_changeAction = kvn::bim::type::NOCHANGE;
  // Seconds in a signed 32-bit value. It is filed as a 64-bit integer with its sign, so -86400 is
  // written as -86400 and comes back unchanged.
  OdInt32 m_lastModifiedDate = 0;
  OdDbObjectId m_lastModifyingUser;
  OdDbObjectId m_lastModifyingApplication;
  OdInt32 m_creationDate = 0;
  // Not part of the record: after reading it is empty. Whoever describes the history sets it
  // first, as the root part does with "_ownerHistory".
  OdString m_path;
};

typedef OdSmartPtr<kvnDbBimActorRole> kvnDbBimActorRolePtr;
typedef OdSmartPtr<kvnDbBimAddress> kvnDbBimAddressPtr;
typedef OdSmartPtr<kvnDbBimPostalAddress> kvnDbBimPostalAddressPtr;
typedef OdSmartPtr<kvnDbBimApplication> kvnDbBimApplicationPtr;
typedef OdSmartPtr<kvnDbBimOrganization> kvnDbBimOrganizationPtr;
typedef OdSmartPtr<kvnDbBimPerson> kvnDbBimPersonPtr;
typedef OdSmartPtr<kvnDbBimPersonAndOrganization> kvnDbBimPersonAndOrganizationPtr;
typedef OdSmartPtr<kvnDbBimOwnerHistory> kvnDbBimOwnerHistoryPtr;

// The eight classes in their registration order, and their removal in reverse.
void kvnDbBimActorsRxInit();
// The reverse order lets kvnDbBimPostalAddress go before the kvnDbBimAddress it derives from.
void kvnDbBimActorsRxUninit();

#endif
