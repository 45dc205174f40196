#ifndef OD_DB_XML_PROP_SWEEP_H
#define OD_DB_XML_PROP_SWEEP_H

// The property sources of kvnDbSweep: its parameter page (position, elevation,
// rotation; the elevation rebuilds, the others move) and, as the page class,
// its Materials page.
#include "kvnProfileSolidPages.h"

using OdDbXmlPropSweep = kvnSolidPageFor<kvnProfileSolidPages::sweep>;
class OdDbXmlPropSweepMaterial : public kvnSitePageOf<OdDbXmlPropSweep, OdDbXmlPropSweepMaterial, 1, 50>
{
};

#endif
