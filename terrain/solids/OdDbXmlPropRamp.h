#ifndef OD_DB_XML_PROP_RAMP_H
#define OD_DB_XML_PROP_RAMP_H

// The property sources of kvnDbRamp: its parameter page (position, elevation,
// width, length and the two heights, rotation) and, as the page class, its Materials page.
#include "kvnSolidPages.h"

using OdDbXmlPropRamp = kvnSolidPageFor<kvnSolidPages::ramp>;
class OdDbXmlPropRampMaterial : public kvnSitePageOf<OdDbXmlPropRamp, OdDbXmlPropRampMaterial, 1, 50>
{
};

#endif
