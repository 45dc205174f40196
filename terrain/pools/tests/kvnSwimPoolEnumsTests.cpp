// The pool's enumeration texts: fallbacks both ways, comparison order and
// the combo lists.
#include "OdDbXmlPropSwimPool.h"

#include <gtest/gtest.h>

TEST(SwimPoolEnums, TextsAndTheirFallbacks)
{
  typedef OdDbXmlPropSwimPool P;
  struct Case
  {
    const char* name;
    int value, expected;
  };
  // Matching is exact in case and blanks: "square" and "Square " both miss and read as 0, while
  // "Square" gives 1. The edge texts differ: an empty string gives 3, the same value as "nodef".
  const Case toValue[] = {
    { "lower case is no border", P::String2BorderType(OD_T("square")), 0 },
    { "a trailing blank is no closure", P::String2ClosureType(OD_T("Square ")), 0 },
    { "square border", P::String2BorderType(OD_T("Square")), 1 },
    { "square closure", P::String2ClosureType(OD_T("Square")), 1 },
    { "infinity wedge", P::String2BorderType(OD_T("Infinity wedge")), 12 },
    { "empty edge", P::String2EdgeType(OdString()), 3 },
    { "nodef edge", P::String2EdgeType(OD_T("nodef")), 3 },
    { "object edge", P::String2EdgeType(OD_T("Object")), 8 },
    { "safety step", P::String2EdgeType(OD_T("Safety Step")), 0 },
    { "final", P::String2BuildMode(OD_T("Final")), 2 },
    { "unknown mode", P::String2BuildMode(OD_T("Fast")), 0 },
    { "stones", P::String2Content(OD_T("Stones")), 1 },
  };
  for (const Case& c : toValue)
    EXPECT_EQ(c.value, c.expected) << c.name;
  // 9 is one past the last edge value and -1 is below the first, so both ends of the range are
  // tried. As "nodef" reads as 3, an edge value out of range would come back as 3 after a write
  // and a read.
  EXPECT_EQ(P::EdgeType2String(SWIMPOOL_EDGE_TYPE(9)), OdString(OD_T("nodef")));
  EXPECT_EQ(P::EdgeType2String(SWIMPOOL_EDGE_TYPE(-1)), OdString(OD_T("nodef")));
  EXPECT_EQ(P::BorderType2String(SWIMPOOL_BORDER_TYPE(13)), OdString(OD_T("None")));
  EXPECT_EQ(P::BuildMode2String(SWIMPOOL_BUILD_MODE(3)), OdString(OD_T("Draft")));
  EXPECT_EQ(P::ClosureType2String(SWIMPOOL_EDGE_CLOSURE_TYPE(7)), OdString(OD_T("Ortho")));
  EXPECT_EQ(P::Content2String(SWIMPOOL_EDGE_CONTENT(2)), OdString(OD_T("Water")));
  // A border text without a match reads as 0, so a text changed on one side only would show up
  // here as 0 for the values 1 to 12.
  for (int v = 0; v <= 12; ++v)
    EXPECT_EQ(P::String2BorderType(P::BorderType2String(SWIMPOOL_BORDER_TYPE(v))), v);
  for (int v = 0; v <= 8; ++v)
    EXPECT_EQ(P::String2EdgeType(P::EdgeType2String(SWIMPOOL_EDGE_TYPE(v))), v);
}

TEST(SwimPoolEnums, CombosListTheirValuesInTheirOrder)
{
  typedef OdDbXmlPropSwimPool P;
  const OdStringArray closures = P::closureTypeChoices();
  // The size has to hold before the entries are indexed, hence ASSERT instead of EXPECT.
  ASSERT_EQ(closures.size(), 3u);
  EXPECT_EQ(closures[1], OdString(OD_T("Round")));
  EXPECT_EQ(closures[2], OdString(OD_T("Square")));
  const OdStringArray edges = P::edgeTypeChoices();
  ASSERT_EQ(edges.size(), 9u);
  EXPECT_EQ(edges[1], OdString(OD_T("No Top")));
  EXPECT_EQ(P::borderTypeChoices().size(), 13u);
  // The position in the list is the enumeration value: "Final" stands at 2 and String2BuildMode
  // gives 2 for it.
  EXPECT_EQ(P::buildModeChoices()[2], OdString(OD_T("Final")));
  EXPECT_EQ(P::contentChoices().size(), 2u);
}
