#ifndef OD_DB_DRAWING_PREVIEW_H
#define OD_DB_DRAWING_PREVIEW_H

// The preview image a drawing file carries, read without opening the drawing
// (for thumbnails of file lists). Every length read from the file is checked
// against what is left of it before it is used; a preview larger than the
// cap, a drawing protected by a password, or a damaged or foreign file give
// no preview.
#include "OdString.h"

#include <QByteArray>

class QIODevice;

const qint64 kOdDbMaxPreviewBytes = 32 * 1024 * 1024;

// The preview's bytes (PNG or BMP data, as saved); false when there is none.
bool odDbReadDrawingPreview(QIODevice& device, QByteArray& preview);
bool odDbReadDrawingPreview(const OdString& fileName, QByteArray& preview);

#endif
