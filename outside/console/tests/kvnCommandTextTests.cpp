// How the console splits a command text into the command and its answers.
#include "kvnCommandText.h"
#include "kvnCommandStrings.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print a QString, both in its own failure text and where a test streams one, as the
// ASSERT_EQ on a word does. It stands outside the unnamed namespace, beside QString, because
// gtest's templates find it by argument-dependent lookup.
inline std::ostream& operator<<(std::ostream& os, const QString& s)
{
  return os << s.toStdString();
}

namespace {

struct TextCase
{
  const char* text;
  bool cancel;
  // The expected words in order, without their quotes; an empty entry is an Enter or a quoted
  // empty word.
  QStringList words;
};

class CommandTextForms : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(CommandTextForms, SplitsAsTheSendersExpect)
{
  const TextCase& c = GetParam();
  const kvnCommandText parsed = kvnCommandText::parse(QString::fromUtf8(c.text));
  EXPECT_EQ(parsed.cancelFirst, c.cancel) << c.text;
  // The bar keeps blanks inside words and empty words visible: {"line", "0,0", ""} prints as
  // line|0,0| on failure.
  EXPECT_EQ(parsed.words, c.words) << c.text << " -> " << parsed.words.join(QLatin1Char('|')).toStdString();
}

// A single separator at the end adds no word, so "_line;" gives one word, while "line;0,0;;" gives
// a third, empty one. Blanks alone give no words at all. Inside quotes a doubled quote stands for
// one.
INSTANTIATE_TEST_SUITE_P(
  Texts, CommandTextForms,
  ::testing::Values(
    TextCase{"zoom e", false, {"zoom", "e"}},
    TextCase{"^C^C quit", true, {"quit"}},
    TextCase{"^C^C^C_line;", true, {"_line"}},
    TextCase{"cuiload \"/home/me/my files/a.cuix\"", false, {"cuiload", "/home/me/my files/a.cuix"}},
    TextCase{"setprop \"Layer/Name\" \"drop_data:1:7\"", false, {"setprop", "Layer/Name", "drop_data:1:7"}},
    TextCase{"dropgeom 2.5,3", false, {"dropgeom", "2.5,3"}},
    TextCase{"createcameraanimation 10,0,1.8 20,10,1.8 Finish", false,
             {"createcameraanimation", "10,0,1.8", "20,10,1.8", "Finish"}},
    // Two separators in a row are an Enter; the last one ends the text.
    TextCase{"line 0,0 1,1  ", false, {"line", "0,0", "1,1", ""}},
    TextCase{"line;0,0;;", false, {"line", "0,0", ""}},
    TextCase{"open \"say \"\"hi\"\".dwg\"", false, {"open", "say \"hi\".dwg"}},
    TextCase{"setprop \"\" x", false, {"setprop", "", "x"}},
    TextCase{"  ", false, {}},
    TextCase{"", false, {}}));

TEST(CommandText, QuotedWordsComeBackUnchanged)
{
  // Each word holds something the parser treats specially when unquoted. The empty one would
  // vanish, and "^C^C quit" must stay text without setting cancelFirst.
  for (const QString& word : {QStringLiteral("/tmp/a b/c.dwg"), QStringLiteral("say \"hi\""), QStringLiteral(""),
                              QStringLiteral("x;y"), QStringLiteral("^C^C quit")})
  {
    const kvnCommandText parsed = kvnCommandText::parse(QStringLiteral("open ") + kvnQuoteCommandWord(word));
    // Must be an ASSERT: at(1) below needs two words to exist.
    ASSERT_EQ(parsed.words.size(), 2) << word;
    EXPECT_EQ(parsed.words.at(1), word);
    EXPECT_FALSE(parsed.cancelFirst);
  }
}

TEST(CommandText, theSendersHelpersReadBackAsTheirWords)
{
  // Expected words follow each helper's formatting: a height of 0 is left out, 1e-7 is written as
  // "1e-07", and blanks in an xblock name become underscores.
  const struct
  {
    const char* what;
    QString text;
    QStringList words;
  } cases[] = {
    {"customisation file with blanks", kvnCommandWithPath(kvnCmdCuiLoad, "/h/my files/a.cui"),
     {"cuiload", "/h/my files/a.cui"}},
    {"path with quotes", kvnCommandWithPath(kvnCmdOpen, "/h/say \"hi\" now.dwg"), {"open", "/h/say \"hi\" now.dwg"}},
    {"object reference", kvnCommandWithReference(kvnCmdBuildTerrain, "0123456789abcdef0123456789abcdef_kvnDbBorder_2A"),
     {"BuildTerrain", "0123456789abcdef0123456789abcdef_kvnDbBorder_2A"}},
    {"drop at height 0: two numbers", kvnDropGeometryCommand(12.5, -3, 0), {"dropgeom", "12.5,-3"}},
    {"drop at height 2.5: three", kvnDropGeometryCommand(1e-7, 0.1, 2.5), {"dropgeom", "1e-07,0.1,2.5"}},
    {"xblock file name without blanks or quotes", kvnInsertXBlockProjectCommand("my big tree.xblk"),
     {"insertxblockprj", "my_big_tree.xblk"}},
    {"property drop", kvnSetPropertyDropCommand("General/Layer name", 2, 17),
     {"setprop", "General/Layer name", "drop_data:2:17"}},
  };
  for (const auto& c : cases)
  {
    // Names the case in a failure, since EXPECT_EQ lets the loop go on.
    SCOPED_TRACE(c.what);
    const kvnCommandText parsed = kvnCommandText::parse(c.text);
    EXPECT_EQ(parsed.words, c.words);
  }
  EXPECT_EQ(kvnInsertXBlockProjectCommand("a b c").count(QLatin1Char('_')), 2);
  // Looks at the raw text, because parsing would remove the quotes and hide them.
  EXPECT_FALSE(kvnInsertXBlockProjectCommand("a b c").contains(QLatin1Char('"')));
  EXPECT_TRUE(kvnCommandText::parse(QLatin1String(kvnCmdCancelAndQuit)).cancelFirst);
  EXPECT_EQ(kvnCommandText::parse(QLatin1String(kvnCmdCancelAndQuit)).words, QStringList({"quit"}));
}

} // namespace
