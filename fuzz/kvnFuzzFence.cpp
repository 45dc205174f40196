// The filed record of the fence, as a drawing file holds it. The first byte
// says whether the drawing carries the format stamp (without it the reader
// of the older layout runs). A refused record must leave the fence as it was;
// one that reads must write and read back the same, and draw.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSiteEntity.h"
#include "kvnFuzzSupport.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "OdGiRecorder.h"
#include "kvnDbFence.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbVersion.h"

namespace
{
// The platform with the classes of these records.
using SetUp = kvnFuzzSetUp<kvnDbPolyMesh, kvnDbXSpline, kvnDbFence>;
} // namespace

std::vector<std::pair<QString, QByteArray>> kvnFuzzFenceSeeds()
{
  OdDbDatabasePtr pDb = SetUp::stampedDrawing();
  kvnDbFencePtr fence = kvnFuzzStraightEntityIn<kvnDbFence>(pDb, 3.0);
  // A small fence keeps the seed small: one column template, no rails or boards, one gate.
  SFenceParameters p;
  p.setDefaults(pDb);
  p.UVScrambling = false;
  p.RailNumbers = 0;
  p.BoardType = SFenceParameters::kNoBoards;
  p.ColumnSpacing = 1.0;
  SFenceGate gate;
  gate.setDefaults(pDb);
  gate.station = 1.5;
  gate.Width = 0.5;
  gate.RailNumbers = 0;
  gate.BoardVWidth = 1.0;
  OdArray<SFenceGate> gates;
  gates.append(gate);
  fence->setGates(gates, false);
  fence->setParams(p, true);
  // Without the stamp the same bytes go to the older layout's reader.
  return kvnFuzzStampedSeedsOf(fence, pDb, QStringLiteral("fence"));
}

int kvnFuzzFence(const uint8_t* data, size_t size)
{
  SetUp::start();
  kvnDbFencePtr fence = kvnDbFence::createObject();
  SFenceParameters before;
  fence->getParams(before);
  return kvnFuzzStampedRecordBody(data, size, fence, "fence", [&] {
    SFenceParameters after;
    fence->getParams(after);
    OdArray<SFenceGate> gates;
    fence->getGates(gates);
    if (!after.isEqual(before) || !gates.isEmpty() || !fence->columns().isEmpty() ||
        fence->partMeshes().getMeshCount() != 0 || fence->isReady())
      kvnFuzzFail("a refused fence record left a half-read fence");
  });
}
