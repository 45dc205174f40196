// The mesh commands with scripted picks in a top view of a 100 x 100 scene
// (1000 x 1000 pixels) holding three boxes side by side.
#include "kvnPixelDevice.h"
#include "kvnCustomEntityCommandSet.h"
#include "kvnPolyMeshCommandSet.h"
#include "kvnPolyMeshCommands.h"
#include "kvnPolyMeshHandMade.h"
#include "kvnPolyMeshTestFixture.h"

#include "kvnSelectionRecordingConsole.h"
#include "kvnTestApplication.h"

#include "ExDbCommandContext.h"
#include "OdDbAbstractViewportData.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbObjectIterator.h"
#include "OdDbSelectionSet.h"
#include "OdDbGeometricEntities.h"
#include "OdEdException.h"
#include "OdEdInitialize.h"
#include "OdEdInputSource.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGsBaseVectorizeDevice.h"
#include "OdGs.h"
#include "OdGsModel.h"
#include "OdRxObjectImpl.h"
#include "OdStaticRxObject.h"
#include "kvnPolyMeshSettings.h"

#include <gtest/gtest.h>

namespace {

// Feeds each mesh command a list of typed answers and picks, then checks face normals, smooth
// angles and printed text against the state taken beforehand. The fixture puts three boxes and a
// circle in model space, ties a view to the active viewport and registers a recording console as
// the application's console service. Tests mostly go through run(), which leaves the script's
// output and the cancelled flag behind for the checks. Drawing, view and console live for one
// whole test, so a second run starts from what the first one left.
kvnTestApplication* app() { return kvnTestApplication::instance(); }

class PolyMeshCommandTest : public PolyMeshDrawingTest
{
protected:
  // The base call must come first because m_pDb, used by the steps after it, is inherited. The
  // view sees a 100 x 100 field centred on (50, 50), so the picks in the scripts can be written
  // directly in drawing coordinates.
  void SetUp() override
  {
    PolyMeshDrawingTest::SetUp();
    odDbRegisterGeometricEntities();
    odgsInitialize();
    odedInitialize();
    m_pDevice = kvnPixelDevice(m_pDb, m_pContext);
    m_pView = kvnAddView(m_pDevice);
    m_pView->setView(OdGePoint3d(50, 50, 100), OdGePoint3d(50, 50, 0), OdGeVector3d::kYAxis, 100, 100);
    m_pModel = m_pDevice->createModel();
    // The lower corners fall at x = 10, 40 and 70, so the boxes span x 10..20, 40..50 and 70..80,
    // all with y 10..20. Picks at 15,15, 45,15 and 75,15 therefore land in the middle of a box
    // seen from above.
    for (int i = 0; i < 3; ++i)
      boxes.push_back(box(OdGePoint3d(10 + 30 * i, 10, 0)));
    // An entity that is no mesh: a pick at 50,75 touches the lowest point of this circle (centre y
    // 80 less radius 5).
    OdDbCirclePtr circle = OdDbCircle::createObject();
    circle->setCenter(OdGePoint3d(50, 80, 0));
    circle->setRadius(5);
    circleId = addToModelSpace(circle);
    OdDbObjectPtr space = m_pDb->getModelSpaceId().safeOpenObject();
    ASSERT_TRUE(m_pView->add(space, m_pModel));
    OdDbObjectPtr viewport = m_pDb->activeViewportId().safeOpenObject();
    OdDbAbstractViewportDataPtr data = OdDbAbstractViewportData::cast(viewport);
    ASSERT_FALSE(data.isNull());
    // The commands look for their view through the active viewport; with a null view set here they
    // cancel.
    data->setGsView(viewport, m_pView);
    m_console.selection = OdDbSelectionSet::createObject(m_pDb);
    app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  }
  // Takes things down in the reverse direction: the console service goes while m_console still
  // exists, the view, model and device go before odgsUninitialize, and the database goes before
  // the geometric entities are unregistered.
  void TearDown() override
  {
    app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    // The setting is static and would outlive the fixture; the test that turns the normals on
    // relies on this reset.
    kvnPolyMeshSettings::setShowNormals(false);
    m_console.selection.release();
    m_pCtx.release();
    m_pSource.release();
    m_pView.release();
    m_pModel.release();
    m_pDevice.release();
    m_pContext.release();
    odedUninitialize();
    m_pDb.release();
    odgsUninitialize();
    odDbUnregisterGeometricEntities();
    PolyMeshDrawingTest::TearDown();
  }
  OdDbObjectId addToModelSpace(OdDbEntity* entity)
  {
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return ms->appendOdDbEntity(entity);
  }
  // A 10 x 10 x 10 box with its lower corner at the point.
  OdDbObjectId box(const OdGePoint3d& at)
  {
    OdGePoint3dArray points;
    OdArray<OdInt32> faces;
    kvn::testing::boxShell(at, 10, points, faces);
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    EXPECT_TRUE(mesh->buildV3(points, faces, 30.0));
    // Makes the drawing data. A mesh without it draws nothing and could not be hit by a pick.
    mesh->setupVisualization(1, false, true, false);
    return addToModelSpace(mesh);
  }
  // Runs one command over a fresh source and context, which replace those of the run before. A
  // cancel is caught and kept as a flag; an exception of another kind still reaches the test.
  template <class Command>
  void run(std::initializer_list<const OdChar*> script)
  {
    m_pSource = OdEdScriptedInputSource::createObject(script);
    m_pCtx = ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
    OdStaticRxObject<Command> command;
    try
    {
      command.executeCommand(m_pCtx);
    }
    catch (const OdEdCancel&)
    {
      cancelled = true;
    }
  }
  // Holds the text of the latest run only, plain output first and errors after it. A source must
  // have been made before this is called.
  QString output() const
  {
    QStringList lines;
    for (const OdString& s : m_pSource->output())
      lines << s.toQString();
    for (const OdString& s : m_pSource->errors())
      lines << s.toQString();
    return lines.join(QLatin1Char('\n'));
  }
  // Copies the normals in face order, so a list taken before a command still holds the old values
  // afterwards.
  std::vector<OdGeVector3d> normals(const OdDbObjectId& id)
  {
    std::vector<OdGeVector3d> out;
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(id.safeOpenObject());
    for (const kvn::polymesh::Face& f : mesh->getFaces())
      out.push_back(f.getNormal());
    return out;
  }
  // Compares face by face: normal i of one list has to be the negative of normal i of the other,
  // and the counts have to agree.
  static bool flipped(const std::vector<OdGeVector3d>& a, const std::vector<OdGeVector3d>& b)
  {
    for (size_t i = 0; i < a.size(); ++i)
      if (!a[i].isEqualTo(-b[i]))
        return false;
    return a.size() == b.size();
  }

  kvnSelectionRecordingConsole m_console;
  OdGiContextForDbDatabasePtr m_pContext;
  OdGsDevicePtr m_pDevice;
  OdGsViewPtr m_pView;
  OdGsModelPtr m_pModel;
  OdEdScriptedInputSourcePtr m_pSource;
  ExDbCommandContextPtr m_pCtx;
  std::vector<OdDbObjectId> boxes;
  OdDbObjectId circleId;
  // run() sets this but does not clear it, so a test that goes on after a cancel has to reset it
  // itself.
  bool cancelled = false;
};

TEST_F(PolyMeshCommandTest, ReverseFacesTakesThePickedMeshesInPickOrder)
{
  // The first box is picked twice below yet has to end up flipped: reversing it once per pick
  // would bring back these very normals and fail the check.
  const auto before = normals(boxes[0]), middle = normals(boxes[1]), last = normals(boxes[2]);
  // The third box, empty space, the circle, the first box (twice): each answer "Yes" but the last.
  run<kvnCmdPolyMeshReverseFaces>({L"!75,15", L"Yes", L"!50,50", L"Yes", L"!50,75", L"Yes", L"!15,15", L"Yes",
                                   L"!15,15", L""});
  EXPECT_FALSE(cancelled) << qPrintable(output());
  EXPECT_TRUE(flipped(normals(boxes[0]), before));
  EXPECT_EQ(normals(boxes[1]), middle);
  EXPECT_TRUE(flipped(normals(boxes[2]), last));
  // Twice gives the original normals.
  run<kvnCmdPolyMeshReverseFaces>({L"!15,15", L"No"});
  EXPECT_EQ(normals(boxes[0]), before);
}

TEST_F(PolyMeshCommandTest, RepairsNeedAViewAndASelectionSet)
{
  // With no selection set in the console the command has to cancel and say so, whatever the script
  // offers.
  m_console.selection.release();
  run<kvnCmdPolyMeshOrientFaces>({L"!15,15", L"No"});
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(output().contains(QStringLiteral("Null working selection set!")));
  // The selection set is put back first, so that the view is the one thing lacking in the second
  // half.
  m_console.selection = OdDbSelectionSet::createObject(m_pDb);
  OdDbObjectPtr viewport = m_pDb->activeViewportId().safeOpenObject();
  OdDbAbstractViewportData::cast(viewport)->setGsView(viewport, nullptr);
  cancelled = false;
  run<kvnCmdPolyMeshRecomputeFaceNormals>({L"!15,15", L"No"});
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(output().contains(QStringLiteral("Cannot find a valid view!")));
}

TEST_F(PolyMeshCommandTest, AMeshThatCannotBeRebuiltIsPutBackAndNamed)
{
  // The middle box never had drawing data: its rebuild fails.
  {
    // The inner scope closes the write-opened meshes before their normals are read. The old box is
    // erased and boxes[1] takes the id of its replacement, which is built at the same place but
    // gets no setupVisualization call.
    kvnDbPolyMeshPtr bare = kvnDbPolyMesh::cast(boxes[1].safeOpenObject(OdDb::kForWrite));
    OdGePoint3dArray points;
    OdArray<OdInt32> faces;
    kvn::testing::boxShell(OdGePoint3d(40, 10, 0), 10, points, faces);
    kvnDbPolyMeshPtr fresh = kvnDbPolyMesh::createObject();
    ASSERT_TRUE(fresh->buildV3(points, faces, 30.0));
    bare->erase();
    boxes[1] = addToModelSpace(fresh);
  }
  // It draws nothing, so it cannot be picked: the repair is handed the three ids.
  const auto first = normals(boxes[0]), middle = normals(boxes[1]), last = normals(boxes[2]);
  m_pSource = OdEdScriptedInputSource::createObject({});
  m_pCtx = ExDbCommandContext::createObject(m_pSource.get(), m_pDb.get());
  // The result counts the meshes that were changed: 2 of the 3 handed over. The middle one keeps
  // its normals although the callback reverses its faces, and the message names it by its handle.
  EXPECT_EQ(kvnChangePolyMeshes(m_pCtx, boxes, [](kvnDbPolyMesh& mesh) {
              mesh.reverseFaces();
              mesh.recomputeFaceNormals();
            }),
            2);
  EXPECT_FALSE(cancelled);
  EXPECT_TRUE(flipped(normals(boxes[0]), first));
  EXPECT_EQ(normals(boxes[1]), middle);
  EXPECT_TRUE(flipped(normals(boxes[2]), last));
  EXPECT_TRUE(output().contains(QStringLiteral("Impossible to reset some polymesh: ") +
                                boxes[1].getHandle().ascii().toQString()))
    << qPrintable(output());
}

TEST_F(PolyMeshCommandTest, SmoothAngleAskedFirstThenEachPickedMesh)
{
  struct Case
  {
    const char* name;
    std::initializer_list<const OdChar*> script;
    double angle;
    bool firstChanged, secondChanged;
  };
  // An angle is expected only where the matching flag is true; elsewhere the starting 30 has to
  // remain. In the second case the second pick hits the first box again, so the middle box stays
  // at 30.
  const Case cases[] = {
    {"Enter gives 90", {L"", L"!15,15", L"Yes", L"!45,15", L""}, 90.0, true, true},
    {"the same mesh twice", {L"45", L"!15,15", L"Yes", L"!15,15", L"No"}, 45.0, true, false},
    {"Exit", {L"Exit"}, 30.0, false, false},
  };
  for (const Case& c : cases)
  {
    // Each case starts with all three boxes at 30 degrees, otherwise the angles set by the case
    // before would leak into it.
    for (const OdDbObjectId& id : boxes)
    {
      kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(id.safeOpenObject(OdDb::kForWrite));
      mesh->computeEdgesSmoothing(30.0, 1e-10);
    }
    // The console's counter runs on across the cases, so the check is on the difference: one
    // clearing per command, even when the answer is Exit.
    const int clearedBefore = m_console.cleared;
    run<kvnCmdSetPolyMeshSmoothCreaseAngle>(c.script);
    EXPECT_FALSE(cancelled) << c.name;
    EXPECT_EQ(m_console.cleared, clearedBefore + 1) << c.name;
    const auto angleOf = [](const OdDbObjectId& id) { return kvnDbPolyMesh::cast(id.safeOpenObject())->getSmoothAngle(); };
    EXPECT_DOUBLE_EQ(angleOf(boxes[0]), c.firstChanged ? c.angle : 30.0) << c.name;
    EXPECT_DOUBLE_EQ(angleOf(boxes[1]), c.secondChanged ? c.angle : 30.0) << c.name;
    EXPECT_DOUBLE_EQ(angleOf(boxes[2]), 30.0) << c.name;
  }
}

TEST_F(PolyMeshCommandTest, ShowNormalsAndTheSampleMesh)
{
  run<kvnCmdShowNormals>({});
  EXPECT_TRUE(kvnPolyMeshSettings::showNormals());
  EXPECT_EQ(m_console.ran, QStringList{QStringLiteral("regenall")});

  // Picks out the sample meshes by 8 vertices and 10 faces. The fixture's boxes also have 8
  // vertices but only 6 faces, and the circle fails the cast.
  const auto meshes = [&] {
    std::vector<kvnDbPolyMeshPtr> found;
    OdDbBlockTableRecordPtr ms = m_pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = ms->newIterator(); !it->done(); it->step())
    {
      kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::cast(it->objectId().openObject());
      if (!mesh.isNull() && mesh->getVertices().size() == 8 && mesh->getFaces().size() == 10)
        found.push_back(mesh);
    }
    return found;
  };
  // Running the command twice has to add two separate meshes.
  run<kvnCmdTestPolyMeshBuildV3>({});
  run<kvnCmdTestPolyMeshBuildV3>({});
  const std::vector<kvnDbPolyMeshPtr> samples = meshes();
  ASSERT_EQ(samples.size(), 2u);
  const kvnDbPolyMesh& sample = *samples[0];
  EXPECT_TRUE(sample.isVisualizationBuilt());
  int hard = 0;
  for (const kvn::polymesh::Edge& e : sample.getEdges())
  {
    const OdGePoint3d a = sample.getVertices()[e.getStartVertexId()].getPosition();
    const OdGePoint3d b = sample.getVertices()[e.getEndVertexId()].getPosition();
    // Keeps the edges with both ends at z = 2 that run along x or y, the four sides of the top. An
    // edge across a diagonal changes both x and y and is not counted.
    if (a.z == 2 && b.z == 2 && (a.x == b.x || a.y == b.y))
    {
      EXPECT_FALSE(e.hasSmooth());
      ++hard;
    }
  }
  EXPECT_EQ(hard, 4);
}

} // namespace
