/*
 * Loads an FBX file into mesh containers and keeps the animation state and the drawing's
 * descriptor entry beside them. setSourceFile finds and opens the file, and loadFile converts axes
 * and units, makes an animation stack current, extracts the meshes and numbers their faces.
 * Drawing and picking read the resulting containers. A container's records hold raw pointers into
 * its own arrays, so code that resizes or copies an array must point the records again. Loading
 * needs the shared manager: initFBXManager has to run first, or the wrapper keeps its path without
 * a scene.
 */
#include "kvnDbFbxSceneWrapper.h"
#include "OdParallelFor.h"

#include "FbxManager.h"
#include "IkvnDrawingIdentity.h"
#include "kvnConversions.h"
#include "IkvnProjectManager.h"
#include "kvnDbFbxSceneDescriptor.h"
#include "kvnFileNames.h"

#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbIdMapping.h"
#include "OdDbTaggedFiler.h"
#include "OdDbMaterial.h"
#include "OdRxClass.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

ODRX_DEFINE_MEMBERS_EX(kvnDbFbxSceneWrapper, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_1015, OdDb::kMRelease0, 3069,
                       OD_T("KVNDBFBXSCENEWRAPPER"),
                       OD_T("kvnDbFbxSceneWrapper|Description: A Wrapper for FBX Scenes supporting skeletal mesh animations"))

namespace
{
FbxManager* s_fbxManager = nullptr;
// Keyed by the canonical absolute path, so files of one name in two folders
// are two scenes.
QMap<QString, FbxScenePtr> s_sceneCache;

// Normals and UVs that differ by no more than this in each component share one vertex.
const double kSplitTolerance = 1e-6;
const double kDefaultDistancePerSecond = 1.5;

QString cacheKey(const QString& path)
{
  const QString canonical = QFileInfo(path).canonicalFilePath();
  // canonicalFilePath is empty for a file that does not exist, so the absolute path stands in.
  return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

// Transposes: FBX keeps the translation in the last row, the drawing matrix in the last column, so
// m[3][0] lands in entry[0][3].
OdGeMatrix3d toOdMatrix(const FbxAMatrix& m)
{
  OdGeMatrix3d r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.entry[i][j] = m[j][i];
  return r;
}

bool differs(const OdGeVector3d& a, const FbxVector4& b)
{
  return std::fabs(a.x - b[0]) > kSplitTolerance || std::fabs(a.y - b[1]) > kSplitTolerance ||
         std::fabs(a.z - b[2]) > kSplitTolerance;
}

bool differsUv(const OdGePoint3d& a, const OdGePoint3d& b)
{
  return std::fabs(a.x - b.x) > kSplitTolerance || std::fabs(a.y - b.y) > kSplitTolerance;
}

// The direct-array position of a corner in a layer, -1 when out of range.
template <class Layer>
int layerPosition(const Layer& layer, int controlPoint, int polygonVertex, int polygon)
{
  // The mapping mode selects which of the three indices counts, and unless the layer is direct,
  // its index array redirects that one. For a layer by polygon vertex, corner 7 reads entry 7 of
  // the index array; a 2 found there is the result if the direct array has at least three entries.
  int i = -1;
  switch (layer.GetMappingMode())
  {
  case eByControlPoint: i = controlPoint; break;
  case eByPolygonVertex: i = polygonVertex; break;
  case eByPolygon: i = polygon; break;
  case eAllSame: i = 0; break;
  default: return -1;
  }
  if (layer.GetReferenceMode() != eDirect)
  {
    if (i < 0 || i >= int(layer.GetIndexArray().size()))
      return -1;
    i = layer.GetIndexArray()[i];
  }
  return i >= 0 && i < int(layer.GetDirectArray().size()) ? i : -1;
}

// Makes the records for face, vertex and edge data and points them at the container's arrays, with
// null for an empty array. The pointers are raw, so this has to run again after an array was
// resized or the container copied.
void pointRecords(kvnDbFbxSceneWrapper::MeshDataContainer& c)
{
  // A record that exists is reused. A copied container must therefore drop its records first, or
  // this would redirect those of the source.
  if (!c.faceData.get())
    c.faceData = OdSharedPtr<OdGiFaceData>(new OdGiFaceData());
  if (!c.vertexData.get())
    c.vertexData = OdSharedPtr<OdGiVertexData>(new OdGiVertexData());
  if (!c.edgeData.get())
    c.edgeData = OdSharedPtr<OdGiEdgeData>(new OdGiEdgeData());
  c.faceData->setTrueColors(c.faceColors.empty() ? nullptr : c.faceColors.data());
  c.faceData->setSelectionMarkers(c.faceSelectionMarkers.empty() ? nullptr : c.faceSelectionMarkers.data());
  c.faceData->setVisibility(c.faceVisibility.empty() ? nullptr : c.faceVisibility.data());
  c.faceData->setNormals(c.faceNormals.empty() ? nullptr : c.faceNormals.data());
  // The cast relies on an object id being laid out as a single stub pointer.
  c.faceData->setMaterials(c.faceMaterials.empty() ? nullptr
                                                   : reinterpret_cast<OdDbStub**>(c.faceMaterials.data()));
  c.faceData->setMappers(c.faceMappers.empty() ? nullptr : c.faceMappers.data());
  c.vertexData->setNormals(c.vertexNormals.empty() ? nullptr : c.vertexNormals.data());
  c.vertexData->setTrueColors(c.vertexColors.empty() ? nullptr : c.vertexColors.data());
  c.vertexData->setMappingCoords(c.vertexMappingCoords.empty() ? nullptr : c.vertexMappingCoords.data());
  c.edgeData->setVisibility(c.edgeVisibility.empty() ? nullptr : c.edgeVisibility.data());
}

OdGeVector3d faceNormal(const std::vector<OdGePoint3d>& vertices, const std::vector<OdInt32>& faceList, int offset,
                        int maxVertices)
{
  // A negative count, which marks a hole in a shell's face list, is read by its size.
  const int s = std::abs(faceList[offset]);
  const int m = maxVertices > 0 ? std::min(s, maxVertices) : s;
  OdGeVector3d n(0, 0, 0);
  for (int i = 0; i < m; ++i)
  {
    const OdGePoint3d& a = vertices[faceList[offset + 1 + i]];
    // The modulo joins the last corner used to the first, also when maxVertices cuts the loop
    // short.
    const OdGePoint3d& b = vertices[faceList[offset + 1 + (i + 1) % m]];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  // Corners without area leave a zero vector, which the picking code treats as a face that cannot
  // be hit.
  if (!n.isZeroLength())
    n.normalize();
  // Newell's sum is negated, so counter-clockwise faces point outward.
  return -n;
}

// The polygons kept (with at least three corners, each within the control
// points, normals and UVs) into the face list, with their corners' normal
// and UV positions.
void keepValidPolygons(FbxMesh* mesh, int n, const FbxLayerElementNormal* normals, const FbxLayerElementUV* uvs,
                       kvnDbFbxSceneWrapper::MeshDataContainer& c, std::vector<int>& kept,
                       std::vector<int>& cornerNormal, std::vector<int>& cornerUv)
{
  const int polygons = mesh->GetPolygonCount();
  kept.reserve(polygons);
  // Room for one count per polygon plus all corners, the most the list can need.
  c.faceList.reserve(mesh->GetPolygonVertexCount() + polygons);
  for (int p = 0; p < polygons; ++p)
  {
    const int size = mesh->GetPolygonSize(p);
    const int first = mesh->GetPolygonVertexIndex(p);
    if (size < 3 || first < 0)
      continue;
    bool valid = true;
    for (int k = 0; k < size && valid; ++k)
    {
      const int v = mesh->GetPolygonVertex(p, k);
      // Checked before v serves as an index into the normal and UV layers below; one bad corner
      // drops the whole polygon.
      valid = v >= 0 && v < n;
      if (valid && normals)
        valid = layerPosition(*normals, v, first + k, p) >= 0;
      if (valid && uvs)
      {
        int t = uvs->GetMappingMode() == eByPolygonVertex ? mesh->GetTextureUVIndex(p, k) : v;
        valid = t >= 0 && layerPosition(*uvs, v, t, p) >= 0;
      }
    }
    if (!valid)
      continue;
    // kept leads from a face back to its polygon in the FBX mesh. The two numberings drift apart
    // after the first dropped polygon, and UVs and materials are still looked up by polygon.
    kept.push_back(p);
    c.faceOffsets.push_back(OdInt32(c.faceList.size()));
    c.faceList.push_back(size);
    // The corner arrays hold no counts, so corner k of face f sits at faceOffsets[f] - f + k. With
    // two triangles the second face has offset 4, and its first corner is entry 4 - 1 = 3.
    for (int k = 0; k < size; ++k)
    {
      const int v = mesh->GetPolygonVertex(p, k);
      c.faceList.push_back(v);
      if (normals)
        cornerNormal.push_back(layerPosition(*normals, v, first + k, p));
      if (uvs)
        cornerUv.push_back(layerPosition(*uvs, v, uvs->GetMappingMode() == eByPolygonVertex ? mesh->GetTextureUVIndex(p, k) : v, p));
    }
  }
}

// The normals: per face, or per vertex with a vertex split where a corner's
// normal differs (in polygon order, so the numbering is the same on every run).
void takeNormals(const FbxLayerElementNormal* normals, int n, int faces, const std::vector<int>& cornerNormal,
                 kvnDbFbxSceneWrapper::MeshDataContainer& c)
{
  // Normals per face are taken over directly. vertexNormals stays empty and no vertex is split.
  if (normals->GetMappingMode() == eByPolygon)
  {
    c.faceNormals.resize(faces);
    odParallelFor(0, faces, [&](int f) {
      const FbxVector4& d = normals->GetDirectArray()[cornerNormal[c.faceOffsets[f] - f]];
      c.faceNormals[f] = OdGeVector3d(d[0], d[1], d[2]);
    }, 0);
    return;
  }
  // The first corner to reach a vertex sets its normal. A later corner with another normal moves
  // to a copy of the vertex, so a cube with 8 control points and flat sides ends with 24 vertices.
  c.vertexNormals.assign(n, OdGeVector3d(0, 0, 0));
  std::vector<bool> set(n, false);
  for (int f = 0; f < faces; ++f)
  {
    const int size = c.faceList[c.faceOffsets[f]];
    for (int k = 0; k < size; ++k)
    {
      const int entry = c.faceOffsets[f] + 1 + k;
      const int v = c.faceList[entry];
      const FbxVector4& d = normals->GetDirectArray()[cornerNormal[c.faceOffsets[f] - f + k]];
      if (!set[v])
      {
        c.vertexNormals[v] = OdGeVector3d(d[0], d[1], d[2]);
        set[v] = true;
        continue;
      }
      if (!differs(c.vertexNormals[v], d))
        continue;
      int reuse = -1;
      // Looks among the copies made so far before adding one, so corners with equal normals share
      // a vertex.
      for (int s : c.coincidentVertices.value(v))
        if (!differs(c.vertexNormals[s], d))
          reuse = s;
      if (reuse < 0)
      {
        reuse = int(c.vertices.size());
        // Copies are listed under their control point; takeUvs searches the same list and adds to
        // it.
        c.coincidentVertices[v].append(reuse);
        // vertices and vertexNormals grow together, so one index serves both.
        c.vertices.push_back(c.vertices[v]);
        c.vertexNormals.push_back(OdGeVector3d(d[0], d[1], d[2]));
      }
      c.faceList[entry] = reuse;
    }
  }
}

// The UVs per vertex, a vertex split where a corner's UV differs.
void takeUvs(FbxMesh* mesh, const FbxLayerElementUV* uvs, int faces, const std::vector<int>& kept,
             const std::vector<int>& cornerUv, kvnDbFbxSceneWrapper::MeshDataContainer& c)
{
  // Sized after the normals were split, so the copies have their own slot. The start value remains
  // on vertices that no kept corner uses.
  c.vertexMappingCoords.assign(c.vertices.size(), OdGePoint3d(0, 0, 1));
  std::vector<bool> set(c.vertices.size(), false);
  for (int f = 0; f < faces; ++f)
  {
    const int size = c.faceList[c.faceOffsets[f]];
    for (int k = 0; k < size; ++k)
    {
      const int entry = c.faceOffsets[f] + 1 + k;
      const int l = c.faceList[entry];
      const FbxVector2& d = uvs->GetDirectArray()[cornerUv[c.faceOffsets[f] - f + k]];
      // FBX counts V from the bottom and the drawing from the top: 0.25 becomes 0.75.
      const OdGePoint3d uv(d[0], 1.0 - d[1], 0.0);
      if (!set[l])
      {
        c.vertexMappingCoords[l] = uv;
        set[l] = true;
        continue;
      }
      if (!differsUv(c.vertexMappingCoords[l], uv))
        continue;
      // The face list may already name a copy here, while copies are listed under the control
      // point, so that point is read from the mesh again through kept.
      const int cp = mesh->GetPolygonVertex(kept[f], k);
      int reuse = -1;
      for (int s : c.coincidentVertices.value(cp))
        if (set[s] && !differsUv(c.vertexMappingCoords[s], uv) &&
            (c.vertexNormals.empty() || c.vertexNormals[s] == c.vertexNormals[l]))
          reuse = s;
      if (reuse < 0)
      {
        reuse = int(c.vertices.size());
        c.coincidentVertices[cp].append(reuse);
        // The new vertex keeps the normal of the one it was split from, and set grows along with
        // the vertices to stay parallel.
        c.vertices.push_back(c.vertices[cp]);
        if (!c.vertexNormals.empty())
          c.vertexNormals.push_back(c.vertexNormals[l]);
        c.vertexMappingCoords.push_back(uv);
        set.push_back(true);
      }
      c.faceList[entry] = reuse;
    }
  }
}

// Materials from the visiting node's list; a box mapper per face without UVs.
void takeMaterials(FbxNode* node, FbxMesh* mesh, int faces, const std::vector<int>& kept,
                   kvnDbFbxSceneWrapper::MeshDataContainer& c, const kvnDbFbxSceneWrapper::MaterialResolver& resolver)
{
  if (const FbxLayerElementMaterial* materials = mesh->GetElementMaterial(0))
  {
    // The indices refer to the material list of the node and not of the mesh, which is why the
    // node is passed in.
    const std::vector<int>& index = materials->GetIndexArray();
    if (materials->GetMappingMode() == eAllSame)
      c.faceMaterials.assign(faces, resolver(index.empty() ? nullptr : node->GetMaterial(index[0])));
    else
    {
      c.faceMaterials.resize(faces);
      for (int f = 0; f < faces; ++f)
      {
        // Looked up by polygon and not by face: if polygon 1 was dropped, face 1 is polygon 2. A
        // polygon beyond the index array asks the resolver for null.
        const int p = kept[f];
        c.faceMaterials[f] = resolver(p < int(index.size()) ? node->GetMaterial(index[p]) : nullptr);
      }
    }
  }
  // Without UVs a texture has no coordinates to follow, so the faces get a tiled box projection.
  if (c.vertexMappingCoords.empty())
  {
    OdGiMapper box;
    box.setProjection(OdGiMapper::kBox);
    box.setUTiling(OdGiMapper::kTile);
    box.setVTiling(OdGiMapper::kTile);
    box.setAutoTransform(OdGiMapper::kNone);
    c.faceMappers.assign(faces, box);
  }
}

// One mesh into a fresh container. Polygons with an index outside the
// control points, normals or UVs are dropped; the rest of the mesh loads.
void extractMesh(FbxNode* node, FbxMesh* mesh, kvnDbFbxSceneWrapper::MeshDataContainer& c,
                 const kvnDbFbxSceneWrapper::MaterialResolver& resolver)
{
  // The order of the steps matters: polygons are filtered first, normals split vertices before UVs
  // do, the vertex-to-face table comes after both splits, and the records are pointed last, once
  // the arrays have stopped moving.
  const int n = mesh->GetControlPointsCount();
  const FbxVector4* points = mesh->GetControlPoints();
  c.vertices.resize(n);
  // The array has its full size before the parallel loop, and each index writes its own element.
  odParallelFor(0, n, [&](int i) {
    c.vertices[i] = OdGePoint3d(points[i][0], points[i][1], points[i][2]);
  }, 0);

  const FbxLayerElementNormal* normals = nullptr;
  for (int l = 0; l < mesh->GetElementNormalCount() && !normals; ++l)
    if (mesh->GetElementNormal(l)->GetMappingMode() != eNone)
      normals = mesh->GetElementNormal(l);
  const FbxLayerElementUV* uvs = mesh->GetElementUVCount() > 0 ? mesh->GetElementUV(0) : nullptr;
  // Other UV mappings are ignored, and the mesh then gets the box projection like one without UVs.
  if (uvs && uvs->GetMappingMode() != eByControlPoint && uvs->GetMappingMode() != eByPolygonVertex)
    uvs = nullptr;

  // Corners of the kept polygons, with their normal and UV positions.
  std::vector<int> kept;
  std::vector<int> cornerNormal, cornerUv;
  keepValidPolygons(mesh, n, normals, uvs, c, kept, cornerNormal, cornerUv);
  const int faces = int(kept.size());
  // The list length less one count per face is the number of corners, hence of edges: two
  // triangles give 8 - 2 = 6 entries.
  c.edgeVisibility.assign(c.faceList.size() - faces, 2);

  // Vertices split where a corner's normal or UV differs.
  if (normals)
    takeNormals(normals, n, faces, cornerNormal, c);
  // Picking needs a normal per face even when the mesh brings vertex normals. Later UV splits copy
  // positions unchanged, so these normals stay valid.
  if (c.faceNormals.empty())
    kvnFbx::computeFaceNormals(c);
  if (uvs)
    takeUvs(mesh, uvs, faces, kept, cornerUv, c);
  if (!c.vertexNormals.empty())
    kvnFbx::buildVertexFaces(c);
  takeMaterials(node, mesh, faces, kept, c, resolver);
  pointRecords(c);
}

void extractNode(FbxNode* node, kvnDbFbxSceneWrapper::MeshDataContainers& containers,
                 const kvnDbFbxSceneWrapper::MaterialResolver& resolver, int depth)
{
  // The depth limit bounds the recursion; nodes further down are left out.
  if (!node || depth > 1000)
    return;
  if (node->GetAttributeType() == FbxNodeAttribute::eMesh && node->GetMesh())
  {
    FbxMesh* mesh = node->GetMesh();
    const quint64 key = mesh->GetUniqueID();
    // The lookup inserts an empty pointer for a new mesh, and that empty pointer shows that the
    // mesh is met for the first time.
    OdSharedPtr<kvnDbFbxSceneWrapper::MeshDataContainer>& c = containers[key];
    const bool first = !c.get();
    if (first)
      c = OdSharedPtr<kvnDbFbxSceneWrapper::MeshDataContainer>(new kvnDbFbxSceneWrapper::MeshDataContainer());
    c->node = node;
    // The geometric offset moves only this node's mesh.
    c->nodeTransform = toOdMatrix(node->geometricTransform() * node->EvaluateGlobalTransform());
    // An instanced mesh is extracted once; later nodes only take it over.
    if (first)
      extractMesh(node, mesh, *c, resolver);
  }
  for (int i = 0; i < node->GetChildCount(); ++i)
    extractNode(node->GetChild(i), containers, resolver, depth + 1);
}
}

namespace kvnFbx
{
// Numbers the faces from 1 across all containers in key order. faceOfMarker undoes this with the
// same walk: if the first container has 10 faces, marker 11 is face 0 of the second. Run it again
// when faces are added or removed.
void numberFaceMarkers(kvnDbFbxSceneWrapper::MeshDataContainers& containers)
{
  OdGsMarker marker = 1;
  for (auto it = containers.begin(); it != containers.end(); ++it)
  {
    kvnDbFbxSceneWrapper::MeshDataContainer* c = it.value().get();
    if (!c)
      continue;
    c->faceSelectionMarkers.resize(c->faceOffsets.size());
    for (OdGsMarker& m : c->faceSelectionMarkers)
      m = marker++;
    // The resize may have moved the array the record points to.
    if (c->faceData.get())
      c->faceData->setSelectionMarkers(c->faceSelectionMarkers.empty() ? nullptr : c->faceSelectionMarkers.data());
  }
}

QString validSymbolName(const QString& text) { return toValidFileName(text); }

OdString validSymbolName(const OdString& text)
{
  return OdString::fromQString(validSymbolName(text.toQString()));
}

QString sceneNameOf(const QString& path)
{
  // Takes the extension off in any case: robot.FBX gives robot.
  QString name = QFileInfo(path).fileName();
  name.remove(QStringLiteral(".fbx"), Qt::CaseInsensitive);
  return name;
}

void extractNodeMeshes(FbxNode* node, kvnDbFbxSceneWrapper::MeshDataContainers& containers,
                       const kvnDbFbxSceneWrapper::MaterialResolver& resolver)
{
  extractNode(node, containers, resolver, 0);
}

// For code elsewhere that changes a container's arrays and has to point its records again.
void pointContainerRecords(kvnDbFbxSceneWrapper::MeshDataContainer& c)
{
  pointRecords(c);
}

void computeFaceNormals(kvnDbFbxSceneWrapper::MeshDataContainer& c)
{
  const int faces = int(c.faceOffsets.size());
  c.faceNormals.resize(faces);
  odParallelFor(0, faces, [&](int i) {
    // The first nine corners are enough for the normal of a long polygon and bound the work per
    // face.
    c.faceNormals[i] = faceNormal(c.vertices, c.faceList, c.faceOffsets[i], 9);
  }, 0);
}

// Turns the face list round: for each vertex, the faces that use it, in ascending order. It covers
// the vertices present at the call, so it goes stale when another vertex is split.
void buildVertexFaces(kvnDbFbxSceneWrapper::MeshDataContainer& c)
{
  c.vertexFaces.assign(c.vertices.size(), std::vector<int>());
  for (size_t f = 0; f < c.faceOffsets.size(); ++f)
  {
    const int offset = c.faceOffsets[f];
    const int size = std::abs(c.faceList[offset]);
    for (int k = 0; k < size; ++k)
      c.vertexFaces[c.faceList[offset + 1 + k]].push_back(int(f));
  }
}
}

// The five times are allocated here and dereferenced without a check elsewhere, so they must not
// be left null.
kvnDbFbxSceneWrapper::kvnDbFbxSceneWrapper()
  : m_startTime(new FbxTime(0)),
    m_stopTime(new FbxTime(0)),
    m_currentTime(new FbxTime(0)),
    m_cacheStartTime(new FbxTime(0)),
    m_cacheStopTime(new FbxTime(0))
{
}

kvnDbFbxSceneWrapper::~kvnDbFbxSceneWrapper() = default;

void kvnDbFbxSceneWrapper::initFBXManager()
{
  if (s_fbxManager)
    return;
  s_fbxManager = FbxManager::Create();
  s_fbxManager->SetIOSettings(FbxIOSettings::Create(s_fbxManager, "IOSRoot"));
}

void kvnDbFbxSceneWrapper::destroyFBXManager()
{
  // Only the cache's references go: a scene that a live wrapper holds dies
  // with that wrapper.
  s_sceneCache = QMap<QString, FbxScenePtr>();
  if (s_fbxManager)
  {
    s_fbxManager->UnloadPlugins();
    s_fbxManager->Destroy();
    // Lets hasFBXManager answer false and a later initFBXManager create a new manager.
    s_fbxManager = nullptr;
  }
}

bool kvnDbFbxSceneWrapper::hasFBXManager()
{
  return s_fbxManager != nullptr;
}

// Null when no scene is cached for that file. It does not load one.
FbxScenePtr kvnDbFbxSceneWrapper::cachedScene(const QString& path)
{
  return s_sceneCache.value(cacheKey(path));
}

OdString kvnDbFbxSceneWrapper::getSourceFile() const
{
  assertReadEnabled();
  return m_sourceFile;
}

QString kvnDbFbxSceneWrapper::sceneName() const
{
  return kvnFbx::sceneNameOf(m_sourceFile.toQString());
}

// Points the wrapper at a file and loads it. False means that a load was tried and failed. A file
// that is not found, or no manager, still gives true with m_scene empty, so a caller that needs
// the scene has to test m_scene, as setCurrentAnimStack does.
bool kvnDbFbxSceneWrapper::setSourceFile(const OdString& path)
{
  assertWriteEnabled();
  // The old scene goes first, so no failure can leave the wrapper with a scene of another file.
  // The mesh containers stay until loadFile replaces or clears them.
  m_scene.reset();
  m_lastLoadError.clear();
  m_sourceFile = path;
  QString p = path.toQString();
  const QString fileName = QFileInfo(p).fileName();
  OdDbDatabase* pDb = database();

  // The search goes from the path as given to the drawing's own folder and then to the project.
  // m_sourceFile changes only when a step finds the file, so a missing file keeps the name it was
  // given.
  if (!QFileInfo::exists(p) && pDb && !pDb->getFilename().isEmpty())
  {
    p = QFileInfo(pDb->getFilename().toQString()).absolutePath() + QLatin1Char('/') + fileName;
    if (QFileInfo::exists(p))
      m_sourceFile = OdString::fromQString(p);
  }
  IkvnProjectManager* pm = getProjectManager();
  if (pm && !QFileInfo::exists(p))
  {
    p = pm->projectPathFor(fileName, 2, pDb);
    if (QFileInfo::exists(p))
      m_sourceFile = OdString::fromQString(p);
  }

  bool failed = false;
  if (s_fbxManager && QFileInfo::exists(p))
  {
    const QByteArray utf8 = p.toUtf8();
    FbxImporter* importer = FbxImporter::Create(s_fbxManager, "");
    int format = s_fbxManager->DetectReaderFileFormat(utf8.constData());
    // When detection fails, the binary FBX reader gets a try before the load is given up.
    if (format < 0)
      format = s_fbxManager->FindReaderIDByDescription("FBX binary (*.fbx)");
    if (!importer->Initialize(utf8.constData(), format, nullptr))
    {
      m_lastLoadError = QString::fromUtf8(importer->GetStatus().Buffer());
      failed = true;
    }
    else
    {
      const QString key = cacheKey(p);
      FbxScenePtr scene = FbxScene::Create(s_fbxManager, kvnFbx::sceneNameOf(path.toQString()).toUtf8().constData());
      // Set before loadFile, which imports into m_scene. It also keeps setCurrentAnimStack, called
      // during the load, from seeing no scene and starting setSourceFile again.
      m_scene = scene;
      s_sceneCache[key] = scene;
      if (loadFile(importer))
        invalidateMesh();
      else
      {
        // An exception caught in loadFile has left its own message; otherwise the importer's
        // status explains the failure.
        if (m_lastLoadError.isEmpty())
          m_lastLoadError = QString::fromUtf8(importer->GetStatus().Buffer());
        // Removes the entry only if it is still the scene created here.
        if (s_sceneCache.value(key) == scene)
          s_sceneCache.remove(key);
        m_scene.reset();
        failed = true;
      }
    }
    importer->Destroy();
  }

  // A copy into the project's objects folder; the source path names the copy
  // only when it exists.
  if (pm && pm->isProjectOpen() && QFileInfo::exists(p) && !pm->isInProject(p))
  {
    // A file of that name already in the project is kept and used, not overwritten.
    const QString copy = pm->projectPathFor(fileName, 2, pDb);
    if (!copy.isEmpty() && !QFileInfo::exists(copy))
      pm->addFileToProject(p, pm->drawingPathForKind(2, pDb, true));
    if (!copy.isEmpty() && QFileInfo::exists(copy))
      m_sourceFile = OdString::fromQString(copy);
  }
  // loadFile registered the wrapper before the copy was made. Registering again brings the final
  // path into the descriptor.
  registerInDbDictionary();
  return !failed;
}

// Imports into m_scene, which setSourceFile has set, and rebuilds the wrapper's state from it.
// Exceptions end here: they become m_lastLoadError and a false result, and the lists taken from
// the scene are emptied.
bool kvnDbFbxSceneWrapper::loadFile(FbxImporter* importer)
{
  try
  {
    assertWriteEnabled();
    if (!m_scene || !importer->Import(m_scene.get()))
      return false;
    FbxScene& scene = *m_scene;
    // Axes and units are converted before anything is extracted, so the node transforms read below
    // are already Z-up and in metres.
    if (scene.GetAxisSystem() != FbxAxisSystem::zUpRightHanded())
      scene.ConvertAxisSystem(FbxAxisSystem::zUpRightHanded());
    // The unit factor counts centimetres, so 100 stands for metres.
    if (scene.GetSystemUnitScaleFactor() != 100.0)
      scene.ConvertToMetres();

    std::vector<FbxString> names;
    scene.FillAnimStackNameArray(names);
    const QVector<FbxString> stacks(names.begin(), names.end());
    // A read wrapper keeps its filed hints when the file has the same stacks.
    if (stacks != m_animStackNames || m_distancePerSecondHints.size() != stacks.size())
      m_distancePerSecondHints = QVector<double>(stacks.size(), kDefaultDistancePerSecond);
    // Assigned after the comparison with the old names and before registering, which returns at
    // once while the list is empty.
    m_animStackNames = stacks;
    registerInDbDictionary();

    m_meshDataContainers.clear();
    // Lives for one load. The resolver is asked once per face, but a material shared by thousands
    // of faces is looked up or created once.
    QHash<FbxSurfaceMaterial*, OdDbObjectId> resolved;
    MaterialResolver resolver = [this, &resolved](FbxSurfaceMaterial* material) {
      if (!material)
        return OdDbObjectId();
      auto it = resolved.find(material);
      if (it != resolved.end())
        return it.value();
      const OdDbObjectId id = getOrCreateOdMaterial(material);
      resolved.insert(material, id);
      return id;
    };
    m_poseNames = poseNamesOf(scene);
    // A negative index becomes the first stack. The result is not needed, since a file without
    // animations loads as well. It comes before the extraction because that evaluates node
    // transforms, which depend on the current stack.
    setCurrentAnimStack(std::max(m_currentAnimStackIndex, 0));
    if (m_currentPoseIndex < 0)
    {
      m_currentPoseIndex = 0;
      invalidateMesh();
    }
    kvnFbx::extractNodeMeshes(scene.GetRootNode(), m_meshDataContainers, resolver);
    // Needs all containers in place, since the numbers run on from one mesh to the next.
    kvnFbx::numberFaceMarkers(m_meshDataContainers);
    invalidateMesh();
    return true;
  }
  catch (const OdError& e)
  {
    m_lastLoadError = e.description().toQString();
  }
  catch (const std::exception& e)
  {
    m_lastLoadError = QString::fromUtf8(e.what());
  }
  catch (...)
  {
    m_lastLoadError = QStringLiteral("unexpected error");
  }
  m_meshDataContainers.clear();
  m_animStackNames.clear();
  m_distancePerSecondHints.clear();
  m_poseNames.clear();
  // The layer belongs to the scene, which setSourceFile drops after a failure.
  m_currentAnimLayer = nullptr;
  return false;
}

void kvnDbFbxSceneWrapper::invalidateMesh()
{
  // Asking for write access marks the entity as modified, so its graphics are made again.
  assertWriteEnabled();
}

const kvnDbFbxSceneWrapper::MeshDataContainers& kvnDbFbxSceneWrapper::getMeshDataContainers() const
{
  return m_meshDataContainers;
}

// A caller that resizes an array in a container has to call pointContainerRecords for it
// afterwards.
kvnDbFbxSceneWrapper::MeshDataContainers& kvnDbFbxSceneWrapper::meshDataContainersForWrite()
{
  assertWriteEnabled();
  return m_meshDataContainers;
}

const OdGeMatrix3d& kvnDbFbxSceneWrapper::getTransform() const
{
  return m_transform;
}

void kvnDbFbxSceneWrapper::getMaterialsImportOptions(bool& b0, bool& b1, bool& b2, bool& b3, bool& b4) const
{
  assertReadEnabled();
  // b0 switches the creation of materials; b1 to b4 are handed to the physics materials module as
  // its matching and map options.
  b0 = m_materialsImportOptions[0];
  b1 = m_materialsImportOptions[1];
  b2 = m_materialsImportOptions[2];
  b3 = m_materialsImportOptions[3];
  b4 = m_materialsImportOptions[4];
}

void kvnDbFbxSceneWrapper::setMaterialsImportOptions(bool b0, bool b1, bool b2, bool b3, bool b4)
{
  assertWriteEnabled();
  m_materialsImportOptions[0] = b0;
  m_materialsImportOptions[1] = b1;
  m_materialsImportOptions[2] = b2;
  m_materialsImportOptions[3] = b3;
  m_materialsImportOptions[4] = b4;
}

bool kvnDbFbxSceneWrapper::drawMesh() const
{
  assertReadEnabled();
  return m_drawMesh;
}

void kvnDbFbxSceneWrapper::setDrawMesh(bool draw)
{
  assertWriteEnabled();
  m_drawMesh = draw;
}

bool kvnDbFbxSceneWrapper::drawSkeleton() const
{
  assertReadEnabled();
  return m_drawSkeleton;
}

void kvnDbFbxSceneWrapper::setDrawSkeleton(bool draw)
{
  assertWriteEnabled();
  m_drawSkeleton = draw;
}

namespace
{
OdString toOdText(const FbxString& name)
{
  const QString text = QString::fromUtf8(name.Buffer());
  return kvnToOdString(text);
}

// The nearest whole frame at the default 30 frames per second, in ms.
qint64 frameMilliseconds(const FbxTime& t)
{
  // 1.234 s is 37.02 frames, rounded to 37, which gives 1233 ms.
  const double frames = std::round(t.GetSecondDouble() * 30.0);
  FbxTime rounded;
  rounded.SetSecondDouble(frames / 30.0);
  return rounded.GetMilliSeconds();
}
}

OdArray<OdString> kvnDbFbxSceneWrapper::getAnimationNames() const
{
  OdArray<OdString> names;
  for (const FbxString& name : m_animStackNames)
    names.append(toOdText(name));
  return names;
}

OdString kvnDbFbxSceneWrapper::getAnimationName(int index) const
{
  return index >= 0 && index < m_animStackNames.size() ? toOdText(m_animStackNames[index]) : OdString();
}

QVector<FbxString> kvnDbFbxSceneWrapper::poseNamesOf(FbxScene& scene)
{
  QVector<FbxString> names;
  for (int i = 0; i < scene.GetPoseCount(); ++i)
    if (FbxPose* pose = scene.GetPose(i))
      names.append(pose->GetName());
  return names;
}

OdArray<OdString> kvnDbFbxSceneWrapper::getPoses() const
{
  OdArray<OdString> names;
  for (const FbxString& name : m_poseNames)
    names.append(toOdText(name));
  return names;
}

int kvnDbFbxSceneWrapper::getCurrentAnimationStack() const
{
  return m_currentAnimStackIndex;
}

int kvnDbFbxSceneWrapper::getCurrentPoseIndex() const
{
  return m_currentPoseIndex;
}

// Makes a stack current, sets the time span from it and moves the current time to the start. An
// index outside the list is refused before anything changes.
bool kvnDbFbxSceneWrapper::setCurrentAnimStack(int index)
{
  assertWriteEnabled();
  if (m_animStackNames.isEmpty() || index < 0 || index >= m_animStackNames.size())
    return false;
  // Stored before a possible load, because loadFile makes the stack at this index current.
  m_currentAnimStackIndex = index;
  if (!m_scene)
  {
    if (m_sourceFile.isEmpty())
      return false;
    setSourceFile(m_sourceFile);
    // The load may have replaced the stack names, so the index is checked against the new list.
    if (!m_scene || index >= m_animStackNames.size())
      return false;
  }
  FbxAnimStack* stack = m_scene->FindAnimStack(m_animStackNames[index]);
  if (!stack)
    return false;
  m_currentAnimLayer = stack->GetLayer(0);
  m_scene->SetCurrentAnimationStack(stack);
  FbxTimeSpan span;
  // A stack without take info of its own falls back to the scene's default timeline.
  if (!m_scene->GetTakeInfo(m_animStackNames[index], span))
    span = m_scene->GetTimelineDefaultTimeSpan();
  *m_startTime = span.GetStart();
  *m_stopTime = span.GetStop();
  // The cache range can widen the span but not narrow it: 0 to 2000 ms with a cache of 500 to 3000
  // ms gives 0 to 3000 ms.
  if (*m_cacheStartTime < *m_startTime)
    *m_startTime = *m_cacheStartTime;
  if (*m_stopTime < *m_cacheStopTime)
    *m_stopTime = *m_cacheStopTime;
  *m_currentTime = *m_startTime;
  invalidateMesh();
  return true;
}

// Moves the animation to a time and updates the vertices. Nothing happens while the span is empty
// or when the time is already current. The time is not held to the start and stop of the stack.
void kvnDbFbxSceneWrapper::setCurrentTime(long long milliseconds)
{
  assertWriteEnabled();
  if (!(*m_startTime < *m_stopTime))
    return;
  // Kept where the time in ticks, and a frame of it, stay within 64 bits.
  const long long limit = std::numeric_limits<int64_t>::max() / FbxTime::kTicksPerMillisecond / 2;
  milliseconds = std::max(-limit, std::min(limit, milliseconds));
  if (milliseconds == m_currentTime->GetMilliSeconds())
    return;
  // Loading makes the stack current again, which starts it: load first.
  if (!m_scene && !m_sourceFile.isEmpty())
    setSourceFile(m_sourceFile);
  m_currentTime->Set(milliseconds * FbxTime::kTicksPerMillisecond);
  updateMeshVertices();
  invalidateMesh();
}

bool kvnDbFbxSceneWrapper::setCurrentPoseIndex(int index)
{
  assertWriteEnabled();
  if (index == m_currentPoseIndex)
    return true;
  // The load comes before the assignment, since loadFile replaces a negative pose index with 0.
  if (!m_scene && !m_sourceFile.isEmpty())
    setSourceFile(m_sourceFile);
  m_currentPoseIndex = index;
  invalidateMesh();
  return true;
}

double kvnDbFbxSceneWrapper::getAnimationDistancePerSecondHint(int index) const
{
  return index >= 0 && index < m_distancePerSecondHints.size() ? m_distancePerSecondHints[index]
                                                                : kDefaultDistancePerSecond;
}

void kvnDbFbxSceneWrapper::setDistancePerMeterHint(int index, double hint)
{
  assertWriteEnabled();
  // Filled up with defaults first, so that a stack in the list has a slot to write to; an index
  // beyond it is ignored.
  while (m_distancePerSecondHints.size() < m_animStackNames.size())
    m_distancePerSecondHints.append(kDefaultDistancePerSecond);
  if (index >= 0 && index < m_distancePerSecondHints.size())
    m_distancePerSecondHints[index] = hint;
}

namespace
{
// The container and face of a marker, walking the containers in key order.
template <class Map>
auto faceOfMarker(Map& containers, OdGsMarker marker, int& face) -> decltype(containers.begin().value().get())
{
  // The reverse of numberFaceMarkers. Null means that the marker belongs to no face, and face is
  // then left as it was.
  long long index = (long long)marker - 1;
  if (index < 0)
    return nullptr;
  for (auto it = containers.begin(); it != containers.end(); ++it)
  {
    auto* c = it.value().get();
    if (!c)
      continue;
    const long long count = (long long)c->faceOffsets.size();
    if (index < count)
    {
      face = int(index);
      return c;
    }
    index -= count;
  }
  return nullptr;
}
}

bool kvnDbFbxSceneWrapper::supportGsMarkerMaterial(OdGsMarker marker) const
{
  assertReadEnabled();
  int face = 0;
  return faceOfMarker(m_meshDataContainers, marker, face) != nullptr;
}

OdDbObjectId kvnDbFbxSceneWrapper::getGsMarkerMaterial(OdGsMarker marker) const
{
  assertReadEnabled();
  int face = 0;
  const MeshDataContainer* c = faceOfMarker(m_meshDataContainers, marker, face);
  // A face without a stored material gives a null id, the same answer as a marker without a face.
  if (!c || face >= int(c->faceMaterials.size()))
    return OdDbObjectId();
  return c->faceMaterials[face];
}

OdResult kvnDbFbxSceneWrapper::setGsMarkerMaterial(OdGsMarker marker, const OdDbObjectId& materialId)
{
  assertWriteEnabled();
  int face = 0;
  MeshDataContainer* c = faceOfMarker(m_meshDataContainers, marker, face);
  if (!c)
    return eInvalidInput;
  // Stored data may have no material list yet: it takes the entity's
  // material on every other face.
  if (c->faceMaterials.size() != c->faceOffsets.size())
  {
    c->faceMaterials.resize(c->faceOffsets.size());
    // The resize moved the array, and the face record would otherwise keep its old pointer. The
    // assignment below writes in place and needs no such step.
    pointRecords(*c);
  }
  c->faceMaterials[face] = materialId;
  return eOk;
}

QStringList kvnDbFbxSceneWrapper::getAnimations() const
{
  QStringList names;
  for (const FbxString& name : m_animStackNames)
    names.append(QString::fromUtf8(name.Buffer()));
  return names;
}

int kvnDbFbxSceneWrapper::getCurrentAnimationIndex() const
{
  return m_currentAnimStackIndex;
}

void kvnDbFbxSceneWrapper::setCurrentAnimationIndex(int index)
{
  setCurrentAnimStack(index);
}

OdInt32 kvnDbFbxSceneWrapper::getCurrentAnimationTime() const
{
  return OdInt32(m_currentTime->GetMilliSeconds());
}

OdInt32 kvnDbFbxSceneWrapper::getCurrentAnimationTotalTime() const
{
  // Both ends are rounded to frames before the subtraction: 0 s to 1.99 s is 59.7 frames, counted
  // as 60, so 2000 ms.
  return OdInt32(frameMilliseconds(*m_stopTime) - frameMilliseconds(*m_startTime));
}

void kvnDbFbxSceneWrapper::setCurrentAnimationTime(OdInt32 milliseconds)
{
  setCurrentTime(milliseconds);
}

void kvnDbFbxSceneWrapper::setOwnerId(OdDbObjectId ownerId)
{
  OdDbEntity::setOwnerId(ownerId);
  // While the wrapper had no id or database, earlier registrations returned without an entry.
  // Getting an owner is the occasion to make up for it.
  registerInDbDictionary();
}

OdResult kvnDbFbxSceneWrapper::subErase(bool erasing)
{
  // The base class decides first; if it refuses, the descriptor entry stays untouched. Taking an
  // erase back registers the wrapper again.
  const OdResult res = OdDbEntity::subErase(erasing);
  if (res != eOk)
    return res;
  if (erasing)
  {
    unregisterFromDbDictionary();
    m_currentAnimLayer = nullptr;
  }
  else
    registerInDbDictionary();
  return res;
}

OdResult kvnDbFbxSceneWrapper::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  // The new transform goes on the left and so acts after the earlier ones. The vertices stay in
  // mesh coordinates.
  m_transform = xform * m_transform;
  return eOk;
}

// Cloning within one drawing is left to the base class. For another drawing the loaded state is
// carried over, materials are matched or copied, and the clone gets its own descriptor there.
OdDbObjectPtr kvnDbFbxSceneWrapper::subWblockClone(OdDbIdMapping& idMap, OdDbObject* pOwner, bool bPrimary) const
{
  assertReadEnabled();
  OdDbDatabase* pDest = idMap.destDb();
  if (!pDest)
    throw OdError(eNoDatabase);
  if (pDest == database())
    return OdDbEntity::subWblockClone(idMap, pOwner, bPrimary);
  OdDbObjectPtr pObject = OdDbEntity::subWblockClone(idMap, pOwner, bPrimary);
  kvnDbFbxSceneWrapper* pClone = dynamic_cast<kvnDbFbxSceneWrapper*>(pObject.get());
  if (!pClone)
    return pObject;

  // The loaded state goes along; the containers are copied, their records
  // pointed at the copies' own arrays.
  pClone->m_scene = m_scene;
  pClone->m_sourceFile = m_sourceFile;
  std::copy(m_materialsImportOptions, m_materialsImportOptions + 5, pClone->m_materialsImportOptions);
  pClone->m_currentPoseIndex = m_currentPoseIndex;
  pClone->m_currentAnimStackIndex = m_currentAnimStackIndex;
  // The layer pointer stays valid in the clone because both wrappers hold the same scene.
  pClone->m_currentAnimLayer = m_currentAnimLayer;
  pClone->m_animStackNames = m_animStackNames;
  pClone->m_poseNames = m_poseNames;
  pClone->m_distancePerSecondHints = m_distancePerSecondHints;
  *pClone->m_startTime = *m_startTime;
  *pClone->m_stopTime = *m_stopTime;
  *pClone->m_currentTime = *m_currentTime;
  *pClone->m_cacheStartTime = *m_cacheStartTime;
  *pClone->m_cacheStopTime = *m_cacheStopTime;
  pClone->m_transform = m_transform;
  pClone->m_drawMesh = m_drawMesh;
  pClone->m_drawSkeleton = m_drawSkeleton;
  pClone->m_meshDataContainers.clear();
  for (auto it = m_meshDataContainers.begin(); it != m_meshDataContainers.end(); ++it)
  {
    if (!it.value().get())
      continue;
    OdSharedPtr<MeshDataContainer> copy(new MeshDataContainer(*it.value()));
    // The member-wise copy shares the record objects of the source. Dropping them makes
    // pointRecords create new ones instead of redirecting the source's.
    copy->faceData = OdSharedPtr<OdGiFaceData>();
    copy->vertexData = OdSharedPtr<OdGiVertexData>();
    copy->edgeData = OdSharedPtr<OdGiEdgeData>();
    pointRecords(*copy);
    pClone->m_meshDataContainers.insert(it.key(), copy);
  }

  // Materials: the destination's of the same name, else a copy under it.
  OdDbDictionaryPtr pMaterials = pDest->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
  for (auto it = pClone->m_meshDataContainers.begin(); it != pClone->m_meshDataContainers.end(); ++it)
  {
    MeshDataContainer& c = *it.value();
    for (OdDbObjectId& id : c.faceMaterials)
    {
      // Null ids and ids already in the destination need no translation.
      if (!id.isValid() || id.database() == pDest)
        continue;
      OdDbMaterialPtr pSource = OdDbMaterial::cast(id.openObject(OdDb::kForRead));
      if (pSource.isNull())
        continue;
      const OdString name = pSource->name();
      // This also serves repeated materials: the first face with Steel copies it, and the next one
      // finds the name taken and uses that copy.
      if (pMaterials->has(name))
      {
        id = pMaterials->getAt(name);
        continue;
      }
      OdDbObjectPtr pCopy = OdDbObject::cast(pSource->isA()->create());
      pDest->addOdDbObject(pCopy);
      OdDbWblockCloneFilerPtr pFiler = OdDbWblockCloneFiler::createObject(&idMap);
      pSource->dwgOut(pFiler);
      // Writing left the filer at its end, so it goes back to the start before the copy reads.
      pFiler->seek(0, OdDb::kSeekFromStart);
      pCopy->dwgIn(pFiler);
      const OdDbObjectId copyId = pMaterials->setAt(name, pCopy);
      // Records the copy in the map, so that other references to the source material are
      // translated to it as well.
      idMap.assign(OdDbIdPair(id, copyId, true, bPrimary, true));
      // The ids read into the copy still belong to the source drawing until the references have
      // been processed.
      pCopy->setOdDbObjectIdsInFlux();
      pFiler->defaultProcessReferences();
      id = copyId;
    }
  }
  // Waits until the animation names are in place, because without them nothing is registered.
  pClone->registerInDbDictionary();
  return pObject;
}

// Has to give the same key at registering and unregistering, or the entry would not be found
// again. With handle 2F the fallback is _kvnDbFbxSceneWrapper_2F.
OdString kvnDbFbxSceneWrapper::dictionaryKey() const
{
  const OdDbObjectId id = objectId();
  if (id.isNull())
    return OdString();
  QString key;
  if (IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>())
    key = app->objectReference(id);
  // Hosts without drawing identities still key each wrapper apart.
  if (key.isEmpty())
    key = QStringLiteral("_kvnDbFbxSceneWrapper_") + id.getHandle().ascii().toQString();
  return OdString::fromQString(key);
}

// Creates or updates the wrapper's descriptor. Nothing is done without a database, an id or
// animations, so a scene without animation stacks has no entry. An entry of a foreign class under
// either name throws.
void kvnDbFbxSceneWrapper::registerInDbDictionary()
{
  OdDbDatabase* pDb = database();
  if (!pDb || objectId().isNull() || m_animStackNames.isEmpty())
    return;
  OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForRead);
  if (!pNod->has(kvnDbFbxSceneDescriptor::dictionaryName()))
  {
    // Opened for read and upgraded only to add the dictionary, so a drawing that has it is not
    // marked as modified.
    pNod->upgradeOpen();
    OdDbDictionaryPtr pNew = OdDbDictionary::createObject();
    pNod->setAt(kvnDbFbxSceneDescriptor::dictionaryName(), pNew);
  }
  OdDbObjectPtr pEntry = pNod->getAt(kvnDbFbxSceneDescriptor::dictionaryName(), OdDb::kForRead);
  OdDbDictionaryPtr pScenes = OdDbDictionary::cast(pEntry);
  if (pScenes.isNull())
    throw OdError_NotThatKindOfClass(pEntry.isNull() ? nullptr : pEntry->isA(), OdDbDictionary::desc());
  const OdString key = dictionaryKey();
  kvnDbFbxSceneDescriptorPtr pDescriptor;
  if (pScenes->has(key))
  {
    OdDbObjectPtr pValue = pScenes->getAt(key, OdDb::kForRead);
    pDescriptor = kvnDbFbxSceneDescriptor::cast(pValue);
    if (pDescriptor.isNull())
      throw OdError_NotThatKindOfClass(pValue.isNull() ? nullptr : pValue->isA(), kvnDbFbxSceneDescriptor::desc());
  }
  const bool isNew = pDescriptor.isNull();
  if (isNew)
    pDescriptor = kvnDbFbxSceneDescriptor::createObject();
  // Loading registers more than once. Leaving an entry with the same wrapper and file alone avoids
  // needless writes to the drawing.
  if (!isNew && pDescriptor->getObjectId() == objectId() && pDescriptor->getSourceFile() == m_sourceFile)
    return;
  if (!isNew)
    pDescriptor->upgradeOpen();
  pDescriptor->setSourceFile(m_sourceFile);
  pDescriptor->setObjectId(objectId());
  pDescriptor->setAnimations(getAnimationNames());
  if (isNew)
  {
    pScenes->upgradeOpen();
    // The descriptor joins the database with its fields already filled.
    pScenes->setAt(key, pDescriptor);
  }
}

// Undoes the registration. A missing dictionary, a missing entry or a failed removal ends it
// without an error, so erasing a wrapper that was not registered works too.
void kvnDbFbxSceneWrapper::unregisterFromDbDictionary()
{
  OdDbDatabase* pDb = database();
  if (!pDb || objectId().isNull())
    return;
  OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForRead);
  if (!pNod->has(kvnDbFbxSceneDescriptor::dictionaryName()))
    return;
  // An entry of another class has nothing of ours to remove.
  OdDbDictionaryPtr pScenes =
    OdDbDictionary::cast(pNod->getAt(kvnDbFbxSceneDescriptor::dictionaryName(), OdDb::kForWrite));
  const OdString key = dictionaryKey();
  if (pScenes.isNull() || !pScenes->has(key))
    return;
  OdDbObjectId removed;
  if (pScenes->remove(key, removed) != eOk)
    return;
  // The descriptor goes with its entry; undo brings both back.
  OdDbObjectPtr pDescriptor = removed.openObject(OdDb::kForWrite);
  if (!pDescriptor.isNull())
    pDescriptor->erase(true);
}

