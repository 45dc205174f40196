#ifndef OD_DB_ABSTRACT_VIEWPORT_DATA_H
#define OD_DB_ABSTRACT_VIEWPORT_DATA_H

// The viewport protocol extension: the view parameters of OdAbstractViewPE
// for viewport table records and viewport entities, plus what only
// viewports have: the graphics view that shows them on screen and the
// drawing's active viewport. Attached to OdDbViewportTableRecord and OdDbViewport.
//
//   OdDbObjectPtr pVp = pDb->activeViewportId().safeOpenObject();
//   OdDbAbstractViewportDataPtr pData = OdDbAbstractViewportData::cast(pVp);
//   if (OdGsView* pView = pData->gsView(pVp))
//     ... pView->viewingMatrix() ...
//   pData->setView(pVp, pGsView);   // copies a view of the screen (OdGsView has a view extension)
#include "OdAbstractViewPE.h"

class OdGsView;

class OdDbAbstractViewportData : public OdAbstractViewPE
{
public:
  ODRX_DECLARE_MEMBERS(OdDbAbstractViewportData);

  // The graphics view that shows the viewport (null when none was set). The
  // view is not owned: whoever sets it sets null before the view goes away.
  // Set views are forgotten when their drawing is deleted.
  virtual OdGsView* gsView(const OdRxObject* pViewport) const;
  virtual void setGsView(OdRxObject* pViewport, OdGsView* pGsView) const;

  // The active viewport of the viewport's drawing (the model-space "*Active"
  // record); null for an object in no drawing.
  virtual OdDbObjectId activeViewportId(const OdRxObject* pViewport) const;
  // World to eye of the viewport's view (worldToEye).
  virtual OdGeMatrix3d viewingMatrix(const OdRxObject* pViewport) const;
  // The space the viewport shows: model space, or for the overall viewport
  // of a layout (number 1) that layout's paper space.
  virtual OdDbObjectId shownSpaceId(const OdRxObject* pViewport) const;
  // Viewport number of a viewport entity (the overall one is 1); 0 for a record.
  virtual int number(const OdRxObject* pViewport) const;
};
typedef OdSmartPtr<OdDbAbstractViewportData> OdDbAbstractViewportDataPtr;

#endif
