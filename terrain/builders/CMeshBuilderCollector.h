#ifndef C_MESH_BUILDER_COLLECTOR_H
#define C_MESH_BUILDER_COLLECTOR_H

// Gathers what shapes a terrain (an outline, constraint lines, holes, walls
// and shapes) into one constrained triangle mesh and builds it in a fixed
// order:
//   triangulate -> constraint edges -> outline (outside removed) -> holes as
//   constraints -> [copy target] -> holes cut -> shapes -> wall plateaus/skirts
// The builder is the caller's; everything else the collector owns.
#include "TMeshBuilder.h"
#include "TPolyline.h"

#include "OdDbDatabase.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3d.h"
#include "OdGePoint3dArray.h"
#include "OdString.h"

#include <Geom_BSplineCurve.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>

#include <memory>
#include <vector>

class OdDbSpline;
class kvnDbPolyMesh;
class kvnTextureSpace;
template <class T> class OdSmartPtr;

// Values along a path: stations ascending, one value each.
class TStationProfile
{
public:
  void add(double station, double value)
  {
    stations.push_back(station);
    values.push_back(value);
  }
  // 0 with fewer than two entries and beyond the last station.
  double valueAt(double station) const;

  std::vector<double> stations;
  std::vector<double> values;
};

// Raises the passing poles (1, 4, 7, ... from 1) of a composite cubic Bezier
// curve by the heights, used cyclically, each at least minimum in size, and
// puts the handles back on the slopes between the raised poles.
void liftCurvePoles(const opencascade::handle<Geom_BSplineCurve>& curve, const std::vector<double>& heights,
                    double minimum);

// What the collector reads of a contour line.
struct TContourLineParameters
{
  int type = 0;  // 0 single, 1 double
  int side = 0;  // 0 left, 1 right
  double elevation = 0.0;
  double secondLineZOffset = 0.0;
  double wallWidth = 0.0;
  bool closed = false;
};

// What the collector reads of a constraint curve.
struct TConstrainCurveParameters
{
  std::vector<double> zOffsets;
  int type = 0;
  int side = 0;
  double wallWidth = 0.0;
};

class CMeshBuilderCollector
{
public:
  explicit CMeshBuilderCollector(TMeshBuilder* builder);
  virtual ~CMeshBuilderCollector();
  CMeshBuilderCollector(const CMeshBuilderCollector&) = delete;
  CMeshBuilderCollector& operator=(const CMeshBuilderCollector&) = delete;

  // ---- Outline
  // The outline from a spline (the terrain border's); false, outline kept, for a null or unconvertible one.
  bool setBorder(const OdDbSpline* border, bool addVertices);
  bool setOutlineFromCurve(const opencascade::handle<Geom_BSplineCurve>& curve, bool addVertices);
  // Takes the polyline over; its vertices join the builder.
  void setOutline(TPolyline* polyline);
  void setOutlineFromWire(const TopoDS_Wire& wire);

  // ---- Constraints
  void addPolyline(const TPolyline* polyline, bool asHole, int exempt);
  void addWire(const TopoDS_Wire& wire, bool asHole);
  void addPoints(const OdGePoint3dArray& points, bool asOutline, bool asHole);
  // The geometric core of a contour line and of a constraint curve: the curve
  // with the entity's parameters; db gives the drawing units of the minimum
  // widths. False when nothing was added.
  bool addContourLineCurve(const opencascade::handle<Geom_BSplineCurve>& curve, const TContourLineParameters& params,
                           const OdGeMatrix3d& transform, OdDbDatabase* db);
  bool addConstrainCurveFromCurve(const opencascade::handle<Geom_BSplineCurve>& curve,
                                  const TConstrainCurveParameters& params, bool asHole,
                                  const OdGeMatrix3d& transform, OdDbDatabase* db);
  // A shape whose triangulation is appended after the holes are cut.
  void addShape(const TopoDS_Shape& shape) { m_shapes.push_back(shape); }

  // ---- Build
  void clipEdgesToHoles(double distance);
  void addEdgeVertices();
  void buildMesh(TMeshBuilder* copyTarget, bool drapeOutline);
  void resolveEdgeVertices();
  void refineWithGrid(double spacing, bool drapeOutline);
  // The grid's points that lie on the terrain, each with the terrain's height there, appended to the builder.
  void addGridPoints(const TMeshBuilder& grid);
  // meshBuilderToShell on the builder with the collector's edges.
  OdInt64 toEntityMesh(OdInt64 startMarker, const OdSmartPtr<kvnDbPolyMesh>& mesh, double creaseAngle,
                       const OdString& materialName, const std::shared_ptr<kvnTextureSpace>& space);

  TMeshBuilder* builder() const { return m_builder; }
  TPolyline* outline() const { return m_outline; }
  TConstraintEdgeManager& edges() { return *m_edges; }
  TPolylineManager& holes() { return *m_holes; }
  TPolylineManager& walls() { return *m_walls; }

  void addShapeTriangulation(const TopoDS_Shape& shape);
  void addWall(TPolyline& polyline);

private:
  TMeshBuilder* m_builder;
  TPolyline* m_outline = nullptr;
  TConstraintEdgeManager* m_edges;
  TPolylineManager* m_holes;
  TPolylineManager* m_walls;
  std::vector<TopoDS_Shape> m_shapes;
};

#endif
