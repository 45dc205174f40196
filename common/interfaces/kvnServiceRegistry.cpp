/*
 * Keeps a map from normalized tokens to the objects registered under them, and a generation number
 * by which a caller can tell whether an earlier answer may still be used. Registering,
 * unregistering and the destruction of a watched object draw a new generation under one mutex, and
 * lookups copy their list out under the same mutex. Broadcasts run over such a copy with the mutex
 * released, then take it again to drop a subscriber that could not be invoked. pruneLocked and
 * watch expect the caller to hold the mutex.
 */
#include "kvnServiceRegistry.h"

#include "OdRxInitAppUndo.h"

#include <QMetaMethod>
#include <QMutexLocker>

namespace {
enum class TokenKind { Single, Multiple, Topic };

TokenKind kindOf(const QString& token)
{
  // Tested first, so a token with both marks counts as Multiple. Only Single limits the number of
  // objects.
  if (token.contains(QLatin1String("[]")))
    return TokenKind::Multiple;
  if (token.contains(QLatin1String("<event-")))
    return TokenKind::Topic;
  return TokenKind::Single;
}

QStringList tokensOf(const QString& registration)
{
  // Normalizing before the split makes "kvn.IConsole | kvn.IOther[]" yield "kvn.iconsole" and
  // "kvn.iother[]".
  return kvnServiceRegistry::normalizeId(registration).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

bool holds(const QList<QPointer<QObject>>& list, const QObject* object)
{
  for (const QPointer<QObject>& p : list)
    if (p.data() == object)
      return true;
  return false;
}

// The last generation handed out by any registry of the process.
std::atomic<quint64> s_lastGeneration{ 0 };

bool hasRefresh(const QObject* object)
{
  // Normalizing strips const references, so a method declared with const QString& parameters
  // matches this signature.
  static const QByteArray signature = QMetaObject::normalizedSignature("refresh(QString,QString)");
  const QMetaObject* meta = object->metaObject();
  const int index = meta->indexOfMethod(signature.constData());
  return index >= 0 && meta->method(index).methodType() != QMetaMethod::Signal;
}
}

kvnServiceRegistry::kvnServiceRegistry(QObject* parent)
  : QObject(parent)
{
  changed();
}

void kvnServiceRegistry::changed()
{
  // fetch_add answers the old value, so the first number is 1. The counter is shared by all
  // registries, which keeps two of them from ever showing the same generation.
  m_generation.store(s_lastGeneration.fetch_add(1) + 1, std::memory_order_release);
}

kvnServiceRegistry::~kvnServiceRegistry() = default;

QString kvnServiceRegistry::normalizeId(const QString& id)
{
  QString text = id.toLower();
  text.remove(QLatin1Char(' '));
  return text;
}

void kvnServiceRegistry::pruneLocked()
{
  // Draws a new generation even when nothing is pruned, so callers need no separate call after
  // changing the map.
  changed();
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    QList<QPointer<QObject>>& list = it.value();
    // Runs backwards, so that a removal does not shift the entries still to be visited.
    for (int i = list.size() - 1; i >= 0; --i)
      if (list.at(i).isNull())
        list.removeAt(i);
    if (list.isEmpty())
      it = m_entries.erase(it);
    else
      ++it;
  }
}

void kvnServiceRegistry::watch(QObject* object)
{
  // Eager clean-up; lookups skip destroyed objects anyway (QPointer). From
  // another thread the call is queued, so it only prunes what reads null.
  connect(object, &QObject::destroyed, this, &kvnServiceRegistry::objectDestroyed,
          Qt::UniqueConnection);
  // Answers reused since the last change end at once, on the destroying thread.
  if (!m_watched.contains(object)) {
    // Qt::UniqueConnection does not work for lambdas, so this set keeps an object registered
    // several times from being connected again.
    m_watched.insert(object);
    connect(object, &QObject::destroyed, this, [this](QObject* gone) {
      QMutexLocker lock(&m_mutex);
      // A later object may get the same address; left in the set, that address would keep the new
      // object from being watched.
      m_watched.remove(gone);
      changed();
    }, Qt::DirectConnection);
  }
}

void kvnServiceRegistry::objectDestroyed()
{
  QMutexLocker lock(&m_mutex);
  pruneLocked();
}

bool kvnServiceRegistry::registerService(const QString& registration, QObject* object)
{
  if (!object)
    return false;
  QMutexLocker lock(&m_mutex);
  // Clears destroyed holders first, so that a dead object does not block an id meant for one
  // object.
  pruneLocked();
  bool result = true;
  QStringList added;
  for (const QString& token : tokensOf(registration)) {
    QList<QPointer<QObject>>& list = m_entries[token];
    if (kindOf(token) == TokenKind::Single && !list.isEmpty()) {
      // Registering the same object again is no conflict and leaves the result true.
      if (list.first().data() != object)
        result = false;
      continue;
    }
    if (!holds(list, object)) {
      list.append(QPointer<QObject>(object));
      added << token;
    }
  }
  // A refused id must not leave an empty key behind.
  pruneLocked();
  if (!added.isEmpty()) {
    watch(object);
    // A module whose initApp fails takes its services back with it: they
    // would be called after its code is gone.
    const QPointer<QObject> held(object);
    // Only the tokens added by this call are taken back; ids the object already held stay
    // registered.
    odrxOnInitAppFailure([this, held, ids = added.join(QLatin1Char('|'))]() {
      if (held)
        unregisterService(ids, held.data());
    });
  }
  return result;
}

bool kvnServiceRegistry::unregisterService(const QString& registration, QObject* object)
{
  QMutexLocker lock(&m_mutex);
  if (object) {
    for (const QString& token : tokensOf(registration)) {
      auto it = m_entries.find(token);
      if (it == m_entries.end())
        continue;
      QList<QPointer<QObject>>& list = it.value();
      for (int i = list.size() - 1; i >= 0; --i)
        if (list.at(i).data() == object)
          list.removeAt(i);
    }
  }
  pruneLocked();
  return true;
}

QList<QPointer<QObject>> kvnServiceRegistry::findServices(const QString& id) const
{
  QMutexLocker lock(&m_mutex);
  QList<QPointer<QObject>> live;
  // value() answers a copy and adds no key for an unknown id.
  for (const QPointer<QObject>& p : m_entries.value(normalizeId(id)))
    if (!p.isNull())
      live.append(p);
  return live;
}

QObject* kvnServiceRegistry::findService(const QString& id) const
{
  const QList<QPointer<QObject>> list = findServices(id);
  // With two live objects under the id the answer is null, not the first of them.
  return list.size() == 1 ? list.first().data() : nullptr;
}

int kvnServiceRegistry::broadcastRefresh(const QString& topic, const QString& data)
{
  const QString key = normalizeId(topic);
  // The mutex is free again once this copy is made, so a subscriber's refresh can change the map
  // without disturbing the loop.
  const QList<QPointer<QObject>> subscribers = findServices(topic);
  int invoked = 0;
  for (const QPointer<QObject>& p : subscribers) {
    QObject* subscriber = p.data();
    if (!subscriber)
      continue;  // destroyed by an earlier subscriber's refresh
    const bool ok = hasRefresh(subscriber) &&
                    QMetaObject::invokeMethod(subscriber, "refresh", Qt::AutoConnection,
                                              Q_ARG(QString, topic), Q_ARG(QString, data));
    // A call queued for another thread counts as soon as it is posted, before the subscriber has
    // run it.
    if (ok) {
      ++invoked;
      continue;
    }
    QMutexLocker lock(&m_mutex);
    // Looked up afresh, because an earlier refresh may have removed the topic.
    auto it = m_entries.find(key);
    if (it != m_entries.end()) {
      changed();
      it.value().removeAll(p);
      if (it.value().isEmpty())
        m_entries.erase(it);
    }
  }
  return invoked;
}
