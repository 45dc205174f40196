#ifndef T_DELAUNAY_H
#define T_DELAUNAY_H

// Incremental Delaunay triangulation of plan points with exact predicates:
// points are inserted along a Hilbert curve, each located by walking from
// the last new triangle, and its cavity re-triangulated (Bowyer-Watson).
// Points on a common circle keep the triangulation that strict conflicts
// give in the fixed insertion order, so the result depends only on the input.
#include <vector>

namespace tdelaunay {

// xy holds n points (x0, y0, x1, y1, ...). The last `insertFirst` points are
// inserted before the others (an enclosing triangle). Exact duplicates are
// left out. Answers counter-clockwise triangles as index triples.
void triangulate(const double* xy, int n, int insertFirst, std::vector<int>& triangles);

} // namespace tdelaunay

#endif
