#ifndef KVN_STRETCH_TRACKER_H
#define KVN_STRETCH_TRACKER_H

// The point tracker of a stretch preview: it shows the drawables of its
// source and hands every cursor point to it.
#include "kvnHLDrawables.h"

#include "OdEdInputTracker.h"
#include "OdStaticRxObject.h"

#include <vector>

class kvnStretchTracker : public OdStaticRxObject<OdEdPointTracker>
{
public:
  explicit kvnStretchTracker(IStretchDrawableSource* source) : m_source(source) {}

  int addDrawables(OdGsView* pView) override;
  void removeDrawables(OdGsView* pView) override;
  void setValue(const OdGePoint3d& point) override;

private:
  IStretchDrawableSource* m_source;
  // What was added, so that the same drawables are taken out.
  std::vector<OdSmartPtr<OdGiDrawable>> m_shown;
};

#endif
