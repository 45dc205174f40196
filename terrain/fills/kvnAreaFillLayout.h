#ifndef KVN_AREA_FILL_LAYOUT_H
#define KVN_AREA_FILL_LAYOUT_H

// The positions of an area fill: rows swept over a circle around the inset
// outline, positions along each row tested against every loop of it, heights
// from the terrain, items taken in turn.
#include "TPolyline.h"
#include "kvnFillRecords.h"

#include <TopoDS_Shape.hxx>

#include <functional>
#include <memory>
#include <vector>

struct AreaFillParameters;
class QRandomGenerator;

// The inset outline as closed polygons, one per loop.
class AreaFillPolygon
{
public:
  explicit AreaFillPolygon(const TopoDS_Shape& outline);
  bool isEmpty() const { return m_rings.empty(); }
  // Inside when inside any loop by the even-odd rule.
  bool contains(double x, double y) const;
  const std::vector<OdGePoint3d>& vertices() const { return m_vertices; }

private:
  // Each loop's edges by horizontal band: a query walks the edges its ray may cross.
  std::vector<std::unique_ptr<TRingIndex>> m_rings;
  std::vector<OdGePoint3d> m_vertices;
};

// Height at (x, y); false where the ground has none. Empty: no terrain.
typedef std::function<bool(double x, double y, double& z)> FillHeightFunction;

struct AreaFillSweep
{
  int rows = 0;
  int positionsPerRow = 0;
  double total() const { return double(rows) * double(positionsPerRow); }
};

// Rows and positions per row the parameters ask for; zero for counts that
// are not finite numbers.
AreaFillSweep areaFillSweepSize(const AreaFillPolygon& polygon, const AreaFillParameters& params);
// The placements of the sweep, appended to out; false (nothing appended)
// when it would make more than the positions' bound.
bool layoutAreaFill(const AreaFillPolygon& polygon, const AreaFillParameters& params, const FillItemList& items,
                    const FillBlockResolver& blocks, const FillHeightFunction& height, QRandomGenerator& jitter,
                    FillPlacementList& out);

#endif
