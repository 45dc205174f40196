#ifndef KVN_BUILDINGS_TEST_FIXTURE_H
#define KVN_BUILDINGS_TEST_FIXTURE_H

// The modules loaded and a metre drawing, for the building's tests; a drawing
// made with the host services has a units formatter for the pages.
#include "../../builders/tests/kvnCoreModuleTest.h"

#include "kvnDbXSpline.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

class BuildingsModuleTest : public kvnCoreModuleTest
{
protected:
  BuildingsModuleTest() : kvnCoreModuleTest(OD_T("BUILDING_TESTS"), true) {}

  void SetUp() override
  {
    kvnCoreModuleTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    m_pDb = drawing(OdDb::kUnitsMeters);
  }
  void TearDown() override
  {
    m_pDb = nullptr;
    kvnCoreModuleTest::TearDown();
  }
  static OdDbDatabasePtr drawing(OdDb::UnitsValue units)
  {
    OdDbDatabasePtr pDb = OdDbDatabase::createObject();
    pDb->initialize(OdDb::kMetric);
    pDb->setINSUNITS(units);
    return pDb;
  }
  OdDbDatabasePtr drawingWithServices(OdDb::UnitsValue units)
  {
    OdDbDatabasePtr pDb = odDbCreateDatabase(&m_services, OdDb::kMetric);
    pDb->setINSUNITS(units);
    return pDb;
  }

  // The entity with the drawing's defaults and units, through the points and closed.
  template <class Outline>
  static void setClosedOutline(Outline& entity, OdDbDatabase* pDb, const OdGePoint3dArray& points,
                               kvnDbXSpline::PointTangentsMode mode = kvnDbXSpline::PointTangentsMode::Sharp)
  {
    entity.setDatabaseDefaults(pDb);
    entity.resetUnits(pDb);
    entity.setPassingPoints(points, mode);
    entity.toggleOpenClosed();
  }
  static OdGePoint3dArray pointsOf(std::initializer_list<OdGePoint3d> list) { return OdGePoint3dArray(list); }
  static OdDbObjectId appendToModelSpace(OdDbDatabase* pDb, OdDbEntity* entity)
  {
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(entity);
  }

  OdStaticRxObject<ExHostAppServices> m_services;
  OdDbDatabasePtr m_pDb;
};

#endif
