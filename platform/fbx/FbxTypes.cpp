/*
 * Holds the arithmetic of the time and matrix types: seconds rounded to ticks, and 4 x 4 products,
 * inverses and comparisons in double precision. Matrices act on row vectors, so in A * B the
 * effect of A comes first. Results are built in a new object and the operands stay unchanged.
 * MultT and MultFull differ only in the fourth component, which MultT takes as 1.
 */
#include "FbxTypes.h"

#include <cmath>
#include <utility>

void FbxTime::SetSecondDouble(double seconds)
{
  // Rounding to the nearest tick, not truncating, gives 14,112,000 ticks for 0.1 s although 0.1 is
  // inexact in binary.
  m_ticks = int64_t(std::llround(seconds * double(kTicksPerSecond)));
}

FbxAMatrix::FbxAMatrix()
{
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      m[i][j] = i == j ? 1.0 : 0.0;
}

FbxAMatrix FbxAMatrix::operator*(const FbxAMatrix& other) const
{
  FbxAMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
    {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k)
        sum += m[i][k] * other.m[k][j];
      r.m[i][j] = sum;
    }
  return r;
}

FbxAMatrix FbxAMatrix::Transpose() const
{
  FbxAMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = m[j][i];
  return r;
}

bool FbxAMatrix::IsIdentity(double tolerance) const
{
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(m[i][j] - (i == j ? 1.0 : 0.0)) > tolerance)
        return false;
  return true;
}

FbxVector4 FbxAMatrix::MultT(const FbxVector4& p) const
{
  FbxVector4 r;
  for (int j = 0; j < 4; ++j)
    r[j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + 1.0 * m[3][j];
  return r;
}

FbxAMatrix FbxAMatrix::scaling(double s)
{
  FbxAMatrix r;
  r.m[0][0] = r.m[1][1] = r.m[2][2] = s;
  return r;
}

bool FbxAMatrix::operator==(const FbxAMatrix& other) const
{
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (m[i][j] != other.m[i][j])
        return false;
  return true;
}

// Gauss-Jordan elimination on the 4 x 8 block [M | I]: once the left half is the identity, the
// right half is the inverse.
FbxAMatrix FbxAMatrix::Inverse() const
{
  double a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 8; ++j)
      a[i][j] = j < 4 ? m[i][j] : (j - 4 == i ? 1.0 : 0.0);
  for (int c = 0; c < 4; ++c)
  {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
        pivot = r;
    if (std::fabs(a[pivot][c]) < 1e-300)
      return FbxAMatrix();
    if (pivot != c)
      for (int j = 0; j < 8; ++j)
        std::swap(a[c][j], a[pivot][j]);
    const double d = a[c][c];
    for (int j = 0; j < 8; ++j)
      a[c][j] /= d;
    for (int r = 0; r < 4; ++r)
      if (r != c && a[r][c] != 0.0)
      {
        // f is copied first, because the loop overwrites a[r][c] itself when j reaches c.
        const double f = a[r][c];
        for (int j = 0; j < 8; ++j)
          a[r][j] -= f * a[c][j];
      }
  }
  FbxAMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a[i][j + 4];
  return r;
}

FbxVector4 FbxAMatrix::MultFull(const FbxVector4& v) const
{
  FbxVector4 r;
  for (int j = 0; j < 4; ++j)
    r[j] = v[0] * m[0][j] + v[1] * m[1][j] + v[2] * m[2][j] + v[3] * m[3][j];
  return r;
}
