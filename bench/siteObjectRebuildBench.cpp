// Site objects' rebuilds as the user triggers them (the final mode where there
// are modes), each beside its floor in the same run: the meshing of the same
// final shapes at the same deflection plus copying the triangles out
// (kvnBenchMeshFloor). Each case checks its result against the expected one
// before it is timed. One section per object kind.
#include "kvnBenchMeshFloor.h"

#include <benchmark/benchmark.h>

// ---- building ----

// ---- garden wall ----

// ---- fence ----

// ---- swimming pool with its edges ----

// ---- patio ----

// ---- stair ----

// ---- road ----

// ---- terrain zones ----

// ---- curb ----

// ---- hedge ----

// ---- area and linear fills ----

// ---- lawn ----

// ---- parametric solids ----

// ---- placed objects ----

BENCHMARK_MAIN();
