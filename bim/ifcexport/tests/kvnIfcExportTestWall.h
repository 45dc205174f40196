#ifndef KVN_IFC_EXPORT_TEST_WALL_H
#define KVN_IFC_EXPORT_TEST_WALL_H

// A wall-kind entity of the export's tests: a box between two corners in
// drawing units as its surface model (six faces of four corners, one
// connected face set), or none; its BIM kind set by the test. It files its
// BIM data, so undo takes back what the export stored on it.
#include "kvnBimBases.h"

#include "OdDbEntity.h"
#include "OdGePoint3d.h"

class kvnIfcExportTestWall : public OdDbEntity, public kvnADbBimWall
{
public:
  ODDB_DECLARE_MEMBERS(kvnIfcExportTestWall);

  void setBox(const OdGePoint3d& low, const OdGePoint3d& high);
  void setGivesSurface(bool gives);
  void setBimTypeForTest(int type);

  OdDbDatabase* getDatabase() const override { return database(); }
  OdDbObjectId getDbObjectId() const override { return objectId(); }
  OdSmartPtr<OdIfc4x3_rc4::IfcFacetedBrep> getIfcFacetedBrepIfc4x3(OdDAI::Model*) override { return {}; }
  bool hasIfcFacetedBrep() const override { return false; }
  OdSmartPtr<OdIfc4x3_rc4::IfcFaceBasedSurfaceModel> getIfcFaceBasedSurfaceModel(OdDAI::Model* model) override;
  bool hasIfcFaceBasedSurfaceModel() const override { return m_givesSurface; }
  BimType getBimType() const override { return BimType(m_bimType); }

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw*) const override { return true; }

private:
  OdGePoint3d m_low, m_high{1, 1, 1};
  bool m_givesSurface = true;
  OdInt32 m_bimType = kWall;
};
typedef OdSmartPtr<kvnIfcExportTestWall> kvnIfcExportTestWallPtr;

#endif
