#ifndef OD_DB_SYMBOL_TABLE_RECORD_DXF_H
#define OD_DB_SYMBOL_TABLE_RECORD_DXF_H

// What the DXF readers of the symbol table records share.
#include "OdDbDxfFiler.h"
#include "OdDbSymbolTable.h"

// The name read from a record's DXF data: set (so checked, and the table
// told) only when it differs from the record's.
inline OdResult oddbSetNameFromDxf(OdDbSymbolTableRecord* pRecord, const OdString& name)
{
  return name == pRecord->getName() ? eOk : pRecord->setName(name);
}

// Reads a record's DXF data: the common record section, then the record's
// own section after its marker. The name (group 2) is taken here; every
// other item goes to onItem, which answers eNotHandled for a code it does not
// know: that item is put back and ends the section. Any other answer but eOk
// refuses the record. The name read is set once the section is read.
template <class F>
OdResult oddbReadRecordDxf(OdDbSymbolTableRecord* pRecord, OdDbDxfFiler* pFiler, const OdChar* marker, F onItem)
{
  OdResult res = oddbStartDxfSection(pRecord->OdDbSymbolTableRecord::dxfInFields(pFiler), pFiler, marker);
  if (res != eOk)
    return res;
  OdString name = pRecord->getName();
  while (!pFiler->atEOF())
  {
    const int code = pFiler->nextItem();
    if (code == 2)
    {
      name = pFiler->rdString();
      continue;
    }
    res = onItem(code);
    if (res == eNotHandled)
    {
      pFiler->pushBackItem();
      break;
    }
    if (res != eOk)
      return res;
  }
  return oddbSetNameFromDxf(pRecord, name);
}

#endif
