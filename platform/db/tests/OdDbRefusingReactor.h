#ifndef OD_DB_REFUSING_REACTOR_H
#define OD_DB_REFUSING_REACTOR_H

// Refuses the first change of the objects it watches while armed (throwing
// eNotApplicable when they are opened for write), as a failing reactor of
// another module would.
#include "OdDbObject.h"
#include "OdError.h"
#include "OdStaticRxObject.h"

class OdDbRefusingReactor : public OdStaticRxObject<OdDbObjectReactor>
{
public:
  bool armed = true;
  void openedForModify(const OdDbObject*) override
  {
    if (armed)
    {
      armed = false;
      throw OdError(eNotApplicable);
    }
  }
};

#endif
