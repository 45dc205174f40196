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

// Flat triangles of one entity in one material, in the order drawn: each
// with its three corner indices into vertices (entity coordinates), its
// face index, its normal (its three corners' normal) and its corners'
// texture coordinates (u, v, 0) in corner order. Valid during the call only.
struct kvnExportTriangleRun
{
  OdDbObjectId entityId;
  OdDbObjectId material;  // as drawn, as addTriangle takes it
  const OdGePoint3d* vertices = nullptr;
  int count = 0;
  const int* corners = nullptr;              // 3 per triangle
  const int* faces = nullptr;                // 1 per triangle
  const OdGeVector3d* normals = nullptr;     // 1 per triangle
  const OdGePoint3d* texCoords = nullptr;    // 3 per triangle
  // Room of an entry per vertex (at least the highest corner index plus
  // one), for handing the triangles on one at a time.
  OdGeVector3d* vertexNormals = nullptr;
  OdGePoint3d* vertexTexCoords = nullptr;
};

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
  // A run of triangles; they may also come one at a time through
  // addTriangle, never both at once. By default each goes to addTriangle
  // in order, its corners' entries stored into the run's vertex room.
  virtual void addTriangles(const kvnExportTriangleRun& run)
  {
    for (int t = 0; t < run.count; ++t)
    {
      const int* c = run.corners + 3 * t;
      for (int k = 0; k < 3; ++k)
      {
        run.vertexNormals[c[k]] = run.normals[t];
        run.vertexTexCoords[c[k]] = run.texCoords[3 * t + k];
      }
      addTriangle(c[0], c[1], c[2], run.faces[t], run.entityId, run.vertices, run.vertexNormals,
                  run.vertexTexCoords, run.material, OdGeMatrix3d::kIdentity);
    }
  }

protected:
  ~kvnIGeometryExportReceiver() = default;
};

#endif
