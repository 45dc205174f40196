#ifndef KVN_DB_HELP_POINT_H
#define KVN_DB_HELP_POINT_H

// A help point: a marker (dot, plus, cross or pin, optionally framed by a
// circle and/or a square, as the point display modes give them) drawn in its
// own plane at a size in drawing units. Its record, after the entity data:
//
//   Int64 version 2230025, Double thickness, Point3d origin, Vector3d u,
//   Vector3d v, Double rotation, Double size, UInt8 mode
//
// The version word 2428961 reads like 2230025; a record older than 2230025
// has no mode and takes the drawing's PDMODE.
#include "kvnDbHelpEntity.h"

#include "OdGePlane.h"

class kvnDbHelpPoint : public kvnDbHelpEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbHelpPoint);
  kvnDbHelpPoint();
  kvnDbHelpPoint(const OdGePlane& plane, unsigned int mode, double size);
  ~kvnDbHelpPoint() override;

  static constexpr OdInt64 VER2 = 2230025;
  static constexpr OdInt64 _Version = VER2;
  static constexpr OdInt64 VER1 = 2428961;

  void set(const OdGePlane& plane, unsigned int mode, double size);
  // Axes shorter than 1e-4 leave the point as it is; the size is scaled by
  // the length of u and kept within 0.001 .. 1000.
  void setPlane(const OdGePlane& plane);
  OdGePlane plane() const;
  OdGeVector3d normal() const;
  OdGePoint3d position() const;
  void setPosition(const OdGePoint3d& position);
  double mode() const;
  void setMode(unsigned int mode);
  double size() const;
  void setSize(double size);
  double thickness() const;
  void setThickness(double thickness);
  double ecsRotation() const;
  void setEcsRotation(double rotation);

  bool isPlanar() const override { return true; }
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

  // The property source for "kvnDbHelpPoint" with the property services.
  static void registerPropertySources();
  static void unregisterPropertySources();

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  void subViewportDraw(OdGiViewportDraw* pVd) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints) const override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints, const OdGeMatrix3d& insertionMat) const override;
  bool subIsContentSnappable() const override { return true; }
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
                            const OdGeVector3d& curViewDir, const int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;
  OdResult subGetStretchPoints(OdGePoint3dArray& stretchPoints) const override;
  OdResult subMoveStretchPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;

private:
  double m_thickness = 0.0;
  OdGePlane m_plane;
  double m_ecsRotation = 0.0;
  double m_size = 0.0;
  OdUInt32 m_mode = 0;
};

typedef OdSmartPtr<kvnDbHelpPoint> kvnDbHelpPointPtr;

#endif
