#ifndef IKVN_APPLICATION_H
#define IKVN_APPLICATION_H

// The application object's own interface: the service registry
// (IkvnServices) and what the program alone does. The services are objects of
// their own, each registered under its own id and found with
// kvnFindService<T>() (their headers in common/interfaces); this header is for
// the application objects (app/ and the tests' application).
#include "kvnServices.h"

#include <QtPlugin>

#define KVN_IAPPLICATION_IID "kvn.IApplication"

class IkvnApplication : public IkvnServices
{
public:
  virtual ~IkvnApplication() = default;

  static constexpr const char* serviceId() { return KVN_IAPPLICATION_IID; }

  // The running application as this interface; null when there is none or it
  // does not implement it (a plain Qt application).
  static IkvnApplication* instance();

  // The registration of the application object itself; each service is an
  // object of its own, registered under its own id.
  static QString serviceRegistration() { return QStringLiteral(KVN_IAPPLICATION_IID); }
};

Q_DECLARE_INTERFACE(IkvnApplication, KVN_IAPPLICATION_IID)

inline IkvnApplication* IkvnApplication::instance() { return kvnApplicationAs<IkvnApplication>(); }

inline IkvnApplication* getApplication() { return IkvnApplication::instance(); }

#endif
