#ifndef OD_DB_XML_PROP_REVOLVE_H
#define OD_DB_XML_PROP_REVOLVE_H

// The property sources of kvnDbRevolve: its parameter page (position, elevation, distance and angle, rotation) and, as the page class, its Materials page.
#include "kvnSolidPropPage.h"

class OdDbXmlPropRevolve : public kvnSolidPropPage
{
public:
  static OdPropBasePtr createObject();

  static const OdChar* category() { return OD_T("Revolve Params"); }

protected:
  OdRxClass* solidClass() const override;
  const char* solidName() const override { return QT_TRANSLATE_NOOP("QObject", "Revolve"); }
  ElevationRow elevationRow() const override { return FirstParameter; }
};

class OdDbXmlPropRevolveMaterial : public kvnSolidMaterialPage<OdDbXmlPropRevolve>
{
public:
  static OdPropBasePtr createObject();
};

#endif
