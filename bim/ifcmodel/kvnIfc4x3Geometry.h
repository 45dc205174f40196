#ifndef KVN_IFC4X3_GEOMETRY_H
#define KVN_IFC4X3_GEOMETRY_H

// Mesh topology as IFC 4.3 geometry items, made with the schema's early-bound
// classes: a face-based surface model of several meshes (outer loops only)
// and a faceted brep of one mesh (holes as inner bounds). Vertex positions
// are written as stored, times the length factor of kvnIfcGeometryWriters.h;
// every loop corner gets a point of its own. Loops of fewer than three
// corners are not written. A class that makes no instance throws OdError 24,
// a loop index past the vertices OdError_InvalidIndex; what was created
// before stays in the model.
#include "OdDAIModel.h"
#include "OdIfc4x3_rc4.h"

#include <vector>

class kvnDbPolyMesh;

namespace kvn
{
namespace bim
{
namespace v4x3
{
// One surface model with one connected face set of every face of every mesh,
// in order (null meshes skipped); null for a null model or an empty list.
OdSmartPtr<OdIfc4x3_rc4::IfcFaceBasedSurfaceModel>
getFaceBasedSurfaceModel(OdDAI::Model* model, const std::vector<OdSmartPtr<kvnDbPolyMesh>>& meshes);
// One brep of one closed shell; null for a null model or mesh, a mesh of
// fewer than three vertices or of no face.
OdSmartPtr<OdIfc4x3_rc4::IfcFacetedBrep> getFacedBrep(OdDAI::Model* model, const kvnDbPolyMesh* mesh);
} // namespace v4x3
} // namespace bim
} // namespace kvn

#endif
