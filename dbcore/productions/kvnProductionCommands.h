#ifndef KVN_PRODUCTION_COMMANDS_H
#define KVN_PRODUCTION_COMMANDS_H

// "rendercrossimages", "kvnFlatViewSaver" and "saveAbc": where their files
// go, their default names, the Alembic writer they call (the library's
// unless replaced) and how a written drawing joins the project.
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

class OdEdUserIO;
// Copies a written drawing to the target path as a drawing of the project
// (importDrawingCopy unless replaced); prints its errors to the reporter.
typedef std::function<void(OdEdUserIO* reporter, const QString& written, const QString& target,
                           const QString& missingImage)>
    kvnDrawingImporter;
kvnDrawingImporter& kvnDrawingImporterInUse();

#endif
