#include "OdGsLayoutHelper.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbLayout.h"
#include "OdDbViewport.h"
#include "OdDbViewportTableRecord.h"
#include "OdGsViewImpl.h"
#include "OdRxClass.h"

#include <algorithm>
#include <cmath>

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsLayoutHelper, OdGsDevice)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsLayoutHelperImpl, OdGsLayoutHelper)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsModelLayoutHelper, OdGsLayoutHelperImpl)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsPaperLayoutHelper, OdGsLayoutHelperImpl)

void OdGsLayoutHelperImpl::init(OdGsDevice* pDevice, OdGiContextForDbDatabase* pContext, const OdDbObjectId& layoutId)
{
  m_pDevice = pDevice;
  m_pContext = pContext;
  m_layoutId = layoutId;
  m_pModel = pDevice->createModel();
}

// Setting up ------------------------------------------------------------------------------

void OdDbGsManager::setViewFromRecord(OdGsView* pView, const OdDbObjectId& viewRecordId)
{
  OdDbObjectPtr pObj = viewRecordId.openObject(OdDb::kForRead);
  const OdDbAbstractViewTableRecord* pRec = dynamic_cast<const OdDbAbstractViewTableRecord*>(pObj.get());
  if (!pView || !pRec)
    return;
  OdGeVector3d dir = pRec->viewDirection();
  if (dir.isZeroLength())
    dir = OdGeVector3d::kZAxis;
  dir.normalize();
  // Display coordinates: z along the view direction, x and y from the
  // arbitrary axes, turned by the twist.
  OdGeVector3d xAxis, yAxis;
  OdGeMatrix3d::arbitraryAxes(dir, xAxis, yAxis);
  const OdGeMatrix3d twist = OdGeMatrix3d::rotation(-pRec->viewTwist(), dir);
  xAxis = twist * xAxis;
  yAxis = twist * yAxis;
  const OdGePoint2d c = pRec->centerPoint();
  const OdGePoint3d target = pRec->target() + xAxis * c.x + yAxis * c.y;
  const double height = pRec->height() > 0.0 ? pRec->height() : 1.0;
  const double width = pRec->width() > 0.0 ? pRec->width() : height;
  const double distance = pRec->perspectiveEnabled() ? std::max(height, 1.0) * pRec->lensLength() / 36.0 : 1.0;
  pView->setView(target + dir * distance, target, yAxis, width, height,
                 pRec->perspectiveEnabled() ? OdGsView::kPerspective : OdGsView::kParallel);
  pView->setLensLength(pRec->lensLength());
  if (pRec->renderMode() >= 0 && pRec->renderMode() <= 6)
    pView->setMode(OdGsView::RenderMode(pRec->renderMode()));
}

OdGsLayoutHelperPtr OdDbGsManager::setupActiveLayoutViews(OdGsDevice* pDevice, OdGiContextForDbDatabase* pGiCtx)
{
  return setupLayoutViews(OdDbObjectId(), pDevice, pGiCtx);
}

OdGsLayoutHelperPtr OdDbGsManager::setupLayoutViews(OdDbDatabase* pDb, OdGsDevice* pDevice,
                                                    OdGiContextForDbDatabase* pGiCtx)
{
  if (pGiCtx && pDb && !pGiCtx->getDatabase())
    pGiCtx->setDatabase(pDb);
  return setupLayoutViews(pDb ? pDb->currentLayoutId() : OdDbObjectId(), pDevice, pGiCtx);
}

OdGsLayoutHelperPtr OdDbGsManager::setupLayoutViews(OdDbObjectId layoutId, OdGsDevice* pDevice,
                                                    OdGiContextForDbDatabase* pGiCtx)
{
  if (!pDevice || !pGiCtx || !pGiCtx->getDatabase())
    return OdGsLayoutHelperPtr();
  OdDbDatabase* pDb = pGiCtx->getDatabase();
  if (layoutId.isNull())
    layoutId = pDb->currentLayoutId();
  // The layout's block, from the layout object or the block itself.
  OdDbObjectId blockId;
  OdDbObjectIdArray viewports;
  OdGePoint2d limMin, limMax;
  {
    OdDbObjectPtr pObj = layoutId.openObject(OdDb::kForRead);
    if (const OdDbLayout* pLayout = dynamic_cast<const OdDbLayout*>(pObj.get()))
    {
      blockId = pLayout->getBlockTableRecordId();
      viewports = pLayout->getViewportArray();
      pLayout->getLimits(limMin, limMax);
    }
    else if (dynamic_cast<const OdDbBlockTableRecord*>(pObj.get()))
      blockId = layoutId;
  }
  if (blockId.isNull())
    blockId = pDb->currentSpaceId();
  const bool model = blockId == pDb->getModelSpaceId();

  pDevice->setUserGiContext(pGiCtx);
  if (model)
  {
    OdSmartPtr<OdGsModelLayoutHelper> pHelper = OdRxObjectImpl<OdGsModelLayoutHelper>::createObject();
    pHelper->init(pDevice, pGiCtx, layoutId);
    OdGsClientViewInfo info;
    info.viewportObjectId = pDb->activeViewportId();
    info.viewportId = 1;
    OdGsViewPtr pView = pDevice->createView(&info, false);
    pView->setUserGiContext(pGiCtx);
    setViewFromRecord(pView.get(), pDb->activeViewportId());
    pDevice->addView(pView.get());
    OdDbObjectPtr pSpace = blockId.openObject(OdDb::kForRead);
    if (!pSpace.isNull() && pGiCtx->useGsModel())
      pView->add(pSpace.get(), pHelper->gsModel());
    else if (!pSpace.isNull())
      pView->add(pSpace.get(), nullptr);
    pHelper->makeViewActive(pView.get());
    return OdGsLayoutHelperPtr(pHelper.get());
  }

  OdSmartPtr<OdGsPaperLayoutHelper> pHelper = OdRxObjectImpl<OdGsPaperLayoutHelper>::createObject();
  pHelper->init(pDevice, pGiCtx, layoutId);
  OdGsClientViewInfo info;
  info.viewportId = 1;
  info.viewportObjectId = viewports.isEmpty() ? nullptr : viewports[0].stub();
  OdGsViewPtr pOverall = pDevice->createView(&info, false);
  pOverall->setUserGiContext(pGiCtx);
  const double w = std::max(limMax.x - limMin.x, 1.0), h = std::max(limMax.y - limMin.y, 1.0);
  const OdGePoint3d center((limMin.x + limMax.x) / 2.0, (limMin.y + limMax.y) / 2.0, 0.0);
  pOverall->setView(center + OdGeVector3d::kZAxis, center, OdGeVector3d::kYAxis, w, h);
  pDevice->addView(pOverall.get());
  if (OdDbObjectPtr pSpace = blockId.openObject(OdDb::kForRead))
    pOverall->add(pSpace.get(), pHelper->gsModel());
  pHelper->m_layoutViews.push_back(pOverall.get());
  pHelper->makeViewActive(pOverall.get());

  // One view of model space per viewport that is on.
  OdGsModelPtr pModelSpaceModel = pDevice->createModel();
  for (unsigned i = 1; i < viewports.size(); ++i)
  {
    OdDbObjectPtr pObj = viewports[i].openObject(OdDb::kForRead);
    const OdDbViewport* pVp = dynamic_cast<const OdDbViewport*>(pObj.get());
    if (!pVp || !pVp->isOn())
      continue;
    OdGsClientViewInfo vpInfo;
    vpInfo.viewportId = OdIntPtr(i + 1);
    vpInfo.viewportObjectId = viewports[i].stub();
    OdGsViewPtr pView = pDevice->createView(&vpInfo, true);
    pView->setUserGiContext(pGiCtx);
    OdGeVector3d dir = pVp->viewDirection().isZeroLength() ? OdGeVector3d::kZAxis : pVp->viewDirection().normal();
    OdGeVector3d xAxis, yAxis;
    OdGeMatrix3d::arbitraryAxes(dir, xAxis, yAxis);
    const OdGePoint2d c = pVp->viewCenter();
    const OdGePoint3d target = pVp->viewTarget() + xAxis * c.x + yAxis * c.y;
    const double vh = pVp->viewHeight() > 0.0 ? pVp->viewHeight() : 1.0;
    const double vw = pVp->height() > 0.0 ? vh * pVp->width() / pVp->height() : vh;
    pView->setView(target + dir, target, yAxis, vw, vh,
                   pVp->isPerspectiveOn() ? OdGsView::kPerspective : OdGsView::kParallel);
    OdDbObjectIdArray frozen;
    pVp->getFrozenLayerList(frozen);
    for (const OdDbObjectId& layer : frozen)
      pView->freezeLayer(layer.stub());
    const OdGePoint3d pc = pVp->centerPoint();
    pDevice->addView(pView.get());
    if (OdDbObjectPtr pModelSpace = pDb->getModelSpaceId().openObject(OdDb::kForRead))
      pView->add(pModelSpace.get(), pModelSpaceModel.get());
    pHelper->m_layoutViews.push_back(pView.get());
    pHelper->m_sheetCorners.emplace_back(OdGePoint3d(pc.x - pVp->width() / 2.0, pc.y - pVp->height() / 2.0, 0.0),
                                         OdGePoint3d(pc.x + pVp->width() / 2.0, pc.y + pVp->height() / 2.0, 0.0));
  }
  pHelper->placeViewports();
  return OdGsLayoutHelperPtr(pHelper.get());
}

void OdGsPaperLayoutHelper::placeViewports()
{
  if (m_layoutViews.empty())
    return;
  const OdGeMatrix3d toDevice = m_layoutViews.front()->worldToDeviceMatrix();
  for (size_t i = 0; i < m_sheetCorners.size() && i + 1 < m_layoutViews.size(); ++i)
  {
    const OdGePoint3d a = toDevice * m_sheetCorners[i].first, b = toDevice * m_sheetCorners[i].second;
    if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y)) ||
        std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y)}) > 1e9)
      continue;
    m_layoutViews[i + 1]->setViewport(OdGsDCRect(OdGsDCPoint(std::lround(a.x), std::lround(a.y)),
                                                 OdGsDCPoint(std::lround(b.x), std::lround(b.y))));
  }
}

void OdGsPaperLayoutHelper::update(OdGsDCRect* pUpdatedRect)
{
  placeViewports();
  OdGsLayoutHelperImpl::update(pUpdatedRect);
}
