#ifndef KVN_DB_PITCHED_ROOF_H
#define KVN_DB_PITCHED_ROOF_H
// A roof over a closed editable-spline eaves line: one pitch record per
// outline segment (pitched or gable, gutter height, one or two slopes), the
// roof plates of each segment computed by the roof solver, drawn and filed
// with the outline and rebuilt when the outline changes.
#include "kvnDbXSpline.h"
#include "kvnFieldEntityUnitTransform.h"

#include <TopoDS_Edge.hxx>

#include <cmath>

class kvnDbPitchedRoof : public kvnDbXSpline
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbPitchedRoof);
  kvnDbPitchedRoof();

  class RoofPitchEdge
  {
  public:
    explicit RoofPitchEdge(kvnDbPitchedRoof* parent = nullptr);

    // The outline control point nearest to the segment's start (p1) or end
    // (p2); eNotApplicable and the point unchanged for a free record.
    OdResult p1(OdGePoint3d& point) const;
    OdResult p2(OdGePoint3d& point) const;
    OdGePoint3d p1() const;
    OdGePoint3d p2() const;
    void setParent(kvnDbPitchedRoof* parent);

    kvnDbPitchedRoof* parent = nullptr;
    bool hasPitch = true;
    double gutterHeight = 0.0;
    double slope1 = 0.523599;
    bool secondSlope = false;
    double slope2 = 0.523599 + M_PI / 18;
    double slope2Height = 4.0;
    double endFraction = 0.0;
    double startFraction = 0.0;
    OdArray<OdArray<OdGePoint3d>> plates;

  private:
    OdResult pointAt(double fraction, OdGePoint3d& point) const;
  };

  static void registerPropertiesProvider();
  static void unregisterPropertiesProvider();

  double defaultSlope = 0.523599;
  double defaultGutterHeight = 0.0;

  int numEdges() const;
  const RoofPitchEdge& Edge(int i) const;
  void setEdge(int i, const RoofPitchEdge& record, bool rebuild);
  void updateEdges();
  // Throws OdError for an outline that does not close; solver failures go to the console.
  void rebuildRoof();
  double curveMaxDeviation() const;
  // A deviation of zero or below is refused (false, nothing changes).
  bool setCurveMaxDeviation(double value, bool rebuild);
  void resetUnits(OdDbDatabase* database);
  void updateModifiedEntity();
  void getEdgePoints(const TopoDS_Edge* edge, OdArray<OdGePoint3d>& points, bool withInnerPoints,
                     double tolerance) const;

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  OdResult subClose() override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;

private:
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* filer);
  OdResult readRoofFields(OdDbDwgFiler* filer, OdInt32 version);
  void refreshCache();
  // Drawing units per metre: in the drawing, or the unit the roof was reset to.
  double unitsPerMetre() const;

  OdArray<RoofPitchEdge> m_edges;
  OdGePoint3dArray m_cachedControlPoints;
  OdGeDoubleArray m_cachedKnots;
  OdGeDoubleArray m_cachedWeights;
  double m_curveMaxDeviation = M_PI / 36;
  kvnFieldEntityUnitTransform m_unitTransform;
};

typedef OdSmartPtr<kvnDbPitchedRoof> kvnDbPitchedRoofPtr;

#endif
