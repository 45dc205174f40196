#include "kvnSiteObjectsKinds.h"

#include "kvnDbCurb.h"
#include "kvnDbHedge.h"
#include "kvnSiteKindOf.h"

kvnSiteKind kvnCurbKind()
{
  kvnSiteKind kind = kvnSiteKindOf::kindOf<kvnDbCurb>();
  kind.quietTrigger = kind.buildTrigger = true;
  kind.needsUpdate = [](OdDbObject* object) {
    TPolyline path;
    return static_cast<const kvnDbCurb*>(object)->didCurbZChanged(path);
  };
  return kind;
}

kvnSiteKind kvnHedgeKind()
{
  kvnSiteKind kind = kvnSiteKindOf::kindOf<kvnDbHedge>();
  kind.quietTrigger = true;
  return kind;
}
