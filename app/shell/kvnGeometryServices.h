#ifndef KVN_GEOMETRY_SERVICES_H
#define KVN_GEOMETRY_SERVICES_H

// Geometry of database entities without the graphics system: extents kept
// per drawing and entity, device-rectangle and pick-line hits, walks over
// blocks. The extents of a drawing go when the drawing goes (a reactor on
// it), and an entity's when it changes, so a new drawing at the address of
// an old one never sees the old one's extents.
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdGeBoundBlock3d.h"
#include "OdGeExtents3d.h"
#include "OdGeLinearEnt3d.h"
#include "OdGeMatrix3d.h"

#include <QHash>
#include <QMap>
#include <QRecursiveMutex>

#include <functional>
#include <memory>
#include <vector>

using kvnEntityVisitor = std::function<void(OdDbEntity* pEntity, const OdGeMatrix3d& xform, bool& stop)>;

class kvnExtentsCache
{
public:
  kvnExtentsCache();
  ~kvnExtentsCache();

  // The entity's extents through the transform (see cachedGeomExtents).
  bool extents(const OdDbObject* pObject, const OdGeMatrix3d& xform, OdGeBoundBlock3d& box);
  void remove(const OdDbObject* pObject);
  bool hasMap(const OdDbDatabase* pDb) const { return m_maps.contains(pDb); }
  // Measures every entity of every block not measured yet.
  void fill(OdDbDatabase* pDb);
  void drop(const OdDbDatabase* pDb);
  // Drops the maps of drawings not in the list.
  void keepOnly(const QList<OdDbDatabase*>& open);
  int entryCount(const OdDbDatabase* pDb) const { return m_maps.value(pDb).size(); }

private:
  class Reactor;
  QHash<const OdDbDatabase*, QHash<const void*, OdGeExtents3d>> m_maps;
  std::unique_ptr<Reactor> m_reactor;
};

// Walks a block's entities, erased ones skipped; into nested references when asked.
void kvnWalkBlockEntities(const OdDbObjectId& blockId, const OdGeMatrix3d& xform, const kvnEntityVisitor& visitor,
                          bool nested, bool& stop);
// Model space first, then every other block of the table, each walked on its own.
void kvnVisitAllBlocks(OdDbDatabase* pDb, const std::function<void(OdDbEntity*, bool& stop)>& visitor);

// Samples of a curve for a rectangle test: one per 0.1 drawing units of its
// length, at least 2, but never more than its extent on the device allows
// (two samples per device pixel).
int kvnCurveSampleCount(double worldLength, double devicePixels);

#endif
