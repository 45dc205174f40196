#include "kvnProfileSolidsKinds.h"

#include "OdDbXmlPropCuttingShape.h"
#include "OdDbXmlPropExtrude.h"
#include "OdDbXmlPropRevolve.h"
#include "OdDbXmlPropSweep.h"
#include "kvnDbCuttingShape.h"
#include "kvnDbExtrude.h"
#include "kvnDbRevolve.h"
#include "kvnDbSweep.h"

kvnSiteKindEntry kvnExtrudeEntry()
{
  return kvnForcedBuildEntryOf<kvnDbExtrude>("kvnDbExtrude",
    {&OdDbXmlPropExtrude::createObject, &OdDbXmlPropExtrudeMaterial::createObject});
}

kvnSiteKindEntry kvnRevolveEntry()
{
  return kvnForcedBuildEntryOf<kvnDbRevolve>("kvnDbRevolve",
    {&OdDbXmlPropRevolve::createObject, &OdDbXmlPropRevolveMaterial::createObject});
}

kvnSiteKindEntry kvnSweepEntry()
{
  return kvnForcedBuildEntryOf<kvnDbSweep>("kvnDbSweep",
    {&OdDbXmlPropSweep::createObject, &OdDbXmlPropSweepMaterial::createObject});
}

kvnSiteKindEntry kvnCuttingShapeEntry()
{
  return kvnSiteKindEntryOf<kvnDbCuttingShape>("kvnDbCuttingShape", {&OdDbXmlPropCuttingShape::createObject});
}
