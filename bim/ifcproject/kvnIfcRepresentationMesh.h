#ifndef KVN_IFC_REPRESENTATION_MESH_H
#define KVN_IFC_REPRESENTATION_MESH_H

// From a loaded IFC model to drawing entities: the file's length unit in
// metres, a product's local placement chain as a matrix, and the
// representation instance that draws a product's "Body" shape.
#include "kvnBimRepresentationTree.h"
#include "kvnIfcCapture.h"

#include "OdDAIModel.h"
#include "OdGeMatrix3d.h"
#include "OdIfcFile.h"

class OdDbBlockTableRecord;
class OdDbDatabase;

namespace kvn
{
namespace ifc
{
namespace project
{
// Metres per IFC length unit: that of the project's length unit, an SI metre
// or a conversion-based unit (a foot), else 1.0 (read from the project node,
// the root's first child).
double lengthScaleOf(const kvnIBimRepresentationTree* tree);
// The same from the project instance itself (1.0 for none).
double lengthScaleOfProject(const OdDAIObjectId& project);
// Metres per unit of one length unit; 0 for a unit of another kind or none.
double metresPerLengthUnit(const OdDAIObjectId& unit, int depth = 0);
// The factor of an SI prefix by its name ("MILLI"); 0 for none.
double siPrefixFactor(const char* prefix);
// Drawing units per metre of the drawing (1 for a metre drawing).
double drawingUnitsPerMetre(OdDbDatabase* pDb);

// What the placements of one load came to.
struct PlacementReport
{
  int notLocal = 0;   // grid, linear and other placements: the shape coordinates as they are
  int unusable = 0;   // a part of a local placement that could not be read
};

// Post-multiplies the matrix by the local placement chain, outermost first.
// The axes follow IFC's rule (the reference direction made orthogonal to the
// axis; a missing or parallel one replaced by X or Y); the location always
// applies. OdError 5 for a relative placement that is no axis placement.
void composeLocalPlacement(OdDAI::ApplicationInstancePtr placement, OdGeMatrix3d& matrix,
                           PlacementReport* report = nullptr);

// The view that draws one representation into the simplifier's collector:
// the layout view of the file's drawing context on a capture device.
class RepresentationCapture
{
public:
  // A capture of nothing without a file or a project in it.
  RepresentationCapture(OdIfcFile* file, GiGeometrySimplifier* simplifier);
  ~RepresentationCapture();
  RepresentationCapture(const RepresentationCapture&) = delete;
  RepresentationCapture& operator=(const RepresentationCapture&) = delete;
  GsVectorizeView* view() const { return m_view; }
  GiGeometrySimplifier* simplifier() const { return m_simplifier; }

private:
  GiGeometrySimplifier* m_simplifier = nullptr;
  OdGsDevicePtr m_device;
  OdRxObjectPtr m_helper;
  GsVectorizeView* m_view = nullptr;
};

enum class MeshOutcome
{
  kMade,
  kNoBody,       // no product, no shape, no "Body" representation
  kEmptyCapture, // nothing or an inconsistent capture
  kBuildFailed
};

// The new representation instance of the product in the owner (the matrix
// scaled by `scale`, the drawing units per IFC unit); null with the outcome
// when nothing was made. OdError 21 when the owner refuses the entity.
OdDbObjectId makeRepresentationInstance(const OdDAIObjectId& product, const RepresentationCapture& capture,
                                        OdDbBlockTableRecord* owner, const OdDbObjectId& material, double scale,
                                        MeshOutcome* outcome = nullptr, PlacementReport* report = nullptr);
} // namespace project
} // namespace ifc
} // namespace kvn

#endif
