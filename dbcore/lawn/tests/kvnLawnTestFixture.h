#ifndef KVN_LAWN_TEST_FIXTURE_H
#define KVN_LAWN_TEST_FIXTURE_H
// A run time with the lawn classes and a new stamped drawing in metres.
#include "kvnCurvesTestFixture.h"

#include "kvnDbLawn.h"

class LawnFixture : public CurvesTest
{
protected:
  void SetUp() override
  {
    CurvesTest::SetUp();
    kvnDbPolyShapeBase::rxInit();
    kvnDbLawn::rxInit();
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
    stampDrawing();
  }
  void TearDown() override
  {
    kvnDbLawn::rxUninit();
    kvnDbPolyShapeBase::rxUninit();
    CurvesTest::TearDown();
  }
};

#endif
