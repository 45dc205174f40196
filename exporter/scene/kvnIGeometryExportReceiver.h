#ifndef KVN_IGEOMETRY_EXPORT_RECEIVER_H
#define KVN_IGEOMETRY_EXPORT_RECEIVER_H

// What a scene exporter receives from the view export (exportDatabaseView):
// for every entity the walk offers, beginEntity, then its triangles when
// the receiver set draw, then endEntity. Calls for two entities never
// interleave.
#include "OdDbEntity.h"
#include "OdDbObjectId.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

class kvnIGeometryExportReceiver
{
public:
  // byBlockMaterial stands for ByBlock in this entity (null in model space),
  // byLayerMaterial for ByLayer; transform maps the entity's coordinates to
  // model space. draw is false on entry: set it to have the entity drawn.
  virtual void beginEntity(OdDbObjectId byBlockMaterial, OdDbObjectId byLayerMaterial, OdDbEntity* entity,
                           const OdGeMatrix3d& transform, bool& draw) = 0;
  virtual void endEntity(OdDbEntity* entity) = 0;
  // Before the triangles of one shell or mesh of the entity: at most how
  // many it brings, for the receiver to reserve from. Ignored by default.
  virtual void primitiveTriangles(OdUInt32 count) { (void)count; }
  // One triangle: corner indices into the primitive's vertices (entity
  // coordinates), normals and texture coordinates (u, v, 0), of which only
  // the three corners' entries are sure during the call; material as
  // drawn (null, ByBlock and ByLayer ids are the receiver's to resolve);
  // transform is the identity.
  virtual void addTriangle(int i0, int i1, int i2, int faceIndex, const OdDbObjectId& entityId,
                           const OdGePoint3d* vertices, const OdGeVector3d* normals, const OdGePoint3d* texCoords,
                           const OdDbObjectId& material, const OdGeMatrix3d& transform) = 0;

protected:
  ~kvnIGeometryExportReceiver() = default;
};

#endif
