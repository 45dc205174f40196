// Element paths and their conditions, under the customisation's names and
// the importers' spellings.
#include "kvnXmlPath.h"

#include "kvnRecordedWarnings.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace
{
// The three PopMenu elements carry Flag='1', Flag='false' and no Flag at all, so a bare [@Flag]
// keeps just the first. Their UIDs are filled, empty and filled, and one MenuMacro has no UID,
// which lets the cases tell an empty attribute from a missing one.
QDomDocument fixture()
{
  QDomDocument document;
  document.setContent(QStringLiteral(
    "<Root>"
    "<PopMenu UID='A' Flag='1'><PopMenuItem UID='A1'/><PopMenuRef UID='A2'/><Pop UID='A3'/></PopMenu>"
    "<PopMenu UID='' Flag='false'/>"
    "<PopMenu Name=\"it's\" UID='B'/>"
    "<Toolbar UID='A' a='x' b='y'/>"
    "<MenuMacro/><MenuMacro UID='M'/>"
    "</Root>"));
  return document;
}

QStringList uids(const QList<QDomElement>& elements)
{
  // The list keeps the order of the elements, so comparing it checks document order too. A missing
  // UID and an empty one both print as the bare tag and colon, for example "MenuMacro:" and
  // "PopMenu:".
  QStringList out;
  for (const QDomElement& e : elements)
    out << e.tagName() + QLatin1Char(':') + e.attribute(QStringLiteral("UID"));
  return out;
}
} // namespace

TEST(CuiPath, StepsWildcardsAndConditionsSelectInDocumentOrder)
{
  const QDomDocument document = fixture();
  // A missing attribute compares like an empty one: the first MenuMacro has no UID, so [@UID!='']
  // drops it. Blanks around steps and brackets don't matter. An empty step selects nothing, so a
  // leading "/" doesn't restart at the root and "//" doesn't search deeper.
  struct Case
  {
    const char* path;
    QStringList expected;
  } cases[] = {
    {"Root/PopMenu", {"PopMenu:A", "PopMenu:", "PopMenu:B"}},
    {" Root / PopMenu [ @UID!='' ] ", {"PopMenu:A", "PopMenu:B"}},
    {"Root/MenuMacro[@UID!='']", {"MenuMacro:M"}},
    {"Root/PopMenu[@UID='A']/PopMenu*", {"PopMenuItem:A1", "PopMenuRef:A2"}},
    {"Root/*[@UID='A']", {"PopMenu:A", "Toolbar:A"}},
    {"Root/P?pMenu*[@Flag]", {"PopMenu:A"}},
    {"Root/P?pMenu", {}},  // "?" alone makes no pattern
    {"Root/*[@a = 'x' and @b = 'y']", {}},  // one greedy text: "x' and @b = 'y"
    {"Root/*[@a = \"x\" and @b]", {"Toolbar:A"}},
    {"Root/*[@a = 'q' or @b]", {"Toolbar:A"}},
    {"Root/*[not @Flag]", {"PopMenu:", "PopMenu:B", "Toolbar:A", "MenuMacro:", "MenuMacro:M"}},
    {"Root/PopMenu[@Name='it's']", {"PopMenu:B"}},
    {"Root/PopMenu[@Name=\"it's\"]", {"PopMenu:B"}},
    {"/Root/PopMenu", {}},
    {"Root/[@UID='A']", {}},
    {"Root//PopMenu", {}},
    {"", {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(uids(selectElements(document, QString::fromUtf8(c.path), false)), c.expected);
  }
  // The same path gives PopMenu:A and Toolbar:A in the table above; with firstOnly the list ends
  // after the first.
  EXPECT_EQ(uids(selectElements(document, QStringLiteral("Root/*[@UID='A']"), true)), QStringList() << "PopMenu:A");
  EXPECT_EQ(selectElement(document, QStringLiteral("Root/Toolbar")).attribute(QStringLiteral("a")), QStringLiteral("x"));
  EXPECT_TRUE(selectElement(document, QStringLiteral("Root/Nothing")).isNull());
}

TEST(CuiPath, ConditionsEvaluateLeftToRightWithoutPrecedence)
{
  QDomDocument document;
  document.setContent(QStringLiteral("<E a='x' b='' zero='0' no='FALSE' yes='yes'/>"));
  const QDomElement e = document.documentElement();
  kvnRecordedWarnings warnings;
  // A bare attribute counts as false when it is missing, empty, "0" or "FALSE" in any case.
  // Operators take effect in the order they are read: in "@b or @a = 'x'" the "or" gives true
  // first, and that truth value, not the attribute, is then compared with 'x' and differs.
  struct Case
  {
    const char* condition;
    bool expected;
  } cases[] = {
    {"", true},
    {"@a", true},
    {"@b", false},
    {"@zero", false},
    {"@no", false},
    {"@missing", false},
    {"@missing = ''", true},
    {"@a != 'x'", false},
    {"'a' = 'b'", true},  // one greedy text: "a' = 'b"
    {"@a = 'x' and @b", false},
    {"@a = 'x' or @b", true},
    {"@b or @a = 'x'", false},  // ((@b or @a) = 'x')
    {"not @b and @yes", true},
    {"@a @a", false},  // two values left
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.condition);
    EXPECT_EQ(evaluateCondition(e, QString::fromUtf8(c.condition)), c.expected);
  }
  // One recorder spans all the rows, so none of them may warn, not even "@a @a", which is false
  // without being a syntax error.
  EXPECT_TRUE(warnings.texts().isEmpty()) << warnings.texts().join('\n').toStdString();
  // The empty condition holds for a real element, as the first row shows, but never for a null
  // one.
  EXPECT_FALSE(evaluateCondition(QDomElement(), QString()));
}

TEST(CuiPath, SyntaxErrorsAndShortConditionsWarnWithThePosition)
{
  QDomDocument document;
  document.setContent(QStringLiteral("<E a='x'/>"));
  const QDomElement e = document.documentElement();
  // The position is where the unread text begins. In "@a = 1" the bare 1 is no token and sits at
  // index 5. Where an operator lacks a value all the text has been read, so the position is the
  // length: 4 for "@a =", 3 for "and".
  struct Case
  {
    const char* condition;
    const char* warning;
  } cases[] = {
    {"@a = 1", "Syntax error or unsupported xpath expression \"@a = 1\" at pos 5"},
    {"true", "Syntax error or unsupported xpath expression \"true\" at pos 0"},
    {"@a =", "Syntax error or unsupported xpath expression \"@a =\" at pos 4"},
    {"not", "Syntax error or unsupported xpath expression \"not\" at pos 3"},
    {"= 'x'", "Syntax error or unsupported xpath expression \"= 'x'\" at pos 5"},
    {"and", "Syntax error or unsupported xpath expression \"and\" at pos 3"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.condition);
    // A fresh recorder for each row lets the check demand exactly one warning with exactly this
    // text.
    kvnRecordedWarnings warnings;
    EXPECT_FALSE(evaluateCondition(e, QString::fromUtf8(c.condition)));
    EXPECT_EQ(warnings.texts(), QStringList() << QString::fromUtf8(c.warning));
  }
  // A path step with a broken condition selects nothing from that candidate.
  kvnRecordedWarnings warnings;
  EXPECT_TRUE(selectElements(document, QStringLiteral("E[@a = x]"), false).isEmpty());
  EXPECT_EQ(warnings.texts().size(), 1);
}

TEST(CuiPath, AStepConsumesOneTokenAndAVeryLongOperatorChainEnds)
{
  QDomDocument document;
  document.setContent(QStringLiteral("<E a='x'/>"));
  const QDomElement e = document.documentElement();
  // The two blanks after @a go with the first token, so what remains starts at the "=".
  QString remaining = QStringLiteral("@a  = 'x'");
  QVector<QVariant> stack;
  EXPECT_TRUE(evaluateConditionStep(e, remaining, stack));
  EXPECT_EQ(remaining, QStringLiteral("= 'x'"));
  EXPECT_EQ(stack.size(), 1);
  // The operator's step also reads the value to its right, leaving one result on the stack. False
  // here means that the text is used up, not that the condition failed.
  EXPECT_FALSE(evaluateConditionStep(e, remaining, stack));
  EXPECT_TRUE(remaining.isEmpty());
  ASSERT_EQ(stack.size(), 1);
  EXPECT_TRUE(stack.first().toBool());

  kvnRecordedWarnings warnings;
  QString chain;
  // An even count of "not" before a true @a would come out true if it were worked through, so the
  // expected false and single warning show that the chain is given up.
  for (int i = 0; i < 100000; ++i)
    chain += QStringLiteral("not ");
  EXPECT_FALSE(evaluateCondition(e, chain + QStringLiteral("@a")));
  EXPECT_EQ(warnings.texts().size(), 1);
  // A text that is no valid UTF-16 (a lone surrogate) is refused with a warning, as before.
  const QString lone = QString(QChar(0xD800)) + QStringLiteral("'");
  EXPECT_FALSE(evaluateCondition(e, QStringLiteral("@a != '") + lone));
  EXPECT_EQ(warnings.texts().size(), 2);
}

TEST(CuiPath, ThePackageReadersCasesUnderTheirSpellings)
{
  QDomDocument document;
  ASSERT_TRUE(document.setContent(QStringLiteral(
    "<Root>"
    "<MaterialExport n='1'><MaterialExport n='grand'/><Name>Oak</Name></MaterialExport>"
    "<Material n='2'/><Mat n='3'/><mat n='4'/><MaterialExport n='5'/>"
    "<a n='a1'><b n='b1'/><b n='b2'/></a><a n='a2' p='x/y'><b n='b3'/></a>"
    "<w type='wall' flag='FALSE' hidden='1'/><w type='Wall' flag='yes'/><w/>"
    "</Root>")));
  // The walk starts at the root element here, not at the document, so paths name its children
  // directly, without a "Root/" step.
  const QDomElement root = document.documentElement();
  // Elements without n show their type, and those without either show "-", so the three w elements
  // read "wall", "Wall" and "-".
  const auto names = [](const QList<QDomElement>& list) {
    QStringList out;
    for (const QDomElement& e : list)
      out << e.attribute(QStringLiteral("n"), e.attribute(QStringLiteral("type"), QStringLiteral("-")));
    return out;
  };
  // Steps match direct children, so the nested "grand" is not found, and both names and values are
  // case-sensitive. In "not @hidden='1'" the "not" applies to @hidden alone; its truth value is
  // then compared with '1', and no w matches.
  struct Case
  {
    const char* path;
    QStringList expected;
  } cases[] = {
    {"MaterialExport", {"1", "5"}},
    {"a/b", {"b1", "b2", "b3"}},
    {"Mat*", {"1", "2", "3", "5"}},
    {"mat*", {"4"}},
    {"/a", {}},
    {"[x]", {}},
    {"w[@type='wall']", {"wall"}},
    {"w[@flag]", {"Wall"}},
    {"w[not @hidden='1']", {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(names(selectElements(root, QString::fromUtf8(c.path), false)), c.expected);
  }
  EXPECT_EQ(names(selectElements(root, QStringLiteral("a/b"), true)), QStringList{"b1"});
  EXPECT_EQ(firstElement(root, QStringLiteral("MaterialExport/Name")).text(), QStringLiteral("Oak"));
  EXPECT_TRUE(firstElement(root, QStringLiteral("Nothing")).isNull());

  // A slash inside a predicate splits the path: every a child warns once.
  {
    kvnRecordedWarnings warnings;
    EXPECT_TRUE(selectElements(root, QStringLiteral("a[@p='x/y']"), false).isEmpty());
    EXPECT_EQ(warnings.texts().size(), 2);
  }
  QDomDocument one;
  // The attribute a holds the very text between the outermost quotes of the first predicate, so
  // that predicate is true as a single comparison.
  one.setContent(QStringLiteral("<E a=\"x' or @b='y\" b='y'/>"));
  const QDomElement e = one.documentElement();
  // The quoted text runs to the last quote of its kind.
  EXPECT_TRUE(evaluatePredicate(e, QStringLiteral("@a='x' or @b='y'")));
  // Read as (@a and @b) = 'y': a truth value is compared with the text, so it is false although b
  // is 'y'.
  EXPECT_FALSE(evaluatePredicate(e, QStringLiteral("@a and @b='y'")));
  kvnRecordedWarnings warnings;
  // Operators with too few operands read nothing that is not there.
  for (const char* predicate : {"=", "= 'x'", "and", "or @a", "!="})
    EXPECT_FALSE(evaluatePredicate(e, QString::fromUtf8(predicate))) << predicate;
  QString remaining = QStringLiteral("@b = 'y'");
  QVector<QVariant> stack;
  EXPECT_TRUE(evaluateStep(e, remaining, stack));
  EXPECT_FALSE(evaluateStep(e, remaining, stack));
  ASSERT_EQ(stack.size(), 1);
  EXPECT_TRUE(stack.first().toBool());
}
