#include "kvnSolidsKinds.h"

#include "OdDbXmlPropBox.h"
#include "OdDbXmlPropCone.h"
#include "OdDbXmlPropCylinder.h"
#include "OdDbXmlPropPrism.h"
#include "OdDbXmlPropRamp.h"
#include "OdDbXmlPropSphere.h"
#include "OdDbXmlPropTorus.h"
#include "kvnDbBox.h"
#include "kvnDbCone.h"
#include "kvnDbCylinder.h"
#include "kvnDbPrism.h"
#include "kvnDbRamp.h"
#include "kvnDbSphere.h"
#include "kvnDbTorus.h"

kvnSiteKindEntry kvnPrismEntry()
{
  return kvnForcedBuildEntryOf<kvnDbPrism>("kvnDbPrism",
    {&OdDbXmlPropPrism::createObject, &OdDbXmlPropPrismMaterial::createObject});
}

kvnSiteKindEntry kvnConeEntry()
{
  return kvnForcedBuildEntryOf<kvnDbCone>("kvnDbCone",
    {&OdDbXmlPropCone::createObject, &OdDbXmlPropConeMaterial::createObject});
}

kvnSiteKindEntry kvnSphereEntry()
{
  return kvnForcedBuildEntryOf<kvnDbSphere>("kvnDbSphere",
    {&OdDbXmlPropSphere::createObject, &OdDbXmlPropSphereMaterial::createObject});
}

kvnSiteKindEntry kvnTorusEntry()
{
  return kvnForcedBuildEntryOf<kvnDbTorus>("kvnDbTorus",
    {&OdDbXmlPropTorus::createObject, &OdDbXmlPropTorusMaterial::createObject});
}

kvnSiteKindEntry kvnRampEntry()
{
  return kvnForcedBuildEntryOf<kvnDbRamp>("kvnDbRamp",
    {&OdDbXmlPropRamp::createObject, &OdDbXmlPropRampMaterial::createObject});
}

kvnSiteKindEntry kvnBoxEntry()
{
  return kvnForcedBuildEntryOf<kvnDbBox>("kvnDbBox",
    {&OdDbXmlPropBox::createObject, &OdDbXmlPropBoxMaterial::createObject});
}

kvnSiteKindEntry kvnCylinderEntry()
{
  return kvnForcedBuildEntryOf<kvnDbCylinder>("kvnDbCylinder",
    {&OdDbXmlPropCylinder::createObject, &OdDbXmlPropCylinderMaterial::createObject});
}
