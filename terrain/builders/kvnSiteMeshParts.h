#ifndef KVN_SITE_MESH_PARTS_H
#define KVN_SITE_MESH_PARTS_H

// A site object on Base whose parts are the faces of the meshes it keeps
// (kvnSiteMeshes, reached through kvnSiteAccess): a pick names the class
// sub-entity of its marker, a part is the point of its face (none for a
// marker its mesh does not hold), and no part moves or measures alone.
#include "CEntityMeshManager.h"
#include "OdDbPoint.h"
#include "OdDbSubentPath.h"
#include "OdError.h"
#include "kvnDbPolyMesh.h"
#include "kvnSiteScaffold.h"

template <class Base, class Entity>
class kvnSiteMeshPartsOn : public Base
{
protected:
  OdResult subGetSubentPathsAtGsMarker(OdDb::SubentType, OdGsMarker gsMark, const OdGePoint3d&, const OdGeMatrix3d&,
                                       OdDbFullSubentPathArray& subentPaths, const OdDbObjectIdArray*) const override
  {
    subentPaths.append(OdDbFullSubentPath(this->objectId(), OdDb::kClassSubentType, gsMark));
    return eOk;
  }
  OdResult subGetGsMarkersAtSubentPath(const OdDbFullSubentPath&, OdGsMarkerArray&) const override { return eOk; }
  OdDbEntityPtr subSubentPtr(const OdDbFullSubentPath& path) const override
  {
    kvnDbPolyMeshPtr mesh;
    int slot = 0;
    const CEntityMeshManager& meshes = kvnSiteAccess::meshes(static_cast<const Entity&>(*this));
    if (!meshes.findMeshByMarker(path.subentId().index(), mesh, slot) || mesh.isNull())
      return OdDbEntityPtr();
    OdDbEntityPtr sub;
    try
    {
      sub = mesh->subentPtr(path);
    }
    catch (const OdError&)
    {
      return OdDbEntityPtr();
    }
    if (sub.isNull() || !sub->isKindOf(OdDbPoint::desc()))
      return OdDbEntityPtr();
    return sub;
  }
  OdResult subTransformSubentPathsBy(const OdDbFullSubentPathArray&, const OdGeMatrix3d&) override { return eOk; }
  OdResult subGetSubentClassId(const OdDbFullSubentPath&, void*) const override { return eOk; }
  OdResult subGetSubentPathGeomExtents(const OdDbFullSubentPath&, OdGeExtents3d&) const override { return eOk; }
};

#endif
