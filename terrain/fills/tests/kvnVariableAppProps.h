/*
 * Serves as an in-memory property store: setValue keeps a boolean under its key and logs the type
 * name, boolValue reads it back, and the other typed getters just return the caller's default.
 */
#ifndef KVN_VARIABLE_APP_PROPS_H
#define KVN_VARIABLE_APP_PROPS_H

// Application properties that keep boolean variables and the types they were written with.
#include "IkvnAppProps.h"

#include <QMap>
#include <QObject>
#include <QStringList>

class VariableAppProps : public QObject, public IkvnAppProps
{
  Q_OBJECT
  Q_INTERFACES(IkvnAppProps)

public:
  QMap<QString, bool> values;
  // Gets one entry per setValue call in call order, so a key written twice has two entries here
  // but one value in the map.
  QStringList types;

  OdStringArray propertyNames(const OdString&, bool) override { return OdStringArray(); }
  int propertyType(const OdString&) override { return 0; }
  bool isHidden(const OdString&) override { return false; }
  bool setValue(const OdString& key, const OdVariant& value, const OdString& typeName) override
  {
    values[key.toQString()] = value.getBool();
    types << typeName.toQString();
    return true;
  }
  OdString stringValue(const OdString&, const OdString& d) override { return d; }
  // A key that was not written yet gives d.
  bool boolValue(const OdString& key, bool d) override { return values.value(key.toQString(), d); }
  OdInt32 intValue(const OdString&, OdInt32 d) override { return d; }
  double doubleValue(const OdString&, double d) override { return d; }
  OdUInt32 unsignedValue(const OdString&, OdUInt32 d) override { return d; }
};

#endif
