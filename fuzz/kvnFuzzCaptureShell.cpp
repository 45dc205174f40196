// A shell as a damaged drawing may hand it to the view data collector's
// simplifier: byte 0 the vertex count (1 to 64) and the flags (bit 6: edge
// visibilities follow the face list, bit 7: vertex normals), three signed
// bytes per vertex, then the face list as signed bytes up to the end (with
// visibilities: one byte per edge after it). A shell whose face list
// indexes outside its vertices is refused; an accepted one gives triangles
// whose corners, normals and edge kinds stay parallel, and its weld keeps
// the face list and the edge kinds.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdError.h"
#include "kvnViewDataCollector.h"

#include <cstdlib>
#include <vector>

using namespace kvnViewDataCollector;

int kvnFuzzCaptureShell(const uint8_t* data, size_t size)
{
  if (size < 1)
    return 0;
  const int vertices = 1 + (data[0] & 0x3F);
  const bool withEdges = (data[0] & 0x40) != 0, withNormals = (data[0] & 0x80) != 0;
  size_t at = 1;
  std::vector<OdGePoint3d> points;
  std::vector<OdGeVector3d> normals;
  for (int i = 0; i < vertices; ++i)
  {
    if (at + 3 > size)
      return 0;
    points.emplace_back(int8_t(data[at]), int8_t(data[at + 1]), int8_t(data[at + 2]));
    normals.push_back(OdGeVector3d(int8_t(data[at + 2]), int8_t(data[at]), int8_t(data[at + 1])));
    at += 3;
  }
  std::vector<OdInt32> faces;
  std::vector<OdUInt8> visibility;
  // Loops while they fit; the edges of the loops read so far take the bytes after them.
  size_t edges = 0;
  while (at < size)
  {
    const int count = int8_t(data[at]);
    const size_t n = size_t(std::abs(count));
    if (n == 0 || at + 1 + n > size)
      break;
    faces.push_back(count);
    for (size_t k = 0; k < n; ++k)
      faces.push_back(int8_t(data[at + 1 + k]));
    at += 1 + n;
    edges += n;
  }
  if (faces.empty())
    return 0;
  for (size_t e = 0; e < edges; ++e)
    visibility.push_back(at + e < size ? OdUInt8(data[at + e] % 4) : OdUInt8(kOdGiVisible));
  OdGiEdgeData edgeData;
  edgeData.setVisibility(visibility.data());
  OdGiVertexData vertexData;
  vertexData.setNormals(normals.data());

  kvnViewDataCollectorSimplifier simplifier;
  simplifier.setShellOutput(true, false);
  try
  {
    simplifier.shellProc(vertices, points.data(), OdInt32(faces.size()), faces.data(), withEdges ? &edgeData : nullptr,
                         nullptr, withNormals ? &vertexData : nullptr);
  }
  catch (const OdError& e)
  {
    if (e.code() != eInvalidIndex)
      kvnFuzzFail("a damaged shell raised another error than an invalid index");
    return 0;
  }
  for (const auto& entry : simplifier.meshes())
  {
    const MeshData& mesh = entry.second;
    const unsigned t = mesh.triangleCount();
    if (mesh.faceList.size() != 4 * t || mesh.points.size() != 3 * t || mesh.normals.size() != 3 * t ||
        mesh.mappingCoords.size() != 3 * t || mesh.edgeKinds.size() != 3 * t)
      kvnFuzzFail("a captured mesh's arrays are not parallel");
    for (OdInt32 kind : mesh.edgeKinds)
      if (kind < kPlainEdge || kind > kSmoothEdge)
        kvnFuzzFail("an edge kind out of range");
    MeshData welded;
    Statics::weldMeshData(mesh, welded);
    if (welded.faceList.size() != mesh.faceList.size() || welded.edgeKinds.size() != mesh.edgeKinds.size() ||
        welded.points.size() > mesh.points.size())
      kvnFuzzFail("the weld changed the faces");
    for (unsigned i = 0; i < welded.faceList.size(); i += 4)
      for (int k = 1; k <= 3; ++k)
        if (welded.faceList[i + k] < 0 || unsigned(welded.faceList[i + k]) >= welded.points.size())
          kvnFuzzFail("the weld indexes outside its points");
  }
  return 0;
}
