#ifndef OD_DB_XML_PROP_PRISM_H
#define OD_DB_XML_PROP_PRISM_H

// The property sources of kvnDbPrism: its parameter page (position, elevation,
// height, side length and sides number, rotation) and, as the page class, its Materials page.
#include "kvnSolidPages.h"

using OdDbXmlPropPrism = kvnSolidPageFor<kvnSolidPages::prism>;
class OdDbXmlPropPrismMaterial : public kvnSitePageOf<OdDbXmlPropPrism, OdDbXmlPropPrismMaterial, 1, 50>
{
};

#endif
