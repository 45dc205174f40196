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
};
typedef OdSmartPtr<kvnObjectsLegend> kvnObjectsLegendPtr;

#endif
