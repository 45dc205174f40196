/*
 * Gives the signs of two plan determinants in stages of rising cost. orient2d and incircle first
 * evaluate in plain doubles and return when the result exceeds its rounding bound. Otherwise the
 * coordinate differences become expansions, sums of doubles that carry the rounding error along,
 * and are multiplied and added without loss until the sign can be read off the largest component.
 * incircle tries 128-bit integers before expansions. The error terms hold only under strict IEEE
 * double evaluation, rounding to nearest, so the arithmetic must not be reordered or simplified.
 */
#include "TPredicates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tpred {
namespace {

const double kEps = 1.1102230246251565e-16; // 2^-53
// Relative bounds: each is multiplied by the sum of the magnitudes of the determinant's terms. The
// second-order part covers the rounding made while evaluating the bound itself.
const double kCcwBound = (3.0 + 16.0 * kEps) * kEps;
const double kIccBound = (10.0 + 96.0 * kEps) * kEps;

// x is the rounded sum and y its error, so x + y equals a + b exactly, whichever operand is
// larger. With a = 1 and b = 2^-60, x is 1 and y is 2^-60.
inline void twoSum(double a, double b, double& x, double& y)
{
  x = a + b;
  const double bv = x - a;
  const double av = x - bv;
  y = (a - av) + (b - bv);
}

// Same result as twoSum in fewer steps, but only when a is at least as large in magnitude as b, or
// b's lost part is not recovered.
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

// Without a hardware fused multiply-add, std::fma is a library call: the
// product's error then comes from Dekker's split, just as exact.
#ifdef __FMA__
inline void twoProduct(double a, double b, double& x, double& y)
{
  x = a * b;
  y = std::fma(a, b, -x);
}
#else
// Cuts a into two halves short enough that a product of any two halves is exact in a double.
inline void split(double a, double& hi, double& lo)
{
  const double c = 134217729.0 * a; // 2^27 + 1
  const double big = c - a;
  hi = c - big;
  lo = a - hi;
}

inline void twoProduct(double a, double b, double& x, double& y)
{
  x = a * b;
  double ahi, alo, bhi, blo;
  split(a, ahi, alo);
  split(b, bhi, blo);
  // The partial products are taken off from largest to smallest; that order keeps each subtraction
  // exact.
  const double err1 = x - ahi * bhi;
  const double err2 = err1 - alo * bhi;
  const double err3 = err2 - ahi * blo;
  y = alo * blo - err3;
}
#endif

// Expansions: nonoverlapping components in increasing magnitude, no zeros
// (a zero expansion is one 0 component).
int expansionSum(int elen, const double* e, int flen, const double* f, double* h)
{
  // Merges both inputs by magnitude, carrying the running sum in q and writing out each nonzero
  // error. h needs elen + flen places and must not overlap e or f, which are still being read.
  int ei = 0, fi = 0, hi = 0;
  double q, qnew, hh;
  double enow = e[0], fnow = f[0];
  // True when e's component is the smaller in magnitude, without calling fabs: for e = 1, f = -3
  // both tests are false, so e goes first; for e = 3, f = 1 they differ, so f does.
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
      // The merge order makes this component at least as large as q, which is what fastTwoSum
      // needs; later steps add to an accumulated q and use twoSum.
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
  // An empty result would leave signOf without a last component, so total cancellation still
  // writes one 0.
  if (q != 0.0 || hi == 0)
    h[hi++] = q;
  return hi;
}

// Multiplies by one double. Each component yields a product and its error, hence up to 2 * elen
// components in h.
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
  // One partial product per component of f, added up as they come. Two by two components give 4,
  // then 4 + 4 = 8 at most.
  int hlen = scaleExpansion(elen, e, f[0], h);
  for (int i = 1; i < flen; ++i) {
    const int tlen = scaleExpansion(elen, e, f[i], tmp);
    // The sum goes to acc and is copied back because expansionSum cannot write over its own input.
    const int alen = expansionSum(hlen, h, tlen, tmp, acc);
    for (int k = 0; k < alen; ++k)
      h[k] = acc[k];
    hlen = alen;
  }
  return hlen;
}

inline int signOf(int len, const double* e)
{
  // Components do not overlap, so the last one outweighs all the others together and its sign is
  // that of the whole sum.
  const double top = e[len - 1];
  return top > 0.0 ? 1 : (top < 0.0 ? -1 : 0);
}

// a - b as an expansion in d: one component when the difference is exact
// (as on grids and small coordinates), which keeps the products short.
inline int difference(double a, double b, double* d)
{
  // 5 - 3 gives the single component 2; 1 - 2^-60 rounds to 1 and gives {-2^-60, 1}, smallest
  // first.
  double hi, lo;
  twoDiff(a, b, hi, lo);
  if (lo == 0.0) {
    d[0] = hi;
    return 1;
  }
  d[0] = lo;
  d[1] = hi;
  return 2;
}

int orient2dExact(const double* a, const double* b, const double* c)
{
  double acx[2], acy[2], bcx[2], bcy[2];
  const int axl = difference(a[0], c[0], acx), ayl = difference(a[1], c[1], acy);
  const int bxl = difference(b[0], c[0], bcx), byl = difference(b[1], c[1], bcy);
  // Differences of up to 2 components make products of up to 2 * 2 * 2 = 8, and their sum up to
  // 16.
  double l[8], r[8], tmp[8], acc[8], d[16];
  const int ll = multiply(axl, acx, byl, bcy, l, tmp, acc);
  const int rl = multiply(ayl, acy, bxl, bcx, r, tmp, acc);
  // Negating each component negates the expansion, so the subtraction can be done by expansionSum.
  for (int i = 0; i < rl; ++i)
    r[i] = -r[i];
  const int dl = expansionSum(ll, l, rl, r, d);
  return signOf(dl, d);
}

// A difference of at most two components and its length.
struct Diff
{
  double e[2];
  int n;
};

// (px*qy - py*qx) for differences; up to 16 components.
int cross(const Diff& px, const Diff& py, const Diff& qx, const Diff& qy, double* out)
{
  double l[8], r[8], tmp[8], acc[8];
  const int ll = multiply(px.n, px.e, qy.n, qy.e, l, tmp, acc);
  const int rl = multiply(py.n, py.e, qx.n, qx.e, r, tmp, acc);
  for (int i = 0; i < rl; ++i)
    r[i] = -r[i];
  return expansionSum(ll, l, rl, r, out);
}

// x*x + y*y for differences; up to 16 components.
int lift(const Diff& x, const Diff& y, double* out)
{
  double l[8], r[8], tmp[8], acc[8];
  const int ll = multiply(x.n, x.e, x.n, x.e, l, tmp, acc);
  const int rl = multiply(y.n, y.e, y.n, y.e, r, tmp, acc);
  return expansionSum(ll, l, rl, r, out);
}

// t = l1*c1 + l2*c2 + l3*c3; the buffers hold room for the longest terms.
int liftedSum(int l1n, const double* l1, int c1n, const double* c1, int l2n, const double* l2, int c2n,
              const double* c2, int l3n, const double* l3, int c3n, const double* c3, double* ta, double* tb,
              double* tc, double* tmp, double* acc, double* s1, double* s2)
{
  // ta, tb and tc need twice the product of their factors' lengths, s1 the room of two such terms
  // and s2 of three.
  const int tal = multiply(l1n, l1, c1n, c1, ta, tmp, acc);
  const int tbl = multiply(l2n, l2, c2n, c2, tb, tmp, acc);
  const int tcl = multiply(l3n, l3, c3n, c3, tc, tmp, acc);
  const int s1l = expansionSum(tal, ta, tbl, tb, s1);
  const int s2l = expansionSum(s1l, s1, tcl, tc, s2);
  return signOf(s2l, s2);
}

// The sign of the determinant when the six differences are exact and, scaled
// by one power of two, integers below 2^24 (lattices, points on a grid of
// survey steps): then every term fits a 128-bit integer. 2 when they are not.
int incircleOnGrid(const Diff* d)
{
  double m = 0.0;
  for (int i = 0; i < 6; ++i) {
    if (d[i].n != 1)
      return 2;
    m = std::max(m, std::fabs(d[i].e[0]));
  }
  // All differences are 0, so the four points coincide and the determinant is 0.
  if (m == 0.0)
    return 0;
  if (!std::isfinite(m))
    return 2;
  // frexp gives m = f * 2^e with f in [0.5, 1), so the scale lifts m into [2^23, 2^24). For m = 6,
  // e is 3, the scale 2^21 and the scaled value 12582912.
  int e = 0;
  std::frexp(m, &e);
  // Keeps the scale itself well within the range of normal doubles.
  if (e < -900 || e > 900)
    return 2;
  const double scale = std::ldexp(1.0, 24 - e);
  __int128 v[6];
  for (int i = 0; i < 6; ++i) {
    const double s = d[i].e[0] * scale;
    const auto k = static_cast<std::int64_t>(s);
    // A fraction remains, so the differences do not fit the integer grid and the caller must use
    // expansions.
    if (static_cast<double>(k) != s)
      return 2;
    v[i] = k;
  }
  const __int128 adx = v[0], ady = v[1], bdx = v[2], bdy = v[3], cdx = v[4], cdy = v[5];
  // With entries below 2^24 each bracket stays within 2^49, each product within 2^98 and the sum
  // below 2^100.
  const __int128 det = (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) +
                       (bdx * bdx + bdy * bdy) * (cdx * ady - adx * cdy) +
                       (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
  return det > 0 ? 1 : (det < 0 ? -1 : 0);
}

int incircleExact(const double* a, const double* b, const double* c, const double* d)
{
  // incircleOnGrid reads this array by position, so the order adx, ady, bdx, bdy, cdx, cdy must
  // stay.
  Diff diffs[6];
  Diff &adx = diffs[0], &ady = diffs[1], &bdx = diffs[2], &bdy = diffs[3], &cdx = diffs[4], &cdy = diffs[5];
  adx.n = difference(a[0], d[0], adx.e);
  ady.n = difference(a[1], d[1], ady.e);
  bdx.n = difference(b[0], d[0], bdx.e);
  bdy.n = difference(b[1], d[1], bdy.e);
  cdx.n = difference(c[0], d[0], cdx.e);
  cdy.n = difference(c[1], d[1], cdy.e);
  const int onGrid = incircleOnGrid(diffs);
  if (onGrid != 2)
    return onGrid;
  double bc[16], ca[16], ab[16], la[16], lb[16], lc[16];
  // Each lift is multiplied by the cross product of the two other points, in cyclic order: a with
  // bc, b with ca, c with ab.
  const int bcl = cross(bdx, bdy, cdx, cdy, bc);
  const int cal = cross(cdx, cdy, adx, ady, ca);
  const int abl = cross(adx, ady, bdx, bdy, ab);
  const int lal = lift(adx, ady, la);
  const int lbl = lift(bdx, bdy, lb);
  const int lcl = lift(cdx, cdy, lc);
  // Lengths up to 4 need 2 * 4 * 4 = 32 components per term, then 64 and 96 for the sums; a change
  // of this limit must change the buffers too.
  if (std::max({bcl, cal, abl, lal, lbl, lcl}) <= 4) {
    // Exact differences (the common case): short terms fit on the stack.
    double ta[32], tb[32], tc[32], tmp[8], acc[32], s1[64], s2[96];
    return liftedSum(lal, la, bcl, bc, lbl, lb, cal, ca, lcl, lc, abl, ab, ta, tb, tc, tmp, acc, s1, s2);
  }
  // Sized for 16 by 16 components: 2 * 16 * 16 = 512 per term. One set per thread keeps them off
  // the stack and lets threads run at the same time.
  static thread_local double ta[512], tb[512], tc[512], tmp[32], acc[512], s1[1024], s2[1536];
  return liftedSum(lal, la, bcl, bc, lbl, lb, cal, ca, lcl, lc, abl, ab, ta, tb, tc, tmp, acc, s1, s2);
}

} // namespace

int orient2d(const double* a, const double* b, const double* c)
{
  // For a = (0,0), b = (4,0), c = (1,2) the products are 2 and -6, so det is 8 against a detsum of
  // 8 and the filter answers 1: left.
  const double detleft = (a[0] - c[0]) * (b[1] - c[1]);
  const double detright = (a[1] - c[1]) * (b[0] - c[0]);
  const double det = detleft - detright;
  const double detsum = std::fabs(detleft) + std::fabs(detright);
  // The comparison is strict, so a det of 0 is never answered here.
  if (std::fabs(det) > kCcwBound * detsum)
    return det > 0.0 ? 1 : -1;
  if (detsum == 0.0)
    return 0;
  return orient2dExact(a, b, c);
}

int incircle(const double* a, const double* b, const double* c, const double* d)
{
  // For a = (1,0), b = (0,1), c = (-1,0) and d at the origin, det and permanent are both 2, so the
  // answer is 1: inside. Listing a, b, c clockwise flips the sign.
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
