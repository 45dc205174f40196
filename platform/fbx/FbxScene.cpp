/*
 * Turns an Assimp scene into the node, mesh, material, deformer and animation objects of the FBX
 * layer, and evaluates them. FbxScene::adopt drives the work: a temporary FbxSceneBuilder finds
 * the vertex offsets, builds nodes and welded meshes, then adds skins and blend shapes, whose
 * morph channels the animation stacks need afterwards. Materials and animation layers keep raw
 * pointers into the Assimp scene, which FbxScene therefore owns. Matrices are in row-vector form,
 * so products run from the innermost transform to the outermost, ending with the scene's axis and
 * unit conversion.
 */
#include "FbxScene.h"

#include "FbxFileDoubles.h"

#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include <cstring>
#include <map>

namespace
{
const char kHelperTag[] = "_$AssimpFbx$_";
const char kStackPrefix[] = "AnimStack::";

// The translation, Assimp's fourth column, lands in row 3, where matrixOf compares and replaces
// it. In this form a * b applies a first.
FbxAMatrix fromAssimp(const aiMatrix4x4& m)
{
  // Assimp is column-vector; the FBX form is its transpose.
  FbxAMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r[i][j] = m[j][i];
  return r;
}

const aiMetadataEntry* findMeta(const aiMetadata* meta, const char* key)
{
  if (!meta)
    return nullptr;
  for (unsigned int i = 0; i < meta->mNumProperties; ++i)
    if (std::strcmp(meta->mKeys[i].C_Str(), key) == 0)
      return &meta->mValues[i];
  return nullptr;
}

// On a missing key or another type the value is left untouched, so callers load their default into
// it beforehand.
bool metaInt(const aiMetadata* meta, const char* key, int& value)
{
  const aiMetadataEntry* e = findMeta(meta, key);
  if (!e)
    return false;
  if (e->mType == AI_INT32) { value = *static_cast<const int32_t*>(e->mData); return true; }
  if (e->mType == AI_UINT64) { value = int(*static_cast<const uint64_t*>(e->mData)); return true; }
  return false;
}

bool metaDouble(const aiMetadata* meta, const char* key, double& value)
{
  const aiMetadataEntry* e = findMeta(meta, key);
  if (!e)
    return false;
  switch (e->mType)
  {
  case AI_FLOAT: value = *static_cast<const float*>(e->mData); return true;
  case AI_DOUBLE: value = *static_cast<const double*>(e->mData); return true;
  case AI_INT32: value = *static_cast<const int32_t*>(e->mData); return true;
  // Read back as signed, so a negative time stored in the unsigned type keeps its sign: all bits
  // set gives -1.0, not 1.8e19.
  case AI_UINT64: value = double(int64_t(*static_cast<const uint64_t*>(e->mData))); return true;
  default: return false;
  }
}

// Frame rates of the FBX time modes.
double frameRateOfMode(int mode, double custom)
{
  // Indexed by mode: 11 gives 24. The 0 at index 14 is a placeholder, as that mode is answered by
  // the custom rate, or by 30 without one. The result is thus above zero, and adopt can divide by
  // it.
  static const double rates[] = {30, 120, 100, 60, 50, 48, 30, 30, 29.97, 29.97, 25, 24, 1000, 23.976, 0, 96, 72, 59.94};
  if (mode == 14)
    return custom > 0 ? custom : 30.0;
  if (mode >= 0 && mode < int(sizeof(rates) / sizeof(rates[0])))
    return rates[mode];
  return 30.0;
}

struct PositionKey
{
  double x, y, z;
  bool operator==(const PositionKey& o) const
  {
    // Bitwise on purpose: it agrees with the hash in PositionWelder, which also works on the bits.
    // An ordinary comparison would call 0.0 and -0.0 equal although they hash apart, and a NaN
    // would not equal itself, so it would take a new point at each corner.
    return std::memcmp(this, &o, sizeof(PositionKey)) == 0;
  }
};
// Equal positions (bit for bit) welded to one control point, numbered in order of first use.
// Open addressing over a table at least twice the corners, so a probe always ends.
class PositionWelder
{
public:
  // corners must be an upper bound on the distinct keys to come. The size is a power of two so
  // that the mask can stand for a modulo: 10 corners need 20 slots, giving 32 and a mask of 31.
  explicit PositionWelder(size_t corners)
  {
    size_t size = 16;
    while (size < corners * 2)
      size <<= 1;
    m_slots.assign(size, -1);
    m_mask = size - 1;
  }
  // The control point of k; added is set when k is new.
  int weld(const PositionKey& k, bool& added)
  {
    uint64_t b[3];
    std::memcpy(b, &k, sizeof(b));
    // The mask keeps the low bits alone, and those are zero in round coordinates (1.0 is
    // 0x3FF0000000000000). The shifts fold the high bits down; without them such positions would
    // crowd into a few slots and the probes would grow long.
    uint64_t h = b[0] ^ (b[1] * 0xC2B2AE3D27D4EB4Full) ^ (b[2] * 0x9E3779B97F4A7C15ull);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    for (size_t i = size_t(h) & m_mask;; i = (i + 1) & m_mask)
    {
      const int slot = m_slots[i];
      if (slot < 0)
      {
        // The slot holds an index into m_keys, so the numbers run 0, 1, 2 in order of first use.
        // meshOf appends its control point whenever added is set, which keeps both lists in step.
        m_slots[i] = int(m_keys.size());
        m_keys.push_back(k);
        added = true;
        return m_slots[i];
      }
      if (m_keys[size_t(slot)] == k)
      {
        added = false;
        return slot;
      }
    }
  }

private:
  std::vector<int> m_slots;
  std::vector<PositionKey> m_keys;
  size_t m_mask = 0;
};
}

// The raw FBX property wins; four well-known names fall back to Assimp's standard colour keys.
// When neither is present the result is false and rgb keeps its value.
bool FbxSurfaceMaterial::colour(const char* property, FbxVector4& rgb) const
{
  if (!m_material)
    return false;
  // Assimp keeps the FBX properties under "$raw.<name>".
  std::string key = std::string("$raw.") + property;
  aiColor3D c;
  if (m_material->Get(key.c_str(), 0, 0, c) != AI_SUCCESS)
  {
    const char* standard = nullptr;
    if (!std::strcmp(property, "DiffuseColor")) standard = "$clr.diffuse";
    else if (!std::strcmp(property, "AmbientColor")) standard = "$clr.ambient";
    else if (!std::strcmp(property, "SpecularColor")) standard = "$clr.specular";
    else if (!std::strcmp(property, "EmissiveColor")) standard = "$clr.emissive";
    if (!standard || m_material->Get(standard, 0, 0, c) != AI_SUCCESS)
      return false;
  }
  rgb = FbxVector4(c.r, c.g, c.b, 1.0);
  return true;
}

// Unlike colour, this has no standard key to fall back on: without the raw property the result is
// false and value is untouched.
bool FbxSurfaceMaterial::factor(const char* property, double& value) const
{
  if (!m_material)
    return false;
  std::string key = std::string("$raw.") + property;
  ai_real v = 0;
  if (m_material->Get(key.c_str(), 0, 0, v) != AI_SUCCESS)
    return false;
  value = v;
  return true;
}

std::vector<FbxFileTexture> FbxSurfaceMaterial::textures(const char* property) const
{
  std::vector<FbxFileTexture> found;
  if (!m_material)
    return found;
  // Transparency maps may hang on either property, so a request for the factor also gathers those
  // of the colour, listed after its own.
  std::vector<std::string> names{property};
  if (!std::strcmp(property, "TransparencyFactor"))
    names.push_back("TransparentColor");
  for (const std::string& name : names)
  {
    const std::string key = "$raw." + name + "|file";
    // The property list is walked directly because one key can occur under several semantics and
    // indices. Each match is fetched with its own pair, and entries with an empty file name are
    // passed over.
    for (unsigned int i = 0; i < m_material->mNumProperties; ++i)
    {
      const aiMaterialProperty* p = m_material->mProperties[i];
      if (!p || key != p->mKey.C_Str() || p->mType != aiPTI_String)
        continue;
      aiString file;
      if (aiGetMaterialString(m_material, p->mKey.C_Str(), p->mSemantic, p->mIndex, &file) != AI_SUCCESS ||
          !file.length)
        continue;
      FbxFileTexture t;
      t.fileName = FbxString(file.C_Str());
      found.push_back(t);
    }
  }
  return found;
}

// Polygons lie end to end in m_polygonVertices, so a size is the distance to the next start, or to
// the end of the array for the last. With starts 0, 3, 7 and 12 corners the sizes are 3, 4 and 5.
// Out of range gives -1, which the corner lookups test for.
int FbxMesh::GetPolygonSize(int polygon) const
{
  if (polygon < 0 || polygon >= GetPolygonCount())
    return -1;
  int end = polygon + 1 < GetPolygonCount() ? m_polygonStarts[polygon + 1] : int(m_polygonVertices.size());
  return end - m_polygonStarts[polygon];
}

int FbxMesh::GetPolygonVertex(int polygon, int position) const
{
  int size = GetPolygonSize(polygon);
  if (size < 0 || position < 0 || position >= size)
    return -1;
  return m_polygonVertices[m_polygonStarts[polygon] + position];
}

int FbxMesh::GetPolygonVertexIndex(int polygon) const
{
  if (polygon < 0 || polygon >= GetPolygonCount())
    return -1;
  return m_polygonStarts[polygon];
}

// meshOf stores UVs directly in corner order, so the index is simply the corner's number,
// whichever UV set is meant: position 2 of a polygon starting at 3 gives 5.
int FbxMesh::GetTextureUVIndex(int polygon, int position) const
{
  int size = GetPolygonSize(polygon);
  if (size < 0 || position < 0 || position >= size)
    return -1;
  return m_polygonStarts[polygon] + position;
}

const FbxLayerElementNormal* FbxMesh::GetElementNormal(int i) const
{
  return i >= 0 && i < int(m_normals.size()) ? &m_normals[i] : nullptr;
}

const FbxLayerElementUV* FbxMesh::GetElementUV(int i) const
{
  return i >= 0 && i < int(m_uvs.size()) ? &m_uvs[i] : nullptr;
}

// A mesh has at most one material element, absent until a mapping is set.
const FbxLayerElementMaterial* FbxMesh::GetElementMaterial(int i) const
{
  return i == 0 && m_materials.mapping != eNone ? &m_materials : nullptr;
}

// Nodes listing the same Assimp meshes share one FbxMesh, so several may be returned; they stand
// in the order build met them.
FbxNode* FbxMesh::GetNode(int i) const
{
  return i >= 0 && i < int(m_nodes.size()) ? m_nodes[i] : nullptr;
}

FbxNode* FbxNode::GetChild(int i) const
{
  return i >= 0 && i < int(m_children.size()) ? m_children[i] : nullptr;
}

// A mesh takes precedence over a skeleton type. addDeformers leaves bone nodes that carry a mesh
// without one.
FbxNodeAttribute::EType FbxNode::GetAttributeType() const
{
  if (m_mesh)
    return FbxNodeAttribute::eMesh;
  return m_skeletonType >= 0 ? FbxNodeAttribute::eSkeleton : FbxNodeAttribute::eNull;
}

void FbxNode::AddChild(FbxNode* child)
{
  if (!child || child == this)
    return;
  child->m_parent = this;
  m_children.push_back(child);
}

FbxSurfaceMaterial* FbxNode::GetMaterial(int i) const
{
  return i >= 0 && i < int(m_materials.size()) ? m_materials[i] : nullptr;
}

namespace
{
// Bisection for the last key at or before t. It needs n above zero and ascending times. With times
// 0, 10, 20, 30 and t = 12 the range 0..4 narrows to 0..2, then 1..2, and 1 is returned.
template <class Key>
unsigned int keyBefore(const Key* keys, unsigned int n, double t)
{
  unsigned int lo = 0, hi = n;
  while (hi - lo > 1)
  {
    const unsigned int mid = (lo + hi) / 2;
    (keys[mid].mTime <= t ? lo : hi) = mid;
  }
  return lo;
}

// A track's value at time t: fallback without keys, the first or the last
// key's beyond its ends, else blend(before, after, f) of the two keys about t,
// f the fraction of the way from the one to the other.
template <class Key, class Value, class Blend>
Value sampleKeys(const Key* keys, unsigned int n, double t, const Value& fallback, Blend blend)
{
  if (!keys || n == 0)
    return fallback;
  if (n == 1 || t <= keys[0].mTime)
    return keys[0].mValue;
  if (t >= keys[n - 1].mTime)
    return keys[n - 1].mValue;
  // t now lies strictly between the first and last key times, so the search stops before the last
  // key and i + 1 is in range. The two early returns above are what guarantee this.
  const unsigned int i = keyBefore(keys, n, t);
  const double span = keys[i + 1].mTime - keys[i].mTime;
  return blend(keys[i].mValue, keys[i + 1].mValue, ai_real(span > 0.0 ? (t - keys[i].mTime) / span : 0.0));
}

aiVector3D sampleVector(const aiVectorKey* keys, unsigned int n, double t, const aiVector3D& fallback)
{
  return sampleKeys(keys, n, t, fallback,
                    [](const aiVector3D& a, const aiVector3D& b, ai_real f) { return a + (b - a) * f; });
}

// Interpolates along the sphere, then normalises, because building a rotation matrix from a
// quaternion that is not of unit length would bring in scale.
aiQuaternion sampleRotation(const aiQuatKey* keys, unsigned int n, double t, const aiQuaternion& fallback)
{
  return sampleKeys(keys, n, t, fallback, [](const aiQuaternion& a, const aiQuaternion& b, ai_real f) {
    aiQuaternion q;
    aiQuaternion::Interpolate(q, a, b, f);
    return q.Normalize();
  });
}

// The matrix of a channel at a time; its parts without keys keep those of
// the static matrix.
FbxAMatrix channelMatrix(const aiNodeAnim* c, double ticks, const FbxAMatrix& rest)
{
  aiMatrix4x4 m;
  // The swapped indices undo fromAssimp, since Decompose expects Assimp's form; the return
  // converts back. The decomposed parts serve as fallbacks for tracks without keys.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      m[i][j] = ai_real(rest[j][i]);
  aiVector3D s, p;
  aiQuaternion r;
  m.Decompose(s, r, p);
  s = sampleVector(c->mScalingKeys, c->mNumScalingKeys, ticks, s);
  r = sampleRotation(c->mRotationKeys, c->mNumRotationKeys, ticks, r);
  p = sampleVector(c->mPositionKeys, c->mNumPositionKeys, ticks, p);
  return fromAssimp(aiMatrix4x4(s, r, p));
}
}

// Multiplies the node's own matrix by its folded pivot helpers, nearest first, each animated
// through the channel bearing its full helper name. A part without a channel uses its static
// matrix, so a node with no channels gets the same product that build stored in m_local. That
// stored matrix is returned at once when there is no current stack or it has no node channels.
FbxAMatrix FbxNode::EvaluateLocalTransform(FbxTime time) const
{
  const FbxAnimStack* stack = m_scene ? m_scene->GetCurrentAnimationStack() : nullptr;
  if (!stack || stack->layer()->m_channels.empty())
    return m_local;
  const FbxAnimLayer* layer = stack->layer();
  const double ticks = time.GetSecondDouble() * layer->m_ticksPerSecond;
  auto at = [&](const std::string& name, const FbxAMatrix& rest) {
    auto found = layer->m_channels.find(name);
    return found == layer->m_channels.end() ? rest : channelMatrix(found->second, ticks, rest);
  };
  FbxAMatrix local = at(m_name.str(), m_own);
  for (const auto& part : m_parts)
    local = local * at(part.first, part.second);
  return local;
}

// Climbs from the node to the root, multiplying each parent on the right, so the axis and unit
// conversion comes last and acts on the whole scene. The depth limit ends the climb should parent
// links form a loop.
FbxAMatrix FbxNode::EvaluateGlobalTransform(FbxTime time) const
{
  FbxAMatrix global = EvaluateLocalTransform(time);
  int depth = 0;
  for (const FbxNode* p = m_parent; p && depth < 100000; p = p->m_parent, ++depth)
    global = global * p->EvaluateLocalTransform(time);
  if (m_scene)
    global = global * m_scene->conversion();
  return global;
}

// Keeps the keys sorted with one per time, as Evaluate requires: a second key at the same time
// replaces the first one's value.
void FbxAnimCurve::KeyAdd(FbxTime time, float value)
{
  auto at = std::lower_bound(m_keys.begin(), m_keys.end(), time.Get(),
                             [](const std::pair<int64_t, float>& k, int64_t t) { return k.first < t; });
  if (at != m_keys.end() && at->first == time.Get())
    at->second = value;
  else
    m_keys.insert(at, {time.Get(), value});
}

// Linear between keys and constant beyond the ends; an empty curve gives 0. Keys (0, 0) and (100,
// 50) give 12.5 at time 25.
float FbxAnimCurve::Evaluate(FbxTime time) const
{
  if (m_keys.empty())
    return 0.0f;
  const int64_t t = time.Get();
  if (t <= m_keys.front().first)
    return m_keys.front().second;
  if (t >= m_keys.back().first)
    return m_keys.back().second;
  auto next = std::upper_bound(m_keys.begin(), m_keys.end(), t,
                               [](int64_t v, const std::pair<int64_t, float>& k) { return v < k.first; });
  // Time is past the first key and before the last, so both neighbours exist, and as times are
  // unique the divisor is above zero.
  auto prev = next - 1;
  const double f = double(t - prev->first) / double(next->first - prev->first);
  return float(prev->second + (next->second - prev->second) * f);
}

void FbxCluster::AddControlPointIndex(int index, double weight)
{
  m_indices.push_back(index);
  m_weights.push_back(weight);
  // A cluster holds no link here to its mesh, so the change is announced through the static
  // function rather than to one mesh.
  FbxMesh::deformersChanged();
}

void FbxCluster::SetLink(FbxNode* link)
{
  m_link = link;
  FbxMesh::deformersChanged();
}

// One counter for all meshes, against which skinWeightsByControlPoint checks its cached table. A
// change to one mesh's skin can therefore make the others rebuild too.
std::atomic<uint64_t> FbxMesh::s_deformerEdits{1};

// Regroups the weights, stored per cluster, by control point: the entries of point i are those
// from offsets[i] up to offsets[i + 1]. Three points with 2, 0 and 1 weights give offsets 0, 2, 2,
// 3. The table is built under a lock and reused until the counter moves. A rebuild replaces it, so
// the returned reference must not be kept across a skin edit.
const FbxMesh::SkinWeights& FbxMesh::skinWeightsByControlPoint() const
{
  std::lock_guard<std::mutex> lock(m_weightsLock);
  // Read before the table is built: an edit arriving during the work then leaves an old stamp
  // behind, and the next call rebuilds.
  const uint64_t stamp = s_deformerEdits.load();
  if (m_weights && m_weightsStamp == stamp)
    return *m_weights;
  auto w = std::make_unique<SkinWeights>();
  const int n = GetControlPointsCount();
  w->offsets.assign(size_t(n) + 1, 0);
  // Counting and filling share this walk because both must pass exactly the same weights; a
  // difference would send entries past the places counted. linked numbers the linked clusters
  // across all skins, as w->clusters lists them, while ci counts within one skin. If the middle
  // one of three clusters has no link, the third is passed with linked 1 and ci 2.
  auto visit = [&](auto&& use) {
    int linked = 0;
    for (const auto& skin : m_skins)
      for (int ci = 0; ci < skin->GetClusterCount(); ++ci)
      {
        const FbxCluster* c = skin->GetCluster(ci);
        if (!c || !c->GetLink())
          continue;
        for (int k = 0; k < c->GetControlPointIndicesCount(); ++k)
        {
          const int i = c->GetControlPointIndices()[k];
          const double weight = c->GetControlPointWeights()[k];
          if (i >= 0 && i < n && weight != 0.0 && std::isfinite(weight))
            use(i, linked, ci, weight);
        }
        ++linked;
      }
  };
  for (const auto& skin : m_skins)
    for (int ci = 0; ci < skin->GetClusterCount(); ++ci)
      if (skin->GetCluster(ci) && skin->GetCluster(ci)->GetLink())
        w->clusters.push_back(skin->GetCluster(ci));
  // Counts go one place up, so that the running sum below turns them directly into start offsets.
  visit([&](int i, int, int, double) { ++w->offsets[size_t(i) + 1]; });
  for (int i = 0; i < n; ++i)
    w->offsets[size_t(i) + 1] += w->offsets[size_t(i)];
  w->entries.resize(size_t(w->offsets[size_t(n)]));
  // Write positions that advance during filling; the offsets themselves must stay as they are for
  // the readers.
  std::vector<int> next(w->offsets.begin(), w->offsets.end() - 1);
  visit([&](int i, int cluster, int indexInSkin, double weight) {
    w->entries[size_t(next[size_t(i)]++)] = {cluster, indexInSkin, weight};
  });
  m_weights = std::move(w);
  m_weightsStamp = stamp;
  return *m_weights;
}

FbxCluster* FbxSkin::GetCluster(int i) const
{
  return i >= 0 && i < int(m_clusters.size()) ? m_clusters[i].get() : nullptr;
}

// The clusters are held by pointer, so the address returned stays valid when the list grows.
FbxCluster* FbxSkin::addCluster()
{
  FbxMesh::deformersChanged();
  m_clusters.push_back(std::make_unique<FbxCluster>());
  return m_clusters.back().get();
}

const std::vector<FbxVector4>* FbxBlendShapeChannel::GetTargetShape(int i) const
{
  return i >= 0 && i < int(m_targets.size()) ? &m_targets[i] : nullptr;
}

void FbxBlendShapeChannel::AddTargetShape(std::vector<FbxVector4> points, double fullWeight)
{
  m_targets.push_back(std::move(points));
  m_fullWeights.push_back(fullWeight);
}

// A curve without keys counts as none; otherwise a caller would take the 0 that Evaluate gives for
// it as an animated weight.
const FbxAnimCurve* FbxBlendShapeChannel::GetCurve(const FbxAnimLayer* layer) const
{
  auto found = m_curves.find(layer);
  return found == m_curves.end() || found->second.KeyGetCount() == 0 ? nullptr : &found->second;
}

FbxBlendShapeChannel* FbxBlendShape::GetBlendShapeChannel(int i) const
{
  return i >= 0 && i < int(m_channels.size()) ? m_channels[i].get() : nullptr;
}

FbxBlendShapeChannel* FbxBlendShape::addChannel()
{
  m_channels.push_back(std::make_unique<FbxBlendShapeChannel>());
  return m_channels.back().get();
}

int FbxMesh::GetDeformerCount(FbxDeformerType type) const
{
  switch (type)
  {
  case eSkinDeformer: return int(m_skins.size());
  case eBlendShapeDeformer: return int(m_blendShapes.size());
  default: return 0;
  }
}

FbxSkin* FbxMesh::GetSkin(int i) const
{
  return i >= 0 && i < int(m_skins.size()) ? m_skins[i].get() : nullptr;
}

FbxBlendShape* FbxMesh::GetBlendShape(int i) const
{
  return i >= 0 && i < int(m_blendShapes.size()) ? m_blendShapes[i].get() : nullptr;
}

int FbxMesh::GetShapeCount() const
{
  int n = 0;
  for (const auto& b : m_blendShapes)
    for (int c = 0; c < b->GetBlendShapeChannelCount(); ++c)
      n += b->GetBlendShapeChannel(c)->GetTargetShapeCount();
  return n;
}

FbxSkin* FbxMesh::addSkin()
{
  deformersChanged();
  m_skins.push_back(std::make_unique<FbxSkin>());
  return m_skins.back().get();
}

FbxBlendShape* FbxMesh::addBlendShape()
{
  m_blendShapes.push_back(std::make_unique<FbxBlendShape>());
  return m_blendShapes.back().get();
}

// The deletion is done here, where assimp/scene.h makes aiScene a complete type and its destructor
// runs.
void FbxScene::AiDeleter::operator()(aiScene* scene) const
{
  delete scene;
}

FbxScene::FbxScene(const char* name) : m_name(name) {}

FbxScene::~FbxScene() = default;

FbxScenePtr FbxScene::Create(FbxManager*, const char* name)
{
  return FbxScenePtr(new FbxScene(name));
}

FbxMesh* FbxScene::GetMesh(int i) const
{
  return i >= 0 && i < int(m_meshes.size()) ? m_meshes[i].get() : nullptr;
}

FbxSurfaceMaterial* FbxScene::GetMaterial(int i) const
{
  return i >= 0 && i < int(m_materials.size()) ? m_materials[i].get() : nullptr;
}

FbxAnimStack* FbxScene::GetAnimStack(int i) const
{
  return i >= 0 && i < int(m_stacks.size()) ? m_stacks[i].get() : nullptr;
}

// False for an unknown name, with span left as it was.
bool FbxScene::GetTakeInfo(const FbxString& name, FbxTimeSpan& span) const
{
  const FbxAnimStack* stack = FindAnimStack(name);
  if (!stack)
    return false;
  span = stack->GetLocalTimeSpan();
  return true;
}

// Matches the node name exactly. Channels of pivot helpers are filed under the helpers' own tagged
// names and are not found through the plain name.
const aiNodeAnim* FbxScene::currentChannel(const std::string& nodeName) const
{
  if (!m_current)
    return nullptr;
  auto found = m_current->m_layer.m_channels.find(nodeName);
  return found == m_current->m_layer.m_channels.end() ? nullptr : found->second;
}

// When stacks share a name, the first in file order is returned.
FbxAnimStack* FbxScene::FindAnimStack(const FbxString& name) const
{
  for (const auto& s : m_stacks)
    if (s->GetName() == name)
      return s.get();
  return nullptr;
}

void FbxScene::FillAnimStackNameArray(std::vector<FbxString>& names) const
{
  names.clear();
  for (const auto& s : m_stacks)
    names.push_back(s->GetName());
}

void FbxScene::ConvertAxisSystem(const FbxAxisSystem& target)
{
  // Column-vector form: the matrix maps each of the file's signed axes
  // (right, up, front) onto the target's.
  double to[3][3] = {}, from[3][3] = {};
  // Writes one signed unit axis into an otherwise zero matrix. The axis is used as an index, so it
  // must be 0 to 2; adopt brings the file's axes into that range, and a target's must already lie
  // there.
  auto setColumn = [](double m[3][3], int column, int axis, int sign) { m[axis][column] = sign < 0 ? -1.0 : 1.0; };
  setColumn(from, 0, m_axes.coord, m_axes.coordSign);
  setColumn(from, 1, m_axes.up, m_axes.upSign);
  setColumn(from, 2, m_axes.front, m_axes.frontSign);
  setColumn(to, 0, target.coord, target.coordSign);
  setColumn(to, 1, target.up, target.upSign);
  setColumn(to, 2, target.front, target.frontSign);
  FbxAMatrix rows;  // row form: transpose of to * from^T
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
    {
      // The file's matrix is a signed permutation, so its transpose is its inverse. For a file
      // with up = Z and front = -Y and a target with up = Y and front = Z, both with right = X,
      // the point (0, 0, 5) goes to (0, 5, 0) and (0, 3, 0) to (0, 0, -3).
      double sum = 0.0;
      for (int k = 0; k < 3; ++k)
        sum += to[i][k] * from[j][k];
      rows[j][i] = sum;
    }
  m_axisConversion = rows;
  m_axes = target;
  // Recomputed from both factors, as in ConvertToMetres, so neither conversion discards the other.
  // The scaling is uniform, and the order of the two does not matter.
  m_conversion = m_axisConversion * FbxAMatrix::scaling(m_unitConversion);
}

// The unit scale counts centimetres per file unit: a file in inches has 2.54 and is scaled by
// 0.0254. Afterwards the scene's unit is recorded as 100, one metre.
void FbxScene::ConvertToMetres()
{
  m_unitConversion = m_unitScale / 100.0;
  m_unitScale = 100.0;
  m_conversion = m_axisConversion * FbxAMatrix::scaling(m_unitConversion);
}

// Working state of one adopt call. The references write straight into the scene's own lists, which
// hold the objects by pointer, so raw pointers gathered here survive their growth. The steps
// depend on each other: offsets before build, as meshOf adds them; build before addDeformers,
// which needs the nodes and vertexPoints; addDeformers before addMorphCurves, which goes through
// morphChannels.
struct FbxSceneBuilder
{
  FbxScene* scene;
  const aiScene* ai;
  std::vector<std::unique_ptr<FbxNode>>& nodes;
  std::vector<std::unique_ptr<FbxMesh>>& meshes;
  std::vector<std::unique_ptr<FbxSurfaceMaterial>>& materials;
  // Meshes by the exact list of Assimp mesh indices, so nodes that instance the same list share
  // one. A null entry remembers a list that yielded no polygons.
  std::map<std::vector<unsigned int>, FbxMesh*> groups;
  std::map<FbxMesh*, std::vector<FbxSurfaceMaterial*>> groupMaterials;
  // Per mesh, its Assimp sub-meshes with the control point of each of their vertices.
  std::map<FbxMesh*, std::vector<std::pair<unsigned int, std::vector<int>>>> vertexPoints;
  // Ties a blend shape channel to the Assimp mesh and the target index it came from, which is how
  // morph keys address it.
  struct MorphChannel
  {
    unsigned int mesh, animMesh;
    FbxBlendShapeChannel* channel;
  };
  std::vector<MorphChannel> morphChannels;
  // What the file holds at full precision (none: the reader's values).
  const FbxFileDoubles* doubles;
  // Per Assimp mesh, the offset the file's vertices were moved by before the read.
  std::vector<std::array<double, 3>> meshOffsets;
  using Parts = std::vector<std::pair<std::string, FbxAMatrix>>;

  // The meshes' offsets from the nodes of the models they belong to.
  void findMeshOffsets();
  // The node's matrix with the translation the file gives the model's
  // property at full precision (negated where the node undoes it), where it
  // is the translation the reader read.
  FbxAMatrix matrixOf(const aiNode* n, const std::string& model, const std::string& property, bool negated) const;
  // An index beyond the list gets the zero offset, so callers can add the result without a test.
  // The static array gives the returned reference something lasting to refer to.
  const std::array<double, 3>& offsetOf(unsigned int mesh) const
  {
    static const std::array<double, 3> none{{0.0, 0.0, 0.0}};
    return mesh < meshOffsets.size() ? meshOffsets[mesh] : none;
  }

  FbxMesh* meshOf(const aiNode* n, std::vector<FbxSurfaceMaterial*>& nodeMaterials);
  void build(const aiNode* n, FbxNode* parent, const FbxAMatrix& pivot, const Parts& parts,
             const FbxAMatrix& geometric, int depth, const FbxScene* owner);
  // Skins from the bones, blend shapes from the animation meshes.
  void addDeformers();
  void addMorphCurves(const aiAnimation* a, FbxAnimLayer* layer, double ticksPerSecond);
};

// Joins the Assimp meshes of a node into one FbxMesh. Corners are welded by position, while
// normals and UVs stay per corner, so seams and hard edges survive the welding. The sub-mesh a
// polygon came from decides its material slot. Returns null, leaving nodeMaterials alone, when no
// usable polygon remains.
FbxMesh* FbxSceneBuilder::meshOf(const aiNode* n, std::vector<FbxSurfaceMaterial*>& nodeMaterials)
{
  std::vector<unsigned int> group;
  for (unsigned int i = 0; i < n->mNumMeshes; ++i)
    if (n->mMeshes[i] < ai->mNumMeshes)
      group.push_back(n->mMeshes[i]);
  if (group.empty())
    return nullptr;
  auto found = groups.find(group);
  if (found != groups.end())
  {
    if (found->second)
      nodeMaterials = groupMaterials[found->second];
    return found->second;
  }

  auto mesh = std::make_unique<FbxMesh>();
  mesh->m_id = group.front();
  size_t polygons = 0, corners = 0;
  for (unsigned int g : group)
    for (unsigned int f = 0; f < ai->mMeshes[g]->mNumFaces; ++f)
      if (ai->mMeshes[g]->mFaces[f].mNumIndices >= 3)
      {
        ++polygons;
        corners += ai->mMeshes[g]->mFaces[f].mNumIndices;
      }
  // Sized from the faces of three corners or more before their indices are checked, so it can only
  // overestimate the weld calls below.
  PositionWelder welded(corners);
  std::vector<int> materialSlots;  // material list position of each polygon
  std::vector<unsigned int> materialIndices;  // aiMaterial index of each list position
  // Corner arrays must run parallel over the whole joined mesh. Normals are therefore kept only if
  // every sub-mesh has them, and sub-meshes with 2 and 1 UV sets yield 1.
  bool allNormals = true;
  unsigned int uvChannels = AI_MAX_NUMBER_OF_TEXTURECOORDS;
  for (unsigned int g : group)
  {
    const aiMesh* m = ai->mMeshes[g];
    allNormals = allNormals && m->HasNormals();
    unsigned int channels = 0;
    while (channels < AI_MAX_NUMBER_OF_TEXTURECOORDS && m->HasTextureCoords(channels))
      ++channels;
    uvChannels = std::min(uvChannels, channels);
  }
  FbxLayerElementNormal normals;
  normals.mapping = eByPolygonVertex;
  if (allNormals)
    normals.direct.reserve(corners);
  std::vector<FbxLayerElementUV> uvs(uvChannels);
  for (auto& uv : uvs)
  {
    uv.mapping = eByPolygonVertex;
    uv.direct.reserve(corners);
  }
  mesh->m_polygonStarts.reserve(polygons);
  mesh->m_polygonVertices.reserve(corners);
  materialSlots.reserve(polygons);
  std::vector<std::pair<unsigned int, std::vector<int>>> pointsOfVertices;
  for (unsigned int g : group)
  {
    const aiMesh* m = ai->mMeshes[g];
    // -1 marks vertices that no kept face uses; addDeformers passes over them.
    pointsOfVertices.emplace_back(g, std::vector<int>(m->mNumVertices, -1));
    std::vector<int>& pointOf = pointsOfVertices.back().second;
    int slot = -1;
    // Sub-meshes with the same material share one slot, so the node's material list holds no
    // repeats.
    for (size_t i = 0; i < materialIndices.size(); ++i)
      if (materialIndices[i] == m->mMaterialIndex)
        slot = int(i);
    if (slot < 0)
    {
      slot = int(materialIndices.size());
      materialIndices.push_back(m->mMaterialIndex);
    }
    for (unsigned int f = 0; f < m->mNumFaces; ++f)
    {
      const aiFace& face = m->mFaces[f];
      if (face.mNumIndices < 3)
        continue;
      // The whole face is checked before anything is stored. Dropping it halfway would leave the
      // starts, slots and corners out of step.
      bool inRange = true;
      for (unsigned int k = 0; k < face.mNumIndices; ++k)
        inRange = inRange && face.mIndices[k] < m->mNumVertices;
      if (!inRange)
        continue;
      mesh->m_polygonStarts.push_back(int(mesh->m_polygonVertices.size()));
      materialSlots.push_back(slot);
      for (unsigned int k = 0; k < face.mNumIndices; ++k)
      {
        unsigned int v = face.mIndices[k];
        const aiVector3D& p = m->mVertices[v];
        const std::array<double, 3>& o = offsetOf(g);
        // The sum is made in double: 0.25 moved back by 4500000.125 gives 4500000.375, where a
        // float could step only in halves. Adding a zero offset also turns -0.0 into 0.0, so the
        // bitwise comparison welds the two.
        const PositionKey key{p.x + o[0], p.y + o[1], p.z + o[2]};
        bool added = false;
        const int point = welded.weld(key, added);
        if (added)
          mesh->m_controlPoints.emplace_back(key.x, key.y, key.z, 1.0);
        pointOf[v] = point;
        mesh->m_polygonVertices.push_back(point);
        if (allNormals)
          normals.direct.emplace_back(m->mNormals[v].x, m->mNormals[v].y, m->mNormals[v].z, 0.0);
        for (unsigned int c = 0; c < uvChannels; ++c)
          uvs[c].direct.emplace_back(m->mTextureCoords[c][v].x, m->mTextureCoords[c][v].y);
      }
    }
  }
  if (mesh->m_polygonStarts.empty())
  {
    // Remembered as null, so another node with the same list does not repeat the work.
    groups[group] = nullptr;
    return nullptr;
  }
  if (allNormals)
    mesh->m_normals.push_back(std::move(normals));
  for (unsigned int c = 0; c < uvChannels; ++c)
    uvs[c].name = ai->mMeshes[group.front()]->mTextureCoordsNames && ai->mMeshes[group.front()]->mTextureCoordsNames[c]
                      ? FbxString(ai->mMeshes[group.front()]->mTextureCoordsNames[c]->C_Str())
                      : FbxString();
  mesh->m_uvs = std::move(uvs);
  mesh->m_materials.reference = eIndexToDirect;
  // One sub-mesh means one material, held as a single index. Several get an index per polygon,
  // even if they turn out to share a material.
  if (group.size() == 1)
  {
    mesh->m_materials.mapping = eAllSame;
    mesh->m_materials.index = {0};
  }
  else
  {
    mesh->m_materials.mapping = eByPolygon;
    mesh->m_materials.index = std::move(materialSlots);
  }
  std::vector<FbxSurfaceMaterial*> list;
  // An index outside the materials gives a null entry instead of being skipped; skipping it would
  // shift the slots the polygons refer to.
  for (unsigned int index : materialIndices)
    list.push_back(index < materials.size() ? materials[index].get() : nullptr);
  FbxMesh* raw = mesh.get();
  meshes.push_back(std::move(mesh));
  vertexPoints[raw] = std::move(pointsOfVertices);
  groups[group] = raw;
  groupMaterials[raw] = list;
  nodeMaterials = list;
  return raw;
}

// Assimp's pivot helpers ("<node>_$AssimpFbx$_<part>") are folded: pivot and
// offset parts into the node's own transform, the geometric parts into its
// geometric transform, and the geometric inverses below the node dropped.
void FbxSceneBuilder::build(const aiNode* n, FbxNode* parent, const FbxAMatrix& pivot, const Parts& parts,
                            const FbxAMatrix& geometric, int depth, const FbxScene* owner)
{
  // Counts helpers as well as real nodes and bounds the recursion; what lies deeper is left out.
  if (depth > 1000)
    return;
  std::string name = n->mName.C_Str();
  size_t tag = name.find(kHelperTag);
  if (tag != std::string::npos)
  {
    // The name splits at the tag: "Hips_$AssimpFbx$_RotationPivot" gives the model "Hips" and the
    // part "RotationPivot". The - 1 leaves out the terminating zero that sizeof counts.
    std::string part = name.substr(tag + sizeof(kHelperTag) - 1);
    bool isGeometric = part.compare(0, 9, "Geometric") == 0;
    bool isInverse = part.size() >= 7 && part.compare(part.size() - 7, 7, "Inverse") == 0;
    FbxAMatrix nextPivot = pivot, nextGeometric = geometric;
    Parts nextParts = parts;
    // The helpers that translate only, by the property they stand for.
    static const std::map<std::string, std::pair<std::string, bool>> moves = {
      {"Translation", {"Lcl Translation", false}},         {"GeometricTranslation", {"GeometricTranslation", false}},
      {"RotationOffset", {"RotationOffset", false}},       {"RotationPivot", {"RotationPivot", false}},
      {"RotationPivotInverse", {"RotationPivot", true}},   {"ScalingOffset", {"ScalingOffset", false}},
      {"ScalingPivot", {"ScalingPivot", false}},           {"ScalingPivotInverse", {"ScalingPivot", true}}};
    const auto move = moves.find(part);
    // Helpers that rotate or scale are not in the table and keep the reader's matrix; the
    // translating ones may get the file's doubles.
    const FbxAMatrix own = move == moves.end() ? fromAssimp(n->mTransformation)
                                               : matrixOf(n, name.substr(0, tag), move->second.first, move->second.second);
    if (isGeometric && isInverse)
    {
      // What was gathered so far is dropped with the helper itself, so the node below starts from
      // identity.
      nextPivot = nextGeometric = FbxAMatrix();
      nextParts.clear();
    }
    else if (isGeometric)
      nextGeometric = own * geometric;
    else
    {
      // The helper nearer the node goes in front, in the product and in the parts alike. With an
      // outer helper A, an inner B and the node N, the pivot is B * A and the local matrix N * B *
      // A. EvaluateLocalTransform relies on both having the same order.
      nextPivot = own * pivot;
      nextParts.insert(nextParts.begin(), {name, own});
    }
    // The children are attached to the last real node, so a helper does not appear in the FbxNode
    // tree.
    for (unsigned int i = 0; i < n->mNumChildren; ++i)
      build(n->mChildren[i], parent, nextPivot, nextParts, nextGeometric, depth + 1, owner);
    return;
  }
  auto node = std::make_unique<FbxNode>();
  FbxNode* raw = node.get();
  raw->m_name = FbxString(name);
  raw->m_parent = parent;
  raw->m_scene = owner;
  // Without pivot helpers the node's own matrix carries the local translation. With them it sits
  // in the "Translation" helper, and replacing it here as well could apply it twice.
  raw->m_own = parts.empty() ? matrixOf(n, name, "Lcl Translation", false) : fromAssimp(n->mTransformation);
  raw->m_parts = parts;
  raw->m_local = raw->m_own * pivot;
  raw->m_geometric = geometric;
  raw->m_mesh = meshOf(n, raw->m_materials);
  if (raw->m_mesh)
    raw->m_mesh->m_nodes.push_back(raw);
  if (parent)
    parent->m_children.push_back(raw);
  nodes.push_back(std::move(node));
  // Pivot, parts and geometric transform belong to this node alone, so the children begin with
  // empty ones.
  for (unsigned int i = 0; i < n->mNumChildren; ++i)
    build(n->mChildren[i], raw, FbxAMatrix(), Parts(), FbxAMatrix(), depth + 1, owner);
}

void FbxSceneBuilder::addDeformers()
{
  std::unordered_map<std::string, FbxNode*> byName;
  // emplace keeps the first node of a repeated name, so bones link to the one nearest the front of
  // the build order.
  for (const auto& node : nodes)
    byName.emplace(node->m_name.str(), node.get());
  std::set<std::string> bones;
  for (auto& entry : vertexPoints)
  {
    FbxMesh* mesh = entry.first;
    const size_t n = mesh->m_controlPoints.size();
    FbxSkin* skin = nullptr;
    FbxBlendShape* shapes = nullptr;
    // Per cluster the control points already weighted: a welded point takes its first weight.
    std::map<std::string, std::pair<FbxCluster*, std::vector<char>>> clusters;
    FbxAMatrix meshGlobal;
    // The static global matrix of the first node using the mesh, without the scene's axis and unit
    // conversion and without the geometric transform.
    if (FbxNode* owner = mesh->GetNode(0))
      for (const FbxNode* p = owner; p; p = p->m_parent)
        meshGlobal = meshGlobal * p->m_local;
    for (const auto& sub : entry.second)
    {
      const aiMesh* m = ai->mMeshes[sub.first];
      const std::vector<int>& pointOf = sub.second;
      for (unsigned int b = 0; m->mBones && b < m->mNumBones; ++b)
      {
        const aiBone* bone = m->mBones[b];
        if (!bone)
          continue;
        const std::string name = bone->mName.C_Str();
        bones.insert(name);
        if (!skin)
          skin = mesh->addSkin();
        auto& slot = clusters[name];
        // One cluster per bone name for the whole mesh: a bone that influences several sub-meshes
        // fills the same cluster instead of adding another.
        if (!slot.first)
        {
          FbxCluster* cluster = skin->addCluster();
          cluster->m_linkName = FbxString(name);
          auto link = byName.find(name);
          cluster->m_link = link == byName.end() ? nullptr : link->second;
          cluster->m_transform = meshGlobal;
          // The offset matrix takes mesh space to bone space, so its inverse followed by the
          // mesh's global matrix is the bone's global matrix at bind time. Multiplying m_transform
          // by the inverse of this gives the offset matrix back.
          cluster->m_linkTransform = fromAssimp(bone->mOffsetMatrix).Inverse() * meshGlobal;
          slot.first = cluster;
          slot.second.assign(n, 0);
        }
        for (unsigned int w = 0; bone->mWeights && w < bone->mNumWeights; ++w)
        {
          const unsigned int v = bone->mWeights[w].mVertexId;
          // Guards against a vertex number outside the mesh as well as one without a control
          // point.
          const int point = v < pointOf.size() ? pointOf[v] : -1;
          if (point < 0 || slot.second[size_t(point)])
            continue;
          // Vertices split at a seam weld to one point and each bring the bone's weight. Two
          // copies of 0.5 must count as 0.5, not 1.0.
          slot.second[size_t(point)] = 1;
          slot.first->AddControlPointIndex(point, bone->mWeights[w].mWeight);
        }
      }
      for (unsigned int a = 0; m->mAnimMeshes && a < m->mNumAnimMeshes; ++a)
      {
        const aiAnimMesh* am = m->mAnimMeshes[a];
        if (!am || !am->mVertices || am->mNumVertices != m->mNumVertices)
          continue;  // a target of another size is left out
        if (!shapes)
          shapes = mesh->addBlendShape();
        FbxBlendShapeChannel* channel = shapes->addChannel();
        channel->SetName(FbxString(am->mName.length ? am->mName.C_Str() : m->mName.C_Str()));
        // Targets hold absolute positions for the entire joined mesh. Starting from the base
        // points leaves those of the other sub-meshes at rest.
        std::vector<FbxVector4> target = mesh->m_controlPoints;
        for (unsigned int v = 0; v < am->mNumVertices; ++v)
          if (pointOf[v] >= 0)
          {
            // The target's vertices get the same offset as the base mesh; otherwise the shape
            // would pull the points away by that distance.
            const std::array<double, 3>& o = offsetOf(sub.first);
            target[size_t(pointOf[v])] =
              FbxVector4(am->mVertices[v].x + o[0], am->mVertices[v].y + o[1], am->mVertices[v].z + o[2], 1.0);
          }
        // Full weight is 100, which is why addMorphCurves turns Assimp's fractions into
        // percentages.
        channel->AddTargetShape(std::move(target), 100.0);
        morphChannels.push_back({sub.first, a, channel});
      }
    }
  }
  // build lists parents before their children, so the parent's type is already settled here. A
  // bone below a non-bone becomes a root, one below another bone a limb. The other nodes keep
  // their type.
  for (const auto& node : nodes)
    if (!node->m_mesh && bones.count(node->m_name.str()))
      node->m_skeletonType = node->m_parent && node->m_parent->m_skeletonType >= 0 ? FbxSkeleton::eLimbNode
                                                                                    : FbxSkeleton::eRoot;
}

// Assimp names a mesh's morph channel after the mesh, perhaps with "*" and a number.
void FbxSceneBuilder::addMorphCurves(const aiAnimation* a, FbxAnimLayer* layer, double ticksPerSecond)
{
  for (unsigned int c = 0; a->mMorphMeshChannels && c < a->mNumMorphMeshChannels; ++c)
  {
    const aiMeshMorphAnim* morph = a->mMorphMeshChannels[c];
    if (!morph)
      continue;
    const std::string name = morph->mName.C_Str();
    for (const MorphChannel& mc : morphChannels)
    {
      const std::string meshName = ai->mMeshes[mc.mesh]->mName.C_Str();
      // The star is part of the comparison: for a mesh "Face" the names "Face" and "Face*0" match,
      // but "Face2" does not.
      if (name != meshName && name.compare(0, meshName.size() + 1, meshName + "*") != 0)
        continue;
      FbxAnimCurve& curve = mc.channel->curve(layer);
      for (unsigned int k = 0; morph->mKeys && k < morph->mNumKeys; ++k)
      {
        const aiMeshMorphKey& key = morph->mKeys[k];
        // A key that does not list this target sets it to 0 at that time, so a shape fades out
        // when another takes over. A listed 0.25 becomes 25.
        float weight = 0.0f;
        for (unsigned int i = 0; key.mValues && key.mWeights && i < key.mNumValuesAndWeights; ++i)
          if (key.mValues[i] == mc.animMesh)
            weight = float(key.mWeights[i] * 100.0);
        FbxTime t;
        // Key times are in ticks: 48 at 24 ticks a second is 2 seconds.
        t.SetSecondDouble(ticksPerSecond > 0.0 ? key.mTime / ticksPerSecond : 0.0);
        curve.KeyAdd(t, weight);
      }
    }
  }
}


// Walks the nodes with an explicit stack, down to the same depth build reaches, and gives the
// meshes of a moved model its offset. The scene must not be null. With no offsets the walk is
// skipped and the result is true.
bool fbxMeshOffsets(const aiScene* scene, const FbxFileDoubles& doubles, std::vector<std::array<double, 3>>& offsets)
{
  offsets.assign(scene->mNumMeshes, {{0.0, 0.0, 0.0}});
  std::set<std::string> found;
  std::vector<std::pair<const aiNode*, int>> open{{scene->mRootNode, 0}};
  while (!doubles.vertexOffsets.empty() && !open.empty())
  {
    const aiNode* n = open.back().first;
    const int depth = open.back().second;
    open.pop_back();
    if (!n)
      continue;
    const auto moved = doubles.vertexOffsets.find(n->mName.C_Str());
    if (moved != doubles.vertexOffsets.end() && n->mNumMeshes)
    {
      found.insert(moved->first);
      for (unsigned int i = 0; i < n->mNumMeshes; ++i)
        if (n->mMeshes[i] < offsets.size())
          offsets[n->mMeshes[i]] = moved->second;
    }
    for (unsigned int i = 0; depth < 1000 && i < n->mNumChildren; ++i)
      open.emplace_back(n->mChildren[i], depth + 1);
  }
  // found takes its names from the offsets' own keys, and the set counts a repeated node name
  // once, so equal sizes mean each moved model was met.
  return found.size() == doubles.vertexOffsets.size();
}

void FbxSceneBuilder::findMeshOffsets()
{
  // The result is not tested here: where Import handed over moved vertices it has already checked
  // the match, and it clears the offsets when that fails.
  if (doubles)
    fbxMeshOffsets(ai, *doubles, meshOffsets);
  else
    meshOffsets.assign(ai->mNumMeshes, {{0.0, 0.0, 0.0}});
}

// Swaps the reader's translation for the file's double when the two are the same value up to float
// rounding. For 123456.789 the reader holds 123456.7890625; the difference of 0.0000625 is within
// the tolerance of about 0.123, so the double goes in. Should one component disagree, the matrix
// is returned as read, with no component replaced.
FbxAMatrix FbxSceneBuilder::matrixOf(const aiNode* n, const std::string& model, const std::string& property,
                                     bool negated) const
{
  FbxAMatrix m = fromAssimp(n->mTransformation);
  // The default iterator is merely a filler: without doubles the next test stops before looking at
  // it.
  const auto vectors = doubles ? doubles->vectors.find(model) : decltype(doubles->vectors)::const_iterator();
  if (!doubles || vectors == doubles->vectors.end() || !vectors->second.count(property))
    return m;
  std::array<double, 3> v = vectors->second.at(property);
  for (int k = 0; k < 3; ++k)
  {
    v[size_t(k)] = negated ? -v[size_t(k)] : v[size_t(k)];
    // Written as a negated comparison so that a NaN, for which <= is false, also keeps the
    // reader's matrix.
    if (!(std::fabs(v[size_t(k)] - m[3][k]) <= 1e-6 * std::max(1.0, std::fabs(v[size_t(k)]))))
      return m;
  }
  for (int k = 0; k < 3; ++k)
    m[3][k] = v[size_t(k)];
  return m;
}

// Takes ownership of scene, which must not be null, and rebuilds the content from it. doubles may
// be null, in which case the reader's values stand.
void FbxScene::adopt(aiScene* scene, const FbxFileDoubles* doubles)
{
  m_ai.reset(scene);
  m_nodes.clear();
  m_meshes.clear();
  m_materials.clear();
  m_stacks.clear();
  m_current = nullptr;

  for (unsigned int i = 0; i < scene->mNumMaterials; ++i)
  {
    auto material = std::make_unique<FbxSurfaceMaterial>();
    const aiMaterial* m = scene->mMaterials[i];
    material->m_material = m;
    material->m_index = i;
    material->m_name = FbxString(m->GetName().C_Str());
    int model = 0;
    // Without a shading model the kind is inferred from the raw properties: a specular, shininess
    // or reflection entry means Phong, other raw entries Lambert, none at all eOther.
    if (m->Get(AI_MATKEY_SHADING_MODEL, model) != AI_SUCCESS)
    {
      bool specular = false, colours = false;
      for (unsigned int p = 0; p < m->mNumProperties; ++p)
      {
        const std::string key = m->mProperties[p]->mKey.C_Str();
        // Names with a bar, such as "$raw.DiffuseColor|file", describe textures and say nothing
        // about the shading.
        if (key.compare(0, 5, "$raw.") != 0 || key.find('|') != std::string::npos)
          continue;
        // Compared as prefixes, so "SpecularColor" and "SpecularFactor" both count as "Specular".
        for (const char* name : {"Specular", "Shininess", "Reflection"})
          specular = specular || key.compare(5, std::strlen(name), name) == 0;
        colours = true;
      }
      material->m_shading = specular  ? FbxSurfaceMaterial::ePhong
                            : colours ? FbxSurfaceMaterial::eLambert
                                      : FbxSurfaceMaterial::eOther;
    }
    else
      material->m_shading = model == aiShadingMode_Phong || model == aiShadingMode_Blinn
                                ? FbxSurfaceMaterial::ePhong
                                : model == aiShadingMode_Gouraud || model == aiShadingMode_Flat
                                      ? FbxSurfaceMaterial::eLambert
                                      : FbxSurfaceMaterial::eOther;
    m_materials.push_back(std::move(material));
  }

  // Filled by position, so the order must follow the members of FbxSceneBuilder; the empty braces
  // are the maps and lists it fills itself.
  FbxSceneBuilder builder{this, scene, m_nodes, m_meshes, m_materials, {}, {}, {}, {}, doubles, {}};
  builder.findMeshOffsets();
  if (scene->mRootNode)
  {
    builder.build(scene->mRootNode, nullptr, FbxAMatrix(), FbxSceneBuilder::Parts(), FbxAMatrix(), 0, this);
    builder.addDeformers();
  }

  const aiMetadata* meta = scene->mMetaData;
  metaInt(meta, "UpAxis", m_axes.up);
  metaInt(meta, "UpAxisSign", m_axes.upSign);
  metaInt(meta, "FrontAxis", m_axes.front);
  metaInt(meta, "FrontAxisSign", m_axes.frontSign);
  metaInt(meta, "CoordAxis", m_axes.coord);
  metaInt(meta, "CoordAxisSign", m_axes.coordSign);
  // ConvertAxisSystem uses these as matrix indices, so a value from the file outside 0 to 2 must
  // not get through.
  for (int* axis : {&m_axes.up, &m_axes.front, &m_axes.coord})
    if (*axis < 0 || *axis > 2)
      *axis = 0;
  // A missing, zero or negative unit leaves m_unitScale as it was, so the file cannot make
  // ConvertToMetres scale by zero.
  double unit = 1.0;
  if (metaDouble(meta, "UnitScaleFactor", unit) && unit > 0.0)
    m_unitScale = unit;
  // The file's own double where the reader's float is that value.
  if (doubles && std::fabs(doubles->unitScale - m_unitScale) <= 1e-6 * m_unitScale)
    m_unitScale = doubles->unitScale;
  int mode = 0;
  double custom = -1.0;
  metaInt(meta, "FrameRate", mode);
  metaDouble(meta, "CustomFrameRate", custom);
  m_frameRate = frameRateOfMode(mode, custom);
  double start = 0.0, stop = 0.0;
  // Both ends are needed and the stop must come after the start; an empty span falls back to the
  // animations' durations.
  bool hasSpan = metaDouble(meta, "TimeSpanStart", start) && metaDouble(meta, "TimeSpanStop", stop) && stop > start;

  for (unsigned int i = 0; i < scene->mNumAnimations; ++i)
  {
    const aiAnimation* a = scene->mAnimations[i];
    auto stack = std::make_unique<FbxAnimStack>();
    std::string name = a->mName.C_Str();
    // "AnimStack::Take 001" becomes "Take 001", the form FindAnimStack compares with.
    if (name.compare(0, sizeof(kStackPrefix) - 1, kStackPrefix) == 0)
      name = name.substr(sizeof(kStackPrefix) - 1);
    stack->m_name = FbxString(name);
    stack->m_layer.m_name = FbxString(name);
    stack->m_layer.m_animation = a;
    // Key times are divided by this rate, so an animation that gives none is read as one tick per
    // frame.
    stack->m_layer.m_ticksPerSecond = a->mTicksPerSecond > 0.0 ? a->mTicksPerSecond : m_frameRate;
    // The first channel for a node name is kept. The map holds pointers into the Assimp scene,
    // which m_ai keeps alive.
    for (unsigned int c = 0; a->mChannels && c < a->mNumChannels; ++c)
      if (a->mChannels[c])
        stack->m_layer.m_channels.emplace(a->mChannels[c]->mNodeName.C_Str(), a->mChannels[c]);
    builder.addMorphCurves(a, &stack->m_layer, stack->m_layer.m_ticksPerSecond);
    // The file's span is already in FbxTime units and applies to every stack. Otherwise the
    // duration counts: 120 ticks at 24 a second give 0 to 5 seconds.
    if (hasSpan)
      stack->m_span = FbxTimeSpan{FbxTime(int64_t(start)), FbxTime(int64_t(stop))};
    else
    {
      double seconds = a->mTicksPerSecond > 0.0 ? a->mDuration / a->mTicksPerSecond : a->mDuration / m_frameRate;
      FbxTime end;
      end.SetSecondDouble(seconds > 0.0 ? seconds : 0.0);
      stack->m_span = FbxTimeSpan{FbxTime(0), end};
    }
    m_stacks.push_back(std::move(stack));
  }
  if (hasSpan)
    m_timeline = FbxTimeSpan{FbxTime(int64_t(start)), FbxTime(int64_t(stop))};
  else if (!m_stacks.empty())
    m_timeline = m_stacks.front()->m_span;
  // The first stack is current from the start, so the Evaluate functions use its animation until
  // another is chosen.
  if (!m_stacks.empty())
    m_current = m_stacks.front().get();
}
