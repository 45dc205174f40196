#ifndef OD_RES_BUF_H
#define OD_RES_BUF_H

// Result buffers: one typed value with its group code (restype) and a link to
// the next buffer. Chains of them carry DXF data, extended data and system
// variable values.
//
//   OdResBufPtr pXd = OdResBuf::newRb(1001, OD_T("ACAD"));
//   pXd->setNext(OdResBuf::newRb(1000, OD_T("DSTYLE")));
//
// A buffer keeps the value in the kind it was set with; the kind its group
// code expects is OdDxfCode::_getType(restype()). Getters of another kind throw
// OdError(eInvalidResBuf), except that the integer getters read any integer
// kind (truncated to their width), getDouble reads integers too, getBool reads
// integers as "non-zero", getHandle reads object ids and hexadecimal text.
#include "OdArray.h"
#include "OdDbHandle.h"
#include "OdDbObjectId.h"
#include "OdDxfCode.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"
#include "OdGeVector2d.h"
#include "OdGeVector3d.h"
#include "OdRxObject.h"
#include "OdString.h"

class OdResBuf;
typedef OdSmartPtr<OdResBuf> OdResBufPtr;
class OdDbDatabase;

class OdResBuf : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdResBuf);

  // Type codes of values that are not DXF group codes.
  enum ValueType
  {
    kRtNone = 5000,
    kRtDouble = 5001,
    kRtReal = 5001,
    kRtPoint = 5002,
    kRtInt16 = 5003,
    kRtShort = 5003,
    kRtAngle = 5004,
    kRtString = 5005,
    kRtEntName = 5006,
    kRtPickSet = 5007,
    kRtOrient = 5008,
    kRt3dPoint = 5009,
    kRtInt32 = 5010,
    kRtLong = 5010,
    kRtColor = 5011,
    kRtVoid = 5014,
    kRtListBeg = 5016,
    kRtListEnd = 5017,
    kRtDote = 5018,
    kRtNil = 5019,
    kRtT = 5021,
    kRtResBuf = 5023,
    kRtModeless = 5027,
    kRtInt64 = 5031,
    kRtInt8 = 280,
    kRtBool = 290,
    kRtBinaryChunk = 310,
    kDxfRegAppName = 1001
  };

  // The kind of the value a buffer holds (what its setter stored).
  enum DataKind
  {
    kNoValue = 0,
    kStringValue,
    kBoolValue,
    kInt8Value,
    kInt16Value,
    kInt32Value,
    kInt64Value,
    kDoubleValue,
    kPointValue,
    kBinaryValue,
    kObjectIdValue
  };

  ~OdResBuf() override;

  static OdResBufPtr newRb(int restype = kRtNone);
  static OdResBufPtr newRb(int restype, const OdString& value);
  static OdResBufPtr newRb(int restype, const OdChar* value);
  static OdResBufPtr newRb(int restype, const char* value);
  static OdResBufPtr newRb(int restype, bool value);
  static OdResBufPtr newRb(int restype, OdInt8 value);
  static OdResBufPtr newRb(int restype, OdInt16 value);
  static OdResBufPtr newRb(int restype, OdInt32 value);
  static OdResBufPtr newRb(int restype, OdInt64 value);
  static OdResBufPtr newRb(int restype, double value);
  static OdResBufPtr newRb(int restype, const OdGePoint2d& value);
  static OdResBufPtr newRb(int restype, const OdGePoint3d& value);
  static OdResBufPtr newRb(int restype, const OdGeVector3d& value);
  static OdResBufPtr newRb(int restype, const OdDbObjectId& value);
  static OdResBufPtr newRb(int restype, const OdBinaryData& value);
  // A copy of this one buffer (value and type, not the link).
  OdResBufPtr copyRb() const;
  // A copy of the chain from here.
  static OdResBufPtr copyChain(const OdResBuf* pFirst);
  // Appends pItem to the chain that begins at pHead and ends at pTail (both
  // null for an empty chain); pItem becomes its last buffer.
  static void appendToChain(OdResBufPtr& pHead, OdResBuf*& pTail, const OdResBufPtr& pItem);

  int restype() const { return m_restype; }
  void setRestype(int restype) { m_restype = restype; }
  // The kind the group code expects.
  OdDxfCode::Type dxfType() const { return OdDxfCode::_getType(m_restype); }
  DataKind dataKind() const { return m_kind; }
  // Whether the stored value fits the kind its group code expects (text for
  // text kinds, an integer that fits the width for integer kinds, a number for
  // reals, a point, binary data, an object id); codes without a value kind
  // accept anything.
  bool isValueOfCodeKind() const;

  // Chain.
  OdResBufPtr next() const { return m_pNext; }
  OdResBuf* nextPtr() const { return m_pNext.get(); }
  // Links pNext after this buffer (dropping the old rest) and returns pNext.
  OdResBuf* setNext(OdResBuf* pNext);
  OdResBuf* setNext(const OdResBufPtr& pNext) { return setNext(pNext.get()); }
  // The last buffer of the chain from here.
  OdResBuf* last();
  // Inserts the chain pRb after this buffer (the old rest follows pRb's last)
  // and returns pRb.
  OdResBuf* insert(OdResBuf* pRb);
  OdResBuf* insert(const OdResBufPtr& pRb) { return insert(pRb.get()); }
  // The first buffer of the chain from here with that group code, or null.
  OdResBuf* find(int restype);
  // Number of buffers in the chain from here.
  OdUInt32 chainLength() const;

  // Values.
  const OdString& getString() const;
  void setString(const OdString& value);
  bool getBool() const;
  void setBool(bool value);
  OdInt8 getInt8() const;
  void setInt8(OdInt8 value);
  OdInt16 getInt16() const;
  void setInt16(OdInt16 value);
  OdInt32 getInt32() const;
  void setInt32(OdInt32 value);
  OdInt64 getInt64() const;
  void setInt64(OdInt64 value);
  double getDouble() const;
  void setDouble(double value);
  // Angles are doubles in radians.
  double getAngle() const { return getDouble(); }
  void setAngle(double value) { setDouble(value); }
  const OdGePoint3d& getPoint3d() const;
  void setPoint3d(const OdGePoint3d& value);
  OdGePoint2d getPoint2d() const;
  void setPoint2d(const OdGePoint2d& value);
  OdGeVector3d getVector3d() const;
  void setVector3d(const OdGeVector3d& value);
  OdGeVector2d getVector2d() const;
  void setVector2d(const OdGeVector2d& value);
  const OdBinaryData& getBinaryChunk() const;
  void setBinaryChunk(const OdBinaryData& value);
  // Handles are text of handle items, or the handle of an object id.
  OdDbHandle getHandle() const;
  void setHandle(const OdDbHandle& value);
  // The id of an object-id item; when the item holds only a handle (set from
  // text or read from a file), the id of that handle in pDb (null when
  // unknown or pDb is null).
  OdDbObjectId getObjectId(OdDbDatabase* pDb = nullptr) const;
  void setObjectId(const OdDbObjectId& value);
  // The value as the text the DXF data shows (numbers with '.', points
  // "x,y,z", ids and handles in upper-case hexadecimal).
  OdString valueText() const;

  // The value as stored in the union of the platform's result buffers.
  bool isEqualValue(const OdResBuf* pOther) const;

protected:
  OdResBuf();

private:
  void clearValue();
  // Holds an integer value of that kind (booleans are 0 or 1).
  void setIntegerValue(DataKind kind, OdInt64 value);
  [[noreturn]] void throwWrongKind() const;
  bool isIntegerKind() const { return m_kind >= kInt8Value && m_kind <= kInt64Value; }

  int m_restype = kRtNone;
  DataKind m_kind = kNoValue;
  union
  {
    bool m_bool;
    OdInt64 m_int;
    double m_double;
  };
  OdGePoint3d m_point;
  OdString m_string;
  OdBinaryData m_binary;
  OdDbObjectId m_id;
  OdDbHandle m_handle;  // for an object-id value without resolved id
  OdResBufPtr m_pNext;
};

#endif
