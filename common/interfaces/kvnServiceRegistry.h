#ifndef KVN_SERVICE_REGISTRY_H
#define KVN_SERVICE_REGISTRY_H

// The service registry behind the application (IkvnServices): objects under service ids and
// subscribers under refresh topics. Thread-safe; subscribers are invoked
// outside the lock, so a refresh may register, find and broadcast again.
//
//   registry.registerService("kvn.IConsole|<event-refresh:database_changed>", console);
//   IkvnConsole* c = qobject_cast<IkvnConsole*>(registry.findService("kvn.IConsole"));
//   registry.broadcastRefresh("<event-refresh:database_changed>", QString());
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRecursiveMutex>
#include <QSet>
#include <QString>

#include <atomic>

class kvnServiceRegistry : public QObject
{
public:
  explicit kvnServiceRegistry(QObject* parent = nullptr);
  ~kvnServiceRegistry() override;

  // Lower-cased with every blank removed.
  static QString normalizeId(const QString& id);

  // The string is split at "|". A part containing "<event-" (and no "[]") is a
  // topic, one containing "[]" an id of several objects, any other an id of
  // one object. False when an id of one object is held by another object (the
  // other parts are registered all the same) and for a null object. Empty
  // parts are ignored.
  bool registerService(const QString& registration, QObject* object);
  // Removes the object from each part of the string; always true.
  bool unregisterService(const QString& registration, QObject* object);
  // The live objects of the id (not split at "|"), in registration order.
  QList<QPointer<QObject>> findServices(const QString& id) const;
  // The object when exactly one is registered under the id, else null.
  QObject* findService(const QString& id) const;
  // Invokes refresh(const QString& topic, const QString& data) on each
  // subscriber of the topic (queued for objects of other threads); a
  // subscriber without that method is removed from the topic. Answers the
  // number of subscribers invoked.
  int broadcastRefresh(const QString& topic, const QString& data);
  // Changes with every change of an id or topic, a registered object's
  // destruction included; unique in the process (never 0).
  quint64 generation() const { return m_generation.load(std::memory_order_acquire); }

private:
  void changed();
  void pruneLocked();
  void watch(QObject* object);
  void objectDestroyed();

  mutable QRecursiveMutex m_mutex;
  QMap<QString, QList<QPointer<QObject>>> m_entries;
  QSet<const QObject*> m_watched;
  std::atomic<quint64> m_generation{ 0 };
};

#endif
