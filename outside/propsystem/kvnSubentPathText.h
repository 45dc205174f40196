#ifndef KVN_SUBENT_PATH_TEXT_H
#define KVN_SUBENT_PATH_TEXT_H

// The text form of sub-entity paths, as the property system hands it out
// (subentPathText, hotGripText) and property sources write it into an
// element's "SubEntPath":
//
//   <handle>/<handle>/.../<type>:<index>
//
// the handles of the path's objects from the outermost insert to the entity,
// in upper-case hexadecimal without leading zeros, then the sub-entity type
// (OdDb::SubentType as a number) and index (decimal, may be negative):
// "2A/1F/5:12" is element 12 of entity 1F inside insert 2A, "1F/0:3" grip 3
// of entity 1F. The empty path (no ids, null sub-entity) is the empty text.
// The same path always gives the same text, and different paths of one
// drawing give different texts; texts are compared case-sensitively.
//
// Several paths are joined with ";" in their order.
#include "OdDbSubentPath.h"

#include <QString>

class OdDbDatabase;

namespace kvnSubentPathText {

QString toText(const OdDbFullSubentPath& path);
QString toText(const OdDbFullSubentPathArray& paths);

// Reads a text of toText back, resolving the handles in pDb. False (and path
// untouched) for text of another form or a handle the drawing does not know;
// the empty text reads as the empty path.
bool fromText(const QString& text, OdDbDatabase* pDb, OdDbFullSubentPath& path);

} // namespace kvnSubentPathText

#endif
