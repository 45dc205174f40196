#ifndef KVN_I_DRAGABLE_ENTITY_H
#define KVN_I_DRAGABLE_ENTITY_H

// An entity that can be dragged over the surfaces of a drawing: it picks the
// surface under the pointer (leaving itself out), follows it while dragged
// and settles where it is dropped.
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

class OdGsView;

namespace kvn {

class IDragableEntity
{
public:
  virtual ~IDragableEntity() = default;
  virtual bool pick(OdDbDatabasePtr database, const OdGePoint3d& point, OdGsView* view, OdGePoint3d& pointOnEntity,
                    OdDbEntityPtr& entity, OdGeVector3d& normal, OdInt64& gsMarker) = 0;
  // Moves the entity to the surface under the point; its new placement.
  virtual OdGeMatrix3d updateDraggingObjectPosition(OdGePoint3d point) = 0;
  virtual void dragFinished(const OdGePoint3d& point) = 0;
  virtual OdGePoint3d getInsertionPoint() const = 0;
};

} // namespace kvn

#endif
