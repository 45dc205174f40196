#ifndef KVN_ANIMATOR_H
#define KVN_ANIMATOR_H

// The module object of kvnAnimator: it registers the animation classes and
// keeps the values the editor, the animation drawing and the production
// share (whether a cut plays or is produced, which animation is edited).
#include "OdDbObjectId.h"
#include "OdRxModule.h"

class kvnAnimator : public OdRxModule
{
public:
  kvnAnimator();
  ~kvnAnimator() override;

  static kvnAnimator* instance();
  static bool& isPlaying();
  static bool& isProducing();
  static OdDbObjectId& globalEditingAnimationId();
  // FBX scene animations follow the timeline while playing only when true.
  static bool animatedFBXPreview() { return false; }

  // Throws eNotInitializedYet (255) before the drawing classes exist.
  void initApp() override;
  void uninitApp() override;

private:
  OdRxModule* m_tdDb = nullptr;
};

#endif
