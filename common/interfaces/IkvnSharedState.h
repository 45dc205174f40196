#ifndef IKVN_SHARED_STATE_H
#define IKVN_SHARED_STATE_H

// State the modules share through the application: the object a context menu
// was opened on, and a table of objects of any kind under 64-bit keys. (What a module alone gives meaning to is that module's own
// setting or cache, e.g. kvnPolyMeshSettings, kvnInstancePath.)
// The application is the provider (kvnFindService<IkvnSharedState>()); a plain application
// answers neutrally, so callers test the answers they depend on.
#include "kvnServices.h"
#include "OdDbObjectId.h"

#include <QString>
#include <QtPlugin>

#include <memory>

#define KVN_SHAREDSTATE_IID "kvn.ISharedState"

class IkvnSharedState
{
public:
  virtual ~IkvnSharedState() = default;

  static constexpr const char* serviceId() { return KVN_SHAREDSTATE_IID; }

  virtual void setContextObjectId(const OdDbObjectId& id) { (void)id; }
  virtual OdDbObjectId contextObjectId() const { return OdDbObjectId(); }

  // The shared objects: a key holds the first object put under it (a later
  // one is not stored); an absent key gives an empty pointer.
  virtual void clearObjectCache() {}
  virtual void putSharedObject(quint64 key, const std::shared_ptr<void>& object) { (void)key, (void)object; }
  virtual std::shared_ptr<void> sharedObject(quint64 key) const { (void)key; return {}; }
  virtual int sharedObjectCount() const { return 0; }

  // An empty text, for callers that need one to refer to.
  virtual const QString& emptyString() const
  {
    static const QString empty;
    return empty;
  }
};

Q_DECLARE_INTERFACE(IkvnSharedState, KVN_SHAREDSTATE_IID)

#endif
