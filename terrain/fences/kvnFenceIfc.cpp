// The fence's IFC project members: one building element proxy "Fence" of its
// meshes placed as drawn.
#include "kvnDbFence.h"

#include "kvnIfcBuildingProxy.h"

// Hands the fence to an IFC project as one proxy: createIfcEntities passes the texts gathered by
// ifcTexts, while setOwnerId calls the base class between ifcTakeOwner, which can refuse the
// owner, and ifcOwnerChanged.
void kvnDbFence::setOwnerId(OdDbObjectId ownerId)
{
  if (!ifcTakeOwner(ownerId))
    return;
  kvnTerrainXSplineParent::setOwnerId(ownerId);
  ifcOwnerChanged(ownerId);
}

kvnSiteEntityIfcMembers::Texts kvnDbFence::ifcTexts() const
{
  // The local shared pointer holds the data until the returned texts are built.
  const std::shared_ptr<kvnDbFenceIfcData> d = ifcData();
  return Texts{ d->guid, d->name, d->description, d->objectType, d->tag };
}

OdResult kvnDbFence::createIfcEntities(OdDAI::Model* model, kvn::ifc::Version version, unsigned long,
                                       OdDAIObjectId& context)
{
  const Texts t = ifcTexts();
  OdDAIObjectId shape;
  return kvn::ifc::getIfcBuildingProxy(model, version, ifcRepresentationList(), shape, context, t.guid, t.name,
                                       t.description, t.objectType, t.tag);
}
