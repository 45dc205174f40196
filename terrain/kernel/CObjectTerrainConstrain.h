#ifndef C_OBJECT_TERRAIN_CONSTRAIN_H
#define C_OBJECT_TERRAIN_CONSTRAIN_H

// How one site entity shapes the ground around it: its outline with heights
// (the footprint the terrain meets) and profile lines at a horizontal
// distance from it where the terrain is pinned again. Each outline vertex
// carries its curve parameter and, in its value, its profile distance; runs
// of equal distances become one profile.
#include "TPolyline.h"

#include "OdGeMatrix3d.h"

#include <Geom_BSplineCurve.hxx>
#include <TopoDS_Wire.hxx>

#include <memory>

class OdDbDatabase;

class CObjectTerrainConstrain
{
public:
  // The outline's chord deflection, in metres: deflectionIn gives it in the drawing's unit.
  static constexpr double kDefaultDeflection = 0.08726646259971647;  // pi/36
  static double deflectionIn(OdDbDatabase* pDb);

  CObjectTerrainConstrain() = default;
  CObjectTerrainConstrain(const opencascade::handle<Geom_BSplineCurve>& curve, double distance,
                          double deflection = kDefaultDeflection);
  CObjectTerrainConstrain(const CObjectTerrainConstrain&) = delete;
  CObjectTerrainConstrain& operator=(const CObjectTerrainConstrain&) = delete;

  void setCurve(const opencascade::handle<Geom_BSplineCurve>& curve, double distance,
                double deflection = kDefaultDeflection);
  void setOutline(const TPolyline& polyline);
  // Lowers the outline by depth between the curve parameters start and end,
  // with linear ramps, and gives the span its own profile distance.
  void addTerrainEdge(double start, double end, double rampIn, double rampOut, double depth, double distance);
  void buildProfiles(bool join);
  void offsetOutline(double distance);
  void shiftElevation(double height);
  void addProfile(const TPolyline& polyline);
  void transformBy(const OdGeMatrix3d& matrix);

  std::shared_ptr<TPolyline> outline() const { return m_outline; }
  TPolylineManager* profiles() { return &m_profiles; }
  TopoDS_Wire outlineWire() const;
  int edgeCount() const { return m_edgeCount; }

private:
  void insertSample(double t);

  opencascade::handle<Geom_BSplineCurve> m_curve;
  int m_edgeCount = 0;
  double m_slopeDistance = 0.0;
  std::shared_ptr<TPolyline> m_outline;
  TPolylineManager m_profiles;
};

#endif
