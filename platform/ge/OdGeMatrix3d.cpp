/*
 * Implements the 4x4 matrices that transform space, and the three-factor scale that can be taken
 * out of them or turned into one. Inversion and the singularity test share one elimination
 * routine, while the determinant runs its own. The geometric setters first fill the linear part
 * and then derive the last column from a point that must stay fixed, so the order of those steps
 * matters. Frames of planes are built as plane-to-world matrices, and the opposite direction is
 * obtained by transposing them. The static functions apply the matching setter to a temporary.
 */
#include "OdGeMatrix3d.h"
#include "OdGeScale3d.h"
#include "OdGePlane.h"
#include "OdGeLine3d.h"
#include "OdGeMathPrivate.h"
#include "OdGeRotationRows.h"

#include <cmath>
#include <cstring>

const OdGeMatrix3d OdGeMatrix3d::kIdentity;

namespace
{
  // Gauss-Jordan elimination with partial pivoting. Returns false when a
  // pivot is not above tol (the matrix is then treated as singular).
  bool invert4(const double in[4][4], double out[4][4], double tol)
  {
    // The left half holds the input and the right half the identity. Row operations that turn the
    // left half into the identity turn the right half into the inverse.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
    {
      for (int j = 0; j < 4; ++j)
      {
        a[i][j] = in[i][j];
        a[i][j + 4] = (i == j) ? 1.0 : 0.0;
      }
    }
    for (int col = 0; col < 4; ++col)
    {
      // Taking the largest remaining entry of the column keeps the factors small and copes with a
      // zero on the diagonal, as in a matrix that swaps two axes.
      int pivot = col;
      for (int r = col + 1; r < 4; ++r)
        if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
          pivot = r;
      // tol is an absolute bound on the pivot. The negated form also stops on a NaN pivot.
      if (!(std::fabs(a[pivot][col]) > tol))
        return false;
      if (pivot != col)
        for (int j = 0; j < 8; ++j)
          std::swap(a[pivot][j], a[col][j]);
      // Copied first, because the loop sets a[col][col] itself to 1 and the later columns still
      // need the old value.
      const double p = a[col][col];
      for (int j = 0; j < 8; ++j)
        a[col][j] /= p;
      for (int r = 0; r < 4; ++r)
      {
        // The pivot row must not be subtracted from itself, and a row with a zero here needs no
        // change.
        if (r == col || a[r][col] == 0.0)
          continue;
        // Saved before the loop, which clears a[r][col] on its way.
        const double f = a[r][col];
        for (int j = 0; j < 8; ++j)
          a[r][j] -= f * a[col][j];
      }
    }
    // out is written only after all four pivots have passed, so a failed call leaves it as it was.
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        out[i][j] = a[i][j + 4];
    return true;
  }

  // First three entries of a column, without the last row. c is 0 to 2 for the axes.
  OdGeVector3d column(const OdGeMatrix3d& m, int c)
  {
    return OdGeVector3d(m.entry[0][c], m.entry[1][c], m.entry[2][c]);
  }

  bool lastRowIsAffine(const OdGeMatrix3d& m, const OdGeTol& tol)
  {
    return std::fabs(m.entry[3][0]) <= tol.equalVector() && std::fabs(m.entry[3][1]) <= tol.equalVector()
      && std::fabs(m.entry[3][2]) <= tol.equalVector() && std::fabs(m.entry[3][3] - 1.0) <= tol.equalVector();
  }
}

OdGeMatrix3d::OdGeMatrix3d()
{
  setToIdentity();
}

OdGeMatrix3d& OdGeMatrix3d::setToIdentity()
{
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      entry[i][j] = (i == j) ? 1.0 : 0.0;
  return *this;
}

bool OdGeMatrix3d::isIdentity(const OdGeTol& tol) const
{
  return isEqualTo(kIdentity, tol);
}

OdGeMatrix3d OdGeMatrix3d::operator*(const OdGeMatrix3d& m) const
{
  OdGeMatrix3d res;
  res.setToProduct(*this, m);
  return res;
}

OdGeMatrix3d& OdGeMatrix3d::postMultBy(const OdGeMatrix3d& right)
{
  return setToProduct(OdGeMatrix3d(*this), right);
}

OdGeMatrix3d& OdGeMatrix3d::preMultBy(const OdGeMatrix3d& left)
{
  return setToProduct(left, OdGeMatrix3d(*this));
}

// The result is gathered in a local array first, so a or b may be this matrix.
OdGeMatrix3d& OdGeMatrix3d::setToProduct(const OdGeMatrix3d& a, const OdGeMatrix3d& b)
{
  double res[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      res[i][j] = a.entry[i][0] * b.entry[0][j] + a.entry[i][1] * b.entry[1][j]
        + a.entry[i][2] * b.entry[2][j] + a.entry[i][3] * b.entry[3][j];
  std::memcpy(entry, res, sizeof(entry));
  return *this;
}

OdGeMatrix3d OdGeMatrix3d::inverse(const OdGeTol& tol) const
{
  OdGeMatrix3d res;
  if (!inverse(res, tol.equalVector()))
  {
    odgeReportError(eInvalidInput);
    return *this;
  }
  return res;
}

// Eliminates into a local array, which keeps result intact on failure and lets result be this
// matrix.
bool OdGeMatrix3d::inverse(OdGeMatrix3d& result, double tol) const
{
  double out[4][4];
  if (!invert4(entry, out, tol))
    return false;
  std::memcpy(result.entry, out, sizeof(out));
  return true;
}

// The inverse is returned by value before the assignment, so no entry is overwritten while it is
// still being read.
OdGeMatrix3d& OdGeMatrix3d::invert()
{
  *this = inverse();
  return *this;
}

// Runs the same elimination as inverse and drops the output, so both agree for equal tolerances.
// It judges pivots, not the determinant: a uniform scale of 0.01 is tested as 0.01, although its
// determinant is 0.000001.
bool OdGeMatrix3d::isSingular(const OdGeTol& tol) const
{
  double out[4][4];
  return !invert4(entry, out, tol.equalVector());
}

// Reduces a copy to upper triangular form and multiplies the pivots. Subtracting a multiple of one
// row from another leaves the determinant unchanged, so only row swaps need correcting.
double OdGeMatrix3d::det() const
{
  double a[4][4];
  std::memcpy(a, entry, sizeof(a));
  double d = 1.0;
  for (int col = 0; col < 4; ++col)
  {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r)
      if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
        pivot = r;
    // Only an exact zero ends the loop, as it would be divided by below. No tolerance applies, so
    // a nearly singular matrix returns its small determinant.
    if (a[pivot][col] == 0.0)
      return 0.0;
    if (pivot != col)
    {
      for (int j = 0; j < 4; ++j)
        std::swap(a[pivot][j], a[col][j]);
      // Each row swap reverses the sign of the determinant.
      d = -d;
    }
    d *= a[col][col];
    for (int r = col + 1; r < 4; ++r)
    {
      const double f = a[r][col] / a[col][col];
      for (int j = col; j < 4; ++j)
        a[r][j] -= f * a[col][j];
    }
  }
  return d;
}

OdGeMatrix3d& OdGeMatrix3d::transposeIt()
{
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      std::swap(entry[i][j], entry[j][i]);
  return *this;
}

OdGeMatrix3d OdGeMatrix3d::transpose() const
{
  OdGeMatrix3d res(*this);
  return res.transposeIt();
}

bool OdGeMatrix3d::isEqualTo(const OdGeMatrix3d& m, const OdGeTol& tol) const
{
  for (int i = 0; i < 4; ++i)
  {
    for (int j = 0; j < 4; ++j)
    {
      // The three translation entries are compared as positions, all others as vector components.
      const double t = (j == 3 && i < 3) ? tol.equalPoint() : tol.equalVector();
      if (std::fabs(entry[i][j] - m.entry[i][j]) > t)
        return false;
    }
  }
  return true;
}

bool OdGeMatrix3d::isScaledOrtho(const OdGeTol& tol) const
{
  if (!lastRowIsAffine(*this, tol))
    return false;
  const OdGeVector3d x = column(*this, 0), y = column(*this, 1), z = column(*this, 2);
  // A matrix that flattens space along an axis is turned down before the angles are compared,
  // since a zero vector has no direction.
  if (x.isZeroLength(tol) || y.isZeroLength(tol) || z.isZeroLength(tol))
    return false;
  return x.isPerpendicularTo(y, tol) && y.isPerpendicularTo(z, tol) && z.isPerpendicularTo(x, tol);
}

bool OdGeMatrix3d::isUniScaledOrtho(const OdGeTol& tol) const
{
  if (!isScaledOrtho(tol))
    return false;
  const double lx = column(*this, 0).length(), ly = column(*this, 1).length(), lz = column(*this, 2).length();
  // Lengths compared relative to the scale, so big and small scales behave alike.
  const double s = std::max(lx, std::max(ly, lz));
  return std::fabs(lx - ly) <= tol.equalVector() * s && std::fabs(ly - lz) <= tol.equalVector() * s;
}

// Tests the last row against the same bounds as lastRowIsAffine, with the opposite answer.
bool OdGeMatrix3d::isPerspective(const OdGeTol& tol) const
{
  return std::fabs(entry[3][0]) > tol.equalVector() || std::fabs(entry[3][1]) > tol.equalVector()
    || std::fabs(entry[3][2]) > tol.equalVector() || std::fabs(entry[3][3] - 1.0) > tol.equalVector();
}

// The length carries no sign, so mirroring does not show in the result.
double OdGeMatrix3d::scale() const
{
  const double lx = column(*this, 0).length(), ly = column(*this, 1).length(), lz = column(*this, 2).length();
  return std::max(lx, std::max(ly, lz));
}

// The translation counts as well: the identity gives 1, but the identity moved by 100 along X
// gives 100.
double OdGeMatrix3d::norm() const
{
  double res = 0.0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      res = std::max(res, std::fabs(entry[i][j]));
  return res;
}

// Neither normalises the axes nor checks that they are perpendicular or right-handed; the caller's
// frame is stored as it is.
OdGeMatrix3d& OdGeMatrix3d::setCoordSystem(const OdGePoint3d& origin, const OdGeVector3d& xAxis,
  const OdGeVector3d& yAxis, const OdGeVector3d& zAxis)
{
  for (int i = 0; i < 3; ++i)
  {
    entry[i][0] = xAxis[i];
    entry[i][1] = yAxis[i];
    entry[i][2] = zAxis[i];
    entry[i][3] = origin[i];
  }
  entry[3][0] = entry[3][1] = entry[3][2] = 0.0;
  entry[3][3] = 1.0;
  return *this;
}

void OdGeMatrix3d::getCoordSystem(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis,
  OdGeVector3d& zAxis) const
{
  origin = getCsOrigin();
  xAxis = column(*this, 0);
  yAxis = column(*this, 1);
  zAxis = column(*this, 2);
}

// Reads the last column directly, without dividing by entry[3][3].
OdGePoint3d OdGeMatrix3d::getCsOrigin() const
{
  return OdGePoint3d(entry[0][3], entry[1][3], entry[2][3]);
}

OdGeVector3d OdGeMatrix3d::getCsXAxis() const { return column(*this, 0); }
OdGeVector3d OdGeMatrix3d::getCsYAxis() const { return column(*this, 1); }
OdGeVector3d OdGeMatrix3d::getCsZAxis() const { return column(*this, 2); }

OdGeMatrix3d& OdGeMatrix3d::setTranslation(const OdGeVector3d& v)
{
  entry[0][3] = v.x;
  entry[1][3] = v.y;
  entry[2][3] = v.z;
  return *this;
}

OdGeVector3d OdGeMatrix3d::translation() const
{
  return OdGeVector3d(entry[0][3], entry[1][3], entry[2][3]);
}

OdGeMatrix3d& OdGeMatrix3d::setToTranslation(const OdGeVector3d& v)
{
  setToIdentity();
  return setTranslation(v);
}

OdGeMatrix3d& OdGeMatrix3d::setToRotation(double angle, const OdGeVector3d& axis, const OdGePoint3d& center)
{
  setToIdentity();
  const OdGeVector3d k = axis.normal();
  // An axis without direction leaves the identity instead of a rotation. The angle is then ignored
  // and nothing is reported.
  if (k.isZeroLength(OdGeContext::gZeroTol))
    return *this;
  odgeRotationRows(entry, k, std::cos(angle), std::sin(angle));
  // Keep the center fixed: t = c - R c.
  const OdGeVector3d cv = center.asVector();
  return setTranslation(cv - (*this * cv));
}

OdGeMatrix3d& OdGeMatrix3d::setToScaling(double scale, const OdGePoint3d& center)
{
  return setToScaling(OdGeScale3d(scale), center);
}

OdGeMatrix3d& OdGeMatrix3d::setToScaling(const OdGeScale3d& scale, const OdGePoint3d& center)
{
  setToIdentity();
  entry[0][0] = scale.sx;
  entry[1][1] = scale.sy;
  entry[2][2] = scale.sz;
  // Solves s * c + t = c for each axis. With a factor of 2 and a centre x of 10 the shift is -10,
  // so x = 10 maps to 20 - 10 = 10.
  entry[0][3] = center.x * (1.0 - scale.sx);
  entry[1][3] = center.y * (1.0 - scale.sy);
  entry[2][3] = center.z * (1.0 - scale.sz);
  return *this;
}

// All three axes flip, so unlike the same operation in the plane this reverses handedness: the
// determinant is -1.
OdGeMatrix3d& OdGeMatrix3d::setToMirroring(const OdGePoint3d& mirrorPoint)
{
  setToScaling(-1.0, mirrorPoint);
  return *this;
}

OdGeMatrix3d& OdGeMatrix3d::setToMirroring(const OdGePlane& mirrorPlane)
{
  // I - 2 n n^T, moved so that the plane stays fixed.
  const OdGeVector3d n = mirrorPlane.normal();
  setToIdentity();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      entry[i][j] -= 2.0 * n[i] * n[j];
  // Signed distance of the plane from the origin along n, for a unit n. For the plane z = 5 it is
  // 5, so the shift is (0, 0, 10) and z = 1 maps to -1 + 10 = 9.
  const double d = n.dotProduct(mirrorPlane.pointOnPlane().asVector());
  return setTranslation(n * (2.0 * d));
}

OdGeMatrix3d& OdGeMatrix3d::setToMirroring(const OdGeLine3d& mirrorLine)
{
  // 2 d d^T - I about the line's point.
  const OdGeVector3d d = mirrorLine.direction();
  setToIdentity();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      entry[i][j] = 2.0 * d[i] * d[j] - (i == j ? 1.0 : 0.0);
  const OdGeVector3d p = mirrorLine.pointOnLine().asVector();
  // The last column is still zero, so the product is the turned point alone. A line parallel to Z
  // through (2, 0, 0) gives a shift of (4, 0, 0).
  return setTranslation(p - (*this * p));
}

OdGeMatrix3d& OdGeMatrix3d::setToProjection(const OdGePlane& projectionPlane, const OdGeVector3d& projectDir)
{
  // p' = p - dir * (n.(p - o)) / (n.dir).
  setToIdentity();
  const OdGeVector3d n = projectionPlane.normal();
  const double nd = n.dotProduct(projectDir);
  // A direction lying in the plane never meets it, and nd is divided by below. Scaling the bound
  // by the length makes this a test of the angle alone; a zero direction gives 0 <= 0 and is
  // refused too.
  if (std::fabs(nd) <= OdGeContext::gTol.equalVector() * projectDir.length())
  {
    odgeReportError(eInvalidInput);
    // Reached only if the error handler returns; the matrix is then the identity, not its former
    // value.
    return *this;
  }
  // The length and sign of projectDir cancel, as it is also a factor of nd. For the plane z = 0
  // and direction (1, 0, -1), nd is -1 and the point (0, 0, 3) lands on (3, 0, 0).
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      entry[i][j] -= projectDir[i] * n[j] / nd;
  const double no = n.dotProduct(projectionPlane.pointOnPlane().asVector());
  // Adds back the part that belongs to the plane's offset from the origin, so that points already
  // on the plane do not move.
  return setTranslation(projectDir * (no / nd));
}

void OdGeMatrix3d::arbitraryAxes(const OdGeVector3d& normal, OdGeVector3d& xAxis, OdGeVector3d& yAxis)
{
  const OdGeVector3d n = normal.normal();
  const double limit = 1.0 / 64.0;
  // For a normal close to the Z axis, Wz x N would be almost zero and its direction unstable, so
  // Wy is used instead. N = (0, 0, 1) gives X = (1, 0, 0) and Y = (0, 1, 0).
  if (std::fabs(n.x) < limit && std::fabs(n.y) < limit)
    xAxis = OdGeVector3d::kYAxis.crossProduct(n);
  else
    xAxis = OdGeVector3d::kZAxis.crossProduct(n);
  // The cross product of two unit vectors is shorter than 1 unless they are perpendicular: N =
  // (0.6, 0, 0.8) gives (0, 0.6, 0) before this step.
  xAxis.normalize();
  yAxis = n.crossProduct(xAxis).normalize();
}

// Uses the normalised normal as the Z axis, so the length of the argument does not become a scale.
OdGeMatrix3d& OdGeMatrix3d::setToPlaneToWorld(const OdGeVector3d& normal)
{
  OdGeVector3d x, y;
  arbitraryAxes(normal, x, y);
  return setCoordSystem(OdGePoint3d::kOrigin, x, y, normal.normal());
}

OdGeMatrix3d& OdGeMatrix3d::setToPlaneToWorld(const OdGePlanarEnt& plane)
{
  OdGePoint3d origin;
  OdGeVector3d u, v;
  plane.getCoordSystem(origin, u, v);
  const OdGeVector3d n = plane.normal();
  const OdGeVector3d x = u.normal();
  // Only the direction of u is taken from the plane. Y is rebuilt from n and x, so v may be of
  // another length or not perpendicular to u and the frame still comes out orthonormal, which
  // setToWorldToPlane depends on.
  return setCoordSystem(origin, x, n.crossProduct(x).normal(), n);
}

OdGeMatrix3d& OdGeMatrix3d::setToWorldToPlane(const OdGeVector3d& normal)
{
  // The plane-to-world matrix is a rotation; its inverse is the transpose.
  setToPlaneToWorld(normal);
  // Enough here because this frame sits at the origin; with a translation present, transposing
  // would carry it into the last row.
  return transposeIt();
}

OdGeMatrix3d& OdGeMatrix3d::setToWorldToPlane(const OdGePlanarEnt& plane)
{
  setToPlaneToWorld(plane);
  // The translation is saved and cleared before transposing, otherwise it would end up in the last
  // row.
  const OdGeVector3d t = translation();
  setTranslation(OdGeVector3d::kIdentity);
  transposeIt();
  // The inverse of p' = R p + t is R^T p' - R^T t, and this matrix now holds R^T. An unrotated
  // plane at (0, 0, 5) gets the shift (0, 0, -5).
  return setTranslation(-(*this * t));
}

OdGeMatrix3d& OdGeMatrix3d::setToAlignCoordSys(const OdGePoint3d& fromOrigin, const OdGeVector3d& fromXAxis,
  const OdGeVector3d& fromYAxis, const OdGeVector3d& fromZAxis, const OdGePoint3d& toOrigin,
  const OdGeVector3d& toXAxis, const OdGeVector3d& toYAxis, const OdGeVector3d& toZAxis)
{
  OdGeMatrix3d from, to;
  from.setCoordSystem(fromOrigin, fromXAxis, fromYAxis, fromZAxis);
  to.setCoordSystem(toOrigin, toXAxis, toYAxis, toZAxis);
  // The inverse takes a point to its coordinates in the first frame, then to places them in the
  // second. The first frame need not be orthogonal, but its axes must be independent, as inverse()
  // reports an error otherwise.
  return setToProduct(to, from.inverse());
}

// The static functions from here on start with a fresh matrix and return a copy of it, so they
// share the error handling and edge cases of their setters.
OdGeMatrix3d OdGeMatrix3d::translation(const OdGeVector3d& v)
{
  return OdGeMatrix3d().setToTranslation(v);
}

OdGeMatrix3d OdGeMatrix3d::rotation(double angle, const OdGeVector3d& axis, const OdGePoint3d& center)
{
  return OdGeMatrix3d().setToRotation(angle, axis, center);
}

OdGeMatrix3d OdGeMatrix3d::scaling(double scale, const OdGePoint3d& center)
{
  return OdGeMatrix3d().setToScaling(scale, center);
}

OdGeMatrix3d OdGeMatrix3d::scaling(const OdGeScale3d& scale, const OdGePoint3d& center)
{
  return OdGeMatrix3d().setToScaling(scale, center);
}

OdGeMatrix3d OdGeMatrix3d::mirroring(const OdGePoint3d& mirrorPoint)
{
  return OdGeMatrix3d().setToMirroring(mirrorPoint);
}

OdGeMatrix3d OdGeMatrix3d::mirroring(const OdGePlane& mirrorPlane)
{
  return OdGeMatrix3d().setToMirroring(mirrorPlane);
}

OdGeMatrix3d OdGeMatrix3d::mirroring(const OdGeLine3d& mirrorLine)
{
  return OdGeMatrix3d().setToMirroring(mirrorLine);
}

OdGeMatrix3d OdGeMatrix3d::projection(const OdGePlane& projectionPlane, const OdGeVector3d& projectDir)
{
  return OdGeMatrix3d().setToProjection(projectionPlane, projectDir);
}

OdGeMatrix3d OdGeMatrix3d::planeToWorld(const OdGeVector3d& normal)
{
  return OdGeMatrix3d().setToPlaneToWorld(normal);
}

OdGeMatrix3d OdGeMatrix3d::planeToWorld(const OdGePlanarEnt& plane)
{
  return OdGeMatrix3d().setToPlaneToWorld(plane);
}

OdGeMatrix3d OdGeMatrix3d::worldToPlane(const OdGeVector3d& normal)
{
  return OdGeMatrix3d().setToWorldToPlane(normal);
}

OdGeMatrix3d OdGeMatrix3d::worldToPlane(const OdGePlanarEnt& plane)
{
  return OdGeMatrix3d().setToWorldToPlane(plane);
}

OdGeMatrix3d OdGeMatrix3d::alignCoordSys(const OdGePoint3d& fromOrigin, const OdGeVector3d& fromXAxis,
  const OdGeVector3d& fromYAxis, const OdGeVector3d& fromZAxis, const OdGePoint3d& toOrigin,
  const OdGeVector3d& toXAxis, const OdGeVector3d& toYAxis, const OdGeVector3d& toZAxis)
{
  return OdGeMatrix3d().setToAlignCoordSys(fromOrigin, fromXAxis, fromYAxis, fromZAxis, toOrigin, toXAxis,
    toYAxis, toZAxis);
}

// ----------------------------------------------------------------- OdGeScale3d

const OdGeScale3d OdGeScale3d::kIdentity(1.0, 1.0, 1.0);

// The bound is absolute for each factor, not relative to its size.
bool OdGeScale3d::isEqualTo(const OdGeScale3d& s, const OdGeTol& tol) const
{
  return std::fabs(sx - s.sx) <= tol.equalVector() && std::fabs(sy - s.sy) <= tol.equalVector()
    && std::fabs(sz - s.sz) <= tol.equalVector();
}

// Treats the factors as a vector and compares direction only: (1, 2, 3) and (2, 4, 6) are
// proportional.
bool OdGeScale3d::isProportionalTo(const OdGeScale3d& s, const OdGeTol& tol) const
{
  const OdGeVector3d a(sx, sy, sz), b(s.sx, s.sy, s.sz);
  return a.isParallelTo(b, tol);
}

// Replaces all of m, including any translation, with a scaling about the origin.
void OdGeScale3d::getMatrix(OdGeMatrix3d& m) const
{
  m.setToScaling(*this);
}

// Takes the factors from the column lengths, so it assumes perpendicular axes; any shear is not
// represented.
OdGeScale3d& OdGeScale3d::extractScale(const OdGeMatrix3d& m)
{
  sx = column(m, 0).length();
  sy = column(m, 1).length();
  sz = column(m, 2).length();
  OdGeVector3d x = column(m, 0), y = column(m, 1), z = column(m, 2);
  // A negative triple product means a left-handed frame, which lengths cannot show. Negating all
  // three factors records it: diag(2, 3, -4) yields (-2, -3, -4).
  if (x.crossProduct(y).dotProduct(z) < 0.0)
  {
    sx = -sx;
    sy = -sy;
    sz = -sz;
  }
  return *this;
}

// Leaves the extracted factors in this object and strips them from m, whose translation is kept.
// Dividing by three negative factors makes a mirrored frame right-handed: diag(2, 3, -4) becomes
// diag(-1, -1, 1), a half-turn about Z.
OdGeScale3d& OdGeScale3d::removeScale(OdGeMatrix3d& m)
{
  extractScale(m);
  for (int i = 0; i < 3; ++i)
  {
    // A column of zero length has no direction to restore, so it stays zero instead of turning
    // into NaN.
    if (sx != 0.0) m.entry[i][0] /= sx;
    if (sy != 0.0) m.entry[i][1] /= sy;
    if (sz != 0.0) m.entry[i][2] /= sz;
  }
  return *this;
}
