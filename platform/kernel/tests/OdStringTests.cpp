/*
 * Pins down the behaviour of the kernel's wide and 8-bit strings: construction, copy-on-write
 * sharing, comparison, formatting, trimming, searching, editing, and conversion to and from
 * QString, UTF-8 and code pages. Most checks compare a result with a literal, and larger sets of
 * inputs sit in tables that a loop runs through. Editing methods change the string they are called
 * on, so tests that need the original again work on a copy. Number parsing and hashing, which the
 * strings support from outside the class, are covered as well.
 */
#include "OdError.h"
#include "OdString.h"

#include <QString>

#include <gtest/gtest.h>

#include <unordered_set>

TEST(OdString, EmptyAndConstruction)
{
  EXPECT_TRUE(OdString::kEmpty.isEmpty());
  EXPECT_EQ(OdString::kEmpty.getLength(), 0);
  EXPECT_STREQ(OdString::kEmpty.c_str(), L"");
  EXPECT_EQ(OdString(L"abc").getLength(), 3);
  // The second argument is a character count, so the text need not be terminated there.
  EXPECT_EQ(OdString(L"abcdef", 4), L"abcd");
  EXPECT_EQ(OdString(L'x', 3), L"xxx");
  EXPECT_EQ(OdString("caf\xC3\xA9"), L"café");  // 8-bit text is UTF-8 by default
  // The cast picks the wide-pointer constructor, which takes null as an empty string.
  EXPECT_TRUE(OdString(static_cast<const OdChar*>(nullptr)).isEmpty());

  OdString s(L"text");
  // This is no query: empty() clears the string and returns it.
  EXPECT_TRUE(s.empty().isEmpty());
}

TEST(OdString, CopiesShareUntilWritten)
{
  OdString a(L"shared text");
  OdString b(a);
  // Equal buffer addresses show that the copy shares its text. The first write to b must give it a
  // buffer of its own and leave a unchanged.
  EXPECT_EQ(a.c_str(), b.c_str());
  b.setAt(0, L'S');
  EXPECT_NE(a.c_str(), b.c_str());
  EXPECT_EQ(a, L"shared text");
  EXPECT_EQ(b, L"Shared text");
  OdString c(a);
  c += L"!";
  EXPECT_EQ(a, L"shared text");
  c.makeUpper();
  EXPECT_EQ(a, L"shared text");
}

TEST(OdString, IndexOutOfRangeThrows)
{
  OdString s(L"ab");
  EXPECT_EQ(s[1], L'b');
  EXPECT_EQ(s[size_t(0)], L'a');
  EXPECT_THROW(s.getAt(2), OdError_InvalidIndex);
  EXPECT_THROW(s.getAt(-1), OdError_InvalidIndex);
  EXPECT_THROW(s.setAt(5, L'x'), OdError_InvalidIndex);
  try
  {
    // The same error must also be catchable as the base class, with its code intact.
    s.getAt(3);
    FAIL();
  }
  catch (const OdError& e)
  {
    EXPECT_EQ(e.code(), eInvalidIndex);
  }
}

TEST(OdString, Comparisons)
{
  // Expected results are exactly -1, 0 or 1. With case, 'a' (0x61) sorts after 'A' (0x41), so
  // "Layer0" against "LAYER0" gives 1; without case the two are equal. A string that is a prefix
  // of the other sorts first.
  struct Case
  {
    const OdChar* a;
    const OdChar* b;
    int compare;
    int iCompare;
  } cases[] = {
      {L"Layer0", L"Layer0", 0, 0},       {L"Layer0", L"LAYER0", 1, 0},
      {L"abc", L"abd", -1, -1},           {L"ABC", L"abd", -1, -1},
      {L"abc", L"ab", 1, 1},              {L"", L"a", -1, -1},
      {L"ÄÖÜ straße", L"äöü STRAßE", -1, 0}, {L"Ωmega", L"ωMEGA", -1, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(OdString(c.a).toUtf8() + " / " + OdString(c.b).toUtf8());
    EXPECT_EQ(OdString(c.a).compare(c.b), c.compare);
    EXPECT_EQ(OdString(c.a).iCompare(c.b), c.iCompare);
    // Swapping the operands must flip the sign. This call also passes an OdString where the one
    // above passes a raw pointer.
    EXPECT_EQ(OdString(c.b).iCompare(OdString(c.a)), -c.iCompare);
  }
  OdString s(L"b");
  EXPECT_TRUE(s == L"b");
  EXPECT_TRUE(L"b" == s);
  EXPECT_TRUE(s != L"c");
  EXPECT_TRUE(s < L"c");
  EXPECT_TRUE(s > OdString(L"a"));
  EXPECT_TRUE(L"a" < s);
  EXPECT_EQ(OdString(L"a").collate(L"b"), -1);
  EXPECT_EQ(OdString(L"abc").iCollate(L"ABC"), 0);
}

TEST(OdString, Concatenation)
{
  OdString a(L"ab");
  EXPECT_EQ(a + L"cd", L"abcd");
  // With a raw pointer on the left the operator cannot be a member of OdString.
  EXPECT_EQ(L"x" + a, L"xab");
  EXPECT_EQ(a + OdString(L"y"), L"aby");
  EXPECT_EQ(a + L'z', L"abz");
  a += OdString::kEmpty;
  // The narrow literal is decoded as UTF-8 before it is appended, so the accented letter becomes
  // one character.
  a += "é";
  EXPECT_EQ(a, L"abé");
}

TEST(OdString, Format)
{
  // In a wide format %s takes wide text while %S and %hs take narrow text, which is decoded as
  // UTF-8. The short conversions cut their argument: 70000 - 65536 gives 4464 for %hd, and 300 -
  // 256 gives 44 for %hhu. A null string prints as "(null)".
  struct Case
  {
    // Held by value, because the temporary string that format was called on is gone once the entry
    // is initialised.
    OdString result;
    const OdChar* expected;
  } cases[] = {
      {OdString().format(L"%d|%i|%u", -42, 7, 4000000000u), L"-42|7|4000000000"},
      {OdString().format(L"[%5d][%-5d][%05d][%+d]", 42, 42, 42, 42), L"[   42][42   ][00042][+42]"},
      {OdString().format(L"%x %X %#x %o", 255, 255, 255, 8), L"ff FF 0xff 10"},
      {OdString().format(L"%ld %lld %I64d %I64u", -5L, -6000000000LL, 7000000000LL, 8000000000ULL),
       L"-5 -6000000000 7000000000 8000000000"},
      {OdString().format(L"%f %.2f %8.3f %g %e", 1.5, 2.345, 3.14159, 0.0001, 12345.678),
       L"1.500000 2.35    3.142 0.0001 1.234568e+04"},
      {OdString().format(L"%s|%ls|%ws|%S|%hs", L"wide", L"ls", L"ws", "narr\xC3\xB6w", "hs"),
       L"wide|ls|ws|narröw|hs"},
      {OdString().format(L"[%6s][%-6s][%.2s]", L"ab", L"ab", L"abcdef"), L"[    ab][ab    ][ab]"},
      {OdString().format(L"%c%c%C", L'a', L'€', 'z'), L"a€z"},
      {OdString().format(L"100%% %*d|%.*f", 4, 7, 1, 2.25), L"100%    7|2.2"},
      {OdString().format(L"%s", static_cast<const OdChar*>(nullptr)), L"(null)"},
      {OdString().format(L"no conversions"), L"no conversions"},
      {OdString().format(L"%hd %hhu %zu", 70000, 300, size_t(9)), L"4464 44 9"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.result, c.expected);

  // The result must not be limited by a fixed buffer: 5000 characters plus '<', '>' and '1' make
  // 5003.
  const OdString longText(L'x', 5000);
  OdString s;
  s.format(L"<%s>%d", longText.c_str(), 1);
  EXPECT_EQ(s.getLength(), 5003);
  EXPECT_EQ(s.right(2), L">1");
}

TEST(OdString, TrimAndCase)
{
  OdString s(L" \t name \r\n");
  // Trimming works in place, so each check starts from a fresh copy.
  EXPECT_EQ(OdString(s).trimLeft(), L"name \r\n");
  EXPECT_EQ(OdString(s).trimRight(), L" \t name");
  EXPECT_EQ(OdString(s).trimLeft().trimRight(), L"name");
  // The text argument is a set of characters, not a suffix: 'y' goes first, then the 'x' before
  // it.
  EXPECT_EQ(OdString(L"xxnamexy").trimLeft(L'x').trimRight(L"xy"), L"name");
  EXPECT_EQ(OdString(L"   ").trimRight(), L"");
  // The ideographic space and the no-break space count as white space too.
  EXPECT_EQ(OdString(L"\u3000wide space\u00A0").trimLeft().trimRight(), L"wide space");

  EXPECT_EQ(OdString(L"Layer élan Ω").makeUpper(), L"LAYER ÉLAN Ω");
  EXPECT_EQ(OdString(L"LAYER ÉLAN Ω").makeLower(), L"layer élan ω");
  OdString t(L"MiXeD");
  // The case methods return the string itself, not a copy, which is what makes chained calls work.
  EXPECT_EQ(&t.makeLower(), &t);
}

TEST(OdString, SearchAndEdit)
{
  // The slashes sit at 4 and 7, "file" starts at 8 and the dot is at 12; the expected indices
  // below follow from this.
  const OdString s(L"path/to/file.dwg");
  EXPECT_EQ(s.find(L'/'), 4);
  EXPECT_EQ(s.find(L'/', 5), 7);
  EXPECT_EQ(s.find(L"file"), 8);
  EXPECT_EQ(s.find(L"none"), -1);
  EXPECT_EQ(s.reverseFind(L'/'), 7);
  // The second argument is where the backward search starts, so the slash at 7 is passed over.
  EXPECT_EQ(s.reverseFind(L'/', 6), 4);
  // The earliest match in the string counts, not the order of the set: the 'o' at 6 comes before
  // the dot at 12.
  EXPECT_EQ(s.findOneOf(L".o"), 6);
  EXPECT_EQ(s.left(4), L"path");
  EXPECT_EQ(s.right(3), L"dwg");
  EXPECT_EQ(s.mid(5, 2), L"to");
  EXPECT_EQ(s.mid(8), L"file.dwg");
  // Positions and counts outside the string are clamped instead of throwing, unlike in getAt.
  EXPECT_EQ(s.mid(100), L"");
  EXPECT_EQ(s.left(100), s);
  EXPECT_EQ(s.left(-1), L"");
  EXPECT_EQ(s.spanIncluding(L"aphtx"), L"path");
  EXPECT_EQ(s.spanExcluding(L"."), L"path/to/file");

  OdString e(L"a-b-c");
  // Both replace and remove return the number of matches handled, whereas insert and deleteChars
  // return the new length.
  EXPECT_EQ(e.replace(L'-', L'+'), 2);
  EXPECT_EQ(e, L"a+b+c");
  EXPECT_EQ(e.replace(L"+", L"--"), 2);
  EXPECT_EQ(e, L"a--b--c");
  EXPECT_EQ(e.remove(L'-'), 4);
  EXPECT_EQ(e, L"abc");
  EXPECT_EQ(e.insert(1, L'X'), 4);
  // A position past the end appends: 4 characters plus 3 make 7.
  EXPECT_EQ(e.insert(100, L"end"), 7);
  EXPECT_EQ(e, L"aXbcend");
  EXPECT_EQ(e.deleteChars(1, 3), 4);
  EXPECT_EQ(e, L"aend");
  // The count is cut at the end of the string, so only the last two characters go.
  EXPECT_EQ(e.deleteChars(2, 100), 2);
  EXPECT_EQ(e, L"ae");
}

TEST(OdString, Buffer)
{
  OdString s(L"abc");
  const OdString copy(s);
  // Asking for a writable buffer must also separate s from the copy, or the direct writes below
  // would show in both.
  OdChar* p = s.getBuffer(10);
  p[3] = L'd';
  p[4] = 0;
  // No length is passed, so the new length 4 is found from the terminator written above.
  s.releaseBuffer();
  EXPECT_EQ(s, L"abcd");
  EXPECT_EQ(copy, L"abc");
}

TEST(OdString, QStringRoundTripKeepsNonBmpCharacters)
{
  const OdString s(L"A\U0001F600 \U00020000 ü");
  // Each wide character holds a whole code point: two letters, two spaces and two characters
  // beyond the BMP make 6. In UTF-16 the last two need a pair each, hence 8.
  ASSERT_EQ(s.getLength(), 6);
  const QString q = s.toQString();
  EXPECT_EQ(q.size(), 8);  // two surrogate pairs
  EXPECT_EQ(q, QString::fromUtf8("A\xF0\x9F\x98\x80 \xF0\xA0\x80\x80 \xC3\xBC"));
  EXPECT_EQ(OdString::fromQString(q), s);
  EXPECT_TRUE(OdString::fromQString(QString()).isEmpty());
  // An unpaired surrogate is not valid text, yet it must survive the round trip unchanged as one
  // character.
  const QString lone = QString(QChar(0xD800)) + QLatin1String("x");
  EXPECT_EQ(OdString::fromQString(lone).getLength(), 2);
  EXPECT_EQ(OdString::fromQString(lone).toQString(), lone);
  EXPECT_EQ(s.toUtf8(), "A\xF0\x9F\x98\x80 \xF0\xA0\x80\x80 \xC3\xBC");
}

TEST(OdString, CodePageRoundTrips)
{
  // The numeric values matter as well as the names, since plain numbers are cast to code pages, as
  // with 46 below.
  EXPECT_EQ(static_cast<int>(CP_ANSI_1252), 29);
  EXPECT_EQ(static_cast<int>(CP_UTF_8), 46);

  // In this code page 0xE9 is é, 0x80 is the euro sign and 0xDF is ß.
  const char* cp1252 = "caf\xE9 \x80 \xDF";
  const OdString fromCp29(cp1252, CP_ANSI_1252);
  EXPECT_EQ(fromCp29, L"café € ß");
  const OdAnsiString back(fromCp29, CP_ANSI_1252);
  EXPECT_EQ(back.codepage(), CP_ANSI_1252);
  EXPECT_STREQ(back.c_str(), cp1252);
  // Characters the code page cannot hold become one question mark each.
  EXPECT_EQ(OdAnsiString(OdString(L"日本"), CP_ANSI_1252), "??");

  const char* utf8 = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
  const OdString fromCp46(utf8, (OdCodePageId)46);
  EXPECT_EQ(fromCp46, L"café € \U0001F600");
  EXPECT_STREQ(OdAnsiString(fromCp46, CP_UTF_8).c_str(), utf8);

  // A code page without a codec reads as Latin-1.
  EXPECT_EQ(OdString("\xE9", static_cast<OdCodePageId>(200)), L"é");
  // No code page is passed here; the conversion uses the one the 8-bit string carries.
  EXPECT_EQ(OdString(OdAnsiString("\xE9t\xE9", CP_ANSI_1252)), L"été");
  EXPECT_STREQ(odCodePageName(CP_ANSI_1252), "windows-1252");
}

TEST(OdString, StrToDIgnoresLocale)
{
  OdChar* end = nullptr;
  // Parsing stops at the first character that cannot continue the number, and end is left pointing
  // there.
  EXPECT_DOUBLE_EQ(odStrToD(L"1.25rest", &end), 1.25);
  EXPECT_STREQ(end, L"rest");
  char* end8 = nullptr;
  EXPECT_DOUBLE_EQ(odStrToD("-3.5e2", &end8), -350.0);
  EXPECT_EQ(*end8, 0);
  // The comma ends the number even where the locale uses it as the decimal sign.
  EXPECT_DOUBLE_EQ(odStrToD(L"2,5"), 2.0);
}

TEST(OdString, Hash)
{
  std::unordered_set<OdString> names{OdString(L"a"), OdString(L"b")};
  EXPECT_EQ(names.count(OdString(L"a")), 1u);
  EXPECT_EQ(names.count(OdString(L"c")), 0u);
  // The hash depends on the text alone, not on whether it came from wide or narrow characters.
  EXPECT_EQ(std::hash<OdString>()(OdString(L"x")), std::hash<OdString>()(OdString("x")));
}

TEST(OdAnsiString, Basics)
{
  const char* guid = "0123456789abcdefghijklmnop";
  // Takes the first 22 of 26 characters, so the copy needs its own terminator after the 'l'.
  OdAnsiString s(guid, 22);
  EXPECT_EQ(s.getLength(), 22);
  EXPECT_STREQ(s.getString(), "0123456789abcdefghijkl");
  EXPECT_EQ(s.codepage(), CP_UNDEFINED);
  s.setCodepage(CP_ANSI_1252);
  EXPECT_EQ(s.codepage(), CP_ANSI_1252);

  OdAnsiString a("Abc");
  OdAnsiString b(a);
  EXPECT_EQ(a.c_str(), b.c_str());
  b.makeUpper();
  EXPECT_EQ(a, "Abc");
  EXPECT_EQ(b, "ABC");
  EXPECT_EQ(a.iCompare(b), 0);
  EXPECT_LT(a.compare("Abd"), 0);
  EXPECT_EQ(a + "def", "Abcdef");
  EXPECT_EQ(OdAnsiString().format("%d-%.1f-%s", 3, 2.5, "x"), "3-2.5-x");
  EXPECT_EQ(OdAnsiString("  pad  ").trimLeft().trimRight(), "pad");
  EXPECT_EQ(a.mid(1), "bc");
  EXPECT_EQ(a.left(-1), "");
  EXPECT_EQ(a.right(2), "bc");
  EXPECT_EQ(a.toString(), L"Abc");
  // The length itself is already out of range for an index.
  EXPECT_THROW(a.getAt(3), OdError_InvalidIndex);
}
