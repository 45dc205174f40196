// SketchUp models through the API stand-in and the SketchUp reader, into a
// new drawing: skpmodel takes the bytes as the whole file, skpjson as the
// members of a test model whose format and version are right. A model the
// stand-in refuses must leave the drawing without blocks and answer 4; a
// model it opens must import in both assemblies (the first byte of skpjson
// chooses) with every mesh's ids inside its lists.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "SkpImporter.h"
#include "kvnDbBillboard.h"
#include "kvnDbPolyMesh.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdError.h"

namespace
{
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbPolyMesh, kvnDbBillboard, kvnDbBillboardMapper>;

void checkMeshes(OdDbDatabase* pDb)
{
  OdDbBlockTablePtr table = pDb->getBlockTableId().safeOpenObject();
  for (OdDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step())
  {
    OdDbBlockTableRecordPtr block = it->getRecordId().safeOpenObject();
    for (OdDbObjectIteratorPtr e = block->newIterator(); !e->done(); e->step())
    {
      kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(e->objectId().safeOpenObject());
      if (mesh.isNull())
        continue;
      const OdUInt32 nv = mesh->getVertices().size(), ne = mesh->getEdges().size(), nf = mesh->getFaces().size();
      for (const kvn::polymesh::Edge& edge : mesh->getEdges())
      {
        if (edge.getStartVertexId() >= nv || edge.getEndVertexId() >= nv)
          kvnFuzzFail("an edge names a vertex outside the mesh");
        for (kvn::polymesh::Id f : edge.getFaceIds())
          if (f >= nf)
            kvnFuzzFail("an edge names a face outside the mesh");
      }
      for (const kvn::polymesh::Face& face : mesh->getFaces())
      {
        for (kvn::polymesh::Id v : face.getOuterLoop())
          if (v >= nv)
            kvnFuzzFail("a loop names a vertex outside the mesh");
        for (kvn::polymesh::Id x : face.getOuterLoopEdges())
          if (x >= ne)
            kvnFuzzFail("a loop names an edge outside the mesh");
      }
    }
  }
}

int importBytes(const QByteArray& bytes, bool inBlock)
{
  SetUp::start();
  const QString path = kvnFuzzWrite(QStringLiteral("model.skp"), bytes);
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  LoadingOptions options;
  options.importedFileInBlock = inBlock;
  options.doFaceOrdering = true;
  SkpImporter importer;
  if (importer.setup(path.toUtf8(), pDb.get(), options) != 0)
    kvnFuzzFail("a model file that exists was not kept");
  OdDbObjectId result, block;
  int answer = 0;
  try
  {
    answer = importer.importFile(result, block);
  }
  catch (const OdError&)
  {
    return 0;
  }
  if (importer.holdsDrawing())
    kvnFuzzFail("the drawing was kept after the import");
  if (SUTestOpenSessions() != 0)
    kvnFuzzFail("the API was left started");
  if (answer == 4)
  {
    if (kvnFuzzBlockCount(pDb.get()) != 0)
      kvnFuzzFail("a refused model left blocks in the drawing");
    return 0;
  }
  if (answer != 0)
    kvnFuzzFail("an import answered neither 0 nor 4");
  if (inBlock && (result.isNull() || block.isNull()))
    kvnFuzzFail("an import into a block has no reference or block");
  checkMeshes(pDb.get());
  return 0;
}
} // namespace

int kvnFuzzSkpModel(const uint8_t* data, size_t size)
{
  return importBytes(QByteArray(reinterpret_cast<const char*>(data), int(size)), false);
}

int kvnFuzzSkpJson(const uint8_t* data, size_t size)
{
  if (size < 1)
    return 0;
  const QByteArray members(reinterpret_cast<const char*>(data + 1), int(size - 1));
  return importBytes("{\"format\":\"" SU_TEST_MODEL_FORMAT "\",\"version\":1," + members + "}", (data[0] & 1) != 0);
}
