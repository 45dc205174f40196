// Index colours set on traits become entity colours of the method they mean.
#include "OdGiSubEntityTraits.h"
#include "OdStaticRxObject.h"

#include <gtest/gtest.h>

// Sets one traits object to index after index, so that each case must replace the colour before
// it: 0 is by block, 1 to 255 a palette index, 256 by layer and 257 none.
TEST(GiTraitsColor, AnIndexBecomesTheEntityColourItMeans)
{
  struct Case
  {
    OdUInt16 index;
    OdCmEntityColor::ColorMethod method;
  };
  const Case cases[] = {{0, OdCmEntityColor::kByBlock},  {1, OdCmEntityColor::kByACI},
                        {7, OdCmEntityColor::kByACI},    {255, OdCmEntityColor::kByACI},
                        {256, OdCmEntityColor::kByLayer}, {257, OdCmEntityColor::kNone}};
  OdStaticRxObject<OdGiTraitsDataTraits> traits;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.index);
    traits.setColor(c.index);
    EXPECT_EQ(traits.trueColor().colorMethod(), c.method);
    // The index stays readable in the low 16 bits whatever the method.
    EXPECT_EQ(traits.trueColor().color() & 0xFFFF, c.index);
    EXPECT_EQ(traits.color(), c.index);
  }
  // Index 3 is pure green.
  traits.setColor(3);
  EXPECT_EQ(traits.trueColor().red(), 0);
  EXPECT_EQ(traits.trueColor().green(), 255);
}
