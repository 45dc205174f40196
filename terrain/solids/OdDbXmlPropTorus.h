#ifndef OD_DB_XML_PROP_TORUS_H
#define OD_DB_XML_PROP_TORUS_H

// The property sources of kvnDbTorus: its parameter page (position, elevation,
// the two radii, rotation) and, as the page class, its Materials page.
#include "kvnSolidPages.h"

using OdDbXmlPropTorus = kvnSolidPageFor<kvnSolidPages::torus>;
class OdDbXmlPropTorusMaterial : public kvnSitePageOf<OdDbXmlPropTorus, OdDbXmlPropTorusMaterial, 1, 50>
{
};

#endif
