#ifndef OD_DB_POLYLINE_H
#define OD_DB_POLYLINE_H

// The lightweight polyline: 2D vertices in the OCS of its normal at one
// elevation, each with a bulge (tangent of a quarter of the segment's
// included angle, positive counter-clockwise) and start and end widths.
// Parameters run from 0 at the first vertex to numVerts - 1 (open) or
// numVerts (closed) at the last; an arc segment's fraction is its angle's.
// Bad indices throw OdError_InvalidIndex.
#include "OdDbCurve.h"
#include "OdGePoint2dArray.h"

class OdGeLineSeg2d;
class OdGeLineSeg3d;
class OdGeCircArc2d;
class OdGeCircArc3d;
class OdDbPolyline;
typedef OdSmartPtr<OdDbPolyline> OdDbPolylinePtr;

class OdDbPolyline : public OdDbCurve
{
public:
  ODDB_DECLARE_MEMBERS(OdDbPolyline);
  OdDbPolyline();

  enum SegType
  {
    kLine = 0,
    kArc = 1,
    kCoincident = 2,
    kPoint = 3,
    kEmpty = 4
  };

  unsigned int numVerts() const;
  // Inserts before index (index == numVerts appends). A negative width takes
  // the constant width (0 when there is none).
  void addVertexAt(unsigned int index, const OdGePoint2d& point, double bulge = 0.0, double startWidth = -1.0,
                   double endWidth = -1.0, OdInt32 vertexIdentifier = 0);
  void removeVertexAt(unsigned int index);
  // Empties the polyline (reuse false) or keeps the first numVerts vertices.
  void reset(bool reuse, unsigned int numVerts);

  void getPointAt(unsigned int index, OdGePoint2d& point) const;
  // The vertex in WCS.
  void getPointAt(unsigned int index, OdGePoint3d& point) const;
  void setPointAt(unsigned int index, const OdGePoint2d& point);
  double getBulgeAt(unsigned int index) const;
  void setBulgeAt(unsigned int index, double bulge);
  void getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const;
  void setWidthsAt(unsigned int index, double startWidth, double endWidth);
  OdInt32 getVertexIdentifierAt(unsigned int index) const;
  void setVertexIdentifierAt(unsigned int index, OdInt32 identifier);

  SegType segType(unsigned int index) const;
  void getLineSegAt(unsigned int index, OdGeLineSeg2d& line) const;
  void getLineSegAt(unsigned int index, OdGeLineSeg3d& line) const;
  void getArcSegAt(unsigned int index, OdGeCircArc2d& arc) const;
  void getArcSegAt(unsigned int index, OdGeCircArc3d& arc) const;
  unsigned int numSegments() const;

  void setClosed(bool closed);
  bool hasBulges() const;
  bool hasWidth() const;
  bool isOnlyLines() const;
  // False (width untouched) when the widths differ.
  bool getConstantWidth(double& width) const;
  void setConstantWidth(double width);
  bool hasPlinegen() const;
  void setPlinegen(bool plinegen);
  double elevation() const;
  void setElevation(double elevation);
  ODDB_THICKNESS_NORMAL_ACCESSORS;

  ODDB_PLANAR_OVERRIDES;

  bool isClosed() const override;
  ODDB_CURVE_PARAM_OVERRIDES
  // The point closest to the given one as seen along normal (both projected
  // onto a plane across it); extend is not used.
  OdResult getClosestPointTo(const OdGePoint3d& given, const OdGeVector3d& normal, OdGePoint3d& point,
                             bool extend = false) const override;
  // The area enclosed (the closing segment assumed for open polylines).
  OdResult getArea(double& area) const override;
  OdResult reverseCurve() override;
  // Exact NURBS (see nurbsOfBulgePolyline).
  OdResult getOdGeCurve(OdGeCurve3d*& pGeCurve, const OdGeTol& tol = OdGeContext::gTol) const override;
  // The same NURBS as a spline entity.
  OdResult getSpline(OdDbSplinePtr* spline) const override;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  // subTransformBy: arcs do not survive non-uniform scaling (eCannotScaleNonUniformly then).
  ODDB_ENTITY_GEOMETRY_OVERRIDES;
  // Lines and arcs, one per segment (coincident segments left out).
  OdResult subExplode(OdRxObjectPtrArray& entitySet) const override;
  // An edge path whose index is a segment's selection marker (segment + 1):
  // that segment as an OdDbLine or an OdDbArc; null for other paths and for
  // coincident segments.
  OdDbEntityPtr subSubentPtr(const OdDbFullSubentPath& path) const override;
  ODDB_ENTITY_GRIP_POINT_OVERRIDES;
  ODDB_ENTITY_MOVE_GRIP_OVERRIDES;
  ODDB_ENTITY_OSNAP_OVERRIDES;
  // Each segment is an edge, named by its selection marker (segment + 1).
  OdResult subGetSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker gsMark, const OdGePoint3d& pickPoint,
                                       const OdGeMatrix3d& viewXform, OdDbFullSubentPathArray& subentPaths,
                                       const OdDbObjectIdArray* pEntAndInsertStack) const override;
  OdResult subGetGsMarkersAtSubentPath(const OdDbFullSubentPath& subPath, OdGsMarkerArray& gsMarkers) const override;

private:
  struct Vertex
  {
    OdGePoint2d point;
    double bulge = 0.0;
    double startWidth = 0.0;
    double endWidth = 0.0;
    OdInt32 identifier = 0;
  };
  void checkIndex(unsigned int index) const;
  // The vertex of an index, to read or to change (the index checked first).
  const Vertex& vertex(unsigned int index) const;
  Vertex& vertexForWrite(unsigned int index);
  OdGePoint3d wcs(const OdGePoint2d& p) const;
  // Segment geometry in WCS; index < numSegments().
  OdGePoint3d segPoint(unsigned int seg, double fraction) const;
  OdGeVector3d segDeriv(unsigned int seg, double fraction, int order) const;
  // The derivative of that order (1 or 2) at a parameter of the polyline.
  OdResult derivAtParam(double param, int order, OdGeVector3d& deriv) const;
  double segLength(unsigned int seg) const;
  bool splitParam(double param, unsigned int& seg, double& fraction) const;
  // Segment seg as a line or an arc entity; null for a coincident one.
  OdDbEntityPtr segmentEntity(unsigned int seg) const;

  OdArray<Vertex> m_vertices;
  bool m_closed = false;
  bool m_plinegen = false;
  double m_constantWidth = 0.0;
  double m_elevation = 0.0;
  double m_thickness = 0.0;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;

  // Its own fields in filing order, for both filing directions (OdDbDwgFields.h).
  template <class Self, class Io>
  static void fileFields(Self& self, const Io& io);
};

#endif
