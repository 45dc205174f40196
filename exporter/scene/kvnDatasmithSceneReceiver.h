#ifndef KVN_DATASMITH_SCENE_RECEIVER_H
#define KVN_DATASMITH_SCENE_RECEIVER_H

// The scene exchange export: one mesh per entity occurrence with a section
// per material in first-use order, one mesh actor placing it, one spot
// light per light entity, one material element per drawing material after
// the default one. Vertices carry sceneConversion; actors carry what the
// entity's transform adds to it.
#include "kvnDatasmithMaterials.h"
#include "kvnExportGeometryDevice.h"

#include "DatasmithScene.h"

#include "OdDbDatabase.h"
#include "OdLargePrefault.h"

#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

class SceneReceiver : public kvnIGeometryExportReceiver
{
public:
  // Reads the scene's resource path and adds the default material.
  explicit SceneReceiver(const std::shared_ptr<IDatasmithScene>& scene);
  SceneReceiver(const SceneReceiver&) = delete;
  SceneReceiver& operator=(const SceneReceiver&) = delete;

  void beginEntity(OdDbObjectId byBlockMaterial, OdDbObjectId byLayerMaterial, OdDbEntity* entity,
                   const OdGeMatrix3d& transform, bool& draw) override;
  void endEntity(OdDbEntity* entity) override;
  void primitiveTriangles(OdUInt32 count) override { m_primitiveLeft = count; }
  void addTriangle(int i0, int i1, int i2, int faceIndex, const OdDbObjectId& entityId, const OdGePoint3d* vertices,
                   const OdGeVector3d* normals, const OdGePoint3d* texCoords, const OdDbObjectId& material,
                   const OdGeMatrix3d& transform) override;
  void addTriangles(const kvnExportTriangleRun& run) override;
  virtual ~SceneReceiver();

  // Drawing to scene coordinates: mirrored in X, scaled by 100.
  static const OdGeMatrix3d& sceneConversion();
  // False once a mesh file could not be written.
  bool meshesWritten() const { return !m_meshFailed; }
  const QString& assetsFolder() const { return m_assetsFolder; }
  IDatasmithScene& scene() { return *m_scene; }
  // The texture elements of this export by file name.
  kvnDatasmithTextureTable& textureTable() { return m_textureTable; }

protected:
  // Writes one mesh file into the assets folder and answers its element;
  // null (with a debug line) when it could not be written.
  virtual std::shared_ptr<IDatasmithMeshElement> exportMesh(const QString& name, const FDatasmithMesh& mesh);

private:
  // Corners of one entity's triangles in one material, converted, in the
  // mesh's own precision: position and normal (x, y, z), texture (u, v).
  struct Corner
  {
    float position[3], normal[3], uv[2];
  };
  struct MeshData
  {
    std::vector<Corner> corners;
  };
  struct Section
  {
    std::shared_ptr<IDatasmithUEPbrMaterialElement> material;
    OdDbStub* materialKey;
    MeshData data;
  };
  // One entity in one material context; its mesh is made once. The first
  // section's corners go straight into the mesh being built (sized ahead
  // from the primitives' bounds), the other sections' follow at the end.
  struct EntityMeshes
  {
    std::vector<Section> sections;  // first-use order
    std::unique_ptr<FDatasmithMesh> building;
    int firstCorners = 0;  // of the first section, in building
    std::unique_ptr<FDatasmithMesh> mesh;
  };

  const std::shared_ptr<IDatasmithUEPbrMaterialElement>& material(OdDbStub* resolved);
  // The section of the current occurrence taking a material as drawn, as m_lastSection.
  void selectSection(const OdDbObjectId& drawn);
  // One triangle into the section chosen: corner k at vertices[corners[k]]
  // with normals[k] and texCoords[k] (each pointing to its corner's entry).
  void addCorners(const OdGePoint3d* vertices, const int* corners, const OdGeVector3d* const* normals,
                  const OdGePoint3d* const* texCoords);
  void addFirstSectionCorners(EntityMeshes& meshes, const OdGePoint3d* vertices, const int* corners,
                              const OdGeVector3d* const* normals, const OdGePoint3d* const* texCoords);
  std::unique_ptr<FDatasmithMesh> makeMesh(EntityMeshes& meshes);

  OdGeMatrix3d m_transform;
  kvnExportMaterialContext m_materialContext;
  std::shared_ptr<IDatasmithScene> m_scene;
  QString m_assetsFolder;
  std::unordered_map<OdDbStub*, std::shared_ptr<IDatasmithUEPbrMaterialElement>> m_materials;
  std::unordered_map<kvnExportOccurrenceKey, EntityMeshes, kvnExportOccurrenceHash> m_entities;
  EntityMeshes* m_current = nullptr;
  // The last triangle's material as drawn and its section.
  OdDbStub* m_lastMaterial = nullptr;
  size_t m_lastSection = 0;
  bool m_haveLast = false;
  // Triangles the primitive being drawn may still bring (its bound).
  OdUInt32 m_primitiveLeft = 0;
  FDatasmithMeshExporter m_meshExporter;
  bool m_meshFailed = false;
  kvnOccurrenceNames m_occurrenceNames;
  kvnDatasmithTextureTable m_textureTable;
  // The fresh room of the mesh being built faulted in ahead of its corners
  // (ended before the mesh grows or goes).
  OdLargePrefault m_prefault;
};

// Splits the entity transform and its scene conversion as the kit's
// transform does, gives the actor the converted rotation, the entity's own
// scale and the converted origin, and adds it to the scene's top level.
void placeActor(IDatasmithScene& scene, const std::shared_ptr<IDatasmithActorElement>& actor,
                const OdGeMatrix3d& transform);

// Rotation, translation and scale of a matrix whose columns are the axes
// and the origin: an axis of squared length at most 1e-8 has scale 0; a
// negative determinant negates the X scale and axis.
struct kvnSceneTransform
{
  FQuat rotation;
  FVector translation;
  FVector scale;
};
kvnSceneTransform splitSceneTransform(const OdGeMatrix3d& matrix);

// Writes the scene "<base>.udatasmith" into path (made absolute) with its
// meshes in "<folder>/<base>/<base>_Assets"; base is the file name up to
// its first dot. False for a null drawing, an empty path or viewport id,
// and when the assets folder, a mesh file or the scene file could not be
// written. The reference handed over is released.
bool exportDatasmithScene(OdDbDatabasePtr database, OdDbObjectId viewportId, const OdString& path, int representation);

#endif
