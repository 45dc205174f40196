#ifndef KVN_OBJ_SCRIPT_EXPORT_H
#define KVN_OBJ_SCRIPT_EXPORT_H

// ".geo" targets: the drawing as an OBJ in the project's models folder,
// turned into the target by the outside script "convOBJtoMD.py" run under
// python3 from the py_geo folder, then the OBJ's textures folder copied
// beside the target.
#include "OdDbDatabase.h"

#include <QDir>
#include <QString>
#include <QStringList>

// Settings: the py_geo folder (default "<application folder>/py_geo") and
// the legacy personal folder handed to the script (default the
// application documents folder).
extern const char* const kvnPyGeoFolderKey;
extern const char* const kvnLegacyPersonalFolderKey;

// The script's argument list for the intermediate OBJ and the target.
QStringList objScriptArguments(const QString& legacyFolder, const QString& objPath, const QString& targetPath);

// True when the script ran, ended with 0 and the target is there. False
// without a drawing, path, viewport or project, when the OBJ was not
// written this run, the interpreter or script is missing or does not
// start, or the script fails or writes no target; a debug line names the
// cause, and so does failure when given. The process's working folder stays
// as it was. The reference handed over is released.
bool exportObjViaScript(OdDbDatabasePtr database, OdDbObjectId viewportId, const OdString& path, int representation,
                        QString* failure = nullptr);

// Copies the files of source into destination (made with its parents),
// sub-folders too when recursive; an existing file there is kept and its
// copy counts as failed. False when the destination cannot be made or any
// copy failed; true at once when destination is source.
bool copyFolderContents(const QString& source, const QString& destination, bool recursive, QDir::Filters filter);

#endif
