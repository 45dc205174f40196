#ifndef OD_GS_VIEW_H
#define OD_GS_VIEW_H

// A view of a device: a camera (position, target, up vector, field size,
// parallel or perspective), a rectangle of the device, a render mode, the
// drawables it shows (each cached in a model, or drawn anew without one),
// the mappings between world and device coordinates (device y runs down),
// front and back clipping, a clip region of the viewport and selection on
// what it shows.
//
//   pView->setView(OdGePoint3d(0, 0, 1), OdGePoint3d::kOrigin, OdGeVector3d::kYAxis, 100, 100);
//   pView->add(pModelSpace, pModel);
//   OdGsDCPoint box[2] = {OdGsDCPoint(10, 10), OdGsDCPoint(20, 20)};
//   pView->select(box, 2, &reactor, OdGsView::kCrossing);
#include "OdArrayPreDef.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint2d.h"
#include "OdGePoint2dArray.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdGiRasterImage.h"
#include "OdGs.h"

class OdGiContext;
class OdGiDrawable;

// What a device is told about a view it makes (all optional).
struct OdGsClientViewInfo
{
  enum ViewportFlags
  {
    kDependentViewport = 1,
    kDependentGeometry = 2,
    kHelperView = 4,
    kSetViewportId = 8
  };
  OdIntPtr viewportId = -1;
  OdIntPtr acadWindowId = 0;
  OdDbStub* viewportObjectId = nullptr;
  OdGiContext* contextualColors = nullptr;
  OdUInt32 viewportFlags = 0;
};

class OdGsView : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdGsView);

  enum RenderMode
  {
    kNone = -2,  // no override (models)
    kBoundingBox = -1,
    k2DOptimized = 0,
    kWireframe = 1,
    kHiddenLine = 2,
    kFlatShaded = 3,
    kGouraudShaded = 4,
    kFlatShadedWithWireframe = 5,
    kGouraudShadedWithWireframe = 6
  };
  enum Projection
  {
    kParallel = 0,
    kPerspective = 1
  };
  enum SelectionMode
  {
    kWindow = 0,    // wholly inside the rectangle of two points
    kCrossing = 1,  // inside or crossing it
    kFence = 2,     // crossing the polyline of the points
    kWPoly = 3,     // wholly inside the polygon of the points
    kCPoly = 4,     // inside or crossing it
    kPoint = 16     // under the pick box: of the two points, or of the aperture around one
  };
  enum DefaultLightingType
  {
    kOneLight = 0,
    kTwoLights = 1,
    kBackLight = 2
  };

  virtual OdGsDevice* device() const = 0;
  virtual OdGiContext* userGiContext() const = 0;
  virtual void setUserGiContext(OdGiContext* pUserGiContext) = 0;
  virtual OdGsClientViewInfo clientViewInfo() const = 0;

  // The view's part of the device: normalised (0..1, y up) or in device pixels.
  virtual void setViewport(const OdGePoint2d& lowerLeft, const OdGePoint2d& upperRight) = 0;
  virtual void getViewport(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const = 0;
  virtual void setViewport(const OdGsDCRect& screenRect) = 0;
  virtual void getViewport(OdGsDCRect& screenRect) const = 0;

  // Camera. A field that does not fit the viewport's shape is widened to fit it.
  virtual void setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& upVector,
                       double fieldWidth, double fieldHeight, Projection projectionType = kParallel) = 0;
  virtual OdGePoint3d position() const = 0;
  virtual OdGePoint3d target() const = 0;
  virtual OdGeVector3d upVector() const = 0;
  virtual double fieldWidth() const = 0;
  virtual double fieldHeight() const = 0;
  virtual bool isPerspective() const = 0;
  virtual double lensLength() const = 0;
  virtual void setLensLength(double lensLength) = 0;

  // World to eye (origin at the target, z towards the camera), eye to the
  // unit square of the field (with the perspective division), that square to
  // device pixels, and their product.
  virtual OdGeMatrix3d viewingMatrix() const = 0;
  virtual OdGeMatrix3d projectionMatrix() const = 0;
  virtual OdGeMatrix3d screenMatrix() const = 0;
  virtual OdGeMatrix3d worldToDeviceMatrix() const = 0;
  virtual OdGeMatrix3d objectToDeviceMatrix() const = 0;
  // Eye to device pixels: the projection, then the screen mapping.
  virtual OdGeMatrix3d eyeToScreenMatrix() const = 0;

  // Front and back clipping planes at eye z distances from the target
  // (towards the camera positive), off until enabled.
  virtual void setEnableFrontClip(bool enable) = 0;
  virtual bool isFrontClipped() const = 0;
  virtual void setFrontClip(double distance) = 0;
  virtual double frontClip() const = 0;
  virtual void setEnableBackClip(bool enable) = 0;
  virtual bool isBackClipped() const = 0;
  virtual void setBackClip(double distance) = 0;
  virtual double backClip() const = 0;

  // A clip region of the viewport in device pixels: loops of points, their
  // counts in order. None by default (the whole viewport).
  virtual void setViewportClipRegion(int numContours, const int* numVertices, const OdGePoint2d* vertices) = 0;
  virtual void viewportClipRegion(OdIntArray& counts, OdGePoint2dArray& vertices) const = 0;
  virtual void removeViewportClipRegion() = 0;

  virtual RenderMode mode() const = 0;
  virtual bool setMode(RenderMode mode) = 0;

  // Drawables: with a model they are cached there; without one the view
  // draws them anew at each update. erase answers false for one it does not show.
  virtual bool add(OdGiDrawable* pSceneGraph, OdGsModel* pModel) = 0;
  virtual bool erase(OdGiDrawable* sceneGraph) = 0;
  virtual void eraseAll() = 0;

  virtual void invalidate() = 0;
  virtual void invalidate(const OdGsDCRect& screenRect) = 0;
  virtual bool isValid() const = 0;
  virtual void update() = 0;

  // Camera moves: zoom by a factor about the target, fit a world box, move
  // camera and target in eye coordinates, pan in eye units, orbit about
  // the target (radians about eye x then eye y), roll about the view direction.
  virtual void zoom(double zoomFactor) = 0;
  virtual void zoomExtents(const OdGePoint3d& minPt, const OdGePoint3d& maxPt) = 0;
  virtual void dolly(const OdGeVector3d& dollyVector) = 0;
  virtual void dolly(double xDolly, double yDolly, double zDolly) = 0;
  virtual void pan(double xPan, double yPan) = 0;
  virtual void orbit(double xOrbit, double yOrbit) = 0;
  virtual void roll(double rollAngle) = 0;

  // Reports what lies in the shape of the device points to the reactor.
  // Modes other than those of SelectionMode throw OdError(eNotImplementedYet).
  virtual void select(const OdGsDCPoint* pts, int nPoints, OdGsSelectionReactor* pReactor,
                      SelectionMode mode = kCrossing) = 0;
  // Side of the square pick aperture of one-point selections, in pixels.
  virtual void setPickAperture(int pixels) = 0;
  virtual int pickAperture() const = 0;

  // The rendered pixels of a region of the device (after an update).
  virtual void getSnapShot(OdGiRasterImagePtr& pImage, const OdGsDCRect& region) = 0;

  // Layers frozen in this view only.
  virtual void freezeLayer(OdDbStub* layerId) = 0;
  virtual void thawLayer(OdDbStub* layerId) = 0;
  virtual void clearFrozenLayers() = 0;
  virtual bool isLayerVisible(OdDbStub* layerId) const = 0;

  // Lineweights: pixels per hundredth of a millimetre (0: every line one pixel wide).
  virtual void setLineweightToDcScale(double scale) = 0;
  virtual double lineweightToDcScale() const = 0;

  virtual void setVisualStyle(OdDbStub* visualStyleId) = 0;
  virtual OdDbStub* visualStyle() const = 0;
  virtual void setViewportBorderVisibility(bool visible) = 0;
  virtual bool isViewportBorderVisible() const = 0;
  virtual void setDefaultLightingType(DefaultLightingType type) = 0;
  virtual void enableDefaultLighting(bool enable, DefaultLightingType type = kTwoLights) = 0;

protected:
  OdGsView() = default;
};

#endif
