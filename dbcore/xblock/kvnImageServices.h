#ifndef KVN_IMAGE_SERVICES_H
#define KVN_IMAGE_SERVICES_H

// The drawing's raster image settings and image dictionary, made when missing.
#include "OdDb.h"
#include "OdDbObjectId.h"
#include "OdDbRasterVariables.h"

#include <QImage>
#include <QString>

class OdDbDatabase;

// The raster variables (named-objects entry "ACAD_IMAGE_VARS") opened in the
// mode; new ones take their user-scale units from the drawing's insertion
// units. Null for no database or an entry of another class.
OdDbRasterVariablesPtr openRasterVariables(OdDbDatabase* pDb, OdDb::OpenMode mode);
// The image dictionary ("ACAD_IMAGE_DICT"), made when missing; null without a database.
OdDbObjectId imageDictionaryId(OdDbDatabase* pDb);
// The raster user-scale units of drawing units (0 when there are none).
OdInt16 rasterUnitsOf(OdDb::UnitsValue units);

// A picture of an outside file (one the user chose, the source of a block)
// at its full size, read within the bound of kvnReadBoundedImage. Null when
// it is refused or does not read: the reason goes to *reason, or without
// one is said on the console.
QImage readOutsidePicture(const QString& path, QString* reason = nullptr);

// The picture file the user chooses for a "Source Image": the script's next
// line when input is typed, else the file dialog in the documents folder;
// empty when cancelled.
QString chooseSourceImage();

#endif
