/*
 * Pairs the table class, declared by macro, with a record class that overrides the DXF field
 * reading and writing itself and leaves other filing to OdDbSymbolTableRecord.
 */
#ifndef OD_DB_REG_APP_TABLE_H
#define OD_DB_REG_APP_TABLE_H

// Registered applications: the names that extended data may use.
#include "OdDbSymbolTable.h"

ODDB_DECLARE_SYMBOL_TABLE(OdDbRegAppTable)

class OdDbRegAppTableRecord : public OdDbSymbolTableRecord
{
public:
  ODDB_DECLARE_MEMBERS(OdDbRegAppTableRecord);

  OdResult dxfInFields(OdDbDxfFiler* pFiler) override;
  void dxfOutFields(OdDbDxfFiler* pFiler) const override;

protected:
  OdDbRegAppTableRecord();
};
typedef OdSmartPtr<OdDbRegAppTableRecord> OdDbRegAppTableRecordPtr;

#endif
