#ifndef OD_GS_LAYOUT_HELPER_H
#define OD_GS_LAYOUT_HELPER_H

// The views of a layout on a device. A layout helper is itself a device
// (it passes everything to the device it wraps) that knows the layout's
// views: model space through the active viewport record, or a paper-space
// layout through its overall view and one view per paper-space viewport.
//
//   OdGsLayoutHelperPtr pHelper = OdDbGsManager::setupActiveLayoutViews(pDevice, pContext);
//   pHelper->onSize(OdGsDCRect(0, 800, 600, 0));
//   pHelper->update();
#include "OdDbObjectId.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsDevice.h"
#include "OdGsDeviceForwarder.h"
#include "OdGeExtents3d.h"
#include "OdGePoint3d.h"

#include <utility>
#include <vector>

class OdGsLayoutHelper : public OdGsDevice
{
public:
  ODRX_DECLARE_MEMBERS(OdGsLayoutHelper);
  virtual OdGsView* activeView() const = 0;
  virtual bool makeViewActive(OdGsView* pView) = 0;
  virtual OdGsDevicePtr underlyingDevice() const = 0;
  virtual OdDbObjectId layoutId() const = 0;
  // The model the layout's views show their block with.
  virtual OdGsModel* gsModel() const = 0;
};
typedef OdSmartPtr<OdGsLayoutHelper> OdGsLayoutHelperPtr;

// The common part: everything passed to the wrapped device.
class OdGsLayoutHelperImpl : public OdGsDeviceForwarder<OdGsLayoutHelper>
{
public:
  ODRX_DECLARE_MEMBERS(OdGsLayoutHelperImpl);

  void init(OdGsDevice* pDevice, OdGiContextForDbDatabase* pContext, const OdDbObjectId& layoutId);

  OdGsView* activeView() const override { return m_pActive; }
  bool makeViewActive(OdGsView* pView) override { return activate(pView); }
  OdGsDevicePtr underlyingDevice() const override { return m_pDevice; }
  OdDbObjectId layoutId() const override { return m_layoutId; }
  OdGsModel* gsModel() const override { return m_pModel.get(); }

protected:
  OdGiContextPtr m_pContext;
  OdDbObjectId m_layoutId;
  OdGsModelPtr m_pModel;
};

class OdGsModelLayoutHelper : public OdGsLayoutHelperImpl
{
public:
  ODRX_DECLARE_MEMBERS(OdGsModelLayoutHelper);
};

class OdGsPaperLayoutHelper : public OdGsLayoutHelperImpl
{
public:
  ODRX_DECLARE_MEMBERS(OdGsPaperLayoutHelper);
  // The overall (paper) view first, then the views of the paper-space viewports.
  const std::vector<OdGsView*>& layoutViews() const { return m_layoutViews; }
  // Each viewport's view is placed on its rectangle of the sheet as the
  // overall view shows the sheet now (after its size or field changed).
  void placeViewports();
  void update(OdGsDCRect* pUpdatedRect = nullptr) override;
  // The sheet's lower left and upper right corners in paper units (the
  // layout's limits, or its paper from the origin); invalid when it has none.
  const OdGeExtents3d& sheet() const { return m_sheet; }

private:
  friend class OdDbGsManager;
  std::vector<OdGsView*> m_layoutViews;
  OdGeExtents3d m_sheet;
  // The sheet drawn under the layout's own entities (screens only).
  OdGsModelPtr m_pSheetModel;
  // The lower left and upper right corners on the sheet of the views after the first.
  std::vector<std::pair<OdGePoint3d, OdGePoint3d>> m_sheetCorners;
};

class OdDbGsManager
{
public:
  // The views of the drawing's current layout (model space while TILEMODE is on).
  static OdGsLayoutHelperPtr setupActiveLayoutViews(OdGsDevice* pDevice, OdGiContextForDbDatabase* pGiCtx);
  // As a screen shows it: a paper layout's overall view shows its sheet (white,
  // outlined, with a shadow) under its entities, with a margin round it; plots
  // and exports take the views without it.
  static OdGsLayoutHelperPtr setupActiveLayoutViewsWithSheet(OdGsDevice* pDevice, OdGiContextForDbDatabase* pGiCtx);
  // The views of a layout, given by its layout object or its block; a null
  // id means the current layout. Null when the context has no database.
  static OdGsLayoutHelperPtr setupLayoutViews(OdDbObjectId layoutId, OdGsDevice* pDevice,
                                              OdGiContextForDbDatabase* pGiCtx);
  static OdGsLayoutHelperPtr setupLayoutViews(OdDbObjectId layoutId, OdGsDevice* pDevice,
                                              OdGiContextForDbDatabase* pGiCtx, bool withSheet);
  static OdGsLayoutHelperPtr setupLayoutViews(OdDbDatabase* pDb, OdGsDevice* pDevice,
                                              OdGiContextForDbDatabase* pGiCtx);
  // Sets a view's camera from a view table record (the active viewport's).
  static void setViewFromRecord(OdGsView* pView, const OdDbObjectId& viewRecordId);
};

#endif
