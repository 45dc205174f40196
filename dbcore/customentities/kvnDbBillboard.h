#ifndef KVN_DB_BILLBOARD_H
#define KVN_DB_BILLBOARD_H

// A billboard shows another entity turned about an up axis so that the same
// side of it faces the viewer of the drawing's active viewport. It owns the
// entity and files it inside its own record. Every billboard is listed in
// the drawing's billboard dictionary through a mapper keyed by a UUID.
#include "OdDbEntity.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

class OdDbDwgFiler;
class OdGiWorldDraw;

class kvnDbBillboard : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbBillboard);

  static constexpr OdInt64 K_LAST_KNOWN_VERSION = 202005271400LL;
  static const OdChar* const K_BILLBOARD_DICT_NAME;
  // A record holds at most this many billboards, one inside the other.
  static constexpr int kMaxNesting = 8;

  kvnDbBillboard();

  static OdInt64 getVersion() { return K_LAST_KNOWN_VERSION; }
  static OdString getBillboardDictName() { return OdString(K_BILLBOARD_DICT_NAME); }

  // normal and up of unit length and perpendicular, else eInvalidInput and nothing changes.
  OdResult set(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& up);
  // eNullEntityPointer for null; otherwise the entity replaces the one shown.
  OdResult attachEntity(OdSmartPtr<OdDbEntity> entity);
  OdSmartPtr<OdDbEntity> attachedEntity() const;
  OdSmartPtr<OdDbEntity> detachEntity();

  OdGePoint3d position() const;
  OdGeVector3d normal() const;
  OdGeVector3d up() const;
  // The turn toward a view looking along viewDir (eye into the scene); the
  // identity when viewDir runs along the normal or against it.
  OdGeMatrix3d turnFor(const OdGeVector3d& viewDir) const;

  OdUInt32 subSetAttributes(OdGiDrawableTraits* pTraits) const override;
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  // A copy joining its owner gets a mapper of its own.
  void appendToOwner(OdDbIdPair& idPair, OdDbObject* pOwner, OdDbIdMapping& idMap) override;

private:
  OdGePoint3d m_position;
  OdGeVector3d m_normal = OdGeVector3d::kYAxis;
  OdGeVector3d m_up = OdGeVector3d::kZAxis;
  OdSmartPtr<OdDbEntity> m_attachedEntity;
};
typedef OdSmartPtr<kvnDbBillboard> kvnDbBillboardPtr;

// The entry of one billboard in the billboard dictionary.
class kvnDbBillboardMapper : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbBillboardMapper);

  static constexpr OdInt64 K_LAST_KNOWN_VERSION = 202005281600LL;
  static OdInt64 getVersion() { return K_LAST_KNOWN_VERSION; }

  void setBillboard(OdSmartPtr<kvnDbBillboard> billboard);
  // Null when no billboard is named or it is erased.
  OdSmartPtr<kvnDbBillboard> getBillboard() const;
  OdDbObjectId billboardId() const;

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

private:
  OdDbObjectId m_billboardId;
};
typedef OdSmartPtr<kvnDbBillboardMapper> kvnDbBillboardMapperPtr;

// The billboard dictionary of the drawing, made when missing.
OdDbObjectId kvnGetBillboardDict(OdSmartPtr<OdDbDatabase> db);
// Adds a mapper for a billboard of the drawing under a new UUID.
OdResult kvnAddToBillboardDict(OdSmartPtr<OdDbDatabase> db, OdSmartPtr<kvnDbBillboard> billboard);

#endif
