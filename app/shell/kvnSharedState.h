#ifndef KVN_SHARED_STATE_H
#define KVN_SHARED_STATE_H

// The program's shared state service ("kvn.ISharedState"): the modules'
// option flags, the objects kept by key (the first stored under a key stays),
// the object a context menu was opened on and the show-normals flag. The
// application owns it and registers it with its own services.
#include "IkvnSharedState.h"

#include <QHash>
#include <QObject>

class kvnSharedState : public QObject, public IkvnSharedState
{
  Q_OBJECT
  Q_INTERFACES(IkvnSharedState)

public:
  void setIntOption1(unsigned char value) override { m_option1 = value; }
  int intOption1() const override { return m_option1; }
  void setIntOption2(int value) override { m_option2 = value; }
  int intOption2() const override { return m_option2; }
  void clearObjectCache() override { m_objects.clear(); }
  void putSharedObject(quint64 key, std::shared_ptr<void> object) override
  {
    if (!m_objects.contains(key))
      m_objects.insert(key, std::move(object));
  }
  std::shared_ptr<void> sharedObject(quint64 key) const override { return m_objects.value(key); }
  int sharedObjectCount() const override { return m_objects.size(); }
  void setContextObjectId(const OdDbObjectId& id) override { m_contextObject = id; }
  OdDbObjectId contextObjectId() const override { return m_contextObject; }
  void setIntOption6(unsigned char value) override { m_option6 = value; }
  int intOption6() const override { return m_option6; }

private:
  QHash<quint64, std::shared_ptr<void>> m_objects;
  OdDbObjectId m_contextObject;
  unsigned char m_option1 = 0;
  unsigned char m_option6 = 0;
  int m_option2 = 0;
};

#endif
