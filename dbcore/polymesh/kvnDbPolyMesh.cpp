/*
 * Keeps the record of a polygon mesh entity behind one pointer, m_d, and files it. dwgOutFields
 * writes the newest form; dwgInFields reads that and older forms into a fresh Data, checks the ids
 * and lists, and swaps it in, so a refused record leaves the mesh's own data as it was. Accessors
 * that hand out changeable lists assert write access first and drop or complete what was derived
 * from them. Texture placement is three matrices plus a saved copy of the unplaced coordinates,
 * from which a placement can be undone.
 */
#include "kvnDbPolyMeshData.h"

using namespace kvn::polymesh;

// Other programs keep the mesh as a proxy they may erase, transform, recolour
// and copy (proxy flags 3069); the class dates from the 2000 file generation.
ODRX_DEFINE_MEMBERS_EX(kvnDbPolyMesh, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_1015, OdDb::kMReleaseCurrent, 3069,
                       OD_T("KVNPOLYMESH"), OD_T("kvnDbPolyMesh | Description : KVN Custom Object"))

namespace {

// The stamp written with a mesh and the highest one read. Changing the filed fields needs a new
// stamp here and a branch for today's in dwgInFields.
const OdUInt64 kLastKnownVersion = 202211070923ull;
// Stamps below this go to the separate reader of old forms, which knows exactly three of them.
const OdUInt64 kOldestCurrentForm = 202103011649ull;
// A record with this very stamp ends after the edge visibility angle and has its drawing built
// anew.
const OdUInt64 kFormWithoutTail = 202110192125ull;
const OdUInt64 kLastFormWithoutOffset = 202110261341ull;
const OdUInt64 kOldFormA = 202008281446ull;
const OdUInt64 kOldFormB1 = 202102051028ull;
const OdUInt64 kOldFormB2 = 202102161504ull;

// Least bytes of one filed record (tagged fields: kind byte plus value).
const unsigned int kVertexBytes = 25 + 5;
const unsigned int kEdgeBytes = 5 + 5 + 2 + 2 + 5;
const unsigned int kFaceBytes = 25 + 9 + 2 + 2 + 5 * 5;
// One kind byte and four of value; a handle takes one and eight, a point one and twenty-four.
// These sums must not exceed the smallest record a file can hold, so they follow when a record
// loses a field.
const unsigned int kInt32Bytes = 5;
const unsigned int kHandleBytes = 9;

// Expects the n entries to lie one after another from the given address: 16 for a space matrix, 9
// for a plane one.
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

// Reads what writeRecords wrote: the count, then the records, which read themselves. Whatever the
// list held before is lost.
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

// The limit itself is already too large: with 3 vertices the ids 0 to 2 pass, and with an empty
// list no id does. Callers go on as if the ids were good, so refuseRecord must not return.
void checkIds(IdSpan ids, OdUInt32 limit, const wchar_t* what)
{
  for (Id id : ids)
    if (id >= limit)
      refuseRecord(OdString().format(L"the mesh names %ls %u of %u", what, id, limit));
}

} // namespace

// Data belongs to this object and is deleted in the destructor; code that points m_d elsewhere for
// a while must put it back.
kvnDbPolyMesh::kvnDbPolyMesh() : m_d(new Data)
{
  setReceiveShadows(true);
  setCastShadows(true);
}

kvnDbPolyMesh::~kvnDbPolyMesh() { delete m_d; }

OdUInt64 kvnDbPolyMesh::getVersion() { return kLastKnownVersion; }

// Positions can change through the reference, so the index for ray hits is dropped before it is
// handed out. Ask again for a later round of changes, as a kept reference does not repeat that
// step.
OdArray<Vertex>& kvnDbPolyMesh::vertices() { assertWriteEnabled(); dropRayIndex(); return m_d->vertices; }
const OdArray<Vertex>& kvnDbPolyMesh::getVertices() const { return m_d->vertices; }
OdArray<Edge>& kvnDbPolyMesh::edges() { assertWriteEnabled(); return m_d->edges; }
const OdArray<Edge>& kvnDbPolyMesh::getEdges() const { return m_d->edges; }
OdArray<Face>& kvnDbPolyMesh::faces()
{
  assertWriteEnabled();
  dropRayIndex();
  // The faces' normals and holes make the back half not held.
  holdBackHalf(*m_d);
  return m_d->faces;
}
const OdArray<Face>& kvnDbPolyMesh::getFaces() const { return m_d->faces; }
const VisualizationData& kvnDbPolyMesh::getVisData() const
{
  // Whole from here on, as a reader of the record expects it.
  holdBackHalf(*m_d);
  return m_d->main;
}
const VisualizationData& kvnDbPolyMesh::getHLVisData() const
{
  return m_d->hiddenLine.get();
}
const OdArray<Surface>& kvnDbPolyMesh::getSurfaces() const { return m_d->surfaces; }

OdUInt32 kvnDbPolyMesh::getSurfaceId(OdUInt32 faceId) const
{
  // The map is empty for a mesh without mapped faces, so the length test also covers that case.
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
  // Tested before write access is asserted, so a refused mode changes nothing.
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
void kvnDbPolyMesh::setBackFaceOffset(double offset)
{
  assertWriteEnabled();
  // Comes before the new offset is stored, so that the back half is completed with the offset it
  // belongs to.
  holdBackHalf(*m_d);
  m_d->backFaceOffset = offset;
}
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
  // The order of the writes is the file format, and dwgInFields reads in the same order. A mesh
  // that came from an old form is saved in the newest one.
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
  // The set has no duplicates, so a material is written once however many faces use it.
  filer->wrInt32(static_cast<OdInt32>(d.materials.size()));
  for (const OdDbObjectId& id : d.materials)
    writeId(filer, id.stub());
  // The file holds the whole shell in both cases, so the reader need not know that half of it was
  // derived. Writing makes that whole in passing and leaves the record as it is.
  if (d.backHalfDerived)
    wholeMainShellOf(d).dwgOutFields(filer);
  else
    d.main.dwgOutFields(filer);
  d.hiddenLine.get().dwgOutFields(filer);
  writeRecords(filer, d.surfaces);
  // Faces without a surface are left out, and pairs are written for the rest. A map of 0, none, 1
  // gives the count 2 and the pairs (0, 0) and (2, 1).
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
  // The extents end the record, and just the newest form has them.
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
  // The face list is a run of groups: a corner count, then that many vertex indices. A negative
  // count marks a hole, which adds edges but no face. For 4,0,1,2,3,-3,4,5,6 the walk finds 7
  // edges and 1 face and needs at least 7 vertices.
  const OdUInt32 n = v.vertexList.size();
  const OdArray<OdInt32>& list = v.faceList;
  OdUInt32 pos = 0, faces = 0;
  OdUInt64 edges = 0;
  while (pos < list.size())
  {
    // Widened to 64 bits because the smallest 32-bit number has no positive counterpart of its own
    // size.
    const OdInt64 c = list[pos];
    const OdUInt64 count = static_cast<OdUInt64>(c < 0 ? -c : c);
    edges += count;
    // Must come before the indices are read. The room left is found by subtraction, which cannot
    // go below zero while pos is inside the list; adding a huge count to pos could wrap around.
    if (count > list.size() - pos - 1)
      refuseRecord(L"the mesh's drawing face list runs past its end");
    for (OdUInt32 i = 1; i <= count; ++i)
      if (list[pos + i] < 0 || static_cast<OdUInt32>(list[pos + i]) >= n)
        refuseRecord(L"the mesh's drawing face list names a vertex it does not hold");
    if (c > 0)
      ++faces;
    // Moves on by at least one, even for a count of 0, so the walk comes to an end.
    pos += static_cast<OdUInt32>(count) + 1;
  }
  // Lists that go with the shell may be missing. If present, those for vertices must match
  // exactly, while those for edges and faces may be longer but not shorter.
  if (!v.vertexData.normals.isEmpty() && v.vertexData.normals.size() != n)
    refuseRecord(L"the mesh's drawing normals do not match its vertices");
  if (!v.vertexData.coordinates().isEmpty() && v.vertexData.coordinates().size() != n)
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
  // A record from a newer program is refused before its unknown fields are read.
  if (stamp > kLastKnownVersion)
    return OdResult(2);

  // Read into fresh containers and take over only what was read whole.
  std::unique_ptr<Data> fresh(new Data);
  // Swaps the two records: m_d takes the new one and the unique_ptr the old, which is freed when
  // dwgInFields ends. If reading throws before this, the half-read record is freed instead.
  auto takeOver = [this](std::unique_ptr<Data>& data) {
    Data* previous = m_d;
    m_d = data.release();
    data.reset(previous);
  };
  Data& d = *fresh;
  readRecords(filer, d.vertices, kVertexBytes, L"vertex");
  readRecords(filer, d.edges, kEdgeBytes, L"edge");
  readRecords(filer, d.faces, kFaceBytes, L"face");
  shareFaceExtras(d.faces);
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
  // Markers start at 1, so 0 and negative numbers from a file become 1.
  if (d.startMarker < 2)
    d.startMarker = 1;
  d.physics = filer->rdBool();
  d.materialMode = filer->rdUInt8();
  d.currentMaterial = readId(filer);
  OdUInt32 n = readCount(filer, kHandleBytes, L"material");
  for (OdUInt32 i = 0; i < n; ++i)
    d.materials.insert(readId(filer));
  d.main.dwgInFields(filer);
  d.hiddenLine.own().dwgInFields(filer);
  readRecords(filer, d.surfaces, kInt32Bytes, L"surface");
  n = readCount(filer, 2 * kInt32Bytes, L"face-to-surface");
  // Kept aside until the topology has been checked, since the map can be built only once the
  // numbers of faces and surfaces are known.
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
  // With no pairs the map stays empty, and getSurfaceId answers kNoSurface for all faces.
  if (!faceSurfaces.empty())
    d.faceToSurface.assign(d.faces.size(), kNoSurface);
  for (const auto& entry : faceSurfaces)
  {
    // The numbers were turned unsigned on reading, so a negative one from the file is huge here
    // and is refused as well.
    if (entry.first >= d.faces.size() || entry.second >= d.surfaces.size())
      refuseRecord(L"the mesh maps a face to a surface it does not hold");
    d.faceToSurface[entry.first] = entry.second;
  }
  for (const Surface& s : d.surfaces)
    for (Id f : s.facesIds())
      if (f >= d.faces.size())
        refuseRecord(L"the mesh's surface names a face it does not hold");
  checkVisualization(d.main);
  checkVisualization(d.hiddenLine.get());

  bool rebuild = stamp == kFormWithoutTail;
  bool extentsRead = false;
  if (!rebuild)
  {
    if (stamp > kLastFormWithoutOffset)
      d.backFaceOffset = filer->rdDouble();
    // Compared for equality with the newest stamp. If kLastKnownVersion is raised, today's stamp
    // needs its own case here, or the extents of such records would stay unread.
    if (stamp == kLastKnownVersion)
    {
      const OdGePoint3d lo = filer->rdPoint3d();
      const OdGePoint3d hi = filer->rdPoint3d();
      d.extents.set(lo, hi);
      extentsRead = true;
    }
    // Markers are made from 1 upwards, so a first marker of 0 means that the filed drawing has no
    // usable ones and is built again.
    rebuild = !d.main.faceData.selectionMarkers.isEmpty() && d.main.faceData.selectionMarkers[0] == 0;
  }
  // The points this mesh files (its extents, a double-faced back half) must
  // be coordinates a drawing holds, or a drawing it is saved in would not open.
  if (!OdDbTaggedFiler::usableNumber(d.backFaceOffset, kOdDbMaxCoordinate))
    refuseRecord(L"the mesh's back faces stand beyond the coordinates a drawing holds");
  // Without filed extents the placed vertices are tested one by one. The offset is added in full
  // to all three coordinates, as a back face may be moved along any direction.
  if (!extentsRead)
    for (const Vertex& v : d.vertices)
    {
      const OdGePoint3d p = OdGePoint3d(v.getPosition()).transformBy(d.transformation);
      for (int k = 0; k < 3; ++k)
        if (!OdDbTaggedFiler::usableNumber(std::fabs(p[unsigned(k)]) + std::fabs(d.backFaceOffset), kOdDbMaxCoordinate))
          refuseRecord(L"the mesh's placement puts it beyond the coordinates a drawing holds");
    }

  takeOver(fresh);
  // Works on m_d, so the new record has to be in place first.
  if (!extentsRead)
    updateGeometryExtents();
  if (rebuild)
  {
    m_d->main.clear();
    m_d->hiddenLine.clear();
    setupVisualization(m_d->startMarker, m_d->doubleFaces, m_d->mergedVertices, m_d->hiddenLineMode != 0);
    // The coordinates just built are unplaced, so the filed texture placement is applied to them
    // again. With three identity matrices there is nothing to do.
    if (!m_d->uvTranslation.isEqualTo(OdGeMatrix2d::kIdentity) || !m_d->uvRotation.isEqualTo(OdGeMatrix2d::kIdentity) ||
        !m_d->uvScale.isEqualTo(OdGeMatrix2d::kIdentity))
      applyUVTransformation();
  }
  return eOk;
}

OdResult kvnDbPolyMesh::dwgInFieldsBefore202103011649(OdDbDwgFiler* filer, OdUInt64 version, Data& d)
{
  // The two later stamps share one layout, with a few fields more than the oldest. Other stamps
  // are refused before a field is read.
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
    // Each dropped list must still be read item by item, as the filer reaches the next field only
    // by passing through this one.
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
  // A list of lists: the outer items have counts of their own, so the inner call reads a count
  // before its numbers.
  skip(kInt32Bytes, [&] { skip(kInt32Bytes, int32); }); // p
  skip(2 * kInt32Bytes, [&] { int32(); int32(); });   // q
  skip(kInt32Bytes, int32);                           // r
  filer->rdBool();
  filer->rdBool();
  filer->rdBool();

  // The old forms file a matrix as an origin and its axes instead of as 16 entries.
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
  // The steps below follow these ids, so they are checked first.
  checkTopology(d);

  // The caller takes the fresh data over; derive what the old forms lack on it.
  Data* previous = m_d;
  // computeIsSolid, computeEdgesSmoothing and setupVisualization work on the mesh's own record, so
  // it points to the fresh one for a while. That one still belongs to the caller, so m_d must be
  // put back on both ways out, or the same Data would be freed twice.
  m_d = &d;
  try
  {
    d.materialMode = kPerFaceMaterials;
    const OdDbObjectId global = filer->database() ? filer->database()->globalMaterialId() : OdDbObjectId();
    for (Face& f : d.faces)
    {
      // A face without a valid material takes the database's global one, before its id joins the
      // set of used materials.
      if (!f.materialObjectId().isValid())
        f.setMaterialId(global.stub());
      d.materials.insert(f.materialObjectId());
    }
    // Decided first because the next line depends on it: a closed mesh shows one side, an open one
    // both.
    d.isSolid = computeIsSolid();
    d.doubleFaces = !d.isSolid;
    d.mergedVertices = true;
    d.visualizationBuilt = false;
    d.hiddenLineMode = 1;
    // The oldest form files no angle, so its edges are not smoothed here.
    if (formB)
      computeEdgesSmoothing(d.smoothAngle, 1e-10);
    // Comes last, as it draws on the materials, the flags and the smoothed edges set above.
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
void kvnDbPolyMesh::applyUVTransformation()
{
  assertWriteEnabled();
  // The rightmost factor acts first: shift, then turn, then scale. With a shift of (1, 0), no
  // rotation and a scale of 2, kept as 0.5, the point (3, 0) becomes (4, 0) and then (2, 0).
  const OdGeMatrix2d m = m_d->uvScale * m_d->uvRotation * m_d->uvTranslation;
  VisualizationData& v = m_d->main;
  v.vertexData.holdCoordinates();
  OdArray<OdGePoint3d>& current = v.vertexData.textureCoordinates;
  const long n = static_cast<long>(current.size());
  // Saves the unplaced coordinates once. If a copy of the same length exists, it stays, so a
  // second call without a restore places the placed ones again while the first originals are still
  // kept.
  if (v.savedUvqs.size() != current.size())
  {
    v.savedUvqs.resize(current.size());
    OdGePoint3d* saved = ownedData(v.savedUvqs);
    const OdGePoint3d* from = current.asArrayPtr();
    odParallelFor(0L, n, [&](long i) {
      saved[i] = from[i];
    }, kParallelItems + 1);
  }
  // The pointer is taken before the loop, so that a buffer shared with another array is separated
  // once and not by several threads. After that the threads write to separate elements.
  OdGePoint3d* uv = ownedData(current);
  odParallelFor(0L, n, [&](long i) {
    OdGePoint2d p(uv[i].x, uv[i].y);
    p.transformBy(m);
    uv[i].x = p.x;
    uv[i].y = p.y;
  }, kParallelItems + 1);
  // Through a const reference the address is read without separating the buffer again. The
  // descriptor holds a bare address, so it is set anew after the array may have moved.
  const OdArray<OdGePoint3d>& cc = current;
  v.vertexDescriptor.setMappingCoords(cc.asArrayPtr());
}

void kvnDbPolyMesh::restoreSavedUvqs(VisualizationData& data)
{
  data.vertexData.holdCoordinates();
  OdArray<OdGePoint3d>& current = data.vertexData.textureCoordinates;
  // A copy of another length belongs to an earlier shell and is not written back.
  if (data.savedUvqs.size() == current.size())
  {
    const long n = static_cast<long>(current.size());
    OdGePoint3d* to = ownedData(current);
    const OdGePoint3d* from = data.savedUvqs.asArrayPtr();
    odParallelFor(0L, n, [&](long i) {
      to[i] = from[i];
    }, kParallelItems + 1);
  }
  // The empty copy lets the next applyUVTransformation save the coordinates afresh.
  data.savedUvqs.resize(0);
  data.vertexData.dropZeroCoordinates();
  // Set after the coordinates may have been dropped, or the descriptor would point to a released
  // buffer.
  data.vertexDescriptor.setMappingCoords(data.vertexData.coordinates().getPtr());
}

void kvnDbPolyMesh::setUvTransformation(const OdGeMatrix2d& translation, const OdGeMatrix2d& rotation,
                                        const OdGeMatrix2d& scale)
{
  assertWriteEnabled();
  // Goes back to the unplaced coordinates before the new matrices are applied, so placements
  // replace one another and do not add up.
  restoreSavedUvqs(m_d->main);
  m_d->uvTranslation = translation;
  m_d->uvRotation = rotation;
  m_d->uvScale = scale;
  applyUVTransformation();
}

void kvnDbPolyMesh::resetUvTransformation()
{
  // Matrices and coordinates go back together; with one of them left behind, the next placement
  // would start from a wrong state.
  assertWriteEnabled();
  m_d->uvTranslation = OdGeMatrix2d::kIdentity;
  m_d->uvRotation = OdGeMatrix2d::kIdentity;
  m_d->uvScale = OdGeMatrix2d::kIdentity;
  restoreSavedUvqs(m_d->main);
}

OdResult kvnDbPolyMesh::transformUvBy(const OdGeVector2d& shift, double angle, const OdGeVector2d& scale)
{
  // Places the coordinates as they stand. A caller that wants to replace a placement calls
  // resetUvTransformation first, as the property page does.
  assertWriteEnabled();
  m_d->uvTranslation = OdGeMatrix2d::translation(shift);
  m_d->uvRotation = OdGeMatrix2d::rotation(angle);
  // A scale within 1e-10 of zero, the bound included, places nothing.
  if (std::fabs(scale.x) <= 1e-10 || std::fabs(scale.y) <= 1e-10)
    return eInvalidInput;
  OdGeMatrix2d reciprocal;
  // Dividing the coordinates enlarges the picture: a scale of 4 is stored as 0.25 and turns u = 8
  // into 2. A negative scale keeps its sign and mirrors.
  reciprocal.entry[0][0] = 1.0 / scale.x;
  reciprocal.entry[1][1] = 1.0 / scale.y;
  m_d->uvScale = reciprocal;
  applyUVTransformation();
  return eOk;
}

OdResult kvnDbPolyMesh::transformFaceUvBy(Face& face, const OdGeVector2d& shift, double angle,
                                          const OdGeVector2d& scale)
{
  // A scale within 1e-10 of zero, the bound included, places nothing.
  if (std::fabs(scale.x) <= 1e-10 || std::fabs(scale.y) <= 1e-10)
    return eInvalidInput;
  OdGeMatrix2d reciprocal;
  reciprocal.entry[0][0] = 1.0 / scale.x;
  reciprocal.entry[1][1] = 1.0 / scale.y;
  const OdGeMatrix2d m = reciprocal * OdGeMatrix2d::rotation(angle) * OdGeMatrix2d::translation(shift);
  // Changes the coordinates kept in this face and nothing else: the mesh's matrices, its saved
  // copy and the drawing already built stay as they are, so resetUvTransformation does not undo
  // it. A face without coordinates is left alone and still gives eOk.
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
