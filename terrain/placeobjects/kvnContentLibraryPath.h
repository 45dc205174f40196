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
// answers the item it left as the command result (relative to the library,
// also when the catalog named it by its absolute path inside the library),
// empty when nothing was chosen or there is no console.
QString kvnRunContentCatalog(OdDbDatabase* db, const QString& command);

// What an import of a library item brought into a drawing.
struct kvnLibraryBlock
{
  OdDbObjectId blockRecord;
  OdDbObjectId xBlockId;
  OdString name;
};

// Brings the library item (relative to the library) into db: the project's
// block of the item's base name, else the item's file. The reference the
// import leaves is erased in every case. False when the path is refused or
// the import raised (the reason in error), or when nothing with a block came
// in (error empty); full is the checked path.
bool kvnImportLibraryBlock(OdDbDatabase* db, const QString& relative, QString& full, kvnLibraryBlock& block,
                           QString& error);

// Why a library file that is no project block cannot be imported: empty for
// an object package (".kvnObj"), else what the user does to make one.
QString kvnNotAPackageReason(const QString& full);

#endif
