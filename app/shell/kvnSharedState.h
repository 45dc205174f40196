#ifndef KVN_SHARED_STATE_H
#define KVN_SHARED_STATE_H

// The program's shared state service ("kvn.ISharedState"): the object a
// context menu was opened on. The application owns it and registers it with
// its own services.
#include "IkvnSharedState.h"

#include <QObject>

class kvnSharedState : public QObject, public IkvnSharedState
{
  Q_OBJECT
  Q_INTERFACES(IkvnSharedState)

public:
  void setContextObjectId(const OdDbObjectId& id) override { m_contextObject = id; }
  OdDbObjectId contextObjectId() const override { return m_contextObject; }

private:
  OdDbObjectId m_contextObject;
};

#endif
