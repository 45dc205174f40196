#ifndef KVN_ROADS_TEST_FIXTURE_H
#define KVN_ROADS_TEST_FIXTURE_H
// The start of the road tests: the platform, an editor of the test's name
// and the terrain module, with the core module before it unless left out;
// a junction appended to model space and its parameters as older writers
// filed them.
#include "SRoadJunctionParams.h"
#include "kvnDbRoad.h"
#include "kvnDbRoadJunction.h"
#include "kvnModuleTest.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbFiler.h"

class kvnRoadsModuleTest : public kvnModuleTest
{
protected:
  // Call under ASSERT_NO_FATAL_FAILURE: a module that does not load ends the set-up.
  void startRoadTests(const OdChar* editorName, bool withCore = true)
  {
    startPlatform();
    startEditor(editorName);
    if (withCore)
    {
      ASSERT_FALSE(loadModule(OD_T("kvnDbCore")).isNull());
    }
    ASSERT_FALSE(loadModule(OD_T("kvnTerrainModeller")).isNull());
  }
  // The start, then a new metric drawing for the test.
  void startRoadDrawing(const OdChar* editorName)
  {
    ASSERT_NO_FATAL_FAILURE(startRoadTests(editorName));
    m_pDb = OdDbDatabase::createObject();
    m_pDb->initialize(OdDb::kMetric);
  }
  // The test's drawing goes before the platform stops.
  void TearDown() override
  {
    m_pDb = nullptr;
    stopPlatform();
  }

  OdDbDatabasePtr m_pDb;
};

// A new junction in pDb's model space with the drawing's defaults, unit and
// a material manager of its own; open for write, its id in id.
inline kvnDbRoadJunctionPtr kvnAppendJunction(OdDbDatabase* pDb, OdDbObjectId& id)
{
  kvnDbRoadJunctionPtr junction = kvnDbRoadJunction::createObject();
  junction->setDatabaseDefaults(pDb);
  junction->resetUnits(pDb);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  id = space->appendOdDbEntity(junction);
  junction->setMaterialManager(kvnDbRoadJunction::createMaterialManager(pDb));
  return junction;
}

// A road of the drawing's defaults on sharp passing points, in pDb's model
// space; open for write, its id in id when given.
inline kvnDbRoadPtr kvnAppendRoad(OdDbDatabase* pDb, const OdGePoint3dArray& points, OdDbObjectId* id = nullptr)
{
  kvnDbRoadPtr road = kvnDbRoad::createObject();
  road->setDatabaseDefaults(pDb);
  road->setPassingPoints(points, kvnDbXSpline::PointTangentsMode::Sharp);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  const OdDbObjectId appended = space->appendOdDbEntity(road);
  if (id)
    *id = appended;
  return road;
}

// The junction's parameters as a writer of the version (1 to 5) wrote them.
inline void kvnWriteJunctionParamsOf(OdDbDwgFiler* f, const SRoadJunctionParams& w, OdInt32 version)
{
  f->wrInt32(w.JunctionType);
  if (version > 2)
    f->wrBool(w.FootPathOut);
  for (double v : {w.Elevation, w.EngagementAngleLeft, w.EngagementAngleRight, w.EngagementRadiusLeft,
                   w.EngagementRadiusRight})
    f->wrDouble(v);
  if (version > 3)
  {
    f->wrDouble(w.EngagementWidthLeft);
    f->wrDouble(w.EngagementWidthRight);
  }
  f->wrBool(w.FootPathLeftCreate);
  f->wrBool(w.FootPathRightCreate);
  for (double v : {w.footPathLeftWidth, w.footPathRightWidth, w.roadWayWidth, w.RoadWayThick, w.footPathThick,
                   w.zebraCrossingLength})
    f->wrDouble(v);
  for (bool b : {w.CreateZebraCrossingTop, w.CreateZebraCrossingBottom, w.CreateZebraCrossingLeft,
                 w.CreateZebraCrossingRight})
    f->wrBool(b);
  f->wrDouble(w.centerX);
  f->wrDouble(w.centerY);
  f->wrDouble(w.centerZ);
  if (version > 4)
    f->wrInt32(w.JunctionMode);
}

#endif
