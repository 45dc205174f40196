// The override set of a dimension read from its extended data, the removal
// of one override, and the dimension modes.
#include "kvnDimOverrideData.h"
#include "kvnDimensionPropFixture.h"

#include "OdResBuf.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kvn::drafttools::dimensions;

namespace {

// One item of a chain: a code with a number, a real or a text.
struct Item
{
  int code;
  enum Kind
  {
    Int,
    Real,
    Text
  } kind;
  // Holds the value of both number kinds. An integer is stored as a double here and cast back to
  // OdInt16 in chainOf, so an Int item has to fit into 16 bits.
  double number;
  // Null unless the kind is Text, and chainOf reads it for that kind alone. The items point at
  // string literals, so nothing has to be freed.
  const char* text;
};
Item I(int code, int value) { return {code, Item::Int, double(value), nullptr}; }
Item R(int code, double value) { return {code, Item::Real, value, nullptr}; }
Item S(int code, const char* text) { return {code, Item::Text, 0.0, text}; }

// Links the items in the order given and returns the first one, which keeps the rest reachable. An
// empty vector gives a null pointer, so a caller with nothing to write has to skip the call.
OdResBufPtr chainOf(const std::vector<Item>& items)
{
  OdResBufPtr head, last;
  for (const Item& item : items)
  {
    // The type of the second argument selects the newRb overload, and with it the kind of value
    // the item carries. Without the cast to OdInt16 an integer item would be made as a real.
    OdResBufPtr rb = item.kind == Item::Int    ? OdResBuf::newRb(item.code, OdInt16(item.number))
                     : item.kind == Item::Real ? OdResBuf::newRb(item.code, item.number)
                                               : OdResBuf::newRb(item.code, OdString(item.text));
    if (head.isNull())
      head = rb;
    else
      last->setNext(rb);
    last = rb;
  }
  return head;
}

// A sorted vector lets a test compare the codes with a plain list, whatever order the set iterates
// in. The expected lists therefore have to be written in ascending order.
std::vector<int> sorted(const DimOverrideSet& set)
{
  std::vector<int> out(set.begin(), set.end());
  std::sort(out.begin(), out.end());
  return out;
}

// The "ACAD" items of an object as (code, text of the value).
std::vector<std::pair<int, QString>> acadItems(const OdDbObject* pObject)
{
  std::vector<std::pair<int, QString>> out;
  // The smart pointer to the head keeps the chain alive while the loop walks it with raw pointers.
  const OdResBufPtr head = pObject->xData(OD_T("ACAD"));
  for (const OdResBuf* rb = head.get(); rb; rb = rb->nextPtr())
    out.emplace_back(rb->restype(), rb->dataKind() == OdResBuf::kStringValue ? rb->getString().toQString()
                                                                             : QString::number(rb->getDouble()));
  return out;
}

// Adds to the shared fixture one rotated dimension whose extended data the tests write by hand, so
// they can also read lists that an ordinary edit would not produce.
class DimOverrideDataTest : public DimensionPropTest
{
protected:
  void SetUp() override
  {
    DimensionPropTest::SetUp();
    // Extended data is filed under an application name registered in the drawing, so both names
    // are registered before a test attaches any.
    db()->newRegApp(OD_T("ACAD"));
    db()->newRegApp(OD_T("ACAD_DSTYLE_DIMTALN"));
    m_id = addRotated();
  }
  void setAcad(const std::vector<Item>& items)
  {
    // The pointer closes the dimension when the helper returns, so the next dim() or writable()
    // call finds it free. setXData replaces the data of the application named in the leading 1001
    // item and leaves that of other applications alone.
    OdDbDimensionPtr p = writable(m_id);
    p->setXData(chainOf(items));
  }
  void setTaln()
  {
    OdDbDimensionPtr p = writable(m_id);
    // DIMTALN is kept outside the DSTYLE list, under an application name of its own, as the code
    // 392 followed by its value.
    p->setXData(chainOf({S(1001, "ACAD_DSTYLE_DIMTALN"), I(1070, 392), I(1070, 1)}));
  }
  OdDbObjectId m_id;
};


// Wraps code and value pairs in the frame of an override list. Two items, 77 and 1, become six:
// the application name, the marker, the opening brace, the pair and the closing brace. With close
// false the chain ends after the last pair, as a truncated list would.
std::vector<Item> list(std::initializer_list<Item> pairs, bool close = true, const char* marker = "DSTYLE")
{
  std::vector<Item> items = {S(1001, "ACAD"), S(1000, marker), S(1002, "{")};
  items.insert(items.end(), pairs);
  if (close)
    items.push_back(S(1002, "}"));
  return items;
}

TEST_F(DimOverrideDataTest, TheSetHoldsTheCodesOfTheListAndDimtaln)
{
  const struct
  {
    const char* name;
    std::vector<Item> acad;
    bool taln;
    // In ascending order, because the result is compared after sorted(). In the first row the
    // items 77, 1, 40, 2.5 are read as two pairs, so 77 and 40 are codes while 1 and 2.5 are
    // values.
    std::vector<int> codes;
  } cases[] = {
      {"the values are not codes", list({I(1070, 77), I(1070, 1), I(1070, 40), R(1040, 2.5)}), false, {40, 77}},
      {"marker in lower case", list({I(1070, 77), I(1070, 1)}, true, "dstyle"), false, {77}},
      {"DIMTALN alone", {}, true, {392}},
      {"DIMTALN with a list", list({I(1070, 40), R(1040, 2.0)}), true, {40, 392}},
      {"cut before the brace", {S(1001, "ACAD"), S(1000, "DSTYLE")}, false, {}},
      {"cut before the closing brace", list({I(1070, 77), I(1070, 1), I(1070, 40)}, false), false, {40, 77}},
      {"a text where a code is due ends the list", list({I(1070, 77), I(1070, 1), S(1000, "x"), I(1070, 40)}),
       false, {77}},
      {"a real where a code is due ends the list", list({R(1040, 40.0), I(1070, 1), I(1070, 77), I(1070, 1)}),
       false, {}},
      {"other items before the marker", {S(1001, "ACAD"), S(1000, "note"), I(1070, 5), S(1000, "DSTYLE"),
                                         S(1002, "{"), I(1070, 271), I(1070, 3), S(1002, "}")},
       false, {271}},
      {"no brace after the marker", {S(1001, "ACAD"), S(1000, "DSTYLE"), I(1070, 77), I(1070, 1)}, false, {}},
  };
  for (const auto& c : cases)
  {
    {
      // A chain that holds just the application name removes that application's data. Both are
      // cleared here so that a row does not see what the row before it wrote, and the block closes
      // the dimension before the helpers open it again.
      OdDbDimensionPtr p = writable(m_id);
      p->setXData(OdResBuf::newRb(1001, OD_T("ACAD")));
      p->setXData(OdResBuf::newRb(1001, OD_T("ACAD_DSTYLE_DIMTALN")));
    }
    // An empty list stands for no ACAD data at all; chainOf would return null for it.
    if (!c.acad.empty())
      setAcad(c.acad);
    if (c.taln)
      setTaln();
    EXPECT_EQ(sorted(readDimOverrideSet(dim(m_id))), c.codes) << c.name;
  }
  EXPECT_TRUE(readDimOverrideSet(nullptr).empty());
}

TEST_F(DimOverrideDataTest, AValueOfTheWrongKindLeavesTheStylesValueAndAWholeDescription)
{
  // Taken before any override exists, so this is the value the dimension gets from its style.
  const OdUInt16 styleTad = dim(m_id)->dimtad();
  setAcad(list({I(1070, 77), S(1000, "above"), I(1070, 40), R(1040, 2.0)}));
  // DIMTAD is an integer and the list offers a text for it, so the style's value shows through.
  // The pair after it is still read, which gives the scale of 2.
  EXPECT_EQ(dim(m_id)->dimtad(), styleTad);
  EXPECT_DOUBLE_EQ(dim(m_id)->dimscale(), 2.0);
  EXPECT_DOUBLE_EQ(dim(m_id)->effectiveDimVars().scale, 2.0);
  // The set is collected from the codes alone, so 77 counts as overridden even though its value
  // could not be used.
  EXPECT_EQ(sorted(readDimOverrideSet(dim(m_id))), (std::vector<int>{40, 77}));
  EXPECT_FALSE(element(m_id, "alternate_unit_tolerance_zero_suppression_0_inches").isNull());
}

TEST_F(DimOverrideDataTest, AVariableIsOverriddenByItsShortName)
{
  // These are the codes of tad, scale and taln. The short name is turned into its group code
  // first, and the code is then looked for in the set.
  const DimOverrideSet codes = {77, 40, 392};
  EXPECT_TRUE(isDimVarOverridden(codes, OD_T("tad")));
  EXPECT_TRUE(isDimVarOverridden(codes, OD_T("scale")));
  EXPECT_TRUE(isDimVarOverridden(codes, OD_T("taln")));
  EXPECT_FALSE(isDimVarOverridden(codes, OD_T("TAD"))) << "the table is looked up as written";
  EXPECT_FALSE(isDimVarOverridden(codes, OD_T("clrd")));
  // A name the table lacks has the code 0, which is not in the set, so it counts as not
  // overridden.
  EXPECT_FALSE(isDimVarOverridden(codes, OD_T("nothing")));
  EXPECT_FALSE(isDimVarOverridden(DimOverrideSet(), OD_T("tad")));
}

TEST_F(DimOverrideDataTest, RemovingAnOverrideWritesBackOnlyAWellFormedList)
{
  const struct
  {
    const char* name;
    std::vector<Item> acad;
    const char* shortName;
    bool result;
    std::vector<int> after;  // the codes read afterwards
  } cases[] = {
      {"the pair whose value equals a code stays",
       list({I(1070, 277), I(1070, 2), I(1070, 271), I(1070, 277)}), "lunit", true, {271}},
      {"a pair twice goes twice", list({I(1070, 277), I(1070, 2), I(1070, 277), I(1070, 2)}), "lunit", true, {}},
      {"not in the set", list({I(1070, 271), I(1070, 2)}), "lunit", false, {271}},
      {"no closing brace", list({I(1070, 277), I(1070, 2), I(1070, 271), I(1070, 3)}, false), "lunit", false,
       {271, 277}},
      {"a name the table lacks", list({I(1070, 277), I(1070, 2)}), "nothing", false, {277}},
  };
  for (const auto& c : cases)
  {
    setAcad(c.acad);
    // A snapshot of the raw items, not just of the codes, so a refused removal is shown to leave
    // values and order alone too.
    const auto before = acadItems(dim(m_id));
    OdDbDimensionPtr p = writable(m_id);
    // In the first row the list is 277, 2, 271, 277. Removing lunit, whose code is 277, drops the
    // first pair; the last 277 is the value of 271, so it stays and the set reads 271. Comparing
    // every item with the code would break the second pair apart.
    EXPECT_EQ(removeDimOverride(readDimOverrideSet(p), OdString(c.shortName), p), c.result) << c.name;
    EXPECT_EQ(sorted(readDimOverrideSet(p)), c.after) << c.name;
    if (!c.result)
    {
      EXPECT_EQ(acadItems(p), before) << c.name << ": untouched";
    }
  }
  // The other items of the chain stay where they were.
  setAcad({S(1001, "ACAD"), S(1000, "note"), S(1000, "DSTYLE"), S(1002, "{"), I(1070, 40), R(1040, 2.0),
           I(1070, 77), I(1070, 1), S(1002, "}"), S(1000, "after")});
  {
    OdDbDimensionPtr p = writable(m_id);
    EXPECT_TRUE(removeDimOverride(readDimOverrideSet(p), OD_T("scale"), p));
    const auto items = acadItems(p);
    // Ten items went in and the pair 40, 2.0 came out. The assertion stops the test before the
    // indexes below could run past the end.
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[1].second, QStringLiteral("note"));
    // Index 4 is the first item after the opening brace, now the code 77 that followed the removed
    // pair.
    EXPECT_EQ(items[4].first, 1070);
    EXPECT_EQ(items[7].second, QStringLiteral("after"));
  }
}

TEST_F(DimOverrideDataTest, RemovingDimtalnClearsItsDataWhenTheSetIsNotEmpty)
{
  setAcad(list({I(1070, 40), R(1040, 2.0)}));
  setTaln();
  {
    OdDbDimensionPtr p = writable(m_id);
    // The set passed in names 40 alone, yet the data under the DIMTALN application is cleared.
    // What matters for this variable is that the set is not empty.
    EXPECT_TRUE(removeDimOverride({40}, OD_T("taln"), p)) << "392 need not be in the set";
    EXPECT_TRUE(p->xData(OD_T("ACAD_DSTYLE_DIMTALN")).isNull());
    EXPECT_EQ(sorted(readDimOverrideSet(p)), std::vector<int>{40});
  }
  // The block above removed the data, so it is written again for the calls that have to refuse.
  setTaln();
  {
    OdDbDimensionPtr p = writable(m_id);
    EXPECT_FALSE(removeDimOverride(DimOverrideSet(), OD_T("taln"), p));
    EXPECT_FALSE(p->xData(OD_T("ACAD_DSTYLE_DIMTALN")).isNull());
    EXPECT_FALSE(removeDimOverride({392}, OD_T("taln"), nullptr));
    EXPECT_FALSE(removeDimOverride({392}, OdString(), p));
  }
}

TEST_F(DimOverrideDataTest, ModeTextsBothWaysAndTheModeOfARotation)
{
  // The position of a name is the number of its mode, which the two functions tested below return:
  // 0 aligned, 1 horizontal, 2 vertical, 3 rotated.
  const OdArray<OdString> names = dimensionModeNames();
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], OdString(OD_T("Aligned")));
  EXPECT_EQ(names[3], OdString(OD_T("Rotated")));
  // Names match in any case, and a text that is no mode, such as "Diagonal", falls back to 0.
  const std::pair<const OdChar*, int> texts[] = {{OD_T("Aligned"), 0}, {OD_T("aligned"), 0}, {OD_T(""), 0},
                                                 {OD_T("HORIZONTAL"), 1}, {OD_T("Vertical"), 2},
                                                 {OD_T("rotated"), 3}, {OD_T("Diagonal"), 0}};
  for (const auto& t : texts)
    EXPECT_EQ(dimensionModeFromName(t.first), t.second) << OdString(t.first).toQString().toStdString();
  // Angles are in radians and compared with a small tolerance: 5e-11 still counts as horizontal,
  // and 1.5707963268 as vertical. They are not reduced to a half turn, so pi and minus pi/2 are
  // plain rotations.
  const std::pair<double, int> rotations[] = {{0.0, 1},     {5e-11, 1},        {-5e-11, 1},
                                              {1.5707963268, 2}, {1.5707963267948966, 2},
                                              {-1.5707963267948966, 3}, {3.141592653589793, 3}, {0.3, 3}};
  for (const auto& r : rotations)
    EXPECT_EQ(dimensionModeOfRotation(r.first), r.second) << r.first;
  EXPECT_EQ(dimensionModeOf(dim(addAligned())), 0);
  // A rotated dimension can also be cast to the aligned class, so the rotated kind has to be
  // tested first; otherwise this would give 0.
  EXPECT_EQ(dimensionModeOf(dim(addRotated(0.3))), 3) << "a rotated dimension is not taken for an aligned one";
}

} // namespace
