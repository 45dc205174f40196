#ifndef OD_DB_CLASS_INIT_H
#define OD_DB_CLASS_INIT_H

// Registering a class with the runtime once: init registers it unless it is
// registered already, uninit takes it out when it is there. Modules list
// their classes in order and take them out in the reverse order.
#include <cstddef>

template <class T> void odDbInitClass()
{
  if (!T::desc())
    T::rxInit();
}

template <class T> void odDbUninitClass()
{
  if (T::desc())
    T::rxUninit();
}

// A table of classes registered together, each listed as ODDB_CLASS_ENTRY(C),
// parents before children: odDbInitClasses registers them in that order,
// odDbUninitClasses takes them out in the reverse order.
class OdRxClass;
struct OdDbClassEntry
{
  OdRxClass* (*desc)();
  void (*init)();
  void (*uninit)();
};
#define ODDB_CLASS_ENTRY(C) {&C::desc, static_cast<void (*)()>(&C::rxInit), &C::rxUninit}

template <size_t N> void odDbInitClasses(const OdDbClassEntry (&classes)[N])
{
  for (const OdDbClassEntry& c : classes)
    if (!c.desc())
      c.init();
}

template <size_t N> void odDbUninitClasses(const OdDbClassEntry (&classes)[N])
{
  for (size_t i = N; i-- > 0;)
    if (classes[i].desc())
      classes[i].uninit();
}

#endif
