#ifndef OD_GI_RASTER_IMAGE_H
#define OD_GI_RASTER_IMAGE_H

// Raster images as the graphics layer hands them around: size, colour depth,
// palette, pixel format and scan lines. Scan lines run bottom-up, as in
// device-independent bitmaps: scan line 0 is the bottom row.
#include "OdGiColor.h"
#include "OdRxObject.h"

class QImage;

class OdGiRasterImage : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdGiRasterImage);

  enum Units { kNone = 0, kMillimeter = 1, kCentimeter = 2, kMeter = 3, kKilometer = 4, kInch = 5, kFoot = 6 };

  // Bit positions of the channels in a pixel (little-endian, from bit 0).
  struct PixelFormatInfo
  {
    OdUInt8 redOffset = 0, numRedBits = 0;
    OdUInt8 greenOffset = 0, numGreenBits = 0;
    OdUInt8 blueOffset = 0, numBlueBits = 0;
    OdUInt8 alphaOffset = 0, numAlphaBits = 0;
    OdUInt8 bitsPerPixel = 0;

    bool isBGRA() const
    {
      return bitsPerPixel == 32 && blueOffset == 0 && greenOffset == 8 && redOffset == 16 && alphaOffset == 24 &&
             numRedBits == 8 && numGreenBits == 8 && numBlueBits == 8 && numAlphaBits == 8;
    }
    bool isBGR() const
    {
      return bitsPerPixel == 24 && blueOffset == 0 && greenOffset == 8 && redOffset == 16 && numRedBits == 8;
    }
    void setBGRA()
    {
      blueOffset = 0; greenOffset = 8; redOffset = 16; alphaOffset = 24;
      numBlueBits = numGreenBits = numRedBits = numAlphaBits = 8;
      bitsPerPixel = 32;
    }
  };

  virtual OdUInt32 pixelWidth() const = 0;
  virtual OdUInt32 pixelHeight() const = 0;
  // Bits per pixel.
  virtual OdUInt32 colorDepth() const = 0;
  // Palette entries (0: no palette).
  virtual OdUInt32 numColors() const { return 0; }
  virtual ODCOLORREF color(OdUInt32 colorIndex) const { (void)colorIndex; return 0; }
  virtual OdUInt32 paletteDataSize() const { return numColors() * 4; }
  // BGRA entries of the palette.
  virtual void paletteData(OdUInt8* bytes) const { (void)bytes; }
  virtual PixelFormatInfo pixelFormat() const = 0;
  virtual OdUInt32 scanLinesAlignment() const { return 4; }
  // Bytes of one scan line, padded to the alignment.
  virtual OdUInt32 scanLineSize() const;
  // All scan lines in one block when the image keeps them so, else null.
  virtual const OdUInt8* scanLines() const { return nullptr; }
  virtual void scanLines(OdUInt8* scnLines, OdUInt32 firstScanline, OdUInt32 numLines = 1) const = 0;
  virtual Units defaultResolution(double& xPelsPerUnit, double& yPelsPerUnit) const
  {
    xPelsPerUnit = yPelsPerUnit = 0.0;
    return kNone;
  }
  // The transparent colour of palette images (-1: none).
  virtual int transparentColor() const { return -1; }
  // Of this layer only: the picture an image was made from, when its pixels
  // are exactly those of the image (top row first); false otherwise. Lets
  // the conversions below skip the scan lines.
  virtual bool sourceImage(QImage& image) const
  {
    (void)image;
    return false;
  }
};
typedef OdSmartPtr<OdGiRasterImage> OdGiRasterImagePtr;

// A 32-bit BGRA raster image with a copy of the given image (any format).
OdGiRasterImagePtr odgiCreateRasterImage(const QImage& image);
// The image as a QImage (32-bit ARGB); 32-bit BGRA, 24-bit BGR and 8-bit
// palette images are read, other formats give a null image.
QImage odgiRasterImageToQImage(const OdGiRasterImage* pImage);

#endif
