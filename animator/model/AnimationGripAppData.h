#ifndef ANIMATION_GRIP_APP_DATA_H
#define ANIMATION_GRIP_APP_DATA_H

// The application data the grips of animation tracks carry. Registered with
// the module's classes; its fields come with the grips.
#include "OdRxObject.h"

class AnimationGripAppData : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(AnimationGripAppData);
};

#endif
