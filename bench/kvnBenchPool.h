// A swimming pool of the build mode over an outline, appended to a
// drawing's model space; not built yet.
#pragma once

#include "kvnDbSwimPool.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbPolyline.h"

inline kvnDbSwimPoolPtr kvnBenchPoolOver(OdDbDatabase* db, const OdDbPolylinePtr& outline, int mode)
{
  kvnDbSwimPoolPtr pool = kvnDbSwimPool::createObject();
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  ms->appendOdDbEntity(pool);
  SSwimPoolParameters p = pool->getParameters();
  p.BuildMode = mode;
  pool->setParameters(p);
  pool->setCurve(OdDbCurvePtr(outline));
  return pool;
}
