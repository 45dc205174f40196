// The in-place reduction of drawings made here: replacements, the report,
// all or nothing, undo.
#include "kvnMeshReduceFixture.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbPolyline.h"
#include "OdDbServicesTestUtils.h"
#include "OdDbSubDMesh.h"
#include "OdRxDynamicLinker.h"
#include "OdRxClass.h"
#include "kvnFakeMaterialService.h"

#include "kvnServices.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <QApplication>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

class MeshReducerRunTest : public MeshReduceFixture
{
};

// A sub-division mesh that notes the thread of each draw.
std::vector<std::thread::id> g_drawThreads;
// The notes go to one list shared by all meshes of this class, so its length is the number of
// draws so far. SetUp empties it before each test.
class ThreadNotingMesh : public OdDbSubDMesh
{
public:
  ODDB_DECLARE_MEMBERS(ThreadNotingMesh);
  ThreadNotingMesh() = default;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override
  {
    g_drawThreads.push_back(std::this_thread::get_id());
    // The base class does the drawing, so the reducer gets the same geometry as from an ordinary
    // mesh.
    return OdDbSubDMesh::subWorldDraw(pWd);
  }
};
ODRX_DEFINE_MEMBERS_EX(ThreadNotingMesh, OdDbSubDMesh, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("THREADNOTINGMESH"), OD_T("MeshReduceTests"));

class ThreadedReductionTest : public MeshReduceFixture
{
protected:
  void SetUp() override
  {
    MeshReduceFixture::SetUp();
    // Follows the base SetUp, because a class can be registered only once the run time is up.
    ThreadNotingMesh::rxInit();
    g_drawThreads.clear();
  }
  void TearDown() override
  {
    // The drawing goes first, since it may hold ThreadNotingMesh objects and their class must
    // outlive them. The class in turn is taken out before the base ends the run time.
    m_pDb.release();
    ThreadNotingMesh::rxUninit();
    MeshReduceFixture::TearDown();
  }
  OdDbObjectId addNotingMesh()
  {
    // addBox serves as the source of the geometry, which is then copied into a mesh of the noting
    // class.
    OdDbSubDMeshPtr pBox = addBox(m_pDb->getModelSpaceId()).safeOpenObject(OdDb::kForWrite);
    OdGePoint3dArray points;
    OdInt32Array faces;
    EXPECT_EQ(pBox->getVertices(points), eOk);
    EXPECT_EQ(pBox->getFaceArray(faces), eOk);
    // Erased so that the model space is left with one live mesh, which is what the report has to
    // count.
    pBox->erase();
    OdSmartPtr<ThreadNotingMesh> pMesh = ThreadNotingMesh::createObject();
    pMesh->setDatabaseDefaults(m_pDb);
    EXPECT_EQ(pMesh->setSubDMesh(points, faces, 0), eOk);
    return OdDbBlockTableRecordPtr(m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite))->appendOdDbEntity(pMesh);
  }
  // Without a modal window the cast gets null and gives null, so the answer is false.
  static bool busyWindowShown() { return qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()); }
};

// A threaded run gives the plain run's result; the drawing is drawn and
// changed on the calling thread only, before and after the decimation.
TEST_F(ThreadedReductionTest, OnlyTheDecimationLeavesTheCallingThread)
{
  const OdDbObjectId id = addNotingMesh();
  // The busy window is up while the worker runs, with its text.
  QString label;
  // Atomic because the timer sets it on the calling thread while the worker reads it.
  std::atomic<bool> looked{false};
  QObject lookers;  // a look not taken goes with the test
  // A zero timer fires when events are next handled, here by the busy window while it waits for
  // the worker.
  QTimer::singleShot(0, &lookers, [&] {
    if (auto* busy = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()))
      label = busy->labelText();
    // Set whether or not a dialog was found: the worker waits for it and would otherwise never
    // end.
    looked = true;
  });
  size_t drawsBefore = 0, drawsAfter = 0;
  bool otherThread = false;
  QString report;
  OdArray<OdDbObjectId> space;
  space.append(m_pDb->getModelSpaceId());
  // The function given here receives the decimation as work and has to run it before it returns.
  // What the reducer does earlier and later stays on the calling thread, so the two draw counts
  // enclose the worker's time exactly.
  kvnMeshReducer::reduceDbEntities(space, MeshReductionParams(), report, [&](const std::function<void()>& work) {
    drawsBefore = g_drawThreads.size();
    kvnMeshReducer::runBehindBusyWindow(
      [&] {
        // Holds the worker back until the timer has looked; a quick reduction could otherwise
        // close the window before its text is read.
        while (!looked)
          std::this_thread::yield();
        // front() relies on the mesh having been drawn before the decimation begins.
        otherThread = std::this_thread::get_id() != g_drawThreads.front();
        work();
      },
      nullptr);
    drawsAfter = g_drawThreads.size();
  });
  EXPECT_EQ(label, QStringLiteral("Processing Model. Please Wait..."));
  EXPECT_FALSE(busyWindowShown());
  EXPECT_TRUE(otherThread);
  EXPECT_GT(drawsBefore, 0u);
  EXPECT_EQ(drawsAfter, drawsBefore) << "nothing drawn while the worker ran";
  for (const std::thread::id& thread : g_drawThreads)
    EXPECT_EQ(thread, std::this_thread::get_id());
  EXPECT_EQ(report.toStdString(), reportOf(1, 128, 64, 1, 0).toStdString());
  EXPECT_TRUE(id.safeOpenObject()->isKindOf(kvnDbPolyMesh::desc()));

  // The whole threaded entry, in place, behind the busy window.
  addBox(m_pDb->getModelSpaceId());
  // Cleared so that the text of the first run cannot satisfy the second check.
  label.clear();
  QTimer::singleShot(0, &lookers, [&] {
    if (auto* busy = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()))
      label = busy->labelText();
  });
  OdDbDatabasePtr pSame = kvnMeshReducer::makeDbReducedCopy(m_pDb, MeshReductionParams(), report, false, true, nullptr);
  EXPECT_EQ(pSame.get(), m_pDb.get());
  EXPECT_EQ(label, QStringLiteral("Processing Model. Please Wait..."));
  // The mesh reduced before goes to half again, beside the new one.
  EXPECT_EQ(report.toStdString(), reportOf(2, 64 + 128, 32 + 64, 2, 0).toStdString());
}

// An error of the worker ends the busy window, passes out on the calling
// thread, and the drawing keeps what it had.
TEST_F(ThreadedReductionTest, AnErrorOfTheWorkerPassesOutAndChangesNothing)
{
  const OdDbObjectId id = addBox(m_pDb->getModelSpaceId());
  OdArray<OdDbObjectId> space;
  space.append(m_pDb->getModelSpaceId());
  // A mark that shows whether a failed run writes to the report.
  QString report = QStringLiteral("kept");
  EXPECT_THROW(kvnMeshReducer::reduceDbEntities(space, MeshReductionParams(), report,
                                                [](const std::function<void()>& work) {
                                                  kvnMeshReducer::runBehindBusyWindow(
                                                    [&] {
                                                      work();
                                                      // Thrown after the decimation is done, so finished
                                                      // results exist at this point and still must not
                                                      // reach the drawing. The error has to be carried
                                                      // over to the calling thread, because an exception
                                                      // that leaves a thread's own function ends the
                                                      // program.
                                                      throw OdError(eOutOfMemory);
                                                    },
                                                    nullptr);
                                                }),
               OdError);
  EXPECT_FALSE(busyWindowShown());
  EXPECT_EQ(report, QStringLiteral("kept"));
  EXPECT_TRUE(id.safeOpenObject()->isKindOf(OdDbSubDMesh::desc()));
}

TEST_F(MeshReducerRunTest, DrawingWithoutReducibleEntitiesGivesFiveZeros)
{
  OdDbPolylinePtr pLine = OdDbPolyline::createObject();
  pLine->addVertexAt(0, OdGePoint2d(0, 0));
  pLine->addVertexAt(1, OdGePoint2d(5, 0));
  OdDbBlockTableRecordPtr(m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite))->appendOdDbEntity(pLine);
  // A list with nothing reducible in it still gets a report, whereas the empty id list of the next
  // test leaves the report untouched.
  EXPECT_EQ(reduceModel().toStdString(), reportOf(0, 0, 0, 0, 0).toStdString());
}

TEST_F(MeshReducerRunTest, EmptyIdListLeavesTheReportAlone)
{
  QString report = QStringLiteral("kept");
  kvnMeshReducer::reduceDbEntities(OdArray<OdDbObjectId>(), MeshReductionParams(), report);
  EXPECT_EQ(report, QStringLiteral("kept"));
}

TEST_F(MeshReducerRunTest, BlockInsertedTenTimesGivesOneReplacementAllReferencesShow)
{
  const OdDbObjectId blockId = addBlock(OD_T("tree"));
  const OdDbObjectId meshId = addBox(blockId);
  // Ten references lead to the same block, and its mesh must be taken once: taken per reference,
  // the report would count ten meshes and 1280 triangles.
  for (int i = 0; i < 10; ++i)
    addReference(blockId, 10.0 * i);
  const QString report = reduceModel();
  // 64 quadrilaterals, two triangles each, to half.
  EXPECT_EQ(report.toStdString(), reportOf(1, 128, 64, 1, 0).toStdString());
  // The mesh took over the id the block holds, so every reference draws it.
  OdDbObjectPtr pObj = meshId.safeOpenObject();
  EXPECT_TRUE(pObj->isKindOf(kvnDbPolyMesh::desc()));
  // The replacement must also belong to the block, not to the model space the run started from.
  EXPECT_EQ(pObj->ownerId(), blockId);
}

TEST_F(MeshReducerRunTest, ReplacementKeepsTheEntitysProperties)
{
  OdDbObjectId layerId;
  {
    OdDbLayerTableRecordPtr pLayer = OdDbLayerTableRecord::createObject();
    pLayer->setName(OD_T("planting"));
    OdDbLayerTablePtr pTable = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    layerId = pTable->add(pLayer);
  }
  const OdDbObjectId meshId = addBox(m_pDb->getModelSpaceId(), 4);
  {
    // The inner scope closes the entity before the run opens it.
    OdDbEntityPtr p = meshId.safeOpenObject(OdDb::kForWrite);
    p->setLayer(layerId);
    p->setColorIndex(3);
  }
  reduceModel();
  OdDbEntityPtr p = meshId.safeOpenObject();
  ASSERT_TRUE(p->isKindOf(kvnDbPolyMesh::desc()));
  EXPECT_EQ(p->layerId(), layerId);
  EXPECT_EQ(p->colorIndex(), 3);
}

TEST_F(MeshReducerRunTest, FailedMeshBuildReplacesNothing)
{
  // A crease angle outside 0 to 180 makes the build fail: the original stays.
  const OdDbObjectId meshId = addBox(m_pDb->getModelSpaceId(), 4);
  MeshReductionParams params;
  params.smoothNormalsAngle = 200.0;
  const QString report = reduceModel(params);
  EXPECT_TRUE(meshId.safeOpenObject()->isKindOf(OdDbSubDMesh::desc()));
  // A mesh that could not be built counts as failed and not as parsed. The triangle counts between
  // the two checked lines are left open.
  EXPECT_TRUE(report.startsWith(QStringLiteral("\nTotal Mesh Parsed: \t\t\t\t0\n"))) << report.toStdString();
  EXPECT_TRUE(report.endsWith(QStringLiteral("Reduce Operations Failed: \t\t\t1\n"))) << report.toStdString();
}

TEST_F(MeshReducerRunTest, UndoBringsBackTheOriginalWithItsClassAndHandle)
{
  const OdDbObjectId meshId = addBox(m_pDb->getModelSpaceId(), 4);
  const OdDbHandle handle = meshId.getHandle();
  // The mesh is added before this mark, so undo() takes back the reduction and leaves the mesh
  // itself in the drawing.
  m_pDb->startUndoRecord();
  reduceModel();
  ASSERT_TRUE(meshId.safeOpenObject()->isKindOf(kvnDbPolyMesh::desc()));
  m_pDb->undo();
  OdDbObjectPtr p = meshId.safeOpenObject();
  EXPECT_TRUE(p->isKindOf(OdDbSubDMesh::desc()));
  EXPECT_EQ(p->getDbHandle(), handle);
  OdInt32 faces = 0;
  OdDbSubDMesh::cast(p)->numOfFaces(faces);
  // Side 4 gives 4 * 4 quadrilaterals, so the full mesh is back.
  EXPECT_EQ(faces, 16);
}

// Material records through a fake service: each valid one written again,
// or an error from it.
class RewritingMaterials : public kvnFakeMaterialService
{
public:
  struct Wrapper : IkvnAdvancedMaterialWrapper
  {
    // A plain pointer back to the service, which must outlive the wrappers it hands out.
    RewritingMaterials* owner;
    bool valid;
    bool isDbMaterialValid() const override { return valid; }
    bool writeDbMaterial(const QString&) override
    {
      // Throws before the count goes up, so written shows completed writes alone.
      if (owner->fail)
        throw OdError(eOutOfMemory);
      ++owner->written;
      return true;
    }
  };
  OdSharedPtr<IkvnAdvancedMaterialWrapper> getExtendedMaterial(const OdDbObjectId& id) override
  {
    Wrapper* w = new Wrapper;
    w->owner = this;
    w->valid = id != invalid;
    // The shared pointer takes over the new wrapper and deletes it; each call makes its own.
    return OdSharedPtr<IkvnAdvancedMaterialWrapper>(w);
  }
  int written = 0;
  bool fail = false;
  OdDbObjectId invalid;
};

TEST_F(MeshReducerRunTest, MaterialsRewrittenThroughTheServiceAndAnErrorChangesNothing)
{
  const OdDbObjectId meshId = addBox(m_pDb->getModelSpaceId(), 4);
  RewritingMaterials service;
  kvnFakeMaterialService::addMaterial(m_pDb, QStringLiteral("bark"));
  service.invalid = kvnFakeMaterialService::addMaterial(m_pDb, QStringLiteral("gone"));
  IkvnServices* app = IkvnServices::instance();
  ASSERT_NE(app, nullptr);
  reduceModel();  // no service: skipped
  EXPECT_EQ(service.written, 0);
  app->registerService(QStringLiteral(KVN_IPHYSICSMATERIALS_IID), &service);
  const OdDbObjectId second = addBox(m_pDb->getModelSpaceId(), 4);
  reduceModel();
  // The dictionary's own entries and the two test materials, less the invalid one.
  EXPECT_GE(service.written, 1);
  const int before = service.written;
  service.fail = true;
  const OdDbObjectId third = addBox(m_pDb->getModelSpaceId(), 4);
  // An expectation that lets the test go on, so that the service is unregistered below even when
  // it fails.
  EXPECT_THROW(reduceModel(), OdError);
  // The service is a local variable and has to be taken out before the test ends, or the registry
  // would keep a dangling pointer.
  app->unregisterService(QStringLiteral(KVN_IPHYSICSMATERIALS_IID), &service);
  EXPECT_EQ(service.written, before);
  // The first two meshes were replaced by runs that succeeded, and the later failure must not
  // touch them.
  EXPECT_TRUE(meshId.safeOpenObject()->isKindOf(kvnDbPolyMesh::desc()));
  EXPECT_TRUE(second.safeOpenObject()->isKindOf(kvnDbPolyMesh::desc()));
  // The failed run left every entity as it was, its reduction included.
  EXPECT_TRUE(third.safeOpenObject()->isKindOf(OdDbSubDMesh::desc()));
}

TEST_F(MeshReducerRunTest, ReducedMeshesReducedAgain)
{
  const OdDbObjectId meshId = addBox(m_pDb->getModelSpaceId());
  EXPECT_EQ(reduceModel().toStdString(), reportOf(1, 128, 64, 1, 0).toStdString());
  // The replacement of the first run is input to the second, so the count halves once more under
  // the same id.
  EXPECT_EQ(reduceModel().toStdString(), reportOf(1, 64, 32, 1, 0).toStdString());
  EXPECT_TRUE(meshId.safeOpenObject()->isKindOf(kvnDbPolyMesh::desc()));
}

// Several threads change the drawing as one does: the same report, and the
// same file (handles, entities in their order, replacement meshes) after
// the run and after its undo, which gives back the file of before. Enough
// meshes for more than one batch.
TEST_F(MeshReducerRunTest, ThreadsChangeTheDrawingAsOneThreadDoes)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Writes the drawing in its present state and gives back the whole file, so that two states can
  // be compared byte by byte.
  auto bytes = [&](const QString& name) {
    const QString path = folder.filePath(name);
    m_pDb->writeFile(OdString::fromQString(path));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  };
  struct Result
  {
    QString report;
    QByteArray before, reduced, undone;
  };
  auto run = [&](int threads) {
    // Each run starts from a new database, so handles are given out from the same point; otherwise
    // the files of two runs could not match.
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    const OdDbObjectId blockId = addBlock(OD_T("tree"));
    addBox(blockId, 5);
    for (int i = 0; i < 3; ++i)
      addReference(blockId, 10.0 * i);
    for (int i = 0; i < 2000; ++i)
    {
      // Sides go from 4 to 8 and colours from 1 to 7 in turn. Neighbouring meshes differ in work
      // and in looks, so results stored under the wrong entity would show in the file.
      OdDbEntityPtr p = addBox(m_pDb->getModelSpaceId(), 4 + i % 5).safeOpenObject(OdDb::kForWrite);
      p->setColorIndex(OdUInt16(1 + i % 7));
    }
    Result r;
    r.before = bytes(QStringLiteral("before%1.dwg").arg(threads));
    // Opened after the file of before is written and with all meshes in place, so the undo covers
    // the reduction alone.
    m_pDb->startUndoRecord();
    const int threadsBefore = omp_get_max_threads();
    omp_set_num_threads(threads);
    r.report = reduceModel();
    // Put back at once, so that writing the files and later tests run with the usual number of
    // threads.
    omp_set_num_threads(threadsBefore);
    r.reduced = bytes(QStringLiteral("reduced%1.dwg").arg(threads));
    m_pDb->undo();
    r.undone = bytes(QStringLiteral("undone%1.dwg").arg(threads));
    return r;
  };
  // The sides give 16 + 25 + 36 + 49 + 64 = 190 quadrilaterals in one round of five, and the mesh
  // in the block has 25. That makes 2 * (400 * 190 + 25) = 152050 triangles.
  const Result one = run(1), several = run(4);
  // 400 meshes of each side from 4 to 8, and the block's: two triangles a quadrilateral.
  EXPECT_TRUE(one.report.startsWith(
    QStringLiteral("\nTotal Mesh Parsed: \t\t\t\t2001\nProcessed Triangles: \t\t\t%1\n").arg(2 * (400 * 190 + 25))))
    << one.report.toStdString();
  EXPECT_EQ(several.report.toStdString(), one.report.toStdString());
  // Two empty files would be equal as well, so the comparisons below mean something only with
  // content.
  EXPECT_FALSE(one.reduced.isEmpty());
  EXPECT_TRUE(several.reduced == one.reduced);
  EXPECT_TRUE(several.undone == one.undone);
  // Rules out that the reduction changed nothing, in which case the undo would match the first
  // file without doing any work.
  EXPECT_FALSE(one.undone == one.reduced);
  EXPECT_TRUE(one.undone == one.before);
}

} // namespace
