// The instance paths the run keeps by entity.
#include "kvnInstancePath.h"

#include <gtest/gtest.h>

#include <QtGlobal>

// The first path put for an entity stays, another entity has none, and
// clearing forgets them all.
TEST(kvnInstancePath, theFirstPathOfAnEntityStaysUntilAllAreCleared)
{
  kvnInstancePath::clearAll();
  OdDbStub* entity = reinterpret_cast<OdDbStub*>(quintptr(0x10));
  OdDbStub* other = reinterpret_cast<OdDbStub*>(quintptr(0x20));
  EXPECT_FALSE(kvnInstancePath::anyKept());
  const auto first = std::make_shared<const kvnInstancePath>(std::vector<OdDbObjectId>{OdDbObjectId(entity)});
  kvnInstancePath::put(entity, first);
  kvnInstancePath::put(entity, std::make_shared<const kvnInstancePath>());
  EXPECT_TRUE(kvnInstancePath::anyKept());
  EXPECT_EQ(kvnInstancePath::of(entity), first);
  EXPECT_EQ(kvnInstancePath::of(other), nullptr);
  EXPECT_EQ(kvnInstancePath::of(nullptr), nullptr);
  kvnInstancePath::clearAll();
  EXPECT_FALSE(kvnInstancePath::anyKept());
  EXPECT_EQ(kvnInstancePath::of(entity), nullptr);
  EXPECT_EQ(first.use_count(), 1);
}
