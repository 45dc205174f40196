// The render session: transactions, the registry, refresh and the full
// export into a journalling link, deferral, blocks, the window hand-over,
// destruction and the camera.
#include "kvnEngineTestSupport.h"
#include "kvnEngineReferences.h"

#include "OdDbBlockReference.h"
#include "OdGsView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

QString ref(const OdDbObjectId& id) { return engineReference(id); }

} // namespace

TEST_F(EngineSessionTest, OnlyTheOutermostTransactionIsSentAndOnlyWhileTheViewerRuns)
{
  struct Case
  {
    const char* name;
    bool startedAtBegin, startedAtEnd;
    int depth;
    QStringList expected;
  };
  // In the last case the viewer starts between the begin and the end. The begin was never sent, so
  // the outermost end must stay silent too; the link would otherwise close a transaction it never
  // opened.
  const Case cases[] = {
      {"one level", true, true, 1, {"beginTransaction T1", "endTransaction 1"}},
      {"three levels", true, true, 3, {"beginTransaction T1", "endTransaction 1"}},
      {"before the viewer", false, false, 2, {}},
      {"begun before, ended after the start", false, true, 2, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    newSession();
    // The session's own start-up level.
    ASSERT_EQ(session->m_transactionDepth, 1);
    // A new session starts with one level open. Closing it brings the depth to 0, so that T1 in
    // the loop is the outermost level and the name that goes out.
    session->endTransaction(false);
    link()->calls.clear();
    link()->started = c.startedAtBegin;
    for (int level = 1; level <= c.depth; ++level)
      session->beginTransaction(qPrintable(QStringLiteral("T%1").arg(level)));
    link()->started = c.startedAtEnd;
    // Closes the inner levels with false and leaves the outermost for the call below. With a depth
    // of 3 that is two calls, after which the journal still holds the begin alone; the true of the
    // last call then shows up as "endTransaction 1".
    for (int level = c.depth; level > 1; --level)
      session->endTransaction(false);
    EXPECT_EQ(link()->callsStarting(QStringLiteral("beginTransaction")).size() +
                  link()->callsStarting(QStringLiteral("endTransaction")).size(),
              c.expected.size() == 0 ? 0 : 1);
    // The closing call's flag goes out.
    session->endTransaction(true);
    QStringList sent = link()->callsStarting(QStringLiteral("beginTransaction")) +
                       link()->callsStarting(QStringLiteral("endTransaction"));
    EXPECT_EQ(sent, c.expected);
    EXPECT_EQ(session->m_transactionDepth, 0);
    EXPECT_FALSE(session->m_transactionOpen);
  }
}

TEST_F(EngineSessionTest, TheRegistryRecordsParentsMaterialsAndSpawnGroups)
{
  newSession();
  session->registerEntity(QStringLiteral("E"), QStringLiteral("A"));
  EXPECT_FALSE(session->isKnown(QStringLiteral("E"), QStringLiteral("A"))) << "recorded before the viewer runs";
  startViewer();
  const QString material = QStringLiteral("db_AcDbMaterial_1F");
  const QString group = QStringLiteral("S[SE:C*1]");
  session->registerEntity(QStringLiteral("E"), QStringLiteral("A"));
  session->registerEntity(QStringLiteral("E"), QStringLiteral("A"));
  session->registerEntity(material, QStringLiteral("A"));
  // With no parent given, B is stored under itself, which is why it is known both with an empty
  // parent and under B.
  session->registerEntity(QStringLiteral("B"), QString());
  session->registerEntity(group, QStringLiteral("S"));
  struct Case
  {
    QString reference, parent;
    bool known;
  };
  // An empty parent matches an entity held under any parent. The material was registered under A
  // yet is known under Z, because materials are stored under themselves and not tied to one
  // parent. References are case-sensitive: e is not E.
  const Case cases[] = {
      {QStringLiteral("E"), QStringLiteral("A"), true}, {QStringLiteral("E"), QStringLiteral("B"), false},
      {QStringLiteral("E"), QString(), true},           {material, QStringLiteral("Z"), true},
      {material, QString(), true},                      {QStringLiteral("B"), QString(), true},
      {QStringLiteral("B"), QStringLiteral("B"), true}, {QStringLiteral("X"), QString(), false},
      {QStringLiteral("e"), QStringLiteral("A"), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(session->isKnown(c.reference, c.parent), c.known) << c.reference << " under " << c.parent;
  EXPECT_EQ(session->m_entityParents.value(QStringLiteral("E")), QStringList{QStringLiteral("A")});
  EXPECT_EQ(session->m_entityParents.value(material), QStringList{material});
  EXPECT_EQ(session->m_subEntities.value(QStringLiteral("S")), QStringList{group});
}

TEST_F(EngineSessionTest, UnusableExtentsStopTheRefreshBeforeAnythingIsSent)
{
  struct Case
  {
    const char* name;
    std::function<void()> fill;
    bool rejected;
  };
  // The cube of side 0.0005 has a diagonal of 0.0005 * sqrt(3), about 0.00087, too small to be
  // accepted. The box at x = 2e6 has an ordinary size and is turned down for its position.
  const Case cases[] = {
      {"empty drawing", [] {}, true},
      {"a diagonal of 0.001", [this] { append(box(0.0005, 0.0005, 0.0005)); }, true},
      {"beyond a million", [this] { append(box(1, 1, 1, OdGePoint3d(2e6, 0, 0))); }, true},
      {"usable", [this] { append(box(1, 1, 1)); }, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
    console.current = m_pDb.get();
    views.view.db = m_pDb.get();
    c.fill();
    startViewers = true;
    newSession();
    EXPECT_EQ(session->m_extentsRejected, c.rejected);
    EXPECT_EQ(link()->callsStarting(QStringLiteral("addInstance")).isEmpty(), c.rejected);
    session.release();
  }
}

TEST_F(EngineSessionTest, AnInactiveSessionDoesNotRefresh)
{
  append(box(1, 1, 1));
  struct Case
  {
    const char* name;
    std::function<void()> change;
  };
  // Each case takes away one condition of an active session and leaves the others as they are.
  const Case cases[] = {
      {"viewer not started", [this] { link()->started = false; }},
      {"another renderer", [this] { views.view.renderer = QStringLiteral("Tavisto"); }},
      {"not the current drawing", [this] { console.current = nullptr; }},
      {"no view", [this] { views.hasView = false; }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    startViewers = true;
    // The cases change state held by the fixture, so it is put back before each one; otherwise a
    // later case could pass for the reason of an earlier one.
    views.view.renderer = QStringLiteral("UnrealRender");
    console.current = m_pDb.get();
    views.hasView = true;
    // With the viewer not starting by itself, newSession runs no refresh and m_refreshes stays 0.
    // The link is then marked as started by hand, so the refresh under test would be the first.
    startViewers = false;
    newSession();
    link()->started = true;
    c.change();
    link()->calls.clear();
    session->refresh(QString());
    EXPECT_TRUE(link()->calls.isEmpty()) << link()->calls.join(QLatin1Char('\n'));
    EXPECT_EQ(session->m_refreshes, 0);
    session.release();
  }
}

TEST_F(EngineSessionTest, TheFullExportSendsModelSpaceTheRootTheEntityAndItsMesh)
{
  kvnEngineTestShellPtr shell = square();
  const OdDbObjectId id = append(shell);
  newSession();
  // Closes the start-up level. While it is open the refresh is an inner transaction, and its begin
  // and end would not reach the link as the outermost pair.
  session->endTransaction(false);
  startViewer();
  session->refresh(QString());
  const QString space = ref(m_pDb->getModelSpaceId());
  const QString entity = ref(id);
  // The order counts: a material before the instance naming it, the definition before the root
  // placed from it, the entity before its mesh. In the last entry the mesh's id is the entity, an
  // underscore and an empty material part, followed by the entity it belongs to, 2 faces and 6
  // vertices.
  const QStringList expected = {
      QStringLiteral("beginTransaction refresh"),
      // The drawing's materials first: without a material service, the global one in its colour.
      QStringLiteral("addMaterial %1|Global||8421504|1||ShaderType:0").arg(ref(m_pDb->globalMaterialId())),
      QStringLiteral("addComponentDef %1|*Model_Space").arg(space),
      QStringLiteral("addInstance %1_Root|Model|%1|Modelspace|%2").arg(space, ref(m_pDb->globalMaterialId())),
      QStringLiteral("addInstance %1|%2||%1|").arg(entity, space),
      QStringLiteral("addMesh %1_|%1|2|6").arg(entity),
  };
  QStringList scene;
  for (const QString& call : link()->calls)
    if (call.startsWith(QLatin1String("add")) || call.startsWith(QLatin1String("beginTransaction")))
      scene << call;
  EXPECT_EQ(scene, expected);
  EXPECT_EQ(link()->calls.last(), QStringLiteral("setCamera"));
  EXPECT_EQ(link()->callsStarting(QStringLiteral("endTransaction")), QStringList{QStringLiteral("endTransaction 0")});
  ASSERT_EQ(link()->meshes.size(), 1u);
  const kvnJournalSender::Mesh& mesh = link()->meshes[0];
  EXPECT_EQ(mesh.faceSizes, std::vector<int>(2, 3));
  // There are three floats per vertex, so index 3 is the x of the second vertex: 1 m in the
  // drawing, 100 in centimetres, -100 after mirroring.
  EXPECT_FLOAT_EQ(mesh.positions[3], -100.0f) << "x mirrored and in centimetres";
  EXPECT_FLOAT_EQ(mesh.normals[2], 1.0f);
  EXPECT_EQ(session->m_progressShown, 1) << "the first synchronisation shows the progress";
  EXPECT_EQ(session->m_transactionDepth, 0);
  EXPECT_FALSE(session->m_busy);

  // Again: the root only reconnected and placed, nothing sent twice.
  link()->calls.clear();
  session->refresh(QString());
  EXPECT_TRUE(link()->callsStarting(QStringLiteral("add")).isEmpty()) << link()->calls.join(QLatin1Char('\n'));
  EXPECT_EQ(link()->callsStarting(QStringLiteral("setAssetTransform")),
            QStringList{QStringLiteral("setAssetTransform %1_Root").arg(space)});
  EXPECT_EQ(session->m_progressShown, 1);
}

TEST_F(EngineSessionTest, ASolidCubeBecomesTwelveTrianglesOfThirtySixVertices)
{
  append(box(2, 2, 2));
  startViewers = true;
  newSession();
  ASSERT_EQ(link()->meshes.size(), 1u);
  // Six faces of two triangles each give 12, and 12 triangles of three corners give 36: vertices
  // are not shared between triangles.
  EXPECT_EQ(link()->meshes[0].faces, 12);
  EXPECT_EQ(link()->meshes[0].vertices, 36);
}

TEST_F(EngineSessionTest, FacesOfTwoMaterialsGiveOneNodeAndTwoMeshes)
{
  kvnEngineTestShellPtr shell = square();
  const OdDbObjectId global = m_pDb->globalMaterialId();
  // One entry per triangle; a null one falls back to the entity's material. With the entity set to
  // Global both triangles land in one mesh of 2 faces. The second shell gets no material of its
  // own, so its triangles split into a mesh for Global and one with an empty material part in its
  // id.
  shell->faceMaterials = {global.stub(), nullptr};
  const OdDbObjectId id = append(shell);
  OdDbEntityPtr(id.safeOpenObject(OdDb::kForWrite))->setMaterial(global);
  // Faces without their own take the entity's material: here both are Global.
  kvnEngineTestShellPtr mixed = square(OdGePoint3d(3, 0, 0));
  mixed->faceMaterials = {global.stub(), nullptr};
  const OdDbObjectId mixedId = append(mixed);
  startViewers = true;
  newSession();
  QStringList meshes;
  for (const kvnJournalSender::Mesh& m : link()->meshes)
    meshes << m.id + QLatin1Char(' ') + QString::number(m.faces);
  meshes.sort();
  const QString g = ref(global);
  QStringList expected = {QStringLiteral("%1_%2 2").arg(ref(id), g), QStringLiteral("%1_ 1").arg(ref(mixedId)),
                          QStringLiteral("%1_%2 1").arg(ref(mixedId), g)};
  expected.sort();
  EXPECT_EQ(meshes, expected);
  EXPECT_EQ(link()->callsStarting(QStringLiteral("addInstance %1|").arg(ref(mixedId))).size(), 1);
}

TEST_F(EngineSessionTest, WireGeometryGivesNoRecord)
{
  kvnEngineTestShellPtr shell = square();
  // The shell now draws a line besides its two triangles. The line must neither become a mesh nor
  // add to the faces of the one there is.
  shell->drawsLine = true;
  append(shell);
  startViewers = true;
  newSession();
  ASSERT_EQ(link()->meshes.size(), 1u);
  EXPECT_EQ(link()->meshes[0].faces, 2);
}

TEST_F(EngineSessionTest, WhileDrawingIsImpossibleObjectsWaitAndAreDrawnAfterwards)
{
  const OdDbObjectId id = append(square());
  newSession();
  kvnUnrealRenderGsView* view = session->activeView();
  ASSERT_TRUE(view);
  OdDbObjectPtr object = id.openObject();
  // The viewer has not started here, so draw() puts the object in the pending set instead of
  // sending it.
  view->draw(object);
  EXPECT_EQ(view->m_pendingIds.count(id), 1u);
  // A material waiting is dropped without drawing.
  view->defer(m_pDb->globalMaterialId());
  EXPECT_FALSE(view->drawPendingObjects()) << "the viewer has not started";

  startViewer();
  session->setWidget(nullptr);
  QWidget widget;
  session->m_widget = &widget;
  link()->calls.clear();
  view->beginViewVectorization();
  EXPECT_TRUE(view->drawPendingObjects());
  view->endViewVectorization();
  EXPECT_TRUE(view->m_pendingIds.empty());
  // The entity's parent (model space) is not in the viewer yet: it waits again.
  EXPECT_TRUE(link()->meshes.empty());
  session->refresh(QString());
  EXPECT_EQ(link()->meshes.size(), 1u);
}

TEST_F(EngineSessionTest, BlockDefinitionsGoOnceAndReferencesAsTheirInstances)
{
  const OdDbObjectId block = newBlock(OD_T("Bench"));
  append(square(), block);
  const OdDbObjectId first = insert(block, OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3)));
  const OdDbObjectId second = insert(block, OdGeMatrix3d::translation(OdGeVector3d(5, 0, 0)));
  const OdDbObjectId hidden = insert(block, OdGeMatrix3d::kIdentity);
  OdDbEntityPtr(hidden.safeOpenObject(OdDb::kForWrite))->setVisibility(OdDb::kInvisible);
  startViewers = true;
  newSession();
  const QString space = ref(m_pDb->getModelSpaceId());
  // Three references share the block, one of them invisible. The definition goes once all the
  // same, and the invisible reference gets no instance.
  EXPECT_EQ(link()->callsStarting(QStringLiteral("addComponentDef %1|").arg(ref(block))).size(), 1)
      << link()->calls.join(QLatin1Char('\n'));
  EXPECT_EQ(link()->meshes.size(), 1u) << "the block's geometry goes once, under its definition";
  ASSERT_EQ(link()->meshes.size(), 1u);
  EXPECT_FLOAT_EQ(link()->meshes[0].positions[3], -100.0f) << "in block coordinates";
  EXPECT_EQ(link()->callsStarting(QStringLiteral("addInstance %1|%2|%3|").arg(ref(first), space, ref(block))).size(), 1);
  EXPECT_EQ(link()->callsStarting(QStringLiteral("addInstance %1|%2|%3|").arg(ref(second), space, ref(block))).size(), 1);
  EXPECT_TRUE(link()->callsStarting(QStringLiteral("addInstance %1|").arg(ref(hidden))).isEmpty());
  // The first reference's transform in the engine frame.
  const QStringList instances = link()->callsStarting(QStringLiteral("addInstance"));
  // indexOf matches the whole string, hence the ".*". The link keeps one transform per addInstance
  // call, so the position in the filtered list is also the index into instanceTransforms.
  const int index = instances.indexOf(QRegExp(QStringLiteral("addInstance %1\\|.*").arg(QRegExp::escape(ref(first)))));
  ASSERT_GE(index, 0);
  const std::vector<float>& t = link()->instanceTransforms[size_t(index)];
  // Entries 3, 7 and 11 are the translation of a matrix stored by rows: (1, 2, 3) metres become
  // (-100, 200, 300) centimetres with x mirrored.
  EXPECT_FLOAT_EQ(t[3], -100.0f);
  EXPECT_FLOAT_EQ(t[7], 200.0f);
  EXPECT_FLOAT_EQ(t[11], 300.0f);
}

TEST_F(EngineSessionTest, AFailingDrawReleasesTheRefreshOnEveryWayOut)
{
  kvnEngineTestShellPtr shell = square();
  shell->fails = true;
  append(shell);
  startViewers = true;
  // The export runs inside newSession and the shell raises in the middle of it. The error does not
  // come out here; what counts is that the refresh gave back its busy flag and its transaction
  // level.
  newSession();
  session->attachReactor();
  EXPECT_FALSE(session->m_busy);
  EXPECT_EQ(session->m_transactionDepth, 1) << "only the start-up level stays";
  session->endTransaction(false);
  EXPECT_EQ(link()->callsStarting(QStringLiteral("beginTransaction")).size(), 1);
  EXPECT_EQ(link()->callsStarting(QStringLiteral("endTransaction")).size(), 1);
  // A later refresh runs again.
  const int before = session->m_refreshes;
  // A busy flag left set would keep this refresh from running. The shell still fails, so the
  // higher count shows that the refresh started, not that it finished.
  session->refresh(QString());
  EXPECT_EQ(session->m_refreshes, before + 1);
}

TEST_F(EngineSessionTest, EachViewerWindowReachesItsOwnSession)
{
  append(box(1, 1, 1));
  newSession();
  kvnDbUnrealRenderSessionPtr first = session;
  OdDbDatabasePtr firstDb = m_pDb;
  m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  kvnDbUnrealRenderSessionPtr second = OdRxObjectImpl<kvnDbUnrealRenderSession>::createObject();
  second->initialize(m_pDb.get());
  auto* a = static_cast<kvnJournalSender*>(first->m_sender);
  auto* b = static_cast<kvnJournalSender*>(second->m_sender);
  EXPECT_NE(a->queueId(), b->queueId());
  a->onRenderInit();
  b->onRenderInit();
  // The answers come the other way round.
  b->handleCallback(reinterpret_cast<const void*>(quintptr(22)));
  a->handleCallback(reinterpret_cast<const void*>(quintptr(11)));
  EXPECT_EQ(first->m_viewerWindow, quintptr(11));
  EXPECT_EQ(second->m_viewerWindow, quintptr(22));
  a->onRenderExit();
  EXPECT_EQ(first->m_viewerWindow, quintptr(0));
  second.release();
  first.release();
  // The fixture's session still belongs to the first drawing, so m_pDb has to name that drawing
  // again before TearDown.
  m_pDb = firstDb;
}

TEST_F(EngineSessionTest, DestructionAsksTheViewerToExitAndForgetsTheDrawing)
{
  append(box(1, 1, 1));
  startViewers = true;
  newSession();
  EXPECT_EQ(kvnDbUnrealRenderSession::sessionForDatabase(m_pDb.get()), session.get());
  // A null database finds the session too while it exists; after the release it gives null, just
  // as the drawing does.
  EXPECT_EQ(kvnDbUnrealRenderSession::sessionForDatabase(nullptr), session.get());
  // The link dies with the session, so its calls have to go to a list that outlives it. After the
  // release link() can no longer be asked.
  auto last = std::make_shared<QStringList>();
  link()->afterDeath = last;
  link()->calls.clear();
  session.release();
  // The viewer is asked to exit before the session is cleared; comparing the whole list holds that
  // order.
  EXPECT_EQ(*last, (QStringList{QStringLiteral("requestRenderExit"), QStringLiteral("clearSession")}));
  EXPECT_EQ(kvnDbUnrealRenderSession::sessionForDatabase(m_pDb.get()), nullptr);
  EXPECT_EQ(kvnDbUnrealRenderSession::sessionForDatabase(nullptr), nullptr);
}

// The drawing holds a reference on its reactors: that must not keep the
// session, its link and the link's two 64 MiB segments alive.
TEST_F(EngineSessionTest, AnEndedSessionLeavesNoChannelBehindAlsoWithItsReactorOnTheDrawing)
{
  append(box(1, 1, 1));
  startViewers = true;
  for (const bool reactor : {false, true})
  {
    SCOPED_TRACE(reactor ? "reactor on" : "reactor off");
    newSession();
    if (reactor)
      session->attachReactor();
    const int queueId = link()->queueId();
    ASSERT_EQ(channelObjects(queueId), 6);
    auto last = std::make_shared<QStringList>();
    link()->afterDeath = last;
    session.release();
    EXPECT_EQ(channelObjects(queueId), 0);
    EXPECT_TRUE(last->contains(QStringLiteral("requestRenderExit"))) << "the link went with the session";
    // The drawing's notifications reach nobody now.
    append(box(1, 1, 1, OdGePoint3d(3, 0, 0)));
  }
}

TEST_F(EngineSessionTest, TheCameraIsConvertedFromTheDrawingsView)
{
  append(box(1, 1, 1));
  startViewers = true;
  newSession();
  OdGsView* gsView = session->activeView();
  ASSERT_TRUE(gsView);
  views.view.gsView = gsView;
  struct Case
  {
    const char* name;
    OdGePoint3d position, target;
    OdGeVector3d up;
    double width;
    // target0, up1 and angle are compared with entries 3, 7 and 11 of the camera array: the x of
    // the target, the y of the up vector and the angle in degrees.
    float target0, up1, angle;
    double distance;
  };
  // The distance sent is 1000 cm whatever the drawing's own (10 m or 100 m here), so the angle has
  // to carry the width: 50 m is 5000 cm, half of it 2500, and atan(2500 / 1000) is about 68.2
  // degrees. For 10 m it is atan(0.5), about 26.6. The target at x = 10 m goes out as -1000
  // because x is mirrored.
  const Case cases[] = {
      // Metres: 100 cm per unit; a parallel view 10 m away spanning its width there.
      {"parallel", OdGePoint3d(0, -10, 0), OdGePoint3d(0, 0, 0), OdGeVector3d::kZAxis, 50.0, 0.0f, 0.0f,
       float(std::atan(2500.0 / 1000.0) * 180.0 / M_PI), 1000.0},
      {"plan view", OdGePoint3d(10, 20, 100), OdGePoint3d(10, 20, 0), OdGeVector3d::kYAxis, 10.0, -1000.0f, -1.0f,
       float(std::atan(500.0 / 1000.0) * 180.0 / M_PI), 1000.0},
      {"straight up", OdGePoint3d(0, 0, -100), OdGePoint3d(0, 0, 0), OdGeVector3d::kYAxis, 10.0, 0.0f, 1.0f,
       float(std::atan(500.0 / 1000.0) * 180.0 / M_PI), 1000.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    gsView->setView(c.position, c.target, c.up, c.width, c.width, OdGsView::kParallel);
    session->updateCameraFromView();
    const std::vector<float>& cam = link()->camera;
    ASSERT_EQ(cam.size(), 15u);
    EXPECT_FLOAT_EQ(cam[3], c.target0);
    // An up vector turned by 2.5 degrees would have a y of 0.99905 in size, so the narrow
    // tolerance shows that the tilt of the plan view leaves it alone.
    EXPECT_NEAR(cam[7], c.up1, 1e-6);
    EXPECT_NEAR(cam[11], c.angle, 1e-4);
    const double dx = cam[0] - cam[3], dy = cam[1] - cam[4], dz = cam[2] - cam[5];
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), c.distance, 1e-2);
  }
  // The plan view is tilted 2.5 degrees about x before it is sent.
  gsView->setView(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d::kYAxis, 10, 10, OdGsView::kParallel);
  session->updateCameraFromView();
  const std::vector<float>& cam = link()->camera;
  // The angle between the line of sight and the vertical in the y-z plane, which would be 0 with
  // the camera straight above the target.
  EXPECT_NEAR(std::atan2(-(cam[1] - cam[4]), cam[2] - cam[5]) * 180.0 / M_PI, 2.5, 1e-3);

  // Nothing for a drawing that is not the current one.
  link()->camera.clear();
  console.current = nullptr;
  session->updateCameraFromView();
  EXPECT_TRUE(link()->camera.empty());
}
