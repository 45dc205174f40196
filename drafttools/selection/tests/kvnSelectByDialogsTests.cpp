// The select-by dialogs' pages (read back as XML) and their edits, the
// value parsers and the line-weight text.
#include "kvnDraftToolsParsers.h"
#include "kvnHelpLineSupport.h"
#include "kvnSelectByDialogs.h"

#include "kvnFakeConsole.h"
#include "kvnTestApplication.h"

#include "OdDbServicesTestUtils.h"

#include "OdDbDatabase.h"
#include "OdDbLine.h"
#include "OdDbSelectionSet.h"
#include "OdDbText.h"
#include "OdEdException.h"
#include "OdPropContext.h"
#include "OdRxClass.h"

#include <QDomDocument>
#include <QMap>

#include <gtest/gtest.h>

using namespace kvn::selection;
using kvn::utils::text::SearchText;

namespace {

// One Property element of a page with its XML attributes. A missing attribute reads as an empty
// string, so tests that care whether it exists ask attrs.contains() instead.
struct Element
{
  QString path;
  QMap<QString, QString> attrs;
  QString operator[](const char* name) const { return attrs.value(QLatin1String(name)); }
};

// The page's elements by Name, in order.
QList<Element> page(kvn::utils::db::ConfigurablePropSimpleDialog& dialog)
{
  // The source is made only on the first call, so a page read again after some edits shows the
  // state of the same dialog.
  if (!dialog.source())
    dialog.createSource();
  OdString xml;
  EXPECT_TRUE(dialog.source()->getPropertyValuesXml(xml));
  QDomDocument doc;
  // Parsing is a check in itself: a bare ampersand in a layer name or link is not well-formed XML
  // and would fail here.
  EXPECT_TRUE(doc.setContent(wrapDescription(xml).toQString()));
  QList<Element> out;
  // The nodes come in document order, a parent before its children, and the tests that use fixed
  // indexes depend on it.
  const QDomNodeList nodes = doc.elementsByTagName(QStringLiteral("Property"));
  for (int i = 0; i < nodes.size(); ++i)
  {
    const QDomNamedNodeMap map = nodes.at(i).attributes();
    Element e;
    for (int a = 0; a < map.size(); ++a)
      e.attrs[map.item(a).nodeName()] = map.item(a).nodeValue();
    e.path = e["Path"];
    out << e;
  }
  return out;
}

// Returns the first element of that name. When there is none, the result has no attributes, so a
// comparison with a non-empty text fails without ending the test.
Element named(const QList<Element>& elements, const QString& name)
{
  for (const Element& e : elements)
    if (e["Name"] == name)
      return e;
  return Element();
}

// Sends one edit straight to the dialog and returns its answer. The value defaults to "true", as a
// tick box reports it.
bool edit(kvn::utils::db::ConfigurablePropSimpleDialog& dialog, const char* path, const char* value = "true")
{
  OdPropSource::Action_t action = 0;
  const bool answer = dialog.setPropertyValue(OdString(path), OdString(value), action);
  EXPECT_EQ(action, 0) << "the action is never touched";
  return answer;
}

// A console whose working selection is whatever the test puts into working, for any drawing asked
// about. It stays null until set, which stands for "nothing selected".
class CurrentConsole : public kvnFakeConsole
{
public:
  OdDbSelectionSetPtr working;
  OdDbSelectionSetPtr workingSelectionSet(OdRxObject*) override { return working; }
};

// Registers the console as a service, because the dialogs are not handed one: the polygon dialog's
// default for appending depends on the selection this console reports.
class SelectByDialogsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_pDb = m_runtime.services().createDatabase(true, OdDb::kMetric);
    // Only a plain pointer is stored here; m_pDb keeps the drawing alive for as long as the
    // console refers to it.
    m_console.current = m_pDb.get();
    kvnTestApplication::instance()->registerService(QStringLiteral("kvn.IConsole"), &m_console);
  }
  void TearDown() override
  {
    // The service registry was given the address of a member, so the entry has to go before the
    // fixture is destroyed.
    kvnTestApplication::instance()->unregisterService(QStringLiteral("kvn.IConsole"), &m_console);
  }

  // Members are destroyed in reverse order. The runtime comes first so that it outlives the
  // drawing and the selection set held by the console.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_pDb;
  CurrentConsole m_console;
};

// A map without entries gives the grid element alone, with no rows, and a label next to it that
// says what was not found.
TEST_F(SelectByDialogsTest, AnEmptyGridShowsItsCentredLabel)
{
  SelectByColorDialog dialog(std::make_shared<kvn::utils::db::ColorInfo>());
  const QList<Element> elements = page(dialog);
  ASSERT_EQ(elements.size(), 2);
  EXPECT_EQ(elements[0]["Name"], QStringLiteral("#selectbycolorpanel#entity_grid"));
  EXPECT_EQ(elements[0]["Type"], QStringLiteral("grid"));
  EXPECT_EQ(elements[0]["VisibleName"], QStringLiteral("Entities"));
  const Element info = elements[1];
  EXPECT_EQ(info["Name"], QStringLiteral("info"));
  EXPECT_EQ(info.path, QString()) << "beside the grid, not in it";
  EXPECT_EQ(info["Value"], QStringLiteral("No colors found"));
  EXPECT_EQ(info["alignment"], QStringLiteral("center"));
  EXPECT_EQ(info["Enabled"], QStringLiteral("false"));
  dialog.exec(OD_T("never"), 0); // no property services: not shown
  EXPECT_TRUE(dialog.data().isEmpty());
}

TEST_F(SelectByDialogsTest, GridRowsFollowTheMapAndTheEdits)
{
  auto info = std::make_shared<kvn::utils::db::NameInfo>();
  (*info)[OD_T("Paving")] = 12;
  (*info)[OD_T("Lawn & Beds")] = 3;
  (*info)[OD_T("0")] = 1;
  // The map sorts its keys, so the rows are "0", "Lawn & Beds" and "Paving" whatever the order of
  // insertion, and count[2] is Paving's 12.
  SelectByLayerDialog dialog(info);
  QList<Element> elements = page(dialog);
  // The grid, then per row: row, select, layer, count.
  ASSERT_EQ(elements.size(), 1 + 3 * 4);
  const QString grid = QStringLiteral("#selectbylayerpanel#entity_grid");
  EXPECT_EQ(elements[1]["Name"], QStringLiteral("#selectbylayerpanel#row[0]"));
  EXPECT_EQ(elements[1].path, grid);
  EXPECT_EQ(elements[1]["IsCurrent"], QStringLiteral("true"));
  EXPECT_EQ(named(elements, QStringLiteral("#selectbylayerpanel#row[1]"))["IsCurrent"], QStringLiteral("false"));
  const Element layer = named(elements, QStringLiteral("#selectbylayerpanel#layer[1]"));
  EXPECT_EQ(layer["Value"], QStringLiteral("Lawn & Beds")) << "key order; the ampersand survives the escaping";
  EXPECT_EQ(layer["Type"], QStringLiteral("label"));
  EXPECT_EQ(layer["VisibleName"], QStringLiteral("Layer"));
  EXPECT_EQ(layer["Enabled"], QStringLiteral("false"));
  // The path of a cell names the grid and then its row, so the nesting of the page can be read
  // from the flat element list.
  EXPECT_EQ(layer.path, grid + QStringLiteral("/#selectbylayerpanel#row[1]"));
  EXPECT_EQ(named(elements, QStringLiteral("#selectbylayerpanel#count[2]"))["Value"], QStringLiteral("12"));
  const Element check = named(elements, QStringLiteral("#selectbylayerpanel#select[0]"));
  EXPECT_EQ(check["Type"], QStringLiteral("bool"));
  EXPECT_EQ(check["Value"], QStringLiteral("false"));
  EXPECT_TRUE(check.attrs.contains(QStringLiteral("VisibleName")));

  // Edits: every path answers true, only this dialog's rows change anything.
  EXPECT_TRUE(edit(dialog, "Props/#selectbylayerpanel#SELECT[1]"));
  // An edit of select flips the row and does not look at the value: the first report adds row 2,
  // the next one, also "true", removes it.
  EXPECT_TRUE(edit(dialog, "#selectbylayerpanel#select[2]"));
  EXPECT_TRUE(edit(dialog, "#selectbylayerpanel#select[2]", "true")) << "a second report unticks";
  // Another panel's prefix, a missing index, an index that is no number and an unclosed bracket
  // are all answered with true and leave the ticks alone.
  EXPECT_TRUE(edit(dialog, "#selectbycolorpanel#select[0]"));
  EXPECT_TRUE(edit(dialog, "#selectbylayerpanel#select"));
  EXPECT_TRUE(edit(dialog, "#selectbylayerpanel#select[x]"));
  EXPECT_TRUE(edit(dialog, "#selectbylayerpanel#select[0"));
  EXPECT_TRUE(edit(dialog, "#selectbylayerpanel#select[7]")) << "a row that is not shown is kept, harmlessly";
  // An edit of row makes that row the current one and ticks nothing; without an index, as in the
  // next line, the current row stays at 2.
  EXPECT_TRUE(edit(dialog, "#selectbylayerpanel#row[2]"));
  EXPECT_TRUE(edit(dialog, "#selectbylayerpanel#row"));
  EXPECT_TRUE(edit(dialog, "#selectbylayerpanel#unknown[1]"));
  // Row 1 was ticked through an upper-case name behind a leading path, row 2 went in and out, and
  // row 7 was added although the grid has three rows. That leaves {1, 7}.
  EXPECT_EQ(dialog.selectedRows(), (QSet<OdInt32>{1, 7}));
  EXPECT_EQ(dialog.currentRow(), 2);
  elements = page(dialog);
  EXPECT_EQ(named(elements, QStringLiteral("#selectbylayerpanel#select[1]"))["Value"], QStringLiteral("true"));
  EXPECT_EQ(named(elements, QStringLiteral("#selectbylayerpanel#row[2]"))["IsCurrent"], QStringLiteral("true"));
  EXPECT_EQ(named(elements, QStringLiteral("#selectbylayerpanel#row[0]"))["IsCurrent"], QStringLiteral("false"));
}

// Each kind of map key is turned into cell text in its own way: a color gives a number and a name,
// a line weight its width, a class its shortened name, and a link appears as it is.
TEST_F(SelectByDialogsTest, TheValueCellsOfEachKindOfKey)
{
  auto colors = std::make_shared<kvn::utils::db::ColorInfo>();
  OdCmColor rgb;
  rgb.setRGB(1, 2, 3);
  (*colors)[kvn::utils::db::colorKeyOf(rgb)] = 4;
  SelectByColorDialog colorDialog(colors);
  QList<Element> elements = page(colorDialog);
  const Element swatch = named(elements, QStringLiteral("#selectbycolorpanel#rgb[0]"));
  // The number packs red into the lowest byte: 1 + 2 * 256 + 3 * 65536 = 197121.
  EXPECT_EQ(swatch["Value"], QStringLiteral("197121"));
  EXPECT_EQ(swatch["Type"], QStringLiteral("colorref"));
  EXPECT_EQ(swatch["VisibleName"], QStringLiteral("Color"));
  EXPECT_EQ(named(elements, QStringLiteral("#selectbycolorpanel#name[0]"))["Value"], QStringLiteral("rgb: (1, 2, 3)"));

  auto weights = std::make_shared<kvn::utils::db::LineWeightInfo>();
  (*weights)[OdDb::kLnWtByLwDefault] = 1;
  (*weights)[OdDb::kLnWt211] = 2;
  // The rows follow the enum values. The one for the default weight is negative and therefore
  // comes before the real widths, which count hundredths of a millimetre: 211 reads "2.11 mm".
  SelectByLineWeightDialog weightDialog(weights);
  elements = page(weightDialog);
  EXPECT_EQ(named(elements, QStringLiteral("#selectbylineweightpanel#lineweight[0]"))["Value"], QStringLiteral("Default"));
  EXPECT_EQ(named(elements, QStringLiteral("#selectbylineweightpanel#lineweight[1]"))["Value"], QStringLiteral("2.11 mm"));

  // Only a leading "AcDb", "OdDb" or "kvnDb" goes.
  const struct
  {
    const char* name;
    const char* shown;
  } classes[] = {{"AcDbTestReference", "TestReference"},
                 {"OdDbTestLine", "TestLine"},
                 {"kvnDbTestBillboard", "TestBillboard"},
                 {"xAcDbTestThing", "xAcDbTestThing"},
                 {"kvnTestDbThing", "kvnTestDbThing"}};
  auto types = std::make_shared<kvn::utils::db::TypeInfo>();
  // These classes are created at run time and belong to the test, so they are collected here and
  // deleted further down.
  std::vector<OdRxClass*> made;
  for (const auto& c : classes)
  {
    made.push_back(newOdRxClass(OdString(c.name), OdDbEntity::desc()));
    // In the last two names the prefix is not at the very start or is interrupted, as in
    // "kvnTestDb", and the name is shown whole.
    EXPECT_EQ(SelectByTypeDialog::typeText(made.back()).toQString(), QLatin1String(c.shown));
  }
  EXPECT_EQ(SelectByTypeDialog::typeText(OdDbText::desc()).toQString(), QStringLiteral("Text"));
  (*types)[OdDbText::desc()] = 1;
  SelectByTypeDialog typeDialog(types);
  // The cell is compared with typeText() itself, so the grid and the function have to agree.
  EXPECT_EQ(named(page(typeDialog), QStringLiteral("#selectbytypepanel#type[0]"))["Value"],
            SelectByTypeDialog::typeText(OdDbText::desc()).toQString());
  // Reached even when a check above failed, because EXPECT, unlike ASSERT, does not leave the
  // test.
  for (OdRxClass* cls : made)
    deleteOdRxClass(cls);

  auto links = std::make_shared<kvn::utils::db::NameInfo>();
  (*links)[OD_T("https://example.org/?a=1&b=\"2\"")] = 1;
  // Ampersand and double quotes both need escaping inside an XML attribute; the link has to come
  // back from the page unchanged.
  SelectByHyperlinkDialog linkDialog(links);
  EXPECT_EQ(named(page(linkDialog), QStringLiteral("#selectbyhyperlinkpanel#hyperlink[0]"))["Value"],
            QStringLiteral("https://example.org/?a=1&b=\"2\""));
  SelectByLinetypeDialog linetypeDialog(std::make_shared<kvn::utils::db::NameInfo>());
  EXPECT_EQ(named(page(linetypeDialog), QStringLiteral("info"))["Value"], QStringLiteral("No linetypes found"));
}

// The page is the search field followed by six tick boxes. data() returns a pair, the text first
// and the set of option flags second.
TEST_F(SelectByDialogsTest, TheTextSearchDialog)
{
  SearchTextDialog dialog;
  QList<Element> elements = page(dialog);
  ASSERT_EQ(elements.size(), 7);
  EXPECT_EQ(elements[0]["Name"], QStringLiteral("#searchtextdialog#search_text"));
  EXPECT_EQ(elements[0]["Type"], QStringLiteral("text"));
  EXPECT_EQ(elements[0]["VisibleName"], QStringLiteral("Search for"));
  const char* options[] = {"match_case_flag", "whole_words_flag", "match_prefix_flag", "match_suffix_flag",
                           "ignore_punctuation_flag", "ignore_whitespaces_flag"};
  // The options start at element 1, behind the search field, and their order on the page is fixed
  // by this list.
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_EQ(elements[i + 1]["Name"], QStringLiteral("#searchtextdialog#") + QLatin1String(options[i]));
    EXPECT_EQ(elements[i + 1]["Value"], QStringLiteral("false"));
    EXPECT_EQ(elements[i + 1]["Type"], QStringLiteral("bool"));
  }
  EXPECT_EQ(elements[6]["VisibleName"], QStringLiteral("Ignore WhiteSpaces"));

  EXPECT_TRUE(edit(dialog, "#searchtextdialog#search_text", "  Ab "));
  // The text is stored with its blanks, since spaces can be part of what is searched for.
  EXPECT_EQ(dialog.data().first.toQString(), QStringLiteral("  Ab "));
  // Property names are matched without regard to case, whereas the values "true" and "false" are
  // not.
  EXPECT_TRUE(edit(dialog, "#searchtextdialog#MATCH_CASE_FLAG", "true"));
  EXPECT_TRUE(edit(dialog, "#searchtextdialog#whole_words_flag", "true"));
  EXPECT_TRUE(edit(dialog, "#searchtextdialog#match_prefix_flag", "true"));
  EXPECT_TRUE(edit(dialog, "#searchtextdialog#match_case_flag", "false"));
  // Match case was switched on and off again; the flags of whole words and prefix remain and
  // together make 6.
  EXPECT_EQ(int(dialog.data().second), 6);
  EXPECT_FALSE(edit(dialog, "#searchtextdialog#whole_words_flag", "TRUE")) << "not exactly true: refused, kept";
  EXPECT_FALSE(edit(dialog, "#searchtextdialog#whole_words_flag", "1"));
  EXPECT_EQ(int(dialog.data().second), 6);
  // An unknown name under the dialog's own prefix is refused, while a path with another dialog's
  // prefix is answered with true and dropped. The doubled prefix below is also answered with true,
  // and the text stays "  Ab ".
  EXPECT_FALSE(edit(dialog, "#searchtextdialog#unknown"));
  EXPECT_TRUE(edit(dialog, "#selectbylayerpanel#search_text", "x")) << "another dialog's path: ignored";
  EXPECT_TRUE(edit(dialog, "#searchtextdialog##searchtextdialog#search_text", "x"));
  EXPECT_EQ(dialog.data().first.toQString(), QStringLiteral("  Ab "));
  elements = page(dialog);
  EXPECT_EQ(elements[0]["Value"], QString()) << "the search text is never filled in";
  EXPECT_EQ(elements[2]["Value"], QStringLiteral("true"));
}

// Covers the select and the unselect dialog, which share their property names but differ in
// prefix, in the append option and in the numbers behind their labels.
TEST_F(SelectByDialogsTest, ThePolygonDialogs)
{
  SelectByPolygonDialog select;
  // The console's working set is still null here, so there is nothing to append to and the option
  // starts as false.
  EXPECT_FALSE(select.data().appendToCurrentSelection) << "no selection";
  QList<Element> elements = page(select);
  ASSERT_EQ(elements.size(), 3);
  EXPECT_EQ(elements[0]["Name"], QStringLiteral("#selectbypolygondialog#m_data.selectbydrawingpolygon"));
  EXPECT_EQ(elements[0]["Value"], QStringLiteral("true"));
  EXPECT_EQ(elements[0]["VisibleName"], QStringLiteral("Draw a Selection Polygon"));
  EXPECT_EQ(elements[1]["Name"], QStringLiteral("#selectbypolygondialog#m_data.appendtocurrentselection"));
  EXPECT_EQ(elements[1]["Value"], QStringLiteral("false"));
  EXPECT_EQ(elements[2]["Type"], QStringLiteral("combo"));
  EXPECT_EQ(elements[2]["Value"], QStringLiteral("Inside Polygon"));
  EXPECT_EQ(elements[2]["VisibleName"], QStringLiteral("Action"));

  OdStringArray values;
  OdStringArray icons;
  // Fills the combo's list by property name, again without regard to case.
  EXPECT_TRUE(select.getPropertyPossibleValues(OD_T("#selectbypolygondialog#M_DATA.SELECTIONTYPENAMES"), values, icons));
  EXPECT_EQ(values.size(), 5u);
  EXPECT_EQ(values[1].toQString(), QStringLiteral("Ouside Polygon"));
  OdStringArray untouched;
  // Holds one entry so that the check below can tell an array left alone from one that was
  // cleared.
  untouched.append(OD_T("x"));
  EXPECT_FALSE(select.getPropertyPossibleValues(OD_T("#selectbypolygondialog#m_data.selectbydrawingpolygon"),
                                                untouched, icons));
  EXPECT_EQ(untouched.size(), 1u);

  EXPECT_TRUE(edit(select, "#selectbypolygondialog#M_DATA.SELECTIONTYPENAMES", "Intersections"));
  // "Intersections" is 4 here and 2 in the unselect dialog below. A selectionType therefore has
  // meaning only together with the dialog it came from.
  EXPECT_EQ(select.data().selectionType, 4);
  // A label that is not in the list is answered with true but keeps the former type, unlike a bad
  // bool value, which is refused.
  EXPECT_TRUE(edit(select, "#selectbypolygondialog#m_data.selectiontypenames", "inside polygon"));
  EXPECT_EQ(select.data().selectionType, 4) << "labels compare exactly";
  EXPECT_TRUE(edit(select, "#selectbypolygondialog#m_data.selectbydrawingpolygon", "false"));
  EXPECT_TRUE(edit(select, "#selectbypolygondialog#m_data.appendtocurrentselection", "true"));
  EXPECT_FALSE(edit(select, "#selectbypolygondialog#m_data.appendtocurrentselection", "yes"));
  // Unknown names and an empty path are refused and change nothing.
  EXPECT_FALSE(edit(select, "#selectbypolygondialog#m_data.other", "true"));
  EXPECT_FALSE(edit(select, "", "true"));
  EXPECT_FALSE(select.data().selectByDrawingPolygon);
  EXPECT_TRUE(select.data().appendToCurrentSelection);

  UnselectByPolygonDialog unselect;
  elements = page(unselect);
  ASSERT_EQ(elements.size(), 2) << "no append option";
  EXPECT_EQ(elements[0]["Name"], QStringLiteral("#unselectbypolygondialog#m_data.selectbydrawingpolygon"));
  EXPECT_TRUE(edit(unselect, "#unselectbypolygondialog#m_data.selectiontypenames", "Intersections"));
  EXPECT_EQ(unselect.data().selectionType, 2);
  EXPECT_FALSE(edit(unselect, "#unselectbypolygondialog#m_data.appendtocurrentselection", "true"));

  // With something selected the select dialog appends by default.
  m_console.working = OdDbSelectionSet::createObject(m_pDb);
  // Any object id will do, since the default depends only on the set having a member.
  m_console.working->append(m_pDb->getModelSpaceId());
  // A new dialog is needed to see the default, because the append option of the first one has
  // already been set to true by an edit.
  SelectByPolygonDialog appending;
  EXPECT_TRUE(appending.data().appendToCurrentSelection);
}

TEST_F(SelectByDialogsTest, TheWarningAndTheSelectionCheck)
{
  WarningDialog warning(OD_T("No selection available!"));
  const QList<Element> elements = page(warning);
  ASSERT_EQ(elements.size(), 1);
  EXPECT_EQ(elements[0]["Name"], QStringLiteral("message"));
  EXPECT_EQ(elements[0]["Type"], QStringLiteral("label"));
  EXPECT_EQ(elements[0]["Value"], QStringLiteral("No selection available!"));
  // The message is only a label, so the dialog takes no edits.
  EXPECT_FALSE(edit(warning, "message", "x"));

  EXPECT_NO_THROW(requireSelection(OD_T("Select inverse"), nullptr)) << "no set: nothing checked";
  OdDbSelectionSetPtr set = OdDbSelectionSet::createObject(m_pDb);
  // An empty set ends the command by an exception of the cancel kind, so code after
  // requireSelection() can count on at least one member whenever it passed a set.
  EXPECT_THROW(requireSelection(OD_T("Select inverse"), set), OdEdCancel);
  set->append(m_pDb->getModelSpaceId());
  EXPECT_NO_THROW(requireSelection(OD_T("Select inverse"), set));
}

// Both parsers return an optional, which keeps a refused text apart from a valid false or zero.
// They accept the whole text or nothing: leading blanks, trailing letters and a decimal comma are
// refused, an exponent is allowed.
TEST_F(SelectByDialogsTest, ParsersAndTheLineweightText)
{
  using kvn::drafttools::parseBoolValue;
  using kvn::drafttools::parseDoubleValue;
  EXPECT_EQ(parseBoolValue(OD_T("true")), std::optional<bool>(true));
  EXPECT_EQ(parseBoolValue(OD_T("false")), std::optional<bool>(false));
  for (const OdChar* bad : {OD_T("True"), OD_T(""), OD_T("1"), OD_T(" true")})
    EXPECT_FALSE(parseBoolValue(bad).has_value());
  EXPECT_EQ(parseDoubleValue(OD_T("2.5")), std::optional<double>(2.5));
  EXPECT_EQ(parseDoubleValue(OD_T("-1e3")), std::optional<double>(-1000.0));
  for (const OdChar* bad : {OD_T(""), OD_T("2,5"), OD_T("2.5m"), OD_T(" 2"), OD_T("x")})
    EXPECT_FALSE(parseDoubleValue(bad).has_value());

  using kvn::helplines::lineWeightText;
  const struct
  {
    OdDb::LineWeight weight;
    const char* text;
  } cases[] = {{OdDb::kLnWtByLayer, "ByLayer"},   {OdDb::kLnWtByBlock, "ByBlock"}, {OdDb::kLnWtByLwDefault, "Default"},
               {OdDb::kLnWt000, "0.00 mm"},       {OdDb::kLnWt025, "0.25 mm"},     {OdDb::kLnWt211, "2.11 mm"}};
  // The three special weights give names and the others a width with two decimals, so zero reads
  // "0.00 mm".
  for (const auto& c : cases)
    EXPECT_EQ(lineWeightText(c.weight).toQString(), QLatin1String(c.text));
  m_console.current = nullptr;
  EXPECT_TRUE(kvn::helplines::lineweightText(OdDb::kLnWt025).isEmpty()) << "no current drawing";
}

} // namespace
