#ifndef KVN_SWIM_POOL_OUTLINE_POSITIONS_H
#define KVN_SWIM_POOL_OUTLINE_POSITIONS_H

// Positions along a pool's outline: lengths from its start, the point at a
// length and the point nearest another, and the edge records' positions
// turned between outline parameters and lengths.
#include "kvnSwimPoolRecords.h"

#include "OdGePoint3d.h"

#include <Geom_BSplineCurve.hxx>

class kvnSwimPoolOutlinePositions
{
public:
  explicit kvnSwimPoolOutlinePositions(opencascade::handle<Geom_BSplineCurve> outline) : m_outline(outline) {}

  // The edges' positions as lengths, and back; unchanged without an outline.
  void toLengths(OdArray<SSwimPoolEdge>& edges) const;
  void fromLengths(OdArray<SSwimPoolEdge>& edges) const;
  // The point at a length along the outline (clamped to it), with the
  // tangent's angle and the parameter there.
  bool pointAtLength(double length, OdGePoint3d& point, double& angle, double& param) const;
  // The outline's point nearest the given one, with its length.
  bool closestPoint(OdGePoint3d& point, double& angle, double& length, double& param) const;

private:
  opencascade::handle<Geom_BSplineCurve> m_outline;
};

#endif
