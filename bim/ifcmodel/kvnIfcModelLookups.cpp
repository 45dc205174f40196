/*
 * Answers read-only questions about one IFC instance by following its attributes and inverse
 * relations. Type lookups turn an inverse into relation ids, open the live ones and take the
 * relating type; material lookups do the same with the associations, first for the element and
 * then for its building element types. Domains come from a table built on first use out of the
 * static class lists. A missing instance or relation comes back as a null id, null pointer, empty
 * text or false.
 */
#include "kvnIfcModelLookups.h"

#include "kvnIfcUnits.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kvn
{
namespace ifc
{
namespace
{
// The schema domains in the order they are tested, each with its classes.
const std::vector<std::pair<const char*, std::vector<const char*>>>& domainLists()
{
  // Class names must be written in lower case, since classifyDomain compares them letter for
  // letter with typeName() and folds no case. The keys and names are string literals, so the
  // pointers handed out stay good for the whole run. The order of the domains matters as well:
  // domainOfClass keeps the first one that lists a class.
  static const std::vector<std::pair<const char*, std::vector<const char*>>> lists = {
  {"architecture",
   {"ifcdoorliningproperties", "ifcdoorpanelproperties", "ifcpermeablecoveringproperties",
    "ifcwindowliningproperties", "ifcwindowpanelproperties"}},
  {"buildingcontrols",
   {"ifcactuator", "ifcactuatortype", "ifcalarm", "ifcalarmtype", "ifccontroller", "ifccontrollertype",
    "ifcflowinstrument", "ifcflowinstrumenttype", "ifcsensor", "ifcsensortype", "ifcunitarycontrolelement",
    "ifcunitarycontrolelementtype"}},
  {"constructionmgmt",
   {"ifcconstructionequipmentresource", "ifcconstructionequipmentresourcetype",
    "ifcconstructionmaterialresource", "ifcconstructionmaterialresourcetype", "ifcconstructionproductresource",
    "ifcconstructionproductresourcetype", "ifcconstructionresource", "ifcconstructionresourcetype",
    "ifccrewresource", "ifccrewresourcetype", "ifclaborresource", "ifclaborresourcetype",
    "ifcsubcontractresource", "ifcsubcontractresourcetype"}},
  {"electrical",
   {"ifcaudiovisualappliance", "ifcaudiovisualappliancetype", "ifccablecarrierfitting",
    "ifccablecarrierfittingtype", "ifccablecarriersegment", "ifccablecarriersegmenttype", "ifccablefitting",
    "ifccablefittingtype", "ifccablesegment", "ifccablesegmenttype", "ifccommunicationsappliance",
    "ifccommunicationsappliancetype", "ifcdistributionboard", "ifcdistributionboardtype",
    "ifcelectricappliance", "ifcelectricappliancetype", "ifcelectricdistributionboard",
    "ifcelectricdistributionboardtype", "ifcelectricflowstoragedevice", "ifcelectricflowstoragedevicetype",
    "ifcelectricflowtreatmentdevice", "ifcelectricflowtreatmentdevicetype", "ifcelectricgenerator",
    "ifcelectricgeneratortype", "ifcelectricmotor", "ifcelectricmotortype", "ifcelectrictimecontrol",
    "ifcelectrictimecontroltype", "ifcjunctionbox", "ifcjunctionboxtype", "ifclamp", "ifclamptype",
    "ifclightfixture", "ifclightfixturetype", "ifcmobiletelecommunicationsappliance",
    "ifcmobiletelecommunicationsappliancetype", "ifcmotorconnection", "ifcmotorconnectiontype", "ifcoutlet",
    "ifcoutlettype", "ifcprotectivedevice", "ifcprotectivedevicetrippingunit",
    "ifcprotectivedevicetrippingunittype", "ifcprotectivedevicetype", "ifcsolardevice", "ifcsolardevicetype",
    "ifcswitchingdevice", "ifcswitchingdevicetype", "ifctransformer", "ifctransformertype"}},
  {"hvac",
   {"ifcairterminal", "ifcairterminalbox", "ifcairterminalboxtype", "ifcairterminaltype",
    "ifcairtoairheatrecovery", "ifcairtoairheatrecoverytype", "ifcboiler", "ifcboilertype", "ifcburner",
    "ifcburnertype", "ifcchiller", "ifcchillertype", "ifccoil", "ifccoiltype", "ifccompressor",
    "ifccompressortype", "ifccondenser", "ifccondensertype", "ifccooledbeam", "ifccooledbeamtype",
    "ifccoolingtower", "ifccoolingtowertype", "ifcdamper", "ifcdampertype", "ifcductfitting",
    "ifcductfittingtype", "ifcductsegment", "ifcductsegmenttype", "ifcductsilencer", "ifcductsilencertype",
    "ifcengine", "ifcenginetype", "ifcevaporativecooler", "ifcevaporativecoolertype", "ifcevaporator",
    "ifcevaporatortype", "ifcfan", "ifcfantype", "ifcfilter", "ifcfiltertype", "ifcflowmeter",
    "ifcflowmetertype", "ifcheatexchanger", "ifcheatexchangertype", "ifchumidifier", "ifchumidifiertype",
    "ifcmedicaldevice", "ifcmedicaldevicetype", "ifcpipefitting", "ifcpipefittingtype", "ifcpipesegment",
    "ifcpipesegmenttype", "ifcpump", "ifcpumptype", "ifcspaceheater", "ifcspaceheatertype", "ifctank",
    "ifctanktype", "ifctubebundle", "ifctubebundletype", "ifcunitaryequipment", "ifcunitaryequipmenttype",
    "ifcvalve", "ifcvalvetype", "ifcvibrationisolator", "ifcvibrationisolatortype"}},
  {"plumbingfireprotection",
   {"ifcfiresuppressionterminal", "ifcfiresuppressionterminaltype", "ifcinterceptor", "ifcinterceptortype",
    "ifcsanitaryterminal", "ifcsanitaryterminaltype", "ifcstackterminal", "ifcstackterminaltype",
    "ifcwasteterminal", "ifcwasteterminaltype"}},
  {"portsandwaterways",
   {"ifcconveyorsegment", "ifcconveyorsegmenttype", "ifcliquidterminal", "ifcliquidterminaltype",
    "ifcmarinefacility", "ifcmarinepart", "ifcmooringdevice", "ifcmooringdevicetype", "ifcnavigationelement",
    "ifcnavigationelementtype"}},
  {"raildomain",
   {"ifcrail", "ifcrailtype", "ifcrailway", "ifcrailwaypart", "ifctrackelement", "ifctrackelementtype"}},
  {"road",
   {"ifckerb", "ifckerbtype", "ifcroad", "ifcroadpart"}},
  {"structuralanalysis",
   {"ifcrelconnectsstructuralactivity", "ifcrelconnectsstructuralmember", "ifcrelconnectswitheccentricity",
    "ifcstructuralaction", "ifcstructuralactivity", "ifcstructuralanalysismodel", "ifcstructuralconnection",
    "ifcstructuralcurveaction", "ifcstructuralcurveconnection", "ifcstructuralcurvemember",
    "ifcstructuralcurvemembervarying", "ifcstructuralcurvereaction", "ifcstructuralitem",
    "ifcstructurallinearaction", "ifcstructuralloadcase", "ifcstructuralloadgroup", "ifcstructuralmember",
    "ifcstructuralplanaraction", "ifcstructuralpointaction", "ifcstructuralpointconnection",
    "ifcstructuralpointreaction", "ifcstructuralreaction", "ifcstructuralresultgroup",
    "ifcstructuralsurfaceaction", "ifcstructuralsurfaceconnection", "ifcstructuralsurfacemember",
    "ifcstructuralsurfacemembervarying", "ifcstructuralsurfacereaction"}},
  {"structuralelements",
   {"ifccaissonfoundation", "ifccaissonfoundationtype", "ifcdeepfoundation", "ifcdeepfoundationtype",
    "ifcfooting", "ifcfootingtype", "ifcpile", "ifcpiletype", "ifcreinforcementdefinitionproperties",
    "ifcreinforcingbar", "ifcreinforcingbartype", "ifcreinforcingelement", "ifcreinforcingelementtype",
    "ifcreinforcingmesh", "ifcreinforcingmeshtype", "ifcsurfacefeature", "ifctendon", "ifctendonanchor",
    "ifctendonanchortype", "ifctendonconduit", "ifctendonconduittype", "ifctendontype", "ifcvoidingfeature"}},
  {"sharedbldgelements",
   {"ifcbeam", "ifcbeamtype", "ifcbearing", "ifcbearingtype", "ifcbuildingelementproxy",
    "ifcbuildingelementproxytype", "ifcbuildingsystem", "ifcchimney", "ifcchimneytype", "ifccolumn",
    "ifccolumntype", "ifccovering", "ifccoveringtype", "ifccurtainwall", "ifccurtainwalltype", "ifcdoor",
    "ifcdoortype", "ifcmember", "ifcmembertype", "ifcplate", "ifcplatetype", "ifcrailing", "ifcrailingtype",
    "ifcramp", "ifcrampflight", "ifcrampflighttype", "ifcramptype", "ifcrelconnectspathelements",
    "ifcrelcoversbldgelements", "ifcrelcoversspaces", "ifcroof", "ifcrooftype", "ifcshadingdevice",
    "ifcshadingdevicetype", "ifcslab", "ifcslabtype", "ifcstair", "ifcstairflight", "ifcstairflighttype",
    "ifcstairtype", "ifcwall", "ifcwallstandardcase", "ifcwalltype", "ifcwindow", "ifcwindowtype"}},
  {"sharedbldgserviceelements",
   {"ifcdistributionchamberelement", "ifcdistributionchamberelementtype", "ifcdistributioncircuit",
    "ifcdistributioncontrolelement", "ifcdistributioncontrolelementtype", "ifcdistributionflowelement",
    "ifcdistributionflowelementtype", "ifcdistributionport", "ifcdistributionsystem",
    "ifcenergyconversiondevice", "ifcenergyconversiondevicetype", "ifcflowcontroller", "ifcflowcontrollertype",
    "ifcflowfitting", "ifcflowfittingtype", "ifcflowmovingdevice", "ifcflowmovingdevicetype", "ifcflowsegment",
    "ifcflowsegmenttype", "ifcflowstoragedevice", "ifcflowstoragedevicetype", "ifcflowterminal",
    "ifcflowterminaltype", "ifcflowtreatmentdevice", "ifcflowtreatmentdevicetype", "ifcrelflowcontrolelements"}},
  {"sharedcomponentelements",
   {"ifcbuildingelementpart", "ifcbuildingelementparttype", "ifcdiscreteaccessory", "ifcdiscreteaccessorytype",
    "ifcelementcomponent", "ifcelementcomponenttype", "ifcfastener", "ifcfastenertype", "ifcmechanicalfastener",
    "ifcmechanicalfastenertype"}},
  {"sharedfacilitieselements",
   {"ifcasset", "ifcfurniture", "ifcfurnituretype", "ifcinventory", "ifcoccupant", "ifcsystemfurnitureelement",
    "ifcsystemfurnitureelementtype"}},
  {"sharedmgmtelements",
   {"ifcactionrequest", "ifccostitem", "ifccostschedule", "ifcpermit", "ifcprojectorder"}},
  {"sharedinfrastructureelements",
   {"ifcborehole", "ifccourse", "ifccoursetype", "ifcearthworkscut", "ifcearthworkselement",
    "ifcearthworksfill", "ifcgeomodel", "ifcgeoslice", "ifcgeotechnicalassembly", "ifcgeotechnicalelement",
    "ifcgeotechnicalstratum", "ifcpavement", "ifcpavementtype", "ifcreinforcedsoil", "ifcsign", "ifcsigntype",
    "ifcsignal", "ifcsignaltype"}},
  };
  return lists;
}

// Class name to the key of the first domain that lists it, built once.
const std::unordered_map<std::string, const char*>& domainOfClass()
{
  // The lambda runs on the first call only; the language guarantees that a function-local static
  // is initialised once even when several threads arrive together. Later calls cost one hash
  // lookup instead of a walk over the lists.
  static const std::unordered_map<std::string, const char*> table = [] {
    std::unordered_map<std::string, const char*> out;
    // emplace leaves an existing key alone, so the earlier domain wins for a class listed twice. A
    // class under both "electrical" and "hvac" would stay "electrical", because that list comes
    // first. Assigning with operator[] would turn this round.
    for (const auto& domain : domainLists())
      for (const char* name : domain.second)
        out.emplace(name, domain.first);
    return out;
  }();
  return table;
}

// The null test comes first, so the other two questions are put only to an id that refers to
// something.
bool isLive(const OdDAIObjectId& id) { return !id.isNull() && id.isValid() && !id.isErased(); }

// Gives a null pointer instead of opening a dead id, so callers test isNull() once and need no
// check of the id beforehand.
OdDAI::ApplicationInstancePtr openLive(const OdDAIObjectId& id)
{
  return isLive(id) ? OdDAI::ApplicationInstancePtr(id.openObject()) : OdDAI::ApplicationInstancePtr();
}

// The relating type of a relation when it has one set.
OdDAIObjectId relatingType(const OdDAI::ApplicationInstance* relation)
{
  // A null relation is accepted, which lets callers pass the result of openLive straight in.
  // testAttr keeps an unset attribute from being read.
  return relation && relation->testAttr("relatingtype") ? referencedId(relation->getAttr("relatingtype"))
                                                         : OdDAIObjectId();
}

// The inverse "isdefinedby" holds typing relations only where the schema
// has no "istypedby".
OdDAIObjectIds typingRelations(const OdDAI::ApplicationInstance* instance)
{
  // The whole value is tested, not the number of relations in it: an empty value stands for a
  // schema without this inverse. "isdefinedby" can then also bring property relations, which
  // callers have to pass over.
  const OdRxValue typedBy = instance->getInverseAttr("istypedby");
  return referencedIds(typedBy.isEmpty() ? instance->getInverseAttr("isdefinedby") : typedBy);
}

// IFC 4.3 renamed the class, so both names are asked and one function serves the older and the
// newer schemas. isKindOf accepts subtypes too, so a wall type or a slab type passes.
bool isBuildingElementType(const OdDAI::ApplicationInstance* type)
{
  return type->isKindOf("IfcBuildingElementType") || type->isKindOf("IfcBuiltElementType");
}

// The relating type of the first IfcRelDefinesByType among the relations that has one.
OdDAIObjectId firstRelatingType(const OdDAIObjectIds& relations)
{
  // Dead relations, relations of another kind and typing relations with no type set are all passed
  // over. For a property relation, a typing relation without a type and a typing relation to T, in
  // that order, the answer is T.
  for (const OdDAIObjectId& id : relations)
  {
    const OdDAI::ApplicationInstancePtr relation = openLive(id);
    if (relation.isNull() || !relation->isKindOf("IfcRelDefinesByType"))
      continue;
    const OdDAIObjectId type = relatingType(relation);
    if (!type.isNull())
      return type;
  }
  return OdDAIObjectId();
}
} // namespace

OdString typeText(const OdDAI::ApplicationInstance* instance)
{
  // Cuts three characters without looking at what they are: "ifcwall" has 7 and gives "wall". A
  // name of three characters or fewer gives empty text.
  if (!instance)
    return OdString();
  const OdAnsiString name = instance->typeName();
  return OdString(name.getLength() > 3 ? name.mid(3) : OdAnsiString());
}

OdString nameOf(const OdDAI::ApplicationInstance* instance)
{
  // The local text is returned only when the conversion succeeded. On failure a fresh empty string
  // goes back, so nothing toString may have left in it reaches the caller.
  OdString name;
  if (instance && instance->testAttr("name") && instance->getAttr("name").toString(name))
    return name;
  return OdString();
}

const char* classifyDomain(const OdDAI::ApplicationInstance* instance)
{
  if (!instance)
    return nullptr;
  // Only the exact class name is looked up, never its base classes, so a subtype needs its own
  // entry in the lists. "ifcpump" gives "hvac", while "ifcspace" is in no list and gives
  // "architecture". The text returned is a static literal that the caller must not free.
  const auto found = domainOfClass().find(std::string(instance->typeName().c_str()));
  return found == domainOfClass().end() ? "architecture" : found->second;
}

OdDAIObjectId getTypeObjectId(const OdDAI::ApplicationInstance* instance)
{
  if (!instance)
    return OdDAIObjectId();
  // "istypedby" settles the type only when it holds exactly one relation and that relation names a
  // type. With none, with two or more, or with a type that is not set, the search goes on in
  // "isdefinedby". getTypedByObjectId does not go on in this way, so the two can answer
  // differently for the same instance.
  const OdRxValue typedBy = instance->getInverseAttr("istypedby");
  if (!typedBy.isEmpty())
  {
    const OdDAIObjectIds relations = referencedIds(typedBy);
    if (relations.size() == 1)
    {
      // The kind of the relation is not tested here, as the schema puts only typing relations into
      // "istypedby". openLive may give null for an erased relation, which relatingType turns into
      // a null id.
      const OdDAIObjectId type = relatingType(openLive(relations[0]));
      if (!type.isNull())
        return type;
    }
  }
  return firstRelatingType(referencedIds(instance->getInverseAttr("isdefinedby")));
}

OdDAIObjectId getTypedByObjectId(const OdDAI::ApplicationInstance* instance)
{
  if (!instance)
    return OdDAIObjectId();
  // The choice between the inverses rests on the schema alone. Once "istypedby" exists its answer
  // is final, even when it is null.
  const OdRxValue typedBy = instance->getInverseAttr("istypedby");
  if (typedBy.isEmpty())
    return firstRelatingType(referencedIds(instance->getInverseAttr("isdefinedby")));
  OdDAIObjectIds relations = referencedIds(typedBy);
  // Cutting the list to one entry makes firstRelatingType judge the first relation only. With a
  // first relation that names no type and a second that names T, the result is null and not T.
  // Taking the minimum keeps an empty list empty, where a plain resize to 1 would add a null id.
  relations.resize(std::min(relations.size(), 1u));
  return firstRelatingType(relations);
}

const std::vector<const char*>& elementInverseNames(bool withContainment)
{
  // The order is part of the contract, since callers walk the names as they come. A new inverse
  // added here also enters the shorter list below and the test in doesHaveElementInverses.
  static const std::vector<const char*> all = {
    "fillsvoids", "connectedto", "isinterferedbyelements", "interfereselements", "hasprojections",
    "hasopenings", "isconnectionrealization", "providesboundaries", "connectedfrom", "containedinstructure",
    "hascoverings", "hassurfacefeatures"};
  // Derived from the full list so that the two cannot drift apart in content or order: 12 names go
  // in and 11 come out. The comparison goes through std::string because comparing two const char*
  // would compare addresses, not text.
  static const std::vector<const char*> withoutContainment = [] {
    std::vector<const char*> out;
    for (const char* name : all)
      if (std::string(name) != "containedinstructure")
        out.push_back(name);
    return out;
  }();
  return withContainment ? all : withoutContainment;
}

bool doesHaveElementInverses(const OdDAIObjectId& element, bool withContainment)
{
  // A null, erased or invalid id and an instance that is no IfcElement all answer false before an
  // inverse is read.
  const OdDAI::ApplicationInstancePtr instance = openLive(element);
  if (instance.isNull() || !instance->isKindOf("IfcElement"))
    return false;
  for (const char* name : elementInverseNames(withContainment))
  {
    // An inverse may come back as an empty value or as a value that yields no ids, and neither
    // counts as taking part. The ids are not opened, and the first inverse that holds one ends the
    // search.
    const OdRxValue value = instance->getInverseAttr(name);
    if (!value.isEmpty() && !referencedIds(value).isEmpty())
      return true;
  }
  return false;
}

bool getAssociatedMaterialId(const OdDAI::ApplicationInstance* object, OdDAIObjectId& material)
{
  // A null object is given an empty value here, so it leaves by the same path as an object without
  // associations.
  const OdRxValue associations = object ? object->getInverseAttr("hasassociations") : OdRxValue();
  if (associations.isEmpty())
    return false;
  for (const OdDAIObjectId& id : referencedIds(associations))
  {
    // "hasassociations" also holds relations of other kinds, such as classifications and
    // documents, so these and dead ones are skipped until a material relation turns up.
    const OdDAI::ApplicationInstancePtr relation = openLive(id);
    if (relation.isNull() || !relation->isKindOf("IfcRelAssociatesMaterial"))
      continue;
    const OdDAIObjectId found =
      relation->testAttr("relatingmaterial") ? referencedId(relation->getAttr("relatingmaterial")) : OdDAIObjectId();
    // A material relation without a material ends the search instead of passing on to the next
    // one. With a classification, a material relation left unset and a material relation to M, the
    // result is false although M is there.
    if (found.isNull())
      return false;
    // The output is written only on success. getMaterialIdIfAny relies on this: its id stays null
    // unless an owner really gave a material.
    material = found;
    return true;
  }
  return false;
}

bool hasAssociatedMaterial(const OdDAI::ApplicationInstance* object)
{
  // The id is only needed to make the call; the answer is the returned flag, so both functions
  // follow the same rule.
  OdDAIObjectId material;
  return getAssociatedMaterialId(object, material);
}

bool lookUpMaterialOwners(const OdDAI::ApplicationInstance* element,
                          const std::function<bool(const OdDAI::ApplicationInstance*)>& tryOwner)
{
  if (!element)
    return false;
  // The element is asked before its types, so a material set on the element itself overrides the
  // one its type brings.
  if (tryOwner(element))
    return true;
  // Each typing relation is tried in turn, not just the first, until one type satisfies tryOwner.
  // A relation that is dead or names no type ends up as a null pointer and is passed over.
  for (const OdDAIObjectId& id : typingRelations(element))
  {
    const OdDAI::ApplicationInstancePtr type = openLive(relatingType(openLive(id)));
    // The type is held open by a smart pointer for this round of the loop only, so tryOwner must
    // not keep the raw pointer it is given.
    if (!type.isNull() && isBuildingElementType(type) && tryOwner(type))
      return true;
  }
  return false;
}

OdDAIObjectId getMaterialIdIfAny(const OdDAIObjectId& element)
{
  OdDAIObjectId material;
  // The returned flag can be ignored, because material is still null exactly when no owner gave
  // one. The lambda may capture by reference since it runs only during this call.
  lookUpMaterialOwners(openLive(element),
                       [&](const OdDAI::ApplicationInstance* owner) { return getAssociatedMaterialId(owner, material); });
  return material;
}

// An element that cannot be opened gives a null id and so counts as having no material.
bool doesHaveMaterial(const OdDAIObjectId& element) { return !getMaterialIdIfAny(element).isNull(); }
} // namespace ifc
} // namespace kvn
