/*
 * Draws a selection rectangle while the user drags. addDrawables puts the tracker into a view as a
 * drawable, in a graphics model made on demand, and setValue moves the free corner and reports the
 * change to that model. Drawing is done per viewport, where frameCorners works out corners 1 and 3
 * from corners 0 and 2. The filled variant reuses this geometry and picks its colour by the drag
 * direction.
 */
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
#include "OdRxObjectImpl.h"

#include <cmath>

namespace kvn {
namespace utils {
namespace db {

OdDbObjectId findVisualStyleByName(OdDbDatabase* pDb, const OdString& name)
{
  if (!pDb || name.isEmpty())
    return OdDbObjectId();
  // False means that a missing dictionary is not created, so a lookup leaves the drawing
  // unchanged.
  OdDbDictionaryPtr styles = OdDbDictionary::cast(pDb->getVisualStyleDictionaryId(false).openObject());
  if (styles.isNull())
    return OdDbObjectId();
  return styles->getAt(name);
}

} // namespace db
} // namespace utils
} // namespace kvn

OdDbStub* find2dWireframeVisualStyle(OdDbDatabase* pDb)
{
  return kvn::utils::db::findVisualStyleByName(pDb, OD_T("2dWireframe"));
}

GraphTrackerBase::~GraphTrackerBase() { m_pModel.release(); }

int GraphTrackerBase::addDrawables(OdGsView* pView)
{
  if (!pView)
    return 0;
  // A model from setModel or an earlier call is kept with its settings; the block runs only while
  // there is none.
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

// The model is kept, so adding the tracker again reuses it.
void GraphTrackerBase::removeDrawables(OdGsView* pView)
{
  if (pView)
    pView->erase(drawable());
}

void RectFrame::setValue(const OdGePoint3d& point)
{
  m_corners[2] = point;
  // The typed null selects the overload that takes a parent drawable; the frame has no parent.
  if (!m_pModel.isNull())
    m_pModel->onModified(drawable(), static_cast<OdGiDrawable*>(nullptr));
}

OdUInt32 RectFrame::subSetAttributes(OdGiDrawableTraits* pTraits) const
{
  if (OdGiSubEntityTraits* pSub = dynamic_cast<OdGiSubEntityTraits*>(pTraits))
    pSub->setFillType(kOdGiFillNever);
  return kDrawableIsAnEntity;
}

// False asks for subViewportDraw, which is needed because corners 1 and 3 depend on the view.
bool RectFrame::subWorldDraw(OdGiWorldDraw*) const { return false; }

// In eye coordinates x and y run along the screen, so mixing them from the two given corners makes
// an upright rectangle: with eye points (1, 2) and (5, 7), corner 1 is (1, 7) and corner 3 is (5,
// 2). Both take the depth of the moving corner.
void RectFrame::frameCorners(const OdGiViewport& vp, OdGePoint3d drawn[4]) const
{
  const OdGeMatrix3d toEye = vp.getWorldToEyeTransform();
  const OdGeMatrix3d toWorld = vp.getEyeToWorldTransform();
  const OdGePoint3d e0 = toEye * m_corners[0];
  const OdGePoint3d e2 = toEye * m_corners[2];
  m_corners[1] = toWorld * OdGePoint3d(e0.x, e2.y, e2.z);
  m_corners[3] = toWorld * OdGePoint3d(e2.x, e0.y, e2.z);
  // Drawn from a copy: the base point and the cursor stay as they were given.
  for (int i = 0; i < 4; ++i)
    drawn[i] = m_corners[i];
  bool clipFront = false, clipBack = false;
  double front = 0.0, back = 0.0;
  // The call fills the two flags, so they have to be tested after it; the midpoint needs both
  // distances.
  if (!m_pModel.isNull() && vp.getFrontAndBackClipValues(clipFront, clipBack, front, back) && clipFront && clipBack)
  {
    // Between the two clipping planes, so the frame is not clipped away.
    const OdGeVector3d dir = vp.viewDir().normal();
    const OdGePlane mid(vp.getCameraLocation() + dir * ((front + back) / 2.0), dir);
    for (int i = 0; i < 4; ++i)
    {
      OdGePoint3d projected;
      if (!mid.isOn(drawn[i]) && mid.project(drawn[i], projected))
        drawn[i] = projected;
    }
  }
}

// Equal x counts as left, so a frame just started, with both corners at the base point, is not
// dragged right.
bool RectFrame::dragsRight(const OdGiViewport& vp) const
{
  const OdGeMatrix3d toEye = vp.getWorldToEyeTransform();
  return (toEye * m_corners[2]).x > (toEye * m_corners[0]).x;
}

void RectFrame::subViewportDraw(OdGiViewportDraw* pVd) const
{
  OdGePoint3d drawn[4];
  frameCorners(pVd->viewport(), drawn);
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  const OdUInt32 flags = traits.drawFlags();
  traits.setDrawFlags(flags | 0x80);
  pVd->geometry().polygon(4, drawn);
  traits.setDrawFlags(flags);
}

namespace kvn {
namespace utils {
namespace selection {
namespace tracker {

OdSmartPtr<CADFenceSelectionTracker> CADFenceSelectionTracker::create(const OdGePoint3d& firstCorner,
                                                                      OdGsModel* pModel, OdUInt16 rightColor,
                                                                      OdUInt16 leftColor, double opacity)
{
  OdSmartPtr<CADFenceSelectionTracker> fence = OdRxObjectImpl<CADFenceSelectionTracker>::createObject();
  fence->setBasePoint(firstCorner);
  fence->setModel(pModel);
  fence->m_rightColor = rightColor;
  fence->m_leftColor = leftColor;
  fence->m_opacity = opacity;
  return fence;
}

OdUInt32 CADFenceSelectionTracker::subSetAttributes(OdGiDrawableTraits* pTraits) const
{
  if (OdGiSubEntityTraits* pSub = dynamic_cast<OdGiSubEntityTraits*>(pTraits))
    pSub->setFillType(kOdGiFillAlways);
  return kDrawableIsAnEntity;
}

void CADFenceSelectionTracker::subViewportDraw(OdGiViewportDraw* pVd) const
{
  OdGePoint3d drawn[4];
  frameCorners(pVd->viewport(), drawn);
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  // Keeps the product below within 0 to 255: unclamped, 1.5 would give 382, which an 8-bit alpha
  // cuts to 126.
  const double opacity = m_opacity < 0.0 ? 0.0 : (m_opacity > 1.0 ? 1.0 : m_opacity);
  OdCmTransparency transparency;
  // The integer part: half opacity is 127.
  transparency.setAlpha(OdUInt8(static_cast<int>(opacity * 255.0)));
  traits.setTransparency(transparency);
  traits.setFillType(kOdGiFillAlways);
  traits.setColor(dragsRight(pVd->viewport()) ? m_rightColor : m_leftColor);
  pVd->geometry().polygon(4, drawn);
}

// The view is only stored. The null model lets addDrawables create one, and the caller still has
// to add the tracker to the view.
OdSmartPtr<CADFenceSelectionTracker> createFenceTracker(const OdGePoint3d& firstPoint, OdGsView* pView,
                                                        OdUInt16 windowColor, OdUInt16 crossingColor,
                                                        double opacity)
{
  OdSmartPtr<CADFenceSelectionTracker> fence =
      CADFenceSelectionTracker::create(firstPoint, nullptr, windowColor, crossingColor, opacity);
  fence->setView(pView);
  return fence;
}

} // namespace tracker
} // namespace selection
} // namespace utils
} // namespace kvn
