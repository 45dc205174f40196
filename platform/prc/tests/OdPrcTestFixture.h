#ifndef OD_PRC_TEST_FIXTURE_H
#define OD_PRC_TEST_FIXTURE_H

// A drawing's run time with the PRC module started, for the PRC file tests.
#include "../../db/entities/tests/OdDbEntityTestFixture.h"
#include "OdPrcFile.h"

class OdPrcTestFixture : public EntityDbTest
{
protected:
  void SetUp() override
  {
    EntityDbTest::SetUp();
    odPrcInitialize();
  }
  void TearDown() override
  {
    odPrcUninitialize();
    EntityDbTest::TearDown();
  }
};

#endif
