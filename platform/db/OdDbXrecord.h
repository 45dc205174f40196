#ifndef OD_DB_XRECORD_H
#define OD_DB_XRECORD_H

// A record of arbitrary DXF data (a result-buffer chain), usually kept in a
// dictionary.
#include "OdDbObject.h"

class OdDbXrecord : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(OdDbXrecord);

  // A copy of the data (null when empty).
  OdResBufPtr rbChain(OdDbDatabase* pDb = nullptr, OdResult* pStatus = nullptr) const;
  // Replaces the data with a copy of the chain (eInvalidResBuf when an item's
  // value does not fit its group code; nothing changes then).
  OdResult setFromRbChain(const OdResBuf* pRb, OdDbDatabase* pDb = nullptr);
  bool isXlateReferences() const;
  void setXlateReferences(bool translate);
  OdDb::DuplicateRecordCloning mergeStyle() const override;
  void setMergeStyle(OdDb::DuplicateRecordCloning mergeStyle);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbXrecord();

private:
  OdResBufPtr m_pData;
  OdUInt8 m_mergeStyle = OdDb::kDrcIgnore;
  bool m_xlate = true;
};
typedef OdSmartPtr<OdDbXrecord> OdDbXrecordPtr;

// Filing of result-buffer chains inside records (extended data, xrecords):
// count, then per item its group code and value in the kind it holds.
void odDbWriteResBufChain(OdDbDwgFiler* pFiler, const OdResBuf* pRb);
OdResBufPtr odDbReadResBufChain(OdDbDwgFiler* pFiler);

#endif
