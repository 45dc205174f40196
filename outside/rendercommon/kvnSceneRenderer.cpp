#include "kvnSceneRenderer.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdGeExtents3d.h"
#include "OdGsSelectionReactor.h"
#include "OdGsView.h"
#include "OdRxDynamicLinker.h"
#include "OdRxObjectImpl.h"

#include <QCoreApplication>

namespace {

const ODCOLORREF kBackground = ODRGB(255, 255, 255);

// The first persistent top-level drawable a pick reports.
class FirstHit : public OdGsSelectionReactor
{
public:
  OdUInt32 selected(const OdGiPathNode& pathNode, const OdGiViewport&) override
  {
    const OdGiPathNode* pTop = &pathNode;
    while (pTop->parent())
      pTop = pTop->parent();
    if (!pTop->persistentDrawableId())
      return kContinue;
    hit = OdDbObjectId(pTop->persistentDrawableId());
    return kBreak;
  }
  OdDbObjectId hit;
};

} // namespace

kvnSceneCamera kvnSceneCamera::fromView(const OdGsView* pView)
{
  kvnSceneCamera camera;
  if (!pView)
    return camera;
  camera.valid = true;
  camera.position = pView->position();
  camera.target = pView->target();
  camera.up = pView->upVector();
  camera.fieldWidth = pView->fieldWidth();
  camera.fieldHeight = pView->fieldHeight();
  camera.perspective = pView->isPerspective();
  return camera;
}

kvnSceneRenderer::kvnSceneRenderer(kvnRenderDevice::ViewMaker maker)
  : m_maker(std::move(maker))
{
}

kvnSceneRenderer::~kvnSceneRenderer() { release(); }

void kvnSceneRenderer::release()
{
  if (!m_pHelper.isNull())
    m_pHelper->eraseAllViews();
  m_pHelper.release();
  m_pDevice.release();
  m_pContext.release();
  m_pDb = nullptr;
}

bool kvnSceneRenderer::render(OdDbDatabase* pDb, const QSize& size, const kvnSceneCamera& camera, QImage& image,
                              QString& error)
{
  if (!pDb)
  {
    error = QCoreApplication::translate("kvnSceneRenderer", "There is no drawing to render.");
    return false;
  }
  if (size.width() <= 0 || size.height() <= 0 || size.width() > kMaxSide || size.height() > kMaxSide)
  {
    error = QCoreApplication::translate("kvnSceneRenderer", "The image size %1 x %2 is not between 1 and %3 pixels a side.")
              .arg(size.width())
              .arg(size.height())
              .arg(kMaxSide);
    return false;
  }
  release();
  try
  {
    // The bitmap module registers the graphics classes the device needs.
    if (m_pBitmapModule.isNull() && odrxDynamicLinker())
      m_pBitmapModule = odrxDynamicLinker()->loadModule(OD_T("WinBitmap.txv"), true);
    if (m_pBitmapModule.isNull())
    {
      error = QCoreApplication::translate("kvnSceneRenderer", "The bitmap device (WinBitmap.txv) is not available.");
      return false;
    }
    OdSmartPtr<kvnRenderDevice> pDevice = OdRxObjectImpl<kvnRenderDevice>::createObject();
    pDevice->setViewMaker(m_maker);
    OdGiContextForDbDatabasePtr pContext = OdGiContextForDbDatabase::createObject();
    // The context does not hold the drawing: the session lets go of it when it closes.
    pContext->setDatabase(pDb, false);
    pContext->setPaletteBackground(kBackground);
    pDevice->setUserGiContext(pContext);
    pDevice->setBackgroundColor(kBackground);
    pDevice->setLogicalPalette(odcmAcadPalette(kBackground), 256);
    OdGsLayoutHelperPtr pHelper = OdDbGsManager::setupActiveLayoutViews(pDevice, pContext);
    if (pHelper.isNull() || !pHelper->activeView())
    {
      error = QCoreApplication::translate("kvnSceneRenderer", "The drawing has no view to render.");
      return false;
    }
    pHelper->onSize(OdGsDCRect(OdGsDCPoint(0, size.height()), OdGsDCPoint(size.width(), 0)));
    OdGsView* pView = pHelper->activeView();
    pView->setMode(OdGsView::kGouraudShaded);
    if (camera.valid)
      pView->setView(camera.position, camera.target, camera.up, camera.fieldWidth, camera.fieldHeight,
                     camera.perspective ? OdGsView::kPerspective : OdGsView::kParallel);
    else
    {
      OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject();
      OdGeExtents3d extents;
      if (pSpace->getGeomExtents(extents) == eOk && extents.isValidExtents())
        pView->zoomExtents(extents.minPoint(), extents.maxPoint());
    }
    pHelper->update();
    image = pDevice->image().convertToFormat(QImage::Format_RGB32);
    m_pDb = pDb;
    m_pDevice = pDevice;
    m_pContext = pContext;
    m_pHelper = pHelper;
  }
  catch (const OdError& e)
  {
    release();
    error = QCoreApplication::translate("kvnSceneRenderer", "The drawing could not be rendered: %1")
              .arg(e.description().toQString());
    return false;
  }
  if (image.isNull() || image.size() != size)
  {
    release();
    error = QCoreApplication::translate("kvnSceneRenderer", "The bitmap device gave no image of %1 x %2 pixels.")
              .arg(size.width())
              .arg(size.height());
    return false;
  }
  return true;
}

bool kvnSceneRenderer::pick(const QPoint& device, OdDbObjectId& entity, OdGePoint3d& world) const
{
  if (m_pHelper.isNull() || !m_pHelper->activeView())
    return false;
  OdGsView* pView = m_pHelper->activeView();
  try
  {
    FirstHit hits;
    OdGsDCPoint point(device.x(), device.y());
    pView->select(&point, 1, &hits, OdGsView::kPoint);
    if (hits.hit.isNull())
      return false;
    entity = hits.hit;
    // The device point on the plane through the target, back in world coordinates.
    OdGeMatrix3d toWorld = pView->worldToDeviceMatrix().inverse();
    const OdGeMatrix3d toDevice = pView->worldToDeviceMatrix();
    OdGePoint3d target = pView->target();
    target.transformBy(toDevice);
    world = OdGePoint3d(device.x(), device.y(), target.z).transformBy(toWorld);
    return true;
  }
  catch (const OdError&)
  {
    return false;
  }
}
