#ifndef OD_DB_XML_PROP_PRISM_H
#define OD_DB_XML_PROP_PRISM_H

// The property sources of kvnDbPrism: its parameter page (position, elevation,
// height, side length and sides number, rotation) and, as the page class, its Materials page.
#include "kvnSolidPropPage.h"

class OdDbXmlPropPrism : public kvnSolidPropPage
{
public:
  static OdPropBasePtr createObject();

protected:
  OdRxClass* solidClass() const override;
  const char* solidName() const override { return QT_TRANSLATE_NOOP("QObject", "Prism"); }
};

class OdDbXmlPropPrismMaterial : public kvnSolidMaterialPage<OdDbXmlPropPrism>
{
public:
  static OdPropBasePtr createObject();
};

#endif
