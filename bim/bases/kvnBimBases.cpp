/*
 * Reads, writes and describes the record parts that BIM objects are built from: an identifier, the
 * root fields, and the product, wall and spatial structure parts on top of them. A derived part
 * files its base first and then its own fields, and reading follows the same order. New values are
 * collected in locals and stored once the part has been read, so a part that fails leaves its own
 * members alone. readKeepingFields extends this to a whole object by putting its earlier record
 * back. Property pages and edits work on the same members, addressed by path.
 */
#include "kvnBimBases.h"
#include "kvnBimRecordFiling.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdDbObject.h"
#include "OdError.h"
#include "OdPropContext.h"
#include "OdDbTaggedFiler.h"
#include "OdRxClass.h"

#include <QCoreApplication>

#include <cstring>

namespace
{
// Reported through the action argument when an edit in this file is accepted; a refused edit
// leaves the argument alone.
const OdPropSource::Action_t kBimAction = 20;

OdString tr(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("kvnBim", text));
}

// The entries go into a category named by path when there is a visible name,
// else straight into ctx.
template <class Write>
void describeInto(OdPropContext& ctx, const OdString& path, const OdString& visibleName, Write write)
{
  if (visibleName.isEmpty())
  {
    write(ctx);
    return;
  }
  OdPropContext category = ctx.addCategory(path);
  category.setVisibleName(visibleName);
  write(category);
}
} // namespace

namespace kvn
{
namespace bim
{
// Tells two failures apart: a stamp that differs gives eNotApplicable, and a read that throws
// gives eInvalidDrawing. With 202106080950 expected, a record holding 202106080951 is not
// applicable. The stamp is consumed in either case.
OdResult readStamp(OdDbDwgFiler* pFiler, OdUInt64 stamp)
{
  try
  {
    return OdUInt64(pFiler->rdInt64()) == stamp ? eOk : eNotApplicable;
  }
  catch (...)
  {
    return eInvalidDrawing;
  }
}

OdDbObjectId readReference(OdDbDwgFiler* pFiler, OdDbDatabase* fallback)
{
  // Read before the database is looked for, so the filer moves past the handle even when the
  // reference ends up null.
  const OdDbHandle handle = pFiler->rdDbHandle();
  OdDbDatabase* pDb = pFiler->database() ? pFiler->database() : fallback;
  if (!pDb || handle.isNull())
    return OdDbObjectId();
  // With false as the second argument the call looks the handle up and does not create an id for
  // an unknown one.
  return pDb->getOdDbObjectId(handle, false, 0);
}

void writeReference(OdDbDwgFiler* pFiler, const OdDbObjectId& id)
{
  // A null id still writes a handle, so a reference takes its place in the record whether it is
  // set or not.
  pFiler->wrDbHandle(id.isNull() ? OdDbHandle() : id.getHandle());
}

OdResult readCount(OdDbDwgFiler* pFiler, OdInt32& count)
{
  count = pFiler->rdInt32();
  // An entry needs at least one byte, so a count above the remaining bytes cannot be true. With 8
  // bytes left, a count of 9 is refused. The negative test has to come first, because -3 converted
  // to unsigned would be a huge number. Callers reserve memory by this count, so the check must
  // stay ahead of that.
  if (count < 0 || OdUInt64(count) > pFiler->bytesLeft())
    return eInvalidDrawing;
  return eOk;
}

namespace
{
// The record does not say which width was used, so wide must have the value that the writer had. A
// wrong width would shift all fields that follow.
OdResult readAnyCount(OdDbDwgFiler* pFiler, OdInt64& count, bool wide)
{
  if (!wide)
  {
    OdInt32 narrow = 0;
    const OdResult res = readCount(pFiler, narrow);
    count = narrow;
    return res;
  }
  count = pFiler->rdInt64();
  if (count < 0 || OdUInt64(count) > pFiler->bytesLeft())
    return eInvalidDrawing;
  return eOk;
}

void writeAnyCount(OdDbDwgFiler* pFiler, size_t count, bool wide)
{
  if (wide)
    pFiler->wrInt64(OdInt64(count));
  else
    pFiler->wrInt32(OdInt32(count));
}
} // namespace

OdResult readIds(OdDbDwgFiler* pFiler, std::vector<OdDbObjectId>& list, OdDbDatabase* fallback, bool wide)
{
  OdInt64 count = 0;
  // eOk is zero, so the branch is taken for errors alone. The same form is used throughout this
  // file.
  if (OdResult res = readAnyCount(pFiler, count, wide))
    return res;
  std::vector<OdDbObjectId> items;
  items.reserve(size_t(count));
  for (OdInt64 i = 0; i < count; ++i)
    items.push_back(readReference(pFiler, fallback));
  // Swapped in after the last entry has been read. A read that throws halfway leaves the caller's
  // list as it was, and a successful one replaces the old entries instead of adding to them.
  list.swap(items);
  return eOk;
}

void writeIds(OdDbDwgFiler* pFiler, const std::vector<OdDbObjectId>& list, bool wide)
{
  writeAnyCount(pFiler, list.size(), wide);
  for (const OdDbObjectId& id : list)
    writeReference(pFiler, id);
}

OdResult readStrings(OdDbDwgFiler* pFiler, std::vector<OdString>& list, bool wide)
{
  OdInt64 count = 0;
  if (OdResult res = readAnyCount(pFiler, count, wide))
    return res;
  std::vector<OdString> items;
  // The count has passed the check against the remaining bytes, which bounds this allocation by
  // the size of the record.
  items.reserve(size_t(count));
  for (OdInt64 i = 0; i < count; ++i)
    items.push_back(pFiler->rdString());
  list.swap(items);
  return eOk;
}

void writeStrings(OdDbDwgFiler* pFiler, const std::vector<OdString>& list, bool wide)
{
  writeAnyCount(pFiler, list.size(), wide);
  for (const OdString& text : list)
    pFiler->wrString(text);
}

// Runs read and, if it returns an error or throws, restores the object from a record of itself
// taken beforehand. This is needed when several parts are read in turn, because an early part has
// already stored its values when a later one fails. What dwgOutFields does not file is not
// covered.
OdResult readKeepingFields(OdDbObject& object, OdDbDwgFiler* pFiler, const std::function<OdResult()>& read)
{
  // One flag per thread, shared by all objects. It marks that an outer call already holds a copy,
  // so an inner call, including one made while fields are put back, just reads.
  thread_local bool reading = false;
  if (reading || !pFiler)
    return read();
  reading = true;
  // Clears the flag on a normal return and on a throw alike. It is destroyed after putBack has
  // run, so restoring through dwgInFields cannot start another round of copying.
  struct Done
  {
    bool& flag;
    ~Done() { flag = false; }
  } done{reading};
  // The fields as they are, in the object's own record; its references go
  // through the database the record's are read with.
  OdDbDatabase* pDb = pFiler->database() ? pFiler->database() : object.database();
  OdSmartPtr<OdDbTaggedFiler> kept = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  object.dwgOutFields(kept);
  // Taken before read starts to change the object, and kept outside putBack so that the bytes
  // outlive the filer that reads them.
  const std::vector<OdUInt8> fields = kept->takeData();
  const auto putBack = [&] {
    OdSmartPtr<OdDbTaggedFiler> back = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
    back->openForRead(fields.data(), fields.size());
    object.dwgInFields(back);
  };
  OdResult res = eOk;
  try
  {
    res = read();
  }
  catch (...)
  {
    // The object is restored first, then the original exception goes on to the caller.
    putBack();
    throw;
  }
  if (res != eOk)
    putBack();
  return res;
}
} // namespace bim
} // namespace kvn

// Identifiable ----------------------------------------------------------------

kvnABimIdentifiable::kvnABimIdentifiable() : m_id(kvn::bim::generateGloballyUniqueId()) {}

kvnABimIdentifiable::~kvnABimIdentifiable() = default;

OdString kvnABimIdentifiable::getIdAsOdString() const
{
  return kvn::bim::getGloballyUniqueIdAsOdString(m_id);
}

OdResult kvnABimIdentifiable::dwgInFieldsHelper(OdDbDwgFiler* pFiler)
{
  return kvn::bim::readStampedPart(pFiler, kStamp, [&] {
    // Replaces the id that the constructor generated, so an object read from a record keeps its
    // filed identity.
    m_id = kvn::bim::readGlobalId(pFiler);
    return eOk;
  });
}

void kvnABimIdentifiable::dwgOutFieldsHelper(OdDbDwgFiler* pFiler) const
{
  // There is no result to report through, so a null filer simply writes nothing.
  if (!pFiler)
    return;
  pFiler->wrInt64(OdInt64(kStamp));
  kvn::bim::writeGlobalId(pFiler, m_id);
}

// Root ------------------------------------------------------------------------

kvnADbBimRoot::kvnADbBimRoot()
{
  // Unlike the identifiable base, a new root has no generated id. It stays all zero until a record
  // is read, setGlobalId is called or setupRootDefaults makes one.
  m_globalId.fill(0);
}

kvnADbBimRoot::~kvnADbBimRoot() = default;

void kvnADbBimRoot::setGlobalId(const kvn::bim::GlobalId& id)
{
  m_globalId.fill(0);
  std::memcpy(m_globalId.data(), id.data(), m_globalId.size());
}

OdResult kvnADbBimRoot::dwgInFieldsHelper(OdDbDwgFiler* pFiler)
{
  return kvn::bim::readStampedPart(pFiler, kStamp, [&] {
    // All five values go into locals first. If the description cannot be read, for example, the id
    // and name already taken from the record are not stored.
    const kvn::bim::GlobalId id = kvn::bim::readGlobalId(pFiler);
    // The object's own database is the fallback for a filer that has none.
    const OdDbObjectId ownerHistory = kvn::bim::readReference(pFiler, getDatabase());
    const OdString name = pFiler->rdString();
    const OdString description = pFiler->rdString();
    const OdString path = pFiler->rdString();
    m_globalId = id;
    m_ownerHistory = ownerHistory;
    m_name = name;
    m_description = description;
    m_path = path;
    return eOk;
  });
}

void kvnADbBimRoot::dwgOutFieldsHelper(OdDbDwgFiler* pFiler) const
{
  if (!pFiler)
    return;
  pFiler->wrInt64(OdInt64(kStamp));
  // This order is the record format, and dwgInFieldsHelper reads in the same one. A field added to
  // one side needs its counterpart at the same place on the other.
  kvn::bim::writeGlobalId(pFiler, m_globalId);
  kvn::bim::writeReference(pFiler, m_ownerHistory);
  pFiler->wrString(m_name);
  pFiler->wrString(m_description);
  pFiler->wrString(m_path);
}

bool kvnADbBimRoot::getPropertyValuesHelper(OdPropContext& ctx, const OdString& visibleName)
{
  // Without a path there is no category to put the rows in, so nothing is written and the caller
  // learns it from the result.
  if (m_path.isEmpty())
    return false;
  describeInto(ctx, m_path, visibleName, [this](OdPropContext& into) {
    // Shown but disabled, and setPropertyValueHelper has no case for it: the id cannot be changed
    // through the page.
    into.addProperty(getGlobalIdPropPath(), kvn::bim::getGloballyUniqueIdAsOdString(m_globalId), OD_T("string"))
      .attr(OD_T("Enabled"), OdPropContext::valueToString(nullptr, OdVariant(false), OD_T("string")))
      .setVisibleName(tr("Global Id"));
    if (m_ownerHistory.isValid())
    {
      OdDbObjectPtr pHistory = m_ownerHistory.safeOpenObject();
      // The property path of the owner history is also used as the class name. Renaming one
      // without the other would make the lookup and the test below fail.
      OdRxClass* pClass = odrxGetClass(getOwnerHistoryPropPath());
      kvnIDbBimPropsHelper* pHelper = dynamic_cast<kvnIDbBimPropsHelper*>(pHistory.get());
      if (!pClass || !pHistory->isKindOf(pClass) || !pHelper)
        throw OdError_NotThatKindOfClass(pHistory->isA(), pClass);
      // The owner history does not file its path, so it has to be set again each time before the
      // history is asked to describe itself.
      pHelper->setPath(OD_T("_ownerHistory"));
      pHelper->getPropertyValuesHelper(into, tr("Owner history"));
    }
    into.addProperty(getNamePropPath(), m_name, OD_T("string")).setVisibleName(tr("Name"));
    into.addProperty(getDescriptionPropPath(), m_description, OD_T("string")).setVisibleName(tr("Description"));
  });
  return true;
}

bool kvnADbBimRoot::setPropertyValueHelper(const OdString& path, const OdString& value, OdPropSource::Action_t& action)
{
  // Name and description are the two fields that can be edited here. For another path the pointer
  // stays null and the edit is refused without touching value or action.
  OdString* field = path == getNamePropPath() ? &m_name : path == getDescriptionPropPath() ? &m_description : nullptr;
  if (!field)
    return false;
  *field = value.isEmpty() ? kvn::bim::trNotAvailable() : value;
  action = kBimAction;
  return true;
}

bool kvnADbBimRoot::getPropertyPossibleValuesHelper(const OdString&, OdArray<OdString>&, OdArray<OdString>&)
{
  return false;
}

// Gives the object a new identity and placeholder texts, and returns the id as text. The path is
// left alone. Without an owner history argument the present reference stays, while an argument
// that holds a null id clears it.
OdString kvnADbBimRoot::setupRootDefaults(const boost::optional<OdDbObjectId>& ownerHistory)
{
  setGlobalId(kvn::bim::generateGloballyUniqueId());
  m_name = kvn::bim::trNotAvailable();
  m_description = kvn::bim::trNotAvailable();
  if (ownerHistory)
    m_ownerHistory = *ownerHistory;
  return OdString(kvn::bim::getOdIfcGUID(m_globalId).text());
}

// Product ---------------------------------------------------------------------

kvnADbBimProduct::~kvnADbBimProduct() = default;

OdResult kvnADbBimProduct::dwgInFieldsHelper(OdDbDwgFiler* pFiler)
{
  // The root part refuses a null filer.
  if (OdResult res = kvnADbBimRoot::dwgInFieldsHelper(pFiler))
    return res;
  return kvn::bim::readStampedPart(pFiler, kStamp, [&] {
    const OdDbObjectId parent = kvn::bim::readReference(pFiler, getDatabase());
    const OdString name = pFiler->rdString();
    // The root fields have been stored by the time this part is read. If it fails, the parent and
    // the visualization name keep their old values, but the root has the new ones.
    m_parent = parent;
    m_visualizationName = name;
    return eOk;
  });
}

void kvnADbBimProduct::dwgOutFieldsHelper(OdDbDwgFiler* pFiler) const
{
  if (!pFiler)
    return;
  kvnADbBimRoot::dwgOutFieldsHelper(pFiler);
  pFiler->wrInt64(OdInt64(kStamp));
  kvn::bim::writeReference(pFiler, m_parent);
  pFiler->wrString(m_visualizationName);
}

bool kvnADbBimProduct::getPropertyPossibleValuesHelper(const OdString&, OdArray<OdString>&, OdArray<OdString>&)
{
  return false;
}

// Wall ------------------------------------------------------------------------

kvnADbBimWall::kvnADbBimWall() : m_userPredefinedType(kvn::bim::trNotAvailable()) {}

kvnADbBimWall::~kvnADbBimWall() = default;

OdResult kvnADbBimWall::dwgInFieldsHelper(OdDbDwgFiler* pFiler)
{
  // The root part refuses a null filer.
  if (OdResult res = kvnADbBimProduct::dwgInFieldsHelper(pFiler))
    return res;
  // The wall part has no stamp of its own, so it cannot tell versions apart. A new field here has
  // no marker by which older records could be recognised.
  return kvn::bim::readGuarded([&] {
    const OdInt32 type = pFiler->rdInt32();
    const OdString user = pFiler->rdString();
    const OdString path = pFiler->rdString();
    m_predefinedType = kvn::bim::type::WallTypeEnum(type);
    m_userPredefinedType = user;
    m_wallPath = path;
    return eOk;
  });
}

void kvnADbBimWall::dwgOutFieldsHelper(OdDbDwgFiler* pFiler) const
{
  if (!pFiler)
    return;
  kvnADbBimProduct::dwgOutFieldsHelper(pFiler);
  pFiler->wrInt32(m_predefinedType);
  pFiler->wrString(m_userPredefinedType);
  pFiler->wrString(m_wallPath);
}

bool kvnADbBimWall::getPropertyValuesHelper(OdPropContext& ctx, const OdString& visibleName)
{
  // The wall's own path decides, not the root's, which is set further down.
  if (m_wallPath.isEmpty())
    return false;
  // Wall-like entities show no owner history; the description leaves the object as it is.
  const OdDbObjectId ownerHistory = getOwnerHistory();
  // With a null reference the root part skips its owner history category. The saved id goes back
  // after the page is built, and also when the root part throws.
  setOwnerHistory(OdDbObjectId());
  // A visible name "Wall" gives the tab control "Wall_TabCtx", and an empty one gives "TabCtx".
  const OdString tabName = visibleName.isEmpty() ? OdString(OD_T("TabCtx")) : visibleName + OD_T("_TabCtx");
  bool described = false;
  {
    OdPropContext tabs = ctx.addProperty(tabName, OdString(), OD_T("tabcontrol"));
    // Its row shows a name of its own, not the record's class.
    tabs.setVisibleName(tr("IFC"));
    {
      OdPropContext base = tabs.addCategory(OD_T("Base"));
      base.setVisibleName(tr("Base"));
      // The root part declines to describe itself without a path. The rows end up below this name,
      // and setPropertyValueHelper removes the same prefix from an edit.
      kvnADbBimRoot::setPath(OD_T("kvnADbBimRoot"));
      try
      {
        described = kvnADbBimRoot::getPropertyValuesHelper(base, tr("General"));
      }
      catch (...)
      {
        setOwnerHistory(ownerHistory);
        throw;
      }
      if (described)
      {
        base.addProperty(getPredefinedTypePropPath(), kvn::bim::type::getWallTypeEnumAsOdString(m_predefinedType),
                         OD_T("combo"))
          .setVisibleName(OD_T("Predefined type"));
        // Enabled just while the predefined type is the user-defined one, which matches the edit
        // below that drops the text in other cases.
        base.addProperty(getUserPredefinedTypePropPath(), m_userPredefinedType, OD_T("string"))
          .setVisibleName(OD_T("User defined type"))
          .attr(OD_T("Enabled"), OdPropContext::valueToString(
                                   nullptr, OdVariant(m_predefinedType == kvn::bim::type::WALL_USERDEFINED),
                                   OD_T("string")));
      }
    }
    if (described)
    {
      tabs.addCategory(OD_T("tabPropSets")).setVisibleName(tr("Properties"));
      tabs.addCategory(OD_T("tabQuantSets")).setVisibleName(tr("Quantities"));
    }
  }
  setOwnerHistory(ownerHistory);
  return described;
}

bool kvnADbBimWall::setPropertyValueHelper(const OdString& path, const OdString& value, OdPropSource::Action_t& action)
{
  if (path == getPredefinedTypePropPath())
  {
    try
    {
      m_predefinedType = kvn::bim::type::getOdStringAsWallTypeEnum(value);
    }
    catch (const OdError&)
    {
      // A text that names no wall type does not fail the edit but selects the user-defined type.
      // The entered text itself is not kept as the user-defined name; that takes a second edit.
      m_predefinedType = kvn::bim::type::WALL_USERDEFINED;
    }
    action = kBimAction;
    return true;
  }
  if (path == getUserPredefinedTypePropPath())
  {
    // For another wall type the text is dropped, yet the edit counts as handled so that the caller
    // does not look for a different receiver.
    if (m_predefinedType == kvn::bim::type::WALL_USERDEFINED)
      m_userPredefinedType = value;
    action = kBimAction;
    return true;
  }
  // Turns a path such as "kvnADbBimRoot/" plus the name field into the bare field name that the
  // root part compares with.
  const OdString rest = kvn::bim::delPath(path, kvnADbBimRoot::getPath() + OD_T("/"));
  if (!kvnADbBimRoot::setPropertyValueHelper(rest, value, action))
    return false;
  action = kBimAction;
  return true;
}

bool kvnADbBimWall::getPropertyPossibleValuesHelper(const OdString& path, OdArray<OdString>& values,
                                                    OdArray<OdString>&)
{
  // The predefined type is the one field with a fixed choice. The third argument is not filled.
  if (path != getPredefinedTypePropPath())
    return false;
  kvn::bim::type::getWallTypeEnumAsOdStringArray(values);
  return true;
}

// Spatial structure element ---------------------------------------------------

kvnADbBimSpacialStructureElement::~kvnADbBimSpacialStructureElement() = default;

OdResult kvnADbBimSpacialStructureElement::dwgInFieldsHelper(OdDbDwgFiler* pFiler)
{
  // The root part refuses a null filer.
  if (OdResult res = kvnADbBimRoot::dwgInFieldsHelper(pFiler))
    return res;
  return kvn::bim::readStampedPart(pFiler, kStamp, [&]() -> OdResult {
    // The flag in front of the text keeps a missing long name apart from an empty one. Without the
    // flag set there is no string in the record, so reading one would consume the next field.
    const bool hasLongName = pFiler->rdBool();
    const OdString longName = hasLongName ? pFiler->rdString() : OdString();
    std::vector<OdDbObjectId> lists[3];
    // An error here leaves the lambda before anything has been stored, even if an earlier list was
    // read in full.
    for (std::vector<OdDbObjectId>& list : lists)
      if (OdResult res = kvn::bim::readIds(pFiler, list, getDatabase()))
        return res;
    boost::optional<kvn::bim::type::ElementCompositionEnum> composition;
    // The composition type is optional in the same way. Its number is checked against the
    // enumeration's range, from COMPLEX to unset, before it is used.
    if (pFiler->rdBool())
      composition = odDbCheckedEnum(pFiler->rdInt32(), OdIfc4x3_rc4::IfcElementCompositionEnum_COMPLEX,
                                    OdIfc4x3_rc4::IfcElementCompositionEnum_unset, L"the composition type");
    // Cleared first so that a record without a long name removes one the object had before.
    m_longName = boost::none;
    if (hasLongName)
      m_longName = longName;
    // The list positions follow the order in the writer: contained elements, then servicing
    // systems, then referenced elements.
    m_containsElements.swap(lists[0]);
    m_servicedBySystems.swap(lists[1]);
    m_referencesElements.swap(lists[2]);
    m_compositionType = composition;
    return eOk;
  });
}

void kvnADbBimSpacialStructureElement::dwgOutFieldsHelper(OdDbDwgFiler* pFiler) const
{
  if (!pFiler)
    return;
  kvnADbBimRoot::dwgOutFieldsHelper(pFiler);
  pFiler->wrInt64(OdInt64(kStamp));
  pFiler->wrBool(bool(m_longName));
  if (m_longName)
    pFiler->wrString(*m_longName);
  // Nothing in the record names the lists, so their order alone tells them apart. Swapping two of
  // them here would silently exchange them for the reader.
  for (const std::vector<OdDbObjectId>* list : {&m_containsElements, &m_servicedBySystems, &m_referencesElements})
    kvn::bim::writeIds(pFiler, *list);
  pFiler->wrBool(bool(m_compositionType));
  if (m_compositionType)
    pFiler->wrInt32(OdInt32(*m_compositionType));
}
