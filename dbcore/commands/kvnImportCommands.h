#ifndef KVN_IMPORT_COMMANDS_H
#define KVN_IMPORT_COMMANDS_H

// What the import commands ("importmoasure", "imageinsert", "pdfinsert") share:
// the open-file dialog, replaceable by tests, and the copy of a chosen file
// into a project folder.
#include "OdDbDatabase.h"
#include "OdEdUserIO.h"
#include "kvnTypedFilePath.h"

#include <QString>

#include <functional>

class OdEdCommandContext;
class OdDbCommandContext;


// (caption, start folder, filter) -> the chosen path, empty when cancelled.
using kvnOpenFileChooser = std::function<QString(const QString& caption, const QString& folder, const QString& filter)>;
// The chooser the commands ask; by default the console's file prompt when
// the command's input is typed (a script, words after the command, no window),
// else Qt's open-file dialog on the main window.
kvnOpenFileChooser& kvnImportFileChooser();

// The drawing command context, or the wrong-class error.
OdDbCommandContext* kvnDrawingCommandContext(OdEdCommandContext* pCmdCtx);

// The file copied into the project folder of the kind (2 Objects, 3 Images)
// for the drawing. A file already there, or one of the same name and content,
// is taken as it is; one of other content keeps it and the copy takes a free
// name. False with the reason in error when there is no project folder or the
// copy fails; copy is then empty.
bool kvnCopyIntoProject(const QString& source, int kind, OdDbDatabase* pDb, QString& copy, QString& error);

#endif
