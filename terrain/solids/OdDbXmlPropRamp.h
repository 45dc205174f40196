#ifndef OD_DB_XML_PROP_RAMP_H
#define OD_DB_XML_PROP_RAMP_H

// The property sources of kvnDbRamp: its parameter page (position, elevation,
// width, length and the two heights, rotation) and, as the page class, its Materials page.
#include "kvnSolidPropPage.h"

class OdDbXmlPropRamp : public kvnSolidPropPage
{
public:
  static OdPropBasePtr createObject();

protected:
  OdRxClass* solidClass() const override;
  const char* solidName() const override { return QT_TRANSLATE_NOOP("QObject", "Ramp"); }
};

class OdDbXmlPropRampMaterial : public kvnSolidMaterialPage<OdDbXmlPropRamp>
{
public:
  static OdPropBasePtr createObject();
};

#endif
