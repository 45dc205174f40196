// The drawing of the file benchmarks: one million lines and ten thousand
// references of a block of two lines in model space, with the run time that
// holds it, and the check that a drawing read back is that drawing.
#pragma once

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdDbSymbolTable.h"
#include "OdRxSystemServices.h"
#include "OdLargeAlloc.h"
#include "OdStaticRxObject.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <string>

const int kvnBenchDrawingLines = 1000000;
const int kvnBenchDrawingInserts = 10000;

// Bytes the heap has handed out (small blocks and mapped large ones), and
// the large blocks mapped on their own.
inline double kvnBenchHeapBytes()
{
  struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd + odrxLargeBytesMapped());
}

struct kvnBenchLineDrawing
{
  OdStaticRxObject<ExSystemServices> services;
  OdDbDatabasePtr pDb;

  kvnBenchLineDrawing()
  {
    odrxInitialize(&services);
    odDbRootInitialize();
    pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    for (int i = 0; i < kvnBenchDrawingLines; ++i)
    {
      OdDbLinePtr pLine = OdDbLine::createObject();
      pLine->setStartPoint(OdGePoint3d(i, 0.5 * i, 0.0));
      pLine->setEndPoint(OdGePoint3d(i + 1.0, 0.5 * i + 2.0, 0.0));
      pSpace->appendOdDbEntity(pLine);
    }
    OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
    pBlock->setName(OD_T("Tree"));
    OdDbObjectId blockId = OdDbSymbolTablePtr(pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite))->add(pBlock);
    for (int i = 0; i < 2; ++i)
    {
      OdDbLinePtr pLine = OdDbLine::createObject();
      pLine->setEndPoint(OdGePoint3d(1.0, i, 0.0));
      pBlock->appendOdDbEntity(pLine);
    }
    for (int i = 0; i < kvnBenchDrawingInserts; ++i)
    {
      OdDbBlockReferencePtr pInsert = OdDbBlockReference::createObject();
      pInsert->setBlockTableRecord(blockId);
      pInsert->setPosition(OdGePoint3d(i, -i, 0.0));
      pSpace->appendOdDbEntity(pInsert);
    }
  }
  ~kvnBenchLineDrawing()
  {
    pDb.release();
    odDbRootUninitialize();
    odrxUninitialize();
  }
};

// Fails the benchmark unless the drawing holds the fixture's: every line and
// reference in model space, in order, the last of each where it was put.
inline bool kvnBenchLineDrawingChecked(benchmark::State& state, OdDbDatabase* pDb)
{
  int lines = 0, inserts = 0;
  OdGePoint3d lastEnd, lastPosition;
  OdDbBlockTableRecordPtr pSpace;
  if (pDb)
    pSpace = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = pSpace.isNull() ? OdDbObjectIteratorPtr() : pSpace->newIterator();
       !it.isNull() && !it->done(); it->step())
  {
    OdDbEntityPtr pEnt = it->entity();
    if (OdDbLinePtr pLine = OdDbLine::cast(pEnt))
    {
      ++lines;
      lastEnd = pLine->endPoint();
    }
    else if (OdDbBlockReferencePtr pInsert = OdDbBlockReference::cast(pEnt))
    {
      ++inserts;
      lastPosition = pInsert->position();
    }
  }
  const int n = kvnBenchDrawingLines, m = kvnBenchDrawingInserts;
  const bool same = lines == n && inserts == m && lastEnd == OdGePoint3d(n, 0.5 * (n - 1) + 2.0, 0.0) &&
                    lastPosition == OdGePoint3d(m - 1, -(m - 1), 0.0);
  if (!same)
    state.SkipWithError(("the drawing holds " + std::to_string(lines) + " lines and " + std::to_string(inserts) +
                         " references").c_str());
  return same;
}
