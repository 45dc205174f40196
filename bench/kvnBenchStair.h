#ifndef KVN_BENCH_STAIR_H
#define KVN_BENCH_STAIR_H

// A stair on a quarter arc of radius 6 in model space, its parameters still
// to be set; the stair class registered by the caller.
#include "kvnDbStair.h"
#include "kvnDbXSpline.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"

#include <cmath>

inline kvnDbStairPtr benchQuarterArcStair(OdDbDatabase* db)
{
  kvnDbStairPtr stair = kvnDbStair::createObject();
  OdGePoint3dArray points;
  for (int i = 0; i <= 8; ++i)
  {
    const double a = 0.5 * M_PI * i / 8.0;
    points.append(OdGePoint3d(6.0 * std::cos(a), 6.0 * std::sin(a), 0.0));
  }
  kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Spline, kvnDbXSplinePtr(stair.get()));
  stair->setDatabaseDefaults(db);
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  ms->appendOdDbEntity(stair);
  stair->resetUnits(db);
  return stair;
}

#endif
