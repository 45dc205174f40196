#include "kvnExchangeKinds.h"

#include "OdDbXmlPropObjectsLegend.h"
#include "kvnObjectsLegend.h"

kvnSiteKindEntry kvnObjectsLegendEntry()
{
  kvnSiteKindEntry entry =
    kvnSiteKindEntryOf<kvnObjectsLegend>("kvnObjectsLegend", {&OdDbXmlPropObjectsLegend::createObject});
  entry.rebuild = [](OdDbEntity* e) { static_cast<kvnObjectsLegend*>(e)->Build(); };
  return entry;
}
