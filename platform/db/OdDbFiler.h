#ifndef OD_DB_FILER_H
#define OD_DB_FILER_H

// Filers: the streams that objects write their fields into (dwgOutFields)
// and read them back from (dwgInFields). One set of calls serves every kind
// of filer (file, undo, copy, deep clone, wblock clone).
//
// The database's filers (OdDbTaggedFiler.h) tag every field with its kind: a
// read that asks for another kind than the one written throws OdError
// (eInvalidDrawing) naming both kinds, and so does a read past the end of the
// record (eEndOfObject). Object ids are written as handles and read back
// through the filer's database (or, for clone filers, its id mapping); a
// handle that the database does not know reads as the null id.
#include "OdDb.h"
#include "OdDbHandle.h"
#include "OdDbObjectId.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"
#include "OdGeScale3d.h"
#include "OdGeVector2d.h"
#include "OdGeVector3d.h"
#include "OdError.h"
#include "OdRxObject.h"

#include <initializer_list>

class OdDbDatabase;
class OdDbIdMapping;
class OdDbObject;
class OdDbTaggedFiler;

// The largest coordinate a drawing holds: beyond it, lengths and products
// of coordinates are no numbers and tessellation cannot work. Readers of
// outside data refuse larger coordinates and numbers that are not finite.
const double kOdDbMaxCoordinate = 1e100;

// The room to reserve for a count read from a filer before its items are
// read: a damaged count must not ask for gigabytes, so larger lists grow as
// their items come (and a count beyond the data fails when the data ends).
inline unsigned int odDbReserveForCount(OdInt64 count)
{
  return count <= 0 ? 0u : count < 4096 ? static_cast<unsigned int>(count) : 4096u;
}

// An enumeration value read from outside data: refused with eInvalidDrawing
// (the text names what it is) unless first <= value <= last, so that no
// value outside the enumeration is ever stored.
template <class E>
E odDbCheckedEnum(OdInt64 value, E first, E last, const wchar_t* what)
{
  if (value < static_cast<OdInt64>(first) || value > static_cast<OdInt64>(last))
    throw OdError(eInvalidDrawing, OdString().format(L"%ls %lld is out of range", what, static_cast<long long>(value)));
  return static_cast<E>(value);
}

// The same for an enumeration whose values are not one run.
template <class E>
E odDbCheckedEnumOf(OdInt64 value, std::initializer_list<E> values, const wchar_t* what)
{
  for (E e : values)
    if (value == static_cast<OdInt64>(e))
      return e;
  throw OdError(eInvalidDrawing, OdString().format(L"%ls %lld is out of range", what, static_cast<long long>(value)));
}

class OdDbFiler : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbFiler);

  virtual OdDb::FilerType filerType() const = 0;
  // eOk until an error was set; readers of a failed filer stop.
  OdResult filerStatus() const { return m_status; }
  virtual void resetFilerStatus();
  // Records the first error (later ones do not replace it) with its text.
  virtual void setError(OdResult status, const OdString& text = OdString());
  virtual OdString errorText() const;
  virtual OdDbDatabase* database() const = 0;
  virtual OdDb::DwgVersion dwgVersion(OdDb::MaintReleaseVer* pMaintReleaseVer = nullptr) const;

protected:
  OdDbFiler() = default;

private:
  OdResult m_status = eOk;
  OdString m_errorText;
};

class OdDbDwgFiler : public OdDbFiler
{
public:
  ODRX_DECLARE_MEMBERS(OdDbDwgFiler);

  // Positions are byte offsets in the object's stream.
  virtual void seek(OdInt64 offset, OdDb::FilerSeekType seekType) = 0;
  virtual OdUInt64 tell() const = 0;
  // The bytes left to read, a bound for a length read before its data (the
  // largest number when the filer cannot tell).
  virtual OdUInt64 bytesLeft() const { return ~static_cast<OdUInt64>(0); }

  virtual bool rdBool() = 0;
  virtual OdInt8 rdInt8() = 0;
  virtual OdUInt8 rdUInt8() = 0;
  virtual OdInt16 rdInt16() = 0;
  virtual OdUInt16 rdUInt16() = 0;
  virtual OdInt32 rdInt32() = 0;
  virtual OdUInt32 rdUInt32() = 0;
  virtual OdInt64 rdInt64() = 0;
  virtual OdUInt64 rdUInt64() = 0;
  virtual double rdDouble() = 0;
  // Angles are doubles in the stream.
  virtual double rdAngle() { return rdDouble(); }
  virtual OdString rdString() = 0;
  // Reads exactly numBytes written by one wrBytes of the same length.
  virtual void rdBytes(void* buffer, OdUInt32 numBytes) = 0;
  virtual void* rdAddress() = 0;
  virtual OdGePoint2d rdPoint2d() = 0;
  virtual OdGePoint3d rdPoint3d() = 0;
  virtual OdGeVector2d rdVector2d() = 0;
  virtual OdGeVector3d rdVector3d() = 0;
  virtual OdGeScale3d rdScale3d() = 0;
  virtual double rdThickness() = 0;
  virtual OdGeVector3d rdExtrusion() = 0;
  virtual OdDbHandle rdDbHandle() = 0;
  virtual OdDbObjectId rdSoftOwnershipId() = 0;
  virtual OdDbObjectId rdHardOwnershipId() = 0;
  virtual OdDbObjectId rdSoftPointerId() = 0;
  virtual OdDbObjectId rdHardPointerId() = 0;

  virtual void wrBool(bool value) = 0;
  virtual void wrInt8(OdInt8 value) = 0;
  virtual void wrUInt8(OdUInt8 value) = 0;
  virtual void wrInt16(OdInt16 value) = 0;
  virtual void wrUInt16(OdUInt16 value) = 0;
  virtual void wrInt32(OdInt32 value) = 0;
  virtual void wrUInt32(OdUInt32 value) = 0;
  virtual void wrInt64(OdInt64 value) = 0;
  virtual void wrUInt64(OdUInt64 value) = 0;
  virtual void wrDouble(double value) = 0;
  virtual void wrAngle(double value) { wrDouble(value); }
  virtual void wrString(const OdString& value) = 0;
  virtual void wrBytes(const void* buffer, OdUInt32 numBytes) = 0;
  virtual void wrAddress(const void* value) = 0;
  virtual void wrPoint2d(const OdGePoint2d& value) = 0;
  virtual void wrPoint3d(const OdGePoint3d& value) = 0;
  virtual void wrVector2d(const OdGeVector2d& value) = 0;
  virtual void wrVector3d(const OdGeVector3d& value) = 0;
  virtual void wrScale3d(const OdGeScale3d& value) = 0;
  virtual void wrThickness(double value) = 0;
  virtual void wrExtrusion(const OdGeVector3d& value) = 0;
  virtual void wrDbHandle(const OdDbHandle& value) = 0;
  virtual void wrSoftOwnershipId(const OdDbObjectId& id) = 0;
  virtual void wrHardOwnershipId(const OdDbObjectId& id) = 0;
  virtual void wrSoftPointerId(const OdDbObjectId& id) = 0;
  virtual void wrHardPointerId(const OdDbObjectId& id) = 0;

  // Clone filers collect references to follow; other filers ignore them.
  virtual void addReference(OdDbObjectId id, OdDb::ReferenceType refType);

  // The id mapping of a clone filer (null for the others).
  virtual OdDbIdMapping* idMapping() const { return nullptr; }

  // Told by OdDbObject::dwgOut/dwgIn which object is written or read.
  virtual void objectWritten(const OdDbObject* pObject);
  virtual void objectRead(OdDbObject* pObject);

  // The database's own filer, whose reads no class overrides, when this is
  // one (OdDbTaggedFiler::create); null for every other filer. Readers of
  // fixed-size fields read them through it in one bounded step
  // (OdDbTaggedFiler::readFixed, OdDbDwgFieldsIn).
  OdDbTaggedFiler* plainTaggedFiler() const { return m_pPlainTagged; }

protected:
  OdDbDwgFiler() = default;

  OdDbTaggedFiler* m_pPlainTagged = nullptr;
};

// A list of owned ids: its count, then each id as a hard owner. A file
// leaves the erased ones out. Reading leaves null ids out and answers false,
// reading no id, for a negative count.
void odDbWriteOwnedIds(OdDbDwgFiler* pFiler, const OdDbObjectIdArray& ids);
bool odDbReadOwnedIds(OdDbDwgFiler* pFiler, OdDbObjectIdArray& ids);

// A merge style (OdDb::DuplicateRecordCloning) read from outside data, kept
// as its byte: refused like any enumeration value outside its range.
inline OdUInt8 odDbCheckedMergeStyle(OdInt64 value)
{
  return OdUInt8(odDbCheckedEnum(value, OdDb::kDrcNotApplicable, OdDb::kDrcUnmangleName, L"the merge style"));
}

// The rest of a dwgInFields once its base class's fields were read with
// baseResult: readOwn() reads the class's own fields only when that was eOk,
// and the answer is then the filer's status.
template <class F>
OdResult oddbReadOwnDwgFields(OdResult baseResult, OdDbDwgFiler* pFiler, F readOwn)
{
  if (baseResult != eOk)
    return baseResult;
  readOwn();
  return pFiler->filerStatus();
}

// The reading members of a filer that reads every kind itself.
#define ODDB_DWG_FILER_READ_OVERRIDES                                                              \
  bool rdBool() override;                                                                          \
  OdInt8 rdInt8() override;                                                                        \
  OdUInt8 rdUInt8() override;                                                                      \
  OdInt16 rdInt16() override;                                                                      \
  OdUInt16 rdUInt16() override;                                                                    \
  OdInt32 rdInt32() override;                                                                      \
  OdUInt32 rdUInt32() override;                                                                    \
  OdInt64 rdInt64() override;                                                                      \
  OdUInt64 rdUInt64() override;                                                                    \
  double rdDouble() override;                                                                      \
  OdString rdString() override;                                                                    \
  void rdBytes(void* buffer, OdUInt32 numBytes) override;                                          \
  void* rdAddress() override;                                                                      \
  OdGePoint2d rdPoint2d() override;                                                                \
  OdGePoint3d rdPoint3d() override;                                                                \
  OdGeVector2d rdVector2d() override;                                                              \
  OdGeVector3d rdVector3d() override;                                                              \
  OdGeScale3d rdScale3d() override;                                                                \
  double rdThickness() override;                                                                   \
  OdGeVector3d rdExtrusion() override;                                                             \
  OdDbHandle rdDbHandle() override;                                                                \
  OdDbObjectId rdSoftOwnershipId() override;                                                       \
  OdDbObjectId rdHardOwnershipId() override;                                                       \
  OdDbObjectId rdSoftPointerId() override;                                                         \
  OdDbObjectId rdHardPointerId() override

typedef OdSmartPtr<OdDbFiler> OdDbFilerPtr;
typedef OdSmartPtr<OdDbDwgFiler> OdDbDwgFilerPtr;

#endif
