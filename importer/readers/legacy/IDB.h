#ifndef KVN_LEGACY_IDB_H
#define KVN_LEGACY_IDB_H

// The builder as the legacy reader sees it: the records of a ".qln" document
// handed over kind by kind (layers and linetypes first, so that every entity
// finds its layer and linetype by id), and the pieces of a boundary loop.
#include "OdGePoint2dArray.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

// Colour, linetype and width codes of the older product.
struct LineStyle
{
  uint32_t lcolor = 0;
  uint32_t ltype = 0;
  uint32_t lwidth = 1;
};

// The curve p + r (cos t i + sin t j), t from 0 to angle degrees; i and j
// are taken as they stand, so their lengths scale it.
struct ArcData
{
  OdGePoint3d p;
  double r = 0.0;
  double angle = 0.0;
  OdGeVector3d i;
  OdGeVector3d j;
};

class kvnQlnEdgeArena;

class IDB
{
public:
  // One segment of a boundary loop: a vertex or an arc.
  struct CEdgeInfo
  {
    struct CLineEdge
    {
      OdGePoint3d point;
    };
    typedef ArcData CArcEdge;

    enum Type { kNotSet = 0, kVertex = 1, kArc = 2 };

    int32_t type = kNotSet;
    std::shared_ptr<CLineEdge> line;
    std::shared_ptr<CArcEdge> arc;

    // Sets the kind of a segment not set yet and makes its edge object.
    void setType(int32_t kind);
    // The same with the edge object taken from the arena.
    void setType(int32_t kind, kvnQlnEdgeArena& arena);
  };
  typedef std::vector<CEdgeInfo> Loop;
  typedef std::vector<Loop> Loops;

  virtual void addLayer(uint32_t id, const std::wstring& name, bool visible, bool lock, bool snap, int32_t mode) = 0;
  virtual void addLinetype(uint32_t id, const std::wstring& name) = 0;
  virtual void addLine(const OdGePoint3d& p1, const OdGePoint3d& p2, uint32_t layer, const LineStyle& style) = 0;
  virtual void addSurface() = 0;
  virtual void addPolylines(const Loops& loops, uint32_t layer, const LineStyle& style) = 0;
  // sweep in radians.
  virtual void addArc(const OdGePoint3d& p, const OdGeVector3d& i, const OdGeVector3d& j, double r, double sweep,
                      uint32_t layer, const LineStyle& style) = 0;
  virtual void addCircle(const OdGePoint3d& p, const OdGeVector3d& i, const OdGeVector3d& j, double r, uint32_t layer,
                         const LineStyle& style) = 0;
  virtual void addEllipse(const OdGePoint3d& centre, const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis,
                          double startAngle, double endAngle, uint32_t layer, const LineStyle& style) = 0;
  virtual void addPoint(const OdGePoint3d& position, uint32_t type, uint32_t layer, const LineStyle& style) = 0;
  // clipPoints: in the plane through origin spanned by the unit vectors of u and v.
  virtual void addRaster(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                         const std::wstring& path, const OdGePoint2dArray& clipPoints, bool clipInverted,
                         uint32_t layer) = 0;

protected:
  ~IDB() = default;
};

// Edge objects of loop segments made in blocks: each shares its block, which
// lives as long as one of its edges does. A reader of a million polygons
// asks the heap once per block instead of once per vertex; blocks grow with
// the document.
class kvnQlnEdgeArena
{
public:
  std::shared_ptr<IDB::CEdgeInfo::CLineEdge> line() { return take(m_lines); }
  std::shared_ptr<IDB::CEdgeInfo::CArcEdge> arc() { return take(m_arcs); }

private:
  // Blocks double from a few kilobytes up to the size of a large memory
  // page, which the large blocks are asked to be backed by.
  static constexpr size_t kFirstBlockBytes = size_t(1) << 13;
  static constexpr size_t kLargestBlockBytes = size_t(1) << 21;
  static void* allocate(size_t bytes);
  static void release(void* block);

  // Storage for edges that are made one by one as they are handed out (the
  // edge types need no destruction).
  template <class T>
  struct Pool
  {
    std::shared_ptr<T> block;
    size_t used = 0;
    size_t size = 0;
    size_t bytes = 0;
  };
  template <class T>
  static std::shared_ptr<T> take(Pool<T>& pool)
  {
    static_assert(std::is_trivially_destructible<T>::value, "edges are not destroyed one by one");
    if (pool.used == pool.size)
    {
      pool.bytes = pool.bytes == 0 ? kFirstBlockBytes : std::min(pool.bytes * 2, kLargestBlockBytes);
      pool.block = std::shared_ptr<T>(static_cast<T*>(allocate(pool.bytes)), [](T* p) { release(p); });
      pool.size = pool.bytes / sizeof(T);
      pool.used = 0;
    }
    T* edge = new (pool.block.get() + pool.used++) T();
    return std::shared_ptr<T>(pool.block, edge);
  }

  Pool<IDB::CEdgeInfo::CLineEdge> m_lines;
  Pool<IDB::CEdgeInfo::CArcEdge> m_arcs;
};

#endif
