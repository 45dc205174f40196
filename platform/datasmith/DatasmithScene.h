#ifndef DATASMITH_SCENE_H
#define DATASMITH_SCENE_H

// The scene exchange kit's scene side: elements made by the factory, a mesh
// of corners, faces and UVs, the mesh exporter that writes one mesh file
// and the scene exporter that writes the scene description. Files are in
// this kit's own layouts (see DatasmithScene.cpp), not those of the
// real-time engine.
#include "OdLargeAlloc.h"

#include <QString>
#include <QVector>

#include <array>
#include <memory>
#include <utility>
#include <vector>

struct FVector
{
  double X = 0, Y = 0, Z = 0;
  FVector() = default;
  FVector(double x, double y, double z) : X(x), Y(y), Z(z) {}
};

struct FQuat
{
  double X = 0, Y = 0, Z = 0, W = 1;
  FQuat() = default;
  FQuat(double x, double y, double z, double w) : X(x), Y(y), Z(z), W(w) {}
};

class IDatasmithElement
{
public:
  explicit IDatasmithElement(const QString& name) : m_name(name), m_label(name) {}
  virtual ~IDatasmithElement() = default;
  void SetName(const QString& name) { m_name = name; }
  const QString& GetName() const { return m_name; }
  void SetLabel(const QString& label) { m_label = label; }
  const QString& GetLabel() const { return m_label; }

private:
  QString m_name, m_label;
};

class IDatasmithMeshElement : public IDatasmithElement
{
public:
  using IDatasmithElement::IDatasmithElement;
  void SetFile(const QString& path) { m_file = path; }
  const QString& GetFile() const { return m_file; }

private:
  QString m_file;
};

class IDatasmithActorElement : public IDatasmithElement
{
public:
  using IDatasmithElement::IDatasmithElement;
  // The flag keeps children relative; actors here have none.
  void SetTranslation(const FVector& value, bool keepChildrenRelative = true);
  void SetScale(const FVector& value, bool keepChildrenRelative = true);
  void SetRotation(const FQuat& value, bool keepChildrenRelative = true);
  const FVector& GetTranslation() const { return m_translation; }
  const FVector& GetScale() const { return m_scale; }
  const FQuat& GetRotation() const { return m_rotation; }

private:
  FVector m_translation, m_scale{1, 1, 1};
  FQuat m_rotation;
};

class IDatasmithMeshActorElement : public IDatasmithActorElement
{
public:
  using IDatasmithActorElement::IDatasmithActorElement;
  void SetStaticMeshPathName(const QString& name) { m_mesh = name; }
  const QString& GetStaticMeshPathName() const { return m_mesh; }
  void AddMaterialOverride(const QString& materialName, int sectionId)
  {
    m_overrides.push_back({sectionId, materialName});
  }
  const QVector<std::pair<int, QString>>& GetMaterialOverrides() const { return m_overrides; }

private:
  QString m_mesh;
  QVector<std::pair<int, QString>> m_overrides;
};

class IDatasmithSpotLightElement : public IDatasmithActorElement
{
public:
  using IDatasmithActorElement::IDatasmithActorElement;
};

// ---- Materials: UE PBR materials made of expressions connected to inputs.

enum class EDatasmithBlendMode { Opaque = 0, Masked = 1, Translucent = 2 };
enum class EDatasmithShadingModel { DefaultLit = 0, ThinTranslucent = 1, Subsurface = 2, ClearCoat = 3 };

struct FLinearColor
{
  float R = 0, G = 0, B = 0, A = 1;
  FLinearColor() = default;
  FLinearColor(float r, float g, float b, float a = 1) : R(r), G(g), B(b), A(a) {}
};

struct FVector2D
{
  double X = 0, Y = 0;
  FVector2D() = default;
  FVector2D(double x, double y) : X(x), Y(y) {}
};

// The kit's own numbers of the expression kinds.
enum class EDatasmithMaterialExpressionType { ConstantColor = 1, ConstantScalar = 2, Texture = 3 };

class IDatasmithMaterialExpression;

// A material input, or an expression's input: at most one expression output
// is connected to it.
class IDatasmithExpressionInput
{
public:
  explicit IDatasmithExpressionInput(const QString& name) : m_name(name) {}
  IDatasmithExpressionInput(const IDatasmithExpressionInput&) = delete;
  IDatasmithExpressionInput& operator=(const IDatasmithExpressionInput&) = delete;
  const QString& GetName() const { return m_name; }
  // Null while nothing is connected.
  IDatasmithMaterialExpression* GetExpression() const { return m_expression; }
  int GetOutputIndex() const { return m_output; }
  void SetExpression(IDatasmithMaterialExpression* expression, int outputIndex = 0)
  {
    m_expression = expression;
    m_output = outputIndex;
  }

private:
  QString m_name;
  IDatasmithMaterialExpression* m_expression = nullptr;
  int m_output = 0;
};

// Output 0 of a colour or texture expression is its colour; outputs 1 to 4
// are red, green, blue and alpha.
class IDatasmithMaterialExpression
{
public:
  explicit IDatasmithMaterialExpression(EDatasmithMaterialExpressionType type) : m_type(type) {}
  IDatasmithMaterialExpression(const IDatasmithMaterialExpression&) = delete;
  IDatasmithMaterialExpression& operator=(const IDatasmithMaterialExpression&) = delete;
  virtual ~IDatasmithMaterialExpression() = default;
  EDatasmithMaterialExpressionType GetExpressionType() const { return m_type; }
  void SetName(const QString& name) { m_name = name; }
  const QString& GetName() const { return m_name; }
  void ConnectExpression(IDatasmithExpressionInput& input, int outputIndex = 0)
  {
    input.SetExpression(this, outputIndex);
  }

private:
  EDatasmithMaterialExpressionType m_type;
  QString m_name;
};

class IDatasmithMaterialExpressionColor : public IDatasmithMaterialExpression
{
public:
  static constexpr EDatasmithMaterialExpressionType kType = EDatasmithMaterialExpressionType::ConstantColor;
  IDatasmithMaterialExpressionColor() : IDatasmithMaterialExpression(kType) {}
  FLinearColor& GetColor() { return m_color; }
  const FLinearColor& GetColor() const { return m_color; }

private:
  FLinearColor m_color;
};

class IDatasmithMaterialExpressionScalar : public IDatasmithMaterialExpression
{
public:
  static constexpr EDatasmithMaterialExpressionType kType = EDatasmithMaterialExpressionType::ConstantScalar;
  IDatasmithMaterialExpressionScalar() : IDatasmithMaterialExpression(kType) {}
  float& GetScalar() { return m_scalar; }
  float GetScalar() const { return m_scalar; }

private:
  float m_scalar = 0;
};

// A texture element sampled at the mesh's UVs, offset, then tiled, then
// turned by the rotation (radians) about the UV origin.
class IDatasmithMaterialExpressionTexture : public IDatasmithMaterialExpression
{
public:
  static constexpr EDatasmithMaterialExpressionType kType = EDatasmithMaterialExpressionType::Texture;
  IDatasmithMaterialExpressionTexture() : IDatasmithMaterialExpression(kType) {}
  void SetTexturePathName(const QString& name) { m_texture = name; }
  const QString& GetTexturePathName() const { return m_texture; }
  void SetUVOffset(const FVector2D& offset) { m_offset = offset; }
  const FVector2D& GetUVOffset() const { return m_offset; }
  void SetUVTiling(const FVector2D& tiling) { m_tiling = tiling; }
  const FVector2D& GetUVTiling() const { return m_tiling; }
  void SetRotationAngle(double angle) { m_rotation = angle; }
  double GetRotationAngle() const { return m_rotation; }
  void SetCoordinateIndex(int channel) { m_channel = channel; }
  int GetCoordinateIndex() const { return m_channel; }

private:
  QString m_texture;
  FVector2D m_offset, m_tiling{1, 1};
  double m_rotation = 0;
  int m_channel = 0;
};

class IDatasmithUEPbrMaterialElement : public IDatasmithElement
{
public:
  using IDatasmithElement::IDatasmithElement;
  void SetBlendMode(EDatasmithBlendMode mode) { m_blend = mode; }
  EDatasmithBlendMode GetBlendMode() const { return m_blend; }
  void SetShadingModel(EDatasmithShadingModel model) { m_shading = model; }
  EDatasmithShadingModel GetShadingModel() const { return m_shading; }
  void SetTwoSided(bool twoSided) { m_twoSided = twoSided; }
  bool GetTwoSided() const { return m_twoSided; }

  IDatasmithExpressionInput& GetBaseColor() { return m_baseColor; }
  IDatasmithExpressionInput& GetMetallic() { return m_metallic; }
  IDatasmithExpressionInput& GetSpecular() { return m_specular; }
  IDatasmithExpressionInput& GetRoughness() { return m_roughness; }
  IDatasmithExpressionInput& GetOpacity() { return m_opacity; }
  IDatasmithExpressionInput& GetNormal() { return m_normal; }
  IDatasmithExpressionInput& GetRefraction() { return m_refraction; }
  IDatasmithExpressionInput& GetClearCoat() { return m_clearCoat; }
  IDatasmithExpressionInput& GetClearCoatRoughness() { return m_clearCoatRoughness; }
  IDatasmithExpressionInput& GetWorldPositionOffset() { return m_worldPositionOffset; }
  // The inputs above in this order.
  static constexpr int kInputCount = 10;
  const IDatasmithExpressionInput& GetInput(int index) const { return *inputs()[index]; }

  // A new expression of the kind, owned by the material; null for a kind
  // the kit does not have.
  IDatasmithMaterialExpression* AddMaterialExpression(EDatasmithMaterialExpressionType type);
  template <class T>
  T* AddMaterialExpression()
  {
    return static_cast<T*>(AddMaterialExpression(T::kType));
  }
  int GetExpressionsCount() const { return int(m_expressions.size()); }
  const IDatasmithMaterialExpression* GetExpression(int index) const { return m_expressions[size_t(index)].get(); }
  // The expression's position in this material; -1 for another's.
  int GetExpressionIndex(const IDatasmithMaterialExpression* expression) const;

private:
  std::array<const IDatasmithExpressionInput*, kInputCount> inputs() const
  {
    return {&m_baseColor, &m_metallic,   &m_specular,  &m_roughness,          &m_opacity,
            &m_normal,    &m_refraction, &m_clearCoat, &m_clearCoatRoughness, &m_worldPositionOffset};
  }

  EDatasmithBlendMode m_blend = EDatasmithBlendMode::Opaque;
  EDatasmithShadingModel m_shading = EDatasmithShadingModel::DefaultLit;
  bool m_twoSided = false;
  IDatasmithExpressionInput m_baseColor{QStringLiteral("BaseColor")}, m_metallic{QStringLiteral("Metallic")},
      m_specular{QStringLiteral("Specular")}, m_roughness{QStringLiteral("Roughness")},
      m_opacity{QStringLiteral("Opacity")}, m_normal{QStringLiteral("Normal")},
      m_refraction{QStringLiteral("Refraction")}, m_clearCoat{QStringLiteral("ClearCoat")},
      m_clearCoatRoughness{QStringLiteral("ClearCoatRoughness")},
      m_worldPositionOffset{QStringLiteral("WorldPositionOffset")};
  std::vector<std::unique_ptr<IDatasmithMaterialExpression>> m_expressions;
};

// How the engine takes a texture's pixels.
enum class EDatasmithTextureMode { Diffuse = 0, Specular = 1, Normal = 2, NormalGreenInv = 3, Displace = 4, Other = 5 };

class IDatasmithTextureElement : public IDatasmithElement
{
public:
  using IDatasmithElement::IDatasmithElement;
  void SetFile(const QString& path) { m_file = path; }
  const QString& GetFile() const { return m_file; }
  void SetTextureMode(EDatasmithTextureMode mode) { m_mode = mode; }
  EDatasmithTextureMode GetTextureMode() const { return m_mode; }

private:
  QString m_file;
  EDatasmithTextureMode m_mode = EDatasmithTextureMode::Diffuse;
};

namespace DatasmithMaterialsUtils
{
// Where a texture lies on the UVs; see IDatasmithMaterialExpressionTexture.
struct FUVEditParameters
{
  FVector2D UVOffset;
  FVector2D UVTiling{1, 1};
  double RotationAngle = 0;
  int ChannelIndex = 0;
};

// A texture expression of the material named parameterName that samples the
// texture element textureName as the parameters say; not connected yet.
IDatasmithMaterialExpressionTexture* CreateTextureExpression(IDatasmithUEPbrMaterialElement& material,
                                                             const QString& parameterName,
                                                             const QString& textureName,
                                                             const FUVEditParameters& uvParameters);
} // namespace DatasmithMaterialsUtils

// ---- The scene.

class IDatasmithScene : public IDatasmithElement
{
public:
  using IDatasmithElement::IDatasmithElement;
  void SetHost(const QString& host) { m_host = host; }
  const QString& GetHost() const { return m_host; }
  void SetVendor(const QString& vendor) { m_vendor = vendor; }
  const QString& GetVendor() const { return m_vendor; }
  void SetProductName(const QString& name) { m_productName = name; }
  const QString& GetProductName() const { return m_productName; }
  void SetProductVersion(const QString& version) { m_productVersion = version; }
  const QString& GetProductVersion() const { return m_productVersion; }
  // Folders separated by ";".
  void SetResourcePath(const QString& path) { m_resourcePath = path; }
  const QString& GetResourcePath() const { return m_resourcePath; }
  void SetUsePhysicalSky(bool use) { m_physicalSky = use; }
  bool GetUsePhysicalSky() const { return m_physicalSky; }

  void AddMesh(const std::shared_ptr<IDatasmithMeshElement>& mesh) { m_meshes.push_back(mesh); }
  void AddActor(const std::shared_ptr<IDatasmithActorElement>& actor) { m_actors.push_back(actor); }
  void AddMaterial(const std::shared_ptr<IDatasmithUEPbrMaterialElement>& material) { m_materials.push_back(material); }
  void AddTexture(const std::shared_ptr<IDatasmithTextureElement>& texture) { m_textures.push_back(texture); }
  const QVector<std::shared_ptr<IDatasmithMeshElement>>& GetMeshes() const { return m_meshes; }
  const QVector<std::shared_ptr<IDatasmithActorElement>>& GetActors() const { return m_actors; }
  const QVector<std::shared_ptr<IDatasmithUEPbrMaterialElement>>& GetMaterials() const { return m_materials; }
  const QVector<std::shared_ptr<IDatasmithTextureElement>>& GetTextures() const { return m_textures; }

private:
  QString m_host, m_vendor, m_productName, m_productVersion, m_resourcePath;
  bool m_physicalSky = false;
  QVector<std::shared_ptr<IDatasmithMeshElement>> m_meshes;
  QVector<std::shared_ptr<IDatasmithActorElement>> m_actors;
  QVector<std::shared_ptr<IDatasmithUEPbrMaterialElement>> m_materials;
  QVector<std::shared_ptr<IDatasmithTextureElement>> m_textures;
};

class FDatasmithSceneFactory
{
public:
  static std::shared_ptr<IDatasmithScene> CreateScene(const QString& name);
  static std::shared_ptr<IDatasmithMeshActorElement> CreateMeshActor(const QString& name);
  static std::shared_ptr<IDatasmithSpotLightElement> CreateSpotLight(const QString& name);
  static std::shared_ptr<IDatasmithUEPbrMaterialElement> CreateUEPbrMaterial(const QString& name);
  static std::shared_ptr<IDatasmithTextureElement> CreateTexture(const QString& name);
};

// A mesh's arrays are large and filled once: their room comes zeroed.
template <class T>
using FDatasmithMeshArray = OdLargeZeroArray<T>;

// Corners, faces and UV channels. Normals are per face corner (face * 3 +
// corner); UVs are per channel, faces index them per channel.
class FDatasmithMesh
{
public:
  struct Face
  {
    int v[3];
    int materialId;
  };

  void SetName(const QString& name) { m_name = name; }
  const QString& GetName() const { return m_name; }
  void SetVerticesCount(int count) { odResizeZeroed(m_vertices, countOf(count, 3)); }
  int GetVerticesCount() const { return int(m_vertices.size() / 3); }
  void SetFacesCount(int count);
  int GetFacesCount() const { return int(m_faces.size()); }
  void SetUVChannelsCount(int count)
  {
    m_uvs.resize(countOf(count, 1));
    m_faceUvs.resize(countOf(count, 1));
  }
  int GetUVChannelsCount() const { return int(m_uvs.size()); }
  void SetUVCount(int channel, int count) { odResizeZeroed(m_uvs[size_t(channel)], countOf(count, 2)); }
  int GetUVCount(int channel) const { return int(m_uvs[size_t(channel)].size() / 2); }

  void SetVertex(int index, float x, float y, float z);
  void SetNormal(int index, float x, float y, float z);
  void SetUV(int channel, int index, double u, double v);
  void SetFace(int index, int v0, int v1, int v2, int materialId = 0);
  void SetFaceUV(int index, int channel, int uv0, int uv1, int uv2);

  const FDatasmithMeshArray<float>& vertices() const { return m_vertices; }
  const FDatasmithMeshArray<float>& normals() const { return m_normals; }
  const FDatasmithMeshArray<Face>& faces() const { return m_faces; }
  const FDatasmithMeshArray<float>& uvs(int channel) const { return m_uvs[size_t(channel)]; }
  const FDatasmithMeshArray<int>& faceUvs(int channel) const { return m_faceUvs[size_t(channel)]; }

private:
  // Entries for count items of the given width; none for a negative count.
  static size_t countOf(int count, size_t width) { return count > 0 ? size_t(count) * width : 0; }

  QString m_name;
  // Sizes and entries as set; new entries are zero.
  FDatasmithMeshArray<float> m_vertices, m_normals;
  FDatasmithMeshArray<Face> m_faces;
  // UVs in the single precision the mesh file has.
  std::vector<FDatasmithMeshArray<float>> m_uvs;
  std::vector<FDatasmithMeshArray<int>> m_faceUvs;
};

// The setters are inline: a mesh is built corner by corner.
inline void FDatasmithMesh::SetVertex(int index, float x, float y, float z)
{
  if (index < 0 || size_t(index) >= m_vertices.size() / 3)
    return;
  float* p = m_vertices.data() + size_t(index) * 3;
  p[0] = x;
  p[1] = y;
  p[2] = z;
}

inline void FDatasmithMesh::SetNormal(int index, float x, float y, float z)
{
  if (index < 0 || size_t(index) * 3 + 2 >= m_normals.size())
    return;
  float* p = m_normals.data() + size_t(index) * 3;
  p[0] = x;
  p[1] = y;
  p[2] = z;
}

inline void FDatasmithMesh::SetUV(int channel, int index, double u, double v)
{
  if (channel < 0 || size_t(channel) >= m_uvs.size())
    return;
  FDatasmithMeshArray<float>& uvs = m_uvs[size_t(channel)];
  if (index < 0 || size_t(index) >= uvs.size() / 2)
    return;
  float* p = uvs.data() + size_t(index) * 2;
  p[0] = float(u);
  p[1] = float(v);
}

inline void FDatasmithMesh::SetFace(int index, int v0, int v1, int v2, int materialId)
{
  if (index < 0 || size_t(index) >= m_faces.size())
    return;
  m_faces[size_t(index)] = Face{{v0, v1, v2}, materialId};
}

inline void FDatasmithMesh::SetFaceUV(int index, int channel, int uv0, int uv1, int uv2)
{
  if (channel < 0 || size_t(channel) >= m_faceUvs.size() || index < 0 || size_t(index) >= m_faces.size())
    return;
  FDatasmithMeshArray<int>& faceUvs = m_faceUvs[size_t(channel)];
  if (faceUvs.size() < m_faces.size() * 3)
    odResizeZeroed(faceUvs, m_faces.size() * 3);
  int* p = faceUvs.data() + size_t(index) * 3;
  p[0] = uv0;
  p[1] = uv1;
  p[2] = uv2;
}

enum class EDSExportLightmapUV { Never = 0, IfNotPresent = 1, Always = 2 };

class FDatasmithMeshExporter
{
public:
  // Writes "<folder>/<fileName>.kvnmesh" and answers its element (named
  // fileName, its file the path written); null when the file could not be
  // written, and then no file of that name is left.
  std::shared_ptr<IDatasmithMeshElement> ExportToUObject(const QString& folder, const QString& fileName,
                                                         const FDatasmithMesh& mesh,
                                                         const FDatasmithMesh* collisionMesh,
                                                         EDSExportLightmapUV lightmapUV);
  // The last failure's text; empty after a success.
  const QString& GetLastError() const { return m_error; }

private:
  QString m_error;
};

class FDatasmithSceneExporter
{
public:
  void SetName(const QString& name) { m_name = name; }
  // The folder the scene file "<name>.udatasmith" goes to; made when missing.
  void SetOutputPath(const QString& path) { m_outputPath = path; }
  const QString& GetOutputPath() const { return m_outputPath; }
  // The scene file path Export writes.
  QString GetSceneFilePath() const;
  // Writes the scene description; true when the file is complete in place.
  // A failed write leaves no scene file of this export. cleanUp would
  // drop elements nothing refers to; this kit keeps them either way.
  bool Export(const std::shared_ptr<IDatasmithScene>& scene, bool cleanUp = true);

private:
  QString m_name, m_outputPath;
};

#endif
