// A garden wall along a zigzag path of 4 m spans and 3 m swings, 0.3 m wide
// with a 3 cm coping overhang, in the drawing's model space.
#pragma once

#include "kvnDbWall.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"

inline kvnDbWallPtr kvnBenchZigzagWall(OdDbDatabase* db, int points, WALL_BUILD_MODE mode)
{
  kvnDbWallPtr wall = kvnDbWall::createObject();
  OdGePoint3dArray path;
  for (int i = 0; i < points; ++i)
    path.append(OdGePoint3d(4.0 * i, (i % 2) * 3.0, 0.0));
  kvnDbXSpline::fromPassingPoints(path, kvnOdDbSplineStaticEx::Sharp, kvnDbXSplinePtr(wall.get()));
  wall->disableRebuild();
  OdDbBlockTableRecordPtr ms = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  ms->appendOdDbEntity(wall);
  wall->resetUnits(db);
  wall->enabledRebuild();
  SWallParameters p;
  p.buildMode = mode;
  p.wallWidth = 0.3;
  p.wallTopOverhang = 0.03;
  wall->setParams(p, false);
  return wall;
}
