#ifndef OD_DB_XML_PROP_CONE_H
#define OD_DB_XML_PROP_CONE_H

// The property sources of kvnDbCone: its parameter page (position, elevation,
// height and radii, rotation) and, as the page class, its Materials page.
#include "kvnSolidPages.h"

using OdDbXmlPropCone = kvnSolidPageFor<kvnSolidPages::cone>;
class OdDbXmlPropConeMaterial : public kvnSitePageOf<OdDbXmlPropCone, OdDbXmlPropConeMaterial, 1, 50>
{
};

#endif
