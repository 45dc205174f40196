#ifndef KVN_CLASS_REGISTRATION_H
#define KVN_CLASS_REGISTRATION_H
// A test's own registration of a runtime class: made only when the class is
// not registered yet, and undone only by the test that made it.

// Registers T unless it is registered; true when this call did.
template <class T>
bool kvnRegisterUnlessRegistered()
{
  if (T::desc())
    return false;
  T::rxInit();
  return true;
}

// Undoes a registration that kvnRegisterUnlessRegistered made (owned true).
template <class T>
void kvnUnregisterIfOwned(bool owned)
{
  if (owned)
    T::rxUninit();
}

// T registered for the life of this object. Made before the drawings that
// hold T's objects, it unregisters T after they are gone.
template <class T>
class kvnScopedRegistration
{
public:
  kvnScopedRegistration() { T::rxInit(); }
  ~kvnScopedRegistration() { T::rxUninit(); }
  kvnScopedRegistration(const kvnScopedRegistration&) = delete;
  kvnScopedRegistration& operator=(const kvnScopedRegistration&) = delete;
};

#endif
