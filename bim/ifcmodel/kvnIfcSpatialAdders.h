#ifndef KVN_IFC_SPATIAL_ADDERS_H
#define KVN_IFC_SPATIAL_ADDERS_H

// New sites and buildings next to existing ones in the same IFC model: the
// new instance copies the source's descriptive attributes and joins its
// aggregation (a site without composition becomes part of the new one). A
// step that fails takes back everything the call did, so the model is as it
// was before and the result is the null id.
//
//   OdDAIObjectId site = kvn::ifc::makeSiteNextTo(OD_T("Site 1"), OD_T("This is a new site"), siteId);
#include "OdDAIModel.h"

namespace OdIfc
{
class OdIfcInstance;
}

namespace kvn
{
namespace ifc
{
// Null for a null or erased id, an instance that is no site, or a failure.
OdDAIObjectId addIfcSite(const OdString& name, const OdString& description, const OdDAIObjectId& site);
// Null for a null or erased id or a failure; OdError 5, with the model as it
// was, when the placement is neither a grid nor a local placement or gives no copy.
OdDAIObjectId addIfcBuilding(const OdString& name, const OdString& description, const OdDAIObjectId& building);
// The same under the names the BIM panels use; null as well for a building id that names no building.
OdDAIObjectId makeSiteNextTo(const OdString& name, const OdString& description, const OdDAIObjectId& site);
OdDAIObjectId makeBuildingNextTo(const OdString& name, const OdString& description, const OdDAIObjectId& building);

// A new placement of the same kind that refers to the same instances; null on failure.
OdDAIObjectId copyIfcGridPlacement(const OdDAIObjectId& placement);
OdDAIObjectId copyIfcLocalPlacement(const OdDAIObjectId& placement);

// Copies of an attribute that is set on the source: the stored value, its
// text, its real number (nothing for a value that gives none). True when written.
bool copyAttribute(const OdDAI::ApplicationInstance* source, OdDAI::ApplicationInstance* target, const char* name);
bool copyStringAttribute(const OdDAI::ApplicationInstance* source, OdDAI::ApplicationInstance* target,
                         const char* name);
bool copyRealAttribute(const OdDAI::ApplicationInstance* source, OdDAI::ApplicationInstance* target, const char* name);
// The text and real copies by value type; both references are released.
template <class T>
void copyIfcAttribute(const char* name, OdDAI::ApplicationInstancePtr& source, OdSmartPtr<OdIfc::OdIfcInstance>& target);
} // namespace ifc
} // namespace kvn

#endif
