// Scope keys, option paths and their parsing; the command repeater's table
// and its texts in the language chosen after start-up.
#include "kvnOptionKeys.h"
#include "kvnOptionTables.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace kvn::utils::prop;

namespace {

std::string utf8(const OdString& s) { return s.toUtf8(); }

TEST(OptionKeys, ScopeKeysAndPaths)
{
  // Outer blanks go, letters become lower case and the name is set between two # signs. The digits
  // after the underscore stay part of the scope.
  const OdString dim = makeScopeKey(OD_T("  kvn::utils::dim::DimOptionsProperties_2022060161602 "));
  EXPECT_EQ(utf8(dim), "#kvn::utils::dim::dimoptionsproperties_2022060161602#") << "the 13-digit stamp is kept";
  EXPECT_EQ(utf8(makeLowercaseKey(dim, OD_T(" kGrid "))), utf8(dim) + "kgrid");
  EXPECT_EQ(utf8(makeIndexedLowercaseKey(dim, OD_T("kRow"), 3)), utf8(dim) + "krow[3]");
  // An empty key gives an empty path rather than the bare scope, which could be taken for the path
  // of an option.
  EXPECT_TRUE(makeLowercaseKey(dim, OdString()).isEmpty());
  // Only the outer blanks are trimmed; those between the words stay in the prefix.
  EXPECT_EQ(utf8(makeDialogKeyPrefix(OD_T(" Select By LayerPanel  "))), "#select by layerpanel#");
  for (const OdString& other : {makeScopeKey(OD_T("SelectByLayerPanel")), makeRootKey(OD_T("SelectByLayerPanel")),
                                makeDialogIdPrefix(OD_T("SelectByLayerPanel"))})
    EXPECT_EQ(utf8(other), "#selectbylayerpanel#");
  EXPECT_TRUE(makeIndexedLowercaseKey(dim, OdString(), 3).isEmpty());
  // One key in two scopes: two paths.
  const OdString ang = makeScopeKey(OD_T("kvn::utils::dim::DimTypeAngOrLenghtOptionProperties_202206161156"));
  const OdString rad = makeScopeKey(OD_T("kvn::utils::dim::DimTypeRadOrDiaOrJoggedOptionProperties_202206241433"));
  EXPECT_NE(makeLowercaseKey(ang, OD_T("kDimType")), makeLowercaseKey(rad, OD_T("kDimType")));
}

TEST(OptionKeys, PathsParseToTheirKeyAndRow)
{
  const OdString p = makeScopeKey(OD_T("Scope_1"));
  const std::string P = utf8(p);
  // Text before the scope is skipped and case is ignored, so "Parent/#SCOPE_1#kRow[12]" yields
  // krow and 12. Brackets around anything but a plain number leave the key without an index, while
  // an unclosed bracket, a foreign scope or no scope at all gives an empty key. In "kRow[ab][3]"
  // only the last pair is the index; the first stays in the key.
  const struct
  {
    std::string path;
    const char* key;
    int index; // -1: none
  } cases[] = {
      {"  Parent/" + std::string("#SCOPE_1#") + "kRow[12]  ", "krow", 12},
      {P + "kRow", "krow", -1},
      {P + "kRow[]", "krow", -1},
      {P + "kRow[x1]", "krow", -1},
      {P + "kRow[-1]", "krow", -1},
      {P + "kRow[3", "", -1},
      {P + "kRow]x[3", "", -1},
      {P + "kRow[ab][3]", "krow[ab]", 3},
      {"#scope_2#kRow[3]", "", -1},
      {"kRow[3]", "", -1},
      {P + P + "kRow", "", -1},
      {P + "a/b/" + P + "kGrid", "kgrid", -1},
      {"", "", -1},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.path);
    const ParsedKey parsed = parsePropertyKey(p, OdString(c.path.c_str()));
    EXPECT_EQ(utf8(parsed.key), c.key);
    EXPECT_EQ(parsed.index.has_value(), c.index >= 0);
    // A failed EXPECT does not stop the test, so the index is read only when there is one.
    if (parsed.index && c.index >= 0)
    {
      EXPECT_EQ(*parsed.index, unsigned(c.index));
    }
  }
  EXPECT_EQ(utf8(parseLowercaseKey(p, OdString((P + "kGrid").c_str())).key), "kgrid");
  EXPECT_EQ(utf8(splitPropertyKey(p, OdString((P + "kGrid").c_str())).key), "kgrid");
}

TEST(OptionKeys, CommandRepeaterTable)
{
  const CommandRepeaterOptions& o = commandRepeaterOptions();
  EXPECT_EQ(utf8(o.scopeKey), "#kvn::utils::prop::cadbasecommandrepeater_202206280926#");
  EXPECT_EQ(utf8(o.kColorTrait.path), utf8(o.scopeKey) + "kcolortrait");
  EXPECT_EQ(utf8(o.kColorTrait.key), "kColorTrait");
  EXPECT_TRUE(o.kCancel.label.isEmpty());
  EXPECT_EQ(utf8(o.kCancel.image), ":/data/images/command_toolbars/Exit.png");
  EXPECT_EQ(o.kCancel.comment.text(), "Cancel command");
  EXPECT_EQ(o.kTraitsOptions.label.text(), "General");
  EXPECT_TRUE(o.kTraitsOptions.comment.text().isEmpty());
  // The option's own path is parsed back and has to match that option, but not its neighbour in
  // the same scope.
  EXPECT_TRUE(o.kSingleInsert.matches(parsePropertyKey(o.scopeKey, o.kSingleInsert.path)));
  EXPECT_FALSE(o.kMultiInsert.matches(parsePropertyKey(o.scopeKey, o.kSingleInsert.path)));
  EXPECT_FALSE(o.kToolbar.matches(ParsedKey()));
}

// A translator installed after the table was made still changes its texts.
class GermanTexts : public QTranslator
{
public:
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char*, int) const override
  {
    // Both context and source must agree, so the label "General" is the one text this translator
    // changes.
    if (QLatin1String(context) == QLatin1String("QObject") && QLatin1String(source) == QLatin1String("General"))
      return QStringLiteral("Allgemein");
    // A null string tells Qt that this translator has no entry, and the source text is shown
    // instead.
    return QString();
  }
};

TEST(OptionKeys, TextsAreTranslatedWhenShown)
{
  // The table is fetched before the translator is installed, so the German text can only come from
  // a lookup made when text() is called.
  const CommandRepeaterOptions& o = commandRepeaterOptions();
  EXPECT_EQ(o.kTraitsOptions.label.text(), "General");
  GermanTexts german;
  QCoreApplication::installTranslator(&german);
  EXPECT_EQ(o.kTraitsOptions.label.text(), "Allgemein");
  EXPECT_EQ(utf8(o.kTraitsOptions.label.odText()), "Allgemein");
  // The translator is a local object, so it is taken out before it is destroyed, and the same
  // label must then fall back to its source text.
  QCoreApplication::removeTranslator(&german);
  EXPECT_EQ(o.kTraitsOptions.label.text(), "General");
}

} // namespace
