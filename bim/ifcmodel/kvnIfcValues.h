#ifndef KVN_IFC_VALUES_H
#define KVN_IFC_VALUES_H

// Typed IFC values from a type name and a text, as the property-set records
// carry them, and back: the plain value a select holds, and the copy of an
// attribute that is set.
//
//   OdDAI::AttributeDataBlock typed = kvn::ifc::getValue(OD_T("IfcLengthMeasure"), OD_T("2.5"));
//   // typed.path() "IfcLengthMeasure", typed.value() the double 2.5
#include "OdDAIModel.h"
#include "OdRxValue.h"
#include "OdString.h"

namespace OdIfc
{
class OdIfcInstance;
}

namespace kvn
{
namespace ifc
{
// The value of the text as the type takes it, the type name (exact case) as
// the select path: texts of enumerations ("PEnum_..."), logicals, labels,
// references and times as UTF-8; booleans "TRUE" or "FALSE" in any case;
// reals and measures as C-locale numbers; integers within 32 bits; a null
// instance for the entity types; 0.0 for a complex number. A text the type
// does not take, and any other type name, give the empty path and no value.
OdDAI::AttributeDataBlock getValue(const OdString& typeName, const OdString& text);

// The same as an IfcValue select of the model's schema, ready to be written as
// a nominal value; empty for a model without the select, a type it does not
// hold or a text the type does not take.
OdRxValue getValue(OdDAI::Model* model, const OdString& typeName, const OdString& text);

// The plain value a select holds (the rule of getSelectValue).
OdRxValue selectToValue(const OdDAI::Select& select, bool& converted);

// Writes the source's attribute into the target when it is set; true when it
// is not set or the write succeeds. Both references are released.
bool copyAttribIfSet(const char* name, OdDAI::ApplicationInstancePtr& source, OdSmartPtr<OdIfc::OdIfcInstance>& target);
} // namespace ifc
} // namespace kvn

#endif
