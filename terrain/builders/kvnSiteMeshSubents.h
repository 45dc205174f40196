#ifndef KVN_SITE_MESH_SUBENTS_H
#define KVN_SITE_MESH_SUBENTS_H

// The sub-entities of a site object on Base drawn as the meshes it keeps
// (reached as kvnSiteAccess::meshes of Entity): one per selection marker, of
// the class type, answered by the mesh that carries the marker (none for a
// marker its mesh does not hold); with PointsOnly, only a point of that mesh
// is a sub-entity. A path gives no markers back and takes no transform; its
// class id and extents are left as they are. The object's extents are its
// outline's (Base's) with its meshes' kept bounds: the heights it draws.
#include "CEntityMeshManager.h"
#include "OdDbPoint.h"
#include "OdDbSubentPath.h"
#include "OdError.h"
#include "kvnDbPolyMesh.h"
#include "kvnSiteScaffold.h"

template <class Base, class Entity, bool PointsOnly>
class kvnSiteMeshSubentsOn : public Base
{
protected:
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override
  {
    this->assertReadEnabled();
    OdGeExtents3d outline;
    const OdResult res = Base::subGetGeomExtents(outline);
    return kvnSiteAccess::meshes(static_cast<const Entity&>(*this)).withDrawnMeshes(res, outline, extents);
  }
  OdResult subGetSubentPathsAtGsMarker(OdDb::SubentType, OdGsMarker gsMark, const OdGePoint3d&, const OdGeMatrix3d&,
                                       OdDbFullSubentPathArray& subentPaths,
                                       const OdDbObjectIdArray* = nullptr) const override
  {
    this->assertReadEnabled();
    subentPaths.append(OdDbFullSubentPath(this->objectId(), OdDb::kClassSubentType, gsMark));
    return eOk;
  }
  OdResult subGetGsMarkersAtSubentPath(const OdDbFullSubentPath&, OdGsMarkerArray&) const override
  {
    this->assertReadEnabled();
    return eOk;
  }
  OdDbEntityPtr subSubentPtr(const OdDbFullSubentPath& path) const override
  {
    this->assertReadEnabled();
    kvnDbPolyMeshPtr mesh;
    int slot = 0;
    if (!kvnSiteAccess::meshes(static_cast<const Entity&>(*this)).findMeshByMarker(path.subentId().index(), mesh, slot) ||
        mesh.isNull())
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
    if (PointsOnly && (sub.isNull() || !sub->isKindOf(OdDbPoint::desc())))
      return OdDbEntityPtr();
    return sub;
  }
  OdResult subTransformSubentPathsBy(const OdDbFullSubentPathArray&, const OdGeMatrix3d&) override
  {
    this->assertReadEnabled();
    return eOk;
  }
  OdResult subGetSubentClassId(const OdDbFullSubentPath&, void*) const override
  {
    this->assertReadEnabled();
    return eOk;
  }
  OdResult subGetSubentPathGeomExtents(const OdDbFullSubentPath&, OdGeExtents3d&) const override
  {
    this->assertReadEnabled();
    return eOk;
  }
};

#endif
