#ifndef KVN_UNIVERSAL_REGISTRATION_QOBJECT_H
#define KVN_UNIVERSAL_REGISTRATION_QOBJECT_H

// Carries a module object without a Qt base into the service registry: the
// module registers a carrier under its id, callers take the module object
// back and cast it to the module's interface.
//
//   auto* carrier = new kvnUniversalRegistrationQObject(static_cast<IkvnTerrainModellerModule*>(this), app);
//   app->registerService("kvn.ITerrainModeller", carrier);
#include <QObject>

class kvnUniversalRegistrationQObject : public QObject
{
  Q_OBJECT

public:
  explicit kvnUniversalRegistrationQObject(void* moduleObject, QObject* parent = nullptr)
    : QObject(parent), m_moduleObject(moduleObject)
  {
  }

  void* moduleObject() const { return m_moduleObject; }

private:
  void* m_moduleObject;
};

#endif
