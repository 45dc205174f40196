#ifndef OD_DB_XML_PROP_BOX_H
#define OD_DB_XML_PROP_BOX_H

// The property sources of kvnDbBox: its parameter page (position, elevation,
// height, length and width, rotation) and, as the page class, its Materials page.
#include "kvnSolidPages.h"

using OdDbXmlPropBox = kvnSolidPageFor<kvnSolidPages::box>;
class OdDbXmlPropBoxMaterial : public kvnSitePageOf<OdDbXmlPropBox, OdDbXmlPropBoxMaterial, 1, 50>
{
};

#endif
