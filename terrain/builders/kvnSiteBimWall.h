#ifndef KVN_SITE_BIM_WALL_H
#define KVN_SITE_BIM_WALL_H

// The BIM wall part of the site objects filed as walls (walls, curbs,
// hedges): the part on the entity itself, and its fields read aside.
#include "kvnBimBases.h"
#include "kvnSiteEntityIfcMembers.h"
#include "kvnSiteScaffold.h"

#include "OdDbObjectId.h"

// The BIM wall part of Entity: its product id and drawing are the entity's,
// and its IFC geometry the entity's meshes (kvnSiteAccess::meshes).
template <class Entity>
class kvnSiteBimWallOf : public kvnADbBimWall
{
public:
  OdDbObjectId getDbObjectId() const override { return entity().objectId(); }
  OdDbDatabase* getDatabase() const override { return entity().database(); }
  OdSmartPtr<OdIfc4x3_rc4::IfcFacetedBrep> getIfcFacetedBrepIfc4x3(OdDAI::Model* model) override
  {
    return kvnIfcFacetedBrepOf(model, kvnSiteAccess::meshes(entity()));
  }
  bool hasIfcFacetedBrep() const override { return true; }
  OdSmartPtr<OdIfc4x3_rc4::IfcFaceBasedSurfaceModel> getIfcFaceBasedSurfaceModel(OdDAI::Model* model) override
  {
    return kvnIfcSurfaceModelOf(model, kvnSiteAccess::meshes(entity()));
  }
  bool hasIfcFaceBasedSurfaceModel() const override { return true; }
  BimType getBimType() const override { return kWall; }

private:
  const Entity& entity() const { return static_cast<const Entity&>(*this); }
};

// The BIM wall fields of a record read aside, with no entity behind them, so
// that a record refused later leaves the object's own as they were; the
// object takes them over once the whole record read.
class kvnSiteBimWallFields : public kvnADbBimWall
{
public:
  explicit kvnSiteBimWallFields(OdDbDatabase* db) : m_db(db) {}
  OdDbObjectId getDbObjectId() const override { return OdDbObjectId(); }
  OdDbDatabase* getDatabase() const override { return m_db; }
  OdSmartPtr<OdIfc4x3_rc4::IfcFacetedBrep> getIfcFacetedBrepIfc4x3(OdDAI::Model*) override
  {
    return OdSmartPtr<OdIfc4x3_rc4::IfcFacetedBrep>();
  }
  bool hasIfcFacetedBrep() const override { return false; }
  OdSmartPtr<OdIfc4x3_rc4::IfcFaceBasedSurfaceModel> getIfcFaceBasedSurfaceModel(OdDAI::Model*) override
  {
    return OdSmartPtr<OdIfc4x3_rc4::IfcFaceBasedSurfaceModel>();
  }
  bool hasIfcFaceBasedSurfaceModel() const override { return false; }
  BimType getBimType() const override { return kWall; }

private:
  OdDbDatabase* m_db;
};

#endif
