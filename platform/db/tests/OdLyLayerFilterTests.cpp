// Layer filters: the property filters' layer test, group filters, and the
// tree filed with the drawing.
#include "OdDbCoreTestUtils.h"
#include "OdDbDictionary.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTestUtils.h"
#include "OdDbLinetypeTable.h"
#include "OdDbLinetypeTableRecord.h"
#include "OdDbXrecord.h"
#include "OdLyLayerFilter.h"
#include "OdResBuf.h"

#include <string>
#include <vector>

namespace
{
// The result of setting the expression is not looked at, so an unreadable expression still yields
// a filter that the tests can question.
OdLyLayerFilterPtr propertyFilter(const OdChar* name, const OdChar* expression)
{
  OdLyLayerFilterPtr p = OdLyLayerFilter::createObject();
  p->setName(name);
  p->setFilterExpression(expression);
  return p;
}

// The tree as text: name, kind and expression or layer count per filter,
// nested ones in brackets; the current one marked with "*".
std::string treeText(const OdLyLayerFilter* f, const OdLyLayerFilter* current)
{
  std::string s = f->name().toUtf8();
  // The current filter is recognised by address, so the star appears only if the current pointer
  // leads into this same tree and not to an equal copy.
  if (f == current)
    s += "*";
  // The type is asked before the expression, so a group shows its layer count even if it also had
  // an expression. A current group "Site" with two layers gives "Site*{2}".
  if (const OdLyLayerGroup* g = dynamic_cast<const OdLyLayerGroup*>(f))
    s += "{" + std::to_string(g->layerIds().size()) + "}";
  else if (!f->filterExpression().isEmpty())
    s += "<" + std::string(f->filterExpression().toUtf8()) + ">";
  if (!f->getNestedFilters().empty())
  {
    s += "[";
    // The semicolon follows each child, the last one included, so expected texts end in ";]".
    for (const OdLyLayerFilterPtr& child : f->getNestedFilters())
      s += treeText(child.get(), current) + ";";
    s += "]";
  }
  return s;
}

// Asks the manager for the tree again on each call, so the text shows what the drawing hands out
// and not the filter objects a test still holds. A null root gives an empty string.
std::string treeOf(OdDbDatabase* pDb)
{
  OdLyLayerFilterPtr pRoot, pCurrent;
  EXPECT_EQ(odlyGetLayerFilterManager(pDb)->getFilters(pRoot, pCurrent), eOk);
  return pRoot.isNull() ? std::string() : treeText(pRoot.get(), pCurrent.get());
}

// Prepares two layers that differ in each property set here: walls is off, dashed, red and 0.25 mm
// wide, while paving is locked, frozen, not plottable, continuous and has an RGB colour. An
// expression on one of these properties can therefore tell them apart.
class LayerFilterTest : public DbTest
{
protected:
  void SetUp() override
  {
    DbTest::SetUp();
    OdDbLinetypeTablePtr pLinetypes = m_pDb->getLinetypeTableId().safeOpenObject(OdDb::kForWrite);
    OdDbLinetypeTableRecordPtr pDashed = OdDbLinetypeTableRecord::createObject();
    pDashed->setName(L"Dashed");
    dashed = pLinetypes->add(pDashed);

    walls = addLayer(m_pDb, L"Walls-North");
    OdDbLayerTableRecordPtr pWalls = layer(walls, OdDb::kForWrite);
    pWalls->setColorIndex(1);
    pWalls->setIsOff(true);
    pWalls->setLinetypeObjectId(dashed);
    pWalls->setLineWeight(OdDb::kLnWt025);
    // Lets go of the record, so that walls is no longer held open for write while the next layer
    // is added.
    pWalls = nullptr;

    paving = addLayer(m_pDb, L"Paving");
    OdDbLayerTableRecordPtr pPaving = layer(paving, OdDb::kForWrite);
    pPaving->setIsLocked(true);
    pPaving->setIsFrozen(true);
    pPaving->setIsPlottable(false);
    OdCmColor rgb;
    rgb.setRGB(10, 20, 30);
    pPaving->setColor(rgb);
    pPaving->setLinetypeObjectId(m_pDb->getLinetypeContinuousId());
  }

  bool passes(const OdChar* expression, const OdDbObjectId& id)
  {
    OdLyLayerFilterPtr p = propertyFilter(L"F", expression);
    // The pointer returned by layer(id) lives until the whole expression is done, which keeps the
    // raw pointer valid during the call.
    return p->filter(layer(id).get());
  }

  // Ids are kept instead of open records, so each test opens a layer just for as long as it needs
  // it.
  OdDbObjectId dashed, walls, paving;
};
} // namespace

TEST_F(LayerFilterTest, ThePropertyTestReadsEveryVariable)
{
  struct Case
  {
    const wchar_t* expression;
    bool walls, paving;
  };
  // Variable names, truth values and patterns ignore case. A "?" stands for exactly one character:
  // "PAV?NG" fits Paving, "PAV?" is two characters short. The first mixed AND/OR row shows the
  // precedence: for paving it reads (false AND true) OR true, which passes, whereas with OR
  // binding first it would be false AND true.
  const Case cases[] = {
    {L"", true, true},
    {L"OFF==\"TRUE\"", true, false},
    {L"off == \"false\"", false, true},
    {L"LOCKED==\"TRUE\"", false, true},
    {L"FROZEN==\"True\"", false, true},
    {L"PLOTTABLE==\"FALSE\"", false, true},
    {L"NAME==\"walls*\"", true, false},
    {L"NAME==\"PAV?NG\"", false, true},
    {L"NAME==\"PAV?\"", false, false},
    {L"NAME==\"*\"", true, true},
    {L"LINETYPE==\"DASH*\"", true, false},
    {L"LINETYPE==\"Continuous\"", false, true},
    {L"LINEWEIGHT==\"0.25 mm\"", true, false},
    {L"LINEWEIGHT==\"0.25\"", true, false},
    {L"LINEWEIGHT==\"Default\"", false, true},
    {L"COLOR==\"red\"", true, false},
    {L"COLOR==\"1\"", true, false},
    {L"COLOR==\"10,20,30\"", false, true},
    {L"COLOR==\"white\"", false, false},
    {L"PLOTSTYLENAME==\"*\"", true, true},
    // AND binds tighter than OR.
    {L"OFF==\"TRUE\" AND LOCKED==\"TRUE\"", false, false},
    {L"OFF==\"TRUE\" or LOCKED==\"TRUE\"", true, true},
    {L"OFF==\"TRUE\" AND LOCKED==\"TRUE\" OR NAME==\"PAVING\"", false, true},
    {L"NAME==\"PAVING\" OR OFF==\"TRUE\" AND LOCKED==\"TRUE\"", false, true},
    // Unreadable: no layer passes.
    {L"OFF=\"TRUE\"", false, false},
    {L"VPFROZEN==\"TRUE\"", false, false},
    {L"NAME==\"open", false, false},
    {L"NAME==\"A\" XOR OFF==\"TRUE\"", false, false},
    {L"NAME==\"A\" AND", false, false},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(passes(c.expression, walls), c.walls) << OdString(c.expression).toUtf8();
    EXPECT_EQ(passes(c.expression, paving), c.paving) << OdString(c.expression).toUtf8();
  }
  OdString reason;
  // filter() answers false both for an unreadable expression and for one that matches nothing;
  // this call tells the two apart and gives the reason.
  EXPECT_FALSE(propertyFilter(L"F", L"VPFROZEN==\"TRUE\"")->isExpressionReadable(&reason));
  EXPECT_FALSE(reason.isEmpty());
  // An expression of blanks counts as readable, like an empty one.
  EXPECT_TRUE(propertyFilter(L"F", L"  ")->isExpressionReadable());
}

TEST_F(LayerFilterTest, UsedIsAnsweredWithAndWithoutAScope)
{
  const OdDbObjectId entity = addTestEntity(OdGePoint3d(1, 2, 0));
  // The temporary pointer closes the entity at the end of this statement, before the filters ask
  // which layers are in use.
  OdDbEntityPtr(entity.safeOpenObject(OdDb::kForWrite))->setLayer(paving, true, true);
  EXPECT_TRUE(passes(L"USED==\"TRUE\"", paving));
  EXPECT_TRUE(passes(L"USED==\"FALSE\"", walls));
  // Both scopes last to the end of the test, so the checks below run inside them. The inner one
  // shows that scopes may nest.
  OdLyUsedLayersScope scope(m_pDb);
  OdLyUsedLayersScope nested(m_pDb);
  EXPECT_TRUE(passes(L"USED==\"TRUE\"", paving));
  // Layer zero counts as used although the test entity was moved to paving.
  EXPECT_TRUE(passes(L"USED==\"TRUE\"", m_pDb->getLayerZeroId()));
  EXPECT_FALSE(passes(L"USED==\"TRUE\"", walls));
}

TEST_F(LayerFilterTest, GroupFiltersListTheirLayersOnce)
{
  // Created through the class description instead of createObject, so the class has to be
  // registered with a working factory.
  OdLyLayerGroupPtr pGroup = OdLyLayerGroup::desc()->create();
  ASSERT_FALSE(pGroup.isNull());
  EXPECT_TRUE(pGroup->isIdFilter());
  EXPECT_EQ(pGroup->addLayerId(walls), eOk);
  EXPECT_EQ(pGroup->addLayerId(walls), eDuplicateKey);
  EXPECT_EQ(pGroup->addLayerId(OdDbObjectId()), eInvalidInput);
  EXPECT_TRUE(pGroup->filter(layer(walls).get()));
  EXPECT_FALSE(pGroup->filter(layer(paving).get()));
  EXPECT_EQ(pGroup->removeLayerId(walls), eOk);
  // One removal is enough after the two attempts to add, which shows that the refused duplicate
  // was not stored.
  EXPECT_EQ(pGroup->removeLayerId(walls), eKeyNotFound);
  EXPECT_FALSE(pGroup->filter(layer(walls).get()));
  // A filter nests once and never inside its own tree.
  OdLyLayerFilterPtr pChild = propertyFilter(L"Child", L"");
  EXPECT_EQ(pGroup->addNested(pChild), eOk);
  // pGroup already holds pChild, so accepting this would close a loop, and a recursive walk such
  // as treeText would never end.
  EXPECT_EQ(pChild->addNested(pGroup), eInvalidInput);
  EXPECT_EQ(pGroup->addNested(pChild), eInvalidInput);
}

// Builds one tree three levels deep and compares its text after each way a drawing can pass it on.
// Since one expected string serves the read file, the copy and the undone state, names, order,
// nesting, layer counts and the current filter all have to survive.
TEST_F(LayerFilterTest, TheTreeIsFiledThroughSaveOpenUndoAndCopy)
{
  OdLyLayerFilterManagerPtr pManager = odlyGetLayerFilterManager(m_pDb);
  OdLyLayerFilterPtr pRoot, pCurrent;
  ASSERT_EQ(pManager->getFilters(pRoot, pCurrent), eOk);
  // The letter outside ASCII makes sure names are filed as Unicode; in the expected text it
  // appears as the UTF-8 bytes d0 b6.
  OdLyLayerFilterPtr pOff = propertyFilter(L"Off \u0436", L"OFF==\"TRUE\"");
  ASSERT_EQ(pRoot->addNested(pOff), eOk);
  OdLyLayerGroupPtr pGroup = OdLyLayerGroup::createObject();
  pGroup->setName(L"Site");
  pGroup->addLayerId(walls);
  pGroup->addLayerId(paving);
  ASSERT_EQ(pOff->addNested(pGroup), eOk);
  ASSERT_EQ(pRoot->addNested(propertyFilter(L"Second", L"NAME==\"P*\"")), eOk);
  pManager->setFilters(pRoot, OdLyLayerFilterPtr(pGroup.get()));
  // Changes in place are filed too.
  pOff->setFilterExpression(L"OFF==\"FALSE\"");
  // The expression reads FALSE although it was TRUE when setFilters was called. The hex escape
  // ends at "<" because that is no hex digit; a digit or a letter from a to f there would be drawn
  // into it.
  const std::string expected = "All[Off \xd0\xb6<OFF==\"FALSE\">[Site*{2};];Second<NAME==\"P*\">;]";
  EXPECT_EQ(treeOf(m_pDb), expected);

  const OdString path = tempFile("filters.dwg");
  m_pDb->writeFile(path);
  OdDbDatabasePtr pRead = odDbReadDrawing(path, &m_runtime->services());
  EXPECT_EQ(treeOf(pRead), expected);
  OdLyLayerFilterPtr pReadRoot, pReadCurrent;
  odlyGetLayerFilterManager(pRead)->getFilters(pReadRoot, pReadCurrent);
  // Ids belong to one database, so paving is looked up again by name in the drawing that was read.
  const OdDbObjectId readPaving = OdDbSymbolTablePtr(pRead->getLayerTableId().safeOpenObject())->getAt(L"Paving");
  EXPECT_TRUE(pReadCurrent->filter(layer(readPaving).get())) << "the group's ids are the read drawing's";

  OdDbDatabasePtr pCopy = m_pDb->wblock();
  ASSERT_FALSE(pCopy.isNull());
  EXPECT_EQ(treeOf(pCopy), expected);

  // Opens the step that undo takes back; the removal and the new current filter both have to come
  // after it.
  m_pDb->startUndoRecord();
  pRoot->removeNested(pOff);
  // The current filter was the group below pOff, which has just left the tree, so the root becomes
  // current.
  pManager->setFilters(pRoot, pRoot);
  EXPECT_EQ(treeOf(m_pDb), "All*[Second<NAME==\"P*\">;]");
  m_pDb->undo();
  EXPECT_EQ(treeOf(m_pDb), expected);
  // Redo has to bring back both changes: the branch gone and the star on the root.
  m_pDb->redo();
  EXPECT_EQ(treeOf(m_pDb), "All*[Second<NAME==\"P*\">;]");
}

TEST_F(LayerFilterTest, ABrokenRecordGivesTheRootAlone)
{
  // Records another program could have left: each read gives "All" alone.
  auto codes = [](std::initializer_list<std::pair<int, int>> items) {
    // Builds a chain from pairs of group code and number. Code 1 takes the text "X" whatever its
    // number, codes 90 to 99 become 32-bit integers and the others 16-bit ones, so {91, 1} is
    // filed as a 32-bit 1.
    OdResBufPtr pFirst;
    OdResBuf* pLast = nullptr;
    for (const auto& item : items)
    {
      OdResBufPtr p = item.first == 1 ? OdResBuf::newRb(1, OD_T("X")) : OdResBuf::newRb(item.first, OdInt16(item.second));
      if (item.first >= 90 && item.first < 100)
        p = OdResBuf::newRb(item.first, OdInt32(item.second));
      OdResBuf::appendToChain(pFirst, pLast, p);
    }
    return pFirst;
  };
  // In these chains 90 holds the version and 91 the position of the current filter. Each filter
  // then has its kind in 70, its depth in 71 and its name in 1. Every record but the last has all
  // the codes a filter needs and breaks a single rule.
  const std::vector<OdResBufPtr> records = {
    codes({{90, 2}, {91, 0}, {70, 0}, {71, 0}, {1, 0}}),                       // unknown version
    codes({{90, 1}, {91, 0}, {70, 0}, {71, 1}, {1, 0}}),                       // root not at depth 0
    codes({{90, 1}, {91, 0}, {70, 0}, {71, 0}, {1, 0}, {70, 0}, {71, 2}, {1, 0}}), // skips a level
    codes({{90, 1}, {91, 0}, {70, 0}, {71, 0}, {1, 0}, {70, 0}, {71, 0}, {1, 0}}), // two roots
    codes({{90, 1}, {91, 0}, {70, 1}, {71, 0}, {1, 0}}),                       // a group as root
    codes({{90, 1}, {91, 0}, {70, 7}, {71, 0}, {1, 0}}),                       // unknown kind
    codes({{90, 1}, {91, 0}, {70, 0}, {71, 0}}),                               // no name
  };
  OdDbObjectPtr pTable = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
  pTable->createExtensionDictionary();
  OdDbDictionaryPtr pExt = pTable->extensionDictionary().safeOpenObject(OdDb::kForWrite);
  OdDbXrecordPtr pRecord = OdDbXrecord::createObject();
  pExt->setAt(L"KVN_LAYER_FILTERS", pRecord);
  // The record gets its id by being placed in the dictionary, so the id is read after setAt.
  const OdDbObjectId recordId = pRecord->objectId();
  // The record, the table and the dictionary are let go, so that file() can open the record for
  // write by its id.
  pRecord = nullptr;
  pTable = nullptr;
  pExt = nullptr;
  // Replaces the whole content of the one record, so nothing of an earlier case is left for the
  // next.
  auto file = [&](const OdResBufPtr& pChain) {
    OdDbXrecordPtr p = recordId.safeOpenObject(OdDb::kForWrite);
    return p->setFromRbChain(pChain, m_pDb);
  };
  for (size_t i = 0; i < records.size(); ++i)
  {
    // The record itself accepts the chain; turning it down is left to the filter reader, which
    // treeOf calls.
    ASSERT_EQ(file(records[i]), eOk) << i;
    EXPECT_EQ(treeOf(m_pDb), "All*") << i;
  }
  // Position 1 in code 91 is the second filter, counted from 0: a group at depth 1 without layers,
  // which gives "X*{0}". The root is called "X" here because its name comes from the record.
  ASSERT_EQ(file(codes({{90, 1}, {91, 1}, {70, 0}, {71, 0}, {1, 0}, {70, 1}, {71, 1}, {1, 0}})), eOk);
  EXPECT_EQ(treeOf(m_pDb), "X[X*{0};]") << "a sound record is read";
}
