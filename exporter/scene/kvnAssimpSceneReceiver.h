#ifndef KVN_ASSIMP_SCENE_RECEIVER_H
#define KVN_ASSIMP_SCENE_RECEIVER_H

// The general 3D export: a drawing written to any format the general 3D
// model library (Assimp) exports, with copies of the textures its
// materials use in "<base>_Textures" beside the file (made only when a
// texture is copied), referred to relative to the file. One node per entity
// occurrence (its transform, single precision), one mesh per node and
// material (in glTF the meshes of an entity's first occurrence in its
// material context, shared by the later ones), one library material per
// drawing material after the default "default_empty_white"; vertices stay
// in entity coordinates, unshared.
// Far from the origin (past kvnFarFromOrigin metres) single precision
// would snap what it holds: an entity's vertices are kept from a point of
// its own (its first vertex, rounded) and the scene from an origin of its
// own (the middle of the entities' points, rounded) that the root carries:
// at full precision in glTF (the root's translation), COLLADA, X3D, X and
// FBX (the root's translation, written again), OBJ, PLY and 3MF (each
// vertex written from it in double precision); in STL and 3DS, which hold
// single precision only, added to the nodes' translations.
// Everything is turned from the drawing's Z-up frame into the library's
// Y-up one, (x, y, z) to (x, z, -y): the inverse of the import's turn.
#include "kvnExportGeometryDevice.h"
#include "kvnSceneMaterials.h"

#include "OdDbDatabase.h"

#include <assimp/scene.h>

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

// Metres from the origin past which the export keeps vertices from points
// of their own.
constexpr double kvnFarFromOrigin = 1000.0;

// Corners in an array the library's mesh takes over as it is.
class kvnCornerArray
{
public:
  kvnCornerArray() = default;
  kvnCornerArray(const kvnCornerArray&) = delete;
  kvnCornerArray& operator=(const kvnCornerArray&) = delete;
  kvnCornerArray(kvnCornerArray&& other) noexcept { swap(other); }
  kvnCornerArray& operator=(kvnCornerArray&& other) noexcept
  {
    swap(other);
    return *this;
  }
  ~kvnCornerArray() { delete[] m_data; }

  size_t size() const { return m_size; }
  size_t capacity() const { return m_capacity; }
  bool empty() const { return m_size == 0; }
  const aiVector3D* data() const { return m_data; }
  aiVector3D* end() { return m_data + m_size; }
  // Room for n corners in all; what is there stays.
  void reserve(size_t n);
  // Counts n more corners, written through end() before.
  void grow(size_t n) { m_size += n; }
  // The array for a mesh to own (new[]-allocated), this one left empty.
  aiVector3D* release();

private:
  void swap(kvnCornerArray& other) noexcept
  {
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
  }
  aiVector3D* m_data = nullptr;
  size_t m_size = 0;
  size_t m_capacity = 0;
};

// Triangles of one entity occurrence and material: three corners each.
struct MeshData
{
  kvnCornerArray positions;
  kvnCornerArray normals;
  kvnCornerArray texCoords;
};

class AssimpSceneReceiver : public kvnIGeometryExportReceiver
{
public:
  AssimpSceneReceiver(const QString& outputPath, const QString& texturesFolder, const QString& projectTexturesFolder);
  AssimpSceneReceiver(const AssimpSceneReceiver&) = delete;
  AssimpSceneReceiver& operator=(const AssimpSceneReceiver&) = delete;

  void beginEntity(OdDbObjectId byBlockMaterial, OdDbObjectId byLayerMaterial, OdDbEntity* entity,
                   const OdGeMatrix3d& transform, bool& draw) override;
  void endEntity(OdDbEntity* entity) override;
  void addTriangle(int i0, int i1, int i2, int faceIndex, const OdDbObjectId& entityId, const OdGePoint3d* vertices,
                   const OdGeVector3d* normals, const OdGePoint3d* texCoords, const OdDbObjectId& material,
                   const OdGeMatrix3d& transform) override;
  void addTriangles(const kvnExportTriangleRun& run) override;
  void primitiveTriangles(OdUInt32 count) override
  {
    m_primitiveLeft = count;
    m_primitiveRoomMade = false;
  }
  virtual ~AssimpSceneReceiver();

  // Completes the scene (textures copied, references rewritten) and writes
  // it; true when the file and its companions are in place. A write that
  // fails leaves no file of it, and an existing one as it was.
  bool writeScene();
  // The scene as writeScene completes it, without writing (for inspection).
  const aiScene* completeScene();

  // The library material of a drawing material, made on first use; 0 (the
  // default) for a null id or an object that is not a drawing material.
  int materialIndex(const OdDbObjectId& materialId);
  // A map's file: as stored when it exists, else its name in the project textures folder.
  aiString resolveTexturePath(const OdString& mapFileName) const;
  // The copy of a texture in the textures folder (made by the resource copy
  // rule: never overwriting, another file of the same name gets a free
  // name); its absolute path, also when nothing could be copied.
  QString copyTextureToExportFolder(const QString& path);

  // What the receiver holds of the triangles so far, in bytes, room made ahead included.
  size_t storedBytes() const;
  // The copies made into the textures folder by this export.
  const QStringList& copiedTextures() const { return m_copied; }

  // Metres per drawing unit (1 until set). Each format is written in its own
  // unit: glTF in metres, 3MF in millimetres (Z up, as the format is), COLLADA
  // and FBX in drawing units with the unit declared (the "meter" of the asset's
  // unit, the centimetres of "UnitScaleFactor"); the others, which declare no
  // unit, in drawing units.
  void setMetresPerUnit(double metres) { m_metresPerUnit = metres > 0.0 ? metres : 1.0; }

  // The unit the formats without one of their own are written in: the drawing's.
  QString unitName() const;

  // The step of single precision at the scene's origin, in metres (0 at
  // the drawing's origin).
  double singlePrecisionStep() const;

  // The scene's own origin in drawing units and axes (zero near the
  // origin), known once the scene is complete.
  const OdGePoint3d& sceneOrigin() const { return m_origin; }

  // The format id for a target path ("collada" for "dae", glTF 2 for
  // "gltf" and "glb"); empty when the library writes no such format.
  static QString formatId(const QString& path);

private:
  // One entity in one material context: its triangles while it is drawn,
  // then the meshes made of them, which later occurrences copy.
  struct EntityMeshes
  {
    std::map<int, MeshData> pending;
    std::vector<unsigned> meshes;
    QString name;
    // The point the vertices are kept from, in entity coordinates.
    OdGeVector3d local;
    bool localKnown = false;
    bool made = false;
  };
  // The point the current entity's vertices are kept from, fixed by its
  // first vertex.
  const OdGeVector3d& localPoint(const OdGePoint3d& first);
  // A vector rounded to whole metres.
  OdGeVector3d wholeMetres(const OdGeVector3d& v) const;

  aiMesh* makeMesh(int material, MeshData& data) const;
  // A written file's last touches: the FBX layout and unit, the root's
  // translation at full precision. False, said on the log, when they fail.
  bool finishWrittenFile(const QString& format, const QString& staged, const kvnSceneOrigin& origin) const;
  // The mesh of the current occurrence taking a material as drawn.
  MeshData& meshOf(const OdDbObjectId& material);
  // Room for three more corners; left: what the primitive may still bring
  // with this triangle.
  void makeRoom(MeshData& mesh, OdUInt32 left);
  void attachScene();
  OdDbObjectId resolve(const OdDbObjectId& material) const;

  OdGeMatrix3d m_transform;
  kvnExportMaterialContext m_materialContext;
  QString m_outputPath, m_texturesFolder, m_projectTexturesFolder;
  std::unordered_map<kvnExportOccurrenceKey, EntityMeshes, kvnExportOccurrenceHash> m_entities;
  std::unordered_map<OdDbStub*, int> m_materialIndex;
  EntityMeshes* m_current = nullptr;
  // The last triangle's material as drawn and where it went.
  OdDbStub* m_lastMaterial = nullptr;
  MeshData* m_lastMesh = nullptr;
  // The triangles the primitive being drawn may still bring, and whether a
  // mesh has made room for them (one mesh does, the others grow).
  OdUInt32 m_primitiveLeft = 0;
  bool m_primitiveRoomMade = false;
  // Later occurrences of an entity refer to its first occurrence's meshes
  // (for a glTF target), else each has copies of its own.
  bool m_shareMeshes = false;
  kvnOccurrenceNames m_occurrenceNames;

  std::unique_ptr<aiScene> m_scene;
  // The scene turned back to Z-up for a writer that keeps coordinates as they are.
  bool m_turnedToZUp = false;
  double m_metresPerUnit = 1.0;
  OdGePoint3d m_origin;
  // The origin added to the nodes' translations (for the writers leaving the root's out),
  // and their translations so at full precision, by node name.
  bool m_originInNodes = false;
  std::unordered_map<QByteArray, std::array<double, 3>> m_nodeTranslations;
  // The scale the scene's coordinates were given for the format's unit.
  double m_scaled = 1.0;
  // An occurrence's node as the walk leaves it: its entity's name and meshes
  // (a range of m_placementMeshes), its suffix and transformation. The nodes
  // are made when the scene is attached, side by side: a node of the library
  // takes over 1 KB, and made one by one in the walk their fresh pages were
  // most of a large export's time.
  struct Placement
  {
    const EntityMeshes* entity;
    quint64 suffix;
    size_t meshFirst;
    unsigned meshCount;
    // From the entity's own point to the drawing, until the scene's origin
    // is known.
    OdGeMatrix3d transform;
  };
  std::deque<Placement> m_placements;  // a million copies grow it without moving any
  QString nodeName(const Placement& placed) const;
  std::vector<unsigned> m_placementMeshes;
  std::vector<aiMaterial*> m_materials;
  std::vector<aiMesh*> m_meshes;
  // The corners each mesh's arrays have room for.
  std::vector<size_t> m_meshRoom;
  bool m_attached = false;
  QHash<QString, QString> m_textureCopies;
  QStringList m_copied;
};

// The name of a length unit of so many metres ("millimetres").
QString kvnExportUnitName(double metresPerUnit);

// Writes the drawing to path in the format of its suffix, xBlocks in the
// representation given; the reference handed over is released. False for a
// null drawing, an empty path or viewport id, a folder that does not exist,
// a suffix the library does not write, and a write that failed. A drawing
// that draws no faces writes nothing and throws OdError (eEmptySet) with
// kvnNothingToExport. note, when given, gets the unit a format declaring
// none (OBJ, STL, PLY, X, 3DS) was written in, and for STL and 3DS far from
// the origin how near single precision holds the drawing.
bool exportGeneral3dFile(OdDbDatabasePtr database, OdDbObjectId viewportId, const OdString& path, int representation,
                         QString* note = nullptr);

#endif
