// The terrain module loaded with its console and a project for the windows'
// xBlocks, for the building benchmarks; drawings in a given unit.
#pragma once

#include "kvnBuildingModuleFixture.h"

#include "OdDbDatabase.h"

class kvnBenchBuildingScene : public BuildingModuleTest
{
public:
  void TestBody() override {}

  bool start()
  {
    SetUp();
    if (m_module == nullptr || m_console == nullptr)
      return false;
    openProject();
    return true;
  }
  void stop() { TearDown(); }

  OdDbDatabasePtr drawing(OdDb::UnitsValue units)
  {
    OdDbDatabasePtr pDb = newDrawing();
    pDb->setINSUNITS(units);
    return pDb;
  }

  using BuildingModuleTest::addBuilding;
  using BuildingModuleTest::addPlacedAt;
  using BuildingModuleTest::addWindowBlock;
  using BuildingModuleTest::placeOnBuilding;
};
