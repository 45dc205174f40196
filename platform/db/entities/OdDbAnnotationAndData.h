#ifndef OD_DB_ANNOTATION_AND_DATA_H
#define OD_DB_ANNOTATION_AND_DATA_H

// The dimensions, annotation objects (multileaders, tables), data objects of
// the dictionaries (materials, fields, groups, layouts and plot settings,
// visual styles, sort tables, placeholders, dictionary variables) and the
// data-holder entities (meshes, modeller solids and surfaces).
//
// odDbRegisterAnnotationAndDataClasses() registers all of them (after the
// database classes); it also installs the layout hooks of the database, so
// that a new drawing gets its "Model" and "Layout1" layouts.
// odDbCreateDefaultObjects() adds what a new drawing holds of these classes
// and is idempotent: entries that exist are left alone.
#include "OdDbFiler.h"
#include "OdDbObject.h"
#include "OdGeExtents3d.h"
#include "OdGePoint3dArray.h"
#include "OdRxClass.h"

class OdDbDatabase;

void odDbRegisterAnnotationAndDataClasses();
void odDbUnregisterAnnotationAndDataClasses();

// Layouts "Model" (on *Model_Space) and "Layout1" (on *Paper_Space) in
// ACAD_LAYOUT, materials "ByLayer", "ByBlock", "Global" in ACAD_MATERIAL,
// the plot style name "Normal" in ACAD_PLOTSTYLENAME, and the visual styles
// "2dWireframe", "Realistic", "Conceptual", "Shaded" in ACAD_VISUALSTYLE.
// Does nothing for an entry whose key is taken.
void odDbCreateDefaultObjects(OdDbDatabase* pDb);

// ---- internal helpers of these classes ------------------------------------

#define ODDB_ANNO_CONSTR(ClassName) DBOBJECT_CONSTR(ClassName)
#define ODDB_ANNO_APP ODDB_STANDARD_APP_NAME

namespace OdDbAnnoFiling
{
// Upper bound of a list length read from a stream: a larger (or negative)
// count means the record is broken.
const OdInt32 kMaxCount = 1 << 24;

// Reads a list length; a bad one sets eInvalidDrawing on the filer and gives -1.
OdInt32 readCount(OdDbDwgFiler* pFiler);
// Reads the version word of a class; a newer one than known sets
// eInvalidDrawing (with the class name) and gives false.
bool readVersion(OdDbDwgFiler* pFiler, OdInt16 known, const OdChar* className);
// The same, giving the version read.
bool readVersion(OdDbDwgFiler* pFiler, OdInt16 known, const OdChar* className, OdInt16& version);
// The id of a reference for the filer kind (handles through the database).
inline OdResult status(OdDbDwgFiler* pFiler) { return pFiler->filerStatus(); }
void writeBytes(OdDbDwgFiler* pFiler, const OdBinaryData& data);
bool readBytes(OdDbDwgFiler* pFiler, OdBinaryData& data);
void writeIds(OdDbDwgFiler* pFiler, const OdDbObjectIdArray& ids, bool hard = false);
bool readIds(OdDbDwgFiler* pFiler, OdDbObjectIdArray& ids, bool hard = false);
} // namespace OdDbAnnoFiling

namespace OdDbAnnoGeom
{
// The box of the points; eInvalidExtents when there are none.
OdResult extentsOf(const OdGePoint3dArray& points, OdGeExtents3d& extents);
} // namespace OdDbAnnoGeom

#endif
