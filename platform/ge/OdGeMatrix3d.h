#ifndef OD_GE_MATRIX_3D_H
#define OD_GE_MATRIX_3D_H

#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

class OdGeLine3d;
class OdGePlane;
class OdGePlanarEnt;
class OdGeScale3d;

// Affine transformation of space: entry[row][column], points are column
// vectors (p' = M * p), so the translation is the last column.
class OdGeMatrix3d
{
public:
  OdGeMatrix3d();

  static const OdGeMatrix3d kIdentity;

  OdGeMatrix3d& setToIdentity();
  bool isIdentity(const OdGeTol& tol = OdGeContext::gTol) const;

  double operator()(unsigned int row, unsigned int column) const { return entry[row][column]; }
  double& operator()(unsigned int row, unsigned int column) { return entry[row][column]; }
  const double* operator[](unsigned int row) const { return entry[row]; }
  double* operator[](unsigned int row) { return entry[row]; }

  OdGeMatrix3d operator*(const OdGeMatrix3d& m) const;
  OdGeMatrix3d& operator*=(const OdGeMatrix3d& m) { return postMultBy(m); }
  // this = this * right: right is applied first.
  OdGeMatrix3d& postMultBy(const OdGeMatrix3d& right);
  // this = left * this: left is applied after this.
  OdGeMatrix3d& preMultBy(const OdGeMatrix3d& left);
  OdGeMatrix3d& setToProduct(const OdGeMatrix3d& a, const OdGeMatrix3d& b);

  // Inverse; a singular matrix reports eInvalidInput through
  // OdGeContext::gErrorFunc (the default throws OdError) and, should the
  // handler return, yields the matrix unchanged.
  OdGeMatrix3d inverse(const OdGeTol& tol = OdGeContext::gTol) const;
  // Inverse without the error report: false (and result untouched) when singular.
  bool inverse(OdGeMatrix3d& result, double tol) const;
  OdGeMatrix3d& invert();
  bool isSingular(const OdGeTol& tol = OdGeContext::gTol) const;
  double det() const;
  OdGeMatrix3d& transposeIt();
  OdGeMatrix3d transpose() const;

  bool operator==(const OdGeMatrix3d& m) const { return isEqualTo(m); }
  bool operator!=(const OdGeMatrix3d& m) const { return !isEqualTo(m); }
  // Entry by entry: the linear part within tol.equalVector, the translation
  // column within tol.equalPoint, the last row exactly within equalVector.
  bool isEqualTo(const OdGeMatrix3d& m, const OdGeTol& tol = OdGeContext::gTol) const;

  // Axes mutually perpendicular, of equal non-zero length, last row (0 0 0 1).
  bool isUniScaledOrtho(const OdGeTol& tol = OdGeContext::gTol) const;
  // Axes mutually perpendicular and of non-zero length, last row (0 0 0 1).
  bool isScaledOrtho(const OdGeTol& tol = OdGeContext::gTol) const;
  bool isPerspective(const OdGeTol& tol = OdGeContext::gTol) const;
  // Largest length of the three axes.
  double scale() const;
  // Largest absolute entry.
  double norm() const;

  // Columns 0, 1, 2 are the axes, column 3 the origin.
  OdGeMatrix3d& setCoordSystem(const OdGePoint3d& origin, const OdGeVector3d& xAxis,
    const OdGeVector3d& yAxis, const OdGeVector3d& zAxis);
  void getCoordSystem(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis,
    OdGeVector3d& zAxis) const;
  OdGePoint3d getCsOrigin() const;
  OdGeVector3d getCsXAxis() const;
  OdGeVector3d getCsYAxis() const;
  OdGeVector3d getCsZAxis() const;

  OdGeMatrix3d& setTranslation(const OdGeVector3d& v);
  OdGeVector3d translation() const;
  OdGeVector3d getTranslation() const { return translation(); }

  OdGeMatrix3d& setToTranslation(const OdGeVector3d& v);
  OdGeMatrix3d& setToRotation(double angle, const OdGeVector3d& axis,
    const OdGePoint3d& center = OdGePoint3d::kOrigin);
  OdGeMatrix3d& setToScaling(double scale, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  OdGeMatrix3d& setToScaling(const OdGeScale3d& scale, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  // Point reflection through the point.
  OdGeMatrix3d& setToMirroring(const OdGePoint3d& mirrorPoint);
  // Reflection in the plane.
  OdGeMatrix3d& setToMirroring(const OdGePlane& mirrorPlane);
  // Half-turn about the line.
  OdGeMatrix3d& setToMirroring(const OdGeLine3d& mirrorLine);
  // Parallel projection onto the plane along projectDir.
  OdGeMatrix3d& setToProjection(const OdGePlane& projectionPlane, const OdGeVector3d& projectDir);
  // Maps the plane's coordinate system onto the world: the arbitrary-axis
  // frame of the normal at the origin, or the plane's own frame.
  OdGeMatrix3d& setToPlaneToWorld(const OdGeVector3d& normal);
  OdGeMatrix3d& setToPlaneToWorld(const OdGePlanarEnt& plane);
  OdGeMatrix3d& setToWorldToPlane(const OdGeVector3d& normal);
  OdGeMatrix3d& setToWorldToPlane(const OdGePlanarEnt& plane);
  // Maps the first coordinate system onto the second.
  OdGeMatrix3d& setToAlignCoordSys(const OdGePoint3d& fromOrigin, const OdGeVector3d& fromXAxis,
    const OdGeVector3d& fromYAxis, const OdGeVector3d& fromZAxis, const OdGePoint3d& toOrigin,
    const OdGeVector3d& toXAxis, const OdGeVector3d& toYAxis, const OdGeVector3d& toZAxis);

  static OdGeMatrix3d translation(const OdGeVector3d& v);
  static OdGeMatrix3d rotation(double angle, const OdGeVector3d& axis,
    const OdGePoint3d& center = OdGePoint3d::kOrigin);
  static OdGeMatrix3d scaling(double scale, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  static OdGeMatrix3d scaling(const OdGeScale3d& scale, const OdGePoint3d& center = OdGePoint3d::kOrigin);
  static OdGeMatrix3d mirroring(const OdGePoint3d& mirrorPoint);
  static OdGeMatrix3d mirroring(const OdGePlane& mirrorPlane);
  static OdGeMatrix3d mirroring(const OdGeLine3d& mirrorLine);
  static OdGeMatrix3d projection(const OdGePlane& projectionPlane, const OdGeVector3d& projectDir);
  static OdGeMatrix3d planeToWorld(const OdGeVector3d& normal);
  static OdGeMatrix3d planeToWorld(const OdGePlanarEnt& plane);
  static OdGeMatrix3d worldToPlane(const OdGeVector3d& normal);
  static OdGeMatrix3d worldToPlane(const OdGePlanarEnt& plane);
  static OdGeMatrix3d alignCoordSys(const OdGePoint3d& fromOrigin, const OdGeVector3d& fromXAxis,
    const OdGeVector3d& fromYAxis, const OdGeVector3d& fromZAxis, const OdGePoint3d& toOrigin,
    const OdGeVector3d& toXAxis, const OdGeVector3d& toYAxis, const OdGeVector3d& toZAxis);

  // The arbitrary-axis rule of drawings for a plane's unit normal N: when
  // |Nx| < 1/64 and |Ny| < 1/64 the X axis is Wy x N, otherwise Wz x N
  // (normalised); the Y axis is N x X.
  static void arbitraryAxes(const OdGeVector3d& normal, OdGeVector3d& xAxis, OdGeVector3d& yAxis);

  double entry[4][4];
};

#endif
