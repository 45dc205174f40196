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
  // such a method is dropped from the topic. The flag is accepted and unused
  // (callers pass 1, and 0 for "system_message").
  virtual void broadcastRefresh(const QString& topic, const QString& data, int flag) = 0;

  void broadcastRefresh(const QString& topic, const QString& data = QString())
  {
    broadcastRefresh(topic, data, 1);
  }

  // The registered object of T's id cast to T, or null.
  template <class T>
  T* findServiceAs() const;
};

Q_DECLARE_INTERFACE(IkvnServices, KVN_ISERVICES_IID)

inline IkvnServices* IkvnServices::instance()
{
  QCoreApplication* app = QCoreApplication::instance();
  if (!app)
    return nullptr;
  if (IkvnServices* face = qobject_cast<IkvnServices*>(app))
    return face;
  return dynamic_cast<IkvnServices*>(app);
}

template <class T>
T* IkvnServices::findServiceAs() const
{
  return qobject_cast<T*>(findService(QString::fromLatin1(T::serviceId())));
}

// The service of interface T registered with the running application, or
// null (an object under T's id that is no T counts as none). Where nothing
// is registered under the id, an application that is itself a T (a test's
// own application that registers nothing) provides it.
template <class T>
T* kvnFindService()
{
  IkvnServices* services = IkvnServices::instance();
  if (!services)
    return nullptr;
  if (QObject* object = services->findService(QString::fromLatin1(T::serviceId()))) {
    if (T* service = qobject_cast<T*>(object))
      return service;
    return dynamic_cast<T*>(object);
  }
  return dynamic_cast<T*>(QCoreApplication::instance());
}

#endif
