#ifndef OD_DB_XML_PROP_EXTRUDE_H
#define OD_DB_XML_PROP_EXTRUDE_H

// The property sources of kvnDbExtrude: its parameter page (position, the origin's height, height and taper, rotation) and, as the page class, its Materials page.
#include "kvnProfileSolidPages.h"

using OdDbXmlPropExtrude = kvnSolidPageFor<kvnProfileSolidPages::extrude>;
class OdDbXmlPropExtrudeMaterial : public kvnSitePageOf<OdDbXmlPropExtrude, OdDbXmlPropExtrudeMaterial, 1, 50>
{
};

#endif
