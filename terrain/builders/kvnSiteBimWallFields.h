#ifndef KVN_SITE_BIM_WALL_FIELDS_H
#define KVN_SITE_BIM_WALL_FIELDS_H

// The BIM wall fields of a site object's record read aside, with no entity
// behind them, so that a record refused later leaves the object's own as
// they were; the object takes them over once the whole record read.
#include "kvnBimBases.h"

#include "OdDbObjectId.h"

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
