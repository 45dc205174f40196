#ifndef KVN_COMMAND_HELPERS_H
#define KVN_COMMAND_HELPERS_H

// Small helpers of the block and drawing commands: a free file name in a
// folder, the display names of drawing units, and saving a drawing.
#include "OdDb.h"
#include "OdDbDatabase.h"

#include <QString>

// A name that names neither a file nor a folder where the name would go: the
// name itself when free, else "<base>.<suffix>", "<base>_1.<suffix>", ... (an
// existing counter of the base removed; no dot without a suffix). The base
// runs to the first dot, the suffix from the last. An absolute name (also a
// Windows one with a drive letter or backslashes) is looked for as it is.
QString uniqueFilePath(const QString& name, const QString& folder);
// The candidates uniqueFilePath tries: "<base>.<suffix>" for n <= 0,
// "<base>_<n>.<suffix>" after; no dot without a suffix.
QString candidateFileName(const QString& base, const QString& suffix, int n);

// The space new entities of a command go to: the current space, but model
// space while a layout's model viewport is active.
OdDbObjectId insertionSpaceId(const OdDbDatabase* pDb);

// The translated display name of a unit (0 to 24); meters for any other.
QString unitsValueName(OdDb::UnitsValue units);
// The unit of a display name; meters for a text that is no unit name.
OdDb::UnitsValue unitsValueFromName(const QString& name);

// Writes the drawing to the file through the system services' file stream,
// which replaces the file only when the write is complete: a failed write
// leaves the old file as it was and reaches the caller as the platform's error.
void saveDatabaseAs(OdDbDatabasePtr pDb, const OdString& path, OdDb::SaveType type, OdDb::DwgVersion version,
                    bool saveThumbnail, int dxfPrecision);
// The same for a DXF file that other programs read: the objects of classes
// they do not know are written as what they draw (see
// OdDbDxfFile::WriteOptions), which this program does not read back as them;
// $EXTMIN and $EXTMAX are the extents of what is written.
void exportDatabaseAsDxf(OdDbDatabasePtr pDb, const OdString& path, OdDb::DwgVersion version);
inline void writeDrawingFile(OdDbDatabasePtr pDb, const OdString& path, OdDb::SaveType type,
                             OdDb::DwgVersion version, bool saveThumbnail, int dxfPrecision)
{
  saveDatabaseAs(pDb, path, type, version, saveThumbnail, dxfPrecision);
}

#endif
