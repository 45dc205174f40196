#ifndef OD_DB_CLASS_INIT_H
#define OD_DB_CLASS_INIT_H

// Registering a class with the runtime once: init registers it unless it is
// registered already, uninit takes it out when it is there. Modules list
// their classes in order and take them out in the reverse order.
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

#endif
