/*
 * Stores the mesh's topology and drawing records, reads and writes them through a drawing filer,
 * and turns face loops to a known winding. Each reader takes fields in exactly the order its
 * writer files them, and list counts pass through one check before memory is reserved. Loops are
 * turned on first request and a flag on the face remembers it. To save memory, neighbouring faces
 * can share one block of rare data, and texture coordinates that are all zero are kept as a mere
 * count. The drawing record also holds descriptors that point into its own lists, so they are set
 * again after each copy, move or read.
 */
#include "kvnPolyMeshRecords.h"

#include "OdDbDatabase.h"
#include "OdDbIdMapping.h"
#include "OdDbTaggedFiler.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

namespace kvn {
namespace polymesh {

// A mesh holds hundreds of thousands of each: a list of ids keeps no word of
// its own for its capacity nor padding for a pointer's alignment.
static_assert(sizeof(LoopIds) == 20 && sizeof(EdgeFaceIds) == 12 && sizeof(VertexEdgeIds) == 32,
              "id lists of their values and a count");
static_assert(sizeof(Edge) == 24 && sizeof(Face) == 72 && sizeof(Vertex) == 56, "topology records without padding");

namespace {

// Bytes a tagged field takes at least: its kind byte and its value.
const unsigned int kInt32Bytes = 5;
const unsigned int kUInt8Bytes = 2;
// A kind byte and three doubles of eight bytes; vectors take the same.
const unsigned int kPointBytes = 25;
const unsigned int kHandleBytes = 9;

template <class Array>
void readInt32List(OdDbDwgFiler* filer, Array& list, const wchar_t* what)
{
  // The count is checked before reserve, so a damaged one cannot ask a tagged record for
  // gigabytes.
  const OdUInt32 n = readCount(filer, kInt32Bytes, what);
  list.clear();
  list.reserve(n);
  for (OdUInt32 i = 0; i < n; ++i)
    list.append(static_cast<typename Array::value_type>(filer->rdInt32()));
}

template <class Array>
void writeInt32List(OdDbDwgFiler* filer, const Array& list)
{
  filer->wrInt32(static_cast<OdInt32>(list.size()));
  for (const auto& v : list)
    filer->wrInt32(static_cast<OdInt32>(v));
}

template <class Points> void readPointList(OdDbDwgFiler* filer, Points& list, const wchar_t* what)
{
  const OdUInt32 n = readCount(filer, kPointBytes, what);
  list.clear();
  list.reserve(n);
  for (OdUInt32 i = 0; i < n; ++i)
    list.append(filer->rdPoint3d());
}

template <class Points> void writePointList(OdDbDwgFiler* filer, const Points& list)
{
  filer->wrInt32(static_cast<OdInt32>(list.size()));
  for (const OdGePoint3d& p : list)
    filer->wrPoint3d(p);
}

void readIdLists(OdDbDwgFiler* filer, IdArrays& lists, const wchar_t* what)
{
  // Even an empty inner list files its own count, so each list takes at least one integer.
  const OdUInt32 n = readCount(filer, kInt32Bytes, what);
  lists.clear();
  lists.reserve(n);
  for (OdUInt32 i = 0; i < n; ++i)
  {
    IdArray list;
    readInt32List(filer, list, what);
    lists.append(list);
  }
}

void writeIdLists(OdDbDwgFiler* filer, const IdArrays& lists)
{
  filer->wrInt32(static_cast<OdInt32>(lists.size()));
  for (const IdArray& list : lists)
    writeInt32List(filer, list);
}

// With unique set, the list is searched from end to end first, so the cost grows with its length.
template <class List> void appendId(List& list, Id id, bool unique)
{
  if (unique && list.contains(id))
    return;
  list.append(id);
}

} // namespace

[[noreturn]] void refuseRecord(const OdString& text) { throw OdError(eInvalidDrawing, text); }

// Reads a list's count and, for a tagged filer, refuses one whose entries could not fit in the
// rest of the record. With 100 bytes left and 25 per entry, 4 passes and 5 is refused. Other
// filers give no length, so their count is taken as read.
OdUInt32 readCount(OdDbDwgFiler* filer, unsigned int minBytesPerEntry, const wchar_t* what)
{
  // A negative count turns into a huge one, -1 into 4294967295, and so fails the same limit.
  const OdUInt32 n = static_cast<OdUInt32>(filer->rdInt32());
  if (const OdDbTaggedFiler* tagged = dynamic_cast<const OdDbTaggedFiler*>(filer))
  {
    const OdUInt64 used = tagged->tell();
    const OdUInt64 length = tagged->recordLength();
    // Past the end of the record nothing is left; a plain subtraction would wrap to a huge number.
    const OdUInt64 left = length > used ? length - used : 0;
    // The product is taken in 64 bits, as 32 could wrap and let a large count through.
    if (OdUInt64(n) * minBytesPerEntry > left)
      refuseRecord(OdString().format(L"the mesh's %ls count %u is more than the record holds", what, n));
  }
  return n;
}

OdDbObjectId readId(OdDbDwgFiler* filer)
{
  const OdDbHandle handle = filer->rdDbHandle();
  OdDbDatabase* db = filer->database();
  OdDbIdMapping* mapping = filer->idMapping();
  // The clone's translation pass still reads the source's handles: they are
  // resolved in the source and then mapped to their clones, so a copy never
  // names an unrelated object of the destination that has the same handle.
  const bool translating = mapping && filer->filerType() == OdDb::kIdXlateFiler && mapping->origDb();
  if (translating)
    db = mapping->origDb();
  // A null handle is normal input: a face without material files one.
  if (handle.isNull() || !db)
    return OdDbObjectId();
  // False asks only for an id the database already knows; an unknown handle makes no new one.
  const OdDbObjectId id = db->getOdDbObjectId(handle, false);
  if (translating && !id.isNull())
  {
    OdDbIdPair pair(id);
    if (mapping->compute(pair) && !pair.value().isNull())
      return pair.value();
    // Without a clone, the id would point into the source drawing, so it becomes null. When source
    // and destination are the same database the original object stays the reference.
    if (mapping->destDb() && id.database() != mapping->destDb())
      return OdDbObjectId();
  }
  return id;
}

void writeId(OdDbDwgFiler* filer, OdDbStub* id)
{
  // A null id still files a handle, so the fields after it stay in step for the reader.
  filer->wrDbHandle(id ? OdDbObjectId(id).getHandle() : OdDbHandle());
  // Handles are filed plainly; clone filers are told the reference so that
  // copies take the material along and purge sees it used.
  if (id)
    filer->addReference(OdDbObjectId(id), OdDb::kHardPointerRef);
}

void Vertex::appendEdgeId(Id edgeId, bool unique) { appendId(m_edgeIds, edgeId, unique); }

// Must take its fields in the order of dwgOutFields; the same holds for each pair of readers and
// writers below.
OdResult Vertex::dwgInFields(OdDbDwgFiler* filer)
{
  m_position = filer->rdPoint3d();
  readInt32List(filer, m_edgeIds, L"vertex edge");
  return eOk;
}

void Vertex::dwgOutFields(OdDbDwgFiler* filer) const
{
  filer->wrPoint3d(m_position);
  writeInt32List(filer, m_edgeIds);
}

void Edge::appendFaceId(Id faceId, bool unique) { appendId(m_faceIds, faceId, unique); }

OdResult Edge::dwgInFields(OdDbDwgFiler* filer)
{
  m_start = static_cast<Id>(filer->rdInt32());
  m_end = static_cast<Id>(filer->rdInt32());
  m_hasSmooth = filer->rdBool();
  m_visibility = static_cast<Visibility>(filer->rdUInt8());
  readInt32List(filer, m_faceIds, L"edge face");
  return eOk;
}

void Edge::dwgOutFields(OdDbDwgFiler* filer) const
{
  filer->wrInt32(static_cast<OdInt32>(m_start));
  filer->wrInt32(static_cast<OdInt32>(m_end));
  filer->wrBool(m_hasSmooth);
  filer->wrUInt8(static_cast<OdUInt8>(m_visibility));
  writeInt32List(filer, m_faceIds);
}

// Tells whether the loop runs counterclockwise seen against the normal, by summing cross products
// in the face's plane. The sum is twice the signed area: a unit square gives 2, and -2 when its
// corners run the other way. Throws for fewer than two corners or a corner outside the vertex
// list.
bool isPolygonWindingPositive(IdSpan loop, const OdArray<Vertex>& vertices, const OdGeVector3d& normal)
{
  const unsigned int n = loop.size();
  if (n < 2)
    throw OdError_InvalidIndex();
  auto at = [&](unsigned int i) -> const OdGePoint3d& {
    if (loop[i] >= vertices.size())
      throw OdError_InvalidIndex();
    return vertices[loop[i]].getPosition();
  };
  at(0), at(1), at(n - 1);
  // The plane through the first corner with the face normal (right-hand rule).
  OdGeVector3d z = normal;
  // A zero normal has no plane, so the loop is judged as seen along the Z axis.
  if (z.isZeroLength())
    z = OdGeVector3d::kZAxis;
  z.normalize();
  OdGeVector3d x = z.perpVector();
  x.normalize();
  const OdGeVector3d y = z.crossProduct(x);
  // Measuring from the first corner keeps the products small for a mesh far from the world origin,
  // where large coordinates would drown the area in rounding.
  const OdGePoint3d origin = at(0);
  double sum = 0.0;
  for (unsigned int i = 0; i < n; ++i)
  {
    const OdGeVector3d a = at(i) - origin;
    const OdGeVector3d b = at((i + 1) % n) - origin;
    sum += a.dotProduct(x) * b.dotProduct(y) - a.dotProduct(y) * b.dotProduct(x);
  }
  // A loop without area counts as positive, and the small tolerance keeps rounding from changing
  // that. An outer loop of this kind therefore stays as it is.
  return sum >= -1e-10;
}

// Reverses a loop in place but keeps its first corner: 0 1 2 3 becomes 0 3 2 1, while edges a b c
// d become d c b a. The coordinates of this loop start at uvqFirst and move with their corners.
void reverseLoop(Id* v, unsigned int n, Id* edges, unsigned int edgeCount, OdGePoint3d* uvqs, unsigned int uvqCount,
                 unsigned int uvqFirst)
{
  if (n < 2)
    return;
  std::reverse(v + 1, v + n);
  // Corner k joined k+1 by edge k; after the reversal the edge from the new
  // corner k is the old edge n-1-k.
  if (edges && edgeCount == n)
    std::reverse(edges, edges + n);
  // Coordinates are optional; a list too short for this loop is not touched.
  if (uvqs && uvqFirst + n <= uvqCount)
  {
    OdGePoint3d* t = uvqs + uvqFirst;
    std::reverse(t + 1, t + n);
  }
}

// Corners, edges and texture coordinates turn together, at most once. The winding test throws
// before anything is changed, so a face with a bad corner keeps both its loop and its unset flag.
void Face::orientOuterLoop(const OdArray<Vertex>& vertices)
{
  if (outerLoopOriented())
    return;
  if (!isPolygonWindingPositive(m_outerLoop, vertices, m_normal))
    reverseLoop(m_outerLoop, m_outerLoopEdges, uvqsIfAny(), 0);
  m_extras.setFlag(kOuterOriented, true);
}

// Holes must wind against the outer loop, so here a positive winding is the one that gets
// reversed.
void Face::orientInnerLoops(const OdArray<Vertex>& vertices)
{
  if (innerLoopsOriented())
    return;
  // Without holes only the flag is set, and the call to extras() is avoided.
  if (!m_extras || m_extras->innerLoops.isEmpty())
  {
    m_extras.setFlag(kInnerOriented, true);
    return;
  }
  Extras& x = extras();
  // Texture coordinates lie in one list, the outer loop's first and then each hole's. With 4 outer
  // corners and holes of 3 and 5, the holes start at 4 and 7.
  unsigned int uvqFirst = m_outerLoop.size();
  for (unsigned int i = 0; i < x.innerLoops.size(); ++i)
  {
    IdArray& hole = x.innerLoops[i];
    if (isPolygonWindingPositive(hole, vertices, m_normal))
    {
      // The edges of a hole must turn with it, so a hole without an edge list is refused.
      if (i >= x.innerLoopsEdges.size())
        throw OdError_InvalidIndex();
      reverseLoop(hole, x.innerLoopsEdges[i], &x.uvqs, uvqFirst);
    }
    // Advances for holes left alone too, or the next hole would turn its neighbour's coordinates.
    uvqFirst += hole.size();
  }
  m_extras.setFlag(kInnerOriented, true);
}

// Not a plain getter: the first call may reorder the face's corners, edges and coordinates. A
// reference to the edges taken before it shows the new order afterwards.
const LoopIds& Face::getOuterLoopCCW(const OdArray<Vertex>& vertices)
{
  orientOuterLoop(vertices);
  return m_outerLoop;
}

const LoopIds& Face::getOuterLoopEdgesCCW(const OdArray<Vertex>& vertices)
{
  orientOuterLoop(vertices);
  return m_outerLoopEdges;
}

const IdArrays& Face::getInnerLoopsCW(const OdArray<Vertex>& vertices)
{
  orientInnerLoops(vertices);
  return getInnerLoops();
}

const IdArrays& Face::getInnerLoopsEdgesCW(const OdArray<Vertex>& vertices)
{
  orientInnerLoops(vertices);
  return getInnerLoopsEdges();
}

OdResult Face::dwgInFields(OdDbDwgFiler* filer)
{
  m_normal = filer->rdVector3d();
  // Collected apart first, so that a face with none of this data ends up holding no block for it.
  Extras x;
  x.material = readId(filer).stub();
  m_extras.setFlag(kOuterOriented, filer->rdBool());
  m_extras.setFlag(kInnerOriented, filer->rdBool());
  readInt32List(filer, m_outerLoopEdges, L"face edge");
  readInt32List(filer, m_outerLoop, L"face corner");
  readIdLists(filer, x.innerLoopsEdges, L"hole edge");
  readIdLists(filer, x.innerLoops, L"hole corner");
  readPointList(filer, x.uvqs, L"texture coordinate");
  // Anything the face held before is replaced or released, so a record can be read into a used
  // face.
  if (x.material || !x.innerLoopsEdges.isEmpty() || !x.innerLoops.isEmpty() || !x.uvqs.isEmpty())
    extras() = std::move(x);
  else
    releaseExtras();
  return eOk;
}

// Lets runs of faces with equal rare data hold one block. Each face is compared only with the last
// one that kept its own: for data A A B A the second shares with the first, but the fourth is
// compared with B and keeps its own.
void shareFaceExtras(OdArray<Face>& faces)
{
  // The writable pointer is taken once, as asking an OdArray for it may first copy a shared
  // buffer.
  Face* f = faces.isEmpty() ? nullptr : faces.asArrayPtr();
  const Face* last = nullptr;
  for (unsigned int i = 0; i < faces.size(); ++i)
  {
    // Faces without such data are passed over and do not end a run.
    if (f[i].getUvqs().isEmpty() && !f[i].materialId() && f[i].getInnerLoops().isEmpty())
      continue;
    if (!last || !f[i].shareExtrasOf(*last))
      last = &f[i];
  }
}

// Answers whether both faces hold the same block on return. False leaves this face unchanged.
bool Face::shareExtrasOf(const Face& other)
{
  const Extras* mine = m_extras.get();
  const Extras* theirs = other.m_extras.get();
  // Two faces that both have no block do not count as sharing.
  if (!mine || !theirs || mine == theirs)
    return mine && mine == theirs;
  // A face with holes does not share; otherwise material and number of coordinates must agree
  // before the coordinates themselves are compared.
  if (!mine->innerLoops.isEmpty() || !mine->innerLoopsEdges.isEmpty() || !theirs->innerLoops.isEmpty() ||
      !theirs->innerLoopsEdges.isEmpty() || mine->material != theirs->material ||
      mine->uvqs.size() != theirs->uvqs.size())
    return false;
  // The same bits: a shared block files as each face's own did.
  if (!mine->uvqs.isEmpty() &&
      std::memcmp(mine->uvqs.data(), theirs->uvqs.data(), sizeof(OdGePoint3d) * mine->uvqs.size()) != 0)
    return false;
  // The two blocks are known to differ here, so giving up this face's own cannot free the one
  // about to be shared.
  releaseExtras();
  // Relaxed order is enough to add a reference, since the other face's reference keeps the block
  // alive meanwhile.
  other.m_extras->refs.fetch_add(1, std::memory_order_relaxed);
  m_extras = other.m_extras.get();
  return true;
}

void Face::dwgOutFields(OdDbDwgFiler* filer) const
{
  filer->wrVector3d(m_normal);
  writeId(filer, materialId());
  filer->wrBool(outerLoopOriented());
  filer->wrBool(innerLoopsOriented());
  writeInt32List(filer, m_outerLoopEdges);
  writeInt32List(filer, m_outerLoop);
  writeIdLists(filer, getInnerLoopsEdges());
  writeIdLists(filer, getInnerLoops());
  writePointList(filer, getUvqs());
}

OdResult Surface::dwgInFields(OdDbDwgFiler* filer)
{
  const OdUInt32 n = readCount(filer, kInt32Bytes, L"surface face");
  m_faceIds.reserve(m_faceIds.size() + n);
  for (OdUInt32 i = 0; i < n; ++i)
    m_faceIds.insert(static_cast<Id>(filer->rdInt32()));
  return eOk;
}

void Surface::dwgOutFields(OdDbDwgFiler* filer) const
{
  filer->wrInt32(static_cast<OdInt32>(m_faceIds.size()));
  for (Id id : m_faceIds)
    filer->wrInt32(static_cast<OdInt32>(id));
}

// Answers a read-only block of at least n zero points; writing to it would fault. The pointer
// stays valid after later calls, as no block is unmapped.
const OdGePoint3d* zeroPoints(std::size_t n)
{
  // Pages of zeros never written: they take address space, not memory. A
  // larger block comes when one is asked for; the earlier ones stay, as
  // records point into them.
  static std::mutex lock;
  static const OdGePoint3d* block = nullptr;
  static std::size_t capacity = 0;
  // Guards block and capacity together, so that no thread sees a new capacity with the old block.
  std::lock_guard<std::mutex> hold(lock);
  if (n > capacity)
  {
    // At least 65536 points, and at least double the last block, so that growing requests leave
    // few blocks behind. After a first request for 100000, one for 150000 maps 200000.
    const std::size_t points = std::max<std::size_t>({n, capacity * 2, std::size_t(1) << 16});
    void* p = mmap(nullptr, points * sizeof(OdGePoint3d), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Thrown before block and capacity change, so the earlier block goes on serving smaller
    // requests.
    if (p == MAP_FAILED)
      throw std::bad_alloc();
    block = static_cast<const OdGePoint3d*>(p);
    capacity = points;
  }
  return block;
}

// Replaces a list of nothing but zeros by its length. The test is on bytes, so a single -0.0 keeps
// the list, and what is filed later stays the same to the bit.
void VertexData::dropZeroCoordinates()
{
  if (zeroCoordinates || textureCoordinates.isEmpty())
    return;
  const OdGePoint3d* p = textureCoordinates.getPtr();
  const std::size_t n = textureCoordinates.size();
  static const OdGePoint3d zero(0.0, 0.0, 0.0);
  for (std::size_t i = 0; i < n; ++i)
    if (std::memcmp(&p[i], &zero, sizeof zero) != 0)
      return;
  zeroCoordinates = static_cast<OdUInt32>(n);
  // A fresh array lets go of the memory, which is the point of dropping the zeros.
  textureCoordinates = OdArray<OdGePoint3d>();
}

// Undoes dropZeroCoordinates. Whatever changes the coordinates must call it first, because the
// list is empty while only the count is held.
void VertexData::holdCoordinates()
{
  if (!zeroCoordinates)
    return;
  textureCoordinates.resize(zeroCoordinates, OdGePoint3d(0.0, 0.0, 0.0));
  zeroCoordinates = 0;
}

void VertexData::reserve(Id n)
{
  holdCoordinates();
  normals.reserve(n);
  textureCoordinates.reserve(n);
}

void VertexData::resize(Id n)
{
  // Brings the zeros back first, so that the count cannot outlive the new size.
  holdCoordinates();
  normals.resize(n, OdGeVector3d());
  textureCoordinates.resize(n, OdGePoint3d());
}

void VertexData::clear()
{
  // The zeros need not be brought back here only to be thrown away.
  zeroCoordinates = 0;
  normals.resize(0);
  textureCoordinates.resize(0);
}

void VertexData::appendData(const OdGeVector3d& normal, const OdGePoint3d& textureCoordinate)
{
  holdCoordinates();
  normals.append(normal);
  textureCoordinates.append(textureCoordinate);
}

void VertexData::setData(Id index, const OdGeVector3d& normal, const OdGePoint3d& textureCoordinate)
{
  // Must come before the index checks: while only a count is held, the empty list would refuse
  // every index.
  holdCoordinates();
  if (index >= normals.size())
    throw OdError_InvalidIndex();
  normals[index] = normal;
  if (index >= textureCoordinates.size())
    throw OdError_InvalidIndex();
  textureCoordinates[index] = textureCoordinate;
}

OdResult VertexData::dwgInFields(OdDbDwgFiler* filer)
{
  OdUInt32 n = readCount(filer, kPointBytes, L"drawing normal");
  normals.clear();
  normals.reserve(n);
  for (OdUInt32 i = 0; i < n; ++i)
    normals.append(filer->rdVector3d());
  // A count left from earlier content would make dropZeroCoordinates return at once and stand
  // beside the new list.
  zeroCoordinates = 0;
  readPointList(filer, textureCoordinates, L"drawing texture coordinate");
  dropZeroCoordinates();
  return eOk;
}

void VertexData::dwgOutFields(OdDbDwgFiler* filer) const
{
  filer->wrInt32(static_cast<OdInt32>(normals.size()));
  for (const OdGeVector3d& v : normals)
    filer->wrVector3d(v);
  // Goes through coordinates(), since the list itself is empty once its zeros were dropped.
  writePointList(filer, coordinates());
}

void EdgeData::setData(Id index, unsigned char visibility)
{
  if (index >= visibilities.size())
    throw OdError_InvalidIndex();
  visibilities[index] = visibility;
}

OdResult EdgeData::dwgInFields(OdDbDwgFiler* filer)
{
  const OdUInt32 n = readCount(filer, kUInt8Bytes, L"edge visibility");
  visibilities.clear();
  visibilities.reserve(n);
  for (OdUInt32 i = 0; i < n; ++i)
    visibilities.append(filer->rdUInt8());
  return eOk;
}

void EdgeData::dwgOutFields(OdDbDwgFiler* filer) const
{
  filer->wrInt32(static_cast<OdInt32>(visibilities.size()));
  for (OdUInt8 v : visibilities)
    filer->wrUInt8(v);
}

void FaceData::reserve(Id n)
{
  selectionMarkers.reserve(n);
  materials.reserve(n);
}

void FaceData::resize(Id n)
{
  selectionMarkers.resize(n, 0);
  materials.resize(n, nullptr);
}

void FaceData::clear()
{
  selectionMarkers.resize(0);
  materials.resize(0);
}

void FaceData::setData(Id index, OdDbStub* material, long long marker)
{
  // Both lists are checked before either is written, so a refused index changes nothing.
  if (index >= selectionMarkers.size() || index >= materials.size())
    throw OdError_InvalidIndex();
  selectionMarkers[index] = static_cast<OdGsMarker>(marker);
  materials[index] = material;
}

OdResult FaceData::dwgInFields(OdDbDwgFiler* filer)
{
  // Markers and materials carry separate counts, so one list may be empty while the other is
  // filled.
  OdUInt32 n = readCount(filer, kInt32Bytes, L"face marker");
  selectionMarkers.clear();
  selectionMarkers.reserve(n);
  for (OdUInt32 i = 0; i < n; ++i)
    selectionMarkers.append(static_cast<OdGsMarker>(filer->rdInt32()));
  n = readCount(filer, kHandleBytes, L"face material");
  materials.clear();
  materials.reserve(n);
  for (OdUInt32 i = 0; i < n; ++i)
    materials.append(readId(filer).stub());
  return eOk;
}

void FaceData::dwgOutFields(OdDbDwgFiler* filer) const
{
  filer->wrInt32(static_cast<OdInt32>(selectionMarkers.size()));
  // Only the low 32 bits are filed: 0x100000005 is written as 5. The reader extends the sign, so
  // markers within the signed 32-bit range, -1 included, come back unchanged.
  for (OdGsMarker m : selectionMarkers)
    filer->wrInt32(static_cast<OdInt32>(static_cast<OdUInt32>(static_cast<OdUInt64>(m) & 0xFFFFFFFFu)));
  filer->wrInt32(static_cast<OdInt32>(materials.size()));
  for (OdDbStub* m : materials)
    writeId(filer, m);
}

VisualizationData::VisualizationData(const VisualizationData& other)
  : IDwgSerializable(other), vertexList(other.vertexList), vertexData(other.vertexData), savedUvqs(other.savedUvqs),
    drawingVertexCount(other.drawingVertexCount), edgeData(other.edgeData), faceListSize(other.faceListSize),
    faceList(other.faceList), faceData(other.faceData)
{
  // Copied descriptors would still point into the other record's lists and dangle once it is gone.
  rebindDescriptors(other);
}

VisualizationData::VisualizationData(VisualizationData&& other) noexcept
  : vertexList(std::move(other.vertexList)), vertexData(std::move(other.vertexData)),
    savedUvqs(std::move(other.savedUvqs)), drawingVertexCount(other.drawingVertexCount),
    edgeData(std::move(other.edgeData)), faceListSize(other.faceListSize), faceList(std::move(other.faceList)),
    faceData(std::move(other.faceData))
{
  // The other's descriptors are still in place after its lists were moved out; they are only asked
  // which pointers were set.
  rebindDescriptors(other);
}

VisualizationData& VisualizationData::operator=(const VisualizationData& other)
{
  if (this != &other)
  {
    // The copy is made in full before this record is touched, so if copying throws, the old
    // content stays.
    VisualizationData copy(other);
    *this = std::move(copy);
  }
  return *this;
}

VisualizationData& VisualizationData::operator=(VisualizationData&& other) noexcept
{
  if (this != &other)
  {
    vertexList = std::move(other.vertexList);
    vertexData = std::move(other.vertexData);
    savedUvqs = std::move(other.savedUvqs);
    drawingVertexCount = other.drawingVertexCount;
    edgeData = std::move(other.edgeData);
    faceListSize = other.faceListSize;
    faceList = std::move(other.faceList);
    faceData = std::move(other.faceData);
    rebindDescriptors(other);
  }
  return *this;
}

// Points the descriptors at this record's own lists. From settings come the orientation flag and
// which pointers are set, never the addresses themselves.
void VisualizationData::rebindDescriptors(const VisualizationData& settings)
{
  // The pointers of a detached list may move: point at this record's storage.
  const VertexData& cvd = vertexData;
  const EdgeData& ced = edgeData;
  const FaceData& cfd = faceData;
  // Starting from a blank descriptor leaves null whatever settings did not use.
  vertexDescriptor = OdGiVertexData();
  vertexDescriptor.setOrientationFlag(settings.vertexDescriptor.orientationFlag());
  if (settings.vertexDescriptor.normals())
    vertexDescriptor.setNormals(cvd.normals.asArrayPtr());
  // While the zeros are dropped, coordinates() is what still yields an address to point at.
  if (settings.vertexDescriptor.mappingCoords())
    vertexDescriptor.setMappingCoords(cvd.coordinates().getPtr());
  edgeDescriptor = OdGiEdgeData();
  if (settings.edgeDescriptor.visibility())
    edgeDescriptor.setVisibility(ced.visibilities.asArrayPtr());
  faceDescriptor = OdGiFaceData();
  if (settings.faceDescriptor.selectionMarkers())
    faceDescriptor.setSelectionMarkers(cfd.selectionMarkers.asArrayPtr());
  if (settings.faceDescriptor.materials())
    faceDescriptor.setMaterials(const_cast<OdDbStub**>(cfd.materials.asArrayPtr()));
}

// Empties the vertex and face side and blanks the descriptors that pointed into it. The edge
// visibilities and their descriptor are left as they are.
void VisualizationData::clear()
{
  vertexList.resize(0);
  vertexData.clear();
  savedUvqs.resize(0);
  faceList.resize(0);
  faceData.clear();
  // Both counts go back to -1 rather than 0, which would also be the count of an empty drawing.
  drawingVertexCount = -1;
  faceListSize = -1;
  const OdGiVertexData none;
  vertexDescriptor = OdGiVertexData();
  vertexDescriptor.setOrientationFlag(none.orientationFlag());
  faceDescriptor = OdGiFaceData();
}

OdResult VisualizationData::dwgInFields(OdDbDwgFiler* filer)
{
  readPointList(filer, vertexList, L"drawing vertex");
  vertexData.dwgInFields(filer);
  readPointList(filer, savedUvqs, L"saved texture coordinate");
  drawingVertexCount = filer->rdInt32();
  edgeData.dwgInFields(filer);
  faceListSize = filer->rdInt32();
  readInt32List(filer, faceList, L"face list");
  faceData.dwgInFields(filer);

  // The pointers are taken only now, after all lists are read, because filling a list can move its
  // storage.
  const VertexData& cvd = vertexData;
  vertexDescriptor.setNormals(cvd.normals.asArrayPtr());
  vertexDescriptor.setMappingCoords(cvd.zeroCoordinates ? cvd.coordinates().getPtr() : cvd.textureCoordinates.asArrayPtr());
  // An empty list gives a null pointer, which tells the drawing code that no visibilities are
  // supplied.
  edgeDescriptor.setVisibility(edgeData.visibilities.isEmpty() ? nullptr : edgeData.visibilities.asArrayPtr());
  const FaceData& cfd = faceData;
  faceDescriptor.setSelectionMarkers(cfd.selectionMarkers.isEmpty() ? nullptr : cfd.selectionMarkers.asArrayPtr());
  if (!cfd.materials.isEmpty())
    faceDescriptor.setMaterials(const_cast<OdDbStub**>(cfd.materials.asArrayPtr()));
  return eOk;
}

// Descriptors are not filed: they hold addresses, which the reader derives again from the lists.
void VisualizationData::dwgOutFields(OdDbDwgFiler* filer) const
{
  writePointList(filer, vertexList);
  vertexData.dwgOutFields(filer);
  writePointList(filer, savedUvqs);
  filer->wrInt32(drawingVertexCount);
  edgeData.dwgOutFields(filer);
  filer->wrInt32(faceListSize);
  writeInt32List(filer, faceList);
  faceData.dwgOutFields(filer);
}

} // namespace polymesh
} // namespace kvn
