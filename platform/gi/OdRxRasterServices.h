#ifndef OD_RX_RASTER_SERVICES_H
#define OD_RX_RASTER_SERVICES_H

// The raster services module ("RxRasterServices"): raster images of the
// graphics layer written into streams in a picture file format.
#include "OdGiRasterImage.h"
#include "OdRxModule.h"
#include "OdStreamBuf.h"
#include "OdString.h"

class OdRxRasterServices : public OdRxModule
{
public:
  enum ImageType { kBMP = 0, kPNG = 13, kJPEG = 2 };

  void initApp() override {}
  void uninitApp() override {}

  // Appends the image in the format to the stream; false for an image that
  // does not convert or a format that is not written.
  bool convertRasterImage(const OdGiRasterImage* pImage, OdUInt32 type, OdStreamBuf* pStream);
  // Writes the image to the file in the format its suffix names (bmp, png,
  // jpg or jpeg, tif or tiff), replacing the file only once it is complete;
  // false for an image that does not convert, an unknown suffix or a failed write.
  bool saveRasterImage(const OdGiRasterImage* pImage, const OdString& fileName);
};

#endif
