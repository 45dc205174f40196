/*
 * Fills the kind table it is given with four entries, each a class name with the factories of its
 * property pages, and for the three solids also the function that forces a build.
 */
#include "kvnProfileSolidsKinds.h"

#include "OdDbXmlPropCuttingShape.h"
#include "OdDbXmlPropExtrude.h"
#include "OdDbXmlPropRevolve.h"
#include "OdDbXmlPropSweep.h"
#include "kvnDbCuttingShape.h"
#include "kvnDbExtrude.h"
#include "kvnDbRevolve.h"
#include "kvnDbSweep.h"

// The profile solids: each its page and Materials tab, its build forced by
// "InvalidateEntity"; the cutting shape only its page.
void kvnAddProfileSolidsKinds(kvnSiteKindTable& table)
{
  table.add<kvnDbExtrude>("kvnDbExtrude",
                          {&OdDbXmlPropExtrude::createObject, &OdDbXmlPropExtrudeMaterial::createObject},
                          &kvnForcedBuild<kvnDbExtrude>);
  table.add<kvnDbRevolve>("kvnDbRevolve",
                          {&OdDbXmlPropRevolve::createObject, &OdDbXmlPropRevolveMaterial::createObject},
                          &kvnForcedBuild<kvnDbRevolve>);
  table.add<kvnDbSweep>("kvnDbSweep", {&OdDbXmlPropSweep::createObject, &OdDbXmlPropSweepMaterial::createObject},
                        &kvnForcedBuild<kvnDbSweep>);
  // With no material page and no build function given, this entry takes whatever defaults add()
  // declares for the rest.
  table.add<kvnDbCuttingShape>("kvnDbCuttingShape", {&OdDbXmlPropCuttingShape::createObject});
}
