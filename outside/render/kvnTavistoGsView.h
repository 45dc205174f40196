#ifndef KVN_TAVISTO_GS_VIEW_H
#define KVN_TAVISTO_GS_VIEW_H

// The views of the physics renderer: bitmap views that drawing code
// recognises as kvnTavistoView by a dynamic cast, recording with the render
// regeneration type.
#include "IkvnPhysicsRenderModule.h"

#include "OdGsBitmapDevice.h"

class kvnTavistoGsView : public OdGsBitmapView, public kvnTavistoView
{
public:
  // A renderer draws what a render regeneration records.
  OdGiRegenType recordingRegenType() const override { return kOdGiRenderCommand; }
};

#endif
