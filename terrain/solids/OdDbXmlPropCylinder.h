#ifndef OD_DB_XML_PROP_CYLINDER_H
#define OD_DB_XML_PROP_CYLINDER_H

// The property sources of kvnDbCylinder: its parameter page (position, elevation,
// height and radius, rotation) and, as the page class, its Materials page.
#include "kvnSolidPages.h"

using OdDbXmlPropCylinder = kvnSolidPageFor<kvnSolidPages::cylinder>;
class OdDbXmlPropCylinderMaterial : public kvnSitePageOf<OdDbXmlPropCylinder, OdDbXmlPropCylinderMaterial, 1, 50>
{
};

#endif
