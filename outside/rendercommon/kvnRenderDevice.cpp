#include "kvnRenderDevice.h"

OdGsViewPtr kvnRenderDevice::createView(const OdGsClientViewInfo* pViewInfo, bool enableLayerVisibilityPerView)
{
  if (!m_maker)
    return OdGsBitmapDevice::createView(pViewInfo, enableLayerVisibilityPerView);
  OdSmartPtr<OdGsBitmapView> pView = m_maker();
  if (pView.isNull())
    return OdGsBitmapDevice::createView(pViewInfo, enableLayerVisibilityPerView);
  pView->init(this, pViewInfo, enableLayerVisibilityPerView);
  return OdGsViewPtr(pView.get());
}
