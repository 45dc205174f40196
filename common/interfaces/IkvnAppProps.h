#ifndef IKVN_APP_PROPS_H
#define IKVN_APP_PROPS_H

// The application properties ("kvn.IAppProps"): options (keys "Options/...")
// and application variables (keys "Vars/..."), typed reads with defaults and
// writes by key. Find it with kvnFindService<IkvnAppProps>().
#include "kvnServices.h"
#include "OdArray.h"
#include "OdString.h"
#include "OdVariant.h"

#include <QtPlugin>

#define KVN_IAPPPROPS_IID "kvn.IAppProps"

class IkvnAppProps
{
public:
  static constexpr const char* serviceId() { return KVN_IAPPPROPS_IID; }

  // The keys under the prefix, with the prefix removed ("\" read as "/").
  virtual OdStringArray propertyNames(const OdString& prefix, bool excludeHidden) = 0;
  // The type code of the key (references followed); 5000 when it is missing.
  virtual int propertyType(const OdString& key) = 0;
  // True for a hidden or missing key.
  virtual bool isHidden(const OdString& key) = 0;
  // Stores the value; typeName is used only to create a new (hidden) key.
  virtual bool setValue(const OdString& key, const OdVariant& value, const OdString& typeName) = 0;
  virtual OdString stringValue(const OdString& key, const OdString& defaultValue) = 0;
  virtual bool boolValue(const OdString& key, bool defaultValue) = 0;
  virtual OdInt32 intValue(const OdString& key, OdInt32 defaultValue) = 0;
  virtual double doubleValue(const OdString& key, double defaultValue) = 0;
  virtual OdUInt32 unsignedValue(const OdString& key, OdUInt32 defaultValue) = 0;

  // The spellings of the editing helpers.
  bool boolVariable(const OdString& key, bool defaultValue) { return boolValue(key, defaultValue); }
  bool setVariable(const OdString& key, const OdVariant& value, const OdString& typeName)
  {
    return setValue(key, value, typeName);
  }

protected:
  // Not deleted through this interface: the application owns the one service.
  ~IkvnAppProps() = default;
};

Q_DECLARE_INTERFACE(IkvnAppProps, KVN_IAPPPROPS_IID)

inline IkvnAppProps* getAppProps() { return kvnFindService<IkvnAppProps>(); }

#endif
