#ifndef KVN_MESH_DECIMATOR_H
#define KVN_MESH_DECIMATOR_H

// The decimation kit: welds a triangle soup and thins it by half-edge
// collapses ordered by quadric error, in passes: each pass takes the
// cheapest collapse of every vertex in order of error, those that share no
// vertex with a cheaper one of the pass, up to a little above the error of
// the cheapest collapses that would reach the target.
//
// Before the decimation:
// - triangles with a non-finite corner and triangles of no area are dropped
//   (counted in droppedTriangles);
// - the vertex join (joinVertices >= 0) merges vertices closer than the
//   threshold whose normals diverge by at most normalDivergenceDeg and whose
//   texture coordinates lie within uvDistance, by a hash grid keyed on the
//   threshold (linear in the points); with joinBoundingBoxPercent the
//   threshold is that percentage of the bounding box's diagonal. Vertices
//   that share a place but not their attributes form a seam;
// - the normal join (joinNormals >= 0) and the texture join (joinUVs >= 0)
//   give seam vertices whose normals (texture coordinates) differ by at most
//   their threshold the same value; seam vertices that then agree in both
//   become one vertex;
// - T-junction removal splits a border edge at each border vertex lying on
//   it, within the tolerance times the vertex-join distance (a millionth of
//   the box diagonal without a join).
//
// The decimation never moves a seam vertex or a vertex of a non-manifold
// edge, never flips a triangle's normal, never makes a non-manifold edge;
// lockBoundaries keeps every border vertex in place (without it a border
// vertex moves only along the border), preventUVFoldovers keeps the sign of
// every triangle's area in texture space and preventXYFoldovers in plan.
//
// The error of a collapse is the area-weighted root mean square distance of
// the merged vertex to the planes of the triangles it stands for. The run
// stops at the first of: the target count reached (kTarget), the next
// collapse's error above the tolerance (when above 0), no collapse left.
// kAuto is the automatic target: it stops where the error first exceeds
// autoErrorShare of the box diagonal (or the tolerance when that is smaller).
// kToleranceOnly has no target; with a tolerance of 0 it only makes
// collapses of no error.
//
// Everything is serial and deterministic: the same input gives the same
// result on any machine and any number of threads.
#include <cstdint>
#include <vector>

namespace kvn {
namespace meshreduce {

struct DecimationOptions
{
  enum TargetMode { kTarget, kAuto, kToleranceOnly };
  static constexpr double autoErrorShare = 0.002;

  bool lockBoundaries = true;
  bool preventUVFoldovers = true;
  bool preventXYFoldovers = false;
  float joinVertices = 0.0001f;
  bool joinBoundingBoxPercent = true;
  float normalDivergenceDeg = 25.0f;
  float uvDistance = 0.0001f;
  bool eliminateTJunctions = false;
  float tJunctionTolerance = 0.1f;
  float joinNormals = 0.0001f;
  float joinUVs = 0.0001f;
  float errorTolerance = 0.0f;
  TargetMode targetMode = kTarget;
  std::uint32_t targetTriangles = 1;
};

// Positions and normals 3 floats per vertex, texture coordinates 2; normals
// and uvs may be null. Triangles are three indices each, all below vertexCount.
struct DecimationInput
{
  const float* positions = nullptr;
  const float* normals = nullptr;
  const float* uvs = nullptr;
  std::uint32_t vertexCount = 0;
  const std::uint32_t* triangles = nullptr;
  std::uint32_t triangleCount = 0;
};

struct DecimationResult
{
  std::vector<float> positions;
  std::vector<float> normals;  // empty when the input had none
  std::vector<float> uvs;      // empty when the input had none
  std::vector<std::uint32_t> triangles;
  std::uint32_t droppedTriangles = 0;
  double lastError = 0.0;
};

// False when nothing is left (every triangle dropped, or a run that cannot
// get under the input's count after T-junction splits); result is then unspecified.
bool decimate(const DecimationInput& input, const DecimationOptions& options, DecimationResult& result);

// The vertex join alone: remap[i] is the welded vertex of vertex i (welded
// vertices numbered in order of first use); answers the welded count.
std::uint32_t weldVertices(const DecimationInput& input, float threshold, float normalDivergenceDeg,
                           float uvDistance, std::vector<std::uint32_t>& remap);

} // namespace meshreduce
} // namespace kvn

#endif
