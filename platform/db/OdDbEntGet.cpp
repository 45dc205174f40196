// oddbEntGet and oddbEntMod: an object's DXF data as a result-buffer chain,
// and an edited chain written back without half-applied changes.
#include "OdDbDxfFiler.h"

#include "OdDbDatabase.h"
#include "OdDbDxfFile.h"
#include "OdDbLineWeightUtils.h"
#include "OdDbObject.h"
#include "OdDbSymbolTable.h"
#include "OdRxClass.h"

namespace
{
// Whether name is a record of the table that tableIdOf answers.
bool isRecordName(OdDbDatabase* pDb, OdDbObjectId (OdDbDatabase::*tableIdOf)() const, const OdString& name)
{
  const OdDbObjectId tableId = pDb ? (pDb->*tableIdOf)() : OdDbObjectId();
  if (tableId.isNull())
    return true;  // nothing to check against
  OdSmartPtr<OdDbSymbolTable> pTable = OdDbSymbolTable::cast(tableId.openObject(OdDb::kForRead));
  return pTable.isNull() || pTable->has(name);
}

// What groups 6, 7 and 8 mean in a subclass section: only these sections
// use them as linetype, text style and layer names (others use them for text).
struct NameSection
{
  const OdChar* marker;
  bool layer8, linetype6, textStyle7;
};
const NameSection kNameSections[] = {
  {OD_T("AcDbEntity"), true, true, false},
  {OD_T("AcDbLayerTableRecord"), false, true, false},
  {OD_T("AcDbText"), false, false, true},
  {OD_T("AcDbMText"), false, false, true},
  {OD_T("AcDbArcAlignedText"), false, false, true},
};

const NameSection* nameSectionOf(const OdString& marker)
{
  for (const NameSection& s : kNameSections)
    if (marker == s.marker)
      return &s;
  return nullptr;
}

// The checks made before anything is applied: value kinds, names of records
// the object refers to, colour indexes and lineweights.
OdResult checkItems(OdDbDatabase* pDb, const OdResBuf* pFirst)
{
  bool inXData = false;
  // An xrecord's data is free: its items (a 100 among them) are not checked.
  bool freeData = false;
  const NameSection* pSection = nullptr;
  for (const OdResBuf* p = pFirst; p; p = p->nextPtr())
  {
    const int code = p->restype();
    if (code == -3)
    {
      inXData = true;
      continue;
    }
    if (!p->isValueOfCodeKind())
      return eInvalidResBuf;
    if (inXData)
    {
      if (code < 1000 || code > 1071)
        return eInvalidResBuf;
      continue;
    }
    if (freeData)
      continue;
    if (code == 100)
    {
      pSection = nameSectionOf(p->getString());
      freeData = p->getString() == OD_T("AcDbXrecord");
      continue;
    }
    switch (code)
    {
    case 8:
      if (pSection && pSection->layer8 && !isRecordName(pDb, &OdDbDatabase::getLayerTableId, p->getString()))
        return eInvalidLayer;
      break;
    case 6:
    {
      if (!pSection || !pSection->linetype6)
        break;
      const OdString& name = p->getString();
      if (name.iCompare(OD_T("ByLayer")) != 0 && name.iCompare(OD_T("ByBlock")) != 0 &&
          !isRecordName(pDb, &OdDbDatabase::getLinetypeTableId, name))
        return eKeyNotFound;
      break;
    }
    case 7:
      if (pSection && pSection->textStyle7 && !isRecordName(pDb, &OdDbDatabase::getTextStyleTableId, p->getString()))
        return eKeyNotFound;
      break;
    case 62:
    {
      const OdInt16 index = p->getInt16();
      if (index < -255 || index > 257)
        return eInvalidInput;
      break;
    }
    case 370:
      if (!oddbIsValidLineWeight(p->getInt16()))
        return eInvalidInput;
      break;
    case 440:
    {
      const OdUInt32 method = static_cast<OdUInt32>(p->getInt32()) >> 24;
      if (method > 2)
        return eInvalidInput;
      break;
    }
    default:
      break;
    }
  }
  return eOk;
}

// Extended data of the chain, one chain per application (each led by its 1001).
OdResult splitXData(OdDbDatabase* pDb, const OdResBuf* pMarker, OdArray<OdResBufPtr>& apps)
{
  OdResBufPtr pCurrent;
  OdResBuf* pTail = nullptr;
  for (const OdResBuf* p = pMarker ? pMarker->nextPtr() : nullptr; p; p = p->nextPtr())
  {
    if (p->restype() == 1001)
    {
      if (!isRecordName(pDb, &OdDbDatabase::getRegAppTableId, p->getString()))
        return eKeyNotFound;
      pCurrent = p->copyRb();
      pTail = pCurrent.get();
      apps.append(pCurrent);
      continue;
    }
    if (!pTail)
      return eInvalidResBuf;  // items before the first application name
    pTail = pTail->setNext(p->copyRb());
  }
  return eOk;
}
} // namespace

OdResBufPtr oddbEntGet(const OdDbObjectId& id, const OdString& regAppName)
{
  if (id.isNull())
    return OdResBufPtr();
  OdDbObjectPtr pObj = id.openObject(OdDb::kForRead);
  if (pObj.isNull())
    return OdResBufPtr();
  OdDbResBufDxfFilerPtr pFiler = OdDbResBufDxfFiler::createObject(id.database(), OdDb::kBagFiler);
  pFiler->wrObjectId(-1, id);
  pFiler->wrName(0, OdDbDxfFile::recordNameOf(pObj));
  pFiler->wrHandle(5, id.getHandle());
  const OdDbObjectId xDict = pObj->extensionDictionary();
  if (!xDict.isNull())
  {
    pFiler->wrString(102, OD_T("{ACAD_XDICTIONARY"));
    pFiler->wrObjectId(360, xDict);
    pFiler->wrString(102, OD_T("}"));
  }
  pFiler->wrObjectId(330, pObj->ownerId());
  pObj->dxfOutFields(pFiler);
  if (!regAppName.isEmpty())
  {
    OdResBufPtr pXData = pObj->xData(regAppName == OD_T("*") ? OdString() : regAppName);
    if (!pXData.isNull())
    {
      pFiler->wrItem(OdResBuf::newRb(-3));
      for (const OdResBuf* p = pXData.get(); p; p = p->nextPtr())
        pFiler->wrItem(p);
    }
  }
  return pFiler->detachChain();
}

OdResult oddbEntMod(const OdDbObjectId& id, const OdResBuf* pChain)
{
  if (id.isNull())
    return eNullObjectId;
  if (!pChain)
    return eInvalidResBuf;
  OdDbDatabase* pDb = id.database();

  try
  {
    OdResult res = checkItems(pDb, pChain);
    if (res != eOk)
      return res;
    const OdResBuf* pMarker = nullptr;
    for (const OdResBuf* p = pChain; p; p = p->nextPtr())
      if (p->restype() == -3)
      {
        pMarker = p;
        break;
      }
    OdArray<OdResBufPtr> apps;
    res = splitXData(pDb, pMarker, apps);
    if (res != eOk)
      return res;

    // The object: as the caller has it open for write, or opened here.
    OdDbObjectPtr pObj;
    OdDbObject* pResident = odDbObjectOf(id);
    if (pResident && pResident->isWriteEnabled())
      pObj = pResident;
    else
    {
      res = id.openObject(pObj, OdDb::kForWrite);
      if (res != eOk)
        return res;
      if (pObj.isNull())
        return eNullObjectPointer;
    }

    // The head: -1 must name this object, 0 its class; handle, owner and
    // the reactor and extension-dictionary groups are not edited.
    const OdResBuf* pData = pChain;
    int controlDepth = 0;
    for (; pData; pData = pData->nextPtr())
    {
      const int code = pData->restype();
      if (code == 100 || code == -3)
        break;
      if (code == 102)
      {
        const OdString& text = pData->getString();
        controlDepth += (!text.isEmpty() && text[0] == L'{') ? 1 : (text == OD_T("}") ? -1 : 0);
        continue;
      }
      if (controlDepth > 0)
        continue;
      if (code == -1)
      {
        const OdDbObjectId named = pData->getObjectId(pDb);
        if (named != id && pData->getHandle() != id.getHandle())
          return eInvalidResBuf;
      }
      else if (code == 0)
      {
        if (pData->getString().iCompare(OdDbDxfFile::recordNameOf(pObj)) != 0)
          return eWrongObjectType;
      }
      else if (code == 5)
      {
        if (pData->getHandle() != id.getHandle())
          return eInvalidResBuf;
      }
      else if (code != 330 && code != 360)
        break;  // an item of the object's own data without subclass marker
    }

    // Apply to a copy first; only a clean read reaches the object.
    OdDbObjectPtr pCopy = OdDbObject::cast(pObj->isA()->create());
    if (pCopy.isNull())
      return eNotApplicable;
    pCopy->copyFrom(pObj);
    OdDbResBufDxfFilerPtr pFiler = OdDbResBufDxfFiler::createObject(pDb, OdDb::kBagFiler);
    pFiler->setReadChain(pData, false);
    res = pCopy->dxfInFields(pFiler);
    if (res != eOk)
      return res;
    if (!pFiler->atEOF())
      return eInvalidDxfCode;  // items the object did not take

    pObj->copyFrom(pCopy);
    for (const OdResBufPtr& pApp : apps)
      pObj->setXData(pApp);
    return eOk;
  }
  catch (const OdError& e)
  {
    return e.code() == eOk ? eInvalidInput : e.code();
  }
}
