#ifndef OD_GS_VIEW_IMPL_H
#define OD_GS_VIEW_IMPL_H

// The view of the devices here: camera and mappings, the drawables it shows
// (in models, or in its own model of drawables added without one, which it
// records anew at each update), and selection on the recordings.
#include "OdGsModelImpl.h"
#include "OdGsSelectionReactor.h"
#include "OdGsView.h"
#include "OdGiWorldDraw.h"
#include "OdStaticRxObject.h"

#include <list>
#include <set>
#include <unordered_map>
#include <vector>

class OdGsViewImpl;

// The view as an OdGiViewport, for viewport draws and selection reactors.
class OdGsViewportOfView : public OdGiViewport
{
public:
  explicit OdGsViewportOfView(const OdGsViewImpl* pView) : m_pView(pView) {}
  OdGeMatrix3d getWorldToEyeTransform() const override;
  OdGeMatrix3d getEyeToWorldTransform() const override;
  bool isPerspective() const override;
  bool doPerspective(OdGePoint3d& point) const override;
  bool doInversePerspective(OdGePoint3d& point) const override;
  void getNumPixelsInUnitSquare(const OdGePoint3d& point, OdGePoint2d& pixelDensity,
                                bool bUsePerspective = true) const override;
  OdGePoint3d getCameraLocation() const override;
  OdGePoint3d getCameraTarget() const override;
  OdGeVector3d getCameraUpVector() const override;
  OdUInt32 viewportId() const override;
  void getViewportDcCorners(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const override;
  bool getFrontAndBackClipValues(bool& bClipFront, bool& bClipBack, double& front, double& back) const override;
  bool layerVisible(OdDbStub* layerId) const override;
  OdDbStub* getViewportObjectId() const override;

private:
  const OdGsViewImpl* m_pView;
};

class OdGsViewImpl : public OdGsView
{
public:
  ODRX_DECLARE_MEMBERS(OdGsViewImpl);
  OdGsViewImpl();
  ~OdGsViewImpl() override;

  // Binds the view to its device (the device keeps the view's smart pointer).
  virtual void init(OdGsDevice* pDevice, const OdGsClientViewInfo* pViewInfo = nullptr,
                    bool enableLayerVisibilityPerView = false);

  OdGsDevice* device() const override { return m_pDevice; }
  OdGiContext* userGiContext() const override;
  void setUserGiContext(OdGiContext* pUserGiContext) override { m_pContext = pUserGiContext; }
  OdGsClientViewInfo clientViewInfo() const override { return m_viewInfo; }

  void setViewport(const OdGePoint2d& lowerLeft, const OdGePoint2d& upperRight) override;
  void getViewport(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const override;
  void setViewport(const OdGsDCRect& screenRect) override;
  void getViewport(OdGsDCRect& screenRect) const override;

  void setView(const OdGePoint3d& position, const OdGePoint3d& target, const OdGeVector3d& upVector,
               double fieldWidth, double fieldHeight, Projection projectionType = kParallel) override;
  OdGePoint3d position() const override { return m_position; }
  OdGePoint3d target() const override { return m_target; }
  OdGeVector3d upVector() const override { return m_up; }
  double fieldWidth() const override { return m_fieldWidth; }
  double fieldHeight() const override { return m_fieldHeight; }
  bool isPerspective() const override { return m_perspective; }
  double lensLength() const override { return m_lensLength; }
  void setLensLength(double lensLength) override;

  OdGeMatrix3d viewingMatrix() const override;
  OdGeMatrix3d projectionMatrix() const override;
  OdGeMatrix3d screenMatrix() const override;
  OdGeMatrix3d worldToDeviceMatrix() const override;
  OdGeMatrix3d objectToDeviceMatrix() const override { return worldToDeviceMatrix(); }
  OdGeMatrix3d eyeToScreenMatrix() const override { return screenMatrix() * projectionMatrix(); }

  // Kept for the view's clients; the devices here draw the whole viewport.
  void setEnableFrontClip(bool enable) override { m_frontClipped = enable; m_valid = false; }
  bool isFrontClipped() const override { return m_frontClipped; }
  void setFrontClip(double distance) override { m_frontClip = distance; m_valid = false; }
  double frontClip() const override { return m_frontClip; }
  void setEnableBackClip(bool enable) override { m_backClipped = enable; m_valid = false; }
  bool isBackClipped() const override { return m_backClipped; }
  void setBackClip(double distance) override { m_backClip = distance; m_valid = false; }
  double backClip() const override { return m_backClip; }
  // Negative counts, or loops past the points given, are refused (nothing changes).
  void setViewportClipRegion(int numContours, const int* numVertices, const OdGePoint2d* vertices) override;
  void viewportClipRegion(OdIntArray& counts, OdGePoint2dArray& vertices) const override;
  void removeViewportClipRegion() override;

  RenderMode mode() const override { return m_mode; }
  bool setMode(RenderMode mode) override;

  bool add(OdGiDrawable* pSceneGraph, OdGsModel* pModel) override;
  bool erase(OdGiDrawable* sceneGraph) override;
  void eraseAll() override;

  void invalidate() override { m_valid = false; }
  void invalidate(const OdGsDCRect&) override { m_valid = false; }
  bool isValid() const override { return m_valid; }
  // Brings the models up to date; devices that draw do it after this.
  void update() override;

  void zoom(double zoomFactor) override;
  void zoomExtents(const OdGePoint3d& minPt, const OdGePoint3d& maxPt) override;
  void dolly(const OdGeVector3d& dollyVector) override;
  void dolly(double xDolly, double yDolly, double zDolly) override;
  void pan(double xPan, double yPan) override;
  void orbit(double xOrbit, double yOrbit) override;
  void roll(double rollAngle) override;

  void select(const OdGsDCPoint* pts, int nPoints, OdGsSelectionReactor* pReactor,
              SelectionMode mode = kCrossing) override;
  void setPickAperture(int pixels) override { m_aperture = pixels > 0 ? pixels : 1; }
  int pickAperture() const override { return m_aperture; }

  // The base view renders nothing: its snapshot is an image of the background.
  void getSnapShot(OdGiRasterImagePtr& pImage, const OdGsDCRect& region) override;

  void freezeLayer(OdDbStub* layerId) override { m_frozenLayers.insert(layerId); m_valid = false; }
  void thawLayer(OdDbStub* layerId) override { m_frozenLayers.erase(layerId); m_valid = false; }
  void clearFrozenLayers() override { m_frozenLayers.clear(); m_valid = false; }
  bool isLayerVisible(OdDbStub* layerId) const override;

  void setLineweightToDcScale(double scale) override { m_lwScale = scale > 0.0 ? scale : 0.0; }
  double lineweightToDcScale() const override { return m_lwScale; }
  void setVisualStyle(OdDbStub* visualStyleId) override { m_visualStyle = visualStyleId; }
  OdDbStub* visualStyle() const override { return m_visualStyle; }
  void setViewportBorderVisibility(bool visible) override { m_border = visible; }
  bool isViewportBorderVisible() const override { return m_border; }
  void setDefaultLightingType(DefaultLightingType type) override { m_lighting = type; }
  void enableDefaultLighting(bool enable, DefaultLightingType type = kTwoLights) override
  {
    m_defaultLighting = enable;
    m_lighting = type;
  }

  // ---- for devices and derived views -------------------------------------
  // Called by the device when its output rectangle changes.
  void onDeviceSize(const OdGsDCRect& outputRect);
  // The viewport normalised (left, top, right, bottom in device pixels, real).
  void deviceBox(double& xMin, double& yMin, double& xMax, double& yMax) const;
  // The view as a viewport of draws.
  OdGiViewport& viewport() const { return const_cast<OdStaticRxObject<OdGsViewportOfView>&>(m_viewport); }
  // The models of what the view shows (its own model last); up to date after
  // update(). Each is the model's recording for the view's regeneration type.
  std::vector<OdGsModelImpl*> models() const;
  // The type the view's drawables record with: the render regeneration in a
  // shaded mode, the standard display otherwise. Renderers' views say render.
  virtual OdGiRegenType recordingRegenType() const;
  // Top-level drawables added to the view, in order (drawable and model).
  struct Added
  {
    OdDbStub* id = nullptr;
    OdGiDrawablePtr transient;
    OdGsModelImpl* pModel = nullptr;  // null: the view's own model
  };
  const std::list<Added>& addedDrawables() const { return m_added; }
  // The drawable of an added entry (opened for a persistent one).
  OdGiDrawablePtr openAdded(const Added& added) const;
  // World units per device pixel at the target.
  double worldPerPixel() const;
  // A flag word of the view's clients. Bit kSnapQuery is set while an object
  // snap query selects: select reports the drawables without a persistent id
  // (which it does at every selection) with the markers they set.
  enum ViewFlags : OdUInt32
  {
    kSnapQuery = 0x800
  };
  OdUInt32 viewFlags() const { return m_viewFlags; }
  void setViewFlags(OdUInt32 flags) { m_viewFlags = flags; }
  // Map world to device with the perspective weight (false behind the camera).
  bool toDevice(const OdGePoint3d& world, OdGePoint3d& device) const;

protected:
  void recomputeViewport();

  OdGsDevice* m_pDevice = nullptr;
  OdGiContext* m_pContext = nullptr;
  OdGsClientViewInfo m_viewInfo;
  OdGePoint3d m_position = OdGePoint3d(0.0, 0.0, 1.0);
  OdGePoint3d m_target;
  OdGeVector3d m_up = OdGeVector3d::kYAxis;
  double m_fieldWidth = 1.0;
  double m_fieldHeight = 1.0;
  bool m_perspective = false;
  double m_lensLength = 50.0;
  bool m_frontClipped = false, m_backClipped = false;
  double m_frontClip = 0.0, m_backClip = 0.0;
  OdIntArray m_clipCounts;
  OdGePoint2dArray m_clipPoints;
  RenderMode m_mode = k2DOptimized;
  OdGePoint2d m_vpLowerLeft = OdGePoint2d(0.0, 0.0);
  OdGePoint2d m_vpUpperRight = OdGePoint2d(1.0, 1.0);
  OdGsDCRect m_dcRect = OdGsDCRect(0, 100, 100, 0);  // as set
  OdGsDCRect m_outputRect = OdGsDCRect(0, 100, 100, 0);
  bool m_dcRectSet = false;
  bool m_valid = false;
  int m_aperture = 3;
  OdUInt32 m_viewFlags = 0;
  double m_lwScale = 0.0;
  OdDbStub* m_visualStyle = nullptr;
  bool m_border = false;
  bool m_defaultLighting = true;
  DefaultLightingType m_lighting = kTwoLights;
  std::set<OdDbStub*> m_frozenLayers;
  std::list<Added> m_added;
  // The entries of m_added by drawable key, in the order added, so adding and
  // erasing stay constant time per drawable.
  struct AddedOfKey
  {
    std::list<Added>::iterator first;
    std::vector<std::list<Added>::iterator> more;  // after the first, in the order added
  };
  std::unordered_map<const void*, AddedOfKey> m_addedByKey;
  OdSmartPtr<OdGsModelImpl> m_pOwnModel;
  OdStaticRxObject<OdGsViewportOfView> m_viewport;
};
typedef OdSmartPtr<OdGsViewImpl> OdGsViewImplPtr;

#endif
