#ifndef KVN_EXPORT_SELECTION_COMMAND_H
#define KVN_EXPORT_SELECTION_COMMAND_H

// "exportselection": the selection cloned into a new drawing, moved so that
// a picked point is its origin, its resources pointed at the project.
#include <QString>

class OdEdCommandContext;

// The name offered for the new drawing: the drawing's folder and base name
// (up to the last dot of the file name only) followed by "_subset";
// "_subset" for a drawing that was never saved.
QString exportSelectionDefaultName(const QString& drawingPath);

void _exportselection_func(OdEdCommandContext* pCmdCtx);

#endif
