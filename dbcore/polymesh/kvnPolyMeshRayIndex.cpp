/*
 * Finds the faces a line may hit, nearest first, without trying each one. The constructor sorts
 * the faces into those with a finite box, which go into the tree, and loose ones, kept as plain
 * ids. A query offers the loose faces first, then walks the tree with a stack of nodes and the
 * parameter at which the line enters each. The best key the callback answers is carried through
 * the whole walk and prunes nodes that start behind it. Queries change nothing in the index.
 */
#include "kvnPolyMeshRayIndex.h"

#include <BVH_LinearBuilder.hxx>
#include <BVH_PrimitiveSet.hxx>
#include <BVH_Tree.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using namespace kvn::polymesh;

namespace {

typedef std::array<double, 3> Vec;

// The faces' boxes in the order the builder sorts them; ids[k] is the face of box k.
class FaceBoxes : public BVH_PrimitiveSet<double, 3>
{
public:
  // Four is the leaf size at which the builder stops splitting.
  FaceBoxes()
    : BVH_PrimitiveSet<double, 3>(new BVH_LinearBuilder<double, 3>(4, BVH_Constants_MaxTreeDepth))
  {
  }
  Standard_Integer Size() const override { return static_cast<Standard_Integer>(ids.size()); }
  using BVH_PrimitiveSet<double, 3>::Box;
  BVH_Box<double, 3> Box(const Standard_Integer i) const override
  {
    const Vec& a = lo[i];
    const Vec& b = hi[i];
    return BVH_Box<double, 3>(BVH_Vec3d(a[0], a[1], a[2]), BVH_Vec3d(b[0], b[1], b[2]));
  }
  // The builder places each box by this midpoint.
  double Center(const Standard_Integer i, const Standard_Integer axis) const override
  {
    return 0.5 * (lo[i][axis] + hi[i][axis]);
  }
  // The builder reorders boxes through this call alone, so all three arrays must move together;
  // otherwise ids[k] would name the face of another box.
  void Swap(const Standard_Integer i, const Standard_Integer j) override
  {
    std::swap(lo[i], lo[j]);
    std::swap(hi[i], hi[j]);
    std::swap(ids[i], ids[j]);
  }
  using BVH_PrimitiveSet<double, 3>::BVH;

  std::vector<Vec> lo, hi;
  std::vector<unsigned int> ids;
};

// The box's entry and exit along base + s * step within [s0, s1]; false when
// the line misses it.
bool clip(const BVH_Vec3d& lo, const BVH_Vec3d& hi, const double base[3], const double step[3], double& s0,
          double& s1)
{
  // Each axis narrows the range the caller put in s0 and s1. With base 0, step 2 and a box from 4
  // to 10, the line is inside for s from 2 to 5.
  for (int a = 0; a < 3; ++a)
  {
    // A line parallel to this pair of sides never crosses them: it lies between them for every s
    // or for none, and dividing by the step would give infinities or NaN.
    if (step[a] == 0.0)
    {
      if (base[a] < lo[a] || base[a] > hi[a])
        return false;
      continue;
    }
    const double inv = 1.0 / step[a];
    double t0 = (lo[a] - base[a]) * inv, t1 = (hi[a] - base[a]) * inv;
    // A negative step meets the high side first.
    if (t0 > t1)
      std::swap(t0, t1);
    if (t0 > s0)
      s0 = t0;
    if (t1 < s1)
      s1 = t1;
    // Equal ends pass, so a line that only touches the box counts as a hit.
    if (s0 > s1)
      return false;
  }
  return true;
}

} // namespace

struct kvnPolyMeshRayIndex::Tree
{
  FaceBoxes boxes;
  // Stays null when no face has a box.
  opencascade::handle<BVH_Tree<double, 3>> tree;
  std::vector<unsigned int> loose;
  unsigned int faceCount = 0;
};

kvnPolyMeshRayIndex::kvnPolyMeshRayIndex(const OdArray<Vertex>& vertices, const OdArray<Face>& faces)
  : m_tree(new Tree)
{
  Tree& t = *m_tree;
  t.faceCount = faces.size();
  const unsigned int nv = vertices.size();
  t.boxes.lo.reserve(faces.size());
  t.boxes.hi.reserve(faces.size());
  t.boxes.ids.reserve(faces.size());
  for (unsigned int i = 0; i < faces.size(); ++i)
  {
    const Face& f = faces[i];
    const IdSpan loop = f.getOuterLoop();
    const OdGeVector3d n = f.getNormal();
    const double length = n.length();
    // The comparison with zero also turns away a NaN length.
    bool valid = !loop.isEmpty() && length > 0.0 && std::isfinite(length);
    for (unsigned int k = 0; valid && k < loop.size(); ++k)
      valid = loop[k] < nv;
    // A hole that names no vertex fails the face test wherever the line goes.
    for (const IdArray& hole : f.getInnerLoops())
    {
      valid = valid && !hole.isEmpty();
      for (unsigned int k = 0; valid && k < hole.size(); ++k)
        valid = hole[k] < nv;
    }
    if (!valid)
    {
      t.loose.push_back(i);
      continue;
    }
    const OdGeVector3d u = n / length;
    const OdGePoint3d origin = vertices[loop[0]].getPosition();
    Vec lo{{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
            std::numeric_limits<double>::infinity()}};
    // An inverted, infinite box, so the first corner sets both ends.
    Vec hi{{-lo[0], -lo[1], -lo[2]}};
    double magnitude = 0.0;
    auto add = [&](const OdGePoint3d& p) {
      const double c[3] = {p.x, p.y, p.z};
      for (int a = 0; a < 3; ++a)
      {
        lo[a] = std::min(lo[a], c[a]);
        hi[a] = std::max(hi[a], c[a]);
        magnitude = std::max(magnitude, std::fabs(c[a]));
      }
    };
    for (unsigned int k = 0; k < loop.size(); ++k)
    {
      const OdGePoint3d p = vertices[loop[k]].getPosition();
      add(p);
      // For a plane at z = 0, a corner at z = 0.5 also adds its foot at z = 0, and the box spans
      // both.
      add(p - u * u.dotProduct(p - origin));
    }
    // Widened by the rounding of the plane hit and the loop test's own margin.
    const double pad = 1e-9 + 1e-9 * magnitude;
    // Infinite coordinates make infinite boxes, which could not be sorted by their centers.
    bool finite = true;
    for (int a = 0; a < 3; ++a)
    {
      lo[a] -= pad;
      hi[a] += pad;
      finite = finite && std::isfinite(lo[a]) && std::isfinite(hi[a]);
    }
    if (!finite)
    {
      t.loose.push_back(i);
      continue;
    }
    t.boxes.lo.push_back(lo);
    t.boxes.hi.push_back(hi);
    t.boxes.ids.push_back(i);
  }
  if (!t.boxes.ids.empty())
  {
    // BVH() builds only when the set is marked dirty. Building reorders the boxes, so from here on
    // a box's position no longer follows the face order.
    t.boxes.MarkDirty();
    t.tree = t.boxes.BVH();
  }
}

// Defined here because unique_ptr needs the complete Tree to delete it.
kvnPolyMeshRayIndex::~kvnPolyMeshRayIndex() = default;

unsigned int kvnPolyMeshRayIndex::faceCount() const { return m_tree->faceCount; }
unsigned int kvnPolyMeshRayIndex::looseFaceCount() const { return static_cast<unsigned int>(m_tree->loose.size()); }

void kvnPolyMeshRayIndex::visit(const OdGePoint3d& base, const OdGeVector3d& step, double sMin, double sMax,
                                double key0, double keyPerStep, const std::function<double(unsigned int)>& test) const
{
  const Tree& t = *m_tree;
  double best = std::numeric_limits<double>::infinity();
  // Tested first, so that a hit among them already prunes the tree.
  for (unsigned int face : t.loose)
    best = std::min(best, test(face));
  if (t.tree.IsNull() || t.tree->Length() == 0)
    return;
  const double b[3] = {base.x, base.y, base.z};
  const double d[3] = {step.x, step.y, step.z};
  // A box is skipped only when it starts clearly beyond the best hit.
  auto beyond = [&](double s) {
    const double key = key0 + s * keyPerStep;
    // While best is infinite nothing is skipped. At best = 10 the margin is 1.1e-8, so faces that
    // tie within rounding are still tested.
    return key > best + 1e-9 * (1.0 + std::fabs(best));
  };
  const BVH_Tree<double, 3>& tree = *t.tree;
  std::vector<std::pair<double, int>> stack;
  stack.reserve(64);
  double s0 = sMin, s1 = sMax;
  if (!clip(tree.MinPoint(0), tree.MaxPoint(0), b, d, s0, s1))
    return;
  stack.emplace_back(s0, 0);
  while (!stack.empty())
  {
    const std::pair<double, int> top = stack.back();
    stack.pop_back();
    // The best key may have dropped since this node was pushed. The walk goes on, as an entry
    // deeper in the stack can start nearer.
    if (beyond(top.first))
      continue;
    const int node = top.second;
    if (tree.IsOuter(node))
    {
      // The last index is included.
      for (int k = tree.BegPrimitive(node); k <= tree.EndPrimitive(node); ++k)
        best = std::min(best, test(t.boxes.ids[static_cast<std::size_t>(k)]));
      continue;
    }
    const int left = tree.Child<0>(node), right = tree.Child<1>(node);
    double l0 = sMin, l1 = sMax, r0 = sMin, r1 = sMax;
    const bool hitLeft = clip(tree.MinPoint(left), tree.MaxPoint(left), b, d, l0, l1);
    const bool hitRight = clip(tree.MinPoint(right), tree.MaxPoint(right), b, d, r0, r1);
    // The nearer child goes on top.
    if (hitLeft && hitRight)
    {
      // The stack is last in, first out: the child pushed second is visited first.
      if (l0 <= r0)
        stack.emplace_back(r0, right), stack.emplace_back(l0, left);
      else
        stack.emplace_back(l0, left), stack.emplace_back(r0, right);
    }
    else if (hitLeft)
      stack.emplace_back(l0, left);
    else if (hitRight)
      stack.emplace_back(r0, right);
  }
}
