#ifndef OD_DB_DXF_FILER_H
#define OD_DB_DXF_FILER_H

// The DXF filer: an object writes its DXF data as (group code, value) items
// through wrXxx calls and reads them back item by item.
//
// Writing, in an object's dxfOutFields (its base class first):
//   OdDbEntity::dxfOutFields(pFiler);
//   pFiler->wrSubclassMarker(OD_T("AcDbCircle"));
//   pFiler->wrPoint3d(10, center());
//   pFiler->wrDouble(40, radius());
//
// Reading, in dxfInFields (the base class first, then the own section):
//   OdResult res = oddbStartDxfSection(OdDbEntity::dxfInFields(pFiler), pFiler, OD_T("AcDbCircle"));
//   if (res != eOk) return res;
//   while (!pFiler->atEOF())
//     switch (pFiler->nextItem())
//     {
//     case 10: pFiler->rdPoint3d(center); break;
//     case 40: radius = pFiler->rdDouble(); break;
//     default: pFiler->pushBackItem(); return eOk;   // the next subclass' items
//     }
//
// nextItem() makes the next item current and answers its group code; the
// rdXxx calls read the current item's value (they throw OdError(eInvalidResBuf)
// when it holds another kind). atSubclassData(name) is true, and consumes the
// marker, when the next item is the group 100 marker of that name; atEOF() is
// true when no item is left, and at the start of extended data (-3/1001)
// when the filer does not pass extended data on.
#include "OdDb.h"
#include "OdDbFiler.h"
#include "OdDbObjectId.h"
#include "OdGeScale3d.h"
#include "OdResBuf.h"
#include "OdRxObject.h"

class OdDbDatabase;
class OdDbDxfFiler;
typedef OdSmartPtr<OdDbDxfFiler> OdDbDxfFilerPtr;

class OdDbDxfFiler : public OdDbFiler
{
public:
  ODRX_DECLARE_MEMBERS(OdDbDxfFiler);

  enum
  {
    kDfltPrec = -1,
    kMaxPrec = 16
  };

  ~OdDbDxfFiler() override;

  // filerType(), database() and dwgVersion() come from OdDbFiler.
  // Whether optional items equal to their default are written (wrXxxOpt).
  virtual bool includesDefaultValues() const { return true; }
  // Default number of significant digits of doubles for text output.
  virtual int precision() const { return m_precision; }
  virtual void setPrecision(int precision) { m_precision = precision; }

  // The one write every wrXxx call ends in. Filers that keep items override it.
  virtual void wrItem(const OdResBuf* pItem) = 0;

  // Writing. groupCode must suit the value; the filer does not check it (the
  // reading side and oddbEntMod do).
  virtual void wrName(int groupCode, const OdString& value);
  virtual void wrString(int groupCode, const OdString& value);
  virtual void wrBool(int groupCode, bool value);
  virtual void wrInt8(int groupCode, OdInt8 value);
  virtual void wrUInt8(int groupCode, OdUInt8 value);
  virtual void wrInt16(int groupCode, OdInt16 value);
  virtual void wrUInt16(int groupCode, OdUInt16 value);
  virtual void wrInt32(int groupCode, OdInt32 value);
  virtual void wrUInt32(int groupCode, OdUInt32 value);
  virtual void wrInt64(int groupCode, OdInt64 value);
  virtual void wrUInt64(int groupCode, OdUInt64 value);
  virtual void wrHandle(int groupCode, OdDbHandle value);
  virtual void wrObjectId(int groupCode, OdDbObjectId value);
  virtual void wrAngle(int groupCode, double value, int precision = kDfltPrec);
  virtual void wrDouble(int groupCode, double value, int precision = kDfltPrec);
  virtual void wrPoint2d(int groupCode, const OdGePoint2d& value, int precision = kDfltPrec);
  virtual void wrPoint3d(int groupCode, const OdGePoint3d& value, int precision = kDfltPrec);
  virtual void wrVector2d(int groupCode, const OdGeVector2d& value, int precision = kDfltPrec);
  virtual void wrVector3d(int groupCode, const OdGeVector3d& value, int precision = kDfltPrec);
  virtual void wrScale3d(int groupCode, const OdGeScale3d& value, int precision = kDfltPrec);
  virtual void wrBinaryChunk(int groupCode, const OdBinaryData& value);
  virtual void wrBinaryChunk(int groupCode, const OdUInt8* pBuffer, OdUInt32 numBytes);
  // Group 100 with the subclass name ("AcDbEntity", "AcDbCircle", ...).
  virtual void wrSubclassMarker(const OdString& subClassName);
  // Group 101 "Embedded Object": the items after it belong to an embedded object.
  virtual void wrEmbeddedObjectStart();
  // Group 999.
  virtual void wrComment(const OdString& comment);

  // Optional items: written unless the value equals the default and the filer
  // leaves defaults out.
  void wrStringOpt(int groupCode, const OdString& value);
  void wrBoolOpt(int groupCode, bool value, bool defaultValue);
  void wrInt8Opt(int groupCode, OdInt8 value, OdInt8 defaultValue);
  void wrInt16Opt(int groupCode, OdInt16 value, OdInt16 defaultValue);
  void wrInt32Opt(int groupCode, OdInt32 value, OdInt32 defaultValue);
  void wrDoubleOpt(int groupCode, double value, double defaultValue = 0.0, int precision = kDfltPrec);
  void wrAngleOpt(int groupCode, double value, double defaultValue = 0.0, int precision = kDfltPrec);
  void wrVector3dOpt(int groupCode, const OdGeVector3d& value,
                     const OdGeVector3d& defaultValue = OdGeVector3d::kZAxis, int precision = kDfltPrec);
  void wrObjectIdOpt(int groupCode, OdDbObjectId value);

  // Reading. The current item is the one the last nextItem() made current.
  // Filers that read items override readItem (null at the end).
  virtual OdResBufPtr readItem();
  // Makes the next item current (a pushed-back item first) and returns its
  // group code; at the end there is no current item and the result is -9999.
  virtual int nextItem();
  // The same, copying the item into pRb (type and value).
  int nextItem(OdResBuf* pRb);
  // The next item as a new buffer (null at the end).
  virtual OdResBufPtr nextRb();
  // The next nextItem() returns the current item again.
  virtual void pushBackItem();
  virtual bool atEOF();
  // At the end of the object's own data: no item left, or extended data begins.
  virtual bool atEndOfObject();
  virtual bool atExtendedData();
  // True, consuming the marker, when the next item is group 100 with this name.
  virtual bool atSubclassData(const OdString& subClassName);
  // The same for a marker named by a literal: made a string only when missed.
  bool atSubclassData(const OdChar* subClassName);
  // The marker the last atSubclassData that answered false asked for, and
  // the item that came instead (null at the end); false when none did.
  bool lastMissedMarker(OdString& subClassName, const OdResBuf*& pInstead) const;
  // True, consuming it, when the next item is the embedded-object start (101).
  virtual bool atEmbeddedObjectStart();
  // The current item (null before the first nextItem and at the end).
  const OdResBuf* currentItem() const { return m_pCurrent.get(); }
  int currentGroupCode() const;

  // Values of the current item.
  OdString rdString();
  void rdString(OdString& value) { value = rdString(); }
  bool rdBool();
  OdInt8 rdInt8();
  OdUInt8 rdUInt8() { return static_cast<OdUInt8>(rdInt8()); }
  OdInt16 rdInt16();
  OdUInt16 rdUInt16() { return static_cast<OdUInt16>(rdInt16()); }
  OdInt32 rdInt32();
  OdUInt32 rdUInt32() { return static_cast<OdUInt32>(rdInt32()); }
  OdInt64 rdInt64();
  OdUInt64 rdUInt64() { return static_cast<OdUInt64>(rdInt64()); }
  double rdDouble();
  void rdDouble(double& value) { value = rdDouble(); }
  double rdAngle();
  OdDbHandle rdHandle();
  OdDbObjectId rdObjectId();
  void rdPoint2d(OdGePoint2d& value);
  void rdPoint3d(OdGePoint3d& value);
  void rdVector2d(OdGeVector2d& value);
  void rdVector3d(OdGeVector3d& value);
  void rdScale3d(OdGeScale3d& value);
  void rdBinaryChunk(OdBinaryData& value);
  OdGePoint3d rdPoint3d() { OdGePoint3d p; rdPoint3d(p); return p; }
  OdGeVector3d rdVector3d() { OdGeVector3d v; rdVector3d(v); return v; }

  // Angles of DXF files are in degrees: rdAngle answers radians.
  void setAnglesInDegrees(bool degrees) { m_anglesInDegrees = degrees; }

  // Answered by nextItem() at the end of the data.
  static constexpr int kEndOfData = -9999;

protected:
  OdDbDxfFiler();
  // Throws OdError(eInvalidResBuf) when there is no current item.
  const OdResBuf& current() const;
  // Forgets the current and the pushed-back item (a new input begins).
  void resetReading();

private:
  // atSubclassData for the name, given as a string when it is one.
  bool atMarker(const OdChar* name, const OdString* asString);

  OdResBufPtr m_pCurrent;
  OdResBufPtr m_pPushedBack;
  OdString m_missedMarker;
  const OdResBuf* m_pMissedAt = nullptr;
  int m_precision = kDfltPrec;
  bool m_anglesInDegrees = false;
};

// The DXF filer over a result-buffer chain: writes append items to a chain,
// reads walk one. Extended data (-3 and everything after) is passed through
// when written; reading stops at it (atEOF) unless readExtendedData is set.
class OdDbResBufDxfFiler : public OdDbDxfFiler
{
public:
  ODRX_DECLARE_MEMBERS(OdDbResBufDxfFiler);

  static OdSmartPtr<OdDbResBufDxfFiler> createObject(OdDbDatabase* pDb,
                                                     OdDb::FilerType filerType = OdDb::kBagFiler);

  ~OdDbResBufDxfFiler() override;

  OdDb::FilerType filerType() const override { return m_filerType; }
  OdDbDatabase* database() const override { return m_pDb; }
  void setDatabase(OdDbDatabase* pDb) { m_pDb = pDb; }
  void setFilerType(OdDb::FilerType filerType) { m_filerType = filerType; }

  // Writing: items are copied onto the end of the written chain.
  void wrItem(const OdResBuf* pItem) override;
  // The written chain (null when nothing was written).
  OdResBufPtr chain() const { return m_pHead; }
  // Gives the written chain away and starts a new one.
  OdResBufPtr detachChain();

  // Reading: start at pFirst (the chain is not copied: keep it alive).
  void setReadChain(const OdResBuf* pFirst, bool readExtendedData = false);
  OdResBufPtr readItem() override;
  bool atEOF() override;

protected:
  OdDbResBufDxfFiler();

private:
  OdDbDatabase* m_pDb = nullptr;
  OdDb::FilerType m_filerType = OdDb::kBagFiler;
  OdResBufPtr m_pHead;
  OdResBuf* m_pTail = nullptr;
  OdResBufPtr m_pRead;  // next item to read
  bool m_readExtendedData = false;
};
typedef OdSmartPtr<OdDbResBufDxfFiler> OdDbResBufDxfFilerPtr;

// The start of an object's own DXF section, after its base class's items
// were read with baseResult: that result when it is not eOk, else eOk when
// the section's marker comes next (and is consumed), else eBadSubclassMarker.
inline OdResult oddbStartDxfSection(OdResult baseResult, OdDbDxfFiler* pFiler, const OdString& marker)
{
  if (baseResult != eOk)
    return baseResult;
  return pFiler->atSubclassData(marker) ? eOk : eBadSubclassMarker;
}
inline OdResult oddbStartDxfSection(OdResult baseResult, OdDbDxfFiler* pFiler, const OdChar* marker)
{
  if (baseResult != eOk)
    return baseResult;
  return pFiler->atSubclassData(marker) ? eOk : eBadSubclassMarker;
}

// The object's DXF data as a chain: -1 (the id), 0 (the DXF class name), then
// the object's dxfOutFields (5 handle, 330 owner, group 100 subclass sections),
// then, when regAppName is given, -3 and the extended data of that registered
// application ("*": of every application). Null for a null id or an object
// that cannot be opened.
OdResBufPtr oddbEntGet(const OdDbObjectId& id, const OdString& regAppName = OdString::kEmpty);

// Writes an edited chain back into the object. The chain must begin like
// oddbEntGet's (-1 of this object, 0 of its DXF class); each item must hold a
// value of its group code's kind. The chain is applied to a copy of the
// object first; only when the whole chain reads cleanly is the copy's state
// taken over, so a refused chain changes nothing. Results: eOk; eNullObjectId;
// eInvalidResBuf (empty chain, wrong kind, -1 of another object); eWrongObjectType
// (0 of another class); eInvalidLayer, eKeyNotFound (unknown linetype, text
// style or other named record); eInvalidInput (bad colour index or value out
// of range); or the result of the object's dxfInFields. The object may be
// open for write by the caller already.
OdResult oddbEntMod(const OdDbObjectId& id, const OdResBuf* pChain);

#endif
