/*
 * Runs a drawable through the platform's vectorization and keeps the triangles that come out.
 * VectorializerInitHelper chains a context, a simplifier, a device and a view for one drawing; the
 * view's output ends in the simplifier, whose triangleOut appends to the collector bound at that
 * moment. Every draw binds a new collector, so the arrays behind the getters last until the next
 * draw or the helper's end.
 */
#include "kvnIfcCapture.h"

#include "OdDAIModel.h"
#include "OdDbDatabase.h"
#include "OdGiContextForDbDatabase.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

#include <memory>

namespace kvn
{
namespace ifc
{
// Simplifier --------------------------------------------------------------------------------

GiGeometrySimplifier::TriangleCollector::TriangleCollector(GiGeometrySimplifier* s) : simplifier(s)
{
  if (simplifier)
    simplifier->setTriangleCollector(this);
}

GiGeometrySimplifier::TriangleCollector::~TriangleCollector()
{
  // A newer collector may have taken the simplifier over in the meantime, and its binding has to
  // survive this one's end.
  if (simplifier && simplifier->m_collector == this)
    simplifier->setTriangleCollector(nullptr);
}

OdSharedPtr<GiGeometrySimplifier> GiGeometrySimplifier::createObject()
{
  return OdSharedPtr<GiGeometrySimplifier>(new GiGeometrySimplifier);
}

GiGeometrySimplifier::~GiGeometrySimplifier()
{
  // A collector that outlives the simplifier would otherwise reach through a dead pointer in its
  // own destructor.
  if (m_collector)
    m_collector->simplifier = nullptr;
}

void GiGeometrySimplifier::triangleOut(const OdInt32* vertexIndices, const OdGeVector3d* normal)
{
  if (!m_collector || !vertexIndices)
    return;
  TriangleCollector& c = *m_collector;
  // The new corners start where the vertices end so far: with two triangles held, n is 6 and the
  // face entry becomes 3, 6, 7, 8. The incoming indices serve to look the corners up and are not
  // kept.
  const long n = long(c.vertices.size());
  c.indices.push_back(3);
  c.indices.push_back(n);
  c.indices.push_back(n + 1);
  c.indices.push_back(n + 2);
  const OdGePoint3d* points = vertexDataList();
  if (!points)
    return;
  const OdGiVertexData* data = vertexData();
  const OdGeVector3d* vertexNormals = data ? data->normals() : nullptr;
  const OdGePoint3d* mapping = data ? data->mappingCoords() : nullptr;
  for (int k = 0; k < 3; ++k)
  {
    const OdInt32 i = vertexIndices[k];
    c.vertices.push_back(points[i]);
    if (vertexNormals)
      c.normals.push_back(vertexNormals[i]);
    else if (normal)
      c.normals.push_back(*normal);
    c.uvqs.push_back(mapping ? mapping[i] : OdGePoint3d(0, 0, 1));
  }
}

// Device and view ---------------------------------------------------------------------------

GsVectorizeDevice::GsVectorizeDevice()
{
  setLogicalPalette(odcmAcadPalette(ODRGB(255, 255, 255)), 256);
  onSize(OdGsDCRect(0, 100, 0, 100));
}

OdGsDevicePtr GsVectorizeDevice::createObject(OdGiGeometrySimplifier* simplifier)
{
  if (!simplifier)
    return OdGsDevicePtr();
  OdGsDevicePtr device = OdRxObjectImpl<GsVectorizeDevice, OdGsDevice>::createObject();
  // Kept as a plain pointer, so the caller has to hold the simplifier for as long as the device
  // may draw.
  static_cast<GsVectorizeDevice*>(device.get())->m_simplifier = simplifier;
  return device;
}

OdGsViewPtr GsVectorizeDevice::createView(const OdGsClientViewInfo* pViewInfo, bool enableLayerVisibilityPerView)
{
  OdGsViewPtr view = OdRxObjectImpl<GsVectorizeView, OdGsView>::createObject();
  GsVectorizeView* capture = static_cast<GsVectorizeView*>(view.get());
  capture->setDevice(this);
  capture->init(this, pViewInfo, enableLayerVisibilityPerView);
  capture->output().setDestGeometry(m_simplifier);
  return view;
}

GsVectorizeView::GsVectorizeView() { setMode(kFlatShaded); }

OdGiGeometrySimplifier* GsVectorizeView::simplifier() const { return m_device ? m_device->simplifier() : nullptr; }

void GsVectorizeView::update()
{
  // Lowers the flag on the way out even when the base update throws, which the check in draw can
  // cause; a flag left up would make later draws outside update fail too.
  struct Mark
  {
    bool& flag;
    ~Mark() { flag = false; }
  } mark{m_inUpdate};
  m_inUpdate = true;
  OdGsBaseVectorizeViewDef::update();
}

void GsVectorizeView::updateViewport()
{
  if (OdGiGeometrySimplifier* s = simplifier())
    s->setDrawContext(drawContext());
  OdGsBaseVectorizeViewDef::updateViewport();
}

double GsVectorizeView::deviation(const OdGiDeviationType, const OdGePoint3d&) const { return kDeviation; }

void GsVectorizeView::beginViewVectorization()
{
  OdGsBaseVectorizeViewDef::beginViewVectorization();
  // Points reach the eye space as V * p; the inverse of V turns them back, so the simplifier
  // receives p.
  setEyeToOutputTransform(viewingMatrix().inverse());
  if (OdGiGeometrySimplifier* s = simplifier())
    s->setDeviation(static_cast<const OdGiDeviation*>(this));
}

void GsVectorizeView::draw(const OdGiDrawable* pDrawable)
{
  // The base call comes first, so a refused drawable has already been drawn when the error is
  // thrown. VectorializerInitHelper does not call update, so its draws take other drawables as
  // well.
  OdGsBaseVectorizer::draw(pDrawable);
  if (m_inUpdate && pDrawable && !dynamic_cast<const OdDAI::ApplicationInstance*>(pDrawable))
    throw OdError_NotThatKindOfClass(pDrawable->isA(), nullptr);
}

// The whole pipeline ------------------------------------------------------------------------

struct VectorializerInitHelper::State
{
  OdGiContextForDbDatabasePtr context;
  OdSharedPtr<GiGeometrySimplifier> simplifier;
  OdGsDevicePtr device;
  OdGsViewPtr view;
  GsVectorizeView* captureView = nullptr;
  GiGeometrySimplifier::TriangleCollector* collector = nullptr;
};

VectorializerInitHelper::VectorializerInitHelper(OdDbDatabase* database)
{
  if (!database)
    return;
  OdRxClass* contextClass = OdGiContextForDbDatabase::desc();
  if (!contextClass)
    throw OdError(eNotInitializedYet);
  // The destructor does not run when a constructor throws, so the unique_ptr frees the state on an
  // early exit and m_state is set last.
  std::unique_ptr<State> state(new State);
  OdRxObjectPtr made = contextClass->create();
  state->context = OdGiContextForDbDatabase::cast(made);
  if (state->context.isNull())
    throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->isA(), contextClass);
  state->context->setDatabase(database, true);
  state->context->enableGsModel(true);
  state->simplifier = GiGeometrySimplifier::createObject();
  state->device = GsVectorizeDevice::createObject(state->simplifier.get());
  state->view = state->device->createView(nullptr, false);
  state->captureView = dynamic_cast<GsVectorizeView*>(state->view.get());
  state->simplifier->setDrawContext(state->captureView ? state->captureView->drawContext() : nullptr);
  // Opened once here for all later draws; the destructor closes it.
  if (state->captureView)
    state->captureView->beginViewVectorization();
  m_state = state.release();
}

VectorializerInitHelper::~VectorializerInitHelper()
{
  if (!m_state)
    return;
  delete m_state->collector;
  m_state->collector = nullptr;
  if (m_state->captureView)
    m_state->captureView->endViewVectorization();
  m_state->captureView = nullptr;
  // The order matters: the view points at the device and the device at the simplifier, and neither
  // m_device nor m_simplifier holds a reference.
  m_state->view.release();
  m_state->device.release();
  m_state->simplifier = OdSharedPtr<GiGeometrySimplifier>();
  m_state->context.release();
  delete m_state;
}

void VectorializerInitHelper::draw(const OdGiDrawable* drawable)
{
  if (!m_state)
    return;
  delete m_state->collector;
  // Cleared before the next allocation, so that a throwing new does not leave the destructor a
  // deleted collector to delete again.
  m_state->collector = nullptr;
  m_state->collector = new GiGeometrySimplifier::TriangleCollector(m_state->simplifier.get());
  if (m_state->captureView)
    m_state->captureView->worldDraw().geometry().draw(drawable);
}

const OdArray<OdGePoint3d, OdMemoryAllocator<OdGePoint3d>>* VectorializerInitHelper::getVertices() const
{
  // After a draw that made no triangles this is an empty array, not null.
  return m_state && m_state->collector ? &m_state->collector->vertices : nullptr;
}
const OdArray<OdGeVector3d, OdMemoryAllocator<OdGeVector3d>>* VectorializerInitHelper::getNormals() const
{
  return m_state && m_state->collector ? &m_state->collector->normals : nullptr;
}
const OdArray<OdGePoint3d, OdMemoryAllocator<OdGePoint3d>>* VectorializerInitHelper::getUvqs() const
{
  return m_state && m_state->collector ? &m_state->collector->uvqs : nullptr;
}
const OdArray<long, OdMemoryAllocator<long>>* VectorializerInitHelper::getIndices() const
{
  return m_state && m_state->collector ? &m_state->collector->indices : nullptr;
}
} // namespace ifc
} // namespace kvn
