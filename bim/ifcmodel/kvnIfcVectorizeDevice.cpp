#include "kvnIfcVectorizeDevice.h"

#include "kvnDbIfcReprProxy.h"

#include "OdAbstractViewPE.h"
#include "OdCmEntityColor.h"
#include "OdDAIModel.h"
#include "OdDAISchema.h"
#include "OdGeBoundBlock3d.h"
#include "OdIfcGsManager.h"
#include "OdRxObjectImpl.h"

#include <algorithm>
#include <vector>

namespace
{
// A text attribute of the instance when it is set and has a text.
bool textOf(const OdDAI::ApplicationInstance& instance, const char* name, OdString& text)
{
  return instance.testAttr(name) && ifcValueToString(instance.getAttr(name), text);
}
} // namespace

OdGsDevicePtr kvnIfcVectorizeDevice::createObject(kvnIfcDumper* collector)
{
  OdGsDevicePtr device = OdRxObjectImpl<kvnIfcVectorizeDevice, OdGsDevice>::createObject();
  kvnIfcVectorizeDevice* capture = static_cast<kvnIfcVectorizeDevice*>(device.get());
  capture->m_collector = collector;
  capture->m_simplifier = createIfcGeometrySimplifier(collector);
  return device;
}

kvnIfcVectorizeDevice::~kvnIfcVectorizeDevice()
{
  m_collector.release();
  m_simplifier = OdSharedPtr<kvnIfcGeometrySimplifier>();
}

OdGsViewPtr kvnIfcVectorizeDevice::createView(const OdGsClientViewInfo* pViewInfo, bool enableLayerVisibilityPerView)
{
  OdGsViewPtr view = OdRxObjectImpl<kvnIfcVectorizeView, OdGsView>::createObject();
  kvnIfcVectorizeView* capture = static_cast<kvnIfcVectorizeView*>(view.get());
  capture->init(this, pViewInfo, enableLayerVisibilityPerView);
  capture->output().setDestGeometry(m_simplifier.get());
  capture->setCollector(m_collector);
  capture->setSimplifier(m_simplifier);
  return view;
}

double kvnIfcVectorizeView::deviation(const OdGiDeviationType, const OdGePoint3d&) const { return kDeviation; }

void kvnIfcVectorizeView::updateViewport()
{
  if (m_simplifier)
    m_simplifier->setDrawContext(drawContext());
  // The screen mapping only places the clip region: the output stays the
  // file's world (beginViewVectorization).
  const OdGeMatrix3d screenToEye = eyeToScreenMatrix().inverse();
  m_eyeClip = OdGiClipBoundary();
  m_eyeClip.m_bClippingFront = isFrontClipped();
  m_eyeClip.m_bClippingBack = isBackClipped();
  m_eyeClip.m_dFrontClipZ = frontClip();
  m_eyeClip.m_dBackClipZ = backClip();
  const OdGeVector3d direction = position() - target();
  m_eyeClip.m_vNormal = direction.isZeroLength() ? OdGeVector3d::kZAxis : direction.normal();
  m_eyeClip.m_ptPoint = target();
  OdIntArray counts;
  OdGePoint2dArray points;
  viewportClipRegion(counts, points);
  if (counts.size() == 1)
  {
    const unsigned int n = std::min(unsigned(std::max(counts[0], 0)), unsigned(points.size()));
    for (unsigned int i = 0; i < n; ++i)
    {
      const OdGePoint3d eye = screenToEye * OdGePoint3d(points[i].x, points[i].y, 0.0);
      m_eyeClip.m_Points.push_back(OdGePoint2d(eye.x, eye.y));
    }
  }
  else
  {
    const OdGeVector2d half(fieldWidth() / 2.0, fieldHeight() / 2.0);
    m_eyeClip.m_Points.push_back(OdGePoint2d::kOrigin - half);
    m_eyeClip.m_Points.push_back(OdGePoint2d::kOrigin + half);
  }
  m_eyeClip.m_xToClipSpace = viewport().getWorldToEyeTransform();
  pushClipBoundary(&m_eyeClip);
  try
  {
    OdGsBaseVectorizeViewDef::updateViewport();
  }
  catch (...)
  {
    popClipBoundary();
    throw;
  }
  popClipBoundary();
}

void kvnIfcVectorizeView::update() { updateViewport(); }

void kvnIfcVectorizeView::beginViewVectorization()
{
  OdGsBaseVectorizeViewDef::beginViewVectorization();
  const OdGeMatrix3d worldToDrawing = m_collector.isNull() ? OdGeMatrix3d() : m_collector->m_worldToDrawing;
  setEyeToOutputTransform(worldToDrawing * viewingMatrix().inverse());
  if (m_simplifier)
    m_simplifier->setDeviation(static_cast<const OdGiDeviation*>(this));
}

void kvnIfcVectorizeView::draw(const OdGiDrawable* pDrawable)
{
  if (!pDrawable)
    return;
  const OdDAI::ApplicationInstance* instance = dynamic_cast<const OdDAI::ApplicationInstance*>(pDrawable);
  if (!instance || !instance->id().isValid() || m_collector.isNull())
  {
    OdGsBaseVectorizer::draw(pDrawable);
    return;
  }
  if (OdIfc::OdIfcInstance::cast(instance).isNull())
    throw OdError_NotThatKindOfClass(instance->isA(), nullptr);

  // A named spatial element names what is drawn under it; its own geometry
  // (a site's terrain slab) is wrapped as any product's.
  const struct
  {
    const char* entity;
    OdString kvnIfcDumper::*name;
  } spatial[] = {{"IfcSite", &kvnIfcDumper::m_siteName},
                 {"IfcBuilding", &kvnIfcDumper::m_buildingName},
                 {"IfcBuildingStorey", &kvnIfcDumper::m_storeyName}};
  for (const auto& kind : spatial)
  {
    OdString name;
    if (!instance->isKindOf(kind.entity) || !textOf(*instance, "name", name))
      continue;
    kvnIfcDumperPtr collector = m_collector;
    OdString& current = (*collector).*kind.name;
    const OdString outer = current;
    current = name;
    struct Restore
    {
      OdString& current;
      const OdString& outer;
      ~Restore() { current = outer; }
    } restore{current, outer};
    wrapProduct(pDrawable, *instance);
    return;
  }
  // The product kinds the import wraps: products (661) but openings (811).
  if (instance->isKindOf("IfcProduct") && !instance->isKindOf("IfcFeatureElementSubtraction"))
  {
    wrapProduct(pDrawable, *instance);
    return;
  }
  OdGsBaseVectorizer::draw(pDrawable);
}

void kvnIfcVectorizeView::wrapProduct(const OdGiDrawable* pDrawable, const OdDAI::ApplicationInstance& instance)
{
  kvnIfcDumperPtr collector = m_collector;
  collector->m_entityListStack.emplace_back();
  const std::size_t depth = collector->m_entityListStack.size();
  try
  {
    OdGsBaseVectorizer::draw(pDrawable);
  }
  catch (...)
  {
    collector->m_entityListStack.resize(depth - 1);
    throw;
  }
  std::vector<OdSmartPtr<OdDbEntity>> meshes;
  meshes.swap(collector->m_entityListStack.back());
  collector->m_entityListStack.resize(depth - 1);
  // A product without meshes of its own makes nothing; what it contains was
  // wrapped while it was drawn.
  if (meshes.empty())
    return;
  OdString globalId, name, description;
  textOf(instance, "globalid", globalId);
  textOf(instance, "name", name);
  textOf(instance, "description", description);
  kvnDbIfcReprProxyPtr proxy = kvnDbIfcReprProxy::createObject();
  if (!collector->m_database.isNull())
    proxy->setDatabaseDefaults(collector->m_database);
  // The class text is the entity's name as the schema spells it ("IfcWall").
  const OdDAI::Entity* entity = instance.getInstanceType();
  proxy->setIfcClassInstance(entity ? OdString(entity->name()) : OdString(instance.typeName()));
  proxy->setIfcGlobalId(globalId);
  proxy->setIfcName(name);
  proxy->setIfcDescription(description);
  proxy->setIfcProjectName(collector->m_projectName);
  proxy->setIfcSiteName(collector->m_siteName);
  proxy->setIfcBuildingName(collector->m_buildingName);
  proxy->setIfcBuildingStoreyName(collector->m_storeyName);
  if (collector->m_batchMeshes)
  {
    // The proxy takes its meshes once they are built.
    collector->m_pendingProducts.push_back({OdSmartPtr<OdDbEntity>(proxy.get()), std::move(meshes)});
    if (collector->m_batchedVertices >= collector->m_batchVertices)
      collector->flushMeshes();
    return;
  }
  for (const OdSmartPtr<OdDbEntity>& mesh : meshes)
    proxy->appendDbEntity(mesh);
  collector->m_entities.push_back(OdSmartPtr<OdDbEntity>(proxy.get()));
}

namespace
{
// The file's layout view on a capturing device of the collector, in Gouraud
// shading looking from (1, 1, 1) over a 1000 by 1000 device, the default
// representation contexts selected; null when the file has no model.
OdGsView* setUpLayout(OdIfcFile* file, kvnIfcDumper* collector, OdGsDevicePtr& device,
                      OdGsIfcLayoutHelperPtr& layout)
{
  device = kvnIfcVectorizeDevice::createObject(collector);
  OdGiContextForIfcDatabasePtr context = OdGiContextForIfcDatabase::createObject();
  context->setDatabase(file);
  context->enableGsModel(true);
  const ODCOLORREF grey = ODRGB(192, 192, 192);
  const ODCOLORREF* acad = odcmAcadPalette(ODRGB(255, 255, 255));
  const std::vector<ODCOLORREF> palette(acad, acad + 256);
  device->setBackgroundColor(grey);
  context->setPaletteBackground(grey);
  device->setLogicalPalette(palette.data(), 256);
  layout = OdIfcGsManager::setupActiveLayoutViews(device, context);
  if (layout.isNull())
    return nullptr;
  OdGsView* view = layout->viewAt(0);
  if (!view)
    return nullptr;
  view->setMode(OdGsView::kGouraudShaded);
  view->setView(OdGePoint3d(1, 1, 1), OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis, 1000, 1000, OdGsView::kParallel);
  file->setContextSelection(OdIfc::Utils::getDefaultRepresentationContextsSelection(file, false));
  layout->onSize(OdGsDCRect(0, 1000, 0, 1000));
  return view;
}
} // namespace

void kvnIfcDrawFile(OdIfcFile* file, kvnIfcDumper* collector)
{
  if (!file || !collector)
    return;
  // The composed shells need no values any more; names are parsed again as read.
  file->releaseParsedValues();
  // The extents come from a graphics model that records every shell of the
  // file: that view and its model go before the shells are drawn into
  // meshes, so the recorded copy and the meshes are never held together.
  OdGePoint3d position, target;
  OdGeVector3d up;
  double width = 0.0, height = 0.0;
  {
    OdGsDevicePtr probe;
    OdGsIfcLayoutHelperPtr layout;
    OdGsView* view = setUpLayout(file, collector, probe, layout);
    if (!view)
      return;
    OdAbstractViewPEPtr extension = OdAbstractViewPE::cast(view);
    if (extension.isNull())
      throw OdError_NotThatKindOfClass(view->isA(), OdAbstractViewPE::desc());
    extension->zoomExtents(view, nullptr, 1.02);
    position = view->position();
    target = view->target();
    up = view->upVector();
    width = view->fieldWidth();
    height = view->fieldHeight();
  }
  OdGsDevicePtr device;
  OdGsIfcLayoutHelperPtr layout;
  OdGsView* view = setUpLayout(file, collector, device, layout);
  if (!view)
    return;
  view->setView(position, target, up, width, height, OdGsView::kParallel);
  // The file draws once more: each product's composed shells go as soon as
  // it is drawn, and the meshes are built in batches on the import's threads.
  file->releaseGeometryAsDrawn();
  struct Batching
  {
    kvnIfcDumper* collector;
    ~Batching()
    {
      collector->dropBatch();
      collector->m_batchMeshes = false;
    }
  } batching{collector};
  collector->m_batchMeshes = true;
  layout->update();
  collector->flushMeshes();
}
