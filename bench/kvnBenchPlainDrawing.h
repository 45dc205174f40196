// For the benchmarks on a drawing of their own: the system services and the
// database started by the fixture, and a metric drawing that records no undo.
#pragma once

#include "OdDbDatabase.h"
#include "OdRxSystemServices.h"
#include "OdStaticRxObject.h"

struct kvnBenchPlainDrawing
{
  OdStaticRxObject<ExSystemServices> services;
  OdDbDatabasePtr pDb;

  kvnBenchPlainDrawing()
  {
    odrxInitialize(&services);
    odDbRootInitialize();
    pDb = odDbCreateDatabase(nullptr, OdDb::kMetric);
    pDb->disableUndoRecording(true);
  }
};
