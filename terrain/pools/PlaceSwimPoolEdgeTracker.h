#ifndef PLACE_SWIM_POOL_EDGE_TRACKER_H
#define PLACE_SWIM_POOL_EDGE_TRACKER_H

// The tracker with which the pool-edge command shows the edge being placed.
// Its drawing comes with the pool edges.
#include "OdRxObject.h"
#include "OdRxObjectImpl.h"

class PlaceSwimPoolEdgeTracker : public OdRxObject
{
public:
  static OdSmartPtr<PlaceSwimPoolEdgeTracker> create()
  {
    return OdRxObjectImpl<PlaceSwimPoolEdgeTracker>::createObject();
  }
};

#endif
