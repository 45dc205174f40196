#include "kvnExchangeKinds.h"

#include "OdDbXmlPropObjectsLegend.h"
#include "kvnObjectsLegend.h"

// The objects legend: its class is the bill of materials folder's, its page this folder's.
void kvnAddExchangeKinds(kvnSiteKindTable& table)
{
  table.add<kvnObjectsLegend>("kvnObjectsLegend", {&OdDbXmlPropObjectsLegend::createObject},
                              [](OdDbEntity* e) { static_cast<kvnObjectsLegend*>(e)->Build(); });
}
