#ifndef KVN_DB_XZONE_H
#define KVN_DB_XZONE_H

// The combined terrain zone, the one zone the terrain takes: an offset zone
// whose rings step the ground from the outline, with a central shape inside
// the innermost ring. It hands the terrain its ring mesh and its centre's
// mesh and, with its constraint flag on, its outline. The central shape's
// entity (a radial zone) is part of the zone like its ring mesh: held and
// filed inside it, never a second object of the drawing, so it goes and
// comes back with the zone on erase, undo, save and open.

#include "CBillOfMaterials.h"
#include "kvnDbOffsetTerrainZone.h"
#include "kvnDbRadialTerrainZone.h"

class CObjectTerrainConstrain;
class TMeshBuilder;

struct kvnDbXZoneIfcData : kvnSiteEntityIfcData
{
  kvnDbXZoneIfcData() : kvnSiteEntityIfcData(OD_T("XZone"), OD_T("CustomXZone"), OD_T("KVNCUSTOMXZONE")) {}
};

class kvnDbXZone : public kvnDbOffsetTerrainZone
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbXZone);

  enum kvnZoneEntityType : OdInt32
  {
    kPlane = 0,
    kGrid = 1,
    kRadial = 2
  };

  kvnDbXZone();

  kvnZoneEntityType hatZoneType() const { return m_centralShape; }
  // Plane fills the innermost ring with the ring mesh; the other shapes
  // leave it to their internal entity.
  void setHatZoneType(kvnZoneEntityType type, bool rebuild);
  bool isConstraint() const { return m_constraint; }
  void setIsConstraint(bool value, bool rebuild);
  const CBillOfMaterials& getBOMForRead() const;
  CBillOfMaterials& getBOMForWrite();
  const OdDbObjectId& spawnerId() const { return m_spawnerId; }
  const kvnDbXZoneIfcData& xzoneIfcData() const { return *m_xzoneIfcData; }
  // The central shape's entity: a radial zone for shape Radial, else null.
  const kvnDbRadialTerrainZonePtr& getRadialEntityPtr() const { return m_radial; }
  // The zone keeps its own slots.
  void setMaterialManager(const std::shared_ptr<kvnOCMaterialManager>&) {}
  void resetUnits(OdDbDatabase* pDb);

  // The offset zone's rings and mesh, then the internal entity.
  void refreshInternalGrid() override;
  // The ring mesh's triangles (three-sided faces only) and edges appended to
  // the terrain builder with shifted indices; second is not used.
  void AddTriangles(TMeshBuilder* builder, TMeshBuilder* second) const;
  // The outline as the terrain's constraint, on the very boundary the ring
  // mesh was built on.
  void getTerrainProfiles(std::shared_ptr<CObjectTerrainConstrain>& constraint) const;

  static QString centralShapeName(int value);
  static int centralShapeFromName(const OdString& text);

  // The record: version 6, the radial centre's whole record inside it. A
  // grid centre's record is refused (the grid zone is not filed yet).
  static constexpr OdInt32 kRecordVersion = 6;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* filer);

  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subExplode(OdRxObjectPtrArray& entitySet) const override;
  OdResult subClose() override;

protected:
  // The combined zone's own IFC record and key (kvnDbXZoneIfc.cpp).
  Texts ifcTexts() const override;
  OdString ifcTreeKey() const override { return OD_T("xzone"); }
  OdString ifcVisName() const override { return OD_T("XZone"); }
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  // Creates, reshapes to the innermost ring or drops the central shape's entity.
  void refreshInternalEntity();

private:
  struct Record;
  OdResult readOwnFields(OdDbDwgFiler* filer, OdInt32 version, bool legacy, Record& record) const;

  kvnZoneEntityType m_centralShape = kPlane;
  CBillOfMaterials m_bom;
  OdDbObjectId m_spawnerId;
  bool m_constraint = true;
  OdInt32 m_internalGripCount = 0;
  OdInt32 m_internalSkipCount = 0;
  OdInt32 m_baseGripCount = 0;
  kvnFieldEntityUnitTransform m_xzoneUnits;
  kvnDbRadialTerrainZonePtr m_radial;
  std::shared_ptr<kvnDbXZoneIfcData> m_xzoneIfcData;
};
typedef OdSmartPtr<kvnDbXZone> kvnDbXZonePtr;

#endif
