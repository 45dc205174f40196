#ifndef OD_GS_BASE_VECTORIZE_DEVICE_H
#define OD_GS_BASE_VECTORIZE_DEVICE_H

// The bases that devices and views subclass to get at the geometry of what
// they show: the device keeps views, palette, background, size and
// properties; the vectorizer draws drawables (nested ones through draw
// again) and sends every primitive, in output coordinates, to the
// destination simplifier of its output, whose polylineOut, polygonOut,
// triangleOut, shellProc and meshProc then receive it.
//
//   class MyView : public OdGsBaseVectorizeViewDef { ... void draw(const OdGiDrawable* p) override; };
//   class MyDevice : public OdGsBaseVectorizeDevice
//   {
//     OdGsViewPtr createView(const OdGsClientViewInfo* pInfo, bool bLayers) override
//     {
//       OdGsViewPtr pView = OdRxObjectImpl<MyView, OdGsView>::createObject();
//       MyView* p = static_cast<MyView*>(pView.get());
//       p->init(this, pInfo, bLayers);
//       p->output().setDestGeometry(m_simplifier);
//       return pView;
//     }
//   };
#include "OdGiGeometrySimplifier.h"
#include "OdGiRecorder.h"
#include "OdGsDevice.h"
#include "OdGsViewImpl.h"

#include <memory>
#include <vector>

// The device of the vectorizing views; also the base of the bitmap device.
class OdGsBaseVectorizeDevice : public OdGsDevice
{
public:
  ODRX_DECLARE_MEMBERS(OdGsBaseVectorizeDevice);
  OdGsBaseVectorizeDevice();
  ~OdGsBaseVectorizeDevice() override;

  OdRxDictionaryPtr properties() override;
  OdGsModelPtr createModel() override;
  bool isModelCompatible(OdGsModel* pModel) const override;
  // The base makes vectorizing views (OdGsBaseVectorizeViewDef) without output.
  OdGsViewPtr createView(const OdGsClientViewInfo* pViewInfo = nullptr,
                         bool enableLayerVisibilityPerView = false) override;
  void addView(OdGsView* pView) override;
  void insertView(int viewIndex, OdGsView* pView) override;
  bool eraseView(OdGsView* pView) override;
  bool eraseView(int viewIndex) override;
  void eraseAllViews() override;
  int numViews() const override { return int(m_views.size()); }
  OdGsView* viewAt(int viewIndex) override;
  bool setBackgroundColor(ODCOLORREF backgroundColor) override;
  ODCOLORREF getBackgroundColor() override { return m_background; }
  void setLogicalPalette(const ODCOLORREF* logicalPalette, int numColors) override;
  const ODCOLORREF* getLogicalPalette(int& numColors) const override;
  void onSize(const OdGsDCRect& outputRect) override;
  void onSize(const OdGsDCRectDouble& outputRect) override;
  void getSize(OdGsDCRect& outputRect) const override { outputRect = m_outputRect; }
  void invalidate() override;
  void invalidate(const OdGsDCRect& screenRect) override;
  bool isValid() const override { return m_valid; }
  // Updates every view (each vectorizes what it shows).
  void update(OdGsDCRect* pUpdatedRect = nullptr) override;
  OdGiContext* userGiContext() const override { return m_pContext; }
  void setUserGiContext(OdGiContext* pUserGiContext) override { m_pContext = pUserGiContext; }

  // The colour of a colour index through the logical palette.
  ODCOLORREF paletteColor(OdUInt16 colorIndex) const;

protected:
  std::vector<OdGsViewPtr> m_views;
  ODCOLORREF m_background = ODRGB(0, 0, 0);
  std::vector<ODCOLORREF> m_palette;
  OdGsDCRect m_outputRect = OdGsDCRect(0, 100, 100, 0);
  bool m_valid = false;
  OdGiContext* m_pContext = nullptr;
  OdRxDictionaryPtr m_pProperties;
};

// Where a vectorizer's primitives go.
class OdGiConveyorOutput
{
public:
  void setDestGeometry(OdGiGeometrySimplifier& destGeometry) { m_pDest = &destGeometry; }
  void setDestGeometry(OdGiGeometrySimplifier* pDestGeometry) { m_pDest = pDestGeometry; }
  OdGiGeometrySimplifier* destGeometry() const { return m_pDest; }

private:
  OdGiGeometrySimplifier* m_pDest = nullptr;
};

class OdGsBaseVectorizerImpl;

// Draws drawables for a view: traits, model transforms and clip boundaries
// as drawables set them; nested drawables and the entities of a block table
// record come through draw one by one. Output coordinates are eye
// coordinates of the view unless setEyeToOutputTransform says otherwise.
class OdGsBaseVectorizer : public OdGiConveyorContext
{
public:
  OdGsBaseVectorizer();
  virtual ~OdGsBaseVectorizer();
  OdGsBaseVectorizer(const OdGsBaseVectorizer&) = delete;
  OdGsBaseVectorizer& operator=(const OdGsBaseVectorizer&) = delete;

  // The view being vectorized.
  OdGsViewImpl& view() const { return *m_pView; }
  OdGiConveyorOutput& output() { return m_output; }
  OdGiConveyorContext* drawContext() { return this; }

  virtual void beginViewVectorization();
  virtual void endViewVectorization();
  // Draws every drawable of the view between begin and end of vectorization.
  virtual void updateViewport();
  virtual void draw(const OdGiDrawable* pDrawable);
  virtual void onTraitsModified();
  virtual bool regenAbort() const { return false; }
  // The largest distance between curves and their approximation.
  virtual double deviation(const OdGiDeviationType deviationType, const OdGePoint3d& pointOnCurve) const;
  virtual OdGiRegenType regenType() const { return kOdGiStandardDisplay; }
  // The kind of view drawables are told they draw for.
  virtual OdGiViewKind viewKind() const { return OdGiViewKind::kNone; }
  bool isVectorizing() const { return m_vectorizing; }

  void setEyeToOutputTransform(const OdGeMatrix3d& xForm) { m_eyeToOutput = xForm; }
  const OdGeMatrix3d& eyeToOutputTransform() const { return m_eyeToOutput; }
  void pushClipBoundary(OdGiClipBoundary* pBoundary);
  void popClipBoundary();

  // OdGiConveyorContext
  OdGiContext* giContext() const override;
  OdGiSubEntityTraits& subEntityTraits() const override;
  const OdGiSubEntityTraits& effectiveTraits() const override { return subEntityTraits(); }
  const OdGiDrawable* currentDrawable() const override;

  OdGiWorldDraw& worldDraw() const;

protected:
  friend class OdGsBaseVectorizerImpl;
  friend class OdGsBaseVectorizeViewJoin;
  OdGsViewImpl* m_pView = nullptr;
  OdGiConveyorOutput m_output;
  OdGeMatrix3d m_eyeToOutput;
  bool m_vectorizing = false;
  std::unique_ptr<OdGsBaseVectorizerImpl> m_pImpl;
};

// The view base of vectorizing views.
class OdGsBaseVectorizeView : public OdGsViewImpl
{
public:
  ODRX_DECLARE_MEMBERS(OdGsBaseVectorizeView);
};

// A view that is its own vectorizer: update brings the models up to date,
// then updateViewport draws what the view shows.
class OdGsBaseVectorizeViewJoin : public OdGsBaseVectorizeView, public OdGsBaseVectorizer
{
public:
  ODRX_DECLARE_MEMBERS(OdGsBaseVectorizeViewJoin);
  OdGsBaseVectorizeViewJoin();
  void update() override;
};

class OdGsBaseVectorizeViewDef : public OdGsBaseVectorizeViewJoin
{
public:
  ODRX_DECLARE_MEMBERS(OdGsBaseVectorizeViewDef);
};

// A vectorizer without a view: drawables drawn through it go to the
// destination simplifier in world coordinates (unless the eye-to-output
// transform says otherwise), with the context it is given and, for curves,
// the simplifier's own deviation.
class OdGiBaseVectorizer : public OdRxObject, public OdGsBaseVectorizer, public OdGiDeviation
{
public:
  ODRX_DECLARE_MEMBERS(OdGiBaseVectorizer);
  void setContext(OdGiContext* pContext) { m_pContext = pContext; }
  OdGiContext* giContext() const override { return m_pContext; }
  // 0: the simplifier's numeric deviation applies.
  double deviation(const OdGiDeviationType deviationType, const OdGePoint3d& pointOnCurve) const override;

private:
  OdGiContext* m_pContext = nullptr;
};

#endif
