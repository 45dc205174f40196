/*
 * Registers the border, the contour line and the constraint curve in the site kind table, each
 * with the creators of its XML property objects. The two curve kinds also offer an exchange row
 * that pairs a creator with a build function from here. Such a function builds the new entity and
 * returns its height.
 */
#include "kvnBorderKinds.h"

#include "OdDbXmlPropBorder.h"
#include "OdDbXmlPropConstrainCurve.h"
#include "OdDbXmlPropContourLine.h"
#include "kvnDbBorder.h"
#include "kvnDbConstrainCurve.h"
#include "kvnDbContourLine.h"
#include "kvnSiteExchangeRow.h"

namespace {

// The cast is unchecked: it relies on the row below pairing this function with the creator of the
// same class.
double buildContourLine(OdDbEntity* e)
{
  static_cast<kvnDbContourLine*>(e)->build();
  return static_cast<kvnDbContourLine*>(e)->getElevation();
}

// Such a curve can vary in height, so its lowest elevation is returned.
double buildConstrainCurve(OdDbEntity* e)
{
  static_cast<kvnDbConstrainCurve*>(e)->build();
  return static_cast<kvnDbConstrainCurve*>(e)->getMinElevation();
}

} // namespace

void kvnAddBorderKinds(kvnSiteKindTable& table)
{
  // The border's own record is the terrain's bill.
  table.add<kvnDbBorder>("kvnDbBorder",
    {&OdDbXmlPropBorder::createObject, &OdDbXmlPropBorderMaterial::createObject,
     &OdDbXmlPropBorderBillOfMaterial::createObject, &OdDbXmlPropBorderSpawner::createObject})
    .billedRecordOf<kvnDbBorder>();
  // Contour lines and constraint curves keep their heights through the exchange.
  table.add<kvnDbContourLine>("kvnDbContourLine", {&OdDbXmlPropContourLine::createObject})
    .recordOf<kvnDbContourLine>()
    .offer(kvnSiteExchange::row("contourline", &kvnSiteExchange::created<kvnDbContourLine>, &buildContourLine,
                                kvnSiteExchangeRow::BorderStep::kShapingSet, true));
  table.add<kvnDbConstrainCurve>("kvnDbConstrainCurve", {&OdDbXmlPropConstrainCurve::createObject})
    .recordOf<kvnDbConstrainCurve>()
    .offer(kvnSiteExchange::row("constraincurve", &kvnSiteExchange::created<kvnDbConstrainCurve>,
                                &buildConstrainCurve, kvnSiteExchangeRow::BorderStep::kShapingSet, true));
}
