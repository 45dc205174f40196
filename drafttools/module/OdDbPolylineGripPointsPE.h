#ifndef OD_DB_POLYLINE_GRIP_POINTS_PE_H
#define OD_DB_POLYLINE_GRIP_POINTS_PE_H

// The grips of lightweight polylines: an extension of OdDbPolyline that the
// module attaches for its whole life, and the data its grips carry. Until
// the polyline grips override them, every operation is the base's.
#include "OdDbGripPointsPE.h"
#include "OdRxObject.h"

class OdDbPolylineGripAppData : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbPolylineGripAppData);
};

class OdDbPolylineGripPointsPE : public OdDbGripPointsPE
{
public:
  ODRX_DECLARE_MEMBERS(OdDbPolylineGripPointsPE);
};

// "OdDbPolylineGripAppData", then "OdDbPolylineGripPointsPE"; stops with 314
// at the first one registered already.
void registerPolylineGripClasses();
// In reverse order; stops with 255 at the first one not registered.
void unregisterPolylineGripClasses();

#endif
