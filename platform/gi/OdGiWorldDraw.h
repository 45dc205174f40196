#ifndef OD_GI_WORLD_DRAW_H
#define OD_GI_WORLD_DRAW_H

// The draw contexts a drawable receives: the context of the drawing, the
// common part of world and viewport drawing, the viewport, and its camera.
#include "OdGeMatrix3d.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdGi.h"
#include "OdGiDrawable.h"
#include "OdGiGeometry.h"
#include "OdGiSubEntityTraits.h"
#include "OdRxObject.h"

class OdGiPathNode;

// What drawing happens for: the database, drawables by id, and the settings
// that change how geometry is made.
class OdGiContext : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdGiContext);

  virtual OdDbBaseDatabase* database() const { return nullptr; }
  // The drawable of a persistent id (null when the context cannot open it).
  virtual OdGiDrawablePtr openDrawable(OdDbStub* drawableId) { (void)drawableId; return OdGiDrawablePtr(); }
  virtual OdUInt32 numberOfIsolines() const { return 4; }
  virtual bool isPlotGeneration() const { return false; }
  virtual double commonLinetypeScale() const { return 1.0; }
  virtual bool quickTextMode() const { return false; }
  virtual bool fillMode() const { return true; }
  virtual bool isBoundaryClipping() const { return true; }
  // Whether lineweights are shown.
  virtual bool isLineWeightDisplay() const { return false; }
  // The colour views clear to (what masking geometry is filled with).
  virtual ODCOLORREF paletteBackground() const { return ODRGB(0, 0, 0); }

  // The plot style table a plot applies: none, colour-dependent or named.
  enum PStyleType
  {
    kPsNone = 0,
    kPsByColor = 1,
    kPsByName = 2
  };
  virtual PStyleType plotStyleType() const { return kPsNone; }
  // The colour a colour-dependent table plots an index colour (1-255) in,
  // and its screening (0-100, 100 the full colour); false: the object's own.
  virtual bool plotStyleColor(int colorIndex, ODCOLORREF& color, int& screening) const
  {
    (void)colorIndex, (void)color, (void)screening;
    return false;
  }
};
typedef OdSmartPtr<OdGiContext> OdGiContextPtr;

// The system's own kinds of view a draw can be for; an ordinary view is none.
enum class OdGiViewKind
{
  kNone = 0,
  kViewDataCollector, // collects the drawn data of a view (hidden-line data)
  kMainDocumentView,  // the main document view's own drawing
  kRenderEngineView,  // a render engine's view
  kGeometryExport     // a writer taking the geometry (back faces for display only are not drawn)
};

class OdGiCommonDraw : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdGiCommonDraw);

  virtual OdGiGeometry& rawGeometry() const = 0;
  virtual OdGiSubEntityTraits& subEntityTraits() const = 0;
  virtual OdGiRegenType regenType() const = 0;
  // True when the caller wants drawing to stop as soon as possible.
  virtual bool regenAbort() const = 0;
  virtual bool isDragging() const = 0;
  virtual OdGiContext* context() const = 0;
  virtual OdUInt32 numberOfIsolines() const = 0;
  // The largest distance between a curve and its approximation at a point.
  virtual double deviation(const OdGiDeviationType deviationType, const OdGePoint3d& pointOnCurve) const = 0;
  virtual const OdGiPathNode* currentGiPath() const { return nullptr; }
  virtual bool displayModelerSilhouettes() const { return false; }
  // Which kind of view this draw is for.
  virtual OdGiViewKind viewKind() const { return OdGiViewKind::kNone; }
  // Draws a nested drawable.
  void draw(const OdGiDrawable* pDrawable) const { rawGeometry().draw(pDrawable); }
};

class OdGiWorldDraw : public OdGiCommonDraw
{
public:
  ODRX_DECLARE_MEMBERS(OdGiWorldDraw);

  virtual OdGiWorldGeometry& geometry() const = 0;
};

// The viewport a viewport draw happens in: its transforms, camera and device
// size. Defaults describe a parallel top view without a device.
class OdGiViewport : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdGiViewport);

  virtual OdGeMatrix3d getModelToEyeTransform() const { return getWorldToEyeTransform(); }
  virtual OdGeMatrix3d getEyeToModelTransform() const { return getEyeToWorldTransform(); }
  virtual OdGeMatrix3d getWorldToEyeTransform() const;
  virtual OdGeMatrix3d getEyeToWorldTransform() const { return getWorldToEyeTransform().inverse(); }
  virtual bool isPerspective() const { return false; }
  // Applies the perspective to an eye point; false when it cannot (behind the camera).
  virtual bool doPerspective(OdGePoint3d& point) const { (void)point; return true; }
  virtual bool doInversePerspective(OdGePoint3d& point) const { (void)point; return true; }
  // Pixels per drawing unit at a point, in x and y.
  virtual void getNumPixelsInUnitSquare(const OdGePoint3d& point, OdGePoint2d& pixelDensity,
                                        bool bUsePerspective = true) const;
  virtual OdGePoint3d getCameraLocation() const { return OdGePoint3d(0.0, 0.0, 1.0); }
  virtual OdGePoint3d getCameraTarget() const { return OdGePoint3d::kOrigin; }
  virtual OdGeVector3d getCameraUpVector() const { return OdGeVector3d::kYAxis; }
  // From the target to the camera.
  virtual OdGeVector3d viewDir() const { return getCameraLocation() - getCameraTarget(); }
  virtual OdUInt32 viewportId() const { return 0xFFFFFFFF; }
  virtual OdInt16 acadWindowId() const { return -1; }
  virtual void getViewportDcCorners(OdGePoint2d& lowerLeft, OdGePoint2d& upperRight) const;
  virtual bool getFrontAndBackClipValues(bool& bClipFront, bool& bClipBack, double& front,
                                         double& back) const;
  virtual double linetypeScaleMultiplier() const { return 1.0; }
  virtual double linetypeGenerationCriteria() const { return 1.0; }
  virtual bool layerVisible(OdDbStub* layerId) const { (void)layerId; return true; }
  virtual OdDbStub* getViewportObjectId() const { return nullptr; }
  virtual double deviation(const OdGiDeviationType deviationType, const OdGePoint3d& pointOnCurve) const;
};
typedef OdSmartPtr<OdGiViewport> OdGiViewportPtr;

class OdGiViewportDraw : public OdGiCommonDraw
{
public:
  ODRX_DECLARE_MEMBERS(OdGiViewportDraw);

  virtual OdGiViewport& viewport() const = 0;
  virtual OdGiViewportGeometry& geometry() const = 0;
  // Changes whenever the viewport's view changes.
  virtual OdUInt32 sequenceNumber() const = 0;
  virtual bool isValidId(const OdUInt32 viewportId) const = 0;
  virtual OdDbStub* viewportObjectId() const = 0;
};

#endif
