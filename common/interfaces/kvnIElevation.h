#ifndef KVN_I_ELEVATION_H
#define KVN_I_ELEVATION_H

// An object that stands on the terrain without shaping it. The terrain
// session tracks it; its changes post no terrain build, and every terrain
// build asks it to read the new height under it. The destructor is defined
// in kvnDbCore, so that the type information exists once and the terrain's
// cast finds the objects of every module.
#include "OdaCommon.h"

class kvnIElevation
{
public:
  virtual ~kvnIElevation();
  // A counter the object raises with each rebuild of its own.
  virtual OdUInt32 buildVersion() const = 0;
  // Reads the terrain height under the object again.
  virtual void updateElevation() = 0;
};

#endif
