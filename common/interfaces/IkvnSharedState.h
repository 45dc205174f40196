#ifndef IKVN_SHARED_STATE_H
#define IKVN_SHARED_STATE_H

// State the modules share through the application: the object a context menu
// was opened on. (What a module alone gives meaning to is that module's own
// setting or cache, e.g. kvnPolyMeshSettings, kvnInstancePath.)
// The application is the provider (kvnFindService<IkvnSharedState>()); a plain application
// answers neutrally, so callers test the answers they depend on.
#include "kvnServices.h"
#include "OdDbObjectId.h"

#include <QtPlugin>

#define KVN_SHAREDSTATE_IID "kvn.ISharedState"

class IkvnSharedState
{
public:
  virtual ~IkvnSharedState() = default;

  static constexpr const char* serviceId() { return KVN_SHAREDSTATE_IID; }

  virtual void setContextObjectId(const OdDbObjectId& id) { (void)id; }
  virtual OdDbObjectId contextObjectId() const { return OdDbObjectId(); }
};

Q_DECLARE_INTERFACE(IkvnSharedState, KVN_SHAREDSTATE_IID)

#endif
