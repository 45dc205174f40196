#ifndef OD_DB_DIM_STYLE_TABLE_H
#define OD_DB_DIM_STYLE_TABLE_H

// Dimension styles: the dimension variables of OdDbDimVars.h, each with its
// accessors in two spellings: dimasz()/setDimasz() and getDIMASZ()/setDIMASZ().
#include "OdDbDimVars.h"
#include "OdDbSymbolTable.h"

ODDB_DECLARE_SYMBOL_TABLE(OdDbDimStyleTable)

#define ODDB_DIMSTYLE_STANDARD OD_T("Standard")

class OdDbDimStyleTableRecord : public OdDbSymbolTableRecord
{
public:
  ODDB_DECLARE_MEMBERS(OdDbDimStyleTableRecord);

#define ODDB_DIMVAR_RECORD_ACCESSORS(UPPER, lower, Cap, CType, Kind, code, defE, defM)             \
  CType dim##lower() const { assertReadEnabled(); return m_vars.lower; }                           \
  void setDim##lower(const CType& value) { assertWriteEnabled(); m_vars.lower = value; }           \
  CType getDIM##UPPER() const { return dim##lower(); }                                             \
  void setDIM##UPPER(const CType& value) { setDim##lower(value); }
  ODDB_DIMVAR_LIST(ODDB_DIMVAR_RECORD_ACCESSORS)
#undef ODDB_DIMVAR_RECORD_ACCESSORS

  const OdDbDimVarValues& dimVars() const;
  void setDimVars(const OdDbDimVarValues& values);
  // Block names of the arrow blocks ("" for the default closed filled arrow).
  OdString dimblkName() const;
  OdString dimblk1Name() const;
  OdString dimblk2Name() const;
  OdString dimldrblkName() const;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbDimStyleTableRecord();

private:
  OdDbDimVarValues m_vars;
};
typedef OdSmartPtr<OdDbDimStyleTableRecord> OdDbDimStyleTableRecordPtr;

#endif
