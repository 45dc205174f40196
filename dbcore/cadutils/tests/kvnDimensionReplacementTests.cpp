// A dimension replaced by another kind under its identity: what the new one
// takes over, the old one erased and brought back by undo, the drawing the
// replacement and the selection hand-over belong to, and the refusals.
#include "kvnDimensionReplacement.h"

#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDimStyleTable.h"
#include "OdDbDimension.h"
#include "OdDbLayerTable.h"
#include "OdDbSelectionSet.h"
#include "OdDbSymbolTable.h"
#include "OdResBuf.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace kvn::utils::dim;

namespace {

// Replaces dimensions under a console that writes down what is asked of it, so the tests can check
// the order of the selection calls as well as the drawing. A replacement empties the selection at
// once and queues the reselection for the event loop; processEvents marks the moment between the
// two. The fixture registers the console as a service, fills its sets with one selection per
// drawing and names the drawing the test expects to be asked about. Drawings listed as closed drop
// out of the open ones.
class JournalConsole : public kvnFakeConsole
{
public:
  QStringList journal;
  std::map<OdRxObject*, OdDbSelectionSetPtr> sets;
  // Writes "drawing" for the expected drawing and "other" for any other, so a question about the
  // wrong one shows in the journal. A drawing without an entry gets a null selection.
  OdDbSelectionSetPtr workingSelectionSet(OdRxObject* db) override
  {
    journal << QStringLiteral("ask %1").arg(db == asked ? QStringLiteral("drawing") : QStringLiteral("other"));
    auto it = sets.find(db);
    return it == sets.end() ? OdDbSelectionSetPtr() : it->second;
  }
  void clearSelection(OdRxObject* db) override
  {
    journal << QStringLiteral("clear");
    // Looked up with count first, because the index operator would insert an entry for an unknown
    // drawing, and openDatabases would then report it as open.
    if (sets.count(db))
      sets[db]->clear();
  }
  void refreshSelection(OdRxObject*) override { journal << QStringLiteral("refresh"); }
  // A drawing counts as open when it has a selection entry and is not listed in closed. A test can
  // thus close a drawing for the console while the object itself lives on.
  void openDatabases(QList<OdDbDatabase*>& databases) const override
  {
    for (const auto& entry : sets)
      if (!closed.contains(entry.first))
        databases.append(static_cast<OdDbDatabase*>(entry.first));
  }
  // Set by the fixture to its own drawing; a test that works in another drawing must change it, or
  // its entries read "other".
  OdRxObject* asked = nullptr;
  QList<OdRxObject*> closed;
};

class DimensionReplacementTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    m_console.asked = m_pDb.get();
    app()->registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  }
  void TearDown() override
  {
    // Lets a queued reselection run while the console is still registered and the drawing still
    // exists. Unregistering first would leave it to run after both the console and the fixture are
    // gone.
    QCoreApplication::processEvents();
    app()->unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
  }
  static kvnTestApplication* app() { return kvnTestApplication::instance(); }

  // A dimension of the kind in model space with its own style, layer,
  // colour, an override and extended data of another application.
  template <class Dim> OdDbObjectId addDimension(OdDbDatabase* pDb, double rotation = 0.3)
  {
    OdSmartPtr<OdDbDimStyleTableRecord> style = OdDbDimStyleTableRecord::createObject();
    style->setName(OD_T("Kerb"));
    OdDbSymbolTablePtr styles = pDb->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
    // Style and layer are looked up before they are added, since a test may call this several
    // times for one drawing. The records made above are then simply dropped, and the members hold
    // the ids of the existing ones.
    m_styleId = styles->getAt(OD_T("Kerb"));
    if (m_styleId.isNull())
      m_styleId = styles->add(style);
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
    layer->setName(OD_T("Paths"));
    OdDbSymbolTablePtr layers = pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    m_layerId = layers->getAt(OD_T("Paths"));
    if (m_layerId.isNull())
      m_layerId = layers->add(layer);
    // The name has to be registered before setXData can attach data under it.
    pDb->newRegApp(OD_T("PLAN"));

    OdSmartPtr<Dim> dim = Dim::createObject();
    dim->setDatabaseDefaults(pDb);
    dim->setXLine1Point(OdGePoint3d(0, 0, 0));
    dim->setXLine2Point(OdGePoint3d(4, 3, 0));
    dim->setDimLinePoint(OdGePoint3d(2, 5, 0));
    // The cast is null for an aligned dimension, which has no rotation; the parameter is then
    // ignored.
    if (OdDbRotatedDimension* rotated = OdDbRotatedDimension::cast(dim).get())
      rotated->setRotation(rotation);
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = space->appendOdDbEntity(dim);
    dim->setDimensionStyle(m_styleId);
    dim->setLayer(m_layerId);
    dim->setColorIndex(3);
    // The size is set after the style, so 0.7 is stored as an override on top of Kerb. It shows
    // later whether overrides travel with the extended data.
    dim->setDimasz(0.7);
    OdResBufPtr plan = OdResBuf::newRb(1001, OD_T("PLAN"));
    plan->setNext(OdResBuf::newRb(1000, OD_T("entrance")));
    // Writes the PLAN section alone and leaves the override's ACAD section in place.
    dim->setXData(plan);
    return id;
  }
  // The iterator passes over erased entities, so a replaced dimension that is erased does not
  // count.
  static int dimensionsInSpace(OdDbDatabase* pDb)
  {
    int n = 0;
    OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      n += OdDbDimension::cast(it->objectId().openObject()).isNull() ? 0 : 1;
    return n;
  }

  // Members are destroyed in reverse order: the console with its selection sets goes first, then
  // the drawing, and the runtime last.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  JournalConsole m_console;
  OdDbObjectId m_styleId, m_layerId;
};

const unsigned kAll = kCopyStyle | kCopyXData | kCopyPoints | kCopyColorAndLayer;

// Each row follows one replacement through its four stages: the swap, the emptied selection, the
// reselection after the event loop, and undo. Id and handle must stay the same through all of them
// while the class of the object behind them changes.
TEST_F(DimensionReplacementTest, TheNewKindTakesTheIdentityAndWhatTheCallerNamesAndUndoGivesTheOldBack)
{
  const struct
  {
    const char* name;
    bool fromRotated, toRotated;
  } rows[] = {{"rotated to aligned", true, false}, {"aligned to rotated", false, true}, {"aligned to aligned", false, false}};
  for (const auto& row : rows)
  {
    const OdDbObjectId id = row.fromRotated ? addDimension<OdDbRotatedDimension>(m_pDb)
                                            : addDimension<OdDbAlignedDimension>(m_pDb);
    const OdDbHandle handle = id.getHandle();
    OdDbSelectionSetPtr selection = OdDbSelectionSet::createObject(m_pDb);
    selection->append(id);
    m_console.sets[m_pDb.get()] = selection;
    m_console.journal.clear();
    // Opens a new undo step after the dimension was made, so the undo further down takes back the
    // replacement and leaves the dimension.
    m_pDb->startUndoRecord();
    OdDbObjectId oldNowAt;
    {
      OdDbDimensionPtr pOld = id.safeOpenObject(OdDb::kForWrite);
      OdDbDimensionPtr pNew = row.toRotated ? OdDbDimensionPtr(OdDbRotatedDimension::createObject())
                                            : OdDbDimensionPtr(OdDbAlignedDimension::createObject());
      bool called = false;
      // The callback gets the old and the new dimension once the chosen properties are copied, so
      // its own settings win. In the row from aligned to rotated it sets 1.0, which the check on
      // the rotation finds later.
      ASSERT_TRUE(replaceDimension(pOld, pNew, kAll, [&](const OdDbDimension& from, OdDbDimension& to) {
        called = true;
        EXPECT_EQ(&from, pOld.get());
        EXPECT_EQ(to.dimensionStyle(), m_styleId) << "copied before the caller's own";
        if (OdDbRotatedDimension* r = OdDbRotatedDimension::cast(&to).get())
          r->setRotation(1.0);
      })) << row.name;
      EXPECT_TRUE(called);
      // After the swap the old object answers to a different id, since its former one belongs to
      // the new dimension. It is kept to look for the object after undo.
      oldNowAt = pOld->objectId();
      EXPECT_TRUE(pOld->ownerId().isNull()) << row.name;
      EXPECT_TRUE(pOld->isErased()) << "no ownerless dimension stays: " << row.name;
    }
    // What the user sees at once: the selection emptied.
    EXPECT_EQ(m_console.journal, (QStringList{QStringLiteral("ask drawing"), QStringLiteral("clear"),
                                              QStringLiteral("refresh")}))
        << row.name;
    // The journal alone would not show this: the set must really be empty until the event loop
    // runs.
    EXPECT_EQ(selection->numEntities(), 0u);

    OdDbDimensionPtr now = id.safeOpenObject();
    EXPECT_EQ(now->isA(), row.toRotated ? OdDbRotatedDimension::desc() : OdDbAlignedDimension::desc()) << row.name;
    EXPECT_EQ(id.getHandle(), handle);
    EXPECT_EQ(now->ownerId(), m_pDb->getModelSpaceId());
    EXPECT_EQ(now->dimensionStyle(), m_styleId);
    EXPECT_EQ(now->layerId(), m_layerId);
    EXPECT_EQ(now->colorIndex(), 3);
    EXPECT_DOUBLE_EQ(now->dimasz(), 0.7) << "the overrides come with the extended data";
    OdResBufPtr plan = now->xData(OD_T("PLAN"));
    ASSERT_FALSE(plan.isNull());
    EXPECT_EQ(plan->next()->getString(), OdString(OD_T("entrance")));
    OdDbAlignedDimensionPtr linear = OdDbAlignedDimension::cast(now);
    EXPECT_EQ(linear->xLine2Point(), OdGePoint3d(4, 3, 0));
    EXPECT_EQ(linear->dimLinePoint(), OdGePoint3d(2, 5, 0));
    if (row.toRotated)
    {
      EXPECT_DOUBLE_EQ(OdDbRotatedDimension::cast(now)->rotation(), 1.0);
    }
    // Closes the new dimension, because undo is about to put another object behind this id.
    now.release();
    EXPECT_EQ(dimensionsInSpace(m_pDb), 1) << row.name;

    // Once the event loop ran: the same ids selected again, and announced.
    m_console.journal.clear();
    // Runs the queued reselection. It asks for the set again and announces it, but does not clear
    // a second time.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_console.journal, (QStringList{QStringLiteral("ask drawing"), QStringLiteral("refresh")}));
    ASSERT_EQ(selection->numEntities(), 1u);
    EXPECT_EQ(selection->objectIdArray()[0], id);

    m_pDb->undo();
    OdDbDimensionPtr back = id.safeOpenObject();
    EXPECT_EQ(back->isA(), row.fromRotated ? OdDbRotatedDimension::desc() : OdDbAlignedDimension::desc()) << row.name;
    EXPECT_EQ(id.getHandle(), handle);
    EXPECT_EQ(back->ownerId(), m_pDb->getModelSpaceId());
    back.release();
    EXPECT_EQ(dimensionsInSpace(m_pDb), 1);
    // openObject gives null for an id without a usable object, where safeOpenObject would throw.
    EXPECT_TRUE(oldNowAt.openObject().isNull()) << "the added object went with the undo";

    // The next row starts from an empty model space.
    id.safeOpenObject(OdDb::kForWrite)->erase();
  }
}

// With only the points named, style, layer, extended data and overrides come from the drawing's
// defaults or stay away. The test sets no defaults on pNew itself, so the replacement has to
// supply them.
TEST_F(DimensionReplacementTest, OnlyWhatTheCallerNamesIsTakenOver)
{
  const OdDbObjectId id = addDimension<OdDbAlignedDimension>(m_pDb);
  OdDbDimensionPtr pOld = id.safeOpenObject(OdDb::kForWrite);
  OdDbRotatedDimensionPtr pNew = OdDbRotatedDimension::createObject();
  ASSERT_TRUE(replaceDimension(pOld, pNew, kCopyPoints));
  EXPECT_NE(pNew->dimensionStyle(), m_styleId) << "the drawing's current style";
  EXPECT_NE(pNew->layerId(), m_layerId);
  EXPECT_TRUE(pNew->xData(OD_T("PLAN")).isNull());
  EXPECT_DOUBLE_EQ(pNew->dimasz(), m_pDb->getDIMASZ());
  EXPECT_EQ(pNew->xLine2Point(), OdGePoint3d(4, 3, 0));
  // The new object carries the id as soon as the call returns, while both dimensions are still
  // open.
  EXPECT_EQ(pNew->objectId(), id);
}

// A dimension of a drawing that is not the console's current one: the new
// dimension goes into the dimension's own drawing and the selection handed
// over is that drawing's.
TEST_F(DimensionReplacementTest, TheReplacementBelongsToTheDimensionsOwnDrawing)
{
  OdDbDatabasePtr pOther = m_runtime.services().createDatabase(true, OdDb::kMetric);
  const OdDbObjectId id = addDimension<OdDbRotatedDimension>(pOther);
  OdDbSelectionSetPtr selection = OdDbSelectionSet::createObject(pOther);
  selection->append(id);
  m_console.sets[pOther.get()] = selection;
  // From here on "drawing" in the journal means pOther, and a question about the fixture's own
  // drawing would read "other".
  m_console.asked = pOther.get();
  {
    OdDbDimensionPtr pOld = id.safeOpenObject(OdDb::kForWrite);
    OdDbAlignedDimensionPtr pNew = OdDbAlignedDimension::createObject();
    ASSERT_TRUE(replaceDimension(pOld, pNew, kAll));
    EXPECT_EQ(pNew->database(), pOther.get());
    EXPECT_EQ(pNew->dimensionStyle(), m_styleId);
  }
  EXPECT_EQ(m_console.journal.first(), QStringLiteral("ask drawing"));
  // Runs the reselection before pOther, a local, is released at the end of the test.
  QCoreApplication::processEvents();
  EXPECT_FALSE(m_console.journal.contains(QStringLiteral("ask other")));
  EXPECT_EQ(selection->numEntities(), 1u);
  EXPECT_EQ(dimensionsInSpace(pOther), 1);
  EXPECT_EQ(dimensionsInSpace(m_pDb), 0);
}

// A drawing closed before the event loop ran is not asked for a selection.
TEST_F(DimensionReplacementTest, ADrawingClosedBeforeTheReselectionIsLeftAlone)
{
  const OdDbObjectId id = addDimension<OdDbRotatedDimension>(m_pDb);
  OdDbSelectionSetPtr selection = OdDbSelectionSet::createObject(m_pDb);
  selection->append(id);
  m_console.sets[m_pDb.get()] = selection;
  {
    OdDbDimensionPtr pOld = id.safeOpenObject(OdDb::kForWrite);
    OdDbAlignedDimensionPtr pNew = OdDbAlignedDimension::createObject();
    ASSERT_TRUE(replaceDimension(pOld, pNew, kAll));
  }
  // Marks the drawing as closed for the console although it still exists, with the reselection
  // already waiting in the queue.
  m_console.closed.append(m_pDb.get());
  m_console.journal.clear();
  QCoreApplication::processEvents();
  // The journal was cleared after the replacement, so an entry here could come only from the
  // delayed step. The selection stays empty, as the replacement left it.
  EXPECT_TRUE(m_console.journal.isEmpty());
  EXPECT_EQ(selection->numEntities(), 0u);
}

// A refusal must come before the drawing is touched: no handle used, the new dimension still
// outside, the old one not erased and no call to the console.
TEST_F(DimensionReplacementTest, RefusedReplacementsChangeNothing)
{
  const OdDbObjectId id = addDimension<OdDbAlignedDimension>(m_pDb);
  // The next handle the drawing would give out. If it has not moved, no object was added, not even
  // for a moment.
  const OdDbHandle next = m_pDb->handseed();
  OdDbDimensionPtr pOld = id.safeOpenObject(OdDb::kForWrite);
  OdDbRotatedDimensionPtr pNew = OdDbRotatedDimension::createObject();
  // The dimension still refers to the erased style, so copying the style can no longer succeed,
  // while a copy of the points does not need it.
  m_styleId.safeOpenObject(OdDb::kForWrite)->erase();
  EXPECT_FALSE(replaceDimension(pOld, pNew, kAll)) << "a style that is gone";
  EXPECT_EQ(m_pDb->handseed(), next) << "nothing added";
  EXPECT_TRUE(pNew->database() == nullptr);
  EXPECT_FALSE(pOld->isErased());
  EXPECT_TRUE(m_console.journal.isEmpty());
  // The same pNew is used again, which works only because the refused call left it outside the
  // drawing.
  EXPECT_TRUE(replaceDimension(pOld, pNew, kCopyPoints)) << "the style not asked for";
  EXPECT_EQ(OdDbRotatedDimension::cast(id.safeOpenObject()).get(), pNew.get());

  OdDbDimensionPtr pNow = id.safeOpenObject(OdDb::kForWrite);
  OdDbAlignedDimensionPtr inDrawing = OdDbAlignedDimension::createObject();
  // Gives the dimension an id in the drawing without placing it in a block; that alone is enough
  // for it to be refused as a replacement.
  m_pDb->addOdDbObject(inDrawing);
  EXPECT_FALSE(replaceDimension(pNow, inDrawing, kCopyPoints)) << "already in a drawing";
  OdDbAlignedDimensionPtr loose = OdDbAlignedDimension::createObject(), another = OdDbAlignedDimension::createObject();
  EXPECT_FALSE(replaceDimension(loose, another, kCopyPoints)) << "the old one in no drawing";
  EXPECT_FALSE(replaceDimension(nullptr, another, kCopyPoints));
  EXPECT_FALSE(replaceDimension(pNow, nullptr, kCopyPoints));
  EXPECT_TRUE(another->database() == nullptr);
  // After four refusals the id still leads to the very object that was there before them.
  EXPECT_EQ(OdDbDimension::cast(id.safeOpenObject()).get(), pNow.get());
}

} // namespace
