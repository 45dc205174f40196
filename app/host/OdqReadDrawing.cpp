// Reading drawings: the "kvnDbVersion" entry, display settings of external
// references and images, raster image settings in the drawing's units, and
// the password prompt of encrypted drawings.
#include "OdqServices.h"
#include "IkvnDrawingUnits.h"

#include "OdqServicesState.h"

#include "OdDbDictionary.h"
#include "OdDbDxfFiler.h"
#include "OdDbObjectWalk.h"
#include "OdDbProxyObject.h"
#include "OdError.h"
#include "OdResBuf.h"
#include "OdRxClass.h"
#include "entities/OdDbField.h"

#include <QString>

using namespace OdqServicesState;

namespace {

const OdChar* const kImageVarsKey = OD_T("ACAD_IMAGE_VARS");
const OdChar* const kRasterVariablesClass = OD_T("AcDbRasterVariables");
const OdResult kInvalidEntryId = static_cast<OdResult>(399);

// Insertion units (INSUNITS) to the user units of the raster image settings.
OdInt16 rasterUnitsOf(int insUnits)
{
  switch (insUnits)
  {
  case 1: return 5;
  case 2: return 6;
  case 3: return 8;
  case 4: return 1;
  case 5: return 2;
  case 6: return 3;
  case 7: return 4;
  case 8: return 9;
  case 9: return 10;
  case 10: return 7;
  default: return insUnits >= 11 && insUnits <= 20 ? OdInt16(insUnits) : OdInt16(0);
  }
}


void applyRasterSettings(OdDbDatabase* pDb, OdqServices* pServices)
{
  // A platform without image support has no raster settings to keep.
  OdRxClass* pClass = odrxGetClass(kRasterVariablesClass);
  if (!pClass)
    return;
  OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForRead);
  OdResult status = eOk;
  OdDbObjectId id = pNod->getAt(kImageVarsKey, &status);
  bool created = false;
  if (id.isNull())
  {
    if (status != eKeyNotFound)
      return;
    pNod->upgradeOpen();
    OdDbObjectPtr pVars = OdDbObject::cast(pServices->createObjectByClassName(kRasterVariablesClass, OdString()).get());
    if (pVars.isNull())
      throw OdError(eNotThatKindOfClass);
    id = pNod->setAt(kImageVarsKey, pVars);
    created = true;
  }
  else
  {
    OdDbObjectPtr pObject = id.openObject(OdDb::kForRead);
    if (pObject.isNull() || !pObject->isA()->isDerivedFrom(pClass))
      return;
  }
  pNod = nullptr;
  OdResBufPtr pChain = oddbEntGet(id);
  if (pChain.isNull())
    return;
  if (OdResBuf* pFrame = pChain->find(70))
    pFrame->setInt16(0);
  if (created)
    if (OdResBuf* pUnits = pChain->find(72))
      pUnits->setInt16(rasterUnitsOf(int(kvnDrawingUnit(pDb))));
  oddbEntMod(id, pChain.get());
}

} // namespace

const OdChar* OdqServices::versionEntryKey() { return OD_T("kvnDbVersion"); }
const OdChar* OdqServices::currentVersionCode() { return OD_T("0"); }

int OdqServices::ownClassProxyCount(OdDbDatabase* pDb)
{
  if (!pDb)
    return 0;
  int count = 0;
  // Every id once: the handle seed of a file may lie far above its objects.
  const OdUInt32 end = pDb->numObjects();
  for (OdUInt32 i = 0; i < end; ++i)
  {
    const OdDbObjectId id = oddbObjectIdAt(pDb, i);
    if (id.isNull() || id.isErased())
      continue;
    OdDbObjectPtr pObject = id.openObject(OdDb::kForRead);
    if (pObject.isNull())
      continue;
    OdString className;
    if (OdDbProxyObject* pProxy = dynamic_cast<OdDbProxyObject*>(pObject.get()))
      className = pProxy->originalClassName();
    else if (OdDbProxyEntity* pProxyEntity = dynamic_cast<OdDbProxyEntity*>(pObject.get()))
      className = pProxyEntity->originalClassName();
    else
      continue;
    if (className.toQString().startsWith(QLatin1String("kvn"), Qt::CaseInsensitive))
      ++count;
  }
  return count;
}

bool OdqServices::hasCurrentVersionEntry(OdDbDatabase* pDb)
{
  if (!pDb)
    return false;
  OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().openObject(OdDb::kForRead);
  if (pNod.isNull())
    return false;
  OdDbFieldPtr pField = OdDbField::cast(pNod->getAt(versionEntryKey(), OdDb::kForRead).get());
  return !pField.isNull() && pField->getFieldCode(OdDbField::kTextField) == currentVersionCode();
}

bool OdqServices::stampVersionEntry(OdDbDatabase* pDb)
{
  if (!pDb)
    return false;
  OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForRead);
  OdDbObjectPtr pEntry = pNod->getAt(versionEntryKey(), OdDb::kForRead);
  OdDbFieldPtr pField;
  if (!pEntry.isNull())
  {
    pField = OdDbField::cast(pEntry.get());
    if (pField.isNull())
      throw OdError(eNotThatKindOfClass);
    if (pField->getFieldCode(OdDbField::kTextField) == currentVersionCode())
      return true;
  }
  // Objects of the system's classes kept as proxies still hold the layout
  // they were written with; marking the drawing current would make the next
  // read with their modules misread them.
  if (ownClassProxyCount(pDb) > 0)
    return false;

  if (!pField.isNull())
  {
    pField->upgradeOpen();
    pField->setFieldCode(currentVersionCode(), OdDbField::kTextField);
    return true;
  }
  if (!OdDbField::desc())
    throw OdError(eNotInitializedYet);
  pNod->upgradeOpen();
  OdDbFieldPtr pNew = OdDbField::createObject();
  if (pNew.isNull())
    throw OdError(eNotThatKindOfClass);
  pNew->setFieldCode(currentVersionCode(), OdDbField::kTextField);
  const OdDbObjectId id = pNod->setAt(versionEntryKey(), pNew);
  if (!id.isValid())
    throw OdError(kInvalidEntryId);
  return true;
}

OdDbDatabasePtr OdqServices::readFile(const OdString& fileName, bool allowCPConversion, bool partialLoad,
                                      Oda::FileShareMode shareMode, const OdPassword& password)
{
  return readDrawing(fileName, allowCPConversion, partialLoad, shareMode, password, OdString());
}

OdDbDatabasePtr OdqServices::createDatabase(bool createDefaultDrawing, OdDb::MeasurementValue measurement)
{
  OdDbDatabasePtr pDb = ExHostAppServices::createDatabase(createDefaultDrawing, measurement);
  if (!pDb.isNull() && createDefaultDrawing)
    stampVersionEntry(pDb.get());
  return pDb;
}

OdDbDatabasePtr OdqServices::readDrawing(const OdString& fileName, bool allowCPConversion, bool partialLoad,
                                         Oda::FileShareMode shareMode, const OdPassword& password,
                                         const OdString& displayName)
{
  const OdString shownName = displayName.isEmpty() ? fileName : displayName;
  OdDbDatabasePtr pDb;
  {
    struct Restore
    {
      OdString kept;
      ~Restore() { readingFile() = kept; }
    } restore{readingFile()};
    readingFile() = fileName;

    // An encrypted drawing's password is asked at the console's prompt when
    // it waits for the answer, else by the window's dialog.
    pDb = kvnReadAskingPassword(
      [&](const OdPassword& candidate) {
        return ExHostAppServices::readFile(fileName, allowCPConversion, partialLoad, shareMode, candidate);
      },
      shownName.toQString(), password, &m_passwordDialog);
    if (pDb.isNull())
      return pDb;
    stampVersionEntry(pDb.get());
  }

  pDb->setXDWGFADECTL(0);
  pDb->setXCLIPFRAME(0);
  pDb->setIMAGEFRAME(0);
  applyRasterSettings(pDb.get(), this);
  afterRead(pDb.get(), fileName, shownName);
  return pDb;
}

void OdqServices::afterRead(OdDbDatabase* pDb, const OdString&, const OdString& displayName)
{
  if (m_checkDrawingUnits)
    m_checkDrawingUnits(pDb);
  if (m_relocateDrawingResources)
    m_relocateDrawingResources(pDb, displayName.toQString());
}
