#ifndef KVN_OC_POLY_MESHING_H
#define KVN_OC_POLY_MESHING_H

// Open CASCADE shapes triangulated into the polygon mesh entity.
#include "kvnOCTools.h"

#include "OdString.h"

class OdCmEntityColor;
class OdDbDatabase;
class kvnDbPolyMesh;

class kvnOCPolyMeshing
{
public:
  // Appends the shape's triangulation as unwelded face patches, with texture
  // points (-u, -v, 1), one material (materialName, or "kvnDefaultMaterial",
  // made once in the drawing) and edges classified by smoothAngle (radians).
  // Reversed faces are turned over unless flip, which turns every face over.
  // A null mesh or database does nothing.
  static void ocTopoShapeToKvnPolyMesh(const TopoDS_Shape& shape, double linearDeflection, double angularDeflection,
    bool relative, OdSmartPtr<kvnDbPolyMesh> mesh, OdSmartPtr<OdDbDatabase> database, OdString materialName,
    const OdCmEntityColor& color, bool flip, double smoothAngle);
};

#endif
