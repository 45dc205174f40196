#ifndef OD_DB_DRAWING_CHECK_H
#define OD_DB_DRAWING_CHECK_H

// Whether a file can be a drawing, told from its head and end alone (the
// drawing's frame, or the head of a DXF file) as readFile tells it first: a
// caller that copies a file before reading it checks it before the copy.
#include "OdString.h"

// Throws what readFile throws for a file that is no drawing (OdError with
// eInvalidDrawing and the reason, OdError_FileNotFound, ...).
void odDbCheckDrawingFile(const OdString& fileName);

#endif
