#ifndef KVN_BUILDING_MODULE_FIXTURE_H
#define KVN_BUILDING_MODULE_FIXTURE_H

// Buildings in a drawing of the loaded terrain module, with windows placed on
// their walls: the set-up of the module tests and of the building benchmark.
#include "kvnBorderTestFixture.h"
#include "kvnDbBuilding.h"
#include "kvnDbCuttingShape.h"
#include "kvnDbPlaceObjectOnSurface.h"
#include "kvnDbXBlock.h"
#include "kvnFakeProjectManager.h"

#include "IkvnProjectManager.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"

#include <QTemporaryDir>

#include <memory>

class BuildingModuleTest : public BorderTest
{
protected:
  void TearDown() override
  {
    closeProject();
    BorderTest::TearDown();
  }

  // A closed building through the points in model space, built at the first invalidation.
  static OdDbObjectId addBuilding(OdDbDatabase* pDb, const OdGePoint3dArray& points,
                                  kvnDbXSpline::PointTangentsMode mode, Roof_Types roof = Plane)
  {
    kvnDbBuildingPtr building = kvnDbBuilding::createObject();
    building->setDatabaseDefaults(pDb);
    building->resetUnits(pDb);
    building->setPassingPoints(points, mode);
    if (!building->isClosed())
      building->toggleOpenClosed();
    building->disableRebuild();
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = space->appendOdDbEntity(building);
    SBuildingParameters p;
    p.setDefaults(pDb);
    p.RoofType = roof;
    building->setParams(p, false);
    building->enableRebuild();
    return id;
  }

  // The clockwise 10 x 10 square from the origin, flat roofed.
  static OdDbObjectId addBuilding(OdDbDatabase* pDb)
  {
    return addBuilding(pDb, square(10.0), kvnDbXSpline::PointTangentsMode::Sharp);
  }

  // A placed object at the point, facing the direction, without a block.
  static OdDbObjectId addPlacedAt(OdDbDatabase* pDb, const OdGePoint3d& at, const OdGeVector3d& facing)
  {
    kvnDbPlaceObjectOnSurfacePtr placed = kvnDbPlaceObjectOnSurface::createObject();
    placed->setDatabaseDefaults(pDb);
    placed->resetUnits(pDb);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = space->appendOdDbEntity(placed);
    placed->setParams(OdGeScale3d(1, 1, 1), OdString(), true, true, true, 0, 0, 0, false);
    placed->setInsertPoint(at, facing, true);
    return id;
  }

  // A block named after the window holding one cutting shape, width wide and
  // height high in the block's plane, standing on the insertion point.
  static OdDbObjectId addWindowBlock(OdDbDatabase* pDb, bool active, double width = 1.2, double height = 1.2)
  {
    const OdDbObjectId blockId = addEmptyWindowBlock(pDb, active ? OD_T("Window") : OD_T("ClosedWindow"));
    OdDbBlockTableRecordPtr block = blockId.safeOpenObject(OdDb::kForWrite);
    kvnDbCuttingShapePtr shape = kvnDbCuttingShape::createObject();
    shape->setDatabaseDefaults(pDb);
    shape->resetUnits(pDb);
    OdGePoint3dArray outline;
    const double half = 0.5 * width;
    for (const OdGePoint3d& p : {OdGePoint3d(-half, 0, 0), OdGePoint3d(half, 0, 0), OdGePoint3d(half, height, 0),
                                 OdGePoint3d(-half, height, 0)})
      outline.append(p);
    shape->setPassingPoints(outline, kvnDbXSpline::PointTangentsMode::Sharp);
    shape->toggleOpenClosed();
    shape->setParams(0.0, 0.0, active);
    block->appendOdDbEntity(shape);
    return blockId;
  }

  // The container of an xBlock of that name, with nothing in it: a placed
  // object takes it by its name, which ends in the xBlock's handle.
  static OdDbObjectId addEmptyWindowBlock(OdDbDatabase* pDb, const OdString& name)
  {
    kvnDbXBlockPtr xBlock = kvnDbXBlock::createObject();
    xBlock->setName(name);
    const OdDbObjectId xBlockId = pDb->addOdDbObject(xBlock);
    OdDbBlockTablePtr blocks = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(name + OD_T("_kvnDbXBlock_") + xBlockId.getHandle().ascii());
    return blocks->add(block);
  }

  // Puts the placed object's block on it and the object on the building's walls.
  static void placeOnBuilding(const OdDbObjectId& buildingId, const OdDbObjectId& placedId, const OdDbObjectId& blockId)
  {
    kvnDbPlaceObjectOnSurfacePtr placed = kvnDbPlaceObjectOnSurface::cast(placedId.safeOpenObject(OdDb::kForWrite));
    placed->setBlockTableRecord(blockId);
    kvnDbBuildingPtr building = kvnDbBuilding::cast(buildingId.safeOpenObject(OdDb::kForWrite));
    building->addPlacedObject(placedId);
    building->pom_EventAddObject(placed.get());
  }

  // xBlocks keep their content in the project: a project folder of its own
  // with the project service registered until closeProject or the tear-down.
  void openProject()
  {
    closeProject();
    m_projectDir = std::make_unique<QTemporaryDir>();
    m_projects = std::make_unique<kvnFakeProjectManager>(m_projectDir->path());
    IkvnServices::instance()->registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), m_projects.get());
  }

  void closeProject()
  {
    if (m_projects)
      IkvnServices::instance()->unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()),
                                                     m_projects.get());
    m_projects.reset();
    m_projectDir.reset();
  }

private:
  std::unique_ptr<QTemporaryDir> m_projectDir;
  std::unique_ptr<kvnFakeProjectManager> m_projects;
};

#endif
