#ifndef KVN_POLY_MESH_RECORDS_H
#define KVN_POLY_MESH_RECORDS_H

// Topology and drawing records of the polygon mesh entity. Ids are 32-bit
// indexes into the entity's vertex, edge and face lists.
#include "OdArray.h"
#include "OdDbFiler.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdGi.h"
#include "OdGiGeometry.h"
#include "kvnSmallArray.h"

#include <algorithm>
#include <cstdint>
#include <atomic>
#include <initializer_list>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

template <class T> using OdHashSet = std::unordered_set<T>;

namespace kvn {
namespace polymesh {

typedef OdUInt32 Id;
typedef OdArray<Id, OdObjectsAllocator<Id>> IdArray;
typedef OdArray<IdArray, OdObjectsAllocator<IdArray>> IdArrays;
typedef OdArray<OdGePoint3d, OdObjectsAllocator<OdGePoint3d>> UvqArray;
// The ids a record holds in place (a triangle's or quad's corners and edges,
// an edge's two faces, the edges at a vertex of a grid), and a view of any
// list of ids for readers.
typedef SmallArray<Id, 4> LoopIds;
typedef SmallArray<Id, 2> EdgeFaceIds;
typedef SmallArray<Id, 7> VertexEdgeIds;
typedef ConstSpan<Id> IdSpan;
// A face's texture coordinates, one per corner (outer loop, then holes): a
// triangle's in place.
typedef SmallArray<OdGePoint3d, 3> FaceUvqs;

class IDwgSerializable
{
public:
  IDwgSerializable() = default;
  IDwgSerializable(const IDwgSerializable&) = default;
  IDwgSerializable& operator=(const IDwgSerializable&) = default;
  virtual ~IDwgSerializable() {}
  virtual OdResult dwgInFields(OdDbDwgFiler* filer) = 0;
  virtual void dwgOutFields(OdDbDwgFiler* filer) const = 0;
};

// Reading helpers shared by the records and the entity: a count is refused
// (eInvalidDrawing) when its entries could not fit into what is left of the
// record, so a damaged count never asks for a huge allocation.
OdUInt32 readCount(OdDbDwgFiler* filer, unsigned int minBytesPerEntry, const wchar_t* what);
OdDbObjectId readId(OdDbDwgFiler* filer);
void writeId(OdDbDwgFiler* filer, OdDbStub* id);
[[noreturn]] void refuseRecord(const OdString& text);

// The topology records have no table of virtual functions (a mesh holds
// hundreds of thousands): the lists file them through templates.
class Vertex
{
public:
  Vertex() = default;
  explicit Vertex(const OdGePoint3d& position) : m_position(position) {}
  Vertex(const OdGePoint3d& position, IdSpan edgeIds) : m_position(position), m_edgeIds(edgeIds) {}
  Vertex(const Vertex&) = default;
  Vertex(Vertex&&) = default;
  Vertex& operator=(const Vertex&) = default;
  Vertex& operator=(Vertex&&) = default;

  OdGePoint3d& position() { return m_position; }
  const OdGePoint3d& getPosition() const { return m_position; }
  VertexEdgeIds& edgeIds() { return m_edgeIds; }
  const VertexEdgeIds& getEdgeIds() const { return m_edgeIds; }
  void appendEdgeId(Id edgeId, bool unique);
  void printDebug() const {}

  OdResult dwgInFields(OdDbDwgFiler* filer);
  void dwgOutFields(OdDbDwgFiler* filer) const;

private:
  OdGePoint3d m_position;
  VertexEdgeIds m_edgeIds;
};

class Edge
{
public:
  enum Visibility : OdInt32 { kInvisible = 0, kVisible = 1, kSilhouette = 2 };

  Edge() = default;
  Edge(Id startVertexId, Id endVertexId) : m_start(startVertexId), m_end(endVertexId), m_visibility(kSilhouette) {}
  explicit Edge(const std::pair<Id, Id>& vertexIds) : Edge(vertexIds.first, vertexIds.second) {}
  Edge(Id startVertexId, Id endVertexId, IdSpan faceIds, bool hasSmooth, Visibility visibility)
    : m_start(startVertexId), m_end(endVertexId), m_faceIds(faceIds), m_visibility(static_cast<OdUInt8>(visibility)),
      m_hasSmooth(hasSmooth)
  {
  }
  Edge(const Edge&) = default;
  Edge(Edge&&) = default;
  Edge& operator=(const Edge&) = default;
  Edge& operator=(Edge&&) = default;

  Id getStartVertexId() const { return m_start; }
  void setStartVertexId(Id id) { m_start = id; }
  Id getEndVertexId() const { return m_end; }
  void setEndVertexId(Id id) { m_end = id; }
  EdgeFaceIds& faceIds() { return m_faceIds; }
  const EdgeFaceIds& getFaceIds() const { return m_faceIds; }
  void appendFaceId(Id faceId, bool unique);
  bool hasSmooth() const { return m_hasSmooth; }
  void setHasSmooth(bool smooth) { m_hasSmooth = smooth; }
  Visibility visibility() const { return Visibility(m_visibility); }
  // Filed as one byte, held as one.
  void setVisibility(Visibility visibility) { m_visibility = static_cast<OdUInt8>(visibility); }
  // A damaged value (only a damaged file can hold one) draws as silhouette.
  OdGiVisibility visibilityAsGiVisibility() const
  {
    return m_visibility == kInvisible ? kOdGiInvisible : m_visibility == kVisible ? kOdGiVisible : kOdGiSilhouette;
  }
  void printDebug() const {}

  OdResult dwgInFields(OdDbDwgFiler* filer);
  void dwgOutFields(OdDbDwgFiler* filer) const;

private:
  Id m_start = 0;
  Id m_end = 0;
  EdgeFaceIds m_faceIds;
  OdUInt8 m_visibility = kInvisible;
  bool m_hasSmooth = false;
};

class Face
{
public:
  Face() = default;
  Face(IdSpan outerLoopEdges, IdSpan outerLoop, const IdArrays& innerLoopsEdges,
       const IdArrays& innerLoops, const OdGeVector3d& normal)
    : m_outerLoopEdges(outerLoopEdges), m_outerLoop(outerLoop), m_normal(normal)
  {
    if (!innerLoopsEdges.isEmpty())
      extras().innerLoopsEdges = innerLoopsEdges;
    if (!innerLoops.isEmpty())
      extras().innerLoops = innerLoops;
  }
  Face(IdSpan outerLoopEdges, IdSpan outerLoop, const OdGeVector3d& normal, ConstSpan<OdGePoint3d> uvqs)
    : m_outerLoopEdges(outerLoopEdges), m_outerLoop(outerLoop), m_normal(normal)
  {
    if (!uvqs.isEmpty())
      extras().uvqs = uvqs;
  }
  // A copy shares the other's extras until either changes them.
  Face(const Face& other)
    : m_outerLoopEdges(other.m_outerLoopEdges), m_outerLoop(other.m_outerLoop), m_normal(other.m_normal),
      m_extras(other.m_extras)
  {
    if (m_extras)
      m_extras->refs.fetch_add(1, std::memory_order_relaxed);
  }
  Face(Face&& other) noexcept
    : m_outerLoopEdges(std::move(other.m_outerLoopEdges)), m_outerLoop(std::move(other.m_outerLoop)),
      m_normal(other.m_normal), m_extras(other.m_extras)
  {
    other.m_extras = nullptr;
  }
  Face& operator=(const Face& other)
  {
    if (this != &other)
      *this = Face(other);
    return *this;
  }
  Face& operator=(Face&& other) noexcept
  {
    if (this != &other)
    {
      m_outerLoopEdges = std::move(other.m_outerLoopEdges);
      m_outerLoop = std::move(other.m_outerLoop);
      m_normal = other.m_normal;
      // This face takes the other's extras and flags, the other this one's extras.
      Extras* mine = m_extras.get();
      m_extras = other.m_extras;
      other.m_extras = mine;
    }
    return *this;
  }
  ~Face() { releaseExtras(); }

  LoopIds& outerLoop() { return m_outerLoop; }
  const LoopIds& getOuterLoop() const { return m_outerLoop; }
  LoopIds& outerLoopEdges() { return m_outerLoopEdges; }
  const LoopIds& getOuterLoopEdges() const { return m_outerLoopEdges; }
  IdArrays& innerLoops() { return extras().innerLoops; }
  const IdArrays& getInnerLoops() const { return m_extras ? m_extras->innerLoops : noIdArrays(); }
  IdArrays& innerLoopsEdges() { return extras().innerLoopsEdges; }
  const IdArrays& getInnerLoopsEdges() const { return m_extras ? m_extras->innerLoopsEdges : noIdArrays(); }
  OdGeVector3d& normal() { return m_normal; }
  const OdGeVector3d& getNormal() const { return m_normal; }
  FaceUvqs& uvqs() { return extras().uvqs; }
  const FaceUvqs& getUvqs() const { return m_extras ? m_extras->uvqs : noUvqs(); }
  // The texture coordinates to change in place, or null when the face has none kept.
  FaceUvqs* uvqsIfAny() { return m_extras ? &extras().uvqs : nullptr; }
  OdDbStub* materialId() const { return m_extras ? m_extras->material : nullptr; }
  OdDbObjectId materialObjectId() const { return OdDbObjectId(materialId()); }
  void setMaterialId(OdDbStub* material)
  {
    if (material || m_extras)
      extras().material = material;
  }
  bool outerLoopOriented() const { return m_extras.flag(kOuterOriented); }
  bool innerLoopsOriented() const { return m_extras.flag(kInnerOriented); }
  // Takes other's extras in place of its own when both have the same
  // material and texture coordinates and neither has holes (an importer's
  // faces of one material and no texture share one block); true when shared.
  bool shareExtrasOf(const Face& other);
  bool sharesExtrasWith(const Face& other) const { return m_extras && m_extras.get() == other.m_extras.get(); }

  const LoopIds& getOuterLoopCCW(const OdArray<Vertex>& vertices);
  const LoopIds& getOuterLoopEdgesCCW(const OdArray<Vertex>& vertices);
  const IdArrays& getInnerLoopsCW(const OdArray<Vertex>& vertices);
  const IdArrays& getInnerLoopsEdgesCW(const OdArray<Vertex>& vertices);
  void printDebug() const {}

  OdResult dwgInFields(OdDbDwgFiler* filer);
  void dwgOutFields(OdDbDwgFiler* filer) const;

private:
  // What few faces have: holes, a material, texture coordinates. Kept apart
  // so the records the walks step through stay small; faces with equal
  // extras may share one block, counted, which a change copies first.
  struct Extras
  {
    IdArrays innerLoopsEdges;
    IdArrays innerLoops;
    OdDbStub* material = nullptr;
    FaceUvqs uvqs;
    std::atomic<unsigned int> refs{1};
    Extras() = default;
    Extras(const Extras& other)
      : innerLoopsEdges(other.innerLoopsEdges), innerLoops(other.innerLoops), material(other.material),
        uvqs(other.uvqs)
    {
    }
    Extras& operator=(Extras&& other)
    {
      innerLoopsEdges = std::move(other.innerLoopsEdges);
      innerLoops = std::move(other.innerLoops);
      material = other.material;
      uvqs = std::move(other.uvqs);
      return *this;
    }
  };
  static const IdArrays& noIdArrays()
  {
    static const IdArrays none;
    return none;
  }
  static const FaceUvqs& noUvqs()
  {
    static const FaceUvqs none;
    return none;
  }
  // The face's own extras, to change: made when missing, copied when shared.
  Extras& extras()
  {
    if (!m_extras)
      m_extras = new Extras;
    else if (m_extras->refs.load(std::memory_order_acquire) != 1)
    {
      Extras* own = new Extras(*m_extras);
      releaseExtras();
      m_extras = own;
    }
    return *m_extras;
  }
  void releaseExtras()
  {
    if (m_extras && m_extras->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
      delete m_extras.get();
    m_extras = nullptr;
  }
  void orientOuterLoop(const OdArray<Vertex>& vertices);
  void orientInnerLoops(const OdArray<Vertex>& vertices);

  // The extras' address, whose two low bits (a block is aligned to more) say
  // whether the loops were oriented: a copy takes them with the address, an
  // address set keeps them.
  static const std::uintptr_t kOuterOriented = 1, kInnerOriented = 2;
  class ExtrasRef
  {
  public:
    ExtrasRef() = default;
    ExtrasRef(const ExtrasRef&) = default;
    ExtrasRef& operator=(const ExtrasRef&) = default;
    ExtrasRef& operator=(Extras* extras)
    {
      m_bits = reinterpret_cast<std::uintptr_t>(extras) | (m_bits & kFlags);
      return *this;
    }
    Extras* get() const { return reinterpret_cast<Extras*>(m_bits & ~kFlags); }
    Extras* operator->() const { return get(); }
    Extras& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool flag(std::uintptr_t f) const { return (m_bits & f) != 0; }
    void setFlag(std::uintptr_t f, bool on) { m_bits = on ? m_bits | f : m_bits & ~f; }

  private:
    static const std::uintptr_t kFlags = kOuterOriented | kInnerOriented;
    std::uintptr_t m_bits = 0;
  };
  static_assert(alignof(Extras) > (kOuterOriented | kInnerOriented), "the flags fit below an extras block's address");

  LoopIds m_outerLoopEdges;
  LoopIds m_outerLoop;
  OdGeVector3d m_normal;
  ExtrasRef m_extras;
};

// Faces whose extras equal those of the last face before them with extras
// share that face's block (one pass, in list order).
void shareFaceExtras(OdArray<Face>& faces);

// True when the loop turns counter-clockwise about the normal (zero area counts).
bool isPolygonWindingPositive(IdSpan loop, const OdArray<Vertex>& vertices, const OdGeVector3d& normal);

// Reverses a loop keeping its first corner: edge k keeps joining corner k to
// corner k+1, and the texture coordinates from uvqFirst on move with the corners.
// Edges are reversed only when there is one per corner.
void reverseLoop(Id* loop, unsigned int n, Id* edges, unsigned int edgeCount, OdGePoint3d* uvqs, unsigned int uvqCount,
                 unsigned int uvqFirst);
template <class Loop, class Edges, class Uvqs = UvqArray>
void reverseLoop(Loop& loop, Edges& edges, Uvqs* uvqs = nullptr, unsigned int uvqFirst = 0)
{
  if (loop.size() < 2)
    return;
  const bool withUvqs = uvqs && uvqFirst + loop.size() <= uvqs->size();
  reverseLoop(loop.asArrayPtr(), loop.size(), edges.size() == loop.size() ? edges.asArrayPtr() : nullptr,
              edges.size(), withUvqs ? uvqs->asArrayPtr() : nullptr, withUvqs ? uvqs->size() : 0, uvqFirst);
}

// A set of ids kept as an ascending array: filled in ascending order it costs
// one append per id, and it files and goes in one piece.
class IdSet
{
public:
  IdSet() = default;
  IdSet(std::initializer_list<Id> ids)
  {
    for (Id id : ids)
      insert(id);
  }
  bool insert(Id id)
  {
    if (m_ids.empty() || id > m_ids.back())
    {
      m_ids.push_back(id);
      return true;
    }
    auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    if (it != m_ids.end() && *it == id)
      return false;
    m_ids.insert(it, id);
    return true;
  }
  size_t count(Id id) const { return std::binary_search(m_ids.begin(), m_ids.end(), id) ? 1 : 0; }
  size_t size() const { return m_ids.size(); }
  bool empty() const { return m_ids.empty(); }
  void reserve(size_t n) { m_ids.reserve(n); }
  void clear() { m_ids.clear(); }
  std::vector<Id>::const_iterator begin() const { return m_ids.begin(); }
  std::vector<Id>::const_iterator end() const { return m_ids.end(); }
  bool operator==(const IdSet& other) const { return m_ids == other.m_ids; }
  bool operator!=(const IdSet& other) const { return m_ids != other.m_ids; }

private:
  std::vector<Id> m_ids;
};

class Surface : public IDwgSerializable
{
public:
  IdSet& facesIds() { return m_faceIds; }
  const IdSet& facesIds() const { return m_faceIds; }
  bool isIncluded(Id faceId) const { return m_faceIds.count(faceId) != 0; }

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

private:
  IdSet m_faceIds;
};

// At least n points (0, 0, 0), read-only, for the life of the program: the
// drawing records whose texture coordinates are all zero point there.
const OdGePoint3d* zeroPoints(std::size_t n);

struct VertexData : public IDwgSerializable
{
  OdArray<OdGeVector3d> normals;
  // One per drawn vertex; empty while they are all zero: zeroCoordinates of
  // them, not held (coordinates() shows them either way).
  OdArray<OdGePoint3d> textureCoordinates;
  OdUInt32 zeroCoordinates = 0;

  // The texture coordinates, held or zero.
  ConstSpan<OdGePoint3d> coordinates() const
  {
    return zeroCoordinates ? ConstSpan<OdGePoint3d>(zeroPoints(zeroCoordinates), zeroCoordinates)
                           : ConstSpan<OdGePoint3d>(textureCoordinates);
  }
  // Coordinates that are all zero, bit for bit, kept as their count.
  void dropZeroCoordinates();
  // Zero coordinates held again, before they change.
  void holdCoordinates();

  void reserve(Id n);
  void resize(Id n);
  void clear();
  Id count() const { return normals.size(); }
  void appendData(const OdGeVector3d& normal, const OdGePoint3d& textureCoordinate);
  void setData(Id index, const OdGeVector3d& normal, const OdGePoint3d& textureCoordinate);

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
};

struct EdgeData : public IDwgSerializable
{
  OdArray<OdUInt8> visibilities;

  void reserve(Id n) { visibilities.reserve(n); }
  void resize(Id n) { visibilities.resize(n, 0); }
  void clear() { visibilities.resize(0); }
  void appendData(unsigned char visibility) { visibilities.append(visibility); }
  void setData(Id index, unsigned char visibility);

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
};

struct FaceData : public IDwgSerializable
{
  OdArray<OdGsMarker> selectionMarkers;
  OdArray<OdDbStub*> materials;

  void reserve(Id n);
  void resize(Id n);
  void clear();
  void setData(Id index, OdDbStub* material, long long marker);

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
};

struct VisualizationData : public IDwgSerializable
{
  OdArray<OdGePoint3d> vertexList;
  VertexData vertexData;
  OdArray<OdGePoint3d> savedUvqs;
  OdInt32 drawingVertexCount = -1;
  EdgeData edgeData;
  OdInt32 faceListSize = -1;
  OdArray<OdInt32> faceList;
  FaceData faceData;
  OdGiVertexData vertexDescriptor;
  OdGiEdgeData edgeDescriptor;
  OdGiFaceData faceDescriptor;

  VisualizationData() = default;
  VisualizationData(const VisualizationData& other);
  VisualizationData(VisualizationData&& other) noexcept;
  VisualizationData& operator=(const VisualizationData& other);
  VisualizationData& operator=(VisualizationData&& other) noexcept;
  void clear();
  // Points the descriptors that are set at this record's own lists.
  void rebindDescriptors(const VisualizationData& settings);

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
};

} // namespace polymesh
} // namespace kvn

#endif
