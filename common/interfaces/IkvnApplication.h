#ifndef IKVN_APPLICATION_H
#define IKVN_APPLICATION_H

// The application interface every module reaches by casting the Qt application
// instance. This part holds the service registry and refresh broadcasting; the
// rest of the application's operations are added in this file with the main
// program.
#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtPlugin>

#define KVN_IAPPLICATION_IID "kvn.IApplication"

class IkvnApplication
{
public:
  virtual ~IkvnApplication() = default;

  static constexpr const char* serviceId() { return KVN_IAPPLICATION_IID; }

  // The running application as this interface; null when there is none or it
  // does not implement it (a plain Qt application).
  static IkvnApplication* instance();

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

Q_DECLARE_INTERFACE(IkvnApplication, KVN_IAPPLICATION_IID)

inline IkvnApplication* IkvnApplication::instance()
{
  QCoreApplication* app = QCoreApplication::instance();
  if (!app)
    return nullptr;
  if (IkvnApplication* face = qobject_cast<IkvnApplication*>(app))
    return face;
  return dynamic_cast<IkvnApplication*>(app);
}

template <class T>
T* IkvnApplication::findServiceAs() const
{
  return qobject_cast<T*>(findService(QString::fromLatin1(T::serviceId())));
}

inline IkvnApplication* getApplication() { return IkvnApplication::instance(); }

// The service of interface T registered with the running application, or null.
template <class T>
T* kvnFindService()
{
  IkvnApplication* app = IkvnApplication::instance();
  return app ? app->findServiceAs<T>() : nullptr;
}

#endif
