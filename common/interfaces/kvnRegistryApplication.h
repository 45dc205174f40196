#ifndef KVN_REGISTRY_APPLICATION_H
#define KVN_REGISTRY_APPLICATION_H

// The service registration part of an application object, the same in the
// program and in the tests' application: the registry calls of the
// application's interface (an IkvnServices) answered by one kvnServiceRegistry.
#include "kvnServiceRegistry.h"
#include "kvnServices.h"

template <class Interface>
class kvnRegistryApplicationOf : public Interface
{
public:
  bool registerService(const QString& registration, QObject* object) override
  {
    return m_registry.registerService(registration, object);
  }
  bool unregisterService(const QString& registration, QObject* object) override
  {
    return m_registry.unregisterService(registration, object);
  }
  QList<QPointer<QObject>> findServices(const QString& id) const override { return m_registry.findServices(id); }
  QObject* findService(const QString& id) const override { return m_registry.findService(id); }
  // The registry's dispatch to the topic's subscribers.
  void broadcastRefresh(const QString& topic, const QString& data) override
  {
    m_registry.broadcastRefresh(topic, data);
  }
  using Interface::broadcastRefresh;
  quint64 registryGeneration() const override { return m_registry.generation(); }

protected:
  kvnServiceRegistry m_registry;
};

#endif
