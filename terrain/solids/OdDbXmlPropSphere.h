#ifndef OD_DB_XML_PROP_SPHERE_H
#define OD_DB_XML_PROP_SPHERE_H

// The property sources of kvnDbSphere: its parameter page (position, elevation,
// radius, rotation) and, as the page class, its Materials page.
#include "kvnSolidPages.h"

using OdDbXmlPropSphere = kvnSolidPageFor<kvnSolidPages::sphere>;
class OdDbXmlPropSphereMaterial : public kvnSitePageOf<OdDbXmlPropSphere, OdDbXmlPropSphereMaterial, 1, 50>
{
};

#endif
