#ifndef KVN_LEGACY_IPOLYLINE_IMP_H
#define KVN_LEGACY_IPOLYLINE_IMP_H

// Boundary loops of the legacy format as drawing geometry: a lightweight
// polyline with bulges for a planar loop whose arcs are all circular, a
// composite curve of lines and elliptical arcs otherwise, and the chords of
// a raster's clip loop as points in the image plane. One walk over a loop
// feeds all three builders.
#include "IDB.h"

#include "OdDbEntity.h"
#include "OdDbPolyline.h"
#include "OdGeCurve3d.h"
#include "OdGePlane.h"
#include "OdGePoint2dArray.h"
#include "OdSharedPtr.h"

class IPolylineImp
{
public:
  virtual ~IPolylineImp() = default;
  virtual void addLineSegment(const OdGePoint3d& from, const OdGePoint3d& to) = 0;
  virtual void addArcSegment(const IDB::CEdgeInfo::CArcEdge& arc) = 0;
  // Null for a builder that makes no entity, or when the loop gave no segment.
  virtual OdDbEntityPtr createEntity() = 0;
};

class CPlanePolylineBase : public IPolylineImp
{
public:
  explicit CPlanePolylineBase(const OdGePlane& plane);

protected:
  // The point projected onto the plane, in the plane's parameters.
  OdGePoint2d image(const OdGePoint3d& point) const;

  OdGePlane m_plane;

private:
  // The plane's frame and the products of its axes, taken once for all points.
  OdGePoint3d m_origin;
  OdGeVector3d m_u, m_v, m_normal;
  double m_uu, m_uv, m_vv, m_den;
};

// Chords of the loop in the plane: the clip points of a raster.
class CLinearPolylineImp : public CPlanePolylineBase
{
public:
  explicit CLinearPolylineImp(const OdGePlane& plane) : CPlanePolylineBase(plane) {}
  void addLineSegment(const OdGePoint3d& from, const OdGePoint3d& to) override;
  void addArcSegment(const IDB::CEdgeInfo::CArcEdge& arc) override;
  OdDbEntityPtr createEntity() override { return OdDbEntityPtr(); }
  const OdGePoint2dArray& points() const { return m_points; }

private:
  double m_segmentsPerTurn = 26.0;
  OdGePoint2dArray m_points;
};

class CPolylineArcImp : public CPlanePolylineBase
{
public:
  explicit CPolylineArcImp(const OdGePlane& plane);
  void addLineSegment(const OdGePoint3d& from, const OdGePoint3d& to) override;
  void addArcSegment(const IDB::CEdgeInfo::CArcEdge& arc) override;
  OdDbEntityPtr createEntity() override;

private:
  // An arc between two different images, its middle's image telling its side.
  void addBulge(const OdGePoint2d& s, const OdGePoint2d& m, const OdGePoint2d& e);
  void addVertex(const OdGePoint2d& point, double bulge = 0.0);

  OdDbPolylinePtr m_polyline;
  unsigned int m_count = 0;
  // The plane's axes are those of its normal's coordinate system: vertices
  // are stored moved by the origin's offset in them.
  bool m_shifted = false;
  OdGeVector2d m_shift;
};

class CPolylineEllipsImp : public IPolylineImp
{
public:
  void addLineSegment(const OdGePoint3d& from, const OdGePoint3d& to) override;
  void addArcSegment(const IDB::CEdgeInfo::CArcEdge& arc) override;
  OdDbEntityPtr createEntity() override;

private:
  OdArray<OdSharedPtr<OdGeCurve3d>> m_curves;
};

// An ellipse's centre, axes (their lengths the radii) and angles (radians,
// counter-clockwise from the major axis about majorAxis x minorAxis).
struct EllipseParams
{
  OdGePoint3d centre;
  double startAngle = 0.0;
  double endAngle = 0.0;
  OdGeVector3d majorAxis;
  OdGeVector3d minorAxis;
};

// The arc's point at d degrees.
OdGePoint3d arcPointAt(const ArcData& arc, double degrees);
// Axes of equal length and perpendicular, as loops test them (10^-4).
bool isCircularLoopArc(const ArcData& arc);
// The plane of the loop's sample points; true when they lie in it.
bool fitPlane(const IDB::Loop& loop, OdGePlane& plane);
// Feeds the loop's segments to the builder up to the first segment of no kind.
void walkLoop(const IDB::Loop& loop, IPolylineImp& builder);
// The first clip loop's chords in the plane; false for a loop of fewer than 4 segments.
bool clipBoundaryToPlane(const IDB::Loops& loops, OdGePoint2dArray& points, const OdGePlane& plane);
// False when the arc's axes make no frame.
bool arcToEllipse(const ArcData& arc, EllipseParams& out);
// The entity of one loop by the choice of builder; null when it has no segment.
OdDbEntityPtr buildLoopEntity(const IDB::Loop& loop);

#endif
