#ifndef OD_RX_CLASS_TABLE_H
#define OD_RX_CLASS_TABLE_H

// A module's run-time classes as a table, registered parents first and
// unregistered in the reverse order.
#include "OdError.h"
#include "OdRxSystemServices.h"

#include <cstddef>

class OdRxClass;

struct OdRxClassEntry
{
  OdRxClass* (*desc)();
  void (*init)();
  void (*uninit)();
};

#define ODRX_CLASS_ENTRY(C) {&C::desc, static_cast<void (*)()>(&C::rxInit), &C::rxUninit}

// Throws eNotInitializedYet unless the run time is initialised.
inline void odrxRequireInitialized()
{
  if (!odrxIsInitialized())
    throw OdError(eNotInitializedYet, L"the run time is not initialised (odrxInitialize)");
}

// Registers each class of the table that is not registered yet, in order.
template <std::size_t N>
void odrxInitClasses(const OdRxClassEntry (&classes)[N])
{
  for (const OdRxClassEntry& c : classes)
    if (!c.desc())
      c.init();
}

// Unregisters each registered class of the table, the last first.
template <std::size_t N>
void odrxUninitClasses(const OdRxClassEntry (&classes)[N])
{
  for (std::size_t i = N; i-- > 0;)
    if (classes[i].desc())
      classes[i].uninit();
}

#endif
