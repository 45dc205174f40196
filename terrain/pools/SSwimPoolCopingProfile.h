#ifndef S_SWIM_POOL_COPING_PROFILE_H
#define S_SWIM_POOL_COPING_PROFILE_H

// The cross-section of a pool's coping: corner points (rounding, y, z)
// proportional to the coping's width and thickness for each border type,
// turned into one closed wire in the plane x = 0 (y across the outline, z up).
#include <TopoDS_Shape.hxx>

#include <array>

struct SSwimPoolCopingProfile
{
  struct Point
  {
    double radius = 0.0;
    double y = 0.0;
    double z = 0.0;
  };
  static constexpr int kSlots = 128;

  int borderType = 0;
  double width = 0.0;
  double thickness = 0.0;
  double horizontalOffset = 0.0;
  double horizontalShift = 0.0;
  double verticalOffset = 0.0;
  int approximateArcs = 0;
  // The chord deflection of approximated arcs, in the profile's units.
  double arcDeflection = 1e-4;
  std::array<Point, kSlots> points;

  SSwimPoolCopingProfile(int borderType, double width, double thickness, double horizontalOffset,
                         int approximateArcs);
  void set(int borderType, double width, double thickness, double horizontalOffset, int approximateArcs);
  // Slots outside 0 .. 127 are not written.
  void setPoint(int index, double radius, double y, double z);
};

// Null for border type 0 and any type outside the table.
TopoDS_Shape makeCopingProfile(SSwimPoolCopingProfile& profile);
// The closed wire through the first count points with their roundings; null
// for fewer than 3 or more than 127 points, or a wire that cannot be built.
TopoDS_Shape makeRoundedProfileWire(const SSwimPoolCopingProfile& profile, int count);

#endif
