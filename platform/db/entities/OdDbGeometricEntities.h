#ifndef OD_DB_GEOMETRIC_ENTITIES_H
#define OD_DB_GEOMETRIC_ENTITIES_H

// Registration of the geometric standard entities (lines, curves,
// polylines, splines, texts, hatches, block references and attributes,
// lights, raster images, viewports) and the small helpers their files
// share: the pseudo-constructor, the class definition macro, list filing
// and OCS conversions.
#include "OdDbAccessors.h"
#include "OdDbDxfFiler.h"
#include "OdDbFiler.h"
#include "OdDbObject.h"
#include "OdRxClass.h"
#include "OdGeMatrix3d.h"
#include "OdGePoint2dArray.h"
#include "OdGePoint3dArray.h"
#include "OdGeDoubleArray.h"
#include "OdGeCurve3d.h"
#include "OdGeExtents3d.h"

// Registers every class of the set (classes already registered are left
// alone) and removes them again, children before parents.
void odDbRegisterGeometricEntities();
void odDbUnregisterGeometricEntities();

#define ODDB_DEFINE_STANDARD_CLASS(ClassName, ParentClass, szDxfName)                             \
  ODRX_DEFINE_MEMBERS_EX(ClassName, ParentClass, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT,         \
                         OdDb::kMReleaseCurrent, 0, OD_T(szDxfName), ODDB_STANDARD_APP_NAME)

class OdGeNurbCurve3d;
class OdGePlane;

namespace OdDbEntityFiling
{
// Lists are an Int32 count followed by the entries. Reads return false (and
// set the filer error) on a negative or absurd count.
bool rdCount(OdDbDwgFiler* pFiler, OdInt32& count);
void wrPoint3dArray(OdDbDwgFiler* pFiler, const OdGePoint3dArray& points);
bool rdPoint3dArray(OdDbDwgFiler* pFiler, OdGePoint3dArray& points);
void wrPoint2dArray(OdDbDwgFiler* pFiler, const OdGePoint2dArray& points);
bool rdPoint2dArray(OdDbDwgFiler* pFiler, OdGePoint2dArray& points);
void wrDoubleArray(OdDbDwgFiler* pFiler, const OdGeDoubleArray& values);
bool rdDoubleArray(OdDbDwgFiler* pFiler, OdGeDoubleArray& values);
void wrMatrix(OdDbDwgFiler* pFiler, const OdGeMatrix3d& m);
OdGeMatrix3d rdMatrix(OdDbDwgFiler* pFiler);
// Every class files a version word before its own fields; a newer one is refused.
bool rdVersion(OdDbDwgFiler* pFiler, OdInt16 maxVersion, const OdChar* className);
// The same, keeping the version read for the fields that came later.
bool rdVersion(OdDbDwgFiler* pFiler, OdInt16 maxVersion, const OdChar* className, OdInt16& version);
// The check of rdVersion on a version word read otherwise (with the fields
// after it): false, the filer's error set, for one not known.
bool knownVersion(OdDbDwgFiler* pFiler, OdInt16 version, OdInt16 maxVersion, const OdChar* className);
// eOk, or the filer's error.
inline OdResult status(OdDbDwgFiler* pFiler) { return pFiler->filerStatus(); }
// Reads one subclass section: checks its marker, then hands each item's
// group code to onItem until the next marker, embedded object or extended
// data. Items onItem does not know are skipped.
template <class F>
OdResult rdDxfSection(OdDbDxfFiler* pFiler, const OdChar* marker, F onItem)
{
  if (!pFiler->atSubclassData(marker))
    return eBadSubclassMarker;
  while (!pFiler->atEOF())
  {
    const int code = pFiler->nextItem();
    if (code == 100 || code == 101 || code == -3 || code == 1001)
    {
      pFiler->pushBackItem();
      break;
    }
    const OdResult res = onItem(code);
    if (res != eOk)
      return res;
  }
  return pFiler->filerStatus();
}
// The name of a symbol table record (empty for a null or unreadable id).
OdString recordName(const OdDbObjectId& id);
// The record of that name in a symbol table of the filer's database; an
// empty name gives the null id. eKeyNotFound when there is no such record,
// eNoDatabase without a database.
OdResult recordByName(OdDbDxfFiler* pFiler, OdDbObjectId tableId, const OdString& name, OdDbObjectId& id);
// The text style a DXF section names, when it names one (looked up in the
// filer's database, else in the object's); style is left alone otherwise.
OdResult textStyleByName(OdDbDxfFiler* pFiler, const OdDbObject* pObj, bool named, const OdString& name,
                         OdDbObjectId& style);
} // namespace OdDbEntityFiling

// Curve operations answered by a geometry curve whose parameters are the
// entity's own (circles, arcs, ellipses, splines).
namespace OdDbGeCurveOps
{
OdResult pointAtParam(const OdGeCurve3d& c, double param, OdGePoint3d& p);
// eInvalidInput when the point is not on the curve.
OdResult paramAtPoint(const OdGeCurve3d& c, const OdGePoint3d& p, double& param);
OdResult distAtParam(const OdGeCurve3d& c, double param, double& dist);
OdResult paramAtDist(const OdGeCurve3d& c, double dist, double& param);
OdResult firstDeriv(const OdGeCurve3d& c, double param, OdGeVector3d& d);
OdResult secondDeriv(const OdGeCurve3d& c, double param, OdGeVector3d& d);
OdResult closestPoint(const OdGeCurve3d& c, const OdGePoint3d& given, OdGePoint3d& p);
} // namespace OdDbGeCurveOps

namespace OdDbEntityGeom
{
// The object coordinate system of a normal (arbitrary axis rule).
OdGeMatrix3d ocsToWorld(const OdGeVector3d& normal);
OdGeMatrix3d worldToOcs(const OdGeVector3d& normal);
OdGePoint3d toWcs(const OdGePoint3d& ocsPoint, const OdGeVector3d& normal);
OdGePoint3d toOcs(const OdGePoint3d& wcsPoint, const OdGeVector3d& normal);
OdGePoint3d toWcs(const OdGePoint2d& ocsPoint, double elevation, const OdGeVector3d& normal);
// The angle of a direction in the OCS of normal (from its x axis).
double ocsAngle(const OdGeVector3d& direction, const OdGeVector3d& normal);
// A unit direction in the OCS of normal at an angle.
OdGeVector3d ocsDirection(double angle, const OdGeVector3d& normal);
// The direction or its reverse, the one a text along it reads left to right
// in the OCS of normal (an OCS angle in (-90, 90] degrees).
OdGeVector3d readingDirection(const OdGeVector3d& direction, const OdGeVector3d& normal);
// Angle in [0, 2pi).
double normalizeAngle(double angle);
// The plane through origin across normal, as getPlane gives it (kPlanar, eOk).
OdResult planeThrough(const OdGePoint3d& origin, const OdGeVector3d& normal, OdGePlane& plane,
                      OdDb::Planarity& planarity);
// Uniform scaling with orthogonal axes (mirror allowed).
bool isUniform(const OdGeMatrix3d& xform);
// The transformed unit normal of a plane (the image of its axes' cross product).
OdGeVector3d transformNormal(const OdGeMatrix3d& xform, const OdGeVector3d& normal);
// How a planar polyline of bulges and widths maps under a transform: the new
// normal (reversed by a mirror, which negates the bulges), the matrix into
// the new OCS, and whether the map is uniform (widths and thickness scale).
struct PlaneMap
{
  OdGeVector3d normal;
  OdGeMatrix3d toOcs;
  bool mirrored = false;
  bool uniform = false;
  double scale = 1.0;
};
// eCannotScaleNonUniformly for arcs under a map that is not uniform.
OdResult planeMapOf(const OdGeMatrix3d& xform, const OdGeVector3d& normal, bool hasArcs, PlaneMap& map);
// A vertex's bulge and widths under the map.
template <class Vertex> void mapBulgeVertex(Vertex& v, const PlaneMap& map)
{
  if (map.mirrored)
    v.bulge = -v.bulge;
  if (map.uniform)
  {
    v.startWidth *= map.scale;
    v.endWidth *= map.scale;
  }
}
// Adds the extents of the elliptical arc center + u cos t + v sin t for t
// from startAng to endAng (endAng >= startAng); circles have |u| = |v|.
void addArcExtents(OdGeExtents3d& ext, const OdGePoint3d& center, const OdGeVector3d& u, const OdGeVector3d& v,
                   double startAng, double endAng);
// The arc of a bulge (tangent of a quarter of the included angle) between
// two OCS points: centre, radius, angle of p1 from the centre and the signed
// sweep (positive counter-clockwise).
void bulgeArc(const OdGePoint2d& p1, const OdGePoint2d& p2, double bulge, OdGePoint2d& center, double& radius,
              double& startAng, double& sweep);
// The arc of a bulge between two points in the plane of unitNormal: centre,
// radius, and the unit vector from the centre to p1 (sweep = 4 atan(bulge)).
void bulgeArc3d(const OdGePoint3d& p1, const OdGePoint3d& p2, double bulge, const OdGeVector3d& unitNormal,
                OdGePoint3d& center, double& radius, OdGeVector3d& startDir);
// The exact NURBS curve of a polyline with bulges (degree 1 without arcs,
// rational quadratic with them); vertices in WCS, the closing segment
// included when closed. Null for fewer than two vertices. Owned by the caller.
OdGeNurbCurve3d* nurbsOfBulgePolyline(const OdGePoint3dArray& points, const OdGeDoubleArray& bulges,
                                             bool closed, const OdGeVector3d& unitNormal);
} // namespace OdDbEntityGeom

#endif
