// The refresh topics over drawings with site entities: the walk of model
// space and the blocks it references, and the selection mirrored into the
// IFC trees, with the dock a recording fake.
#include "kvnBimModuleFixture.h"
#include "kvnBimProjectTreeModel.h"
#include "kvnBimVisibilityConfs.h"
#include "kvnDbIfcProjectInstance.h"
#include "kvnFakeMaterialService.h"
#include "kvnFakeProjectManager.h"
#include "kvnIfcBuildingProxy.h"

#include "IkvnConsole.h"
#include "OdPropServicesImpl.h"
#include "kvnModuleTest.h"
#include "kvnTestApplication.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbSelectionSet.h"
#include "OdRxClass.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>

#include <map>
#include <memory>

// A site entity of the tests: it counts how often it is appended to the
// default project and keeps the BIM panels' selection mark.
class kvnBimRefreshProbe : public OdDbEntity, public kvnIBimIfcDefaultProjectRepresentation,
                           public kvnIBimIfcRepresentationData
{
public:
  ODDB_DECLARE_MEMBERS(kvnBimRefreshProbe);
  // The map is a function-local static, so every probe in the process shares it and it outlives a
  // test; SetUp empties it. Keys are object ids, so a count belongs to one database object.
  static std::map<OdDbStub*, int>& appends()
  {
    static std::map<OdDbStub*, int> counts;
    return counts;
  }
  OdResult appendToProject(OdDbStub* project) override
  {
    // Counted before the append is tried, so a call that returns an error still counts. The map
    // starts a new id at 0.
    ++appends()[objectId()];
    return kvn::ifc::appendBuildingProxy(project, objectId(), OD_T("Probe"), OD_T("IfcBuildingElementProxy"), true);
  }
  OdResult removeFromProject(OdDbStub* project) override { return kvn::ifc::removeBuildingProxy(project, objectId()); }
  bool isHighlighted() const override { return false; }
  bool isSelected() const override { return m_selected; }
  // The mark lives in the object in memory and needs no write open, so a later read of the same
  // object sees what the panels set.
  void setIsSelected(bool selected) override { m_selected = selected; }
  void setTransformation(const OdGeMatrix3d&) override {}
  OdGeMatrix3d getTransformation() const override { return OdGeMatrix3d::kIdentity; }
  bool areVisDataTriangulated(unsigned long) const override { return false; }
  unsigned long getVisDataCount(unsigned long) const override { return 0; }
  const kvn::polymesh::VisualizationData* getVisDataAt(unsigned long, unsigned long) const override { return nullptr; }
  unsigned long getVisDataSubentCount() const override { return 0; }

protected:
  bool subWorldDraw(OdGiWorldDraw*) const override { return true; }

private:
  bool m_selected = false;
};

ODRX_DEFINE_MEMBERS_EX(kvnBimRefreshProbe, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_1015, OdDb::kMRelease0, 0,
                       OD_T("KVNBIMREFRESHPROBE"), OD_T("kvnBimRefreshTests"))

namespace
{
// Stands in for the dock: it builds no widgets and records the calls the module makes, which the
// tests then read from its public fields.
class SelectionDock : public kvnBimVisDockSeam
{
public:
  int shown = 0;
  // One entry for each nodeSelectionChanged call, in call order, holding its reveal flag.
  QList<bool> reveals;
  // The count goes up before the comparison, so the first call already answers true; dropModels
  // takes it back to 0, and hasRepresentationModel follows it.
  bool showProjectInstance(kvnDbIfcProjectInstance*) override { return ++shown > 0; }
  void dropModels() override { shown = 0; }
  std::shared_ptr<kvnIBimRepresentationTree> representationTree() override { return nullptr; }
  bool hasRepresentationModel() const override { return shown > 0; }
  bool nodeSelectionChanged(kvnIBimRepresentationNode* node, bool reveal) override
  {
    reveals << reveal;
    return node != nullptr;
  }
  void repaintRepresentation() override {}
};

class BimRefreshTest : public kvnBimModuleFixture
{
protected:
  // Bases are constructed before members, so the fixture receives a reference to a dock that does
  // not exist yet. Its constructor may keep the reference but must not call through it.
  BimRefreshTest() : kvnBimModuleFixture(m_dock) {}
  void SetUp() override
  {
    // The fixture comes first because registering the probe's class needs the running platform.
    kvnBimModuleFixture::SetUp();
    kvnBimRefreshProbe::rxInit();
    kvnBimRefreshProbe::appends().clear();
  }
  void TearDown() override
  {
    // The reverse of SetUp: the fixture goes down first, while the probe's class is still
    // registered for any probe it has to release. The class is unregistered only if it has a
    // descriptor.
    kvnBimModuleFixture::TearDown();
    if (kvnBimRefreshProbe::desc())
      kvnBimRefreshProbe::rxUninit();
  }
  // The record must be open for write. The new probe is closed when the smart pointer leaves this
  // function, so callers get the id alone.
  static OdDbObjectId addProbe(OdDbBlockTableRecord* record)
  {
    OdSmartPtr<kvnBimRefreshProbe> probe = kvnBimRefreshProbe::createObject();
    return record->appendOdDbEntity(probe);
  }
  static OdDbObjectId addBlock(OdDbDatabase* pDb, const OdChar* name)
  {
    // The table is open for write until this function returns, so two calls in a row do not
    // collide.
    OdDbBlockTablePtr table = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::createObject();
    record->setName(name);
    return table->add(record);
  }
  static void addReference(OdDbBlockTableRecord* into, const OdDbObjectId& block)
  {
    OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
    ref->setBlockTableRecord(block);
    into->appendOdDbEntity(ref);
  }
  // An id that was never counted gives 0, since the map's index operator inserts a zero.
  static int appendsOf(const OdDbObjectId& id) { return kvnBimRefreshProbe::appends()[id]; }

  SelectionDock m_dock;
};

// Model space with a probe and two references to block B (a probe and a
// reference to D); D referenced from model space too, and holding a probe.
TEST_F(BimRefreshTest, EverySiteEntityIsAppendedOnceFromModelSpaceAndItsBlocks)
{
  m_console->runCommandNow(QStringLiteral("qnew"), false, nullptr);
  OdDbDatabase* pDb = current();
  ASSERT_NE(pDb, nullptr);
  const OdDbObjectId b = addBlock(pDb, OD_T("B")), d = addBlock(pDb, OD_T("D"));
  OdDbObjectId inModel, inB, inD, erased;
  {
    // The inner scope closes the records before the refresh walks them.
    OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    inModel = addProbe(ms);
    erased = addProbe(ms);
    addReference(ms, b);
    addReference(ms, b);
    addReference(ms, d);
    OdDbBlockTableRecordPtr rb = b.safeOpenObject(OdDb::kForWrite);
    inB = addProbe(rb);
    addReference(rb, d);
    OdDbBlockTableRecordPtr rd = d.safeOpenObject(OdDb::kForWrite);
    inD = addProbe(rd);
  }
  OdDbObjectPtr(erased.safeOpenObject(OdDb::kForWrite))->erase();
  // Whatever the set-up triggered is dropped, so the counts below belong to one activation.
  kvnBimRefreshProbe::appends().clear();
  // Adding the blocks may already have marked the drawing as modified, so the refresh is held to
  // leaving the flag as it was, not to a fixed value.
  const bool modified = m_console->isDatabaseModified(pDb);
  activateAgain();
  EXPECT_EQ(appendsOf(inModel), 1);
  EXPECT_EQ(appendsOf(inB), 1) << "B walked once for its two references";
  // D is reached twice, from model space and through B, and must still be walked once.
  EXPECT_EQ(appendsOf(inD), 1);
  EXPECT_EQ(appendsOf(erased), 0);
  EXPECT_EQ(m_console->isDatabaseModified(pDb), modified);
  kvnDbIfcProjectInstancePtr pDefault = m_bim->getCurrentDefaultIfcProjectId().openObject();
  ASSERT_FALSE(pDefault.isNull());
  EXPECT_TRUE(pDefault->getNodeWithDwgIdButNoDaiId(inD) != nullptr) << "a nested site entity is in the project";
  // Captures the pointer by reference, so it follows the reopening further down. A missing site
  // gives -1, which cannot be mistaken for a site without rows.
  auto siteRows = [&pDefault]() {
    auto site = pDefault->getRepresentationTree()->getFirstSiteNode();
    return site ? site->getChildrenCount() : -1;
  };
  // The probes of model space, B and D make three rows; the erased one has none.
  EXPECT_EQ(siteRows(), 3);
  // Shown once more, the project's tree is built anew: the rows stay.
  pDefault.release();
  activateAgain();
  pDefault = m_bim->getCurrentDefaultIfcProjectId().openObject();
  EXPECT_EQ(siteRows(), 3);
  // The counts were not cleared in between, so two activations give 1 + 1 = 2.
  EXPECT_EQ(appendsOf(inD), 2);

  // The project tree model is the module's, new for the drawing.
  EXPECT_NE(m_bim->getProjectTreeModel(), nullptr);
  EXPECT_EQ(m_bim->getProjectTreeModel()->rowCount(), 1);
}

// One selected IFC object is revealed, two are marked but not revealed;
// clearing the selection unmarks every remembered one in one suspension.
TEST_F(BimRefreshTest, TheSelectionIsMirroredIntoTheTrees)
{
  m_console->runCommandNow(QStringLiteral("qnew"), false, nullptr);
  OdDbDatabase* pDb = current();
  ASSERT_NE(pDb, nullptr);
  OdDbObjectId a, b;
  {
    OdDbBlockTableRecordPtr ms = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    a = addProbe(ms);
    b = addProbe(ms);
  }
  activateAgain();
  // Without a shown project there are no trees to mirror into, and the checks below would mean
  // nothing.
  ASSERT_GT(m_dock.shown, 0);
  auto selected = [](const OdDbObjectId& id) {
    OdSmartPtr<kvnBimRefreshProbe> p = id.openObject();
    return p->isSelected();
  };
  OdDbSelectionSetPtr set = m_console->workingSelectionSet(pDb);
  ASSERT_FALSE(set.isNull());
  set->append(a);
  app()->broadcastRefresh(QStringLiteral("<event-refresh:selection_changed>"), QString());
  EXPECT_TRUE(selected(a));
  EXPECT_EQ(m_dock.reveals, QList<bool>{true});

  m_dock.reveals.clear();
  set->append(b);
  app()->broadcastRefresh(QStringLiteral("<event-refresh:selection_changed>"), QString());
  EXPECT_TRUE(selected(b));
  // The second refresh reports a again together with b, so two entries are expected, both without
  // reveal.
  EXPECT_EQ(m_dock.reveals, (QList<bool>{false, false}));

  kvnTestApplication* test = dynamic_cast<kvnTestApplication*>(app());
  ASSERT_NE(test, nullptr);
  // Taken as a baseline, because earlier refreshes may have suspended rendering too.
  const int suspended = test->renderSuspensions(), resumed = test->renderResumptions();
  set->clear();
  app()->broadcastRefresh(QStringLiteral("<event-refresh:selection_changed>"), QString());
  EXPECT_FALSE(selected(a));
  EXPECT_FALSE(selected(b));
  // Two objects are unmarked inside one suspend and resume pair, so each counter moves by 1, not
  // by 2.
  EXPECT_EQ(test->renderSuspensions(), suspended + 1);
  EXPECT_EQ(test->renderResumptions(), resumed + 1);
  EXPECT_TRUE(m_bim->rememberedSelection(pDb)->empty());
}
} // namespace
