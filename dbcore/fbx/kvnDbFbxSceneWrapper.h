#ifndef KVN_DB_FBX_SCENE_WRAPPER_H
#define KVN_DB_FBX_SCENE_WRAPPER_H

// The drawing entity that carries one FBX scene: its file, the scene read
// through the FBX layer, the meshes extracted from it as shells, and the
// animation state.
#include "FbxScene.h"
#include "kvnFbxEntityInterfaces.h"
#include "kvnFbxMeshNormals.h"

#include "OdCmColor.h"
#include "OdDbEntity.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdGiGeometry.h"
#include "OdGiMaterial.h"
#include "OdArray.h"
#include "OdSharedPtr.h"
#include "OdString.h"

#include <QMap>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class FbxImporter;
class kvnDbFbxSceneWrapper;
typedef OdSmartPtr<kvnDbFbxSceneWrapper> kvnDbFbxSceneWrapperPtr;

class kvnDbFbxSceneWrapper : public OdDbEntity,
                             public kvnIPickable,
                             public kvnIMultiMaterialEntity,
                             public kvnIAnimatedEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbFbxSceneWrapper);

  static const OdInt32 classSerializationVersion = 107;

  // One FBX mesh as a shell with its per-face and per-vertex arrays.
  struct MeshDataContainer
  {
    std::vector<OdGePoint3d> vertices;
    std::vector<OdInt32> faceList;
    std::vector<OdInt32> faceOffsets;
    std::vector<OdGiMapper> faceMappers;
    std::vector<OdGeVector3d> faceNormals;
    std::vector<OdDbObjectId> faceMaterials;
    std::vector<OdCmEntityColor> faceColors;
    std::vector<OdUInt8> faceVisibility;
    std::vector<OdGeVector3d> vertexNormals;
    std::vector<OdGePoint3d> vertexMappingCoords;
    std::vector<OdCmEntityColor> vertexColors;
    std::vector<OdGsMarker> faceSelectionMarkers;
    QMap<int, QVector<int>> coincidentVertices;
    std::vector<std::vector<int>> vertexFaces;
    std::vector<OdUInt8> edgeVisibility;
    OdSharedPtr<OdGiFaceData> faceData;
    OdSharedPtr<OdGiVertexData> vertexData;
    OdSharedPtr<OdGiEdgeData> edgeData;
    OdGeMatrix3d nodeTransform;
    FbxNode* node = nullptr;
  };
  typedef QMap<quint64, OdSharedPtr<MeshDataContainer>> MeshDataContainers;
  // The drawing material of an FBX material during one load.
  typedef std::function<OdDbObjectId(FbxSurfaceMaterial*)> MaterialResolver;

  kvnDbFbxSceneWrapper();
  ~kvnDbFbxSceneWrapper() override;

  // ---- The FBX manager and the scene cache of the process.
  static void initFBXManager();
  static void destroyFBXManager();
  static bool hasFBXManager();
  // The cached scene of a file, by its canonical path; null when none.
  static FbxScenePtr cachedScene(const QString& path);
  // The property page's factory with the property services.
  static void registerPropertiesSourceProvider();
  static void unregisterPropertiesSourceProvider();

  // ---- Source file and loading.
  OdString getSourceFile() const;
  // Resolves the path, loads the scene when the file is there and registers
  // the descriptor. False when a file was found but could not be read; the
  // reason is in lastLoadError().
  bool setSourceFile(const OdString& path);
  QString lastLoadError() const { return m_lastLoadError; }
  FbxScenePtr scene() const { return m_scene; }

  const MeshDataContainers& getMeshDataContainers() const;
  // The containers for change (write access); pointContainerRecords and
  // numberFaceMarkers bring the records and markers up to date afterwards.
  MeshDataContainers& meshDataContainersForWrite();
  const OdGeMatrix3d& getTransform() const;

  void getMaterialsImportOptions(bool& b0, bool& b1, bool& b2, bool& b3, bool& b4) const;
  void setMaterialsImportOptions(bool b0, bool b1, bool b2, bool b3, bool b4);
  bool drawMesh() const;
  void setDrawMesh(bool draw);
  bool drawSkeleton() const;
  void setDrawSkeleton(bool draw);

  // ---- Animation state.
  OdArray<OdString> getAnimationNames() const;
  OdString getAnimationName(int index) const;
  OdArray<OdString> getPoses() const;
  int getCurrentAnimationStack() const;
  int getCurrentPoseIndex() const;
  // Makes a stack current: its span, the current time at its start. False
  // for an index outside the names, and (with the index kept) when the
  // scene cannot be loaded or has no stack of that name.
  bool setCurrentAnimStack(int index);
  // Stores the time and deforms the meshes for it (when painted in the active view).
  void setCurrentTime(long long milliseconds);
  // Stores any index; always true.
  bool setCurrentPoseIndex(int index);
  QVector<double> getAnimationDistancePerSeconds() const { return m_distancePerSecondHints; }
  double getAnimationDistancePerSecondHint(int index) const;
  // The hint of a stack; the list first grows to the stacks with 1.5 for
  // each new entry. An index outside the stacks is ignored.
  void setDistancePerMeterHint(int index, double hint);
  FbxTime startTime() const { return *m_startTime; }
  FbxTime stopTime() const { return *m_stopTime; }
  FbxTime currentTime() const { return *m_currentTime; }

  // ---- kvnIMultiMaterialEntity: markers 1 to n over the containers' faces.
  bool supportGsMarkerMaterial(OdGsMarker marker) const override;
  OdDbObjectId getGsMarkerMaterial(OdGsMarker marker) const override;
  OdResult setGsMarkerMaterial(OdGsMarker marker, const OdDbObjectId& materialId) override;

  // ---- kvnIAnimatedEntity.
  QStringList getAnimations() const override;
  int getCurrentAnimationIndex() const override;
  void setCurrentAnimationIndex(int index) override;
  OdInt32 getCurrentAnimationTime() const override;
  OdInt32 getCurrentAnimationTotalTime() const override;
  void setCurrentAnimationTime(OdInt32 milliseconds) override;

  // ---- kvnIPickable: markers plus one as face numbers, points in world coordinates.
  OdResult rayIntersect(const OdGeLinearEnt3d& line, const OdGeMatrix3d& xform, int& faceIndex,
                        OdGePoint3d& hitPoint, OdGeVector3d* pNormal) const override;
  OdResult dcIntersect(const OdGsDCRect& rect, const OdGeMatrix3d& worldToDevice, const OdGeMatrix3d& xform,
                       const OdGeLinearEnt3d& line, QMap<qint64, OdGePoint3d>& hits) const override;

  // ---- Drawing: the shells in their node transforms, the red limbs and the
  // normals overlay when the application shows normals.
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  // The box of every container's vertices under its node and the placement.
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  OdResult subGetSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker gsMark, const OdGePoint3d& pickPoint,
                                       const OdGeMatrix3d& viewXform, OdDbFullSubentPathArray& subentPaths,
                                       const OdDbObjectIdArray* pEntAndInsertStack = nullptr) const override;
  // A point at the face's first vertex with its normal; null for no face.
  OdDbEntityPtr subSubentPtr(const OdDbFullSubentPath& path) const override;
  // True when the view that last drew the wrapper is the active view.
  bool isBeingPainted() const;
  // The text naming the active view ("<address>_<kind>"), empty without one.
  // Tests put their own in place; null restores the view system's.
  static void setActiveViewKeySource(std::function<QString()> source);

  // ---- OdDbObject / OdDbEntity.
  void setOwnerId(OdDbObjectId ownerId) override;
  // The record: source file, playback state, placement, meshes, names and
  // speed hints. Earlier builds' records (entity data only) read as a new
  // wrapper; a record that would index outside its arrays is refused.
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;
  OdResult subErase(bool erasing) override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  // Into another drawing: the clone takes the loaded state, its materials
  // are found there by name or copied, and it is listed there. Within one
  // drawing an ordinary entity clone.
  OdDbObjectPtr subWblockClone(OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary) const override;

  // The scenes dictionary entry of this wrapper; public for the descriptor's tests.
  OdString dictionaryKey() const;

protected:
  // Imports into the scene and rebuilds names and containers; false when the
  // import failed. Nothing escapes: a failure inside clears the containers.
  virtual bool loadFile(FbxImporter* importer);
  virtual void invalidateMesh();
  // Brings the containers to the current time: node transforms and the
  // deformed meshes. Only when the wrapper is painted in the active view.
  void updateMeshVertices();

private:
  void drawNodeRecursive(OdGiWorldDraw* pWd, FbxNode* node, FbxTime time, const FbxAMatrix& parentGlobal) const;
  void drawNode(OdGiWorldDraw* pWd, FbxNode* node, const FbxAMatrix& parentGlobal, const FbxAMatrix& nodeGlobal) const;
  void registerInDbDictionary();
  void unregisterFromDbDictionary();
  // The names of the scene's poses in pose order.
  static QVector<FbxString> poseNamesOf(FbxScene& scene);
  OdDbObjectId getOrCreateOdMaterial(FbxSurfaceMaterial* material);
  QString sceneName() const;

  FbxScenePtr m_scene;
  OdString m_sourceFile;
  FbxAnimLayer* m_currentAnimLayer = nullptr;
  bool m_materialsImportOptions[5] = {true, false, false, false, true};
  OdInt32 m_currentPoseIndex = 0;
  OdInt32 m_currentAnimStackIndex = -1;
  QVector<FbxString> m_animStackNames;
  QVector<FbxString> m_poseNames;
  QVector<double> m_distancePerSecondHints;
  std::unique_ptr<FbxTime> m_startTime;
  std::unique_ptr<FbxTime> m_stopTime;
  std::unique_ptr<FbxTime> m_currentTime;
  std::unique_ptr<FbxTime> m_cacheStartTime;
  std::unique_ptr<FbxTime> m_cacheStopTime;
  MeshDataContainers m_meshDataContainers;
  OdGeMatrix3d m_transform;
  bool m_drawSkeleton = false;
  bool m_drawMesh = true;
  QString m_lastLoadError;
};

namespace kvnFbx
{
// Face selection markers 1, 2, 3 ... over all faces, in ascending key order.
void numberFaceMarkers(kvnDbFbxSceneWrapper::MeshDataContainers& containers);
// Each of < > \ / " : ; ? , * | = ` replaced by "_".
OdString validSymbolName(const OdString& text);
QString validSymbolName(const QString& text);
// The file-name part of a path with every ".fbx" removed, in any case.
QString sceneNameOf(const QString& path);
// Extracts every mesh node under node into the containers (each FBX mesh once).
void extractNodeMeshes(FbxNode* node, kvnDbFbxSceneWrapper::MeshDataContainers& containers,
                       const kvnDbFbxSceneWrapper::MaterialResolver& resolver);
void computeFaceNormals(kvnDbFbxSceneWrapper::MeshDataContainer& container);
// Points the container's face, vertex and edge records at its arrays.
void pointContainerRecords(kvnDbFbxSceneWrapper::MeshDataContainer& container);
void buildVertexFaces(kvnDbFbxSceneWrapper::MeshDataContainer& container);

// The map of the file textures connected to a material property: the file
// found beside the FBX file when missing, copied into the project's texture
// folder as "<scene>_<name>" when it lies outside the project, and in alpha
// mode made into the black-and-white "<name>.alpha.jpg" of its alpha. The
// map names the file relative to the project's models folder.
void makeTextureMap(OdGiMaterialMap& map, OdDbDatabase* pDb, const QString& fbxPath, const FbxSurfaceMaterial* material,
                    const char* property, bool alphaMode);

// ---- Deformation at a time (matrices in the FBX layer's row form).
// The node's global transform at a time under the scene's current stack.
FbxAMatrix nodeGlobalPosition(const FbxNode* node, FbxTime time, const FbxAMatrix* parentGlobal = nullptr);
FbxAMatrix geometricOffset(const FbxNode* node);
// The time a deformation uses: beyond the stop it loops over the stack's
// frames; a stop of one frame or a period of 0 ms holds the stop.
FbxTime foldTime(FbxTime current, FbxTime stop, double frameRate);
void deformMeshNode(FbxNode* node, FbxTime current, FbxTime stop, const FbxAnimLayer* layer, double frameRate,
                    const FbxAMatrix& parentGlobal, kvnDbFbxSceneWrapper::MeshDataContainers& containers, int depth = 0);
// Vertex caches: Assimp gives none, so the points stay.
void readVertexCache(const FbxMesh* mesh, FbxTime time, std::vector<FbxVector4>& points);
void computeShapeDeformation(const FbxMesh* mesh, FbxTime time, const FbxAnimLayer* layer,
                             std::vector<FbxVector4>& points);
void computeSkinDeformation(const FbxAMatrix& global, const FbxMesh* mesh, FbxTime time,
                            std::vector<FbxVector4>& points);
void computeLinearDeformation(const FbxAMatrix& global, const FbxMesh* mesh, FbxTime time,
                              std::vector<FbxVector4>& points);
void computeDualQuaternionDeformation(const FbxAMatrix& global, const FbxMesh* mesh, FbxTime time,
                                      std::vector<FbxVector4>& points);
void computeClusterDeformation(const FbxAMatrix& global, const FbxMesh* mesh, const FbxCluster* cluster,
                               FbxAMatrix& result, FbxTime time);
// Re-smooths each group of a control point's vertices whose normals agree.
void recomputeVertexNormals(kvnDbFbxSceneWrapper::MeshDataContainer& container, int controlPointCount);
}

#endif
