#ifndef OD_PROP_SERVICES_H
#define OD_PROP_SERVICES_H

// The property services object: registered once per process in the system
// registry under "OdPropServices" and attached to the command context class
// as its protocol extension. Its dialog operations come with the XML
// property services themselves; until then it is the registration alone.
#include "OdRxObject.h"

class OdPropServices : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdPropServices);

protected:
  OdPropServices() = default;
};
typedef OdSmartPtr<OdPropServices> OdPropServicesPtr;

// Creates the run-time classes "OdPropServices" and "OdPropServicesImpl",
// attaches the object to the command context class and puts it into the
// system registry. A second call does nothing. Needs the run time.
void registerPropServices();
// Removes it again (once; a second call does nothing). Reports nothing.
void unregisterPropServices();
// The registered object, or null.
OdPropServices* propServices();

#endif
