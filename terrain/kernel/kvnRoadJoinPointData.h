#ifndef KVN_ROAD_JOIN_POINT_DATA_H
#define KVN_ROAD_JOIN_POINT_DATA_H

// A join point of a road (ends 1 and 2) or a road junction (arms 1 to 4):
// where other roads attach, filed inside its owner.
#include "OdDbObjectId.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

class OdDbDwgFiler;
class OdGeMatrix3d;
class kvnFieldEntityUnitTransform;

class kvnRoadJoinPointData
{
public:
  void clear();
  // Valid, an end above 0 and a valid owner.
  bool isValid() const;
  // Clears a record whose owner is gone or is neither a road nor a junction;
  // a junction's record takes the arm's current place, or is cleared when the
  // arm is no longer built.
  void refresh();
  void transformBy(const OdGeMatrix3d& xform);
  void convertUnits(const kvnFieldEntityUnitTransform& units);

  // Int32 version 0, Bool valid, Int32 end, three Doubles, the owner, Vector3d direction.
  void dwgOutFields(OdDbDwgFiler* pFiler) const;
  void dwgInFields(OdDbDwgFiler* pFiler);

  bool valid = false;
  OdInt32 end = 0;
  OdDbObjectId ownerId;
  OdGePoint3d point;
  OdGeVector3d direction;
};

#endif
