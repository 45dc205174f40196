#ifndef OD_DB_ANNOTATIVE_OBJECT_PE_H
#define OD_DB_ANNOTATIVE_OBJECT_PE_H

// The annotative flag of objects that can be annotative: texts, multiline
// texts, dimensions, multileaders, hatches and block references, and the
// text style, dimension style and block table records. Objects of other
// classes have no extension (callers treat them as not annotative).
//
// The flag is kept in extended data of the application "AcadAnnotative":
//   1001 "AcadAnnotative", 1000 "AnnotativeData", 1002 "{", 1070 1 (version),
//   1070 flag, 1002 "}"
// An object without that data is not annotative. Setting the flag registers
// the application in the object's database and needs the object open for write.
//
//   if (OdDbAnnotativeObjectPEPtr pAnno = OdDbAnnotativeObjectPE::cast(pStyle))
//     pAnno->setAnnotative(pStyle, true);
#include "OdDbObject.h"
#include "OdRxObject.h"

#define ODDB_ANNOTATIVE_APPNAME OD_T("AcadAnnotative")

class OdDbAnnotativeObjectPE : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbAnnotativeObjectPE);

  virtual bool annotative(const OdDbObject* pObject) const;
  // eOk, or the error of the change (eNullObjectPointer for a null object).
  virtual OdResult setAnnotative(OdDbObject* pObject, const bool bAnnotative);
  // Takes the flag of the object's style (text style of a text or multiline
  // text, dimension style of a dimension); bUpdated tells whether it changed.
  // eNotApplicable for objects without a style, eKeyNotFound when the style
  // does not open.
  virtual OdResult setFromStyle(OdDbObject* pObject, bool& bUpdated);
  // Nothing to reset here (annotation scales are not kept); eOk.
  virtual OdResult resetScaleDependentProperties(OdDbObject* pObject);
};
typedef OdSmartPtr<OdDbAnnotativeObjectPE> OdDbAnnotativeObjectPEPtr;

#endif
