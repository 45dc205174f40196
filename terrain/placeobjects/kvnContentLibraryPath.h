#ifndef KVN_CONTENT_LIBRARY_PATH_H
#define KVN_CONTENT_LIBRARY_PATH_H

// A path relative to the content library, made full: refused, with the reason,
// when it is absolute, has ".." or empty segments, a drive letter or a
// backslash, leads out of the library through a link, or when there is no
// library.
#include "OdDbObjectId.h"
#include "OdString.h"

#include <QString>

class OdDbDatabase;

bool kvnContentLibraryPath(const QString& relative, QString& full, QString& error);

// Runs the catalog command text ("setob ...") through the console now and
// answers the item it left as the command result (relative to the library),
// empty when nothing was chosen or there is no console.
QString kvnRunContentCatalog(OdDbDatabase* db, const QString& command);

// Imports the library item (relative to the library) into db, from the
// project's block of the same name first, else from the file, and answers
// the block record and xBlock name. The reference the import places is
// erased in every case. False with the reason for a path that leaves the
// library or an import that fails; false with no reason when the import
// gives no xBlock. full is the checked path.
bool kvnImportLibraryBlock(OdDbDatabase* db, const QString& relative, QString& full, OdDbObjectId& blockRecord,
                           OdString& blockName, QString& error);

#endif
