#ifndef KVN_SHARED_STATE_H
#define KVN_SHARED_STATE_H

// The program's shared state service ("kvn.ISharedState"): the object a
// context menu was opened on and the shared objects. The application owns it and registers it with
// its own services.
#include "IkvnSharedState.h"

#include <QHash>
#include <QObject>

class kvnSharedState : public QObject, public IkvnSharedState
{
  Q_OBJECT
  Q_INTERFACES(IkvnSharedState)

public:
  void setContextObjectId(const OdDbObjectId& id) override { m_contextObject = id; }
  OdDbObjectId contextObjectId() const override { return m_contextObject; }

  void clearObjectCache() override { m_objects.clear(); }
  void putSharedObject(quint64 key, const std::shared_ptr<void>& object) override
  {
    if (!m_objects.contains(key))
      m_objects.insert(key, object);
  }
  std::shared_ptr<void> sharedObject(quint64 key) const override { return m_objects.value(key); }
  int sharedObjectCount() const override { return m_objects.size(); }

private:
  OdDbObjectId m_contextObject;
  QHash<quint64, std::shared_ptr<void>> m_objects;
};

#endif
