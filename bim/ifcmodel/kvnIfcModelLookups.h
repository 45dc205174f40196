#ifndef KVN_IFC_MODEL_LOOKUPS_H
#define KVN_IFC_MODEL_LOOKUPS_H

// Short questions about one instance of a loaded IFC model: its type text
// and name, the schema domain of its class, its type object, its material, and whether it takes
// part in the relations the relation readers list. Each answer reads only
// the instance's own attributes and inverses.
#include "OdDAIModel.h"

#include <functional>
#include <vector>

namespace kvn
{
namespace ifc
{
// The IFC type name without its "ifc" ("wall"); empty for null.
OdString typeText(const OdDAI::ApplicationInstance* instance);
// The "name" attribute as text when it is set; else empty.
OdString nameOf(const OdDAI::ApplicationInstance* instance);

// The domain key of the instance's class ("sharedbldgelements", "hvac");
// "architecture" for a class of no domain; null for a null instance.
const char* classifyDomain(const OdDAI::ApplicationInstance* instance);
// The type object: the one relation of "istypedby", else the first
// IfcRelDefinesByType of "isdefinedby" with a relating type; else null.
OdDAIObjectId getTypeObjectId(const OdDAI::ApplicationInstance* instance);
// The type object the "typedby" group shows: the first relation of
// "istypedby" where the schema has it, else the first IfcRelDefinesByType
// of "isdefinedby"; null when that relation names none.
OdDAIObjectId getTypedByObjectId(const OdDAI::ApplicationInstance* instance);

// The inverse attributes of an element's relations in the readers' order;
// "containedinstructure" only when asked.
const std::vector<const char*>& elementInverseNames(bool withContainment);
// Whether an IfcElement takes part in an opening, connection, covering,
// projection, interference, boundary or surface feature relation (and,
// when asked, a spatial containment).
bool doesHaveElementInverses(const OdDAIObjectId& element, bool withContainment);
// The material associated with the element, else with its type: the type
// is read through "istypedby" where the schema has it and "isdefinedby"
// otherwise, and only a building element type (a built element type in
// IFC 4.3) is asked. Null (false) when there is none.
OdDAIObjectId getMaterialIdIfAny(const OdDAIObjectId& element);
bool doesHaveMaterial(const OdDAIObjectId& element);
// The association lookup of one object: its first IfcRelAssociatesMaterial
// decides, whatever it yields.
bool getAssociatedMaterialId(const OdDAI::ApplicationInstance* object, OdDAIObjectId& material);
bool hasAssociatedMaterial(const OdDAI::ApplicationInstance* object);
// The two stages of the material lookup: the element, then each building
// element type reached as getMaterialIdIfAny reaches them, until tryOwner
// answers true; false when none did.
bool lookUpMaterialOwners(const OdDAI::ApplicationInstance* element,
                          const std::function<bool(const OdDAI::ApplicationInstance*)>& tryOwner);
} // namespace ifc
} // namespace kvn

#endif
