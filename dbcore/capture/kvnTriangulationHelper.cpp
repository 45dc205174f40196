/*
 * Sets up a shaded off-screen view of the database's current layout and draws single entities
 * through it, so that their geometry ends in a simplifier built on the receiver. The helper's
 * constructor creates the device, has the layout views made through createView and opens one
 * vectorisation. That vectorisation stays open across all triangulate calls, until the last helper
 * sharing the view is destroyed.
 */
#include "kvnTriangulationHelper.h"

#include "IkvnViewSystem.h"
#include "OdDbEntity.h"
#include "OdGiContextForDbDatabase.h"
#include "OdRxClass.h"

ODRX_NO_CONS_DEFINE_MEMBERS(kvnTriangulatorDevice, OdGsBaseVectorizeDevice)

void kvnTriangulatorView::update() { OdGsBaseVectorizeViewDef::update(); }

void kvnTriangulatorView::beginViewVectorization()
{
  OdGsBaseVectorizeViewDef::beginViewVectorization();
  // Using eye-to-world as the output transform undoes the camera, so the simplifier gets world
  // coordinates and not eye coordinates.
  setEyeToOutputTransform(viewport().getEyeToWorldTransform());
  if (OdGiGeometrySimplifier* simplifier = output().destGeometry())
    simplifier->setDeviation(static_cast<const OdGiDeviation*>(this));
}

double kvnTriangulatorView::deviation(const OdGiDeviationType, const OdGePoint3d&) const { return m_deviation; }

void kvnTriangulatorView::draw(const OdGiDrawable* pDrawable)
{
  // Asks the base class for the stored mode, because this class's own mode() returns
  // kGouraudShaded regardless and the test would never succeed.
  if (OdGsViewImpl::mode() != kGouraudShaded)
    setMode(kGouraudShaded);
  OdGsBaseVectorizer::draw(pDrawable);
}

OdGsViewPtr kvnTriangulatorDevice::createView(const OdGsClientViewInfo* pViewInfo, bool enableLayerVisibilityPerView)
{
  OdGsViewPtr view = OdRxObjectImpl<kvnTriangulatorView, OdGsView>::createObject();
  kvnTriangulatorView* triangulator = static_cast<kvnTriangulatorView*>(view.get());
  triangulator->setMode(OdGsView::kGouraudShaded);
  triangulator->init(this, pViewInfo, enableLayerVisibilityPerView);
  triangulator->output().setDestGeometry(m_simplifier.get());
  // Without a document view the layout's own camera stays.
  IkvnViewSystem* views = getViewSystem();
  IkvnView* active = views ? views->activeView() : nullptr;
  if (OdGsView* source = active ? active->graphicsView() : nullptr)
    triangulator->setView(source->position(), source->target(), source->upVector(), source->fieldWidth(),
                          source->fieldHeight(), source->isPerspective() ? OdGsView::kPerspective : OdGsView::kParallel);
  triangulator->update();
  return view;
}

kvnTriangulationHelper::kvnTriangulationHelper(OdDbDatabase* database, kvnIGeometryReceiver* receiver, double deviation)
{
  if (!database || !receiver)
    return;
  m_database = database;
  OdGiContextForDbDatabasePtr context = OdGiContextForDbDatabase::createObject();
  OdSharedPtr<kvnCustomGeometrySimplifier> simplifier = kvnCustomGeometrySimplifier::createObject(receiver);
  m_device = OdRxObjectImpl<kvnTriangulatorDevice>::createObject();
  // Must come before setupLayoutViews, since createView connects the view to the simplifier the
  // device holds at that moment. The device's shared pointer also keeps the simplifier alive after
  // this constructor ends.
  m_device->setSimplifier(simplifier);
  const ODCOLORREF white = ODRGB(255, 255, 255);
  context->setPaletteBackground(white);
  m_device->setBackgroundColor(white);
  m_device->setLogicalPalette(odcmAcadPalette(white), 256);
  context->setDatabase(database, true);
  m_layoutHelper = OdDbGsManager::setupLayoutViews(database->currentLayoutId(), m_device, context);
  if (m_layoutHelper.isNull())
    return;
  // Not an owning pointer: the view lives as long as the layout helper. If it stays null, isReady
  // is false and triangulate does nothing.
  m_view = dynamic_cast<kvnTriangulatorView*>(m_layoutHelper->activeView());
  if (!m_view)
    return;
  // Set before vectorisation begins, because beginViewVectorization hands the view to the
  // simplifier as its source of deviation.
  m_view->setDeviationValue(deviation);
  simplifier->setDrawContext(m_view->drawContext());
  m_view->beginViewVectorization();
}

kvnTriangulationHelper::~kvnTriangulationHelper()
{
  // Copies share the view: the last one ends its vectorisation.
  if (m_view && !m_layoutHelper.isNull() && m_layoutHelper->numRefs() == 1)
    m_view->endViewVectorization();
  m_view = nullptr;
  m_layoutHelper.release();
  m_device.release();
  m_database.release();
}

void kvnTriangulationHelper::triangulate(OdDbEntity* entity)
{
  if (m_view && entity)
    m_view->draw(entity);
}
