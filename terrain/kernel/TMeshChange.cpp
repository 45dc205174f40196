/*
 * Finds which triangles differ between two meshes and answers whether a box in plan meets one of
 * them. changedTriangles turns each triangle into a Key free of vertex numbers, cancels the keys
 * both meshes hold, and drops those that readsTheSame finds on the same surface, with a KeyGrid
 * supplying the neighbours. What is left goes into m_boxes and m_corners, two lists that share one
 * index. index() then builds the grid that meets() searches, so it must run after the boxes change
 * and before a question is asked. A plan box that is not finite turns the whole change into
 * everywhere().
 */
#include "TMeshChange.h"

#include "TMeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace {

// A triangle by its corners (x, y, z in a fixed order, whatever its winding) and flag.
struct Key
{
  std::array<double, 9> c{};
  unsigned char visible = 1;
  bool operator==(const Key& o) const { return visible == o.visible && c == o.c; }
};

struct KeyHash
{
  size_t operator()(const Key& k) const
  {
    std::uint64_t h = 1469598103934665603ull ^ k.visible;
    for (double d : k.c) {
      std::uint64_t bits = 0;
      // Equality compares the doubles by value, where -0 equals +0 though their bits differ. Equal
      // keys must hash alike, or the map would not find one under the other.
      const double v = d == 0.0 ? 0.0 : d; // -0 and +0 alike
      std::memcpy(&bits, &v, sizeof bits);
      h = (h ^ bits) * 1099511628211ull;
      h ^= h >> 29;
    }
    return size_t(h);
  }
};

// Fills key and box from triangle k, counted from 1. Returns false with both untouched when a
// corner names no vertex of the mesh, so that the caller skips the triangle.
bool keyOf(const TMeshBuilder& mesh, T_SINT32 k, Key& key, TBox2d& box)
{
  const TMeshTriangle& t = mesh.triangle(k);
  const T_SINT32 n = mesh.vertexCount();
  if (t.a < 1 || t.b < 1 || t.c < 1 || t.a > n || t.b > n || t.c > n)
    return false;
  // Sorting the corners by x, then y, then z gives the same key for any corner order: 1, 2, 3 and
  // 3, 1, 2 agree, and so does the reverse winding.
  std::array<const TMeshVertex*, 3> v = {&mesh.vertex(t.a), &mesh.vertex(t.b), &mesh.vertex(t.c)};
  std::sort(v.begin(), v.end(), [](const TMeshVertex* p, const TMeshVertex* q) {
    return p->x != q->x ? p->x < q->x : p->y != q->y ? p->y < q->y : p->z < q->z;
  });
  for (int i = 0; i < 3; ++i) {
    key.c[size_t(3 * i)] = v[size_t(i)]->x;
    key.c[size_t(3 * i + 1)] = v[size_t(i)]->y;
    key.c[size_t(3 * i + 2)] = v[size_t(i)]->z;
  }
  key.visible = t.visible;
  box.minX = std::min({v[0]->x, v[1]->x, v[2]->x});
  box.maxX = std::max({v[0]->x, v[1]->x, v[2]->x});
  box.minY = std::min({v[0]->y, v[1]->y, v[2]->y});
  box.maxY = std::max({v[0]->y, v[1]->y, v[2]->y});
  return true;
}

// A box with a coordinate that is not finite meets everything.
bool finite(const TBox2d& b)
{
  return std::isfinite(b.minX) && std::isfinite(b.minY) && std::isfinite(b.maxX) && std::isfinite(b.maxY);
}

const int kMaxCellsAcross = 256;

// The corners in plan of the triangle of a key.
std::array<double, 6> cornersOf(const Key& key)
{
  return {key.c[0], key.c[1], key.c[3], key.c[4], key.c[6], key.c[7]};
}

// Whether the triangle of the corners meets the box (edges touching count):
// no edge of the triangle's separates them (the box's own axes the caller tried).
bool triangleMeetsBox(const std::array<double, 6>& t, const TBox2d& box)
{
  // Each edge gives a normal nx, ny on which the triangle and the box are projected. With corners
  // 0,0 and 0,10 and 10,0 and a box from 8,8 to 9,9, the second edge has the normal -10,-10: the
  // triangle spans -100 to 0 and the box -180 to -160, so the answer is no although the plan boxes
  // meet.
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    const double nx = t[size_t(2 * j + 1)] - t[size_t(2 * i + 1)], ny = t[size_t(2 * i)] - t[size_t(2 * j)];
    const double edge = nx * t[size_t(2 * i)] + ny * t[size_t(2 * i + 1)];
    const double apex = nx * t[size_t(2 * k)] + ny * t[size_t(2 * k + 1)];
    double lo = nx * box.minX + ny * box.minY, hi = lo;
    for (const double d : {nx * box.maxX + ny * box.minY, nx * box.minX + ny * box.maxY, nx * box.maxX + ny * box.maxY}) {
      lo = std::min(lo, d);
      hi = std::max(hi, d);
    }
    // The triangle lies between its edge's line and its apex along the normal.
    if (hi < std::min(edge, apex) || lo > std::max(edge, apex))
      return false;
  }
  return true;
}

// The plan box of a key's triangle.
TBox2d boxOf(const Key& k)
{
  TBox2d b;
  b.minX = std::min({k.c[0], k.c[3], k.c[6]});
  b.maxX = std::max({k.c[0], k.c[3], k.c[6]});
  b.minY = std::min({k.c[1], k.c[4], k.c[7]});
  b.maxY = std::max({k.c[1], k.c[4], k.c[7]});
  return b;
}

bool boxesMeet(const TBox2d& a, const TBox2d& b)
{
  return a.maxX >= b.minX && a.minX <= b.maxX && a.maxY >= b.minY && a.minY <= b.maxY;
}

// Whether the two triangles meet in plan (edges touching count): no edge of
// either separates them.
bool trianglesMeet(const Key& a, const Key& b)
{
  // The edges of both triangles have to be tried, since a line that separates them may run along
  // an edge of either one.
  for (const Key* t : {&a, &b}) {
    const Key& o = t == &a ? b : a;
    for (int i = 0; i < 3; ++i) {
      const size_t p = size_t(3 * i), q = size_t(3 * ((i + 1) % 3)), r = size_t(3 * ((i + 2) % 3));
      const double nx = t->c[q + 1] - t->c[p + 1], ny = t->c[p] - t->c[q];
      const double edge = nx * t->c[p] + ny * t->c[p + 1], apex = nx * t->c[r] + ny * t->c[r + 1];
      double lo = nx * o.c[0] + ny * o.c[1], hi = lo;
      for (size_t j = 3; j < 9; j += 3) {
        const double d = nx * o.c[j] + ny * o.c[j + 1];
        lo = std::min(lo, d);
        hi = std::max(hi, d);
      }
      if (hi < std::min(edge, apex) || lo > std::max(edge, apex))
        return false;
    }
  }
  return true;
}

// Whether the point lies in the key's triangle in plan (on its edges too, to a rounding).
bool holds(const Key& t, double x, double y)
{
  // The sorted corners may run either way round, so no turning sense is assumed: the first edge
  // clearly passed on one side sets the sign and the later ones must agree. A point within the
  // slack of an edge's line is left to the other edges.
  double sign = 0.0;
  for (int i = 0; i < 3; ++i) {
    const size_t p = size_t(3 * i), q = size_t(3 * ((i + 1) % 3));
    const double ex = t.c[q] - t.c[p], ey = t.c[q + 1] - t.c[p + 1];
    const double cross = ex * (y - t.c[p + 1]) - ey * (x - t.c[p]);
    const double slack = 1e-12 * (std::fabs(ex) + std::fabs(ey)) * (1.0 + std::fabs(x) + std::fabs(y));
    if (std::fabs(cross) <= slack)
      continue;
    if (sign != 0.0 && (cross > 0.0) != (sign > 0.0))
      return false;
    sign = cross;
  }
  return true;
}

// The height of the key's triangle's plane at x, y; false for a triangle upright or of no area.
bool heightOn(const Key& t, double x, double y, double& z)
{
  const double ax = t.c[3] - t.c[0], ay = t.c[4] - t.c[1], az = t.c[5] - t.c[2];
  const double bx = t.c[6] - t.c[0], by = t.c[7] - t.c[1], bz = t.c[8] - t.c[2];
  const double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
  // nz is twice the signed area in plan. It is compared with the side lengths rather than a fixed
  // limit, so a tiny but well shaped triangle passes, and a zero nz is turned away before the
  // division below.
  if (std::fabs(nz) <= 1e-12 * (std::fabs(ax) + std::fabs(ay)) * (std::fabs(bx) + std::fabs(by)))
    return false;
  // For corners 0,0,0 and 0,10,0 and 10,0,5 the normal is 50, 0, -100, so at x 4, y 0 the height
  // is 0 - 200 / -100 = 2.
  z = t.c[2] - (nx * (x - t.c[0]) + ny * (y - t.c[1])) / nz;
  return true;
}

// The keys in the cells of a grid over their boxes, for the keys near a box.
class KeyGrid
{
public:
  // Keeps a reference to keys, not a copy, so the list must outlive the grid and stay unchanged.
  // Without keys there are no cells and a search finds nothing.
  explicit KeyGrid(const std::vector<Key>& keys) : m_keys(keys)
  {
    if (keys.empty())
      return;
    m_extent = boxOf(keys.front());
    for (const Key& k : keys) {
      const TBox2d b = boxOf(k);
      m_extent.minX = std::min(m_extent.minX, b.minX);
      m_extent.minY = std::min(m_extent.minY, b.minY);
      m_extent.maxX = std::max(m_extent.maxX, b.maxX);
      m_extent.maxY = std::max(m_extent.maxY, b.maxY);
    }
    // Roughly as many cells as keys: 100 keys make 10 by 10, and the cap is reached at 65536 keys.
    m_across = std::max(1, std::min(kMaxCellsAcross, int(std::sqrt(double(keys.size())))));
    m_cells.assign(size_t(m_across) * size_t(m_across), {});
    for (size_t i = 0; i < keys.size(); ++i)
      forCells(boxOf(keys[i]), [&](std::vector<int>& cell) { cell.push_back(int(i)); });
  }

  // f(key) for each key whose box meets the box, once each.
  template <class F>
  void forNear(const TBox2d& box, F&& f)
  {
    // A key is listed in every cell its box spans, so the number of the search is stored per key
    // to report it once without clearing marks between searches. It is raised before use because
    // the marks start at 0. f must not search the same grid, as that would change the number
    // halfway.
    ++m_epoch;
    m_seen.resize(m_keys.size(), 0);
    forCells(box, [&](std::vector<int>& cell) {
      for (int i : cell)
        if (m_seen[size_t(i)] != m_epoch && boxesMeet(boxOf(m_keys[size_t(i)]), box)) {
          m_seen[size_t(i)] = m_epoch;
          f(m_keys[size_t(i)]);
        }
    });
  }

private:
  int cellOf(double v, double lo, double hi) const
  {
    const double size = (hi - lo) / m_across;
    // A v at the far end falls one past the last cell and is clamped: with 0 to 10 in 5 cells, 10
    // / 2 gives 5, which becomes 4. An extent of no width puts everything in cell 0.
    return size > 0.0 ? std::max(0, std::min(m_across - 1, int((v - lo) / size))) : 0;
  }
  template <class F>
  void forCells(const TBox2d& b, F&& f)
  {
    if (m_cells.empty() || !boxesMeet(b, m_extent))
      return;
    for (int r = cellOf(b.minY, m_extent.minY, m_extent.maxY); r <= cellOf(b.maxY, m_extent.minY, m_extent.maxY); ++r)
      for (int c = cellOf(b.minX, m_extent.minX, m_extent.maxX); c <= cellOf(b.maxX, m_extent.minX, m_extent.maxX); ++c)
        f(m_cells[size_t(r) * size_t(m_across) + size_t(c)]);
  }
  const std::vector<Key>& m_keys;
  TBox2d m_extent;
  int m_across = 0;
  std::vector<std::vector<int>> m_cells;
  std::vector<unsigned> m_seen;
  unsigned m_epoch = 0;
};

// Whether the other mesh's changed triangles read the heights of t over all of
// it: t's corners and middle lie in them, and every one meeting t lies in t's
// plane with t's flag.
bool readsTheSame(const Key& t, KeyGrid& other)
{
  const double mx = (t.c[0] + t.c[3] + t.c[6]) / 3.0, my = (t.c[1] + t.c[4] + t.c[7]) / 3.0;
  const double scale = std::max({std::fabs(t.c[0]), std::fabs(t.c[1]), std::fabs(t.c[2])}) + 1.0;
  const double size = std::max({std::fabs(t.c[3] - t.c[0]), std::fabs(t.c[6] - t.c[0]), std::fabs(t.c[4] - t.c[1]),
                                std::fabs(t.c[7] - t.c[1])});
  // The slack grows with the coordinates and with the triangle's size: for a first corner near
  // 1000 and a size of 10 it is about 1.1e-8.
  const double tolerance = 1e-12 * scale + 1e-9 * size;
  const double points[4][2] = {{t.c[0], t.c[1]}, {t.c[3], t.c[4]}, {t.c[6], t.c[7]}, {mx, my}};
  bool covered[4] = {false, false, false, false};
  bool same = true, any = false;
  other.forNear(boxOf(t), [&](const Key& s) {
    // A triangle that only touches t is tested too, so a neighbour in another plane is enough to
    // have t reported as changed.
    if (!same || !trianglesMeet(t, s))
      return;
    any = true;
    for (size_t j = 0; j < 9 && same; j += 3) {
      double z = 0.0;
      same = s.visible == t.visible && heightOn(t, s.c[j], s.c[j + 1], z) && std::fabs(z - s.c[j + 2]) <= tolerance;
    }
    for (int i = 0; i < 4; ++i)
      covered[i] = covered[i] || holds(s, points[i][0], points[i][1]);
  });
  return same && any && covered[0] && covered[1] && covered[2] && covered[3];
}

// The triangles one mesh has and the other has not, onto boxes and their
// corners in plan, less those over which both meshes read the same heights (a
// plane triangulated again).
void changedTriangles(const TMeshBuilder& before, const TMeshBuilder& after, std::vector<TBox2d>& boxes,
                      std::vector<std::array<double, 6>>& corners)
{
  std::unordered_map<Key, int, KeyHash> left;
  left.reserve(size_t(before.triangleCount()));
  Key key;
  TBox2d box;
  for (T_SINT32 k = 1; k <= before.triangleCount(); ++k)
    if (keyOf(before, k, key, box))
      ++left[key];
  std::vector<Key> gone, made;
  for (T_SINT32 k = 1; k <= after.triangleCount(); ++k) {
    if (!keyOf(after, k, key, box))
      continue;
    // Copies are counted, not just found: three equal triangles before and one after leave a count
    // of 2, and both copies land in gone. A count of 0 adds nothing there.
    const auto found = left.find(key);
    if (found != left.end() && found->second > 0)
      --found->second;
    else
      made.push_back(key);
  }
  for (const auto& entry : left)
    gone.insert(gone.end(), size_t(entry.second), entry.first);
  // With a corner that is not finite every changed triangle counts.
  const auto finiteKey = [](const Key& t) {
    return std::all_of(t.c.begin(), t.c.end(), [](double v) { return std::isfinite(v); });
  };
  // plain is true when some changed corner is not finite. Such values cannot be turned into cell
  // numbers, so the grids then get the empty list and the comparison of planes is skipped.
  const bool plain =
    !std::all_of(made.begin(), made.end(), finiteKey) || !std::all_of(gone.begin(), gone.end(), finiteKey);
  // A named list, because the grids only refer to what they are given.
  const std::vector<Key> none;
  KeyGrid goneGrid(plain ? none : gone), madeGrid(plain ? none : made);
  // Each side is compared with the other side's list. A flat square split along its other diagonal
  // puts two triangles in made and two in gone; with equal flags all four lie in one plane and
  // cover each other's points, so nothing is reported.
  for (const Key& t : made)
    if (plain || !readsTheSame(t, goneGrid)) {
      boxes.push_back(boxOf(t));
      corners.push_back(cornersOf(t));
    }
  for (const Key& t : gone)
    if (plain || !readsTheSame(t, madeGrid)) {
      boxes.push_back(boxOf(t));
      corners.push_back(cornersOf(t));
    }
}

} // namespace

TMeshChange TMeshChange::everywhere()
{
  TMeshChange change;
  change.m_everywhere = true;
  return change;
}

TMeshChange TMeshChange::between(const TMeshBuilder& before, const TMeshBuilder& after)
{
  return between({{before, after}});
}

TMeshChange TMeshChange::between(std::initializer_list<Meshes> meshes)
{
  TMeshChange change;
  for (const Meshes& pair : meshes)
    changedTriangles(pair.before, pair.after, change.m_boxes, change.m_corners);
  // A height that is not finite does not lead to everywhere, as the boxes hold plan coordinates
  // alone.
  for (const TBox2d& b : change.m_boxes)
    if (!finite(b))
      return everywhere();
  change.index();
  return change;
}

void TMeshChange::add(const TMeshChange& other)
{
  // none() is false for a change that is everywhere, so that case still reaches the test below.
  if (m_everywhere || other.none())
    return;
  if (other.m_everywhere) {
    *this = everywhere();
    return;
  }
  // Both lists must grow in the same order. A triangle found in both changes is kept twice, which
  // does not alter the answers of meets.
  m_boxes.insert(m_boxes.end(), other.m_boxes.begin(), other.m_boxes.end());
  m_corners.insert(m_corners.end(), other.m_corners.begin(), other.m_corners.end());
  // The old cells cannot just be extended, since the extent and the cell sizes depend on all the
  // boxes.
  index();
}

void TMeshChange::index()
{
  m_cells.clear();
  m_columns = m_rows = 0;
  if (m_boxes.empty())
    return;
  m_extent = m_boxes.front();
  for (const TBox2d& b : m_boxes) {
    m_extent.minX = std::min(m_extent.minX, b.minX);
    m_extent.minY = std::min(m_extent.minY, b.minY);
    m_extent.maxX = std::max(m_extent.maxX, b.maxX);
    m_extent.maxY = std::max(m_extent.maxY, b.maxY);
  }
  const double side = std::sqrt(double(m_boxes.size()));
  m_columns = std::max(1, std::min(kMaxCellsAcross, int(side)));
  m_rows = m_columns;
  // The cell sizes must be set before the loop that fills the cells, because rowOf and columnOf
  // read them.
  m_cellX = m_extent.width() / m_columns;
  m_cellY = m_extent.height() / m_rows;
  m_cells.assign(size_t(m_columns) * size_t(m_rows), {});
  for (size_t i = 0; i < m_boxes.size(); ++i) {
    const TBox2d& b = m_boxes[i];
    for (int r = rowOf(b.minY); r <= rowOf(b.maxY); ++r)
      for (int c = columnOf(b.minX); c <= columnOf(b.maxX); ++c)
        m_cells[size_t(r) * size_t(m_columns) + size_t(c)].push_back(int(i));
  }
}

int TMeshChange::columnOf(double x) const
{
  // The far edge of the extent belongs to the last column, and a position outside goes to the
  // nearest end column, so meets may pass a box that sticks out.
  return m_cellX > 0.0 ? std::max(0, std::min(m_columns - 1, int((x - m_extent.minX) / m_cellX))) : 0;
}

int TMeshChange::rowOf(double y) const
{
  return m_cellY > 0.0 ? std::max(0, std::min(m_rows - 1, int((y - m_extent.minY) / m_cellY))) : 0;
}

bool TMeshChange::meets(const TBox2d& box, double tolerance) const
{
  if (m_everywhere)
    return true;
  // Without changed triangles the answer is no even for a box that is not finite. The test also
  // comes before m_extent is read, which index() does not set for an empty list.
  if (m_boxes.empty())
    return false;
  // A negative tolerance grows the box by its size, and one that is not finite counts as 0: 10 to
  // 12 with -0.5 becomes 9.5 to 12.5.
  const double t = std::isfinite(tolerance) ? std::fabs(tolerance) : 0.0;
  if (!finite(box))
    return true;
  TBox2d grown = box;
  grown.minX -= t;
  grown.minY -= t;
  grown.maxX += t;
  grown.maxY += t;
  if (grown.maxX < m_extent.minX || grown.minX > m_extent.maxX || grown.maxY < m_extent.minY ||
      grown.minY > m_extent.maxY)
    return false;
  // A triangle listed in several cells may be tested more than once, but no marks are needed
  // because the first hit ends the search. The boxes are compared first, since triangleMeetsBox
  // tries only the normals of the triangle's edges.
  for (int r = rowOf(grown.minY); r <= rowOf(grown.maxY); ++r)
    for (int c = columnOf(grown.minX); c <= columnOf(grown.maxX); ++c)
      for (int i : m_cells[size_t(r) * size_t(m_columns) + size_t(c)]) {
        const TBox2d& b = m_boxes[size_t(i)];
        if (b.maxX >= grown.minX && b.minX <= grown.maxX && b.maxY >= grown.minY && b.minY <= grown.maxY &&
            triangleMeetsBox(m_corners[size_t(i)], grown))
          return true;
      }
  return false;
}
