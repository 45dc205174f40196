/*
 * Files the actors of a building model, shows them as property pages and takes edits back from
 * those pages. The objects refer to each other by id: an owner history leads to users and
 * applications, and these lead to people, organizations, roles and addresses. Each dwgInFields
 * must read in the order its dwgOutFields writes. A page is built only for an object with a path,
 * and a referenced object gets the name of the referring field as its path; an edit retraces that
 * path, losing one field name at each object. getDefaultSetup fills referenced objects first,
 * because their ids are stored in the referrer.
 */
#include "kvnDbBimActors.h"

#include "kvnBimRecordFiling.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbFiler.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdRxClass.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cmath>

// Gives each class here the same version and proxy settings. ClassName is turned into text for the
// description, so kvnDbBimPerson is described as "kvnDbBimPerson | Description : KVN Custom
// Object". DxfName must be a string literal, since OD_T works on literals.
#define KVN_BIM_ACTOR_DEFINE(ClassName, Parent, DxfName)                                              \
  ODRX_DEFINE_MEMBERS_EX(ClassName, Parent, DBOBJECT_CONSTR, OdDb::kDHL_1015, OdDb::kMRelease0, 3069,  \
                         OD_T(DxfName), OD_T(#ClassName " | Description : KVN Custom Object"))

// The second argument is the runtime parent. It has to match the C++ base, as casts between these
// classes go by it; only the postal address has a parent other than OdDbObject.
KVN_BIM_ACTOR_DEFINE(kvnDbBimActorRole, OdDbObject, "KVNDBBIMACTORROLE")
KVN_BIM_ACTOR_DEFINE(kvnDbBimAddress, OdDbObject, "KVNDBBIMADDRESS")
KVN_BIM_ACTOR_DEFINE(kvnDbBimPostalAddress, kvnDbBimAddress, "KVNDBBIMPOSTALADDRESS")
KVN_BIM_ACTOR_DEFINE(kvnDbBimApplication, OdDbObject, "KVNDBBIMAPPLICATION")
KVN_BIM_ACTOR_DEFINE(kvnDbBimOrganization, OdDbObject, "KVNDBBIMORGANIZATION")
KVN_BIM_ACTOR_DEFINE(kvnDbBimPerson, OdDbObject, "KVNDBBIMPERSON")
KVN_BIM_ACTOR_DEFINE(kvnDbBimPersonAndOrganization, OdDbObject, "KVNDBBIMPERSONANDORGANIZATION")
KVN_BIM_ACTOR_DEFINE(kvnDbBimOwnerHistory, OdDbObject, "KVNDBBIMOWNERHISTORY")

using namespace kvn::bim;

namespace
{
// Reported to the caller of an accepted edit, either through edited or by a direct assignment at
// the end of a setter.
const OdPropSource::Action_t kActorAction = 12;

// Looks the text up in the "kvnBim" translation context; Qt returns the source text itself when
// there is no translation, so a label is never lost.
OdString tr(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("kvnBim", text));
}

// Reads exactly as many raw bytes as the identifier holds, with no length in front. A change of
// the identifier's size would therefore shift every field filed after it.
void readIdentifier(OdDbDwgFiler* pFiler, Identifier& identifier)
{
  pFiler->rdBytes(identifier.data(), OdUInt32(identifier.size()));
}

void writeIdentifier(OdDbDwgFiler* pFiler, const Identifier& identifier)
{
  pFiler->wrBytes(identifier.data(), OdUInt32(identifier.size()));
}

// Gives the constructors a defined value, so that an object filed before its identifier is set
// does not write indeterminate bytes.
Identifier zeroIdentifier()
{
  Identifier identifier;
  identifier.fill(0);
  return identifier;
}

// An object's page: nothing without a path; in a category named by the path
// when there is a visible name, else straight into ctx.
template <class Write>
bool describe(OdPropContext& ctx, const OdString& path, const OdString& visibleName, Write write)
{
  if (path.isEmpty())
    return false;
  // This branch lets a derived page pull its base's entries into a category it has already opened:
  // the postal address calls the address page with an empty name for that purpose.
  if (visibleName.isEmpty())
    return write(ctx);
  OdPropContext category = ctx.addCategory(path);
  category.setVisibleName(visibleName);
  return write(category);
}

// The name is the key that comes back as the path of an edit, so it must equal the text compared
// in the class's setPropertyValueHelper. The label is only for display and is translated.
void entry(OdPropContext& ctx, const OdChar* name, const OdString& value, const OdChar* type, const char* label,
           bool readOnly = false)
{
  OdPropContext p = ctx.addProperty(name, value, type);
  p.setVisibleName(tr(label));
  if (readOnly)
    p.attr(OD_T("Enabled"), OD_T("false"));
}

// A referenced object's page, nested under the referring field's name.
template <class T>
bool describeReference(OdPropContext& ctx, const OdDbObjectId& id, const OdChar* field, const char* label)
{
  // The id is opened without a test for null, so callers check their references before coming
  // here.
  OdSmartPtr<T> p(id.safeOpenObject(OdDb::kForRead));
  // The path must be set before the page is asked for, because describe refuses an object whose
  // path is empty.
  p->setPath(field);
  return p->getPropertyValuesHelper(ctx, tr(label));
}

// Sets what parse makes of the typed text; text parse refuses changes nothing.
template <class Parse, class Set>
bool setParsed(const OdString& value, Parse parse, Set set)
{
  // The variable takes whatever type parse returns, so one helper serves both enums and
  // identifiers.
  decltype(parse(value)) parsed;
  try
  {
    // Only the parsing is guarded. set runs after the try block, so an error thrown by a setter,
    // for instance on an object not open for write, reaches the caller and is not mistaken for bad
    // text.
    parsed = parse(value);
  }
  catch (const OdError&)
  {
    return false;
  }
  set(parsed);
  return true;
}

// The text fields of a class by property name, each with its setter.
template <class C>
struct TextField
{
  // Compared with the whole path, so a nested path such as "_theOrganization/_name" does not match
  // "_name" until the prefix has been taken off.
  const OdChar* name;
  void (C::*set)(const OdString&);
};

// The table's length is deduced from the array, so a new field needs just a new row. The change
// goes through the class's setter, which keeps its write check. With no matching name nothing is
// set and the result is false.
template <class C, size_t N>
bool setTextField(C& obj, const OdString& path, const OdString& value, const TextField<C> (&fields)[N])
{
  for (const TextField<C>& f : fields)
    if (path == f.name)
    {
      (obj.*f.set)(value);
      return true;
    }
  return false;
}

// Gives setParsed a function with one plain signature whose address can be passed as the parser.
Identifier identifierOf(const OdString& text)
{
  return getAsIdentifier(text);
}

// An edit of the identifier field or of one of the text fields.
template <class C, size_t N>
bool setIdentifierOrText(C& obj, const OdString& path, const OdString& value, const OdChar* identifierField,
                         void (C::*setIdentifier)(const Identifier&), const TextField<C> (&texts)[N])
{
  // Once the path names the identifier, the result is final: text that does not parse is refused
  // and the text fields are not tried.
  if (path == identifierField)
    return setParsed(value, &identifierOf, [&](const Identifier& id) { (obj.*setIdentifier)(id); });
  return setTextField(obj, path, value, texts);
}

// A change an actor took is told to the caller with the actors' action.
bool edited(bool done, OdPropSource::Action_t& action)
{
  // A refused edit leaves the caller's action untouched, and the result passes through so that
  // callers can return it directly.
  if (done)
    action = kActorAction;
  return done;
}

// A prefix test, so that it matches both the field itself and anything nested below it:
// "_thePerson/_familyName" begins with "_thePerson". Fields tested this way must not begin with
// one another's names, or the first test would take the other's edits.
bool beginsWith(const OdString& path, const OdChar* field)
{
  return path.toQString().startsWith(OdString(field).toQString());
}

// An edit below a referenced object goes to that object, opened for write so
// that the change is recorded; the field's name and its "/" are taken off.
template <class T>
bool handDown(const OdDbObjectId& id, const OdString& path, const OdChar* field, const OdString& value,
              OdPropSource::Action_t& action)
{
  // Tested before the open, since safeOpenObject throws on an id it cannot open, and an unset
  // reference should merely refuse the edit.
  if (id.isNull())
    return false;
  OdSmartPtr<T> p(id.safeOpenObject(OdDb::kForWrite));
  // The object takes the path its page gives it, shown or not.
  p->setPath(field);
  // With field "_thePerson" and path "_thePerson/_familyName", dropping the field's 10 characters
  // leaves "/_familyName", and dropping the slash leaves "_familyName". A path that is just the
  // field leaves an empty rest.
  QString rest = path.toQString().mid(OdString(field).getLength());
  if (rest.startsWith(QLatin1Char('/')))
    rest.remove(0, 1);
  // The object may hand the rest down again. "_owningUser/_theOrganization/_name" goes from the
  // owner history to the person and organization, then to the organization, which sees "_name".
  return p->setPropertyValueHelper(OdString::fromQString(rest), value, action);
}
} // namespace

// Actor role ------------------------------------------------------------------

void kvnDbBimActorRole::setRole(type::RoleEnum role) { assertWriteEnabled(); m_role = role; }
// In this and the other setters assertWriteEnabled stands before the assignment: it rejects an
// object not open for write, and the undo record it starts has to hold the old value.
void kvnDbBimActorRole::setUserDefinedRole(const OdString& text) { assertWriteEnabled(); m_userDefinedRole = text; }
void kvnDbBimActorRole::setDescription(const OdString& text) { assertWriteEnabled(); m_description = text; }

// The values are read into locals and the members are assigned after the last read, so a read that
// throws part way leaves the role as it was.
OdResult kvnDbBimActorRole::dwgInFields(OdDbDwgFiler* pFiler)
{
  return readRecord<kvnABimIdentifiable>(*this, pFiler, [&] {
    const type::RoleEnum role = type::RoleEnum(pFiler->rdInt32());
    const OdString user = pFiler->rdString();
    const OdString description = pFiler->rdString();
    const OdString path = pFiler->rdString();
    m_role = role;
    m_userDefinedRole = user;
    m_description = description;
    m_path = path;
    return eOk;
  });
}

void kvnDbBimActorRole::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  if (!pFiler)
    return;
  // The head is written for the same kvnABimIdentifiable part that readRecord is given in
  // dwgInFields; the two have to agree, or the fields after it would be read from the wrong place.
  writeRecordHead<kvnABimIdentifiable>(pFiler, *this);
  pFiler->wrInt32(m_role);
  pFiler->wrString(m_userDefinedRole);
  pFiler->wrString(m_description);
  pFiler->wrString(m_path);
}

// Fills the role with placeholder texts and files it in the dictionary under its own id text; the
// id returned is what a referrer stores. Members are set directly, without the setters' write
// check. The owner history argument is not used.
OdDbObjectId kvnDbBimActorRole::getDefaultSetup(OdDbDictionary* dictionary, boost::optional<OdDbObjectId>)
{
  m_role = type::ROLE_USERDEFINED;
  m_userDefinedRole = trNotAvailable();
  m_description = trNotAvailable();
  return dictionary->setAt(getIdAsOdString(), this);
}

bool kvnDbBimActorRole::getPropertyValuesHelper(OdPropContext& ctx, const OdString& visibleName)
{
  return describe(ctx, m_path, visibleName, [this](OdPropContext& into) {
    entry(into, OD_T("_role"), type::getRoleEnumAsOdString(m_role), OD_T("combo"), "Role");
    // The free text has a meaning only for a user defined role, so the entry is left out for the
    // others.
    if (m_role == type::ROLE_USERDEFINED)
      entry(into, OD_T("_userDefinedRole"), m_userDefinedRole, OD_T("string"), "User defined role");
    entry(into, OD_T("_description"), m_description, OD_T("string"), "Description");
    return true;
  });
}

bool kvnDbBimActorRole::setPropertyValueHelper(const OdString& path, const OdString& value,
                                               OdPropSource::Action_t& action)
{
  // Without a path the role has no page, so there is nothing an edit could have come from.
  // handDown sets the path before it calls here.
  if (m_path.isEmpty())
    return false;
  if (path == OD_T("_role"))
  {
    // An unknown text changes nothing and is refused.
    if (!setParsed(value, &type::getOdStringAsRoleEnum, [this](type::RoleEnum role) { setRole(role); }))
      return false;
  }
  else if (path == OD_T("_userDefinedRole"))
  {
    // Taken under the same condition that makes the page show the field.
    if (m_role == type::ROLE_USERDEFINED)
      setUserDefinedRole(value);
  }
  else if (path == OD_T("_description"))
    setDescription(value);
  else
    return false;
  // Reached only by the branches for known fields; refused text and unknown paths have returned
  // before this.
  action = kActorAction;
  return true;
}

bool kvnDbBimActorRole::getPropertyPossibleValuesHelper(const OdString& path, OdArray<OdString>& values,
                                                        OdArray<OdString>&)
{
  // The role is the page's one combo; the remaining fields are free text and offer no list.
  if (path != OD_T("_role"))
    return false;
  type::getRoleEnumAsOdStringArray(values);
  return true;
}

// Address ---------------------------------------------------------------------

void kvnDbBimAddress::setPurpose(type::AddressTypeEnum purpose) { assertWriteEnabled(); m_purpose = purpose; }
void kvnDbBimAddress::setDescription(const OdString& text) { assertWriteEnabled(); m_description = text; }
void kvnDbBimAddress::setUserDefinedPurpose(const OdString& text) { assertWriteEnabled(); m_userDefinedPurpose = text; }

// Reads the address's own fields without the record head, which dwgInFields takes care of. Locals
// are filled first, so that a failed read does not leave half an address.
OdResult kvnDbBimAddress::readAddressFields(OdDbDwgFiler* pFiler)
{
  return readGuarded([&] {
    const type::AddressTypeEnum purpose = type::AddressTypeEnum(pFiler->rdInt32());
    const OdString description = pFiler->rdString();
    const OdString user = pFiler->rdString();
    const OdString path = pFiler->rdString();
    m_purpose = purpose;
    m_description = description;
    m_userDefinedPurpose = user;
    m_path = path;
    return eOk;
  });
}

// The description goes before the user defined purpose, the reverse of their order on the page;
// readAddressFields depends on this order.
void kvnDbBimAddress::writeAddressFields(OdDbDwgFiler* pFiler) const
{
  pFiler->wrInt32(m_purpose);
  pFiler->wrString(m_description);
  pFiler->wrString(m_userDefinedPurpose);
  pFiler->wrString(m_path);
}

OdResult kvnDbBimAddress::dwgInFields(OdDbDwgFiler* pFiler)
{
  return readRecord<kvnABimIdentifiable>(*this, pFiler, [&] { return readAddressFields(pFiler); });
}

void kvnDbBimAddress::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  if (!pFiler)
    return;
  writeRecordHead<kvnABimIdentifiable>(pFiler, *this);
  writeAddressFields(pFiler);
}

// Only sets the fields and makes no dictionary entry, so a derived address can use it and still be
// entered once, by its own getDefaultSetup.
void kvnDbBimAddress::setupAddressDefaults()
{
  m_purpose = type::ADDRESS_USERDEFINED;
  m_description = trNotAvailable();
  m_userDefinedPurpose = trNotAvailable();
}

OdDbObjectId kvnDbBimAddress::getDefaultSetup(OdDbDictionary* dictionary, boost::optional<OdDbObjectId>)
{
  setupAddressDefaults();
  return dictionary->setAt(getIdAsOdString(), this);
}

bool kvnDbBimAddress::getPropertyValuesHelper(OdPropContext& ctx, const OdString& visibleName)
{
  // With an empty visible name the entries go straight into ctx; the postal address relies on this
  // to show them among its own.
  return describe(ctx, m_path, visibleName, [this](OdPropContext& into) {
    into.addProperty(OD_T("_purpose"), getAddressTypeEnumAsString(m_purpose), OD_T("combo"))
      .setVisibleName(OD_T("Purpose"));
    // Shown for a user defined purpose only, as the text says nothing about the fixed ones.
    if (m_purpose == type::ADDRESS_USERDEFINED)
      entry(into, OD_T("_userDefinedPurpose"), m_userDefinedPurpose, OD_T("string"), "User value");
    entry(into, OD_T("_description"), m_description, OD_T("string"), "Description");
    return true;
  });
}

bool kvnDbBimAddress::setPropertyValueHelper(const OdString& path, const OdString& value,
                                             OdPropSource::Action_t& action)
{
  // An address without a path takes no edits. This holds for the address part of a postal address
  // too, which is why that class sets a path in its constructor.
  if (m_path.isEmpty())
    return false;
  if (path == OD_T("_purpose"))
    setPurpose(getAddressTypeEnum(value));
  else if (path == OD_T("_userDefinedPurpose"))
    setUserDefinedPurpose(value);
  else if (path == OD_T("_description"))
    setDescription(value);
  else
    return false;
  action = kActorAction;
  return true;
}

bool kvnDbBimAddress::getPropertyPossibleValuesHelper(const OdString& path, OdArray<OdString>& values,
                                                      OdArray<OdString>&)
{
  if (path != OD_T("_purpose"))
    return false;
  // Walks the enum by number, both ends included. The values from OFFICE to ADDRESS_USERDEFINED
  // must therefore stay contiguous; one added between them is listed without a change here, one
  // added after the last is not.
  for (int v = type::OFFICE; v <= type::ADDRESS_USERDEFINED; ++v)
    values.append(getAddressTypeEnumAsString(type::AddressTypeEnum(v)));
  return true;
}

// Postal address --------------------------------------------------------------

kvnDbBimPostalAddress::kvnDbBimPostalAddress()
{
  // The address part shows no page and takes no edits while its path is empty, so it gets one at
  // construction.
  kvnDbBimAddress::setPath(OD_T("kvnDbBimAddress"));
}

void kvnDbBimPostalAddress::setInternalLocation(const OdString& text) { assertWriteEnabled(); m_internalLocation = text; }
// Adds to the lines already there; the other setters of this group replace their value.
void kvnDbBimPostalAddress::appendAddressLine(const OdString& line) { assertWriteEnabled(); m_addressLines.append(line); }
void kvnDbBimPostalAddress::setPostalBox(const OdString& text) { assertWriteEnabled(); m_postalBox = text; }
void kvnDbBimPostalAddress::setTown(const OdString& text) { assertWriteEnabled(); m_town = text; }
void kvnDbBimPostalAddress::setRegion(const OdString& text) { assertWriteEnabled(); m_region = text; }
void kvnDbBimPostalAddress::setPostalCode(const OdString& text) { assertWriteEnabled(); m_postalCode = text; }
void kvnDbBimPostalAddress::setCountry(const OdString& text) { assertWriteEnabled(); m_country = text; }

// The record is the address's record followed by a stamped part of its own. By the time the second
// part is read, the address fields are already assigned, so readKeepingFields is put around both
// parts and not just the second.
OdResult kvnDbBimPostalAddress::dwgInFields(OdDbDwgFiler* pFiler)
{
  return readKeepingFields(*this, pFiler, [&]() -> OdResult {
    // eOk is zero, so the condition holds only for an error, which is then returned at once. The
    // same form is used for the list reads in this file.
    if (OdResult res = kvnDbBimAddress::dwgInFields(pFiler))
      return res;
    return readStampedPart(pFiler, kVersion, [&]() -> OdResult {
      const OdString internal = pFiler->rdString();
      std::vector<OdString> lines;
      if (OdResult res = readStrings(pFiler, lines))
        return res;
      // Postal box, town, region, postal code, country and path, in the order of the loop in
      // dwgOutFields. The indexes below depend on it, so a new field must be added at the same
      // place in both.
      OdString fields[6];
      for (OdString& f : fields)
        f = pFiler->rdString();
      m_internalLocation = internal;
      // Swapping hands over the strings read without copying them; the old lines are freed with
      // the local vector.
      m_addressLines.items.swap(lines);
      m_postalBox = fields[0];
      m_town = fields[1];
      m_region = fields[2];
      m_postalCode = fields[3];
      m_country = fields[4];
      m_path = fields[5];
      return eOk;
    });
  });
}

void kvnDbBimPostalAddress::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  if (!pFiler)
    return;
  kvnDbBimAddress::dwgOutFields(pFiler);
  // The stamp stands between the address's record and the postal fields. readStampedPart is given
  // the same kVersion, so a change in the fields below concerns both sides.
  pFiler->wrInt64(OdInt64(kVersion));
  pFiler->wrString(m_internalLocation);
  writeStrings(pFiler, m_addressLines.items);
  // Pointers are listed because a braced list of the strings themselves would copy each of them.
  for (const OdString* f : {&m_postalBox, &m_town, &m_region, &m_postalCode, &m_country, &m_path})
    pFiler->wrString(*f);
}

OdDbObjectId kvnDbBimPostalAddress::getDefaultSetup(OdDbDictionary* dictionary, boost::optional<OdDbObjectId>)
{
  // Uses the shared defaults, not the address's getDefaultSetup, which would make a dictionary
  // entry of its own before the one made at the end.
  setupAddressDefaults();
  m_internalLocation = trNotAvailable();
  m_addressLines.append(trNotAvailable());
  for (OdString* f : {&m_postalBox, &m_town, &m_region, &m_postalCode, &m_country})
    *f = trNotAvailable();
  return dictionary->setAt(getIdAsOdString(), this);
}

// Opens its own category whatever visible name it is given, so the page always carries the same
// heading.
bool kvnDbBimPostalAddress::getPropertyValuesHelper(OdPropContext& ctx, const OdString&)
{
  OdPropContext category = ctx.addCategory(OD_T("PostalAddress"));
  category.setVisibleName(tr("Postal Address"));
  // The empty name makes the address write into this category without opening another. If the
  // address refuses, the postal fields are left out as well.
  if (!kvnDbBimAddress::getPropertyValuesHelper(category, OdString()))
    return false;
  entry(category, OD_T("_internalLocation"), m_internalLocation, OD_T("string"), "Internal Location");
  entry(category, OD_T("_postalBox"), m_postalBox, OD_T("string"), "Postal Box");
  entry(category, OD_T("_town"), m_town, OD_T("string"), "Town");
  entry(category, OD_T("_region"), m_region, OD_T("string"), "Region");
  entry(category, OD_T("_postalCode"), m_postalCode, OD_T("string"), "Postal Code");
  entry(category, OD_T("_country"), m_country, OD_T("string"), "Country");
  return true;
}

bool kvnDbBimPostalAddress::setPropertyValueHelper(const OdString& path, const OdString& value,
                                                   OdPropSource::Action_t& action)
{
  // A static table, built on the first edit and shared by later ones. Only fields of the postal
  // address stand in it.
  static const TextField<kvnDbBimPostalAddress> fields[] = {
    {OD_T("_internalLocation"), &kvnDbBimPostalAddress::setInternalLocation},
    {OD_T("_postalBox"), &kvnDbBimPostalAddress::setPostalBox},
    {OD_T("_town"), &kvnDbBimPostalAddress::setTown},
    {OD_T("_region"), &kvnDbBimPostalAddress::setRegion},
    {OD_T("_postalCode"), &kvnDbBimPostalAddress::setPostalCode},
    {OD_T("_country"), &kvnDbBimPostalAddress::setCountry},
  };
  if (setTextField(*this, path, value, fields))
    return edited(true, action);
  // Names not in the table fall to the address, which knows the purpose and the description and
  // sets the action itself.
  return kvnDbBimAddress::setPropertyValueHelper(path, value, action);
}

bool kvnDbBimPostalAddress::getPropertyPossibleValuesHelper(const OdString& path, OdArray<OdString>& values,
                                                            OdArray<OdString>& second)
{
  // The purpose combo lies inside the "PostalAddress" category, while the address compares with
  // the bare "_purpose"; the category's part is taken off first.
  return kvnDbBimAddress::getPropertyPossibleValuesHelper(delPath(path, OD_T("PostalAddress/")), values, second);
}

// Application -----------------------------------------------------------------

kvnDbBimApplication::kvnDbBimApplication() : m_identifier(zeroIdentifier()) {}

void kvnDbBimApplication::setApplicationDeveloper(const OdDbObjectId& id) { assertWriteEnabled(); m_developer = id; }
void kvnDbBimApplication::setVersion(const OdString& text) { assertWriteEnabled(); m_version = text; }
void kvnDbBimApplication::setApplicationFullName(const OdString& text) { assertWriteEnabled(); m_fullName = text; }
void kvnDbBimApplication::setApplicationIdentifier(const Identifier& identifier)
{
  assertWriteEnabled();
  m_identifier = identifier;
}

// The developer is filed as a reference and not as a nested record, so the organization is neither
// read nor changed here. Members are assigned after the last read.
OdResult kvnDbBimApplication::dwgInFields(OdDbDwgFiler* pFiler)
{
  return readRecord<kvnABimIdentifiable>(*this, pFiler, [&] {
    const OdDbObjectId developer = readReference(pFiler, nullptr);
    const OdString version = pFiler->rdString();
    const OdString fullName = pFiler->rdString();
    Identifier identifier;
    readIdentifier(pFiler, identifier);
    const OdString path = pFiler->rdString();
    m_developer = developer;
    m_version = version;
    m_fullName = fullName;
    m_identifier = identifier;
    m_path = path;
    return eOk;
  });
}

void kvnDbBimApplication::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  if (!pFiler)
    return;
  writeRecordHead<kvnABimIdentifiable>(pFiler, *this);
  writeReference(pFiler, m_developer);
  pFiler->wrString(m_version);
  pFiler->wrString(m_fullName);
  // Raw bytes between two strings: the reader must take the same number here or the path after it
  // would be misread.
  writeIdentifier(pFiler, m_identifier);
  pFiler->wrString(m_path);
}

OdDbObjectId kvnDbBimApplication::getDefaultSetup(OdDbDictionary* dictionary, boost::optional<OdDbObjectId> ownerHistory)
{
  // The organization comes first, because its id is the value stored. It adds three dictionary
  // entries, a role, an address and itself, and the application then adds the fourth.
  m_developer = kvnDbBimOrganization::createObject()->getDefaultSetup(dictionary, ownerHistory);
  m_version = trNotAvailable();
  m_fullName = trNotAvailable();
  m_identifier = getAsIdentifier(trNotAvailable());
  return dictionary->setAt(getIdAsOdString(), this);
}

bool kvnDbBimApplication::getPropertyValuesHelper(OdPropContext& ctx, const OdString& visibleName)
{
  return describe(ctx, m_path, visibleName, [this](OdPropContext& into) {
    // An application without a developer shows no entries. The test also has to come before
    // describeReference, which opens the id as it is.
    if (m_developer.isNull())
      return false;
    entry(into, OD_T("_version"), m_version, OD_T("string"), "Version");
    entry(into, OD_T("_applicationFullName"), m_fullName, OD_T("string"), "Full name");
    entry(into, OD_T("_applicationIdentifier"), getIdentifierAsOdString(m_identifier), OD_T("string"), "Identifier");
    describeReference<kvnDbBimOrganization>(into, m_developer, OD_T("_applicationDeveloper"), "Organization");
    return true;
  });
}

bool kvnDbBimApplication::setPropertyValueHelper(const OdString& path, const OdString& value,
                                                 OdPropSource::Action_t& action)
{
  // Tested before the application's own fields, because a nested path equals none of their names
  // and would otherwise be refused.
  if (beginsWith(path, OD_T("_applicationDeveloper")))
    return handDown<kvnDbBimOrganization>(m_developer, path, OD_T("_applicationDeveloper"), value, action);
  static const TextField<kvnDbBimApplication> texts[] = {
    {OD_T("_version"), &kvnDbBimApplication::setVersion},
    {OD_T("_applicationFullName"), &kvnDbBimApplication::setApplicationFullName},
  };
  // Sets the action only if a field took the value; an unknown path or an identifier that does not
  // parse returns false.
  return edited(setIdentifierOrText(*this, path, value, OD_T("_applicationIdentifier"),
                                    &kvnDbBimApplication::setApplicationIdentifier, texts),
                action);
}

// The application's fields are free text, so there are no choices to offer.
bool kvnDbBimApplication::getPropertyPossibleValuesHelper(const OdString&, OdArray<OdString>&, OdArray<OdString>&)
{
  return false;
}

// Organization ----------------------------------------------------------------

kvnDbBimOrganization::kvnDbBimOrganization() : m_identification(zeroIdentifier()) {}

void kvnDbBimOrganization::setIidentification(const Identifier& identifier)
{
  assertWriteEnabled();
  m_identification = identifier;
}
void kvnDbBimOrganization::setName(const OdString& text) { assertWriteEnabled(); m_name = text; }
void kvnDbBimOrganization::setDescription(const OdString& text) { assertWriteEnabled(); m_description = text; }
void kvnDbBimOrganization::appendRole(const OdDbObjectId& id) { assertWriteEnabled(); m_roles.insert(id); }
void kvnDbBimOrganization::appendAddress(const OdDbObjectId& id) { assertWriteEnabled(); m_addresses.insert(id); }

// Both id lists are read into locals, and an error in either returns before the first member is
// assigned. The name never changes without the roles and addresses that belong with it.
OdResult kvnDbBimOrganization::dwgInFields(OdDbDwgFiler* pFiler)
{
  return readRecord<kvnABimIdentifiable>(*this, pFiler, [&]() -> OdResult {
    Identifier identification;
    readIdentifier(pFiler, identification);
    const OdString name = pFiler->rdString();
    const OdString description = pFiler->rdString();
    std::vector<OdDbObjectId> roles, addresses;
    if (OdResult res = readIds(pFiler, roles, nullptr))
      return res;
    if (OdResult res = readIds(pFiler, addresses, nullptr))
      return res;
    const OdString path = pFiler->rdString();
    m_identification = identification;
    m_name = name;
    m_description = description;
    // The lists are taken over whole as they were filed, without going through appendRole and
    // appendAddress and their write check.
    m_roles.items.swap(roles);
    m_addresses.items.swap(addresses);
    m_path = path;
    return eOk;
  });
}

void kvnDbBimOrganization::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  if (!pFiler)
    return;
  writeRecordHead<kvnABimIdentifiable>(pFiler, *this);
  writeIdentifier(pFiler, m_identification);
  pFiler->wrString(m_name);
  pFiler->wrString(m_description);
  writeIds(pFiler, m_roles.items);
  writeIds(pFiler, m_addresses.items);
  pFiler->wrString(m_path);
}

OdDbObjectId kvnDbBimOrganization::getDefaultSetup(OdDbDictionary* dictionary, boost::optional<OdDbObjectId> ownerHistory)
{
  m_identification = getAsIdentifier(trNotAvailable());
  m_name = trNotAvailable();
  m_description = trNotAvailable();
  // Cleared before the insert, so setting up the same organization again leaves one role and one
  // address in its lists, not two.
  m_roles.items.clear();
  // The role is set up in the dictionary before its id is stored; the address below follows the
  // same steps.
  m_roles.insert(kvnDbBimActorRole::createObject()->getDefaultSetup(dictionary, ownerHistory));
  m_addresses.items.clear();
  m_addresses.insert(kvnDbBimAddress::createObject()->getDefaultSetup(dictionary, ownerHistory));
  return dictionary->setAt(getIdAsOdString(), this);
}

bool kvnDbBimOrganization::getPropertyValuesHelper(OdPropContext& ctx, const OdString& visibleName)
{
  return describe(ctx, m_path, visibleName, [this](OdPropContext& into) {
    entry(into, OD_T("_identification"), getIdentifierAsOdString(m_identification), OD_T("string"), "Identification");
    entry(into, OD_T("_name"), m_name, OD_T("string"), "Name");
    entry(into, OD_T("_description"), m_description, OD_T("string"), "Description");
    return true;
  });
}

bool kvnDbBimOrganization::setPropertyValueHelper(const OdString& path, const OdString& value,
                                                  OdPropSource::Action_t&)
{
  // The organization's own edits leave the action as it is.
  static const TextField<kvnDbBimOrganization> texts[] = {
    {OD_T("_name"), &kvnDbBimOrganization::setName},
    {OD_T("_description"), &kvnDbBimOrganization::setDescription},
  };
  // Returned without edited, unlike the application and the person, so an accepted edit gives true
  // with the caller's action unchanged.
  return setIdentifierOrText(*this, path, value, OD_T("_identification"), &kvnDbBimOrganization::setIidentification,
                             texts);
}

bool kvnDbBimOrganization::getPropertyPossibleValuesHelper(const OdString&, OdArray<OdString>&, OdArray<OdString>&)
{
  return false;
}

// Person ----------------------------------------------------------------------

kvnDbBimPerson::kvnDbBimPerson() : m_identification(zeroIdentifier()) {}

void kvnDbBimPerson::setIdentification(const Identifier& identifier) { assertWriteEnabled(); m_identification = identifier; }
void kvnDbBimPerson::setFamilyName(const OdString& text) { assertWriteEnabled(); m_familyName = text; }
void kvnDbBimPerson::setGivenName(const OdString& text) { assertWriteEnabled(); m_givenName = text; }
void kvnDbBimPerson::appendMiddleName(const OdString& text) { assertWriteEnabled(); m_middleNames.append(text); }
void kvnDbBimPerson::appendPrefixTitle(const OdString& text) { assertWriteEnabled(); m_prefixTitles.append(text); }
void kvnDbBimPerson::appendSuffixTitle(const OdString& text) { assertWriteEnabled(); m_suffixTitles.append(text); }
// Only the id is kept; the role is an object of its own, filed and edited apart from the person.
void kvnDbBimPerson::appendRole(const OdDbObjectId& id) { assertWriteEnabled(); m_roles.append(id); }
void kvnDbBimPerson::appendAddress(const OdDbObjectId& id) { assertWriteEnabled(); m_addresses.append(id); }

OdResult kvnDbBimPerson::dwgInFields(OdDbDwgFiler* pFiler)
{
  return readRecord<kvnABimIdentifiable>(*this, pFiler, [&]() -> OdResult {
    Identifier identification;
    readIdentifier(pFiler, identification);
    const OdString family = pFiler->rdString();
    const OdString given = pFiler->rdString();
    // Middle names, prefix titles and suffix titles, in the order dwgOutFields writes them. The
    // three lists look alike in the record, so a swap on one side would go unnoticed and mix names
    // with titles.
    std::vector<OdString> names[3];
    for (std::vector<OdString>& list : names)
      if (OdResult res = readStrings(pFiler, list))
        return res;
    std::vector<OdDbObjectId> roles, addresses;
    if (OdResult res = readIds(pFiler, roles, nullptr))
      return res;
    if (OdResult res = readIds(pFiler, addresses, nullptr))
      return res;
    // The last read. Everything before it is still in locals, so an error up to here leaves the
    // person unchanged.
    const OdString path = pFiler->rdString();
    m_identification = identification;
    m_familyName = family;
    m_givenName = given;
    m_middleNames.items.swap(names[0]);
    m_prefixTitles.items.swap(names[1]);
    m_suffixTitles.items.swap(names[2]);
    m_roles.items.swap(roles);
    m_addresses.items.swap(addresses);
    m_path = path;
    return eOk;
  });
}

void kvnDbBimPerson::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  if (!pFiler)
    return;
  writeRecordHead<kvnABimIdentifiable>(pFiler, *this);
  writeIdentifier(pFiler, m_identification);
  pFiler->wrString(m_familyName);
  pFiler->wrString(m_givenName);
  writeStrings(pFiler, m_middleNames.items);
  writeStrings(pFiler, m_prefixTitles.items);
  writeStrings(pFiler, m_suffixTitles.items);
  writeIds(pFiler, m_roles.items);
  writeIds(pFiler, m_addresses.items);
  pFiler->wrString(m_path);
}

// Creates no role and no address, so a person makes one dictionary entry where an organization
// makes three.
OdDbObjectId kvnDbBimPerson::getDefaultSetup(OdDbDictionary* dictionary, boost::optional<OdDbObjectId>)
{
  m_identification = getAsIdentifier(trNotAvailable());
  m_familyName = trNotAvailable();
  m_givenName = trNotAvailable();
  // The three lists are added to and not replaced, so a person just created ends with one
  // placeholder in each.
  m_middleNames.append(trNotAvailable());
  m_prefixTitles.append(trNotAvailable());
  m_suffixTitles.append(trNotAvailable());
  return dictionary->setAt(getIdAsOdString(), this);
}

bool kvnDbBimPerson::getPropertyValuesHelper(OdPropContext& ctx, const OdString& visibleName)
{
  return describe(ctx, m_path, visibleName, [this](OdPropContext& into) {
    entry(into, OD_T("_identification"), getIdentifierAsOdString(m_identification), OD_T("string"), "Identification");
    entry(into, OD_T("_familyName"), m_familyName, OD_T("string"), "Family name");
    entry(into, OD_T("_givenName"), m_givenName, OD_T("string"), "Given name");
    return true;
  });
}

bool kvnDbBimPerson::setPropertyValueHelper(const OdString& path, const OdString& value, OdPropSource::Action_t& action)
{
  // A person shown inside another page has had its path set by describeReference, and handDown
  // sets it again for the edit, so nested edits pass this test.
  if (m_path.isEmpty())
    return false;
  static const TextField<kvnDbBimPerson> texts[] = {
    {OD_T("_familyName"), &kvnDbBimPerson::setFamilyName},
    {OD_T("_givenName"), &kvnDbBimPerson::setGivenName},
  };
  // The identification is tried first, then the two names; the action is set only when one of them
  // took the value.
  return edited(setIdentifierOrText(*this, path, value, OD_T("_identification"), &kvnDbBimPerson::setIdentification,
                                    texts),
                action);
}

bool kvnDbBimPerson::getPropertyPossibleValuesHelper(const OdString&, OdArray<OdString>&, OdArray<OdString>&)
{
  return false;
}

// Person and organization -----------------------------------------------------

void kvnDbBimPersonAndOrganization::setThePerson(const OdDbObjectId& id) { assertWriteEnabled(); m_person = id; }
void kvnDbBimPersonAndOrganization::setTheOrganization(const OdDbObjectId& id) { assertWriteEnabled(); m_organization = id; }
void kvnDbBimPersonAndOrganization::appendRole(const OdDbObjectId& id) { assertWriteEnabled(); m_roles.append(id); }

// Two references come first, then the list of roles. The people and organizations themselves are
// filed elsewhere, so the ids are all this record restores.
OdResult kvnDbBimPersonAndOrganization::dwgInFields(OdDbDwgFiler* pFiler)
{
  return readRecord<kvnABimIdentifiable>(*this, pFiler, [&]() -> OdResult {
    const OdDbObjectId person = readReference(pFiler, nullptr);
    const OdDbObjectId organization = readReference(pFiler, nullptr);
    std::vector<OdDbObjectId> roles;
    if (OdResult res = readIds(pFiler, roles, nullptr))
      return res;
    const OdString path = pFiler->rdString();
    m_person = person;
    m_organization = organization;
    m_roles.items.swap(roles);
    m_path = path;
    return eOk;
  });
}

void kvnDbBimPersonAndOrganization::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  if (!pFiler)
    return;
  writeRecordHead<kvnABimIdentifiable>(pFiler, *this);
  writeReference(pFiler, m_person);
  writeReference(pFiler, m_organization);
  writeIds(pFiler, m_roles.items);
  pFiler->wrString(m_path);
}

OdDbObjectId kvnDbBimPersonAndOrganization::getDefaultSetup(OdDbDictionary* dictionary,
                                                            boost::optional<OdDbObjectId> ownerHistory)
{
  // Person and organization are set up before their ids are stored. Together this makes five
  // dictionary entries: one for the person, three for the organization and one for the pair.
  m_person = kvnDbBimPerson::createObject()->getDefaultSetup(dictionary, ownerHistory);
  m_organization = kvnDbBimOrganization::createObject()->getDefaultSetup(dictionary, ownerHistory);
  return dictionary->setAt(getIdAsOdString(), this);
}

bool kvnDbBimPersonAndOrganization::getPropertyValuesHelper(OdPropContext& ctx, const OdString& visibleName)
{
  return describe(ctx, m_path, visibleName, [this](OdPropContext& into) {
    // Both references are needed: with either one unset no entries are made, and neither id is
    // then opened while null.
    if (m_person.isNull() || m_organization.isNull())
      return false;
    describeReference<kvnDbBimPerson>(into, m_person, OD_T("_thePerson"), "Person");
    describeReference<kvnDbBimOrganization>(into, m_organization, OD_T("_theOrganization"), "Organization");
    return true;
  });
}

bool kvnDbBimPersonAndOrganization::setPropertyValueHelper(const OdString& path, const OdString& value,
                                                           OdPropSource::Action_t& action)
{
  // This class has no editable fields of its own. An edit goes to the person or the organization
  // by the start of its path, and any other path is refused.
  if (beginsWith(path, OD_T("_thePerson")))
    return handDown<kvnDbBimPerson>(m_person, path, OD_T("_thePerson"), value, action);
  if (beginsWith(path, OD_T("_theOrganization")))
    return handDown<kvnDbBimOrganization>(m_organization, path, OD_T("_theOrganization"), value, action);
  return false;
}

bool kvnDbBimPersonAndOrganization::getPropertyPossibleValuesHelper(const OdString&, OdArray<OdString>&,
                                                                    OdArray<OdString>&)
{
  return false;
}

// Owner history ---------------------------------------------------------------

void kvnDbBimOwnerHistory::setOwningUser(const OdDbObjectId& id) { assertWriteEnabled(); m_owningUser = id; }
void kvnDbBimOwnerHistory::setOwningApplication(const OdDbObjectId& id) { assertWriteEnabled(); m_owningApplication = id; }
void kvnDbBimOwnerHistory::setState(type::StateEnum state) { assertWriteEnabled(); m_state = state; }
void kvnDbBimOwnerHistory::setChangeAction(type::ChangeActionEnum action) { assertWriteEnabled(); m_changeAction = action; }
// Dates are whole seconds in 32 bits, counted from the Unix epoch as getDefaultSetup sets them.
void kvnDbBimOwnerHistory::setLastModifiedDate(OdInt32 seconds) { assertWriteEnabled(); m_lastModifiedDate = seconds; }
void kvnDbBimOwnerHistory::setLastModifyingUser(const OdDbObjectId& id) { assertWriteEnabled(); m_lastModifyingUser = id; }
void kvnDbBimOwnerHistory::setLastModifyingApplication(const OdDbObjectId& id)
{
  assertWriteEnabled();
  m_lastModifyingApplication = id;
}
void kvnDbBimOwnerHistory::setCreationDate(OdInt32 seconds) { assertWriteEnabled(); m_creationDate = seconds; }

// The dates are not side by side in the record: the modification date stands before the modifying
// user and application, the creation date at the very end.
OdResult kvnDbBimOwnerHistory::dwgInFields(OdDbDwgFiler* pFiler)
{
  return readRecord<kvnABimIdentifiable>(*this, pFiler, [&] {
    const OdDbObjectId owningUser = readReference(pFiler, nullptr);
    const OdDbObjectId owningApplication = readReference(pFiler, nullptr);
    const type::StateEnum state = type::StateEnum(pFiler->rdInt32());
    const type::ChangeActionEnum change = type::ChangeActionEnum(pFiler->rdInt32());
    // Dates are filed sign-extended; their low 32 bits are the value.
    const OdInt32 modified = OdInt32(OdUInt32(OdUInt64(pFiler->rdInt64())));
    const OdDbObjectId modifyingUser = readReference(pFiler, nullptr);
    const OdDbObjectId modifyingApplication = readReference(pFiler, nullptr);
    // Narrowing through the unsigned types keeps the low half: -1 is filed with all 64 bits set,
    // its low 32 bits are all set too, and the result is -1 again.
    const OdInt32 created = OdInt32(OdUInt32(OdUInt64(pFiler->rdInt64())));
    m_owningUser = owningUser;
    m_owningApplication = owningApplication;
    m_state = state;
    m_changeAction = change;
    m_lastModifiedDate = modified;
    m_lastModifyingUser = modifyingUser;
    m_lastModifyingApplication = modifyingApplication;
    m_creationDate = created;
    return eOk;
  });
}

void kvnDbBimOwnerHistory::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  if (!pFiler)
    return;
  writeRecordHead<kvnABimIdentifiable>(pFiler, *this);
  writeReference(pFiler, m_owningUser);
  writeReference(pFiler, m_owningApplication);
  pFiler->wrInt32(m_state);
  pFiler->wrInt32(m_changeAction);
  pFiler->wrInt64(OdInt64(m_lastModifiedDate));
  writeReference(pFiler, m_lastModifyingUser);
  writeReference(pFiler, m_lastModifyingApplication);
  // The record ends with this date. Unlike the other actors' records it has no path after it, and
  // dwgInFields reads none.
  pFiler->wrInt64(OdInt64(m_creationDate));
}

// Sets up the whole tree below the owner history. The owning and the last modifying sides get
// objects of their own, so editing one does not change the other. Each user makes five dictionary
// entries and each application four, so with the history itself there are 5 + 4 + 5 + 4 + 1 = 19.
OdDbObjectId kvnDbBimOwnerHistory::getDefaultSetup(OdDbDictionary* dictionary, boost::optional<OdDbObjectId> ownerHistory)
{
  m_owningUser = kvnDbBimPersonAndOrganization::createObject()->getDefaultSetup(dictionary, ownerHistory);
  m_owningApplication = kvnDbBimApplication::createObject()->getDefaultSetup(dictionary, ownerHistory);
  m_state = type::READONLY;
  m_changeAction = type::NOCHANGE;
  // Taken once, so that both dates of a new history are equal even if setting up the objects in
  // between takes a while.
  const OdInt32 now = OdInt32(OdUInt32(OdUInt64(QDateTime::currentSecsSinceEpoch())));
  m_lastModifiedDate = now;
  m_lastModifyingUser = kvnDbBimPersonAndOrganization::createObject()->getDefaultSetup(dictionary, ownerHistory);
  m_lastModifyingApplication = kvnDbBimApplication::createObject()->getDefaultSetup(dictionary, ownerHistory);
  m_creationDate = now;
  return dictionary->setAt(getIdAsOdString(), this);
}

bool kvnDbBimOwnerHistory::getPropertyValuesHelper(OdPropContext& ctx, const OdString& visibleName)
{
  return describe(ctx, m_path, visibleName, [this](OdPropContext& into) {
    // All four references are opened further down without another test, so one that is unset keeps
    // the whole page from being filled.
    if (m_owningUser.isNull() || m_owningApplication.isNull() || m_lastModifyingUser.isNull() ||
        m_lastModifyingApplication.isNull())
      return false;
    entry(into, OD_T("_state"), type::getStateEnumAsOdString(m_state), OD_T("combo"), "State");
    entry(into, OD_T("_changeAction"), type::getChangeActionEnumAsOdString(m_changeAction), OD_T("combo"),
          "Change action");
    // Dates appear as formatted text and are marked as not enabled on the page.
    entry(into, OD_T("_lastModifiedDate"), OdString::fromQString(timestampToQString(m_lastModifiedDate)),
          OD_T("string"), "Last modified date", true);
    entry(into, OD_T("_creationDate"), OdString::fromQString(timestampToQString(m_creationDate)), OD_T("string"),
          "Creation date", true);
    // The property has no value of its own; it is the context in which the four referenced pages
    // are nested, each under the name of its field.
    OdPropContext tabs = into.addProperty(OD_T("TabCtx"), OdString(), OD_T("tabcontrol"));
    describeReference<kvnDbBimPersonAndOrganization>(tabs, m_owningUser, OD_T("_owningUser"), "Owning user");
    describeReference<kvnDbBimApplication>(tabs, m_owningApplication, OD_T("_owningApplication"), "Owning application");
    describeReference<kvnDbBimPersonAndOrganization>(tabs, m_lastModifyingUser, OD_T("_lastModifyingUser"),
                                                     "Last modifying user");
    describeReference<kvnDbBimApplication>(tabs, m_lastModifyingApplication, OD_T("_lastModifyingApplication"),
                                           "Last modifying application");
    return true;
  });
}

bool kvnDbBimOwnerHistory::setPropertyValueHelper(const OdString& path, const OdString& value,
                                                  OdPropSource::Action_t& action)
{
  // The four prefix tests can stand in any order, since none of the names begins with another.
  // They come before the exact comparisons because nested paths never equal a bare field name.
  if (beginsWith(path, OD_T("_owningUser")))
    return handDown<kvnDbBimPersonAndOrganization>(m_owningUser, path, OD_T("_owningUser"), value, action);
  if (beginsWith(path, OD_T("_lastModifyingUser")))
    return handDown<kvnDbBimPersonAndOrganization>(m_lastModifyingUser, path, OD_T("_lastModifyingUser"), value, action);
  if (beginsWith(path, OD_T("_owningApplication")))
    return handDown<kvnDbBimApplication>(m_owningApplication, path, OD_T("_owningApplication"), value, action);
  if (beginsWith(path, OD_T("_lastModifyingApplication")))
    return handDown<kvnDbBimApplication>(m_lastModifyingApplication, path, OD_T("_lastModifyingApplication"), value,
                                         action);
  if (path == OD_T("_state") || path == OD_T("_changeAction"))
  {
    // Here the setter runs inside the try block as well, unlike in setParsed, so an OdError from
    // its write check also ends as a refused edit.
    try
    {
      if (path == OD_T("_state"))
        setState(type::getOdStringAsStateEnum(value));
      else
        setChangeAction(type::getOdStringAsChangeActionEnum(value));
    }
    catch (const OdError&)
    {
      return false;
    }
  }
  else if (path == OD_T("_lastModifiedDate") || path == OD_T("_creationDate"))
  {
    // The formatter belongs to the database, so a history that is not in one has no means to read
    // the number and refuses the edit.
    OdDbDatabase* pDb = database();
    if (!pDb)
      return false;
    double seconds = 0.0;
    try
    {
      // The text is read as a number in the drawing's linear format and taken as a count of
      // seconds.
      seconds = pDb->formatter().unformatLinear(value);
    }
    catch (const OdError&)
    {
      return false;
    }
    // Cut toward zero before the range test, so 2147483647.9 becomes 2147483647 and is accepted,
    // and -1.5 becomes -1.
    seconds = std::trunc(seconds);
    // Must come before the casts below: converting a double outside the range of the integer type
    // is undefined in C++. Infinity and not-a-number are refused here too.
    if (!std::isfinite(seconds) || seconds < -2147483648.0 || seconds > 2147483647.0)
      return false;
    if (path == OD_T("_lastModifiedDate"))
      setLastModifiedDate(OdInt32(seconds));
    else
      setCreationDate(OdInt32(seconds));
  }
  else
    return false;
  // Nested edits have returned earlier and leave the action to the object they reach; this covers
  // the history's own four fields.
  action = kActorAction;
  return true;
}

bool kvnDbBimOwnerHistory::getPropertyPossibleValuesHelper(const OdString& path, OdArray<OdString>& values,
                                                           OdArray<OdString>&)
{
  // The two combos are offered the names of their enums; the dates and the nested fields get no
  // list from here.
  if (path == OD_T("_state"))
    type::getStateEnumAsOdStringArray(values);
  else if (path == OD_T("_changeAction"))
    type::getChangeActionEnumAsOdStringArray(values);
  else
    return false;
  return true;
}

// A class must be registered after its parent: the postal address names kvnDbBimAddress as its
// parent, so it has to follow it. The other classes derive from OdDbObject and do not depend on
// each other's order.
void kvnDbBimActorsRxInit()
{
  kvnDbBimActorRole::rxInit();
  kvnDbBimAddress::rxInit();
  kvnDbBimOrganization::rxInit();
  kvnDbBimApplication::rxInit();
  kvnDbBimPerson::rxInit();
  kvnDbBimPersonAndOrganization::rxInit();
  kvnDbBimOwnerHistory::rxInit();
  kvnDbBimPostalAddress::rxInit();
}

// Runs in exactly the reverse order of kvnDbBimActorsRxInit, so the postal address is gone before
// the address it derives from. A class added to one function belongs in the other, at the mirrored
// place.
void kvnDbBimActorsRxUninit()
{
  kvnDbBimPostalAddress::rxUninit();
  kvnDbBimOwnerHistory::rxUninit();
  kvnDbBimPersonAndOrganization::rxUninit();
  kvnDbBimPerson::rxUninit();
  kvnDbBimApplication::rxUninit();
  kvnDbBimOrganization::rxUninit();
  kvnDbBimAddress::rxUninit();
  kvnDbBimActorRole::rxUninit();
}
