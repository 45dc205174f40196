#ifndef KVN_SERVICES_H
#define KVN_SERVICES_H

// The service registry as the modules reach it: the running application's
// registry (kvnServiceRegistry behind it) and kvnFindService<T>(), the one way
// to a service. A module includes this and the header of the one service it
// uses (IkvnPlotStyles.h, IkvnDrawingUnits.h ...), not the whole application.
#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtPlugin>

#define KVN_ISERVICES_IID "kvn.IServices"

class IkvnServices
{
public:
  virtual ~IkvnServices() = default;

  // The running application's registry; null when there is none or the
  // application keeps none (a plain Qt application).
  static IkvnServices* instance();

  // ---- Service registry. Ids are compared lower-cased with blanks removed.
  // A registration string is "id", "id|<event-refresh:topic>|..." or only
  // topics: the object is registered under the id and subscribed to the
  // topics. Ids containing "[]" take several objects, other ids one.
  //
  // False when a single-object id of the string is held by another object;
  // the other parts of the string are registered all the same.
  virtual bool registerService(const QString& registration, QObject* object) = 0;
  // Removes the object from every id and topic of the string; always true.
  virtual bool unregisterService(const QString& registration, QObject* object) = 0;
  // The objects registered under one id (the text is not split at "|").
  virtual QList<QPointer<QObject>> findServices(const QString& id) const = 0;
  // The object of the id when exactly one is registered, else null.
  virtual QObject* findService(const QString& id) const = 0;
  // Invokes refresh(const QString& topic, const QString& data) on every
  // subscriber of the topic ("<event-refresh:name>"); a subscriber without
  // such a method is dropped from the topic.
  virtual void broadcastRefresh(const QString& topic, const QString& data) = 0;

  void broadcastRefresh(const QString& topic) { broadcastRefresh(topic, QString()); }

  // A number that changes whenever an id or a topic gains or loses an
  // object (also when a registered object is destroyed); 0 for a registry
  // that tells no changes, whose lookups are never reused.
  virtual quint64 registryGeneration() const { return 0; }

  // The registered object of T's id cast to T, or null.
  template <class T>
  T* findServiceAs() const;
};

Q_DECLARE_INTERFACE(IkvnServices, KVN_ISERVICES_IID)

// An object as the interface T: declared to Qt (Q_INTERFACES) or only
// derived from it (a test's own object); null when it is no T.
template <class T>
T* kvnObjectAs(QObject* object)
{
  if (!object)
    return nullptr;
  if (T* face = qobject_cast<T*>(object))
    return face;
  return dynamic_cast<T*>(object);
}

// The running application as the interface T; null when there is none or
// it does not implement T (a plain Qt application).
template <class T>
T* kvnApplicationAs()
{
  return kvnObjectAs<T>(QCoreApplication::instance());
}

inline IkvnServices* IkvnServices::instance() { return kvnApplicationAs<IkvnServices>(); }

template <class T>
T* IkvnServices::findServiceAs() const
{
  return qobject_cast<T*>(findService(QString::fromLatin1(T::serviceId())));
}

// The service of interface T registered with the running application, or
// null (an object under T's id that is no T counts as none). Where nothing
// is registered under the id, an application that is itself a T (a test's
// own application that registers nothing) provides it. Each thread reuses
// its last answer while the registry has not changed, so the lookup may sit
// on a path taken per entity.
template <class T>
T* kvnFindService()
{
  IkvnServices* services = IkvnServices::instance();
  if (!services)
    return nullptr;
  struct Answer
  {
    const IkvnServices* registry;
    quint64 generation;
    T* service;
  };
  thread_local Answer last = { nullptr, 0, nullptr };
  const quint64 generation = services->registryGeneration();
  if (generation != 0 && last.registry == services && last.generation == generation)
    return last.service;
  QObject* object = services->findService(QString::fromLatin1(T::serviceId()));
  T* service = object ? kvnObjectAs<T>(object) : kvnApplicationAs<T>();
  last = { services, generation, service };
  return service;
}

#endif
