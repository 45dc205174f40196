#ifndef OD_DB_DIM_ASSOC_H
#define OD_DB_DIM_ASSOC_H

// The association of a dimension with the geometry it measures, as data:
// the dimension and, for each of its points, the snapped object path, the
// snap kind and its parameter. Re-evaluation is done by the associative
// dimension module.
#include "OdDbObject.h"
#include "OdGePoint3d.h"

class OdDbOsnapPointRef;

struct OdDbDimAssocPointRef
{
  OdDbObjectIdArray path;  // the object and the block references above it
  OdInt16 osnapType = 0;   // OdDb::OsnapMode
  OdInt32 subentIndex = 0;
  double param = 0.0;
  OdGePoint3d point;

  bool isEmpty() const { return path.isEmpty(); }
  bool operator==(const OdDbDimAssocPointRef& o) const
  {
    return path == o.path && osnapType == o.osnapType && subentIndex == o.subentIndex && param == o.param &&
           point == o.point;
  }
};

class OdDbDimAssoc : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(OdDbDimAssoc);

  enum PointType
  {
    kXline1Point = 0,
    kXline2Point = 1,
    kOriginPoint = 0,
    kDefiningPoint = 1,
    kXline1Start = 0,
    kXline1End = 1,
    kXline2Start = 2,
    kXline2End = 3,
    kVertexPoint = 2,
    kChordPoint = 0,
    kCenterPoint = 1,
    kFarChordPoint = 1,
    kOverrideCenterPoint = 2,
    kAngLineStart = 2,
    kJogPoint = 3,
    kAngLineEnd = 3,
    kLeaderPoint = 0
  };
  enum { kMaxPointRefs = 4 };

  OdDbObjectId dimObjId() const;
  void setDimObjId(const OdDbObjectId& dimId);
  // Bit i set: point i is associated.
  OdInt32 assocFlag() const;
  OdResult pointRef(int pointIndex, OdDbDimAssocPointRef& ref) const;
  // eInvalidIndex for an index outside 0..3; an empty reference clears the point.
  OdResult setPointRef(int pointIndex, const OdDbDimAssocPointRef& ref);
  // The same from an object-snap reference (null clears the point).
  OdResult setPointRef(int pointIndex, const OdDbOsnapPointRef* ref);

  // Adds the association to the dimension's drawing as the entry
  // "ACAD_DIMASSOC" of its extension dictionary (made when missing),
  // replacing an older association there when asked. eNullPtr for a
  // dimension that is in no drawing, eAlreadyInDb when an association is
  // there and may not be replaced.
  OdResult post(const OdDbObjectId& dimId, OdDbObjectId& assocId, bool replaceOld = true);
  bool isTransSpatial() const;
  void setTransSpatial(bool transSpatial);
  OdInt16 rotatedDimType() const;
  void setRotatedDimType(OdInt16 type);

  // Following the referenced curves (as the associative-dimension module
  // does): when one is modified, each point tied to it is computed again
  // from the curve (start, end, middle, nearest by the stored parameter,
  // the centre of arcs and circles; other snap kinds stay), and the
  // dimension's points are set and its block recomputed. An erased curve
  // leaves the dimension where it is and drops its points' references.
  void modified(const OdDbObject* pObject) override;
  void erased(const OdDbObject* pObject, bool erasing = true) override;

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbDimAssoc();

private:
  OdDbObjectId m_dim;
  OdDbDimAssocPointRef m_refs[kMaxPointRefs];
  OdInt16 m_rotatedType = 0;
  bool m_transSpatial = false;
};
typedef OdSmartPtr<OdDbDimAssoc> OdDbDimAssocPtr;

#endif
