#ifndef KVN_EXPORT_COMMAND_H
#define KVN_EXPORT_COMMAND_H

// "export": the current drawing saved, then copied to the file the user
// names, self-contained with its resources folder beside it.
#include "OdDbDatabase.h"

class OdEdUserIO;

// False after a failure, whose message went to io; the output location is left as it was.
bool exportCurrentDrawing(OdDbDatabasePtr pDb, OdEdUserIO* io);

#endif
