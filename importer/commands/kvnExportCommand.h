#ifndef KVN_EXPORT_COMMAND_H
#define KVN_EXPORT_COMMAND_H

// "export": the current drawing as it is in memory copied to the file the
// user names, self-contained with its resources folder beside it; the
// drawing's own file is left as the user last saved it.
#include "OdDbDatabase.h"

class OdEdUserIO;

// False after a failure, whose message went to io as an error; the output location is left as it was.
bool exportCurrentDrawing(OdDbDatabasePtr pDb, OdEdUserIO* io);

#endif
