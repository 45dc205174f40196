#include "OdDbAuditInfo.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbHostAppServices.h"
#include "OdDbObjectIterator.h"
#include "OdDbSymbolTable.h"

void OdDbAuditInfo::printError(const OdString& name, const OdString& value, const OdString& validation,
                               const OdString& defaultValue)
{
  MsgInfo info;
  info.strName = name;
  info.strValue = value;
  info.strValidation = validation;
  info.strDefaultValue = defaultValue;
  info.bIsError = true;
  m_last = info;
  // Printed before it is counted: the report knows the first error by a count of 0.
  if (m_pServices)
    m_pServices->auditPrintReport(this, name, m_printDest);
  ++m_numErrors;
}

void OdDbAuditInfo::printInfo(const OdString& text)
{
  MsgInfo info;
  info.strName = text;
  m_last = info;
  if (m_pServices)
    m_pServices->auditPrintReport(this, text, m_printDest);
}

void odDbAuditEntities(OdDbDatabase* pDb, OdDbAuditInfo* pInfo)
{
  if (!pDb || !pInfo)
    return;
  if (!pInfo->hostAppServices())
    pInfo->setHostAppServices(pDb->appServices());
  OdDbSymbolTablePtr pBlocks = pDb->getBlockTableId().safeOpenObject();
  const OdDbObjectId layerZero = pDb->getLayerZeroId();
  for (OdDbSymbolTableIteratorPtr it = pBlocks->newIterator(); !it->done(); it->step())
  {
    OdDbBlockTableRecordPtr pBlock = it->getRecord();
    if (pBlock.isNull())
      continue;
    for (OdDbObjectIteratorPtr ents = pBlock->newIterator(); !ents->done(); ents->step())
    {
      OdDbEntityPtr pEnt = ents->entity();
      if (pEnt.isNull())
        continue;
      const OdDbObjectId layer = pEnt->layerId();
      if (!layer.isNull() && !layer.isErased() && layer.database() == pDb)
        continue;
      pInfo->printError(OdString(OD_T("AcDbEntity(")) + pEnt->objectId().getHandle().ascii() + OD_T(")"),
                        OD_T("Layer"), OD_T("Invalid"), OD_T("0"));
      if (pInfo->fixErrors() && !layerZero.isNull())
      {
        pEnt->upgradeOpen();
        pEnt->setLayer(layerZero);
        pInfo->errorsFixed(1);
      }
    }
  }
}
