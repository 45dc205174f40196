#include "kvnPolys.h"

#include <cstdlib>
#include <new>

struct Polys
{
  EdgeLoopBuilder loops;
};

Polys* polysCreate() { return new (std::nothrow) Polys; }

void polysDestroy(Polys* polys) { delete polys; }

int polysBeginLoop(Polys* polys)
{
  polys->loops.beginLoop();
  return 1;
}

int polysAddVertex(Polys* polys, unsigned char a, unsigned char b, unsigned char c, const OdGePoint3d& point)
{
  return polys->loops.addVertex(a, b, c, point) ? 1 : 0;
}

int polysCloseLoop(Polys* polys, unsigned char a, unsigned char b, unsigned char c)
{
  polys->loops.closeLoop(a, b, c);
  return 1;
}

int polysMergeLoops(Polys* polys, int allowReverse)
{
  polys->loops.mergeLoops(allowReverse != 0);
  return 1;
}

int polysClipByPlane(Polys* polys, const double plane[4])
{
  polys->loops.clipByPlane(plane);
  return 1;
}

int polysRemoveDegenerateEdges(Polys* polys) { return polys->loops.removeShortEdges() ? 1 : 0; }

int polysJoinEdges(Polys* polys, size_t first, size_t second)
{
  return polys->loops.tryPair(first, second, false) ? 1 : 0;
}

namespace {

// Through a stored float, so the rounding is never folded away.
double toSingle(double value)
{
  volatile float rounded = static_cast<float>(value);
  return rounded;
}

template <class Allocate>
PolysLoopPoint* extract(Polys* polys, int* count, int destroy, bool single, Allocate allocate)
{
  const std::vector<LoopRecord> records = polys->loops.takeLoops(false);
  if (records.empty())
  {
    *count = 0;
    polysDestroy(polys);
    return nullptr;
  }
  PolysLoopPoint* out = allocate(records.size());
  if (!out)
  {
    polysDestroy(polys);
    return nullptr;
  }
  for (size_t i = 0; i < records.size(); ++i)
  {
    const LoopRecord& r = records[i];
    PolysLoopPoint* p = new (out + i) PolysLoopPoint;
    p->a = r.label0;
    p->b = static_cast<unsigned char>(r.label1);
    p->c = r.label2;
    p->x = single ? toSingle(r.point.x) : r.point.x;
    p->y = single ? toSingle(r.point.y) : r.point.y;
    p->z = single ? toSingle(r.point.z) : r.point.z;
  }
  *count = int(records.size());
  if (destroy)
    polysDestroy(polys);
  return out;
}

} // namespace

PolysLoopPoint* polysExtractLoops(Polys* polys, int* count, int destroy)
{
  return extract(polys, count, destroy, false, [](size_t n) { return new PolysLoopPoint[n]; });
}

PolysLoopPoint* polysExtractLoopsSingle(Polys* polys, int* count, int destroy)
{
  return extract(polys, count, destroy, true,
                 [](size_t n) { return static_cast<PolysLoopPoint*>(std::malloc(n * sizeof(PolysLoopPoint))); });
}
