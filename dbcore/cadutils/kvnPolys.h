#ifndef KVN_POLYS_H
#define KVN_POLYS_H

// The polygon loop functions of the roof solver's loop library, over
// EdgeLoopBuilder: loops added vertex by vertex with three attribute bytes per
// edge, merged, clipped by a plane and read back as 32-byte point records.
#include "EdgeLoopBuilder.h"

#include <cstdint>

struct Polys;

// Bytes 0-2: the attributes of the edge arriving here (0xFF 0 0 starts a
// further loop, 0 0 0 the first); 8-31: x, y, z. Each loop ends with a record
// repeating its first point with the closing edge's attributes.
struct PolysLoopPoint
{
  unsigned char a = 0;
  unsigned char b = 0;
  unsigned char c = 0;
  unsigned char zero = 0;
  std::uint32_t unused = 0;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};
static_assert(sizeof(PolysLoopPoint) == 32, "a loop point record is 32 bytes");

// Null when memory is exhausted.
Polys* polysCreate();
void polysDestroy(Polys* polys);
int polysBeginLoop(Polys* polys);
// 0 when memory is exhausted (nothing added).
int polysAddVertex(Polys* polys, unsigned char a, unsigned char b, unsigned char c, const OdGePoint3d& point);
int polysCloseLoop(Polys* polys, unsigned char a, unsigned char b, unsigned char c);
int polysMergeLoops(Polys* polys, int allowReverse);
// Keeps A x + B y + C z + D >= 0; std::runtime_error "polys system error."
// when the cuts cannot be closed, the loops then as they were.
int polysClipByPlane(Polys* polys, const double plane[4]);
// Released with operator delete[]; null and *count 0 without edges (the
// object is destroyed then whatever destroy says).
PolysLoopPoint* polysExtractLoops(Polys* polys, int* count, int destroy);
// The same rounded to single precision, released with free.
PolysLoopPoint* polysExtractLoopsSingle(Polys* polys, int* count, int destroy);

// The steps the merge is made of.
int polysRemoveDegenerateEdges(Polys* polys);
int polysJoinEdges(Polys* polys, size_t first, size_t second);

#endif
