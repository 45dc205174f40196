/*
 * Builds the views that show a layout on a device and keeps them aligned with it. Model space gets
 * a single view taken from the active viewport record. A paper layout gets one overall view of the
 * sheet plus one model space view for each further viewport that is on. The helper for a paper
 * layout remembers the views and their corners on the sheet, and before each update it maps those
 * corners through the overall view to place the viewports on the device. The device, the context
 * and the context's database must exist before setup begins.
 */
#include "OdGsLayoutHelper.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbLayout.h"
#include "OdDbViewport.h"
#include "OdDbViewportTableRecord.h"
#include "OdGiWorldDraw.h"
#include "OdGsViewImpl.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

#include <algorithm>
#include <cmath>

ODRX_NO_CONS_DEFINE_MEMBERS(OdGsLayoutHelper, OdGsDevice)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsLayoutHelperImpl, OdGsLayoutHelper)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsModelLayoutHelper, OdGsLayoutHelperImpl)
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsPaperLayoutHelper, OdGsLayoutHelperImpl)

void OdGsLayoutHelperImpl::init(OdGsDevice* pDevice, OdGiContextForDbDatabase* pContext, const OdDbObjectId& layoutId)
{
  // Has to run before the helper's model is used, since the model is created here, by the same
  // device that will show it. The device pointer must not be null.
  m_pDevice = pDevice;
  m_pContext = pContext;
  m_layoutId = layoutId;
  m_pModel = pDevice->createModel();
}

// Setting up ------------------------------------------------------------------------------

namespace
{
// The paper of a layout as a screen shows it: a shadow to the lower right, the
// white sheet and its outline.
class PaperSheet : public OdGiDrawableImpl<>
{
public:
  // In paper units; while it is not valid, the drawable draws nothing.
  OdGeExtents3d sheet;

  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    if (!sheet.isValidExtents())
      return true;
    const OdGePoint3d a = sheet.minPoint(), b = sheet.maxPoint();
    // The shadow is offset by 1.5 percent of the longer side: a sheet of 297 by 210 gets 4.455
    // units to the right and down.
    const double shadow = 0.015 * std::max(b.x - a.x, b.y - a.y);
    OdGiSubEntityTraits& traits = pWd->subEntityTraits();
    traits.setFillType(kOdGiFillAlways);
    traits.setTrueColor(OdCmEntityColor(96, 96, 96));
    // Shadow, sheet and outline are drawn in this order so that the sheet covers all of the shadow
    // but its right and lower edges, and the outline stays on top.
    rectangle(pWd, OdGePoint3d(a.x + shadow, a.y - shadow, 0.0), OdGePoint3d(b.x + shadow, b.y - shadow, 0.0), true);
    traits.setTrueColor(OdCmEntityColor(255, 255, 255));
    rectangle(pWd, a, b, true);
    traits.setFillType(kOdGiFillNever);
    traits.setTrueColor(OdCmEntityColor(64, 64, 64));
    rectangle(pWd, a, b, false);
    return true;
  }

private:
  static void rectangle(OdGiWorldDraw* pWd, const OdGePoint3d& a, const OdGePoint3d& b, bool filled)
  {
    // The first corner is repeated at the end. The filled polygon closes itself and takes four
    // points, while the polyline needs the fifth to draw the last side.
    const OdGePoint3d corners[5] = {a, OdGePoint3d(b.x, a.y, 0.0), b, OdGePoint3d(a.x, b.y, 0.0), a};
    if (filled)
      pWd->geometry().polygon(4, corners);
    else
      pWd->geometry().polyline(5, corners);
  }
};

// The sheet of a layout in paper units: its limits, or else its paper from the origin.
OdGeExtents3d sheetOf(const OdDbLayout* pLayout)
{
  OdGeExtents3d sheet;
  if (!pLayout)
    return sheet;
  OdGePoint2d limMin, limMax;
  pLayout->getLimits(limMin, limMax);
  // Limits count only if both sides are positive and finite; otherwise the paper size below is
  // used.
  if (limMax.x - limMin.x > 1e-9 && limMax.y - limMin.y > 1e-9 && std::isfinite(limMax.x - limMin.x) &&
      std::isfinite(limMax.y - limMin.y))
  {
    sheet.set(OdGePoint3d(limMin.x, limMin.y, 0.0), OdGePoint3d(limMax.x, limMax.y, 0.0));
    return sheet;
  }
  double pw = 0.0, ph = 0.0;
  pLayout->getPlotPaperSize(pw, ph);
  // The paper size is stored unrotated, so a quarter turn swaps width and height.
  const OdDbPlotSettings::PlotRotation rotation = pLayout->plotRotation();
  if (rotation == OdDbPlotSettings::k90degrees || rotation == OdDbPlotSettings::k270degrees)
    std::swap(pw, ph);
  // Paper sizes come in millimetres. For a layout in inches, 279.4 by 215.9 becomes 11 by 8.5.
  if (pLayout->plotPaperUnits() == OdDbPlotSettings::kInches)
  {
    pw /= 25.4;
    ph /= 25.4;
  }
  // If the paper size is unusable too, the returned extents stay invalid, and callers test for
  // that before drawing a sheet.
  if (pw > 1e-9 && ph > 1e-9 && std::isfinite(pw) && std::isfinite(ph))
    sheet.set(OdGePoint3d::kOrigin, OdGePoint3d(pw, ph, 0.0));
  return sheet;
}
}

void OdDbGsManager::setViewFromRecord(OdGsView* pView, const OdDbObjectId& viewRecordId)
{
  OdDbObjectPtr pObj = viewRecordId.openObject(OdDb::kForRead);
  // A null id, or an object that is not a view record, leaves the view as it was.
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
  // The axes turn by the negative twist. Looking along Z they start as X and Y; a twist of 90
  // degrees turns them to -Y and X, so world X points up on the screen.
  const OdGeMatrix3d twist = OdGeMatrix3d::rotation(-pRec->viewTwist(), dir);
  xAxis = twist * xAxis;
  yAxis = twist * yAxis;
  const OdGePoint2d c = pRec->centerPoint();
  // The record's centre is in display coordinates, so it is carried along the twisted axes to give
  // the world point in the middle of the view.
  const OdGePoint3d target = pRec->target() + xAxis * c.x + yAxis * c.y;
  // A height that is not positive becomes 1, and a width that is not positive takes the height, so
  // the field never has a zero side.
  const double height = pRec->height() > 0.0 ? pRec->height() : 1.0;
  const double width = pRec->width() > 0.0 ? pRec->width() : height;
  // In perspective, the camera distance grows with the height and the lens length: height 10 and
  // lens 50 give 10 * 50 / 36, about 13.9. In a parallel view the distance does not affect the
  // scale, so 1 is enough.
  const double distance = pRec->perspectiveEnabled() ? std::max(height, 1.0) * pRec->lensLength() / 36.0 : 1.0;
  pView->setView(target + dir * distance, target, yAxis, width, height,
                 pRec->perspectiveEnabled() ? OdGsView::kPerspective : OdGsView::kParallel);
  pView->setLensLength(pRec->lensLength());
  // Values outside the range are not cast, and the view keeps the mode it has.
  if (pRec->renderMode() >= 0 && pRec->renderMode() <= 6)
    pView->setMode(OdGsView::RenderMode(pRec->renderMode()));
}

OdGsLayoutHelperPtr OdDbGsManager::setupActiveLayoutViews(OdGsDevice* pDevice, OdGiContextForDbDatabase* pGiCtx)
{
  // The null id stands for the current layout and is resolved once the context's database is
  // known.
  return setupLayoutViews(OdDbObjectId(), pDevice, pGiCtx);
}

OdGsLayoutHelperPtr OdDbGsManager::setupActiveLayoutViewsWithSheet(OdGsDevice* pDevice, OdGiContextForDbDatabase* pGiCtx)
{
  return setupLayoutViews(OdDbObjectId(), pDevice, pGiCtx, true);
}

OdGsLayoutHelperPtr OdDbGsManager::setupLayoutViews(OdDbDatabase* pDb, OdGsDevice* pDevice,
                                                    OdGiContextForDbDatabase* pGiCtx)
{
  // The context's own database has precedence; pDb is set only into a context that has none.
  if (pGiCtx && pDb && !pGiCtx->getDatabase())
    pGiCtx->setDatabase(pDb);
  return setupLayoutViews(pDb ? pDb->currentLayoutId() : OdDbObjectId(), pDevice, pGiCtx);
}

OdGsLayoutHelperPtr OdDbGsManager::setupLayoutViews(OdDbObjectId layoutId, OdGsDevice* pDevice,
                                                    OdGiContextForDbDatabase* pGiCtx)
{
  return setupLayoutViews(layoutId, pDevice, pGiCtx, false);
}

OdGsLayoutHelperPtr OdDbGsManager::setupLayoutViews(OdDbObjectId layoutId, OdGsDevice* pDevice,
                                                    OdGiContextForDbDatabase* pGiCtx, bool withSheet)
{
  // Tested before anything is touched, so a refused call leaves the device unchanged.
  if (!pDevice || !pGiCtx || !pGiCtx->getDatabase())
    return OdGsLayoutHelperPtr();
  OdDbDatabase* pDb = pGiCtx->getDatabase();
  if (layoutId.isNull())
    layoutId = pDb->currentLayoutId();
  // The layout's block, from the layout object or the block itself.
  OdDbObjectId blockId;
  OdDbObjectIdArray viewports;
  OdGePoint2d limMin, limMax;
  OdGeExtents3d sheet;
  {
    // The inner scope releases the layout object before any view is built.
    OdDbObjectPtr pObj = layoutId.openObject(OdDb::kForRead);
    if (const OdDbLayout* pLayout = dynamic_cast<const OdDbLayout*>(pObj.get()))
    {
      blockId = pLayout->getBlockTableRecordId();
      viewports = pLayout->getViewportArray();
      pLayout->getLimits(limMin, limMax);
      sheet = sheetOf(pLayout);
    }
    else if (dynamic_cast<const OdDbBlockTableRecord*>(pObj.get()))
      blockId = layoutId;
  }
  // When the id leads to neither a layout nor a block, the current space is shown.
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
    // The helper's model is passed only if the context allows graphics models; otherwise the space
    // is added with a null model.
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
  // The first entry of the layout's list stands for the sheet itself, which is why the loop over
  // the viewports below starts at 1.
  info.viewportObjectId = viewports.isEmpty() ? nullptr : viewports[0].stub();
  OdGsViewPtr pOverall = pDevice->createView(&info, false);
  pOverall->setUserGiContext(pGiCtx);
  // Sides shorter than 1 are raised to 1, so empty limits still give a view with a usable field.
  const double w = std::max(limMax.x - limMin.x, 1.0), h = std::max(limMax.y - limMin.y, 1.0);
  const OdGePoint3d center((limMin.x + limMax.x) / 2.0, (limMin.y + limMax.y) / 2.0, 0.0);
  pHelper->m_sheet = sheet;
  if (withSheet && sheet.isValidExtents())
  {
    // The whole sheet with its shadow and a margin round it.
    const OdGePoint3d mid = sheet.center();
    const OdGeVector3d size = sheet.maxPoint() - sheet.minPoint();
    // The field is 8 percent larger than the sheet. For 297 by 210 that leaves 11.88 units at each
    // side and 8.4 above and below, enough for the shadow of 4.455.
    pOverall->setView(mid + OdGeVector3d::kZAxis, mid, OdGeVector3d::kYAxis, size.x * 1.08, size.y * 1.08);
  }
  else
    pOverall->setView(center + OdGeVector3d::kZAxis, center, OdGeVector3d::kYAxis, w, h);
  pDevice->addView(pOverall.get());
  if (withSheet && sheet.isValidExtents())
  {
    // The sheet is added before the paper space so that the layout's contents are drawn over it.
    // It has a model of its own, apart from the one that holds the database objects.
    OdSmartPtr<PaperSheet> pSheet = OdRxObjectImpl<PaperSheet>::createObject();
    pSheet->sheet = sheet;
    pHelper->m_pSheetModel = pDevice->createModel();
    pOverall->add(pSheet.get(), pHelper->m_pSheetModel.get());
  }
  if (OdDbObjectPtr pSpace = blockId.openObject(OdDb::kForRead))
    pOverall->add(pSpace.get(), pHelper->gsModel());
  // The overall view must be the first in the list: placeViewports takes its matrix from the front
  // and counts the viewports from 1.
  pHelper->m_layoutViews.push_back(pOverall.get());
  pHelper->makeViewActive(pOverall.get());

  // One view of model space per viewport that is on.
  OdGsModelPtr pModelSpaceModel = pDevice->createModel();
  for (unsigned i = 1; i < viewports.size(); ++i)
  {
    OdDbObjectPtr pObj = viewports[i].openObject(OdDb::kForRead);
    const OdDbViewport* pVp = dynamic_cast<const OdDbViewport*>(pObj.get());
    // Viewports that are off, or cannot be opened, get no view and no corners, so the two lists
    // stay in step.
    if (!pVp || !pVp->isOn())
      continue;
    OdGsClientViewInfo vpInfo;
    // The overall view has number 1, so the entry at index 1 gets 2. A skipped viewport leaves a
    // gap in the numbers.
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
    // The width follows the viewport's shape on paper, so the scale is the same both ways: a view
    // height of 100 in a viewport of 200 by 50 gives a width of 400.
    const double vw = pVp->height() > 0.0 ? vh * pVp->width() / pVp->height() : vh;
    pView->setView(target + dir, target, yAxis, vw, vh,
                   pVp->isPerspectiveOn() ? OdGsView::kPerspective : OdGsView::kParallel);
    // Layers frozen in this viewport are hidden in its view alone; other viewports may still show
    // them.
    OdDbObjectIdArray frozen;
    pVp->getFrozenLayerList(frozen);
    for (const OdDbObjectId& layer : frozen)
      pView->freezeLayer(layer.stub());
    const OdGePoint3d pc = pVp->centerPoint();
    pDevice->addView(pView.get());
    // All viewports add model space to the same graphics model, so they share what it holds
    // instead of each keeping a copy.
    if (OdDbObjectPtr pModelSpace = pDb->getModelSpaceId().openObject(OdDb::kForRead))
      pView->add(pModelSpace.get(), pModelSpaceModel.get());
    pHelper->m_layoutViews.push_back(pView.get());
    // Lower left and upper right corner on the sheet. Entry n here belongs to layout view n + 1,
    // because the overall view has no corners.
    pHelper->m_sheetCorners.emplace_back(OdGePoint3d(pc.x - pVp->width() / 2.0, pc.y - pVp->height() / 2.0, 0.0),
                                         OdGePoint3d(pc.x + pVp->width() / 2.0, pc.y + pVp->height() / 2.0, 0.0));
  }
  // Done after the overall view has been set up, since the device rectangles are derived from its
  // matrix.
  pHelper->placeViewports();
  return OdGsLayoutHelperPtr(pHelper.get());
}

void OdGsPaperLayoutHelper::placeViewports()
{
  if (m_layoutViews.empty())
    return;
  const OdGeMatrix3d toDevice = m_layoutViews.front()->worldToDeviceMatrix();
  // The second condition guards the offset by one between the two lists, so a corner pair without
  // a view is never used.
  for (size_t i = 0; i < m_sheetCorners.size() && i + 1 < m_layoutViews.size(); ++i)
  {
    const OdGePoint3d a = toDevice * m_sheetCorners[i].first, b = toDevice * m_sheetCorners[i].second;
    // A corner that is not finite, or lies beyond 1e9, could overflow the integer device
    // coordinates. Such a viewport keeps the rectangle it had.
    if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y)) ||
        std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y)}) > 1e9)
      continue;
    m_layoutViews[i + 1]->setViewport(OdGsDCRect(OdGsDCPoint(std::lround(a.x), std::lround(a.y)),
                                                 OdGsDCPoint(std::lround(b.x), std::lround(b.y))));
  }
}

void OdGsPaperLayoutHelper::update(OdGsDCRect* pUpdatedRect)
{
  // The overall view may have been zoomed, or the device resized, since the last update, so the
  // rectangles are worked out again before drawing.
  placeViewports();
  OdGsLayoutHelperImpl::update(pUpdatedRect);
}
