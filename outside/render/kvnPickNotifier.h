#ifndef KVN_PICK_NOTIFIER_H
#define KVN_PICK_NOTIFIER_H

// The physics renderer's pick notifier: a pick in the rendered image tells
// its listeners the request id, the entity and the entity's material (handle
// texts), through onEntityPicked, which callers connect by signature.
#include <QObject>
#include <QPoint>
#include <QString>

class kvnRenderSession;

class kvnPickNotifier : public QObject
{
  Q_OBJECT

public:
  explicit kvnPickNotifier(kvnRenderSession* pSession, QObject* parent = nullptr);

  // Picks at a device point of the last rendered image; emits and answers
  // true when an entity is there.
  Q_INVOKABLE bool pick(const QString& requestId, const QPoint& device);

signals:
  void onEntityPicked(const QString requestId, const QString entity, const QString material);

private:
  kvnRenderSession* m_pSession;
};

#endif
