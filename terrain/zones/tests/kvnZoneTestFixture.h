#ifndef KVN_ZONE_TEST_FIXTURE_H
#define KVN_ZONE_TEST_FIXTURE_H

// The terrain module loaded and a new metric drawing, for the zone tests.
#include "../../builders/tests/kvnCoreModuleTest.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbIdMapping.h"
#include "OdDbTaggedFiler.h"
#include "OdGePoint3dArray.h"
#include "kvnDbXSpline.h"

#include <gtest/gtest.h>

#include <functional>

class ZoneTestBase : public kvnCoreModuleTest
{
protected:
  ZoneTestBase() : kvnCoreModuleTest(OD_T("ZONE_TESTS"), true) {}

  void SetUp() override
  {
    kvnCoreModuleTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    m_pDb = OdDbDatabase::createObject();
    m_pDb->initialize(OdDb::kMetric);
  }
  void TearDown() override
  {
    m_pDb = nullptr;
    kvnCoreModuleTest::TearDown();
  }

  // The zone in model space.
  void addToModelSpace(OdDbEntity* zone)
  {
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(zone);
  }

  // The corners of a square of side 2 * half around the origin at height z, counter-clockwise.
  static OdGePoint3dArray square(double half, double z = 0.0)
  {
    OdGePoint3dArray p;
    p.append(OdGePoint3d(-half, -half, z));
    p.append(OdGePoint3d(half, -half, z));
    p.append(OdGePoint3d(half, half, z));
    p.append(OdGePoint3d(-half, half, z));
    return p;
  }

  // A new zone of the drawing's defaults through the corners (sharp), closed
  // when asked, in model space when asked.
  template <class Zone>
  OdSmartPtr<Zone> newZoneOn(const OdGePoint3dArray& corners, bool close = true, bool inDrawing = true)
  {
    OdSmartPtr<Zone> zone = Zone::createObject();
    zone->setDatabaseDefaults(m_pDb);
    zone->setPassingPoints(corners, kvnDbXSpline::PointTangentsMode::Sharp);
    if (close)
      zone->toggleOpenClosed();
    if (inDrawing)
      addToModelSpace(zone);
    return zone;
  }

  // A zone copied inside its drawing (a deep clone) is a new IFC element: the
  // copy's GUID is its own, and the source keeps its GUID.
  template <class Zone>
  void expectACopyInTheDrawingTakesAGuidOfItsOwn(OdSmartPtr<Zone> zone)
  {
    const OdAnsiString guid = zone->getGUID(0);
    OdDbObjectIdArray ids;
    ids.append(zone->objectId());
    zone.release();
    OdDbIdMappingPtr map = OdDbIdMapping::createObject();
    m_pDb->deepCloneObjects(ids, m_pDb->getModelSpaceId(), *map);
    OdDbIdPair pair(ids[0]);
    ASSERT_TRUE(map->compute(pair));
    ASSERT_NE(pair.value(), ids[0]);
    OdSmartPtr<Zone> copy = pair.value().safeOpenObject();
    EXPECT_EQ(copy->getGUID(0).getLength(), 22);
    EXPECT_NE(copy->getGUID(0), guid);
    EXPECT_EQ(OdSmartPtr<Zone>(ids[0].safeOpenObject())->getGUID(0), guid);
  }

  // The zone's record through a tagged filer of the type, read into a new zone.
  template <class Zone>
  static void readBack(const Zone* zone, OdDb::FilerType type, OdSmartPtr<Zone>& read)
  {
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(type, nullptr);
    zone->dwgOutFields(filer);
    filer->rewind();
    read = Zone::createObject();
    ASSERT_EQ(read->dwgInFields(filer), eOk);
  }

  // The zone's spline record followed by what writeOwn writes, read into read
  // (a new zone unless one is given); the read's result.
  template <class Zone>
  static OdResult readTweaked(const Zone* zone, const std::function<void(OdDbDwgFiler*)>& writeOwn,
                              OdSmartPtr<Zone>& read)
  {
    OdSmartPtr<OdDbTaggedFiler> filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, nullptr);
    zone->kvnDbXSpline::dwgOutFields(filer);
    writeOwn(filer);
    filer->rewind();
    if (read.isNull())
      read = Zone::createObject();
    return read->dwgInFields(filer);
  }

  OdDbDatabasePtr m_pDb;
};

#endif
