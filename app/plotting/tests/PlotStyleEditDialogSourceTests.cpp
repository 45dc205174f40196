// The plot style table editor's source: texts of values, the value handler
// with the paths and values the grid sends, the style buttons, Save As, the
// description and the value lists.
#include "PlotStyleEditDialogSource.h"

#include "OdEdException.h"
#include "OdRxDynamicLinker.h"
#include "OdqPropertyDialog.h"
#include "kvnAnsweringUserIO.h"
#include "kvnFakeConsole.h"
#include "kvnModuleTest.h"
#include "kvnPlottingTestSupport.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

typedef PlotStyleEditDialogSource Src;

// One element of a description: its path, name and attributes.
struct Element
{
  QString path, name;
  QMap<QString, QString> attrs;
  // A missing attribute reads as an empty string, so comparing with QString() cannot tell an
  // absent attribute from an empty one.
  QString operator[](const char* key) const { return attrs.value(QLatin1String(key)); }
};

// Reads the description with a regular expression instead of an XML parser. That relies on the
// source writing one element per line, with line ends of CR LF and attribute values in double
// quotes.
QList<Element> describe(PlotStyleEditDialogSource* pSource)
{
  OdString xml;
  EXPECT_TRUE(pSource->getPropertyValuesXml(xml));
  QList<Element> out;
  static const QRegularExpression attr(QStringLiteral("(\\w+)=\"([^\"]*)\""));
  for (const QString& line : xml.toQString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
  {
    Element e;
    for (auto it = attr.globalMatch(line); it.hasNext();)
    {
      const auto m = it.next();
      QString value = m.captured(2);
      // The ampersand entity must be replaced last. Done first, an escaped text such as &amp;lt;
      // would become &lt; and then wrongly turn into a less-than sign.
      value.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">")).replace(QLatin1String("&apos;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
      e.attrs.insert(m.captured(1), value);
    }
    e.path = e.attrs.value(QStringLiteral("Path"));
    e.name = e.attrs.value(QStringLiteral("Name"));
    // A line without attributes, such as a closing tag, is kept as an element with an empty name
    // and path.
    out << e;
  }
  return out;
}

// Returns the first match, or null. Cells of different rows share their names, so "under" picks
// the row by the end of the path. The pointer leads into the given list and is valid while that
// list lives unchanged.
const Element* find(const QList<Element>& elements, const QString& name, const QString& under = QString())
{
  for (const Element& e : elements)
    if (e.name == name && (under.isEmpty() || e.path.endsWith(under)))
      return &e;
  return nullptr;
}

// A named table of the given style names, and a colour-dependent one of n styles.
OdPsPlotStyleTablePtr namedTable(const QStringList& names)
{
  // Each style gets a description made from its name, such as "Beds lines", so a test can see
  // whether an edit or a copy touched the descriptions.
  OdPsPlotStyleTablePtr p = OdPsPlotStyleTable::createObject();
  p->setColorDependent(false);
  for (const QString& name : names)
    p->addNewPlotStyle(OdString::fromQString(name)).description = OdString::fromQString(name + " lines");
  return p;
}

OdPsPlotStyleTablePtr colorTable(int n)
{
  OdPsPlotStyleTablePtr p = OdPsPlotStyleTable::createObject();
  // Names count from 1 while the grid's rows count from 0, so a table of three styles has the
  // names Color_1 to Color_3 and the rows 0 to 2.
  for (int i = 1; i <= n; ++i)
    p->addNewPlotStyle(OdString().format(OD_T("Color_%d"), i));
  return p;
}

// Null is allowed as the table: the source then works without one, and cell values go to its spare
// record.
PlotStyleEditDialogSourcePtr sourceOf(OdPsPlotStyleTable* pTable)
{
  PlotStyleEditDialogSourcePtr p = PlotStyleEditDialogSource::createObject();
  p->setTable(pTable);
  return p;
}

// Sends a value as the grid does; answers the action.
int send(PlotStyleEditDialogSource* pSource, const QString& path, const QString& value, bool* result = nullptr)
{
  // Starts at -1 so that a handler that sets no action can be told from one that answers 0.
  OdPropSource::Action_t action = -1;
  const bool r = pSource->setPropertyValue(OdString::fromQString(path), OdString::fromQString(value), action);
  if (result)
    *result = r;
  return action;
}

// The row part is the style's name in a named table and the style's position in a colour-dependent
// one.
QString cell(const QString& row, const char* name)
{
  return QStringLiteral("MainControl/AciTablePage/StyleParamsGrid/%1/%2").arg(row, QLatin1String(name));
}

// Reads the source's own edited table, not the loaded one. The style must exist, as the lookup is
// not checked, and the reference follows later edits: take a copy to keep a value for comparison.
const OdPsPlotStyleData& dataOf(PlotStyleEditDialogSource* pSource, const char* name)
{
  return pSource->editedTable()->plotStyle(OdString::fromQString(QLatin1String(name)))->data;
}

OdCmEntityColor rgb(int r, int g, int b) { return OdCmEntityColor(OdUInt8(r), OdUInt8(g), OdUInt8(b)); }

} // namespace

TEST(PlotStyleEditTexts, EveryTextTableReadsBothWaysWithItsFallback)
{
  struct Case
  {
    const char* what;
    // Plain function pointers are enough because the conversions are static and need no source
    // object.
    QString (*text)(int);
    int (*code)(const QString&);
    int code1;
    const char* text1;
    int other;  // a code without a text of its own
    const char* otherText;
    // The code for an unknown text, which may differ from the code for "Use Object Style". For
    // fills an unknown text gives 64, while the object style is 73.
    int fallback;
  };
  const Case cases[] = {
    {"linetype", Src::linetypeText, Src::linetypeFromText, 20, "ISO L.Dash Dot Dot", 99, "Use Object Linetype", 0},
    {"fill", Src::fillStyleText, Src::fillStyleFromText, 68, "Horizontal Bars", 12, "Use Object Style", 64},
    {"end", Src::endStyleText, Src::endStyleFromText, 3, "Diamond", 9, "Use Object Style", 4},
    {"join", Src::joinStyleText, Src::joinStyleFromText, 0, "Miter", 4, "Use Object Style", 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.text(c.code1), QLatin1String(c.text1));
    EXPECT_EQ(c.code(QString::fromLatin1(c.text1).toUpper()), c.code1) << "without regard to case";
    // Unknown codes do not survive a round trip: fill code 12 shows as "Use Object Style", and
    // that text reads back as 73.
    EXPECT_EQ(c.text(c.other), QLatin1String(c.otherText));
    EXPECT_EQ(c.code(QStringLiteral("Wavy")), c.fallback);
  }
  // The object entries have codes of their own. For end styles that code, 4, is also the fallback;
  // for joins it is 5, while an unknown text falls back to 0.
  EXPECT_EQ(Src::linetypeFromText(QStringLiteral("use object linetype")), 31);
  EXPECT_EQ(Src::fillStyleFromText(QStringLiteral("Use Object Style")), 73);
  EXPECT_EQ(Src::endStyleFromText(QStringLiteral("Use Object Style")), 4);
  EXPECT_EQ(Src::joinStyleFromText(QStringLiteral("Use Object Style")), 5);
  EXPECT_EQ(Src::joinStyleFromText(QStringLiteral("round")), 2);

  // Lineweights.
  EXPECT_EQ(Src::lineweightText(0), QStringLiteral("Use Object Lineweight"));
  // Lineweights are in hundredths of a millimetre, and the fraction is cut off rather than
  // rounded: 25.7 becomes 25, not 26.
  EXPECT_EQ(Src::lineweightText(25.7), QStringLiteral("0.25 mm"));
  EXPECT_EQ(Src::lineweightText(-3), QStringLiteral("Default"));
  EXPECT_EQ(Src::lineweightText(-1), QStringLiteral("ByLayer"));
  EXPECT_EQ(Src::lineweightFromText(QStringLiteral("Use Object Lineweight")), 0.0);
  EXPECT_EQ(Src::lineweightFromText(QStringLiteral("Default")), -3.0);
  // Two texts read as 0, but 0 is shown as "Use Object Lineweight". A weight picked as "0.00 mm"
  // therefore comes back under the other text.
  EXPECT_EQ(Src::lineweightFromText(QStringLiteral("0.00 mm")), 0.0);
  EXPECT_EQ(Src::lineweightFromText(QStringLiteral("2.11 mm")), 211.0);
  // -100 marks an unrecognised text. The value handler keeps the old weight for such a text, as
  // the "thick" case of the next test shows.
  EXPECT_EQ(Src::lineweightFromText(QStringLiteral("0.35MM")), -100.0) << "compared exactly";

  // Colours.
  EXPECT_EQ(Src::colorText(rgb(255, 255, 255)), QStringLiteral("Use Object Color"));
  // White is the exception: it stands for the object's colour, so a style cannot show an explicit
  // white as 255,255,255.
  EXPECT_EQ(Src::colorText(rgb(255, 0, 0)), QStringLiteral("255,0,0"));
  EXPECT_TRUE(Src::colorFromText(QStringLiteral("12,200,7")) == rgb(12, 200, 7));
  EXPECT_TRUE(Src::colorFromText(QStringLiteral("Use Object Color")) == rgb(255, 255, 255));
  EXPECT_TRUE(Src::colorFromText(QStringLiteral("green")) == rgb(0, 255, 0)) << "an index colour as its true colour";

  // Booleans.
  for (const char* on : {"true", "TRUE", "1"})
    EXPECT_TRUE(Src::boolFromText(QLatin1String(on))) << on;
  for (const char* off : {"false", "yes", "", "2"})
    EXPECT_FALSE(Src::boolFromText(QLatin1String(off))) << off;
}

TEST(PlotStyleEditSource, EachPropertyOfARowIsWrittenIntoItsStyleOnlyWhenItChanges)
{
  // Two rows, so that an edit of one can be checked against the other, which has to keep its
  // defaults.
  OdPsPlotStyleTablePtr pTable = namedTable({"Beds", "Walls"});
  PlotStyleEditDialogSourcePtr p = sourceOf(pTable);
  EXPECT_EQ(p->loadedTable(), pTable.get());
  struct Case
  {
    const char* name;
    const char* value;
    // Looks at the whole record of the edited style, so a case can check the value and the colour
    // policy bits together.
    std::function<bool(const OdPsPlotStyleData&)> holds;
    int action;
  };
  // The cases share one source and run in order, so some rest on the one before: "thick" finds 50
  // because "0.50 mm" set it, and the second "255,0,0" answers 0 because the colour is already
  // there. The numbers must be limited before they are narrowed: 65601 cut to 16 bits would be 65,
  // a valid screening, instead of the expected 100.
  const Case cases[] = {
    {"StyleDither", "true", [](const OdPsPlotStyleData& d) { return d.colorPolicy & 1; }, 0},
    {"StylePen", "7", [](const OdPsPlotStyleData& d) { return d.physicalPen == 7; }, 0},
    {"StylePen", "12abc", [](const OdPsPlotStyleData& d) { return d.physicalPen == 12; }, 0},
    {"StylePen", "abc", [](const OdPsPlotStyleData& d) { return d.physicalPen == 0; }, 0},
    {"StylePen", "70000", [](const OdPsPlotStyleData& d) { return d.physicalPen == 32; }, 0},
    {"StyleVirtualPen", "300", [](const OdPsPlotStyleData& d) { return d.virtualPen == 255; }, 0},
    {"StyleVirtualPen", "-5", [](const OdPsPlotStyleData& d) { return d.virtualPen == 0; }, 0},
    {"StyleScreening", "65601", [](const OdPsPlotStyleData& d) { return d.screening == 100; }, 0},
    {"StyleScreening", "40", [](const OdPsPlotStyleData& d) { return d.screening == 40; }, 0},
    {"StyleAdaptiveLineType", "1", [](const OdPsPlotStyleData& d) { return d.adaptiveLinetype; }, 0},
    {"StyleLineType", "dashed", [](const OdPsPlotStyleData& d) { return d.linetype == 1; }, 0},
    {"StyleLineType", "Wavy", [](const OdPsPlotStyleData& d) { return d.linetype == 0; }, 0},
    {"StyleLineWeight", "Default", [](const OdPsPlotStyleData& d) { return d.lineweight == -3; }, 0},
    {"StyleLineWeight", "0.00 mm", [](const OdPsPlotStyleData& d) { return d.lineweight == 0; }, 0},
    {"StyleLineWeight", "0.50 mm", [](const OdPsPlotStyleData& d) { return d.lineweight == 50; }, 0},
    {"StyleLineWeight", "thick", [](const OdPsPlotStyleData& d) { return d.lineweight == 50; }, 0},
    {"StyleLineEndStyle", "Round", [](const OdPsPlotStyleData& d) { return d.endStyle == 2; }, 0},
    {"StyleLineEndStyle", "Pointy", [](const OdPsPlotStyleData& d) { return d.endStyle == 4; }, 0},
    {"StyleLineJoinStyle", "Bevel", [](const OdPsPlotStyleData& d) { return d.joinStyle == 1; }, 0},
    {"StyleLineJoinStyle", "Pointy", [](const OdPsPlotStyleData& d) { return d.joinStyle == 0; }, 0},
    {"StyleFillStyle", "Slant Left", [](const OdPsPlotStyleData& d) { return d.fillStyle == 69; }, 0},
    {"StyleFillStyle", "Dots", [](const OdPsPlotStyleData& d) { return d.fillStyle == 64; }, 0},
    {"StyleColor", "255,0,0", [](const OdPsPlotStyleData& d) { return d.color == rgb(255, 0, 0) && d.colorPolicy & 4; }, 12},
    {"StyleColor", "255,0,0", [](const OdPsPlotStyleData& d) { return d.color == rgb(255, 0, 0); }, 0},
    {"StyleColor", "Use Object Color", [](const OdPsPlotStyleData& d) { return d.color == rgb(255, 255, 255) && !(d.colorPolicy & 4); }, 12},
    {"StyleColor", "no such colour", [](const OdPsPlotStyleData& d) { return d.color == rgb(255, 255, 255); }, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    bool result = false;
    // Of these properties a changed colour alone answers 12. An unknown colour text changes
    // nothing and answers 0, but is still reported as handled.
    EXPECT_EQ(send(p, cell("Walls", c.name), QLatin1String(c.value), &result), c.action);
    EXPECT_TRUE(result);
    EXPECT_TRUE(c.holds(dataOf(p, "Walls")));
    EXPECT_TRUE(dataOf(p, "Beds") == OdPsPlotStyleData()) << "the other row";
    // An edit selects its row even when the value is refused or unchanged.
    EXPECT_EQ(p->currentStyleName(), OdString(OD_T("Walls")));
  }
  EXPECT_TRUE(pTable->plotStyle(OD_T("Walls"))->data == OdPsPlotStyleData()) << "the loaded table stays";
  EXPECT_TRUE(p->spareStyleData() == OdPsPlotStyleData());

  // An edit makes its row the current one; a selection only selects, also of a cell.
  EXPECT_EQ(send(p, QStringLiteral("MainControl/AciTablePage/StyleParamsGrid/Beds"), QStringLiteral("<setCurrent>")), 0);
  EXPECT_EQ(p->currentStyleName(), OdString(OD_T("Beds")));
  // The notice arrives through the same call as a value, so it has to be recognised before any
  // conversion. Taken as a value it would read as pen 0, or replace the name or the description.
  for (const char* name : {"StyleName", "StylePen", "StyleDescription"})
    EXPECT_EQ(send(p, cell("Beds", name), QStringLiteral("<setCurrent>")), 0) << name;
  EXPECT_NE(p->editedTable()->plotStyle(OD_T("Beds")), nullptr) << "no rename to the notice";
  EXPECT_TRUE(dataOf(p, "Beds") == OdPsPlotStyleData());
  EXPECT_EQ(p->editedTable()->plotStyle(OD_T("Beds"))->description, OdString(OD_T("Beds lines")));
  send(p, cell("Beds", "StyleDescription"), QStringLiteral("Planting beds"));
  EXPECT_EQ(p->editedTable()->plotStyle(OD_T("Beds"))->description, OdString(OD_T("Planting beds")));
  // Starts as true so that the check below cannot pass on a leftover value.
  bool result = true;
  send(p, QStringLiteral("MainControl/Nothing"), QStringLiteral("1"), &result);
  EXPECT_FALSE(result) << "a name of no property";
}

TEST(PlotStyleEditSource, TheExplicitColorBitFollowsColourAndGreyscale)
{
  PlotStyleEditDialogSourcePtr p = sourceOf(namedTable({"Hedge"}));
  // Fetches the style anew at each call, so every check sees the policy after the latest edit. In
  // these bits 4 is the explicit colour and 2 is greyscale.
  const auto policy = [&] { return dataOf(p, "Hedge").colorPolicy; };
  send(p, cell("Hedge", "StyleColor"), QStringLiteral("0,128,0"));
  EXPECT_EQ(policy(), 4);
  send(p, cell("Hedge", "StyleGrayScale"), QStringLiteral("true"));
  EXPECT_EQ(policy(), 2) << "greyscale on clears it";
  send(p, cell("Hedge", "StyleColor"), QStringLiteral("255,0,0"));
  // The colour itself is stored all the same; that is why switching greyscale off below brings the
  // explicit bit back.
  EXPECT_EQ(policy(), 2) << "a colour under greyscale sets no explicit colour";
  send(p, cell("Hedge", "StyleGrayScale"), QStringLiteral("false"));
  EXPECT_EQ(policy(), 4) << "greyscale off sets it again";
  // White is set first, and then greyscale goes on and off. The explicit bit depends on the colour
  // stored at the moment greyscale is cleared, and white means the object's colour, so no bit is
  // left.
  send(p, cell("Hedge", "StyleColor"), QStringLiteral("Use Object Color"));
  send(p, cell("Hedge", "StyleGrayScale"), QStringLiteral("true"));
  send(p, cell("Hedge", "StyleGrayScale"), QStringLiteral("false"));
  EXPECT_EQ(policy(), 0) << "not for white";

  // "More..." asks the colour dialog, starting at the style's colour.
  send(p, cell("Hedge", "StyleColor"), QStringLiteral("10,20,30"));
  QColor initial;
  // The handler stands in for the user: 1 accepts the dialog and 0 cancels it. A dialog of another
  // kind is cancelled, which would fail the check for action 12 below.
  OdqPropertyDialog::setDialogHandler([&](QDialog* dialog) {
    auto* picker = qobject_cast<QColorDialog*>(dialog);
    if (!picker)
      return 0;
    // Must be read before the new colour is set, or it would no longer be the colour the dialog
    // opened with.
    initial = picker->currentColor();
    picker->setCurrentColor(QColor(0, 0, 200));
    return 1;
  });
  EXPECT_EQ(send(p, cell("Hedge", "StyleColor"), QStringLiteral("More...")), 12);
  EXPECT_EQ(initial, QColor(10, 20, 30));
  EXPECT_TRUE(dataOf(p, "Hedge").color == rgb(0, 0, 200));
  // Cancelling has to leave both the colour and the grid alone, hence the action 0 on the next
  // line.
  OdqPropertyDialog::setDialogHandler([](QDialog*) { return 0; });
  EXPECT_EQ(send(p, cell("Hedge", "StyleColor"), QStringLiteral("More...")), 0);
  EXPECT_TRUE(dataOf(p, "Hedge").color == rgb(0, 0, 200)) << "cancelled";
  // The handler is shared by the whole process, so it is taken out again before another test opens
  // a dialog.
  OdqPropertyDialog::setDialogHandler(nullptr);
}

TEST(PlotStyleEditSource, RowsOfUnknownNamesEditTheSpareRecordAndRaiseNothing)
{
  // Colour-dependent rows by position, named rows by name.
  PlotStyleEditDialogSourcePtr pColors = sourceOf(colorTable(3));
  // Row 2 is the last of the three styles, so the first bad row below, 3, is just past the end.
  send(pColors, cell("2", "StylePen"), QStringLiteral("9"));
  EXPECT_EQ(pColors->editedTable()->plotStyleAt(2).data.physicalPen, 9);
  // Past the end, not a number, negative, and too large for an int: none of them may reach a style
  // or raise an error.
  for (const char* row : {"3", "x", "-1", "99999999999"})
  {
    SCOPED_TRACE(row);
    bool result = false;
    EXPECT_NO_THROW(send(pColors, cell(QLatin1String(row), "StylePen"), QStringLiteral("5"), &result));
    EXPECT_TRUE(result);
    EXPECT_EQ(pColors->spareStyleData().physicalPen, 5);
    // The styles at 0 and 1 keep the default pen of -1, and the one at 2 keeps the 9 it got above.
    for (unsigned i = 0; i < 3; ++i)
      EXPECT_EQ(pColors->editedTable()->plotStyleAt(i).data.physicalPen, i == 2 ? 9 : -1);
  }
  PlotStyleEditDialogSourcePtr pNamed = sourceOf(namedTable({"Beds"}));
  // A named table has no positions to fall outside of; here a name that no style has leads to the
  // spare record.
  send(pNamed, cell("Gone", "StyleScreening"), QStringLiteral("30"));
  EXPECT_EQ(pNamed->spareStyleData().screening, 30);
  EXPECT_EQ(dataOf(pNamed, "Beds").screening, 100);
}

TEST(PlotStyleEditSource, ApplyToWholeListCopiesOneColumnOfTheCurrentRowToEveryStyle)
{
  PlotStyleEditDialogSourcePtr p = sourceOf(namedTable({"A", "B", "C"}));
  // C comes before the edits of B because an edit selects its row. Done last, it would make C the
  // source of the copies. The greyscale bit prepares the check on C's policy after the colour is
  // copied.
  send(p, cell("C", "StyleGrayScale"), QStringLiteral("true"));
  send(p, cell("B", "StyleColor"), QStringLiteral("0,0,255"));
  send(p, cell("B", "StyleDither"), QStringLiteral("true"));
  send(p, cell("B", "StylePen"), QStringLiteral("3"));
  send(p, cell("B", "StyleVirtualPen"), QStringLiteral("4"));
  send(p, cell("B", "StyleScreening"), QStringLiteral("50"));
  send(p, cell("B", "StyleAdaptiveLineType"), QStringLiteral("true"));
  send(p, cell("B", "StyleLineType"), QStringLiteral("Dotted"));
  send(p, cell("B", "StyleLineWeight"), QStringLiteral("0.25 mm"));
  send(p, cell("B", "StyleLineEndStyle"), QStringLiteral("Butt"));
  send(p, cell("B", "StyleLineJoinStyle"), QStringLiteral("Round"));
  send(p, cell("B", "StyleFillStyle"), QStringLiteral("Diamonds"));
  send(p, cell("B", "StyleDescription"), QStringLiteral("Blue"));
  // Copies, not references: the edits below write to these very records, and a reference would end
  // up compared with itself.
  const OdPsPlotStyleData b = dataOf(p, "B");
  const OdPsPlotStyleData a = dataOf(p, "A");
  const QString grid = QStringLiteral("MainControl/AciTablePage/StyleParamsGrid");
  // Name and description are the first two columns. Copying a name would make it occur twice, so
  // both columns are left alone and the action is 0.
  for (const char* column : {"0", "1"})
  {
    EXPECT_EQ(send(p, grid, QStringLiteral("<actionTrigger:1:%1:Apply current value to whole list>").arg(column)), 0);
    EXPECT_TRUE(dataOf(p, "A") == a) << column;
    EXPECT_EQ(p->editedTable()->plotStyle(OD_T("A"))->description, OdString(OD_T("A lines"))) << column;
  }
  // The trigger goes to the path of the grid, not of a cell. The column is a number inside the
  // text, and the row is the source's current one.
  const auto apply = [&](int column) {
    return send(p, grid, QStringLiteral("<actionTrigger:1:%1:Apply current value to whole list>").arg(column));
  };
  EXPECT_EQ(apply(2), 12);
  EXPECT_TRUE(dataOf(p, "C").color == rgb(0, 0, 255));
  // The copy follows the same rule as an edit of the cell: C has the colour now, but stays at
  // greyscale without the explicit bit.
  EXPECT_EQ(dataOf(p, "C").colorPolicy, OdPsPlotStyleData::kGrayscale) << "under greyscale no explicit colour";
  EXPECT_EQ(dataOf(p, "A").colorPolicy, OdPsPlotStyleData::kExplicitColor);
  // Columns count in the order of the cells, from dithering at 3 to the fill style at 13. C's
  // policy goes from 2 to 3 with the dither bit; column 4 then takes greyscale off and brings the
  // explicit bit back, which ends at 5 like B's.
  for (int column = 3; column <= 13; ++column)
    EXPECT_EQ(apply(column), 12) << column;
  for (const char* name : {"A", "B", "C"})
    EXPECT_TRUE(dataOf(p, name) == b) << name << ": the source style is written too";
  // Comparing the data does not cover the description, which is kept beside it in the style.
  EXPECT_EQ(p->editedTable()->plotStyle(OD_T("A"))->description, OdString(OD_T("A lines")));
  EXPECT_EQ(apply(14), 12) << "a column of no field copies nothing";
  EXPECT_TRUE(dataOf(p, "A") == b);
}

TEST(PlotStyleEditSource, AddDeleteAndRenameKeepNamesUniqueAndTheCurrentRowInStep)
{
  // "New Style" and "New Style 1" are taken from the start, so the first added style has to go on
  // to number 2.
  PlotStyleEditDialogSourcePtr p = sourceOf(namedTable({"Beds", "New Style", "New Style 1"}));
  // Gives Beds a pen to recognise it by, and also makes it the current row that the new style is
  // copied from.
  send(p, cell("Beds", "StylePen"), QStringLiteral("6"));
  EXPECT_EQ(send(p, QStringLiteral("MainControl/AciTablePage/StyleButtons/StyleAddButton"), QString()), 12);
  ASSERT_NE(p->editedTable()->plotStyle(OD_T("New Style 2")), nullptr);
  EXPECT_EQ(dataOf(p, "New Style 2").physicalPen, 6) << "a copy of the current style";

  // Without a style of the current name the first by name is the model (F25-33).
  send(p, cell("Gone", "StylePen"), QStringLiteral("1"));
  // The edit above made "Gone" the current name although no style has it, and its pen 1 went to
  // the spare record. The model is therefore Beds, the first by name, and the copy shows pen 6 and
  // the description of Beds.
  EXPECT_EQ(send(p, QStringLiteral("StyleButtons/StyleAddButton"), QString()), 12);
  EXPECT_EQ(dataOf(p, "New Style 3").physicalPen, 6);
  EXPECT_EQ(p->editedTable()->plotStyle(OD_T("New Style 3"))->description, OdString(OD_T("Beds lines")));
  OdPsPlotStyleTablePtr pEmpty = namedTable({});
  PlotStyleEditDialogSourcePtr pNone = sourceOf(pEmpty);
  EXPECT_EQ(send(pNone, QStringLiteral("StyleButtons/StyleAddButton"), QString()), 12);
  // The table started empty, so this also shows that the source adds without a style to copy from
  // and begins with the name that has no number.
  ASSERT_EQ(pNone->editedTable()->plotStyleSize(), 1u);
  EXPECT_TRUE(dataOf(pNone, "New Style") == OdPsPlotStyleData()) << "an empty table adds a fresh style";

  // Renames to an empty name or another style's are refused (F25-31).
  for (const char* refused : {"", "New Style"})
  {
    // A refused rename answers 0, while an accepted one answers 12.
    EXPECT_EQ(send(p, cell("Beds", "StyleName"), QLatin1String(refused)), 0) << refused;
    // Three styles from the start and the two added above.
    EXPECT_EQ(p->editedTable()->plotStyleSize(), 5u);
    EXPECT_NE(p->editedTable()->plotStyle(OD_T("Beds")), nullptr);
  }
  EXPECT_EQ(send(p, cell("Beds", "StyleName"), QStringLiteral("Shrubs")), 12);
  // The current name has to follow the rename. Left at "Beds" it would name no style, and the
  // delete below would not find its target.
  EXPECT_EQ(p->currentStyleName(), OdString(OD_T("Shrubs")));
  // Styles are ordered by name, so the renamed one moves from the first place to behind "New
  // Style" and its numbers 1 to 3, which is position 4.
  EXPECT_EQ(p->editedTable()->plotStyleAt(4).name, OdString(OD_T("Shrubs"))) << "in its name's place";
  EXPECT_EQ(dataOf(p, "Shrubs").physicalPen, 6);

  // Delete removes the current row's style and clears the selection.
  EXPECT_EQ(send(p, QStringLiteral("StyleButtons/StyleRemoveButton"), QString()), 12);
  // The rename made Shrubs the current row, so it is the one that goes; five styles become four.
  EXPECT_EQ(p->editedTable()->plotStyle(OD_T("Shrubs")), nullptr);
  EXPECT_TRUE(p->currentStyleName().isEmpty());
  // With the selection cleared, a second press must not take another style. The action stays at
  // -1.
  EXPECT_EQ(send(p, QStringLiteral("StyleButtons/StyleRemoveButton"), QString()), -1) << "no selection";
  EXPECT_EQ(p->editedTable()->plotStyleSize(), 4u);
  // The edit selects the style, so that the refusal on the next line comes from it being the last
  // one and not from a missing selection.
  send(pNone, cell("New Style", "StylePen"), QStringLiteral("1"));
  EXPECT_EQ(send(pNone, QStringLiteral("StyleButtons/StyleRemoveButton"), QString()), -1) << "the last style";
  EXPECT_EQ(pNone->editedTable()->plotStyleSize(), 1u);

  // Colour-dependent tables add and delete nothing.
  PlotStyleEditDialogSourcePtr pColors = sourceOf(colorTable(2));
  // A row is selected and the table has two styles, so the refusals below can come just from the
  // kind of table.
  send(pColors, cell("1", "StylePen"), QStringLiteral("1"));
  EXPECT_EQ(send(pColors, QStringLiteral("StyleButtons/StyleAddButton"), QString()), -1);
  EXPECT_EQ(send(pColors, QStringLiteral("StyleButtons/StyleRemoveButton"), QString()), -1);
  EXPECT_EQ(pColors->editedTable()->plotStyleSize(), 2u);
  EXPECT_EQ(send(pColors, QStringLiteral("StyleButtons/StyleEditLWButton"), QString()), 0);
}

TEST(PlotStyleEditSource, TheGeneralPageEditsTheTable)
{
  PlotStyleEditDialogSourcePtr p = sourceOf(namedTable({"Beds"}));
  EXPECT_EQ(send(p, QStringLiteral("MainControl/GeneralPage/GeneralDescription"), QStringLiteral("Client A")), 0);
  EXPECT_EQ(p->editedTable()->description(), OdString(OD_T("Client A")));
  // The first change answers 12 and the same value sent again answers 0. The description above and
  // the scale factor below answer 0 even when they change.
  EXPECT_EQ(send(p, QStringLiteral("MainControl/GeneralPage/GeneralApplyScaleFactor"), QStringLiteral("true")), 12);
  EXPECT_EQ(send(p, QStringLiteral("MainControl/GeneralPage/GeneralApplyScaleFactor"), QStringLiteral("true")), 0);
  EXPECT_TRUE(p->editedTable()->isApplyScaleFactor());
  EXPECT_EQ(send(p, QStringLiteral("MainControl/GeneralPage/GeneralScaleFactor"), QStringLiteral("2.5")), 0);
  EXPECT_EQ(p->editedTable()->scaleFactor(), 2.5);
  PlotStyleEditDialogSourcePtr pNone = sourceOf(nullptr);
  bool result = false;
  // Without a table the general values have nowhere to go and are dropped, whereas a cell value is
  // still kept in the spare record.
  EXPECT_EQ(send(pNone, QStringLiteral("MainControl/GeneralPage/GeneralScaleFactor"), QStringLiteral("2")), 0);
  EXPECT_EQ(send(pNone, cell("0", "StylePen"), QStringLiteral("2"), &result), 0);
  EXPECT_TRUE(result);
  EXPECT_EQ(pNone->spareStyleData().physicalPen, 2);
}

namespace {

// Gives the code under test a user who can be asked for a file name. The test queues the answers
// in io and reads back from it what was proposed.
class AskingConsole : public kvnFakeConsole
{
public:
  // Held by the console, which hands out a plain pointer to it, so the console must outlive any
  // use of its message sink.
  OdSmartPtr<kvnAnsweringUserIO> io = OdRxObjectImpl<kvnAnsweringUserIO>::createObject();
  OdEdUserIO* messageSink() override { return io.get(); }
};

} // namespace

class PlotStyleSaveAsTest : public kvnModuleTest
{
protected:
  void SetUp() override { startPlatform(); }
  void TearDown() override { stopPlatform(); }
};

TEST_F(PlotStyleSaveAsTest, SaveAsWritesACopyUnderTheChosenNameAndLeavesTheTableFile)
{
  QTemporaryDir dir;
  AskingConsole console;
  // The service is a local object, so it has to be unregistered before the test returns; otherwise
  // the application would keep a pointer to a dead console.
  ASSERT_TRUE(app()->registerService(QStringLiteral("kvn.IConsole"), &console));
  // Saved because the environment belongs to the whole process. The variable is unset first, so
  // that the test does not depend on the machine it runs on.
  const QByteArray oldPaths = qgetenv("DDPLOTSTYLEPATHS");
  qunsetenv("DDPLOTSTYLEPATHS");
  OdPsPlotStyleTablePtr pTable = namedTable({"Beds"});
  PlotStyleEditDialogSourcePtr p = sourceOf(pTable);
  // No file exists at this path; the source takes the folder-less name for its proposal from it.
  // The second dot checks that just the last suffix is split off: "garden.v2" plus "_copy" plus
  // ".stb".
  p->setTablePath(OdString::fromQString(dir.filePath(QStringLiteral("garden.v2.stb"))));
  EXPECT_EQ(p->tablePath(), dir.filePath(QStringLiteral("garden.v2.stb")));
  // An edit that exists in the source's own table alone, so the saved copy can be told from the
  // loaded table.
  send(p, cell("Beds", "StylePen"), QStringLiteral("8"));

  // Without a plot style folder the proposal starts with "/".
  EXPECT_EQ(send(p, QStringLiteral("StyleButtons/StyleSaveAsButton"), QString()), 0);
  // The proposal is recorded even though no answer is queued yet, and the press ends with action
  // 0.
  EXPECT_EQ(console.io->proposed, OdString(OD_T("/garden.v2_copy.stb")));
  EXPECT_EQ(console.io->prompt, OdString(OD_T("Select a file name")));
  EXPECT_EQ(console.io->options, int(OdEd::kGfpForSave));
  EXPECT_EQ(console.io->caption, OdString(OD_T("Save As")));
  EXPECT_EQ(console.io->extension, OdString(OD_T(".stb")));
  EXPECT_EQ(console.io->filter, OdString(OD_T("*.stb")));

  qputenv("DDPLOTSTYLEPATHS", QFile::encodeName(dir.path()));
  const QString copy = dir.filePath(QStringLiteral("copy.stb"));
  // One answer for each press of the button, in this order: a path that can be written, an empty
  // one, and one in a folder that does not exist. The fourth press finds no answer left.
  console.io->answers = {OdString::fromQString(copy), OdString(),
                         OdString::fromQString(dir.filePath(QStringLiteral("no/such/x.stb")))};
  send(p, QStringLiteral("StyleButtons/StyleSaveAsButton"), QString());
  EXPECT_EQ(console.io->proposed.toQString(), dir.path() + QStringLiteral("/garden.v2_copy.stb"));
  // Reads the copy back through the plot style module, so the check covers what is in the file and
  // not what the source remembers.
  OdRxModulePtr pModule = odrxDynamicLinker()->loadModule(OD_T("PlotStyleServices"), true);
  OdPsPlotStyleServices* pServices = dynamic_cast<OdPsPlotStyleServices*>(pModule.get());
  ASSERT_NE(pServices, nullptr);
  pModule.release();
  EXPECT_EQ(pServices->loadPlotStyleTable(OdString::fromQString(copy))->plotStyle(OD_T("Beds"))->data.physicalPen, 8);
  EXPECT_FALSE(QFileInfo::exists(p->tablePath())) << "the table's own file is not written";
  // Saving leaves the loaded table alone too: its pen is still the default of -1.
  EXPECT_EQ(pTable->plotStyle(OD_T("Beds"))->data.physicalPen, -1);
  // Taken after the first copy was written, so the list already contains copy.stb.
  const QStringList before = QDir(dir.path()).entryList(QDir::Files);
  send(p, QStringLiteral("StyleButtons/StyleSaveAsButton"), QString());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before) << "an empty answer writes nothing";
  // Emptied so that the message found below must come from the third press.
  console.printed.clear();
  // A failed write is reported on the console instead of raising an error, and the action is 0 as
  // after a good one.
  EXPECT_EQ(send(p, QStringLiteral("StyleButtons/StyleSaveAsButton"), QString()), 0);
  EXPECT_TRUE(console.printed.contains(QStringLiteral("cannot be written"))) << console.printed.toStdString();
  EXPECT_NO_THROW(send(p, QStringLiteral("StyleButtons/StyleSaveAsButton"), QString())) << "cancelled";

  // A null array means that the variable was not set at all. An empty value is not null and is put
  // back as an empty value.
  if (oldPaths.isNull())
    qunsetenv("DDPLOTSTYLEPATHS");
  else
    qputenv("DDPLOTSTYLEPATHS", oldPaths);
  app()->unregisterService(QStringLiteral("kvn.IConsole"), &console);
}

TEST(PlotStyleEditDescription, TheGridHasARowOfFourteenCellsPerStyleAndTheButtonsFollowTheTable)
{
  OdPsPlotStyleTablePtr pTable = namedTable({"Walls", "12", "Beds"});
  // Written straight into the table, past the limits the value handler applies. The checks below
  // then show that the description limits them itself: 40 to 32, 300 to 255 and 150 to 100.
  pTable->plotStyle(OD_T("Walls"))->data.physicalPen = 40;
  pTable->plotStyle(OD_T("Walls"))->data.virtualPen = 300;
  pTable->plotStyle(OD_T("Walls"))->data.screening = 150;
  pTable->plotStyle(OD_T("Walls"))->data.color = rgb(255, 0, 0);
  pTable->plotStyle(OD_T("Walls"))->data.lineweight = 25;
  // The quotes have to be escaped in the description, or the attribute would end early and the
  // value read back would be cut short.
  pTable->setDescription(OD_T("Client \"A\""));
  PlotStyleEditDialogSourcePtr p = sourceOf(pTable);
  // Sent for the selection it brings: it makes Walls the current row, and without a current row
  // the delete button could not be expected to be enabled.
  send(p, cell("Walls", "StyleDither"), QStringLiteral("false"));
  const QList<Element> all = describe(p);

  const Element* main = find(all, QStringLiteral("MainControl"));
  ASSERT_NE(main, nullptr);
  EXPECT_EQ((*main)["Type"], QStringLiteral("tabcontrol"));
  EXPECT_EQ((*main)["no_stretch"], QStringLiteral("true"));
  EXPECT_EQ((*main)["minheight"], QStringLiteral("800"));
  EXPECT_EQ((*main)["minwidth"], QStringLiteral("600"));
  EXPECT_EQ((*find(all, QStringLiteral("AciTablePage")))["VisibleName"], QStringLiteral("Edit Styles"));
  const Element* grid = find(all, QStringLiteral("StyleParamsGrid"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ((*grid)["Type"], QStringLiteral("grid"));
  EXPECT_EQ((*grid)["alignment"], QStringLiteral("center"));
  EXPECT_EQ((*grid)["contextmenuitems"], QStringLiteral("Apply current value to whole list"));

  // Rows in name order, each with its fourteen cells in order.
  QStringList rows, order;
  for (const Element& e : all)
  {
    if (e["Type"] == QLatin1String("row"))
      rows << e.name;
    // A cell's path ends with its row, while the row's own path ends with the grid, so this
    // collects the cells without the row itself.
    if (e.path.endsWith(QLatin1String("StyleParamsGrid/Walls")))
      order << e.name;
  }
  // The order of the names as text, with digits before letters, not the order in which the styles
  // were added.
  EXPECT_EQ(rows, (QStringList{"12", "Beds", "Walls"}));
  EXPECT_EQ(order, (QStringList{"StyleName", "StyleDescription", "StyleColor", "StyleDither", "StyleGrayScale",
                                "StylePen", "StyleVirtualPen", "StyleScreening", "StyleAdaptiveLineType",
                                "StyleLineType", "StyleLineWeight", "StyleLineEndStyle", "StyleLineJoinStyle",
                                "StyleFillStyle"}));
  const Element* walls = find(all, QStringLiteral("Walls"));
  EXPECT_EQ((*walls)["IsCurrent"], QStringLiteral("true"));
  EXPECT_EQ((*walls)["minheight"], QStringLiteral("30"));
  EXPECT_EQ((*walls)["alignment"], QStringLiteral("center"));
  EXPECT_EQ((*find(all, QStringLiteral("Beds")))["IsCurrent"], QStringLiteral("false"));
  // One width for each cell, in the same order as the names above, so a new or moved column has to
  // be changed in both lists.
  const int minWidths[14] = {99, 114, 209, 118, 118, 118, 147, 142, 161, 304, 285, 256, 256, 218};
  for (int column = 0; column < 14; ++column)
  {
    const Element* c = find(all, order.value(column), QStringLiteral("StyleParamsGrid/Walls"));
    ASSERT_NE(c, nullptr) << column;
    EXPECT_EQ((*c)["minwidth"].toInt(), minWidths[column]) << column;
    EXPECT_EQ((*c)["minheight"], QStringLiteral("22")) << column;
    // Column 8, the adaptive linetype, is the one cell written without an alignment.
    EXPECT_EQ(c->attrs.contains(QStringLiteral("alignment")), column != 8) << column;
  }
  // Returns a copy, or an empty element when the cell is missing, so a missing cell shows up as a
  // failed comparison and not as a crash.
  const auto value = [&](const char* row, const char* name) {
    const Element* c = find(all, QLatin1String(name), QStringLiteral("StyleParamsGrid/") + QLatin1String(row));
    return c ? *c : Element();
  };
  EXPECT_EQ(value("Walls", "StyleName")["Value"], QStringLiteral("Walls"));
  EXPECT_EQ(value("Walls", "StyleName")["Enabled"], QStringLiteral("true"));
  // "Walls" is not a number, so there is no colour index to show beside the name.
  EXPECT_EQ(value("Walls", "StyleName")["Image"], QString());
  EXPECT_TRUE(value("12", "StyleName")["Image"].startsWith(QStringLiteral("data:image/jpg;base64,")))
    << "a decimal name shows its colour index";
  EXPECT_EQ(value("Walls", "StyleDescription")["Value"], QStringLiteral("Walls lines"));
  EXPECT_EQ(value("Walls", "StyleColor")["Value"], QStringLiteral("255,0,0"));
  EXPECT_EQ(value("Walls", "StyleColor")["Type"], QStringLiteral("combo"));
  EXPECT_EQ(value("Walls", "StyleColor")["entitycolor"], QStringLiteral("true"));
  EXPECT_EQ(value("Walls", "StylePen")["Value"], QStringLiteral("32"));
  EXPECT_EQ(value("Walls", "StylePen")["Max"], QStringLiteral("32"));
  EXPECT_EQ(value("Walls", "StyleVirtualPen")["Value"], QStringLiteral("255"));
  EXPECT_EQ(value("Walls", "StyleScreening")["Value"], QStringLiteral("100"));
  // A fresh style has pen -1, which the cell cannot show because its range starts at 0.
  EXPECT_EQ(value("Beds", "StylePen")["Value"], QStringLiteral("0")) << "automatic shows as 0";
  EXPECT_EQ(value("Walls", "StyleDither")["Value"], QStringLiteral("false"));
  EXPECT_EQ(value("Walls", "StyleLineWeight")["Value"], QStringLiteral("0.25 mm"));
  // A fresh style has the weight -1, which reads as ByLayer.
  EXPECT_EQ(value("Beds", "StyleLineWeight")["Value"], QStringLiteral("ByLayer"));
  EXPECT_EQ(value("Beds", "StyleLineType")["Value"], QStringLiteral("Use Object Linetype"));
  EXPECT_EQ(value("Beds", "StyleFillStyle")["Value"], QStringLiteral("Use Object Style"));
  EXPECT_EQ(value("Beds", "StyleColor")["Value"], QStringLiteral("Use Object Color"));

  // Swatches: one text per colour, the white one for the object colour.
  const QString white = value("Beds", "StyleColor")["Image"];
  const QString red = value("Walls", "StyleColor")["Image"];
  EXPECT_TRUE(white.startsWith(QStringLiteral("data:image/jpg;base64,")));
  EXPECT_NE(white, red);
  // Style 12 has no colour of its own either, and equal colours have to give exactly the same
  // image text.
  EXPECT_EQ(value("12", "StyleColor")["Image"], white);
  QImage swatch;
  // The prefix "data:image/jpg;base64," is 22 characters long; the image data starts behind it.
  ASSERT_TRUE(swatch.loadFromData(QByteArray::fromBase64(red.mid(22).toLatin1()), "JPG"));
  EXPECT_EQ(swatch.size(), QSize(14, 14));
  // JPEG does not keep exact colours, so the centre just has to be clearly red and the border
  // clearly dark.
  EXPECT_GT(qRed(swatch.pixel(7, 7)), 200);
  EXPECT_LT(qGreen(swatch.pixel(7, 7)), 60);
  EXPECT_LT(qGray(swatch.pixel(0, 0)), 60) << "the black frame";

  // Buttons and the general page.
  const auto enabled = [&](const char* name) { return (*find(all, QLatin1String(name)))["Enabled"]; };
  EXPECT_EQ((*find(all, QStringLiteral("StyleButtons")))["layout"], QStringLiteral("horizontal"));
  EXPECT_EQ((*find(all, QStringLiteral("StyleAddButton")))["ButtonText"], QStringLiteral("Add Style"));
  EXPECT_EQ((*find(all, QStringLiteral("StyleAddButton")))["alignment"], QStringLiteral("right"));
  EXPECT_EQ(enabled("StyleAddButton"), QStringLiteral("true"));
  EXPECT_EQ(enabled("StyleRemoveButton"), QStringLiteral("true"));
  EXPECT_EQ(enabled("StyleEditLWButton"), QStringLiteral("false"));
  EXPECT_EQ(enabled("StyleSaveAsButton"), QStringLiteral("true"));
  EXPECT_EQ((*find(all, QStringLiteral("GeneralPage")))["add_spacer"], QStringLiteral("true"));
  EXPECT_EQ((*find(all, QStringLiteral("GeneralDescription")))["Value"], QStringLiteral("Client \"A\""));
  EXPECT_EQ((*find(all, QStringLiteral("GeneralApplyScaleFactor")))["Value"], QStringLiteral("false"));
  EXPECT_EQ((*find(all, QStringLiteral("GeneralScaleFactor")))["Value"], QStringLiteral("1"));
  // The factor can be edited just while the box for applying it is ticked, and here it is not.
  EXPECT_EQ(enabled("GeneralScaleFactor"), QStringLiteral("false"));
  EXPECT_EQ(p->spareStyleData().physicalPen, -1) << "the spare keeps its values after an edit of a row";

  // A colour-dependent table: rows by position, the name cells disabled with their index swatch.
  PlotStyleEditDialogSourcePtr pColors = sourceOf(colorTable(3));
  const QList<Element> colors = describe(pColors);
  QStringList colorRows;
  for (const Element& e : colors)
    if (e["Type"] == QLatin1String("row"))
      colorRows << e.name;
  // Colour-dependent rows are named by position from 0, although the styles are called Color_1 to
  // Color_3.
  EXPECT_EQ(colorRows, (QStringList{"0", "1", "2"}));
  const Element* name1 = find(colors, QStringLiteral("StyleName"), QStringLiteral("StyleParamsGrid/1"));
  ASSERT_NE(name1, nullptr);
  // The names in a colour-dependent table are fixed by their index, so they cannot be edited, and
  // the add and delete buttons are off for the same reason.
  EXPECT_EQ((*name1)["Enabled"], QStringLiteral("false"));
  EXPECT_NE((*name1)["Image"], white) << "index 1 is red";
  EXPECT_EQ((*find(colors, QStringLiteral("StyleAddButton")))["Enabled"], QStringLiteral("false"));
  EXPECT_EQ((*find(colors, QStringLiteral("StyleRemoveButton")))["Enabled"], QStringLiteral("false"));

  // Without a table: no rows, every button off, the general defaults.
  PlotStyleEditDialogSourcePtr pNone = sourceOf(nullptr);
  const QList<Element> none = describe(pNone);
  for (const Element& e : none)
  {
    EXPECT_NE(e["Type"], QStringLiteral("row"));
    if (e["Type"] == QLatin1String("button"))
    {
      EXPECT_EQ(e["Enabled"], QStringLiteral("false")) << e.name.toStdString();
    }
  }
  EXPECT_EQ((*find(none, QStringLiteral("GeneralDescription")))["Value"], QString());
  // With no table to ask, the factor falls back to 1 and its field is disabled.
  EXPECT_EQ((*find(none, QStringLiteral("GeneralScaleFactor")))["Value"], QStringLiteral("1"));
  EXPECT_EQ((*find(none, QStringLiteral("GeneralScaleFactor")))["Enabled"], QStringLiteral("false"));
}

TEST(PlotStyleEditDescription, TheSpareRecordTakesTheFirstStyleUnlessTheTableHasNone)
{
  OdPsPlotStyleTablePtr pTable = namedTable({"B", "A"});
  // A is added second but comes first by name, so pen 4 in the spare record shows which order
  // counts.
  pTable->plotStyle(OD_T("A"))->data.physicalPen = 4;
  PlotStyleEditDialogSourcePtr p = sourceOf(pTable);
  // Called for its side effect: building the description is what fills the spare record, and the
  // returned elements are not needed.
  describe(p);
  EXPECT_EQ(p->spareStyleData().physicalPen, 4) << "the first by name";
  PlotStyleEditDialogSourcePtr pEmpty = sourceOf(namedTable({}));
  describe(pEmpty);
  // With no style to take from, the record stays at its defaults.
  EXPECT_TRUE(pEmpty->spareStyleData() == OdPsPlotStyleData());
}

TEST(PlotStyleEditDescription, TheValueListsOfTheComboCells)
{
  OdPsPlotStyleTablePtr pTable = namedTable({"A", "B"});
  // The colour belongs to B, while the lists below are asked for a cell of A, so it appears there
  // just because the list gathers the colours of the whole table.
  pTable->plotStyle(OD_T("B"))->data.color = rgb(1, 2, 3);
  PlotStyleEditDialogSourcePtr p = sourceOf(pTable);
  // A caller that passes no place for the images also states that the list has none: icons must
  // then come back empty.
  const auto list = [&](const char* name, QStringList* images = nullptr) {
    OdStringArray values, icons;
    EXPECT_TRUE(p->getPropertyPossibleValues(OdString::fromQString(cell("A", name)), values, icons)) << name;
    QStringList out;
    for (const OdString& v : values)
      out << v.toQString();
    if (images)
      for (const OdString& i : icons)
        *images << i.toQString();
    else
      EXPECT_TRUE(icons.isEmpty()) << name;
    return out;
  };
  const QStringList linetypes = list("StyleLineType");
  // Fits the codes 0 to 31, where 31 is the object's own linetype and comes last.
  ASSERT_EQ(linetypes.size(), 32);
  EXPECT_EQ(linetypes.first(), QStringLiteral("Solid"));
  EXPECT_EQ(linetypes.last(), QStringLiteral("Use Object Linetype"));
  EXPECT_EQ(list("StyleLineEndStyle"), (QStringList{"Butt", "Square", "Round", "Diamond", "Use Object Style"}));
  EXPECT_EQ(list("StyleLineJoinStyle"), (QStringList{"Miter", "Bevel", "Round", "Diamond", "Use Object Style"}));
  const QStringList fills = list("StyleFillStyle");
  // Fits the codes 64 for "Solid" to 73 for the object's own style.
  ASSERT_EQ(fills.size(), 10);
  EXPECT_EQ(fills.first(), QStringLiteral("Solid"));
  EXPECT_EQ(fills.last(), QStringLiteral("Use Object Style"));

  QStringList colorImages;
  const QStringList colors = list("StyleColor", &colorImages);
  // Six fixed colours, the entry for the object's colour, the colour of B and the entry that opens
  // the dialog: nine in all.
  QStringList expected{"255,0,0", "255,255,0", "0,255,0", "0,255,255", "0,0,255", "255,0,255", "Use Object Color",
                       "1,2,3", "More..."};
  // The list is sorted as text, so "0,0,255" comes before "1,2,3" and the entries made of words
  // follow the numbers.
  expected.sort();
  EXPECT_EQ(colors, expected);
  // Images are matched to values by index, so the counts must agree; an entry without a picture
  // gets an empty text instead of being left out.
  ASSERT_EQ(colorImages.size(), colors.size());
  EXPECT_TRUE(colorImages.at(colors.indexOf("Use Object Color")).isEmpty());
  EXPECT_TRUE(colorImages.at(colors.indexOf("More...")).startsWith(QStringLiteral("data:image/jpg;base64,")));

  QStringList icons;
  const QStringList weights = list("StyleLineWeight", &icons);
  ASSERT_EQ(weights.size(), 26);
  EXPECT_EQ(weights.first(), QStringLiteral("Default"));
  EXPECT_EQ(weights.at(1), QStringLiteral("0.00 mm"));
  EXPECT_EQ(weights.last(), QStringLiteral("Use Object Lineweight"));
  // Here the last entry, the object's own lineweight, has no icon, so the list of icons is one
  // shorter. The indexes of the others still match, as the missing one is at the end.
  ASSERT_EQ(icons.size(), weights.size() - 1);
  EXPECT_EQ(icons.first(), QStringLiteral(":/LineWeightIcons/Default.png"));
  // Counts from "Default" at 0 and "0.00 mm" at 1, so index 8 in the values is the weight of 0.25
  // mm.
  EXPECT_EQ(icons.at(8), QStringLiteral(":/LineWeightIcons/025.png"));
  for (const QString& icon : icons)
    EXPECT_TRUE(QFile::exists(icon)) << icon.toStdString();

  OdStringArray values, images;
  // A plain text field has no list of values. The answer is false and the array stays empty, so
  // the caller can tell this from a list.
  EXPECT_FALSE(p->getPropertyPossibleValues(OD_T("MainControl/GeneralPage/GeneralDescription"), values, images));
  EXPECT_TRUE(values.isEmpty());
}
