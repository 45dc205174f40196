/*
 * Holds three independent axis factors, with 1 as the neutral value, and combines them by plain
 * multiplication. Conversion to and from a matrix goes through getMatrix() and extractScale(),
 * which need the full OdGeMatrix3d type only where they are defined.
 */
#ifndef OD_GE_SCALE_3D_H
#define OD_GE_SCALE_3D_H

#include "OdGeGbl.h"

class OdGeMatrix3d;

// Scale factors along the three axes.
class OdGeScale3d
{
public:
  OdGeScale3d() : sx(1.0), sy(1.0), sz(1.0) {}
  // Explicit, so that a bare double does not silently turn into a uniform scale.
  explicit OdGeScale3d(double factor) : sx(factor), sy(factor), sz(factor) {}
  OdGeScale3d(double xFactor, double yFactor, double zFactor) : sx(xFactor), sy(yFactor), sz(zFactor) {}

  static const OdGeScale3d kIdentity;

  OdGeScale3d& set(double xFactor, double yFactor, double zFactor) { sx = xFactor; sy = yFactor; sz = zFactor; return *this; }
  // Factors multiply axis by axis, as diagonal matrices do, so the order of two scales does not
  // matter: (2, 3, 1) * (2, 1, 4) gives (4, 3, 4).
  OdGeScale3d operator*(const OdGeScale3d& s) const { return OdGeScale3d(sx * s.sx, sy * s.sy, sz * s.sz); }
  OdGeScale3d operator*(double f) const { return OdGeScale3d(sx * f, sy * f, sz * f); }
  OdGeScale3d& operator*=(const OdGeScale3d& s) { sx *= s.sx; sy *= s.sy; sz *= s.sz; return *this; }
  OdGeScale3d& operator*=(double f) { sx *= f; sy *= f; sz *= f; return *this; }
  // Every index other than 0 and 1 selects sz.
  double operator[](unsigned int i) const { return i == 0 ? sx : (i == 1 ? sy : sz); }
  double& operator[](unsigned int i) { return i == 0 ? sx : (i == 1 ? sy : sz); }
  bool operator==(const OdGeScale3d& s) const { return isEqualTo(s); }
  bool operator!=(const OdGeScale3d& s) const { return !isEqualTo(s); }
  bool isEqualTo(const OdGeScale3d& s, const OdGeTol& tol = OdGeContext::gTol) const;
  bool isProportionalTo(const OdGeScale3d& s, const OdGeTol& tol = OdGeContext::gTol) const;

  // The diagonal scaling matrix.
  void getMatrix(OdGeMatrix3d& m) const;
  // Lengths of the matrix's three axes; all three are negated when the
  // matrix mirrors (negative determinant).
  OdGeScale3d& extractScale(const OdGeMatrix3d& m);
  OdGeScale3d& removeScale(OdGeMatrix3d& m);

  double sx;
  double sy;
  double sz;
};

#endif
