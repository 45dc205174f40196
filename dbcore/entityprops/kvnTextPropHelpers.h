#ifndef KVN_TEXT_PROP_HELPERS_H
#define KVN_TEXT_PROP_HELPERS_H

// What the text pages share: the names of text alignments and of multiline
// flow directions, both ways, and the match-orientation flag of annotative
// texts (extended data of "AcadAnnoPO": the name, then 1070 with 1 or 0).
#include "OdDbTextStyleTable.h"
#include "OdString.h"

#include <QString>

class OdDbEntity;
class OdDbObject;

namespace kvn {
namespace db {
namespace props {

// "Horiz. Fit" (Fit), "Auto Scaled" (Align), else the vertical word ("Base"
// also for a mode outside 0..3), a blank and the horizontal word ("Left" also
// for a mode above 5). Translated word by word.
OdString textAlignmentName(int horizontalMode, int verticalMode);
// The first pair (horizontal 0..5 outside, vertical 0..3 inside) whose name
// is the text; Align and Fit come back with Base. False, nothing set, when no
// name matches.
bool textAlignmentFromName(const OdString& name, int& horizontalMode, int& verticalMode);

// 1 "Left to Right", 2 "Right to Left", 3 "Top to Bottom", 4 "Bottom to Top",
// 5 "By Style", else empty.
OdString mtextDirectionName(int direction);
// 1 to 4 by their names; any other text, "By Style" too, gives 5.
unsigned int mtextDirectionFromName(const OdString& name);

// The record of a text's style; null for a text without one, the wrong-class
// error when the id names another kind of object.
OdDbTextStyleTableRecordPtr textStyleRecord(const OdDbObjectId& styleId);
bool isAnnotative(const OdDbObject* object);
// A page's refusal: the text to the console and the log; false.
bool refuseEdit(const QString& text);

// False without data of "AcadAnnoPO" or without its second item.
bool readMatchOrientationFlag(const OdDbEntity* text);
// The text is in a database and open for write; the application is registered there.
void writeMatchOrientationFlag(OdDbEntity* text, bool matches);

} // namespace props
} // namespace db
} // namespace kvn

#endif
