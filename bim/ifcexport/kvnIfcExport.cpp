/*
 * Runs the IFC export command: it asks for a path, fills a new IFC 4.3 file from the drawing's BIM
 * project and writes it to disk last. The spatial tree goes first, from project over site and
 * buildings to storeys, and then one pass over model space adds the walls, lawns and imported
 * products. An ExportState is carried through it all: it maps drawing handles to the instances
 * made for them, keeps the body context and the unit factor, and counts what was left out for the
 * closing messages. The tree has to be complete before the walls, because a wall finds its
 * container and its shape context in that state. The writers share one convention: a null id in
 * gives a null id out, while a set id that cannot be opened as the wanted class throws.
 */
#include "kvnIfcExport.h"
#include "kvnIfcBuildingProxyWriters.h"
#include "kvnIfcGeometryWriters.h"

#include "kvnBimIfcInterfaces.h"
#include "kvnDbBimActors.h"
#include "kvnDbBimSpatial.h"
#include "kvnIBimModule.h"
#include "kvnIfcCommands.h"
#include "kvnIfcCreationHelpers.h"
#include "kvnIfcServices.h"

#include "IkvnDrawingUnits.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbEntity.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdRxClass.h"
#include "OdUnitsFormatter.h"

#include <QCoreApplication>
#include <QStringList>


namespace kvn
{
namespace ifc
{
namespace exporting
{
namespace
{
using namespace OdIfc4x3_rc4;

// A drawing object of that class; 21 for an id that leads nowhere.
template <class T> OdSmartPtr<T> openAs(const OdDbObjectId& id)
{
  // Tested before opening, so a null, invalid or erased id ends in one and the same error,
  // whatever the open itself would raise.
  if (!id.isValid() || id.isErased())
    throw OdError(eNullObjectId);
  OdDbObjectPtr object = id.safeOpenObject();
  // The cast accepts derived classes too. writePostalAddress relies on that: it opens any address
  // as kvnDbBimAddress and then asks whether it is a postal one.
  OdSmartPtr<T> typed = T::cast(object);
  if (typed.isNull())
    throw OdError_NotThatKindOfClass(object->isA(), T::desc());
  return typed;
}

// The handle as a number is the key of the maps in ExportState. Handles are unique within one
// database only, which suffices because an export reads a single drawing.
OdUInt64 handleOf(const OdDbObjectId& id) { return OdUInt64(id.getHandle()); }

// A set attribute must hold; a list that cannot be had is the data access
// layer's 380, any other refused value an invalid input.
void check(bool ok)
{
  if (!ok)
    throw OdError(eInvalidInput);
}
void checkList(bool ok)
{
  if (!ok)
    OdDAI::throwAggregateDoesNotExist("OdDAI::Aggr::instance");
}

// A reference set only when there is something to refer to.
template <class I, class C> void setRef(I* instance, bool (C::*set)(const OdDAIObjectId&), const OdDAIObjectId& id)
{
  if (!id.isNull())
    check((instance->*set)(id));
}
template <class I, class C> void setRefs(I* instance, bool (C::*set)(const OdDAIObjectIds&), const OdDAIObjectIds& ids)
{
  if (!ids.isEmpty())
    checkList((instance->*set)(ids));
}

// Every text passes the file's STEP encoding (465 when it refuses it). The
// model keeps texts as they read; the file is encoded as it is written.
OdString text(const OdString& value)
{
  // Called only for the error it raises on a text that cannot be encoded; the encoded result is
  // dropped and the text goes on unchanged.
  kvn::bim::getOdAnsiString(value);
  return value;
}
// A fixed identification field: up to its padding, trailing blanks trimmed.
OdString identification(const kvn::bim::Identifier& identifier)
{
  // Trimming works on the QString from the end, so blanks inside the field stay: "A 1   " gives "A
  // 1". A field of blanks alone gives an empty string, which the person and organization writers
  // take as not set.
  QString value = kvn::bim::getIdentifierAsOdString(identifier).toQString();
  while (!value.isEmpty() && value.at(value.size() - 1).isSpace())
    value.chop(1);
  return text(OdString::fromQString(value));
}
OdStringArray texts(const std::vector<OdString>& values)
{
  OdStringArray out;
  for (const OdString& v : values)
    out.append(text(v));
  return out;
}
// Lower and Upper are there only so that lists of any bounds are accepted; the bounds are not
// checked here. The result refers into the list passed, so when that is a temporary it must be
// used within the same expression or copied, as writePerson and writePostalAddress do.
template <class T, OdInt64 Lower, OdInt64 Upper>
const std::vector<T>& items(const kvn::bim::aggr::List<T, Lower, Upper>& list)
{
  return list.items;
}

// The instances of a list of drawing objects, each by its writer.
OdDAIObjectIds writeAll(OdDAI::Model* model, const std::vector<OdDbObjectId>& ids,
                        OdDAIObjectId (*writer)(OdDAI::Model*, const OdDbObjectId&))
{
  OdDAIObjectIds out;
  for (const OdDbObjectId& id : ids)
  {
    // A null id in the list yields a null instance and is skipped, so the result can be shorter
    // than the input. An erased id is not skipped: the writer's openAs throws.
    const OdDAIObjectId written = writer(model, id);
    if (!written.isNull())
      out.append(written);
  }
  return out;
}

// Gives the schema's spelling of the enumeration item. A null result means no known item, and
// writeSpatialElementAttributes then leaves the attribute unset.
const char* compositionText(kvn::bim::type::ElementCompositionEnum value)
{
  switch (value)
  {
  case IfcElementCompositionEnum_COMPLEX: return "COMPLEX";
  case IfcElementCompositionEnum_ELEMENT: return "ELEMENT";
  case IfcElementCompositionEnum_PARTIAL: return "PARTIAL";
  default: return nullptr;
  }
}

const char* ascii(const OdString& value)
{
  // The setters for enumerations take a plain character pointer, so the converted text needs
  // storage that outlives this function. Each call on the same thread overwrites it: use the
  // pointer at once, and never hold two results of ascii together.
  static thread_local OdAnsiString buffer;
  buffer = OdAnsiString(value);
  return buffer.c_str();
}

OdDAIObjectId cartesianPoint(OdDAI::Model* model, double x, double y, double z)
{
  IfcCartesianPointPtr point = kvn::ifc::createIfc4x3Instance<IfcCartesianPoint>(model);
  OdDoubleArray xyz;
  xyz.append(x);
  xyz.append(y);
  xyz.append(z);
  checkList(point->setCoordinates(xyz));
  return point->id();
}

// No prefix is set, so "METRE" means whole metres, not millimetres or the like. That has to agree
// with the factor in LengthFactorScope that scales the lengths written.
OdDAIObjectId siUnit(OdDAI::Model* model, const char* type, const char* name)
{
  IfcSIUnitPtr unit = kvn::ifc::createIfc4x3Instance<IfcSIUnit>(model);
  check(unit->setUnitType(type));
  check(unit->setName(name));
  return unit->id();
}

// A new relation: a GlobalId of its own, the owner history given.
template <class Relation> OdSmartPtr<Relation> relation(OdDAI::Model* model, const OdDAIObjectId& ownerHistory)
{
  OdSmartPtr<Relation> rel = kvn::ifc::createIfc4x3Instance<Relation>(model);
  // Each relation gets a newly generated GlobalId because no drawing object stands behind it that
  // could supply a lasting one. Project, site, buildings, storeys and walls take theirs from the
  // drawing in writeRootAttributes.
  check(OdIfc::Utils::assignGlobalId(rel.get()));
  if (!ownerHistory.isNull())
    check(rel->setOwnerHistory(ownerHistory));
  return rel;
}

// The schema wants at least one related object: nothing relates none.
OdDAIObjectId aggregates(OdDAI::Model* model, const OdDAIObjectId& relating, const OdDAIObjectIds& related,
                         const OdDAIObjectId& ownerHistory)
{
  // An empty list is an ordinary case, such as a site without buildings or a building without
  // storeys. It makes no instance and gives a null id.
  if (related.isEmpty())
    return OdDAIObjectId();
  IfcRelAggregatesPtr rel = relation<IfcRelAggregates>(model, ownerHistory);
  check(rel->setRelatingObject(relating));
  checkList(rel->setRelatedObjects(related));
  return rel->id();
}

// Gives the factor that turns a drawing length into metres; a drawing in millimetres gives 0.001,
// so a length of 3000 is written as 3. The application's unit service decides when there is one,
// otherwise the toolkit's own table.
double metresPerDrawingUnit(OdDbDatabase* pDb)
{
  IkvnDrawingUnits* app = kvnFindService<IkvnDrawingUnits>();
  if (app)
    return app->unitConversionFactor(kvnDrawingUnit(pDb), OdDb::kUnitsMeters);
  return OdUnitsFormatter::metersPerUnit(kvnDrawingUnit(pDb));
}
} // namespace

// Fills in the parts of the STEP header that describe the content and its origin. Both header
// entities must already exist in the file; a missing one or one of another type throws before
// anything is changed.
void writeIfcHeader(OdIfcFile* file)
{
  if (!file)
    throw OdError(eNullPtr);
  OdDAI::OdHeaderSectionPtr header = file->getHeaderSection();
  if (header.isNull())
    throw OdError(eNullEntityPointer);
  OdDAI::OdHeaderEntityPtr description = header->getEntityByType(OdDAI::OdHeaderEntity::kFileDescription);
  OdDAI::OdHeaderEntityPtr name = header->getEntityByType(OdDAI::OdHeaderEntity::kFileName);
  if (description.isNull() || name.isNull())
    throw OdError(eNullEntityPointer);
  OdDAI::FileDescription* fileDescription = dynamic_cast<OdDAI::FileDescription*>(description.get());
  OdDAI::FileName* fileName = dynamic_cast<OdDAI::FileName*>(name.get());
  if (!fileDescription || !fileName)
    throw OdError(eIllegalEntityType);
  // The header fields are lists, so each is cleared before its one entry is appended; otherwise
  // entries already there would remain beside it.
  fileDescription->description.clear();
  fileDescription->description.append(OdAnsiString("ViewDefinition [CoordinationView]"));
  fileName->author.clear();
  fileName->author.append(OdAnsiString("KVN Bim Plugin"));
  fileName->organization.clear();
  fileName->organization.append(OdAnsiString("Brovane International"));
}

// Sets the attributes every rooted instance has. The GlobalId comes from the drawing object, which
// keeps the IFC identity tied to that object. A wall must therefore have had its missing data
// filled in before this call, as writeWall does. The owner history is written anew on each call,
// not looked up in ExportState.
void writeRootAttributes(OdDAI::Model* model, const kvnADbBimRoot& object, IfcRoot* instance)
{
  check(instance->setGlobalId(OdString(kvn::bim::getOdIfcGUID(object.getGlobalId()).text())));
  setRef(instance, &IfcRoot::setOwnerHistory, writeOwnerHistory(model, object.getOwnerHistory()));
  check(instance->setName(text(object.getName())));
  check(instance->setDescription(text(object.getDescription())));
}

void writeSpatialElementAttributes(OdDAI::Model* model, const kvnADbBimSpacialStructureElement& object,
                                   IfcSpatialStructureElement* instance)
{
  writeRootAttributes(model, object, instance);
  // Long name and composition type are optional on the drawing object; when absent, the attribute
  // stays unset instead of becoming an empty text.
  if (object.getLongName())
    check(instance->setLongName(text(*object.getLongName())));
  if (object.getCompositionType())
    if (const char* item = compositionText(*object.getCompositionType()))
      check(instance->setCompositionType(item));
}

// Writes the project with its geometric context and units. The body sub-context goes out through
// bodyContext, which may be null. The caller stores it in ExportState, and every wall's shape
// representation refers to it, so this has to run before any product is written.
OdDAIObjectId writeProject(OdDAI::Model* model, const OdDbObjectId& id, OdDAIObjectId* bodyContext)
{
  if (!model || id.isNull())
    return OdDAIObjectId();
  kvnDbBimProjectPtr project = openAs<kvnDbBimProject>(id);
  IfcProjectPtr instance = createIfcProject(model);
  writeRootAttributes(model, *project, instance.get());
  check(instance->setLongName(text(project->getLongName())));
  check(instance->setPhase(text(project->getPhase())));

  // The model context at the origin and its body view, which the walls name.
  IfcAxis2Placement3DPtr origin = createIfcAxis2Placement3D(model);
  check(origin->setLocation(cartesianPoint(model, 0, 0, 0)));
  IfcGeometricRepresentationContextPtr context = createIfcGeometricRepresentationContext(model);
  check(context->setContextType(OD_T("Model")));
  check(context->setCoordinateSpaceDimension(3));
  check(context->setPrecision(1e-5));
  check(context->setWorldCoordinateSystem(origin->id()));
  IfcGeometricRepresentationSubContextPtr body = createIfcGeometricRepresentationSubContext(model);
  check(body->setContextIdentifier(OD_T("Body")));
  check(body->setContextType(OD_T("Model")));
  check(body->setParentContext(context->id()));
  check(body->setTargetScale(1.0));
  check(body->setTargetView("MODEL_VIEW"));
  // Only the model context is listed on the project; the body view belongs to it through its
  // parent context.
  OdDAIObjectIds contexts;
  contexts.append(context->id());
  checkList(instance->setRepresentationContexts(contexts));
  if (bodyContext)
    *bodyContext = body->id();

  // Lengths in metres: the walls are written in metres whatever the drawing's unit.
  IfcUnitAssignmentPtr units = kvn::ifc::createIfc4x3Instance<IfcUnitAssignment>(model);
  OdDAIObjectIds unitIds;
  unitIds.append(siUnit(model, "LENGTHUNIT", "METRE"));
  unitIds.append(siUnit(model, "AREAUNIT", "SQUARE_METRE"));
  unitIds.append(siUnit(model, "VOLUMEUNIT", "CUBIC_METRE"));
  unitIds.append(siUnit(model, "PLANEANGLEUNIT", "RADIAN"));
  checkList(units->setUnits(unitIds));
  check(instance->setUnitsInContext(units->id()));
  return instance->id();
}

// Writes the history and, below it, the users and applications it names, each through its own
// writer. A null reference in the drawing comes back as a null id, and setRef then leaves that
// attribute unset.
OdDAIObjectId writeOwnerHistory(OdDAI::Model* model, const OdDbObjectId& id)
{
  if (!model || id.isNull())
    return OdDAIObjectId();
  kvnDbBimOwnerHistoryPtr history = openAs<kvnDbBimOwnerHistory>(id);
  IfcOwnerHistoryPtr instance = createIfcOwnerHistory(model);
  setRef(instance.get(), &IfcOwnerHistory::setOwningUser,
         writePersonAndOrganization(model, history->getOwningUser()));
  setRef(instance.get(), &IfcOwnerHistory::setOwningApplication,
         writeApplication(model, history->getOwningApplication()));
  // ascii's buffer is reused by the next line, which works because each setter has finished with
  // the pointer before the following call overwrites it.
  check(instance->setState(ascii(kvn::bim::type::getStateEnumAsOdString(history->getState()))));
  check(instance->setChangeAction(ascii(kvn::bim::type::getChangeActionEnumAsOdString(history->getChangeAction()))));
  check(instance->setLastModifiedDate(history->getLastModifiedDate()));
  setRef(instance.get(), &IfcOwnerHistory::setLastModifyingUser,
         writePersonAndOrganization(model, history->getLastModifyingUser()));
  setRef(instance.get(), &IfcOwnerHistory::setLastModifyingApplication,
         writeApplication(model, history->getLastModifyingApplication()));
  check(instance->setCreationDate(history->getCreationDate()));
  return instance->id();
}

OdDAIObjectId writeApplication(OdDAI::Model* model, const OdDbObjectId& id)
{
  if (!model || id.isNull())
    return OdDAIObjectId();
  kvnDbBimApplicationPtr application = openAs<kvnDbBimApplication>(id);
  IfcApplicationPtr instance = createIfcApplication(model);
  setRef(instance.get(), &IfcApplication::setApplicationDeveloper,
         writeOrganization(model, application->getApplicationDeveloper()));
  check(instance->setVersion(text(application->getVersion())));
  check(instance->setApplicationFullName(text(application->getApplicationFullName())));
  // Written even when it is empty, since IFC requires an application identifier. For persons and
  // organizations the identification is optional and is left out when empty.
  check(instance->setApplicationIdentifier(identification(application->getApplicationIdentifier())));
  return instance->id();
}

OdDAIObjectId writeActorRole(OdDAI::Model* model, const OdDbObjectId& id)
{
  if (!model || id.isNull())
    return OdDAIObjectId();
  kvnDbBimActorRolePtr role = openAs<kvnDbBimActorRole>(id);
  IfcActorRolePtr instance = kvn::ifc::createIfc4x3Instance<IfcActorRole>(model);
  check(instance->setRole(ascii(kvn::bim::type::getRoleEnumAsOdString(role->getRole()))));
  // The user-defined role and the description are optional in IFC, so an empty text in the drawing
  // is taken as no value.
  if (!role->getUserDefinedRole().isEmpty())
    check(instance->setUserDefinedRole(text(role->getUserDefinedRole())));
  if (!role->getDescription().isEmpty())
    check(instance->setDescription(text(role->getDescription())));
  return instance->id();
}

OdDAIObjectId writeOrganization(OdDAI::Model* model, const OdDbObjectId& id)
{
  if (!model || id.isNull())
    return OdDAIObjectId();
  kvnDbBimOrganizationPtr organization = openAs<kvnDbBimOrganization>(id);
  IfcOrganizationPtr instance = createIfcOrganization(model);
  const OdString identifier = identification(organization->getIdentification());
  if (!identifier.isEmpty())
    check(instance->setIdentification(identifier));
  check(instance->setName(text(organization->getName())));
  check(instance->setDescription(text(organization->getDescription())));
  // Each role and address becomes a separate instance before the list is set. When none results,
  // setRefs leaves the attribute unset.
  setRefs(instance.get(), &IfcOrganization::setRoles,
          writeAll(model, items(organization->getRoles()), &writeActorRole));
  setRefs(instance.get(), &IfcOrganization::setAddresses,
          writeAll(model, items(organization->getAddresses()), &writePostalAddress));
  return instance->id();
}

OdDAIObjectId writePerson(OdDAI::Model* model, const OdDbObjectId& id)
{
  if (!model || id.isNull())
    return OdDAIObjectId();
  kvnDbBimPersonPtr person = openAs<kvnDbBimPerson>(id);
  IfcPersonPtr instance = createIfcPerson(model);
  const OdString identifier = identification(person->getIdentification());
  if (!identifier.isEmpty())
    check(instance->setIdentification(identifier));
  check(instance->setFamilyName(text(person->getFamilyName())));
  check(instance->setGivenName(text(person->getGivenName())));
  // Pairs each list of names with its setter so that one loop treats the three alike. The values
  // are copied because the lists from the getters need not outlive the initializer.
  struct Names
  {
    std::vector<OdString> values;
    bool (IfcPerson::*set)(const OdStringArray&);
  };
  const Names lists[] = {{items(person->getMiddleNames()), &IfcPerson::setMiddleNames},
                         {items(person->getPrefixTitles()), &IfcPerson::setPrefixTitles},
                         {items(person->getSuffixTitles()), &IfcPerson::setSuffixTitles}};
  // An absent list is skipped, not set empty, as setRefs does for references.
  for (const Names& names : lists)
    if (!names.values.empty())
      checkList((instance.get()->*names.set)(texts(names.values)));
  setRefs(instance.get(), &IfcPerson::setRoles, writeAll(model, items(person->getRoles()), &writeActorRole));
  setRefs(instance.get(), &IfcPerson::setAddresses,
          writeAll(model, items(person->getAddresses()), &writePostalAddress));
  return instance->id();
}

// Joins a person and an organization. Both are written in full below this instance, with their own
// roles and addresses, apart from the roles held by the pair itself.
OdDAIObjectId writePersonAndOrganization(OdDAI::Model* model, const OdDbObjectId& id)
{
  if (!model || id.isNull())
    return OdDAIObjectId();
  kvnDbBimPersonAndOrganizationPtr actor = openAs<kvnDbBimPersonAndOrganization>(id);
  IfcPersonAndOrganizationPtr instance = createIfcPersonAndOrganization(model);
  setRef(instance.get(), &IfcPersonAndOrganization::setThePerson, writePerson(model, actor->getThePerson()));
  setRef(instance.get(), &IfcPersonAndOrganization::setTheOrganization,
         writeOrganization(model, actor->getTheOrganization()));
  setRefs(instance.get(), &IfcPersonAndOrganization::setRoles,
          writeAll(model, items(actor->getRoles()), &writeActorRole));
  return instance->id();
}

OdDAIObjectId writeSite(OdDAI::Model* model, const OdDbObjectId& id)
{
  if (!model || id.isNull())
    return OdDAIObjectId();
  kvnDbBimSitePtr site = openAs<kvnDbBimSite>(id);
  IfcSitePtr instance = createIfcSite(model);
  writeSpatialElementAttributes(model, *site, instance.get());
  check(instance->setLandTitleNumber(text(site->getLandTitleNumber())));
  // A site without an address has a null id here, which passes through writePostalAddress and
  // setRef as nothing to set.
  setRef(instance.get(), &IfcSite::setSiteAddress, writePostalAddress(model, site->getSiteAddress()));
  return instance->id();
}

// Writes one building. The caller must hold a LengthFactorScope with the drawing's factor, because
// the two elevations are scaled by the current one; writeBimProject keeps such a scope open to its
// end.
OdDAIObjectId writeBuilding(OdDAI::Model* model, const OdDbObjectId& id)
{
  if (!model || id.isNull())
    return OdDAIObjectId();
  kvnDbBimBuildingPtr building = openAs<kvnDbBimBuilding>(id);
  IfcBuildingPtr instance = createIfcBuilding(model);
  writeSpatialElementAttributes(model, *building, instance.get());
  // Lengths of the drawing, in the model's unit as the walls' coordinates.
  const double factor = kvn::ifc::LengthFactorScope::current();
  check(instance->setElevationOfRefHeight(building->getElevationOfRefHeight() * factor));
  check(instance->setElevationOfTerrain(building->getElevationOfTerrain() * factor));
  setRef(instance.get(), &IfcBuilding::setBuildingAddress, writePostalAddress(model, building->getBuildingAddress()));
  return instance->id();
}

OdDAIObjectId writeBuildingStorey(OdDAI::Model* model, const OdDbObjectId& id)
{
  if (!model || id.isNull())
    return OdDAIObjectId();
  kvnDbBimBuildingStoreyPtr storey = openAs<kvnDbBimBuildingStorey>(id);
  IfcBuildingStoreyPtr instance = createIfcBuildingStorey(model);
  writeSpatialElementAttributes(model, *storey, instance.get());
  // Scaled like the elevations of the building: with a factor of 0.001, a storey at 3500 drawing
  // units is written at 3.5 metres.
  check(instance->setElevation(storey->getElevation() * kvn::ifc::LengthFactorScope::current()));
  return instance->id();
}

// Writes any address of the drawing as a postal address. Purpose and description come from the
// base class; the location fields follow only when the object really is a postal address.
OdDAIObjectId writePostalAddress(OdDAI::Model* model, const OdDbObjectId& id)
{
  if (!model || id.isNull())
    return OdDAIObjectId();
  kvnDbBimAddressPtr base = openAs<kvnDbBimAddress>(id);
  IfcPostalAddressPtr instance = createIfcPostalAddress(model);
  check(instance->setPurpose(ascii(kvn::bim::type::getAddressTypeEnumAsOdString(base->getPurpose()))));
  check(instance->setDescription(text(base->getDescription())));
  check(instance->setUserDefinedPurpose(text(base->getUserDefinedPurpose())));
  // A plain address has only these; IFC knows no plain address instance.
  kvnDbBimPostalAddressPtr address = kvnDbBimPostalAddress::cast(base);
  if (address.isNull())
    return instance->id();
  check(instance->setInternalLocation(text(address->getInternalLocation())));
  const std::vector<OdString> lines = items(address->getAddressLines());
  // The lines are set only when there are some; the single text fields below are set even when
  // empty.
  if (!lines.empty())
    checkList(instance->setAddressLines(texts(lines)));
  check(instance->setPostalBox(text(address->getPostalBox())));
  check(instance->setTown(text(address->getTown())));
  check(instance->setRegion(text(address->getRegion())));
  check(instance->setPostalCode(text(address->getPostalCode())));
  check(instance->setCountry(text(address->getCountry())));
  return instance->id();
}

// Checks file, module and drawing first, then writes the tree from the top down and leaves the
// products of model space to the last call. Errors are thrown, not returned, so a failure ends the
// export before the file is written to disk.
void writeBimProject(OdIfcFile* file, OdDbDatabase* pDb, ExportState& state)
{
  OdDAI::ModelPtr model = file ? file->getModel(OdDAI::Model::kReadWrite) : OdDAI::ModelPtr();
  // Any IFC 4.3 schema the toolkit names.
  if (model.isNull() || model->underlyingSchemaName().left(6) != OdAnsiString("IFC4X3"))
    throw OdError(eNullEntityPointer);
  IkvnBimModule* module = getBimModule();
  if (!module)
    throw OdError(eNullPtr);
  if (!pDb)
    throw OdError(eNullObjectId);
  // Kept in the state as well as in the scope, since writeModelSpaceProducts and writeWall open
  // scopes of their own from it. The scope here covers the elevations of buildings and storeys.
  state.metresPerUnit = metresPerDrawingUnit(pDb);
  const kvn::ifc::LengthFactorScope metres(state.metresPerUnit);

  // The command's own drawing, read without making anything in it.
  OdDbDictionaryPtr dictionary = openAs<OdDbDictionary>(module->getBimDictId(pDb, false));
  // A drawing without the BIM dictionary or without a project entry ends here with openAs's error,
  // before any instance has been made.
  kvnDbBimProjectPtr project = openAs<kvnDbBimProject>(dictionary->getAt(module->getBimProjectKey()));
  const OdDAIObjectId projectInstance = writeProject(model.get(), project->objectId(), &state.bodyContext);
  // state.instances leads from a drawing handle to its IFC instance. writeWall looks up a wall's
  // parent structure and owner history in it, so each structure written below is entered as well.
  state.instances[handleOf(project->objectId())] = projectInstance;

  const OdDbObjectId historyId = project->getOwnerHistory();
  // Opened only to insist that the history exists and has the right class. writeOwnerHistory alone
  // would accept a null id and return a null instance, which would then be entered in the state.
  openAs<kvnDbBimOwnerHistory>(historyId);
  const OdDAIObjectId history = writeOwnerHistory(model.get(), historyId);
  state.instances[handleOf(historyId)] = history;

  const OdDbObjectId siteId = project->getSite();
  kvnDbBimSitePtr site = openAs<kvnDbBimSite>(siteId);
  const OdDAIObjectId siteInstance = writeSite(model.get(), siteId);
  state.instances[handleOf(siteId)] = siteInstance;
  aggregates(model, projectInstance, OdDAIObjectIds{siteInstance}, history);

  // The buildings are written and related to the site first; their storeys follow in a second
  // loop.
  OdDAIObjectIds buildings;
  for (const OdDbObjectId& buildingId : site->getBuildings())
  {
    // This throws on a null id, which writeBuilding would answer with a null instance. So each
    // pass appends exactly one real instance, and buildings[i] stays in step with the site's i-th
    // building in the loop below.
    openAs<kvnDbBimBuilding>(buildingId);
    const OdDAIObjectId building = writeBuilding(model.get(), buildingId);
    buildings.append(building);
    state.instances[handleOf(buildingId)] = building;
  }
  aggregates(model, siteInstance, buildings, history);

  for (unsigned i = 0; i < buildings.size(); ++i)
  {
    const OdDbObjectId& buildingId = site->getBuildings()[i];
    kvnDbBimBuildingPtr building = openAs<kvnDbBimBuilding>(buildingId);
    OdDAIObjectIds storeys;
    for (const OdDbObjectId& storeyId : building->getBuildingStoreys())
    {
      kvnDbBimBuildingStoreyPtr storey = openAs<kvnDbBimBuildingStorey>(storeyId);
      const OdDAIObjectId storeyInstance = writeBuildingStorey(model.get(), storeyId);
      storeys.append(storeyInstance);
      state.instances[handleOf(storeyId)] = storeyInstance;
      // Its relation is made once the walls of its set are written, and only when it holds one.
      ExportState::StoreyContainment containment;
      containment.storey = storeyInstance;
      containment.ownerHistory = history;
      for (const OdDbObjectId& element : storey->getBuildingElements())
      {
        // A dead reference in a storey's list stops the export here; it is not dropped silently.
        if (!element.isValid() || element.isErased())
          throw OdError(eNullObjectId);
        // An element lies in one container only: the first storey that lists it.
        if (state.heldByStorey.emplace(handleOf(element), state.storeys.size()).second)
          containment.elements.push_back(element);
      }
      // heldByStorey has already recorded this storey's position as the size of the list before
      // the push, so nothing else may be added to state.storeys during the element loop. If the
      // first two storeys both list wall W, it is entered with 0; the second emplace fails and W
      // stays out of storey 1's elements.
      state.storeys.push_back(containment);
    }
    aggregates(model, buildings[i], storeys, history);
  }
  // Comes last because it needs the body context, the instance map and the storeys' element lists,
  // all filled above.
  writeModelSpaceProducts(pDb, file, state, historyId, siteId);
}

// Writes the products in three steps: walls one by one, then lawns and imported products, and
// finally the storeys' relations to the walls. The relations must wait, since only then is it
// known which listed elements produced an instance.
void writeModelSpaceProducts(OdDbDatabase* pDb, OdIfcFile* file, ExportState& state,
                             const OdDbObjectId& ownerHistoryId, const OdDbObjectId& siteId)
{
  OdDAI::ModelPtr model = file->getModelInMode();
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(true, true); !it->done(); it->step())
  {
    OdDbObjectPtr object = it->objectId().safeOpenObject();
    OdDbEntityPtr entity = OdDbEntity::cast(object);
    if (entity.isNull())
      throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
    // The BIM roles are C++ interfaces that an entity may or may not implement, hence
    // dynamic_cast. An entity is written as a wall only when it reports the wall kind and also
    // carries the wall data; one that fails either test can still be counted below.
    kvnIBimIfcExport* exported = dynamic_cast<kvnIBimIfcExport*>(entity.get());
    if (exported && exported->getBimType() == kvnIBimIfcExport::kWall && dynamic_cast<kvnADbBimWall*>(entity.get()))
      writeWall(model.get(), entity.get(), state, ownerHistoryId, siteId);
    else if (dynamic_cast<kvnIBimIfcDefaultProjectRepresentation*>(entity.get()))
      ++state.leftToProject[entity->isA()->name().toQString().toStdString()];
  }
  // The lawns, as they draw, and the imported products.
  {
    // Opened again from the state, so the lengths are scaled here without relying on the caller's
    // scope. It ends with this block, as the relations below hold no lengths.
    const kvn::ifc::LengthFactorScope metres(state.metresPerUnit);
    if (const OdResult res = kvn::ifc::appendLawnProxies(model.get(), kvn::ifc::kIfc4x3, pDb, state.bodyContext,
                                                         state.lawns))
      throw OdError(res);
    if (const OdResult res = kvn::ifc::appendImportedProxies(model.get(), kvn::ifc::kIfc4x3, pDb, state.bodyContext,
                                                             state.imported))
      throw OdError(res);
  }
  // One relation for each storey that holds walls. Elements that are no walls, or whose wall gave
  // no surface, are missing from state.walls and skipped: a storey listing three elements, one of
  // them without a body, relates two. With none left the relation is omitted, as IFC wants at
  // least one related element.
  for (const ExportState::StoreyContainment& storey : state.storeys)
  {
    OdDAIObjectIds walls;
    for (const OdDbObjectId& element : storey.elements)
    {
      const auto wall = state.walls.find(handleOf(element));
      if (wall != state.walls.end())
        walls.append(wall->second);
    }
    if (walls.isEmpty())
      continue;
    IfcRelContainedInSpatialStructurePtr contained =
      relation<IfcRelContainedInSpatialStructure>(model.get(), storey.ownerHistory);
    check(contained->setRelatingStructure(storey.storey));
    checkList(contained->setRelatedElements(walls));
  }
}

// The name a product without one gets: the type its entity names for its
// proxy, else its class's name without the "kvnDb" of the drawing's classes.
OdString productName(const OdDbEntity* entity)
{
  if (const kvnIBimIfcProxyExport* proxy = dynamic_cast<const kvnIBimIfcProxyExport*>(entity))
    if (!proxy->ifcProxyObjectType().isEmpty())
      return proxy->ifcProxyObjectType();
  const OdString name = entity->isA()->name();
  // "kvnDbBimSite" gives "BimSite". The length test keeps a class named just "kvnDb" from ending
  // up with an empty name, and names without the prefix are returned whole.
  return name.left(5) == OD_T("kvnDb") && name.getLength() > 5 ? name.mid(5) : name;
}

// Writes one wall with its shape and placement and, when no storey claims it, its containment. It
// may also change the drawing, filling in missing BIM data on the entity. The outcome reaches the
// other steps through ExportState, above all state.walls, which the storey relations are built
// from.
OdDAIObjectId writeWall(OdDAI::Model* model, OdDbEntity* entity, ExportState& state,
                        const OdDbObjectId& ownerHistoryId, const OdDbObjectId& siteId)
{
  kvnADbBimWall* wall = dynamic_cast<kvnADbBimWall*>(entity);
  if (!model || !wall)
    return OdDAIObjectId();
  // The body first: an entity that gives none is left out and leaves nothing behind.
  // The writers put its coordinates into the model's metres.
  IfcFaceBasedSurfaceModelPtr surface;
  {
    const kvn::ifc::LengthFactorScope metres(state.metresPerUnit);
    surface = wall->getIfcFaceBasedSurfaceModel(model);
  }
  if (surface.isNull())
  {
    // Counted for the command's message. This return comes before the entity is opened for
    // writing, so a wall without a body is not modified in the drawing either.
    ++state.leftOut;
    return OdDAIObjectId();
  }

  // The entity's BIM data completed on it, inside the command's undo.
  const bool validId = kvn::bim::getOdIfcGUID(wall->getGlobalId()).isValid();
  // Parent and GlobalId are judged while the entity is still open for reading; the results decide
  // both whether to upgrade it and what to fill in.
  const bool parentless = wall->getParentSpacialStructure().isNull();
  // The entity is opened for writing only when something is missing, so a complete wall stays
  // untouched. This has to happen before writeRootAttributes, which copies these values into the
  // IFC instance.
  if (!validId || wall->getOwnerHistory().isNull() || wall->getName().isEmpty() || wall->getDescription().isEmpty() ||
      parentless)
  {
    entity->upgradeOpen();
    entity->assertWriteEnabled();
    // The new id is stored on the entity and not just in the file, so the next export of the same
    // wall finds it valid and uses it again.
    if (!validId)
      wall->setGlobalId(kvn::bim::generateGloballyUniqueId());
    if (wall->getOwnerHistory().isNull())
      wall->setOwnerHistory(ownerHistoryId);
    if (wall->getName().isEmpty())
      wall->setName(productName(entity));
    if (wall->getDescription().isEmpty())
      wall->setDescription(kvn::bim::trNotAvailable());
    // The site stands in as parent. It is already in state.instances, so the lookup further down
    // finds it and the wall is contained in the site unless a storey holds it.
    if (parentless)
      wall->setParentSpacialStructure(siteId);
    entity->downgradeOpen();
  }

  // A wall, or the user-defined proxy the entity names for itself.
  IfcProductPtr instance;
  if (const kvnIBimIfcProxyExport* proxy = dynamic_cast<const kvnIBimIfcProxyExport*>(entity))
  {
    IfcBuildingElementProxyPtr element = kvn::ifc::createIfc4x3Instance<IfcBuildingElementProxy>(model);
    writeRootAttributes(model, *wall, element.get());
    // IFC asks for an object type when the predefined type is USERDEFINED, so this attribute and
    // the one set two lines below belong together. It is set by attribute name, the others by
    // their setters.
    check(element->putAttr("objecttype", OdRxValue(text(proxy->ifcProxyObjectType()))));
    check(element->setTag(text(proxy->ifcProxyTag())));
    check(element->setPredefinedType("USERDEFINED"));
    instance = element;
  }
  else
  {
    IfcWallPtr element = createIfcWall(model);
    writeRootAttributes(model, *wall, element.get());
    instance = element;
  }
  // The references run from the product down: product, definition shape, shape representation,
  // surface model. Each instance is built before the one that refers to it, so its id is at hand.
  IfcShapeRepresentationPtr shape = createIfcShapeRepresentation(model);
  check(shape->setContextOfItems(state.bodyContext));
  check(shape->setRepresentationIdentifier(OD_T("Body")));
  check(shape->setRepresentationType(OD_T("SurfaceModel")));
  checkList(shape->setItems(OdDAIObjectIds{surface->id()}));
  IfcProductDefinitionShapePtr definition = createIfcProductDefinitionShape(model);
  checkList(definition->setRepresentations(OdDAIObjectIds{shape->id()}));
  check(instance->setRepresentation(definition->id()));
  // A product with a shape has a placement: the world's, so its coordinates mean what they say.
  if (state.worldPlacement.isNull())
  {
    // Made for the first wall and then shared by all later ones through the state. No parent
    // placement is set, which in IFC makes it absolute; moving it would shift every wall at once.
    IfcAxis2Placement3DPtr origin = createIfcAxis2Placement3D(model);
    check(origin->setLocation(cartesianPoint(model, 0, 0, 0)));
    IfcLocalPlacementPtr placement = kvn::ifc::createIfc4x3Instance<IfcLocalPlacement>(model);
    check(placement->setRelativePlacement(origin->id()));
    state.worldPlacement = placement->id();
  }
  check(instance->setObjectPlacement(state.worldPlacement));
  const OdUInt64 entityHandle = handleOf(entity->objectId());
  // Entered before the returns below, because a wall held by a storey leaves at the next test and
  // is related later from this map.
  state.walls[entityHandle] = instance->id();

  // A wall a storey's relation holds is contained there alone.
  if (state.heldByStorey.count(entityHandle))
    return instance->id();
  // A parent that was not written as part of this project's tree has no instance, and the wall
  // then stays in the file without a containment relation.
  const auto structure = state.instances.find(handleOf(wall->getParentSpacialStructure()));
  if (structure == state.instances.end())
    return instance->id();
  OdDAIObjectId history;
  const auto known = state.instances.find(handleOf(wall->getOwnerHistory()));
  // Walls given the project's history above find it in the map and share that instance for the
  // relation. Any other history is written now and is not added to the map.
  history = known != state.instances.end() ? known->second : writeOwnerHistory(model, wall->getOwnerHistory());
  if (history.isNull())
    return instance->id();
  // Relates this one wall alone, unlike the storeys, which gather their walls in a single
  // relation.
  IfcRelContainedInSpatialStructurePtr contained = relation<IfcRelContainedInSpatialStructure>(model, history);
  check(contained->setRelatingStructure(structure->second));
  checkList(contained->setRelatedElements(OdDAIObjectIds{instance->id()}));
  return instance->id();
}
} // namespace exporting
} // namespace ifc
} // namespace kvn

// Runs the whole command. Errors thrown by the writers are not caught here; they leave through
// this function, and as writeFile comes near the end, nothing has been written to the chosen path
// by then.
void kvnCmdExportIfc::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr context(pCmdCtx);
  OdDbDatabase* pDb = context->database();
  OdDbUserIO* io = context->dbUserIO();

  OdStaticRxObject<kvnIfcServices> services;
  // The file goes before the run time, the run time before the services.
  kvnIfcRunTime runTime(false);

  OdString path;
  // The path is asked for first. Cancelling or typing a keyword ends the command quietly, before a
  // file is created or any wall in the drawing is completed.
  try
  {
    path = io->getFilePath(OdString::fromQString(QCoreApplication::translate("QObject", "Select an IFC file to export")),
                           OdEd::kGfpForSave, OdString(), OdString(), OdString(), OD_T("IFC files (*.ifc)|*.ifc"));
  }
  catch (const OdEdCancel&)
  {
    return;
  }
  catch (const OdEdKeyword&)
  {
    return;
  }
  OdIfcFilePtr file = services.createDatabase(OdIfcHostAppServices::kIfc4x3);
  if (file.isNull())
    return;
  kvn::ifc::exporting::writeIfcHeader(file);
  kvn::ifc::exporting::ExportState state;
  kvn::ifc::exporting::writeBimProject(file, pDb, state);
  // The notes on what was left out or converted are printed before the file is written, so they
  // appear even if the writing then fails.
  if (state.leftOut > 0)
    io->putString(OdString::fromQString(
      QCoreApplication::translate("QObject", "Wall-kind entities without a surface model, left out: %n", nullptr,
                                  state.leftOut)));
  if (state.imported > 0)
    io->putString(OdString::fromQString(QCoreApplication::translate(
      "QObject", "Imported IFC products written as building element proxies of their meshes: %n", nullptr,
      state.imported)));
  if (!state.leftToProject.empty())
  {
    QStringList kinds;
    // Each entry reads as count and class name, such as "2 kvnDbBimSite", and the entries are
    // joined by commas into one message.
    for (const auto& kind : state.leftToProject)
      kinds << QStringLiteral("%1 %2").arg(kind.second).arg(QString::fromStdString(kind.first));
    io->putString(OdString::fromQString(
      QCoreApplication::translate("QObject", "Left to the project's IFC (Save project as... in the BIM browser): %1")
        .arg(kinds.join(QStringLiteral(", ")))));
  }
  const OdResult written = file->writeFile(path, true);
  if (written != eOk)
  {
    // The file's own message is preferred because it can say more than the result code; the
    // general description of the code serves when there is none.
    const OdString reason = file->errorMessage().isEmpty() ? OdError(written).description() : file->errorMessage();
    io->putString(OdString::fromQString(QCoreApplication::translate("QObject", "The IFC file \"%1\" was not written: %2")
                                          .arg(path.toQString(), reason.toQString())));
  }
}
