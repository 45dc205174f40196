#ifndef KVN_SUBENT_PATH_TEXT_H
#define KVN_SUBENT_PATH_TEXT_H

// The text form of sub-entity paths, as the property system hands it out
// (subentPathText, hotGripText) and property sources write it into an
// element's "SubEntPath" (OdPropContext::setSubEntPath):
//
//   <handle>,<handle>,..._<type>_<index>
//
// the handles of the path's objects from the outermost insert to the entity,
// in upper-case hexadecimal without leading zeros, then the sub-entity type
// (OdDb::SubentType as a number) and index (decimal, may be negative):
// "2A,1F_5_12" is element 12 of entity 1F inside insert 2A. A path without
// objects is the empty text. Texts are compared case-sensitively.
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
