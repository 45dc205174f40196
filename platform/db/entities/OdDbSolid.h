#ifndef OD_DB_SOLID_H
#define OD_DB_SOLID_H

// Four-cornered planar entities: the 2D solid (corners in the plane of its
// normal, with thickness; the third and fourth corners may coincide for a
// triangle) and the 3D face (four free corners with edge visibility).
#include "OdDbEntity.h"

class OdDbSolid;
class OdDbFace;
typedef OdSmartPtr<OdDbSolid> OdDbSolidPtr;
typedef OdSmartPtr<OdDbFace> OdDbFacePtr;

class OdDbSolid : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbSolid);
  OdDbSolid();
  OdDbSolid(const OdGePoint3d& pt0, const OdGePoint3d& pt1, const OdGePoint3d& pt2, const OdGePoint3d& pt3);
  OdDbSolid(const OdGePoint3d& pt0, const OdGePoint3d& pt1, const OdGePoint3d& pt2);

  // Index 0..3; eInvalidIndex otherwise.
  OdResult getPointAt(OdUInt16 index, OdGePoint3d& point) const;
  OdResult setPointAt(OdUInt16 index, const OdGePoint3d& point);
  ODDB_THICKNESS_NORMAL_ACCESSORS;

  ODDB_PLANAR_OVERRIDES;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  ODDB_ENTITY_GEOMETRY_OVERRIDES;
  ODDB_ENTITY_GRIP_POINT_OVERRIDES;

private:
  OdGePoint3d m_points[4];
  double m_thickness = 0.0;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
};

class OdDbFace : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbFace);
  OdDbFace();
  OdDbFace(const OdGePoint3d& pt0, const OdGePoint3d& pt1, const OdGePoint3d& pt2, const OdGePoint3d& pt3,
           bool e0vis = true, bool e1vis = true, bool e2vis = true, bool e3vis = true);

  OdResult getVertexAt(OdUInt16 index, OdGePoint3d& point) const;
  OdResult setVertexAt(OdUInt16 index, const OdGePoint3d& point);
  OdResult isEdgeVisibleAt(OdUInt16 index, bool& visible) const;
  OdResult makeEdgeVisibleAt(OdUInt16 index);
  OdResult makeEdgeInvisibleAt(OdUInt16 index);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  ODDB_ENTITY_GEOMETRY_OVERRIDES;
  ODDB_ENTITY_GRIP_POINT_OVERRIDES;

private:
  OdGePoint3d m_points[4];
  OdUInt16 m_invisibleEdges = 0;  // bit i: edge i hidden
};

#endif
