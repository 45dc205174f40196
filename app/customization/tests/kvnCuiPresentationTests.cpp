// Running macros and how items and macros present themselves.
#include "kvnClaimedPictures.h"
#include "kvnCuiPath.h"
#include "kvnCuiTestSupport.h"
#include "kvnFakeConsole.h"
#include "kvnTestSupport.h"

#include <QImage>
#include <QMenu>
#include <QTemporaryDir>

namespace
{
// A console that evaluates texts by a table (others unchanged).
class EvaluatingConsole : public kvnFakeConsole
{
public:
  // A text missing from the table comes back unchanged, while a text mapped to "" comes back
  // empty, so a test can tell an expression with no entry from one that evaluates to nothing.
  QMap<QString, QString> values;
  QString evaluateExpressions(const QString& text) override { return values.value(text, text); }
};

// The console is a member of the fixture, so each test starts with an empty table and history. It
// is registered as the application's console service only between SetUp and TearDown.
class CuiPresentation : public kvnCuiGroupTest
{
protected:
  void SetUp() override { kvnTestApplication::instance()->registerService("kvn.IConsole", &console); }
  void TearDown() override
  {
    // Must happen before the fixture is destroyed, or the application would keep a pointer to a
    // dead console.
    kvnTestApplication::instance()->unregisterService("kvn.IConsole", &console);
    // The flag lives in the application, which outlasts the test. Left on, it would make later
    // macros with a help address send an extra help command.
    kvnTestApplication::instance()->helpDockVisible = false;
  }
  // A macro of its own document.
  kvnMenuMacroPtr macro(const QString& command, const QString& small = QString(), const QString& large = QString(),
                        const QString& name = QStringLiteral("Name"))
  {
    // The constructor takes the large image before the small one, the reverse of this helper's
    // parameters. The name and help arguments are pairs of UID and text, and the null first
    // argument means that no group is behind the macro.
    return kvnMenuMacroPtr(new kvnMenuMacro(nullptr, "M", command, "Any", large, small, {"", name}, {"", "Help"}, {}, {}));
  }
  EvaluatingConsole console;
};

// Samples the centre pixel, for example (16, 16) of a 32 pixel swatch, so a border or smoothed
// edge would not affect the result.
QColor swatchColour(const QIcon& icon, int side)
{
  return icon.pixmap(side, side).toImage().pixelColor(side / 2, side / 2);
}
} // namespace

TEST_F(CuiPresentation, ExecuteHandsTheEvaluatedCommandToTheConsole)
{
  console.values["$(cmd)"] = "_line";
  kvnMenuMacroPtr m = macro("$(cmd)");
  m->setHtmlHelpUrl("topics/line.html");
  ASSERT_TRUE(m->action());
  // trigger() flips a checkable action before it emits triggered, so the checked state expected
  // below shows that running the macro does not flip it back.
  m->action()->setCheckable(true);
  m->action()->trigger();  // the action's triggered signal runs it
  EXPECT_EQ(console.history, QStringList() << "_line");
  EXPECT_EQ(console.last.kind, kvnFakeConsole::Now);
  EXPECT_TRUE(console.last.echo);
  EXPECT_TRUE(m->action()->isChecked());

  // The help address was already set for the first run, which sent no help command. With the dock
  // visible the same macro sends the help topic first and then its command.
  kvnTestApplication::instance()->helpDockVisible = true;
  console.history.clear();
  m->execute();
  EXPECT_EQ(console.history, QStringList({"help topics/line.html", "_line"}));
  // A direct execute() does not pass through trigger(), so the check state must stay as the first
  // run left it.
  EXPECT_TRUE(m->action()->isChecked());

  // An empty command runs nothing.
  console.history.clear();
  kvnMenuMacroPtr empty = macro("");
  // A macro without a command has no action, so callers must check for null, and execute() has to
  // cope with that too.
  EXPECT_FALSE(empty->action());
  empty->execute();
  EXPECT_TRUE(console.history.isEmpty());
}

TEST_F(CuiPresentation, DisplayTextsVisibilityAndEnabledStateFollowTheEvaluatedName)
{
  // An expression that evaluates to an empty text hides its item. A leading "~" greys it and is
  // cut from the shown text, so "~Greyed" becomes "Greyed".
  console.values["$(hide)"] = "";
  console.values["$(off)"] = "~Greyed";
  const QByteArray bytes = kvnCuiDocument(
    kvnCuiMacro("M", "From macro", "_x"),
    "<PopMenuRoot><PopMenu UID='P'><Name>P</Name>"
    "<PopMenuItem UID='TAB'><NameRef>Left\\tRight</NameRef></PopMenuItem>"
    "<PopMenuItem UID='HIDE'><NameRef>$(hide)</NameRef></PopMenuItem>"
    "<PopMenuItem UID='OFF'><NameRef>$(off)</NameRef></PopMenuItem>"
    "<PopMenuItem UID='EMPTY'><NameRef/></PopMenuItem>"
    "<PopMenuItem UID='SEP1' IsSeparator='TRUE'><NameRef>x</NameRef></PopMenuItem>"
    "<PopMenuItem UID='SEP2'><NameRef>&lt;&lt;Separator&gt;&gt;</NameRef></PopMenuItem>"
    "<PopMenuItem UID='SEP3'><NameRef>&lt;&lt;separator&gt;&gt;</NameRef></PopMenuItem>"
    "<PopMenuItem UID='DIESEL' hasDiesel='True'><NameRef>plain</NameRef></PopMenuItem>"
    "<PopMenuRef UID='REF'><MenuItem><MacroRef MenuMacroID='M'/></MenuItem></PopMenuRef>"
    "</PopMenu></PopMenuRoot>"
    "<ToolbarRoot><Toolbar UID='T1' ToolbarVisible='Show'/><Toolbar UID='T2' ToolbarVisible='hide'/><Toolbar UID='T3'/></ToolbarRoot>");
  const std::unique_ptr<kvnCustomGroup> group = load(bytes);
  // The raw text is what displayText(false) answers, the shown text what displayText(true)
  // answers. EMPTY stays visible although HIDE does not: only a name that becomes empty through
  // evaluation hides an item. SEP2 and SEP3 differ in one capital letter, and only the exact
  // "<<Separator>>" counts. DIESEL is dynamic through its attribute alone, with no expression in
  // its name.
  struct Case
  {
    const char* uid;
    const char* raw;
    const char* shown;
    bool visible, enabled, separator, dynamic;
  } cases[] = {
    {"TAB", "Left\tRight", "Left\tRight", true, true, false, false},
    {"HIDE", "$(hide)", "", false, false, false, true},
    {"OFF", "$(off)", "Greyed", true, false, false, true},
    {"EMPTY", "", "", true, true, false, false},
    {"SEP1", "x", "x", true, true, true, false},
    {"SEP2", "<<Separator>>", "<<Separator>>", true, true, true, false},
    {"SEP3", "<<separator>>", "<<separator>>", true, true, false, false},
    {"DIESEL", "plain", "plain", true, true, false, true},
    {"REF", "From macro", "From macro", true, true, false, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.uid);
    const kvnMenuItemPtr item = group->item(QLatin1String(c.uid));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->displayText(false), QString::fromUtf8(c.raw));
    EXPECT_EQ(item->displayText(true), QString::fromUtf8(c.shown));
    EXPECT_EQ(item->isVisible(), c.visible);
    EXPECT_EQ(item->isEnabled(), c.enabled);
    EXPECT_EQ(item->isSeparator(), c.separator);
    EXPECT_EQ(item->isDynamic(), c.dynamic);
  }
  // Toolbars take their visibility from ToolbarVisible instead of a name. T3 has no such attribute
  // and counts as hidden.
  EXPECT_TRUE(group->item("T1")->isVisible());
  EXPECT_FALSE(group->item("T2")->isVisible());
  EXPECT_FALSE(group->item("T3")->isVisible());
}

TEST_F(CuiPresentation, ImagePathsResolveResourcesAndDropMissingEvaluatedOnes)
{
  console.values["$(img)"] = ":/data/images/nothing.png";
  // Without evaluation a path is only rewritten: "qrc:" is reduced to ":", ":/images/" becomes
  // ":/data/images/", and a picture found only in the CUI subfolder is redirected there. A missing
  // resource then keeps its path, but with evaluation it gives an empty one. "RGB:" values name no
  // file and survive evaluation. Preferring the large image has no effect when the small one is
  // empty.
  struct Case
  {
    const char* small;
    const char* large;
    bool evaluate, preferLarge;
    const char* expected;
  } cases[] = {
    {"qrc:/data/images/plain.png", "", false, false, ":/data/images/plain.png"},
    {":/images/plain.png", "", false, false, ":/data/images/plain.png"},
    {":/images/cuionly.png", "", false, false, ":/data/images/CUI/cuionly.png"},
    {":/data/images/cuionly.png", "", false, false, ":/data/images/CUI/cuionly.png"},
    {"a.png", "b.png", false, true, "b.png"},
    {"", "b.png", false, true, ""},
    {"a.png", "b.png", false, false, "a.png"},
    {"$(img)", "", false, false, "$(img)"},
    {":/data/images/nothing.png", "", false, false, ":/data/images/nothing.png"},
    {"$(img)", "", true, false, ""},
    {"RGB:0x0000FF", "", true, false, "RGB:0x0000FF"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.small);
    const kvnMenuMacroPtr m = macro("_x", QString::fromUtf8(c.small), QString::fromUtf8(c.large));
    EXPECT_EQ(m->imagePath(c.evaluate, c.preferLarge), QString::fromUtf8(c.expected));
  }
  EXPECT_TRUE(macro("_x", "$(img)")->hasDynamicImage());
  const kvnMenuMacroPtr plain = macro("_x", "qrc:/data/images/plain.png");
  EXPECT_EQ(plain->smallImagePath(), QStringLiteral(":/data/images/plain.png"));
  EXPECT_FALSE(plain->icon(false).isNull());
  EXPECT_FALSE(plain->action()->icon().isNull());
  // The property holds the resolved path, not the "qrc:" text the macro was given.
  EXPECT_EQ(plain->action()->property("IconPath").toString(), QStringLiteral(":/data/images/plain.png"));
  EXPECT_TRUE(macro("_x", "missing.png")->icon(false).isNull());
}

// A picture the file names is read within the bound: one claiming a huge
// size gives no icon, warned once with its reason.
TEST_F(CuiPresentation, AnImageClaimingAHugeSizeGivesNoIconAndSaysWhy)
{
  QTemporaryDir dir;
  const QString huge = kvn::testing::writeFile(dir.filePath(QStringLiteral("huge.png")), kvnPngClaiming(100000, 100000));
  QIcon icon;
  // The icon is assigned through the reference capture, so it can be checked after the warnings
  // have been collected.
  const QStringList warnings = kvn::testing::warningsOf([&] {
    const kvnMenuMacroPtr m = macro("_x", huge);
    icon = m->icon(false);
    // Asks the same macro a second time, because a repeated request must not repeat the warning.
    m->icon(false);
  });
  EXPECT_TRUE(icon.isNull());
  // Comparing the whole list checks the count as well as the wording, so a second warning would
  // fail here.
  EXPECT_EQ(warnings, QStringList(QStringLiteral("the picture %1 of a command cannot be shown: the picture of 100000 x "
                                                 "100000 pixels is larger than 65535 pixels on a side")
                                    .arg(huge)));
}

TEST_F(CuiPresentation, ColourSwatchesReverseThePairsAndTakeColourNames)
{
  // All three values mean red. In 0x0000FF the pairs 00, 00, FF are read backwards as FF, 00, 00,
  // whereas "#ff0000" already has red first.
  for (const char* value : {"RGB:0x0000FF", "RGB:red", "RGB:$(x):#ff0000"})
  {
    SCOPED_TRACE(value);
    const kvnMenuMacroPtr m = macro("_x", QLatin1String(value));
    // The flag of icon() asks for the small size, so false gives 32 pixels and true 16. Only the
    // small image is set here, yet it yields both swatches.
    const QIcon large = m->icon(false);
    const QIcon small = m->icon(true);
    ASSERT_FALSE(large.isNull());
    EXPECT_EQ(large.availableSizes(), QList<QSize>() << QSize(32, 32));
    EXPECT_EQ(small.availableSizes(), QList<QSize>() << QSize(16, 16));
    EXPECT_EQ(swatchColour(large, 32), QColor(Qt::red));
  }
}

TEST_F(CuiPresentation, MacroActionsFollowTheirEvaluatedNames)
{
  console.values["$(off)"] = "~Off";
  console.values["$(gone)"] = "";
  // Unlike a menu item, a macro whose name is empty from the start has a hidden action. The
  // enabled values of the two hidden cases are not compared.
  struct Case
  {
    const char* name;
    bool visible, enabled;
  } cases[] = {{"Shown", true, true}, {"$(off)", true, false}, {"$(gone)", false, false}, {"", false, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const kvnMenuMacroPtr m = macro("_x", QString(), QString(), QLatin1String(c.name));
    ASSERT_TRUE(m->action());
    EXPECT_EQ(m->action()->isVisible(), c.visible);
    // A hidden QAction always answers disabled, whatever was set.
    if (c.visible)
    {
      EXPECT_EQ(m->action()->isEnabled(), c.enabled);
    }
  }
  // Tool tip and help address from the bound element.
  const std::unique_ptr<kvnCustomGroup> group = load(kvnCuiDocument(
    kvnCuiMacro("H", "Help me", "_h", "<HelpString>Shows help</HelpString><HtmlHelpUrl Name='h.html'/><Shortcut Name='Ctrl+H'/>"),
    QString()));
  const kvnMenuMacroPtr h = group->macro("H");
  // The help string supplies both texts; the macro's name, "Help me", appears in neither.
  EXPECT_EQ(h->action()->toolTip(), QStringLiteral("Shows help"));
  EXPECT_EQ(h->action()->whatsThis(), QStringLiteral("Shows help"));
  EXPECT_EQ(h->action()->property("helpURL").toString(), QStringLiteral("h.html"));
  EXPECT_EQ(h->shortcut(), QKeySequence(Qt::CTRL + Qt::Key_H));
  EXPECT_TRUE(h->action()->objectName().isEmpty());  // only macros from values are named
  // The object name is the macro's name, here the helper's default, and not its UID "M".
  EXPECT_EQ(macro("_x")->action()->objectName(), QStringLiteral("Name"));
}
