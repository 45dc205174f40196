// The smart selection dialog driven as the dialog host drives it: its page,
// the edits, the filters with their grids, the buttons and the saved choices.
#include "kvnSmartSelectFixture.h"

#include "kvnSmartSelectFilters.h"

#include "OdCmColor.h"

namespace {

using namespace kvnSmartSelectTesting;

// Adds a reader for grid columns to the shared fixture, so that a test can compare a whole column
// with one list.
class SmartDialogTest : public SmartSelectTest
{
protected:
  // The grid rows of the current page: the value cells' texts by row.
  static QStringList column(const QList<PageElement>& page, const QString& cell)
  {
    // The bracket is part of the match, so only indexed cells are taken and the grid element
    // itself is not. Values come in page order, which makes the position in the result the row
    // number.
    QStringList out;
    for (const PageElement& e : page)
      if (e.name.startsWith(cell + QLatin1Char('[')))
        out << e["Value"];
    return out;
  }
};

TEST_F(SmartDialogTest, ThePageOfEachMethod)
{
  newDrawing();
  auto d = dialog();
  // The colour filter is current from the start, but no edit has counted its values yet. Tests
  // that choose a filter through cmb_filter leave this call out, because that edit does the
  // counting.
  d->refreshFilterData();
  // These nine elements open the page in this order. What follows them depends on the method, so
  // the checks below find it by its offset from the size of this list.
  const QStringList head = {QStringLiteral("cat_actions"),      QStringLiteral("btn_select_all"),
                            QStringLiteral("btn_unselect_all"), QStringLiteral("btn_select_inverse"),
                            QStringLiteral("btn_select_delete"), QStringLiteral("cat_methods"),
                            QStringLiteral("btn_add"),          QStringLiteral("btn_remove"),
                            QStringLiteral("cmb_method")};
  QList<PageElement> page = pageOf(d->source());
  EXPECT_EQ(namesOf(page).mid(0, head.size()), head);
  EXPECT_EQ(namesOf(page).value(head.size()), QStringLiteral("cmb_filter"));
  EXPECT_EQ(namesOf(page).value(head.size() + 1), QStringLiteral("color_filter_grid"));
  EXPECT_EQ(elementOf(page, QStringLiteral("cmb_method"))["Value"], QStringLiteral("Properies Only"));
  EXPECT_EQ(elementOf(page, QStringLiteral("cmb_filter"))["Value"], QStringLiteral("Color"));
  EXPECT_EQ(elementOf(page, QStringLiteral("btn_add"))["Value"], QStringLiteral("true"));
  EXPECT_EQ(elementOf(page, QStringLiteral("btn_remove"))["Value"], QStringLiteral("false"));
  EXPECT_EQ(elementOf(page, QStringLiteral("cat_actions"))["expandable"], QStringLiteral("false"));
  EXPECT_EQ(elementOf(page, QStringLiteral("btn_add"))["Path"], QStringLiteral("#selectsmartdialog#cat_methods"))
      << "under the methods' category";

  const struct
  {
    const char* method;
    const char* last;
  } methods[] = {{"Draw Polygon", "cmb_method_options"}, {"Select Curve", "cmb_method_options"},
                 {"Fence", "cmb_method"}, {"Entity Type Sample", "cmb_method"}};
  for (const auto& m : methods)
  {
    SCOPED_TRACE(m.method);
    // Set back to 0 in each round, so that a 12 left by the round before cannot satisfy the check.
    int action = 0;
    ASSERT_TRUE(edit(*d, QStringLiteral("cmb_method"), QString::fromLatin1(m.method), &action));
    EXPECT_EQ(action, 12);
    EXPECT_EQ(d->filter(), kFilterNone);
    page = pageOf(d->source());
    // The last element shows how far the page goes. The two methods with a sub-method end in its
    // combo box, and the other two end in the method's own, with no filter combo box or grid after
    // it.
    EXPECT_EQ(namesOf(page).last(), QLatin1String(m.last)) << "no filter section";
  }
  EXPECT_EQ(elementOf(pageOf(d->source()), QStringLiteral("cmb_method"))["Value"], QStringLiteral("Entity Type Sample"));
  // Leaving the properties method set the filter to none, and coming back sets it to Color rather
  // than to the one used before. The lower-case text is accepted because the parser ignores letter
  // case.
  ASSERT_TRUE(edit(*d, QStringLiteral("cmb_method"), QStringLiteral("properies only")));
  EXPECT_EQ(d->filter(), kFilterColor);
  // A refused edit returns false and leaves the record as it was, so the method is still the one
  // set above.
  EXPECT_FALSE(edit(*d, QStringLiteral("cmb_method"), QStringLiteral("Lasso")));
  EXPECT_EQ(d->data().method, kPropertiesOnly);
  EXPECT_FALSE(edit(*d, QStringLiteral("no_such_element")));
}

TEST_F(SmartDialogTest, TheActionButtonsAreEnabledWithASelection)
{
  newDrawing();
  auto d = dialog();
  const QStringList three = {QStringLiteral("btn_unselect_all"), QStringLiteral("btn_select_inverse"),
                             QStringLiteral("btn_select_delete")};
  for (const bool withSelection : {false, true})
  {
    // The same dialog is kept while the selection changes beneath it. Its page must therefore work
    // out the button states each time it is read, not once when the dialog is made.
    select(withSelection ? std::vector<int>{1} : std::vector<int>{});
    const QList<PageElement> page = pageOf(d->source());
    // Selecting everything makes sense with or without a selection, so this button is expected to
    // have an empty Enabled value in both rounds, not "true".
    EXPECT_EQ(elementOf(page, QStringLiteral("btn_select_all"))["Enabled"], QString());
    for (const QString& name : three)
      EXPECT_EQ(elementOf(page, name)["Enabled"], withSelection ? QStringLiteral("true") : QStringLiteral("false"))
          << name.toStdString();
  }
}

TEST_F(SmartDialogTest, AddAndRemoveResetTheSubMethodAndUntickOnlyOnAChange)
{
  newDrawing();
  select({0, 1});
  auto d = dialog();
  d->refreshFilterData();
  // The two cells act differently: the select cell ticks row 0, and the row cell makes row 1
  // current. Pressing Add while already in Add mode keeps the tick but moves the current row back
  // to 0.
  ASSERT_TRUE(edit(*d, QStringLiteral("color_filter_grid_select[0]")));
  ASSERT_TRUE(edit(*d, QStringLiteral("color_filter_grid_row[1]")));
  int action = 0;
  ASSERT_TRUE(edit(*d, QStringLiteral("btn_add"), QStringLiteral("true"), &action));
  EXPECT_EQ(d->data().ticked(kFilterColor), TickedRows{0}) << "the same mode keeps the ticks";
  EXPECT_EQ(action, 12);
  EXPECT_EQ(d->currentRow(), 0);

  ASSERT_TRUE(edit(*d, QStringLiteral("color_filter_grid_select[0]")));
  ASSERT_TRUE(edit(*d, QStringLiteral("btn_remove")));
  EXPECT_FALSE(d->data().addToWorkingSet);
  EXPECT_TRUE(d->data().ticked(kFilterColor).isEmpty());
  EXPECT_EQ(elementOf(pageOf(d->source()), QStringLiteral("btn_remove"))["Value"], QStringLiteral("true"));
  // Entities 0 and 1 share a colour, so the selection gives a single row with the count 2. The
  // other visible entities no longer count.
  EXPECT_EQ(column(pageOf(d->source()), QStringLiteral("color_filter_grid_count")), QStringList{QStringLiteral("2")})
      << "Remove mode counts the selection";

  ASSERT_TRUE(edit(*d, QStringLiteral("cmb_method"), QStringLiteral("Draw Polygon")));
  OdArray<OdString> choices, icons;
  // This call takes the element's full name with the prefix, whereas the edit helper is given the
  // short one.
  ASSERT_TRUE(d->getPropertyPossibleValues(OdString::fromQString(kPrefix + QStringLiteral("cmb_method_options")),
                                           choices, icons));
  // Remove mode offers three sub-methods, and Add mode, checked further down, offers all five.
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_EQ(choices[2], OdString(OD_T("Intersection Only")));
  // "Intersection Only" is at position 2 of this shortened list, but its number in the record's
  // own list is 4. A choice must therefore be turned into a number by its text, never by its
  // position.
  ASSERT_TRUE(edit(*d, QStringLiteral("cmb_method_options"), QStringLiteral("Intersection Only"), &action));
  EXPECT_EQ(d->data().subMethod, kIntersectionOnly);
  EXPECT_FALSE(edit(*d, QStringLiteral("cmb_method_options"), QStringLiteral("Around")));
  EXPECT_EQ(d->data().subMethod, kIntersectionOnly);
  // This press does change the mode, so the sub-method falls back to Inside, which is on offer in
  // Add mode.
  ASSERT_TRUE(edit(*d, QStringLiteral("btn_add"), QStringLiteral("true"), &action));
  EXPECT_EQ(d->data().subMethod, kInside);
  EXPECT_EQ(action, 12);
  ASSERT_TRUE(d->getPropertyPossibleValues(OdString::fromQString(kPrefix + QStringLiteral("cmb_method_options")),
                                           choices, icons));
  EXPECT_EQ(choices.size(), 5u);
  ASSERT_TRUE(d->getPropertyPossibleValues(OdString::fromQString(kPrefix + QStringLiteral("cmb_filter")), choices,
                                           icons));
  // There are eight filter names, but the list leaves one out. An edit to "None" is still
  // accepted, as a later test relies on.
  EXPECT_EQ(choices.size(), 7u) << "no None";
  ASSERT_TRUE(d->getPropertyPossibleValues(OdString::fromQString(kPrefix + QStringLiteral("cmb_method")), choices,
                                           icons));
  EXPECT_EQ(choices.size(), 5u);
  // A button has no list of values, so the call answers false for it.
  EXPECT_FALSE(d->getPropertyPossibleValues(OD_T("#selectsmartdialog#btn_add"), choices, icons));
}

TEST_F(SmartDialogTest, EachActionButtonWithItsRefresh)
{
  newDrawing();
  auto d = dialog();
  d->refreshFilterData();
  int action = 0;
  ASSERT_TRUE(edit(*d, QStringLiteral("btn_select_all"), QStringLiteral("true"), &action));
  // Five of the six entities are selected. Entity 3 lies on a hidden layer and is left out.
  EXPECT_EQ(sortedSelection(), (std::vector<int>{0, 1, 2, 4, 5}));
  EXPECT_EQ(action, 12);
  EXPECT_TRUE(didSelect());

  // Remove mode is set first so that the return to Add can be seen. Once nothing is selected,
  // there is nothing left to remove from.
  ASSERT_TRUE(edit(*d, QStringLiteral("btn_remove")));
  ASSERT_TRUE(edit(*d, QStringLiteral("btn_unselect_all")));
  EXPECT_TRUE(selected().empty());
  EXPECT_TRUE(d->data().addToWorkingSet) << "back to Add";

  // The inverse is taken among the visible entities 0, 1, 2, 4 and 5. With 1 and 2 selected it
  // gives 0, 4 and 5, and the hidden entity 3 does not join in.
  select({1, 2});
  ASSERT_TRUE(edit(*d, QStringLiteral("btn_select_inverse")));
  EXPECT_EQ(sortedSelection(), (std::vector<int>{0, 4, 5}));
  ASSERT_TRUE(edit(*d, QStringLiteral("btn_remove")));
  // With all visible entities selected the inverse is empty, which leads to the same state as
  // unselecting everything.
  select({0, 1, 2, 4, 5});
  ASSERT_TRUE(edit(*d, QStringLiteral("btn_select_inverse")));
  EXPECT_TRUE(selected().empty());
  EXPECT_TRUE(d->data().addToWorkingSet) << "an inverse that leaves nothing goes back to Add";

  // Starting from 0 shows that a refused press asks for no refresh: the edit returns false and
  // leaves the number untouched.
  action = 0;
  EXPECT_FALSE(edit(*d, QStringLiteral("btn_select_delete"), QStringLiteral("true"), &action)) << "nothing to delete";
  EXPECT_EQ(action, 0);
  select({1});
  ASSERT_TRUE(edit(*d, QStringLiteral("btn_remove")));
  // The erase asks the user's input object, which a dialog of its own lacks.
  EXPECT_FALSE(edit(*d, QStringLiteral("btn_select_delete")));
  EXPECT_FALSE(m_ids[1].isErased());
}

TEST_F(SmartDialogTest, GridRowsChecksAndTextEdits)
{
  newDrawing();
  auto d = dialog();
  ASSERT_TRUE(edit(*d, QStringLiteral("cmb_filter"), QStringLiteral("layer")));
  EXPECT_EQ(d->filter(), kFilterLayer);
  // A select cell works as a toggle. Rows 1 and 2 are ticked, then row 1 is edited again and drops
  // out, although the value passed the second time is "true".
  ASSERT_TRUE(edit(*d, QStringLiteral("layer_filter_grid_select[1]")));
  ASSERT_TRUE(edit(*d, QStringLiteral("layer_filter_grid_select[2]")));
  ASSERT_TRUE(edit(*d, QStringLiteral("layer_filter_grid_select[1]"), QStringLiteral("true")));
  EXPECT_EQ(d->data().ticked(kFilterLayer), TickedRows{2}) << "ticked twice is unticked; the value is not read";
  // Without an index the name points to no row, so the edit is refused.
  EXPECT_FALSE(edit(*d, QStringLiteral("layer_filter_grid_select")));
  ASSERT_TRUE(edit(*d, QStringLiteral("layer_filter_grid_count[0]")));
  // The row number is not checked against the grid. The drawing has three visible layers, rows 0
  // to 2, yet row 9 becomes current, and so none of the rows shown is marked as current.
  ASSERT_TRUE(edit(*d, QStringLiteral("layer_filter_grid_row[9]")));
  EXPECT_EQ(d->currentRow(), 9);
  QList<PageElement> page = pageOf(d->source());
  for (const PageElement& e : page)
  {
    if (e.name.startsWith(QLatin1String("layer_filter_grid_row[")))
    {
      EXPECT_EQ(e["IsCurrent"], QStringLiteral("false"));
    }
  }
  EXPECT_EQ(elementOf(page, QStringLiteral("layer_filter_grid_select[2]"))["Value"], QStringLiteral("true"));
  EXPECT_FALSE(edit(*d, QStringLiteral("cmb_filter"), QStringLiteral("Colour")));
  EXPECT_EQ(d->filter(), kFilterLayer);

  ASSERT_TRUE(edit(*d, QStringLiteral("cmb_filter"), QStringLiteral("Text")));
  ASSERT_TRUE(edit(*d, QStringLiteral("text_filter_search_text"), QStringLiteral("oak")));
  // Each flag sets or clears its own option and leaves the others alone. Whole words and ignore
  // whitespaces are both set, then the second is cleared, which leaves just WholeWords.
  ASSERT_TRUE(edit(*d, QStringLiteral("text_filter_whole_words_flag"), QStringLiteral("true")));
  ASSERT_TRUE(edit(*d, QStringLiteral("text_filter_ignore_whitespaces_flag"), QStringLiteral("true")));
  ASSERT_TRUE(edit(*d, QStringLiteral("text_filter_ignore_whitespaces_flag"), QStringLiteral("false")));
  // Flags take exactly "true" or "false". Unlike the method and filter names they are compared
  // with letter case, so "True" is refused just as "yes" is.
  EXPECT_FALSE(edit(*d, QStringLiteral("text_filter_match_case_flag"), QStringLiteral("yes")));
  EXPECT_FALSE(edit(*d, QStringLiteral("text_filter_match_case_flag"), QStringLiteral("True")));
  EXPECT_FALSE(edit(*d, QStringLiteral("text_filter_nothing"), QStringLiteral("true")));
  EXPECT_EQ(d->data().text.search, OdString(OD_T("oak")));
  EXPECT_EQ(int(d->data().text.options), int(SearchText::WholeWords));
  page = pageOf(d->source());
  // Cutting the list from text_filter to its end checks the order of the section and also that
  // nothing comes after it.
  EXPECT_EQ(namesOf(page).mid(namesOf(page).indexOf(QStringLiteral("text_filter"))),
            (QStringList{QStringLiteral("text_filter"), QStringLiteral("text_filter_search_text"),
                         QStringLiteral("text_filter_match_case_flag"), QStringLiteral("text_filter_whole_words_flag"),
                         QStringLiteral("text_filter_match_prefix_flag"),
                         QStringLiteral("text_filter_match_suffix_flag"),
                         QStringLiteral("text_filter_ignore_punctuation_flag"),
                         QStringLiteral("text_filter_ignore_whitespaces_flag")}));
  EXPECT_EQ(elementOf(page, QStringLiteral("text_filter"))["VisibleName"], QStringLiteral("Search Text Options"));
  EXPECT_EQ(elementOf(page, QStringLiteral("text_filter_search_text"))["Value"], QStringLiteral("oak"));
  EXPECT_EQ(elementOf(page, QStringLiteral("text_filter_whole_words_flag"))["Value"], QStringLiteral("true"));
  EXPECT_EQ(elementOf(page, QStringLiteral("text_filter_whole_words_flag"))["Path"],
            QStringLiteral("#selectsmartdialog#text_filter"));
}

TEST_F(SmartDialogTest, EachGridEmptyAndFilled)
{
  const struct
  {
    const char* filter;
    const char* stem;
    const char* valueCell;
    const char* emptyLabel;
    const char* emptyText;
    // Null skips the check, and an empty text does not. Entities without a hyperlink are counted
    // under an empty value, so "" is really expected there, while the order of the entity types is
    // left open.
    const char* firstValue;
  } grids[] = {
      {"Color", "color_filter_grid", "color_filter_grid_name", "color_filter_grid_info", "No colors found", "id: 1"},
      {"Hyperlink", "hyperlink_filter_grid", "hyperlink_filter_grid_hyperlink", "info", "No hyperlink found", ""},
      {"Layer", "layer_filter_grid", "layer_filter_grid_layer", "info", "No layers found", "0"},
      {"Linetype", "linetype_filter_grid", "linetype_filter_grid_linetype", "info", "No linetypes found", "ByLayer"},
      {"LineWeight", "lineweight_filter_grid", "lineweight_filter_grid_lineweight", "info", "No lineWeight found",
       "ByLayer"},
      {"Entity Type", "entitytype_filter_grid", "entitytype_filter_grid_type", "info", "No types found", nullptr},
  };
  // A new drawing without entities leaves each filter with nothing to count, so the first loop
  // sees the grids empty.
  ASSERT_TRUE(m_console->runScript({QStringLiteral("qnew")}));
  for (const auto& g : grids)
  {
    SCOPED_TRACE(g.filter);
    // A new dialog for each grid keeps the ticks, current row and counted values of one filter out
    // of the next.
    auto d = dialog();
    ASSERT_TRUE(edit(*d, QStringLiteral("cmb_filter"), QString::fromLatin1(g.filter)));
    const QList<PageElement> page = pageOf(d->source());
    const QStringList names = namesOf(page);
    // The next check reads the last element but one, so a shorter page has to stop the test here.
    ASSERT_GE(names.size(), 2);
    // The grid stays on the page even when it is empty. With no rows between them, the label comes
    // directly after it.
    EXPECT_EQ(names[names.size() - 2], QLatin1String(g.stem));
    const PageElement label = page.last();
    EXPECT_EQ(label.name, QLatin1String(g.emptyLabel));
    EXPECT_EQ(label["Path"], QString()) << "beside the grid";
    EXPECT_EQ(label["Value"], QLatin1String(g.emptyText));
    EXPECT_EQ(label["alignment"], QStringLiteral("center"));
    EXPECT_EQ(label["Enabled"], QStringLiteral("false"));
  }
  newDrawing();
  for (const auto& g : grids)
  {
    SCOPED_TRACE(g.filter);
    auto d = dialog();
    ASSERT_TRUE(edit(*d, QStringLiteral("cmb_filter"), QString::fromLatin1(g.filter)));
    const QList<PageElement> page = pageOf(d->source());
    const QString stem = QLatin1String(g.stem);
    // The count is the last cell of the last row. A grid with three rows must end in _count[2], so
    // an extra label or a missing row would show here.
    EXPECT_EQ(page.last().name, stem + QStringLiteral("_count[") + QString::number(column(page, stem + QStringLiteral("_count")).size() - 1) + QLatin1Char(']'))
        << "no empty label";
    const PageElement grid = elementOf(page, stem);
    EXPECT_EQ(grid["Type"], QStringLiteral("grid"));
    EXPECT_EQ(grid["VisibleName"], QStringLiteral("Entities"));
    const PageElement row = elementOf(page, stem + QStringLiteral("_row[0]"));
    EXPECT_EQ(row["IsCurrent"], QStringLiteral("true"));
    EXPECT_EQ(row["Path"], QStringLiteral("#selectsmartdialog#") + stem);
    // The tick cell has an empty Enabled value, whereas the value and count cells are "false": the
    // user can tick a row but cannot edit what was counted.
    const PageElement check = elementOf(page, stem + QStringLiteral("_select[0]"));
    EXPECT_EQ(check["Type"], QStringLiteral("bool"));
    EXPECT_EQ(check["Enabled"], QString());
    const PageElement value = elementOf(page, QLatin1String(g.valueCell) + QStringLiteral("[0]"));
    EXPECT_EQ(value["Enabled"], QStringLiteral("false"));
    if (g.firstValue)
    {
      EXPECT_EQ(value["Value"], QLatin1String(g.firstValue));
    }
    EXPECT_EQ(elementOf(page, stem + QStringLiteral("_count[0]"))["Enabled"], QStringLiteral("false"));
  }
}

TEST_F(SmartDialogTest, GridValuesAsTheyAreShown)
{
  newDrawing();
  {
    // The inner block limits how long both entities are open for writing. Their pointers are
    // released at its end, before the dialog opens the entities to read their colours.
    OdDbEntityPtr line = m_ids[0].safeOpenObject(OdDb::kForWrite);
    line->setColorIndex(0); // ByBlock
    OdDbEntityPtr other = m_ids[1].safeOpenObject(OdDb::kForWrite);
    OdCmColor named;
    named.setRGB(10, 20, 30);
    named.setNames(OD_T("Oak \"old\" & <young>"), OD_T("Garden"));
    other->setColor(named);
  }
  auto d = dialog();
  d->refreshFilterData();
  QList<PageElement> page = pageOf(d->source());
  // Named colours come first, then indexed ones, then ByBlock and ByLayer. The name is compared in
  // plain form, because reading the page has already undone the XML escapes.
  EXPECT_EQ(column(page, QStringLiteral("color_filter_grid_name")),
            (QStringList{QStringLiteral("Oak \"old\" & <young>"), QStringLiteral("id: 1"), QStringLiteral("ByBlock"),
                         QStringLiteral("ByLayer")}));
  // Red is in the lowest byte, so 10, 20, 30 becomes 10 + 5120 + 1966080 = 1971210, and the red of
  // index 1 becomes 255. ByBlock and ByLayer have no colour of their own and show 16777215, which
  // is 255 in all three bytes.
  EXPECT_EQ(column(page, QStringLiteral("color_filter_grid_rgb")),
            (QStringList{QString::number(10 + 256 * 20 + 65536 * 30), QString::number(255),
                         QStringLiteral("16777215"), QStringLiteral("16777215")}));
  EXPECT_EQ(column(page, QStringLiteral("color_filter_grid_count")),
            (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")}));
  // The raw text is needed here because the parsed page hides the escapes. Escaping twice would
  // turn &quot; into &amp;quot; and the search would fail.
  OdString xml;
  ASSERT_TRUE(d->source()->getPropertyValuesXml(xml));
  EXPECT_TRUE(xml.toQString().contains(QStringLiteral("Oak &quot;old&quot; &amp; &lt;young&gt;"))) << "escaped once";

  ASSERT_TRUE(edit(*d, QStringLiteral("cmb_filter"), QStringLiteral("Entity Type")));
  page = pageOf(d->source());
  QStringList types = column(page, QStringLiteral("entitytype_filter_grid_type"));
  // Sorted before comparing, so the test does not depend on the order in which the types are
  // listed.
  types.sort();
  EXPECT_EQ(types, (QStringList{QStringLiteral("Line"), QStringLiteral("Text")}));
  // The rows are not in the order of their texts, since "0.25 mm" would then come before
  // "ByLayer".
  ASSERT_TRUE(edit(*d, QStringLiteral("cmb_filter"), QStringLiteral("LineWeight")));
  EXPECT_EQ(column(pageOf(d->source()), QStringLiteral("lineweight_filter_grid_lineweight")),
            (QStringList{QStringLiteral("ByLayer"), QStringLiteral("0.25 mm")}));
}

TEST_F(SmartDialogTest, FiltersListSelectAndUnselectTheVisibleEntities)
{
  newDrawing(); // layers: 0 Paving, 1 Lawn, 2 Lawn, 3 "0" hidden, 4 Paving, 5 "0" (the text)
  auto d = dialog();
  // A reference to the dialog's own record, so the calls below work on the same ticks and counted
  // values that the edits change.
  SelectSmartDialogData& data = d->data();
  EXPECT_FALSE(applyPropertyFilter(data, kFilterLayer)) << "not prepared";
  ASSERT_TRUE(edit(*d, QStringLiteral("cmb_filter"), QStringLiteral("Layer")));
  EXPECT_EQ(column(pageOf(d->source()), QStringLiteral("layer_filter_grid_layer")),
            (QStringList{QStringLiteral("0"), QStringLiteral("Lawn"), QStringLiteral("Paving")}));
  EXPECT_EQ(column(pageOf(d->source()), QStringLiteral("layer_filter_grid_count")),
            (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2")})) << "the hidden one uncounted";

  // With nothing ticked the filter succeeds and does nothing. A caller cannot take true to mean
  // that the selection has changed.
  select({5});
  EXPECT_TRUE(applyPropertyFilter(data, kFilterLayer)) << "no row ticked";
  EXPECT_EQ(selected(), (std::vector<int>{5}));
  // Row 1 is Lawn, which holds entities 1 and 2, and row 7 does not exist and is passed over. Add
  // mode joins them to the selected entity 5, which gives 1, 2 and 5.
  ASSERT_TRUE(edit(*d, QStringLiteral("layer_filter_grid_select[1]")));
  ASSERT_TRUE(edit(*d, QStringLiteral("layer_filter_grid_select[7]")));
  m_props.values.clear();
  EXPECT_TRUE(d->applySelectionMethod());
  EXPECT_EQ(sortedSelection(), (std::vector<int>{1, 2, 5}));
  EXPECT_TRUE(didSelect());

  // Remove mode lists the selection's values only.
  select({0, 1, 2, 3, 4});
  // Entity 3 is selected too, yet its layer "0" is missing from the list, because hidden entities
  // are not counted in this mode either. The rows shift as a result: Paving was row 2 and is now
  // row 1.
  ASSERT_TRUE(edit(*d, QStringLiteral("btn_remove")));
  EXPECT_EQ(column(pageOf(d->source()), QStringLiteral("layer_filter_grid_layer")),
            (QStringList{QStringLiteral("Lawn"), QStringLiteral("Paving")}));
  // Row 1 was also ticked in Add mode. That tick must have gone with the change of mode, or this
  // edit would untick the row. Ticking Paving takes out entities 0 and 4.
  ASSERT_TRUE(edit(*d, QStringLiteral("layer_filter_grid_select[1]")));
  EXPECT_TRUE(d->applySelectionMethod());
  EXPECT_EQ(sortedSelection(), (std::vector<int>{1, 2, 3})) << "the hidden one stays";

  // The text filter with its options.
  ASSERT_TRUE(edit(*d, QStringLiteral("btn_add")));
  select({});
  ASSERT_TRUE(edit(*d, QStringLiteral("cmb_filter"), QStringLiteral("Text")));
  ASSERT_TRUE(edit(*d, QStringLiteral("text_filter_search_text"), QStringLiteral("OAK")));
  // With no value given, the edit turns the flag on. "OAK" then finds nothing, and with the flag
  // off again it finds the text entity 5, so the two runs differ in letter case alone.
  ASSERT_TRUE(edit(*d, QStringLiteral("text_filter_match_case_flag")));
  EXPECT_TRUE(d->applySelectionMethod());
  EXPECT_TRUE(selected().empty());
  ASSERT_TRUE(edit(*d, QStringLiteral("text_filter_match_case_flag"), QStringLiteral("false")));
  EXPECT_TRUE(d->applySelectionMethod());
  EXPECT_EQ(selected(), (std::vector<int>{5}));
  ASSERT_TRUE(edit(*d, QStringLiteral("btn_remove")));
  ASSERT_TRUE(edit(*d, QStringLiteral("cmb_filter"), QStringLiteral("Text")));
  // "old" occurs in the same text entity, so in Remove mode the match takes entity 5 out and
  // leaves the selection empty.
  ASSERT_TRUE(edit(*d, QStringLiteral("text_filter_search_text"), QStringLiteral("old")));
  EXPECT_TRUE(d->applySelectionMethod());
  EXPECT_TRUE(selected().empty());

  // Filter "None" changes nothing and answers true.
  select({4});
  // Going through Fence and back leaves the filter at Color, so "None" has to be chosen
  // explicitly. The page then ends at the filter's combo box, with no grid after it.
  ASSERT_TRUE(edit(*d, QStringLiteral("cmb_method"), QStringLiteral("Fence")));
  ASSERT_TRUE(edit(*d, QStringLiteral("cmb_method"), QStringLiteral("Properies Only")));
  ASSERT_TRUE(edit(*d, QStringLiteral("cmb_filter"), QStringLiteral("None")));
  EXPECT_EQ(namesOf(pageOf(d->source())).last(), QStringLiteral("cmb_filter"));
  EXPECT_TRUE(d->applySelectionMethod());
  EXPECT_EQ(selected(), (std::vector<int>{4}));
}

TEST_F(SmartDialogTest, TheButtonsByTheirRoles)
{
  newDrawing();
  auto d = dialog();
  // The handler is given a plain pointer to the dialog. It is declared after the dialog and so
  // destroyed before it, which keeps the pointer valid throughout.
  OnClickAlgo handler(d.get());
  ASSERT_TRUE(edit(*d, QStringLiteral("cmb_filter"), QStringLiteral("Layer")));
  ASSERT_TRUE(edit(*d, QStringLiteral("layer_filter_grid_select[2]")));
  // With the properties method Apply does the work at once: row 2 is Paving, so entities 0 and 4
  // are selected. The handler does not report applied, and the user can go on with another filter.
  handler.onButtonClicked(QDialogButtonBox::ApplyRole);
  EXPECT_EQ(sortedSelection(), (std::vector<int>{0, 4}));
  EXPECT_FALSE(handler.applied()) << "the dialog stays";
  EXPECT_FALSE(stored("DataSaved").isValid()) << "Apply with the filters saves nothing";

  // Rejecting does not count as applied, but it does save the choices, including the filter that
  // was current.
  handler.onButtonClicked(QDialogButtonBox::RejectRole);
  EXPECT_FALSE(handler.applied());
  EXPECT_TRUE(stored("DataSaved").toBool());
  EXPECT_EQ(stored("SelectionPropertyFilter").toString(), QStringLiteral("Layer"));

  // Fence has no filter to run inside the dialog. Apply therefore saves the choices and reports
  // applied, unlike the same button with the properties method above.
  ASSERT_TRUE(edit(*d, QStringLiteral("cmb_method"), QStringLiteral("Fence")));
  handler.onButtonClicked(QDialogButtonBox::ApplyRole);
  EXPECT_TRUE(handler.applied());
  EXPECT_EQ(stored("SelectionMethod").toString(), QStringLiteral("Fence"));
}

TEST_F(SmartDialogTest, SavedAndLoadedForEachMethodAndFilter)
{
  newDrawing();
  const struct
  {
    const char* method;
    const char* option; // the sub-method or the filter
  } cases[] = {
      {"Draw Polygon", "Outside"}, {"Select Curve", "Intersection Only"}, {"Fence", nullptr},
      {"Entity Type Sample", nullptr}, {"Properies Only", "Color"}, {"Properies Only", "Hyperlink"},
      {"Properies Only", "Layer"}, {"Properies Only", "Linetype"}, {"Properies Only", "LineWeight"},
      {"Properies Only", "Entity Type"}, {"Properies Only", "Text"}, {"Properies Only", "None"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.method) + " " + (c.option ? c.option : ""));
    // The saved keys must not carry over between cases. A SubSelectionMethod left by "Select
    // Curve" would make the Fence case fail, since it expects that key to be absent.
    clearSettings();
    {
      // The saving dialog is gone before the next one is made, so what the second dialog shows can
      // have come only from the settings.
      auto d = dialog();
      ASSERT_TRUE(edit(*d, QStringLiteral("cmb_method"), QString::fromLatin1(c.method)));
      // Tells which combo box the option belongs to: the sub-method's for the polygon and the
      // curve, otherwise the filter's.
      const bool polygon = QLatin1String(c.method).contains(QLatin1String("Polygon")) ||
                           QLatin1String(c.method).contains(QLatin1String("Curve"));
      if (c.option)
      {
        ASSERT_TRUE(edit(*d, polygon ? QStringLiteral("cmb_method_options") : QStringLiteral("cmb_filter"),
                         QString::fromLatin1(c.option)));
      }
      d->saveSmartSelectSettings();
    }
    auto d = dialog();
    // Passing false still brings back the method and its option. It holds back the ticked rows and
    // the search, as the next test shows.
    EXPECT_TRUE(d->loadSmartSelectSettings(false));
    EXPECT_EQ(selectionMethodName(d->data().method), OdString(c.method));
    if (d->data().method == kDrawPolygon || d->data().method == kSelectCurve)
    {
      EXPECT_EQ(subSelectionMethodName(d->data().subMethod), OdString(c.option));
    }
    else if (d->data().method == kPropertiesOnly)
    {
      EXPECT_EQ(propertyFilterName(d->filter()), OdString(c.option));
    }
    else
    {
      // Fence and the entity type sample have no option, so neither key may be written for them.
      EXPECT_FALSE(stored("SubSelectionMethod").isValid() || stored("SelectionPropertyFilter").isValid());
    }
  }

  // Nothing saved: the defaults stay; a text that is no method stops the load.
  clearSettings();
  auto d = dialog();
  EXPECT_FALSE(d->loadSmartSelectSettings(true));
  // DataSaved lets the load go ahead, and it then ends at the first text it cannot parse. A bad
  // method is met before anything was taken over, so the method and the filter keep their
  // defaults.
  store("DataSaved", true);
  store("DoAddToWorkingSelectionSet", true);
  store("SelectionMethod", QStringLiteral("Zeichne Polygon"));
  EXPECT_FALSE(d->loadSmartSelectSettings(true));
  EXPECT_EQ(d->data().method, kPropertiesOnly);
  EXPECT_EQ(d->filter(), kFilterColor);
  // Now the method parses and the sub-method does not. The load answers false but does not undo
  // the method, so after a false the record may be partly loaded.
  store("SelectionMethod", QStringLiteral("Select Curve"));
  store("SubSelectionMethod", QStringLiteral("Somewhere"));
  EXPECT_FALSE(d->loadSmartSelectSettings(true));
  EXPECT_EQ(d->data().method, kSelectCurve) << "what was read before stays";
  EXPECT_EQ(d->data().subMethod, kInside);
}

TEST_F(SmartDialogTest, RowsAndSearchComeBackOnlyWithRestoreInAddMode)
{
  newDrawing();
  {
    // The rows are ticked as 2 and then 0 but compared as a set, so the order of ticking does not
    // matter after a load.
    auto d = dialog();
    ASSERT_TRUE(edit(*d, QStringLiteral("cmb_filter"), QStringLiteral("Layer")));
    ASSERT_TRUE(edit(*d, QStringLiteral("layer_filter_grid_select[2]")));
    ASSERT_TRUE(edit(*d, QStringLiteral("layer_filter_grid_select[0]")));
    d->saveSmartSelectSettings();
  }
  for (const bool restore : {false, true})
  {
    auto d = dialog();
    EXPECT_TRUE(d->loadSmartSelectSettings(restore));
    EXPECT_EQ(d->filter(), kFilterLayer);
    // The filter comes back in both rounds, but the rows need restore to be true.
    EXPECT_EQ(d->data().ticked(kFilterLayer), restore ? (TickedRows{0, 2}) : TickedRows());
  }
  {
    auto d = dialog();
    ASSERT_TRUE(edit(*d, QStringLiteral("cmb_filter"), QStringLiteral("Text")));
    ASSERT_TRUE(edit(*d, QStringLiteral("text_filter_search_text"), QStringLiteral("oak")));
    ASSERT_TRUE(edit(*d, QStringLiteral("text_filter_match_prefix_flag")));
    d->saveSmartSelectSettings();
    EXPECT_TRUE(stored("EMatchPrefix").toBool());
  }
  {
    auto d = dialog();
    EXPECT_TRUE(d->loadSmartSelectSettings(true));
    EXPECT_EQ(d->data().text.search, OdString(OD_T("oak")));
    // The whole set of options is compared, so the other flags must have been loaded as off.
    EXPECT_EQ(int(d->data().text.options), int(SearchText::MatchPrefix));
  }

  // Remove mode saves no rows; with a selection it opens in Remove mode,
  // without one in Add mode.
  clearSettings();
  // Entities 0 and 1 lie on Paving and Lawn, so the Remove grid has two rows.
  select({0, 1});
  {
    auto d = dialog();
    ASSERT_TRUE(edit(*d, QStringLiteral("btn_remove")));
    ASSERT_TRUE(edit(*d, QStringLiteral("cmb_filter"), QStringLiteral("Layer")));
    ASSERT_TRUE(edit(*d, QStringLiteral("layer_filter_grid_select[0]")));
    d->saveSmartSelectSettings();
  }
  // The settings were cleared above, so a count here could only come from this save. Row 0 is Lawn
  // in this grid but layer "0" in the Add grid, so a row number kept from Remove mode could later
  // tick another value.
  EXPECT_FALSE(stored("FilterGridDataSelectedCount").isValid());
  {
    auto d = dialog();
    EXPECT_TRUE(d->loadSmartSelectSettings(true));
    EXPECT_FALSE(d->data().addToWorkingSet);
    EXPECT_TRUE(d->data().ticked(kFilterLayer).isEmpty());
    // No refresh is called after the load, so the load itself must have counted the values of the
    // selection.
    EXPECT_EQ(column(pageOf(d->source()), QStringLiteral("layer_filter_grid_layer")),
              (QStringList{QStringLiteral("Lawn"), QStringLiteral("Paving")}));
  }
  // The saved mode is still Remove, but with an empty selection the load overrides it and opens in
  // Add mode.
  select({});
  auto d = dialog();
  EXPECT_TRUE(d->loadSmartSelectSettings(true));
  EXPECT_TRUE(d->data().addToWorkingSet);
}

} // namespace
