#ifndef KVN_UNIVERSAL_REGISTRATION_QOBJECT_H
#define KVN_UNIVERSAL_REGISTRATION_QOBJECT_H

// Carries a module object without a Qt base into the service registry: the
// module registers a carrier under its id, callers take the module object
// back and cast it to the module's interface.
//
//   m_carrier.setObject(OdRxObjectPtr(this), {});
//   app->registerService("kvn.ITerrainModeller", &m_carrier);
//   ... kvnUniversalRegistrationQObject::getObject<IkvnTerrainModellerModule>()
//
// The older form holds a plain pointer (moduleObject) for objects that are no
// run-time objects. The carrier's one slot, refresh, is what the application's
// broadcast invokes by name.
#include "OdRxObject.h"

#include <QObject>
#include <QString>

#include <functional>

class kvnUniversalRegistrationQObject : public QObject
{
  Q_OBJECT

public:
  typedef std::function<void(const QString&, const QString&)> RefreshCallback;

  kvnUniversalRegistrationQObject() = default;
  explicit kvnUniversalRegistrationQObject(void* moduleObject, QObject* parent = nullptr)
    : QObject(parent), m_moduleObject(moduleObject)
  {
  }
  ~kvnUniversalRegistrationQObject() override
  {
    m_callback = RefreshCallback();
    m_object.release();
  }

  void* moduleObject() const { return m_moduleObject; }

  void setObject(const OdRxObjectPtr& object, RefreshCallback callback)
  {
    m_object = object;
    m_callback = std::move(callback);
  }
  // The held object as T; null when none is held or it does not implement T.
  template <class T>
  T* getObject() const
  {
    return dynamic_cast<T*>(m_object.get());
  }
  OdRxObject* heldObject() const { return m_object.get(); }

public slots:
  void refresh(QString qsKey, QString cqsArg)
  {
    if (m_callback)
      m_callback(qsKey, cqsArg);
  }

private:
  void* m_moduleObject = nullptr;
  OdRxObjectPtr m_object;
  RefreshCallback m_callback;
};

#endif
