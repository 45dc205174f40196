#include "OdDbLayerStateManager.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbLayerTable.h"
#include "OdDbXrecord.h"
#include "OdResBuf.h"
#include "OdRxObjectImpl.h"

#include <map>

namespace {

const OdChar* const kStatesKey = OD_T("ACAD_LAYERSTATES");

// Codes of a state record: the mask once, then one group per layer that
// starts with its name.
enum
{
  kCodeMask = 91,
  kCodeLayer = 8,
  kCodeFlags = 90,
  kCodeColor = 420,
  kCodeLinetype = 340,
  kCodeLineWeight = 370,
  kCodePlotStyle = 1,
  kCodeTransparency = 440
};

enum
{
  kFlagOff = 0x1,
  kFlagFrozen = 0x2,
  kFlagLocked = 0x4,
  kFlagNoPlot = 0x8,
  kFlagVpDflt = 0x10
};

struct LayerValues
{
  OdInt32 flags = 0;
  OdUInt32 color = 0;
  bool hasColor = false;
  OdDbObjectId linetype;
  OdInt16 lineWeight = OdDb::kLnWtByLwDefault;
  bool hasLineWeight = false;
  OdString plotStyle;
  bool hasPlotStyle = false;
  OdUInt32 transparency = 0;
  bool hasTransparency = false;
};

OdDbDictionaryPtr statesDictionary(OdDbDatabase* pDb, OdDb::OpenMode mode, bool create)
{
  OdDbDictionaryPtr pExt = oddbLayerTableExtension(pDb, create);
  if (pExt.isNull())
    return OdDbDictionaryPtr();
  OdDbObjectId id = pExt->getAt(kStatesKey);
  if (id.isNull() || id.isErased())
  {
    if (!create)
      return OdDbDictionaryPtr();
    OdDbDictionaryPtr pNew = OdDbDictionary::createObject();
    pExt->setAt(kStatesKey, pNew);
    id = pNew->objectId();
  }
  return OdDbDictionary::cast(id.openObject(mode));
}

OdDbXrecordPtr stateRecord(OdDbDatabase* pDb, const OdString& name)
{
  OdDbDictionaryPtr pStates = statesDictionary(pDb, OdDb::kForRead, false);
  if (pStates.isNull())
    return OdDbXrecordPtr();
  return OdDbXrecord::cast(pStates->getAt(name, OdDb::kForRead));
}

} // namespace

OdDbLayerStateManagerPtr OdDbLayerStateManager::create(OdDbDatabase* pDb)
{
  OdSmartPtr<OdDbLayerStateManager> p = OdRxObjectImpl<OdDbLayerStateManager>::createObject();
  p->m_pDb = pDb;
  return p;
}

OdDbObjectId OdDbLayerStateManager::layerStatesDictionaryId(bool create) const
{
  OdDbDictionaryPtr pStates = statesDictionary(m_pDb, OdDb::kForRead, create);
  return pStates.isNull() ? OdDbObjectId() : pStates->objectId();
}

OdResult OdDbLayerStateManager::saveLayerState(const OdString& name, int mask)
{
  if (!m_pDb)
    return eNotInDatabase;
  if (name.isEmpty() || !OdDbDictionary::isValidKey(name))
    return eInvalidInput;
  mask &= kAll;
  OdResBufPtr pFirst = OdResBuf::newRb(kCodeMask, OdInt32(mask));
  OdResBuf* pLast = pFirst.get();
  auto append = [&](const OdResBufPtr& pRb) { pLast = pLast->setNext(pRb); };
  OdDbSymbolTablePtr pTable = m_pDb->getLayerTableId().safeOpenObject();
  for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(); !it->done(); it->step())
  {
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::cast(it->getRecord());
    if (pLayer.isNull())
      continue;
    append(OdResBuf::newRb(kCodeLayer, pLayer->getName()));
    OdInt32 flags = 0;
    if (pLayer->isOff())
      flags |= kFlagOff;
    if (pLayer->isFrozen())
      flags |= kFlagFrozen;
    if (pLayer->isLocked())
      flags |= kFlagLocked;
    if (!pLayer->isPlottable())
      flags |= kFlagNoPlot;
    if (pLayer->VPDFLT())
      flags |= kFlagVpDflt;
    append(OdResBuf::newRb(kCodeFlags, flags));
    if (mask & kColor)
      append(OdResBuf::newRb(kCodeColor, OdInt32(pLayer->color().color())));
    if (mask & kLineType)
      append(OdResBuf::newRb(kCodeLinetype, pLayer->linetypeObjectId()));
    if (mask & kLineWeight)
      append(OdResBuf::newRb(kCodeLineWeight, OdInt16(pLayer->lineWeight())));
    if (mask & kPlotStyle)
      append(OdResBuf::newRb(kCodePlotStyle, pLayer->plotStyleName()));
    if (mask & kTransparency)
      append(OdResBuf::newRb(kCodeTransparency, OdInt32(pLayer->transparency().serializeOut())));
  }
  OdDbDictionaryPtr pStates = statesDictionary(m_pDb, OdDb::kForWrite, true);
  if (pStates.isNull())
    return eNullObjectId;
  OdDbXrecordPtr pRecord = OdDbXrecord::cast(pStates->getAt(name, OdDb::kForWrite));
  if (pRecord.isNull())
  {
    pRecord = OdDbXrecord::createObject();
    pStates->setAt(name, pRecord);
  }
  return pRecord->setFromRbChain(pFirst, m_pDb);
}

OdResult OdDbLayerStateManager::restoreLayerState(const OdString& name)
{
  OdDbXrecordPtr pRecord = stateRecord(m_pDb, name);
  if (pRecord.isNull())
    return eKeyNotFound;
  OdResBufPtr pRb = pRecord->rbChain(m_pDb);
  if (pRb.isNull() || pRb->restype() != kCodeMask)
    return eInvalidInput;
  const int mask = pRb->getInt32();
  // One pass over the record, one over the table.
  std::map<OdString, LayerValues> byName;
  LayerValues* pCurrent = nullptr;
  for (pRb = pRb->next(); !pRb.isNull(); pRb = pRb->next())
  {
    switch (pRb->restype())
    {
    case kCodeLayer: {
      OdString key = pRb->getString();
      key.makeUpper();
      pCurrent = &byName[key];
      break;
    }
    case kCodeFlags:
      if (pCurrent)
        pCurrent->flags = pRb->getInt32();
      break;
    case kCodeColor:
      if (pCurrent)
        pCurrent->color = OdUInt32(pRb->getInt32()), pCurrent->hasColor = true;
      break;
    case kCodeLinetype:
      if (pCurrent)
        pCurrent->linetype = pRb->getObjectId(m_pDb);
      break;
    case kCodeLineWeight:
      if (pCurrent)
        pCurrent->lineWeight = pRb->getInt16(), pCurrent->hasLineWeight = true;
      break;
    case kCodePlotStyle:
      if (pCurrent)
        pCurrent->plotStyle = pRb->getString(), pCurrent->hasPlotStyle = true;
      break;
    case kCodeTransparency:
      if (pCurrent)
        pCurrent->transparency = OdUInt32(pRb->getInt32()), pCurrent->hasTransparency = true;
      break;
    default:
      break;
    }
  }
  OdDbSymbolTablePtr pTable = m_pDb->getLayerTableId().safeOpenObject();
  const OdDbObjectId current = m_pDb->getCLAYER();
  for (OdDbSymbolTableIteratorPtr it = pTable->newIterator(); !it->done(); it->step())
  {
    OdDbLayerTableRecordPtr pRead = OdDbLayerTableRecord::cast(it->getRecord());
    if (pRead.isNull())
      continue;
    OdString key = pRead->getName();
    key.makeUpper();
    auto found = byName.find(key);
    if (found == byName.end())
      continue;
    const LayerValues& v = found->second;
    OdDbLayerTableRecordPtr pLayer = it->getRecord(OdDb::kForWrite);
    if (mask & kOn)
      pLayer->setIsOff((v.flags & kFlagOff) != 0);
    // The current layer is never frozen.
    if ((mask & kFrozen) && !(it->getRecordId() == current && (v.flags & kFlagFrozen)))
      pLayer->setIsFrozen((v.flags & kFlagFrozen) != 0);
    if (mask & kLocked)
      pLayer->setIsLocked((v.flags & kFlagLocked) != 0);
    if (mask & kPlot)
      pLayer->setIsPlottable((v.flags & kFlagNoPlot) == 0);
    if (mask & kNewViewport)
      pLayer->setVPDFLT((v.flags & kFlagVpDflt) != 0);
    if ((mask & kColor) && v.hasColor)
    {
      OdCmColor color;
      color.setColor(v.color);
      pLayer->setColor(color);
    }
    if ((mask & kLineType) && !v.linetype.isNull() && !v.linetype.isErased())
      pLayer->setLinetypeObjectId(v.linetype);
    if ((mask & kLineWeight) && v.hasLineWeight)
      pLayer->setLineWeight(OdDb::LineWeight(v.lineWeight));
    if ((mask & kPlotStyle) && v.hasPlotStyle && !v.plotStyle.isEmpty())
      pLayer->setPlotStyleName(v.plotStyle);
    if ((mask & kTransparency) && v.hasTransparency)
    {
      OdCmTransparency transparency;
      transparency.serializeIn(v.transparency);
      pLayer->setTransparency(transparency);
    }
  }
  return eOk;
}

OdResult OdDbLayerStateManager::deleteLayerState(const OdString& name)
{
  OdDbDictionaryPtr pStates = statesDictionary(m_pDb, OdDb::kForRead, false);
  if (pStates.isNull() || !pStates->has(name))
    return eKeyNotFound;
  OdDbObjectPtr pRecord = pStates->getAt(name, OdDb::kForWrite);
  pStates->upgradeOpen();
  pStates->remove(name);
  if (!pRecord.isNull())
    pRecord->erase();
  return eOk;
}

bool OdDbLayerStateManager::hasLayerState(const OdString& name) const { return !stateRecord(m_pDb, name).isNull(); }

OdResult OdDbLayerStateManager::getLayerStateNames(OdArray<OdString>& names, bool, bool) const
{
  names.clear();
  OdDbDictionaryPtr pStates = statesDictionary(m_pDb, OdDb::kForRead, false);
  if (pStates.isNull())
    return eOk;
  for (OdDbDictionaryIteratorPtr it = pStates->newIterator(); !it->done(); it->next())
    names.append(it->name());
  return eOk;
}

int OdDbLayerStateManager::layerStateMask(const OdString& name) const
{
  OdDbXrecordPtr pRecord = stateRecord(m_pDb, name);
  if (pRecord.isNull())
    return 0;
  OdResBufPtr pRb = pRecord->rbChain(m_pDb);
  return !pRb.isNull() && pRb->restype() == kCodeMask ? pRb->getInt32() : 0;
}

OdDbLayerStateManagerPtr OdDbDatabase::getLayerStateManager() const
{
  return OdDbLayerStateManager::create(const_cast<OdDbDatabase*>(this));
}
