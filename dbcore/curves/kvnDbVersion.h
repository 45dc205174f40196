#ifndef KVN_DB_VERSION_H
#define KVN_DB_VERSION_H
// The drawing format test that picks an entity's current reader or its frozen
// one, and the point hashes of the shell welding maps.
#include "OdGePoint3d.h"
#include "OdResult.h"
#include "OdGeTol.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

class OdDbDatabase;
class OdDbDwgFiler;

// True when the drawing's named-objects dictionary holds the "kvnDbVersion"
// field. Throws OdError_NotThatKindOfClass for an entry of another class.
bool databaseHasKvnDbVersion(OdDbDatabase* database);
// Gives the drawing the current format stamp (a field with code "0"), as the
// host does for every drawing it creates or reads; an existing stamp is replaced.
void stampKvnDbVersion(OdDbDatabase* database);
// True when the filer reads a drawing file that carries no format stamp, so
// the frozen reader must run.
bool kvnUseFrozenReader(OdDbDwgFiler* filer);

// The reading of an entity kind that keeps a frozen reader: that reader for a
// drawing without the stamp, else the fields of the base class Base and, when
// they read, the kind's own.
template <class Base, class Entity, class ReadOwn>
OdResult kvnReadStampedFields(Entity& entity, OdDbDwgFiler* filer, OdResult (Entity::*frozen)(OdDbDwgFiler*),
                              ReadOwn readOwn)
{
  if (kvnUseFrozenReader(filer))
    return (entity.*frozen)(filer);
  const OdResult base = entity.Base::dwgInFields(filer);
  if (base != eOk)
    return base;
  return readOwn();
}

OdUInt64 hashPoint3d(const OdGePoint3d& point);
OdUInt64 hashIndexPair(OdUInt32 first, OdUInt32 second);

struct kvnIndexPairHash
{
  size_t operator()(const std::pair<OdUInt32, OdUInt32>& key) const
  {
    return static_cast<size_t>(hashIndexPair(key.first, key.second));
  }
};

// A welding key: each coordinate quantised to a grid of the tolerance, so
// that hashing and equality agree.
struct kvnWeldKey
{
  std::int64_t x = 0, y = 0, z = 0;
  kvnWeldKey() = default;
  explicit kvnWeldKey(const OdGePoint3d& p, double tolerance = OdGeContext::gTol.equalPoint())
    : x(quantise(p.x, tolerance)), y(quantise(p.y, tolerance)), z(quantise(p.z, tolerance))
  {
  }
  bool operator==(const kvnWeldKey& o) const { return x == o.x && y == o.y && z == o.z; }
  static std::int64_t quantise(double v, double tolerance)
  {
    return static_cast<std::int64_t>(std::llround(v / (tolerance > 0 ? tolerance : 1e-10)));
  }
};

struct kvnWeldKeyHash
{
  size_t operator()(const kvnWeldKey& k) const;
};

#endif
