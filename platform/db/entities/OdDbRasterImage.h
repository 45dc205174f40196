#ifndef OD_DB_RASTER_IMAGE_H
#define OD_DB_RASTER_IMAGE_H

// Raster images: the definition (an object, usually in the image
// dictionary: source and active file names, pixel size, resolution, loaded
// state) and the placed image (definition id, orientation by origin and the
// u and v vectors of the whole image, brightness, contrast, fade, clip
// boundary in pixel coordinates, display options). Pixels are read by the
// raster services; the definition only records what was loaded.
#include "OdDbEntity.h"
#include "OdGePoint2dArray.h"
#include "OdGeVector2d.h"

class OdDbRasterImageDef;
class OdDbRasterImage;
typedef OdSmartPtr<OdDbRasterImageDef> OdDbRasterImageDefPtr;
typedef OdSmartPtr<OdDbRasterImage> OdDbRasterImagePtr;

class OdDbRasterImageDef : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(OdDbRasterImageDef);
  OdDbRasterImageDef();

  enum Units
  {
    kNone = 0,
    kMillimeter = 1,
    kCentimeter = 2,
    kMeter = 3,
    kKilometer = 4,
    kInch = 5,
    kFoot = 6,
    kYard = 7,
    kMile = 8,
    kMicroinches = 9,
    kMils = 10,
    kAngstroms = 11,
    kNanometers = 12,
    kMicrons = 13,
    kDecimeters = 14,
    kDekameters = 15,
    kHectometers = 16,
    kGigameters = 17,
    kAstronomical = 18,
    kLightYears = 19,
    kParsecs = 20
  };

  OdString sourceFileName() const;
  OdResult setSourceFileName(const OdString& fileName);
  // The file found for the source name (set by whoever resolved it).
  OdString activeFileName() const;
  OdResult setActiveFileName(const OdString& fileName);
  OdString searchForActivePath() const { return activeFileName(); }
  // Pixels.
  OdGeVector2d size() const;
  void setSize(const OdGeVector2d& size);
  // Size of one pixel in resolutionUnits.
  OdGeVector2d resolutionMMPerPixel() const;
  void setResolutionMMPerPixel(const OdGeVector2d& resolution);
  Units resolutionUnits() const;
  void setResolutionUnits(Units units);
  bool isLoaded() const;
  // Marks the image loaded (the size must be known: eInvalidInput otherwise) or unloaded.
  OdResult load();
  void unload(bool modifyDatabase = true);
  OdString fileType() const;
  void setFileType(const OdString& type);
  // The image bytes the caller loaded (kept in memory only, not filed).
  void setImageData(const OdBinaryData& data);
  const OdBinaryData& imageData() const;

  ODDB_DECLARE_FILING_OVERRIDES;

private:
  OdString m_sourceFileName;
  OdString m_activeFileName;
  OdGeVector2d m_size;
  OdGeVector2d m_resolution = OdGeVector2d(1.0, 1.0);
  OdInt16 m_units = kNone;
  bool m_loaded = false;
  OdString m_fileType;
  OdBinaryData m_data;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};

class OdDbRasterImage : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbRasterImage);
  OdDbRasterImage();

  enum ClipBoundaryType
  {
    kInvalid = 0,
    kRect = 1,
    kPoly = 2
  };
  enum ImageDisplayOpt
  {
    kShow = 1,
    kShowUnAligned = 2,
    kClip = 4,
    kTransparent = 8
  };

  OdDbObjectId imageDefId() const;
  void setImageDefId(OdDbObjectId imageDefId);
  OdDbObjectId reactorId() const;
  void setReactorId(OdDbObjectId reactorId);
  // u and v span the whole image; eInvalidInput for parallel or zero vectors.
  OdResult setOrientation(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v);
  void getOrientation(OdGePoint3d& origin, OdGeVector3d& u, OdGeVector3d& v) const;
  // Pixel coordinates (x to the right, y down, whole numbers at the pixel
  // centres, from the top left pixel) to the drawing; the clip boundary is
  // given in them. An image of unknown size counts as one pixel.
  void getPixelToModelTransform(OdGeMatrix3d& pixelToModel) const;
  // The image size in pixels (from the definition when it knows it).
  OdGeVector2d imageSize(bool getCachedValue = false) const;
  // Brightness, contrast and fade: 0..100 (eInvalidInput otherwise).
  OdInt8 brightness() const;
  OdResult setBrightness(OdInt8 value);
  OdInt8 contrast() const;
  OdResult setContrast(OdInt8 value);
  OdInt8 fade() const;
  OdResult setFade(OdInt8 value);
  // The clip boundary in pixel coordinates: a rectangle by its two corners
  // or a closed polygon (the first point repeated at the end).
  OdResult setClipBoundary(ClipBoundaryType type, const OdGePoint2dArray& boundary);
  ClipBoundaryType clipBoundaryType() const;
  const OdGePoint2dArray& clipBoundary() const;
  bool isClipped() const;
  void setClipped(bool clipped);
  bool isSetDisplayOpt(ImageDisplayOpt option) const;
  void setDisplayOpt(ImageDisplayOpt option, bool on);
  bool isClipInverted() const;
  void setClipInverted(bool inverted);
  // The image corners in WCS.
  void getVertices(OdGePoint3dArray& vertices) const;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  ODDB_ENTITY_GEOMETRY_OVERRIDES;
  ODDB_ENTITY_GRIP_POINT_OVERRIDES;
  // The image's DXF fields under the subclass marker (a wipeout's are an
  // image's under its own), after the entity's: written with the size and
  // clip boundary given.
  OdResult dxfInImage(OdDbDxfFiler* pFiler, const OdChar* marker);
  void dxfOutImage(OdDbDxfFiler* pFiler, const OdChar* marker, const OdGeVector2d& size, OdInt16 clipType,
                   const OdGePoint2dArray& clip) const;

private:
  friend class OdDbWipeout;
  OdDbObjectId m_imageDef;
  OdDbObjectId m_reactor;
  OdGePoint3d m_origin;
  OdGeVector3d m_u = OdGeVector3d::kXAxis;
  OdGeVector3d m_v = OdGeVector3d::kYAxis;
  OdGeVector2d m_cachedSize;
  OdInt8 m_brightness = 50;
  OdInt8 m_contrast = 50;
  OdInt8 m_fade = 0;
  OdInt16 m_clipType = kInvalid;
  OdGePoint2dArray m_clip;
  bool m_clipped = false;
  bool m_clipInverted = false;
  OdInt16 m_displayOpts = kShow | kShowUnAligned;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};

#endif
