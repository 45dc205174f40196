#include "kvnBorderKinds.h"

#include "OdDbXmlPropBorder.h"
#include "OdDbXmlPropConstrainCurve.h"
#include "OdDbXmlPropContourLine.h"
#include "kvnDbBorder.h"
#include "kvnDbConstrainCurve.h"
#include "kvnDbContourLine.h"
#include "kvnSiteKindOf.h"

namespace {

using namespace kvnSiteKindOf;

// The border's own record is the terrain's bill.
kvnSiteKind borderRecord() { return billedKindOf<kvnDbBorder>(); }

} // namespace

kvnSiteKindEntry kvnBorderEntry()
{
  kvnSiteKindEntry entry = kvnSiteKindEntryOf<kvnDbBorder>("kvnDbBorder",
    {&OdDbXmlPropBorder::createObject, &OdDbXmlPropBorderMaterial::createObject,
     &OdDbXmlPropBorderBillOfMaterial::createObject, &OdDbXmlPropBorderSpawner::createObject});
  entry.record = borderRecord();
  return entry;
}

kvnSiteKindEntry kvnContourLineEntry()
{
  return kvnSiteKindEntryOf<kvnDbContourLine>("kvnDbContourLine", {&OdDbXmlPropContourLine::createObject});
}

kvnSiteKindEntry kvnConstrainCurveEntry()
{
  return kvnSiteKindEntryOf<kvnDbConstrainCurve>("kvnDbConstrainCurve", {&OdDbXmlPropConstrainCurve::createObject});
}
