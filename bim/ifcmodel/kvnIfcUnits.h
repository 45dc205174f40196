#ifndef KVN_IFC_UNITS_H
#define KVN_IFC_UNITS_H

// The unit assignment of an IFC project and the units it lists, and the
// instance an attribute value refers to.
#include "OdDAIObjectId.h"
#include "OdRxValue.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace OdDAI
{
class ApplicationInstance;
}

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

// The texts that label one unit: its kind (unit type, currency, derived type)
// and its name (prefix or unit name, the unit's own name, "Currency", the
// user-defined type or "N/A"). A value with no row in its table gives no text;
// a currency code no row has is shown as the code.
struct UnitLabels
{
  QString kind;
  QString name;
  // The enumeration of the kind ("ifcunitenum"), empty when the unit gives none.
  QString kindType;
};
UnitLabels labelUnit(const OdDAI::ApplicationInstance* unit);

typedef std::vector<std::pair<QString, QString>> UnitVisData;

// (kind, name) of a unit; both empty for a null or erased id, a unit of
// another class or a unit either of whose texts is empty.
std::pair<QString, QString> getUnitVisData(const OdDAIObjectId& unit);

namespace UnitAssignment
{
// The assignment's "units", one id per member in list order, the ids of
// members that name no instance null at the end; empty for a null or erased
// id, an unset attribute or one that is no list.
OdDAIObjectIds getUnits(const OdDAIObjectId& unitAssignment);
// The (kind, name) pairs of the units in order, the incomplete ones left out.
std::shared_ptr<UnitVisData> getUnitsVisData(const OdDAIObjectIds& units);
} // namespace UnitAssignment
} // namespace ifc
} // namespace kvn

#endif
