#include "TPredicates.h"

#include <cmath>

namespace tpred {
namespace {

const double kEps = 1.1102230246251565e-16; // 2^-53
const double kCcwBound = (3.0 + 16.0 * kEps) * kEps;
const double kIccBound = (10.0 + 96.0 * kEps) * kEps;

inline void twoSum(double a, double b, double& x, double& y)
{
  x = a + b;
  const double bv = x - a;
  const double av = x - bv;
  y = (a - av) + (b - bv);
}

inline void fastTwoSum(double a, double b, double& x, double& y)
{
  x = a + b;
  y = b - (x - a);
}

inline void twoDiff(double a, double b, double& x, double& y)
{
  x = a - b;
  const double bv = a - x;
  const double av = x + bv;
  y = (a - av) + (bv - b);
}

inline void twoProduct(double a, double b, double& x, double& y)
{
  x = a * b;
  y = std::fma(a, b, -x);
}

// Expansions: nonoverlapping components in increasing magnitude, no zeros
// (a zero expansion is one 0 component).
int expansionSum(int elen, const double* e, int flen, const double* f, double* h)
{
  int ei = 0, fi = 0, hi = 0;
  double q, qnew, hh;
  double enow = e[0], fnow = f[0];
  if ((fnow > enow) == (fnow > -enow)) {
    q = enow;
    ++ei;
  } else {
    q = fnow;
    ++fi;
  }
  if (ei < elen && fi < flen) {
    enow = e[ei];
    fnow = f[fi];
    if ((fnow > enow) == (fnow > -enow)) {
      fastTwoSum(enow, q, qnew, hh);
      ++ei;
    } else {
      fastTwoSum(fnow, q, qnew, hh);
      ++fi;
    }
    q = qnew;
    if (hh != 0.0)
      h[hi++] = hh;
    while (ei < elen && fi < flen) {
      enow = e[ei];
      fnow = f[fi];
      if ((fnow > enow) == (fnow > -enow)) {
        twoSum(q, enow, qnew, hh);
        ++ei;
      } else {
        twoSum(q, fnow, qnew, hh);
        ++fi;
      }
      q = qnew;
      if (hh != 0.0)
        h[hi++] = hh;
    }
  }
  while (ei < elen) {
    twoSum(q, e[ei++], qnew, hh);
    q = qnew;
    if (hh != 0.0)
      h[hi++] = hh;
  }
  while (fi < flen) {
    twoSum(q, f[fi++], qnew, hh);
    q = qnew;
    if (hh != 0.0)
      h[hi++] = hh;
  }
  if (q != 0.0 || hi == 0)
    h[hi++] = q;
  return hi;
}

int scaleExpansion(int elen, const double* e, double b, double* h)
{
  double q, sum, hh, p1, p0;
  int hi = 0;
  twoProduct(e[0], b, q, hh);
  if (hh != 0.0)
    h[hi++] = hh;
  for (int i = 1; i < elen; ++i) {
    twoProduct(e[i], b, p1, p0);
    twoSum(q, p0, sum, hh);
    if (hh != 0.0)
      h[hi++] = hh;
    fastTwoSum(p1, sum, q, hh);
    if (hh != 0.0)
      h[hi++] = hh;
  }
  if (q != 0.0 || hi == 0)
    h[hi++] = q;
  return hi;
}

// h = e * f; tmp needs 2 * elen and acc/h room for 2 * elen * flen components.
int multiply(int elen, const double* e, int flen, const double* f, double* h, double* tmp, double* acc)
{
  int hlen = scaleExpansion(elen, e, f[0], h);
  for (int i = 1; i < flen; ++i) {
    const int tlen = scaleExpansion(elen, e, f[i], tmp);
    const int alen = expansionSum(hlen, h, tlen, tmp, acc);
    for (int k = 0; k < alen; ++k)
      h[k] = acc[k];
    hlen = alen;
  }
  return hlen;
}

inline int signOf(int len, const double* e)
{
  const double top = e[len - 1];
  return top > 0.0 ? 1 : (top < 0.0 ? -1 : 0);
}

int orient2dExact(const double* a, const double* b, const double* c)
{
  double acx[2], acy[2], bcx[2], bcy[2];
  twoDiff(a[0], c[0], acx[1], acx[0]);
  twoDiff(a[1], c[1], acy[1], acy[0]);
  twoDiff(b[0], c[0], bcx[1], bcx[0]);
  twoDiff(b[1], c[1], bcy[1], bcy[0]);
  double l[8], r[8], tmp[8], acc[8], d[16];
  const int ll = multiply(2, acx, 2, bcy, l, tmp, acc);
  const int rl = multiply(2, acy, 2, bcx, r, tmp, acc);
  for (int i = 0; i < rl; ++i)
    r[i] = -r[i];
  const int dl = expansionSum(ll, l, rl, r, d);
  return signOf(dl, d);
}

// (px*qy - py*qx) for two-component differences; up to 16 components.
int cross(const double* px, const double* py, const double* qx, const double* qy, double* out)
{
  double l[8], r[8], tmp[8], acc[8];
  const int ll = multiply(2, px, 2, qy, l, tmp, acc);
  const int rl = multiply(2, py, 2, qx, r, tmp, acc);
  for (int i = 0; i < rl; ++i)
    r[i] = -r[i];
  return expansionSum(ll, l, rl, r, out);
}

// x*x + y*y for two-component differences; up to 16 components.
int lift(const double* x, const double* y, double* out)
{
  double l[8], r[8], tmp[8], acc[8];
  const int ll = multiply(2, x, 2, x, l, tmp, acc);
  const int rl = multiply(2, y, 2, y, r, tmp, acc);
  return expansionSum(ll, l, rl, r, out);
}

int incircleExact(const double* a, const double* b, const double* c, const double* d)
{
  double adx[2], ady[2], bdx[2], bdy[2], cdx[2], cdy[2];
  twoDiff(a[0], d[0], adx[1], adx[0]);
  twoDiff(a[1], d[1], ady[1], ady[0]);
  twoDiff(b[0], d[0], bdx[1], bdx[0]);
  twoDiff(b[1], d[1], bdy[1], bdy[0]);
  twoDiff(c[0], d[0], cdx[1], cdx[0]);
  twoDiff(c[1], d[1], cdy[1], cdy[0]);
  double bc[16], ca[16], ab[16], la[16], lb[16], lc[16];
  const int bcl = cross(bdx, bdy, cdx, cdy, bc);
  const int cal = cross(cdx, cdy, adx, ady, ca);
  const int abl = cross(adx, ady, bdx, bdy, ab);
  const int lal = lift(adx, ady, la);
  const int lbl = lift(bdx, bdy, lb);
  const int lcl = lift(cdx, cdy, lc);
  static thread_local double ta[512], tb[512], tc[512], tmp[32], acc[512], s1[1024], s2[1536];
  const int tal = multiply(lal, la, bcl, bc, ta, tmp, acc);
  const int tbl = multiply(lbl, lb, cal, ca, tb, tmp, acc);
  const int tcl = multiply(lcl, lc, abl, ab, tc, tmp, acc);
  const int s1l = expansionSum(tal, ta, tbl, tb, s1);
  const int s2l = expansionSum(s1l, s1, tcl, tc, s2);
  return signOf(s2l, s2);
}

} // namespace

int orient2d(const double* a, const double* b, const double* c)
{
  const double detleft = (a[0] - c[0]) * (b[1] - c[1]);
  const double detright = (a[1] - c[1]) * (b[0] - c[0]);
  const double det = detleft - detright;
  const double detsum = std::fabs(detleft) + std::fabs(detright);
  if (std::fabs(det) > kCcwBound * detsum)
    return det > 0.0 ? 1 : -1;
  if (detsum == 0.0)
    return 0;
  return orient2dExact(a, b, c);
}

int incircle(const double* a, const double* b, const double* c, const double* d)
{
  const double adx = a[0] - d[0], bdx = b[0] - d[0], cdx = c[0] - d[0];
  const double ady = a[1] - d[1], bdy = b[1] - d[1], cdy = c[1] - d[1];
  const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
  const double alift = adx * adx + ady * ady;
  const double cdxady = cdx * ady, adxcdy = adx * cdy;
  const double blift = bdx * bdx + bdy * bdy;
  const double adxbdy = adx * bdy, bdxady = bdx * ady;
  const double clift = cdx * cdx + cdy * cdy;
  const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
  const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                           (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                           (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
  if (std::fabs(det) > kIccBound * permanent)
    return det > 0.0 ? 1 : -1;
  if (permanent == 0.0)
    return 0;
  return incircleExact(a, b, c, d);
}

} // namespace tpred
