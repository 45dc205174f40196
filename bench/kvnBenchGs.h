#ifndef KVN_BENCH_GS_H
#define KVN_BENCH_GS_H

// What the graphics benchmarks share: the run time with the database and the
// graphics system started, and a selection reactor that counts its hits.
#include "OdDbDatabase.h"
#include "OdGs.h"
#include "OdGsSelectionReactor.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

class kvnBenchHitCounter : public OdGsSelectionReactor
{
public:
  long hits = 0;
  OdUInt32 selected(const OdGiPathNode&, const OdGiViewport&) override
  {
    ++hits;
    return kContinue;
  }
};

struct kvnBenchRuntime
{
  OdStaticRxObject<ExSystemServices> services;
  kvnBenchRuntime()
  {
    odrxInitialize(&services);
    odDbRootInitialize();
    odgsInitialize();
  }
};

#endif
