#ifndef KVN_PRODUCTION_COMMANDS_H
#define KVN_PRODUCTION_COMMANDS_H

// "kvnFlatViewSaver" and "saveAbc": where their files go, their default
// names, and the Alembic writer they call (the library's unless replaced).
#include "kvnSolidDataInterfaces.h"

#include "OdDbDatabase.h"

#include <QString>

#include <functional>

// The project's Objects folder, else the application's documents folder.
QString kvnProductionOutputFolder(OdDbDatabase* database);
// The drawing's file name without its folder and its last suffix.
QString kvnDrawingBaseName(OdDbDatabase* database);

// Writes the solids to the path; false with the reason when it cannot.
typedef std::function<bool(ISolidData2* const* items, unsigned count, const QString& path, QString& reason)>
    kvnAbcWriter;
kvnAbcWriter& kvnAbcWriterInUse();

#endif
