#include "OdDbAnnotativeObjectPE.h"

#include "OdDbDatabase.h"
#include "OdDbDimension.h"
#include "OdDbMText.h"
#include "OdDbText.h"
#include "OdResBuf.h"
#include "OdRxClass.h"

ODRX_NO_CONS_DEFINE_MEMBERS(OdDbAnnotativeObjectPE, OdRxObject)

namespace
{
const OdChar* const kAnnotativeData = OD_T("AnnotativeData");
const int kXdString = 1000;
const int kXdControl = 1002;
const int kXdInt16 = 1070;

// The flag of an "AcadAnnotative" chain: 1001, 1000 "AnnotativeData", 1002 "{",
// 1070 version, 1070 flag, 1002 "}". Anything else reads as not annotative.
bool flagOf(const OdResBuf* pRb)
{
  if (!pRb || pRb->restype() != OdResBuf::kDxfRegAppName)
    return false;
  pRb = pRb->nextPtr();
  if (!pRb || pRb->restype() != kXdString || pRb->getString() != kAnnotativeData)
    return false;
  pRb = pRb->nextPtr();
  if (!pRb || pRb->restype() != kXdControl)
    return false;
  pRb = pRb->nextPtr();  // version
  if (!pRb || pRb->restype() != kXdInt16)
    return false;
  pRb = pRb->nextPtr();
  return pRb && pRb->restype() == kXdInt16 && pRb->getInt16() != 0;
}

OdDbObjectId styleIdOf(const OdDbObject* pObject)
{
  if (OdDbText* pText = OdDbText::cast(pObject).get())
    return pText->textStyle();
  if (OdDbMText* pMText = OdDbMText::cast(pObject).get())
    return pMText->textStyle();
  if (OdDbDimension* pDim = OdDbDimension::cast(pObject).get())
    return pDim->dimensionStyle();
  return OdDbObjectId();
}

bool hasStyle(const OdDbObject* pObject)
{
  return pObject->isKindOf(OdDbText::desc()) || pObject->isKindOf(OdDbMText::desc()) ||
         pObject->isKindOf(OdDbDimension::desc());
}
} // namespace

bool OdDbAnnotativeObjectPE::annotative(const OdDbObject* pObject) const
{
  if (!pObject)
    return false;
  OdResBufPtr pXd = pObject->xData(ODDB_ANNOTATIVE_APPNAME);
  return flagOf(pXd.get());
}

OdResult OdDbAnnotativeObjectPE::setAnnotative(OdDbObject* pObject, const bool bAnnotative)
{
  if (!pObject)
    return eNullObjectPointer;
  try
  {
    if (OdDbDatabase* pDb = pObject->database())
      pDb->newRegApp(ODDB_ANNOTATIVE_APPNAME);
    OdResBufPtr pXd = OdResBuf::newRb(OdResBuf::kDxfRegAppName, ODDB_ANNOTATIVE_APPNAME);
    OdResBuf* pLast = pXd.get();
    pLast = pLast->setNext(OdResBuf::newRb(kXdString, kAnnotativeData));
    pLast = pLast->setNext(OdResBuf::newRb(kXdControl, OD_T("{")));
    pLast = pLast->setNext(OdResBuf::newRb(kXdInt16, OdInt16(1)));
    pLast = pLast->setNext(OdResBuf::newRb(kXdInt16, OdInt16(bAnnotative ? 1 : 0)));
    pLast->setNext(OdResBuf::newRb(kXdControl, OD_T("}")));
    pObject->setXData(pXd);
  }
  catch (const OdError& e)
  {
    return e.code();
  }
  return eOk;
}

OdResult OdDbAnnotativeObjectPE::setFromStyle(OdDbObject* pObject, bool& bUpdated)
{
  bUpdated = false;
  if (!pObject)
    return eNullObjectPointer;
  if (!hasStyle(pObject))
    return eNotApplicable;
  OdDbObjectPtr pStyle = styleIdOf(pObject).openObject();
  if (pStyle.isNull())
    return eKeyNotFound;
  OdDbAnnotativeObjectPEPtr pStylePE = OdDbAnnotativeObjectPE::cast(pStyle);
  const bool styleFlag = pStylePE.isNull() ? false : pStylePE->annotative(pStyle);
  if (styleFlag == annotative(pObject))
    return eOk;
  OdResult res = setAnnotative(pObject, styleFlag);
  bUpdated = res == eOk;
  return res;
}

OdResult OdDbAnnotativeObjectPE::resetScaleDependentProperties(OdDbObject* pObject)
{
  return pObject ? eOk : eNullObjectPointer;
}
