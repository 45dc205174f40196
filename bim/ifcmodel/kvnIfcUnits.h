#ifndef KVN_IFC_UNITS_H
#define KVN_IFC_UNITS_H

// The unit assignment of an IFC project and the units it lists, and the
// instance an attribute value refers to.
#include "OdDAIObjectId.h"
#include "OdRxValue.h"

namespace kvn
{
namespace ifc
{
// The instance an attribute value names, directly or through a select; null for anything else.
OdDAIObjectId referencedId(const OdRxValue& value);
// The instances a list value names, in list order, members that name none left out.
OdDAIObjectIds referencedIds(const OdRxValue& value);

namespace project
{
// The project's "unitsincontext"; null for a null or erased project or an unset attribute.
OdDAIObjectId getUnitsInContext(const OdDAIObjectId& project);
} // namespace project

namespace UnitAssignment
{
// The assignment's "units" in list order; empty for a null or erased id or an unset attribute.
OdDAIObjectIds getUnits(const OdDAIObjectId& unitAssignment);
} // namespace UnitAssignment
} // namespace ifc
} // namespace kvn

#endif
