#ifndef KVN_OC_TOOLS_H
#define KVN_OC_TOOLS_H

// The geometry bridge between drawing curves (OdGe, OdDb) and Open CASCADE
// curves, wires, faces and shapes. Static functions only; nothing is kept
// between calls. Drawing curves travel as OdSharedPtr<OdGeCurve3d> (the
// receiver owns them), Open CASCADE curves as handles. A null handle, an
// empty pointer or a null shape means that nothing was made.
//
// What needs the folders above the bridge lives with them: editable splines,
// curve entities (kvnOCXSplineOps.h, kvnShapeBoundaryCurves.h) and the offsets
// that fit splines (kvnOCOffsets.h) with the curves, the textured prisms with the
// texture spaces (kvnOCTexturedPrisms.h), shapes into the polygon mesh with
// the mesh (kvnOCPolyMeshing.h).

#include "OdArray.h"
#include "OdSharedPtr.h"
#include "OdSmartPtr.h"
#include "OdResult.h"
#include "OdGe.h"
#include "OdGePoint2d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3dArray.h"
#include "OdGePoint2dArray.h"
#include "OdGeDoubleArray.h"
#include "OdGeKnotVector.h"

#include <GeomAbs_CurveType.hxx>
#include <GeomAbs_Shape.hxx>
#include <BOPAlgo_Operation.hxx>
#include <Geom_Curve.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_BoundedCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Surface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <NCollection_Array1.hxx>
#include <NCollection_List.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>
#include <gp_Trsf.hxx>

#include <atomic>
#include <memory>
#include <vector>

class OdGeCurve3d;
class OdGeNurbCurve3d;
class OdGeCompositeCurve3d;
class OdGePlane;
class OdDbDwgFiler;
class OdDbEntity;
class OdDbCurve;
class OdDbSpline;
class ShapeExtend_ComplexCurve;
class OdDbSubDMesh;
class OdGeNurbSurface;

class kvnOCTools
{
public:
  // Boolean operation kinds of the face and shape operations.
  enum OcBoolOpType
  {
    kCommon = 0,
    kFuse = 1,
    kCut = 2,
    kSection = 3
  };

  // ---- Points, vectors, matrices and arrays ----
  static gp_Pnt ocPtConv(const OdGePoint3d& p) { return gp_Pnt(p.x, p.y, p.z); }
  static OdGePoint3d ocPtConv(const gp_Pnt& p) { return OdGePoint3d(p.X(), p.Y(), p.Z()); }
  static gp_Vec ocVecConv(const OdGeVector3d& v) { return gp_Vec(v.x, v.y, v.z); }
  static OdGeVector3d ocVecConv(const gp_Vec& v) { return OdGeVector3d(v.X(), v.Y(), v.Z()); }

  // The same transformation in the other library. A drawing matrix that is
  // singular or not a similarity (non-uniform scale, shear, projection) is
  // refused with Standard_ConstructionError: Open CASCADE cannot hold it.
  static OdGeMatrix3d ocMatrixConv(const gp_Trsf& trsf);
  static gp_Trsf ocMatrixConv(const OdGeMatrix3d& matrix);

  // Copies between drawing and Open CASCADE arrays; count -1 means up to the
  // end of the source.
  //   Array1<double> -> OdArray: destination sized to the source length, n
  //     values from source(lower + from) into entries 0 .. n - 1.
  //   OdGeDoubleArray -> Array1: destination [1, source length], n values
  //     from entry from into 1 .. n.
  //   Array1<gp_Pnt> -> OdArray: from is an Open CASCADE index inside the
  //     source bounds (else Standard_OutOfRange); destination sized to n.
  //   OdGePoint3dArray -> Array1: destination [1, n], from entry from.
  // Old destination contents are dropped.
  static void ocArrayCopy(const NCollection_Array1<double>& source, OdGeDoubleArray* destination, int from = 0,
    int count = -1);
  static void ocArrayCopy(const OdGeDoubleArray& source, NCollection_Array1<double>* destination, int from = 0,
    int count = -1);
  static void ocArrayCopy(const NCollection_Array1<gp_Pnt>& source, OdGePoint3dArray* destination,
    int from, int count = -1);
  static void ocArrayCopy(const OdGePoint3dArray& source, NCollection_Array1<gp_Pnt>* destination,
    int from = 0, int count = -1);

  // ---- Curve conversion ----
  // The Open CASCADE kind a drawing curve converts to; GeomAbs_OtherCurve for
  // composites and every kind without a direct counterpart.
  static GeomAbs_CurveType GetOcCurveType(const OdGeCurve3d* curve);
  // Any drawing curve, trimmed to its interval.
  static opencascade::handle<Geom_Curve> convertToGeomCurve(const OdGeCurve3d* curve);
  static opencascade::handle<Geom_TrimmedCurve> ocLine(const OdGeCurve3d* curve);
  static opencascade::handle<Geom_TrimmedCurve> ocCircle(const OdGeCurve3d* curve);
  static opencascade::handle<Geom_TrimmedCurve> ocEllipse(const OdGeCurve3d* curve);
  static opencascade::handle<Geom_BSplineCurve> ocBSpline(const OdGeCurve3d* curve, double& first, double& last);
  static opencascade::handle<Geom_BezierCurve> ocBezier(const OdGeCurve3d* curve, double& first, double& last);
  static opencascade::handle<ShapeExtend_ComplexCurve> ocComplexCurve(const OdGeCurve3d* curve, double& first,
    double& last);
  static opencascade::handle<Geom_Curve> ocCurveWrapper(OdSharedPtr<OdGeCurve3d> curve);

  // NURBS data to a B-spline: exact distinct knots, multiplicities counted
  // within 1e-10; rounding cuts knots and pole coordinates to six decimals.
  // Data that Open CASCADE refuses gives a null handle.
  static opencascade::handle<Geom_BSplineCurve> ocConvertCurve(const OdDbSpline* spline, bool rounding);
  static opencascade::handle<Geom_BSplineCurve> ocConvertCurve(const OdGeNurbCurve3d* curve, bool rounding);
  static opencascade::handle<Geom_BSplineCurve> ocConvertCurve(int degree, bool rational,
    const OdGePoint3dArray& points, const OdGeDoubleArray& weights, const OdGeDoubleArray& knots, bool rounding);
  static opencascade::handle<Geom_BSplineCurve> ocCreateCurve(int degree, bool rational,
    const OdGePoint3dArray& points, const OdGeDoubleArray& weights, const OdGeDoubleArray& knots, bool rounding)
  {
    return ocConvertCurve(degree, rational, points, weights, knots, rounding);
  }
  // Open CASCADE curves to drawing NURBS (a periodic B-spline keeps its knots
  // as they are; a Bezier curve gets the knots 0 and 1, each degree + 1 times).
  static void ocConvertCurve(const Geom_BSplineCurve* curve, OdGeNurbCurve3d& out);
  static void ocConvertCurve(const Geom_BezierCurve* curve, OdGeNurbCurve3d& out);
  static std::shared_ptr<OdGeNurbCurve3d> ocConvertCurve(const Geom_BSplineCurve* curve);
  static std::shared_ptr<OdGeNurbCurve3d> ocConvertCurve(const Geom_BezierCurve* curve);
  static void ocGetCurveDefinition(const Geom_BSplineCurve* curve, int& degree, bool& rational,
    OdGePoint3dArray& points, OdGeDoubleArray& weights, OdGeDoubleArray& knots);
  // Knots within 1e-10 of value.
  static int KnotMultiplicity(const OdGeDoubleArray& knots, const double& value);

  // The edges of a shape as one drawing curve (a composite for several
  // pieces). OdError "convertToGeCurve: NO curves" for a shape without
  // curves, "convertToGeCurve: Invalid Curve Shape" for a piece of no known kind.
  static OdSharedPtr<OdGeCurve3d> convertToGeCurve(TopoDS_Shape shape);
  static OdSharedPtr<OdGeCurve3d> convertToGeCurve(opencascade::handle<Geom_Curve> curve);
  // Trims or extends the interval so that the curve runs from start to end.
  static void setCurveInterval(OdGeCurve3d* curve, const OdGePoint3d& start, const OdGePoint3d& end,
    bool useStart = true, bool useEnd = true);
  static NCollection_List<opencascade::handle<Geom_Curve>> explodeComplexCurve(
    const ShapeExtend_ComplexCurve* curve, double first = 0.0, double last = 0.0);
  // OdError "Unable to extract ge curve" for an entity without a curve.
  static OdSharedPtr<OdGeCurve3d> odDbCurveToGeCurve(const OdDbCurve* entity, double tol = 1e-6);

  // ---- Spline data, stored curve records, curve utilities ----
  static void serializeGeCurve(const OdGeCurve3d* curve, OdDbDwgFiler* filer);
  static OdSharedPtr<OdGeCurve3d> deSerializeGeCurve(OdDbDwgFiler* filer);
  static OdArray<OdSharedPtr<OdGeCurve3d>> explodeComplexCurve(const OdGeCompositeCurve3d* curve,
    double first = 0.0, double last = 0.0);
  static void reverseCurve(Geom_Curve* curve);
  static void reverseCurve(OdGeCurve3d* curve);
  // Diagnostic entry points: they read the curve and change nothing.
  static void dumpCurve(const Geom_Curve* curve, const char* label);
  static void dumpCurve(const OdDbCurve* curve, const char* label);
  static void dumpCurve(const OdGeCurve3d* curve, const char* label);
  static void dumpNurbCurve(const OdGeNurbCurve3d* curve);
  // Whether a conversion kept the ends (within the global tolerance), the
  // drawing curve dumped once when it did not; the handle is let go.
  static bool checkConvertedCurves(const OdGeCurve3d* curve, opencascade::handle<Geom_Curve> converted);
  static void extendCurve(opencascade::handle<Geom_BoundedCurve>& curve, double startLength, double endLength);
  static void copySplineData(OdDbSpline* source, OdDbSpline* target, OdGePlane* plane, bool copyProperties);
  static void copySplineData(OdGeNurbCurve3d* source, OdGeNurbCurve3d* target, OdGePlane* plane);
  // Appends the points and weights; the parameter pointers may be null.
  static void getNurbsData(const OdGeNurbCurve3d* curve, int& degree, bool& rational, bool& periodic,
    OdGeKnotVector& knots, OdGePoint3dArray& points, OdGeDoubleArray& weights, double* startParam = nullptr,
    double* endParam = nullptr);
  static OdSmartPtr<OdDbSpline> ocBSpline2Spline(const Geom_BSplineCurve* curve);

  // ---- Wires and polylines ----
  static void ocPolylineToWire(const OdGePoint3dArray& points, TopoDS_Wire& wire, bool fix = false,
    bool markClosed = false);
  static void ocPolyline2DToWire(const OdGePoint2dArray& points, TopoDS_Wire& wire, gp_Pnt planeOrigin,
    OdGeVector3d planeNormal, bool close = false);
  // With start given, it receives the vertex where the walk starts (ocWireStartVertex's).
  static void ocWireToPolyline(const TopoDS_Wire& wire, OdGePoint3dArray& points, bool removeCollinear = false,
    double tolerance = 1e-6, TopoDS_Vertex* start = nullptr);
  static void ocWireToPolyline2D(const TopoDS_Wire& wire, OdGePoint2dArray& points, gp_Pnt planeOrigin,
    OdGeVector3d planeNormal, bool removeCollinear = false, double tolerance = 1e-6, TopoDS_Vertex* start = nullptr);
  // The vertex where a walk of the wire starts (the wire explorer's first); null for a wire without edges.
  static TopoDS_Vertex ocWireStartVertex(const TopoDS_Wire& wire);
  // The curve's points at the deflection; with parameters, each point's parameter on the curve too.
  static void ocCurveToPolyline(opencascade::handle<Geom_Curve> curve, OdGePoint3dArray& points,
    double deflection, std::vector<double>* parameters = nullptr);
  static void ocCurveToPolyline_Tan(opencascade::handle<Geom_Curve> curve, OdGePoint3dArray& points,
    double angularDeflection);
  static void ocCurveToPolyline2D(opencascade::handle<Geom_Curve> curve, OdGePoint2dArray& points,
    double deflection, gp_Pnt planeOrigin, OdGeVector3d planeNormal);
  static void fixPolyline(OdGePoint3dArray& points, bool removeCollinear, double collinearTolerance,
    double duplicateTolerance);
  static void fixPolyline2D(OdGePoint2dArray& points, bool removeCollinear, double collinearTolerance,
    double duplicateTolerance);
  // Fixes the wire in place with ShapeFix_Wire and returns a copy; the
  // switches set the fixer's modes in this order: geometry, topology,
  // degenerated, (unused), connected, notched edges, self-intersection (all
  // four modes), small, edge curves, lacking, seam, tail, gaps 2d, gaps 3d,
  // shifted, gaps by ranges, add pcurve, add 3d curve, remove pcurve,
  // remove 3d curve, (unused), same parameter, vertex tolerance, remove
  // loop, pcurve preference. A null wire raises Standard_Failure; when the
  // fixing fails, the wire is left as it was.
  static TopoDS_Wire fixWire(TopoDS_Wire& wire, TopoDS_Face face, double precision, bool s1, bool s2, bool s3,
    bool s4, bool s5, bool s6, bool s7, bool s8, bool s9, bool s10, bool s11, bool s12, bool s13, bool s14, bool s15,
    bool s16, bool s17, bool s18, bool s19, bool s20, bool s21, bool s22, bool s23, bool s24, bool s25);
  static TopoDS_Wire ocForceWireSameDirection(const TopoDS_Wire& reference, TopoDS_Wire& wire);
  static OdArray<OdArray<OdSharedPtr<OdGeCurve3d>>> sortConnectedCurves(
    OdArray<OdSharedPtr<OdGeCurve3d>>& curves, bool joinWithLines, double tolerance);

  // ---- Spline approximation ----
  static opencascade::handle<Geom_BSplineCurve> CreateBSplineFromPoints(gp_Pnt start, gp_Pnt end);
  static opencascade::handle<Geom_BSplineCurve> CreateBSplineFromPointsEx(gp_Pnt start, gp_Vec startTangent,
    gp_Pnt end, gp_Vec endTangent, double startLength, double endLength);
  static opencascade::handle<Geom_BSplineCurve> CreateBSplineFromLinearWire(const TopoDS_Wire& wire,
    bool normalizeKnots, double scale);
  static OdSmartPtr<OdDbSpline> ocApproxSplineFromWire(const TopoDS_Wire& wire);
  static opencascade::handle<Geom_BSplineCurve> ocApproximateBSplineFromGeomCurve(
    opencascade::handle<Geom_Curve> curve, double tolerance, int maxDegree, int maxSegments);
  static TopoDS_Wire ocApproximateWireFromBSpline(opencascade::handle<Geom_BSplineCurve> curve, bool tessellate,
    double angularDeflection);
  // The same with the curvature deflection in drawing units (0.01 above).
  static TopoDS_Wire ocApproximateWireFromBSpline(opencascade::handle<Geom_BSplineCurve> curve, bool tessellate,
    double angularDeflection, double curvatureDeflection);
  static TopoDS_Wire ocApproximateWireFromBSplineEx(opencascade::handle<Geom_BSplineCurve> curve,
    double angularDeflection, double curvatureDeflection = 0.01);
  static TopoDS_Wire ocApproximateWireFromCurve(opencascade::handle<Geom_Curve> curve, double deflection);
  static TopoDS_Wire ocApproximateWireFromCurve_Abscissa(opencascade::handle<Geom_Curve> curve, double step);
  static TopoDS_Wire ocApproximateWireFromGeCurve(const OdGeCurve3d* curve, double deflection);
  static TopoDS_Wire ocApproximateWireFromWire(const TopoDS_Wire& wire, double deflection, double tolerance);
  static void getSplinePassingPointsAndDistances(const OdDbSpline* spline, OdGePoint3dArray& points,
    OdGeDoubleArray& distances, bool removeCollinear);
  static void getSplinePassingPointsAndDistances(const OdGeNurbCurve3d* spline, OdGePoint3dArray& points,
    OdGeDoubleArray& distances, bool removeCollinear);
  // The same points without their lengths (each length measures the whole curve's knots again).
  static void getSplinePassingPoints(const OdDbSpline* spline, OdGePoint3dArray& points, bool removeCollinear);

  // ---- Intersections, closest points and orientation ----
  static double NormalizzeAng0_2PI(double angle);
  static double normalizzeDevAng0_2PI(double angle);
  static double calcAbsAngle(const OdGePoint3d& from, const OdGePoint3d& to);
  static double calcAbsAngle(const gp_Pnt2d& from, const gp_Pnt2d& to);
  static double calcAbsAngle(const gp_Pnt& from, const gp_Pnt& to);
  // Drawing curves: clockwise +1; the Open CASCADE curve: counter-clockwise +1.
  static int getCurveOrientation(const OdDbCurve* curve);
  static int getCurveOrientation(const OdGeCurve3d* curve);
  static int getCurveOrientation(opencascade::handle<Geom_Curve> curve);
  static bool isSplineClockWise(const OdDbSpline* spline);
  static bool ocProjectPointOnCurve(const gp_Pnt& point, opencascade::handle<Geom_BSplineCurve> curve,
    gp_Pnt& closest);
  static OdResult getClosestPointToCurve(opencascade::handle<Geom_BSplineCurve> curve, gp_Pnt point,
    gp_Pnt& closest);
  static OdResult getClosestPointToPoligon(const OdGePoint3dArray& polygon, gp_Pnt from, gp_Pnt to,
    gp_Pnt& crossing, int& segment);
  static bool ocCurveCurveIntersections(const OdDbCurve* c1, const OdDbCurve* c2, OdGePoint3dArray& points,
    OdGeDoubleArray* params1, OdGeDoubleArray* params2, double tol);
  static void ocCurvePlaneIntersection(const OdGePlane& plane, const OdDbSpline* spline,
    OdGePoint3dArray& points, OdGeDoubleArray& params, bool sort, OdGePoint3d from);
  static void ocCurvePlaneIntersection(const OdGePlane& plane, const OdGeNurbCurve3d* curve,
    OdGePoint3dArray& points, OdGeDoubleArray& params, bool sort, OdGePoint3d from);
  static void ocCurvePlaneIntersection(const OdGePoint3d& origin, const OdGeVector3d& normal, int degree,
    bool rational, const OdGePoint3dArray& controlPoints, const OdGeDoubleArray& knots,
    const OdGeDoubleArray& weights, OdGePoint3dArray& points, OdGeDoubleArray& params, bool sort,
    OdGePoint3d from);
  static bool ocIsCurveAutoIntersecting(opencascade::handle<Geom_BSplineCurve> curve, double tol);
  static bool ocIsCurveAutoIntersecting(const OdDbSpline* spline, double tol);
  static bool ocIsCurveAutoIntersecting(int degree, bool rational, const OdGePoint3dArray& controlPoints,
    const OdGeDoubleArray& knots, const OdGeDoubleArray& weights, double tol);
  static bool odIsCurveAutoIntersecting(const OdGeNurbCurve3d& curve, double tol);
  static bool odIsCurveAutoIntersecting(OdSmartPtr<OdDbSpline> spline, double tol);
  static bool odIsCurveAutoIntersecting(int degree, bool rational, const OdGePoint3dArray& controlPoints,
    const OdGeDoubleArray& knots, const OdGeDoubleArray& weights, double tol);
  static bool ocIsCurveIntersectingCurve(opencascade::handle<Geom_BSplineCurve> c1,
    opencascade::handle<Geom_BSplineCurve> c2, double tol);
  static bool ocIsCurveIntersectingCurve(opencascade::handle<Geom_BSplineCurve> c1, const OdDbSpline* c2,
    double tol);
  static bool ocIsCurveIntersectingCurve(const OdDbSpline* c1, const OdDbSpline* c2, double tol);
  // Same length and every pair of values within 1e-10 (each coordinate of points).
  static bool odgeArrayEqual(const OdGeDoubleArray& a, const OdGeDoubleArray& b);
  static bool odgeArrayEqual(const OdGePoint3dArray& a, const OdGePoint3dArray& b);
  static bool isDbCurve(OdSmartPtr<OdDbEntity> entity, OdSmartPtr<OdDbCurve>& curve);

  // ---- Faces and shape operations ----
  static TopoDS_Face ocMakeFace(const OdGePoint3dArray& points, bool projectToPlane);
  static TopoDS_Face ocMakeFace(opencascade::handle<Geom_Curve> curve);
  static bool ocMakeFaceFromCurve(opencascade::handle<Geom_Curve> curve, TopoDS_Face& face);
  static bool ocMakeShapesOperation(const NCollection_List<TopoDS_Shape>& arguments,
    const NCollection_List<TopoDS_Shape>& tools, NCollection_List<TopoDS_Shape>& resultFaces,
    OcBoolOpType operation);
  // Common, fuse or cut of faces in one plane bounded by straight edges,
  // through ClipperLib (grid of kvnClipperTools::kScale; input vertices keep
  // their exact place, crossings are rounded to the grid). Answers false with
  // no faces when a shape is no such face; true otherwise, with the result
  // faces on the first argument's surface (none for an empty result).
  // ocMakeShapesOperation takes this way for large inputs.
  static bool ocPolygonFacesOperation(const NCollection_List<TopoDS_Shape>& arguments,
    const NCollection_List<TopoDS_Shape>& tools, NCollection_List<TopoDS_Shape>& resultFaces,
    OcBoolOpType operation);
  // Edges in the arguments and tools from which plane polygons go through
  // ocPolygonFacesOperation.
  static constexpr int kPolygonBooleanEdges = 4096;
  // A plane face bounded by straight edges cut into faces of at most
  // maxVertices vertices each (halving its box; cut points on the clipper's
  // grid, input vertices exact), together covering the face. False with no
  // tiles for any other face.
  static bool ocPolygonFaceTiles(const TopoDS_Face& face, int maxVertices, NCollection_List<TopoDS_Shape>& tiles);
  // Vertices per tile when ocTopoShapeToTriangles meshes a plane polygon of
  // kPolygonBooleanEdges edges or more.
  static constexpr int kMeshTileVertices = 1024;
  static bool ocMakeFaceOperation(TopoDS_Face first, TopoDS_Face second, NCollection_List<TopoDS_Shape>& resultFaces,
    OcBoolOpType operation);
  static bool ocMakeCurveOperation(opencascade::handle<Geom_Curve> first, opencascade::handle<Geom_Curve> second,
    NCollection_List<TopoDS_Shape>& resultFaces, OcBoolOpType operation);
  static TopoDS_Shape ocShapeOperation(const TopoDS_Shape* argument, const TopoDS_Shape* tool,
    BOPAlgo_Operation operation);
  static TopoDS_Shape ocCutShape(const TopoDS_Shape* argument, const TopoDS_Shape* tool, int& sectionEdgeCount);
  static TopoDS_Shape ocCutShape(const TopoDS_Shape* argument, const TopoDS_Shape* tool)
  {
    int count = 0;
    return ocCutShape(argument, tool, count);
  }
  static TopoDS_Shape ocSplitShape(const TopoDS_Shape* argument, const TopoDS_Shape* tool);
  static TopoDS_Shape fixShape(TopoDS_Shape& shape, double precision, bool fixSolid, bool fixFace, bool fixWire,
    bool fixShell, bool fixVertexTolerance, bool fixSameParameter, bool fixVertexPosition);
  static bool isPointOnFace(const OdGePoint3d& point, TopoDS_Face face, OdGePoint3d* projected = nullptr,
    OdGePoint2d* faceParameters = nullptr);
  static int getFaceOrientation(const TopoDS_Face& face);
  static TopoDS_Face simplifyFace(const TopoDS_Face& face, double deflection, double tolerance);

  // ---- Shape meshing ----
  // One point triple per triangle, face after face; triangles is replaced.
  static void ocTopoShapeToTriangles(const TopoDS_Shape& shape, double linearDeflection, double angularDeflection,
    bool relative, OdArray<OdArray<OdGePoint3d>>& triangles);
  // Appends the triangulation to a platform mesh with vertex normals and
  // texture coordinates; vertices below floor are lifted onto it. The linear
  // deflection is scaled by four times the shape's largest extent; the first
  // form derives it from the angle. An abort set by another thread leaves
  // the mesh as it was.
  static void ocShapeAppend2OdMesh(const TopoDS_Shape& shape, OdSmartPtr<OdDbSubDMesh> mesh,
    std::atomic<bool>& abort, double angularDeflection, int level, const OdGePlane* floor);
  static void ocShapeAppend2OdMesh(const TopoDS_Shape& shape, OdSmartPtr<OdDbSubDMesh> mesh,
    double angularDeflection, int level, const OdGePlane* floor);
  static void ocShapeAppend2OdMeshLinDef(const TopoDS_Shape& shape, OdSmartPtr<OdDbSubDMesh> mesh,
    std::atomic<bool>& abort, double angularDeflection, double linearDeflection, int level, const OdGePlane* floor);
  static void ocShapeAppend2OdMeshLinDef(const TopoDS_Shape& shape, OdSmartPtr<OdDbSubDMesh> mesh,
    double angularDeflection, double linearDeflection, int level, const OdGePlane* floor);

  // ---- Curve and wire offsets ----
  // The offset curve over the converted base, with the drawing range in the
  // kernel's parameters.
  static opencascade::handle<Geom_OffsetCurve> ocOffsetCurve(const OdGeCurve3d* curve, double& startParam,
    double& endParam);
  // The outline at the height of the first vertex offset by the polygon
  // clipper as a closed polygon: a positive offset grows it whatever its
  // orientation (unlike kvnOCOffsets::ocMakeWireOffset), and when a shrink splits it only
  // the first polygon is kept. |offset| <= 1e-5, or nothing made, answers the
  // wire itself.
  static TopoDS_Wire ocSimpleOffsetWire(const TopoDS_Wire& wire, double offset);
  // The wire moved by dz along Z, sharing its geometry; |dz| <= 1e-5 answers the wire.
  static TopoDS_Wire ocSimpleTranslateWire(const TopoDS_Wire& wire, double dz);

  // ---- Prisms, pyramids and extrusions ----
  // The profile swept along +Z and repaired; the null shape for a null
  // profile or a kernel failure.
  static TopoDS_Shape ocMakePrism(const TopoDS_Shape& profile, double height);
  static TopoDS_Shape ocMakePrism(const TopoDS_Wire& outline, double height);
  // The wall between the outline and its simple offset (see ocSimpleOffsetWire).
  static TopoDS_Shape ocMakeHoledPrism(const TopoDS_Wire& outline, double offset, double height);

  // ---- Surfaces and NURBS surface conversion ----
  // Kernel failures of the filling and plate builders come out as OdError
  // with the kernel's text; a builder that is not done gives the null shape.
  static TopoDS_Shape ocMakeOffsetSurface(const NCollection_Array1<TopoDS_Edge>* boundaryEdges,
    const NCollection_Array1<TopoDS_Edge>* freeEdges, const NCollection_Array1<gp_Pnt>* points, int degree,
    int pointsOnCurve, int iterations, bool anisotropy, double tolerance2d, double tolerance3d,
    double toleranceAngular, double toleranceCurvature, int maxDegree, int maxSegments);
  static TopoDS_Shape ocMakePlateSurface(const NCollection_Array1<TopoDS_Edge>* boundaryEdges,
    const NCollection_Array1<TopoDS_Edge>* innerEdges, const NCollection_Array1<gp_Pnt>* points, int degree,
    int pointsOnCurve, int iterations, double tolerance2d, double tolerance3d, double toleranceAngular,
    double toleranceCurvature, bool anisotropy);
  static TopoDS_Shape ocMakeThruSectionSurface(const NCollection_Array1<TopoDS_Wire>* sections, bool solid,
    bool ruled, double precision3d, bool checkCompatibility);
  static opencascade::handle<Geom_BSplineCurve> ocProjectCurveOnSurface(opencascade::handle<Geom_BSplineCurve> curve,
    opencascade::handle<Geom_Surface> surface);
  // The net runs V fastest (iu * countV + iv). The degrees come from the
  // knots; weights count only for a rational direction but must be as long
  // as the points. Short arrays raise OdError_InvalidIndex; any other
  // inconsistency gives a null handle.
  static opencascade::handle<Geom_BSplineSurface> ocCreateSurface(int degreeU, int degreeV, bool rationalU,
    bool rationalV, int countU, int countV, const OdGePoint3dArray& points, const OdGeDoubleArray& weights,
    const OdGeDoubleArray& knotsU, const OdGeDoubleArray& knotsV);
  static void ocGetSurfaceDefinition(const Geom_BSplineSurface* surface, int& degreeU, int& degreeV,
    bool& rationalU, bool& rationalV, int& countU, int& countV, OdGePoint3dArray& points, OdGeDoubleArray& weights,
    OdGeDoubleArray& knotsU, OdGeDoubleArray& knotsV);
  static opencascade::handle<Geom_BSplineSurface> ocConvertSurface(const OdGeNurbSurface* surface);
  // A null surface gives a null pointer.
  static std::shared_ptr<OdGeNurbSurface> ocConvertSurface(const Geom_BSplineSurface* surface);
};

#endif
