#ifndef KVN_RENDER_DEVICE_H
#define KVN_RENDER_DEVICE_H

// The bitmap device of the renderers: it renders like the plain bitmap
// device, but its views are made by the renderer that owns it, so that they
// are the renderer's own view class (kvnTavistoView, kvnRadeonRenderView).
#include "OdGsBitmapDevice.h"

#include <functional>

class kvnRenderDevice : public OdGsBitmapDevice
{
public:
  // Makes an uninitialised bitmap view of the renderer's class.
  typedef std::function<OdSmartPtr<OdGsBitmapView>()> ViewMaker;

  void setViewMaker(ViewMaker maker) { m_maker = std::move(maker); }

  OdGsViewPtr createView(const OdGsClientViewInfo* pViewInfo = nullptr,
                         bool enableLayerVisibilityPerView = false) override;

private:
  ViewMaker m_maker;
};

#endif
