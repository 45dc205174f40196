#ifndef T_PREDICATES_H
#define T_PREDICATES_H

// Exact plan predicates on doubles: a floating-point filter answers when its
// error bound allows, otherwise the sign comes from exact expansion arithmetic.
namespace tpred {

// > 0 when c lies left of a->b (counter-clockwise), < 0 right, 0 collinear.
int orient2d(const double* a, const double* b, const double* c);
// > 0 when d lies inside the circle through the counter-clockwise a, b, c,
// < 0 outside, 0 on it.
int incircle(const double* a, const double* b, const double* c, const double* d);

} // namespace tpred

#endif
