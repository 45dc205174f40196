#ifndef KVN_RADEON_GS_VIEW_H
#define KVN_RADEON_GS_VIEW_H

// The views of the GPU path tracer: bitmap views that drawing code
// recognises as kvnRadeonRenderView by a dynamic cast.
#include "IkvnRadeonRenderModule.h"

#include "OdGsBitmapDevice.h"

class kvnRadeonGsView : public OdGsBitmapView, public kvnRadeonRenderView
{
};

#endif
