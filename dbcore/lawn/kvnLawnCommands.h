#ifndef KVN_LAWN_COMMANDS_H
#define KVN_LAWN_COMMANDS_H
// The lawn commands: "lawn" lays a new lawn inside a drawn, picked or new
// rectangle contour; "lawnupdate <reference>" lays an existing lawn out again.
#include "kvnDbLawn.h"

class OdEdCommandContext;

// Makes the lawn the lawn of the shape (open for write): the lawn goes into
// the current space, takes the shape's look and lays itself out over it; the
// shape is erased. When the layout fails the lawn is dropped, the shape stays
// and false is answered.
bool createLawnFromShape(OdDbDatabase* database, kvnDbLawnPtr lawn, OdDbEntity* shape);

// The rectangle command tells the lawn command how it ended: cancelled, the
// continuation of a lawn waiting for it is dropped.
void kvnLawnShapeCommandEnded(bool cancelled);
// Back to idle (no continuation pending), single insert mode.
void kvnResetLawnCommandState();
bool kvnLawnContinuationPending();

#endif
