#ifndef KVN_SNAP_TEXTS_H
#define KVN_SNAP_TEXTS_H

// Texts of snap points and object-snap modes, as the snap selection dialog
// shows them.
#include "OdGePoint3d.h"
#include "OdString.h"

class OdDbDatabase;

namespace kvn {
namespace utils {
namespace tracker {

// "(x, y, z)" in the drawing's linear format; empty without a units formatter.
OdString snapPointText(const OdGePoint3d& point, OdDbDatabase* pDb);
// The translated name of an OdDb::OsnapMode ("Endpoint") and its identifier
// ("OdDb::kOsModeEnd"); empty for other values.
OdString osnapModeDisplayName(int mode);
OdString osnapModeIdentifier(int mode);

} // namespace tracker
} // namespace utils
} // namespace kvn

#endif
