// Buildings at the console: "InvalidateEntity" with a building's reference
// rebuilds it, a reference that names nothing changes nothing, "exportBom"
// writes the building's rows, and an outline edit asks the attached patios
// to rebuild.
#include "kvnBorderTestFixture.h"
#include "kvnDbBuilding.h"
#include "kvnDbPatio.h"

#include "IkvnApplication.h"
#include "kvnBuildingsCommands.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTools.h"

#include "OdDbObjectIterator.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

class BuildingCommandsTest : public BorderTest
{
protected:
  OdDbObjectId addBuilding(OdDbDatabase* pDb)
  {
    kvnDbBuildingPtr building = kvnDbBuilding::createObject();
    building->setDatabaseDefaults(pDb);
    building->resetUnits(pDb);
    // The square closes on its first point.
    building->setPassingPoints(square(10.0), kvnDbXSpline::PointTangentsMode::Sharp);
    if (!building->isClosed())
      building->toggleOpenClosed();
    building->disableRebuild();
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = space->appendOdDbEntity(building);
    SBuildingParameters p;
    p.setDefaults(pDb);
    p.RoofType = Plane;
    building->setParams(p, false);
    building->enableRebuild();
    return id;
  }
};

} // namespace

TEST_F(BuildingCommandsTest, InvalidateEntityRebuildsTheBuildingAndExportBomWritesItsRows)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  const OdDbObjectId id = addBuilding(pDb);
  {
    kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject());
    EXPECT_EQ(building->meshes().getMeshCount(), 0);
  }
  const QString reference = IkvnApplication::instance()->objectReference(id);
  EXPECT_EQ(IkvnApplication::instance()->objectIdFromReference(reference, pDb.get()), id);
  m_console->clearHistory();
  EXPECT_TRUE(m_console->runScript({QStringLiteral("InvalidateEntity"), reference}));
  EXPECT_TRUE(historyHas(QStringLiteral("Building time = "))) << "the timing line";
  {
    kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject());
    EXPECT_GT(building->meshes().getMeshCount(), 0);
    EXPECT_EQ(building->getBOMForRead().rowCount(), 3);
  }
  // A reference that names nothing ends quietly.
  EXPECT_TRUE(m_console->runScript({QStringLiteral("InvalidateEntity"), QStringLiteral("nothing_here_1")}));

  {
    kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject());
    EXPECT_EQ(building->getBOMForRead().rowCount(), 3) << "after a reference that names nothing";
  }
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath(QStringLiteral("bom.csv"));
  EXPECT_TRUE(m_console->runScript({QStringLiteral("exportBom"), path}));
  const QByteArray csv = kvn::testing::readFile(path);
  EXPECT_TRUE(csv.startsWith("Building,B.")) << csv.constData();
  EXPECT_TRUE(csv.contains(",,Foot print area,Area,100,")) << csv.constData();
  EXPECT_TRUE(csv.contains(",,Perimeter,Length,40,")) << csv.constData();
}

TEST_F(BuildingCommandsTest, AnOutlineEditAsksTheAttachedPatiosToRebuild)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId id = addBuilding(pDb);
  OdDbObjectId patioId;
  {
    kvnDbPatioPtr patio = kvnDbPatio::createObject();
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    patioId = space->appendOdDbEntity(patio);
    kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite));
    building->addPatio(patio);
    building->updateParams();
  }
  takeQueued();
  {
    kvnDbBuildingPtr building = kvnDbBuilding::cast(id.safeOpenObject(OdDb::kForWrite));
    building->setControlPointAt(1, OdGePoint3d(12, -2, 0));
  }
  const QStringList queued = takeQueued();
  EXPECT_TRUE(queued.contains(QStringLiteral("InvalidateEntity ") +
                              IkvnApplication::instance()->objectReference(patioId)))
    << queued.join(QLatin1Char('|')).toStdString();
}

namespace {

std::vector<OdDbObjectId> buildingsIn(OdDbDatabase* pDb)
{
  std::vector<OdDbObjectId> ids;
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
    if (kvnDbBuilding::cast(it->objectId().openObject().get()).get())
      ids.push_back(it->objectId());
  return ids;
}

} // namespace

TEST_F(BuildingCommandsTest, TheBuildingCommandMakesAClockwiseBuiltBuildingAndKeepsItsParameters)
{
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  // Drawn counter-clockwise, closed by entering the first point again.
  m_console->runScript({QStringLiteral("Building"), QStringLiteral("0,0"), QStringLiteral("12,0"),
                        QStringLiteral("12,9"), QStringLiteral("0,9"), QStringLiteral("0,0")});
  std::vector<OdDbObjectId> ids = buildingsIn(pDb);
  ASSERT_EQ(ids.size(), 1u) << m_console->history().join(QLatin1Char('\n')).toStdString();
  {
    kvnDbBuildingPtr building = kvnDbBuilding::cast(ids[0].safeOpenObject());
    EXPECT_TRUE(building->isClosed());
    EXPECT_TRUE(kvnOCTools::isSplineClockWise(building.get()));
    EXPECT_GT(building->meshes().getMeshCount(), 0);
    ASSERT_TRUE(building->materialManager());
    EXPECT_EQ(building->materialManager()->getCount(), int(kvnDbBuilding::kSlotCount));
    EXPECT_NEAR(building->getBOMForRead().rowAt(0)->value, 108.0, 1e-6);
  }
  // The parameters go to the settings and come back on the next run.
  SBuildingParameters changed = kvnBuildBuildingCommand::s_params;
  changed.RoofHeight = 4.5;
  changed.RoofType = Plane;
  kvnBuildBuildingCommand::saveBuildingParamsToSettings(changed, pDb);
  SBuildingParameters loaded;
  kvnBuildBuildingCommand::loadBuildingParamsFromSettings(loaded, pDb);
  EXPECT_EQ(loaded.RoofHeight, 4.5);
  EXPECT_EQ(loaded.RoofType, Plane);
  // Saved in metres, read in a millimetre drawing.
  OdDbDatabasePtr mm = newDrawing();
  mm->setINSUNITS(OdDb::kUnitsMillimeters);
  kvnBuildBuildingCommand::loadBuildingParamsFromSettings(loaded, mm);
  EXPECT_NEAR(loaded.RoofHeight, 4500.0, 1e-9);
  // A cancelled outline leaves nothing.
  m_console->runScript({QStringLiteral("Building"), QStringLiteral("0,0"), QStringLiteral("5,0")});
  EXPECT_TRUE(buildingsIn(mm).empty());
}
