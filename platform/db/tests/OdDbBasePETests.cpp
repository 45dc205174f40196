// The base protocol extensions of drawings, layouts, layers and entities,
// the viewport data of viewports, and osnap point references.
#include "../entities/tests/OdDbEntityTestFixture.h"
#include "OdDbAbstractViewportData.h"
#include "OdDbBaseDatabasePE.h"
#include "OdDbBaseVisualStylePE.h"
#include "OdDbDictionary.h"
#include "OdDbDimAssoc.h"
#include "OdDbEntityHyperlinkPE.h"
#include "OdDbLayerTable.h"
#include "OdDbLayout.h"
#include "OdDbLine.h"
#include "OdDbOsnapPointRef.h"
#include "OdDbSelectionFilter.h"
#include "OdDbViewportTable.h"
#include "OdStaticRxObject.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Appends a line from the origin to (10, 0, 0) to model space and returns its id. The space is
// opened for write because appending changes it. Both smart pointers let go on return, so a caller
// can reopen the line at once in the mode it needs.
OdDbObjectId addLine(OdDbDatabase* pDb)
{
  OdDbLinePtr p = OdDbLine::createObject();
  p->setStartPoint(OdGePoint3d(0, 0, 0));
  p->setEndPoint(OdGePoint3d(10, 0, 0));
  OdDbBlockTableRecordPtr pSpace = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  return pSpace->appendOdDbEntity(p);
}
} // namespace

class BasePETest : public EntityDbTest
{
protected:
  // The cast is made afresh on each call, so the extension follows m_pDb even after a test has put
  // another drawing there.
  OdDbBaseDatabasePEPtr dbPE() const { return OdDbBaseDatabasePE::cast(m_pDb.get()); }
};

TEST_F(BasePETest, DatabaseAnswersItsObjectsFormatterAndCurrentLayout)
{
  ASSERT_FALSE(dbPE().isNull());
  const OdDbObjectId lineId = addLine(m_pDb);
  // A stub alone leads back to the drawing that holds the object, and a null stub gives null
  // instead of throwing.
  EXPECT_EQ(baseDatabaseBy(lineId.stub()), m_pDb.get());
  EXPECT_EQ(baseDatabaseBy(nullptr), nullptr);
  EXPECT_EQ(dbPE()->database(m_pDb.get()), m_pDb.get());
  // This line was created but never appended, so it belongs to no database and the answer is null.
  EXPECT_EQ(dbPE()->database(OdDbLine::createObject().get()), nullptr);
  EXPECT_NE(dbPE()->formatter(m_pDb.get()), nullptr);
  // The extension speaks in stubs while the database returns object ids, hence the stub() on the
  // expected side.
  EXPECT_EQ(dbPE()->activeViewportId(m_pDb.get()), m_pDb->activeViewportId().stub());
  EXPECT_EQ(dbPE()->currentLayerId(m_pDb.get()), m_pDb->clayer().stub());

  OdRxObjectPtr pLayout = dbPE()->currentLayout(m_pDb.get());
  ASSERT_FALSE(pLayout.isNull());
  OdDbBaseLayoutPEPtr pLayoutPE = OdDbBaseLayoutPE::cast(pLayout);
  ASSERT_FALSE(pLayoutPE.isNull());
  EXPECT_TRUE(pLayoutPE->isModelLayout(pLayout));
  // The current layout of the fixture's drawing is the model one, so its block must be model
  // space.
  EXPECT_EQ(pLayoutPE->blockId(pLayout), m_pDb->getModelSpaceId().stub());
}

TEST_F(BasePETest, LayoutsComeInTabOrderWithTheirPaperSize)
{
  // A paper layout with its page set.
  std::vector<OdString> names;
  // Stays null until a paper layout is met, so it also serves as the "not found yet" flag in the
  // loop.
  OdDbObjectId paperLayout;
  for (OdRxIteratorPtr it = dbPE()->layouts(m_pDb.get()); !it->done(); it->next())
  {
    OdRxObjectPtr pLayout = it->object();
    OdDbBaseLayoutPEPtr pPE = OdDbBaseLayoutPE::cast(pLayout);
    ASSERT_FALSE(pPE.isNull());
    names.push_back(pPE->name(pLayout));
    // Only the first paper layout is kept; for later ones the isNull() test fails and the id stays
    // as it is.
    if (!pPE->isModelLayout(pLayout) && paperLayout.isNull())
      paperLayout = OdDbObject::cast(pLayout)->objectId();
  }
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names.front(), OdString(OD_T("Model")));
  ASSERT_FALSE(paperLayout.isNull());
  {
    // The inner scope closes this write open before the same layout is opened again through the
    // extension.
    OdDbLayoutPtr pLayout = paperLayout.safeOpenObject(OdDb::kForWrite);
    pLayout->setPlotPaperSize(297.0, 210.0);
    // Four different values, so that two swapped sides would show in the comparison below, which
    // reads them as left, bottom, right, top.
    pLayout->setPlotPaperMargins(5, 6, 7, 8);
    pLayout->setPlotPaperUnits(OdDbPlotSettings::kMillimeters);
  }
  OdRxObjectPtr pLayout = dbPE()->openObject(paperLayout.stub());
  OdDbBaseLayoutPEPtr pPE = OdDbBaseLayoutPE::cast(pLayout);
  // The zeros make sure that the values compared below were written by the calls.
  double w = 0, h = 0, l = 0, b = 0, r = 0, t = 0;
  ASSERT_TRUE(pPE->getPaperSize(pLayout, w, h));
  EXPECT_DOUBLE_EQ(w, 297.0);
  EXPECT_DOUBLE_EQ(h, 210.0);
  ASSERT_TRUE(pPE->getMargins(pLayout, l, b, r, t));
  EXPECT_EQ(std::vector<double>({l, b, r, t}), std::vector<double>({5, 6, 7, 8}));
  // The extension gives the paper units as a plain number; the millimetres set above come back as
  // 1.
  EXPECT_EQ(pPE->plotPaperUnits(pLayout), 1);
  EXPECT_FALSE(pPE->getPaperSize(m_pDb.get(), w, h));  // not a layout
}

TEST_F(BasePETest, VisualStyleLookupByNameIsCaseSensitive)
{
  // Walks the styles and returns the id of the first whose name equals the wanted one, or a null
  // id when none does. It throws on a style without the extension, because a gtest ASSERT cannot
  // be used in a function that returns a value.
  auto find = [&](const OdString& wanted) {
    for (OdRxIteratorPtr it = dbPE()->visualStyles(m_pDb.get()); !it->done(); it->next())
    {
      OdRxObjectPtr pStyle = it->object();
      OdDbBaseVisualStylePEPtr pPE = OdDbBaseVisualStylePE::cast(pStyle);
      if (pPE.isNull())
        throw OdError(eNotThatKindOfClass);
      if (pPE->name(pStyle) == wanted)
        return OdDbObject::cast(pStyle)->objectId();
    }
    return OdDbObjectId();
  };
  const OdDbObjectId wire = find(OD_T("2dWireframe"));
  ASSERT_FALSE(wire.isNull());
  OdDbDictionaryPtr pStyles = m_pDb->getVisualStyleDictionaryId(false).safeOpenObject();
  // The dictionary's own lookup must lead to the same object as the walk.
  EXPECT_EQ(wire, pStyles->getAt(OD_T("2dWireframe")));
  EXPECT_TRUE(find(OD_T("2DWIREFRAME")).isNull());
}

TEST_F(BasePETest, LayersAreWalkedAndSwitchedThroughTheirExtension)
{
  std::vector<OdString> names;
  // Filled by the walk with the id of layer "0", which is reopened below to try the setters.
  OdDbObjectId zero;
  for (OdRxIteratorPtr it = dbPE()->layers(m_pDb.get()); !it->done(); it->next())
  {
    OdRxObjectPtr pLayer = it->object();
    OdDbBaseLayerPEPtr pPE = OdDbBaseLayerPE::cast(pLayer);
    ASSERT_FALSE(pPE.isNull());
    names.push_back(pPE->name(pLayer));
    if (pPE->name(pLayer) == OD_T("0"))
      zero = OdDbObject::cast(pLayer)->objectId();
  }
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), OdString(OD_T("0")));
  // A read-open layer is upgraded by the setters.
  OdDbObjectPtr pLayer = zero.safeOpenObject(OdDb::kForRead);
  OdDbBaseLayerPEPtr pPE = OdDbBaseLayerPE::cast(pLayer);
  // Passing the opposite of the present state makes this a real change. The check for isOff()
  // further down holds because layer "0" starts switched on: false becomes true.
  EXPECT_TRUE(pPE->setOff(pLayer, !pPE->isOff(pLayer)));
  EXPECT_TRUE(pPE->setFrozen(pLayer, true));
  // Closes the layer, so that the record opened next shows what was stored in the drawing.
  pLayer.release();
  OdDbLayerTableRecordPtr pRec = zero.safeOpenObject();
  EXPECT_TRUE(pRec->isOff());
  EXPECT_TRUE(pRec->isFrozen());
  EXPECT_FALSE(pPE->setOff(m_pDb.get(), true));  // not a layer
}

TEST_F(BasePETest, HyperlinksSurviveSaveAndOpen)
{
  const OdDbObjectId lineId = addLine(m_pDb);
  {
    OdDbObjectPtr pLine = lineId.safeOpenObject(OdDb::kForRead);
    OdDbEntityHyperlinkPEPtr pPE = OdDbEntityHyperlinkPE::cast(pLine);
    ASSERT_FALSE(pPE.isNull());
    // An entity without links gives an empty collection, not null. The links are added to this
    // collection and reach the line when it is handed back through setHyperlinkCollection.
    OdDbHyperlinkCollectionPtr pLinks = pPE->getHyperlinkCollection(pLine);
    ASSERT_FALSE(pLinks.isNull());
    EXPECT_EQ(pLinks->count(), 0);
    pLinks->addTail(OD_T("https://example.org/a"), OD_T("First"), OD_T("#top"));
    // This link has no description, so its display string falls back to its name, as checked after
    // reading.
    pLinks->addTail(OD_T("file:b.dwg"), OdString());
    pPE->setHyperlinkCollection(pLine, pLinks);  // upgrades the read open
  }
  // QTemporaryDir deletes its folder when destroyed, so it must live until the drawing has been
  // written and read back.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const OdString path = OdString::fromQString(dir.filePath("links.dwg"));
  m_pDb->writeFile(path);
  OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services());
  // An object id belongs to one database, but the handle is kept in the file, so the handle finds
  // the same line in the drawing just read.
  OdDbObjectPtr pLine = pRead->getOdDbObjectId(lineId.getHandle()).safeOpenObject(OdDb::kForWrite);
  OdDbEntityHyperlinkPEPtr pPE = OdDbEntityHyperlinkPE::cast(pLine);
  OdDbHyperlinkCollectionPtr pLinks = pPE->getHyperlinkCollection(pLine);
  ASSERT_EQ(pLinks->count(), 2);
  EXPECT_TRUE(*pLinks->item(0) == OdDbHyperlink(OD_T("https://example.org/a"), OD_T("First"), OD_T("#top")));
  EXPECT_EQ(pLinks->item(0)->getDisplayString(), OdString(OD_T("First")));
  EXPECT_EQ(pLinks->item(1)->getDisplayString(), OdString(OD_T("file:b.dwg")));
  // With two links the valid indexes are 0 and 1; an index past the end gives null.
  EXPECT_EQ(pLinks->item(2), nullptr);
  // With true the collection stops at one link although the line carries two, which the count on
  // the next line confirms.
  EXPECT_EQ(pPE->getHyperlinkCollection(pLine, true)->count(), 1);
  EXPECT_EQ(pPE->getHyperlinkCount(pLine), 2u);
  // Removing them all leaves no data behind.
  pLinks->removeAll();
  // Handing back an empty collection must remove the stored data itself, so both the query and the
  // raw extended data are checked.
  pPE->setHyperlinkCollection(pLine, pLinks);
  EXPECT_FALSE(pPE->hasHyperlink(pLine));
  EXPECT_TRUE(pLine->xData(OD_T("PE_URL")).isNull());
}

TEST_F(BasePETest, ActiveViewportGivesItsViewAndGraphicsView)
{
  // Opened for write because setView changes the viewport.
  OdDbObjectPtr pVp = m_pDb->activeViewportId().safeOpenObject(OdDb::kForWrite);
  OdDbAbstractViewportDataPtr pData = OdDbAbstractViewportData::cast(pVp);
  ASSERT_FALSE(pData.isNull());
  EXPECT_EQ(pData->activeViewportId(pVp), m_pDb->activeViewportId());
  EXPECT_EQ(pData->shownSpaceId(pVp), m_pDb->getModelSpaceId());
  pData->setView(pVp, OdGePoint3d(5, 6, 0), OdGeVector3d::kZAxis, OdGeVector3d::kYAxis, 40, 30, false);
  // The matrix moves the view's target to the origin without scaling: (5, 6, 0) goes to (0, 0, 0),
  // and the point one unit to its right goes to (1, 0, 0). The field size of 40 by 30 does not
  // enter into it.
  EXPECT_TRUE((pData->viewingMatrix(pVp) * OdGePoint3d(5, 6, 0)).isEqualTo(OdGePoint3d::kOrigin));
  EXPECT_TRUE((pData->viewingMatrix(pVp) * OdGePoint3d(6, 6, 0)).isEqualTo(OdGePoint3d(1, 0, 0)));
  EXPECT_DOUBLE_EQ(pData->fieldHeight(pVp), 30.0);

  // A graphics view set for the viewport is given back until it is unset.
  OdGsView* pFakeView = reinterpret_cast<OdGsView*>(this);
  EXPECT_EQ(pData->gsView(pVp), nullptr);
  pData->setGsView(pVp, pFakeView);
  EXPECT_EQ(pData->gsView(pVp), pFakeView);
  pData->setGsView(pVp, nullptr);
  EXPECT_EQ(pData->gsView(pVp), nullptr);
  // Set once more so that a view is still registered when the drawing goes away.
  pData->setGsView(pVp, pFakeView);
  // The viewport is let go first, so the test holds no object of the drawing when the drawing
  // itself is released.
  pVp.release();
  // ... and forgotten with the drawing.
  m_pDb.release();
  m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
  // The active viewport of the new drawing must not answer with the view left by the old one.
  OdDbObjectPtr pNewVp = m_pDb->activeViewportId().safeOpenObject();
  EXPECT_EQ(OdDbAbstractViewportData::cast(pNewVp)->gsView(pNewVp), nullptr);
}

TEST_F(BasePETest, OsnapPointRefConvertsToTheAssociationForm)
{
  const OdDbObjectId lineId = addLine(m_pDb);
  OdDbOsnapPointRefPtr pRef = OdDbOsnapPointRef::createObject();
  pRef->setOsnapType(OdDb::kOsModeStart);
  pRef->setMainEntity(OdDbFullSubentPath(lineId, OdDb::kEdgeSubentType, 0));
  pRef->setNearPointParam(0.25);
  // A huge coordinate must pass both conversions unchanged, so it is compared exactly and not
  // within a tolerance.
  pRef->setPoint(OdGePoint3d(0, 0, 2e50));
  OdDbDimAssocPtr pAssoc = OdDbDimAssoc::createObject();
  // The association is never added to a drawing; it only holds the converted reference in slot 1
  // until it is read back.
  ASSERT_EQ(pAssoc->setPointRef(1, pRef->toDimAssocPointRef()), eOk);
  OdDbDimAssocPointRef stored;
  ASSERT_EQ(pAssoc->pointRef(1, stored), eOk);
  OdDbOsnapPointRefPtr pBack = OdDbOsnapPointRef::createObject();
  pBack->set(stored);
  EXPECT_EQ(pBack->osnapType(), OdDb::kOsModeStart);
  // The whole path is compared: the line's id, the edge type and the index 0.
  EXPECT_EQ(pBack->mainEntity(), pRef->mainEntity());
  EXPECT_DOUBLE_EQ(pBack->nearPointParam(), 0.25);
  EXPECT_EQ(pBack->point(), OdGePoint3d(0, 0, 2e50));
}

TEST_F(BasePETest, SelectionModesAndDefaultFilter)
{
  struct Case
  {
    int mode;
    OdDbVisualSelection::HitKind kind;
  };
  // Different modes may share a kind: 2 and 5 both ask for wholly inside, 3 and 6 for inside or
  // crossing. The unknown ones include a gap (1), a value just past 6 and a negative one, while 16
  // is valid again, so a plain range check would not do.
  const Case cases[] = {{0, OdDbVisualSelection::kHitUnderPoint},      {2, OdDbVisualSelection::kHitWhollyInside},
                        {3, OdDbVisualSelection::kHitInsideOrCrossing}, {4, OdDbVisualSelection::kHitCrossedByFence},
                        {5, OdDbVisualSelection::kHitWhollyInside},     {6, OdDbVisualSelection::kHitInsideOrCrossing},
                        {16, OdDbVisualSelection::kHitUnderPoint},      {1, OdDbVisualSelection::kHitUnknown},
                        {7, OdDbVisualSelection::kHitUnknown},          {-1, OdDbVisualSelection::kHitUnknown}};
  for (const Case& c : cases)
    EXPECT_EQ(OdDbVisualSelection::hitKind(c.mode), c.kind) << c.mode;
  // The wrapper lets a reference-counted class live on the stack, where releasing it must not
  // delete it. The base filter lets even a null id through.
  OdStaticRxObject<OdDbSelectionFilter> everything;
  EXPECT_TRUE(everything.accept(OdDbObjectId()));
  EXPECT_TRUE(everything.isKindOf(OdDbSelectionFilter::desc()));
}

TEST_F(BasePETest, PlainPlotSettingsCopyIntoTheCurrentLayoutAndBack)
{
  OdRxObjectPtr pCurrent = dbPE()->currentLayout(m_pDb.get());
  ASSERT_FALSE(pCurrent.isNull());
  OdDbPlotSettingsPtr pWorking = OdDbPlotSettings::createObject();
  // This works on a separate copy, so the changes below do not touch the current layout until they
  // are copied back.
  pWorking->copyFrom(pCurrent);  // a layout into plain settings
  pWorking->setPlotCfgName(OD_T("PDF"));
  pWorking->setPlotRotation(OdDbPlotSettings::k90degrees);
  pWorking->setPlotSettingsName(OD_T("Client sheet"));

  OdDbLayoutPtr pLayout = OdDbObjectId(dbPE()->currentLayoutId(m_pDb.get())).safeOpenObject(OdDb::kForWrite);
  // Plain settings have neither a layout name nor a block, so both are noted here to show that the
  // copy leaves them alone.
  const OdString layoutName = pLayout->getLayoutName();
  const OdDbObjectId block = pLayout->getBlockTableRecordId();
  pLayout->copyFrom(pWorking.get());  // plain settings into a layout
  EXPECT_EQ(pLayout->getPlotCfgName(), OdString(OD_T("PDF")));
  EXPECT_EQ(pLayout->plotRotation(), OdDbPlotSettings::k90degrees);
  EXPECT_EQ(pLayout->getPlotSettingsName(), OdString(OD_T("Client sheet")));
  EXPECT_EQ(pLayout->getLayoutName(), layoutName);
  EXPECT_EQ(pLayout->getBlockTableRecordId(), block);
  // The layout is still the model one after the copy.
  EXPECT_TRUE(pLayout->modelType());

  // Other objects are still refused.
  OdDbDictionaryPtr pDict = OdDbDictionary::createObject();
  // A dictionary is neither a layout nor plot settings, so the copy throws.
  EXPECT_THROW(pLayout->copyFrom(pDict.get()), OdError);
}
