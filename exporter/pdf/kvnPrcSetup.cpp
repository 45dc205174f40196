/*
 * Builds PRC content step by step and adds fitted views to a 3D artwork. The calls build on one
 * another: the file comes first, then a structure in it, then a part definition that ties the
 * structure to a product occurrence. Views are separate from that chain; addArtworkView has
 * fitCameraToExtents work out the camera and passes the result to the publishing classes.
 */
#include "kvnPrcSetup.h"

#include "OdGeMatrix3d.h"

#include <algorithm>
#include <cmath>

namespace kvn {
namespace pdf {

OdPrcFilePtr createPrcFile(double millimetresPerUnit)
{
  OdPrcFilePtr pFile = OdPrcFile::createObject();
  pFile->setVersions(8137, 8137);
  pFile->fileStructureId() = OdPrcUniqueId::generateUID();
  pFile->modelFileData().setUnitFromCADFile(true);
  // Zero, negative and NaN values all fail the comparison and fall back to one millimetre per
  // unit.
  pFile->modelFileData().setUnit(millimetresPerUnit > 0.0 ? millimetresPerUnit : 1.0);
  return pFile;
}

OdPrcFileStructurePtr addPrcFileStructure(const OdPrcFilePtr& pFile)
{
  OdPrcFileStructurePtr pStructure = OdPrcFileStructure::createObject();
  pFile->fileStructures().push_back(pStructure);
  pStructure->fileStructureId() = OdPrcUniqueId::generateUID();
  pFile->addFileStructure(pStructure);
  pStructure->fileStructureGlobals().setTessellationChordHeightRatio(2000.0);
  pStructure->fileStructureGlobals().setTessellationAngleDegree(40.0);
  pStructure->setVersions(8137, 8137);
  return pStructure;
}

// The id returned by addObject links the part in both places, the tree's list and the occurrence,
// so the part must be added to the structure first. The caller fills the returned part.
OdPrcPartDefinitionPtr addPrcPartDefinition(const OdPrcFileStructurePtr& pStructure,
                                            const OdPrcProductOccurrencePtr& pOccurrence)
{
  OdPrcPartDefinitionPtr pPart = OdPrcPartDefinition::createObject();
  const OdPrcObjectId id = pStructure->addObject(pPart);
  pStructure->fileStructureTree().partDefinition().push_back(id);
  pOccurrence->referencesOfProductOccurrence().setCorrespondingPartDefinition(id);
  return pPart;
}

// position and target are read for the viewing direction and then overwritten with the fitted
// camera, so callers that still need their own points must pass copies.
void fitCameraToExtents(const OdGeBoundBlock3d& box, OdGePoint3d& position, OdGePoint3d& target,
                        const OdGeVector3d& upVector, double& fieldWidth, double& fieldHeight)
{
  const OdGeTol& tol = OdGeContext::gTol;
  OdGeBoundBlock3d copy = box;
  const OdGePoint3d centre = copy.center();
  // Points from the target back to the camera, and is taken before either point is replaced below.
  const OdGeVector3d v = position - target;
  const OdGeVector3d d = v.normal(tol);
  OdGeVector3d u = upVector.normal(tol);
  // An up vector along the direction (or none) leaves no side axis.
  if (u.isZeroLength(tol) || u.isParallelTo(d, tol))
    u = d.perpVector().normal(tol);
  // The order of the factors makes x, u, d right-handed: up (0, 1, 0) and direction (0, 0, 1) give
  // x = (1, 0, 0).
  const OdGeVector3d x = u.crossProduct(d);

  OdGeMatrix3d m;
  m.setCoordSystem(centre, x, u, d);
  copy.transformBy(m);
  const OdGePoint3d pMin = copy.minPoint(), pMax = copy.maxPoint();
  fieldWidth = std::fabs(pMax.x - pMin.x);
  fieldHeight = std::fabs(pMax.y - pMin.y);
  // A box without depth across or up the view takes the other field; a
  // point one drawing unit.
  const double flat = tol.equalPoint();
  // The case of two flat fields has to be tested first, as the later branches would just copy one
  // near-zero field over the other.
  if (fieldWidth <= flat && fieldHeight <= flat)
    fieldWidth = fieldHeight = 1.0;
  else if (fieldWidth <= flat)
    fieldWidth = fieldHeight;
  else if (fieldHeight <= flat)
    fieldHeight = fieldWidth;

  double distance = std::max(centre.distanceTo(pMax), centre.distanceTo(pMin));
  // A camera on its target would look nowhere.
  if (distance <= flat)
    distance = 1.0;
  target = centre;
  position = centre + v * distance;
}

void addArtworkView(OdPdfPublish::OdArtworkPtr pArtwork, const OdGePoint3d& position, const OdGePoint3d& target,
                    const OdGeVector3d& upVector, const OdString& externalName, const OdString& internalName,
                    const OdGeExtents3d& extents)
{
  using namespace OdPdfPublish;
  // Copies, because the fitting overwrites both points while the parameters are const.
  OdGePoint3d cameraPosition = position, cameraTarget = target;
  const OdGeVector3d up = upVector;
  const OdGeBoundBlock3d box(extents.minPoint(), extents.maxPoint());
  double fieldWidth = 0.0, fieldHeight = 0.0;
  fitCameraToExtents(box, cameraPosition, cameraTarget, up, fieldWidth, fieldHeight);

  OdCameraPtr pCamera = OdCamera::createObject();
  pCamera->setPosition(cameraPosition);
  pCamera->setTarget(cameraTarget);
  pCamera->setUpVector(up);
  pCamera->setField(fieldWidth, fieldHeight);
  pCamera->setProjection(OdCamera::kOrthographic, 0.0, 0.0);
  pCamera->zoom(0.8);

  OdViewPtr pView = OdView::createObject();
  pView->setCamera(pCamera);
  pView->setExternalName(externalName);
  pView->setInternalName(internalName);
  pView->setDefault(false);
  pView->setBackgroundColor(0xFFFFFF);
  pView->setLighting(Lighting::Mode(0));
  pView->setRendering(Rendering::Mode(0));
  pArtwork->addView(pView);
  // The pointer was passed by value, so this releases the function's own reference and leaves the
  // caller's pointer as it was.
  pArtwork = nullptr;
}

} // namespace pdf
} // namespace kvn
