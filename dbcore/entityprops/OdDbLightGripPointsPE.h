#ifndef OD_DB_LIGHT_GRIP_POINTS_PE_H
#define OD_DB_LIGHT_GRIP_POINTS_PE_H
// The grips of a light: 0 its position, 1 its target, 2 their midpoint
// (absent when it falls on the position). The midpoint, or the position and
// the target together, move the whole light. In a perspective view a drag
// keeps the grip's depth; a dropped point lands on the object under it, or
// else on the terrain.
#include "OdDbGripPointsPE.h"

class OdDbLightGripPointsPE : public OdDbGripPointsPE
{
public:
  ODDB_GRIP_POINTS_PE_OVERRIDES;
  OdResult getOsnapPoints(const OdDbEntity* entity, OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark,
                          const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                          OdGePoint3dArray& snapPoints, const OdGeMatrix3d& insertionMat) const override;
  using OdDbGripPointsPE::getOsnapPoints;

  // The one instance, attached to OdDbLight by the core module.
  static OdDbLightGripPointsPE* instance();
  static void attach();
  static void detach();
};

#endif
