// The faces of the polygon meshes a block holds, for the import benchmarks'
// checks: with depth > 0 also those of the blocks its references show, that
// many levels down; -1 for a block that does not open.
#pragma once

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "kvnDbPolyMesh.h"

#include <algorithm>

inline long long kvnBenchMeshFacesIn(const OdDbObjectId& block, int depth)
{
  long long faces = 0;
  OdDbBlockTableRecordPtr record = block.openObject();
  if (record.isNull())
    return -1;
  for (OdDbObjectIteratorPtr it = record->newIterator(); !it->done(); it->step())
  {
    OdDbEntityPtr entity = it->entity();
    if (kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(entity))
      faces += (long long)mesh->getFaces().size();
    else if (OdDbBlockReferencePtr reference = OdDbBlockReference::cast(entity))
      faces += depth > 0 ? std::max(0LL, kvnBenchMeshFacesIn(reference->blockTableRecord(), depth - 1)) : 0;
  }
  return faces;
}
