/*
 * Declares the 3x3 matrix type for plane geometry, with its entries open to direct access. Methods
 * that return a reference change the matrix in place and can be chained, while those that return a
 * matrix by value leave their operand alone. Tests take a tolerance that defaults to the global
 * one.
 */
#ifndef OD_GE_MATRIX_2D_H
#define OD_GE_MATRIX_2D_H

#include "OdGePoint2d.h"
#include "OdGeVector2d.h"

// Used only by reference here, so the header does not need the full line class.
class OdGeLine2d;

// Affine transformation of the plane: entry[row][column], points are column
// vectors (p' = M * p), so the translation is the last column.
class OdGeMatrix2d
{
public:
  OdGeMatrix2d();

  static const OdGeMatrix2d kIdentity;

  OdGeMatrix2d& setToIdentity();
  bool isIdentity(const OdGeTol& tol = OdGeContext::gTol) const;

  // Indices are not checked: row and column must be 0, 1 or 2.
  double operator()(unsigned int row, unsigned int column) const { return entry[row][column]; }
  double& operator()(unsigned int row, unsigned int column) { return entry[row][column]; }
  // Returns a pointer to a whole row, so m[1][2] is the y translation.
  const double* operator[](unsigned int row) const { return entry[row]; }
  double* operator[](unsigned int row) { return entry[row]; }

  OdGeMatrix2d operator*(const OdGeMatrix2d& m) const;
  OdGeMatrix2d& operator*=(const OdGeMatrix2d& m) { return postMultBy(m); }
  // this = this * right: right acts on a point first.
  OdGeMatrix2d& postMultBy(const OdGeMatrix2d& right);
  // this = left * this: left acts on a point last.
  OdGeMatrix2d& preMultBy(const OdGeMatrix2d& left);
  OdGeMatrix2d& setToProduct(const OdGeMatrix2d& a, const OdGeMatrix2d& b);

  // Singular matrices are reported as by OdGeMatrix3d::inverse.
  OdGeMatrix2d inverse() const;
  // Reports nothing: returns false and leaves result untouched when |det| is not above tol.
  bool inverse(OdGeMatrix2d& result, double tol) const;
  OdGeMatrix2d& invert();
  bool isSingular(const OdGeTol& tol = OdGeContext::gTol) const;
  double det() const;
  OdGeMatrix2d& transposeIt();
  OdGeMatrix2d transpose() const;

  // Compares within the global tolerance, so equality is not transitive and does not suit hashing
  // or ordering.
  bool operator==(const OdGeMatrix2d& m) const { return isEqualTo(m); }
  bool operator!=(const OdGeMatrix2d& m) const { return !isEqualTo(m); }
  bool isEqualTo(const OdGeMatrix2d& m, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isUniScaledOrtho(const OdGeTol& tol = OdGeContext::gTol) const;
  bool isScaledOrtho(const OdGeTol& tol = OdGeContext::gTol) const;
  double scale() const;

  OdGeMatrix2d& setCoordSystem(const OdGePoint2d& origin, const OdGeVector2d& xAxis, const OdGeVector2d& yAxis);
  void getCoordSystem(OdGePoint2d& origin, OdGeVector2d& xAxis, OdGeVector2d& yAxis) const;

  // Replaces only the last column and keeps the linear part; setToTranslation resets the rest to
  // the identity.
  OdGeMatrix2d& setTranslation(const OdGeVector2d& v);
  OdGeVector2d translation() const;
  OdGeVector2d getTranslation() const { return translation(); }

  OdGeMatrix2d& setToTranslation(const OdGeVector2d& v);
  // The angle is in radians; a positive one turns the X axis towards the Y axis.
  OdGeMatrix2d& setToRotation(double angle, const OdGePoint2d& center = OdGePoint2d::kOrigin);
  OdGeMatrix2d& setToScaling(double scale, const OdGePoint2d& center = OdGePoint2d::kOrigin);
  OdGeMatrix2d& setToMirroring(const OdGePoint2d& mirrorPoint);
  OdGeMatrix2d& setToMirroring(const OdGeLine2d& mirrorLine);
  OdGeMatrix2d& setToAlignCoordSys(const OdGePoint2d& fromOrigin, const OdGeVector2d& fromXAxis,
    const OdGeVector2d& fromYAxis, const OdGePoint2d& toOrigin, const OdGeVector2d& toXAxis,
    const OdGeVector2d& toYAxis);

  static OdGeMatrix2d translation(const OdGeVector2d& v);
  static OdGeMatrix2d rotation(double angle, const OdGePoint2d& center = OdGePoint2d::kOrigin);
  static OdGeMatrix2d scaling(double scale, const OdGePoint2d& center = OdGePoint2d::kOrigin);
  static OdGeMatrix2d mirroring(const OdGePoint2d& mirrorPoint);
  static OdGeMatrix2d mirroring(const OdGeLine2d& mirrorLine);
  static OdGeMatrix2d alignCoordSys(const OdGePoint2d& fromOrigin, const OdGeVector2d& fromXAxis,
    const OdGeVector2d& fromYAxis, const OdGePoint2d& toOrigin, const OdGeVector2d& toXAxis,
    const OdGeVector2d& toYAxis);

  // Public and writable, so nothing enforces a last row of 0 0 1; isScaledOrtho tests for it.
  double entry[3][3];
};

#endif
