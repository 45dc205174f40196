#ifndef KVN_TEXT_COMMANDS_H
#define KVN_TEXT_COMMANDS_H

// "text", "mtext" and "textrtf": a new text placed by a base point and an
// alignment point, then typed at the command line with the text changing
// live. While the text is typed the console shows the style panel and the
// text's own pages as tool panels; they go on every way out of the command,
// before a cancelled text is erased. "textrtf" first hands the text's RTF
// document to the outside text editor and takes back what was saved.
#include "OdGePoint3d.h"

class OdDbCommandContext;
class OdDbEntity;

// The points last picked by a text command (not saved).
extern OdGePoint3d lastTextBasePoint;
extern OdGePoint3d lastTextAlignmentPoint;

// The shared body: the entity is new, not yet in the database.
void runTextCommand(OdDbCommandContext* context, OdDbEntity* entity);

#endif
