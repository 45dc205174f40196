#ifndef KVN_IFC_UNITS_H
#define KVN_IFC_UNITS_H

// The unit assignment of an IFC project and the units it lists.
#include "OdDAIObjectId.h"

namespace kvn
{
namespace ifc
{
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
