#ifndef KVN_IFC_GEOMETRY_WRITERS_H
#define KVN_IFC_GEOMETRY_WRITERS_H

// Drawing geometry written into an IFC model being built: the body shape of
// a product (one IfcProductDefinitionShape, one "Body" IfcShapeRepresentation
// of type "SurfaceModel") from polygon meshes, FBX scenes or the triangles a
// mesh draws, as a face-based surface model or as indexed polygonal face
// sets. Instances are created late-bound and appended as they are made;
// nothing written before a failure is taken back.
//
// Coordinates are multiplied by the length factor of the innermost
// LengthFactorScope (1 outside every scope), so that a drawing in metres or
// millimetres lands at its true size in a model of any length unit.
//
// Results: eOk; eNullPtr (418) for a null model or a null mesh or scene in
// the list; eInvalidInput (5) for an empty list (hole support: also a mesh
// without transforms or a loop of fewer than three corners); eNullObjectId
// (21) for a null or erased context or an append that gives no id. A face
// list that runs past its end or indexes past its vertices throws
// OdError_InvalidIndex. Loops of fewer than three corners are not written by
// the face-based writers; a hole loop (a negative count) becomes an inner
// bound of the face before it.
#include "kvnBimIfcInterfaces.h"

#include "OdDAIModel.h"
#include "OdGeMatrix3d.h"
#include "OdSmartPtr.h"

#include <utility>
#include <vector>

class kvnDbFbxSceneWrapper;
class kvnDbPolyMesh;
class OdDbEntity;
class OdDbDatabase;

namespace kvn
{
namespace ifc
{
typedef std::vector<OdGeMatrix3d> Transforms;

// Metres per length unit of the model's project: a prefixed SI metre, or a
// conversion-based length unit through its conversion factor; 1 when the
// model declares none.
double metresPerModelLengthUnit(OdDAI::Model* model);

// The factor the writers multiply coordinates by, for the scope's life.
class LengthFactorScope
{
public:
  // The drawing's metres per drawing unit over the model's metres per length unit.
  LengthFactorScope(OdDbDatabase* drawing, OdDAI::Model* model);
  explicit LengthFactorScope(double factor);
  ~LengthFactorScope();
  LengthFactorScope(const LengthFactorScope&) = delete;
  LengthFactorScope& operator=(const LengthFactorScope&) = delete;
  // The innermost scope's factor; 1 outside every scope.
  static double current();

private:
  double m_previous;
};

// What the last writer call left out.
struct ShapeWriteReport
{
  int degenerateLoops = 0; // loops of fewer than three corners
  int orphanHoles = 0;     // hole loops with no outer loop before them
};
const ShapeWriteReport& lastShapeWriteReport();

// FBX scenes: each mesh data container, its points by the scene's transform
// after each given transform (once with none).
OdResult getIfcProductDefinitionShape(OdDAI::Model* model, Version version,
                                      const std::vector<std::pair<OdSmartPtr<kvnDbFbxSceneWrapper>, Transforms>>& scenes,
                                      OdDAIObjectId& shape, const OdDAIObjectId& context);
// Meshes copied by each transform (the mesh's own transformation not
// applied; once as stored without transforms).
OdResult getIfcProductDefinitionShape(OdDAI::Model* model, Version version,
                                      const std::vector<std::pair<OdSmartPtr<kvnDbPolyMesh>, Transforms>>& meshes,
                                      OdDAIObjectId& shape, const OdDAIObjectId& context);
// Each mesh by its transformation and then the pair's transform.
OdResult getIfcProductDefinitionShape(OdDAI::Model* model, Version version,
                                      const std::vector<std::pair<OdGeMatrix3d, std::vector<OdSmartPtr<kvnDbPolyMesh>>>>& meshes,
                                      OdDAIObjectId& shape, const OdDAIObjectId& context);
// Each mesh by its transformation.
OdResult getIfcProductDefinitionShape(OdDAI::Model* model, Version version,
                                      const std::vector<OdSmartPtr<kvnDbPolyMesh>>& meshes, OdDAIObjectId& shape,
                                      const OdDAIObjectId& context);
// The triangles each mesh draws in its drawing, once per transform (none
// without transforms). eNullPtr when the first mesh is in no database.
OdResult getIfcProductDefinitionShapeByTriangulation(OdDAI::Model* model, Version version,
                                                     const std::vector<std::pair<OdSmartPtr<kvnDbPolyMesh>, Transforms>>& meshes,
                                                     OdDAIObjectId& shape, const OdDAIObjectId& context);
// Any entities so: what each draws (a solid, a site object), in the drawing
// given (null: the first one's).
OdResult getIfcProductDefinitionShapeOfEntities(OdDAI::Model* model, Version version,
                                                     const std::vector<std::pair<OdSmartPtr<OdDbEntity>, Transforms>>& drawables,
                                                     OdDAIObjectId& shape, const OdDAIObjectId& context,
                                                     OdDbDatabase* drawing = nullptr);
// One IfcPolygonalFaceSet per mesh and transform (by the transform, then the
// mesh's transformation), holes as voids.
OdResult getIfcProductDefinitionShapeWithHoleSupport(OdDAI::Model* model, Version version,
                                                     const std::vector<std::pair<OdSmartPtr<kvnDbPolyMesh>, Transforms>>& meshes,
                                                     OdDAIObjectId& shape, const OdDAIObjectId& context);
} // namespace ifc
} // namespace kvn

#endif
