#ifndef KVN_DB_POLY_MESH_H
#define KVN_DB_POLY_MESH_H

// The polygon mesh entity: vertices, edges and faces with per-face materials,
// normals and texture coordinates, smoothing surfaces, a placement, a texture
// transformation and two prepared drawing records (normal and hidden-line).
#include "kvnIMultiMaterialEntity.h"
#include "kvnIPickable.h"
#include "kvnPolyMeshRecords.h"

#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbSubentPath.h"
#include "OdGeExtents3d.h"
#include "OdGeMatrix2d.h"
#include "OdGeMatrix3d.h"

#include "OdCmColor.h"

#include <boost/optional.hpp>

#include <array>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace kvn {
namespace polymesh {
// A value with its status: eOk when valid, eNoDatabase for a mesh in no drawing.
template <class T>
struct Result
{
  OdResult status = eOk;
  T value = T();
};
} // namespace polymesh
} // namespace kvn

class kvnPolyMeshRayIndex;
class OdDbIdMapping;

class kvnDbPolyMesh : public OdDbEntity, public kvnIPickable, public kvnIMultiMaterialEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbPolyMesh);

  enum MaterialMode : OdUInt8 { kUnset = 0, kSingleMaterial = 1, kPerFaceMaterials = 2 };

  kvnDbPolyMesh();
  ~kvnDbPolyMesh() override;

  static OdUInt64 getVersion();

  // Topology.
  OdArray<kvn::polymesh::Vertex>& vertices();
  const OdArray<kvn::polymesh::Vertex>& getVertices() const;
  OdArray<kvn::polymesh::Edge>& edges();
  const OdArray<kvn::polymesh::Edge>& getEdges() const;
  OdArray<kvn::polymesh::Face>& faces();
  const OdArray<kvn::polymesh::Face>& getFaces() const;
  // The main drawing record whole: a double-faced mesh's back half, made when
  // drawn or filed, is held from here on.
  const kvn::polymesh::VisualizationData& getVisData() const;
  const kvn::polymesh::VisualizationData& getHLVisData() const;
  const OdArray<kvn::polymesh::Surface>& getSurfaces() const;
  // 0xFFFFFFFF when the face is in no surface.
  OdUInt32 getSurfaceId(OdUInt32 faceId) const;

  // Placement and texture transformation.
  const OdGeMatrix3d& getTransformation() const;
  const OdGeMatrix3d& getNormalTransformation() const;
  const OdGeMatrix2d& getTranslation() const;
  const OdGeMatrix2d& getRotation() const;
  const OdGeMatrix2d& getScale() const;
  // Sets the three texture matrices and applies them to the drawing data
  // (the coordinates saved before the first transformation are kept).
  void setUvTransformation(const OdGeMatrix2d& translation, const OdGeMatrix2d& rotation, const OdGeMatrix2d& scale);
  void resetUvTransformation();
  // Translation by shift, rotation by angle about the origin and scale by the
  // reciprocal of each scale component, applied to the current coordinates
  // (callers reset first). eInvalidInput for a scale component within 1e-10 of
  // 0: the translation and rotation are then already stored, nothing is applied.
  OdResult transformUvBy(const OdGeVector2d& shift, double angle, const OdGeVector2d& scale);
  // The same on one face's texture points (q kept): eInvalidInput and nothing
  // changed for a scale component within 1e-10 of 0.
  static OdResult transformFaceUvBy(kvn::polymesh::Face& face, const OdGeVector2d& shift, double angle,
                                    const OdGeVector2d& scale);

  // Flags and settings.
  OdInt64 startGsMarker() const;
  bool getIsPhysics() const;
  void setIsPhysics(bool physics);
  MaterialMode getMaterialMode() const;
  OdResult setMaterialMode(OdUInt8 mode);
  OdDbObjectId getCurrentMaterial() const;
  void setCurrentMaterial(OdDbStub* material);
  const std::set<OdDbObjectId>& materialSet() const;
  double getBackFaceOffset() const;
  void setBackFaceOffset(double offset);
  bool doesVisualizationDoubleFaces() const;
  bool hasMergedVertices() const;
  bool isVisualizationBuilt() const;
  bool getIsSolid() const;
  void setIsSolid(bool solid);
  bool doesHLShell() const;
  bool isSmoothAngleSet() const;
  bool isEdgeVisibilitySet() const;
  double getSmoothAngle() const;
  double getEdgeVisibilityAngle() const;
  const OdGeExtents3d& geometryExtents() const;

  // Queries.
  // The main drawing record's shell (whole, as getVisData): its vertex list and its 32-bit face list.
  void getShellData(OdInt32& vertexCount, const OdGePoint3d*& vertexList, OdInt32& faceListSize,
                    const OdInt32*& faceList) const;
  OdGeMatrix3d getTransformationMatrix() const;
  bool didBackFaces() const;
  // Sets double faces for the next drawing data; the present one stays.
  void doBackFaces(bool value);
  // At least 3 vertices, 3 edges and 1 face.
  bool isValid() const;
  OdUInt32 edgesWithoutFacesIdsCount() const;
  // Vertices that no edge uses (a diagnostic count).
  OdUInt32 verticesWithoutEdgeIdsCount() const;
  // Faces whose normal is not of unit length.
  OdUInt32 invalidFaceNormalsCount() const;
  bool isFaceInSurface(OdUInt32 faceId, OdUInt32 surfaceId) const;
  void addFaceToSurface(OdUInt32 faceId, OdUInt32 surfaceId);

  // Materials. The plain materials in order of first use, and a pair
  // (by-block material, its substitute) per substitute the application offers.
  void getUsedMaterials(OdArray<OdDbObjectId>& materials,
                        OdArray<std::pair<OdDbObjectId, OdDbObjectId>>& byBlockPairs) const;
  void getUsedMaterials(OdArray<OdDbObjectId>& materials, bool& hasByBlock) const;
  // One plain material on every face makes it the single material; anything else changes nothing.
  void autodetectMaterialMode();
  kvn::polymesh::Result<bool> didUseFacesMaterialByBlock() const;
  // Face i is drawn with marker start + i: markers outside answer false / null / eInvalidInput.
  bool supportGsMarkerMaterial(OdGsMarker marker) const override;
  OdDbObjectId getGsMarkerMaterial(OdGsMarker marker) const override;
  // The face's material, for its whole smoothing surface, in the drawing data too.
  OdResult setGsMarkerMaterial(OdGsMarker marker, const OdDbObjectId& materialId) override;
  // The material of the name (made when missing, "kvnDefaultMaterial" for none) on every face.
  OdResult setMaterial(const OdString& materialName, bool doSubents = true) override;
  // One material for the whole mesh, in the drawing data too.
  OdResult setMaterial(OdDbObjectId materialId, bool doSubents = true) override;
  // from becomes to on the faces (in single-material mode the current material
  // changes) and in the drawing data; to joins the used materials.
  OdResult replaceMaterial(OdDbObjectId from, OdDbObjectId to, bool doSubents = true);
  OdResult replaceByBlockMaterial(OdDbObjectId material, bool doSubents = true);
  // Faces on replaced (the drawing's by-block material when null) take material,
  // drawn faces too; the mode and the used materials stay.
  OdResult replaceByBlockMaterialPerFace(OdDbStub* material, OdDbStub* replaced);
  // Every face and drawn face gets the current material; eNullObjectId without one.
  OdResult resetAllFacesToCurrentMaterial();
  // After a copy into another drawing: every material the cloned mesh uses
  // that is not yet the destination's becomes the destination's material of
  // the same name (copied into its material dictionary when it has none),
  // the pair is entered into the mapping, and faces and drawn faces follow.
  static void wblockCloneMaterialsHelper(OdDbIdMapping& mapping, bool ownerTranslated, kvnDbPolyMesh* clone);

  // The world placements of the mesh through the block references that hold it,
  // each with the material that stands in for its by-block faces there.
  kvn::polymesh::Result<std::vector<std::pair<OdGeMatrix3d, OdDbStub*>>> getInstances() const;

  // Along the mesh's instance path (kvnInstancePath): the material of the
  // first block reference whose material is not by block; the drawing's
  // global material when none qualifies or its material is not valid or is
  // erased. A node that is no entity throws OdError_NotThatKindOfClass; the
  // walk stops after 64 nodes.
  static OdDbObjectId byBlockMaterialOfPath(OdDbDatabase* database, OdDbStub* mesh);
  // That block reference; null when none qualifies.
  static OdDbObjectId byBlockMaterialCarrier(OdDbDatabase* database, OdDbStub* mesh);

  // Picking against the faces (holes excluded).
  // The nearest hit along the line (of hits within 1e-10 of it the face
  // turned most towards the line's origin, then the lower face), found
  // through the face index, which the first pick builds and every change of
  // vertices or faces drops.
  OdResult rayIntersect(const OdGeLinearEnt3d& line, const OdGeMatrix3d& matrix, int& index, OdGePoint3d& point,
                        OdGeVector3d* normal) const override;
  // The same answer; indexed false tests every face.
  OdResult rayIntersect(const OdGeLinearEnt3d& line, const OdGeMatrix3d& matrix, int& index, OdGePoint3d& point,
                        OdGeVector3d* normal, bool indexed) const;
  // Whether the face index is built (the next pick builds it when not).
  bool hasRayIndex() const;
  OdResult dcIntersect(const OdGsDCRect& rect, const OdGeMatrix3d& matrix1, const OdGeMatrix3d& matrix2,
                       const OdGeLinearEnt3d& line, QMap<qint64, OdGePoint3d>& hits) const override;

  // Builds the mesh from points and a shell face list (count, then indexes;
  // a negative count is a hole of the face before). Every index and record
  // length is checked before anything is appended: a refused build leaves
  // the mesh empty and answers false. uvqs, when given, holds one texture
  // coordinate per point; faceMaterials one material per outer record (count
  // of 3 or more). Edges whose faces meet at smoothAngle degrees or more are hard.
  bool buildV3(const OdGePoint3dArray& points, const OdArray<OdInt32>& faceList, double smoothAngle,
               const OdArray<OdGePoint3d>* uvqs = nullptr, const OdArray<OdDbStub*>* faceMaterials = nullptr,
               bool physics = false);

  // Point-index pairs (either order) of edges whose smoothing is forced.
  typedef std::set<std::pair<OdInt32, OdInt32>> EdgeSet;

  // The builders of the importers, from points, per-point texture coordinates
  // and a face list. material, when there, is every face's material (a null
  // one refuses the build); else faceMaterials gives one per outer record.
  // color is the entity's colour. Edges are classified by smoothAngle
  // (degrees, 0 to 180); buildV3 forces the edges of its three sets first
  // (hard, then invisible, then smooth). False, with the mesh empty, for
  // input refused before the first vertex; the smooth angle is kept then.
  bool buildV2(const OdGePoint3dArray& points, const OdArray<OdGePoint3d>& uvqs, const OdArray<OdInt32>& faceList,
               boost::optional<unsigned int> cornerCount, const boost::optional<OdDbObjectId>& material,
               const boost::optional<OdArray<OdDbObjectId>>& faceMaterials,
               const boost::optional<OdCmEntityColor>& color, bool isPhysics, double smoothAngle, double tolerance);
  bool buildV3(const OdGePoint3dArray& points, const OdArray<OdGePoint3d>& uvqs, const OdArray<OdInt32>& faceList,
               boost::optional<unsigned int> cornerCount, const boost::optional<OdDbObjectId>& material,
               const boost::optional<OdArray<OdDbObjectId>>& faceMaterials,
               const boost::optional<OdCmEntityColor>& color, bool isPhysics, const EdgeSet& hardEdges,
               const EdgeSet& invisibleEdges, const EdgeSet& smoothEdges, double smoothAngle, double tolerance);
  // Builders that classify edges from one normal per point: an edge whose two
  // sides see the same normals (within tolerance) is smooth. One material for
  // the mesh; faceMaterials, when there, one per outer record.
  bool buildWithoutCreasingAnglesV2(const OdGePoint3dArray& points, const OdArray<OdGeVector3d>& normals,
                                    const OdArray<OdGePoint3d>& uvqs, const OdArray<OdInt32>& faceList,
                                    const boost::optional<OdArray<OdDbObjectId>>& faceMaterials,
                                    OdDbObjectId material, bool isPhysics, double tolerance);
  bool buildWithoutCreasingAnglesV3(const OdGePoint3dArray& points, const OdArray<OdGeVector3d>& normals,
                                    const OdArray<OdGePoint3d>& uvqs, const OdArray<OdInt32>& faceList,
                                    OdDbObjectId material, bool isPhysics, double tolerance);
  // Single precision, outer loops only: an edge is hard where the corner's
  // normal runs along the face normal; two coplanar faces make it invisible.
  bool buildWithoutCreasingAnglesFV3(const std::vector<std::array<float, 3>>& points,
                                     const std::vector<std::array<float, 3>>& normals,
                                     const std::vector<std::array<float, 3>>& uvqs, const std::vector<int>& faceList,
                                     OdDbObjectId material, bool isPhysics, float tolerance);
  // The face list without its degenerate records (fewer than three distinct
  // corners, collinear or of no area) and without records that are cut off or
  // name points that are not there.
  OdArray<OdInt32> cleanUpIndices(const OdGePoint3dArray& points, const OdArray<OdInt32>& faceList) const;

  // Turns faces over so each connected group runs like its lowest-numbered face.
  bool orientFaces();
  // Turns every face over (loops, their edges and texture coordinates; the
  // normals stay as they are until recomputeFaceNormals).
  bool reverseFaces();
  // Each face's normal from its outer loop (Newell); false for a mesh without faces.
  bool recomputeFaceNormals();
  // Snaps positions, normals and texture coordinates within tolerance of zero to 0, in parallel.
  void fixZeroes(double tolerance);
  // The vertex moved by the back-face offset against the mean unit normal of
  // its faces; OdError_InvalidIndex for a bad id, eInvalidInput with fewer
  // than two edges or no unit normal.
  OdGePoint3d getReversedVertexPos(unsigned long vertexId) const;

  // Classification after building.
  bool computeIsSolid() const;
  void computeEdgesSmoothing(double smoothAngle, double tolerance);
  // Edges of two faces drawn as silhouette whose normals are equal within the
  // tolerance become smooth and invisible; other edges keep their values.
  void computeInvisibleEdges(double tolerance);
  // The forced sets decide first, by the source points of each edge's vertices.
  void computeEdgesSmoothing(double smoothAngle, const EdgeSet& hardEdges, const EdgeSet& invisibleEdges,
                             const EdgeSet& smoothEdges, const std::unordered_map<int, int>& vertexSourceIndex,
                             double tolerance);
  void computeSurfaces();

  // Fills the drawing records from the topology; face i gets the marker
  // start + i (start at least 1). Answers the last marker used (start - 1 plus
  // the drawn faces, back faces included). A hidden-line shell that comes out
  // like the ordinary one is dropped (mode 3), else kept (mode 2).
  OdInt64 setupVisualization(OdInt64 startMarker, bool doubleFaces, bool mergedVertices, bool hiddenLine);
  // Merged vertices, the start marker kept.
  void setupVisualization(bool doubleFaces, bool hiddenLine);
  // Builds the drawing records again with the stored options; false when they were never built.
  bool resetVisualization();
  // 0 no hidden-line shell, 2 kept, 3 dropped as equal to the ordinary one.
  OdUInt8 hiddenLineMode() const;

  // One entry of drawing records sized beforehand; an index past the mesh's
  // lists or the record's throws OdError_InvalidIndex.
  // The point's normal (its face's, or in a surface the mean of the faces of
  // the vertex's edges in that surface) and the face's texture coordinate cornerIndex.
  void setVertexData(OdUInt32 pointIndex, OdUInt32 vertexId, OdUInt32 faceId, OdUInt32 cornerIndex,
                     kvn::polymesh::VisualizationData& data);
  // The edge's visibility as the drawn edge's; answers it.
  kvn::polymesh::Edge::Visibility setEdgeData(OdUInt32 edgeIndex, OdUInt32 edgeId,
                                              kvn::polymesh::VisualizationData& data);
  // The marker and the face's material at index faceId.
  void setFaceData(OdUInt32 faceId, OdInt64 marker, kvn::polymesh::VisualizationData& data);
  // Drops a hidden-line shell with as many points as the ordinary one (mode 3), else mode 2.
  void setupShellForHLData();
  void updateGeometryExtents();

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  void applyUVTransformation();

  // Snaps on the face of the marker (start marker + face index; 0 and 1 mean
  // 1), on the placed mesh: end points and midpoints of its outer loop, then
  // of its holes, loop after loop; perpendicular (from lastPoint) and nearest
  // (to pickPoint) on the unbounded lines of its outer edges. Other modes give
  // nothing; eInvalidInput for a marker naming no face.
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints) const override;
  using OdDbEntity::subGetOsnapPoints;
  // A face is the sub-entity of class type whose index is its marker.
  OdResult subGetSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker gsMark, const OdGePoint3d& pickPoint,
                                       const OdGeMatrix3d& viewXform, OdDbFullSubentPathArray& subentPaths,
                                       const OdDbObjectIdArray* pEntAndInsertStack = nullptr) const override;
  OdResult subGetGsMarkersAtSubentPath(const OdDbFullSubentPath& subPath, OdGsMarkerArray& gsMarkers) const override;
  // A point at the face's first corner, along its normal (placed); throws
  // OdError_InvalidIndex for a path naming no face or a face without corners.
  OdDbEntityPtr subSubentPtr(const OdDbFullSubentPath& path) const override;
  // Faces are not edited one by one: these answer eOk and change nothing.
  OdResult subTransformSubentPathsBy(const OdDbFullSubentPathArray& paths, const OdGeMatrix3d& xform) override;
  OdResult subGetSubentClassId(const OdDbFullSubentPath& path, void* clsId) const override;
  OdResult subGetSubentPathGeomExtents(const OdDbFullSubentPath& path, OdGeExtents3d& extents) const override;
  OdResult subGetGripPointsAtSubentPath(const OdDbFullSubentPath& path, OdDbGripDataPtrArray& grips,
                                        const double curViewUnitSize, const int gripSize,
                                        const OdGeVector3d& curViewDir, const OdUInt32 bitflags) const override;
  OdResult subMoveGripPointsAtSubentPaths(const OdDbFullSubentPathArray& paths, const OdDbVoidPtrArray& gripAppData,
                                          const OdGeVector3d& offset, const OdUInt32 bitflags) override;

public:
  struct Data;

private:
  // The shells of merged corners (computeSurfaces run inside): the main one
  // with or without back faces, and the hidden-line one. A corner of the
  // hidden-line shell is merged by its position, its normal (averaged over
  // its surface) and its edge, unless an edge of its vertex is smooth and
  // not visible; its back faces use the front vertices.
  void createShellWithMergedVertices();
  void createShellWithMergedVerticesNoDoubleFaces();
  void createShellWithMergedVerticesHL();
  void createShellWithMergedVerticesNoDoubleFacesHL();
  void fillMainShell(bool doubleFaces);
  void fillHiddenLineShell(bool doubleFaces);
  // The topology emptied for a new build, on a mesh open for write.
  Data& startBuild();
  bool rayIntersectLoop(const OdGeLinearEnt3d& line, const kvn::polymesh::Face& face,
                        kvn::polymesh::IdSpan loop, OdGePoint3d& point) const;
  bool rayIntersectFace(const OdGeLinearEnt3d& line, unsigned int face, OdGePoint3d& hit) const;
  std::shared_ptr<const kvnPolyMeshRayIndex> rayIndex() const;
  void dropRayIndex();
  void resetDrawnFacesToCurrentMaterial(kvn::polymesh::VisualizationData& data);
  bool buildHelper(const OdGePoint3dArray& points, const OdArray<OdGePoint3d>* uvqs, const OdArray<OdInt32>& faceList,
                   bool hasMaterial, OdDbStub* material, const OdArray<OdDbStub*>* faceMaterials,
                   const OdCmEntityColor* color, bool physics, std::unordered_map<int, int>* vertexSourceIndex,
                   double tolerance);
  OdResult dwgInFieldsBefore202103011649(OdDbDwgFiler* filer, OdUInt64 version, Data& d);
  static void restoreSavedUvqs(kvn::polymesh::VisualizationData& data);

  Data* m_d;
};

typedef OdSmartPtr<kvnDbPolyMesh> kvnDbPolyMeshPtr;

namespace kvn {
namespace polymesh {
// The drawing's material of that name ("kvnDefaultMaterial" when empty), made
// when missing: the diffuse colour given, two-sided, with the checker picture
// of the project's templates folder (else the program's "templates" folder)
// as its diffuse map.
OdDbObjectId findOrCreateMaterial(const OdString& name, OdDbDatabasePtr database, const OdCmEntityColor& diffuseColor);
// The checker picture a new default material shows.
OdString checkerPicturePath();
} // namespace polymesh
} // namespace kvn

#endif
