/*
 * Hands device calls on to m_pDevice and returns its answers unchanged, so a derived class can
 * stand in for a device and override just what it changes. Beside the device it keeps m_pActive, a
 * plain pointer to one of the device's views. activate sets it once the view is found in the
 * device, and the erase methods clear it before the view goes. The derived class has to set
 * m_pDevice before the first call, since the calls go straight through it.
 */
#ifndef OD_GS_DEVICE_FORWARDER_H
#define OD_GS_DEVICE_FORWARDER_H

// A device that passes everything to the device it wraps and keeps which of
// its views is the active one (layout helpers). TBase is OdGsDevice or an
// interface derived from it.
#include "OdGsDevice.h"

template <class TBase>
class OdGsDeviceForwarder : public TBase
{
public:
  OdRxDictionaryPtr properties() override { return m_pDevice->properties(); }
  OdGsModelPtr createModel() override { return m_pDevice->createModel(); }
  bool isModelCompatible(OdGsModel* pModel) const override { return m_pDevice->isModelCompatible(pModel); }
  OdGsViewPtr createView(const OdGsClientViewInfo* pViewInfo = nullptr, bool enableLayerVisibilityPerView = false) override
  {
    return m_pDevice->createView(pViewInfo, enableLayerVisibilityPerView);
  }
  void addView(OdGsView* pView) override { m_pDevice->addView(pView); }
  void insertView(int viewIndex, OdGsView* pView) override { m_pDevice->insertView(viewIndex, pView); }
  bool eraseView(OdGsView* pView) override
  {
    // Cleared before the device lets the view go: m_pActive holds no reference and would be left
    // pointing at a view that may be destroyed.
    if (pView == m_pActive)
      m_pActive = nullptr;
    return m_pDevice->eraseView(pView);
  }
  bool eraseView(int viewIndex) override
  {
    // The view is looked up while the index still names it; after the erase the same index may
    // name the next view or none.
    if (m_pDevice->viewAt(viewIndex) == m_pActive)
      m_pActive = nullptr;
    return m_pDevice->eraseView(viewIndex);
  }
  void eraseAllViews() override
  {
    m_pActive = nullptr;
    m_pDevice->eraseAllViews();
  }
  int numViews() const override { return m_pDevice->numViews(); }
  OdGsView* viewAt(int viewIndex) override { return m_pDevice->viewAt(viewIndex); }
  bool setBackgroundColor(ODCOLORREF backgroundColor) override { return m_pDevice->setBackgroundColor(backgroundColor); }
  ODCOLORREF getBackgroundColor() override { return m_pDevice->getBackgroundColor(); }
  void setLogicalPalette(const ODCOLORREF* logicalPalette, int numColors) override
  {
    m_pDevice->setLogicalPalette(logicalPalette, numColors);
  }
  const ODCOLORREF* getLogicalPalette(int& numColors) const override { return m_pDevice->getLogicalPalette(numColors); }
  void onSize(const OdGsDCRect& outputRect) override { m_pDevice->onSize(outputRect); }
  void onSize(const OdGsDCRectDouble& outputRect) override { m_pDevice->onSize(outputRect); }
  void getSize(OdGsDCRect& outputRect) const override { m_pDevice->getSize(outputRect); }
  void invalidate() override { m_pDevice->invalidate(); }
  void invalidate(const OdGsDCRect& screenRect) override { m_pDevice->invalidate(screenRect); }
  bool isValid() const override { return m_pDevice->isValid(); }
  void update(OdGsDCRect* pUpdatedRect = nullptr) override { m_pDevice->update(pUpdatedRect); }
  OdGiContext* userGiContext() const override { return m_pDevice->userGiContext(); }
  void setUserGiContext(OdGiContext* pUserGiContext) override { m_pDevice->setUserGiContext(pUserGiContext); }

protected:
  // Makes one of the wrapped device's views the active one; false for another view.
  bool activate(OdGsView* pView)
  {
    // The search proves that the view belongs to the wrapped device. When it fails, the view that
    // was active stays active.
    for (int i = 0; i < m_pDevice->numViews(); ++i)
      if (m_pDevice->viewAt(i) == pView)
      {
        m_pActive = pView;
        return true;
      }
    return false;
  }

  OdGsDevicePtr m_pDevice;
  // Not owned; null while no view is active.
  OdGsView* m_pActive = nullptr;
};

#endif
