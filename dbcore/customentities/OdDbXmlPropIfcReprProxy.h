#ifndef OD_DB_XML_PROP_IFC_REPR_PROXY_H
#define OD_DB_XML_PROP_IFC_REPR_PROXY_H

// The property source of an IFC representation proxy: its eight IFC texts
// as one category of read-only rows.
#include "OdPropBase.h"

class OdDbXmlPropIfcReprProxy : public OdPropBase
{
public:
  static OdPropBasePtr createObject();
  // eNotThatKindOfClass thrown for an object of another class.
  bool getPropertyValues(OdPropContext& root) const override;

  // Under the class name "kvnDbIfcReprProxy"; nothing without the property services.
  static void registerPropertiesSource();
  static void unregisterPropertiesSource();
};

#endif
