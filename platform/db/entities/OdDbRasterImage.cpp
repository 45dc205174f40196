/*
 * Keeps and files a placed raster image and the definition object it refers to. The definition has
 * the file names, pixel size, resolution, loaded flag and pixel data; the entity has an origin
 * with two edge vectors spanning the whole picture, plus clipping and display settings. The entity
 * also caches the definition's size, which turns whole edges into the one-pixel vectors of DXF and
 * back. DWG filing runs one field list in both directions, while DXF reading collects into locals
 * and changes the object only after its checks pass.
 */
#include "OdDbRasterImage.h"

#include "OdDbAccessors.h"
#include "OdDbDwgFields.h"
#include "OdGeMatrix3d.h"

#include "OdDbGeometricEntities.h"

using namespace OdDbEntityFiling;

ODDB_DEFINE_STANDARD_CLASS(OdDbRasterImageDef, OdDbObject, "IMAGEDEF");
ODDB_DEFINE_STANDARD_CLASS(OdDbRasterImage, OdDbEntity, "IMAGE");

namespace
{
// Both classes write this number ahead of their own DWG fields, so raising it for one changes what
// the other writes too.
const OdInt16 kImageVersion = 1;
}

// ---- OdDbRasterImageDef --------------------------------------------------------------

OdDbRasterImageDef::OdDbRasterImageDef() = default;

OdString OdDbRasterImageDef::sourceFileName() const { assertReadEnabled(); return m_sourceFileName; }

OdResult OdDbRasterImageDef::setSourceFileName(const OdString& fileName)
{
  assertWriteEnabled();
  m_sourceFileName = fileName;
  return eOk;
}

OdString OdDbRasterImageDef::activeFileName() const { assertReadEnabled(); return m_activeFileName; }

// The active name is filed in DWG only; the DXF fields below carry just the source name.
OdResult OdDbRasterImageDef::setActiveFileName(const OdString& fileName)
{
  assertWriteEnabled();
  m_activeFileName = fileName;
  return eOk;
}

ODDB_GET_SET_REF(OdDbRasterImageDef, OdGeVector2d, size, setSize, m_size)
ODDB_GET_SET_REF(OdDbRasterImageDef, OdGeVector2d, resolutionMMPerPixel, setResolutionMMPerPixel, m_resolution)
OdDbRasterImageDef::Units OdDbRasterImageDef::resolutionUnits() const { assertReadEnabled(); return Units(m_units); }
void OdDbRasterImageDef::setResolutionUnits(Units units) { assertWriteEnabled(); m_units = OdInt16(units); }
bool OdDbRasterImageDef::isLoaded() const { assertReadEnabled(); return m_loaded; }

// Sets the loaded flag only, and needs a size with both sides above zero first: 640 by 0 gives
// eInvalidInput. The size is tested before the write check, so a refused call changes nothing.
OdResult OdDbRasterImageDef::load()
{
  assertReadEnabled();
  if (m_size.x <= 0.0 || m_size.y <= 0.0)
    return eInvalidInput;
  assertWriteEnabled();
  m_loaded = true;
  return eOk;
}

// With modifyDatabase false, the flag and the data change without the write check. The pixel data
// is dropped either way, and load does not bring it back; setImageData has to supply it again.
void OdDbRasterImageDef::unload(bool modifyDatabase)
{
  if (modifyDatabase)
    assertWriteEnabled();
  m_loaded = false;
  m_data.clear();
}

ODDB_GET_SET_REF(OdDbRasterImageDef, OdString, fileType, setFileType, m_fileType)
void OdDbRasterImageDef::setImageData(const OdBinaryData& data) { assertWriteEnabled(false, false); m_data = data; }
// Returns a reference to the stored data, whose contents go when unload clears them. Neither DWG
// nor DXF filing includes this data.
const OdBinaryData& OdDbRasterImageDef::imageData() const { assertReadEnabled(); return m_data; }

// Serves writing and reading alike, so the order of this list is the DWG layout: moving or adding
// a field changes what older data is read as. The units are checked against the range kNone to
// kParsecs.
template <class Self, class Io>
void OdDbRasterImageDef::fileFields(Self& self, const Io& io)
{
  io(self.m_sourceFileName, self.m_activeFileName, self.m_size, self.m_resolution,
     odDbDwgCheckedEnum(self.m_units, kNone, kParsecs, L"the resolution units"), self.m_loaded, self.m_fileType);
}

void OdDbRasterImageDef::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt16(kImageVersion);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
}

OdResult OdDbRasterImageDef::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbObject::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  // The version is read before any own field; if it is not accepted, the members stay as they were
  // and the filer's status is the result.
  if (!rdVersion(pFiler, kImageVersion, OD_T("OdDbRasterImageDef")))
    return status(pFiler);
  fileFields(*this, OdDbDwgFieldsIn{pFiler});
  return status(pFiler);
}

void OdDbRasterImageDef::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbObject::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbRasterImageDef"));
  // Group 90 is written as a constant 0, and dxfInFields passes over it.
  pFiler->wrInt32(90, 0);
  pFiler->wrString(1, m_sourceFileName);
  pFiler->wrPoint2d(10, OdGePoint2d(m_size.x, m_size.y));
  pFiler->wrPoint2d(11, OdGePoint2d(m_resolution.x, m_resolution.y));
  pFiler->wrInt16(280, OdInt16(m_loaded ? 1 : 0));
  pFiler->wrInt16(281, m_units);
}

OdResult OdDbRasterImageDef::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbObject::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  // The locals start from the present values, so a group absent from the section keeps what the
  // object had, and an early return leaves the object untouched.
  OdString source = m_sourceFileName;
  OdGePoint2d size(m_size.x, m_size.y), resolution(m_resolution.x, m_resolution.y);
  OdInt16 loaded = m_loaded ? 1 : 0, units = m_units;
  res = rdDxfSection(pFiler, OD_T("AcDbRasterImageDef"), [&](int code) {
    switch (code)
    {
    case 1: source = pFiler->rdString(); break;
    case 10: pFiler->rdPoint2d(size); break;
    case 11: pFiler->rdPoint2d(resolution); break;
    case 280: loaded = pFiler->rdInt16(); break;
    case 281: units = pFiler->rdInt16(); break;
    default: break;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  // A size of zero is accepted here, though load will refuse it; only negative sizes and units out
  // of range are turned down.
  if (size.x < 0.0 || size.y < 0.0 || units < 0 || units > kParsecs)
    return eInvalidInput;
  m_sourceFileName = source;
  m_size.set(size.x, size.y);
  m_resolution.set(resolution.x, resolution.y);
  m_loaded = loaded != 0;
  m_units = units;
  return eOk;
}

// ---- OdDbRasterImage -------------------------------------------------------------------

OdDbRasterImage::OdDbRasterImage() = default;

OdDbObjectId OdDbRasterImage::imageDefId() const { assertReadEnabled(); return m_imageDef; }
// The id is stored even when it does not open as an image definition. In that case the cached size
// stays as it was.
void OdDbRasterImage::setImageDefId(OdDbObjectId imageDefId)
{
  assertWriteEnabled();
  m_imageDef = imageDefId;
  OdDbRasterImageDefPtr pDef = OdDbRasterImageDef::cast(imageDefId.openObject().get());
  if (!pDef.isNull())
    m_cachedSize = pDef->size();
}
ODDB_GET_SET(OdDbRasterImage, OdDbObjectId, reactorId, setReactorId, m_reactor)

OdResult OdDbRasterImage::setOrientation(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v)
{
  // The edges must span a plane, since the pixel transform takes its normal from their cross
  // product. (4, 0, 0) with (8, 0, 0) is refused; edges that are skewed or differ in length are
  // fine.
  if (u.isZeroLength() || v.isZeroLength() || u.isParallelTo(v))
    return eInvalidInput;
  assertWriteEnabled();
  m_origin = origin;
  m_u = u;
  m_v = v;
  return eOk;
}

void OdDbRasterImage::getOrientation(OdGePoint3d& origin, OdGeVector3d& u, OdGeVector3d& v) const
{
  assertReadEnabled();
  origin = m_origin;
  u = m_u;
  v = m_v;
}

void OdDbRasterImage::getPixelToModelTransform(OdGeMatrix3d& pixelToModel) const
{
  assertReadEnabled();
  const OdGeVector2d size = imageSize();
  // An unknown size counts as one pixel, which avoids a division by zero.
  const double w = size.x > 0.0 ? size.x : 1.0, h = size.y > 0.0 ? size.y : 1.0;
  // Pixel (0, 0) is the top left one and maps to its centre, with rows running down against v. For
  // a 4 by 2 image at the origin with u = (4, 0, 0) and v = (0, 2, 0), pixel (0, 0) lands on (0.5,
  // 1.5) and pixel (3, 1) on (3.5, 0.5).
  pixelToModel.setCoordSystem(m_origin + m_u * (0.5 / w) + m_v * (1.0 - 0.5 / h), m_u / w, -m_v / h,
                              m_u.crossProduct(m_v).normal());
}

// The live size is used only if the definition opens and has a positive width; otherwise the
// cached one stands in, so the entity still has a size when its definition cannot be reached.
OdGeVector2d OdDbRasterImage::imageSize(bool getCachedValue) const
{
  assertReadEnabled();
  if (!getCachedValue)
  {
    OdDbRasterImageDefPtr pDef = OdDbRasterImageDef::cast(m_imageDef.openObject().get());
    if (!pDef.isNull() && pDef->size().x > 0.0)
      return pDef->size();
  }
  return m_cachedSize;
}

namespace
{
// Brightness, contrast and fade are percentages.
OdResult setPercentage(OdDbObject* pImage, OdInt8& member, OdInt8 value)
{
  // Both 0 and 100 are allowed. The test comes before the write check, so a refused value leaves
  // the image alone.
  if (value < 0 || value > 100)
    return eInvalidInput;
  pImage->assertWriteEnabled();
  member = value;
  return eOk;
}
} // namespace

OdInt8 OdDbRasterImage::brightness() const { assertReadEnabled(); return m_brightness; }
OdInt8 OdDbRasterImage::contrast() const { assertReadEnabled(); return m_contrast; }
OdInt8 OdDbRasterImage::fade() const { assertReadEnabled(); return m_fade; }

OdResult OdDbRasterImage::setBrightness(OdInt8 value)
{
  return setPercentage(this, m_brightness, value);
}

OdResult OdDbRasterImage::setContrast(OdInt8 value)
{
  return setPercentage(this, m_contrast, value);
}

OdResult OdDbRasterImage::setFade(OdInt8 value)
{
  return setPercentage(this, m_fade, value);
}

OdResult OdDbRasterImage::setClipBoundary(ClipBoundaryType type, const OdGePoint2dArray& boundary)
{
  // A rectangle is given by two opposite corners. A polygon must repeat its first point as its
  // last, so a triangle takes 4 points. A refused boundary leaves the old one in place.
  if ((type == kRect && boundary.size() != 2) || (type == kPoly && boundary.size() < 4) ||
      (type == kPoly && !boundary.first().isEqualTo(boundary.last())) || type == kInvalid)
    return eInvalidInput;
  assertWriteEnabled();
  // Storing a boundary does not switch clipping on; that is the separate flag of setClipped.
  m_clipType = OdInt16(type);
  m_clip = boundary;
  return eOk;
}

OdDbRasterImage::ClipBoundaryType OdDbRasterImage::clipBoundaryType() const
{
  assertReadEnabled();
  return ClipBoundaryType(m_clipType);
}

const OdGePoint2dArray& OdDbRasterImage::clipBoundary() const { assertReadEnabled(); return m_clip; }
ODDB_GET_SET(OdDbRasterImage, bool, isClipped, setClipped, m_clipped)
bool OdDbRasterImage::isSetDisplayOpt(ImageDisplayOpt option) const { assertReadEnabled(); return (m_displayOpts & option) != 0; }

void OdDbRasterImage::setDisplayOpt(ImageDisplayOpt option, bool on)
{
  assertWriteEnabled();
  // Only the option's own bits change: with 5 stored, turning option 4 off leaves 1.
  m_displayOpts = OdInt16(on ? (m_displayOpts | option) : (m_displayOpts & ~option));
}

ODDB_GET_SET(OdDbRasterImage, bool, isClipInverted, setClipInverted, m_clipInverted)

void OdDbRasterImage::getVertices(OdGePoint3dArray& vertices) const
{
  assertReadEnabled();
  // Earlier contents of the caller's array are dropped. The four corners follow in order round the
  // outline, without repeating the first and without regard to clipping.
  vertices.clear();
  vertices.append(m_origin);
  vertices.append(m_origin + m_u);
  vertices.append(m_origin + m_u + m_v);
  vertices.append(m_origin + m_v);
}

OdResult OdDbRasterImage::subTransformBy(const OdGeMatrix3d& xform)
{
  // The edges are vectors, so translation affects only the origin. Non-uniform scaling may skew
  // the image and still passes; the error comes only when an edge vanishes or both become
  // parallel, and then nothing has changed yet.
  OdGeVector3d u = xform * m_u, v = xform * m_v;
  if (u.isZeroLength() || v.isZeroLength() || u.isParallelTo(v))
    return eCannotScaleNonUniformly;
  assertWriteEnabled();
  m_origin.transformBy(xform);
  m_u = u;
  m_v = v;
  return eOk;
}

OdResult OdDbRasterImage::subGetGeomExtents(OdGeExtents3d& extents) const
{
  OdGePoint3dArray pts;
  getVertices(pts);
  // Starts from an empty box, so that what the caller passed in does not widen the result.
  extents = OdGeExtents3d();
  extents.addPoints(pts);
  return eOk;
}

OdResult OdDbRasterImage::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  // A local array is needed because getVertices clears its argument, while the caller's grip
  // points must be kept and added to.
  OdGePoint3dArray pts;
  getVertices(pts);
  gripPoints.append(pts);
  return eOk;
}

template <class Self, class Io>
void OdDbRasterImage::fileFields(Self& self, const Io& io)
{
  io(self.m_imageDef, odDbDwgSoftPointer(self.m_reactor), self.m_origin, self.m_u, self.m_v, self.m_cachedSize,
     self.m_brightness, self.m_contrast, self.m_fade,
     odDbDwgCheckedEnum(self.m_clipType, kInvalid, kPoly, L"the clip boundary type"));
}

void OdDbRasterImage::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kImageVersion);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
  // These four follow the shared field list and are written by hand, so their order has to match
  // the reads in dwgInFields.
  wrPoint2dArray(pFiler, m_clip);
  pFiler->wrBool(m_clipped);
  pFiler->wrBool(m_clipInverted);
  pFiler->wrInt16(m_displayOpts);
}

OdResult OdDbRasterImage::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  if (!rdVersion(pFiler, kImageVersion, OD_T("OdDbRasterImage")))
    return status(pFiler);
  fileFields(*this, OdDbDwgFieldsIn{pFiler});
  if (!rdPoint2dArray(pFiler, m_clip))
    return status(pFiler);
  m_clipped = pFiler->rdBool();
  m_clipInverted = pFiler->rdBool();
  m_displayOpts = pFiler->rdInt16();
  return status(pFiler);
}

void OdDbRasterImage::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbEntity::dxfOutFields(pFiler);
  dxfOutImage(pFiler, OD_T("AcDbRasterImage"), imageSize(true), m_clipType, m_clip);
}

// The marker, size, clip type and boundary come from the caller, while the rest is taken from the
// members. An edge (4, 0, 0) over 8 pixels goes out as (0.5, 0, 0), and dxfInImage multiplies it
// back; a size of zero leaves the edge whole on both sides.
void OdDbRasterImage::dxfOutImage(OdDbDxfFiler* pFiler, const OdChar* marker, const OdGeVector2d& size,
                                  OdInt16 clipType, const OdGePoint2dArray& clip) const
{
  pFiler->wrSubclassMarker(marker);
  pFiler->wrInt32(90, 0);
  pFiler->wrPoint3d(10, m_origin);
  // Group 11 and 12 are the vectors of one pixel.
  pFiler->wrVector3d(11, size.x > 0.0 ? m_u / size.x : m_u);
  pFiler->wrVector3d(12, size.y > 0.0 ? m_v / size.y : m_v);
  pFiler->wrPoint2d(13, OdGePoint2d(size.x, size.y));
  pFiler->wrObjectId(340, m_imageDef);
  pFiler->wrInt16(70, m_displayOpts);
  pFiler->wrInt16(280, OdInt16(m_clipped ? 1 : 0));
  pFiler->wrInt16(281, m_brightness);
  pFiler->wrInt16(282, m_contrast);
  pFiler->wrInt16(283, m_fade);
  pFiler->wrObjectId(360, m_reactor);
  pFiler->wrInt16(71, clipType);
  // The reader takes group 91 as the sign that a boundary is given and counts the points itself.
  pFiler->wrInt32(91, OdInt32(clip.size()));
  for (const OdGePoint2d& p : clip)
    pFiler->wrPoint2d(14, p);
  // Written only when set; on reading, an absent group leaves the flag as it was.
  if (m_clipInverted)
    pFiler->wrBool(290, true);
}

OdResult OdDbRasterImage::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbEntity::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  return dxfInImage(pFiler, OD_T("AcDbRasterImage"));
}

OdResult OdDbRasterImage::dxfInImage(OdDbDxfFiler* pFiler, const OdChar* marker)
{
  OdGePoint3d origin = m_origin;
  const OdGeVector2d size = imageSize(true);
  // The present edges are cut down to one pixel to match groups 11 and 12. If the section gives
  // only a new size, the pixel size holds: an edge of 4 over 8 pixels becomes 8 over 16.
  OdGeVector3d u = size.x > 0.0 ? m_u / size.x : m_u, v = size.y > 0.0 ? m_v / size.y : m_v;
  OdGePoint2d sizePt(size.x, size.y);
  OdDbObjectId def = m_imageDef, reactor = m_reactor;
  // The percentages are held in 16 bits until they are checked. Narrowed to OdInt8 first, 300
  // would turn into 44 and pass.
  OdInt16 opts = m_displayOpts, clipped = m_clipped ? 1 : 0, bright = m_brightness, contrast = m_contrast,
          fade = m_fade, clipType = m_clipType;
  bool inverted = m_clipInverted;
  OdGePoint2dArray clip;
  // Separates a boundary given as empty, which clears the old one, from no group 91 at all, which
  // keeps it.
  bool clipGiven = false;
  OdResult res = rdDxfSection(pFiler, marker, [&](int code) {
    switch (code)
    {
    case 10: pFiler->rdPoint3d(origin); break;
    case 11: pFiler->rdVector3d(u); break;
    case 12: pFiler->rdVector3d(v); break;
    case 13: pFiler->rdPoint2d(sizePt); break;
    case 340: def = pFiler->rdObjectId(); break;
    case 360: reactor = pFiler->rdObjectId(); break;
    case 70: opts = pFiler->rdInt16(); break;
    case 280: clipped = pFiler->rdInt16(); break;
    case 281: bright = pFiler->rdInt16(); break;
    case 282: contrast = pFiler->rdInt16(); break;
    case 283: fade = pFiler->rdInt16(); break;
    case 71: clipType = pFiler->rdInt16(); break;
    case 290: inverted = pFiler->rdBool(); break;
    case 91: clipGiven = true; break;
    case 14:
    {
      OdGePoint2d p;
      pFiler->rdPoint2d(p);
      clip.append(p);
      break;
    }
    default: break;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  if (bright < 0 || bright > 100 || contrast < 0 || contrast > 100 || fade < 0 || fade > 100 ||
      u.isZeroLength() || v.isZeroLength() || clipType < 0 || clipType > 2)
    return eInvalidInput;
  // No step fails from here on, so the object takes either all the values or none.
  m_origin = origin;
  m_cachedSize.set(sizePt.x, sizePt.y);
  // Back from one pixel to the whole edge, using the size just read and not the former cached one.
  m_u = sizePt.x > 0.0 ? u * sizePt.x : u;
  m_v = sizePt.y > 0.0 ? v * sizePt.y : v;
  m_imageDef = def;
  m_reactor = reactor;
  m_displayOpts = opts;
  m_clipped = clipped != 0;
  m_clipInverted = inverted;
  m_brightness = OdInt8(bright);
  m_contrast = OdInt8(contrast);
  m_fade = OdInt8(fade);
  m_clipType = clipType;
  if (clipGiven)
    m_clip = clip;
  return eOk;
}
