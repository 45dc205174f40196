// The pool's IFC project members: one building element proxy "SwimPool".
#include "kvnDbSwimPool.h"

kvnSiteEntityIfcMembers::Texts kvnDbSwimPool::ifcTexts() const
{
  const std::shared_ptr<kvnDbSwimPoolIfcData> d = ifcData();
  if (!d)
    return Texts();
  return Texts{ d->guid, d->name, d->description, d->objectType, d->tag };
}
