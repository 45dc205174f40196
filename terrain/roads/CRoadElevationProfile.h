#ifndef C_ROAD_ELEVATION_PROFILE_H
#define C_ROAD_ELEVATION_PROFILE_H

// The vertical alignment of a road: points (plan distance along the axis,
// elevation) joined by straight grades, each inner vertex rounded by a
// circle. Filed inside the road's record with its own version word.
#include "OdArray.h"

#include <cmath>

class OdDbDwgFiler;

struct CRoadProfilePoint
{
  double distance = 0.0;
  double elevation = 0.0;
  double radius = 0.0;
  double startDistance = 0.0;
  double startTangent = 0.0;
  double endDistance = 0.0;
  double endTangent = 0.0;
  double centreDistance = 0.0;
  double centreElevation = 0.0;

  bool hasRounding() const { return std::abs(radius) > 0.1 + 1e-10; }
  bool isInRounding(double x) const
  {
    return hasRounding() && x > startDistance + 1e-10 && x < endDistance - 1e-10;
  }
};

class CRoadElevationProfile
{
public:
  enum TurnKind
  {
    kStraight = 0,
    kSag = 1,
    kCrest = 2
  };

  CRoadElevationProfile() = default;

  void clear();
  void addPoint(double distance, double elevation);
  // Levels an end segment rising more than riseLimit over its last fraction.
  void flattenEnds(double riseLimit, double fraction);
  void computeRoundings();
  // False, elevation 0, outside the profile or with fewer than two points.
  bool elevationAt(double distance, double& elevation);

  bool dwgInFields(OdDbDwgFiler* filer);
  bool dwgOutFields(OdDbDwgFiler* filer) const;

  int pointCount() const { return int(m_points.size()); }
  const CRoadProfilePoint& point(int i) const { return m_points[i]; }
  bool isDirty() const { return m_dirty; }
  // The kind of turn at an inner point, as the roundings take it.
  int turnKind(int i) const;

private:
  double incomingAngle(int i) const;
  double outgoingAngle(int i) const;
  int vertexTurn(int i, double& angle, double& shorter) const;
  double heightOnSegment(int i, double x) const;

  bool m_dirty = true;
  OdArray<CRoadProfilePoint> m_points;
};

#endif
