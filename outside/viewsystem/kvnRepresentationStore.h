#ifndef KVN_REPRESENTATION_STORE_H
#define KVN_REPRESENTATION_STORE_H

// The representation a viewport shows of multi-representation blocks, kept in
// the drawing: an OdDbField in the named-objects dictionary under
// "multiblocksrepresentation_" + the viewport's handle in hexadecimal, whose
// text is the type's name ("CAD2D", "Artistic2D", "CAD3D", "Render3D",
// "Navigation3D").
#include "OdDbDatabase.h"
#include "OdDbObjectId.h"

#include <QString>

namespace kvnRepresentationStore {

constexpr int kTypeCount = 5;
// A viewport without an entry shows the 3D representation.
constexpr int kDefaultType = 2;

// The name of a type; empty outside 0..4.
QString typeName(int type);
// The type of a name (any case); -1 for an unknown name.
int typeOf(const QString& name);
QString keyOf(const OdDbObjectId& viewportId);

// The stored type, kDefaultType when there is none or it is not readable.
int read(OdDbDatabase* db, const OdDbObjectId& viewportId);
// False (and nothing written) for a type outside 0..4, a null viewport or an
// entry that is not a field.
bool write(OdDbDatabase* db, const OdDbObjectId& viewportId, int type);

} // namespace kvnRepresentationStore

#endif
