#ifndef KVN_DRAWING_HELPERS_H
#define KVN_DRAWING_HELPERS_H

// Small drawing helpers of the commands: where new entities go, class names
// without their platform prefix, an arrowhead block carried over to another
// drawing, and an edit run in a transaction that is rolled back unless the
// command commits it:
//
//   kvn::utils::DatabaseTransactionScope edit(pDb, true);
//   ...                       // an exception here rolls the edit back
//   edit.commit();
#include "OdDbDatabase.h"
#include "OdDbObjectId.h"
#include "OdGeVector3d.h"
#include "OdString.h"

#include <optional>

namespace kvn {
namespace utils {

// The block record new entities of a command belong in: model space also
// while a layout's model viewport is active.
OdDbObjectId activeSpaceId(OdDbDatabase* pDb);
inline OdDbObjectId currentSpaceId(OdDbDatabase* pDb) { return activeSpaceId(pDb); }

// The unit normal of the drawing's current UCS (its X axis crossed with its Y
// axis) while model space is the active space and its active viewport has a
// view; the Z axis otherwise. OdError 5 for a null drawing, 148 for axes that
// are equal, parallel or not perpendicular, 204 for a normal that is not a
// unit vector.
OdGeVector3d currentUcsNormal(OdDbDatabase* pDb);
// The Y axis of the same UCS under the same condition. Outside model space
// the Y axis of the layout's plane, which has no UCS of its own here: the
// world Y axis, so that rotated dimensions are measured in layouts too.
// Empty only for a null drawing.
std::optional<OdGeVector3d> currentUcsYAxis(OdDbDatabase* pDb);

// Without a leading "AcDb" or else "OdDb" (case-sensitive).
OdString classNameWithoutPrefix(const OdString& className);
// A standard class in its "AcDb" spelling (a leading "OdDb" replaced); other names as they are.
OdString standardClassName(const OdString& className);

// The block in pDb of the arrowhead that arrowId names (made there when it is
// built in and missing); null for a null id or drawing.
OdDbObjectId arrowIdInDatabase(const OdDbObjectId& arrowId, OdDbDatabase* pDb);

class DatabaseTransactionScope
{
public:
  DatabaseTransactionScope(OdDbDatabase* pDb, bool start);
  ~DatabaseTransactionScope();
  DatabaseTransactionScope(const DatabaseTransactionScope&) = delete;
  DatabaseTransactionScope& operator=(const DatabaseTransactionScope&) = delete;

  // Both act only on the scope's own running transaction (never on one of the
  // caller's); false when there is none.
  bool commit();
  bool abort();
  bool isOpen() const { return m_open; }

private:
  OdDbDatabasePtr m_pDb;
  bool m_open = false;
};

} // namespace utils
} // namespace kvn

#endif
