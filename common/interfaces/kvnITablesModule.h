#ifndef KVN_ITABLES_MODULE_H
#define KVN_ITABLES_MODULE_H

// The tables module service ("kvn.ITablesModule"). The table object itself
// (kvnDbTable, an OdDbObject with its cells and merges) is declared by the
// tables module; only a pointer to it crosses this interface.
#include "kvnServices.h"

#include <QtPlugin>

class kvnDbTable;

#define KVN_ITABLESMODULE_IID "kvn.ITablesModule"

class kvnITablesModule
{
public:
  virtual ~kvnITablesModule() = default;

  static constexpr const char* serviceId() { return KVN_ITABLESMODULE_IID; }

  // Slot 5. Makes the table database-resident (in the drawing of its creator,
  // else the current drawing); false when it could not be added. Callers do
  // not read the result but rely on the table's objectId() afterwards.
  virtual bool addTable(kvnDbTable* table) = 0;
};

Q_DECLARE_INTERFACE(kvnITablesModule, KVN_ITABLESMODULE_IID)

#endif
