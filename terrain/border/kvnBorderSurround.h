#ifndef KVN_BORDER_SURROUND_H
#define KVN_BORDER_SURROUND_H

// The surround of a terrain read from an exchange file: the triangulation
// around the terrain's outer loop, and the image and material it is
// textured with.
#include "TMeshBuilder.h"
#include "kvnImageWorldFileObject.h"

#include "OdGePoint3d.h"
#include "OdString.h"

class CEntityMeshManager;
class OdDbDatabase;

struct kvnBorderSurround
{
  TMeshBuilder triangles;
  kvnImageWorldFileObject image;
  OdString materialRef;

  bool isValid() const { return triangles.triangleCount() > 0; }
  void clear();
  // The triangulation as one mesh (tag 3, material reference 1) textured
  // with the image about the origin, its markers from startMarker; nothing
  // without triangles.
  void addMesh(CEntityMeshManager& meshes, OdInt64 startMarker, OdDbDatabase* pDb, double creaseAngle,
               const OdGePoint3d& origin) const;
};

#endif
