#ifndef OD_IFC_GS_MANAGER_H
#define OD_IFC_GS_MANAGER_H

// Drawing an IFC file: the drawing context of a file (its instances by id),
// and the layout device that shows the file's project in one view of the
// device it wraps.
//
//   OdGiContextForIfcDatabasePtr pContext = OdGiContextForIfcDatabase::createObject();
//   pContext->setDatabase(pFile);
//   OdGsIfcLayoutHelperPtr pHelper = OdIfcGsManager::setupActiveLayoutViews(pDevice, pContext);
//   pHelper->onSize(OdGsDCRect(0, 1000, 1000, 0));
//   pHelper->update();
#include "OdGsDeviceForwarder.h"
#include "OdGsView.h"
#include "OdIfcFile.h"
#include "OdGiWorldDraw.h"

class OdGiContextForIfcDatabase : public OdGiContext
{
public:
  static OdSmartPtr<OdGiContextForIfcDatabase> createObject();

  // The file whose instances draw; bHold keeps a reference to it.
  void setDatabase(OdIfcFile* pFile, bool bHold = true);
  OdIfcFile* getDatabase() const { return m_pFile; }
  // The instance of an IFC id (null for a null or deleted id).
  OdGiDrawablePtr openDrawable(OdDbStub* drawableId) override;

  void setPaletteBackground(ODCOLORREF background) { m_background = background; }
  ODCOLORREF paletteBackground() const override { return m_background; }
  // Whether views keep graphics models of what they show.
  void enableGsModel(bool enable) { m_gsModel = enable; }
  bool useGsModel() const { return m_gsModel; }

private:
  OdIfcFile* m_pFile = nullptr;
  OdIfcFilePtr m_pHeld;
  ODCOLORREF m_background = ODRGB(0, 0, 0);
  bool m_gsModel = true;
};
typedef OdSmartPtr<OdGiContextForIfcDatabase> OdGiContextForIfcDatabasePtr;

// A device over another with one view made by that device, showing the project.
class OdGsIfcLayoutHelper : public OdGsDeviceForwarder<OdGsDevice>
{
public:
  OdGsView* activeView() const { return m_pActive; }
  bool makeViewActive(OdGsView* pView) { return activate(pView); }
  OdGsDevicePtr underlyingDevice() const { return m_pDevice; }
  OdGiContextForIfcDatabase* context() const { return m_pContext.get(); }

private:
  friend class OdIfcGsManager;
  OdGiContextForIfcDatabasePtr m_pContext;
  OdGsModelPtr m_pModel;
};
typedef OdSmartPtr<OdGsIfcLayoutHelper> OdGsIfcLayoutHelperPtr;

class OdIfcGsManager
{
public:
  // Null without a device, a context or a file with a model. The view shows
  // the project, or every product of a file without one.
  static OdGsIfcLayoutHelperPtr setupActiveLayoutViews(OdGsDevice* pDevice, OdGiContextForIfcDatabase* pContext);
};

#endif
