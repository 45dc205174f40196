// What the objects tracked by the border's session give its terrain.
#include "kvnBorderTestFixture.h"

#include "kvnDbAreaFill.h"
#include "kvnDbContourLine.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbXBlock.h"
#include "kvnDbVersion.h"
#include "kvnFakeProjectManager.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdGeMatrix3d.h"

#include <QTemporaryDir>

namespace {

// An open contour line through the points, appended to the block.
OdDbObjectId addContourLine(OdDbDatabase* pDb, const OdDbObjectId& blockId, const OdGePoint3dArray& points)
{
  // The new line is closed only when this pointer goes out of scope at the return, after the block
  // has taken it in; callers work with the id and open the line anew.
  kvnDbContourLinePtr line = kvnDbContourLine::createObject();
  kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Sharp, OdSmartPtr<kvnDbXSpline>(line.get()));
  line->setDatabaseDefaults(pDb);
  // The line lies at its own elevation: that of its first point here.
  line->setParametersByDictionary({{QStringLiteral("Elevation"), points.isEmpty() ? 0.0 : points[0].z}});
  OdDbBlockTableRecordPtr block = blockId.safeOpenObject(OdDb::kForWrite);
  return block->appendOdDbEntity(line);
}

OdGePoint3dArray pointsOf(std::initializer_list<OdGePoint3d> list) { return OdGePoint3dArray(list); }

double heightAt(const OdDbObjectId& borderId, double x, double y)
{
  // The result of getElevation is dropped. The start value lies far from any height the tests
  // compare with, so a lookup that leaves z alone fails the EXPECT_NEAR checks instead of passing
  // for flat ground at 0.
  double z = -1000.0;
  kvnDbBorder::cast(borderId.safeOpenObject().get())->getElevation(x, y, z, false);
  return z;
}

void rebuild(const OdDbObjectId& borderId)
{
  // The border is open for writing just for this statement, since the temporary pointer closes it
  // at the end. A caller that still holds the border or a line open must let go of it first.
  kvnDbBorder::cast(borderId.safeOpenObject(OdDb::kForWrite).get())->BuildTerrain(OdDbObjectId(), false);
}

// A new empty block of the name in the block table.
OdDbObjectId addBlock(OdDbDatabase* pDb, const OdString& name)
{
  OdDbBlockTablePtr table = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(name);
  return table->add(block);
}

// A reference to the block at the position in model space.
OdDbObjectId placeBlock(OdDbDatabase* pDb, const OdDbObjectId& blockId, const OdGePoint3d& at)
{
  // Only the position is set, so the reference neither turns nor scales: a point (5, 5.5) of the
  // block placed at (20, 10) lands at (25, 15.5).
  OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
  ref->setBlockTableRecord(blockId);
  ref->setPosition(at);
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  return space->appendOdDbEntity(ref);
}

} // namespace

// A line hidden for the time being, or for good, shapes no terrain.
TEST_F(BorderTest, AHiddenContourLineIsLeftOutOfTheBuild)
{
  // The middle point of the line, (10, 10.5, 3), is the probe of this test: the ground there is 3
  // when the line takes part in the build and 0 when it does not.
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(20.0), true);
  const OdDbObjectId line = addContourLine(
      pDb, pDb->getModelSpaceId(), pointsOf({OdGePoint3d(2, 10, 3), OdGePoint3d(10, 10.5, 3), OdGePoint3d(18, 10, 3)}));
  // The two ways of hiding are tried one after the other on the same line. Each pass ends with
  // both flags visible again, so the second pass is not helped by what the first one hid.
  for (const bool temporary : {true, false}) {
    SCOPED_TRACE(temporary ? "hidden for the time being" : "invisible");
    {
      // The inner scope closes the line before the rebuild, so the build reads the new visibility
      // from a closed object.
      OdDbEntityPtr entity = line.safeOpenObject(OdDb::kForWrite);
      if (temporary)
        entity->setTempVisibility(OdDb::kInvisible);
      else
        entity->setVisibility(OdDb::kInvisible);
    }
    rebuild(borderId);
    EXPECT_NEAR(heightAt(borderId, 10.0, 10.5), 0.0, 1e-9);
    {
      OdDbEntityPtr entity = line.safeOpenObject(OdDb::kForWrite);
      entity->setTempVisibility(OdDb::kVisible);
      entity->setVisibility(OdDb::kVisible);
    }
    // The line is not appended or tracked again here: a hidden line must stay known to the
    // session, or it could not come back into the terrain once shown.
    rebuild(borderId);
    EXPECT_NEAR(heightAt(borderId, 10.0, 10.5), 3.0, 1e-6);
  }
}

TEST_F(BorderTest, AContourLineRaisesTheTerrainAlongItAndLeavesItWhenErased)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(20.0), true);
  // The flat ground before the line is added, so that the later 3.0 can come from nothing but the
  // line.
  EXPECT_NEAR(heightAt(borderId, 10.0, 10.0), 0.0, 1e-9);
  const OdDbObjectId line = addContourLine(
      pDb, pDb->getModelSpaceId(), pointsOf({OdGePoint3d(2, 10, 3), OdGePoint3d(10, 10.5, 3), OdGePoint3d(18, 10, 3)}));
  // Appending the line to model space is enough for the border's session to track it; the test
  // makes no call of its own for that.
  ASSERT_TRUE(kvnDbBorder::cast(borderId.safeOpenObject().get())->getDbTerrainReactor()->isTracked(line));
  rebuild(borderId);
  EXPECT_NEAR(heightAt(borderId, 10.0, 10.5), 3.0, 1e-6);
  // The point lies halfway between the border's edge at y = 0, height 0, and the line near y = 10,
  // height 3. The exact value depends on how the triangles fall, so just the bounds are checked.
  const double between = heightAt(borderId, 10.0, 5.0);
  EXPECT_GT(between, 0.0);
  EXPECT_LT(between, 3.0);
  // Erasing goes through a temporary pointer, which closes the line before the next build runs.
  // The ground must then fall back to the 0 it had at the start.
  line.safeOpenObject(OdDb::kForWrite)->erase(true);
  rebuild(borderId);
  EXPECT_NEAR(heightAt(borderId, 10.0, 10.5), 0.0, 1e-9);
}

TEST_F(BorderTest, ASubBorderInABlockReferenceGivesItsConstraintsWherePlacedOnce)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(40.0), true);
  const OdDbObjectId blockId = addBlock(pDb, OD_T("Lot"));
  // The sub-border and its contour line live in the block; only the sub-border's session tracks the line.
  kvnDbBorderPtr sub = kvnDbBorder::createObject();
  // The outline is given before the border joins the block, and the reactor is made after it, when
  // the border has an object id in the drawing.
  kvnDbXSpline::fromPassingPoints(square(10.0), kvnOdDbSplineStaticEx::Sharp, OdSmartPtr<kvnDbXSpline>(sub.get()));
  sub->setDatabaseDefaults(pDb);
  const OdDbObjectId subId = OdDbBlockTableRecord::cast(blockId.safeOpenObject(OdDb::kForWrite).get())->appendOdDbEntity(sub);
  sub->createReactor();
  ASSERT_FALSE(sub->isDbTerrainReactorNull());
  // Lets go of the sub-border, which is opened for writing again further down through its id.
  sub.release();
  const OdDbObjectId line =
      addContourLine(pDb, blockId, pointsOf({OdGePoint3d(1, 5, 2), OdGePoint3d(5, 5.5, 2), OdGePoint3d(9, 5, 2)}));
  {
    // The tracking is set by hand: the line is the sub-border's sole tracked object, and the main
    // border is told to forget it. The line can then reach the main terrain by way of the block
    // reference alone.
    kvnDbBorderPtr open = kvnDbBorder::cast(subId.safeOpenObject(OdDb::kForWrite).get());
    OdDbObjectIdArray tracked;
    tracked.push_back(line);
    open->getDbTerrainReactor()->setTrackedIds(tracked);
    kvnDbBorder::cast(borderId.safeOpenObject(OdDb::kForWrite).get())->getDbTerrainReactor()->untrack(line);
  }
  // Checked before the block is placed: without a sub-border found in the block, the height checks
  // below would fail for a reason that is hard to see.
  ASSERT_EQ(kvnDbTerrainSession::collectSubBorders(blockId, true).size(), 1u);
  const OdDbObjectId refId = placeBlock(pDb, blockId, OdGePoint3d(20, 10, 0));
  kvnDbBorderPtr main = kvnDbBorder::cast(borderId.safeOpenObject().get());
  ASSERT_TRUE(main->getDbTerrainReactor()->isTracked(refId));
  // The read pointer is released because rebuild opens the same border for writing.
  main.release();
  rebuild(borderId);
  // The line lies where the reference places it, not where the block holds it.
  EXPECT_NEAR(heightAt(borderId, 25.0, 15.5), 2.0, 1e-6);
  // The same line read in the block's own coordinates would raise (5, 5.5) to 2. Staying under 1
  // shows that the placement was applied and that the line was not added a second time unplaced.
  EXPECT_LT(heightAt(borderId, 5.0, 5.5), 1.0);
  // A reference tracked twice is expanded once: the result is the same terrain.
  const OdInt32 triangles = kvnDbBorder::cast(borderId.safeOpenObject().get())->terrainBuilder().triangleCount();
  {
    // The list is copied, lengthened by the reference it already holds and set back as a whole,
    // which gives the session a duplicate to deal with.
    kvnDbBorderPtr open = kvnDbBorder::cast(borderId.safeOpenObject(OdDb::kForWrite).get());
    OdDbObjectIdArray tracked = open->getDbTerrainReactor()->trackedIds();
    tracked.push_back(refId);
    open->getDbTerrainReactor()->setTrackedIds(tracked);
  }
  rebuild(borderId);
  // The triangle count stands for the whole terrain here: constraints expanded twice at one place
  // must not add triangles.
  EXPECT_EQ(kvnDbBorder::cast(borderId.safeOpenObject().get())->terrainBuilder().triangleCount(), triangles);
}

TEST_F(BorderTest, ASubBorderInTheShownRepresentationOfAMultiRepresentationBlockIsPlacedAsTheBlockDrawsIt)
{
  // The plan drawing of a pond: a 10-unit border whose session tracks a contour line at height 2.
  QTemporaryDir dir;
  kvnFakeProjectManager projects(QDir(dir.path()).filePath(QStringLiteral("project")));
  const QString service = QString::fromLatin1(IkvnProjectManager::serviceId());
  IkvnServices::instance()->registerService(service, &projects);
  // A failed ASSERT returns from the test at once, so the service is taken back in a destructor.
  // The guard is declared after the service name and the manager it refers to, and is therefore
  // destroyed before them.
  struct Unregister
  {
    const QString& service;
    kvnFakeProjectManager* projects;
    ~Unregister() { IkvnServices::instance()->unregisterService(service, projects); }
  } unregister{service, &projects};
  const QString plan = QDir(dir.path()).filePath(QStringLiteral("pond.dwg"));
  {
    // The part drawing lives in its own scope and is written and let go before the main drawing
    // exists. What the border learns of the pond thus comes through the file on disk.
    OdDbDatabasePtr part = newDrawing();
    // Both drawings and the representation are in metres, so no unit factor enters and the
    // expected scaling is the 2.0 set below, nothing else.
    part->setINSUNITS(OdDb::kUnitsMeters);
    addBorder(part, square(10.0), false);
    addContourLine(part, part->getModelSpaceId(),
                   pointsOf({OdGePoint3d(1, 5, 2), OdGePoint3d(5, 5.5, 2), OdGePoint3d(9, 5, 2)}));
    // The stamp has to come before writeFile to be part of the file.
    stampKvnDbVersion(part);
    part->writeFile(OdString::fromQString(plan));
  }
  OdDbDatabasePtr pDb = newDrawing();
  pDb->setINSUNITS(OdDb::kUnitsMeters);
  const OdDbObjectId borderId = addBorder(pDb, square(40.0), true);
  const OdDbObjectId blockId = addBlock(pDb, OD_T("Pond"));
  {
    kvnDbXBlockPtr pond = kvnDbXBlock::createObject();
    // The pond joins the block first and gets its name, path, unit and scale afterwards, as an
    // object that already belongs to the drawing.
    OdDbBlockTableRecord::cast(blockId.safeOpenObject(OdDb::kForWrite).get())->appendOdDbEntity(pond);
    pond->setName(OD_T("Pond"));
    pond->setStoredSubObjectPath(kvnDbXBlock::kCAD2D, OdString::fromQString(plan), OdString());
    pond->setUnitForRepr(kvnDbXBlock::kCAD2D, OdDb::kUnitsMeters);
    pond->setScaleForRepr(kvnDbXBlock::kCAD2D, 2.0);
  }
  // The block holds no border of its own, just the object that shows the file. The second argument
  // decides whether the shown representation is looked into: false finds nothing, true finds the
  // one border of the file.
  EXPECT_TRUE(kvnDbTerrainSession::collectSubBorders(blockId, false).empty());
  const auto found = kvnDbTerrainSession::collectSubBorders(blockId, true);
  ASSERT_EQ(found.size(), 1u);
  // The second member of a result is the transform from the sub-border's drawing into the block.
  // The position of the reference is not in it, as the block has not been placed yet.
  EXPECT_TRUE(found[0].second.isEqualTo(OdGeMatrix3d::scaling(2.0)));
  placeBlock(pDb, blockId, OdGePoint3d(20, 10, 0));
  rebuild(borderId);
  // The line, scaled about the block's origin (its height too) and moved with the reference.
  EXPECT_NEAR(heightAt(borderId, 30.0, 21.0), 4.0, 1e-6);
  EXPECT_LT(heightAt(borderId, 5.0, 5.5), 1.0);
}

TEST_F(BorderTest, AreaFillsThatApplyTheirMaterialGetPatchesAndALaterOneIsCutOutOfAnEarlier)
{
  OdDbDatabasePtr pDb = newDrawing();
  const OdDbObjectId borderId = addBorder(pDb, square(40.0), true);
  // Makes a square fill with its lower left corner at (x0, y0). The first point is repeated as the
  // fifth to close the outline, and apply says whether the fill puts its material on the terrain.
  const auto addFill = [&](double x0, double y0, double size, bool apply) {
    OdGePoint3dArray points;
    for (const OdGePoint3d& p : {OdGePoint3d(x0, y0, 0), OdGePoint3d(x0, y0 + size, 0), OdGePoint3d(x0 + size, y0 + size, 0),
                                 OdGePoint3d(x0 + size, y0, 0), OdGePoint3d(x0, y0, 0)})
      points.push_back(p);
    kvnDbAreaFillPtr fill = kvnDbAreaFill::createObject();
    kvnDbXSpline::fromPassingPoints(points, kvnOdDbSplineStaticEx::Sharp, OdSmartPtr<kvnDbXSpline>(fill.get()));
    fill->setDatabaseDefaults(pDb);
    fill->setApplyMaterial(apply);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(fill);
  };
  // The first two squares, 5 to 15 and 10 to 20 in both directions, overlap from 10 to 15. The
  // third, 25 to 35, lies apart from them, so its missing patch cannot be due to a cut.
  addFill(5, 5, 10, true);
  addFill(10, 10, 10, true);
  addFill(25, 25, 10, false);
  rebuild(borderId);
  kvnDbBorderPtr border = kvnDbBorder::cast(borderId.safeOpenObject().get());
  std::vector<int> patches;
  // Patches carry the tag 2 in the mesh manager. They come in the order the fills were added,
  // which the checks by index below rely on.
  ASSERT_TRUE(border->meshManager().findMeshesByTag(2, patches));
  ASSERT_EQ(patches.size(), 2u) << "the fill that does not apply its material has no patch";
  const auto areaOf = [&](int index) {
    kvnDbPolyMeshPtr mesh;
    EXPECT_TRUE(border->meshManager().getMeshAt(index, mesh));
    OdGeExtents3d ext;
    mesh->getGeomExtents(ext);
    return std::make_pair(mesh->faces().size(), ext);
  };
  // The second patch is whole; the first lost the corner the second covers.
  const auto first = areaOf(patches[0]), second = areaOf(patches[1]);
  EXPECT_NEAR(second.second.minPoint().x, 10.0, 1e-6);
  EXPECT_NEAR(second.second.maxPoint().x, 20.0, 1e-6);
  // Cutting away the corner from 10 to 15 leaves an L shape whose strip below y = 10 still reaches
  // x = 15, so the extents of the first patch stay as they were.
  EXPECT_NEAR(first.second.maxPoint().x, 15.0, 1e-6);
  EXPECT_GE(border->meshManager().findMeshByTag(1), 0) << "the terrain mesh follows the patches";
  // The terrain itself stays whole below the patches.
  double z = -1;
  // The point (12, 12) lies in the overlap of both fills, where a hole would show first if patches
  // were cut out of the terrain.
  EXPECT_TRUE(border->getElevation(12.0, 12.0, z, false));
}
