#ifndef KVN_DB_IFC_REPR_PROXY_H
#define KVN_DB_IFC_REPR_PROXY_H

// An IFC product imported as plain geometry: the product's IFC identity
// (class, GlobalId, name, description, and the project, site, building and
// storey it stood in) and the entities made from its representation, which
// the proxy owns, draws in order and files inside its own record by class
// name and fields.
#include "OdDbEntity.h"

class kvnDbIfcReprProxy : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbIfcReprProxy);

  // The first record had no class text; the second files it after the seven
  // texts, the held entities after it (their count, then each one's class
  // name and fields). The current one marks after the class text how the
  // entities follow: in line as before, or (in a drawing file) packed, their
  // count and records deflated into one field (OdDbTaggedFiler::writePackedTo),
  // or, as written now, packed by Zstandard.
  static constexpr OdInt64 kVersionWithoutClass = 202105041529LL;
  static constexpr OdInt64 kVersionInLine = 202612291958LL;
  static constexpr OdInt64 kVersion = 202701040140LL;
  enum EntitiesForm : OdInt8
  {
    kEntitiesInLine = 0,
    kEntitiesPacked = 1,
    kEntitiesZstdPacked = 2
  };
  // A packed record holds this many bytes at most.
  static constexpr OdUInt64 kMaxPackedBytes = OdUInt64(1) << 30;
  // Proxies held inside proxies are read this deep at most.
  static constexpr int kMaxNesting = 16;

  kvnDbIfcReprProxy();
  ~kvnDbIfcReprProxy() override;

  void setIfcClassInstance(const OdString& text);
  void setIfcGlobalId(const OdString& text);
  void setIfcName(const OdString& text);
  void setIfcDescription(const OdString& text);
  void setIfcProjectName(const OdString& text);
  void setIfcSiteName(const OdString& text);
  void setIfcBuildingName(const OdString& text);
  void setIfcBuildingStoreyName(const OdString& text);
  OdString getIfcClassInstance() const;
  OdString getIfcGlobalId() const;
  OdString getIfcName() const;
  OdString getIfcDescription() const;
  OdString getIfcProjectName() const;
  OdString getIfcSiteName() const;
  OdString getIfcBuildingName() const;
  OdString getIfcBuildingStoreyName() const;

  // Appended at the end; the proxy keeps its own reference. eNullPtr thrown for null.
  void appendDbEntity(OdSmartPtr<OdDbEntity> entity);
  OdArray<OdSmartPtr<OdDbEntity>> getDbEntities() const;

  // ">>>>>", the filed texts and the entity count on standard output.
  void dumpDebug() const;

  // Read whole or refused, the proxy keeping what it held: eInvalidDrawing for
  // a stamp it does not know, eInvalidInput for a count the record cannot hold
  // or proxies nested too deep, eNotThatKindOfClass for a class name that is
  // empty, unknown or no entity's, a held entity's own refusal.
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  // Moves every held entity, or none when one refuses.
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  // The held entities' extents together; eInvalidExtents without any.
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;

private:
  OdString m_ifcClassInstance;
  OdString m_ifcGlobalId;
  OdString m_ifcName;
  OdString m_ifcDescription;
  OdString m_ifcProjectName;
  OdString m_ifcSiteName;
  OdString m_ifcBuildingName;
  OdString m_ifcBuildingStoreyName;
  OdArray<OdSmartPtr<OdDbEntity>> m_dbEntities;
};
typedef OdSmartPtr<kvnDbIfcReprProxy> kvnDbIfcReprProxyPtr;

#endif
