/*
 * Turns a model file that Assimp can read into polygon meshes, blocks and block references of an
 * open drawing. AssimpHelper::import drives it: it has the scene read and checked, makes the
 * materials, converts the meshes in parallel, then adds their blocks in index order. The node tree
 * is walked last and flattened, so one model block holds the references, each placed by the
 * product of the matrices above it. Vertices, node matrices and the 3MF frame rely on one axis
 * change, (x, y, z) to (x, -z, y), and must be changed together.
 */
#include "AssimpHelper.h"
#include "kvnFileNodeTranslations.h"
#include "kvnReaderFailures.h"
#include "OdParallelFor.h"

#include "kvnAssimpMaterials.h"
#include "kvnRenderSessionsSuspended.h"

#include "IkvnPhysicsMaterialsModule.h"
#include "OdAssimpRead.h"
#include "kvnDbPolyMesh.h"
#include "kvnFileNames.h"
#include "kvnSafeArchive.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbHostAppServices.h"
#include "OdError.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace
{
const char* const kSuffixes[] = {
  "3ds",  "prj",     "3mf",  "ac",   "acc",  "ac3d", "amf",     "ase",    "ask",     "b3d",     "blend",
  "bvh",  "c4d",     "cob",  "scn",  "dae",  "zae",  "csm",     "fbx",    "gltf",    "glb",     "hmp",
  "irrmesh", "lwo",  "lxo",  "lws",  "mot",  "md2",  "md3",     "md5mesh", "mdc",    "mdl",     "pmx",
  "ms3d", "ndo",     "enff", "nff",  "obj",  "off",  "mesh",    "mesh.xml", "ogex",  "ply",     "pk3",
  "q3o",  "q3s",     "raw",  "sib",  "smd",  "vta",  "stl",     "ter",    "3d",      "uc",      "x",
  "x3d",  "x3db",    "xgl",  "zgl",  "ifc",  "ifczip", "stp"};

// A quarter turn about X, from Y up to Z up: (1, 2, 3) becomes (1, -3, 2). It is a pure rotation,
// so normals can go through it as well as positions.
std::array<float, 3> zUp(const aiVector3D& v) { return {v.x, -v.z, v.y}; }

// Drops the coordinate along the normal's largest component and uses the other two as texture
// position. The component's sign flips one of them, so opposite sides do not mirror each other:
// the point (5, 2, 3) gives (2, -3) for the normal (1, 0, 0) and (-2, -3) for (-1, 0, 0).
std::array<float, 3> boxProjection(const std::array<float, 3>& p, const std::array<float, 3>& n)
{
  const double ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
  if (ax > ay + 1e-10 && ax > az + 1e-10)
    return {n[0] < -1e-6 ? -p[1] : p[1], -p[2], 1.0f};
  // The margins settle ties: equal X and Y go to the Y projection, equal X and Z fall through to
  // Z. A zero normal, as from a face without area, ends in Z too.
  if (!(ax > ay + 1e-10) && ay > az + 1e-6)
    return {n[1] < -1e-6 ? p[0] : -p[0], -p[2], 1.0f};
  return {p[0], n[2] < -1e-6 ? p[1] : -p[1], 1.0f};
}

// A mesh with neither normals nor texture coordinates: every face's corners
// get vertices of their own, projected along the face's normal (the
// normals stay zero; the mesh's edges come from its faces). Large meshes are
// filled on helper threads, each face in its place.
kvnAssimpMeshArrays projectedByFaces(const aiMesh& mesh, kvnAssimpMeshArrays a)
{
  const std::vector<std::array<float, 3>> positions = std::move(a.positions);
  // Where each face's corners and its record in the face list start; faces
  // of two corners or fewer have none.
  std::vector<size_t> firstCorner(size_t(mesh.mNumFaces) + 1, 0), record(size_t(mesh.mNumFaces) + 1, 0);
  // Running sums that give each face its place in advance. Faces of 3, 2 and 4 corners give
  // firstCorner 0, 3, 3, 7 and record 0, 4, 4, 9: the two-corner face takes no room, and the last
  // entries are the totals.
  for (unsigned int f = 0; f < mesh.mNumFaces; ++f)
  {
    const unsigned int n = mesh.mFaces[f].mNumIndices;
    firstCorner[f + 1] = firstCorner[f] + (n > 2 ? n : 0);
    record[f + 1] = record[f] + (n > 2 ? n + 1 : 0);
  }
  const size_t corners = firstCorner[mesh.mNumFaces];
  a.positions.assign(corners, {0.0f, 0.0f, 0.0f});
  a.normals.assign(corners, {0.0f, 0.0f, 0.0f});
  a.textureCoordinates.assign(corners, {0.0f, 0.0f, 0.0f});
  a.faceList.assign(record[mesh.mNumFaces], 0);
  // The arrays have their final size by now and a face writes only its own ranges, so the threads
  // need no lock. Resizing an array inside the loop would break that.
  odParallelFor(0L, long(mesh.mNumFaces), [&](long f) {
    const aiFace& face = mesh.mFaces[f];
    if (face.mNumIndices <= 2)
      return;
    // Newell's normal of the loop.
    double n[3] = {0.0, 0.0, 0.0};
    // Summing over the whole loop copes with concave or slightly bent polygons, where the cross
    // product at one corner could point the wrong way. The unit square (0,0), (1,0), (1,1), (0,1)
    // in the XY plane sums to (0, 0, 2), twice its area, and normalises to (0, 0, 1).
    for (unsigned int k = 0; k < face.mNumIndices; ++k)
    {
      const std::array<float, 3>& p = positions[face.mIndices[k]];
      const std::array<float, 3>& q = positions[face.mIndices[(k + 1) % face.mNumIndices]];
      n[0] += (double(p[1]) - q[1]) * (double(p[2]) + q[2]);
      n[1] += (double(p[2]) - q[2]) * (double(p[0]) + q[0]);
      n[2] += (double(p[0]) - q[0]) * (double(p[1]) + q[1]);
    }
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const std::array<float, 3> normal =
      length > 0.0 ? std::array<float, 3>{float(n[0] / length), float(n[1] / length), float(n[2] / length)}
                   : std::array<float, 3>{0.0f, 0.0f, 0.0f};
    int* out = a.faceList.data() + record[size_t(f)];
    *out++ = int(face.mNumIndices);
    for (unsigned int k = 0; k < face.mNumIndices; ++k)
    {
      const size_t corner = firstCorner[size_t(f)] + k;
      *out++ = int(corner);
      const std::array<float, 3>& p = positions[face.mIndices[k]];
      a.positions[corner] = p;
      a.textureCoordinates[corner] = boxProjection(p, normal);
    }
  });
  return a;
}

} // namespace

// The index and the random uuid make the name unique, so only the mesh name is cut to fit 255
// characters. For index 7 the suffix has 40 characters (a digit, a space and a braced uuid of 38),
// which leaves 214 for the name.
OdString assimpMeshBlockName(const QString& meshName, unsigned int index)
{
  const QString suffix = QString::number(index) + QLatin1Char(' ') + QUuid::createUuid().toString();
  QString name = toValidFileName(meshName);
  for (QChar& c : name)
    if (c.unicode() < 0x20)
      c = QLatin1Char('_');
  // Leading spaces go before the asterisk test, so that " *a" is caught as well. A leading
  // asterisk marks anonymous and layout blocks in a drawing.
  while (name.startsWith(QLatin1Char(' ')))
    name.remove(0, 1);
  if (name.startsWith(QLatin1Char('*')))
    name[0] = QLatin1Char('_');
  name.truncate(255 - suffix.size() - 1);
  return OdString::fromQString(name.isEmpty() ? suffix : name + QLatin1Char(' ') + suffix);
}

namespace
{
// One value for the whole process, written by setAssimpReadTimeLimit and read by
// assimpReadRequest; 0 means that the limit is worked out from the file size.
unsigned int& timeLimitSetting()
{
  static unsigned int s_seconds = 0;
  return s_seconds;
}

// The import divides by this, so a zero, negative, infinite or NaN factor becomes 1.
double unitFactorOf(const LoadingOptions& options)
{
  const double f = options.unitFactor();
  return std::isfinite(f) && f > 0.0 ? f : 1.0;
}

// One mesh as a polygon mesh not yet in the drawing; null when it gives no mesh.
kvnDbPolyMeshPtr convertMesh(const aiMesh& mesh, const OdDbObjectId& material, const LoadingOptions& options,
                             OdDbDatabase* pDb)
{
  // The import calls this from several threads at once, so the mesh is only built here; it is
  // appended to its block later, on the calling thread.
  if (material.isNull())
    return kvnDbPolyMeshPtr();
  const kvnAssimpMeshArrays arrays = assimpMeshArrays(mesh);
  if (arrays.faceList.empty())
    return kvnDbPolyMeshPtr();
  kvnDbPolyMeshPtr pMesh = kvnDbPolyMesh::createObject();
  pMesh->setDatabaseDefaults(pDb);
  pMesh->buildWithoutCreasingAnglesFV3(arrays.positions, arrays.normals, arrays.textureCoordinates, arrays.faceList,
                                       material, false, 1e-5f);
  // Without normals of the file's own the crease angle decides every edge.
  if (options.enableSmoothNormalsAngle || !mesh.mNormals)
    pMesh->computeEdgesSmoothing(options.smoothNormalsAngle, 1e-5);
  // The normals are recomputed after the orientation, since turning a face round reverses its
  // normal.
  if (options.doFaceOrdering)
  {
    pMesh->orientFaces();
    pMesh->recomputeFaceNormals();
  }
  pMesh->setBackFaceOffset(unitFactorOf(options) * 0.0001);
  pMesh->setIsSolid(pMesh->computeIsSolid());
  pMesh->setupVisualization(options.createBackFaces, true);
  if (pMesh->getVertices().size() <= 2)
    return kvnDbPolyMeshPtr();
  return pMesh;
}

OdString fileNameOf(const QByteArray& pathUtf8) { return OdString::fromQString(QFileInfo(QString::fromUtf8(pathUtf8)).fileName()); }

// The placement as a block reference takes it: the float noise in the
// right angles of its axes taken out (Z axis, lengths and a mirror kept).
// False when the axes are skewed past that noise (a non-uniform scale of a
// parent turned by a child), which no block reference represents.
bool conformalPlacement(OdGeMatrix3d& m)
{
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  m.getCoordSystem(origin, x, y, z);
  const double lx = x.length(), ly = y.length(), lz = z.length();
  // Written as a negated test so that a NaN length fails it too. Zero lengths have to be ruled out
  // before the divisions below.
  if (!(lx > 0.0 && ly > 0.0 && lz > 0.0) || m.isPerspective())
    return false;
  // The cosines of the angles between the axes, 0 for right angles at any scale. A parent scaled
  // by (2, 1, 1) over a child turned 45 degrees about Z gives 0.6 between X and Y and is rejected;
  // the limit of 1e-5 is about 0.0006 degrees off square.
  const double skew = std::max({std::fabs(x.dotProduct(y)) / (lx * ly), std::fabs(x.dotProduct(z)) / (lx * lz),
                                std::fabs(y.dotProduct(z)) / (ly * lz)});
  if (skew > 1e-5)
    return false;
  // Z keeps its direction, X loses its part along Z, and Y is rebuilt at right angles to both.
  // Each gets its old length back at the end, so a scale that differs by axis survives.
  const OdGeVector3d zn = z / lz;
  const OdGeVector3d xr = x - zn * x.dotProduct(zn);
  const OdGeVector3d xn = xr / xr.length();
  OdGeVector3d yn = zn.crossProduct(xn);
  // The cross product is right-handed. For a mirrored placement with X (1,0,0), Y (0,-1,0) and Z
  // (0,0,1) it gives (0,1,0), which is turned back to (0,-1,0); otherwise the mirror would be
  // lost.
  if (yn.dotProduct(y) < 0.0)
    yn = -yn;
  m.setCoordSystem(origin, xn * lx, yn * ly, zn * lz);
  return true;
}

// A new block holding the mesh block's entities with the placement applied
// to them, for a placement no block reference takes.
OdDbObjectId placedMeshBlock(const OdDbObjectId& meshBlock, const OdGeMatrix3d& placement, const OdString& name,
                             OdDbDatabase* pDb)
{
  // The source block is left as it is, because other nodes may refer to it with placements of
  // their own.
  OdDbBlockTableRecordPtr pSource = meshBlock.safeOpenObject();
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
  pBlock->setName(name);
  pBlock->setBlockScaling(OdDbBlockTableRecord::kAny);
  OdDbBlockTablePtr pTable = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId id = pTable->add(pBlock);
  pTable.release();
  for (OdDbObjectIteratorPtr it = pSource->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr pEntity = it->entity();
    OdDbEntityPtr pCopy;
    if (!pEntity.isNull() && pEntity->getTransformedCopy(placement, pCopy) == eOk && !pCopy.isNull())
      pBlock->appendOdDbEntity(pCopy);
  }
  return id;
}

// The message names the file without its folder. The import relies on this not returning: it
// dereferences the scene right after the null test.
[[noreturn]] void refuse(const QByteArray& pathUtf8, const std::string& why)
{
  throw OdError(eInvalidInput, fileNameOf(pathUtf8) + OD_T(" cannot be imported: ") +
                                 OdString::fromQString(QString::fromStdString(why)));
}
} // namespace

const QStringList& assimpSuffixes()
{
  static const QStringList s_suffixes = [] {
    QStringList list;
    for (const char* suffix : kSuffixes)
      list.append(QString::fromLatin1(suffix));
    return list;
  }();
  return s_suffixes;
}

QStringList AssimpHelper::supportedSuffixes() { return assimpSuffixes(); }

// Case counts and the list is in lower case: "fbx" is accepted, "FBX" and ".fbx" are not.
bool AssimpHelper::acceptsSuffix(const QString& suffix) { return assimpSuffixes().contains(suffix, Qt::CaseSensitive); }

unsigned int assimpReadFlags(const LoadingOptions& o)
{
  unsigned int flags = aiProcess_RemoveRedundantMaterials;
  // Triangulation brings the sort by primitive type with it. That sort is the step that reads the
  // AI_CONFIG_PP_SBP_REMOVE property set in assimpReadRequest, so points and lines are dropped
  // only when triangulate is on.
  const std::pair<bool, unsigned int> steps[] = {
    {o.forceGenNormals, aiProcess_ForceGenNormals},
    {o.genNormals, aiProcess_GenNormals},
    {o.joinIdenticalVertices, aiProcess_JoinIdenticalVertices},
    {o.triangulate, aiProcess_Triangulate | aiProcess_SortByPType},
    {o.flipUVs, aiProcess_FlipUVs},
    {o.preTransformVertices, aiProcess_PreTransformVertices},
    {o.optimizeMeshes, aiProcess_OptimizeMeshes},
    {o.validateDataStructure, aiProcess_ValidateDataStructure},
    {o.fixInfacingNormals, aiProcess_FixInfacingNormals},
    {o.findDegenerates, aiProcess_FindDegenerates},
    {o.findInvalidData, aiProcess_FindInvalidData},
    {o.genUVCoords, aiProcess_GenUVCoords},
    {o.findInstances, aiProcess_FindInstances},
    {o.globalScale, aiProcess_GlobalScale},
  };
  for (const auto& step : steps)
    if (step.first)
      flags |= step.second;
  return flags;
}

void setAssimpReadTimeLimit(unsigned int seconds) { timeLimitSetting() = seconds; }

OdAssimpReadRequest assimpReadRequest(const std::string& path, const LoadingOptions& options)
{
  OdAssimpReadRequest request;
  request.path = path;
  // The library loops without end on some damaged files.
  const qint64 megabytes = QFileInfo(QString::fromStdString(path)).size() >> 20;
  request.timeLimit = timeLimitSetting() ? timeLimitSetting() : unsigned(60 + std::min<qint64>(megabytes, 3600));
  request.flags = assimpReadFlags(options);
  request.integerProperties.emplace_back(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
  if (options.findDegenerates)
    request.floatProperties.emplace_back("PP_FD_CHECKAREA", options.findDegeneratesTolerance);
  if (options.globalScale)
    request.floatProperties.emplace_back(AI_CONFIG_GLOBAL_SCALE_FACTOR_KEY, options.globalScaleFactor);
  request.integerProperties.emplace_back(AI_CONFIG_PP_PTV_KEEP_HIERARCHY, 1);
  request.integerProperties.emplace_back(AI_CONFIG_IMPORT_IFC_CUSTOM_TRIANGULATION, 0);
  request.integerProperties.emplace_back(AI_CONFIG_IMPORT_IFC_SKIP_SPACE_REPRESENTATIONS,
                                         options.skipIfcSpaceRepresentation ? 1 : 0);
  return request;
}

// Backslashes count as separators on every platform. "C:\models\a.fbx" gives "C:/models/" with its
// last slash, and a bare "a.fbx" gives an empty folder, which resolveTexturePath does not search.
QString assimpModelFolder(const QString& path)
{
  QString folder = path;
  folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const int slash = folder.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : folder.left(slash + 1);
}

// Expects a mesh that passed checkAssimpScene, since face indices are used here and in
// projectedByFaces without a bounds check.
kvnAssimpMeshArrays assimpMeshArrays(const aiMesh& mesh)
{
  kvnAssimpMeshArrays a;
  const unsigned int n = mesh.mVertices ? mesh.mNumVertices : 0;
  a.positions.resize(n);
  a.normals.assign(n, {0.0f, 0.0f, 0.0f});
  a.textureCoordinates.assign(n, {0.0f, 0.0f, 0.0f});
  for (unsigned int i = 0; i < n; ++i)
    a.positions[i] = zUp(mesh.mVertices[i]);
  if (mesh.mNormals)
    for (unsigned int i = 0; i < n; ++i)
      a.normals[i] = zUp(mesh.mNormals[i]);
  // The scan stops at the first empty channel and keeps the one before it: with channels 0 and 1
  // filled, the coordinates come from 1.
  int last = -1;
  for (int c = 0; c < AI_MAX_NUMBER_OF_TEXTURECOORDS && mesh.mTextureCoords[c]; ++c)
    last = c;
  // Shared vertices have no direction to be projected along here, so the faces have to supply it.
  if (last < 0 && !mesh.mNormals)
    return projectedByFaces(mesh, std::move(a));
  if (last >= 0)
    for (unsigned int i = 0; i < n; ++i)
    {
      const aiVector3D& t = mesh.mTextureCoords[last][i];
      a.textureCoordinates[i] = {t.x, t.y, t.z};
    }
  else if (mesh.mNormals)
    for (unsigned int i = 0; i < n; ++i)
      a.textureCoordinates[i] = boxProjection(a.positions[i], a.normals[i]);

  size_t size = 0;
  for (unsigned int f = 0; f < mesh.mNumFaces; ++f)
    size += mesh.mFaces[f].mNumIndices + 1;
  a.faceList.reserve(size);
  for (unsigned int f = 0; f < mesh.mNumFaces; ++f)
  {
    const aiFace& face = mesh.mFaces[f];
    if (face.mNumIndices <= 2)
      continue;
    a.faceList.push_back(int(face.mNumIndices));
    a.faceList.insert(a.faceList.end(), face.mIndices, face.mIndices + face.mNumIndices);
  }
  return a;
}

// Returns the text of the first problem found. The conversion and the node walk index materials,
// meshes, vertices and children without tests of their own, so a new index taken from the scene
// needs its test here.
std::string checkAssimpScene(const aiScene& scene)
{
  if (scene.mNumMeshes > 0 && !scene.mMeshes)
    return "the scene lists meshes it does not hold";
  for (unsigned int m = 0; m < scene.mNumMeshes; ++m)
  {
    const aiMesh* mesh = scene.mMeshes[m];
    const std::string which = "mesh " + std::to_string(m);
    if (!mesh)
      return which + " is missing";
    // Not tested when the scene has no materials, because the import then uses the default
    // material and does not look at the index.
    if (scene.mNumMaterials > 0 && mesh->mMaterialIndex >= scene.mNumMaterials)
      return which + " names material " + std::to_string(mesh->mMaterialIndex) + " of " +
             std::to_string(scene.mNumMaterials);
    if ((mesh->mNumVertices > 0 && !mesh->mVertices) || (mesh->mNumFaces > 0 && !mesh->mFaces))
      return which + " lists data it does not hold";
    for (unsigned int f = 0; f < mesh->mNumFaces; ++f)
    {
      const aiFace& face = mesh->mFaces[f];
      if (face.mNumIndices > 0 && !face.mIndices)
        return which + " has a face without its indices";
      for (unsigned int k = 0; k < face.mNumIndices; ++k)
        if (face.mIndices[k] >= mesh->mNumVertices)
          return which + " has a face naming vertex " + std::to_string(face.mIndices[k]) + " of " +
                 std::to_string(mesh->mNumVertices);
    }
  }
  if (scene.mNumMaterials > 0 && !scene.mMaterials)
    return "the scene lists materials it does not hold";
  for (unsigned int i = 0; i < scene.mNumMaterials; ++i)
    if (!scene.mMaterials[i])
      return "material " + std::to_string(i) + " is missing";
  // The node tree, without recursion.
  std::vector<std::pair<const aiNode*, unsigned int>> open;
  if (scene.mRootNode)
    open.emplace_back(scene.mRootNode, 1u);
  while (!open.empty())
  {
    const aiNode* node = open.back().first;
    const unsigned int depth = open.back().second;
    open.pop_back();
    // The root has depth 1, so 10000 levels pass and 10001 do not. The bound also ends the walk
    // when a node turns up among its own descendants.
    if (depth > kvnAssimpMaxNodeDepth)
      return "the node tree is deeper than " + std::to_string(kvnAssimpMaxNodeDepth) + " levels";
    if (node->mNumMeshes > 0 && !node->mMeshes)
      return "a node lists meshes it does not hold";
    for (unsigned int k = 0; k < node->mNumMeshes; ++k)
      if (node->mMeshes[k] >= scene.mNumMeshes)
        return "a node names mesh " + std::to_string(node->mMeshes[k]) + " of " + std::to_string(scene.mNumMeshes);
    if (node->mNumChildren > 0 && !node->mChildren)
      return "a node lists children it does not hold";
    for (unsigned int c = 0; c < node->mNumChildren; ++c)
    {
      if (!node->mChildren[c])
        return "a node has a missing child";
      open.emplace_back(node->mChildren[c], depth + 1);
    }
  }
  return std::string();
}

OdGeMatrix3d assimpNodeMatrix(const aiNode& node, const std::array<double, 3>* translation)
{
  const aiMatrix4x4& t = node.mTransformation;
  const float* rows[4] = {t[0], t[1], t[2], t[3]};
  OdGeMatrix3d m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      m.entry[r][c] = double(rows[r][c]);
  // The file's own translation where it is the one read, to its last digit.
  bool agrees = translation != nullptr;
  // All three components must agree within float precision before they are replaced. A file value
  // of 1234567.891 is read as the float 1234567.875 and gets restored; 5 against a read 0 is no
  // rounding difference, so the read translation stays.
  for (int r = 0; agrees && r < 3; ++r)
    agrees = std::fabs(m.entry[r][3] - (*translation)[size_t(r)]) <= 1e-6 * std::fabs((*translation)[size_t(r)]) + 1e-6;
  for (int r = 0; agrees && r < 3; ++r)
    m.entry[r][3] = (*translation)[size_t(r)];
  // The vertices are turned into the drawing's Z-up frame, so the node's
  // matrix is too: C * m * C^-1, C taking (x, y, z) to (x, -z, y).
  OdGeMatrix3d frame;
  frame.entry[1][1] = 0.0;
  frame.entry[1][2] = -1.0;
  frame.entry[2][1] = 1.0;
  frame.entry[2][2] = 0.0;
  // The inverse of a rotation is its transpose, so only the two off-diagonal signs change. A node
  // translation of (1, 2, 3) comes out as (1, -3, 2), matching what zUp does to a vertex.
  OdGeMatrix3d back = frame;
  back.entry[1][2] = 1.0;
  back.entry[2][1] = -1.0;
  return frame * m * back;
}

OdGeMatrix3d assimpFileFrame(const QString& path)
{
  if (QFileInfo(path).suffix().compare(QLatin1String("3mf"), Qt::CaseInsensitive) != 0)
    return OdGeMatrix3d();
  // The model part the package's relationships name, else the usual names.
  QStringList parts;
  QByteArray bytes;
  if (kvnReadArchiveMember(path, QStringLiteral("_rels/.rels"), bytes, 1 << 20))
  {
    // The pattern drops a leading slash: Target="/3D/a.model" yields "3D/a.model", written like
    // the fixed names below.
    static const QRegularExpression target(QStringLiteral("Target=\"/?([^\"]+\\.model)\""),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = target.match(QString::fromUtf8(bytes));
    if (m.hasMatch())
      parts << m.captured(1);
  }
  parts << QStringLiteral("3D/3dmodel.model") << QStringLiteral("3D/3DModel.model");
  double metres = 0.001;
  // The first part that can be read decides, even if it states no unit. Only its first 4096 bytes
  // are searched, so the unit has to appear within them.
  for (const QString& part : parts)
    if (kvnReadArchiveMember(path, part, bytes))
    {
      static const QRegularExpression unit(QStringLiteral("<model\\b[^>]*\\bunit=\"([a-z]+)\""));
      const QRegularExpressionMatch m = unit.match(QString::fromUtf8(bytes.left(4096)));
      const QString name = m.captured(1);
      // Millimetres, an unknown unit and a missing one all end at 0.001. With inch, a length of 10
      // becomes 0.254 metres.
      metres = name == QLatin1String("micron")       ? 1e-6
               : name == QLatin1String("centimeter") ? 0.01
               : name == QLatin1String("inch")       ? 0.0254
               : name == QLatin1String("foot")       ? 0.3048
               : name == QLatin1String("meter")      ? 1.0
                                                     : 0.001;
      break;
    }
  // The Y-up turn given back, (x, y, z) to (x, z, -y), and the unit.
  OdGeMatrix3d frame;
  // Undoes zUp: a file vertex (1, 2, 3) that became (1, -3, 2) returns to (1, 2, 3) before it is
  // scaled to metres.
  frame.entry[1][1] = 0.0;
  frame.entry[1][2] = 1.0;
  frame.entry[2][1] = -1.0;
  frame.entry[2][2] = 0.0;
  return OdGeMatrix3d::scaling(metres) * frame;
}

bool AssimpHelper::import(const QByteArray& pathUtf8, const LoadingOptions& options, OdDbDatabase* pDb,
                          OdDbObjectId& referenceId, OdDbObjectId& blockId)
{
  if (!pDb)
    return false;
  kvnRenderSessionsSuspended suspended;
  // The scene reference below and the pointers of the node walk lead into this result, so it has
  // to live to the end of the function.
  const OdAssimpReadResult read = odAssimpReadProtected(assimpReadRequest(pathUtf8.toStdString(), options));
  if (!read.scene)
    refuse(pathUtf8, read.error.empty() ? std::string("the file cannot be read") : read.error);
  const aiScene& scene = *read.scene;
  const std::string problem = checkAssimpScene(scene);
  if (!problem.empty())
    refuse(pathUtf8, problem);
  const QString modelFolder = assimpModelFolder(QString::fromUtf8(pathUtf8));

  // Materials in scene order, on this thread.
  OdDbObjectIdArray materials;
  // After this block the list is either empty or as long as the scene's own, so a checked
  // mMaterialIndex is valid for it.
  if (scene.mNumMaterials > 0)
  {
    if (!getPhysicsMaterialsModule())
    {
      if (OdDbHostAppServices* services = pDb->appServices())
        services->warning(OD_T("No material service: the model keeps the drawing's global material"));
      materials.resize(scene.mNumMaterials, pDb->globalMaterialId());
    }
    else
      for (unsigned int i = 0; i < scene.mNumMaterials; ++i)
      {
        // A material the service does not make leaves its meshes on the
        // drawing's global material rather than out of the model.
        const OdDbObjectId made = convertMaterial(*scene.mMaterials[i], modelFolder, i, pDb);
        materials.push_back(made.isNull() ? pDb->globalMaterialId() : made);
      }
  }
  // A scene without materials shares one default material, made before the loop.
  const OdDbObjectId defaultMaterial =
    materials.isEmpty() ? getDefaultMaterial(QStringLiteral("IfcDefaultMaterial"), pDb,
                                             OdCmEntityColor(128, 128, 128))
                        : OdDbObjectId();

  const int meshCount = int(scene.mNumMeshes);
  const size_t meshSlots = scene.mNumMeshes;
  std::vector<OdString> names(meshSlots);
  for (int i = 0; i < meshCount; ++i)
    names[size_t(i)] = assimpMeshBlockName(QString::fromUtf8(scene.mMeshes[i]->mName.C_Str(), int(scene.mMeshes[i]->mName.length)), unsigned(i));
  std::vector<kvnDbPolyMeshPtr> meshes(meshSlots);
  std::vector<std::string> failures(meshSlots);
  // One mesh starts no thread team, whose waiting threads would only take turns from it.
  odParallelFor(0, meshCount, [&](int i) {
    // An exception is kept as text in the mesh's own slot and not let out of the loop body. The
    // lowest failing index is reported afterwards, whichever thread failed first, and before any
    // block is added.
    try
    {
      const aiMesh& mesh = *scene.mMeshes[i];
      const OdDbObjectId material = materials.isEmpty() ? defaultMaterial : materials[mesh.mMaterialIndex];
      meshes[size_t(i)] = convertMesh(mesh, material, options, pDb);
    }
    catch (...)
    {
      failures[size_t(i)] = kvnHandledFailureText("the mesh cannot be built");
    }
  }, 2);
  for (int i = 0; i < meshCount; ++i)
    if (!failures[size_t(i)].empty())
      refuse(pathUtf8, "mesh " + std::to_string(i) + ": " + failures[size_t(i)]);

  // Blocks of the meshes that gave one, in index order.
  std::vector<OdDbObjectId> meshBlocks(meshSlots);
  OdDbBlockTablePtr pTable = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  for (int i = 0; i < meshCount; ++i)
  {
    // Its entry in meshBlocks stays null, and the node walk skips uses of it.
    if (meshes[size_t(i)].isNull())
      continue;
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
    pBlock->setName(names[size_t(i)]);
    pBlock->setBlockScaling(OdDbBlockTableRecord::kAny);
    meshBlocks[size_t(i)] = pTable->add(pBlock);
    pBlock->appendOdDbEntity(meshes[size_t(i)]);
    meshes[size_t(i)].release();
  }

  OdDbBlockTableRecordPtr pModelSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  pModelSpace->setBlockInsertUnits(OdDb::kUnitsMeters);
  OdDbBlockTableRecordPtr pModel = OdDbBlockTableRecord::createObject();
  pModel->setName(OD_T("Imported Model ") + OdString::fromQString(QUuid::createUuid().toString()));
  pModel->setBlockScaling(OdDbBlockTableRecord::kAny);
  const OdDbObjectId modelId = pTable->add(pModel);
  // placedMeshBlock opens the block table for writing itself during the node walk, so it is let go
  // here.
  pTable.release();
  if (modelId.isNull())
    return false;

  // Every node's references, flat in the model block, without recursion.
  const double unitFactor = unitFactorOf(options);
  const QHash<QByteArray, std::array<double, 3>> translations = kvnFileNodeTranslations(QString::fromUtf8(pathUtf8));
  // Pairs a node with the product of the matrices above it. The root starts with the file's frame
  // and then the division by the unit factor, so a factor of 0.001 makes the model 1000 times
  // larger.
  std::vector<std::pair<const aiNode*, OdGeMatrix3d>> open;
  if (scene.mRootNode)
    open.emplace_back(scene.mRootNode,
                      OdGeMatrix3d::scaling(1.0 / unitFactor) * assimpFileFrame(QString::fromUtf8(pathUtf8)));
  while (!open.empty())
  {
    const aiNode* node = open.back().first;
    const auto own = translations.constFind(QByteArray(node->mName.C_Str(), int(node->mName.length)));
    // Has to come before pop_back, which destroys the parent's matrix.
    const OdGeMatrix3d world =
      open.back().second * assimpNodeMatrix(*node, own == translations.constEnd() ? nullptr : &own.value());
    open.pop_back();
    for (unsigned int k = 0; k < node->mNumMeshes; ++k)
    {
      const unsigned int index = node->mMeshes[k];
      if (meshBlocks[index].isNull())
        continue;
      OdDbBlockReferencePtr pReference = OdDbBlockReference::createObject();
      pReference->setBlockTableRecord(meshBlocks[index]);
      OdGeMatrix3d placement = world;
      // Only the copy is straightened. The fallback takes world as it was and works it into the
      // entities of a new block.
      if (!conformalPlacement(placement) || pReference->setBlockTransform(placement) != eOk)
      {
        const aiString& meshName = scene.mMeshes[index]->mName;
        pReference->setBlockTableRecord(placedMeshBlock(
          meshBlocks[index], world,
          assimpMeshBlockName(QString::fromUtf8(meshName.C_Str(), int(meshName.length)), index), pDb));
      }
      pModel->appendOdDbEntity(pReference);
    }
    // Pushed last to first, so the children come off the stack in file order, each with its
    // subtree before the next. A node without children skips the loop, as c starts at 0.
    for (unsigned int c = node->mNumChildren; c-- > 0;)
      open.emplace_back(node->mChildren[c], world);
  }

  OdDbBlockReferencePtr pReference = OdDbBlockReference::createObject();
  pReference->setBlockTableRecord(modelId);
  // With both options set the reference stays out of model space and referenceId is not written;
  // the caller then has blockId to place the model with.
  if (!(options.loadInCurrentFile && options.placeAfterImport))
    referenceId = pModelSpace->appendOdDbEntity(pReference);
  blockId = modelId;
  return true;
}
