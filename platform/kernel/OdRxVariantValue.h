#ifndef OD_RX_VARIANT_VALUE_H
#define OD_RX_VARIANT_VALUE_H

// A variant as a run-time object: the values of property dictionaries
// (device properties). Unsigned values are kept as the signed kind that
// holds them.
//
//   pDevice->properties()->putAt(OD_T("BitPerPixel"), OdRxVariantValue(OdUInt32(24)));
//   OdUInt32 bits = OdRxVariantValue(pDevice->properties()->getAt(OD_T("BitPerPixel")))->getInt32();
#include "OdRxObjectImpl.h"
#include "OdVariant.h"

class OdRxVariantValueImpl : public OdRxObject, public OdVariant
{
public:
  ODRX_DECLARE_MEMBERS(OdRxVariantValueImpl);
  OdVariant& value() { return *this; }
  const OdVariant& value() const { return *this; }
};

class OdRxVariantValue : public OdSmartPtr<OdRxVariantValueImpl>
{
public:
  OdRxVariantValue() : OdSmartPtr<OdRxVariantValueImpl>(OdRxObjectImpl<OdRxVariantValueImpl>::createObject()) {}
  // The value of a property object; throws OdError_NotThatKindOfClass for another kind.
  OdRxVariantValue(const OdRxObjectPtr& pObject)
      : OdSmartPtr<OdRxVariantValueImpl>(dynamic_cast<OdRxVariantValueImpl*>(pObject.get()))
  {
    if (isNull() && !pObject.isNull())
      throw OdError_NotThatKindOfClass(pObject->isA(), OdRxVariantValueImpl::desc());
  }
  template <class T>
  explicit OdRxVariantValue(T value) : OdRxVariantValue()
  {
    set(value);
  }

  OdRxVariantValueImpl* operator->() const { return get(); }

private:
  void set(bool v) { get()->setBool(v); }
  void set(OdInt8 v) { get()->setInt8(v); }
  void set(OdUInt8 v) { get()->setInt16(OdInt16(v)); }
  void set(OdInt16 v) { get()->setInt16(v); }
  void set(OdUInt16 v) { get()->setInt32(OdInt32(v)); }
  void set(OdInt32 v) { get()->setInt32(v); }
  void set(OdUInt32 v) { get()->setInt64(OdInt64(v)); }
  void set(OdInt64 v) { get()->setInt64(v); }
  void set(long long v) { get()->setInt64(OdInt64(v)); }
  void set(OdUInt64 v) { get()->setInt64(OdInt64(v)); }
  void set(unsigned long long v) { get()->setInt64(OdInt64(v)); }
  void set(double v) { get()->setDouble(v); }
  void set(const OdString& v) { get()->setString(v); }
  void set(const OdChar* v) { get()->setString(OdString(v)); }
};

#endif
