/*
 * Keeps a solid's placement, cached meshes and material slots in step. Moves of the base point
 * shift the cached meshes by the same offset instead of rebuilding them, while setPlacement sends
 * one matrix through the entity's own transform. Marker and slot calls go to the mesh manager,
 * with the materials taken from a collector that may be shared. Changes to graphics are reported
 * through solidGraphicsModified().
 */
#include "kvnIOcSolid.h"

#include "kvnDbBorder.h"
#include "kvnMaterialUICollector.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"

#include "OdDbFiler.h"
#include "OdDbObject.h"

#include <cmath>


// A solid starts with a collector of its own, which setMaterialManager may replace by a shared
// one.
kvnIOcSolid::kvnIOcSolid() : m_pMaterialCollector(std::make_shared<kvnMaterialUICollector>()) {}

kvnIOcSolid::~kvnIOcSolid()
{
  m_pTextureManager.reset();
  m_pMaterialCollector.reset();
}

bool kvnIOcSolid::supportGsMarkerMaterial(OdGsMarker marker) const
{
  return m_meshManager.supportsMarkerMaterial(marker);
}

OdDbObjectId kvnIOcSolid::getGsMarkerMaterial(OdGsMarker marker) const
{
  return m_meshManager.markerMaterial(marker);
}

OdResult kvnIOcSolid::setGsMarkerMaterial(OdGsMarker marker, const OdDbObjectId& materialId)
{
  if (!m_meshManager.supportsMarkerMaterial(marker))
    return eOk;
  // The manager is null when the collector has none, and is passed on as null. The graphics count
  // as changed whatever result comes back.
  kvnOCMaterialManager* manager = m_pMaterialCollector ? m_pMaterialCollector->materialManager().get() : nullptr;
  const OdResult result = m_meshManager.setMarkerMaterial(manager, marker, materialId);
  solidGraphicsModified();
  return result;
}

void kvnIOcSolid::readPlacementLegacy(OdDbDwgFiler* pFiler)
{
  const OdGePoint3d origin = pFiler->rdPoint3d();
  const OdGeVector3d x = pFiler->rdVector3d();
  const OdGeVector3d y = pFiler->rdVector3d();
  const OdGeVector3d z = pFiler->rdVector3d();
  m_placement.setCoordSystem(origin, x, y, z);
}

void kvnIOcSolid::readPlacement(OdDbDwgFiler* pFiler)
{
  // The version is read only to step over it. The reads that follow must keep the order of
  // writePlacement.
  pFiler->rdInt32();
  readPlacementLegacy(pFiler);
  m_followTerrain = pFiler->rdBool();
  m_elevation = pFiler->rdDouble();
}

void kvnIOcSolid::writePlacement(OdDbDwgFiler* pFiler) const
{
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  m_placement.getCoordSystem(origin, x, y, z);
  pFiler->wrInt32(0);
  pFiler->wrPoint3d(origin);
  pFiler->wrVector3d(x);
  pFiler->wrVector3d(y);
  pFiler->wrVector3d(z);
  pFiler->wrBool(m_followTerrain);
  pFiler->wrDouble(m_elevation);
}

void kvnIOcSolid::setBasePoint(const OdGePoint3d& point)
{
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  m_placement.getCoordSystem(origin, x, y, z);
  m_placement.setCoordSystem(point, x, y, z);
  // The meshes are cached in place, so they need the same shift: a base going from (1, 2, 0) to
  // (4, 2, 0) moves them by (3, 0, 0).
  TransformAll(OdGeMatrix3d::translation(point - origin));
  solidGraphicsModified();
}

void kvnIOcSolid::setElevation(double elevation)
{
  // The stored elevation is the value as given, without the terrain's height. With elevation 2
  // over terrain at 10, a base at z = 5 goes to 12 and the meshes rise by 7. Where no terrain
  // height is found, the elevation itself becomes the base's z.
  m_elevation = elevation;
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  m_placement.getCoordSystem(origin, x, y, z);
  double height = elevation;
  if (m_followTerrain)
  {
    double terrain = 0.0;
    if (terrainHeight(getDatabase(), origin, terrain))
      height = elevation + terrain;
  }
  // Taken before origin.z is overwritten, or the meshes would not move.
  const double dz = height - origin.z;
  origin.z = height;
  m_placement.setCoordSystem(origin, x, y, z);
  TransformAll(OdGeMatrix3d::translation(OdGeVector3d(0.0, 0.0, dz)));
  solidGraphicsModified();
}

void kvnIOcSolid::getPlacement(OdGeVector3d& angles, double& scale, OdGePoint3d& origin) const
{
  OdGeVector3d x, y, z;
  m_placement.getCoordSystem(origin, x, y, z);
  // The scale has to be read before the loop below brings the axes to unit length. A zero axis
  // stays zero.
  scale = x.length();
  for (OdGeVector3d* axis : {&x, &y, &z})
  {
    const double length = axis->length();
    if (length > 0.0)
      *axis /= length;
  }
  // sy is the cosine of the angle about Y, never negative, so that angle comes out between -90 and
  // 90 degrees. Near either end the turns about X and Z can't be told apart; Z is then given as 0
  // and X takes the whole turn.
  const double sy = std::sqrt(x.x * x.x + x.y * x.y);
  if (sy >= 1e-6)
    angles.set(std::atan2(y.z, z.z), std::atan2(-x.z, sy), std::atan2(x.y, x.x));
  else
    angles.set(std::atan2(-z.y, y.y), std::atan2(-x.z, sy), 0.0);
}

void kvnIOcSolid::setPlacement(const OdGeVector3d& angles, double scale, const OdGePoint3d& origin)
{
  OdGeVector3d angles0;
  double scale0 = 1.0;
  OdGePoint3d origin0;
  getPlacement(angles0, scale0, origin0);
  const OdGeVector3d da = angles - angles0;
  // Applied from right to left: the old base point goes to the world origin, the solid turns about
  // X, then Y, then Z, and goes back. The base point itself is not moved by this.
  const OdGeMatrix3d rotation = OdGeMatrix3d::translation(origin0.asVector()) *
                                OdGeMatrix3d::rotation(da.z, OdGeVector3d::kZAxis) *
                                OdGeMatrix3d::rotation(da.y, OdGeVector3d::kYAxis) *
                                OdGeMatrix3d::rotation(da.x, OdGeVector3d::kXAxis) *
                                OdGeMatrix3d::translation(-origin0.asVector());
  // Callers pass the scale getPlacement reported; a placement whose axes are
  // not of unit length keeps their length.
  const double ratio = (scale0 > 0.0 && scale > 0.0) ? scale / scale0 : 1.0;
  OdGeMatrix3d xform = OdGeMatrix3d::translation(origin - origin0) * rotation;
  // For an unchanged scale the transform stays a plain turn and move, free of rounding from the
  // division.
  if (std::fabs(ratio - 1.0) > 1e-12)
    xform = xform * OdGeMatrix3d::scaling(ratio);
  solidTransformBy(xform);
  solidGraphicsModified();
}

void kvnIOcSolid::normalizePlacement()
{
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  m_placement.getCoordSystem(origin, x, y, z);
  // Must come from the axes as they were, since the cross product below yields a right-handed set.
  // The old Z counts only for this sign.
  const bool mirrored = x.crossProduct(y).dotProduct(z) < 0.0;
  OdGeVector3d ux = x, uy = y;
  if (ux.length() < 1e-12)
    ux = OdGeVector3d::kXAxis;
  ux.normalize();
  // Takes out of Y its part along X: X (2, 0, 0) with Y (1, 3, 0) leaves (0, 3, 0), then (0, 1,
  // 0).
  uy -= ux * uy.dotProduct(ux);
  if (uy.length() < 1e-12)
  {
    // Y lies along X: any axis at right angles to X.
    uy = ux.perpVector();
  }
  uy.normalize();
  OdGeVector3d uz = ux.crossProduct(uy);
  if (mirrored)
    uz = -uz;
  m_placement.setCoordSystem(origin, ux, uy, uz);
}

bool kvnIOcSolid::terrainHeight(OdDbDatabase* pDb, const OdGePoint3d& point, double& height) const
{
  const OdDbObjectId borderId = kvnDbBorder::getMainBorderId(pDb);
  if (!borderId.isValid() || borderId.isErased())
    return false;
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.openObject(OdDb::kForRead));
  if (border.isNull())
    return false;
  return border->getElevation(point.x, point.y, height, true);
}

OdResult kvnIOcSolid::getOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark,
                                     const OdGePoint3d& pickPoint, const OdGePoint3d& lastPoint,
                                     const OdGeMatrix3d& xWorldToEye, OdGePoint3dArray& snapPoints) const
{
  OdResult result = eOk;
  for (int i = 0; i < m_meshManager.getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    if (!m_meshManager.getMeshAt(i, mesh) || mesh.isNull())
      continue;
    // The array may arrive with points in it, so only growth shows that this mesh gave any. A mesh
    // that answers eNotImplementedYet is passed over, but its code is still returned if no later
    // mesh replaces it.
    const unsigned int before = snapPoints.size();
    result = mesh->getOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, xWorldToEye, snapPoints);
    if (result == eNotImplementedYet)
      continue;
    if (snapPoints.size() > before)
      break;
  }
  return result;
}

void kvnIOcSolid::setMaterialManager(const std::shared_ptr<kvnMaterialUICollector>& collector)
{
  if (!collector)
    return;
  m_pMaterialCollector = collector;
  const OdDbObjectId owner = collector->ownerId();
  if (owner.isValid() && !owner.isErased())
    return;
  const OdDbObject* self = dynamic_cast<const OdDbObject*>(this);
  // The manager is handed back unchanged; the call serves to set the owner. The id is null if this
  // solid is no database object.
  collector->setMaterialManager(collector->materialManager(), self ? self->objectId() : OdDbObjectId());
}

void kvnIOcSolid::updateMeshMaterials(int slot)
{
  if (m_pMaterialCollector && m_pMaterialCollector->materialManager())
    m_meshManager.updatePolyMesh(slot, m_pMaterialCollector->materialManager());
}
