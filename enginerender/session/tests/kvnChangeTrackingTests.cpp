// Change tracking: drawing edits with the session's reactor attached reach
// the journalling link as removals and new sends, deferred while drawing is
// not possible; layer switches, block definitions, the removal rules and the
// link's refresh requests.
#include "kvnEngineReferences.h"
#include "kvnEngineTestSupport.h"

#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbMaterial.h"
#include "OdDbDictionary.h"
#include "OdError.h"
#include "OdDbField.h"
#include "OdDbObjectIterator.h"
#include "OdDbXRefMan.h"

#include <QTemporaryDir>

#include <QWidget>

#include <gtest/gtest.h>

namespace {

QString ref(const OdDbObjectId& id) { return engineReference(id); }

// Fixture for edits made after the export is over. live() brings the session to the state where
// edits travel by reactor, the helpers below it change the drawing, and sent() and count() read
// the outcome from the link's journal, which holds whatever went since it was last cleared.
class ChangeTrackingTest : public EngineSessionTest
{
protected:
  void TearDown() override
  {
    // The suspension count is static and outlives a fixture, so a test that stops between
    // suspendSessions and resumeSessions would leave drawing deferred for the tests after it.
    // Suspensions are counted, which is why this loops until none is left.
    while (kvnEngineRender::isReactorSuspended())
      kvnEngineRender::resumeSessions();
    EngineSessionTest::TearDown();
  }
  // A session whose viewer runs and shows its window, with the reactor on.
  void live()
  {
    shownSession();
    session->m_widget = &widget;
    session->attachReactor();
    // Clearing comes last: what the start of the viewer and the export sent is dropped, and the
    // tests count from here.
    link()->calls.clear();
  }
  QStringList sent(const QString& prefix) const { return link()->callsStarting(prefix); }
  // The calls of one kind for one id (its own, not those of ids it begins).
  int count(const char* call, const OdDbObjectId& id) const
  {
    return sent(QString::fromLatin1(call) + QLatin1Char(' ') + ref(id) + QLatin1Char('|')).size();
  }
  void move(const OdDbObjectId& id, double dx)
  {
    // The smart pointer closes the entity when move() returns, and closing is what lets the
    // reactor hear of the change. The journal can therefore be read straight after the call.
    OdDbEntityPtr entity = id.safeOpenObject(OdDb::kForWrite);
    entity->transformBy(OdGeMatrix3d::translation(OdGeVector3d(dx, 0, 0)));
  }
  OdDbObjectId layer(const OdString& name)
  {
    OdDbLayerTablePtr table = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLayerTableRecordPtr record = OdDbLayerTableRecord::createObject();
    record->setName(name);
    return table->add(record);
  }
  // Appended with the drawing's defaults, then moved to the layer.
  OdDbObjectId appendOn(OdDbEntity* entity, const OdString& layerName, OdDbObjectId block = OdDbObjectId())
  {
    const OdDbObjectId id = append(entity, block);
    OdDbEntityPtr(id.safeOpenObject(OdDb::kForWrite))->setLayer(layerName);
    return id;
  }
  void setLayerOff(const OdDbObjectId& id, bool off)
  {
    OdDbLayerTableRecordPtr record = id.safeOpenObject(OdDb::kForWrite);
    record->setIsOff(off);
  }
  // live() gives the session this widget's address. As a member of the fixture it lasts through
  // the test body and TearDown, which a local of live() would not.
  QWidget widget;
};

} // namespace

TEST_F(ChangeTrackingTest, AppendModifyEraseAndUneraseReachTheViewer)
{
  // Gives the drawing usable extents. In an empty drawing the export stops before it sends model
  // space, and the first step would then bring the definition and root in as well.
  append(box(1, 1, 1));
  live();
  const QString space = ref(m_pDb->getModelSpaceId());
  struct Step
  {
    const char* name;
    std::function<void(OdDbObjectId&)> edit;
    int removals, instances;
  };
  OdDbObjectId solid;
  // The order matters, since the steps work on one solid and start from what the step before left.
  // Modify is a removal and a new send (1, 1). After the erase the solid is no longer registered,
  // so a second erase notification finds nothing to remove (0, 0). Unerase sends once, then the
  // modification at closing removes that and sends again (1, 2). The second erase, the un-append
  // and the re-append are reported to the session directly, not through the drawing.
  const Step steps[] = {
      {"append", [this](OdDbObjectId& id) { id = append(box(2, 2, 2, OdGePoint3d(3, 0, 0))); }, 0, 1},
      {"modify", [this](OdDbObjectId& id) { move(id, 1.0); }, 1, 1},
      {"erase", [](OdDbObjectId& id) { OdDbEntityPtr(id.safeOpenObject(OdDb::kForWrite))->erase(true); }, 1, 0},
      {"erase again sends nothing", [this](OdDbObjectId& id) { session->objectErased(m_pDb, OdDbObjectPtr(id.openObject(OdDb::kForRead, true)).get(), true); }, 0, 0},
      // Closing the unerased entity reports it modified as well.
      {"unerase", [](OdDbObjectId& id) { OdDbEntityPtr(id.openObject(OdDb::kForWrite, true))->erase(false); }, 1, 2},
      {"un-append", [this](OdDbObjectId& id) { session->objectUnAppended(m_pDb, OdDbObjectPtr(id.openObject()).get()); }, 1, 0},
      {"re-append", [this](OdDbObjectId& id) { session->objectReAppended(m_pDb, OdDbObjectPtr(id.openObject()).get()); }, 0, 1},
  };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.name);
    link()->calls.clear();
    step.edit(solid);
    // Read after the edit: in the first step solid is null until the append has filled it.
    const QString id = ref(solid);
    EXPECT_EQ(sent(QStringLiteral("removeEntity ") + id + QLatin1Char('|') + space).size(), step.removals);
    EXPECT_EQ(sent(QStringLiteral("addInstance ") + id + QLatin1Char('|') + space).size(), step.instances);
    EXPECT_EQ(session->isKnown(id, space), step.instances > 0);
  }
}

TEST_F(ChangeTrackingTest, ChangesWhileSuspendedAreRemovedAtOnceAndDrawnAfterTheResumption)
{
  const OdDbObjectId solid = append(box(1, 1, 1));
  live();
  kvnEngineRender::suspendSessions();
  move(solid, 2.0);
  EXPECT_EQ(count("removeEntity", solid), 1);
  EXPECT_TRUE(count("addInstance", solid) == 0);
  EXPECT_EQ(session->activeView()->m_pendingIds.count(solid), 1u);
  // The resumption itself draws what is pending, without a call to drawPendingObjects here, and
  // leaves the set empty.
  kvnEngineRender::resumeSessions();
  EXPECT_EQ(count("addInstance", solid), 1);
  EXPECT_TRUE(session->activeView()->m_pendingIds.empty());
}

TEST_F(ChangeTrackingTest, AnEntityOfAnUnsentBlockRegistersTheBlockFirst)
{
  const OdDbObjectId block = newBlock(OD_T("Bench"));
  append(box(1, 1, 1));
  live();
  const OdDbObjectId inside = append(box(1, 1, 1), block);
  // An empty parent asks whether the reference is held under any parent. Registration runs ahead
  // of sending: block and entity are both known here although the viewer has neither, which is why
  // the next checks look at the journal and the pending set.
  EXPECT_TRUE(session->isKnown(ref(block), QString()));
  EXPECT_TRUE(session->isKnown(ref(inside), ref(block)));
  // The definition is not in the viewer: its entity waits for a reference.
  EXPECT_TRUE(count("addInstance", inside) == 0);
  EXPECT_EQ(session->activeView()->m_pendingIds.count(inside), 1u);
  // A reference sends the definition, its entity under it, then the instance.
  const OdDbObjectId reference = insert(block, OdGeMatrix3d::translation(OdGeVector3d(4, 0, 0)));
  // Keeps definitions and instances and drops the rest, so that positions can be compared. The
  // journal was not cleared after the append, so order[0] also proves that nothing of this kind
  // went out before the reference was inserted.
  const QStringList order = link()->calls.filter(QRegularExpression(QStringLiteral("^(addComponentDef|addInstance)")));
  ASSERT_GE(order.size(), 3);
  EXPECT_TRUE(order[0].startsWith(QStringLiteral("addComponentDef ") + ref(block)));
  // QStringList::indexOf with an expression wants the whole string to match, hence the closing
  // ".*"; the reference is escaped because it is plain text, not a pattern. Index 1 puts the
  // entity directly after its definition.
  EXPECT_EQ(order.indexOf(QRegularExpression(QStringLiteral("^addInstance ") + QRegularExpression::escape(ref(inside)) + ".*")), 1);
  EXPECT_TRUE(order.last().startsWith(QStringLiteral("addInstance ") + ref(reference)));
}

TEST_F(ChangeTrackingTest, BlockDefinitionsOfTheDrawingChangeThroughTheirEntitiesOnly)
{
  const OdDbObjectId block = newBlock(OD_T("Bench"));
  const OdDbObjectId inside = append(box(1, 1, 1), block);
  insert(block, OdGeMatrix3d());
  live();
  {
    // The record closes at the end of this scope, which reports the change before the check.
    // Removing the block's entities here would send the whole definition again for a mere comment.
    OdDbBlockTableRecordPtr record = block.safeOpenObject(OdDb::kForWrite);
    record->setComments(OD_T("changed"));
  }
  EXPECT_TRUE(link()->calls.filter(QStringLiteral("removeEntity")).isEmpty());
  move(inside, 1.0);
  EXPECT_EQ(sent(QStringLiteral("removeEntity ") + ref(inside) + QLatin1Char('|') + ref(block)).size(), 1);
  EXPECT_EQ(sent(QStringLiteral("addInstance ") + ref(inside) + QLatin1Char('|') + ref(block)).size(), 1);
  // A definition of another drawing goes entity by entity.
  link()->calls.clear();
  OdDbObjectPtr record = block.openObject();
  OdDbDatabasePtr other = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  OdDbBlockTableRecordPtr foreign = other->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  OdDbObjectId foreignSolid = foreign->appendOdDbEntity(box(1, 1, 1));
  // This session never exported the other drawing, and a removal goes out just for what the
  // registry holds. Without this entry the walk over the foreign definition would find nothing to
  // remove.
  session->registerEntity(ref(foreignSolid), ref(other->getModelSpaceId()));
  session->updateEntity(foreign.get(), true);
  EXPECT_EQ(count("removeEntity", foreignSolid), 1);
}

TEST_F(ChangeTrackingTest, RemovalsFollowTheRegistryTheLinkAndTheDictionaryRule)
{
  append(box(1, 1, 1));
  live();
  struct Case
  {
    const char* name;
    QString entity, parent;
    QStringList known;  // "entity|parent" registered first
    QStringList expected;
  };
  // Calls read entity|parent|flag|flag, the first flag being 1 for the block definition and 0 in
  // the other cases. In the dictionary case the parent asked for is the dictionary, but D is held
  // under itself, so the removal goes as D|D. The group S[SE:C] hangs under S: removing S from P
  // sends S first, then one removal for each registration of the group, two here.
  const Case cases[] = {
      {"held under its parent", "E", "P", {"E|P"}, {"removeEntity E|P|0|1"}},
      {"not held", "E", "P", {}, {}},
      {"held under another parent", "E", "P", {"E|Q"}, {}},
      {"a dictionary's object is held under itself", "D", "x_AcDbDictionary_C", {"D|"}, {"removeEntity D|D|0|1"}},
      {"block definitions", "x_AcDbBlockTableRecord_1F", "", {"x_AcDbBlockTableRecord_1F|"},
       {"removeEntity x_AcDbBlockTableRecord_1F||1|1"}},
      {"spawn groups go with their parent", "S", "P", {"S|P", "S[SE:C]|S", "S[SE:C]|S"},
       {"removeEntity S|P|0|1", "removeEntity S[SE:C]|S|0|1", "removeEntity S[SE:C]|S|0|1"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    session->m_entityParents.clear();
    session->m_subEntities.clear();
    // section() splits at the bar: "E|P" gives E under P, and "D|" gives D with an empty parent,
    // which the registry stores as D under itself.
    for (const QString& k : c.known)
      session->registerEntity(k.section('|', 0, 0), k.section('|', 1, 1));
    link()->calls.clear();
    session->removeFromViewer(c.entity, c.parent, true);
    EXPECT_EQ(link()->calls, c.expected);
    // Where nothing was sent the registry may still hold the entity, as with E registered under Q
    // and asked for under P, so forgetting is checked just for removals that went out.
    if (!c.expected.isEmpty())
    {
      EXPECT_FALSE(session->m_entityParents.contains(c.entity));
      EXPECT_FALSE(session->m_subEntities.contains(c.entity));
    }
  }
}

TEST_F(ChangeTrackingTest, ALayerSwitchResendsItsEntitiesInEveryBlockAndOnlyWhenItMayDraw)
{
  const OdDbObjectId trees = layer(OD_T("Trees"));
  const OdDbObjectId solid = appendOn(box(1, 1, 1), OD_T("Trees"));
  const OdDbObjectId block = newBlock(OD_T("Grove"));
  const OdDbObjectId other = append(box(1, 1, 1, OdGePoint3d(5, 0, 0)));
  const OdDbObjectId nested = appendOn(box(1, 1, 1), OD_T("Trees"), block);
  insert(block, OdGeMatrix3d::translation(OdGeVector3d(0, 4, 0)));
  live();
  setLayerOff(trees, true);
  EXPECT_EQ(count("removeEntity", solid), 1);
  // The entity inside Grove lies under the block's definition, not under model space, so the
  // search for a layer's entities has to go through the blocks as well.
  EXPECT_EQ(count("removeEntity", nested), 1);
  EXPECT_TRUE(count("removeEntity", other) == 0);
  EXPECT_TRUE(count("addInstance", solid) == 0) << "an entity on an off layer stays out";
  // The walk over the entities suspends drawing while it runs. The count must be back at zero
  // afterwards, or later edits would stay pending.
  EXPECT_EQ(kvnEngineRender::suspensionCount(), 0);
  link()->calls.clear();
  setLayerOff(trees, false);
  EXPECT_EQ(count("addInstance", solid), 1);
  EXPECT_EQ(count("addInstance", nested), 1);

  // Nothing while a refresh runs or the session is not active.
  for (int run = 0; run < 2; ++run)
  {
    link()->calls.clear();
    // The first run is held back by m_busy alone; the second clears it and is held back by the
    // view's renderer alone, so the two conditions are proved separately.
    session->m_busy = run == 0;
    if (run == 1)
      views.view.renderer = QStringLiteral("Tavisto");
    OdDbObjectPtr record = trees.openObject();
    session->onLayerModified(record.get());
    EXPECT_TRUE(link()->calls.filter(QStringLiteral("removeEntity")).isEmpty()) << run;
  }
  session->m_busy = false;
}

TEST_F(ChangeTrackingTest, AWalkThatRaisesStillResumesTheSessions)
{
  const OdDbObjectId trees = layer(OD_T("Trees"));
  // The walk needs an entity on the layer: the failing removal of this one is what raises.
  appendOn(box(1, 1, 1), OD_T("Trees"));
  live();
  link()->removalFails = true;
  OdDbObjectPtr record = trees.openObject();
  // The error passes through to the caller, and the suspension has to be undone on that way out
  // too.
  EXPECT_THROW(session->onLayerModified(record.get()), OdError);
  EXPECT_EQ(kvnEngineRender::suspensionCount(), 0) << "nothing would be drawn again";
  link()->removalFails = false;
}

TEST_F(ChangeTrackingTest, ARefreshRequestMarksOnlyEntitiesModified)
{
  const OdDbObjectId solid = append(box(1, 1, 1));
  const OdDbObjectId trees = layer(OD_T("Trees"));
  live();
  // A name that is no reference, a reference with a handle this small drawing does not reach, a
  // layer, which is an object but no entity, and the solid. The first three must pass without a
  // removal. The array keeps the bytes alive while constData() is in use.
  const QByteArray names[] = {"nothing", "x_AcDb3dSolid_FFFF", ref(trees).toUtf8(), ref(solid).toUtf8()};
  for (const QByteArray& name : names)
    session->forceRefresh(name.constData());
  const QStringList removals = link()->calls.filter(QStringLiteral("removeEntity"));
  EXPECT_EQ(removals.filter(ref(solid)).size(), removals.size()) << "only the entity goes again";
  EXPECT_EQ(count("removeEntity", solid), 1);
  EXPECT_EQ(count("addInstance", solid), 1);
}

TEST_F(ChangeTrackingTest, InvalidatingAnObjectSendsItAgain)
{
  const OdDbObjectId solid = append(box(1, 1, 1));
  live();
  OdStaticRxObject<kvnTestEngineModule> module;
  module.invalidateObject(solid);
  EXPECT_EQ(count("removeEntity", solid), 1);
  EXPECT_EQ(count("addInstance", solid), 1);
}

// A reference to an external drawing: that drawing's model space goes as a
// component rooted under the external block, and modifying the reference
// sends every entity of the external definition again before the reference.
TEST_F(ChangeTrackingTest, AReferenceToAnExternalDrawingSendsTheDrawingsEntitiesAgainThenItself)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Two drawings, told apart by their identities.
  const auto identify = [](OdDbDatabase* pDb, const OdString& identity) {
    // Handles are unique within one drawing only, and two new drawings can give their model spaces
    // the same one. The identity stored here keeps their references apart.
    OdDbDictionaryPtr objects = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    OdDbFieldPtr field = OdDbField::createObject();
    field->setFieldCode(identity);
    objects->setAt(OD_T("DbGuid"), field);
  };
  identify(m_pDb, OD_T("host"));
  const QString path = dir.filePath(QStringLiteral("tree.dwg"));
  {
    OdDbDatabasePtr tree = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    tree->setINSUNITS(OdDb::kUnitsMeters);
    identify(tree, OD_T("tree"));
    OdDbBlockTableRecordPtr space = tree->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    space->appendOdDbEntity(box(1, 1, 1));
    space->appendOdDbEntity(box(1, 1, 1, OdGePoint3d(2, 0, 0)));
    tree->writeFile(OdString::fromQString(path));
  }
  append(box(1, 1, 1));
  OdResult result = eInvalidInput;
  const OdDbObjectId block = OdDbXRefMan::attach(m_pDb, OdString::fromQString(path), OD_T("Tree"), false, &result);
  ASSERT_EQ(result, eOk);
  const OdDbObjectId reference = insert(block, OdGeMatrix3d::translation(OdGeVector3d(4, 0, 0)));
  OdDbDatabase* tree = OdDbXRefMan::xrefDatabase(OdDbBlockTableRecordPtr(block.safeOpenObject()));
  ASSERT_NE(tree, nullptr);
  const OdDbObjectId treeSpace = tree->getModelSpaceId();
  std::vector<OdDbObjectId> treeEntities;
  {
    OdDbBlockTableRecordPtr space = treeSpace.safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      treeEntities.push_back(it->objectId());
  }
  ASSERT_EQ(treeEntities.size(), 2u);

  // live() would clear the journal after the export, which this test has to read, so the session
  // is started by hand and the remaining steps follow after the checks.
  startViewers = true;
  newSession();
  // Drawn with the first export: the external drawing's space under the block, its entities in it.
  EXPECT_EQ(link()->callsStarting(QStringLiteral("addInstance ") + ref(treeSpace) + QStringLiteral("_Root|") + ref(block)).size(), 1);
  for (const OdDbObjectId& id : treeEntities)
    EXPECT_EQ(link()->callsStarting(QStringLiteral("addInstance ") + ref(id) + QLatin1Char('|') + ref(treeSpace)).size(), 1);
  session->endTransaction(false);
  session->deliverViewerWindow(1);
  session->m_widget = &widget;
  session->attachReactor();
  link()->calls.clear();

  // The session's removals (the link takes each entity's group with it).
  const auto removalsSent = [this] {
    QStringList found;
    for (const QString& call : sent(QStringLiteral("removeEntity")))
      if (!call.section(QLatin1Char('|'), 0, 0).endsWith(QLatin1String("_GRPREF")))
        found << call;
    return found;
  };
  // Gives three removals: the two tree entities under the external model space, in the order of
  // the definition, and the reference last. All three are then sent again.
  move(reference, 1.0);
  const QStringList removals = removalsSent();
  ASSERT_EQ(removals.size(), 3) << removals.join(QLatin1Char('\n')).toStdString();
  for (size_t i = 0; i < treeEntities.size(); ++i)
  {
    EXPECT_TRUE(removals[int(i)].startsWith(QStringLiteral("removeEntity ") + ref(treeEntities[i]) + QLatin1Char('|') + ref(treeSpace)));
    EXPECT_EQ(count("addInstance", treeEntities[i]), 1);
  }
  EXPECT_TRUE(removals.last().startsWith(QStringLiteral("removeEntity ") + ref(reference) + QLatin1Char('|')));
  EXPECT_EQ(count("addInstance", reference), 1);

  // The block of the drawing itself changes through its entities only; an external one entity by entity.
  link()->calls.clear();
  // The block record is reported directly. The two external entities go and the reference is left
  // alone, so there are two removals here and not three.
  session->objectModified(m_pDb, OdDbObjectPtr(block.openObject()).get());
  EXPECT_EQ(removalsSent().size(), 2);
}

// A change in a drawing in the background waits in its own session's pending
// set while the current drawing's viewer draws, and goes once that drawing is
// current again.
TEST_F(ChangeTrackingTest, AChangeInABackgroundDrawingWaitsForItsOwnSession)
{
  const OdDbObjectId solid = append(box(1, 1, 1));
  live();
  kvnDbUnrealRenderSessionPtr background = session;
  OdDbDatabasePtr front = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  front->setINSUNITS(OdDb::kUnitsMeters);
  kvnDbUnrealRenderSessionPtr frontSession = OdRxObjectImpl<kvnDbUnrealRenderSession>::createObject();
  frontSession->initialize(front.get());
  frontSession->endTransaction(false);
  frontSession->deliverViewerWindow(2);
  // The console names the current drawing and the view service the drawing of its view; both are
  // switched, here and on the way back, so that they agree.
  console.current = front.get();
  views.view.db = front.get();
  ASSERT_TRUE(frontSession->isActive());
  ASSERT_FALSE(background->isActive());

  link()->calls.clear();
  move(solid, 2.0);
  EXPECT_TRUE(count("addInstance", solid) == 0) << "not drawn into a viewer in the background";
  EXPECT_EQ(background->activeView()->m_pendingIds.count(solid), 1u);

  console.current = m_pDb.get();
  views.view.db = m_pDb.get();
  ASSERT_TRUE(background->isActive());
  // Nothing in the test redraws the view on the switch, so the pending set is drained by hand.
  background->activeView()->drawPendingObjects();
  EXPECT_EQ(count("addInstance", solid), 1);
  frontSession.release();
}

// The first object of an empty drawing (whose refresh sent nothing) brings
// model space and its root in: each instance's material goes to the viewer
// before the instance names it (the root's is the drawing's global material).
TEST_F(ChangeTrackingTest, TheFirstObjectOfAnEmptyDrawingSendsEachInstancesMaterialBeforeTheInstance)
{
  struct Case
  {
    const char* name;
    bool reference;
  };
  for (const Case& c : {Case{"a solid", false}, Case{"a block reference of its own material", true}})
  {
    SCOPED_TRACE(c.name);
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    m_pDb->setINSUNITS(OdDb::kUnitsMeters);
    console.current = m_pDb.get();
    views.view.db = m_pDb.get();
    OdDbObjectId oak;
    {
      OdDbDictionaryPtr dictionary = m_pDb->getMaterialDictionaryId(true).safeOpenObject(OdDb::kForWrite);
      OdDbMaterialPtr material = OdDbMaterial::createObject();
      material->setName(OD_T("Oak"));
      oak = dictionary->setAt(OD_T("Oak"), material);
    }
    const OdDbObjectId block = newBlock(OD_T("Bench"));
    append(box(1, 1, 1), block);
    live();
    // Bench has geometry but no reference to it, so model space is still empty: the export has
    // sent neither the definition nor the root.
    ASSERT_TRUE(session->m_extentsRejected);
    QList<QPair<QString, QString>> instances{{ref(m_pDb->getModelSpaceId()) + QStringLiteral("_Root"),
                                              ref(m_pDb->globalMaterialId())}};
    if (c.reference)
    {
      // Made here and not with insert(), so that the material is set before the append. The append
      // is then the first change the session sees, and it already carries Oak.
      OdDbBlockReferencePtr bench = OdDbBlockReference::createObject();
      bench->setDatabaseDefaults(m_pDb);
      bench->setBlockTableRecord(block);
      bench->setMaterial(oak);
      OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
      const OdDbObjectId reference = space->appendOdDbEntity(bench);
      bench.release();
      space.release();
      instances.append({ref(reference), ref(oak)});
    }
    else
      append(box(1, 1, 1));
    const QStringList& calls = link()->calls;
    for (const auto& instance : instances)
    {
      const auto firstOf = [&calls](const QString& prefix) {
        for (int i = 0; i < calls.size(); ++i)
          if (calls[i].startsWith(prefix))
            return i;
        return -1;
      };
      const int placed = firstOf(QStringLiteral("addInstance ") + instance.first + QLatin1Char('|'));
      const int material = firstOf(QStringLiteral("addMaterial ") + instance.second + QLatin1Char('|'));
      ASSERT_GE(placed, 0) << calls.join(QLatin1Char('\n'));
      EXPECT_TRUE(calls[placed].endsWith(QLatin1Char('|') + instance.second)) << calls[placed];
      // Needed besides the comparison below: a material never sent has index -1, which is less
      // than any position and would pass it.
      EXPECT_GE(material, 0) << instance.first << " names a material the viewer was never sent";
      EXPECT_LT(material, placed);
    }
    session.release();
  }
}
