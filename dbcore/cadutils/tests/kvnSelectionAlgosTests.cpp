// The selection and counting algorithms over a small drawing, the colour
// keys and the text search rules.
#include "kvnSelectionAlgos.h"
#include "kvnTraversals.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDimension.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbLine.h"
#include "OdDbMLeader.h"
#include "OdDbMText.h"
#include "OdDbSelectionSet.h"
#include "OdDbText.h"

#include <gtest/gtest.h>

using namespace kvn::utils::db;
using kvn::utils::text::SearchText;
using kvn::utils::text::matchesSearchText;

namespace {

std::string utf8(const OdString& s) { return s.toUtf8(); }

TEST(SelectionKeys, ColorKeysOfEveryKindOfColour)
{
  OdDbRuntimeScope runtime;
  // The five colours cover the kinds a key tells apart: by layer, by block, an index, plain RGB
  // and a named colour from a book.
  OdCmColor byLayer;
  byLayer.setColorMethod(OdCmEntityColor::kByLayer);
  OdCmColor byBlock;
  byBlock.setColorMethod(OdCmEntityColor::kByBlock);
  OdCmColor red;
  red.setColorIndex(1);
  OdCmColor rgb;
  rgb.setRGB(10, 20, 30);
  OdCmColor book;
  book.setRGB(1, 2, 3);
  book.setNames(OD_T("Moss"), OD_T("Garden"));
  const struct
  {
    // Only references are held; the colours are locals declared above and live longer than the
    // table.
    const OdCmColor& color;
    const char* text;
    bool white;
  } cases[] = {
      {byLayer, "ByLayer", true},
      {byBlock, "ByBlock", true},
      {red, "id: 1", false},
      {rgb, "rgb: (10, 20, 30)", false},
      {book, "Moss", false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    // The text comes from the kind of colour: "id: 1" for an index, the three parts for RGB, and
    // for a book colour its own name without that of the book. ByLayer and ByBlock have no colour
    // of their own and give white as their value.
    const ColorKey key = colorKeyOf(c.color);
    EXPECT_EQ(utf8(key.text), c.text);
    if (c.white)
    {
      EXPECT_EQ(key.colorRef(), 0xFFFFFFu);
    }
  }
  // Red sits in the lowest byte, then green, then blue.
  EXPECT_EQ(colorKeyOf(rgb).colorRef(), 10u + 256u * 20u + 65536u * 30u);
  // The parts 1, 2, 3 give 1 + 2 * 256 + 3 * 65536 = 197121, so the name does not affect the
  // number.
  EXPECT_EQ(colorKeyOf(book).colorRef(), 197121u);

  // Keys compare by all four parts, in a hash set and in the map's order.
  ColorKeys keys{colorKeyOf(rgb), colorKeyOf(rgb), colorKeyOf(book)};
  // Three keys go in, and the two equal RGB keys count as one.
  EXPECT_EQ(keys.size(), 2);
  ColorKey renamed = colorKeyOf(book);
  renamed.text = OD_T("Fern");
  // The numbers are the same as those of the book colour; the different text alone makes it
  // another key.
  EXPECT_FALSE(keys.contains(renamed));
  EXPECT_TRUE(colorKeyOf(book) < colorKeyOf(rgb));

  // This line belongs to no drawing, and its key can still be read.
  OdDbLinePtr line = OdDbLine::createObject();
  line->setColor(rgb);
  EXPECT_EQ(entityColorKey(line.get()), colorKeyOf(rgb));
}

TEST(SelectionKeys, SearchTextRules)
{
  using O = SearchText;
  // Each row is one call: text, search, flags and the answer. Ignored blanks and punctuation are
  // dropped from the text but not from the search, so "A B" no longer finds "A B". For the word
  // tests each occurrence is tried until one fits: in "soak oak" the first is refused and the
  // second taken. When several word flags are set, one that fits is enough: "oaks" passes as a
  // prefix though it is no whole word.
  const struct
  {
    const char* text;
    const char* search;
    int flags;
    bool match;
  } cases[] = {
      {"Old oak tree", "OAK", 0, true},
      {"Old oak tree", "OAK", O::MatchCase, false},
      {"Old oak tree", "oak", O::MatchCase, true},
      {"Old oak tree", "", 0, false},
      {"oak", "oak tree", 0, false},
      {"o.a,k", "oak", O::IgnorePunctuation, true},
      {"o.a,k", "oak", 0, false},
      {"a \"b\"-c;d!e?", "abcde", O::IgnorePunctuation | O::IgnoreWhiteSpaces, true},
      {"A B", "AB", O::IgnoreWhiteSpaces, true},
      {"A\tB\r\nC", "ABC", O::IgnoreWhiteSpaces, true},
      {"A B", "A B", O::IgnoreWhiteSpaces, false},
      // Whole words: the whole text, at the start, at the end, inside.
      {"oak", "oak", O::WholeWords, true},
      {"oak tree", "oak", O::WholeWords, true},
      {"oaks tree", "oak", O::WholeWords, false},
      {"red oak", "oak", O::WholeWords, true},
      {"red soak", "oak", O::WholeWords, false},
      {"red oak tree", "oak", O::WholeWords, true},
      {"red oaky tree", "oak", O::WholeWords, false},
      // A rejected occurrence, then an accepted one.
      {"soak oak", "oak", O::WholeWords, true},
      {"oaks oak", "oak", O::WholeWords, true},
      // Prefix: begins a longer word.
      {"oaks", "oak", O::MatchPrefix, true},
      {"oak", "oak", O::MatchPrefix, false},
      {"oak tree", "oak", O::MatchPrefix, false},
      {"red oaks here", "oak", O::MatchPrefix, true},
      {"red oak here", "oak", O::MatchPrefix, false},
      {"red oaks", "oak", O::MatchPrefix, true},
      {"soaks", "oak", O::MatchPrefix, false},
      // Suffix: ends a longer word.
      {"soak", "oak", O::MatchSuffix, true},
      {"oak", "oak", O::MatchSuffix, false},
      {"red soak here", "oak", O::MatchSuffix, true},
      {"red oak here", "oak", O::MatchSuffix, false},
      {"soaks", "oak", O::MatchSuffix, false},
      // Any chosen test takes it.
      {"oaks", "oak", O::WholeWords | O::MatchSuffix, false},
      {"oaks", "oak", O::WholeWords | O::MatchPrefix, true},
      {"soak soaks", "OAK", O::MatchSuffix, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.text) + " / " + c.search + " / " + std::to_string(c.flags));
    // The table keeps the flags as an int, since it combines them with a bitwise or; they become
    // SearchOptions again here.
    EXPECT_EQ(matchesSearchText(QString::fromUtf8(c.text), QString::fromUtf8(c.search),
                                SearchText::SearchOptions(c.flags)),
              c.match);
  }
}

// Six model space entities are kept by id in m_ids, and the tests name them by their index there,
// so the order of the appends in SetUp matters. Further entities go where the algorithms must not
// look.
class SelectionAlgosTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    OdDbLayerTablePtr layers = m_pDb->getLayerTableId().safeOpenObject(OdDb::kForWrite);
    // These layers must exist before an entity can be put on them by name.
    for (const OdChar* name : {OD_T("Paving"), OD_T("Lawn")})
    {
      OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
      layer->setName(name);
      layers->add(layer);
    }
    // 0 Paving, 1 Paving (invisible), 2 Lawn, 3 "0", 4 text, 5 attribute definition (a text class).
    m_ids.append(add(line(), OD_T("Paving")));
    OdDbLinePtr hidden = line();
    // The algorithms pass this line over, while keepMembersWithoutKeys does look at it.
    hidden->setVisibility(OdDb::kInvisible);
    m_ids.append(add(hidden, OD_T("Paving")));
    m_ids.append(add(line(), OD_T("Lawn")));
    m_ids.append(add(line(), OD_T("0")));
    OdDbTextPtr text = OdDbText::createObject();
    text->setDatabaseDefaults(m_pDb);
    text->setTextString(OD_T("Old oak"));
    // No layer is given, so the text stays on the default layer "0", as does the attribute
    // definition below.
    m_ids.append(add(text));
    OdDbAttributeDefinitionPtr attdef = OdDbAttributeDefinition::createObject();
    attdef->setDatabaseDefaults(m_pDb);
    attdef->setTextString(OD_T("oak label"));
    m_ids.append(add(attdef));

    // Never visited: a block's contents and paper space.
    OdDbBlockTablePtr blocks = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(OD_T("Bench"));
    blocks->add(block);
    OdDbLinePtr inBlock = line();
    block->appendOdDbEntity(inBlock);
    // The layer is one the tests count. If the block or paper space were visited, Paving would
    // show up to 3 instead of 1.
    ASSERT_EQ(inBlock->setLayer(OD_T("Paving")), eOk);
    OdDbBlockTableRecordPtr paper = m_pDb->getPaperSpaceId().safeOpenObject(OdDb::kForWrite);
    OdDbLinePtr onPaper = line();
    paper->appendOdDbEntity(onPaper);
    ASSERT_EQ(onPaper->setLayer(OD_T("Paving")), eOk);
  }
  OdDbLinePtr line()
  {
    OdDbLinePtr l = OdDbLine::createObject();
    l->setDatabaseDefaults(m_pDb);
    l->setEndPoint(OdGePoint3d(1, 1, 0));
    return l;
  }
  // Appends to model space and hands back the id. The layer is set by name after the append, when
  // the entity belongs to the drawing that has the layer. The space is closed again on return.
  OdDbObjectId add(OdDbEntity* entity, const OdChar* layer = nullptr)
  {
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    const OdDbObjectId id = space->appendOdDbEntity(entity);
    if (layer)
    {
      EXPECT_EQ(entity->setLayer(layer), eOk);
    }
    return id;
  }
  // Indexes of the set's members among m_ids, in the set's order.
  std::vector<int> members(const OdDbSelectionSet* set) const
  {
    std::vector<int> out;
    // An id that is not in m_ids shows up as 6, one past the last index, and so makes the
    // comparison fail.
    for (const OdDbObjectId& id : set->objectIdArray())
      out.push_back(int(std::find(m_ids.begin(), m_ids.end(), id) - m_ids.begin()));
    return out;
  }
  // Members are appended in the order given, which the tests on order rely on.
  OdDbSelectionSetPtr setOf(std::initializer_list<int> indexes) const
  {
    OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(m_pDb);
    for (int i : indexes)
      set->append(m_ids[i]);
    return set;
  }

  // Comes before the drawing and the ids, so it is there when they are made and still there when
  // they go.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  OdDbObjectIdArray m_ids;
};

TEST_F(SelectionAlgosTest, InformationCountsVisibleModelSpaceEntitiesOnly)
{
  CreateLayerInfoForSelectionAlgo layers;
  ASSERT_TRUE(traverseModelSpace(m_pDb, &layers, OdDb::kForRead));
  std::map<std::string, OdUInt32> byName;
  // The names are copied into a sorted map of plain strings, so that the whole result can be
  // compared, and printed, in one step.
  for (const auto& entry : *layers.result())
    byName[utf8(entry.first)] = entry.second;
  // The 3 on layer "0" are the visible line, the text and the attribute definition.
  EXPECT_EQ(byName, (std::map<std::string, OdUInt32>{{"0", 3}, {"Lawn", 1}, {"Paving", 1}}))
      << "the invisible line, the block's line and paper space are not counted";

  CreateTypeInfoForSelectionAlgo types;
  ASSERT_TRUE(traverseModelSpace(m_pDb, &types, OdDb::kForRead));
  EXPECT_EQ(types.result()->size(), 3u);
  // The lines with index 0, 2 and 3; the invisible one is left out. With one text and one
  // attribute definition that makes 5 entities.
  EXPECT_EQ(types.result()->at(OdDbLine::desc()), 3u);
  EXPECT_EQ(types.result()->at(OdDbText::desc()), 1u);
  // Has a row of its own, though the class derives from the text class: counting goes by the exact
  // class.
  EXPECT_EQ(types.result()->at(OdDbAttributeDefinition::desc()), 1u);

  CreateColorInfoForSelectionAlgo colors;
  CreateLinetypeInfoForSelectionAlgo linetypes;
  CreateLineWeightInfoForSelectionAlgo weights;
  // The algorithms share one interface, so the same traversal serves all three, one after the
  // other.
  for (ITraverseAlgo* algo : std::initializer_list<ITraverseAlgo*>{&colors, &linetypes, &weights})
    ASSERT_TRUE(traverseModelSpace(m_pDb, algo, OdDb::kForRead));
  EXPECT_EQ(colors.result()->size(), 1u);
  EXPECT_EQ(utf8(colors.result()->begin()->first.text), "ByLayer");
  // No entity was given a linetype of its own, so all 5 visible ones fall into a single row.
  EXPECT_EQ(linetypes.result()->begin()->second, 5u);
  EXPECT_EQ(weights.result()->begin()->first, OdDb::kLnWtByLayer);

  // Over a selection: only its members, invisible ones passed over.
  OdDbSelectionSetPtr set = setOf({0, 1, 2});
  CreateLayerInfoForSelectionAlgo selected;
  ASSERT_TRUE(traverseSelectedEntities(set, &selected, OdDb::kForRead));
  EXPECT_EQ(selected.result()->size(), 2u);
}

TEST_F(SelectionAlgosTest, SelectAlgorithmsAppendMatchingVisibleEntities)
{
  OdDbSelectionSetPtr set = setOf({3});
  SelectByLayerAlgo byLayer(set, NameKeys{OD_T("Paving"), OD_T("Lawn")});
  ASSERT_TRUE(traverseModelSpace(m_pDb, &byLayer, OdDb::kForRead));
  EXPECT_EQ(members(set), (std::vector<int>{3, 0, 2})) << "appended after the selection; the invisible one left out";
  EXPECT_EQ(byLayer.appended(), 2u);

  // Classes by identity: the text row takes no attribute definition.
  OdDbSelectionSetPtr texts = OdDbSelectionSet::createObject(m_pDb);
  SelectByTypesAlgo byType(texts, TypeKeys{OdDbText::desc()});
  ASSERT_TRUE(traverseModelSpace(m_pDb, &byType, OdDb::kForRead));
  EXPECT_EQ(members(texts), (std::vector<int>{4}));
  OdDbSelectionSetPtr sample = OdDbSelectionSet::createObject(m_pDb);
  SelectBySampleTypeAlgo bySample(sample, OdDbAttributeDefinition::desc());
  ASSERT_TRUE(traverseModelSpace(m_pDb, &bySample, OdDb::kForRead));
  // The sample's class is compared in the same exact way, so the plain text stays out.
  EXPECT_EQ(members(sample), (std::vector<int>{5}));

  // Text: derived classes are searched too; an empty search takes nothing.
  OdDbSelectionSetPtr found = OdDbSelectionSet::createObject(m_pDb);
  // Without MatchCase, "OAK" finds both "Old oak" and "oak label".
  SelectByTextAlgo byText(found, OD_T("OAK"), SearchText::SearchOptions());
  ASSERT_TRUE(traverseModelSpace(m_pDb, &byText, OdDb::kForRead));
  EXPECT_EQ(members(found), (std::vector<int>{4, 5}));
  OdDbSelectionSetPtr none = OdDbSelectionSet::createObject(m_pDb);
  SelectByTextAlgo empty(none, OdString(), SearchText::SearchOptions());
  ASSERT_TRUE(traverseModelSpace(m_pDb, &empty, OdDb::kForRead));
  // An empty search matches no text, so it does not end up selecting everything.
  EXPECT_EQ(none->numEntities(), 0u);

  OdDbSelectionSetPtr all = OdDbSelectionSet::createObject(m_pDb);
  SelectAllAlgo selectAll(all);
  ASSERT_TRUE(traverseModelSpace(m_pDb, &selectAll, OdDb::kForRead));
  // Index 1 is missing because even the algorithm that takes everything passes over invisible
  // entities.
  EXPECT_EQ(members(all), (std::vector<int>{0, 2, 3, 4, 5}));
  OdDbSelectionSetPtr inverse = OdDbSelectionSet::createObject(m_pDb);
  // Takes what is not in the given set: 0 and 4 are excluded, and 1 is left out as invisible.
  InverseSelectionIdsAlgo invert(inverse, QSet<OdDbStub*>{m_ids[0], m_ids[4]});
  ASSERT_TRUE(traverseModelSpace(m_pDb, &invert, OdDb::kForRead));
  EXPECT_EQ(members(inverse), (std::vector<int>{2, 3, 5}));
}

// A multiline text is searched as it reads, without its format codes: a
// code is no text, and a paragraph break parts two words.
TEST_F(SelectionAlgosTest, MultilineTextsAreSearchedWithoutTheirFormatCodes)
{
  OdDbMTextPtr note = OdDbMText::createObject();
  note->setDatabaseDefaults(m_pDb);
  // Reads as "Oak tree" and, in a new paragraph, "wood". The font code and the braces only format
  // the word Oak.
  note->setContents(OD_T("{\\fArial|b1;Oak} tree\\Pwood"));
  const OdDbObjectId id = add(note);
  using O = SearchText;
  // "TREE" is found as a whole word only if the paragraph break separates it from "wood". "FARIAL"
  // and "ARIAL" occur in the font code alone and must not be found, and "OAK TREE" spans the
  // closing brace.
  const struct
  {
    const char* search;
    int flags;
    bool found;
  } cases[] = {
      {"TREE", O::WholeWords, true},
      {"FARIAL", 0, false},
      {"OAK TREE", 0, true},
      {"ARIAL", 0, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.search);
    OdDbSelectionSetPtr found = OdDbSelectionSet::createObject(m_pDb);
    SelectByTextAlgo byText(found, OdString(c.search), SearchText::SearchOptions(c.flags));
    ASSERT_TRUE(traverseModelSpace(m_pDb, &byText, OdDb::kForRead));
    // The drawing holds other texts with "oak" in them, so only the note's own membership is asked
    // for.
    EXPECT_EQ(found->isMember(id), c.found);
    // The same search is then run the other way round: a set holding only the note loses it
    // exactly when the search finds it.
    OdDbSelectionSetPtr held = OdDbSelectionSet::createObject(m_pDb);
    held->append(id);
    UnselectByTextAlgo unselect(held, OdString(c.search), SearchText::SearchOptions(c.flags));
    ASSERT_TRUE(traverseSelectedEntities(held, &unselect, OdDb::kForRead));
    EXPECT_EQ(unselect.apply(), c.found ? 1u : 0u);
  }
}

TEST_F(SelectionAlgosTest, UnselectAlgorithmsRemoveOnlyMatches)
{
  OdDbSelectionSetPtr set = setOf({0, 1, 2, 3, 4, 5});
  UnselectByLayerAlgo byLayer(set, NameKeys{OD_T("Paving")});
  ASSERT_TRUE(traverseSelectedEntities(set, &byLayer, OdDb::kForRead));
  // The traversal walks this very set, so matches are only noted on the way and leave it in apply,
  // which returns how many went.
  EXPECT_EQ(set->numEntities(), 6u) << "nothing leaves before apply";
  EXPECT_EQ(byLayer.apply(), 1u);
  EXPECT_EQ(members(set), (std::vector<int>{1, 2, 3, 4, 5})) << "the invisible Paving line stays";

  UnselectByTextAlgo byText(set, OD_T("oak"), SearchText::WholeWords);
  ASSERT_TRUE(traverseSelectedEntities(set, &byText, OdDb::kForRead));
  byText.apply();
  // "Old oak" and "oak label" both hold oak as a whole word, so 4 and 5 leave.
  EXPECT_EQ(members(set), (std::vector<int>{1, 2, 3}));

  // The keep-pass: every member whose key is not chosen, invisible ones included.
  OdDbSelectionSetPtr kept = keepMembersWithoutKeys<LayerKeyReader>(set, NameKeys{OD_T("Paving")});
  EXPECT_EQ(members(kept), (std::vector<int>{2, 3}));
}

TEST_F(SelectionAlgosTest, MembersThatAreNoEntitiesOrErasedArePassedOver)
{
  OdDbSelectionSetPtr set = setOf({0, 2});
  // A layer table is an object of the drawing but no entity, so it has no layer to read.
  set->append(m_pDb->getLayerTableId());
  OdDbEntityPtr(m_ids[2].safeOpenObject(OdDb::kForWrite))->erase();
  CreateLayerInfoForSelectionAlgo info;
  EXPECT_TRUE(traverseSelectedEntities(set, &info, OdDb::kForRead));
  EXPECT_EQ(info.result()->size(), 1u);
  OdDbSelectionSetPtr kept = keepMembersWithoutKeys<LayerKeyReader>(set, NameKeys{OD_T("Lawn")});
  // Neither the erased line nor the table is carried over into the kept set, although neither was
  // chosen by its key.
  EXPECT_EQ(members(kept), (std::vector<int>{0}));
}

TEST(DimensionClassCounts, CountsSelectsAndDeselectsByClassInTheOrderMet)
{
  OdDbRuntimeScope runtime;
  OdDbDatabasePtr pDb = runtime.services().createDatabase(true, OdDb::kMetric);
  // Stays open for write while the lambda appends, and is released below before the drawing is
  // counted.
  OdDbBlockTableRecordPtr space = pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  auto add = [&](OdDbEntity* e) {
    e->setDatabaseDefaults(pDb);
    return space->appendOdDbEntity(e);
  };
  const OdDbObjectId r1 = add(OdDbRotatedDimension::createObject());
  const OdDbObjectId a1 = add(OdDbAlignedDimension::createObject());
  const OdDbObjectId line = add(OdDbLine::createObject());
  const OdDbObjectId r2 = add(OdDbRotatedDimension::createObject());
  const OdDbObjectId rad = add(OdDbRadialDimension::createObject());
  space.release();
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(pDb);
  // One of the two rotated dimensions is selected, along with a line, which is no dimension and
  // must not get a row.
  set->append(r2);
  set->append(line);

  // Without a drawing or without a selection there is nothing to count, and the result has no
  // rows.
  EXPECT_TRUE(countDimensionsByClass(nullptr, set).rows.empty());
  EXPECT_TRUE(countDimensionsByClass(pDb, nullptr).rows.empty());
  DimensionClassCounts counts = countDimensionsByClass(pDb, set);
  EXPECT_TRUE(counts.completed);
  ASSERT_EQ(counts.rows.size(), 3u);
  // Rows stand in the order in which each class is first met in model space: rotated, aligned,
  // radial. The second rotated dimension raises the count of row 0 and adds no row.
  EXPECT_EQ(counts.rows[0].cls, OdDbRotatedDimension::desc());
  EXPECT_EQ(counts.rows[1].cls, OdDbAlignedDimension::desc());
  EXPECT_EQ(counts.rows[2].cls, OdDbRadialDimension::desc());
  EXPECT_EQ(counts.rows[0].count, 2u);
  EXPECT_EQ(counts.rows[0].selected, 1u);
  EXPECT_EQ(counts.find(OdDbAlignedDimension::desc())->selected, 0u);
  // A class without a row gives null, so a caller must check the result of find before using it.
  EXPECT_EQ(counts.find(OdDbLine::desc()), nullptr);

  // The aligned class reaches the rotated dimensions, which derive from it.
  EXPECT_FALSE(selectDimensionsOfClasses(pDb, {}, set));
  // An empty list of classes is refused with false. With the aligned class, r1 and a1 join r2 and
  // the line, which makes 4; the radial dimension stays out.
  EXPECT_TRUE(selectDimensionsOfClasses(pDb, {OdDbAlignedDimension::desc()}, set));
  EXPECT_EQ(set->numEntities(), 4u);
  EXPECT_TRUE(set->isMember(r1) && set->isMember(a1) && !set->isMember(rad));
  EXPECT_TRUE(selectDimensionsOfClasses(pDb, {OdDbAlignedDimension::desc()}, set));
  EXPECT_EQ(set->numEntities(), 4u) << "nothing twice";
  // Works downwards only: the rotated class takes out r1 and r2, but not a1, whose class is its
  // base. The line is not touched either, so 2 members remain.
  EXPECT_TRUE(deselectDimensionsOfClasses(pDb, {OdDbRotatedDimension::desc()}, set));
  EXPECT_EQ(set->numEntities(), 2u);
  EXPECT_TRUE(set->isMember(a1) && set->isMember(line));

  // A leading AcDb or OdDb is cut off for display, and a name without such a prefix stays as it
  // is.
  EXPECT_EQ(utf8(classDisplayName(OD_T("AcDbRotatedDimension"))), "RotatedDimension");
  EXPECT_EQ(utf8(classDisplayName(OD_T("OdDbArcDimension"))), "ArcDimension");
  EXPECT_EQ(utf8(classDisplayName(OD_T("Dimension"))), "Dimension");
}

} // namespace
