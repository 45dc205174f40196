#ifndef OD_GS_ABSTRACT_VIEW_PE_H
#define OD_GS_ABSTRACT_VIEW_PE_H

// The view protocol extension of graphics views: the view's camera as view
// parameters, both ways, so that views and viewports copy each other:
//   OdAbstractViewPE::cast(pGsView)->setView(pGsView, pVportRecord);
//   OdAbstractViewPE::cast(pVportRecord)->setView(pVportRecord, pGsView);
// The direction is the camera position minus the target; a view has no view
// offset (setView moves target and camera by the offset instead) and keeps
// no clip planes or UCS. odgsInitialize attaches it to OdGsView.
#include "OdAbstractViewPE.h"

class OdGsAbstractViewPE : public OdAbstractViewPE
{
public:
  ODRX_DECLARE_MEMBERS(OdGsAbstractViewPE);

  OdGePoint3d target(const OdRxObject* pView) const override;
  OdGeVector3d direction(const OdRxObject* pView) const override;
  OdGeVector3d upVector(const OdRxObject* pView) const override;
  double fieldWidth(const OdRxObject* pView) const override;
  double fieldHeight(const OdRxObject* pView) const override;
  bool isPerspective(const OdRxObject* pView) const override;
  double lensLength(const OdRxObject* pView) const override;
  void setLensLength(OdRxObject* pView, double lensLength) const override;
  double viewTwist(const OdRxObject* pView) const override;
  OdGeVector2d viewOffset(const OdRxObject* pView) const override;
  void setView(OdRxObject* pView, const OdGePoint3d& target, const OdGeVector3d& direction,
               const OdGeVector3d& upVector, double fieldWidth, double fieldHeight, bool isPerspective,
               const OdGeVector2d& viewOffset = OdGeVector2d::kIdentity) const override;
  using OdAbstractViewPE::setView;

  OdDb::RenderMode renderMode(const OdRxObject* pView) const override;
  void setRenderMode(OdRxObject* pView, OdDb::RenderMode mode) const override;
  OdDbStub* visualStyle(const OdRxObject* pView) const override;
  void setVisualStyle(OdRxObject* pView, OdDbStub* visualStyleId) const override;

  OdGeMatrix3d worldToEye(const OdRxObject* pView) const override;
  OdGeMatrix3d eyeToWorld(const OdRxObject* pView) const override;
  // The extents of what the view's models hold, in eye coordinates.
  bool viewExtents(const OdRxObject* pView, OdGeBoundBlock3d& extents) const override;
};

// The instance odgsInitialize attaches (usable before that too).
OdGsAbstractViewPE* odgsAbstractViewPE();

// Registers the class and attaches it to OdGsView (odgsInitialize does);
// the other takes it away again.
void odgsInitAbstractViewPE();
void odgsUninitAbstractViewPE();

#endif
