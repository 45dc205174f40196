#ifndef KVN_HL_RECORDS_H
#define KVN_HL_RECORDS_H

// The records in which the help-line constructions hand lines, arcs,
// circles, segments and curvature centres to the previews and commands.
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

#include <vector>

namespace HL {

// A point on a line and its direction (for a segment: start to end).
struct HLLineData
{
  OdGePoint3d point;
  OdGeVector3d direction;
  bool valid = false;
};

// The point at angle a is centre + radius * (cos a * xAxis + sin a * yAxis);
// the normal is xAxis x yAxis.
struct HLArcData
{
  OdGePoint3d centre;
  double radius = 0.0;
  OdGeVector3d xAxis;
  OdGeVector3d yAxis;
  double startAngle = 0.0;
  double endAngle = 0.0;
  bool valid = false;
};

struct HLCircleData
{
  OdGePoint3d centre;
  OdGeVector3d normal;
  double radius = 0.0;
  bool valid = false;
};

// lineMode: 0 unbounded line, 1 ray, 2 segment.
struct HLSegmentData
{
  OdGePoint3d first;
  OdGePoint3d second;
  int lineMode = 0;
};

struct HLCurvatureCentre
{
  OdGePoint3d point;
  bool valid = false;
};

using HLLineList = std::vector<HLLineData>;
using HLCircleList = std::vector<HLCircleData>;
using HLSegmentList = std::vector<HLSegmentData>;

} // namespace HL

#endif
