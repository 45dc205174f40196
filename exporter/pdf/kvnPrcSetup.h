#ifndef KVN_PRC_SETUP_H
#define KVN_PRC_SETUP_H

// The building steps of PRC content and of the views of a 3D annotation:
// the PRC file, its file structures, a product occurrence's part
// definition, and an artwork view whose orthographic camera is fitted to
// the model's box. Creations go through the classes' own creation, so an
// unloaded PRC module raises its error here.
#include "OdPdfPublish.h"
#include "OdPrcFile.h"

#include "OdGeBoundBlock3d.h"

namespace kvn {
namespace pdf {

// Both versions 8137, a new unique id, the unit taken from the CAD file:
// the millimetres of one drawing unit (PRC's unit is the millimetre).
OdPrcFilePtr createPrcFile(double millimetresPerUnit = 1.0);
// A structure appended to and listed in the file: a new id, chord height
// ratio 2000, angle 40 degrees, both versions 8137.
OdPrcFileStructurePtr addPrcFileStructure(const OdPrcFilePtr& pFile);
// A new part definition in the structure and in its tree's list, made the
// occurrence's corresponding part.
OdPrcPartDefinitionPtr addPrcPartDefinition(const OdPrcFileStructurePtr& pStructure,
                                            const OdPrcProductOccurrencePtr& pOccurrence);

// The camera of a view from position towards target fitted to the box: the
// box taken into the view's axes around its centre gives the field; target
// becomes the centre and position lies on the side of the given direction
// at the box's distance. An up vector along the direction is replaced by a
// perpendicular of it; a box flat in the view gets the field of its other
// direction, a single point a field of one drawing unit.
void fitCameraToExtents(const OdGeBoundBlock3d& box, OdGePoint3d& position, OdGePoint3d& target,
                        const OdGeVector3d& upVector, double& fieldWidth, double& fieldHeight);

// A view of the extents added to the artwork: fitted, orthographic, zoomed
// by 0.8 after the field, not the default, white, lighting and rendering 0.
void addArtworkView(OdPdfPublish::OdArtworkPtr pArtwork, const OdGePoint3d& position, const OdGePoint3d& target,
                    const OdGeVector3d& upVector, const OdString& externalName, const OdString& internalName,
                    const OdGeExtents3d& extents);

} // namespace pdf
} // namespace kvn

#endif
