#ifndef OD_DB_XML_PROP_SWEEP_H
#define OD_DB_XML_PROP_SWEEP_H

// The property sources of kvnDbSweep: its parameter page (position, elevation,
// rotation; the elevation rebuilds, the others move) and, as the page class,
// its Materials page.
#include "kvnSolidPropPage.h"

class OdDbXmlPropSweep : public kvnSolidPropPage
{
public:
  static OdPropBasePtr createObject();

  static const OdChar* category() { return OD_T("Sweep Params"); }

protected:
  OdRxClass* solidClass() const override;
  const char* solidName() const override { return QT_TRANSLATE_NOOP("QObject", "Sweep"); }
  ElevationRow elevationRow() const override { return FirstParameter; }
};

class OdDbXmlPropSweepMaterial : public kvnSolidMaterialPage<OdDbXmlPropSweep>
{
public:
  static OdPropBasePtr createObject();
};

#endif
