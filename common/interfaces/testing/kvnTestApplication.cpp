#include "kvnTestApplication.h"

kvnTestApplication::kvnTestApplication(int& argc, char** argv)
  : QApplication(argc, argv)
{
  m_registry.registerService(QString::fromLatin1(IkvnApplication::serviceId()), this);
}

kvnTestApplication::~kvnTestApplication()
{
  m_registry.unregisterService(QString::fromLatin1(IkvnApplication::serviceId()), this);
}

kvnTestApplication* kvnTestApplication::instance()
{
  return qobject_cast<kvnTestApplication*>(QCoreApplication::instance());
}

bool kvnTestApplication::registerService(const QString& registration, QObject* object)
{
  return m_registry.registerService(registration, object);
}

bool kvnTestApplication::unregisterService(const QString& registration, QObject* object)
{
  return m_registry.unregisterService(registration, object);
}

QList<QPointer<QObject>> kvnTestApplication::findServices(const QString& id) const
{
  return m_registry.findServices(id);
}

QObject* kvnTestApplication::findService(const QString& id) const
{
  return m_registry.findService(id);
}

void kvnTestApplication::broadcastRefresh(const QString& topic, const QString& data, int /*flag*/)
{
  m_registry.broadcastRefresh(topic, data);
}
