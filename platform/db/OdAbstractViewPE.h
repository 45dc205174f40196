#ifndef OD_ABSTRACT_VIEW_PE_H
#define OD_ABSTRACT_VIEW_PE_H

// The view protocol extension: one interface for everything that holds a view
// (viewport and view table records, viewport entities; graphics views get
// theirs with the graphics layer). Attached to OdDbAbstractViewTableRecord
// (so both record kinds) and to OdDbViewport.
//
//   OdAbstractViewPEPtr pView = OdAbstractViewPE::cast(pVportRecord);   // null without one
//   OdGeVector3d dir = pView->direction(pVportRecord);                  // from target toward the camera
//   pView->setView(pVportRecord, target, dir, up, 100.0, 60.0, false);
//
// Eye coordinates: origin at the target, x to the right, y up, z toward the
// camera. The up vector follows from the direction and the view twist: the
// twist turns the view clockwise about the direction from the "natural" up
// (world Y for plan views, otherwise world Z taken into the view plane).
// Settings an object does not keep (the clip planes, render mode, visual style
// and UCS of a viewport entity) read as off/zero/null/world and are not kept.
#include "OdDbObjectId.h"
#include "OdGeBoundBlock3d.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"
#include "OdGeVector2d.h"
#include "OdGeVector3d.h"
#include "OdRxObject.h"

namespace OdDb
{
enum RenderMode
{
  k2DOptimized = 0,
  kWireframe = 1,
  kHiddenLine = 2,
  kFlatShaded = 3,
  kGouraudShaded = 4,
  kFlatShadedWithWireframe = 5,
  kGouraudShadedWithWireframe = 6
};
} // namespace OdDb

class OdAbstractViewPE : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdAbstractViewPE);

  // Camera.
  virtual OdGePoint3d target(const OdRxObject* pView) const;
  virtual OdGeVector3d direction(const OdRxObject* pView) const;
  virtual OdGeVector3d upVector(const OdRxObject* pView) const;
  virtual double fieldWidth(const OdRxObject* pView) const;
  virtual double fieldHeight(const OdRxObject* pView) const;
  virtual bool isPerspective(const OdRxObject* pView) const;
  virtual double lensLength(const OdRxObject* pView) const;
  virtual void setLensLength(OdRxObject* pView, double lensLength) const;
  virtual double viewTwist(const OdRxObject* pView) const;
  // The view centre in eye coordinates (0, 0 when centred on the target).
  virtual OdGeVector2d viewOffset(const OdRxObject* pView) const;
  // fieldWidth and fieldHeight: a viewport entity keeps its own aspect and
  // takes the height that shows both.
  virtual void setView(OdRxObject* pView, const OdGePoint3d& target, const OdGeVector3d& direction,
                       const OdGeVector3d& upVector, double fieldWidth, double fieldHeight, bool isPerspective,
                       const OdGeVector2d& viewOffset = OdGeVector2d::kIdentity) const;
  // Copies the camera, lens, clip planes, render mode and visual style of
  // another object with a view extension (false when pSourceView has none).
  virtual bool setView(OdRxObject* pView, const OdRxObject* pSourceView) const;

  // Clip planes (distances along the direction from the target).
  virtual bool isFrontClipOn(const OdRxObject* pView) const;
  virtual void setFrontClipOn(OdRxObject* pView, bool on) const;
  virtual bool isBackClipOn(const OdRxObject* pView) const;
  virtual void setBackClipOn(OdRxObject* pView, bool on) const;
  virtual bool isFrontClipAtEye(const OdRxObject* pView) const;
  virtual void setFrontClipAtEye(OdRxObject* pView, bool atEye) const;
  virtual double frontClipDistance(const OdRxObject* pView) const;
  virtual void setFrontClipDistance(OdRxObject* pView, double distance) const;
  virtual double backClipDistance(const OdRxObject* pView) const;
  virtual void setBackClipDistance(OdRxObject* pView, double distance) const;

  virtual OdDb::RenderMode renderMode(const OdRxObject* pView) const;
  virtual void setRenderMode(OdRxObject* pView, OdDb::RenderMode mode) const;
  virtual OdDbStub* visualStyle(const OdRxObject* pView) const;
  virtual void setVisualStyle(OdRxObject* pView, OdDbStub* visualStyleId) const;

  // User coordinate system (false when the object keeps none: the world one is given).
  virtual bool getUcs(const OdRxObject* pView, OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis) const;
  virtual bool setUcs(OdRxObject* pView, const OdGePoint3d& origin, const OdGeVector3d& xAxis,
                      const OdGeVector3d& yAxis) const;
  virtual double elevation(const OdRxObject* pView) const;
  virtual void setElevation(OdRxObject* pView, double elevation) const;

  // Transforms between world and eye coordinates.
  virtual OdGeMatrix3d worldToEye(const OdRxObject* pView) const;
  virtual OdGeMatrix3d eyeToWorld(const OdRxObject* pView) const;

  // The box of what the view shows in eye coordinates: the extents of the
  // model space (the paper space for a paper-space view), false when empty.
  virtual bool viewExtents(const OdRxObject* pView, OdGeBoundBlock3d& extents) const;
  // Centres the view on the extents (pOverrideExtents, in eye coordinates, or
  // viewExtents) and sets the field to them times coef, keeping the aspect
  // of the view's field. False when there is nothing to zoom to.
  virtual bool zoomExtents(OdRxObject* pView, const OdGeBoundBlock3d* pOverrideExtents = nullptr,
                           double coef = 1.0) const;
};
typedef OdSmartPtr<OdAbstractViewPE> OdAbstractViewPEPtr;

#endif
