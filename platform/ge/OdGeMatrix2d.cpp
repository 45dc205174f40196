/*
 * Builds, combines, inverts and tests the 3x3 matrices that transform the plane. Rotation, scaling
 * and mirroring start from the identity, fill the linear part, then derive the last column so that
 * the chosen centre or line stays where it is. Products all go through setToProduct, and both
 * forms of inverse share one determinant and cofactor calculation. The static functions at the end
 * run the matching setTo method on a temporary matrix.
 */
#include "OdGeMatrix2d.h"
#include "OdGeLine2d.h"

#include <cmath>
#include <cstring>
#include <algorithm>

// Needs no initialiser because the default constructor already sets the identity. It is defined in
// this source, so static initialisers in other sources must not count on it being ready.
const OdGeMatrix2d OdGeMatrix2d::kIdentity;

OdGeMatrix2d::OdGeMatrix2d()
{
  setToIdentity();
}

OdGeMatrix2d& OdGeMatrix2d::setToIdentity()
{
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      entry[i][j] = (i == j) ? 1.0 : 0.0;
  return *this;
}

bool OdGeMatrix2d::isIdentity(const OdGeTol& tol) const
{
  return isEqualTo(kIdentity, tol);
}

OdGeMatrix2d OdGeMatrix2d::operator*(const OdGeMatrix2d& m) const
{
  OdGeMatrix2d res;
  return res.setToProduct(*this, m);
}

OdGeMatrix2d& OdGeMatrix2d::postMultBy(const OdGeMatrix2d& right)
{
  return setToProduct(OdGeMatrix2d(*this), right);
}

OdGeMatrix2d& OdGeMatrix2d::preMultBy(const OdGeMatrix2d& left)
{
  return setToProduct(left, OdGeMatrix2d(*this));
}

// The product is completed in a local array before entry is overwritten, so a or b may be this
// matrix.
OdGeMatrix2d& OdGeMatrix2d::setToProduct(const OdGeMatrix2d& a, const OdGeMatrix2d& b)
{
  double res[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      res[i][j] = a.entry[i][0] * b.entry[0][j] + a.entry[i][1] * b.entry[1][j] + a.entry[i][2] * b.entry[2][j];
  std::memcpy(entry, res, sizeof(entry));
  return *this;
}

// Full 3x3 determinant, expanded along the first row. With a last row of 0 0 1 it reduces to m00 *
// m11 - m01 * m10, and the translation has no influence.
double OdGeMatrix2d::det() const
{
  const double (&m)[3][3] = entry;
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
    + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

bool OdGeMatrix2d::inverse(OdGeMatrix2d& result, double tol) const
{
  const double d = det();
  // Written as a negated "greater than" so that a NaN determinant is rejected too; a plain "<=
  // tol" would let it through.
  if (!(std::fabs(d) > tol))
    return false;
  const double (&m)[3][3] = entry;
  // Transposed cofactors over the determinant, gathered in r so that result may be this very
  // matrix. Example: scale 2 with translation (6, 0) has d = 4, which gives a diagonal of 0.5,
  // 0.5, 1 and a translation x of (0 - 6 * 2) / 4 = -3.
  OdGeMatrix2d r;
  r.entry[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / d;
  r.entry[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / d;
  r.entry[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / d;
  r.entry[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / d;
  r.entry[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / d;
  r.entry[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / d;
  r.entry[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / d;
  r.entry[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / d;
  r.entry[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / d;
  result = r;
  return true;
}

OdGeMatrix2d OdGeMatrix2d::inverse() const
{
  OdGeMatrix2d res;
  if (!inverse(res, OdGeContext::gTol.equalVector()))
  {
    odgeReportError(eInvalidInput);
    return *this;
  }
  return res;
}

OdGeMatrix2d& OdGeMatrix2d::invert()
{
  *this = inverse();
  return *this;
}

// Same comparison as in inverse(), so with the default tolerance both agree on which matrices are
// singular.
bool OdGeMatrix2d::isSingular(const OdGeTol& tol) const
{
  return !(std::fabs(det()) > tol.equalVector());
}

OdGeMatrix2d& OdGeMatrix2d::transposeIt()
{
  // j starts above the diagonal so that each pair is swapped once; a full loop would swap
  // everything back.
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      std::swap(entry[i][j], entry[j][i]);
  return *this;
}

OdGeMatrix2d OdGeMatrix2d::transpose() const
{
  OdGeMatrix2d res(*this);
  return res.transposeIt();
}

bool OdGeMatrix2d::isEqualTo(const OdGeMatrix2d& m, const OdGeTol& tol) const
{
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
    {
      // The two translation entries are positions and get the point tolerance; the linear part and
      // the last row get the vector tolerance.
      const double t = (j == 2 && i < 2) ? tol.equalPoint() : tol.equalVector();
      if (std::fabs(entry[i][j] - m.entry[i][j]) > t)
        return false;
    }
  return true;
}

bool OdGeMatrix2d::isScaledOrtho(const OdGeTol& tol) const
{
  if (std::fabs(entry[2][0]) > tol.equalVector() || std::fabs(entry[2][1]) > tol.equalVector()
    || std::fabs(entry[2][2] - 1.0) > tol.equalVector())
    return false;
  // The axes are the columns, not the rows, because points are multiplied from the right.
  const OdGeVector2d x(entry[0][0], entry[1][0]), y(entry[0][1], entry[1][1]);
  return x.isPerpendicularTo(y, tol);
}

bool OdGeMatrix2d::isUniScaledOrtho(const OdGeTol& tol) const
{
  if (!isScaledOrtho(tol))
    return false;
  const double lx = OdGeVector2d(entry[0][0], entry[1][0]).length();
  const double ly = OdGeVector2d(entry[0][1], entry[1][1]).length();
  // The difference is measured against the longer axis, so the verdict does not depend on the size
  // of the drawing units.
  return std::fabs(lx - ly) <= tol.equalVector() * std::max(lx, ly);
}

// Never negative, so a mirroring matrix cannot be told from a plain one by this value. Axes of
// length 2 and 3 give 3.
double OdGeMatrix2d::scale() const
{
  return std::max(OdGeVector2d(entry[0][0], entry[1][0]).length(), OdGeVector2d(entry[0][1], entry[1][1]).length());
}

// The axes are stored as given, neither normalised nor checked, so their lengths become the scale
// of the matrix.
OdGeMatrix2d& OdGeMatrix2d::setCoordSystem(const OdGePoint2d& origin, const OdGeVector2d& xAxis,
  const OdGeVector2d& yAxis)
{
  entry[0][0] = xAxis.x; entry[0][1] = yAxis.x; entry[0][2] = origin.x;
  entry[1][0] = xAxis.y; entry[1][1] = yAxis.y; entry[1][2] = origin.y;
  entry[2][0] = 0.0; entry[2][1] = 0.0; entry[2][2] = 1.0;
  return *this;
}

void OdGeMatrix2d::getCoordSystem(OdGePoint2d& origin, OdGeVector2d& xAxis, OdGeVector2d& yAxis) const
{
  origin.set(entry[0][2], entry[1][2]);
  xAxis.set(entry[0][0], entry[1][0]);
  yAxis.set(entry[0][1], entry[1][1]);
}

OdGeMatrix2d& OdGeMatrix2d::setTranslation(const OdGeVector2d& v)
{
  entry[0][2] = v.x;
  entry[1][2] = v.y;
  return *this;
}

OdGeVector2d OdGeMatrix2d::translation() const
{
  return OdGeVector2d(entry[0][2], entry[1][2]);
}

OdGeMatrix2d& OdGeMatrix2d::setToTranslation(const OdGeVector2d& v)
{
  setToIdentity();
  return setTranslation(v);
}

OdGeMatrix2d& OdGeMatrix2d::setToRotation(double angle, const OdGePoint2d& center)
{
  setToIdentity();
  const double c = std::cos(angle), s = std::sin(angle);
  entry[0][0] = c; entry[0][1] = -s;
  entry[1][0] = s; entry[1][1] = c;
  const OdGeVector2d cv = center.asVector();
  // Solves R * c + t = c for t. The last column is still zero here, so the product holds only R *
  // c. Example: a quarter turn about (1, 0) gives R * c = (0, 1) and t = (1, -1).
  return setTranslation(cv - (*this * cv));
}

OdGeMatrix2d& OdGeMatrix2d::setToScaling(double scale, const OdGePoint2d& center)
{
  setToIdentity();
  entry[0][0] = entry[1][1] = scale;
  // Keeps the centre fixed: with scale 3 and centre x = 2 the shift is -4, and 3 * 2 - 4 is 2
  // again.
  return setTranslation(center.asVector() * (1.0 - scale));
}

// In the plane this equals a half-turn about the point: both axes flip, so the determinant stays
// +1.
OdGeMatrix2d& OdGeMatrix2d::setToMirroring(const OdGePoint2d& mirrorPoint)
{
  return setToScaling(-1.0, mirrorPoint);
}

OdGeMatrix2d& OdGeMatrix2d::setToMirroring(const OdGeLine2d& mirrorLine)
{
  const OdGeVector2d d = mirrorLine.direction();
  setToIdentity();
  // 2 d d^T - I, which is a reflection only for a unit d. It keeps the part along the line and
  // negates the part across it.
  entry[0][0] = 2.0 * d.x * d.x - 1.0; entry[0][1] = 2.0 * d.x * d.y;
  entry[1][0] = 2.0 * d.x * d.y;       entry[1][1] = 2.0 * d.y * d.y - 1.0;
  const OdGeVector2d p = mirrorLine.pointOnLine().asVector();
  // For the horizontal line y = 3 the shift is (0, 6), so a point at y = 1 lands at -1 + 6 = 5.
  return setTranslation(p - (*this * p));
}

OdGeMatrix2d& OdGeMatrix2d::setToAlignCoordSys(const OdGePoint2d& fromOrigin, const OdGeVector2d& fromXAxis,
  const OdGeVector2d& fromYAxis, const OdGePoint2d& toOrigin, const OdGeVector2d& toXAxis,
  const OdGeVector2d& toYAxis)
{
  OdGeMatrix2d from, to;
  from.setCoordSystem(fromOrigin, fromXAxis, fromYAxis);
  to.setCoordSystem(toOrigin, toXAxis, toYAxis);
  // Read right to left: the inverse takes a point to its coordinates in the first frame, and to
  // places those coordinates in the second. The first frame's axes must therefore not be parallel
  // or zero.
  return setToProduct(to, from.inverse());
}

// Here and below, the setter returns a reference to the temporary, and returning by value copies
// the matrix before that temporary is destroyed.
OdGeMatrix2d OdGeMatrix2d::translation(const OdGeVector2d& v) { return OdGeMatrix2d().setToTranslation(v); }
OdGeMatrix2d OdGeMatrix2d::rotation(double angle, const OdGePoint2d& center) { return OdGeMatrix2d().setToRotation(angle, center); }
OdGeMatrix2d OdGeMatrix2d::scaling(double scale, const OdGePoint2d& center) { return OdGeMatrix2d().setToScaling(scale, center); }
OdGeMatrix2d OdGeMatrix2d::mirroring(const OdGePoint2d& mirrorPoint) { return OdGeMatrix2d().setToMirroring(mirrorPoint); }
OdGeMatrix2d OdGeMatrix2d::mirroring(const OdGeLine2d& mirrorLine) { return OdGeMatrix2d().setToMirroring(mirrorLine); }

OdGeMatrix2d OdGeMatrix2d::alignCoordSys(const OdGePoint2d& fromOrigin, const OdGeVector2d& fromXAxis,
  const OdGeVector2d& fromYAxis, const OdGePoint2d& toOrigin, const OdGeVector2d& toXAxis,
  const OdGeVector2d& toYAxis)
{
  return OdGeMatrix2d().setToAlignCoordSys(fromOrigin, fromXAxis, fromYAxis, toOrigin, toXAxis, toYAxis);
}
