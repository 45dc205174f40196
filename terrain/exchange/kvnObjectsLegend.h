#ifndef KVN_OBJECTS_LEGEND_H
#define KVN_OBJECTS_LEGEND_H

// The legend of the objects in a drawing.
// Its fields, filing and build come with its subsystem.

#include "OdDbEntity.h"

class kvnObjectsLegend : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnObjectsLegend);

  kvnObjectsLegend() = default;

  // Has the console rebuild the drawing's main legend ("DbMainLegendId"); nothing without one.
  static void updateMainLegendId(OdDbDatabase* pDb);
};
typedef OdSmartPtr<kvnObjectsLegend> kvnObjectsLegendPtr;

#endif
