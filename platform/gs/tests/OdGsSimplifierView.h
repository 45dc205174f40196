#ifndef OD_GS_SIMPLIFIER_VIEW_H
#define OD_GS_SIMPLIFIER_VIEW_H

#include "OdGsBaseVectorizeDevice.h"

// A new view of the device, of class View, whose output goes into the
// simplifier (for test devices that look at what their views draw).
template <class View, class Simplifier>
OdGsViewPtr createSimplifierView(OdGsBaseVectorizeDevice* pDevice, const OdGsClientViewInfo* pInfo, bool bLayers,
                                 Simplifier& simplifier)
{
  OdGsViewPtr pView = OdRxObjectImpl<View, OdGsView>::createObject();
  View* p = static_cast<View*>(pView.get());
  p->init(pDevice, pInfo, bLayers);
  p->output().setDestGeometry(simplifier);
  simplifier.setDrawContext(p->drawContext());
  return pView;
}

#endif
