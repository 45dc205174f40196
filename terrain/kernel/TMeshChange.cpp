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
      const double v = d == 0.0 ? 0.0 : d; // -0 and +0 alike
      std::memcpy(&bits, &v, sizeof bits);
      h = (h ^ bits) * 1099511628211ull;
      h ^= h >> 29;
    }
    return size_t(h);
  }
};

bool keyOf(const TMeshBuilder& mesh, T_SINT32 k, Key& key, TBox2d& box)
{
  const TMeshTriangle& t = mesh.triangle(k);
  const T_SINT32 n = mesh.vertexCount();
  if (t.a < 1 || t.b < 1 || t.c < 1 || t.a > n || t.b > n || t.c > n)
    return false;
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

// The boxes of the triangles one mesh has and the other has not, onto boxes.
void changedBoxes(const TMeshBuilder& before, const TMeshBuilder& after, std::vector<TBox2d>& boxes)
{
  std::unordered_map<Key, std::vector<TBox2d>, KeyHash> left;
  left.reserve(size_t(before.triangleCount()));
  Key key;
  TBox2d box;
  for (T_SINT32 k = 1; k <= before.triangleCount(); ++k)
    if (keyOf(before, k, key, box))
      left[key].push_back(box);
  for (T_SINT32 k = 1; k <= after.triangleCount(); ++k) {
    if (!keyOf(after, k, key, box))
      continue;
    const auto found = left.find(key);
    if (found != left.end() && !found->second.empty())
      found->second.pop_back();
    else
      boxes.push_back(box);
  }
  for (const auto& entry : left)
    boxes.insert(boxes.end(), entry.second.begin(), entry.second.end());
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
    changedBoxes(pair.before, pair.after, change.m_boxes);
  for (const TBox2d& b : change.m_boxes)
    if (!finite(b))
      return everywhere();
  change.index();
  return change;
}

void TMeshChange::add(const TMeshChange& other)
{
  if (m_everywhere || other.none())
    return;
  if (other.m_everywhere) {
    *this = everywhere();
    return;
  }
  m_boxes.insert(m_boxes.end(), other.m_boxes.begin(), other.m_boxes.end());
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
  if (m_boxes.empty())
    return false;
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
  for (int r = rowOf(grown.minY); r <= rowOf(grown.maxY); ++r)
    for (int c = columnOf(grown.minX); c <= columnOf(grown.maxX); ++c)
      for (int i : m_cells[size_t(r) * size_t(m_columns) + size_t(c)]) {
        const TBox2d& b = m_boxes[size_t(i)];
        if (b.maxX >= grown.minX && b.minX <= grown.maxX && b.maxY >= grown.minY && b.minY <= grown.maxY)
          return true;
      }
  return false;
}
