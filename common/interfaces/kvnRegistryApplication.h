#ifndef KVN_REGISTRY_APPLICATION_H
#define KVN_REGISTRY_APPLICATION_H

// The service registration part of an application object, the same in the
// program and in the tests' application: IkvnApplication's registry calls
// answered by one kvnServiceRegistry.
#include "IkvnApplication.h"
#include "kvnServiceRegistry.h"

class kvnRegistryApplication : public IkvnApplication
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
  void broadcastRefresh(const QString& topic, const QString& data, int /*flag*/) override
  {
    m_registry.broadcastRefresh(topic, data);
  }
  using IkvnApplication::broadcastRefresh;
  quint64 registryGeneration() const override { return m_registry.generation(); }

protected:
  kvnServiceRegistry m_registry;
};

#endif
