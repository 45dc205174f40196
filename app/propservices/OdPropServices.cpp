/*
 * Publishes one statically stored services object through the run-time class system, as a protocol
 * extension of the command context class and as an entry in the system registry.
 * registerPropServices creates the classes and makes both entries, propServices reads the registry
 * entry back, and unregisterPropServices undoes the steps in reverse order. All three rely on
 * g_registered and on the run time being initialized.
 */
#include "OdPropServices.h"

#include "OdEdCommandContext.h"
#include "OdEdInitialize.h"
#include "OdError.h"
#include "OdRxClass.h"
#include "OdRxDictionary.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdPropServices, OdRxObject)

// The implementation class the services object is registered with.
class OdPropServicesImpl : public OdPropServices
{
public:
  ODRX_DECLARE_MEMBERS(OdPropServicesImpl);
};
ODRX_NO_CONS_DEFINE_MEMBERS(OdPropServicesImpl, OdPropServices)

namespace {

const OdChar* const kServiceKey = OD_T("OdPropServices");

OdStaticRxObject<OdPropServicesImpl>& theServices()
{
  static OdStaticRxObject<OdPropServicesImpl> services;
  return services;
}

bool g_registered = false;

} // namespace

void registerPropServices()
{
  // Registered once for each run of the platform; the classes go with it.
  if (g_registered || !odrxIsInitialized())
    return;
  odedInitialize();
  // The base class comes first because OdPropServicesImpl is registered as its child.
  if (!OdPropServices::desc())
    OdPropServices::rxInit();
  if (!OdPropServicesImpl::desc())
    OdPropServicesImpl::rxInit();
  OdEdCommandContext::desc()->addX(OdPropServices::desc(), &theServices());
  odrxSysRegistry()->putAt(kServiceKey, &theServices());
  g_registered = true;
}

void unregisterPropServices()
{
  if (!g_registered)
    return;
  g_registered = false;
  if (!odrxIsInitialized())
    return;
  try
  {
    odrxSysRegistry()->remove(kServiceKey);
    if (OdEdCommandContext::desc() && OdPropServices::desc())
      OdEdCommandContext::desc()->delX(OdPropServices::desc());
    if (OdPropServicesImpl::desc())
      OdPropServicesImpl::rxUninit();
    if (OdPropServices::desc())
      OdPropServices::rxUninit();
  }
  catch (const OdError&)
  {
    // Nothing is reported: the run time is ending anyway.
  }
}

OdPropServices* propServices()
{
  if (!g_registered || !odrxIsInitialized())
    return nullptr;
  OdRxObjectPtr object = odrxSysRegistry()->getAt(kServiceKey);
  // The raw pointer stays valid after object is released, because reference counting does not
  // delete an OdStaticRxObject.
  return static_cast<OdPropServices*>(object.get());
}
