/*
 * Builds a 3D annotation for a PDF page out of qpdf objects. The views are turned into
 * dictionaries first, because both the 3D stream and the annotation refer to them; the PRC bytes
 * then become the stream, and the annotation ties together stream, default view, activation,
 * border and appearance. Helper functions translate lighting and rendering modes into PDF names
 * and return null where there is none, in which case the entry is left out. The finished
 * annotation is added to the page's list and returned.
 */
#include "OdPdf3dAnnotation.h"
#include "OdPdfQpdfValues.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// The mode's numeric value is the index into the table, so the order of the names must follow the
// enumeration. Zero and values past the end give null, and the view then gets no lighting entry.
const char* lightingName(OdPdfPublish::Lighting::Mode mode)
{
  static const char* const names[] = {nullptr, "/Artwork", "/None", "/White", "/Day", "/Night", "/Hard",
                                      "/Primary", "/Blue", "/Red", "/Cube", "/CAD", "/Headlamp"};
  return mode > 0 && size_t(mode) < sizeof(names) / sizeof(names[0]) ? names[mode] : nullptr;
}

// Works like lightingName: names are indexed by mode, and null means that no render mode is
// written.
const char* renderingName(OdPdfPublish::Rendering::Mode mode)
{
  static const char* const names[] = {nullptr, "/Solid", "/SolidWireframe", "/Transparent", "/TransparentWireframe",
                                      "/BoundingBox", "/TransparentBoundingBox", "/TransparentBoundingBoxOutline",
                                      "/Wireframe", "/ShadedWireframe", "/HiddenWireframe", "/Vertices",
                                      "/ShadedVertices", "/Illustration", "/SolidOutline", "/ShadedIllustration"};
  return mode > 0 && size_t(mode) < sizeof(names) / sizeof(names[0]) ? names[mode] : nullptr;
}


// Numbers of the 3D views with six decimals.
QPDFObjectHandle real(double v)
{
  return OdPdfQpdf::real(v, 6);
}
QPDFObjectHandle numbers(std::initializer_list<double> values)
{
  return OdPdfQpdf::numbers(values, 6);
}

// A view: the camera's axes and position as the camera-to-world matrix (the
// camera looks along its z axis with y up), the distance to the target as
// the centre of orbit, and the field as the orthographic scale.
QPDFObjectHandle viewDictionary(QPDF& pdf, const OdPdfPublish::OdView& view)
{
  QPDFObjectHandle v = QPDFObjectHandle::newDictionary();
  v.replaceKey("/Type", QPDFObjectHandle::newName("/3DView"));
  v.replaceKey("/XN", QPDFObjectHandle::newUnicodeString(view.externalName().toUtf8()));
  v.replaceKey("/IN", QPDFObjectHandle::newUnicodeString(view.internalName().toUtf8()));
  OdPdfPublish::OdCameraPtr camera = view.camera();
  // A view without a camera gets one with default settings, so the entries below can always be
  // filled.
  if (camera.isNull())
    camera = OdPdfPublish::OdCamera::createObject();
  OdGeVector3d z = camera->target() - camera->position();
  const double distance = z.length();
  // When position and target coincide there is no direction to normalise, so the camera looks down
  // the world's z axis.
  z = distance > 1e-12 ? z / distance : -OdGeVector3d::kZAxis;
  OdGeVector3d up = camera->upVector();
  // With z = (0, 0, -1) and up = (0, 1, 0) this gives x = (1, 0, 0), and y below comes out as (0,
  // 1, 0).
  OdGeVector3d x = z.crossProduct(up);
  // An up vector parallel to the viewing direction gives a zero product, which cannot be
  // normalised; a perpendicular of z stands in for it.
  if (x.length() < 1e-12)
    x = z.crossProduct(z.perpVector());
  x.normalize();
  // Computed anew instead of taking the up vector, which may be slanted against z; the three axes
  // are then perpendicular.
  const OdGeVector3d y = x.crossProduct(z);
  const OdGePoint3d& p = camera->position();
  v.replaceKey("/MS", QPDFObjectHandle::newName("/M"));
  // Order matters: the x, y and z axes one after another, then the position.
  v.replaceKey("/C2W", numbers({x.x, x.y, x.z, y.x, y.y, y.z, z.x, z.y, z.z, p.x, p.y, p.z}));
  v.replaceKey("/CO", real(distance));
  QPDFObjectHandle projection = QPDFObjectHandle::newDictionary();
  if (camera->projection() == OdPdfPublish::OdCamera::kOrthographic)
  {
    projection.replaceKey("/Subtype", QPDFObjectHandle::newName("/O"));
    const double field = std::max(camera->fieldWidth(), camera->fieldHeight());
    // The scale is the inverse of the larger side: a field of 200 by 100 gives 0.005. A field of
    // zero falls back to 1 instead of dividing by it.
    projection.replaceKey("/OS", real(field > 1e-12 ? 1.0 / field : 1.0));
    projection.replaceKey("/OB", QPDFObjectHandle::newName("/Min"));
  }
  else
  {
    projection.replaceKey("/Subtype", QPDFObjectHandle::newName("/P"));
    // Half the field height over the distance is the tangent of half the angle: height 2 at
    // distance 1 gives 2 x 45 = 90 degrees. Without a distance, 30 degrees is used.
    const double fov = distance > 1e-12 ? 2.0 * std::atan(camera->fieldHeight() / (2.0 * distance)) * 180.0 / M_PI : 30.0;
    projection.replaceKey("/FOV", real(fov));
  }
  // A clipping distance of zero or less means none is set, and its key is omitted.
  if (camera->nearDistance() > 0.0)
    projection.replaceKey("/N", real(camera->nearDistance()));
  if (camera->farDistance() > 0.0)
    projection.replaceKey("/F", real(camera->farDistance()));
  v.replaceKey("/P", projection);
  QPDFObjectHandle background = QPDFObjectHandle::newDictionary();
  background.replaceKey("/Type", QPDFObjectHandle::newName("/3DBG"));
  background.replaceKey("/Subtype", QPDFObjectHandle::newName("/SC"));
  const OdUInt32 rgb = view.backgroundColor();
  // The colour is packed as 0xRRGGBB and each part is scaled to 0..1: 0xFF8000 becomes 1,
  // 0.501961, 0.
  background.replaceKey("/C", numbers({((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0}));
  v.replaceKey("/BG", background);
  if (const char* name = lightingName(view.lighting()))
  {
    QPDFObjectHandle ls = QPDFObjectHandle::newDictionary();
    ls.replaceKey("/Type", QPDFObjectHandle::newName("/3DLightingScheme"));
    ls.replaceKey("/Subtype", QPDFObjectHandle::newName(name));
    v.replaceKey("/LS", ls);
  }
  if (const char* name = renderingName(view.rendering()))
  {
    QPDFObjectHandle rm = QPDFObjectHandle::newDictionary();
    rm.replaceKey("/Type", QPDFObjectHandle::newName("/3DRenderMode"));
    rm.replaceKey("/Subtype", QPDFObjectHandle::newName(name));
    v.replaceKey("/RM", rm);
  }
  // Made indirect so that the view array and the annotation's default view can refer to the same
  // object.
  return pdf.makeIndirectObject(v);
}

} // namespace

QPDFObjectHandle odPdfAdd3dAnnotation(QPDF& pdf, QPDFObjectHandle page, const double rect[4], const std::string& prc,
                                      const OdPdfPublish::OdViewPtrArray& views, const OdPdf3dAnnotationOptions& options)
{
  // Checked before anything is made, so a wrong page leaves the document untouched.
  if (!page.isPageObject())
    throw std::invalid_argument("a 3D annotation needs a page");
  QPDFObjectHandle viewArray = QPDFObjectHandle::newArray();
  // The index counts only views that are kept, so that it matches the position in the array: for
  // null, A, B with B as default it is 1. The first view marked as default wins; if none is
  // marked, the first view is used.
  int defaultView = 0, index = 0;
  bool marked = false;
  std::vector<QPDFObjectHandle> made;
  for (const OdPdfPublish::OdViewPtr& view : views)
  {
    if (view.isNull())
      continue;
    made.push_back(viewDictionary(pdf, *view));
    viewArray.appendItem(made.back());
    if (view->isDefault() && !marked)
    {
      defaultView = index;
      marked = true;
    }
    ++index;
  }

  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, prc);
  QPDFObjectHandle streamDict = stream.getDict();
  streamDict.replaceKey("/Type", QPDFObjectHandle::newName("/3D"));
  streamDict.replaceKey("/Subtype", QPDFObjectHandle::newName("/PRC"));
  // Without views both keys are left out, as a default index would point into nothing.
  if (!made.empty())
  {
    streamDict.replaceKey("/VA", viewArray);
    streamDict.replaceKey("/DV", QPDFObjectHandle::newInteger(defaultView));
  }

  // The corners may come in either order, so the sizes are taken as absolute values.
  const double w = std::fabs(rect[2] - rect[0]), h = std::fabs(rect[3] - rect[1]);
  // The content is empty on purpose: it paints nothing over the page.
  QPDFObjectHandle appearance = QPDFObjectHandle::newStream(&pdf, std::string());
  appearance.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  appearance.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
  appearance.getDict().replaceKey("/BBox", numbers({0.0, 0.0, w, h}));
  QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
  ap.replaceKey("/N", appearance);

  QPDFObjectHandle activation = QPDFObjectHandle::newDictionary();
  // The artwork becomes active when the page is opened and inactive when it is closed.
  activation.replaceKey("/A", QPDFObjectHandle::newName("/PO"));
  activation.replaceKey("/D", QPDFObjectHandle::newName("/PC"));
  activation.replaceKey("/TB", QPDFObjectHandle::newBool(options.showToolbar));
  activation.replaceKey("/NP", QPDFObjectHandle::newBool(options.showModelTree));
  if (options.transparentBackground)
    activation.replaceKey("/Transparent", QPDFObjectHandle::newBool(true));

  QPDFObjectHandle border = QPDFObjectHandle::newDictionary();
  border.replaceKey("/W", real(options.borderWidth));

  QPDFObjectHandle annot = QPDFObjectHandle::newDictionary();
  annot.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
  annot.replaceKey("/Subtype", QPDFObjectHandle::newName("/3D"));
  annot.replaceKey("/Rect", numbers({rect[0], rect[1], rect[2], rect[3]}));
  annot.replaceKey("/Contents", QPDFObjectHandle::newUnicodeString(options.name));
  annot.replaceKey("/NM", QPDFObjectHandle::newUnicodeString(options.name));
  annot.replaceKey("/F", QPDFObjectHandle::newInteger(4));
  annot.replaceKey("/P", page);
  annot.replaceKey("/BS", border);
  annot.replaceKey("/3DD", stream);
  // The index is within range, because made and the view array grow together.
  if (!made.empty())
    annot.replaceKey("/3DV", made[size_t(defaultView)]);
  annot.replaceKey("/3DA", activation);
  annot.replaceKey("/3DI", QPDFObjectHandle::newBool(true));
  annot.replaceKey("/AP", ap);
  annot = pdf.makeIndirectObject(annot);

  QPDFObjectHandle annots = page.getKey("/Annots");
  // A page without annotations has no array yet; an existing one is extended, so earlier
  // annotations stay.
  if (!annots.isArray())
  {
    annots = QPDFObjectHandle::newArray();
    page.replaceKey("/Annots", annots);
  }
  annots.appendItem(annot);
  return annot;
}
