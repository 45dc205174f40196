#ifndef KVN_DRAWING_EXPORT_H
#define KVN_DRAWING_EXPORT_H

// ".dwg", ".dwt" and ".dxf" targets: a copy of the drawing with its resource
// folder beside it (copyDrawingWithResources), in the system's own format,
// as DXF for other programs for ".dxf", replacing an existing output file as
// the other exports do; failures are reported as errors through the console.
#include "OdDbDatabase.h"

#include <QString>

// False without the application or the console, and after a failure, whose
// first message goes to failure too (when given). The reference handed over
// is released.
bool exportDrawingWithResources(OdDbDatabasePtr database, const QString& outputPath, QString* failure = nullptr);

#endif
