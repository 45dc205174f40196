// A stored curve record, as site objects keep their axis curves in their
// filed data: read from the input; a curve that reads is sampled and written
// again, what was written must read back, and writing what it read must give
// the same record.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "OdDbTaggedFiler.h"
#include "OdError.h"
#include "OdGeCurve3d.h"
#include "kvnOCTools.h"

#include <cstdio>
#include <vector>

namespace
{
std::vector<OdUInt8> filed(OdDbDatabase* pDb, const OdGeCurve3d* curve)
{
  OdSmartPtr<OdDbTaggedFiler> pOut = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  kvnOCTools::serializeGeCurve(curve, pOut);
  return pOut->takeData();
}

OdSharedPtr<OdGeCurve3d> readOwn(OdDbDatabase* pDb, const std::vector<OdUInt8>& record)
{
  OdSmartPtr<OdDbTaggedFiler> pIn = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  pIn->openForRead(record.data(), record.size());
  try
  {
    OdSharedPtr<OdGeCurve3d> curve = kvnOCTools::deSerializeGeCurve(pIn);
    if (curve.isNull())
      kvnFuzzFail("a curve's own record reads as no curve");
    return curve;
  }
  catch (const OdError& e)
  {
    fprintf(stderr, "kvnFuzz: %s\n", e.description().toUtf8().c_str());
    kvnFuzzFail("a curve's own record does not read");
  }
}
} // namespace

int kvnFuzzGeCurve(const uint8_t* data, size_t size)
{
  kvnFuzzPlatform();
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  OdSmartPtr<OdDbTaggedFiler> pIn = OdDbTaggedFiler::create(OdDb::kFileFiler, pDb);
  pIn->openForRead(data, size);
  OdSharedPtr<OdGeCurve3d> curve;
  try
  {
    curve = kvnOCTools::deSerializeGeCurve(pIn);
  }
  catch (const OdError&)
  {
    return 0;
  }
  if (curve.isNull())
    return 0;
  OdGePoint3dArray samples;
  curve->getSamplePoints(16, samples);
  const std::vector<OdUInt8> first = filed(pDb, curve.get());
  const OdSharedPtr<OdGeCurve3d> again = readOwn(pDb, first);
  if (filed(pDb, again.get()) != first)
    kvnFuzzFail("a curve read from its own record is written differently");
  return 0;
}
