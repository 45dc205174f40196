#ifndef OD_DB_ENTITY_INTERSECTION_PE_H
#define OD_DB_ENTITY_INTERSECTION_PE_H

// Intersections of two entities. The run-time class is registered with the
// database classes; its instance for the standard entities is attached to
// OdDbEntity by the built-in module "ExEntityIntersection" while the module
// is loaded:
//
//   odrxDynamicLinker()->loadModule(OD_T("ExEntityIntersection"), false);
//   OdDbEntityIntersectionPEPtr pX = OdDbEntityIntersectionPE::cast(pLine);
//   pX->intersectWith(pLine, pCircle, OdDb::kOnBothOperands, points);
//
// The base class computes the standard entities (line, ray, xline, arc,
// circle, ellipse, lightweight polyline, 2D/3D polyline, spline, in any pair):
// - kOnBothOperands: points on both entities; kExtendThis: the first entity
//   extended (a line to its infinite line, an arc or elliptical arc to its
//   full curve); kExtendArg: the second extended; kExtendBoth: both. Rays,
//   xlines and closed curves are what they are; polylines and splines are not
//   extended.
// - Parallel or coincident pieces give no points; a tangency gives one.
// - The projected form intersects the projections of both entities onto the
//   plane (along its normal) and answers the matching points on the first
//   entity.
// Points are appended (nothing is cleared), each once. A pair with an entity
// that is not a supported curve gives eNotApplicable and no points.
#include "OdDbEntity.h"
#include "OdRxObject.h"

class OdDbEntityIntersectionPE : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(OdDbEntityIntersectionPE);

  virtual OdResult intersectWith(const OdDbEntity* pThisEnt, const OdDbEntity* pEnt, OdDb::Intersect intType,
                                 const OdGePlane& projPlane, OdGePoint3dArray& points,
                                 OdGsMarker thisGsMarker = 0, OdGsMarker otherGsMarker = 0) const;
  virtual OdResult intersectWith(const OdDbEntity* pThisEnt, const OdDbEntity* pEnt, OdDb::Intersect intType,
                                 OdGePoint3dArray& points, OdGsMarker thisGsMarker = 0,
                                 OdGsMarker otherGsMarker = 0) const;
  // The points where the outlines of the two geometric extents cross (each
  // box projected onto the plane first): eInvalidExtents when an entity has
  // no extents, eNoIntersections when the boxes do not overlap.
  virtual OdResult boundingBoxIntersectWith(const OdDbEntity* pThisEnt, const OdDbEntity* pEnt,
                                            OdDb::Intersect intType, const OdGePlane& projPlane,
                                            OdGePoint3dArray& points, OdGsMarker thisGsMarker = 0,
                                            OdGsMarker otherGsMarker = 0) const;
  virtual OdResult boundingBoxIntersectWith(const OdDbEntity* pThisEnt, const OdDbEntity* pEnt,
                                            OdDb::Intersect intType, OdGePoint3dArray& points,
                                            OdGsMarker thisGsMarker = 0, OdGsMarker otherGsMarker = 0) const;
};
typedef OdSmartPtr<OdDbEntityIntersectionPE> OdDbEntityIntersectionPEPtr;

#endif
