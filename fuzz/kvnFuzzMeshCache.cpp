// The filed mesh cache that terrain objects keep with their drawing: read
// into a cache that holds a mesh; a refused stream must leave the cache
// empty, an accepted one must write and read back the same, and its links,
// lookups and extents must answer.
#include "kvnFuzzBodies.h"
#include "kvnFuzzBytes.h"
#include "kvnFuzzSupport.h"

#include "CEntityMeshManager.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "kvnDbPolyMesh.h"

namespace
{
kvnDbPolyMeshPtr triangle()
{
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  OdGePoint3dArray points{OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0)};
  if (!mesh->buildV3(points, OdArray<OdInt32>{3, 0, 1, 2}, 30.0))
    kvnFuzzFail("the triangle does not build");
  return mesh;
}

std::vector<OdUInt8> filed(const CEntityMeshManager& cache, OdDbDatabase* pDb)
{
  OdSmartPtr<OdDbTaggedFiler> out = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  if (!cache.dwgOutFields(out))
    kvnFuzzFail("a cache that was read cannot be written");
  return out->takeData();
}
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzMeshCacheSeeds()
{
  kvnFuzzPlatform();
  if (!kvnDbPolyMesh::desc())
    kvnDbPolyMesh::rxInit();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  CEntityMeshManager cache(pDb.get());
  const int first = cache.addMesh(triangle(), 1, 2, 7, true, 3);
  const int second = cache.addMesh(triangle(), 3, 4, 8, false, 3);
  cache.connectToGroupMeshIndex(first, second);
  const std::vector<OdUInt8> two = filed(cache, pDb);
  const std::vector<OdUInt8> none = filed(CEntityMeshManager(pDb.get()), pDb);
  return {{QStringLiteral("two-linked.bin"), kvnFuzzBytes(two)},
          {QStringLiteral("empty.bin"), kvnFuzzBytes(none)}};
}

int kvnFuzzMeshCache(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  if (!kvnDbPolyMesh::desc())
    kvnDbPolyMesh::rxInit();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  CEntityMeshManager cache(pDb.get());
  cache.addMesh(triangle(), 1, 2, 0, true, 0);
  OdSmartPtr<OdDbTaggedFiler> in = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  in->openForRead(data, size);
  bool read = false;
  try
  {
    read = cache.dwgInFields(in);
  }
  catch (const OdError&)
  {
  }
  if (!read)
  {
    if (cache.getMeshCount() != 0)
      kvnFuzzFail("a refused cache stream left meshes behind");
    return 0;
  }
  const std::vector<OdUInt8> record = filed(cache, pDb);
  CEntityMeshManager again(pDb.get());
  OdSmartPtr<OdDbTaggedFiler> back = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  back->openForRead(record.data(), record.size());
  try
  {
    if (!again.dwgInFields(back))
      kvnFuzzFail("a written cache does not read back");
  }
  catch (const OdError&)
  {
    kvnFuzzFail("a written cache does not read back");
  }
  if (again.getMeshCount() != cache.getMeshCount() || filed(again, pDb) != record)
    kvnFuzzFail("a cache read back writes differently");
  for (int i = 0; i < cache.getMeshCount(); ++i)
  {
    cache.getLastGroupMeshIndex(i);
    kvnDbPolyMeshPtr mesh;
    int material = 0;
    cache.getMeshAt(i, mesh);
    cache.findMeshByMarker(OdInt64(i) + 1, mesh, material);
  }
  OdGeExtents3d extents;
  cache.getGeomExtents(extents);
  return 0;
}
