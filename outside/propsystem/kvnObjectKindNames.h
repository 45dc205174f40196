#ifndef KVN_OBJECT_KIND_NAMES_H
#define KVN_OBJECT_KIND_NAMES_H

// Display names of object kinds: "Line" for OdDbLine (or AcDbLine), "Block
// Reference" for OdDbBlockReference, and so on for the standard classes.
#include <QString>

class OdRxClass;

namespace kvnObjectKindNames {

// The display name of a class name, translated when localized is true; empty
// for a class the table does not know.
QString displayName(const QString& className, bool localized);

// The display name of a class, falling back to its run-time class name.
QString displayName(const OdRxClass* pClass, bool localized);

} // namespace kvnObjectKindNames

#endif
