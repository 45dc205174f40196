#ifndef OD_DB_DATABASE_FILE_NAME_H
#define OD_DB_DATABASE_FILE_NAME_H

// The file a drawing names as its own (getFilename) set without reading or
// writing it: a copy read from a temporary file takes the name of the
// drawing it copies. Nothing is written; the next save goes to that name.
#include "OdString.h"

class OdDbDatabase;

void odDbSetFilename(OdDbDatabase* pDb, const OdString& fileName);

#endif
