#ifndef FBX_SCENE_H
#define FBX_SCENE_H

// The scene side of the FBX layer: the node tree, meshes presented as FBX
// geometries with their layers, surface materials and animation stacks, all
// read from an Assimp scene that the FbxScene owns.
#include "FbxTypes.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct aiScene;
struct aiAnimation;
struct aiNodeAnim;
struct aiMaterial;
class FbxManager;
class FbxNode;
class FbxScene;
class FbxAnimLayer;
struct FbxSceneBuilder;
struct FbxFileDoubles;

enum FbxMappingMode
{
  eNone = 0,
  eByControlPoint = 1,
  eByPolygonVertex = 2,
  eByPolygon = 3,
  eByEdge = 4,
  eAllSame = 5
};

enum FbxReferenceMode
{
  eDirect = 0,
  eIndex = 1,
  eIndexToDirect = 2
};

template <class T>
struct FbxLayerElementTemplate
{
  FbxString name;
  FbxMappingMode mapping = eNone;
  FbxReferenceMode reference = eDirect;
  std::vector<T> direct;
  std::vector<int> index;

  FbxMappingMode GetMappingMode() const { return mapping; }
  FbxReferenceMode GetReferenceMode() const { return reference; }
  const std::vector<T>& GetDirectArray() const { return direct; }
  const std::vector<int>& GetIndexArray() const { return index; }
};
using FbxLayerElementNormal = FbxLayerElementTemplate<FbxVector4>;
using FbxLayerElementUV = FbxLayerElementTemplate<FbxVector2>;
// Only the index array is used: material numbers into the node's list.
using FbxLayerElementMaterial = FbxLayerElementTemplate<int>;

// A file texture connected to a material property. Assimp keeps no alpha
// source, alpha value or projection of FBX textures: the alpha source is
// none, the alpha 1 and the mapping UV.
struct FbxFileTexture
{
  enum EAlphaSource { eNone = 0, eRGBIntensity = 1, eBlack = 2 };
  enum EMappingType { eNull = 0, ePlanar = 1, eSpherical = 2, eCylindrical = 3, eBox = 4, eFace = 5, eUV = 6, eEnvironment = 7 };
  FbxString fileName;  // as the file names it, relative or absolute
  double alpha = 1.0;
  EAlphaSource alphaSource = eNone;
  EMappingType mapping = eUV;
};

// Phong or Lambert as the file's shading model says; Assimp 5.2 reads no
// shading model from FBX, so a material with specular, shininess or
// reflection properties counts as Phong and one with colours only as Lambert.
class FbxSurfaceMaterial
{
public:
  enum Shading { eLambert, ePhong, eOther };

  const FbxString& GetName() const { return m_name; }
  Shading shading() const { return m_shading; }
  // A colour property ("DiffuseColor", "AmbientColor", ...), false when absent.
  bool colour(const char* property, FbxVector4& rgb) const;
  // A factor property ("TransparencyFactor", "ShininessExponent", ...).
  bool factor(const char* property, double& value) const;
  // The file textures connected to a property ("DiffuseColor", ...), in
  // order. Opacity textures Assimp's exporter connects to "TransparentColor"
  // count for "TransparencyFactor" too.
  std::vector<FbxFileTexture> textures(const char* property) const;
  unsigned int index() const { return m_index; }

private:
  friend class FbxScene;
  friend struct FbxSceneBuilder;
  FbxString m_name;
  Shading m_shading = eOther;
  const aiMaterial* m_material = nullptr;
  unsigned int m_index = 0;
};


// A curve of float values over time: linear between keys, the first and last
// values held outside them.
class FbxAnimCurve
{
public:
  void KeyAdd(FbxTime time, float value);
  int KeyGetCount() const { return int(m_keys.size()); }
  float Evaluate(FbxTime time) const;

private:
  std::vector<std::pair<int64_t, float>> m_keys;  // by time
};

// A skin cluster: the control points one link node moves, with their weights.
// From Assimp's bones: the transform matrix is the mesh node's global
// transform in the file, the link matrix the mesh matrix under the inverse of
// the bone's offset, the link mode normalize and no associate model.
class FbxCluster
{
public:
  enum ELinkMode { eNormalize = 0, eAdditive = 1, eTotalOne = 2 };

  ELinkMode GetLinkMode() const { return m_mode; }
  void SetLinkMode(ELinkMode mode) { m_mode = mode; }
  FbxNode* GetLink() const { return m_link; }
  void SetLink(FbxNode* link);
  FbxNode* GetAssociateModel() const { return m_associate; }
  void SetAssociateModel(FbxNode* node) { m_associate = node; }
  const FbxAMatrix& GetTransformMatrix() const { return m_transform; }
  const FbxAMatrix& GetTransformLinkMatrix() const { return m_linkTransform; }
  const FbxAMatrix& GetTransformAssociateModelMatrix() const { return m_associateTransform; }
  void SetTransformMatrix(const FbxAMatrix& m) { m_transform = m; }
  void SetTransformLinkMatrix(const FbxAMatrix& m) { m_linkTransform = m; }
  void SetTransformAssociateModelMatrix(const FbxAMatrix& m) { m_associateTransform = m; }
  int GetControlPointIndicesCount() const { return int(m_indices.size()); }
  const int* GetControlPointIndices() const { return m_indices.data(); }
  const double* GetControlPointWeights() const { return m_weights.data(); }
  void AddControlPointIndex(int index, double weight);
  const FbxString& linkName() const { return m_linkName; }

private:
  friend struct FbxSceneBuilder;
  ELinkMode m_mode = eNormalize;
  FbxNode* m_link = nullptr;
  FbxNode* m_associate = nullptr;
  FbxString m_linkName;
  FbxAMatrix m_transform, m_linkTransform, m_associateTransform;
  std::vector<int> m_indices;
  std::vector<double> m_weights;
};

// Skinning types as the FBX kit numbers them; Assimp's skins are linear.
class FbxSkin
{
public:
  enum EType { eRigid = 0, eLinear = 1, eDualQuaternion = 2, eBlend = 3 };

  EType GetSkinningType() const { return m_type; }
  void SetSkinningType(EType type) { m_type = type; }
  int GetClusterCount() const { return int(m_clusters.size()); }
  FbxCluster* GetCluster(int i) const;
  FbxCluster* addCluster();
  // Per control point blend weights of the blend type (none from Assimp).
  int GetControlPointIndicesCount() const { return int(m_blendWeights.size()); }
  const double* GetControlPointBlendWeights() const { return m_blendWeights.data(); }
  void SetControlPointBlendWeights(std::vector<double> weights) { m_blendWeights = std::move(weights); }

private:
  EType m_type = eLinear;
  std::vector<std::unique_ptr<FbxCluster>> m_clusters;
  std::vector<double> m_blendWeights;
};

// A blend-shape channel: its target shapes (control-point arrays of the
// mesh's size) with their full weights in percent, and its weight curve per
// animation layer. From Assimp, each animation mesh is one channel of one
// target at 100 percent; its curve comes from the stack's morph keys.
class FbxBlendShapeChannel
{
public:
  const FbxString& GetName() const { return m_name; }
  void SetName(const FbxString& name) { m_name = name; }
  int GetTargetShapeCount() const { return int(m_targets.size()); }
  const std::vector<FbxVector4>* GetTargetShape(int i) const;
  const double* GetTargetShapeFullWeights() const { return m_fullWeights.data(); }
  void AddTargetShape(std::vector<FbxVector4> points, double fullWeight);
  // The channel's weight curve in a layer; null when it has none.
  const FbxAnimCurve* GetCurve(const FbxAnimLayer* layer) const;
  FbxAnimCurve& curve(const FbxAnimLayer* layer) { return m_curves[layer]; }

private:
  FbxString m_name;
  std::vector<std::vector<FbxVector4>> m_targets;
  std::vector<double> m_fullWeights;
  std::map<const FbxAnimLayer*, FbxAnimCurve> m_curves;
};

class FbxBlendShape
{
public:
  int GetBlendShapeChannelCount() const { return int(m_channels.size()); }
  FbxBlendShapeChannel* GetBlendShapeChannel(int i) const;
  FbxBlendShapeChannel* addChannel();

private:
  std::vector<std::unique_ptr<FbxBlendShapeChannel>> m_channels;
};

// Deformer kinds as the FBX kit numbers them.
enum FbxDeformerType
{
  eUnknownDeformer = 0,
  eSkinDeformer = 1,
  eBlendShapeDeformer = 2,
  eVertexCacheDeformer = 3
};

// One FBX geometry: the group of Assimp sub-meshes a node lists.
class FbxMesh
{
public:
  // The skins' weights by control point: for each point its weights in skin
  // and cluster order, leaving out clusters without a link, indices outside
  // the control points and weights that are zero or not finite. Clusters are
  // numbered over the linked clusters of all skins. Kept until a skin,
  // cluster or the control points change.
  struct SkinWeights
  {
    struct Entry
    {
      int cluster;
      int indexInSkin;
      double weight;
    };
    std::vector<const FbxCluster*> clusters;
    std::vector<int> offsets;  // control points + 1
    std::vector<Entry> entries;
  };
  const SkinWeights& skinWeightsByControlPoint() const;
  // Counts every change of skin data in the process.
  static void deformersChanged() { ++s_deformerEdits; }

  uint64_t GetUniqueID() const { return m_id; }

  int GetControlPointsCount() const { return int(m_controlPoints.size()); }
  const FbxVector4* GetControlPoints() const { return m_controlPoints.data(); }
  const std::vector<FbxVector4>& controlPoints() const { return m_controlPoints; }

  int GetPolygonCount() const { return int(m_polygonStarts.size()); }
  int GetPolygonSize(int polygon) const;
  // Control point of a polygon corner, -1 when out of range.
  int GetPolygonVertex(int polygon, int position) const;
  int GetPolygonVertexCount() const { return int(m_polygonVertices.size()); }
  // Running polygon-vertex number of the first corner of a polygon.
  int GetPolygonVertexIndex(int polygon) const;
  bool IsPolygonHole(int) const { return false; }
  // The UV index of a corner: direct reference, so the running corner number.
  int GetTextureUVIndex(int polygon, int position) const;

  int GetElementNormalCount() const { return int(m_normals.size()); }
  const FbxLayerElementNormal* GetElementNormal(int i = 0) const;
  int GetElementUVCount() const { return int(m_uvs.size()); }
  const FbxLayerElementUV* GetElementUV(int i = 0) const;
  int GetElementMaterialCount() const { return m_materials.mapping == eNone ? 0 : 1; }
  const FbxLayerElementMaterial* GetElementMaterial(int i = 0) const;

  int GetNodeCount() const { return int(m_nodes.size()); }
  FbxNode* GetNode(int i = 0) const;

  // Deformers: skins and blend shapes; Assimp gives no vertex caches.
  int GetDeformerCount(FbxDeformerType type) const;
  FbxSkin* GetSkin(int i) const;
  FbxBlendShape* GetBlendShape(int i) const;
  // The number of target shapes over all blend shapes.
  int GetShapeCount() const;
  FbxSkin* addSkin();
  FbxBlendShape* addBlendShape();
  // Meshes built in code (tests): the control points and one node.
  void setControlPoints(std::vector<FbxVector4> points)
  {
    m_controlPoints = std::move(points);
    deformersChanged();
  }
  void addNode(FbxNode* node) { m_nodes.push_back(node); }

private:
  friend class FbxScene;
  friend struct FbxSceneBuilder;
  uint64_t m_id = 0;
  std::vector<std::unique_ptr<FbxSkin>> m_skins;
  std::vector<std::unique_ptr<FbxBlendShape>> m_blendShapes;
  static std::atomic<uint64_t> s_deformerEdits;
  mutable std::mutex m_weightsLock;
  mutable std::unique_ptr<SkinWeights> m_weights;
  mutable uint64_t m_weightsStamp = 0;
  std::vector<FbxVector4> m_controlPoints;
  std::vector<int> m_polygonStarts;
  std::vector<int> m_polygonVertices;
  std::vector<FbxLayerElementNormal> m_normals;
  std::vector<FbxLayerElementUV> m_uvs;
  FbxLayerElementMaterial m_materials;
  std::vector<FbxNode*> m_nodes;
};

class FbxNodeAttribute
{
public:
  enum EType { eUnknown = 0, eNull = 1, eSkeleton = 3, eMesh = 4 };
};

// Skeleton types as the FBX kit numbers them. The nodes Assimp's bones name
// are skeletons: a root where the parent is none, a limb node below another.
class FbxSkeleton
{
public:
  enum EType { eRoot = 0, eLimb = 1, eLimbNode = 2, eEffector = 3 };
};

class FbxNode
{
public:
  const FbxString& GetName() const { return m_name; }
  FbxNode* GetParent() const { return m_parent; }
  int GetChildCount() const { return int(m_children.size()); }
  FbxNode* GetChild(int i) const;
  // eMesh when the node carries a geometry, eSkeleton for a bone node, eNull otherwise.
  FbxNodeAttribute::EType GetAttributeType() const;
  // The skeleton type of a bone node; -1 for other nodes.
  int GetSkeletonType() const { return m_skeletonType; }
  void SetSkeletonType(int type) { m_skeletonType = type; }
  FbxMesh* GetMesh() const { return m_mesh; }
  int GetMaterialCount() const { return int(m_materials.size()); }
  FbxSurfaceMaterial* GetMaterial(int i) const;

  // The node's own transform, with its pivots folded in.
  const FbxAMatrix& localTransform() const { return m_local; }
  // The geometric offset, which moves only this node's mesh.
  const FbxAMatrix& geometricTransform() const { return m_geometric; }
  FbxVector4 GetGeometricTranslation() const { return m_geometric.GetT(); }
  // The node's own transform at a time under the scene's current stack: the
  // stack's position, rotation and scale keys of the node (and of its pivot
  // parts) interpolated linearly, rotations spherically; the static
  // transform where the stack has no keys.
  FbxAMatrix EvaluateLocalTransform(FbxTime time = FbxTime()) const;
  // The global transform at a time under the scene's conversion.
  FbxAMatrix EvaluateGlobalTransform(FbxTime time = FbxTime()) const;

  // Nodes built in code (tests).
  void SetName(const FbxString& name) { m_name = name; }
  void setLocalTransform(const FbxAMatrix& m) { m_local = m; m_own = m; m_parts.clear(); }
  void setGeometricTransform(const FbxAMatrix& m) { m_geometric = m; }
  void AddChild(FbxNode* child);
  void setMesh(FbxMesh* mesh) { m_mesh = mesh; }

private:
  friend class FbxScene;
  friend struct FbxSceneBuilder;
  FbxString m_name;
  int m_skeletonType = -1;
  // The node's own matrix and the pivot parts Assimp put above it (named
  // "<node>_$AssimpFbx$_<part>"), in the order they apply after it.
  FbxAMatrix m_own;
  std::vector<std::pair<std::string, FbxAMatrix>> m_parts;
  FbxNode* m_parent = nullptr;
  std::vector<FbxNode*> m_children;
  FbxMesh* m_mesh = nullptr;
  std::vector<FbxSurfaceMaterial*> m_materials;
  FbxAMatrix m_local;
  FbxAMatrix m_geometric;
  const FbxScene* m_scene = nullptr;
};

class FbxAnimLayer
{
public:
  const FbxString& GetName() const { return m_name; }

private:
  friend class FbxScene;
  friend class FbxNode;
  friend struct FbxSceneBuilder;
  FbxString m_name;
  const aiAnimation* m_animation = nullptr;
  double m_ticksPerSecond = 30.0;
  std::unordered_map<std::string, const aiNodeAnim*> m_channels;
};

class FbxAnimStack
{
public:
  const FbxString& GetName() const { return m_name; }
  int GetLayerCount() const { return 1; }
  FbxAnimLayer* GetLayer(int i = 0) { return i == 0 ? &m_layer : nullptr; }
  const FbxAnimLayer* layer() const { return &m_layer; }
  // The take's span: 0 to the animation's duration in its ticks (Assimp moves
  // every take to start at 0), or the file's timeline span when it has one.
  FbxTimeSpan GetLocalTimeSpan() const { return m_span; }
  void SetLocalTimeSpan(const FbxTimeSpan& span) { m_span = span; }

private:
  friend class FbxScene;
  friend struct FbxSceneBuilder;
  FbxString m_name;
  FbxAnimLayer m_layer;
  FbxTimeSpan m_span;
};

// Assimp keeps no poses; the type exists for the pose lists, which stay empty.
class FbxPose
{
public:
  const FbxString& GetName() const { return m_name; }

private:
  FbxString m_name;
};

// The file's axes: each axis 0 = X, 1 = Y, 2 = Z, with its sign.
struct FbxAxisSystem
{
  int up = 1, upSign = 1;
  int front = 2, frontSign = 1;
  int coord = 0, coordSign = 1;
  bool operator==(const FbxAxisSystem& o) const
  {
    return up == o.up && upSign == o.upSign && front == o.front && frontSign == o.frontSign &&
           coord == o.coord && coordSign == o.coordSign;
  }
  bool operator!=(const FbxAxisSystem& o) const { return !(*this == o); }
  // Z up, front parity odd (the front axis is Y, pointing -Y), right-handed.
  static FbxAxisSystem zUpRightHanded() { return FbxAxisSystem{2, 1, 1, -1, 0, 1}; }
};

// Shared by the scene cache and every wrapper; dies with its last holder.
using FbxScenePtr = std::shared_ptr<FbxScene>;

class FbxScene
{
public:
  static FbxScenePtr Create(FbxManager* manager, const char* name);
  ~FbxScene();
  FbxScene(const FbxScene&) = delete;
  FbxScene& operator=(const FbxScene&) = delete;

  const FbxString& GetName() const { return m_name; }
  bool isLoaded() const { return m_ai != nullptr; }
  FbxNode* GetRootNode() const { return m_nodes.empty() ? nullptr : m_nodes.front().get(); }
  int nodeCount() const { return int(m_nodes.size()); }
  int GetMeshCount() const { return int(m_meshes.size()); }
  FbxMesh* GetMesh(int i) const;
  int GetMaterialCount() const { return int(m_materials.size()); }
  FbxSurfaceMaterial* GetMaterial(int i) const;

  int GetAnimStackCount() const { return int(m_stacks.size()); }
  FbxAnimStack* GetAnimStack(int i) const;
  FbxAnimStack* FindAnimStack(const FbxString& name) const;
  void FillAnimStackNameArray(std::vector<FbxString>& names) const;
  FbxAnimStack* GetCurrentAnimationStack() const { return m_current; }
  void SetCurrentAnimationStack(FbxAnimStack* stack) { m_current = stack; }
  FbxTimeSpan GetTimelineDefaultTimeSpan() const { return m_timeline; }
  // The take information of a stack name: its local span; false for none.
  bool GetTakeInfo(const FbxString& name, FbxTimeSpan& span) const;
  // The frame rate of the file's time mode (30 when it names none).
  double GetFrameRate() const { return m_frameRate; }
  // The position, rotation and scale keys of a node name in the current stack.
  const aiNodeAnim* currentChannel(const std::string& nodeName) const;

  int GetPoseCount() const { return 0; }
  FbxPose* GetPose(int) const { return nullptr; }

  // The file's axes and units (centimetres per file unit).
  const FbxAxisSystem& GetAxisSystem() const { return m_axes; }
  double GetSystemUnitScaleFactor() const { return m_unitScale; }
  // Converts every global transform to the given axes, and to metres; the
  // conversion is one matrix above the root node.
  void ConvertAxisSystem(const FbxAxisSystem& target);
  void ConvertToMetres();
  const FbxAMatrix& conversion() const { return m_conversion; }

private:
  friend class FbxImporter;
  explicit FbxScene(const char* name);
  // Takes over an Assimp scene and builds the views.
  // doubles: what the file holds at full precision, none for the reader's values.
  void adopt(aiScene* scene, const FbxFileDoubles* doubles = nullptr);

  FbxString m_name;
  struct AiDeleter
  {
    void operator()(aiScene* scene) const;
  };
  std::unique_ptr<aiScene, AiDeleter> m_ai;
  std::vector<std::unique_ptr<FbxNode>> m_nodes;
  std::vector<std::unique_ptr<FbxMesh>> m_meshes;
  std::vector<std::unique_ptr<FbxSurfaceMaterial>> m_materials;
  std::vector<std::unique_ptr<FbxAnimStack>> m_stacks;
  FbxAnimStack* m_current = nullptr;
  FbxTimeSpan m_timeline;
  double m_frameRate = 30.0;
  FbxAxisSystem m_axes;
  double m_unitScale = 1.0;
  FbxAMatrix m_axisConversion;
  double m_unitConversion = 1.0;
  FbxAMatrix m_conversion;
};

#endif
