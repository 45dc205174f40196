#ifndef KVN_I_ROAD_JOIN_POINTS_H
#define KVN_I_ROAD_JOIN_POINTS_H

// A kind whose objects offer road join points (a path other roads join):
// what the border's search and a filed join record ask of its owner.
#include "kvnSiteKinds.h"

class OdDbObject;
class kvnRoadJoinPointData;

class kvnIRoadJoinPoints : public kvnSiteCapability
{
public:
  // The object's join point nearest to (x, y); false, the record unchanged, without one.
  virtual bool nearest(OdDbObject* object, double x, double y, kvnRoadJoinPointData& record) const = 0;
  // A record of one of the object's join points takes its current place, or is
  // left invalid when the object no longer offers it; kept as it is by a kind
  // whose join points do not move.
  virtual void refresh(const OdDbObject* object, kvnRoadJoinPointData& record) const {}
};

#endif
