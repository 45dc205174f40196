#ifndef KVN_I_BASE_CAD_MODULE_H
#define KVN_I_BASE_CAD_MODULE_H

// The base CAD service ("kvn.IBaseCadModule"), offered by kvnDraftTools: the
// manager of the entities its hiding commands hid (kvnBlankManager, in
// kvnDbCore). Absent when kvnDraftTools is not loaded.
//
//   if (kvnIBaseCadModule* module = getBaseCadModule())
//     module->getBlankManager().unblankAll(pDb);
#include "kvnServices.h"

#include <QObject>
#include <QtPlugin>

class OdDbDatabase;
class kvnBlankManager;

#define KVN_IBASECADMODULE_IID "kvn.IBaseCadModule"

class kvnIBaseCadModule
{
public:
  virtual ~kvnIBaseCadModule() {}

  static constexpr const char* serviceId() { return KVN_IBASECADMODULE_IID; }

  // Owned by the module for its whole life.
  virtual kvnBlankManager& getBlankManager() = 0;
  // The manager holds hidden entities of the drawing (false for null).
  virtual bool didBlank(const OdDbDatabase* pDb) const = 0;
};

Q_DECLARE_INTERFACE(kvnIBaseCadModule, KVN_IBASECADMODULE_IID)

// The running draft tools module, or null.
inline kvnIBaseCadModule* getBaseCadModule() { return kvnFindService<kvnIBaseCadModule>(); }

#endif
