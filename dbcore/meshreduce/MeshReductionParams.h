#ifndef MESH_REDUCTION_PARAMS_H
#define MESH_REDUCTION_PARAMS_H

// The options of every mesh reduction, with the one set of defaults all
// callers start from. Fields 1 to 12 reach the decimation, 13 and 14 the
// build of the reduced mesh.
struct MeshReductionParams
{
  // Share of each mesh's triangles to keep, in percent: above 0 and below 100
  // a triangle target; exactly 0 the decimation's automatic target; anything
  // else no target, only the error tolerance.
  double simplificationQualityPercentage = 50.0;
  double simplificationTolerance = 0.0;
  bool lockBoundaries = true;
  bool preventUVFoldovers = true;
  bool preventXYFoldovers = false;
  // A negative threshold switches its join off.
  double joinVerticesThreshold = 0.0001;
  double joinNormalsThreshold = 0.0001;
  double joinUVsThreshold = 0.0001;
  bool eliminateTJuntions = false;
  // The vertex join threshold is a percentage of the bounding box's diagonal.
  bool joinVerticesBasedOnBB = true;
  double normalDivergenceDeg = 25.0;
  double uvDistance = 0.0001;
  bool smoothNormals = true;
  // Crease angle in degrees; the mesh build takes 0 to 180.
  double smoothNormalsAngle = 50.0;
};

#endif
