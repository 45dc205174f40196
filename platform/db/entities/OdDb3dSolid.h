#ifndef OD_DB_3D_SOLID_H
#define OD_DB_3D_SOLID_H

// Entities of solid modelling kept as data: an opaque modeller data block
// (the bytes another modelling library wrote), its placement and its local
// bounding box. Nothing here models solids; transforms compose the
// placement and the extents are the transformed box. The box is known for
// the simple solids made here (box, frustum, sphere) and for data whose
// box the writer set (setModelerData with extents).
#include "OdDbEntity.h"
#include "OdGeDoubleArray.h"

// The data shared by these classes.
class OdDbModelerGeometryData
{
public:
  enum Primitive
  {
    kNoPrimitive = 0,
    kBox = 1,
    kFrustum = 2,
    kSphere = 3,
    kPyramid = 4
  };

  OdBinaryData bytes;
  OdGeMatrix3d placement;
  OdGeExtents3d localExtents;  // invalid when unknown
  OdInt16 primitive = kNoPrimitive;
  OdGeDoubleArray parameters;  // of the primitive
  OdInt16 uIsolines = 0, vIsolines = 0;

  bool isNull() const { return bytes.isEmpty() && primitive == kNoPrimitive; }
  void clear();
  OdResult transformBy(const OdGeMatrix3d& xform);
  OdResult extents(OdGeExtents3d& result) const;
  void dwgOut(OdDbDwgFiler* pFiler) const;
  OdResult dwgIn(OdDbDwgFiler* pFiler);
  void dxfOut(OdDbDxfFiler* pFiler) const;
  OdResult dxfIn(OdDbDxfFiler* pFiler);
};

#define ODDB_MODELER_GEOMETRY_MEMBERS(ClassName)                                                    \
public:                                                                                            \
  bool isNull() const;                                                                             \
  OdBinaryData modelerData() const;                                                                \
  /* The data block and, when known, its bounding box in its own coordinates. */                   \
  void setModelerData(const OdBinaryData& data, const OdGeExtents3d& localExtents = OdGeExtents3d()); \
  OdGeMatrix3d placement() const;                                                                  \
  const OdDbModelerGeometryData& geometryData() const;                                             \
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;                                             \
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;                                          \
  OdResult dxfInFields(OdDbDxfFiler* pFiler) override;                                             \
  void dxfOutFields(OdDbDxfFiler* pFiler) const override;                                          \
                                                                                                   \
protected:                                                                                         \
  ClassName();                                                                                     \
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;                                     \
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;                                             \
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;                               \
  OdDbModelerGeometryData m_geometry

class OdDb3dSolid : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDb3dSolid);

  // Simple solids centred on the origin (positive sizes; eInvalidInput).
  OdResult createBox(double xLen, double yLen, double zLen);
  // Frustum along z of the given height; base radii x/y and top x radius.
  OdResult createFrustum(double height, double xRadius, double yRadius, double topXRadius);
  OdResult createSphere(double radius);
  // Pyramid along z of the given height with 3 to 1024 sides; base and top
  // circumradii (a top radius of 0 makes a point).
  OdResult createPyramid(double height, int sides, double radius, double topRadius = 0.0);
  // The volume of the simple solids (eNotApplicable for other data).
  OdResult getVolume(double& volume) const;

  ODDB_MODELER_GEOMETRY_MEMBERS(OdDb3dSolid);
};
typedef OdSmartPtr<OdDb3dSolid> OdDb3dSolidPtr;

class OdDbRegion : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbRegion);
  ODDB_MODELER_GEOMETRY_MEMBERS(OdDbRegion);
};
typedef OdSmartPtr<OdDbRegion> OdDbRegionPtr;

class OdDbBody : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbBody);
  ODDB_MODELER_GEOMETRY_MEMBERS(OdDbBody);
};
typedef OdSmartPtr<OdDbBody> OdDbBodyPtr;

class OdDbSurface : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(OdDbSurface);

  OdInt16 uIsolineDensity() const;
  void setUIsolineDensity(OdInt16 density);
  OdInt16 vIsolineDensity() const;
  void setVIsolineDensity(OdInt16 density);

  ODDB_MODELER_GEOMETRY_MEMBERS(OdDbSurface);
};
typedef OdSmartPtr<OdDbSurface> OdDbSurfacePtr;

class OdDbSweptSurface : public OdDbSurface
{
public:
  ODDB_DECLARE_MEMBERS(OdDbSweptSurface);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbSweptSurface();
};
typedef OdSmartPtr<OdDbSweptSurface> OdDbSweptSurfacePtr;

class OdDbNurbSurface : public OdDbSurface
{
public:
  ODDB_DECLARE_MEMBERS(OdDbNurbSurface);

  ODDB_DECLARE_FILING_OVERRIDES;

protected:
  OdDbNurbSurface();
};
typedef OdSmartPtr<OdDbNurbSurface> OdDbNurbSurfacePtr;

#endif
