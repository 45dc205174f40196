// The display units a drawing records beside INSUNITS: the text of its
// "DISPUNITS" field, empty when the drawing has none.
#ifndef KVN_DISPLAY_UNITS_RECORD_H
#define KVN_DISPLAY_UNITS_RECORD_H

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbField.h"

#include <QString>

inline QString kvnDisplayUnitsRecord(OdDbDatabase* pDb)
{
  OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject();
  OdDbFieldPtr pField = OdDbField::cast(pNod->getAt(OD_T("DISPUNITS"), OdDb::kForRead));
  return pField.isNull() ? QString() : pField->getFieldCode(OdDbField::kTextField).toQString();
}

#endif
