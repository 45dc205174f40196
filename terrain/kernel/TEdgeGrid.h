#ifndef T_EDGE_GRID_H
#define T_EDGE_GRID_H

// A uniform grid of edge lists over a mesh's edges in plan: each cell holds,
// in ascending order, the edges whose box meets it. Built from the edge list
// as it is; the builder drops it whenever its edges or vertices change.
#include "TPolyline.h"

#include <cstdint>
#include <vector>

class TMeshBuilder;

class TEdgeGrid
{
public:
  explicit TEdgeGrid(const TMeshBuilder& mesh);

  T_SINT32 edgeCount() const { return m_edgeCount; }
  // The edges whose cells meet the box grown by margin, ascending, each once.
  void edgesNear(const TBox2d& box, double margin, std::vector<T_SINT32>& edges) const;

private:
  void cellRange(double lo, double hi, double origin, double size, int cells, int& first, int& last) const;

  T_SINT32 m_edgeCount = 0;
  double m_minX = 0.0, m_minY = 0.0, m_cellW = 1.0, m_cellH = 1.0;
  int m_cols = 0, m_rows = 0;
  std::vector<std::uint32_t> m_cellStart; // m_cols * m_rows + 1 offsets into m_cellEdges
  std::vector<T_SINT32> m_cellEdges;
  mutable std::vector<std::uint32_t> m_seen; // per edge: the query that last took it
  mutable std::uint32_t m_query = 0;
};

#endif
