// The filed record of a polygon mesh: read into a mesh that already holds
// one; a refused record must leave it as it was, an accepted one must write
// and read back the same and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdDbTaggedFiler.h"
#include "OdGiRecorder.h"
#include "kvnDbPolyMesh.h"

namespace {

kvnDbPolyMeshPtr triangleMesh()
{
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
  if (!mesh->buildV3(points, OdArray<OdInt32>{3, 0, 1, 2}, 30.0))
    kvnFuzzFail("the triangle does not build");
  mesh->setupVisualization(1, false, true, false);
  return mesh;
}

} // namespace

int kvnFuzzPolyMesh(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  if (!kvnDbPolyMesh::desc())
    kvnDbPolyMesh::rxInit();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  OdSmartPtr<OdDbTaggedFiler> in = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  in->openForRead(data, size);
  kvnDbPolyMeshPtr mesh = triangleMesh();
  OdResult res;
  try
  {
    res = mesh->dwgInFields(in);
  }
  catch (const OdError&)
  {
    res = eInvalidDrawing;
  }
  if (res != eOk)
  {
    if (mesh->getVertices().size() != 3 || mesh->getFaces().size() != 1 || mesh->getVisData().faceList.size() != 4)
      kvnFuzzFail("a refused mesh record changed the mesh");
    return 0;
  }
  OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  mesh->dwgOutFields(out);
  out->rewind();
  kvnDbPolyMeshPtr again = kvnDbPolyMesh::createObject();
  if (again->dwgInFields(out) != eOk || again->getVertices().size() != mesh->getVertices().size() ||
      again->getFaces().size() != mesh->getFaces().size() ||
      again->getVisData().faceList.size() != mesh->getVisData().faceList.size())
    kvnFuzzFail("an accepted mesh does not read back the same");
  mesh->resetVisualization();
  OdGiRecorder recorder;
  recorder.record(mesh.get());
  return 0;
}
