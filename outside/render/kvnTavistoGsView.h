#ifndef KVN_TAVISTO_GS_VIEW_H
#define KVN_TAVISTO_GS_VIEW_H

// The views of the physics renderer: bitmap views that drawing code
// recognises as kvnTavistoView by a dynamic cast.
#include "IkvnPhysicsRenderModule.h"

#include "OdGsBitmapDevice.h"

class kvnTavistoGsView : public OdGsBitmapView, public kvnTavistoView
{
};

#endif
