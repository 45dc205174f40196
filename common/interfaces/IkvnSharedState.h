#ifndef IKVN_SHARED_STATE_H
#define IKVN_SHARED_STATE_H

// State the modules share through the application: option flags whose meaning their
// readers define, objects kept by 64-bit key, the object a context menu was opened on
// and the show-normals flag of polygon meshes.
// The application is the provider (kvnFindService<IkvnSharedState>()); a plain application
// answers neutrally, so callers test the answers they depend on.
#include "kvnServices.h"
#include "OdDbObjectId.h"

#include <QtGlobal>
#include <QtPlugin>

#include <memory>

#define KVN_SHAREDSTATE_IID "kvn.ISharedState"

class IkvnSharedState
{
public:
  virtual ~IkvnSharedState() = default;

  static constexpr const char* serviceId() { return KVN_SHAREDSTATE_IID; }

  // ---- Application flags whose meaning their readers in the modules define.
  virtual void setIntOption1(unsigned char value) { (void)value; }
  virtual int intOption1() const { return 0; }
  virtual void setIntOption2(int value) { (void)value; }
  virtual int intOption2() const { return 0; }

  // ---- Shared objects by 64-bit key: the first object stored under a key stays.
  virtual void clearObjectCache() {}
  virtual void putSharedObject(quint64 key, std::shared_ptr<void> object) { (void)key; (void)object; }
  virtual std::shared_ptr<void> sharedObject(quint64 key) const
  {
    (void)key;
    return std::shared_ptr<void>();
  }
  virtual int sharedObjectCount() const { return 0; }

  virtual void setContextObjectId(const OdDbObjectId& id) { (void)id; }
  virtual OdDbObjectId contextObjectId() const { return OdDbObjectId(); }

  // The show-normals flag of polygon meshes.
  virtual void setIntOption6(unsigned char value) { (void)value; }
  virtual int intOption6() const { return 0; }
  int showNormals() const { return intOption6(); }
};

Q_DECLARE_INTERFACE(IkvnSharedState, KVN_SHAREDSTATE_IID)

#endif
