#ifndef OD_PDF_PUBLISH_H
#define OD_PDF_PUBLISH_H

// The publishing views of a 3D annotation: a camera, a view that holds it
// with its names and display settings, and the artwork that lists the
// views. Value objects held by smart pointers; the PDF writer turns them
// into the annotation's 3D views.
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdRxObjectImpl.h"
#include "OdString.h"

#include <vector>

namespace OdPdfPublish {

class OdCamera : public OdRxObject
{
public:
  // kOrthographic (0): a parallel projection of the field; kPerspective (1).
  enum Projection
  {
    kOrthographic = 0,
    kPerspective = 1
  };

  static OdSmartPtr<OdCamera> createObject() { return OdRxObjectImpl<OdCamera>::createObject(); }

  void setPosition(const OdGePoint3d& position) { m_position = position; }
  void setTarget(const OdGePoint3d& target) { m_target = target; }
  void setUpVector(const OdGeVector3d& up) { m_up = up; }
  void setField(double width, double height)
  {
    m_fieldWidth = width;
    m_fieldHeight = height;
  }
  // The projection, with the near and far clipping distances (0: none).
  void setProjection(Projection projection, double nearDistance, double farDistance)
  {
    m_projection = projection;
    m_near = nearDistance;
    m_far = farDistance;
  }
  // A factor f divides the field by f: below 1 it leaves a margin around the model.
  void zoom(double factor)
  {
    if (factor > 0.0)
    {
      m_fieldWidth /= factor;
      m_fieldHeight /= factor;
    }
  }

  const OdGePoint3d& position() const { return m_position; }
  const OdGePoint3d& target() const { return m_target; }
  const OdGeVector3d& upVector() const { return m_up; }
  double fieldWidth() const { return m_fieldWidth; }
  double fieldHeight() const { return m_fieldHeight; }
  Projection projection() const { return m_projection; }
  double nearDistance() const { return m_near; }
  double farDistance() const { return m_far; }

private:
  OdGePoint3d m_position = OdGePoint3d(0, 0, 1);
  OdGePoint3d m_target;
  OdGeVector3d m_up = OdGeVector3d::kYAxis;
  double m_fieldWidth = 1.0, m_fieldHeight = 1.0;
  Projection m_projection = kOrthographic;
  double m_near = 0.0, m_far = 0.0;
};
typedef OdSmartPtr<OdCamera> OdCameraPtr;

// The lighting of a view; kDefault (0) keeps the artwork's own.
struct Lighting
{
  enum Mode
  {
    kDefault = 0,
    kArtwork, kNone, kWhite, kDay, kNight, kHard, kPrimary, kBlue, kRed, kCube, kCAD, kHeadlamp
  };
};

// How a view shows surfaces; kDefault (0) keeps the artwork's own.
struct Rendering
{
  enum Mode
  {
    kDefault = 0,
    kSolid, kSolidWireframe, kTransparent, kTransparentWireframe, kBoundingBox, kTransparentBoundingBox,
    kTransparentBoundingBoxOutline, kWireframe, kShadedWireframe, kHiddenWireframe, kVertices, kShadedVertices,
    kIllustration, kSolidOutline, kShadedIllustration
  };
};

class OdView : public OdRxObject
{
public:
  static OdSmartPtr<OdView> createObject() { return OdRxObjectImpl<OdView>::createObject(); }

  void setCamera(const OdCameraPtr& camera) { m_camera = camera; }
  void setExternalName(const OdString& name) { m_externalName = name; }
  void setInternalName(const OdString& name) { m_internalName = name; }
  void setDefault(bool isDefault) { m_default = isDefault; }
  // 0x00RRGGBB.
  void setBackgroundColor(OdUInt32 rgb) { m_background = rgb; }
  void setLighting(Lighting::Mode mode) { m_lighting = mode; }
  void setRendering(Rendering::Mode mode) { m_rendering = mode; }

  const OdCameraPtr& camera() const { return m_camera; }
  const OdString& externalName() const { return m_externalName; }
  const OdString& internalName() const { return m_internalName; }
  bool isDefault() const { return m_default; }
  OdUInt32 backgroundColor() const { return m_background; }
  Lighting::Mode lighting() const { return m_lighting; }
  Rendering::Mode rendering() const { return m_rendering; }

private:
  OdCameraPtr m_camera;
  OdString m_externalName, m_internalName;
  bool m_default = false;
  OdUInt32 m_background = 0xFFFFFF;
  Lighting::Mode m_lighting = Lighting::kDefault;
  Rendering::Mode m_rendering = Rendering::kDefault;
};
typedef OdSmartPtr<OdView> OdViewPtr;
typedef std::vector<OdViewPtr> OdViewPtrArray;

class OdArtwork : public OdRxObject
{
public:
  static OdSmartPtr<OdArtwork> createObject() { return OdRxObjectImpl<OdArtwork>::createObject(); }

  void addView(const OdViewPtr& view)
  {
    if (!view.isNull())
      m_views.push_back(view);
  }
  const OdViewPtrArray& views() const { return m_views; }

private:
  OdViewPtrArray m_views;
};
typedef OdSmartPtr<OdArtwork> OdArtworkPtr;

} // namespace OdPdfPublish

#endif
