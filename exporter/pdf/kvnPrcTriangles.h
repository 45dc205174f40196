#ifndef KVN_PRC_TRIANGLES_H
#define KVN_PRC_TRIANGLES_H

// Coloured triangle lists and their PRC tessellation: one face per colour
// and alpha, each with the line style the export context gives that colour.
#include "OdPrcExport.h"
#include "OdPrcFile.h"

#include "OdCmEntityColor.h"
#include "OdGeExtents3d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdLargePrefault.h"

#include <memory>
#include <unordered_map>
#include <vector>

// One triangle: corners in single precision, normals in double, a true
// colour and an opacity (255 opaque).
struct TriangleInfo
{
  float vertices[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  OdCmEntityColor color;
  OdUInt8 alpha = 255;
  double normals[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
};

// Triangles in order of appending, stored flat: large blocks that never
// move once a list passes one chunk, so a reference to a triangle holds
// while the list grows. It keeps what the tessellation groups by: the
// distinct colour-and-alpha keys in order first met, each triangle's one
// and their counts.
class TriangleInfoList
{
public:
  TriangleInfoList() = default;
  TriangleInfoList(const TriangleInfoList& other);
  TriangleInfoList(TriangleInfoList&& other) noexcept;
  TriangleInfoList& operator=(const TriangleInfoList& other);
  TriangleInfoList& operator=(TriangleInfoList&& other) noexcept;
  ~TriangleInfoList();
  void swap(TriangleInfoList& other) noexcept;

  OdUInt32 size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  OdUInt32 physicalLength() const { return m_capacity; }
  // Room for count triangles, so that appends up to it allocate nothing.
  void reserve(OdUInt32 count);
  // Drops the triangles from count on; a count not below size() changes nothing.
  void resize(OdUInt32 count);
  const TriangleInfo& operator[](OdUInt32 i) const { return m_chunks[i >> kChunkBits][i & kChunkMask]; }

  class const_iterator
  {
  public:
    const_iterator(const TriangleInfoList* list, OdUInt32 at) : m_list(list), m_at(at) {}
    const TriangleInfo& operator*() const { return (*m_list)[m_at]; }
    const TriangleInfo* operator->() const { return &(*m_list)[m_at]; }
    const_iterator& operator++()
    {
      ++m_at;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return m_at == other.m_at; }
    bool operator!=(const const_iterator& other) const { return m_at != other.m_at; }

  private:
    const TriangleInfoList* m_list;
    OdUInt32 m_at;
  };
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, m_size); }

  // A new last triangle of the colour and opacity; the caller writes its
  // corners and normals.
  TriangleInfo& append(const OdCmEntityColor& color, OdUInt8 alpha)
  {
    if (m_size == m_capacity || m_lastGroup == ~OdUInt32(0) || groupKey(color, alpha) != m_lastKey)
      return appendOther(color, alpha);
    return appendInLastGroup(color, alpha);
  }

  // The packed colour above the opacity: what the faces are sorted by.
  static OdUInt64 groupKey(const OdCmEntityColor& color, OdUInt8 alpha) { return (OdUInt64(color.color()) << 8) | alpha; }
  // The distinct keys in order first met, and the triangles of each.
  const std::vector<OdUInt64>& groupKeys() const { return m_groupKeys; }
  const std::vector<OdUInt32>& groupSizes() const { return m_groupSizes; }
  // Triangle i's place in groupKeys().
  OdUInt32 groupOf(OdUInt32 i) const { return m_groupChunks[i >> kChunkBits][i & kChunkMask]; }

private:
  static const unsigned kChunkBits = 12;
  static const OdUInt32 kChunk = OdUInt32(1) << kChunkBits, kChunkMask = kChunk - 1;
  struct Region
  {
    void* block;
    size_t bytes;
  };
  void grow(OdUInt32 capacity);
  // append when the list is full or the group another than the last.
  TriangleInfo& appendOther(const OdCmEntityColor& color, OdUInt8 alpha);
  // The next slot, counted in the last group; room and group are the caller's.
  TriangleInfo& appendInLastGroup(const OdCmEntityColor& color, OdUInt8 alpha)
  {
    const OdUInt32 i = m_size++;
    ++m_groupSizes[m_lastGroup];
    m_groupChunks[i >> kChunkBits][i & kChunkMask] = m_lastGroup;
    TriangleInfo& t = m_chunks[i >> kChunkBits][i & kChunkMask];
    t.color = color;
    t.alpha = alpha;
    return t;
  }
  void release() noexcept;
  void copyFrom(const TriangleInfoList& other);

  std::vector<TriangleInfo*> m_chunks;
  std::vector<OdUInt32*> m_groupChunks;
  std::vector<Region> m_regions;
  OdUInt32 m_size = 0, m_capacity = 0;
  std::vector<OdUInt64> m_groupKeys;
  std::vector<OdUInt32> m_groupSizes;
  std::unordered_map<OdUInt64, OdUInt32> m_groupOfKey;
  OdUInt64 m_lastKey = 0;
  OdUInt32 m_lastGroup = ~OdUInt32(0);
  // Fresh pages of a large block faulted in ahead of the appends.
  std::unique_ptr<OdLargePrefault> m_prefault;
};

namespace kvn {
namespace pdf {

// Appends a triangle of the normals and corners (corner order) and the colour.
inline void appendTriangle(TriangleInfoList& list, const OdGeVector3d& n0, const OdGeVector3d& n1,
                           const OdGeVector3d& n2, const OdGePoint3d& p0, const OdGePoint3d& p1, const OdGePoint3d& p2,
                           OdUInt8 red, OdUInt8 green, OdUInt8 blue, OdUInt8 alpha)
{
  OdCmEntityColor color;
  color.setRGB(red, green, blue);
  TriangleInfo& t = list.append(color, alpha);
  const auto point = [&t](int i, const OdGePoint3d& p) {
    t.vertices[i][0] = float(p.x);
    t.vertices[i][1] = float(p.y);
    t.vertices[i][2] = float(p.z);
  };
  const auto normal = [&t](int i, const OdGeVector3d& n) {
    t.normals[i][0] = n.x;
    t.normals[i][1] = n.y;
    t.normals[i][2] = n.z;
  };
  point(0, p0);
  point(1, p1);
  point(2, p2);
  normal(0, n0);
  normal(1, n1);
  normal(2, n2);
}

// The list as a new tessellation, appended last to the structure's list
// once it is complete (an error while building leaves the structure as it
// was): faces by packed colour, then alpha, ascending, each holding its
// triangles in list order as six indices (normal and point of each corner).
OdPrc3dTessPtr buildPrcTessellation(OdPrcFileStructure& structure, const TriangleInfoList& list,
                                    OdPrcExportContext& context);

// Frees the room the merge and the lists keep between builds for the next
// large one, and the large blocks the heap keeps; called when a file's
// tessellations are all built, or once it went.
void releaseKeptPrcTriangleRoom();

// The box of every corner; the empty box (1e20 .. -1e20) for an empty list.
void computeTrianglesExtents(const TriangleInfoList& list, OdGeExtents3d& extents);

} // namespace pdf
} // namespace kvn

#endif
