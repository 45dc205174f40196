#ifndef KVN_HL_SHOW_HIDE_H
#define KVN_HL_SHOW_HIDE_H

// Hiding, showing and deleting every help entity of a drawing: one walk over
// every block, one grouped change. Entities are opened for read; only help
// entities are opened for write, and those on a locked layer (or that cannot
// be opened for write) are passed over and counted on the command line.
#include "OdDbDatabase.h"
#include "OdEdCommandContext.h"

namespace HL {

struct HelpEntityWalk
{
  unsigned int changed = 0;  // help entities hidden, shown or erased
  unsigned int skipped = 0;  // help entities that could not be changed
};

// Hides (show false) or shows every help entity; hiding takes them out of
// the working selection. Errors end the walk and are passed over.
HelpEntityWalk setHelpEntitiesVisible(OdEdCommandContext* context, bool show);
HelpEntityWalk setHelpEntitiesVisible(OdDbDatabase* db, bool show);
// Erases every help entity and empties the working selection; errors pass on.
HelpEntityWalk deleteHelpEntities(OdEdCommandContext* context);
HelpEntityWalk deleteHelpEntities(OdDbDatabase* db);

} // namespace HL

#endif
