#ifndef KVN_SITE_TERRAIN_EDGE_RUNS_H
#define KVN_SITE_TERRAIN_EDGE_RUNS_H

// The stretch of an outline edge along which a site object sets the terrain,
// shared by the edge records of buildings, patios and pools.
class OdDbDwgFiler;
class kvnFieldEntityUnitTransform;

// StartParam and EndParam bound the stretch on the outline curve; the linear
// and transition runs in and out widen it; the terrain is lowered by
// toOffsetZ with its profile at toOffsetP.
struct kvnSiteTerrainEdgeRuns
{
  double StartParam = 0.0;
  double EndParam = 0.0;
  double toLinearIn = 0.0;
  double toLinearOut = 0.0;
  double toTransactionIn = 0.0;
  double toTransactionOut = 0.0;
  double toOffsetZ = 0.0;
  double toOffsetP = 0.0;

  kvnSiteTerrainEdgeRuns() = default;
  kvnSiteTerrainEdgeRuns(double start, double end, double offsetZ, double offsetP)
    : StartParam(start), EndParam(end), toOffsetZ(offsetZ), toOffsetP(offsetP)
  {
  }

  // The eight values, StartParam to toOffsetP, in filed order.
  static double kvnSiteTerrainEdgeRuns::* const kRunFields[8];

  // All eight values equal.
  bool sameRuns(const kvnSiteTerrainEdgeRuns& other) const;
  // No value is infinite or NaN.
  bool isFinite() const;
  // The eight values in filed order.
  void dwgOutRuns(OdDbDwgFiler* filer) const;
  void dwgInRuns(OdDbDwgFiler* filer);
  // The four runs and the two offsets in the drawing's new unit.
  void convertRunLengths(const kvnFieldEntityUnitTransform& units);
};

#endif
