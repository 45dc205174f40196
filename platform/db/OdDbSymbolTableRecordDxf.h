#ifndef OD_DB_SYMBOL_TABLE_RECORD_DXF_H
#define OD_DB_SYMBOL_TABLE_RECORD_DXF_H

// What the DXF readers of the symbol table records share.
#include "OdDbSymbolTable.h"

// The name read from a record's DXF data: set (so checked, and the table
// told) only when it differs from the record's.
inline OdResult oddbSetNameFromDxf(OdDbSymbolTableRecord* pRecord, const OdString& name)
{
  return name == pRecord->getName() ? eOk : pRecord->setName(name);
}

#endif
