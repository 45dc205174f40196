#ifndef OD_DB_OSNAP_POINT_REF_H
#define OD_DB_OSNAP_POINT_REF_H

// What a point of an associative dimension is tied to: the object snap that
// found it (kind, the snapped sub-entity path and the curve parameter of the
// snap), and the point itself. The dimension association keeps it as an
// OdDbDimAssocPointRef; toDimAssocPointRef/set convert between the two.
//
//   OdDbOsnapPointRefPtr pRef = OdDbOsnapPointRef::createObject();
//   pRef->setOsnapType(OdDb::kOsModeStart);
//   pRef->setMainEntity(OdDbFullSubentPath(curveId, OdDb::kEdgeSubentType, 0));
//   pRef->setNearPointParam(param);
//   pAssoc->setPointRef(0, pRef->toDimAssocPointRef());
#include "OdDb.h"
#include "OdDbSubentPath.h"
#include "OdGePoint3d.h"
#include "OdRxObject.h"

struct OdDbDimAssocPointRef;

class OdDbPointRef : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbPointRef);

protected:
  OdDbPointRef() = default;
};
typedef OdSmartPtr<OdDbPointRef> OdDbPointRefPtr;

class OdDbOsnapPointRef : public OdDbPointRef
{
public:
  ODRX_DECLARE_MEMBERS(OdDbOsnapPointRef);

  OdDb::OsnapMode osnapType() const { return m_osnapType; }
  void setOsnapType(OdDb::OsnapMode type) { m_osnapType = type; }
  // The snapped object: ids from the outermost block reference to the
  // entity, with the snapped sub-entity.
  const OdDbFullSubentPath& mainEntity() const { return m_main; }
  void setMainEntity(const OdDbFullSubentPath& path) { m_main = path; }
  // The second object of an intersection snap.
  const OdDbFullSubentPath& intersectEntity() const { return m_intersect; }
  void setIntersectEntity(const OdDbFullSubentPath& path) { m_intersect = path; }
  // The curve parameter of the snap (near, end and start snaps).
  double nearPointParam() const { return m_param; }
  void setNearPointParam(double param) { m_param = param; }
  const OdGePoint3d& point() const { return m_point; }
  void setPoint(const OdGePoint3d& point) { m_point = point; }

  // The form the dimension association files; and back. That form keeps
  // neither the intersection entity nor the sub-entity kind (an edge is assumed).
  OdDbDimAssocPointRef toDimAssocPointRef() const;
  void set(const OdDbDimAssocPointRef& ref);

  void copyFrom(const OdRxObject* pSource) override;

protected:
  OdDbOsnapPointRef() = default;

private:
  OdDb::OsnapMode m_osnapType = OdDb::kOsModeEnd;
  OdDbFullSubentPath m_main;
  OdDbFullSubentPath m_intersect;
  double m_param = 0.0;
  OdGePoint3d m_point;
};
typedef OdSmartPtr<OdDbOsnapPointRef> OdDbOsnapPointRefPtr;

#endif
