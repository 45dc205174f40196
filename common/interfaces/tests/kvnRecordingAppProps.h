#ifndef KVN_RECORDING_APP_PROPS_H
#define KVN_RECORDING_APP_PROPS_H

// An application-properties service that keeps the bool values set on it
// (other types are taken and forgotten) and answers them back.
#include "IkvnAppProps.h"

#include <QMap>
#include <QObject>
#include <QStringList>

class kvnRecordingAppProps : public QObject, public IkvnAppProps
{
  Q_OBJECT
  Q_INTERFACES(IkvnAppProps)

public:
  QMap<QString, bool> values;
  QMap<QString, OdInt32> ints; // answered by intValue
  QStringList stored; // "key=true bool" for every bool set, in order
  int sets = 0;
  bool accept = true; // what setting a bool answers

  OdStringArray propertyNames(const OdString&, bool) override { return OdStringArray(); }
  int propertyType(const OdString&) override { return 0; }
  bool isHidden(const OdString&) override { return false; }
  bool setValue(const OdString& key, const OdVariant& value, const OdString& typeName) override
  {
    if (typeName != OD_T("bool"))
      return true;
    values[key.toQString()] = value.getBool();
    stored << key.toQString() + (value.getBool() ? QStringLiteral("=true ") : QStringLiteral("=false ")) +
                  typeName.toQString();
    ++sets;
    return accept;
  }
  OdString stringValue(const OdString&, const OdString& d) override { return d; }
  bool boolValue(const OdString& key, bool d) override { return values.value(key.toQString(), d); }
  OdInt32 intValue(const OdString& key, OdInt32 d) override { return ints.value(key.toQString(), d); }
  double doubleValue(const OdString&, double d) override { return d; }
  OdUInt32 unsignedValue(const OdString&, OdUInt32 d) override { return d; }
};

#endif
