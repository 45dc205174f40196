// Draping a polyline over the mesh and the triangle listing at a point.
#include "TEdgeGrid.h"
#include "TMeshBuilder.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

TBox2d segmentBox(const TMeshVertex& a, const TMeshVertex& b) { return TBox2d::ofSegment(a, b); }

} // namespace

// Sorts the edges into a uniform grid over their plan extent, stored flat: the edges of cell i lie
// in m_cellEdges from m_cellStart[i] up to, but not including, m_cellStart[i + 1]. An edge is
// entered in every cell its bounding box touches, so it can occur many times. Only edge numbers
// are kept, so the grid is valid just as long as the mesh's edges and vertices stay as they are.
TEdgeGrid::TEdgeGrid(const TMeshBuilder& mesh) : m_edgeCount(mesh.edgeCount())
{
  if (m_edgeCount <= 0)
    return;
  double maxX = 0.0, maxY = 0.0;
  // The extent starts from the first usable vertex. Starting from zero would stretch the grid to
  // the origin for a mesh that lies far from it.
  bool first = true;
  for (T_SINT32 e = 1; e <= m_edgeCount; ++e) {
    const TMeshEdge& edge = mesh.edge(e);
    for (T_SINT32 v : {edge.a, edge.b}) {
      if (v < 1 || v > mesh.vertexCount())
        continue;
      const TMeshVertex& p = mesh.vertex(v);
      if (first) {
        m_minX = maxX = p.x;
        m_minY = maxY = p.y;
        first = false;
      }
      m_minX = std::min(m_minX, p.x);
      m_minY = std::min(m_minY, p.y);
      maxX = std::max(maxX, p.x);
      maxY = std::max(maxY, p.y);
    }
  }
  // About two edges per cell, at most 2048 cells a side.
  const double w = std::max(maxX - m_minX, 1e-9), h = std::max(maxY - m_minY, 1e-9);
  const double cells = std::max(1.0, m_edgeCount / 2.0);
  // For example, 200 edges over 100 by 25 want 100 cells, so the side is 5 and the grid 20 by 5.
  // The floor of 1e-9 on width and height keeps the divisor above zero when all vertices lie on
  // one line, and the cap is applied before the cast to int.
  const double side = std::sqrt(w * h / cells);
  m_cols = static_cast<int>(std::min(2048.0, std::max(1.0, std::ceil(w / side))));
  m_rows = static_cast<int>(std::min(2048.0, std::max(1.0, std::ceil(h / side))));
  m_cellW = w / m_cols;
  m_cellH = h / m_rows;

  std::vector<std::uint32_t> counts(static_cast<size_t>(m_cols) * m_rows + 1, 0);
  // Both passes below must visit exactly the same cells for an edge, or the second would write
  // past the room the first one counted. That is why they share this function.
  auto forCells = [&](T_SINT32 e, auto&& visit) {
    const TMeshEdge& edge = mesh.edge(e);
    if (edge.a < 1 || edge.b < 1 || edge.a > mesh.vertexCount() || edge.b > mesh.vertexCount())
      return;
    const TBox2d box = segmentBox(mesh.vertex(edge.a), mesh.vertex(edge.b));
    int c0, c1, r0, r1;
    cellRange(box.minX, box.maxX, m_minX, m_cellW, m_cols, c0, c1);
    cellRange(box.minY, box.maxY, m_minY, m_cellH, m_rows, r0, r1);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c)
        visit(static_cast<size_t>(r) * m_cols + c);
  };
  for (T_SINT32 e = 1; e <= m_edgeCount; ++e)
    forCells(e, [&](size_t cell) { ++counts[cell + 1]; });
  // Each cell was counted one place further on, so the running sum turns counts into start
  // positions: cells with 2, 0 and 3 edges hold 0, 2, 0, 3 and become 0, 2, 2, 5.
  for (size_t i = 1; i < counts.size(); ++i)
    counts[i] += counts[i - 1];
  m_cellStart = counts;
  m_cellEdges.resize(counts.back());
  // The write position of each cell moves on as edges are entered, so it is a copy; m_cellStart
  // has to keep the starts.
  std::vector<std::uint32_t> fill(counts.begin(), counts.end() - 1);
  for (T_SINT32 e = 1; e <= m_edgeCount; ++e)
    forCells(e, [&](size_t cell) { m_cellEdges[fill[cell]++] = e; });
  // One stamp per edge, holding the number of the last query that reported it; element 0 is unused
  // because edges count from 1.
  m_seen.assign(static_cast<size_t>(m_edgeCount) + 1, 0);
}

void TEdgeGrid::cellRange(double lo, double hi, double origin, double size, int cells, int& first, int& last) const
{
  // Positions outside the grid are clamped to the border cells, so the indices are valid for any
  // box. With origin 0, size 5 and 20 cells, -3 falls in cell 0, 12 in cell 2 and 500 in cell 19.
  auto clampCell = [&](double v) {
    const double c = std::floor((v - origin) / size);
    return static_cast<int>(std::max(0.0, std::min(static_cast<double>(cells - 1), c)));
  };
  first = clampCell(lo);
  last = clampCell(hi);
}

// Lists each edge of the touched cells once, in no useful order. These are candidates only: an
// edge can share a cell with the box without touching it. Although const, the method changes
// m_query and m_seen, so one grid must not be queried from two threads at once.
void TEdgeGrid::edgesNear(const TBox2d& box, double margin, std::vector<T_SINT32>& edges) const
{
  edges.clear();
  if (m_edgeCount <= 0 || m_cols == 0)
    return;
  // A new query number makes all old stamps stale without clearing them. When the counter wraps to
  // 0, which means never seen, the stamps are cleared and counting starts again at 1.
  if (++m_query == 0) {
    std::fill(m_seen.begin(), m_seen.end(), 0);
    m_query = 1;
  }
  int c0, c1, r0, r1;
  cellRange(box.minX - margin, box.maxX + margin, m_minX, m_cellW, m_cols, c0, c1);
  cellRange(box.minY - margin, box.maxY + margin, m_minY, m_cellH, m_rows, r0, r1);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      const size_t cell = static_cast<size_t>(r) * m_cols + c;
      for (std::uint32_t i = m_cellStart[cell]; i < m_cellStart[cell + 1]; ++i) {
        const T_SINT32 e = m_cellEdges[i];
        if (m_seen[static_cast<size_t>(e)] != m_query) {
          m_seen[static_cast<size_t>(e)] = m_query;
          edges.push_back(e);
        }
      }
    }
}

const TEdgeGrid& TMeshBuilder::edgeGrid() const
{
  // The grid is built on first use and again when the edge count differs. A change that keeps the
  // count, such as a moved vertex, goes unnoticed here and needs invalidateEdgeGrid. The returned
  // reference lasts only until the next rebuild.
  if (!m_edgeGrid || m_edgeGrid->edgeCount() != m_edgeCount)
    m_edgeGrid.reset(new TEdgeGrid(*this));
  return *m_edgeGrid;
}

void TMeshBuilder::invalidateEdgeGrid()
{
  m_edgeGrid.reset();
}

bool TMeshBuilder::drapeEdges(const TPolyline& polyline, TPolyline& result, bool indexed) const
{
  // Crossings and vertices are gathered without order and sorted along the line at the end. The
  // result must be another object than the polyline, since clearing it would empty the input.
  result.clear();
  try {
    TBox2d box;
    polyline.boundingBox2d(box);
    std::vector<T_SINT32> candidates;
    if (indexed) {
      // Only edges near a segment can cross it: gather them segment by segment.
      const TEdgeGrid& grid = edgeGrid();
      std::vector<T_SINT32> near;
      auto gather = [&](const TVertex* r, const TVertex* s) {
        TBox2d seg;
        seg.minX = std::min(r->x(), s->x());
        seg.maxX = std::max(r->x(), s->x());
        seg.minY = std::min(r->y(), s->y());
        seg.maxY = std::max(r->y(), s->y());
        grid.edgesNear(seg, 0.01, near);
        candidates.insert(candidates.end(), near.begin(), near.end());
      };
      // A closed polyline does not repeat its first point, so the closing segment is gathered
      // separately.
      if (polyline.isClosed() && polyline.vertexCount() > 1)
        gather(polyline.lastVertex(), polyline.firstVertex());
      for (TVertex* v = polyline.firstVertex(); v && polyline.nextVertex(v); v = polyline.nextVertex(v))
        gather(v, polyline.nextVertex(v));
      // An edge near two segments is gathered twice and would add its crossings twice. Sorting
      // also gives the ascending edge order of the full scan.
      std::sort(candidates.begin(), candidates.end());
      candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    } else {
      candidates.reserve(static_cast<size_t>(m_edgeCount));
      for (T_SINT32 e = 1; e <= m_edgeCount; ++e)
        candidates.push_back(e);
    }
    std::vector<OdGePoint3d> crossings;
    for (T_SINT32 e : candidates) {
      const TMeshEdge& edge = m_edges[static_cast<size_t>(e)];
      if (edge.a < 1 || edge.b < 1 || edge.a > m_vertexCount || edge.b > m_vertexCount)
        continue;
      const TMeshVertex& a = m_vertices[static_cast<size_t>(edge.a)];
      const TMeshVertex& b = m_vertices[static_cast<size_t>(edge.b)];
      // A cheap test against the box of the whole polyline, with a slack of 1.0, spares most
      // distant edges the exact intersection.
      if (!box.overlaps(segmentBox(a, b), 1.0))
        continue;
      polyline.segmentIntersections(OdGePoint3d(a.x, a.y, a.z), OdGePoint3d(b.x, b.y, b.z), crossings);
      for (const OdGePoint3d& x : crossings)
        result.appendPoint(x);
    }
    for (TVertex* v = polyline.firstVertex(); v; v = polyline.nextVertex(v)) {
      double z = 0.0;
      // The polyline's own vertices take the height of the mesh; those where it has none are
      // dropped.
      if (zAt(v->getPoint(), z))
        result.appendPoint(OdGePoint3d(v->x(), v->y(), z), true);
    }
    if (result.vertexCount() == 0)
      return false;
    // The stations along the source line are the sort key, so they must be set before sorting.
    result.stationsFrom(polyline);
    result.sortByStation(false);
    return true;
  } catch (const std::exception&) {
    // Points gathered before the exception can still be in the result, so its content means
    // nothing after false.
    return false;
  }
}

bool TMeshBuilder::drape(const TPolyline& polyline, TPolyline& result) const
{
  return drapeEdges(polyline, result, true);
}

// Tests every edge without building or using the cached grid; the crossing code is the same as for
// drape.
bool TMeshBuilder::drapeAllEdges(const TPolyline& polyline, TPolyline& result) const
{
  return drapeEdges(polyline, result, false);
}

bool TMeshBuilder::dumpTrianglesAt(const QString& path, const tagT_POINT2D& point) const
{
  // QSaveFile replaces the target only on commit, so an earlier file survives a failure. When no
  // triangle holds the point, the listing is written empty.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
    return false;
  QTextStream out(&file);
  const OdGePoint3d p(point.x, point.y, 0.0);
  for (T_SINT32 t = 1; t <= m_triangleCount; ++t) {
    const TMeshTriangle& tri = m_triangles[static_cast<size_t>(t)];
    if (tri.a < 1 || tri.b < 1 || tri.c < 1 || tri.a > m_vertexCount || tri.b > m_vertexCount || tri.c > m_vertexCount)
      continue;
    const TMeshVertex& a = m_vertices[static_cast<size_t>(tri.a)];
    const TMeshVertex& b = m_vertices[static_cast<size_t>(tri.b)];
    const TMeshVertex& c = m_vertices[static_cast<size_t>(tri.c)];
    if (!pointInTriangle(OdGePoint3d(a.x, a.y, a.z), OdGePoint3d(b.x, b.y, b.z), OdGePoint3d(c.x, c.y, c.z), p))
      continue;
    out << "Trg: " << t << "\n";
    const T_SINT32 corners[3] = {tri.a, tri.b, tri.c};
    for (int k = 0; k < 3; ++k) {
      const TMeshVertex& v = m_vertices[static_cast<size_t>(corners[k])];
      out << "V" << (k + 1) << ": (" << v.x << ", " << v.y << ") count : " << vertexUseCount(corners[k])
          << " index : " << corners[k] << "\n";
    }
  }
  // The stream buffers its text and must hand it to the file before the commit.
  out.flush();
  return file.commit();
}
