/*
 * Hands a refusal's reason from source to caller through one text per thread, so both must run on
 * the same thread.
 */
#include "OdPropServices.h"

#include "OdRxClass.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdPropServices, OdRxObject)

namespace {
OdString& lastRefusal()
{
  static thread_local OdString reason;
  return reason;
}
} // namespace

bool odPropSourceRefuses(const OdString& reason)
{
  lastRefusal() = reason;
  return false;
}

OdString odPropSourceRefusal()
{
  // Copied before the reset, because lastRefusal() returns a reference to the stored text itself.
  OdString reason = lastRefusal();
  lastRefusal() = OdString();
  return reason;
}
