/*
 * Keeps a device's views, palette and output rectangle, and turns drawables into recorded geometry
 * for an output. The device's update() calls its views; a vectorizing view then runs
 * updateViewport(), which draws its added drawables between beginViewVectorization() and
 * endViewVectorization(). In draw() a drawable first sets traits, then calls back into a geometry
 * object that readies a recorder, records the primitive and passes the recording to the output's
 * destination; some shells and world lines skip the recorder. Nested draws share the traits, the
 * transform stack and the depth, so draw() saves and restores them.
 */
#include "OdGsBaseVectorizeDevice.h"

#include "OdGsDatabaseLink.h"
#include "OdGsModelImpl.h"
#include "OdRxClass.h"
#include "OdStaticRxObject.h"

#include <algorithm>
#include <cmath>

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsDevice, OdRxObject)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsModule, OdRxModule)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsBaseVectorizeDevice, OdGsDevice)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsBaseVectorizeView, OdGsViewImpl)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsBaseVectorizeViewJoin, OdGsBaseVectorizeView)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsBaseVectorizeViewDef, OdGsBaseVectorizeViewJoin)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGiBaseVectorizer, OdRxObject)

// Device --------------------------------------------------------------------------------

OdGsBaseVectorizeDevice::OdGsBaseVectorizeDevice()
{
  // The default palette depends on the background. Copying 256 entries here lets paletteColor()
  // fall back on entry 7 before a palette has been set.
  const ODCOLORREF* pPalette = odcmAcadPalette(m_background);
  m_palette.assign(pPalette, pPalette + 256);
}

OdGsBaseVectorizeDevice::~OdGsBaseVectorizeDevice() = default;

OdRxDictionaryPtr OdGsBaseVectorizeDevice::properties()
{
  // Made on first use; later calls return the same dictionary.
  if (m_pProperties.isNull())
    m_pProperties = odrxCreateRxDictionary();
  return m_pProperties;
}

OdGsModelPtr OdGsBaseVectorizeDevice::createModel()
{
  return OdGsModelPtr(OdRxObjectImpl<OdGsModelImpl>::createObject());
}

bool OdGsBaseVectorizeDevice::isModelCompatible(OdGsModel* pModel) const
{
  // Accepts the kind that createModel() makes; a null model gives false.
  return dynamic_cast<OdGsModelImpl*>(pModel) != nullptr;
}

OdGsViewPtr OdGsBaseVectorizeDevice::createView(const OdGsClientViewInfo* pViewInfo, bool enableLayerVisibilityPerView)
{
  // The view is tied to this device by init() but is not in m_views yet: the caller still has to
  // pass it to addView() or insertView().
  OdGsViewPtr pView = OdRxObjectImpl<OdGsBaseVectorizeViewDef, OdGsView>::createObject();
  static_cast<OdGsBaseVectorizeViewDef*>(pView.get())->init(this, pViewInfo, enableLayerVisibilityPerView);
  return pView;
}

void OdGsBaseVectorizeDevice::addView(OdGsView* pView) { insertView(numViews(), pView); }

void OdGsBaseVectorizeDevice::insertView(int viewIndex, OdGsView* pView)
{
  if (!pView)
    return;
  // Out-of-range positions are clamped, not refused: with three views, -1 inserts at the front and
  // 9 appends at 3.
  viewIndex = std::max(0, std::min(viewIndex, numViews()));
  m_views.insert(m_views.begin() + viewIndex, OdGsViewPtr(pView));
  if (OdGsViewImpl* pImpl = dynamic_cast<OdGsViewImpl*>(pView))
  {
    // A view made elsewhere may have no device yet, so it is initialised before it is told the
    // size. One that has a device is not initialised again.
    if (!pImpl->device())
      pImpl->init(this);
    pImpl->onDeviceSize(m_outputRect);
  }
  m_valid = false;
}

bool OdGsBaseVectorizeDevice::eraseView(OdGsView* pView)
{
  // Removes the first match only and returns at once, since erasing invalidates the iterator. A
  // view that was added twice stays in the list once.
  for (auto it = m_views.begin(); it != m_views.end(); ++it)
    if (it->get() == pView)
    {
      m_views.erase(it);
      m_valid = false;
      return true;
    }
  return false;
}

bool OdGsBaseVectorizeDevice::eraseView(int viewIndex)
{
  if (viewIndex < 0 || viewIndex >= numViews())
    return false;
  m_views.erase(m_views.begin() + viewIndex);
  m_valid = false;
  return true;
}

void OdGsBaseVectorizeDevice::eraseAllViews()
{
  m_views.clear();
  m_valid = false;
}

OdGsView* OdGsBaseVectorizeDevice::viewAt(int viewIndex)
{
  return viewIndex >= 0 && viewIndex < numViews() ? m_views[viewIndex].get() : nullptr;
}

bool OdGsBaseVectorizeDevice::setBackgroundColor(ODCOLORREF backgroundColor)
{
  m_background = backgroundColor;
  m_valid = false;
  return true;
}

void OdGsBaseVectorizeDevice::setLogicalPalette(const ODCOLORREF* logicalPalette, int numColors)
{
  if (!logicalPalette || numColors <= 0)
    return;
  // The colours are copied, so the caller's array need not outlive the call. More than 256 colours
  // are all kept.
  m_palette.assign(logicalPalette, logicalPalette + numColors);
  if (m_palette.size() < 256)
  {
    // A short palette is topped up to 256 from the default for the current background: given 16
    // colours, entries 0 to 15 are the caller's and 16 to 255 the default's. This keeps entry 7
    // present for paletteColor().
    const ODCOLORREF* pDefault = odcmAcadPalette(m_background);
    for (size_t i = m_palette.size(); i < 256; ++i)
      m_palette.push_back(pDefault[i]);
  }
  m_valid = false;
}

const ODCOLORREF* OdGsBaseVectorizeDevice::getLogicalPalette(int& numColors) const
{
  // The pointer leads into m_palette, so it is good only until the next setLogicalPalette().
  numColors = int(m_palette.size());
  return m_palette.data();
}

ODCOLORREF OdGsBaseVectorizeDevice::paletteColor(OdUInt16 colorIndex) const
{
  // An index past the end gets the colour of entry 7; with 256 entries, that is what 256 and 257
  // return.
  return colorIndex < m_palette.size() ? m_palette[colorIndex] : m_palette[7];
}

void OdGsBaseVectorizeDevice::onSize(const OdGsDCRect& outputRect)
{
  m_outputRect = outputRect;
  // Views not derived from OdGsViewImpl stay in the list but are not told the size.
  for (OdGsViewPtr& pView : m_views)
    if (OdGsViewImpl* pImpl = dynamic_cast<OdGsViewImpl*>(pView.get()))
      pImpl->onDeviceSize(outputRect);
  m_valid = false;
}

void OdGsBaseVectorizeDevice::onSize(const OdGsDCRectDouble& outputRect)
{
  // Rounds to the nearest pixel, halves away from zero: 99.5 becomes 100 and -0.5 becomes -1. The
  // corners keep their roles, so a y-down rectangle stays as given.
  onSize(OdGsDCRect(OdGsDCPoint(std::lround(outputRect.m_min.x), std::lround(outputRect.m_min.y)),
                    OdGsDCPoint(std::lround(outputRect.m_max.x), std::lround(outputRect.m_max.y))));
}

void OdGsBaseVectorizeDevice::invalidate()
{
  m_valid = false;
  for (OdGsViewPtr& pView : m_views)
    pView->invalidate();
}

// The rectangle is ignored: any partial request invalidates the whole device and its views.
void OdGsBaseVectorizeDevice::invalidate(const OdGsDCRect&) { invalidate(); }

void OdGsBaseVectorizeDevice::update(OdGsDCRect* pUpdatedRect)
{
  // Views are updated in list order. The rectangle reported back is the whole output, not just
  // what changed, and m_valid is set only after the last view is done.
  for (OdGsViewPtr& pView : m_views)
    pView->update();
  if (pUpdatedRect)
    *pUpdatedRect = m_outputRect;
  m_valid = true;
}

// Vectorizer ----------------------------------------------------------------------------

class OdGsBaseVectorizerImpl
{
public:
  // The traits that drawables write to. They are passed to the recorder by prepare(), or straight
  // to the output by shellFromDraw().
  class Traits : public OdGiTraitsDataTraits
  {
  public:
    // Null until the body of the OdGsBaseVectorizerImpl constructor sets it, hence the test in
    // onTraitsModified().
    OdGsBaseVectorizer* m_pOwner = nullptr;

  protected:
    void onTraitsModified() override
    {
      if (m_pOwner)
        m_pOwner->onTraitsModified();
    }
  };

  // The geometry drawables draw on, one object for both the world and the viewport interface, so
  // both share the same recorder and transform stack.
  class Geometry : public OdGiWorldGeometry, public OdGiViewportGeometry
  {
  public:
    OdGsBaseVectorizerImpl* m_p = nullptr;

    OdGiWorldGeometry& rec() const { return m_p->recorderGeometry(); }
    // Records one primitive and delivers it at once: prepare() must come first to give the
    // recorder the current traits, and flush() last to send the result. Primitives therefore reach
    // the output in drawing order, each with the traits in force when it was drawn.
    template <class F>
    void emit(F f) const
    {
      m_p->prepare();
      f();
      m_p->flush();
    }

    void circle(const OdGePoint3d& c, double r, const OdGeVector3d& n) override { emit([&] { rec().circle(c, r, n); }); }
    void circle(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) override { emit([&] { rec().circle(a, b, c); }); }
    void circularArc(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d& s, double sweep,
                     OdGiArcType t) override
    {
      emit([&] { rec().circularArc(c, r, n, s, sweep, t); });
    }
    void circularArc(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdGiArcType t) override
    {
      emit([&] { rec().circularArc(a, b, c, t); });
    }
    void polyline(OdInt32 n, const OdGePoint3d* p, const OdGeVector3d* pN, OdGsMarker m) override
    {
      emit([&] { rec().polyline(n, p, pN, m); });
    }
    void polygon(OdInt32 n, const OdGePoint3d* p) override { emit([&] { rec().polygon(n, p); }); }
    void polygon(OdInt32 n, const OdGePoint3d* p, const OdGeVector3d* pN) override { emit([&] { rec().polygon(n, p, pN); }); }
    void pline(const OdGiPolyline& pl, OdUInt32 from, OdUInt32 num) override { emit([&] { rec().pline(pl, from, num); }); }
    void mesh(OdInt32 rows, OdInt32 cols, const OdGePoint3d* p, const OdGiEdgeData* e, const OdGiFaceData* f,
              const OdGiVertexData* v) override
    {
      emit([&] { rec().mesh(rows, cols, p, e, f, v); });
    }
    void shell(OdInt32 nv, const OdGePoint3d* p, OdInt32 fs, const OdInt32* fl, const OdGiEdgeData* e,
               const OdGiFaceData* f, const OdGiVertexData* v) override
    {
      // True means the shell has been dealt with, even if it was empty; only false leads to a
      // recording.
      if (!m_p->shellFromDraw(nv, p, fs, fl, e, f, v))
        emit([&] { rec().shell(nv, p, fs, fl, e, f, v); });
    }
    void text(const OdGePoint3d& p, const OdGeVector3d& n, const OdGeVector3d& d, double h, double w, double o,
              const OdString& s) override
    {
      emit([&] { rec().text(p, n, d, h, w, o, s); });
    }
    void text(const OdGePoint3d& p, const OdGeVector3d& n, const OdGeVector3d& d, const OdChar* s, OdInt32 len,
              bool raw, const OdGiTextStyle* st) override
    {
      emit([&] { rec().text(p, n, d, s, len, raw, st); });
    }
    void shape(const OdGePoint3d& p, const OdGeVector3d& n, const OdGeVector3d& d, int num,
               const OdGiTextStyle* st) override
    {
      emit([&] { rec().shape(p, n, d, num, st); });
    }
    void xline(const OdGePoint3d& a, const OdGePoint3d& b) override { emit([&] { rec().xline(a, b); }); }
    void ray(const OdGePoint3d& a, const OdGePoint3d& b) override { emit([&] { rec().ray(a, b); }); }
    void nurbs(const OdGeNurbCurve3d& c) override { emit([&] { rec().nurbs(c); }); }
    void ellipArc(const OdGeEllipArc3d& a, const OdGePoint3d* e, OdGiArcType t) override
    {
      emit([&] { rec().ellipArc(a, e, t); });
    }
    void worldLine(const OdGePoint3d pts[2]) override
    {
      // World coordinates: mapped to the output without the model transform.
      const OdGeMatrix3d toOutput = m_p->baseTransform();
      const OdGePoint3d out[2] = {toOutput * pts[0], toOutput * pts[1]};
      if (OdGiGeometrySimplifier* pDest = m_p->m_pOwner->output().destGeometry())
        pDest->polylineProc(2, out);
    }
    void image(const OdGiImageBGRA32& img, const OdGePoint3d& o, const OdGeVector3d& u, const OdGeVector3d& v) override
    {
      emit([&] { rec().image(img, o, u, v); });
    }
    // Not wrapped in emit(): the nested drawable emits its own primitives, and the owner's draw()
    // saves and restores the state around it.
    void draw(const OdGiDrawable* pDrawable) override { m_p->m_pOwner->draw(pDrawable); }
    void pushModelTransform(const OdGeMatrix3d& x) override
    {
      // The recorder goes first because outside a draw rec() resets m_model, which would lose an
      // entry pushed before it. The new transform is multiplied on the right, so it acts on points
      // before the outer ones do.
      rec().pushModelTransform(x);
      m_p->m_model.push_back(m_p->m_model.back() * x);
    }
    void pushModelTransform(const OdGeVector3d& n) override
    {
      // A zero-length normal cannot be normalised, so the z axis stands in for it.
      pushModelTransform(OdGeMatrix3d::planeToWorld(n.isZeroLength() ? OdGeVector3d::kZAxis : n.normal()));
    }
    void popModelTransform() override
    {
      // A drawable can pop only what it pushed itself. If its parent left two entries, m_modelBase
      // is 2: after one push and one pop the size is 2 again, and a further pop is ignored.
      if (m_p->m_model.size() > m_p->m_modelBase)
      {
        rec().popModelTransform();
        m_p->m_model.pop_back();
      }
    }
    OdGeMatrix3d getModelToWorldTransform() const override { return m_p->m_model.back(); }
    OdGeMatrix3d getWorldToModelTransform() const override { return m_p->m_model.back().inverse(); }
    void pushClipBoundary(OdGiClipBoundary* b) override { rec().pushClipBoundary(b); }
    void popClipBoundary() override { rec().popClipBoundary(); }
    void setExtents(const OdGePoint3d*) override {}
    void polylineEye(OdUInt32 n, const OdGePoint3d* p) override
    {
      // Uses m_pRecorder directly, which is sound only because emit() has run prepare() and so
      // made the recorder.
      emit([&] { m_p->m_pRecorder->viewportDraw().geometry().polylineEye(n, p); });
    }
    void polygonEye(OdUInt32 n, const OdGePoint3d* p) override
    {
      emit([&] { m_p->m_pRecorder->viewportDraw().geometry().polygonEye(n, p); });
    }
    void polylineDc(OdUInt32, const OdGePoint3d*) override {}
    void polygonDc(OdUInt32, const OdGePoint3d*) override {}
  };

  // What the world and the viewport draw share: all but the viewport.
  template <class DrawBase, class Geometry>
  class CommonDraw : public DrawBase
  {
  public:
    OdGsBaseVectorizerImpl* m_p = nullptr;
    // Geometry here is the template parameter, not the class above. The cast picks the path to
    // OdGiGeometry, which m_geometry reaches through both of its bases.
    OdGiGeometry& rawGeometry() const override { return static_cast<Geometry&>(m_p->m_geometry); }
    Geometry& geometry() const override { return m_p->m_geometry; }
    OdGiSubEntityTraits& subEntityTraits() const override { return m_p->m_traits; }
    OdGiRegenType regenType() const override { return m_p->m_pOwner->regenType(); }
    OdGiViewKind viewKind() const override { return m_p->m_pOwner->viewKind(); }
    bool regenAbort() const override { return m_p->m_pOwner->regenAbort(); }
    bool isDragging() const override { return false; }
    OdGiContext* context() const override { return m_p->m_pOwner->giContext(); }
    OdUInt32 numberOfIsolines() const override
    {
      OdGiContext* pContext = context();
      // Four isolines when no context is there to ask, as when the vectorizer has no view.
      return pContext ? pContext->numberOfIsolines() : 4;
    }
    double deviation(const OdGiDeviationType type, const OdGePoint3d& p) const override
    {
      return m_p->m_pOwner->deviation(type, p);
    }
  };

  using WorldDraw = CommonDraw<OdGiWorldDraw, OdGiWorldGeometry>;

  class ViewportDraw : public CommonDraw<OdGiViewportDraw, OdGiViewportGeometry>
  {
  public:
    OdGiViewport& viewport() const override { return m_p->m_pOwner->view().viewport(); }
    OdUInt32 sequenceNumber() const override { return 0; }
    bool isValidId(const OdUInt32 viewportId) const override { return viewportId == viewport().viewportId(); }
    OdDbStub* viewportObjectId() const override { return viewport().getViewportObjectId(); }
  };

  // The helper objects only point back to this one, so it must not be copied or moved. The
  // identity pushed last keeps m_model.back() valid from the start.
  explicit OdGsBaseVectorizerImpl(OdGsBaseVectorizer* pOwner) : m_pOwner(pOwner)
  {
    m_traits.m_pOwner = pOwner;
    m_geometry.m_p = this;
    m_worldDraw.m_p = this;
    m_viewportDraw.m_p = this;
    m_model.push_back(OdGeMatrix3d());
  }

  // World to output: the viewing matrix is applied first, then the eye-to-output transform.
  // Without a view, input counts as eye coordinates already.
  OdGeMatrix3d baseTransform() const
  {
    return m_pOwner->m_pView ? m_pOwner->eyeToOutputTransform() * m_pOwner->view().viewingMatrix()
                             : m_pOwner->eyeToOutputTransform();
  }

  // Starts a recorder when none runs; at the top level its transform is the view's.
  void ensureRecorder()
  {
    if (!m_pRecorder)
    {
      m_pRecorder.reset(new OdGiRecorder(m_pOwner->giContext()));
      if (m_pOwner->m_pView)
        m_pRecorder->setViewport(&m_pOwner->view().viewport());
    }
    // Depth 0 means no draw() is running, so each call starts over from the view's transform and
    // one identity entry. Inside a draw this must not happen, or the transforms pushed by
    // enclosing drawables would be lost.
    if (m_depth == 0)
    {
      m_pRecorder->setModelTransform(baseTransform());
      m_model.assign(1, OdGeMatrix3d());
      m_modelBase = 1;
    }
  }
  OdGiWorldGeometry& recorderGeometry()
  {
    ensureRecorder();
    return m_pRecorder->worldDraw().geometry();
  }
  void prepare()
  {
    ensureRecorder();
    // Drawables write to m_traits, not to the recorder's own traits, so these are copied before
    // each primitive.
    if (OdGiTraitsDataTraits* pTraits = dynamic_cast<OdGiTraitsDataTraits*>(&m_pRecorder->worldDraw().subEntityTraits()))
      pTraits->setTraitsData(m_traits.traitsData());
  }
  // A shell straight to an output that takes them so, with its vertices
  // in world coordinates as a recording would hold them; false where it
  // is to be recorded (no such output, or normals, which a recording turns).
  bool shellFromDraw(OdInt32 nv, const OdGePoint3d* p, OdInt32 fs, const OdInt32* fl, const OdGiEdgeData* e,
                     const OdGiFaceData* f, const OdGiVertexData* v)
  {
    OdGiGeometrySimplifier* pDest = m_pOwner->output().destGeometry();
    if (!pDest || !pDest->shellsFromDraw() || (f && f->normals()) || (v && v->normals()))
      return false;
    // The transform is read from the recorder below, so one must exist and, at the top level, hold
    // the view's transform.
    ensureRecorder();
    // An empty shell counts as handled, so that the caller does not record it.
    if (nv <= 0 || !p || fs <= 0 || !fl)
      return true;
    // Asked of the recorder and not taken from m_model, whose first entry is identity and which
    // therefore lacks baseTransform().
    const OdGeMatrix3d toWorld = m_pRecorder->worldDraw().geometry().getModelToWorldTransform();
    const OdGePoint3d* world = p;
    // Under an identity transform the caller's array is passed on uncopied. Otherwise the points
    // go to m_world, a buffer reused from shell to shell, so the pointer given to the output is
    // good only until the next one.
    if (toWorld != OdGeMatrix3d::kIdentity)
    {
      m_world.resize(size_t(nv));
      for (OdInt32 i = 0; i < nv; ++i)
        m_world[size_t(i)] = toWorld * p[i];
      world = m_world.data();
    }
    pDest->shellFromDraw(m_traits.traitsData(), nv, world, fs, fl, e, f, v);
    return true;
  }
  void flush()
  {
    // The recording is taken even when there is no destination to process it.
    OdGiRecordedGeometry recording = m_pRecorder->takeRecording();
    if (OdGiGeometrySimplifier* pDest = m_pOwner->output().destGeometry())
      pDest->process(recording);
  }

  OdGsBaseVectorizer* m_pOwner;
  std::unique_ptr<OdGiRecorder> m_pRecorder;
  OdStaticRxObject<Traits> m_traits;
  OdStaticRxObject<Geometry> m_geometry;
  OdStaticRxObject<WorldDraw> m_worldDraw;
  OdStaticRxObject<ViewportDraw> m_viewportDraw;
  // Model transforms of the running draws, innermost last. The first entry is identity; the view's
  // part is held by the recorder alone.
  std::vector<OdGeMatrix3d> m_model;
  // Size of m_model when the current drawable began; popModelTransform() does not go below it.
  size_t m_modelBase = 1;
  // Drawables being drawn, outermost first. The pointers are not owned and stay only while their
  // draw() runs.
  std::vector<const OdGiDrawable*> m_drawables;
  // Number of draw() calls in progress, blocks not counted.
  int m_depth = 0;
  std::vector<OdGePoint3d> m_world;  // a shell's vertices in world coordinates (see shellFromDraw)
};

OdGsBaseVectorizer::OdGsBaseVectorizer() : m_pImpl(new OdGsBaseVectorizerImpl(this)) {}
OdGsBaseVectorizer::~OdGsBaseVectorizer() = default;

OdGiContext* OdGsBaseVectorizer::giContext() const { return m_pView ? m_pView->userGiContext() : nullptr; }
OdGiSubEntityTraits& OdGsBaseVectorizer::subEntityTraits() const { return m_pImpl->m_traits; }
const OdGiDrawable* OdGsBaseVectorizer::currentDrawable() const
{
  // The innermost drawable, or null outside a draw.
  return m_pImpl->m_drawables.empty() ? nullptr : m_pImpl->m_drawables.back();
}
OdGiWorldDraw& OdGsBaseVectorizer::worldDraw() const { return m_pImpl->m_worldDraw; }

void OdGsBaseVectorizer::beginViewVectorization()
{
  m_vectorizing = true;
  // A fresh recorder drops what an earlier run left and takes the view's viewport anew. The depth
  // must be 0 before ensureRecorder(), or the view's transform would not be set.
  m_pImpl->m_pRecorder.reset();
  m_pImpl->m_depth = 0;
  m_pImpl->ensureRecorder();
}

void OdGsBaseVectorizer::endViewVectorization()
{
  m_vectorizing = false;
  m_pImpl->m_pRecorder.reset();
}

void OdGsBaseVectorizer::updateViewport()
{
  if (!m_pView)
    return;
  beginViewVectorization();
  for (const OdGsViewImpl::Added& added : m_pView->addedDrawables())
  {
    // The smart pointer holds the drawable for the length of its draw; one that cannot be opened
    // is skipped.
    OdGiDrawablePtr pDrawable = m_pView->openAdded(added);
    if (!pDrawable.isNull())
      draw(pDrawable.get());
  }
  endViewVectorization();
}

void OdGsBaseVectorizer::onTraitsModified() {}

double OdGsBaseVectorizer::deviation(const OdGiDeviationType, const OdGePoint3d&) const
{
  // Half a pixel in world units: at 0.02 units per pixel the deviation is 0.01. It is 0 without a
  // view.
  return m_pView ? 0.5 * m_pView->worldPerPixel() : 0.0;
}

void OdGsBaseVectorizer::pushClipBoundary(OdGiClipBoundary* pBoundary)
{
  m_pImpl->recorderGeometry().pushClipBoundary(pBoundary);
}

void OdGsBaseVectorizer::popClipBoundary() { m_pImpl->recorderGeometry().popClipBoundary(); }

void OdGsBaseVectorizer::draw(const OdGiDrawable* pDrawable)
{
  if (!pDrawable)
    return;
  OdGsBaseVectorizerImpl& impl = *m_pImpl;
  const OdGsDatabaseLink& link = odgsDatabaseLink();
  // A block is expanded before any state is saved: it adds no depth and no entry to m_drawables,
  // so currentDrawable() names the entity and not the block.
  if (link.isBlock(pDrawable))
  {
    // A block's entities, one by one, under the transforms in force.
    std::vector<OdDbStub*> ids;
    link.blockContents(pDrawable, ids);
    for (OdDbStub* id : ids)
    {
      OdGiDrawablePtr pEntity = link.open(id);
      if (!pEntity.isNull())
        draw(pEntity.get());
    }
    return;
  }
  impl.ensureRecorder();
  // Undoes a drawable's changes on every way out, including the early return for invisible ones.
  // Its traits thus do not leak to the next drawable, and transforms it left pushed are popped
  // from the recorder and m_model together, keeping the two in step.
  struct Restore
  {
    OdGsBaseVectorizerImpl& impl;
    OdGiTraitsData traits;
    size_t model, modelBase;
    ~Restore()
    {
      while (impl.m_model.size() > model)
      {
        impl.m_pRecorder->worldDraw().geometry().popModelTransform();
        impl.m_model.pop_back();
      }
      impl.m_modelBase = modelBase;
      impl.m_drawables.pop_back();
      --impl.m_depth;
      impl.m_traits.setTraitsData(traits);
    }
  } restore{impl, impl.m_traits.traitsData(), impl.m_model.size(), impl.m_modelBase};
  // The saved values were taken just above, so the depth, the drawable and the new base must be
  // set after that; the destructor takes back exactly these.
  ++impl.m_depth;
  impl.m_drawables.push_back(pDrawable);
  impl.m_modelBase = impl.m_model.size();
  // Attributes come before geometry because emit() copies m_traits into the recorder for each
  // primitive. The returned flags can end the draw here.
  const OdUInt32 flags = pDrawable->setAttributes(&impl.m_traits);
  if (flags & OdGiDrawable::kDrawableIsInvisible)
    return;
  if (OdGiContext* pContext = giContext())
    (void)pContext;
  // A false return from worldDraw() means the drawable depends on the viewport, so viewportDraw()
  // is called for it; on true it is skipped.
  if (!pDrawable->worldDraw(&impl.m_worldDraw))
    pDrawable->viewportDraw(&impl.m_viewportDraw);
}

// Vectorizing views -----------------------------------------------------------------------

OdGsBaseVectorizeViewJoin::OdGsBaseVectorizeViewJoin() { m_pView = this; }

void OdGsBaseVectorizeViewJoin::update()
{
  // The device's update() arrives here for each such view; the base class's work is done before
  // the drawables are vectorized.
  OdGsViewImpl::update();
  updateViewport();
}

double OdGiBaseVectorizer::deviation(const OdGiDeviationType, const OdGePoint3d&) const { return 0.0; }
