/*
 * Registers seven solid classes in the site-kind table, tying each class name to a parameter page,
 * a Materials page and a forced rebuild. kvnAddSolidsKinds makes one addSolid call per class, and
 * that template turns its three types into a single table.add call. The table belongs to the
 * caller and is only added to here.
 */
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

namespace {

// A solid's page and Materials tab; "InvalidateEntity" forces its build.
template <class T, class Page, class Materials>
void addSolid(kvnSiteKindTable& table, const char* className)
{
  // The order inside the braces counts: the parameter page first, the Materials page second.
  table.add<T>(className, {&Page::createObject, &Materials::createObject}, &kvnForcedBuild<T>);
}

} // namespace

void kvnAddSolidsKinds(kvnSiteKindTable& table)
{
  addSolid<kvnDbPrism, OdDbXmlPropPrism, OdDbXmlPropPrismMaterial>(table, "kvnDbPrism");
  addSolid<kvnDbCone, OdDbXmlPropCone, OdDbXmlPropConeMaterial>(table, "kvnDbCone");
  addSolid<kvnDbSphere, OdDbXmlPropSphere, OdDbXmlPropSphereMaterial>(table, "kvnDbSphere");
  addSolid<kvnDbTorus, OdDbXmlPropTorus, OdDbXmlPropTorusMaterial>(table, "kvnDbTorus");
  addSolid<kvnDbRamp, OdDbXmlPropRamp, OdDbXmlPropRampMaterial>(table, "kvnDbRamp");
  addSolid<kvnDbBox, OdDbXmlPropBox, OdDbXmlPropBoxMaterial>(table, "kvnDbBox");
  addSolid<kvnDbCylinder, OdDbXmlPropCylinder, OdDbXmlPropCylinderMaterial>(table, "kvnDbCylinder");
}
