/*
 * Checks that ids survive the trip to text and back, that malformed text gives a null id, and that
 * generated ids differ. Writing uses braces and capitals, while reading also takes small letters
 * and text without braces.
 */
#include "OdGUID.h"

#include <gtest/gtest.h>

#include <set>

TEST(OdGUID, NullTextAndRoundTrip)
{
  const OdGUID null;
  EXPECT_TRUE(null.isNull());
  EXPECT_EQ(null.toString(), L"{00000000-0000-0000-0000-000000000000}");

  // The first two bytes form the fourth group of the text, the other six the last.
  const OdUInt8 tail[8] = {0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67};
  const OdGUID g(0x01234567, 0x89AB, 0xCDEF, tail);
  EXPECT_EQ(g.toString(), L"{01234567-89AB-CDEF-89AB-CDEF01234567}");
  EXPECT_EQ(g.data1(), 0x01234567u);
  EXPECT_EQ(g.data2(), 0x89AB);

  bool ok = false;
  EXPECT_EQ(OdGUID::fromString(L"{01234567-89ab-cdef-89ab-cdef01234567}", &ok), g);
  EXPECT_TRUE(ok);
  EXPECT_EQ(OdGUID::fromString(L"01234567-89AB-CDEF-89AB-CDEF01234567"), g);
  // The text constructor reads the notation toString writes.
  EXPECT_EQ(OdGUID(g.toString()), g);
  // The constructor has no flag to report bad text, so a null id is the only sign.
  EXPECT_TRUE(OdGUID(OdString(L"not an id")).isNull());

  // Among these are a missing digit, missing dashes, a G and a plus in place of a dash.
  for (const OdChar* bad : {L"", L"{01234567-89AB-CDEF-89AB-CDEF0123456}", L"{0123456789ABCDEF89ABCDEF01234567}",
                            L"{01234567-89AB-CDEF-89AB-CDEF0123456G}", L"{01234567+89AB-CDEF-89AB-CDEF01234567}"})
  {
    EXPECT_TRUE(OdGUID::fromString(bad, &ok).isNull());
    EXPECT_FALSE(ok) << OdString(bad).toUtf8();
  }
}

TEST(OdGUID, GeneratedIdsAreUniqueAndOrdered)
{
  std::set<OdGUID> ids;
  for (int i = 0; i < 1000; ++i)
  {
    const OdGUID g = OdGUID::generate();
    EXPECT_FALSE(g.isNull());
    EXPECT_EQ(OdGUID::fromString(g.toString()), g);
    ids.insert(g);
  }
  EXPECT_EQ(ids.size(), 1000u);
  // The null id sorts before a generated one.
  EXPECT_LT(OdGUID(), OdGUID::generate());
}
