#include "kvnBorderKinds.h"

#include "OdDbXmlPropBorder.h"
#include "OdDbXmlPropConstrainCurve.h"
#include "OdDbXmlPropContourLine.h"
#include "kvnDbBorder.h"
#include "kvnDbConstrainCurve.h"
#include "kvnDbContourLine.h"

void kvnAddBorderKinds(kvnSiteKindTable& table)
{
  // The border's own record is the terrain's bill.
  table.add<kvnDbBorder>("kvnDbBorder",
    {&OdDbXmlPropBorder::createObject, &OdDbXmlPropBorderMaterial::createObject,
     &OdDbXmlPropBorderBillOfMaterial::createObject, &OdDbXmlPropBorderSpawner::createObject})
    .billedRecordOf<kvnDbBorder>();
  table.add<kvnDbContourLine>("kvnDbContourLine", {&OdDbXmlPropContourLine::createObject});
  table.add<kvnDbConstrainCurve>("kvnDbConstrainCurve", {&OdDbXmlPropConstrainCurve::createObject});
}
