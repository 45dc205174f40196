#include "OdIfcBoxCut.h"

#include "OdGiTessellation.h"

#include <algorithm>
#include <cmath>

namespace OdIfcGeom
{
namespace
{
// Beyond this many cells or tools reaching in, the boolean cuts (a wall of very many openings).
const std::size_t kMaxCells = 1u << 18;
const std::size_t kMaxTools = 128;

// The cells of one side of one plane that are faces, nu by nv.
struct Mask
{
  int nu = 0, nv = 0;
  std::vector<char> in;
  bool at(int i, int j) const { return i >= 0 && j >= 0 && i < nu && j < nv && in[std::size_t(i * nv + j)]; }
};

// A face: its outline and holes, as grid vertices (i * (nv + 1) + j).
struct Region
{
  std::vector<int> outline;
  std::vector<std::vector<int>> holes;
  int outlines = 0;
};

// The faces of the mask's 4-connected regions, loops counter-clockwise with
// the cells on their left. False where two cells meet at a corner only.
bool regions(const Mask& m, std::vector<Region>& out)
{
  const int stride = m.nv + 1;
  std::vector<int> region(m.in.size(), -1);
  int count = 0;
  std::vector<int> stack;
  for (int c = 0; c < int(m.in.size()); ++c)
  {
    if (!m.in[std::size_t(c)] || region[std::size_t(c)] >= 0)
      continue;
    region[std::size_t(c)] = count;
    stack.push_back(c);
    while (!stack.empty())
    {
      const int at = stack.back();
      stack.pop_back();
      const int i = at / m.nv, j = at % m.nv;
      const int around[4][2] = {{i - 1, j}, {i + 1, j}, {i, j - 1}, {i, j + 1}};
      for (const auto& n : around)
        if (m.at(n[0], n[1]) && region[std::size_t(n[0] * m.nv + n[1])] < 0)
        {
          region[std::size_t(n[0] * m.nv + n[1])] = count;
          stack.push_back(n[0] * m.nv + n[1]);
        }
    }
    ++count;
  }
  // Each boundary edge from its start vertex; a vertex that starts two is a corner touch.
  std::vector<int> next(std::size_t((m.nu + 1) * stride), -1), owner(next.size(), -1);
  auto edge = [&](int i0, int j0, int i1, int j1, int r) {
    int& n = next[std::size_t(i0 * stride + j0)];
    if (n >= 0)
      return false;
    n = i1 * stride + j1;
    owner[std::size_t(i0 * stride + j0)] = r;
    return true;
  };
  for (int i = 0; i < m.nu; ++i)
    for (int j = 0; j < m.nv; ++j)
    {
      if (!m.at(i, j))
        continue;
      const int r = region[std::size_t(i * m.nv + j)];
      if ((!m.at(i, j - 1) && !edge(i, j, i + 1, j, r)) || (!m.at(i + 1, j) && !edge(i + 1, j, i + 1, j + 1, r)) ||
          (!m.at(i, j + 1) && !edge(i + 1, j + 1, i, j + 1, r)) || (!m.at(i - 1, j) && !edge(i, j + 1, i, j, r)))
        return false;
    }
  out.assign(std::size_t(count), Region());
  std::vector<char> used(next.size(), 0);
  for (int start = 0; start < int(next.size()); ++start)
  {
    if (next[std::size_t(start)] < 0 || used[std::size_t(start)])
      continue;
    std::vector<int> loop;
    for (int v = start; !used[std::size_t(v)]; v = next[std::size_t(v)])
    {
      used[std::size_t(v)] = 1;
      loop.push_back(v);
    }
    // Corners only, and the loop's orientation by its area.
    std::vector<int> corners;
    long long area2 = 0;
    const std::size_t n = loop.size();
    for (std::size_t k = 0; k < n; ++k)
    {
      const int a = loop[(k + n - 1) % n], b = loop[k], c = loop[(k + 1) % n];
      const int dab = b - a, dbc = c - b;
      if (dab != dbc)
        corners.push_back(b);
      area2 += (long long)(b / stride) * (c % stride) - (long long)(c / stride) * (b % stride);
    }
    Region& r = out[std::size_t(owner[std::size_t(start)])];
    if (area2 > 0)
    {
      r.outline.swap(corners);
      ++r.outlines;
    }
    else
      r.holes.push_back(std::move(corners));
  }
  for (const Region& r : out)
    if (r.outlines != 1)
      return false;
  return true;
}
// The host cut into cells by the planes of all boxes within it, and the cells left solid.
struct CellGrid
{
  std::vector<double> planes[3];
  int n[3];
  std::vector<char> solid;
  bool solidAt(const int c[3]) const { return solid[std::size_t((c[0] * n[1] + c[1]) * n[2] + c[2])] != 0; }
};

// False where too many tools reach into the host, the cells are too many or none is left.
bool cellGrid(const Box& host, const std::vector<Box>& tools, double eps, CellGrid& grid)
{
  // The tools that reach into the host, and the planes of all boxes within it.
  std::vector<const Box*> cutting;
  std::vector<double>(&planes)[3] = grid.planes;
  for (int a = 0; a < 3; ++a)
    planes[a] = {host.lo[a], host.hi[a]};
  for (const Box& t : tools)
  {
    bool reaches = true;
    for (int a = 0; a < 3; ++a)
      reaches &= t.lo[a] < host.hi[a] - eps && t.hi[a] > host.lo[a] + eps;
    if (!reaches)
      continue;
    cutting.push_back(&t);
    for (int a = 0; a < 3; ++a)
      for (double x : {t.lo[a], t.hi[a]})
        if (x > host.lo[a] + eps && x < host.hi[a] - eps)
          planes[a].push_back(x);
  }
  if (cutting.size() > kMaxTools)
    return false;
  int(&n)[3] = grid.n;
  for (int a = 0; a < 3; ++a)
  {
    std::vector<double>& p = planes[a];
    std::sort(p.begin(), p.end());
    p.erase(std::unique(p.begin(), p.end(), [eps](double x, double y) { return y - x <= eps; }), p.end());
    if (p.back() < host.hi[a])
      p.back() = host.hi[a];
    n[a] = int(p.size()) - 1;
  }
  // The cells left solid: those of each tool's range of planes emptied.
  const std::size_t cells = std::size_t(n[0]) * std::size_t(n[1]) * std::size_t(n[2]);
  if (cells > kMaxCells)
    return false;
  std::vector<char>& solid = grid.solid;
  solid.assign(cells, 1);
  for (const Box* t : cutting)
  {
    int from[3], to[3];
    for (int a = 0; a < 3; ++a)
    {
      const std::vector<double>& p = planes[a];
      from[a] = int(std::lower_bound(p.begin(), p.end(), t->lo[a] - eps) - p.begin());
      to[a] = int(std::upper_bound(p.begin(), p.end(), t->hi[a] + eps) - p.begin()) - 1;
    }
    for (int i = from[0]; i < to[0]; ++i)
      for (int j = from[1]; j < to[1]; ++j)
        for (int k = from[2]; k < to[2]; ++k)
          solid[std::size_t((i * n[1] + j) * n[2] + k)] = 0;
  }
  return std::find(solid.begin(), solid.end(), 1) != solid.end();
}

// Triangles of the regions of the grid's planes, placed by the frame.
struct FaceBuilder
{
  const CellGrid& grid;
  const OdGeMatrix3d& frame;
  Shell& shell;
  std::vector<OdGePoint3d> points;
  std::vector<std::vector<OdInt32>> loops;
  std::vector<OdInt32> triangles;

  // A region of plane p across axis a, facing along side.
  void add(const Region& r, int a, int p, int side, const OdGeVector3d& normal, const OdGeVector3d& moved)
  {
    const std::vector<double>(&planes)[3] = grid.planes;
    const int u = (a + 1) % 3, v = (a + 2) % 3;
    const int stride = grid.n[v] + 1;
    points.clear();
    loops.clear();
    auto addLoop = [&](const std::vector<int>& loop) {
      loops.emplace_back();
      for (int vertex : loop)
      {
        OdGePoint3d q;
        q[a] = planes[a][std::size_t(p)];
        q[u] = planes[u][std::size_t(vertex / stride)];
        q[v] = planes[v][std::size_t(vertex % stride)];
        loops.back().push_back(OdInt32(points.size()));
        points.push_back(q);
      }
      if (side < 0)
        std::reverse(loops.back().begin(), loops.back().end());
    };
    addLoop(r.outline);
    for (const std::vector<int>& h : r.holes)
      addLoop(h);
    triangles.clear();
    odgiTriangulateFace(points.data(), loops, normal, triangles);
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
      const OdInt32 first = OdInt32(shell.vertices.size());
      shell.faces.push_back(3);
      for (int k = 0; k < 3; ++k)
      {
        shell.faces.push_back(first + k);
        shell.vertices.push_back(frame * points[std::size_t(triangles[t + std::size_t(k)])]);
        shell.vertexNormals.push_back(moved);
      }
      shell.faceNormals.push_back(moved);
    }
  }
};

// The faces of each plane, one side at a time: (u, v, a) turn as (x, y, z).
bool gridFaces(const CellGrid& grid, const OdGeMatrix3d& frame, Shell& shell)
{
  const int(&n)[3] = grid.n;
  auto solidAt = [&](const int c[3]) { return grid.solidAt(c); };
  FaceBuilder builder{grid, frame, shell, {}, {}, {}};
  std::vector<Region> faces;
  for (int a = 0; a < 3; ++a)
  {
    const int u = (a + 1) % 3, v = (a + 2) % 3;
    Mask m;
    m.nu = n[u];
    m.nv = n[v];
    for (int p = 0; p <= n[a]; ++p)
      for (int side : {1, -1})
      {
        m.in.assign(std::size_t(m.nu * m.nv), 0);
        bool some = false;
        for (int i = 0; i < m.nu; ++i)
          for (int j = 0; j < m.nv; ++j)
          {
            int c[3];
            c[u] = i;
            c[v] = j;
            c[a] = p - 1;
            const bool before = p > 0 && solidAt(c);
            c[a] = p;
            const bool after = p < n[a] && solidAt(c);
            const bool face = side > 0 ? before && !after : after && !before;
            m.in[std::size_t(i * m.nv + j)] = face;
            some |= face;
          }
        if (!some)
          continue;
        if (!regions(m, faces))
          return false;
        OdGeVector3d normal(0, 0, 0);
        normal[a] = side;
        const OdGeVector3d moved = (frame * normal).normal();
        for (const Region& r : faces)
          builder.add(r, a, p, side, normal, moved);
      }
  }
  return true;
}
} // namespace

bool cutBoxes(const Box& host, const std::vector<Box>& tools, const OdGeMatrix3d& frame, Shell& out)
{
  double size = 0;
  for (int a = 0; a < 3; ++a)
    size = std::max(size, host.hi[a] - host.lo[a]);
  const double eps = 1e-9 * size;
  for (int a = 0; a < 3; ++a)
    if (!(host.hi[a] - host.lo[a] > eps))
      return false;
  CellGrid grid;
  if (!cellGrid(host, tools, eps, grid))
    return false;
  Shell shell;
  if (!gridFaces(grid, frame, shell))
    return false;
  if (shell.empty())
    return false;
  out.vertices.append(shell.vertices);
  const OdInt32 base = OdInt32(out.vertices.size() - shell.vertices.size());
  for (OdInt32 i = 0; i < OdInt32(shell.faces.size()); i += 4)
  {
    out.faces.push_back(3);
    for (int k = 1; k <= 3; ++k)
      out.faces.push_back(shell.faces[i + k] + base);
  }
  out.faceNormals.append(shell.faceNormals);
  out.vertexNormals.append(shell.vertexNormals);
  return true;
}
} // namespace OdIfcGeom
