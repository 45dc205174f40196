#ifndef FBX_SCENE_H
#define FBX_SCENE_H

// The scene side of the FBX layer: the node tree, meshes presented as FBX
// geometries with their layers, surface materials and animation stacks, all
// read from an Assimp scene that the FbxScene owns.
#include "FbxTypes.h"

#include <memory>
#include <vector>

struct aiScene;
struct aiMaterial;
class FbxManager;
class FbxNode;
class FbxScene;
struct FbxSceneBuilder;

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
  unsigned int index() const { return m_index; }

private:
  friend class FbxScene;
  friend struct FbxSceneBuilder;
  FbxString m_name;
  Shading m_shading = eOther;
  const aiMaterial* m_material = nullptr;
  unsigned int m_index = 0;
};

// One FBX geometry: the group of Assimp sub-meshes a node lists.
class FbxMesh
{
public:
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

private:
  friend class FbxScene;
  friend struct FbxSceneBuilder;
  uint64_t m_id = 0;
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
  enum EType { eUnknown = 0, eNull = 1, eMesh = 4 };
};

class FbxNode
{
public:
  const FbxString& GetName() const { return m_name; }
  FbxNode* GetParent() const { return m_parent; }
  int GetChildCount() const { return int(m_children.size()); }
  FbxNode* GetChild(int i) const;
  // eMesh when the node carries a geometry, eNull otherwise.
  FbxNodeAttribute::EType GetAttributeType() const;
  FbxMesh* GetMesh() const { return m_mesh; }
  int GetMaterialCount() const { return int(m_materials.size()); }
  FbxSurfaceMaterial* GetMaterial(int i) const;

  // The node's own transform, with its pivots folded in.
  const FbxAMatrix& localTransform() const { return m_local; }
  // The geometric offset, which moves only this node's mesh.
  const FbxAMatrix& geometricTransform() const { return m_geometric; }
  FbxVector4 GetGeometricTranslation() const { return m_geometric.GetT(); }
  // The global transform under the scene's conversion; times other than 0
  // give the time-0 transform.
  FbxAMatrix EvaluateGlobalTransform(FbxTime time = FbxTime()) const;

private:
  friend class FbxScene;
  friend struct FbxSceneBuilder;
  FbxString m_name;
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
  friend struct FbxSceneBuilder;
  FbxString m_name;
};

class FbxAnimStack
{
public:
  const FbxString& GetName() const { return m_name; }
  int GetLayerCount() const { return 1; }
  FbxAnimLayer* GetLayer(int i = 0) { return i == 0 ? &m_layer : nullptr; }
  FbxTimeSpan GetLocalTimeSpan() const { return m_span; }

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
  double GetFrameRate() const { return m_frameRate; }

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
  void adopt(aiScene* scene);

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
