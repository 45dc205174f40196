#ifndef ODQ_SERVICES_STATE_H
#define ODQ_SERVICES_STATE_H

// Process-wide state of the host services, shared by its source files.
#include "OdString.h"

#include <QString>
#include <QStringList>

namespace OdqServicesState {

// The drawing being read by readDrawing; empty otherwise.
OdString& readingFile();
// The file worked on by callWithCurrentFile; empty otherwise.
OdString& openingFile();
// The program folder (absolute, "/" separators); empty until the first module load.
QString& applicationFolder();
// Folders named after "/s" or "-s" on the command line.
QStringList& extraModuleFolders();
// Folders of modules loaded from outside the program folder, latest first.
QStringList& foreignModuleFolders();

// The module suffix of the platform and the system's module files.
inline QString moduleSuffix() { return QStringLiteral("_24.1_16"); }

// A module file by the module rules of findFile (hint 7) in these folders;
// empty when none holds it.
QString searchModuleFile(const QStringList& folders, const QString& name);

// The TrueType file of a family and style found below these folders (their
// sub-folders too), the nearest style when the exact one is missing; empty
// when none. A folder is read once, and again when its top level changes.
QString findFontFace(const QStringList& folders, const QString& family, bool bold, bool italic);
// Folder reads of the font index so far.
int fontFolderReads();

// The console's output line (destination 0); the log when there is no console.
void printToConsole(const QString& text, int destination = 0);

} // namespace OdqServicesState

#endif
