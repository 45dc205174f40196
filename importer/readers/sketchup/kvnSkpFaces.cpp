/*
 * Turns SketchUp faces into polygon meshes in two phases. collectFaceGroups walks connected faces
 * and edges, registers their materials and gives each face, edge and vertex of a group an index in
 * the maps of a SkpDefinitionRecord. buildDefinitionBlock later takes or creates a block record,
 * has convertGroup make one mesh per group in parallel, and appends the meshes on the calling
 * thread. An index from the first phase is the array position in the second, and the map keys are
 * live API references, so the model must stay open until the blocks are built.
 */
#include "kvnSkpFaces.h"
#include "kvnMeshReducer.h"
#include "kvnReaderFailures.h"
#include "kvnSkpMaterials.h"
#include "OdParallelFor.h"

#include "IkvnDrawingUnits.h"
#include "IkvnPhysicsMaterialsModule.h"
#include "kvnDbPolyMesh.h"
#include "kvnPolyMeshAlgorithms.h"

#include "OdDbBlockTable.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"
#include "OdGeVector2d.h"

#include <QString>

#include <cmath>
#include <set>
#include <stdexcept>
#include <vector>

using namespace kvn::polymesh;

namespace
{
// The front material wins and the back one is the fallback. front is false both for a back
// material and for none at all, so callers also test the result.
SUMaterialRef materialOf(SUFaceRef face, bool* front = nullptr)
{
  SUMaterialRef material = SU_INVALID;
  SUFaceGetFrontMaterial(face, &material);
  if (front)
    *front = SUIsValid(material);
  if (SUIsInvalid(material))
    SUFaceGetBackMaterial(face, &material);
  return material;
}

bool isHidden(SUFaceRef face)
{
  bool hidden = false;
  SUDrawingElementGetHidden(SUFaceToDrawingElement(face), &hidden);
  return hidden;
}

// Throws for an unknown reference instead of adding it, so the map stays unchanged and no mesh
// gets an index outside its arrays.
template <class Ref> uint32_t indexIn(const SkpIndexMap<Ref>& map, Ref ref)
{
  const auto it = map.find(ref);
  if (it == map.end())
    throw OdError_InvalidIndex();
  return it->second;
}

// The next index is the current size, and emplace leaves an existing entry alone. Inserting A, B,
// A gives A 0 and B 1, so indices run without gaps as long as nothing is erased.
template <class Ref> void insert(SkpIndexMap<Ref>& map, Ref ref) { map.emplace(ref, uint32_t(map.size())); }

// Makes a factor fit to divide by: zero, negative, infinite and NaN values become 1.
double positive(double f) { return std::isfinite(f) && f > 0.0 ? f : 1.0; }

std::string trimmed(const std::string& text)
{
  return QString::fromUtf8(text.data(), int(text.size())).trimmed().toStdString();
}

OdString odText(const std::string& text) { return OdString::fromQString(QString::fromUtf8(text.data(), int(text.size()))); }
} // namespace

void collectConnectedFaces(SkpImportContext& context, SUFaceRef seedFace,
                           std::vector<SkpIndexMap<SUEdgeRef>>& edgeIndexMaps,
                           std::vector<SkpIndexMap<SUFaceRef>>& faceIndexMaps, size_t groupIndex)
{
  // The vectors grow before the references below are taken, since a resize could move the maps
  // they refer to.
  if (groupIndex >= faceIndexMaps.size())
  {
    edgeIndexMaps.resize(groupIndex + 1);
    faceIndexMaps.resize(groupIndex + 1);
  }
  SkpIndexMap<SUEdgeRef>& edges = edgeIndexMaps[groupIndex];
  SkpIndexMap<SUFaceRef>& faces = faceIndexMaps[groupIndex];
  // Connected sets are disjoint: a face or edge reachable from the seed is in
  // no other group, so the group's own maps tell what is taken.
  std::vector<SUEdgeRef> edgeStack;
  std::vector<SUFaceRef> faceStack;
  // Registration is idempotent: each material of the group goes to it once.
  std::set<SUMaterialRef, SkpRefLess> registered;
  // Takes a face and queues its edges not yet in the map. A face or edge may be queued twice
  // before its turn; insert then ignores the repeat, and the walk ends once nothing new is
  // reachable.
  auto take = [&](SUFaceRef face) {
    insert(faces, face);
    const SUMaterialRef material = materialOf(face);
    if (SUIsValid(material) && registered.insert(material).second)
      registerMaterial(context, material);
    for (SUEdgeRef edge : skpList(SUFaceGetNumEdges, SUFaceGetEdges, face))
      if (!edges.count(edge))
        edgeStack.push_back(edge);
  };
  take(seedFace);
  while (!edgeStack.empty() || !faceStack.empty())
  {
    if (!edgeStack.empty())
    {
      const SUEdgeRef edge = edgeStack.back();
      edgeStack.pop_back();
      insert(edges, edge);
      for (SUFaceRef face : skpList(SUEdgeGetNumFaces, SUEdgeGetFaces, edge))
        if (!faces.count(face))
          faceStack.push_back(face);
    }
    if (!faceStack.empty())
    {
      const SUFaceRef face = faceStack.back();
      faceStack.pop_back();
      take(face);
    }
  }
}

// A vertex shared by several edges keeps the index from the first one: the three edges of a
// triangle make six insertions but three entries.
void collectGroupVertices(const SkpIndexMap<SUEdgeRef>& edgeIndexMap, SkpIndexMap<SUVertexRef>& vertexIndexMap)
{
  for (const auto& entry : edgeIndexMap)
  {
    SUVertexRef start = SU_INVALID, end = SU_INVALID;
    SUEdgeGetStartVertex(entry.first, &start);
    SUEdgeGetEndVertex(entry.first, &end);
    insert(vertexIndexMap, start);
    insert(vertexIndexMap, end);
  }
}

void collectFaceGroups(SkpImportContext& context, SUEntitiesRef entities, SkpDefinitionRecord& record, bool oneGroup)
{
  const std::vector<SUFaceRef> faces = skpList(SUEntitiesGetNumFaces, SUEntitiesGetFaces, entities);
  if (oneGroup)
  {
    if (!faces.empty())
    {
      // Done only when there are faces, so a definition without them has no group and gets no
      // mesh.
      record.edgeIndexMaps.resize(1);
      record.faceIndexMaps.resize(1);
    }
    // Each face not reached yet seeds another walk into group 0. Two separate cubes give faces 0
    // to 5 and 6 to 11 of one group; the other branch makes two groups of six.
    for (SUFaceRef face : faces)
      if (!isHidden(face) && !record.faceIndexMaps[0].count(face))
        collectConnectedFaces(context, face, record.edgeIndexMaps, record.faceIndexMaps, 0);
  }
  else
  {
    // Each group has its own map, so this set answers for all earlier groups at once whether a
    // face is taken.
    std::set<SUFaceRef, SkpRefLess> grouped;
    for (SUFaceRef face : faces)
    {
      if (isHidden(face) || grouped.count(face))
        continue;
      // The size before the call is the new group's index; collectConnectedFaces then grows the
      // vectors to hold it.
      const size_t group = record.faceIndexMaps.size();
      collectConnectedFaces(context, face, record.edgeIndexMaps, record.faceIndexMaps, group);
      for (const auto& entry : record.faceIndexMaps[group])
        grouped.insert(entry.first);
    }
  }
  // Keeps the three map vectors equally long; convertGroup reads all three with the same group
  // index.
  record.vertexIndexMaps.resize(record.edgeIndexMaps.size());
  for (size_t g = 0; g < record.edgeIndexMaps.size(); ++g)
    collectGroupVertices(record.edgeIndexMaps[g], record.vertexIndexMaps[g]);
}

namespace
{
// One loop's vertex and edge indices and its texture points.
void fillLoop(SULoopRef loop, const SkpIndexMap<SUVertexRef>& vertexMap, const SkpIndexMap<SUEdgeRef>& edgeMap,
              LoopIds* vertexIds, LoopIds* edgeIds, IdArray* innerVertexIds, IdArray* innerEdgeIds, FaceUvqs& uvqs,
              bool textured, bool frontSide, SUUVHelperRef helper, const OdGeVector3d& normal,
              const OdArray<Vertex>& vertices)
{
  const std::vector<SUVertexRef> corners = skpList(SULoopGetNumVertices, SULoopGetVertices, loop);
  std::vector<SUEdgeRef> sides(corners.size());
  size_t got = 0;
  // A failed call counts as no edges, so a loop with corners ends in the exception below, while an
  // empty loop passes with 0 on both sides.
  if (!corners.empty() && SULoopGetEdges(loop, sides.size(), sides.data(), &got) != SU_ERROR_NONE)
    got = 0;
  if (got != corners.size())
    throw OdError_InvalidIndex();
  const unsigned n = unsigned(corners.size());
  // Outer and inner loops use different array types, so the caller fills one pair of pointers and
  // leaves the other null.
  if (vertexIds)
  {
    vertexIds->resize(n);
    edgeIds->resize(n);
  }
  else
  {
    innerVertexIds->resize(n);
    innerEdgeIds->resize(n);
  }
  for (unsigned i = 0; i < n; ++i)
  {
    const uint32_t v = indexIn(vertexMap, corners[i]);
    const uint32_t e = indexIn(edgeMap, sides[i]);
    if (vertexIds)
      (*vertexIds)[i] = v, (*edgeIds)[i] = e;
    else
      (*innerVertexIds)[i] = v, (*innerEdgeIds)[i] = e;
    // Either branch appends one point per corner, so uvqs follows the loops in call order: a
    // square with a triangular hole has 0 to 3 for the outline and 4 to 6 for the hole.
    if (textured)
    {
      SUPoint3D p{0, 0, 0};
      SUVertexGetPosition(corners[i], &p);
      SUUVQ uvq{0, 0, 1};
      const SUResult r = frontSide ? SUUVHelperGetFrontUVQ(helper, &p, &uvq) : SUUVHelperGetBackUVQ(helper, &p, &uvq);
      // u and v are not divided by q, which travels as the third coordinate. The sign of v is
      // turned: (0.5, 0.25, 1) is stored as (0.5, -0.25, 1).
      uvqs.append(r == SU_ERROR_NONE ? OdGePoint3d(uvq.u, -uvq.v, uvq.q) : OdGePoint3d(0, 0, 1));
    }
    else
      uvqs.append(kvnMeshReducer::boxMapping(vertices[v].getPosition(), normal));
  }
}

// One face group as a mesh not in the drawing yet.
kvnDbPolyMeshPtr convertGroup(const SkpDefinitionRecord& definition, size_t g, OdDbDatabase* pDb,
                              const SkpMaterialIds& materialIds, const SkpConversionSettings& settings,
                              double inchesToDrawing, bool givenRecord, const OdDbObjectId& defaultMaterial)
{
  const SkpIndexMap<SUVertexRef>& vertexMap = definition.vertexIndexMaps[g];
  const SkpIndexMap<SUEdgeRef>& edgeMap = definition.edgeIndexMaps[g];
  const SkpIndexMap<SUFaceRef>& faceMap = definition.faceIndexMaps[g];

  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  mesh->setDatabaseDefaults(pDb);
  mesh->setMaterialMode(kvnDbPolyMesh::kPerFaceMaterials);
  OdArray<Vertex>& vertices = mesh->vertices();
  OdArray<Edge>& edges = mesh->edges();
  OdArray<Face>& faces = mesh->faces();
  // The maps number without gaps, so arrays of exactly their size give each entry its own element.
  vertices.resize(unsigned(vertexMap.size()));
  edges.resize(unsigned(edgeMap.size()));
  faces.resize(unsigned(faceMap.size()));

  // Positions must be set before the faces are filled, because box mapping in fillLoop reads them.
  for (const auto& entry : vertexMap)
  {
    Vertex& vertex = vertices[entry.second];
    SUPoint3D p{0, 0, 0};
    SUVertexGetPosition(entry.first, &p);
    vertex.position() = OdGePoint3d(p.x, p.y, p.z);
    for (SUEdgeRef edge : skpList(SUVertexGetNumEdges, SUVertexGetEdges, entry.first))
    {
      // A vertex may also carry edges outside the group, such as loose lines. They have no index
      // and are passed over, where indexIn would throw.
      const auto it = edgeMap.find(edge);
      if (it != edgeMap.end())
        vertex.edgeIds().append(it->second);
    }
  }

  for (const auto& entry : edgeMap)
  {
    Edge& edge = edges[entry.second];
    SUVertexRef start = SU_INVALID, end = SU_INVALID;
    SUEdgeGetStartVertex(entry.first, &start);
    SUEdgeGetEndVertex(entry.first, &end);
    edge.setStartVertexId(indexIn(vertexMap, start));
    edge.setEndVertexId(indexIn(vertexMap, end));
    bool smooth = false, soft = false;
    SUEdgeGetSmooth(entry.first, &smooth);
    SUEdgeGetSoft(entry.first, &soft);
    // Both flags are needed: an edge that is only soft or only smooth stays a visible, hard edge.
    edge.setHasSmooth(smooth && soft);
    edge.setVisibility(smooth && soft ? Edge::kSilhouette : Edge::kVisible);
    for (SUFaceRef face : skpList(SUEdgeGetNumFaces, SUEdgeGetFaces, entry.first))
    {
      const auto it = faceMap.find(face);
      if (it != faceMap.end())
        edge.faceIds().append(it->second);
    }
  }

  SUTextureWriterRef writer = SU_INVALID;
  SUTextureWriterCreate(&writer);
  // Releases the writer also when a loop throws. The helpers made with it are released earlier, at
  // the end of each face's turn.
  struct WriterRelease
  {
    SUTextureWriterRef& w;
    ~WriterRelease() { SUTextureWriterRelease(&w); }
  } releaseWriter{writer};

  const OdDbObjectId byBlock = pDb->byBlockMaterialId();
  for (const auto& entry : faceMap)
  {
    Face& face = faces[entry.second];
    bool front = false;
    const SUMaterialRef material = materialOf(entry.first, &front);
    bool textured = false;
    // The end iterator covers both no material and one without a drawing material; either way the
    // face takes ByBlock.
    const auto mapped = SUIsValid(material) ? materialIds.find(material) : materialIds.end();
    if (mapped != materialIds.end())
    {
      face.setMaterialId(mapped->second);
      SUMaterialType type = SUMaterialType_Colored;
      SUMaterialGetType(material, &type);
      // A plain colour has no picture to place, so such faces get box mapping like those without
      // material.
      textured = type != SUMaterialType_Colored;
    }
    else
      face.setMaterialId(byBlock);

    SUUVHelperRef helper = SU_INVALID;
    // UVs are asked for one side only, the one whose material is used; a face without material
    // counts as back here.
    SUFaceGetUVHelper(entry.first, SUIsValid(material) && front, !(SUIsValid(material) && front), writer, &helper);
    struct HelperRelease
    {
      SUUVHelperRef& h;
      ~HelperRelease() { SUUVHelperRelease(&h); }
    } releaseHelper{helper};

    SUVector3D n{0, 0, 1};
    SUFaceGetNormal(entry.first, &n);
    face.normal() = OdGeVector3d(n.x, n.y, n.z);
    FaceUvqs& uvqs = face.uvqs();
    SULoopRef outer = SU_INVALID;
    SUFaceGetOuterLoop(entry.first, &outer);
    fillLoop(outer, vertexMap, edgeMap, &face.outerLoop(), &face.outerLoopEdges(), nullptr, nullptr, uvqs, textured,
             front, helper, face.getNormal(), vertices);
    const std::vector<SULoopRef> inner = skpList(SUFaceGetNumInnerLoops, SUFaceGetInnerLoops, entry.first);
    if (!inner.empty())
    {
      face.innerLoops().resize(unsigned(inner.size()));
      face.innerLoopsEdges().resize(unsigned(inner.size()));
      for (size_t k = 0; k < inner.size(); ++k)
        fillLoop(inner[k], vertexMap, edgeMap, nullptr, nullptr, &face.innerLoops()[unsigned(k)],
                 &face.innerLoopsEdges()[unsigned(k)], uvqs, textured, front, helper, face.getNormal(), vertices);
    }
    // Only box mapped UVs are scaled, as they come from positions in inches; texture UVs stay as
    // the API gives them. For a drawing in millimetres inchesToDrawing is 25.4 and the scale about
    // 0.0394.
    if (!textured && settings.unitFactor != 0.0)
      kvnDbPolyMesh::transformFaceUvBy(face, OdGeVector2d(0, 0), 0.0,
                                       OdGeVector2d(1.0 / inchesToDrawing, 1.0 / inchesToDrawing));
  }

  const double unitFactor = positive(settings.unitFactor);
  mesh->setIsSolid(mesh->computeIsSolid());
  if (settings.doFaceOrdering)
  {
    // Orienting may turn faces round, so the normals are computed again after it and not before.
    mesh->orientFaces();
    kvn::polymesh::algorithm::recomputeFaceNormals(mesh, 1e-5);
  }
  // The final scaling divides lengths by unitFactor, so this offset stands for 0.0001 afterwards:
  // with a factor of 0.5 it is 0.00005 here, and doubling gives 0.0001.
  mesh->setBackFaceOffset(unitFactor * 0.0001);
  if (settings.enableSmoothNormalsAngle)
    mesh->computeEdgesSmoothing(settings.smoothNormalsAngle, 1e-10);
  else
    mesh->computeInvisibleEdges(1e-10);
  // The mesh is in no drawing yet: the drawing's ByBlock material is named.
  if (givenRecord)
    mesh->replaceByBlockMaterialPerFace(defaultMaterial, byBlock);
  mesh->setupVisualization(settings.createBackFaces, true);
  // Scaling comes last, so the tolerances above apply to coordinates in inches, whatever the
  // drawing's unit.
  mesh->transformBy(OdGeMatrix3d::scaling(1.0 / unitFactor));
  return mesh;
}
} // namespace

OdDbBlockTableRecordPtr buildDefinitionBlock(unsigned int definitionIndex, const std::string& modelIdentity,
                                             SkpDefinitionRecord& definition, OdDbDatabase* pDb,
                                             const SkpMaterialIds& materialIds, const SkpConversionSettings& settings,
                                             OdDbBlockTableRecordPtr givenRecord)
{
  OdDbBlockTableRecordPtr record = givenRecord;
  // Stays null for a new block, where convertGroup does not use it and faces keep ByBlock for the
  // reference to decide.
  OdDbObjectId defaultMaterial;
  if (!record.isNull())
  {
    // A given record is model space, with no reference to supply a material, so ByBlock faces take
    // "SkpDefault". If no such session material is found, ByBlock is replaced by itself; none is
    // created here.
    defaultMaterial = pDb->byBlockMaterialId();
    if (IkvnPhysicsMaterialsModule* service = skpMaterialService())
    {
      const OdDbObjectIdArray found = service->findSessionMaterialsByName(pDb, QStringLiteral("SkpDefault"), true);
      if (!found.isEmpty())
        defaultMaterial = found.first();
    }
  }
  else
  {
    record = OdDbBlockTableRecord::createObject();
    // The trimmed texts are written back into the caller's record.
    definition.name = trimmed(definition.name);
    definition.description = trimmed(definition.description);
    try
    {
      record->setName(odText("Block #" + std::to_string(definitionIndex) + " " + modelIdentity));
      record->setComments(odText("[" + definition.name + "] [" + definition.description + "]"));
    }
    catch (const OdError&)
    {
    }
    record->setBlockScaling(OdDbBlockTableRecord::kAny);
    // A record takes entities only once it is in the drawing.
    OdDbBlockTablePtr table = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    table->add(record);
  }

  IkvnDrawingUnits* app = kvnFindService<IkvnDrawingUnits>();
  const double inchesToDrawing =
    app ? app->unitConversionFactor(OdDb::kUnitsInches, OdDb::UnitsValue(settings.drawingUnits)) : 1.0;
  const long groups = long(definition.vertexIndexMaps.size());
  // Sized before the loop, so each thread fills its own element and the vectors never move under
  // it.
  std::vector<kvnDbPolyMeshPtr> meshes(size_t(groups < 0 ? 0 : groups));
  std::vector<std::string> failures(meshes.size());
  const bool given = !givenRecord.isNull();
  odParallelFor(0L, groups, [&](long g) {
    try
    {
      meshes[size_t(g)] =
        convertGroup(definition, size_t(g), pDb, materialIds, settings, positive(inchesToDrawing), given, defaultMaterial);
    }
    catch (...)
    {
      failures[size_t(g)] = kvnHandledFailureText("the face group cannot be converted");
    }
  }, 2);
  // Checked before the first append, so one failing group means that none of this definition's
  // meshes enters the record.
  for (size_t g = 0; g < failures.size(); ++g)
    if (!failures[g].empty())
      throw OdError(eInvalidInput, odText("face group " + std::to_string(g) + ": " + failures[g]));
  // Appended in group order after the loop, so no two threads touch the record.
  for (kvnDbPolyMeshPtr& mesh : meshes)
  {
    record->appendOdDbEntity(mesh);
    // Letting go here closes each mesh once it is in the record, instead of holding all of them
    // open until the function ends.
    mesh.release();
  }
  // Handed back still open, because the importer passes it on to placeInstances.
  return record;
}
