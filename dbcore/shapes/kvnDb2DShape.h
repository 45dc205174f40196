#ifndef KVN_DB_2D_SHAPE_H
#define KVN_DB_2D_SHAPE_H
// Planar outlines kept in a plane's parameters: the 2D shape (a 2D composite
// curve with one curve entity per piece) and the rectangle built on it.
#include "OdDbCurve.h"
#include "OdGeCompositeCurve2d.h"
#include "OdGeMatrix2d.h"
#include "OdGePlane.h"
#include "OdAnsiString.h"

class kvnDb2DShape : public OdDbCurve
{
public:
  ODDB_DECLARE_MEMBERS(kvnDb2DShape);
  kvnDb2DShape();

  void setGeCurve(const OdSharedPtr<OdGeCompositeCurve2d>& curve, const OdGePlane& plane);
  const OdSharedPtr<OdGeCompositeCurve2d>& geCurve() const { return m_curve; }
  const OdGePlane& plane() const;
  int numCurves() const;
  // Sub-curve index from 0; OdError_InvalidIndex outside the count.
  OdSmartPtr<OdDbCurve> Curve(int index) const;
  void setType(const OdAnsiString& type);
  const OdAnsiString& typeTag() const { return m_type; }

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

  ODDB_CURVE_PARAM_OVERRIDES
  // The outline placed into the plane (a new curve the caller owns).
  OdResult getOdGeCurve(OdGeCurve3d*& curve, const OdGeTol& tol = OdGeContext::gTol) const override;
  int findVertexIndex(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  // Fields 2 to 5 of the layout; eInvalidInput for a newer version or a zero axis.
  OdResult readShapeFields(OdDbDwgFiler* filer);
  OdResult dwgInFields_20211018_1111(OdDbDwgFiler* filer);
  // The plane's coordinate system as a matrix from plane parameters to world.
  OdGeMatrix3d planeMatrix() const;

  OdGePlane m_plane;

private:
  void rebuildSubCurves();
  OdResult derivative(double param, int order, OdGeVector3d& deriv) const;

  OdSharedPtr<OdGeCompositeCurve2d> m_curve;
  OdArray<OdSmartPtr<OdDbCurve>> m_subCurves;
  OdAnsiString m_type;
};

class kvnDb2DRect : public kvnDb2DShape
{
public:
  ODDB_DECLARE_MEMBERS(kvnDb2DRect);
  kvnDb2DRect();

  // False (nothing changed) for a zero direction.
  bool construct(const OdGePoint2d& origin, const OdGeVector2d& xDir, const OdGeVector2d& yDir, double width,
                 double height, const OdGePlane& plane);

  OdGePoint2d getOrigin() const;
  void setOrigin(const OdGePoint2d& origin);
  double getWidth() const;
  // A size of zero would lose the edge's direction: refused.
  void setWidth(double width);
  double getHeight() const;
  void setHeight(double height);
  double getRotation() const;
  void setRotation(double angle);
  double getElevation() const;
  void setElevation(double z);
  double getPerimeter() const;
  OdResult getArea(double& area) const override;
  // Corner i in plane parameters; indices wrap modulo 4.
  OdGePoint2d getVertex2d(int i) const;
  OdGeVector2d xEdge() const;
  OdGeVector2d yEdge() const;

  OdResult subTransformBy(const OdGeMatrix2d& xform);

  static void registerPropertiesSource();
  static void unregisterPropertiesSource();

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

protected:
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subExplode(OdRxObjectPtrArray& entitySet) const override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints, const OdGeMatrix3d& insertionMat) const override;
  OdResult subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                             const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                             OdGePoint3dArray& snapPoints) const override;
  bool subIsContentSnappable() const override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
                            const OdGeVector3d& curViewDir, const int bitFlags) const override;
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;
  OdResult subGetStretchPoints(OdGePoint3dArray& stretchPoints) const override;
  OdResult subMoveStretchPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;

private:
  void fixYAxis(const OdGeVector2d& xAxis, OdGeVector2d& yAxis);
  // Takes the corner and edges as they are and rebuilds the outline.
  void setEdges(const OdGePoint2d& origin, const OdGeVector2d& x, const OdGeVector2d& y);
  OdResult readRectFields(OdDbDwgFiler* filer);
  OdGePoint3d worldCorner(int i) const;

  OdGePoint2d m_origin;
  OdGeVector2d m_xEdge;
  OdGeVector2d m_yEdge;
};

typedef OdSmartPtr<kvnDb2DShape> kvnDb2DShapePtr;
typedef OdSmartPtr<kvnDb2DRect> kvnDb2DRectPtr;

#endif
