#ifndef OD_GS_TEST_FIXTURE_H
#define OD_GS_TEST_FIXTURE_H

// A running platform with the standard entities, the graphics system and a
// new metric drawing.
#include "../../db/entities/tests/OdDbEntityTestFixture.h"
#include "OdGs.h"

class GsDbTest : public EntityDbTest
{
protected:
  void SetUp() override
  {
    EntityDbTest::SetUp();
    odgsInitialize();
  }
  void TearDown() override
  {
    m_pDb.release();
    odgsUninitialize();
    EntityDbTest::TearDown();
  }
};

#endif
