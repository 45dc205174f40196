// The meshes at a time: node transforms, blend shapes, linear and
// dual-quaternion skinning, and the refresh of normals. Matrices are the FBX
// layer's row form (p' = p * M), so a product that applies B first is B * A.
#include "kvnDbFbxSceneWrapper.h"
#include "OdParallelFor.h"

#include <cmath>
#include <array>
#include <cstring>
#include <map>

namespace
{
// Nodes deeper than this are skipped together with their subtrees, which bounds the recursion of
// deformMeshNode.
const int kMaxNodeDepth = 1000;

// Transposes: the row form keeps the translation in row 3, the drawing's matrix in column 3, so
// m[3][0] lands in entry[0][3].
OdGeMatrix3d toOd(const FbxAMatrix& m)
{
  OdGeMatrix3d r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.entry[i][j] = m[j][i];
  return r;
}

// Scales w as well, so a blend whose factors sum to 1 keeps a w of 1.
FbxVector4 times(const FbxVector4& v, double s)
{
  return FbxVector4(v[0] * s, v[1] * s, v[2] * s, v[3] * s);
}

FbxVector4 plus(const FbxVector4& a, const FbxVector4& b)
{
  return FbxVector4(a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]);
}

FbxVector4 minus(const FbxVector4& a, const FbxVector4& b)
{
  return FbxVector4(a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]);
}

// Quaternions (w, x, y, z) and dual quaternions (real, dual).
struct Quat
{
  double w = 0, x = 0, y = 0, z = 0;
};

// The order matters: as rotations, the product turns by b first and then by a.
Quat mul(const Quat& a, const Quat& b)
{
  return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

// A rigid motion: real is the rotation, dual is half the product of the translation, taken as a
// pure quaternion, and real.
struct DualQuat
{
  Quat real, dual;
};

// Both parts take the same factor, so the motion is unchanged once normalise has divided the
// length out again.
DualQuat scaled(const DualQuat& q, double s)
{
  return {{q.real.w * s, q.real.x * s, q.real.y * s, q.real.z * s},
          {q.dual.w * s, q.dual.x * s, q.dual.y * s, q.dual.z * s}};
}

void addTo(DualQuat& a, const DualQuat& b, double factor)
{
  a.real.w += factor * b.real.w, a.real.x += factor * b.real.x, a.real.y += factor * b.real.y;
  a.real.z += factor * b.real.z;
  a.dual.w += factor * b.dual.w, a.dual.x += factor * b.dual.x, a.dual.y += factor * b.dual.y;
  a.dual.z += factor * b.dual.z;
}

double dot(const Quat& a, const Quat& b)
{
  return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
}

// The rotation (as a unit quaternion) and translation of a row-form matrix.
DualQuat dualQuatOf(const FbxAMatrix& m)
{
  // Column-form rotation r[i][j] = m[j][i], axes normalised against scale.
  double r[3][3];
  // An axis of zero length takes the identity's column, so a matrix flattened along one axis does
  // not divide by zero.
  for (int j = 0; j < 3; ++j)
  {
    const double len = std::sqrt(m[j][0] * m[j][0] + m[j][1] * m[j][1] + m[j][2] * m[j][2]);
    for (int i = 0; i < 3; ++i)
      r[i][j] = len > 0.0 ? m[j][i] / len : (i == j ? 1.0 : 0.0);
  }
  Quat q;
  const double trace = r[0][0] + r[1][1] + r[2][2];
  // The branch is chosen to keep the divisor s well away from zero. A half turn about x has the
  // diagonal 1, -1, -1 and a trace of -1, so the next branch runs: s = sqrt(4) * 2 = 4 and q = (0,
  // 1, 0, 0).
  if (trace > 0.0)
  {
    const double s = std::sqrt(trace + 1.0) * 2.0;
    q = {0.25 * s, (r[2][1] - r[1][2]) / s, (r[0][2] - r[2][0]) / s, (r[1][0] - r[0][1]) / s};
  }
  else if (r[0][0] > r[1][1] && r[0][0] > r[2][2])
  {
    const double s = std::sqrt(1.0 + r[0][0] - r[1][1] - r[2][2]) * 2.0;
    q = {(r[2][1] - r[1][2]) / s, 0.25 * s, (r[0][1] + r[1][0]) / s, (r[0][2] + r[2][0]) / s};
  }
  else if (r[1][1] > r[2][2])
  {
    const double s = std::sqrt(1.0 + r[1][1] - r[0][0] - r[2][2]) * 2.0;
    q = {(r[0][2] - r[2][0]) / s, (r[0][1] + r[1][0]) / s, 0.25 * s, (r[1][2] + r[2][1]) / s};
  }
  else
  {
    const double s = std::sqrt(1.0 + r[2][2] - r[0][0] - r[1][1]) * 2.0;
    q = {(r[1][0] - r[0][1]) / s, (r[0][2] + r[2][0]) / s, (r[1][2] + r[2][1]) / s, 0.25 * s};
  }
  // A translation of (2, 0, 0) without rotation gives the dual part (0, 1, 0, 0), from which
  // deform gets tx = 2 * 1 = 2 back.
  const Quat t{0.0, m[3][0], m[3][1], m[3][2]};
  Quat d = mul(t, q);
  d = {d.w * 0.5, d.x * 0.5, d.y * 0.5, d.z * 0.5};
  return {q, d};
}

// The point under a normalised dual quaternion; w stays.
FbxVector4 deform(const DualQuat& dq, const FbxVector4& v)
{
  const Quat& q = dq.real;
  const Quat& d = dq.dual;
  // The translation 2 (dual * conjugate(real)), and v turned by the real part.
  const double tx = 2.0 * (-d.w * q.x + d.x * q.w - d.y * q.z + d.z * q.y);
  const double ty = 2.0 * (-d.w * q.y + d.x * q.z + d.y * q.w - d.z * q.x);
  const double tz = 2.0 * (-d.w * q.z - d.x * q.y + d.y * q.x + d.z * q.w);
  // With c = q x v and e = q x c, the turned point is v + 2 (w c + e). This holds only for a real
  // part of unit length, so normalise has to run first.
  const double cx = q.y * v[2] - q.z * v[1], cy = q.z * v[0] - q.x * v[2], cz = q.x * v[1] - q.y * v[0];
  const double ex = q.y * cz - q.z * cy, ey = q.z * cx - q.x * cz, ez = q.x * cy - q.y * cx;
  return FbxVector4(v[0] + 2.0 * (q.w * cx + ex) + tx, v[1] + 2.0 * (q.w * cy + ey) + ty,
                    v[2] + 2.0 * (q.w * cz + ez) + tz, v[3]);
}

// Divides both parts by the length of the real part; a real part of zero length is left as it is.
void normalise(DualQuat& dq)
{
  const double len = std::sqrt(dot(dq.real, dq.real));
  if (len > 0.0)
    dq = scaled(dq, 1.0 / len);
}

// Counts over all skins, so a mesh whose skins hold no cluster skips the skinning step and keeps
// its shaped points.
int clusterTotal(const FbxMesh* mesh)
{
  int n = 0;
  for (int s = 0; s < mesh->GetDeformerCount(eSkinDeformer); ++s)
    n += mesh->GetSkin(s)->GetClusterCount();
  return n;
}

// The first cluster of the first skin sets the blend mode for the whole mesh, eNormalize if there
// is none. computeClusterDeformation, in contrast, asks each cluster for its own mode.
FbxCluster::ELinkMode meshLinkMode(const FbxMesh* mesh)
{
  const FbxSkin* skin = mesh->GetSkin(0);
  const FbxCluster* first = skin ? skin->GetCluster(0) : nullptr;
  return first ? first->GetLinkMode() : FbxCluster::eNormalize;
}

// Normal group key: the first two components within 1e-10, the third exactly.
struct NormalKeyLess
{
  bool operator()(const OdGeVector3d& a, const OdGeVector3d& b) const
  {
    if (std::fabs(a.x - b.x) > 1e-10)
      return a.x < b.x;
    if (std::fabs(a.y - b.y) > 1e-10)
      return a.y < b.y;
    return a.z < b.z;
  }
};

// Snaps a time to the nearest whole frame and returns it in ticks; frames, when given, receives
// the frame number. At 30 frames a second, 0.04 s is 1.2 frames and becomes frame 1, or 1/30 s. A
// rate of zero or below counts as 30.
int64_t frameRounded(FbxTime t, double frameRate, int64_t* frames)
{
  const double rate = frameRate > 0.0 ? frameRate : 30.0;
  const double f = std::round(double(t.Get()) * rate / double(FbxTime::kTicksPerSecond));
  if (frames)
    *frames = int64_t(f);
  return int64_t(std::llround(f * double(FbxTime::kTicksPerSecond) / rate));
}
}

namespace kvnFbx
{
// The parent matrix goes unused, because the node evaluates its whole global transform itself.
FbxAMatrix nodeGlobalPosition(const FbxNode* node, FbxTime time, const FbxAMatrix*)
{
  return node ? node->EvaluateGlobalTransform(time) : FbxAMatrix();
}

// Applies to the node's own mesh only: deformMeshNode multiplies it in for the mesh but does not
// hand it on to the children.
FbxAMatrix geometricOffset(const FbxNode* node)
{
  return node ? node->geometricTransform() : FbxAMatrix();
}

// Loops a time past the end back into the animation, in whole milliseconds. At 30 frames a second
// with a stop of 1 s, 1.1 s is 1100 ms; the period is 29 frames or 966 ms, the remainder 134, and
// one frame of 33.3 ms added gives 167 ms. A stop of one frame or less has no period, so the time
// holds at the stop. Times up to the stop are only snapped to a frame.
FbxTime foldTime(FbxTime current, FbxTime stop, double frameRate)
{
  const double rate = frameRate > 0.0 ? frameRate : 30.0;
  long long ms = frameRounded(current, rate, nullptr) / FbxTime::kTicksPerMillisecond;
  int64_t frames = 0;
  const long long stopMs = frameRounded(stop, rate, &frames) / FbxTime::kTicksPerMillisecond;
  if (ms > stopMs)
  {
    const double f = 1000.0 / rate;
    const long long period = frames > 1 ? (long long)(double(frames - 1) * f) : 0;
    ms = period > 0 ? (long long)(double(ms % period) + f) : stopMs;
  }
  return FbxTime(ms * FbxTime::kTicksPerMillisecond);
}

// Walks the tree and writes each mesh's moved vertices, normals and transform into the container
// stored under the mesh's unique id. A mesh without a filled container is passed over, but its
// children are still visited.
void deformMeshNode(FbxNode* node, FbxTime current, FbxTime stop, const FbxAnimLayer* layer, double frameRate,
                    const FbxAMatrix& parentGlobal, kvnDbFbxSceneWrapper::MeshDataContainers& containers, int depth)
{
  if (!node || depth > kMaxNodeDepth)
    return;
  // Each level folds the raw time for itself. Passing t down instead would round it again: 167 ms
  // at 30 frames a second would turn into 166 ms one level below.
  const FbxTime t = foldTime(current, stop, frameRate);
  const FbxAMatrix global = nodeGlobalPosition(node, t, &parentGlobal);
  FbxMesh* mesh = node->GetAttributeType() == FbxNodeAttribute::eMesh ? node->GetMesh() : nullptr;
  if (mesh)
  {
    // In row form the left factor applies first: the geometric offset, then the node's global
    // transform.
    const FbxAMatrix offsetGlobal = geometricOffset(node) * global;
    auto found = containers.find(mesh->GetUniqueID());
    if (found != containers.end() && found.value().get() && !found.value()->vertices.empty())
    {
      kvnDbFbxSceneWrapper::MeshDataContainer& c = *found.value();
      const bool hasCache = mesh->GetDeformerCount(eVertexCacheDeformer) > 0;
      const bool hasShape = mesh->GetShapeCount() > 0;
      const bool hasSkin = mesh->GetDeformerCount(eSkinDeformer) > 0;
      const int n = mesh->GetControlPointsCount();
      // A container read from a drawing may not match the file's mesh: left alone.
      if ((hasCache || hasShape || hasSkin) && n > 0 && int(c.vertices.size()) >= n)
      {
        // Works on a fresh copy of the mesh's control points, so the deformation of one time is
        // not piled on that of the last.
        std::vector<FbxVector4> points = mesh->controlPoints();
        if (hasCache)
          readVertexCache(mesh, t, points);
        else
        {
          // Shapes come before skins, since the cluster matrices have to move the already shaped
          // points.
          if (hasShape)
            computeShapeDeformation(mesh, t, layer, points);
          if (clusterTotal(mesh) >= 1)
            computeSkinDeformation(offsetGlobal, mesh, t, points);
        }
        // The face lists are needed only to refresh normals, so they are built when first missing
        // and only if the container has normals.
        if (c.vertexFaces.empty() && !c.vertexNormals.empty())
          buildVertexFaces(c);
        // Control point i owns vertex i. Vertices from n upwards are split copies, which get their
        // position in the next loop.
        odParallelFor(0, n, [&](int i) {
          c.vertices[size_t(i)] = OdGePoint3d(points[size_t(i)][0], points[size_t(i)][1], points[size_t(i)][2]);
        }, 0);
        // The split vertices by reference: no copies shared between threads.
        std::vector<std::pair<int, const QVector<int>*>> splits;
        splits.reserve(size_t(c.coincidentVertices.size()));
        for (auto it = c.coincidentVertices.cbegin(); it != c.coincidentVertices.cend(); ++it)
          splits.emplace_back(it.key(), &it.value());
        const int splitCount = int(splits.size());
        const int vertexCount = int(c.vertices.size());
        // Runs after the loop above has finished, because it reads the new positions: if vertex 5
        // lists 120 and 121, both take the place vertex 5 has just moved to.
        odParallelFor(0, splitCount, [&](int k) {
          const int from = splits[size_t(k)].first;
          if (from < 0 || from >= vertexCount)
            return;
          for (int s : *splits[size_t(k)].second)
            if (s >= 0 && s < vertexCount)
              c.vertices[size_t(s)] = c.vertices[size_t(from)];
        }, 0);
        // The face normals need the split copies in place, and the vertex normals are sums of
        // these face normals, so the order of the three steps is fixed.
        computeFaceNormals(c);
        if (!c.vertexFaces.empty())
          recomputeVertexNormals(c, n);
      }
      // Set for meshes without deformers too: they move by this transform alone while their
      // vertices stay as they are.
      c.nodeTransform = toOd(offsetGlobal);
    }
  }
  // Children get the node's global transform without its geometric offset.
  for (int i = 0; i < node->GetChildCount(); ++i)
    deformMeshNode(node->GetChild(i), current, stop, layer, frameRate, global, containers, depth + 1);
}

void readVertexCache(const FbxMesh*, FbxTime, std::vector<FbxVector4>&)
{
  // The reading layer has no vertex caches: the points stay as copied.
}

// Moves the points between the two target shapes whose full weights enclose the channel's weight.
// Channels without a curve on the layer are passed over, and without a scope in any channel the
// points stay unchanged.
void computeShapeDeformation(const FbxMesh* mesh, FbxTime time, const FbxAnimLayer* layer,
                             std::vector<FbxVector4>& points)
{
  // Channels do not add up: the last one that finds a scope decides, so only
  // it is applied, in place.
  const size_t n = points.size();
  const std::vector<FbxVector4>* from = nullptr;  // null: the points themselves
  const std::vector<FbxVector4>* to = nullptr;
  double f = 0.0;
  for (int b = 0; b < mesh->GetDeformerCount(eBlendShapeDeformer); ++b)
  {
    const FbxBlendShape* shape = mesh->GetBlendShape(b);
    for (int ci = 0; shape && ci < shape->GetBlendShapeChannelCount(); ++ci)
    {
      const FbxBlendShapeChannel* channel = shape->GetBlendShapeChannel(ci);
      const FbxAnimCurve* curve = channel ? channel->GetCurve(layer) : nullptr;
      if (!curve)
        continue;
      const double w = curve->Evaluate(time);
      const int k = channel->GetTargetShapeCount();
      const double* full = channel->GetTargetShapeFullWeights();
      // Each target must have as many points as the mesh, because the final loop indexes the
      // targets by control point without a further check.
      bool sized = k > 0 && std::isfinite(w);
      for (int j = 0; j < k && sized; ++j)
        sized = channel->GetTargetShape(j)->size() == n && std::isfinite(full[j]);
      if (!sized)
        continue;  // a target of another size than the mesh is skipped
      int start = -1, end = -1;
      // With full weights 50 and 100, a weight of 25 ends at target 0 and blends from the mesh
      // itself with f = 25 / 50 = 0.5. A weight of 75 lies between targets 0 and 1 and gives f =
      // (75 - 50) / (100 - 50) = 0.5.
      for (int j = 0; j < k; ++j)
      {
        if (w > 0.0 && w <= full[0])
        {
          end = 0;
          break;
        }
        if (j + 1 < k && full[j] < w && w < full[j + 1])
        {
          start = j;
          end = j + 1;
          break;
        }
      }
      if (end < 0)
        continue;
      to = channel->GetTargetShape(end);
      if (start < 0)
      {
        from = nullptr;
        f = w / full[0] * 100.0 * 0.01;
      }
      else
      {
        from = channel->GetTargetShape(start);
        f = (w - full[start]) / (full[end] - full[start]) * 100.0 * 0.01;
      }
    }
  }
  if (!to)
    return;
  const long long count = (long long)n;
  // Writing in place works on several threads because each step reads and writes only its own
  // point.
  odParallelFor(0LL, count, [&](long long i) {
    const FbxVector4& a = from ? (*from)[size_t(i)] : points[size_t(i)];
    points[size_t(i)] = plus(a, times(minus((*to)[size_t(i)], a), f));
  }, 0);
}

// Builds the matrix that takes a mesh point from its bind pose to its place at the given time,
// still in the mesh's own space. Read from the left: out to the bind pose's world, into the link's
// bind space, out with the link's current transform, and back through the inverse of global. If
// neither link nor mesh has moved since binding, the factors cancel to the identity.
void computeClusterDeformation(const FbxAMatrix& global, const FbxMesh* mesh, const FbxCluster* cluster,
                               FbxAMatrix& result, FbxTime time)
{
  const FbxAMatrix reference = geometricOffset(mesh->GetNode(0)) * cluster->GetTransformMatrix();
  const FbxAMatrix linkCurrent = nodeGlobalPosition(cluster->GetLink(), time);
  // Additive clusters measure the link's motion against the associate model, so a motion both
  // share drops out; global is not used here. An additive cluster without an associate model takes
  // the general formula below.
  if (cluster->GetLinkMode() == FbxCluster::eAdditive && cluster->GetAssociateModel())
  {
    const FbxNode* associate = cluster->GetAssociateModel();
    const FbxAMatrix associateInit = geometricOffset(associate) * cluster->GetTransformAssociateModelMatrix();
    const FbxAMatrix associateCurrent = nodeGlobalPosition(associate, time);
    const FbxAMatrix linkInit = geometricOffset(cluster->GetLink()) * cluster->GetTransformLinkMatrix();
    result = reference * linkInit.Inverse() * linkCurrent * associateCurrent.Inverse() * associateInit *
             reference.Inverse();
  }
  else
    result = reference * cluster->GetTransformLinkMatrix().Inverse() * linkCurrent * global.Inverse();
}

}

namespace
{
// The skins' weights by control point with each linked cluster's
// deformation evaluated once for the time.
struct Influences
{
  // A reference, so the weight table has to outlive this object.
  const FbxMesh::SkinWeights& weights;
  std::vector<FbxAMatrix> matrices;
  std::vector<std::array<double, 16>> flat;  // the matrices row by row
};

// Evaluates each cluster matrix once, however many points it moves. The entries of point i run
// from offsets[i] up to but not including offsets[i + 1], hence n + 1 offsets: with 0, 2, 2, 3 the
// middle point has no cluster. On a count mismatch the matrices stay empty, so callers must test
// the offsets before blending.
Influences influencesOf(const FbxAMatrix& global, const FbxMesh* mesh, FbxTime time, int n)
{
  Influences r{mesh->skinWeightsByControlPoint(), {}, {}};
  if (int(r.weights.offsets.size()) != n + 1)
    return r;  // points of another count than the mesh: nothing applies
  r.matrices.resize(r.weights.clusters.size());
  r.flat.resize(r.matrices.size());
  for (size_t c = 0; c < r.matrices.size(); ++c)
  {
    kvnFbx::computeClusterDeformation(global, mesh, r.weights.clusters[c], r.matrices[c], time);
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b)
        r.flat[c][size_t(a * 4 + b)] = r.matrices[c][a][b];
  }
  return r;
}

// Two doubles side by side: each operation is the two scalar ones, in the
// same order, so sums come out as the element-by-element loop gives them.
typedef double Lane __attribute__((vector_size(16)));

// Copies the bytes instead of casting the pointer, since an array of doubles need not have the
// 16-byte alignment of a Lane.
inline Lane lane(const double* p)
{
  Lane r;
  std::memcpy(&r, p, sizeof r);
  return r;
}

inline Lane both(double x)
{
  return Lane{x, x};
}

// Normalize and total-one: the weighted sum of a point's matrices, held in
// registers as eight lanes, then applied to the point.
void blendLinear(const Influences& influences, FbxCluster::ELinkMode mode, std::vector<FbxVector4>& points)
{
  const int n = int(points.size());
  const int* offsets = influences.weights.offsets.data();
  const FbxMesh::SkinWeights::Entry* entries = influences.weights.entries.data();
  const std::array<double, 16>* flat = influences.flat.data();
  FbxVector4* out = points.data();
  // Each point sums its own clusters in their order: the same on any threads.
  odParallelFor(0, n, [&](int i) {
    const int begin = offsets[i], end = offsets[i + 1];
    // A point that no cluster touches keeps its position.
    if (begin == end)
      return;
    Lane d0 = both(0.0), d1 = d0, d2 = d0, d3 = d0, d4 = d0, d5 = d0, d6 = d0, d7 = d0;
    double weight = 0.0;
    for (int k = begin; k < end; ++k)
    {
      const double* m = flat[entries[k].cluster].data();
      const double w = entries[k].weight;
      const Lane wl = both(w);
      d0 += lane(m) * wl, d1 += lane(m + 2) * wl, d2 += lane(m + 4) * wl, d3 += lane(m + 6) * wl;
      d4 += lane(m + 8) * wl, d5 += lane(m + 10) * wl, d6 += lane(m + 12) * wl, d7 += lane(m + 14) * wl;
      weight += w;
    }
    // Weights that sum to zero leave the point alone, which also keeps 1.0 / weight below from
    // dividing by zero.
    if (weight == 0.0)
      return;
    const FbxVector4 v = out[i];
    const Lane x = both(v[0]), y = both(v[1]), z = both(v[2]), h = both(v[3]);
    // The row vector times the matrix: rows 0 to 3 are d0 d1, d2 d3, d4 d5, d6 d7.
    Lane p01 = x * d0 + y * d2 + z * d4 + h * d6;
    Lane p23 = x * d1 + y * d3 + z * d5 + h * d7;
    // With weights 0.5 and 0.25 the sum is 0.75: eNormalize divides the result by 0.75, while
    // eTotalOne fills the missing 0.25 with the point's old position.
    if (mode == FbxCluster::eNormalize)
    {
      const Lane s = both(1.0 / weight);
      p01 *= s, p23 *= s;
    }
    else if (mode == FbxCluster::eTotalOne)
    {
      const Lane rest = both(1.0 - weight);
      p01 += lane(v.data) * rest, p23 += lane(v.data + 2) * rest;
    }
    out[i] = FbxVector4(p01[0], p01[1], p23[0], p23[1]);
  }, 0);
}

// Additive: each cluster's influence is a product applied in cluster order.
void blendAdditive(const Influences& influences, std::vector<FbxVector4>& points)
{
  const int n = int(points.size());
  odParallelFor(0, n, [&](int i) {
    const int begin = influences.weights.offsets[size_t(i)], end = influences.weights.offsets[size_t(i) + 1];
    if (begin == end)
      return;
    // Starts as the identity; the indices divisible by 5 (0, 5, 10, 15) are the diagonal of a 4 by
    // 4 matrix stored by rows.
    double d[16];
    for (int a = 0; a < 16; ++a)
      d[a] = a % 5 == 0 ? 1.0 : 0.0;
    for (int k = begin; k < end; ++k)
    {
      const FbxMesh::SkinWeights::Entry& e = influences.weights.entries[size_t(k)];
      const FbxAMatrix& m = influences.matrices[size_t(e.cluster)];
      double influence[16], product[16];
      // Mixes the cluster matrix with the identity: a weight of 0.25 takes a quarter of the matrix
      // and 0.75 of the identity, and a weight of 0 changes nothing.
      for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
          influence[a * 4 + b] = m[a][b] * e.weight + (a == b ? 1.0 - e.weight : 0.0);
      // The new influence stands on the right, so in row form earlier clusters act first. The
      // product needs its own array, because d is still being read while it is filled.
      for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
          product[a * 4 + b] = d[a * 4] * influence[b] + d[a * 4 + 1] * influence[4 + b] +
                               d[a * 4 + 2] * influence[8 + b] + d[a * 4 + 3] * influence[12 + b];
      std::copy(product, product + 16, d);
    }
    const FbxVector4 v = points[size_t(i)];
    FbxVector4 p;
    for (int j = 0; j < 4; ++j)
      p[j] = v[0] * d[j] + v[1] * d[4 + j] + v[2] * d[8 + j] + v[3] * d[12 + j];
    points[size_t(i)] = p;
  }, 0);
}
}

namespace kvnFbx
{
void computeLinearDeformation(const FbxAMatrix& global, const FbxMesh* mesh, FbxTime time,
                              std::vector<FbxVector4>& points)
{
  const FbxCluster::ELinkMode mode = meshLinkMode(mesh);
  const Influences influences = influencesOf(global, mesh, time, int(points.size()));
  // influencesOf leaves the matrices empty on a count mismatch, and the blends would then read
  // past the offsets.
  if (influences.weights.offsets.size() != points.size() + 1)
    return;
  if (mode == FbxCluster::eAdditive)
    blendAdditive(influences, points);
  else
    blendLinear(influences, mode, points);
}

void computeDualQuaternionDeformation(const FbxAMatrix& global, const FbxMesh* mesh, FbxTime time,
                                      std::vector<FbxVector4>& points)
{
  const FbxCluster::ELinkMode mode = meshLinkMode(mesh);
  const int n = int(points.size());
  const Influences influences = influencesOf(global, mesh, time, n);
  if (int(influences.weights.offsets.size()) != n + 1)
    return;
  // Converted once per cluster and then only read, so the threads below can share them.
  std::vector<DualQuat> quaternions(influences.matrices.size());
  for (size_t c = 0; c < quaternions.size(); ++c)
    quaternions[c] = dualQuatOf(influences.matrices[c]);
  odParallelFor(0, n, [&](int i) {
    const int begin = influences.weights.offsets[size_t(i)], end = influences.weights.offsets[size_t(i) + 1];
    if (begin == end)
      return;
    DualQuat q;
    double weight = 0.0;
    for (int k = begin; k < end; ++k)
    {
      const FbxMesh::SkinWeights::Entry& e = influences.weights.entries[size_t(k)];
      const DualQuat& dq = quaternions[size_t(e.cluster)];
      if (mode == FbxCluster::eAdditive)
      {
        q = scaled(dq, e.weight);
        weight = 1.0;
        continue;
      }
      // A quaternion and its negative are the same rotation, so a negative dot product flips the
      // sign of the weight. Without that, (1, 0, 0, 0) and (-1, 0, 0, 0) at 0.5 each would cancel
      // to zero instead of giving the rotation they share.
      if (e.indexInSkin == 0)
        q = scaled(dq, e.weight);
      else
        addTo(q, dq, dot(q.real, dq.real) >= 0.0 ? e.weight : -e.weight);
      weight += e.weight;
    }
    if (weight == 0.0)
      return;
    const FbxVector4 v = points[size_t(i)];
    // A weighted sum of unit quaternions is in general not of unit length, which deform relies on.
    normalise(q);
    FbxVector4 p = deform(q, v);
    if (mode == FbxCluster::eNormalize)
      p = times(p, 1.0 / weight);
    else if (mode == FbxCluster::eTotalOne)
      p = plus(p, times(v, 1.0 - weight));
    points[size_t(i)] = p;
  }, 0);
}

// The first skin's type picks the method for the whole mesh. A mesh without a skin keeps its
// points.
void computeSkinDeformation(const FbxAMatrix& global, const FbxMesh* mesh, FbxTime time,
                            std::vector<FbxVector4>& points)
{
  const FbxSkin* skin = mesh->GetSkin(0);
  if (!skin)
    return;
  switch (skin->GetSkinningType())
  {
  case FbxSkin::eRigid:
  case FbxSkin::eLinear: computeLinearDeformation(global, mesh, time, points); break;
  case FbxSkin::eDualQuaternion: computeDualQuaternionDeformation(global, mesh, time, points); break;
  case FbxSkin::eBlend:
  {
    // Both methods need the same undeformed input, so each gets its own copy. A blend weight of
    // 0.25 then takes a quarter of the dual-quaternion result and three quarters of the linear
    // one.
    std::vector<FbxVector4> linear = points, quaternion = points;
    computeLinearDeformation(global, mesh, time, linear);
    computeDualQuaternionDeformation(global, mesh, time, quaternion);
    // Limits the loop to the blend weights the skin holds; points beyond that count keep their
    // input position.
    const int count = std::min(skin->GetControlPointIndicesCount(), int(points.size()));
    const double* bw = skin->GetControlPointBlendWeights();
    for (int i = 0; i < count; ++i)
      points[size_t(i)] = plus(times(quaternion[size_t(i)], bw[i]), times(linear[size_t(i)], 1.0 - bw[i]));
    break;
  }
  }
}

// Gives each vertex the normalised sum of the normals of its faces. Copies of one control point
// are summed together only if their old normals agree, which keeps smooth surfaces smooth and hard
// edges hard: if vertices 4 and 40 both point up and 41 sideways, 4 and 40 share one sum and 41
// gets its own.
void recomputeVertexNormals(kvnDbFbxSceneWrapper::MeshDataContainer& c, int controlPointCount)
{
  const int vertexCount = int(std::min(c.vertexNormals.size(), c.vertexFaces.size()));
  const int faceCount = int(c.faceNormals.size());
  // Visits control points only and reaches the split copies through their lists. A copy must
  // therefore be listed under one control point alone, or two threads could write the same normal.
  const int n = std::min(controlPointCount, vertexCount);
  odParallelFor(0, n, [&](int p) {
    auto split = c.coincidentVertices.constFind(p);
    if (split == c.coincidentVertices.constEnd())
    {
      // Not split: the vertex is its own group.
      OdGeVector3d sum;
      for (int f : c.vertexFaces[size_t(p)])
        if (f >= 0 && f < faceCount)
          sum += c.faceNormals[size_t(f)];
      // Face normals that cancel out, or a vertex without faces, leave the old normal, as a zero
      // vector has no direction.
      if (!sum.isZeroLength())
      {
        sum.normalize();
        c.vertexNormals[size_t(p)] = sum;
      }
      return;
    }
    // All groups are formed before any normal is written, because the old normals are the keys.
    std::map<OdGeVector3d, std::vector<int>, NormalKeyLess> groups;
    groups[c.vertexNormals[size_t(p)]].push_back(p);
    for (int s : split.value())
      if (s >= 0 && s < vertexCount)
        groups[c.vertexNormals[size_t(s)]].push_back(s);
    for (const auto& group : groups)
    {
      OdGeVector3d sum;
      for (int m : group.second)
        for (int f : c.vertexFaces[size_t(m)])
          if (f >= 0 && f < faceCount)
            sum += c.faceNormals[size_t(f)];
      // A group on no face keeps its normal.
      if (sum.isZeroLength())
        continue;
      sum.normalize();
      for (int m : group.second)
        c.vertexNormals[size_t(m)] = sum;
    }
  }, 0);
}
}

// Moves the meshes to the wrapper's current time, starting at the scene's root. The containers
// stay untouched while isBeingPainted is false or no scene is loaded, but write access is demanded
// in either case.
void kvnDbFbxSceneWrapper::updateMeshVertices()
{
  assertWriteEnabled();
  if (!isBeingPainted() || !m_scene || !m_scene->GetRootNode())
    return;
  kvnFbx::deformMeshNode(m_scene->GetRootNode(), *m_currentTime, *m_stopTime, m_currentAnimLayer,
                         m_scene->GetFrameRate(), FbxAMatrix(), m_meshDataContainers);
}
