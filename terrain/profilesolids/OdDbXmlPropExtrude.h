#ifndef OD_DB_XML_PROP_EXTRUDE_H
#define OD_DB_XML_PROP_EXTRUDE_H

// The property sources of kvnDbExtrude: its parameter page (position, the origin's height, height and taper, rotation) and, as the page class, its Materials page.
#include "kvnSolidPropPage.h"

class OdDbXmlPropExtrude : public kvnSolidPropPage
{
public:
  static OdPropBasePtr createObject();

  static const OdChar* category() { return OD_T("Extrude Params"); }

protected:
  OdRxClass* solidClass() const override;
  const char* solidName() const override { return QT_TRANSLATE_NOOP("QObject", "Extrude"); }
  ElevationRow elevationRow() const override { return PlacementZ; }
};

class OdDbXmlPropExtrudeMaterial : public kvnSolidMaterialPage<OdDbXmlPropExtrude>
{
public:
  static OdPropBasePtr createObject();
};

#endif
