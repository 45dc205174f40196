// The placed object's IFC project members: one building element proxy of
// its block's navigation representation.
#include "kvnDbPlaceObjectOnSurface.h"

#include "kvnDbFbxSceneWrapper.h"
#include "kvnDbPolyMesh.h"
#include "kvnIfcBuildingProxy.h"
#include "kvnPlacedBlockWalk.h"

void kvnDbPlaceObjectOnSurface::setOwnerId(OdDbObjectId ownerId)
{
  if (!ifcTakeOwner(ownerId))
    return;
  OdDbBlockReference::setOwnerId(ownerId);
  ifcOwnerChanged(ownerId);
}

OdResult kvnDbPlaceObjectOnSurface::subClose()
{
  const OdResult res = OdDbBlockReference::subClose();
  if (database() && !database()->isDatabaseLoading())
    ifcClosed(isUndoing());
  return res;
}

kvnSiteEntityIfcMembers::Texts kvnDbPlaceObjectOnSurface::ifcTexts() const
{
  const kvnDbPlaceObjectOnSurfaceIfcData& d = *m_ifc;
  return Texts{ d.guid, d.name, d.description, d.objectType, d.tag };
}

OdResult kvnDbPlaceObjectOnSurface::createIfcEntities(OdDAI::Model* model, kvn::ifc::Version version, unsigned long,
                                                      OdDAIObjectId& context)
{
  kvnNavigationGeometry geometry;
  const OdResult walked = kvnCollectNavigationGeometry(this, geometry);
  if (walked != eOk)
    return walked;
  // Scenes with anything else, or nothing at all, make no element.
  const bool drawn = !geometry.meshes.empty() || !geometry.others.empty();
  if (drawn == !geometry.scenes.empty())
    return eInvalidInput;
  Texts t = ifcTexts();
  // The element takes the block's name; the record keeps its own.
  if (!geometry.blockName.isEmpty())
    t.name = geometry.blockName;
  OdDAIObjectId shape;
  if (!drawn)
    return kvn::ifc::getIfcBuildingProxy(model, version, geometry.scenes, shape, context, t.guid, t.name,
                                         t.description, t.objectType, t.tag);
  // Meshes and other entities alike, as they draw.
  std::vector<std::pair<OdDbEntityPtr, kvn::ifc::Transforms>> drawables;
  for (const auto& mesh : geometry.meshes)
    drawables.emplace_back(OdDbEntityPtr(mesh.first.get()), mesh.second);
  drawables.insert(drawables.end(), geometry.others.begin(), geometry.others.end());
  return kvn::ifc::getIfcBuildingProxyOfEntities(model, version, drawables, shape, context, t.guid, t.name,
                                                      t.description, t.objectType, t.tag);
}
