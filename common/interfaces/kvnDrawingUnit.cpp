// The writer of the drawing's unit: INSUNITS and the "DISPUNITS" field.
#include "IkvnBlocks.h"
#include "IkvnDrawingUnits.h"

#include "OdDbDictionary.h"
#include "OdDbField.h"

namespace
{
void writeDisplayUnits(OdDbDatabase* pDb, OdDb::UnitsValue units)
{
  OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId existing = pNod->getAt(OD_T("DISPUNITS"));
  OdDbFieldPtr pField;
  if (!existing.isNull())
  {
    pField = OdDbField::cast(existing.safeOpenObject(OdDb::kForWrite));
    if (pField.isNull())
      throw OdError(eNotThatKindOfClass);
  }
  else
    pField = OdDbField::createObject();
  // The unit is stored as the decimal text of its enum value, so a unit with the value 4 becomes
  // the field code "4".
  pField->setFieldCode(OdString::fromQString(QString::number(static_cast<int>(units))), OdDbField::kTextField);
  // An existing field is already in the dictionary and was changed in place; only a new one has to
  // be entered.
  if (existing.isNull())
    pNod->setAt(OD_T("DISPUNITS"), pField);
}
} // namespace

bool kvnChangeDrawingUnit(OdDbDatabase* pDb, OdDb::UnitsValue units, bool convert)
{
  if (!pDb)
    return false;
  // Read before both writes, since the comparison and the conversion below need the unit as it
  // was.
  const OdDb::UnitsValue old = kvnDrawingUnit(pDb);
  pDb->setINSUNITS(units);
  writeDisplayUnits(pDb, units);
  // Both records are written even for an unchanged unit, but the model is not converted again.
  if (old == units)
    return false;
  IkvnDrawingUnits* unitsService = kvnFindService<IkvnDrawingUnits>();
  if (convert && unitsService)
  {
    unitsService->convertModelSpaceUnits(pDb, old, units);
    if (IkvnBlocks* blocks = kvnFindService<IkvnBlocks>())
      blocks->scheduleBlockRefresh(pDb);
  }
  // True says that the unit changed, also when nothing was converted.
  return true;
}
