#ifndef KVN_SPACE_EXTENTS_H
#define KVN_SPACE_EXTENTS_H
// The extents of a space's entities kept per drawing and space, so that a
// question about a region of the space measures only what changed since the
// last question, not every entity. Filled at the first question, then kept
// by a reactor on the drawing: an entity is measured again when it, or any
// object its last measurement read (the block a reference draws, a text's
// style...), is made, changed, erased, unerased, undone or redone, and all
// are when a header variable changes; one open for write is measured at each
// question. Entities are kept in grids of cells a power of two wide, each in
// the finest grid where it spans at most two cells a side. The drawing's own
// thread asks.
#include "OdDbObjectId.h"
#include "OdGeExtents3d.h"

#include <vector>

class OdDbBlockTableRecord;

class kvnSpaceExtents
{
public:
  struct Found
  {
    OdDbObjectId id;
    OdGeExtents3d extents;
  };
  // The entities of the space but the skipped ones (which are not opened)
  // whose extents meet the region in plan, touching included, with those
  // extents; every entity without finite extents is among them. False when
  // the space cannot be followed (not in a drawing, a drawing being read,
  // a shared read of another thread): ask the space itself.
  static bool meeting(const OdDbBlockTableRecord* space, const OdGeExtents3d& region,
                      const std::vector<OdDbObjectId>& skipped, std::vector<Found>& found);
  // The first of the ids in the space's order (the order its iterator walks).
  static OdDbObjectId firstInOrder(const OdDbBlockTableRecord* space, const std::vector<OdDbObjectId>& ids);
  // Entities measured so far, all drawings (for tests and benchmarks).
  static OdUInt64 measurements();
  // Every drawing left alone, what was kept dropped (the module's end).
  static void stop();
};

#endif
