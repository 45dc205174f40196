/*
 * Builds, combines, inverts and applies 4x4 transforms in double precision. A clear bit in
 * flagBits is a promise about the elements, and much of the arithmetic here is skipped on the
 * strength of it, so code that changes elements must leave the flags true for the result. Scaling,
 * moving, turning and projecting multiply on the right: the step added last is the first a point
 * goes through. Where a result is not classified cheaply the flags become General, and optimize()
 * wins the shortcuts back by inspecting the elements.
 */
#include "QMatrix4x4D.h"

#include <QDataStream>
#include <QDebug>

#include <cmath>

namespace
{
// The same number toTransform(1024.0) uses, so projectedRotate() and that projection agree. Being
// a power of two, it is exact.
const double kInvDistToPlane = 1.0 / 1024.0;
const double kDegreesToRadians = 0.017453292519943295;

// Relative comparison to about 12 digits. The tolerance shrinks with the smaller operand, so 0
// equals only an exact 0: for 0 and 1e-15 the test is 0.001 <= 0, which fails.
bool fuzzyCompare(double p, double q)
{
  return std::fabs(p - q) * 1000000000000.0 <= std::min(std::fabs(p), std::fabs(q));
}

// Absolute test, for use near zero where fuzzyCompare() has no tolerance left.
bool fuzzyIsNull(double d)
{
  return std::fabs(d) <= 0.000000000001;
}

// Nearest integer, halves upward.
int roundHalfUp(double x)
{
  // The int cast cuts toward zero, which is already a floor for x + 0.5 when x is not negative.
  if (x >= 0.0)
    return int(x + 0.5);
  // For negative x the value is first shifted by a whole number n below it, so that the cast again
  // acts on a positive number. With x = -2.5, n is -3 and int(-2.5 + 3 + 0.5) is 1, giving -2;
  // with x = -2.6 the cast gives 0 and the result is -3.
  const int n = int(x - 1);
  return n + int(x - n + 0.5);
}

// Determinants of sub-matrices of m[column][row].
double det2(const double m[4][4], int col0, int col1, int row0, int row1)
{
  return m[col0][row0] * m[col1][row1] - m[col0][row1] * m[col1][row0];
}

// Expands along row0. Taking the column and row numbers as arguments lets inverted() use it for
// the cofactors of a 4x4 matrix as well as for the upper left block.
double det3(const double m[4][4], int col0, int col1, int col2, int row0, int row1, int row2)
{
  return m[col0][row0] * det2(m, col1, col2, row1, row2) - m[col1][row0] * det2(m, col0, col2, row1, row2) +
         m[col2][row0] * det2(m, col0, col1, row1, row2);
}

// Expands along row 0, the sign alternating with the column.
double det4(const double m[4][4])
{
  return m[0][0] * det3(m, 1, 2, 3, 1, 2, 3) - m[1][0] * det3(m, 0, 2, 3, 1, 2, 3) +
         m[2][0] * det3(m, 0, 1, 3, 1, 2, 3) - m[3][0] * det3(m, 0, 1, 2, 1, 2, 3);
}

// Sine and cosine of an angle in degrees, exact at the quarter turns.
void sineCosine(double angle, double& s, double& c)
{
  // The radians of a quarter turn are rounded, so std::cos would give about 6e-17 instead of 0.
  // Such a residue would survive in the matrix, and optimize(), which compares with 0 exactly,
  // would then keep flags it could clear. Angles past these, such as 360 or 450, take the general
  // branch.
  if (angle == 90.0 || angle == -270.0) {
    s = 1.0;
    c = 0.0;
  } else if (angle == -90.0 || angle == 270.0) {
    s = -1.0;
    c = 0.0;
  } else if (angle == 180.0 || angle == -180.0) {
    s = 0.0;
    c = -1.0;
  } else {
    const double a = angle * kDegreesToRadians;
    c = std::cos(a);
    s = std::sin(a);
  }
}

void normaliseAxis(double& x, double& y, double& z)
{
  double len = x * x + y * y + z * z;
  // A vector already of unit length is spared the rounding of a division, and one whose squared
  // length is at most 1e-12 is left as it is instead of being divided by almost nothing.
  if (!fuzzyCompare(len, 1.0) && !fuzzyIsNull(len)) {
    len = std::sqrt(len);
    x /= len;
    y /= len;
    z /= len;
  }
}
} // namespace

// Reads 16 doubles row by row, the order copyDataTo() writes, while the storage runs column by
// column. Nothing is known of the values, so the flags are General until optimize() is called.
QMatrix4x4D::QMatrix4x4D(const double* values)
{
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      m[col][row] = values[row * 4 + col];
  flagBits = General;
}

// The digits of an argument are row then column, counted from 1, while m is indexed column first
// from 0: m12 goes to m[1][0].
QMatrix4x4D::QMatrix4x4D(double m11, double m12, double m13, double m14, double m21, double m22, double m23,
                         double m24, double m31, double m32, double m33, double m34, double m41, double m42,
                         double m43, double m44)
{
  m[0][0] = m11;
  m[0][1] = m21;
  m[0][2] = m31;
  m[0][3] = m41;
  m[1][0] = m12;
  m[1][1] = m22;
  m[1][2] = m32;
  m[1][3] = m42;
  m[2][0] = m13;
  m[2][1] = m23;
  m[2][2] = m33;
  m[2][3] = m43;
  m[3][0] = m14;
  m[3][1] = m24;
  m[3][2] = m34;
  m[3][3] = m44;
  flagBits = General;
}

QMatrix4x4D::QMatrix4x4D(const double* values, int cols, int rows)
{
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      // The stride is rows even when it is above 4, so surplus values are passed over. With cols =
      // 3 and rows = 2, column 2, row 1 comes from values[2 * 2 + 1], the sixth value, and column
      // 3 comes from the identity.
      if (col < cols && row < rows)
        m[col][row] = values[col * rows + row];
      else
        m[col][row] = col == row ? 1.0 : 0.0;
    }
  flagBits = General;
}

// Spreads the 3x3 transform over rows and columns 0, 1 and 3 and lets z through unchanged.
// QTransform multiplies row vectors, so its m13 and m23, the projective terms, land in the bottom
// row here, and dx and dy in the last column.
QMatrix4x4D::QMatrix4x4D(const QTransform& transform)
{
  m[0][0] = transform.m11();
  m[0][1] = transform.m12();
  m[0][2] = 0.0;
  m[0][3] = transform.m13();
  m[1][0] = transform.m21();
  m[1][1] = transform.m22();
  m[1][2] = 0.0;
  m[1][3] = transform.m23();
  m[2][0] = 0.0;
  m[2][1] = 0.0;
  m[2][2] = 1.0;
  m[2][3] = 0.0;
  m[3][0] = transform.dx();
  m[3][1] = transform.dy();
  m[3][2] = 0.0;
  m[3][3] = transform.m33();
  flagBits = General;
}

// The order differs from data(): the x translation is values[3] here but data()[12].
void QMatrix4x4D::copyDataTo(double* values) const
{
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      values[row * 4 + col] = m[col][row];
}

void QMatrix4x4D::setToIdentity()
{
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row)
      m[col][row] = col == row ? 1.0 : 0.0;
  flagBits = Identity;
}

// Starts from General and clears a bit only when the elements prove it. The zero and one tests are
// exact, so a rounding residue keeps its bit and costs speed, not correctness.
void QMatrix4x4D::optimize()
{
  flagBits = General;
  // A bottom row other than 0 0 0 1 means a point's w can change. No shortcut holds then, and the
  // flags stay General even if the translation is zero.
  if (m[0][3] != 0 || m[1][3] != 0 || m[2][3] != 0 || m[3][3] != 1)
    return;
  flagBits &= ~Perspective;
  if (m[3][0] == 0 && m[3][1] == 0 && m[3][2] == 0)
    flagBits &= ~Translation;
  // These four elements tie z to x and y. With them zero, a turn can only be within the xy plane.
  if (m[0][2] == 0 && m[1][2] == 0 && m[2][0] == 0 && m[2][1] == 0) {
    flagBits &= ~Rotation;
    if (m[0][1] == 0 && m[1][0] == 0) {
      flagBits &= ~Rotation2D;
      if (m[0][0] == 1 && m[1][1] == 1 && m[2][2] == 1)
        flagBits &= ~Scale;
    } else {
      // Without scale the block must be a pure rotation, since inverted() then merely transposes
      // it. Unit columns alone do not show that: the mirror that swaps x and y has unit columns
      // but a determinant of -1, so it keeps Scale.
      const double det = det2(m, 0, 1, 0, 1);
      const double lenX = m[0][0] * m[0][0] + m[0][1] * m[0][1];
      const double lenY = m[1][0] * m[1][0] + m[1][1] * m[1][1];
      // Not squared, unlike the other two: the determinant above covers only x and y, so a z of -1
      // has to fail here.
      const double lenZ = m[2][2];
      if (fuzzyCompare(det, 1.0) && fuzzyCompare(lenX, 1.0) && fuzzyCompare(lenY, 1.0) && fuzzyCompare(lenZ, 1.0))
        flagBits &= ~Scale;
    }
  } else {
    // The same proof in three dimensions. Columns of length 1 with determinant 1 are at right
    // angles to each other, so a shear keeps Scale too.
    const double det = det3(m, 0, 1, 2, 0, 1, 2);
    const double lenX = m[0][0] * m[0][0] + m[0][1] * m[0][1] + m[0][2] * m[0][2];
    const double lenY = m[1][0] * m[1][0] + m[1][1] * m[1][1] + m[1][2] * m[1][2];
    const double lenZ = m[2][0] * m[2][0] + m[2][1] * m[2][1] + m[2][2] * m[2][2];
    if (fuzzyCompare(det, 1.0) && fuzzyCompare(lenX, 1.0) && fuzzyCompare(lenY, 1.0) && fuzzyCompare(lenZ, 1.0))
      flagBits &= ~Scale;
  }
}

// Compares the elements exactly and ignores the flags, so equal matrices may still take different
// shortcuts.
bool QMatrix4x4D::operator==(const QMatrix4x4D& other) const
{
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row)
      if (m[col][row] != other.m[col][row])
        return false;
  return true;
}

QMatrix4x4D& QMatrix4x4D::operator+=(const QMatrix4x4D& other)
{
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row)
      m[col][row] += other.m[col][row];
  // Sums fit no narrower class: identity plus identity holds 2 along the whole diagonal, the
  // bottom right element included.
  flagBits = General;
  return *this;
}

QMatrix4x4D& QMatrix4x4D::operator-=(const QMatrix4x4D& other)
{
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row)
      m[col][row] -= other.m[col][row];
  flagBits = General;
  return *this;
}

// The product is complete before it is assigned, so a matrix may be multiplied by itself.
QMatrix4x4D& QMatrix4x4D::operator*=(const QMatrix4x4D& other)
{
  *this = *this * other;
  return *this;
}

// Multiplies all 16 elements, unlike scale(), which leaves the translation column alone. The
// bottom right element changes too, hence General.
QMatrix4x4D& QMatrix4x4D::operator*=(double factor)
{
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row)
      m[col][row] *= factor;
  flagBits = General;
  return *this;
}

// The divisor must not be zero; it is not tested.
QMatrix4x4D& QMatrix4x4D::operator/=(double divisor)
{
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row)
      m[col][row] /= divisor;
  flagBits = General;
  return *this;
}

QMatrix4x4D operator+(const QMatrix4x4D& m1, const QMatrix4x4D& m2)
{
  QMatrix4x4D r = m1;
  r += m2;
  return r;
}

QMatrix4x4D operator-(const QMatrix4x4D& m1, const QMatrix4x4D& m2)
{
  QMatrix4x4D r = m1;
  r -= m2;
  return r;
}

QMatrix4x4D operator-(const QMatrix4x4D& matrix)
{
  return matrix * -1.0;
}

QMatrix4x4D operator*(double factor, const QMatrix4x4D& matrix)
{
  return matrix * factor;
}

QMatrix4x4D operator*(const QMatrix4x4D& matrix, double factor)
{
  QMatrix4x4D r = matrix;
  r *= factor;
  return r;
}

QMatrix4x4D operator/(const QMatrix4x4D& matrix, double divisor)
{
  QMatrix4x4D r = matrix;
  r /= divisor;
  return r;
}

// The tolerance is relative for each pair of elements, so an element that is 0 in one matrix must
// be exactly 0 in the other. Flags play no part.
bool qFuzzyCompare(const QMatrix4x4D& m1, const QMatrix4x4D& m2)
{
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row)
      if (!fuzzyCompare(m1.m[col][row], m2.m[col][row]))
        return false;
  return true;
}

double QMatrix4x4D::determinant() const
{
  // With neither Scale nor Perspective set the block is a rotation, whose determinant is 1, and a
  // translation does not alter it.
  if ((flagBits & ~(Translation | Rotation2D | Rotation)) == Identity)
    return 1.0;
  // The bits rise in order of complexity, so being below Rotation2D rules out every turn and
  // perspective at once and leaves a diagonal block.
  if (flagBits < Rotation2D)
    return m[0][0] * m[1][1] * m[2][2];
  // The bottom row is 0 0 0 1 here, so the full determinant equals that of the upper 3x3 block.
  if (flagBits < Perspective)
    return det3(m, 0, 1, 2, 0, 1, 2);
  return det4(m);
}

// Inverts by transposing, which is right only for a matrix with neither Scale nor Perspective in
// its flags; inverted() checks that before calling.
QMatrix4x4D QMatrix4x4D::orthonormalInverse() const
{
  // This constructor leaves elements and flags unset, so everything from here to the return has to
  // fill them in.
  QMatrix4x4D r(1);
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 3; ++row)
      r.m[col][row] = m[row][col];
    r.m[col][3] = 0.0;
  }
  // The inverse translation is minus the transposed block times the old translation, so the block
  // must be finished first. A quarter turn about z with translation (5, 0, 0) gets (0, 5, 0), the
  // point the matrix sends to the origin.
  for (int row = 0; row < 3; ++row)
    r.m[3][row] = -(r.m[0][row] * m[3][0] + r.m[1][row] * m[3][1] + r.m[2][row] * m[3][2]);
  r.m[3][3] = 1.0;
  r.flagBits = flagBits;
  return r;
}

// Tries the cheapest method the flags allow, then falls back to cofactors. A singular matrix gives
// the identity, so only the optional invertible tells that result from a true inverse.
QMatrix4x4D QMatrix4x4D::inverted(bool* invertible) const
{
  const auto fail = [invertible]() {
    if (invertible)
      *invertible = false;
    return QMatrix4x4D();
  };
  // Set at the start so that the successful returns need not do it; fail() overwrites it.
  if (invertible)
    *invertible = true;
  if (flagBits == Identity)
    return QMatrix4x4D();
  if (flagBits == Translation) {
    QMatrix4x4D inv;
    inv.m[3][0] = -m[3][0];
    inv.m[3][1] = -m[3][1];
    inv.m[3][2] = -m[3][2];
    inv.flagBits = Translation;
    return inv;
  }
  if (flagBits < Rotation2D) {
    if (m[0][0] == 0 || m[1][1] == 0 || m[2][2] == 0)
      return fail();
    QMatrix4x4D inv;
    // From p = s·q + t follows q = p/s - t/s. A scale of 2 with a translation of 10 gives 0.5 and
    // -5. The new diagonal element must be written before the translation that uses it.
    for (int i = 0; i < 3; ++i) {
      inv.m[i][i] = 1.0 / m[i][i];
      inv.m[3][i] = -m[3][i] * inv.m[i][i];
    }
    inv.flagBits = flagBits;
    return inv;
  }
  if ((flagBits & ~(Translation | Rotation2D | Rotation)) == Identity)
    return orthonormalInverse();
  // Without perspective the bottom row is known, so the 3x3 block is enough and the translation is
  // worked out separately.
  const int n = flagBits < Perspective ? 3 : 4;
  const double det = n == 3 ? det3(m, 0, 1, 2, 0, 1, 2) : det4(m);
  // Only an exact zero counts as singular; a nearly singular matrix is inverted with large
  // elements.
  if (det == 0.0)
    return fail();
  QMatrix4x4D inv(1);
  for (int col = 0; col < n; ++col)
    for (int row = 0; row < n; ++row) {
      // The inverse's (row, col) is the cofactor of (col, row) over the determinant.
      int cols[3], rows[3];
      // Gathers the indices that remain when one column and one row are struck out. For col = 0,
      // row = 1 and n = 3, cols is {0, 2} and rows is {1, 2}, and the odd sum makes the sign
      // negative.
      for (int i = 0, k = 0; i < n; ++i)
        if (i != row)
          cols[k++] = i;
      for (int i = 0, k = 0; i < n; ++i)
        if (i != col)
          rows[k++] = i;
      const double minor = n == 3 ? det2(m, cols[0], cols[1], rows[0], rows[1])
                                  : det3(m, cols[0], cols[1], cols[2], rows[0], rows[1], rows[2]);
      inv.m[col][row] = ((row + col) % 2 ? -minor : minor) / det;
    }
  // The loops above wrote only the 3x3 block of a matrix that started out unset, so the
  // translation, minus the inverse block times the old one, and the bottom row are filled in here.
  if (n == 3) {
    for (int row = 0; row < 3; ++row) {
      inv.m[3][row] = -(inv.m[0][row] * m[3][0] + inv.m[1][row] * m[3][1] + inv.m[2][row] * m[3][2]);
      inv.m[row][3] = 0.0;
    }
    inv.m[3][3] = 1.0;
  }
  // Inverting keeps the class: a diagonal block stays diagonal and a turn in the plane stays in
  // the plane.
  inv.flagBits = flagBits;
  return inv;
}

QMatrix4x4D QMatrix4x4D::transposed() const
{
  QMatrix4x4D r(1);
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row)
      r.m[row][col] = m[col][row];
  // Transposing moves the translation into the bottom row, where it acts as perspective, so the
  // flags must widen to General. Scale and rotation stay in their own class.
  r.flagBits = (flagBits & Translation) ? int(General) : flagBits;
  return r;
}

// Gives the inverse transpose of the upper 3x3 block, which keeps normals at right angles to a
// surface under uneven scale. A singular block yields the identity, with no sign to the caller.
QMatrix3x3D QMatrix4x4D::normalMatrix() const
{
  // A QGenericMatrix starts as the identity, which is why the early returns can hand it back
  // untouched and the diagonal case writes just three elements.
  QMatrix3x3D inv;
  double* d = inv.data(); // column by column
  if (flagBits < Scale)
    return inv;
  if (flagBits < Rotation2D) {
    if (m[0][0] == 0.0 || m[1][1] == 0.0 || m[2][2] == 0.0)
      return inv;
    d[0] = 1.0 / m[0][0];
    d[4] = 1.0 / m[1][1];
    d[8] = 1.0 / m[2][2];
    return inv;
  }
  // The inverse of a rotation is its transpose, so transposing again gives the block itself.
  if ((flagBits & ~(Translation | Rotation2D | Rotation)) == Identity) {
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 3; ++row)
        d[col * 3 + row] = m[col][row];
    return inv;
  }
  const double det = det3(m, 0, 1, 2, 0, 1, 2);
  if (det == 0.0)
    return inv;
  // The inverse transposed: the cofactor of (row, col) over the determinant.
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) {
      // The two indices left when col is struck out, in rising order: 0 gives 1 and 2, 1 gives 0
      // and 2, 2 gives 0 and 1.
      const int c0 = col == 0 ? 1 : 0, c1 = col == 2 ? 1 : 2;
      const int r0 = row == 0 ? 1 : 0, r1 = row == 2 ? 1 : 2;
      const double minor = det2(m, c0, c1, r0, r1);
      d[col * 3 + row] = ((row + col) % 2 ? -minor : minor) / det;
    }
  return inv;
}

void QMatrix4x4D::scale(const QVector3D& vector)
{
  scale(vector.x(), vector.y(), vector.z());
}

// A matrix without scale holds 1 at z, and a product with 1 is exact: the
// plane's scale is the scale by 1 along z.
void QMatrix4x4D::scale(double x, double y)
{
  scale(x, y, 1.0);
}

// Multiplies columns 0 to 2 and leaves the translation column alone, so points are scaled before
// the transform already held.
void QMatrix4x4D::scale(double x, double y, double z)
{
  // The diagonal is known to be 1 here, so it is assigned rather than multiplied.
  if (flagBits < Scale) {
    m[0][0] = x;
    m[1][1] = y;
    m[2][2] = z;
  } else if (flagBits < Rotation2D) {
    m[0][0] *= x;
    m[1][1] *= y;
    m[2][2] *= z;
  } else if (flagBits < Rotation) {
    // With only a turn in the plane, the z and bottom elements of columns 0 and 1 are zero and
    // need no work.
    m[0][0] *= x;
    m[0][1] *= x;
    m[1][0] *= y;
    m[1][1] *= y;
    m[2][2] *= z;
  } else {
    // The bottom row is included, since it may hold perspective terms.
    for (int row = 0; row < 4; ++row) {
      m[0][row] *= x;
      m[1][row] *= y;
      m[2][row] *= z;
    }
  }
  flagBits |= Scale;
}

void QMatrix4x4D::scale(double factor)
{
  scale(factor, factor, factor);
}

void QMatrix4x4D::translate(const QVector3D& vector)
{
  translate(vector.x(), vector.y(), vector.z());
}

// Adds the matrix times (x, y, 0) to the last column, so the move is measured in the coordinates
// before the present transform: after a scale by 2, a move of 10 shifts results by 20.
void QMatrix4x4D::translate(double x, double y)
{
  if (flagBits == Identity) {
    m[3][0] = x;
    m[3][1] = y;
  } else if (flagBits == Translation) {
    m[3][0] += x;
    m[3][1] += y;
  } else if (flagBits == Scale) {
    // With Scale alone the translation is known to be zero, so it is assigned; the next case has
    // to add.
    m[3][0] = m[0][0] * x;
    m[3][1] = m[1][1] * y;
  } else if (flagBits == (Translation | Scale)) {
    m[3][0] += m[0][0] * x;
    m[3][1] += m[1][1] * y;
  } else if (flagBits < Rotation) {
    // Row 2 is left out because x and y cannot reach z without a full rotation.
    m[3][0] += m[0][0] * x + m[1][0] * y;
    m[3][1] += m[0][1] * x + m[1][1] * y;
  } else {
    for (int row = 0; row < 4; ++row)
      m[3][row] += m[0][row] * x + m[1][row] * y;
  }
  flagBits |= Translation;
}

void QMatrix4x4D::translate(double x, double y, double z)
{
  if (flagBits == Identity) {
    m[3][0] = x;
    m[3][1] = y;
    m[3][2] = z;
  } else if (flagBits == Translation) {
    m[3][0] += x;
    m[3][1] += y;
    m[3][2] += z;
  } else if (flagBits == Scale) {
    m[3][0] = m[0][0] * x;
    m[3][1] = m[1][1] * y;
    m[3][2] = m[2][2] * z;
  } else if (flagBits == (Translation | Scale)) {
    m[3][0] += m[0][0] * x;
    m[3][1] += m[1][1] * y;
    m[3][2] += m[2][2] * z;
  } else if (flagBits < Rotation) {
    m[3][0] += m[0][0] * x + m[1][0] * y;
    m[3][1] += m[0][1] * x + m[1][1] * y;
    m[3][2] += m[2][2] * z;
  } else {
    // All four rows, because under perspective a translation changes the bottom right element as
    // well.
    for (int row = 0; row < 4; ++row)
      m[3][row] += m[0][row] * x + m[1][row] * y + m[2][row] * z;
  }
  flagBits |= Translation;
}

void QMatrix4x4D::rotate(double angle, const QVector3D& vector)
{
  rotate(angle, vector.x(), vector.y(), vector.z());
}

namespace
{
// Columns a and b become a·c + b·s and b·c − a·s.
void mixColumns(double m[4][4], int a, int b, double c, double s)
{
  for (int row = 0; row < 4; ++row) {
    // Both new columns need the old column a, so it is kept before being overwritten.
    const double tmp = m[a][row];
    m[a][row] = tmp * c + m[b][row] * s;
    m[b][row] = m[b][row] * c - tmp * s;
  }
}

// The start both rotations share: the sine and cosine of the angle, and the
// turn about the z axis alone (columns 0 and 1 mixed, a turn in the plane
// added to the flags). True when that is all: no angle, or the turn made.
bool rotationDoneAboutZ(double m[4][4], qint32& flags, double angle, double x, double y, double z, double& c,
                        double& s)
{
  if (angle == 0.0)
    return true;
  sineCosine(angle, s, c);
  // An axis with an x or y part, or none at all, is left to the caller, with c and s ready for it.
  if (x != 0.0 || y != 0.0 || z == 0.0)
    return false;
  // Turning about -z by an angle is turning about z by its negative, which changes only the sine.
  mixColumns(m, 0, 1, c, z < 0 ? -s : s);
  flags |= QMatrix4x4D::Rotation2D;
  return true;
}

// The rotation about the unit axis (x, y, z) by the angle whose cosine and
// sine are c and s, r[column][row] as the matrix holds it.
void axisRotation(double r[3][3], double x, double y, double z, double c, double s)
{
  // The axis must have unit length, or the result scales as well as turns. For the z axis and 90
  // degrees it gives r[0][1] = 1 and r[1][0] = -1, taking x to y.
  const double ic = 1.0 - c;
  r[0][0] = x * x * ic + c;
  r[1][0] = x * y * ic - z * s;
  r[2][0] = x * z * ic + y * s;
  r[0][1] = y * x * ic + z * s;
  r[1][1] = y * y * ic + c;
  r[2][1] = y * z * ic - x * s;
  r[0][2] = x * z * ic - y * s;
  r[1][2] = y * z * ic + x * s;
  r[2][2] = z * z * ic + c;
}
} // namespace

// The angle is in degrees. Turns about a single coordinate axis mix two columns in place and need
// only the sign of the axis, not its length; a slanted axis takes a full product.
void QMatrix4x4D::rotate(double angle, double x, double y, double z)
{
  double c = 0.0, s = 0.0;
  if (rotationDoneAboutZ(m, flagBits, angle, x, y, z, c, s))
    return;
  if (x == 0.0 && y != 0.0 && z == 0.0) {
    // The column order carries the direction of the turn: about y it is 2 then 0, about x it is 1
    // then 2. Swapping the two would reverse it.
    mixColumns(m, 2, 0, c, y < 0 ? -s : s);
    flagBits |= Rotation;
    return;
  }
  if (x != 0.0 && y == 0.0 && z == 0.0) {
    mixColumns(m, 1, 2, c, x < 0 ? -s : s);
    flagBits |= Rotation;
    return;
  }
  normaliseAxis(x, y, z);
  double r[3][3];
  axisRotation(r, x, y, z, c, s);
  QMatrix4x4D rot;
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row)
      rot.m[col][row] = r[col][row];
  rot.flagBits = Rotation;
  *this *= rot;
}

// Turns points of the plane z = 0 and projects them flat in one step: the z a full rotation would
// give is folded into the bottom row times -1/1024, and column 2 is not turned. On the identity,
// 30 degrees about y sends x = 1024 to about 886.8 with w = 1.5, so map() returns about 591.2.
void QMatrix4x4D::projectedRotate(double angle, double x, double y, double z)
{
  double c = 0.0, s = 0.0;
  if (rotationDoneAboutZ(m, flagBits, angle, x, y, z, c, s))
    return;
  if (x == 0.0 && y != 0.0 && z == 0.0) {
    if (y < 0)
      s = -s;
    for (int row = 0; row < 4; ++row)
      m[0][row] = m[0][row] * c + m[3][row] * s * kInvDistToPlane;
    // The bottom row is no longer 0 0 0 1, so every shortcut has to be off.
    flagBits = General;
    return;
  }
  if (x != 0.0 && y == 0.0 && z == 0.0) {
    if (x < 0)
      s = -s;
    for (int row = 0; row < 4; ++row)
      m[1][row] = m[1][row] * c - m[3][row] * s * kInvDistToPlane;
    flagBits = General;
    return;
  }
  normaliseAxis(x, y, z);
  double r[3][3];
  axisRotation(r, x, y, z, c, s);
  QMatrix4x4D rot;
  rot.m[0][0] = r[0][0];
  rot.m[1][0] = r[1][0];
  rot.m[0][1] = r[0][1];
  rot.m[1][1] = r[1][1];
  // The z row of the rotation goes to the bottom row. The elements for z as input stay those of
  // the identity.
  rot.m[0][3] = r[0][2] * -kInvDistToPlane;
  rot.m[1][3] = r[1][2] * -kInvDistToPlane;
  rot.flagBits = General;
  *this *= rot;
}

// Expects a unit quaternion and does not normalise it. The doubled components are shared among the
// terms. A half turn about z (z = 1, scalar 0) gives -1, -1, 1 on the diagonal.
void QMatrix4x4D::rotate(const QQuaternion& quaternion)
{
  const double qx = quaternion.x(), qy = quaternion.y(), qz = quaternion.z(), qw = quaternion.scalar();
  const double f2x = qx + qx, f2y = qy + qy, f2z = qz + qz;
  const double f2x2 = f2x * qx, f2y2 = f2y * qy, f2z2 = f2z * qz;
  const double f2xy = f2x * qy, f2xz = f2x * qz, f2xw = f2x * qw;
  const double f2yz = f2y * qz, f2yw = f2y * qw, f2zw = f2z * qw;
  QMatrix4x4D rot;
  rot.m[0][0] = 1.0 - (f2y2 + f2z2);
  rot.m[1][0] = f2xy - f2zw;
  rot.m[2][0] = f2xz + f2yw;
  rot.m[0][1] = f2xy + f2zw;
  rot.m[1][1] = 1.0 - (f2x2 + f2z2);
  rot.m[2][1] = f2yz - f2xw;
  rot.m[0][2] = f2xz - f2yw;
  rot.m[1][2] = f2yz + f2xw;
  rot.m[2][2] = 1.0 - (f2x2 + f2y2);
  rot.flagBits = Rotation;
  *this *= rot;
}

void QMatrix4x4D::ortho(const QRect& rect)
{
  // The edges are x + width and y + height because QRect::right() and bottom() lie one less than
  // that. Passing the lower edge as bottom makes y run downward: for 800 by 600 at the origin, (0,
  // 0) goes to (-1, 1) and (800, 600) to (1, -1).
  ortho(rect.x(), rect.x() + rect.width(), rect.y() + rect.height(), rect.y(), -1.0, 1.0);
}

void QMatrix4x4D::ortho(const QRectF& rect)
{
  ortho(rect.left(), rect.right(), rect.bottom(), rect.top(), -1.0, 1.0);
}

namespace
{
// The spans of a view box across, up and in depth; false for a box flat in
// any of them, which neither projection takes.
bool viewBoxSpans(double left, double right, double bottom, double top, double nearPlane, double farPlane,
                  double& width, double& height, double& depth)
{
  if (left == right || bottom == top || nearPlane == farPlane)
    return false;
  // The spans keep their sign; a negative height is how a y axis pointing down comes through.
  width = right - left;
  height = top - bottom;
  depth = farPlane - nearPlane;
  return true;
}
} // namespace

void QMatrix4x4D::ortho(double left, double right, double bottom, double top, double nearPlane, double farPlane)
{
  double width, invheight, clip;
  // A flat box leaves the matrix unchanged. After the call invheight holds the height itself and
  // clip the depth.
  if (!viewBoxSpans(left, right, bottom, top, nearPlane, farPlane, width, invheight, clip))
    return;
  QMatrix4x4D r;
  r.m[0][0] = 2.0 / width;
  r.m[3][0] = -(left + right) / width;
  r.m[1][1] = 2.0 / invheight;
  r.m[3][1] = -(top + bottom) / invheight;
  // The view looks along -z: z = -nearPlane goes to -1 and z = -farPlane to 1.
  r.m[2][2] = -2.0 / clip;
  r.m[3][2] = -(nearPlane + farPlane) / clip;
  r.flagBits = Translation | Scale;
  *this *= r;
}

void QMatrix4x4D::frustum(double left, double right, double bottom, double top, double nearPlane, double farPlane)
{
  double width, invheight, clip;
  if (!viewBoxSpans(left, right, bottom, top, nearPlane, farPlane, width, invheight, clip))
    return;
  QMatrix4x4D r;
  r.m[0][0] = 2.0 * nearPlane / width;
  r.m[2][0] = (left + right) / width;
  r.m[1][1] = 2.0 * nearPlane / invheight;
  r.m[2][1] = (top + bottom) / invheight;
  r.m[2][2] = -(nearPlane + farPlane) / clip;
  r.m[3][2] = -2.0 * nearPlane * farPlane / clip;
  // Makes w equal to -z, so the later division by w shrinks what is farther away. The bottom right
  // 1 of the identity has to go for that.
  r.m[2][3] = -1.0;
  r.m[3][3] = 0.0;
  r.flagBits = General;
  *this *= r;
}

// The angle is the full vertical opening in degrees and the aspect ratio is width over height.
// Flat depth, a zero ratio or a zero angle leaves the matrix unchanged instead of dividing by
// zero.
void QMatrix4x4D::perspective(double verticalAngle, double aspectRatio, double nearPlane, double farPlane)
{
  if (nearPlane == farPlane || aspectRatio == 0.0)
    return;
  const double radians = verticalAngle / 2.0 * kDegreesToRadians;
  const double sine = std::sin(radians);
  if (sine == 0.0)
    return;
  // The cotangent of half the angle is the y scale: an opening of 90 degrees gives 1.
  const double cotan = std::cos(radians) / sine;
  const double clip = farPlane - nearPlane;
  QMatrix4x4D r;
  r.m[0][0] = cotan / aspectRatio;
  r.m[1][1] = cotan;
  r.m[2][2] = -(nearPlane + farPlane) / clip;
  r.m[3][2] = -(2.0 * nearPlane * farPlane) / clip;
  r.m[2][3] = -1.0;
  r.m[3][3] = 0.0;
  r.flagBits = General;
  *this *= r;
}

// Builds a turn whose rows are the viewer's right, up and backward directions. With the eye on the
// centre there is no direction, and the matrix stays as it was. The up vector must not be parallel
// to the view, or side has no length.
void QMatrix4x4D::lookAt(const QVector3D& eye, const QVector3D& center, const QVector3D& up)
{
  QVector3D forward = center - eye;
  if (qFuzzyIsNull(forward.x()) && qFuzzyIsNull(forward.y()) && qFuzzyIsNull(forward.z()))
    return;
  forward.normalize();
  const QVector3D side = QVector3D::crossProduct(forward, up).normalized();
  // Worked out again from side and forward, so that up need only point roughly the right way.
  const QVector3D upVector = QVector3D::crossProduct(side, forward);
  QMatrix4x4D r;
  r.m[0][0] = side.x();
  r.m[1][0] = side.y();
  r.m[2][0] = side.z();
  r.m[0][1] = upVector.x();
  r.m[1][1] = upVector.y();
  r.m[2][1] = upVector.z();
  r.m[0][2] = -forward.x();
  r.m[1][2] = -forward.y();
  r.m[2][2] = -forward.z();
  r.flagBits = Rotation;
  *this *= r;
  // Comes after the turn so that it acts on points first, moving the eye to the origin. An eye at
  // (0, 0, 5) looking at the origin with y up needs no turn, just a move of -5 along z.
  translate(-eye);
}

void QMatrix4x4D::viewport(const QRectF& rect)
{
  viewport(rect.x(), rect.y(), rect.width(), rect.height());
}

// Takes the range -1 to 1 on each axis to the window and the depth range. With left = 0 and width
// = 800, w2 is 400, so -1 goes to 0 and 1 goes to 800.
void QMatrix4x4D::viewport(double left, double bottom, double width, double height, double nearPlane,
                           double farPlane)
{
  const double w2 = width / 2.0;
  const double h2 = height / 2.0;
  QMatrix4x4D r;
  r.m[0][0] = w2;
  r.m[3][0] = left + w2;
  r.m[1][1] = h2;
  r.m[3][1] = bottom + h2;
  r.m[2][2] = (farPlane - nearPlane) / 2.0;
  r.m[3][2] = (nearPlane + farPlane) / 2.0;
  r.flagBits = General;
  *this *= r;
}

// Equals a scale by (1, -1, -1). Scale must be set even on a former identity, because code that
// finds it clear takes the diagonal to be 1.
void QMatrix4x4D::flipCoordinates()
{
  if (flagBits < Rotation2D) {
    m[1][1] = -m[1][1];
    m[2][2] = -m[2][2];
  } else {
    for (int row = 0; row < 4; ++row) {
      m[1][row] = -m[1][row];
      m[2][row] = -m[2][row];
    }
  }
  flagBits |= Scale;
}

// The point lies at z = 0, so column 2 is never read. Only the perspective case computes w and
// divides by it.
QPointF QMatrix4x4D::map(const QPointF& point) const
{
  const double xin = point.x(), yin = point.y();
  if (flagBits == Identity)
    return point;
  if (flagBits < Rotation2D)
    return QPointF(xin * m[0][0] + m[3][0], yin * m[1][1] + m[3][1]);
  if (flagBits < Perspective)
    return QPointF(xin * m[0][0] + yin * m[1][0] + m[3][0], xin * m[0][1] + yin * m[1][1] + m[3][1]);
  const double x = xin * m[0][0] + yin * m[1][0] + m[3][0];
  const double y = xin * m[0][1] + yin * m[1][1] + m[3][1];
  const double w = xin * m[0][3] + yin * m[1][3] + m[3][3];
  if (w == 1.0)
    return QPointF(x, y);
  return QPointF(x / w, y / w);
}

QPoint QMatrix4x4D::map(const QPoint& point) const
{
  if (flagBits == Identity)
    return point;
  // Rounding comes last, after any division by w, so the fractions are kept until then.
  const QPointF p = map(QPointF(point));
  return QPoint(roundHalfUp(p.x()), roundHalfUp(p.y()));
}

// Maps a direction: translation and the bottom row are ignored and nothing is divided by w.
QVector3D QMatrix4x4D::mapVector(const QVector3D& vector) const
{
  const double vx = vector.x(), vy = vector.y(), vz = vector.z();
  if (flagBits < Scale)
    return vector;
  if (flagBits < Rotation2D)
    return QVector3D(float(vx * m[0][0]), float(vy * m[1][1]), float(vz * m[2][2]));
  return QVector3D(float(vx * m[0][0] + vy * m[1][0] + vz * m[2][0]),
                   float(vx * m[0][1] + vy * m[1][1] + vz * m[2][1]),
                   float(vx * m[0][2] + vy * m[1][2] + vz * m[2][2]));
}

// Uses the full matrix whatever the flags say and returns w undivided, leaving that to the caller.
QVector4D QMatrix4x4D::map(const QVector4D& point) const
{
  double r[4];
  for (int row = 0; row < 4; ++row)
    r[row] = point.x() * m[0][row] + point.y() * m[1][row] + point.z() * m[2][row] + point.w() * m[3][row];
  return QVector4D(float(r[0]), float(r[1]), float(r[2]), float(r[3]));
}

namespace
{
// The rectangle scaled and moved by a matrix that does not rotate, its width
// and height made positive again.
QRectF scaledRect(const double m[4][4], double x, double y, double w, double h)
{
  x = x * m[0][0] + m[3][0];
  y = y * m[1][1] + m[3][1];
  w = w * m[0][0];
  h = h * m[1][1];
  // A mirror puts the far edge first. With x = 10, w = 20 and a factor of -1, x becomes -10 and w
  // -20, then w = 20 and x = -30, covering -30 to -10.
  if (w < 0) {
    w = -w;
    x -= w;
  }
  if (h < 0) {
    h = -h;
    y -= h;
  }
  return QRectF(x, y, w, h);
}

// The least and the greatest x and y of four mapped corners.
template <class Point, class Value>
void cornerBounds(const Point& a, const Point& b, const Point& c, const Point& d, Value lo[2], Value hi[2])
{
  lo[0] = std::min(std::min(a.x(), b.x()), std::min(c.x(), d.x()));
  hi[0] = std::max(std::max(a.x(), b.x()), std::max(c.x(), d.x()));
  lo[1] = std::min(std::min(a.y(), b.y()), std::min(c.y(), d.y()));
  hi[1] = std::max(std::max(a.y(), b.y()), std::max(c.y(), d.y()));
}
} // namespace

QRect QMatrix4x4D::mapRect(const QRect& rect) const
{
  // Without scale the size is passed through, so rounding cannot change it by a pixel.
  if (flagBits < Scale)
    return QRect(roundHalfUp(rect.x() + m[3][0]), roundHalfUp(rect.y() + m[3][1]), rect.width(), rect.height());
  if (flagBits < Rotation2D) {
    const QRectF r = scaledRect(m, rect.x(), rect.y(), rect.width(), rect.height());
    return QRect(roundHalfUp(r.x()), roundHalfUp(r.y()), roundHalfUp(r.width()), roundHalfUp(r.height()));
  }
  // Uses x + width and y + height as the far corners, so the differences of the bounds are the
  // size directly. A quarter turn about z takes (0, 0) sized 10 by 4 to (-4, 0) sized 4 by 10.
  int lo[2], hi[2];
  cornerBounds(map(rect.topLeft()), map(QPoint(rect.x() + rect.width(), rect.y())),
               map(QPoint(rect.x(), rect.y() + rect.height())),
               map(QPoint(rect.x() + rect.width(), rect.y() + rect.height())), lo, hi);
  return QRect(lo[0], lo[1], hi[0] - lo[0], hi[1] - lo[1]);
}

// Under a turn or perspective the result is the upright rectangle around the four mapped corners,
// which can be larger than the shape itself.
QRectF QMatrix4x4D::mapRect(const QRectF& rect) const
{
  if (flagBits < Scale)
    return rect.translated(m[3][0], m[3][1]);
  if (flagBits < Rotation2D)
    return scaledRect(m, rect.x(), rect.y(), rect.width(), rect.height());
  double lo[2], hi[2];
  cornerBounds(map(rect.topLeft()), map(rect.topRight()), map(rect.bottomLeft()), map(rect.bottomRight()), lo, hi);
  return QRectF(QPointF(lo[0], lo[1]), QPointF(hi[0], hi[1]));
}

QVector3D operator*(const QMatrix4x4D& matrix, const QVector3D& vector)
{
  return matrix.map(vector);
}

QVector4D operator*(const QMatrix4x4D& matrix, const QVector4D& vector)
{
  return matrix.map(vector);
}

QPoint operator*(const QMatrix4x4D& matrix, const QPoint& point)
{
  return matrix.map(point);
}

QPointF operator*(const QMatrix4x4D& matrix, const QPointF& point)
{
  return matrix.map(point);
}

// Treats the vector as a row with w = 1, which gives what the transposed matrix would give for a
// column. The translation therefore acts on w here and the bottom row moves the point.
QVector3D operator*(const QVector3D& vector, const QMatrix4x4D& matrix)
{
  double r[4];
  for (int col = 0; col < 4; ++col)
    r[col] = vector.x() * matrix.m[col][0] + vector.y() * matrix.m[col][1] + vector.z() * matrix.m[col][2] +
             matrix.m[col][3];
  if (r[3] == 1.0)
    return QVector3D(float(r[0]), float(r[1]), float(r[2]));
  return QVector3D(float(r[0] / r[3]), float(r[1] / r[3]), float(r[2] / r[3]));
}

QVector4D operator*(const QVector4D& vector, const QMatrix4x4D& matrix)
{
  double r[4];
  for (int col = 0; col < 4; ++col)
    r[col] = vector.x() * matrix.m[col][0] + vector.y() * matrix.m[col][1] + vector.z() * matrix.m[col][2] +
             vector.w() * matrix.m[col][3];
  return QVector4D(float(r[0]), float(r[1]), float(r[2]), float(r[3]));
}

// A row vector with z = 0 and w = 1, so row 2 of the matrix is skipped, and so is column 2, whose
// result would be dropped.
QPointF operator*(const QPointF& point, const QMatrix4x4D& matrix)
{
  const double xin = point.x(), yin = point.y();
  const double x = xin * matrix.m[0][0] + yin * matrix.m[0][1] + matrix.m[0][3];
  const double y = xin * matrix.m[1][0] + yin * matrix.m[1][1] + matrix.m[1][3];
  const double w = xin * matrix.m[3][0] + yin * matrix.m[3][1] + matrix.m[3][3];
  if (w == 1.0)
    return QPointF(x, y);
  return QPointF(x / w, y / w);
}

QPoint operator*(const QPoint& point, const QMatrix4x4D& matrix)
{
  const QPointF p = QPointF(point) * matrix;
  return QPoint(roundHalfUp(p.x()), roundHalfUp(p.y()));
}

// Keeps the x and y parts and the translation; depth and perspective are lost.
QMatrix QMatrix4x4D::toAffine() const
{
  return QMatrix(m[0][0], m[0][1], m[1][0], m[1][1], m[3][0], m[3][1]);
}

// Drops row and column 2, the reverse of the constructor that takes a QTransform.
QTransform QMatrix4x4D::toTransform() const
{
  return QTransform(m[0][0], m[0][1], m[0][3], m[1][0], m[1][1], m[1][3], m[3][0], m[3][1], m[3][3]);
}

// Projects z onto the plane for a viewer at the given distance by taking z / distance from w. At
// distance 1024 a point with z = 512 and w = 1 gets w = 0.5 and appears twice as large. A distance
// of 0 means no projection.
QTransform QMatrix4x4D::toTransform(double distanceToPlane) const
{
  if (distanceToPlane == 0.0)
    return toTransform();
  const double d = distanceToPlane == 1024.0 ? kInvDistToPlane : 1.0 / distanceToPlane;
  return QTransform(m[0][0], m[0][1], m[0][3] - m[0][2] * d, m[1][0], m[1][1], m[1][3] - m[1][2] * d, m[3][0],
                    m[3][1], m[3][3] - m[3][2] * d);
}

QMatrix4x4 QMatrix4x4D::asQMatrix() const
{
  // The elements start unset, so the loops must write all 16. Narrowing to float loses digits, and
  // fromQMatrix() cannot bring them back.
  QMatrix4x4 r(Qt::Uninitialized);
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      r(row, col) = float(m[col][row]);
  return r;
}

QMatrix4x4D QMatrix4x4D::fromQMatrix(const QMatrix4x4& matrix)
{
  QMatrix4x4D r(1);
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      r.m[col][row] = matrix(row, col);
  r.flagBits = General;
  return r;
}

// The variant holds a float QMatrix4x4, not this type, so code reading it has to ask for that.
QMatrix4x4D::operator QVariant() const
{
  return QVariant::fromValue(asQMatrix());
}

// Writes 16 doubles row by row without the flags, which the reader works out again.
QDataStream& operator<<(QDataStream& stream, const QMatrix4x4D& matrix)
{
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      stream << matrix(row, col);
  return stream;
}

QDataStream& operator>>(QDataStream& stream, QMatrix4x4D& matrix)
{
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      // Starts at 0, so a value that cannot be read is stored as 0.
      double x = 0.0;
      stream >> x;
      matrix(row, col) = x;
    }
  // Writing through operator() set the flags to General; this finds the narrower ones, and has to
  // wait until all the elements are in.
  matrix.optimize();
  return stream;
}

QDebug operator<<(QDebug dbg, const QMatrix4x4D& matrix)
{
  // Restores the caller's spacing and field width when the function returns.
  QDebugStateSaver saver(dbg);
  QByteArray bits;
  if (matrix.flagBits == QMatrix4x4D::Identity) {
    bits = "Identity";
  } else if (matrix.flagBits == QMatrix4x4D::General) {
    bits = "General";
  } else {
    if (matrix.flagBits & QMatrix4x4D::Translation)
      bits += "Translation,";
    if (matrix.flagBits & QMatrix4x4D::Scale)
      bits += "Scale,";
    if (matrix.flagBits & QMatrix4x4D::Rotation2D)
      bits += "Rotation2D,";
    if (matrix.flagBits & QMatrix4x4D::Rotation)
      bits += "Rotation,";
    if (matrix.flagBits & QMatrix4x4D::Perspective)
      bits += "Perspective,";
    // Drops the comma after the last name.
    bits.chop(1);
  }
  dbg.nospace() << "QMatrix4x4D(type:" << bits.constData() << Qt::endl << qSetFieldWidth(10);
  for (int row = 0; row < 4; ++row)
    dbg << matrix(row, 0) << matrix(row, 1) << matrix(row, 2) << matrix(row, 3) << Qt::endl;
  // The width goes back to 0 first, or the closing bracket would be padded to 10 characters.
  dbg << qSetFieldWidth(0) << ')';
  return dbg;
}
