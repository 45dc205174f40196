#include "GraphTrackerBase.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdGeMatrix3d.h"
#include "OdGePlane.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGiSubEntityTraits.h"
#include "OdGiWorldDraw.h"
#include "OdGsDevice.h"
#include "OdGsView.h"

OdDbStub* find2dWireframeVisualStyle(OdDbDatabase* pDb)
{
  if (!pDb)
    return nullptr;
  const OdDbObjectId dictId = pDb->getVisualStyleDictionaryId(false);
  OdDbDictionaryPtr styles = OdDbDictionary::cast(dictId.openObject());
  if (styles.isNull())
    return nullptr;
  return styles->getAt(OD_T("2dWireframe"));
}

GraphTrackerBase::~GraphTrackerBase() { m_pModel.release(); }

int GraphTrackerBase::addDrawables(OdGsView* pView)
{
  if (!pView)
    return 0;
  if (m_pModel.isNull() && pView->device())
  {
    m_pModel = pView->device()->createModel();
    if (!m_pModel.isNull())
    {
      m_pModel->setRenderType(OdGsModel::kDirect);
      m_pModel->setEnableViewExtentsCalculation(false);
      m_pModel->setRenderModeOverride(OdGsView::k2DOptimized);
      const OdGiContextForDbDatabase* pContext = dynamic_cast<const OdGiContextForDbDatabase*>(pView->userGiContext());
      if (OdDbStub* style = find2dWireframeVisualStyle(pContext ? pContext->getDatabase() : nullptr))
        m_pModel->setVisualStyle(style);
    }
  }
  pView->add(drawable(), m_pModel.get());
  return 1;
}

void GraphTrackerBase::removeDrawables(OdGsView* pView)
{
  if (pView)
    pView->erase(drawable());
}

void RectFrame::setValue(const OdGePoint3d& point)
{
  m_corners[2] = point;
  if (!m_pModel.isNull())
    m_pModel->onModified(drawable(), static_cast<OdGiDrawable*>(nullptr));
}

OdUInt32 RectFrame::subSetAttributes(OdGiDrawableTraits* pTraits) const
{
  if (OdGiSubEntityTraits* pSub = dynamic_cast<OdGiSubEntityTraits*>(pTraits))
    pSub->setFillType(kOdGiFillNever);
  return kDrawableIsAnEntity;
}

bool RectFrame::subWorldDraw(OdGiWorldDraw*) const { return false; }

void RectFrame::subViewportDraw(OdGiViewportDraw* pVd) const
{
  const OdGiViewport& vp = pVd->viewport();
  const OdGeMatrix3d toEye = vp.getWorldToEyeTransform();
  const OdGeMatrix3d toWorld = vp.getEyeToWorldTransform();
  const OdGePoint3d e0 = toEye * m_corners[0];
  const OdGePoint3d e2 = toEye * m_corners[2];
  m_corners[1] = toWorld * OdGePoint3d(e0.x, e2.y, e2.z);
  m_corners[3] = toWorld * OdGePoint3d(e2.x, e0.y, e2.z);

  // Drawn from a copy: the base point and the cursor stay as they were given.
  OdGePoint3d drawn[4] = {m_corners[0], m_corners[1], m_corners[2], m_corners[3]};
  bool clipFront = false, clipBack = false;
  double front = 0.0, back = 0.0;
  if (!m_pModel.isNull() && vp.getFrontAndBackClipValues(clipFront, clipBack, front, back) && clipFront && clipBack)
  {
    // Between the two clipping planes, so the frame is not clipped away.
    const OdGeVector3d dir = vp.viewDir().normal();
    const OdGePlane mid(vp.getCameraLocation() + dir * ((front + back) / 2.0), dir);
    for (OdGePoint3d& corner : drawn)
    {
      OdGePoint3d projected;
      if (!mid.isOn(corner) && mid.project(corner, projected))
        corner = projected;
    }
  }

  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  const OdUInt32 flags = traits.drawFlags();
  traits.setDrawFlags(flags | 0x80);
  pVd->geometry().polygon(4, drawn);
  traits.setDrawFlags(flags);
}
