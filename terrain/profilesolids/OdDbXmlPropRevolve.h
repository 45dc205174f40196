#ifndef OD_DB_XML_PROP_REVOLVE_H
#define OD_DB_XML_PROP_REVOLVE_H

// The property sources of kvnDbRevolve: its parameter page (position, elevation, distance and angle, rotation) and, as the page class, its Materials page.
#include "kvnProfileSolidPages.h"

using OdDbXmlPropRevolve = kvnSolidPageFor<kvnProfileSolidPages::revolve>;
class OdDbXmlPropRevolveMaterial : public kvnSitePageOf<OdDbXmlPropRevolve, OdDbXmlPropRevolveMaterial, 1, 50>
{
};

#endif
