#include "kvnDbPolyMesh.h"
#include "kvnPolyMeshRayIndex.h"
#include "kvnFbxMeshNormals.h"
#include "kvnInstancePath.h"
#include "OdParallelFor.h"

#include "OdDbDatabase.h"
#include "OdGePoint2d.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"
#include "IkvnApplication.h"
#include "IkvnProjectManager.h"
#include "OdDbDictionary.h"
#include "OdDbMaterial.h"
#include "OdDbIdMapping.h"
#include "OdDbTaggedFiler.h"

#include <QCoreApplication>
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdGePlane.h"
#include "OdDbPoint.h"
#include "OdGeLine3d.h"
#include "OdGs.h"
#include "OdGsView.h"
#include "IkvnViewSystem.h"

#include <QDebug>
#include <QMutex>

#include <algorithm>
#include <atomic>
#include <map>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>
#include <cstdint>
#include <cstring>

using namespace kvn::polymesh;

ODRX_DEFINE_MEMBERS_EX(kvnDbPolyMesh, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("KVNPOLYMESH"), OD_T("kvnDbPolyMesh | Description : KVN Custom Object"))

namespace {

// Below this many items a loop runs on the calling thread: an OpenMP team's
// idle threads would spin on the cores the next Open CASCADE run needs.
constexpr long kParallelItems = 10000;

const OdUInt64 kLastKnownVersion = 202211070923ull;
const OdUInt64 kOldestCurrentForm = 202103011649ull;
const OdUInt64 kFormWithoutTail = 202110192125ull;
const OdUInt64 kLastFormWithoutOffset = 202110261341ull;
const OdUInt64 kOldFormA = 202008281446ull;
const OdUInt64 kOldFormB1 = 202102051028ull;
const OdUInt64 kOldFormB2 = 202102161504ull;
const OdUInt32 kNoSurface = 0xFFFFFFFFu;

// Least bytes of one filed record (tagged fields: kind byte plus value).
const unsigned int kVertexBytes = 25 + 5;
const unsigned int kEdgeBytes = 5 + 5 + 2 + 2 + 5;
const unsigned int kFaceBytes = 25 + 9 + 2 + 2 + 5 * 5;
const unsigned int kInt32Bytes = 5;
const unsigned int kHandleBytes = 9;

void writeMatrix(OdDbDwgFiler* filer, const double* entries, int n)
{
  for (int i = 0; i < n; ++i)
    filer->wrDouble(entries[i]);
}

void readMatrix(OdDbDwgFiler* filer, double* entries, int n)
{
  for (int i = 0; i < n; ++i)
    entries[i] = filer->rdDouble();
}

template <class Record>
void readRecords(OdDbDwgFiler* filer, OdArray<Record>& list, unsigned int minBytes, const wchar_t* what)
{
  const OdUInt32 n = readCount(filer, minBytes, what);
  list.clear();
  list.reserve(n);
  for (OdUInt32 i = 0; i < n; ++i)
  {
    Record r;
    r.dwgInFields(filer);
    list.append(std::move(r));
  }
}

template <class Record>
void writeRecords(OdDbDwgFiler* filer, const OdArray<Record>& list)
{
  filer->wrInt32(static_cast<OdInt32>(list.size()));
  for (const Record& r : list)
    r.dwgOutFields(filer);
}

void checkIds(IdSpan ids, OdUInt32 limit, const wchar_t* what)
{
  for (Id id : ids)
    if (id >= limit)
      refuseRecord(OdString().format(L"the mesh names %ls %u of %u", what, id, limit));
}

// Newell's normal of a loop of points; zero for a degenerate loop.
template <class At>
OdGeVector3d newellNormal(unsigned int n, At at)
{
  OdGeVector3d N;
  for (unsigned int i = 0; i < n; ++i)
  {
    const OdGePoint3d& a = at(i);
    const OdGePoint3d& b = at((i + 1) % n);
    N.x += (a.y - b.y) * (a.z + b.z);
    N.y += (a.z - b.z) * (a.x + b.x);
    N.z += (a.x - b.x) * (a.y + b.y);
  }
  N.normalize();
  return N.isUnitLength() ? N : OdGeVector3d();
}

// The 64-bit combine of the builders' hash maps, written out so merged
// results do not depend on a library version.
inline void hashCombine(std::size_t& seed, std::size_t value)
{
  seed ^= value + 0x9e3779b9u + (seed << 6) + (seed >> 2);
}

struct PointHash
{
  std::size_t operator()(const OdGePoint3d& p) const
  {
    std::size_t seed = 0;
    for (double c : {p.x, p.y, p.z})
      hashCombine(seed, std::hash<double>()(c == 0.0 ? 0.0 : c));
    return seed;
  }
};

// The builders' point tables: the coordinates' bits (zero of either sign
// alike), spread by the table's own finaliser. Ids do not depend on it.
struct PointBitsHash
{
  static std::uint64_t bits(double c)
  {
    c = c == 0.0 ? 0.0 : c;
    std::uint64_t u;
    std::memcpy(&u, &c, sizeof u);
    return u;
  }
  std::size_t operator()(const OdGePoint3d& p) const
  {
    const std::uint64_t h = bits(p.x) * 0x9e3779b97f4a7c15ull;
    const std::uint64_t k = (h ^ (h >> 29) ^ bits(p.y)) * 0xbf58476d1ce4e5b9ull;
    return static_cast<std::size_t>((k ^ (k >> 31) ^ bits(p.z)) * 0x94d049bb133111ebull);
  }
};

struct PointEqual
{
  bool operator()(const OdGePoint3d& a, const OdGePoint3d& b) const { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

} // namespace

struct kvnDbPolyMesh::Data
{
  OdArray<Vertex> vertices;
  double backFaceOffset = 0.0001;
  OdArray<Edge> edges;
  OdArray<Face> faces;
  OdGeMatrix3d transformation;
  OdGeMatrix3d normalTransformation;
  OdGeMatrix2d uvTranslation;
  OdGeMatrix2d uvRotation;
  OdGeMatrix2d uvScale;
  OdInt64 startMarker = 1;
  bool physics = false;
  OdUInt8 materialMode = kUnset;
  OdDbObjectId currentMaterial;
  std::set<OdDbObjectId> materials;
  VisualizationData main;
  VisualizationData hiddenLine;
  OdArray<Surface> surfaces;
  // The surface of each face (kNoSurface for none); empty before the first surfaces.
  std::vector<OdUInt32> faceToSurface;
  OdArray<OdUInt32> edgeToSurface;
  bool doubleFaces = false;
  bool mergedVertices = false;
  bool visualizationBuilt = false;
  bool isSolid = false;
  OdUInt8 hiddenLineMode = 0;
  bool smoothAngleSet = false;
  bool edgeVisibilitySet = false;
  double smoothAngle = 0.0;
  double edgeVisibilityAngle = 0.0;
  OdGeExtents3d extents;
  // The line-pick index over the faces: made by the first pick, dropped by every change of vertices or faces.
  mutable std::shared_ptr<const kvnPolyMeshRayIndex> rayIndex;
  mutable std::mutex rayIndexLock;
};

kvnDbPolyMesh::kvnDbPolyMesh() : m_d(new Data)
{
  setReceiveShadows(true);
  setCastShadows(true);
}

kvnDbPolyMesh::~kvnDbPolyMesh() { delete m_d; }

OdUInt64 kvnDbPolyMesh::getVersion() { return kLastKnownVersion; }

OdArray<Vertex>& kvnDbPolyMesh::vertices() { assertWriteEnabled(); dropRayIndex(); return m_d->vertices; }
const OdArray<Vertex>& kvnDbPolyMesh::getVertices() const { return m_d->vertices; }
OdArray<Edge>& kvnDbPolyMesh::edges() { assertWriteEnabled(); return m_d->edges; }
const OdArray<Edge>& kvnDbPolyMesh::getEdges() const { return m_d->edges; }
OdArray<Face>& kvnDbPolyMesh::faces() { assertWriteEnabled(); dropRayIndex(); return m_d->faces; }
const OdArray<Face>& kvnDbPolyMesh::getFaces() const { return m_d->faces; }
const VisualizationData& kvnDbPolyMesh::getVisData() const { return m_d->main; }
const VisualizationData& kvnDbPolyMesh::getHLVisData() const { return m_d->hiddenLine; }
const OdArray<Surface>& kvnDbPolyMesh::getSurfaces() const { return m_d->surfaces; }

OdUInt32 kvnDbPolyMesh::getSurfaceId(OdUInt32 faceId) const
{
  return faceId < m_d->faceToSurface.size() ? m_d->faceToSurface[faceId] : kNoSurface;
}

const OdGeMatrix3d& kvnDbPolyMesh::getTransformation() const { return m_d->transformation; }
const OdGeMatrix3d& kvnDbPolyMesh::getNormalTransformation() const { return m_d->normalTransformation; }
const OdGeMatrix2d& kvnDbPolyMesh::getTranslation() const { return m_d->uvTranslation; }
const OdGeMatrix2d& kvnDbPolyMesh::getRotation() const { return m_d->uvRotation; }
const OdGeMatrix2d& kvnDbPolyMesh::getScale() const { return m_d->uvScale; }
OdInt64 kvnDbPolyMesh::startGsMarker() const { return m_d->startMarker; }
bool kvnDbPolyMesh::getIsPhysics() const { return m_d->physics; }
void kvnDbPolyMesh::setIsPhysics(bool physics) { assertWriteEnabled(); m_d->physics = physics; }
kvnDbPolyMesh::MaterialMode kvnDbPolyMesh::getMaterialMode() const { return MaterialMode(m_d->materialMode); }

OdResult kvnDbPolyMesh::setMaterialMode(OdUInt8 mode)
{
  if (mode > 5)
    return eInvalidInput;
  assertWriteEnabled();
  m_d->materialMode = mode;
  return eOk;
}

OdDbObjectId kvnDbPolyMesh::getCurrentMaterial() const { return m_d->currentMaterial; }
void kvnDbPolyMesh::setCurrentMaterial(OdDbStub* material) { assertWriteEnabled(); m_d->currentMaterial = OdDbObjectId(material); }
const std::set<OdDbObjectId>& kvnDbPolyMesh::materialSet() const { return m_d->materials; }
double kvnDbPolyMesh::getBackFaceOffset() const { return m_d->backFaceOffset; }
void kvnDbPolyMesh::setBackFaceOffset(double offset) { assertWriteEnabled(); m_d->backFaceOffset = offset; }
bool kvnDbPolyMesh::doesVisualizationDoubleFaces() const { return m_d->doubleFaces; }
bool kvnDbPolyMesh::hasMergedVertices() const { return m_d->mergedVertices; }
bool kvnDbPolyMesh::isVisualizationBuilt() const { return m_d->visualizationBuilt; }
bool kvnDbPolyMesh::getIsSolid() const { return m_d->isSolid; }
void kvnDbPolyMesh::setIsSolid(bool solid) { assertWriteEnabled(); m_d->isSolid = solid; }
OdUInt8 kvnDbPolyMesh::hiddenLineMode() const { return m_d->hiddenLineMode; }
bool kvnDbPolyMesh::doesHLShell() const { return m_d->hiddenLineMode == 1 || m_d->hiddenLineMode == 2; }
bool kvnDbPolyMesh::isSmoothAngleSet() const { return m_d->smoothAngleSet; }
bool kvnDbPolyMesh::isEdgeVisibilitySet() const { return m_d->edgeVisibilitySet; }
double kvnDbPolyMesh::getSmoothAngle() const { return m_d->smoothAngle; }
double kvnDbPolyMesh::getEdgeVisibilityAngle() const { return m_d->edgeVisibilityAngle; }
const OdGeExtents3d& kvnDbPolyMesh::geometryExtents() const { return m_d->extents; }

// ---------------------------------------------------------------- filing

void kvnDbPolyMesh::dwgOutFields(OdDbDwgFiler* filer) const
{
  assertReadEnabled();
  OdDbEntity::dwgOutFields(filer);
  const Data& d = *m_d;
  filer->wrInt64(static_cast<OdInt64>(kLastKnownVersion));
  writeRecords(filer, d.vertices);
  writeRecords(filer, d.edges);
  writeRecords(filer, d.faces);
  writeMatrix(filer, &d.transformation.entry[0][0], 16);
  writeMatrix(filer, &d.normalTransformation.entry[0][0], 16);
  writeMatrix(filer, &d.uvTranslation.entry[0][0], 9);
  writeMatrix(filer, &d.uvRotation.entry[0][0], 9);
  writeMatrix(filer, &d.uvScale.entry[0][0], 9);
  filer->wrInt64(d.startMarker);
  filer->wrBool(d.physics);
  filer->wrUInt8(d.materialMode);
  writeId(filer, d.currentMaterial.stub());
  filer->wrInt32(static_cast<OdInt32>(d.materials.size()));
  for (const OdDbObjectId& id : d.materials)
    writeId(filer, id.stub());
  d.main.dwgOutFields(filer);
  d.hiddenLine.dwgOutFields(filer);
  writeRecords(filer, d.surfaces);
  const OdInt32 mapped = static_cast<OdInt32>(
    std::count_if(d.faceToSurface.begin(), d.faceToSurface.end(), [](OdUInt32 s) { return s != kNoSurface; }));
  filer->wrInt32(mapped);
  for (OdUInt32 f = 0; f < d.faceToSurface.size(); ++f)
    if (d.faceToSurface[f] != kNoSurface)
    {
      filer->wrInt32(static_cast<OdInt32>(f));
      filer->wrInt32(static_cast<OdInt32>(d.faceToSurface[f]));
    }
  filer->wrInt32(static_cast<OdInt32>(d.edgeToSurface.size()));
  for (OdUInt32 s : d.edgeToSurface)
    filer->wrInt32(static_cast<OdInt32>(s));
  filer->wrBool(d.doubleFaces);
  filer->wrBool(d.mergedVertices);
  filer->wrBool(d.visualizationBuilt);
  filer->wrBool(d.isSolid);
  filer->wrUInt8(d.hiddenLineMode);
  filer->wrBool(d.smoothAngleSet);
  filer->wrBool(d.edgeVisibilitySet);
  filer->wrDouble(d.smoothAngle);
  filer->wrDouble(d.edgeVisibilityAngle);
  filer->wrDouble(d.backFaceOffset);
  filer->wrPoint3d(d.extents.minPoint());
  filer->wrPoint3d(d.extents.maxPoint());
}

namespace {

// Every id of the topology must index the list it names, and every drawing
// record must stay inside its own lists, before anything uses them.
void checkTopology(const kvnDbPolyMesh::Data& d)
{
  const OdUInt32 nv = d.vertices.size(), ne = d.edges.size(), nf = d.faces.size();
  for (const Vertex& v : d.vertices)
    checkIds(v.getEdgeIds(), ne, L"edge");
  for (const Edge& e : d.edges)
  {
    if (e.getStartVertexId() >= nv || e.getEndVertexId() >= nv)
      refuseRecord(OdString().format(L"the mesh names an edge end beyond its %u vertices", nv));
    checkIds(e.getFaceIds(), nf, L"face");
  }
  for (const Face& f : d.faces)
  {
    checkIds(f.getOuterLoop(), nv, L"vertex");
    checkIds(f.getOuterLoopEdges(), ne, L"edge");
    for (const IdArray& hole : f.getInnerLoops())
      checkIds(hole, nv, L"vertex");
    for (const IdArray& hole : f.getInnerLoopsEdges())
      checkIds(hole, ne, L"edge");
  }
}

void checkVisualization(const VisualizationData& v)
{
  const OdUInt32 n = v.vertexList.size();
  const OdArray<OdInt32>& list = v.faceList;
  OdUInt32 pos = 0, faces = 0;
  OdUInt64 edges = 0;
  while (pos < list.size())
  {
    const OdInt64 c = list[pos];
    const OdUInt64 count = static_cast<OdUInt64>(c < 0 ? -c : c);
    edges += count;
    if (count > list.size() - pos - 1)
      refuseRecord(L"the mesh's drawing face list runs past its end");
    for (OdUInt32 i = 1; i <= count; ++i)
      if (list[pos + i] < 0 || static_cast<OdUInt32>(list[pos + i]) >= n)
        refuseRecord(L"the mesh's drawing face list names a vertex it does not hold");
    if (c > 0)
      ++faces;
    pos += static_cast<OdUInt32>(count) + 1;
  }
  if (!v.vertexData.normals.isEmpty() && v.vertexData.normals.size() != n)
    refuseRecord(L"the mesh's drawing normals do not match its vertices");
  if (!v.vertexData.textureCoordinates.isEmpty() && v.vertexData.textureCoordinates.size() != n)
    refuseRecord(L"the mesh's drawing texture coordinates do not match its vertices");
  if (!v.edgeData.visibilities.isEmpty() && v.edgeData.visibilities.size() < edges)
    refuseRecord(L"the mesh's drawing edge visibilities do not match its face list");
  if (!v.faceData.selectionMarkers.isEmpty() && v.faceData.selectionMarkers.size() < faces)
    refuseRecord(L"the mesh's drawing markers do not match its faces");
  if (!v.faceData.materials.isEmpty() && v.faceData.materials.size() < faces)
    refuseRecord(L"the mesh's drawing materials do not match its faces");
}

} // namespace

OdResult kvnDbPolyMesh::dwgInFields(OdDbDwgFiler* filer)
{
  OdResult res = OdDbEntity::dwgInFields(filer);
  if (res != eOk)
    return res;
  const OdUInt64 stamp = static_cast<OdUInt64>(filer->rdInt64());
  if (stamp > kLastKnownVersion)
    return OdResult(2);

  // Read into fresh containers and take over only what was read whole.
  std::unique_ptr<Data> fresh(new Data);
  auto takeOver = [this](std::unique_ptr<Data>& data) {
    Data* previous = m_d;
    m_d = data.release();
    data.reset(previous);
  };
  Data& d = *fresh;
  readRecords(filer, d.vertices, kVertexBytes, L"vertex");
  readRecords(filer, d.edges, kEdgeBytes, L"edge");
  readRecords(filer, d.faces, kFaceBytes, L"face");
  if (stamp < kOldestCurrentForm)
  {
    res = dwgInFieldsBefore202103011649(filer, stamp, d);
    if (res == eOk)
      takeOver(fresh);
    return res;
  }
  readMatrix(filer, &d.transformation.entry[0][0], 16);
  readMatrix(filer, &d.normalTransformation.entry[0][0], 16);
  readMatrix(filer, &d.uvTranslation.entry[0][0], 9);
  readMatrix(filer, &d.uvRotation.entry[0][0], 9);
  readMatrix(filer, &d.uvScale.entry[0][0], 9);
  d.startMarker = filer->rdInt64();
  if (d.startMarker < 2)
    d.startMarker = 1;
  d.physics = filer->rdBool();
  d.materialMode = filer->rdUInt8();
  d.currentMaterial = readId(filer);
  OdUInt32 n = readCount(filer, kHandleBytes, L"material");
  for (OdUInt32 i = 0; i < n; ++i)
    d.materials.insert(readId(filer));
  d.main.dwgInFields(filer);
  d.hiddenLine.dwgInFields(filer);
  readRecords(filer, d.surfaces, kInt32Bytes, L"surface");
  n = readCount(filer, 2 * kInt32Bytes, L"face-to-surface");
  std::vector<std::pair<OdUInt32, OdUInt32>> faceSurfaces;
  faceSurfaces.reserve(n);
  for (OdUInt32 i = 0; i < n; ++i)
  {
    const OdUInt32 face = static_cast<OdUInt32>(filer->rdInt32());
    faceSurfaces.emplace_back(face, static_cast<OdUInt32>(filer->rdInt32()));
  }
  n = readCount(filer, kInt32Bytes, L"edge-to-surface");
  d.edgeToSurface.reserve(n);
  for (OdUInt32 i = 0; i < n; ++i)
    d.edgeToSurface.append(static_cast<OdUInt32>(filer->rdInt32()));
  d.doubleFaces = filer->rdBool();
  d.mergedVertices = filer->rdBool();
  d.visualizationBuilt = filer->rdBool();
  d.isSolid = filer->rdBool();
  d.hiddenLineMode = filer->rdUInt8();
  d.smoothAngleSet = filer->rdBool();
  d.edgeVisibilitySet = filer->rdBool();
  d.smoothAngle = filer->rdDouble();
  d.edgeVisibilityAngle = filer->rdDouble();

  checkTopology(d);
  if (!faceSurfaces.empty())
    d.faceToSurface.assign(d.faces.size(), kNoSurface);
  for (const auto& entry : faceSurfaces)
  {
    if (entry.first >= d.faces.size() || entry.second >= d.surfaces.size())
      refuseRecord(L"the mesh maps a face to a surface it does not hold");
    d.faceToSurface[entry.first] = entry.second;
  }
  for (const Surface& s : d.surfaces)
    for (Id f : s.facesIds())
      if (f >= d.faces.size())
        refuseRecord(L"the mesh's surface names a face it does not hold");
  checkVisualization(d.main);
  checkVisualization(d.hiddenLine);

  bool rebuild = stamp == kFormWithoutTail;
  bool extentsRead = false;
  if (!rebuild)
  {
    if (stamp > kLastFormWithoutOffset)
      d.backFaceOffset = filer->rdDouble();
    if (stamp == kLastKnownVersion)
    {
      const OdGePoint3d lo = filer->rdPoint3d();
      const OdGePoint3d hi = filer->rdPoint3d();
      d.extents.set(lo, hi);
      extentsRead = true;
    }
    rebuild = !d.main.faceData.selectionMarkers.isEmpty() && d.main.faceData.selectionMarkers[0] == 0;
  }

  takeOver(fresh);
  if (!extentsRead)
    updateGeometryExtents();
  if (rebuild)
  {
    m_d->main.clear();
    m_d->hiddenLine.clear();
    setupVisualization(m_d->startMarker, m_d->doubleFaces, m_d->mergedVertices, m_d->hiddenLineMode != 0);
    if (!m_d->uvTranslation.isEqualTo(OdGeMatrix2d::kIdentity) || !m_d->uvRotation.isEqualTo(OdGeMatrix2d::kIdentity) ||
        !m_d->uvScale.isEqualTo(OdGeMatrix2d::kIdentity))
      applyUVTransformation();
  }
  return eOk;
}

OdResult kvnDbPolyMesh::dwgInFieldsBefore202103011649(OdDbDwgFiler* filer, OdUInt64 version, Data& d)
{
  const bool formB = version == kOldFormB1 || version == kOldFormB2;
  if (!formB && version != kOldFormA)
    return OdResult(5);
  if (formB)
  {
    filer->rdUInt8();
    filer->rdDbHandle();
  }
  // Obsolete drawing data, read and dropped.
  auto skip = [&](unsigned int bytes, auto read) {
    const OdUInt32 n = readCount(filer, bytes, L"obsolete");
    for (OdUInt32 i = 0; i < n; ++i)
      read();
  };
  auto handle = [&] { filer->rdDbHandle(); };
  auto point = [&] { filer->rdPoint3d(); };
  auto vector = [&] { filer->rdVector3d(); };
  auto int32 = [&] { filer->rdInt32(); };
  auto uint8 = [&] { filer->rdUInt8(); };
  skip(kHandleBytes, handle);                         // a
  filer->rdInt32();                                   // b
  skip(25, point);                                    // c
  skip(25, point);                                    // d
  skip(25, vector);                                   // e
  skip(25, point);                                    // f
  skip(kInt32Bytes, int32);                           // g
  skip(25, vector);                                   // h
  skip(25, point);                                    // i
  skip(2, uint8);                                     // j
  skip(kInt32Bytes, int32);                           // k
  filer->rdInt32();                                   // l
  skip(kInt32Bytes, int32);                           // m
  skip(kInt32Bytes, int32);                           // n
  skip(kHandleBytes, handle);                         // o
  skip(kInt32Bytes, [&] { skip(kInt32Bytes, int32); }); // p
  skip(2 * kInt32Bytes, [&] { int32(); int32(); });   // q
  skip(kInt32Bytes, int32);                           // r
  filer->rdBool();
  filer->rdBool();
  filer->rdBool();

  auto readPlacement = [&](OdGeMatrix3d& m) {
    const OdGePoint3d origin = filer->rdPoint3d();
    const OdGeVector3d x = filer->rdVector3d();
    const OdGeVector3d y = filer->rdVector3d();
    const OdGeVector3d z = filer->rdVector3d();
    m.setCoordSystem(origin, x, y, z);
  };
  readPlacement(d.transformation);
  readPlacement(d.normalTransformation);
  for (OdGeMatrix2d* m : {&d.uvTranslation, &d.uvRotation, &d.uvScale})
  {
    const OdGePoint2d origin = filer->rdPoint2d();
    const OdGeVector2d x = filer->rdVector2d();
    const OdGeVector2d y = filer->rdVector2d();
    m->setCoordSystem(origin, x, y);
  }
  d.startMarker = filer->rdInt64();
  if (formB)
  {
    d.smoothAngleSet = filer->rdBool();
    d.smoothAngle = filer->rdDouble();
    d.edgeVisibilitySet = filer->rdBool();
    d.edgeVisibilityAngle = filer->rdDouble();
    filer->rdBool();
  }
  checkTopology(d);

  // The caller takes the fresh data over; derive what the old forms lack on it.
  Data* previous = m_d;
  m_d = &d;
  try
  {
    d.materialMode = kPerFaceMaterials;
    const OdDbObjectId global = filer->database() ? filer->database()->globalMaterialId() : OdDbObjectId();
    for (Face& f : d.faces)
    {
      if (!f.materialObjectId().isValid())
        f.setMaterialId(global.stub());
      d.materials.insert(f.materialObjectId());
    }
    d.isSolid = computeIsSolid();
    d.doubleFaces = !d.isSolid;
    d.mergedVertices = true;
    d.visualizationBuilt = false;
    d.hiddenLineMode = 1;
    if (formB)
      computeEdgesSmoothing(d.smoothAngle, 1e-10);
    setupVisualization(d.startMarker, d.doubleFaces, d.mergedVertices, true);
  }
  catch (...)
  {
    m_d = previous;
    throw;
  }
  m_d = previous;
  return eOk;
}

// ---------------------------------------------------------------- texture transformation

namespace {

// Copy-on-write lists get storage of their own before a parallel loop writes them.
template <class T>
T* ownedData(OdArray<T>& list)
{
  return list.isEmpty() ? nullptr : list.asArrayPtr();
}

} // namespace

void kvnDbPolyMesh::applyUVTransformation()
{
  assertWriteEnabled();
  const OdGeMatrix2d m = m_d->uvScale * m_d->uvRotation * m_d->uvTranslation;
  VisualizationData& v = m_d->main;
  OdArray<OdGePoint3d>& current = v.vertexData.textureCoordinates;
  const long n = static_cast<long>(current.size());
  if (v.savedUvqs.size() != current.size())
  {
    v.savedUvqs.resize(current.size());
    OdGePoint3d* saved = ownedData(v.savedUvqs);
    const OdGePoint3d* from = current.asArrayPtr();
    odParallelFor(0L, n, [&](long i) {
      saved[i] = from[i];
    }, kParallelItems + 1);
  }
  OdGePoint3d* uv = ownedData(current);
  odParallelFor(0L, n, [&](long i) {
    OdGePoint2d p(uv[i].x, uv[i].y);
    p.transformBy(m);
    uv[i].x = p.x;
    uv[i].y = p.y;
  }, kParallelItems + 1);
  const OdArray<OdGePoint3d>& cc = current;
  v.vertexDescriptor.setMappingCoords(cc.asArrayPtr());
}

void kvnDbPolyMesh::restoreSavedUvqs(VisualizationData& data)
{
  OdArray<OdGePoint3d>& current = data.vertexData.textureCoordinates;
  if (data.savedUvqs.size() == current.size())
  {
    const long n = static_cast<long>(current.size());
    OdGePoint3d* to = ownedData(current);
    const OdGePoint3d* from = data.savedUvqs.asArrayPtr();
    odParallelFor(0L, n, [&](long i) {
      to[i] = from[i];
    }, kParallelItems + 1);
  }
  const OdArray<OdGePoint3d>& cc = current;
  data.vertexDescriptor.setMappingCoords(cc.asArrayPtr());
  data.savedUvqs.resize(0);
}

void kvnDbPolyMesh::setUvTransformation(const OdGeMatrix2d& translation, const OdGeMatrix2d& rotation,
                                        const OdGeMatrix2d& scale)
{
  assertWriteEnabled();
  restoreSavedUvqs(m_d->main);
  m_d->uvTranslation = translation;
  m_d->uvRotation = rotation;
  m_d->uvScale = scale;
  applyUVTransformation();
}

void kvnDbPolyMesh::resetUvTransformation()
{
  assertWriteEnabled();
  m_d->uvTranslation = OdGeMatrix2d::kIdentity;
  m_d->uvRotation = OdGeMatrix2d::kIdentity;
  m_d->uvScale = OdGeMatrix2d::kIdentity;
  restoreSavedUvqs(m_d->main);
}

OdResult kvnDbPolyMesh::transformUvBy(const OdGeVector2d& shift, double angle, const OdGeVector2d& scale)
{
  assertWriteEnabled();
  m_d->uvTranslation = OdGeMatrix2d::translation(shift);
  m_d->uvRotation = OdGeMatrix2d::rotation(angle);
  if (std::fabs(scale.x) < 1e-10 || std::fabs(scale.y) < 1e-10)
    return eInvalidInput;
  OdGeMatrix2d reciprocal;
  reciprocal.entry[0][0] = 1.0 / scale.x;
  reciprocal.entry[1][1] = 1.0 / scale.y;
  m_d->uvScale = reciprocal;
  applyUVTransformation();
  return eOk;
}

OdResult kvnDbPolyMesh::transformFaceUvBy(Face& face, const OdGeVector2d& shift, double angle,
                                          const OdGeVector2d& scale)
{
  if (std::fabs(scale.x) < 1e-10 || std::fabs(scale.y) < 1e-10)
    return eInvalidInput;
  OdGeMatrix2d reciprocal;
  reciprocal.entry[0][0] = 1.0 / scale.x;
  reciprocal.entry[1][1] = 1.0 / scale.y;
  const OdGeMatrix2d m = reciprocal * OdGeMatrix2d::rotation(angle) * OdGeMatrix2d::translation(shift);
  if (FaceUvqs* uvqs = face.uvqsIfAny())
    for (OdGePoint3d& uvq : *uvqs)
    {
      OdGePoint2d p(uvq.x, uvq.y);
      p.transformBy(m);
      uvq.x = p.x;
      uvq.y = p.y;
    }
  return eOk;
}

// ---------------------------------------------------------------- builders

namespace {

// Walks the records of a face list: (position, count) of each; false when a
// record runs past the end or names a point outside [0, np).
template <class List>
bool checkFaceList(const List& faceList, OdUInt32 np, OdUInt32* corners, OdUInt32* outer)
{
  OdUInt32 c3 = 0, all = 0;
  const OdUInt64 size = faceList.size();
  for (OdUInt64 pos = 0; pos < size;)
  {
    const OdInt64 c = faceList[pos];
    const OdUInt64 count = static_cast<OdUInt64>(c < 0 ? -c : c);
    if (count > size - pos - 1)
      return false;
    for (OdUInt64 i = 1; i <= count; ++i)
      if (faceList[pos + i] < 0 || static_cast<OdUInt64>(faceList[pos + i]) >= np)
        return false;
    if (c >= 3)
      ++c3;
    all += static_cast<OdUInt32>(count);
    pos += count + 1;
  }
  if (corners)
    *corners = all;
  if (outer)
    *outer = c3;
  return true;
}

// The builders' id of a key: one flat table probed in line (no block per
// entry), at most half full. Ids are given in the order keys first come, as
// a node map gives them; equal keys are those Equal calls equal.
template <class Key, class Hash, class Equal> class FlatIdMap
{
public:
  struct Found
  {
    Id id;
    bool created;
  };
  explicit FlatIdMap(std::size_t expected)
  {
    std::size_t capacity = 16;
    while (capacity < expected * 2)
      capacity <<= 1;
    m_slots.resize(capacity);
  }
  // The id of key; a missing key gets next.
  Found emplace(const Key& key, Id next)
  {
    if ((m_size + 1) * 2 > m_slots.size())
      grow();
    Slot* slot = find(key);
    if (slot->id != kFree)
      return Found{slot->id, false};
    slot->key = key;
    slot->id = next;
    ++m_size;
    return Found{next, true};
  }
  // Asks for the line where key's search starts, so that a few searches
  // wait on memory together rather than one after another.
  void prefetch(const Key& key) const
  {
    __builtin_prefetch(&m_slots[mix(Hash()(key)) & (m_slots.size() - 1)]);
  }

private:
  static const Id kFree = 0xFFFFFFFFu;
  struct Slot
  {
    Key key{};
    Id id = kFree;
  };
  static std::size_t mix(std::size_t h)
  {
    // The 64-bit finaliser: every bit of the hash reaches the low bits probed.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
  }
  Slot* find(const Key& key)
  {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = mix(Hash()(key)) & mask;; i = (i + 1) & mask)
    {
      Slot& slot = m_slots[i];
      if (slot.id == kFree || Equal()(slot.key, key))
        return &slot;
    }
  }
  void grow()
  {
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    for (const Slot& slot : old)
      if (slot.id != kFree)
        *find(slot.key) = slot;
  }
  std::vector<Slot> m_slots;
  std::size_t m_size = 0;
};

struct EdgeKeyHash
{
  std::size_t operator()(OdUInt64 key) const { return static_cast<std::size_t>(key); }
};

// The edge of two vertices, made on first use (start the smaller vertex).
class EdgeMaker
{
public:
  // About one edge for two corners of a closed mesh; the table grows if more come.
  EdgeMaker(OdArray<Edge>& edges, std::size_t corners) : m_edges(edges), m_of(corners / 2) {}
  Id operator()(Id a, Id b, bool* created = nullptr)
  {
    const Id lo = std::min(a, b), hi = std::max(a, b);
    const auto found = m_of.emplace((OdUInt64(lo) << 32) | hi, m_edges.size());
    if (found.created)
      m_edges.append(Edge(lo, hi));
    if (created)
      *created = found.created;
    return found.id;
  }
  void prefetch(Id a, Id b) const { m_of.prefetch((OdUInt64(std::min(a, b)) << 32) | std::max(a, b)); }

private:
  OdArray<Edge>& m_edges;
  FlatIdMap<OdUInt64, EdgeKeyHash, std::equal_to<OdUInt64>> m_of;
};

// Steps every builder shares: outer records make faces (degenerate ones none,
// though they count for the materials), the hole records right after a face
// become its inner loops; then every edge learns the faces that use it.
template <class Loop, class Normal, class Material>
void walkFaceRecords(const OdArray<OdInt32>& faceList, OdArray<Face>& faces, Loop loop, Normal loopNormal,
                     Material materialOf)
{
  OdUInt32 ordinal = 0;
  bool lastMadeFace = false;
  for (OdUInt32 pos = 0; pos < faceList.size();)
  {
    const OdInt32 c = faceList[pos];
    const OdUInt32 count = static_cast<OdUInt32>(c < 0 ? -static_cast<OdInt64>(c) : c);
    if (c >= 3)
    {
      lastMadeFace = false;
      const OdGeVector3d normal = loopNormal(pos, count);
      if (!normal.isZeroLength())
      {
        // Made in its place: a face copied would copy its extras.
        faces.resize(faces.size() + 1);
        try
        {
          Face& f = faces.last();
          FaceUvqs uvqs;
          loop(pos, count, f.outerLoop(), f.outerLoopEdges(), uvqs);
          if (!uvqs.isEmpty())
            f.uvqs() = std::move(uvqs);
          f.normal() = normal;
          f.setMaterialId(materialOf(ordinal));
        }
        catch (...)
        {
          faces.removeLast();
          throw;
        }
        lastMadeFace = true;
      }
      ++ordinal;
    }
    else if (c <= -3 && lastMadeFace)
    {
      if (!loopNormal(pos, count).isZeroLength())
      {
        Face& f = faces.last();
        IdArray vs, es;
        loop(pos, count, vs, es, f.uvqs());
        f.innerLoops().append(vs);
        f.innerLoopsEdges().append(es);
      }
    }
    else
      lastMadeFace = false;
    pos += count + 1;
  }
}

void linkEdgesToFaces(const OdArray<Face>& faces, OdArray<Edge>& edges)
{
  for (Id fi = 0; fi < faces.size(); ++fi)
  {
    const Face& f = faces[fi];
    for (Id e : f.getOuterLoopEdges())
      edges[e].appendFaceId(fi, false);
    for (const IdArray& hole : f.getInnerLoopsEdges())
      for (Id e : hole)
        edges[e].appendFaceId(fi, false);
  }
}

// The out-of-range error a caller shows, in the words the system uses.
[[noreturn]] void throwMissingKey()
{
  throw std::out_of_range("invalid unordered_map<K, T> key");
}

} // namespace

kvnDbPolyMesh::Data& kvnDbPolyMesh::startBuild()
{
  assertWriteEnabled();
  dropRayIndex();
  Data& d = *m_d;
  d.vertices.clear();
  d.edges.clear();
  d.faces.clear();
  return d;
}

bool kvnDbPolyMesh::buildHelper(const OdGePoint3dArray& points, const OdArray<OdGePoint3d>* uvqs,
                                const OdArray<OdInt32>& faceList, bool hasMaterial, OdDbStub* material,
                                const OdArray<OdDbStub*>* faceMaterials, const OdCmEntityColor* color, bool physics,
                                std::unordered_map<int, int>* vertexSourceIndex, double tolerance)
{
  Data& d = startBuild();
  // Everything is checked before the first vertex is appended.
  const OdUInt32 np = points.size();
  if (np < 3 || faceList.size() < 4 || faceList[0] < 3 || !(tolerance > 0.0))
    return false;
  // A material that is there but null is no material for every face.
  if (hasMaterial && !material)
    return false;
  OdUInt32 corners = 0, outer = 0;
  if (!checkFaceList(faceList, np, &corners, &outer))
    return false;
  if (!hasMaterial && faceMaterials && faceMaterials->size() != outer)
    return false;
  if (uvqs && uvqs->size() != np)
    return false;

  d.physics = physics;
  d.materialMode = hasMaterial ? kSingleMaterial : kPerFaceMaterials;
  if (hasMaterial)
    d.currentMaterial = OdDbObjectId(material);
  FlatIdMap<OdGePoint3d, PointBitsHash, PointEqual> vertexOf(np);
  d.faces.reserve(outer);
  auto vertex = [&](OdInt32 index) {
    const OdGePoint3d& p = points[index];
    const auto found = vertexOf.emplace(p, d.vertices.size());
    if (found.created)
      d.vertices.append(Vertex(p));
    if (vertexSourceIndex)
      (*vertexSourceIndex)[static_cast<int>(found.id)] = index;
    return found.id;
  };
  EdgeMaker edge(d.edges, corners);
  // The tables are far larger than the caches for big meshes: the next
  // record's points and this loop's edges are asked for before they are
  // looked up. Ids still come in the same order (vertices, then edges, each
  // in loop order).
  const OdInt32* list = faceList.getPtr();
  const OdUInt32 listSize = faceList.size();
  auto loop = [&](OdUInt32 pos, OdUInt32 n, auto& vs, auto& es, FaceUvqs& faceUvqs) {
    const OdUInt32 next = pos + n + 1;
    if (next < listSize)
    {
      const OdUInt32 m = static_cast<OdUInt32>(std::abs(static_cast<OdInt64>(list[next])));
      for (OdUInt32 i = 1; i <= m && next + i < listSize; ++i)
        if (list[next + i] >= 0 && static_cast<OdUInt32>(list[next + i]) < np)
          vertexOf.prefetch(points[list[next + i]]);
    }
    vs.reserve(n);
    es.reserve(n);
    for (OdUInt32 i = 0; i < n; ++i)
    {
      vs.append(vertex(faceList[pos + 1 + i]));
      faceUvqs.append(uvqs ? (*uvqs)[faceList[pos + 1 + i]] : OdGePoint3d());
    }
    for (OdUInt32 i = 0; i < n; ++i)
      edge.prefetch(vs[i], vs[i + 1 < n ? i + 1 : 0]);
    for (OdUInt32 i = 1; i < n; ++i)
      es.append(edge(vs[i - 1], vs[i]));
    es.append(edge(vs[n - 1], vs[0]));
  };
  auto loopNormal = [&](OdUInt32 pos, OdUInt32 n) {
    return newellNormal(n, [&](unsigned int i) -> const OdGePoint3d& { return points[faceList[pos + 1 + i]]; });
  };

  walkFaceRecords(faceList, d.faces, loop, loopNormal, [&](OdUInt32 ordinal) -> OdDbStub* {
    return hasMaterial ? material : faceMaterials ? (*faceMaterials)[ordinal] : nullptr;
  });
  linkEdgesToFaces(d.faces, d.edges);
  for (Id ei = 0; ei < d.edges.size(); ++ei)
  {
    d.vertices[d.edges[ei].getStartVertexId()].appendEdgeId(ei, true);
    d.vertices[d.edges[ei].getEndVertexId()].appendEdgeId(ei, true);
  }
  d.isSolid = computeIsSolid();
  if (color)
  {
    OdCmColor c;
    c.setRGB(color->red(), color->green(), color->blue());
    setColor(c, true);
  }
  return true;
}

bool kvnDbPolyMesh::buildV3(const OdGePoint3dArray& points, const OdArray<OdInt32>& faceList, double smoothAngle,
                            const OdArray<OdGePoint3d>* uvqs, const OdArray<OdDbStub*>* faceMaterials, bool physics)
{
  assertWriteEnabled();
  if (!(smoothAngle >= 0.0 && smoothAngle <= 180.0))
  {
    startBuild();
    return false;
  }
  if (!buildHelper(points, uvqs, faceList, false, nullptr, faceMaterials, nullptr, physics, nullptr, 1e-10))
    return false;
  computeEdgesSmoothing(smoothAngle, 1e-10);
  return true;
}

namespace {

// The stubs of an optional list of materials (null when absent).
const OdArray<OdDbStub*>* stubsOf(const boost::optional<OdArray<OdDbObjectId>>& ids, OdArray<OdDbStub*>& stubs)
{
  if (!ids)
    return nullptr;
  stubs.reserve(ids->size());
  for (const OdDbObjectId& id : *ids)
    stubs.append(id.stub());
  return &stubs;
}

} // namespace

bool kvnDbPolyMesh::buildV2(const OdGePoint3dArray& points, const OdArray<OdGePoint3d>& uvqs,
                            const OdArray<OdInt32>& faceList, boost::optional<unsigned int> /*cornerCount*/,
                            const boost::optional<OdDbObjectId>& material,
                            const boost::optional<OdArray<OdDbObjectId>>& faceMaterials,
                            const boost::optional<OdCmEntityColor>& color, bool isPhysics, double smoothAngle,
                            double tolerance)
{
  assertWriteEnabled();
  if (!(smoothAngle >= 0.0 && smoothAngle <= 180.0))
    return false;
  OdArray<OdDbStub*> stubs;
  const bool built = buildHelper(points, &uvqs, faceList, bool(material), material ? material->stub() : nullptr,
                                 stubsOf(faceMaterials, stubs), color ? &*color : nullptr, isPhysics, nullptr, tolerance);
  computeEdgesSmoothing(smoothAngle, tolerance);
  return built;
}

bool kvnDbPolyMesh::buildV3(const OdGePoint3dArray& points, const OdArray<OdGePoint3d>& uvqs,
                            const OdArray<OdInt32>& faceList, boost::optional<unsigned int> /*cornerCount*/,
                            const boost::optional<OdDbObjectId>& material,
                            const boost::optional<OdArray<OdDbObjectId>>& faceMaterials,
                            const boost::optional<OdCmEntityColor>& color, bool isPhysics, const EdgeSet& hardEdges,
                            const EdgeSet& invisibleEdges, const EdgeSet& smoothEdges, double smoothAngle,
                            double tolerance)
{
  assertWriteEnabled();
  if (!(smoothAngle >= 0.0 && smoothAngle <= 180.0))
    return false;
  OdArray<OdDbStub*> stubs;
  std::unordered_map<int, int> sourceIndex;
  const bool built = buildHelper(points, &uvqs, faceList, bool(material), material ? material->stub() : nullptr,
                                 stubsOf(faceMaterials, stubs), color ? &*color : nullptr, isPhysics, &sourceIndex,
                                 tolerance);
  if (built)
    computeEdgesSmoothing(smoothAngle, hardEdges, invisibleEdges, smoothEdges, sourceIndex, tolerance);
  else
    computeEdgesSmoothing(smoothAngle, tolerance);
  return built;
}

bool kvnDbPolyMesh::buildWithoutCreasingAnglesV2(const OdGePoint3dArray& points, const OdArray<OdGeVector3d>& normals,
                                                 const OdArray<OdGePoint3d>& uvqs, const OdArray<OdInt32>& faceList,
                                                 const boost::optional<OdArray<OdDbObjectId>>& faceMaterials,
                                                 OdDbObjectId material, bool isPhysics, double tolerance)
{
  Data& d = startBuild();
  const OdUInt32 np = points.size();
  if (normals.size() != np || uvqs.size() != np || material.isNull() || !(tolerance > 0.0) || faceList.size() < 4 ||
      faceList[0] < 3)
    return false;
  OdUInt32 corners = 0, outer = 0;
  if (!checkFaceList(faceList, np, &corners, &outer))
    return false;
  // One material per record of three or more corners, as for the other builders.
  if (faceMaterials && faceMaterials->size() != outer)
    return false;

  d.physics = isPhysics;
  d.materialMode = kSingleMaterial;
  d.currentMaterial = material;
  FlatIdMap<OdGePoint3d, PointBitsHash, PointEqual> vertexOf(np);
  // Per edge the (smaller, larger) point indices of each side that runs along it.
  std::vector<std::vector<std::pair<OdInt32, OdInt32>>> sides;
  auto vertex = [&](OdInt32 index) {
    const auto found = vertexOf.emplace(points[index], d.vertices.size());
    if (found.created)
      d.vertices.append(Vertex(points[index]));
    return found.id;
  };
  EdgeMaker makeEdge(d.edges, corners);
  auto edge = [&](Id a, Id b, OdInt32 pa, OdInt32 pb) {
    bool created = false;
    const Id e = makeEdge(a, b, &created);
    if (created)
      sides.emplace_back();
    sides[e].emplace_back(std::min(pa, pb), std::max(pa, pb));
    return e;
  };
  auto loop = [&](OdUInt32 pos, OdUInt32 n, auto& vs, auto& es, FaceUvqs& faceUvqs) {
    for (OdUInt32 i = 0; i < n; ++i)
    {
      vs.append(vertex(faceList[pos + 1 + i]));
      if (i > 0)
        es.append(edge(vs[i - 1], vs[i], faceList[pos + i], faceList[pos + 1 + i]));
      faceUvqs.append(uvqs[faceList[pos + 1 + i]]);
    }
    es.append(edge(vs[n - 1], vs[0], faceList[pos + n], faceList[pos + 1]));
  };
  auto loopNormal = [&](OdUInt32 pos, OdUInt32 n) {
    return newellNormal(n, [&](unsigned int i) -> const OdGePoint3d& { return points[faceList[pos + 1 + i]]; });
  };
  walkFaceRecords(faceList, d.faces, loop, loopNormal, [&](OdUInt32 ordinal) {
    return faceMaterials ? (*faceMaterials)[ordinal].stub() : material.stub();
  });
  const float t = static_cast<float>(tolerance);
  auto near = [t](const OdGeVector3d& a, const OdGeVector3d& b) {
    const float dx = float(a.x) - float(b.x), dy = float(a.y) - float(b.y), dz = float(a.z) - float(b.z);
    return dx >= -t && dx <= t && dy >= -t && dy <= t && dz >= -t && dz <= t;
  };
  for (Id ei = 0; ei < d.edges.size(); ++ei)
  {
    Edge& e = d.edges[ei];
    d.vertices[e.getStartVertexId()].appendEdgeId(ei, false);
    d.vertices[e.getEndVertexId()].appendEdgeId(ei, false);
    if (sides[ei].size() != 2)
      continue;
    const auto& P = sides[ei][0];
    const auto& Q = sides[ei][1];
    const bool smooth = near(normals[P.first], normals[Q.first]) && near(normals[P.second], normals[Q.second]);
    e.setHasSmooth(smooth);
    e.setVisibility(smooth ? Edge::kSilhouette : Edge::kVisible);
  }
  linkEdgesToFaces(d.faces, d.edges);
  return true;
}

bool kvnDbPolyMesh::buildWithoutCreasingAnglesV3(const OdGePoint3dArray& points, const OdArray<OdGeVector3d>& normals,
                                                 const OdArray<OdGePoint3d>& uvqs, const OdArray<OdInt32>& faceList,
                                                 OdDbObjectId material, bool isPhysics, double tolerance)
{
  return buildWithoutCreasingAnglesV2(points, normals, uvqs, faceList, boost::none, material, isPhysics, tolerance);
}

namespace
{
// A float point's key: equal coordinates (0 and -0 too) hash alike.
struct FloatPointHash
{
  std::size_t operator()(const std::array<float, 3>& k) const
  {
    const auto bits = [](float c) {
      std::uint32_t b = 0;
      if (c != 0.0f)
        std::memcpy(&b, &c, sizeof(b));
      return std::uint64_t(b);
    };
    return std::size_t(((bits(k[0]) | (bits(k[1]) << 32)) * 0x9e3779b97f4a7c15ull) ^ bits(k[2]));
  }
};

// A face record that makes a face: where it starts and its unit normal.
struct MadeFace
{
  std::size_t pos;
  OdUInt32 count;
  OdGeVector3d normal;
};

// How many records ahead of the one being read their points are asked for.
constexpr unsigned kAheadRecords = 8;

// OdGeVector3d::isParallelTo(b, OdGeTol(tol, tol)) written out in line, step for step.
inline bool parallelInLine(const OdGeVector3d& a, const OdGeVector3d& b, double tol)
{
  const double la = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  if (la <= tol)
    return false;
  const double lb = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
  if (lb <= tol)
    return false;
  // The unit vectors, as normal() makes them with the default tolerance.
  const double unitTol = OdGeContext::gTol.equalVector();
  OdGeVector3d ua = a, ub = b;
  if (la > unitTol && la > 0.0)
    ua /= la;
  if (lb > unitTol && lb > 0.0)
    ub /= lb;
  const OdGeVector3d c = ua.crossProduct(ub);
  return std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z) <= tol;
}
} // namespace

bool kvnDbPolyMesh::buildWithoutCreasingAnglesFV3(const std::vector<std::array<float, 3>>& points,
                                                  const std::vector<std::array<float, 3>>& normals,
                                                  const std::vector<std::array<float, 3>>& uvqs,
                                                  const std::vector<int>& faceList, OdDbObjectId material,
                                                  bool isPhysics, float tolerance)
{
  Data& d = startBuild();
  const size_t np = points.size();
  if (normals.size() != np || uvqs.size() != np || material.isNull() || !(tolerance > 0.0f) || faceList.size() < 4 ||
      faceList[0] < 3 || np > 0x7fffffffu)
    return false;
  // Importers feed this one straight from files: every index and record is checked first.
  OdUInt32 corners = 0;
  if (!checkFaceList(faceList, static_cast<OdUInt32>(np), &corners, nullptr))
    return false;

  d.physics = isPhysics;
  d.materialMode = kSingleMaterial;
  d.currentMaterial = material;
  auto widen = [](const std::array<float, 3>& v) { return OdGePoint3d(v[0], v[1], v[2]); };
  const int* list = faceList.data();
  const std::size_t listSize = faceList.size();
  const auto recordSize = [list](std::size_t pos) {
    const int c = list[pos];
    return static_cast<OdUInt32>(c < 0 ? -static_cast<OdInt64>(c) : c);
  };

  // First the faces' normals and their corners' vertices, ids given in the order the
  // corners come; then the edges, ids in the order the loops give them; then the faces.
  // The point table is far larger than the caches for big meshes: the points of
  // records a few ahead are asked for before they are looked up.
  std::vector<MadeFace> made;
  std::vector<Id> cornerVertex;
  cornerVertex.reserve(corners);
  std::vector<OdUInt32> firstPoint;
  {
    // Sized for a few corners on each point; the table grows if more points come.
    FlatIdMap<std::array<float, 3>, FloatPointHash, std::equal_to<std::array<float, 3>>> vertexOf(np / 4);
    std::size_t ahead = 0;
    const auto prefetchAhead = [&]() {
      if (ahead >= listSize)
        return;
      const OdUInt32 n = recordSize(ahead);
      if (list[ahead] >= 3)
        for (OdUInt32 i = 1; i <= n; ++i)
          vertexOf.prefetch(points[list[ahead + i]]);
      ahead += n + 1;
    };
    for (unsigned k = 0; k < kAheadRecords; ++k)
      prefetchAhead();
    made.reserve(listSize / 4);
    for (std::size_t pos = 0; pos < listSize;)
    {
      prefetchAhead();
      const int c = list[pos];
      const OdUInt32 count = recordSize(pos);
      if (c >= 3)
      {
        OdGeVector3d N;
        for (OdUInt32 i = 0; i < count; ++i)
        {
          const std::array<float, 3>& a = points[list[pos + 1 + i]];
          const std::array<float, 3>& b = points[list[pos + 1 + (i + 1) % count]];
          N.x += double((a[1] - b[1]) * (a[2] + b[2]));
          N.y += double((a[2] - b[2]) * (a[0] + b[0]));
          N.z += double((a[0] - b[0]) * (a[1] + b[1]));
        }
        N.normalize();
        if (N.isUnitLength())
        {
          made.push_back(MadeFace{pos, count, N});
          for (OdUInt32 i = 0; i < count; ++i)
          {
            const int index = list[pos + 1 + i];
            const std::array<float, 3>& p = points[index];
            const Id next = static_cast<Id>(firstPoint.size());
            // A point with a NaN coordinate never merges.
            const bool nan = std::isnan(p[0]) || std::isnan(p[1]) || std::isnan(p[2]);
            const Id id = nan ? next : vertexOf.emplace(p, next).id;
            if (id == next)
              firstPoint.push_back(static_cast<OdUInt32>(index));
            cornerVertex.push_back(id);
          }
        }
      }
      pos += count + 1;
    }
  }
  d.vertices.reserve(static_cast<OdUInt32>(firstPoint.size()));
  for (OdUInt32 index : firstPoint)
    d.vertices.append(Vertex(widen(points[index])));
  std::vector<OdUInt32>().swap(firstPoint);

  // The edges: each one listed under its smaller vertex, where the loops that come
  // next find it; most loops run over vertices made not long before.
  std::vector<Id> cornerEdge(cornerVertex.size());
  {
    const std::size_t nv = d.vertices.size();
    std::vector<OdUInt32> start(nv + 1, 0);
    std::size_t corner = 0;
    for (const MadeFace& m : made)
    {
      const Id* loop = cornerVertex.data() + corner;
      for (OdUInt32 k = 0; k < m.count; ++k)
        ++start[std::min(loop[k], loop[(k + 1) % m.count]) + 1];
      corner += m.count;
    }
    for (std::size_t v = 0; v < nv; ++v)
      start[v + 1] += start[v];
    std::vector<OdUInt32> used(nv, 0);
    std::vector<std::pair<Id, Id>> listed(cornerVertex.size());  // (larger vertex, edge)
    std::vector<std::pair<Id, Id>> ends;
    ends.reserve(cornerVertex.size() / 2 + 16);
    corner = 0;
    for (const MadeFace& m : made)
    {
      const Id* loop = cornerVertex.data() + corner;
      for (OdUInt32 k = 0; k < m.count; ++k)
      {
        const Id a = loop[k], b = loop[(k + 1) % m.count];
        const Id lo = std::min(a, b), hi = std::max(a, b);
        std::pair<Id, Id>* first = listed.data() + start[lo];
        std::pair<Id, Id>* last = first + used[lo];
        std::pair<Id, Id>* at = first;
        while (at != last && at->first != hi)
          ++at;
        if (at == last)
        {
          *at = {hi, static_cast<Id>(ends.size())};
          ++used[lo];
          ends.emplace_back(lo, hi);
        }
        cornerEdge[corner + k] = at->second;
      }
      corner += m.count;
    }
    d.edges.reserve(static_cast<OdUInt32>(ends.size()));
    for (const auto& e : ends)
      d.edges.append(Edge(e.first, e.second));
  }

  d.faces.reserve(static_cast<OdUInt32>(made.size()));
  const double defaultTol = OdGeContext::gTol.equalVector();
  std::size_t corner = 0;
  for (const MadeFace& m : made)
  {
    const Id* loop = cornerVertex.data() + corner;
    const Id* loopEdges = cornerEdge.data() + corner;
    const OdUInt32 count = m.count;
    Face& f = *d.faces.append();
    FaceUvqs& faceUvqs = f.uvqs();
    for (OdUInt32 i = 0; i < count; ++i)
    {
      f.outerLoop().append(loop[i]);
      faceUvqs.append(widen(uvqs[list[m.pos + 1 + i]]));
    }
    for (OdUInt32 k = 0; k < count; ++k)
    {
      const Id e = loopEdges[k];
      f.outerLoopEdges().append(e);
      const std::array<float, 3>& n = normals[list[m.pos + 1 + k]];
      const bool hard = parallelInLine(OdGeVector3d(n[0], n[1], n[2]), m.normal, defaultTol);
      d.edges[e].setHasSmooth(!hard);
      d.edges[e].setVisibility(hard ? Edge::kVisible : Edge::kSilhouette);
    }
    f.normal() = m.normal;
    f.setMaterialId(material.stub());
    corner += count;
  }
  for (Id fi = 0; fi < d.faces.size(); ++fi)
    for (Id e : d.faces[fi].getOuterLoopEdges())
      d.edges[e].appendFaceId(fi, false);
  const double tol = OdGeTol(tolerance, tolerance).equalVector();
  for (Id ei = 0; ei < d.edges.size(); ++ei)
  {
    Edge& e = d.edges[ei];
    d.vertices[e.getStartVertexId()].appendEdgeId(ei, false);
    d.vertices[e.getEndVertexId()].appendEdgeId(ei, false);
    const IdSpan fs = e.getFaceIds();
    if (fs.size() == 2 && parallelInLine(d.faces[fs[0]].getNormal(), d.faces[fs[1]].getNormal(), tol))
    {
      e.setHasSmooth(true);
      e.setVisibility(Edge::kInvisible);
    }
  }
  return true;
}

OdArray<OdInt32> kvnDbPolyMesh::cleanUpIndices(const OdGePoint3dArray& points, const OdArray<OdInt32>& faceList) const
{
  OdArray<OdInt32> result;
  result.reserve(faceList.size());
  const OdUInt64 size = faceList.size();
  for (OdUInt64 pos = 0; pos < size;)
  {
    const OdInt32 c = faceList[static_cast<OdUInt32>(pos)];
    const OdUInt64 count = static_cast<OdUInt64>(c < 0 ? -static_cast<OdInt64>(c) : c);
    // A record cut off by the end, or naming a point that is not there, is dropped like a degenerate one.
    if (count > size - pos - 1)
      break;
    bool inside = true;
    for (OdUInt64 i = 1; i <= count && inside; ++i)
    {
      const OdInt32 v = faceList[static_cast<OdUInt32>(pos + i)];
      inside = v >= 0 && static_cast<OdUInt32>(v) < points.size();
    }
    if (inside && count > 0 &&
        !newellNormal(static_cast<unsigned int>(count), [&](unsigned int i) -> const OdGePoint3d& {
           return points[faceList[static_cast<OdUInt32>(pos + 1 + i)]];
         }).isZeroLength())
      for (OdUInt64 i = 0; i <= count; ++i)
        result.append(faceList[static_cast<OdUInt32>(pos + i)]);
    pos += count + 1;
  }
  return result;
}

namespace {

// Turns one face over: every loop through the one loop reversal.
void turnOver(Face& f)
{
  reverseLoop(f.outerLoop(), f.outerLoopEdges(), f.uvqsIfAny(), 0);
  unsigned int uvqFirst = f.getOuterLoop().size();
  for (unsigned int h = 0; h < f.getInnerLoops().size(); ++h)
  {
    IdArray none;
    IdArray& edges = h < f.getInnerLoopsEdges().size() ? f.innerLoopsEdges()[h] : none;
    reverseLoop(f.innerLoops()[h], edges, &f.uvqs(), uvqFirst);
    uvqFirst += f.getInnerLoops()[h].size();
  }
}

// +1 when the outer loop runs from s to t, -1 from t to s, 0 when it has no such side.
int direction(const Face& f, Id s, Id t)
{
  const IdSpan loop = f.getOuterLoop();
  const unsigned int n = loop.size();
  for (unsigned int i = 0; i < n; ++i)
  {
    const Id a = loop[i], b = loop[(i + 1) % n];
    if (a == s && b == t)
      return 1;
    if (a == t && b == s)
      return -1;
  }
  return 0;
}

} // namespace

bool kvnDbPolyMesh::orientFaces()
{
  assertWriteEnabled();
  dropRayIndex();
  Data& d = *m_d;
  const OdUInt32 nf = d.faces.size();
  std::vector<bool> reached(nf, false), finished(nf, false), looked(d.edges.size(), false);
  std::vector<Id> stack;
  for (Id a = 0; a < nf; ++a)
  {
    if (finished[a])
      continue;
    stack.push_back(a);
    reached[a] = true;
    while (!stack.empty())
    {
      const Id f = stack.back();
      stack.pop_back();
      const LoopIds edges = d.faces[f].getOuterLoopEdges();
      for (Id e : edges)
      {
        if (e >= looked.size() || looked[e])
          continue;
        looked[e] = true;
        const Edge& edge = d.edges[e];
        if (edge.getFaceIds().size() != 2)
          continue;
        const Id A = edge.getFaceIds()[0], B = edge.getFaceIds()[1];
        if (A >= nf || B >= nf || (reached[A] && reached[B]))
          continue;
        const Id s = edge.getStartVertexId(), t = edge.getEndVertexId();
        const int dir = direction(d.faces[A], s, t) + direction(d.faces[B], s, t);
        const Id P = A == f ? B : A;
        reached[P] = true;
        if (!finished[P])
          stack.push_back(P);
        if (dir != 0)
          turnOver(d.faces[P]);
      }
      finished[f] = true;
    }
  }
  return true;
}

bool kvnDbPolyMesh::reverseFaces()
{
  assertWriteEnabled();
  dropRayIndex();
  for (Face& f : m_d->faces)
    turnOver(f);
  return true;
}

bool kvnDbPolyMesh::recomputeFaceNormals()
{
  assertWriteEnabled();
  dropRayIndex();
  Data& d = *m_d;
  if (d.faces.isEmpty())
    return false;
  for (Face& f : d.faces)
  {
    const IdSpan loop = f.getOuterLoop();
    const OdUInt32 nv = d.vertices.size();
    bool valid = loop.size() >= 3;
    for (Id v : loop)
      valid = valid && v < nv;
    if (valid)
      f.normal() = newellNormal(loop.size(), [&](unsigned int i) -> const OdGePoint3d& {
        return d.vertices[loop[i]].getPosition();
      });
  }
  return true;
}

// ---------------------------------------------------------------- classification

bool kvnDbPolyMesh::computeIsSolid() const
{
  const OdArray<Edge>& edges = m_d->edges;
  const long n = static_cast<long>(edges.size());
  const Edge* e = edges.asArrayPtr();
  std::atomic<bool> solid(true);
  odParallelFor(0L, n, [&](long i) {
    if (solid.load(std::memory_order_relaxed) && e[i].getFaceIds().size() < 2)
      solid.store(false, std::memory_order_relaxed);
  }, kParallelItems + 1);
  return solid.load();
}

namespace {

// Both smoothing forms: an edge of two faces is forced when forced() decides
// it, else the angle rule decides; any other edge is hard.
template <class Forced>
void classifyEdges(OdArray<Face>& faces, OdArray<Edge>& edges, double smoothAngle,
                   double tolerance, Forced forced)
{
  const OdGeTol tol(tolerance, tolerance);
  for (Edge& e : edges)
  {
    const IdSpan fs = e.getFaceIds();
    bool smooth = false;
    Edge::Visibility visibility = Edge::kVisible;
    if (fs.size() == 2)
    {
      if (fs[0] >= faces.size() || fs[1] >= faces.size())
        throw OdError_InvalidIndex();
      if (!forced(e, smooth, visibility))
      {
        const OdGeVector3d& a = faces[fs[0]].getNormal();
        const OdGeVector3d& b = faces[fs[1]].getNormal();
        if (a.isEqualTo(b, tol))
          smooth = true, visibility = Edge::kInvisible;
        else if (a.angleTo(b) / 3.141592653589793 * 180.0 < smoothAngle - tolerance)
          smooth = true, visibility = Edge::kSilhouette;
      }
    }
    e.setHasSmooth(smooth);
    e.setVisibility(visibility);
  }
}

} // namespace

void kvnDbPolyMesh::computeEdgesSmoothing(double smoothAngle, double tolerance)
{
  assertWriteEnabled();
  Data& d = *m_d;
  d.smoothAngle = smoothAngle;
  d.smoothAngleSet = true;
  classifyEdges(d.faces, d.edges, smoothAngle, tolerance, [](const Edge&, bool&, Edge::Visibility&) { return false; });
}

void kvnDbPolyMesh::computeEdgesSmoothing(double smoothAngle, const EdgeSet& hardEdges, const EdgeSet& invisibleEdges,
                                          const EdgeSet& smoothEdges,
                                          const std::unordered_map<int, int>& vertexSourceIndex, double tolerance)
{
  assertWriteEnabled();
  Data& d = *m_d;
  d.smoothAngle = smoothAngle;
  d.smoothAngleSet = true;
  auto source = [&](Id v) {
    auto it = vertexSourceIndex.find(static_cast<int>(v));
    if (it == vertexSourceIndex.end())
      throwMissingKey();
    return it->second;
  };
  auto in = [](const EdgeSet& set, int s, int t) { return set.count({s, t}) || set.count({t, s}); };
  classifyEdges(d.faces, d.edges, smoothAngle, tolerance, [&](const Edge& e, bool& smooth, Edge::Visibility& visibility) {
    const int s = source(e.getStartVertexId()), t = source(e.getEndVertexId());
    if (in(hardEdges, s, t))
      return true;
    if (in(invisibleEdges, s, t))
      smooth = true, visibility = Edge::kInvisible;
    else if (in(smoothEdges, s, t))
      smooth = true, visibility = Edge::kSilhouette;
    else
      return false;
    return true;
  });
}

void kvnDbPolyMesh::computeInvisibleEdges(double tolerance)
{
  assertWriteEnabled();
  Data& d = *m_d;
  const OdGeTol tol(tolerance, tolerance);
  const long n = long(d.edges.size());
  Edge* edges = n ? ownedData(d.edges) : nullptr;
  const OdArray<Face>& faces = d.faces;
  bool badIndex = false;
  odParallelForEach(0L, n, [] { return false; }, [&](bool& bad, long i) {
    Edge& e = edges[i];
    const IdSpan fs = e.getFaceIds();
    if (fs.size() != 2 || e.visibility() != Edge::kSilhouette)
      return;
    if (fs[0] >= faces.size() || fs[1] >= faces.size())
    {
      bad = true;
      return;
    }
    if (faces[fs[0]].getNormal().isEqualTo(faces[fs[1]].getNormal(), tol))
    {
      e.setHasSmooth(true);
      e.setVisibility(Edge::kInvisible);
    }
  }, [&](bool& bad) { badIndex = badIndex || bad; }, kParallelItems + 1);
  if (badIndex)
    throw OdError_InvalidIndex();
}

namespace {

// The records' id arrays are separate blocks: passes in list order ask for
// the block a few records ahead, so its first line is there when needed.
const OdUInt32 kPrefetchAhead = 32;
template <class T, class A> inline void prefetch(const OdArray<T, A>& list, int lines = 1)
{
  const char* start = reinterpret_cast<const char*>(list.getPtr()) - 16;
  for (int i = 0; i < lines; ++i)
    __builtin_prefetch(start + 64 * i);
}
// Values kept in place are asked for with their record (without reading
// it: the few lists past their record are not asked for).
template <class T, unsigned int N> inline void prefetch(const SmallArray<T, N>& list, int lines = 1)
{
  const char* start = reinterpret_cast<const char*>(&list);
  for (int i = 0; i < lines; ++i)
    __builtin_prefetch(start + 64 * i);
}

// Writes a list in place: sized once for what is expected, doubled when
// more comes, cut to what was written at the end.
template <class T> class ListWriter
{
public:
  // Filled with one value (one plain loop) rather than element by element.
  ListWriter(OdArray<T>& list, std::size_t expected) : m_list(list)
  {
    m_list.resize(0);
    m_list.resize(static_cast<unsigned int>(std::max<std::size_t>(expected, 4)), T());
    m_next = m_list.asArrayPtr();
    m_end = m_next + m_list.size();
  }
  void put(T value)
  {
    if (m_next == m_end)
      grow();
    *m_next++ = value;
  }
  std::size_t size() const { return m_next - m_list.getPtr(); }
  void finish() { m_list.resize(static_cast<unsigned int>(m_next - m_list.getPtr())); }

private:
  void grow()
  {
    const std::size_t used = m_next - m_list.getPtr();
    m_list.resize(static_cast<unsigned int>(used * 2), T());
    m_next = m_list.asArrayPtr() + used;
    m_end = m_list.asArrayPtr() + m_list.size();
  }
  OdArray<T>& m_list;
  T* m_next;
  T* m_end;
};

} // namespace

namespace {

// What the surfaces' passes read once and the shell fill reads again: each
// edge's drawn byte and each face's outer edges, in order.
struct CompactTopology
{
  std::vector<OdUInt8> edgeVisibility;
  std::vector<OdUInt32> faceEdgeStart;
  std::vector<Id> faceEdges;
};

} // namespace

static void computeSurfacesOf(kvnDbPolyMesh::Data& d, CompactTopology& topology, bool withVisibility);

void kvnDbPolyMesh::computeSurfaces()
{
  CompactTopology topology;
  computeSurfacesOf(*m_d, topology, false);
}

// The walk that groups faces into surfaces; when asked, the same pass over
// the edges gives each edge's drawn byte.
static void computeSurfacesOf(kvnDbPolyMesh::Data& d, CompactTopology& topology, bool withVisibility)
{
  // Every run starts from nothing, so faces and edges get the same surfaces.
  d.surfaces.clear();
  d.edgeToSurface.clear();
  const OdUInt32 nf = d.faces.size(), ne = d.edges.size();
  d.edgeToSurface.resize(ne, kNoSurface);
  d.faceToSurface.assign(nf, kNoSurface);
  OdUInt32* edgeSurface = d.edgeToSurface.asArrayPtr();
  OdUInt32* faceSurface = d.faceToSurface.data();
  // The walk reads compact copies of what it needs, made in one pass in
  // order over each list (the records' id arrays lie in list order in
  // memory; the walk's jumps through them would wait on each one): per edge
  // in one entry its first two faces, whether it is smooth and whether it
  // joins a surface (smooth or invisible), further faces in a side list; per
  // face its outer edges. Const pointers: no copy-on-write check per access.
  const OdUInt32 kSmooth = 0x80000000u, kJoins = 0x40000000u, kCount = 0x3FFFFFFFu;
  struct EdgeLink
  {
    Id faces[2];
    OdUInt32 countAndFlags;
    OdUInt32 more;  // where faces 2 and on start in the side list
  };
  const Edge* edges = d.edges.getPtr();
  const Face* faces = d.faces.getPtr();
  std::vector<EdgeLink> links(ne);
  std::vector<Id> moreFaces;
  std::vector<OdUInt8>& edgeVisibility = topology.edgeVisibility;
  if (withVisibility)
    edgeVisibility.resize(ne);
  for (Id e = 0; e < ne; ++e)
  {
    if (e + kPrefetchAhead < ne)
      prefetch(edges[e + kPrefetchAhead].getFaceIds());
    const Edge& edge = edges[e];
    const IdSpan fs = edge.getFaceIds();
    const OdUInt32 n = fs.size();
    const Id* ids = fs.getPtr();
    if (n > kCount)
    {
      d.faceToSurface.clear();
      throw OdError_InvalidIndex();
    }
    EdgeLink& link = links[e];
    link.countAndFlags = n | (edge.hasSmooth() ? kSmooth | kJoins : 0) |
                         (edge.visibility() == Edge::kInvisible ? kJoins : 0);
    link.faces[0] = n > 0 ? ids[0] : 0;
    link.faces[1] = n > 1 ? ids[1] : 0;
    link.more = static_cast<OdUInt32>(moreFaces.size());
    if (n > 2)
      moreFaces.insert(moreFaces.end(), ids + 2, ids + n);
    if (withVisibility)
      edgeVisibility[e] = static_cast<OdUInt8>(edge.visibilityAsGiVisibility());
  }
  std::vector<OdUInt32>& faceEdgeStart = topology.faceEdgeStart;
  std::vector<Id>& faceEdges = topology.faceEdges;
  faceEdgeStart.assign(nf + 1, 0);
  faceEdges.clear();
  faceEdges.reserve(std::size_t(nf) * 3);
  for (Id f = 0; f < nf; ++f)
  {
    if (f + kPrefetchAhead < nf)
      prefetch(faces[f + kPrefetchAhead].getOuterLoopEdges());
    const IdSpan es = faces[f].getOuterLoopEdges();
    faceEdgeStart[f] = static_cast<OdUInt32>(faceEdges.size());
    for (const Id* e = es.getPtr(), *end = e + es.size(); e != end; ++e)
    {
      if (*e >= ne)
      {
        d.faceToSurface.clear();
        throw OdError_InvalidIndex();
      }
      faceEdges.push_back(*e);
    }
  }
  faceEdgeStart[nf] = static_cast<OdUInt32>(faceEdges.size());

  std::vector<OdUInt8> visited(nf, 0);
  std::vector<Id> stack;
  auto reach = [&](Id g) {
    if (g < nf && !visited[g])
    {
      visited[g] = 1;
      stack.push_back(g);
    }
  };
  OdUInt32 surfaceCount = 0;
  for (Id i = 0; i < nf; ++i)
  {
    if (visited[i])
      continue;
    OdUInt32 current = kNoSurface;
    visited[i] = 1;
    stack.push_back(i);
    while (!stack.empty())
    {
      const Id f = stack.back();
      stack.pop_back();
      const Id* first = faceEdges.data() + faceEdgeStart[f];
      const Id* last = faceEdges.data() + faceEdgeStart[f + 1];
      bool seen = false, found = false;
      for (const Id* e = first; e != last; ++e)
      {
        if (!(links[*e].countAndFlags & kSmooth))
          continue;
        seen = true;
        if (edgeSurface[*e] != kNoSurface)
        {
          current = edgeSurface[*e];
          found = true;
          break;
        }
      }
      if (!found && seen)
        current = surfaceCount++;
      if (current == kNoSurface)
        continue;
      if (faceSurface[f] == kNoSurface)
        faceSurface[f] = current;
      for (const Id* e = first; e != last; ++e)
      {
        const EdgeLink& link = links[*e];
        if (!(link.countAndFlags & kJoins))
          continue;
        edgeSurface[*e] = current;
        const OdUInt32 n = link.countAndFlags & kCount;
        for (OdUInt32 k = 0; k < n && k < 2; ++k)
          reach(link.faces[k]);
        for (OdUInt32 k = 2; k < n; ++k)
          reach(moreFaces[link.more + k - 2]);
      }
    }
  }
  d.surfaces.resize(surfaceCount);
  // Each surface's faces in ascending order: one append each.
  std::vector<OdUInt32> sizes(surfaceCount, 0);
  for (Id f = 0; f < nf; ++f)
    if (faceSurface[f] != kNoSurface)
      ++sizes[faceSurface[f]];
  Surface* surfaces = d.surfaces.asArrayPtr();
  for (OdUInt32 s = 0; s < surfaceCount; ++s)
    surfaces[s].facesIds().reserve(sizes[s]);
  for (Id f = 0; f < nf; ++f)
    if (faceSurface[f] != kNoSurface)
      surfaces[faceSurface[f]].facesIds().insert(f);
}

// ---------------------------------------------------------------- drawing data

namespace {

// Corners merge when they share vertex, surface and texture coordinate.
struct CornerKey
{
  Id vertex;
  OdUInt32 group;
  OdGePoint3d uvq;
  bool operator==(const CornerKey& o) const
  {
    return vertex == o.vertex && group == o.group && PointEqual()(uvq, o.uvq);
  }
};

struct CornerKeyHash
{
  std::size_t operator()(const CornerKey& k) const
  {
    std::size_t seed = 0;
    hashCombine(seed, k.vertex);
    hashCombine(seed, k.group);
    hashCombine(seed, PointHash()(k.uvq));
    return seed;
  }
};

} // namespace

void kvnDbPolyMesh::setupVisualization(bool doubleFaces, bool hiddenLine)
{
  setupVisualization(m_d->startMarker, doubleFaces, true, hiddenLine);
}

OdInt64 kvnDbPolyMesh::setupVisualization(OdInt64 startMarker, bool doubleFaces, bool mergedVertices, bool hiddenLine)
{
  assertWriteEnabled();
  Data& d = *m_d;
  // The drawn byte of every edge comes with the surfaces' pass.
  CompactTopology topology;
  computeSurfacesOf(d, topology, true);
  const std::vector<OdUInt8>& edgeVisibility = topology.edgeVisibility;
  d.startMarker = startMarker < 1 ? 1 : startMarker;
  d.doubleFaces = doubleFaces;
  d.mergedVertices = mergedVertices;
  d.hiddenLineMode = hiddenLine ? 1 : 0;

  // The passes read the records through const pointers: no copy-on-write
  // check per access.
  const OdUInt32 nv = d.vertices.size(), nf = d.faces.size(), ne = d.edges.size();
  const Vertex* vertices = d.vertices.getPtr();
  const Face* faces = d.faces.getPtr();
  const OdUInt32* faceSurface = d.faceToSurface.data();
  // A face in no surface is a group of its own.
  auto groupOf = [faceSurface](Id fi) { return faceSurface[fi] != kNoSurface ? faceSurface[fi] : 0x80000000u + fi; };

  // A corner's drawing normal averages the faces of its surface around its
  // vertex (smooth and invisible edges); a face in no surface keeps its own.
  // The sums are made while the front faces are drawn the first time and the
  // normals written when all are in. Per vertex the first surface seen gets
  // a slot of its own; further surfaces of the same vertex (rare: along hard
  // edges) go to a map. The same slot holds the vertex's first drawn corner
  // (below): one line of memory per vertex for both.
  struct alignas(64) Slot
  {
    OdUInt32 group = kNoSurface;
    OdUInt32 drawnGroup = kNoSurface;
    OdInt32 drawnIndex = -1;
    OdGeVector3d sum;
    OdGePoint3d drawnUvq;
  };
  std::vector<Slot> vertexSlots(nv);
  bool slotsDrawn = false;  // fresh slots need no clearing before the first pass
  std::unordered_map<OdUInt64, OdGeVector3d> moreSums;
  bool summed = false;
  auto key = [](Id v, OdUInt32 group) { return (OdUInt64(group) << 32) | v; };
  auto addNormal = [&](IdSpan loop, OdUInt32 group, const OdGeVector3d& n) {
    for (const Id* v = loop.getPtr(), *end = v + loop.size(); v != end; ++v)
    {
      if (*v >= nv)
        throw OdError_InvalidIndex();
      Slot& slot = vertexSlots[*v];
      if (slot.group == kNoSurface || slot.group == group)
      {
        slot.group = group;
        slot.sum += n;
      }
      else
        moreSums[key(*v, group)] += n;
    }
  };
  auto cornerNormal = [&](Id f, Id v) {
    const OdUInt32 group = faceSurface[f];
    if (group == kNoSurface)
      return faces[f].getNormal();
    const Slot& slot = vertexSlots[v];
    OdGeVector3d sum;
    if (slot.group == group)
      sum = slot.sum;
    else
    {
      auto it = moreSums.find(key(v, group));
      if (it != moreSums.end())
        sum = it->second;
    }
    // isZeroLength and normalize with the default tolerance, in line.
    const double length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
    if (length <= OdGeContext::gTol.equalVector())
      return faces[f].getNormal();
    return OdGeVector3d(sum.x / length, sum.y / length, sum.z / length);
  };

  // Drawn corners: the first of each vertex in its slot, the others in a map.
  std::unordered_map<CornerKey, OdInt32, CornerKeyHash> drawn;
  // The face and vertex each drawn vertex was made from, for its normal.
  std::vector<std::pair<Id, Id>> madeFrom;
  auto fill = [&](VisualizationData& out, bool withBackFaces, bool withAttributes) {
    out.clear();
    out.edgeData.clear();
    const OdUInt32 passes = withBackFaces ? 2 : 1;
    // The face, edge and face-data lists are written in place; the first two
    // are sized for triangles and grow when the faces have more corners.
    ListWriter<OdInt32> faceList(out.faceList, std::size_t(nf) * 4 * passes);
    ListWriter<OdUInt8> visibilities(out.edgeData.visibilities, std::size_t(nf) * 3 * passes);
    out.faceData.resize(nf * passes);
    OdGsMarker* markers = out.faceData.selectionMarkers.asArrayPtr();
    OdDbStub** materials = out.faceData.materials.asArrayPtr();
    // The drawn vertices and their texture coordinates likewise; the normals
    // are written when all corners are in.
    const std::size_t expectedVertices = std::size_t(mergedVertices ? nv : nf * 3) * passes;
    ListWriter<OdGePoint3d> vertexList(out.vertexList, expectedVertices);
    OdArray<OdGePoint3d> noUvqs;
    ListWriter<OdGePoint3d> drawnUvqs(withAttributes ? out.vertexData.textureCoordinates : noUvqs,
                                      withAttributes ? expectedVertices : 0);
    madeFrom.clear();
    if (withAttributes)
      madeFrom.reserve(expectedVertices);
    for (OdUInt32 pass = 0; pass < passes; ++pass)
    {
      const bool back = pass == 1;
      const bool sum = withAttributes && !back && !summed;
      drawn.clear();
      if (mergedVertices && slotsDrawn)
        for (Slot& slot : vertexSlots)
        {
          slot.drawnGroup = kNoSurface;
          slot.drawnIndex = -1;
        }
      slotsDrawn = true;
      for (Id fi = 0; fi < nf; ++fi)
      {
        if (fi + kPrefetchAhead < nf)
        {
          const Face& ahead = faces[fi + kPrefetchAhead];
          prefetch(ahead.getOuterLoop());
          prefetch(ahead.getUvqs(), 2);
        }
        const Face& f = faces[fi];
        const IdArrays& holes = f.getInnerLoops();
        if (sum && faceSurface[fi] != kNoSurface)
        {
          addNormal(f.getOuterLoop(), faceSurface[fi], f.getNormal());
          for (const IdArray& hole : holes)
            addNormal(hole, faceSurface[fi], f.getNormal());
        }
        const OdUInt32 group = back ? groupOf(fi) ^ 0x40000000u : groupOf(fi);
        const FaceUvqs& faceUvqs = f.getUvqs();
        const OdGePoint3d* uvqs = faceUvqs.getPtr();
        const OdUInt32 uvqCount = faceUvqs.size();
        OdUInt32 uvq = 0;
        auto emitLoop = [&](IdSpan loop, const Id* edgeIds, OdUInt32 edgeCount, bool hole) {
          const OdUInt32 n = loop.size();
          const Id* loopIds = loop.getPtr();
          faceList.put(hole ? -static_cast<OdInt32>(n) : static_cast<OdInt32>(n));
          for (OdUInt32 k = 0; k < n; ++k)
          {
            // Back faces run the other way round, keeping their first corner.
            const OdUInt32 c = back ? (n - k) % n : k;
            const Id v = loopIds[c];
            if (v >= nv)
              throw OdError_InvalidIndex();
            const OdGePoint3d t = uvq + c < uvqCount ? uvqs[uvq + c] : OdGePoint3d();
            OdInt32 index = -1;
            Slot* first = nullptr;
            if (mergedVertices)
            {
              first = &vertexSlots[v];
              if (first->drawnIndex >= 0 && first->drawnGroup == group && PointEqual()(first->drawnUvq, t))
                index = first->drawnIndex;
              else if (first->drawnIndex >= 0)
              {
                auto it = drawn.find(CornerKey{v, group, t});
                if (it != drawn.end())
                  index = it->second;
              }
            }
            if (index < 0)
            {
              index = static_cast<OdInt32>(vertexList.size());
              OdGePoint3d p = vertices[v].getPosition();
              if (back)
                p -= f.getNormal() * d.backFaceOffset;
              vertexList.put(p);
              if (withAttributes)
              {
                drawnUvqs.put(t);
                madeFrom.emplace_back(fi, v);
              }
              if (first && first->drawnIndex < 0)
              {
                first->drawnGroup = group;
                first->drawnUvq = t;
                first->drawnIndex = index;
              }
              else if (first)
                drawn.emplace(CornerKey{v, group, t}, index);
            }
            faceList.put(index);
            // Edge k of the drawn loop joins its corners k and k+1.
            const OdUInt32 e = back ? (n + n - 1 - k) % n : k;
            OdUInt8 visibility = static_cast<OdUInt8>(kOdGiVisible);
            if (e < edgeCount)
            {
              if (edgeIds[e] >= ne)
                throw OdError_InvalidIndex();
              visibility = edgeVisibility[edgeIds[e]];
            }
            visibilities.put(visibility);
          }
          uvq += n;
        };
        emitLoop(f.getOuterLoop(), f.getOuterLoopEdges().data(), f.getOuterLoopEdges().size(), false);
        const IdArrays& holeEdges = f.getInnerLoopsEdges();
        for (OdUInt32 h = 0; h < holes.size(); ++h)
        {
          const bool withEdges = h < holeEdges.size();
          emitLoop(holes[h], withEdges ? holeEdges[h].getPtr() : nullptr, withEdges ? holeEdges[h].size() : 0, true);
        }
        *markers++ = static_cast<OdGsMarker>(d.startMarker + fi);
        *materials++ = d.materialMode == kSingleMaterial ? d.currentMaterial.stub() : f.materialId();
      }
      if (sum)
        summed = true;
    }
    faceList.finish();
    visibilities.finish();
    vertexList.finish();
    if (withAttributes)
    {
      drawnUvqs.finish();
      // Back faces (the second half) take the reversed normal of their front.
      out.vertexData.normals.resize(static_cast<unsigned int>(madeFrom.size()), OdGeVector3d());
      OdGeVector3d* normals = out.vertexData.normals.asArrayPtr();
      const std::size_t front = withBackFaces ? madeFrom.size() / 2 : madeFrom.size();
      for (std::size_t i = 0; i < madeFrom.size(); ++i)
      {
        const OdGeVector3d n = cornerNormal(madeFrom[i].first, madeFrom[i].second);
        normals[i] = i < front ? n : -n;
      }
    }
    out.drawingVertexCount = static_cast<OdInt32>(withBackFaces ? out.vertexList.size() / 2 : out.vertexList.size());
    out.faceListSize = static_cast<OdInt32>(withBackFaces ? out.faceList.size() / 2 : out.faceList.size());
    const VisualizationData& c = out;
    if (withAttributes)
    {
      out.vertexDescriptor.setNormals(c.vertexData.normals.asArrayPtr());
      out.vertexDescriptor.setMappingCoords(c.vertexData.textureCoordinates.asArrayPtr());
    }
    out.edgeDescriptor.setVisibility(c.edgeData.visibilities.isEmpty() ? nullptr : c.edgeData.visibilities.asArrayPtr());
    out.faceDescriptor.setSelectionMarkers(c.faceData.selectionMarkers.isEmpty() ? nullptr
                                                                                 : c.faceData.selectionMarkers.asArrayPtr());
    // Set whenever there are faces, so a first face without material does not hide the others'.
    if (!c.faceData.materials.isEmpty())
      out.faceDescriptor.setMaterials(const_cast<OdDbStub**>(c.faceData.materials.asArrayPtr()));
  };
  fill(d.main, doubleFaces, true);
  if (hiddenLine)
  {
    fill(d.hiddenLine, false, false);
    setupShellForHLData();
  }
  else
    d.hiddenLine.clear();
  updateGeometryExtents();
  d.visualizationBuilt = true;
  return d.startMarker - 1 + static_cast<OdInt64>(d.main.faceData.selectionMarkers.size());
}

void kvnDbPolyMesh::setupShellForHLData()
{
  assertWriteEnabled();
  Data& d = *m_d;
  if (d.hiddenLine.vertexList.size() == d.main.vertexList.size())
  {
    d.hiddenLineMode = 3;
    d.hiddenLine.clear();
  }
  else
    d.hiddenLineMode = 2;
}

bool kvnDbPolyMesh::resetVisualization()
{
  assertWriteEnabled();
  if (!m_d->visualizationBuilt)
    return false;
  setupVisualization(m_d->startMarker, m_d->doubleFaces, m_d->mergedVertices, m_d->hiddenLineMode != 0);
  if (!m_d->uvTranslation.isEqualTo(OdGeMatrix2d::kIdentity) || !m_d->uvRotation.isEqualTo(OdGeMatrix2d::kIdentity) ||
      !m_d->uvScale.isEqualTo(OdGeMatrix2d::kIdentity))
    applyUVTransformation();
  return true;
}

void kvnDbPolyMesh::setVertexData(OdUInt32 pointIndex, OdUInt32 vertexId, OdUInt32 faceId, OdUInt32 cornerIndex,
                                  VisualizationData& data)
{
  assertWriteEnabled();
  const Data& d = *m_d;
  if (vertexId >= d.vertices.size() || faceId >= d.faces.size() || pointIndex >= data.vertexData.normals.size() ||
      pointIndex >= data.vertexData.textureCoordinates.size())
    throw OdError_InvalidIndex();
  const Face& face = d.faces[faceId];
  if (cornerIndex >= face.getUvqs().size())
    throw OdError_InvalidIndex();
  auto unit = [](OdGeVector3d v) { return v.isZeroLength() ? v : v.normalize(); };
  OdGeVector3d normal = unit(face.getNormal());
  const OdUInt32 surface = getSurfaceId(faceId);
  if (surface != kNoSurface)
  {
    // Each face of each edge of the vertex in the face's surface, once per edge.
    OdGeVector3d sum;
    unsigned int count = 0;
    for (Id e : d.vertices[vertexId].getEdgeIds())
    {
      if (e >= d.edges.size())
        throw OdError_InvalidIndex();
      if (e >= d.edgeToSurface.size() || d.edgeToSurface[e] != surface)
        continue;
      for (Id f : d.edges[e].getFaceIds())
      {
        if (f >= d.faces.size())
          throw OdError_InvalidIndex();
        const OdGeVector3d n = d.faces[f].getNormal();
        if (n.isZeroLength())
          continue;
        sum += unit(n);
        ++count;
      }
    }
    if (count > 0)
    {
      sum /= double(count);
      if (!sum.isZeroLength())
        normal = sum.normalize();
    }
  }
  data.vertexData.setData(pointIndex, normal, face.getUvqs()[cornerIndex]);
}

Edge::Visibility kvnDbPolyMesh::setEdgeData(OdUInt32 edgeIndex, OdUInt32 edgeId, VisualizationData& data)
{
  assertWriteEnabled();
  if (edgeId >= m_d->edges.size())
    throw OdError_InvalidIndex();
  const Edge& edge = m_d->edges[edgeId];
  data.edgeData.setData(edgeIndex, static_cast<OdUInt8>(edge.visibilityAsGiVisibility()));
  return edge.visibility();
}

void kvnDbPolyMesh::setFaceData(OdUInt32 faceId, OdInt64 marker, VisualizationData& data)
{
  assertWriteEnabled();
  if (faceId >= m_d->faces.size())
    throw OdError_InvalidIndex();
  const Data& d = *m_d;
  OdDbStub* material = d.materialMode == kSingleMaterial ? d.currentMaterial.stub() : d.faces[faceId].materialId();
  data.faceData.setData(faceId, material, marker);
}

void kvnDbPolyMesh::updateGeometryExtents()
{
  OdGeExtents3d extents;
  for (const Vertex& v : m_d->vertices)
    extents.addPoint(OdGePoint3d(v.getPosition()).transformBy(m_d->transformation));
  m_d->extents = extents;
}

bool kvnDbPolyMesh::subWorldDraw(OdGiWorldDraw* pWd) const
{
  const Data& d = *m_d;
  // The hidden-line shell for the view-data collector, and for an ordinary
  // view while the drawing's document view draws hidden lines.
  const OdGiViewKind kind = pWd->viewKind();
  bool hiddenLine = false;
  if (!d.hiddenLine.vertexList.isEmpty())
  {
    if (kind == OdGiViewKind::kViewDataCollector)
      hiddenLine = true;
    else if (kind == OdGiViewKind::kNone && database())
    {
      IkvnViewSystem* views = getViewSystem();
      IkvnView* view = views ? views->viewOfDatabase(database(), 0, 0, false) : nullptr;
      const OdGsView* gsView = view ? view->graphicsView() : nullptr;
      hiddenLine = gsView && (gsView->mode() == OdGsView::kHiddenLine ||
                              gsView->mode() == OdGsView::kGouraudShadedWithWireframe);
    }
  }
  const VisualizationData& v = hiddenLine ? d.hiddenLine : d.main;
  OdInt32 points = static_cast<OdInt32>(v.vertexList.size());
  OdInt32 faceListSize = static_cast<OdInt32>(v.faceList.size());
  if (points < 1 || faceListSize < 1)
    return true;
  // These views take the front faces only (the hidden-line shell has no others).
  if (d.doubleFaces && !hiddenLine &&
      (kind == OdGiViewKind::kViewDataCollector || kind == OdGiViewKind::kMainDocumentView))
  {
    points /= 2;
    faceListSize /= 2;
  }
  OdGiWorldGeometry& geometry = pWd->geometry();
  const bool placed = !d.transformation.isEqualTo(OdGeMatrix3d::kIdentity);
  if (placed)
    geometry.pushModelTransform(d.transformation);
  const OdGiEdgeData* edges = v.edgeData.visibilities.isEmpty() ? nullptr : &v.edgeDescriptor;
  const OdGiVertexData* vertexData = v.vertexData.normals.isEmpty() ? nullptr : &v.vertexDescriptor;
  geometry.shell(points, v.vertexList.asArrayPtr(), faceListSize, v.faceList.asArrayPtr(), edges, &v.faceDescriptor,
                 vertexData);
  IkvnApplication* app = getApplication();
  if (app && app->showNormals())
    kvnFbx::drawMeshNormals(pWd, points, v.vertexList.asArrayPtr(), faceListSize, v.faceList.asArrayPtr(),
                            OdUInt32(quintptr(&v.faceDescriptor) & 0xFFFFFFFFu), vertexData);
  if (placed)
    geometry.popModelTransform();
  return true;
}

// ---------------------------------------------------------------- snaps and sub-entities

namespace {

// The placed position of a vertex; OdError_InvalidIndex for an id past the list.
OdGePoint3d placedVertex(const OdArray<Vertex>& vertices, Id id, const OdGeMatrix3d& placement)
{
  if (id >= vertices.size())
    throw OdError_InvalidIndex();
  return OdGePoint3d(vertices[id].getPosition()).transformBy(placement);
}

const Edge& edgeAt(const OdArray<Edge>& edges, Id id)
{
  if (id >= edges.size())
    throw OdError_InvalidIndex();
  return edges[id];
}

} // namespace

OdResult kvnDbPolyMesh::subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark,
                                          const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                          const OdGeMatrix3d& xWorldToEye, OdGePoint3dArray& snapPoints) const
{
  (void)xWorldToEye;
  assertReadEnabled();
  if (osnapMode != OdDb::kOsModeEnd && osnapMode != OdDb::kOsModeMid && osnapMode != OdDb::kOsModePerp &&
      osnapMode != OdDb::kOsModeNear)
    return eOk;
  const Data& d = *m_d;
  const OdInt64 f = static_cast<OdInt64>(gsSelectionMark > 1 ? gsSelectionMark : 1) - d.startMarker;
  if (f < 0 || f >= static_cast<OdInt64>(d.faces.size()))
    return eInvalidInput;
  const Face& face = d.faces[static_cast<Id>(f)];
  const OdGeMatrix3d& placement = d.transformation;
  OdGePoint3dArray found;
  switch (osnapMode)
  {
  case OdDb::kOsModeEnd:
    for (Id v : face.getOuterLoop())
      found.append(placedVertex(d.vertices, v, placement));
    for (const auto& loop : face.getInnerLoops())
      for (Id v : loop)
        found.append(placedVertex(d.vertices, v, placement));
    break;
  case OdDb::kOsModeMid:
  {
    auto midpoints = [&](IdSpan loopEdges) {
      for (Id e : loopEdges)
      {
        const Edge& edge = edgeAt(d.edges, e);
        const OdGePoint3d a = placedVertex(d.vertices, edge.getStartVertexId(), placement);
        const OdGePoint3d b = placedVertex(d.vertices, edge.getEndVertexId(), placement);
        found.append(OdGePoint3d((a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5));
      }
    };
    midpoints(face.getOuterLoopEdges());
    for (const auto& loopEdges : face.getInnerLoopsEdges())
      midpoints(loopEdges);
    break;
  }
  default:
  {
    const OdGePoint3d& from = osnapMode == OdDb::kOsModePerp ? lastPoint : pickPoint;
    for (Id e : face.getOuterLoopEdges())
    {
      const Edge& edge = edgeAt(d.edges, e);
      const OdGePoint3d a = placedVertex(d.vertices, edge.getStartVertexId(), placement);
      const OdGePoint3d b = placedVertex(d.vertices, edge.getEndVertexId(), placement);
      if (a.isEqualTo(b))
        continue;  // a collapsed edge has no line
      found.append(OdGeLine3d(a, b).closestPointTo(from));
    }
    break;
  }
  }
  snapPoints.append(found);
  return eOk;
}

OdResult kvnDbPolyMesh::subGetSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker gsMark,
                                                    const OdGePoint3d& pickPoint, const OdGeMatrix3d& viewXform,
                                                    OdDbFullSubentPathArray& subentPaths,
                                                    const OdDbObjectIdArray* pEntAndInsertStack) const
{
  (void)type;
  (void)pickPoint;
  (void)viewXform;
  (void)pEntAndInsertStack;
  assertReadEnabled();
  subentPaths.append(OdDbFullSubentPath(objectId(), OdDb::kClassSubentType, gsMark));
  return eOk;
}

OdResult kvnDbPolyMesh::subGetGsMarkersAtSubentPath(const OdDbFullSubentPath& subPath,
                                                    OdGsMarkerArray& gsMarkers) const
{
  assertReadEnabled();
  gsMarkers.append(subPath.subentId().index());
  return eOk;
}

OdDbEntityPtr kvnDbPolyMesh::subSubentPtr(const OdDbFullSubentPath& path) const
{
  assertReadEnabled();
  const Data& d = *m_d;
  const OdInt64 f = static_cast<OdInt64>(path.subentId().index()) - d.startMarker;
  if (f < 0 || f >= static_cast<OdInt64>(d.faces.size()) || d.faces[static_cast<Id>(f)].getOuterLoop().isEmpty())
    throw OdError_InvalidIndex();
  const Face& face = d.faces[static_cast<Id>(f)];
  OdDbPointPtr point = OdDbPoint::createObject();
  point->setPosition(placedVertex(d.vertices, face.getOuterLoop()[0], d.transformation));
  point->setNormal(OdGeVector3d(face.getNormal()).transformBy(d.normalTransformation));
  return point;
}

OdResult kvnDbPolyMesh::subTransformSubentPathsBy(const OdDbFullSubentPathArray&, const OdGeMatrix3d&)
{
  assertWriteEnabled();
  return eOk;
}

OdResult kvnDbPolyMesh::subGetSubentClassId(const OdDbFullSubentPath&, void*) const
{
  assertReadEnabled();
  return eOk;
}

OdResult kvnDbPolyMesh::subGetSubentPathGeomExtents(const OdDbFullSubentPath&, OdGeExtents3d&) const
{
  assertReadEnabled();
  return eOk;
}

OdResult kvnDbPolyMesh::subGetGripPointsAtSubentPath(const OdDbFullSubentPath&, OdDbGripDataPtrArray&, const double,
                                                     const int, const OdGeVector3d&, const OdUInt32) const
{
  assertReadEnabled();
  return eOk;
}

OdResult kvnDbPolyMesh::subMoveGripPointsAtSubentPaths(const OdDbFullSubentPathArray&, const OdDbVoidPtrArray&,
                                                       const OdGeVector3d&, const OdUInt32)
{
  assertWriteEnabled();
  return eOk;
}

OdResult kvnDbPolyMesh::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  m_d->transformation.preMultBy(xform);
  updateGeometryExtents();
  return eOk;
}

OdResult kvnDbPolyMesh::subGetGeomExtents(OdGeExtents3d& extents) const
{
  if (!m_d->extents.isValidExtents())
    return eInvalidExtents;
  extents = m_d->extents;
  return eOk;
}

// ---------------------------------------------------------------- queries

void kvnDbPolyMesh::getShellData(OdInt32& vertexCount, const OdGePoint3d*& vertexList, OdInt32& faceListSize,
                                 const OdInt32*& faceList) const
{
  const VisualizationData& v = m_d->main;
  vertexCount = static_cast<OdInt32>(v.vertexList.size());
  vertexList = v.vertexList.isEmpty() ? nullptr : v.vertexList.asArrayPtr();
  faceListSize = static_cast<OdInt32>(v.faceList.size());
  faceList = v.faceList.isEmpty() ? nullptr : v.faceList.asArrayPtr();
}

OdGeMatrix3d kvnDbPolyMesh::getTransformationMatrix() const { return m_d->transformation; }
bool kvnDbPolyMesh::didBackFaces() const { return m_d->doubleFaces; }
void kvnDbPolyMesh::doBackFaces(bool value) { m_d->doubleFaces = value; }

bool kvnDbPolyMesh::isValid() const
{
  return m_d->vertices.size() >= 3 && m_d->edges.size() >= 3 && !m_d->faces.isEmpty();
}

namespace {

// A parallel count over the records of a list.
template <class T, class Pred>
OdUInt32 parallelCount(const OdArray<T>& list, Pred pred)
{
  const T* p = list.asArrayPtr();
  const long n = static_cast<long>(list.size());
  long count = 0;
  odParallelForEach(0L, n, [] { return 0L; }, [&](long& mine, long i) {
    if (pred(p[i]))
      ++mine;
  }, [&](long& mine) { count += mine; }, kParallelItems + 1);
  return static_cast<OdUInt32>(count);
}

} // namespace

OdUInt32 kvnDbPolyMesh::edgesWithoutFacesIdsCount() const
{
  assertReadEnabled();
  return parallelCount(m_d->edges, [](const Edge& e) { return e.getFaceIds().isEmpty(); });
}

OdUInt32 kvnDbPolyMesh::verticesWithoutEdgeIdsCount() const
{
  assertReadEnabled();
  return parallelCount(m_d->vertices, [](const Vertex& v) { return v.getEdgeIds().isEmpty(); });
}

OdUInt32 kvnDbPolyMesh::invalidFaceNormalsCount() const
{
  assertReadEnabled();
  return parallelCount(m_d->faces, [](const Face& f) { return !f.getNormal().isUnitLength(); });
}

bool kvnDbPolyMesh::isFaceInSurface(OdUInt32 faceId, OdUInt32 surfaceId) const
{
  assertReadEnabled();
  if (surfaceId == kNoSurface)
    return false;
  if (surfaceId >= m_d->surfaces.size())
    throw OdError_InvalidIndex();
  return m_d->surfaces[surfaceId].isIncluded(faceId);
}

void kvnDbPolyMesh::addFaceToSurface(OdUInt32 faceId, OdUInt32 surfaceId)
{
  assertWriteEnabled();
  Data& d = *m_d;
  if (surfaceId >= d.surfaces.size() || faceId >= d.faces.size())
    throw OdError_InvalidIndex();
  d.surfaces[surfaceId].facesIds().insert(faceId);
  if (d.faceToSurface.size() < d.faces.size())
    d.faceToSurface.resize(d.faces.size(), kNoSurface);
  d.faceToSurface[faceId] = surfaceId;
}

// ---------------------------------------------------------------- materials

namespace {

// The walk both material listings share: plain materials in order of first
// use; each by-block face reports the application's substitute once.
template <class OnSubstitute>
void listMaterials(const kvnDbPolyMesh& mesh, const OdArray<Face>& faces, OdDbObjectId current, OdUInt8 mode,
                   OdArray<OdDbObjectId>& materials, OnSubstitute onSubstitute)
{
  materials.clear();
  if (mode == kvnDbPolyMesh::kSingleMaterial)
  {
    materials.append(current);
    return;
  }
  if (mode != kvnDbPolyMesh::kUnset && mode != kvnDbPolyMesh::kPerFaceMaterials)
    return;
  const OdDbObjectId byBlock = mesh.database()->byBlockMaterialId();
  IkvnApplication* app = getApplication();
  std::set<OdDbStub*> substitutes;
  OdDbObjectId last;
  for (const Face& f : faces)
  {
    const OdDbObjectId m(f.materialId());
    if (m == byBlock && app)
    {
      const OdDbObjectId s = app->byBlockMaterialOverride();
      if (s.isValid() && s != last && substitutes.insert(s.stub()).second)
      {
        onSubstitute(byBlock, s);
        last = s;
      }
    }
    else if (m.isValid() && m != last)
    {
      bool listed = false;
      for (const OdDbObjectId& known : materials)
        listed = listed || known == m;
      if (!listed)
        materials.append(m);
      last = m;
    }
  }
}

} // namespace

void kvnDbPolyMesh::getUsedMaterials(OdArray<OdDbObjectId>& materials,
                                     OdArray<std::pair<OdDbObjectId, OdDbObjectId>>& byBlockPairs) const
{
  assertReadEnabled();
  if (!database())
    return;
  listMaterials(*this, m_d->faces, m_d->currentMaterial, m_d->materialMode, materials,
                [&](const OdDbObjectId& b, const OdDbObjectId& s) { byBlockPairs.append(std::make_pair(b, s)); });
}

void kvnDbPolyMesh::getUsedMaterials(OdArray<OdDbObjectId>& materials, bool& hasByBlock) const
{
  assertReadEnabled();
  hasByBlock = false;
  if (!database())
    return;
  listMaterials(*this, m_d->faces, m_d->currentMaterial, m_d->materialMode, materials,
                [&](const OdDbObjectId&, const OdDbObjectId&) { hasByBlock = true; });
}

void kvnDbPolyMesh::autodetectMaterialMode()
{
  assertWriteEnabled();
  OdArray<OdDbObjectId> materials;
  OdArray<std::pair<OdDbObjectId, OdDbObjectId>> pairs;
  getUsedMaterials(materials, pairs);
  // A mesh whose only entry is a by-block pair keeps its mode (an ordinary case, not an error).
  if (materials.size() == 1 && pairs.isEmpty())
  {
    m_d->currentMaterial = materials[0];
    m_d->materialMode = kSingleMaterial;
  }
}

kvn::polymesh::Result<bool> kvnDbPolyMesh::didUseFacesMaterialByBlock() const
{
  assertReadEnabled();
  kvn::polymesh::Result<bool> result;
  OdDbDatabasePtr pDb(database());
  if (pDb.isNull())
  {
    result.status = eNoDatabase;
    return result;
  }
  OdDbStub* const byBlock = pDb->byBlockMaterialId().stub();
  const Face* f = m_d->faces.asArrayPtr();
  const long n = static_cast<long>(m_d->faces.size());
  std::atomic<bool> found(false);
  odParallelFor(0L, n, [&](long i) {
    if (!found.load(std::memory_order_relaxed) && f[i].materialId() == byBlock)
      found.store(true, std::memory_order_relaxed);
  }, kParallelItems + 1);
  result.value = found.load();
  return result;
}

bool kvnDbPolyMesh::supportGsMarkerMaterial(OdGsMarker marker) const
{
  assertReadEnabled();
  const OdInt64 i = static_cast<OdInt64>(marker) - m_d->startMarker;
  return i >= 0 && i < static_cast<OdInt64>(m_d->faces.size());
}

OdDbObjectId kvnDbPolyMesh::getGsMarkerMaterial(OdGsMarker marker) const
{
  if (!supportGsMarkerMaterial(marker))
    return OdDbObjectId();
  const OdInt64 i = static_cast<OdInt64>(marker) - m_d->startMarker;
  OdDbStub** drawn = m_d->main.faceDescriptor.materials();
  if (!drawn || i >= static_cast<OdInt64>(m_d->main.faceData.materials.size()))
    return OdDbObjectId();
  return OdDbObjectId(drawn[i]);
}

OdResult kvnDbPolyMesh::setGsMarkerMaterial(OdGsMarker marker, const OdDbObjectId& materialId)
{
  if (!supportGsMarkerMaterial(marker))
    return eInvalidInput;
  assertWriteEnabled();
  Data& d = *m_d;
  const OdUInt32 n = d.faces.size();
  OdArray<OdDbStub*>& drawn = d.main.faceData.materials;
  if (!d.main.faceDescriptor.materials() || drawn.size() < n)
    return eNotApplicable;
  const Id f = static_cast<Id>(static_cast<OdInt64>(marker) - d.startMarker);
  std::vector<Id> changed;
  const OdUInt32 surface = f < d.faceToSurface.size() ? d.faceToSurface[f] : kNoSurface;
  if (surface != kNoSurface && surface < d.surfaces.size())
    changed.assign(d.surfaces[surface].facesIds().begin(), d.surfaces[surface].facesIds().end());
  else
    changed.push_back(f);
  for (Id g : changed)
  {
    if (g >= n)
      continue;
    d.faces[g].setMaterialId(materialId.stub());
    drawn[g] = materialId.stub();
    if (d.doubleFaces && n + g < drawn.size())
      drawn[n + g] = materialId.stub();
  }
  d.main.faceDescriptor.setMaterials(drawn.isEmpty() ? nullptr : drawn.asArrayPtr());
  d.materialMode = kPerFaceMaterials;
  d.materials.insert(materialId);
  return eOk;
}

void kvnDbPolyMesh::resetDrawnFacesToCurrentMaterial(VisualizationData& data)
{
  Data& d = *m_d;
  const long n = static_cast<long>(d.faces.size());
  OdArray<OdDbStub*>& drawn = data.faceData.materials;
  const long needed = d.doubleFaces ? 2 * n : n;
  if (static_cast<long>(drawn.size()) < needed)
    throw OdError_InvalidIndex();
  OdDbStub* const m = d.currentMaterial.stub();
  // Own storage first: no copy-on-write inside the loops.
  OdDbStub** p = drawn.asArrayPtr();
  odParallelFor(0L, n, [&](long i) {
    p[i] = m;
  }, kParallelItems + 1);
  if (d.doubleFaces)
  {
    odParallelFor(n, 2 * n, [&](long i) {
      p[i] = m;
    }, kParallelItems + 1);
  }
  data.faceDescriptor.setMaterials(drawn.isEmpty() ? nullptr : p);
}

namespace {

// The drawn faces' material pointer after their list changed.
void refreshDrawnMaterials(VisualizationData& data)
{
  OdArray<OdDbStub*>& drawn = data.faceData.materials;
  data.faceDescriptor.setMaterials(drawn.isEmpty() ? nullptr : drawn.asArrayPtr());
}

} // namespace

OdResult kvnDbPolyMesh::setMaterial(const OdString& materialName, bool doSubents)
{
  OdDbDatabasePtr pDb(database());
  if (pDb.isNull())
    return eNullPtr;
  const OdDbObjectId id = kvn::polymesh::findOrCreateMaterial(materialName, pDb, OdCmEntityColor(128, 128, 128));
  if (!id.isValid())
    return eNullObjectId;
  return setMaterial(id, doSubents);
}

OdResult kvnDbPolyMesh::setMaterial(OdDbObjectId materialId, bool)
{
  assertWriteEnabled();
  Data& d = *m_d;
  OdDbStub* const m = materialId.stub();
  Face* faces = d.faces.asArrayPtr();
  const long n = static_cast<long>(d.faces.size());
  odParallelFor(0L, n, [&](long i) {
    faces[i].setMaterialId(m);
  }, kParallelItems + 1);
  for (OdDbStub*& drawn : d.main.faceData.materials)
    drawn = m;
  refreshDrawnMaterials(d.main);
  d.currentMaterial = materialId;
  d.materialMode = kSingleMaterial;
  d.materials.clear();
  d.materials.insert(materialId);
  return eOk;
}

OdResult kvnDbPolyMesh::replaceMaterial(OdDbObjectId from, OdDbObjectId to, bool)
{
  assertWriteEnabled();
  Data& d = *m_d;
  if (d.materialMode == kSingleMaterial)
  {
    d.currentMaterial = to;
    d.materials.clear();
  }
  else
  {
    Face* faces = d.faces.asArrayPtr();
    const long n = static_cast<long>(d.faces.size());
    odParallelFor(0L, n, [&](long i) {
      if (faces[i].materialId() == from.stub())
        faces[i].setMaterialId(to.stub());
    }, kParallelItems + 1);
  }
  d.materials.insert(to);
  for (OdDbStub*& drawn : d.main.faceData.materials)
    if (drawn == from.stub())
      drawn = to.stub();
  refreshDrawnMaterials(d.main);
  return eOk;
}

OdResult kvnDbPolyMesh::replaceByBlockMaterial(OdDbObjectId material, bool doSubents)
{
  OdDbDatabasePtr pDb(database());
  if (pDb.isNull())
    return eNoDatabase;
  return replaceMaterial(pDb->byBlockMaterialId(), material, doSubents);
}

OdResult kvnDbPolyMesh::replaceByBlockMaterialPerFace(OdDbStub* material, OdDbStub* replaced)
{
  if (!material)
    return eNullObjectPointer;
  Data& d = *m_d;
  if (!replaced)
  {
    OdDbDatabasePtr pDb(database());
    if (pDb.isNull())
      return eNoDatabase;
    replaced = pDb->byBlockMaterialId().stub();
  }
  const OdUInt32 n = d.faces.size();
  OdArray<OdDbStub*>& drawn = d.main.faceData.materials;
  const bool withDrawing = d.visualizationBuilt && drawn.size() >= n;
  OdDbStub** drawnFaces = withDrawing ? drawn.asArrayPtr() : nullptr;
  const bool backs = withDrawing && d.doubleFaces && drawn.size() >= 2 * n;
  Face* faces = d.faces.asArrayPtr();
  odParallelFor(0L, static_cast<long>(n), [&](long i) {
    if (faces[i].materialId() == replaced)
    {
      faces[i].setMaterialId(material);
      if (drawnFaces)
        drawnFaces[i] = material;
      if (backs)
        drawnFaces[n + i] = material;
    }
  }, kParallelItems + 1);
  if (withDrawing)
    refreshDrawnMaterials(d.main);
  return eOk;
}

OdResult kvnDbPolyMesh::resetAllFacesToCurrentMaterial()
{
  assertWriteEnabled();
  Data& d = *m_d;
  if (d.currentMaterial.isNull())
    return eNullObjectId;
  OdDbStub* const m = d.currentMaterial.stub();
  for (Face& f : d.faces)
    f.setMaterialId(m);
  if (d.visualizationBuilt)
    resetDrawnFacesToCurrentMaterial(d.main);
  return eOk;
}

// ---------------------------------------------------------------- placements

namespace {

// The first block reference along the mesh's instance path whose material is
// not the drawing's by-block material.
OdDbObjectId byBlockCarrier(OdDbDatabase* database, OdDbStub* mesh)
{
  const std::shared_ptr<const kvnInstancePath> path = kvnInstancePath::of(mesh);
  if (!database || !path)
    return OdDbObjectId();
  const OdDbObjectId byBlock = database->byBlockMaterialId();
  const int kMaxNodes = 64;
  int depth = 0;
  for (const kvnInstancePath::Node* node = path->firstNode().get(); node && depth < kMaxNodes;
       node = node->next.get(), ++depth)
  {
    OdDbObjectPtr object = node->id.openObject(OdDb::kForRead);
    if (object.isNull())
      continue;  // erased since the path was made
    OdDbEntityPtr entity = OdDbEntity::cast(object);
    if (entity.isNull())
      throw OdError_NotThatKindOfClass(object->isA(), OdDbEntity::desc());
    OdDbBlockReferencePtr reference = OdDbBlockReference::cast(entity);
    if (!reference.isNull() && reference->materialId() != byBlock)
      return node->id;
  }
  return OdDbObjectId();
}

} // namespace

OdDbObjectId kvnDbPolyMesh::byBlockMaterialCarrier(OdDbDatabase* database, OdDbStub* mesh)
{
  return byBlockCarrier(database, mesh);
}

OdDbObjectId kvnDbPolyMesh::byBlockMaterialOfPath(OdDbDatabase* database, OdDbStub* mesh)
{
  if (!database)
    return OdDbObjectId();
  const OdDbObjectId carrier = byBlockCarrier(database, mesh);
  if (!carrier.isNull())
  {
    OdDbEntityPtr reference = carrier.safeOpenObject();
    const OdDbObjectId material = reference->materialId();
    if (material.isValid() && !material.isErased())
      return material;
  }
  return database->globalMaterialId();
}

kvn::polymesh::Result<std::vector<std::pair<OdGeMatrix3d, OdDbStub*>>> kvnDbPolyMesh::getInstances() const
{
  assertReadEnabled();
  kvn::polymesh::Result<std::vector<std::pair<OdGeMatrix3d, OdDbStub*>>> result;
  OdDbDatabasePtr pDb(database());
  if (pDb.isNull())
  {
    result.status = eNoDatabase;
    return result;
  }
  if (ownerId() == pDb->getModelSpaceId())
  {
    result.value.emplace_back(OdGeMatrix3d::kIdentity, nullptr);
    return result;
  }
  OdDbBlockTableRecordPtr pOwner = OdDbBlockTableRecord::cast(ownerId().safeOpenObject());
  if (pOwner.isNull())
    throw OdError_NotThatKindOfClass(ownerId().safeOpenObject()->isA(), OdDbBlockTableRecord::desc());
  OdDbObjectIdArray refs;
  pOwner->getBlockReferenceIds(refs, true, false);
  if (refs.isEmpty())
    return result;
  const OdDbObjectId byBlock = pDb->byBlockMaterialId();
  const kvn::polymesh::Result<bool> used = didUseFacesMaterialByBlock();
  const bool byBlockFaces = used.status == eOk && used.value;
  result.value.reserve(refs.size());
  const OdDbObjectId modelSpace = pDb->getModelSpaceId();
  // Nesting deeper than this is a broken drawing, not a design.
  const int kMaxDepth = 64;
  std::function<void(bool, const OdGeMatrix3d&, const OdDbObjectId&, OdDbStub*, int)> walk =
    [&](bool flag, const OdGeMatrix3d& parent, const OdDbObjectId& refId, OdDbStub* inherited, int depth) {
      if (depth > kMaxDepth)
        return;
      OdDbObjectPtr pObj = refId.safeOpenObject();
      OdDbBlockReferencePtr pRef = OdDbBlockReference::cast(pObj);
      if (pRef.isNull())
        throw OdError_NotThatKindOfClass(pObj->isA(), OdDbBlockReference::desc());
      const OdGeMatrix3d M = pRef->blockTransform() * parent;
      const OdDbObjectId mR = pRef->materialId();
      if (pRef->ownerId() == modelSpace)
      {
        result.value.emplace_back(M, flag ? mR.stub() : inherited);
        return;
      }
      OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(pRef->ownerId().openObject());
      if (pBlock.isNull())
        return;
      OdDbObjectIdArray outer;
      pBlock->getBlockReferenceIds(outer, true, false);
      for (const OdDbObjectId& next : outer)
      {
        const bool flag2 = flag && mR == byBlock;
        OdDbStub* inherited2 = flag2 ? inherited : (inherited ? inherited : mR.stub());
        walk(flag2, M, next, inherited2, depth + 1);
      }
    };
  for (const OdDbObjectId& ref : refs)
    walk(byBlockFaces, OdGeMatrix3d::kIdentity, ref, nullptr, 0);
  return result;
}

// ---------------------------------------------------------------- picking

bool kvnDbPolyMesh::rayIntersectLoop(const OdGeLinearEnt3d& line, const Face& face, IdSpan loop,
                                     OdGePoint3d& point) const
{
  const Data& d = *m_d;
  if (loop.isEmpty() || loop[0] >= d.vertices.size())
    throw OdError_InvalidIndex();
  const OdGePlane plane(d.vertices[loop[0]].getPosition(), face.getNormal());
  OdGePoint3d P;
  if (!plane.intersectWith(line, P, OdGeContext::gTol))
    return false;
  const OdGePoint2d p2 = P.convert2d(plane);
  auto at = [&](unsigned int k) {
    if (loop[k] >= d.vertices.size())
      throw OdError_InvalidIndex();
    return d.vertices[loop[k]].getPosition();
  };
  OdGePoint2d q = at(loop.size() - 1).convert2d(plane);
  bool inside = false;
  for (unsigned int k = 0; k < loop.size(); ++k)
  {
    const OdGePoint3d v = at(k);
    const OdGePoint2d c = v.convert2d(plane);
    if (c.isEqualTo(q, OdGeContext::gTol))
    {
      qDebug() << "Duplicate Point in face " << k << " " << v.x << v.y << v.z << " pt2d:" << c.x << c.y;
      continue;
    }
    if ((c.y > p2.y + 1e-10) != (q.y > p2.y + 1e-10) &&
        p2.x < (q.x - c.x) * (p2.y - c.y) / (q.y - c.y) + c.x - 1e-10)
      inside = !inside;
    q = c;
  }
  if (inside)
    point = P;
  return inside;
}

void kvnDbPolyMesh::dropRayIndex()
{
  std::lock_guard<std::mutex> guard(m_d->rayIndexLock);
  m_d->rayIndex.reset();
}

std::shared_ptr<const kvnPolyMeshRayIndex> kvnDbPolyMesh::rayIndex() const
{
  const Data& d = *m_d;
  std::lock_guard<std::mutex> guard(d.rayIndexLock);
  if (!d.rayIndex)
    d.rayIndex = std::make_shared<const kvnPolyMeshRayIndex>(d.vertices, d.faces);
  return d.rayIndex;
}

bool kvnDbPolyMesh::hasRayIndex() const
{
  std::lock_guard<std::mutex> guard(m_d->rayIndexLock);
  return bool(m_d->rayIndex);
}

bool kvnDbPolyMesh::rayIntersectFace(const OdGeLinearEnt3d& line, unsigned int i, OdGePoint3d& hit) const
{
  // Read through the const list: the picking threads share it, and a
  // non-const access would copy a shared buffer under them.
  const Data& d = *m_d;
  const Face& f = d.faces[i];
  for (const IdArray& hole : f.getInnerLoops())
    if (rayIntersectLoop(line, f, hole, hit))
      return false;
  return rayIntersectLoop(line, f, f.getOuterLoop(), hit);
}

OdResult kvnDbPolyMesh::rayIntersect(const OdGeLinearEnt3d& line, const OdGeMatrix3d& matrix, int& index,
                                     OdGePoint3d& point, OdGeVector3d* normal) const
{
  return rayIntersect(line, matrix, index, point, normal, true);
}

namespace {

// The picked face among hits along a line: of the hits within the tie distance
// of the nearest one, the face turned most towards the line's origin (the
// smallest angle between its normal and the reversed line), then the nearer
// hit, then the lower face. It does not depend on the order hits come in.
class PickChoice
{
public:
  struct Hit
  {
    double t;
    long face;
    OdGePoint3d point;
  };
  explicit PickChoice(double tie) : m_tie(tie) {}
  void offer(double t, long face, const OdGePoint3d& point)
  {
    if (t > bound())
      return;
    m_hits.push_back(Hit{t, face, point});
    if (t < m_nearest)
    {
      m_nearest = t;
      const double limit = bound();
      m_hits.erase(std::remove_if(m_hits.begin(), m_hits.end(), [limit](const Hit& h) { return h.t > limit; }),
                   m_hits.end());
    }
  }
  void merge(const PickChoice& other)
  {
    for (const Hit& h : other.m_hits)
      offer(h.t, h.face, h.point);
  }
  // No hit farther than this can be picked.
  double bound() const { return m_nearest + m_tie; }
  template <class Angle> const Hit* choose(const Angle& angleOf) const
  {
    const Hit* best = nullptr;
    double bestAngle = 0.0;
    for (const Hit& h : m_hits)
    {
      const double a = angleOf(h.face);
      if (!best || a < bestAngle || (a == bestAngle && (h.t < best->t || (h.t == best->t && h.face < best->face))))
        best = &h, bestAngle = a;
    }
    return best;
  }

private:
  double m_tie;
  double m_nearest = std::numeric_limits<double>::infinity();
  std::vector<Hit> m_hits;
};

} // namespace

OdResult kvnDbPolyMesh::rayIntersect(const OdGeLinearEnt3d& line, const OdGeMatrix3d& matrix, int& index,
                                     OdGePoint3d& point, OdGeVector3d* normal, bool indexed) const
{
  assertReadEnabled();
  const Data& d = *m_d;
  // The line in the mesh's own coordinates.
  const OdGeMatrix3d toWorld = matrix * d.transformation;
  if (toWorld.isSingular())
    return eInvalidInput;
  std::unique_ptr<OdGeLinearEnt3d> local(static_cast<OdGeLinearEnt3d*>(line.copy()));
  local->transformBy(toWorld.inverse());
  const OdGePoint3d origin = local->pointOnLine();
  const long n = static_cast<long>(d.faces.size());
  const OdGeVector3d dir = local->direction();
  // Hits closer than 1e-10 in the world count as equally near.
  const double worldPerUnit = OdGeVector3d(dir).transformBy(toWorld).length();
  const double tie = worldPerUnit > 0.0 && std::isfinite(worldPerUnit) ? 1e-10 / worldPerUnit : 0.0;
  PickChoice choice(tie);
  const OdGePoint3d base = local->evalPoint(0.0);
  const OdGeVector3d step = local->evalPoint(1.0) - base;
  const double keyPerStep = step.dotProduct(dir);
  if (indexed && n > 0 && keyPerStep > 0.0 && std::isfinite(keyPerStep))
  {
    // Only the faces whose boxes the line crosses, nearest first.
    const OdGeInterval range = local->interval();
    const double margin = 1e-6 + OdGeContext::gTol.equalPoint() / step.length();
    const double sMin = range.isBoundedBelow() ? range.lowerBound() - margin : -std::numeric_limits<double>::infinity();
    const double sMax = range.isBoundedAbove() ? range.upperBound() + margin : std::numeric_limits<double>::infinity();
    rayIndex()->visit(base, step, sMin, sMax, (base - origin).dotProduct(dir), keyPerStep, [&](unsigned int i) {
      OdGePoint3d hit;
      if (rayIntersectFace(*local, i, hit))
        choice.offer((hit - origin).dotProduct(dir), long(i), hit);
      return choice.bound();
    });
  }
  else
  {
    // Each thread's own choice (not a copy of choice: a thread that is through merges into it meanwhile).
    odParallelForEach(0L, n, [&] { return PickChoice(tie); }, [&](PickChoice& mine, long i) {
      OdGePoint3d hit;
      if (rayIntersectFace(*local, static_cast<unsigned int>(i), hit))
        mine.offer((hit - origin).dotProduct(dir), i, hit);
    }, [&](PickChoice& mine) { choice.merge(mine); }, 0);
  }
  auto worldNormal = [&](long face) {
    return OdGeVector3d(d.faces[static_cast<unsigned int>(face)].getNormal()).transformBy(toWorld);
  };
  const OdGeVector3d towardsOrigin = -OdGeVector3d(dir).transformBy(toWorld);
  const PickChoice::Hit* best = choice.choose([&](long face) {
    const OdGeVector3d v = worldNormal(face);
    return v.isZeroLength() ? M_PI : v.angleTo(towardsOrigin);
  });
  if (!best)
    return eNotApplicable;
  index = static_cast<int>(d.startMarker + best->face);
  point = OdGePoint3d(best->point).transformBy(toWorld);
  if (normal)
    *normal = worldNormal(best->face).normal();
  return eOk;
}

OdResult kvnDbPolyMesh::dcIntersect(const OdGsDCRect& rect, const OdGeMatrix3d& matrix1, const OdGeMatrix3d& matrix2,
                                    const OdGeLinearEnt3d& line, QMap<qint64, OdGePoint3d>& hits) const
{
  assertReadEnabled();
  const Data& d = *m_d;
  OdGePoint3d o;
  OdGeVector3d x, y, z;
  matrix2.getCoordSystem(o, x, y, z);
  OdGeMatrix3d A;
  A.setCoordSystem(OdGePoint3d::kOrigin, x, y, z);
  const OdGeMatrix3d toDevice = matrix1 * matrix2 * d.transformation;
  const OdGeMatrix3d toWorld = matrix2 * d.transformation;
  const long n = static_cast<long>(d.faces.size());
  QMutex lock;
  bool hitAny = false;
  odParallelFor(0L, n, [&](long i) {
    const Face& f = d.faces[static_cast<unsigned int>(i)];
    const IdSpan loop = f.getOuterLoop();
    if (loop.isEmpty())
      throw OdError_InvalidIndex();
    // The face's device box; minima rounded down and maxima up, so boxes at negative coordinates are not cut.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (unsigned int k = 0; k < loop.size(); ++k)
    {
      if (loop[k] >= d.vertices.size())
        throw OdError_InvalidIndex();
      const OdGePoint3d p = OdGePoint3d(d.vertices[loop[k]].getPosition()).transformBy(toDevice);
      if (k == 0 || p.x < minX)
        minX = p.x;
      if (k == 0 || p.y < minY)
        minY = p.y;
      if (k == 0 || p.x > maxX)
        maxX = p.x;
      if (k == 0 || p.y > maxY)
        maxY = p.y;
    }
    const double bx0 = std::floor(minX), by0 = std::floor(minY), bx1 = std::ceil(maxX), by1 = std::ceil(maxY);
    if (std::max(bx0, double(rect.m_min.x)) > std::min(bx1, double(rect.m_max.x)) ||
        std::max(by0, double(rect.m_min.y)) > std::min(by1, double(rect.m_max.y)))
      return;
    const OdGePoint3d origin = OdGePoint3d(d.vertices[loop[0]].getPosition()).transformBy(toWorld);
    OdGeVector3d normal = OdGeVector3d(f.getNormal()).transformBy(d.normalTransformation).transformBy(A);
    normal.normalize();
    if (normal.isZeroLength())
      return;
    OdGePoint3d hit;
    if (OdGePlane(origin, normal).intersectWith(line, hit, OdGeContext::gTol))
    {
      QMutexLocker guard(&lock);
      hits[d.startMarker + i] = hit;
      hitAny = true;
    }
  }, 0);
  return hitAny ? eOk : static_cast<OdResult>(494);
}

// ---------------------------------------------------------------- default material

OdString kvn::polymesh::checkerPicturePath()
{
  if (IkvnProjectManager* projects = kvnFindService<IkvnProjectManager>())
  {
    const QString templates = projects->projectPathForKind(10, QString(), true);
    if (!templates.isEmpty())
      return OdString::fromQString(templates + QStringLiteral("/uvChecker.png"));
  }
  return OdString::fromQString(QCoreApplication::applicationDirPath() + QStringLiteral("/templates/uvChecker.png"));
}

OdDbObjectId kvn::polymesh::findOrCreateMaterial(const OdString& name, OdDbDatabasePtr database,
                                                 const OdCmEntityColor& diffuseColor)
{
  if (database.isNull())
    return OdDbObjectId();
  const OdString materialName = name.isEmpty() ? OdString(OD_T("kvnDefaultMaterial")) : name;
  OdDbDictionaryPtr pDict = database->getMaterialDictionaryId(true).safeOpenObject();
  const OdDbObjectId found = pDict->getAt(materialName);
  if (!found.isNull())
    return found;
  pDict->upgradeOpen();
  OdDbMaterialPtr pMaterial = OdDbMaterial::createObject();
  pMaterial->setName(materialName);
  pMaterial->setTwoSided(true);
  OdDbMaterialColor colour(diffuseColor);
  colour.setMethod(OdDbMaterialColor::kOverride);
  colour.setFactor(1.0);
  OdDbMaterialMapper mapper;
  mapper.setProjection(OdDbMaterialMapper::kPlanar);
  mapper.setUTiling(OdDbMaterialMapper::kTile);
  mapper.setVTiling(OdDbMaterialMapper::kTile);
  mapper.setAutoTransform(OdDbMaterialMapper::kNone);
  mapper.setTransform(OdGeMatrix3d::kIdentity);
  OdDbMaterialMap map;
  map.setSource(OdDbMaterialMap::kFile);
  map.setBlendFactor(1.0);
  map.setMapper(mapper);
  map.setSourceFileName(checkerPicturePath());
  pMaterial->setDiffuse(colour, map);
  return pDict->setAt(materialName, pMaterial);
}

void kvnDbPolyMesh::wblockCloneMaterialsHelper(OdDbIdMapping& mapping, bool ownerTranslated, kvnDbPolyMesh* clone)
{
  OdDbDatabase* dest = mapping.destDb();
  if (!clone || !dest)
    return;
  OdDbDictionaryPtr dictionary = OdDbDictionary::cast(dest->getMaterialDictionaryId(true).openObject(OdDb::kForWrite));
  if (dictionary.isNull())
    return;
  Data& d = *clone->m_d;
  std::map<OdDbStub*, OdDbStub*> targets;
  const auto target = [&](OdDbStub* stub) -> OdDbStub* {
    const OdDbObjectId id(stub);
    if (id.isNull() || id.isErased() || id.database() == dest)
      return stub;
    const auto known = targets.find(stub);
    if (known != targets.end())
      return known->second;
    OdDbObjectId result = id;
    OdDbMaterialPtr source = OdDbMaterial::cast(id.openObject());
    if (!source.isNull())
    {
      const OdString name = source->name();
      result = dictionary->getAt(name);
      if (result.isNull() || result.isErased())
      {
        OdDbObjectPtr copy = OdDbObject::cast(source->isA()->create());
        if (copy.isNull())
          return stub;
        dest->addOdDbObject(copy);
        OdDbWblockCloneFilerPtr filer = OdDbWblockCloneFiler::createObject(&mapping);
        source->dwgOut(filer);
        filer->seek(0, OdDb::kSeekFromStart);
        copy->dwgIn(filer);
        result = dictionary->setAt(name, copy);
        copy->setOdDbObjectIdsInFlux();
        filer->defaultProcessReferences();
      }
      mapping.assign(OdDbIdPair(id, result, true, true, ownerTranslated));
    }
    targets[stub] = result.stub();
    return result.stub();
  };
  // The pairs are what the copy's id translation maps its references by;
  // the mesh's own ids stay until that pass reads them back.
  for (const Face& face : d.faces)
    target(face.materialId());
  for (const VisualizationData* data : { &d.main, &d.hiddenLine })
    for (OdDbStub* material : data->faceData.materials)
      target(material);
  target(d.currentMaterial.stub());
  for (const OdDbObjectId& material : d.materials)
    target(material.stub());
}
