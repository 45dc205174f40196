/*
 * Turns a double-precision shell mesh into the decimation kit's float arrays, runs the kit and
 * converts its result back. The face list is checked while it is copied, and the options are
 * translated into the kit's target modes. Outputs are written only after the kit has succeeded.
 * Normals or mapping coordinates missing from the result are then made up from the reduced
 * triangles, the mapping through boxMapping, which needs the normal first.
 */
#include "kvnMeshReducer.h"

#include "kvnMeshDecimator.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The conversion truncates, and the floor of 1 keeps small meshes from a target of 0: 250
// triangles at 1.5 percent give 3.75, so 3; 50 at 1 percent give 0.5, so 1.
OdInt32 kvnMeshReducer::targetTriangleCount(OdInt32 triangleCount, double percentage)
{
  return OdInt32(std::max(1.0, double(triangleCount) * 0.01 * percentage));
}

// Projects along the normal's dominant axis. Opposite sides flip one coordinate so that neither
// appears mirrored from outside: (1,2,3) maps to (2,-3) for normal +x and to (-2,-3) for -x.
// Within eps a tie of x and y goes to y and a tie for the largest with z goes to z, so rounding
// noise does not switch sides; a zero normal also takes the z case.
OdGePoint3d kvnMeshReducer::boxMapping(const OdGePoint3d& p, const OdGeVector3d& n)
{
  const double eps = 1e-10;
  const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  if (ax > ay + eps && ax > az + eps)
    return OdGePoint3d(n.x < -eps ? -p.y : p.y, -p.z, 0.0);
  if (!(ax > ay + eps) && ay > az + eps)
    return OdGePoint3d(n.y < -eps ? p.x : -p.x, -p.z, 0.0);
  return OdGePoint3d(p.x, n.z < -eps ? p.y : -p.y, 0.0);
}

bool kvnMeshReducer::reduceTrianglesMesh(const OdGePoint3d* points, const OdInt32* faceList,
                                         const OdGeVector3d* normals, const OdGePoint3d* mappingCoords,
                                         OdArray<OdGePoint3d>& outPoints, OdArray<OdInt32>& outFaceList,
                                         OdArray<OdGeVector3d>& outNormals, OdArray<OdGePoint3d>& outMappingCoords,
                                         OdInt32 vertexCount, OdInt32 faceListLength,
                                         double simplificationQualityPercentage, double simplificationTolerance,
                                         OdInt32 lockBoundaries, OdInt32 preventUVFoldovers,
                                         OdInt32 preventXYFoldovers, double joinVerticesThreshold,
                                         double joinNormalsThreshold, double joinUVsThreshold,
                                         OdInt32 eliminateTJuntions, OdInt32 joinVerticesBasedOnBB,
                                         double normalDivergenceDeg, double uvDistance, bool /*extraRequest*/)
{
  // The kit reads nothing the face list does not vouch for.
  if (!points || !faceList || vertexCount <= 0 || faceListLength <= 0 || faceListLength % 4 != 0)
    return false;
  const OdInt32 triangleCount = faceListLength / 4;
  std::vector<std::uint32_t> triangles(3 * std::size_t(triangleCount));
  for (OdInt32 t = 0; t < triangleCount; ++t)
  {
    const OdInt32* f = faceList + 4 * std::size_t(t);
    if (f[0] != 3)
      return false;
    for (int i = 0; i < 3; ++i)
    {
      // Checked before the cast to unsigned, because the kit requires indices below vertexCount.
      if (f[i + 1] < 0 || f[i + 1] >= vertexCount)
        return false;
      triangles[3 * std::size_t(t) + i] = std::uint32_t(f[i + 1]);
    }
  }

  // The copies in and out run on this thread: they take a fraction of a
  // millisecond per 10^5 vertices, less than a team's start, and a team's
  // threads would spin idle through the serial decimation that follows.
  const std::size_t n = std::size_t(vertexCount);
  std::vector<float> positions(3 * n), normalFloats(normals ? 3 * n : 0), uvFloats(mappingCoords ? 2 * n : 0);
  for (std::size_t v = 0; v < n; ++v)
  {
    positions[3 * v] = float(points[v].x);
    positions[3 * v + 1] = float(points[v].y);
    positions[3 * v + 2] = float(points[v].z);
    if (normals)
    {
      normalFloats[3 * v] = float(normals[v].x);
      normalFloats[3 * v + 1] = float(normals[v].y);
      normalFloats[3 * v + 2] = float(normals[v].z);
    }
    if (mappingCoords)
    {
      // Only two mapping coordinates go in; the third comes back as 0.
      uvFloats[2 * v] = float(mappingCoords[v].x);
      uvFloats[2 * v + 1] = float(mappingCoords[v].y);
    }
  }

  kvn::meshreduce::DecimationInput input;
  input.positions = positions.data();
  // The kit takes null as "none", so absence is passed explicitly and not left to data() of an
  // empty vector. These pointers borrow from the local vectors, which must live until decimate
  // returns.
  input.normals = normals ? normalFloats.data() : nullptr;
  input.uvs = mappingCoords ? uvFloats.data() : nullptr;
  input.vertexCount = std::uint32_t(vertexCount);
  input.triangles = triangles.data();
  input.triangleCount = std::uint32_t(triangleCount);

  kvn::meshreduce::DecimationOptions options;
  options.lockBoundaries = lockBoundaries != 0;
  options.preventUVFoldovers = preventUVFoldovers != 0;
  options.preventXYFoldovers = preventXYFoldovers != 0;
  options.joinVertices = float(joinVerticesThreshold);
  options.joinBoundingBoxPercent = joinVerticesBasedOnBB != 0;
  options.normalDivergenceDeg = float(normalDivergenceDeg);
  options.uvDistance = float(uvDistance);
  options.eliminateTJunctions = eliminateTJuntions != 0;
  options.tJunctionTolerance = 0.1f;
  options.joinNormals = float(joinNormalsThreshold);
  options.joinUVs = float(joinUVsThreshold);
  options.errorTolerance = float(simplificationTolerance);
  // For 1000 triangles, 30 sets a target of 300, counted on the input before any are dropped.
  // Exactly 0 means automatic; negative values, 100 and above leave only the tolerance to stop the
  // run.
  if (simplificationQualityPercentage > 0.0 && simplificationQualityPercentage < 100.0)
  {
    options.targetMode = kvn::meshreduce::DecimationOptions::kTarget;
    options.targetTriangles = std::uint32_t(targetTriangleCount(triangleCount, simplificationQualityPercentage));
  }
  else if (simplificationQualityPercentage == 0.0)
    options.targetMode = kvn::meshreduce::DecimationOptions::kAuto;
  else
    options.targetMode = kvn::meshreduce::DecimationOptions::kToleranceOnly;

  kvn::meshreduce::DecimationResult result;
  if (!kvn::meshreduce::decimate(input, options, result) || result.triangles.empty())
    return false;

  const OdInt32 outVertices = OdInt32(result.positions.size() / 3);
  const OdInt32 outTriangles = OdInt32(result.triangles.size() / 3);
  // The outputs may be the input's own arrays, so from this first resize on points, normals and
  // mappingCoords must not be read; everything below works from result.
  outPoints.resize(outVertices);
  outNormals.resize(outVertices);
  outMappingCoords.resize(outVertices);
  outFaceList.resize(4 * outTriangles);
  OdGePoint3d* pPoints = outPoints.asArrayPtr();
  OdGeVector3d* pNormals = outNormals.asArrayPtr();
  OdGePoint3d* pUvs = outMappingCoords.asArrayPtr();
  OdInt32* pFaces = outFaceList.asArrayPtr();
  const bool hasNormals = !result.normals.empty(), hasUvs = !result.uvs.empty();
  for (OdInt32 v = 0; v < outVertices; ++v)
  {
    pPoints[v].set(result.positions[3 * v], result.positions[3 * v + 1], result.positions[3 * v + 2]);
    pNormals[v] = hasNormals ? OdGeVector3d(result.normals[3 * v], result.normals[3 * v + 1], result.normals[3 * v + 2])
                             : OdGeVector3d();
    pUvs[v] = hasUvs ? OdGePoint3d(result.uvs[2 * v], result.uvs[2 * v + 1], 0.0) : OdGePoint3d::kOrigin;
  }

  // A vertex takes its normal and mapping from its lowest-numbered triangle.
  std::vector<char> given(hasNormals && hasUvs ? 0 : std::size_t(outVertices), 0);
  for (OdInt32 t = 0; t < outTriangles; ++t)
  {
    const std::uint32_t* c = &result.triangles[3 * std::size_t(t)];
    pFaces[4 * t] = 3;
    for (int i = 0; i < 3; ++i)
      pFaces[4 * t + 1 + i] = OdInt32(c[i]);
    // Has to precede the use of given, which is empty when the kit returned both attributes.
    if (hasNormals && hasUvs)
      continue;
    OdGeVector3d normal;
    if (!hasNormals)
    {
      // The normal follows the corner order by the right-hand rule: (0,0,0), (1,0,0), (0,1,0) give
      // (0,0,1). Zero-length or parallel edges have no direction to normalize, so the normal stays
      // zero.
      const OdGeVector3d e1 = pPoints[c[1]] - pPoints[c[0]], e2 = pPoints[c[2]] - pPoints[c[0]];
      if (!e1.isZeroLength() && !e2.isZeroLength() && !e1.isParallelTo(e2))
        normal = e1.crossProduct(e2).normal();
      // Corners near the float range overflow the product: no normal then.
      if (!std::isfinite(normal.x) || !std::isfinite(normal.y) || !std::isfinite(normal.z))
        normal = OdGeVector3d();
    }
    for (int i = 0; i < 3; ++i)
    {
      // Triangles are visited in ascending order, so the first one wins and nothing is averaged:
      // after (0,1,2), triangle (0,2,3) supplies only vertex 3.
      if (given[c[i]])
        continue;
      given[c[i]] = 1;
      if (!hasNormals)
        pNormals[c[i]] = normal;
      // Must follow the normal's assignment, since boxMapping picks its projection from the normal
      // just stored or from the kit's own.
      if (!hasUvs)
        pUvs[c[i]] = boxMapping(pPoints[c[i]], pNormals[c[i]]);
    }
  }
  return true;
}
