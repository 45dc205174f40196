#ifndef KVN_BLOCK_PREVIEW_H
#define KVN_BLOCK_PREVIEW_H

// Pictures of drawing content without a window: a drawing rendered by the
// bitmap device into a square image on white, and a block's picture written
// to an image file (PNG, BMP, ... by the file's extension).
#include "OdGiRasterImage.h"
#include "OdString.h"

#include <QImage>
#include <QString>

class OdDbDatabase;
class OdDbObject;

class OdqDataSource
{
public:
  OdqDataSource() = default;
  virtual ~OdqDataSource() = default;

  // The drawing's active layout seen from above and fitted to its extents,
  // size by size pixels at 8 bits on white; null without a bitmap device.
  OdGiRasterImagePtr renderDatabaseToRaster(OdDbDatabase* pDb, unsigned size);
};

// The rendering as Qt reads it: through the raster services' BMP when that
// module is there, else converted directly.
QImage kvnRasterImageToQImage(const OdGiRasterImage* pImage);

// The block (a block table record) pictured in a drawing of its own, so its
// drawing stays as it was; true when the file was written. The file is
// replaced only when complete.
bool saveBlockPreviewImage(OdDbObject* pBlock, const OdString& path, unsigned size);

#endif
