#ifndef KVN_PATIO_RECORDS_H
#define KVN_PATIO_RECORDS_H

// The value records of patios and stairs: the patio's edge spans, the
// stair's parameters and the IFC identity both entities file last.
#include "OdString.h"
#include "kvnSiteEntityIfcData.h"
#include "kvnSiteParameterTable.h"
#include "kvnSiteTerrainEdgeRuns.h"

#include <array>
#include <memory>

class OdDbDwgFiler;
class OdDbDatabase;

// A span of the patio outline along which the terrain profile is lowered.
// The first six values are curve values of the outline; the last two distances.
struct patioEdge : kvnSiteTerrainEdgeRuns
{
  enum { kTerrain = 0 };

  // From 0.1 to 0.5, lowered by 1 with the profile at 1.5.
  patioEdge() : kvnSiteTerrainEdgeRuns(0.1, 0.5, 1.0, 1.5) {}
  // The record the property page adds: 1 and 1.5 metres in the drawing's unit.
  explicit patioEdge(OdDbDatabase* pDb);

  OdInt32 EdgeType = kTerrain;

  bool operator==(const patioEdge& other) const;
  void dwgOutFields(OdDbDwgFiler* filer) const;
  void dwgInFields(OdDbDwgFiler* filer);
};

// The stair's parameters, in the order setParams takes and the record files them.
struct SStairParameters
{
  double Elevation = 0.0;
  double Height = 2.0;
  double MaxRise = 0.18;
  double FirstTreadRun = 0.3;
  double TreadRun = 0.3;
  bool ReverseSide = false;
  double ThicknessCovering = 0.0;
  double OverhangCovering = 0.0;
};

// The stair's parameters in their filed order (Doubles but ReverseSide, a
// Bool), each published and on the page "Stair Params".
using kvnStairParameter = kvnSiteParameter<SStairParameters>;
const std::array<kvnStairParameter, 8>& kvnStairParameters();

// The IFC identity of a patio or a stair (kind "Patio" or "Stair"), the site
// entities' record: named as the kind, of object type "Custom<kind>" and tag
// "KVNCUSTOM<KIND>".
std::shared_ptr<kvnSiteEntityIfcData> kvnPatiosIfcRecord(const OdString& kind);
// The record read into data: the GUID of a copy inside its drawing is new (it
// is another element of the IFC model), and a filed GUID that is none is replaced.
void kvnPatiosReadIfcRecord(kvnSiteEntityIfcData& data, OdDbDwgFiler* filer);

#endif
